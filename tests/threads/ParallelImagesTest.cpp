// The picture work that runs on workers: display images built several at once, and exported
// pages encoded on a pool while their pixels are shared with the GUI thread's copy. Runs under
// ThreadSanitizer (scripts/tsan.sh).
#include "imaging/gdiplus/GdiPlusBase.h"
#include "model/DisplayImage.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/Threads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A picture with a different gradient per seed, so that a mixed-up result shows.
TPixelImage Gradient(int width, int height, int seed) {
  TPixelImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.SetPixel(x, y,
                     0xFF000000u | std::uint32_t((x * 255 / width + seed * 40) & 0xFF) << 16 |
                         std::uint32_t((y * 255 / height) & 0xFF) << 8 | std::uint32_t(seed * 25 & 0xFF));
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

// As the export hands pages to its encoders: a copy of the page's pixels (shared until written)
// goes to a worker while the GUI thread lets go of its own and paints the next page.
TEST_F(ParallelImages, PagesEncodedOnAPoolEqualThoseEncodedInTurn) {
  constexpr int kPages = 12;
  std::vector<std::string> inTurn(kPages), pooled(kPages);
  for (int i = 0; i < kPages; ++i)
    ASSERT_EQ(EncodeImage(Gradient(640, 452, i), i % 3 ? TImageFileFormat::Jpeg : TImageFileFormat::Bmp,
                          inTurn[std::size_t(i)], 85),
              TImageCodecStatus::Ok);
  TWorkerPool pool(4);
  std::vector<int> ids;
  for (int i = 0; i < kPages; ++i) {
    TPixelImage page = Gradient(640, 452, i);
    std::string* out = &pooled[std::size_t(i)];
    ids.push_back(pool.Submit([pixels = page, i, out] {
      if (EncodeImage(pixels, i % 3 ? TImageFileFormat::Jpeg : TImageFileFormat::Bmp, *out, 85) !=
          TImageCodecStatus::Ok)
        throw std::runtime_error("encoding failed");
    }));
    page.Fill(0xFFFFFFFFu);  // the GUI thread's copy is written while the worker reads its own
  }
  for (int i = 0; i < kPages; ++i) {
    pool.Wait(ids[std::size_t(i)]);
    EXPECT_TRUE(pooled[std::size_t(i)] == inTurn[std::size_t(i)]) << i;
  }
}
