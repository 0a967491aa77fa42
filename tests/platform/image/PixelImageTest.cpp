// Raster images: pixel access and copy on write.
#include "platform/image/PixelImage.h"

#include <gtest/gtest.h>

TEST(PixelImage, PixelsAndCopyOnWrite) {
  TPixelImage a(3, 2);
  EXPECT_EQ(a.Pixel(2, 1), 0u);
  a.SetPixel(1, 1, 0xFF112233);
  TPixelImage b = a;
  b.SetPixel(1, 1, 0xFF000000);
  EXPECT_EQ(a.Pixel(1, 1), 0xFF112233u);
  EXPECT_EQ(b.ScanLine(1)[1], 0xFF000000u);
  EXPECT_EQ(a.Pixel(5, 5), 0u);
  a.SetPixel(-1, 0, 1);  // ignored
  EXPECT_TRUE(TPixelImage(0, 5).Empty());
}
