// TBaseGrid's merged cells: merging and splitting, base-cell queries, merge-aware rectangles, and
// the key, wheel, selection and scroll handling that keeps the current cell on a base cell.
#include "controls/grid/cells/BaseGrid.h"

#include <algorithm>

// Stores merges in the cell property records and makes the grid behave as if a block were one
// cell. A base cell records how far the block extends beyond it, a covered cell its distance from
// the base, and an unmerged cell -1. The queries resolve a cell to its base through these numbers,
// and the rectangles unite the first and last cell of the block. Keyboard, wheel and selection
// handling let the inherited grid do its single-cell work and then return the current cell to the
// base.
void TBaseGrid::MergeCells(int ACol, int ARow, int NumCols, int NumRows) {
  ++FMergeCount;
  for (int c = ACol; c < ACol + NumCols; ++c)
    for (int r = ARow; r < ARow + NumRows; ++r) {
      TCellProperties* p = CellProperties(c, r);
      if (c == ACol && r == ARow) {
        p->IsBaseCell = true;
        // Merging 3 columns and 2 rows at column 2, row 3 gives the base spans 2 and 1. The cell
        // at column 3, row 4 gets 1 and 1, its distance back to the base.
        p->CellSpanX = NumCols - 1;
        p->CellSpanY = NumRows - 1;
      } else {
        p->IsBaseCell = false;
        p->CellSpanX = c - ACol;
        p->CellSpanY = r - ARow;
      }
    }
  // A second pass, because the rectangle of a covered cell is computed from the base's record and
  // the block must be complete before it is asked for.
  for (int c = ACol; c < ACol + NumCols; ++c)
    for (int r = ARow; r < ARow + NumRows; ++r) InvalidateMergedCell(c, r);
}

void TBaseGrid::SplitCells(int ACol, int ARow) {
  // The given cell may lie anywhere in the block; the work starts from its base.
  TGridCoord b = CellProperties(ACol, ARow)->GetBaseCell(ACol, ARow);
  TCellProperties* base = CellProperties(b.X, b.Y);
  // Copied first, since the loop resets the base's own record while the spans are still needed as
  // bounds.
  const int sx = base->CellSpanX, sy = base->CellSpanY;
  for (int c = b.X; c <= b.X + sx; ++c)
    for (int r = b.Y; r <= b.Y + sy; ++r) {
      TCellProperties* p = CellProperties(c, r);
      p->IsBaseCell = true;
      p->CellSpanX = -1;
      p->CellSpanY = -1;
    }
  // With the records already reset, this invalidates the cells one by one at their own size.
  for (int c = b.X; c <= b.X + sx; ++c)
    for (int r = b.Y; r <= b.Y + sy; ++r) InvalidateMergedCell(c, r);
  --FMergeCount;
}

TGridCoord TBaseGrid::GetBaseCell(int ACol, int ARow) const {
  // A cell without a record cannot be merged, so it is its own base.
  if (!HasCellProperties(ACol, ARow)) return {ACol, ARow};
  return RecordAt(ACol, ARow)->GetBaseCell(ACol, ARow);
}

bool TBaseGrid::CheckBaseCell(int ACol, int ARow, int& BaseCol, int& BaseRow) const {
  BaseCol = ACol;
  BaseRow = ARow;
  // The outputs already hold the cell itself at this point, so they are valid with either result.
  if (!HasCellProperties(ACol, ARow) || RecordAt(ACol, ARow)->IsBaseCell) return true;
  TGridCoord b = RecordAt(ACol, ARow)->GetBaseCell(ACol, ARow);
  BaseCol = b.X;
  BaseRow = b.Y;
  return false;
}

bool TBaseGrid::IsBaseCell(int ACol, int ARow) const {
  return !HasCellProperties(ACol, ARow) || RecordAt(ACol, ARow)->IsBaseCell;
}

bool TBaseGrid::IsMergedCell(int ACol, int ARow) const {
  if (!HasCellProperties(ACol, ARow)) return false;
  const TCellProperties* p = RecordAt(ACol, ARow);
  // A covered cell lies at least one column or row from its base, so one of its numbers is
  // positive too. A 1 by 1 merge has 0 and 0 and does not count as merged.
  return p->CellSpanX > 0 || p->CellSpanY > 0;
}

bool TBaseGrid::IsCoveredCell(int ACol, int ARow) const {
  return IsMergedCell(ACol, ARow) && !RecordAt(ACol, ARow)->IsBaseCell;
}

TGridSpan TBaseGrid::GetCellSpan(int ACol, int ARow) const {
  if (!HasCellProperties(ACol, ARow)) return {};
  const TCellProperties* p = RecordAt(ACol, ARow);
  if (p->CellSpanX == -1 || p->CellSpanY == -1) return {};
  // A covered cell's own numbers are distances, so the size of the block has to be read from the
  // base's record.
  TGridCoord b = p->GetBaseCell(ACol, ARow);
  const TCellProperties* base = HasCellProperties(b.X, b.Y) ? RecordAt(b.X, b.Y) : nullptr;
  return base ? TGridSpan{base->CellSpanX, base->CellSpanY} : TGridSpan{};
}

bool TBaseGrid::IsMergedHorizontally(int ACol, int ARow) const {
  return HasCellProperties(ACol, ARow) && GetCellSpan(ACol, ARow).X > 0;
}

bool TBaseGrid::IsMergedVertically(int ACol, int ARow) const {
  return HasCellProperties(ACol, ARow) && GetCellSpan(ACol, ARow).Y > 0;
}

// Compares the columns in which both rows belong to vertical merges. The base rows must agree in
// each of them, and at least one such column must exist; otherwise the result is false.
bool TBaseGrid::RowsInSameMergedBlock(int Row1, int Row2) const {
  bool counted = false;
  for (int c = 0; c < ColCount(); ++c) {
    if (GetCellSpan(c, Row1).Y <= 0 || GetCellSpan(c, Row2).Y <= 0) continue;
    counted = true;
    if (GetBaseCell(c, Row1).Y != GetBaseCell(c, Row2).Y) return false;
  }
  return counted;
}

TRect TBaseGrid::CalcCellRect(int ACol, int ARow) const {
  auto sum = [this](bool horizontal, int from, int to) {
    long long s = 0;
    for (int i = from; i < to; ++i) s += horizontal ? ColWidths(i) : RowHeights(i);
    return s;
  };
  // Scrollable cells are summed from the first visible one, fixed cells from 0. With LeftCol 5,
  // column 7 starts at the widths of 5 and 6 plus the origin. A column scrolled out to the left
  // sums nothing and lands on the origin.
  long long left = ACol >= FixedCols() ? sum(true, LeftCol(), ACol) : sum(true, 0, ACol);
  long long top = ARow >= FixedRows() ? sum(false, TopRow(), ARow) : sum(false, 0, ARow);
  // Scrollable cells start where the platform puts the top-left scrollable cell.
  TRect origin = CellRect(LeftCol(), TopRow());
  if (ACol >= FixedCols()) left += origin.Left;
  if (ARow >= FixedRows()) top += origin.Top;
  int l = static_cast<int>(left), t = static_cast<int>(top);
  return {l, t, l + ColWidths(ACol), t + RowHeights(ARow)};
}

TRect TBaseGrid::CellRectEx(int ACol, int ARow) const {
  // ACol is a displayed column, but the records are kept by real column.
  const int realCol = RealColIndex(ACol);
  if (HasCellProperties(realCol, ARow)) {
    const TCellProperties* p = RecordAt(realCol, ARow);
    if (p->CellSpanX != -1 || p->CellSpanY != -1) {
      TGridCoord b = p->GetBaseCell(realCol, ARow);
      const TCellProperties* base = RecordAt(b.X, b.Y);
      const int bd = DisplColIndex(b.X);
      TRect r1 = CalcCellRect(bd, b.Y);
      // A zero-width first column is widened by a pixel, and a zero-width last column likewise
      // below, before the two rectangles are united.
      if (r1.Width() == 0) ++r1.Right;
      int sx = base ? base->CellSpanX : 0, sy = base ? base->CellSpanY : 0;
      // The spans lead from the base to the last cell of the block; max keeps an unmerged -1 from
      // stepping backwards.
      TRect r2 = CalcCellRect(bd + std::max(sx, 0), b.Y + std::max(sy, 0));
      if (r2.Width() == 0) --r2.Left;
      return {std::min(r1.Left, r2.Left), std::min(r1.Top, r2.Top), std::max(r1.Right, r2.Right),
              std::max(r1.Bottom, r2.Bottom)};
    }
    if (p->Control) return CalcCellRect(ACol, ARow);
  }
  TRect r = CellRect(ACol, ARow);
  return {r.Left, r.Top, r.Left + ColWidths(ACol), r.Top + RowHeights(ARow)};
}

TGridSpan TBaseGrid::CellSizeEx(int ACol, int ARow) const {
  TRect r = CalcCellRect(ACol, ARow);
  if (IsMergedCell(ACol, ARow)) {
    TGridCoord b = GetBaseCell(ACol, ARow);
    TGridSpan s = GetCellSpan(ACol, ARow);
    TRect r1 = CalcCellRect(b.X, b.Y), r2 = CalcCellRect(b.X + s.X, b.Y + s.Y);
    r = {std::min(r1.Left, r2.Left), std::min(r1.Top, r2.Top), std::max(r1.Right, r2.Right),
         std::max(r1.Bottom, r2.Bottom)};
  }
  return {r.Width(), r.Height()};
}

void TBaseGrid::InvalidateMergedCell(int ACol, int ARow) { InvalidateRect(CellRectEx(ACol, ARow)); }

void TBaseGrid::MoveToBaseCell() {
  if (!HasCellProperties(Col(), Row())) return;
  TGridCoord b = GetBaseCell(Col(), Row());
  // The base was computed beforehand, so moving the column does not alter the row to go to. The
  // comparisons skip moves that would change nothing.
  if (b.X != Col()) SetCol(b.X);
  if (b.Y != Row()) SetRow(b.Y);
}

void TBaseGrid::KeyDown(TKey& Key, TShiftState Shift) {
  const bool hasRecord = HasCellProperties(Col(), Row());
  TGridCoord b{Col(), Row()};
  TGridSpan s{};
  if (hasRecord) {
    b = GetBaseCell(Col(), Row());
    const TCellProperties* base = RecordAt(b.X, b.Y);
    if (base) s = {base->CellSpanX, base->CellSpanY};
  }
  switch (Key) {
    case VK_NEXT:
      if (RowCount() == VisibleRowCount() + TopRow() - FixedRows() + 1 && HideLastRow && RowCount() > 1)
        SetRow(RowCount() - 2);
      break;
    case VK_LEFT:
      if (hasRecord && b.X < Col() && FixedCols() < Col() && b.X > 0) SetCol(b.X - s.X);
      break;
    case VK_UP:
      if (hasRecord && b.Y < Row() && FixedRows() < Row() && b.Y > 0) SetRow(b.Y - 1);
      break;
    case VK_RIGHT:
      // Moves to the block's last column first, so that the inherited step leaves the block. With
      // a block over columns 2 to 4 the current column becomes 4 and the inherited handler goes on
      // to 5; from column 2 it would reach 3 and be sent back to 2.
      if (hasRecord && b.X + s.X >= Col() && Col() < ColCount() - 1 && b.X < ColCount() - 1 &&
          b.X + s.X < ColCount())
        SetCol(b.X + s.X);
      break;
    case VK_DOWN:
      // The same for rows: go to the block's last row, then let the inherited handler take the
      // step out of it.
      if (hasRecord && b.Y + s.Y >= Row() && Row() < RowCount() - 1 && b.Y < RowCount() - 1)
        SetRow(b.Y + s.Y);
      break;
    default: break;
  }
  TStringGrid::KeyDown(Key, Shift);
  // The inherited step may land on a covered cell of another block, so the current cell is brought
  // to that block's base.
  MoveToBaseCell();
}

bool TBaseGrid::DoMouseWheel(TShiftState Shift, int Delta, TPoint MousePos) {
  bool result = TStringGrid::DoMouseWheel(Shift, Delta, MousePos);
  if (Delta < 0 && HideLastRow && Row() - TopRow() > VisibleRowCount() && Row() != RowCount() - 1)
    SetTopRow(TopRow() + 1);
  MoveToBaseCell();
  return result;
}

bool TBaseGrid::SelectCell(int ACol, int ARow) {
  const bool moving = ACol != Col() || ARow != Row();
  // Done before the inherited call, while Col and Row still name the old cell. The whole block is
  // invalidated, since the selection affects its look beyond a single cell.
  if (moving) InvalidateMergedCell(Col(), Row());
  bool result = TStringGrid::SelectCell(ACol, ARow);
  if (moving) InvalidateMergedCell(ACol, ARow);
  return result;
}

void TBaseGrid::TopLeftChanged() {
  TStringGrid::TopLeftChanged();
  // A merge in the fixed columns can reach over rows that have just scrolled, so the merged cells
  // in view are invalidated as whole blocks.
  if (FixedCols() > 0)
    for (int c = 0; c < FixedCols(); ++c)
      for (int r = TopRow(); r <= TopRow() + VisibleRowCount() && r < RowCount(); ++r)
        if (IsMergedCell(c, r)) InvalidateMergedCell(c, r);
  // The same for fixed rows, whose merges can reach over columns that scroll sideways.
  if (FixedRows() > 0)
    for (int r = 0; r < FixedRows(); ++r)
      for (int c = LeftCol(); c <= LeftCol() + VisibleColCount() && c < ColCount(); ++c)
        if (IsMergedCell(c, r)) InvalidateMergedCell(c, r);
}
