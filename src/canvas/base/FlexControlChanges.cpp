// TFlexControl: updates, property events, notifications and the undo records of geometry.
#include "canvas/base/FlexControl.h"

#include "canvas/base/Finally.h"
#include "canvas/base/FlexContainers.h"
#include "canvas/base/FlexGroup.h"
#include "canvas/base/NotifyLink.h"
#include "canvas/base/RefProps.h"
#include "canvas/history/ControlHistory.h"
#include "canvas/history/PanelHistoryGroups.h"
#include "platform/windows/Controls.h"

// ---- update counters ---------------------------------------------------------------------

bool TFlexControl::BeginUpdate() {
  // Only the outermost begin takes the snapshot and clears the pending flags; a nested begin just
  // raises the counter, so the saved rectangle stays the one from before the whole batch of
  // changes.
  if (FUpdateCounter == 0) {
    Invalidate();
    FLinkPointsChanged = false;
    FRectChanged = false;
    FSavedDocRect = DocRect();
    // An update reopened while EndUpdate is still notifying keeps the older link bounds, because
    // the link points have not necessarily been mapped to the new rectangle yet.
    if (!FState.Has(fsEndUpdating)) FLinkSavedBounds = FSavedDocRect;
  }
  return ++FUpdateCounter == 1;
}

bool TFlexControl::EndUpdate() {
  if (FUpdateCounter == 0) return false;
  FState.Include(fsEndUpdating);
  TFinally done{[this] { FState.Exclude(fsEndUpdating); }};
  // The counter drops before the notifications go out; while it was above zero DoNotify would
  // merely set the flags again.
  if (--FUpdateCounter > 0) return false;
  if (FRectChanged) {
    FRectChanged = false;
    DoNotify(fnRect);
  }
  if (FLinkPointsChanged) {
    FLinkPointsChanged = false;
    DoNotify(fnLinkPoints);
  }
  Invalidate();
  return true;
}

bool TFlexControl::BeginGroupUngroup() { return ++FGroupUngroupLevel == 1; }

bool TFlexControl::EndGroupUngroup() {
  if (FGroupUngroupLevel == 0) return false;
  return --FGroupUngroupLevel == 0;
}

void TFlexControl::BeginPointsDesigning() { ++FPointsDesigning; }

void TFlexControl::EndPointsDesigning() {
  if (FPointsDesigning > 0) --FPointsDesigning;
}

void TFlexControl::Invalidate() {
  // A false answer from the window ends the walk here, so the children are not invalidated either.
  if (!FOwner || !FOwner->InvalidateControl(this)) return;
  for (TFlexControl* c : FControls) c->Invalidate();
}

TNotifyLink* TFlexControl::GetNotifyLink() {
  if (FState.Has(fsDestroying)) return nullptr;
  if (!FNotifyLink) FNotifyLink = std::make_unique<TNotifyLink>(this);
  return FNotifyLink.get();
}

// ---- notifications -----------------------------------------------------------------------

void TFlexControl::DoHintShow(THintInfo& HintInfo, bool& IsShowHint) {
  if (IsShowHint && ShowHint()) HintInfo.HintStr = Hint();
}

void TFlexControl::DoNotify(TFlexNotify Notify) {
  // During an update a rectangle or link point change only leaves a flag, which EndUpdate turns
  // into one notification. Other notifications go through at once.
  if (FUpdateCounter > 0 && (Notify == fnRect || Notify == fnLinkPoints)) {
    (Notify == fnRect ? FRectChanged : FLinkPointsChanged) = true;
    return;
  }
  // Undo is recorded first, while FSavedDocRect still holds the rectangle from before the change
  // and before the group, window or links can react.
  if (Notify == fnRect && FOwner)
    if (THistory* h = RecordingHistory()) RecordGeometry(*h);
  if (Notify == fnRect || Notify == fnParent) {
    if (auto* group = dynamic_cast<TFlexGroup*>(FParent))
      if (!FState.Has(fsResizing) && !IsLoadingInOwner()) group->RefreshBounds();
    // Link points are mapped from the bounds they last matched to the current ones, and those then
    // become the new base, so successive changes do not apply the same shift twice.
    if (FTranslateCount == 0 && LinkPointCount() > 0) {
      TRect now = DocRect();
      TransformLinkPoints(FLinkSavedBounds, now);
      FLinkSavedBounds = now;
    }
  }
  if (FOwner) FOwner->DoNotify(this, Notify);
  if (FNotifyLink) FNotifyLink->ControlNotify(this, Notify);
}

void TFlexControl::RecordGeometry(THistory& History) {
  // A history group is opened only when there are children to record and no group is open yet;
  // only a group opened here is closed here.
  bool openGroup = Count() > 0 && History.GroupLevel() == 0 &&
                   History.BeginAction(HistoryActionClass<TPanelSizeMoveHistoryGroup>(), nullptr);
  TFinally close{[&] {
    if (openGroup) History.EndAction();
  }};
  TRect now = DocRect();
  // The way back from the new position: saved Left 100 and current Left 130 give -30. A child now
  // at absolute 140 was therefore at 110 before its parent moved.
  TPoint delta{FSavedDocRect.Left - now.Left, FSavedDocRect.Top - now.Top};
  RecordChildGeometry(History, delta);
  // The control's own saved rectangle is already the one before the change.
  RecordOwnGeometry(History, {0, 0});
}

void TFlexControl::RecordChildGeometry(THistory& History, const TPoint& Delta) {
  for (TFlexControl* child : FControls) {
    // The child's outermost begin saves its current absolute rectangle, which already includes the
    // parent's move; Delta takes that move out of the undo data.
    child->BeginUpdate();
    TFinally end{[child] { child->EndUpdate(); }};
    // Deeper descendants shifted by the same absolute distance, so Delta is passed on unchanged.
    if (child->Count() > 0) child->RecordChildGeometry(History, Delta);
    child->RecordOwnGeometry(History, Delta);
  }
}

void TFlexControl::RecordOwnGeometry(THistory& History, const TPoint& Delta) {
  // Offset before the record ends: a record that asks to be discarded is gone after its end.
  THistoryActionClass cls = PointCount() > 0 ? HistoryActionClass<TPointsHistoryAction>()
                                             : HistoryActionClass<TDocRectHistoryAction>();
  THistoryAction* action = History.BeginAction(cls, this, 0, true);
  if (!action) return;
  if (auto* points = dynamic_cast<TPointsHistoryAction*>(action)) points->SetUndoSavedDocRect(*this);
  if (auto* rect = dynamic_cast<TRectRecordAction*>(action)) rect->OffsetUndo(Delta);
  History.EndAction();
}

// ---- property events ---------------------------------------------------------------------

void TFlexControl::PropBeforeChanged(TObject*, TCustomProp* Prop) {
  if (Prop == FLeftProp || Prop == FTopProp || Prop == FWidthProp || Prop == FHeightProp) {
    // Within an update the snapshot from BeginUpdate must survive, or undo would return only to
    // the state before the last property change.
    if (FUpdateCounter == 0) {
      FSavedDocRect = DocRect();
      if (LinkPointCount() > 0) FLinkSavedBounds = FSavedDocRect;
    }
  } else if (Prop == FIdProp) {
    // Kept so that PropChanged can compare the identifiers and tell the window the old one.
    FCheckID = ID();
  }
  // Invalidated before the change as well as after it, so that both the old and the new area are
  // repainted.
  if (!Prop->Style().Has(psNonVisual)) Invalidate();
  if (FOwner) FOwner->DoPropBeforeChanged(this, Prop);
  if (FNotifyLink) FNotifyLink->PropNotify(Prop, true);
}

void TFlexControl::PropChanged(TObject*, TCustomProp* Prop) {
  if (Prop == FWidthProp && Width() <= 0)
    SetWidth(1);  // notifies by itself
  else if (Prop == FHeightProp && Height() <= 0)
    SetHeight(1);
  else if (Prop == FLeftProp || Prop == FTopProp || Prop == FWidthProp || Prop == FHeightProp)
    DoNotify(fnRect);
  else if (Prop == FNameProp)
    DoNotify(fnName);
  else if (Prop == FIdProp) {
    if (ID() != FCheckID && FOwner && FOwner->ControlIdChanged(this, FCheckID)) DoNotify(fnID);
  } else if (Prop == FSelectableProp && !Selectable() && IsSelected()) {
    FOwner->Unselect(this);
  }
  if (!Prop->Style().Has(psNonVisual)) Invalidate();
  if (FOwner) FOwner->DoPropChanged(this, Prop);
  if (FNotifyLink) FNotifyLink->PropNotify(Prop, false);
}

// Properties not named here, unless complex, keep the caller's IsStored. The tests leave out
// default values: ShowHint, for instance, is written only when false.
void TFlexControl::PropStored(TObject*, TCustomProp* Prop, bool& IsStored, const String& PropName) {
  if (Prop == FTagProp)
    IsStored = Tag() != 0;
  else if (Prop == FReferenceProp)
    IsStored = Reference() != nullptr;
  else if (Prop == FHintProp)
    IsStored = FHintProp->LinesCount() > 0;
  else if (Prop == FShowHintProp)
    IsStored = !ShowHint();
  else if (Prop == FUserDataProp)
    IsStored = FUserDataProp->LinesCount() > 0;
  else if (Prop == FTransparencyProp)
    IsStored = Transparency() > 0;
  else if (Prop == FSelectableProp)
    IsStored = !Selectable();
  else if (Prop->PropType() == ptComplex && !PropName.empty())
    IsStored = Prop->IsComplexStored(PropName);
}

void TFlexControl::PropReadOnly(TObject*, TCustomProp* Prop, bool& IsReadOnly) {
  IsReadOnly = false;
  // Without a layer nothing is locked. A read-only layer locks every property and takes precedence
  // over its Moveable and Resizable settings, which concern only position and size.
  if (!FLayer) return;
  if (FLayer->ReadOnly())
    IsReadOnly = true;
  else if (Prop == FLeftProp || Prop == FTopProp)
    IsReadOnly = !FLayer->Moveable();
  else if (Prop == FWidthProp || Prop == FHeightProp)
    IsReadOnly = !FLayer->Resizable();
}
