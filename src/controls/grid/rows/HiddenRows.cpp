// Hidden columns and rows. A hidden column stays in the cell store beyond ColCount and the
// visibility table maps display columns onto real ones; a hidden row leaves the grid for a
// TGridItem record holding its texts, cell records and height, and comes back from it.
#include "controls/grid/core/AdvStringGrid.h"

#include <algorithm>
#include <climits>
#include <iterator>


// --- columns ---

bool TAdvStringGrid::IsHiddenColumn(int ACol) const {
  return ACol >= 0 && ACol < static_cast<int>(FColumnVisible.size()) && !FColumnVisible[static_cast<std::size_t>(ACol)];
}

int TAdvStringGrid::RealColToDisplayCol(int ACol) const {
  if (FHiddenColCount == 0 || ACol <= 0) return ACol;
  const int end = std::min(ACol, static_cast<int>(FColumnVisible.size()));
  int hidden = 0;
  for (int j = 0; j < end; ++j)
    if (!FColumnVisible[static_cast<std::size_t>(j)]) ++hidden;
  return ACol - hidden;
}

int TAdvStringGrid::DisplayColToRealCol(int ACol) const {
  if (FHiddenColCount == 0 || ACol < 0) return ACol;
  int visible = 0;
  const int size = static_cast<int>(FColumnVisible.size());
  for (int j = 0; j < size; ++j) {
    if (!FColumnVisible[static_cast<std::size_t>(j)]) continue;
    if (visible == ACol) return j;
    ++visible;
  }
  // Beyond the table every column is visible.
  return size + (ACol - visible);
}

void TAdvStringGrid::HideColumns(int FromCol, int ToCol) {
  EndCellEdit();
  const int total = ColCount() + FHiddenColCount;
  for (int i = std::max(FromCol, 0); i <= ToCol && i < total; ++i) {
    if (IsHiddenColumn(i) || ColCount() <= 1) continue;
    const int d = RealColToDisplayCol(i);
    if (FColumnVisible.size() <= static_cast<std::size_t>(i)) FColumnVisible.resize(static_cast<std::size_t>(i) + 1, true);
    if (FSavedColWidths.size() <= static_cast<std::size_t>(i)) FSavedColWidths.resize(static_cast<std::size_t>(i) + 1, 0);
    FSavedColWidths[static_cast<std::size_t>(i)] = ColWidths(d);
    for (int k = d; k < ColCount() - 1; ++k) SetColWidths(k, ColWidths(k + 1));
    ++FHiddenColCount;
    FColumnVisible[static_cast<std::size_t>(i)] = false;
    if (Col() == ColCount() - 1 && Col() > 0) SetCol(Col() - 1);
    SetColCount(ColCount() - 1);
  }
  Invalidate();
}

void TAdvStringGrid::UnHideColumns(int FromCol, int ToCol) {
  EndCellEdit();
  const int end = std::min(ToCol, static_cast<int>(FColumnVisible.size()) - 1);
  for (int i = std::max(FromCol, 0); i <= end; ++i) {
    if (!IsHiddenColumn(i)) continue;
    --FHiddenColCount;
    FColumnVisible[static_cast<std::size_t>(i)] = true;
    SetColCount(ColCount() + 1);
    const int d = RealColToDisplayCol(i);
    for (int k = ColCount() - 1; k > d; --k) SetColWidths(k, ColWidths(k - 1));
    SetColWidths(d, FSavedColWidths[static_cast<std::size_t>(i)]);
  }
  Invalidate();
}

// --- rows ---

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
  const auto it = std::lower_bound(FHiddenRows.begin(), FHiddenRows.end(), ARow,
                                   [](const std::unique_ptr<TGridItem>& item, int r) { return item->Idx < r; });
  return ARow - static_cast<int>(it - FHiddenRows.begin());
}

bool TAdvStringGrid::IsHiddenRow(int ARow) const {
  const auto it = std::lower_bound(FHiddenRows.begin(), FHiddenRows.end(), ARow,
                                   [](const std::unique_ptr<TGridItem>& item, int r) { return item->Idx < r; });
  return it != FHiddenRows.end() && (*it)->Idx == ARow;
}

void TAdvStringGrid::HideRows(int FromRow, int ToRow) {
  if (FromRow < 0 || ToRow < FromRow) return;
  const auto first = std::lower_bound(FHiddenRows.begin(), FHiddenRows.end(), FromRow,
                                      [](const std::unique_ptr<TGridItem>& item, int r) { return item->Idx < r; });
  std::size_t p = static_cast<std::size_t>(first - FHiddenRows.begin());
  const int a = FromRow - static_cast<int>(p);
  // Only rows that exist and are not hidden yet leave the grid.
  std::vector<std::unique_ptr<TGridItem>> made;
  const int cols = ColCount() + FHiddenColCount;
  int display = a;
  for (int r = FromRow; r <= ToRow && display < RowCount(); ++r) {
    if (IsHiddenRow(r)) continue;
    auto item = std::make_unique<TGridItem>();
    item->Idx = r;
    // Rows hidden one by one belong to no hide level: restoring a level leaves them hidden.
    item->Level = -1;
    item->ByNode = FContracting;
    item->Height = RowHeights(display);
    for (int c = 0; c < cols; ++c) item->Items().AddObject(GridCells(c, display), GridObjects(c, display));
    made.push_back(std::move(item));
    ++display;
  }
  if (made.empty()) return;
  const int count = static_cast<int>(made.size());
  for (int i = 0; i < ControlList.Count(); ++i) {
    TControlItem& ci = ControlList.Control(i);
    if (ci.X == 1 && ci.Y == a && ci.Control) ci.Control->SetVisible(false);
  }
  // The cells now belong to the records: the rows' slots are emptied, not freed.
  for (int r = a; r < a + count; ++r) CellStore().ClearRow(r);
  // Each record goes where it keeps the store in real-index order, also between rows of the
  // range that were hidden already.
  for (auto& item : made) {
    const auto at = std::lower_bound(FHiddenRows.begin() + static_cast<std::ptrdiff_t>(p), FHiddenRows.end(),
                                     item->Idx,
                                     [](const std::unique_ptr<TGridItem>& i, int r) { return i->Idx < r; });
    p = static_cast<std::size_t>(at - FHiddenRows.begin()) + 1;
    FHiddenRows.insert(at, std::move(item));
  }
  DeleteRowsCore(a, count, false);
  UpdateCellControls(false);
}

void TAdvStringGrid::UnHideRows(int FromRow, int ToRow) { ShowHiddenRows(FromRow, ToRow, false); }

void TAdvStringGrid::ShowHiddenRows(int FromRow, int ToRow, bool NodeRowsOnly) {
  if (!IsHiddenRow(FromRow)) return;
  const auto first = std::lower_bound(FHiddenRows.begin(), FHiddenRows.end(), FromRow,
                                      [](const std::unique_ptr<TGridItem>& item, int r) { return item->Idx < r; });
  auto last = first;
  while (last != FHiddenRows.end() && (*last)->Idx <= ToRow) ++last;
  // The rows that stay hidden keep their order in the store.
  std::vector<std::unique_ptr<TGridItem>> back;
  auto kept = first;
  for (auto it = first; it != last; ++it) {
    if (NodeRowsOnly && !(*it)->ByNode) *kept++ = std::move(*it);
    else back.push_back(std::move(*it));
  }
  FHiddenRows.erase(kept, last);
  if (back.empty()) return;
  // Each row comes back at the display index its real index takes once the range is back.
  // Unhiding moves no other row's real index.
  TFooterRowHold hold(*this);
  FKeepHiddenRowIdx = true;
  for (auto& item : back) {
    const int d = DisplRowIndex(item->Idx);
    InsertRowsCore(d, 1, true);
    PutBackHiddenRow(*item, d);
    HandBackGroupedCell(*item, d);
    if (item->Idx == FromRow)
      for (int i = 0; i < ControlList.Count(); ++i) {
        TControlItem& ci = ControlList.Control(i);
        if (ci.X == 1 && ci.Y == d && ci.Control) {
          const TRect r = CellRect(1, d);
          ci.Control->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top - 1);
          ci.Control->SetVisible(true);
        }
      }
  }
  FKeepHiddenRowIdx = false;
  hold.Release();
  UpdateCellControls(false);
}

namespace {
// A hidden row's record back into the empty row ARow of Store, its texts moved: the record is
// dropped afterwards. Heights are the caller's.
void MoveBackHiddenRow(TGridCellStore& Store, TGridItem& Item, int ARow) {
  TStringList& cells = Item.Items();
  for (int c = 0; c < cells.Count(); ++c) {
    if (!cells[c].empty()) Store.SetText(c, ARow, cells.TakeString(c));
    if (void* o = cells.Objects(c)) Store.SetObject(c, ARow, o);
  }
}
}  // namespace

void TAdvStringGrid::HandBackGroupedCell(TGridItem& Item, int ARow) {
  if (Item.GroupedCell) CellProperties(0, ARow)->GroupedCell = std::move(Item.GroupedCell);
}

void TAdvStringGrid::PutBackHiddenRow(const TGridItem& Item, int ARow) {
  const TStringList& cells = Item.Items();
  for (int c = 0; c < cells.Count(); ++c) {
    if (!cells[c].empty()) SetGridCells(c, ARow, cells[c]);
    if (void* o = cells.Objects(c)) SetGridObjects(c, ARow, static_cast<TObject*>(o));
  }
  SetRowHeights(ARow, Item.Height);
}

void TAdvStringGrid::ReleaseRowsBeyond(int ARow, int Count) {
  const int cols = std::max(ColCount() + FHiddenColCount, FLargestColCount);
  FreeCellPropertiesRange(0, ARow, ARow + Count - 1, cols - 1);
  for (int r = ARow; r < ARow + Count; ++r) CellStore().ClearRow(r);
}

void TAdvStringGrid::MoveRowCells(int From, int To, int Cols) {
  // The rows change places whole, without copying a text; what lies beyond Cols is not moved.
  CellStore().ClearRow(To);
  CellStore().SwapRows(From, To);
  std::vector<int> beyond;
  Store().ForEachCellIn(Cols, To, INT_MAX, To, [&beyond](int c, int) { beyond.push_back(c); });
  for (int c : beyond) {
    CellStore().SetText(c, To, String());
    CellStore().SetObject(c, To, nullptr);
  }
}

void TAdvStringGrid::HideRowList(const TIntList& List) {
  const int cols = ColCount() + FHiddenColCount;
  std::vector<int> rows;
  for (int i = 0; i < List.Count(); ++i) {
    const int v = List.Items(i);
    // The one-pass compaction needs strictly ascending rows inside the grid.
    if (v >= 0 && v < RowCount() && (rows.empty() || v > rows.back())) rows.push_back(v);
  }
  // The grid keeps one row: a list naming every row leaves the first of them in view.
  if (!rows.empty() && static_cast<int>(rows.size()) >= RowCount()) rows.erase(rows.begin());
  if (rows.empty()) {
    // An empty level is a level all the same: it is removed like any other.
    ++FHideLevel;
    return;
  }
  std::vector<std::unique_ptr<TGridItem>> made;
  std::size_t h = 0;
  int hiddenBefore = 0;
  for (int v : rows) {
    // Real index: the display row plus the hidden rows at or before it.
    while (h < FHiddenRows.size() && FHiddenRows[h]->Idx <= v + hiddenBefore) {
      ++hiddenBefore;
      ++h;
    }
    auto item = std::make_unique<TGridItem>();
    item->Idx = v + hiddenBefore;
    item->Height = RowHeights(v);
    item->Level = FHideLevel;
    item->ByNode = FContracting;
    // The row is emptied below: its texts move into the record.
    TStringList& cells = item->Items();
    cells.SetCapacity(cols);
    for (int c = 0; c < cols; ++c) {
      TObject* o = GridObjects(c, v);
      cells.AddObject(CellStore().TakeText(c, v), o);
    }
    // Emptied at once, so that the next record can take the memory the row gives back.
    CellStore().ClearRow(v);
    made.push_back(std::move(item));
  }
  ++FHideLevel;
  std::vector<int> heights;
  heights.reserve(static_cast<std::size_t>(RowCount()));
  for (int r = 0; r < RowCount(); ++r) heights.push_back(RowHeights(r));
  // The compaction moves the floating footer's row up with the others.
  TFooterRowHold hold(*this);
  std::size_t k = 0;
  // The rows above the first hidden one stay where they are.
  int w = rows.front();
  for (int r = rows.front(); r < RowCount(); ++r) {
    if (k < rows.size() && rows[k] == r) {
      CellStore().ClearRow(r);
      ++k;
      continue;
    }
    if (r != w) {
      MoveRowCells(r, w, cols);
      SetRowHeights(w, heights[static_cast<std::size_t>(r)]);
    }
    ++w;
  }
  SetRowCount(RowCount() - static_cast<int>(rows.size()));
  std::vector<std::unique_ptr<TGridItem>> merged;
  merged.reserve(FHiddenRows.size() + made.size());
  std::merge(std::make_move_iterator(FHiddenRows.begin()), std::make_move_iterator(FHiddenRows.end()),
             std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()), std::back_inserter(merged),
             [](const std::unique_ptr<TGridItem>& a, const std::unique_ptr<TGridItem>& b) { return a->Idx < b->Idx; });
  FHiddenRows = std::move(merged);
  hold.Release();
  UpdateCellControls(false);
}

void TAdvStringGrid::UnHideRowsAll() {
  if (FHiddenRows.empty()) return;
  // With nothing left hidden, a row's real index is its display row.
  std::vector<std::unique_ptr<TGridItem>> back = std::move(FHiddenRows);
  FHiddenRows.clear();
  std::vector<int> at;
  at.reserve(back.size());
  for (const auto& item : back) at.push_back(item->Idx);
  PutBackHiddenRows(back, at);
  FHideLevel = 0;
  // Every filter level is back with its rows, and every node shows its rows: none is contracted.
  FFilterLevels.clear();
  if (HasNodes())
    for (int r = 0; r < RowCount(); ++r)
      if (TCellGraphic* g = GetCellGraphic(0, r); g && g->CellType == ctNode) g->CellBoolean = false;
}

void TAdvStringGrid::UnHideRowsLastLevel() {
  if (FHideLevel > 0) UnHideRowsOfLevel(FHideLevel - 1);
}

void TAdvStringGrid::UnHideRowsOfLevel(int Level) {
  // Each record of the level returns to the display row its real index takes among the rows that
  // stay hidden; the store is in real-index order, so one pass counts those before it.
  std::vector<std::unique_ptr<TGridItem>> back, kept;
  std::vector<int> at;
  for (auto& item : FHiddenRows) {
    if (item->Level == Level) {
      at.push_back(item->Idx - static_cast<int>(kept.size()));
      back.push_back(std::move(item));
    } else {
      kept.push_back(std::move(item));
    }
  }
  FHiddenRows = std::move(kept);
  if (!back.empty()) PutBackHiddenRows(back, at);
}

void TAdvStringGrid::PutBackHiddenRows(std::vector<std::unique_ptr<TGridItem>>& Back, std::vector<int>& At) {
  if (Row() >= RowCount()) MoveToCell(FixedCols(), FixedRows());
  const int n = static_cast<int>(Back.size());
  const int old = RowCount();
  const int count = old + n;
  // Targets strictly ascending inside the new count, whatever the records say, so every record
  // and every shown row finds a place.
  for (int i = 0; i < n; ++i) {
    auto& d = At[static_cast<std::size_t>(i)];
    d = std::max(d, i == 0 ? 0 : At[static_cast<std::size_t>(i) - 1] + 1);
  }
  for (int i = n - 1; i >= 0; --i) {
    auto& d = At[static_cast<std::size_t>(i)];
    d = std::min(d, i == n - 1 ? count - 1 : At[static_cast<std::size_t>(i) + 1] - 1);
  }
  const int cols = ColCount() + FHiddenColCount;
  std::vector<int> heights;
  heights.reserve(static_cast<std::size_t>(old));
  for (int r = 0; r < old; ++r) heights.push_back(RowHeights(r));
  TFooterRowHold hold(*this);
  // The rows coming back take the places beyond the count: what was kept there goes, records
  // and all.
  ReleaseRowsBeyond(old, n);
  SetRowCount(count);
  // Fill from the bottom in one pass: a hidden row lands at its target, the shown rows move down
  // past it (the floating footer's row to the new end).
  int s = old - 1;
  for (int t = count - 1, cur = n - 1; t >= 0 && cur >= 0; --t) {
    if (At[static_cast<std::size_t>(cur)] == t) {
      CellStore().ClearRow(t);
      std::unique_ptr<TGridItem>& item = Back[static_cast<std::size_t>(cur)];
      MoveBackHiddenRow(CellStore(), *item, t);
      HandBackGroupedCell(*item, t);
      SetRowHeights(t, item->Height);
      // Dropped at once, so that the next row can take the memory the record gives back.
      item.reset();
      --cur;
    } else {
      if (s < t) {
        MoveRowCells(s, t, cols);
        SetRowHeights(t, heights[static_cast<std::size_t>(s)]);
      }
      --s;
    }
  }
  hold.Release();
  UpdateCellControls(false);
}
