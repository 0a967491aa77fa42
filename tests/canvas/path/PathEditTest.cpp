// Editing functions on selected path points.
#include "canvas/path/PathEdit.h"

#include "canvas/base/CanvasTestValues.h"

#include <gtest/gtest.h>

namespace {

// The indexes must be below n, because s[i] is not range-checked.
TSelectedArray Select(std::size_t n, std::initializer_list<int> indexes) {
  TSelectedArray s(n, false);
  for (int i : indexes) s[i] = true;
  return s;
}

// x is ten times the index, so the x values of a result tell where its points came from: 25 is the
// midpoint of points 1 and 4.
TPointArray Numbered(std::size_t n) {
  TPointArray p(n);
  for (std::size_t i = 0; i < n; ++i) p[i] = {static_cast<int>(i) * 10, 0};
  return p;
}
}  // namespace

TEST(PathEdit, AllowedFunctions) {
  // A control point in the selection rules out everything but moving, even with a node selected
  // beside it. The two ends of a two-node figure can be neither joined nor closed; a third node
  // makes both possible. When the segment leaving the node is already a curve, pfToLine is offered
  // in place of pfToCurve.
  struct Case {
    const char* name;
    TPointTypeArray types;
    std::initializer_list<int> selected;
    TPathEditFuncs caps;
  } cases[] = {
      {"a control point allows moving only", {N, K, K, N, E}, {0, 1}, {pfOffset}},
      {"ends of a two-node figure", {N, E}, {0, 1}, {pfOffset, pfBreak, pfToCurve}},
      {"ends of a three-node figure", {N, N, E}, {0, 2}, {pfOffset, pfBreak, pfToCurve, pfJoin, pfClose}},
      {"ends of two figures", {N, E, N, E}, {1, 2}, {pfOffset, pfBreak, pfToCurve, pfJoin, pfClose}},
      {"a node before a curve", {N, K, K, E}, {0}, {pfOffset, pfBreak, pfToLine}},
      {"nothing", {N, E}, {}, {}},
  };
  // The whole bit sets are compared, so a function too many fails just like a missing one.
  for (const Case& c : cases)
    EXPECT_EQ(QueryPathEditCaps(Numbered(c.types.size()), c.types, Select(c.types.size(), c.selected)).Bits(),
              c.caps.Bits())
        << c.name;
  EXPECT_TRUE(QueryPathEditCaps(Numbered(2), {N, E}, Select(3, {0})).Empty()) << "lengths differ";
}

TEST(PathEdit, JoiningAndClosing) {
  // Joining merges the two selected ends into one node at their midpoint, so a point is lost: 0
  // and 20 give 10. Closing keeps both and links them: within one figure E turns into C, across
  // two figures the E between them turns into N.
  struct Case {
    const char* name;
    TPointTypeArray types;
    std::initializer_list<int> selected;
    TPathEditFunc func;
    TPointArray points;
    TPointTypeArray after;
  } cases[] = {
      {"close an open figure", {N, N, E}, {0, 2}, pfClose, {{0, 0}, {10, 0}, {20, 0}}, {N, N, C}},
      {"join the ends of one figure", {N, N, E}, {0, 2}, pfJoin, {{10, 0}, {10, 0}}, {N, C}},
      // A's end (1) with B's start (4), C (2, 3) between: B moves behind A, C follows.
      {"join across a figure",
       {N, E, N, E, N, E},
       {1, 4},
       pfJoin,
       {{0, 0}, {25, 0}, {50, 0}, {20, 0}, {30, 0}},
       {N, N, E, N, E}},
      // Two first nodes: the first figure is reversed.
      {"join two first nodes", {N, E, N, E}, {0, 2}, pfJoin, {{10, 0}, {10, 0}, {30, 0}}, {N, N, E}},
      {"close across figures", {N, E, N, E}, {1, 2}, pfClose, {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {N, N, N, E}},
  };
  for (const Case& c : cases) {
    TPointArray p = Numbered(c.types.size());
    TPointTypeArray t = c.types;
    ASSERT_TRUE(ApplyPathEdit(p, t, Select(t.size(), c.selected), nullptr, c.func)) << c.name;
    EXPECT_EQ(p, c.points) << c.name;
    EXPECT_EQ(t, c.after) << c.name;
  }
  TPointArray p = Numbered(2);
  TPointTypeArray t{N, E};
  // ApplyPathEdit refuses what QueryPathEditCaps does not offer for this selection.
  EXPECT_FALSE(ApplyPathEdit(p, t, Select(2, {0, 1}), nullptr, pfJoin)) << "not allowed for two nodes";
}

TEST(PathEdit, Breaking) {
  // A closed square broken at N1 becomes one open figure N1, N2, N3, N0, N1.
  TPointArray sq{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  TPointTypeArray st{N, N, N, C};
  // N1 is needed twice, as start and as end, so four points become five. The former closing
  // segment from N3 to N0 turns into an ordinary one.
  ASSERT_TRUE(ApplyPathEdit(sq, st, Select(4, {1}), nullptr, pfBreak));
  EXPECT_EQ(sq, (TPointArray{{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}));
  EXPECT_EQ(st, (TPointTypeArray{N, N, N, N, E}));
  // An open polyline broken at an inner node gives two figures sharing its position.
  TPointArray line = Numbered(3);
  TPointTypeArray lt{N, N, E};
  // The broken node is doubled: its first copy ends a figure with E, its second starts the next
  // with N.
  ASSERT_TRUE(ApplyPathEdit(line, lt, Select(3, {1}), nullptr, pfBreak));
  EXPECT_EQ(line, (TPointArray{{0, 0}, {10, 0}, {10, 0}, {20, 0}}));
  EXPECT_EQ(lt, (TPointTypeArray{N, E, N, E}));
}

TEST(PathEdit, LinesAndCurves) {
  TPointArray p{{0, 0}, {10, 5}};
  TPointTypeArray t{N, E};
  ASSERT_TRUE(ApplyPathEdit(p, t, Select(2, {0}), nullptr, pfToCurve));
  // A third of (10, 5) with the fractions dropped is (3, 1). The first control point is the start
  // plus this step, the second the end minus it, hence (7, 4).
  EXPECT_EQ(p, (TPointArray{{0, 0}, {3, 1}, {7, 4}, {10, 5}}));
  EXPECT_EQ(t, (TPointTypeArray{N, K, K, E}));
  // Only the control points go; the nodes were never moved, so the original line comes back
  // without rounding loss.
  ASSERT_TRUE(ApplyPathEdit(p, t, Select(4, {0}), nullptr, pfToLine));
  EXPECT_EQ(p, (TPointArray{{0, 0}, {10, 5}}));
  EXPECT_EQ(t, (TPointTypeArray{N, E}));
  // The closing segment of a closed figure runs back to the first node.
  TPointArray tri{{0, 0}, {30, 0}, {30, 30}};
  TPointTypeArray tt{N, N, C};
  // The step from (30, 30) to (0, 0) is -10 on both axes. The new control points go behind C,
  // where the closing segment keeps them.
  ASSERT_TRUE(ApplyPathEdit(tri, tt, Select(3, {2}), nullptr, pfToCurve));
  EXPECT_EQ(tri, (TPointArray{{0, 0}, {30, 0}, {30, 30}, {20, 20}, {10, 10}}));
  EXPECT_EQ(tt, (TPointTypeArray{N, N, C, K, K}));
  // The end node of an open figure has no outgoing segment.
  TPointArray open{{0, 0}, {30, 0}};
  TPointTypeArray ot{N, E};
  EXPECT_FALSE(ApplyPathEdit(open, ot, Select(2, {1}), nullptr, pfToCurve));
}

TEST(PathEdit, OffsetMovesControlsWithTheirNodes) {
  // Points 2 and 4 are the control points beside node 3. Points 1 and 5 belong to nodes 0 and 6
  // and must stay.
  TPointTypeArray types{N, K, K, N, K, K, E};
  TPathEditParams params{{5, 7}, true};
  TPointArray p = Numbered(7);
  TPointTypeArray t = types;
  ASSERT_TRUE(ApplyPathEdit(p, t, Select(7, {3}), &params, pfOffset));
  for (int i = 0; i < 7; ++i) {
    bool moved = i >= 2 && i <= 4;
    EXPECT_EQ(p[i], (TPoint{i * 10 + (moved ? 5 : 0), moved ? 7 : 0})) << i;
  }
  params.MoveControls = false;
  // The points start over, since the first offset has already moved them.
  p = Numbered(7);
  ASSERT_TRUE(ApplyPathEdit(p, t, Select(7, {3}), &params, pfOffset));
  EXPECT_EQ(p[2], (TPoint{20, 0}));
  EXPECT_FALSE(ApplyPathEdit(p, t, Select(7, {3}), nullptr, pfOffset)) << "no parameters";
}
