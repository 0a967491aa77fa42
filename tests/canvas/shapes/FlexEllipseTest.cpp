// The ellipse, arc and pie shape: the arc's box and axes, the "ArcAxes" text, the old stream
// form, mirroring, the hole of an unfilled ellipse, the outline as a curve and the text stream.
#include "canvas/shapes/FlexEllipse.h"

#include "canvas/base/CanvasTestValues.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/PenProp.h"
#include "canvas/shapes/FlexCurve.h"
#include "canvas/shapes/ShapeTestPanel.h"

namespace {

// Each test gets a fresh ellipse 100000 units across with its centre at (70000, 70000), drives it
// through its properties, text or stream, and reads back the box, angles and axes. Angles are
// thousandths of a degree, counter-clockwise from the right, so 0 to 90000 is the top-right
// quarter. Two rectangles are in play: the whole ellipse, kept as the arc's axes, and the
// control's own box, which shrinks to the visible arc or pie. Equal angles mean the whole ellipse,
// and then the two agree.
struct FlexEllipseTest : ShapeTestPanel {
  TFlexEllipse* ellipse = New<TFlexEllipse>({20000, 20000, 120000, 120000});
  // The brush decides between an open arc (clear) and a pie (solid), which also takes the centre
  // into its box. The angles are set one after the other, so the shape passes through the new
  // begin with the old end; the final box must not depend on that step.
  void Angles(int Begin, int End, bool Clear) {
    ellipse->BrushProp()->SetColor(0x00FF00);
    ellipse->BrushProp()->SetBrushStyle(Clear ? TBrushStyle::bsClear : TBrushStyle::bsSolid);
    ellipse->BeginAngleProp()->SetValue(Begin);
    ellipse->EndAngleProp()->SetValue(End);
  }
};
}  // namespace

TEST_F(FlexEllipseTest, ArcBoxesFollowTheAngles) {
  // The offset leads from the arc's box back to the whole ellipse: 20000 - 70000 = -50000. In the
  // second row 45 degrees reaches 50000 * sin 45 = 35355 above the centre, so the top is 70000 -
  // 35355 = 34645 and the offset 20000 - 34645 = -14645. From 80000 to 10000 the arc runs 290
  // degrees and touches all four extremes, hence the full box.
  struct Row {
    const char* name;
    int begin, end;
    bool clear;
    TRect box;
    TPoint ofs;
  } rows[] = {
      {"quarter arc", 0, 90000, true, {70000, 20000, 120000, 70000}, {-50000, 0}},
      {"small pie takes in the centre", 0, 45000, false, {70000, 34645, 120000, 70000}, {-50000, -14645}},
      {"same quadrant, end before begin", 80000, 10000, true, {20000, 20000, 120000, 120000}, {0, 0}},
      {"half from the top", 90000, 270000, true, {20000, 20000, 70000, 120000}, {0, 0}},
  };
  for (const Row& r : rows) {
    // Going back to equal angles between rows also shows that the whole ellipse is recovered from
    // the axes, with no rounding left over from the previous arc.
    Angles(0, 0, true);
    ASSERT_FALSE(ellipse->UseAxes());
    ASSERT_EQ(ellipse->DocRect(), (TRect{20000, 20000, 120000, 120000})) << "back to the whole ellipse";
    Angles(r.begin, r.end, r.clear);
    EXPECT_TRUE(ellipse->UseAxes()) << r.name;
    EXPECT_EQ(ellipse->DocRect(), r.box) << r.name;
    EXPECT_EQ(ellipse->ArcOfs(), r.ofs) << r.name;
    // Size and axes text stay those of the whole ellipse, however small the visible part is.
    EXPECT_EQ(ellipse->ArcSize(), (TPoint{100000, 100000})) << r.name;
    EXPECT_EQ(ellipse->GetArcAxes(), u"20000;20000;120000;120000;" + IntToStr(r.begin) + u";" + IntToStr(r.end))
        << r.name;
  }
}

TEST_F(FlexEllipseTest, AnyAnglesEndTheBoundsWalk) {
  // The angles include negative ones, more than a full turn and one next to the lowest int. From
  // 359999 to 0 the arc spans a thousandth of a degree at the right extreme, where its horizontal
  // extent is far below one unit, so the lower bound of 1 matters there.
  for (int begin : {-100000, -1, 359999, 720000, -2147483647})
    for (int end : {-270000, 0, 1000, 450000}) {
      Angles(begin, end, true);
      EXPECT_GE(ellipse->Width(), 1) << begin << " " << end;
      EXPECT_LE(ellipse->Width(), 100000) << begin << " " << end;
    }
}

TEST_F(FlexEllipseTest, ArcAxesTextReadAndWritten) {
  ellipse->SetDocRectValue({1000, 2000, 101000, 52000});
  EXPECT_EQ(ellipse->GetArcAxes(), u"1000;2000;101000;52000;0;0");
  // The text needs six numbers: with five, or with one that does not parse, the ellipse keeps both
  // box and angles. A seventh number is ignored. In the second row the axes are 0 to 100000, so
  // the quarter arc's own box starts at the centre, 50000.
  struct Row {
    const char* text;
    TRect box;
    int begin, end;
  } rows[] = {
      {"1000;2000;101000;52000;0;0", {1000, 2000, 101000, 52000}, 0, 0},
      {"0;0;100000;100000;0;90000", {50000, 0, 100000, 50000}, 0, 90000},
      {"5;6;7;8;9", {1000, 2000, 101000, 52000}, 0, 0},
      {"5;6;x;8;9;10", {1000, 2000, 101000, 52000}, 0, 0},
      {"5;6;7;8;9;10;11", {5, 6, 7, 8}, 9, 10},
  };
  for (const Row& r : rows) {
    // The angles go first, so that the rectangle set next is that of a whole ellipse and not of
    // the arc left by the previous row.
    Angles(0, 0, true);
    ellipse->SetDocRectValue({1000, 2000, 101000, 52000});
    ellipse->SetArcAxes(String(r.text, r.text + std::char_traits<char>::length(r.text)));
    EXPECT_EQ(ellipse->BeginAngle(), r.begin) << r.text;
    EXPECT_EQ(ellipse->EndAngle(), r.end) << r.text;
    // The row with angles 9 and 10 lists the axes as its box, not the box of its tiny arc, so only
    // its angles are compared.
    if (r.begin == 0) {
      EXPECT_EQ(ellipse->DocRect(), r.box) << r.text;
    }
  }
}

TEST_F(FlexEllipseTest, MirroringSwapsTheAngles) {
  Angles(0, 90000, true);
  // A mirrored angle is 180000 minus the old one, and the ends change places: begin = 180000 -
  // 90000 = 90000, end = 180000 - 0 = 180000. Without the swap the arc would run from 180000 round
  // to 90000, which is the other three quarters.
  ellipse->Translate({{70000, 70000}, 0, true});
  EXPECT_EQ(ellipse->BeginAngle(), 90000);
  EXPECT_EQ(ellipse->EndAngle(), 180000);
  EXPECT_EQ(ellipse->GetArcAxes(), u"20000;20000;120000;120000;90000;180000") << "the ellipse stays in place";
  EXPECT_EQ(ellipse->DocRect(), (TRect{20000, 20000, 70000, 70000})) << "the top-left quarter";
  // A plain turn by 90 degrees adds 90000 to both angles and needs no swap.
  ellipse->Translate({{70000, 70000}, 90, false});
  EXPECT_EQ(ellipse->BeginAngle(), 180000);
  EXPECT_EQ(ellipse->EndAngle(), 270000);
}

TEST_F(FlexEllipseTest, OldFormatStreamBecomesAnArcBoxAfterLoading) {
  TFlexPanel copy;
  // With no ArcAxes line, Left, Top, Width and Height describe the whole ellipse. Loading has to
  // move them into the axes and then shrink the box to the quarter, whose left edge is 20000 +
  // 50000 = 70000.
  auto* loaded = Load<TFlexEllipse>(copy, Document("    object E: TFlexEllipse\r\n      BeginAngle = 0\r\n"
                                                   "      EndAngle = 90000\r\n      Height = 100000\r\n"
                                                   "      Left = 20000\r\n      Top = 20000\r\n"
                                                   "      Width = 100000\r\n"
                                                   "    end\r\n"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(loaded->OldFormat());
  EXPECT_TRUE(loaded->UseAxes());
  EXPECT_EQ(loaded->DocRect(), (TRect{70000, 20000, 120000, 70000}));
  EXPECT_EQ(loaded->GetArcAxes(), u"20000;20000;120000;120000;0;90000");
}

TEST_F(FlexEllipseTest, EveryFormRoundTrips) {
  // The three ends give a whole ellipse (equal angles, so no ArcAxes line), a filled pie and an
  // unfilled arc.
  for (int end : {30000, 90000, 200000}) {
    Angles(30000, end, end == 200000);
    std::string text = Save(panel);
    EXPECT_EQ(text.find("ArcAxes") != std::string::npos, end != 30000) << text;
    TFlexPanel copy;
    auto* loaded = Load<TFlexEllipse>(copy, text);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->DocRect(), ellipse->DocRect()) << end;
    EXPECT_EQ(loaded->GetArcAxes(), ellipse->GetArcAxes()) << end;
    EXPECT_EQ(Save(copy), text) << end;
  }
}

TEST_F(FlexEllipseTest, TheHoleOfAnUnfilledEllipseMisses) {
  ellipse->SetDocRectValue({20000, 20000, 80000, 80000});
  ellipse->PenProp()->SetWidth(1000);
  Angles(0, 0, true);
  // One pixel is 1000 units, so the outline meets row 50 at x = 20. The hit band reaches 4 pixels
  // outwards, and 3 pixels inwards still hits.
  struct Row {
    const char* name;
    int x;
    bool hit;
  } rows[] = {{"centre", 50, false}, {"on the outline", 20, true}, {"4 pixels out", 16, true},
              {"5 pixels out", 15, false}, {"10 pixels in", 30, false}, {"3 pixels in", 23, true}};
  for (const Row& r : rows) EXPECT_EQ(ellipse->IsPointInside(r.x, 50), r.hit) << r.name;
  ellipse->BrushProp()->SetBrushStyle(TBrushStyle::bsSolid);
  EXPECT_TRUE(ellipse->IsPointInside(50, 50)) << "filled";
  // (21, 21) is 29 pixels from the centre both ways, about 41 in a straight line, against a radius
  // of 30.
  EXPECT_FALSE(ellipse->IsPointInside(21, 21)) << "the box corner is outside the ellipse";
}

TEST_F(FlexEllipseTest, CurvesOfAnEllipseAndOfAnArc) {
  ellipse->SetDocRectValue({0, 0, 40000, 20000});
  std::unique_ptr<TFlexControl, TFlexControlDeleter> whole(ellipse->CreateCurveControl());
  TPointArray p;
  TPointTypeArray t;
  whole->GetPointsEx(p, t);
  // Distance from a box corner to the nearest control point: a quarter ellipse as a cubic curve
  // uses 0.5523 of the radius, leaving 0.4477, so 20000 gives 8954 and 10000 gives 4477.
  const int k = 8954, k2 = 4477;
  // The extremes stand at indexes 0, 3, 6 and 9, clockwise on screen from the top, with two
  // control points after each. The last pair leads back to the top, so the start is not repeated.
  EXPECT_EQ(p, (TPointArray{{20000, 0}, {40000 - k, 0}, {40000, k2}, {40000, 10000}, {40000, 20000 - k2},
                            {40000 - k, 20000}, {20000, 20000}, {k, 20000}, {0, 20000 - k2}, {0, 10000}, {0, k2},
                            {k, 0}}));
  EXPECT_EQ(t, (TPointTypeArray{N, K, K, N, K, K, N, K, K, C, K, K}));
  whole.reset();

  ellipse->SetDocRectValue({20000, 20000, 120000, 120000});
  Angles(0, 90000, true);
  std::unique_ptr<TFlexControl, TFlexControlDeleter> arc(ellipse->CreateCurveControl());
  arc->GetPointsEx(p, t);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(t, (TPointTypeArray{N, K, K, E}));
  TRect doc = arc->DocRect();
  // Curve points are relative to the curve's own box, so its corner is added before comparing with
  // document positions.
  auto absolute = [&](int i) { return TPoint{p[i].X + doc.Left, p[i].Y + doc.Top}; };
  EXPECT_EQ(absolute(0), (TPoint{120000, 70000}));
  EXPECT_EQ(absolute(3), (TPoint{70000, 20000}));
  // The control points lie on the tangents: vertical at the right extreme, so X stays 120000, and
  // horizontal at the top, so Y stays 20000.
  EXPECT_EQ(absolute(1).X, 120000);
  EXPECT_EQ(absolute(2).Y, 20000);
  arc.reset();

  Angles(0, 90000, false);
  std::unique_ptr<TFlexControl, TFlexControlDeleter> pie(ellipse->CreateCurveControl());
  pie->GetPointsEx(p, t);
  EXPECT_EQ(t, (TPointTypeArray{N, K, K, N, C})) << "a pie closes through the centre";
}

TEST_F(FlexEllipseTest, OneUndoRestoresTheWholeGeometry) {
  Angles(0, 0, true);
  panel.History()->SetActive(true);
  // The history starts empty, so the single Undo below can only take back the change of the end
  // angle, together with the box and axes that followed from it.
  panel.History()->Clear();
  ellipse->EndAngleProp()->SetValue(90000);
  ASSERT_EQ(ellipse->DocRect(), (TRect{70000, 20000, 120000, 70000}));
  ASSERT_TRUE(panel.History()->Undo());
  EXPECT_EQ(ellipse->EndAngle(), 0);
  EXPECT_EQ(ellipse->DocRect(), (TRect{20000, 20000, 120000, 120000}));
  EXPECT_FALSE(ellipse->UseAxes());
  ASSERT_TRUE(panel.History()->Redo());
  EXPECT_EQ(ellipse->EndAngle(), 90000);
  EXPECT_EQ(ellipse->DocRect(), (TRect{70000, 20000, 120000, 70000}));
}

TEST_F(FlexEllipseTest, ATinyArcIsNotDrawnAsAWholeEllipse) {
  ellipse->SetDocRectValue({20000, 20000, 120000, 120000});
  ellipse->PenProp()->SetWidth(1000);
  // Half a degree at radius 50000 is about 436 units, less than half a pixel, so both ends can
  // round to one point. GDI's Arc draws a complete ellipse when its start and end coincide, which
  // is why the bottom and the left extreme are checked for ink.
  Angles(90000, 90500, true);
  TPixelImage image = PaintPanelInto(panel, 150, 150);
  EXPECT_EQ(image.Pixel(70, 119), 0xFFFFFFFFu) << "the bottom of the ellipse stays empty";
  EXPECT_EQ(image.Pixel(20, 70), 0xFFFFFFFFu);
  bool top = false;
  for (int x = 66; x <= 72; ++x) top = top || image.Pixel(x, 20) != 0xFFFFFFFFu;
  EXPECT_TRUE(top) << "the tiny arc at the top is drawn";
}

// A stream may hold a box reaching past the end of the int range: the hit test at its centre,
// the arc's axes and painting saturate, and what is written reads back the same.
TEST_F(FlexEllipseTest, ABoxPastTheEndOfTheIntRange) {
  // EndAngle is left out and stays 0, so begin 0 is a whole ellipse, while 1 and 30000 are pies of
  // nearly a full turn. Left + Width is 20000 + 2147483647, beyond the int range.
  for (int begin : {0, 1, 30000}) {
    SCOPED_TRACE(begin);
    TFlexPanel first;
    auto* loaded = Load<TFlexEllipse>(first, Document("    object E: TFlexEllipse\r\n      BeginAngle = " +
                                                      std::to_string(begin) +
                                                      "\r\n      Left = 20000\r\n      Top = 20000\r\n"
                                                      "      Width = 2147483647\r\n      Height = 2147483647\r\n"
                                                      "    end\r\n"));
    ASSERT_NE(loaded, nullptr);
    loaded->BrushProp()->SetColor(0x00FF00);
    loaded->BrushProp()->SetBrushStyle(TBrushStyle::bsSolid);
    const TRect r = loaded->PaintRect();
    EXPECT_TRUE(loaded->IsPointInside(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
    (void)PaintPanelInto(first, 50, 50);
    const std::string text = Save(first);
    TFlexPanel second;
    ASSERT_NE(Load<TFlexEllipse>(second, text), nullptr);
    // The second save is compared with the first, not with the input, since the box may have been
    // saturated on loading.
    EXPECT_EQ(Save(second), text);
  }
}
