// Line caps: extents per style, shapes at a line end, and painting on open figures only.
#include "canvas/shapes/LineCaps.h"

#include "canvas/base/CanvasTestValues.h"
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

namespace {

// Compares whole pixels, alpha included, so blended edge pixels are not counted. The tests go from
// numbers to pictures: the extents of a style for a given size, then the points of its shape at a
// line's end, and last the painting, which decides whether a figure gets caps at all and which way
// they face. Only the painting tests look at pixels, on a white image of 100 by 100.
int CountColoured(const TPixelImage& image, std::uint32_t colour) {
  int n = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) == colour;
  return n;
}
}  // namespace

TEST(LineCaps, ExtentsPerStyle) {
  struct Case {
    int style, lineLength;
    // Extents are relative to the line's end, with the line coming from the left: negative x lies
    // back along the line, positive x beyond the end. For size 10, {-10, -5, 0, 5} reaches 10 back
    // and 5 to either side.
    TRect bounds;
  } cases[] = {
      {-1, 0, {-5, -5, 0, 5}},   {-2, 0, {-10, -5, 0, 5}},  {-3, 0, {0, -5, 5, 5}},    {-4, 0, {-5, -5, 5, 5}},
      {-5, 0, {-10, -5, 0, 5}},  {-6, 0, {-15, -5, 0, 5}},  {-7, 0, {0, -5, 10, 5}},   {-8, 0, {-5, -5, 10, 5}},
      {-9, 10, {-10, -5, 0, 5}}, {-13, 10, {-10, -5, 0, 5}}, {-18, 10, {-10, -5, 0, 5}}, {-14, 5, {-5, -5, 5, 5}},
      {-17, 5, {-5, -5, 5, 5}},  {-16, 2, {-2, -2, 2, 2}},
  };
  for (const Case& c : cases) {
    TLineCapInfo info;
    ASSERT_TRUE(GetLineCapInfo(c.style, info, 10)) << c.style;
    EXPECT_EQ(info.Size, 10);
    EXPECT_EQ(info.LineLength, c.lineLength) << c.style;
    EXPECT_EQ(info.Bounds, c.bounds) << c.style;
  }
  for (int style : {0, -19, 3}) {
    TLineCapInfo info;
    // Filled with ones beforehand, so the check below shows that the bounds are cleared even
    // though the call reports no cap.
    info.Bounds = {1, 1, 1, 1};
    EXPECT_FALSE(GetLineCapInfo(style, info, 10)) << style;
    EXPECT_EQ(info.Bounds, TRect{}) << style;
  }
}

TEST(LineCaps, ShapesAtTheLineEnd) {
  struct Case {
    int style;
    TPointArray points;
    // The line ends at (100, 0) and the size is 20, so shapes spread 10 to either side. Style -10
    // has its tip on the end and its base at 100 - 20 = 80; style -12 is turned round, with the
    // tip at 80.
    TPointTypeArray types;
  } cases[] = {
      {-1, {{100, 0}, {90, -10}, {100, 0}, {90, 10}}, {N, E, N, E}},
      {-10, {{100, 0}, {80, -10}, {80, 10}}, {N, N, C}},
      {-12, {{80, 0}, {100, 10}, {100, -10}}, {N, N, C}},
      {-14, {{90, -10}, {110, -10}, {110, 10}, {90, 10}}, {N, N, N, C}},
      {-17, {{90, 0}, {100, -10}, {110, 0}, {100, 10}}, {N, N, N, C}},
  };
  for (const Case& c : cases) {
    TLineCapData data;
    ASSERT_TRUE(BuildLineCap(c.style, {0, 0}, {100, 0}, 20, data)) << c.style;
    EXPECT_EQ(data.Points, c.points) << c.style;
    EXPECT_EQ(data.PointTypes, c.types) << c.style;
  }
  TLineCapData circle;
  ASSERT_TRUE(BuildLineCap(-15, {0, 0}, {100, 0}, 20, circle));
  ASSERT_EQ(circle.Points.size(), 12u);
  EXPECT_EQ(circle.PointTypes, (TPointTypeArray{N, K, K, N, K, K, N, K, K, C, K, K}));
  // The outline begins on the side facing the line, and half way through its twelve points it is
  // on the far side: 110 - 90 = 20, the cap's size.
  EXPECT_EQ(circle.Points[0], (TPoint{90, 0}));
  EXPECT_EQ(circle.Points[6], (TPoint{110, 0}));
  // Coinciding last points: every shape collapses onto the end.
  for (int style : {-1, -14, -9}) {
    TLineCapData data;
    ASSERT_TRUE(BuildLineCap(style, {7, 7}, {7, 7}, 20, data));
    for (const TPoint& p : data.Points) EXPECT_EQ(p, (TPoint{7, 7})) << style;
  }
}

TEST(LineCaps, OnlyOpenFiguresOfSeveralNodesGetCaps) {
  TCapPaintInfo arrow{-10, kNoCapColor, 0x0000FF, 20};  // filled red, no outline
  struct Case {
    const char* name;
    TPointArray points;
    TPointTypeArray types;
    bool painted;
  } cases[] = {
      {"open line", {{10, 50}, {90, 50}}, {N, E}, true},
      {"closed figure", {{10, 50}, {90, 50}, {50, 90}}, {N, N, C}, false},
      {"single node", {{10, 50}}, {E}, false},
  };
  for (const Case& c : cases) {
    TPixelImage image(100, 100);
    image.Fill(kWhite);
    TDeviceContext dc(&image);
    // The cap before the point lists belongs to the beginning of the figure and the last argument
    // to its end, so the arrow is expected at (90, 50).
    PaintCurveCaps(dc, 1, {}, nullptr, c.types, c.points, arrow);
    EXPECT_EQ(CountColoured(image, kRed) > 0, c.painted) << c.name;
    EXPECT_EQ(dc.Pen().Style, PS_SOLID) << "pen selected back";
  }
}

TEST(LineCaps, BeginCapFollowsTheFirstControlPoint) {
  // The curve leaves (50, 80) upwards towards its first control point.
  TPointArray points{{50, 80}, {50, 0}, {90, 0}, {90, 10}};
  TPointTypeArray types{N, K, K, E};
  TPixelImage image(100, 100);
  image.Fill(kWhite);
  TDeviceContext dc(&image);
  PaintCurveCaps(dc, 1, {-10, kNoCapColor, 0x0000FF, 20}, nullptr, types, points, {});
  // The tip is at (50, 80) and the base 20 pixels up, so (50, 70) is in the middle of the arrow.
  // Laid along the chord to (90, 10) instead, it would just miss that pixel: 8.7 along and 5.0
  // across, where the arrow is only 4.3 wide to each side.
  EXPECT_EQ(image.Pixel(50, 70), kRed) << "the arrow lies along the tangent";
  EXPECT_EQ(image.Pixel(50, 90), kWhite);
  EXPECT_EQ(image.Pixel(62, 80), kWhite);
}

TEST(LineCaps, FillAndOutlineColoursAreEachOptional) {
  struct Case {
    const char* name;
    TColorRef outline, fill;
    bool centreRed, edgeRed;
  } cases[] = {
      {"fill only", kNoCapColor, 0x0000FF, true, true},
      {"outline only", 0x0000FF, kNoCapColor, false, true},
      {"neither", kNoCapColor, kNoCapColor, false, false},
  };
  for (const Case& c : cases) {
    TPixelImage image(100, 100);
    image.Fill(kWhite);
    TDeviceContext dc(&image);
    // A square cap of side 20 centred on (80, 50).
    PaintCurveCaps(dc, 1, {}, nullptr, {N, E}, {{10, 50}, {80, 50}}, {-14, c.outline, c.fill, 20});
    // The square covers 70 to 90 by 40 to 60. Row 44 keeps clear of the line's own row 50: x = 84
    // is well inside, while x = 70 is the left edge, which the fill covers as well when there is
    // no outline.
    EXPECT_EQ(image.Pixel(84, 44) == kRed, c.centreRed) << c.name;
    EXPECT_EQ(image.Pixel(70, 44) == kRed, c.edgeRed) << c.name;
  }
}
