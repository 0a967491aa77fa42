// The string grid's sparse cell store: rows in blocks of 256 found through a map, the cells of a
// row as a column-sorted vector.
#include "platform/windows/GridCellStore.h"

#include "platform/runtime/Exceptions.h"

#include <algorithm>

namespace {
const String kEmpty;

void CheckIndexes(int Col, int Row) {
  if (Col < 0) RaiseListIndexError(Col);
  if (Row < 0) RaiseListIndexError(Row);
}
}  // namespace

TGridCellStore::TGridCellStore() = default;
TGridCellStore::~TGridCellStore() = default;

const TGridCellStore::Row* TGridCellStore::FindRow(int RowIndex) const {
  int b = RowIndex >> kBlockBits;
  if (b != FLastBlockIndex) {
    auto it = FBlocks.find(b);
    if (it == FBlocks.end()) return nullptr;
    FLastBlockIndex = b;
    FLastBlock = it->second.get();
  }
  return &FLastBlock->rows[RowIndex & (kBlockSize - 1)];
}

TGridCellStore::Row& TGridCellStore::RowFor(int RowIndex) {
  int b = RowIndex >> kBlockBits;
  if (b != FLastBlockIndex) {
    auto& slot = FBlocks[b];
    if (!slot) slot = std::make_unique<Block>();
    FLastBlockIndex = b;
    FLastBlock = slot.get();
  }
  return FLastBlock->rows[RowIndex & (kBlockSize - 1)];
}

const TGridCellStore::Cell* TGridCellStore::FindCell(const Row& r, int Col) {
  // Rows are short and mostly read in column order: check the end before searching.
  if (r.empty() || r.back().first < Col) return nullptr;
  auto it = std::lower_bound(r.begin(), r.end(), Col,
                             [](const std::pair<int, Cell>& e, int c) { return e.first < c; });
  return it != r.end() && it->first == Col ? &it->second : nullptr;
}

TGridCellStore::Cell* TGridCellStore::FindCell(Row& r, int Col) {
  return const_cast<Cell*>(FindCell(static_cast<const Row&>(r), Col));
}

TGridCellStore::Cell& TGridCellStore::CellFor(Row& r, int Col) const {
  if (r.empty()) r.reserve(FRowCapacity);
  if (r.empty() || r.back().first < Col) {
    r.emplace_back(Col, Cell{});
    return r.back().second;
  }
  auto it = std::lower_bound(r.begin(), r.end(), Col,
                             [](const std::pair<int, Cell>& e, int c) { return e.first < c; });
  if (it == r.end() || it->first != Col) it = r.insert(it, {Col, Cell{}});
  return it->second;
}

void TGridCellStore::DropIfEmpty(Row& r, int Col) {
  auto it = std::lower_bound(r.begin(), r.end(), Col,
                             [](const std::pair<int, Cell>& e, int c) { return e.first < c; });
  if (it != r.end() && it->first == Col && it->second.text.empty() && !it->second.object)
    r.erase(it);
}

const String& TGridCellStore::Text(int Col, int RowIndex) const {
  CheckIndexes(Col, RowIndex);
  const Row* r = FindRow(RowIndex);
  const Cell* c = r ? FindCell(*r, Col) : nullptr;
  return c ? c->text : kEmpty;
}

void* TGridCellStore::Object(int Col, int RowIndex) const {
  CheckIndexes(Col, RowIndex);
  const Row* r = FindRow(RowIndex);
  const Cell* c = r ? FindCell(*r, Col) : nullptr;
  return c ? c->object : nullptr;
}

void TGridCellStore::SetText(int Col, int RowIndex, String Value) {
  CheckIndexes(Col, RowIndex);
  if (Value.empty()) {
    const Row* found = FindRow(RowIndex);
    if (!found) return;
    Row& r = RowFor(RowIndex);
    if (Cell* c = FindCell(r, Col)) {
      c->text.clear();
      DropIfEmpty(r, Col);
    }
    return;
  }
  CellFor(RowFor(RowIndex), Col).text = std::move(Value);
}

void TGridCellStore::SetObject(int Col, int RowIndex, void* Value) {
  CheckIndexes(Col, RowIndex);
  if (!Value) {
    if (!FindRow(RowIndex)) return;
    Row& r = RowFor(RowIndex);
    if (Cell* c = FindCell(r, Col)) {
      c->object = nullptr;
      DropIfEmpty(r, Col);
    }
    return;
  }
  CellFor(RowFor(RowIndex), Col).object = Value;
}

void TGridCellStore::SwapRows(int Row1, int Row2) {
  CheckIndexes(0, Row1);
  CheckIndexes(0, Row2);
  if (Row1 == Row2 || (!FindRow(Row1) && !FindRow(Row2))) return;
  Row& a = RowFor(Row1);
  Row& b = RowFor(Row2);
  a.swap(b);
}

void TGridCellStore::PermuteRows(int From, const std::vector<int>& Order) {
  const auto n = Order.size();
  if (n == 0) return;
  CheckIndexes(0, From);
  std::vector<Row> rows(n);
  for (std::size_t k = 0; k < n; ++k) {
    const int index = From + static_cast<int>(k);
    if (FindRow(index)) rows[k].swap(RowFor(index));
  }
  // Every row of the range is empty now; each takes its new cells.
  for (std::size_t k = 0; k < n; ++k) {
    Row& source = rows[static_cast<std::size_t>(Order[k] - From)];
    if (!source.empty()) RowFor(From + static_cast<int>(k)).swap(source);
  }
}

void TGridCellStore::MoveRow(int From, int To) {
  CheckIndexes(0, From);
  CheckIndexes(0, To);
  if (From == To) return;
  int lo = std::min(From, To), hi = std::max(From, To);
  // Only stored rows move, so the cost follows the cells, not the distance.
  std::vector<std::pair<int, Row>> moved;
  for (auto it = FBlocks.lower_bound(lo >> kBlockBits);
       it != FBlocks.end() && it->first <= (hi >> kBlockBits); ++it)
    for (int i = 0; i < kBlockSize; ++i) {
      int index = (it->first << kBlockBits) + i;
      Row& r = it->second->rows[i];
      if (index < lo || index > hi || r.empty()) continue;
      int target = index == From ? To : (From < To ? index - 1 : index + 1);
      moved.emplace_back(target, std::move(r));
      r.clear();
    }
  for (auto& [target, r] : moved) RowFor(target) = std::move(r);
}

void TGridCellStore::ShiftRows(int From, int Delta) {
  CheckIndexes(0, From);
  if (Delta == 0) return;
  const int first = Delta < 0 ? From + Delta : From;
  CheckIndexes(0, first);
  std::vector<std::pair<int, Row>> moved;
  for (auto it = FBlocks.lower_bound(first >> kBlockBits); it != FBlocks.end(); ++it)
    for (int i = 0; i < kBlockSize; ++i) {
      const int index = (it->first << kBlockBits) + i;
      Row& r = it->second->rows[i];
      if (index < first || r.empty()) continue;
      if (index >= From) moved.emplace_back(index + Delta, std::move(r));
      r.clear();
    }
  for (auto& [target, r] : moved) RowFor(target) = std::move(r);
}

void TGridCellStore::MoveColumn(int From, int To) {
  CheckIndexes(From, 0);
  CheckIndexes(To, 0);
  if (From == To) return;
  int lo = std::min(From, To), hi = std::max(From, To);
  for (auto& [index, block] : FBlocks)
    for (Row& r : block->rows) {
      if (r.empty() || r.back().first < lo) continue;
      for (auto& e : r) {
        if (e.first == From) e.first = To;
        else if (e.first >= lo && e.first <= hi) e.first += From < To ? -1 : 1;
      }
      std::stable_sort(r.begin(), r.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    }
}

void TGridCellStore::ClearRow(int RowIndex) {
  CheckIndexes(0, RowIndex);
  if (FindRow(RowIndex)) Row().swap(RowFor(RowIndex));
}

void TGridCellStore::ClearColumn(int Col) {
  CheckIndexes(Col, 0);
  for (auto& [index, block] : FBlocks)
    for (Row& r : block->rows) {
      auto it = std::lower_bound(r.begin(), r.end(), Col,
                                 [](const std::pair<int, Cell>& e, int c) { return e.first < c; });
      if (it != r.end() && it->first == Col) r.erase(it);
    }
}

void TGridCellStore::ForEachObject(const std::function<void(int, int, void*)>& Visit) const {
  for (const auto& [index, block] : FBlocks)
    for (int i = 0; i < kBlockSize; ++i)
      for (const auto& [col, cell] : block->rows[i])
        if (cell.object) Visit(col, (index << kBlockBits) + i, cell.object);
}

void TGridCellStore::ForEachCellIn(int FirstCol, int FirstRow, int LastCol, int LastRow,
                                   const std::function<void(int, int)>& Visit) const {
  if (LastCol < FirstCol || LastRow < FirstRow || LastRow < 0) return;
  FirstRow = std::max(FirstRow, 0);
  for (auto it = FBlocks.lower_bound(FirstRow >> kBlockBits);
       it != FBlocks.end() && it->first <= (LastRow >> kBlockBits); ++it) {
    const int base = it->first << kBlockBits;
    const int from = std::max(FirstRow - base, 0), to = std::min(LastRow - base, kBlockSize - 1);
    for (int i = from; i <= to; ++i) {
      const Row& r = it->second->rows[i];
      auto c = std::lower_bound(r.begin(), r.end(), FirstCol,
                                [](const std::pair<int, Cell>& e, int col) { return e.first < col; });
      for (; c != r.end() && c->first <= LastCol; ++c) Visit(c->first, base + i);
    }
  }
}

void TGridCellStore::Clear() {
  FBlocks.clear();
  FLastBlockIndex = -1;
  FLastBlock = nullptr;
}

long long TGridCellStore::StoredCellCount() const {
  long long n = 0;
  for (const auto& [index, block] : FBlocks)
    for (const Row& r : block->rows) n += static_cast<long long>(r.size());
  return n;
}
