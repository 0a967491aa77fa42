// Properties that refer to other objects of the document by value, so that the reference
// survives the canvas stream: the control's layer (TLayerProp, stored as the layer's name), a
// scheme of the same document (TSchemeRefProp, stored as the scheme's name) and a link to a
// control or one of its properties (TLinkProp, stored as a link text built from the target's
// identifier). They are resolved after a load, when every control exists.
#pragma once

#include "canvas/base/NotifyLink.h"
#include "canvas/props/SimpleProps.h"

#include <functional>

class TFlexControl;
class TFlexLayer;
class TFlexOwner;
class TPropRefList;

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

// Document names of links into other documents. The defaults name no document and find none,
// so such links can be written but not read back; a host may replace them.
extern String (*GetDocumentName)(TFlexOwner* Panel);
extern TFlexOwner* (*FindDocumentByName)(const String& Name);

// "\<id>:<name>" with "\<property>" for a property of Control, and the target's document name
// in front when WithDocument; empty for no control.
String LinkToText(TFlexControl* Control, TCustomProp* Prop, bool WithDocument);
using TLinkAliasFunc = std::function<std::uint32_t(std::uint32_t)>;
// Finds the target of a link text in Panel (or the document it names). Owner's tree is searched
// too, for controls not yet in the panel. True for an empty text (no link) and for a target found.
bool TextToLink(const String& Text, TFlexOwner* Panel, TFlexControl*& Control, TFlexControl* Owner,
                const TLinkAliasFunc& AliasFunc, TCustomProp*& Prop);

class TLinkProp : public TCustomProp {
public:
  TLinkProp(TPropList* AOwner, const String& AName);
  ~TLinkProp() override;

  // The link text; rebuilt after the target, its identifier or its document changed.
  String Value();
  // Links to the target the text names; a text that names nothing leaves the link as it is.
  void SetValue(const String& Value);
  TFlexControl* LinkedControl() const { return FControl; }
  void SetLinkedControl(TFlexControl* Value);
  TCustomProp* LinkedProp() const { return FProp; }
  void SetLinkedProp(TCustomProp* Value);

  String GetDisplayValue() override { return Value(); }
  void SetDisplayValue(const String& Value) override;
  Variant GetPropValue(const String&) override { return Variant(Value()); }
  void SetPropValue(const String&, const Variant& Value) override { SetValue(PropVarToStr(Value)); }

  // Re-subscribes to the new target; true.
  virtual bool SetLink(TFlexControl* Control, TCustomProp* Prop);
  // A notification of the target, then OnLinkedNotify.
  virtual void LinkedNotify(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info);
  // The target goes: the link is forgotten, then OnLinkedFreeNotify.
  virtual void LinkedFreeNotify(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info);

  TNotifyLinkEvent OnLinkedNotify;
  TNotifyLinkEvent OnLinkedFreeNotify;

private:
  TFlexControl* OwnerControl() const;
  bool OtherOwner(TFlexControl* Target) const;

  String FValue;
  bool FLinkChanged = false;
  TFlexControl* FControl = nullptr;
  TCustomProp* FProp = nullptr;
  bool FLinkToOtherOwner = false;
  TNotifyLink FTargetLink{this};
};
