// Brushes of the wrapper: the 53 hatch patterns, textures at every wrap mode, linear gradients
// with blends and preset colours, and the blend shapes.
#include "imaging/gdiplus/GdiPlusTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// The two colours are opaque and differ in every channel, so a pixel can be compared exactly with
// one of them.
const ARGB kInk = 0xFF102030u, kPaper = 0xFFF0E0D0u;

// The hatch styles in GDI+'s order, as drawn: '#' is the foreground colour.
const struct {
  // The place in the table is the style's number; the name only serves failure messages. A new
  // entry in the middle would shift the styles after it.
  const char* name;
  // rows[y][x] is the pixel at (x, y) of the 8 x 8 cell.
  const char* rows[8];
} kHatches[] = {
    {"Horizontal",
     {"########", "........", "........", "........",
      "........", "........", "........", "........"}},
    {"Vertical",
     {"#.......", "#.......", "#.......", "#.......",
      "#.......", "#.......", "#.......", "#......."}},
    {"ForwardDiagonal",
     {"#.......", ".#......", "..#.....", "...#....",
      "....#...", ".....#..", "......#.", ".......#"}},
    {"BackwardDiagonal",
     {".......#", "......#.", ".....#..", "....#...",
      "...#....", "..#.....", ".#......", "#......."}},
    {"Cross",
     {"########", "#.......", "#.......", "#.......",
      "#.......", "#.......", "#.......", "#......."}},
    {"DiagonalCross",
     {"#......#", ".#....#.", "..#..#..", "...##...",
      "...##...", "..#..#..", ".#....#.", "#......#"}},
    {"05Percent",
     {"#.......", "........", "........", "........",
      "....#...", "........", "........", "........"}},
    {"10Percent",
     {"#.......", "........", "....#...", "........",
      "#.......", "........", "....#...", "........"}},
    {"20Percent",
     {"#...#...", "........", "..#...#.", "........",
      "#...#...", "........", "..#...#.", "........"}},
    {"25Percent",
     {"#...#...", "..#...#.", "#...#...", "..#...#.",
      "#...#...", "..#...#.", "#...#...", "..#...#."}},
    {"30Percent",
     {"#.#.#.#.", ".#...#..", "#.#.#.#.", "...#...#",
      "#.#.#.#.", ".#...#..", "#.#.#.#.", "...#...#"}},
    {"40Percent",
     {"#.#.#.#.", ".#...#..", "#.#.#.#.", ".#.#.#.#",
      "#.#.#.#.", ".#...#..", "#.#.#.#.", ".#.#.#.#"}},
    {"50Percent",
     {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#",
      "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"}},
    {"60Percent",
     {".#.#.#.#", "#.###.##", ".#.#.#.#", "#.#.#.#.",
      ".#.#.#.#", "#.###.##", ".#.#.#.#", "#.#.#.#."}},
    {"70Percent",
     {".#.#.#.#", "#.###.##", ".#.#.#.#", "###.###.",
      ".#.#.#.#", "#.###.##", ".#.#.#.#", "###.###."}},
    {"75Percent",
     {".###.###", "##.###.#", ".###.###", "##.###.#",
      ".###.###", "##.###.#", ".###.###", "##.###.#"}},
    {"80Percent",
     {".###.###", "##.###.#", ".###.###", "########",
      ".###.###", "##.###.#", ".###.###", "########"}},
    {"90Percent",
     {"####.###", "########", ".#######", "########",
      "####.###", "########", ".#######", "########"}},
    {"LightDownwardDiagonal",
     {"#...#...", ".#...#..", "..#...#.", "...#...#",
      "#...#...", ".#...#..", "..#...#.", "...#...#"}},
    {"LightUpwardDiagonal",
     {"...#...#", "..#...#.", ".#...#..", "#...#...",
      "...#...#", "..#...#.", ".#...#..", "#...#..."}},
    {"DarkDownwardDiagonal",
     {"##..##..", ".##..##.", "..##..##", "#..##..#",
      "##..##..", ".##..##.", "..##..##", "#..##..#"}},
    {"DarkUpwardDiagonal",
     {"..##..##", ".##..##.", "##..##..", "#..##..#",
      "..##..##", ".##..##.", "##..##..", "#..##..#"}},
    {"WideDownwardDiagonal",
     {"###.....", ".###....", "..###...", "...###..",
      "....###.", ".....###", "#.....##", "##.....#"}},
    {"WideUpwardDiagonal",
     {".....###", "....###.", "...###..", "..###...",
      ".###....", "###.....", "##.....#", "#.....##"}},
    {"LightVertical",
     {"#...#...", "#...#...", "#...#...", "#...#...",
      "#...#...", "#...#...", "#...#...", "#...#..."}},
    {"LightHorizontal",
     {"########", "........", "........", "........",
      "########", "........", "........", "........"}},
    {"NarrowVertical",
     {"#.#.#.#.", "#.#.#.#.", "#.#.#.#.", "#.#.#.#.",
      "#.#.#.#.", "#.#.#.#.", "#.#.#.#.", "#.#.#.#."}},
    {"NarrowHorizontal",
     {"########", "........", "########", "........",
      "########", "........", "########", "........"}},
    {"DarkVertical",
     {"##..##..", "##..##..", "##..##..", "##..##..",
      "##..##..", "##..##..", "##..##..", "##..##.."}},
    {"DarkHorizontal",
     {"########", "########", "........", "........",
      "########", "########", "........", "........"}},
    {"DashedDownwardDiagonal",
     {"#...#...", ".#...#..", "..#...#.", "...#...#",
      "........", "........", "........", "........"}},
    {"DashedUpwardDiagonal",
     {"...#...#", "..#...#.", ".#...#..", "#...#...",
      "........", "........", "........", "........"}},
    {"DashedHorizontal",
     {"####....", "........", "........", "........",
      "....####", "........", "........", "........"}},
    {"DashedVertical",
     {"#.......", "#.......", "#.......", "#.......",
      "....#...", "....#...", "....#...", "....#..."}},
    {"SmallConfetti",
     {"#.......", "....#...", ".#......", "......#.",
      "...#....", ".......#", "..#.....", ".....#.."}},
    {"LargeConfetti",
     {"#.##....", "..##....", "......##", "...##.##",
      "##.##...", "##......", "....##..", "....##.#"}},
    {"ZigZag",
     {"#......#", ".#....#.", "..#..#..", "...##...",
      "#......#", ".#....#.", "..#..#..", "...##..."}},
    {"Wave",
     {"........", "...##...", "#.#..#..", "......##",
      "........", "...##...", "#.#..#..", "......##"}},
    {"DiagonalBrick",
     {".......#", "......#.", ".....#..", "....#...",
      "...##...", "..#..#..", ".#....#.", "#......#"}},
    {"HorizontalBrick",
     {"########", "#.......", "#.......", "#.......",
      "########", "....#...", "....#...", "....#..."}},
    {"Weave",
     {"#...#...", ".#.#.#..", "..#...#.", ".#...#.#",
      "#...#...", "...#.#..", "..#...#.", ".#.#...#"}},
    {"Plaid",
     {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#",
      "####....", "####....", "####....", "####...."}},
    {"Divot",
     {"........", "...#....", "....#...", "...#....",
      "........", ".......#", "#.......", ".......#"}},
    {"DottedGrid",
     {"#.#.#.#.", "........", "#.......", "........",
      "#.......", "........", "#.......", "........"}},
    {"DottedDiamond",
     {"#.......", "........", "..#...#.", "........",
      "....#...", "........", "..#...#.", "........"}},
    {"Shingle",
     {"......##", "#....#..", ".#..#...", "..##....",
      "....##..", "......#.", ".......#", ".......#"}},
    {"Trellis",
     {"########", ".##..##.", "########", "#..##..#",
      "########", ".##..##.", "########", "#..##..#"}},
    {"Sphere",
     {".###.###", "#...#..#", "#...####", "#...####",
      ".###.###", "#..##...", "#####...", "#####..."}},
    {"SmallGrid",
     {"########", "#...#...", "#...#...", "#...#...",
      "########", "#...#...", "#...#...", "#...#..."}},
    {"SmallCheckerBoard",
     {"#..##..#", ".##..##.", ".##..##.", "#..##..#",
      "#..##..#", ".##..##.", ".##..##.", "#..##..#"}},
    {"LargeCheckerBoard",
     {"####....", "####....", "####....", "####....",
      "....####", "....####", "....####", "....####"}},
    {"OutlinedDiamond",
     {".#.....#", "..#...#.", "...#.#..", "....#...",
      "...#.#..", "..#...#.", ".#.....#", "#......."}},
    {"SolidDiamond",
     {"...#....", "..###...", ".#####..", "#######.",
      ".#####..", "..###...", "...#....", "........"}},
};

// A 2 x 2 image: A B / C D.
const ARGB kTexels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};

// Texel i goes to column i % 2 and row i / 2, so i = 2, the letter C, is the left pixel of the
// lower row.
IGPBitmap TwoByTwo() {
  IGPBitmap b = TGPBitmap::Create(2, 2, PixelFormat32bppARGB);
  for (int i = 0; i < 4; ++i) b->SetPixel(i % 2, i / 2, kTexels[i]);
  return b;
}

// The texel letters of a row of the canvas.
std::string Letters(const TTestCanvas& c, int y, int x0, int x1) {
  // A pixel that equals none of the four texels exactly stays a dot, so smoothed or transparent
  // pixels show up in the string.
  std::string out;
  for (int x = x0; x < x1; ++x) {
    char letter = '.';
    for (int i = 0; i < 4; ++i)
      if (c.At(x, y) == kTexels[i]) letter = char('A' + i);
    out += letter;
  }
  return out;
}

}  // namespace

TEST(GdipHatchBrush, EveryStyleDrawsItsPatternAlignedToTheSurface) {
  // The table is indexed by style in the loop, so a wrong length has to end the test here.
  ASSERT_EQ(std::size(kHatches), std::size_t(HatchStyleMax + 1));
  for (int style = 0; style <= HatchStyleMax; ++style) {
    IGPHatchBrush brush = TGPHatchBrush::Create(style, kInk, kPaper);
    EXPECT_EQ(brush->GetHatchStyle(), style);
    EXPECT_EQ(brush->GetForegroundColor().FArgb, kInk);
    EXPECT_EQ(brush->GetBackgroundColor().FArgb, kPaper);
    // Filled from an odd origin, the pattern still repeats from the surface's (0, 0).
    TTestCanvas canvas(24, 24, 0);
    // The area covers columns 3 to 20 and rows 5 to 21. A pattern that started at the area's
    // corner would be shifted by 3 and 5 and fail at once.
    canvas.g->FillRectangle(brush, 3, 5, 18, 17);
    for (int y = 5; y < 22; ++y)
      for (int x = 3; x < 21; ++x)
        ASSERT_EQ(canvas.At(x, y), kHatches[style].rows[y % 8][x % 8] == '#' ? kInk : kPaper)
            << kHatches[style].name << " at " << x << "," << y;
    // One pixel left of the area and one right of it show that the fill keeps to its bounds.
    EXPECT_EQ(canvas.At(2, 5), 0u);
    EXPECT_EQ(canvas.At(21, 21), 0u);
  }
  // The styles run from 0 to 52, so 53 and -1 are the nearest values outside.
  EXPECT_THROW(TGPHatchBrush::Create(53, kInk, kPaper), EGdipError);
  EXPECT_THROW(TGPHatchBrush::Create(-1, kInk, kPaper), EGdipError);
}

TEST(GdipTextureBrush, TilesAtEveryWrapMode) {
  const struct {
    // The 6 x 4 canvas holds three tiles across and two down, enough to see a flipped tile and the
    // unflipped one after it: AB, BA, AB with FlipX.
    GpWrapMode mode;
    const char* rows[4];  // pixels (0..5, 0..3) filled from (0, 0)
  } cases[] = {
      {WrapModeTile, {"ABABAB", "CDCDCD", "ABABAB", "CDCDCD"}},
      {WrapModeTileFlipX, {"ABBAAB", "CDDCCD", "ABBAAB", "CDDCCD"}},
      {WrapModeTileFlipY, {"ABABAB", "CDCDCD", "CDCDCD", "ABABAB"}},
      {WrapModeTileFlipXY, {"ABBAAB", "CDDCCD", "CDDCCD", "ABBAAB"}},
      {WrapModeClamp, {"AB....", "CD....", "......", "......"}},
  };
  for (const auto& c : cases) {
    // No offset is given, so the first tile starts at (0, 0) and the expected rows can be read
    // from the canvas corner.
    IGPTextureBrush brush = TGPTextureBrush::Create(TwoByTwo(), c.mode);
    EXPECT_EQ(brush->GetWrapMode(), c.mode);
    TTestCanvas canvas(6, 4, 0);
    canvas.g->FillRectangle(brush, 0, 0, 6, 4);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(Letters(canvas, y, 0, 6), c.rows[y]) << c.mode << " row " << y;
    if (c.mode == WrapModeClamp) {
      EXPECT_EQ(canvas.At(5, 3), 0u);  // transparent outside
    }
  }
  // The transform moves the texture; the image comes back as a copy.
  IGPTextureBrush moved = TGPTextureBrush::Create(TwoByTwo(), WrapModeTile);
  // Moved right by one, pixel 0 shows the texel before the first, which is B of the tile to the
  // left.
  moved->TranslateTransform(1, 0);
  IGPMatrix m = moved->GetTransform();
  EXPECT_EQ(m->GetOffsetX(), 1);
  TTestCanvas canvas(4, 1, 0);
  canvas.g->FillRectangle(moved, 0, 0, 4, 1);
  EXPECT_EQ(Letters(canvas, 0, 0, 4), "BABA");
  // Scaled, the texture is smoothed unless nearest texels are asked for.
  moved->ScaleTransform(2, 1, MatrixOrderAppend);
  // Without nearest texels the widened texture would have mixed colours, which Letters shows as
  // dots.
  canvas.g->SetInterpolationMode(InterpolationModeNearestNeighbor);
  canvas.g->FillRectangle(moved, 0, 0, 4, 1);
  EXPECT_EQ(Letters(canvas, 0, 0, 4), "BBAA");
  // The canvas is used again below, so the mode is changed back. The fill there is not scaled and
  // its texels stay exact.
  canvas.g->SetInterpolationMode(InterpolationModeBilinear);
  moved->ResetTransform();
  EXPECT_TRUE(moved->GetTransform()->IsIdentity());
  IGPImage image = moved->GetImage();
  EXPECT_EQ(image->GetWidth(), 2u);
  EXPECT_NE(image->GetNativeHandle(), nullptr);
  // Part of an image.
  IGPTextureBrush part = TGPTextureBrush::Create(TwoByTwo(), WrapModeTile, TGPRect{1, 0, 1, 2});
  // The part is the right column of the image, B above D, so the top row repeats B alone.
  canvas.g->FillRectangle(part, 0, 0, 4, 1);
  EXPECT_EQ(Letters(canvas, 0, 0, 4), "BBBB");
  // Finding a pixel's texel means going back through the inverse of the transform, and a scale of
  // 0 has no inverse.
  IGPMatrix flat = TGPMatrix::Create();
  flat->Scale(0, 1);
  EXPECT_THROW(moved->SetTransform(flat), EGdipError);  // no colour could be found
  EXPECT_THROW(TGPTextureBrush::Create(nullptr), EAssertionFailed);
}

TEST(GdipLinearGradientBrush, ColoursAtSampledPositions) {
  const TGPRectF rect{0, 0, 100, 10};
  const struct {
    const char* name;
    // Runs on a fresh black to white brush, so the settings of one case do not reach the next.
    std::function<void(const IGPLinearGradientBrush&)> setup;
    // In the plain gradient the grey is x / 100 * 255: 25 gives 63.75, about 0x40, and 99 gives
    // 252.45, about 0xFC. The other cases bend this line or move where it starts.
    struct {
      int x;
      ARGB colour;
    } samples[4];
  } cases[] = {
      {"straight", [](auto&) {}, {{0, 0xFF000000u}, {25, 0xFF404040u}, {50, 0xFF808080u}, {99, 0xFFFCFCFCu}}},
      {"triangular blend", [](auto& b) { b->SetBlendTriangularShape(0.5f); },
       {{0, 0xFF000000u}, {25, 0xFF808080u}, {50, 0xFFFFFFFFu}, {75, 0xFF808080u}}},
      {"blend factors",
       [](auto& b) {
         // Between two positions the factor runs straight. Half-way from 0 to 0.2 is 0.1, or 0x1A,
         // at x = 25; half-way from 0.2 to 1 is 0.6, or 0x99, at x = 75.
         IGPBlend blend = TGPBlend::Create(3);
         blend->SetFactor(0, 0), blend->SetFactor(1, 0.2f), blend->SetFactor(2, 1);
         blend->SetPosition(0, 0), blend->SetPosition(1, 0.5f), blend->SetPosition(2, 1);
         b->SetBlend(blend);
       },
       {{0, 0xFF000000u}, {25, 0xFF1A1A1Au}, {50, 0xFF333333u}, {75, 0xFF999999u}}},
      {"preset colours",
       [](auto& b) {
         // The preset colours take the place of the brush's black and white. At x = 25 red and
         // green are mixed half and half, which gives 0x808000.
         IGPColorBlend blend = TGPColorBlend::Create(3);
         blend->SetColor(0, 0xFFFF0000u), blend->SetColor(1, 0xFF00FF00u),
             blend->SetColor(2, 0xFF0000FFu);
         blend->SetPosition(0, 0), blend->SetPosition(1, 0.5f), blend->SetPosition(2, 1);
         b->SetInterpolationColors(blend);
       },
       {{0, 0xFFFF0000u}, {25, 0xFF808000u}, {50, 0xFF00FF00u}, {75, 0xFF008080u}}},
      {"gamma corrected", [](auto& b) { b->SetGammaCorrection(true); },
       {{0, 0xFF000000u}, {25, 0xFF898989u}, {50, 0xFFBABABAu}, {99, 0xFFFEFEFEu}}},
      {"tiles past the end", [](auto& b) { b->TranslateTransform(50, 0); },
       {{0, 0xFF808080u}, {49, 0xFFFCFCFCu}, {50, 0xFF000000u}, {75, 0xFF404040u}}},
      {"flips past the end",
       [](auto& b) {
         // The gradient now starts at 50, so x = 25 lies a quarter before the start. Mirrored, it
         // has the colour of a quarter after it, 0x40; plain tiling would give that of three
         // quarters.
         b->SetWrapMode(WrapModeTileFlipX);
         b->TranslateTransform(50, 0);
       },
       {{0, 0xFF808080u}, {25, 0xFF404040u}, {50, 0xFF000000u}, {75, 0xFF404040u}}},
  };
  for (const auto& c : cases) {
    IGPLinearGradientBrush brush =
        TGPLinearGradientBrush::Create(rect, 0xFF000000u, 0xFFFFFFFFu, LinearGradientModeHorizontal);
    c.setup(brush);
    TTestCanvas canvas(100, 10, 0);
    canvas.g->FillRectangle(brush, rect);
    for (const auto& s : c.samples) {
      // A difference of 1 per channel is allowed, since the positions rarely fall on whole grey
      // values.
      EXPECT_TRUE(NearArgb(canvas.At(s.x, 5), s.colour, 1))
          << c.name << " at " << s.x << ": " << std::hex << canvas.At(s.x, 5);
      EXPECT_EQ(canvas.At(s.x, 0), canvas.At(s.x, 9)) << c.name;  // lines across the gradient
    }
  }
}

TEST(GdipLinearGradientBrush, DirectionsOfTheModesAnglesAndPoints) {
  const TGPRectF rect{0, 0, 40, 20};
  // Black to white has equal channels, so the lowest byte stands for the whole colour. Each call
  // draws on a canvas of its own.
  auto colourAt = [&](const IGPLinearGradientBrush& b, int x, int y) {
    TTestCanvas canvas(40, 20, 0);
    canvas.g->FillRectangle(b, rect);
    return canvas.At(x, y) & 0xFF;
  };
  auto mode = [&](int m) {
    return TGPLinearGradientBrush::Create(rect, 0xFF000000u, 0xFFFFFFFFu, m);
  };
  // Row 10 of 20 is half-way down whatever the column, and row 0 is the start colour.
  EXPECT_EQ(colourAt(mode(LinearGradientModeVertical), 30, 10), 0x80u);
  EXPECT_EQ(colourAt(mode(LinearGradientModeVertical), 5, 0), 0u);
  // The diagonal modes run corner to corner, level along the other diagonal.
  EXPECT_EQ(colourAt(mode(LinearGradientModeForwardDiagonal), 0, 0), 0u);
  // The centre of the rectangle is the middle of the gradient.
  EXPECT_EQ(colourAt(mode(LinearGradientModeForwardDiagonal), 20, 10), 0x80u);
  // Both points lie on the line from (40, 0) to (0, 20), which crosses the gradient's direction,
  // so their colours must agree although the rectangle is not square.
  EXPECT_EQ(colourAt(mode(LinearGradientModeForwardDiagonal), 30, 5),
            colourAt(mode(LinearGradientModeForwardDiagonal), 10, 15));
  // This mode starts at the top right and ends at the bottom left. The corner pixels lie a little
  // inside the rectangle, so limits are tested instead of pure black and white.
  EXPECT_LE(colourAt(mode(LinearGradientModeBackwardDiagonal), 39, 0), 4u);  // next to the start
  EXPECT_GE(colourAt(mode(LinearGradientModeBackwardDiagonal), 0, 19), 245u);
  // An angle of 90 degrees is vertical; from points, the colour follows the line between them.
  EXPECT_EQ(colourAt(TGPLinearGradientBrush::Create(rect, 0xFF000000u, 0xFFFFFFFFu, 90.0f), 3, 10),
            0x80u);
  IGPLinearGradientBrush points = TGPLinearGradientBrush::Create(
      TGPPointF{10, 0}, TGPPointF{30, 0}, 0xFF000000u, 0xFFFFFFFFu);
  // The line runs from x = 10 to x = 30, so 20 is its middle and 10 its start; y does not matter
  // on a level line.
  EXPECT_EQ(colourAt(points, 20, 7), 0x80u);
  EXPECT_EQ(colourAt(points, 10, 3), 0u);

  IGPLinearGradientBrush b = mode(LinearGradientModeHorizontal);
  TGPLinearColors colours;
  b->GetLinearColors(colours);
  EXPECT_EQ(colours[1].FArgb, 0xFFFFFFFFu);
  // Both colours are replaced together; there is no call here that sets one of them.
  b->SetLinearColors({TGPColor(0xFF112233u), TGPColor(0xFF445566u)});
  b->GetLinearColors(colours);
  EXPECT_EQ(colours[0].FArgb, 0xFF112233u);
  TGPRectF r = b->GetRectangle();
  EXPECT_EQ(r.Width, 40);
  TGPRect ri;
  b->GetRectangle(ri);
  EXPECT_EQ(ri.Height, 20);
  EXPECT_EQ(b->GetWrapMode(), WrapModeTile);
  EXPECT_FALSE(b->GetGammaCorrection());
  // Linear gradients have to repeat in some way beyond their line, so clamping is refused.
  EXPECT_THROW(b->SetWrapMode(WrapModeClamp), EGdipError);
  // A rectangle without width leaves the gradient no length to run along.
  EXPECT_THROW(TGPLinearGradientBrush::Create(TGPRectF{0, 0, 0, 5}, 0u, 0u, 0), EGdipError);
}

TEST(GdipLinearGradientBrush, BlendShapesAndBlendObjects) {
  IGPLinearGradientBrush b = TGPLinearGradientBrush::Create(
      TGPRectF{0, 0, 10, 10}, 0xFF000000u, 0xFFFFFFFFu, LinearGradientModeHorizontal);
  // With nothing set the getters return empty objects, not null, so GetCount can be called without
  // a test.
  EXPECT_EQ(b->GetBlend()->GetCount(), 0);  // none set
  EXPECT_EQ(b->GetInterpolationColors()->GetCount(), 0);

  // The peak sits at the focus with the height of the scale, and both ends are 0. At a focus of 0
  // or 1 the peak falls together with an end, which leaves two points instead of three.
  const struct {
    float focus, scale;
    std::vector<float> positions, factors;
  } triangles[] = {
      {0.5f, 1, {0, 0.5f, 1}, {0, 1, 0}},
      {0.25f, 0.8f, {0, 0.25f, 1}, {0, 0.8f, 0}},
      {0, 1, {0, 1}, {1, 0}},
      {1, 0.5f, {0, 1}, {0, 0.5f}},
  };
  for (const auto& t : triangles) {
    b->SetBlendTriangularShape(t.focus, t.scale);
    IGPBlend blend = b->GetBlend();
    // The loop below indexes the expected values by this count, so a difference must stop the
    // test.
    ASSERT_EQ(blend->GetCount(), int(t.positions.size())) << t.focus;
    for (int i = 0; i < blend->GetCount(); ++i) {
      EXPECT_FLOAT_EQ(blend->GetPosition(i), t.positions[std::size_t(i)]) << t.focus;
      EXPECT_FLOAT_EQ(blend->GetFactor(i), t.factors[std::size_t(i)]) << t.focus;
    }
  }

  // The bell: 0 at the ends, scale at the focus, rising then falling, steepest half-way.
  b->SetBlendBellShape(0.4f, 0.9f);
  IGPBlend bell = b->GetBlend();
  // 64 steps up and 64 down share the point at the focus, which makes 129; index 64 is that point.
  ASSERT_EQ(bell->GetCount(), 129);
  EXPECT_FLOAT_EQ(bell->GetPosition(0), 0);
  EXPECT_FLOAT_EQ(bell->GetFactor(0), 0);
  EXPECT_FLOAT_EQ(bell->GetPosition(64), 0.4f);
  EXPECT_FLOAT_EQ(bell->GetFactor(64), 0.9f);
  EXPECT_FLOAT_EQ(bell->GetPosition(128), 1);
  EXPECT_NEAR(bell->GetFactor(128), 0, 1e-6);
  // Index 32 is half-way up the rise, where the curve has half the scale: 0.9 / 2 = 0.45.
  EXPECT_NEAR(bell->GetFactor(32), 0.45f, 1e-4);  // the middle of the rise
  for (int i = 1; i <= 64; ++i) EXPECT_GE(bell->GetFactor(i), bell->GetFactor(i - 1)) << i;
  for (int i = 65; i < 129; ++i) EXPECT_LE(bell->GetFactor(i), bell->GetFactor(i - 1)) << i;
  // A straight rise would already have reached 0.9 * 8 / 64 = 0.1125 here.
  EXPECT_LT(bell->GetFactor(8), 0.05f);  // flat near the start: a normal curve, not a line
  b->SetBlendBellShape(1.0f);
  // With the focus at the end there is no falling half: 64 steps and the end point remain.
  EXPECT_EQ(b->GetBlend()->GetCount(), 65);

  // Setting preset colours drops the blend and the other way round.
  IGPColorBlend colours = TGPColorBlend::Create(2);
  colours->SetColor(0, 0xFF0000FFu), colours->SetColor(1, 0xFFFF0000u);
  // Position 0 is left alone because it already has to be 0, where the positions must begin.
  colours->SetPosition(1, 1);
  b->SetInterpolationColors(colours);
  // The triangle or bell set before is gone, so the getter is back to the empty object.
  EXPECT_EQ(b->GetBlend()->GetCount(), 0);
  IGPColorBlend back = b->GetInterpolationColors();
  ASSERT_EQ(back->GetCount(), 2);
  EXPECT_EQ(back->GetColor(1).FArgb, 0xFFFF0000u);

  IGPBlend zeros = TGPBlend::Create(3);
  ASSERT_EQ(zeros->GetCount(), 3);
  // A new blend starts with all factors and positions at 0. It is no usable blend until positions
  // are set, as the next check shows.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(zeros->GetFactor(i) + zeros->GetPosition(i), 0);
  EXPECT_THROW(b->SetBlend(zeros), EGdipError);  // positions must run from 0 to 1
  // A missing object fails the wrapper's assertion, while an object with bad values is refused as
  // a GDI+ error.
  EXPECT_THROW(b->SetBlend(nullptr), EAssertionFailed);
  EXPECT_THROW(b->SetInterpolationColors(nullptr), EAssertionFailed);
  // The focus is a position along the gradient and has to lie between 0 and 1.
  EXPECT_THROW(b->SetBlendBellShape(1.5f), EGdipError);
}

TEST(GdipBrush, ClonesAreBaseBrushesOfTheSameType) {
  IGPSolidBrush solid = TGPSolidBrush::Create(0xFF00FF00u);
  EXPECT_EQ(solid->GetColor().FArgb, 0xFF00FF00u);
  solid->SetColor(0x80FF0000u);
  // The clone is made after the colour was changed, and is returned as the base interface.
  IGPBrush clone = solid->Clone();
  EXPECT_EQ(clone->GetType(), BrushTypeSolidColor);
  // GetType still tells a solid colour, but the clone is no TGPSolidBrush. Code that needs the
  // colour has to keep the original brush.
  EXPECT_EQ(Supports<TGPSolidBrush>(clone), nullptr);
  EXPECT_NE(Supports<TGPBrush>(IGPBrush(solid)), nullptr);
  // Different handles show that the clone has a native brush of its own.
  EXPECT_NE(clone->GetNativeHandle(), solid->GetNativeHandle());
  EXPECT_EQ(TGPHatchBrush::Create(3, kInk)->Clone()->GetType(), BrushTypeHatchFill);
  EXPECT_EQ(TGPTextureBrush::Create(TwoByTwo())->GetType(), BrushTypeTextureFill);
  // A translucent fill blends over the surface.
  TTestCanvas canvas(2, 2, 0xFF0000FFu);
  canvas.g->FillRectangle(solid, 0, 0, 1, 1);
  // Alpha 0x80 gives 128 parts red and leaves 127 of the 255 parts blue, so 0x80007F. The pixel at
  // (1, 1) lies outside the 1 x 1 fill and stays blue.
  EXPECT_TRUE(NearArgb(canvas.At(0, 0), 0xFF80007Fu, 1));
  EXPECT_EQ(canvas.At(1, 1), 0xFF0000FFu);
}
