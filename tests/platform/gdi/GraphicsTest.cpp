// Colours, fonts, canvases, bitmaps and pictures of the graphics classes.
#include "platform/gdi/Graphics.h"
#include "platform/image/BmpCodec.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// TColor holds red in its lowest byte, ARGB holds blue there, so the outer bytes swap: 0x123456 is
// blue 0x12, green 0x34 and red 0x56, which gives 0xFF563412.
TEST(Colors, ConvertBetweenApplicationAndPixelOrder) {
  struct Case {
    TColor color;
    std::uint32_t argb;
  } cases[] = {
      {0x000000, 0xFF000000}, {0x0000FF, 0xFFFF0000}, {0x00FF00, 0xFF00FF00},
      {0xFF0000, 0xFF0000FF}, {0x123456, 0xFF563412}, {clNone, 0x00000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(ColorToArgb(c.color), c.argb);
    EXPECT_EQ(ArgbToColor(c.argb), c.color);
  }
  EXPECT_EQ(ColorToArgb(clWindowText), 0xFF000000u) << "system colours are resolved";
  EXPECT_EQ(ColorToArgb(clBtnFace), 0xFFD4D0C8u);
  EXPECT_EQ(ColorToArgb(clRed, 0x80), 0x80FF0000u);
  EXPECT_EQ(ArgbToColor(0x80FF0000), clRed) << "a partial alpha is dropped";
  EXPECT_EQ(ArgbToColor(0x00FFFFFF), clNone) << "no alpha is no colour";
  // Unlike ArgbToColor, this conversion ignores the alpha, so a pixel with none still yields its
  // red.
  EXPECT_EQ(ArgbToColorRef(0x00FF0000), TColorRef(clRed));
  EXPECT_EQ(ColorRefToArgb(0x1FFFFFFF & 0xFFFFFF, 0), 0x00FFFFFFu);
  EXPECT_EQ(ColorToRGB(clNone), 0xFFFFFFu);
}

// The height is the size times 96 / 72, rounded and negated: 8 points give 10.67, so -11; 12 give
// -16; 10 give 13.33, so -13.
TEST(Font, SizeAndHeightAt96PixelsPerInch) {
  TFont font;
  EXPECT_EQ(font.Name(), u"Tahoma");
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);
  int changes = 0;
  font.OnChange = [&](TGraphicsObject*) { ++changes; };
  font.SetSize(12);
  EXPECT_EQ(font.Height(), -16);
  font.SetSize(12);
  EXPECT_EQ(changes, 1) << "no announcement without a change";
  font.SetSize(10);
  EXPECT_EQ(font.Height(), -13);
  // A resolution of zero is not taken over; the font stays at 96.
  font.SetPixelsPerInch(0);
  EXPECT_EQ(font.PixelsPerInch(), 96);
  font.SetStyle(fsBold | fsItalic);
  TLogFont lf = font.Handle();
  EXPECT_EQ(lf.Weight, FW_BOLD);
  EXPECT_TRUE(lf.Italic);
  TFont copy;
  copy.SetHandle(lf);
  EXPECT_EQ(copy.Style(), fsBold | fsItalic);
  EXPECT_EQ(copy.Height(), -13);
}

// A negative height asks for the em height, which is the cell height less the internal leading; a
// positive one asks for the height of the whole cell. The same number therefore gives smaller
// letters when positive.
TEST(CanvasText, MetricsFollowTheHeightConvention) {
  TPixelImage image(200, 60);
  TDeviceContext dc(&image);
  TLogFont em;
  em.FaceName = u"Arial";
  em.Height = -20;
  dc.SelectFont(em);
  TTextMetric byEm = dc.GetTextMetrics();
  EXPECT_EQ(byEm.Height - byEm.InternalLeading, 20);
  EXPECT_GT(byEm.InternalLeading, 0);

  TLogFont cell = em;
  cell.Height = 20;
  dc.SelectFont(cell);
  TTextMetric byCell = dc.GetTextMetrics();
  EXPECT_NEAR(byCell.Height, 20, 1);
  EXPECT_LT(byCell.Height - byCell.InternalLeading, 20);

  dc.SelectFont(em);
  int sum = 0;
  // The extent of a string has to equal the sum of its characters' widths, so no kerning may enter
  // into it.
  for (char16_t ch : String(u"Quilt")) sum += dc.GetCharWidth(ch);
  EXPECT_EQ(dc.GetTextExtent(u"Quilt").cx, sum);
  EXPECT_EQ(dc.GetTextExtent(u"Quilt").cy, byEm.Height);
}

TEST(CanvasText, TextIsDrawnInTheFontColourWithoutAntialiasing) {
  TBitmap bitmap(120, 40);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Font().SetName(u"Arial");
  canvas.Font().SetHeight(-24);
  canvas.Font().SetColor(clRed);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.TextOut(2, 2, u"WAVE");
  int red = 0, other = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      // Pixels may only be the pure text colour or the white of a new bitmap; a blend of the two
      // at a glyph's edge counts as other.
      std::uint32_t p = bitmap.Image().Pixel(x, y);
      if (p == 0xFFFF0000) ++red;
      else if (p != 0xFFFFFFFF) ++other;
    }
  EXPECT_GT(red, 50);
  EXPECT_EQ(other, 0) << "no blended edge pixels";

  TBitmap opaque(120, 40);
  opaque.Canvas().Brush().SetColor(clLime);
  opaque.Canvas().TextOut(0, 0, u"i");
  EXPECT_EQ(opaque.Image().Pixel(0, 0), 0xFF00FF00u) << "the cell background is filled";
}

TEST(Canvas, DrawingWithoutAContextRaises) {
  TCanvas canvas;
  EXPECT_THROW(canvas.Rectangle(0, 0, 5, 5), EInvalidOperation);
}

TEST(Canvas, PenModeAndBrushReachTheContext) {
  TBitmap bitmap(10, 10);
  TCanvas& c = bitmap.Canvas();
  // White XOR-ed onto the white surface gives black at the outline, while the clear brush leaves
  // the interior as it was.
  c.Pen().SetMode(TPenMode::pmXor);
  c.Pen().SetColor(clWhite);
  c.Brush().SetStyle(TBrushStyle::bsClear);
  c.Rectangle(0, 0, 10, 10);
  EXPECT_EQ(bitmap.Image().Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(bitmap.Image().Pixel(5, 5), 0xFFFFFFFFu);
  // The geometric style and flat cap come in through the handle; the later SetWidth goes back to a
  // plain pen and loses them.
  c.Pen().SetHandle({PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 3, 0});
  EXPECT_EQ(c.Pen().Width(), 3);
  EXPECT_EQ(c.Pen().Handle().Style & PS_GEOMETRIC, unsigned(PS_GEOMETRIC));
  c.Pen().SetWidth(2);
  EXPECT_EQ(c.Pen().Handle().Style & PS_GEOMETRIC, 0u) << "a plain setting drops the handle";
}

TEST(Bitmap, FileImageRoundTripsAndTransparentColourIsBottomLeft) {
  TBitmap b(3, 2);
  EXPECT_EQ(b.Image().Pixel(2, 1), 0xFFFFFFFFu) << "new pixels are white";
  b.Image().SetPixel(0, 1, 0xFF102030);
  b.Image().SetPixel(2, 0, 0xFFABCDEF);
  // The bottom-left pixel is (0, 1), set above to ARGB 0xFF102030, which reads 0x302010 in TColor
  // order.
  EXPECT_EQ(b.TransparentColor(), 0x302010);
  TMemoryStream s;
  b.SaveToStream(s);
  // The two headers take 14 + 40 bytes; a row of three 3-byte pixels is 9 bytes, padded to a
  // multiple of four, so 12.
  EXPECT_EQ(s.Size(), 54 + 2 * 12);
  s.SetPosition(0);
  TBitmap back;
  int changes = 0;
  back.OnChange = [&](TGraphic*) { ++changes; };
  back.LoadFromStream(s);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(back.Image() == b.Image());
  // Setting a colour also switches the mode to fixed, so the bottom-left pixel no longer decides.
  back.SetTransparentColor(clRed);
  EXPECT_EQ(back.TransparentMode(), TTransparentMode::tmFixed);
  EXPECT_EQ(back.TransparentColor(), clRed);
}

TEST(Bitmap, MalformedFileImagesRaiseInsteadOfReadingBeyondTheData) {
  TBitmap b(4, 4);
  std::string good = WriteBmp(b.Image());
  // Every length short of the whole file is tried, so a cut in the headers and one in the pixels
  // must both raise.
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_THROW(ReadBmp(reinterpret_cast<const std::uint8_t*>(good.data()), n), EInvalidGraphic);
  }
  std::string huge = good;
  // Bytes 18 to 21 hold the width, lowest byte first, here 0x7FFFFFFF: a row's size in bytes no
  // longer fits 32 bits.
  huge[18] = '\xFF', huge[19] = '\xFF', huge[20] = '\xFF', huge[21] = '\x7F';  // width
  EXPECT_THROW(ReadBmp(reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size()),
               EInvalidGraphic);
}

TEST(Bitmap, ReadsPalettedTopDownImages) {
  // 2 x 2, 8 bits, top-down, palette of two colours.
  std::string f = "BM";
  // Appends the low n bytes of v, lowest first, as BMP fields are stored.
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f += char((v >> (8 * i)) & 0xFF);
  };
  // File size, a reserved field, then the offset of the pixels: 14 + 40 + 8 = 62, just past the
  // palette.
  put(14 + 40 + 8 + 8, 4), put(0, 4), put(14 + 40 + 8, 4);
  // The height of -2 marks the rows as stored top first.
  put(40, 4), put(2, 4), put(std::uint32_t(-2), 4), put(1, 2), put(8, 2), put(0, 4), put(8, 4);
  put(0, 4), put(0, 4), put(2, 4), put(0, 4);
  put(0x000000FF, 4), put(0x0000FF00, 4);  // blue, green (B, G, R, 0 in memory)
  // Each row is two palette indexes and two bytes of padding. The explicit length keeps the zero
  // bytes, at which a plain literal would end.
  f += std::string("\x00\x01\x00\x00\x01\x00\x00\x00", 8);
  TPixelImage img = ReadBmp(reinterpret_cast<const std::uint8_t*>(f.data()), f.size());
  EXPECT_EQ(img.Pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(img.Pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(img.Pixel(0, 1), 0xFF00FF00u);
}

TEST(Bitmap, FileImagesComeOutOpaqueWhereTheImageCodecKeepsAlpha) {
  // 2 x 1, 32-bit bit fields with an alpha mask in a 56-byte header.
  auto file = [](int bitCount) {
    std::string f = "BM";
    auto put = [&](std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) f += char((v >> (8 * i)) & 0xFF);
    };
    put(14 + 56 + 8, 4), put(0, 4), put(14 + 56, 4);
    // Compression 3 means bit fields: the masks for red, green, blue and alpha below say where
    // each channel lies in a pixel.
    put(56, 4), put(2, 4), put(1, 4), put(1, 2), put(std::uint32_t(bitCount), 2), put(3, 4);
    put(8, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    put(0x00FF0000, 4), put(0x0000FF00, 4), put(0x000000FF, 4), put(0xFF000000, 4);
    put(0x80112233, 4), put(0x00445566, 4);
    return f;
  };
  std::string f = file(32);
  TPixelImage img = ReadBmp(reinterpret_cast<const std::uint8_t*>(f.data()), f.size());
  // The stored alphas are 0x80 and 0; ReadBmp replaces both with 0xFF, while DecodeImage below
  // returns them unchanged.
  EXPECT_EQ(img.Pixel(0, 0), 0xFF112233u);
  EXPECT_EQ(img.Pixel(1, 0), 0xFF445566u);
  ASSERT_EQ(DecodeImage(f, img), TImageCodecStatus::Ok);
  EXPECT_EQ(img.Pixel(0, 0), 0x80112233u);
  EXPECT_EQ(img.Pixel(1, 0), 0x00445566u);
  // Bit fields belong to 16 and 32-bit images only.
  f = file(24);
  EXPECT_THROW(ReadBmp(reinterpret_cast<const std::uint8_t*>(f.data()), f.size()), EInvalidGraphic);
  EXPECT_EQ(DecodeImage(f, img), TImageCodecStatus::Corrupt);
}

TEST(Picture, PackedDataNamesTheGraphicKind) {
  TPicture pic;
  int changes = 0;
  pic.OnChange = [&](TPicture*) { ++changes; };
  TBitmap b(2, 2);
  b.SetTransparent(true);
  pic.SetGraphic(&b);
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(pic.Graphic() && pic.Graphic()->IsBitmap());
  pic.Bitmap().Canvas().SetPixel(0, 0, clRed);
  EXPECT_EQ(changes, 2) << "changes of the graphic reach the picture";

  TMemoryStream s;
  pic.WriteData(s);
  // The packed data opens with the class name, led by a byte with its length, 7.
  EXPECT_EQ(s.Data().substr(0, 8), std::string("\x07TBitmap"));
  s.SetPosition(0);
  TPicture back;
  back.ReadData(s);
  ASSERT_TRUE(back.Graphic());
  EXPECT_TRUE(static_cast<TBitmap*>(back.Graphic())->Image() == pic.Bitmap().Image());

  // A class name that is not known does not raise: the picture drops the bitmap it held and ends
  // up empty.
  TMemoryStream unknown(std::string("\x05TNone") + "xyz");
  back.ReadData(unknown);
  EXPECT_EQ(back.Graphic(), nullptr);
  // Twenty bytes keep the 8 of the name and 12 of what follows, so the cut falls inside the
  // bitmap's data.
  TMemoryStream truncated(s.Data().substr(0, 20));
  EXPECT_ANY_THROW(back.ReadData(truncated));
  EXPECT_THROW(pic.LoadFromFile(u"/nonexistent/a.xyz"), EInvalidGraphic);
}

// A picture named by a document may be a FIFO, a device or a file beyond the picture cap:
// refused at once, never waited on or read (opening the FIFO used to wait for a writer
// forever; the ctest timeout stops it).
TEST(Picture, LoadsRegularFilesOnly) {
  TTempDir dir;
  const String fifo = dir.File(u"back.bmp");
  ASSERT_EQ(::mkfifo(StringToUtf8(fifo).c_str(), 0600), 0);
  const String zero = dir.File(u"zero.bmp");
  // The name ends in .bmp but leads to a device that never reaches an end, so reading it whole
  // would not finish.
  ASSERT_EQ(::symlink("/dev/zero", StringToUtf8(zero).c_str()), 0);
  const String huge = dir.File(u"huge.bmp");  // sparse: no disk space taken
  WriteTestFile(huge, "BM");
  // One byte over the cap, the smallest size that has to be refused.
  ASSERT_EQ(::truncate(StringToUtf8(huge).c_str(), off_t(kMaxPictureFileBytes) + 1), 0);
  for (const String& path : {fifo, zero, huge}) {
    SCOPED_TRACE(StringToUtf8(path));
    TPicture pic;
    EXPECT_THROW(pic.LoadFromFile(path), EFOpenError);
    TBitmap bitmap;
    // TBitmap has its own way in from a file, so it is held to the same rule as TPicture.
    EXPECT_THROW(bitmap.LoadFromFile(path), EFOpenError);
  }
}
