// TGridCellStore: the string grid's cells, a text and an object per (column, row), stored
// sparsely. Memory follows the cells written, not the indexes: writing row 10^9 allocates one
// row. The store knows nothing of the grid's counts, so cells beyond them survive a shrink.
// A write costs the same in any order: a row written last column first, or in random order, fills
// in time proportional to its cells (times a log), as one written left to right does.
//
// Rows may also be given whole, as a pack (TGridRowsPack, AdoptRows): a file's sheet read into
// the grid keeps its texts in the pack's one array, about a third of the memory of a string per
// cell, until a row is touched; then that row is made into an ordinary one. Reading or writing a
// cell of a row, or an operation on rows or columns that takes it in, touches it.
#pragma once

#include "platform/runtime/String.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

// Memory of its own pages, grown by remapping them, never by copying: a block whose size is not
// known ahead touches no more memory than it holds. The pages are made a few at a time as they
// are first written, in one call each time rather than with a fault on each page.
class TMappedBytes {
public:
  TMappedBytes() = default;
  ~TMappedBytes();
  TMappedBytes(TMappedBytes&& Other) noexcept;
  TMappedBytes& operator=(TMappedBytes&& Other) noexcept;
  unsigned char* Data() const { return FData; }
  std::size_t Size() const { return FSize; }
  // Room for Bytes after the Size held (std::bad_alloc when there is none), without its pages.
  void Reserve(std::size_t Bytes) {
    if (FCapacity - FSize < Bytes) Grow(Bytes);
  }
  // The same, ready to be written; where it starts.
  unsigned char* Room(std::size_t Bytes) {
    Reserve(Bytes);
    if (FMade - FSize < Bytes) MakePages(FSize + Bytes);
    return FData + FSize;
  }
  // The bytes held, up to what Room made.
  void SetSize(std::size_t Bytes) { FSize = Bytes; }

private:
  void Grow(std::size_t Bytes);
  void MakePages(std::size_t End);
  unsigned char* FData = nullptr;
  std::size_t FSize = 0, FCapacity = 0, FMade = 0;
};

// Cells of consecutive rows, added row by row and each row in column order, for AdoptRows.
// A cell takes a byte or two for its place and length, and its text one byte a character where
// every character is below U+0100 (two bytes each otherwise).
class TGridRowsPack {
public:
  explicit TGridRowsPack(int FirstRow);
  // Room for this many cells and text units in all, so that adding makes no copies.
  void Reserve(std::size_t Cells, std::size_t TextUnits);
  // A cell after those added (a later row, or a later column of the same row); the empty text
  // is no cell. A place out of that order raises EListError.
  void Add(int Col, int Row, StringView Text);
  // Every cell, added or still to be added, lands Delta columns to the right (to the left for a
  // negative Delta), so that cells may be added before their final columns are known; Add still
  // takes the columns as before. A cell moved before column 0 or past the largest column raises
  // EListError, leaving the pack as it was.
  void ShiftColumns(int Delta);
  // Bytes the cells take (for memory checks).
  std::size_t ByteCount() const { return FBytes.Size() + FRowStarts.Size(); }

private:
  friend class TGridCellStore;
  // Visit(col, text) for each cell of the row Index rows after the first, in column order; Text
  // is the cell's text, made in Scratch. Returns the row's cells.
  template <typename F>
  std::size_t ForEachCell(std::size_t Index, String& Scratch, F Visit) const;
  std::size_t CellsOf(std::size_t Index) const;
  // Rows: how many have been begun, and where a row's bytes start and end.
  std::size_t RowCount() const { return FRowStarts.Size() / 4; }
  std::uint32_t RowStart(std::size_t Index) const {
    std::uint32_t at;
    std::memcpy(&at, FRowStarts.Data() + 4 * Index, 4);
    return at;
  }
  std::uint32_t RowEnd(std::size_t Index) const {
    return Index + 1 < RowCount() ? RowStart(Index + 1) : static_cast<std::uint32_t>(FBytes.Size());
  }

  int FFirstRow;
  TMappedBytes FRowStarts;  // each row's first byte, four bytes each
  // The cells, one after another: the column less the one before it in its row (less one), the
  // text's length times two plus one for two-byte characters (both as numbers of 7-bit groups,
  // the lowest first, the high bit marking another), then the text.
  TMappedBytes FBytes;
  std::size_t FCells = 0;
  int FLastCol = -1;  // of the row being added
  // The first and last columns added; what ShiftColumns moved them by.
  int FMinCol = std::numeric_limits<int>::max(), FMaxCol = -1, FShift = 0;
};

class TGridCellStore {
public:
  TGridCellStore();
  ~TGridCellStore();
  TGridCellStore(const TGridCellStore&) = delete;
  TGridCellStore& operator=(const TGridCellStore&) = delete;

  // A cell never written reads as the empty text and no object. A negative index raises
  // EListError (the list-index error).
  const String& Text(int Col, int Row) const;
  void* Object(int Col, int Row) const;
  void SetText(int Col, int Row, String Value);
  // The cell's text moved out, leaving the cell without one (as SetText with the empty text).
  String TakeText(int Col, int Row);
  void SetObject(int Col, int Row, void* Value);

  // The most room made in a row when its first cell is written (the grid's column count, at most
  // 64); a row gets as much room as the row written before it holds, within this.
  void SetRowCapacityHint(int Cells) { FRowCapacity = Cells < 1 ? 1 : (Cells > 64 ? 64 : Cells); }

  // Exchanges every cell of two rows, also those beyond the grid's counts, without copying.
  void SwapRows(int Row1, int Row2);
  // Rows From .. From + Order.size() - 1 rearranged: row From + k takes the cells of row Order[k]
  // (Order a permutation of those rows), without copying; the cost follows the rows, read in order.
  void PermuteRows(int From, const std::vector<int>& Order);
  // Row From goes to To; the rows between shift by one toward From's old place.
  void MoveRow(int From, int To);
  // The same for a column, in every stored row.
  void MoveColumn(int From, int To);
  // Rows From and below move by Delta rows. Delta > 0 leaves rows From .. From + Delta - 1 empty;
  // Delta < 0 drops rows From + Delta .. From - 1 first (From + Delta must not be negative).
  // The cost follows the stored rows moved, not the distance.
  void ShiftRows(int From, int Delta);
  // Drops every cell of a row (column), also those beyond the grid's counts.
  void ClearRow(int Row);
  void ClearColumn(int Col);
  // Calls Visit(col, row, object) for every stored object, also beyond the grid's counts.
  void ForEachObject(const std::function<void(int Col, int Row, void* Object)>& Visit) const;
  // Calls Visit(col, row) for every stored cell (a text or an object) of columns FirstCol ..
  // LastCol and rows FirstRow .. LastRow, row by row and each row in column order. The cost
  // follows the stored cells, not the area. Visit must not change the store.
  void ForEachCellIn(int FirstCol, int FirstRow, int LastCol, int LastRow,
                     const std::function<void(int Col, int Row)>& Visit) const;
  // The pack's cells, as SetText of each in turn would store them; a row that holds no cell yet
  // keeps them in the pack until it is touched.
  void AdoptRows(TGridRowsPack&& Pack);
  // Whether rows FirstRow .. LastRow hold no cell (no text, no object, also beyond the grid's
  // counts).
  bool RowsEmpty(int FirstRow, int LastRow) const;
  // Drops every cell.
  void Clear();
  // Number of cells holding a text or an object (for tests and memory checks).
  long long StoredCellCount() const;
  // Number of cells the stored rows have room for, used or not (for memory checks).
  long long RoomCellCount() const;

private:
  struct Cell {
    String text;
    void* object = nullptr;
  };
  // A row's cells in column order (GridCellStore.cpp).
  class Row;
  static constexpr int kBlockBits = 8;
  static constexpr int kBlockSize = 1 << kBlockBits;
  struct Block;

  const Row* FindRow(int RowIndex) const;
  Row& RowFor(int RowIndex);
  Row& BlockRow(int RowIndex);
  // Packed rows made into ordinary ones: one row, the rows of a range, or all.
  struct Packed;
  void Unpack(int RowIndex) const;
  void UnpackRows(int FirstRow, int LastRow) const;
  // Drops a row's packed cells without making them into a row.
  void DropPacked(int RowIndex);
  // The cell, made when missing.
  Cell& CellFor(int Col, int RowIndex);

  std::map<int, std::unique_ptr<Block>> FBlocks;
  // Adopted rows not yet touched; a pack goes when its last row is touched.
  std::vector<std::unique_ptr<Packed>> FPacks;
  int FRowCapacity = 1;
  // The block of the last access: fills and reads run along rows.
  mutable int FLastBlockIndex = -1;
  mutable Block* FLastBlock = nullptr;
  // The row of the last write that made or filled a cell.
  const Row* FLastWritten = nullptr;
};
