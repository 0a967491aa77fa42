// The curve control: its rectangle following its points, point edits, the "PathPoints" stream
// form, resizing, turning, hit tests, refresh rectangles and undo of point changes.
#include "canvas/shapes/FlexCurve.h"

#include "canvas/base/CanvasTestValues.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/PenProp.h"
#include "canvas/stream/FlexFiler.h"
#include "canvas/panel/PanelPaintSupport.h"

#include <gtest/gtest.h>

namespace {

// The members depend on their order: the panel needs the host window, and the curve needs the
// panel's active scheme and layer. With a document of 200000 units and a window of 200 pixels, one
// pixel at 100 % is 1000 units.
struct FlexCurveTest : ::testing::Test {
  TScrollWindow host;
  TFlexPanel panel{&host};
  TFlexCurve* curve = TFlexControl::Create<TFlexCurve>(&panel, panel.ActiveScheme(), panel.ActiveLayer());

  FlexCurveTest() {
    panel.Window().SetBounds(0, 0, 200, 200);
    panel.SetDocWidth(200000);
    panel.SetDocHeight(200000);
  }
  // The points come back relative to the top left corner of the curve's rectangle, so tests that
  // compare positions across an edit add Left and Top themselves.
  TPointArray Points() {
    TPointArray p;
    TPointTypeArray t;
    curve->GetPointsEx(p, t);
    return p;
  }
  TPointTypeArray Types() {
    TPointArray p;
    TPointTypeArray t;
    curve->GetPointsEx(p, t);
    return t;
  }
  // Builds the byte form of a path: a 32-bit count, an X and a Y of 32 bits for each point, then
  // one type byte for each point, so n points take 4 + 9 * n bytes. The count is a separate
  // argument so that a test can make it disagree with the points.
  static Bytes PathPointsValue(std::int32_t count, const TPointArray& points, const std::vector<std::uint8_t>& types) {
    Bytes b;
    auto put = [&b](std::int32_t v) {
      // The lowest byte goes first: 3000 is 0x0BB8 and becomes B8 0B 00 00. The cast to unsigned
      // keeps the shift well defined for negative values.
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    };
    put(count);
    for (const TPoint& p : points) {
      put(p.X);
      put(p.Y);
    }
    b.insert(b.end(), types.begin(), types.end());
    return b;
  }
};

// The text is also used to compare two panels: equal texts mean that nothing the stream stores was
// lost or changed by loading.
std::string SavedText(TFlexPanel& panel) {
  TMemoryStream stream;
  TFlexFiler filer(stream);
  panel.SaveToFiler(filer);
  return stream.Data();
}
}  // namespace

TEST_F(FlexCurveTest, NewCurveIsTwoZeroPointsAndTurnsIntoADiagonalWhenPlaced) {
  EXPECT_EQ(Points(), (TPointArray{{0, 0}, {0, 0}}));
  EXPECT_EQ(Types(), (TPointTypeArray{N, E}));
  EXPECT_EQ(TFlexCurve::CursorInCreate(), 12);
  // With both points at zero there is no shape to scale, so the new rectangle gives the points:
  // they go to its opposite corners, 30000 across and 20000 down.
  curve->SetDocRectValue({10000, 10000, 40000, 30000});
  EXPECT_EQ(Points(), (TPointArray{{0, 0}, {30000, 20000}}));
  EXPECT_EQ(curve->DocRect(), (TRect{10000, 10000, 40000, 30000}));
}

TEST_F(FlexCurveTest, RectangleFollowsThePoints) {
  // The given points are measured from the rectangle's current corner, (0, 0) for the new curve.
  // The rectangle then moves to the points and they are stored relative to it. A flat line still
  // gets a height of 1.
  curve->SetPointsEx({{1000, 2000}, {5000, 2000}}, {N, E});
  EXPECT_EQ(curve->Left(), 1000);
  EXPECT_EQ(curve->Top(), 2000);
  EXPECT_EQ(curve->Width(), 4000);
  EXPECT_EQ(curve->Height(), 1);
  EXPECT_EQ(Points(), (TPointArray{{0, 0}, {4000, 0}}));
  // A curve's bounds are those of its flattened path, not of its control points.
  curve->SetPointsEx({{0, 4000}, {0, 0}, {4000, 0}, {4000, 4000}}, {N, K, K, E});
  EXPECT_EQ(curve->Width(), 4000);
  // At its middle the arch covers three quarters of the 4000 between ends and handles, so it is
  // 3000 high. Its top is at 1000 in the given points, and adding the previous Top of 2000 makes
  // 3000.
  EXPECT_NEAR(curve->Height(), 3000, 2);
  EXPECT_NEAR(curve->Top(), 3000, 2) << "the arch's top lies a quarter below its handles";
  // An edit that reaches further re-bounds the control.
  TRect before = curve->DocRect();
  // GetPoint is relative to the rectangle too, so the new end is 6000 right of the old one and the
  // width becomes 4000 + 6000. The return value is the index of the added point.
  EXPECT_EQ(curve->AddPoint({curve->GetPoint(3).X + 6000, curve->GetPoint(3).Y}), 4);
  EXPECT_EQ(curve->DocRect().Left, before.Left);
  EXPECT_EQ(curve->Width(), 10000);
}

TEST_F(FlexCurveTest, InsertedPointsNearASegmentLandOnIt) {
  curve->SetPointsEx({{0, 0}, {10000, 0}}, {N, E});
  // One window pixel off the line at 100 %: within the insertion tolerance.
  EXPECT_EQ(curve->InsertNearestPoint({5000, 1000}), 1);
  EXPECT_EQ(Points(), (TPointArray{{0, 0}, {5000, 0}, {10000, 0}}));
  // This click is five pixels away from the line. The new point still goes between the two nodes
  // around x = 7500, at index 2.
  EXPECT_EQ(curve->InsertNearestPoint({7500, 5000}), 2);
  EXPECT_EQ(Points()[2], (TPoint{7500, 5000})) << "farther off it keeps the click";
}

TEST_F(FlexCurveTest, IsSolidClosesAndOpensTheLastFigure) {
  // Opening and closing change the type of the figure's last point and leave the others alone.
  curve->SetPointsEx({{0, 0}, {1000, 0}, {1000, 1000}}, {N, N, E});
  EXPECT_FALSE(curve->IsPointsClosed());
  curve->SetIsPointsClosed(true);
  EXPECT_EQ(Types(), (TPointTypeArray{N, N, C}));
  curve->SetIsPointsClosed(false);
  EXPECT_EQ(Types(), (TPointTypeArray{N, N, E}));
  curve->SetPointsEx({{0, 0}, {1000, 0}, {1000, 1000}}, {N, N, C});
  EXPECT_TRUE(curve->IsPointsClosed()) << "follows the points";
}

TEST_F(FlexCurveTest, DeletingPoints) {
  struct Case {
    const char* name;
    TPointArray points;
    TPointTypeArray types;
    int index;
    TPointArray after;
    TPointTypeArray afterTypes;
  } cases[] = {
      {"middle node of two Beziers keeps the outer handles",
       {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {1000, 2000}, {2000, 2000}, {2000, 0}},
       {N, K, K, N, K, K, E},
       3,
       {{0, 0}, {0, 1000}, {2000, 2000}, {2000, 0}},
       {N, K, K, E}},
      {"last node of an open figure", {{0, 0}, {1000, 0}, {2000, 0}}, {N, N, E}, 2, {{0, 0}, {1000, 0}}, {N, E}},
      {"first node of a closed figure",
       {{0, 0}, {1000, 0}, {1000, 1000}},
       {N, N, C},
       0,
       {{1000, 0}, {1000, 1000}},
       {N, C}},
      {"a control point is refused",
       {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}},
       {N, K, K, E},
       1,
       {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}},
       {N, K, K, E}},
  };
  for (const Case& c : cases) {
    curve->SetPointsEx(c.points, c.types);
    // The rectangle has to be read before the deletion, which may move its corner.
    TRect r = curve->DocRect();
    curve->DeletePoint(c.index);
    EXPECT_EQ(Types(), c.afterTypes) << c.name;
    TPointArray absolute = Points();
    // This shifts the points back into the frame they were given in. Without the first node of the
    // closed figure the left edge goes from 0 to 1000, so (1000, 0) is stored as (0, 0).
    for (TPoint& p : absolute) p = {p.X + curve->Left() - r.Left, p.Y + curve->Top() - r.Top};
    EXPECT_EQ(absolute, c.after) << c.name;
  }
}

TEST_F(FlexCurveTest, PathPointsStreamForm) {
  curve->SetPointsEx({{0, 0}, {3000, 0}, {3000, 2000}}, {N, N, C});
  Variant v = curve->PathPointsProp()->GetPropValue(String());
  ASSERT_TRUE(v.IsBytes());
  // Three points take 4 + 3 * 9 = 31 bytes; the type bytes are 0 for a plain node and 2 for the
  // node that closes the figure.
  EXPECT_EQ(v.AsBytes(), PathPointsValue(3, {{0, 0}, {3000, 0}, {3000, 2000}}, {0, 0, 2}));
  // Values of a wrong length, with a negative count or an unknown point type are ignored.
  struct Case {
    const char* name;
    // The huge count, at nine bytes a point, doesn't fit in 32 bits, so this row also covers a
    // length computed with too small a type.
    Bytes value;
  } hostile[] = {
      {"one byte short", [] { Bytes b = PathPointsValue(2, {{1, 1}, {9, 9}}, {0, 1}); b.pop_back(); return b; }()},
      {"negative count", PathPointsValue(-1, {}, {})},
      {"count past the bytes", PathPointsValue(0x7FFFFFFF, {{1, 1}}, {0})},
      {"point type 4", PathPointsValue(2, {{1, 1}, {9, 9}}, {0, 4})},
      {"three bytes", Bytes{1, 0, 0}},
  };
  for (const Case& c : hostile) {
    // A refused value leaves the whole path as it was, so the rows can share one curve without
    // setting it up again.
    curve->PathPointsProp()->SetPropValue(String(), Variant(c.value));
    EXPECT_EQ(Points(), (TPointArray{{0, 0}, {3000, 0}, {3000, 2000}})) << c.name;
  }
  // A count of 0 needs just the four bytes of the count itself. This comes last because it removes
  // the points that the rows above compare with.
  curve->PathPointsProp()->SetPropValue(String(), Variant(PathPointsValue(0, {}, {})));
  EXPECT_EQ(curve->PointCount(), 0) << "an empty path is a value of the right length";
}

TEST_F(FlexCurveTest, RoundTripThroughTheTextStream) {
  curve->SetPointsEx({{10000, 10000}, {10000, 30000}, {40000, 30000}, {40000, 10000}, {60000, 20000}},
                     {N, K, K, N, E});
  curve->EndCapProp()->SetCapStyle(-10);
  std::string text = SavedText(panel);
  EXPECT_NE(text.find("PathPoints = "), std::string::npos);
  // The two spaces in front matter: without them the search would also find the end of "PathPoints
  // = ".
  EXPECT_EQ(text.find("  Points = "), std::string::npos) << "the old form is never written";
  TFlexPanel copy;
  TMemoryStream stream(text);
  TFlexFiler filer(stream);
  ASSERT_TRUE(copy.LoadFromFiler(filer, lfNew));
  auto* loaded = dynamic_cast<TFlexCurve*>(copy.ActiveScheme()->GetControl(0));
  ASSERT_NE(loaded, nullptr);
  TPointArray p;
  TPointTypeArray t;
  loaded->GetPointsEx(p, t);
  // Points are compared relative to the rectangle, so the comparison of the two rectangles is what
  // covers their position in the document.
  EXPECT_EQ(p, Points());
  EXPECT_EQ(t, Types());
  EXPECT_EQ(loaded->DocRect(), curve->DocRect());
  EXPECT_EQ(loaded->EndCapProp()->CapStyle(), -10);
  EXPECT_EQ(SavedText(copy), text);
}

TEST_F(FlexCurveTest, IsSolidAfterThePointsKeepsAClosedFigureClosed) {
  // The order of the two properties is what is tested: when IsSolid is read, the figure is already
  // closed by its points, and setting it to True must leave the type of the last point alone.
  std::string text =
      "document Document\r\n"
      "  object Scheme1: TFlexScheme\r\n"
      "    object Curve: TFlexCurve\r\n"
      "      PathPoints = {\r\n"
      "        03000000000000000000000010270000000000001027000010270000000002 }\r\n"
      "      IsSolid = True\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  TFlexPanel copy;
  TMemoryStream stream(text);
  TFlexFiler filer(stream);
  ASSERT_TRUE(copy.LoadFromFiler(filer, lfNew));
  auto* loaded = dynamic_cast<TFlexCurve*>(copy.ActiveScheme()->GetControl(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetPointType(2), ptEndNodeClose);
  EXPECT_TRUE(loaded->IsPointsClosed());
}

TEST_F(FlexCurveTest, ResizingScalesFromTheCopyTakenAtTheStart) {
  curve->SetPointsEx({{0, 0}, {3333, 1000}, {10000, 2000}}, {N, N, E});
  TRect r = curve->DocRect();
  // The copy made here is the source for every size that follows, until FinishResizing drops it.
  curve->StartResizing(r);
  // Scaling step by step would add up rounding: 3333 grows to 5000, 5667 and then 6667. Scaled
  // from the copy, the last step gives 3333 * 20000 / 10000 = 6666.
  for (int w : {15000, 17000, 20000}) curve->SetDocRectValue({r.Left, r.Top, r.Left + w, r.Bottom});
  curve->FinishResizing();
  EXPECT_EQ(Points(), (TPointArray{{0, 0}, {6666, 1000}, {20000, 2000}}));
  EXPECT_TRUE(curve->ResizePoints().empty());
}

TEST_F(FlexCurveTest, TurningTurnsThePoints) {
  curve->SetPointsEx({{0, 0}, {4000, 0}, {4000, 2000}}, {N, N, E});
  // The centre is the middle of the 4000 by 2000 rectangle. A quarter turn takes an offset (x, y)
  // from it to (y, -x), counter-clockwise on the screen: (0, 0) lies at (-2000, -1000), turns to
  // (-1000, 2000) and ends up at (1000, 3000).
  TTranslateInfo quarter{{2000, 1000}, 90, false};
  curve->Translate(quarter);
  EXPECT_EQ(curve->DocRect(), (TRect{1000, -1000, 3000, 3000}));
  TPointArray absolute = Points();
  for (TPoint& p : absolute) p = {p.X + curve->Left(), p.Y + curve->Top()};
  EXPECT_EQ(absolute, (TPointArray{{1000, 3000}, {1000, -1000}, {3000, -1000}}));
}

TEST_F(FlexCurveTest, HitTestHonoursTheTolerance) {
  // A line at document y = 50000 from x = 20000 to 80000, pen 2 pixels wide.
  curve->SetPointsEx({{20000, 50000}, {80000, 50000}, {80000, 90000}, {20000, 90000}}, {N, N, N, C});
  curve->PenProp()->SetWidth(2000);
  struct Row {
    const char* name;
    int x, y;
    bool hit;
  } rows[] = {
      {"on the line", 50, 50, true},     {"five pixels off", 50, 45, true}, {"six pixels off", 50, 44, false},
      {"inside, unfilled", 50, 70, false}, {"far away", 150, 150, false},
  };
  // A filled brush would make the inside a hit, so it is cleared before the rows. For the same
  // reason the panel's switch is turned on only after them.
  curve->BrushProp()->SetBrushStyle(TBrushStyle::bsClear);
  for (const Row& r : rows) EXPECT_EQ(curve->IsPointInside(r.x, r.y), r.hit) << r.name;
  panel.SetSelectAsFilled(true);
  EXPECT_TRUE(curve->IsPointInside(50, 70)) << "closed figures count as filled";
}

TEST_F(FlexCurveTest, CapsWidenTheRefreshRectangle) {
  curve->SetPointsEx({{0, 0}, {10000, 0}}, {N, E});
  // The pen takes 1000 and the two pixels 2000, which makes 3000 on each side. The bottom is 3001
  // because the flat line's rectangle is 1 high.
  TRect plain = curve->GetRefreshRect(0, 0);
  EXPECT_EQ(plain, (TRect{-3000, -3000, 13000, 3001})) << "pen width plus two pixels";
  curve->EndCapProp()->SetCapStyle(-7);  // (0, -h, Size, h): as wide as the cap
  TRect capped = curve->GetRefreshRect(0, 0);
  // Only the end has a cap, yet the rectangle grows by the cap's size on the left as well as on
  // the right.
  int size = curve->EndCapProp()->GetActiveSize(1000, 1000);
  EXPECT_EQ(capped.Left, plain.Left - size);
  EXPECT_EQ(capped.Right, plain.Right + size);
}

TEST_F(FlexCurveTest, PaintsAPolylineAndItsCap) {
  curve->SetPointsEx({{10000, 50000}, {90000, 50000}}, {N, E});
  curve->EndCapProp()->SetCapStyle(-10);
  // The line runs along y = 50 up to x = 90. Pixel (86, 51) is one row below it and black because
  // of the arrowhead, while (40, 53), away from the cap, stays white.
  TPixelImage image = PaintPanelInto(panel, 120, 100);
  EXPECT_EQ(image.Pixel(40, 50), 0xFF000000u) << "the line in the pen colour";
  EXPECT_EQ(image.Pixel(86, 51), 0xFF000000u) << "the filled arrowhead";
  EXPECT_EQ(image.Pixel(40, 53), 0xFFFFFFFFu);
}

TEST_F(FlexCurveTest, UndoRestoresEditedPoints) {
  panel.History()->SetActive(true);
  curve->SetPointsEx({{10000, 10000}, {20000, 10000}, {30000, 20000}}, {N, N, E});
  panel.History()->Clear();
  TPointArray before = Points();
  TRect rect = curve->DocRect();
  // With no point selected there is nothing to join, so the edit is refused. The count is checked
  // after the next insertion was undone: an undone action is still counted for Redo, so a record
  // of the refused edit would make it 2.
  EXPECT_FALSE(curve->EditPoints(pfJoin, TSelectedArray(3, false), nullptr));
  // The click is far beyond the last point, so the new point is appended behind it as index 3.
  EXPECT_EQ(curve->InsertNearestPoint({900000, 900000}), 3);
  ASSERT_TRUE(panel.History()->Undo());
  EXPECT_EQ(panel.History()->ActionCount(), 1) << "a refused edit records nothing";
  panel.History()->Clear();
  curve->DeletePoint(2);
  ASSERT_NE(curve->DocRect(), rect);
  ASSERT_TRUE(panel.History()->Undo());
  EXPECT_EQ(Points(), before);
  EXPECT_EQ(curve->DocRect(), rect);
  ASSERT_TRUE(panel.History()->Redo());
  EXPECT_EQ(curve->PointCount(), 2);
  // A segment drag changes two points: one undo step.
  panel.History()->Clear();
  // After the redo the curve has two points, so the saved state must be taken again.
  before = Points();
  rect = curve->DocRect();
  TPoint delta{0, 5000};
  ASSERT_TRUE(curve->MovePathSegment(0, 1, 0.5, delta));
  EXPECT_EQ(panel.History()->ActionCount(), 1);
  ASSERT_TRUE(panel.History()->Undo());
  EXPECT_EQ(Points(), before);
  // The drag moves both points by the same offset, so their relative positions never change; the
  // rectangle is what shows that the undo worked.
  EXPECT_EQ(curve->DocRect(), rect);
}

// The point interface of the base, on a curve and on a control without points.
TEST_F(FlexCurveTest, NodeIndexesAndEmptyControls) {
  curve->SetPointsEx({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}, {N, K, K, E});
  // Nodes are numbered without the control points: of the four points 0 and 3 are nodes, so point
  // 3 is node 1. A control point has no node index and gives -1, and GetPointIndex goes the other
  // way.
  EXPECT_EQ(curve->GetNodeIndex(3), 1);
  EXPECT_EQ(curve->GetNodeIndex(1), -1);
  EXPECT_EQ(curve->GetPointIndex(1), 3);
  EXPECT_EQ(curve->NodeCount(), 2);
  EXPECT_EQ(curve->GetDefaultLinkPointCount(), 2);
  // A layer has no points and answers with the defaults of the base: it counts as closed, reports
  // ptNode for an index that does not exist, and refuses to insert or move.
  TFlexControl* layer = panel.ActiveLayer();
  EXPECT_EQ(layer->PointCount(), 0);
  EXPECT_EQ(layer->NodeCount(), 0);
  EXPECT_TRUE(layer->IsPointsClosed());
  EXPECT_EQ(layer->GetPointType(0), ptNode);
  EXPECT_EQ(layer->InsertPoint(0, {}), -1);
  TPoint delta{5, 5};
  EXPECT_FALSE(layer->MovePathPoints(0, delta, {}, false, false));
}

TEST_F(FlexCurveTest, DraggingHandlesAndSegments) {
  // Node 3 sits between two Beziers; its handles are 2 (before) and 4 (after).
  const TPointArray start{{0, 0}, {0, 0}, {2000, 1000}, {3000, 1000}, {5000, 1000}, {6000, 0}, {6000, 0}};
  const TPointTypeArray types{N, K, K, N, K, K, E};
  // The dragged handle ends up at (-1000, 1000) from the node at (3000, 1000). Smooth turns the
  // other handle to the opposite direction and keeps its length of 2000, giving (1414, -1414) from
  // the node. Symmetric takes over the length as well, giving (1000, -1000).
  struct Case {
    const char* name;
    bool smooth, symmetric;
    TPoint opposite;
  } cases[] = {{"plain", false, false, {5000, 1000}},
               {"smooth keeps its length", true, false, {4414, -414}},
               {"symmetric mirrors", true, true, {4000, 0}}};
  for (const Case& c : cases) {
    curve->SetPointsEx(start, types);
    // Moving handles can shift the rectangle, so its corner is read before the drag and the
    // opposite handle is converted back to that frame for the comparison.
    TPoint origin = curve->DocRect().TopLeft();
    TPoint delta{0, 1000};  // the handle before the node goes to (2000, 2000)
    ASSERT_TRUE(curve->MovePathPoints(2, delta, {}, c.smooth, c.symmetric)) << c.name;
    TPoint o = curve->GetPoint(4);
    EXPECT_EQ((TPoint{o.X + curve->Left() - origin.X, o.Y + curve->Top() - origin.Y}), c.opposite) << c.name;
  }
  // Dragging a Bezier segment at its middle moves both handles by 4/3 of the offset.
  curve->SetPointsEx({{0, 0}, {0, 3000}, {3000, 3000}, {3000, 0}}, {N, K, K, E});
  TPoint delta{30, 0};
  // Half way along, the two handles together have a weight of 3/4 in the curve's point, so moving
  // that point by 30 takes 30 / 0.75 = 40 on both. The differences are taken from point 0, which
  // stays in place.
  ASSERT_TRUE(curve->MovePathSegment(0, 3, 0.5, delta));
  EXPECT_EQ(curve->GetPoint(1).X - curve->GetPoint(0).X, 40);
  EXPECT_EQ(curve->GetPoint(2).X - curve->GetPoint(0).X, 3040);
  // The weight of the handles is 3 * t * (1 - t), about 0.000003 here, so a movement of 30 would
  // push them some 10000000 units away; the drag is refused instead.
  EXPECT_FALSE(curve->MovePathSegment(0, 3, 0.000001, delta)) << "too near an end";
}
