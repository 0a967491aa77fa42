// Service ids placed into an album file's bytes: the bytes become those the album writes with the
// ids, whatever each photo's element holds; a photo not at its place changes nothing.
#include "AlbumTestUtil.h"

#include "model/ServiceIdBytes.h"

#include <gtest/gtest.h>

namespace {

// An album of three pages whose photos hold each optional part of a photo element (a quarter
// turn, a mirror, no frame, a comment with a line break and markup, tags, an id), a memo linked
// to a photo and a page title: what could be taken for a photo or a page where it is not.
struct TVariedAlbum {
  TAlbumFolders folders;
  TQB_Albums set;
  TQB_Album* album = AddNewAlbum(set);
  TVariedAlbum() {
    // Characters whose bytes hold a page's and a photo's start at an odd place, across characters.
    album->Title = u"<page 旅行>\u0D05\u0A00\u2000\u2000\u2000\u2000\u3C00\u7000\u6100\u6700\u6500\u2000";
    album->AlbumComment = u"一行目\r\n    <photo ";
    int n = 0;
    for (int p = 0; p < 3; ++p) {
      TQB_Page* page = AddNewPage(*album);
      page->Title =
          u"ページ\r\n    <page x\u0D05\u0A00" + String(8, u'\u2000') + u"\u3C00\u7000\u6800\u6F00\u7400\u6F00\u2000";
      for (int k = 0; k < 4; ++k, ++n) {
        auto* photo = new TQB_Photo;
        photo->GUID = TestGUID(n);
        photo->FilePath = u"/home/u/Pictures/IMG_" + IntToStr(n) + u".JPG";
        photo->Title = n % 2 ? u"写真 \"" + IntToStr(n) + u"\"" : String();
        photo->FixedHeight = 1000 * n;
        photo->Rotation = n % 4;
        photo->FlippedX = n % 3 == 0;
        photo->ShowFrame = n % 5 != 0;
        if (n % 2 == 0) photo->Comment = u"海辺で\r\n        <photo fixed_h=\"1\"";
        if (n % 3 == 1) photo->Tags().SetDelimitedText(u"海 夏");
        if (n % 4 == 3) photo->Photozou_ID = 500 + n;
        page->Photos().Add(photo);
      }
      auto* memo = new TQB_Memo;
      memo->Text = u"メモ";
      memo->LinkedPhoto = page->Photos()[0]->GUID;
      page->MemoList().Add(memo);
    }
  }
  ~TVariedAlbum() { set.freeAllAlbums(); }
  TQB_Photo& PhotoAt(int page, int index) const { return *album->GetItem(page)->Photos()[index]; }
  TServiceIdPlace Place(int page, int index, int id) const { return {page, index, PhotoAt(page, index).GUID, id}; }
};

}  // namespace

TEST(ServiceIdBytes, IdsPlacedMakeTheBytesTheAlbumWritesWithThem) {
  TVariedAlbum varied;
  std::string bytes = varied.album->saveToBytes();
  // New ids on the first and last photos of pages, one replacing an id held, one given twice.
  const std::vector<TServiceIdPlace> places{varied.Place(2, 3, 9003), varied.Place(0, 0, 9000),
                                            varied.Place(1, 2, 9001), varied.Place(0, 3, 9002),
                                            varied.Place(1, 2, 9004)};
  for (const TServiceIdPlace& place : places) varied.PhotoAt(place.Page, place.Index).Photozou_ID = place.Id;
  // The service album the upload went into.
  varied.album->Photozo_AlbumID = 555;
  ASSERT_TRUE(PlaceServiceIds(bytes, 555, places));
  EXPECT_EQ(bytes, varied.album->saveToBytes());
  EXPECT_EQ(varied.PhotoAt(1, 2).Photozou_ID, 9004) << "the last of a photo's ids";
}

TEST(ServiceIdBytes, IdsPlacedOneBatchAfterAnotherKeepTheBytesTheAlbumWrites) {
  TVariedAlbum varied;
  std::string bytes = varied.album->saveToBytes();
  // Each batch placed into the bytes the one before left: ids and the album's id that grow, keep
  // their length, or shrink, before or after one that grows.
  const struct {
    int albumId;
    std::vector<TServiceIdPlace> places;
    const char* what;
  } batches[] = {
      {555, {varied.Place(2, 2, 7)}, "the album's id and a photo's at the end, both new"},
      {555, {varied.Place(1, 0, 81), varied.Place(2, 3, 9)}, "a new id, and one held that keeps its length"},
      {555, {varied.Place(0, 1, 12345), varied.Place(0, 3, 6)}, "one that grows before one that shrinks"},
      {9, {varied.Place(1, 0, 8100000), varied.Place(2, 2, 3)}, "the album's id shrinks before an id that grows"},
      {123456, {varied.Place(0, 1, 1)}, "the album's id grows before one that shrinks"},
  };
  for (const auto& batch : batches) {
    for (const TServiceIdPlace& place : batch.places) varied.PhotoAt(place.Page, place.Index).Photozou_ID = place.Id;
    varied.album->Photozo_AlbumID = batch.albumId;
    ASSERT_TRUE(PlaceServiceIds(bytes, batch.albumId, batch.places)) << batch.what;
    EXPECT_EQ(bytes, varied.album->saveToBytes()) << batch.what;
  }
}

TEST(ServiceIdBytes, APhotoNotAtItsPlaceLeavesTheBytesAsTheyWere) {
  TVariedAlbum varied;
  const std::string written = varied.album->saveToBytes();
  const struct {
    TServiceIdPlace place;
    const char* what;
  } cases[] = {
      {{0, 1, varied.PhotoAt(0, 2).GUID, 7}, "another photo's GUID"},
      {{3, 0, varied.PhotoAt(0, 0).GUID, 7}, "a page beyond the album's"},
      {{1, 4, varied.PhotoAt(1, 3).GUID, 7}, "a photo beyond its page's"},
      {{-1, 0, varied.PhotoAt(0, 0).GUID, 7}, "no place"},
  };
  for (const auto& c : cases) {
    std::string bytes = written;
    EXPECT_FALSE(PlaceServiceIds(bytes, 555, {varied.Place(0, 0, 9000), c.place})) << c.what;
    EXPECT_EQ(bytes, written) << c.what;
  }
  std::string empty;
  EXPECT_FALSE(PlaceServiceIds(empty, 555, {varied.Place(0, 0, 9000)}));
}
