// The panel group: vertical and horizontal arrangements, scrolling, reactions to its panels and
// which panels it frees.
#include "controls/panels/AdvPanelGroup.h"

#include "platform/windows/Application.h"
#include "platform/windows/Timers.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// A group as streaming leaves it: the panels (owned by the group) added while loading.
struct GroupFixture {
  TAdvPanelGroup group;
  std::vector<TAdvPanel*> panels;

  GroupFixture(int width, int height, const std::vector<int>& heights, int columns = 1) {
    group.SetLoading(true);
    group.SetBounds(0, 0, width, height);
    group.SetColumns(columns);
    for (int h : heights) {
      auto* p = new TAdvPanel;
      p->SetParent(&group);
      p->SetHeight(h);
      panels.push_back(p);
    }
    group.Loaded();
  }
  std::vector<int> Tops() const {
    std::vector<int> v;
    for (auto* p : panels) v.push_back(p->Top());
    return v;
  }
  std::vector<int> Lefts() const {
    std::vector<int> v;
    for (auto* p : panels) v.push_back(p->Left());
    return v;
  }
  std::vector<int> Widths() const {
    std::vector<int> v;
    for (auto* p : panels) v.push_back(p->Width());
    return v;
  }
};

}  // namespace

TEST(AdvPanelGroup, VerticalArrangementInColumns) {
  struct Case {
    int columns;
    std::vector<int> heights, tops, lefts, widths;
  };
  const Case cases[] = {
      {1, {50, 60, 70}, {8, 66, 134}, {8, 8, 8}, {184, 184, 184}},
      {2, {50, 50, 50, 50}, {8, 8, 66, 66}, {8, 104, 8, 104}, {88, 88, 88, 88}},
      // a row advances by its tallest panel, so rows of mixed heights do not overlap
      {2, {40, 80, 50}, {8, 8, 96}, {8, 104, 8}, {88, 88, 88}},
  };
  for (const Case& c : cases) {
    GroupFixture f(200, 400, c.heights, c.columns);
    SCOPED_TRACE(c.columns);
    EXPECT_EQ(f.group.PanelCount(), static_cast<int>(c.heights.size()));
    EXPECT_EQ(f.Tops(), c.tops);
    EXPECT_EQ(f.Lefts(), c.lefts);
    EXPECT_EQ(f.Widths(), c.widths);
    EXPECT_FALSE(f.group.ScrollBar().Visible());
  }
  GroupFixture f(200, 400, {50, 50}, 2);
  f.group.SetColumns(0);
  EXPECT_EQ(f.group.Columns(), 2);
  f.group.SetColumns(std::numeric_limits<int>::max());  // one row of panels without width
  EXPECT_EQ(f.Tops(), (std::vector<int>{8, 8}));
  EXPECT_EQ(f.Widths(), (std::vector<int>{0, 0}));
  f.group.SetColumns(1);
  EXPECT_EQ(f.Tops(), (std::vector<int>{8, 66}));
}

TEST(AdvPanelGroup, HiddenPanelsTakeNoRoom) {
  // one column: the hidden panel is skipped
  GroupFixture one(200, 400, {50, 60, 70});
  one.panels[1]->SetVisible(false);
  one.group.ArrangeControls();
  EXPECT_EQ(one.panels[2]->Top(), 66);
  // two columns: a hidden panel at the end of a row leaves the row its visible height
  GroupFixture two(200, 400, {50, 60, 70}, 2);
  two.panels[1]->SetVisible(false);
  two.group.ArrangeControls();
  EXPECT_EQ(two.Tops(), (std::vector<int>{8, 8, 66}));
  EXPECT_EQ(two.group.TotalPanelHeight(), 66 + 70 + 8);
}

TEST(AdvPanelGroup, CaptionAndCodeOrder) {
  GroupFixture f(200, 400, {50, 60});
  f.group.Caption().SetVisible(true);  // the group's own state change re-arranges
  EXPECT_EQ(f.Tops(), (std::vector<int>{28, 86}));
  // sorted by Top; with Code by Index
  f.panels[0]->SetIndex(2);
  f.panels[1]->SetIndex(1);
  f.group.SetCode(true);
  f.group.ArrangeControls();
  EXPECT_EQ(f.Tops(), (std::vector<int>{96, 28}));
  f.group.SetCode(false);
  f.panels[0]->SetBounds(8, 500, 184, 50);
  f.group.ArrangeControls();
  EXPECT_EQ(f.Tops(), (std::vector<int>{96, 28}));
}

TEST(AdvPanelGroup, ScrollsByWheelAndBarWithinTheLastPage) {
  GroupFixture f(200, 150, {50, 60, 70});
  TScrollBar& bar = f.group.ScrollBar();
  ASSERT_TRUE(bar.Visible());
  EXPECT_EQ(f.group.TotalPanelHeight(), 212);
  EXPECT_EQ(bar.Width(), 16);
  EXPECT_EQ(bar.Left(), 184);
  EXPECT_EQ(bar.Max(), 212);
  EXPECT_EQ(bar.PageSize(), 150);
  EXPECT_EQ(bar.LargeChange(), 50);
  EXPECT_EQ(f.Widths(), (std::vector<int>{168, 168, 168}));
  int arranged = 0;
  f.group.OnArrangedControls = [&](TCustomAdvPanel*) { ++arranged; };

  SimulateMouseWheel(f.group, -120, 4, 4);  // down: 2 x SmallChange
  EXPECT_EQ(f.group.ScrollPosition(), 4);
  EXPECT_EQ(f.Tops(), (std::vector<int>{4, 62, 130}));
  SimulateMouseWheel(f.group, 120, 4, 4);
  EXPECT_EQ(f.Tops(), (std::vector<int>{8, 66, 134}));
  EXPECT_EQ(arranged, 2);

  // the wheel stops at the last page: the last panel's bottom stays in view
  for (int i = 0; i < 40; ++i) SimulateMouseWheel(f.group, -120, 4, 4);
  EXPECT_EQ(f.group.ScrollPosition(), 212 - 150);
  EXPECT_EQ(f.panels[2]->Top() + 70, 150 - 8);
  f.group.SetScrollPosition(0);
  EXPECT_EQ(f.Tops(), (std::vector<int>{8, 66, 134}));

  // a click on the bar's lower arrow scrolls by SmallChange when the scroll ends
  f.group.SetMouseWheelDelta(10);
  EXPECT_EQ(bar.SmallChange(), 10);
  SimulateClick(bar, TMouseButton::mbLeft, 8, bar.Height() - 4);
  EXPECT_EQ(f.group.ScrollPosition(), 10);
  EXPECT_EQ(f.Tops(), (std::vector<int>{-2, 56, 124}));

  // a taller group needs no bar; the panels take the whole width again
  f.group.SetBounds(0, 0, 200, 300);
  EXPECT_FALSE(bar.Visible());
  EXPECT_EQ(f.Tops(), (std::vector<int>{8, 66, 134}));
  EXPECT_EQ(f.Widths(), (std::vector<int>{184, 184, 184}));
}

TEST(AdvPanelGroup, HeldScrollButtonRepeatsAndThePanelsFollowWhenItIsReleased) {
  GroupFixture f(200, 150, {50, 60, 70});
  TScrollBar& bar = f.group.ScrollBar();
  ASSERT_TRUE(bar.Visible());
  const int x = 8, y = bar.Height() - 4;
  SimulateMouseDown(bar, TMouseButton::mbLeft, x, y);
  for (int i = 0; i < 3; ++i) FireTimersForTesting();
  EXPECT_EQ(f.group.ScrollPosition(), 4 * 2) << "the press and three repeats, SmallChange 2 each";
  EXPECT_EQ(f.Tops(), (std::vector<int>{8, 66, 134})) << "the arrangement waits for the end of the scroll";
  SaveShot(f.group.PaintToImage(), u"panel-group-held-scroll-button.png");
  SimulateMouseUp(bar, TMouseButton::mbLeft, x, y);
  FireTimersForTesting();
  EXPECT_EQ(f.group.ScrollPosition(), 8);
  EXPECT_EQ(f.Tops(), (std::vector<int>{0, 58, 126}));
}

TEST(AdvPanelGroup, PartialLastRowIsInTheScrollTotal) {
  GroupFixture f(200, 100, {50, 50, 50}, 2);
  EXPECT_EQ(f.group.TotalPanelHeight(), 8 + 58 + 58);
  ASSERT_TRUE(f.group.ScrollBar().Visible());
  f.group.SetScrollPosition(1000);
  EXPECT_EQ(f.panels[2]->Top() + 50, 100 - 8);
}

TEST(AdvPanelGroup, HorizontalRow) {
  GroupFixture f(400, 120, {50, 50, 50});
  f.panels[0]->SetWidth(100);
  f.panels[1]->SetWidth(60);
  f.panels[2]->SetWidth(80);
  f.group.SetGroupStyle(gsHorizontal);
  EXPECT_EQ(f.Lefts(), (std::vector<int>{8, 116, 184}));
  EXPECT_EQ(f.Tops(), (std::vector<int>{8, 8, 8}));
  EXPECT_EQ(f.panels[0]->Height(), 104);
  EXPECT_EQ(f.group.TotalPanelWidth(), 8 + 108 + 68 + 88);
  EXPECT_FALSE(f.group.ScrollBar().Visible());
  f.group.SetBounds(0, 0, 200, 120);
  TScrollBar& bar = f.group.ScrollBar();
  ASSERT_TRUE(bar.Visible());
  EXPECT_EQ(bar.Kind(), sbHorizontal);
  EXPECT_EQ(bar.Height(), 16);
  EXPECT_EQ(bar.Top(), 104);
  EXPECT_EQ(f.panels[0]->Height(), 120 - 16 - 16);
}

TEST(AdvPanelGroup, ChildPanelsRearrangeAsTheyChange) {
  GroupFixture f(200, 400, {100, 50});
  TAdvPanel& first = *f.panels[0];
  first.Caption().SetVisible(true);
  first.Caption().SetCloseButton(true);
  first.SetCollapsSteps(4);
  std::vector<int> below;
  first.SetAnimationPause([&](int) {});
  f.group.OnArrangedControls = [&](TCustomAdvPanel*) { below.push_back(f.panels[1]->Top()); };
  first.SetCollaps(true);
  // every animation step re-arranges: the panel below moves up step by step
  ASSERT_GE(below.size(), 4u);
  for (std::size_t i = 1; i < below.size(); ++i) EXPECT_LE(below[i], below[i - 1]);
  EXPECT_LT(below[1], below[0]);
  EXPECT_EQ(f.panels[1]->Top(), 8 + first.Height() + 8);
  // the close button hides it; the panel below takes its place
  SimulateClick(first, TMouseButton::mbLeft, first.Width() - 8, 6);
  EXPECT_FALSE(first.Visible());
  EXPECT_EQ(f.panels[1]->Top(), 8);
}

TEST(AdvPanelGroup, FreesOnlyThePanelsStillItsOwn) {
  auto* f = new GroupFixture(200, 400, {50, 50, 50, 50});
  // one frees itself at once, one has its free queued by the close button, one moves away
  delete f->panels[0];
  TAdvPanel& closing = *f->panels[1];
  closing.Caption().SetVisible(true);
  closing.Caption().SetCloseButton(true);
  closing.SetFreeOnClose(true);
  SimulateClick(closing, TMouseButton::mbLeft, closing.Width() - 8, 6);
  EXPECT_TRUE(closing.FreePending());
  EXPECT_EQ(f->group.PanelCount(), 3);
  TAdvPanel elsewhere;
  f->panels[2]->SetParent(&elsewhere);
  TAdvPanel* moved = f->panels[2];
  delete f;  // frees the last panel only
  Application()->ProcessMessages();  // the queued free runs once
  EXPECT_EQ(elsewhere.Controls().size(), 1u);
  delete moved;
}
