// The property kinds that hold one plain value: a choice from a list of names, a Boolean,
// signed and unsigned integers, a string, a list of strings, and a data slot served by events.
#pragma once

#include "canvas/props/FlexProps.h"

class TEnumProp : public TCustomProp {
public:
  TEnumProp(TPropList* AOwner, const String& AName);

  void AddItem(const String& S) { FEnumList.Add(S); }
  int EnumIndex() const { return FEnumIndex; }
  // Setter pattern; no range check.
  virtual void SetEnumIndex(int Value);
  int EnumCount() const { return FEnumList.Count(); }

  // The name at EnumIndex; raises EListError when EnumIndex is outside the names.
  String GetDisplayValue() override;
  Variant GetPropValue(const String& PropName) override;
  // Looks the text up among the names, case ignored; an unknown name changes nothing.
  void SetPropValue(const String& PropName, const Variant& Value) override;
  void GetEnumList(TStringList& List) override;

private:
  int FEnumIndex = 0;
  TStringList FEnumList;
};

class TBoolProp : public TEnumProp {
public:
  TBoolProp(TPropList* AOwner, const String& AName);

  bool Value() const { return EnumIndex() != 0; }
  void SetValue(bool V) { SetEnumIndex(V ? 1 : 0); }

  Variant GetPropValue(const String& PropName) override;
  void SetPropValue(const String& PropName, const Variant& Value) override;
};

using TGetIntEvent = std::function<void(TObject* Sender, int& Value)>;

class TIntProp : public TCustomProp {
public:
  TIntProp(TPropList* AOwner, const String& AName);

  // OnGetValue's answer, else the integer Source points to, else the stored value.
  int Value();
  // BeforeValue := V first; the value stored is BeforeValue after the before-change
  // announcement (a handler may adjust it), into Source's target and the field.
  void SetValue(int V);
  int BeforeValue() const { return FBeforeValue; }
  void SetBeforeValue(int V) { FBeforeValue = V; }
  int SavedValue() const { return FValue; }
  int* Source() const { return FSource; }
  void SetSource(int* Value) { FSource = Value; }
  TGetIntEvent OnGetValue;

  // With psScalable: Value / 1000 with three decimals.
  String GetDisplayValue() override;
  void SetDisplayValue(const String& Value) override;
  Variant GetPropValue(const String& PropName) override;
  void SetPropValue(const String& PropName, const Variant& Value) override;

private:
  int FValue = 0;
  int* FSource = nullptr;
  int FBeforeValue = 0;
};

class TLongWordProp : public TCustomProp {
public:
  TLongWordProp(TPropList* AOwner, const String& AName);

  std::uint32_t Value() const { return FValue; }
  virtual void SetValue(std::uint32_t V);

  String GetDisplayValue() override;
  void SetDisplayValue(const String& Value) override;
  Variant GetPropValue(const String& PropName) override;
  // Any integer from -2^31 to 2^32 - 1, taken as its unsigned 32-bit pattern.
  void SetPropValue(const String& PropName, const Variant& Value) override;

private:
  std::uint32_t FValue = 0;
};

using TGetStringEvent = std::function<void(TObject* Sender, String& s)>;

class TStrProp : public TCustomProp {
public:
  TStrProp(TPropList* AOwner, const String& AName);

  String Value() { return GetValue(); }
  // Nothing when V equals the stored field exactly.
  virtual void SetValue(const String& V);
  // OnGetString's answer (handed an empty string), else the stored field.
  virtual String GetValue();
  const String& SavedValue() const { return FValue; }
  // Stores without announcement.
  void SetSavedValue(const String& V) { FValue = V; }
  TGetStringEvent OnGetString;

  String GetDisplayValue() override { return GetValue(); }
  Variant GetPropValue(const String& PropName) override;
  // Bytes read from a stream (text with line breaks) become text again.
  void SetPropValue(const String& PropName, const Variant& Value) override;

private:
  String FValue;
};

class TStrListProp : public TCustomProp {
public:
  TStrListProp(TPropList* AOwner, const String& AName);

  int LinesCount() const { return FStrList.Count(); }
  const TStringList& Lines() const { return FStrList; }
  // Lines joined with CR LF, no break after the last.
  String Text() const;
  // Announces a change even when the text is the same.
  void SetText(const String& Value);

  String GetDisplayValue() override { return u"(Text)"; }
  // Empty without lines, else an array of the lines.
  Variant GetPropValue(const String& PropName) override;
  // Empty: no lines; an array: its elements as lines; anything else is ignored.
  void SetPropValue(const String& PropName, const Variant& Value) override;

private:
  TStringList FStrList;
};

class TUserDataProp : public TStrListProp {
public:
  using TStrListProp::TStrListProp;
};

using TPropDataEvent = std::function<void(TObject* Sender, Variant& Value)>;

// Holds no value: its owner serves it through the events and announces its changes.
class TDataProp : public TCustomProp {
public:
  TDataProp(TPropList* AOwner, const String& AName);

  TPropDataEvent OnGetPropData;
  TPropDataEvent OnSetPropData;

  String GetDisplayValue() override { return u"(Data)"; }
  Variant GetPropValue(const String& PropName) override;
  void SetPropValue(const String& PropName, const Variant& Value) override;
};
