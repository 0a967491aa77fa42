// TFlexPanel: mouse and key input through the tool modes: selecting, rubber bands, moving and
// resizing the selection, creating controls, zooming and panning; hover tracking, cursors and
// the hint control.
#include "canvas/panel/FlexPanel.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/base/Finally.h"
#include "canvas/history/PanelHistoryGroups.h"
#include "platform/gdi/Regions.h"
#include "platform/runtime/Exceptions.h"

#include <cstdlib>

namespace {
// A mode listed here counts as a drag, during which UpdateMouseState leaves the hovered control
// and the anchor flag as they were. A mode left out, such as ftmSelect or ftmCurveContinue, gets
// its hover state recomputed on each mouse move.
bool IsDragMode(TFlexToolMode m) {
  switch (m) {
    case ftmSelecting: case ftmZooming: case ftmMoving: case ftmResizing: case ftmCreating: case ftmPointEditing:
    case ftmCurveMoving: case ftmPanning:
      return true;
    default:
      return false;
  }
}
}  // namespace

void TFlexPanel::SetCreatingControlClass(TFlexControlClass Value) {
  // Null is let through because it ends creation and gives the select tool its normal cursor back.
  // An unregistered class is ignored, so the earlier class and cursor stay in force.
  if (Value && !IsControlClassRegistered(Value)) return;
  FCreatingControlClass = Value;
  UpdateCursor();
}

// Missing scheme and layer fall back to the active ones. The checks throw before the control is
// made, so a refused call leaves nothing behind to clean up.
TFlexControl* TFlexPanel::CreateControl(TFlexControlClass ControlClass, int ALeft, int ATop, int AWidth, int AHeight,
                                        TFlexCustomScheme* Scheme, TFlexLayer* Layer, bool UseGrid) {
  if (!Scheme) Scheme = FActiveScheme;
  if (!Layer) Layer = FActiveLayer;
  if (!Scheme) throw Exception(u"Scheme must exist");
  if (!Layer) throw Exception(u"Layer must exist");
  if (!Layer->Visible() || !Layer->Selectable() || Layer->ReadOnly() || !Layer->Moveable())
    throw Exception(u"Can't create control on invisible or disabled layer");
  TFlexControl* control = ControlClass->Create(this, Scheme, Layer);
  // EndAction has to match a group that was really reopened, hence the flag. The TFinally closes
  // it even if the handler or the setter below throws.
  bool reopened = FHistory->OpenLastGroup() != nullptr;
  TFinally end{[&] {
    if (reopened) FHistory->EndAction();
  }};
  // A zero width or height means the size the new control came with: ALeft 100 and AWidth 0 on a
  // control 50 wide give a right edge of 150.
  TRect r{ALeft, ATop, ALeft + (AWidth != 0 ? AWidth : control->Width()),
          ATop + (AHeight != 0 ? AHeight : control->Height())};
  // Snapping shifts the whole rectangle by one delta, so the size chosen above is kept.
  if (UseGrid && FGridControl->Snap()) {
    TPoint delta{0, 0};
    FGridControl->DoSnap(r, delta, rcrNone);
    r = r.Offset(delta.X, delta.Y);
  }
  // The handler runs before the rectangle is applied, so it sees the final r while the control
  // still has its initial geometry.
  if (OnControlCreate) OnControlCreate(this, control, r);
  control->SetDocRectValue(r);
  return control;
}

// A null SubControl stands for Control itself. Passing the current subcontrol alone is treated as
// no change, so with group G and child C hovered, a call with C and null keeps G as the mouse
// control. The event fires after both fields are set.
void TFlexPanel::SetMouseControl(TFlexControl* Control, TFlexControl* SubControl) {
  if ((Control == FMouseControl && SubControl == FMouseSubControl) || (!SubControl && Control == FMouseSubControl))
    return;
  FMouseControl = Control;
  FMouseSubControl = Control && SubControl ? SubControl : Control;
  if (OnMouseControlChange) OnMouseControlChange(this);
}

void TFlexPanel::UpdateCursor() {
  TCursor cursor = crDefault;
  switch (FToolMode) {
    case ftmSelect:
    case ftmCreating:
      // A pending creation class takes precedence over the hand cursor, which is for controls with
      // a reference outside design mode.
      if (FCreatingControlClass)
        cursor = FCreatingControlClass->CursorInCreate();
      else if (!FInDesign && FMouseControl && FMouseControl->Reference())
        cursor = crHandPoint;
      break;
    // FZoomingIn follows the Ctrl key in ProcessMouseMove, which the key handlers also call, so
    // the cursor flips without the mouse moving.
    case ftmZoom: case ftmZooming: cursor = FZoomingIn ? 13 : 14; break;
    case ftmMove: case ftmMoving: cursor = crSizeAll; break;
    case ftmResize:
    case ftmResizing:
      switch (FResizeCursor) {
        case rcrTopLeft: case rcrBottomRight: cursor = crSizeNWSE; break;
        case rcrTop: case rcrBottom: cursor = crSizeNS; break;
        case rcrTopRight: case rcrBottomLeft: cursor = crSizeNESW; break;
        case rcrLeft: case rcrRight: cursor = crSizeWE; break;
        default: cursor = crDefault; break;
      }
      break;
    case ftmPointEdit: cursor = PointEditCursor(); break;
    case ftmPointSelecting: cursor = 1; break;
    case ftmPointEditing:
      cursor = FCreatingControlClass && FDefaultToolMode != ftmPointEdit ? FCreatingControlClass->CursorInCreate() : 5;
      break;
    case ftmCurveMoving: cursor = 5; break;
    case ftmCurveContinue: cursor = 17; break;
    case ftmPan: cursor = 15; break;
    case ftmPanning: cursor = 16; break;
    case ftmUser: cursor = crDefault; break;
    default: break;
  }
  if (OnUpdateCursor) OnUpdateCursor(this, cursor);
  FWindow->SetCursor(cursor);
}

// Hover state: whether the mouse is on a selected control's anchor square, and the control
// under it. Kept as it is during a drag.
void TFlexPanel::UpdateMouseState() {
  if (!IsDragMode(FToolMode)) {
    FEditPointGuide = TFlexEditPointGuide{};
    FIsOverPoint = PointsRegion().Contains(FLastMousePos.X, FLastMousePos.Y);
    if (FEditPointControl) {
      UpdatePointHover();
    } else if (FIsOverPoint && !FPointsRgnExact) {
      // A bounding rectangle only: the mouse must be on one of the anchor squares.
      FIsOverPoint = false;
      for (TFlexControl* c : FSelList) {
        if (!c->AnchorEnabled()) continue;
        TPoint a = c->AnchorPoint();
        // The bounds are half-open and match the square drawn by PaintEditPoints: an anchor at x
        // 100 is hit from 98 to 102. Change both together.
        if (FLastMousePos.X >= a.X - 2 && FLastMousePos.X < a.X + 3 && FLastMousePos.Y >= a.Y - 2 &&
            FLastMousePos.Y < a.Y + 3) {
          FIsOverPoint = true;
          break;
        }
      }
    }
    TFlexControl* c = FindControlAtPoint(FLastMousePos.X, FLastMousePos.Y);
    TFlexControl* sub = c;
    if (c)
      for (int i = c->Count() - 1; i >= 0; --i) {
        // Children are searched from the last one down because PaintScheme draws them in ascending
        // order, so the last one drawn lies on top. The search goes one level deep.
        TFlexControl* child = c->GetControl(i);
        if (child->Visible() && child->IsPointInside(FLastMousePos.X, FLastMousePos.Y)) {
          sub = child;
          break;
        }
      }
    SetMouseControl(c, sub);
  }
  UpdateDefaultLinkPoint();
}

void TFlexPanel::DoNeedHint(bool& IsNeedHint) {
  if (OnNeedHint) OnNeedHint(this, IsNeedHint);
}

void TFlexPanel::UpdateHintControl(int X, int Y) {
  // The select tool is just the default answer; the OnNeedHint handler receives the flag by
  // reference and can overrule it either way.
  bool isNeedHint = FToolMode == ftmSelect;
  DoNeedHint(isNeedHint);
  if (!isNeedHint) {
    FHintControl = nullptr;
    TCustomControl::CancelHint();
    return;
  }
  // The search climbs from the innermost control to the first one with hint text and stops at the
  // mouse control even if its text is empty. The active scheme is tried when the climb ends with
  // no control at all.
  TFlexControl* hint = FMouseSubControl;
  while (hint && hint != FMouseControl && hint->Hint().empty()) hint = hint->Parent();
  if (!hint && FActiveScheme && FActiveScheme->IsPointInside(X, Y)) hint = FActiveScheme;
  if (hint && !hint->ShowHint()) hint = nullptr;
  // Returning here without CancelHint lets a hint already on show stay up while the mouse moves
  // within the same control.
  if (hint == FHintControl) return;
  FHintControl = hint;
  TCustomControl::CancelHint();
}

void TFlexPanel::DoShowHint(THintInfo& HintInfo, bool& IsShowHint) {
  if (OnShowHint) OnShowHint(this, FHintControl, HintInfo, IsShowHint);
}

// The panel's own setting is the starting value, then the control and last the event handler may
// change it, so the handler has the final say.
bool TFlexPanel::HintShow(THintInfo& HintInfo) {
  bool isShowHint = FShowHint;
  if (FHintControl) {
    FHintControl->DoHintShow(HintInfo, isShowHint);
    // The hint goes when the mouse leaves the control.
    TRect r = FHintControl->DocRect();
    TransformRect(r);
    // The control may reach beyond the window, so its rectangle is cut to the client area. If
    // nothing is left, CursorRect stays as it was passed in.
    r = IntersectRect(r, {0, 0, ClientWidth(), ClientHeight()});
    if (!r.IsEmpty()) HintInfo.CursorRect = r;
  }
  DoShowHint(HintInfo, isShowHint);
  return isShowHint;
}

void TFlexPanel::HandleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FLastMousePos = {X, Y};
  // Deferred so that it runs on each way out, including the early return for double clicks and the
  // middle button. The hover state and the event handler therefore see the tool mode chosen below,
  // not the one before the press.
  TFinally inherited{[&] {
    UpdateMouseState();
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  }};
  if ((Shift & ssDouble) || Button == TMouseButton::mbMiddle) return;
  // From here p is in document units while X and Y stay in window pixels; hit tests take the
  // pixels, creation and point editing take p.
  TPoint p{X, Y};
  UnTransformPoint(p.X, p.Y);
  bool left = Button == TMouseButton::mbLeft;
  switch (FToolMode) {
    case ftmSelect: {
      if (!FInDesign) break;
      if (left && FCreatingControlClass && FActiveScheme && FActiveLayer) {
        // The group is begun before the selection changes and the control is made. It is not ended
        // in this method but kept in FCreateInDesignAction for the drag that follows.
        FCreateInDesignAction = FHistory->BeginPanelGroup(HistoryActionClass<TPanelCreateControlsHistoryGroup>());
        UnselectAll();
        TFlexControl* c = CreateControl(FCreatingControlClass, p.X, p.Y, 0, 0, nullptr, nullptr, true);
        Select(c);
        TLinkPointProp *linkA = nullptr, *linkB = nullptr;
        c->GetLinkProps(linkA, linkB);
        AttachToDefaultLinkPoint(linkA);
        // Three outcomes: a curve that Select has put into point editing goes on by dragging its
        // last point, a control whose width and height are both read-only can just be moved, and
        // any other is sized by its bottom right corner.
        TCurveContinueInfo curve;
        c->GetCurveContinueInfo(curve);
        if (c == FEditPointControl && curve.IsCurve && curve.LastIndex >= 0 && curve.LastIndex < c->PointCount())
          StartPointEditing(c, curve.LastIndex, p);
        else
          SetToolMode(c->WidthProp()->IsReadOnly() && c->HeightProp()->IsReadOnly() ? ftmMoving : ftmCreating);
        break;
      }
      // Ctrl skips the hit test, so a rubber band can be started on top of a control.
      TFlexControl* hit = (Shift & ssCtrl) ? nullptr : FindControlAtPoint(X, Y);
      TFlexToolMode next = FToolMode;
      // Shift keeps the existing selection: it toggles the control that was hit, or starts a band
      // on empty space without clearing first.
      if (Shift & ssShift) {
        if (hit)
          hit->SetIsSelected(!hit->IsSelected());
        else
          next = ftmSelecting;
      } else if (Shift & ssCtrl) {
        UnselectAll();
        next = ftmSelecting;
      } else if (hit) {
        // Pressing on a control that is already selected leaves the selection alone, so that the
        // whole group can be dragged by one member.
        if (!hit->IsSelected()) {
          UnselectAll();
          Select(hit);
        }
        next = ftmMoving;
      } else {
        UnselectAll();
        next = ftmSelecting;
      }
      // The list can still be empty if Select did not take the control; the move mode is then not
      // entered, as there would be nothing to move.
      if (!(next == ftmMoving && FSelList.empty())) SetToolMode(next);
      break;
    }
    case ftmZoom:
      if (left) SetToolMode(ftmZooming);
      break;
    case ftmMove:
      if (left && !FSelList.empty()) SetToolMode(ftmMoving);
      break;
    case ftmResize:
      if (left && !FSelList.empty()) SetToolMode(ftmResizing);
      break;
    case ftmPan:
      if (left) SetToolMode(ftmPanning);
      break;
    case ftmPointEdit:
      if (left) PointEditMouseDown(Shift, p);
      break;
    case ftmCurveContinue:
      if (left) CurveContinueMouseDown(p);
      break;
    default:
      break;
  }
}

void TFlexPanel::HandleMouseMove(TShiftState Shift, int X, int Y) {
  ProcessMouseMove(Shift, X, Y);
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

// Also called by the key handlers with the last known position, so a modifier change takes effect
// at once. OnMouseMove is raised by HandleMouseMove instead, so those replays do not trigger it.
void TFlexPanel::ProcessMouseMove(TShiftState Shift, int X, int Y) {
  FLastMousePos = {X, Y};
  FMouseShift = Shift;
  FZoomingIn = !(Shift & ssCtrl);
  // The earlier value is needed below to rebuild the points region once more when Ctrl is
  // released, not just while it is held.
  bool wasAlter = FIsPointAlter;
  FIsPointAlter = FToolMode == ftmPointEdit && (Shift & ssCtrl);
  TPoint p{X, Y};
  UnTransformPoint(p.X, p.Y);
  UpdateMouseState();
  UpdateHintControl(X, Y);
  switch (FToolMode) {
    case ftmSelect:
      if (!FInDesign) break;
      // The order sets the priority where marks overlap: a resize handle wins over an anchor
      // square, and that over a curve's continue point.
      FResizeCursor = GetResizeCursorAt(X, Y);
      if (FResizeCursor != rcrNone)
        SetToolMode(ftmResize);
      else if (!FEditPointControl && FIsOverPoint)
        SetToolMode(ftmMove);
      else if (IsOverContinuePoint())
        SetToolMode(ftmCurveContinue);
      break;
    case ftmPointEdit:
      FResizeCursor = GetResizeCursorAt(X, Y);
      if (FResizeCursor != rcrNone)
        SetToolMode(ftmResize);
      else if (FShowEditPointGuide && (wasAlter != FIsPointAlter || FIsPointAlter))
        UpdatePointsRgn();
      break;
    case ftmPointEditing:
    case ftmCurveMoving:
    case ftmCurveContinue:
      PointEditMouseMove(Shift, p);
      break;
    case ftmSelecting:
    case ftmZooming:
    case ftmPointSelecting:
      // The corners are sorted because the drag may go in any direction, and 1 is added to make
      // the far edge exclusive: anchor 500 and mouse 200 give 200 to 501. The units are the
      // document's.
      SetMarqueeRect({std::min(FMouseAnchor.X, p.X), std::min(FMouseAnchor.Y, p.Y), std::max(FMouseAnchor.X, p.X) + 1,
                      std::max(FMouseAnchor.Y, p.Y) + 1});
      break;
    case ftmMove:
      if (!FIsOverPoint) SetToolMode(ftmSelect);
      break;
    case ftmMoving: {
      TPoint s = FSelRect.TopLeft();
      TPoint delta{p.X - FLastMovedPos.X, p.Y - FLastMovedPos.Y};
      if (FGridControl->Snap()) FGridControl->DoSnap(FSelRect, delta, rcrNone);
      // Ctrl holds the move to the axis with the larger total offset from the start, and sends the
      // other back to its start instead of freezing it. With start (0,0), selection at (300,40)
      // and delta (20,10), the totals are 320 and 50, so delta.Y becomes -40.
      if (Shift & ssCtrl) {
        int tx = delta.X + s.X - FMoveStart.X, ty = delta.Y + s.Y - FMoveStart.Y;
        if (std::abs(ty) < std::abs(tx))
          delta.Y = FMoveStart.Y - s.Y;
        else
          delta.X = FMoveStart.X - s.X;
      }
      if (delta.X == 0 && delta.Y == 0) break;
      MoveSelected(delta.X, delta.Y);
      // The position advances by the distance applied, not to the mouse, so what snapping held
      // back is not lost. If a delta of 30 snaps to 0, the next 30 arrive as 60.
      FLastMovedPos = {FLastMovedPos.X + delta.X, FLastMovedPos.Y + delta.Y};
      bool outside = X < 0 || Y < 0 || X > ClientWidth() || Y > ClientHeight();
      if (FAutoDragEnabled && outside) AutoDrag();
      break;
    }
    case ftmResize:
      FResizeCursor = GetResizeCursorAt(X, Y);
      if (FResizeCursor == rcrNone) SetToolMode(FDefaultToolMode);
      break;
    case ftmResizing:
    case ftmCreating: {
      if (!(Shift & ssLeft)) break;
      TResizeCursor handle = FToolMode == ftmCreating ? rcrBottomRight : FResizeCursor;
      // Unlike a move, this delta is the total distance from the press, not the step since the
      // last event.
      TPoint delta{p.X - FMouseAnchor.X, p.Y - FMouseAnchor.Y};
      if (delta.X > 0) delta.X += 1000;
      if (delta.Y > 0) delta.Y += 1000;
      ResizeSelected(delta.X, delta.Y, (Shift & ssCtrl) != 0, true, handle, true, false);
      break;
    }
    case ftmPanning: {
      if (!FWindow->ScrollBarVisible(true) && !FWindow->ScrollBarVisible(false)) break;
      TPoint d{FLastMousePos.X - FMoveStart.X, FLastMousePos.Y - FMoveStart.Y};
      if (Shift & ssCtrl) {
        if (std::abs(d.X) <= std::abs(d.Y))
          d.X = 0;
        else
          d.Y = 0;
      }
      // The position falls as the mouse goes right or down, so the document follows the hand: a
      // start of 400 and a drag of 30 give 370. In this mode FMouseAnchor holds the scroll
      // positions at the start, so repeated events do not add up.
      FWindow->SetPosition(true, FMouseAnchor.X - d.X);
      FWindow->SetPosition(false, FMouseAnchor.Y - d.Y);
      UpdateOrigin();
      break;
    }
    default:
      break;
  }
  UpdateCursor();
}

void TFlexPanel::HandleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FLastMousePos = {X, Y};
  // As in HandleMouseDown, the hover update and the event wait until the tool mode has settled.
  TFinally inherited{[&] {
    UpdateMouseState();
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
  }};
  if (FToolMode == ftmCreating && FSelList.size() == 1) {
    TFlexControl* c = FSelList[0];
    // Two screen pixels in document units, which at a scale of 50000 is 4. A new control no larger
    // than this in either direction is dropped as a mere click. This must come before the mode is
    // reset below, since it depends on ftmCreating.
    int limit = MulDiv(2, 100000, FPaint.Scale);
    if (c->Width() <= limit || c->Height() <= limit) DeleteSelected();
  }
  // Runs in each mode and before the switch, which reads FToolMode afresh and so respects any
  // change made here.
  PointEditMouseUp();
  switch (FToolMode) {
    case ftmSelecting: case ftmMoving: case ftmResizing: case ftmCreating: case ftmPointEdit: case ftmPointSelecting:
    case ftmPointEditing: case ftmCurveMoving:
      SetToolMode(FDefaultToolMode);
      break;
    // Zooming and panning return to their own tools, ready for another drag, while the modes above
    // go back to the default tool.
    case ftmZooming:
      SetToolMode(ftmZoom);
      break;
    case ftmPanning:
      SetToolMode(ftmPan);
      break;
    default:
      break;
  }
}

void TFlexPanel::HandleKeyDown(TKey& Key, TShiftState Shift) {
  // The last mouse position is replayed when the modifiers change, so pressing Ctrl during a move
  // locks the axis at once. Key repeats with the same modifiers skip this.
  if (Shift != FLastKeyShift) {
    FLastKeyShift = Shift;
    ProcessMouseMove(Shift, FLastMousePos.X, FLastMousePos.Y);
  }
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TFlexPanel::HandleKeyUp(TKey& Key, TShiftState Shift) {
  if (Shift != FLastKeyShift) {
    FLastKeyShift = Shift;
    ProcessMouseMove(Shift, FLastMousePos.X, FLastMousePos.Y);
  }
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
