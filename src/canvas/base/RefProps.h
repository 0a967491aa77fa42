// Properties that refer to other objects of the document by value, so that the reference
// survives the canvas stream: the control's layer (TLayerProp, stored as the layer's name) and a
// scheme of the same document (TSchemeRefProp, stored as the scheme's name). Both are resolved
// after a load, when every control exists.
#pragma once

#include "canvas/base/NotifyLink.h"
#include "canvas/props/SimpleProps.h"

class TFlexControl;
class TFlexLayer;

class TLayerProp : public TStrProp {
public:
  TLayerProp(TPropList* AOwner, const String& AName);

  // The owning control's layer; null when the list's owner is not a control.
  TFlexLayer* Control() const;
  void SetControl(TFlexLayer* Value);

  // The layer of that name (exactly). An unknown name puts a control of a scheme that has no
  // layer on the active layer and changes nothing otherwise; empty means no layer.
  void SetValue(const String& Value) override;
  // The names of the document's layers, in order.
  void GetEnumList(TStringList& List) override;

private:
  TFlexControl* OwnerControl() const;
};

class TSchemeRefProp : public TCustomProp {
public:
  TSchemeRefProp(TPropList* AOwner, const String& AName);

  // The referenced scheme; null for none. It forgets a scheme that is destroyed.
  TFlexControl* Value() const { return FValue; }
  void SetValue(TFlexControl* Value);
  // The scheme container of the owning control's document; null when the control is not on a
  // scheme.
  virtual TFlexControl* GetSchemes();

  String GetDisplayValue() override;
  Variant GetPropValue(const String& PropName) override;
  // Looks the text up among the schemes by exact name; an unknown name changes nothing, an
  // empty one clears the reference.
  void SetPropValue(const String& PropName, const Variant& Value) override;
  // An empty entry, then every scheme by name.
  void GetEnumList(TStringList& List) override;

private:
  TFlexControl* FValue = nullptr;
  TNotifyLink FTargetLink{this};
};
