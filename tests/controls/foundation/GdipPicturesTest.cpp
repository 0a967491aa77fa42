// Header sizes by extension, the byte-kept pictures' loading, drawing and assignment, and the
// named-picture container.
#include "controls/foundation/GdipPictures.h"

#include "GdipTestUtil.h"
#include "controls/foundation/AdvImage.h"
#include "controls/foundation/HtmlPictures.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string ByteString(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s.push_back(static_cast<char>(b));
  return s;
}

std::string Le(std::uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

std::string Encoded(const TPixelImage& image, TImageFileFormat format) {
  std::string out;
  EXPECT_EQ(EncodeImage(image, format, out), TImageCodecStatus::Ok);
  return out;
}

}  // namespace

TEST(ImageHeaderSizes, ReadersByExtension) {
  // a progressive JPEG: SOI, a fill byte, an APP0 segment, then SOF2
  std::string jpeg = ByteString({0xFF, 0xD8, 0xFF, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC2,
                            0x00, 0x11, 0x08, 0x00, 0x78, 0x00, 0xC8});
  TPixelImage img(30, 4);
  img.Fill(0xFF00FF00u);
  std::string gif = "GIF89a" + Le(10, 2) + Le(10, 2) + ByteString({0x81, 0, 0}) + std::string(12, '\0') +
                    ByteString({0x2C}) + Le(0, 2) + Le(0, 2) + Le(17, 2) + Le(9, 2) + ByteString({0, 2});
  std::string tiff = "II*" + ByteString({0}) + Le(8, 4) + Le(2, 2) + Le(257, 2) + Le(4, 2) + Le(1, 4) +
                     Le(480, 4) + Le(256, 2) + Le(4, 2) + Le(1, 4) + Le(640, 4);
  auto be = [](std::uint32_t v, int n) {
    std::string out;
    for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
  };
  // PNG sizes beyond 16 bits are kept whole; a big-endian TIFF with SHORT and LONG values.
  std::string widePng = ByteString({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) + be(13, 4) +
                        "IHDR" + be(70000, 4) + be(3, 4) + ByteString({8, 6, 0, 0, 0});
  std::string tiffMM = "MM" + ByteString({0, 42}) + be(8, 4) + be(2, 2) + be(256, 2) + be(3, 2) +
                       be(1, 4) + be(300, 2) + be(0, 2) + be(257, 2) + be(4, 2) + be(1, 4) +
                       be(200, 4);
  struct Case { std::string bytes; String name; int w, h; };
  const Case cases[] = {
      {jpeg, u"photo.jpeg", 200, 120},
      {jpeg, u"PHOTO.JPG", 200, 120},
      {Encoded(img, TImageFileFormat::Png), u"a.png", 30, 4},
      {Encoded(img, TImageFileFormat::Bmp), u"a.Bmp", 30, 4},
      {tiff, u"a.tif", 640, 480},
      {tiffMM, u"big.TIFF", 300, 200},
      {widePng, u"wide.png", 70000, 3},
      {widePng.substr(0, 22), u"cut.png", 0, 0},
      {gif, u"a.gif", 17, 9},
      {jpeg, u"a.txt", 0, 0},
      {jpeg.substr(0, 12), u"cut.jpg", 0, 0},   // ends inside a segment
      {tiff.substr(0, 20), u"cut.tiff", 0, 0},  // ends inside the directory
      {"BM", u"short.bmp", 0, 0},
      {std::string(), u"empty.gif", 0, 0},
  };
  for (const Case& c : cases) {
    int w = -1, h = -1;
    ReadImageSizeFromHeader(c.bytes, c.name, w, h);
    EXPECT_EQ(w, c.w) << StringToUtf8(c.name);
    EXPECT_EQ(h, c.h) << StringToUtf8(c.name);
  }
}

TEST(RidIZERPicture, LoadingDrawingAndAssignment) {
  TRidIZERPicture p;
  int changes = 0, clears = 0;
  p.OnChange = [&](TGraphic*) { ++changes; };
  p.OnClear = [&](TBytePicture*) { ++clears; };
  p.LoadFromFile(u"/nonexistent/logo.png");
  EXPECT_TRUE(p.Empty());
  EXPECT_EQ(changes, 0);
  TMemoryStream empty;
  p.LoadFromStream(empty);
  EXPECT_EQ(changes, 0);

  // a BMP is drawn at its natural size with its bottom-left colour transparent
  TPixelImage bmp(4, 4);
  bmp.Fill(0xFF0000FFu);
  bmp.SetPixel(0, 3, 0xFFFFFFFFu);
  bmp.SetPixel(3, 3, 0xFFFFFFFFu);
  TMemoryStream s(Encoded(bmp, TImageFileFormat::Bmp));
  p.LoadFromStream(s);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(p.Width(), 4);
  TBitmap target(20, 20);
  target.Canvas().Brush().SetColor(clRed);
  target.Canvas().FillRect({0, 0, 20, 20});
  p.Draw(target.Canvas(), {2, 2, 20, 20});
  EXPECT_EQ(target.Image().Pixel(3, 3), 0xFF0000FFu);
  EXPECT_EQ(target.Image().Pixel(2 + 3, 2 + 3), 0xFFFF0000u);  // transparent
  EXPECT_EQ(target.Image().Pixel(10, 10), 0xFFFF0000u);        // not stretched

  // a PNG fills the whole rectangle
  TPixelImage png(2, 2);
  png.Fill(0xFF00FF00u);
  TTempDir dir;
  WriteTestFile(dir.File(u"g.png"), Encoded(png, TImageFileFormat::Png));
  TRidIZERPicture q;
  q.LoadFromFile(dir.File(u"g.png"));
  EXPECT_EQ(q.Width(), 2);
  q.Draw(target.Canvas(), {0, 0, 20, 20});
  EXPECT_EQ(target.Image().Pixel(19, 19), 0xFF00FF00u);

  TRidIZERPicture copy;
  copy.Assign(&q);
  EXPECT_EQ(copy.Data(), q.Data());
  copy.OnClear = [&](TBytePicture*) { ++clears; };
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
  EXPECT_EQ(clears, 1);

  TGDIPPicture g;
  g.Assign(&copy);  // an empty picture of another class is not taken
  EXPECT_TRUE(g.Empty());
  g.LoadFromFile(dir.File(u"g.png"));
  EXPECT_EQ(g.FileName(), dir.File(u"g.png"));
  EXPECT_EQ(g.Height(), 2);
}

// A Windows metafile is translated into enhanced records when first measured or drawn, not
// again at every draw; bytes that change are translated anew.
TEST(BytePictures, AWindowsMetafileIsTranslatedOnce) {
  // Copies whose last line ends elsewhere, so that no other test of this process can have left
  // one of them among the translations kept.
  std::string wmf = ReadFileBytes(TestsSourceDir() + u"platform/gdi/data/picture.wmf", 1 << 20);
  wmf[wmf.size() - 8] ^= 4;
  std::string other = wmf, third = wmf;
  other[other.size() - 8] ^= 1;
  third[third.size() - 8] ^= 2;
  TBitmap target(60, 40);
  {
    TGDIPPicture picture;
    TMemoryStream stream(wmf);
    std::uint64_t before = WindowsMetafileTranslations();
    picture.LoadFromStream(stream);
    for (int i = 0; i < 3; ++i) picture.Draw(target.Canvas(), {0, 0, 60, 40});
    EXPECT_EQ(picture.Width(), 40);
    EXPECT_EQ(WindowsMetafileTranslations() - before, 1u);
    TMemoryStream changed(other);
    picture.LoadFromStream(changed);
    picture.Draw(target.Canvas(), {0, 0, 60, 40});
    EXPECT_EQ(WindowsMetafileTranslations() - before, 2u);
  }
  THTMLPicture html;
  TMemoryStream stream(third);
  std::uint64_t before = WindowsMetafileTranslations();
  html.LoadFromStream(stream);
  for (int i = 0; i < 3; ++i) html.Draw(target.Canvas(), {0, 0, 60, 40});
  EXPECT_EQ(html.Width(), 40);
  EXPECT_EQ(WindowsMetafileTranslations() - before, 1u);
}

TEST(GDIPPictureContainer, FindsByNameWithoutCase) {
  TGDIPPictureContainer c;
  EXPECT_EQ(c.Version(), u"1.0.0.0");
  auto* first = c.Items().Add();
  first->Name = u"LOGO";
  auto* second = c.Items().Add();
  second->Name = u"logo";
  EXPECT_EQ(c.FindPicture(u"logo"), &first->Picture());
  EXPECT_EQ(c.FindPicture(u"other"), nullptr);
}

using TGdipTarget = TGdipSurface;

TEST(RidIZERPicture, GdipDrawAndTextureFills) {
  // A transparent BMP (automatic key: the bottom-left pixel) at its natural size.
  TPixelImage bmp(4, 4);
  bmp.Fill(0xFF0000FFu);
  bmp.SetPixel(0, 3, 0xFF00FF00u);
  bmp.SetPixel(2, 1, 0xFF00FF00u);
  TRidIZERPicture p;
  TMemoryStream s(Encoded(bmp, TImageFileFormat::Bmp));
  p.LoadFromStream(s);
  p.SetTransparent(true);
  TGdipTarget t(20, 20);
  p.GDIPDraw(t.g.get(), {2, 2, 20, 20});
  EXPECT_EQ(t.At(2, 2), 0xFF0000FFu);
  EXPECT_EQ(t.At(4, 3), 0xFFFFFFFFu);  // the key colour left out
  EXPECT_EQ(t.At(2, 5), 0xFFFFFFFFu);
  EXPECT_EQ(t.At(10, 10), 0xFFFFFFFFu);  // not stretched
  EXPECT_EQ(p.PixelDepth(), 24);
  EXPECT_FALSE(p.HasAlpha());

  // A fixed key colour; without Transparent the BMP is stretched like any image.
  p.TransparentMode = TTransparentMode::tmFixed;
  p.TransparentColor = clRed;  // not in the image: nothing is left out
  TGdipTarget fixed(20, 20);
  p.GDIPDraw(fixed.g.get(), {0, 0, 20, 20});
  EXPECT_EQ(fixed.At(0, 3), 0xFF00FF00u);
  p.SetTransparent(false);
  TGdipTarget stretched(20, 20);
  p.GDIPDraw(stretched.g.get(), {0, 0, 20, 20});
  EXPECT_EQ(stretched.At(19, 0), 0xFF0000FFu);
  EXPECT_EQ(stretched.At(1, 19), 0xFF00FF00u);

  // The image tiled over a rectangle and over a path.
  TPixelImage tile(2, 2);
  tile.Fill(0xFFFF0000u);
  tile.SetPixel(1, 1, 0xFF000000u);
  TRidIZERPicture q;
  TMemoryStream ts(Encoded(tile, TImageFileFormat::Png));
  q.LoadFromStream(ts);
  TGdipTarget filled(20, 20);
  q.FillRect(filled.g.get(), {0, 0, 10, 10});
  EXPECT_EQ(filled.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(filled.At(9, 9), 0xFF000000u);
  EXPECT_EQ(filled.At(10, 10), 0xFFFFFFFFu);
  RidIZER::TGPGraphicsPath path;
  path.AddEllipse(0, 0, 20, 20);
  TGdipTarget round(20, 20);
  q.FillPath(round.g.get(), &path);
  EXPECT_EQ(round.At(10, 10), 0xFFFF0000u);
  EXPECT_EQ(round.At(0, 0), 0xFFFFFFFFu);

  // Bytes that do not decode draw nothing and raise nothing.
  TRidIZERPicture junk;
  TMemoryStream js(std::string("not an image at all"));
  junk.LoadFromStream(js);
  TGdipTarget none(20, 20);
  junk.GDIPDraw(none.g.get(), {0, 0, 20, 20});
  junk.FillRect(none.g.get(), {0, 0, 20, 20});
  EXPECT_EQ(none.At(5, 5), 0xFFFFFFFFu);
}

namespace {

// Loads png, then offers the clipboard another picture and asks for this one: nothing may move.
template <typename Picture>
void ExpectClipboardFormatsLeaveEverything(const std::string& png, const std::string& other) {
  Picture pic;
  TMemoryStream stream;
  stream.WriteBuffer(png.data(), static_cast<std::int64_t>(png.size()));
  stream.SetPosition(0);
  pic.LoadFromStream(stream);
  int changes = 0;
  pic.OnChange = [&changes](TGraphic*) { ++changes; };
  pic.LoadFromClipboardFormat(1, other);
  EXPECT_EQ(pic.Data(), png);
  EXPECT_EQ(pic.Width(), 5);
  EXPECT_EQ(changes, 0);
  unsigned format = 7;
  std::string data = "kept";
  pic.SaveToClipboardFormat(format, data);
  EXPECT_EQ(format, 7u);
  EXPECT_EQ(data, "kept");
}

}  // namespace

TEST(BytePictures, ClipboardFormatsHaveNoEffect) {
  TPixelImage small(5, 3), big(9, 9);
  small.Fill(0xFF0000FFu);
  big.Fill(0xFFFF0000u);
  const std::string png = Encoded(small, TImageFileFormat::Png);
  const std::string other = Encoded(big, TImageFileFormat::Png);
  {
    SCOPED_TRACE("TRidIZERPicture");
    ExpectClipboardFormatsLeaveEverything<TRidIZERPicture>(png, other);
  }
  {
    SCOPED_TRACE("TGDIPPicture");
    ExpectClipboardFormatsLeaveEverything<TGDIPPicture>(png, other);
  }
  {
    SCOPED_TRACE("TAdvImage");
    ExpectClipboardFormatsLeaveEverything<TAdvImage>(png, other);
  }
  {
    SCOPED_TRACE("THTMLPicture");
    ExpectClipboardFormatsLeaveEverything<THTMLPicture>(png, other);
  }
}
