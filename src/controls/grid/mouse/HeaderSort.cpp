// Sorting by a click on the sort row's header (with the undo-sort cycle and index sorts), the
// row order it keeps to restore the unsorted order, and column auto-sizing by a double click.
#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/mouse/CellTargets_p.h"

#include <algorithm>
#include <numeric>

using namespace gridmouse;

namespace {
// Numbers compare by value, everything else by text.
int CompareCells(const String& A, const String& B) {
  double a = 0, b = 0;
  if (!A.empty() && !B.empty() && TryStrToFloat(A, a) && TryStrToFloat(B, b)) return a < b ? -1 : a > b ? 1 : 0;
  return A.compare(B);
}
}  // namespace

void TAdvStringGrid::ApplySort() {
  const int first = FixedRows(), last = RowCount() - FixedFooters() - 1;
  const int col = SortSettings.Column;
  if (col < 0 || last <= first) return;
  const int n = last - first + 1;
  if (static_cast<int>(FUnsortedOrder.size()) != n) {
    FUnsortedOrder.resize(static_cast<size_t>(n));
    std::iota(FUnsortedOrder.begin(), FUnsortedOrder.end(), 0);
  }
  std::vector<String> keys;
  keys.reserve(static_cast<size_t>(n));
  for (int r = first; r <= last; ++r) keys.push_back(HtmlToPlainTextEx(Cells(col, r)));
  std::vector<int> perm(static_cast<size_t>(n));
  std::iota(perm.begin(), perm.end(), 0);
  const bool desc = SortSettings.Direction == sdDescending;
  std::stable_sort(perm.begin(), perm.end(), [&](int x, int y) {
    const int c = CompareCells(keys[static_cast<size_t>(x)], keys[static_cast<size_t>(y)]);
    return desc ? c > 0 : c < 0;
  });
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = FUnsortedOrder[static_cast<size_t>(perm[static_cast<size_t>(i)])];
  // Rows move one by one: the row that belongs at i is fetched from where it is now.
  std::vector<int> at(static_cast<size_t>(n));
  std::iota(at.begin(), at.end(), 0);
  FSorting = true;
  BeginUpdate();
  for (int i = 0; i < n; ++i) {
    const auto it = std::find(at.begin() + i, at.end(), perm[static_cast<size_t>(i)]);
    const int from = static_cast<int>(it - at.begin());
    if (from != i) {
      MoveRow(first + from, first + i);
      const int v = *it;
      at.erase(it);
      at.insert(at.begin() + i, v);
    }
  }
  EndUpdate();
  FSorting = false;
  FUnsortedOrder = order;
  Invalidate();
}

void TAdvStringGrid::RestoreUnsortedOrder() {
  const int first = FixedRows();
  const int n = static_cast<int>(FUnsortedOrder.size());
  if (n == 0 || n != RowCount() - FixedFooters() - first) return;
  FSorting = true;
  BeginUpdate();
  // Row i goes back to position FUnsortedOrder[i]: fetch original row k for each k in turn.
  for (int k = 0; k < n; ++k) {
    const auto it = std::find(FUnsortedOrder.begin() + k, FUnsortedOrder.end(), k);
    const int from = static_cast<int>(it - FUnsortedOrder.begin());
    if (from != k) {
      MoveRow(first + from, first + k);
      FUnsortedOrder.erase(it);
      FUnsortedOrder.insert(FUnsortedOrder.begin() + k, k);
    }
  }
  EndUpdate();
  FSorting = false;
  Invalidate();
}

void TAdvStringGrid::HeaderClickSort(int ACol, int ARow, int X, int Y, TShiftState Shift) {
  TGridMouseState& m = FMouse;
  if (ACol < FixedCols() && !SortSettings.FixedCols) return;
  const int C = RealColIndex(ACol);
  if (TCellGraphic* g = Graphic(*this, C, ARow); g && IsCheckBoxCell(*this, C, ARow) && OnCheckBoxMouseUp)
    OnCheckBoxMouseUp(this, C, ARow, g->CellBoolean);
  bool doSort = true;
  if (m.SkipSortOnce) {
    m.SkipSortOnce = false;
    return;
  }
  const TRect R = CellRectEx(ACol, ARow);
  if (ARow == 0 && (Options() & goColSizing) && (X - R.Left < 4 || R.Right - X < 4)) return;
  int pressCol = -1, pressRow = -1;
  MouseToCell(m.PressX, m.PressY, pressCol, pressRow);
  const bool conditions = ARow == SortSettings.Row && pressRow == SortSettings.Row && FixedRows() > 0 &&
                          !(IsCheckBoxCell(*this, C, ARow) && CheckBoxRect(R).Contains(X, Y)) &&
                          SortSettings.Show && RowCount() > 2 && !m.MoveEnded;
  if (conditions && OnCanSort) OnCanSort(this, C, doSort);
  if (!conditions) return;
  if (!doSort) {
    RepaintCell(ACol, SortSettings.Row);
    return;
  }
  MouseEndCellEdit();
  bool restored = false;
  if (SortSettings.IndexShow) {
    auto& idx = SortSettings.Indexes;
    const bool key = SortSettings.IndexSortKey == ikCtrl ? (Shift & ssCtrl) != 0 : (Shift & ssShift) != 0;
    auto found = std::find_if(idx.begin(), idx.end(), [&](int e) { return (e & 0xFFFF) == C; });
    const int init = SortSettings.InitSortDirection == sdDescending ? 1 << 16 : 0;
    if (key) {
      if (found == idx.end()) idx.push_back(C | init);
      else *found ^= 1 << 16;
    } else if (idx.size() == 1 && found != idx.end()) {
      *found ^= 1 << 16;
    } else {
      idx.assign(1, C | init);
    }
    // The index sort runs from the last key to the first, each stable.
    for (auto it = idx.rbegin(); it != idx.rend(); ++it) {
      SortSettings.Column = *it & 0xFFFF;
      SortSettings.Direction = (*it >> 16) ? sdDescending : sdAscending;
      ApplySort();
    }
    SortSettings.Column = idx.empty() ? -1 : (idx.front() & 0xFFFF);
  } else {
    if (SortSettings.Column == C) {
      const TSortDirection before = SortSettings.Direction;
      if (before != SortSettings.InitSortDirection && SortSettings.UndoSort) {
        RestoreUnsortedOrder();
        SortSettings.Column = -1;
        SortSettings.Direction = SortSettings.InitSortDirection;
        restored = true;
      } else {
        SortSettings.Direction = before == sdAscending ? sdDescending : sdAscending;
      }
    } else {
      SortSettings.Direction = SortSettings.InitSortDirection;
      SortSettings.Column = C;
    }
    const int left = LeftCol();
    if (!restored) ApplySort();
    if (Navigation.KeepHorizScroll && (Options() & goRowSelect)) SetLeftCol(left);
  }
  if (OnClickSort) OnClickSort(this, SortSettings.Column);
}
