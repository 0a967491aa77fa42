// TFlexConnector: point editing that keeps an orthogonal connector orthogonal.
#include "canvas/shapes/FlexConnector.h"

#include "canvas/base/FlexContainers.h"
#include "canvas/base/LinkPointProp.h"
#include "canvas/panel/FlexPanel.h"

#include <cstdlib>

namespace {
// The orientation of the segment arriving at Index; orientations alternate along the path.
bool ArrivesHorizontally(const TPointArray& P, int Index) {
  // Zero-length segments have no orientation, so the first pair of distinct points decides, and
  // parity carries its answer to Index. With (0,0), (50,0), (50,30) the segment arriving at 1 is
  // horizontal, so the one arriving at 2 is vertical, and so by parity is the imaginary one
  // arriving at 0.
  for (std::size_t i = 0; i + 1 < P.size(); ++i) {
    if (P[i] == P[i + 1]) continue;
    bool horizontal = P[i].Y == P[i + 1].Y;
    return (static_cast<int>(i + 1) % 2 == Index % 2) ? horizontal : !horizontal;
  }
  // Reached when all points coincide or there are fewer than two.
  return true;
}
}  // namespace

void TFlexConnector::StopAutoRoute() {
  // Only rmAlways is switched off; any other mode stays as it is.
  if (RerouteMode() == rmAlways) SetRerouteMode(rmNever);
}

bool TFlexConnector::KeepsLinksOnEdit() const {
  TFlexSchemes* schemes = FOwner ? FOwner->Schemes() : nullptr;
  return schemes && schemes->ConnectorsKeepLinkProp()->Value();
}

void TFlexConnector::DesignMoved(int First, int Next) {
  // Outside a points designing session nothing is remembered; EndPointsDesigning uses the indexes
  // to look for segments that the drag has closed up.
  if (FPointsDesigning <= 0) return;
  FDesignMoving = true;
  FDesignMovedFirst = First;
  FDesignMovedNext = Next;
}

int TFlexConnector::InsertNearestPoint(const TPoint& Point) {
  if (!Ortogonal()) {
    int index = TFlexCurve::InsertNearestPoint(Point);
    SetRerouteMode(rmNever);
    return index;
  }
  int first = -1, next = -1;
  TNearestPoint nearest;
  // A negative next means there is no segment to split, so the route stays untouched.
  if (!FindNearestPathSegment(Point, first, next, &nearest, true, false) || next < 0) return -1;
  TPointArray points;
  TPointTypeArray types;
  GetPointsEx(points, types);
  if (next > static_cast<int>(points.size())) return -1;
  // Two coincident nodes go in, not one. The zero-length segment between them takes the crossing
  // orientation, so the alternation that ArrivesHorizontally relies on still holds: horizontal,
  // empty vertical, horizontal.
  points.insert(points.begin() + next, {Point, Point});
  types.insert(types.begin() + next, {ptNode, ptNode});
  SetPointsEx(points, types);
  StopAutoRoute();
  return next;
}

void TFlexConnector::DeletePoint(int Index) {
  int count = PointCount();
  if (Index < 0 || Index >= count) return;
  bool control = GetPointType(Index) == ptControl;
  // Deleting an end node gives up that end's link, unless the scheme setting keeps links. With two
  // points or fewer the links are left alone.
  if (!KeepsLinksOnEdit() && !control && count > 2 && (Index == 0 || Index == count - 1))
    (Index == 0 ? FLinkAProp : FLinkBProp)->SetLinkedControl(nullptr);
  if (!Ortogonal() || control) {
    TFlexCurve::DeletePoint(Index);
    return;
  }
  TPointArray points;
  TPointTypeArray types;
  GetPointsEx(points, types);
  // An end point can go alone, since only its own segment disappears. An inner point goes only
  // together with a coincident neighbour, which removes two points and keeps the alternation.
  bool end = count >= 3 && (Index == 0 || Index == count - 1);
  int from = -1, n = 0;
  if (end) {
    from = Index;
    n = 1;
  } else if (Index > 0 && types[Index - 1] == ptNode && points[Index - 1] == points[Index]) {
    from = Index - 1;
    n = 2;
  } else if (Index + 1 < count && types[Index + 1] == ptNode && points[Index + 1] == points[Index]) {
    from = Index;
    n = 2;
  }
  // An inner corner without a coincident neighbour stays, because removing it alone would join its
  // neighbours with a slanted segment.
  if (n == 0) return;
  points.erase(points.begin() + from, points.begin() + from + n);
  types.erase(types.begin() + from, types.begin() + from + n);
  // The erased points may have included the one that carried the end mark.
  if (!types.empty()) types.back() = ptEndNode;
  SetPointsEx(points, types);
  StopAutoRoute();
}

bool TFlexConnector::MovePathPoints(int Index, TPoint& Delta, const TSelectedArray& Selected, bool Smooth,
                                    bool Symmetric) {
  int count = PointCount();
  // Delta is in and out: the caller gets back the move really made, after locking and snapping.
  if (!Ortogonal() || Index < 0 || count < 2) {
    bool moved = TFlexCurve::MovePathPoints(Index, Delta, Selected, Smooth, Symmetric);
    if (moved) DesignMoved(Index, Index);
    return moved;
  }
  if (Index >= count) return false;
  RecordPointsAction();
  TPointArray p;
  TPointTypeArray types;
  GetPointsEx(p, types);
  bool horizontal = ArrivesHorizontally(p, Index);
  // With three points the corner is fixed by the two ends, so it cannot move by itself.
  if (count == 3 && Index == 1) {
    Delta = {0, 0};
    return false;
  }
  // The next two steps protect the ends. Moving point 1 across its arriving segment would drag
  // point 0 along, and the same holds for the last but one point and the last, so that component
  // is dropped.
  if (Index == 1) (horizontal ? Delta.Y : Delta.X) = 0;
  if (Index == count - 2) (horizontal ? Delta.X : Delta.Y) = 0;
  // Moving an end leaves automatic routing on; only an inner point makes the route manual.
  if (Index > 0 && Index < count - 1) StopAutoRoute();
  int tol = UnScaleValue(4, FOwner ? FOwner->Scale() : 100);
  TPoint moved{p[Index].X + Delta.X, p[Index].Y + Delta.Y};
  // Near the previous corner the arriving segment is snapped to zero length, so that
  // EndPointsDesigning can remove it. With a tolerance of 4, a point at X 100 moved by -57 towards
  // a corner at X 40 lands on 43, and Delta.X becomes -60.
  if (Index > 1) {
    if (horizontal && std::abs(moved.X - p[Index - 1].X) <= tol) Delta.X = p[Index - 1].X - p[Index].X;
    if (!horizontal && std::abs(moved.Y - p[Index - 1].Y) <= tol) Delta.Y = p[Index - 1].Y - p[Index].Y;
  }
  // The leaving segment runs across the arriving one, so the other coordinate is compared here.
  if (Index < count - 2) {
    if (horizontal && std::abs(moved.Y - p[Index + 1].Y) <= tol) Delta.Y = p[Index + 1].Y - p[Index].Y;
    if (!horizontal && std::abs(moved.X - p[Index + 1].X) <= tol) Delta.X = p[Index + 1].X - p[Index].X;
  }
  p[Index] = {p[Index].X + Delta.X, p[Index].Y + Delta.Y};
  // Each neighbour takes over the coordinate it shares with the moved point, which keeps the two
  // adjoining segments horizontal and vertical.
  if (Index > 0) (horizontal ? p[Index - 1].Y : p[Index - 1].X) = horizontal ? p[Index].Y : p[Index].X;
  if (Index < count - 1) (horizontal ? p[Index + 1].X : p[Index + 1].Y) = horizontal ? p[Index].X : p[Index].Y;
  SetPointsEx(p, types);
  DesignMoved(Index, Index);
  auto* panel = dynamic_cast<TFlexPanel*>(FOwner);
  // An end dragged during designing lets go of its control, unless links are kept or the panel has
  // a default link point with an index of 0 or more.
  if (FPointsDesigning > 0 && !KeepsLinksOnEdit() && (!panel || panel->DefaultLinkPoint().Index < 0)) {
    if (Index == 0) FLinkAProp->SetLinkedControl(nullptr);
    if (Index == count - 1) FLinkBProp->SetLinkedControl(nullptr);
  }
  return true;
}

bool TFlexConnector::MovePathSegment(int FirstIndex, int NextIndex, double CurvePos, TPoint& Delta) {
  int count = PointCount();
  // A segment that touches an attached end cannot move, since the link fixes that end.
  if ((FirstIndex == 0 && FLinkAProp->LinkedControl()) || (NextIndex == count - 1 && FLinkBProp->LinkedControl())) {
    Delta = {0, 0};
    return false;
  }
  if (Ortogonal() && FirstIndex >= 0 && NextIndex < count && FirstIndex < count && NextIndex >= 0) {
    RecordPointsAction();
    TPoint a = GetPoint(FirstIndex), b = GetPoint(NextIndex);
    // Only the component across the segment is kept. A zero-length segment counts as horizontal.
    bool horizontal = a.Y == b.Y;
    (horizontal ? Delta.X : Delta.Y) = 0;
    int tol = UnScaleValue(4, FOwner ? FOwner->Scale() : 100);
    auto snap = [&](int Neighbour) {
      TPoint n = GetPoint(Neighbour);
      if (horizontal && std::abs(a.Y + Delta.Y - n.Y) <= tol) Delta.Y = n.Y - a.Y;
      if (!horizontal && std::abs(a.X + Delta.X - n.X) <= tol) Delta.X = n.X - a.X;
    };
    // The neighbour must itself be an inner point, so a segment never snaps to the first or last
    // point of the path.
    if (FirstIndex > 1) snap(FirstIndex - 1);
    if (NextIndex < count - 2) snap(NextIndex + 1);
  }
  bool moved = TFlexCurve::MovePathSegment(FirstIndex, NextIndex, CurvePos, Delta);
  if (moved && FPointsDesigning > 0) {
    DesignMoved(FirstIndex, NextIndex);
    StopAutoRoute();
  }
  return moved;
}

void TFlexConnector::EndPointsDesigning() {
  // Only the outermost end of designing, with the count still at 1, tidies the route.
  if (FDesignMoving && FPointsDesigning == 1 && Ortogonal()) {
    FDesignMoving = false;
    if (PointCount() > 4) {
      TPointArray p;
      TPointTypeArray types;
      GetPointsEx(p, types);
      int first = FDesignMovedFirst, next = FDesignMovedNext;
      auto collapse = [&](int at) {
        p.erase(p.begin() + at, p.begin() + at + 2);
        types.erase(types.begin() + at, types.begin() + at + 2);
      };
      // The bounds on first and next keep the path's end points out of any removed pair. After the
      // first removal later points sit two places lower, hence the shift of next.
      if (first > 1 && first < static_cast<int>(p.size()) && p[first] == p[first - 1]) {
        collapse(first - 1);
        next -= 2;
      }
      if (next >= 0 && next < static_cast<int>(p.size()) - 2 && p[next] == p[next + 1]) collapse(next);
      if (!types.empty()) types.back() = ptEndNode;
      // Nothing is written or recorded for undo when no pair was removed.
      if (p.size() != static_cast<std::size_t>(PointCount())) SetPointsEx(p, types);
    }
    if (RerouteMode() != rmNever) Reroute();
  }
  TFlexCurve::EndPointsDesigning();
}

void TFlexConnector::GetEditPointGuide(const TPoint& Point, TFlexEditPointGuide& Guide) {
  Guide = TFlexEditPointGuide{};
  int first = -1, next = -1;
  TNearestPoint nearest;
  // The select test is on, so a Point too far from the line leaves the guide empty.
  if (PointCount() == 0 || !FindNearestPathSegment(Point, first, next, &nearest, false, true)) return;
  const TPathInfo* info = PointsInfo();
  int fi = info ? FigureIndexOfPoint(*info, first) : -1;
  if (fi < 0 || next < info->Figures[fi].FirstNode || next > info->Figures[fi].LastNode) return;
  // The index in Guide.Points of the segment's last point: 1 for a line, 3 for a Bezier with its
  // two control points.
  int marked = 1;
  if (first + 2 < PointCount() && GetPointType(first + 1) == ptControl) {
    Guide.Points = {GetPoint(first), GetPoint(first + 1), GetPoint(first + 2), GetPoint(next)};
    Guide.Types = {ptNode, ptControl, ptControl, ptEndNode};
    marked = 3;
  } else {
    Guide.Points = {GetPoint(first), GetPoint(next)};
    Guide.Types = {ptNode, ptEndNode};
  }
  // On an existing end of the segment there is nothing to insert, so Count, Visible and NewPoint
  // keep their defaults.
  if (nearest.Point == Guide.Points.front() || nearest.Point == Guide.Points.back()) return;
  // The insertion works on the guide's own arrays; the connector's points do not change.
  int index = InsertPathPointAt(Guide.Points, Guide.Types, 0, nullptr, 0, nearest.Point, marked);
  if (index < 0) {
    Guide.Points.clear();
    Guide.Types.clear();
    return;
  }
  Guide.Count = static_cast<int>(Guide.Points.size());
  Guide.Visible.assign(Guide.Points.size(), false);
  Guide.Visible[index] = true;
  Guide.NewPoint = Guide.Points[index];
}
