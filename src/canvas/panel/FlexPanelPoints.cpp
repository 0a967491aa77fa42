// TFlexPanel: point editing: the edit-point control and its point selection, the points region
// (hit and repaint area of the marks), hover over points and segments, the point-editing tool
// modes, continuing a curve, and the point marks.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/base/Finally.h"
#include "canvas/base/LinkPointProp.h"
#include "canvas/history/PanelHistoryGroups.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Regions.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cstdlib>

namespace {
// A class name that FindControlClass cannot resolve counts as no connector.
bool IsConnector(TFlexControl* Control) {
  TFlexControlClass cls = FindControlClass(Control->ClassName());
  return cls && cls->IsConnectorControl();
}

// Within the square of side Side centred on Center, edges inside.
bool InSquare(const TPoint& P, const TPoint& Center, int Side) {
  // Doubling the distance avoids halving an odd Side, and the 64-bit difference keeps far-apart
  // coordinates from overflowing. With Side 5, a distance of 2 gives 4 <= 5 and is inside, while 3
  // gives 6 and is outside.
  return 2 * std::abs(std::int64_t{P.X} - Center.X) <= Side && 2 * std::abs(std::int64_t{P.Y} - Center.Y) <= Side;
}

// Right and bottom are exclusive, so +3 leaves the same two-pixel margin as -2 on the other side.
// A horizontal line at y = 10 gets rows 8 to 12 instead of an empty box.
TRect LineBox(const TPoint& a, const TPoint& b) {
  return {std::min(a.X, b.X) - 2, std::min(a.Y, b.Y) - 2, std::max(a.X, b.X) + 3, std::max(a.Y, b.Y) + 3};
}
}  // namespace

// ---- the edit-point control and its selection ---------------------------------------------

void TFlexPanel::SetEditPointControl(TFlexControl* Value) {
  // A control without points is treated as none, so a non-null FEditPointControl had at least one
  // point when it was set here.
  if (Value && Value->PointCount() == 0) Value = nullptr;
  if (Value == FEditPointControl) return;
  FEditPointControl = Value;
  // The flags are only emptied here; FitPointSelection sizes them for the new control, first
  // through UpdatePointsRgn below.
  FEditPointSelected.clear();
  FEditPointSelectedTotal = 0;
  FEditPointGuide = TFlexEditPointGuide{};
  UpdatePointsRgn();
}

// Keeps one flag per point of the edit control. Once the point count has changed, old indices may
// name other points, so the whole selection is dropped, without any fnSelectPoint notification.
// Call it before reading FEditPointSelected or its total, since points can be inserted or deleted
// in between.
void TFlexPanel::FitPointSelection() {
  if (!FEditPointControl) {
    FEditPointSelected.clear();
    FEditPointSelectedTotal = 0;
    return;
  }
  std::size_t count = static_cast<std::size_t>(FEditPointControl->PointCount());
  if (FEditPointSelected.size() == count) return;
  FEditPointSelected.assign(count, false);
  FEditPointSelectedTotal = 0;
}

// Any index outside the flags reads as unselected, so callers may pass -1 or PointCount() - 1
// unchecked.
bool TFlexPanel::EditPointSelected(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FEditPointSelected.size()) && FEditPointSelected[Index];
}

void TFlexPanel::SetEditPointSelected(int Index, bool Value) {
  if (!FEditPointControl) return;
  // Must run before the range check, because the flags may still be empty or sized for an earlier
  // point count.
  FitPointSelection();
  if (Index < 0 || Index >= static_cast<int>(FEditPointSelected.size()) || FEditPointSelected[Index] == Value) return;
  // A connector holds at most one selected point; the old one has to be unselected before another
  // is accepted.
  if (Value && FEditPointSelectedTotal > 0 && IsConnector(FEditPointControl)) return;
  FEditPointSelected[Index] = Value;
  // The total must equal the number of true flags, as other methods test it for 1 and then search
  // for the single flag.
  FEditPointSelectedTotal += Value ? 1 : -1;
  if (HasParentWindow()) FWindow->InvalidateRect(PointMark(FEditPointControl, FEditPointControl->GetPoint(Index), 0));
  DoNotify(FEditPointControl, fnSelectPoint);
}

// Goes through the setter so that each cleared point is repainted, notified and taken off the
// total.
void TFlexPanel::UnselectAllPoints() {
  for (int i = 0; i < static_cast<int>(FEditPointSelected.size()); ++i) SetEditPointSelected(i, false);
}

TPathEditFuncs TFlexPanel::EditPointsCaps() {
  if (!FEditPointControl) return {};
  FitPointSelection();
  return FEditPointControl->EditPointsCaps(FEditPointSelected);
}

void TFlexPanel::SetShowEditPointGuide(bool Value) {
  if (Value == FShowEditPointGuide) return;
  FShowEditPointGuide = Value;
  UpdatePointsRgn();
}

// Finds the curve segments on both sides of a node. Curves are stored as node, control, control,
// node, so Prev is the node that starts the incoming curve, with its controls at Prev + 1 and Prev
// + 2, and Next is the node that ends the outgoing one, with controls at Index + 1 and Index + 2.
// For nodes 0, 3 and 6 joined by curves, Index 3 gives Prev 0 and Next 6. A side without a curve
// stays -1.
void TFlexPanel::GetBezierHandles(int Index, int& Prev, int& Next) {
  Prev = Next = -1;
  TFlexControl* c = FEditPointControl;
  if (!c || Index < 0 || Index >= c->PointCount() || c->GetPointType(Index) == ptControl) return;
  const TPathInfo* info = c->PointsInfo();
  if (!info) return;
  int count = c->PointCount();
  for (const TPathFigureInfo& f : info->Figures) {
    if (Index < f.FirstNode || Index > f.LastNode) continue;
    // Points stored after the last node of a closed figure are the controls of the curve leading
    // back to its first node. With nodes 0 and 3 and controls 4 and 5 at the end, node 0 gets Prev
    // 3 and node 3 gets Next 0.
    bool closingCurve = f.IsClosed && f.LastNode < f.LastPoint;
    if (Index != f.FirstNode && Index >= 1 && c->GetPointType(Index - 1) == ptControl)
      Prev = Index - 3;
    else if (Index == f.FirstNode && closingCurve)
      Prev = f.LastNode;
    if (Index != f.LastNode && Index + 1 < count && c->GetPointType(Index + 1) == ptControl)
      Next = Index + 3;
    else if (Index == f.LastNode && closingCurve)
      Next = f.FirstNode;
    // A malformed path may name handles outside the points.
    if (Prev < 0 || Prev + 2 >= count) Prev = -1;
    // The outgoing controls follow Index, not Next, so Index + 2 needs its own check: on a closing
    // curve Next is the first node and lies well below them.
    if (Next < 0 || Next >= count || Index + 2 >= count) Next = -1;
    return;
  }
}

// ---- the points region --------------------------------------------------------------------

TPoint TFlexPanel::ClientPoint(TFlexControl* Control, const TPoint& Point) const {
  // Path points are relative to the top-left of the control's DocRect, so they become document
  // coordinates before the transform to client pixels.
  TPoint p = AddPoints(Point, Control->DocRect().TopLeft());
  TransformPoint(p.X, p.Y);
  return p;
}

// Size widens a five-pixel square: 0 gives 5 by 5, exactly the square PaintPointMarks draws, and 2
// gives 9 by 9 for easier hitting.
TRect TFlexPanel::PointMark(TFlexControl* Control, const TPoint& Point, int Size) const {
  TPoint p = ClientPoint(Control, Point);
  return {p.X - Size - 2, p.Y - Size - 2, p.X + Size + 3, p.Y + Size + 3};
}

// The marks of the points or anchors (size 2), and the areas that make the region coarse.
void TFlexPanel::AddPointMarks(std::vector<TRect>& Marks, int& Items) {
  FitPointSelection();
  if (IsEditPointsVisible()) {
    // Items counts control points too, although they get no mark, so a curve reaches the coarse
    // limit of UpdatePointsRgn with fewer visible marks.
    Items = FEditPointControl->PointCount();
    for (int i = 0; i < Items; ++i)
      if (FEditPointControl->GetPointType(i) != ptControl)
        Marks.push_back(PointMark(FEditPointControl, FEditPointControl->GetPoint(i), 2));
  } else {
    Items = static_cast<int>(FSelList.size());
    for (TFlexControl* c : FSelList) {
      if (!c->AnchorEnabled()) continue;
      TPoint a = c->AnchorPoint();
      Marks.push_back({a.X - 4, a.Y - 4, a.X + 5, a.Y + 5});
    }
  }
}

// Rebuilds the region from the current points or anchors and repaints what changed.
// FPointsRgnExact records whether being inside the region really means being on a mark; if not,
// UpdatePointHover has to test the points one by one.
void TFlexPanel::UpdatePointsRgn() {
  std::vector<TRect> marks;
  int items = 0;
  AddPointMarks(marks, items);
  // Up to 20 items keep one rectangle each; from 21 on a single bounding box replaces them, which
  // keeps the region simple.
  bool exact = items < 21;
  auto region = std::make_unique<TRegion>();
  if (exact) {
    *region = TRegion::FromRects(marks);
  } else if (!marks.empty()) {
    TRect box = marks.front();
    for (const TRect& m : marks) box = UnionRect(box, m);
    *region = TRegion(box);
  }
  if (IsEditPointsVisible()) {
    std::vector<TRect> areas;
    if (FShowEditPointGuide && FEditPointGuide.Count > 0) {
      TRect box;
      for (int i = 0; i < FEditPointGuide.Count; ++i) {
        TPoint p = ClientPoint(FEditPointControl, FEditPointGuide.Points[i]);
        // One pixel wide and high, so that even a single guide point gives a box that is not
        // empty.
        TRect m{p.X, p.Y, p.X + 1, p.Y + 1};
        box = i == 0 ? m : UnionRect(box, m);
      }
      areas.push_back({box.Left - 3, box.Top - 3, box.Right + 3, box.Bottom + 3});
    }
    // Same condition as in PaintPointMarks: handle lines are drawn only for a single selected
    // point, and the region has to cover them to be repainted.
    if (FEditPointSelectedTotal == 1 && !FIsPointAlter) {
      int selected = static_cast<int>(std::find(FEditPointSelected.begin(), FEditPointSelected.end(), true) -
                                      FEditPointSelected.begin());
      int prev, next;
      GetBezierHandles(selected, prev, next);
      auto pixel = [this](int i) { return ClientPoint(FEditPointControl, FEditPointControl->GetPoint(i)); };
      if (prev >= 0) {
        areas.push_back(LineBox(pixel(prev), pixel(prev + 1)));
        areas.push_back(LineBox(pixel(prev + 2), pixel(selected)));
      }
      if (next >= 0) {
        areas.push_back(LineBox(pixel(selected), pixel(selected + 1)));
        areas.push_back(LineBox(pixel(selected + 2), pixel(next)));
      }
    }
    if (!areas.empty()) {
      // The guide and handle areas are not point marks, so a hit in the region no longer proves a
      // hit on a point.
      exact = false;
      *region = region->United(TRegion::FromRects(areas));
    }
  }
  // Only an exact region may be skipped when equal. A coarse box can stay the same while points
  // inside it move, and those still need repainting.
  if (exact && FPointsRgn && *FPointsRgn == *region) return;
  // The old box is invalidated before the region is replaced and the new one after it, so marks
  // vanish from their old place and appear at the new one.
  if (FPointsRgn && HasParentWindow() && !FPointsRgn->Empty()) FWindow->InvalidateRect(FPointsRgn->Box());
  FPointsRgn = std::move(region);
  FPointsRgnExact = exact;
  if (HasParentWindow() && !FPointsRgn->Empty()) FWindow->InvalidateRect(FPointsRgn->Box());
}

// ---- hover --------------------------------------------------------------------------------

int TFlexPanel::FindEditPointAtMouse() {
  // Control points are tested as well, so curve handles can be grabbed. Where marks overlap, the
  // lowest index wins.
  if (!FEditPointControl) return -1;
  for (int i = 0, n = FEditPointControl->PointCount(); i < n; ++i)
    if (PointMark(FEditPointControl, FEditPointControl->GetPoint(i), 2).Contains(FLastMousePos.X, FLastMousePos.Y))
      return i;
  return -1;
}

// Refines the hover state for the current mouse position. FEditPointControl must be set.
// FIsOverPoint is taken as it stands and can only be withdrawn here, while the guide and the
// segment flags are worked out anew.
void TFlexPanel::UpdatePointHover() {
  TFlexControl* c = FEditPointControl;
  TPoint m = c->OwnerToClient(FLastMousePos);
  // Five screen pixels expressed in the control's units, so the hit square looks equally large at
  // any zoom.
  int side = UnScaleValue(5, FPaint.Scale);
  // In a coarse region the flag may only mean that the mouse is somewhere in the bounding box, so
  // it holds only if a point really lies near the mouse.
  if (!FPointsRgnExact && FIsOverPoint) {
    FIsOverPoint = false;
    for (int i = 0, n = c->PointCount(); i < n && !FIsOverPoint; ++i) FIsOverPoint = InSquare(c->GetPoint(i), m, side);
  }
  if (FShowEditPointGuide && !FIsOverPoint && FIsPointAlter) {
    TPoint g = m;
    if (FGridControl->Snap()) {
      // Snapping works on document positions, but the resulting shift applies equally to the local
      // point, because the two systems differ only by an offset.
      TPoint doc = AddPoints(m, c->DocRect().TopLeft()), delta{0, 0};
      FGridControl->DoSnap({doc.X, doc.Y, doc.X, doc.Y}, delta, rcrNone);
      g = AddPoints(g, delta);
    }
    c->GetEditPointGuide(g, FEditPointGuide);
  }
  // Cleared before the mode check, so that no segment hover from point-edit mode survives into
  // another mode.
  FIsOverSegment = FIsOverCurveSegment = false;
  if (FToolMode != ftmPointEdit) return;
  int first = -1, next = -1;
  FIsOverSegment = c->FindNearestPathSegment(m, first, next, &FOverCurveNearest, false, true);
  // The segment is a curve when a control point follows its first node; the bound check keeps
  // first + 1 inside the points.
  FIsOverCurveSegment = FIsOverSegment && first < c->PointCount() - 1 && c->GetPointType(first + 1) == ptControl;
  if (FIsOverSegment) {
    // Stored in document coordinates, because the drag code subtracts it from document mouse
    // positions.
    FOverCurveNearest.Point = AddPoints(FOverCurveNearest.Point, c->DocRect().TopLeft());
    FOverCurveNearest.Index0 = first;
    FOverCurveNearest.Index1 = next;
  }
}

// Maps a point to the end of its open figure from which the curve can go on, or -1. Nodes lying
// exactly on the same spot are stepped over: if nodes 0 and 1 coincide, Index 1 yields 0. The
// start is tried before the end, and an inner point or a closed figure yields -1.
int TFlexPanel::FindContinueIndex(int Index) {
  TFlexControl* c = FEditPointControl;
  const TPathInfo* info = c ? c->PointsInfo() : nullptr;
  int fi = info ? FigureIndexOfPoint(*info, Index) : -1;
  if (fi < 0 || info->Figures[fi].IsClosed) return -1;
  const TPathFigureInfo& f = info->Figures[fi];
  TPoint at = c->GetPoint(Index);
  int j = Index;
  while (j > f.FirstNode && c->GetPointType(j - 1) == ptNode && c->GetPoint(j - 1) == at) --j;
  if (j == f.FirstNode) return j;
  j = Index;
  while (j < f.LastNode && c->GetPointType(j + 1) != ptControl && c->GetPoint(j + 1) == at) ++j;
  return j == f.LastNode ? j : -1;
}

bool TFlexPanel::IsOverContinuePoint() {
  // FEditPointIndex is a second result: the end to continue from, or -1 whenever the answer is
  // false. CurveContinueMouseDown starts from it.
  FEditPointIndex = -1;
  TFlexControl* c = FEditPointControl;
  // A curve is continued only while creating a control of the same class as the edit control, with
  // the mouse over that control.
  if (!FCreatingControlClass || !c || c != FMouseControl || FindControlClass(c->ClassName()) != FCreatingControlClass)
    return false;
  TPoint m = c->OwnerToClient(FLastMousePos);
  int side = UnScaleValue(5, FPaint.Scale);
  for (int i = 0, n = c->PointCount(); i < n; ++i) {
    if (c->GetPointType(i) == ptControl || !InSquare(c->GetPoint(i), m, side)) continue;
    int e = FindContinueIndex(i);
    // The first point under the mouse decides; later points on the same spot are not tried, as
    // FindContinueIndex already looks past coincident nodes.
    if (e < 0) return false;
    TCurveContinueInfo info;
    c->GetCurveContinueInfo(info);
    if (!info.Continuable) return false;
    FEditPointIndex = e;
    return true;
  }
  return false;
}

// ---- tool modes ---------------------------------------------------------------------------

void TFlexPanel::StartPointEditing(TFlexControl* Control, int Index, const TPoint& P) {
  // Assigned directly and not through SetEditPointControl, so the point selection survives as long
  // as the point count still fits.
  FEditPointControl = Control;
  FitPointSelection();
  FMoveStart = AddPoints(Control->GetPoint(Index), Control->DocRect().TopLeft());
  // Distance from the point to the mouse, kept during the drag so the point does not jump.
  // Grabbing (100,50) at (102,51) stores (2,1); moving the mouse to (112,51) then aims at
  // (110,50).
  FMouseAnchor = SubtractPoints(P, FMoveStart);
  FEditPointIndex = Index;
  if (Control->GetPointType(Index) != ptControl) SelectPoint(Index);
  SetToolMode(ftmPointEditing);
}

// With Ctrl a click changes the path itself: it closes a figure, deletes a point or inserts one.
// Without Ctrl it starts a drag of a point or segment, or a marquee. With no edit control it just
// selects the control under the mouse.
void TFlexPanel::PointEditMouseDown(TShiftState Shift, const TPoint& P) {
  TFlexControl* c = FEditPointControl;
  if (!c) {
    UnselectAll();
    Select(FMouseControl);
    return;
  }
  if (c->Layer() && !c->Layer()->Moveable()) return;
  bool alter = (Shift & ssCtrl) != 0;
  if (alter) {
    c->BeginPointsDesigning();
    // Ends the designing bracket on every way out of this branch, including an exception.
    TFinally end{[c] { c->EndPointsDesigning(); }};
    int index = FIsOverPoint ? FindEditPointAtMouse() : -1;
    if (FIsOverPoint && index >= 0) {
      const TPathInfo* info = c->PointsInfo();
      int fi = info ? FigureIndexOfPoint(*info, index) : -1;
      const TPathFigureInfo* f = fi >= 0 ? &info->Figures[fi] : nullptr;
      // Clicking either end of an open figure closes it, and the closing type goes on the last
      // node whichever end was hit. Other points, and the ends of a connector, are deleted
      // instead, as long as more than two nodes exist.
      if (f && !f->IsClosed && (index == f->FirstNode || index == f->LastNode) && !IsConnector(c))
        c->SetPointType(f->LastNode, ptEndNodeClose);
      else if (c->NodeCount() > 2)
        c->DeletePoint(index);
    } else if (!FIsOverPoint) {
      TPoint at;
      // The guide's point is already relative to the control; without a guide, the mouse position
      // is snapped in document coordinates and then converted.
      if (FEditPointGuide.Count > 0) {
        at = FEditPointGuide.NewPoint;
      } else {
        TPoint doc = P, delta{0, 0};
        if (FGridControl->Snap()) FGridControl->DoSnap({doc.X, doc.Y, doc.X, doc.Y}, delta, rcrNone);
        at = SubtractPoints(AddPoints(doc, delta), c->DocRect().TopLeft());
      }
      c->InsertNearestPoint(at);
    }
    // The guide was computed for the path before the change, so it is dropped.
    FEditPointGuide = TFlexEditPointGuide{};
    UpdatePointsRgn();
    return;
  }
  int index = FindEditPointAtMouse();
  if (index >= 0) {
    // A point that is already selected leaves the selection alone, so dragging it can move the
    // whole group. Grabbing a control point also leaves it alone, which keeps its handles shown.
    if (!EditPointSelected(index) && c->GetPointType(index) != ptControl) {
      if (!(Shift & ssShift)) UnselectAllPoints();
      SelectPoint(index);
    }
    StartPointEditing(c, index, P);
  } else if (FIsOverCurveSegment || FIsOverSegment) {
    SetToolMode(ftmCurveMoving);
  } else {
    if (!(Shift & ssShift)) UnselectAllPoints();
    SetToolMode(ftmPointSelecting);
  }
}

void TFlexPanel::CurveContinueMouseDown(const TPoint& P) {
  TFlexControl* c = FEditPointControl;
  if (!c || FEditPointIndex < 0) return;
  // Looked up again because the index was set during an earlier hover and the path may have
  // changed since.
  int end = FindContinueIndex(FEditPointIndex);
  if (end < 0) return;
  int at = end;
  // A last node that carries an end type gets the new point after it; a plain first node gets it
  // in front. With end 3 the new point becomes 4; with end 0 it becomes 0 and the old start moves
  // to 1.
  if (at < c->PointCount() && c->GetPointType(at) != ptNode) ++at;
  TPoint oldEnd;
  {
    c->BeginUpdate();
    TFinally done{[c] { c->EndUpdate(); }};
    c->InsertPoint(at, SubtractPoints(P, c->DocRect().TopLeft()));
    if (end < at) {
      // The end type moves to the new point first, since the next line overwrites it on the old
      // end, which is now an inner node.
      c->SetPointType(at, c->GetPointType(end));
      c->SetPointType(end, ptNode);
    }
  }
  int oldIndex = end < at ? end : end + 1;
  oldEnd = AddPoints(c->GetPoint(oldIndex), c->DocRect().TopLeft());
  StartPointEditing(c, at, P);
  // StartPointEditing set this to the new point. The old end replaces it, so that Ctrl lines the
  // new segment up with the point it grows from.
  FMoveStart = oldEnd;
}

void TFlexPanel::PointEditMouseMove(TShiftState Shift, const TPoint& P) {
  TFlexControl* c = FEditPointControl;
  if (FToolMode == ftmCurveContinue) {
    if (!IsOverContinuePoint()) SetToolMode(FDefaultToolMode);
    return;
  }
  if (!c || (FToolMode != ftmPointEditing && FToolMode != ftmCurveMoving)) return;
  if (FToolMode == ftmPointEditing && (FEditPointIndex < 0 || FEditPointIndex >= c->PointCount())) return;
  // An edited point is measured from where it is now, as each move has already been applied; a
  // segment is measured from where the drag began.
  TPoint base =
      FToolMode == ftmPointEditing ? AddPoints(c->GetPoint(FEditPointIndex), c->DocRect().TopLeft()) : FMoveStart;
  TPoint delta = SubtractPoints(SubtractPoints(P, FMouseAnchor), base);
  if (FGridControl->Snap()) FGridControl->DoSnap({base.X, base.Y, base.X, base.Y}, delta, rcrNone);
  if (Shift & ssCtrl) {
    // Ctrl keeps the drag on one axis, chosen by the total travel since FMoveStart and not by this
    // step. With start (100,50), base (110,52) and delta (5,1) the travel is 15 by 3, so delta.Y
    // becomes -2 and the point returns to y = 50. Equal travel keeps the vertical axis.
    std::int64_t tx = std::int64_t{delta.X} + base.X - FMoveStart.X, ty = std::int64_t{delta.Y} + base.Y - FMoveStart.Y;
    if (std::abs(ty) < std::abs(tx))
      delta.Y = FMoveStart.Y - base.Y;
    else
      delta.X = FMoveStart.X - base.X;
  }
  if (FToolMode == ftmPointEditing) {
    if (delta.X == 0 && delta.Y == 0) return;
    FitPointSelection();
    c->MovePathPoints(FEditPointIndex, delta, FEditPointSelected, (Shift & ssShift) != 0,
                      (Shift & ssShift) && (Shift & ssAlt));
  } else {
    // Turns the shift from the drag start into the shift still missing from the segment's present
    // grab point, so earlier moves are not applied twice.
    delta = AddPoints(delta, SubtractPoints(FMoveStart, FOverCurveNearest.Point));
    if (delta.X == 0 && delta.Y == 0) return;
    // The grab point follows only when the move was accepted; otherwise the next delta is still
    // measured from the unchanged segment.
    if (c->MovePathSegment(FOverCurveNearest.Index0, FOverCurveNearest.Index1, FOverCurveNearest.CurvePos, delta))
      FOverCurveNearest.Point = AddPoints(FOverCurveNearest.Point, delta);
  }
}

void TFlexPanel::PointEditMouseUp() {
  // The edit control must be the whole selection, because DeleteSelected below removes everything
  // selected.
  if (FToolMode != ftmPointEditing || FSelList.size() != 1 || FSelList[0] != FEditPointControl) return;
  TFlexControl* c = FEditPointControl;
  // A control whose points all lie at its own origin has no extent, so it is removed instead of
  // being left behind. The control is gone afterwards, hence the immediate return.
  bool allZero = true;
  for (int i = 0, n = c->PointCount(); i < n && allZero; ++i) allZero = c->GetPoint(i) == TPoint{};
  if (allZero) {
    DeleteSelected();
    return;
  }
  if (!IsConnector(c) || FEditPointSelectedTotal != 1) return;
  TLinkPointProp *linkA = nullptr, *linkB = nullptr;
  c->GetLinkProps(linkA, linkB);
  // Point 0 belongs to the first link and the last point to the second; a selected inner point
  // attaches nothing.
  if (EditPointSelected(0))
    AttachToDefaultLinkPoint(linkA);
  else if (EditPointSelected(c->PointCount() - 1))
    AttachToDefaultLinkPoint(linkB);
}

void TFlexPanel::AttachToDefaultLinkPoint(TLinkPointProp* Link) {
  if (!Link || FDefaultLinkPoint.Index < 0 || !FDefaultLinkPoint.Control) return;
  Link->SetLinkPoint(FDefaultLinkPoint.DocPos);
  Link->SetLinkedControl(FDefaultLinkPoint.Control);
}

// Picks the link point nearest to the mouse on the active scheme's controls and stores it in
// FDefaultLinkPoint, which AttachToDefaultLinkPoint uses on mouse up. It is offered while a
// connector is being created or when exactly one end point of a connector is being edited;
// otherwise the stored offer is withdrawn.
void TFlexPanel::UpdateDefaultLinkPoint() {
  bool offer = FCreatingControlClass && FCreatingControlClass->IsConnectorControl();
  if (!offer && FToolMode == ftmCreating && !FSelList.empty()) offer = IsConnector(FSelList[0]);
  if (!offer && FToolMode == ftmPointEditing && FEditPointControl && IsConnector(FEditPointControl) &&
      FEditPointSelectedTotal == 1) {
    int last = FEditPointControl->PointCount() - 1;
    offer = EditPointSelected(0) || EditPointSelected(last);
  }
  TLinkPointInfo best;
  if (offer && FActiveScheme) {
    TPoint m = FLastMousePos;
    UnTransformPoint(m.X, m.Y);
    TPoint origin = FActiveScheme->DocRect().TopLeft();
    // Child positions are relative to the scheme, so the mouse is converted to match; DocPos adds
    // the origin back.
    m = {m.X - origin.X, m.Y - origin.Y};
    int side = UnScaleValue(16, Scale());
    TRect square{m.X - side / 2, m.Y - side / 2, m.X + side / 2, m.Y + side / 2};
    double bestDistance = 0;
    for (int i = 0; i < FActiveScheme->Count(); ++i) {
      TFlexControl* c = FActiveScheme->GetControl(i);
      int count = c->GetDefaultLinkPointCount();
      // Connectors and the control being edited are not link targets.
      if (IsConnector(c) || c == FEditPointControl || count <= 0) continue;
      TRect r = c->GetRefreshRect(c->Left(), c->Top());
      // Cheap rejection by bounding rectangle before the single link points are looked at.
      if (r.Right < square.Left || r.Left > square.Right || r.Bottom < square.Top || r.Top > square.Bottom) continue;
      for (int k = 0; k < count; ++k) {
        TPoint l = c->GetDefaultLinkPoint(k);
        TPoint q{l.X + c->Left(), l.Y + c->Top()};
        if (!InSquare(q, m, side)) continue;
        double dx = double(q.X) - m.X, dy = double(q.Y) - m.Y, d = dx * dx + dy * dy;
        // Squared distances suffice for comparing, and on a tie the point found first stays.
        if (best.Index >= 0 && d >= bestDistance) continue;
        best.Control = c;
        best.Index = k;
        best.DocPos = {q.X + origin.X, q.Y + origin.Y};
        bestDistance = d;
      }
    }
  }
  if (best.Index == FDefaultLinkPoint.Index) return;
  auto invalidateMark = [this] {
    if (FDefaultLinkPoint.Index < 0 || !HasParentWindow()) return;
    TPoint p = FDefaultLinkPoint.DocPos;
    int s = UnScaleValue(FDefaultLinkPoint.Size + 2, Scale());
    InvalidateDocRect({p.X - s / 2, p.Y - s / 2, p.X + s / 2 + 1, p.Y + s / 2 + 1});
  };
  // Called before and after the change: the lambda reads FDefaultLinkPoint at call time, so the
  // first call repaints the old mark and the second the new one.
  invalidateMark();
  // Copied field by field, so that Size keeps its value.
  FDefaultLinkPoint.Control = best.Control;
  FDefaultLinkPoint.Index = best.Index;
  FDefaultLinkPoint.DocPos = best.DocPos;
  invalidateMark();
}

void TFlexPanel::EnterPointToolMode(TFlexToolMode Mode, const TPoint& P) {
  THistoryActionClass points = HistoryActionClass<TPanelPointsHistoryGroup>();
  switch (Mode) {
    case ftmPointEdit:
      SetMarqueeRect({});
      FDefaultToolMode = ftmPointEdit;
      // Points can be edited on one control only; with none or several selected, the selection is
      // emptied.
      if (FSelList.size() == 1) {
        if (FSelList[0] == FEditPointControl)
          UpdatePointsRgn();
        else
          SetEditPointControl(FSelList[0]);
      } else {
        UnselectAll();
      }
      UpdatePointsRgn();
      break;
    case ftmPointSelecting:
      FMouseAnchor = P;
      FMoveStart = {0, 0};
      break;
    case ftmPointEditing:
      if (FEditPointControl) FEditPointControl->BeginPointsDesigning();
      // A control still being created has its own history group, so its first point drag opens
      // none here; LeavePointToolMode closes the creation group in that case.
      if (!FCreateInDesignAction) FPointsAction = FHistory->BeginPanelGroup(points);
      break;
    case ftmCurveMoving:
      FMoveStart = P;
      // Offset from the grabbed spot on the segment to the mouse, so the segment does not jump
      // when the drag starts.
      FMouseAnchor = SubtractPoints(P, FOverCurveNearest.Point);
      if (FEditPointControl) FEditPointControl->BeginPointsDesigning();
      FPointsAction = FHistory->BeginPanelGroup(points);
      break;
    default:
      break;
  }
}

void TFlexPanel::LeavePointToolMode(TFlexToolMode Mode) {
  switch (Mode) {
    case ftmPointSelecting: {
      TRect r = FMarqueeRect;
      // A marquee under four screen pixels in both directions counts as a click and selects the
      // control under the mouse.
      int least = UnScaleValue(4, FPaint.Scale);
      if (r.Width() >= least || r.Height() >= least) {
        if (!FEditPointControl) break;
        TPoint origin = FEditPointControl->DocRect().TopLeft();
        r = r.Offset(-origin.X, -origin.Y);
        BeginSelectionUpdate(false, nullptr);
        TFinally end{[this] { EndSelectionUpdate(false, nullptr); }};
        for (int i = 0, n = FEditPointControl->PointCount(); i < n; ++i) {
          TPoint p = FEditPointControl->GetPoint(i);
          if (FEditPointControl->GetPointType(i) == ptControl) continue;
          // Flips each node inside, edges included, so a second marquee over the same nodes
          // unselects them. The marquee was moved into the control's coordinates above.
          if (p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom)
            SetEditPointSelected(i, !EditPointSelected(i));
        }
      } else if (FMouseControl != FEditPointControl) {
        UnselectAll();
        Select(FMouseControl);
      }
      break;
    }
    case ftmPointEditing:
    case ftmCurveMoving:
      if (FEditPointControl) FEditPointControl->EndPointsDesigning();
      if (Mode == ftmPointEditing) FEditPointIndex = -1;
      // Closes whichever group is open: the creation group if the control was created in this
      // drag, otherwise the points group from EnterPointToolMode. The pointer is cleared before
      // the group ends.
      if (FCreateInDesignAction) {
        FCreateInDesignAction = nullptr;
        FHistory->EndPanelGroup(HistoryActionClass<TPanelCreateControlsHistoryGroup>());
      } else if (FPointsAction) {
        FPointsAction = nullptr;
        FHistory->EndPanelGroup(HistoryActionClass<TPanelPointsHistoryGroup>());
      }
      UpdatePointsRgn();
      break;
    default:
      break;
  }
}

TCursor TFlexPanel::PointEditCursor() {
  TFlexControl* c = FEditPointControl;
  if (!c) return 1;
  bool moveable = !c->Layer() || c->Layer()->Moveable();
  if (!FIsPointAlter || !moveable) {
    if (FIsOverPoint) return 5;
    // Tested before the plain segment, because the curve flag is only set together with
    // FIsOverSegment.
    if (FIsOverCurveSegment) return 6;
    if (FIsOverSegment) return 18;
    return 1;
  }
  if (FIsOverPoint) {
    int index = FindEditPointAtMouse();
    const TPathInfo* info = c->PointsInfo();
    int fi = index >= 0 && info ? FigureIndexOfPoint(*info, index) : -1;
    if (fi >= 0) {
      const TPathFigureInfo& f = info->Figures[fi];
      // The ends of an open figure get their own cursor, by the same end test that
      // PointEditMouseDown uses before closing a figure.
      if (!f.IsClosed && (index == f.FirstNode || index == f.LastNode)) return 4;
    }
    return 3;
  }
  return FEditPointGuide.Count > 0 ? 2 : 1;
}

// ---- marks --------------------------------------------------------------------------------

void TFlexPanel::PaintPointMarks(TCanvas& Canvas) {
  TFlexControl* c = FEditPointControl;
  TRect paint = c->PaintRect();
  TPointArray points = c->GetTransformPoints(paint.Left, paint.Top, FPaint.Scale);
  int count = static_cast<int>(points.size());
  FitPointSelection();
  auto mark = [&Canvas](const TPoint& p, bool selected) {
    if (selected) {
      if (Canvas.Handle()) Canvas.Handle()->InvertRect({p.X - 2, p.Y - 2, p.X + 3, p.Y + 3});
    } else {
      Canvas.Rectangle(p.X - 2, p.Y - 2, p.X + 3, p.Y + 3);
    }
  };
  auto line = [&Canvas, &points](int a, int b) {
    Canvas.MoveTo(points[a].X, points[a].Y);
    Canvas.LineTo(points[b].X, points[b].Y);
  };
  if (FEditPointSelectedTotal == 1 && !FIsPointAlter) {
    int selected = static_cast<int>(std::find(FEditPointSelected.begin(), FEditPointSelected.end(), true) -
                                    FEditPointSelected.begin());
    int prev, next;
    GetBezierHandles(selected, prev, next);
    Canvas.Pen().SetStyle(TPenStyle::psDot);
    Canvas.Pen().SetColor(0xFF0000);
    // Checked against the transformed array, since that is what the line lambda indexes.
    if (prev >= 0 && prev + 2 < count) {
      line(prev, prev + 1);
      line(prev + 2, selected);
    }
    if (next >= 0 && selected + 2 < count && next < count) {
      line(selected, selected + 1);
      line(selected + 2, next);
    }
    // Back to a solid black pen, so the marks are not drawn in the dotted style of the handle
    // lines.
    Canvas.Pen().SetStyle(TPenStyle::psSolid);
    Canvas.Pen().SetColor(clBlack);
    for (int i : {prev + 1, prev + 2, selected + 1, selected + 2})
      if ((i == prev + 1 || i == prev + 2 ? prev >= 0 : next >= 0) && i < count) mark(points[i], false);
  }
  for (int i = 0; i < count; ++i) {
    if (c->GetPointType(i) == ptControl) continue;
    bool selected = EditPointSelected(i), draw = true, single = false;
    // Points on the same pixel share one mark, since inverting a square twice would erase it. If
    // points 0 and 3 coincide, a selected 0 shows one inverted square whatever 3 is; if only 3 is
    // selected, the hollow square of 0 stays and just its centre pixel is inverted. Comparing
    // pixels also merges points that differ only in the document.
    for (int j = 0; j < i && draw; ++j) {
      if (c->GetPointType(j) == ptControl || points[j] != points[i]) continue;
      if (EditPointSelected(j) || !selected)
        draw = false;
      else
        single = true;
    }
    if (!draw) continue;
    if (single && Canvas.Handle())
      Canvas.Handle()->InvertRect({points[i].X, points[i].Y, points[i].X + 1, points[i].Y + 1});
    else if (!single)
      mark(points[i], selected);
  }
  if (FShowEditPointGuide && FEditPointGuide.Count > 0 && Canvas.Handle()) {
    FEditPointGuide.PaintPoints.resize(FEditPointGuide.Count);
    for (int i = 0; i < FEditPointGuide.Count; ++i)
      FEditPointGuide.PaintPoints[i] = ClientPoint(c, FEditPointGuide.Points[i]);
    Canvas.Pen().SetStyle(TPenStyle::psDot);
    Canvas.Pen().SetColor(0xFF0000);
    TDeviceContext& dc = Canvas.RequireHandle();
    bool all = true;
    // Stroked only if a path was really emitted; the marks of the guide's visible points follow
    // with a solid pen.
    if (EmitPathToDC(dc, FEditPointGuide.PaintPoints, FEditPointGuide.Types, nullptr, false, all, true, true))
      dc.StrokePath();
    Canvas.Pen().SetStyle(TPenStyle::psSolid);
    for (int i = 0; i < FEditPointGuide.Count; ++i)
      if (FEditPointGuide.Visible[i]) {
        const TPoint& p = FEditPointGuide.PaintPoints[i];
        Canvas.Rectangle(p.X - 2, p.Y - 2, p.X + 3, p.Y + 3);
      }
  }
}
