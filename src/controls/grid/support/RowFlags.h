// TRowFlags: a Boolean per row for the grid's row lists that grow to any index touched
// (RowSelect, RowModified, RowEnabled); TCellKeyList: the disjunct cell selection, one 64-bit
// (row, column) key per cell. Memory follows the rows flagged and the cells listed, not the
// indexes: flagging row 10^9 stores one entry.
#pragma once

#include "platform/windows/GridCoords.h"

#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

class TRowFlags {
public:
  // One past the highest index grown to; reads at or beyond it are False.
  int Count() const { return FCount; }
  // Lengthens the list to hold Index (a negative index does nothing).
  void Grow(int Index);
  bool Get(int Index) const { return FSet.count(Index) != 0; }
  // Grows to Index, then stores the flag.
  void Set(int Index, bool Value);
  // Number of set flags with an index below Limit.
  int CountBelow(int Limit) const;
  // The set indexes in ascending order.
  std::vector<int> SetIndexes() const { return {FSet.begin(), FSet.end()}; }
  // Flags at From and beyond move by Delta; Delta < 0 drops the flags of From + Delta .. From - 1
  // first. The length follows.
  void Shift(int From, int Delta);
  // Every flag False; the length stays.
  void ClearFlags() { FSet.clear(); }

private:
  int FCount = 0;
  std::set<int> FSet;
};

class TCellKeyList {
public:
  static std::int64_t Key(int ACol, int ARow) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(ARow)) << 32 |
                                     static_cast<std::uint32_t>(ACol));
  }
  int Count() const { return static_cast<int>(FOrder.size()); }
  // The cell at a list position (0 .. Count - 1), in the order of adding.
  TGridCoord Items(int Index) const;
  bool HasCell(int ACol, int ARow) const { return FKeys.count(Key(ACol, ARow)) != 0; }
  // False (and nothing added) when the cell is listed already.
  bool Add(int ACol, int ARow);
  // False when the cell was not listed.
  bool Remove(int ACol, int ARow);
  void Clear();

private:
  std::vector<std::int64_t> FOrder;
  std::unordered_set<std::int64_t> FKeys;
};
