// The GDI+ flat API stand-in: start-up, honest refusals, and bitmaps from memory.
#include "platform/gdiplus/GdipFlat.h"

#include "GdipStarted.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Regions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

TEST(GdipFlat, CallsFailUntilStarted) {
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF000000u, 1, UnitWorld, &pen), GpStatus::GdiplusNotInitialized);
  std::uintptr_t token = 0;
  GdiplusStartupInput input;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), GpStatus::Ok);
  EXPECT_EQ(GdipCreatePen1(0xFF000000u, 1, UnitWorld, &pen), GpStatus::Ok);
  EXPECT_EQ(GdipDeletePen(pen), GpStatus::Ok);
  GdiplusShutdown(token);
  EXPECT_EQ(GdipCreatePen1(0xFF000000u, 1, UnitWorld, &pen), GpStatus::GdiplusNotInitialized);
  input.GdiplusVersion = 2;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), GpStatus::UnsupportedGdiplusVersion);
}

TEST(GdipFlat, RefusesWhatItDoesNotBuild) {
  std::uintptr_t token = 0;
  GdiplusStartupInput input;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), GpStatus::Ok);
  GpBitmap* bitmap = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, 0x00021005 /* 16bpp 555 */, nullptr, &bitmap),
            GpStatus::NotImplemented);
  EXPECT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, 0x12345678, nullptr, &bitmap),
            GpStatus::InvalidParameter);
  EXPECT_EQ(GdipCreateBitmapFromScan0(0, 4, 0, PixelFormat24bppRGB, nullptr, &bitmap),
            GpStatus::InvalidParameter);

  // Rows of 24-bit pixels from memory (B, G, R).
  std::uint8_t rows[2][8] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat24bppRGB, rows[0], &bitmap), GpStatus::Ok);
  ARGB color = 0;
  EXPECT_EQ(GdipBitmapGetPixel(bitmap, 1, 1, &color), GpStatus::Ok);
  EXPECT_EQ(color, 0xFF0C0B0Au);
  EXPECT_EQ(GdipBitmapGetPixel(bitmap, 2, 0, &color), GpStatus::InvalidParameter);
  TPixelImage target(2, 2);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromPixelImage(&target, &g), GpStatus::Ok);
  // A negative width mirrors.
  EXPECT_EQ(GdipDrawImageRectRectI(g, bitmap, 2, 0, -2, 2, 0, 0, 2, 2, UnitPixel, nullptr,
                                   nullptr, nullptr),
            GpStatus::Ok);
  EXPECT_EQ(target.Pixel(0, 0), 0xFF060504u);
  EXPECT_EQ(target.Pixel(1, 1), 0xFF090807u);
  EXPECT_EQ(GdipDrawImageI(g, bitmap, 0, 0), GpStatus::Ok);
  EXPECT_EQ(target.Pixel(0, 0), 0xFF030201u);
  EXPECT_EQ(GdipDeleteGraphics(g), GpStatus::Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), GpStatus::Ok);
  GdiplusShutdown(token);
}


TEST(GdipFlat, RegionDataFromOutsideIsChecked) {
  TStarted started;
  GpRegion* region = nullptr;
  GpRect rect{1, 2, 3, 4};
  ASSERT_EQ(GdipCreateRegionRectI(&rect, &region), GpStatus::Ok);
  std::uint32_t size = 0;
  ASSERT_EQ(GdipGetRegionDataSize(region, &size), GpStatus::Ok);
  std::vector<std::uint8_t> data(size);
  EXPECT_EQ(GdipGetRegionData(region, data.data(), size - 1, nullptr), GpStatus::InsufficientBuffer);
  ASSERT_EQ(GdipGetRegionData(region, data.data(), size, nullptr), GpStatus::Ok);
  GdipDeleteRegion(region);

  // Every cut, a wrong magic, a polygon count far beyond the data and a non-finite point.
  auto withWord = [&](std::size_t at, std::uint32_t v) {
    std::vector<std::uint8_t> d = data;
    std::memcpy(d.data() + at, &v, 4);
    return d;
  };
  const float nan = std::nanf("");
  std::uint32_t nanBits;
  std::memcpy(&nanBits, &nan, 4);
  std::vector<std::vector<std::uint8_t>> hostile = {
      withWord(0, 0x12345678u),      // magic
      withWord(8, 7),                // kind
      withWord(16, 0x40000000u),     // polygons
      withWord(20, 0x7FFFFFFFu),     // points of the first polygon
      withWord(24, nanBits),         // its first x
  };
  for (std::size_t cut = 0; cut < data.size(); ++cut)
    hostile.emplace_back(data.begin(), data.begin() + std::ptrdiff_t(cut));
  for (const auto& d : hostile) {
    GpRegion* r = nullptr;
    EXPECT_EQ(GdipCreateRegionRgnData(d.data(), int(d.size()), &r), GpStatus::InvalidParameter);
    EXPECT_EQ(r, nullptr);
  }
  GpRegion* back = nullptr;
  ASSERT_EQ(GdipCreateRegionRgnData(data.data(), int(data.size()), &back), GpStatus::Ok);
  BOOL visible = 0;
  EXPECT_EQ(GdipIsVisibleRegionPointI(back, 3, 5, nullptr, &visible), GpStatus::Ok);
  EXPECT_TRUE(visible);
  GdipDeleteRegion(back);
}

TEST(GdipFlat, ShapesRefuseBadArgumentsAndStayBounded) {
  TStarted started;
  TPixelImage target(8, 8);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromPixelImage(&target, &g), GpStatus::Ok);
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF000000u, 1, UnitPixel, &pen), GpStatus::Ok);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF000000u, &brush), GpStatus::Ok);
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(GdipDrawLine(g, pen, 0, 0, inf, 0), GpStatus::InvalidParameter);
  EXPECT_EQ(GdipFillRectangle(g, brush, std::nanf(""), 0, 1, 1), GpStatus::InvalidParameter);
  EXPECT_EQ(GdipDrawLines(g, pen, nullptr, 0), GpStatus::InvalidParameter);
  EXPECT_EQ(GdipFillRectangle(g, nullptr, 0, 0, 1, 1), GpStatus::InvalidParameter);
  GpMatrix* matrix = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&matrix), GpStatus::Ok);
  EXPECT_EQ(GdipScaleMatrix(matrix, inf, 1, MatrixOrderPrepend), GpStatus::InvalidParameter);
  EXPECT_EQ(GdipTranslateMatrix(matrix, 1, 1, 2), GpStatus::InvalidParameter);
  GpPoint far{2000000000, 0};
  ASSERT_EQ(GdipScaleMatrix(matrix, 4, 1, MatrixOrderPrepend), GpStatus::Ok);
  EXPECT_EQ(GdipTransformMatrixPointsI(matrix, &far, 1), GpStatus::ValueOverflow);
  // Coordinates far away neither hang nor touch memory outside the target.
  EXPECT_EQ(GdipFillRectangle(g, brush, -1e8f, -1e8f, 2e8f, 2e8f), GpStatus::Ok);
  EXPECT_EQ(target.Pixel(7, 7), 0xFF000000u);
  float pattern[2] = {1e-6f, 1e-6f};
  ASSERT_EQ(GdipSetPenDashArray(pen, pattern, 2), GpStatus::Ok);
  EXPECT_EQ(GdipDrawLine(g, pen, -1e8f, 3, 1e8f, 3), GpStatus::Ok);
  GdipDeleteMatrix(matrix);
  GdipDeleteBrush(brush);
  GdipDeletePen(pen);
  GdipDeleteGraphics(g);
}

// A picture path naming a FIFO or a device: refused at once (opening the FIFO used to wait for
// a writer forever; the ctest timeout stops it).
TEST(GdipFlat, BitmapsAreReadFromRegularFilesOnly) {
  TStarted started;
  TTempDir dir;
  const String fifo = dir.File(u"photo.jpg");
  ASSERT_EQ(::mkfifo(StringToUtf8(fifo).c_str(), 0600), 0);
  for (const String& path : {fifo, String(u"/dev/zero"), dir.Path()}) {
    SCOPED_TRACE(StringToUtf8(path));
    GpBitmap* bitmap = nullptr;
    EXPECT_NE(GdipCreateBitmapFromFile(path.c_str(), &bitmap), GpStatus::Ok);
    EXPECT_EQ(bitmap, nullptr);
  }
}

// A control painted into another picture at an offset: the graphics of its device context
// draws from the context's origin and stays inside the context's clip.
TEST(GdipFlat, GraphicsOfADeviceContextKeepsItsOriginAndClip) {
  TStarted started;
  TPixelImage target(20, 20);
  TDeviceContext dc;
  dc.SelectSurface(&target);
  dc.SetViewportOrg({10, 5});
  TRegion clip(TRect{10, 5, 14, 8});
  dc.SelectClipRgn(&clip);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(&dc, &g), GpStatus::Ok);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFFFF0000u, &brush), GpStatus::Ok);
  ASSERT_EQ(GdipFillRectangleI(g, brush, 0, 0, 20, 20), GpStatus::Ok);
  GdipDeleteBrush(brush);
  GdipDeleteGraphics(g);
  EXPECT_EQ(target.Pixel(10, 5), 0xFFFF0000u);
  EXPECT_EQ(target.Pixel(13, 7), 0xFFFF0000u);
  EXPECT_EQ(target.Pixel(9, 5), 0u);
  EXPECT_EQ(target.Pixel(14, 7), 0u);
  EXPECT_EQ(target.Pixel(0, 0), 0u);
}

// A bitmap made of pixels holds them opaque. Opaque pixels (a page's picture on its way into a
// PDF) are shared with the image they came from instead of copied; others are made opaque in a
// copy of their own, and the image they came from keeps its alpha.
TEST(GdipFlat, BitmapsOfPixelsAreOpaqueAndShareOpaquePixels) {
  TStarted started;
  for (std::uint32_t alpha : {0xFF000000u, 0x80000000u, 0u}) {
    SCOPED_TRACE(alpha);
    TPixelImage source(7, 3);
    source.Fill(alpha | 0x123456u);
    source.SetPixel(6, 2, 0xFF00FF00u);
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromPixelImage(&source, &bitmap), GpStatus::Ok);
    TPixelImage held;
    ASSERT_EQ(GdipGetBitmapPixelImage(bitmap, &held), GpStatus::Ok);
    EXPECT_EQ(held.Pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(held.Pixel(6, 2), 0xFF00FF00u);
    EXPECT_EQ(source.Pixel(0, 0), alpha | 0x123456u);
    const TPixelImage& shared = held;
    const TPixelImage& original = source;
    EXPECT_EQ(shared.ScanLine(0) == original.ScanLine(0), alpha == 0xFF000000u);
    GdipDisposeImage(bitmap);
  }
}
