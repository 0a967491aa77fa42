// Link properties: the link text, subscriptions to the target, and attached link points.
#include "canvas/base/LinkProps.h"

#include "canvas/base/FlexControl.h"
#include "canvas/props/PropRefList.h"

namespace {
const char16_t kSCantCreateLinkProp[] = u"Can't create link prop";

// Climbs to the control without a parent, so that a search from there covers the whole tree; null
// stays null.
TFlexControl* RootOf(TFlexControl* Control) {
  while (Control && Control->Parent()) Control = Control->Parent();
  return Control;
}

// Drops control characters and backslashes from the name, because TextToLink takes the first
// backslash after the identifier as the start of the property part. A colon may stay: the
// identifier ends at the first one, which is written before the name.
String CleanName(const String& Name) {
  String out;
  for (char16_t c : Name)
    if (c >= 32 && c != u'\\') out += c;
  return out;
}
}  // namespace

// Control 12 named Box with its property Width gives "\12:Box\Width".
String LinkToText(TFlexControl* Control, TCustomProp* Prop) {
  if (!Control) return {};
  String text = u"\\" + IntToStr(Control->ID()) + u":" + CleanName(Control->Name());
  if (Prop && Prop->Owner() == Control->Props()) text += u"\\" + Prop->Name();
  return text;
}

// The identifier alone decides the target; the name in the text is not compared. A false result
// leaves Control and Prop null, but so does an empty text, which returns true, so callers have to
// test the result.
bool TextToLink(const String& Text, TFlexControl* Owner, const TPropRefList* AliasList, TFlexControl*& Control,
                TCustomProp*& Prop) {
  Control = nullptr;
  Prop = nullptr;
  if (Text.empty()) return true;
  // Links into other documents cannot be resolved: no document is found by name.
  if (!Owner || Text[0] != u'\\') return false;
  std::size_t end = Text.find_first_of(u":\\", 1);
  String digits = Text.substr(1, end == String::npos ? String::npos : end - 1);
  std::uint32_t id = 0;
  for (char16_t c : digits) {
    // Stops before id * 10 + 9 can overflow: the largest id let through is 429496728, which gives
    // at most 4294967289. A bad character or a too long number sets id to 0, which finds no
    // control.
    if (c < u'0' || c > u'9' || id > (UINT32_MAX - 9) / 10) {
      id = 0;
      break;
    }
    id = id * 10 + (c - u'0');
  }
  // An alias of 0 means that the identifier was not renumbered, and the one in the text is kept.
  if (id && AliasList)
    if (std::uint32_t alias = AliasList->GetIDAlias(id)) id = alias;
  Control = id ? RootOf(Owner)->FindByID(id) : nullptr;
  if (!Control) return false;
  std::size_t propStart = end == String::npos ? String::npos : Text.find(u'\\', end);
  if (propStart == end && end != String::npos && Text[end] == u'\\') {
    // "\12\Width": a property part needs the name part.
    Control = nullptr;
    return false;
  }
  if (propStart != String::npos) {
    Prop = Control->Props()->Props(Text.substr(propStart + 1));
    if (!Prop) {
      Control = nullptr;
      return false;
    }
  }
  return true;
}

// ---- TLinkProp ----------------------------------------------------------------------------

TLinkProp::TLinkProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) {
  SetStyle(Style().With(psRef));
  // The handlers call virtual methods, so a notice for a connector end reaches the override in
  // TLinkPointProp.
  FLink.OnNotify = [this](TNotifyLink* s, TNotifyLink* src, const TNotifyLinkInfo& i) { LinkedNotify(s, src, i); };
  FLink.OnFreeNotify = [this](TNotifyLink* s, TNotifyLink* src, const TNotifyLinkInfo& i) {
    LinkedFreeNotify(s, src, i);
  };
}

TLinkProp::~TLinkProp() {
  // Unsubscribes while the handlers are still set, then clears them: FLink is destroyed after this
  // body, and its DestroyNotify would otherwise call back into a property that is half gone.
  TLinkProp::SetLink(nullptr, nullptr);
  FLink.OnNotify = nullptr;
  FLink.OnFreeNotify = nullptr;
}

TFlexControl* TLinkProp::OwnerControl() const {
  return Owner() ? dynamic_cast<TFlexControl*>(Owner()->Owner()) : nullptr;
}

// The text is built on demand: a new target or a new target identifier just sets FLinkChanged, and
// the next call here rebuilds FValue.
String TLinkProp::Value() {
  if (FLinkChanged) {
    FValue = LinkToText(FControl, FProp);
    FLinkChanged = false;
  }
  return FValue;
}

void TLinkProp::SetValue(const String& Value) {
  TFlexControl* owner = OwnerControl();
  if (!owner) return;
  TFlexControl* control = nullptr;
  TCustomProp* prop = nullptr;
  // A text that does not resolve leaves the present link as it is and announces no change.
  if (!TextToLink(Value, owner, Owner()->RefList(), control, prop)) return;
  if ((control == FControl && prop == FProp) || IsReadOnly()) return;
  DoBeforeChanged();
  if (SetLink(control, prop)) {
    FValue = Value;
    // FValue holds the given text just until the next Value(), which builds it anew from the
    // target. If "\12:Box" was resolved through the alias 57, it reads back as "\57:Box".
    FLinkChanged = true;
  }
  DoChanged();
}

void TLinkProp::SetLinkedControl(TFlexControl* Value) {
  if (Value == FControl || IsReadOnly()) return;
  DoBeforeChanged();
  SetLink(Value, nullptr);
  FLinkChanged = true;
  DoChanged();
}

void TLinkProp::SetLinkedProp(TCustomProp* Value) {
  if (Value == FProp || IsReadOnly()) return;
  DoBeforeChanged();
  // Null drops the property but keeps its control, so the link then goes to the control as a
  // whole.
  TFlexControl* control = Value ? (Value->Owner() ? dynamic_cast<TFlexControl*>(Value->Owner()->Owner()) : nullptr)
                                : FControl;
  SetLink(control, Value);
  FLinkChanged = true;
  DoChanged();
}

Variant TLinkProp::GetPropValue(const String&) { return Variant(Value()); }

void TLinkProp::SetPropValue(const String&, const Variant& Value) {
  try {
    SetValue(PropVarToStr(Value));
  } catch (const Exception&) {
    // A value that is no text links to nothing new.
  }
}

bool TLinkProp::SetLink(TFlexControl* Control, TCustomProp* Prop) {
  // The property's link is preferred to the control's, on both the old and the new side, so there
  // is one subscription at a time. The old source has to be worked out before FControl and FProp
  // are overwritten.
  TNotifyLink* oldSource = FProp ? FProp->NotifyLink() : FControl ? FControl->NotifyLink() : nullptr;
  if (oldSource) oldSource->Unsubscribe(&FLink);
  FControl = Control;
  FProp = Prop;
  TNotifyLink* newSource = Prop ? Prop->NotifyLink() : Control ? Control->NotifyLink() : nullptr;
  if (newSource) newSource->Subscribe(&FLink);
  return true;
}

void TLinkProp::LinkedNotify(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info) {
  if (Info.Code == ncControlNotify && Info.ControlNotify == fnID) FLinkChanged = true;
  if (OnLinkedNotify) OnLinkedNotify(Sender, Source, Info);
}

void TLinkProp::LinkedFreeNotify(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info) {
  if (FControl) {
    // Announced while FControl still holds the old target, and closed by DoChanged once it is
    // gone.
    DoBeforeChanged();
    // The target goes: its notify link drops the subscription itself.
    FControl = nullptr;
    FProp = nullptr;
    FLinkChanged = true;
    DoChanged();
  }
  if (OnLinkedFreeNotify) OnLinkedFreeNotify(Sender, Source, Info);
}

// ---- TLinkPointProp -----------------------------------------------------------------------

TLinkPointProp::TLinkPointProp(TPropList* AOwner, const String& AName) : TLinkProp(AOwner, AName) {
  FConnector = OwnerControl();
  if (!FConnector) throw Exception(kSCantCreateLinkProp);
}

TLinkPointProp::~TLinkPointProp() {
  // The target holds the address of FLinkPoint, so it has to come off before the member dies. The
  // base destructor cannot do this: it calls TLinkProp::SetLink, which knows nothing of link
  // points.
  if (LinkedControl()) LinkedControl()->RemoveLinkPoint(&FLinkPoint);
}

bool TLinkPointProp::SetLink(TFlexControl* Control, TCustomProp*) {
  if (Control == LinkedControl() || Control == FConnector) return false;
  // Has to come before TLinkProp::SetLink, after which LinkedControl() is already the new target.
  if (LinkedControl()) LinkedControl()->RemoveLinkPoint(&FLinkPoint);
  bool result = TLinkProp::SetLink(Control, nullptr);
  if (Control) {
    Control->AddLinkPoint(&FLinkPoint);
    FSavedRect = Control->DocRect();
  }
  return result;
}

void TLinkPointProp::LinkedNotify(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info) {
  if (Info.Code == ncControlNotify && Info.ControlNotify == fnLinkPoints) {
    // The notice does not tell which point moved, so the point is compared with the one seen last,
    // and a notice about another point goes no further.
    if (FLinkPoint == FSavedPoint) return;
    FSavedPoint = FLinkPoint;
  }
  TLinkProp::LinkedNotify(Sender, Source, Info);
}

void TLinkPointProp::SetLinkPoint(const TPoint& Value) {
  if (Value == FLinkPoint || IsReadOnly()) return;
  // The flag covers DoBeforeChanged alone and is also reset when that throws; otherwise it would
  // stay set for later changes.
  SkipHistoryAction = true;
  try {
    DoBeforeChanged();
  } catch (...) {
    SkipHistoryAction = false;
    throw;
  }
  SkipHistoryAction = false;
  FLinkPoint = Value;
  // Without a target there is nobody to send the notice, so the end calls its own handler, naming
  // the connector as the control.
  if (LinkedControl())
    LinkedControl()->DoNotify(fnLinkPoints);
  else
    LinkedNotify(&FLink, &FLink, {ncControlNotify, 0, 0, nullptr, FConnector, fnLinkPoints});
  DoChanged();
}
