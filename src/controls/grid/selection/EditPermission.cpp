// The password query of cells and the mouse-position tests.
#include "controls/grid/core/AdvStringGrid.h"

#include <cstdlib>

// Asks a handler whether a cell is a password cell and relates mouse positions to cells and their
// borders. Without a handler the answer is false.
bool TAdvStringGrid::CellIsPassword(int ACol, int ARow) {
  bool isPassword = false;
  if (OnIsPasswordCell) OnIsPasswordCell(this, ACol, ARow, isPassword);
  return isPassword;
}

void TAdvStringGrid::MouseToCellScreen(TPoint ScreenPoint, int& ACol, int& ARow) const {
  // MouseToCell works in client coordinates, so the screen point is converted first.
  const TPoint p = ScreenToClient(ScreenPoint);
  MouseToCell(p.X, p.Y, ACol, ARow);
}

bool TAdvStringGrid::IsOnFixedSizingBorder(int X, int Y) {
  int c = -1, r = -1;
  MouseToCell(X, Y, c, r);
  // A negative index means no cell was hit, so there is no rectangle to measure against.
  if (c < 0 || r < 0) return false;
  const TRect R = CellRectEx(c, r);
  bool result = false;
  if (r <= FixedRows() && (Options() & goColSizing)) result = std::abs(X - R.Left) < 4 || std::abs(X - R.Right) < 4;
  if (c <= FixedCols() && (Options() & goRowSizing)) result = std::abs(Y - R.Top) < 4 || std::abs(Y - R.Bottom) < 4;
  return result;
}
