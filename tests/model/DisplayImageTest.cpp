// The display picture of a photo: sizes, crop, orientation, print aspect, frame and the cache.
#include "imaging/gdiplus/GdiPlus.h"
#include "model/DisplayImage.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "support/GeneratedPictures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

const char16_t kGuid[] = u"{0F8E3C2A-1B4D-4E6F-9A7B-C8D9E0F1A2B3}";

// A photo file of w x h, dark grey with the left half a little darker, written as format.
String WritePhoto(const TTempDir& dir, const String& name, int w, int h,
                  TImageFileFormat format = TImageFileFormat::Jpeg) {
  TPixelImage image(w, h);
  std::uint32_t* first = image.ScanLine(0);
  for (int x = 0; x < w; ++x) first[x] = x < w / 2 ? 0xFF202020u : 0xFF404040u;
  for (int y = 1; y < h; ++y) std::memcpy(image.ScanLine(y), first, std::size_t(w) * 4);
  std::string bytes;
  EXPECT_EQ(EncodeImage(image, format, bytes), TImageCodecStatus::Ok);
  WriteTestFile(dir.File(name), bytes);
  return dir.File(name);
}

TQB_DisplayImageFields Photo(const String& path) {
  TQB_DisplayImageFields p;
  p.FilePath = path;
  p.GUID = kGuid;
  p.ShowFrame = false;
  return p;
}

TPixelImage Build(TQB_DisplayImageFields& p, const String& cache) {
  std::optional<TPixelImage> picture = QB_BuildDisplayImage(p, cache);
  EXPECT_TRUE(picture.has_value());
  return picture.value_or(TPixelImage());
}

std::pair<int, int> CacheSize(const String& cacheFolder) {
  TPixelImage cached;
  EXPECT_EQ(DecodeImage(ReadFileBytes(cacheFolder + kGuid + u".jpg"), cached), TImageCodecStatus::Ok);
  return {cached.Width(), cached.Height()};
}

int MaxChannelDiff(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
  return d;
}

}  // namespace

TEST(DisplayImage, NearestQuotientRoundsHalvesToEven) {
  EXPECT_EQ(QB_NearestQuotient(5, 2), 2);
  EXPECT_EQ(QB_NearestQuotient(7, 2), 4);
  EXPECT_EQ(QB_NearestQuotient(89000LL * 1024, 127000), 718);
  EXPECT_EQ(QB_NearestQuotient(1, 3), 0);
  EXPECT_EQ(QB_NearestQuotient(2, 3), 1);
}

TEST(DisplayImage, SizesOfCacheAndPicture) {
  const struct {
    const char* name;
    int w, h;
    TRect crop;
    int fixedW, fixedH, rotation;
    int cacheW, cacheH, outW, outH, fieldW, fieldH;
  } cases[] = {
      {"landscape", 4000, 3000, {}, 0, 0, 0, 1024, 768, 1024, 768, 0, 0},
      {"portrait", 3000, 4000, {}, 0, 0, 0, 768, 1024, 768, 1024, 0, 0},
      {"small", 800, 600, {}, 0, 0, 0, 800, 600, 800, 600, 0, 0},
      {"half to even", 2050, 1025, {}, 0, 0, 0, 1024, 512, 1024, 512, 0, 0},  // 512.0
      {"odd half", 2048, 3, {}, 0, 0, 0, 1024, 2, 1024, 2, 0, 0},             // 1.5 -> 2
      {"thin", 5000, 1, {}, 0, 0, 0, 1024, 1, 1024, 1, 0, 0},                 // never 0
      {"left half", 2000, 1000, {0, 0, 32767, 65535}, 0, 0, 0, 999, 1000, 999, 1000, 0, 0},
      {"bad crop", 2000, 1000, {40000, 0, 30000, 65535}, 0, 0, 0, 1024, 512, 1024, 512, 0, 0},
      {"crop beyond", 2000, 1000, {0, 0, 70000, 65535}, 0, 0, 0, 1024, 512, 1024, 512, 0, 0},
      {"crop too thin", 2000, 1000, {0, 0, 20, 65535}, 0, 0, 0, 1024, 512, 1024, 512, 0, 0},
      {"print portrait on landscape", 1024, 768, {}, 89000, 127000, 0, 1024, 768, 1024, 718, 127000, 89000},
      {"print landscape on square", 800, 800, {}, 127000, 89000, 0, 800, 800, 561, 800, 89000, 127000},
      {"print wider than image", 1000, 800, {}, 100000, 50000, 0, 1000, 800, 1000, 500, 100000, 50000},
      {"print taller than image", 1000, 900, {}, 100000, 99000, 0, 1000, 900, 909, 900, 100000, 99000},
      {"one print side zero", 1024, 768, {}, 89000, 0, 0, 1024, 768, 1024, 768, 0, 0},
      {"turned", 1024, 768, {}, 89000, 127000, 1, 1024, 768, 718, 1024, 89000, 127000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    TQB_DisplayImageFields p = Photo(WritePhoto(dir, u"p.jpg", c.w, c.h));
    p.Crop = c.crop;
    p.FixedWidth = c.fixedW;
    p.FixedHeight = c.fixedH;
    p.Rotation = c.rotation;
    TPixelImage picture = Build(p, dir.Path());
    EXPECT_EQ(CacheSize(dir.Path()), std::make_pair(c.cacheW, c.cacheH));
    EXPECT_EQ(picture.Width(), c.outW);
    EXPECT_EQ(picture.Height(), c.outH);
    EXPECT_EQ(p.Width, c.fieldW);
    EXPECT_EQ(p.Height, c.fieldH);
  }
}

TEST(DisplayImage, OrientationCodesTurnTheCachedImage) {
  // A PNG photo, white with a black top-left quadrant; where the quadrant ends up shows the
  // rotate-flip code (Rotation + 4 when mirrored).
  TTempDir dir;
  TPixelImage image(200, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) image.SetPixel(x, y, x < 100 && y < 100 ? 0xFF000000u : 0xFFFFFFFFu);
  std::string bytes;
  ASSERT_EQ(EncodeImage(image, TImageFileFormat::Png, bytes), TImageCodecStatus::Ok);
  WriteTestFile(dir.File(u"p.png"), bytes);
  const struct {
    int rotation;
    bool flipped;
    int blackX, blackY;  // the quadrant: 0 left/top, 1 right/bottom
  } cases[] = {{0, false, 0, 0}, {1, false, 1, 0}, {2, false, 1, 1}, {3, false, 0, 1},
               {0, true, 1, 0},  {1, true, 0, 0},  {2, true, 0, 1},  {3, true, 1, 1},
               {-3, false, 1, 0}, {5, false, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotation * 10 + c.flipped);
    TQB_DisplayImageFields p = Photo(dir.File(u"p.png"));
    p.Rotation = c.rotation;
    p.FlippedX = c.flipped;
    TPixelImage picture = Build(p, dir.Path());
    ASSERT_EQ(picture.Width(), 200);
    for (int qy = 0; qy < 2; ++qy)
      for (int qx = 0; qx < 2; ++qx) {
        bool black = qx == c.blackX && qy == c.blackY;
        EXPECT_LE(MaxChannelDiff(picture.Pixel(50 + 100 * qx, 50 + 100 * qy),
                                 black ? 0xFF000000u : 0xFFFFFFFFu), 24) << qx << qy;
      }
  }
}

TEST(DisplayImage, WhiteFrameOfTwoPointTwoMillimetres) {
  TTempDir dir;
  TQB_DisplayImageFields p = Photo(WritePhoto(dir, u"p.jpg", 1024, 683));
  p.ShowFrame = true;
  p.Width = 127000;
  TPixelImage picture = Build(p, dir.Path());
  // E = Nearest(1024 * 2.2 / 127) = 18.
  for (int x = 0; x < 18; ++x) {
    EXPECT_EQ(picture.Pixel(x, 300), 0xFFFFFFFFu) << x;
    EXPECT_EQ(picture.Pixel(1023 - x, 300), 0xFFFFFFFFu) << x;
    EXPECT_EQ(picture.Pixel(500, x), 0xFFFFFFFFu) << x;
    EXPECT_EQ(picture.Pixel(500, 682 - x), 0xFFFFFFFFu) << x;
  }
  EXPECT_LT(picture.Pixel(18, 300) & 0xFF, 0x80u);
  EXPECT_LT(picture.Pixel(500, 18) & 0xFF, 0x80u);

  // Below one pixel (and without a size) there is no frame.
  for (int width : {10'000'000, 0}) {
    p.Width = width;
    picture = Build(p, dir.Path());
    EXPECT_LT(picture.Pixel(0, 300) & 0xFF, 0x80u) << width;
  }
}

TEST(DisplayImage, FrameAsWideAsTheShorterSideIsLeftOut) {
  TTempDir dir;
  struct Case {
    int w, h, width;  // E = Nearest(w * 2.2 / (width / 1000))
  } cases[] = {{200, 8, 1000}, {100, 20, 11000}, {20, 100, 2200}};
  for (const Case& c : cases) {
    TQB_DisplayImageFields p = Photo(WritePhoto(dir, u"narrow.jpg", c.w, c.h));
    p.GUID.clear();
    p.ShowFrame = true;
    p.Width = c.width;
    TPixelImage picture = Build(p, dir.Path());
    ASSERT_EQ(picture.Width(), c.w);
    EXPECT_LT(picture.Pixel(c.w / 4, c.h / 2) & 0xFF, 0x80u) << c.w << "x" << c.h;
  }
}

TEST(DisplayImage, FrameWidthFollowsThePrintWidth) {
  // Bitmap width, photo width in canvas units -> frame pixels Nearest(BW * 2.2 / (Width / 1000)).
  const struct {
    int bitmapWidth, width, frame;
  } cases[] = {{1024, 127000, 18}, {1024, 89000, 25}, {600, 100000, 13},
               {300, 50000, 13}, {100, 300000, 1}, {100, 500000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    TTempDir dir;
    TQB_DisplayImageFields p = Photo(WritePhoto(dir, u"p.jpg", c.bitmapWidth, c.bitmapWidth / 2));
    p.ShowFrame = true;
    p.Width = c.width;
    TPixelImage picture = Build(p, dir.Path());
    int y = picture.Height() / 2, x = picture.Width() / 2;
    int left = 0, right = 0, top = 0, bottom = 0;
    while (left < x && picture.Pixel(left, y) == 0xFFFFFFFFu) ++left;
    while (right < x && picture.Pixel(picture.Width() - 1 - right, y) == 0xFFFFFFFFu) ++right;
    while (top < y && picture.Pixel(x, top) == 0xFFFFFFFFu) ++top;
    while (bottom < y && picture.Pixel(x, picture.Height() - 1 - bottom) == 0xFFFFFFFFu) ++bottom;
    EXPECT_EQ(left, c.frame);
    EXPECT_EQ(right, c.frame);
    EXPECT_EQ(top, c.frame);
    EXPECT_EQ(bottom, c.frame);
  }
}

TEST(DisplayImage, MissingUnreadableAndUndecodablePhotos) {
  TTempDir dir;
  TQB_DisplayImageFields missing = Photo(dir.File(u"gone.jpg"));
  std::optional<TPixelImage> picture = QB_BuildDisplayImage(missing, dir.Path());
  ASSERT_TRUE(picture.has_value());
  EXPECT_TRUE(picture->Empty());

  WriteTestFile(dir.File(u"text.jpg"), "this is no picture");
  TQB_DisplayImageFields text = Photo(dir.File(u"text.jpg"));
  EXPECT_FALSE(QB_BuildDisplayImage(text, dir.Path()).has_value());
  EXPECT_FALSE(FileExists(dir.File(String(kGuid) + u".jpg")));

  // Damage past the header shows while the JPEG is drawn.
  String whole = WritePhoto(dir, u"whole.jpg", 640, 480);
  std::string bytes = ReadFileBytes(whole);
  WriteTestFile(dir.File(u"cut.jpg"), bytes.substr(0, bytes.size() / 2));
  TQB_DisplayImageFields cut = Photo(dir.File(u"cut.jpg"));
  EXPECT_FALSE(QB_BuildDisplayImage(cut, dir.Path()).has_value());

  // A picture beyond the limits on pictures is a photo that cannot be read, as an undecodable
  // one is: no error.
  const std::string huge = JpegClaiming(bytes, 65520, 65520);
  ASSERT_FALSE(huge.empty());
  WriteTestFile(dir.File(u"huge.jpg"), huge);
  TQB_DisplayImageFields big = Photo(dir.File(u"huge.jpg"));
  std::optional<TPixelImage> refused = TPixelImage();
  ASSERT_NO_THROW(refused = QB_BuildDisplayImage(big, dir.Path()));
  EXPECT_FALSE(refused.has_value());
  EXPECT_EQ(QB_DisplayImageRefusal(big), TQB_DisplayImageRefusal::Unreadable);
  EXPECT_EQ(QB_DisplayImageRefusal(text), TQB_DisplayImageRefusal::Unreadable);
  EXPECT_EQ(QB_DisplayImageRefusal(missing), TQB_DisplayImageRefusal::None);

  if (geteuid() != 0) {
    String locked = WritePhoto(dir, u"locked.jpg", 64, 48);
    ASSERT_TRUE(SetFileMode(locked, 0));
    TQB_DisplayImageFields p = Photo(locked);
    picture = QB_BuildDisplayImage(p, dir.Path());
    ASSERT_TRUE(picture.has_value());
    EXPECT_TRUE(picture->Empty());
  }
}

// A photo file whose bytes are a metafile is drawn at the size of its display picture, not at its
// own: a layered poster of 60 fills of the whole 2,000 x 2,000 picture, one of 256 at the most
// pixels a picture is drawn at on its own, and one of 400 layers (beyond the work of drawing it
// at its own size) are drawn whole. One beyond the most work a picture may take at the display
// picture's size is a photo without a picture, refused as too complex to draw (no error, no
// cache file).
TEST(DisplayImage, MetafilePhotosAreDrawnWholeOrHoldNoPicture) {
  TTempDir dir;
  auto layers = [&](const String& name, int side, int count) {
    WriteTestFile(dir.File(name), LayeredMetafile(side, count));
    return dir.File(name);
  };
  struct Case {
    const char16_t* name;
    int side, count;
  } whole[] = {{u"poster.emf", 2000, 60}, {u"contours.emf", 2048, 256},
               {u"layers.emf", 2000, int(kMaxMetafileWork / (std::int64_t(2000) * 2000)) + 64}};
  for (const Case& c : whole) {
    SCOPED_TRACE(StringToUtf8(c.name));
    TQB_DisplayImageFields photo = Photo(layers(c.name, c.side, c.count));
    std::optional<TPixelImage> picture;
    ASSERT_NO_THROW(picture = QB_BuildDisplayImage(photo, dir.Path()));
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->Width(), kQB_DisplayImageMaxSide);
    EXPECT_LE(MaxChannelDiff(picture->Pixel(512, 512), 0xFF4080C0u), 4);
    EXPECT_EQ(QB_DisplayImageRefusal(photo), TQB_DisplayImageRefusal::None);
    DeleteFile(dir.File(String(kGuid) + u".jpg"));
  }
  // Cropped to its left half, the 400 layers are drawn at the scale of a display picture of that
  // half, the other half clipped.
  TQB_DisplayImageFields half = Photo(dir.File(u"layers.emf"));
  half.Crop = {0, 0, 32767, 65535};
  EXPECT_EQ(Build(half, dir.Path()).Height(), 1024);
  DeleteFile(dir.File(String(kGuid) + u".jpg"));
  constexpr std::int64_t kDisplayPixels = std::int64_t(kQB_DisplayImageMaxSide) * kQB_DisplayImageMaxSide;
  TQB_DisplayImageFields cut = Photo(layers(u"cut.emf", 2000, int(2 * kMaxMetafileWork / kDisplayPixels)));
  std::optional<TPixelImage> none = TPixelImage();
  ASSERT_NO_THROW(none = QB_BuildDisplayImage(cut, dir.Path()));
  EXPECT_FALSE(none.has_value());
  EXPECT_FALSE(FileExists(dir.File(String(kGuid) + u".jpg")));
  EXPECT_EQ(QB_DisplayImageRefusal(cut), TQB_DisplayImageRefusal::TooComplex);
}

// A metafile's display picture is drawn over the white its author drew on: an office suite's
// gradient-filled ellipse (its bands XOR-ed, the ellipse copied in black, the bands XOR-ed again,
// clipped to the ellipse's box) has the gradient in the ellipse and white around it, as has the
// kept JPEG; the corners were black.
TEST(DisplayImage, MetafileGradientsXorOutOverWhite) {
  TTempDir dir;
  WriteTestFile(dir.File(u"gradient.emf"), XorGradientMetafile(400));
  TQB_DisplayImageFields photo = Photo(dir.File(u"gradient.emf"));
  for (const bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "from the kept JPEG" : "drawn");
    const TPixelImage picture = Build(photo, dir.Path());
    ASSERT_EQ(picture.Width(), 400);
    EXPECT_LE(MaxChannelDiff(picture.Pixel(200, 100), 0xFF000000u | kXorGradientUpper), 8);
    EXPECT_LE(MaxChannelDiff(picture.Pixel(200, 300), 0xFF000000u | kXorGradientLower), 8);
    for (const auto& [x, y] : {std::pair{2, 2}, {397, 2}, {2, 397}, {397, 397}})
      EXPECT_LE(MaxChannelDiff(picture.Pixel(x, y), 0xFFFFFFFFu), 8) << x << "," << y << std::hex << " "
                                                                    << picture.Pixel(x, y);
    EXPECT_TRUE(FileExists(dir.File(String(kGuid) + u".jpg")));
  }
}

// A refused photo file (too complex to draw, or unreadable) is not decoded again while it stays as
// it was: a file that then holds a picture, of the same size and time, is still refused; once
// its time changes, it is read.
TEST(DisplayImage, RefusalsAreRememberedWhileTheFileIsUnchanged) {
  TTempDir dir;
  const std::string picture = ReadFileBytes(WritePhoto(dir, u"picture.jpg", 64, 48));
  const struct {
    const char16_t* Name;
    std::string Bytes;
    TQB_DisplayImageRefusal Refusal;
  } cases[] = {
      {u"layers.emf", LayeredMetafile(1000, int(2 * kMaxMetafileWork / (1000 * 1000))), TQB_DisplayImageRefusal::TooComplex},
      {u"text.jpg", std::string(4096, 'x'), TQB_DisplayImageRefusal::Unreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Name));
    ASSERT_GT(c.Bytes.size(), picture.size());
    WriteTestFile(dir.File(c.Name), c.Bytes);
    TQB_DisplayImageFields photo = Photo(dir.File(c.Name));
    photo.GUID.clear();  // no cache file
    EXPECT_FALSE(QB_BuildDisplayImage(photo, dir.Path()).has_value());
    EXPECT_EQ(QB_DisplayImageRefusal(photo), c.Refusal);
    const auto modified = std::filesystem::last_write_time(StringToUtf8(photo.FilePath));
    // A JPEG padded to the file's size after its end.
    WriteTestFile(photo.FilePath, picture + std::string(c.Bytes.size() - picture.size(), '\0'));
    std::filesystem::last_write_time(StringToUtf8(photo.FilePath), modified);
    EXPECT_FALSE(QB_BuildDisplayImage(photo, dir.Path()).has_value()) << "decoded again";
    // Another crop is another drawing.
    TQB_DisplayImageFields cropped = photo;
    cropped.Crop = {0, 0, 32767, 65535};
    EXPECT_EQ(QB_DisplayImageRefusal(cropped), TQB_DisplayImageRefusal::None);
    EXPECT_EQ(Build(cropped, dir.Path()).Width(), 31);
    std::filesystem::last_write_time(StringToUtf8(photo.FilePath), modified + std::chrono::seconds(2));
    EXPECT_EQ(QB_DisplayImageRefusal(photo), TQB_DisplayImageRefusal::None);
    EXPECT_EQ(Build(photo, dir.Path()).Width(), 64);
  }
}

// Scans of an A4 page in fax coding with little on it (under a kilobyte at 300 dpi) and a smooth
// progressive 9,000 x 6,000 panorama give display pictures, within a fixed memory; a picture
// beyond the limits (more pixels than any photo may hold) is a photo that cannot be read.
TEST(DisplayImage, ScansAndPanoramasBuildAndPicturesBeyondTheLimitsAreRefused) {
  TTempDir dir;
  WriteTestFile(dir.File(u"scan300.tif"), FaxScanTiff(2480, 3508, 2));
  WriteTestFile(dir.File(u"scan600.tif"), FaxScanTiff(4960, 7016, 2));
  WriteTestFile(dir.File(u"panorama.jpg"), SmoothProgressiveJpeg(9000, 6000));
  const struct {
    const char16_t* Name;
    int Width, Height;
  } built[] = {{u"scan300.tif", 724, 1024}, {u"scan600.tif", 724, 1024}, {u"panorama.jpg", 1024, 683}};
  for (const auto& c : built) {
    SCOPED_TRACE(StringToUtf8(c.Name));
    TQB_DisplayImageFields photo = Photo(dir.File(c.Name));
    photo.GUID.clear();
    THeapPeak peak;
    peak.Start();
    TPixelImage picture = Build(photo, dir.Path());
    EXPECT_LT(peak.Bytes(), std::int64_t(256) << 20);
    EXPECT_EQ(picture.Width(), c.Width);
    EXPECT_EQ(picture.Height(), c.Height);
  }
  // A JPEG's header claiming 20,000 x 20,000 pixels (400 Mpx).
  WriteTestFile(dir.File(u"over.jpg"), JpegClaiming(ReadFileBytes(WritePhoto(dir, u"over.jpg", 16, 16)), 20000, 20000));
  TQB_DisplayImageFields over = Photo(dir.File(u"over.jpg"));
  std::optional<TPixelImage> none = TPixelImage();
  ASSERT_NO_THROW(none = QB_BuildDisplayImage(over, dir.Path()));
  EXPECT_FALSE(none.has_value());
  EXPECT_EQ(QB_DisplayImageRefusal(over), TQB_DisplayImageRefusal::Unreadable);
}

TEST(DisplayImage, CacheIsUsedRebuiltAndOptional) {
  TTempDir dir;
  String cacheFolder = dir.File(u"cache/");
  ASSERT_TRUE(ForceDirectories(cacheFolder));
  String cacheFile = cacheFolder + kGuid + u".jpg";
  TQB_DisplayImageFields p = Photo(WritePhoto(dir, u"p.jpg", 2000, 1000));
  Build(p, cacheFolder);
  ASSERT_TRUE(FileExists(cacheFile));

  // A changed crop does not rebuild an existing cache file.
  p.Crop = {0, 0, 32767, 65535};
  EXPECT_EQ(Build(p, cacheFolder).Width(), 1024);

  // The cache alone suffices when the photo is gone.
  TQB_DisplayImageFields gone = p;
  gone.FilePath = dir.File(u"gone.jpg");
  EXPECT_EQ(Build(gone, cacheFolder).Width(), 1024);

  // A damaged cache file is deleted and rebuilt from the photo.
  WriteTestFile(cacheFile, "damaged");
  EXPECT_EQ(Build(p, cacheFolder).Width(), 999);
  EXPECT_EQ(CacheSize(cacheFolder).first, 999);

  // ... and without the photo it raises, and is gone afterwards.
  WriteTestFile(cacheFile, "damaged");
  EXPECT_THROW(QB_BuildDisplayImage(gone, cacheFolder), EGdipError);
  EXPECT_FALSE(FileExists(cacheFile));

  // A cache folder that cannot be written still gives the picture.
  TQB_DisplayImageFields other = Photo(p.FilePath);
  EXPECT_EQ(Build(other, dir.File(u"p.jpg/")).Width(), 1024);

  // A GUID that is no GUID never names a file.
  TQB_DisplayImageFields evil = Photo(p.FilePath);
  evil.GUID = u"../../escape";
  EXPECT_EQ(Build(evil, cacheFolder).Width(), 1024);
  EXPECT_FALSE(FileExists(dir.File(u"escape.jpg")));
}

TEST(DisplayImage, RealPhotosGiveAPictureOrACleanFailure) {
  QB_REQUIRE_PHOTO_FIXTURES();
  TTempDir cache;
  int pictures = 0, files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(StringToUtf8(PhotoFixturesDir()))) {
    if (entry.path().extension() != ".jpg") continue;
    ++files;
    SCOPED_TRACE(entry.path().string());
    TQB_DisplayImageFields p = Photo(Utf8ToString(entry.path().string()));
    p.GUID = NewGUIDString();
    p.ShowFrame = true;
    p.Width = 89000;
    p.Rotation = files % 4;
    std::optional<TPixelImage> picture;
    ASSERT_NO_THROW(picture = QB_BuildDisplayImage(p, cache.Path()));
    if (!picture) continue;  // undecodable
    ASSERT_FALSE(picture->Empty());
    EXPECT_LE(std::max(picture->Width(), picture->Height()), 1024);
    EXPECT_EQ(picture->Pixel(0, 0), 0xFFFFFFFFu);  // the frame
    ++pictures;
  }
  EXPECT_GE(files, 40);
  EXPECT_GE(pictures, files - 1);  // corrupted.jpg
}

// A large JPEG photo is averaged into its display picture as it is decoded: beside the picture
// (1024 x 683, 2.8 MB) no decode of the photo (1200 x 800 at the covering scale, 3.8 MB) is held.
TEST(DisplayImage, LargeJpegIsReducedWithoutItsWholeDecode) {
  TTempDir dir;
  TQB_DisplayImageFields p = Photo(WritePhoto(dir, u"large.jpg", 2400, 1600));
  THeapPeak peak;
  peak.Start();
  TPixelImage picture = Build(p, dir.Path());
  EXPECT_LT(peak.Bytes(), std::int64_t(4) << 20);
  ASSERT_EQ(picture.Width(), 1024);
  ASSERT_EQ(picture.Height(), 683);
  // The halves' greys.
  EXPECT_LE(MaxChannelDiff(picture.Pixel(100, 300), 0xFF202020u), 2);
  EXPECT_LE(MaxChannelDiff(picture.Pixel(900, 300), 0xFF404040u), 2);
}

// Small files claiming 16000 x 15625 pixels: the display picture is built from a reduced decode,
// never from the whole image in memory (1 GB each in ARGB).
TEST(DisplayImage, DecompressionBombsBuildWithinBoundedMemory) {
  TTempDir dir;
  if (!MakeDecompressionBombs(dir.Path())) GTEST_SKIP() << "python3 could not write the bombs";
  for (const char16_t* name : {u"bomb.gif", u"bomb.png", u"bomb.tif"}) {
    SCOPED_TRACE(StringToUtf8(name));
    TQB_DisplayImageFields p = Photo(dir.File(name));
    THeapPeak peak;
    peak.Start();
    TPixelImage picture = Build(p, dir.File(u"cache/"));
    EXPECT_LT(peak.Bytes(), std::int64_t(200) << 20);
    EXPECT_FALSE(picture.Empty());
  }
}
