// Pictures over the GDI+ stand-in: JPEG encoding at a quality, pass-through of loaded bytes,
// and honest emptiness without the library.
#include "pdf/images/PdfImage.h"
#include "pdf/images/VyrPicture.h"
#include "platform/image/ImageCodecs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each channel varies differently over the picture, which gives the JPEG encoder detail to lose at
// a low quality. Values wrap at 256: at x = 52 the first byte is 260 - 256 = 4.
TDibBitmap Gradient(int width, int height) {
  TDibBitmap bitmap(width, height, TPixelFormat::pf24bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
      p[0] = std::uint8_t(x * 5);
      p[1] = std::uint8_t(y * 7 + x);
      p[2] = std::uint8_t((x * y) & 255);
    }
  return bitmap;
}

std::string Saved(const TGraphic& graphic) {
  TMemoryStream stream;
  graphic.SaveToStream(stream);
  return stream.Data();
}

}  // namespace

TEST(TJpegImage, EncodesABitmapAtItsQuality) {
  TJpegImage jpeg;
  EXPECT_EQ(jpeg.CompressionQuality, 80);
  jpeg.Assign(Gradient(100, 50));
  EXPECT_EQ(jpeg.Width(), 100);
  EXPECT_EQ(jpeg.Height(), 50);
  // The quality is changed after Assign and still alters the size of the output, so it takes
  // effect when the image is saved.
  jpeg.CompressionQuality = 10;
  std::string low = Saved(jpeg);
  jpeg.CompressionQuality = 90;
  std::string high = Saved(jpeg);
  EXPECT_LT(low.size(), high.size());
  TImageInfo info;
  ASSERT_EQ(ReadImageInfo(high, info), TImageCodecStatus::Ok);
  EXPECT_EQ(info.format, TImageFileFormat::Jpeg);
  EXPECT_EQ(info.width, 100);
  EXPECT_EQ(info.height, 50);
}

TEST(TVyrPicture, LoadedBytesPassThroughAndFormatsAreKnown) {
  TPixelImage pixels(8, 8);
  pixels.Fill(0xFF336699);
  std::string png;
  ASSERT_EQ(EncodeImage(pixels, TImageFileFormat::Png, png), TImageCodecStatus::Ok);
  TVyrPngImage picture;
  TMemoryStream in(png);
  picture.LoadFromStream(in);
  ASSERT_FALSE(picture.Empty());
  EXPECT_EQ(picture.GetImageFormat(), gpPNG);
  // Byte equality shows that the loaded file is written back as it came, without being decoded and
  // encoded again.
  EXPECT_EQ(Saved(picture), png);
  // A copy made through the graphic interface keeps the bytes too.
  TVyrPicture copy;
  // The cast selects the general TGraphic overload of Assign, the path a caller takes who does not
  // know the concrete class.
  copy.Assign(static_cast<const TGraphic*>(&picture));
  EXPECT_EQ(Saved(copy), png);
  // Made from a bitmap, a picture is encoded in its class's format.
  TVyrPngImage fromBitmap;
  fromBitmap.Assign(Gradient(4, 4));
  TImageInfo info;
  ASSERT_EQ(ReadImageInfo(Saved(fromBitmap), info), TImageCodecStatus::Ok);
  EXPECT_EQ(info.format, TImageFileFormat::Png);
  TMemoryStream bmp;
  // SaveAs follows the format it is given, even on a picture whose class stands for PNG.
  EXPECT_EQ(fromBitmap.SaveAs(bmp, gpBMP, 0, -1), kGdipOk);
  EXPECT_EQ(DetectImageFormat(bmp.Data()), TImageFileFormat::Bmp);
}

// A TIFF picture writes the compression its parameter names: CCITT group 3 and 4 (black and
// white), PackBits, LZW and none; any other parameter is LZW.
TEST(TTiffImage, WritesEveryCompression) {
  QB_REQUIRE_TOOL("tiffinfo");
  TTiffImage tiff;
  tiff.Assign(Gradient(16, 8));
  ASSERT_FALSE(tiff.Empty());
  struct {
    int parameter;
    const char* scheme;
  } cases[] = {{2, "LZW"},      {3, "CCITT Group 3"}, {4, "CCITT Group 4"},
               {5, "PackBits"}, {6, "None"},          {9, "LZW"}};
  TTempDir dir;
  // One loaded picture is saved six times, so a compression must not stick from one save to the
  // next. Parameter 9 names no scheme and falls back to LZW, the same result as 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameter);
    TMemoryStream out;
    ASSERT_EQ(tiff.SaveAs(out, gpTIFF, 0, c.parameter), kGdipOk);
    TImageInfo info;
    ASSERT_EQ(ReadImageInfo(out.Data(), info), TImageCodecStatus::Ok);
    EXPECT_EQ(info.format, TImageFileFormat::Tiff);
    EXPECT_EQ(info.width, 16);
    EXPECT_EQ(info.height, 8);
    // Every round overwrites the same file, which tiffinfo has finished reading by then.
    String file = dir.File(u"picture.tif");
    WriteTestFile(file, out.Data());
    std::string text = RunTool("tiffinfo '" + StringToUtf8(file) + "'");
    EXPECT_NE(text.find(std::string("Compression Scheme: ") + c.scheme), std::string::npos) << text;
  }
}

TEST(TVyrPicture, EmptyAndBrokenSourcesGiveEmptyPictures) {
  TVyrPicture empty;
  TJpegImage jpeg;
  jpeg.Assign(Gradient(4, 4));
  // Assigning an empty picture clears the earlier image instead of leaving it in place.
  jpeg.Assign(static_cast<const TGraphic*>(&empty));
  EXPECT_TRUE(jpeg.Empty());
  EXPECT_EQ(jpeg.Width(), 0);
  TMemoryStream garbage(std::string("not an image"));
  // Unreadable bytes and, further down, a missing file raise nothing; callers have to ask Empty()
  // to learn of the failure.
  jpeg.LoadFromStream(garbage);
  EXPECT_TRUE(jpeg.Empty());
  TMemoryStream out;
  jpeg.SaveToStream(out);
  // Saving an empty picture writes no bytes at all.
  EXPECT_EQ(out.Size(), 0);
  jpeg.LoadFromFile(u"/nonexistent/photo.jpg");
  EXPECT_TRUE(jpeg.Empty());
}

TEST(TGDIPlus, WithoutTheLibraryEveryPictureStaysEmpty) {
  EXPECT_TRUE(Gdip()->Exists());
  // The library object is shared by the whole process. The old one is held here and must be put
  // back at the end, or later tests would run without it.
  auto previous = ReplaceGdip(std::make_unique<TGDIPlus>(u"missing.dll"));
  EXPECT_FALSE(Gdip()->Exists());
  TJpegImage jpeg;
  jpeg.Assign(Gradient(4, 4));
  EXPECT_TRUE(jpeg.Empty());
  TMemoryStream out;
  EXPECT_EQ(jpeg.SaveAs(out, gpJPG, 0, 50), kGdipInvalidParameter);
  // A JPEG image that cannot be encoded fails the drawing instead of storing an empty image.
  TPdfDocument document;
  // Setting a quality makes DrawBitmap take the JPEG path, which needs the missing library.
  document.JpegQuality = 80;
  document.AddPage();
  TDibBitmap bitmap = Gradient(4, 4);
  EXPECT_THROW(DrawBitmap(&document, &bitmap, nullptr), EPdfInvalidOperation);
  // The failed drawing leaves no half-made image object behind in the document.
  EXPECT_EQ(document.XObjectCount(), 0);
  ReplaceGdip(std::move(previous));
  // The same image object works again once the library is back, so the earlier failure is not
  // remembered.
  jpeg.Assign(Gradient(4, 4));
  EXPECT_FALSE(jpeg.Empty());
}
