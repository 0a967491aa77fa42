// TIdPool: the set of identifiers in use, kept as sorted, separated ranges; hands out the
// smallest free identifier. 0 is never an identifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TIdPool {
public:
  // Range bounds [first, last, first, last, ...], ascending.
  const std::vector<std::uint32_t>& PoolList() const { return FPool; }

  // Marks and returns the smallest free identifier >= 1.
  std::uint32_t Generate();
  // False when Value is 0 or already used.
  bool Use(std::uint32_t Value);
  // False when Value is 0 or not used.
  bool Release(std::uint32_t Value);
  // False for 0.
  bool GetUsed(std::uint32_t Value) const;

private:
  std::size_t SearchPos(std::uint32_t Value) const;

  std::vector<std::uint32_t> FPool;
};
