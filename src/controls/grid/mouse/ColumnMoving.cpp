// A column or row changing place takes the grid's own per-column and per-row data along: the
// sort column and sort index entries, the current column, and a synchronised grid's column or
// row; the floating footer is recalculated. Columns inserted or removed shift the sort columns
// and the column order the same way. Cells, objects, widths and heights move with the
// platform grid's move.
#include "controls/grid/core/AdvStringGrid.h"

namespace {
// Where index I goes when the entry at From moves to To (the entries between shift by one).
int Follow(int I, int From, int To) {
  if (I == From) return To;
  if (From < I && I <= To) return I - 1;
  if (To <= I && I < From) return I + 1;
  return I;
}
}  // namespace

void TAdvStringGrid::FollowSortColumns(const std::function<int(int)>& NewIndex) {
  if (SortSettings.Column >= 0) SortSettings.Column = NewIndex(SortSettings.Column);
  if (!SortSettings.IndexShow) return;
  TSortIndexList& idx = SortIndexes();
  for (int i = idx.Count() - 1; i >= 0; --i) {
    const int c = NewIndex(idx.SortColumns(i));
    if (c < 0) idx.Delete(i);
    else idx.SetInteger(i, c | (idx.Descending(i) ? static_cast<int>(TSortIndexList::kDescending) : 0));
  }
}

void TAdvStringGrid::RealColumnsInserted(int ACol, int Count, int OldTotal) {
  FollowSortColumns([ACol, Count](int C) { return C >= ACol ? C + Count : C; });
  ColumnOrderInserted(ACol, Count, OldTotal);
}

void TAdvStringGrid::RealColumnsRemoved(int ACol, int Count, int OldTotal) {
  // Removing the sort column ends the sort.
  FollowSortColumns([ACol, Count](int C) { return C < ACol ? C : C < ACol + Count ? -1 : C - Count; });
  ColumnOrderRemoved(ACol, Count, OldTotal);
}

void TAdvStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
  // The real columns of the move, as they were before it (MoveColumnCells).
  const int rf = FMovedRealFrom, rt = FMovedRealTo;
  if (EnhRowColMove) FMouse.MovedDuringPress = true;
  FollowSortColumns([rf, rt](int C) { return Follow(C, rf, rt); });
  // The platform grid keeps the current cell's index; the current column follows its column.
  const int col = Follow(Col(), FromIndex, ToIndex);
  if (col != Col() && col >= FixedCols() && col < ColCount()) FocusCell(col, Row(), true);
  TBaseGrid::ColumnMoved(FromIndex, ToIndex);
  ColumnOrderMoved(rf, rt);
  UpdateFooter(-1);
  auto* partner = dynamic_cast<TAdvStringGrid*>(SyncGrid.Grid());
  if (partner && SyncGrid.MoveColumn && !FMoveReentry && FromIndex < partner->ColCount() &&
      ToIndex < partner->ColCount()) {
    partner->FMoveReentry = true;
    try {
      partner->MoveColumn(FromIndex, ToIndex);
    } catch (...) {
      partner->FMoveReentry = false;
      throw;
    }
    partner->FMoveReentry = false;
  }
}

void TAdvStringGrid::RowMoved(int FromIndex, int ToIndex) {
  if (FSorting) return;
  if (EnhRowColMove) FMouse.MovedDuringPress = true;
  TBaseGrid::RowMoved(FromIndex, ToIndex);
  UpdateFooter(-1);
  auto* partner = dynamic_cast<TAdvStringGrid*>(SyncGrid.Grid());
  if (partner && SyncGrid.MoveRow && !FMoveReentry && FromIndex < partner->RowCount() &&
      ToIndex < partner->RowCount()) {
    partner->FMoveReentry = true;
    try {
      partner->MoveRow(FromIndex, ToIndex);
    } catch (...) {
      partner->FMoveReentry = false;
      throw;
    }
    partner->FMoveReentry = false;
  }
}
