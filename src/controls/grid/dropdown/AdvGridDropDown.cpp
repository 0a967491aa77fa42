// TCustomAdvGridDropDown: construction, settings, the item index and its moves, preparing, sizing,
// opening and closing the pop-up, choosing in the inner grid and keeping the choice over a sort.
#include "controls/grid/dropdown/AdvGridDropDown.h"

#include "controls/foundation/EventGuard.h"
#include "controls/grid/support/GridCommon_p.h"

#include <algorithm>
#include <cstdint>

namespace AdvCustomGridDropDown {

namespace {
// Page moves apply this to both the item index and the grid row, so the two travel the same
// distance.
constexpr int kPage = 10;
}  // namespace

TCustomAdvGridDropDown::TCustomAdvGridDropDown() : FGrid(std::make_unique<TAdvColGrid>()) {
  // The base applied its default style to its own part only; the header font takes its colour.
  FHeaderFont.SetColor(0x723708);
  DropDownColor = clWhite;
  SetDropDownHeight(200);
  SetAutoSelect(true);
  SetSelectionColorStyle(1);
  FNavigation.HomeEndKey = heFirstLastRow;
  TAdvColGrid& g = *FGrid;
  // TAdvColGrid::InPopup recognises the pop-up by the type of its parent, and measuring columns
  // and wrapped rows does nothing without that parent.
  g.SetParent(&DropDownForm()->Surface());
  g.SetDropDown(this);
  g.SetBounds(0, 0, g.Width(), 180);
  g.SetColor(DropDownColor);
  g.Navigation.HomeEndKey = heFirstLastRow;
  g.SetTabStop(true);
  SetDropDownControl(FGrid.get());
  DropDownFocusControl = FGrid.get();
}

TCustomAdvGridDropDown::~TCustomAdvGridDropDown() {
  // The base destructor still runs after this body, so neither of its pointers may go on naming
  // the grid freed below.
  SetDropDownControl(nullptr);
  DropDownFocusControl = nullptr;
  // The grid's hooks point here: it goes first.
  FGrid.reset();
}

void TCustomAdvGridDropDown::SetGridImages(TCustomImageList* Value) {
  FGridImages = Value;
  FGrid->GridImages = Value;
}

void TCustomAdvGridDropDown::SetStyle(TDropDownStyle Value) {
  FStyle = Value;
  SetEditorEnabled(Value == dsDropDown);
}

// FQuiet marks text that the code writes rather than the user. The former value is put back, not
// False, so a quiet write nested in another leaves the outer one quiet.
void TCustomAdvGridDropDown::WriteQuiet(const String& Text) {
  const bool old = FQuiet;
  FQuiet = true;
  WriteText(Text);
  FQuiet = old;
}

// ---- the item index

int TCustomAdvGridDropDown::GetListCount() const {
  // Counts every item, whether or not a grid row shows it at the moment.
  if (UseItems) return FItems.Count();
  return FGrid->RowCount() - FGrid->FixedRows();
}

String TCustomAdvGridDropDown::ChoiceText(int Index) const {
  if (Index < 0 || LookupColumn < 0 || Index >= GetListCount()) return String();
  if (UseItems) return FItems.Items(Index).ColumnText(LookupColumn);
  // Index counts data rows only: with one fixed row, index 2 reads grid row 3.
  return FGrid->Cells(LookupColumn, Index + FGrid->FixedRows());
}

void TCustomAdvGridDropDown::SetItemIndex(int Value) {
  Value = std::max(-1, Value);
  if (UseItems) {
    // With five items, 4 is the last index accepted and 5 changes nothing. A value of -7 has
    // already become -1, which clears the choice and the text.
    if (Value >= FItems.Count()) return;
    FItemIndex = Value;
    WriteQuiet(ChoiceText(Value));
    return;
  }
  const TAdvColGrid& g = *FGrid;
  // Without items an unchanged index returns before any text is written, so a caller that needs
  // the text refreshed has to write it itself, as GridSelectCell does.
  if (Value == FItemIndex || Value >= g.RowCount() - g.FixedRows()) return;
  FItemIndex = Value;
  WriteQuiet(ChoiceText(Value));
}

// FillFromItems stores the item's index as an integer in the column-0 object, so the value is
// never to be followed as a pointer. This ties a row to its item wherever a sort puts it: if item
// 4 moves to row 1, row 1 still answers 4. The header row answers -1.
int TCustomAdvGridDropDown::ItemIndexOfRow(int ARow) const {
  if (ARow < 0 || ARow >= FGrid->RowCount()) return ARow;
  return static_cast<int>(reinterpret_cast<std::intptr_t>(FGrid->Objects(0, ARow)));
}

// Searches the data rows one by one. When no row matches, the result is an item index and not a
// row, so a caller that needs a true match must test it with ItemIndexOfRow, as DoBeforeDropDown
// does.
int TCustomAdvGridDropDown::RowOfItemIndex(int Index) const {
  if (Index < 0) return FItemIndex;
  for (int r = FGrid->FixedRows(); r < FGrid->RowCount(); ++r)
    if (ItemIndexOfRow(r) == Index) return r;
  return FItemIndex;
}

void TCustomAdvGridDropDown::MoveChoice(int Index, int Row) {
  // The row goes first: if that move reports a selected cell, GridSelectCell derives an index from
  // the row, and the explicit index set afterwards has the last word.
  FGrid->SetRow(Row);
  SetItemIndex(Index);
}

// Reads the row back from the grid. DoHideDropDown turns FSelectedRow into the choice on an
// accepted close, so a move that skipped this would be undone there.
void TCustomAdvGridDropDown::FinishMove() { FSelectedRow = FGrid->Row(); }

void TCustomAdvGridDropDown::SelectFirstItem() {
  if (GetListCount() <= 0) return;
  MoveChoice(0, FGrid->FixedRows());
  FinishMove();
}

void TCustomAdvGridDropDown::SelectLastItem() {
  if (GetListCount() <= 0) return;
  MoveChoice(GetListCount() - 1, FGrid->RowCount() - 1);
  FinishMove();
}

void TCustomAdvGridDropDown::SelectNextItem() {
  if (GetListCount() <= 0) return;
  // Without a choice the first step lands on the first row. At the last item neither branch
  // applies, so the choice stays put and does not wrap round.
  if (FItemIndex < 0) MoveChoice(0, FGrid->FixedRows());
  else if (FItemIndex + 1 < GetListCount()) MoveChoice(FItemIndex + 1, FGrid->Row() + 1);
  FinishMove();
}

void TCustomAdvGridDropDown::SelectPreviousItem() {
  if (GetListCount() <= 0) return;
  if (FItemIndex < 0) MoveChoice(0, FGrid->FixedRows());
  else if (FItemIndex >= 1) MoveChoice(FItemIndex - 1, FGrid->Row() - 1);
  FinishMove();
}

void TCustomAdvGridDropDown::SelectItemPageDown() {
  if (GetListCount() <= 0) return;
  // With 20 items, index 3 goes to 13, while index 12 would reach 22 and stops at the last item,
  // 19.
  if (FItemIndex < 0) MoveChoice(0, FGrid->FixedRows());
  else if (FItemIndex + kPage < GetListCount()) MoveChoice(FItemIndex + kPage, FGrid->Row() + kPage);
  else MoveChoice(GetListCount() - 1, FGrid->RowCount() - 1);
  FinishMove();
}

void TCustomAdvGridDropDown::SelectItemPageUp() {
  if (GetListCount() <= 0) return;
  // Index 13 goes to 3. Anything below a full page, such as 7 or -1, goes to the first item.
  if (FItemIndex >= kPage) MoveChoice(FItemIndex - kPage, FGrid->Row() - kPage);
  else MoveChoice(0, FGrid->FixedRows());
  FinishMove();
}

void TCustomAdvGridDropDown::SelectNext() {
  TAdvCustomDropDown::SelectNext();
  SelectNextItem();
}

void TCustomAdvGridDropDown::SelectPrevious() {
  TAdvCustomDropDown::SelectPrevious();
  SelectPreviousItem();
}

// ---- preparing and opening the pop-up

void TCustomAdvGridDropDown::PlaceDropDownControl() {
  SetDropDownControl(FGrid.get());
  TAdvCustomDropDown::PlaceDropDownControl();
}

void TCustomAdvGridDropDown::DoBeforeDropDown() {
  DropDownForm()->CloseCancels = false;
  TAdvColGrid& g = *FGrid;
  // The rows are made anew from the items: rows parked by an earlier narrowing would come back
  // beside them.
  if (UseItems) g.RemoveAllFilterLevels();
  // Auto-sizing in here measures the items themselves, because FillFromItems has not written the
  // cells yet.
  g.ApplyDropDownSettings(this);
  g.SetColor(DropDownColor);
  g.SortSettings.SetShow(Sorting != gsNone);
  g.SortSettings.IndexShow = Sorting == gsMultiColumn;
  // Lets GridMouseMove rebuild the balloon once in each opening.
  FFirstMove = false;
  HookGridEvents();
  g.SearchFooter.Assign(FSearchFooter);
  g.MouseActions.Assign(FMouseActions);
  g.Navigation.Assign(FNavigation);
  g.Bands.Assign(FBands);
  // Both bits are cleared before being set again, so turning RowSelect or GridEditable off takes
  // effect at the next opening. The other options stay as they are.
  TGridOptions o = (g.Options() | goThumbTracking) & ~(goRowSelect | goEditing);
  if (RowSelect) o |= goRowSelect;
  if (GridEditable) o |= goEditing;
  g.SetOptions(o);
  g.GridImages = FGridImages;
  g.SetComponentStyle(GetComponentStyle());
  if (UseItems) {
    // OnBeforeDropDown may still change the items.
    TAdvCustomDropDown::DoBeforeDropDown();
    // Counted again because the items may have changed since ApplyDropDownSettings. FillFromItems
    // leaves the count alone for an empty list, so it is this line that shrinks the grid to its
    // header: 0 + 1 = 1.
    g.SetRowCount(FItems.Count() + 1);
    g.SetFixedRows(1);
    g.FillFromItems();
    // The text typed so far narrows the new rows again.
    const String typed = Trim(FLookupText);
    if (LookupMethod == lmNarrowDown && !typed.empty()) {
      g.FixedRowAlways = true;
      g.FilterIncremental(typed, LookupColumn);
    }
    // RowOfItemIndex may fall back to the index itself. If item 4 was narrowed away it returns 4,
    // and row 4 may show item 7; the comparison with ItemIndexOfRow rejects that row and the
    // current one is kept.
    const int row = RowOfItemIndex(FItemIndex);
    if (row >= g.FixedRows() && row <= g.RowCount() - 1 && ItemIndexOfRow(row) == FItemIndex)
      g.SetRow(row);
  } else {
    String full;
    int row = -1;
    // Without items LookupPrefix gives a grid row, so no header offset is added. Text that matches
    // nothing starts at the first data row.
    g.SetRow(LookupPrefix(Text(), full, row) ? row : g.FixedRows());
  }
  if (g.SortSettings.Column >= 0 && g.SortSettings.Show()) g.SortRows();
  // The choice that a cancelled close goes back to.
  FIndexAtOpening = FItemIndex;
  // Without items the base call comes last, when the row and the sort are already in place. With
  // items it ran before the fill.
  if (!UseItems) TAdvCustomDropDown::DoBeforeDropDown();
}

void TCustomAdvGridDropDown::SizeDropDown() {
  TAdvCustomDropDown::SizeDropDown();
  if (DropDownAutoWidth) FitDropDownWidth(*FGrid, [this] { return FGrid->PreferredWidth(); });
}

void TCustomAdvGridDropDown::AdjustDropDownHeight(int& AHeight) {
  const int bars = DropDownBarsHeight();
  // With no bars, a header of 24 and rows of 20, a height of 200 gives fixed = 26, then 174 / 20 =
  // 8 whole rows, and a result of 26 + 160 + 4 = 190.
  const int fixed = bars + HeaderHeight + 2;
  // Too little room or no row height leaves the header alone, never a negative row count.
  const int rows = DropDownRowHeight > 0 ? std::max(0, (AHeight - fixed) / DropDownRowHeight) : 0;
  AHeight = fixed + rows * std::max(0, DropDownRowHeight) + 4;
}

void TCustomAdvGridDropDown::SizeColumnsToDropDown() {
  if (!ColumnSizeWithDropDown) return;
  TAdvColGrid& g = *FGrid;
  g.SetScrollBars(ssVertical);
  double avail = DropDownForm()->BoundsRect().Width();
  // When some data rows do not fit, the vertical scroll bar takes part of the width, so the
  // columns share what is left.
  if (g.VisibleRowCount() < g.RowCount() - g.FixedRows()) avail -= kScrollBarWidth;
  ScaleColumnWidths(g, FColumns, avail);
}

void TCustomAdvGridDropDown::DropDownFormResizing() {
  TAdvCustomDropDown::DropDownFormResizing();
  SizeColumnsToDropDown();
}

void TCustomAdvGridDropDown::DoShowDropDown() {
  TAdvCustomDropDown::DoShowDropDown();
  TAdvColGrid& g = *FGrid;
  // A grid with five columns and three described ones gets two default entries here, so each grid
  // column has one in Columns.
  if (!UseItems)
    while (FColumns.Count() < g.ColCount()) FColumns.Add();
  if (!DroppedDown()) return;
  SizeColumnsToDropDown();
  const int visible = g.VisibleRowCount();
  if (visible + g.FixedRows() < g.RowCount()) {
    // Brings the current row into view. With top row 1 and 8 visible rows, row 20 becomes the top
    // row because 1 + 8 < 20. With a footer, row 8 fails 1 + 8 - 2 < 8, and the top row moves to
    // 3.
    if (g.TopRow() + visible < g.Row()) g.SetTopRow(g.Row());
    if (g.Row() < g.TopRow()) g.SetTopRow(g.Row());
    // The search footer covers the last rows.
    if (g.SearchFooter.Visible() && g.TopRow() + visible - 2 < g.Row()) g.SetTopRow(g.TopRow() + 2);
  }
  // A header row can never be the choice, so an accepted close without any selection takes the
  // first data row at least.
  FSelectedRow = std::max(FSelectedRow, g.FixedRows());
  g.SetTabStop(true);
  if (!g.Focused()) g.SetFocus();
}

// ---- closing and choosing

void TCustomAdvGridDropDown::DoHideDropDown(bool Cancelled) {
  if (DropDownForm() && DropDownForm()->IsOpen()) {
    // Cancelling restores the index from the opening. Otherwise the selected row counts only if a
    // key or mouse press in the grid set Accept; without it the current ItemIndex stands.
    if (Cancelled) {
      SetItemIndex(FIndexAtOpening);
    } else if (FGrid->Accept) {
      SetItemIndex(UseItems ? ItemIndexOfRow(FSelectedRow) : FSelectedRow - FGrid->FixedRows());
    }
    // The accepted choice becomes the new fallback, so a further cancelled call while the form is
    // still open does not bring the older one back.
    FIndexAtOpening = FItemIndex;
    FGrid->Accept = false;
  }
  TAdvCustomDropDown::DoHideDropDown(Cancelled);
}

void TCustomAdvGridDropDown::GridSelectCell(int ACol, int ARow) {
  FIgnoreSelect = false;
  TAdvColGrid& g = *FGrid;
  // Column 0 of a node row is for expanding, not choosing. The flag makes the GridSelect that may
  // follow return at once.
  if (ACol == 0 && g.IsNode(ARow)) {
    FIgnoreSelect = true;
    return;
  }
  FSelectedRow = ARow;
  if (UseItems) {
    SetItemIndex(ItemIndexOfRow(ARow));
  } else {
    // Written here because SetItemIndex returns early when the index is unchanged, which would
    // leave typed text standing in the edit.
    WriteQuiet(LookupColumn >= 0 ? g.Cells(LookupColumn, ARow) : String());
    SetItemIndex(ARow - g.FixedRows());
  }
}

void TCustomAdvGridDropDown::GridSelect() {
  if (FIgnoreSelect) return;
  TAdvColGrid& g = *FGrid;
  // The index is set before the pop-up closes, and OnSelect comes last, so its handler reads the
  // new ItemIndex.
  if (g.Accept) SetItemIndex(UseItems ? ItemIndexOfRow(g.Row()) : g.Row() - g.FixedRows());
  if (!GridEditable) DoHideDropDown(false);
  if (OnSelect) GuardedEvent([&] { OnSelect(this); });
}

// Sorting moves rows under the current one, so the chosen item is noted first. InnerGridClickSort
// then finds its new row: item 4 may go from row 5 to row 2, and the current row follows it.
void TCustomAdvGridDropDown::InnerGridCanSort() { FIndexBeforeSort = FItemIndex; }

void TCustomAdvGridDropDown::InnerGridClickSort() {
  const int row = RowOfItemIndex(FIndexBeforeSort);
  if (row >= FGrid->FixedRows() && row < FGrid->RowCount()) FGrid->SetRow(row);
}

}  // namespace AdvCustomGridDropDown
