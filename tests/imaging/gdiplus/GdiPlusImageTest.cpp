// Images, bitmaps, graphics and pens of the wrapper over the platform's GDI+ stand-in.
#include "imaging/gdiplus/GdiPlus.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Streams.h"
#include "support/NoisyImage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Six blocks of size x size pixels (2 unless said), three across and two down: A B C / D E F.
const ARGB kBlocks[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};

// Integer division maps a pixel to its block: with size 2, pixel (5, 3) gives row 1 and column 2,
// index 1 * 3 + 2 = 5, block F.
IGPBitmap SixBlocks(int size = 2) {
  IGPBitmap bitmap = TGPBitmap::Create(3 * size, 2 * size, PixelFormat32bppARGB);
  for (int y = 0; y < 2 * size; ++y)
    for (int x = 0; x < 3 * size; ++x) bitmap->SetPixel(x, y, kBlocks[(y / size) * 3 + x / size]);
  return bitmap;
}

// The block letters read row by row, e.g. "DA/EB/FC".
std::string BlockLayout(const IGPBitmap& bitmap, int size = 2) {
  // Three outcomes keep a failing comparison readable: the letters, a '?' where a block has one
  // colour that is not in kBlocks, or the single word "split" where a block has mixed colours.
  // Pixels beyond a whole number of blocks are not looked at, since the division drops the
  // remainder.
  std::string out;
  const std::uint32_t side = std::uint32_t(size);
  for (std::uint32_t by = 0; by < bitmap->GetHeight() / side; ++by) {
    if (by) out += '/';
    for (std::uint32_t bx = 0; bx < bitmap->GetWidth() / side; ++bx) {
      // The block's top left pixel is the reference. The loop below starts at 1 to skip it and
      // unfolds d into an offset: for size 2, d = 3 is column 1, row 1. With size 1 it has nothing
      // to compare.
      ARGB c = bitmap->GetPixel(int(bx * side), int(by * side));
      // Every pixel of the block must agree.
      for (int d = 1; d < size * size; ++d)
        if (bitmap->GetPixel(int(bx * side) + d % size, int(by * side) + d / size) != c) return "split";
      char letter = '?';
      for (int i = 0; i < 6; ++i)
        if (kBlocks[i] == c) letter = char('A' + i);
      out += letter;
    }
  }
  return out;
}

// Shifts of 0, 8, 16 and 24 take in alpha as well as the colours. The bytes become int before the
// subtraction because an unsigned difference would wrap. Example: 0xFF3060C0 against 0xFF3262BF
// differs by 1, 2, 2 and 0, so the result is 2.
int MaxChannelDiff(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
  return d;
}

}  // namespace

TEST(GdipImage, RotateFlipMapsPixelsAsGdiplus) {
  // Indexed by the RotateFlip code. Codes 0 to 3 are clockwise quarter turns, and codes 4 to 7 are
  // the same turns mirrored left to right: code 1 gives DA/EB/FC and code 5 reverses each row to
  // AD/BE/CF.
  const char* expected[8] = {"ABC/DEF", "DA/EB/FC", "FED/CBA", "CF/BE/AD",
                             "CBA/FED", "AD/BE/CF", "DEF/ABC", "FC/EB/DA"};
  // Size 1 gives a 3 x 2 bitmap where each letter is one pixel; size 2 also shows, through the
  // "split" check, that pixels within a block stay together.
  for (int size : {1, 2})
    for (int code = 0; code < 8; ++code) {
      IGPBitmap bitmap = SixBlocks(size);
      bitmap->RotateFlip(code);
      EXPECT_EQ(BlockLayout(bitmap, size), expected[code]) << "code " << code << ", blocks of " << size;
    }
  // A quarter turn has to swap the reported dimensions too, which 400 x 300 makes visible. Code 8
  // is the first one past the table and must throw.
  IGPBitmap bitmap = TGPBitmap::Create(400, 300, PixelFormat32bppARGB);
  bitmap->RotateFlip(1);
  EXPECT_EQ(bitmap->GetWidth(), 300u);
  EXPECT_EQ(bitmap->GetHeight(), 400u);
  EXPECT_THROW(bitmap->RotateFlip(8), EGdipError);
}

TEST(GdipImage, ClonesAreIndependentAndTyped) {
  IGPBitmap bitmap = SixBlocks();
  IGPImage asImage = bitmap;
  // Cloning through the image interface yields a plain image even though the object behind it is a
  // bitmap, so the bitmap interface must be absent from the result.
  IGPImage plain = asImage->Clone();
  EXPECT_NE(Supports<TGPImage>(plain), nullptr);
  EXPECT_EQ(Supports<TGPBitmap>(plain), nullptr);

  // The rectangle starts at (2, 2) and is 4 x 2, exactly blocks E and F. Pixel (0, 0) of the clone
  // therefore corresponds to (2, 2) of the source, which is read again below to prove that writing
  // to the clone left the source alone.
  IGPBitmap area = bitmap->Clone(TGPRect::Create(2, 2, 4, 2), PixelFormat24bppRGB);
  EXPECT_EQ(BlockLayout(area), "EF");
  EXPECT_EQ(area->GetPixelFormat(), PixelFormat24bppRGB);
  area->SetPixel(0, 0, 0x00000000);
  EXPECT_EQ(area->GetPixel(0, 0), 0xFF000000u);  // no alpha in 24 bits
  EXPECT_EQ(bitmap->GetPixel(2, 2), kBlocks[4]);

  // Taken before the two failing clones, so that the comparison afterwards shows they did not swap
  // the source's native object. The first rectangle reaches column 8 of a bitmap 6 wide; the
  // second has no width.
  void* handle = bitmap->GetNativeHandle();
  EXPECT_THROW(bitmap->Clone(TGPRect::Create(4, 0, 4, 2), PixelFormat32bppARGB), EGdipError);
  EXPECT_THROW(bitmap->Clone(TGPRect::Create(0, 0, 0, 2), PixelFormat32bppARGB), EGdipError);
  EXPECT_EQ(bitmap->GetNativeHandle(), handle);
  EXPECT_EQ(BlockLayout(bitmap->Clone()), "ABC/DEF");
}

TEST(GdipImage, SavesAndLoadsEveryEncoder) {
  TTempDir dir;
  std::uint32_t count = 0, size = 0;
  ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), GpStatus::Ok);
  std::vector<ImageCodecInfo> encoders(count);
  ASSERT_EQ(GdipGetImageEncoders(count, size, encoders.data()), GpStatus::Ok);
  IGPBitmap source = TGPBitmap::Create(32, 32, PixelFormat24bppRGB);
  {
    // The inner scope ends the graphics before the bitmap is saved below.
    IGPGraphics g = TGPGraphics::Create(source);
    g->Clear(0xFF3060C0u);
  }
  for (const ImageCodecInfo& codec : encoders) {
    SCOPED_TRACE(StringToUtf8(codec.FormatDescription));
    String file = dir.File(u"out" + String(codec.FormatDescription));
    source->Save(file, TGPImageFormat::Create(codec.FormatID, codec.Clsid));
    IGPBitmap loaded = TGPBitmap::Create(file, false);
    EXPECT_EQ(loaded->GetWidth(), 32u);
    // The raw format shows which decoder recognised the file, so an encoder that silently wrote
    // another format fails here. The colour check allows 4 steps per channel because some formats
    // are lossy.
    EXPECT_EQ(loaded->GetRawFormat(), codec.FormatID);
    EXPECT_LE(MaxChannelDiff(loaded->GetPixel(16, 16), 0xFF3060C0u), 4);
  }
}

TEST(GdipImage, JpegQualityParameter) {
  TTempDir dir;
  IGPBitmap source = TGPBitmap::Create(64, 64, PixelFormat24bppRGB);
  // Green jumps by 37 from one column to the next, modulo 256, which gives the encoder detail to
  // discard at low quality. A flat picture could compress to nearly the same size at both
  // settings. Pixel (1, 1) gets 48, that is 0xFF003000.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) source->SetPixel(x, y, 0xFF000000u | ((x * 37 + y * 11) & 255) << 8);
  IGPImageFormat jpeg = TGPImageFormat::GetJpeg();
  IGPEncoderParameters low = TGPEncoderParameters::Create(), high = TGPEncoderParameters::Create();
  low->Add(EncoderQuality, 10);
  high->Add(EncoderQuality, 100);
  source->Save(dir.File(u"low.jpg"), jpeg, low);
  source->Save(dir.File(u"high.jpg"), jpeg, high);
  EXPECT_LT(FileSize(dir.File(u"low.jpg")), FileSize(dir.File(u"high.jpg")));
  IGPEncoderParameters other = TGPEncoderParameters::Create();
  // A format identifier stands in as a parameter identifier that the encoder does not know; saving
  // must report it instead of ignoring it.
  other->Add(ImageFormatPNG, 1);  // no such parameter
  try {
    source->Save(dir.File(u"x.jpg"), jpeg, other);
    FAIL();
  } catch (const EGdipError& e) {
    EXPECT_EQ(e.Message(), u"(GDI+ Error) Method is not implemented");
  }
}

TEST(GdipImage, LoadFailuresCarryTheirStatus) {
  TTempDir dir;
  WriteTestFile(dir.File(u"text.jpg"), "not a picture at all");
  struct {
    String file;
    TGPStatus status;
  } cases[] = {{dir.File(u"missing.jpg"), TGPStatus::FileNotFound},
               {dir.File(u"text.jpg"), TGPStatus::UnknownImageFormat},
               {dir.Path(), TGPStatus::Win32Error}};
  // A missing file, a file that is no picture and a directory must stay distinguishable.
  // ADD_FAILURE, unlike FAIL, lets the remaining cases run when one of them does not throw.
  for (const auto& c : cases) {
    try {
      TGPBitmap::Create(c.file, false);
      ADD_FAILURE() << StringToUtf8(c.file);
    } catch (const EGdipError& e) {
      EXPECT_EQ(e.Status(), int(c.status)) << StringToUtf8(c.file);
    }
  }
}

TEST(GdipImage, StreamsSaveAndLoad) {
  IGPBitmap source = SixBlocks();
  TMemoryStream stream;
  // The format is built from a format identifier and an encoder class identifier. The lambda
  // fetches the latter from the encoder list at index 4, so this depends on the PNG encoder being
  // fifth.
  source->Save(stream, TGPImageFormat::Create(ImageFormatPNG, [] {
    std::uint32_t n = 0, s = 0;
    (void)GdipGetImageEncodersSize(&n, &s);
    std::vector<ImageCodecInfo> e(n);
    (void)GdipGetImageEncoders(n, s, e.data());
    return e[4].Clsid;
  }()));
  // Saving moves the stream position past the written bytes; the load has to begin at the first of
  // them.
  stream.SetPosition(0);
  GpBitmap* native = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromStream(&stream, &native), GpStatus::Ok);
  EXPECT_EQ(BlockLayout(TGPBitmap::Create(native)), "ABC/DEF");
}

TEST(GdipGraphics, DrawImageCopiesExactlyAndScalesSmoothly) {
  IGPBitmap source = SixBlocks();
  TPixelImage target(6, 4);
  target.Fill(0xFF000000u);
  IGPGraphics g = TGPGraphics::Create(target);
  // Destination rectangle first, then source rectangle. Both are 4 x 2, so pixels are copied
  // unscaled: target (3, 1) comes from source (5, 3), block F. Target (4, 0) lies just right of
  // the destination and must keep the fill.
  g->DrawImage(source, 0, 0, 4, 2, 2, 2, 4, 2, UnitPixel);
  EXPECT_EQ(target.Pixel(0, 0), kBlocks[4]);
  EXPECT_EQ(target.Pixel(3, 1), kBlocks[5]);
  EXPECT_EQ(target.Pixel(4, 0), 0xFF000000u);
  EXPECT_THROW(g->DrawImage(source, 0, 0, 1, 1, 0, 0, 1, 1, 0), EGdipError);  // world units

  IGPBitmap big = TGPBitmap::Create(600, 400, PixelFormat32bppARGB);
  {
    IGPGraphics gb = TGPGraphics::Create(big);
    gb->DrawImage(source, 0.0f, 0.0f, 600.0f, 400.0f, 0.0f, 0.0f, 6.0f, 4.0f, UnitPixel);
  }
  // At a scale of 100 each block is 200 pixels wide. Both sampled points lie 150 pixels from the
  // nearest block border, where smoothing between colours cannot reach, so exact equality is fair.
  EXPECT_EQ(big->GetPixel(50, 50), kBlocks[0]);
  EXPECT_EQ(big->GetPixel(550, 350), kBlocks[5]);
}

// Scaled pixels that cover a whole unclipped bitmap may replace its pixels: the result must be
// what drawing them into part of a larger bitmap gives, for opaque and translucent sources,
// smaller and larger, with and without a clip.
TEST(GdipGraphics, ScalingOverAWholeBitmapEqualsScalingIntoPartOfOne) {
  struct TCase {
    ARGB alpha;
    int w, h;
    bool clipped;
  };
  // Against the 37 x 23 source, 20 x 13 shrinks and 50 x 30 enlarges. The half transparent case
  // would expose pixels that replace the background without being blended with it.
  for (TCase c : {TCase{0xFF000000u, 20, 13, false}, TCase{0xFF000000u, 50, 30, false},
                  TCase{0x80000000u, 50, 30, false}, TCase{0xFF000000u, 50, 30, true}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.alpha << std::dec << " " << c.w << "x" << c.h
                                    << (c.clipped ? " clipped" : ""));
    IGPBitmap source = TGPBitmap::Create(37, 23, PixelFormat32bppARGB);
    // The largest products, 36 * 7 = 252 and 22 * 11 = 242, fit in a byte and cannot spill into
    // the neighbouring channel; x * y can exceed it and is masked.
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x)
        source->SetPixel(x, y, c.alpha | ARGB(x * 7) << 16 | ARGB(y * 11) << 8 | ARGB((x * y) & 255));
    auto draw = [&](int width, int height) {
      IGPBitmap target = TGPBitmap::Create(width, height, PixelFormat32bppARGB);
      IGPGraphics g = TGPGraphics::Create(target);
      g->Clear(0xFFFF0000u);
      // For 50 x 30 the clip spans columns 2 to 46 and rows 3 to 28, leaving a strip of the red
      // background on all four sides.
      if (c.clipped) g->SetClip(TGPRect::Create(2, 3, c.w - 5, c.h - 4), CombineModeReplace);
      g->DrawImage(source, 0.0f, 0.0f, float(c.w), float(c.h), 0.0f, 0.0f, 37.0f, 23.0f, UnitPixel);
      return target;
    };
    // The same drawing goes to both targets. The second has 3 more columns and 2 more rows, so the
    // drawing cannot cover it whole.
    IGPBitmap whole = draw(c.w, c.h), part = draw(c.w + 3, c.h + 2);
    int differing = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) differing += whole->GetPixel(x, y) != part->GetPixel(x, y);
    EXPECT_EQ(differing, 0);
    // Two targets left blank would also be equal, so this checks that something was drawn: the
    // corner stays red exactly when the clip excludes it.
    EXPECT_EQ(whole->GetPixel(0, 0) == 0xFFFF0000u, c.clipped);
  }
}

TEST(GdipGraphics, RectangleOutlineCoversThePenWidth) {
  // Pen width -> the columns of row 10 that the left band covers, for x = width div 2.
  for (int e : {1, 2, 3, 4, 18}) {
    TPixelImage target(60, 40);
    target.Fill(0xFF000000u);
    IGPGraphics g = TGPGraphics::Create(target);
    IGPPen pen = TGPPen::Create(0xFFFFFFFFu);
    pen->SetWidth(float(e));
    // The pen straddles the rectangle's edge, so insetting by half the width puts the band against
    // the border. For width 4 the rectangle runs from 2 to 58, and the bands cover columns 0 to 3
    // and 56 to 59.
    g->DrawRectangle(pen, e / 2, e / 2, 60 - e, 40 - e);
    // Each count walks inwards from the middle of a side and stops at the black interior. Even at
    // width 18 rows 18 to 21 stay black, so row 20 is clear of the top and bottom bands.
    int left = 0, right = 0, top = 0, bottom = 0;
    while (target.Pixel(left, 20) == 0xFFFFFFFFu) ++left;
    while (target.Pixel(59 - right, 20) == 0xFFFFFFFFu) ++right;
    while (target.Pixel(30, top) == 0xFFFFFFFFu) ++top;
    while (target.Pixel(30, 39 - bottom) == 0xFFFFFFFFu) ++bottom;
    EXPECT_EQ(left, e) << e;
    EXPECT_EQ(right, e) << e;
    EXPECT_EQ(top, e) << e;
    EXPECT_EQ(bottom, e) << e;
  }
}

TEST(GdipPen, ColourWidthAndClones) {
  IGPPen pen = TGPPen::Create(TGPColor::MakeARGB(255, 255, 255, 255), 1.0f);
  EXPECT_EQ(pen->GetColor().FArgb, 0xFFFFFFFFu);
  EXPECT_EQ(pen->GetWidth(), 1.0f);
  IGPPen copy = pen->Clone();
  copy->SetWidth(7.0f);
  copy->SetColor(0xFF000000u);
  EXPECT_EQ(pen->GetWidth(), 1.0f);
  EXPECT_EQ(pen->GetColor().FArgb, 0xFFFFFFFFu);
  EXPECT_NE(copy->GetNativeHandle(), pen->GetNativeHandle());
  EXPECT_THROW(pen->SetWidth(-1.0f), EGdipError);
}

TEST(GdipBitmap, JpegIsDecodedAtTheScaleTheDrawingNeeds) {
  TTempDir dir;
  TPixelImage pattern(1600, 1200);
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1600; ++x) pattern.SetPixel(x, y, x < 800 ? 0xFFC00000u : 0xFF0000C0u);
  std::string bytes;
  ASSERT_EQ(EncodeImage(pattern, TImageFileFormat::Jpeg, bytes), TImageCodecStatus::Ok);
  WriteTestFile(dir.File(u"p.jpg"), bytes);
  IGPBitmap photo = TGPBitmap::Create(dir.File(u"p.jpg"), false);
  EXPECT_EQ(photo->GetPixelFormat(), PixelFormat24bppRGB);
  // The right half, then scaled to a quarter: only blue may show.
  IGPBitmap right = photo->Clone(TGPRect::Create(800, 0, 800, 1200), PixelFormat24bppRGB);
  IGPBitmap small = TGPBitmap::Create(200, 300, PixelFormat32bppARGB);
  {
    IGPGraphics g = TGPGraphics::Create(small);
    g->DrawImage(right, 0.0f, 0.0f, 200.0f, 300.0f, 0.0f, 0.0f, 800.0f, 1200.0f, UnitPixel);
  }
  // Columns 0 and 1 sit next to the seam, where a misplaced crop or a filter reading past its edge
  // would bring in red. The tolerance of 12 covers JPEG loss, far below the 192 that separates the
  // two colours.
  for (int x : {0, 1, 100, 199}) EXPECT_LE(MaxChannelDiff(small->GetPixel(x, 150), 0xFF0000C0u), 12) << x;
  // Full-size access of the same clone decodes it in full.
  EXPECT_LE(MaxChannelDiff(right->GetPixel(8, 600), 0xFF0000C0u), 12);
  EXPECT_EQ(right->GetWidth(), 800u);
}

// A large JPEG file is opened by its head and read in pieces when it is decoded, so its bytes are
// never held whole: the pixels are those of its bytes, at full size and drawn smaller, and a file
// changed after the opening fails instead of showing other pixels.
TEST(GdipBitmap, LargeJpegFileIsReadWhenDecoded) {
  TTempDir dir;
  std::string bytes;
  ASSERT_EQ(EncodeImage(NoisyImage(900, 600, 11), TImageFileFormat::Jpeg, bytes, 90), TImageCodecStatus::Ok);
  ASSERT_GT(bytes.size(), 256u * 1024);  // beyond the head read when the file is opened
  const String path = dir.File(u"large.jpg");
  WriteTestFile(path, bytes);
  TPixelImage whole, quarter;
  ASSERT_EQ(DecodeImage(bytes, whole), TImageCodecStatus::Ok);
  // The scale is the fraction 2/8, which turns 900 x 600 into 225 x 150, the size drawn below.
  ASSERT_EQ(DecodeImageScaled(bytes, {2, 8}, quarter), TImageCodecStatus::Ok);

  // Two bitmaps on one file keep the paths apart: reading pixels decodes photo in full, while
  // drawn is first used by the reduced drawing and has no earlier full decode to draw from.
  IGPBitmap photo = TGPBitmap::Create(path, false), drawn = TGPBitmap::Create(path, false);
  EXPECT_EQ(photo->GetWidth(), 900u);
  for (int y = 0; y < 600; y += 23)
    for (int x = 0; x < 900; x += 29) ASSERT_EQ(photo->GetPixel(x, y), whole.Pixel(x, y)) << x << "," << y;
  // Drawn at the size of its quarter-scale decode: those pixels, copied.
  IGPBitmap small = TGPBitmap::Create(225, 150, PixelFormat32bppARGB);
  {
    IGPGraphics g = TGPGraphics::Create(small);
    g->DrawImage(drawn, 0.0f, 0.0f, 225.0f, 150.0f, 0.0f, 0.0f, 900.0f, 600.0f, UnitPixel);
  }
  for (int y = 0; y < 150; y += 7)
    for (int x = 0; x < 225; x += 9) ASSERT_EQ(small->GetPixel(x, y), quarter.Pixel(x, y)) << x << "," << y;

  IGPBitmap replaced = TGPBitmap::Create(path, false);
  // The original JPEG data is still intact at the front, so a decoder would accept it. The failure
  // must therefore come from noticing that the file changed.
  WriteTestFile(path, bytes + "trailing bytes");
  try {
    replaced->GetPixel(0, 0);
    ADD_FAILURE() << "decoded a file changed since it was opened";
  } catch (const EGdipError& e) {
    EXPECT_EQ(e.Status(), int(TGPStatus::Win32Error));
  }
}

// A JPEG file's bytes are let go after a scaled decode: a later decode reads the file again, and
// fails when the file is gone or changed instead of showing other pixels.
TEST(GdipBitmap, JpegFileIsReadAgainOnlyWhileUnchanged) {
  TTempDir dir;
  TPixelImage pattern(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) pattern.SetPixel(x, y, 0xFF000000u | ARGB(x / 3) << 16 | ARGB(y / 2) << 8 | 0x40);
  std::string bytes;
  ASSERT_EQ(EncodeImage(pattern, TImageFileFormat::Jpeg, bytes), TImageCodecStatus::Ok);
  const String path = dir.File(u"p.jpg");
  WriteTestFile(path, bytes);
  // 640 x 480 drawn into 160 x 120 is a quarter in both directions, which lets the photo be
  // decoded at reduced scale.
  auto drawSmall = [](const IGPBitmap& photo) {
    IGPBitmap small = TGPBitmap::Create(160, 120, PixelFormat32bppARGB);
    IGPGraphics g = TGPGraphics::Create(small);
    g->DrawImage(photo, 0.0f, 0.0f, 160.0f, 120.0f, 0.0f, 0.0f, 640.0f, 480.0f, UnitPixel);
    return small;
  };
  IGPBitmap held = TGPBitmap::Create(path, false), reread = TGPBitmap::Create(path, false);
  // The result is dropped; the call is there to make reread go through a scaled decode first. Its
  // full decode must then match that of held, which was never drawn.
  drawSmall(reread);
  for (int y = 0; y < 480; y += 37)
    for (int x = 0; x < 640; x += 41) ASSERT_EQ(reread->GetPixel(x, y), held->GetPixel(x, y)) << x << "," << y;

  auto statusOfFullDecode = [](const IGPBitmap& photo) {
    try {
      photo->GetPixel(0, 0);
      return int(TGPStatus::Ok);
    } catch (const EGdipError& e) {
      return e.Status();
    }
  };
  // Both are opened and drawn small while the file is unchanged, so each has a scaled decode but
  // still needs the file for full size.
  IGPBitmap changed = TGPBitmap::Create(path, false), removed = TGPBitmap::Create(path, false);
  drawSmall(changed);
  IGPBitmap first = drawSmall(removed);
  WriteTestFile(path, bytes + "trailing bytes");
  EXPECT_EQ(statusOfFullDecode(changed), int(TGPStatus::Win32Error));
  DeleteFile(path);
  // The scaled decode is still there to draw from.
  EXPECT_EQ(drawSmall(removed)->GetPixel(80, 60), first->GetPixel(80, 60));
  // A file that vanished after opening reports Win32Error, not the FileNotFound given when a
  // missing path is opened.
  EXPECT_EQ(statusOfFullDecode(removed), int(TGPStatus::Win32Error));
}
