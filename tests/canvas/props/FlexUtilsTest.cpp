// Units, gradient and bitmap fills, opaque regions and clipping helpers of the canvas.
#include "canvas/props/FlexUtils.h"

#include "platform/windows/ClipboardFormats.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kBlank = 0xFF123456;

// A bitmap canvas prefilled with a colour no fill uses.
struct Board {
  // Fills draw through Canvas() while checks read the same bitmap's image directly, so no drawing
  // state can affect what At returns.
  TBitmap bitmap;
  explicit Board(int w, int h) : bitmap(w, h) { bitmap.Image().Fill(kBlank); }
  TCanvas& Canvas() { return bitmap.Canvas(); }
  std::uint32_t At(int x, int y) const { return bitmap.Image().Pixel(x, y); }
  int Red(int x, int y) const { return (At(x, y) >> 16) & 0xFF; }
};

// Gives pixel (x, y) the value 0xFF00yyxx.
void Number(TBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.Image().SetPixel(x, y, 0xFF000000u | (y << 8) | x);
}

}  // namespace

TEST(Units, ScaleAndDocumentConversionsRoundAndTruncateAsSpecified) {
  // ScaleValue is value * scale / 100000 with halves rounded away from zero: 1500 at 100 is 1.5,
  // so 2, and -1500 gives -2. UnScaleValue is the reverse, value * 100000 / scale: 2 at 3 is
  // 66666.7, so 66667, and a zero scale yields -1. PixelToDoc multiplies by 1000 and stops at the
  // int limits; DocToPixel divides by 1000 and truncates toward zero.
  struct Case {
    const char* name;
    int got, want;
  } cases[] = {
      {"ScaleValue(1500,100)", ScaleValue(1500, 100), 2},
      {"ScaleValue(-1500,100)", ScaleValue(-1500, 100), -2},
      {"ScaleValue(500,100)", ScaleValue(500, 100), 1},
      {"ScaleValue(-500,100)", ScaleValue(-500, 100), -1},
      {"ScaleValue(1499,100)", ScaleValue(1499, 100), 1},
      {"ScaleValue(3000,10)", ScaleValue(3000, 10), 0},
      {"ScaleValue(420000,150)", ScaleValue(420000, 150), 630},
      {"UnScaleValue(3,200)", UnScaleValue(3, 200), 1500},
      {"UnScaleValue(-3,200)", UnScaleValue(-3, 200), -1500},
      {"UnScaleValue(1,3)", UnScaleValue(1, 3), 33333},
      {"UnScaleValue(2,3)", UnScaleValue(2, 3), 66667},
      {"UnScaleValue(1,0)", UnScaleValue(1, 0), -1},
      {"PixelToDoc(-7)", PixelToDoc(-7), -7000},
      {"PixelToDoc(3000000) saturates", PixelToDoc(3000000), 2147483647},
      {"PixelToDoc(-2147483648) saturates", PixelToDoc(-2147483647 - 1), -2147483647 - 1},
      {"DocToPixel(-1500)", DocToPixel(-1500), -1},
      {"DocToPixel(1999)", DocToPixel(1999), 1},
      {"DocToPixel(-999)", DocToPixel(-999), 0},
      {"DocToPixel(420000)", DocToPixel(420000), 420},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(GradientFill, HorizontalStepsAreOnePixelBandsUpToTheColourRange) {
  Board b(100, 10);
  FillGradientRect(b.Canvas(), {0, 0, 100, 10}, gsHorizontal, clBlack, clWhite, TPenMode::pmCopy);
  for (int x = 0; x < 100; ++x) {
    SCOPED_TRACE(x);
    // The 255 colour differences exceed the 100 columns, so each column is a step of its own. The
    // division truncates: column 50 gives 12750 / 99 = 128, and column 99 reaches exactly 255.
    EXPECT_EQ(b.Red(x, 0), x * 255 / 99);
    EXPECT_EQ(b.At(x, 9), b.At(x, 0));
  }

  Board wide(1000, 2);
  FillGradientRect(wide.Canvas(), {0, 0, 1000, 2}, gsHorizontal, clBlack, clWhite, TPenMode::pmCopy);
  // Counting starts at 1 because the first pixel opens a band without a change of colour before
  // it.
  int bands = 1;
  for (int x = 0; x < 1000; ++x) {
    ASSERT_NE(wide.At(x, 0), kBlank) << "gap at " << x;
    ASSERT_NE(wide.At(x, 1), kBlank) << "gap at " << x;
    if (x > 0) {
      // Red may stay or rise but not fall, so each change counted below starts a new band and no
      // colour comes back later.
      ASSERT_GE(wide.Red(x, 0), wide.Red(x - 1, 0));
      bands += wide.At(x, 0) != wide.At(x - 1, 0);
    }
  }
  // Now the colour range is the limit: 255 steps for 1000 columns. The bands are therefore several
  // pixels wide, and the gap checks above guard the seams between them.
  EXPECT_EQ(bands, 255);
  EXPECT_EQ(wide.Red(0, 0), 0);
  EXPECT_EQ(wide.Red(999, 0), 255);
  EXPECT_EQ(wide.At(0, 2), 0u) << "nothing below the rectangle (out of the image)";
}

TEST(GradientFill, EqualColoursGiveOneStepAndTheCanvasIsLeftClearPenSolidBrush) {
  Board b(20, 20);
  // The canvas starts in a mode other than the one passed to the fill, which shows that the fill
  // uses its own mode and then puts the old one back. Pen style and brush style are not put back,
  // so a caller must set them again before drawing.
  b.Canvas().Pen().SetMode(TPenMode::pmXor);
  FillGradientRect(b.Canvas(), {2, 2, 12, 12}, gsVertical, clRed, clRed, TPenMode::pmCopy);
  // A colour range of zero must still give one step; otherwise the rectangle would stay unpainted.
  EXPECT_EQ(b.At(2, 2), 0xFFFF0000u);
  EXPECT_EQ(b.At(11, 11), 0xFFFF0000u);
  EXPECT_EQ(b.At(12, 11), kBlank);
  EXPECT_EQ(b.At(11, 12), kBlank);
  EXPECT_EQ(b.Canvas().Pen().Mode(), TPenMode::pmXor);
  EXPECT_EQ(b.Canvas().Pen().Style(), TPenStyle::psClear);
  EXPECT_EQ(b.Canvas().Brush().Style(), TBrushStyle::bsSolid);
}

TEST(GradientFill, SquareOverOnePixelPaintsNothing) {
  Board b(4, 4);
  // The rectangle is the single pixel (1, 1), and even that one keeps its colour with this style.
  FillGradientRect(b.Canvas(), {1, 1, 2, 2}, gsSquare, clBlack, clWhite, TPenMode::pmCopy);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.At(x, y), kBlank);
}

TEST(GradientFill, BeginColourAtTheNamedCornerOrOutsideAndEndColourOpposite) {
  // The begin and end points are the pixels expected to be nearest to each colour. For the square
  // and elliptic styles the begin colour lies outside and the end colour at the centre.
  struct Case {
    TGradientStyle style;
    TPoint begin, end;
  } cases[] = {
      {gsVertical, {5, 0}, {5, 39}},      {gsTopLeft, {0, 0}, {39, 39}},
      {gsTopRight, {39, 0}, {0, 39}},     {gsBottomLeft, {0, 39}, {39, 0}},
      {gsBottomRight, {39, 39}, {0, 0}},  {gsSquare, {0, 0}, {20, 20}},
      {gsElliptic, {0, 0}, {20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    Board b(40, 40);
    FillGradientRect(b.Canvas(), {0, 0, 40, 40}, c.style, clBlack, clWhite, TPenMode::pmCopy);
    // Limits are used instead of exact values because the number of steps depends on the style.
    // The prefilled colour has red 18, which fails both limits, so an unpainted pixel cannot pass
    // as either end.
    EXPECT_LE(b.Red(c.begin.X, c.begin.Y), 12);
    EXPECT_GE(b.Red(c.end.X, c.end.Y), 230);
    // Neighbouring steps must meet without a gap, and the elliptic style must also fill the
    // corners outside its ellipse.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_NE(b.At(x, y), kBlank) << x << "," << y;
  }
}

TEST(GradientFill, CornerStepsCoverPixelsAnchoredAtTheCorner) {
  // Two colour steps over 4 x 4: the first covers all, the second the 2 x 2 at the corner.
  Board b(6, 6);
  // Red differs by 2, hence two steps. The end colour, red 2, is laid over the whole rectangle
  // first; the begin colour, red 0, then covers pixels 3 and 4 in both directions, which is the
  // named bottom right corner.
  FillGradientRect(b.Canvas(), {1, 1, 5, 5}, gsBottomRight, RGB(0, 0, 0), RGB(2, 0, 0),
                   TPenMode::pmCopy);
  EXPECT_EQ(b.Red(1, 1), 2);
  EXPECT_EQ(b.Red(2, 2), 2);
  EXPECT_EQ(b.Red(3, 3), 0);
  EXPECT_EQ(b.Red(4, 4), 0);
  EXPECT_EQ(b.At(5, 5), kBlank);
  EXPECT_EQ(b.At(0, 0), kBlank);
}

TEST(BitmapFill, TilesStartAtThePaintRectangleCorner) {
  TBitmap tile(10, 10);
  Number(tile);
  Board b(100, 40);
  TTiledBitmapCache cache;
  // The refresh area starts inside a tile, at offset 25 % 10 = 5 across and 3 down. The pattern
  // must stay tied to the paint rectangle, or partial repaints would not line up with their
  // surroundings.
  TRect paint{0, 0, 100, 40}, refresh{25, 3, 100, 40};
  DrawBitmapFill(b.Canvas(), paint, refresh, false, 100, &cache, bdTile, &tile);
  EXPECT_EQ(b.At(24, 10), kBlank);
  EXPECT_EQ(b.At(25, 2), kBlank);
  for (int y = 3; y < 40; ++y)
    for (int x = 25; x < 100; ++x)
      ASSERT_EQ(b.At(x, y), 0xFF000000u | ((y % 10) << 8) | (x % 10)) << x << "," << y;
  EXPECT_EQ(b.At(25, 3) & 0xFF, 5u) << "the tile column at offset 5";
  // The cached image begins at the tile boundary before the refresh area, so it holds the 5
  // skipped columns plus the 75 visible ones, and likewise 3 + 37 rows.
  EXPECT_EQ(cache.Width, 5 + 75);
  EXPECT_EQ(cache.Height, 3 + 37);
  const TPixelImage* kept = cache.Handle.get();
  // This area needs 30 columns at offset 0 and 5 + 15 = 20 rows, which fits in the 80 x 40 already
  // held.
  DrawBitmapFill(b.Canvas(), paint, {30, 5, 60, 20}, false, 100, &cache, bdTile, &tile);
  EXPECT_EQ(cache.Handle.get(), kept) << "a large enough cache is reused";
}

// The tiled image is built by copying rows and columns inside itself, and without a cache the
// tiles are copied one by one; odd sizes, offsets and tiles larger than the area to paint must
// give every pixel of the repeated bitmap either way.
TEST(BitmapFill, TiledPixelsAreExactForOddSizesAndLargeTiles) {
  // The tile size and the two rectangles are chosen so that doubling ends on a partial copy, the
  // refresh area starts in mid tile, or one direction needs no repeat at all.
  struct Case {
    const char* name;
    int tileW, tileH;
    TRect paint, refresh;
  } cases[] = {
      {"3 x 5 tile over 97 x 61", 3, 5, {0, 0, 97, 61}, {0, 0, 97, 61}},
      {"offset refresh area", 7, 3, {2, 1, 90, 50}, {13, 9, 71, 44}},
      {"tile larger than the area", 40, 30, {0, 0, 60, 50}, {45, 35, 52, 41}},
      {"tile wider than the area, rows doubled", 40, 2, {0, 0, 60, 50}, {45, 35, 52, 41}},
      {"tile taller than the area, columns doubled", 2, 40, {0, 0, 60, 50}, {45, 35, 52, 41}},
      {"one-pixel tile", 1, 1, {0, 0, 33, 17}, {0, 0, 33, 17}},
  };
  for (const Case& c : cases)
    for (bool cached : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (cached ? ", cached" : ""));
      TBitmap tile(c.tileW, c.tileH);
      Number(tile);
      Board b(100, 64);
      TTiledBitmapCache cache;
      DrawBitmapFill(b.Canvas(), c.paint, c.refresh, false, 100, cached ? &cache : nullptr, bdTile, &tile);
      // Only the overlap of both rectangles may be painted; every pixel outside it must keep the
      // prefilled colour.
      TRect v = IntersectRect(c.paint, c.refresh);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 100; ++x) {
          // Offsets count from the paint corner, not from zero. In the offset case pixel (13, 9)
          // has (13 - 2) % 7 = 4 and (9 - 1) % 3 = 2, hence 0xFF000204.
          std::uint32_t want = v.Contains(x, y) ? 0xFF000000u | (((y - c.paint.Top) % c.tileH) << 8) |
                                                      ((x - c.paint.Left) % c.tileW)
                                                : kBlank;
          ASSERT_EQ(b.At(x, y), want) << x << "," << y;
        }
    }
}

TEST(BitmapFill, TransparentTilesLeaveTheirTransparentColourOut) {
  TBitmap tile(2, 1);
  tile.Image().SetPixel(0, 0, 0xFFFF00FF);
  tile.Image().SetPixel(1, 0, 0xFF00FF00);
  tile.SetTransparentColor(static_cast<TColor>(RGB(255, 0, 255)));
  tile.SetTransparent(true);
  // The holes must stay out whether or not the fill works through clipping; the flag may change
  // the method but not these pixels.
  for (bool clip : {false, true}) {
    SCOPED_TRACE(clip);
    Board b(6, 1);
    // The earlier clipping is narrower than the fill, so putting back no clipping, or the full
    // rectangle, would show up in the comparison below.
    TRegion before(TRect{0, 0, 5, 1});
    if (clip) b.Canvas().Handle()->SelectClipRgn(&before);
    DrawBitmapFill(b.Canvas(), {0, 0, 6, 1}, {0, 0, 6, 1}, clip, 100, nullptr, bdTile, &tile);
    EXPECT_EQ(b.At(0, 0), kBlank);
    EXPECT_EQ(b.At(1, 0), 0xFF00FF00u);
    EXPECT_EQ(b.At(3, 0), 0xFF00FF00u);
    TRegion after;
    // GetClipRgn returns false when no clipping is set, so without the flag the canvas must end as
    // unclipped as it began.
    EXPECT_EQ(b.Canvas().Handle()->GetClipRgn(after), clip) << "clipping restored exactly";
    if (clip) {
      EXPECT_EQ(after, before);
    }
  }
}

TEST(BitmapFill, CentreScalesAndPlacesWithTruncatingDivision) {
  TBitmap tile(10, 10);
  Number(tile);
  Board b(60, 40);
  // At 200 percent the tile is 20 wide, and (41 - 20) / 2 truncates to 10, so it covers pixels 10
  // to 29. Each tile pixel becomes 2 x 2: x = 12 reads column (12 - 10) / 2 = 1.
  DrawBitmapFill(b.Canvas(), {0, 0, 41, 41}, {0, 0, 60, 40}, false, 200, nullptr, bdCenter, &tile);
  EXPECT_EQ(b.At(9, 10), kBlank);
  EXPECT_EQ(b.At(10, 10), 0xFF000000u);
  EXPECT_EQ(b.At(11, 11), 0xFF000000u);
  EXPECT_EQ(b.At(12, 10), 0xFF000001u);
  EXPECT_EQ(b.At(29, 29), 0xFF000909u);
  EXPECT_EQ(b.At(30, 29), kBlank);

  // (-21 + 0 - 10) div 2 is -15, not -16: seen through a viewport moved by 30.
  Board n(40, 10);
  // The viewport turns logical -15 into device 15. Rounding down to -16 would start the bitmap at
  // device 14, the pixel checked to be blank.
  n.Canvas().Handle()->SetViewportOrg({30, 0});
  DrawBitmapFill(n.Canvas(), {-21, 0, 0, 10}, {-100, -100, 100, 100}, false, 100, nullptr,
                 bdCenter, &tile);
  EXPECT_EQ(n.At(14, 0), kBlank);
  EXPECT_EQ(n.At(15, 0), 0xFF000000u);
}

TEST(BitmapFill, StretchFillsThePaintRectangle) {
  TBitmap tile(2, 2);
  Number(tile);
  Board b(8, 8);
  // The scale of 50 has no effect in this mode: the 2 x 2 bitmap is stretched over 4 x 4, so (2,
  // 3) reads source (1, 1).
  DrawBitmapFill(b.Canvas(), {0, 0, 4, 4}, {0, 0, 8, 8}, false, 50, nullptr, bdStretch, &tile);
  EXPECT_EQ(b.At(1, 1), 0xFF000000u);
  EXPECT_EQ(b.At(2, 3), 0xFF000101u);
  EXPECT_EQ(b.At(4, 0), kBlank);
}

TEST(BitmapFill, AllTransparentBitmapWithClippingPaintsNothing) {
  TBitmap tile(4, 4);
  // With no opaque pixel there is no region to clip to. That case must paint nothing; going on
  // without clipping would show the transparent colour itself.
  tile.Image().Fill(0xFFFF00FF);
  tile.SetTransparentColor(static_cast<TColor>(RGB(255, 0, 255)));
  tile.SetTransparent(true);
  for (TBitmapDisplay d : {bdStretch, bdCenter, bdTile}) {
    Board b(8, 8);
    DrawBitmapFill(b.Canvas(), {0, 0, 8, 8}, {0, 0, 8, 8}, true, 100, nullptr, d, &tile);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(b.At(x, y), kBlank) << d;
    TRegion none;
    EXPECT_FALSE(b.Canvas().Handle()->GetClipRgn(none));
  }
}

TEST(OpaqueRegion, RunsScaledWithHalvesToEvenAndMoved) {
  TPixelImage img(4, 2);
  img.Fill(0xFFFFFFFF);
  img.SetPixel(1, 0, 0xFF000000);
  img.SetPixel(2, 0, 0xFF000000);
  img.SetPixel(3, 1, 0x00000000);  // alpha does not count: black
  auto same = CreateOpaqueRegion(img, 4, 2, clWhite, {10, 20, 14, 22});
  ASSERT_TRUE(same);
  // Each horizontal run of opaque pixels becomes one rectangle, moved by the target corner:
  // columns 1 and 2 of row 0 give 11 to 13, and column 3 of row 1 gives 13 to 14.
  EXPECT_EQ(*same, TRegion::FromRects({{11, 20, 13, 21}, {13, 21, 14, 22}}));
  auto scaled = CreateOpaqueRegion(img, 4, 2, clWhite, {0, 0, 6, 2});
  ASSERT_TRUE(scaled);
  // x 1.5 -> 2 and 3 * 1.5 = 4.5 -> 4 (halves to even); 4 * 1.5 = 6.
  EXPECT_EQ(*scaled, TRegion::FromRects({{2, 0, 4, 1}, {4, 1, 6, 2}}));
  // Limited to 1 x 1, only the white pixel is looked at. The result is null, not an empty region,
  // so callers must test it before use.
  EXPECT_EQ(CreateOpaqueRegion(img, 1, 1, clWhite, {0, 0, 1, 1}), nullptr);

  TBitmap all(3, 3);
  TRegion rgn(TRect{0, 0, 5, 5});
  // The region is both input and result. Without an opaque pixel it keeps its old extent instead
  // of becoming empty, so the caller cannot tell that case from the region itself.
  IntersectOpaqueRegion(all, {0, 0, 3, 3}, rgn);
  EXPECT_EQ(rgn, TRegion(TRect{0, 0, 5, 5})) << "no opaque pixel leaves Rgn unchanged";
  all.Image().SetPixel(0, 0, 0xFF000000);
  IntersectOpaqueRegion(all, {0, 0, 3, 3}, rgn);
  // Once a single pixel is opaque, the region shrinks from 5 x 5 to that pixel.
  EXPECT_EQ(rgn, TRegion(TRect{0, 0, 1, 1}));
}

TEST(Clipping, ClipToRegionReturnsThePreviousClippingForRestoring) {
  Board b(10, 10);
  TDeviceContext* dc = b.Canvas().Handle();
  // Null means that there was no clipping before, which is different from an empty region. The
  // value has to be kept, as it is what restores the unclipped state at the end.
  auto none = ClipToRegion(b.Canvas(), TRegion(TRect{0, 0, 5, 5}));
  EXPECT_EQ(none, nullptr);
  auto prev = ClipToRegion(b.Canvas(), TRegion(TRect{3, 3, 10, 10}));
  ASSERT_TRUE(prev);
  EXPECT_EQ(*prev, TRegion(TRect{0, 0, 5, 5}));
  TRegion now;
  ASSERT_TRUE(dc->GetClipRgn(now));
  // The new region is intersected with the current one: 3 to 10 and 0 to 5 leave 3 to 5.
  EXPECT_EQ(now, TRegion(TRect{3, 3, 5, 5}));
  // Restoring replaces the clipping; an intersection could not widen 3 to 5 back to 0 to 5. Saved
  // regions go back in reverse order of the calls.
  SelectClipRgn(dc, prev.get());
  ASSERT_TRUE(dc->GetClipRgn(now));
  EXPECT_EQ(now, TRegion(TRect{0, 0, 5, 5}));
  // Selecting null removes the clipping altogether, so the null from the first call needs no
  // special case here.
  SelectClipRgn(dc, none.get());
  EXPECT_FALSE(dc->GetClipRgn(now));
}

TEST(Clipping, ClipToPathUsesThePathOrPaintsNothing) {
  Board b(10, 10);
  TDeviceContext& dc = *b.Canvas().Handle();
  dc.BeginPath();
  // The region made from this path ends at 6, not 7: Rectangle leaves out its right and bottom
  // edges, and the outline then runs through 6.
  dc.Rectangle(2, 2, 7, 7);
  dc.EndPath();
  EXPECT_EQ(ClipToPath(dc), nullptr);
  TRegion clip;
  ASSERT_TRUE(dc.GetClipRgn(clip));
  EXPECT_EQ(clip, TRegion(TRect{2, 2, 6, 6}));
  // The first call used up the path. The second one must leave an empty clipping, since keeping
  // the old one would let later drawing through; it still returns the old region for restoring.
  auto prev = ClipToPath(dc);  // no path left
  ASSERT_TRUE(prev);
  EXPECT_EQ(*prev, TRegion(TRect{2, 2, 6, 6}));
  b.Canvas().Brush().SetColor(clBlack);
  b.Canvas().FillRect({0, 0, 10, 10});
  EXPECT_EQ(b.At(3, 3), kBlank);
}

TEST(SmallRoutines, OrderRectAndListSearches) {
  TRect r;
  // Left and right are swapped when reversed, and so are top and bottom, each pair on its own.
  OrderRect({5, 9, 1, 2}, r);
  EXPECT_EQ(r, (TRect{1, 2, 5, 9}));
  int a = 0, b = 0, c = 0;
  // &b occurs twice, so the results show where a search begins: from the start it finds index 1,
  // from index 2 it finds index 3.
  const void* list[] = {&a, &b, &c, &b};
  EXPECT_EQ(PointerIndex(&b, list, 4), 1);
  // The count limits the search: &c stands at index 2, past the two entries looked at.
  EXPECT_EQ(PointerIndex(&c, list, 2), -1);
  EXPECT_EQ(PointerIndex(&a, nullptr, 4), -1);
  EXPECT_EQ(PointerIndexInRange(&b, list, 2, 4), 3);
  EXPECT_EQ(PointerIndexInRange(&b, list, 2, 2), -1);
  // The values ascend and 3 occurs twice. The search gives the first of equal values, and the
  // count itself when every value is below the one sought, so the result can be used as an
  // insertion position.
  const int values[] = {-5, 0, 3, 3, 10};
  EXPECT_EQ(FirstNotBelow(3, values, 5), 2);
  EXPECT_EQ(FirstNotBelow(-100, values, 5), 0);
  EXPECT_EQ(FirstNotBelow(11, values, 5), 5);
}

TEST(StartUp, ClipboardFormatIsRegisteredAndPictureDataProcsRoundTrip) {
  EXPECT_EQ(ClipboardFormatName(CF_FLEXDOC()), u"Draftwork controls");
  // Windows compares registered format names without regard to case, so this must return the
  // existing number, not a new one.
  EXPECT_EQ(RegisterClipboardFormat(u"draftwork CONTROLS"), CF_FLEXDOC());

  TPicture pic, back;
  TBitmap bmp(3, 2);
  pic.SetGraphic(&bmp);
  // Each call hands out a reader and a writer bound to its picture. Only the writer of pic and the
  // reader of back are wanted, so the other two share one variable.
  TStreamProc read, write, unused;
  GetPictureDataProcs(pic, unused, write);
  GetPictureDataProcs(back, read, unused);
  TMemoryStream s;
  write(s);
  // Writing leaves the position at the end of the data; without going back to 0 the reader would
  // find nothing.
  s.SetPosition(0);
  read(s);
  ASSERT_TRUE(back.Graphic());
  EXPECT_EQ(back.Width(), 3);
}
