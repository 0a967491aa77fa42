// Editing the selection: proportional and mirrored resizing by a handle, grid snapping of a
// resize, turning with rounding to quarter turns, grouping and ungrouping.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/FlexGroup.h"
#include "canvas/base/FlexTestOwner.h"

#include <gtest/gtest.h>

namespace {
// Resizes, turns, groups and marquee-selects boxes on a panel in design mode, then checks the
// rectangles, stacking and selection that result. Each test places boxes, selects some and calls
// one editing method; the changes apply to the selection as a whole, so a single box moves within
// the range of all the selected ones. Angles and rectangles are in document units or degrees, with
// no mouse or window pixels involved.
struct FlexPanelEditingTest : ::testing::Test {
  TScrollWindow host;
  TFlexPanel panel{&host};
  FlexPanelEditingTest() {
    panel.Window().SetBounds(0, 0, 420, 297);
    panel.SetDocWidth(420000);
    panel.SetDocHeight(297000);
    panel.SetInDesign(true);
  }
  TFlexTestBox* Box(const TRect& r) {
    auto* box = TFlexControl::Create<TFlexTestBox>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
    box->SetDocRectValue(r);
    return box;
  }
};
}  // namespace

TEST_F(FlexPanelEditingTest, ProportionalResizeKeepsTheAspectBySmallerOrLargerSide) {
  TFlexTestBox* box = Box({0, 0, 200000, 100000});
  panel.Select(box);
  // The width would grow by 1.5 and the height by 1.1. With the last argument false the smaller
  // factor rules both sides: 220000 by 110000. With true it is the larger: 300000 by 150000.
  panel.ResizeSelected(100000, 10000, true, false, rcrBottomRight, true, false);
  EXPECT_EQ(box->DocRect(), (TRect{0, 0, 220000, 110000}));
  EXPECT_EQ(panel.ToolMode(), ftmSelect) << "the resize mode lasts for the call only";
  box->SetDocRectValue({0, 0, 200000, 100000});
  panel.ResizeSelected(100000, 10000, true, false, rcrBottomRight, true, true);
  EXPECT_EQ(box->DocRect(), (TRect{0, 0, 300000, 150000}));
}

TEST_F(FlexPanelEditingTest, HandlesMoveOnlyTheirEdges) {
  TFlexTestBox* a = Box({10000, 10000, 50000, 30000});
  TFlexTestBox* b = Box({50000, 30000, 110000, 60000});
  panel.Select(a);
  panel.Select(b);
  // The selection widens from 100000 to 110000, a factor of 1.1 from its left edge at 10000. Box b
  // starts 40000 from there, so its left becomes 10000 + 44000 = 54000. The vertical 99999 has no
  // effect on a side handle.
  panel.ResizeSelected(10000, 99999, false, false, rcrRight);
  EXPECT_EQ(panel.SelectedRange(), (TRect{10000, 10000, 120000, 60000})) << "a side handle ignores the other axis";
  EXPECT_EQ(b->DocRect(), (TRect{54000, 30000, 120000, 60000})) << "scaled within the selection";
  panel.ResizeSelected(-10000, -10000, false, false, rcrTopLeft);
  EXPECT_EQ(panel.SelectedRange(), (TRect{0, 0, 120000, 60000}));
}

TEST_F(FlexPanelEditingTest, DraggingAnEdgeAcrossTheOtherMirrorsTheSelection) {
  TFlexTestBox* box = Box({100000, 0, 200000, 50000});
  panel.Select(box);
  // The right edge goes to 200000 - 150000 = 50000, left of the edge at 100000. The two swap
  // roles, so the rectangle keeps Left below Right.
  panel.ResizeSelected(-150000, 0, false, false, rcrRight);
  EXPECT_EQ(box->DocRect(), (TRect{50000, 0, 100000, 50000}));
}

TEST_F(FlexPanelEditingTest, ResizeSnapsToTheGridWithTheDefaultEdges) {
  TFlexTestBox* box = Box({12000, 7000, 22000, 17000});
  panel.Select(box);
  panel.SetSnapToGrid(true);
  // Unsnapped, the edge would be at 22000 + 4000 = 26000; the grid takes it to 30000.
  panel.ResizeSelected(4000, 0, false, true, rcrRight);
  EXPECT_EQ(box->DocRect().Right, 30000) << "the right edge lands on the grid";
  box->SetDocRectValue({12000, 7000, 22000, 17000});
  // Snapping is still switched on in the panel, so the argument alone keeps the grid out: both are
  // needed for a snap.
  panel.ResizeSelected(4000, 0, false, false, rcrRight);
  EXPECT_EQ(box->DocRect().Right, 26000) << "without UseGrid";
}

TEST_F(FlexPanelEditingTest, TurnsRoundToQuarterTurns) {
  TFlexTestBox* box = Box({0, 0, 20000, 10000});
  panel.Select(box);
  TTranslateInfo quarter{{10000, 5000}, 80, false};
  // The record is passed by reference and returns the angle actually used. The box turns about its
  // own centre, which swaps its width and height.
  panel.Translate(quarter);
  EXPECT_EQ(quarter.Rotate, 90);
  EXPECT_EQ(box->Width(), 10000);
  EXPECT_EQ(box->Height(), 20000);
  // Angles halfway between quarters go to the even multiple of 90: 45 is 0.5 and gives 0, 135 is
  // 1.5 and gives 180, 225 is 2.5 and gives 180, 315 is 3.5 and gives 360.
  const std::pair<int, int> cases[] = {{315, 360}, {225, 180}, {-100, -90}, {45, 0}, {135, 180}};
  for (auto [in, out] : cases) {
    TTranslateInfo info{{10000, 5000}, in, false};
    panel.Translate(info);
    EXPECT_EQ(info.Rotate, out) << in;
  }
}

TEST_F(FlexPanelEditingTest, GroupingAndUngroupingKeepTheStackingPlace) {
  TFlexTestBox* boxes[6];
  for (int i = 0; i < 6; ++i) boxes[i] = Box({i * 20000, 0, i * 20000 + 10000, 10000});
  TFlexControl* scheme = panel.ActiveScheme();
  EXPECT_EQ(panel.Group(), nullptr) << "nothing selected";
  panel.Select(boxes[3]);
  panel.Select(boxes[1]);
  panel.Select(boxes[2]);
  TFlexGroup* group = panel.Group();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(scheme->Count(), 4);
  // Box 3 is the topmost of the three. Of the boxes left outside only box 0 lies beneath it, so
  // the group comes second, below boxes 4 and 5.
  EXPECT_EQ(scheme->IndexOf(group), 1) << "the place of the topmost grouped control";
  EXPECT_EQ(panel.SelectedCount(), 1);
  EXPECT_TRUE(panel.IsSelected(group));
  ASSERT_EQ(group->Count(), 3);
  // The children keep their stacking order, although box 3 was selected first.
  EXPECT_EQ(group->GetControl(0), boxes[1]);
  EXPECT_EQ(group->DocRect(), (TRect{20000, 0, 70000, 10000}));
  // A grouped control still reports its rectangle in page coordinates, not relative to the group.
  EXPECT_EQ(boxes[2]->DocRect(), (TRect{40000, 0, 50000, 10000}));

  // Box 0 is no group, so Ungroup leaves it selected and adds the three released boxes, four in
  // all.
  panel.Select(boxes[0]);
  EXPECT_TRUE(panel.Ungroup());
  EXPECT_EQ(scheme->Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(scheme->GetControl(i), boxes[i]) << i;
  EXPECT_EQ(panel.SelectedCount(), 4);
  EXPECT_EQ(boxes[2]->DocRect(), (TRect{40000, 0, 50000, 10000}));
  EXPECT_FALSE(panel.Ungroup()) << "no group selected";
}

TEST_F(FlexPanelEditingTest, RubberBandSelectsWhatItHoldsAndInvertsTheRest) {
  TFlexTestBox* a = Box({10000, 10000, 20000, 20000});
  TFlexTestBox* b = Box({30000, 10000, 40000, 20000});
  TFlexTestBox* c = Box({15000, 15000, 35000, 25000});
  panel.Select(b);
  panel.SetToolMode(ftmSelecting);
  // The marquee only marks an area; it is applied when the tool mode goes back to ftmSelect, and
  // is then emptied.
  panel.SetMarqueeRect({0, 0, 41000, 21000});
  panel.SetToolMode(ftmSelect);
  EXPECT_TRUE(panel.IsSelected(a));
  EXPECT_FALSE(panel.IsSelected(b)) << "inverted";
  // Box c reaches down to 25000, beyond the marquee's bottom at 21000.
  EXPECT_FALSE(panel.IsSelected(c)) << "only overlapped";
  EXPECT_TRUE(panel.MarqueeRect().IsEmpty());
  // The marquee inverts what it holds, so a selection left from before would switch box a off.
  panel.UnselectAll();
  panel.SetSelectPartialOverlapped(true);
  panel.SetToolMode(ftmSelecting);
  panel.SetMarqueeRect({0, 0, 21000, 21000});
  panel.SetToolMode(ftmSelect);
  EXPECT_TRUE(panel.IsSelected(a));
  EXPECT_TRUE(panel.IsSelected(c));
  // Box b starts at 30000, right of the marquee's edge at 21000, so it is not even overlapped.
  EXPECT_FALSE(panel.IsSelected(b));
}
