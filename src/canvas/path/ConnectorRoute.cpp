// Connector routing: keeping or re-laying the route, the orthogonal patterns of 0 to 4 bends and
// the fallback route.
#include "canvas/path/ConnectorRoute.h"

#include "platform/runtime/MathUtils.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace {
// Sides: 0 top, 1 right, 2 bottom, 3 left.
bool IsHorizontalSide(int Side) { return Side == 1 || Side == 3; }

// The sum is taken in 64 bits, so two large coordinates cannot overflow. The half is cut toward
// zero: 3 and 4 give 3, -3 and 0 give -1.
int Mid(int A, int B) { return ClampToInt((std::int64_t{A} + B) / 2); }

TRect Widened(TRect R, const TPoint& P) {
  if (P.X < R.Left) R.Left = P.X;
  else if (P.X > R.Right) R.Right = P.X;
  if (P.Y < R.Top) R.Top = P.Y;
  else if (P.Y > R.Bottom) R.Bottom = P.Y;
  return R;
}

TRect Inflated(const TRect& R, int By) {
  return {ClampToInt(std::int64_t{R.Left} - By), ClampToInt(std::int64_t{R.Top} - By),
          ClampToInt(std::int64_t{R.Right} + By), ClampToInt(std::int64_t{R.Bottom} + By)};
}

// The comparison is strict: rectangles that only share an edge do not intersect, and one without
// width or height intersects nothing. StubsClear therefore makes its stubs one unit thick.
bool Intersects(const TRect& A, const TRect& B) {
  return std::max(A.Left, B.Left) < std::min(A.Right, B.Right) && std::max(A.Top, B.Top) < std::min(A.Bottom, B.Bottom);
}

// The sides through which point P may leave R (bit k for side k).
unsigned ExitSides(const TPoint& P, const TRect& R) {
  // A point beyond the rectangle may leave through each side it lies beyond, two of them at a
  // corner.
  unsigned sides = 0;
  if (P.Y < R.Top) sides |= 1u << 0;
  if (P.X > R.Right) sides |= 1u << 1;
  if (P.Y > R.Bottom) sides |= 1u << 2;
  if (P.X < R.Left) sides |= 1u << 3;
  if (sides) return sides;
  // A point inside leaves through the nearest edge, and equal distances give several sides. In a
  // rectangle of 100 by 60 at the origin, the point (90, 30) has distances 30, 10, 30 and 90, so
  // only the right side is set.
  const std::int64_t d[4] = {std::int64_t{P.Y} - R.Top, std::int64_t{R.Right} - P.X, std::int64_t{R.Bottom} - P.Y,
                             std::int64_t{P.X} - R.Left};
  std::int64_t least = std::min(std::min(d[0], d[1]), std::min(d[2], d[3]));
  for (int k = 0; k < 4; ++k)
    if (d[k] == least) sides |= 1u << k;
  return sides;
}

// The rectangle's outside flags of a point: above, below, right, left (edges count as outside).
unsigned OutsideFlags(const TPoint& P, const TRect& R) {
  return (P.Y <= R.Top ? 1u : 0u) | (P.Y >= R.Bottom ? 2u : 0u) | (P.X >= R.Right ? 4u : 0u) |
         (P.X <= R.Left ? 8u : 0u);
}

// A segment stays out when both ends lie beyond the same edge. For a rectangle of 100 by 60 at the
// origin, (-10, 30) to (110, 30) has the flags left and right, nothing in common, and enters;
// along the top edge both ends have the flag above, so it does not. A sloping segment that merely
// passes near a corner can count as entering.
bool Enters(const TPoint& P, const TPoint& Q, const TRect& R) { return (OutsideFlags(P, R) & OutsideFlags(Q, R)) == 0; }

// Exchanging X and Y turns a vertical exit into a horizontal one (sides 0 <-> 3, 1 <-> 2).
TPoint Swap(const TPoint& P) { return {P.Y, P.X}; }
TRect Swap(const TRect& R) { return {R.Top, R.Left, R.Bottom, R.Right}; }

// One routing problem seen with end A exiting horizontally.
struct TRouteFrame {
  // All coordinates and sides are those of the frame, already exchanged if A exits vertically.
  // SideA is therefore 1 or 3, while SideB may be any side. RA and RB are the keep-out areas, not
  // the bare control ranges.
  TPoint A, B;
  TRect RA, RB;
  int SideA, SideB;
  int Gap;

  int ExitA() const { return SideA == 1 ? RA.Right : RA.Left; }
  // B's exit edge along its own exit axis.
  int ExitB() const {
    switch (SideB) {
      case 0: return RB.Top;
      case 1: return RB.Right;
      case 2: return RB.Bottom;
      default: return RB.Left;
    }
  }
  // Picks the row with the smaller total vertical distance from both link points; a tie goes to
  // Bottom. With A.Y 10, B.Y 20 and rows 0 and 60 the sums are 30 and 90, so row 0 wins.
  int CloserOf(int Top, int Bottom) const {
    std::int64_t top = std::llabs(std::int64_t{A.Y} - Top) + std::llabs(std::int64_t{B.Y} - Top);
    std::int64_t bottom = std::llabs(std::int64_t{A.Y} - Bottom) + std::llabs(std::int64_t{B.Y} - Bottom);
    return top < bottom ? Top : Bottom;
  }
  // A stub is the strip from a link point to the exit edge of its own area. If it crosses the
  // other area, no detour further on can help, so the patterns with three and four bends are
  // refused.
  bool StubsClear() const {
    TRect stubA{A.X, A.Y, A.X + 1, A.Y + 1};
    if (SideA == 1) stubA.Right = std::max(stubA.Right, RA.Right);
    else stubA.Left = std::min(stubA.Left, RA.Left);
    TRect stubB{B.X, B.Y, B.X + 1, B.Y + 1};
    switch (SideB) {
      case 0: stubB.Top = std::min(stubB.Top, RB.Top); break;
      case 1: stubB.Right = std::max(stubB.Right, RB.Right); break;
      case 2: stubB.Bottom = std::max(stubB.Bottom, RB.Bottom); break;
      default: stubB.Left = std::min(stubB.Left, RB.Left); break;
    }
    return !Intersects(stubA, RB) && !Intersects(stubB, RA);
  }

  // The inner points of pattern K, or nothing when it does not fit.
  std::optional<TPointArray> TwoRects(int K) const {
    bool parallel = IsHorizontalSide(SideB);
    // Each bend turns the route by a right angle. It starts horizontally, so an even number of
    // bends can only end at a horizontal side of B and an odd number at a vertical one.
    if ((K % 2 == 0) != parallel) return std::nullopt;
    bool right = SideA == 1;
    switch (K) {
      case 0:
        // An empty array is a fitting pattern without inner points, unlike nullopt. The sides must
        // be opposite and B must lie ahead of A in the exit direction.
        if (A.Y == B.Y && SideA != SideB && (right ? B.X >= A.X : B.X < A.X)) return TPointArray{};
        return std::nullopt;
      case 1:
        // The only corner is (B.X, A.Y). It fits when B's column lies past A's exit edge and A's
        // row lies on the side where B exits: with A.Y 50, RA.Right 110, B.X 200 and RB.Top 90 the
        // corner is (200, 50).
        if ((right ? B.X >= RA.Right : B.X <= RA.Left) && (SideB == 0 ? A.Y <= RB.Top : A.Y >= RB.Bottom))
          return TPointArray{{B.X, A.Y}};
        return std::nullopt;
      case 2: return Parallel2();
      case 3: return StubsClear() ? std::optional(Perpendicular3()) : std::nullopt;
      default: return StubsClear() ? std::optional(Parallel4()) : std::nullopt;
    }
  }

  std::optional<TPointArray> Parallel2() const {
    int x;
    if (SideA == SideB) {
      // With both ends leaving the same way, a link point within the rows of the other area and
      // not yet past its exit edge would have to cut through that area.
      auto inBand = [&](const TPoint& P, const TRect& R) {
        bool beyond = SideA == 1 ? P.X < R.Right : R.Left < P.X;
        return beyond && R.Top < P.Y && P.Y < R.Bottom;
      };
      if (inBand(A, RB) || inBand(B, RA)) return std::nullopt;
      // Past the farther of the two exit edges, the vertical run clears both areas.
      x = SideA == 1 ? std::max(RA.Right, RB.Right) : std::min(RA.Left, RB.Left);
    } else if (SideA == 1) {
      // Opposite exits need a corridor between the areas. The vertical run takes its middle: edges
      // at 110 and 150 give x = 130.
      if (RA.Right > RB.Left) return std::nullopt;
      x = Mid(RA.Right, RB.Left);
    } else {
      if (RB.Right > RA.Left) return std::nullopt;
      x = Mid(RB.Right, RA.Left);
    }
    return TPointArray{{x, A.Y}, {x, B.Y}};
  }

  TPointArray Perpendicular3() const {
    bool right = SideA == 1;
    int y = ExitB();
    // Areas apart in A's exit direction: turn halfway between them, follow B's exit edge to B's
    // column and come in from there.
    if (right ? RA.Right <= RB.Left : RB.Right <= RA.Left) {
      int m = right ? Mid(RA.Right, RB.Left) : Mid(RB.Right, RA.Left);
      return {{m, A.Y}, {m, y}, {B.X, y}};
    }
    // Areas apart on B's exit side instead: run along A's exit edge and cross over in the middle
    // of the gap.
    if (SideB == 0 ? RA.Bottom <= RB.Top : RB.Bottom <= RA.Top) {
      int n = SideB == 0 ? Mid(RA.Bottom, RB.Top) : Mid(RB.Bottom, RA.Top);
      return {{ExitA(), A.Y}, {ExitA(), n}, {B.X, n}};
    }
    // With no usable gap, the route goes round the outside of both areas, along their outermost
    // edges.
    int x = right ? std::max(RA.Right, RB.Right) : std::min(RA.Left, RB.Left);
    y = SideB == 0 ? std::min(RA.Top, RB.Top) : std::max(RA.Bottom, RB.Bottom);
    return {{x, A.Y}, {x, y}, {B.X, y}};
  }

  TPointArray Parallel4() const {
    bool right = SideA == 1;
    int exitA = ExitA(), exitB = ExitB();
    if (SideA == SideB) {
      // The column halfway between the areas, whichever of them lies to the left.
      int m = RA.Left < RB.Right ? Mid(RA.Right, RB.Left) : Mid(RA.Left, RB.Right);
      // B's area lies ahead of A, so the route passes round B's area to reach its far side. With
      // RA.Right 110, RB from 150 to 250 and from 0 to 60, and both points at Y 30, the tie picks
      // row 60: (130, 30), (130, 60), (250, 60), (250, 30).
      if (right ? RA.Right < RB.Left : RB.Right < RA.Left) {
        int y = CloserOf(RB.Top, RB.Bottom);
        return {{m, A.Y}, {m, y}, {exitB, y}, {exitB, B.Y}};
      }
      // Otherwise the route turns back round A's own area and comes to B through the column
      // between them.
      int y = CloserOf(RA.Top, RA.Bottom);
      return {{exitA, A.Y}, {exitA, y}, {m, y}, {m, B.Y}};
    }
    // Opposite exits: from A's exit edge to row y, across, and back from B's exit edge. Where one
    // area lies wholly above the other, y is the middle of the gap between them.
    auto around = [&](int y) { return TPointArray{{exitA, A.Y}, {exitA, y}, {exitB, y}, {exitB, B.Y}}; };
    if (RA.Bottom <= RB.Top) return around(Mid(RA.Bottom, RB.Top));
    if (RB.Bottom <= RA.Top) return around(Mid(RA.Top, RB.Bottom));
    TRect u{std::min(RA.Left, RB.Left), std::min(RA.Top, RB.Top), std::max(RA.Right, RB.Right),
            std::max(RA.Bottom, RB.Bottom)};
    // True when the link point lies exactly Gap inside the common outline on its exit side, that
    // is, when its own area reaches the outline there. If both ends do, passing over or under the
    // outline is enough.
    auto gapInside = [&](const TPoint& P, int Side) {
      return Side == 1 ? std::int64_t{P.X} == std::int64_t{u.Right} - Gap : std::int64_t{P.X} == std::int64_t{u.Left} + Gap;
    };
    if (gapInside(A, SideA) && gapInside(B, SideB)) return around(CloserOf(u.Top, u.Bottom));
    // Two ways round the overlapping areas are compared: one follows the outline on A's exit side
    // and goes in at B's exit edge, the other leaves at A's exit edge and follows the outline on
    // the opposite side. An equal length takes the second.
    int x1 = right ? u.Right : u.Left;
    int y1 = B.Y < A.Y ? u.Top : u.Bottom;
    std::int64_t len1 = std::llabs(std::int64_t{A.X} - x1) + std::llabs(std::int64_t{y1} - A.Y) +
                        std::llabs(std::int64_t{exitB} - x1) + std::llabs(std::int64_t{B.Y} - y1);
    int y2 = A.Y < B.Y ? u.Top : u.Bottom;
    int x2 = right ? u.Left : u.Right;
    std::int64_t len2 = std::llabs(std::int64_t{y2} - A.Y) + std::llabs(std::int64_t{x2} - exitA) +
                        std::llabs(std::int64_t{B.Y} - y2) + std::llabs(std::int64_t{B.X} - x2);
    if (len1 < len2) return {{x1, A.Y}, {x1, y1}, {exitB, y1}, {exitB, B.Y}};
    return {{exitA, A.Y}, {exitA, y2}, {x2, y2}, {x2, B.Y}};
  }

  // For a control linked to itself RA and RB are the same area, and the route follows its edges.
  // Perpendicular sides fit with three bends and parallel ones with four, so each pair of sides
  // has a pattern and the fallback is not reached.
  std::optional<TPointArray> OwnRect(int K) const {
    bool parallel = IsHorizontalSide(SideB);
    if (K == 3 && !parallel) {
      int y = ExitB();
      return TPointArray{{ExitA(), A.Y}, {ExitA(), y}, {B.X, y}};
    }
    if (K == 4 && parallel) {
      // Total height to descend or to climb from both points. In an area from 0 to 60 with the
      // points at 10 and 20 it is 90 below against 30 above, so the route goes over the top; a tie
      // goes below.
      std::int64_t below = (std::int64_t{RA.Bottom} - A.Y) + (std::int64_t{RA.Bottom} - B.Y);
      std::int64_t above = (std::int64_t{A.Y} - RA.Top) + (std::int64_t{B.Y} - RA.Top);
      int y = below <= above ? RA.Bottom : RA.Top;
      return TPointArray{{ExitA(), A.Y}, {ExitA(), y}, {ExitB(), y}, {ExitB(), B.Y}};
    }
    return std::nullopt;
  }

  // The simplest orthogonal join, which pays no heed to the areas: one corner, a straight line, or
  // two corners halfway.
  TPointArray Fallback() const {
    if (!IsHorizontalSide(SideB)) return {{B.X, A.Y}};
    if (A.Y == B.Y) return {};
    int m = Mid(A.X, B.X);
    return {{m, A.Y}, {m, B.Y}};
  }
};

// The frame of sides SideA, SideB, with X and Y exchanged when A exits vertically.
TRouteFrame MakeFrame(const TConnectorRouteParams& P, const TRect& RA, const TRect& RB, int SideA, int SideB,
                      bool& Swapped) {
  // The patterns are written for a horizontal exit of A only. Exchanging X and Y maps side s to 3
  // - s, so a top exit (0) becomes a left one (3), and both ends must be exchanged together.
  Swapped = !IsHorizontalSide(SideA);
  if (!Swapped) return {P.LinkPointA, P.LinkPointB, RA, RB, SideA, SideB, P.MinimalGap};
  return {Swap(P.LinkPointA), Swap(P.LinkPointB), Swap(RA), Swap(RB), 3 - SideA, 3 - SideB, P.MinimalGap};
}

// Inner points are exchanged back here, while the ends come straight from the parameters and need
// no exchange.
TPointArray Framed(const TConnectorRouteParams& P, const TPointArray& Inner, bool Swapped) {
  TPointArray route{P.LinkPointA};
  for (const TPoint& q : Inner) route.push_back(Swapped ? Swap(q) : q);
  route.push_back(P.LinkPointB);
  return route;
}

// The areas a route keeps out of around each end: the linked control's range widened to its
// link point and the minimal gap; one area for both ends of a control linked to itself.
std::pair<TRect, TRect> KeepOutAreas(const TConnectorRouteParams& P) {
  // RangeB is not consulted here. With both ends unlinked, the area is the box around the two link
  // points plus the gap.
  if (P.SameControl) {
    TRect both = Inflated(Widened(Widened(P.RangeA, P.LinkPointA), P.LinkPointB), P.MinimalGap);
    return {both, both};
  }
  return {Inflated(Widened(P.RangeA, P.LinkPointA), P.MinimalGap),
          Inflated(Widened(P.RangeB, P.LinkPointB), P.MinimalGap)};
}

std::optional<TPointArray> OrthogonalRoute(const TConnectorRouteParams& P) {
  auto [ra, rb] = KeepOutAreas(P);
  unsigned sidesA = ExitSides(P.LinkPointA, ra), sidesB = ExitSides(P.LinkPointB, rb);
  if (!sidesA || !sidesB) return std::nullopt;
  // Bends are the outermost loop, so the first fit has the fewest possible. Among equals, the
  // lower side number of A wins, then that of B.
  for (int k = 0; k <= 4; ++k)
    for (int sa = 0; sa < 4; ++sa) {
      if (!(sidesA & (1u << sa))) continue;
      for (int sb = 0; sb < 4; ++sb) {
        if (!(sidesB & (1u << sb))) continue;
        bool swapped = false;
        TRouteFrame frame = MakeFrame(P, ra, rb, sa, sb, swapped);
        auto inner = P.SameControl ? frame.OwnRect(k) : frame.TwoRects(k);
        if (inner) return Framed(P, *inner, swapped);
      }
    }
  int firstB = 0;
  while (!(sidesB & (1u << firstB))) ++firstB;
  TPointArray route;
  // Each pass replaces the route, so the last exit side of A decides the result.
  for (int sa = 0; sa < 4; ++sa) {
    if (!(sidesA & (1u << sa))) continue;
    bool swapped = false;
    TRouteFrame frame = MakeFrame(P, ra, rb, sa, firstB, swapped);
    route = Framed(P, frame.Fallback(), swapped);
  }
  return route;
}

// Accepts a single open figure without curves, where only the last point carries the end mark. Two
// empty arrays pass as well.
bool IsPlainPolyline(const TPointArray& Points, const TPointTypeArray& Types) {
  if (Points.size() != Types.size()) return false;
  for (std::size_t i = 0; i < Types.size(); ++i)
    if (Types[i] != (i + 1 == Types.size() ? ptEndNode : ptNode)) return false;
  return true;
}

bool HasDiagonal(const TPointArray& Points) {
  for (std::size_t i = 0; i + 1 < Points.size(); ++i)
    if (Points[i].X != Points[i + 1].X && Points[i].Y != Points[i + 1].Y) return true;
  return false;
}

// Whether the end segment at the start (Backwards: at the end) of an orthogonal path runs
// horizontally; orientations alternate along the path.
bool EndSegmentHorizontal(const TPointArray& Points, bool Backwards) {
  std::size_t n = Points.size();
  for (std::size_t s = 0; s + 1 < n; ++s) {
    const TPoint& p = Points[Backwards ? n - 1 - s : s];
    const TPoint& q = Points[Backwards ? n - 2 - s : s + 1];
    // A segment of no length has no direction. The first real one tells it through the
    // alternation: if the first two points coincide and the next segment is vertical, the end
    // segment counts as horizontal. If all points coincide, the answer is horizontal.
    if (p == q) continue;
    bool horizontal = p.Y == q.Y;
    return s % 2 == 0 ? horizontal : !horizontal;
  }
  return true;
}

void PullEnds(TPointArray& Points, const TConnectorRouteParams& P) {
  std::size_t n = Points.size();
  if (n == 0) return;
  // With at most two points there is no inner point to slide, and if both ends are already in
  // place nothing has to give way.
  bool simple = !P.Ortogonal || n <= 2 || (Points.front() == P.LinkPointA && Points.back() == P.LinkPointB);
  if (simple) {
    Points.front() = P.LinkPointA;
    Points.back() = P.LinkPointB;
    return;
  }
  // Both directions are read before any point moves, because moving an end would tilt the segment
  // they are read from.
  bool firstHorizontal = EndSegmentHorizontal(Points, false), lastHorizontal = EndSegmentHorizontal(Points, true);
  Points.front() = P.LinkPointA;
  // The neighbour slides along with the end so that the end segment stays straight. For (0, 0),
  // (50, 0), (50, 40) and a link point at (0, 10), the second point becomes (50, 10), and the
  // vertical segment after it only changes its length.
  if (firstHorizontal) Points[1].Y = P.LinkPointA.Y;
  else Points[1].X = P.LinkPointA.X;
  Points.back() = P.LinkPointB;
  if (lastHorizontal) Points[n - 2].Y = P.LinkPointB.Y;
  else Points[n - 2].X = P.LinkPointB.X;
}

bool KeptRouteClear(const TPointArray& Points, const TConnectorRouteParams& P) {
  auto [ra, rb] = KeepOutAreas(P);
  // Needs at least one point. The caller asks only in rmAsNeeded mode, where shorter paths than
  // two points have already gone to a new route.
  std::size_t segments = Points.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    // The end segments must pass through the gap around their own control, so they are held only
    // against its bare range; the other segments keep out of the widened area.
    const TRect& areaA = i == 0 ? P.RangeA : ra;
    const TRect& areaB = i + 1 == segments ? P.RangeB : rb;
    if (Enters(Points[i], Points[i + 1], areaA) || Enters(Points[i], Points[i + 1], areaB)) return false;
  }
  return true;
}
}  // namespace

bool RouteConnectorPath(TPointArray& Points, TPointTypeArray& Types, const TConnectorRouteParams& Params) {
  if (!IsPlainPolyline(Points, Types)) return false;
  if (Points.empty() && Params.Mode == rmNever) return false;
  bool relay = Params.Mode == rmAlways ||
               (Params.Mode == rmAsNeeded && (Points.size() < 2 || (Params.Ortogonal && HasDiagonal(Points))));
  // Work goes on in a copy, so a refusal further down leaves the caller's arrays as they were.
  TPointArray route = Points;
  if (!relay) {
    PullEnds(route, Params);
    // Tested after the ends are pulled, since it is the moved route that must be clear. rmNever
    // keeps the route even if it crosses a control.
    relay = Params.Mode == rmAsNeeded && !KeptRouteClear(route, Params);
  }
  if (relay) {
    if (!Params.Ortogonal) {
      route = {Params.LinkPointA, Params.LinkPointB};
    } else {
      auto laid = OrthogonalRoute(Params);
      if (!laid) return false;
      route = *laid;
    }
  }
  Points = route;
  // The number of points may have changed, so the types are rebuilt. The route has at least one
  // point here, which makes back() valid.
  Types.assign(Points.size(), ptNode);
  Types.back() = ptEndNode;
  return true;
}
