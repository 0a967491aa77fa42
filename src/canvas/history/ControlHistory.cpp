// Undo records of the control tree.
#include "canvas/history/ControlHistory.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/base/FlexContainers.h"
#include "canvas/base/FlexGroup.h"
#include "canvas/history/PanelHistoryGroups.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/shapes/FlexCurve.h"
#include "canvas/stream/FlexFiler.h"

// Records what a change does to canvas controls (rectangle, outline points, place in the tree,
// grouping, creation and destruction) and puts it back on undo and redo. DoRecord takes the state
// before the change; most Undo methods capture the current state for Redo before they restore the
// old one. The source arrives as a plain TObject, and a null or unsuitable one makes the step that
// needs it do nothing. Parents, layers and members are kept as identifiers and looked up again at
// replay, because a control may have been destroyed and re-created in between. The classes must be
// registered at start-up, or THistory refuses to record them.
void TRectRecordAction::OffsetUndo(const TPoint& Diff) {
  if (UndoExist) UndoDocRect = UndoDocRect.Offset(Diff.X, Diff.Y);
}

// ---- document rectangle ------------------------------------------------------------------

bool TDocRectHistoryAction::IsRecordable(TObject* Source, THistoryGroup* Parent) {
  auto* control = dynamic_cast<TFlexControl*>(Source);
  if (!control || (control->UpdateCounter() == 0 && !control->State().Has(fsEndUpdating))) return false;
  // A points record restores the rectangle too, so a second record for the same control would be
  // redundant. Only the direct children of Parent are examined, not those of nested groups.
  if (Parent)
    for (int i = 0; i < Parent->ActionCount(); ++i)
      if (auto* points = dynamic_cast<TPointsHistoryAction*>(Parent->Actions(i)))
        if (points->SourceId() == control->ID()) return false;
  return true;
}

void TDocRectHistoryAction::DoRecord(TObject* Source) {
  auto* control = dynamic_cast<TFlexControl*>(Source);
  if (!control) return;
  // Recording happens while the control is being updated, so the state before the change comes
  // from SavedDocRect rather than DocRect. A saved size of 1 x 1 marks the record for removal at
  // its end; 1 x 40 is kept, since both sides must be at most 1.
  UndoDocRect = control->SavedDocRect();
  UndoExist = true;
  // A control just made and not yet placed has nothing to go back to.
  if (UndoDocRect.Width() <= 1 && UndoDocRect.Height() <= 1)
    SetDestroyAfterEnd(true);
}

void TDocRectHistoryAction::Undo(TObject* Source) {
  auto* control = dynamic_cast<TFlexControl*>(Source);
  if (!control || !UndoExist) return;
  // Only the first undo captures the redo rectangle; later rounds reuse it. Until then RedoExist
  // is false and Redo does nothing.
  if (!RedoExist) {
    RedoDocRect = control->DocRect();
    RedoExist = true;
  }
  control->SetDocRectValue(UndoDocRect);
}

void TDocRectHistoryAction::Redo(TObject* Source) {
  auto* control = dynamic_cast<TFlexControl*>(Source);
  if (control && RedoExist) control->SetDocRectValue(RedoDocRect);
}

// ---- points ------------------------------------------------------------------------------

namespace {
void SavePoints(TPointsHistoryActionInfo& Info, TFlexControl& Control) {
  // The first capture stays: a repeated undo doesn't overwrite the state already kept for redo.
  if (Info.Exist) return;
  Control.GetPointsEx(Info.Points, Info.Types);
  // During a resize the live geometry is already changing, so the rectangle is built from the
  // resize data: 0,0-50,20 with corner 100,200 gives 100,200-150,220. A curve also supplies its
  // points from the resize data, while the types stay those read by GetPointsEx.
  if (Control.State().Has(fsResizing)) {
    TPoint corner = Control.ResizingTopLeft();
    Info.DocRect = Control.ResizingRect().Offset(corner.X, corner.Y);
    if (auto* curve = dynamic_cast<TFlexCurve*>(&Control)) Info.Points = curve->ResizePoints();
  } else {
    Info.DocRect = Control.DocRect();
  }
  Info.Exist = true;
}

void RestorePoints(const TPointsHistoryActionInfo& Info, TFlexControl& Control) {
  if (!Info.Exist) return;
  // The rectangle goes first, so that the saved points have the last word on the outline.
  Control.SetDocRectValue(Info.DocRect);
  Control.SetPointsEx(Info.Points, Info.Types);
}
}  // namespace

void TPointsHistoryAction::OffsetUndo(const TPoint& Diff) {
  TRectRecordAction::OffsetUndo(Diff);
  // The rectangle restored by Undo is the one in FUndoInfo, not the inherited UndoDocRect, so it
  // has to be moved as well.
  if (FUndoInfo.Exist) FUndoInfo.DocRect = FUndoInfo.DocRect.Offset(Diff.X, Diff.Y);
}

void TPointsHistoryAction::SetUndoSavedDocRect(TFlexControl& Control) {
  if (FUndoInfo.Exist && !Control.State().Has(fsResizing)) FUndoInfo.DocRect = Control.SavedDocRect();
}

void TPointsHistoryAction::DoRecord(TObject* Source) {
  if (auto* control = dynamic_cast<TFlexControl*>(Source)) SavePoints(FUndoInfo, *control);
}

void TPointsHistoryAction::Undo(TObject* Source) {
  auto* control = dynamic_cast<TFlexControl*>(Source);
  if (!control) return;
  // Must come before RestorePoints, which overwrites the state that Redo needs.
  SavePoints(FRedoInfo, *control);
  RestorePoints(FUndoInfo, *control);
}

void TPointsHistoryAction::Redo(TObject* Source) {
  if (auto* control = dynamic_cast<TFlexControl*>(Source)) RestorePoints(FRedoInfo, *control);
}

// ---- order -------------------------------------------------------------------------------

namespace {
TFlexPanel* PanelOf(THistory* History) {
  return dynamic_cast<TFlexPanel*>(History ? History->Owner() : nullptr);
}

void SaveOrder(TOrderHistoryActionInfo& Info, TFlexControl& Control) {
  // An identifier of 0 stands for no parent or no layer, and index -1 for no place among siblings.
  Info.ParentId = Control.Parent() ? Control.Parent()->ID() : 0;
  Info.LayerId = Control.Layer() ? Control.Layer()->ID() : 0;
  Info.Index = Control.Parent() ? Control.Parent()->IndexOf(&Control) : -1;
  Info.Exist = true;
}

// Restores the parent, then the layer, then the index, since an index means something only among
// the children of the final parent. A parent or layer that can't be found leaves the control where
// it is.
void RestoreOrder(const TOrderHistoryActionInfo& Info, TFlexControl& Control, int CurIndex, TFlexPanel* Panel) {
  if (Info.ParentId != 0) {
    if (!Control.Parent() || Control.Parent()->ID() != Info.ParentId)
      if (TFlexControl* parent = Panel ? Panel->FindControlByID(Info.ParentId) : nullptr) Control.SetParent(parent);
  } else {
    Control.SetParent(nullptr);
  }
  if (Info.LayerId != 0) {
    if (!Control.Layer() || Control.Layer()->ID() != Info.LayerId)
      if (auto* layer = dynamic_cast<TFlexLayer*>(Panel ? Panel->FindControlByID(Info.LayerId, Panel->Layers()) : nullptr))
        Control.SetLayer(layer);
  } else {
    Control.SetLayer(nullptr);
  }
  if (TFlexControl* parent = Control.Parent()) {
    int current = parent->IndexOf(&Control);
    // CurIndex is only a hint: after a change of parent it may be stale, so the real index wins.
    // With the control now at 2 and a saved index of 0, ChangeOrder(2, 0) runs; a saved index of 5
    // among 3 children is skipped.
    if (CurIndex < 0 || CurIndex != current) CurIndex = current;
    if (CurIndex >= 0 && Info.Index >= 0 && Info.Index < parent->Count()) parent->ChangeOrder(CurIndex, Info.Index);
  }
}
}  // namespace

void TOrderHistoryAction::DoRecord(TObject* Source) {
  if (auto* control = dynamic_cast<TFlexControl*>(Source)) SaveOrder(FUndoInfo, *control);
}

void TOrderHistoryAction::Undo(TObject* Source) {
  auto* control = dynamic_cast<TFlexControl*>(Source);
  if (!control || !FUndoInfo.Exist) return;
  // Unlike the points record, each undo refreshes the redo state, and it must do so before the
  // control is moved.
  SaveOrder(FRedoInfo, *control);
  RestoreOrder(FUndoInfo, *control, FRedoInfo.Index, PanelOf(Owner()));
}

void TOrderHistoryAction::Redo(TObject* Source) {
  auto* control = dynamic_cast<TFlexControl*>(Source);
  if (!control || !FRedoInfo.Exist) return;
  RestoreOrder(FRedoInfo, *control, FUndoInfo.Index, PanelOf(Owner()));
}

// ---- grouping ----------------------------------------------------------------------------

void TGroupUngroupHistoryAction::SaveGroup(TObject* Source) {
  auto* group = dynamic_cast<TFlexGroup*>(Source);
  auto* panel = group ? dynamic_cast<TFlexPanel*>(group->Owner()) : nullptr;
  // Without a panel FSourcePanel stays null, which turns both GroupAgain and UngroupAgain into
  // no-ops.
  if (!panel) return;
  FSourcePanel = panel;
  FGroupClass = FindControlClass(group->ClassName());
  SetSourceId(group->ID());
  FMemberIds.clear();
  for (int i = 0; i < group->Count(); ++i) FMemberIds.push_back(group->GetControl(i)->ID());
}

// Works through the panel's selection, so the current selection is lost. Members that no longer
// exist are skipped.
void TGroupUngroupHistoryAction::GroupAgain() {
  if (!FSourcePanel) return;
  FSourcePanel->UnselectAll();
  for (std::uint32_t id : FMemberIds)
    if (TFlexControl* member = FSourcePanel->FindControlByID(id)) FSourcePanel->Select(member);
  // The new group takes the old identifier; otherwise the next UngroupAgain, and other records
  // naming the group, would not find it.
  if (TFlexGroup* group = FSourcePanel->Group(FGroupClass)) group->SetID(SourceId());
}

void TGroupUngroupHistoryAction::UngroupAgain(TObject* Source) {
  auto* group = dynamic_cast<TFlexGroup*>(Source);
  if (!group || !FSourcePanel || group->Owner() != FSourcePanel) return;
  FSourcePanel->UnselectAll();
  FSourcePanel->Select(group);
  FSourcePanel->Ungroup();
}

// ---- creation and destruction ------------------------------------------------------------

bool TCreateDestroyHistoryGroup::IsRecordable(TObject* Source, THistoryGroup* Parent) {
  if (!dynamic_cast<TFlexControl*>(Source)) return false;
  // The whole chain of parents is searched, so a control change nested in an ordinary group inside
  // a creation or destruction group is refused too.
  for (THistoryGroup* g = Parent; g; g = g->Parent())
    if (dynamic_cast<TCreateDestroyHistoryGroup*>(g)) return false;
  return true;
}

void TCreateDestroyHistoryGroup::SaveIdentity(TFlexControl& Control) {
  FSourcePanel = dynamic_cast<TFlexPanel*>(Control.Owner());
  FSourceId = Control.ID();
  FParentId = Control.Parent() ? Control.Parent()->ID() : 0;
  FParentIndex = Control.Parent() ? Control.Parent()->IndexOf(&Control) : -1;
}

void TCreateDestroyHistoryGroup::SaveState(TFlexControl& Control) {
  // The stream is reused, so a later save replaces the earlier one.
  if (FStream)
    FStream->Clear();
  else
    FStream = std::make_unique<TMemoryStream>();
  TFlexFiler filer(*FStream);
  Control.SaveToFiler(filer, String());
}

// Rewinds the stream and reads its first string, which LoadFlexControl expects to be handed. The
// parent is null when the identifier is 0 or unknown.
TFlexControl* TCreateDestroyHistoryGroup::LoadState() {
  if (!FStream || !FSourcePanel) return nullptr;
  FStream->SetPosition(0);
  TFlexFiler filer(*FStream);
  TFlexControl* parent = FParentId != 0 ? FSourcePanel->FindControlByID(FParentId) : nullptr;
  String first;
  if (!filer.LoadStrCheck(first)) return nullptr;
  TFlexControl* control = FSourcePanel->LoadFlexControl(filer, parent, first, true);
  // The count already includes the loaded control. If it comes back at index 3 but was recorded at
  // 1, ChangeOrder(3, 1) puts it in place.
  if (control && parent && FParentIndex >= 0 && FParentIndex < parent->Count()) {
    int now = parent->IndexOf(control);
    if (now >= 0) parent->ChangeOrder(now, FParentIndex);
  }
  return control;
}

// Only the identity is kept here; the content is saved by Undo, so that Redo brings back the
// control as it was when it was undone.
void TControlCreateHistoryGroup::DoRecord(TObject* Source) {
  if (auto* control = dynamic_cast<TFlexControl*>(Source)) SaveIdentity(*control);
}

void TControlCreateHistoryGroup::Undo(TObject* Source) {
  auto* control = dynamic_cast<TFlexControl*>(Source);
  if (!control) return;
  // The state has to be in the stream before Free, as nothing else is left for Redo to load.
  SaveState(*control);
  control->Free();
}

// The source is ignored: the control doesn't exist at this point and is built from the stream.
void TControlCreateHistoryGroup::Redo(TObject*) { LoadState(); }

// Must run while the control is still alive and in its parent, because identity and content are
// both read from it.
void TControlDestroyHistoryGroup::DoRecord(TObject* Source) {
  auto* control = dynamic_cast<TFlexControl*>(Source);
  if (!control) return;
  SaveIdentity(*control);
  SaveState(*control);
}

void TControlDestroyHistoryGroup::Undo(TObject*) { LoadState(); }

// Frees without saving again; the next Undo loads the stream written at recording.
void TControlDestroyHistoryGroup::Redo(TObject* Source) {
  if (auto* control = dynamic_cast<TFlexControl*>(Source)) control->Free();
}

// Calling it again adds no duplicates of these classes, since RegisterAction skips a class it
// already has.
void RegisterControlHistoryActions() {
  THistory::RegisterAction(HistoryActionClass<TDocRectHistoryAction>());
  THistory::RegisterAction(HistoryActionClass<TOrderHistoryAction>());
  THistory::RegisterAction(HistoryActionClass<TPointsHistoryAction>());
  THistory::RegisterAction(HistoryActionClass<TControlCreateHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TControlDestroyHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TControlGroupHistoryAction>());
  THistory::RegisterAction(HistoryActionClass<TControlUngroupHistoryAction>());
  RegisterPanelHistoryGroups();
}
