// TFlexControl: creation and destruction, the tree of children, owner and layer, coordinates.
#include "canvas/base/FlexControl.h"

#include "canvas/base/ControlWalk.h"
#include "canvas/base/Finally.h"
#include "canvas/base/FlexContainers.h"
#include "canvas/base/IdPool.h"
#include "canvas/base/NotifyLink.h"
#include "canvas/base/RefProps.h"
#include "canvas/history/ControlHistory.h"
#include "canvas/props/PropRefList.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>

// Keeps the control tree and ties each control to its owner, layer, properties and undo history.
// Construct runs DoCreate, which needs the properties in place before it joins a parent and calls
// ControlCreate; Free runs DoDestroy and then deletes the object. A change of parent goes through
// Add, which extracts the control from its old parent and calls SetOwner when the window differs.
// The flags in FState tell these methods which of them is under way, so that the same path can
// free a child, detach it or hold back notices. Positions are stored relative to the parent and
// summed up the chain.
String FlexClassNameOf(const std::type_info& Type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so std::free has to release it.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status),
                                              std::free);
  std::string_view text = status == 0 && name ? std::string_view(name.get()) : std::string_view(Type.name());
  // Only the part after the last "::" is kept: "app::TFlexBox" gives "TFlexBox".
  auto colon = text.rfind("::");
  if (colon != std::string_view::npos) text.remove_prefix(colon + 2);
  return Utf8ToString(text);
}

// Smart pointers have to go through Free: a plain delete would skip DoDestroy and leave the
// control in its parent's list and its ID in the owner's pool.
void TFlexControlDeleter::operator()(TFlexControl* Control) const { Control->Free(); }

// ---- creation and destruction -------------------------------------------------------------

TFlexControl::TFlexControl() = default;

TFlexControl::~TFlexControl() {
  // Pending deferred values of a load that failed must not outlive the properties.
  if (FOwner && FProps) FProps->SetRefList(FOwner->PropRefList());
  FProps.reset();
  FNotifyLink.reset();
}

void TFlexControl::Construct(TFlexOwner* AOwner, TFlexControl* AParent, TFlexLayer* ALayer) {
  FState = TFlexState{fsCreating};
  FOwner = AOwner;
  try {
    DoCreate(AParent, ALayer);
  } catch (...) {
    // The object is deleted here, so a caller that catches the exception must neither use nor free
    // it again.
    Free();
    throw;
  }
}

void TFlexControl::DoCreate(TFlexControl* AParent, TFlexLayer* ALayer) {
  // Kept because FOwner may change during creation, while a cancel after a failure has to reach
  // the history where the action was begun.
  TFlexOwner* startOwner = FOwner;
  FPaintAlphaBufferMode = amAuto;
  FProps = std::make_unique<TPropList>(this);
  FProps->OnPropBeforeChanged = [this](TPropList* s, TCustomProp* p) { PropBeforeChanged(s, p); };
  FProps->OnPropChanged = [this](TPropList* s, TCustomProp* p) { PropChanged(s, p); };
  FProps->OnPropStored = [this](TPropList* s, TCustomProp* p, bool& stored, const String& name) {
    PropStored(s, p, stored, name);
  };
  FProps->OnPropReadOnly = [this](TPropList* s, TCustomProp* p, bool& readOnly) { PropReadOnly(s, p, readOnly); };
  FProps->OnPropHistoryAction = [this](TPropList* s, TCustomProp* p, THistoryActionClass& c) {
    PropHistoryAction(s, p, c);
  };
  // The properties must exist before SetParent: Add may set the layer, which works through
  // FLayerProp.
  CreateProperties();
  FAnchorEnabled = true;
  SetParent(AParent);
  // Controls without a parent are listed with the owner; Add takes them off that list again.
  if (!FParent && FOwner) FOwner->AddWithoutParent(this);
  FLayer = ALayer;
  try {
    ControlCreate();
  } catch (...) {
    if (FState.Has(fsRecording)) {
      FState.Exclude(fsRecording);
      if (THistory* h = startOwner ? startOwner->History() : nullptr) h->CancelAction();
    }
    throw;
  }
  FState.Exclude(fsCreating);
  // The property list gets the history only after ControlCreate, so the starting values set there
  // are not recorded as changes of their own.
  if (FOwner) FProps->SetHistory(FOwner->History());
  if (FState.Has(fsRecording) && FOwner == startOwner && FOwner && FOwner->History()) FOwner->History()->EndAction();
  FState.Exclude(fsRecording);
}

void TFlexControl::CreateProperties() {
  TPropList* list = FProps.get();
  FIdProp = new TLongWordProp(list, u"ID");
  FIdProp->SetStyle({psVisible, psNonVisual});
  FTagProp = new TIntProp(list, u"Tag");
  FTagProp->SetStyle({psVisible, psNonVisual});
  FNameProp = new TStrProp(list, u"Name");
  // Name is not stored among the properties because it stands in the header line of the stream,
  // from which ReadFlexControl sets it.
  FNameProp->SetStyle({psVisible, psDontStore, psNonVisual});
  FLeftProp = new TIntProp(list, u"Left");
  FTopProp = new TIntProp(list, u"Top");
  FWidthProp = new TIntProp(list, u"Width");
  FHeightProp = new TIntProp(list, u"Height");
  for (TIntProp* p : {FLeftProp, FTopProp, FWidthProp, FHeightProp}) p->SetStyle({psVisible, psScalable});
  FVisibleProp = new TBoolProp(list, u"Visible");
  FVisibleProp->SetStyle({psDontStore});
  FHintProp = new TStrListProp(list, u"Hint");
  FHintProp->SetStyle({psVisible, psNonVisual});
  FShowHintProp = new TBoolProp(list, u"ShowHint");
  FShowHintProp->SetStyle({psVisible, psNonVisual});
  FLayerProp = new TLayerProp(list, u"Layer");
  FLayerProp->SetStyle({psVisible, psRef});
  // The layer is held as a pointer and its name is fetched whenever the text is wanted, so
  // renaming a layer needs no update here.
  FLayerProp->OnGetString = [this](TObject*, String& s) { LayerPropGetString(s); };
  FReferenceProp = new TSchemeRefProp(list, u"Reference");
  FReferenceProp->SetStyle({psVisible, psNonVisual, psRef});
  FUserDataProp = new TUserDataProp(list, u"UserData");
  FTransparencyProp = new TIntProp(list, u"Transparency");
  FSelectableProp = new TBoolProp(list, u"Selectable");
  FSelectableProp->SetStyle({psNonVisual});
}

void TFlexControl::ControlCreate() {
  if (FOwner) {
    // While loading, neither an ID nor a default name is made up; ReadFlexControl sets the name
    // right after creation.
    if (!FOwner->IsLoading()) FOwner->GenerateID(this);
    if (FOwner->AutoNames() && Name().empty() && !FOwner->IsLoading())
      SetName(FOwner->GetDefaultNewName(this, nullptr, FOwner->AutoNameNumbs()));
    // fsRecording remembers that an action was opened, so that DoCreate ends it after success or
    // cancels it after a failure.
    if (THistory* h = FOwner->History())
      if (h->BeginAction(HistoryActionClass<TControlCreateHistoryGroup>(), this, 0, true))
        FState.Include(fsRecording);
  }
  SetShowHint(true);
  SetSelectable(true);
  DoNotify(fnCreated);
}

// The flag has to go up first: DoDestroy does nothing without it, and Delete uses it to tell a
// child that is leaving from one still to be freed. The object is deleted even when DoDestroy
// throws.
void TFlexControl::Free() {
  FState.Include(fsDestroying);
  try {
    DoDestroy();
  } catch (...) {
    delete this;
    throw;
  }
  delete this;
}

void TFlexControl::DoDestroy() {
  if (!FState.Has(fsDestroying)) return;
  if (FNotifyLink) FNotifyLink->DestroyNotify();
  // Every link to this control has ended with the notice above, but the ends are still listed;
  // a connector among the children may be freed below, so the list must not be read again.
  FLinkPoints.reset();
  FResizingLinkPoints.clear();
  // Fetched before the teardown, so that the action opened in ControlDestroy is closed in the same
  // history.
  THistory* history = FOwner ? FOwner->History() : nullptr;
  try {
    ControlDestroy();
    // The children go while the undo action is still open, so their removal falls within it. Only
    // then does the control leave its parent and give back its ID.
    Clear();
    SetParent(nullptr);
    if (FOwner) {
      FOwner->IdPool().Release(ID());
      FOwner->RemoveWithoutParent(this);
    }
  } catch (...) {
    if (FState.Has(fsRecording)) {
      FState.Exclude(fsRecording);
      if (history) history->CancelAction();
    }
    throw;
  }
  if (FState.Has(fsRecording)) {
    FState.Exclude(fsRecording);
    if (history) history->EndAction();
  }
}

// Opens the undo action that DoDestroy closes once the children and the parent are gone; an
// override has to call this for the destruction to be recorded and announced.
void TFlexControl::ControlDestroy() {
  if (THistory* h = FOwner ? FOwner->History() : nullptr)
    if (h->BeginAction(HistoryActionClass<TControlDestroyHistoryGroup>(), this, 0, true))
      FState.Include(fsRecording);
  DoNotify(fnDestroyed);
}

// ---- children ----------------------------------------------------------------------------

TFlexControl* TFlexControl::GetControl(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FControls[Index];
}

int TFlexControl::IndexOf(const TFlexControl* AControl) const {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  return it == FControls.end() ? -1 : static_cast<int>(it - FControls.begin());
}

// Appends AControl, taking it from its present parent or window. Null, this control itself and its
// ancestors are refused with -1; a child already here keeps its place and no notice is sent.
int TFlexControl::Add(TFlexControl* AControl) {
  if (!AControl) return -1;
  int index = IndexOf(AControl);
  if (index >= 0) return index;
  // A control never becomes its own ancestor.
  for (TFlexControl* p = this; p; p = p->FParent)
    if (p == AControl) return -1;
  bool samePanel = FOwner == AControl->FOwner;
  TFlexLayer* oldLayer = nullptr;
  int begunInNew = 0;
  THistory* oldHistory = nullptr;
  bool begunInOld = false;
  THistory* newHistory = FOwner ? FOwner->History() : nullptr;
  bool recordingDisabled = false;
  // Within one window a move is recorded as a change of order. Between windows it is a destruction
  // in the old history and a creation in the new one.
  if (samePanel) {
    // Extract clears the layer, so it is saved here for the case below where it is given back.
    oldLayer = AControl->FLayer;
    if (newHistory && newHistory->BeginAction(HistoryActionClass<TOrderHistoryAction>(), AControl)) ++begunInNew;
  } else {
    oldHistory = AControl->FOwner ? AControl->FOwner->History() : nullptr;
    if (oldHistory)
      begunInOld = oldHistory->BeginAction(HistoryActionClass<TControlDestroyHistoryGroup>(), AControl) != nullptr;
    if (newHistory) {
      // The single steps of the move stay out of the new history; one creation action is begun
      // after recording is enabled again.
      newHistory->DisableRecording();
      recordingDisabled = true;
    }
  }
  {
    // Under fsAdding the old parent's DetachChild sends no notices, so fnParent goes out at the
    // end, when the new parent is set.
    AControl->FState.Include(fsAdding);
    TFinally added{[AControl] { AControl->FState.Exclude(fsAdding); }};
    // Extraction comes before SetOwner, which then meets a control without a parent and moves it
    // from one owner's list to the other's.
    if (AControl->FParent) AControl->FParent->Extract(AControl);
    if (!samePanel) AControl->SetOwner(FOwner);
    FControls.push_back(AControl);
    // Extract or SetOwner has listed the control as one without a parent; that ends now.
    if (FOwner) FOwner->RemoveWithoutParent(AControl);
    AControl->FParent = this;
  }
  // A layer of this control passes to the child. Otherwise a child put directly into a scheme gets
  // back the layer it had before Extract cleared it, and in the remaining cases a repaint is
  // enough.
  if (FLayer && FLayer != AControl->FLayer)
    AControl->SetLayer(FLayer);
  else if (oldLayer && dynamic_cast<TFlexCustomScheme*>(this))
    AControl->SetLayer(oldLayer);
  else
    AControl->Invalidate();
  if (recordingDisabled) newHistory->EnableRecording();
  if (!samePanel && newHistory && newHistory->BeginAction(HistoryActionClass<TControlCreateHistoryGroup>(), AControl))
    ++begunInNew;
  while (begunInNew-- > 0) newHistory->EndAction();
  if (begunInOld) oldHistory->EndAction();
  AControl->DoNotify(fnParent);
  DoNotify(fnOrder);
  // Looked up again, since whoever receives the notices may have moved the control or taken it
  // away.
  return IndexOf(AControl);
}

// Destroys the child in the normal case. It is only detached when its own destruction is already
// running or when Extract on this control made the call.
void TFlexControl::Delete(int Index) {
  TFlexControl* child = GetControl(Index);
  if (!child->FState.Has(fsDestroying) && !FState.Has(fsExtracting)) {
    child->Free();  // comes back here through the child's Parent := none
    return;
  }
  DetachChild(Index);
}

void TFlexControl::DetachChild(int Index) {
  TFlexControl* child = FControls[Index];
  child->FParent = nullptr;
  if (FOwner) {
    // A child that lives on joins the owner's list of controls without a parent; one being
    // destroyed does not, as DoDestroy drops it from there anyway.
    if (!child->FState.Has(fsDestroying)) FOwner->AddWithoutParent(child);
    FOwner->Unselect(child);
  }
  FControls.erase(FControls.begin() + Index);
  if (!child->FState.Has(fsAdding)) {
    child->DoNotify(fnParent);
    DoNotify(fnOrder);
  }
}

void TFlexControl::Remove(TFlexControl* AControl) {
  int index = IndexOf(AControl);
  if (index >= 0) Delete(index);
}

void TFlexControl::Extract(TFlexControl* AControl) {
  if (!AControl) return;
  // The flag makes Delete detach the child instead of freeing it, so the caller gets it back
  // alive.
  FState.Include(fsExtracting);
  TFinally done{[this] { FState.Exclude(fsExtracting); }};
  if (FOwner) FOwner->Unselect(AControl);
  // Invalidated while the parent is still set, since the control's place in the window depends on
  // the parent's position.
  AControl->Invalidate();
  Remove(AControl);
  // Remove works through Delete, which containers override, so parent and layer are cleared only
  // once the child has really left the list.
  if (IndexOf(AControl) < 0) {
    AControl->FParent = nullptr;
    AControl->FLayer = nullptr;
  }
}

void TFlexControl::Clear() {
  // Runs from the end, so that a removal does not shift the children still to come.
  for (int i = Count() - 1; i >= 0; --i) {
    if (i >= Count()) continue;  // a destructor may have taken more than one child
    Delete(i);
  }
}

void TFlexControl::ChangeOrder(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (CurIndex < 0 || CurIndex >= Count()) RaiseListIndexError(CurIndex);
  if (NewIndex < 0 || NewIndex >= Count()) RaiseListIndexError(NewIndex);
  // Recorded while the old order still stands.
  if (THistory* h = RecordingHistory()) h->RecordAction(HistoryActionClass<TOrderHistoryAction>(), FControls[CurIndex]);
  TFlexControl* moved = FControls[CurIndex];
  // NewIndex is the position in the finished list: with A, B, C, D a move from 0 to 2 gives B, C,
  // A, D.
  FControls.erase(FControls.begin() + CurIndex);
  FControls.insert(FControls.begin() + NewIndex, moved);
  FControls[NewIndex]->Invalidate();
  DoNotify(fnOrder);
}

// The last child is the front one, as FindControlAtPoint tests from the end of the list.
void TFlexControl::ToFront() {
  if (FParent) FParent->ChangeOrder(FParent->IndexOf(this), FParent->Count() - 1);
}

void TFlexControl::ToBack() {
  if (FParent) FParent->ChangeOrder(FParent->IndexOf(this), 0);
}

TFlexControl* TFlexControl::GetByName(const String& Name) const {
  for (TFlexControl* c : FControls)
    if (c->Name() == Name) return c;
  return nullptr;
}

// The search covers this control as well as its subtree. ID 0 finds nothing, even if a control
// carries it.
TFlexControl* TFlexControl::FindByID(std::uint32_t ControlID) {
  if (ControlID == 0) return nullptr;
  TPassControlRec rec;
  TFinally end{[&rec] { PassControlsEnd(rec); }};
  for (TFlexControl* c = PassControlsBegin(this, rec); c; c = PassControlsNext(rec, false))
    if (c->ID() == ControlID) return c;
  return nullptr;
}

TFlexControl* TFlexControl::FindControlAtPoint(int x, int y) {
  for (int i = Count() - 1; i >= 0; --i) {
    TFlexControl* c = FControls[i];
    if (c->Visible() && c->IsSelectable() && c->IsPointInside(x, y)) return c;
  }
  return nullptr;
}

// ---- owner, parent, layer ----------------------------------------------------------------

void TFlexControl::SetParent(TFlexControl* Value) {
  // Past this test a null Value means that FParent is set, so Extract below has a parent to work
  // on.
  if (Value == FParent) return;
  if (Value)
    Value->Add(this);
  else
    FParent->Extract(this);
}

TFlexCustomScheme* TFlexControl::ParentScheme() const {
  for (TFlexControl* p = FParent; p; p = p->FParent)
    if (auto* scheme = dynamic_cast<TFlexCustomScheme*>(p)) return scheme;
  return nullptr;
}

void TFlexControl::SetOwner(TFlexOwner* Value) {
  if (Value == FOwner) return;
  // Invalidated twice: here for the old window, and at the end for the new one.
  Invalidate();
  TFlexOwner* old = FOwner;
  THistory* oldHistory = old ? old->History() : nullptr;
  bool begunOld = oldHistory && oldHistory->BeginAction(HistoryActionClass<TControlDestroyHistoryGroup>(), this);
  if (old) {
    // A child is taken out only if its parent stays behind. When the parent has already moved to
    // Value, as in the recursion below, the child keeps its place in the tree.
    if (!FParent)
      old->RemoveWithoutParent(this);
    else if (FParent->FOwner != Value)
      FParent->Extract(this);
    // Deferred values of this control stay with the window that read them.
    if (old->PropRefList())
      for (int i = 0; i < FProps->Count(); ++i) old->PropRefList()->RemoveRef(FProps->ByIndex(i));
    old->IdPool().Release(ID());
    FProps->SetHistory(nullptr);
  }
  FOwner = Value;
  // A layer is a part of one document; it does not travel.
  if (FLayer && FLayer->Owner() != FOwner) FLayer = nullptr;
  bool begunNew = false;
  if (Value) {
    // The control tries to keep its ID; a new one is made only when the new owner's pool does not
    // grant it.
    if (!Value->IdPool().Use(ID())) Value->GenerateID(this);
    FProps->SetHistory(Value->History());
    if (!FParent) Value->AddWithoutParent(this);
    if (THistory* h = Value->History())
      begunNew = h->BeginAction(HistoryActionClass<TControlCreateHistoryGroup>(), this) != nullptr;
  }
  // The children follow after FOwner is set, so each finds its parent already at Value and is not
  // extracted.
  for (TFlexControl* c : FControls) c->SetOwner(Value);
  Invalidate();
  if (begunNew) Value->History()->EndAction();
  if (begunOld) oldHistory->EndAction();
}

// Ignored without an owner, for a layer of another window and while the property is read-only; the
// caller is not told.
void TFlexControl::SetLayer(TFlexLayer* Value) {
  if (Value == FLayer || !FOwner) return;
  if (Value && Value->Owner() != FOwner) return;
  if (FProps->IsReadOnly(FLayerProp)) return;
  // The value lives in FLayer, so the property has to be notified by hand around the assignment:
  // the old layer is readable at the first call, the new one at the second.
  FLayerProp->DoBeforeChanged();
  FLayer = Value;
  FLayerProp->DoChanged();
  // The new layer may forbid selection, and a control that cannot be selected must not stay
  // selected.
  if (!IsSelectable() && IsSelected()) FOwner->Unselect(this);
  // The whole subtree follows, except that a child already on this layer returns at once and its
  // own children are not visited.
  for (TFlexControl* c : FControls) c->SetLayer(Value);
  Invalidate();
}

void TFlexControl::LayerPropGetString(String& Value) { Value = FLayer ? FLayer->Name() : String(); }

TFlexControl* TFlexControl::Reference() const { return FReferenceProp->Value(); }
void TFlexControl::SetReference(TFlexControl* V) { FReferenceProp->SetValue(V); }

// ---- selection ---------------------------------------------------------------------------

bool TFlexControl::IsSelected() const { return FOwner && FOwner->IsSelected(const_cast<TFlexControl*>(this)); }

void TFlexControl::SetIsSelected(bool Value) {
  if (!FOwner) return;
  if (Value)
    FOwner->Select(this);
  else
    FOwner->Unselect(this);
}

// One ancestor that is not selectable blocks everything below it. Of the layers only this
// control's own is asked, not those of its ancestors.
bool TFlexControl::GetIsSelectable() {
  if (!Selectable()) return false;
  if (FLayer && !FLayer->Selectable()) return false;
  for (TFlexControl* p = FParent; p; p = p->FParent)
    if (!p->Selectable()) return false;
  return true;
}

// Names are compared exactly, case included. Without a parent the sibling test passes.
bool TFlexControl::IsNameValid(bool CheckEmpty, bool CheckSiblings) {
  String name = Name();
  if (CheckEmpty && name.empty()) return false;
  if (CheckSiblings && FParent)
    for (TFlexControl* c : FParent->FControls)
      if (c != this && c->Name() == name) return false;
  return true;
}

// ---- coordinates -------------------------------------------------------------------------

TPoint TFlexControl::ParentOffset() const {
  TPoint p;
  // The control's own position is left out: in a group at Left 100 within a scheme at 0, a child
  // at Left 20 has the offset 100.
  for (TFlexControl* a = FParent; a; a = a->FParent) {
    p.X += a->Left();
    p.Y += a->Top();
  }
  return p;
}

TRect TFlexControl::DocRect() const {
  TPoint offset = ParentOffset();
  // Stored values may be anything a stream held: the sums saturate.
  std::int64_t left = std::int64_t{Left()} + offset.X, top = std::int64_t{Top()} + offset.Y;
  // Left 2147483000 with Width 1000 would pass the int range, so the right edge becomes 2147483647
  // instead of wrapping to a negative number.
  return {ClampToInt(left), ClampToInt(top), ClampToInt(left + Width()), ClampToInt(top + Height())};
}

// Only this control moves, its parents stay: with a parent offset of 100 a document Left of 130 is
// stored as 30.
void TFlexControl::SetDocRect(const TRect& Value) {
  TPoint offset = ParentOffset();
  TRect r = Value.Offset(-offset.X, -offset.Y);
  BeginUpdate();
  TFinally end{[this] { EndUpdate(); }};
  SetLeft(r.Left);
  SetTop(r.Top);
  SetWidth(r.Width());
  SetHeight(r.Height());
}

TRect TFlexControl::PaintRect() const {
  TRect r = DocRect();
  if (FOwner) FOwner->TransformRect(r);
  return r;
}

TRect TFlexControl::GetRefreshRect(int RefreshX, int RefreshY) {
  return {RefreshX, RefreshY, ClampToInt(std::int64_t{RefreshX} + Width()), ClampToInt(std::int64_t{RefreshY} + Height())};
}

TPoint TFlexControl::ClientToOwner(const TPoint& Point) const {
  TPoint offset = ParentOffset();
  TPoint p{Point.X + Left() + offset.X, Point.Y + Top() + offset.Y};
  if (FOwner) FOwner->TransformPointIndirect(p);
  return p;
}

TPoint TFlexControl::OwnerToClient(const TPoint& Point) const {
  TPoint p = Point;
  // The steps of ClientToOwner in reverse order: the window's transformation has to be undone
  // first, because the offsets are in document units.
  if (FOwner) FOwner->UnTransformPoint(p.X, p.Y);
  TPoint offset = ParentOffset();
  return {p.X - Left() - offset.X, p.Y - Top() - offset.Y};
}

bool TFlexControl::IsPointInside(int PaintX, int PaintY) { return PaintRect().Contains(PaintX, PaintY); }

TPoint TFlexControl::GetAnchorPoint() {
  TRect r = PaintRect();
  return r.TopLeft();
}

bool TFlexControl::IsLoadingInOwner() const { return FOwner && FOwner->IsLoading(); }

// Null covers a missing owner, a missing history and one that is not recordable now, so callers
// need a single test.
THistory* TFlexControl::RecordingHistory() const {
  THistory* h = FOwner ? FOwner->History() : nullptr;
  return h && h->IsRecordable() ? h : nullptr;
}
