// Connector routing: the orthogonal patterns of 0 to 4 bends, routes on one control, the
// fallback, keeping a user's route and pulling its ends, rerouting a blocked route, and input
// that is refused.
#include "canvas/path/ConnectorRoute.h"

#include "canvas/base/CanvasTestValues.h"

#include <gtest/gtest.h>

namespace {

// rmAlways makes the router lay the path afresh, so the points passed in do not influence the
// result. Tests that need another mode, a free line or a shared control change those fields
// afterwards.
TConnectorRouteParams Route(TRect RangeA, TPoint A, TRect RangeB, TPoint B, int Gap = 10) {
  TConnectorRouteParams p;
  p.RangeA = RangeA;
  p.RangeB = RangeB;
  p.LinkPointA = A;
  p.LinkPointB = B;
  p.Mode = rmAlways;
  p.Ortogonal = true;
  p.MinimalGap = Gap;
  return p;
}

// Types for an open path of n points: N throughout, with E on the last. Zero points give an empty
// array, for which back() must not be called.
TPointTypeArray Polyline(std::size_t n) {
  TPointTypeArray t(n, N);
  if (n) t.back() = E;
  return t;
}
}  // namespace

TEST(ConnectorRoute, OrthogonalPatterns) {
  // The first control for all rows. Bends, the k in the names, number two fewer than the route's
  // points. Exits without a direct way run one gap out of the control, 100 + 10 = 110. A bend
  // between facing sides lies midway: x = 150 between 100 and 200, and x = 75 in the fallback,
  // from (100 + 50) / 2.
  const TRect a{0, 0, 100, 100};
  struct Row {
    const char* name;
    TConnectorRouteParams params;
    TPointArray route;
  } rows[] = {
      {"k = 0: facing exits at one height", Route(a, {100, 50}, {200, 0, 300, 100}, {200, 50}),
       {{100, 50}, {200, 50}}},
      {"k = 1: right exit to a top exit far to the lower right", Route(a, {100, 50}, {300, 300, 400, 400}, {350, 300}),
       {{100, 50}, {350, 50}, {350, 300}}},
      {"k = 2: facing exits at different heights bend in the gap", Route(a, {100, 50}, {200, 0, 300, 100}, {200, 80}),
       {{100, 50}, {150, 50}, {150, 80}, {200, 80}}},
      {"k = 3: right exit to a top exit below", Route(a, {100, 50}, {50, 200, 150, 300}, {100, 200}),
       {{100, 50}, {110, 50}, {110, 150}, {100, 150}, {100, 200}}},
      {"k = 4: opposite exits overlapping along X pass on the shorter side",
       Route(a, {100, 50}, {-200, 50, -100, 150}, {-200, 100}),
       {{100, 50}, {110, 50}, {110, 160}, {-210, 160}, {-210, 100}, {-200, 100}}},
      {"a corner link point may leave through either side", Route(a, {100, 0}, {200, -50, 300, 50}, {200, 0}, 0),
       {{100, 0}, {200, 0}}},
      {"fallback: overlapping controls bend halfway", Route(a, {100, 50}, {50, 20, 150, 120}, {50, 70}),
       {{100, 50}, {75, 50}, {75, 70}, {50, 70}}},
  };
  for (const Row& r : rows) {
    // Two placeholder points, which the router replaces; both arrays must grow to the new route's
    // length together.
    TPointArray points{{0, 0}, {1, 1}};
    TPointTypeArray types = Polyline(2);
    ASSERT_TRUE(RouteConnectorPath(points, types, r.params)) << r.name;
    EXPECT_EQ(points, r.route) << r.name;
    EXPECT_EQ(types, Polyline(r.route.size())) << r.name;
  }
}

TEST(ConnectorRoute, BothEndsOnOneControl) {
  TConnectorRouteParams p = Route({0, 0, 100, 100}, {100, 50}, {0, 0, 100, 100}, {50, 0});
  p.SameControl = true;
  TPointArray points{{0, 0}, {0, 0}};
  TPointTypeArray types = Polyline(2);
  ASSERT_TRUE(RouteConnectorPath(points, types, p));
  EXPECT_EQ(points, (TPointArray{{100, 50}, {110, 50}, {110, -10}, {50, -10}, {50, 0}})) << "three bends around it";
  // B now leaves on the left, opposite A. Over the top the vertical runs are 60 + 50 = 110,
  // underneath they would be 60 + 70 = 130, so the route passes at y = -10.
  p.LinkPointB = {0, 40};
  ASSERT_TRUE(RouteConnectorPath(points, types, p));
  EXPECT_EQ(points, (TPointArray{{100, 50}, {110, 50}, {110, -10}, {-10, -10}, {-10, 40}, {0, 40}}))
      << "parallel exits pass over the top, the shorter way";
}

TEST(ConnectorRoute, KeepingBlockingAndModes) {
  const TRect a{0, 0, 100, 100}, b{200, 0, 300, 100};
  // Also exactly what the router lays afresh between (100, 50) and (200, 80), so rows that expect
  // it show that the given path was discarded.
  const TPointArray user{{100, 50}, {150, 50}, {150, 80}, {200, 80}};
  struct Row {
    const char* name;
    TRerouteMode mode;
    bool ortogonal;
    TPointArray path;
    // May differ from the path's first point, as when a control has moved. In the first row A's
    // link is at y = 40, so the second point drops from 50 to 40 with it and the first segment
    // stays horizontal.
    TPoint linkA;
    TPointArray result;
  } rows[] = {
      {"as needed: a clear route keeps its middle and its ends stay axis-parallel", rmAsNeeded, true, user,
       {100, 40}, {{100, 40}, {150, 40}, {150, 80}, {200, 80}}},
      {"as needed: a route through B is laid again", rmAsNeeded, true,
       {{100, 50}, {250, 50}, {250, 80}, {200, 80}}, {100, 50}, user},
      {"as needed: a diagonal segment of an orthogonal route is laid again", rmAsNeeded, true,
       {{100, 50}, {170, 20}, {200, 80}}, {100, 50}, user},
      {"always: the route is laid again", rmAlways, true, {{100, 50}, {150, 50}, {150, 70}, {170, 70}, {170, 80}, {200, 80}},
       {100, 50}, user},
      {"never: only the ends move", rmNever, false, {{90, 50}, {170, 20}, {200, 80}}, {100, 50},
       {{100, 50}, {170, 20}, {200, 80}}},
      {"never: one point ends at B's link point", rmNever, true, {{5, 5}}, {100, 50}, {{200, 80}}},
      {"not orthogonal: a straight line", rmAlways, false, user, {100, 50}, {{100, 50}, {200, 80}}},
  };
  for (const Row& r : rows) {
    TConnectorRouteParams p = Route(a, r.linkA, b, {200, 80});
    p.Mode = r.mode;
    p.Ortogonal = r.ortogonal;
    TPointArray points = r.path;
    // The types must match the path's length, since arrays of different lengths are refused.
    TPointTypeArray types = Polyline(points.size());
    ASSERT_TRUE(RouteConnectorPath(points, types, p)) << r.name;
    EXPECT_EQ(points, r.result) << r.name;
  }
}

TEST(ConnectorRoute, RefusedInputIsLeftAlone) {
  // These parameters are valid by themselves, so a refusal comes from the path or, in the last
  // row, from the path together with the mode.
  TConnectorRouteParams p = Route({0, 0, 100, 100}, {100, 50}, {200, 0, 300, 100}, {200, 50});
  struct Row {
    const char* name;
    TPointArray points;
    // The rows cover lengths that disagree, a curve's control point and a closing end type. A
    // connector path has to be an open line of plain points.
    TPointTypeArray types;
    TRerouteMode mode;
  } rows[] = {
      {"lengths differ", {{1, 1}, {2, 2}}, {N, N, E}, rmAlways},
      {"a control point", {{1, 1}, {2, 2}, {3, 3}}, {N, ptControl, E}, rmAlways},
      {"a closed figure", {{1, 1}, {2, 2}}, {N, ptEndNodeClose}, rmAlways},
      {"an empty path that may not be laid", {}, {}, rmNever},
  };
  for (const Row& r : rows) {
    TPointArray points = r.points;
    TPointTypeArray types = r.types;
    p.Mode = r.mode;
    EXPECT_FALSE(RouteConnectorPath(points, types, p)) << r.name;
    // A refusal must leave both arrays untouched, so a caller can go on using the path it had.
    EXPECT_EQ(points, r.points) << r.name;
    EXPECT_EQ(types, r.types) << r.name;
  }
}
