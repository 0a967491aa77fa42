// Hidden rows and columns: the real and display index mappings.
#include "controls/grid/core/AdvStringGrid.h"

int TAdvStringGrid::RealRowIndex(int ARow) const {
  // Records are ordered by real index: each hidden row at or before the mapped row pushes it on.
  int real = ARow;
  for (const auto& item : FHiddenRows) {
    if (item->Idx <= real) ++real;
    else break;
  }
  return real;
}

int TAdvStringGrid::DisplRowIndex(int ARow) const {
  int below = 0;
  for (const auto& item : FHiddenRows) {
    if (item->Idx < ARow) ++below;
    else break;
  }
  return ARow - below;
}
