// Region combine operations and their use as clipping.
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Regions.h"

#include <gtest/gtest.h>

namespace {

// Checks region arithmetic by area, by single points, against equivalent formulas and against a
// plain grid of pixels, then uses a region to clip and invert drawing. Area adds up the rectangles
// a region reports, which is right only while they do not overlap, so the first test checks that
// as well. Equality between regions is relied on throughout, and it holds only if equal sets of
// pixels are stored in the same form.
int Area(const TRegion& r) {
  int n = 0;
  for (const TRect& rect : r.Rects()) n += rect.Width() * rect.Height();
  return n;
}

}  // namespace

// The squares have 100 pixels each and share 25, so Or gives 100 + 100 - 25 = 175, Xor 150 and
// Diff 75. Copy takes the left operand and ignores b. The points (7, 7), (2, 2) and (12, 12) lie
// in both squares, only in a and only in b.
TEST(Regions, CombineOverlappingRectangles) {
  TRegion a(TRect{0, 0, 10, 10}), b(TRect{5, 5, 15, 15});
  struct Case {
    TRegionOp op;
    int area;
    bool overlap, onlyA, onlyB;
  } cases[] = {
      {TRegionOp::Or, 175, true, true, true},    {TRegionOp::And, 25, true, false, false},
      {TRegionOp::Xor, 150, false, true, true},  {TRegionOp::Diff, 75, false, true, false},
      {TRegionOp::Copy, 100, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    TRegion r = a.Combined(b, c.op);
    EXPECT_EQ(Area(r), c.area);
    EXPECT_EQ(r.Contains(7, 7), c.overlap);
    EXPECT_EQ(r.Contains(2, 2), c.onlyA);
    EXPECT_EQ(r.Contains(12, 12), c.onlyB);
    std::vector<TRect> rects = r.Rects();
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_TRUE(IntersectRect(rects[i], rects[j]).IsEmpty()) << "rectangles do not overlap";
  }
  // Xor removes the middle but leaves the outer corners of both squares, so the box still spans
  // the two.
  EXPECT_EQ(a.Xored(b).Box(), (TRect{0, 0, 15, 15}));
  EXPECT_TRUE(a.Xored(a).Empty());
  EXPECT_TRUE(TRegion(TRect{5, 5, 5, 9}).Empty());
}

TEST(Regions, EqualAreasCompareEqualWhateverTheirHistory) {
  // The halves touch at x = 5 without overlapping and must join into one rectangle, or the
  // comparison with the whole square would fail.
  TRegion built = TRegion::FromRects({{0, 0, 5, 10}, {5, 0, 10, 10}});
  EXPECT_EQ(built, TRegion(TRect{0, 0, 10, 10}));
  EXPECT_EQ(built.Rects().size(), 1u);
  TRegion moved = built;
  moved.Offset(3, -2);
  EXPECT_EQ(moved.Box(), (TRect{3, -2, 13, 8}));
}

TEST(Regions, XorRegionAsClipPaintsAroundTheOverlap) {
  TPixelImage image(20, 20);
  image.Fill(0xFFFFFFFF);
  TDeviceContext dc(&image);
  TRegion clip = TRegion(TRect{0, 0, 10, 10}).Xored(TRegion(TRect{5, 5, 15, 15}));
  dc.SelectClipRgn(&clip);
  dc.FillRect({0, 0, 20, 20}, {BS_SOLID, 0, 0});
  EXPECT_EQ(image.Pixel(7, 7), 0xFFFFFFFFu);
  EXPECT_EQ(image.Pixel(2, 2), 0xFF000000u);
  EXPECT_EQ(image.Pixel(12, 12), 0xFF000000u);
  dc.SelectClipRgn(nullptr);
  // Only the region is inverted: (2, 2) turns from black back to white, while (7, 7) lies in the
  // hole and keeps its white.
  dc.InvertRgn(clip);
  EXPECT_EQ(image.Pixel(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(image.Pixel(7, 7), 0xFFFFFFFFu);
}

// Intersecting with a rectangle takes a shorter road; it must give the region the general
// combination gives (A minus the part of A outside R), merged bands included.
TEST(Regions, IntersectionWithARectangleMatchesTheGeneralCombination) {
  // Clipped to columns 0 to 10, the first two bands become equal and must merge into one from row
  // 0 to row 10.
  TRegion steps = TRegion::FromRects({{0, 0, 10, 5}, {0, 5, 20, 10}, {5, 10, 30, 15}});
  TRegion holes = TRegion(TRect{0, 0, 40, 20}).Subtracted(TRegion::FromRects({{5, 2, 10, 18}, {20, 2, 25, 18}}));
  struct Case {
    const TRegion* region;
    TRect rect;
  } cases[] = {
      {&steps, {0, 0, 10, 15}},   // bands left equal after clipping merge
      {&steps, {3, 3, 25, 12}},   {&steps, {40, 0, 50, 10}},  {&steps, {-5, -5, 50, 50}},
      {&holes, {6, 0, 22, 20}},   {&holes, {0, 10, 40, 11}},  {&holes, {7, 5, 9, 15}},
      {&steps, {5, 5, 5, 10}},    // empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect.Left * 100 + c.rect.Top);
    const TRegion& a = *c.region;
    // Subtracting from A what lies outside R leaves A and R in common, without calling the
    // intersection under test.
    TRegion general = a.Subtracted(a.Subtracted(TRegion(c.rect)));
    EXPECT_EQ(a.Intersected(TRegion(c.rect)), general);
    EXPECT_EQ(TRegion(c.rect).Intersected(a), general);
  }
}

// Unions of many rectangles and every combination agree with the same operations done pixel by
// pixel, whatever the rectangles' overlaps (regions built row by row, strips crossing, nested
// and touching rectangles), and a union's work bounds its runs.
TEST(Regions, UnionsAndCombinationsAgreeWithThePixels) {
  constexpr int kSide = 40;
  unsigned seed = 12345;
  // The fixed seed repeats the same rectangles on every run. Unsigned overflow wraps by
  // definition, and the high bits are used because the low bits of such a generator repeat
  // quickly. n must be at least 1.
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(n));
  };
  auto randomRects = [&](int count) {
    std::vector<TRect> rects;
    for (int i = 0; i < count; ++i) {
      const int l = next(kSide), t = next(kSide);
      // Sizes may come out as 0, so empty rectangles occur too. The largest one ends exactly at
      // kSide, which keeps every index in the pixel grid valid.
      rects.push_back({l, t, l + next(kSide - l + 1), t + next(kSide - t + 1)});
    }
    return rects;
  };
  // The reference model marks pixels one at a time, with right and bottom edges excluded as in
  // TRegion.
  auto pixels = [](const std::vector<TRect>& rects) {
    std::vector<bool> in(kSide * kSide);
    for (const TRect& r : rects)
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) in[std::size_t(y * kSide + x)] = true;
    return in;
  };
  std::vector<TRect> strips;
  for (int i = 0; i < kSide; i += 3) strips.push_back({i, 0, i + 1, kSide}), strips.push_back({0, i, kSide, i + 1});
  const std::vector<std::vector<TRect>> sets = {strips, randomRects(3), randomRects(12), randomRects(40),
                                                {{0, 0, 10, 10}, {10, 0, 20, 10}, {2, 2, 4, 4}, {0, 10, 20, 12}}};
  for (std::size_t i = 0; i < sets.size(); ++i) {
    SCOPED_TRACE(i);
    const TRegion a = TRegion::FromRects(sets[i]);
    const std::vector<bool> pa = pixels(sets[i]);
    EXPECT_EQ(a, TRegion::FromRects(a.Rects())) << "one form for one set of pixels";
    EXPECT_GE(TRegion::UnionWork(sets[i]), std::int64_t(a.Rects().size()));
    // Both orders of each pair are run, which matters for Diff. When i equals j, Xor and Diff have
    // to come out empty.
    for (std::size_t j = 0; j < sets.size(); ++j) {
      const TRegion b = TRegion::FromRects(sets[j]);
      const std::vector<bool> pb = pixels(sets[j]);
      for (TRegionOp op : {TRegionOp::And, TRegionOp::Or, TRegionOp::Xor, TRegionOp::Diff}) {
        const TRegion c = a.Combined(b, op);
        int wrong = 0;
        for (int y = 0; y < kSide; ++y)
          for (int x = 0; x < kSide; ++x) {
            const bool ia = pa[std::size_t(y * kSide + x)], ib = pb[std::size_t(y * kSide + x)];
            const bool want = op == TRegionOp::And ? ia && ib : op == TRegionOp::Or ? ia || ib
                              : op == TRegionOp::Xor ? ia != ib : ia && !ib;
            // Mismatches are counted so that each combination makes one assertion instead of 1600.
            wrong += c.Contains(x, y) != want;
          }
        EXPECT_EQ(wrong, 0) << j << " op " << int(op);
        // The limit reaches beyond the 40 x 40 grid on all sides, so it cuts nothing off and the
        // two boxes must agree, for empty results too.
        EXPECT_EQ(c.BoxWithin({-5, -5, 50, 50}), c.Box());
      }
    }
  }
}
