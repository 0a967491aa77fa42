// Column widths ("Col<i>") and the column order ("Pos<i>") kept in a section of an INI file or of
// the registry's stand-in, as the grid's ColumnSize names them. The store is read whole, so its
// values are untrusted: widths out of range and orders that are not permutations are not used.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/support/GridCommon_p.h"
#include "platform/runtime/IniFiles.h"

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
  const int n = ColCount();
  std::vector<int> stored;
  for (int i = 0; i < n; ++i)
    if (const int v = store->ReadInteger(ColumnSize.Section, PosName(i), -1); v != -1) stored.push_back(v);
  if (!IsPermutation(stored, n)) {
    ResetColumnOrder();
    store->UpdateFile();
    return;
  }
  // The columns stand in their original order: column p goes to the position that holds p.
  std::vector<int> inverse(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) inverse[static_cast<std::size_t>(stored[static_cast<std::size_t>(i)])] = i;
  FColumnOrder.Clear();
  for (int p : inverse) FColumnOrder.Insert(FColumnOrder.Count(), p);
  ApplyColumnOrder();
  FColumnOrder.Clear();
  for (int v : stored) FColumnOrder.Insert(FColumnOrder.Count(), v);
  store->UpdateFile();
}

void TAdvStringGrid::ResetColumnOrder() {
  FColumnOrder.Clear();
  for (int i = 0; i < ColCount(); ++i) FColumnOrder.Insert(i, i);
}

void TAdvStringGrid::ApplyColumnOrder() {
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

void TAdvStringGrid::ColumnOrderMoved(int FromIndex, int ToIndex) {
  if (FColumnOrder.Count() == 0) ResetColumnOrder();
  const int n = FColumnOrder.Count();
  if (FromIndex < 0 || FromIndex >= n || ToIndex < 0 || ToIndex >= n) return;
  const int v = FColumnOrder.Items(FromIndex);
  FColumnOrder.Delete(FromIndex);
  FColumnOrder.Insert(ToIndex, v);
}
