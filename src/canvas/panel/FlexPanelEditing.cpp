// TFlexPanel: editing the selection: resizing by a handle (proportional, snapped, mirrored),
// turning, grouping and ungrouping; and the tool-mode transitions these rely on.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/Finally.h"
#include "canvas/base/FlexGroup.h"
#include "canvas/history/ControlHistory.h"
#include "canvas/history/PanelHistoryGroups.h"
#include "platform/runtime/MathUtils.h"

#include <cmath>
#include <cstdlib>

// ---- tool modes --------------------------------------------------------------------------

void TFlexPanel::SetToolMode(TFlexToolMode Value) {
  // Entering the current mode again does nothing, so the paired work of leaving and entering is
  // not run twice. Curve moving is refused unless the mouse is over a segment.
  if (Value == FToolMode || (Value == ftmCurveMoving && !FIsOverCurveSegment && !FIsOverSegment)) return;
  // The old mode is finished while FToolMode still names it; the cursor update and OnToolMode
  // already see the new one.
  LeaveToolMode(FToolMode);
  FToolMode = Value;
  EnterToolMode(Value);
  UpdateCursor();
  if (OnToolMode) OnToolMode(this);
}

// Completes what EnterToolMode began for the same mode: it applies the marquee or zoom frame, ends
// the resizing of controls and closes the open history group. A change to one of the two usually
// needs its counterpart in the other.
void TFlexPanel::LeaveToolMode(TFlexToolMode Mode) {
  THistoryActionClass sizeMove = HistoryActionClass<TPanelSizeMoveHistoryGroup>();
  switch (Mode) {
    case ftmSelecting: {
      // While a control's points are being edited, the marquee leaves the selection of controls
      // alone.
      if (FEditPointControl) break;
      BeginSelectionUpdate(false, nullptr);
      TFinally end{[this] { EndSelectionUpdate(false, nullptr); }};
      if (!FActiveScheme) break;
      const TRect& m = FMarqueeRect;
      for (int i = 0; i < FActiveScheme->Count(); ++i) {
        TFlexControl* c = FActiveScheme->GetControl(i);
        TRect r = c->DocRect();
        // Touching edges count as inside but not as overlapping: a control whose Right equals the
        // marquee's Left is not hit. A hit toggles the control, so one that was selected is
        // unselected.
        bool inside = r.Left >= m.Left && r.Top >= m.Top && r.Right <= m.Right && r.Bottom <= m.Bottom;
        bool overlaps = r.Left < m.Right && m.Left < r.Right && r.Top < m.Bottom && m.Top < r.Bottom;
        if (inside || (FSelectPartialOverlapped && overlaps)) c->SetIsSelected(!c->IsSelected());
      }
      break;
    }
    case ftmZooming: {
      const TRect r = FMarqueeRect;
      int dx = std::abs(FLastMousePos.X - FZoomMouseStart.X), dy = std::abs(FLastMousePos.Y - FZoomMouseStart.Y);
      int scale;
      // A movement under 3 pixels both ways is a click and doubles the scale. Zooming out halves
      // it whatever the size of the frame.
      if ((dx < 3 && dy < 3) || !FZoomingIn) {
        scale = FZoomingIn ? FPaint.Scale * 2 : FPaint.Scale / 2;
      } else {
        // The frame is measured in pixels at the current scale, and the smaller factor wins so
        // that all of it fits. A 200 by 100 frame in an 800 by 600 window gives factors 4 and 6,
        // so the scale grows fourfold. A side under one pixel gives factor 1 and avoids dividing
        // by zero.
        int W = MulDiv(r.Width(), FPaint.Scale, 100000), H = MulDiv(r.Height(), FPaint.Scale, 100000);
        double kx = W < 1 ? 1.0 : static_cast<double>(ClientWidth()) / W;
        double ky = H < 1 ? 1.0 : static_cast<double>(ClientHeight()) / H;
        scale = static_cast<int>(std::nearbyint(std::min(kx, ky) * FPaint.Scale));
      }
      Zoom(scale, &r);
      break;
    }
    case ftmPointSelecting:
    case ftmPointEditing:
    case ftmCurveMoving:
      LeavePointToolMode(Mode);
      break;
    case ftmMoving:
    case ftmResizing:
    case ftmCreating:
      // Moving never called StartResizing, so it has nothing to finish. The loop runs over a copy,
      // so that a change to the selection cannot upset it.
      if (Mode != ftmMoving)
        for (TFlexControl* c : std::vector<TFlexControl*>(FSelList)) c->FinishResizing();
      // Mirrors EnterToolMode, which opens the size and move group only when no creation is under
      // way. During a creation it is the create group that has to be closed.
      if (FCreateInDesignAction) {
        FCreateInDesignAction = nullptr;
        FHistory->EndPanelGroup(HistoryActionClass<TPanelCreateControlsHistoryGroup>());
      } else {
        FHistory->EndPanelGroup(sizeMove);
      }
      break;
    default:
      break;
  }
}

void TFlexPanel::EnterToolMode(TFlexToolMode Mode) {
  // From here p is in document coordinates, while FLastMousePos stays in window pixels.
  TPoint p = FLastMousePos;
  UnTransformPoint(p.X, p.Y);
  THistoryActionClass sizeMove = HistoryActionClass<TPanelSizeMoveHistoryGroup>();
  switch (Mode) {
    case ftmSelect:
      SetMarqueeRect({});
      // Plain selecting becomes the mode to fall back to, for instance after AutoDrag.
      FDefaultToolMode = ftmSelect;
      UpdatePointsRgn();
      break;
    case ftmZoom:
      SetMarqueeRect({});
      break;
    case ftmSelecting:
      FMouseAnchor = p;
      FMoveStart = {0, 0};
      break;
    case ftmZooming:
      FMouseAnchor = p;
      // Kept in window pixels for the click test in LeaveToolMode, which must not depend on the
      // scale.
      FZoomMouseStart = FLastMousePos;
      SetMarqueeRect({p.X, p.Y, p.X, p.Y});
      break;
    case ftmPanning:
      // In panning the anchor is the scroll position and FMoveStart is in window pixels, unlike in
      // the moving mode.
      FMouseAnchor = {FPaint.Origin.X + FHorzExtraSpace, FPaint.Origin.Y + FVertExtraSpace};
      FMoveStart = FLastMousePos;
      break;
    case ftmMoving:
      // The anchor is the mouse's offset within the selection: with the corner at (200, 100) and
      // the mouse at (230, 110) it is (30, 10). AutoDrag uses FMoveStart to put the controls back.
      FMoveStart = FSelRect.TopLeft();
      FLastMovedPos = p;
      FMouseAnchor = {p.X - FMoveStart.X, p.Y - FMoveStart.Y};
      if (!FCreateInDesignAction) FHistory->BeginPanelGroup(sizeMove);
      break;
    case ftmPointEdit:
    case ftmPointSelecting:
    case ftmPointEditing:
    case ftmCurveMoving:
      EnterPointToolMode(Mode, p);
      break;
    case ftmResizing:
    case ftmCreating: {
      // Each control notes its place relative to the starting frame, and FResizeRect keeps that
      // frame. ResizeSelected works from both, so they must be set before it computes anything.
      for (TFlexControl* c : FSelList) c->StartResizing(FSelRect);
      FResizeRect = FSelRect;
      // A creation is dragged by its bottom right corner although the mouse is near the top left
      // one. For a selection from 100 to 110 and the mouse at 100, the anchor is 110.
      FMouseAnchor = Mode == ftmResizing ? p
                                         : TPoint{FSelRect.Right + p.X - FSelRect.Left,
                                                  FSelRect.Bottom + p.Y - FSelRect.Top};
      if (!FCreateInDesignAction) FHistory->BeginPanelGroup(sizeMove);
      break;
    }
    default:
      break;
  }
}

// ---- resizing ----------------------------------------------------------------------------

void TFlexPanel::DoSnapToGrid(int HStep, int VStep, const TRect& SnapRect, TPoint& Delta, TFlexSnaps SnapTo,
                              TResizeCursor ResizeCursor, int HOffset, int VOffset) {
  FGridControl->DoCustomSnap(SnapRect, Delta, HStep, VStep, HOffset, VOffset, ResizeCursor, SnapTo);
}

namespace {
bool Among(TResizeCursor c, std::initializer_list<TResizeCursor> list) {
  for (TResizeCursor x : list)
    if (x == c) return true;
  return false;
}

// Gives a magnitude the sign of another value; zero counts as positive.
int SignedLike(int magnitude, int sign) { return sign < 0 ? -magnitude : magnitude; }
}  // namespace

void TFlexPanel::ResizeSelected(int DeltaX, int DeltaY, bool Proportional, bool UseGrid, TResizeCursor ResizeCursor,
                                bool UseDefaultSnap, bool ProportionalToMax) {
  TFlexToolMode previous = FToolMode;
  // Called outside a resize, for example by a single command, this enters the mode for the length
  // of the call, so that the starting frame and the history group exist. The guard is declared
  // first and therefore goes back last, after the selection update has ended.
  bool enter = previous != ftmResizing && previous != ftmCreating;
  if (enter) SetToolMode(ftmResizing);
  TFinally back{[&] {
    if (enter) SetToolMode(previous);
  }};
  if (UseGrid && FGridControl->Snap()) {
    TFlexSnaps snapTo = FGridControl->SnapTo();
    bool anyEdge = snapTo.Has(snLeft) || snapTo.Has(snTop) || snapTo.Has(snRight) || snapTo.Has(snBottom);
    // With default snapping, one chosen edge is enough to make all four edges snap; the centre
    // joins only if it was chosen too.
    if (UseDefaultSnap && anyEdge) {
      TFlexSnaps edges{snLeft, snTop, snRight, snBottom};
      if (snapTo.Has(snCenter)) edges.Include(snCenter);
      snapTo = edges;
    }
    TPoint delta{DeltaX, DeltaY};
    DoSnapToGrid(FGridControl->HSize(), FGridControl->VSize(), FResizeRect, delta, snapTo, ResizeCursor,
                 FGridControl->HOffset(), FGridControl->VOffset());
    DeltaX = delta.X;
    DeltaY = delta.Y;
  }
  // Done after snapping, which could otherwise bring back movement along the axis that a side
  // handle must not change.
  if (ResizeCursor == rcrTop || ResizeCursor == rcrBottom) DeltaX = 0;
  if (ResizeCursor == rcrLeft || ResizeCursor == rcrRight) DeltaY = 0;
  TTranslateInfo info;
  info.Center = {FSelRect.Left + (FSelRect.Right - FSelRect.Left) / 2, FSelRect.Top + (FSelRect.Bottom - FSelRect.Top) / 2};
  // These are negative when an earlier call mirrored the selection, because the sides of
  // FResizeRect were swapped then.
  int W0 = FResizeRect.Right - FResizeRect.Left, H0 = FResizeRect.Bottom - FResizeRect.Top;
  // A factor of 1 means the right or bottom edge moves, -1 the left or top one. For a side handle
  // the other axis matters only in proportional resizing, where the size then grows to the right
  // or downwards.
  int kx = Among(ResizeCursor, {rcrTop, rcrTopRight, rcrRight, rcrBottom, rcrBottomRight}) ? 1 : -1;
  int ky = Among(ResizeCursor, {rcrLeft, rcrRight, rcrBottomLeft, rcrBottom, rcrBottomRight}) ? 1 : -1;
  // A size turns negative once the handle passes the opposite edge: width 100, left handle, DeltaX
  // 130 gives -30.
  int NW = std::abs(W0) + kx * DeltaX, NH = std::abs(H0) + ky * DeltaY;
  if (Proportional) {
    // hw is the width that suits the new height, hh the height that suits the new width. A frame
    // with no height or width has no ratio, so the other new size is taken as it is.
    int hw = H0 == 0 ? NH : std::abs(static_cast<int>(std::nearbyint(static_cast<double>(W0) / H0 * NH)));
    int hh = W0 == 0 ? NW : std::abs(static_cast<int>(std::nearbyint(static_cast<double>(H0) / W0 * NW)));
    // ProportionalToMax keeps the larger of the two fitting results, otherwise the smaller. From
    // 200 by 100 towards 300 by 120, hh is 150 and hw is 240: the result is 300 by 150 or 240 by
    // 120. The delta is recomputed because the left and top edges are placed by it below.
    if ((std::abs(NH) < hh) == ProportionalToMax) {
      NH = SignedLike(hh, NH);
      DeltaY = (NH - std::abs(H0)) * ky;
    } else {
      NW = SignedLike(hw, NW);
      DeltaX = (NW - std::abs(W0)) * kx;
    }
  }
  BeginSelectionUpdate(true, nullptr);
  TFinally end{[this] { EndSelectionUpdate(true, nullptr); }};
  // Mirror only when the wanted side differs from the current one. With W0 100 and NW -30 the
  // selection flips; on the next call W0 is -100, so NW -40 does not flip it again, but NW 10
  // flips it back.
  bool hMirror = (NW >= 0) != (W0 >= 0), vMirror = (NH >= 0) != (H0 >= 0);
  if (hMirror) {
    TTranslateInfo mirror{info.Center, 0, true};
    Translate(mirror);
    // The swap remembers the flip for the next call, and W0 follows it for this one.
    std::swap(FResizeRect.Left, FResizeRect.Right);
    W0 = -W0;
  }
  if (vMirror) {
    // A half turn combined with the mirroring gives a flip from top to bottom.
    TTranslateInfo mirror{info.Center, 180, true};
    Translate(mirror);
    std::swap(FResizeRect.Top, FResizeRect.Bottom);
    H0 = -H0;
  }
  TRect N;
  if (NW >= 0) {
    N.Left = FResizeRect.Left + (kx < 0 ? DeltaX : 0);
  } else {
    // The sides are swapped here, so Right holds the original left edge. A frame from 100 to 200
    // with its right handle moved by -130 becomes 70 to 100; with its left handle moved by 130 it
    // becomes 200 to 230.
    NW = -NW;
    N.Left = kx < 0 ? FResizeRect.Right + std::abs(W0) : FResizeRect.Right - NW;
  }
  N.Right = N.Left + NW;
  if (NH >= 0) {
    N.Top = FResizeRect.Top + (ky < 0 ? DeltaY : 0);
  } else {
    NH = -NH;
    N.Top = ky < 0 ? FResizeRect.Bottom + std::abs(H0) : FResizeRect.Bottom - NH;
  }
  N.Bottom = N.Top + NH;
  // A frame without extent cannot be scaled, so its factor stays 1.
  double sx = W0 == 0 ? 1.0 : static_cast<double>(N.Right - N.Left) / std::abs(W0);
  double sy = H0 == 0 ? 1.0 : static_cast<double>(N.Bottom - N.Top) / std::abs(H0);
  for (int i = SelectedCount() - 1; i >= 0; --i) ResizeControl(FSelList[i], N, sx, sy, W0, H0, hMirror, vMirror);
}

void TFlexPanel::ResizeControl(TFlexControl* Control, const TRect& N, double sx, double sy, int W0, int H0,
                               bool HMirror, bool VMirror) {
  // A control on a read-only layer is not changed itself, but its children are still visited, as
  // they may be on other layers.
  bool visitChildren = true;
  if (!(Control->Layer() && Control->Layer()->ReadOnly())) {
    TRect R = Control->ResizingRect();
    if (HMirror || VMirror) Control->MirrorInResize(HMirror, VMirror);
    int rw = R.Right - R.Left, rh = R.Bottom - R.Top;
    // In a mirrored frame the place is reflected: in a frame 100 wide, a control from 10 to 30
    // goes to 70 to 90.
    if (W0 < 0) {
      R.Right = std::abs(FResizeRect.Right - FResizeRect.Left) - R.Left;
      R.Left = R.Right - rw;
    }
    if (H0 < 0) {
      R.Bottom = std::abs(FResizeRect.Bottom - FResizeRect.Top) - R.Top;
      R.Top = R.Bottom - rh;
    }
    auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    // Edges are rounded rather than sizes, so controls that shared an edge still share it after
    // scaling.
    R = {round(R.Left * sx), round(R.Top * sy), round(R.Right * sx), round(R.Bottom * sy)};
    R = R.Offset(N.Left, N.Top);
    TRect now = Control->DocRect();
    for (TFlexControl* a = Control->Parent(); a && !dynamic_cast<TFlexCustomScheme*>(a); a = a->Parent()) {
      // A container whose width or height is read-only also holds its contents in that direction:
      // they keep their present extent.
      if (a->WidthProp()->IsReadOnly()) R.Left = now.Left, R.Right = now.Right;
      if (a->HeightProp()->IsReadOnly()) R.Top = now.Top, R.Bottom = now.Bottom;
    }
    Control->SetDocRectValue(R);
    // If only the position changed, the children have moved along with their parent and must not
    // be placed again.
    TRect after = Control->DocRect();
    visitChildren = after.Width() != now.Width() || after.Height() != now.Height();
  }
  if (!visitChildren) return;
  for (int i = 0; i < Control->Count(); ++i)
    ResizeControl(Control->GetControl(i), N, sx, sy, W0, H0, HMirror, VMirror);
}

// ---- turning, grouping -------------------------------------------------------------------

void TFlexPanel::Translate(TTranslateInfo& TranslateInfo) {
  if (FSelList.empty()) return;
  // Rounds to a quarter turn, and the caller's record is changed: 130 becomes 90, and 400 becomes
  // 0.
  TranslateInfo.Rotate = static_cast<int>(std::nearbyint((TranslateInfo.Rotate % 360) / 90.0)) * 90;
  THistoryActionClass group = HistoryActionClass<TPanelSizeMoveHistoryGroup>();
  BeginSelectionUpdate(true, group);
  TFinally end{[&] { EndSelectionUpdate(true, group); }};
  for (TFlexControl* c : std::vector<TFlexControl*>(FSelList))
    if (!c->Layer() || !c->Layer()->ReadOnly()) c->Translate(TranslateInfo);
}

// Puts the selection into a new group at the height of its topmost member. It gives nullptr and
// changes nothing unless there are at least two controls, all with one parent and one layer that
// is not read-only.
TFlexGroup* TFlexPanel::Group(TFlexControlClass GroupClass) {
  if (FSelList.size() < 2) return nullptr;
  TFlexControl* first = FSelList[0];
  TFlexLayer* layer = first->Layer();
  TFlexControl* parent = first->Parent();
  if (!layer || layer->ReadOnly() || !parent) return nullptr;
  for (TFlexControl* c : FSelList)
    if (c->Layer() != layer || c->Parent() != parent) return nullptr;
  TFlexGroup* group = nullptr;
  {
    // The single steps are not recorded; one action after this block stands for the whole
    // grouping.
    FHistory->DisableRecording();
    TFinally enable{[this] { FHistory->EnableRecording(); }};
    TFlexControl* made = GroupClass ? GroupClass->Create(this, parent, layer)
                                    : TFlexControl::Create<TFlexGroup>(this, parent, layer);
    group = dynamic_cast<TFlexGroup*>(made);
    if (!group) {
      made->Free();
      return nullptr;
    }
    group->SetDocRectValue(FSelRect);
    group->SetLayer(layer);
    int top = 0;
    // The group takes the topmost member's place while the members are still in the parent, so
    // their indexes are valid.
    for (TFlexControl* c : FSelList) top = std::max(top, parent->IndexOf(c));
    parent->ChangeOrder(parent->IndexOf(group), top);
    BeginSelectionUpdate(false, nullptr);
    TFinally endSel{[this] { EndSelectionUpdate(false, nullptr); }};
    Select(group);
    group->BeginGroupUngroup();
    TFinally endGroup{[group] { group->EndGroupUngroup(); }};
    TPoint origin = group->DocRect().TopLeft();
    // The index advances only past controls that stay: moving one out brings the next to the same
    // index.
    for (int i = 0; i < parent->Count();) {
      TFlexControl* c = parent->GetControl(i);
      if (c == group || !IsSelected(c)) {
        ++i;
        continue;
      }
      // Read before the parent changes, because Left and Top count from the parent. With the group
      // at (100, 50), a control at (130, 90) gets (30, 40).
      TRect r = c->DocRect();
      c->SetParent(group);
      c->SetLeft(r.Left - origin.X);
      c->SetTop(r.Top - origin.Y);
    }
    group->SetVisible(true);
  }
  FHistory->RecordAction(HistoryActionClass<TControlGroupHistoryAction>(), group);
  return group;
}

bool TFlexPanel::Ungroup() {
  THistoryActionClass panelGroup = HistoryActionClass<TPanelUngroupControlsHistoryGroup>();
  FHistory->BeginPanelGroup(panelGroup);
  TFinally endGroup{[&] { FHistory->EndPanelGroup(panelGroup); }};
  BeginSelectionUpdate(false, nullptr);
  TFinally endSel{[this] { EndSelectionUpdate(false, nullptr); }};
  // Collected beforehand, because the loop below changes the selection and frees the groups.
  std::vector<TFlexControl*> groups;
  for (TFlexControl* c : FSelList)
    if (c->IsUngroupable()) groups.push_back(c);
  bool result = false;
  for (TFlexControl* g : groups) {
    // Recorded while the group still holds its children; the moves that follow are not recorded
    // one by one.
    FHistory->RecordAction(HistoryActionClass<TControlUngroupHistoryAction>(), g);
    FHistory->DisableRecording();
    TFinally enable{[this] { FHistory->EnableRecording(); }};
    TFlexControl* parent = g->Parent();
    TFlexLayer* layer = g->Layer();
    if (!layer || !parent) continue;
    int place = parent->IndexOf(g);
    {
      g->BeginGroupUngroup();
      TFinally end{[g] { g->EndGroupUngroup(); }};
      // Children leave from the last to the first and each goes to the group's old index, pushing
      // the earlier ones up, so their order is kept: for A and B, first B is put there, then A
      // below it.
      while (g->Count() > 0) {
        TFlexControl* c = g->GetControl(g->Count() - 1);
        // The reverse of Group: the group's offset is added before the parent changes.
        int left = c->Left() + g->Left(), top = c->Top() + g->Top();
        c->SetParent(parent);
        c->SetLeft(left);
        c->SetTop(top);
        c->SetLayer(layer);
        parent->ChangeOrder(parent->IndexOf(c), place);
        // The freed children become the selection, which LandDragGroup relies on to record them as
        // new.
        Select(c);
      }
    }
    // The inner block has closed by now, so EndGroupUngroup is not called on a freed group.
    g->Free();
    result = true;
  }
  return result;
}
