// Inserting, removing and clearing rows and columns, with the grid's per-row and per-cell data
// (cell records, hidden-row records, cell controls, row flags) kept in step.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/cells/CellGraphic.h"

#include <algorithm>

namespace {

bool IsBlankOrControl(char16_t c) { return c <= u' '; }

// Keeps the current row, the first visible row and the last column's width over a structural
// change; the platform grid may move or stretch them meanwhile.
class TRowViewKeeper {
public:
  explicit TRowViewKeeper(TAdvStringGrid& Grid)
      : FGrid(Grid), FRow(Grid.Row()), FTop(Grid.TopRow()), FLastCol(Grid.ColCount() - 1),
        FLastWidth(Grid.ColWidths(Grid.ColCount() - 1)) {}
  // Puts the remembered row back when it still lies among the rows before the footers, else the
  // last such row.
  void Restore() {
    TAdvStringGrid& g = FGrid;
    if (FLastCol < g.ColCount() && g.ColWidths(FLastCol) != FLastWidth) g.SetColWidths(FLastCol, FLastWidth);
    const int limit = g.RowCount() - g.FixedFooters();
    if (g.FixedRows() >= limit) return;
    const int row = std::clamp(FRow, g.FixedRows(), limit - 1);
    if (row != g.Row()) g.MoveToCell(g.Col(), row);
    const int top = std::clamp(FTop, g.FixedRows(), std::max(g.FixedRows(), g.RowCount() - 1));
    if (top != g.TopRow()) g.SetTopRow(top);
  }

private:
  TAdvStringGrid& FGrid;
  int FRow, FTop, FLastCol, FLastWidth;
};

}  // namespace

void TAdvStringGrid::ClearRect(int ACol1, int ARow1, int ACol2, int ARow2) {
  for (int r = std::max(ARow1, 0); r <= ARow2; ++r)
    for (int c = std::max(ACol1, 0); c <= ACol2; ++c) {
      if (HasCellProperties(c, r)) {
        if (DropMode) {
          SetGridCells(c, r, String());
          SetGridObjects(c, r, nullptr);
          continue;
        }
        TCellProperties* p = CellProperties(c, r);
        auto* g = dynamic_cast<TCellGraphic*>(p->GraphicObject);
        p->GraphicObject = nullptr;
        if (g && g->FreedWithCell()) delete g;
        SetCellProperties(c, r, nullptr);
        InvalidateCell(c, r);
      }
      if (!GridCells(c, r).empty()) SetGridCells(c, r, String());
    }
  CellsChanged(TRect{ACol1, ARow1, ACol2, ARow2});
}

void TAdvStringGrid::ClearRows(int ARow, int Count) {
  if (RowCount() <= 0 || ColCount() <= 0 || Count <= 0) return;
  ClearRect(0, ARow, ColCount() + NumHiddenColumns() - 1, ARow + Count - 1);
}

void TAdvStringGrid::ClearCols(int ACol, int Count) {
  if (RowCount() <= 0 || ColCount() <= 0 || Count <= 0) return;
  ClearRect(ACol, 0, ACol + Count - 1, RowCount() - 1);
}

void TAdvStringGrid::ClearSelectedCells() {
  // Rows or columns cleared one by one recalculate the footer once, at the end.
  TFooterRowHold hold(*this);
  if (MouseActions.DisjunctRowSelect()) {
    for (int r = RowCount() - 1; r >= FixedRows(); --r)
      if (RowSelect(r)) ClearRows(r, 1);
  } else if (MouseActions.DisjunctColSelect()) {
    for (int c = ColCount() - 1; c >= FixedCols(); --c)
      if (ColSelect(c)) ClearCols(c, 1);
  } else {
    const TGridRect s = Selection();
    ClearRect(s.Left, s.Top, s.Right, s.Bottom);
  }
  hold.Release();
}

void TAdvStringGrid::TrimRect(int ACol1, int ARow1, int ACol2, int ARow2) {
  TFooterCalcHold footer(*this);
  for (int r = std::max(ARow1, 0); r <= ARow2; ++r)
    for (int c = std::max(ACol1, 0); c <= ACol2; ++c) {
      const String s = Cells(c, r);
      std::size_t b = 0, e = s.size();
      while (b < e && IsBlankOrControl(s[b])) ++b;
      while (e > b && IsBlankOrControl(s[e - 1])) --e;
      if (b != 0 || e != s.size()) SetCells(c, r, s.substr(b, e - b));
    }
  footer.Release();
}

void TAdvStringGrid::InsertRows(int ARow, int Count, bool UpdateControls) {
  InsertRowsCore(ARow, Count, UpdateControls);
}

void TAdvStringGrid::InsertRowsCore(int ARow, int Count, bool UpdateControls) {
  if (Count <= 0 || ARow < 0 || ARow > RowCount()) return;
  // The floating footer's row stays the last row: rows asked for behind it come before it.
  if (FloatingFooter.Visible() && ARow == RowCount() && ARow > 0) --ARow;
  const int lastCol = ColCount() - 1, lastWidth = ColWidths(lastCol);
  const int real = RealRowIndex(ARow);
  TFooterRowHold hold(*this);
  BeginUpdate();
  SetRowCount(RowCount() + Count);
  // Rows below move with their cells, records and heights (the footer's row too); hidden rows
  // behind follow.
  ShiftRows(ARow, Count);
  if (!FKeepHiddenRowIdx)
    for (auto& item : FHiddenRows)
      if (item->Idx >= real) item->Idx += Count;
  FModifiedRows.Shift(ARow, Count);
  FDisabledRows.Shift(ARow, Count);
  FRowSelectFlags.Shift(ARow, Count);
  if (ColWidths(lastCol) != lastWidth) SetColWidths(lastCol, lastWidth);
  if (UpdateControls && ControlList.Count() > 0) {
    for (int i = 0; i < ControlList.Count(); ++i)
      if (ControlList.Control(i).Y >= real) ControlList.Control(i).Y += Count;
    UpdateCellControls(false);
  }
  EndUpdate();
  CellsChanged(TRect{0, ARow, ColCount() - 1, ARow + Count});
  hold.Release();
}

void TAdvStringGrid::AddRow() {
  TFooterCalcHold footer(*this);
  if (FloatingFooter.Visible()) {
    // The new row goes before the footer's row.
    InsertRows(RowCount() - 1, 1, true);
    if (FloatingFooter.FooterStyle() == fsFixedLastRow) ClearRows(RowCount() - 2, 1);
  } else {
    InsertRows(RowCount(), 1, true);
    ClearRows(RowCount() - 1, 1);
  }
  footer.Release();
}

void TAdvStringGrid::RemoveRows(int ARow, int Count) {
  if (ARow < 0 || ARow >= RowCount() || Count <= 0) return;
  Count = std::min(Count, RowCount() - ARow);
  FreeCellPropertiesRange(0, ARow, ARow + Count - 1, ColCount() + NumHiddenColumns() - 1);
  DeleteRowsCore(ARow, Count, true);
}

void TAdvStringGrid::DeleteRowsCore(int ARow, int Count, bool UpdateControls) {
  if (ARow < 0 || ARow >= RowCount() || Count <= 0) return;
  Count = std::min(Count, RowCount() - ARow);
  const int real = RealRowIndex(ARow);
  if (UpdateControls) {
    for (int i = ControlList.Count() - 1; i >= 0; --i) {
      TControlItem& item = ControlList.Control(i);
      if (item.Y >= real && item.Y < real + Count) {
        if (item.Control) item.Control->SetVisible(false);
        ControlList.DeleteControlItem(i);
      } else if (item.Y >= real + Count) {
        item.Y -= Count;
      }
    }
    for (auto& item : FHiddenRows)
      if (item->Idx > real) item->Idx -= Count;
  }
  TRowViewKeeper keep(*this);
  // The rows behind move up, the floating footer's row with them.
  TFooterRowHold hold(*this);
  BeginUpdate();
  try {
    ShiftRows(ARow + Count, -Count);
    SetRowCount(RowCount() - Count);
  } catch (...) {
    EndUpdate();
    throw;
  }
  keep.Restore();
  EndUpdate();
  CellsChanged(TRect{0, ARow, ColCount() - 1, ARow + Count});
  hold.Release();
  if (ControlList.Count() > 0) UpdateCellControls(false);
}

void TAdvStringGrid::RemoveRowsShifted(int ARow, int Count) {
  if (ARow < 0 || ARow >= RowCount() || Count <= 0) return;
  Count = std::min(Count, RowCount() - ARow);
  FreeCellPropertiesRange(0, ARow, ARow + Count - 1, ColCount() + NumHiddenColumns() - 1);
  FModifiedRows.Shift(ARow + Count, -Count);
  FDisabledRows.Shift(ARow + Count, -Count);
  FRowSelectFlags.Shift(ARow + Count, -Count);
  for (int r = ARow; r < ARow + Count; ++r) FSelectedRowList.DeleteValue(r);
  for (int i = 0; i < FSelectedRowList.Count(); ++i)
    if (FSelectedRowList.Items(i) >= ARow + Count) FSelectedRowList.SetInteger(i, FSelectedRowList.Items(i) - Count);
  DeleteRowsCore(ARow, Count, true);
  FLargestRowCount = std::max(RowCount(), FLargestRowCount - Count);
}

void TAdvStringGrid::RemoveRowsRaw(int ARow, int Count) {
  if (ARow < 0 || ARow >= RowCount() || Count <= 0) return;
  Count = std::min(Count, RowCount() - ARow);
  const int real = RealRowIndex(ARow);
  TRowViewKeeper keep(*this);
  TFooterRowHold hold(*this);
  BeginUpdate();
  try {
    // The records were taken out by the caller: the slots are only emptied.
    for (int r = ARow; r < ARow + Count; ++r) CellStore().ClearRow(r);
    ShiftRows(ARow + Count, -Count);
    for (int r = ARow; r < ARow + Count; ++r) FSelectedRowList.DeleteValue(r);
    SetRowCount(RowCount() - Count);
    FLargestRowCount = std::max(RowCount(), FLargestRowCount - Count);
  } catch (...) {
    EndUpdate();
    throw;
  }
  keep.Restore();
  EndUpdate();
  // Every hidden row behind the removed ones moves up by the number removed.
  for (auto& item : FHiddenRows)
    if (item->Idx > real + Count - 1) item->Idx -= Count;
  CellsChanged(TRect{0, ARow, ColCount() - 1, ARow + Count});
  hold.Release();
}

void TAdvStringGrid::RemoveSelectedRows() {
  BeginUpdate();
  if (MouseActions.DisjunctRowSelect()) {
    std::vector<int> rows;
    for (int r = RowCount() - FixedFooters() - 1; r >= FixedRows(); --r)
      if (RowSelect(r)) rows.push_back(r);
    for (int r : rows) RemoveRows(r, 1);
    ClearRowSelect();
  } else {
    const TGridRect s = Selection();
    for (int r = s.Bottom; r >= s.Top; --r) RemoveRows(r, 1);
  }
  EndUpdate();
}

namespace {
// Entry From of a per-column table moved to To, the entries between shifting by one place; the
// table grows with Fill to hold both.
template <typename T, typename V>
void MoveEntry(std::vector<T>& Table, int From, int To, V Fill) {
  const auto need = static_cast<std::size_t>(std::max(From, To)) + 1;
  if (Table.size() < need) Table.resize(need, Fill);
  const auto f = Table.begin() + From, t = Table.begin() + To;
  if (From < To) std::rotate(f, f + 1, t + 1);
  else std::rotate(t, f, f + 1);
}
}  // namespace

void TAdvStringGrid::MoveRealColumn(int From, int To) {
  if (From == To || From < 0 || To < 0) return;
  CellStore().MoveColumn(From, To);
  // The tables cover the columns up to the last hidden one; beyond, every column is visible.
  if (static_cast<std::size_t>(std::min(From, To)) < FColumnVisible.size()) {
    MoveEntry(FColumnVisible, From, To, true);
    MoveEntry(FSavedColWidths, From, To, 0);
  }
  for (auto& item : FHiddenRows) {
    TStringList& cells = item->Items();
    if (cells.Count() <= std::min(From, To)) continue;
    while (cells.Count() <= std::max(From, To)) cells.Add(String());
    cells.Move(From, To);
  }
}

void TAdvStringGrid::MoveColumnCells(int FromIndex, int ToIndex) {
  FMovedRealFrom = DisplayColToRealCol(FromIndex);
  FMovedRealTo = DisplayColToRealCol(ToIndex);
  MoveRealColumn(FMovedRealFrom, FMovedRealTo);
}

void TAdvStringGrid::DropColumnCells(int ACol) {
  const int real = DisplayColToRealCol(ACol), total = ColCount() + FHiddenColCount;
  // The column's records go with it, also those kept beyond the row count.
  FreeCellPropertiesRange(real, 0, std::max(RowCount(), FLargestRowCount) - 1, real);
  CellStore().ClearColumn(real);
  for (auto& item : FHiddenRows) {
    TStringList& cells = item->Items();
    if (real >= cells.Count()) continue;
    FreeHeldCellProperties(cells.Objects(real));
    cells.SetObject(real, nullptr);
    cells.SetString(real, String());
  }
  // The caller lowers the column count, which drops the last real column: the emptied one goes
  // there, past the hidden columns behind it.
  MoveRealColumn(real, total - 1);
  RealColumnsRemoved(real, 1, total);
}

void TAdvStringGrid::InsertCols(int ACol, int Count) {
  const int oldCols = ColCount();
  const int total = oldCols + NumHiddenColumns();
  // ACol is a real index: up to the real column count, hidden columns counted.
  if (Count <= 0 || ACol < 0 || ACol > total) return;
  // Widths are the display columns': the new ones come before the display column of ACol.
  const int display = RealColToDisplayCol(ACol);
  std::vector<int> widths;
  for (int c = display; c < oldCols; ++c) widths.push_back(ColWidths(c));
  SetColCount(oldCols + Count);
  // The empty columns at the end (beyond the hidden ones) move to ACol, one by one, the hidden
  // rows' cells and the visibility entries with them.
  for (int i = 0; i < Count; ++i) MoveRealColumn(total + i, ACol + i);
  for (int c = display; c < display + Count; ++c) SetColWidths(c, DefaultColWidth());
  for (std::size_t i = 0; i < widths.size(); ++i) SetColWidths(display + Count + static_cast<int>(i), widths[i]);
  RealColumnsInserted(ACol, Count, total);
  // No changed-cells notice; the footer counts the new columns all the same.
  UpdateFooter(-1);
}

void TAdvStringGrid::RemoveCols(int ACol, int Count) {
  const int total = ColCount() + NumHiddenColumns();
  if (ACol < 0 || ACol >= total) return;
  Count = std::min(Count, total - ACol);
  if (Count <= 0) return;
  // Hidden columns of the range leave the hidden count, shown ones the column count.
  int hidden = 0;
  for (int c = ACol; c < ACol + Count; ++c)
    if (IsHiddenColumn(c)) ++hidden;
  const int shown = Count - hidden;
  const int display = RealColToDisplayCol(ACol);
  TFooterCalcHold footer(*this);
  ClearCols(ACol, Count);
  // The hidden rows' cells of the range go with their records.
  for (auto& item : FHiddenRows) {
    TStringList& cells = item->Items();
    const int end = std::min(ACol + Count, cells.Count());
    for (int c = end - 1; c >= ACol; --c) {
      FreeHeldCellProperties(cells.Objects(c));
      cells.Delete(c);
    }
  }
  std::vector<int> widths;
  for (int c = display + shown; c < ColCount(); ++c) widths.push_back(ColWidths(c));
  for (int i = 0; i < Count; ++i) CellStore().MoveColumn(ACol, total - 1);
  for (std::size_t i = 0; i < widths.size(); ++i) SetColWidths(display + static_cast<int>(i), widths[i]);
  auto erase = [&](auto& Table) {
    if (static_cast<std::size_t>(ACol) >= Table.size()) return;
    const auto last = std::min(Table.size(), static_cast<std::size_t>(ACol + Count));
    Table.erase(Table.begin() + ACol, Table.begin() + static_cast<std::ptrdiff_t>(last));
  };
  erase(FColumnVisible);
  erase(FSavedColWidths);
  FHiddenColCount -= hidden;
  SetColCount(std::max(1, ColCount() - shown));
  RealColumnsRemoved(ACol, Count, total);
  CellsChanged(TRect{ACol, 0, ACol + Count, RowCount() - 1});
  footer.Release();
}
