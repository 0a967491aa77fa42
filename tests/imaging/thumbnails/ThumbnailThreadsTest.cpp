// The loader threads: one worker at a time, first in first out, and safe stops.
#include "ThumbnailViewFixture.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"

using namespace thumbnail_test;

class ThumbnailThreadsTest : public ThumbnailViewTest {
protected:
  std::vector<String> Photos(int count) {
    std::vector<String> paths;
    for (int i = 0; i < count; ++i)
      paths.push_back(Photo(u"p" + IntToStr(i) + u".jpg", SolidJpeg(200, 100, 0x808080)));
    return paths;
  }
};

TEST_F(ThumbnailThreadsTest, WorkersMakeTheQueuedItemsInOrder) {
  std::vector<String> paths = Photos(6);
  view->SetUseThread(true);
  std::vector<String> made;
  view->OnMakeThumbnail = [&made](TImageListView*, TImageListItem* item) {
    made.push_back(item->ImageFileName());
  };
  for (const String& p : paths) view->Items().Add(p);
  EXPECT_TRUE(made.empty()) << "nothing is made before the main thread runs the steps";
  EXPECT_TRUE(view->Items()[0]->Reserved());
  EXPECT_FALSE(view->Items()[1]->Reserved()) << "queued items are not reserved";
  RunWorkers(*view);
  std::vector<String> expected;
  for (const String& p : paths) expected.push_back(ExtractFileName(p));
  EXPECT_EQ(made, expected);
  for (int i = 0; i < view->Items().Count(); ++i) {
    EXPECT_TRUE(view->Items()[i]->Maked());
    EXPECT_FALSE(view->Items()[i]->Reserved());
  }
  EXPECT_EQ(ReadFileBytes(CachePath()).size() > 0, true);
}

TEST_F(ThumbnailThreadsTest, ADeletedItemGetsNoRecordAndTheNextStillStarts) {
  std::vector<String> paths = Photos(4);
  view->SetUseThread(true);
  std::vector<String> made;
  view->OnMakeThumbnail = [&made](TImageListView*, TImageListItem* item) {
    made.push_back(item->ImageFileName());
  };
  for (const String& p : paths) view->Items().Add(p);
  view->Items()[0]->Delete();  // held by the worker
  view->Items()[1]->Delete();  // waiting in the queue (was p2)
  RunWorkers(*view);
  EXPECT_EQ(made, (std::vector<String>{u"p1.jpg", u"p3.jpg"}));
  EXPECT_EQ(view->Items().Count(), 2);
}

TEST_F(ThumbnailThreadsTest, DestroyingTheViewMidQueueIsSafe) {
  std::vector<String> paths = Photos(5);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto v = NewView();
    v->SetUseThread(true);
    for (const String& p : paths) v->Items().Add(p);
    for (int i = 0; i < round; ++i) CheckSynchronize(20);
    v.reset();
  }
  Application()->ProcessMessages();
}

TEST_F(ThumbnailThreadsTest, TurningThreadsOffMakesTheQueueAtOnce) {
  std::vector<String> paths = Photos(4);
  view->SetUseThread(true);
  std::vector<String> made;
  view->OnMakeThumbnail = [&made](TImageListView*, TImageListItem* item) {
    made.push_back(item->ImageFileName());
  };
  for (const String& p : paths) view->Items().Add(p);
  view->SetUseThread(false);
  EXPECT_FALSE(view->Making());
  ASSERT_EQ(made.size(), 4u);
  // The queue (p1..p3) is made in order before the running worker's item finishes.
  EXPECT_EQ(std::vector<String>(made.begin(), made.begin() + 3),
            (std::vector<String>{u"p1.jpg", u"p2.jpg", u"p3.jpg"}));
  EXPECT_EQ(made[3], u"p0.jpg");
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(view->Items()[i]->Maked());
}

TEST_F(ThumbnailThreadsTest, ClearWhileWorkingLeavesNoWorkBehind) {
  std::vector<String> paths = Photos(3);
  view->SetUseThread(true);
  for (const String& p : paths) view->Items().Add(p);
  view->Clear();
  RunWorkers(*view);
  EXPECT_EQ(view->Items().Count(), 0);
  EXPECT_EQ(FileSize(CachePath()), 0);
  // The index entries of the thumbnails never made stay at 0 while the cache is open: the
  // paths are made when they are shown again, not left blank.
  for (const String& p : paths) view->Items().Add(p);
  RunWorkers(*view);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(view->Items()[i]->Maked());
  view->SetCacheFileName(CachePath());
  view->Clear();
  for (const String& p : paths) view->Items().Add(p);
  RunWorkers(*view);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(view->Items()[i]->Maked());
}

// Pictures are decoded ahead on workers (with and without the loader's threads); the cache
// file, written in the items' order, and the picture sizes are those of one worker.
TEST_F(ThumbnailThreadsTest, DecodingAheadOnWorkersGivesTheThumbnailsOfOneWorker) {
  for (int i = 0; i < 10; ++i) {
    TPixelImage image(i % 2 ? 900 : 600, i % 2 ? 600 : 900);
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x)
        image.SetPixel(x, y, 0xFF000000u | std::uint32_t((x + 37 * i) & 0xFF) << 16 |
                                 std::uint32_t((y * 3) & 0xFF) << 8 | std::uint32_t(i * 20));
    std::string bytes;
    ASSERT_EQ(EncodeImage(image, i == 4 ? TImageFileFormat::Png : TImageFileFormat::Jpeg, bytes, 90),
              TImageCodecStatus::Ok);
    Photo(u"g" + IntToStr(i) + (i == 4 ? u".png" : u".jpg"), bytes);
  }
  // Photos with Exif data, made from their Exif thumbnails on the workers too: with the
  // picture's size in the Exif data, without it, in either byte order; and ones the picture is
  // made from: a thumbnail that is not JPEG, no thumbnail but the size.
  TExifJpeg exif;
  Photo(u"g5exif.jpg", ExifJpeg(exif));
  Photo(u"g6broken.jpg", SolidJpeg(300, 200, 0x406080).substr(0, 300));
  TExifJpeg sized{.width = 320, .height = 240, .bigEndian = true, .pixelX = 3200, .pixelY = 2400};
  Photo(u"g7sized.jpg", ExifJpeg(sized));
  TExifJpeg tiffThumb{.width = 300, .height = 200, .compression = 1, .pixelX = 3000, .pixelY = 2000};
  Photo(u"g8tiff.jpg", ExifJpeg(tiffThumb));
  TExifJpeg noThumb{.width = 200, .height = 300, .withThumbnail = false, .pixelX = 20, .pixelY = 30,
                    .pixelXShort = false};
  Photo(u"g9none.jpg", ExifJpeg(noThumb));
  // A handler that loads one picture itself is asked on the loader's thread, workers or not.
  auto handler = [](TImageListView*, TImageListItem* item, TBitmap& bitmap, bool& handled) {
    if (item->ImageFileName() != u"g7sized.jpg") return;
    bitmap.SetSize(50, 40);
    bitmap.Canvas().Brush().SetColor(0x00FF00);
    bitmap.Canvas().FillRect({0, 0, 50, 40});
    handled = true;
  };
  for (const int variant : {0, 1, 2}) {
    const bool threads = variant == 1, handled = variant == 2;
    SCOPED_TRACE(threads ? "loader threads" : handled ? "a handler" : "no threads");
    std::string caches[2];
    std::vector<TSize> sizes[2];
    for (const int workers : {1, 0}) {
      SetParallelWorkerLimit(workers);
      const String cache = dir.File(u"cache/ahead" + IntToStr(workers) + IntToStr(variant) + u".tmp");
      auto v = NewView();
      v->SetCacheFileName(cache);
      v->SetUseThread(threads);
      if (handled) v->OnLoadImage = handler;
      EXPECT_EQ(v->AddImageFiles(dir.File(u"photos"), true), 15);
      if (threads) RunWorkers(*v);
      for (int i = 0; i < v->Items().Count(); ++i)
        sizes[workers].push_back({v->Items()[i]->ImageWidth(), v->Items()[i]->ImageHeight()});
      v.reset();
      caches[workers] = ReadFileBytes(cache);
    }
    SetParallelWorkerLimit(0);
    EXPECT_GT(caches[1].size(), 1000u);
    EXPECT_TRUE(caches[0] == caches[1]);
    EXPECT_EQ(sizes[0], sizes[1]);
  }
}

// A photo still being copied when it is listed gets no thumbnail; it gets one once its file
// changes, or when it is shown again, with the loader's threads or without.
TEST_F(ThumbnailThreadsTest, AThumbnailThatFailedIsMadeWhenTheFileChangesOrIsShownAgain) {
  const std::string whole = SolidJpeg(300, 200, 0x0000FF);
  const std::string copied = whole.substr(0, 200);
  for (const bool threads : {false, true}) {
    for (const bool showAgain : {false, true}) {
      SCOPED_TRACE(std::string(threads ? "threads" : "no threads") + (showAgain ? ", shown again" : ", changed"));
      view = NewView();
      view->SetUseThread(threads);
      const String path = Photo(u"copying" + IntToStr(int(threads) * 2 + int(showAgain)) + u".jpg", copied);
      TImageListItem* item = view->Items().Add(path);
      RunWorkers(*view);
      ASSERT_FALSE(item->Maked());
      view->RetryFailedThumbnails();
      RunWorkers(*view);
      EXPECT_FALSE(item->Maked()) << "an unchanged file is not made again";
      WriteTestFile(path, whole);
      if (showAgain) {
        view->Clear();
        item = view->Items().Add(path);
      } else {
        view->RetryFailedThumbnails();
      }
      RunWorkers(*view);
      ASSERT_TRUE(item->Maked());
      EXPECT_TRUE(Near(Rgb(Thumb(item), 5, 5), 0x0000FF));
    }
  }
}
