// Rectangle extents, bounds and moves at the ends of the integer range.
#include "platform/gdi/Geometry.h"

#include <gtest/gtest.h>

namespace {
constexpr int kMin = -2147483647 - 1;
constexpr int kMax = 2147483647;
}  // namespace

// The true width of the whole range is 4294967295, which no int holds, so extents stop at kMax or
// kMin instead of wrapping round to -1.
TEST(Geometry, ExtentsOfExtremeRectanglesSaturate) {
  struct Case {
    const char* name;
    TRect r;
    int width, height;
  } cases[] = {
      {"ordinary", {10, 20, 15, 22}, 5, 2},
      {"reversed", {15, 22, 10, 20}, -5, -2},
      {"whole range", {kMin, kMin, kMax, kMax}, kMax, kMax},
      {"whole range reversed", {kMax, kMax, kMin, kMin}, kMin, kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.r.Width(), c.width);
    EXPECT_EQ(c.r.Height(), c.height);
  }
  // Bounds takes left, top, width and height: kMax - 1 + 10 stops at kMax, and kMin + 1 - 10 at
  // kMin.
  EXPECT_EQ(Bounds(kMax - 1, kMin + 1, 10, -10), (TRect{kMax - 1, kMin + 1, kMax, kMin}));
  // Moved past either end, corners stop there.
  EXPECT_EQ((TRect{kMin, 5, kMax, 9}).Offset(-80000, 3), (TRect{kMin, 8, kMax - 80000, 12}));
  // Each coordinate stops on its own, so a move can shrink the rectangle.
  EXPECT_EQ((TRect{kMin, kMin, kMax, kMax}).Offset(80000, -80000), (TRect{kMin + 80000, kMin, kMax, kMax - 80000}));
  EXPECT_EQ((TRect{10, 20, 15, 22}).Offset(-10, 5), (TRect{0, 25, 5, 27}));
}
