// Mouse input through the window's event path: selecting by a press, moving by a drag, resizing
// by a handle, rubber bands, creation clicks, the hover modes and cursors, and zooming.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/base/FlexTestOwner.h"

#include <gtest/gtest.h>

namespace {
// Feeds presses, moves and releases to the panel's window at fixed client pixels and checks the
// tool mode, the selection and the document rectangles that result. One pixel is 1000 document
// units at 100 %, so a drag of 10 pixels shifts a control by 10000. A hover sets a mode such as
// ftmMove or ftmResize, the press turns it into the running one, such as ftmMoving or ftmResizing,
// and the release ends it. The order of the simulated calls therefore matters, and held buttons
// are passed with the moves as ssLeft.
struct FlexPanelMouseTest : ::testing::Test {
  // Declared before the panel and so destroyed after it: the OnNotify handler writes here and may
  // still be called while the panel is torn down.
  std::vector<std::pair<TFlexControl*, bool>> rects;  // fnRect notes: control, end of an update
  TScrollWindow host;
  TFlexPanel panel{&host};
  TScrollWindow& window = panel.Window();
  FlexPanelMouseTest() {
    RegisterControlClass(FlexControlClass<TFlexTestBox>());
    panel.SetBorderStyle(bsNone);  // the client area is the whole window
    window.SetBounds(0, 0, 600, 400);
    panel.SetDocWidth(420000);
    panel.SetDocHeight(297000);
    panel.SetInDesign(true);
    panel.OnNotify = [this](TObject*, TFlexControl* c, TFlexNotify n) {
      // The state is read during the notification, because fsEndUpdating describes that moment and
      // could not be looked up afterwards.
      if (n == fnRect) rects.emplace_back(c, c->State().Has(fsEndUpdating));
    };
  }
  TFlexTestBox* Box(const TRect& r) {
    auto* box = TFlexControl::Create<TFlexTestBox>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
    box->SetDocRectValue(r);
    return box;
  }
  // Client pixel of a document point (origin (-90, -51) at 100 %).
  static TPoint Px(int x, int y) { return {x / 1000 + 90, y / 1000 + 51}; }
};
}  // namespace

TEST_F(FlexPanelMouseTest, PressAndDragMovesTheControlInEndOfUpdateSteps) {
  TFlexTestBox* m = Box({60000, 30000, 160000, 80000});
  // Drops the notes that creating and placing the box may have left, so the count below covers the
  // drag alone.
  rects.clear();
  window.SimulateMouseDown(TMouseButton::mbLeft, 160, 91);
  EXPECT_TRUE(panel.IsSelected(m));
  EXPECT_EQ(panel.ToolMode(), ftmMoving);
  window.SimulateMouseMove(165, 93, ssLeft);
  window.SimulateMouseMove(170, 96, ssLeft);
  window.SimulateMouseUp(TMouseButton::mbLeft, 170, 96);
  // The mouse went from (160, 91) to (170, 96), 10 pixels right and 5 down, so the box moves by
  // (10000, 5000) and keeps its size.
  EXPECT_EQ(m->DocRect(), (TRect{70000, 35000, 170000, 85000}));
  // Two moves give two notes, and the release adds none. ASSERT stops the test here if there are
  // fewer, since the next line indexes both.
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_TRUE(rects[0].second && rects[1].second);
  EXPECT_EQ(panel.ToolMode(), ftmSelect);
}

TEST_F(FlexPanelMouseTest, PressSelectsAloneOrKeepsTheSelectionShiftInverts) {
  TFlexTestBox* a = Box({0, 0, 20000, 20000});
  TFlexTestBox* b = Box({100000, 0, 120000, 20000});
  TPoint pa = Px(10000, 10000), pb = Px(110000, 10000);
  panel.Select(a);
  panel.Select(b);
  window.SimulateMouseDown(TMouseButton::mbLeft, pa.X, pa.Y);
  window.SimulateMouseUp(TMouseButton::mbLeft, pa.X, pa.Y);
  EXPECT_EQ(panel.SelectedCount(), 2) << "a press on a selected control keeps the selection";
  // With Shift the press takes b out of the selection and starts no move, although a is still
  // selected.
  window.SimulateMouseDown(TMouseButton::mbLeft, pb.X, pb.Y, ssShift);
  EXPECT_FALSE(panel.IsSelected(b));
  EXPECT_EQ(panel.ToolMode(), ftmSelect) << "no drag";
  window.SimulateMouseUp(TMouseButton::mbLeft, pb.X, pb.Y, ssShift);
  panel.UnselectAll();
  panel.Select(a);
  // Without Shift, a press on a control that is not selected replaces the selection with it.
  window.SimulateMouseDown(TMouseButton::mbLeft, pb.X, pb.Y);
  EXPECT_FALSE(panel.IsSelected(a));
  EXPECT_TRUE(panel.IsSelected(b));
  window.SimulateMouseUp(TMouseButton::mbLeft, pb.X, pb.Y);
}

TEST_F(FlexPanelMouseTest, RubberBandFromEmptySpace) {
  TFlexTestBox* a = Box({10000, 10000, 20000, 20000});
  Box({100000, 100000, 120000, 120000});
  TPoint from = Px(5000, 5000), to = Px(30000, 30000);
  // Pressed at the lower right corner and dragged to the upper left, so the rectangle has to be
  // normalised: the corners 30000 and 5000 come out as 5000 to 30001.
  window.SimulateMouseDown(TMouseButton::mbLeft, to.X, to.Y);
  EXPECT_EQ(panel.ToolMode(), ftmSelecting);
  window.SimulateMouseMove(from.X, from.Y, ssLeft);
  EXPECT_EQ(panel.MarqueeRect(), (TRect{5000, 5000, 30001, 30001})) << "normalised, one unit wider";
  window.SimulateMouseUp(TMouseButton::mbLeft, from.X, from.Y);
  EXPECT_EQ(panel.SelectedCount(), 1);
  EXPECT_TRUE(panel.IsSelected(a));
  EXPECT_TRUE(panel.MarqueeRect().IsEmpty());
}

TEST_F(FlexPanelMouseTest, RightHandleDragGrowsByTheMovePlusOnePixel) {
  TFlexTestBox* box = Box({0, 0, 100000, 60000});
  panel.Select(box);
  TPoint h = Px(100000, 30000);
  // The handle is 6 pixels wide and starts 2 pixels outside the right edge, so 4 pixels out is
  // well inside it.
  h.X += 4;  // on the right handle
  window.SimulateMouseMove(h.X, h.Y);
  EXPECT_EQ(panel.ToolMode(), ftmResize);
  EXPECT_EQ(window.Cursor(), crSizeWE);
  window.SimulateMouseDown(TMouseButton::mbLeft, h.X, h.Y);
  EXPECT_EQ(panel.ToolMode(), ftmResizing);
  window.SimulateMouseMove(h.X + 10, h.Y, ssLeft);
  window.SimulateMouseUp(TMouseButton::mbLeft, h.X + 10, h.Y);
  // 10 pixels of drag add 10000 and the extra pixel 1000: 100000 + 11000 = 111000.
  EXPECT_EQ(box->Width(), 111000);
  EXPECT_EQ(box->State().Has(fsResizing), false);
  window.SimulateMouseMove(300, 300);
  EXPECT_EQ(panel.ToolMode(), ftmSelect) << "off the handles";
  EXPECT_EQ(window.Cursor(), crDefault);
}

TEST_F(FlexPanelMouseTest, AnchorSquareHoverMovesTheSelection) {
  TFlexTestBox* box = Box({10000, 10000, 50000, 50000});
  panel.Select(box);
  TPoint a = Px(10000, 10000);
  // One pixel off the corner is still within the anchor's hit square, and the hover alone must
  // change the mode and cursor.
  window.SimulateMouseMove(a.X + 1, a.Y + 1);
  EXPECT_EQ(panel.ToolMode(), ftmMove);
  EXPECT_EQ(window.Cursor(), crSizeAll);
  window.SimulateMouseDown(TMouseButton::mbLeft, a.X + 1, a.Y + 1);
  window.SimulateMouseMove(a.X + 21, a.Y + 1, ssLeft);
  window.SimulateMouseUp(TMouseButton::mbLeft, a.X + 21, a.Y + 1);
  // The box moves by the distance dragged, 20 pixels or 20000 units, not to the mouse position:
  // the one-pixel offset of the press does not count.
  EXPECT_EQ(box->DocRect().Left, 30000);
}

TEST_F(FlexPanelMouseTest, CreationClickMakesAControlSizedByTheDrag) {
  panel.SetCreatingControlClass(FlexControlClass<TFlexTestBox>());
  // New controls start one unit square, as the canvas's own classes do.
  panel.OnControlCreate = [](TObject*, TFlexControl*, TRect& r) { r = {r.Left, r.Top, r.Left + 1, r.Top + 1}; };
  TPoint p = Px(20000, 20000);
  window.SimulateMouseDown(TMouseButton::mbLeft, p.X, p.Y);
  // The control exists and is selected from the press on; the drag then sizes it.
  ASSERT_EQ(panel.SelectedCount(), 1);
  EXPECT_EQ(panel.ToolMode(), ftmCreating);
  window.SimulateMouseMove(p.X + 30, p.Y + 20, ssLeft);
  window.SimulateMouseUp(TMouseButton::mbLeft, p.X + 30, p.Y + 20);
  ASSERT_EQ(panel.ActiveScheme()->Count(), 1);
  // The drag of 30 x 20 pixels gives 31000 x 21000 units, one pixel more each way, as with a
  // handle.
  EXPECT_EQ(panel.ActiveScheme()->GetControl(0)->DocRect(), (TRect{20000, 20000, 51000, 41000}));
  // One pixel wide: deleted on release.
  window.SimulateMouseDown(TMouseButton::mbLeft, p.X + 100, p.Y);
  // The mouse moves straight down, so the width stays at the one extra pixel while the height is
  // 21 pixels. Being thin in one direction is enough for deletion.
  window.SimulateMouseMove(p.X + 100, p.Y + 20, ssLeft);
  window.SimulateMouseUp(TMouseButton::mbLeft, p.X + 100, p.Y + 20);
  EXPECT_EQ(panel.ActiveScheme()->Count(), 1);
  TFlexLayer* layer = panel.ActiveLayer();
  // A read-only layer takes no new controls: CreateControl() throws instead of returning null.
  layer->SetReadOnly(true);
  EXPECT_THROW(panel.CreateControl(FlexControlClass<TFlexTestBox>(), 0, 0, 1000, 1000), Exception);
}

TEST_F(FlexPanelMouseTest, ZoomClicksDoubleOrHalveTheScale) {
  panel.SetToolMode(ftmZoom);
  window.SimulateMouseDown(TMouseButton::mbLeft, 300, 200);
  // Released one pixel away from the press, which still counts as a click and not as a zoom
  // rectangle.
  window.SimulateMouseUp(TMouseButton::mbLeft, 301, 201);
  EXPECT_EQ(panel.Scale(), 200);
  EXPECT_EQ(panel.ToolMode(), ftmZoom);
  window.SimulateMouseMove(300, 200, ssCtrl);
  EXPECT_EQ(window.Cursor(), 14) << "zooming out";
  window.SimulateMouseDown(TMouseButton::mbLeft, 300, 200, ssCtrl);
  window.SimulateMouseUp(TMouseButton::mbLeft, 300, 200, ssCtrl);
  EXPECT_EQ(panel.Scale(), 100);
}

TEST_F(FlexPanelMouseTest, MouseControlFollowsTheMouse) {
  TFlexTestBox* box = Box({0, 0, 20000, 20000});
  int changes = 0;
  panel.OnMouseControlChange = [&](TObject*) { ++changes; };
  TPoint p = Px(10000, 10000);
  window.SimulateMouseMove(p.X, p.Y);
  EXPECT_EQ(panel.MouseControl(), box);
  EXPECT_EQ(panel.MouseSubControl(), box);
  // Just below the page, which ends at pixel row 51 + 297 = 348. The second change is the one back
  // to no control.
  window.SimulateMouseMove(500, 350);
  EXPECT_EQ(panel.MouseControl(), nullptr);
  EXPECT_EQ(changes, 2);
}

TEST_F(FlexPanelMouseTest, AnchorMarksAreAnExactRegionUpToTwentyControls) {
  std::vector<TFlexTestBox*> boxes;
  // The boxes are 10 pixels wide and 15 apart, so their top-left marks, which reach 4 pixels each
  // way, leave gaps of 6 pixels.
  for (int i = 0; i < 21; ++i) boxes.push_back(Box({i * 15000, 10000, i * 15000 + 10000, 20000}));
  for (int i = 0; i < 20; ++i) panel.Select(boxes[i]);
  EXPECT_TRUE(panel.PointsRegionExact());
  TPoint a = Px(15000, 10000);
  EXPECT_TRUE(panel.PointsRegion().Contains(a.X + 4, a.Y + 4)) << "the 9 x 9 hit square";
  EXPECT_FALSE(panel.PointsRegion().Contains(a.X + 7, a.Y));
  window.SimulateMouseMove(a.X + 4, a.Y);
  EXPECT_EQ(panel.ToolMode(), ftmMove);
  window.SimulateMouseMove(300, 300);
  panel.Select(boxes[20]);
  EXPECT_FALSE(panel.PointsRegionExact()) << "21 marks: their bounding rectangle";
  // The same pixel was outside the exact region. With 21 marks the region is a rough first test,
  // and the mode still has to come from the single marks, as the next check shows.
  EXPECT_TRUE(panel.PointsRegion().Contains(a.X + 7, a.Y));
  window.SimulateMouseMove(a.X + 7, a.Y);
  EXPECT_EQ(panel.ToolMode(), ftmSelect) << "between two marks is not over a point";
  window.SimulateMouseMove(a.X + 1, a.Y + 1);
  EXPECT_EQ(panel.ToolMode(), ftmMove);
  panel.UnselectAll();
  EXPECT_TRUE(panel.PointsRegion().Empty());
}
