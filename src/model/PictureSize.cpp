// The print-size table.
#include "model/PictureSize.h"

#include "platform/runtime/Exceptions.h"

namespace {

// Keeps print sizes in an owning list where an entry's position doubles as its ID. SetDefaultSizes
// turns the constant rows into heap entries; access by index passes CheckIndex, which raises,
// while findSize compares text and returns nullptr. The shared list starts empty, so it must be
// filled before an index is used.
struct TSizeRow {
  const char16_t* Name;
  int Width, Height;
};

// In ID order. Names are written with full-width letters and digits where the Japanese trade
// names use them; the high-vision sizes use ASCII.
constexpr TSizeRow kDefaultSizes[] = {
    {u"Ｅプリント", 83, 117},
    {u"Ｌ版", 89, 127},
    {u"ＫＧ版", 102, 152},
    {u"２Ｌ版", 127, 178},
    {u"キャビネ", 120, 165},
    {u"大キャビネ", 130, 180},
    {u"ポストカード", 100, 148},
    {u"八切", 165, 216},
    {u"六切", 203, 254},
    {u"ワイド六切", 203, 305},
    {u"四切", 254, 305},
    {u"ワイド四切", 254, 366},
    {u"半切", 356, 432},
    {u"HV(ハイビジョン)", 89, 158},
    {u"HB(ハイビジョン)", 127, 226},
    {u"HG(ハイビジョン)", 203, 353},
    {u"4PH(ハイビジョン)", 254, 450},
    {u"パノラマ", 89, 254},
    {u"大四切", 279, 356},
};

}  // namespace

TQB_PictureSize::TQB_PictureSize(String AName, int AID, int AWidth, int AHeight)
    : FID(AID), FName(std::move(AName)), FWidth(AWidth), FHeight(AHeight) {}

TQB_PictureSizeList::~TQB_PictureSizeList() {
  for (TQB_PictureSize* item : FItems) delete item;
}

// IDs count from 0 whatever the list already holds, so they equal the indexes only when it is
// empty before the call: 0 for the first row, 18 for the last.
void TQB_PictureSizeList::SetDefaultSizes() {
  int id = 0;
  for (const TSizeRow& row : kDefaultSizes) Add(new TQB_PictureSize(row.Name, id++, row.Width, row.Height));
}

void TQB_PictureSizeList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
}

int TQB_PictureSizeList::Add(TQB_PictureSize* APictureSize) {
  FItems.push_back(APictureSize);
  return Count() - 1;
}

TQB_PictureSize* TQB_PictureSizeList::GetItem(int Index) const {
  CheckIndex(Index);
  return FItems[Index];
}

// The destructor deletes what is stored here, so a pointer must not sit at two indexes. Fetch the
// old entry with GetItem first, or its pointer is lost.
void TQB_PictureSizeList::SetItem(int Index, TQB_PictureSize* APictureSize) {
  CheckIndex(Index);
  FItems[Index] = APictureSize;
}

String TQB_PictureSizeList::getCaption(int AID) const {
  const TQB_PictureSize* size = GetItem(AID);
  return size->Name() + Format(u" %d x %d", {IntToStr(size->Width()), IntToStr(size->Height())});
}

// Both "Ｌ版" and "Ｌ版 89 x 127" find entry 1 of the standard sizes.
TQB_PictureSize* TQB_PictureSizeList::findSize(StringView ASizeName) const {
  for (int i = 0; i < Count(); ++i)
    if (getCaption(i) == ASizeName || FItems[i]->Name() == ASizeName) return FItems[i];
  return nullptr;
}

TQB_PictureSizeList& PictureSizeList() {
  static TQB_PictureSizeList list;
  return list;
}
