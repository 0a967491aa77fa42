// The alpha buffer: integer blend values, nesting, paint life cycle and stored images.
#include "canvas/props/FlexAlpha.h"

#include "canvas/base/CanvasTestValues.h"

#include <gtest/gtest.h>

namespace {

// The image is declared before dc because dc is built from its address, and members are
// initialised in declaration order. The white, opaque start gives every blend a known background.
struct Window {
  TPixelImage image;
  TDeviceContext dc;
  explicit Window(int w = 20, int h = 20) : image(w, h), dc(&image) { image.Fill(kWhite); }
};

// Leaves the canvas with a clear pen and a red brush. The right and bottom edges of r are
// exclusive: {5, 5, 10, 10} colours pixels 5 to 9.
void PaintRed(TCanvas& c, const TRect& r) {
  c.Pen().SetStyle(TPenStyle::psClear);
  c.Brush().SetColor(clRed);
  c.FillRect(r);
}

}  // namespace

TEST(AlphaBuffer, RedOverWhiteAtHalfTransparency) {
  Window w;
  TAlphaBuffer buffer;
  ASSERT_TRUE(buffer.BeginPaint(&w.dc, {0, 0, 20, 20}));
  EXPECT_EQ(buffer.SourceDC(), &w.dc);
  PaintRed(buffer.Canvas(), {5, 5, 10, 10});
  EXPECT_TRUE(buffer.EndPaint(50));
  // Half transparency gives alpha 255 * 50 / 100 = 127 after truncation. White then contributes
  // 255 - 127 = 128 to green and blue, hence 0x80, while red stays at 127 + 128 = 255.
  EXPECT_EQ(w.image.Pixel(5, 5), 0xFFFF8080u);
  EXPECT_EQ(w.image.Pixel(9, 9), 0xFFFF8080u);
  EXPECT_EQ(w.image.Pixel(10, 9), kWhite);
  EXPECT_EQ(w.image.Pixel(4, 5), kWhite);
  EXPECT_EQ(buffer.SourceDC(), nullptr);
  EXPECT_THROW(PaintRed(buffer.Canvas(), {0, 0, 1, 1}), EInvalidOperation)
      << "the canvas has no surface between paints";
}

TEST(AlphaBuffer, TransparencyBoundsAndPaintLifeCycle) {
  // Transparency is a percentage: 0 copies the paint as it is, 100 and above leave the window
  // alone. A negative value makes EndPaint return false and also leaves the window alone.
  struct Case {
    int transparency;
    bool result;
    std::uint32_t pixel;
  } cases[] = {{0, true, 0xFFFF0000}, {100, true, kWhite}, {250, true, kWhite}, {-1, false, kWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transparency);
    Window w;
    TAlphaBuffer buffer;
    ASSERT_TRUE(buffer.BeginPaint(&w.dc, {0, 0, 20, 20}));
    // A refused second BeginPaint must not disturb the paint in progress: the red drawn next still
    // has to reach the window in the first case.
    EXPECT_FALSE(buffer.BeginPaint(&w.dc, {0, 0, 20, 20})) << "already painting";
    PaintRed(buffer.Canvas(), {0, 0, 4, 4});
    EXPECT_EQ(buffer.EndPaint(c.transparency), c.result);
    EXPECT_EQ(w.image.Pixel(1, 1), c.pixel);
    // This holds for the case of -1 too, so even an EndPaint that returns false closes the paint.
    EXPECT_TRUE(buffer.BeginPaint(&w.dc, {0, 0, 20, 20})) << "the paint has ended";
    buffer.EndPaint(100);
  }
  TAlphaBuffer buffer;
  Window w;
  EXPECT_FALSE(buffer.BeginPaint(nullptr, {0, 0, 5, 5}));
  // Left equals right here, so the rectangle has no width and there is nothing to buffer.
  EXPECT_FALSE(buffer.BeginPaint(&w.dc, {5, 5, 5, 9}));
  EXPECT_FALSE(buffer.EndPaint(0)) << "no paint in progress";
}

TEST(AlphaBuffer, BufferCoordinatesFollowThePaintRectangle) {
  Window w(30, 30);
  TAlphaBuffer buffer;
  ASSERT_TRUE(buffer.BeginPaint(&w.dc, {10, 12, 20, 22}));
  // The canvas is addressed in window coordinates, whereas the pixels of Handle() count from the
  // corner of the paint rectangle: window (10, 12) is buffer (0, 0).
  PaintRed(buffer.Canvas(), {10, 12, 11, 13});
  EXPECT_EQ(buffer.Handle()->Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(buffer.Handle()->Pixel(1, 0), 0x00000000u) << "untouched pixels stay transparent";
  EXPECT_TRUE(buffer.EndPaint(0));
  EXPECT_EQ(w.image.Pixel(10, 12), 0xFFFF0000u);
  EXPECT_EQ(w.image.Pixel(11, 12), kWhite);
}

TEST(AlphaBuffer, NestedBufferOverTheSameAreaBlendsIntoItsParent) {
  Window w;
  TAlphaBuffer parent;
  ASSERT_TRUE(parent.BeginPaint(&w.dc, {0, 0, 20, 20}));
  PaintRed(parent.Canvas(), {0, 0, 2, 2});
  TAlphaBuffer child(&parent);
  // The child's source is the parent's canvas, not the window. The child must end before the
  // parent does, or its pixels would miss the parent's own blend.
  ASSERT_TRUE(child.BeginPaint(parent.Canvas().Handle(), {0, 0, 20, 20}));
  PaintRed(child.Canvas(), {5, 5, 10, 10});
  ASSERT_TRUE(child.EndPaint(50));
  // Alpha is 127 while red keeps its full 0xFF: the buffer stores colour not multiplied by alpha.
  // The parent was still empty at this pixel, so no background is mixed in.
  EXPECT_EQ(parent.Handle()->Pixel(5, 5), 0x7FFF0000u) << "half-opaque red in the parent";
  EXPECT_EQ(w.image.Pixel(5, 5), kWhite) << "nothing reaches the window yet";
  ASSERT_TRUE(parent.EndPaint(0));
  // The parent ends with transparency 0, yet the child's alpha of 127 still counts, giving the
  // same value as a direct blend at 50.
  EXPECT_EQ(w.image.Pixel(5, 5), 0xFFFF8080u);
  EXPECT_EQ(w.image.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(w.image.Pixel(12, 12), kWhite);
}

TEST(AlphaBuffer, NestedBufferOverAnotherAreaBlendsThroughACopyOfItsSource) {
  Window w(30, 30);
  TAlphaBuffer parent;
  ASSERT_TRUE(parent.BeginPaint(&w.dc, {2, 2, 22, 22}));
  PaintRed(parent.Canvas(), {2, 2, 22, 22});
  TAlphaBuffer child(&parent);
  ASSERT_TRUE(child.BeginPaint(parent.Canvas().Handle(), {5, 5, 10, 10}));
  child.Canvas().Brush().SetColor(clBlue);
  child.Canvas().FillRect({5, 5, 10, 10});
  ASSERT_TRUE(child.EndPaint(50));
  // The parent's rectangle starts at (2, 2), so its pixel (3, 3) is window pixel (5, 5), the first
  // one the child covers.
  std::uint32_t mixed = parent.Handle()->Pixel(3, 3);
  // The parent is opaque red here, so blue enters with 127 (0x7F), red keeps 255 - 127 = 128
  // (0x80) and the result stays opaque.
  EXPECT_EQ(mixed, 0xFF80007Fu);
  // Buffer pixel (8, 8) is window (10, 10), just past the child's exclusive corner, so it must
  // keep the pure red.
  EXPECT_EQ(parent.Handle()->Pixel(8, 8), 0xFFFF0000u);
  ASSERT_TRUE(parent.EndPaint(0));
  EXPECT_EQ(w.image.Pixel(5, 5), mixed);
  EXPECT_EQ(w.image.Pixel(10, 10), 0xFFFF0000u);
}

TEST(AlphaBuffer, BlendRespectsTheSourceClipping) {
  Window w;
  // The clipping ends at x = 7, inside the red square of columns 5 to 9. Columns 5 and 6 may
  // change, and column 7 must stay white although the buffer holds red there.
  TRegion clip(TRect{0, 0, 7, 20});
  w.dc.SelectClipRgn(&clip);
  TAlphaBuffer buffer;
  ASSERT_TRUE(buffer.BeginPaint(&w.dc, {0, 0, 20, 20}));
  PaintRed(buffer.Canvas(), {5, 5, 10, 10});
  ASSERT_TRUE(buffer.EndPaint(0));
  EXPECT_EQ(w.image.Pixel(6, 6), 0xFFFF0000u);
  EXPECT_EQ(w.image.Pixel(7, 6), kWhite);
}

TEST(AlphaBuffer, StoredImageIsCopiedNearestNeighbour) {
  TBitmap graphic(100, 100);
  // Each pixel carries its own source position, y in the green byte and x in the blue one, so a
  // copied pixel tells where it was read.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) graphic.Image().SetPixel(x, y, 0xFF000000u | (y << 8) | x);
  TAlphaBuffer stored;
  ASSERT_TRUE(stored.StoreFromGraphic(&graphic));
  EXPECT_TRUE(stored.Stored());
  EXPECT_EQ(stored.Width(), 100);

  Window w(300, 300);
  TAlphaBuffer dest;
  ASSERT_TRUE(dest.BeginPaint(&w.dc, {0, 0, 300, 300}));
  EXPECT_FALSE(dest.StoreFromGraphic(&graphic)) << "refused while painting";
  // Halving reads source pixel 2 * x, 2 * y: destination (3, 2) comes from (6, 4), and (49, 49)
  // from (98, 98), which is 0x62 in both bytes.
  ASSERT_TRUE(stored.PaintStored(dest, {0, 0, 50, 50}, {0, 0, 100, 100}));
  // Doubling repeats each source pixel over 2 x 2: destination (62, 3) lies 2 and 3 from the
  // corner, and 2 / 2 = 1 and 3 / 2 = 1 give source (1, 1).
  ASSERT_TRUE(stored.PaintStored(dest, {60, 0, 260, 200}, {0, 0, 100, 100}));
  const TPixelImage& px = *dest.Handle();
  EXPECT_EQ(px.Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(px.Pixel(1, 0), 0xFF000002u);
  EXPECT_EQ(px.Pixel(3, 2), 0xFF000406u);
  EXPECT_EQ(px.Pixel(49, 49), 0xFF006262u);
  EXPECT_EQ(px.Pixel(50, 0), 0x00000000u);
  EXPECT_EQ(px.Pixel(60, 0), 0xFF000000u);
  EXPECT_EQ(px.Pixel(61, 1), 0xFF000000u);
  EXPECT_EQ(px.Pixel(62, 3), 0xFF000101u);
  // The source rectangle reaches x = 101 in an image 100 wide; it is refused, not trimmed.
  EXPECT_FALSE(stored.PaintStored(dest, {0, 0, 10, 10}, {50, 50, 101, 60}));
  dest.EndPaint(100);

  // Storing null succeeds and empties the buffer, so the return value alone does not say that an
  // image is held.
  ASSERT_TRUE(stored.StoreFromGraphic(nullptr));
  EXPECT_FALSE(stored.Stored());
  EXPECT_EQ(stored.Handle(), nullptr);
}

TEST(AlphaBuffer, StoredTransparentBitmapKeepsItsHolesUntouched) {
  TBitmap graphic(2, 1);
  graphic.Image().SetPixel(0, 0, 0xFF00FF00);
  graphic.Image().SetPixel(1, 0, 0xFFFF00FF);
  // The second pixel has exactly this colour and becomes the hole; after the final blend the white
  // of the window must show there.
  graphic.SetTransparentColor(static_cast<TColor>(RGB(255, 0, 255)));
  graphic.SetTransparent(true);
  TAlphaBuffer stored;
  ASSERT_TRUE(stored.StoreFromGraphic(&graphic));
  Window w(2, 1);
  TAlphaBuffer dest;
  ASSERT_TRUE(dest.BeginPaint(&w.dc, {0, 0, 2, 1}));
  ASSERT_TRUE(stored.PaintStored(dest, {0, 0, 2, 1}, {0, 0, 2, 1}));
  ASSERT_TRUE(dest.EndPaint(0));
  EXPECT_EQ(w.image.Pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(w.image.Pixel(1, 0), kWhite);
}
