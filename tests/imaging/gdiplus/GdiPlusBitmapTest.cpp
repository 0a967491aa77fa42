// What images hold besides pixels: resolutions, flags, palettes, frames and pages, Exif property
// items, pixel locks, thumbnails, encoder parameter lists and multi-page TIFF saving.
#include "imaging/gdiplus/GdiPlusTestUtil.h"
#include "platform/runtime/Files.h"
#include "support/TestColors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Looks the encoder up in GDI+ itself, first the sizes and then the records, and does not go
// through the wrapper's cached formats. The result is null if no encoder writes the format.
IGPImageFormat FormatOf(const TGUID& format) {
  std::uint32_t n = 0, s = 0;
  GdipCheck(GdipGetImageEncodersSize(&n, &s));
  std::vector<ImageCodecInfo> e(n);
  GdipCheck(GdipGetImageEncoders(n, s, e.data()));
  for (const ImageCodecInfo& c : e)
    if (c.FormatID == format) return TGPImageFormat::Create(c.FormatID, c.Clsid);
  return nullptr;
}

IGPEncoderParameters SaveFlag(std::uint32_t value) {
  IGPEncoderParameters p = TGPEncoderParameters::Create();
  p->Add(EncoderSaveFlag, value);
  return p;
}

// Clear replaces pixels instead of blending, so a translucent colour is stored with its alpha:
// 0x80FF0000 stays 0x80FF0000 in an ARGB bitmap. The graphics object is gone before the caller
// gets the bitmap.
IGPBitmap Filled(int w, int h, ARGB color, PixelFormat format = PixelFormat32bppARGB) {
  IGPBitmap b = TGPBitmap::Create(w, h, format);
  IGPGraphics g = TGPGraphics::Create(b);
  g->Clear(color);
  return b;
}

// A GIF of 4 x 2 pixels, frames of palette indexes. The LZW data clears the table before every
// pixel, so every code is 3 bits wide.
struct TGifFrame {
  std::vector<int> indexes;  // 8
  // The GIF disposal method: 1 leaves the frame in place, 2 clears its area before the next one. A
  // transparent index of -1 means the frame has none.
  int disposal = 1;
  int transparent = -1;
};

// Writes the header, the colour table, then for each frame a control block, an image descriptor
// and the pixel data, and last the trailer. The order is fixed by the format. A palette of fewer
// than 4 colours is filled up with black, because the header promises 4 entries.
std::string MakeGif(const std::vector<ARGB>& palette, const std::vector<TGifFrame>& frames) {
  std::string g = "GIF89a";
  // GIF stores 16-bit numbers low byte first.
  auto word = [&](int v) { g += char(v & 0xFF), g += char(v >> 8); };
  word(4), word(2);
  // The high bit says that a table follows; the low three bits hold n for 2^(n+1) entries, so 1
  // gives 4.
  g += char(0x80 | 0x01);  // a global table of 4 entries
  g += char(0), g += char(0);
  for (std::size_t i = 0; i < 4; ++i) {
    ARGB c = i < palette.size() ? palette[i] : 0;
    g += char(c >> 16), g += char(c >> 8), g += char(c);
  }
  for (const TGifFrame& f : frames) {
    g += "\x21\xF9\x04";
    // The disposal starts at bit 2 and bit 0 tells whether the transparent index counts: disposal
    // 2 with a transparent index gives 0x09.
    g += char((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0));
    word(0);
    g += char(f.transparent >= 0 ? f.transparent : 0);
    g += char(0);
    g += ',';
    word(0), word(0), word(4), word(2);
    g += char(0);
    g += char(2);  // minimum code size
    std::vector<int> codes;
    // With a minimum code size of 2, code 4 clears the table and code 5 ends the data. Eight
    // pixels become 17 codes, or 51 bits, which fill 7 bytes.
    for (int i : f.indexes) codes.push_back(4), codes.push_back(i);
    codes.push_back(5);
    std::string bytes;
    unsigned acc = 0;
    int bits = 0;
    // Codes are packed from the low bit up. Codes 4, 0, 4 make 0x104 in 9 bits: byte 0x04 goes out
    // and one bit stays for the next code.
    for (int c : codes) {
      acc |= unsigned(c) << bits;
      bits += 3;
      while (bits >= 8) bytes += char(acc & 0xFF), acc >>= 8, bits -= 8;
    }
    if (bits > 0) bytes += char(acc & 0xFF);
    // The data goes out as a single sub-block, whose length byte allows at most 255 bytes; the
    // zero after it ends the chain.
    g += char(bytes.size());
    g += bytes;
    g += char(0);
  }
  g += ';';
  return g;
}

const std::vector<ARGB> kPalette = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF102030u};

// The argument is usually a temporary that is gone after the call, while frames are still selected
// later, so the bitmap must not depend on these bytes. The native bitmap is handed to the wrapper
// and not disposed of here.
IGPBitmap Load(const std::string& bytes) {
  GpBitmap* native = nullptr;
  GdipCheck(GdipCreateBitmapFromEncodedBytes(bytes.data(), bytes.size(), &native));
  return TGPBitmap::Create(native);
}

// A text of hex values lets a failed comparison print the pixels themselves.
std::string Pixels(const IGPBitmap& b) {
  std::ostringstream out;
  for (std::uint32_t y = 0; y < b->GetHeight(); ++y)
    for (std::uint32_t x = 0; x < b->GetWidth(); ++x) out << std::hex << b->GetPixel(int(x), int(y)) << ' ';
  return out.str();
}

}  // namespace

TEST(GdipBitmap, ResolutionIsKeptAndWrittenByTheCodecs) {
  IGPBitmap b = Filled(8, 6, 0xFF406080u, PixelFormat24bppRGB);
  EXPECT_EQ(b->GetHorizontalResolution(), 96.0f);
  b->SetResolution(300, 150);
  EXPECT_EQ(b->GetHorizontalResolution(), 300.0f);
  EXPECT_EQ(b->GetVerticalResolution(), 150.0f);
  EXPECT_THROW(b->SetResolution(0, 96), EGdipError);
  EXPECT_EQ(b->Clone(TGPRect{0, 0, 4, 4}, PixelFormat24bppRGB)->GetVerticalResolution(), 150.0f);
  TTempDir dir;
  for (const TGUID* format : {&ImageFormatJPEG, &ImageFormatPNG, &ImageFormatBMP, &ImageFormatTIFF}) {
    // The name has no extension and is used for each format in turn, so the encoder comes from the
    // argument of Save and the loader has to recognise the content. The loaded bitmap goes out of
    // scope before the file is overwritten.
    String file = dir.File(u"res");
    b->Save(file, FormatOf(*format));
    IGPBitmap loaded = TGPBitmap::Create(file, false);
    // The tolerance is needed because some formats store whole pixels per metre: 300 dpi becomes
    // 11811 per metre, which reads back as slightly less than 300.
    EXPECT_NEAR(loaded->GetHorizontalResolution(), 300, 0.5) << StringToUtf8(GUIDToString(*format));
    EXPECT_NEAR(loaded->GetVerticalResolution(), 150, 0.5) << StringToUtf8(GUIDToString(*format));
    EXPECT_TRUE(loaded->GetFlags() & ImageFlagsHasRealDPI);
  }
  // Natural-size drawing follows the resolution: at 48 dpi every pixel is two.
  IGPBitmap half = Filled(3, 2, 0xFF000000u);
  half->SetResolution(48, 48);
  TTestCanvas c(10, 10);
  c.g->DrawImage(half, 1, 1);
  // 3 x 2 pixels at 48 dpi cover 6 x 4 on the canvas, so from (1, 1) the ink ends at column 6 and
  // row 4, both included.
  EXPECT_EQ(InkBox(c.image), "1,1..6,4");
}

TEST(GdipBitmap, FlagsDimensionsBoundsAndThumbnails) {
  IGPBitmap argb = Filled(40, 30, 0x80FF0000u);
  EXPECT_TRUE(argb->GetFlags() & ImageFlagsHasAlpha);
  EXPECT_FALSE(Filled(4, 4, kWhite, PixelFormat24bppRGB)->GetFlags() & ImageFlagsHasAlpha);
  TGPSizeF size = argb->GetPhysicalDimension();
  EXPECT_EQ(size.Width, 40.0f);
  EXPECT_EQ(size.Height, 30.0f);
  TGPRectF bounds;
  GpUnit unit = 0;
  argb->GetBounds(bounds, unit);
  EXPECT_EQ(bounds.Width, 40.0f);
  EXPECT_EQ(unit, UnitPixel);
  IGPImage thumb = argb->GetThumbnailImage(10, 5);
  EXPECT_EQ(thumb->GetWidth(), 10u);
  EXPECT_EQ(thumb->GetHeight(), 5u);
  // The thumbnail comes back as a plain image, not as a bitmap wrapper.
  EXPECT_EQ(Supports<TGPBitmap>(thumb), nullptr);
  // A size of 0 x 0 asks for the default thumbnail, 120 pixels wide here.
  EXPECT_EQ(argb->GetThumbnailImage(0, 0)->GetWidth(), 120u);
  // A stand-in GDI bitmap is opaque over the background; the icon keeps the alpha.
  TPixelImage gdi = argb->GetHBitmap(0xFF0000FFu);
  // Alpha 0x80 mixes about half red with half blue; the tolerance of 2 leaves room for rounding.
  EXPECT_TRUE(NearArgb(gdi.Pixel(0, 0), 0xFF7F0080u, 2));
  EXPECT_EQ(argb->GetHIcon().Pixel(0, 0), 0x80FF0000u);
}

TEST(GdipBitmap, GifPalettesSurviveReadingSettingAndWriting) {
  // The last two numbers are disposal 1 and transparent index 3, which is why entry 3 reads back
  // as 0 and the palette has the alpha flag.
  IGPBitmap gif = Load(MakeGif(kPalette, {{{0, 1, 2, 3, 3, 2, 1, 0}, 1, 3}}));
  EXPECT_EQ(gif->GetPixelFormat(), PixelFormat8bppIndexed);
  IGPColorPalette palette = gif->GetPalette();
  ASSERT_EQ(palette->GetCount(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(palette->GetEntry(i), kPalette[std::size_t(i)]) << i;
  EXPECT_EQ(palette->GetEntry(3), 0u);  // the transparent entry
  EXPECT_EQ(palette->GetFlags(), PaletteFlagsHasAlpha);
  EXPECT_EQ(gif->GetPixel(1, 0), 0xFF00FF00u);
  // A new palette recolours the pixels by their entries.
  IGPColorPalette swapped = TGPColorPalette::Create(4);
  swapped->SetEntry(0, 0xFF0000FFu);
  swapped->SetEntry(1, 0xFFFFFFFFu);
  swapped->SetEntry(2, 0xFFFF0000u);
  swapped->SetEntry(3, 0xFF000000u);
  gif->SetPalette(swapped);
  // The indexes stay as they were and only their colours change: pixel (1, 0) keeps index 1, which
  // was green and is now white.
  EXPECT_EQ(gif->GetPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(gif->GetPixel(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(gif->GetPalette()->GetEntry(2), 0xFFFF0000u);
  EXPECT_THROW(gif->SetPalette(nullptr), EAssertionFailed);
  // Saved as GIF, the palette comes back.
  TTempDir dir;
  gif->Save(dir.File(u"p.gif"), FormatOf(ImageFormatGIF));
  IGPBitmap again = TGPBitmap::Create(dir.File(u"p.gif"), false);
  IGPColorPalette read = again->GetPalette();
  // The table read back may be longer than the 4 entries that were set.
  ASSERT_GE(read->GetCount(), 4);
  // Alpha is forced on before comparing, so this looks at the colours alone.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(read->GetEntry(i) | 0xFF000000u, swapped->GetEntry(i)) << i;
  // The second row holds the indexes 3, 2, 1, 0, so its first two pixels are black and red in the
  // new palette.
  EXPECT_EQ(again->GetPixel(0, 1), 0xFF000000u);
  EXPECT_EQ(again->GetPixel(1, 1), 0xFFFF0000u);
  // Images without a palette give an empty one.
  EXPECT_EQ(Filled(2, 2, kWhite)->GetPalette()->GetCount(), 0);
  EXPECT_EQ(TGPColorPalette::Create(nullptr)->GetCount(), 0);
}

TEST(GdipBitmap, GifFramesAreSelectable) {
  // Frame 1 paints over frame 0 except where transparent; frame 1 goes back to transparent
  // before frame 2.
  IGPBitmap gif = Load(MakeGif(kPalette, {{{0, 0, 0, 0, 0, 0, 0, 0}, 1, -1},
                                          {{1, 3, 3, 3, 3, 3, 3, 1}, 2, 3},
                                          {{2, 3, 3, 3, 3, 3, 3, 3}, 1, 3}}));
  IGPArray<TGUID> dims = gif->GetFrameDimensionsList();
  ASSERT_EQ(dims->GetCount(), 1);
  EXPECT_EQ(dims->GetItem(0), FrameDimensionTime);
  EXPECT_EQ(gif->GetFrameCount(FrameDimensionTime), 3u);
  // An animation has frames in time but no pages, and asking for the wrong dimension is an error,
  // not a count of 0.
  EXPECT_THROW(gif->GetFrameCount(FrameDimensionPage), EGdipError);
  EXPECT_EQ(gif->GetPixel(1, 0), 0xFFFF0000u);
  gif->SelectActiveFrame(FrameDimensionTime, 1);
  // Index 1 stands at the first and last of the 8 pixels, so (0, 0) and (3, 1) are green and the
  // rest of the frame is transparent.
  EXPECT_EQ(gif->GetPixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(gif->GetPixel(1, 0), 0xFFFF0000u);  // frame 0 shows through
  EXPECT_EQ(gif->GetPixel(3, 1), 0xFF00FF00u);
  gif->SelectActiveFrame(FrameDimensionTime, 2);
  EXPECT_EQ(gif->GetPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(gif->GetPixel(1, 0), 0u);  // frame 1 left its area transparent
  // Frames build on the ones before, so going back must start the picture afresh instead of
  // painting over frame 2.
  gif->SelectActiveFrame(FrameDimensionTime, 0);
  EXPECT_EQ(gif->GetPixel(0, 0), 0xFFFF0000u);
  EXPECT_THROW(gif->SelectActiveFrame(FrameDimensionTime, 3), EGdipError);
  // A single image has one page.
  IGPBitmap plain = Filled(2, 2, kWhite);
  EXPECT_EQ(plain->GetFrameDimensionsList()->GetItem(0), FrameDimensionPage);
  EXPECT_EQ(plain->GetFrameCount(FrameDimensionPage), 1u);
}

TEST(GdipBitmap, SaveAddWritesMultiPageTiffs) {
  TTempDir dir;
  String file = dir.File(u"pages.tif");
  IGPBitmap first = Filled(6, 4, 0xFFFF0000u, PixelFormat24bppRGB);
  IGPImageFormat tiff = FormatOf(ImageFormatTIFF);
  // SaveAdd needs a file left open by a Save with the multi-frame flag; before that the object is
  // in the wrong state.
  EXPECT_EQ(ErrorOf([&] { first->SaveAdd(SaveFlag(EncoderValueFrameDimensionPage)); }),
            u"(GDI+ Error) The object is in an invalid state");
  first->Save(file, tiff, SaveFlag(EncoderValueMultiFrame));
  // A missing image is reported by GDI+ as a bad argument, while a missing parameter list already
  // fails the wrapper's assertion below.
  EXPECT_EQ(ErrorOf([&] { first->SaveAdd(nullptr, SaveFlag(EncoderValueFrameDimensionPage)); }),
            u"(GDI+ Error) One of the arguments passed to the method was not valid");
  EXPECT_THROW(first->SaveAdd(nullptr), EAssertionFailed);
  // Pages are added through the bitmap that was saved first, as it holds the open file. They may
  // differ from it in size and pixel format.
  first->SaveAdd(Filled(3, 5, 0xFF00FF00u, PixelFormat24bppRGB), SaveFlag(EncoderValueFrameDimensionPage));
  first->SaveAdd(Filled(2, 2, 0xFF0000FFu), SaveFlag(EncoderValueFrameDimensionPage));
  // The flush finishes the file, so it must come before the file is read; afterwards there is
  // nothing open and a second flush fails.
  first->SaveAdd(SaveFlag(EncoderValueFlush));
  EXPECT_THROW(first->SaveAdd(SaveFlag(EncoderValueFlush)), EGdipError);

  IGPBitmap read = TGPBitmap::Create(file, false);
  EXPECT_EQ(read->GetFrameDimensionsList()->GetItem(0), FrameDimensionPage);
  ASSERT_EQ(read->GetFrameCount(FrameDimensionPage), 3u);
  EXPECT_EQ(read->GetPixel(0, 0), 0xFFFF0000u);
  // Selecting a page also changes the size the bitmap reports, here from 6 x 4 to 3 x 5.
  read->SelectActiveFrame(FrameDimensionPage, 1);
  EXPECT_EQ(read->GetWidth(), 3u);
  EXPECT_EQ(read->GetHeight(), 5u);
  EXPECT_EQ(read->GetPixel(2, 4), 0xFF00FF00u);
  read->SelectActiveFrame(FrameDimensionPage, 2);
  EXPECT_EQ(read->GetPixel(1, 1), 0xFF0000FFu);

  // libtiff's own tool counts three directories.
  FILE* pipe = popen(("tiffinfo '" + StringToUtf8(file) + "' 2>/dev/null").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  int rc = pclose(pipe);
  // A failing tool that printed something is still judged by its text. GTEST_SKIP returns from the
  // test, so the PNG check at the end is left out as well.
  if (rc != 0 && text.empty()) GTEST_SKIP() << "tiffinfo is not installed";
  int directories = 0;
  for (std::size_t at = text.find("TIFF Directory"); at != std::string::npos;
       at = text.find("TIFF Directory", at + 1))
    ++directories;
  EXPECT_EQ(directories, 3) << text;
  // Other encoders refuse the multi-frame flag.
  EXPECT_THROW(first->Save(dir.File(u"x.png"), FormatOf(ImageFormatPNG), SaveFlag(EncoderValueMultiFrame)),
               EGdipError);
}

TEST(GdipBitmap, LockBitsRoundTripsEveryFormatAndMode) {
  const struct {
    PixelFormat format;
    int bytes;
  } formats[] = {{PixelFormat24bppRGB, 3}, {PixelFormat32bppRGB, 4}, {PixelFormat32bppARGB, 4},
                 {PixelFormat32bppPARGB, 4}};
  for (PixelFormat own : {PixelFormat32bppARGB, PixelFormat24bppRGB}) {
    for (const auto& f : formats) {
      SCOPED_TRACE(std::to_string(own) + " as " + std::to_string(f.format));
      IGPBitmap b = TGPBitmap::Create(5, 3, own);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) b->SetPixel(x, y, 0xFF000000u | ARGB(x * 50) << 16 | ARGB(y * 90) << 8 | 9);
      // The pixels before any lock are the reference for the two locks that must change nothing.
      const std::string before = Pixels(b);
      BitmapData data{};
      // Read: the bytes of the pixels in the asked format.
      b->LockBits(TGPRect{1, 1, 3, 2}, ImageLockModeRead, f.format, data);
      EXPECT_EQ(data.Width, 3u);
      EXPECT_EQ(data.PixelFormat, f.format);
      // Rows may be padded, so a row is reached through Stride and not through width times pixel
      // size.
      EXPECT_GE(data.Stride, 3 * f.bytes);
      // The locked area starts at (1, 1), so its second row is image row 2 and its second pixel is
      // column 2.
      auto* row = static_cast<std::uint8_t*>(data.Scan0) + data.Stride;  // pixel row 2
      // Bytes lie in the order blue, green, red. Pixel (2, 2) has red 2 * 50 = 100, green 2 * 90 =
      // 180 and blue 9.
      EXPECT_EQ(row[f.bytes * 1 + 2], 100);  // red of (2, 2)
      EXPECT_EQ(row[f.bytes * 1 + 1], 180);
      EXPECT_EQ(row[f.bytes * 1 + 0], 9);
      // A bitmap can be locked once at a time; the first lock stays valid and is released with the
      // same data below.
      EXPECT_EQ(ErrorOf([&] { b->LockBits(TGPRect{0, 0, 1, 1}, ImageLockModeRead, f.format, data); }),
                u"(GDI+ Error) The object is in an invalid state");
      BitmapData second{};
      b->UnlockBits(data);
      EXPECT_EQ(Pixels(b), before);
      // Read and write unchanged: the pixels come back exactly.
      b->LockBits(TGPRect{0, 0, 5, 3}, ImageLockModeRead | ImageLockModeWrite, f.format, data);
      b->UnlockBits(data);
      // This can hold for the premultiplied format too because all pixels are opaque, so
      // multiplying by alpha loses nothing.
      EXPECT_EQ(Pixels(b), before);
      // Write only: what is written becomes the pixels.
      b->LockBits(TGPRect{4, 2, 1, 1}, ImageLockModeWrite, f.format, second);
      auto* p = static_cast<std::uint8_t*>(second.Scan0);
      // The bytes are blue, green, red, so this reads back as 0xFF112233. The formats with a
      // fourth byte need alpha set as well, since a write-only lock does not promise the old
      // pixels in the buffer.
      p[0] = 0x33, p[1] = 0x22, p[2] = 0x11;
      if (f.bytes == 4) p[3] = 0xFF;
      b->UnlockBits(second);
      EXPECT_EQ(b->GetPixel(4, 2), 0xFF112233u);
      // The neighbour outside the locked area keeps its colour: 3 * 50 = 0x96, 2 * 90 = 0xB4 and
      // 9.
      EXPECT_EQ(b->GetPixel(3, 2), 0xFF96B409u);
      EXPECT_THROW(b->UnlockBits(second), EGdipError);
    }
  }
  // A caller's buffer, and the indexes of a palette image.
  IGPBitmap b = Filled(2, 2, 0x80402010u);
  std::uint32_t mine[4] = {};
  BitmapData data{};
  // With the user buffer flag Scan0 and Stride are inputs and must be set before the lock. Two
  // pixels of 4 bytes make a stride of 8, and mine[3] is pixel (1, 1).
  data.Scan0 = mine;
  data.Stride = 8;
  b->LockBits(TGPRect{0, 0, 2, 2}, ImageLockModeRead | ImageLockModeUserInputBuf,
              PixelFormat32bppARGB, data);
  EXPECT_EQ(data.Scan0, static_cast<void*>(mine));
  EXPECT_EQ(mine[3], 0x80402010u);
  b->UnlockBits(data);
  IGPBitmap gif = Load(MakeGif(kPalette, {{{0, 1, 2, 3, 3, 2, 1, 0}, 1, -1}}));
  // data still holds the caller's buffer here, but without the user buffer flag LockBits fills in
  // Scan0 and Stride itself.
  gif->LockBits(TGPRect{0, 0, 4, 2}, ImageLockModeRead | ImageLockModeWrite, PixelFormat8bppIndexed, data);
  auto* indexes = static_cast<std::uint8_t*>(data.Scan0);
  EXPECT_EQ(indexes[2], 2);
  EXPECT_EQ(indexes[data.Stride + 0], 3);
  // The buffer holds indexes, not colours: writing 1 turns the pixel into palette entry 1, green.
  indexes[0] = 1;
  gif->UnlockBits(data);
  EXPECT_EQ(gif->GetPixel(0, 0), 0xFF00FF00u);
  EXPECT_THROW(b->LockBits(TGPRect{0, 0, 2, 2}, ImageLockModeRead, PixelFormat8bppIndexed, data),
               EGdipError);
  // From (1, 1) a 2 x 2 area would reach column and row 2 of an image that ends at 1.
  EXPECT_THROW(b->LockBits(TGPRect{1, 1, 2, 2}, ImageLockModeRead, PixelFormat32bppARGB, data),
               EGdipError);
}

TEST(GdipBitmap, ExifPropertyItemsMatchExiftool) {
  QB_REQUIRE_PHOTO_FIXTURES();
  std::ifstream in(StringToUtf8(TestsSourceDir() + u"imaging/gdiplus/data/exif_ids.txt"));
  std::string line;
  int photos = 0;
  // A line of the data file is a photo's name followed by the tag ids expected in it. The photo
  // may have further tags; a listed one that is missing fails.
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    SCOPED_TRACE(name);
    IGPBitmap photo = TGPBitmap::Create(PhotoFixturesDir() + Utf8ToString(name), false);
    IGPArray<PROPID> ids = photo->GetPropertyIdList();
    std::set<PROPID> ours;
    for (int i = 0; i < ids->GetCount(); ++i) ours.insert(ids->GetItem(i));
    PROPID id = 0;
    int listed = 0;
    while (fields >> id) {
      EXPECT_TRUE(ours.count(id)) << "tag " << id;
      ++listed;
    }
    // This keeps a line without ids from passing, as the count of photos below keeps an unreadable
    // data file from passing.
    EXPECT_GT(listed, 10);
    ++photos;
  }
  EXPECT_EQ(photos, 4);

  IGPBitmap photo = TGPBitmap::Create(PhotoFixturesDir() + u"Canon_40D.jpg", false);
  IGPPropertyItem make = photo->GetPropertyItem(271);
  EXPECT_EQ(make->GetValueType(), 2);
  // Type 2 is text with a terminating zero, which building the string from a bare pointer needs.
  EXPECT_EQ(std::string(static_cast<const char*>(make->GetValue())), "Canon");
  IGPPropertyItem orientation = photo->GetPropertyItem(274);
  EXPECT_EQ(orientation->GetValueType(), 3);
  // The length is in bytes, so a single 16-bit value gives 2.
  EXPECT_EQ(orientation->GetLength(), 2u);
  EXPECT_EQ(*static_cast<const std::uint16_t*>(orientation->GetValue()), 1);
  IGPPropertyItem exposure = photo->GetPropertyItem(33434);  // a rational: 1/160
  // A rational is two 32-bit numbers, the numerator first.
  const auto* r = static_cast<const std::uint32_t*>(exposure->GetValue());
  EXPECT_EQ(r[0], 1u);
  EXPECT_EQ(r[1], 160u);
  EXPECT_TRUE(photo->GetFlags() & ImageFlagsReadOnly);

  // Every item owns a copy that outlives the image; removed items are gone; set items join.
  IGPArray<IGPPropertyItem> all = photo->GetAllPropertyItems();
  ASSERT_EQ(all->GetCount(), photo->GetPropertyIdList()->GetCount());
  photo->RemovePropertyItem(271);
  EXPECT_EQ(ErrorOf([&] { photo->GetPropertyItem(271); }),
            u"(GDI+ Error) The specified property does not exist in the image");
  // Item 0 is the camera make, tag 271, copied before it was removed, so setting it brings the tag
  // back.
  photo->SetPropertyItem(all->GetItem(0));
  EXPECT_EQ(std::string(static_cast<const char*>(photo->GetPropertyItem(271)->GetValue())), "Canon");
  photo.reset();
  EXPECT_EQ(std::string(static_cast<const char*>(all->GetItem(0)->GetValue())), "Canon");
  EXPECT_THROW(Filled(2, 2, kWhite)->SetPropertyItem(nullptr), EAssertionFailed);
}

TEST(GdipBitmap, ImagesWithoutMetadataAndEncoderParameterLists) {
  IGPBitmap plain = Filled(2, 2, kWhite);
  EXPECT_EQ(plain->GetPropertyIdList()->GetCount(), 0);
  EXPECT_EQ(plain->GetAllPropertyItems()->GetCount(), 0);
  EXPECT_THROW(plain->RemovePropertyItem(271), EGdipError);

  // The list is asked for by the encoder's class id, not by the id of the format; passing a format
  // id, as done further down, gives an empty list.
  IGPEncoderParameters jpeg = plain->GetEncoderParameterList(FormatOf(ImageFormatJPEG)->GetCodecId());
  ASSERT_EQ(jpeg->GetCount(), 1);
  EXPECT_EQ(jpeg->GetParam(0)->Guid, EncoderQuality);
  EXPECT_EQ(jpeg->GetParam(0)->Type, EncoderParameterValueTypeLongRange);
  // A long range is one value made of two 32-bit numbers, lowest and highest, so range[1] is the
  // top quality.
  const auto* range = static_cast<const std::int32_t*>(jpeg->GetParam(0)->Value);
  EXPECT_EQ(range[1], 100);
  IGPEncoderParameters tiff = plain->GetEncoderParameterList(FormatOf(ImageFormatTIFF)->GetCodecId());
  ASSERT_EQ(tiff->GetCount(), 3);
  EXPECT_EQ(tiff->GetParam(2)->Guid, EncoderSaveFlag);
  EXPECT_EQ(tiff->GetParam(2)->NumberOfValues, 3u);
  EXPECT_EQ(plain->GetEncoderParameterList(FormatOf(ImageFormatBMP)->GetCodecId())->GetCount(), 0);
  EXPECT_EQ(plain->GetEncoderParameterList(ImageFormatPNG)->GetCount(), 0);  // no encoder's id
  // The TIFF encoder takes its parameters.
  TTempDir dir;
  IGPEncoderParameters flat = TGPEncoderParameters::Create();
  flat->Add(EncoderCompression, std::uint32_t(EncoderValueCompressionNone));
  flat->Add(EncoderColorDepth, std::uint32_t(24));
  Filled(8, 8, 0x80FF0000u)->Save(dir.File(u"f.tif"), FormatOf(ImageFormatTIFF), flat);
  // At 24 bits the alpha is dropped and the colour is not blended with a background: 0x80FF0000
  // reads back as full red.
  EXPECT_EQ(TGPBitmap::Create(dir.File(u"f.tif"), false)->GetPixel(3, 3), 0xFFFF0000u);
}

// The GIF encoder keeps transparent pixels (a transparent colour), also when a GIF read back is
// saved again; the TIFF encoder writes CCITT group 3 and 4 (black and white) and PackBits.
TEST(GdipBitmap, GifTransparencyAndTiffCompressions) {
  QB_REQUIRE_TOOL("tiffinfo");
  TTempDir dir;
  IGPBitmap b = Filled(4, 2, 0xFF336699u);
  b->SetPixel(0, 0, 0x00000000u);
  b->SetPixel(3, 1, 0xFF101010u);
  b->Save(dir.File(u"t.gif"), FormatOf(ImageFormatGIF));
  IGPBitmap gif = TGPBitmap::Create(dir.File(u"t.gif"), false);
  // Just the alpha is compared, since the colour behind a transparent pixel does not matter.
  EXPECT_EQ(gif->GetPixel(0, 0) >> 24, 0u);
  EXPECT_EQ(gif->GetPixel(1, 0), 0xFF336699u);
  gif->Save(dir.File(u"again.gif"), FormatOf(ImageFormatGIF));
  IGPBitmap again = TGPBitmap::Create(dir.File(u"again.gif"), false);
  EXPECT_EQ(again->GetPixel(0, 0) >> 24, 0u);
  EXPECT_EQ(again->GetPixel(3, 1), 0xFF101010u);

  // The two CCITT schemes store one bit per pixel, so the blue and the dark grey turn black and
  // the light grey white. PackBits loses nothing.
  struct {
    std::uint32_t compression;
    const char* scheme;
    ARGB middle, dark, light;  // what 0xFF336699, 0xFF101010 and 0xFFF0F0F0 read back as
  } cases[] = {{EncoderValueCompressionCCITT3, "CCITT Group 3", 0xFF000000u, 0xFF000000u, kWhite},
               {EncoderValueCompressionCCITT4, "CCITT Group 4", 0xFF000000u, 0xFF000000u, kWhite},
               {EncoderValueCompressionRle, "PackBits", 0xFF336699u, 0xFF101010u, 0xFFF0F0F0u}};
  IGPBitmap page = Filled(4, 2, 0xFF336699u, PixelFormat24bppRGB);
  page->SetPixel(3, 1, 0xFF101010u);
  page->SetPixel(0, 0, 0xFFF0F0F0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme);
    IGPEncoderParameters params = TGPEncoderParameters::Create();
    params->Add(EncoderCompression, c.compression);
    String file = dir.File(u"c.tif");
    page->Save(file, FormatOf(ImageFormatTIFF), params);
    IGPBitmap read = TGPBitmap::Create(file, false);
    EXPECT_EQ(read->GetPixel(1, 0), c.middle);
    EXPECT_EQ(read->GetPixel(3, 1), c.dark);
    EXPECT_EQ(read->GetPixel(0, 0), c.light);
    // The pixels cannot tell group 3 from group 4, so the scheme is read from the file by
    // tiffinfo.
    std::string info = RunTool("tiffinfo '" + StringToUtf8(file) + "'");
    EXPECT_NE(info.find(std::string("Compression Scheme: ") + c.scheme), std::string::npos) << info;
  }
  IGPEncoderParameters unknown = TGPEncoderParameters::Create();
  // A number that names no TIFF compression is refused instead of falling back to a default.
  unknown->Add(EncoderCompression, std::uint32_t(9));
  EXPECT_EQ(ErrorOf([&] { page->Save(dir.File(u"u.tif"), FormatOf(ImageFormatTIFF), unknown); }),
            u"(GDI+ Error) One of the arguments passed to the method was not valid");
}
