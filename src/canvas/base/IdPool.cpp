// TIdPool.
#include "canvas/base/IdPool.h"

// Keeps the set as bounds that alternate first and last, so lookups and edits rest on the parity
// of one index. SearchPos gives the index of the first bound not below Value, or FPool.size() when
// there is none. An odd index puts Value inside or at the end of a range, an even one at a start
// or in a gap: with {1, 3, 5, 9}, 4 gives 2 and 7 gives 3.
size_t TIdPool::SearchPos(std::uint32_t Value) const {
  size_t i = 0;
  while (i < FPool.size() && FPool[i] < Value) ++i;
  return i;
}

std::uint32_t TIdPool::Generate() {
  if (FPool.empty()) {
    FPool = {1, 1};
    return 1;
  }
  if (FPool[0] == 1) {
    std::uint32_t result = FPool[1] + 1;
    if (FPool.size() > 2 && FPool[2] == result + 1) {
      FPool.erase(FPool.begin() + 1, FPool.begin() + 3);  // [1, e] and [e+2, x] become [1, x]
    } else {
      FPool[1] = result;
    }
    return result;
  }
  // Here 1 is free; a range starting at 2 grows down to it, so {2, 5} becomes {1, 5}.
  if (FPool[0] == 2)
    FPool[0] = 1;
  else
    FPool.insert(FPool.begin(), {1, 1});
  return 1;
}

bool TIdPool::Use(std::uint32_t Value) {
  if (Value == 0) return false;
  size_t i = SearchPos(Value);
  if (i == FPool.size()) {
    if (!FPool.empty() && FPool.back() == Value - 1)
      FPool.back() = Value;
    else
      FPool.insert(FPool.end(), {Value, Value});
    return true;
  }
  if (FPool[i] == Value || i % 2 == 1) return false;
  // Value is below FPool[i], so Value + 1 cannot overflow. Use(4) on {1, 3, 5, 9} touches both
  // neighbours and drops 3 and 5, leaving {1, 9}.
  bool joinsNext = FPool[i] == Value + 1;
  bool joinsPrev = i > 0 && FPool[i - 1] == Value - 1;
  if (joinsNext && joinsPrev)
    FPool.erase(FPool.begin() + (i - 1), FPool.begin() + (i + 1));
  else if (joinsNext)
    FPool[i] = Value;
  else if (joinsPrev)
    FPool[i - 1] = Value;
  else
    FPool.insert(FPool.begin() + i, {Value, Value});
  return true;
}

bool TIdPool::Release(std::uint32_t Value) {
  if (Value == 0) return false;
  size_t i = SearchPos(Value);
  if (i == FPool.size() || (FPool[i] != Value && i % 2 == 0)) return false;
  // Taking 7 out of {5, 9} leaves {5, 6, 8, 9}.
  if (FPool[i] != Value) {
    // Strictly inside [first, last]: split.
    FPool.insert(FPool.begin() + i, {Value - 1, Value + 1});
    return true;
  }
  // A range of one identifier holds the same bound twice and the search stops at the first, so it
  // is erased whole here.
  if (i % 2 == 0) {
    if (FPool[i + 1] == Value)
      FPool.erase(FPool.begin() + i, FPool.begin() + i + 2);
    else
      FPool[i] = Value + 1;
  } else {
    if (FPool[i - 1] == Value)
      FPool.erase(FPool.begin() + (i - 1), FPool.begin() + i + 1);
    else
      FPool[i] = Value - 1;
  }
  return true;
}

bool TIdPool::GetUsed(std::uint32_t Value) const {
  if (Value == 0) return false;
  size_t i = SearchPos(Value);
  return i < FPool.size() && (i % 2 == 1 || FPool[i] == Value);
}
