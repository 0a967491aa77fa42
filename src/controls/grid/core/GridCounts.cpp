/*
 * Holds the grid's row and column counts, its fixed cells, the selected, modified and disabled
 * flags of rows and columns, the repaints of parts of the grid, and the decision whether the
 * current cell may move. Count setters pass through the base grid, then put back a requested fixed
 * count that fits again and refresh the scroll bars. Flag setters compare old and new state to
 * invalidate only the row or column concerned. A move goes through CanSelectCell, which scrolls,
 * raises the changing events, asks IsFixedCell and repaints before it answers. The search panel
 * code at the end supplies the scrolling that keeps a row above that panel.
 */
#include "controls/grid/core/AdvStringGrid.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr char16_t kInvalidRowPrefix[] = u"Invalid row ";
constexpr char16_t kInvalidRowSuffix[] = u" accessed";
constexpr char16_t kInvalidRowAccessed[] = u"Invalid row accessed";
constexpr char16_t kInvalidColumnAccessed[] = u"Invalid column accessed";

// Index must not be negative; the callers check the range first. New entries start at 0, so
// growing selects nothing: size 3 with Index 4 becomes size 5.
void Grow(std::vector<std::uint8_t>& Flags, int Index) {
  if (static_cast<int>(Flags.size()) <= Index) Flags.resize(static_cast<std::size_t>(Index) + 1, 0);
}
}  // namespace

// --- counts and fixed cells ---

void TAdvStringGrid::SetRowCount(int Value) {
  // Runs before the count changes, so the saved rectangle is tested against the old number of
  // rows.
  if (RowCount() == FixedRows() && FixedRowAlways && FSelectionHidden) RestoreSelectionRect();
  // The floating footer's row moves with the end of the grid, unless the grid is moving its rows
  // itself.
  const int oldCount = RowCount();
  const bool changed = FloatingFooter.Visible() && Value != oldCount && Value > 0;
  const bool moveFooter = changed && FFooterRowHeld == 0;
  // A shrinking grid moves the footer first, while its old row still exists; a growing grid moves
  // it after the base call, once the new last row exists. Going from 10 rows to 8 takes this line,
  // from 8 to 10 the later one.
  if (moveFooter && Value < oldCount) MoveFooterRow(oldCount, Value);
  TBaseGrid::SetRowCount(Value);
  if (moveFooter && Value > oldCount) MoveFooterRow(oldCount, Value);
  if (changed) UpdateFooter(-1);
  // A fixed count that was cut down earlier returns once there is room: with 3 rows, a request for
  // 5 fixed rows gives the base 2, and a later count of 10 restores the 5.
  if (FixedRowAlways && FRequestedFixedRows < RowCount() &&
      TBaseGrid::FixedRows() != FRequestedFixedRows)
    TBaseGrid::SetFixedRows(FRequestedFixedRows);
  // This setter only raises the mark. ReleaseAllCells frees records up to it, so records of rows
  // beyond a reduced count are still reached.
  FLargestRowCount = std::max(FLargestRowCount, Value);
  SetNormalRowCount(Value);
  ApplyScrollBarAlways(false);
}

void TAdvStringGrid::SetColCount(int Value) {
  TBaseGrid::SetColCount(Value);
  if (FixedColAlways && FRequestedFixedCols < ColCount() &&
      TBaseGrid::FixedCols() != FRequestedFixedCols)
    TBaseGrid::SetFixedCols(FRequestedFixedCols);
  FLargestColCount = std::max(FLargestColCount, Value);
  SetBounds(Left(), Top(), Width(), Height());
  ApplyScrollBarAlways(false);
}

// Reports 1 when the base has no fixed row but FixedRowAlways is set. Code that needs the number
// the base really holds must call TBaseGrid::FixedRows().
int TAdvStringGrid::FixedRows() const {
  const int n = TBaseGrid::FixedRows();
  return n == 0 && FixedRowAlways ? 1 : n;
}

int TAdvStringGrid::FixedCols() const {
  const int n = TBaseGrid::FixedCols();
  return n == 0 && FixedColAlways ? 1 : n;
}

// With FixedRowAlways the base gets at most RowCount() - 1, but the uncut Value is remembered so
// that SetRowCount can apply it later.
void TAdvStringGrid::SetFixedRows(int Value) {
  TBaseGrid::SetFixedRows(Value >= RowCount() && FixedRowAlways ? RowCount() - 1 : Value);
  FRequestedFixedRows = Value;
}

void TAdvStringGrid::SetFixedCols(int Value) {
  TBaseGrid::SetFixedCols(Value >= ColCount() && FixedColAlways ? ColCount() - 1 : Value);
  FRequestedFixedCols = Value;
}

void TAdvStringGrid::SetFixedColWidth(int Value) {
  if (Value == DefaultColWidth()) return;
  for (int i = 0; i < TBaseGrid::FixedCols(); ++i) SetColWidths(i, Value);
}

void TAdvStringGrid::SetFixedRowHeight(int Value) {
  FFixedRowHeight = Value;
  if (Value == DefaultRowHeight()) {
    SetDefaultRowHeight(Value);
    return;
  }
  // Loops over the base count, so a fixed row that only FixedRows() reports is not resized.
  for (int i = 0; i < TBaseGrid::FixedRows(); ++i) SetRowHeights(i, Value);
}

void TAdvStringGrid::SetDefaultRowHeight(int Value) {
  TBaseGrid::SetDefaultRowHeight(Value);
  // The floating footer's strip is one default row high.
  FloatingFooter.Height = Value;
  if (FloatingFooter.Visible()) PlaceFooterPanel();
}

void TAdvStringGrid::SetFixedFooters(int Value) {
  FFixedFooters = Value;
  Invalidate();
}

void TAdvStringGrid::SetFixedRightCols(int Value) {
  FFixedRightCols = Value;
  Invalidate();
}

void TAdvStringGrid::SetShowSelection(bool Value) {
  if (Value == FShowSelection) return;
  FShowSelection = Value;
  ShowSel = Value;
  Invalidate();
}

// --- current cell ---

void TAdvStringGrid::SetCol(int Value) {
  TBaseGrid::SetCol(Value);
  // Sends Col() and not Value, so the linked grid follows the column this grid actually ended on.
  if (SyncGrid.Grid() && SyncGrid.SelectionColumn) SyncGrid.Grid()->SetCol(Col());
}

// --- per-row and per-column state ---

bool TAdvStringGrid::RowSelect(int ARow) {
  // RowSelectPersistent lifts the range check, so a row outside the current count can be asked
  // about without an exception.
  if ((ARow < 0 || ARow >= RowCount()) && !MouseActions.RowSelectPersistent)
    throw EAdvGridError(kInvalidRowPrefix + IntToStr(ARow) + kInvalidRowSuffix);
  if (MouseActions.DisjunctRowSelect()) {
    if (ARow < 0) return false;
    FRowSelectFlags.Grow(ARow);
    return FRowSelectFlags.Get(ARow);
  }
  // Without disjunct selection the answer comes from the selection rectangle, whose ends may be
  // reversed: Top 7 and Bottom 4 select rows 4 to 7.
  const TGridRect s = Selection();
  return ARow >= std::min(s.Top, s.Bottom) && ARow <= std::max(s.Top, s.Bottom);
}

void TAdvStringGrid::SetRowSelect(int ARow, bool Value) {
  // The upper bound applies only while the grid has rows beyond the fixed ones; a negative row is
  // refused in either case.
  if (ARow < 0 || (ARow >= RowCount() && RowCount() > FixedRows()))
    throw EAdvGridError(kInvalidRowAccessed);
  bool allow = true;
  bool changing = false;
  if (ARow < FRowSelectFlags.Count()) {
    changing = FRowSelectFlags.Get(ARow) != Value;
    if (OnRowDisjunctSelect) OnRowDisjunctSelect(this, ARow, Value, allow);
  }
  if (!allow) return;
  // The comparison needs the old flag, so it must come before Set.
  if (FRowSelectFlags.Get(ARow) != Value) RepaintRow(ARow);
  FRowSelectFlags.Set(ARow, Value);
  if (Value) {
    // The list holds a row once at most, and a fixed row gets its flag without an entry here.
    if (!FSelectedRowList.HasValue(ARow) && ARow >= FixedRows()) FSelectedRowList.Add(ARow);
  } else {
    FSelectedRowList.DeleteValue(ARow);
  }
  if (changing && OnRowDisjunctSelected) OnRowDisjunctSelected(this, ARow);
}

bool TAdvStringGrid::ColSelect(int ACol) {
  if (ACol < 0 || ACol >= ColCount()) throw EAdvGridError(kInvalidColumnAccessed);
  Grow(FColSelectFlags, ACol);
  return FColSelectFlags[static_cast<std::size_t>(ACol)] != 0;
}

void TAdvStringGrid::SetColSelect(int ACol, bool Value) {
  if (ACol < 0 || ACol >= ColCount()) throw EAdvGridError(kInvalidColumnAccessed);
  Grow(FColSelectFlags, ACol);
  // The reference is taken after Grow, since a resize of the vector would leave it dangling.
  std::uint8_t& flag = FColSelectFlags[static_cast<std::size_t>(ACol)];
  if ((flag != 0) != Value) RepaintCol(ACol);
  flag = Value ? 1 : 0;
}

bool TAdvStringGrid::RowModified(int ARow) const {
  return ARow >= 0 && FModifiedRows.Get(ARow);
}

void TAdvStringGrid::SetRowModified(int ARow, bool Value) {
  if (ARow < 0) throw EAdvGridError(kInvalidRowAccessed);
  FModifiedRows.Set(ARow, Value);
  // Only the cell in column 0 is invalidated; RepaintCell ignores a row beyond the current count.
  RepaintCell(0, ARow);
}

// The set stores disabled rows, hence the negation here and in the setter. A row never touched, or
// a negative one, counts as enabled.
bool TAdvStringGrid::RowEnabled(int ARow) const {
  return ARow < 0 || !FDisabledRows.Get(ARow);
}

void TAdvStringGrid::SetRowEnabled(int ARow, bool Value) {
  if (ARow < 0) throw EAdvGridError(kInvalidRowAccessed);
  if (ARow == Row())
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (r != ARow && RowEnabled(r)) {
        SetRow(r);
        break;
      }
  // CanSelectCell looks at the disabled rows only once this is set.
  FHasDisabledRows = true;
  FDisabledRows.Set(ARow, !Value);
  RepaintRow(ARow);
}

// Disjunct mode counts flags below the current row count, leaving out those kept for rows past the
// end. With goRowSelect the rectangle counts, so rows 4 to 9 give 6; in other modes the result is
// 0.
int TAdvStringGrid::GetSelectedRowCount() const {
  if (MouseActions.DisjunctRowSelect()) {
    return FRowSelectFlags.CountBelow(RowCount());
  }
  if (Options() & goRowSelect) {
    const TGridRect s = Selection();
    return std::abs(s.Bottom - s.Top) + 1;
  }
  return 0;
}

void TAdvStringGrid::ClearRowSelect() {
  // The repaints read the flags, so they must precede the clearing. No selection events are raised
  // here, unlike with SetRowSelect.
  for (int r : FRowSelectFlags.SetIndexes()) RepaintRow(r);
  FRowSelectFlags.ClearFlags();
  FSelectedRowList.Clear();
}

void TAdvStringGrid::ClearColSelect() {
  for (std::size_t c = 0; c < FColSelectFlags.size(); ++c) {
    if (FColSelectFlags[c] != 0) RepaintCol(static_cast<int>(c));
    FColSelectFlags[c] = 0;
  }
}

void TAdvStringGrid::SelectionToRowSelect(bool All) {
  const TGridRect s = Selection();
  const int top = std::min(s.Top, s.Bottom);
  // Fixed footer rows stay out of the selection: with 20 rows and 2 footers the last row that can
  // be taken is 17.
  const int bottom = std::min(std::max(s.Top, s.Bottom), RowCount() - FFixedFooters - 1);
  for (int r = FixedRows(); r < RowCount(); ++r) {
    const bool inside = r >= top && r <= bottom;
    // With All, rows outside the rectangle are deselected too; without it the rectangle only adds
    // to what is selected. SetRowSelect lets OnRowDisjunctSelect refuse a row.
    if (inside || All) SetRowSelect(r, inside);
  }
}

void TAdvStringGrid::SelectionToColSelect(bool All) {
  const TGridRect s = Selection();
  const int left = std::min(s.Left, s.Right), right = std::max(s.Left, s.Right);
  for (int c = FixedCols(); c < ColCount(); ++c) {
    const bool inside = c >= left && c <= right;
    if (inside || All) SetColSelect(c, inside);
  }
}

// --- repaints ---

void TAdvStringGrid::RepaintCell(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  const int fr = TBaseGrid::FixedRows(), fc = TBaseGrid::FixedCols();
  // Fixed rows do not scroll and skip this test. The upper bound lets one row more through, for a
  // partly visible one: TopRow 5 with 10 visible rows accepts 5 to 15.
  if (ARow >= fr && (ARow < TopRow() || ARow > TopRow() + VisibleRowCount())) return;
  if (ACol >= fc && (ACol < LeftCol() || ACol > LeftCol() + VisibleColCount())) return;
  InvalidateRect(CellRectEx(ACol, ARow));
}

void TAdvStringGrid::RepaintRow(int ARow) {
  if (ARow < 0 || ARow >= RowCount()) return;
  const TRect a = CalcCellRect(0, ARow);
  // Reaches one column past the fully visible ones, capped at the last column, so a partly shown
  // cell is included.
  const TRect b = CalcCellRect(std::min(LeftCol() + VisibleColCount(), ColCount() - 1), ARow);
  InvalidateRect(TRect{a.Left, a.Top, b.Right, b.Bottom});
}

void TAdvStringGrid::RepaintCol(int ACol) {
  if (ACol < 0 || ACol >= ColCount()) return;
  const TRect a = CalcCellRect(ACol, TopRow());
  const TRect b = CalcCellRect(ACol, std::min(TopRow() + VisibleRowCount(), RowCount() - 1));
  InvalidateRect(TRect{a.Left, a.Top, b.Right, b.Bottom});
}

void TAdvStringGrid::RepaintCellRange(const TGridRect& Range) {
  if (Range.Left < 0 || Range.Top < 0 || Range.Right < 0 || Range.Bottom < 0) return;
  const TRect a = CellRect(Range.Left, Range.Top);
  const int right = std::min(TBaseGrid::FixedCols() + VisibleColCount(), Range.Right);
  const TRect b = CellRect(right, Range.Bottom);
  // An empty rectangle for either corner leaves no usable union, so the whole grid is invalidated
  // instead.
  if (a.Right <= a.Left || a.Bottom <= a.Top || b.Right <= b.Left || b.Bottom <= b.Top) {
    Invalidate();
    return;
  }
  InvalidateRect(TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                       std::max(a.Bottom, b.Bottom)});
}

// Mind the parameter order: the old cell comes as column, row, but the new one as row, column.
// Only the innermost fixed row and column are repainted.
void TAdvStringGrid::RepaintActiveHeaders(int OldCol, int OldRow, int NewRow, int NewCol) {
  const int fr = TBaseGrid::FixedRows(), fc = TBaseGrid::FixedCols();
  for (auto [c, r] : {std::pair{OldCol, OldRow}, std::pair{NewCol, NewRow}}) {
    if (fr > 0) RepaintCell(c, fr - 1);
    if (fc > 0) RepaintCell(fc - 1, r);
  }
}

// --- move of the current cell ---

bool TAdvStringGrid::IsFixedCell(int ACol, int ARow) {
  // A covered cell of a merged block is fixed as its base cell is.
  const TGridCoord base = GetBaseCell(RealColIndex(ACol), ARow);
  const int col = DisplColIndex(base.X), row = base.Y;
  // With 20 rows and 2 fixed footers, rows from 18 on are fixed. What neither this nor the
  // right-column test catches is left to IsFixedCellEvent.
  if (row >= RowCount() - FFixedFooters) return true;
  if (col >= ColCount() - FFixedRightCols && col < ColCount()) return true;
  bool fixed = false;
  IsFixedCellEvent(col, row, fixed);
  return fixed;
}

// One Allow passes through the handlers in the order row, column, cell, so each sees the answer of
// those before it. OnCellChanging is left out while the editor is advancing.
void TAdvStringGrid::DoCellChanging(int ACol, int ARow, bool& Allow) {
  if (ARow != Row() && OnRowChanging) OnRowChanging(this, Row(), ARow, Allow);
  if (ACol != Col() && OnColChanging) OnColChanging(this, Col(), ACol, Allow);
  if (ACol == Col() && ARow == Row()) return;
  if (OnCellChanging && !FEditState.Advancing) OnCellChanging(this, Row(), Col(), ARow, ACol, Allow);
}

bool TAdvStringGrid::SelectCell(int ACol, int ARow) { return CanSelectCell(ACol, ARow); }

// More than a query: it can scroll, raise events, move to another cell and change the editing
// state, so a call has effects even when it returns false.
bool TAdvStringGrid::CanSelectCell(int ACol, int ARow) {
  const TGridRect selection = Selection();
  const bool indicator = !RowIndicator.Empty() && TBaseGrid::FixedCols() > 0;
  // While rows are being rearranged the move is accepted without raising the changing events.
  if (FRowsRearranging) {
    if (indicator) {
      RepaintCell(0, Row());
      RepaintCell(0, ARow);
    }
    return true;
  }
  if (!HasParent()) return true;
  // The visible search panel covers the bottom of the client area: the target scrolls above it.
  if (SearchFooter.Visible() && ACol >= 0 && ARow >= 0 && ARow < RowCount())
    ScrollCellAbove(ACol, ARow, ClientRect().Bottom - SearchPanelHeight() + 2);
  if (ACol < 0 || ARow < 0) return false;
  // A covered cell is never entered without goRangeSelect: the move is redirected to the base cell
  // and this one refused.
  if (IsCoveredCell(ACol, ARow) && !(Options() & goRangeSelect)) {
    const TGridCoord base = GetBaseCell(ACol, ARow);
    MoveToCell(base.X, base.Y);
    RepaintCell(base.X, base.Y);
    return false;
  }
  if (ACol == 0 && HasNodes() && !(Options() & goRowSelect)) return false;
  if (FHasDisabledRows && Navigation.SkipDisabledRows && !RowEnabled(ARow)) return false;

  const int oldCol = Col(), oldRow = Row();
  // Whether the target may be edited: goEditing follows it.
  UpdateCellEditing(RealColIndex(ACol), ARow);
  bool allow = true;
  DoCellChanging(ACol, ARow, allow);
  bool result;
  // A fixed cell is normally refused. Row selection accepts it if the handlers agree, and so does
  // a FixedRowAlways grid that has nothing but fixed rows.
  if (IsFixedCell(ACol, ARow) || !allow)
    result = (allow && (Options() & goRowSelect)) || (FixedRowAlways && RowCount() == FixedRows());
  else
    result = TBaseGrid::SelectCell(ACol, ARow);

  if (indicator) {
    RepaintCell(0, oldRow);
    RepaintCell(0, ARow);
  }
  if (ActiveCellShow) {
    RepaintActiveHeaders(oldCol, oldRow, ARow, ACol);
    if (selection.Left != oldCol && selection.Top != oldRow)
      RepaintActiveHeaders(selection.Left, selection.Top, ARow, ACol);
  }
  if (ActiveRowShow()) {
    RepaintRow(ARow);
    RepaintRow(selection.Top);
  }
  if (SelectionRectangle) RepaintCellRange(Selection());
  // FLastReportedRow keeps further calls for the same row from raising the event again.
  if (ARow != FLastReportedRow && OnRowUpdate) {
    OnRowUpdate(this, FLastReportedRow, ARow);
    FLastReportedRow = ARow;
  }
  if (HasCellBorders())
    for (int r = std::min(selection.Top, selection.Bottom);
         r <= std::max(selection.Top, selection.Bottom); ++r)
      RepaintRow(r);
  if (result && !FEditState.EditorActive) RememberEditCell(ACol, ARow);
  return result;
}

// --- the search panel ---

void TAdvStringGrid::ScrollCellAbove(int ACol, int ARow, int Limit) {
  while (CalcCellRect(ACol, ARow).Bottom > Limit && TopRow() < RowCount() - 1) {
    const int top = TopRow();
    SetTopRow(top + 1);
    // Stops when the top row no longer moves, which would otherwise loop forever.
    if (TopRow() == top) break;
  }
}

bool TAdvStringGrid::LastRowAboveSearchPanel() const {
  if (!SearchFooter.Visible() || TopRow() + VisibleRowCount() < RowCount() - 1) return false;
  return CalcCellRect(0, RowCount() - 1).Bottom < ClientRect().Bottom - SearchPanelHeight() + 2;
}

void TAdvStringGrid::ScrollAboveSearchPanel() {
  // Scrolling is pointless unless a default row fits above the panel: 22 plus 30 fits a height of
  // 100, but not one of 50.
  if (!SearchFooter.Visible() || DefaultRowHeight() + SearchPanelHeight() >= ClientRect().Height()) return;
  if (Row() > RowCount() - 1) return;
  ScrollCellAbove(0, RowCount() - 1, ClientRect().Bottom - SearchPanelHeight() + 2);
}
