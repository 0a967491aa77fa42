// TCustomProp and TPropList: change announcements, read-only and stored rules, saving and
// loading property values in the text form of the canvas stream format.
#include "canvas/props/FlexProps.h"

#include "canvas/base/Finally.h"
#include "canvas/base/NotifyLink.h"
#include "canvas/props/PropHistory.h"
#include "canvas/props/PropRefList.h"

#include <algorithm>

namespace {
constexpr char16_t kSPropertyExists[] = u"Property %s already exist";
constexpr char16_t kSUnknownProperty[] = u"Property %s does not exist";
constexpr char16_t kSInvalidElement[] = u"Invalid property element: %s";
constexpr char16_t kSCantLoad[] = u"Can't switch to loading mode";
constexpr char16_t kSCantSave[] = u"Can't switch to saving mode";

// The stream holds one value per line, so the saving code tests text with this and switches to the
// byte form when a break would split it.
bool HasLineBreak(StringView s) { return s.find_first_of(u"\r\n") != StringView::npos; }

bool EndsWith(StringView s, char16_t c) { return !s.empty() && s.back() == c; }

// The line without its last character and the spaces before it.
String CutClosing(StringView s) {
  // The text must not be empty, so callers test EndsWith first. For example "'abc' )" loses the
  // bracket, then the space, and leaves "'abc'".
  s.remove_suffix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  return String(s);
}

// Joins the names of the set bits in the order of Names, without brackets; SaveValue adds those.
// With Names a, b, c a mask of 5 gives "a,c", and a mask of 0 gives empty text.
String SetToText(const TPublishedProp& pub, std::int64_t mask) {
  String text;
  for (size_t i = 0; i < pub.Names.size(); ++i) {
    if (!(mask & (std::int64_t(1) << i))) continue;
    if (!text.empty()) text += u',';
    text += pub.Names[i];
  }
  return text;
}

// Ignores case. An unknown name raises instead of answering -1, because TextToSet shifts by the
// result.
int ElementIndex(const TPublishedProp& pub, const String& name) {
  for (size_t i = 0; i < pub.Names.size(); ++i)
    if (SameText(pub.Names[i], name)) return static_cast<int>(i);
  throw EPropertyConvertError(Format(kSInvalidElement, {name}));
}

// Element names separated by commas, with or without brackets; an empty field ends the set.
// One pass over the text, however long.
std::int32_t TextToSet(const TPublishedProp& pub, const String& value) {
  // Trimming comes first so that the brackets are found at the very ends. With Names a, b, c the
  // text "[a, c]" becomes "a, c", then sets bit 0 and bit 2, giving 5.
  String trimmed = Trim(value);
  StringView text = trimmed;
  if (!text.empty() && text.front() == u'[') text.remove_prefix(1);
  if (!text.empty() && text.back() == u']') text.remove_suffix(1);
  std::int32_t mask = 0;
  while (!text.empty()) {
    size_t comma = text.find(u',');
    String field = Trim(text.substr(0, comma));
    if (field.empty()) break;
    mask |= std::int32_t(1) << ElementIndex(pub, field);
    // The last field has to be caught here: npos + 1 wraps to 0, and the loop would read the same
    // field for ever.
    text = comma == StringView::npos ? StringView() : text.substr(comma + 1);
  }
  return mask;
}

// The published value in canonical form from any variant.
Variant ToCanonical(const TPublishedProp& pub, const Variant& value) {
  // Text and bytes are looked up by element name, while other values pass as an index or mask
  // without a range check. Class and byte kinds have no canonical form here, so they leave the
  // switch and raise.
  switch (pub.Kind) {
    case TPubKind::pkInteger: return Variant(value.AsInteger());
    case TPubKind::pkFloat: return Variant(value.AsDouble());
    case TPubKind::pkString: return Variant(PropVarToStr(value));
    case TPubKind::pkEnum:
      if (value.IsString() || value.IsBytes()) return Variant(ElementIndex(pub, Trim(PropVarToStr(value))));
      return Variant(value.AsInteger());
    case TPubKind::pkSet:
      if (value.IsString() || value.IsBytes()) return Variant(TextToSet(pub, PropVarToStr(value)));
      return Variant(value.AsInteger());
    case TPubKind::pkClass:
    case TPubKind::pkBytes: break;
  }
  throw EPropertyConvertError(Format(kSInvalidElement, {pub.Name}));
}
}  // namespace

String PropVarToStr(const Variant& Value) {
  if (Value.IsBytes()) {
    const Bytes& b = Value.AsBytes();
    return Utf8ToString(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  }
  return Value.AsString();
}

// --- TCustomProp --------------------------------------------------------------------------

TCustomProp::TCustomProp(TPropList* AOwner, const String& AName) {
  if (AOwner) AOwner->Add(this, AName);
}

// Works both for a property deleted directly and for one deleted through its list. In the first
// case Detach drops the entry without a second delete; in the second Delete has already removed
// the entry and Detach finds nothing. A part linked by InitPublished has an owner but no entry, so
// Detach passes over it too.
TCustomProp::~TCustomProp() {
  FNotifyLink.reset();
  if (FOwner) {
    // A load that fails half-way must not resolve references into a freed property.
    if (FOwner->RefList()) FOwner->RefList()->RemoveRef(this);
    FOwner->Detach(this);
  }
}

// Searches the list by pointer on each call. A part linked by InitPublished has an owner list but
// no entry there, so its name is empty.
String TCustomProp::Name() const {
  if (!FOwner) return String();
  int i = FOwner->IndexOf(this);
  return i < 0 ? String() : FOwner->GetPropName(i);
}

TNotifyLink* TCustomProp::NotifyLink() {
  if (!FNotifyLink) FNotifyLink = std::make_unique<TNotifyLink>(this);
  return FNotifyLink.get();
}

bool TCustomProp::IsReadOnly() { return FOwner ? FOwner->IsReadOnly(this) : FStyle.Has(psReadOnly); }

String TCustomProp::GetDisplayValue() { return u"(" + ClassName() + u")"; }

// The empty name stands for the property's own value. The base SetPropValue ignores that name, so
// this has an effect only in kinds that override one of the two.
void TCustomProp::SetDisplayValue(const String& Value) { SetPropValue(String(), Variant(Value)); }

// The owner list hears first, which lets it record the undo step before this property's own
// subscribers run. DoChanged keeps the same order.
void TCustomProp::DoBeforeChanged() {
  if (FOwner) FOwner->PropBeforeChanged(this);
  if (FNotifyLink) FNotifyLink->PropNotify(this, true);
}

void TCustomProp::DoChanged() {
  if (FOwner) FOwner->PropChanged(this);
  if (FNotifyLink) FNotifyLink->PropNotify(this, false);
}

// One shared empty vector, because a reference is returned and must outlive the call.
const std::vector<TPublishedProp>& TCustomProp::Published() const {
  static const std::vector<TPublishedProp> none;
  return none;
}

const TPublishedProp* TCustomProp::FindPublished(const String& Name) const {
  for (const TPublishedProp& p : Published())
    if (SameText(p.Name, Name)) return &p;
  return nullptr;
}

const TPublishedProp& TCustomProp::PublishedByName(const String& Name) const {
  const TPublishedProp* p = FindPublished(Name);
  if (!p) throw EPropertyError(Format(kSUnknownProperty, {Name}));
  return *p;
}

// The base class has no value of its own, so an empty name does nothing. A class part or an entry
// without Set raises the same error as an unknown name. The setter receives the canonical form,
// never the text of an enum or set.
void TCustomProp::SetPropValue(const String& PropName, const Variant& Value) {
  if (PropName.empty()) return;
  const TPublishedProp& pub = PublishedByName(PropName);
  if (pub.Kind == TPubKind::pkClass || !pub.Set) throw EPropertyError(Format(kSUnknownProperty, {PropName}));
  pub.Set(*this, ToCanonical(pub, Value));
}

// Turns canonical values into the text form that SetPropValue accepts: an enum index becomes its
// name and a set mask becomes comma-separated names. An empty name, a class part or an entry
// without Get answers an empty Variant, for which SaveValue writes no simple value line.
Variant TCustomProp::GetPropValue(const String& PropName) {
  if (PropName.empty()) return Variant();
  const TPublishedProp& pub = PublishedByName(PropName);
  if (pub.Kind == TPubKind::pkClass || !pub.Get) return Variant();
  Variant v = pub.Get(*this);
  if (pub.Kind == TPubKind::pkEnum) {
    std::int32_t i = v.AsInteger();
    // An index outside Names is shown as its number instead of reading past the vector: with three
    // names, 7 gives "7".
    if (i < 0 || i >= static_cast<int>(pub.Names.size())) return Variant(IntToStr(i));
    return Variant(pub.Names[i]);
  }
  if (pub.Kind == TPubKind::pkSet) return Variant(SetToText(pub, v.AsInt64()));
  return v;
}

// A class part answers with the type of its object, which is how SaveValue knows to write a nested
// block. When the object is null the answer is ptSimple, and since the base GetPropValue gives
// nothing for class parts, no line is written.
TPropType TCustomProp::GetPropType(const String& PropName) {
  if (PropName.empty()) return FPropType;
  const TPublishedProp* pub = FindPublished(PropName);
  if (pub && pub->Kind == TPubKind::pkBytes) return ptHexData;
  if (pub && pub->Kind == TPubKind::pkClass && pub->Object) {
    TCustomProp* obj = pub->Object(*this);
    return obj ? obj->PropType() : ptSimple;
  }
  return ptSimple;
}

void TCustomProp::Setup(TCanvas*, int) {}
bool TCustomProp::Edit() { return false; }
void TCustomProp::GetEnumList(TStringList&) {}

// The checks run in order: an unknown name counts as stored, an empty string or a value equal to
// Default does not, and what remains is left to Stored. Class parts skip the value checks, as
// their own sub-properties are tested one by one in SaveComplex.
bool TCustomProp::IsComplexStored(const String& PropName) {
  const TPublishedProp* pub = FindPublished(PropName);
  if (!pub) return true;
  if (pub->Kind != TPubKind::pkClass && pub->Get) {
    Variant value = pub->Get(*this);
    if (pub->Kind == TPubKind::pkString && value.IsString() && value.AsString().empty()) return false;
    if (pub->Default && value == *pub->Default) return false;
  }
  return pub->Stored ? pub->Stored(*this) : true;
}

void TCustomProp::GetPropNames(TStringList& StrList) {
  for (const TPublishedProp& p : Published()) StrList.Add(p.Name);
}

// The list gets neither an entry nor ownership; the link only makes the part's change
// announcements and read-only question reach the list. A null or non-complex part is left
// unlinked.
void TCustomProp::InitPublished(TPropList* AOwner, TCustomProp* PublishedProp) {
  if (PublishedProp && PublishedProp->PropType() == ptComplex) {
    PublishedProp->FOwner = AOwner;
    PublishedProp->FParent = this;
  }
}

// --- TPropList: entries -------------------------------------------------------------------

TPropList::TPropList(TObject* AOwner) : FOwner(AOwner) {}

// Subscribers are told while the properties still exist. Clear runs here in the body because each
// dying property calls back into RefList and Detach, which need the list's members alive.
TPropList::~TPropList() {
  if (FNotifyLink) FNotifyLink->DestroyNotify();
  Clear();
  FNotifyLink.reset();
}

TNotifyLink* TPropList::NotifyLink() {
  if (!FNotifyLink) FNotifyLink = std::make_unique<TNotifyLink>(this);
  return FNotifyLink.get();
}

int TPropList::VisibleCount() const {
  return static_cast<int>(std::count_if(FPropList.begin(), FPropList.end(),
                                        [](const TEntry& e) { return e.Prop->Style().Has(psVisible); }));
}

// Keeps the entries sorted by CompareText, which the binary search in GetPropByName relies on. An
// insertion moves the later entries, so indexes obtained earlier may no longer fit.
int TPropList::Add(TCustomProp* Prop, const String& AName) {
  // The place by name also tells whether the name is taken.
  auto pos = std::lower_bound(FPropList.begin(), FPropList.end(), AName,
                              [](const TEntry& e, const String& n) { return CompareText(e.Name, n) < 0; });
  // Looks for the same object under another name as well, since two entries would each delete it.
  bool refused = !Prop || (pos != FPropList.end() && SameText(pos->Name, AName)) || IndexOf(Prop) >= 0;
  // LoadProperty and LoadBlock recognise block lines by their leading keyword, so a value line
  // whose name is a keyword could be taken for one.
  for (int k = 0; k < FlexKeywordCount && !refused; ++k) {
    const String& keyword = FlexKeyword(static_cast<TFlexKeyword>(k));
    refused = AName.size() == keyword.size() && AName == keyword;
  }
  // Raised before the list takes ownership. When the call comes from the property's constructor,
  // the failed construction does the cleaning up and the object is not freed twice.
  if (refused) throw Exception(Format(kSPropertyExists, {AName}));
  // A control has a few dozen properties: room for them at once rather than doubling up to them.
  if (FPropList.empty()) {
    // Reserving may move the storage and make pos stale, so it is taken again; in an empty list
    // the beginning is the only place.
    FPropList.reserve(kInitialRoom);
    pos = FPropList.begin();
  }
  auto it = FPropList.insert(pos, TEntry{AName, std::unique_ptr<TCustomProp>(Prop)});
  Prop->SetOwner(this);
  return static_cast<int>(it - FPropList.begin());
}

// The entry leaves the list before the property is destroyed. Its destructor calls Detach, which
// would otherwise find the entry and erase it a second time.
void TPropList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  std::unique_ptr<TCustomProp> prop = std::move(FPropList[Index].Prop);
  FPropList.erase(FPropList.begin() + Index);
  prop.reset();
}

// Called from the property's destructor, so the pointer is released before the erase; otherwise
// the entry would delete an object already being destroyed. An absent property is no error.
void TPropList::Detach(TCustomProp* Prop) {
  int i = IndexOf(Prop);
  if (i < 0) return;
  (void)FPropList[i].Prop.release();
  FPropList.erase(FPropList.begin() + i);
}

void TPropList::Clear() {
  while (!FPropList.empty()) Delete(Count() - 1);
}

int TPropList::IndexOf(const TCustomProp* Prop) const {
  for (int i = 0; i < Count(); ++i)
    if (FPropList[i].Prop.get() == Prop) return i;
  return -1;
}

// The comparison must stay the same as in Add, or the search would miss names that are present.
TCustomProp* TPropList::GetPropByName(const String& Name) const {
  auto pos = std::lower_bound(FPropList.begin(), FPropList.end(), Name,
                              [](const TEntry& e, const String& n) { return CompareText(e.Name, n) < 0; });
  return pos != FPropList.end() && SameText(pos->Name, Name) ? pos->Prop.get() : nullptr;
}

TCustomProp* TPropList::GetPropByIndex(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FPropList[Index].Prop.get();
}

const String& TPropList::GetPropName(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FPropList[Index].Name;
}

// --- TPropList: changes, modes ------------------------------------------------------------

bool TPropList::IsReadOnly(TCustomProp* Prop) {
  // Lets undo and redo write back a value into a read-only property. This holds only inside
  // LoadValue, which sets FPropValueLoading, and only while HistoryIgnoreReadOnly is on and a
  // history is attached.
  if (FPropValueLoading && (FHistoryStateForList == hsUndo || FHistoryStateForList == hsRedo) &&
      FHistoryIgnoreReadOnly && FHistory)
    return false;
  // The style settles the matter before the event is asked, so a handler can make a property
  // read-only but cannot lift psReadOnly.
  if (Prop->Style().Has(psReadOnly)) return true;
  bool readOnly = false;
  if (OnPropReadOnly) OnPropReadOnly(this, Prop, readOnly);
  return readOnly;
}

// The history records first, so its action is made before any handler or subscriber of the list
// can touch the property.
void TPropList::PropBeforeChanged(TCustomProp* Prop) {
  if (FHistory && !Prop->SkipHistoryAction) {
    THistoryActionClass actionClass = HistoryActionClass<TPropHistoryAction>();
    // The handler may replace the action class, or clear it so that this change is not recorded.
    if (OnPropHistoryAction) OnPropHistoryAction(this, Prop, actionClass);
    if (actionClass) FHistory->RecordAction(actionClass, Prop, 0);
  }
  if (OnPropBeforeChanged) OnPropBeforeChanged(this, Prop);
  if (FNotifyLink) FNotifyLink->PropNotify(Prop, true);
}

void TPropList::PropChanged(TCustomProp* Prop) {
  if (OnPropChanged) OnPropChanged(this, Prop);
  if (FNotifyLink) FNotifyLink->PropNotify(Prop, false);
}

// Both modes share one counter. It raises before anything is counted, so a caller that got the
// exception must not call EndLoadSave.
void TPropList::BeginLoading() {
  if (FDataMode == plmSaving) throw Exception(kSCantLoad);
  FDataMode = plmLoading;
  ++FDataModeCount;
}

void TPropList::BeginSaving() {
  if (FDataMode == plmLoading) throw Exception(kSCantSave);
  FDataMode = plmSaving;
  ++FDataModeCount;
}

// Only the last of the nested calls returns to plmNone: SaveToFiler followed by SaveProperty
// counts to 2 and back to 0. A surplus call is ignored.
void TPropList::EndLoadSave() {
  if (FDataModeCount > 0 && --FDataModeCount == 0) FDataMode = plmNone;
}

// While the count is above 0, LoadValue sets reference values directly instead of collecting them.
// Nested calls keep the latest ARefList until the last EndResolve.
void TPropList::BeginResolve(TPropRefList* ARefList) {
  ++FResolveCount;
  FRefList = ARefList;
}

void TPropList::EndResolve() {
  if (FResolveCount > 0 && --FResolveCount == 0) FRefList = nullptr;
}

bool TPropList::AddLoadedIDAlias(std::uint32_t LoadedID, std::uint32_t NewID) {
  return FRefList ? FRefList->AddIDAlias(LoadedID, NewID) : false;
}

// The handler has the last word in both directions. For the property as a whole, with an empty
// PropName, it starts from True.
bool TPropList::IsStored(TCustomProp* Prop, const String& PropName) {
  bool stored = PropName.empty() ? true : Prop->IsComplexStored(PropName);
  if (OnPropStored) OnPropStored(this, Prop, stored, PropName);
  return stored;
}

// --- TPropList: saving --------------------------------------------------------------------

namespace {
constexpr int kPropHexBytesPerLine = 32;

// Quotes inside the text are not doubled, because ReadTextValue takes off just the first and last
// character: it's travels as 'it's'.
String QuotedIfNeeded(const String& text) { return NeedsQuotes(text) ? u"'" + text + u"'" : text; }

// A string-list element as its line: between single quotes, or, when it holds a line break,
// which would end the line, as the hexadecimal bytes of its UTF-8 form between braces.
String StrListElementText(const String& element) {
  // For example an "a", a line feed and a "b" are written as the bytes 61 0A 62 between braces.
  if (!HasLineBreak(element)) return u"'" + element + u"'";
  String text = u"{";
  for (char c : StringToUtf8(element)) text += ByteToHexPair(static_cast<std::uint8_t>(c));
  return text + u"}";
}

// Indent + Name + " = {", then lines of up to 32 bytes as uppercase hexadecimal pairs indented
// two more spaces, in one write, ending with " }". Nothing but the braces when there are no bytes.
void SaveHexValue(TFlexFiler& Filer, const String& Indent, const String& Name, const std::uint8_t* data,
                  size_t size) {
  // ReadTextValue sees the closing brace on the same line, reads no further lines and gives an
  // empty Variant.
  if (size == 0) {
    Filer.SaveStr(Indent + Name + u" = { }");
    return;
  }
  Filer.SaveStr(Indent + Name + u" = {");
  std::string lead(Indent.size() + 2, ' ');
  std::string raw;
  // Two digits a byte, an indent and line end for each row, and 4 characters for the closing " }"
  // with its line end. For 40 bytes and an indent of 2 that is 80 + 2 * 6 + 4 = 96, enough for the
  // 94 written.
  raw.reserve(size * 2 + (size / kPropHexBytesPerLine + 1) * (lead.size() + 2) + 4);
  for (size_t i = 0; i < size; ++i) {
    // The line end goes before each row but the first, so the last row stays open for the closing
    // brace.
    if (i % kPropHexBytesPerLine == 0) {
      if (i > 0) raw += "\r\n";
      raw += lead;
    }
    raw += HexDigit(data[i] >> 4);
    raw += HexDigit(data[i]);
  }
  raw += " }\r\n";
  Filer.SaveBuf(raw.data(), static_cast<std::int64_t>(raw.size()));
}
}  // namespace

// Writes the opening line of a complex block (and of the blocks around it) just before the
// first line inside it, so that a block with nothing to write leaves no line at all.
struct TPropList::TBlockOpener {
  TFlexFiler& Filer;
  String Line;
  // The opener of the enclosing block, living on the stack of the outer SaveComplex call; null for
  // an outermost block.
  TBlockOpener* Parent;
  bool Opened = false;
  void Open() {
    if (Opened) return;
    // Outer lines must come first, and Opened keeps each of them from being written twice.
    if (Parent) Parent->Open();
    Filer.SaveStr(Line);
    Opened = true;
  }
};

bool TPropList::SaveToFiler(TFlexFiler& Filer, const String& Indent, bool ForceSave) {
  // Stands before the guard on purpose: if switching modes raises, EndLoadSave must not run for a
  // step that was never counted.
  BeginSaving();
  TFinally end{[this] { EndLoadSave(); }};
  // A property's events may add or delete properties; walk by index and look again.
  for (int i = 0; i < Count(); ++i) SaveProperty(Filer, GetPropByIndex(i), Indent, GetPropName(i), ForceSave);
  return true;
}

bool TPropList::SaveProperty(TFlexFiler& Filer, TCustomProp* Prop, const String& Indent, const String& PropName,
                             bool ForceSave) {
  BeginSaving();
  TFinally end{[this] { EndLoadSave(); }};
  // ForceSave overrides psDontStore and skips OnPropStored for the property itself. The result
  // tells that the property was due for saving; a block with nothing to store or an empty value
  // still leaves no line.
  bool written = ForceSave || (!Prop->Style().Has(psDontStore) && IsStored(Prop, String()));
  if (written) {
    String name = PropName.empty() ? Prop->Name() : PropName;
    if (Prop->PropType() == ptComplex)
      SaveComplex(Filer, Prop, ForceSave, Indent, name, nullptr);
    else
      SaveValue(Filer, Indent, name, Prop, false, nullptr);
  }
  return written;
}

void TPropList::SaveComplex(TFlexFiler& Filer, TCustomProp* Prop, bool ForceSave, const String& Indent,
                            const String& Name, TBlockOpener* Parent) {
  TBlockOpener opener{Filer, Indent + FlexKeyword(fkProperty) + u" " + Name, Parent};
  String subIndent = Indent + u"  ";
  for (const TPublishedProp& pub : Prop->Published()) {
    if (!ForceSave && !IsStored(Prop, pub.Name)) continue;
    SaveValue(Filer, subIndent, pub.Name, Prop, true, &opener);
  }
  // The end line belongs to an opening line, so it is written only if some value inside opened the
  // block.
  if (opener.Opened) Filer.SaveStr(Indent + FlexKeyword(fkEnd));
}

// With IsSub, Name selects a sub-property of Prop; without it, Name is only the label and Prop's
// own value is written. The value is read before the block is opened, so one that yields no line
// does not open it.
void TPropList::SaveValue(TFlexFiler& Filer, const String& Indent, const String& Name, TCustomProp* Prop, bool IsSub,
                          TBlockOpener* Opener) {
  TPropType kind = Prop->GetPropType(IsSub ? Name : String());
  Variant value;
  if (!IsSub || kind != ptComplex) value = Prop->GetPropValue(IsSub ? Name : String());
  auto open = [Opener] {
    if (Opener) Opener->Open();
  };
  switch (kind) {
    case ptComplex: {
      const TPublishedProp* pub = IsSub ? Prop->FindPublished(Name) : nullptr;
      TCustomProp* obj = pub && pub->Object ? pub->Object(*Prop) : nullptr;
      // Opener goes along as the parent, so the outer opening line appears only when something
      // inside the inner block is written.
      if (obj) SaveComplex(Filer, obj, false, Indent, Name, Opener);
      return;
    }
    case ptStrList: {
      const std::vector<Variant>* items = value.IsArray() ? &value.Elements() : nullptr;
      open();
      // An empty list is still written, and opens its block, unlike an empty simple value, which
      // leaves no line.
      if (!items || items->empty()) {
        Filer.SaveStr(Indent + Name + u" = ( )");
        return;
      }
      Filer.SaveStr(Indent + Name + u" = (");
      for (size_t i = 0; i < items->size(); ++i) {
        String line = Indent + u"  " + StrListElementText(PropVarToStr((*items)[i]));
        // The closing bracket shares the last element's line, where ReadTextValue looks for it.
        if (i + 1 == items->size()) line += u" )";
        Filer.SaveStr(line);
      }
      return;
    }
    case ptHexData: {
      open();
      static const Bytes none;
      const Bytes& bytes = value.IsBytes() ? value.AsBytes() : none;
      SaveHexValue(Filer, Indent, Name, bytes.data(), bytes.size());
      return;
    }
    case ptSimple: break;
  }
  if (value.IsEmptyOrNull()) return;
  String text;
  if (value.IsString() && HasLineBreak(value.AsString())) {
    // A line break would end the value line (and an empty line the block): such text travels
    // as the bytes of its UTF-8 form, which string properties turn back into text.
    std::string utf8 = StringToUtf8(value.AsString());
    open();
    SaveHexValue(Filer, Indent, Name, reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
    return;
  }
  if (value.IsFloat())
    text = FloatToDotText(value.AsDouble());
  else
    text = value.AsString();  // Booleans give "True" / "False"
  const TPublishedProp* pub = IsSub ? Prop->FindPublished(Name) : nullptr;
  // A set value comes as "a,c" from GetPropValue and is written as "[a,c]"; TextToSet takes the
  // brackets off again.
  if (pub && pub->Kind == TPubKind::pkSet)
    text = u"[" + text + u"]";
  else
    text = QuotedIfNeeded(text);
  open();
  Filer.SaveStr(Indent + Name + u" = " + text);
}

// --- TPropList: loading -------------------------------------------------------------------

void TPropList::LoadFromFiler(TFlexFiler& Filer, const String& First, TPropRefList* ARefList) {
  // The reference list is lent for this one property and let go even when loading raises, so no
  // pointer to it stays behind.
  FRefList = ARefList;
  TFinally reset{[this] { FRefList = nullptr; }};
  LoadProperty(Filer, First, false);
}

// A line that starts with the property keyword opens a block; any other is a value line whose name
// is looked up in this list. WithoutBeginLoading leaves the loading mode to the caller.
TCustomProp* TPropList::LoadProperty(TFlexFiler& Filer, const String& First, bool WithoutBeginLoading) {
  if (!WithoutBeginLoading) BeginLoading();
  TFinally end{[this, WithoutBeginLoading] {
    if (!WithoutBeginLoading) EndLoadSave();
  }};
  if (!SameLeadingText(First, FlexKeyword(fkProperty))) return LoadValue(Filer, nullptr, First);
  TCustomProp* prop = GetPropByName(TrimRight(DelimitedField(First, 2, u' ')));
  if (!prop) {
    // Passes over the whole block of an unknown property, so that its inner lines are not taken
    // for properties of this list.
    Filer.LoadSkipToEnd();
    return nullptr;
  }
  Filer.BeginBlock();
  TFinally leave{[&Filer] { Filer.EndBlock(); }};
  LoadBlock(Filer, prop);
  return prop;
}

// Reads the lines of an open block into Prop up to its "end" (an empty line included) or the
// end of the stream.
void TPropList::LoadBlock(TFlexFiler& Filer, TCustomProp* Prop) {
  String line;
  for (;;) {
    // The line is handled before more is tested, so text that arrives together with the end of the
    // stream still counts.
    bool more = Filer.LoadStrCheck(line);
    if (SameLeadingText(line, FlexKeyword(fkEnd))) break;
    if (SameLeadingText(line, FlexKeyword(fkProperty)))
      LoadNestedBlock(Filer, line, Prop);
    else
      LoadValue(Filer, Prop, line);
    if (!more) break;
  }
}

void TPropList::LoadNestedBlock(TFlexFiler& Filer, const String& Line, TCustomProp* Prop) {
  TCustomProp* obj = nullptr;
  if (Prop->PropType() == ptComplex) {
    const TPublishedProp* pub = Prop->FindPublished(TrimRight(DelimitedField(Line, 2, u' ')));
    if (pub && pub->Kind == TPubKind::pkClass && pub->Object) obj = pub->Object(*Prop);
  }
  if (!obj) {
    Filer.LoadSkipToEnd();
    return;
  }
  Filer.BeginBlock();
  TFinally leave{[&Filer] { Filer.EndBlock(); }};
  try {
    LoadBlock(Filer, obj);
  } catch (const Exception&) {
    // Reads on past the rest of this block before the error travels up, and each enclosing nested
    // block does the same on its way.
    Filer.LoadSkipToEnd();
    throw;
  }
}

TCustomProp* TPropList::LoadValue(TFlexFiler& Filer, TCustomProp* Prop, const String& Line) {
  // Splits at the first equals sign, so the value may hold others: "Name = a=b" gives "a=b".
  size_t eq = Line.find(u'=');
  if (eq == String::npos) return nullptr;  // not a value line: passed over
  String name = Trim(StringView(Line).substr(0, eq));
  TCustomProp* target = Prop ? Prop : GetPropByName(name);
  if (!target) return nullptr;
  String propName = Prop ? name : String();
  // IsReadOnly looks at this flag during undo and redo, so it must cover the SetPropValue call and
  // be cleared on errors too.
  FPropValueLoading = true;
  TFinally done{[this] { FPropValueLoading = false; }};
  try {
    Variant value = ReadTextValue(Filer, Trim(StringView(Line).substr(eq + 1)));
    if (Prop && value.IsString()) {
      const TPublishedProp* pub = Prop->FindPublished(name);
      // Undoes FloatToDotText from SaveValue before the value reaches SetPropValue, where
      // ToCanonical expects something it can take as a number.
      if (pub && pub->Kind == TPubKind::pkFloat) value = Variant(DotTextToFloat(value.AsString()));
    }
    // A reference may name something not loaded yet, so it is collected with its target and name
    // to be set later. During resolving, or without a list, it is set at once.
    if (!Resolving() && target->Style().Has(psRef) && FRefList)
      FRefList->AddRef(target, propName, std::move(value));
    else
      target->SetPropValue(propName, value);
  } catch (const EReadError&) {
    // Already the type the caller expects, so it passes unchanged and is not wrapped again.
    throw;
  } catch (const Exception& e) {
    // Conversions, setters, graphic decoders and events: the caller catches one type.
    Filer.ReadError(e.Message());
  } catch (const std::exception& e) {
    Filer.ReadError(Utf8ToString(e.what()));
  }
  return target;
}

namespace {
// Appends the bytes of hexadecimal pairs; an odd last character is ignored.
void AppendHexBytes(TFlexFiler& Filer, StringView hex, Bytes& data) {
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    std::uint8_t b;
    if (!TryHexPairToByte(hex.substr(i, 2), b)) Filer.ReadError();
    data.push_back(b);
  }
}

Variant HexText(TFlexFiler& Filer, StringView hex) {
  Bytes data;
  AppendHexBytes(Filer, hex, data);
  return Variant(std::move(data));
}
}  // namespace

// The value of a "name = value" line, reading the following lines of lists and bytes.
Variant TPropList::ReadTextValue(TFlexFiler& Filer, const String& Text) {
  // The first character chooses the form: a bracket for a list, a brace for bytes, a quote for
  // quoted text, anything else for plain text. If the closing mark is on the same line, the list
  // or byte value is empty and no more lines are read.
  if (!Text.empty() && Text.front() == u'(') {
    std::vector<Variant> items;
    if (!EndsWith(Text, u')')) {
      String line;
      for (;;) {
        bool more = Filer.LoadStrCheck(line);
        // Elements are written inside quotes or braces, so one whose text ends with a bracket,
        // such as 'f(x)', does not close the list.
        bool last = EndsWith(line, u')');
        if (last) line = CutClosing(line);
        // The length test keeps a lone quote from serving as both ends. Lines in neither form are
        // dropped.
        if (line.size() >= 2 && line.front() == u'\'' && line.back() == u'\'')
          items.emplace_back(line.substr(1, line.size() - 2));
        else if (line.size() >= 2 && line.front() == u'{' && line.back() == u'}')
          items.emplace_back(HexText(Filer, StringView(line).substr(1, line.size() - 2)));
        if (last || !more) break;
      }
    }
    return items.empty() ? Variant() : Variant(std::move(items));
  }
  if (!Text.empty() && Text.front() == u'{') {
    Bytes data;
    if (!EndsWith(Text, u'}')) {
      String line;
      for (;;) {
        bool more = Filer.LoadStrCheck(line);
        bool last = EndsWith(line, u'}');
        if (last) line = CutClosing(line);
        // Rows are joined in reading order; the last one, such as "610A62 }", has lost its brace
        // by now.
        AppendHexBytes(Filer, line, data);
        if (last || !more) break;
      }
    }
    return data.empty() ? Variant() : Variant(std::move(data));
  }
  // A single quote character is its own front and back, so the length is checked before cutting
  // and gives an empty string.
  if (!Text.empty() && Text.front() == u'\'' && Text.back() == u'\'')
    return Variant(Text.size() >= 2 ? Text.substr(1, Text.size() - 2) : String());
  // Numbers, names and sets stay text here; for published sub-properties the base SetPropValue
  // converts them by kind.
  return Variant(Text);
}
