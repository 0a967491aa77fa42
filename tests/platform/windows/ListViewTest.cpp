// The list view's scroll bar and keys: the bar shows when the items reach below the client area
// and the items make room for it; keys move the focus, select, check and scroll.
#include "platform/windows/ListView.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include "ShownArea.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Icon cells are 76 pixels wide: a client 244 pixels wide holds three columns, two beside a
// scroll bar.
struct TFilledView {
  TCustomListView view;
  explicit TFilledView(int count, int width = 244, int height = 200) {
    view.SetBounds(0, 0, width, height);
    for (int i = 0; i < count; ++i) view.Items().Add()->SetCaption(u"item" + IntToStr(i));
  }
  int Focused() const { return view.ItemFocused() ? view.ItemFocused()->Index() : -1; }
  std::string Selection() const {
    std::string s;
    for (int i = 0; i < view.Items().Count(); ++i) s += view.Items()[i]->Selected() ? '#' : '.';
    return s;
  }
  int Column(int index) const { return view.Items()[index]->DisplayRect(TDisplayCode::drBounds).Left; }
};

}  // namespace

TEST(ListViewScrollBar, ShowsWhenTheItemsReachBelowAndNarrowsTheRows) {
  TFilledView few(3);
  EXPECT_FALSE(few.view.ScrollBarShown());
  EXPECT_GT(few.Column(2), few.Column(1)) << "three items side by side";

  TFilledView many(30);
  ASSERT_TRUE(many.view.ScrollBarShown());
  EXPECT_EQ(many.Column(2), many.Column(0)) << "two columns beside the bar";
  EXPECT_GT(many.view.ContentHeight(), many.view.ClientHeight());
  many.view.SetScrollTop(1 << 20);
  EXPECT_EQ(many.view.ScrollTop(), many.view.ContentHeight() - many.view.ClientHeight());

  // Growing tall enough takes the bar away again.
  many.view.SetBounds(0, 0, 244, many.view.ContentHeight() * 2);
  EXPECT_FALSE(many.view.ScrollBarShown());
  EXPECT_EQ(many.view.ScrollTop(), 0);
}

TEST(ListViewScrollBar, DraggingTheWindowsBarScrollsTheView) {
  TShownArea shown(300, 250, {0, 0, 300, 250});
  TFilledView many(30);
  many.view.SetParentControl(&shown.area);
  many.view.SetBounds(0, 0, 244, 200);
  many.view.ShowWindow();
  Application()->ProcessMessages();
  many.view.SimulateScrollBarDrag(150);
  EXPECT_EQ(many.view.ScrollTop(), 150);
  many.view.SetParentControl(nullptr);
}

TEST(ListViewKeys, ArrowsHomeEndAndPagesMoveTheFocusedItem) {
  // Ten items in three columns (four rows of at most three, no bar).
  TFilledView v(10, 244, 2000);
  ASSERT_FALSE(v.view.ScrollBarShown());
  struct Step {
    TKey key;
    int focused;
  } steps[] = {
      {VK_DOWN, 0},  {VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_RIGHT, 2}, {VK_DOWN, 5}, {VK_LEFT, 4},
      {VK_DOWN, 7},  {VK_DOWN, 7},  {VK_UP, 4},    {VK_END, 9},   {VK_LEFT, 9}, {VK_HOME, 0},
      {VK_UP, 0},    {VK_NEXT, 9},  {VK_PRIOR, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "key " << step.key << " to " << step.focused);
    EXPECT_TRUE(v.view.HandleKeyDown(step.key, {}));
    EXPECT_EQ(v.Focused(), step.focused);
    EXPECT_EQ(v.view.SelCount(), 1);
    EXPECT_TRUE(v.view.Items()[step.focused]->Selected());
  }
  EXPECT_FALSE(v.view.HandleKeyDown(VK_F12, {}));
}

TEST(ListViewKeys, ShiftSelectsFromTheAnchorCtrlMovesOnlyTheFocus) {
  TFilledView v(10, 244, 2000);
  v.view.SetMultiSelect(true);
  v.view.HandleKeyDown(VK_HOME, {});
  v.view.HandleKeyDown(VK_RIGHT, {});
  v.view.HandleKeyDown(VK_DOWN, ssShift);
  EXPECT_EQ(v.Selection(), ".####.....");
  v.view.HandleKeyDown(VK_DOWN, ssCtrl);
  EXPECT_EQ(v.Focused(), 7);
  EXPECT_EQ(v.Selection(), ".####.....");
  v.view.HandleKeyDown(VK_SPACE, ssCtrl);
  EXPECT_EQ(v.Selection(), ".####..#..");
  v.view.HandleKeyDown('A', ssCtrl);
  EXPECT_EQ(v.Selection(), "##########");
}

TEST(ListViewKeys, SpaceTogglesTheCheckBoxAndMovesScrollTheFocusIntoView) {
  TFilledView v(60, 244, 200);
  v.view.SetCheckBoxes(true);
  v.view.HandleKeyDown(VK_HOME, {});
  v.view.HandleKeyDown(VK_SPACE, {});
  EXPECT_TRUE(v.view.Items()[0]->Checked());
  v.view.HandleKeyDown(VK_SPACE, {});
  EXPECT_FALSE(v.view.Items()[0]->Checked());

  v.view.HandleKeyDown(VK_END, {});
  TRect last = v.view.Items()[59]->DisplayRect(TDisplayCode::drBounds);
  EXPECT_GT(v.view.ScrollTop(), 0);
  EXPECT_GE(last.Top, 0);
  EXPECT_LE(last.Bottom, v.view.ClientHeight());
  v.view.HandleKeyDown(VK_HOME, {});
  EXPECT_EQ(v.view.ScrollTop(), 0);
  // A page down moves a page of rows and keeps the item in view.
  v.view.HandleKeyDown(VK_NEXT, {});
  EXPECT_GT(v.Focused(), 1);
  TRect reached = v.view.Items()[v.Focused()]->DisplayRect(TDisplayCode::drBounds);
  EXPECT_LE(reached.Bottom, v.view.ClientHeight());
}
