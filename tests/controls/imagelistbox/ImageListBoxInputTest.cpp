// The image list box's mouse and keyboard: click tolerance, dragging and flicking the content,
// hover enter and leave, the wheel, navigation keys by item index and the typed look-up.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "platform/gdi/Graphics.h"
#include "platform/windows/DragDrop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RidIZER;

namespace {

// A vertical flow of 70 x 70 tiles 80 apart, the first at (10, 60); both bars 50 high.
struct TInputBox {
  // The handlers and the clock capture this, so a TInputBox stays where it was built.
  TAdvSmoothImageListBox box;
  // A clock moved by hand. Flicks depend on the time between press and release, and tests change
  // this value instead of waiting.
  std::uint32_t now = 1000;
  std::vector<std::string> events;
  TInputBox(int items, int columns) {
    box.SetTransparent(true);
    box.SetShowScrollBar(false);
    box.SetColumns(columns);
    box.TickCount = [this] { return now; };
    box.Items().BeginUpdate();
    for (int i = 0; i < items; ++i) box.Items().Add();
    box.Items().EndUpdate();
    // The three kinds of event go into one list as text, so a comparison also checks their order
    // relative to each other.
    box.OnItemClick = [this](TAdvSmoothImageListBox*, int i, TMouseButton, TShiftState) {
      events.push_back("click " + std::to_string(i));
    };
    box.OnItemMouseEnter = [this](TAdvSmoothImageListBox*, int i) {
      events.push_back("enter " + std::to_string(i));
    };
    box.OnItemMouseLeave = [this](TAdvSmoothImageListBox*, int i) {
      events.push_back("leave " + std::to_string(i));
    };
  }
  // Press and Release pass no shift state. Tests that need Shift or Ctrl call the box's handlers
  // directly.
  void Press(int x, int y, TMouseButton b = TMouseButton::mbLeft) {
    box.HandleMouseDown(b, 0, x, y, false);
  }
  void Release(int x, int y, TMouseButton b = TMouseButton::mbLeft) {
    box.HandleMouseUp(b, 0, x, y);
  }
  // The typed text is empty, so this exercises the navigation keys and not the look-up.
  void Key(TKey key) { box.HandleKeyPress(key, 0, u""); }
};

}  // namespace

// The content scrolls vertically, so only dy decides: 30 pixels sideways with one up is still a
// click, while 2 pixels up or down is not. The press at (40, 90) lies in tile 0, which covers 10
// to 80 across and 60 to 130 down.
TEST(ImageListBoxInput, ClickToleranceIsUnderTwoPixelsAlongTheScrollAxis) {
  struct Case {
    int dx, dy;
    bool click;
  };
  for (const Case& c : {Case{0, 1, true}, Case{30, -1, true}, Case{0, 2, false},
                        Case{0, -2, false}}) {
    TInputBox b(30, 3);
    b.Press(40, 90);
    b.Release(40 + c.dx, 90 + c.dy);
    if (c.click) {
      EXPECT_EQ(b.events, std::vector<std::string>{"click 0"}) << c.dx << "," << c.dy;
      EXPECT_EQ(b.box.SelectedItemIndex(), 0);
    } else {
      EXPECT_TRUE(b.events.empty()) << c.dy;
      EXPECT_EQ(b.box.SelectedItemIndex(), -1);
    }
  }
  // A right click on the same spot raises no click event and leaves the selection at -1.
  TInputBox right(30, 3);
  right.Press(40, 90, TMouseButton::mbRight);
  right.Release(40, 90, TMouseButton::mbRight);
  EXPECT_TRUE(right.events.empty());
  EXPECT_EQ(right.box.SelectedItemIndex(), -1);
}

TEST(ImageListBoxInput, DragMovesTheContentAndAQuickReleaseFlicks) {
  TInputBox b(30, 3);
  b.Press(40, 300);
  b.box.HandleMouseMove(0, 40, 298);  // 2 px: not a drag yet
  EXPECT_EQ(b.box.CurrentScrollPosition(), 0);
  // The third pixel starts the drag, and the content then moves by the full distance from the
  // press: 300 - 297 gives 3, not 1.
  b.box.HandleMouseMove(0, 40, 297);
  EXPECT_EQ(b.box.CurrentScrollPosition(), 3);
  b.box.HandleMouseMove(0, 40, 200);
  EXPECT_EQ(b.box.CurrentScrollPosition(), 100);
  EXPECT_FLOAT_EQ(b.box.DisplayList().EntryAt(0)->Rect.Y, 60 - 100);
  // The clock moves on before the release, because the speed of the flick comes from the distance
  // divided by the time since the press.
  b.now += 200;
  b.Release(40, 200);
  EXPECT_TRUE(b.box.Scrolling);
  EXPECT_TRUE(b.box.Tracking);
  // Hover events may be in the list, so only entries that begin with "click" are ruled out.
  // Calling rfind with position 0 tests for a prefix.
  for (const std::string& e : b.events) EXPECT_NE(e.rfind("click", 0), 0u) << e;
  // 100 px in 200 ms: 0.5 px/ms, the target moves 50 px further.
  b.box.HandleMouseMove(0, 40, 200);
  EXPECT_EQ(b.box.TargetScrollPosition(), 150);
  EXPECT_DOUBLE_EQ(b.box.ScrollSpeed, 0.5);

  // The same drag released after 501 ms is too slow for a flick, so the target stays where the
  // drag left the content.
  TInputBox slow(30, 3);
  slow.Press(40, 300);
  slow.box.HandleMouseMove(0, 40, 200);
  slow.now += 501;
  slow.Release(40, 200);
  slow.box.HandleMouseMove(0, 40, 200);
  EXPECT_EQ(slow.box.TargetScrollPosition(), 100);
}

TEST(ImageListBoxInput, HoverReportsTheLeaveAndTheEnterOnSeparateMoves) {
  TInputBox b(30, 3);
  // Each position is sent twice. The first move at 120 reports only the leave of tile 0, and the
  // second one reports the enter of tile 1.
  for (int x : {40, 40, 120, 120}) b.box.HandleMouseMove(0, x, 90);
  EXPECT_EQ(b.events, (std::vector<std::string>{"enter 0", "leave 0", "enter 1"}));
  EXPECT_EQ(b.box.HoveredItem, 1);
}

TEST(ImageListBoxInput, WheelAnimatesOneTileFurther) {
  TInputBox b(30, 3);
  // One notch downward only sets the target, and the ticks do the moving. The distance is the
  // tile's own 70 pixels, not the spacing of 80.
  b.box.HandleMouseWheel(0, -120, {0, 0});
  EXPECT_TRUE(b.box.Scrolling);
  for (int i = 0; i < 200 && b.box.Scrolling; ++i) b.box.AnimationTick();
  EXPECT_EQ(b.box.CurrentScrollPosition(), 70);
}

TEST(ImageListBoxInput, EndAndPageDownSelectByItemIndexPastHiddenItems) {
  // With item 2 hidden, seven display entries stand for eight items, so from the third entry on
  // the two numberings differ by one. End must give item 7, although the last entry has the number
  // 6.
  TInputBox b(8, 1);
  b.box.Items().Items(2)->SetVisible(false);
  b.Key(VK_END);
  EXPECT_EQ(b.box.SelectedItemIndex(), 7);
  b.Key(VK_HOME);
  EXPECT_EQ(b.box.SelectedItemIndex(), 0);
  // Display entries 0..4 are in view; entry 4 is item 5, one further is item 6.
  b.Key(VK_NEXT);
  EXPECT_EQ(b.box.SelectedItemIndex(), 6);

  TInputBox six(6, 1);
  six.box.Items().Items(2)->SetVisible(false);
  six.Key(VK_END);
  EXPECT_EQ(six.box.SelectedItemIndex(), 5);
  // Down from item 1 steps over the hidden item 2.
  six.box.SetSelectedItemIndex(1);
  six.Key(VK_DOWN);
  EXPECT_EQ(six.box.SelectedItemIndex(), 3);
  // At the last item, a further step forward leaves the selection where it is instead of wrapping
  // to the start.
  six.Key(VK_END);
  six.Key(VK_RIGHT);
  EXPECT_EQ(six.box.SelectedItemIndex(), 5);
}

TEST(ImageListBoxInput, PriorOntoSplittersMovesToASelectableItem) {
  // Splitters cannot be selected. A step that lands on one goes on in the same direction, and
  // turns back only when nothing selectable is left that way.
  TInputBox b(5, 1);
  b.box.Items().Items(0)->SetSplitter(true);
  b.box.Items().Items(2)->SetSplitter(true);
  b.box.SetSelectedItemIndex(3);
  b.Key(VK_LEFT);  // onto the splitter at 2: further up to 1
  EXPECT_EQ(b.box.SelectedItemIndex(), 1);
  b.Key(VK_LEFT);  // onto the splitter at 0: forward to 1
  EXPECT_EQ(b.box.SelectedItemIndex(), 1);
}

TEST(ImageListBoxInput, TypedLookUpSelectsTheFirstMatchingCaption) {
  TInputBox b(4, 1);
  const char16_t* captions[] = {u"apple", u"bat", u"Brown", u"cherry"};
  for (int i = 0; i < 4; ++i) b.box.Items().Items(i)->Caption().SetText(captions[i]);
  // Look-up has to be switched on before typed letters can select.
  b.box.SetKeyBoardLookUp(true);
  b.box.HandleKeyPress('B', 0, u"b");
  EXPECT_EQ(b.box.SelectedItemIndex(), 1);
  // The letters add up: "b" finds "bat" first, and "br" then skips it for "Brown", ignoring case.
  b.box.HandleKeyPress('R', 0, u"r");
  EXPECT_EQ(b.box.SelectedItemIndex(), 2);
  EXPECT_EQ(b.box.LookUpText, u"br");
  // "brx" matches no caption, so the collected text is dropped, while the selection stays on the
  // last match.
  b.box.HandleKeyPress('X', 0, u"x");
  EXPECT_TRUE(b.box.LookUpText.empty());
  EXPECT_EQ(b.box.SelectedItemIndex(), 2);
}

TEST(ImageListBoxInput, ExpanderClickCollapsesTheGroupAndABarClickDoesNot) {
  TInputBox b(5, 3);
  TAdvSmoothImageListBoxItem* bar = b.box.Items().Items(0);
  bar->SetSplitter(true);
  bar->SetSplitterText(u"グループ");
  b.box.ItemAppearance().Splitter().SetExpander(true);
  ASSERT_EQ(b.box.DisplayList().Count(), 5);
  // The rectangle is copied before any click, as collapsing the group rebuilds the display list.
  const TGPRectF e = b.box.DisplayList().EntryAt(0)->Rect;
  // The 1 x 1 bitmap only provides a graphics object for GroupBarExpanderRect, and nothing drawn
  // on it is looked at.
  TBitmap scratch(1, 1);
  TGPGraphics g(scratch.Canvas().Handle());
  TAdvSmoothImageListBoxHTMLText text(&b.box);
  text.Silent = true;
  text.SetText(bar->SplitterText());
  TGPRectF t{0, 0, 0, 0};
  const TGPRectF x = b.box.GroupBarExpanderRect(&g, text, e, t);
  const int cx = int(x.X + x.Width / 2), cy = int(x.Y + x.Height / 2);
  // A press elsewhere on the bar leaves the group open.
  b.Press(int(e.X + 2), cy);
  b.Release(int(e.X + 2), cy);
  EXPECT_EQ(bar->SplitterState(), stExpanded);
  b.box.HandleMouseMove(0, cx, cy);
  EXPECT_EQ(bar->ExpanderHoverState, 1);
  b.Press(cx, cy);
  EXPECT_EQ(bar->ExpanderDownState, 1);
  b.Release(cx, cy);
  EXPECT_EQ(bar->SplitterState(), stCollapsed);
  // No second splitter follows, so the group reaches to the end of the list and its four items all
  // disappear, leaving the bar alone.
  EXPECT_EQ(b.box.DisplayList().Count(), 1);
  EXPECT_EQ(bar->ExpanderDownState, -1);
}

TEST(ImageListBoxInput, HintOfTheItemThenOfTheHoveredNavigatorButton) {
  TInputBox b(30, 3);
  b.box.SetShowHint(true);
  b.box.SetHint(u"一覧");
  b.box.Items().Items(1)->SetHint(u"二枚目");
  // The handler changes the hint for item 0 only. Item 1 keeps its own text, and a point outside
  // the tiles falls back to the list box's hint.
  b.box.OnItemHint = [](TAdvSmoothImageListBox*, int i, String& hint) {
    if (i == 0) hint = u"先頭";
  };
  struct Case {
    int x, y;
    const char16_t* hint;
  };
  for (const Case& c : {Case{40, 90, u"先頭"}, Case{120, 90, u"二枚目"}, Case{300, 5, u"一覧"}}) {
    const THintInfo info = b.box.HandleHintRequest(c.x, c.y);
    EXPECT_EQ(info.HintStr, c.hint) << c.x << "," << c.y;
  }
  // With a navigator button hovered, the same point that gave the list box's hint now gives the
  // button's.
  b.box.HoveredFooterButton = 2;
  EXPECT_EQ(b.box.HandleHintRequest(300, 5).HintStr, b.box.Footer().Navigator().HintNext);
}

TEST(ImageListBoxInput, NextButtonOnTheLastItemAsksButDoesNotMove) {
  TInputBox b(30, 3);
  b.box.SetSelectedItemIndex(29);
  // The footer's "next" button, found through the hit test.
  int nx = -1, ny = -1;
  // Scans the footer's 50 rows for a pixel that the hit test assigns to button 2, so the test does
  // not depend on the button's exact place. Both loops stop at the first hit.
  for (int y = 400; y < 450 && nx < 0; ++y)
    for (int x = 0; x < 600 && nx < 0; ++x)
      if (b.box.FooterNavigatorButtonAt(x, y) == 2) nx = x, ny = y;
  ASSERT_GE(nx, 0) << "no next button in the footer";
  int asked = 0;
  b.box.OnNavigate = [&](TAdvSmoothImageListBox*, TAdvSmoothImageListBoxNavigationMode m,
                         bool&) {
    EXPECT_EQ(m, nmNext);
    ++asked;
  };
  b.Press(nx, ny);
  b.Release(nx, ny);
  // OnNavigate is raised before the end of the list is considered, so a handler hears of the press
  // even when the selection cannot move.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(b.box.SelectedItemIndex(), 29);
  // From item 3 the same button does move the selection, so the earlier standstill was due to the
  // last item.
  b.box.SetSelectedItemIndex(3);
  b.Press(nx, ny);
  b.Release(nx, ny);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(b.box.SelectedItemIndex(), 4);
}

TEST(ImageListBoxInput, ShiftClickSelectsTheRangeFromTheSelectedItem) {
  TInputBox b(30, 3);
  b.box.SetMultiSelect(true);
  b.Press(40, 90);
  b.Release(40, 90);  // item 0
  // The point (120, 170) is in the second column and second row of three columns: 1 x 3 + 1 = 4.
  b.box.HandleMouseDown(TMouseButton::mbLeft, ssShift, 120, 170, false);
  b.box.HandleMouseUp(TMouseButton::mbLeft, ssShift, 120, 170);  // item 4
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.box.Items().Items(i)->Selected(), i <= 4) << i;
  // The range extends from the selected item, which remains the anchor at 0. The Ctrl click that
  // follows toggles item 4 alone.
  EXPECT_EQ(b.box.SelectedItemIndex(), 0);
  b.box.HandleMouseDown(TMouseButton::mbLeft, ssCtrl, 120, 170, false);
  b.box.HandleMouseUp(TMouseButton::mbLeft, ssCtrl, 120, 170);
  EXPECT_FALSE(b.box.Items().Items(4)->Selected());
}

TEST(ImageListBoxInput, OfficeHintOfTheItemOrOfTheListBox) {
  TInputBox b(30, 3);
  b.box.Items().Items(1)->OfficeHint().Title = u"二枚目";
  b.box.Items().Items(2)->SetHint(u"ヒント");
  // GetHintInfo answers through this pointer, and the checks compare addresses: what matters is
  // whose hint object is returned, not its text.
  TAdvHintInfo* info = nullptr;
  b.box.GetHintInfo({120, 90}, info);
  EXPECT_EQ(info, &b.box.Items().Items(1)->OfficeHint());
  b.box.GetHintInfo({40, 90}, info);  // no hint of its own
  EXPECT_EQ(info, &b.box.OfficeHint());
  b.box.GetHintInfo({200, 90}, info);  // a hint but an empty Office hint
  EXPECT_EQ(info, &b.box.Items().Items(2)->OfficeHint());
  b.box.GetHintInfo({300, 5}, info);
  EXPECT_EQ(info, &b.box.OfficeHint());
}

TEST(ImageListBoxInput, MovingAPressedSelectedItemStartsAPlatformDragInsteadOfScrolling) {
  TInputBox b(30, 3);
  // The location is what the drag carries as a file name, so the item needs one for the payload
  // check.
  b.box.Items().Items(0)->SetLocation(u"/photos/a.jpg");
  // The item has to be selected before the press. In the other tests a press on an unselected tile
  // leads to scrolling.
  b.box.SetSelectedItemIndex(0);
  std::vector<std::vector<String>> drags;
  SetDragDropHandlerForTesting([&](const TDropData& data) {
    // A drag can come without a payload, so that case is recorded as an empty list instead of
    // being dereferenced.
    drags.push_back(data.Payload ? data.Payload->FileNames() : std::vector<String>{});
    return true;
  });
  b.Press(40, 90);
  b.box.HandleMouseMove(0, 40, 88);  // 2 px: nothing yet
  EXPECT_TRUE(drags.empty());
  b.box.HandleMouseMove(0, 40, 87);
  // Removed before the assertions, because the handler refers to the local drags list and a failed
  // ASSERT would return with it still installed.
  SetDragDropHandlerForTesting(nullptr);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0], std::vector<String>{u"/photos/a.jpg"});
  EXPECT_EQ(b.box.CurrentScrollPosition(), 0);

  // A handler that forbids the drag leaves the press to scroll the content.
  TInputBox refused(30, 3);
  // This item is selected too, so only the handler's refusal separates the cases. The press then
  // scrolls by 90 - 87 = 3.
  refused.box.SetSelectedItemIndex(0);
  refused.box.OnItemStartDrag = [](TAdvSmoothImageListBox*, int, bool& allow) { allow = false; };
  refused.Press(40, 90);
  refused.box.HandleMouseMove(0, 40, 87);
  EXPECT_EQ(refused.box.CurrentScrollPosition(), 3);
}
