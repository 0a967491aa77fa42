// MD5 keys of texts and the sorted list of 128-bit keys that indexes the thumbnail cache.
#pragma once

#include "platform/runtime/String.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The 16 bytes of an MD5 digest, in the order MD5 produces them.
using THashedValues = std::array<std::uint8_t, 16>;

// The MD5 digest of the UTF-16LE bytes of s (two bytes per character, no terminator, no BOM).
THashedValues MD5String(StringView s);

// One index entry: the key as two signed 64-bit halves (digest bytes 0-7 and 8-15, byte 0 most
// significant) and a value owned by the list's user.
struct THashItem {
  std::int64_t UInt = 0;
  std::int64_t LInt = 0;
  std::int32_t Data = 0;
};

// The key halves of a digest.
THashItem HashItemOf(const THashedValues& value);
// -1, 0 or 1; a missing a compares as 1, a missing b as -1.
int CompareHashItems(const THashItem* a, const THashItem* b);

// A list of owned records kept in ascending key order. With Duplicates (the default) equal keys
// may repeat; a new record follows the records of its key already present.
class THashList {
public:
  THashList() = default;
  ~THashList() = default;
  THashList(const THashList&) = delete;
  THashList& operator=(const THashList&) = delete;

  bool Duplicates() const { return FDuplicates; }
  void SetDuplicates(bool value) { FDuplicates = value; }
  int Count() const { return static_cast<int>(FItems.size()); }

  // Takes item and returns its sorted index; -1 (the record dropped) when duplicates are
  // refused and the key is present.
  int Add(std::unique_ptr<THashItem> item);
  // Adds a new record for value (Data 0); -1 when refused.
  int AddValue(const THashedValues& value);
  // The lowest index of a record with item's key, or -1.
  int IndexOf(const THashItem* item) const;
  int IndexOfValue(const THashedValues& value) const;
  // Index out of range raises EListError.
  THashItem* GetItem(int index) const;
  std::int32_t GetData(int index) const { return GetItem(index)->Data; }
  void SetData(int index, std::int32_t value) { GetItem(index)->Data = value; }
  // Replaces the records by items in n log n time, leaving them as adding them one by one in
  // their order would: sorted, equal keys in their order, and without Duplicates only the
  // first of equal keys.
  void Assign(std::vector<THashItem> items);
  // Moves the record at index back past every greater predecessor; returns its new index.
  int SortItem(int index);
  void Clear();

private:
  std::vector<std::unique_ptr<THashItem>> FItems;
  bool FDuplicates = true;
};
