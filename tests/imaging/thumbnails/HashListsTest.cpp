// MD5 keys of texts and the sorted hash list.
#include "imaging/thumbnails/HashLists.h"

#include "platform/runtime/Codecs.h"
#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// The first byte decides sign and order of the upper half; the last is the lowest byte of the
// other half, so two keys can agree in UInt and differ only in LInt.
THashedValues Key(std::uint8_t first, std::uint8_t last = 0) {
  THashedValues v{};
  v[0] = first;
  v[15] = last;
  return v;
}

}  // namespace

TEST(MD5String, DigestsTheUtf16LEBytes) {
  // The digest of no bytes at all: no terminator goes in.
  EXPECT_EQ(MD5ToHex(MD5String(u"")), u"d41d8cd98f00b204e9800998ecf8427e");
  // Two bytes per character, low byte first: 61 00 E9 00.
  EXPECT_EQ(MD5String(u"a\u00E9"), MD5(std::string("a\0\xE9\0", 4)));
  // Paths are case-sensitive on this system: letter case changes the key.
  EXPECT_NE(MD5String(u"/photos/a.jpg"), MD5String(u"/PHOTOS/A.JPG"));
  EXPECT_NE(MD5String(u"\u00E9.jpg"), MD5String(u"\u00C9.jpg"));
}

TEST(HashList, KeyHalvesAreSignedBigEndian) {
  THashedValues v{};
  for (int i = 0; i < 16; ++i) v[i] = std::uint8_t(i + 1);
  // Sets the top bit of the second half, which makes LInt negative while UInt stays positive.
  v[8] = 0x80;
  THashItem item = HashItemOf(v);
  EXPECT_EQ(item.UInt, 0x0102030405060708LL);
  EXPECT_EQ(std::uint64_t(item.LInt), 0x800A0B0C0D0E0F10ULL);
  EXPECT_LT(item.LInt, 0);
}

TEST(HashList, KeepsKeysSortedAsSignedValues) {
  THashList list;
  for (std::uint8_t first : {0x10, 0x90, 0x00, 0x7F, 0xFF}) list.AddValue(Key(first));
  // 0x80..0xFF are negative and come first.
  std::vector<std::int64_t> order;
  // The shift keeps the sign and leaves the first byte as a signed number: 0x90 becomes 0x90 - 256
  // = -112.
  for (int i = 0; i < list.Count(); ++i) order.push_back(list.GetItem(i)->UInt >> 56);
  EXPECT_EQ(order, (std::vector<std::int64_t>{-112, -1, 0, 0x10, 0x7F}));
  EXPECT_EQ(list.IndexOfValue(Key(0x7F)), 4);
  // Both halves must match; this key shares only UInt with the stored one.
  EXPECT_EQ(list.IndexOfValue(Key(0x7F, 1)), -1);
  EXPECT_EQ(list.IndexOfValue(Key(0x20)), -1);
  EXPECT_EQ(THashList().IndexOfValue(Key(0)), -1);
}

TEST(HashList, DuplicatesFollowTheirKeyAndTheOldestIsFound) {
  THashList list;
  // Forty records share seven keys, so the oldest record of key k carries the data k. The index is
  // used at once, since a later insertion can shift it.
  for (int i = 0; i < 40; ++i) list.SetData(list.AddValue(Key(std::uint8_t(i % 7))), i);
  for (int i = 0; i < 7; ++i) {
    int index = list.IndexOfValue(Key(std::uint8_t(i)));
    ASSERT_GE(index, 0);
    EXPECT_EQ(list.GetData(index), i) << "the oldest record of the key";
  }
  int index = list.AddValue(Key(3));
  // The new record goes behind its equals: a 3 stands before it and a 4 after it.
  EXPECT_EQ(list.GetItem(index - 1)->UInt, HashItemOf(Key(3)).UInt);
  EXPECT_NE(list.GetItem(index + 1)->UInt, HashItemOf(Key(3)).UInt);
}

TEST(HashList, WithoutDuplicatesAnEqualKeyIsRefused) {
  THashList list;
  list.SetDuplicates(false);
  EXPECT_EQ(list.AddValue(Key(5)), 0);
  // A refused key gives -1 and leaves the list as it was.
  EXPECT_EQ(list.AddValue(Key(5)), -1);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Add(std::make_unique<THashItem>(HashItemOf(Key(4)))), 0);
  EXPECT_EQ(list.Count(), 2);
}

TEST(HashList, SortItemMovesARecordBackToItsPlace) {
  THashList list;
  list.AddValue(Key(1));
  list.AddValue(Key(3));
  list.AddValue(Key(5));
  // Writing the key through the pointer leaves the order 1, 3, 2 until SortItem moves the record
  // and returns its new index.
  list.GetItem(2)->UInt = HashItemOf(Key(2)).UInt;
  EXPECT_EQ(list.SortItem(2), 1);
  EXPECT_EQ(list.GetItem(1)->UInt, HashItemOf(Key(2)).UInt);
  EXPECT_THROW(list.GetItem(3), EListError);
  // A null item sorts after a real one, on either side of the comparison.
  EXPECT_EQ(CompareHashItems(nullptr, list.GetItem(0)), 1);
  EXPECT_EQ(CompareHashItems(list.GetItem(0), nullptr), -1);
}

TEST(HashList, AssignLeavesWhatAddingInTurnLeaves) {
  for (bool duplicates : {true, false}) {
    SCOPED_TRACE(duplicates ? "duplicates" : "no duplicates");
    std::vector<THashItem> items;
    for (int i = 0; i < 60; ++i) {
      // Eleven first bytes from 0 to 200, some negative when signed, times two last bytes give 22
      // keys for 60 records, so keys repeat and some differ only in LInt.
      THashItem item = HashItemOf(Key(std::uint8_t((i * 37) % 11 * 20), std::uint8_t(i % 2)));
      item.Data = i;
      items.push_back(item);
    }
    THashList added, assigned;
    added.SetDuplicates(duplicates);
    assigned.SetDuplicates(duplicates);
    for (const THashItem& item : items) {
      int index = added.Add(std::make_unique<THashItem>(item));
      // Without duplicates a repeated key is refused with -1, and there is no record to set data
      // on.
      if (index >= 0) added.SetData(index, item.Data);
    }
    assigned.Assign(items);
    ASSERT_EQ(assigned.Count(), added.Count());
    for (int i = 0; i < added.Count(); ++i) {
      EXPECT_EQ(CompareHashItems(assigned.GetItem(i), added.GetItem(i)), 0) << i;
      // Equal keys compare as 0, so only the data shows which record stayed and in what order
      // equals stand.
      EXPECT_EQ(assigned.GetData(i), added.GetData(i)) << i;
    }
  }
}
