// Layers and the layer container; the name rule shared with schemes.
#include "canvas/base/FlexContainers.h"

#include "canvas/base/ControlWalk.h"
#include "canvas/base/Finally.h"
#include "canvas/base/RefProps.h"

// ---- names -------------------------------------------------------------------------------

void TFlexNameGuard::Before(TFlexControl& Control) {
  // A non-empty name already held is kept, so when After renames the control again, the nested
  // call still compares with the name from before the first change.
  if (FCheckName.empty()) FCheckName = Control.Name();
}

void TFlexNameGuard::After(TFlexControl& Control) {
  // Level 1 restores the name before; when that is refused too, level 2 empties the name and
  // checks no more, so a stream full of equal names cannot make this recurse without end.
  if (FFixLevel < 2 && !Control.IsNameValid(true, true)) {
    // Suppose "A" is renamed to a refused "B". Level 1 sets "A" again; if "A" is refused as well,
    // the nested call finds it equal to FCheckName and sets the empty name at level 2.
    String target = Control.Name() == FCheckName ? String() : FCheckName;
    ++FFixLevel;
    TFinally done{[this] { --FFixLevel; }};
    Control.SetName(target);
  }
  FCheckName.clear();
}

// ---- TFlexLayer --------------------------------------------------------------------------

void TFlexLayer::CreateProperties() {
  TFlexServiceControl::CreateProperties();
  FMoveableProp = new TBoolProp(Props(), u"Moveable");
  FResizableProp = new TBoolProp(Props(), u"Resizable");
  FReadOnlyProp = new TBoolProp(Props(), u"ReadOnly");
  for (TBoolProp* p : {FMoveableProp, FResizableProp, FReadOnlyProp}) p->SetStyle({psVisible, psNonVisual});
  // Naming the common base type lets properties of different classes stand in one list.
  for (TCustomProp* p : std::initializer_list<TCustomProp*>{FLeftProp, FTopProp, FWidthProp, FHeightProp,
                                                             FLayerProp, FReferenceProp})
    p->SetStyle(FlexContainerFixedStyle);
  FVisibleProp->SetStyle({psVisible});
}

void TFlexLayer::ControlCreate() {
  SetSelectable(true);
  SetMoveable(true);
  SetResizable(true);
  if (FOwner) SetName(FOwner->GetDefaultNewName(this, nullptr, true));
  TFlexServiceControl::ControlCreate();
  SetVisible(true);
}

void TFlexLayer::ControlDestroy() {
  // This runs before the base teardown. Direct children of a scheme that lie on this layer are
  // freed with it, while controls deeper in groups stay and only lose the reference.
  if (FOwner && FOwner->Schemes()) {
    TFlexSchemes* schemes = FOwner->Schemes();
    for (int s = 0; s < schemes->Count(); ++s) {
      TFlexControl* scheme = schemes->GetControl(s);
      // Freeing one control may remove others from the scheme, so the loop runs downwards and
      // checks the index against the current count each time.
      for (int i = scheme->Count() - 1; i >= 0; --i)
        if (i < scheme->Count() && scheme->GetControl(i)->Layer() == this) scheme->GetControl(i)->Free();
      // Deeper controls may name this layer too; they must not keep a freed layer.
      TPassControlRec rec;
      TFinally end{[&rec] { PassControlsEnd(rec); }};
      for (TFlexControl* c = PassControlsBegin(scheme, rec); c; c = PassControlsNext(rec))
        if (c->Layer() == this) c->SetLayer(nullptr);
    }
  }
  if (FOwner && FOwner->ActiveLayer() == this) FOwner->SetActiveLayer(nullptr);
  TFlexServiceControl::ControlDestroy();
}

void TFlexLayer::Invalidate() {
  // A layer repaints the whole window, since its controls may lie anywhere; nothing is asked for
  // during an update or without a parent window.
  if (FOwner && FOwner->HasParentWindow() && UpdateCounter() == 0) FOwner->Invalidate();
}

void TFlexLayer::PropBeforeChanged(TObject* Sender, TCustomProp* Prop) {
  if (Prop == FNameProp) FNameGuard.Before(*this);
  TFlexServiceControl::PropBeforeChanged(Sender, Prop);
}

void TFlexLayer::PropChanged(TObject* Sender, TCustomProp* Prop) {
  // The name is repaired before the base reports the change, so what the base passes on is the
  // final name.
  if (Prop == FNameProp) FNameGuard.After(*this);
  // A layer that stops being selectable drops its controls from the selection. Unselecting
  // shortens the list, hence the downward loop and the repeated bound check.
  if (Prop == FSelectableProp && !Selectable() && FOwner)
    for (int i = FOwner->SelectedCount() - 1; i >= 0; --i)
      if (i < FOwner->SelectedCount() && FOwner->Selected(i)->Layer() == this) FOwner->Unselect(FOwner->Selected(i));
  TFlexServiceControl::PropChanged(Sender, Prop);
}

void TFlexLayer::PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) {
  TFlexServiceControl::PropStored(Sender, Prop, IsStored, PropName);
  // ControlCreate switches these three on, so only a false value needs to be written; ReadOnly is
  // the reverse and is written only when true.
  if (Prop == FMoveableProp || Prop == FResizableProp || Prop == FSelectableProp)
    IsStored = !static_cast<TBoolProp*>(Prop)->Value();
  else if (Prop == FReadOnlyProp)
    IsStored = ReadOnly();
}

// Index is the place the deleted child had. With three children, deleting index 0 gives the new
// child 0, and deleting index 2 gives child 1, now the last; an empty container gives null.
TFlexControl* SuccessorOfDeleted(const TFlexControl& Container, int Index) {
  if (Container.Count() == 0) return nullptr;
  return Container.GetControl(Index < Container.Count() ? Index : Container.Count() - 1);
}

// ---- TFlexLayers -------------------------------------------------------------------------

void TFlexLayers::ControlCreate() {
  FNonVisual = true;
  SetName(u"Layers");
}

int TFlexLayers::Add(TFlexControl* AControl) {
  // Refusing anything but a layer here is what lets GetLayer, GetByName and Delete use an
  // unchecked static_cast.
  auto* layer = dynamic_cast<TFlexLayer*>(AControl);
  if (!layer) return -1;
  int index = TFlexServiceControl::Add(AControl);
  DoNotify(fnLayers);
  if (FOwner && !FOwner->ActiveLayer()) FOwner->SetActiveLayer(layer);
  return index;
}

void TFlexLayers::Delete(int Index) {
  TFlexControl* layer = GetControl(Index);
  // This must be read before the base call, because a layer being destroyed clears itself as the
  // active one.
  bool wasActive = FOwner && FOwner->ActiveLayer() == layer;
  int before = Count();
  TFlexServiceControl::Delete(Index);
  // The active layer moves on only if the count really dropped; when the last layer goes, the
  // successor is null and no layer is active.
  if (Count() < before && wasActive && FOwner)
    FOwner->SetActiveLayer(static_cast<TFlexLayer*>(SuccessorOfDeleted(*this, Index)));
  DoNotify(fnLayers);
}

void TFlexLayers::ChangeOrder(int CurIndex, int NewIndex) {
  TFlexServiceControl::ChangeOrder(CurIndex, NewIndex);
  DoNotify(fnLayers);
}

TFlexLayer* TFlexLayers::New() { return TFlexControl::Create<TFlexLayer>(FOwner, this, nullptr); }

TFlexLayer* TFlexLayers::GetLayer(int Index) const { return static_cast<TFlexLayer*>(GetControl(Index)); }

TFlexLayer* TFlexLayers::GetByName(const String& Name) const {
  return static_cast<TFlexLayer*>(TFlexServiceControl::GetByName(Name));
}
