// Layer, scheme and link reference properties.
#include "canvas/base/RefProps.h"

#include "canvas/base/FlexContainers.h"
#include "canvas/base/FlexOwner.h"
#include "canvas/props/PropRefList.h"

#include <algorithm>

// ---- TLayerProp --------------------------------------------------------------------------

TLayerProp::TLayerProp(TPropList* AOwner, const String& AName) : TStrProp(AOwner, AName) { FIsEnum = true; }

// Null when the property is in no list or the list belongs to something other than a control;
// SetValue then stores plain text.
TFlexControl* TLayerProp::OwnerControl() const {
  return Owner() ? dynamic_cast<TFlexControl*>(Owner()->Owner()) : nullptr;
}

// The layer is read from the control itself, so the property keeps no copy that could differ from
// it.
TFlexLayer* TLayerProp::Control() const {
  TFlexControl* control = OwnerControl();
  return control ? control->Layer() : nullptr;
}

// Goes through the name, so the layer is looked up again among the owner's layers; null becomes
// the empty name, which takes the control off its layer.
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
      // An unknown name is ignored, except for a control inside a scheme that has no layer yet:
      // that one gets the active layer.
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

// Moves the subscription along with the reference. When a going scheme calls in through
// OnFreeNotify, Unsubscribe returns at once, since that link is already being destroyed and
// removes the pair itself.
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

// The list to choose from is the parent of the scheme that holds the control; a control outside
// any scheme has none.
TFlexControl* TSchemeRefProp::GetSchemes() {
  auto* control = Owner() ? dynamic_cast<TFlexControl*>(Owner()->Owner()) : nullptr;
  TFlexControl* scheme = control ? control->ParentScheme() : nullptr;
  return scheme ? scheme->Parent() : nullptr;
}

String TSchemeRefProp::GetDisplayValue() { return FValue ? FValue->Name() : String(); }

Variant TSchemeRefProp::GetPropValue(const String&) { return Variant(GetDisplayValue()); }

// An empty name clears the reference and an unknown one leaves it unchanged. Of several schemes
// with the same name, the first is taken.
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
  // The empty entry stands for no reference and is offered even when there are no schemes;
  // SetPropValue takes it back as null.
  List.Add(String());
  TFlexControl* schemes = GetSchemes();
  if (!schemes) return;
  for (int i = 0; i < schemes->Count(); ++i) List.AddObject(schemes->GetControl(i)->Name(), schemes->GetControl(i));
}

// ---- references between controls --------------------------------------------------------

TFlexControl* TFlexOwner::FindControlByID(std::uint32_t ControlID, TFlexControl* From) {
  // A search limited to From does not fall back on the schemes or layers.
  if (From) return From->FindByID(ControlID);
  // Schemes come first, so a match there wins over one in the layers.
  TFlexControl* found = Schemes() ? Schemes()->FindByID(ControlID) : nullptr;
  if (!found && Layers()) found = Layers()->FindByID(ControlID);
  return found;
}

namespace {
String NoDocumentName(TFlexOwner*) { return String(); }
TFlexOwner* NoDocument(const String&) { return nullptr; }

// Quoted, with inner quotes doubled, when it holds a blank, a control character, "\" or '"'.
String DocumentPart(const String& Name) {
  bool quote = std::any_of(Name.begin(), Name.end(), [](char16_t c) { return c <= 32 || c == u'\\' || c == u'"'; });
  if (!quote) return Name;
  // The name My "A" becomes "My ""A""", which TextToLink turns back into the original.
  String out = u"\"";
  for (char16_t c : Name) {
    out += c;
    if (c == u'"') out += c;
  }
  return out + u"\"";
}
}  // namespace

// With these defaults, a link to another document is written without a document name, and a text
// that carries one does not resolve. The two belong together: a name that the first returns has to
// be found by the second.
String (*GetDocumentName)(TFlexOwner* Panel) = NoDocumentName;
TFlexOwner* (*FindDocumentByName)(const String& Name) = NoDocument;

// With a document named Plan, control 12 named Box and its property Width, the text is
// Plan\12:Box\Width.
String LinkToText(TFlexControl* Control, TCustomProp* Prop, bool WithDocument) {
  if (!Control) return String();
  String text;
  if (WithDocument) text = DocumentPart(GetDocumentName(Control->Owner()));
  String name;
  // Backslashes are left out because the first one after the colon starts the property part when
  // the text is read.
  for (char16_t c : Control->Name())
    if (c >= 32 && c != u'\\') name += c;
  text += u"\\" + IntToStr(Control->ID()) + u":" + name;
  if (Prop && Prop->Owner() == Control->Props()) text += u"\\" + Prop->Name();
  return text;
}

// Reads the parts from left to right: document, identifier, name, property. The name is skipped,
// not compared. On false, Control may already be set, as when the property is unknown, so the
// outputs count only after a true result.
bool TextToLink(const String& Text, TFlexOwner* Panel, TFlexControl*& Control, TFlexControl* Owner,
                const TLinkAliasFunc& AliasFunc, TCustomProp*& Prop) {
  Control = nullptr;
  Prop = nullptr;
  if (Text.empty()) return true;
  if (!Panel) return false;
  // From here until the identifier is read, at stands on the backslash before it; a text that
  // begins with one names no document and keeps Panel.
  size_t at = 0;
  if (Text[0] != u'\\') {
    String name;
    if (Text[0] == u'"') {
      at = 1;
      for (;;) {
        if (at >= Text.size()) return false;
        if (Text[at] == u'"') {
          // Two quotes in a row stand for one quote in the name; a single one ends it.
          if (at + 1 < Text.size() && Text[at + 1] == u'"') {
            name += u'"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        name += Text[at++];
      }
      // The closing quote has to be followed by a backslash and at least one more character.
      if (at + 1 >= Text.size() || Text[at] != u'\\') return false;
    } else {
      at = Text.find(u'\\');
      if (at == String::npos) return false;
      name = Text.substr(0, at);
    }
    // An empty quoted name also means the given Panel.
    if (!name.empty()) {
      Panel = FindDocumentByName(name);
      if (!Panel) return false;
    }
  }
  ++at;  // the backslash
  size_t idEnd = Text.find_first_of(u":\\", at);
  String idText = Text.substr(at, idEnd == String::npos ? String::npos : idEnd - at);
  std::int64_t number = 0;
  // Ten digits at most keep number below 10000000000, well within 64 bits, so it can be compared
  // with UINT32_MAX afterwards. Anything else leaves id at 0.
  bool digits = !idText.empty() && idText.size() <= 10 &&
                std::all_of(idText.begin(), idText.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
  if (digits)
    for (char16_t c : idText) number = number * 10 + (c - u'0');
  std::uint32_t id = digits && number <= UINT32_MAX ? static_cast<std::uint32_t>(number) : 0;
  if (AliasFunc && id != 0)
    if (std::uint32_t alias = AliasFunc(id)) id = alias;
  Control = Panel->FindControlByID(id);
  // Second try: Owner's tree is searched from its top, since it may not hang below the panel's
  // schemes or layers.
  if (!Control && Owner && id != 0) {
    TFlexControl* top = Owner;
    while (top->Parent()) top = top->Parent();
    Control = top->FindByID(id);
  }
  if (!Control) return false;
  // A text such as "\12" links to the control as a whole, and so does "\12:Box" below.
  if (idEnd == String::npos) return true;
  String propName;
  if (Text[idEnd] == u':') {
    size_t slash = Text.find(u'\\', idEnd + 1);
    if (slash == String::npos) return true;
    propName = Text.substr(slash + 1);
  } else {
    propName = Text.substr(idEnd);  // keeps its backslash: no property has such a name
  }
  Prop = Control->Props()->Props(propName);
  return Prop != nullptr;
}

// ---- TLinkProp ---------------------------------------------------------------------------

TLinkProp::TLinkProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) {
  SetStyle(Style().With(psRef));
  // Calls through the virtual method, so that TLinkPointProp can drop notices that do not move its
  // end.
  FTargetLink.OnNotify = [this](TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info) {
    LinkedNotify(Sender, Source, Info);
  };
  FTargetLink.OnFreeNotify = [this](TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info) {
    LinkedFreeNotify(Sender, Source, Info);
  };
}

// During destruction SetLink runs as this class's version, not an override, so TLinkPointProp has
// to take its point off the target in its own destructor.
TLinkProp::~TLinkProp() {
  // Unsubscribes without announcing a change: the property list is going.
  SetLink(nullptr, nullptr);
}

TFlexControl* TLinkProp::OwnerControl() const {
  return Owner() ? dynamic_cast<TFlexControl*>(Owner()->Owner()) : nullptr;
}

// False when either control is missing, so an unattached property never asks for a document name.
bool TLinkProp::OtherOwner(TFlexControl* Target) const {
  TFlexControl* own = OwnerControl();
  return Target && own && own->Owner() != Target->Owner();
}

String TLinkProp::Value() {
  bool other = OtherOwner(FControl);
  // The owners are compared on each call, so the text follows a control that changed documents
  // without a notice: "\12:Box" gains or loses its document part.
  if (FLinkChanged || other != FLinkToOtherOwner) {
    FLinkToOtherOwner = other;
    FValue = LinkToText(FControl, FProp, other);
    FLinkChanged = false;
  }
  return FValue;
}

void TLinkProp::SetValue(const String& Value) {
  TFlexControl* own = OwnerControl();
  if (!own) return;
  TLinkAliasFunc alias;
  // Without a reference list alias stays empty, and TextToLink uses the identifier as written.
  if (TPropRefList* refs = Owner()->RefList())
    alias = [refs](std::uint32_t OldID) { return refs->GetIDAlias(OldID); };
  TFlexControl* control = nullptr;
  TCustomProp* prop = nullptr;
  // A text that does not resolve keeps the present link and announces nothing.
  if (!TextToLink(Value, own->Owner(), control, own, alias, prop)) return;
  if ((control == FControl && prop == FProp) || IsReadOnly()) return;
  DoBeforeChanged();
  if (SetLink(control, prop)) {
    FValue = Value;
    // Makes the next Value() build the text from the target, so an identifier replaced by its
    // alias reads back as the new one.
    FLinkChanged = true;
  }
  DoChanged();
}

bool TLinkProp::SetLink(TFlexControl* Control, TCustomProp* Prop) {
  // One subscription: to the target property's link, else to the target control's.
  TObject* oldTarget = FProp ? static_cast<TObject*>(FProp) : FControl;
  TObject* newTarget = Prop ? static_cast<TObject*>(Prop) : Control;
  // Setting the same target again keeps its subscription. The old link has to be found before
  // FControl and FProp are overwritten below.
  if (oldTarget != newTarget) {
    TNotifyLink* old = FProp ? FProp->NotifyLink() : FControl ? FControl->NotifyLink() : nullptr;
    if (old) old->Unsubscribe(&FTargetLink);
  }
  FControl = Control;
  FProp = Prop;
  FLinkToOtherOwner = OtherOwner(Control);
  if (oldTarget != newTarget && newTarget) {
    TNotifyLink* link = Prop ? Prop->NotifyLink() : Control->NotifyLink();
    if (link) link->Subscribe(&FTargetLink);
  }
  return true;
}

void TLinkProp::SetLinkedControl(TFlexControl* Value) {
  // The same control still counts as a change while a property of it is linked: the link then
  // widens to the whole control.
  if ((Value == FControl && !FProp) || IsReadOnly()) return;
  DoBeforeChanged();
  SetLink(Value, nullptr);
  FLinkChanged = true;
  DoChanged();
}

void TLinkProp::SetLinkedProp(TCustomProp* Value) {
  if (Value == FProp || IsReadOnly()) return;
  DoBeforeChanged();
  // Null drops the property but keeps the control as the target.
  TFlexControl* control = FControl;
  if (Value) control = Value->Owner() ? dynamic_cast<TFlexControl*>(Value->Owner()->Owner()) : nullptr;
  SetLink(control, Value);
  FLinkChanged = true;
  DoChanged();
}

void TLinkProp::SetDisplayValue(const String& Value) {
  // Empty text means no link, so it must not get a backslash in front.
  if (Value.empty()) {
    TCustomProp::SetDisplayValue(Value);
    return;
  }
  // The order of the two marks tells whether a leading backslash is there: 12:Box\Width has its
  // colon first and gets one, while Plan\12:Box has its backslash first and stays as typed.
  size_t b = Value.find(u'\\'), c = Value.find(u':');
  // Positions from 1, 0 when absent, as the text is typed in an editor.
  size_t bp = b == String::npos ? 0 : b + 1, cp = c == String::npos ? 0 : c + 1;
  TCustomProp::SetDisplayValue(bp < cp ? Value : u"\\" + Value);
}

void TLinkProp::LinkedNotify(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info) {
  // The identifier is part of the text, so a new one outdates the stored FValue.
  if (Info.Code == ncControlNotify && Info.ControlNotify == fnID) FLinkChanged = true;
  if (OnLinkedNotify) OnLinkedNotify(Sender, Source, Info);
}

void TLinkProp::LinkedFreeNotify(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info) {
  if (!Source) return;  // this property's own link goes with it
  if (FControl) {
    // Announced while FControl still holds the going target; DoChanged follows once both fields
    // are null.
    DoBeforeChanged();
    // The going target unlinks itself: nothing to unsubscribe.
    FControl = nullptr;
    FProp = nullptr;
    FLinkChanged = true;
    DoChanged();
  }
  if (OnLinkedFreeNotify) OnLinkedFreeNotify(Sender, Source, Info);
}
