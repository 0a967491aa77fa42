// Pixel rules of the device-context stand-in: edges of shapes, lines, raster operations,
// block transfers, clipping and paths.
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DeviceContext_p.h"
#include "platform/gdi/PenDashes.h"
#include "platform/gdi/PreparedStretches.h"

#include "support/TestColors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

struct Surface {
  TPixelImage image;
  TDeviceContext dc;
  Surface(int w = 20, int h = 20) : image(w, h), dc(&image) { image.Fill(kWhite); }
  bool Painted(int x, int y) const { return image.Pixel(x, y) != kWhite; }
  // Columns of row y that are painted, as a string of '#' and '.'.
  std::string Row(int y, int from = 0, int to = -1) const {
    std::string s;
    if (to < 0) to = image.Width();
    for (int x = from; x < to; ++x) s += Painted(x, y) ? '#' : '.';
    return s;
  }
  int CountPainted() const {
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) n += Painted(x, y);
    return n;
  }
};

TLogBrush Solid(TColorRef c) { return {BS_SOLID, c, 0}; }

}  // namespace

TEST(DeviceContextEdges, RectangleCoversRightMinusOneWithPenAndMinusTwoWithout) {
  Surface withPen;
  withPen.dc.SelectBrush(Solid(RGB(255, 0, 0)));
  withPen.dc.Rectangle(0, 0, 10, 10);
  EXPECT_EQ(withPen.Row(0, 0, 12), "##########..");
  EXPECT_EQ(withPen.Row(9, 0, 12), "##########..");
  EXPECT_FALSE(withPen.Painted(0, 10));
  EXPECT_EQ(withPen.image.Pixel(0, 0), kBlack);
  EXPECT_EQ(withPen.image.Pixel(5, 5), kRed);

  Surface noPen;
  noPen.dc.SelectPen({PS_NULL, 0, 0});
  noPen.dc.SelectBrush(Solid(RGB(255, 0, 0)));
  noPen.dc.Rectangle(0, 0, 10, 10);
  EXPECT_EQ(noPen.Row(0, 0, 12), "#########...");
  EXPECT_EQ(noPen.Row(8, 0, 12), "#########...");
  EXPECT_FALSE(noPen.Painted(0, 9));
  EXPECT_EQ(noPen.CountPainted(), 81);
}

// Rectangles on whole pixels are filled without the general polygon rasterizer; they must give
// the pixels it gives (a repeated corner sends the same polygon through it).
TEST(DeviceContextEdges, WholePixelRectanglesFillAsTheGeneralRasterizerDoes) {
  const std::vector<TPoint> polygons[] = {
      {{2, 3}, {11, 3}, {11, 9}, {2, 9}},
      {{11, 9}, {11, 3}, {2, 3}, {2, 9}},
      {{-4, -6}, {7, -6}, {7, 5}, {-4, 5}},
      {{14, 1}, {30, 1}, {30, 25}, {14, 25}},
      {{5, 5}, {5, 5}, {5, 9}, {5, 9}},
  };
  TRegion clip = TRegion(TRect{0, 0, 6, 20}).United(TRegion(TRect{9, 4, 20, 7}));
  for (const auto& points : polygons)
    for (bool clipped : {false, true}) {
      SCOPED_TRACE(testing::Message() << points[0].X << "," << points[0].Y << " to " << points[2].X << ","
                                      << points[2].Y << (clipped ? " clipped" : ""));
      Surface fast(20, 20), general(20, 20);
      for (Surface* s : {&fast, &general}) {
        s->dc.SelectPen({PS_NULL, 0, 0});
        s->dc.SelectBrush(Solid(RGB(255, 0, 0)));
        if (clipped) s->dc.SelectClipRgn(&clip);
      }
      fast.dc.Polygon(points);
      std::vector<TPoint> repeated = points;
      repeated.push_back(points.back());
      general.dc.Polygon(repeated);
      for (int y = 0; y < 20; ++y) ASSERT_EQ(fast.Row(y), general.Row(y)) << "row " << y;
    }
}

TEST(DeviceContextEdges, EllipseAndRoundRectStayInsideTheSameBox) {
  for (bool pen : {true, false}) {
    for (int kind = 0; kind < 2; ++kind) {
      SCOPED_TRACE(testing::Message() << "pen " << pen << " kind " << kind);
      Surface s;
      if (!pen) s.dc.SelectPen({PS_NULL, 0, 0});
      s.dc.SelectBrush(Solid(0));
      if (kind == 0) s.dc.Ellipse(2, 2, 12, 12);
      else s.dc.RoundRect(2, 2, 12, 12, 4, 4);
      int last = pen ? 11 : 10;
      TRect box{20, 20, 0, 0};
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
          if (s.Painted(x, y)) box = {std::min(box.Left, x), std::min(box.Top, y),
                                      std::max(box.Right, x), std::max(box.Bottom, y)};
      EXPECT_EQ(box, (TRect{2, 2, last, last}));
    }
  }
}

TEST(DeviceContextEdges, LineToLeavesOutItsEndPoint) {
  Surface s;
  s.dc.MoveTo(0, 0);
  s.dc.LineTo(5, 0);
  EXPECT_EQ(s.Row(0, 0, 7), "#####..");
  EXPECT_EQ(s.dc.CurrentPosition(), (TPoint{5, 0}));
  s.dc.MoveTo(3, 2);
  s.dc.LineTo(3, 6);
  EXPECT_TRUE(s.Painted(3, 5));
  EXPECT_FALSE(s.Painted(3, 6));
}

TEST(DeviceContextEdges, FillRectLeavesOutRightAndBottom) {
  Surface s;
  s.dc.FillRect({2, 3, 6, 5}, Solid(0));
  EXPECT_EQ(s.CountPainted(), 8);
  EXPECT_TRUE(s.Painted(5, 4));
  EXPECT_FALSE(s.Painted(6, 4));
  EXPECT_FALSE(s.Painted(5, 5));
}

TEST(DeviceContextEdges, PolygonFillsOddEvenUnlessWinding) {
  // Two overlapping squares drawn as one polygon list in the same direction.
  std::vector<std::vector<TPoint>> polys{{{0, 0}, {8, 0}, {8, 8}, {0, 8}},
                                         {{4, 4}, {12, 4}, {12, 12}, {4, 12}}};
  Surface alternate;
  alternate.dc.SelectPen({PS_NULL, 0, 0});
  alternate.dc.SelectBrush(Solid(0));
  alternate.dc.PolyPolygon(polys);
  EXPECT_TRUE(alternate.Painted(1, 1));
  EXPECT_FALSE(alternate.Painted(5, 5));
  EXPECT_FALSE(alternate.Painted(8, 1));  // right edge left out

  Surface winding;
  winding.dc.SelectPen({PS_NULL, 0, 0});
  winding.dc.SelectBrush(Solid(0));
  winding.dc.SetPolyFillMode(WINDING);
  winding.dc.PolyPolygon(polys);
  EXPECT_TRUE(winding.Painted(5, 5));
}

TEST(DeviceContextRasterOps, XorTwiceRestoresAndNotInverts) {
  Surface s;
  s.dc.FillRect({0, 0, 20, 10}, Solid(RGB(10, 200, 30)));
  TPixelImage before = s.image;
  before.ScanLine(0);  // detach
  s.dc.SetROP2(R2_XORPEN);
  s.dc.SelectPen({PS_SOLID, 3, RGB(255, 0, 255)});
  s.dc.SelectBrush(Solid(RGB(0, 255, 0)));
  for (int i = 0; i < 2; ++i) {
    s.dc.Rectangle(2, 2, 15, 15);
    s.dc.MoveTo(0, 18);
    s.dc.LineTo(19, 1);
    s.dc.Ellipse(1, 1, 9, 19);
  }
  EXPECT_TRUE(s.image == before);

  s.dc.SetROP2(R2_NOT);
  s.dc.SelectPen({PS_NULL, 0, 0});
  s.dc.Rectangle(0, 0, 3, 3);
  EXPECT_EQ(s.image.Pixel(0, 0), 0xFFF537E1u);
  EXPECT_EQ(s.image.Pixel(2, 2), before.Pixel(2, 2));
}

TEST(DeviceContextRasterOps, InvertAndBlockTransferOperations) {
  Surface s(4, 1);
  s.dc.InvertRect({0, 0, 2, 1});
  EXPECT_EQ(s.image.Pixel(0, 0), kBlack);
  EXPECT_EQ(s.image.Pixel(2, 0), kWhite);

  TPixelImage src(2, 1);
  src.SetPixel(0, 0, 0xFF00FF00);
  src.SetPixel(1, 0, 0x80123456);
  Surface d(2, 1);
  d.dc.BitBlt(0, 0, 2, 1, src, 0, 0, SRCCOPY);
  EXPECT_EQ(d.image.Pixel(1, 0), 0x80123456u) << "a copy keeps all four bytes";
  d.dc.BitBlt(0, 0, 2, 1, src, 0, 0, SRCINVERT);
  EXPECT_EQ(d.image.Pixel(0, 0), kBlack);
  d.dc.PatBlt(0, 0, 2, 1, DSTINVERT);
  EXPECT_EQ(d.image.Pixel(0, 0), kWhite);
  d.dc.PatBlt(0, 0, 1, 1, BLACKNESS);
  EXPECT_EQ(d.image.Pixel(0, 0), kBlack);
}

TEST(DeviceContextBlits, StretchIsNearestNeighbourAndMirrors) {
  TPixelImage src(4, 1);
  for (int x = 0; x < 4; ++x) src.SetPixel(x, 0, 0xFF000000u | x);
  Surface big(8, 1), small(2, 1), mirrored(4, 1);
  big.dc.StretchBlt(0, 0, 8, 1, src, 0, 0, 4, 1, SRCCOPY);
  small.dc.StretchBlt(0, 0, 2, 1, src, 0, 0, 4, 1, SRCCOPY);
  mirrored.dc.StretchBlt(4, 0, -4, 1, src, 0, 0, 4, 1, SRCCOPY);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(big.image.Pixel(x, 0) & 0xFF, unsigned(x / 2));
  EXPECT_EQ(small.image.Pixel(0, 0) & 0xFF, 0u);
  EXPECT_EQ(small.image.Pixel(1, 0) & 0xFF, 2u);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(mirrored.image.Pixel(x, 0) & 0xFF, unsigned(3 - x));
}

// An unscaled copy moves whole rows, a stretched one copies a row above it where both come from
// one source row; every pixel must still land where the pixel-by-pixel rule puts it: inside the
// clip, inside the surface, and only from pixels the source has.
TEST(DeviceContextBlits, CopiesMatchThePixelRule) {
  struct Case {
    const char* name;
    int x, y, w, h, sx, sy;
    TPoint viewport;
    bool clip;
    int sw = 0, sh = 0;  // stretched from this size, 0 for unscaled
  } cases[] = {
      {"inside", 2, 3, 5, 4, 1, 1, {0, 0}, false},
      {"source running out right and below", 0, 0, 9, 9, 4, 5, {0, 0}, false},
      {"source starting before its corner", 3, 3, 6, 6, -2, -3, {0, 0}, false},
      {"destination past the surface's edges", -3, 8, 9, 9, 0, 0, {0, 0}, false},
      {"moved by the viewport origin", 1, 1, 5, 5, 0, 0, {4, -2}, false},
      {"under a clip of two rectangles", 0, 0, 12, 12, 0, 0, {0, 0}, true},
      {"enlarged, the source running out on every side", 0, 1, 11, 10, -2, -1, {0, 0}, false, 10, 11},
      {"enlarged under a clip, moved", -1, 0, 12, 12, 1, 2, {1, 1}, true, 4, 5},
      {"reduced", 1, 1, 5, 4, 0, 0, {0, 0}, true, 7, 8},
  };
  TPixelImage src(7, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 7; ++x) src.SetPixel(x, y, 0x80000000u | std::uint32_t(y << 8 | x));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(12, 12);
    s.dc.SetViewportOrg(c.viewport);
    TRegion clip = TRegion(TRect{1, 1, 5, 9}).United(TRegion(TRect{7, 2, 11, 4}));
    if (c.clip) s.dc.SelectClipRgn(&clip);
    const int sw = c.sw ? c.sw : c.w, sh = c.sh ? c.sh : c.h;
    if (c.sw)
      s.dc.StretchBlt(c.x, c.y, c.w, c.h, src, c.sx, c.sy, sw, sh, SRCCOPY);
    else
      s.dc.BitBlt(c.x, c.y, c.w, c.h, src, c.sx, c.sy, SRCCOPY);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const int lx = x - c.viewport.X, ly = y - c.viewport.Y;
        const int fx = c.sx + (lx - c.x) * sw / c.w, fy = c.sy + (ly - c.y) * sh / c.h;
        const bool inBlock = lx >= c.x && lx < c.x + c.w && ly >= c.y && ly < c.y + c.h;
        const bool inSource = fx >= 0 && fx < 7 && fy >= 0 && fy < 8;
        const bool inClip = !c.clip || clip.Contains(x, y);
        ASSERT_EQ(s.image.Pixel(x, y), inBlock && inSource && inClip ? src.Pixel(fx, fy) : kWhite)
            << x << "," << y;
      }
  }
}

namespace {

// The ternary raster operation's bit (4P + 2S + D) of its index, on the colour bits.
std::uint32_t Rop3(unsigned code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t r = 0;
  for (int bit = 0; bit < 24; ++bit) {
    const unsigned i = (p >> bit & 1) << 2 | (s >> bit & 1) << 1 | (d >> bit & 1);
    r |= std::uint32_t(code >> i & 1) << bit;
  }
  return r | 0xFF000000u;
}

std::uint32_t NextColour(std::uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

}  // namespace

// Every operation with the source, at its own size, stretched and mirrored, over opaque pixels:
// each pixel as the operation's index gives it. The rows cross the words of the background's
// bits (70 pixels).
TEST(DeviceContextBlits, RasterOperationsMatchTheirIndexAtEveryPixel) {
  constexpr int kW = 70, kH = 3;
  std::uint32_t seed = 7;
  TPixelImage src(kW, kH), start(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      src.SetPixel(x, y, 0xFF000000u | NextColour(seed));
      start.SetPixel(x, y, 0xFF000000u | NextColour(seed));
    }
  const TColorRef brush = 0x00C06020;
  const std::uint32_t p = 0x2060C0;
  for (unsigned code = 0; code < 256; ++code)
    for (const int how : {0, 1, 2}) {  // own size, stretched from half the width, mirrored
      TPixelImage image = start;
      image.ScanLine(0);  // a copy of its own
      TDeviceContext dc(&image);
      dc.SelectBrush(Solid(brush));
      const std::uint32_t rop = code << 16;
      if (how == 0) dc.BitBlt(0, 0, kW, kH, src, 0, 0, rop);
      if (how == 1) dc.StretchBlt(0, 0, kW, kH, src, 0, 0, kW / 2, kH, rop);
      if (how == 2) dc.StretchBlt(kW, 0, -kW, kH, src, 0, 0, kW, kH, rop);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const int sx = how == 0 ? x : how == 1 ? x / 2 : kW - 1 - x;
          ASSERT_EQ(image.Pixel(x, y), Rop3(code, p, src.Pixel(sx, y), start.Pixel(x, y)))
              << std::hex << code << std::dec << " how " << how << " at " << x << "," << y;
        }
    }
}

// With transparent pixels taken as the background a drawing is put over, a picture drawn into
// transparent pixels and settled is the picture drawn over white, where it is not left as the
// background itself (transparent, white over white). Each operation is tried after nothing and
// after an XOR that leaves pixels the background XOR-ed with a colour, over transparent pixels
// with opaque ones among them. A block transfer works out pixels that are only the background
// side by side, not one by one.
TEST(DeviceContextBlits, TransparentPixelsTakenAsTheBackgroundSettleAsOverWhite) {
  constexpr int kW = 70, kH = 3;
  std::uint32_t seed = 11;
  TPixelImage src(kW, kH), first(kW, kH), start(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      src.SetPixel(x, y, 0xFF000000u | NextColour(seed));
      // Every seventh pixel black and some white, as a source that leaves the background alone.
      first.SetPixel(x, y, 0xFF000000u | (x % 7 == 0 ? 0 : x % 11 == 0 ? 0xFFFFFF : NextColour(seed)));
      start.SetPixel(x, y, x % 5 == 0 ? 0xFF000000u | NextColour(seed) : 0);
    }
  for (unsigned code = 0; code < 256; ++code)
    for (const bool xorFirst : {false, true}) {
      TPixelImage own = start, white = start;
      own.ScanLine(0);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          if (white.Pixel(x, y) == 0) white.SetPixel(x, y, 0xFFFFFFFFu);
      std::uint64_t singly = 0;
      for (TPixelImage* image : {&own, &white}) {
        TDeviceContext dc(image);
        dc.SelectBrush(Solid(0x00C06020));
        dc.SetTransparentIsBackground(image == &own);
        const std::uint64_t before = BackgroundRulePixels();
        if (xorFirst) dc.BitBlt(0, 0, kW, kH, first, 0, 0, SRCINVERT);
        if (image == &own) singly = BackgroundRulePixels() - before;
        dc.StretchBlt(3, 0, kW - 3, kH, src, 0, 0, kW / 2, kH, code << 16);
        dc.SetTransparentIsBackground(false);
      }
      EXPECT_EQ(singly, 0u) << std::hex << code;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
          ASSERT_EQ(own.Pixel(x, y) ? own.Pixel(x, y) : 0xFFFFFFFFu, white.Pixel(x, y))
              << std::hex << code << std::dec << (xorFirst ? " after an XOR" : "") << " at " << x << "," << y;
    }
  // Over opaque pixels alone, none.
  TPixelImage opaque(kW, kH);
  opaque.Fill(0xFF808080u);
  TDeviceContext dc(&opaque);
  dc.SetTransparentIsBackground(true);
  const std::uint64_t before = BackgroundRulePixels();
  for (std::uint32_t rop : {SRCPAINT, SRCAND, SRCINVERT}) dc.BitBlt(0, 0, kW, kH, src, 0, 0, rop);
  EXPECT_EQ(BackgroundRulePixels(), before);
}

TEST(DeviceContextBlits, UnscaledCopyOfTheSurfaceOntoItselfReadsThePixelsBefore) {
  Surface s(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) s.image.SetPixel(x, y, 0xFF000000u | std::uint32_t(y << 8 | x));
  const TPixelImage before = s.image;  // shares the pixels until the surface is written
  s.dc.BitBlt(1, 1, 5, 5, s.image, 0, 0, SRCCOPY);
  for (int y = 1; y < 6; ++y)
    for (int x = 1; x < 6; ++x) ASSERT_EQ(s.image.Pixel(x, y), before.Pixel(x - 1, y - 1)) << x << "," << y;
  EXPECT_EQ(s.image.Pixel(0, 3), before.Pixel(0, 3));
  // Stretched: its top-left 3 x 3 pixels over the whole surface, two rows and columns to each.
  Surface t(6, 6);
  t.image = before;
  t.dc.StretchBlt(0, 0, 6, 6, t.image, 0, 0, 3, 3, SRCCOPY);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(t.image.Pixel(x, y), before.Pixel(x / 2, y / 2)) << x << "," << y;
}

// A whole picture stretched ahead and copied gives the pixels of the stretch itself, wherever
// it lands and through whatever clip; a stretch of another size, part of the source, a mirrored
// one, a changed source or one not made yet (the painting thread takes it over, and the job then
// makes nothing) is stretched as before.
TEST(DeviceContextBlits, StretchPreparedAheadCopiesThePixelsOfTheStretch) {
  TPixelImage src(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) src.SetPixel(x, y, 0xFF000000u | std::uint32_t(y << 8 | x * 3));
  struct Case {
    const char* name;
    int x, y, w, h, sx, sy, sw, sh;
    TPoint viewport;
    bool clip;
    bool copied;  // the prepared pixels serve
  } cases[] = {
      {"enlarged", 1, 2, 16, 11, 0, 0, 7, 5, {0, 0}, false, true},
      {"reduced", 0, 0, 4, 3, 0, 0, 7, 5, {0, 0}, false, true},
      {"past the surface's edges, moved, clipped", -3, 4, 16, 11, 0, 0, 7, 5, {2, -1}, true, true},
      {"part of the source", 1, 2, 16, 11, 1, 0, 6, 5, {0, 0}, false, false},
      {"mirrored", 17, 2, -16, 11, 0, 0, 7, 5, {0, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface direct(18, 15), copied(18, 15);
    TRegion clip = TRegion(TRect{1, 1, 6, 13}).United(TRegion(TRect{8, 3, 17, 6}));
    for (Surface* s : {&direct, &copied}) {
      s->dc.SetViewportOrg(c.viewport);
      if (c.clip) s->dc.SelectClipRgn(&clip);
    }
    direct.dc.StretchBlt(c.x, c.y, c.w, c.h, src, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
    TPreparedStretches stretches;
    // Made with a colour of its own: a copy of it shows where no stretch ran.
    stretches.Announce(src, std::abs(c.w), c.h)();
    TPixelImage prepared;
    ASSERT_TRUE(TakePreparedStretch(src, std::abs(c.w), c.h, prepared));
    EXPECT_TRUE(prepared == StretchWhole(src, std::abs(c.w), c.h));
    copied.dc.StretchBlt(c.x, c.y, c.w, c.h, src, c.sx, c.sy, c.sw, c.sh, SRCCOPY);
    EXPECT_TRUE(copied.image == direct.image);
  }
  // Taken over before its job ran: the job makes nothing, and the stretch is the device
  // context's own.
  TPreparedStretches stretches;
  auto job = stretches.Announce(src, 16, 11);
  Surface direct(18, 15), taken(18, 15);
  direct.dc.StretchBlt(1, 2, 16, 11, src, 0, 0, 7, 5, SRCCOPY);
  taken.dc.StretchBlt(1, 2, 16, 11, src, 0, 0, 7, 5, SRCCOPY);
  job();
  TPixelImage pixels;
  EXPECT_FALSE(TakePreparedStretch(src, 16, 11, pixels));
  EXPECT_TRUE(taken.image == direct.image);
  // A source written since is another picture.
  TPixelImage changed = src;
  stretches.Announce(changed, 10, 10)();
  changed.SetPixel(0, 0, 0xFF123456u);
  EXPECT_FALSE(TakePreparedStretch(changed, 10, 10, pixels));
  EXPECT_TRUE(TakePreparedStretch(src, 10, 10, pixels));
}

TEST(DeviceContextBlits, StretchAnnouncedAgainGivesNoJobAndIsKeptUntilItsGroupIsPast) {
  TPixelImage src(7, 5);
  src.Fill(0xFF336699u);
  TPreparedStretches stretches;
  auto first = stretches.Announce(src, 12, 9, 2);
  ASSERT_TRUE(bool(first));
  first();
  // The same stretch again, from a copy sharing the pixels: made already, nothing to run.
  EXPECT_FALSE(bool(stretches.Announce(TPixelImage(src), 12, 9, 3)));
  auto otherSize = stretches.Announce(src, 13, 9, 3);
  ASSERT_TRUE(bool(otherSize));
  otherSize();
  TPixelImage pixels;
  stretches.ForgetBefore(2);
  EXPECT_TRUE(TakePreparedStretch(src, 12, 9, pixels));
  stretches.ForgetBefore(3);
  EXPECT_FALSE(TakePreparedStretch(src, 12, 9, pixels));
  EXPECT_TRUE(TakePreparedStretch(src, 13, 9, pixels));
  EXPECT_TRUE(pixels == StretchWhole(src, 13, 9));
  // Forgotten, it may be announced again.
  EXPECT_TRUE(bool(stretches.Announce(src, 12, 9, 4)));
}

TEST(DeviceContextBlits, TransparentColourIsLeftOut) {
  TPixelImage src(2, 1);
  src.SetPixel(0, 0, 0xFF00FF00);
  src.SetPixel(1, 0, 0xFFFF00FF);
  Surface d(2, 1);
  d.dc.TransparentBlt(0, 0, 2, 1, src, 0, 0, 2, 1, RGB(255, 0, 255));
  EXPECT_EQ(d.image.Pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(d.image.Pixel(1, 0), kWhite);
}

TEST(DeviceContextClipping, ClipLimitsPaintingAndSaveRestoreBringsItBack) {
  Surface s;
  s.dc.IntersectClipRect({5, 5, 10, 10});
  int saved = s.dc.SaveDC();
  s.dc.ExcludeClipRect({5, 5, 7, 10});
  s.dc.FillRect({0, 0, 20, 20}, Solid(0));
  EXPECT_EQ(s.CountPainted(), 15);
  EXPECT_TRUE(s.dc.RestoreDC(saved));
  TRegion clip;
  ASSERT_TRUE(s.dc.GetClipRgn(clip));
  EXPECT_EQ(clip, TRegion(TRect{5, 5, 10, 10}));
  s.dc.SelectClipRgn(nullptr);
  EXPECT_FALSE(s.dc.GetClipRgn(clip));
  EXPECT_EQ(s.dc.ClipBox(), (TRect{0, 0, 20, 20}));
  EXPECT_EQ(s.dc.GetPixel(25, 0), CLR_INVALID);
}

TEST(DeviceContextPaths, FillStrokeAndClipToPath) {
  Surface s;
  s.dc.SelectPen({PS_NULL, 0, 0});
  s.dc.SelectBrush(Solid(0));
  s.dc.BeginPath();
  s.dc.MoveTo(2, 2);
  s.dc.LineTo(12, 2);
  s.dc.LineTo(12, 12);
  s.dc.LineTo(2, 12);
  s.dc.CloseFigure();
  s.dc.EndPath();
  EXPECT_EQ(s.CountPainted(), 0) << "building a path draws nothing";
  ASSERT_TRUE(s.dc.HasPath());
  s.dc.FillPath();
  EXPECT_EQ(s.CountPainted(), 100);
  EXPECT_FALSE(s.dc.HasPath());

  Surface c;
  c.dc.BeginPath();
  c.dc.Rectangle(0, 0, 5, 5);
  c.dc.EndPath();
  EXPECT_TRUE(c.dc.SelectClipPath(TRegionOp::Copy));
  c.dc.FillRect({0, 0, 20, 20}, Solid(0));
  EXPECT_EQ(c.CountPainted(), 16);
  EXPECT_FALSE(c.dc.SelectClipPath(TRegionOp::And)) << "no path left";

  Surface w;
  w.dc.SelectPen({PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 3, 0});
  w.dc.BeginPath();
  w.dc.MoveTo(2, 10);
  w.dc.LineTo(12, 10);
  w.dc.EndPath();
  w.dc.StrokePath();
  EXPECT_EQ(w.CountPainted(), 30);
  EXPECT_TRUE(w.Painted(2, 9) && w.Painted(11, 11));
}

TEST(DeviceContextPens, DashedCosmeticPenLeavesGapsAndOpaqueFillsThem) {
  Surface t(30, 2);
  t.dc.SetBkMode(TRANSPARENT);
  t.dc.SelectPen({PS_DASH, 1, 0});
  t.dc.MoveTo(0, 0);
  t.dc.LineTo(30, 0);
  EXPECT_EQ(t.Row(0), std::string(18, '#') + std::string(6, '.') + std::string(6, '#'));
  Surface o(30, 2);
  o.dc.SetBkColor(RGB(255, 0, 0));
  o.dc.SelectPen({PS_DASH, 1, 0});
  o.dc.MoveTo(0, 0);
  o.dc.LineTo(30, 0);
  EXPECT_EQ(o.image.Pixel(20, 0), kRed);
}

TEST(DeviceContextPens, InsideFrameKeepsAWidePenInsideTheBox) {
  Surface s;
  s.dc.SelectPen({PS_INSIDEFRAME, 4, 0});
  s.dc.SelectBrush({BS_NULL, 0, 0});
  s.dc.Rectangle(4, 4, 14, 14);
  EXPECT_FALSE(s.Painted(3, 8));
  EXPECT_TRUE(s.Painted(4, 8));
  EXPECT_TRUE(s.Painted(13, 8));
  EXPECT_FALSE(s.Painted(14, 8));
  EXPECT_TRUE(s.Painted(7, 8));
  EXPECT_FALSE(s.Painted(8, 8));
}

TEST(DeviceContextPens, StyledGeometricPensAreDrawnStyled) {
  // The probe the pen property runs: a dotted geometric pen of width 3 across 10 x 1 pixels.
  TPixelImage image(10, 1);
  image.Fill(kWhite);
  TDeviceContext dc(&image);
  dc.SelectPen({PS_GEOMETRIC | PS_DOT | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 3, 0});
  dc.MoveTo(-1, 0);
  dc.LineTo(11, 0);
  bool differs = false;
  for (int x = 1; x < 10; ++x) differs |= image.Pixel(x, 0) != image.Pixel(0, 0);
  EXPECT_TRUE(differs);
}

// A dashed geometric pen is dashed only where it can reach the surface, each dash where it falls
// when the whole figure lies on the surface: lines that come from far away, leave and come back,
// a slanted line, closed figures half outside, with the standard styles and a pen's own, each end
// cap and join. A line from a million pixels away makes no dashes out there.
TEST(DeviceContextPens, DashedGeometricPensAreDashedOnlyWhereTheyReachTheSurface) {
  const std::vector<TPoint> inAndOut{{-3000, 10}, {20, 10}, {20, 25}, {140, 25}, {140, 5}, {30, 5}};
  const std::vector<TPoint> slanted{{-2000, -1500}, {60, 40}};
  const std::vector<TPoint> halfOut{{-500, -80}, {35, 3}, {35, 28}, {-500, 100}};
  const struct {
    const char* What;
    unsigned Style;
    int Width;
  } pens[] = {
      {"dashes, flat ends", PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 3},
      {"dots, round ends", PS_GEOMETRIC | PS_DOT | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 2},
      {"dash dot dot, square ends, mitred", PS_GEOMETRIC | PS_DASHDOTDOT | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 4},
      {"its own dashes 5 and 3", unsigned(PS_GEOMETRIC) | PS_USERSTYLE | UserPenDashesStyle({5, 3}) | PS_ENDCAP_FLAT, 2},
  };
  // The whole surface holds every figure with room for the pen: nothing of them is left out.
  constexpr int kW = 40, kH = 30;
  const TPoint origin{3040, 1600};
  for (const auto& pen : pens) {
    SCOPED_TRACE(pen.What);
    Surface seen(kW, kH), whole(3200, 1800);
    whole.dc.SetViewportOrg(origin);
    for (Surface* s : {&seen, &whole}) {
      s->dc.SelectPen({pen.Style, pen.Width, 0});
      s->dc.SelectBrush({BS_NULL, 0, 0});
      s->dc.Polyline(inAndOut);
      s->dc.Polyline(slanted);
      s->dc.Polygon(halfOut);
    }
    int differ = 0, painted = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        differ += seen.image.Pixel(x, y) != whole.image.Pixel(x + origin.X, y + origin.Y);
        painted += seen.image.Pixel(x, y) != kWhite;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(painted, 100);
  }
  Surface far(kW, kH);
  far.dc.SelectPen({PS_GEOMETRIC | PS_DOT | PS_ENDCAP_FLAT, 2, 0});
  const std::uint64_t before = DashedOutlineElements();
  far.dc.MoveTo(-1000000, 10);
  far.dc.LineTo(100, 10);
  EXPECT_LT(DashedOutlineElements() - before, 1000u);
  int dotted = 0;
  for (int x = 0; x < kW; ++x) dotted += far.image.Pixel(x, 10) != kWhite;
  EXPECT_GT(dotted, 5);
  EXPECT_LT(dotted, 30);
}

TEST(DeviceContextBrushes, HatchFollowsTheBrushOriginAndBackgroundMode) {
  Surface s(16, 16);
  s.dc.SetBkMode(TRANSPARENT);
  s.dc.FillRect({0, 0, 16, 16}, {BS_HATCHED, 0, HS_VERTICAL});
  EXPECT_EQ(s.Row(0, 0, 16), ".......#.......#");
  EXPECT_EQ(s.Row(9), s.Row(0));
  Surface moved(16, 1);
  moved.dc.SetBrushOrg({3, 0});
  moved.dc.SetBkColor(RGB(255, 0, 0));
  moved.dc.FillRect({0, 0, 16, 1}, {BS_HATCHED, 0, HS_VERTICAL});
  EXPECT_EQ(moved.image.Pixel(2, 0), kBlack);
  EXPECT_EQ(moved.image.Pixel(3, 0), kRed) << "opaque background between the lines";
}

// Every hatch, as its 8 x 8 tile repeated from a brush origin left of and below the surface's
// corner, through a fill and through a rectangle without a pen; the background shows between
// the lines only in opaque mode.
TEST(DeviceContextBrushes, HatchTilesRepeatFromTheBrushOrigin) {
  const struct {
    int hatch;
    const char* tile;  // rows of 8 from the brush origin, '#' for the hatch's colour
  } cases[] = {
      {HS_HORIZONTAL, "........" "........" "........" "........" "........" "........" "........" "########"},
      {HS_VERTICAL, ".......#" ".......#" ".......#" ".......#" ".......#" ".......#" ".......#" ".......#"},
      {HS_FDIAGONAL, "#......." ".#......" "..#....." "...#...." "....#..." ".....#.." "......#." ".......#"},
      {HS_BDIAGONAL, ".......#" "......#." ".....#.." "....#..." "...#...." "..#....." ".#......" "#......."},
      {HS_CROSS, ".......#" ".......#" ".......#" ".......#" ".......#" ".......#" ".......#" "########"},
      {HS_DIAGCROSS, "#......#" ".#....#." "..#..#.." "...##..." "...##..." "..#..#.." ".#....#." "#......#"},
  };
  const TPoint origin{-3, 5};
  for (const auto& c : cases)
    for (bool opaque : {false, true})
      for (bool rectangle : {false, true}) {
        SCOPED_TRACE(testing::Message() << "hatch " << c.hatch << (opaque ? ", opaque" : "") << (rectangle ? ", rectangle" : ""));
        Surface s(19, 13);
        s.dc.SetBrushOrg(origin);
        s.dc.SetBkMode(opaque ? OPAQUE : TRANSPARENT);
        s.dc.SetBkColor(RGB(255, 0, 0));
        const TLogBrush brush{BS_HATCHED, 0, c.hatch};
        if (rectangle) {
          s.dc.SelectBrush(brush);
          s.dc.SelectPen({PS_NULL, 0, 0});
          s.dc.Rectangle(1, 2, 19, 13);
        } else {
          s.dc.FillRect({1, 2, 18, 12}, brush);
        }
        for (int y = 0; y < 13; ++y)
          for (int x = 0; x < 19; ++x) {
            const bool inside = x >= 1 && x < 18 && y >= 2 && y < 12;
            const bool line = c.tile[((y - origin.Y) & 7) * 8 + ((x - origin.X) & 7)] == '#';
            const std::uint32_t expected = !inside ? kWhite : line ? kBlack : opaque ? kRed : kWhite;
            ASSERT_EQ(s.image.Pixel(x, y), expected) << "at " << x << ", " << y;
          }
      }
}

// A pattern brush tiles its picture from the brush origin, in a fill and in a pattern block
// transfer; a monochrome one paints in the text and background colours.
TEST(DeviceContextBrushes, PatternsTileFromTheBrushOrigin) {
  auto tile = std::make_shared<TPixelImage>(3, 1);
  tile->SetPixel(0, 0, 0xFF000000u);
  tile->SetPixel(1, 0, kWhite);
  tile->SetPixel(2, 0, kWhite);
  for (bool blt : {false, true}) {
    Surface s(9, 2);
    s.dc.SetBrushOrg({1, 0});
    if (blt) {
      s.dc.SelectBrush({BS_PATTERN, 0, 0, tile});
      s.dc.PatBlt(0, 0, 9, 2, PATCOPY);
    } else {
      s.dc.FillRect({0, 0, 9, 2}, {BS_PATTERN, 0, 0, tile});
    }
    EXPECT_EQ(s.Row(0), ".#..#..#.") << blt;
    EXPECT_EQ(s.Row(1), s.Row(0));
  }
  Surface mono(3, 1);
  mono.dc.SetTextColor(RGB(255, 0, 0));
  mono.dc.SetBkColor(RGB(0, 0, 255));
  mono.dc.FillRect({0, 0, 3, 1}, {BS_PATTERN, 0, 0, tile, true});
  EXPECT_EQ(mono.image.Pixel(0, 0), kRed);
  EXPECT_EQ(mono.image.Pixel(1, 0), 0xFF0000FFu);
}

TEST(DeviceContextClipping, ViewportOriginMovesDrawingButNotClipRegions) {
  Surface s;
  s.dc.SetViewportOrg({-5, -5});
  s.dc.FillRect({5, 5, 7, 7}, Solid(0));
  EXPECT_TRUE(s.Painted(0, 0));
  EXPECT_TRUE(s.Painted(1, 1));
  EXPECT_FALSE(s.Painted(2, 2));
  EXPECT_EQ(s.dc.ClipBox(), (TRect{5, 5, 25, 25}));
  s.dc.IntersectClipRect({10, 10, 12, 12});
  TRegion clip;
  ASSERT_TRUE(s.dc.GetClipRgn(clip));
  EXPECT_EQ(clip, TRegion(TRect{5, 5, 7, 7})) << "clip regions are in pixels";
  EXPECT_EQ(s.dc.GetPixel(5, 5), CLR_INVALID) << "outside the clipping";
  EXPECT_EQ(s.dc.GetPixel(10, 10), 0xFFFFFFu);
}

TEST(DeviceContextEdges, FarAwayCoordinatesAreClippedNotWalked) {
  Surface s;
  s.dc.MoveTo(-2000000000, 5);
  s.dc.LineTo(2000000000, 5);
  EXPECT_EQ(s.Row(5), std::string(20, '#'));
  s.dc.SelectPen({PS_DASH, 1, 0});
  s.dc.SetBkMode(TRANSPARENT);
  s.dc.MoveTo(-23, 7);
  s.dc.LineTo(100, 7);
  EXPECT_EQ(s.Row(7), std::string(1, '.') + std::string(18, '#') + ".") << "the dash phase counts from the start";
  Surface big;
  big.dc.SelectBrush(Solid(0));
  big.dc.Rectangle(-2000000000, -2000000000, 2000000000, 2000000000);
  EXPECT_EQ(big.CountPainted(), 400);
  Surface e;
  e.dc.SelectPen({PS_GEOMETRIC | PS_SOLID, 5, 0});
  e.dc.SelectBrush({BS_NULL, 0, 0});
  e.dc.Ellipse(-1000000, -1000000, 1000000, 1000000);
  EXPECT_EQ(e.CountPainted(), 0) << "the outline passes far from the surface";
}

TEST(DeviceContextArcs, ArcsRunCounterClockwiseFromStartToEnd) {
  Surface arc(21, 21);
  arc.dc.Arc(0, 0, 21, 21, 20, 10, 10, 0);
  int painted = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      if (arc.Painted(x, y)) {
        ++painted;
        EXPECT_TRUE(x >= 10 && y <= 10) << x << "," << y;
      }
  EXPECT_GT(painted, 12);
  EXPECT_TRUE(arc.Painted(20, 10) || arc.Painted(20, 9));

  Surface pie(21, 21);
  pie.dc.SelectBrush(Solid(RGB(255, 0, 0)));
  pie.dc.Pie(0, 0, 21, 21, 20, 10, 10, 0);
  EXPECT_EQ(pie.image.Pixel(14, 6), kRed);
  EXPECT_FALSE(pie.Painted(6, 14));
  EXPECT_FALSE(pie.Painted(6, 6));

  Surface chord(21, 21);
  chord.dc.SelectBrush(Solid(RGB(255, 0, 0)));
  chord.dc.Chord(0, 0, 21, 21, 20, 10, 10, 0);
  EXPECT_EQ(chord.image.Pixel(17, 4), kRed);
  EXPECT_FALSE(chord.Painted(12, 8)) << "cut off by the chord";
}

TEST(DeviceContextArcs, PiePathClipsToTheSlice) {
  Surface s(21, 21);
  s.dc.BeginPath();
  s.dc.MoveTo(10, 10);
  s.dc.ArcTo(0, 0, 21, 21, 0, 10, 10, 20);  // left to bottom: the lower-left quarter
  s.dc.CloseFigure();
  s.dc.EndPath();
  ASSERT_TRUE(s.dc.SelectClipPath(TRegionOp::Copy));
  s.dc.FillRect({0, 0, 21, 21}, Solid(0));
  EXPECT_TRUE(s.Painted(5, 14));
  EXPECT_FALSE(s.Painted(14, 14));
  EXPECT_FALSE(s.Painted(5, 6));

  Surface b(12, 12);
  b.dc.MoveTo(0, 0);
  b.dc.PolyBezierTo({{0, 10}, {10, 10}, {10, 0}});
  EXPECT_EQ(b.dc.CurrentPosition(), (TPoint{10, 0}));
  EXPECT_TRUE(b.Painted(5, 7) || b.Painted(5, 8));
}

namespace {

// Pixel (x, y)'s centre inside the figures, worked out alone: the edges crossing its row left of
// it (or through it) counted, each by the side of it the centre lies on.
bool CentreInside(const TFigures& figures, bool winding, int x, int y) {
  const double cx = x + 0.5, cy = y + 0.5;
  int around = 0;
  for (const auto& f : figures)
    for (std::size_t i = 0; i < f.Points.size() && f.Points.size() > 1; ++i) {
      TPointF a = f.Points[i], b = f.Points[(i + 1) % f.Points.size()];
      const int direction = a.Y < b.Y ? 1 : -1;
      if (a.Y > b.Y) std::swap(a, b);
      if (!(a.Y <= cy && cy < b.Y)) continue;
      if ((b.X - a.X) * (cy - a.Y) - (b.Y - a.Y) * (cx - a.X) <= 0) around += direction;
    }
  return winding ? around != 0 : around % 2 != 0;
}

}  // namespace

// Figures are filled from their edges row by row with the pixels whose centres lie inside them, a
// centre on an edge inside where the inside lies right of it (or below a level one), whatever
// the shapes, the fill rule, and however far the figures reach beyond the limit. Shapes with
// corners on half pixels put many centres on edges; shapes of many points cross a row more often
// than it has pixels; shapes far from the origin (a million pixels down and across) work out
// their crossings in larger numbers.
TEST(DeviceContextEdges, FillsHoldThePixelsWhoseCentresLieInside) {
  std::srand(124);
  const auto random = [](double lo, double hi) { return lo + (hi - lo) * (std::rand() / double(RAND_MAX)); };
  for (int shape = 0; shape < 600; ++shape) {
    const int shift = shape % 4 == 3 ? 1 << 20 : 0;
    const TRect limit = TRect{-3, 2, 29, 30}.Offset(shift, shift);
    TFigures figures;
    const bool halves = shape % 3 == 0, far = shape % 7 == 0;
    for (int f = 0; f < 1 + shape % 3; ++f) {
      std::vector<TPointF> points;
      for (int k = shape % 10 == 0 ? 40 + std::rand() % 200 : 3 + std::rand() % 10; k > 0; --k) {
        double x = random(-10, 40), y = random(-5, 37);
        if (halves) x = std::round(x * 2) / 2, y = std::round(y * 2) / 2;
        if (far && k == 1) x = -1e7, y = 3e6;
        points.push_back({x + shift, y + shift});
      }
      figures.push_back({points, true});
    }
    const bool winding = shape % 2 == 1;
    const TRegion filled = RasterizeFill(figures, winding, limit);
    for (int y = limit.Top - 1; y <= limit.Bottom; ++y)
      for (int x = limit.Left - 1; x <= limit.Right; ++x) {
        const bool inside = limit.Contains(x, y) && CentreInside(figures, winding, x, y);
        if (filled.Contains(x, y) != inside) {
          ADD_FAILURE() << "shape " << shape << (winding ? " winding" : " alternate") << ": pixel " << x << "," << y
                        << (inside ? " left out" : " filled");
          return;
        }
      }
  }
}

// A limit that reaches the ends of the integers' range fills as any other: the pixels near the
// figures, and runs from one end of the range to the other.
TEST(DeviceContextEdges, FillsReachTheEndsOfTheIntegers) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  const TRect limit{kMin, 0, kMax, 24};
  const TFigures triangle{{{{1.5, 1}, {15, 2.5}, {4, 18}}, true}};
  const TRegion filled = RasterizeFill(triangle, false, limit);
  for (int y = 0; y < 24; ++y)
    for (int x = -2; x < 20; ++x) EXPECT_EQ(filled.Contains(x, y), CentreInside(triangle, false, x, y)) << x << "," << y;
  // A slanted band far wider than the range: each row whole.
  const TFigures band{{{{-1e10, 0.5}, {1e10, 0}, {1e10, 3}, {-1e10, 3.5}}, true}};
  const TRegion wide = RasterizeFill(band, true, limit);
  for (int y : {1, 2})
    for (int x : {kMin, -1, 0, kMax - 1}) EXPECT_TRUE(wide.Contains(x, y)) << x << "," << y;
}

// What cannot be filled fills nothing: a figure of one point or with a coordinate that is not a
// number, and a limit without pixels.
TEST(DeviceContextEdges, FiguresWithoutAnInsideFillNothing) {
  const double nan = std::nan("");
  const TRect limit{0, 0, 20, 20};
  const TFigures triangle{{{{1, 1}, {15, 2}, {4, 18}}, true}};
  ASSERT_FALSE(RasterizeFill(triangle, false, limit).Empty());
  EXPECT_TRUE(RasterizeFill(triangle, false, TRect{5, 5, 5, 9}).Empty());
  EXPECT_TRUE(RasterizeFill({{{{1, 1}}, true}}, false, limit).Empty());
  EXPECT_TRUE(RasterizeFill({{{{1, 1}, {15, nan}, {4, 18}}, true}}, true, limit).Empty());
  EXPECT_TRUE(RasterizeFill({{{{1, 1}, {15, 2}, {4, 18}}, true}, {{{2, 2}, {INFINITY, 3}, {3, 9}}, true}}, false, limit).Empty());
}
