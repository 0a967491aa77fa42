// The focus frame's arithmetic: the blur kernel, the blur, the premultiplied alpha, the mask,
// and the frame window with its hook.
#include "controls/grid/focus/FocusFrame.h"

#include <gtest/gtest.h>

// Pins the focus frame down in the order its parts build on each other: a normalised kernel feeds
// the blur, the blur softens a ring mask, and the mask's red byte becomes the alpha that
// premultiplies the colours. The window test then places the finished frame around a cell and
// drives the hook. Bitmaps here are 24-bit blue, green, red, except the alpha mask and the ones
// that must be refused.
TEST(FocusFrame, KernelHalfSizeByRadius) {
  struct Case {
    float radius;
    int half;
  };
  for (const Case& c : {Case{3, 8}, Case{1, 2}, Case{100, 9}}) {
    SCOPED_TRACE(c.radius);
    TBlurKernel k = MakeBlurKernel(c.radius);
    EXPECT_EQ(k.HalfSize, c.half);
    float sum = 0;
    // Weights are centred on index 10, so a half size of 8 uses indexes 2 to 18. They must add up
    // to 1, or the blur would brighten or darken the picture.
    for (int i = 10 - k.HalfSize; i <= 10 + k.HalfSize; ++i) sum += k.Weights[i];
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
  }
}

TEST(FocusFrame, BlurKeepsWhiteAndRefuses32Bits) {
  TFocusBitmap white;
  white.SetSize(50, 50, 24);
  white.Fill(0xFFFFFF);
  GaussianBlur(white, 3);
  // Corners and edges are sampled as well as the inside: kernel places that fall outside the
  // bitmap must not pull the border towards black.
  for (int y : {0, 15, 25, 49})
    for (int x : {0, 15, 25, 49}) EXPECT_EQ(white.Pixel(x, y)[1], 255) << x << "," << y;
  TFocusBitmap deep;
  deep.SetSize(4, 4, 32);
  deep.Fill(0x808080);
  try {
    GaussianBlur(deep, 3);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Blur only works for 24-bit bitmaps");
  }
  EXPECT_EQ(deep.Pixel(1, 1)[0], 0x80);  // untouched
}

TEST(FocusFrame, BlurSpreadsAnEdgeSymmetrically) {
  TFocusBitmap b;
  b.SetSize(9, 1, 24);
  b.Pixel(4, 0)[0] = 255;
  GaussianBlur(b, 1);
  EXPECT_EQ(b.Pixel(3, 0)[0], b.Pixel(5, 0)[0]);
  EXPECT_GT(b.Pixel(4, 0)[0], b.Pixel(3, 0)[0]);
  // Radius 1 has half size 2, so the byte at column 4 reaches columns 2 to 6 and column 0 stays
  // black.
  EXPECT_EQ(b.Pixel(0, 0)[0], 0);
}

TEST(FocusFrame, AlphaFromMaskPremultipliesRoundingHalfToEven) {
  TFocusBitmap mask, colors;
  mask.SetSize(2, 1, 24);
  mask.Pixel(0, 0)[2] = 128;  // red byte
  mask.Pixel(0, 0)[0] = 7;    // other bytes do not count
  colors.SetSize(2, 1, 24);
  colors.Fill(0xFDD397);
  TGridAlphaMask alpha;
  alpha.SetAlphaFromMask(mask, colors, 0);
  ASSERT_EQ(alpha.Width(), 2);
  const std::uint8_t* p = alpha.Pixel(0, 0);
  EXPECT_EQ(p[3], 128);
  // The colour is 0xFDD397 with blue in the high byte; 253 * 128 / 255 = 126.996, which rounds to
  // 127.
  EXPECT_EQ(p[0], 127);  // blue 253
  EXPECT_EQ(p[1], 106);  // green 211
  EXPECT_EQ(p[2], 76);   // red 151
  EXPECT_EQ(alpha.Pixel(1, 0)[3], 0);
  TFocusBitmap deep;
  deep.SetSize(3, 3, 32);
  alpha.SetAlphaFromMask(mask, deep, 0);  // a colour bitmap of another format: nothing
  EXPECT_EQ(alpha.Width(), 2);
  TGridAlphaMask copy;
  copy.SetSize(2, 1, 32);
  alpha.Opacity = 230;
  copy.Assign(alpha);
  EXPECT_EQ(copy.Opacity, 230);
  EXPECT_EQ(copy.Pixel(0, 0)[2], 76);
}

TEST(FocusFrame, RoundRectMaskIsARingAroundABlackMiddle) {
  TFocusBitmap mask;
  MakeRoundRectMask(mask, 73, 33, 4, 5, 0);
  EXPECT_EQ(mask.BitsPerPixel(), 24);
  EXPECT_EQ(mask.Pixel(36, 16)[2], 0);    // middle
  EXPECT_EQ(mask.Pixel(36, 4)[2], 255);   // the top edge under the pen (2 + 2 - 2 .. + 4)
  EXPECT_EQ(mask.Pixel(0, 0)[2], 0);
  MakeRoundRectMask(mask, 73, 33, 0, 5, 0);  // no pen: filled
  EXPECT_EQ(mask.Pixel(36, 16)[2], 255);
  MakeRoundRectMask(mask, 73, 33, 4, 5, 3);
  EXPECT_GT(mask.Pixel(36, 1)[2], 0);  // the blur spreads the ring outward
  EXPECT_LT(mask.Pixel(36, 1)[2], 255);
}

TEST(FocusFrame, WindowShowsAroundTheCellAndFollowsThroughTheHook) {
  TCustomControl form;
  form.SetBounds(0, 0, 300, 200);
  TCustomControl grid;
  grid.SetParent(&form);
  grid.SetBounds(10, 20, 200, 100);
  TGridFocusWindow frame;
  // The cell is 64 by 24 in grid coordinates, but the frame is a child of the form, so the grid's
  // own offset is added: left 10 + 64 - 4 = 70, right 10 + 128 + 5 = 143.
  frame.ShowFor(&grid, {64, 24, 128, 48});
  EXPECT_EQ(frame.Parent(), &form);
  EXPECT_TRUE(frame.Visible());
  EXPECT_EQ(frame.BoundsRect(), (TRect{10 + 60, 20 + 20, 10 + 60 + 73, 20 + 20 + 33}));
  EXPECT_EQ(frame.Frame().Opacity, 230);
  int moves = 0;
  SetFocusGrid(&grid, [&] { ++moves; });
  FocusFrameHook(0x46);
  FocusFrameHook(0x47);
  FocusFrameHook(0x0F);
  EXPECT_EQ(moves, 2);
  // The hook takes only a message number, so grid and callback live outside the test. They are
  // cleared here because the callback refers to the local counter.
  SetFocusGrid(nullptr, nullptr);
  FocusFrameHook(0x47);
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(FocusGrid(), nullptr);
}

TEST(FocusFrame, BlurOfRadiusZeroLeavesTheBitmap) {
  TFocusBitmap b;
  b.SetSize(30, 30, 24);
  b.Pixel(3, 3)[0] = 200;
  GaussianBlur(b, 0);  // the kernel would be NaN, cast to bytes
  EXPECT_EQ(b.Pixel(3, 3)[0], 200);
  EXPECT_EQ(b.Pixel(4, 3)[0], 0);
}
