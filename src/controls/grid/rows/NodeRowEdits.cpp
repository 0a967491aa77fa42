// Node rows: rows inserted or removed at the top level or inside a
// node, with the spans and counters of the enclosing nodes kept in step.
#include "controls/grid/core/AdvStringGrid.h"

#include <algorithm>

void TAdvStringGrid::InsertTopLevelRow(int ARow) {
  // The row insertion moves the hidden rows behind the new row down by one.
  InsertRows(DisplRowIndex(ARow), 1, true);
}

void TAdvStringGrid::RemoveTopLevelRow(int ARow) {
  if (ARow < 0 || ARow >= RowCount()) return;
  RemoveRows(ARow, 1);
  FLargestRowCount = std::max(RowCount(), FLargestRowCount - 1);
}

void TAdvStringGrid::AdjustEnclosingNodes(int Parent, int Delta) {
  int node = Parent, level = GetNodeLevel(Parent);
  for (;;) {
    if (Delta > 0 || GetNodeSpan(node) > 1) {
      AddNodeSpan(node, Delta);
      AddNodeCounter(node, Delta);
    }
    // Expanded without ExpandOne's contracting of the others: the enclosing nodes stay open.
    ExpandNodeCore(RealRowIndex(node));
    if (level <= 1) return;
    const int outer = GetParentNode(node);
    if (outer < 0 || outer == node || GetNodeLevel(outer) >= level) return;
    node = outer;
    level = GetNodeLevel(outer);
  }
}

void TAdvStringGrid::InsertChildRow(int ARow, int Offset) {
  const int r = DisplRowIndex(ARow);
  if (r < 0 || r >= RowCount()) return;
  const int parent = GetParentNode(r);
  const int level = parent >= 0 ? GetNodeLevel(parent) : 0;
  if (parent >= 0) AdjustEnclosingNodes(parent, 1);
  const bool intoNode = IsNode(r) && Offset == 0;
  const int at = intoNode ? r + 1 : std::min(r + Offset, RowCount());
  InsertRows(at, 1, true);
  if (intoNode) {
    // The node row's texts (and its records but column 0's) go into the new row.
    for (int c = 0; c < GetAllColCount(); ++c) {
      SetGridCells(c, at, GridCells(c, r));
      SetGridCells(c, r, String());
      if (c == 0) continue;
      if (TCellProperties* p = static_cast<TCellProperties*>(GridObjects(c, r))) {
        p->OwnerRow = at;
        SetGridObjects(c, at, p);
        SetGridObjects(c, r, nullptr);
      }
    }
  }
  if (parent >= 0) CellProperties(0, at)->NodeLevel = level;
}

void TAdvStringGrid::RemoveChildRow(int ARow) {
  const int r = DisplRowIndex(ARow);
  if (r < 0 || r >= RowCount()) return;
  const int parent = GetParentNode(r);
  if (parent >= 0) AdjustEnclosingNodes(parent, -1);
  RemoveRows(r, 1);
  FLargestRowCount = std::max(RowCount(), FLargestRowCount - 1);
}
