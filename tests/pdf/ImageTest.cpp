// Image XObjects, reuse of identical bitmaps, and files judged by the PDF tools.
#include "PdfTestUtil.h"

#include "pdf/images/PdfImage.h"
#include "pdf/images/VyrPicture.h"
#include "pdf/support/Deflate.h"
#include "pdf/support/TextRoutines.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <cstring>
#include <sstream>
#include <zlib.h>

namespace {

// Colours are 0xRRGGBB in the order top left, top right, bottom left, bottom right. The byte rows
// in LosslessRgbRows and the q % 2, q / 2 lookup in the rendering test both depend on that order.
const std::uint32_t kQuadrants[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

// Reads the canvas's current page, so a test calls it after AddPage, and again for a page added
// later.
TPdfBox FullPage(TPdfDocument& document) {
  TPdfPage* page = document.Canvas()->GetPage();
  return {0, 0, double(page->MediaWidth()), double(page->MediaHeight())};
}

// The image's stream data, inflated when deflated.
std::string ImageData(TPdfImage& image) {
  std::string file;
  {
    THeapMemoryStream out;
    TPdfWrite w(out, 1252);
    image.WriteBody(w);
    // The writer has to be flushed before the stream is viewed, or bytes still held in it would be
    // missing from the copy.
    w.Flush();
    file = std::string(out.View());
  }
  // The marker is 8 characters long, so adding 8 lands on the first data byte. The 10 taken off
  // the end below is the length of a line break followed by "endstream".
  std::size_t at = file.find("\nstream\n") + 8;
  std::string data = file.substr(at, file.size() - at - 10);
  // JPEG data comes back as stored; JpegQualityChoosesTheEncoding relies on this to read it as a
  // JPEG file.
  if (file.find("/FlateDecode") == std::string::npos) return data;
  // Three bytes a pixel is the largest layout these tests inflate, and the 1000 is slack.
  // uncompress takes the capacity in n and leaves the real length there, to which the string is
  // then cut.
  std::string plain(std::size_t(image.PixelWidth() * image.PixelHeight() * 3 + 1000), '\0');
  uLongf n = uLongf(plain.size());
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(plain.data()), &n,
                       reinterpret_cast<const Bytef*>(data.data()), uLong(data.size())), Z_OK);
  plain.resize(n);
  return plain;
}

}  // namespace

TEST(PdfImage, SameBitmapOnSeveralPagesIsStoredOnce) {
  TPdfDocument document;
  TDibBitmap bitmap = QuadrantBitmap(40, 20, kQuadrants);
  std::vector<std::string> names;
  for (int page = 0; page < 3; ++page) {
    document.AddPage();
    TPdfBox box = FullPage(document);
    // A separate object with the same pixels, so the image can only be found again by its content,
    // not by the bitmap's address.
    TDibBitmap copy = bitmap;
    names.push_back(DrawBitmap(&document, &copy, &box));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"VyrImg0", "VyrImg0", "VyrImg0"}));
  EXPECT_EQ(document.XObjectCount(), 1);
  TPdfXObject* image = document.XObjectByName("VyrImg0");
  // Resources belong to a page, so the shared image must be listed under its name on each of the
  // three pages, and as the same object.
  for (TPdfPage* page : document.Pages()) EXPECT_EQ(page->ResourceDict("XObject")->Find("VyrImg0"), image);
  // Equal pixels at another size are another picture.
  TDibBitmap wider = QuadrantBitmap(80, 10, kQuadrants);
  // Both bitmaps have 800 pixels (40 x 20 and 80 x 10), so the pixel count alone cannot tell them
  // apart. A null box still stores the image and gives its name.
  EXPECT_EQ(DrawBitmap(&document, &wider, nullptr), "VyrImg1");
}

// The fingerprint by its definition, row by row: a checksum, a hash that rotates by two bits a
// byte, CRC-32 and Adler-32 (the second is worked out 16 bytes at a time).
TEST(PdfImage, FingerprintFollowsItsDefinitionForEveryRowLength) {
  std::uint32_t seed = 12345;
  // The padded rows are 4, 12, 16, 20, 36, 48, 300 and 4804 bytes: shorter than a 16-byte block,
  // whole blocks, and blocks with 4 or 12 bytes left over.
  for (int width : {1, 3, 5, 6, 11, 16, 100, 1601}) {
    SCOPED_TRACE(width);
    TDibBitmap bitmap(width, 3, TPixelFormat::pf24bit);
    for (int y = 0; y < 3; ++y)
      for (int i = 0; i < bitmap.ScanLineSize(); ++i) bitmap.ScanLine(y)[i] = std::uint8_t((seed = seed * 1103515245 + 12345) >> 16);
    TPdfImageFingerprint expected;
    // The depth seeds the four words, each starting as 0x18181818, so equal bytes at another depth
    // start from other values.
    std::memset(expected.data(), 24, sizeof expected);  // every byte the bits per pixel
    for (int y = 0; y < 3; ++y) {
      const std::uint8_t* row = bitmap.ScanLine(y);
      const std::size_t n = std::size_t(bitmap.ScanLineSize());
      // The rotating hash starts again at zero for each row, while CRC-32 and Adler-32 below carry
      // on from the row before. The first two words are XORed row by row and so do not depend on
      // row order; the last two do.
      std::uint32_t h = 0;
      for (std::size_t i = 0; i < n; ++i) h = row[i] ^ (h << 2 | h >> 30);
      expected[0] ^= Checksum32(row, n);
      expected[1] ^= h;
      expected[2] = Crc32(expected[2], row, n);
      expected[3] = Adler32(expected[3], row, n);
    }
    EXPECT_EQ(BitmapFingerprint(bitmap), expected);
  }
}

// A bitmap drawn from JPEG data made ahead needs data made for its size at the document's quality
// with a fingerprint; that fingerprint finds it again, and the data made for the next bitmap is
// not taken by a bitmap stored before.
TEST(PdfImage, PreparedBitmapNeedsDataForItsSizeAndQualityWithAFingerprint) {
  TPixelImage pixels(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) pixels.SetPixel(x, y, 0xFF000000u | std::uint32_t(x * 40 + y));
  // Encoded once at quality 80 for 6 x 4 pixels. Each later row of the table departs from the
  // first in one respect, so an empty name points to that respect alone.
  const TPdfDocument::TPreparedJpeg made = PreparePdfJpeg(pixels, 80);
  struct TCase {
    const char* what;
    int documentQuality, width;
    bool fingerprint;
    const char* name;
  } cases[] = {{"made for it", 80, 6, true, "VyrImg0"},
               {"another size", 80, 5, true, ""},
               {"another quality", 70, 6, true, ""},
               {"no fingerprint", 80, 6, false, ""},
               {"stored losslessly", 0, 6, true, ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPdfDocument document;
    document.AddPage();
    document.JpegQuality = c.documentQuality;
    // A copy, so that clearing the fingerprint for one case leaves the original whole for the
    // cases and the document after it.
    TPdfDocument::TPreparedJpeg jpeg = made;
    if (!c.fingerprint) jpeg.Fingerprint = {};
    document.SetPreparedJpeg(jpeg);
    EXPECT_EQ(DrawPreparedBitmap(&document, c.width, 4, nullptr), c.name);
  }
  TPdfDocument document;
  document.AddPage();
  document.JpegQuality = 80;
  document.SetPreparedJpeg(made);
  TPdfBox box = FullPage(document);
  ASSERT_EQ(DrawPreparedBitmap(&document, 6, 4, &box), "VyrImg0");
  // Handed over a second time so that the next drawing has both a stored image and ready data to
  // choose from. It must pick the stored image, and the lookup below shows the ready data still
  // held.
  document.SetPreparedJpeg(made);
  EXPECT_EQ(DrawPreparedBitmap(&document, 6, 4, &box), "VyrImg0");
  EXPECT_EQ(document.XObjectCount(), 1);
  EXPECT_NE(document.PreparedJpegWithFingerprint(6, 4, 80), nullptr);
  // The image is the one DrawBitmap stores for the bitmap.
  TPdfDocument plain;
  plain.AddPage();
  plain.JpegQuality = 80;
  // A 24-bit row here is 18 bytes of pixels padded to 20, in blue, green, red order. Encoding it
  // must still give the same JPEG bytes as encoding the pixels directly.
  TDibBitmap bitmap(pixels, TPixelFormat::pf24bit);
  ASSERT_EQ(DrawBitmap(&plain, &bitmap, nullptr), "VyrImg0");
  auto* stored = dynamic_cast<TPdfImage*>(document.XObjectByName("VyrImg0"));
  auto* expected = dynamic_cast<TPdfImage*>(plain.XObjectByName("VyrImg0"));
  ASSERT_TRUE(stored && expected);
  EXPECT_EQ(ImageData(*stored), ImageData(*expected));
}

TEST(PdfImage, NeverReuseStoresEveryDrawing) {
  TPdfDocument document;
  document.NeverReuseBitmaps = true;
  document.AddPage();
  TDibBitmap bitmap = QuadrantBitmap(8, 8, kQuadrants);
  EXPECT_EQ(DrawBitmap(&document, &bitmap, nullptr), "VyrImg0");
  EXPECT_EQ(DrawBitmap(&document, &bitmap, nullptr), "VyrImg1");
  // With reuse switched off the stored image carries an empty fingerprint.
  EXPECT_EQ(dynamic_cast<TPdfImage*>(document.XObjectByName("VyrImg1"))->Fingerprint(),
            TPdfImageFingerprint{});
}

TEST(PdfImage, LosslessRgbRows) {
  TPdfDocument document;
  document.AddPage();
  TDibBitmap bitmap = QuadrantBitmap(4, 2, kQuadrants);
  DrawBitmap(&document, &bitmap, nullptr);
  auto* image = dynamic_cast<TPdfImage*>(document.XObjectByName("VyrImg0"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Attributes().FindAs<TPdfName>("ColorSpace")->Value(), "DeviceRGB");
  EXPECT_EQ(image->Attributes().FindAs<TPdfNumber>("BitsPerComponent")->Value(), 8);
  std::string rgb = ImageData(*image);
  // The length is given because the data contains zero bytes, at which a plain literal would end:
  // 4 x 2 pixels x 3 bytes = 24, top row first, without row padding.
  EXPECT_EQ(rgb, std::string("\xFF\0\0\xFF\0\0\0\xFF\0\0\xFF\0"
                             "\0\0\xFF\0\0\xFF\xFF\xFF\0\xFF\xFF\0", 24));
  // A 15-bit bitmap is redrawn as 24 bits; 32-bit pixels lose their fourth byte.
  TDibBitmap high(2, 1, TPixelFormat::pf15bit);
  // Pixels are little-endian 5-5-5 words: bytes 0 and 1 make 0x001F, bytes 2 and 3 make 0x7C00.
  // The two bytes not set must be zero in a new bitmap. A full 31 widens to 0xFF.
  high.ScanLine(0)[0] = 0x1F;  // blue 31
  high.ScanLine(0)[3] = 0x7C;  // red 31
  TPdfImage fifteen(&document, true, high);
  EXPECT_EQ(ImageData(fifteen), std::string("\0\0\xFF\xFF\0\0", 6));
  TDibBitmap wide(1, 1, TPixelFormat::pf32bit);
  // In memory the order is blue 1, green 2, red 3, then the unused byte 4, hence 3, 2, 1 in the
  // image.
  std::memcpy(wide.ScanLine(0), "\x01\x02\x03\x04", 4);
  TPdfImage thirtyTwo(&document, true, wide);
  EXPECT_EQ(ImageData(thirtyTwo), "\x03\x02\x01");
}

// A bitmap made from pixels: blue, green and red of each, zero padding at the end of each row
// (the fingerprint reads it), and the same pixels back, opaque.
TEST(PdfImage, BitmapFromPixelsAndBack) {
  // These widths give rows with 0, 1, 2 and 3 bytes of padding: width 4 needs none, 5 needs one
  // (15 to 16), 2 needs two (6 to 8) and 3 needs three (9 to 12).
  for (int width : {1, 2, 3, 4, 5, 7, 8, 13}) {
    SCOPED_TRACE(width);
    TPixelImage pixels(width, 2);
    // The largest colour, at x = 12 and y = 1, is 0x4C243C, so the sum never carries into the
    // alpha byte, which stays 0x80 and differs from the opaque 0xFF expected back.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < width; ++x) pixels.SetPixel(x, y, 0x80000000u | std::uint32_t(x * 0x010305 + y * 0x400000));
    TDibBitmap bitmap(pixels, TPixelFormat::pf24bit);
    ASSERT_EQ(bitmap.ScanLineSize(), (width * 3 + 3) / 4 * 4);
    for (int y = 0; y < 2; ++y) {
      const std::uint8_t* row = bitmap.ScanLine(y);
      for (int x = 0; x < width; ++x)
        EXPECT_EQ(std::uint32_t(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16), pixels.Pixel(x, y) & 0xFFFFFFu);
      for (int i = width * 3; i < bitmap.ScanLineSize(); ++i) EXPECT_EQ(row[i], 0) << i;
    }
    TPixelImage back = bitmap.ToPixelImage();
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < width; ++x) EXPECT_EQ(back.Pixel(x, y), pixels.Pixel(x, y) | 0xFF000000u);
    TDibBitmap wide(pixels, TPixelFormat::pf32bit);
    // The source alpha of 0x80 is not carried into the fourth byte.
    EXPECT_EQ(wide.ScanLine(1)[4 * (width - 1) + 3], 0);
    EXPECT_EQ(wide.PixelRgb(width - 1, 1), pixels.Pixel(width - 1, 1) & 0xFFFFFFu);
  }
}

TEST(PdfImage, FourBitBitmapBecomesIndexedWith256Entries) {
  TPdfDocument document;
  TDibBitmap bitmap(3, 1, TPixelFormat::pf4bit);
  bitmap.Palette()[1] = 0x00ABCDEF;
  // The high four bits are the left pixel. In the next byte only the high half is used, as the
  // bitmap is three pixels wide.
  bitmap.ScanLine(0)[0] = 0x10;  // pixels 1, 0
  bitmap.ScanLine(0)[1] = 0x10;  // pixel 1
  TPdfImage image(&document, true, bitmap);
  auto* space = image.Attributes().FindAs<TPdfArray>("ColorSpace");
  ASSERT_NE(space, nullptr);
  // An indexed colour space in PDF is an array of its name, the base space, the highest index and
  // the table, so the palette is item 3.
  EXPECT_EQ(space->ItemCount(), 4);
  auto* palette = dynamic_cast<TPdfRawText*>(space->Items(3));
  ASSERT_NE(palette, nullptr);
  // 256 entries of six hex digits and a separator are 1792 characters, and the two angle brackets
  // make 1794. A 4-bit bitmap has only 16 colours, so the rest of the table is filled up.
  EXPECT_EQ(palette->Value().size(), 1794u);
  EXPECT_EQ(palette->Value().substr(0, 15), "<000000 ABCDEF ");
  EXPECT_EQ(ImageData(image), std::string("\x01\x00\x01", 3));
  TDibBitmap eight(1, 1, TPixelFormat::pf8bit);
  // An 8-bit pixel can address 256 entries, so a palette of 300 must be refused.
  eight.Palette().resize(300);
  EXPECT_THROW(TPdfImage(&document, true, eight), EPdfInvalidValue);
}

TEST(PdfImage, JpegQualityChoosesTheEncoding) {
  TTempDir dir;
  TDibBitmap bitmap = QuadrantBitmap(64, 48, kQuadrants);
  std::size_t sizes[2] = {};
  int qualities[2] = {10, 90};
  for (int i = 0; i < 2; ++i) {
    TPdfDocument document;
    document.JpegQuality = qualities[i];
    document.AddPage();
    TDibBitmap copy = bitmap;
    DrawBitmap(&document, &copy, nullptr);
    auto* image = dynamic_cast<TPdfImage*>(document.XObjectByName("VyrImg0"));
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->Filter()->NameItem("DCTDecode"), nullptr);
    // The JPEG data must not be deflated on top, or ImageData would inflate it and the size
    // comparison at the end would no longer be of the JPEG files.
    EXPECT_EQ(image->Filter()->NameItem("FlateDecode"), nullptr);
    std::string jpeg = ImageData(*image);
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    sizes[i] = jpeg.size();
    TImageInfo info;
    ASSERT_EQ(ReadImageInfo(jpeg, info), TImageCodecStatus::Ok);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);
  }
  EXPECT_LT(sizes[0], sizes[1]);
}

TEST(PdfImage, ToolsReadTheImages) {
  QB_REQUIRE_TOOL("pdfimages");
  QB_REQUIRE_TOOL("qpdf");
  TTempDir dir;
  struct {
    int quality;
    const char* encoding;
  } cases[] = {{0, "image"}, {80, "jpeg"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quality);
    TPdfDocument document;
    document.JpegQuality = c.quality;
    for (int page = 0; page < 3; ++page) {
      document.AddPage();
      TDibBitmap bitmap = QuadrantBitmap(120, 80, kQuadrants);
      TPdfBox box = FullPage(document);
      DrawBitmap(&document, &bitmap, &box);
    }
    String file = dir.File(u"three" + IntToStr(c.quality) + u".pdf");
    ASSERT_TRUE(document.SaveToFile(file));
    std::string path = StringToUtf8(file);
    // Starts at a failing value, so a run that never reports a status does not pass as success.
    int status = -1;
    std::string check = RunTool("qpdf --check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << check;
    std::string list = RunTool("pdfimages -list '" + path + "'");
    // One object shown on three pages: the same object number three times.
    std::vector<std::vector<std::string>> rows;
    // Starts within the dashed rule under the column titles; the first getline drops what is left
    // of it, so only image rows are collected.
    std::istringstream lines(list.substr(list.find("----\n")));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::vector<std::string> row;
      for (std::string f; fields >> f;) row.push_back(f);
      rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 3u) << list;
    for (const auto& row : rows) {
      // Column 10 is read below, so a shorter row has to stop the test first. The columns used are
      // width 3, height 4, colour 5, bits 7, encoding 8 and object 10.
      ASSERT_GE(row.size(), 11u);
      EXPECT_EQ(row[3], "120");
      EXPECT_EQ(row[4], "80");
      EXPECT_EQ(row[5], "rgb");
      EXPECT_EQ(row[7], "8");
      EXPECT_EQ(row[8], c.encoding);
      EXPECT_EQ(row[10], rows[0][10]);  // the object number
    }
  }
}

TEST(PdfImage, RenderedPageShowsEachQuadrantsColour) {
  QB_REQUIRE_TOOL("pdftoppm");
  QB_REQUIRE_TOOL("qpdf");
  TTempDir dir;
  TPdfDocument document;
  // Paper size and orientation are defaults for pages to come, so both are set before AddPage.
  document.SetDefaultPaperSize(psA3);
  document.SetDefaultLandscape(true);
  document.AddPage();
  TDibBitmap bitmap = QuadrantBitmap(200, 100, kQuadrants);
  TPdfBox box = FullPage(document);
  DrawBitmap(&document, &bitmap, &box);
  String file = dir.File(u"a3.pdf");
  ASSERT_TRUE(document.SaveToFile(file));
  int status = -1;
  std::string check = RunTool("qpdf --check '" + StringToUtf8(file) + "'", &status);
  EXPECT_EQ(status, 0) << check;
  RunTool("pdftoppm -r 10 -png '" + StringToUtf8(file) + "' '" + StringToUtf8(dir.File(u"page")) + "'");
  std::string png = ReadFileBytes(dir.File(u"page-1.png"));
  TPixelImage page;
  ASSERT_EQ(DecodeImage(png, page), TImageCodecStatus::Ok);
  EXPECT_GT(page.Width(), page.Height());
  // A quarter and three quarters of the way across and down are the quadrants' centres, far from
  // the edges where neighbouring colours blend at this low resolution.
  int xs[2] = {page.Width() / 4, page.Width() * 3 / 4};
  int ys[2] = {page.Height() / 4, page.Height() * 3 / 4};
  // q % 2 picks the column and q / 2 the row: q = 2 is the left column and lower row, where blue
  // is expected.
  for (int q = 0; q < 4; ++q) {
    std::uint32_t pixel = page.Pixel(xs[q % 2], ys[q / 2]) & 0xFFFFFF;
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(int((pixel >> shift) & 255), int((kQuadrants[q] >> shift) & 255), 2) << q;
  }
}

TEST(PdfImage, PlatformBitmapsAndOtherGraphics) {
  TPdfDocument document;
  document.AddPage();
  TBitmap bitmap(6, 4);
  bitmap.Image().Fill(0xFF102030);
  EXPECT_EQ(DrawBitmap(&document, &bitmap, nullptr), "VyrImg0");
  EXPECT_EQ(DrawBitmap(&document, &bitmap, nullptr), "VyrImg0");
  // The cast makes the constructor see a general graphic rather than a platform bitmap. The fill
  // 0xFF102030 must come out as red 0x10, green 0x20, blue 0x30.
  TPdfImage fromGraphic(&document, true, static_cast<TGraphic&>(bitmap));
  EXPECT_EQ(ImageData(fromGraphic).substr(0, 3), "\x10\x20\x30");
  EXPECT_EQ(DrawBitmap(nullptr, &bitmap, nullptr), "");
}
