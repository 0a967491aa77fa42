// The picture property: cells, graphic kinds, packed and linked graphics, buffering, the fast
// buffer, drawing, and hostile packed data.
#include "PropTestSupport.h"

#include "canvas/props/BrushProp.h"
#include "canvas/props/PictureProp.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/image/BmpCodec.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A stand-in image format for the decoder hook: "QBIMG", width, height, then one 0xRRGGBB colour.
std::string FakeImage(int w, int h, std::uint32_t rgb) {
  // The result is 10 bytes: 5 of tag, one each for width and height, and 3 of colour with red
  // first. A side therefore has to fit in one byte.
  std::string s = "QBIMG";
  s += static_cast<char>(w);
  s += static_cast<char>(h);
  for (int i = 16; i >= 0; i -= 8) s += static_cast<char>((rgb >> i) & 0xFF);
  return s;
}

bool FakeDecoder(std::string_view data, TPixelImage& out) {
  // Accepts only the exact shape FakeImage writes, so truncated or garbage data in the tests below
  // is refused and reaches the code under test as an undecodable image.
  if (data.size() != 10 || data.substr(0, 5) != "QBIMG") return false;
  // The cast to an unsigned byte matters: a plain char of 0xFF may be negative and would spill
  // into the higher bits when the colour is put together.
  auto b = [&](int i) { return static_cast<std::uint8_t>(data[i]); };
  out = TPixelImage(b(5), b(6));
  out.Fill(0xFF000000u | (b(7) << 16) | (b(8) << 8) | b(9));
  return true;
}

std::unique_ptr<TPngImage> FakePng(int w, int h, std::uint32_t rgb) {
  auto png = std::make_unique<TPngImage>();
  // The image loads through the decoder hook, so this works only once SetUp has installed
  // FakeDecoder.
  TMemoryStream s(FakeImage(w, h, rgb));
  png->LoadFromStream(s);
  return png;
}

// Packed graphic data: class tag, then a 32-bit length and the bytes.
std::string Packed(const std::string& className, const std::string& data, std::int64_t claimed = -1) {
  std::string s(1, static_cast<char>(className.size()));
  s += className;
  // A negative claim means the true size; any other value is written as the length even if the
  // data disagrees. The parameter has 64 bits so that 0xFFFFFFFF can be claimed without being
  // mistaken for the -1 default.
  std::uint32_t n = static_cast<std::uint32_t>(claimed < 0 ? data.size() : claimed);
  // The length goes out low byte first, so 12 becomes 0C 00 00 00.
  for (int i = 0; i < 4; ++i) s += static_cast<char>((n >> (8 * i)) & 0xFF);
  return s + data;
}

// The decoder is installed after the base SetUp and removed in TearDown, because the hook is set
// globally and would otherwise stay in place for tests that expect the platform's own decoding.
struct PicturePropTest : TPropListTest {
  TPictureProp* picture = new TPictureProp(&list, u"Picture");
  void SetUp() override {
    TPropListTest::SetUp();
    SetImageDecoder(FakeDecoder);
  }
  void TearDown() override { SetImageDecoder(nullptr); }
};

}  // namespace

TEST_F(PicturePropTest, NewPictureIsEmptyAndWritesNothing) {
  EXPECT_FALSE(picture->IsLoaded());
  EXPECT_EQ(picture->Graphic(), nullptr);
  EXPECT_EQ(picture->CellSizeRect(), TRect());
  EXPECT_TRUE(picture->ImgRect(0).IsEmpty());
  EXPECT_EQ(picture->DisplayValue(), u"(Picture)");
  EXPECT_EQ(SaveListText(list), "");
}

TEST_F(PicturePropTest, CellsOfABitmapGrid) {
  TBitmap b(100, 60);
  picture->SetGraphic(&b);
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(picture->IsRaster());
  // A 100 by 60 bitmap in 2 columns and 3 rows has cells of 50 by 20. Cells are numbered from 0
  // along each row, so cell 3 is the second column of the second row and starts at (50, 20). There
  // are six cells, which makes index 6 the first one outside, and it yields the whole bitmap.
  picture->SetColumns(2);
  picture->SetRows(3);
  picture->SetRows(0);  // refused
  EXPECT_EQ(picture->Rows(), 3);
  EXPECT_EQ(picture->CellSizeRect(), (TRect{0, 0, 50, 20}));
  EXPECT_EQ(picture->ImgRect(3), (TRect{50, 20, 100, 40}));
  EXPECT_EQ(picture->ImgRect(0), (TRect{0, 0, 50, 20}));
  EXPECT_EQ(picture->ImgRect(6), (TRect{0, 0, 100, 60}));  // beyond the grid
}

TEST_F(PicturePropTest, OtherGraphicKindsHaveNoCells) {
  TBitmap b(20, 20);
  picture->SetGraphic(&b);
  // The grid is set up on a bitmap first, to show that replacing it with another kind of graphic
  // resets both counts to 1 and does not merely block later changes.
  picture->SetColumns(2);
  picture->SetRows(2);
  auto png = FakePng(8, 4, 0x00FF00);
  picture->SetGraphic(png.get());
  EXPECT_EQ(picture->GraphicClass(), "TPngImage");
  EXPECT_FALSE(picture->IsRaster());
  EXPECT_EQ(picture->Columns(), 1);
  EXPECT_EQ(picture->Rows(), 1);
  picture->SetColumns(4);
  EXPECT_EQ(picture->Columns(), 1);
  EXPECT_EQ(picture->CellSizeRect(), (TRect{0, 0, 8, 4}));
  // With a single cell, index 1 is already outside the grid and gives the whole picture.
  EXPECT_EQ(picture->ImgRect(1), (TRect{0, 0, 8, 4}));
}

TEST_F(PicturePropTest, EmbeddedGraphicsRoundTripWithTheirClassTags) {
  auto bOwner = Numbered(3, 2);
  TBitmap& b = *bOwner;
  picture->SetGraphic(&b);
  picture->SetColumns(3);
  std::string text = SaveListText(list);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix. The
  // tag is a length byte of 7 followed by the seven letters of the class name.
  EXPECT_EQ(text.rfind("property Picture\r\n  Graphic = {\r\n    07544269746D6170", 0), 0u) << text;  // "\7TBitmap"
  // The column count follows the graphic in the text, so on loading it is applied to a picture
  // that already holds its bitmap.
  EXPECT_NE(text.find(" }\r\n  Columns = 3\r\n"), std::string::npos);
  {
    TPropList in(&owner);
    auto* copy = new TPictureProp(&in, u"Picture");
    LoadListText(in, text);
    ASSERT_NE(copy->Graphic(), nullptr);
    EXPECT_EQ(copy->GraphicClass(), "TBitmap");
    EXPECT_EQ(static_cast<TBitmap*>(copy->Graphic())->Image(), b.Image());
    EXPECT_EQ(copy->Columns(), 3);
    EXPECT_EQ(SaveListText(in), text);
  }
  auto png = FakePng(5, 5, 0x0000FF);
  picture->SetGraphic(png.get());
  Variant packed = picture->GetPropValue(u"Graphic");
  ASSERT_TRUE(packed.IsBytes());
  // The bytes must come back exactly as they were loaded. FakeImage is not a real PNG, so encoding
  // the pixels again could not produce them.
  EXPECT_EQ(packed.AsBytes(), BytesOf(Packed("TPngImage", FakeImage(5, 5, 0x0000FF))));
  TPictureProp other(nullptr, String());
  other.SetPropValue(u"Graphic", packed);
  EXPECT_EQ(other.GraphicClass(), "TPngImage");
  EXPECT_EQ(other.Width(), 5);
}

TEST_F(PicturePropTest, HostilePackedDataIsALoadFailureNeverACrash) {
  std::string bmp = WriteBmp(Numbered(4, 4)->Image());
  std::string hugeHeader = bmp;
  // In a BMP file the width starts at byte 18, low byte first. Setting three bytes to 7F turns the
  // width of 4 into 8355711 while the pixel data stays that of a 4 by 4 image.
  hugeHeader[18] = hugeHeader[19] = hugeHeader[20] = '\x7F';  // a width the data cannot hold
  // The rows fail at different depths. In the early-ending row the length matches the shortened
  // data, so the bitmap reader itself must notice. The 0x40 tag promises 64 letters and has four.
  // The cut-off length keeps one of its four bytes. The icon header is well formed but counts no
  // images.
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"length beyond the data", Packed("TBitmap", bmp, 0x7FFFFFF0)},
      {"negative length", Packed("TBitmap", bmp, 0xFFFFFFFF)},
      {"data ending early", Packed("TBitmap", bmp.substr(0, bmp.size() - 5))},
      {"header claiming a huge image", Packed("TBitmap", hugeHeader)},
      {"tag longer than the data", std::string("\x40TBit", 5)},
      {"length cut off", Packed("TIcon", "").substr(0, 7)},
      {"undecodable image", Packed("TJPEGImage", "\xFF\xD8\xFF\xE0garbage")},
      {"icon with no images", Packed("TIcon", std::string("\0\0\1\0\0\0", 6))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new property each time means that the IsLoaded check speaks only about this failure:
    // nothing half-read may remain as the graphic.
    TPictureProp p(nullptr, String());
    EXPECT_ANY_THROW(p.SetPropValue(u"Graphic", Variant(BytesOf(c.data))));
    EXPECT_FALSE(p.IsLoaded());
  }
  // A class this platform lacks reads as no graphic.
  TPictureProp p(nullptr, String());
  // An unknown class name is handled differently from damaged data: it raises nothing and leaves
  // the picture empty.
  p.SetPropValue(u"Graphic", Variant(BytesOf(Packed("TUnknownGraphic", "\1\0\0\0"))));
  EXPECT_FALSE(p.IsLoaded());
}

// Metafiles, embedded (their stored length counts itself) or linked by extension: loaded with
// their size, drawn into the rectangle, one cell only.
TEST_F(PicturePropTest, MetafilePicturesEmbeddedAndLinked) {
  for (const char* name : {"picture.emf", "picture.wmf"}) {
    SCOPED_TRACE(name);
    String path = TestsSourceDir() + u"platform/gdi/data/" + Utf8ToString(name);
    std::string file = ReadFileBytes(path, 1 << 20);
    TPictureProp embedded(nullptr, String());
    // The 4 added here are the length field's own bytes, which metafile data counts in its stored
    // length.
    embedded.SetPropValue(u"Graphic", Variant(BytesOf(Packed("TMetafile", file, std::int64_t(file.size()) + 4))));
    TPictureProp linked(nullptr, String());
    linked.SetLinkName(path);
    // Both ways of loading must lead to the same picture, so the linked and the embedded one go
    // through identical checks.
    for (TPictureProp* p : {&embedded, &linked}) {
      ASSERT_TRUE(p->IsLoaded());
      EXPECT_EQ(p->GraphicClass(), "TMetafile");
      EXPECT_EQ(p->Width(), 40);
      EXPECT_EQ(p->Height(), 30);
      EXPECT_FALSE(p->IsRaster());
      // A metafile stays at one cell, so the request for two columns is ignored without an error.
      p->SetColumns(2);
      EXPECT_EQ(p->Columns(), 1);
      TBitmap target(80, 60);
      // The 40 by 30 picture fills an 80 by 60 target, so everything is doubled: target pixel (60,
      // 24) shows picture point (30, 12). The expected values are 0xAARRGGBB, which makes the
      // first one red and the second blue.
      p->Draw(target.Canvas(), {0, 0, 80, 60}, -1, false, nullptr);
      EXPECT_EQ(target.Image().Pixel(10, 10), 0xFFFF0000u);
      EXPECT_EQ(target.Image().Pixel(60, 24), 0xFF0000FFu);
      EXPECT_EQ(target.Image().Pixel(2, 2), 0xFFFFFFFFu);
    }
    // Written back as it was read.
    EXPECT_EQ(embedded.GetPropValue(u"Graphic").AsBytes(), BytesOf(Packed("TMetafile", file, std::int64_t(file.size()) + 4)));
  }
  // Data that is no metafile fails like any undecodable picture.
  TPictureProp p(nullptr, String());
  // The stored length is right, 8 bytes of data plus 4, so the failure has to come from the
  // contents and not from the length check.
  EXPECT_ANY_THROW(p.SetPropValue(u"Graphic", Variant(BytesOf(Packed("TMetafile", "garbage!", 12)))));
  EXPECT_FALSE(p.IsLoaded());
}

TEST_F(PicturePropTest, LinkedPictureWritesAnEmptyGraphicThenTheLink) {
  TTempDir dir;
  String path = dir.File(u"photo.png");
  TMemoryStream file(FakeImage(6, 3, 0x00FF00));
  // The file must exist before SetLinkName runs, since the picture is loaded at that call.
  file.SaveToFile(path);
  picture->SetLinkName(path);
  ASSERT_TRUE(picture->IsLoaded());
  EXPECT_EQ(picture->GraphicClass(), "TPngImage");
  std::string text = SaveListText(list);
  // The pixels are not embedded for a linked picture. The empty Graphic line comes first, so
  // loading drops an earlier graphic before the link brings in the new one.
  EXPECT_EQ(text, "property Picture\r\n  Graphic = { }\r\n  LinkName = " + StringToUtf8(path) + "\r\nend\r\n");

  TPropList in(&owner);
  auto* copy = new TPictureProp(&in, u"Picture");
  auto* old = new TBitmap(2, 2);
  // The test keeps ownership of the bitmap and frees it, so SetGraphic must not take the pointer
  // over. The tests that pass a bitmap from the stack depend on the same rule.
  std::unique_ptr<TBitmap> keep(old);
  copy->SetGraphic(old);
  LoadListText(in, text);
  EXPECT_EQ(copy->GraphicClass(), "TPngImage");
  EXPECT_EQ(copy->Width(), 6);

  // A missing file, like an empty link name, just empties the picture. Only a file that exists but
  // cannot be decoded raises, as the next test shows.
  picture->SetLinkName(dir.File(u"missing.png"));
  EXPECT_FALSE(picture->IsLoaded());
  picture->SetLinkName(String());
  EXPECT_FALSE(picture->IsLoaded());
}

TEST_F(PicturePropTest, LinkedFileThatCannotBeDecodedRaises) {
  TTempDir dir;
  String path = dir.File(u"broken.jpg");
  // Three bytes are enough for the start of a JPEG but not for FakeDecoder, so the file is found
  // and then refused.
  TMemoryStream file(std::string("\xFF\xD8\xFF", 3));
  file.SaveToFile(path);
  EXPECT_THROW(picture->SetLinkName(path), EInvalidGraphic);
  EXPECT_FALSE(picture->IsLoaded());
}

TEST_F(PicturePropTest, BufferingKeepsTheGraphicPackedAndRefusesChanges) {
  auto bOwner = Numbered(4, 4);
  TBitmap& b = *bOwner;
  picture->SetGraphic(&b);
  // The mask is set before buffering so that the last part of the test can check that it survives
  // the round trip.
  picture->SetMaskColor(0x000302);
  picture->SetMasked(true);
  // Taken while the graphic is still live, so it can be compared with what the buffered picture
  // hands out.
  Variant before = picture->GetPropValue(u"Graphic");
  picture->SetBuffered(true);
  // While buffered there is no graphic object, yet the picture still counts as loaded and knows
  // its width. Callers therefore cannot use Graphic() to tell whether a picture is empty.
  EXPECT_EQ(picture->Graphic(), nullptr);
  EXPECT_TRUE(picture->IsLoaded());
  EXPECT_EQ(picture->Width(), 4);
  EXPECT_EQ(picture->GetPropValue(u"Graphic"), before);
  // Written as a try block because the message is checked as well as the exception.
  try {
    picture->SetGraphic(&b);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), kSCantChangeBufferedPicture);
  }
  EXPECT_THROW(picture->SetLinkName(u"x.bmp"), Exception);
  EXPECT_THROW(picture->Clear(false), Exception);
  // Unlike the three calls above, this one is refused silently and the setting just stays off.
  picture->SetFastBuffer(true);
  EXPECT_FALSE(picture->FastBuffer());

  // Unpacking builds a new graphic, which must get its transparency and mask colour back as well
  // as its pixels.
  picture->SetBuffered(false);
  ASSERT_NE(picture->Graphic(), nullptr);
  auto* restored = static_cast<TBitmap*>(picture->Graphic());
  EXPECT_TRUE(restored->Transparent());
  EXPECT_EQ(restored->TransparentColor(), 0x000302);
  EXPECT_EQ(restored->Image(), b.Image());
  EXPECT_TRUE(picture->Masked());
  EXPECT_EQ(picture->MaskColor(), 0x000302);
}

TEST_F(PicturePropTest, ReadingIntoABufferedPictureBuffersTheNewGraphic) {
  auto bOwner = Numbered(2, 2);
  TBitmap& b = *bOwner;
  picture->SetGraphic(&b);
  picture->SetBuffered(true);
  auto png = FakePng(7, 1, 0xFF);
  TPictureProp source(nullptr, String());
  source.SetGraphic(png.get());
  // Setting the packed property is allowed on a buffered picture where SetGraphic is refused. The
  // picture stays buffered and must report the class and width of the new data, not those of the
  // old bitmap.
  picture->SetPropValue(u"Graphic", source.GetPropValue(u"Graphic"));
  EXPECT_TRUE(picture->Buffered());
  EXPECT_EQ(picture->GraphicClass(), "TPngImage");
  EXPECT_EQ(picture->Width(), 7);
}

// Paste, drop and undo catch one type: every failure of a property load is the read error,
// carrying the original message.
TEST_F(PicturePropTest, LoadFailuresOfGraphicsAreTheReadErrorWithTheirMessage) {
  auto hex = [](const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    // Iterating as unsigned char keeps both digit indexes within 0 to 15; a negative char would
    // index outside the table.
    for (unsigned char c : bytes) s += {digits[c >> 4], digits[c & 15]};
    return s;
  };
  std::string badJpeg = Packed("TJPEGImage", "\xFF\xD8\xFF\xE0garbage");
  // The first two messages start empty and are filled in below from the exceptions the properties
  // raise directly, so the test does not depend on their wording.
  struct Case {
    const char* name;
    std::string text;
    String message;
  } cases[] = {
      {"bitmap bytes that are no bitmap", "property Brush\r\n  Bitmap = {\r\n    424D }\r\nend\r\n", String()},
      {"undecodable graphic", "property Picture\r\n  Graphic = {\r\n    " + hex(badJpeg) + " }\r\nend\r\n",
       String()},
      {"link of a buffered picture", "property Picture\r\n  LinkName = x.bmp\r\nend\r\n",
       kSCantChangeBufferedPicture},
  };
  // The messages the properties raise when set directly.
  try {
    TBrushProp(nullptr, String()).SetPropValue(u"Bitmap", Variant(BytesOf("BM")));
  } catch (const Exception& e) {
    cases[0].message = e.Message();
  }
  try {
    TPictureProp(nullptr, String()).SetPropValue(u"Graphic", Variant(BytesOf(badJpeg)));
  } catch (const Exception& e) {
    cases[1].message = e.Message();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty message here means that the direct call did not raise, which would leave nothing to
    // compare.
    ASSERT_FALSE(c.message.empty());
    TPropList in(&owner);
    // Both properties are present in every turn because the case texts address either Brush or
    // Picture.
    new TBrushProp(&in, u"Brush");
    auto* p = new TPictureProp(&in, u"Picture");
    // Only the link case needs a buffered picture, and it is recognised by its message.
    if (c.message == kSCantChangeBufferedPicture) {
      // The temporary bitmap is destroyed at the end of this statement, so the picture has to hold
      // its own copy by then.
      p->SetGraphic(Numbered(2, 2).get());
      p->SetBuffered(true);
    }
    try {
      LoadListText(in, c.text);
      ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST_F(PicturePropTest, MaskSettingsGoThroughTheGraphic) {
  auto bOwner = Numbered(2, 2);
  TBitmap& b = *bOwner;
  picture->SetGraphic(&b);
  // SetGraphic has already announced a change, so the count restarts to cover the mask setters
  // alone.
  announced = 0;
  picture->SetMasked(true);
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(picture->Graphic()->Transparent());
  // No mask colour has been set yet, so the value comes from the bitmap itself.
  EXPECT_EQ(picture->MaskColor(), 0x000100);  // the bottom-left pixel
  picture->SetMaskColor(0x000001);
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(static_cast<TBitmap*>(picture->Graphic())->TransparentColor(), 0x000001);
  std::string text = SaveListText(list);
  EXPECT_NE(text.find("  Masked = True\r\n  MaskColor = 1\r\n"), std::string::npos);
}

TEST_F(PicturePropTest, DrawsCellsStretchedNearestNeighbour) {
  auto bOwner = Numbered(4, 2);
  TBitmap& b = *bOwner;
  picture->SetGraphic(&b);
  picture->SetColumns(2);
  TBitmap target(10, 10);
  target.Image().Fill(0xFFFFFFFF);
  // The cell is 2 by 2 and the target 4 by 4, so each source pixel covers a 2 by 2 block. Target
  // (4, 4) is 2 into the rectangle, which is 1 into the cell, hence source (3, 1). The right and
  // bottom edges are exclusive, so (6, 6) keeps its white.
  picture->Draw(target.Canvas(), {2, 2, 6, 6}, 1, false, nullptr);  // cell 1: columns 2..3
  EXPECT_EQ(target.Image().Pixel(2, 2), b.Image().Pixel(2, 0));
  EXPECT_EQ(target.Image().Pixel(3, 3), b.Image().Pixel(2, 0));
  EXPECT_EQ(target.Image().Pixel(4, 4), b.Image().Pixel(3, 1));
  EXPECT_EQ(target.Image().Pixel(5, 5), b.Image().Pixel(3, 1));
  EXPECT_EQ(target.Image().Pixel(6, 6), 0xFFFFFFFFu);
  EXPECT_EQ(target.Image().Pixel(1, 2), 0xFFFFFFFFu);
  // Drawing one cell must not leave a clip region behind on the caller's canvas.
  EXPECT_FALSE(target.Canvas().Handle()->HasClip());

  picture->Draw(target.Canvas(), {0, 0, 2, 1}, -1, false, nullptr);  // the whole picture, halved
  EXPECT_EQ(target.Image().Pixel(0, 0), b.Image().Pixel(0, 0));
  // Halving keeps every second column, so target column 1 shows source column 2.
  EXPECT_EQ(target.Image().Pixel(1, 0), b.Image().Pixel(2, 0));
}

TEST_F(PicturePropTest, ClipTransparentLeavesTheMaskColourOut) {
  TBitmap b(2, 2);
  b.Image().Fill(0xFF0000FF);
  b.Image().SetPixel(1, 1, 0xFF00FF00);
  picture->SetGraphic(&b);
  // Green reads the same in the mask colour and in the pixel although the two order red and blue
  // differently, so 0x00FF00 matches 0xFF00FF00.
  picture->SetMaskColor(0x00FF00);
  picture->SetMasked(true);
  // Doubled to 4 by 4, the masked pixel (1, 1) covers (2, 2) to (3, 3), which must stay white. The
  // result has to be the same whether or not clipping is asked for.
  for (bool clip : {true, false}) {
    TBitmap target(4, 4);
    target.Image().Fill(0xFFFFFFFF);
    picture->Draw(target.Canvas(), {0, 0, 4, 4}, 0, clip, nullptr);
    EXPECT_EQ(target.Image().Pixel(0, 0), 0xFF0000FFu) << clip;
    EXPECT_EQ(target.Image().Pixel(3, 3), 0xFFFFFFFFu) << clip;
  }
}

TEST_F(PicturePropTest, TranslucentPixelsBlendOverTheTarget) {
  TTempDir dir;
  // An icon whose one 32-bit pixel is half-transparent red.
  std::string ico("\0\0\1\0\1\0\1\1\0\0\1\0\x20\0", 14);
  std::string dib(40, '\0');
  // The header height is 2 for a picture one pixel high, because an icon's bitmap counts its
  // colour rows and its mask rows together.
  dib[0] = 40, dib[4] = 1, dib[8] = 2, dib[12] = 1, dib[14] = 32;
  // The pixel is stored as blue, green, red, alpha, with alpha 0x80. The four zero bytes after it
  // are the mask row, padded to 32 bits.
  dib += std::string("\0\0\xFF\x80", 4) + std::string(4, '\0');
  // The data is 40 + 4 + 4 = 48 bytes long and starts after the 6-byte file header and one 16-byte
  // entry, at 22.
  std::uint32_t size = static_cast<std::uint32_t>(dib.size()), offset = 22;
  for (int i = 0; i < 4; ++i) ico += static_cast<char>((size >> (8 * i)) & 0xFF);
  for (int i = 0; i < 4; ++i) ico += static_cast<char>((offset >> (8 * i)) & 0xFF);
  TMemoryStream file(ico + dib);
  file.SaveToFile(dir.File(u"dot.ico"));
  picture->SetLinkName(dir.File(u"dot.ico"));
  ASSERT_EQ(picture->GraphicClass(), "TIcon");
  TBitmap target(2, 2);
  target.Image().Fill(0xFFFFFFFF);
  picture->Draw(target.Canvas(), {0, 0, 2, 2}, -1, false, nullptr);
  // Alpha 128 leaves 127/255 of the white behind it: green and blue become 127, or 7F, while red
  // stays at FF.
  EXPECT_EQ(target.Image().Pixel(1, 1), 0xFFFF7F7Fu);
}

TEST_F(PicturePropTest, FastBufferPaintsStoredPixelsIntoTheDestinationBuffer) {
  auto bOwner = Numbered(4, 4);
  TBitmap& b = *bOwner;
  picture->SetGraphic(&b);
  // Turning the fast buffer on after the graphic is set must fill it at once, without waiting for
  // a draw.
  picture->SetFastBuffer(true);
  ASSERT_NE(picture->PaintBuffer(), nullptr);
  EXPECT_TRUE(picture->PaintBuffer()->Stored());
  picture->SetColumns(2);
  picture->SetRows(2);

  TPixelImage window(8, 8);
  window.Fill(0xFFFFFFFF);
  TDeviceContext dc(&window);
  TAlphaBuffer dest;
  ASSERT_TRUE(dest.BeginPaint(&dc, {0, 0, 8, 8}));
  picture->Draw(dest.Canvas(), {0, 0, 4, 4}, 3, false, &dest);  // cell 3: (2, 2) .. (4, 4), doubled
  ASSERT_TRUE(dest.EndPaint(0));
  // The window is checked after EndPaint, when the painted buffer has been passed on to the device
  // context. Cell 3 starts at source (2, 2) and is doubled, so window (0, 0) and (1, 1) show the
  // same source pixel.
  EXPECT_EQ(window.Pixel(0, 0), b.Image().Pixel(2, 2));
  EXPECT_EQ(window.Pixel(1, 1), b.Image().Pixel(2, 2));
  EXPECT_EQ(window.Pixel(3, 3), b.Image().Pixel(3, 3));
  EXPECT_EQ(window.Pixel(4, 4), 0xFFFFFFFFu);

  int drawnByEvent = 0;
  // Clearing drawDefault tells the picture that the handler has taken over the painting of the
  // buffer.
  picture->OnPaintFastBuffer = [&](TPictureProp*, TAlphaBuffer*, TCanvas&, TGraphic&, bool& drawDefault) {
    ++drawnByEvent;
    drawDefault = false;
  };
  auto otherOwner = Numbered(2, 2);
  TBitmap& other = *otherOwner;
  picture->SetGraphic(&other);
  // The handler has run although nothing was drawn, since assigning a graphic refills the buffer,
  // and does so once.
  EXPECT_EQ(drawnByEvent, 1);
  EXPECT_EQ(picture->PaintBuffer()->Width(), 2);
}

// A metafile whose drawing a limit against hostile files cuts short (saved states nested past
// their limit, after a black box) is not kept in the fast buffer as the picture: it is drawn
// each time instead.
TEST_F(PicturePropTest, FastBufferKeepsNoMetafileCutShortByALimit) {
  auto metafile = [](int saves) {
    auto m = std::make_unique<TMetafile>();
    m->SetWidth(8);
    m->SetHeight(8);
    {
      TMetafileCanvas c(*m);
      c.SelectStockObject(BLACK_BRUSH);
      c.Rectangle({0, 0, 8, 8});
      for (int i = 0; i < saves; ++i) c.SaveDC();
    }
    return m;
  };
  picture->SetFastBuffer(true);
  // Four nested saves stay under the limit and forty exceed it, so the first metafile is stored
  // and the second is not.
  picture->SetGraphic(metafile(4).get());
  ASSERT_NE(picture->PaintBuffer(), nullptr);
  EXPECT_TRUE(picture->PaintBuffer()->Stored());
  picture->SetGraphic(metafile(40).get());
  EXPECT_FALSE(picture->PaintBuffer()->Stored());

  TPixelImage window(8, 8);
  window.Fill(0xFFFFFFFF);
  TDeviceContext dc(&window);
  TAlphaBuffer dest;
  ASSERT_TRUE(dest.BeginPaint(&dc, {0, 0, 8, 8}));
  picture->Draw(dest.Canvas(), {0, 0, 8, 8}, -1, false, &dest);
  ASSERT_TRUE(dest.EndPaint(0));
  // The box was recorded before the saves, so drawing the metafile directly still shows it
  // although the rest is cut short.
  EXPECT_EQ(window.Pixel(4, 4), 0xFF000000u);
}

// This test does not use the fixture, because FakeDecoder would refuse a real JPEG.
TEST(PicturePropPhotos, LinkedPhotoLoadsAsAJpegAndIsNotCutIntoCells) {
  String dir = PhotoFixturesDir();
  if (dir.empty() || !FileExists(dir + u"Canon_40D.jpg")) GTEST_SKIP() << "shared photo fixtures are absent";
  TPictureProp picture(nullptr, String());
  picture.SetLinkName(dir + u"Canon_40D.jpg");
  ASSERT_TRUE(picture.IsLoaded());
  EXPECT_EQ(picture.GraphicClass(), "TJPEGImage");
  EXPECT_FALSE(picture.IsRaster());
  EXPECT_EQ(picture.Width(), 100);
  EXPECT_EQ(picture.Height(), 68);
  TBitmap target(50, 34);
  // The target starts fully transparent, so an alpha of FF at the centre proves that the photo was
  // drawn there without tying the test to exact decoded colours.
  target.Image().Fill(0);
  picture.Draw(target.Canvas(), {0, 0, 50, 34}, -1, false, nullptr);
  EXPECT_EQ(target.Image().Pixel(25, 17) >> 24, 0xFFu);
}
