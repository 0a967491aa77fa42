// TFlexPanel: the selection, its rectangle and handles, the selection-update bracket, moving and
// deleting the selection.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/Finally.h"
#include "canvas/history/PanelHistoryGroups.h"
#include "platform/gdi/Regions.h"

#include <algorithm>

// True only for a direct child of a scheme that itself sits directly under FSchemes; controls
// nested deeper do not count.
bool TFlexPanel::IsSchemeChild(TFlexControl* Control) const {
  TFlexControl* parent = Control->Parent();
  return parent && parent->Parent() == FSchemes && dynamic_cast<TFlexCustomScheme*>(parent);
}

bool TFlexPanel::IsSelected(TFlexControl* AControl) {
  return std::find(FSelList.begin(), FSelList.end(), AControl) != FSelList.end();
}

TFlexControl* TFlexPanel::Selected(int Index) const {
  if (Index < 0 || Index >= SelectedCount()) RaiseListIndexError(Index);
  return FSelList[Index];
}

// Returns true only if the control was added. Null, foreign, unselectable, nested and already
// selected controls are refused, so FSelList holds no duplicates.
bool TFlexPanel::Select(TFlexControl* AControl) {
  if (!AControl || AControl->Owner() != this || IsSelected(AControl) || !AControl->IsSelectable() ||
      !IsSchemeChild(AControl))
    return false;
  FSelList.push_back(AControl);
  DoNotify(AControl, fnSelect);
  return true;
}

void TFlexPanel::Unselect(TFlexControl* AControl) {
  auto it = std::find(FSelList.begin(), FSelList.end(), AControl);
  if (it == FSelList.end()) return;
  FSelList.erase(it);
  // Sent after the erase, so listeners already see the list without the control.
  DoNotify(AControl, fnSelect);
  // These modes work on the selection, so losing a member ends them; other modes carry on.
  switch (FToolMode) {
    case ftmMove: case ftmMoving: case ftmResize: case ftmResizing: case ftmCreating: case ftmPointEdit:
    case ftmPointEditing:
      SetToolMode(FDefaultToolMode);
      break;
    default:
      break;
  }
}

// The bracket merges the updates of all removals into one at the end.
void TFlexPanel::UnselectAll() {
  BeginSelectionUpdate(false, nullptr);
  TFinally end{[this] { EndSelectionUpdate(false, nullptr); }};
  while (!FSelList.empty()) Unselect(FSelList.back());
}

// Brackets may nest, and only the outermost one starts the transformation and opens a history
// group; a group passed to an inner call is ignored. Each call needs an EndSelectionUpdate with
// the same arguments. The event fires at every level.
void TFlexPanel::BeginSelectionUpdate(bool IsTransformation, THistoryActionClass HistoryGroup) {
  if (FSelUpdateCounter == 0) {
    FSelNeedUpdate = false;
    if (IsTransformation)
      for (TFlexControl* c : FSelList) c->BeginSelectionTransformation();
  }
  if (FSelUpdateCounter++ == 0 && HistoryGroup) FHistory->BeginPanelGroup(HistoryGroup);
  if (OnBeginSelectionUpdate) OnBeginSelectionUpdate(this);
}

void TFlexPanel::EndSelectionUpdate(bool IsTransformation, THistoryActionClass HistoryGroup) {
  if (FSelUpdateCounter == 0) return;
  if (--FSelUpdateCounter == 0) {
    // Iterates over a copy, so a callback that changes the selection cannot invalidate the loop.
    if (IsTransformation)
      for (TFlexControl* c : std::vector<TFlexControl*>(FSelList)) c->EndSelectionTransformation();
    // Runs once the counter is 0; earlier, UpdateSelection would merely set the flag again.
    if (FSelNeedUpdate) {
      UpdateSelection(nullptr);
      FSelNeedUpdate = false;
    }
  }
  if (OnEndSelectionUpdate) OnEndSelectionUpdate(this);
  // Closed last, so changes made by the update and the event handler still fall into the group.
  if (FSelUpdateCounter == 0 && HistoryGroup) FHistory->EndPanelGroup(HistoryGroup);
}

void TFlexPanel::InvalidateSelectionHandles(const TRect& DocRect) {
  if (!HasParentWindow() || DocRect.IsEmpty()) return;
  TRect r = DocRect;
  TransformRect(r);
  // Eight pixels is the distance by which CreateSelectionRgn places the handles outside the
  // rectangle.
  FWindow->InvalidateRect({r.Left - 8, r.Top - 8, r.Right + 8, r.Bottom + 8});
}

void TFlexPanel::UpdateSelection(TFlexControl*) {
  if (FSelUpdateCounter > 0) {
    FSelNeedUpdate = true;
    return;
  }
  TRect r;
  for (TFlexControl* c : FSelList) r = r.IsEmpty() ? c->DocRect() : UnionRect(r, c->DocRect());
  if (r != FSelRect) {
    // Repaints the handles at the old place, then at the new one.
    InvalidateSelectionHandles(FSelRect);
    FSelRect = r;
    InvalidateSelectionHandles(FSelRect);
  }
  TFlexControl* only = FSelList.size() == 1 ? FSelList[0] : nullptr;
  if (only != FEditPointControl) SetEditPointControl(only);
  // Needed even after the line above, because SetEditPointControl is skipped or returns early when
  // the control stays the same, though its position may have changed.
  UpdatePointsRgn();
}

void TFlexPanel::MoveSelected(int ShiftX, int ShiftY) {
  if ((ShiftX == 0 && ShiftY == 0) || FSelList.empty()) return;
  THistoryActionClass group = HistoryActionClass<TPanelSizeMoveHistoryGroup>();
  BeginSelectionUpdate(true, group);
  TFinally end{[&] { EndSelectionUpdate(true, group); }};
  // Works on a copy, since moving a control may notify code that alters the selection.
  for (TFlexControl* c : std::vector<TFlexControl*>(FSelList)) {
    if (!IsSchemeChild(c)) continue;
    // Groups the left and top changes of one control into a single update.
    c->BeginUpdate();
    TFinally endUpdate{[c] { c->EndUpdate(); }};
    c->SetLeft(c->Left() + ShiftX);
    c->SetTop(c->Top() + ShiftY);
  }
}

// The loop frees the last control until the list is empty, so it relies on Free() taking the
// control out of FSelList.
void TFlexPanel::DeleteSelected() {
  THistoryActionClass group = HistoryActionClass<TPanelDestroyControlsHistoryGroup>();
  BeginSelectionUpdate(false, group);
  TFinally end{[&] { EndSelectionUpdate(false, group); }};
  while (!FSelList.empty()) FSelList.back()->Free();
}

const TRegion& TFlexPanel::PointsRegion() const {
  // A lasting empty region, so the returned reference stays valid while no points region exists.
  static const TRegion kNone;
  return FPointsRgn ? *FPointsRgn : kNone;
}

std::unique_ptr<TRegion> TFlexPanel::CreateSelectionRgn() {
  if (FSelRect.IsEmpty()) return nullptr;
  if (FHideSelection && FWindow->TabStop() && !FWindow->Focused()) return nullptr;
  TRect r = FSelRect;
  TransformRect(r);
  r = {r.Left - 8, r.Top - 8, r.Right + 8, r.Bottom + 8};
  // Offset that centres the middle handles: a selection 100 pixels wide grows to 116, and (116 -
  // 6) / 2 = 55 leaves 55 pixels on each side of the six-pixel handle.
  int mx = (r.Right - r.Left - 6) / 2, my = (r.Bottom - r.Top - 6) / 2;
  const TPoint corners[] = {{r.Left, r.Top},           {r.Left + mx, r.Top},          {r.Right - 6, r.Top},
                            {r.Left, r.Top + my},      {r.Right - 6, r.Top + my},     {r.Right - 6, r.Bottom - 6},
                            {r.Left + mx, r.Bottom - 6}, {r.Left, r.Bottom - 6}};
  auto region = std::make_unique<TRegion>();
  // With XOR, the parts where handles of a tiny selection overlap cancel out.
  for (const TPoint& p : corners) *region = region->Xored(TRegion(TRect{p.X, p.Y, p.X + 6, p.Y + 6}));
  return region;
}

TResizeCursor TFlexPanel::GetResizeCursorAt(int x, int y) {
  std::unique_ptr<TRegion> handles = CreateSelectionRgn();
  if (!handles || !handles->Contains(x, y)) return rcrNone;
  TRect r = FSelRect;
  TransformRect(r);
  r = {r.Left - 6, r.Top - 6, r.Right + 6, r.Bottom + 6};
  // The frame is cut into thirds to tell which handle was hit. For a selection from 0 to 100 the
  // frame runs from -6 to 106 and b is 37, so x below 31 is the left column and above 69 the right
  // one.
  int a = (r.Bottom - r.Top) / 3, b = (r.Right - r.Left) / 3;
  int column = x < r.Left + b ? 0 : x > r.Right - b ? 2 : 1;
  int row = y < r.Top + a ? 0 : y > r.Bottom - a ? 2 : 1;
  static const TResizeCursor kCursors[3][3] = {{rcrTopLeft, rcrTop, rcrTopRight},
                                               {rcrLeft, rcrNone, rcrRight},
                                               {rcrBottomLeft, rcrBottom, rcrBottomRight}};
  return kCursors[row][column];
}
