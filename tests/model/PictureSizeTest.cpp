// The print-size table and its look-ups.
#include "model/PictureSize.h"
#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Checks the built-in table of print sizes against a copy written out here, then its look-ups by
// index, name and caption. The first three tests read the list that PictureSizeList() returns,
// while the last builds its own so that replacing an entry leaves the shared one alone.
struct SizeCase {
  int id;
  const char* name;
  int width, height;
};

// Names exactly as the trade uses them: full-width letters and digits, ASCII in the HV family.
const SizeCase kSizes[] = {
    {0, "Ｅプリント", 83, 117},      {1, "Ｌ版", 89, 127},          {2, "ＫＧ版", 102, 152},
    {3, "２Ｌ版", 127, 178},          {4, "キャビネ", 120, 165},      {5, "大キャビネ", 130, 180},
    {6, "ポストカード", 100, 148},    {7, "八切", 165, 216},          {8, "六切", 203, 254},
    {9, "ワイド六切", 203, 305},      {10, "四切", 254, 305},         {11, "ワイド四切", 254, 366},
    {12, "半切", 356, 432},           {13, "HV(ハイビジョン)", 89, 158}, {14, "HB(ハイビジョン)", 127, 226},
    {15, "HG(ハイビジョン)", 203, 353}, {16, "4PH(ハイビジョン)", 254, 450}, {17, "パノラマ", 89, 254},
    {18, "大四切", 279, 356},
};

}  // namespace

TEST(PictureSizeList, HoldsTheNineteenStandardSizesInIdOrder) {
  const TQB_PictureSizeList& list = PictureSizeList();
  // Stops the test on a wrong count, because GetItem raises for an index past the end and the loop
  // below would fail less clearly.
  ASSERT_EQ(list.Count(), 19);
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.id);
    // The ID serves as the index here, which works only while the entries stand in ID order
    // without gaps.
    const TQB_PictureSize* size = list.GetItem(c.id);
    EXPECT_EQ(size->ID(), c.id);
    EXPECT_EQ(size->Name(), U(c.name));
    EXPECT_EQ(size->Width(), c.width);
    EXPECT_EQ(size->Height(), c.height);
  }
  EXPECT_EQ(list.getCaption(17), U("パノラマ 89 x 254"));
  EXPECT_EQ(list.getCaption(13), U("HV(ハイビジョン) 89 x 158"));
}

// A match is checked by pointer, so the result must be the list's own entry and not an equal copy.
// No match gives nullptr, not an exception.
TEST(PictureSizeList, FindsBySizeNameOrCaptionOnlyWhenWrittenExactly) {
  const TQB_PictureSizeList& list = PictureSizeList();
  const TQB_PictureSize* l = list.GetItem(1);
  EXPECT_EQ(list.findSize(U("Ｌ版")), l);
  EXPECT_EQ(list.findSize(U("Ｌ版 89 x 127")), l);
  EXPECT_EQ(list.findSize(U("HB(ハイビジョン) 127 x 226")), list.GetItem(14));
  EXPECT_EQ(list.findSize(U("L版")), nullptr);          // ASCII L in place of the full-width one
  EXPECT_EQ(list.findSize(U("２L版")), nullptr);
  EXPECT_EQ(list.findSize(U("Ｌ版 89x127")), nullptr);
  EXPECT_EQ(list.findSize(u""), nullptr);
}

TEST(PictureSizeList, IndexOutsideTheListRaisesTheListError) {
  const TQB_PictureSizeList& list = PictureSizeList();
  // Valid indexes run from 0 to 18, so 19 is the first one past the end.
  EXPECT_THROW(list.GetItem(19), EListError);
  EXPECT_THROW(list.GetItem(-1), EListError);
  EXPECT_THROW(list.getCaption(19), EListError);
}

TEST(PictureSizeList, SetItemLeavesTheReplacedEntryToTheCaller) {
  TQB_PictureSizeList list;
  EXPECT_EQ(list.Add(new TQB_PictureSize(u"a", 0, 1, 2)), 0);
  // Fetched before SetItem, since afterwards index 0 gives the new entry and the old one could no
  // longer be reached to delete it.
  TQB_PictureSize* old = list.GetItem(0);
  list.SetItem(0, new TQB_PictureSize(u"b", 0, 3, 4));
  EXPECT_EQ(old->Name(), u"a");  // still alive: the list did not free it
  delete old;
  EXPECT_EQ(list.getCaption(0), u"b 3 x 4");
}
