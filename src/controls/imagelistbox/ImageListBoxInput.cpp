// TAdvSmoothImageListBox: pressing, dragging and flicking the content, clicks and selection,
// hover, the navigator buttons, double-click zoom, the wheel, navigation keys and the typed
// look-up.
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "platform/gdi/Graphics.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace RidIZER;

namespace {


// Turns pointer and key input into scrolling, selection, hover and zoom. MouseDown records where
// and when a press began; MouseMove then drags the content or starts an item drag, and MouseUp
// tells a click from a drag by the distance to the press point. After a release that was no click,
// the next MouseMove may add a flick. Dragging writes FScrollPosition itself, while the wheel,
// flick and look-up move FScrollTarget and leave Scrolling and Tracking set. Navigator buttons are
// translated into keys, so they share HandleNavigationKey with the keyboard.
constexpr int kDragThreshold = 2;
constexpr int kClickTolerance = 2;
constexpr double kDragSpeed = 4.0;
// In milliseconds; a press held longer than this adds no flick on release.
constexpr std::uint32_t kFlickMaxTicks = 500;

// Stands in for TickCount when that is not set. The cut to 32 bits wraps after about 49 days,
// which the unsigned subtraction of press from release time survives.
std::uint32_t SteadyTicks() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The left and top edges count as inside, the right and bottom ones as outside. Position and size
// are rounded separately: X 10.4 with width 20.3 covers pixels 10 to 29.
bool InRounded(const TGPRectF& r, int x, int y) {
  const int l = RoundToInt(r.X), t = RoundToInt(r.Y);
  return l <= x && x < l + RoundToInt(r.Width) && t <= y && y < t + RoundToInt(r.Height);
}

}  // namespace

// --- hit tests ---------------------------------------------------------------------------------

int TAdvSmoothImageListBox::NavigatorButtonAt(const TAdvSmoothImageListBoxBar& bar,
                                              const TGPRectF& rect, const TGPRectF& captionRect,
                                              int x, int y) const {
  // Returns 0 to 3 for previous page, previous, next and next page, the order in which MouseUp and
  // HintShow use the numbers, or -1 for no button or a hidden bar or navigator.
  if (!bar.Visible() || !bar.Navigator().Visible()) return -1;
  const TGPRectF nav = bar.Navigator().NavigatorRect(rect, bar.CaptionLocation(), captionRect);
  for (int b = 0; b <= 3; ++b)
    if (InRounded(bar.Navigator().NavigatorButtonRect(nav, b), x, y)) return b;
  return -1;
}

int TAdvSmoothImageListBox::HeaderNavigatorButtonAt(int x, int y) const {
  return NavigatorButtonAt(*FHeader, HeaderRect(), HeaderCaptionRect(), x, y);
}

int TAdvSmoothImageListBox::FooterNavigatorButtonAt(int x, int y) const {
  return NavigatorButtonAt(*FFooter, FooterRect(), FooterCaptionRect(), x, y);
}

// Splitters and entries without an item are left out. The navigator buttons react only when this
// is above 1, since otherwise there is nowhere to go.
int TAdvSmoothImageListBox::ItemTileCount() const {
  int n = 0;
  for (int i = 0; i < FDisplayList.Count(); ++i)
    if (const TAdvSmoothImageListBoxItem* item = FDisplayList.EntryAt(i)->Item)
      if (!item->Splitter()) ++n;
  return n;
}

void TAdvSmoothImageListBox::AnchorAtPoint(int x, int y, TItemAnchor& anchor) {
  const int i = ItemAtPoint(x, y);
  TAdvSmoothImageListBoxItem* item = FItems->Items(i);
  // Off the items the anchor keeps the caller's initial value, so callers must pass a fresh one.
  if (!item) return;
  const TAdvSmoothImageListBoxHTMLText* settings = nullptr;
  // The default text stands in for a caption that is empty or whose item is not loaded yet.
  if (item->LoadState == lsLoaded && !item->Caption().Text().empty())
    settings = &item->Caption();
  else if (!FDefaultHTMLText->Text().empty())
    settings = FDefaultHTMLText.get();
  String found;
  // Plain captions hold no anchors.
  if (settings && IsHtmlCaptionText(settings->Text())) {
    TGPRectF r{0, 0, 0, 0};
    ItemRectAtPoint(x, y, r);
    // The renderer reports the anchor under the point in found; the one-pixel bitmap gives it a
    // graphics to work on without painting the control. ItemTextRect supplies the caption's own
    // rectangle, so the hit test follows the layout.
    TBitmap scratch(1, 1);
    TGPGraphics g(scratch.Canvas().Handle());
    DrawItemHTMLText(&g, *settings, found, x, y, true, settings->Text(), ItemTextRect(r));
  }
  // The index is set even when no anchor was found, which is why callers test the anchor text as
  // well.
  anchor.ItemIndex = i;
  anchor.Anchor = found;
}

// --- mouse -------------------------------------------------------------------------------------

void TAdvSmoothImageListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
  // Without a recorded press, later moves cannot drag the content and the release is not taken for
  // a click.
  if (button == TMouseButton::mbRight || IsZoomed()) return;
  FMouseDown = true;
  // Both hold the position along the scroll axis. FPressCoord stays put for the click and flick
  // tests, while FDragAnchor follows the pointer during a drag.
  FPressCoord = FDragAnchor = HorizontalFlow() ? x : y;
  FPressTick = TickCount ? TickCount() : SteadyTicks();
  FPressX = x, FPressY = y;
  const int i = ItemAtPoint(x, y);
  if (i != -1) {
    if (OnItemMouseDown) OnItemMouseDown(this, i);
    TAdvSmoothImageListBoxItem* item = FItems->Items(i);
    // Pressing an item that is already selected may be the start of dragging it out, unless
    // OnItemStartDrag clears allow. With Shift or Ctrl held the press is meant for the selection,
    // so no drag is prepared.
    if (item && item->Selected() && (shift & (ssShift | ssCtrl)) == 0) {
      bool allow = true;
      if (OnItemStartDrag) OnItemStartDrag(this, i, allow);
      if (allow) FDragPending = true;
    }
  }
  if (ItemTileCount() > 1 && FSelectedItemIndex != -1) {
    PressedHeaderButton = HeaderNavigatorButtonAt(x, y);
    if (PressedHeaderButton != -1) Invalidate();
    PressedFooterButton = FooterNavigatorButtonAt(x, y);
    if (PressedFooterButton != -1) Invalidate();
  }
  if (FItemAppearance->Splitter().Expander()) {
    for (int k = 0; k < FDisplayList.Count(); ++k) {
      TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(k);
      if (!e->Item || !e->Item->Splitter()) continue;
      // The hit test writes the pressed state straight into the item, and the search ends at the
      // first expander hit.
      if (SplitterExpanderHit(x, y, e->Item->ExpanderDownState, *e->Item, e->Rect) == 1) {
        Invalidate();
        break;
      }
    }
  }
}

void TAdvSmoothImageListBox::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  TItemAnchor anchor;
  AnchorAtPoint(x, y, anchor);
  // Set before the zoom test, so the hand cursor also shows over panels and anchors while an item
  // is zoomed.
  SetCursor(TopLayerItemAtPoint(x, y) ||
                    (!anchor.Anchor.empty() && FItems->Items(anchor.ItemIndex) != nullptr)
                ? crHandPoint
                : crDefault);
  if (IsZoomed()) return;
  const int a = VerticalFlow() ? y : HorizontalFlow() ? x : 0;
  if (FMouseDown) {
    // Smaller moves leave FDragAnchor alone, so slow movement adds up until it passes the
    // threshold: the content first moves at 3 pixels.
    if (std::abs(a - FDragAnchor) > kDragThreshold) {
      if (FDragPending) {
        StartItemDrag();
        return;
      }
      ScrollSpeed = kDragSpeed;
      // Stops a running scroll, which would otherwise pull against the pointer.
      Scrolling = Tracking = false;
      FScrollIndicator->CurrentOpacity = FScrollIndicator->Opacity();
      HoveredItem = -1;
      const int old = FScrollPosition;
      const int d = std::abs(a - FDragAnchor);
      // The content follows the pointer: from position 50, moving from 100 to 110 along the axis
      // gives 40. Taking the new anchor afterwards makes the next move count only its own
      // distance.
      FScrollPosition = a > FDragAnchor ? CurrentScrollPosition() - d : CurrentScrollPosition() + d;
      FDragAnchor = a;
      // The target is brought level with the position, so no older target is left to scroll to
      // after the release.
      FScrollTarget = CurrentScrollPosition();
      UpdateDisplayList();
      ScrollPositionChanged(old, FScrollPosition);
      Invalidate();
    }
  } else if (FFlickPending) {
    FFlickPending = false;
    // Runs once, on the first move after the release. The time is that of the press, but the
    // distance reaches to where the pointer is now. A zero time must leave here, as it is the
    // divisor below.
    const std::uint32_t t = FReleaseTick - FPressTick;
    if (t > kFlickMaxTicks || t == 0) return;
    const double distance = std::abs(a - FPressCoord);
    ScrollSpeed = distance / t;
    if (ScrollSpeed > 0) {
      // The extra travel is distance times speed in pixels per millisecond: 100 pixels in 200 ms
      // is a speed of 0.5 and adds 50. It goes the same way as the drag, so a move to larger
      // coordinates lowers the target.
      const int extra = RoundToInt(distance * ScrollSpeed);
      FScrollTarget = a > FPressCoord ? FScrollTarget - extra : FScrollTarget + extra;
    }
  }
  // While the last scroll step still moved the content, tiles pass under the pointer and hover
  // would flicker. This also skips the hover of buttons and expanders below.
  if (FLastScrollStepMoved || !FHover) return;
  int i = ItemAtPoint(x, y);
  // A change of item takes two moves. Going from item 2 to item 5, the first move sets the toggle
  // and reads as no item, so 2 is left; the second clears it and enters 5.
  if (i == HoveredItem || FHoverToggle) {
    FHoverToggle = false;
  } else {
    FHoverToggle = true;
    i = -1;
  }
  if (i == -1) {
    TAdvSmoothImageListBoxItem* hovered = FItems->Items(HoveredItem);
    // Entered and LeftItem are switched together, so the enter and leave events alternate instead
    // of repeating on each move.
    if (hovered && !hovered->LeftItem) {
      if (OnItemMouseLeave) OnItemMouseLeave(this, HoveredItem);
      hovered->LeftItem = true;
      hovered->Entered = false;
    }
    if (HoveredItem != -1) {
      HoveredItem = -1;
      Invalidate();
    }
  } else if (i != HoveredItem) {
    CancelHint();
    TAdvSmoothImageListBoxItem* item = FItems->Items(i);
    // A disabled item cancels the hint but never becomes the hovered one.
    if (item && item->Enabled()) {
      HoveredItem = i;
      if (!item->Entered) {
        if (OnItemMouseEnter) OnItemMouseEnter(this, i);
        item->Entered = true;
        item->LeftItem = false;
      }
      Invalidate();
    }
  }
  if (ItemTileCount() > 1 && FSelectedItemIndex != -1) {
    const int h = HeaderNavigatorButtonAt(x, y), f = FooterNavigatorButtonAt(x, y);
    if (h != HoveredHeaderButton) HoveredHeaderButton = h, Invalidate();
    if (f != HoveredFooterButton) HoveredFooterButton = f, Invalidate();
  }
  if (FItemAppearance->Splitter().Expander()) {
    for (int k = 0; k < FDisplayList.Count(); ++k) {
      TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(k);
      if (!e->Item || !e->Item->Splitter()) continue;
      int state = -1;
      if (SplitterExpanderHit(x, y, state, *e->Item, e->Rect) != e->Item->ExpanderHoverState) {
        e->Item->ExpanderHoverState = state;
        Invalidate();
        break;
      }
    }
  }
}

void TAdvSmoothImageListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  // Comes before the button test, so a panel takes a release of any button, and nothing behind it
  // gets selected.
  if (TAdvSmoothImageListBoxTopLayerItem* panel = TopLayerItemAtPoint(x, y)) {
    if (OnTopLayerItemClick) OnTopLayerItemClick(this, panel);
    return;
  }
  FDragPending = false;
  if (button == TMouseButton::mbRight) return;
  if (!IsZoomed() && FMouseDown) {
    Scrolling = Tracking = false;
    FScrollIndicator->CurrentOpacity = FScrollIndicator->Opacity();
    const int a = HorizontalFlow() ? x : y;
    // Pressed and hovered looks are dropped first; the button and expander tests below work from
    // the coordinates, not from these states.
    PressedHeaderButton = PressedFooterButton = HoveredHeaderButton = HoveredFooterButton = -1;
    for (int i = 0; i < FDisplayList.Count(); ++i)
      if (TAdvSmoothImageListBoxItem* item = FDisplayList.EntryAt(i)->Item)
        item->ExpanderDownState = item->ExpanderHoverState = -1;
    FMouseDown = false;
    FFlickPending = true;
    FReleaseTick = TickCount ? TickCount() : SteadyTicks();
    // Strict on both sides, so a click may stray by 1 pixel. A move of exactly 2 is neither a
    // click nor, with the threshold above, a drag. Only the end point counts, not the path
    // between.
    if (a - kClickTolerance < FPressCoord && FPressCoord < a + kClickTolerance) {
      if (FItemAppearance->Splitter().Expander()) {
        for (int k = 0; k < FItems->Count(); ++k) {
          TAdvSmoothImageListBoxItem* item = FItems->Items(k);
          int state = -1;
          if (!item->Splitter() || SplitterExpanderHit(x, y, state, *item, item->DisplayRect) != 1)
            continue;
          // Only the first expander hit is toggled. The break leaves just the loop, so the click
          // goes on to the button and selection steps.
          item->SetSplitterState(item->SplitterState() == stCollapsed ? stExpanded : stCollapsed);
          UpdateScrollBar();
          item->ItemChanged();
          break;
        }
      }
      int b = HeaderNavigatorButtonAt(x, y);
      if (b == -1) b = FooterNavigatorButtonAt(x, y);
      // With multiple selection the focus moves on its own, so the buttons start from it.
      const int current = FMultiSelect ? FocusedItem : FSelectedItemIndex;
      if (b != -1 && ItemTileCount() > 1 && current != -1) {
        static constexpr TAdvSmoothImageListBoxNavigationMode modes[] = {nmPriorPage, nmPrior,
                                                                          nmNext, nmNextPage};
        const bool horizontal = HorizontalFlow();
        // The middle buttons must step by a single item. In horizontal flow MoveIndexByKey does
        // that for Up and Down, otherwise for Left and Right; the other pair jumps by a whole
        // line.
        const TKey keys[] = {VK_PRIOR, TKey(horizontal ? VK_UP : VK_LEFT),
                             TKey(horizontal ? VK_DOWN : VK_RIGHT), VK_NEXT};
        bool allow = true;
        if (OnNavigate) OnNavigate(this, modes[b], allow);
        if (allow) {
          // At the first or last item the key is not sent, though the mouse-up event is. If
          // OnNavigate refuses, the release is handled as an ordinary click instead.
          if ((b <= 1 && current > 0) || (b >= 2 && current < FItems->Count() - 1))
            HandleNavigationKey(keys[b], shift);
          if (OnItemMouseUp) OnItemMouseUp(this, FSelectedItemIndex);
          return;
        }
      }
      const int i = ItemAtPoint(x, y);
      TAdvSmoothImageListBoxItem* item = FItems->Items(i);
      if (i == -1) {
        SelectItem(-1);
        Invalidate();
      } else if (item && item->Enabled()) {
        // Selects from FSelectedItemIndex to the clicked item, both included and in either
        // direction: 6 selected and 3 clicked gives 3 to 6. Shift wins over Ctrl when both are
        // held, and without a selected item there is no range to extend.
        if ((shift & ssShift) && FMultiSelect && FSelectedItemIndex >= 0) {
          for (int k = 0; k < FItems->Count(); ++k) FItems->Items(k)->SetSelected(false);
          for (int k = std::min(FSelectedItemIndex, i); k <= std::max(FSelectedItemIndex, i); ++k)
            FItems->Items(k)->SetSelected(true);
        } else if ((shift & ssCtrl) && FMultiSelect) {
          item->SetSelected(!item->Selected());
        } else {
          if (FMultiSelect)
            for (int k = 0; k < FItems->Count(); ++k) FItems->Items(k)->SetSelected(false);
          SelectItem(i);
        }
      }
      TItemAnchor anchor;
      AnchorAtPoint(x, y, anchor);
      const bool onAnchor = !anchor.Anchor.empty() && FItems->Items(anchor.ItemIndex);
      if (!onAnchor && FDisplayList.Count() > 0 && FItems->Count() > 0) {
        // A click must not leave a flick behind, or the next move could scroll the content away.
        FFlickPending = false;
        if (FSelectedItemIndex != -1 && ItemAtPoint(x, y) != -1) {
          if (OnItemClick) OnItemClick(this, FSelectedItemIndex, button, shift);
          if (OnItemSelect) OnItemSelect(this, FSelectedItemIndex);
          if (OnItemMouseUp) OnItemMouseUp(this, FSelectedItemIndex);
        } else if (OnListClick) {
          OnListClick(this);
        }
        Invalidate();
      }
      return;
    }
    // A release away from the press point lets scrolling run on towards FScrollTarget, unless
    // press and release fell in the same tick.
    Scrolling = Tracking = FReleaseTick - FPressTick > 0;
    FScrollIndicator->CurrentOpacity = FScrollIndicator->Opacity();
    ScrollSpeed = kDragSpeed;
  } else if (!Zooming && ZoomedIn) {
    ToggleItemZoom(-1);
  }
  TItemAnchor anchor;
  AnchorAtPoint(x, y, anchor);
  if (!anchor.Anchor.empty() && FItems->Items(anchor.ItemIndex) && OnItemAnchorClick)
    OnItemAnchorClick(this, anchor.ItemIndex, anchor.Anchor);
}

void TAdvSmoothImageListBox::DblClick() {
  TCustomControl::DblClick();
  // The event brings no position, so it is asked for. OnItemDblClick needs an item under the
  // pointer; the zoom needs only a point within the items area.
  const TPoint p = CursorPos();
  if (!IsZoomed() && FSelectedItemIndex != -1 && ItemAtPoint(p.X, p.Y) != -1 && OnItemDblClick)
    OnItemDblClick(this, FSelectedItemIndex);
  const TGPRectF a = ItemsArea();
  if (FZoomOnDblClick && InRounded(a, p.X, p.Y)) ToggleItemZoom(-1);
}

bool TAdvSmoothImageListBox::DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) {
  TCustomControl::DoMouseWheel(shift, delta, mousePos);
  ScrollSpeed = FAnimationFactor;
  const int tile = HorizontalFlow() ? FItemAppearance->EffectiveItemWidth()
                                    : FItemAppearance->EffectiveItemHeight();
  // Only the sign of delta counts, so each call moves by one tile. Adding to the target rather
  // than the position lets quick turns add up.
  FScrollTarget += delta < 0 ? tile : -tile;
  Scrolling = Tracking = true;
  FScrollIndicator->CurrentOpacity = FScrollIndicator->Opacity();
  return true;
}

void TAdvSmoothImageListBox::DoEnter() {
  TCustomControl::DoEnter();
  FFocused = true;
  Invalidate();
}

void TAdvSmoothImageListBox::DoExit() {
  TCustomControl::DoExit();
  HoveredItem = -1;
  CancelHint();
  FFocused = false;
  Invalidate();
}

void TAdvSmoothImageListBox::MouseEnter() {
  TCustomControl::MouseEnter();
  // A button released outside the control sends no release here, so a press or flick left over
  // from before must not go on as a drag.
  FMouseDown = FFlickPending = false;
}

void TAdvSmoothImageListBox::MouseLeave() {
  TCustomControl::MouseLeave();
  FMouseDown = FFlickPending = false;
  HoveredItem = -1;
  CancelHint();
  Invalidate();
}

void TAdvSmoothImageListBox::HintShow(THintInfo& info) {
  TCustomControl::HintShow(info);
  const int i = ItemAtPoint(info.CursorPos.X, info.CursorPos.Y);
  if (TAdvSmoothImageListBoxItem* item = FItems->Items(i)) {
    if (!item->Hint().empty()) info.HintStr = item->Hint();
    // The event comes after the item's own hint and so has the last word on it.
    if (OnItemHint) OnItemHint(this, i, info.HintStr);
  }
  const auto navigatorHint = [&info](const TAdvSmoothImageListBoxNavigator& nav, int button) {
    switch (button) {
      case 0: info.HintStr = nav.HintPreviousPage; break;
      case 1: info.HintStr = nav.HintPrevious; break;
      case 2: info.HintStr = nav.HintNext; break;
      case 3: info.HintStr = nav.HintNextPage; break;
      default: break;
    }
  };
  // A hovered button replaces the text chosen so far; the header is asked last and wins. At -1 the
  // text stays as it is.
  navigatorHint(FFooter->Navigator(), HoveredFooterButton);
  navigatorHint(FHeader->Navigator(), HoveredHeaderButton);
}

void TAdvSmoothImageListBox::GetHintInfo(const TPoint& point, TAdvHintInfo*& hintInfo) {
  TAdvSmoothImageListBoxItem* item = FItems->Items(ItemAtPoint(point.X, point.Y));
  if (item) {
    // The item's office hint is used if either of its hints has content, else the list's. The
    // pointer aims at a member of the item or the control, which keeps ownership.
    hintInfo = item->Hint().empty() && item->OfficeHint().IsEmpty() ? &FOfficeHint
                                                                      : &item->OfficeHint();
    return;
  }
  hintInfo = &FOfficeHint;
  if ((HoveredFooterButton >= 0 && HoveredFooterButton <= 3) ||
      (HoveredHeaderButton >= 0 && HoveredHeaderButton <= 3))
    hintInfo = &FNavigatorHint;
}

// --- keyboard ----------------------------------------------------------------------------------

bool TAdvSmoothImageListBox::MoveIndexByKey(TKey key, int& index) {
  // The result tells whether the key is a navigation key, not whether the index moved. Steps by
  // one may leave the range at -1 or count, so callers must clamp; jumps by a line are made only
  // if they stay inside.
  const int count = FItems->Count();
  const auto itemAt = [this](int entry) {
    const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(entry);
    // A missing entry, or one without an item, counts as item 0.
    return e && e->Item ? e->Item->Index() : 0;
  };
  const bool both = BothFlows(), horizontal = HorizontalFlow();
  const int c = FlowColumns(), r = FRows;
  switch (key) {
    case VK_PRIOR: index = itemAt(FirstVisibleEntry()); return true;
    case VK_NEXT: index = itemAt(LastVisibleEntry()); return true;
    case VK_END: index = count - 1; return true;
    case VK_HOME: index = 0; return true;
    case VK_LEFT:
      if (both) return true;
      if (!horizontal) index -= 1;
      else if (index - r >= 0) index -= r;
      return true;
    case VK_UP:
      if (both) return true;
      if (horizontal) index -= 1;
      else if (index - c >= 0) index -= c;
      return true;
    case VK_RIGHT:
      if (both) return true;
      if (!horizontal) index += 1;
      else if (index + r <= count - 1) index += r;
      return true;
    case VK_DOWN:
      if (both) return true;
      // In vertical flow Down jumps a row: with 3 columns and 10 items, 5 goes to 8, but 8 stays
      // since 11 is past the end.
      if (horizontal) index += 1;
      else if (index + c <= count - 1) index += c;
      return true;
    default: return false;
  }
}

// Past splitters, disabled and hidden items in the key's direction, then off splitters at the
// ends.
int TAdvSmoothImageListBox::SettleIndex(TKey key, int index) {
  // The list must not be empty: the clamp needs count - 1 to be at least 0, and the last item is
  // read without a test.
  const int count = FItems->Count();
  const auto skipped = [this](int i) {
    const TAdvSmoothImageListBoxItem* item = FItems->Items(i);
    // A splitter at index 0 is let through here and dealt with at the end.
    return item && ((item->Splitter() && i != 0) || !item->Enabled() || !item->Visible());
  };
  while (skipped(index)) {
    int next = index;
    // The page keys step singly, since MoveIndexByKey would throw them back to the edge of the
    // visible page on every round.
    if (key == VK_PRIOR) --next;
    else if (key == VK_NEXT) ++next;
    else MoveIndexByKey(key, next);
    // Home, End and an arrow that can go no further leave the index unchanged; without this the
    // loop would not end.
    if (next == index) break;
    index = next;
    if (index < 1 || index > count - 1) break;
  }
  index = std::clamp(index, 0, count - 1);
  if (FItems->Items(count - 1)->Splitter() && index == count - 1)
    while (index > 0 && FItems->Items(index)->Splitter()) --index;
  // With splitters at 0 and 1, Home gives 0 and this walks on to 2.
  if (FItems->Items(0)->Splitter() && index == 0)
    while (index < count - 1 && FItems->Items(index)->Splitter()) ++index;
  return index;
}

void TAdvSmoothImageListBox::HandleNavigationKey(TKey key, TShiftState shift) {
  FScrollIndicator->CurrentOpacity = FScrollIndicator->Opacity();
  if (FDisplayList.Count() == 0 || FItems->Count() == 0) return;
  LookUpTicks = 0;
  const int count = FItems->Count();
  const auto clearAll = [this] {
    for (int k = 0; k < FItems->Count(); ++k) FItems->Items(k)->SetSelected(false);
  };
  const auto selectRange = [this](int from, int to) {
    if (from == -1) return;
    for (int k = std::max(std::min(from, to), 0); k <= std::max(from, to); ++k)
      if (TAdvSmoothImageListBoxItem* item = FItems->Items(k)) item->SetSelected(true);
  };
  if (key == VK_SPACE) {
    // Space zooms the item that is both focused and selected. With multiple selection and the
    // focus elsewhere it selects instead: alone, toggled with Ctrl, or as a range with Shift.
    if (!FMultiSelect || FocusedItem == FSelectedItemIndex) {
      ToggleItemZoom(-1);
    } else {
      if ((shift & (ssCtrl | ssShift)) == 0) {
        clearAll();
        FSelectedItemIndex = FocusedItem;
        if (TAdvSmoothImageListBoxItem* item = FItems->Items(FocusedItem)) item->SetSelected(true);
        ValidateItemIndex(key, FSelectedItemIndex, true);
      }
      if (shift & ssCtrl) {
        if (TAdvSmoothImageListBoxItem* item = FItems->Items(FocusedItem))
          item->SetSelected(!item->Selected());
      } else if (shift & ssShift) {
        clearAll();
        selectRange(FSelectedItemIndex, FocusedItem);
      }
    }
  } else if (!FMultiSelect) {
    int i = FSelectedItemIndex;
    const bool known = MoveIndexByKey(key, i);
    SelectItem(i);
    if (known) {
      // A page key first lands on the edge of the visible page, then one item beyond it: with 12
      // first in view, Page Up goes to 11. Repeated presses thus move on.
      i = FSelectedItemIndex + (key == VK_PRIOR ? -1 : key == VK_NEXT ? 1 : 0);
      SelectItem(std::clamp(i, 0, count - 1));
      SelectItem(SettleIndex(key, FSelectedItemIndex));
      ValidateItemIndex(key, FSelectedItemIndex, true);
      FocusedItem = FSelectedItemIndex;
    }
  } else {
    int i = FocusedItem;
    if (MoveIndexByKey(key, i)) {
      i += key == VK_PRIOR ? -1 : key == VK_NEXT ? 1 : 0;
      // Only the focus moves. FSelectedItemIndex stays as the fixed end of a Shift range: with it
      // at 4, moving the focus from 6 to 7 selects 4 to 7. Without Shift the selection is left
      // alone.
      FocusedItem = SettleIndex(key, std::clamp(i, 0, count - 1));
      if (shift & ssShift) {
        clearAll();
        selectRange(FSelectedItemIndex, FocusedItem);
      }
      ValidateItemIndex(key, FocusedItem, false);
      ScrollItemIntoView(FocusedItem);
    }
  }
  Invalidate();
  // The key codes from End to Down are consecutive and cover Home and the arrows too. The page
  // keys lie just below them and keep the typed text.
  if (key == VK_RETURN || key == VK_SPACE || (key >= VK_END && key <= VK_DOWN)) LookUpText.clear();
}

void TAdvSmoothImageListBox::KeyDown(TKey& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  // Character keys pass here before KeyPress sees them; they match no navigation key, so the typed
  // text survives.
  if (FDisplayList.Count() > 0 && TabStop()) HandleNavigationKey(key, shift);
}

void TAdvSmoothImageListBox::KeyPress(char16_t& key) {
  TCustomControl::KeyPress(key);
  if (!FKeyBoardLookUp) return;
  LookUpTicks = 0;
  // The range takes in digits, both cases of ASCII letters and the punctuation between them, but
  // no space or accented letter.
  if (key >= u'0' && key <= u'z') LookUpText += key;
  else if (key == VK_BACK && !LookUpText.empty()) LookUpText.pop_back();
  const String wanted = UpperCase(LookUpText);
  if (!wanted.empty()) {
    // The first caption that begins with the typed text wins, in display order and whatever the
    // case. A caption shorter than the text cannot match.
    for (int i = 0; i < FDisplayList.Count(); ++i) {
      const TAdvSmoothImageListBoxDisplayListItem* e = FDisplayList.EntryAt(i);
      if (!e->Item) continue;
      String text;
      CaptionPlainText(e->Item->Caption(), text);
      if (UpperCase(text).compare(0, wanted.size(), wanted) != 0) continue;
      const int index = e->Item->Index();
      Scrolling = Tracking = true;
      FScrollIndicator->CurrentOpacity = FScrollIndicator->Opacity();
      // Brings the entry to the start of the view; in vertical flow that is below the header,
      // hence its height comes off.
      FScrollTarget = HorizontalFlow() ? RoundToInt(e->LayoutRect.X)
                                       : RoundToInt(e->LayoutRect.Y) - FHeader->VisibleHeight();
      LookUpItem = index;
      FocusedItem = index;
      for (int k = 0; k < FDisplayList.Count(); ++k)
        if (TAdvSmoothImageListBoxItem* item = FDisplayList.EntryAt(k)->Item)
          item->SetSelected(false);
      SelectItem(index);
      if (OnItemSelect) OnItemSelect(this, index);
      LookUpScrolling(index);
      ScrollSpeed = FAnimationFactor;
      return;
    }
  }
  // Reached when nothing matches or nothing is typed: if "ab" finds no caption, the next key
  // starts a new word.
  LookUpText.clear();
}

void TAdvSmoothImageListBox::StartItemDrag() {
  // The drag loop takes the release of the button.
  FDragPending = false;
  FMouseDown = false;
  std::vector<String> files;
  for (int i = 0; i < FItems->Count(); ++i) {
    const TAdvSmoothImageListBoxItem* item = FItems->Items(i);
    // Selected items without a location are left out; the drag starts even when no path was
    // collected.
    if (item->Selected() && !item->Location().empty()) files.push_back(item->Location());
  }
  BeginDrag(std::make_shared<TFileDragPayload>(std::move(files)));
}
