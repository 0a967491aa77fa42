// The thumbnail cache file: its records, its name, and reading it back as untrusted data.
#include "ThumbnailViewFixture.h"
#include "platform/image/BmpCodec.h"
#include "platform/runtime/Folders.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

using namespace thumbnail_test;

namespace {

struct TRecord {
  std::string key;
  std::int32_t length;
  std::string data;
};

std::int32_t Int32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(bytes[at + i]);
  return static_cast<std::int32_t>(v);
}

std::vector<TRecord> Records(const std::string& file) {
  std::vector<TRecord> out;
  std::size_t pos = 0;
  while (pos + 20 <= file.size()) {
    TRecord r{file.substr(pos, 16), Int32At(file, pos + 16), {}};
    if (r.length < 0 || pos + 20 + std::size_t(r.length) > file.size()) break;
    r.data = file.substr(pos + 20, std::size_t(r.length));
    out.push_back(r);
    pos += 20 + std::size_t(r.length);
  }
  EXPECT_EQ(pos, file.size()) << "the records fill the file";
  return out;
}

std::string KeyOf(const String& path) {
  THashedValues key = MD5String(path);
  return std::string(reinterpret_cast<const char*>(key.data()), key.size());
}

// A record whose length field is the data's length unless one is given.
std::string Record(const String& path, const std::string& data, std::int64_t length = -2) {
  if (length == -2) length = std::int64_t(data.size());
  std::string out = KeyOf(path);
  for (int i = 0; i < 4; ++i) out += char((std::uint32_t(length) >> (8 * i)) & 0xFF);
  return out + data;
}

std::string SmallBmp(std::uint32_t argb) {
  TPixelImage image(4, 3);
  image.Fill(argb);
  return WriteBmp(image);
}

}  // namespace

class ThumbnailCacheTest : public ThumbnailViewTest {};

TEST_F(ThumbnailCacheTest, OneRecordPerPictureAndNothingNewTheSecondTime) {
  std::vector<String> paths;
  for (int i = 0; i < 5; ++i)
    paths.push_back(Photo(u"photo" + IntToStr(i) + u".jpg", SolidJpeg(300 + 40 * i, 200, 0x204060)));
  Photo(u"notes.txt", "not a picture");
  EXPECT_EQ(view->AddImageFiles(dir.File(u"photos"), true), 5);
  std::string file = ReadFileBytes(CachePath());
  std::vector<TRecord> records = Records(file);
  ASSERT_EQ(records.size(), 5u);
  std::set<std::string> keys;
  for (const String& path : paths) keys.insert(KeyOf(path));
  for (const TRecord& r : records) {
    EXPECT_TRUE(keys.count(r.key)) << "keyed by the MD5 of the exact path";
    TPixelImage bmp = ReadBmp(reinterpret_cast<const std::uint8_t*>(r.data.data()), r.data.size());
    EXPECT_LE(std::max(bmp.Width(), bmp.Height()), 120);
    EXPECT_EQ(bmp.Width(), 120);
  }

  view.reset();
  view = NewView();
  int made = 0;
  view->OnMakeThumbnail = [&made](TImageListView*, TImageListItem*) { ++made; };
  EXPECT_EQ(view->AddImageFiles(dir.File(u"photos/"), true), 5);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(FileSize(CachePath()), std::int64_t(file.size()));
  for (int i = 0; i < view->Items().Count(); ++i) EXPECT_TRUE(view->Items()[i]->Maked());
  EXPECT_EQ(Thumb(view->Items()[0]).Width(), 120);
}

TEST_F(ThumbnailCacheTest, FileNames) {
  TImageListView fresh;
  String temp = GetSpecialFolder(TSpecialFolder::Temp);
  String program = ExtractFileName(ProgramFileName());
  EXPECT_EQ(fresh.CacheFileName(), u"");
  EXPECT_EQ(fresh.TempFileName(), temp + program + u".ilview.tmp");
  fresh.SetTag(2);
  fresh.SetCacheFileName(u"");
  EXPECT_EQ(fresh.TempFileName(), temp + program + u".ilview.2.tmp");
  EXPECT_EQ(fresh.CacheFileName(), fresh.TempFileName());
  fresh.SetCacheFileName(CachePath());
  EXPECT_EQ(fresh.TempFileName(), CachePath());
  EXPECT_FALSE(fresh.CacheActive()) << "opened on first use only";
}

TEST_F(ThumbnailCacheTest, SettingTheNameClosesTheCache) {
  view->Items().Add(Photo(u"a.jpg", SolidJpeg(10, 10, 0)));
  EXPECT_TRUE(view->CacheActive());
  view->SetCacheFileName(dir.File(u"other.tmp"));
  EXPECT_FALSE(view->CacheActive());
}

TEST_F(ThumbnailCacheTest, TheOldestRecordOfAPathWins) {
  String path = Photo(u"a.jpg", SolidJpeg(10, 10, 0));
  view.reset();
  WriteTestFile(CachePath(), Record(path, SmallBmp(0xFFFF0000u)) +
                                 Record(path, SmallBmp(0xFF00FF00u)));
  view = NewView();
  TImageListItem* item = view->Items().Add(path);
  EXPECT_EQ(item->ImagePos(), 20);
  EXPECT_EQ(Thumb(item).Pixel(0, 0), 0xFFFF0000u);
  // A picture replaced under the same path keeps its recorded thumbnail.
  EXPECT_EQ(FileSize(CachePath()), 2 * (20 + 90));
}

TEST_F(ThumbnailCacheTest, ReadsTheIndexAsUntrustedData) {
  String a = Photo(u"a.jpg", SolidJpeg(10, 10, 0)), b = Photo(u"b.jpg", SolidJpeg(10, 10, 0));
  std::string first = Record(a, SmallBmp(0xFFFF0000u));
  std::string second = Record(b, SmallBmp(0xFF0000FFu));
  std::string huge = SmallBmp(0xFF0000FFu);
  for (int at : {18, 22}) std::memcpy(&huge[std::size_t(at)], "\x60\xEA\x00\x00", 4);  // 60000
  // Stride times height of 2^31 - 1 square overflows 64 bits and wrapped to a size that passed.
  std::string widest = SmallBmp(0xFF0000FFu);
  for (int at : {18, 22}) std::memcpy(&widest[std::size_t(at)], "\xFF\xFF\xFF\x7F", 4);
  struct Case {
    const char* name;
    std::string file;
    bool aFound, bFound;
  } cases[] = {
      {"whole", first + second, true, true},
      {"ends inside a key", first + second.substr(0, 10), true, false},
      {"ends inside a length", first + second.substr(0, 18), true, false},
      {"ends inside the data", first + second.substr(0, 40), true, false},
      {"length claims more than present", first + Record(b, SmallBmp(0xFF0000FFu), 1 << 30), true, false},
      {"negative length", first + Record(b, SmallBmp(0xFF0000FFu), -7), true, false},
      {"length -1 ends the index after its record", Record(a, "", -1) + second, true, false},
      {"bitmap header claims 60000 x 60000", first + Record(b, huge), true, false},
      {"bitmap header claims 2^31-1 x 2^31-1", first + Record(b, widest), true, false},
      {"empty file", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.reset();
    WriteTestFile(CachePath(), c.file);
    view = NewView();
    int made = 0;
    view->OnMakeThumbnail = [&made](TImageListView*, TImageListItem*) { ++made; };
    view->Items().Add(a);
    view->Items().Add(b);
    EXPECT_EQ(made, int(!c.aFound) + int(!c.bFound));
  }
}

// A cache of 500,000 records of 1 x 1 bitmaps in descending key order (39 MB) between the
// records of two photos: the index is read whole and both are found. Inserting each record into
// a sorted index in turn took most of an hour for two million (the ctest timeout stops it).
TEST_F(ThumbnailCacheTest, ManyRecordsInDescendingOrderAreIndexedWhole) {
  String a = Photo(u"a.jpg", SolidJpeg(10, 10, 0)), b = Photo(u"b.jpg", SolidJpeg(10, 10, 0));
  constexpr std::uint32_t kFiller = 500000;
  TPixelImage dot(1, 1);
  dot.Fill(0xFF808080u);
  const std::string filler = Record(u"filler", WriteBmp(dot));
  std::string file = Record(a, SmallBmp(0xFFFF0000u));
  const std::size_t firstFiller = file.size();
  file.reserve(firstFiller + kFiller * filler.size() + 200);
  for (std::uint32_t i = 0; i < kFiller; ++i) {
    // Keys 0x00 0x40 <counter, big-endian> ..., falling.
    const std::size_t at = file.size();
    file += filler;
    std::memset(&file[at], 0, 16);
    const std::uint32_t key = kFiller - i;
    file[at + 1] = 0x40;
    for (int k = 0; k < 4; ++k) file[at + 2 + std::size_t(k)] = char((key >> (8 * (3 - k))) & 0xFF);
  }
  const std::size_t bAt = file.size();
  file += Record(b, SmallBmp(0xFF0000FFu));
  view.reset();
  WriteTestFile(CachePath(), file);
  view = NewView();
  view->SetUseThread(true);  // look up only; nothing is made here
  TImageListItem* ia = view->Items().Add(a);
  TImageListItem* ib = view->Items().Add(b);
  EXPECT_EQ(ia->ImagePos(), 20);
  EXPECT_EQ(ib->ImagePos(), std::int64_t(bAt) + 20);
  EXPECT_EQ(Thumb(ib).Pixel(0, 0), 0xFF0000FFu);
  view->StopThreads();
}

// A damaged cache file is read in time and memory of what it holds as records, whatever its
// bytes: what is not a record (zeros a power loss leaves in a file being appended to, a record
// claiming a bitmap of 1.47 GB, sparse here) is not taken for one, and what follows the last
// record is cut off, so that the records appended afterwards are found again.
TEST_F(ThumbnailCacheTest, WhatIsNotARecordIsNotTakenForOne) {
  const String a = Photo(u"a.jpg", SolidJpeg(10, 10, 0)), b = Photo(u"b.jpg", SolidJpeg(10, 10, 0x0000FF));
  const std::string first = Record(a, SmallBmp(0xFFFF0000u));
  std::string vast = SmallBmp(0xFF0000FFu).substr(0, 54);
  const std::int64_t vastLength = 54 + std::int64_t(20000) * 24500 * 3;
  for (int i = 0; i < 4; ++i) {
    vast[std::size_t(18 + i)] = char((20000 >> (8 * i)) & 0xFF);
    vast[std::size_t(22 + i)] = char((24500 >> (8 * i)) & 0xFF);
  }
  struct Case {
    const char* name;
    std::string head;
    std::int64_t size;  // the file made this long with zeros (sparse)
    std::int64_t records;
  } cases[] = {
      {"zeros", "", 256 << 20, 0},
      {"a record, then zeros", first, 64 << 20, 1},
      {"a record, then one claiming a bitmap of 1.47 GB", first + Record(b, vast, vastLength),
       std::int64_t(first.size()) + 20 + vastLength, 1},
      {"a record, then one of length 0", first + Record(b, "", 0) + Record(b, SmallBmp(0xFF0000FFu)), 0, 1},
      {"a record, then half a header", first + Record(b, "").substr(0, 12), 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.reset();
    WriteTestFile(CachePath(), c.head);
    if (c.size > 0) std::filesystem::resize_file(StringToUtf8(CachePath()), std::uintmax_t(c.size));
    {
      TFileStream file(CachePath(), fmOpenRead);
      std::int64_t damagedAt = -1;
      EXPECT_EQ(std::int64_t(ReadThumbnailCacheIndex(file, true, &damagedAt).size()), c.records);
      EXPECT_EQ(damagedAt, c.records == 0 ? 0 : std::int64_t(first.size()));
    }
    view = NewView();
    int made = 0;
    view->OnMakeThumbnail = [&made](TImageListView*, TImageListItem*) { ++made; };
    view->Items().Add(a);
    TImageListItem* ib = view->Items().Add(b);
    EXPECT_EQ(made, c.records == 0 ? 2 : 1);
    EXPECT_TRUE(Near(Rgb(Thumb(ib), 5, 5), 0x0000FF));
    EXPECT_LT(FileSize(CachePath()), 1 << 20) << "what follows the records is cut off";
    view = NewView();
    made = 0;
    view->OnMakeThumbnail = [&made](TImageListView*, TImageListItem*) { ++made; };
    view->Items().Add(a);
    view->Items().Add(b);
    EXPECT_EQ(made, 0) << "both found again";
  }
}

TEST_F(ThumbnailCacheTest, EveryCutOfTheFileKeepsTheWholeRecordsBeforeIt) {
  String a = Photo(u"a.jpg", SolidJpeg(10, 10, 0)), b = Photo(u"b.jpg", SolidJpeg(10, 10, 0));
  std::string file = Record(a, SmallBmp(0xFFFF0000u)) + Record(b, SmallBmp(0xFF0000FFu));
  for (std::size_t cut = 0; cut <= file.size(); ++cut) {
    SCOPED_TRACE(cut);
    view.reset();
    WriteTestFile(CachePath(), file.substr(0, cut));
    view = NewView();
    view->SetUseThread(true);  // look up only; nothing is made here
    TImageListItem* ia = view->Items().Add(a);
    TImageListItem* ib = view->Items().Add(b);
    EXPECT_EQ(ia->Maked(), cut >= 110);
    EXPECT_EQ(ib->Maked(), cut == file.size());
    view->StopThreads();
  }
}

TEST_F(ThumbnailCacheTest, AnUnreadableRecordGivesFalse) {
  String path = Photo(u"a.jpg", SolidJpeg(10, 10, 0));
  view.reset();
  WriteTestFile(CachePath(), Record(path, std::string(60, 'x'), 60));
  view = NewView();
  view->SetThumbnailClass(&kPngImageClass);  // the index then does not look into bitmaps
  view->SetUseThread(true);
  TImageListItem* item = view->Items().Add(path);
  ASSERT_TRUE(item->Maked());
  TBitmap thumb;
  EXPECT_FALSE(view->GetThumbnail(item, thumb));
  view->StopThreads();
}

TEST_F(ThumbnailCacheTest, OtherThumbnailClassesStoreTheirOwnForm) {
  int changed = 0;
  view->OnChangeThumbnailClass = [&changed](TImageListView*) { ++changed; };
  view->SetThumbnailClass(&kPngImageClass);
  EXPECT_EQ(changed, 1);
  TImageListItem* item = view->Items().Add(Photo(u"a.jpg", SolidJpeg(240, 120, 0xFF0000)));
  std::string file = ReadFileBytes(CachePath());
  EXPECT_EQ(file.substr(20, 4), "\x89PNG");
  EXPECT_TRUE(Near(Rgb(Thumb(item), 5, 5), 0xFF0000));
}

TEST_F(ThumbnailCacheTest, ACacheThatCannotBeOpenedLeavesItemsWithoutThumbnails) {
  WriteTestFile(dir.File(u"file"), "x");
  view->SetCacheFileName(dir.File(u"file/cache.tmp"));
  TImageListItem* item = view->Items().Add(Photo(u"a.jpg", SolidJpeg(10, 10, 0)));
  EXPECT_FALSE(item->Maked());
  EXPECT_FALSE(view->CacheActive());
}

// A cache file grown to its limit (2 GiB, sparse here) is started anew, with the thumbnails of the
// items in the view carried over; new photos get theirs, with the loader's threads or without.
TEST_F(ThumbnailCacheTest, ACacheAtItsLimitStartsAnewAndNewPhotosGetThumbnails) {
  const String kept = Photo(u"kept.jpg", SolidJpeg(40, 30, 0x000000));
  for (const bool threads : {false, true}) {
    SCOPED_TRACE(threads ? "threads" : "no threads");
    view.reset();
    // kept.jpg's record, then records of other photos' bitmaps 2048 pixels wide (and at most as
    // high: the largest a record may hold) up to less than a row below 1,000 bytes below the
    // limit, their pixels left sparse.
    const std::string head = Record(kept, SmallBmp(0xFF00FF00u));
    WriteTestFile(CachePath(), head);
    constexpr std::int64_t kRow = 2048 * 3;
    std::int64_t end = std::int64_t(head.size());
    {
      std::fstream file(StringToUtf8(CachePath()), std::ios::in | std::ios::out | std::ios::binary);
      for (int n = 0;; ++n) {
        const std::int64_t rows = std::min<std::int64_t>(2048, (kThumbnailCacheLimit - 1000 - end - 20 - 54) / kRow);
        if (rows <= 0) break;
        std::string bmp = SmallBmp(0xFF0000FFu).substr(0, 54);
        for (int i = 0; i < 4; ++i) {
          bmp[std::size_t(18 + i)] = char((2048 >> (8 * i)) & 0xFF);
          bmp[std::size_t(22 + i)] = char((rows >> (8 * i)) & 0xFF);
        }
        const std::int64_t length = 54 + rows * kRow;
        const std::string header = Record(u"old" + IntToStr(n), bmp, length);
        file.seekp(end);
        file.write(header.data(), std::streamsize(header.size()));
        end += 20 + length;
      }
    }
    std::filesystem::resize_file(StringToUtf8(CachePath()), std::uintmax_t(end));
    view = NewView();
    view->SetUseThread(threads);
    int made = 0;
    view->OnMakeThumbnail = [&made](TImageListView*, TImageListItem*) { ++made; };
    TImageListItem* first = view->Items().Add(kept);
    ASSERT_TRUE(first->Maked()) << "read from the full cache";
    ASSERT_EQ(FileSize(CachePath()), end) << "every record is taken as one";
    TImageListItem* fresh = view->Items().Add(Photo(u"new.jpg", SolidJpeg(240, 120, 0xFF0000)));
    RunWorkers(*view);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(fresh->Maked());
    EXPECT_TRUE(Near(Rgb(Thumb(fresh), 5, 5), 0xFF0000));
    EXPECT_TRUE(Near(Rgb(Thumb(first), 1, 1), 0x00FF00)) << "carried over into the new file";
    EXPECT_LT(FileSize(CachePath()), 1 << 20);
    // Both are found in the new file by a view opened afterwards.
    view = NewView();
    made = 0;
    view->OnMakeThumbnail = [&made](TImageListView*, TImageListItem*) { ++made; };
    view->Items().Add(kept);
    view->Items().Add(dir.File(u"photos/new.jpg"));
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(Near(Rgb(Thumb(view->Items()[1]), 5, 5), 0xFF0000));
  }
}

// A thumbnail the cache file cannot take (it cannot be opened) is still drawn.
TEST_F(ThumbnailCacheTest, AThumbnailTheCacheCannotTakeIsStillDrawn) {
  WriteTestFile(dir.File(u"file"), "x");
  view->SetCacheFileName(dir.File(u"file/cache.tmp"));
  view->SetViewStyle(TImageViewStyle::ivsThumbnail);
  view->SetBounds(0, 0, 300, 200);
  TImageListItem* item = view->Items().Add(Photo(u"a.jpg", SolidJpeg(100, 100, 0xFF0000)));
  EXPECT_FALSE(item->Maked());
  TBitmap thumb;
  ASSERT_TRUE(view->GetThumbnail(item, thumb));
  ASSERT_EQ(thumb.Width(), 100);
  EXPECT_TRUE(Near(Rgb(thumb.Image(), 50, 50), 0xFF0000));
  const TPixelImage shown = view->PaintToImage();
  const TRect icon = item->DisplayRect(TDisplayCode::drIcon);
  EXPECT_TRUE(Near(Rgb(shown, (icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2), 0xFF0000));
}

// A cache that takes no records (here: it cannot be opened) and more thumbnails than the memory
// kept for them holds (24 of 3 MB): whatever cell is scrolled into view gets its thumbnail, those
// out of view making room for it, with the loader's threads or without.
TEST_F(ThumbnailCacheTest, CellsInViewGetTheirThumbnailsWhenTheCacheTakesNone) {
  constexpr int kPhotos = 24;
  auto colour = [](int i) { return std::uint32_t(0x0000FF | (i * 9) << 16); };
  for (int i = 0; i < kPhotos; ++i) Photo(u"p" + IntToStr(100 + i) + u".jpg", SolidJpeg(1000, 1000, colour(i)));
  WriteTestFile(dir.File(u"file"), "x");
  for (const bool threads : {true, false}) {
    SCOPED_TRACE(threads ? "threads" : "no threads");
    view = NewView();
    view->SetCacheFileName(dir.File(u"file/cache.tmp"));
    view->SetViewStyle(TImageViewStyle::ivsThumbnail);
    view->SetThumbSize(1000);
    view->SetUseThread(threads);
    view->SetBounds(0, 0, 1100, 1100);
    ASSERT_EQ(view->AddImageFiles(dir.File(u"photos"), true), kPhotos);
    RunWorkers(*view);
    for (const int i : {kPhotos - 1, 0, kPhotos / 2, kPhotos - 2, 1}) {
      SCOPED_TRACE(i);
      TImageListItem* item = view->Items()[i];
      view->ScrollIntoView(item);
      view->PaintToImage();
      RunWorkers(*view);
      const TPixelImage shown = view->PaintToImage();
      const TRect icon = item->DisplayRect(TDisplayCode::drIcon);
      EXPECT_TRUE(Near(Rgb(shown, (icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2), colour(i)));
    }
  }
}
