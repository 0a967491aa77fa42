// The string grid's sparse cell store: rows in blocks of 256 found through a map, the cells of a
// row as a column-sorted vector, or, past kChunk cells, as column-sorted chunks of at most
// kChunk cells found through a map keyed by their first column.
#include "platform/windows/GridCellStore.h"

#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <iterator>
#include <limits>
#include <utility>

namespace {
const String kEmpty;

void CheckIndexes(int Col, int Row) {
  if (Col < 0) RaiseListIndexError(Col);
  if (Row < 0) RaiseListIndexError(Row);
}
}  // namespace

// A row's cells sorted by column. A short row is one vector, written in column order by appending.
// A long row is split into chunks, so a write anywhere moves at most one chunk's cells: a row
// written right to left or in random order costs n log n, not n^2. A full chunk takes no more
// cells; a write into it goes to a neighbour with room, a new chunk, or one of its halves.
class TGridCellStore::Row {
public:
  using Entry = std::pair<int, Cell>;
  using Chunk = std::vector<Entry>;
  static constexpr std::size_t kChunk = 64;

  bool empty() const { return FShort.empty() && !FLong; }
  void clear() {
    Chunk().swap(FShort);
    FLong.reset();
  }
  void swap(Row& Other) noexcept {
    FShort.swap(Other.FShort);
    FLong.swap(Other.FLong);
  }
  // The cells of a short row; kChunk for a long one.
  std::size_t ShortSize() const { return FLong ? kChunk : FShort.size(); }
  std::size_t capacity() const {
    if (!FLong) return FShort.capacity();
    std::size_t n = 0;
    for (const auto& [first, chunk] : *FLong) n += chunk.capacity();
    return n;
  }
  std::size_t size() const {
    if (!FLong) return FShort.size();
    std::size_t n = 0;
    for (const auto& [first, chunk] : *FLong) n += chunk.size();
    return n;
  }

  // The cell at Col, nullptr when it is not stored.
  const Cell* Find(int Col) const {
    const Chunk* chunk = &FShort;
    if (FLong) {
      if (FLong->rbegin()->second.back().first < Col) return nullptr;
      auto it = FLong->upper_bound(Col);
      if (it == FLong->begin()) return nullptr;
      chunk = &std::prev(it)->second;
    }
    // A short row holding every column from 0 has each cell at its column's place: found there,
    // the cell costs no look at the row's end, which lies in memory of its own on a wide row.
    if (!FLong && static_cast<std::size_t>(Col) < chunk->size() && (*chunk)[static_cast<std::size_t>(Col)].first == Col)
      return &(*chunk)[static_cast<std::size_t>(Col)].second;
    // Rows are mostly read in column order: check the end before searching.
    if (chunk->empty() || chunk->back().first < Col) return nullptr;
    auto e = LowerBound(*chunk, Col);
    return e->first == Col ? &e->second : nullptr;
  }
  Cell* Find(int Col) { return const_cast<Cell*>(std::as_const(*this).Find(Col)); }

  // The cell at Col, made empty when it is not stored; a new short row reserves Reserve cells.
  Cell& Get(int Col, std::size_t Reserve) {
    if (!FLong) {
      if (FShort.empty()) FShort.reserve(Reserve);
      if (FShort.empty() || FShort.back().first < Col) {
        if (FShort.size() < kChunk) return FShort.emplace_back(Col, Cell{}).second;
      } else {
        auto it = LowerBound(FShort, Col);
        if (it->first == Col) return it->second;
        if (FShort.size() < kChunk) return FShort.emplace(it, Col, Cell{})->second;
      }
      FLong = std::make_unique<Chunks>();
      FLong->emplace(FShort.front().first, std::move(FShort));
      FShort = Chunk();
    }
    return GetLong(Col);
  }

  // Drops the cell at Col when it holds neither a text nor an object.
  void DropIfEmpty(int Col) {
    if (!FLong) {
      auto it = LowerBound(FShort, Col);
      if (it != FShort.end() && it->first == Col && IsEmpty(it->second)) FShort.erase(it);
      return;
    }
    auto node = FLong->upper_bound(Col);
    if (node == FLong->begin()) return;
    --node;
    Chunk& chunk = node->second;
    auto it = LowerBound(chunk, Col);
    if (it == chunk.end() || it->first != Col || !IsEmpty(it->second)) return;
    const bool first = it == chunk.begin();
    chunk.erase(it);
    if (chunk.empty()) FLong->erase(node);
    else if (first) Rekey(node);
    if (FLong->empty()) FLong.reset();
  }

  // Calls Visit(col, cell) for the cells of columns FirstCol .. LastCol in column order.
  template <typename F>
  void ForEachIn(int FirstCol, int LastCol, F Visit) const {
    if (!FLong) {
      for (auto e = LowerBound(FShort, FirstCol); e != FShort.end() && e->first <= LastCol; ++e)
        Visit(e->first, e->second);
      return;
    }
    auto node = FLong->upper_bound(FirstCol);
    if (node != FLong->begin()) --node;
    for (; node != FLong->end() && node->first <= LastCol; ++node)
      for (auto e = LowerBound(node->second, FirstCol); e != node->second.end() && e->first <= LastCol; ++e)
        Visit(e->first, e->second);
  }
  template <typename F>
  void ForEach(F Visit) const {
    ForEachIn(0, std::numeric_limits<int>::max(), Visit);
  }

  // Gives every cell the column Map(col) (a one-to-one map), keeping the row sorted.
  template <typename F>
  void MapColumns(F Map) {
    Chunk all;
    if (FLong) {
      all.reserve(size());
      for (auto& [first, chunk] : *FLong) std::move(chunk.begin(), chunk.end(), std::back_inserter(all));
      FLong.reset();
    } else {
      all.swap(FShort);
    }
    for (Entry& e : all) e.first = Map(e.first);
    std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    if (all.size() <= kChunk) {
      FShort.swap(all);
      return;
    }
    FLong = std::make_unique<Chunks>();
    for (std::size_t i = 0; i < all.size(); i += kChunk) {
      const auto from = all.begin() + static_cast<std::ptrdiff_t>(i);
      const auto to = all.begin() + static_cast<std::ptrdiff_t>(std::min(i + kChunk, all.size()));
      FLong->emplace(from->first, Chunk(std::make_move_iterator(from), std::make_move_iterator(to)));
    }
  }

private:
  // Chunks by their first column; none is empty.
  using Chunks = std::map<int, Chunk>;

  static bool IsEmpty(const Cell& C) { return C.text.empty() && !C.object; }
  static Chunk One(int Col) {
    Chunk c;
    c.emplace_back(Col, Cell{});
    return c;
  }
  template <typename V>
  static auto LowerBound(V& Cells, int Col) -> decltype(Cells.begin()) {
    return std::lower_bound(Cells.begin(), Cells.end(), Col, [](const Entry& e, int c) { return e.first < c; });
  }
  // Keys the chunk again after its first cell changed.
  Chunks::iterator Rekey(Chunks::iterator Node) {
    auto handle = FLong->extract(Node);
    handle.key() = handle.mapped().front().first;
    return FLong->insert(std::move(handle)).position;
  }

  Cell& GetLong(int Col) {
    // Rows are mostly filled in column order: past the last cell, append without a search.
    Chunk& last = FLong->rbegin()->second;
    if (last.back().first < Col) {
      if (last.size() < kChunk) return last.emplace_back(Col, Cell{}).second;
      return FLong->emplace_hint(FLong->end(), Col, One(Col))->second.front().second;
    }
    auto next = FLong->upper_bound(Col);
    if (next == FLong->begin()) {
      // Before every cell of the row: the first chunk's front, or a new first chunk.
      Chunk& chunk = next->second;
      if (chunk.size() >= kChunk) return FLong->emplace(Col, One(Col)).first->second.front().second;
      chunk.emplace(chunk.begin(), Col, Cell{});
      return Rekey(next)->second.front().second;
    }
    auto node = std::prev(next);
    Chunk& chunk = node->second;
    auto it = LowerBound(chunk, Col);
    if (it != chunk.end() && it->first == Col) return it->second;
    if (chunk.size() < kChunk) return chunk.emplace(it, Col, Cell{})->second;
    if (it == chunk.end()) {
      // Between this full chunk and the next: the next one's front when it has room.
      if (next != FLong->end() && next->second.size() < kChunk) {
        next->second.emplace(next->second.begin(), Col, Cell{});
        return Rekey(next)->second.front().second;
      }
      return FLong->emplace_hint(next, Col, One(Col))->second.front().second;
    }
    // Split the full chunk in halves and write into the half that takes Col.
    const auto half = chunk.begin() + static_cast<std::ptrdiff_t>(kChunk / 2);
    Chunk upper(std::make_move_iterator(half), std::make_move_iterator(chunk.end()));
    chunk.erase(half, chunk.end());
    const int upperFirst = upper.front().first;
    Chunk& added = FLong->emplace_hint(next, upperFirst, std::move(upper))->second;
    Chunk& target = Col < upperFirst ? chunk : added;
    return target.emplace(LowerBound(target, Col), Col, Cell{})->second;
  }

  Chunk FShort;
  std::unique_ptr<Chunks> FLong;
};

struct TGridCellStore::Block {
  Row rows[kBlockSize];
};

// An adopted pack: which of its rows are still kept in it.
struct TGridCellStore::Packed {
  explicit Packed(TGridRowsPack&& Pack) : pack(std::move(Pack)) {}
  TGridRowsPack pack;
  std::vector<bool> live;
  std::size_t liveRows = 0, liveCells = 0;
  int First() const { return pack.FFirstRow; }
  int Last() const { return pack.FFirstRow + static_cast<int>(live.size()) - 1; }
  bool Live(int RowIndex) const { return RowIndex >= First() && RowIndex <= Last() && live[static_cast<std::size_t>(RowIndex - First())]; }
};

namespace {
unsigned char* PutNumber(unsigned char* At, std::uint64_t N) {
  while (N >= 0x80) {
    *At++ = static_cast<unsigned char>(N | 0x80);
    N >>= 7;
  }
  *At++ = static_cast<unsigned char>(N);
  return At;
}
const unsigned char* GetNumber(const unsigned char* At, std::uint64_t& N) {
  N = 0;
  for (int shift = 0;; shift += 7) {
    const unsigned char b = *At++;
    N |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return At;
  }
}
}  // namespace

TGridRowsPack::TGridRowsPack(int FirstRow) : FFirstRow(FirstRow) {
  if (FirstRow < 0) RaiseListIndexError(FirstRow);
}

TMappedBytes::~TMappedBytes() {
  if (FData) ::munmap(FData, FCapacity);
}

TMappedBytes::TMappedBytes(TMappedBytes&& Other) noexcept
    : FData(std::exchange(Other.FData, nullptr)),
      FSize(std::exchange(Other.FSize, 0)),
      FCapacity(std::exchange(Other.FCapacity, 0)),
      FMade(std::exchange(Other.FMade, 0)) {}

TMappedBytes& TMappedBytes::operator=(TMappedBytes&& Other) noexcept {
  if (this != &Other) {
    if (FData) ::munmap(FData, FCapacity);
    FData = std::exchange(Other.FData, nullptr);
    FSize = std::exchange(Other.FSize, 0);
    FCapacity = std::exchange(Other.FCapacity, 0);
    FMade = std::exchange(Other.FMade, 0);
  }
  return *this;
}

void TMappedBytes::Grow(std::size_t Bytes) {
  constexpr std::size_t kPage = 4096;
  if (Bytes > std::numeric_limits<std::size_t>::max() / 8 - FSize || FCapacity > std::numeric_limits<std::size_t>::max() / 8)
    throw std::bad_alloc();
  // Fourfold: the room is only address space until its pages are made, and each remapping that
  // cannot grow in place moves the block.
  std::size_t capacity = std::max({FSize + Bytes, FCapacity * 4, std::size_t(16) * kPage});
  capacity = (capacity + kPage - 1) / kPage * kPage;
  void* grown = FData ? ::mremap(FData, FCapacity, capacity, MREMAP_MAYMOVE)
                      : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (grown == MAP_FAILED) throw std::bad_alloc();
  FData = static_cast<unsigned char*>(grown);
  FCapacity = capacity;
}

// The pages up to End and a few beyond, made in one call; where the system cannot, each page is
// made when first written, as any.
void TMappedBytes::MakePages(std::size_t End) {
  constexpr std::size_t kStep = 64 << 10, kPage = 4096;
  const std::size_t to = std::min(FCapacity, (std::max(End, FMade + kStep) + kPage - 1) / kPage * kPage);
#ifdef MADV_POPULATE_WRITE
  (void)::madvise(FData + FMade, to - FMade, MADV_POPULATE_WRITE);
#endif
  FMade = to;
}

void TGridRowsPack::Reserve(std::size_t Cells, std::size_t TextUnits) {
  // A place and a length of a byte each, a byte a character: what most sheets take.
  FBytes.Reserve(2 * Cells + TextUnits);
}

void TGridRowsPack::Add(int Col, int RowIndex, StringView Text) {
  if (Text.empty()) return;
  if (Col < 0 || Col + std::int64_t{FShift} < 0 || Col + std::int64_t{FShift} > std::numeric_limits<int>::max()) RaiseListIndexError(Col);
  const std::int64_t index = std::int64_t{RowIndex} - FFirstRow;
  // Not before the row being added, nor before its last cell; a cell's start fits its field.
  const std::size_t rows = RowCount();
  if (index < 0 || static_cast<std::uint64_t>(index) + 1 < rows) RaiseListIndexError(RowIndex);
  if (static_cast<std::uint64_t>(index) + 1 == rows) {
    if (Col <= FLastCol) RaiseListIndexError(Col);
  } else {
    // The rows up to this one begin here (those between hold no cell).
    const std::size_t begun = static_cast<std::size_t>(index) + 1 - rows;
    if (begun > std::numeric_limits<std::uint32_t>::max()) RaiseListIndexError(RowIndex);
    unsigned char* starts = FRowStarts.Room(4 * begun);
    const auto start = static_cast<std::uint32_t>(FBytes.Size());
    for (std::size_t i = 0; i < begun; ++i) std::memcpy(starts + 4 * i, &start, 4);
    FRowStarts.SetSize(FRowStarts.Size() + 4 * begun);
    FLastCol = -1;
  }
  char16_t all = 0;
  for (const char16_t c : Text) all |= c;
  const bool wide = all > 0xFF;
  const std::size_t bytes = wide ? 2 * Text.size() : Text.size();
  if (Text.size() > std::numeric_limits<std::uint32_t>::max() || FBytes.Size() + 20 + bytes > std::numeric_limits<std::uint32_t>::max())
    RaiseListIndexError(RowIndex);
  unsigned char* const start = FBytes.Room(20 + bytes);
  unsigned char* at = PutNumber(start, static_cast<std::uint64_t>(Col - FLastCol - 1));
  at = PutNumber(at, std::uint64_t{Text.size()} * 2 + wide);
  if (wide) {
    std::memcpy(at, Text.data(), bytes);
  } else {
    for (std::size_t i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(Text[i]);
  }
  FBytes.SetSize(FBytes.Size() + static_cast<std::size_t>(at - start) + bytes);
  FLastCol = Col;
  FMinCol = std::min(FMinCol, Col);
  FMaxCol = std::max(FMaxCol, Col);
  ++FCells;
}

void TGridRowsPack::ShiftColumns(int Delta) {
  if (FCells == 0) return;
  const std::int64_t shift = std::int64_t{FShift} + Delta;
  if (FMinCol + shift < 0) RaiseListIndexError(static_cast<int>(std::max<std::int64_t>(FMinCol + shift, std::numeric_limits<int>::min())));
  if (FMaxCol + shift > std::numeric_limits<int>::max()) RaiseListIndexError(std::numeric_limits<int>::max());
  FShift = static_cast<int>(shift);
}

template <typename F>
std::size_t TGridRowsPack::ForEachCell(std::size_t Index, String& Scratch, F Visit) const {
  const unsigned char* at = FBytes.Data() + RowStart(Index);
  const unsigned char* const end = FBytes.Data() + RowEnd(Index);
  std::size_t cells = 0;
  for (std::int64_t col = std::int64_t{FShift} - 1; at < end; ++cells) {
    std::uint64_t step, length;
    at = GetNumber(GetNumber(at, step), length);
    col += static_cast<std::int64_t>(step) + 1;
    const std::size_t units = static_cast<std::size_t>(length / 2);
    if (length & 1) {
      Scratch.resize(units);
      std::memcpy(Scratch.data(), at, 2 * units);
      at += 2 * units;
    } else {
      Scratch.resize(units);
      std::copy(at, at + units, Scratch.begin());
      at += units;
    }
    Visit(static_cast<int>(col), Scratch);
  }
  return cells;
}

std::size_t TGridRowsPack::CellsOf(std::size_t Index) const {
  const unsigned char* at = FBytes.Data() + RowStart(Index);
  const unsigned char* const end = FBytes.Data() + RowEnd(Index);
  std::size_t cells = 0;
  for (; at < end; ++cells) {
    std::uint64_t step, length;
    at = GetNumber(GetNumber(at, step), length);
    at += length & 1 ? length - 1 : length / 2;
  }
  return cells;
}

TGridCellStore::TGridCellStore() = default;
TGridCellStore::~TGridCellStore() = default;

const TGridCellStore::Row* TGridCellStore::FindRow(int RowIndex) const {
  if (!FPacks.empty()) Unpack(RowIndex);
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
  if (!FPacks.empty()) Unpack(RowIndex);
  return BlockRow(RowIndex);
}

TGridCellStore::Row& TGridCellStore::BlockRow(int RowIndex) {
  int b = RowIndex >> kBlockBits;
  if (b != FLastBlockIndex) {
    auto& slot = FBlocks[b];
    if (!slot) slot = std::make_unique<Block>();
    FLastBlockIndex = b;
    FLastBlock = slot.get();
  }
  return FLastBlock->rows[RowIndex & (kBlockSize - 1)];
}

// Reading a packed row makes it an ordinary one: the store is the same to its callers, so this
// is no change a const caller could see.
void TGridCellStore::Unpack(int RowIndex) const {
  auto& self = const_cast<TGridCellStore&>(*this);
  for (std::size_t k = 0; k < FPacks.size(); ++k) {
    Packed& p = *FPacks[k];
    if (!p.Live(RowIndex)) continue;
    const std::size_t i = static_cast<std::size_t>(RowIndex - p.First());
    Row& r = self.BlockRow(RowIndex);
    const std::size_t cells = p.pack.CellsOf(i);
    String text;
    p.pack.ForEachCell(i, text, [&](int col, String& t) { r.Get(col, std::min(cells, Row::kChunk)).text = std::move(t); });
    p.live[i] = false;
    --p.liveRows;
    p.liveCells -= cells;
    // A row is kept in one pack at most.
    if (p.liveRows == 0) self.FPacks.erase(self.FPacks.begin() + static_cast<std::ptrdiff_t>(k));
    return;
  }
}

void TGridCellStore::UnpackRows(int FirstRow, int LastRow) const {
  for (std::size_t k = 0; k < FPacks.size();) {
    const Packed* p = FPacks[k].get();
    const int from = std::max(FirstRow, p->First()), to = std::min(LastRow, p->Last());
    const std::size_t packs = FPacks.size();
    for (int r = from; r <= to && FPacks.size() == packs; ++r)
      if (p->Live(r)) Unpack(r);
    // A pack whose last row went is gone, and the next one has its place.
    if (FPacks.size() == packs) ++k;
  }
}

void TGridCellStore::DropPacked(int RowIndex) {
  for (std::size_t k = 0; k < FPacks.size(); ++k) {
    Packed& p = *FPacks[k];
    if (!p.Live(RowIndex)) continue;
    const std::size_t i = static_cast<std::size_t>(RowIndex - p.First());
    p.live[i] = false;
    --p.liveRows;
    p.liveCells -= p.pack.CellsOf(i);
    if (p.liveRows == 0) FPacks.erase(FPacks.begin() + static_cast<std::ptrdiff_t>(k));
    return;
  }
}

void TGridCellStore::AdoptRows(TGridRowsPack&& Pack) {
  auto p = std::make_unique<Packed>(std::move(Pack));
  TGridRowsPack& pack = p->pack;
  const std::size_t rows = pack.RowCount();
  p->live.assign(rows, false);
  p->liveCells = pack.FCells;
  String text;
  for (std::size_t i = 0; i < rows; ++i) {
    if (pack.RowStart(i) == pack.RowEnd(i)) continue;
    const int row = pack.FFirstRow + static_cast<int>(i);
    if (RowsEmpty(row, row)) {
      p->live[i] = true;
      ++p->liveRows;
      continue;
    }
    // A row that holds cells takes the pack's ones as writes.
    p->liveCells -= pack.ForEachCell(i, text, [&](int col, String& t) { SetText(col, row, std::move(t)); });
  }
  if (p->liveRows > 0) FPacks.push_back(std::move(p));
}

bool TGridCellStore::RowsEmpty(int FirstRow, int LastRow) const {
  if (LastRow < FirstRow || LastRow < 0) return true;
  FirstRow = std::max(FirstRow, 0);
  for (const auto& p : FPacks) {
    const int from = std::max(FirstRow, p->First()), to = std::min(LastRow, p->Last());
    for (int r = from; r <= to; ++r)
      if (p->Live(r)) return false;
  }
  for (auto it = FBlocks.lower_bound(FirstRow >> kBlockBits); it != FBlocks.end() && it->first <= (LastRow >> kBlockBits); ++it) {
    const int base = it->first << kBlockBits;
    const int from = std::max(FirstRow - base, 0), to = std::min(LastRow - base, kBlockSize - 1);
    for (int i = from; i <= to; ++i)
      if (!it->second->rows[i].empty()) return false;
  }
  return true;
}

TGridCellStore::Cell& TGridCellStore::CellFor(int Col, int RowIndex) {
  Row& r = RowFor(RowIndex);
  // A new row makes room for as many cells as the row written before it holds, at most the hint:
  // a grid filled row by row allocates each row once, and short rows stay small after a wide one.
  std::size_t room = 0;
  if (r.empty()) {
    const std::size_t most = static_cast<std::size_t>(FRowCapacity);
    room = FLastWritten && FLastWritten != &r ? std::clamp<std::size_t>(FLastWritten->ShortSize(), 1, most) : most;
  }
  FLastWritten = &r;
  return r.Get(Col, room);
}

const String& TGridCellStore::Text(int Col, int RowIndex) const {
  CheckIndexes(Col, RowIndex);
  const Row* r = FindRow(RowIndex);
  const Cell* c = r ? r->Find(Col) : nullptr;
  return c ? c->text : kEmpty;
}

void* TGridCellStore::Object(int Col, int RowIndex) const {
  CheckIndexes(Col, RowIndex);
  const Row* r = FindRow(RowIndex);
  const Cell* c = r ? r->Find(Col) : nullptr;
  return c ? c->object : nullptr;
}

String TGridCellStore::TakeText(int Col, int RowIndex) {
  CheckIndexes(Col, RowIndex);
  if (!FindRow(RowIndex)) return String();
  Row& r = RowFor(RowIndex);
  Cell* c = r.Find(Col);
  if (!c || c->text.empty()) return String();
  String text = std::move(c->text);
  c->text.clear();
  r.DropIfEmpty(Col);
  return text;
}

void TGridCellStore::SetText(int Col, int RowIndex, String Value) {
  CheckIndexes(Col, RowIndex);
  if (Value.empty()) {
    if (!FindRow(RowIndex)) return;
    Row& r = RowFor(RowIndex);
    if (Cell* c = r.Find(Col)) {
      c->text.clear();
      r.DropIfEmpty(Col);
    }
    return;
  }
  CellFor(Col, RowIndex).text = std::move(Value);
}

void TGridCellStore::SetObject(int Col, int RowIndex, void* Value) {
  CheckIndexes(Col, RowIndex);
  if (!Value) {
    if (!FindRow(RowIndex)) return;
    Row& r = RowFor(RowIndex);
    if (Cell* c = r.Find(Col)) {
      c->object = nullptr;
      r.DropIfEmpty(Col);
    }
    return;
  }
  CellFor(Col, RowIndex).object = Value;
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
  const int last = From + static_cast<int>(n) - 1;
  if (!FPacks.empty()) UnpackRows(From, last);
  // The range's blocks, made where missing: a row is found from its block in a table this small,
  // without a list of every row's address that each step of a cycle would read at random too.
  const int firstBlock = From >> kBlockBits;
  std::vector<Block*> blocks(static_cast<std::size_t>((last >> kBlockBits) - firstBlock + 1));
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    BlockRow((firstBlock + static_cast<int>(b)) << kBlockBits);
    blocks[b] = FLastBlock;
  }
  auto at = [&](std::size_t k) {
    const int index = From + static_cast<int>(k);
    return &blocks[static_cast<std::size_t>((index >> kBlockBits) - firstBlock)]->rows[index & (kBlockSize - 1)];
  };
  // The permutation's cycles, each followed once: a row takes its source's cells and the source
  // becomes the next to fill, until the cycle comes back to the row held aside.
  std::vector<bool> placed(n);
  for (std::size_t start = 0; start < n; ++start) {
    if (placed[start]) continue;
    placed[start] = true;
    std::size_t source = static_cast<std::size_t>(Order[start] - From);
    if (source == start) continue;
    Row held;
    held.swap(*at(start));
    std::size_t k = start;
    while (source != start) {
      at(k)->swap(*at(source));
      placed[source] = true;
      k = source;
      source = static_cast<std::size_t>(Order[k] - From);
    }
    at(k)->swap(held);
  }
}

void TGridCellStore::MoveRow(int From, int To) {
  CheckIndexes(0, From);
  CheckIndexes(0, To);
  if (From == To) return;
  int lo = std::min(From, To), hi = std::max(From, To);
  UnpackRows(lo, hi);
  // Only stored rows move, so the cost follows the cells, not the distance.
  std::vector<std::pair<int, Row>> moved;
  for (auto it = FBlocks.lower_bound(lo >> kBlockBits);
       it != FBlocks.end() && it->first <= (hi >> kBlockBits); ++it)
    for (int i = 0; i < kBlockSize; ++i) {
      int index = (it->first << kBlockBits) + i;
      Row& r = it->second->rows[i];
      if (index < lo || index > hi || r.empty()) continue;
      int target = index == From ? To : (From < To ? index - 1 : index + 1);
      moved.emplace_back(target, Row());
      moved.back().second.swap(r);
    }
  for (auto& [target, r] : moved) RowFor(target).swap(r);
}

void TGridCellStore::ShiftRows(int From, int Delta) {
  CheckIndexes(0, From);
  if (Delta == 0) return;
  const int first = Delta < 0 ? From + Delta : From;
  CheckIndexes(0, first);
  UnpackRows(first, std::numeric_limits<int>::max());
  std::vector<std::pair<int, Row>> moved;
  for (auto it = FBlocks.lower_bound(first >> kBlockBits); it != FBlocks.end(); ++it)
    for (int i = 0; i < kBlockSize; ++i) {
      const int index = (it->first << kBlockBits) + i;
      Row& r = it->second->rows[i];
      if (index < first || r.empty()) continue;
      if (index >= From) {
        moved.emplace_back(index + Delta, Row());
        moved.back().second.swap(r);
      }
      r.clear();
    }
  for (auto& [target, r] : moved) RowFor(target).swap(r);
}

void TGridCellStore::MoveColumn(int From, int To) {
  CheckIndexes(From, 0);
  CheckIndexes(To, 0);
  if (From == To) return;
  int lo = std::min(From, To), hi = std::max(From, To);
  UnpackRows(0, std::numeric_limits<int>::max());
  for (auto& [index, block] : FBlocks)
    for (Row& r : block->rows) {
      bool inside = false;
      r.ForEachIn(lo, hi, [&inside](int, const Cell&) { inside = true; });
      if (!inside) continue;
      r.MapColumns([&](int c) {
        if (c == From) return To;
        return c >= lo && c <= hi ? c + (From < To ? -1 : 1) : c;
      });
    }
}

void TGridCellStore::ClearRow(int RowIndex) {
  CheckIndexes(0, RowIndex);
  if (!FPacks.empty()) DropPacked(RowIndex);
  if (FindRow(RowIndex)) RowFor(RowIndex).clear();
}

void TGridCellStore::ClearColumn(int Col) {
  CheckIndexes(Col, 0);
  UnpackRows(0, std::numeric_limits<int>::max());
  for (auto& [index, block] : FBlocks)
    for (Row& r : block->rows)
      if (Cell* c = r.Find(Col)) {
        *c = Cell{};
        r.DropIfEmpty(Col);
      }
}

void TGridCellStore::ForEachObject(const std::function<void(int, int, void*)>& Visit) const {
  for (const auto& [index, block] : FBlocks)
    for (int i = 0; i < kBlockSize; ++i) {
      const int row = (index << kBlockBits) + i;
      block->rows[i].ForEach([&](int col, const Cell& cell) {
        if (cell.object) Visit(col, row, cell.object);
      });
    }
}

void TGridCellStore::ForEachCellIn(int FirstCol, int FirstRow, int LastCol, int LastRow,
                                   const std::function<void(int, int)>& Visit) const {
  if (LastCol < FirstCol || LastRow < FirstRow || LastRow < 0) return;
  FirstRow = std::max(FirstRow, 0);
  UnpackRows(FirstRow, LastRow);
  for (auto it = FBlocks.lower_bound(FirstRow >> kBlockBits);
       it != FBlocks.end() && it->first <= (LastRow >> kBlockBits); ++it) {
    const int base = it->first << kBlockBits;
    const int from = std::max(FirstRow - base, 0), to = std::min(LastRow - base, kBlockSize - 1);
    for (int i = from; i <= to; ++i)
      it->second->rows[i].ForEachIn(FirstCol, LastCol, [&](int col, const Cell&) { Visit(col, base + i); });
  }
}

void TGridCellStore::Clear() {
  FPacks.clear();
  FLastWritten = nullptr;
  FBlocks.clear();
  FLastBlockIndex = -1;
  FLastBlock = nullptr;
}

long long TGridCellStore::StoredCellCount() const {
  long long n = 0;
  for (const auto& p : FPacks) n += static_cast<long long>(p->liveCells);
  for (const auto& [index, block] : FBlocks)
    for (const Row& r : block->rows) n += static_cast<long long>(r.size());
  return n;
}

long long TGridCellStore::RoomCellCount() const {
  long long n = 0;
  for (const auto& p : FPacks) n += static_cast<long long>(p->liveCells);
  for (const auto& [index, block] : FBlocks)
    for (const Row& r : block->rows) n += static_cast<long long>(r.capacity());
  return n;
}
