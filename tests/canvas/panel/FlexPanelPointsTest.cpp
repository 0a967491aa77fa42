// Point editing through the window's mouse events: the edit-point control, the points region,
// selecting, dragging, inserting, deleting and closing points, dragging segments, rubber bands,
// creating a curve by a click, and undo of it all.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/CanvasTestValues.h"
#include "canvas/base/ControlClasses.h"
#include "canvas/base/FlexTestOwner.h"
#include "canvas/shapes/FlexCurve.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Regions.h"

#include <gtest/gtest.h>

namespace {

// A curve that answers as a connector does.
class TTestConnector : public TFlexCurve {
public:
  // The answer belongs to the class and is the one thing that sets it apart from TFlexCurve, so
  // the limit on selected points tested with it comes from here.
  static bool IsConnectorControl() { return true; }
};

// Runs the panel's point editing on curves built from explicit points and types. Editing() puts a
// curve into ftmPointEdit, Click() and Drag() play whole mouse gestures, and Absolute() and
// Types() read the result back. The window keeps its default border here, so pixels come from the
// panel's own transform and not from fixed offsets.
struct FlexPanelPointsTest : ::testing::Test {
  TScrollWindow host;
  TFlexPanel panel{&host};
  TScrollWindow& window = panel.Window();

  FlexPanelPointsTest() {
    RegisterControlClass(FlexControlClass<TFlexTestBox>());
    RegisterControlClass(FlexControlClass<TTestConnector>());
    window.SetBounds(0, 0, 600, 400);
    panel.SetDocWidth(420000);
    panel.SetDocHeight(297000);
    panel.SetInDesign(true);
  }
  // Creates a curve on the active scheme and layer without selecting it. The points are given in
  // document coordinates, and T defaults to a plain curve.
  template <class T = TFlexCurve>
  T* Curve(const TPointArray& points, const TPointTypeArray& types) {
    auto* c = TFlexControl::Create<T>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
    c->SetPointsEx(points, types);
    return c;
  }
  // A curve selected for point editing.
  TFlexCurve* Editing(const TPointArray& points, const TPointTypeArray& types) {
    TFlexCurve* c = Curve(points, types);
    // Selecting must come before the tool mode, and nothing else may be selected: with two
    // controls selected there is no edit-point control. Tests that call this again therefore
    // unselect or free the earlier curve first.
    panel.Select(c);
    panel.SetToolMode(ftmPointEdit);
    return c;
  }
  TPoint Px(const TPoint& doc) const {
    TPoint p = doc;
    // Transforms p in place with the panel's current origin and scale, so a pixel taken before a
    // scroll or zoom would be stale after it.
    panel.TransformPoint(p.X, p.Y);
    return p;
  }
  static TPointArray Absolute(TFlexControl* c) {
    TPointArray p;
    TPointTypeArray t;
    c->GetPointsEx(p, t);
    // GetPointsEx() gives points relative to the control's top-left corner. For a curve at
    // (100000, 100000) the stored point (50000, 0) becomes (150000, 100000), which can be compared
    // with the points the curve was made from.
    for (TPoint& q : p) q = {q.X + c->Left(), q.Y + c->Top()};
    return p;
  }
  static TPointTypeArray Types(TFlexControl* c) {
    TPointArray p;
    TPointTypeArray t;
    c->GetPointsEx(p, t);
    return t;
  }
  void Click(const TPoint& px, TShiftState shift = 0) {
    // The move comes first, as with a real mouse, so that the hover state fits the pressed point
    // and the modifier keys.
    window.SimulateMouseMove(px.X, px.Y, shift);
    window.SimulateMouseDown(TMouseButton::mbLeft, px.X, px.Y, shift);
    window.SimulateMouseUp(TMouseButton::mbLeft, px.X, px.Y, shift);
  }
  void Drag(const TPoint& from, const TPoint& to, TShiftState shift = 0) {
    window.SimulateMouseMove(from.X, from.Y, shift);
    window.SimulateMouseDown(TMouseButton::mbLeft, from.X, from.Y, shift);
    // A stop halfway gives the drag two steps. The expected results depend on the end point alone,
    // so a step that added its distance twice would show up.
    window.SimulateMouseMove((from.X + to.X) / 2, (from.Y + to.Y) / 2, shift | ssLeft);
    window.SimulateMouseMove(to.X, to.Y, shift | ssLeft);
    window.SimulateMouseUp(TMouseButton::mbLeft, to.X, to.Y, shift);
  }
};

// Three nodes on one horizontal line, 50 pixels apart, far enough that their marks do not touch.
const TPointArray kLine3{{100000, 100000}, {150000, 100000}, {200000, 100000}};
}  // namespace

TEST_F(FlexPanelPointsTest, TheEditPointControlFollowsTheSelection) {
  TFlexCurve* a = Curve(kLine3, {N, N, E});
  TFlexCurve* b = Curve({{0, 0}, {10000, 10000}}, {N, E});
  auto* box = TFlexControl::Create<TFlexTestBox>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  box->SetDocRectValue({0, 0, 10000, 10000});
  panel.Select(a);
  EXPECT_EQ(panel.EditPointControl(), a);
  panel.Select(b);
  EXPECT_EQ(panel.EditPointControl(), nullptr);
  panel.UnselectAll();
  panel.Select(box);
  EXPECT_EQ(panel.EditPointControl(), nullptr) << "a control without points";
  panel.UnselectAll();
  panel.Select(b);
  // Freed while selected and being edited: the panel must drop its pointer, not keep one to a
  // deleted control.
  b->Free();
  EXPECT_EQ(panel.EditPointControl(), nullptr);
}

TEST_F(FlexPanelPointsTest, RegionIsExactUpToTwentyMarks) {
  for (int n : {20, 21}) {
    panel.UnselectAll();
    // Removes the boxes of the previous round, so that exactly n marks exist.
    panel.ActiveScheme()->Clear();
    for (int i = 0; i < n; ++i) {
      auto* box = TFlexControl::Create<TFlexTestBox>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
      box->SetAnchorEnabled(true);
      box->SetDocRectValue({i * 15000, 100000, i * 15000 + 10000, 110000});
      panel.Select(box);
    }
    EXPECT_EQ(panel.PointsRegionExact(), n < 21) << n;
    // Marks sit at 0 and 15 pixels and reach 4 pixels each way; pixel 7 lies in the gap from 5 to
    // 10.
    TPoint between = Px({7000, 100000});  // between the anchor marks of the first two boxes
    window.SimulateMouseMove(between.X, between.Y);
    EXPECT_EQ(panel.PointsRegion().Contains(between.X, between.Y), n >= 21) << n;
    EXPECT_EQ(panel.ToolMode(), ftmSelect) << "a mouse between two marks is over no point, " << n;
    TPoint anchor = Px({15000, 100000});
    window.SimulateMouseMove(anchor.X, anchor.Y);
    EXPECT_EQ(panel.ToolMode(), ftmMove) << n;
    window.SimulateMouseMove(between.X, between.Y);
  }
  // Edit points: one mark per point that is not a control point.
  panel.UnselectAll();
  Editing(kLine3, {N, N, E});
  EXPECT_TRUE(panel.IsEditPointsVisible());
  EXPECT_TRUE(panel.PointsRegionExact());
  TPoint node = Px(kLine3[1]);
  EXPECT_TRUE(panel.PointsRegion().Contains(node.X + 4, node.Y - 4));
  // The mark reaches 4 pixels from the node, so the fifth is outside: the same 9 x 9 square as for
  // anchors.
  EXPECT_FALSE(panel.PointsRegion().Contains(node.X + 5, node.Y));
  for (int n : {20, 21}) {
    TPointArray points;
    // The height alternates between 150000 and 160000, so no point lies on the straight line
    // between its neighbours.
    for (int i = 0; i < n; ++i) points.push_back({100000 + i * 10000, 150000 + (i % 2) * 10000});
    TPointTypeArray types(n, N);
    types.back() = E;
    panel.UnselectAll();
    // The limit of 20 holds for the edit points of one curve as it does for the anchors of many
    // controls.
    Editing(points, types);
    EXPECT_EQ(panel.PointsRegionExact(), n < 21) << n << " points";
  }
}

TEST_F(FlexPanelPointsTest, PointMarksArePaintedOverTheDocument) {
  Editing(kLine3, {N, N, E});
  panel.SelectPoint(1);
  TPixelImage image(600, 400);
  // A white ground makes an untouched pixel, such as the inside of an outlined mark, recognisable.
  image.Fill(0xFFFFFFFF);
  TDeviceContext dc(&image);
  TCanvas canvas;
  canvas.SetHandle(&dc);
  // Painted with the panel's own origin and scale, so the pixels from Px() can be used directly as
  // image coordinates.
  panel.PaintTo(canvas, {0, 0, 600, 400}, panel.Origin(), 100);
  canvas.SetHandle(nullptr);
  TPoint selected = Px(kLine3[1]), plain = Px(kLine3[0]);
  // The samples lie off the node's own row, because the curve itself runs along that row and could
  // colour it.
  EXPECT_EQ(image.Pixel(selected.X + 1, selected.Y - 1), 0xFF000000u) << "a selected point's square is filled";
  EXPECT_EQ(image.Pixel(plain.X - 2, plain.Y + 2), 0xFF000000u) << "an unselected one is outlined";
  EXPECT_EQ(image.Pixel(plain.X - 1, plain.Y + 1), 0xFFFFFFFFu);
}

TEST_F(FlexPanelPointsTest, AConnectorKeepsOneSelectedPoint) {
  auto* c = Curve<TTestConnector>(kLine3, {N, N, E});
  panel.Select(c);
  ASSERT_EQ(panel.EditPointControl(), c);
  panel.SelectPoint(0);
  // The second point is refused; the selection does not move from point 0 to point 2.
  panel.SelectPoint(2);
  EXPECT_TRUE(panel.EditPointSelected(0));
  EXPECT_FALSE(panel.EditPointSelected(2));
  EXPECT_EQ(panel.EditPointSelectedTotal(), 1);
}

TEST_F(FlexPanelPointsTest, ControlClickClosesDeletesOrLeavesAlone) {
  struct Case {
    const char* name;
    TPointArray points;
    TPointTypeArray types;
    int clicked;
    TPointArray after;
    TPointTypeArray afterTypes;
  } cases[] = {
      {"first node of an open polyline closes it", kLine3, {N, N, E}, 0, kLine3, {N, N, C}},
      {"inner point of three nodes is deleted", kLine3, {N, N, E}, 1, {kLine3[0], kLine3[2]}, {N, E}},
      {"two nodes: nothing", {kLine3[0], {150000, 150000}}, {N, C}, 1, {kLine3[0], {150000, 150000}}, {N, C}},
  };
  for (const Case& c : cases) {
    panel.UnselectAll();
    TFlexCurve* curve = Editing(c.points, c.types);
    Click(Px(c.points[c.clicked]), ssCtrl);
    EXPECT_EQ(Absolute(curve), c.after) << c.name;
    EXPECT_EQ(Types(curve), c.afterTypes) << c.name;
    // The cases reuse the same coordinates, so a curve left behind would lie under the next one
    // and could catch its click.
    curve->Free();
    panel.SetToolMode(ftmSelect);
  }
}

TEST_F(FlexPanelPointsTest, ControlClickOnASegmentInsertsAPoint) {
  TFlexCurve* curve = Editing(kLine3, {N, N, E});
  // One pixel below the line: the click still hits the segment, and the new point takes y = 100000
  // from the segment, not 101000 from the mouse.
  Click(Px({175000, 101000}), ssCtrl);
  EXPECT_EQ(Absolute(curve), (TPointArray{kLine3[0], kLine3[1], {175000, 100000}, kLine3[2]}))
      << "the guide's point lies on the segment";
  EXPECT_EQ(Types(curve), (TPointTypeArray{N, N, N, E}));
}

TEST_F(FlexPanelPointsTest, DraggingAPointAndUndoingIt) {
  panel.History()->SetActive(true);
  TFlexCurve* curve = Editing(kLine3, {N, N, E});
  // Creating the curve happened with the history active, so it is cleared; otherwise the count and
  // the undo below would include those steps.
  panel.History()->Clear();
  Drag(Px(kLine3[1]), Px({150000, 120000}));
  EXPECT_EQ(Absolute(curve), (TPointArray{kLine3[0], {150000, 120000}, kLine3[2]}));
  EXPECT_TRUE(panel.EditPointSelected(1));
  EXPECT_EQ(curve->DocRect(), (TRect{100000, 100000, 200000, 120000})) << "re-bounded";
  EXPECT_EQ(panel.ToolMode(), ftmPointEdit);
  EXPECT_EQ(panel.History()->ActionCount(), 1) << "one points group";
  ASSERT_TRUE(panel.History()->Undo());
  EXPECT_EQ(Absolute(curve), kLine3);
  // The line is flat again, and its rectangle keeps a height of one unit instead of becoming
  // empty.
  EXPECT_EQ(curve->DocRect().Bottom, 100001);
  ASSERT_TRUE(panel.History()->Redo());
  EXPECT_EQ(Absolute(curve)[1], (TPoint{150000, 120000}));
}

TEST_F(FlexPanelPointsTest, InsertAndDeleteAreUndoneToo) {
  panel.History()->SetActive(true);
  TFlexCurve* curve = Editing(kLine3, {N, N, E});
  panel.History()->Clear();
  Click(Px({125000, 100000}), ssCtrl);
  ASSERT_EQ(curve->PointCount(), 4);
  Click(Px(kLine3[2]), ssCtrl);  // the last node of an open figure closes it
  ASSERT_EQ(Types(curve).back(), C);
  // This node is now the third of four, after the insertion at 125000, but its position has not
  // changed, so the old coordinates still find it.
  Click(Px(kLine3[1]), ssCtrl);
  ASSERT_EQ(curve->PointCount(), 3);
  // Undone until Undo() returns false, so the test does not rely on how many steps the three
  // clicks were recorded as.
  while (panel.History()->Undo()) {
  }
  EXPECT_EQ(Absolute(curve), kLine3);
  EXPECT_EQ(Types(curve), (TPointTypeArray{N, N, E}));
}

TEST_F(FlexPanelPointsTest, DraggingASegment) {
  TFlexCurve* line = Editing(kLine3, {N, N, E});
  Drag(Px({125000, 100000}), Px({125000, 110000}));
  // Both ends of the grabbed segment go down by 10000, while the node beyond it stays.
  EXPECT_EQ(Absolute(line), (TPointArray{{100000, 110000}, {150000, 110000}, kLine3[2]}));
  line->Free();
  panel.SetToolMode(ftmSelect);
  // A Bezier grabbed at its middle follows the mouse through both handles.
  TFlexCurve* arch = Editing({{100000, 100000}, {100000, 60000}, {200000, 60000}, {200000, 100000}}, {N, K, K, E});
  // At its middle the curve's height is (100000 + 3 * 60000 + 3 * 60000 + 100000) / 8 = 70000, so
  // the press lands on it.
  Drag(Px({150000, 70000}), Px({150000, 64000}));
  TPointArray p = Absolute(arch);
  // The two handles carry 3/8 each of the middle point, 3/4 together. To lift it by 6000 both must
  // rise by 6000 / 0.75 = 8000, from 60000 to 52000; the tolerance allows for whole pixels.
  EXPECT_NEAR(p[1].Y, 52000, 1500);
  EXPECT_EQ(p[1].Y, p[2].Y);
  EXPECT_EQ(p[0], (TPoint{100000, 100000}));
}

TEST_F(FlexPanelPointsTest, RubberBandsSelectPointsOrActAsAClick) {
  TFlexCurve* curve = Editing(kLine3, {N, N, E});
  Drag(Px({90000, 90000}), Px({160000, 110000}));
  EXPECT_TRUE(panel.EditPointSelected(0));
  EXPECT_TRUE(panel.EditPointSelected(1));
  EXPECT_FALSE(panel.EditPointSelected(2));
  // A band of 3 x 3 pixels selects no points; it is a click on the control under the mouse.
  TFlexCurve* other = Curve({{100000, 200000}, {200000, 200000}}, {N, E});
  TPoint on = Px({140000, 200000});
  // Two pixels up and left of the other curve's line, so the release two pixels on ends exactly
  // over that curve.
  window.SimulateMouseMove(on.X - 2, on.Y - 2);
  window.SimulateMouseDown(TMouseButton::mbLeft, on.X - 2, on.Y - 2);
  EXPECT_EQ(panel.ToolMode(), ftmPointSelecting);
  EXPECT_EQ(panel.EditPointSelectedTotal(), 0) << "a press without Shift unselects the points";
  window.SimulateMouseMove(on.X, on.Y, ssLeft);
  window.SimulateMouseUp(TMouseButton::mbLeft, on.X, on.Y);
  EXPECT_FALSE(panel.IsSelected(curve));
  EXPECT_TRUE(panel.IsSelected(other));
  // The small band selected the other curve in place of the first, and point editing moves over to
  // it with no point selected.
  EXPECT_EQ(panel.EditPointControl(), other);
  EXPECT_EQ(panel.EditPointSelectedTotal(), 0);
}

TEST_F(FlexPanelPointsTest, ACurveMadeByAClickWithoutADragIsDeleted) {
  panel.SetCreatingControlClass(FlexControlClass<TFlexCurve>());
  TPoint at = Px({100000, 100000});
  window.SimulateMouseMove(at.X, at.Y);
  window.SimulateMouseDown(TMouseButton::mbLeft, at.X, at.Y);
  EXPECT_EQ(panel.ToolMode(), ftmPointEditing) << "the new curve's last point follows the mouse";
  window.SimulateMouseUp(TMouseButton::mbLeft, at.X, at.Y);
  EXPECT_EQ(panel.ActiveScheme()->Count(), 0);
  // With a drag the line stays, from the click to the release.
  window.SimulateMouseDown(TMouseButton::mbLeft, at.X, at.Y);
  window.SimulateMouseMove(at.X + 30, at.Y + 20, ssLeft);
  window.SimulateMouseUp(TMouseButton::mbLeft, at.X + 30, at.Y + 20);
  ASSERT_EQ(panel.ActiveScheme()->Count(), 1);
  EXPECT_EQ(Absolute(panel.ActiveScheme()->GetControl(0)), (TPointArray{{100000, 100000}, {130000, 120000}}));
}

TEST_F(FlexPanelPointsTest, AnOpenCurveIsContinuedFromItsEnd) {
  TFlexCurve* curve = Curve(kLine3, {N, N, E});
  panel.Select(curve);
  panel.SetCreatingControlClass(FlexControlClass<TFlexCurve>());
  TPoint end = Px(kLine3[2]);
  window.SimulateMouseMove(end.X, end.Y);
  // Needs an open, selected curve, a class to create and the mouse over an end node. Without this
  // mode the press would not extend the curve.
  ASSERT_EQ(panel.ToolMode(), ftmCurveContinue);
  window.SimulateMouseDown(TMouseButton::mbLeft, end.X, end.Y);
  EXPECT_EQ(panel.ToolMode(), ftmPointEditing);
  window.SimulateMouseMove(end.X + 20, end.Y + 10, ssLeft);
  window.SimulateMouseUp(TMouseButton::mbLeft, end.X + 20, end.Y + 10);
  EXPECT_EQ(Absolute(curve), (TPointArray{kLine3[0], kLine3[1], kLine3[2], {220000, 110000}}));
  // The added point takes over the closing type E, and the former end becomes N.
  EXPECT_EQ(Types(curve), (TPointTypeArray{N, N, N, E}));
  // From the first node the new point goes in front.
  TPoint start = Px(kLine3[0]);
  window.SimulateMouseMove(start.X, start.Y);
  ASSERT_EQ(panel.ToolMode(), ftmCurveContinue);
  window.SimulateMouseDown(TMouseButton::mbLeft, start.X, start.Y);
  window.SimulateMouseMove(start.X - 10, start.Y, ssLeft);
  window.SimulateMouseUp(TMouseButton::mbLeft, start.X - 10, start.Y);
  // 10 pixels to the left of the first node: 100000 - 10000 = 90000.
  EXPECT_EQ(Absolute(curve).front(), (TPoint{90000, 100000}));
  EXPECT_EQ(curve->PointCount(), 5);
  // A closed curve is not continued.
  curve->SetIsPointsClosed(true);
  // The first node now lies at the point just added, so this hovers over an end node again and the
  // closing alone makes the difference.
  window.SimulateMouseMove(start.X - 10, start.Y);
  EXPECT_NE(panel.ToolMode(), ftmCurveContinue);
}

TEST_F(FlexPanelPointsTest, BezierHandlesOfASelectedNode) {
  Editing({{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}, {10000, -10000}, {20000, -10000}, {20000, 0}, {30000, 0}},
          {N, K, K, N, K, K, N, C});
  struct Case {
    int index, prev, next;
  } cases[] = {{3, 0, 6}, {0, -1, 3}, {6, 3, -1}, {7, -1, -1}, {1, -1, -1}};
  for (const Case& c : cases) {
    // -2 is neither an index nor -1, so a result that was never written is noticed.
    int prev = -2, next = -2;
    panel.GetBezierHandles(c.index, prev, next);
    EXPECT_EQ(prev, c.prev) << c.index;
    EXPECT_EQ(next, c.next) << c.index;
  }
}
