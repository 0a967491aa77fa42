// TRowFlags and TCellKeyList.
#include "controls/grid/support/RowFlags.h"

#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <iterator>

// Stores row flags as a sorted set of the true indexes beside a separate length, and selected
// cells as 64-bit keys held twice: a vector for their order and a hash set for lookup. Add, Remove
// and Clear change both together, so the two hold the same keys.
void TRowFlags::Grow(int Index) {
  if (Index >= FCount) FCount = Index + 1;
}

void TRowFlags::Set(int Index, bool Value) {
  Grow(Index);
  if (Value) FSet.insert(Index);
  else FSet.erase(Index);
}

// With flags 2, 4 and 6, From 5 and Delta -2, first is 3: 6 is saved as 4, the flags from 3 up are
// erased and 4 goes back, leaving 2 and 4.
void TRowFlags::Shift(int From, int Delta) {
  if (Delta == 0) return;
  const int first = Delta < 0 ? From + Delta : From;
  std::vector<int> moved;
  for (auto it = FSet.lower_bound(From); it != FSet.end(); ++it) moved.push_back(*it + Delta);
  FSet.erase(FSet.lower_bound(first), FSet.end());
  FSet.insert(moved.begin(), moved.end());
  if (FCount > From) FCount = std::max(first, FCount + Delta);
}

int TRowFlags::CountBelow(int Limit) const {
  return static_cast<int>(std::distance(FSet.begin(), FSet.lower_bound(Limit)));
}

TGridCoord TCellKeyList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  const auto key = static_cast<std::uint64_t>(FOrder[static_cast<std::size_t>(Index)]);
  return TGridCoord{static_cast<int>(static_cast<std::uint32_t>(key)),
                    static_cast<int>(static_cast<std::uint32_t>(key >> 32))};
}

bool TCellKeyList::Add(int ACol, int ARow) {
  const std::int64_t key = Key(ACol, ARow);
  if (!FKeys.insert(key).second) return false;
  FOrder.push_back(key);
  return true;
}

bool TCellKeyList::Remove(int ACol, int ARow) {
  const std::int64_t key = Key(ACol, ARow);
  if (FKeys.erase(key) == 0) return false;
  FOrder.erase(std::find(FOrder.begin(), FOrder.end(), key));
  return true;
}

void TCellKeyList::Clear() {
  FOrder.clear();
  FKeys.clear();
}
