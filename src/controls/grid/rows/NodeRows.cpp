// Node rows: a ctNode graphic in column 0 owns the rows of its span; contracting hides them
// through the hidden-row store, expanding shows them again. Levels live in column 0's
// NodeLevel.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editing/FlagScope.h"

#include <algorithm>

namespace {

TCellGraphic* NodeGraphic(TAdvStringGrid& G, int ARow) {
  TCellGraphic* g = ARow >= 0 ? G.GetCellGraphic(0, ARow) : nullptr;
  return g && g->CellType == ctNode ? g : nullptr;
}

}  // namespace

bool TAdvStringGrid::IsNode(int ARow) { return NodeGraphic(*this, ARow) != nullptr; }

bool TAdvStringGrid::IsSummaryRow(int ARow) { return ARow >= 0 && GetCellType(0, ARow) == ctSummary; }

bool TAdvStringGrid::GetNodeState(int ARow) {
  const TCellGraphic* g = NodeGraphic(*this, ARow);
  return g && g->CellBoolean;
}

int TAdvStringGrid::GetNodeLevel(int ARow) {
  if (!IsNode(ARow)) return -1;
  return HasCellProperties(0, ARow) ? CellProperties(0, ARow)->NodeLevel : 0;
}

int TAdvStringGrid::GetNodeSpan(int ARow) {
  const TCellGraphic* g = NodeGraphic(*this, ARow);
  return g ? g->CellIndex : -1;
}

int TAdvStringGrid::GetNodeCounter(int ARow) {
  const TCellGraphic* g = NodeGraphic(*this, ARow);
  return g ? g->CellErrFrom : 0;
}

void TAdvStringGrid::AddNodeCounter(int ARow, int Delta) {
  if (TCellGraphic* g = NodeGraphic(*this, ARow)) g->CellErrFrom += Delta;
}

void TAdvStringGrid::AddNodeSpan(int ARow, int Delta) {
  if (TCellGraphic* g = NodeGraphic(*this, ARow)) g->CellIndex += Delta;
}

int TAdvStringGrid::GetParentNode(int ARow) {
  if (!HasNodes()) return -1;
  int level = 0xFFFF, result = -1;
  if (IsNode(ARow)) {
    level = GetNodeLevel(ARow);
    result = ARow;
  }
  int hiddenSpan = 0;
  for (int r = ARow; r >= FixedRows(); --r) {
    if (!IsNode(r) || GetNodeLevel(r) >= level) continue;
    const int span = GetNodeSpan(r);
    if (GetNodeState(r)) hiddenSpan += span - 1;
    if (ARow < r + span - hiddenSpan) return r;
  }
  return result;
}

int TAdvStringGrid::GetTreeLineKind(int ARow) {
  if (IsNode(ARow)) return 0;
  if (ARow >= RowCount() - FixedFooters() - 1) return 1;
  const int level = HasCellProperties(0, ARow) ? CellProperties(0, ARow)->NodeLevel : 0;
  return HasCellProperties(0, ARow + 1) && CellProperties(0, ARow + 1)->NodeLevel >= level ? 2 : 1;
}

bool TAdvStringGrid::HasNodes() { return FNodeCount > 0; }

int TAdvStringGrid::GetNodeIndent(int ARow) {
  if (!HasNodes() || ARow < 0 || !HasCellProperties(0, ARow)) return 0;
  return CellProperties(0, ARow)->NodeLevel * CellNode.NodeIndent();
}

void TAdvStringGrid::AddNode(int ARow, int Span) {
  const int d = DisplRowIndex(ARow);
  if (d < 0 || d >= RowCount()) return;
  TCellGraphic* g = CreateCellGraphic(0, d);
  g->CellType = ctNode;
  g->CellHAlign = haBeforeText;
  g->CellVAlign = vaCenter;
  g->CellBoolean = false;
  g->CellIndex = Span;
  g->CellAngle = d;
  g->CellErrFrom = 0;
  g->Value = -1;
  for (int r = d; r < std::min(d + Span, RowCount()); ++r) ++CellProperties(0, r)->NodeLevel;
  if (FNodeCount == 0) InvalidateCol(0);
  ++FNodeCount;
  if (Col() == 0 && ColCount() > 1) SetCol(1);
}

void TAdvStringGrid::MarkSummaryRow(int ARow) {
  const int d = DisplRowIndex(ARow);
  if (d < 0 || d >= RowCount()) return;
  CreateCellGraphic(0, d)->CellType = ctSummary;
}

void TAdvStringGrid::LowerSpanLevels(int ARow) {
  const int span = GetNodeSpan(ARow);
  for (int r = ARow; r < std::min(ARow + span, RowCount()); ++r)
    if (HasCellProperties(0, r) && CellProperties(0, r)->NodeLevel > 0) --CellProperties(0, r)->NodeLevel;
  RemoveCellGraphic(0, ARow);
  FNodeCount = std::max(0, FNodeCount - 1);
}

void TAdvStringGrid::RemoveNode(int ARow) {
  ExpandNode(ARow);
  const int d = DisplRowIndex(ARow);
  if (IsNode(d)) LowerSpanLevels(d);
}

void TAdvStringGrid::RemoveAllNodes() {
  for (int r = 0; r < RowCount(); ++r)
    if (IsNode(r)) {
      ExpandNodeCore(RealRowIndex(r));
      LowerSpanLevels(r);
    }
  Invalidate();
}

int TAdvStringGrid::NodeEnd(int D) {
  const int span = GetNodeSpan(D);
  if (span > 0) {
    // A span counts the rows shown when it was made: with some of them hidden since, it would
    // reach past its own rows. A node of the same or an outer level ends it, so does a row
    // outside every node of its level, and so do the footer rows (the floating footer's row
    // among them).
    const int end = std::min(D + span, RowCount() - FixedFooters());
    const int level = GetNodeLevel(D);
    int e = D + 1;
    auto rowLevel = [this](int r) { return HasCellProperties(0, r) ? CellProperties(0, r)->NodeLevel : 0; };
    while (e < end && !(IsNode(e) && GetNodeLevel(e) <= level) && rowLevel(e) >= level) ++e;
    return std::max(e, D + 1);
  }
  int e = D + 1;
  while (e < RowCount() && !IsNode(e)) ++e;
  return e;
}

void TAdvStringGrid::ExpandNode(int ARow) {
  if (CellNode.ExpandOne)
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (r != DisplRowIndex(ARow) && IsNode(r) && !GetNodeState(r)) ContractNode(RealRowIndex(r));
  ExpandNodeCore(ARow);
}

void TAdvStringGrid::ExpandNodeCore(int ARow) {
  const int d = DisplRowIndex(ARow);
  TCellGraphic* g = NodeGraphic(*this, d);
  if (!g || !g->CellBoolean || IsHiddenRow(ARow)) return;
  g->CellBoolean = false;
  const int row = Row(), top = TopRow();
  BeginUpdate();
  // The rows the node hid lie between its real row and the next shown row.
  const int nextShown = d + 1 < RowCount() ? RealRowIndex(d + 1) : RowCount() + NumHiddenRows();
  // Rows hidden otherwise (by the program, a filter) stay hidden.
  if (nextShown - 1 > ARow) ShowHiddenRows(ARow + 1, nextShown - 1, true);
  if (Options() & goRowSelect) {
    if (row < RowCount()) MoveToCell(Col(), row);
    if (top < RowCount()) SetTopRow(top);
  }
  EndUpdate();
}

void TAdvStringGrid::ContractNode(int ARow) {
  EndCellEdit();
  const int d = DisplRowIndex(ARow);
  TCellGraphic* g = NodeGraphic(*this, d);
  if (!g || g->CellBoolean || IsHiddenRow(ARow)) return;
  g->CellBoolean = true;
  const int end = NodeEnd(d);
  // Nested contracted nodes are marked expanded: the outer node shows all of its rows at once.
  for (int r = d + 1; r < end && r < RowCount(); ++r)
    if (TCellGraphic* n = NodeGraphic(*this, r)) n->CellBoolean = false;
  const int lastReal = end - 1 < RowCount() ? RealRowIndex(end - 1) : RowCount() + NumHiddenRows() - 1;
  if (end - 1 > d) {
    const TFlagScope contracting(FContracting, true);
    HideRows(ARow + 1, lastReal);
  }
}

void TAdvStringGrid::ExpandAll() {
  BeginUpdate();
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (IsNode(r) && GetNodeState(r)) ExpandNodeCore(RealRowIndex(r));
  EndUpdate();
}

void TAdvStringGrid::ContractAll() {
  BeginUpdate();
  ExpandAll();
  TIntList rows;
  for (int r = FixedRows(); r < RowCount();) {
    if (!IsNode(r)) {
      ++r;
      continue;
    }
    GetCellGraphic(0, r)->CellBoolean = true;
    const int end = NodeEnd(r);
    for (int c = r + 1; c < end && c < RowCount(); ++c) rows.Add(c);
    // A node of span 0 or less still moves the walk on.
    r = std::max(end, r + 1);
  }
  {
    const TFlagScope contracting(FContracting, true);
    HideRowList(rows);
  }
  UpdateCellControls(false);
  EndUpdate();
}
