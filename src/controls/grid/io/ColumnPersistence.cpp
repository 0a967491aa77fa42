// Column widths ("Col<i>") and the column order ("Pos<i>") kept in a section of an INI file or of
// the registry's stand-in, as the grid's ColumnSize names them. The store is read whole, so its
// values are untrusted: widths out of range and orders that are not permutations are not used.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/support/GridCommon_p.h"
#include "platform/runtime/IniFiles.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {
String ColName(int I) { return u"Col" + IntToStr(I); }
String PosName(int I) { return u"Pos" + IntToStr(I); }

// The store ColumnSize names; nullptr when Key or Section is empty.
std::unique_ptr<TIniFile> OpenStore(const TColumnSize& Size) {
  if (Size.Key.empty() || Size.Section.empty()) return nullptr;
  if (Size.Location == clIniFile) return std::make_unique<TIniFile>(Size.Key);
  return std::make_unique<TRegistryIniFile>(Size.Key);
}

// Whether Order holds each of 0 .. Count - 1 once.
bool IsPermutation(const std::vector<int>& Order, int Count) {
  if (static_cast<int>(Order.size()) != Count) return false;
  std::vector<bool> seen(static_cast<std::size_t>(Count));
  for (int v : Order) {
    if (v < 0 || v >= Count || seen[static_cast<std::size_t>(v)]) return false;
    seen[static_cast<std::size_t>(v)] = true;
  }
  return true;
}
}  // namespace

void TAdvStringGrid::SaveColumnWidths() {
  auto store = OpenStore(ColumnSize);
  if (!store) return;
  for (int i = 0; i < ColCount(); ++i) store->WriteInteger(ColumnSize.Section, ColName(i), ColWidths(i));
  store->UpdateFile();
}

void TAdvStringGrid::LoadColumnWidths() {
  auto store = OpenStore(ColumnSize);
  if (!store) return;
  for (int i = 0; i < ColCount(); ++i) {
    const int w = store->ReadInteger(ColumnSize.Section, ColName(i), ColWidths(i));
    if (w != ColWidths(i) && w >= 0 && w <= kMaxColWidth) SetColWidths(i, w);
  }
  store->UpdateFile();
}

void TAdvStringGrid::SaveColumnPositions() {
  auto store = OpenStore(ColumnSize);
  if (!store) return;
  // Every real column has its entry, the hidden ones too.
  if (FColumnOrder.Count() != GetAllColCount()) ResetColumnOrder();
  for (int i = 0; i < FColumnOrder.Count(); ++i)
    store->WriteInteger(ColumnSize.Section, PosName(i), FColumnOrder.Items(i));
  store->UpdateFile();
}

void TAdvStringGrid::LoadColumnPositions() {
  auto store = OpenStore(ColumnSize);
  if (!store) return;
  if (store->ReadInteger(ColumnSize.Section, PosName(0), -1) == -1) {
    store->UpdateFile();
    return;
  }
  const int n = GetAllColCount();
  std::vector<int> stored;
  for (int i = 0; i < n; ++i)
    if (const int v = store->ReadInteger(ColumnSize.Section, PosName(i), -1); v != -1) stored.push_back(v);
  store->UpdateFile();
  if (!IsPermutation(stored, n)) {
    ResetColumnOrder();
    return;
  }
  if (FColumnOrder.Count() != n) ResetColumnOrder();
  // Hidden columns are shown for the moves, so that widths travel with their columns, and the
  // same columns are hidden again wherever the order puts them.
  std::vector<int> hidden;
  for (int c = 0; c < n; ++c)
    if (IsHiddenColumn(c)) hidden.push_back(FColumnOrder.Items(c));
  TFooterCalcHold footer(*this);
  UnHideColumnsAll();
  // Position i takes the column that stood at stored[i] before any move; the grid may stand in
  // any order already.
  for (int i = 0; i < n; ++i) {
    const int j = FColumnOrder.IndexOf(stored[static_cast<std::size_t>(i)]);
    if (j > i) MoveColumn(j, i);
  }
  for (int c = 0; c < n; ++c)
    if (std::find(hidden.begin(), hidden.end(), FColumnOrder.Items(c)) != hidden.end()) HideColumn(c);
  footer.Release();
}

void TAdvStringGrid::ResetColumnOrder() {
  FColumnOrder.Clear();
  for (int i = 0; i < GetAllColCount(); ++i) FColumnOrder.Insert(i, i);
}

void TAdvStringGrid::ApplyColumnOrder() {
  UnHideColumnsAll();
  if (FColumnOrder.Count() == 0) {
    ResetColumnOrder();
    return;
  }
  const int n = std::min(ColCount(), FColumnOrder.Count());
  TFooterCalcHold footer(*this);
  // Each pass settles at least the entries it moves; n + 1 passes bound a list that never settles.
  for (int pass = 0; pass <= n; ++pass) {
    bool moved = false;
    for (int i = 0; i < n; ++i) {
      const int to = FColumnOrder.Items(i);
      if (to >= 0 && to < i) {
        MoveColumn(i, to);
        moved = true;
      }
    }
    if (!moved) break;
  }
  footer.Release();
}

namespace {
std::vector<int> Entries(const TIntList& List) {
  std::vector<int> v;
  for (int i = 0; i < List.Count(); ++i) v.push_back(List.Items(i));
  return v;
}

void SetEntries(TIntList& List, const std::vector<int>& Values) {
  List.Clear();
  for (int v : Values) List.Insert(List.Count(), v);
}
}  // namespace

void TAdvStringGrid::ColumnOrderMoved(int FromIndex, int ToIndex) {
  if (FColumnOrder.Count() != GetAllColCount()) ResetColumnOrder();
  const int n = FColumnOrder.Count();
  if (FromIndex < 0 || FromIndex >= n || ToIndex < 0 || ToIndex >= n) return;
  const int v = FColumnOrder.Items(FromIndex);
  FColumnOrder.Delete(FromIndex);
  FColumnOrder.Insert(ToIndex, v);
}

void TAdvStringGrid::ColumnOrderRemoved(int ACol, int Count, int OldTotal) {
  // A list that does not stand for the real columns is made anew at its next use.
  if (FColumnOrder.Count() != OldTotal || ACol < 0 || Count <= 0 || ACol + Count > OldTotal) {
    FColumnOrder.Clear();
    return;
  }
  std::vector<int> order = Entries(FColumnOrder);
  const std::vector<int> gone(order.begin() + ACol, order.begin() + ACol + Count);
  order.erase(order.begin() + ACol, order.begin() + ACol + Count);
  // The columns that stay keep their order: their indexes close up over the removed ones.
  for (int& v : order) v -= static_cast<int>(std::count_if(gone.begin(), gone.end(), [v](int g) { return g < v; }));
  SetEntries(FColumnOrder, order);
}

void TAdvStringGrid::ColumnOrderInserted(int ACol, int Count, int OldTotal, int Index) {
  if (FColumnOrder.Count() != OldTotal || ACol < 0 || Count <= 0 || ACol > OldTotal) {
    FColumnOrder.Clear();
    return;
  }
  std::vector<int> order = Entries(FColumnOrder);
  // New columns count as standing, before any move, where Index says, or where the column they
  // were inserted before stood.
  if (Index < 0 || Index > static_cast<int>(order.size()))
    Index = ACol < static_cast<int>(order.size()) ? order[static_cast<std::size_t>(ACol)] : static_cast<int>(order.size());
  for (int& v : order)
    if (v >= Index) v += Count;
  for (int i = 0; i < Count; ++i) order.insert(order.begin() + ACol + i, Index + i);
  SetEntries(FColumnOrder, order);
}
