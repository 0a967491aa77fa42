// Exif thumbnail search, the bitmap scaler, thumbnails from Exif data and from whole pictures,
// and measuring.
#include "imaging/thumbnails/ThumbnailMaking.h"

#include "ThumbnailViewFixture.h"
#include "imaging/metadata/MetadataTestData.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Threads.h"
#include "support/GeneratedPictures.h"

#include <iterator>

using namespace thumbnail_test;

namespace {

TPixelImage Solid(int w, int h) {
  TPixelImage image(w, h);
  image.Fill(0xFF336699u);
  return image;
}

}  // namespace

TEST(ScaleBitmap, ShrinksToTheLongerSideAndNeverEnlarges) {
  struct Case {
    const char* name;
    int w, h, size, nw, nh;
  } cases[] = {
      {"landscape", 4000, 3000, 120, 120, 90},
      {"portrait", 300, 400, 120, 90, 120},
      {"a third of a pixel is raised to one", 3, 1, 1, 1, 1},
      {"smaller than the size", 100, 50, 120, 100, 50},
      {"exactly the size", 120, 80, 120, 120, 80},
      {"halves round to even", 20, 5, 10, 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool fine : {true, false}) {
      TBitmap b;
      b.SetImage(Solid(c.w, c.h));
      ScaleBitmap(b, c.size, fine);
      EXPECT_EQ(b.Width(), c.nw);
      EXPECT_EQ(b.Height(), c.nh);
      EXPECT_EQ(b.Image().Pixel(b.Width() - 1, b.Height() - 1), 0xFF336699u);
    }
  }
}

TEST(ScaleBitmap, FineAveragesAndDraftSamples) {
  TBitmap checker(2, 2);
  checker.Image().Fill(0xFF000000u);
  checker.Image().SetPixel(1, 0, 0xFFFFFFFFu);
  checker.Image().SetPixel(0, 1, 0xFFFFFFFFu);
  TBitmap fine, draft;
  fine.SetImage(checker.Image());
  draft.SetImage(checker.Image());
  ScaleBitmap(fine, 1, true);
  ScaleBitmap(draft, 1, false);
  EXPECT_EQ(fine.Image().Pixel(0, 0), 0xFF808080u);  // 127.5 rounds to 128
  EXPECT_EQ(draft.Image().Pixel(0, 0), 0xFF000000u);

  // Fractional edges, 3 columns onto 2: the first column of a span weighs 1 - frac(start),
  // the column at trunc(end + 0.999) weighs frac(end), those between 1.
  TBitmap row(3, 1);
  for (int x = 0; x < 3; ++x) row.Image().SetPixel(x, 0, 0xFF000000u | std::uint32_t(x * 90));
  ScaleBitmap(row, 2, true);
  ASSERT_EQ(row.Width(), 2);
  EXPECT_EQ(row.Image().Pixel(0, 0) & 0xFF, 72u);   // (0 + 90 + 180 / 2) / 2.5
  EXPECT_EQ(row.Image().Pixel(1, 0) & 0xFF, 150u);  // (90 / 2 + 180) / 1.5
}

TEST(ScaleBitmap, MakesPixelsOpaque) {
  TBitmap b(2, 2);
  b.Image().Fill(0x10203040u);
  ScaleBitmap(b, 10, true);
  EXPECT_EQ(b.Image().Pixel(1, 1), 0xFF203040u);
}

class FindExifOffsetTest : public ThumbnailViewTest {};

TEST_F(FindExifOffsetTest, FindsTheMarkerWithinTheSearchBytes) {
  TExifJpeg shape;
  shape.width = 16;
  shape.height = 16;
  String plain = Photo(u"plain.jpg", ExifJpeg(shape));
  shape.jfifFirst = true;
  String jfif = Photo(u"jfif.jpg", ExifJpeg(shape));
  EXPECT_EQ(FindExifOffset(plain, 0), 12);
  EXPECT_EQ(FindExifOffset(plain, 32), 12);
  EXPECT_EQ(FindExifOffset(jfif, 32), 30);
  EXPECT_EQ(FindExifOffset(jfif, 8), 0);
  EXPECT_EQ(FindExifOffset(jfif, 19), 30);
  EXPECT_EQ(FindExifOffset(jfif, 18), 0);

  std::string lower = ExifJpeg(shape);
  lower.replace(24, 4, "exif");
  EXPECT_EQ(FindExifOffset(Photo(u"lower.jpg", lower), 32), 30);
  std::string other = ExifJpeg(shape);
  other.replace(24, 4, "XMP ");
  EXPECT_EQ(FindExifOffset(Photo(u"xmp.jpg", other), 32), 0);
  EXPECT_EQ(FindExifOffset(Photo(u"png.jpg", "\x89PNG\r\n\x1A\n"), 32), 0);
  EXPECT_EQ(FindExifOffset(Photo(u"cut.jpg", std::string("\xFF\xD8\xFF\xE1\x00", 5)), 32), 0);
  EXPECT_EQ(FindExifOffset(Photo(u"empty.jpg", ""), 32), 0);
  EXPECT_THROW(FindExifOffset(dir.File(u"missing.jpg"), 32), EFOpenError);
}

class MakeThumbnailTest : public ThumbnailViewTest {};

TEST_F(MakeThumbnailTest, TakesTheExifThumbnailFoundWithinTheSearchBytes) {
  TExifJpeg shape;
  shape.width = 4000;
  shape.height = 3000;
  shape.jfifFirst = true;
  shape.pixelX = 4000;
  shape.pixelY = 3000;
  String path = Photo(u"big.jpg", ExifJpeg(shape));
  for (int searchBytes : {32, 8}) {
    SCOPED_TRACE(searchBytes);
    view->SetCacheFileName(dir.File(u"cache" + IntToStr(searchBytes)));
    view->SetSearchBytes(searchBytes);
    view->Clear();
    TImageListItem* item = view->Items().Add(path);
    TPixelImage thumb = Thumb(item);
    EXPECT_EQ(thumb.Width(), 120);
    EXPECT_EQ(thumb.Height(), 90);
    EXPECT_TRUE(Near(Rgb(thumb, 60, 45), searchBytes == 32 ? 0xFF0000 : 0x0000FF))
        << std::hex << Rgb(thumb, 60, 45);
    EXPECT_EQ(item->ImageWidth(), 4000);
    EXPECT_EQ(item->ImageHeight(), 3000);
  }
}

TEST_F(MakeThumbnailTest, DecodesFullyWithoutAJpegThumbnail) {
  struct Case {
    const char* name;
    bool withThumbnail;
    std::uint16_t compression;
    bool bigEndian;
    std::uint32_t expected;
  } cases[] = {
      {"no IFD1", false, 6, false, 0x0000FF},
      {"uncompressed thumbnail", true, 1, false, 0x0000FF},
      {"JPEG thumbnail", true, 6, false, 0xFF0000},
      {"JPEG thumbnail, big-endian", true, 6, true, 0xFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TExifJpeg shape;
    shape.withThumbnail = c.withThumbnail;
    shape.compression = c.compression;
    shape.bigEndian = c.bigEndian;
    TImageListItem* item = view->Items().Add(Photo(Utf8ToString(c.name) + u".jpg", ExifJpeg(shape)));
    TPixelImage thumb = Thumb(item);
    EXPECT_EQ(thumb.Width(), 120);
    EXPECT_EQ(thumb.Height(), 90);
    EXPECT_TRUE(Near(Rgb(thumb, 10, 10), c.expected)) << std::hex << Rgb(thumb, 10, 10);
  }
}

TEST_F(MakeThumbnailTest, BrokenExifDataFallsBackToTheWholePicture) {
  TExifJpeg shape;
  std::string good = ExifJpeg(shape);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      // IFD0 offset far beyond the file.
      {"IFD0 outside", good.substr(0, 16) + "\xFF\xFF\xFF\x7F" + good.substr(20)},
      // The thumbnail offset points at the picture's own data, which is no JPEG start.
      {"thumbnail offset wrong", [&] {
         std::string b = good;
         std::size_t at = b.find(std::string("\x01\x02\x04\x00\x01\x00\x00\x00", 8));
         b[at + 8] = 0x02;
         return b;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TImageListItem* item = view->Items().Add(Photo(Utf8ToString(c.name) + u".jpg", c.bytes));
    TPixelImage thumb = Thumb(item);
    EXPECT_EQ(thumb.Width(), 120);
    EXPECT_TRUE(Near(Rgb(thumb, 10, 10), 0x0000FF));
  }
}

// Cameras and editors write the thumbnail's length in IFD1, not always rightly: the thumbnail
// decodes whatever length is given, made alone or ahead on the workers; and wherever in the file
// IFD1 places it.
TEST_F(MakeThumbnailTest, TheExifThumbnailsLengthIsOnlyAHint) {
  const struct {
    const char* name;
    std::int64_t length;
  } cases[] = {{"its own", -1}, {"too short", 10}, {"none", 0}, {"beyond the file", 0xFFFFFFF0}};
  String folder;
  for (const auto& c : cases) {
    TExifJpeg shape;
    shape.thumbLength = c.length;
    folder = ExtractFileDir(Photo(Utf8ToString(c.name) + u".jpg", ExifJpeg(shape)));
  }
  {
    // The thumbnail stored after the picture and 300 KB more, far past the Exif segment.
    std::string bytes = ExifJpeg(TExifJpeg{});
    const std::size_t tiff = bytes.find(std::string("Exif\0\0", 6)) + 6;
    const std::size_t offsetTag = bytes.find(std::string("\x01\x02\x04\x00\x01\x00\x00\x00", 8)) + 8;
    const std::size_t lengthTag = bytes.find(std::string("\x02\x02\x04\x00\x01\x00\x00\x00", 8)) + 8;
    auto u32 = [&bytes](std::size_t at) {
      std::uint32_t v = 0;
      for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
      return v;
    };
    const std::string thumb = bytes.substr(tiff + u32(offsetTag), u32(lengthTag));
    bytes += std::string(300000, '\0');
    const std::uint32_t far = std::uint32_t(bytes.size() - tiff);
    bytes += thumb;
    for (int i = 0; i < 4; ++i) bytes[offsetTag + std::size_t(i)] = char(far >> (8 * i));
    Photo(u"far into the file.jpg", bytes);
  }
  // With more than one worker the loader makes some of them too.
  for (int workers : {1, 2, 3}) {
    SCOPED_TRACE(workers);
    SetParallelWorkerLimit(workers);
    view->SetCacheFileName(dir.File(u"cache" + IntToStr(workers)));
    ASSERT_EQ(view->AddImageFiles(folder, true), int(std::size(cases)) + 1);
    for (int i = 0; i < view->Items().Count(); ++i) {
      TImageListItem* item = view->Items()[i];
      SCOPED_TRACE(StringToUtf8(item->AbsoluteName()));
      TPixelImage thumb = Thumb(item);
      EXPECT_EQ(thumb.Width(), 120);
      EXPECT_TRUE(Near(Rgb(thumb, 10, 10), 0xFF0000)) << std::hex << Rgb(thumb, 10, 10);
    }
  }
  SetParallelWorkerLimit(0);
}

TEST_F(MakeThumbnailTest, PixelDimensionsComeFromExifInShortAndLongForm) {
  for (bool xShort : {true, false}) {
    SCOPED_TRACE(xShort ? "SHORT then LONG" : "LONG then LONG");
    TExifJpeg shape;
    shape.width = 16;
    shape.height = 12;
    shape.withThumbnail = false;
    shape.pixelX = 4000;
    shape.pixelY = 70000;
    shape.pixelXShort = xShort;
    String path = Photo(xShort ? u"short.jpg" : u"long.jpg", ExifJpeg(shape));
    // The full decode sets the picture's own size, 16 x 12.
    EXPECT_EQ(view->Items().Add(path)->ImageWidth(), 16);
    // Measured before anything is made: from the Exif data alone.
    std::unique_ptr<TImageListView> queued = NewView();
    queued->SetUseThread(true);
    TImageListItem* fresh = queued->Items().Add(path);
    EXPECT_EQ(fresh->ImageWidth(), 4000);
    EXPECT_EQ(fresh->ImageHeight(), 70000);
  }
}

TEST_F(MakeThumbnailTest, MeasuresThePictureWhenExifLacksADimension) {
  TExifJpeg shape;
  shape.width = 33;
  shape.height = 17;
  shape.pixelX = 4000;
  view->SetUseThread(true);
  TImageListItem* item = view->Items().Add(Photo(u"half.jpg", ExifJpeg(shape)));
  EXPECT_EQ(item->ImageWidth(), 33);
  EXPECT_EQ(item->ImageHeight(), 17);
  TImageListItem* missing = view->Items().Add(dir.File(u"photos/none.jpg"));
  EXPECT_EQ(missing->ImageWidth(), 0);
}

TEST_F(MakeThumbnailTest, RegisteredPictureKindsAndUpperCaseNames) {
  TPixelImage png(30, 20);
  png.Fill(0x00000000u);  // fully transparent: shows on white
  std::string pngBytes, bmpBytes, gifBytes;
  ASSERT_EQ(EncodeImage(png, TImageFileFormat::Png, pngBytes, 75, true), TImageCodecStatus::Ok);
  TPixelImage green(300, 150);
  green.Fill(0xFF00FF00u);
  ASSERT_EQ(EncodeImage(green, TImageFileFormat::Bmp, bmpBytes), TImageCodecStatus::Ok);
  ASSERT_EQ(EncodeImage(green, TImageFileFormat::Gif, gifBytes), TImageCodecStatus::Ok);
  struct Case {
    const char16_t* name;
    std::string bytes;
    bool made;
    int w, h;
    std::uint32_t rgb;
  } cases[] = {
      {u"UPPER.JPG", SolidJpeg(240, 120, 0x0000FF), true, 120, 60, 0x0000FF},
      {u"clear.png", pngBytes, true, 30, 20, 0xFFFFFF},
      {u"green.BMP", bmpBytes, true, 120, 60, 0x00FF00},
      {u"green.gif", gifBytes, true, 120, 60, 0x00FF00},
      {u"drawing.wmf", "\xD7\xCD\xC6\x9A", false, 0, 0, 0},
      {u"picture.wmf", ReadFileBytes(TestsSourceDir() + u"platform/gdi/data/picture.wmf", 4096), true, 40, 30, 0xFFFFFF},
      {u"picture.emf", ReadFileBytes(TestsSourceDir() + u"platform/gdi/data/picture.emf", 4096), true, 40, 30, 0xFFFFFF},
      {u"broken.jpg", "\xFF\xD8\xFF\xDB garbage", false, 0, 0, 0},
      // Named for another kind than they hold: decoded as what they are.
      {u"blue_jpeg.bmp", SolidJpeg(240, 120, 0x0000FF), true, 120, 60, 0x0000FF},
      {u"clear_png.bmp", pngBytes, true, 30, 20, 0xFFFFFF},
      {u"green_gif.bmp", gifBytes, true, 120, 60, 0x00FF00},
      {u"green_bmp.png", bmpBytes, true, 120, 60, 0x00FF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.name));
    TImageListItem* item = view->Items().Add(Photo(c.name, c.bytes));
    EXPECT_EQ(item->Maked(), c.made);
    if (!c.made) continue;
    TPixelImage thumb = Thumb(item);
    EXPECT_EQ(thumb.Width(), c.w);
    EXPECT_EQ(thumb.Height(), c.h);
    EXPECT_TRUE(Near(Rgb(thumb, 1, 1), c.rgb, 8)) << std::hex << Rgb(thumb, 1, 1);
    // The metafiles' red box and blue ellipse.
    if (c.w == 40) {
      EXPECT_EQ(Rgb(thumb, 5, 5), 0xFF0000u);
      EXPECT_EQ(Rgb(thumb, 30, 12), 0x0000FFu);
      EXPECT_EQ(item->ImageWidth(), 40);
    }
  }
}

TEST_F(MakeThumbnailTest, LoadImageHandlerSuppliesThePicture) {
  int calls = 0;
  view->OnLoadImage = [&](TImageListView*, TImageListItem*, TBitmap& bitmap, bool& handled) {
    ++calls;
    bitmap.SetSize(240, 240);
    bitmap.Image().Fill(0xFF123456u);
    handled = true;
  };
  TImageListItem* item = view->Items().Add(Photo(u"any.jpg", SolidJpeg(8, 8, 0)));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Thumb(item).Pixel(5, 5), 0xFF123456u);
  EXPECT_EQ(Thumb(item).Width(), 120);
  // A missing file is still offered to the handler.
  TImageListItem* missing = view->Items().Add(dir.File(u"photos/gone.jpg"));
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(missing->Maked());
}

// A metafile of a few hundred bytes may claim a frame of thousands of pixels a side, drawn with
// pens thousands of pixels wide: its thumbnail is drawn at a thumbnail's worth of pixels, not at
// the size it claims (which took 600 MB for this one, and half a minute for such a file).
TEST_F(MakeThumbnailTest, MetafileClaimingAHugeFrameIsDrawnSmall) {
  TMetafile metafile;
  metafile.SetWidth(15000);
  metafile.SetHeight(10000);
  {
    TMetafileCanvas canvas(metafile);
    canvas.SelectObject(canvas.CreateBrush(BS_SOLID, 0x0000FF));  // red
    canvas.SelectObject(canvas.CreatePen(PS_SOLID, 1, 0x0000FF));
    canvas.Rectangle({0, 0, 15000, 10000});
    canvas.SelectObject(canvas.CreatePen(PS_SOLID, 3000, 0xFF0000));  // blue, across the middle
    canvas.Polyline({{0, 5000}, {15000, 5000}});
  }
  std::string bytes = metafile.Data();
  ASSERT_LT(bytes.size(), std::size_t(1024));
  const String file = Photo(u"huge.emf", bytes);
  THeapPeak peak;
  peak.Start();
  TImageListItem* item = view->Items().Add(file);
  EXPECT_LT(peak.Bytes(), std::int64_t(64) << 20);
  ASSERT_TRUE(item->Maked());
  EXPECT_EQ(item->ImageWidth(), 15000);
  TPixelImage thumb = Thumb(item);
  EXPECT_EQ(thumb.Width(), 120);
  EXPECT_EQ(thumb.Height(), 80);
  EXPECT_TRUE(Near(Rgb(thumb, 5, 5), 0xFF0000u, 8)) << std::hex << Rgb(thumb, 5, 5);
  EXPECT_TRUE(Near(Rgb(thumb, 60, 40), 0x0000FFu, 8)) << std::hex << Rgb(thumb, 60, 40);
}

// An office suite's gradient-filled ellipse (its bands XOR-ed, the ellipse copied in black, the
// bands XOR-ed again, clipped to the ellipse's box) has the gradient in the ellipse and white
// around it, not black corners.
TEST_F(MakeThumbnailTest, MetafileGradientsXorOutLeaveTheBackgroundAroundTheShape) {
  TImageListItem* item = view->Items().Add(Photo(u"gradient.emf", XorGradientMetafile(400)));
  ASSERT_TRUE(item->Maked());
  TPixelImage thumb = Thumb(item);
  ASSERT_EQ(thumb.Width(), 120);
  const int w = thumb.Width(), h = thumb.Height();
  EXPECT_TRUE(Near(Rgb(thumb, w / 2, h / 4), kXorGradientUpper, 8)) << std::hex << Rgb(thumb, w / 2, h / 4);
  EXPECT_TRUE(Near(Rgb(thumb, w / 2, 3 * h / 4), kXorGradientLower, 8)) << std::hex << Rgb(thumb, w / 2, 3 * h / 4);
  for (const auto& [x, y] : {std::pair{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}})
    EXPECT_TRUE(Near(Rgb(thumb, x, y), 0xFFFFFFu, 8)) << x << "," << y << ": " << std::hex << Rgb(thumb, x, y);
}

// A metafile is drawn for its thumbnail within a thumbnail's work budget, not within the budget
// of a drawing of its size on the screen (512 times its area): a few kilobytes of shapes each
// filling the whole picture took seconds. It is drawn at twice the thumbnail's side at most, so a
// layered drawing of hundreds of full-frame fills (a poster) still makes its thumbnail. Here each
// fill has a colour of its own (red i): within the budget the thumbnail shows the last one; a
// picture the budget cuts short makes no thumbnail, rather than one of a part of it kept as the
// picture.
TEST_F(MakeThumbnailTest, MetafileIsDrawnWithinAThumbnailsBudget) {
  auto fills = [](int side, int n) {
    TMetafile metafile;
    metafile.SetWidth(side);
    metafile.SetHeight(side);
    {
      TMetafileCanvas canvas(metafile);
      canvas.SelectStockObject(NULL_PEN);
      for (int i = 1; i <= n; ++i) {
        canvas.SelectObject(canvas.CreateBrush(BS_SOLID, TColor(i & 0xFF)));
        canvas.Rectangle({0, 0, side + 1, side + 1});
      }
    }
    return metafile.Data();
  };
  // Drawn at twice the thumbnail's side, a fill costs that square's area.
  const std::int64_t drawnArea = std::int64_t(2 * view->ThumbSize()) * (2 * view->ThumbSize());
  const struct {
    const char16_t* name;
    int side, fills;
    bool made;
  } cases[] = {
      {u"poster.emf", 2000, 256, true},
      {u"small.emf", 200, 255, true},
      {u"beyond.emf", 1024, int(2 * kThumbnailMetafileBudget / drawnArea), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.name));
    TImageListItem* item = view->Items().Add(Photo(c.name, fills(c.side, c.fills)));
    ASSERT_EQ(item->Maked(), c.made);
    if (!c.made) continue;
    EXPECT_EQ(item->ImageWidth(), c.side);
    EXPECT_EQ(Rgb(Thumb(item), 10, 10) >> 16, std::uint32_t(c.fills & 0xFF));
  }
}

TEST_F(MakeThumbnailTest, MissingFileAndUnregisteredExtension) {
  TImageListItem* missing = view->Items().Add(dir.File(u"photos/gone.jpg"));
  EXPECT_EQ(missing->ImagePos(), -1);
  EXPECT_FALSE(missing->Maked());
  TImageListItem* text = view->Items().Add(Photo(u"notes.txt", "hello"));
  EXPECT_EQ(text->ImagePos(), 0);
  EXPECT_FALSE(text->IsImage());
  EXPECT_TRUE(missing->IsImage());
}
