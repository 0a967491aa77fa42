// The list view's items, layout, selection, mouse handling and painting (no window code).
#include "platform/windows/ListView.h"

#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kMargin = 2;      // space around the cells
constexpr int kIconPad = 4;     // space around an icon inside its cell
// A press becomes a drag only beyond this many pixels on one axis: 5 is still a click, 6 drags.
constexpr int kDragDistance = 5;
constexpr int kCheckBoxSize = 16;

}  // namespace

// ---- TListItem

TListItem::TListItem(TListItems* owner) : FOwner(owner) {}
TListItem::~TListItem() = default;

TCustomListView* TListItem::ListView() const { return FOwner ? FOwner->Owner() : nullptr; }

int TListItem::Index() const { return FOwner ? FOwner->IndexOf(this) : -1; }

void TListItem::SetCaption(const String& value) {
  if (FCaption == value) return;
  FCaption = value;
  Update();
}

void TListItem::SetImageIndex(int value) {
  if (FImageIndex == value) return;
  FImageIndex = value;
  Update();
}

void TListItem::SetChecked(bool value) {
  if (FChecked == value) return;
  FChecked = value;
  Update();
  // Runs after the new value is stored, so a handler reads the changed state; setting the same
  // value again returned above and raises no event.
  if (TCustomListView* view = ListView(); view && view->OnChange) view->OnChange(view, this);
}

void TListItem::SetSelected(bool value) {
  if (FSelected == value) return;
  FSelected = value;
  Update();
  if (TCustomListView* view = ListView(); view && view->OnChange) view->OnChange(view, this);
}

bool TListItem::Focused() const {
  TCustomListView* view = ListView();
  return view && view->ItemFocused() == this;
}

void TListItem::SetFocused(bool value) {
  TCustomListView* view = ListView();
  if (!view) return;
  // Clearing acts only when this item holds the focus, so it cannot take the focus from another
  // item.
  if (value) view->SetItemFocused(this);
  else if (view->ItemFocused() == this) view->SetItemFocused(nullptr);
}

TPoint TListItem::Position() const {
  // Without a stored position the answer is the cell's corner, which moves with scrolling. A
  // stored position is only handed back: ItemBounds lays cells out by index alone.
  if (FHasPosition) return FPosition;
  return DisplayRect(TDisplayCode::drBounds).TopLeft();
}

void TListItem::SetPosition(const TPoint& value) {
  FHasPosition = true;
  FPosition = value;
}

TRect TListItem::DisplayRect(TDisplayCode code) const {
  TCustomListView* view = ListView();
  int index = Index();
  if (!view || index < 0) return {};
  TRect cell = view->ItemBounds(index);
  bool iconStyle = view->ViewStyle() == TViewStyle::vsIcon;
  // The fallback sizes, 32 for icons and 16 otherwise, must stay equal to those in CellSizeAt, or
  // the icon and label parts no longer fit the cell.
  TSize icon = iconStyle && view->LargeImages()
                   ? TSize{view->LargeImages()->Width(), view->LargeImages()->Height()}
               : !iconStyle && view->SmallImages()
                   ? TSize{view->SmallImages()->Width(), view->SmallImages()->Height()}
                   : TSize{iconStyle ? 32 : 16, iconStyle ? 32 : 16};
  TRect iconRect, labelRect;
  if (iconStyle) {
    // With a 32 pixel icon and a cell from 2 to 80, the icon part spans 2 to 42 (32 plus padding
    // on both sides) and the label takes 42 to 80.
    iconRect = {cell.Left, cell.Top, cell.Right, cell.Top + icon.cy + 2 * kIconPad};
    labelRect = {cell.Left, iconRect.Bottom, cell.Right, cell.Bottom};
  } else {
    iconRect = {cell.Left, cell.Top, cell.Left + icon.cx + kIconPad, cell.Bottom};
    labelRect = {iconRect.Right, cell.Top, cell.Right, cell.Bottom};
  }
  switch (code) {
    case TDisplayCode::drIcon: return iconRect;
    case TDisplayCode::drLabel: return labelRect;
    case TDisplayCode::drBounds:
    case TDisplayCode::drSelectBounds: return cell;
  }
  return cell;
}

void TListItem::Update() {
  if (TCustomListView* view = ListView()) view->UpdateItem(this);
}

void TListItem::Delete() {
  if (FOwner) FOwner->Delete(Index());
}

// Selection and the deleting flag stay the target's own. The check is copied directly, so no
// OnChange is raised.
void TListItem::Assign(const TListItem& source) {
  FCaption = source.FCaption;
  FImageIndex = source.FImageIndex;
  FStateIndex = source.FStateIndex;
  FOverlayIndex = source.FOverlayIndex;
  FIndent = source.FIndent;
  FGroupID = source.FGroupID;
  FData = source.FData;
  FChecked = source.FChecked;
  FHasPosition = source.FHasPosition;
  FPosition = source.FPosition;
  FSubItems.Assign(source.FSubItems);
  Update();
}

// ---- TListItems

TListItems::TListItems(TCustomListView* owner) : FOwner(owner) {}
TListItems::~TListItems() = default;

TListItem* TListItems::Item(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[static_cast<std::size_t>(index)].get();
}

TListItem* TListItems::Add() {
  return AddItem(FOwner ? FOwner->MakeListItem() : std::make_unique<TListItem>(this));
}

// Takes ownership and returns a plain pointer that is valid until the item is deleted. A null item
// is replaced by a fresh one, and an index outside 0 to Count appends.
TListItem* TListItems::AddItem(std::unique_ptr<TListItem> item, int index) {
  if (!item) item = FOwner ? FOwner->MakeListItem() : std::make_unique<TListItem>(this);
  item->FOwner = this;
  if (index < 0 || index > Count()) index = Count();
  TListItem* raw = item.get();
  FItems.insert(FItems.begin() + index, std::move(item));
  if (FOwner) FOwner->Invalidate();
  return raw;
}

int TListItems::IndexOf(const TListItem* item) const {
  const std::size_t count = FItems.size();
  // Tries the last hit and its successor first: after finding item 4, items 4 and 5 are checked
  // before the full search. A stale hint does no harm, because pointers are compared and a hint
  // past the end skips this loop.
  for (std::size_t i = FIndexHint; i < count && i < FIndexHint + 2; ++i)
    if (FItems[i].get() == item) return static_cast<int>(FIndexHint = i);
  for (std::size_t i = 0; i < count; ++i)
    if (FItems[i].get() == item) return static_cast<int>(FIndexHint = i);
  return -1;
}

void TListItems::Delete(int index) {
  // Raises for a bad index before anything changes.
  TListItem* item = Item(index);
  if (FOwner) {
    // Goes through the view's virtual Delete, so descendants see each deletion and the view drops
    // its pointers to the item. A list without a view has no such pointers and erases directly.
    FOwner->Delete(item);
  } else {
    item->FDeleting = true;
    FItems.erase(FItems.begin() + index);
  }
}

void TListItems::Clear() {
  // Each deletion invalidates the view; the update count holds that back until one repaint at the
  // end. Deleting from the back avoids shifting the remaining items.
  BeginUpdate();
  while (Count() > 0) Delete(Count() - 1);
  EndUpdate();
}

void TListItems::ClearAll() {
  // Every item is flagged before the first is removed, so Deleting is already true for all of
  // them.
  for (auto& item : FItems) item->FDeleting = true;
  if (FOwner)
    for (auto& item : FItems) FOwner->ItemRemoved(item.get());
  FItems.clear();
  if (FOwner) FOwner->ClampScrollTop();
}

void TListItems::BeginUpdate() {
  if (FOwner) FOwner->BeginUpdate();
}

void TListItems::EndUpdate() {
  if (FOwner) FOwner->EndUpdate();
}

// ---- TCustomListView: items and state

TCustomListView::TCustomListView() : FItems(std::make_unique<TListItems>(this)) {}

// FItems is the first member initialised, so the maker gets a view whose other fields are not set
// up yet; it should only store the pointer.
TCustomListView::TCustomListView(
    const std::function<std::unique_ptr<TListItems>(TCustomListView*)>& makeItems)
    : FItems(makeItems(this)) {}

TCustomListView::~TCustomListView() {
  HideWindow();
  // Uses ClearAll because a descendant's Delete override can no longer be reached from this
  // destructor. It runs in the body, while the pointers that ItemRemoved resets still exist.
  FItems->ClearAll();
}

std::unique_ptr<TListItem> TCustomListView::MakeListItem() {
  return std::make_unique<TListItem>(FItems.get());
}

void TCustomListView::Delete(TListItem* item) {
  int index = FItems->IndexOf(item);
  if (index < 0) return;
  item->FDeleting = true;
  // The view's pointers must be reset before the erase, which destroys the item. An item of
  // another list was not found above and is left alone.
  ItemRemoved(item);
  FItems->FItems.erase(FItems->FItems.begin() + index);
  ClampScrollTop();
  Invalidate();
}

// Resets each raw item pointer the view keeps. A new field of that kind needs its line here, or it
// would dangle after a deletion.
void TCustomListView::ItemRemoved(TListItem* item) {
  if (FItemFocused == item) FItemFocused = nullptr;
  if (FHotItem == item) FHotItem = nullptr;
  if (FItemEditing == item) FItemEditing = nullptr;
  if (FPressedItem == item) FPressedItem = nullptr;
  if (FAnchorItem == item) FAnchorItem = nullptr;
}

void TCustomListView::SetViewStyle(TViewStyle value) {
  if (FViewStyle == value) return;
  FViewStyle = value;
  Invalidate();
}

void TCustomListView::SetLargeImages(TImageList* value) {
  FLargeImages = value;
  Invalidate();
}

void TCustomListView::SetCheckBoxes(bool value) {
  if (FCheckBoxes == value) return;
  FCheckBoxes = value;
  Invalidate();
}

void TCustomListView::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  EnabledChanged();
}

void TCustomListView::EnabledChanged() { Invalidate(); }

void TCustomListView::SetFocused(bool value) {
  if (FFocused == value) return;
  FFocused = value;
  Invalidate();
}

void TCustomListView::SetBounds(int left, int top, int width, int height) {
  FClientWidth = std::max(width, 0);
  FClientHeight = std::max(height, 0);
  PlaceWindow(left, top);
  // Needs the new client size, set above: a taller view lowers the scroll limit, so the old
  // position may have to move back.
  SetScrollTop(FScrollTop);
  Invalidate();
}

void TCustomListView::ClampScrollTop() {
  // With 560 pixels of content in a 300 pixel view the limit is 260; content that fits gives 0.
  // Unlike SetScrollTop, this marks nothing for repainting.
  FScrollTop = std::clamp(FScrollTop, 0, std::max(0, ContentHeight() - FClientHeight));
}

void TCustomListView::SetScrollTop(int value) {
  int limit = std::max(0, ContentHeight() - FClientHeight);
  FScrollTop = std::clamp(value, 0, limit);
  Invalidate();
}

TListItem* TCustomListView::Selected() const {
  for (auto& item : FItems->FItems)
    if (item->FSelected) return item.get();
  return nullptr;
}

void TCustomListView::SetItemFocused(TListItem* item) {
  if (FItemFocused == item) return;
  TListItem* old = FItemFocused;
  FItemFocused = item;
  // Both items are marked, since the focus frame leaves one cell and appears in the other.
  if (old) old->Update();
  if (item) item->Update();
}

TListItem* TCustomListView::TopItem() const {
  // A row that is partly scrolled off still counts, as long as its bottom edge is below the view's
  // top.
  for (int i = 0; i < FItems->Count(); ++i)
    if (ItemBounds(i).Bottom > 0) return FItems->Item(i);
  return nullptr;
}

int TCustomListView::SelCount() const {
  return static_cast<int>(std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                                        [](const auto& item) { return item->FSelected; }));
}

void TCustomListView::ClearSelection() {
  for (auto& item : FItems->FItems) item->SetSelected(false);
}

void TCustomListView::BeginUpdate() { ++FUpdateCount; }

void TCustomListView::EndUpdate() {
  // Only the outermost call of a nested pair repaints; a call without a matching BeginUpdate is
  // ignored.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Invalidate();
}

bool TCustomListView::EditCaption(TListItem* item) {
  // Read-only is tested here as well as in CanEditItem, so an override that allows editing cannot
  // bypass it.
  if (!item || FReadOnly || !CanEditItem(item)) return false;
  FItemEditing = item;
  item->Update();
  return true;
}

void TCustomListView::EndEditing(bool accept, const String& text) {
  TListItem* item = FItemEditing;
  if (!item) return;
  String caption = text;
  // The hook gets a copy of the text and may change it; whatever it leaves there becomes the
  // caption. ItemEditing still names the item during the hook. A cancelled edit skips both the
  // hook and the caption.
  if (accept) EndEditItem(item, caption);
  FItemEditing = nullptr;
  if (accept) item->SetCaption(caption);
  item->Update();
}

bool TCustomListView::CanEditItem(TListItem*) { return !FReadOnly; }

void TCustomListView::EndEditItem(TListItem* item, String& text) {
  if (OnEdited) OnEdited(this, item, text);
}

// ---- layout

TSize TCustomListView::CellSize() const { return CellSizeAt(LayoutWidth()); }

TSize TCustomListView::CellSizeAt(int width) const {
  // A negative font height counts character pixels, so -13 gives 13 + 4 = 17.
  int textHeight = -FFont.Height() + 4;
  if (FViewStyle == TViewStyle::vsIcon) {
    int iw = FLargeImages ? FLargeImages->Width() : 32;
    int ih = FLargeImages ? FLargeImages->Height() : 32;
    // With 17 pixel text and no image list the cell is 76 wide, since 32 + 8 is below the minimum,
    // and 32 + 8 + 34 + 4 = 78 high, with room for two text lines.
    return {std::max(iw + 2 * kIconPad, 76), ih + 2 * kIconPad + 2 * textHeight + 4};
  }
  int ih = FSmallImages ? FSmallImages->Height() : 16;
  // One cell spans the row but never falls below 120 pixels, even in a narrower view.
  return {std::max(width - 2 * kMargin, 120), std::max(ih, textHeight) + 2};
}

int TCustomListView::ColumnsAt(int width) const {
  if (FViewStyle != TViewStyle::vsIcon) return 1;
  // At least one column, so that callers can divide by the result.
  return std::max(1, (width - 2 * kMargin) / std::max(CellSizeAt(width).cx, 1));
}

bool TCustomListView::ScrollBarShown() const {
  // A cell's height does not depend on the width: the rows at the full width decide.
  const int count = FItems->Count();
  if (count == 0) return false;
  const int columns = ColumnsAt(FClientWidth);
  const int rows = (count + columns - 1) / columns;
  // Deciding at the full width avoids a circle, because LayoutWidth depends on this answer. With
  // 76x78 cells, 20 items in 400x300 make 5 columns and 4 rows, 4 + 312 = 316 pixels, so the bar
  // shows; the remaining 383 pixels then hold 4 columns and 5 rows. The 64-bit product keeps long
  // lists from overflowing.
  return 2 * kMargin + std::int64_t(rows) * CellSizeAt(FClientWidth).cy > FClientHeight;
}

int TCustomListView::LayoutWidth() const {
  return ScrollBarShown() ? std::max(0, FClientWidth - ScrollBarWidth) : FClientWidth;
}

TRect TCustomListView::ItemBounds(int index) const {
  const int width = LayoutWidth();
  TSize cell = CellSizeAt(width);
  int columns = ColumnsAt(width);
  // Cells fill row by row: with 5 columns of 76x78, index 7 is column 2 of row 1, at left 2 + 152
  // = 154 and top 2 + 78 = 80 less the scroll position.
  int col = index % columns, row = index / columns;
  return Bounds(kMargin + col * cell.cx, kMargin + row * cell.cy - FScrollTop, cell.cx, cell.cy);
}

void TCustomListView::ScrollIntoView(const TListItem* item) {
  const int index = item ? FItems->IndexOf(item) : -1;
  if (index < 0) return;
  const TRect r = ItemBounds(index);
  if (r.Top < kMargin)
    SetScrollTop(FScrollTop + r.Top - kMargin);
  else if (r.Bottom > FClientHeight - kMargin)
    SetScrollTop(FScrollTop + std::min(r.Top - kMargin, r.Bottom - FClientHeight + kMargin));
}

int TCustomListView::ContentHeight() const {
  if (FItems->Count() == 0) return 0;
  // ItemBounds is relative to the scroll position, so adding FScrollTop makes the height
  // independent of scrolling.
  return ItemBounds(FItems->Count() - 1).Bottom + FScrollTop + kMargin;
}

TListItem* TCustomListView::ItemAtPoint(int x, int y, bool nearest) const {
  TListItem* best = nullptr;
  long long bestDistance = LLONG_MAX;
  for (int i = 0; i < FItems->Count(); ++i) {
    TRect r = ItemBounds(i);
    if (r.Contains(x, y)) return FItems->Item(i);
    if (!nearest) continue;
    // Right and bottom edges lie outside a cell, so the distance runs to its last pixel: for a
    // right edge of 78, x = 80 is 3 away from 77. On equal distances the lower index stays.
    long long dx = x < r.Left ? r.Left - x : x >= r.Right ? x - r.Right + 1 : 0;
    long long dy = y < r.Top ? r.Top - y : y >= r.Bottom ? y - r.Bottom + 1 : 0;
    if (dx * dx + dy * dy < bestDistance) {
      bestDistance = dx * dx + dy * dy;
      best = FItems->Item(i);
    }
  }
  return best;
}

TListItem* TCustomListView::GetItemAt(int x, int y) const { return ItemAtPoint(x, y, false); }
TListItem* TCustomListView::GetNearestItem(int x, int y) const { return ItemAtPoint(x, y, true); }

TRect TCustomListView::CheckBoxRect(const TListItem* item) const {
  if (!FCheckBoxes || !item) return {};
  TRect icon = item->DisplayRect(TDisplayCode::drIcon);
  return Bounds(icon.Left + 4, icon.Top + 4, kCheckBoxSize, kCheckBoxSize);
}

// ---- mouse

void TCustomListView::SelectOnly(TListItem* item) {
  // The others are deselected first, so OnChange reports the losses before the gain. Null
  // deselects everything.
  for (auto& other : FItems->FItems)
    if (other.get() != item) other->SetSelected(false);
  if (item) item->SetSelected(true);
}

void TCustomListView::SelectFromAnchorTo(int index) {
  // The anchor must be set; both callers test it. It is not moved here, so repeated Shift
  // selections all start from the same item.
  const int a = FAnchorItem->Index();
  for (int i = 0; i < FItems->Count(); ++i) FItems->Item(i)->SetSelected(i >= std::min(a, index) && i <= std::max(a, index));
}

void TCustomListView::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!FEnabled) return;
  SetFocused(true);
  // A press anywhere in the view cancels a running caption edit.
  if (FItemEditing) EndEditing(false, String());
  TListItem* item = GetItemAt(x, y);
  FPressedItem = nullptr;
  FDragging = false;
  if (button != TMouseButton::mbLeft) {
    // Another button on a selected item keeps the whole selection; on an unselected one it selects
    // just that item. Focus item and anchor stay as they were.
    if (item && !item->Selected()) SelectOnly(item);
    return;
  }
  if (!item) {
    if (!(shift & ssCtrl)) ClearSelection();
    return;
  }
  // A press on the check box returns with no pressed item, so it neither changes the selection on
  // release nor starts a drag.
  if (CheckBoxRect(item).Contains(x, y)) {
    item->SetChecked(!item->Checked());
    SetItemFocused(item);
    return;
  }
  if (FMultiSelect && (shift & ssCtrl)) {
    item->SetSelected(!item->Selected());
    FAnchorItem = item;
  } else if (FMultiSelect && (shift & ssShift) && FAnchorItem) {
    SelectFromAnchorTo(item->Index());
  } else if (!item->Selected()) {
    // A plain press on an already selected item reaches none of these branches, so several
    // selected items can be dragged together; HandleMouseUp narrows the selection if no drag
    // follows.
    SelectOnly(item);
    FAnchorItem = item;
  }
  SetItemFocused(item);
  FPressedItem = item;
  FPressPoint = {x, y};
}

void TCustomListView::HandleMouseMove(TShiftState shift, int x, int y) {
  TListItem* hot = FHotTrack ? GetItemAt(x, y) : nullptr;
  if (hot != FHotItem) {
    TListItem* old = FHotItem;
    FHotItem = hot;
    // Only the two cells whose hot state changed are marked.
    if (old) old->Update();
    if (hot) hot->Update();
  }
  if ((shift & ssLeft) && FPressedItem && !FDragging && FDragMode == TDragMode::dmAutomatic &&
      (std::abs(x - FPressPoint.X) > kDragDistance || std::abs(y - FPressPoint.Y) > kDragDistance)) {
    // Set before the drag runs, so further moves cannot start a second one; the next press or
    // release resets it.
    FDragging = true;
    PDragPayload payload = MakeDragPayload();
    if (OnStartDrag) OnStartDrag(this, payload);
    // The drag takes the button's release.
    RunWindowDrag(payload);
    FPressedItem = nullptr;
  }
}

void TCustomListView::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Completes a plain click: with five items selected, pressing one and releasing on it without
  // dragging leaves only that one. Ctrl and Shift clicks were settled at the press.
  if (button == TMouseButton::mbLeft && FPressedItem && !FDragging &&
      !(shift & (ssCtrl | ssShift)) && GetItemAt(x, y) == FPressedItem)
    SelectOnly(FPressedItem);
  FPressedItem = nullptr;
  FDragging = false;
  if (button == TMouseButton::mbLeft && OnClick) OnClick(this);
}

// ---- keys

void TCustomListView::MoveFocusTo(int index, TShiftState shift) {
  TListItem* item = FItems->Item(index);
  if (FMultiSelect && (shift & ssShift) && FAnchorItem) {
    SelectFromAnchorTo(index);
  } else if (!(FMultiSelect && (shift & ssCtrl))) {
    // With Ctrl in a multi-select view neither branch runs: only the focus moves, and selection
    // and anchor stay.
    SelectOnly(item);
    FAnchorItem = item;
  }
  SetItemFocused(item);
  ScrollIntoView(item);
}

bool TCustomListView::HandleKeyDown(TKey key, TShiftState shift) {
  const int count = FItems->Count();
  if (!FEnabled || count == 0) return false;
  // While a caption is being edited no key is taken, so typing cannot move the selection.
  if (FItemEditing) return false;
  const int current = FItemFocused ? FItemFocused->Index() : -1;
  const int columns = ColumnsAt(LayoutWidth());
  // A page is a whole number of rows, at least one: 4 columns and 78 pixel cells in a 300 pixel
  // view give 4 * 3 = 12 items.
  const int page = columns * std::max(1, FClientHeight / std::max(1, CellSize().cy));
  const bool icons = FViewStyle == TViewStyle::vsIcon;
  // Stays -1 when there is nowhere to go; the key still counts as taken. Without a focused item
  // the movement keys go to item 0, except End and, outside icon style, Left and Right.
  int target = -1;
  switch (key) {
    case VK_LEFT: target = !icons ? -1 : current < 0 ? 0 : current % columns > 0 ? current - 1 : -1; break;
    case VK_RIGHT:
      target = !icons ? -1 : current < 0 ? 0 : current % columns < columns - 1 && current + 1 < count ? current + 1 : -1;
      break;
    case VK_UP: target = current < 0 ? 0 : current >= columns ? current - columns : -1; break;
    case VK_DOWN: target = current < 0 ? 0 : current + columns < count ? current + columns : -1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    // The column is kept: from item 10 with 4 columns and a page of 12, max(2, -2) = 2 is the top
    // item of that column.
    case VK_PRIOR: target = current < 0 ? 0 : current >= columns ? std::max(current % columns, current - page) : -1; break;
    case VK_NEXT: {
      if (current < 0) {
        target = 0;
        break;
      }
      int last = current;
      while (last + columns < count && last + columns <= current + page) last += columns;
      target = last != current ? last : -1;
      break;
    }
    case VK_SPACE:
      if (!FItemFocused) return false;
      if (FMultiSelect && (shift & ssCtrl))
        FItemFocused->SetSelected(!FItemFocused->Selected());
      else if (FCheckBoxes)
        FItemFocused->SetChecked(!FItemFocused->Checked());
      else
        return false;
      return true;
    case 'A':
      if (!FMultiSelect || !(shift & ssCtrl)) return false;
      for (int i = 0; i < count; ++i) FItems->Item(i)->SetSelected(true);
      return true;
    default: return false;
  }
  if (target >= 0) MoveFocusTo(target, shift);
  return true;
}

// ---- painting

void TCustomListView::Invalidate() {
  FDirtyAll = true;
  // During an update only the flag is kept; EndUpdate calls again when the count returns to zero.
  if (FUpdateCount == 0) UpdateItem(nullptr);
}

bool TCustomListView::WantsCustomDraw(TCustomDrawStage stage) const {
  return stage == TCustomDrawStage::cdPrePaint && OnCustomDrawItem != nullptr;
}

bool TCustomListView::DrawCustomItem(TListItem* item, TCustomDrawState state, TCustomDrawStage) {
  bool defaultDraw = true;
  if (OnCustomDrawItem) OnCustomDrawItem(this, item, state, defaultDraw);
  return defaultDraw;
}

TCustomDrawState TCustomListView::ItemState(const TListItem* item) const {
  TCustomDrawState state = 0;
  if (item->Selected()) state |= cdsSelected;
  if (item->Checked()) state |= cdsChecked;
  // The focused item shows its frame only while the view itself has the focus.
  if (item == FItemFocused && FFocused) state |= cdsFocused;
  if (item == FHotItem) state |= cdsHot;
  if (!FEnabled) state |= cdsDisabled | cdsGrayed;
  return state;
}

void TCustomListView::PaintTo(TPixelImage& image) {
  if (image.Width() != FClientWidth || image.Height() != FClientHeight)
    image = TPixelImage(FClientWidth, FClientHeight);
  PaintItems(image, {0, 0, FClientWidth, FClientHeight});
}

void TCustomListView::PaintChanged(TPixelImage& image) {
  const bool whole = FDirtyAll || image.Width() != FClientWidth || image.Height() != FClientHeight;
  // The marks are taken and cleared before painting, so a mark set by a draw hook meanwhile
  // survives for the next call.
  const TRect dirty = FDirty;
  FDirtyAll = false;
  FDirty = {};
  if (whole) PaintTo(image);
  else if (dirty.Right > dirty.Left && dirty.Bottom > dirty.Top) PaintItems(image, dirty);
}

void TCustomListView::PaintItems(TPixelImage& image, const TRect& clip) {
  TDeviceContext dc(&image);
  // The canvas points to a local device context, so it must be detached at the end, before that
  // context is destroyed.
  FCanvas.SetHandle(&dc);
  FCanvas.Brush().SetColor(FColor);
  FCanvas.Brush().SetStyle(TBrushStyle::bsSolid);
  FCanvas.FillRect(clip);
  bool custom = WantsCustomDraw(TCustomDrawStage::cdPrePaint);
  // From the first row shown: a folder of thousands of items is not laid out whole for a paint.
  const int width = LayoutWidth();
  const int rowHeight = CellSizeAt(width).cy;
  // Starts one row early as slack; the overlap test below drops what is not needed. Scrolled by
  // 500 with 100 pixel rows, 498 / 100 - 1 = 3, while row 4 is the first to reach into view.
  const int firstRow = rowHeight > 0 ? std::max(0, (FScrollTop + clip.Top - kMargin) / rowHeight - 1) : 0;
  for (int i = int(std::min<std::int64_t>(std::int64_t(firstRow) * ColumnsAt(width), FItems->Count()));
       i < FItems->Count(); ++i) {
    TListItem* item = FItems->Item(i);
    TRect r = ItemBounds(i);
    // Tops never decrease with the index, so no later item can meet the clip either.
    if (r.Top >= clip.Bottom) break;
    if (r.Bottom <= clip.Top || r.Right <= clip.Left || r.Left >= clip.Right) continue;
    TCustomDrawState state = ItemState(item);
    // Font, pen and brush are reset for each item, so what a hook or the previous item changed
    // does not carry over.
    FCanvas.Font().Assign(FFont);
    FCanvas.Pen().SetColor(clBlack);
    FCanvas.Pen().SetWidth(1);
    FCanvas.Brush().SetColor(FColor);
    FCanvas.Brush().SetStyle(TBrushStyle::bsSolid);
    // False from the hook means it has drawn the whole item, and the default drawing is skipped.
    if (custom && !DrawCustomItem(item, state, TCustomDrawStage::cdPrePaint)) continue;
    DefaultDrawItem(item, state);
  }
  if (FItems->Count() == 0 && !FEmptyText.empty()) DrawEmptyText();
  FCanvas.SetHandle(nullptr);
}

void TCustomListView::SetEmptyText(const String& value) {
  if (FEmptyText == value) return;
  FEmptyText = value;
  Invalidate();
}

// The lines of the empty view's text, each centred, a little below the top; a line wider than the
// view goes on to the next (between any two characters: Japanese has no spaces to break at).
void TCustomListView::DrawEmptyText() {
  FCanvas.Font().Assign(FFont);
  FCanvas.Font().SetColor(clGrayText);
  FCanvas.Brush().SetStyle(TBrushStyle::bsClear);
  const int lineHeight = std::max(FCanvas.TextHeight(u"Ag"), 1);
  const int width = std::max(FClientWidth - 8, 1);
  int y = 2 * lineHeight;
  auto put = [&](const String& line) {
    FCanvas.TextOut(std::max(0, (FClientWidth - FCanvas.TextWidth(line)) / 2), y, line);
    y += lineHeight;
  };
  String line;
  for (const char16_t c : FEmptyText) {
    if (c == u'\n') {
      put(line);
      line.clear();
      continue;
    }
    // A line takes at least one character before it can wrap, so even a very narrow view uses up
    // the text.
    if (!line.empty() && FCanvas.TextWidth(line + c) > width) {
      put(line);
      line.clear();
    }
    line += c;
  }
  // The last line has no line break to flush it.
  put(line);
}

TPixelImage TCustomListView::PaintToImage() {
  TPixelImage image;
  PaintTo(image);
  return image;
}

void TCustomListView::DefaultDrawItem(TListItem* item, TCustomDrawState state) {
  TRect iconRect = item->DisplayRect(TDisplayCode::drIcon);
  TRect labelRect = item->DisplayRect(TDisplayCode::drLabel);
  TImageList* images = FViewStyle == TViewStyle::vsIcon ? FLargeImages : FSmallImages;
  TPixelImage icon;
  // An index outside the list, such as the default -1, draws no icon.
  if (images && images->GetImage(item->ImageIndex(), icon)) {
    int x = FViewStyle == TViewStyle::vsIcon
                ? iconRect.Left + (iconRect.Width() - icon.Width()) / 2
                : iconRect.Left + 2;
    FCanvas.RequireHandle().BitBlt(x, iconRect.Top + kIconPad, icon.Width(), icon.Height(), icon,
                                   0, 0, SRCCOPY);
  }
  // Drawn after the icon because the box lies over the icon's top left corner.
  if (FCheckBoxes) {
    TRect box = CheckBoxRect(item);
    FCanvas.Brush().SetColor(clWindow);
    FCanvas.Pen().SetColor(clBtnShadow);
    FCanvas.Rectangle(box);
    if (item->Checked()) {
      FCanvas.Brush().SetStyle(TBrushStyle::bsClear);
      FCanvas.Font().SetColor(clWindowText);
      TSize t = FCanvas.TextExtent(u"\u00D7");
      FCanvas.TextOut(box.Left + (box.Width() + 1 - t.cx) / 2,
                      box.Top + (box.Height() + 1 - t.cy) / 2, u"\u00D7");
    }
  }
  // With HideSelection on, selected items lose their highlight while the view lacks the focus;
  // they remain selected.
  bool showSelected = (state & cdsSelected) && (FFocused || !FHideSelection);
  FCanvas.Brush().SetStyle(showSelected ? TBrushStyle::bsSolid : TBrushStyle::bsClear);
  FCanvas.Brush().SetColor(clHighlight);
  FCanvas.Font().SetColor(!FEnabled ? clGrayText : showSelected ? clHighlightText : clWindowText);
  TSize t = FCanvas.TextExtent(item->Caption());
  int x = FViewStyle == TViewStyle::vsIcon ? labelRect.Left + (labelRect.Width() - t.cx) / 2
                                           : labelRect.Left + 2;
  // A caption wider than its label would centre at a negative offset, (76 - 100) / 2 = -12; the
  // maximum starts it at the left edge, so its beginning stays readable.
  FCanvas.TextRect(labelRect, std::max(x, labelRect.Left), labelRect.Top + 1, item->Caption());
  if (state & cdsFocused) FCanvas.DrawFocusRect(item->DisplayRect(TDisplayCode::drBounds));
}
