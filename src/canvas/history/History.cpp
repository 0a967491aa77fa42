// THistory, its actions and groups, and the registry of action classes.
#include "canvas/history/History.h"

#include "canvas/base/Finally.h"

#include <algorithm>

namespace {
// Keeps a linear list of undoable actions and moves through it. BeginAction opens an action and
// EndAction closes it; while a group is open, FGroup points to the innermost one and new actions
// become its children. FActionIndex marks the last action still in effect: undo steps it back,
// redo steps it forward, and a new top-level action discards everything after it. The history and
// each action carry a state, which keeps recording, undo and redo from overlapping. Action classes
// come from a shared registry, and event handlers find the object an action applies to.
std::vector<THistoryActionClass>& ActionClassRegistry() {
  static std::vector<THistoryActionClass> registry{HistoryActionClass<THistoryGroup>()};
  return registry;
}
}  // namespace

// --- THistoryAction -----------------------------------------------------------------------

bool THistoryAction::IsRecordable(TObject*, THistoryGroup*) { return true; }
bool THistoryAction::IsSame(THistoryActionClass, TObject*) { return false; }
void THistoryAction::GetCaption(TObject*, String&) {}

// BeginAction checks the state after this call: an action that isn't in hsRecord by then has
// declined and is taken back.
void THistoryAction::BeginRecord(TObject*) {
  if (FState == hsIdle) SetState(hsRecord);
}

void THistoryAction::EndRecord() {
  if (FState == hsRecord) SetState(hsIdle);
}

// Allows moves between idle and one working state only. From hsUndo, a request for hsRedo returns
// false until LeaveState has run.
bool THistoryAction::EnterState(THistoryState NewState) {
  if (NewState == FState) return false;
  if (NewState != hsIdle && FState != hsIdle) return false;
  SetState(NewState);
  return true;
}

bool THistoryAction::LeaveState() {
  if (FState == hsIdle) return false;
  SetState(hsIdle);
  return true;
}

// --- THistoryStreamAction -----------------------------------------------------------------

namespace {
void Reset(std::unique_ptr<TMemoryStream>& stream) {
  if (stream)
    stream->Clear();
  else
    stream = std::make_unique<TMemoryStream>();
}
}  // namespace

// Needs BeginRecord first, as it sets hsRecord; in any other state nothing is written.
void THistoryStreamAction::DoRecord(TObject* Source) {
  if (State() != hsRecord) return;
  Reset(FUndoStream);
  (void)ProcessSource(*FUndoStream, Source, false);
}

void THistoryStreamAction::Undo(TObject* Source) {
  if (!FUndoStream || !EnterState(hsUndo)) return;
  // Returns the action to idle on every way out, so that it can be processed again.
  TFinally leave{[this] { LeaveState(); }};
  // The present state is written to the redo stream before the undo stream is applied; the other
  // way round, Redo would only repeat the undone state.
  Reset(FRedoStream);
  (void)ProcessSource(*FRedoStream, Source, false);
  FUndoStream->SetPosition(0);
  (void)ProcessSource(*FUndoStream, Source, true);
}

void THistoryStreamAction::Redo(TObject* Source) {
  if (!FRedoStream || !EnterState(hsRedo)) return;
  TFinally leave{[this] { LeaveState(); }};
  // The stream stands at its end after writing or an earlier redo, so it is rewound before
  // reading.
  FRedoStream->SetPosition(0);
  (void)ProcessSource(*FRedoStream, Source, true);
}

// --- THistoryGroup ------------------------------------------------------------------------

THistoryGroup::~THistoryGroup() { Clear(); }

// Destroys the children from newest to oldest, an order that the vector's own clear doesn't
// promise.
void THistoryGroup::Clear() {
  while (!FActions.empty()) FActions.pop_back();
}

void THistoryGroup::EndRecord() {
  THistoryAction::EndRecord();
  // Sets the flag either way: a group that holds actions loses a removal mark set earlier, and an
  // empty one goes only if FDestroyIfEmpty asks for it.
  SetDestroyAfterEnd(FDestroyIfEmpty && FActions.empty());
}

// Replays the children for undo or redo. A group that is still recording or already being
// processed is left alone.
void THistoryGroup::Process(THistoryState state) {
  if (State() != hsIdle) return;
  SetState(state);
  TFinally reset{[this] {
    SetState(hsIdle);
    FInProcessIndex = -1;
    FInProcessSource = nullptr;
  }};
  int n = ActionCount();
  for (int k = 0; k < n; ++k) {
    // Undo runs backwards, because later children build on earlier ones: with three children the
    // order is 2, 1, 0, and for redo 0, 1, 2.
    int i = state == hsUndo ? n - 1 - k : k;
    if (i >= ActionCount()) break;
    FInProcessIndex = i;
    bool enabled = false;
    // The source is looked up just before each child runs, since an earlier child may have created
    // or destroyed it.
    FInProcessSource = Owner()->DoGetActionSource(FActions[i].get(), enabled);
    // A child that isn't enabled is skipped and the rest still run, whereas UndoRedo gives up on a
    // top-level action.
    if (!enabled) continue;
    if (state == hsUndo)
      FActions[i]->Undo(FInProcessSource);
    else
      FActions[i]->Redo(FInProcessSource);
  }
}

void THistoryGroup::Undo(TObject*) { Process(hsUndo); }
void THistoryGroup::Redo(TObject*) { Process(hsRedo); }

// Creates a child owned by the group. Returns null for an unregistered class, or when an existing
// child already covers the new action according to DoIsSame.
THistoryAction* THistoryGroup::Add(THistoryActionClass ActionClass, TObject* Source, int Tag) {
  if (!THistory::IsRegistered(ActionClass)) return nullptr;
  for (const auto& child : FActions)
    if (Owner()->DoIsSame(child.get(), ActionClass, Source)) return nullptr;
  std::unique_ptr<THistoryAction> action(ActionClass->Create(Owner(), this));
  action->FActionClass = ActionClass;
  action->SetTag(Tag);
  FActions.push_back(std::move(action));
  return FActions.back().get();
}

// Ends the last child if it is still recording, otherwise the group itself. EndAction tells the
// two apart by the group's state afterwards.
void THistoryGroup::EndLastChild() {
  if (!FActions.empty() && FActions.back()->State() == hsRecord) {
    FActions.back()->EndRecord();
    if (FActions.back()->DestroyAfterEnd()) DeleteLastChild();
  } else {
    EndRecord();
  }
}

bool THistoryGroup::DeleteLastChild() {
  if (FActions.empty()) return false;
  // Destroys the child, so pointers to it are invalid from here on.
  FActions.pop_back();
  Owner()->DoChange();
  return true;
}

// --- THistory -----------------------------------------------------------------------------

THistory::THistory(TObject* AOwner) : FOwner(AOwner) {}

THistory::~THistory() {
  // FGroup points into FActions and doesn't own its group.
  FGroup = nullptr;
  FActions.clear();
}

void THistory::RegisterAction(THistoryActionClass Action) {
  if (Action && !IsRegistered(Action)) ActionClassRegistry().push_back(Action);
}

bool THistory::IsRegistered(THistoryActionClass Action) {
  const auto& r = ActionClassRegistry();
  return Action && std::find(r.begin(), r.end(), Action) != r.end();
}

// Removes the actions from Index on and pulls FActionIndex back: with Index 3 and FActionIndex 4
// it becomes 2. Index 0 empties the list and gives -1, nothing to undo.
void THistory::FreeActionsFrom(int Index) {
  while (ActionCount() > Index) FActions.pop_back();
  FActionIndex = std::min(FActionIndex, ActionCount() - 1);
}

void THistory::SetActive(bool Value) {
  // Refused during recording, undo or redo. Switching off discards the whole history.
  if (Value == FActive || FState != hsIdle) return;
  FActive = Value;
  if (!Value) {
    FreeActionsFrom(0);
    DoChange();
  }
}

void THistory::SetDepth(int Value) {
  if (Value == FDepth) return;
  FDepth = Value;
  // Like recording past the depth, a smaller depth drops the oldest actions: dropping the newest
  // would leave undo steps that skip changes still in the document. An action being recorded or
  // processed stays.
  int keep = std::max(Value, FState == hsIdle ? 0 : 1);
  // While an undo or redo runs, the new depth is stored without trimming; a later top-level
  // recording applies it.
  if (InProcess() || ActionCount() <= keep) return;
  int drop = ActionCount() - keep;
  FActions.erase(FActions.begin(), FActions.begin() + drop);
  // The remaining actions move down by drop: five actions at index 4 cut to three leave index 2,
  // still the same action.
  FActionIndex = std::max(FActionIndex - drop, -1);
  DoChange();
}

void THistory::DoChange() {
  if (OnChange) OnChange(this);
}

TObject* THistory::DoGetActionSource(THistoryAction* Action, bool& Enabled) {
  TObject* source = nullptr;
  if (OnGetActionSource) {
    Enabled = true;
    OnGetActionSource(this, Action, source, Enabled);
  } else {
    // Without a handler no source can be found, so undo and redo of every action are refused.
    Enabled = false;
  }
  return source;
}

void THistory::DoSetActionSource(THistoryAction* Action, TObject* Source) {
  if (OnSetActionSource) OnSetActionSource(this, Action, Source);
}

void THistory::DoGetActionCaption(THistoryAction* Action, TObject* Source, String& Caption) {
  Caption.clear();
  Action->GetCaption(Source, Caption);
  // The handler comes last and starts from the action's own caption.
  if (OnGetActionCaption) OnGetActionCaption(this, Action, Source, Caption);
}

// The handler is asked only after the class has agreed, so it can't admit what the class refused.
// Class and source are references: BeginAction goes on with what they hold afterwards.
bool THistory::DoIsRecordable(THistoryActionClass& ActionClass, TObject*& Source, THistoryGroup* Parent) {
  if (!ActionClass) return false;
  bool result = ActionClass->IsRecordable(Source, Parent);
  if (result && OnIsRecordable) OnIsRecordable(this, ActionClass, Source, Parent, result);
  return result;
}

// The handler is asked whatever the action answered, and its result is final.
bool THistory::DoIsSame(THistoryAction* ExistedAction, THistoryActionClass NewActionClass, TObject* NewSource) {
  bool result = ExistedAction->IsSame(NewActionClass, NewSource);
  if (OnIsSame) OnIsSame(this, ExistedAction, NewActionClass, NewSource, result);
  return result;
}

// Opens an action, inside the open group if there is one, otherwise at the top level. The result
// is owned by the history, and null means that nothing is being recorded.
THistoryAction* THistory::BeginAction(THistoryActionClass ActionClass, TObject* Source, int ATag, bool DoRecord) {
  // The InProcess test keeps changes made by an undo or redo from being recorded as new actions.
  if (!FActive || FDisableLevel > 0 || InProcess()) return nullptr;
  if (!DoIsRecordable(ActionClass, Source, FGroup)) return nullptr;
  THistoryAction* action = nullptr;
  if (FGroup) {
    // A child gets tag 0, not ATag. Redo tail and depth were dealt with when the outermost group
    // was added.
    action = FGroup->Add(ActionClass, Source, 0);
    if (!action) return nullptr;
  } else {
    if (!IsRegistered(ActionClass)) return nullptr;
    std::unique_ptr<THistoryAction> created(ActionClass->Create(this, nullptr));
    created->FActionClass = ActionClass;
    created->SetTag(ATag);
    // With four actions and FActionIndex 1, actions 2 and 3 go and the new one takes index 2.
    FreeActionsFrom(FActionIndex + 1);  // the redo tail
    FActions.push_back(std::move(created));
    // The new action itself always stays, whatever the depth.
    int keep = std::max(FDepth, 1);
    if (ActionCount() > keep) FActions.erase(FActions.begin(), FActions.begin() + (ActionCount() - keep));
    action = FActions.back().get();
    FActionIndex = ActionCount() - 1;
    SetState(hsRecord);
  }
  DoSetActionSource(action, Source);
  String caption;
  DoGetActionCaption(action, Source, caption);
  action->SetCaption(std::move(caption));
  auto* group = dynamic_cast<THistoryGroup*>(action);
  // The group becomes current before BeginRecord and DoRecord, so that actions started from there
  // become its children.
  if (group) {
    FGroup = group;
    ++FGroupLevel;
  }
  action->BeginRecord(Source);
  if (action->State() == hsRecord) {
    if (DoRecord) action->DoRecord(Source);
    DoChange();
    return action;
  }
  // The action declined to record: take it back.
  THistoryGroup* parent = action->Parent();
  // FGroup must leave the declined group before that group is destroyed below.
  if (group) {
    FGroup = parent;
    --FGroupLevel;
  }
  if (parent) {
    parent->DeleteLastChild();
  } else {
    FreeActionsFrom(ActionCount() - 1);
    SetState(hsIdle);
    DoChange();
  }
  return nullptr;
}

// Closes the innermost open action: the last child if it is recording, otherwise the open group,
// otherwise the top-level action. Each successful BeginAction needs its own call.
bool THistory::EndAction() {
  if (!FActive || FDisableLevel > 0 || FActionIndex < 0 || FState != hsRecord) return false;
  if (FGroup) {
    THistoryGroup* group = FGroup;
    group->EndLastChild();
    // An idle group means that EndLastChild ended the group itself and not a child, so the parent
    // becomes current.
    if (group->State() == hsIdle) {
      FGroup = group->Parent();
      --FGroupLevel;
      // FGroup already names the parent here, so the removal goes to the right list: the parent's
      // last child, or the last top-level action.
      if (group->DestroyAfterEnd()) {
        if (FGroup)
          FGroup->DeleteLastChild();
        else
          EraseAction();
      }
    }
    // The history stays in hsRecord until the outermost group is closed.
    if (!FGroup) SetState(hsIdle);
    return true;
  }
  THistoryAction* action = FActions[FActionIndex].get();
  bool result = false;
  if (action->State() == hsRecord) {
    action->EndRecord();
    result = true;
  }
  if (action->State() == hsIdle || action->DestroyAfterEnd()) {
    SetState(hsIdle);
    // The flag is tested again before erasing, because an action that merely became idle stays in
    // the list.
    if (action->DestroyAfterEnd()) EraseAction();
  }
  return result;
}

bool THistory::CancelAction() {
  if (!FActive || FDisableLevel > 0) return false;
  THistoryAction* candidate = nullptr;
  if (!FGroup)
    candidate = FActions.empty() ? nullptr : FActions.back().get();
  else if (FGroup->ActionCount() == 0)
    candidate = FGroup;
  else
    candidate = FGroup->Actions(FGroup->ActionCount() - 1);
  // Only something still recording can be cancelled. A group whose last child has finished is
  // refused here, since that idle child is the candidate.
  if (!candidate || candidate->State() != hsRecord) return false;
  THistoryGroup* parent = candidate->Parent();
  // Steps out of the cancelled group before it is destroyed, so that FGroup doesn't point to a
  // deleted object.
  if (candidate == FGroup) {
    FGroup = parent;
    --FGroupLevel;
  }
  if (parent)
    parent->DeleteLastChild();
  else
    EraseAction();
  if (!FGroup) SetState(hsIdle);
  return true;
}

namespace {

// Whether action is in the list (the history or a group) or in one of its groups.
template <class TActionList>
bool HoldsAction(const TActionList& list, const THistoryAction* action) {
  for (int i = 0; i < list.ActionCount(); ++i) {
    THistoryAction* item = list.Actions(i);
    // Compares addresses and doesn't read through the pointer, because the action asked about may
    // already be destroyed.
    if (item == action) return true;
    if (auto* group = dynamic_cast<THistoryGroup*>(item); group && HoldsAction(*group, action))
      return true;
  }
  return false;
}

}  // namespace

THistoryAction* THistory::RecordAction(THistoryActionClass ActionClass, TObject* Source, int ATag) {
  THistoryAction* action = BeginAction(ActionClass, Source, ATag, true);
  if (!action) return nullptr;
  // May destroy the action, if it was marked for removal when it ended.
  EndAction();
  // A record that kept nothing erased itself at its end: it is no more to be handed out.
  return HoldsAction(*this, action) ? action : nullptr;
}

// Removes the last top-level action with all its children. The history's state isn't changed here;
// EndAction and CancelAction set it to idle themselves.
bool THistory::EraseAction() {
  if (!FActive || FActions.empty()) return false;
  if (FGroup) {
    // The open group lives in the last action; it goes with it.
    FGroup = nullptr;
    FGroupLevel = 0;
  }
  FreeActionsFrom(ActionCount() - 1);
  DoChange();
  return true;
}

void THistory::Clear() {
  if (FActions.empty()) return;
  FGroup = nullptr;
  FGroupLevel = 0;
  // A recording in progress is abandoned along with its actions.
  if (FState == hsRecord) SetState(hsIdle);
  FreeActionsFrom(0);
  DoChange();
}

// Puts the most recent group back into recording, so that following actions join it instead of
// forming a new undo step. EndAction has to close it again. Returns null when the last action
// isn't an idle group.
THistoryGroup* THistory::OpenLastGroup() {
  if (FState != hsIdle || FDisableLevel > 0) return nullptr;
  THistoryGroup* group = nullptr;
  if (FGroup) {
    if (FGroup->ActionCount() > 0)
      group = dynamic_cast<THistoryGroup*>(FGroup->Actions(FGroup->ActionCount() - 1));
  } else if (!FActions.empty()) {
    group = dynamic_cast<THistoryGroup*>(FActions.back().get());
  }
  if (!group || group->State() != hsIdle) return nullptr;
  group->SetState(hsRecord);
  SetState(hsRecord);
  FGroup = group;
  ++FGroupLevel;
  DoChange();
  return group;
}

bool THistory::UndoRedo(bool redo) {
  if (FState != hsIdle) return false;
  // Undo takes the action at FActionIndex, redo the one after it. With three actions at index 2,
  // undo handles 2 and moves to 1; redo then handles 2 again.
  int index = redo ? FActionIndex + 1 : FActionIndex;
  if (index < 0 || index >= ActionCount()) return false;
  SetState(redo ? hsRedo : hsUndo);
  TFinally reset{[this] {
    FInProcessSource = nullptr;
    SetState(hsIdle);
  }};
  THistoryAction* action = FActions[index].get();
  bool enabled = false;
  FInProcessSource = DoGetActionSource(action, enabled);
  // The index hasn't moved yet, so a refused action can be tried again later.
  if (!enabled) return false;
  if (redo) {
    action->Redo(FInProcessSource);
    // Moved only after the action has run, because InProcessAction and InProcessSource compute the
    // running action from the old index.
    ++FActionIndex;
  } else {
    action->Undo(FInProcessSource);
    --FActionIndex;
  }
  return true;
}

bool THistory::Undo() { return UndoRedo(false); }
bool THistory::Redo() { return UndoRedo(true); }

// Finds the innermost action being replayed by following each group's FInProcessIndex. A group
// that isn't at a child yet has -1 there and is returned itself.
THistoryAction* THistory::InProcessAction() const {
  if (!InProcess()) return nullptr;
  int index = FState == hsRedo ? FActionIndex + 1 : FActionIndex;
  if (index < 0 || index >= ActionCount()) return nullptr;
  THistoryAction* action = FActions[index].get();
  while (auto* group = dynamic_cast<THistoryGroup*>(action)) {
    if (group->FInProcessIndex < 0 || group->FInProcessIndex >= group->ActionCount()) break;
    action = group->Actions(group->FInProcessIndex);
  }
  return action;
}

// Takes the same path as InProcessAction, but carries along the source found for each level, so
// the result belongs to the action that method returns.
TObject* THistory::InProcessSource() const {
  if (!InProcess()) return nullptr;
  int index = FState == hsRedo ? FActionIndex + 1 : FActionIndex;
  if (index < 0 || index >= ActionCount()) return nullptr;
  TObject* source = FInProcessSource;
  THistoryAction* action = FActions[index].get();
  while (auto* group = dynamic_cast<THistoryGroup*>(action)) {
    if (group->FInProcessIndex < 0 || group->FInProcessIndex >= group->ActionCount()) break;
    source = group->FInProcessSource;
    action = group->Actions(group->FInProcessIndex);
  }
  return source;
}
