// The simple value property kinds.
#include "canvas/props/SimpleProps.h"

#include "platform/runtime/MathUtils.h"

#include <cstdio>
#include <limits>

namespace {
// Thousandths become text with exactly three decimals: 1500 gives "1.500" and -250 gives "-0.250".
// The 64-bit parameter takes signed and unsigned 32-bit values alike without changing them.
String ScaledText(std::int64_t value) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(value) / 1000.0);
  return Utf8ToString(buf);
}

// Display text of a psScalable value back to document units, halves to even.
Variant ScaledValue(const String& text) { return Variant(static_cast<std::int64_t>(Round(FileTextToFloat(text) * 1000))); }
}  // namespace

// --- TEnumProp ----------------------------------------------------------------------------

TEnumProp::TEnumProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) { FIsEnum = true; }

void TEnumProp::SetEnumIndex(int Value) {
  if (Value == FEnumIndex || IsReadOnly()) return;
  DoBeforeChanged();
  FEnumIndex = Value;
  DoChanged();
}

String TEnumProp::GetDisplayValue() { return FEnumList[FEnumIndex]; }

Variant TEnumProp::GetPropValue(const String&) { return Variant(FEnumList[FEnumIndex]); }

// Walks the names from the front, so of two equal names the first one wins. The store goes through
// the virtual SetEnumIndex, which adds the read-only check, the announcements and whatever a
// derived class does there.
void TEnumProp::SetPropValue(const String&, const Variant& Value) {
  String name = PropVarToStr(Value);
  for (int i = 0; i < FEnumList.Count(); ++i) {
    if (SameText(FEnumList[i], name)) {
      SetEnumIndex(i);
      return;
    }
  }
}

void TEnumProp::GetEnumList(TStringList& List) { List.Assign(FEnumList); }

// --- TBoolProp ----------------------------------------------------------------------------

TBoolProp::TBoolProp(TPropList* AOwner, const String& AName) : TEnumProp(AOwner, AName) {
  // The order fixes the meaning: index 0 must be the false word and index 1 the true word, because
  // Value() tests for a nonzero index and SetValue passes 1 or 0.
  AddItem(FlexBoolWord(false));
  AddItem(FlexBoolWord(true));
}

Variant TBoolProp::GetPropValue(const String&) { return Variant(Value()); }

void TBoolProp::SetPropValue(const String& PropName, const Variant& Value) {
  // GetPropValue gives a Boolean, which is taken here without going through the words. Another
  // kind of variant, such as text, is looked up by name in the base class.
  if (Value.VarType() == TVarType::varBoolean)
    SetEnumIndex(Value.AsBoolean() ? 1 : 0);
  else
    TEnumProp::SetPropValue(PropName, Value);
}

// --- TIntProp -----------------------------------------------------------------------------

TIntProp::TIntProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) {}

int TIntProp::Value() {
  if (OnGetValue) {
    // The handler starts from 0 and not from the stored value, so one that leaves v alone makes
    // the result 0.
    int v = 0;
    OnGetValue(this, v);
    return v;
  }
  return FSource ? *FSource : FValue;
}

void TIntProp::SetValue(int V) {
  FBeforeValue = V;
  // The comparison uses the source or the field and leaves OnGetValue aside, so a value supplied
  // by that handler does not decide whether the store happens.
  int current = FSource ? *FSource : FValue;
  if (current == V || IsReadOnly()) return;
  DoBeforeChanged();
  if (FSource) *FSource = FBeforeValue;
  // The field follows the source, so the last number set remains available from SavedValue() and
  // after the source is taken away. With SetValue(5) and a handler that calls SetBeforeValue(3),
  // both places receive 3.
  FValue = FBeforeValue;
  DoChanged();
}

String TIntProp::GetDisplayValue() {
  return Style().Has(psScalable) ? ScaledText(Value()) : IntToStr(Value());
}

void TIntProp::SetDisplayValue(const String& Value) {
  if (Style().Has(psScalable))
    SetPropValue(String(), ScaledValue(Value));
  else
    TCustomProp::SetDisplayValue(Value);
}

Variant TIntProp::GetPropValue(const String&) { return Variant(Value()); }

void TIntProp::SetPropValue(const String&, const Variant& Value) { SetValue(Value.AsInteger()); }

// --- TLongWordProp ------------------------------------------------------------------------

TLongWordProp::TLongWordProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) {}

void TLongWordProp::SetValue(std::uint32_t V) {
  if (V == FValue || IsReadOnly()) return;
  DoBeforeChanged();
  FValue = V;
  DoChanged();
}

String TLongWordProp::GetDisplayValue() {
  // Widening to 64 bits keeps large values positive: 4294967295 shows as "4294967.295".
  return Style().Has(psScalable) ? ScaledText(FValue) : IntToStr(FValue);
}

void TLongWordProp::SetDisplayValue(const String& Value) {
  if (Style().Has(psScalable))
    SetPropValue(String(), ScaledValue(Value));
  else
    TCustomProp::SetDisplayValue(Value);
}

Variant TLongWordProp::GetPropValue(const String&) { return Variant(FValue); }

void TLongWordProp::SetPropValue(const String&, const Variant& Value) {
  // Written in decimal as unsigned: values above 2^31 - 1 must come back, not fail.
  std::int64_t v = Value.AsInt64();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::uint32_t>::max())
    throw EVariantTypeCastError(Format(u"Could not convert variant of type (%s) into type (%s)",
                                       {Variant::TypeName(Value.VarType()), u"LongWord"}));
  // The cast wraps modulo 2^32: -1 becomes 4294967295 and -2147483648 becomes 2147483648, whereas
  // 4294967296 has already been refused above.
  SetValue(static_cast<std::uint32_t>(v));
}

// --- TStrProp -----------------------------------------------------------------------------

TStrProp::TStrProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) {}

String TStrProp::GetValue() {
  if (OnGetString) {
    String s;
    OnGetString(this, s);
    return s;
  }
  return FValue;
}

void TStrProp::SetValue(const String& V) {
  if (V == FValue || IsReadOnly()) return;
  DoBeforeChanged();
  FValue = V;
  DoChanged();
}

Variant TStrProp::GetPropValue(const String&) { return Variant(GetValue()); }

void TStrProp::SetPropValue(const String&, const Variant& Value) { SetValue(PropVarToStr(Value)); }

// --- TStrListProp -------------------------------------------------------------------------

TStrListProp::TStrListProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) {
  FPropType = ptStrList;
}

// No lines and a single empty line both give an empty text, so the two cannot be told apart here;
// GetPropValue keeps them apart as an empty variant and an array of one element.
String TStrListProp::Text() const {
  String text;
  for (int i = 0; i < FStrList.Count(); ++i) {
    if (i > 0) text += u"\r\n";
    text += FStrList[i];
  }
  return text;
}

void TStrListProp::SetText(const String& Value) {
  if (IsReadOnly()) return;
  DoBeforeChanged();
  FStrList.SetText(Value);
  DoChanged();
}

Variant TStrListProp::GetPropValue(const String&) {
  if (FStrList.Count() == 0) return Variant();
  std::vector<Variant> lines;
  lines.reserve(FStrList.Count());
  for (int i = 0; i < FStrList.Count(); ++i) lines.emplace_back(FStrList[i]);
  return Variant(std::move(lines));
}

void TStrListProp::SetPropValue(const String&, const Variant& Value) {
  if (IsReadOnly()) return;
  if (Value.IsEmpty()) {
    SetText(String());
  } else if (Value.IsArray()) {
    // Convert first, so that a bad element leaves the lines as they were.
    std::vector<String> lines;
    for (const Variant& v : Value.Elements()) lines.push_back(PropVarToStr(v));
    // Clearing and refilling sit inside one pair of announcements, so handlers see either the
    // complete old lines or the complete new ones.
    DoBeforeChanged();
    FStrList.Clear();
    for (String& s : lines) FStrList.Add(std::move(s));
    DoChanged();
  }
}

// --- TDataProp ----------------------------------------------------------------------------

TDataProp::TDataProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) {
  FPropType = ptHexData;
  SetStyle(Style().Without(psVisible));
}

Variant TDataProp::GetPropValue(const String&) {
  Variant value;
  // Without a handler the result stays an empty variant.
  if (OnGetPropData) OnGetPropData(this, value);
  return value;
}

void TDataProp::SetPropValue(const String&, const Variant& Value) {
  if (!OnSetPropData) return;
  // The event takes a changeable reference, so it gets a copy and cannot alter the caller's value.
  Variant copy = Value;
  OnSetPropData(this, copy);
}
