// Raster images: pixel access and copy on write; rows of three-byte pixels.
#include "platform/image/PackedPixels.h"
#include "platform/image/PixelImage.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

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

// A picture's pixels go to the next picture of their size made by the recycler once its last
// copy is let go, those let go last first; a picture made afresh or from kept pixels is a new
// picture to every cache that tells pictures apart.
TEST(PixelRecycler, PixelsLetGoAreTakenByTheNextPictureOfTheirSize) {
  TPixelRecycler recycler(2);
  TPixelImage a = recycler.Unfilled(8, 4), b = recycler.Unfilled(8, 4);
  a.Fill(0xFF0000FFu);
  b.Fill(0xFF00FF00u);
  const std::uint32_t* aPixels = std::as_const(a).ScanLine(0);
  const std::uint32_t* bPixels = std::as_const(b).ScanLine(0);
  const std::int64_t bIdentity = b.Identity();
  a = TPixelImage();
  b = TPixelImage();
  TPixelImage c = recycler.Unfilled(8, 4), d = recycler.Unfilled(8, 4);
  EXPECT_EQ(std::as_const(c).ScanLine(0), bPixels);
  EXPECT_EQ(std::as_const(d).ScanLine(0), aPixels);
  EXPECT_NE(c.Identity(), bIdentity);
  EXPECT_EQ(c.Width(), 8);
  EXPECT_EQ(c.Height(), 4);
  EXPECT_TRUE(recycler.Unfilled(0, 4).Empty());
  EXPECT_TRUE(recycler.Unfilled(-3, 4).Empty());
}

// Pixels that a copy still shares are not handed out, and pictures outlive the recycler.
TEST(PixelRecycler, PixelsStillSharedStayWithTheirPictures) {
  TPixelImage kept, other;
  {
    TPixelRecycler recycler(4);
    TPixelImage a = recycler.Unfilled(6, 3);
    a.Fill(0xFF123456u);
    kept = a;  // the copy a worker holds while it encodes the page
    a = TPixelImage();
    other = recycler.Unfilled(6, 3);
    EXPECT_NE(std::as_const(other).ScanLine(0), std::as_const(kept).ScanLine(0));
    other.Fill(0xFF000000u);
    EXPECT_EQ(kept.Pixel(5, 2), 0xFF123456u);
    // Pixels of a size no longer made are freed when a picture of another size is made.
    other = TPixelImage();
    EXPECT_EQ(recycler.Unfilled(7, 3).Width(), 7);
  }
  kept.SetPixel(0, 0, 0xFFFFFFFFu);  // the recycler is gone; the picture's pixels are not
  EXPECT_EQ(kept.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(kept.Pixel(1, 0), 0xFF123456u);
}

// The conversions by their per-pixel definitions, for runs that end at every place in a block of
// four, just short of, at and past a block of sixteen, and with bytes around the run that must
// stay as they are.
TEST(PackedPixels, RunsOfEveryLengthMatchTheirDefinition) {
  std::uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (std::size_t count : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 15, 16, 17, 31, 47, 48, 64, 101}) {
    SCOPED_TRACE(count);
    std::vector<std::uint32_t> pixels(count);
    std::vector<std::uint8_t> bgr(3 * count);
    for (auto& p : pixels) p = next();
    for (auto& b : bgr) b = std::uint8_t(next() >> 16);

    std::vector<std::uint8_t> bytes(3 * count + 2, 0xAB);
    PixelsToBgr(pixels.data(), count, bytes.data() + 1);
    std::vector<std::uint8_t> expected(3 * count + 2, 0xAB);
    for (std::size_t i = 0; i < count; ++i)
      for (int c = 0; c < 3; ++c) expected[1 + 3 * i + c] = std::uint8_t(pixels[i] >> (8 * c));
    EXPECT_EQ(bytes, expected);

    std::fill(expected.begin(), expected.end(), 0xAB);
    for (std::size_t i = 0; i < count; ++i)
      for (int c = 0; c < 3; ++c) expected[1 + 3 * i + c] = bgr[3 * i + 2 - c];
    std::fill(bytes.begin(), bytes.end(), 0xAB);
    SwapBgrRgb(bgr.data(), count, bytes.data() + 1);
    EXPECT_EQ(bytes, expected);

    std::vector<std::uint32_t> back(count + 2, 0xABABABABu), wanted(count + 2, 0xABABABABu);
    for (std::size_t i = 0; i < count; ++i)
      wanted[1 + i] = 0xFF000000u | bgr[3 * i + 2] << 16 | bgr[3 * i + 1] << 8 | bgr[3 * i];
    BgrToPixels(bgr.data(), count, back.data() + 1);
    EXPECT_EQ(back, wanted);
  }
}
