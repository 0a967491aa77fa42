// Layer and scheme reference properties.
#include "canvas/base/RefProps.h"

#include "canvas/base/FlexContainers.h"

// ---- TLayerProp --------------------------------------------------------------------------

TLayerProp::TLayerProp(TPropList* AOwner, const String& AName) : TStrProp(AOwner, AName) { FIsEnum = true; }

TFlexControl* TLayerProp::OwnerControl() const {
  return Owner() ? dynamic_cast<TFlexControl*>(Owner()->Owner()) : nullptr;
}

TFlexLayer* TLayerProp::Control() const {
  TFlexControl* control = OwnerControl();
  return control ? control->Layer() : nullptr;
}

void TLayerProp::SetControl(TFlexLayer* Value) { SetValue(Value ? Value->Name() : String()); }

void TLayerProp::SetValue(const String& Value) {
  TFlexControl* control = OwnerControl();
  if (!control) {
    TStrProp::SetValue(Value);
    return;
  }
  TFlexOwner* owner = control->Owner();
  if (!owner) return;
  TFlexLayer* layer = nullptr;
  if (!Value.empty()) {
    layer = owner->Layers() ? owner->Layers()->GetByName(Value) : nullptr;
    if (!layer) {
      if (control->Layer() || !control->ParentScheme()) return;
      layer = owner->ActiveLayer();
    }
  }
  control->SetLayer(layer);
}

void TLayerProp::GetEnumList(TStringList& List) {
  List.Clear();
  TFlexControl* control = OwnerControl();
  TFlexLayers* layers = control && control->Owner() ? control->Owner()->Layers() : nullptr;
  if (!layers) return;
  for (int i = 0; i < layers->Count(); ++i) List.Add(layers->GetControl(i)->Name());
}

// ---- TSchemeRefProp ----------------------------------------------------------------------

TSchemeRefProp::TSchemeRefProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) {
  FIsEnum = true;
  // A destroyed scheme leaves no dangling reference, wherever the referring control is.
  FTargetLink.OnFreeNotify = [this](TNotifyLink*, TNotifyLink* Source, const TNotifyLinkInfo&) {
    if (Source && FValue && Source->Owner() == FValue) SetValue(nullptr);
  };
}

void TSchemeRefProp::SetValue(TFlexControl* Value) {
  if (Style().Has(psReadOnly) || Value == FValue) return;
  DoBeforeChanged();
  if (FValue)
    if (TNotifyLink* link = FValue->NotifyLink()) link->Unsubscribe(&FTargetLink);
  FValue = Value;
  if (FValue)
    if (TNotifyLink* link = FValue->NotifyLink()) link->Subscribe(&FTargetLink);
  DoChanged();
}

TFlexControl* TSchemeRefProp::GetSchemes() {
  auto* control = Owner() ? dynamic_cast<TFlexControl*>(Owner()->Owner()) : nullptr;
  TFlexControl* scheme = control ? control->ParentScheme() : nullptr;
  return scheme ? scheme->Parent() : nullptr;
}

String TSchemeRefProp::GetDisplayValue() { return FValue ? FValue->Name() : String(); }

Variant TSchemeRefProp::GetPropValue(const String&) { return Variant(GetDisplayValue()); }

void TSchemeRefProp::SetPropValue(const String&, const Variant& Value) {
  TFlexControl* schemes = GetSchemes();
  if (!schemes) return;
  try {
    String name = PropVarToStr(Value);
    if (name.empty()) {
      SetValue(nullptr);
      return;
    }
    for (int i = 0; i < schemes->Count(); ++i)
      if (schemes->GetControl(i)->Name() == name) {
        SetValue(schemes->GetControl(i));
        return;
      }
  } catch (const Exception&) {
    // A value that is no name refers to nothing.
  }
}

void TSchemeRefProp::GetEnumList(TStringList& List) {
  List.Clear();
  List.Add(String());
  TFlexControl* schemes = GetSchemes();
  if (!schemes) return;
  for (int i = 0; i < schemes->Count(); ++i) List.AddObject(schemes->GetControl(i)->Name(), schemes->GetControl(i));
}
