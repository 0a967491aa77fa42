// The GDI+ flat API stand-in: start-up, honest refusals, and bitmaps from memory.
#include "platform/gdiplus/GdipFlat.h"

#include <gtest/gtest.h>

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

  // Rows of 24-bit pixels from memory (B, G, R), then drawing with attributes refused.
  std::uint8_t rows[2][8] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat24bppRGB, rows[0], &bitmap), GpStatus::Ok);
  ARGB color = 0;
  EXPECT_EQ(GdipBitmapGetPixel(bitmap, 1, 1, &color), GpStatus::Ok);
  EXPECT_EQ(color, 0xFF0C0B0Au);
  EXPECT_EQ(GdipBitmapGetPixel(bitmap, 2, 0, &color), GpStatus::InvalidParameter);
  TPixelImage target(2, 2);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromPixelImage(&target, &g), GpStatus::Ok);
  int attributes = 0;
  EXPECT_EQ(GdipDrawImageRectRectI(g, bitmap, 0, 0, 2, 2, 0, 0, 2, 2, UnitPixel, &attributes,
                                   nullptr, nullptr),
            GpStatus::NotImplemented);
  EXPECT_EQ(GdipDrawImageRectRectI(g, bitmap, 0, 0, -2, 2, 0, 0, 2, 2, UnitPixel, nullptr,
                                   nullptr, nullptr),
            GpStatus::NotImplemented);
  EXPECT_EQ(GdipDrawImageI(g, bitmap, 0, 0), GpStatus::Ok);
  EXPECT_EQ(target.Pixel(0, 0), 0xFF030201u);
  EXPECT_EQ(GdipDeleteGraphics(g), GpStatus::Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), GpStatus::Ok);
  GdiplusShutdown(token);
}
