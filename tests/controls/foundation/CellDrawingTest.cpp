/*
 * Paints cell backgrounds, selections, shapes, glyphs, progress bars and buttons on small white
 * bitmaps and checks single pixels or counts of one colour. A surface is made for each drawing, so
 * the ink on it comes from the call under test. Where a routine paints several parts, each part
 * gets a colour of its own, and the colour of a pixel then tells which part covered it. Gradients
 * and progress bars rest on the colour arithmetic, which is tested first.
 */
#include "controls/foundation/CellDrawing.h"

#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Colours are written blue, green, red from the highest byte down, so 0x0000FF is red and 0xFF0000
// is blue.
constexpr TColor kRedColour = 0x0000FF, kBlueColour = 0xFF0000, kGreenColour = 0x00FF00, kWhiteColour = 0xFFFFFF;

// A white bitmap to draw on, read back as application colours.
struct Surface {
  explicit Surface(int width, int height) : Bitmap(width, height) {}
  TCanvas& Canvas() { return Bitmap.Canvas(); }
  // The bitmap stores ARGB, with red and blue the other way round, so pixels are converted before
  // they are compared.
  TColor At(int x, int y) const { return ArgbToColor(Bitmap.Image().Pixel(x, y)); }
  int Count(TColor color) const {
    int n = 0;
    for (int y = 0; y < Bitmap.Height(); ++y)
      for (int x = 0; x < Bitmap.Width(); ++x) n += At(x, y) == color;
    return n;
  }
  TBitmap Bitmap;
};

TEST(CellDrawing, ColourArithmetic) {
  // Each byte is halved on its own and rounded down: FF gives 7F, 80 gives 40 and 41 gives 20.
  EXPECT_EQ(HalveColor(0xFF8041), 0x7F4020);
  // The percentage is a change and not a share: 100 less 10 % is 90, which is 0x5A. Below, 200
  // plus 50 % would be 300 and stops at 255.
  EXPECT_EQ(ScaleColorByPercent(0x646464, -10), 0x5A5A5A);
  EXPECT_EQ(ScaleColorByPercent(0xC8C8C8, 50), 0xFFFFFF);  // kept within a byte
  EXPECT_EQ(InterpolateColor(0x000000, 0xFFFFFF, 0, 5, 10), 0x808080);  // 127.5 rounds to even
  // With clNone at one end there is nothing to blend with, so the other colour comes back
  // unchanged.
  EXPECT_EQ(InterpolateColor(kRedColour, clNone, 0, 5, 10), kRedColour);
  // Start and end of the range are equal here, which would otherwise mean a division by zero.
  EXPECT_EQ(InterpolateColor(kRedColour, kBlueColour, 3, 3, 3), kRedColour);  // an empty range
  EXPECT_EQ(HalveColor(clBtnFace), 0x64686A);  // system colours are resolved first
}

TEST(CellDrawing, SteppedGradientBands) {
  Surface s(3, 4);
  // Sixteen steps are asked for on three columns, so each column is a band: start, middle and end
  // colour. With true the colour changes along x.
  DrawSteppedGradient(s.Canvas(), kRedColour, kBlueColour, true, {0, 0, 3, 4}, 16);
  EXPECT_EQ(s.At(0, 1), kRedColour);
  EXPECT_EQ(s.At(1, 1), 0x80007F);  // the middle of two steps
  EXPECT_EQ(s.At(2, 1), kBlueColour);     // the last band is exactly the end colour

  Surface solid(5, 5);
  // A clNone start means no gradient at all: the 5 by 5 area is filled with the other colour.
  DrawSteppedGradient(solid.Canvas(), clNone, kBlueColour, false, {0, 0, 5, 5}, 8);
  EXPECT_EQ(solid.Count(kBlueColour), 25);
  Surface none(5, 5);
  // Top and bottom are both 2, so the area has no height and nothing may be painted.
  DrawSteppedGradient(none.Canvas(), kRedColour, kBlueColour, false, {0, 2, 5, 2}, 8);
  EXPECT_EQ(none.Count(kWhiteColour), 25);
}

// A gradient covers exactly the pixels its rectangle would, in any corner order and under a clip:
// a one-colour gradient against Rectangle in the same colour.
TEST(CellDrawing, SteppedGradientCoversWhatItsRectangleCovers) {
  struct Case {
    const char* name;
    TRect rect;
    bool horizontal;
    TColor colorTo;
    TRect clip;
  };
  const TRect none{0, 0, 12, 10};
  // Both ends are red, so the number and the size of the bands cannot show. Only the covered area
  // is compared.
  const Case cases[] = {
      {"vertical bands", {2, 1, 9, 7}, false, kRedColour, none},
      {"horizontal bands", {2, 1, 9, 7}, true, kRedColour, none},
      {"right before left", {9, 1, 2, 7}, false, kRedColour, none},
      {"bottom before top", {2, 7, 9, 1}, true, kRedColour, none},
      {"one pixel wide", {4, 0, 5, 6}, false, kRedColour, none},
      {"no width", {3, 3, 3, 8}, false, kRedColour, none},
      {"clipped", {1, 1, 11, 9}, false, kRedColour, {4, 0, 20, 5}},
      {"solid, clipped", {1, 1, 11, 9}, true, clNone, {0, 3, 6, 20}},
  };
  for (const Case& c : cases) {
    Surface gradient(12, 10), rectangle(12, 10);
    // Both canvases get the same clip before anything is drawn, or the comparison would not be a
    // fair one.
    gradient.Canvas().RequireHandle().IntersectClipRect(c.clip);
    rectangle.Canvas().RequireHandle().IntersectClipRect(c.clip);
    DrawSteppedGradient(gradient.Canvas(), kRedColour, c.colorTo, c.horizontal, c.rect, 64);
    // Pen and brush share the colour, so the outline that Rectangle draws counts as covered area.
    rectangle.Canvas().Pen().SetColor(kRedColour);
    rectangle.Canvas().Brush().SetColor(kRedColour);
    const TRect r = c.rect;
    // Top and bottom are sorted for Rectangle, while left and right go in as given. The gradient
    // therefore has to match Rectangle's own handling of {9, 1, 2, 7}.
    rectangle.Canvas().Rectangle(r.Left, std::min(r.Top, r.Bottom), r.Right, std::max(r.Top, r.Bottom));
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) ASSERT_EQ(gradient.At(x, y), rectangle.At(x, y)) << c.name << " at " << x << "," << y;
  }
}

TEST(CellDrawing, GradientBackgroundHalvesAndBorder) {
  Surface s(20, 10);
  // Twenty columns split at x = 10, so pixel 5 lies in the first half and pixel 10 opens the
  // second. The frame lies over both, and the corners show its colour.
  DrawGradientBackground(s.Canvas(), {0, 0, 20, 10}, kRedColour, true, false, kGreenColour, false, kGreenColour, kBlueColour, kRedColour);
  EXPECT_EQ(s.At(5, 5), kRedColour);    // first half: red to red
  EXPECT_EQ(s.At(10, 5), kBlueColour);  // second half starts with its second colour
  EXPECT_EQ(s.At(0, 0), kGreenColour);  // framed
  EXPECT_EQ(s.At(19, 9), kGreenColour);
}

TEST(CellDrawing, RoundedSelectionEnds) {
  const TColor back = 0x111111, corner = 0x222222, border = 0x333333, lowHi = 0x444444, upHi = 0x555555;
  Surface closed(20, 12);
  // The 0 closes both ends. Each corner then steps from background through corner colour to
  // border, at x = 0, 1 and 2 of the top row.
  DrawRoundedSelectionRect(closed.Canvas(), kRedColour, clNone, 0, {0, 0, 20, 12}, back, corner, border, lowHi, upHi,
                           clNone, clNone);
  // R = 19, B = 10.
  EXPECT_EQ(closed.At(0, 0), back);
  EXPECT_EQ(closed.At(1, 0), corner);
  EXPECT_EQ(closed.At(2, 0), border);
  EXPECT_EQ(closed.At(0, 5), border);   // left border
  EXPECT_EQ(closed.At(18, 5), border);  // right border at R - 1
  EXPECT_EQ(closed.At(18, 10), back);
  EXPECT_EQ(closed.At(5, 4), kRedColour);     // inside

  Surface open(20, 12);
  // The 3 leaves both ends open: no corner pixels are painted, and the pixels at x = 0 belong to
  // the top and bottom lines or to the fill.
  DrawRoundedSelectionRect(open.Canvas(), kRedColour, clNone, 3, {0, 0, 20, 12}, back, corner, border, lowHi, upHi,
                           clNone, clNone);
  EXPECT_EQ(open.Count(back), 0);
  EXPECT_EQ(open.Count(corner), 0);
  EXPECT_EQ(open.At(0, 0), border);     // top and bottom run the full width
  EXPECT_EQ(open.At(18, 10), border);
  EXPECT_EQ(open.At(0, 5), kRedColour);       // no side border
}

TEST(CellDrawing, ShapeCodes) {
  Surface circle(10, 20);
  // The sizes are 20 and 10, and the smaller one sets the diameter. A shape stretched to both
  // would reach rows 10 to 19.
  DrawCellShape(circle.Canvas(), 0, 0, kRedColour, kRedColour, 1, 20, 10);
  int below = 0;
  for (int y = 10; y < 20; ++y)
    for (int x = 0; x < 10; ++x) below += circle.At(x, y) != kWhiteColour;
  EXPECT_EQ(below, 0) << "a 10 x 10 circle";
  EXPECT_EQ(circle.At(5, 5), kRedColour);

  Surface nothing(16, 16);
  // A code without a shape paints nothing and raises nothing.
  DrawCellShape(nothing.Canvas(), 0, 0, kRedColour, kRedColour, 19, 15, 15);
  EXPECT_EQ(nothing.Count(kWhiteColour), 16 * 16);

  Surface star(16, 16), half(16, 16);
  DrawCellShape(star.Canvas(), 0, 0, kRedColour, kRedColour, 13, 15, 15);
  // Code 18 is the star of code 13 cut down its middle, so it must have fewer red pixels and none
  // at x = 11.
  DrawCellShape(half.Canvas(), 0, 0, kRedColour, kRedColour, 18, 15, 15);
  EXPECT_EQ(star.At(7, 1), kRedColour);  // the top point
  EXPECT_EQ(star.At(7, 8), kRedColour);  // the centre
  EXPECT_EQ(half.At(6, 7), kRedColour);
  EXPECT_EQ(half.At(11, 8), kWhiteColour);  // only the left half
  EXPECT_LT(half.Count(kRedColour), star.Count(kRedColour));

  // The four arrows differ in direction, but each one covers the centre.
  for (int code : {14, 15, 16, 17}) {
    Surface arrow(16, 16);
    DrawCellShape(arrow.Canvas(), 0, 0, kRedColour, kRedColour, code, 15, 15);
    EXPECT_EQ(arrow.At(7, 7), kRedColour) << code;
  }
  Surface up(16, 16);
  // At row 13 the shaft covers x = 7 but not x = 2.
  DrawCellShape(up.Canvas(), 0, 0, kRedColour, kRedColour, 14, 15, 15);
  EXPECT_EQ(up.At(2, 13), kWhiteColour);  // the shaft is narrower than the head
  EXPECT_EQ(up.At(7, 13), kRedColour);
}

TEST(CellDrawing, ErrorUnderlineAfterTheText) {
  Surface s(200, 30);
  // The width of the word gives the place where the zig-zag may begin.
  const TSize text = s.Canvas().TextExtent(u"word");
  DrawErrorUnderline(s.Canvas(), u"word", 3, 10, 0, {0, 0, 200, 30});
  int reds = 0, before = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 200; ++x)
      if (s.At(x, y) == clRed) {
        ++reds;
        // Five pixels of room are left before the end of the word, since the zig-zag may start a
        // little inside the last character's width.
        if (x < text.cx - 5) ++before;
      }
  EXPECT_GT(reds, 0);
  EXPECT_EQ(before, 0) << "a short zig-zag after the last character";
}

TEST(CellDrawing, TransparentBitmaps) {
  TBitmap glyph(2, 2);
  // Red and blue alternate like a chessboard, so the top left colour occurs in the opposite corner
  // too.
  glyph.Image().SetPixel(0, 0, ColorToArgb(kRedColour));
  glyph.Image().SetPixel(1, 1, ColorToArgb(kRedColour));
  glyph.Image().SetPixel(1, 0, ColorToArgb(kBlueColour));
  glyph.Image().SetPixel(0, 1, ColorToArgb(kBlueColour));
  Surface s(4, 4);
  // Red, the colour of the glyph's corner, is replaced by the green background, also at (2, 2).
  // The target is larger than the glyph, which keeps its 2 by 2 size and is not stretched.
  DrawBitmapTransparent(s.Canvas(), glyph, kGreenColour, {1, 1, 10, 10});
  EXPECT_EQ(s.At(1, 1), kGreenColour);
  EXPECT_EQ(s.At(2, 2), kGreenColour);
  EXPECT_EQ(s.At(2, 1), kBlueColour);
  EXPECT_EQ(s.At(0, 0), kWhiteColour);
  // A missing resource raises and is not skipped, so a misspelt glyph name shows at the first
  // drawing.
  EXPECT_THROW(DrawResourceBitmapTransparent(s.Canvas(), kGreenColour, {0, 0, 4, 4}, u"NOSUCHGLYPH"), EResNotFound);
}

TEST(CellDrawing, TheGridsNodeGlyphsAreShippedAndDrawnTransparent) {
  // Each glyph: its own size at the rectangle's top left, its corner colour taken by the background.
  const struct {
    const char16_t* Name;
    int Size;
  } glyphs[] = {{u"ASGLEAFCLOSE", 12}, {u"ASGLEAFOPEN", 12}, {u"XPNODEC", 9}, {u"XPNODEO", 9}};
  for (const auto& g : glyphs) {
    SCOPED_TRACE(String(g.Name).size());
    Surface s(20, 20);
    // An absent glyph would raise here. The assertion ends the test then, as the pixel checks
    // below would be pointless.
    ASSERT_NO_THROW(DrawResourceBitmapTransparent(s.Canvas(), kGreenColour, {2, 3, 20, 20}, g.Name));
    EXPECT_EQ(s.At(2, 3), kGreenColour);
    // The last pixel of a glyph drawn at (2, 3) is at (1 + Size, 2 + Size): (13, 14) for a size of
    // 12 and (10, 11) for 9.
    EXPECT_EQ(s.At(1 + g.Size, 2 + g.Size), kGreenColour) << "the opposite corner is clear too";
    EXPECT_EQ(s.At(2 + g.Size, 3 + g.Size), kWhiteColour) << "nothing beyond its size";
    EXPECT_EQ(s.At(1, 2), kWhiteColour);
    int drawn = 0;
    for (int y = 3; y < 3 + g.Size; ++y)
      for (int x = 2; x < 2 + g.Size; ++x) drawn += s.At(x, y) != kGreenColour;
    // More than two full rows of pixels have to differ from the background, so a few stray dots
    // are not enough.
    EXPECT_GT(drawn, g.Size * 2) << "the glyph itself";
  }
  // The expanded and contracted glyphs differ.
  Surface open(12, 12), closed(12, 12);
  DrawResourceBitmapTransparent(open.Canvas(), kGreenColour, {0, 0, 12, 12}, u"XPNODEO");
  DrawResourceBitmapTransparent(closed.Canvas(), kGreenColour, {0, 0, 12, 12}, u"XPNODEC");
  EXPECT_NE(open.At(4, 2), closed.At(4, 2)) << "the plus's vertical stroke";
}

TEST(CellIndicators, ProgressBarTextAndFill) {
  Surface s(104, 40);
  // Position 42.6 of 0..200 with an integer format: "43", 21 % filled.
  DrawCellProgressBar(s.Canvas(), {2, 2, 102, 38}, kBlueColour, false, kGreenColour, u"%d", 200, 0, 0, 0, 42.6, kBlueColour, kRedColour,
                      kWhiteColour);
  EXPECT_EQ(s.At(3, 4), kBlueColour);
  // The bar is 100 pixels wide from x = 2, so 21 % fills x = 2 to 22 and the rest begins at 23.
  EXPECT_EQ(s.At(22, 4), kBlueColour);
  EXPECT_EQ(s.At(23, 4), kRedColour);
  EXPECT_EQ(s.At(1, 10), kGreenColour);  // the border one pixel outside

  Surface full(104, 40);
  // A position above the maximum is held at 100 %, so none of the unfilled colour is left.
  DrawCellProgressBar(full.Canvas(), {2, 2, 102, 38}, kBlueColour, false, clNone, u"", 100, 0, 0, 0, 150, kBlueColour, kRedColour,
                      kWhiteColour);
  EXPECT_EQ(full.Count(kRedColour), 0) << "150 fills the whole bar";

  Surface empty(104, 40);  // an empty range must not fail
  // Minimum and maximum are both 5. The share cannot be divided out, and the bar is drawn as
  // unfilled.
  DrawCellProgressBar(empty.Canvas(), {2, 2, 102, 38}, kBlueColour, false, clNone, u"%.1f", 5, 5, 0, 0, 5, kBlueColour, kRedColour,
                      kWhiteColour);
  EXPECT_EQ(empty.At(3, 4), kRedColour);
}

TProgressAppearanceValues PlainBar() {
  // Each level has one colour for both gradient ends, so a pixel names its level exactly. The
  // percentage text is off, as its strokes could cover the pixels that are read.
  TProgressAppearanceValues v;
  v.Level0Color = v.Level0ColorTo = 0x000010;
  v.Level1Color = v.Level1ColorTo = 0x000020;
  v.Level2Color = v.Level2ColorTo = 0x000030;
  v.Level3Color = v.Level3ColorTo = 0x000040;
  v.ShowGradient = false;
  v.ShowPercentage = false;
  v.BackgroundColor = kWhiteColour;
  v.BorderColor = clBlack;
  return v;
}

TEST(CellIndicators, StyledBarBlocks) {
  TProgressAppearanceValues v = PlainBar();
  v.CompletionSmooth = false;
  // Level 1 begins at 70, above the position of 50, so the whole bar keeps the colour of level 0.
  v.Level1Perc = 70;
  Surface s(102, 10);
  DrawStyledProgressBar(s.Canvas(), {0, 0, 102, 10}, 50, v);  // extent 100, w = 50
  const int inset = 2;
  // A block is 7 pixels wide and the next one starts 9 pixels on: block 1 covers x = 11 to 17, and
  // 18 is blank.
  for (int block = 0; block < 5; ++block) {
    EXPECT_EQ(s.At(inset + block * 9, 5), 0x000010) << block;
    EXPECT_EQ(s.At(inset + block * 9 + 6, 5), 0x000010) << block;
    EXPECT_EQ(s.At(inset + block * 9 + 7, 5), kWhiteColour) << block;
  }
  // Five blocks take 45 of the 50 pixels, so the last one is cut short and covers x = 47 to 50.
  EXPECT_EQ(s.At(inset + 45, 5), 0x000010);  // the last block: 4 pixels
  EXPECT_EQ(s.At(inset + 48, 5), 0x000010);
  EXPECT_EQ(s.At(inset + 49, 5), kWhiteColour);
  EXPECT_EQ(s.At(0, 0), clBlack);
}

TEST(CellIndicators, StyledBarStackedLevels) {
  TProgressAppearanceValues v = PlainBar();
  v.Stacked = true;
  v.Level1Perc = 50;
  v.Level2Perc = 80;
  Surface s(102, 10);
  // The extent is 100, so percentages are pixels counted from x = 1: level 0 runs to 50, the
  // second segment to 80 and the third to the position at 90.
  DrawStyledProgressBar(s.Canvas(), {0, 0, 102, 10}, 90, v);
  EXPECT_EQ(s.At(1 + 25, 5), 0x000010);
  EXPECT_EQ(s.At(1 + 65, 5), 0x000020);
  EXPECT_EQ(s.At(1 + 85, 5), 0x000040);  // the third segment takes level 3
  EXPECT_EQ(s.At(1 + 95, 5), kWhiteColour);
}

TEST(CellIndicators, PieFillsClockwise) {
  Surface none(41, 41), quarter(41, 41), full(41, 41);
  // At 0 and at 100 the two edges of the pie fall together, yet one has to paint nothing and the
  // other the full circle.
  DrawProgressPie(none.Canvas(), {0, 0, 41, 41}, kRedColour, false, 0);
  DrawProgressPie(quarter.Canvas(), {0, 0, 41, 41}, kRedColour, false, 25);
  DrawProgressPie(full.Canvas(), {0, 0, 41, 41}, kRedColour, false, 100);
  EXPECT_EQ(none.Count(kRedColour), 0);
  // The first quarter runs from the top to the right, so 25 % covers (28, 10) and leaves the lower
  // left white.
  EXPECT_EQ(quarter.At(28, 10), kRedColour);   // upper right
  EXPECT_EQ(quarter.At(10, 30), kWhiteColour); // lower left
  EXPECT_EQ(full.At(10, 30), kRedColour);
  EXPECT_EQ(full.At(28, 10), kRedColour);
  EXPECT_EQ(full.At(1, 1), kWhiteColour);      // outside the circle
}

TEST(CellIndicators, RangeIndicator) {
  Surface s(44, 20);
  // The last argument is the value that fills one half. -25 goes past 10 and is held there, so the
  // bar stops at the left edge; negative values grow left from the middle, in the second colour.
  DrawRangeIndicator(s.Canvas(), {0, 0, 44, 20}, -25, kGreenColour, kRedColour, false, 10);
  EXPECT_EQ(s.At(2, 10), kRedColour);    // the whole left half
  EXPECT_EQ(s.At(21, 10), kRedColour);
  EXPECT_EQ(s.At(23, 10), kWhiteColour);
  Surface zero(44, 20);
  // A full value of 0 gives no scale to draw by, so neither colour may appear.
  DrawRangeIndicator(zero.Canvas(), {0, 0, 44, 20}, 5, kGreenColour, kRedColour, true, 0);
  EXPECT_EQ(zero.Count(kGreenColour) + zero.Count(kRedColour), 0);
}

TEST(CellIndicators, ButtonsInCells) {
  TCellButtonColors colors{};
  // Each entry starts with a colour other than white, so a part drawn with an entry not set below
  // still shows against the surface.
  colors.fill(0x101010);
  colors[kButtonNormalFace] = 0x202020;
  colors[kButtonHotFace] = 0x303030;
  colors[kButtonGlyph] = 0x404040;
  Surface combo(40, 20);
  // State 1 picks the hot face. The button takes only the right end of the cell, so x = 5 stays
  // white.
  DrawThemedComboButton(combo.Canvas(), {0, 0, 40, 20}, colors, 1, 3);
  EXPECT_EQ(combo.At(30, 3), 0x303030);  // the hot face
  EXPECT_EQ(combo.At(32, 10), 0x404040); // the glyph
  EXPECT_EQ(combo.At(5, 10), kWhiteColour);

  // For these looks it is enough that something is painted, as their exact pixels are not fixed
  // here. The combo button must still keep off the left part of the cell.
  for (int look : {0, 1, 2}) {
    Surface classic(40, 20), spin(40, 20), button(40, 20);
    DrawThemedComboButton(classic.Canvas(), {0, 0, 40, 20}, colors, 0, look);
    DrawThemedSpinButtons(spin.Canvas(), {0, 0, 40, 20}, colors, 3, look);
    DrawThemedButton(button.Canvas(), {0, 0, 40, 20}, u"OK", colors, 2, look);
    EXPECT_LT(classic.Count(kWhiteColour), 40 * 20) << look;
    EXPECT_EQ(classic.At(5, 10), kWhiteColour) << look;
    EXPECT_LT(spin.Count(kWhiteColour), 40 * 20) << look;
    EXPECT_LT(button.Count(kWhiteColour), 40 * 20) << look;
  }
}

}  // namespace
