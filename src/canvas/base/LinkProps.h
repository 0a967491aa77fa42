// Properties that link to another control (or to one property of it) of the document, stored
// as a link text "\<identifier>:<name>[\<property>]" and resolved after a load: TLinkProp, and
// TLinkPointProp, a connector end attached to a control whose link points follow that control.
#pragma once

#include "canvas/base/NotifyLink.h"
#include "canvas/props/FlexProps.h"
#include "platform/gdi/Geometry.h"

class TFlexControl;
class TPropRefList;

// The link text of Control (and Prop, when it belongs to Control); empty for no control.
String LinkToText(TFlexControl* Control, TCustomProp* Prop);
// Finds the target of Text among the controls of Owner's tree; AliasList (optional) maps an
// identifier renumbered by a load. An empty text is a valid link to nothing.
bool TextToLink(const String& Text, TFlexControl* Owner, const TPropRefList* AliasList, TFlexControl*& Control,
                TCustomProp*& Prop);

class TLinkProp : public TCustomProp {
public:
  TLinkProp(TPropList* AOwner, const String& AName);
  ~TLinkProp() override;

  String Value();
  void SetValue(const String& Value);
  TFlexControl* LinkedControl() const { return FControl; }
  void SetLinkedControl(TFlexControl* Value);
  TCustomProp* LinkedProp() const { return FProp; }
  void SetLinkedProp(TCustomProp* Value);
  TNotifyLinkEvent OnLinkedNotify;
  TNotifyLinkEvent OnLinkedFreeNotify;

  String GetDisplayValue() override { return Value(); }
  Variant GetPropValue(const String& PropName) override;
  void SetPropValue(const String& PropName, const Variant& Value) override;

protected:
  // Moves the subscription to the new target; false refuses it.
  virtual bool SetLink(TFlexControl* Control, TCustomProp* Prop);
  virtual void LinkedNotify(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info);
  virtual void LinkedFreeNotify(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info);
  TFlexControl* OwnerControl() const;
  TNotifyLink FLink{this};

private:
  String FValue;
  bool FLinkChanged = false;
  TFlexControl* FControl = nullptr;
  TCustomProp* FProp = nullptr;
};

class TLinkPointProp : public TLinkProp {
public:
  // Raises "Can't create link prop" unless the list belongs to a control.
  TLinkPointProp(TPropList* AOwner, const String& AName);
  ~TLinkPointProp() override;

  // The attached point in absolute document units; the linked control moves it with itself.
  const TPoint& LinkPoint() const { return FLinkPoint; }
  void SetLinkPoint(const TPoint& Value);

protected:
  bool SetLink(TFlexControl* Control, TCustomProp* Prop) override;
  void LinkedNotify(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info) override;

private:
  TFlexControl* FConnector = nullptr;
  TPoint FLinkPoint;
  TPoint FSavedPoint;
  TRect FSavedRect;
};
