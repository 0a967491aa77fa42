// Path gradient brushes and colour keys of image attributes.
#include "platform/gdiplus/GdipFlat.h"

#include "GdipStarted.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The shift is done on the unsigned colour, so the result is 0 to 255 and never negative;
// 0xB4000000 gives 0xB4, which is 180.
int Alpha(ARGB c) { return int(c >> 24); }

}  // namespace

// An ellipse 40 wide and 20 high sits in the upper half of a 40 by 40 image, which leaves room to
// check that nothing is painted outside it. The brush is first used with its centre and surround
// colours, then with preset colours on a second image.
TEST(GdipPathGradient, FillsFromOutlineToCentreAndNothingOutside) {
  TStarted started;
  TPixelImage target(40, 40);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromPixelImage(&target, &g), GpStatus::Ok);
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), GpStatus::Ok);
  ASSERT_EQ(GdipAddPathEllipse(path, 0, 0, 40, 20), GpStatus::Ok);
  GpPathGradient* brush = nullptr;
  ASSERT_EQ(GdipCreatePathGradientFromPath(path, &brush), GpStatus::Ok);
  GpPointF centre{};
  // No centre point has been set, so this reads the one the brush took from the path: the middle
  // of the ellipse.
  ASSERT_EQ(GdipGetPathGradientCenterPoint(brush, &centre), GpStatus::Ok);
  EXPECT_FLOAT_EQ(centre.X, 20);
  EXPECT_FLOAT_EQ(centre.Y, 10);
  EXPECT_EQ(GdipSetPathGradientCenterColor(brush, 0xFFFF0000u), GpStatus::Ok);
  int count = 0;
  ASSERT_EQ(GdipGetPathGradientPointCount(brush, &count), GpStatus::Ok);
  // The outline has more points than the single colour given below, so that call relies on one
  // colour serving for all of them.
  ASSERT_GT(count, 4);
  ARGB blue[1] = {0xFF0000FFu};
  int n = 1;
  EXPECT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, blue, &n), GpStatus::Ok);
  // One colour more than there are points is too many. The array holds a single colour, so the
  // call has to refuse on the count before it reads that far.
  int tooMany = count + 1;
  EXPECT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, blue, &tooMany),
            GpStatus::InvalidParameter);
  // Starts as a mode other than the expected one, so the check fails if the getter writes nothing.
  // Clamp is the mode of a new path gradient.
  GpWrapMode wrap = WrapModeTile;
  ASSERT_EQ(GdipGetPathGradientWrapMode(brush, &wrap), GpStatus::Ok);
  EXPECT_EQ(wrap, WrapModeClamp);

  ASSERT_EQ(GdipFillRectangle(g, brush, 0, 0, 40, 40), GpStatus::Ok);
  // The centre is red, halfway out is half and half, the outline is blue, outside is untouched.
  EXPECT_EQ(target.Pixel(20, 10), 0xFFFF0000u);
  // This is 10 of the 20 units from the centre to the right end, so red and blue are each about
  // 127.5; the margin of 8 allows for rounding and for the outline being made of straight pieces.
  ARGB half = target.Pixel(30, 10);
  EXPECT_NEAR(int((half >> 16) & 0xFF), 128, 8);
  EXPECT_NEAR(int(half & 0xFF), 128, 8);
  // At 19 of 20 units the blue is about 0.95 * 255 = 242.
  EXPECT_GT(int(target.Pixel(1, 10) & 0xFF), 230);
  EXPECT_EQ(target.Pixel(20, 30), 0u);
  // This point is inside the ellipse's bounding box but outside the ellipse, so the outline and
  // not the box limits the fill.
  EXPECT_EQ(target.Pixel(1, 1), 0u);

  // Preset colours run from the outline (0) to the centre (1).
  ARGB colours[3] = {0x00000000u, 0xB4000000u, 0xB4000000u};
  // Alpha rises from 0 at the outline to 0xB4 halfway in, then stays there up to the centre.
  float positions[3] = {0, 0.5f, 1};
  EXPECT_EQ(GdipSetPathGradientPresetBlend(brush, colours, positions, 3), GpStatus::Ok);
  // These positions go down from 0.7 to 0.5 and do not end at 1.
  float bad[3] = {0, 0.7f, 0.5f};
  EXPECT_EQ(GdipSetPathGradientPresetBlend(brush, colours, bad, 3), GpStatus::InvalidParameter);
  // A new image is needed to read the brush's own alpha: over the opaque pixels of the first one,
  // the result would be opaque again.
  TPixelImage second(40, 40);
  GpGraphics* g2 = nullptr;
  ASSERT_EQ(GdipCreateFromPixelImage(&second, &g2), GpStatus::Ok);
  ASSERT_EQ(GdipFillPath(g2, brush, path), GpStatus::Ok);
  EXPECT_EQ(Alpha(second.Pixel(20, 10)), 0xB4);
  // A quarter of the way out is position 0.75, on the level part of the blend.
  EXPECT_EQ(Alpha(second.Pixel(25, 10)), 0xB4);
  // At 18 of 20 units out the position is 0.1, a fifth of the way to 0.5, so alpha is about 180 /
  // 5 = 36, below 0x40 (64).
  EXPECT_LT(Alpha(second.Pixel(38, 10)), 0x40);

  GdipDeleteBrush(brush);
  GdipDeletePath(path);
  GdipDeleteGraphics(g2);
  GdipDeleteGraphics(g);
}

// The centre point is moved onto a corner of the square, so the colour runs from there to the two
// far sides. White and black keep the three channels equal, which is why the checks read only the
// lowest byte.
TEST(GdipPathGradient, OffCentrePointAndRectangleOutline) {
  TStarted started;
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), GpStatus::Ok);
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 20, 20), GpStatus::Ok);
  GpPathGradient* brush = nullptr;
  ASSERT_EQ(GdipCreatePathGradientFromPath(path, &brush), GpStatus::Ok);
  GpPoint corner{0, 0};
  ASSERT_EQ(GdipSetPathGradientCenterPointI(brush, &corner), GpStatus::Ok);
  ASSERT_EQ(GdipSetPathGradientCenterColor(brush, 0xFFFFFFFFu), GpStatus::Ok);
  ARGB black[1] = {0xFF000000u};
  int n = 1;
  ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, black, &n), GpStatus::Ok);
  TPixelImage target(20, 20);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromPixelImage(&target, &g), GpStatus::Ok);
  ASSERT_EQ(GdipFillPath(g, brush, path), GpStatus::Ok);
  // Brighter towards the top-left corner, dark at the far sides.
  EXPECT_GT(target.Pixel(2, 2) & 0xFF, target.Pixel(10, 10) & 0xFF);
  // Along the diagonal the far corner is 20 away in both directions: (2, 2) keeps about 0.9 of the
  // white, (10, 10) half and (18, 18) about 0.1.
  EXPECT_GT(target.Pixel(10, 10) & 0xFF, target.Pixel(18, 18) & 0xFF);
  // The line from the corner through this point meets the right side at x = 20, so 19 / 20 of the
  // way is done and about 0.05 * 255 = 13 is left.
  EXPECT_LT(int(target.Pixel(19, 5) & 0xFF), 20);
  GdipDeleteGraphics(g);
  GdipDeleteBrush(brush);
  GdipDeletePath(path);
}

// The tiling wrap modes repeat the path's bounds; the flips mirror every other tile.
TEST(GdipPathGradient, WrapModesTileAndFlipThePathsBounds) {
  TStarted started;
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), GpStatus::Ok);
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 10, 10), GpStatus::Ok);
  GpPathGradient* brush = nullptr;
  ASSERT_EQ(GdipCreatePathGradientFromPath(path, &brush), GpStatus::Ok);
  // Off the middle, so that a mirrored tile differs from a repeated one.
  GpPointF centre{2, 3};
  ASSERT_EQ(GdipSetPathGradientCenterPoint(brush, &centre), GpStatus::Ok);
  ASSERT_EQ(GdipSetPathGradientCenterColor(brush, 0xFFFFFFFFu), GpStatus::Ok);
  ARGB black[1] = {0xFF000000u};
  int n = 1;
  ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, black, &n), GpStatus::Ok);
  // Pixel centres: (12, y) is 2 into the second tile across, mirrored to 8 by the flips.
  struct {
    GpWrapMode mode;
    // Pixel (x, y) must have the colour of (sameX, sameY) in the first tile. For Tile, 27 is 7
    // into the third tile and 14 is 4 into the second. With FlipX, 22 falls in the third tile,
    // which is not mirrored, so it matches 2, and y is never mirrored. FlipXY turns (12, 13) into
    // (10 - 2, 10 - 3) = (8, 7).
    int x, y, sameX, sameY;
  } cases[] = {{WrapModeTile, 12, 3, 2, 3},     {WrapModeTile, 27, 14, 7, 4},
               {WrapModeTileFlipX, 12, 3, 8, 3}, {WrapModeTileFlipX, 22, 3, 2, 3},
               {WrapModeTileFlipX, 3, 12, 3, 2}, {WrapModeTileFlipY, 3, 12, 3, 8},
               {WrapModeTileFlipY, 12, 3, 2, 3}, {WrapModeTileFlipXY, 12, 13, 8, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << ": " << c.x << "," << c.y);
    ASSERT_EQ(GdipSetPathGradientWrapMode(brush, c.mode), GpStatus::Ok);
    // Clamp is not among the cases, so a getter that writes nothing is noticed.
    GpWrapMode mode = WrapModeClamp;
    ASSERT_EQ(GdipGetPathGradientWrapMode(brush, &mode), GpStatus::Ok);
    EXPECT_EQ(mode, c.mode);
    TPixelImage target(30, 30);
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromPixelImage(&target, &g), GpStatus::Ok);
    ASSERT_EQ(GdipFillRectangleI(g, brush, 0, 0, 30, 30), GpStatus::Ok);
    EXPECT_EQ(target.Pixel(c.x, c.y), target.Pixel(c.sameX, c.sameY));
    // Two unpainted pixels would also be equal, so this makes sure that the tile was really
    // filled.
    EXPECT_EQ(Alpha(target.Pixel(c.x, c.y)), 0xFF);
    GdipDeleteGraphics(g);
  }
  // Clamp paints nothing outside the path; an unknown mode is refused.
  ASSERT_EQ(GdipSetPathGradientWrapMode(brush, WrapModeClamp), GpStatus::Ok);
  TPixelImage target(30, 30);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromPixelImage(&target, &g), GpStatus::Ok);
  ASSERT_EQ(GdipFillRectangleI(g, brush, 0, 0, 30, 30), GpStatus::Ok);
  // The same pixel was painted in the tiling cases above; with Clamp it lies past the path's right
  // edge at 10.
  EXPECT_EQ(target.Pixel(12, 3), 0u);
  EXPECT_EQ(Alpha(target.Pixel(5, 5)), 0xFF);
  EXPECT_EQ(GdipSetPathGradientWrapMode(brush, 5), GpStatus::InvalidParameter);
  GdipDeleteGraphics(g);
  GdipDeleteBrush(brush);
  GdipDeletePath(path);
}

// The key is set on Default only. Bitmap has no settings of its own, so drawing falls back on it.
TEST(GdipImageAttributes, ColourKeyLeavesKeyedPixelsTransparent) {
  TStarted started;
  // A row is 6 bytes of pixels padded to the stride of 8, as GDI+ strides are multiples of 4.
  std::uint8_t rows[2][8] = {{0, 0, 255, 255, 0, 0}, {0, 255, 0, 0, 0, 250}};  // B, G, R
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat24bppRGB, rows[0], &bitmap), GpStatus::Ok);
  GpImageAttributes* attributes = nullptr;
  ASSERT_EQ(GdipCreateImageAttributes(&attributes), GpStatus::Ok);
  // Red, and with a range, the two nearly red pixels.
  ASSERT_EQ(GdipSetImageAttributesColorKeys(attributes, ColorAdjustTypeDefault, 1, 0xFFF00000u,
                                            0xFFFF0000u),
            GpStatus::Ok);
  // The pen's key is the pen's: a picture keeps using the default one.
  EXPECT_EQ(GdipSetImageAttributesColorKeys(attributes, ColorAdjustTypePen, 1, 0, 0xFFFFFFFFu), GpStatus::Ok);
  TPixelImage target(2, 2);
  // The picture has no such grey, so a pixel that still shows it was not drawn.
  target.Fill(0xFF808080u);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromPixelImage(&target, &g), GpStatus::Ok);
  // The pen's key covers every colour; if it were used here, no pixel at all would be drawn.
  ASSERT_EQ(GdipDrawImageRectRectI(g, bitmap, 0, 0, 2, 2, 0, 0, 2, 2, UnitPixel, attributes,
                                   nullptr, nullptr),
            GpStatus::Ok);
  EXPECT_EQ(target.Pixel(0, 0), 0xFF808080u);  // red: keyed out
  EXPECT_EQ(target.Pixel(1, 0), 0xFF0000FFu);  // blue stays
  EXPECT_EQ(target.Pixel(0, 1), 0xFF00FF00u);
  // 250 is 0xFA, between 0xF0 and 0xFF, and its green and blue are 0, the only value the range
  // allows for them.
  EXPECT_EQ(target.Pixel(1, 1), 0xFF808080u);  // 250, 0, 0 lies in the range
  // A disabled key draws everything.
  ASSERT_EQ(GdipSetImageAttributesColorKeys(attributes, ColorAdjustTypeDefault, 0, 0xFFF00000u,
                                            0xFFFF0000u),
            GpStatus::Ok);
  ASSERT_EQ(GdipDrawImageRectRectI(g, bitmap, 0, 0, 2, 2, 0, 0, 2, 2, UnitPixel, attributes,
                                   nullptr, nullptr),
            GpStatus::Ok);
  // The same target is drawn over again, and the red pixel that was left out before now replaces
  // the grey.
  EXPECT_EQ(target.Pixel(0, 0), 0xFFFF0000u);
  GdipDisposeImageAttributes(attributes);
  GdipDeleteGraphics(g);
  GdipDisposeImage(bitmap);
}
