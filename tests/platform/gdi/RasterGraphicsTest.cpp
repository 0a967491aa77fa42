// Encoded graphics: icon files, the replaceable decoder, packed data and picture kinds by file
// extension.
#include "platform/gdi/RasterGraphics.h"

#include "platform/image/BmpCodec.h"
#include "platform/image/ImageCodecs.h"

#include <gtest/gtest.h>

namespace {

// Builds small icon files, PNG headers and packed blobs as byte strings in memory and checks what
// the graphic classes make of them. Put32 appends little-endian fields, and Icon and IconOf use it
// to assemble one-entry icon files that the tests read whole or damage at known offsets.
// Well-formed input is checked pixel by pixel or byte by byte, and damaged input has to throw. The
// image decoder is state shared across the process, so a test that installs its own must put the
// built-in one back before it returns.
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An icon file with one w x h entry of the given depth. Colour pixel i of a 24 or 32-bit entry
// is rgb + i in blue; mask bit set for pixels in `holes`. alpha, when given, is the alpha byte of
// every 32-bit pixel.
std::string Icon(int w, int h, int bits, std::vector<int> holes = {}, int alpha = 0) {
  std::string dib(40, '\0');
  dib[0] = 40;
  // The height field of an icon's bitmap counts the colour rows and the mask rows together, hence
  // twice h.
  std::uint32_t w32 = w, h32 = 2 * h;
  for (int i = 0; i < 4; ++i) dib[4 + i] = static_cast<char>((w32 >> (8 * i)) & 0xFF);
  for (int i = 0; i < 4; ++i) dib[8 + i] = static_cast<char>((h32 >> (8 * i)) & 0xFF);
  dib[12] = 1;
  dib[14] = static_cast<char>(bits);
  int bytes = bits / 8;
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes.
  int stride = (w * bits + 31) / 32 * 4;
  for (int y = h - 1; y >= 0; --y) {  // bottom-up
    std::string row;
    for (int x = 0; x < w; ++x) {
      int i = y * w + x;
      // The cast keeps the low byte, so blue starts again at 0 from pixel 256 on.
      row += static_cast<char>(i);  // blue
      row += '\x10';
      row += '\x20';
      if (bytes == 4) row += static_cast<char>(alpha);
    }
    row.resize(stride, '\0');
    dib += row;
  }
  int maskStride = (w + 31) / 32 * 4;
  for (int y = h - 1; y >= 0; --y) {
    std::string row(maskStride, '\0');
    // A hole is a pixel index counted from the top left. With w = 3, hole 5 is row 1, column 2,
    // which sets bit 0x80 >> 2 = 0x20 of that row's first byte.
    for (int i : holes)
      if (i / w == y) row[(i % w) / 8] |= static_cast<char>(0x80 >> ((i % w) % 8));
    dib += row;
  }
  std::string ico("\0\0\1\0\1\0", 6);
  // The directory has one byte a side: 256 is stored as 0, which the format reads as 256, and 257
  // becomes 1, so only the bitmap header still shows the real width.
  ico += static_cast<char>(w);
  ico += static_cast<char>(h);
  ico += std::string("\0\0\1\0", 4);
  ico += static_cast<char>(bits);
  ico += '\0';
  Put32(ico, static_cast<std::uint32_t>(dib.size()));
  // The image data starts after the 6-byte file header and the single 16-byte directory entry.
  Put32(ico, 22);
  return ico + dib;
}

}  // namespace

// Holes 1 and 5 are pixels (1, 0) and (2, 1), one in each row, so a mask read top-down would clear
// the wrong pixels. The blue byte holds the pixel index and shows up colour rows that are out of
// order.
TEST(IconReader, ReadsColourRowsAndTheMask) {
  TPixelImage image = ReadIcon(Icon(3, 2, 24, {1, 5}));
  ASSERT_EQ(image.Width(), 3);
  ASSERT_EQ(image.Height(), 2);
  EXPECT_EQ(image.Pixel(0, 0), 0xFF201000u);
  EXPECT_EQ(image.Pixel(2, 0), 0xFF201002u);
  EXPECT_EQ(image.Pixel(1, 0) >> 24, 0u);  // masked
  EXPECT_EQ(image.Pixel(2, 1) >> 24, 0u);
  EXPECT_EQ(image.Pixel(0, 1), 0xFF201003u);
}

TEST(IconReader, ThirtyTwoBitEntriesCarryTheirAlpha) {
  TPixelImage image = ReadIcon(Icon(2, 2, 32, {0, 1, 2, 3}, 0x40));
  EXPECT_EQ(image.Pixel(1, 1), 0x40201003u);  // own alpha wins over the mask
  TPixelImage masked = ReadIcon(Icon(2, 2, 32, {3}, 0));
  EXPECT_EQ(masked.Pixel(0, 0), 0xFF201000u);  // all-zero alpha: the mask decides
  EXPECT_EQ(masked.Pixel(1, 1) >> 24, 0u);
}

TEST(IconReader, MalformedFilesAreRefused) {
  std::string good = Icon(4, 4, 24);
  std::string badType = good;
  badType[2] = 3;
  std::string pastEnd = good;
  // The entry is 40 + 48 + 16 = 104 bytes long. Its length is the field at 6 + 8 = 14, and 0x7F
  // raises it to 127.
  pastEnd[14] = '\x7F';  // entry length beyond the file
  std::string hugeDib = good;
  // The bitmap header starts at 22 with its width at offset 4, so the two bytes make 0x7F7F =
  // 32639 pixels.
  hugeDib[22 + 4] = hugeDib[22 + 5] = '\x7F';  // width the data cannot hold
  std::string compressed = good;
  compressed[22 + 16] = 1;
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"header only", good.substr(0, 6)},
      {"directory cut", good.substr(0, 15)},
      {"wrong type", badType},
      {"entry beyond the file", pastEnd},
      {"pixels cut off", good.substr(0, 22 + 40 + 10)},
      {"huge width", hugeDib},
      {"compressed entry", compressed},
  };
  for (const Case& c : cases) EXPECT_THROW(ReadIcon(c.data), EInvalidGraphic) << c.name;
  // Without mask rows the image is opaque.
  std::string noMask = good.substr(0, good.size() - 16);
  // The directory's length has to shrink with the data, from 104 to 88. Otherwise the file would
  // be refused as an entry beyond its end, and the absent mask would never be tested.
  noMask[14] = static_cast<char>(noMask[14] - 16);
  EXPECT_EQ(ReadIcon(noMask).Pixel(0, 0) >> 24, 0xFFu);
}

// An icon file whose one entry is the given image bytes.
std::string IconOf(const std::string& entry) {
  // Width and height are both 0, which stands for 256, so the directory gives no hint of the
  // entry's real size.
  std::string ico("\0\0\1\0\1\0\0\0\0\0\1\0\x20\0", 14);
  Put32(ico, static_cast<std::uint32_t>(entry.size()));
  Put32(ico, 22);
  return ico + entry;
}

TEST(IconReader, ImagesBeyond256PixelsASideAreRefusedBeforeDecoding) {
  auto png = [](int w, int h) {
    TPixelImage image(w, h);
    image.Fill(0xFF102030);
    std::string bytes;
    EXPECT_EQ(EncodeImage(image, TImageFileFormat::Png, bytes), TImageCodecStatus::Ok);
    return bytes;
  };
  // A header that claims 15,000 x 15,000 pixels, with no image data behind it.
  std::string claim("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x3A\x98\0\0\x3A\x98\x08\x06\0\0\0", 29);
  claim += std::string("\0\0\0\0", 4);
  struct Case {
    const char* name;
    std::string data;
    bool read;
  } cases[] = {
      {"PNG 256 x 256", IconOf(png(256, 256)), true},
      {"PNG 257 x 1", IconOf(png(257, 1)), false},
      {"PNG 1 x 257", IconOf(png(1, 257)), false},
      {"PNG header of 15000 x 15000", IconOf(claim), false},
      {"bitmap 256 x 1", Icon(256, 1, 24), true},
      {"bitmap 257 x 1", Icon(257, 1, 24), false},
  };
  int decoded = 0;
  // The wrapper does the real decoding and counts its calls. A count of 0 after a refusal shows
  // that the size was checked before any pixels were decoded.
  SetImageDecoder([&](std::string_view data, TPixelImage& out) {
    ++decoded;
    return DecodeImage(data, out) == TImageCodecStatus::Ok;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    decoded = 0;
    if (c.read) {
      EXPECT_FALSE(ReadIcon(c.data).Empty());
    } else {
      EXPECT_THROW(ReadIcon(c.data), EInvalidGraphic);
      EXPECT_EQ(decoded, 0);
    }
  }
  // The decoder refers to the local counter, so it must be removed before the counter goes out of
  // scope.
  SetImageDecoder(nullptr);
}

TEST(EncodedGraphic, DecoderHookAndBoundedPackedData) {
  TJPEGImage jpeg;
  TMemoryStream notDecodable(std::string("\xFF\xD8\xFF\xE0", 4));
  EXPECT_THROW(jpeg.LoadFromStream(notDecodable), EInvalidGraphic);
  EXPECT_TRUE(jpeg.Empty());

  int calls = 0;
  // This decoder accepts whatever it is given and returns an image as wide as the data is long, so
  // the width tells how many bytes reached it.
  SetImageDecoder([&](std::string_view data, TPixelImage& out) {
    ++calls;
    out = TPixelImage(static_cast<int>(data.size()), 1);
    out.Fill(0xFF00FF00);
    return true;
  });
  TMemoryStream three("abc");
  jpeg.LoadFromStream(three);
  EXPECT_EQ(jpeg.Width(), 3);
  EXPECT_EQ(calls, 1);
  TMemoryStream packed;
  jpeg.WriteData(packed);
  // The packed form is a 4-byte little-endian length and then the encoded bytes as they were
  // loaded, not a new encoding of the pixels.
  EXPECT_EQ(packed.Data(), std::string("\3\0\0\0abc", 7));
  auto copy = jpeg.Clone();
  EXPECT_EQ(copy->Width(), 3);
  EXPECT_STREQ(copy->ClassName(), "TJPEGImage");

  // The lengths claim 4 bytes where 3 follow, claim 2147483647 where none follow, or are
  // themselves cut short. The decoder above would accept anything, so the error has to come from
  // reading the length or the data.
  for (std::string bad : {std::string("\4\0\0\0abc", 7), std::string("\xFF\xFF\xFF\x7F", 4), std::string("\1\0", 2)}) {
    TPngImage png;
    TMemoryStream s(bad);
    EXPECT_ANY_THROW(png.ReadData(s));
    EXPECT_TRUE(png.Empty());
  }
  SetImageDecoder(nullptr);

  // The built-in decoder reads bitmap files.
  TPixelImage pixels(2, 1);
  pixels.Fill(0xFF102030);
  TMemoryStream bmp(WriteBmp(pixels));
  TPngImage png;
  // The bytes decide the format, not the class: a TPngImage loads a bitmap file.
  png.LoadFromStream(bmp);
  EXPECT_EQ(png.Image().Pixel(1, 0), 0xFF102030u);
}

TEST(EncodedGraphic, PictureKindsByExtensionAndPackedTag) {
  for (const char* name : {"TJPEGImage", "TPngImage", "TIcon", "TBitmap", "TMetafile"}) {
    auto g = TPicture::CreateGraphic(name);
    ASSERT_NE(g, nullptr) << name;
    EXPECT_STREQ(g->ClassName(), name);
  }
  EXPECT_EQ(TPicture::CreateGraphic("TUnknownGraphic"), nullptr);
  TPicture picture;
  TMemoryStream icon(Icon(1, 1, 24));
  // The packed picture starts with the class name behind its length byte, then the size of the
  // data and the data. Writing it again must give the same bytes.
  std::string packed("\5TIcon", 6);
  Put32(packed, static_cast<std::uint32_t>(icon.Data().size()));
  packed += icon.Data();
  TMemoryStream s(packed);
  picture.ReadData(s);
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_STREQ(picture.Graphic()->ClassName(), "TIcon");
  EXPECT_FALSE(picture.Graphic()->IsBitmap());
  TMemoryStream out;
  picture.WriteData(out);
  EXPECT_EQ(out.Data(), packed);
}

TEST(EncodedGraphic, PlatformCodecsDecodePngJpegAndIconPngEntries) {
  TPixelImage pixels(3, 2);
  pixels.Fill(0xFF2040C0);
  pixels.SetPixel(2, 1, 0x80FF0000);
  std::string png;
  ASSERT_EQ(EncodeImage(pixels, TImageFileFormat::Png, png, 75, true), TImageCodecStatus::Ok);
  TPngImage image;
  TMemoryStream pngStream(png);
  image.LoadFromStream(pngStream);
  EXPECT_EQ(image.Image(), pixels);

  // Translucent pixels blend over what they are drawn on.
  TBitmap target(3, 2);
  target.Image().Fill(0xFF0000FF);
  target.Canvas().StretchDraw({0, 0, 3, 2}, image);
  EXPECT_EQ(target.Image().Pixel(0, 0), 0xFF2040C0u);
  // Alpha 0x80 is 128 of 255: red gives 128 = 0x80, and the blue beneath keeps 255 - 128 = 127 =
  // 0x7F.
  EXPECT_EQ(target.Image().Pixel(2, 1), 0xFF80007Fu);

  std::string ico("\0\0\1\0\1\0\3\2\0\0\1\0\x20\0", 14);
  Put32(ico, static_cast<std::uint32_t>(png.size()));
  Put32(ico, 22);
  EXPECT_EQ(ReadIcon(ico + png), pixels);
  // The directory still gives the full length, so a single missing byte puts the entry past the
  // end of the file.
  EXPECT_THROW(ReadIcon(ico + png.substr(0, png.size() - 1)), EInvalidGraphic);

  TPixelImage flat(16, 16);
  flat.Fill(0xFF3366CC);
  std::string jpeg;
  ASSERT_EQ(EncodeImage(flat, TImageFileFormat::Jpeg, jpeg, 95), TImageCodecStatus::Ok);
  TJPEGImage photo;
  TMemoryStream jpegStream(jpeg);
  photo.LoadFromStream(jpegStream);
  ASSERT_EQ(photo.Width(), 16);
  std::uint32_t p = photo.Image().Pixel(8, 8);
  // JPEG is lossy, so even a flat colour is compared within 3 levels a channel.
  EXPECT_NEAR(int((p >> 16) & 0xFF), 0x33, 3);
  EXPECT_NEAR(int((p >> 8) & 0xFF), 0x66, 3);
  EXPECT_NEAR(int(p & 0xFF), 0xCC, 3);
  TMemoryStream cut(jpeg.substr(0, jpeg.size() / 2));
  EXPECT_THROW(photo.LoadFromStream(cut), EInvalidGraphic);
}
