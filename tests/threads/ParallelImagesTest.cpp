// The picture work that runs on workers: display images built several at once, exported pages
// encoded on a pool while their pixels are shared with the GUI thread's copy, and thumbnails
// decoded ahead of the loader. Runs under ThreadSanitizer (scripts/tsan.sh).
#include "app/ExportFiles.h"
#include "imaging/gdiplus/GdiPlusBase.h"
#include "imaging/thumbnails/ImageListView.h"
#include "imaging/thumbnails/ThumbnailMaking.h"
#include "model/DisplayImage.h"
#include "pdf/metafile/PdfPicturePages.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/PreparedStretches.h"
#include "platform/image/BmpCodec.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/Threads.h"
#include "support/PdfDates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A picture with a different gradient per seed, so that a mixed-up result shows. Made a row at
// a time from the columns' values (the thread tests run unoptimised under ThreadSanitizer); a row
// the same as the one above is copied.
void PaintGradient(TPixelImage& image, int seed) {
  const int width = image.Width(), height = image.Height();
  std::vector<std::uint32_t> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x)
    columns[std::size_t(x)] = 0xFF000000u | std::uint32_t((x * 255 / width + seed * 40) & 0xFF) << 16 |
                              std::uint32_t(seed * 25 & 0xFF);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t green = std::uint32_t((y * 255 / height) & 0xFF) << 8;
    std::uint32_t* row = image.ScanLine(y);
    if (y > 0 && green == (std::uint32_t((y - 1) * 255 / height) & 0xFF) << 8) {
      std::memcpy(row, image.ScanLine(y - 1), std::size_t(width) * sizeof(std::uint32_t));
      continue;
    }
    for (int x = 0; x < width; ++x) row[x] = columns[std::size_t(x)] | green;
  }
}

TPixelImage Gradient(int width, int height, int seed) {
  TPixelImage image(width, height);
  PaintGradient(image, seed);
  return image;
}

class ParallelImages : public ::testing::Test {
protected:
  ParallelImages() { GdiPlusStartup(); }
  ~ParallelImages() override {
    std::error_code ignored;
    std::filesystem::remove_all(StringToUtf8(FFolder), ignored);
  }
  String File(const String& name) const { return FFolder + name; }
  // Pictures of gradients, landscape and portrait in turn, the one numbered png a PNG and the
  // others JPEGs (cut at cutAt bytes for the one numbered cut), named by name(i).
  std::vector<String> Gradients(int count, int longSide, int shortSide, int png, const std::function<String(int)>& name,
                                int cut = -1, std::size_t cutAt = 0) {
    std::vector<String> files;
    for (int i = 0; i < count; ++i) {
      std::string bytes;
      EXPECT_EQ(EncodeImage(Gradient(i % 2 ? longSide : shortSide, i % 2 ? shortSide : longSide, i),
                            i == png ? TImageFileFormat::Png : TImageFileFormat::Jpeg, bytes, 90),
                TImageCodecStatus::Ok);
      if (i == cut) bytes.resize(cutAt);
      files.push_back(File(name(i)));
      AtomicWriteFile(files.back(), bytes);
    }
    return files;
  }

  String FFolder = IncludeTrailingPathDelimiter(CreateTempDirectory(u"quiltbook-tsan"));
};

}  // namespace

TEST_F(ParallelImages, DisplayImagesOnWorkersEqualThoseBuiltOneAfterAnother) {
  const String cache = File(u"cache/");
  ASSERT_TRUE(ForceDirectories(cache));
  std::vector<TQB_DisplayImageFields> photos;
  for (int i = 0; i < 8; ++i) {
    std::string bytes;
    ASSERT_EQ(EncodeImage(Gradient(i % 2 ? 1300 : 900, i % 2 ? 900 : 1300, i), TImageFileFormat::Jpeg,
                          bytes, 90),
              TImageCodecStatus::Ok);
    TQB_DisplayImageFields photo;
    photo.FilePath = File(u"photo" + IntToStr(i) + u".jpg");
    AtomicWriteFile(photo.FilePath, bytes);
    photo.GUID = GUIDToString(CreateGUID());
    photo.Rotation = i % 4;
    photo.Width = 120000, photo.Height = 90000;
    if (i == 3) photo.Crop = {1000, 2000, 50000, 60000};
    if (i == 5) photo.FixedWidth = 89000, photo.FixedHeight = 127000;
    photos.push_back(photo);
  }
  // Two photos of one file with one cache file, and one photo whose file is missing.
  photos.push_back(photos[2]);
  photos.back().Rotation = 1;
  photos.push_back(photos[0]);
  photos.back().FilePath = File(u"missing.jpg");
  photos.back().GUID = GUIDToString(CreateGUID());

  std::vector<TQB_DisplayImageResult> built[2];
  std::vector<TQB_DisplayImageFields> fields[2];
  for (int run = 0; run < 2; ++run) {
    for (const TDirEntry& entry : ListDirectory(cache)) DeleteFile(cache + entry.name);
    fields[run] = photos;
    built[run] = QB_BuildDisplayImages(fields[run], cache, run == 0 ? 1 : 8);
  }
  for (std::size_t i = 0; i < photos.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(built[0][i].Error);
    ASSERT_FALSE(built[1][i].Error);
    ASSERT_TRUE(built[0][i].Image && built[1][i].Image);
    EXPECT_EQ(built[0][i].Image->Empty(), i == photos.size() - 1);
    EXPECT_TRUE(*built[0][i].Image == *built[1][i].Image);
    EXPECT_EQ(fields[0][i].FixedWidth, fields[1][i].FixedWidth);
    EXPECT_EQ(fields[0][i].Width, fields[1][i].Width);
  }
  EXPECT_EQ(fields[1][5].Width, fields[1][5].FixedWidth) << "the fixed print size is taken back";
  // A second build reads the cache files that the workers wrote.
  std::vector<TQB_DisplayImageFields> again = photos;
  std::vector<TQB_DisplayImageResult> cached = QB_BuildDisplayImages(again, cache, 8);
  for (std::size_t i = 0; i + 1 < photos.size(); ++i)
    EXPECT_TRUE(cached[i].Image && !cached[i].Image->Empty()) << i;
}

// Photos refused on several workers at once (files that hold no picture, each twice under the same
// crop and twice under another) are remembered by each, and found again on every worker.
TEST_F(ParallelImages, RefusalsOnWorkersAreRememberedForEveryPhoto) {
  std::vector<TQB_DisplayImageFields> photos;
  for (int i = 0; i < 8; ++i) {
    TQB_DisplayImageFields photo;
    photo.FilePath = File(u"text" + IntToStr(i % 4) + u".jpg");
    AtomicWriteFile(photo.FilePath, "no picture " + std::to_string(i % 4));
    photo.Crop = {0, 0, 30000 + i % 2, 65535};
    photos.push_back(photo);
  }
  for (int run = 0; run < 2; ++run) {
    std::vector<TQB_DisplayImageFields> fields = photos;
    const std::vector<TQB_DisplayImageResult> built = QB_BuildDisplayImages(fields, File(u"cache/"), 8);
    for (std::size_t i = 0; i < photos.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(built[i].Error);
      EXPECT_FALSE(built[i].Image.has_value());
      EXPECT_EQ(QB_DisplayImageRefusal(photos[i]), TQB_DisplayImageRefusal::Unreadable);
    }
  }
}

// As an export builds the display pictures of the next pages on its pool while the GUI thread
// goes on: one job per photo, a photo sharing its cache file with an earlier one waiting for it.
TEST_F(ParallelImages, DisplayImagesSubmittedToAPoolEqualThoseBuiltInTurn) {
  const String cache = File(u"cache/");
  ASSERT_TRUE(ForceDirectories(cache));
  std::vector<TQB_DisplayImageFields> photos;
  for (int i = 0; i < 6; ++i) {
    std::string bytes;
    ASSERT_EQ(EncodeImage(Gradient(i % 2 ? 1200 : 800, i % 2 ? 800 : 1200, i), TImageFileFormat::Jpeg, bytes, 90),
              TImageCodecStatus::Ok);
    TQB_DisplayImageFields photo;
    photo.FilePath = File(u"submitted" + IntToStr(i) + u".jpg");
    AtomicWriteFile(photo.FilePath, bytes);
    photo.GUID = GUIDToString(CreateGUID());
    photo.Rotation = i % 4;
    photo.Width = 120000, photo.Height = 90000;
    photos.push_back(photo);
  }
  // The second photo of one file reads the cache file the first one writes.
  photos.push_back(photos[1]);
  photos.back().FlippedX = true;
  std::vector<TQB_DisplayImageFields> inTurn = photos;
  const std::vector<TQB_DisplayImageResult> expected = QB_BuildDisplayImages(inTurn, cache, 1);
  for (const TDirEntry& entry : ListDirectory(cache)) DeleteFile(cache + entry.name);

  TWorkerPool pool(4);
  QB_PrepareParallelDisplayImages();
  std::vector<std::shared_ptr<TQB_DisplayImageJob>> jobs;
  for (std::size_t i = 0; i < photos.size(); ++i)
    jobs.push_back(QB_SubmitDisplayImage(pool, photos[i], cache, i + 1 == photos.size() ? jobs[1]->Id : -1));
  for (std::size_t i = 0; i < photos.size(); ++i) {
    SCOPED_TRACE(i);
    pool.Wait(jobs[i]->Id);
    ASSERT_FALSE(jobs[i]->Result.Error);
    ASSERT_TRUE(jobs[i]->Result.Image && expected[i].Image);
    EXPECT_FALSE(jobs[i]->Result.Image->Empty());
    EXPECT_TRUE(*jobs[i]->Result.Image == *expected[i].Image);
    EXPECT_EQ(jobs[i]->Fields.Width, inTurn[i].Width);
  }

  // What follows the building runs in the job, with the fields as built and the picture itself;
  // it fails without losing the picture, and a photo without a picture has nothing to follow.
  struct Followed {
    std::int64_t identity = 0;
    int width = 0;
  };
  std::vector<Followed> followed(3);
  TQB_DisplayImageFields missing = photos[0];
  missing.FilePath = File(u"missing.jpg");
  missing.GUID = GUIDToString(CreateGUID());
  const TQB_DisplayImageFields given[] = {photos[2], photos[3], missing};
  std::vector<std::shared_ptr<TQB_DisplayImageJob>> followedJobs;
  for (std::size_t i = 0; i < 3; ++i)
    followedJobs.push_back(QB_SubmitDisplayImage(pool, given[i], cache, -1,
                                                 [&followed, i](const TQB_DisplayImageFields& fields,
                                                                const TPixelImage& picture) {
                                                   followed[i] = {picture.Identity(), fields.Width};
                                                   if (i == 1) throw std::runtime_error("follow-up failed");
                                                 }));
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    pool.Wait(followedJobs[i]->Id);
    ASSERT_FALSE(followedJobs[i]->Result.Error);
    ASSERT_TRUE(followedJobs[i]->Result.Image);
    if (i == 2) {
      EXPECT_TRUE(followedJobs[i]->Result.Image->Empty());
      EXPECT_EQ(followed[i].identity, 0);
      continue;
    }
    EXPECT_FALSE(followedJobs[i]->Result.Image->Empty());
    EXPECT_EQ(followed[i].identity, followedJobs[i]->Result.Image->Identity());
    EXPECT_EQ(followed[i].width, followedJobs[i]->Fields.Width);
  }
}

// As the page view builds the pictures that take long while its page is shown: each job's end,
// whatever came of it, queues a call to the GUI thread, which waits for the job there and reads
// its record (a picture, an empty one for a missing file, a metafile's drawn at its display size).
TEST_F(ParallelImages, DisplayImageJobsTellTheirEndToTheGuiThread) {
  const String cache = File(u"cache/");
  ASSERT_TRUE(ForceDirectories(cache));
  std::vector<TQB_DisplayImageFields> photos(4);
  for (int i = 0; i < 2; ++i) {
    std::string bytes;
    ASSERT_EQ(EncodeImage(Gradient(900, 600, i), TImageFileFormat::Jpeg, bytes, 90), TImageCodecStatus::Ok);
    photos[std::size_t(i)].FilePath = File(u"later" + IntToStr(i) + u".jpg");
    AtomicWriteFile(photos[std::size_t(i)].FilePath, bytes);
  }
  photos[2].FilePath = File(u"missing.jpg");
  // A drawing: one filled rectangle (the thread tests link none of the tests' picture makers).
  TMetafile drawing;
  drawing.SetWidth(400);
  drawing.SetHeight(300);
  TMetafileCanvas(drawing).Rectangle({10, 10, 390, 290});
  photos[3].FilePath = File(u"drawing.emf");
  AtomicWriteFile(photos[3].FilePath, drawing.Data());
  for (TQB_DisplayImageFields& photo : photos) {
    photo.GUID = GUIDToString(CreateGUID());
    photo.Width = 120000, photo.Height = 90000;
  }
  EXPECT_TRUE(QB_DisplayImageCostly(photos[3], cache)) << "a metafile";
  EXPECT_FALSE(QB_DisplayImageCostly(photos[0], cache)) << "a small photo";

  TWorkerPool pool(2, TThreadPriority::tpLower);
  QB_PrepareParallelDisplayImages();
  std::vector<std::shared_ptr<TQB_DisplayImageJob>> jobs;
  std::vector<int> widths(photos.size(), -1);
  std::size_t told = 0;
  for (std::size_t i = 0; i < photos.size(); ++i)
    jobs.push_back(QB_SubmitDisplayImage(pool, photos[i], cache, -1, {},
                                         [&pool, &widths, &told, i](const std::shared_ptr<TQB_DisplayImageJob>& job) {
                                           QueueOnMainThread([&pool, &widths, &told, i, job] {
                                             pool.WaitRan(job->Id);
                                             widths[i] = job->Result.Image ? job->Result.Image->Width() : -2;
                                             ++told;
                                           });
                                         }));
  ServeEventsUntil([&] { return told == photos.size(); });
  for (std::size_t i = 0; i < photos.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(jobs[i]->Result.Error);
    if (i == 2)
      EXPECT_EQ(widths[i], 0) << "no picture of a missing file";
    else
      EXPECT_GT(widths[i], 0);
  }
  // Built once, the drawing's picture is in the cache and no longer takes long.
  EXPECT_FALSE(QB_DisplayImageCostly(photos[3], cache));
}

// The PDF export's pages: each page's JPEG data encoded on a pool and the pages recorded and
// replayed on a thread of their own while the caller paints (here: writes) its next picture.
// The file equals the one made with everything on the caller's thread, with as many pages in
// flight as workers or more; with JPEG quality 0 no data is made ahead. The file's save is begun
// ahead: the recorder writes each page's picture into it.
TEST_F(ParallelImages, PicturePagesOnAPoolMakeTheFileOfPagesAddedInTurn) {
  constexpr int kPages = 9;
  for (int quality : {85, 0}) {
    SCOPED_TRACE(quality);
    std::string files[3];
    for (int run = 0; run < 3; ++run) {
      std::unique_ptr<TWorkerPool> pool;
      if (run > 0) pool = std::make_unique<TWorkerPool>(3);
      TPdfDocumentGDI document;
      document.JpegQuality = quality;
      const String file = File(u"pages" + IntToStr(run) + u".pdf");
      ASSERT_TRUE(document.BeginSaveAhead(file));
      {
        const int inFlight = run == 2 ? 7 : 0;
        TPdfPicturePages pages(document, true, pool.get(), inFlight);
        for (int i = 0; i < kPages; ++i) {
          TPixelImage picture = Gradient(300 + 20 * (i % 3), 212, i);
          pages.Add(picture);
          EXPECT_LE(pages.InFlight(), run == 2 ? 7 : 3);
          picture.Fill(0xFFFFFFFFu);  // the caller's copy is written while the page is made
        }
        pages.Finish();
        EXPECT_EQ(pages.InFlight(), 0);
      }
      ASSERT_EQ(int(document.Pages().size()), kPages);
      ASSERT_TRUE(document.SaveToFile(file));
      files[run] = WithoutPdfDates(ReadFileBytes(file));
    }
    EXPECT_GT(files[0].size(), 1000u);
    EXPECT_TRUE(files[0] == files[1]);
    EXPECT_TRUE(files[0] == files[2]);
  }
}

// As the export hands pages to its encoders: a copy of the page's pixels (shared until written)
// goes to a worker while the GUI thread lets go of its own and paints the next page, into new
// pixels (written while the worker reads its copy) or into those of a page a worker let go.
TEST_F(ParallelImages, PagesEncodedOnAPoolEqualThoseEncodedInTurn) {
  constexpr int kPages = 12;
  std::vector<std::string> inTurn(kPages);
  for (int i = 0; i < kPages; ++i)
    ASSERT_EQ(EncodeImage(Gradient(640, 452, i), i % 3 ? TImageFileFormat::Jpeg : TImageFileFormat::Bmp,
                          inTurn[std::size_t(i)], 85),
              TImageCodecStatus::Ok);
  for (bool recycled : {false, true}) {
    SCOPED_TRACE(recycled);
    std::vector<std::string> pooled(kPages);
    TPixelRecycler recycler(2);
    TWorkerPool pool(4);
    std::vector<int> ids;
    for (int i = 0; i < kPages; ++i) {
      TPixelImage page = recycled ? recycler.Unfilled(640, 452) : Gradient(640, 452, i);
      if (recycled) PaintGradient(page, i);
      std::string* out = &pooled[std::size_t(i)];
      ids.push_back(pool.Submit([pixels = page, i, out] {
        if (EncodeImage(pixels, i % 3 ? TImageFileFormat::Jpeg : TImageFileFormat::Bmp, *out, 85) !=
            TImageCodecStatus::Ok)
          throw std::runtime_error("encoding failed");
      }));
      if (!recycled) page.Fill(0xFFFFFFFFu);  // the GUI thread's copy is written while the worker reads its own
    }
    for (int i = 0; i < kPages; ++i) {
      pool.Wait(ids[std::size_t(i)]);
      EXPECT_TRUE(pooled[std::size_t(i)] == inTurn[std::size_t(i)]) << i;
    }
  }
}

// The JPEG and BMP export's files: encoded on a pool and written there in the pages' order
// while the caller paints (here: writes) its next picture. They equal the files written in turn,
// and a file that cannot be written (its folder is missing) stops the export there in both: no
// file after it is written. (A JPEG's files wait for the writer beyond the pictures in flight.)
TEST_F(ParallelImages, ExportFilesWrittenOnAPoolAreThoseWrittenInTurnUpToTheFirstFailure) {
  constexpr int kPages = 10;
  for (const bool jpeg : {true, false}) {
    SCOPED_TRACE(jpeg ? "JPEG" : "BMP");
    const String ext = jpeg ? u".jpg" : u".bmp";
    for (int failing : {-1, 0, 6}) {
      SCOPED_TRACE(failing);
      std::vector<std::string> files[3];
      // In turn; on a pool with as many files in flight as workers, and with more.
      for (int run = 0; run < 3; ++run) {
        const String folder = File(u"run" + IntToStr(run) + u"_" + IntToStr(failing + 1) + ext + u"/");
        ASSERT_TRUE(ForceDirectories(folder));
        std::unique_ptr<TWorkerPool> pool;
        if (run > 0) pool = std::make_unique<TWorkerPool>(3);
        TExportFiles exportFiles(pool.get(), jpeg, 85, run == 2 ? 8 : 0);
        auto name = [&](int i) { return folder + (i == failing ? u"missing/" : u"") + IntToStr(i) + ext; };
        bool ok = true;
        for (int i = 0; i < kPages && ok; ++i) {
          TPixelImage picture = Gradient(320, 226, i);
          ok = exportFiles.Add(picture, name(i));
          picture.Fill(0xFFFFFFFFu);  // the caller's copy is written while the file is made
        }
        ok = ok && exportFiles.Finish();
        EXPECT_EQ(ok, failing < 0);
        EXPECT_EQ(int(exportFiles.Written().size()), failing < 0 ? kPages : failing);
        if (failing >= 0) {
          EXPECT_EQ(exportFiles.FailedFile(), name(failing));
          EXPECT_FALSE(exportFiles.FailureDetail().empty());
        }
        for (int i = 0; i < kPages; ++i)
          files[run].push_back(FileExists(name(i)) ? ReadFileBytes(name(i)) : std::string());
      }
      for (int i = 0; i < kPages; ++i) {
        EXPECT_EQ(files[0][std::size_t(i)].empty(), failing >= 0 && i >= failing) << i;
        EXPECT_TRUE(files[0][std::size_t(i)] == files[1][std::size_t(i)]) << i;
        EXPECT_TRUE(files[0][std::size_t(i)] == files[2][std::size_t(i)]) << i;
      }
    }
  }
}

// The export's photos stretched ahead on a thread of their own while the GUI thread goes on:
// the paint copies a stretch made, waits for one being made and stretches by itself one not
// begun; every picture equals the stretch made in turn.
TEST_F(ParallelImages, StretchesPreparedOnAWorkerEqualThoseMadeInTurn) {
  constexpr int kPictures = 12;
  TWorkerPool stretcher(1);
  TPreparedStretches stretches;
  for (int round = 0; round < 3; ++round) {
    stretches.Clear();
    std::vector<TPixelImage> sources;
    for (int i = 0; i < kPictures; ++i) {
      sources.push_back(Gradient(90 + i, 60 + round, i));
      stretcher.Submit(stretches.Announce(sources.back(), 200 + 10 * i, 130));
    }
    for (int i = 0; i < kPictures; ++i) {
      TPixelImage painted(220 + 10 * i, 140), direct(220 + 10 * i, 140);
      TDeviceContext(&painted).StretchBlt(5, 4, 200 + 10 * i, 130, sources[std::size_t(i)], 0, 0, 90 + i, 60 + round,
                                          SRCCOPY);
      TDeviceContext(&direct).StretchBlt(5, 4, 200 + 10 * i, 130, Gradient(90 + i, 60 + round, i), 0, 0, 90 + i,
                                         60 + round, SRCCOPY);
      EXPECT_TRUE(painted == direct) << i;
      sources[std::size_t(i)].Fill(0xFFFFFFFFu);  // the GUI thread's copy is written afterwards
    }
  }
}

TEST_F(ParallelImages, ThumbnailsDecodedAheadOnWorkersEqualThoseOfOneWorker) {
  // The seventh cut short: nothing is made ahead.
  const std::vector<String> files =
      Gradients(10, 800, 500, 3, [](int i) { return u"thumb" + IntToStr(i) + u".pic"; }, 6, 200);
  std::vector<TThumbnailMade> made[3];
  for (int run = 0; run < 3; ++run) {
    // One worker takes each file as soon as it started it; six have all started at once; two,
    // with all started, are waited for several at a time.
    TThumbnailsAhead ahead(run == 0 ? 1 : run == 1 ? 6 : 2, run == 2);
    auto start = [&](std::size_t i) {
      ahead.Start(files[i], int(i == 3 ? TImageFileFormat::Png : TImageFileFormat::Jpeg), 120, i % 2 == 0, 32,
                  &kBitmapClass);
    };
    if (run > 0)
      for (std::size_t i = 0; i < files.size(); ++i) start(i);
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (run == 0) start(i);
      TThumbnailMade m;
      const bool taken = ahead.Take(files[i], 120, i % 2 == 0, &kBitmapClass, m);
      EXPECT_EQ(taken, m.made);
      made[run].push_back(m);
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(made[0][i].made, i != 6);
    for (int run = 1; run < 3; ++run) {
      EXPECT_EQ(made[run][i].made, made[0][i].made) << run;
      EXPECT_EQ(made[run][i].record, made[0][i].record) << run;
      EXPECT_EQ(made[run][i].size, made[0][i].size) << run;
    }
    if (made[0][i].made) {
      const std::string& record = made[0][i].record;
      const TPixelImage thumbnail = ReadBmp(reinterpret_cast<const std::uint8_t*>(record.data()) + kThumbnailRecordHeader,
                                            record.size() - kThumbnailRecordHeader);
      EXPECT_EQ(std::max(thumbnail.Width(), thumbnail.Height()), 120);
    }
  }
  // Taken once, and only at the settings it was made for.
  TThumbnailsAhead ahead(2);
  TThumbnailMade taken;
  ahead.Start(files[0], int(TImageFileFormat::Jpeg), 120, true, 32, &kBitmapClass);
  EXPECT_FALSE(ahead.Take(files[0], 100, true, &kBitmapClass, taken)) << "made for another size";
  ahead.Start(files[0], int(TImageFileFormat::Jpeg), 120, true, 32, &kJPEGImageClass);
  EXPECT_FALSE(ahead.Take(files[0], 120, true, &kBitmapClass, taken)) << "made for another class";
  EXPECT_FALSE(ahead.Take(files[0], 120, true, &kJPEGImageClass, taken)) << "taken already";
}

// The workers run many files ahead of the loader (one slow photo must not leave the others
// idle), as far as the thumbnails waiting for it fit their memory, and never fewer than two a
// worker. A file dropped from the window or taken can be started again.
TEST_F(ParallelImages, ThumbnailsAheadReachAsFarAsTheirWaitingMemoryAllows) {
  TThumbnailsAhead ahead(2);
  const struct {
    int thumbSize, window;
  } windows[] = {{120, 96}, {400, 26}, {2000, 4}, {0, 96}};
  for (const auto& w : windows) EXPECT_EQ(ahead.Window(w.thumbSize), w.window) << w.thumbSize;

  const int count = ahead.Window(120) + ahead.Workers() + 3;
  auto path = [this](int i) { return File(u"missing" + IntToStr(i) + u".jpg"); };
  for (int i = 0; i < count; ++i) ahead.Start(path(i), int(TImageFileFormat::Jpeg), 120, false, 32, &kBitmapClass);
  EXPECT_FALSE(ahead.Started(path(2))) << "the oldest are dropped once the window is full";
  EXPECT_TRUE(ahead.Started(path(3)));
  TThumbnailMade made;
  EXPECT_FALSE(ahead.Take(path(10), 120, false, &kBitmapClass, made)) << "a missing file is left to the loader";
  EXPECT_FALSE(ahead.Started(path(10)));
  EXPECT_FALSE(ahead.Started(path(5))) << "those before the one taken are past";
  EXPECT_TRUE(ahead.Started(path(11)));
  ahead.Start(path(10), int(TImageFileFormat::Jpeg), 120, false, 32, &kBitmapClass);
  EXPECT_TRUE(ahead.Started(path(10)));
}

// The folder view's loader threads make each thumbnail off the GUI thread (or wait there for the
// one made ahead on the pool) and hand it back to the GUI thread, which records it: the cache
// file holds what one thread makes in turn. A view cleared or destroyed while they work leaves no
// work behind.
TEST_F(ParallelImages, TheLoaderThreadsMakeTheThumbnailsOfOneThread) {
  const std::vector<String> files =
      Gradients(12, 640, 400, 5, [](int i) { return u"photo" + IntToStr(10 + i) + (i == 5 ? u".png" : u".jpg"); });
  auto fill = [&](bool threads, const String& cache) {
    auto view = std::make_unique<TImageListView>();
    view->SetCacheFileName(cache);
    view->SetThumbSize(120);
    view->SetThumbnailMode(TIVThumbnailMode::tmDraft);
    view->SetUseThread(threads);
    for (const String& file : files) view->Items().Add(file);
    return view;
  };
  auto run = [](TImageListView& view) {
    for (int guard = 0; guard < 100000 && view.Making(); ++guard) CheckSynchronize(5);
    EXPECT_FALSE(view.Making());
  };
  fill(false, File(u"inturn.tmp")).reset();
  const std::string inTurn = ReadFileBytes(File(u"inturn.tmp"));
  ASSERT_GT(inTurn.size(), 12u * 20);
  // With the pool that decodes ahead, and with the loader threads alone.
  for (const int workers : {0, 1}) {
    SCOPED_TRACE(workers);
    SetParallelWorkerLimit(workers);
    const String cache = File(u"threads" + IntToStr(workers) + u".tmp");
    auto view = fill(true, cache);
    run(*view);
    for (int i = 0; i < view->Items().Count(); ++i) EXPECT_TRUE(view->Items()[i]->Maked()) << i;
    view.reset();
    EXPECT_EQ(ReadFileBytes(cache), inTurn);
    // Cleared, refilled and destroyed while working.
    DeleteFile(cache);
    view = fill(true, cache);
    CheckSynchronize(5);
    view->Clear();
    for (const String& file : files) view->Items().Add(file);
    CheckSynchronize(5);
    view.reset();
    view = fill(true, cache);
    run(*view);
    for (int i = 0; i < view->Items().Count(); ++i) EXPECT_TRUE(view->Items()[i]->Maked()) << i;
  }
  SetParallelWorkerLimit(0);
}
