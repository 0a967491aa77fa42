// The path model: figure tables, the shared walker (bounds, flattening, hit tests, nearest
// points) and node insertion.
#include "canvas/path/FlexPath.h"

#include "canvas/base/CanvasTestValues.h"

#include <gtest/gtest.h>

namespace {

// One row of the figure-table test. A TPathFigureInfo is written in the order FirstNode, LastNode,
// LastPoint, IsClosed, IsCurve, so {0, 2, 4, true, true} is a closed, curved figure whose last
// node is point 2 and whose last point is 4.
struct FigureCase {
  const char* name;
  TPointTypeArray types;
  std::vector<TPathFigureInfo> figures;
  bool isCurve;
};

// The cases differ in their types and length alone, so the coordinates handed to BuildPathInfo
// carry no meaning.
TPointArray Zeros(std::size_t n) { return TPointArray(n); }
}  // namespace

TEST(FlexPath, FigureTable) {
  // In {N, N, C, K, K, N, E} the two control points after C shape the closing segment back to
  // point 0. They still belong to the first figure, so its LastPoint is 4 while its LastNode is 2,
  // and the next figure starts at 5. A figure that reaches neither C nor E has -1 for both.
  const FigureCase cases[] = {
      {"closed triangle", {N, N, C}, {{0, 2, 2, true, false}}, false},
      {"open polyline", {N, N, E}, {{0, 2, 2, false, false}}, false},
      {"closing Bezier then a figure", {N, N, C, K, K, N, E}, {{0, 2, 4, true, true}, {5, 6, 6, false, false}}, true},
      {"never ends", {N, N, N}, {{0, -1, -1, false, false}}, false},
      {"Bezier inside", {N, K, K, E}, {{0, 3, 3, false, true}}, true},
  };
  for (const FigureCase& c : cases) {
    TPathInfo info;
    info.Figures.resize(5);  // a longer table shrinks
    BuildPathInfo(Zeros(c.types.size()), c.types, info);
    // Ends the test on a wrong size, because the loop below indexes info.Figures by the expected
    // count.
    ASSERT_EQ(info.Figures.size(), c.figures.size()) << c.name;
    EXPECT_EQ(info.IsCurve, c.isCurve) << c.name;
    EXPECT_EQ(info.PointCount, static_cast<int>(c.types.size())) << c.name;
    for (std::size_t i = 0; i < c.figures.size(); ++i) {
      const TPathFigureInfo &got = info.Figures[i], &want = c.figures[i];
      EXPECT_EQ(got.FirstNode, want.FirstNode) << c.name;
      EXPECT_EQ(got.LastNode, want.LastNode) << c.name;
      EXPECT_EQ(got.LastPoint, want.LastPoint) << c.name;
      EXPECT_EQ(got.IsClosed, want.IsClosed) << c.name;
      EXPECT_EQ(got.IsCurve, want.IsCurve) << c.name;
    }
  }
  TPathInfo info;
  // Two points against one type give an empty table rather than a partial one, and a point lookup
  // in it answers -1.
  BuildPathInfo(Zeros(2), {N}, info);
  EXPECT_TRUE(info.Figures.empty()) << "lengths differ";
  EXPECT_EQ(FigureIndexOfPoint(info, 0), -1);
}

TEST(FlexPath, ShiftPathPoints) {
  // pos is where the arrays open or close up, delta how many points come or go, size the length
  // afterwards. Three points accept two more at 3, the very end, but nothing at 4. Removing two
  // from 0 leaves one, while removing two from 2 would run past the end and is refused.
  struct Case {
    int pos, delta;
    bool ok;
    std::size_t size;
  } cases[] = {{3, 2, true, 5}, {4, 1, false, 3}, {0, -2, true, 1}, {2, -2, false, 3}, {1, 0, true, 3}};
  for (const Case& c : cases) {
    TPointArray p{{1, 1}, {2, 2}, {3, 3}};
    TPointTypeArray t{N, N, E};
    EXPECT_EQ(ShiftPathPoints(p, t, c.pos, c.delta), c.ok) << c.pos << " " << c.delta;
    // Both arrays are measured after refusals as well: a failed shift must leave three points and
    // three types.
    EXPECT_EQ(p.size(), c.size);
    EXPECT_EQ(t.size(), c.size);
  }
  TPointArray p{{1, 1}};
  TPointTypeArray t{N, N};
  EXPECT_FALSE(ShiftPathPoints(p, t, 0, 1));
}

TEST(FlexPath, WalksFailOnAControlWhereASegmentStarts) {
  TPointArray p{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The first segment has to leave from a node. With a control point at index 0, bounds,
  // flattening and hit test all answer false.
  TPointTypeArray t{K, N, N, C};
  TRect r;
  EXPECT_FALSE(MeasurePathBounds(p, t, r, nullptr));
  EXPECT_FALSE(FlattenPathPoints(p, t, nullptr));
  EXPECT_EQ(t[0], K) << "arrays kept";
  EXPECT_FALSE(HitTestPath(p, t, {5, 0}, nullptr, nullptr, 5, true, true));
  // Control points right before an open figure's end leave a Bezier without its end point.
  TPointArray cut{{0, 0}, {5, 5}, {9, 9}};
  TPointTypeArray cutTypes{N, K, E};
  EXPECT_FALSE(MeasurePathBounds(cut, cutTypes, r, nullptr));
  EXPECT_FALSE(HitTestPath(cut, cutTypes, {9, 9}, nullptr, nullptr, 5, false, true));
  // A table made for another point count is refused.
  TPathInfo other;
  BuildPathInfo(Zeros(3), {N, N, C}, other);
  // Makes the types valid again, so that the refusal below comes from the table, which was built
  // for three points while p has four.
  t[0] = N;
  EXPECT_FALSE(MeasurePathBounds(p, t, r, &other));
}

TEST(FlexPath, BoundsAndFlatteningOfCurves) {
  // A symmetric arch: its top lies at 3/4 of the control height.
  TPointArray p{{0, 0}, {0, -4000}, {4000, -4000}, {4000, 0}};
  TPointTypeArray t{N, K, K, E};
  TRect r;
  ASSERT_TRUE(MeasurePathBounds(p, t, r, nullptr));
  EXPECT_EQ(r.Left, 0);
  EXPECT_EQ(r.Right, 4000);
  EXPECT_EQ(r.Bottom, 0);
  // At t = 0.5 both control points weigh 3/8, which gives y = 2 * 3/8 * -4000 = -3000. A box
  // around the control points would report -4000 instead.
  EXPECT_NEAR(r.Top, -3000, 2);
  // Flattening works in place: p and t are both replaced, the outer nodes stay and no control type
  // remains.
  ASSERT_TRUE(FlattenPathPoints(p, t, nullptr));
  ASSERT_GT(p.size(), 8u);
  EXPECT_EQ(p.front(), (TPoint{0, 0}));
  EXPECT_EQ(p.back(), (TPoint{4000, 0}));
  for (std::size_t i = 0; i + 1 < t.size(); ++i) EXPECT_EQ(t[i], N);
  EXPECT_EQ(t.back(), E);
  // Closed figures drop the repeated first node and end with the closing type.
  TPointArray sq{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  TPointTypeArray st{N, N, N, C};
  ASSERT_TRUE(FlattenPathPoints(sq, st, nullptr));
  // The walk returns to (0, 0) to close the square; keeping that repeated point would give 5.
  EXPECT_EQ(sq.size(), 4u);
  EXPECT_EQ(st.back(), C);
  // A figure that never ends walks to its first node only.
  TPointArray open{{5, 5}, {9, 9}};
  TPointTypeArray ot{N, N};
  ASSERT_TRUE(FlattenPathPoints(open, ot, nullptr));
  EXPECT_EQ(open, (TPointArray{{5, 5}}));
}

TEST(FlexPath, FlatteningExtremeCurvesStaysBounded) {
  // m is written as -M - 1 because 2147483648 does not fit an int. Spans in these cases, such as M
  // - m = 4294967295, do not fit either, so the curve arithmetic has to be wider than int.
  const int M = 2147483647, m = -2147483647 - 1;
  struct Case {
    const char* name;
    TPointArray points;
    float curvature;
  } cases[] = {
      {"corner to corner, split to the depth limit", {{m, m}, {M, m}, {m, M}, {M, M}}, 1000.0f},
      {"zero chord", {{0, 0}, {M, M}, {m, m}, {0, 0}}, 1.0f},
      {"loop", {{m, 0}, {M, M}, {M, m}, {m, 0}}, 1.0f},
  };
  for (const Case& c : cases) {
    const TPointTypeArray types{N, K, K, E};
    // A copy is flattened because the call overwrites its arrays; c.points stays a curve for the
    // bounds below.
    TPointArray p = c.points;
    TPointTypeArray t = types;
    ASSERT_TRUE(FlattenPathPoints(p, t, nullptr, c.curvature)) << c.name;
    // Halving a curve through 24 levels gives at most 2^24 = 16777216 pieces, and the start node
    // adds one more point.
    EXPECT_LE(p.size(), (1u << 24) + 1) << c.name;
    TRect r;
    EXPECT_TRUE(MeasurePathBounds(c.points, types, r, nullptr)) << c.name;
  }
}

TEST(FlexPath, HitTestsOfCurvesAgreeWithTheirFlatteningAndStayNearThePoint) {
  struct Curve {
    const char* name;
    TPointArray points;
    TPointTypeArray types;
  } curves[] = {
      {"open S", {{0, 0}, {3000, -4000}, {-1000, 4000}, {4000, 0}}, {N, K, K, E}},
      {"closed loop", {{0, 0}, {5000, -3000}, {-2000, -3000}, {3000, 0}, {4000, 3000}, {-1000, 2000}},
       {N, K, K, C, K, K}},
  };
  for (const Curve& c : curves) {
    TPointArray flat = c.points;
    TPointTypeArray flatTypes = c.types;
    ASSERT_TRUE(FlattenPathPoints(flat, flatTypes, nullptr)) << c.name;
    // The grid has 33 rows and 29 columns; with three tolerances and two fill settings that makes
    // 5742 combinations for each curve.
    for (int y = -4000; y <= 4000; y += 250)
      for (int x = -1500; x <= 5500; x += 250)
        for (int tolerance : {0, 3, 60})
          for (bool filled : {false, true}) {
            TNearestPoint curve, line;
            const bool hit = HitTestPath(c.points, c.types, {x, y}, nullptr, &curve, tolerance, filled, true);
            // The curve and its polyline must agree exactly, not roughly: a hit test that split
            // the curve differently from FlattenPathPoints would move the nearest point and show
            // up here.
            EXPECT_EQ(hit, HitTestPath(flat, flatTypes, {x, y}, nullptr, &line, tolerance, filled, true))
                << c.name << " at " << x << "," << y;
            // MinIndex is left out of the comparison, since it counts points of the array walked
            // and the flattened array has more of them.
            EXPECT_EQ(curve.Point, line.Point) << c.name << " at " << x << "," << y;
            EXPECT_EQ(curve.MinSqrDist, line.MinSqrDist) << c.name << " at " << x << "," << y;
            // Asked once more with no nearest point wanted: leaving that output out must not
            // change the answer.
            EXPECT_EQ(HitTestPath(c.points, c.types, {x, y}, nullptr, nullptr, tolerance, filled, true),
                      HitTestPath(flat, flatTypes, {x, y}, nullptr, nullptr, tolerance, filled, true))
                << c.name << " at " << x << "," << y;
          }
  }
  // A curve across the whole coordinate range: only the pieces near the point are split.
  const int M = 2147483647, m = -2147483647 - 1;
  // At t = 0.5 this curve has x = (m + 3M + 3m + M) / 8 = -0.5, and the same y, so the probe (0,
  // 0) lies within the tolerance of 5. (M, m) is a control point, which the curve does not reach.
  const TPointArray huge{{m, m}, {M, m}, {m, M}, {M, M}};
  const TPointTypeArray types{N, K, K, E};
  struct Probe {
    TPoint p;
    bool nearest, filled, hit;
  } probes[] = {{{0, 0}, false, false, true},  {{0, 0}, true, true, true},     {{M, m}, false, false, false},
                {{M, m}, false, true, false}, {{1000000, 0}, true, false, false}};
  for (const Probe& probe : probes) {
    // The counter runs on from call to call, so the cost of one hit test is the difference between
    // two readings.
    const long long before = HitTestSegmentsExamined();
    TNearestPoint n;
    EXPECT_EQ(HitTestPath(huge, types, probe.p, nullptr, probe.nearest ? &n : nullptr, 5, probe.filled, true),
              probe.hit)
        << probe.p.X << "," << probe.p.Y;
    EXPECT_LT(HitTestSegmentsExamined() - before, 5000) << probe.p.X << "," << probe.p.Y;
  }
}

TEST(FlexPath, FilledHitTestFollowsTheEvenOddRule) {
  TPointArray sq{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  TPointTypeArray t{N, N, N, C};
  // Fill on, stroke off and tolerance 0 leave the decision to the fill rule alone. The square is
  // half open in y: (50, 0) is inside and (50, 100) is not, while the side borders x = 0 and x =
  // 100 both count as inside.
  struct Case {
    TPoint p;
    bool inside;
  } cases[] = {{{0, 50}, true}, {{50, 50}, true}, {{100, 50}, true}, {{50, 0}, true}, {{50, 100}, false},
               {{150, 50}, false}, {{-1, 50}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(HitTestPath(sq, t, c.p, nullptr, nullptr, 0, true, false), c.inside) << c.p.X << "," << c.p.Y;
  // An open figure is never filled.
  TPointTypeArray open{N, N, N, E};
  EXPECT_FALSE(HitTestPath(sq, open, {50, 50}, nullptr, nullptr, 0, true, false));
}

TEST(FlexPath, StrokeHitTestHonoursItsTolerance) {
  TPointArray line{{0, 0}, {1000, 0}};
  TPointTypeArray t{N, E};
  // The limit itself still hits: 40 beside the line or 40 past its end at x = 1000 is a hit, 41 is
  // not. With tolerance 0 even a point on the line misses. The square of 300000 is 9 * 10^10,
  // beyond 32 bits, and the comparison must survive that.
  struct Case {
    TPoint p;
    int tol;
    bool hit;
  } cases[] = {{{500, 40}, 40, true}, {{500, 41}, 40, false}, {{1040, 0}, 40, true}, {{1041, 0}, 40, false},
               {{500, 0}, 0, false}, {{500, 299990}, 300000, true}};
  for (const Case& c : cases)
    EXPECT_EQ(HitTestPath(line, t, c.p, nullptr, nullptr, c.tol, false, true), c.hit)
        << c.p.X << "," << c.p.Y << " tolerance " << c.tol;
  // A degenerate segment hits within the tolerance square around its point.
  TNearestPoint n;
  // (13, -13) is 3 off on both axes, about 4.24 in a straight line, and still hits; (14, -10) is 4
  // off on one axis and misses.
  EXPECT_TRUE(HitTestLineSegment({13, -13}, {10, -10}, {10, -10}, &n, nullptr, 3));
  EXPECT_FALSE(HitTestLineSegment({14, -10}, {10, -10}, {10, -10}, nullptr, nullptr, 3));
}

TEST(FlexPath, NearestPointAttribution) {
  // Two segments equally far from P: the first walked keeps it.
  TPointArray vee{{0, 0}, {100, 100}, {200, 0}};
  TPointTypeArray t{N, N, E};
  TNearestPoint n;
  // The feet are (50, 50) and (150, 50), both at squared distance 5000. The hit result is ignored,
  // as n alone matters here.
  HitTestPath(vee, t, {100, 0}, nullptr, &n, 0, false, true);
  EXPECT_EQ(n.MinIndex, 0);
  // On the end point B of a segment: its end index; a foot inside the segment: its start.
  HitTestPath(vee, t, {100, 100}, nullptr, &n, 0, false, true);
  EXPECT_EQ(n.MinIndex, 1);
  EXPECT_EQ(n.Point, (TPoint{100, 100}));
  // n still holds squared distance 0 from the call before, so finding 10 * 10 + 10 * 10 = 200
  // shows that the walk starts its search afresh.
  HitTestPath(vee, t, {40, 60}, nullptr, &n, 0, false, true);
  EXPECT_EQ(n.MinIndex, 0);
  EXPECT_EQ(n.Point, (TPoint{50, 50}));
  EXPECT_DOUBLE_EQ(n.MinSqrDist, 200.0);
}

TEST(FlexPath, LocatingSegments) {
  TPointArray p{{0, 0}, {100, 0}, {200, 0}};
  TPointTypeArray t{N, N, E};
  int first = -1, next = -1;
  // Mind the order of the outputs: next comes before first. (150, 10) projects onto the segment
  // from point 1 to point 2.
  ASSERT_TRUE(LocatePathSegment(p, t, {150, 10}, false, nullptr, nullptr, next, first));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(next, 2);
  // Beyond the ends of an open figure only an insertion gets a segment.
  EXPECT_FALSE(LocatePathSegment(p, t, {300, 0}, false, nullptr, nullptr, next, first));
  ASSERT_TRUE(LocatePathSegment(p, t, {300, 0}, true, nullptr, nullptr, next, first));
  EXPECT_EQ(first, 2);
  // One past the last point, which is the index a node appended there would get.
  EXPECT_EQ(next, 3);
  ASSERT_TRUE(LocatePathSegment(p, t, {-50, 0}, true, nullptr, nullptr, next, first));
  EXPECT_EQ(first, 0);
  // -1 marks the place before the first node, since no point index can name it.
  EXPECT_EQ(next, -1);
  // With C the figure gains a segment from (200, 0) back to (0, 0), so the point refused above now
  // gets one without being an insertion.
  t.back() = C;
  ASSERT_TRUE(LocatePathSegment(p, t, {300, 0}, false, nullptr, nullptr, next, first));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(next, 0) << "the closing segment";
}

TEST(FlexPath, InsertingIntoLines) {
  // result is the index of the new node. A node added behind the last one takes over its E or C,
  // and the old end becomes N, so the figure keeps exactly one end.
  struct Case {
    const char* name;
    TPointTypeArray types;
    TPoint click;
    int result;
    TPointArray points;
    TPointTypeArray after;
  } cases[] = {
      {"inner segment, near enough lands on it",
       {N, N, E},
       {150, 1},
       2,
       {{0, 0}, {100, 0}, {150, 0}, {200, 0}},
       {N, N, N, E}},
      {"inner segment, too far keeps the click",
       {N, N, E},
       {150, 70},
       2,
       {{0, 0}, {100, 0}, {150, 70}, {200, 0}},
       {N, N, N, E}},
      {"after the last node", {N, N, E}, {300, 5}, 3, {{0, 0}, {100, 0}, {200, 0}, {300, 5}}, {N, N, N, E}},
      {"before the first node", {N, N, E}, {-50, 0}, 0, {{-50, 0}, {0, 0}, {100, 0}, {200, 0}}, {N, N, N, E}},
      {"closed: into the closing segment",
       {N, N, C},
       {300, 5},
       3,
       {{0, 0}, {100, 0}, {200, 0}, {300, 5}},
       {N, N, N, C}},
  };
  for (const Case& c : cases) {
    TPointArray p{{0, 0}, {100, 0}, {200, 0}};
    TPointTypeArray t = c.types;
    // With tolerance 4 the click (150, 1) is pulled onto the line at (150, 0), while (150, 70)
    // stays where it was clicked.
    EXPECT_EQ(InsertNearestPathPoint(p, t, c.click, nullptr, 4), c.result) << c.name;
    EXPECT_EQ(p, c.points) << c.name;
    EXPECT_EQ(t, c.after) << c.name;
  }
  // From the last node of a closed figure the position after it is refused.
  TPointArray p{{0, 0}, {100, 0}, {200, 0}};
  TPointTypeArray t{N, N, C};
  // The last argument names the far end of the segment. In a closed figure the segment from node 2
  // leads to node 0, so 3 is no end for it.
  EXPECT_EQ(InsertPathPointAt(p, t, 2, nullptr, 4, {300, 0}, 3), -1);
  EXPECT_EQ(InsertPathPointAt(p, t, 0, nullptr, 4, {300, 0}, 2), -1) << "not a segment";
  EXPECT_EQ(p.size(), 3u);
  // The closing segment of a closed figure: the new node ends the figure.
  EXPECT_EQ(InsertPathPointAt(p, t, 2, nullptr, 4, {100, 0}, 0), 3);
  EXPECT_EQ(t, (TPointTypeArray{N, N, N, C}));
}

TEST(FlexPath, InsertingIntoABezier) {
  const TPointArray arch{{0, 0}, {0, -3000}, {3000, -3000}, {3000, 0}};
  // On the curve at t = 0.5: the halves are exact and the shape stays.
  {
    TPointArray p = arch;
    TPointTypeArray t{N, K, K, E};
    // The segment's far end is index 3, because its control points occupy 1 and 2. The new node
    // also gets index 3, behind the two control points of the first half.
    ASSERT_EQ(InsertPathPointAt(p, t, 0, nullptr, 4, {1500, -2250}, 3), 3);
    // Repeated halving gives (0, -1500), (1500, -3000) and (3000, -1500), then (750, -2250) and
    // (2250, -2250), and last the node (1500, -2250). The helper (1500, -3000) belongs to neither
    // half.
    EXPECT_EQ(p,
              (TPointArray{{0, 0}, {0, -1500}, {750, -2250}, {1500, -2250}, {2250, -2250}, {3000, -1500}, {3000, 0}}));
    EXPECT_EQ(t, (TPointTypeArray{N, K, K, N, K, K, E}));
  }
  // Off the curve: both outer control points move by 4/3 of the offset, so the curve passes
  // through the click.
  {
    TPointArray p = arch;
    TPointTypeArray t{N, K, K, E};
    // The click is 300 off the curve, far over the tolerance of 4. Each control point moves by 4/3
    // * -300 = -400, and at t = 0.5 that shifts the curve by 2 * 3/8 * -400 = -300, from -2250 to
    // -2550.
    ASSERT_EQ(InsertPathPointAt(p, t, 0, nullptr, 4, {1500, -2550}, 3), 3);
    EXPECT_EQ(p[3], (TPoint{1500, -2550}));
    // New first handle: half way from P0 to C1 + (0, -400).
    EXPECT_EQ(p[1], (TPoint{0, -1700}));
    EXPECT_EQ(p[5], (TPoint{3000, -1700}));
  }
}
