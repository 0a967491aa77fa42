// MD5 keys of texts and the sorted hash list.
#include "imaging/thumbnails/HashLists.h"

#include "platform/runtime/Codecs.h"
#include "platform/runtime/Exceptions.h"

#include <algorithm>

// Turns texts into 128-bit MD5 keys and keeps records sorted by such keys, so that lookups bisect
// instead of scanning. A digest becomes two signed 64-bit halves, and KeyLess is the one order
// shared by insertion, search, bulk loading and re-sorting. The searches are right only while the
// records stay in that order, so code that changes a key through GetItem must restore it.
THashedValues MD5String(StringView s) { return MD5(StringToUtf16LE(s)); }

namespace {

std::int64_t BigEndianHalf(const THashedValues& value, int first) {
  std::uint64_t v = 0;
  // The byte at first ends up on top: 01 02 followed by six zero bytes gives 0x0102000000000000. A
  // leading byte of 0x80 or more makes the half negative.
  for (int i = first; i < first + 8; ++i) v = (v << 8) | value[i];
  return static_cast<std::int64_t>(v);
}

bool KeyLess(const THashItem& a, const THashItem& b) {
  // The halves compare as signed numbers, so a digest beginning with FF sorts before one beginning
  // with 00. LInt counts only when the upper halves are equal.
  return a.UInt != b.UInt ? a.UInt < b.UInt : a.LInt < b.LInt;
}

}  // namespace

THashItem HashItemOf(const THashedValues& value) {
  THashItem item;
  item.UInt = BigEndianHalf(value, 0);
  item.LInt = BigEndianHalf(value, 8);
  return item;
}

int CompareHashItems(const THashItem* a, const THashItem* b) {
  // When both are missing this test decides, and the result is 1.
  if (!a) return 1;
  if (!b) return -1;
  if (KeyLess(*a, *b)) return -1;
  return KeyLess(*b, *a) ? 1 : 0;
}

int THashList::Add(std::unique_ptr<THashItem> item) {
  if (!item) return -1;
  // Checked before ownership moves into the list; a refused record is freed with the parameter.
  if (!FDuplicates && IndexOf(item.get()) != -1) return -1;
  // Same place SortItem would give (after the equal keys), found by bisection.
  auto at = std::upper_bound(FItems.begin(), FItems.end(), item.get(),
                             [](const THashItem* key, const std::unique_ptr<THashItem>& rec) {
                               return KeyLess(*key, *rec);
                             });
  // The position is past the run of equal keys: adding 5 to 3, 5, 5, 8 inserts at index 3.
  auto inserted = FItems.insert(at, std::move(item));
  return static_cast<int>(inserted - FItems.begin());
}

int THashList::AddValue(const THashedValues& value) {
  return Add(std::make_unique<THashItem>(HashItemOf(value)));
}

int THashList::IndexOf(const THashItem* item) const {
  if (!item || FItems.empty()) return -1;
  // The lowest record of the run of equal keys.
  auto it = std::lower_bound(FItems.begin(), FItems.end(), item,
                             [](const std::unique_ptr<THashItem>& rec, const THashItem* key) {
                               return KeyLess(*rec, *key);
                             });
  // The search stops at the first record not below the key, which may be a greater one. Looking
  // for 4 in 3, 5 stops at 5, and 4 < 5 turns that into -1.
  if (it == FItems.end() || KeyLess(*item, **it)) return -1;
  return static_cast<int>(it - FItems.begin());
}

int THashList::IndexOfValue(const THashedValues& value) const {
  THashItem key = HashItemOf(value);
  return IndexOf(&key);
}

void THashList::Assign(std::vector<THashItem> items) {
  Clear();
  // The sort must be stable: the erase below keeps the first of each equal run, which is then the
  // one given earliest.
  std::stable_sort(items.begin(), items.end(), KeyLess);
  if (!FDuplicates) {
    auto same = [](const THashItem& a, const THashItem& b) { return !KeyLess(a, b) && !KeyLess(b, a); };
    items.erase(std::unique(items.begin(), items.end(), same), items.end());
  }
  FItems.reserve(items.size());
  for (const THashItem& item : items) FItems.push_back(std::make_unique<THashItem>(item));
}

THashItem* THashList::GetItem(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[static_cast<std::size_t>(index)].get();
}

int THashList::SortItem(int index) {
  // Called for its range check alone, which raises before the loop indexes the vector.
  GetItem(index);
  // The strict comparison leaves the record behind its equals. It moves only towards the front, so
  // a record whose key has grown stays where it is.
  while (index > 0 && KeyLess(*FItems[index], *FItems[index - 1])) {
    std::swap(FItems[index], FItems[index - 1]);
    --index;
  }
  return index;
}

void THashList::Clear() {
  while (!FItems.empty()) FItems.pop_back();
}
