/*
 * Paints small in-memory pictures and reads single pixels back to check flood fills and the
 * classic frame drawing. Each test builds a Canvas, which starts white, draws through its device
 * context and compares pixels on both sides of the expected edges. Within a test the steps build
 * on each other: the surface fill relies on the red interior left by the border fill.
 */
#include "platform/gdi/FrameControls.h"

#include <gtest/gtest.h>

namespace {

constexpr TColorRef kBlackColour = 0x000000, kRedColour = 0x0000FF, kWhiteColour = 0xFFFFFF;

struct Canvas {
  Canvas(int w, int h) : Image(w, h), Dc(&Image) { Dc.FillRect({0, 0, w, h}, TLogBrush{BS_SOLID, kWhiteColour, 0}); }
  TColorRef At(int x, int y) const { return Dc.GetPixel(x, y); }
  // Image must stay declared before Dc: members are built in declaration order, and Dc takes its
  // address.
  TPixelImage Image;
  TDeviceContext Dc;
};

TEST(FloodFill, BorderAndSurfaceModes) {
  Canvas c(20, 20);
  // Right and bottom are exclusive, so the frame covers columns and rows 2 and 11, and its
  // interior runs from 3 to 10.
  c.Dc.FrameRect({2, 2, 12, 12}, TLogBrush{BS_SOLID, kBlackColour, 0});
  c.Dc.SelectBrush(TLogBrush{BS_SOLID, kRedColour, 0});
  EXPECT_TRUE(c.Dc.ExtFloodFill(5, 5, kBlackColour, FLOODFILLBORDER));
  EXPECT_EQ(c.At(3, 3), kRedColour);
  EXPECT_EQ(c.At(10, 10), kRedColour);
  EXPECT_EQ(c.At(2, 2), kBlackColour);   // the border stays
  EXPECT_EQ(c.At(15, 15), kWhiteColour); // outside stays
  // The seed on the border colour does not qualify.
  EXPECT_FALSE(c.Dc.ExtFloodFill(2, 2, kBlackColour, FLOODFILLBORDER));

  c.Dc.SelectBrush(TLogBrush{BS_SOLID, 0x00FF00, 0});
  EXPECT_TRUE(c.Dc.ExtFloodFill(15, 15, kWhiteColour, FLOODFILLSURFACE));
  EXPECT_EQ(c.At(0, 0), 0x00FF00u);
  EXPECT_EQ(c.At(5, 5), kRedColour);
  EXPECT_FALSE(c.Dc.ExtFloodFill(50, 50, kWhiteColour, FLOODFILLSURFACE));  // outside the surface
}

TEST(FloodFill, StaysInsideTheClip) {
  Canvas c(20, 20);
  c.Dc.IntersectClipRect({0, 0, 10, 20});
  c.Dc.SelectBrush(TLogBrush{BS_SOLID, kRedColour, 0});
  EXPECT_TRUE(c.Dc.ExtFloodFill(1, 1, kWhiteColour, FLOODFILLSURFACE));
  c.Dc.SelectClipRgn(nullptr);
  // The clip's right edge is exclusive too: column 9 is the last one filled.
  EXPECT_EQ(c.At(9, 19), kRedColour);
  EXPECT_EQ(c.At(10, 0), kWhiteColour);
}

TEST(FrameControls, EdgesAndButtons) {
  Canvas c(20, 20);
  TRect r{0, 0, 20, 20};
  DrawEdge(c.Dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
  EXPECT_EQ(r, (TRect{2, 2, 18, 18}));
  EXPECT_EQ(c.At(0, 0), ColorToRGB(clSystemColor | 22));   // outer light
  EXPECT_EQ(c.At(19, 19), ColorToRGB(clSystemColor | 21)); // outer dark shadow
  EXPECT_EQ(c.At(1, 1), kWhiteColour);                            // inner highlight
  EXPECT_EQ(c.At(18, 18), ColorToRGB(clBtnShadow));

  Canvas b(17, 17);
  EXPECT_TRUE(DrawFrameControl(b.Dc, {0, 0, 17, 17}, DFC_SCROLL, DFCS_SCROLLCOMBOBOX));
  EXPECT_EQ(b.At(8, 9), ColorToRGB(clBtnText));  // the arrow in the middle
  EXPECT_EQ(b.At(4, 4), ColorToRGB(clBtnFace));
  EXPECT_FALSE(DrawFrameControl(b.Dc, {0, 0, 17, 17}, 99, 0));
}

}  // namespace
