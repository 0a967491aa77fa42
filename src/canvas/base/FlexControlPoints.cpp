// TFlexControl: the point interface of controls with an outline: node indexing, points for
// painting, the insertion guide, and dragging points, Bezier handles and segments.
#include "canvas/base/FlexControl.h"

#include "canvas/base/Finally.h"
#include "platform/runtime/MathUtils.h"

#include <cmath>

// Gives a control's outline a flat point list in which Bezier handles (ptControl) sit between the
// nodes they shape, and builds indexing, painting and editing on it. The default typing here makes
// each point a node and the last one the end of the figure. Editing reads the figure limits from
// PointsInfo, uses them to find a handle's node and neighbours, and writes back through SetPoint.
// Edits that touch several points run inside BeginUpdate and EndUpdate.
TPointType TFlexControl::GetPointType(int Index) {
  if (Index != PointCount() - 1) return ptNode;
  return IsPointsClosed() ? ptEndNodeClose : ptEndNode;
}

void TFlexControl::GetPointsEx(TPointArray& APoints, TPointTypeArray& ATypes) {
  int count = PointCount();
  APoints.resize(count);
  ATypes.resize(count);
  for (int i = 0; i < count; ++i) {
    APoints[i] = GetPoint(i);
    ATypes[i] = GetPointType(i);
  }
}

void TFlexControl::GetCurveContinueInfo(TCurveContinueInfo& Info) {
  Info.IsCurve = false;
  Info.Continuable = false;
}

void TFlexControl::EndFigure(bool Close) {
  // Searches backwards because a closed curve can end with the handles of its closing segment; the
  // end mark belongs on the last node before them.
  for (int i = PointCount() - 1; i >= 0; --i)
    if (GetPointType(i) != ptControl) {
      SetPointType(i, Close ? ptEndNodeClose : ptEndNode);
      return;
    }
}

// Counts the nodes before Index; a handle has no node number and gives -1. For node, handle,
// handle, node, index 3 gives 1. An index past the end gives the total, which NodeCount relies on.
int TFlexControl::GetNodeIndex(int Index) {
  int count = PointCount();
  if (Index >= 0 && Index < count && GetPointType(Index) == ptControl) return -1;
  int nodes = 0;
  for (int i = 0; i < Index && i < count; ++i)
    if (GetPointType(i) != ptControl) ++nodes;
  return nodes;
}

int TFlexControl::GetPointIndex(int NodeIndex) {
  if (NodeIndex < 0) return -1;
  // The short circuit lowers NodeIndex on nodes only, so handles are passed over without being
  // counted.
  for (int i = 0, count = PointCount(); i < count; ++i)
    if (GetPointType(i) != ptControl && NodeIndex-- == 0) return i;
  return -1;
}

int TFlexControl::NodeCount() {
  int count = PointCount();
  return count < 1 ? count : GetNodeIndex(count);
}

TPointArray TFlexControl::GetTransformPoints(int OfsX, int OfsY, int Scale) {
  TRect r = DocRect();
  int count = PointCount();
  TPointArray result(count);
  int baseX = ScaleValue(r.Left, Scale), baseY = ScaleValue(r.Top, Scale);
  for (int i = 0; i < count; ++i) {
    TPoint p = GetPoint(i);
    // The absolute document position is scaled first and the scaled origin subtracted afterwards.
    // At Scale 100, 1000 document units make one pixel.
    TPoint doc = AddPoints(p, r.TopLeft());
    result[i] = {MulDiv(doc.X, Scale, 100000) - baseX + OfsX, MulDiv(doc.Y, Scale, 100000) - baseY + OfsY};
  }
  return result;
}

void TFlexControl::GetEditPointGuide(const TPoint& Point, TFlexEditPointGuide& Guide) {
  Guide.Count = 0;
  Guide.NewPoint = Point;
  Guide.Points.clear();
  Guide.Types.clear();
  Guide.Visible.clear();
  int first = -1, next = -1;
  // The guide has been emptied by now, so the early returns leave Count at 0 and nothing to draw.
  if (PointCount() == 0 || !FindNearestPathSegment(Point, first, next, nullptr, true, false)) return;
  const TPathInfo* info = PointsInfo();
  int fi = info ? FigureIndexOfPoint(*info, first) : -1;
  if (fi < 0) return;
  const TPathFigureInfo& f = info->Figures[fi];
  int marked;
  // A next index outside the figure's nodes means the point extends the figure, so the guide is
  // one straight line from first to the new point.
  if (next < f.FirstNode || next > f.LastNode) {
    Guide.Points = {GetPoint(first), Point};
    Guide.Types = {ptNode, ptEndNode};
    marked = 1;
  } else {
    // A handle right after first makes this a Bezier segment, whose two handles are copied with
    // its ends. The insertion then splits the copy and leaves the control's own points alone.
    if (first < f.LastPoint && GetPointType(first + 1) == ptControl) {
      Guide.Points = {GetPoint(first), GetPoint(first + 1), GetPoint(first + 2), GetPoint(next)};
      Guide.Types = {ptNode, ptControl, ptControl, ptEndNode};
      marked = 3;
    } else {
      Guide.Points = {GetPoint(first), GetPoint(next)};
      Guide.Types = {ptNode, ptEndNode};
      marked = 1;
    }
    int scale = FOwner ? FOwner->Scale() : 100;
    marked = InsertPathPointAt(Guide.Points, Guide.Types, 0, nullptr, UnScaleValue(4, scale), Point, marked);
    if (marked < 0) {
      Guide.Points.clear();
      Guide.Types.clear();
    }
  }
  Guide.Count = static_cast<int>(Guide.Points.size());
  Guide.Visible.assign(Guide.Count, false);
  if (Guide.Count > 0) {
    // Only the inserted point is shown as a marker; NewPoint takes its final place, which may
    // differ from the requested one.
    Guide.Visible[marked] = true;
    Guide.NewPoint = Guide.Points[marked];
  }
}

bool TFlexControl::MovePathPoints(int Index, TPoint& Delta, const TSelectedArray& Selected, bool Smooth,
                                  bool Symmetric) {
  int count = PointCount();
  if (Index >= count) return false;
  // For a node, or with no point given, a selection moves as a whole; without one, only the node
  // at Index moves.
  if (Index < 0 || GetPointType(Index) != ptControl) {
    if (!Selected.empty()) {
      TPathEditParams params{Delta, true};
      EditPoints(pfOffset, Selected, &params);
      return true;
    }
    if (Index < 0) return false;
    SetPoint(Index, AddPoints(GetPoint(Index), Delta));
    return true;
  }
  BeginUpdate();
  TFinally end{[this] { EndUpdate(); }};
  SetPoint(Index, AddPoints(GetPoint(Index), Delta));
  if (!Smooth && !Symmetric) return true;
  TPoint handle = GetPoint(Index);
  const TPathInfo* info = PointsInfo();
  int fi = info ? FigureIndexOfPoint(*info, Index) : -1;
  if (fi < 0) return true;
  const TPathFigureInfo f = info->Figures[fi];
  int node = -1, opposite = -1;
  // A handle preceded by another handle is the second of its segment and belongs to the node after
  // it. In a closed figure with nodes 0 and 3 and handles 1, 2, 4 and 5, handle 5 runs past the
  // last node, so its node is 0 and its opposite is 1.
  if (Index > 0 && GetPointType(Index - 1) == ptControl) {
    node = Index + 1;
    if (node > f.LastNode) {
      node = f.FirstNode;
      opposite = node + 1;
    } else if (node < f.LastPoint) {
      opposite = node + 1;
    }
  } else {
    node = Index - 1;
    if (node > f.FirstNode)
      opposite = Index - 2;
    else if (f.IsClosed)
      opposite = f.LastPoint;
  }
  // A straight segment on the other side, or an open end, has no opposite handle to adjust.
  if (opposite <= 0 || opposite >= count || node < 0 || GetPointType(opposite) != ptControl) return true;
  TPoint n = GetPoint(node);
  double mx = 2.0 * n.X - handle.X, my = 2.0 * n.Y - handle.Y;
  // Symmetric uses the plain mirror image; Smooth alone keeps the opposite handle's length. With
  // the node at (100,100), the handle at (130,140) and an opposite length of 25, k is 25 / 50 and
  // the opposite lands on (85,80).
  if (Smooth && !Symmetric) {
    TPoint q = GetPoint(opposite);
    double toMirror = std::hypot(n.X - mx, n.Y - my);
    if (toMirror == 0) return true;  // a handle on its node gives no direction
    double k = std::hypot(static_cast<double>(n.X) - q.X, static_cast<double>(n.Y) - q.Y) / toMirror;
    mx = n.X - static_cast<double>(Round((n.X - mx) * k));
    my = n.Y - static_cast<double>(Round((n.Y - my) * k));
  }
  SetPoint(opposite, {ClampToInt(Round(mx)), ClampToInt(Round(my))});
  return true;
}

bool TFlexControl::MovePathSegment(int FirstIndex, int NextIndex, double CurvePos, TPoint& Delta) {
  int count = PointCount();
  if (FirstIndex == NextIndex || FirstIndex < 0 || NextIndex < 0 || FirstIndex >= count || NextIndex >= count ||
      (Delta.X == 0 && Delta.Y == 0))
    return false;
  if (FirstIndex < count - 1 && GetPointType(FirstIndex + 1) == ptControl) {
    double t = CurvePos;
    // Near either end k grows without bound, so those positions are refused; the negated test also
    // refuses NaN.
    if (!(t >= 0.00001 && t <= 0.99999)) return false;
    // Shifting both handles by d moves the curve at t by 3t(1 - t)d, and k inverts that. At t =
    // 0.5 a drag of 30 shifts the handles by 40.
    double k = 1 / (3 * t * (1 - t));
    TPoint d{ClampToInt(Round(Delta.X * k)), ClampToInt(Round(Delta.Y * k))};
    BeginUpdate();
    TFinally end{[this] { EndUpdate(); }};
    SetPoint(FirstIndex + 1, AddPoints(GetPoint(FirstIndex + 1), d));
    if (FirstIndex + 2 < count) SetPoint(FirstIndex + 2, AddPoints(GetPoint(FirstIndex + 2), d));
    return true;
  }
  BeginUpdate();
  TFinally end{[this] { EndUpdate(); }};
  // A straight segment has no handles to bend, so both end nodes move along.
  SetPoint(FirstIndex, AddPoints(GetPoint(FirstIndex), Delta));
  SetPoint(NextIndex, AddPoints(GetPoint(NextIndex), Delta));
  return true;
}
