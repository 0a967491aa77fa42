// The control library's GDI+ objects: the status rule, colours, MakeFont, TextHeight, DrawText
// and FillGradientShape.
#include "controls/foundation/AdvGdipGraphics.h"

#include "GdipTestUtil.h"
#include "platform/runtime/MathUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace RidIZER;

namespace {

using TSurface = TGdipSurface;

// Any style bits not passed stay off, so a plain call gives the regular face of the family.
TFont FontOf(const String& name, int size, TFontStyles style = 0) {
  TFont f;
  f.SetName(name);
  f.SetSize(size);
  f.SetStyle(style);
  return f;
}

// Pixels of the surface that are not white.
int Inked(TSurface& s) {
  // The surface must start out opaque white for this to count drawn pixels. An antialiased edge
  // counts as a full pixel, and white ink would not be counted.
  int n = 0;
  for (int y = 0; y < s.bitmap.Height(); ++y)
    for (int x = 0; x < s.bitmap.Width(); ++x) n += s.At(x, y) != 0xFFFFFFFFu;
  return n;
}

}  // namespace

// Each call returns its own status, while lastResult changes only on a failure. A caller can
// therefore run several calls and look once at the end, but an Ok from the last call says nothing
// about the earlier ones.
TEST(AdvGdipObjects, KeepTheLastFailureAndNeverRaise) {
  TSurface s;
  // Without an Ok here, the InvalidParameter found in lastResult below could not be pinned on the
  // null brush.
  ASSERT_EQ(s.g->lastResult, Status::Ok);
  TGPSolidBrush brush(0xFF000000u);
  EXPECT_EQ(s.g->FillRectangle(nullptr, 0, 0, 4, 4), Status::InvalidParameter);
  EXPECT_EQ(s.g->FillRectangle(&brush, 0, 0, 4, 4), Status::Ok);
  EXPECT_EQ(s.g->lastResult, Status::InvalidParameter);  // kept until the next failure
  // A failed creation leaves a null handle; calls on it fail and are kept.
  TGPFontFamily missing(u"No Such Family Anywhere");
  EXPECT_EQ(missing.lastResult, Status::FontFamilyNotFound);
  EXPECT_EQ(missing.nativeFamily, nullptr);
  // The cast names the constructor meant, as a bare nullptr has no pointee type to choose an
  // overload by.
  TGPGraphics none(static_cast<TGPImage*>(nullptr));
  EXPECT_EQ(none.nativeGraphics, nullptr);
  // The constructor leaves Ok even though there is no graphics behind it, so a caller has to look
  // at nativeGraphics and not at the status to learn that creation gave nothing.
  EXPECT_EQ(none.lastResult, Status::Ok);
  // A getter returns its value and no status, so -1 marks the failure and lastResult tells the
  // cause.
  EXPECT_EQ(none.GetSmoothingMode(), -1);
  EXPECT_EQ(none.lastResult, Status::InvalidParameter);
  // Heap instances come from GDI+'s allocator.
  std::unique_ptr<TGPPen> pen(new TGPPen(0xFF000000u, 2));
  EXPECT_EQ(pen->lastResult, Status::Ok);
}

TEST(AdvGdipObjects, ColoursAndImageFormats) {
  EXPECT_EQ(MakeARGB(1, 2, 3, 4), 0x01020304u);
  // TColor keeps red in its lowest byte and ARGB keeps blue there, so the bytes swap: 0x00332211
  // is red 11, green 22, blue 33, and with alpha 80 it becomes 0x80112233.
  EXPECT_EQ(MakeARGBFromColor(0x80, 0x00332211), 0x80112233u);
  // A system colour is an index and not an RGB value. It has to go through ColorToRGB before its
  // bytes mean red, green and blue.
  EXPECT_EQ(ColorToARGB(clBtnFace), MakeARGBFromColor(255, TColor(ColorToRGB(clBtnFace))));
  EXPECT_EQ(RedOfARGB(0x80112233u), 0x11);
  EXPECT_EQ(BlueOfARGB(0x80112233u), 0x33);

  struct Case {
    TImageFileFormat format;
    TGPImageFormat expected;
  };
  // Only the format and the width are compared, not the pixels, which a lossy JPEG need not give
  // back exactly.
  for (Case c : {Case{TImageFileFormat::Png, ifPNG}, Case{TImageFileFormat::Bmp, ifBMP},
                 Case{TImageFileFormat::Jpeg, ifJPEG}, Case{TImageFileFormat::Gif, ifGIF}}) {
    TMemoryStream stream(EncodedFill(3, 2, 0xFF102030u, c.format));
    TGPBitmap image(&stream);
    EXPECT_EQ(image.GetFormat(), c.expected);
    EXPECT_EQ(image.GetWidth(), 3u);
  }
  // Bytes that are no image raise nothing: the handle stays null, loadStatus keeps the failure,
  // and the getters answer 0 and ifUndefined.
  TMemoryStream junk(std::string("not an image"));
  TGPImage bad(&junk);
  EXPECT_EQ(bad.nativeImage, nullptr);
  EXPECT_NE(bad.loadStatus, Status::Ok);
  EXPECT_EQ(bad.GetWidth(), 0u);
  EXPECT_EQ(bad.GetFormat(), ifUndefined);

  TGPBitmap blank(4, 4, PixelFormat32bppARGB);
  EXPECT_EQ(blank.GetPixelDepth(), 32);
  EXPECT_TRUE(blank.HasAlphaChannel());
  EXPECT_FALSE(blank.HasPalette());
}

TEST(AdvGdipObjects, PathGradientSurroundColoursNeedRoomOnThePath) {
  TGPGraphicsPath path;
  path.AddEllipse(0, 0, 20, 10);
  TGPPathGradientBrush brush(&path);
  ASSERT_EQ(brush.lastResult, Status::Ok);
  const int points = brush.GetPointCount();
  // With no points, even the single colour set further down would be more than the path has room
  // for.
  ASSERT_GT(points, 0);
  ARGB colors[1] = {0xFF0000FFu};
  // The array holds one colour while the count claims points + 1, so the call has to be refused on
  // the count alone, before the array is read that far.
  int count = points + 1;
  EXPECT_EQ(brush.SetSurroundColors(colors, count), Status::InvalidParameter);
  EXPECT_EQ(count, points + 1);
  // Fewer colours than points are accepted. The count goes in as a variable and is checked after
  // both calls, since a changed value would mislead the next one.
  count = 1;
  EXPECT_EQ(brush.SetSurroundColors(colors, count), Status::Ok);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(brush.SetSurroundColors(nullptr, count), Status::InvalidParameter);
  EXPECT_EQ(brush.SetInterpolationColors(colors, nullptr, 0), Status::InvalidParameter);
}

TEST(AdvGdipText, MakeFontFallsBackToArial) {
  // The bold italic round shows that the fallback keeps the style: a regular Arial in its place
  // would measure differently from the bold italic one.
  for (TFontStyles style : {0u, unsigned(fsBold | fsItalic)}) {
    std::unique_ptr<TGPFont> missing(MakeFont(FontOf(u"No Such Family Anywhere", 12, style)));
    std::unique_ptr<TGPFont> arial(MakeFont(FontOf(u"Arial", 12, style)));
    ASSERT_EQ(missing->lastResult, Status::Ok);
    float size = 0;
    ASSERT_EQ(GdipGetFontSize(missing->nativeFont, &size), GpStatus::Ok);
    EXPECT_FLOAT_EQ(size, 12);
    TSurface s;
    TGPRectF a, b;
    // A layout box of 1000 by 1000 leaves the nine characters on one line, so the two sizes depend
    // on the fonts alone.
    s.g->MeasureString(u"Wide text", 9, missing.get(), {0, 0, 1000, 1000}, a);
    s.g->MeasureString(u"Wide text", 9, arial.get(), {0, 0, 1000, 1000}, b);
    EXPECT_FLOAT_EQ(a.Width, b.Width);
    EXPECT_FLOAT_EQ(a.Height, b.Height);
  }
}

// GDI+ leaves a trailing blank out of a measured width, so "abc " is measured as "abci". The trim
// taken off the width grows with the font size: at size 12 a box 30.4 wide gives Round(30.4 - 5) =
// 25.
TEST(AdvGdipText, DrawTextTrimsByFontSizeAndMeasuresATrailingBlankAsI) {
  struct Case {
    int size;
    int trim;
  };
  for (Case c : {Case{8, 2}, Case{9, 3}, Case{11, 4}, Case{12, 5}, Case{14, 6}}) {
    TSurface s(200, 60);
    TFont font = FontOf(u"Arial", c.size);
    std::unique_ptr<TGPFont> f(MakeFont(font));
    TGPRectF box;
    s.g->MeasureString(u"abci", 4, f.get(), {5, 3, 1000, 0}, box);
    // The rectangle goes in empty at the same origin as the box above. DrawText moves only its
    // right and bottom edges out.
    TRect r{5, 3, 5, 3};
    // With 0x400 the call measures and paints nothing. Its return value is the height that it also
    // puts into the rectangle.
    int height = s.g->DrawText(u"abc ", 4, clNone, 0x400, font, r);
    EXPECT_EQ(r.Right - r.Left, int(Round(box.Width - c.trim))) << c.size;
    EXPECT_EQ(r.Bottom - r.Top, int(Round(box.Height))) << c.size;
    EXPECT_EQ(height, r.Bottom - r.Top);
    EXPECT_EQ(Inked(s), 0) << "measuring draws nothing";
    // "gh" gives the height of "abci", so the result is a line height and does not follow the
    // shape of the letters.
    EXPECT_EQ(s.g->TextHeight(u"gh", font), int(Round(box.Height)));
  }
}

TEST(AdvGdipText, DrawTextPaintsTheWholeTextAndItsBackground) {
  TFont font = FontOf(u"Arial", 12);
  font.SetColor(clBlack);
  TSurface whole(200, 40), cut(200, 40);
  // DrawText writes to the rectangle it is given, so each call needs one of its own.
  TRect r{2, 2, 2, 2}, r2{2, 2, 2, 2};
  whole.g->DrawText(u"abcdef", 6, clNone, 0, font, r);
  cut.g->DrawText(u"abcdef", 2, clNone, 0, font, r2);  // the length does not cut the drawing
  EXPECT_GT(Inked(whole), 0);
  EXPECT_EQ(Inked(whole), Inked(cut));

  // A length beyond the text measures the text, never past its end.
  TRect exact{0, 0, 0, 0}, beyond{0, 0, 0, 0};
  // These calls pass 0x400, so they leave the ink on the surface as it is.
  whole.g->DrawText(u"ab", 2, clNone, 0x400, font, exact);
  whole.g->DrawText(u"ab", 100, clNone, 0x400, font, beyond);
  EXPECT_EQ(beyond.Right, exact.Right);

  TSurface back(200, 40);
  TRect b{2, 2, 2, 2};
  back.g->DrawText(u"ab", 2, clRed, 0, font, b);
  // The rectangle went in empty, and the next check takes its row from the height that DrawText
  // filled in.
  EXPECT_GT(b.Right, 2);
  EXPECT_EQ(back.At(3, 3 + (b.Bottom - b.Top) / 2 - 6), 0xFFFF0000u);  // red box under the text
  EXPECT_EQ(back.At(1, 5), 0xFFFFFFFFu);  // the box starts one pixel in
}

TEST(AdvGdipGradient, FillsByKindWithTopLineAndBorder) {
  TSurface s(60, 40);
  TGradientFillParams p;
  p.Graphics = s.g.get();
  // The four numbers are left, top, width and height: the shape covers x = 10 to 49 and y = 10 to
  // 29.
  p.R = {10, 10, 40, 20};
  p.GradientType = gtVertical;
  p.ColorFrom = clRed;
  p.ColorTo = clBlue;
  p.TopLine = true;
  FillGradientShape(p);
  EXPECT_EQ(s.At(30, 10), 0xFFFF0000u);  // the top line
  // Red fades into blue down the rectangle (grown by a pixel), gamma-corrected.
  for (int y = 12; y < 29; ++y) {
    EXPECT_GE(RedOfARGB(s.At(30, y)), RedOfARGB(s.At(30, y + 1))) << y;
    EXPECT_LE(BlueOfARGB(s.At(30, y)), BlueOfARGB(s.At(30, y + 1))) << y;
  }
  // A factor of two is asked for and not pure blue or red, because the gradient runs over the
  // grown rectangle and its end rows are already a little mixed.
  EXPECT_GT(BlueOfARGB(s.At(30, 29)), 2 * RedOfARGB(s.At(30, 29)));
  EXPECT_GT(RedOfARGB(s.At(30, 11)), 2 * BlueOfARGB(s.At(30, 11)));
  EXPECT_EQ(s.At(5, 5), 0xFFFFFFFFu);

  // Radial and path kinds paint only the border, in the start colour's alpha.
  for (TAdvGradientType kind : {gtRadial, gtPath}) {
    TSurface t(60, 40);
    // The parameters are used again from the fill above, colours included. The graphics has to be
    // set for each new surface, or the shape lands on the old one.
    p.Graphics = t.g.get();
    p.GradientType = kind;
    p.BorderColor = clLime;
    FillGradientShape(p);
    EXPECT_EQ(t.At(30, 20), 0xFFFFFFFFu);
    EXPECT_EQ(t.At(10, 20), 0xFF00FF00u);
  }

  // A hatch of the two colours.
  TSurface h(60, 40);
  p.Graphics = h.g.get();
  p.GradientType = gtHatch;
  // The lime border set in the loop would otherwise stay on for the hatch.
  p.BorderColor = clNone;
  p.HatchStyle = HatchStyleCross;
  FillGradientShape(p);
  int red = 0, blue = 0;
  for (int x = 10; x < 50; ++x) {
    // Only exact matches count. Both colours must turn up, in whatever share the pattern gives
    // them.
    red += h.At(x, 20) == 0xFFFF0000u;
    blue += h.At(x, 20) == 0xFF0000FFu;
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, 0);

  // A solid fill of a path.
  TSurface q(60, 40);
  TGPGraphicsPath path;
  path.AddEllipse(10, 10, 40, 20);
  p.Graphics = q.g.get();
  // The parameters hold only a pointer, so the path has to outlive the call. With UsePath set it
  // takes the place of R, whose corner at (11, 11) stays white.
  p.Path = &path;
  p.UsePath = true;
  p.GradientType = gtSolid;
  p.OpacityFrom = 255;
  FillGradientShape(p);
  EXPECT_EQ(q.At(30, 20), 0xFFFF0000u);
  EXPECT_EQ(q.At(11, 11), 0xFFFFFFFFu);  // outside the ellipse
}

// Vertical text reads top to bottom: its box is the horizontal box turned a quarter, and at a
// point its ink lies right of and below that point.
TEST(AdvGdipText, VerticalDirectionTurnsTheTextAQuarter) {
  std::unique_ptr<TGPFont> font(MakeFont(FontOf(u"Arial", 10)));
  // A flag of 2 is GDI+'s vertical text direction, and 0 is the normal one.
  TGPStringFormat across(0, 0), down(2, 0);
  TSurface s(80, 80);
  TGPRectF h, v;
  // A layout box without width or height acts as a point: the text is neither wrapped nor cut, and
  // the result starts at (10, 5).
  s.g->MeasureString(u"ABCD", 4, font.get(), {10, 5, 0, 0}, &across, h);
  s.g->MeasureString(u"ABCD", 4, font.get(), {10, 5, 0, 0}, &down, v);
  EXPECT_NEAR(v.Width, h.Height, 0.01);
  EXPECT_NEAR(v.Height, h.Width, 0.01);
  EXPECT_NEAR(v.X, 10, 0.01);
  EXPECT_NEAR(v.Y, 5, 0.01);
  TGPSolidBrush black(0xFF000000u);
  s.g->DrawString(u"ABCD", 4, font.get(), MakeGPPointF(10, 5), &down, &black);
  int inside = 0, outside = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) {
      if (s.At(x, y) == 0xFFFFFFFFu) continue;
      // One pixel of slack on each side lets antialiased edges pass.
      bool in = x >= 9 && x <= 11 + v.Width && y >= 4 && y <= 6 + v.Height;
      (in ? inside : outside) += 1;
    }
  // Without a least amount of ink, an empty drawing would pass the check for nothing outside.
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
  // In a rectangle the first line sits at its right edge.
  TGPRectF r;
  s.g->MeasureString(u"ABCD", 4, font.get(), {0, 0, 50, 70}, &down, r);
  EXPECT_NEAR(r.X + r.Width, 50, 0.01);
}
