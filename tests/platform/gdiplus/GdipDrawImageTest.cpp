// Drawing images: unscaled copies, abort callbacks, interpolation modes against hand-computed
// pixels, and texture brushes smoothed when scaled.
#include "platform/gdiplus/GdipFlat.h"

#include "GdipStarted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A bitmap of one row of greys.
GpBitmap* GreyRow(const std::vector<int>& levels) {
  std::vector<std::uint32_t> pixels;
  for (int v : levels) pixels.push_back(0xFF000000u | std::uint32_t(v) * 0x010101u);
  GpBitmap* bitmap = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromScan0(int(levels.size()), 1, int(4 * levels.size()),
                                      PixelFormat32bppARGB,
                                      reinterpret_cast<std::uint8_t*>(pixels.data()), &bitmap),
            GpStatus::Ok);
  return bitmap;
}

// The blue levels of row 0.
std::vector<int> Levels(const TPixelImage& image) {
  std::vector<int> out;
  for (int x = 0; x < image.Width(); ++x) out.push_back(int(image.Pixel(x, 0) & 0xFF));
  return out;
}

struct TAbortLog {
  int calls = 0;
  int stopAt = 0;  // the call that answers stop; 0: none
};

BOOL StopAt(void* data) {
  auto* log = static_cast<TAbortLog*>(data);
  return ++log->calls == log->stopAt;
}

}  // namespace

// An unscaled image drawn without a clip is copied row by row when every pixel is opaque; the
// pixels are those the painter gives, which draws it under a clip that covers the surface: at
// every offset, partly off each edge or wholly outside, opaque and translucent.
TEST(GdipDrawImage, UnscaledDrawingGivesThePaintersPixelsWithOrWithoutAClip) {
  TStarted started;
  const std::uint32_t opaque[] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u, 0xFFD0E0F0u, 0xFF010203u};
  const std::uint32_t mixed[] = {0xFF102030u, 0x80405060u, 0xFF708090u, 0x00A0B0C0u, 0xFFD0E0F0u, 0x40010203u};
  for (const std::uint32_t* source : {opaque, mixed})
    for (int y : {-3, -1, 0, 1, 2, 4})
      for (int x : {-4, -2, 0, 1, 3, 5}) {
        SCOPED_TRACE(testing::Message() << (source == opaque ? "opaque" : "translucent") << " at " << x << ", " << y);
        GpBitmap* bitmap = nullptr;
        ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 12, PixelFormat32bppARGB,
                                            reinterpret_cast<std::uint8_t*>(const_cast<std::uint32_t*>(source)), &bitmap),
                  GpStatus::Ok);
        TPixelImage plain(5, 4), clipped(5, 4);
        for (TPixelImage* target : {&plain, &clipped}) {
          target->Fill(0xFF336699u);
          GpGraphics* g = nullptr;
          ASSERT_EQ(GdipCreateFromPixelImage(target, &g), GpStatus::Ok);
          if (target == &clipped) {
            ASSERT_EQ(GdipSetClipRectI(g, 0, 0, 5, 4, CombineModeReplace), GpStatus::Ok);
          }
          EXPECT_EQ(GdipDrawImageRectRectI(g, bitmap, x, y, 3, 2, 0, 0, 3, 2, UnitPixel, nullptr, nullptr, nullptr),
                    GpStatus::Ok);
          EXPECT_EQ(GdipDeleteGraphics(g), GpStatus::Ok);
        }
        for (int py = 0; py < 4; ++py)
          for (int px = 0; px < 5; ++px) ASSERT_EQ(plain.Pixel(px, py), clipped.Pixel(px, py)) << px << ", " << py;
        const bool inside = x >= -2 && x <= 4 && y >= -1 && y <= 3;
        if (inside && source == opaque) {
          const int px = std::max(x, 0), py = std::max(y, 0);
          EXPECT_EQ(plain.Pixel(px, py), source[(py - y) * 3 + (px - x)]);
        }
        EXPECT_EQ(GdipDisposeImage(bitmap), GpStatus::Ok);
      }
}

TEST(GdipDrawImage, AbortCallbackStopsTheDrawingBetweenBands) {
  TStarted started;
  std::vector<std::uint32_t> red(4 * 100, 0xFFFF0000u);
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 100, 16, PixelFormat32bppARGB,
                                      reinterpret_cast<std::uint8_t*>(red.data()), &bitmap),
            GpStatus::Ok);
  // Bands of 32 rows; a scaled drawing asks once more before it scales.
  struct {
    const char* name;
    int stopAt;
    int dstHeight;        // 100 copies, 200 scales
    GpStatus status;
    int calls, redRows;   // the rows drawn from the top
  } cases[] = {{"never stops", 0, 100, GpStatus::Ok, 4, 100},
               {"stops before the second band", 2, 100, GpStatus::Aborted, 2, 32},
               {"stops at once", 1, 100, GpStatus::Aborted, 1, 0},
               {"scaled, stops before the scaling", 1, 200, GpStatus::Aborted, 1, 0},
               {"scaled, stops before the second band", 3, 200, GpStatus::Aborted, 3, 32},
               {"scaled, never stops", 0, 200, GpStatus::Ok, 8, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPixelImage target(4, 200);
    target.Fill(0xFFFFFFFFu);
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromPixelImage(&target, &g), GpStatus::Ok);
    TAbortLog log{0, c.stopAt};
    EXPECT_EQ(GdipDrawImageRectRectI(g, bitmap, 0, 0, 4, c.dstHeight, 0, 0, 4, 100, UnitPixel,
                                     nullptr, reinterpret_cast<void*>(&StopAt), &log),
              c.status);
    EXPECT_EQ(log.calls, c.calls);
    int rows = 0;
    while (rows < 200 && target.Pixel(2, rows) == 0xFFFF0000u) ++rows;
    EXPECT_EQ(rows, c.redRows);
    if (rows < 200) {
      EXPECT_EQ(target.Pixel(2, rows), 0xFFFFFFFFu);
    }
    GdipDeleteGraphics(g);
  }
  GdipDisposeImage(bitmap);
}

TEST(GdipDrawImage, InterpolationModesGiveHandComputedPixels) {
  TStarted started;
  // Black and white doubled: pixel centres at 0.5 and 1.5 of the source fall at -0.25, 0.25, 0.75
  // and 1.25. Bilinear: 0.25 and 0.75 of white; Catmull-Rom at a quarter between the two:
  // 255 (0.2265625 - 0.0234375) = 51.8. Eight pixels (four black, four white) shrunk to two:
  // without prefiltering each target centre lies in a black or a white run; the high-quality
  // bilinear filter, four times wider, takes an eighth of the other colour.
  struct {
    const char* name;
    int mode;
    std::vector<int> source;
    std::vector<int> expected;
  } cases[] = {
      {"nearest, enlarged", InterpolationModeNearestNeighbor, {0, 255}, {0, 0, 255, 255}},
      {"bicubic, enlarged", InterpolationModeBicubic, {0, 255}, {0, 52, 203, 255}},
      {"high-quality bilinear, enlarged", InterpolationModeHighQualityBilinear, {0, 255}, {0, 64, 191, 255}},
      {"high-quality bicubic, enlarged", InterpolationModeHighQualityBicubic, {0, 255}, {0, 52, 203, 255}},
      {"high quality reads as high-quality bicubic", InterpolationModeHighQuality, {0, 255}, {0, 52, 203, 255}},
      {"nearest, shrunk", InterpolationModeNearestNeighbor, {0, 0, 0, 0, 255, 255, 255, 255}, {0, 255}},
      {"bicubic, shrunk", InterpolationModeBicubic, {0, 0, 0, 0, 255, 255, 255, 255}, {0, 255}},
      {"high-quality bilinear, shrunk", InterpolationModeHighQualityBilinear, {0, 0, 0, 0, 255, 255, 255, 255}, {32, 223}},
      // 255 x 0.0771 (the cubic weights of the four white pixels over their total of 4).
      {"high-quality bicubic, shrunk", InterpolationModeHighQualityBicubic, {0, 0, 0, 0, 255, 255, 255, 255}, {20, 235}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GpBitmap* bitmap = GreyRow(c.source);
    const int width = int(c.expected.size());
    TPixelImage target(width, 1);
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromPixelImage(&target, &g), GpStatus::Ok);
    ASSERT_EQ(GdipSetInterpolationMode(g, c.mode), GpStatus::Ok);
    ASSERT_EQ(GdipDrawImageRectRectI(g, bitmap, 0, 0, width, 1, 0, 0, int(c.source.size()), 1,
                                     UnitPixel, nullptr, nullptr, nullptr),
              GpStatus::Ok);
    EXPECT_EQ(Levels(target), c.expected);
    EXPECT_EQ(target.Pixel(0, 0) >> 24, 0xFFu);
    GdipDeleteGraphics(g);
    GdipDisposeImage(bitmap);
  }
  // Bilinear (the default) is smooth: greys between black and white.
  GpBitmap* bitmap = GreyRow({0, 255});
  TPixelImage target(4, 1);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromPixelImage(&target, &g), GpStatus::Ok);
  int mode = 0;
  ASSERT_EQ(GdipGetInterpolationMode(g, &mode), GpStatus::Ok);
  EXPECT_EQ(mode, InterpolationModeBilinear);
  ASSERT_EQ(GdipDrawImageRectRectI(g, bitmap, 0, 0, 4, 1, 0, 0, 2, 1, UnitPixel, nullptr, nullptr, nullptr),
            GpStatus::Ok);
  std::vector<int> levels = Levels(target);
  EXPECT_GT(levels[1], 0);
  EXPECT_LT(levels[2], 255);
  EXPECT_LT(levels[1], levels[2]);
  GdipDeleteGraphics(g);
  GdipDisposeImage(bitmap);
}

TEST(GdipDrawImage, ScaledTextureBrushesAreSmoothedUnlessNearest) {
  TStarted started;
  GpBitmap* bitmap = GreyRow({0, 255});
  GpTexture* texture = nullptr;
  ASSERT_EQ(GdipCreateTexture(bitmap, WrapModeTile, &texture), GpStatus::Ok);
  // Texel for pixel, nothing is smoothed; doubled, pixel centres fall a quarter and three
  // quarters between texel centres (the tile wraps round at the left).
  struct {
    const char* name;
    float scale;
    int mode;
    std::vector<int> expected;
  } cases[] = {{"unscaled", 1, InterpolationModeBilinear, {0, 255, 0, 255}},
               {"doubled, bilinear", 2, InterpolationModeBilinear, {64, 64, 191, 191}},
               {"doubled, high quality", 2, InterpolationModeHighQualityBicubic, {64, 64, 191, 191}},
               {"doubled, nearest", 2, InterpolationModeNearestNeighbor, {0, 0, 255, 255}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(GdipResetTextureTransform(texture), GpStatus::Ok);
    ASSERT_EQ(GdipScaleTextureTransform(texture, c.scale, 1, MatrixOrderPrepend), GpStatus::Ok);
    TPixelImage target(4, 1);
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromPixelImage(&target, &g), GpStatus::Ok);
    ASSERT_EQ(GdipSetInterpolationMode(g, c.mode), GpStatus::Ok);
    ASSERT_EQ(GdipFillRectangleI(g, texture, 0, 0, 4, 1), GpStatus::Ok);
    EXPECT_EQ(Levels(target), c.expected);
    GdipDeleteGraphics(g);
  }
  GdipDeleteBrush(texture);
  GdipDisposeImage(bitmap);
}
