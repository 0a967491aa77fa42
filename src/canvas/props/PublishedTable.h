// Building blocks of the published sub-property tables of the complex property kinds.
#pragma once

#include "canvas/props/FlexProps.h"

#include <vector>

namespace published {

inline constexpr char16_t kSInvalidValue[] = u"Invalid property value: %s";

// The element index v checked against count names; raises the conversion error outside.
inline int CheckedIndex(const Variant& v, int count) {
  int i = v.AsInteger();
  if (i < 0 || i >= count) throw EPropertyConvertError(Format(kSInvalidValue, {IntToStr(i)}));
  return i;
}

// A new row of the table, named and of its kind.
inline TPublishedProp& Row(std::vector<TPublishedProp>& t, const char16_t* name, TPubKind kind) {
  TPublishedProp& p = t.emplace_back();
  p.Name = name;
  p.Kind = kind;
  return p;
}

template <class P, class Get, class Set>
TPublishedProp& Integer(std::vector<TPublishedProp>& t, const char16_t* name, Get get, Set set) {
  TPublishedProp& p = Row(t, name, TPubKind::pkInteger);
  p.Get = [get](TCustomProp& c) { return Variant(static_cast<int>(get(static_cast<P&>(c)))); };
  p.Set = [set](TCustomProp& c, const Variant& v) { set(static_cast<P&>(c), v.AsInteger()); };
  return p;
}

// A set of the named elements, held as a mask of bit i for element i; other bits are dropped.
template <class P, class Get, class Set>
TPublishedProp& SetOf(std::vector<TPublishedProp>& t, const char16_t* name, std::vector<String> names, Get get,
                      Set set) {
  TPublishedProp& p = Row(t, name, TPubKind::pkSet);
  p.Names = std::move(names);
  unsigned all = (1u << p.Names.size()) - 1;
  p.Get = [get](TCustomProp& c) { return Variant(static_cast<int>(get(static_cast<P&>(c)))); };
  p.Set = [set, all](TCustomProp& c, const Variant& v) {
    set(static_cast<P&>(c), static_cast<unsigned>(v.AsInteger()) & all);
  };
  return p;
}

// Bytes served by the property's GetPropValue and SetPropValue; written when stored says so.
inline TPublishedProp& BytesRow(std::vector<TPublishedProp>& t, const char16_t* name,
                                std::function<bool(TCustomProp&)> stored) {
  TPublishedProp& p = Row(t, name, TPubKind::pkBytes);
  p.Stored = std::move(stored);
  return p;
}

template <class P, class Get, class Set>
TPublishedProp& Enum(std::vector<TPublishedProp>& t, const char16_t* name, std::vector<String> names, Get get,
                     Set set) {
  TPublishedProp& p = Row(t, name, TPubKind::pkEnum);
  p.Names = std::move(names);
  int count = static_cast<int>(p.Names.size());
  p.Get = [get](TCustomProp& c) { return Variant(static_cast<int>(get(static_cast<P&>(c)))); };
  p.Set = [set, count](TCustomProp& c, const Variant& v) { set(static_cast<P&>(c), CheckedIndex(v, count)); };
  return p;
}

// A Boolean travels as the element "False" or "True".
template <class P, class Get, class Set>
TPublishedProp& Boolean(std::vector<TPublishedProp>& t, const char16_t* name, Get get, Set set, bool def) {
  TPublishedProp& p = Enum<P>(
      t, name, {u"False", u"True"}, [get](P& c) { return get(c) ? 1 : 0; },
      [set](P& c, int i) { set(c, i != 0); });
  p.Default.emplace(def ? 1 : 0);
  return p;
}

template <class P, class Get, class Set>
TPublishedProp& Str(std::vector<TPublishedProp>& t, const char16_t* name, Get get, Set set) {
  TPublishedProp& p = Row(t, name, TPubKind::pkString);
  p.Get = [get](TCustomProp& c) { return Variant(get(static_cast<P&>(c))); };
  p.Set = [set](TCustomProp& c, const Variant& v) { set(static_cast<P&>(c), PropVarToStr(v)); };
  return p;
}

// The setter pattern: nothing when unchanged or read-only; otherwise announced before and after.
template <class T>
void SetField(TCustomProp& prop, T& field, const T& value) {
  if (field == value || prop.IsReadOnly()) return;
  prop.DoBeforeChanged();
  field = value;
  prop.DoChanged();
}

// The setter of a value that a graphic may hold: pass hands it over, and the graphic's change
// handler counts in changes and announces; kept and announced here when nothing was counted.
template <class T, class Pass>
void SetFieldThrough(TCustomProp& prop, T& field, const T& value, const unsigned& changes,
                     Pass pass) {
  if (field == value || prop.IsReadOnly()) return;
  prop.DoBeforeChanged();
  unsigned before = changes;
  pass();
  if (before == changes) {
    field = value;
    prop.DoChanged();
  }
}

}  // namespace published

#include "platform/runtime/Folders.h"

namespace published {

// A link name as a full path: relative names are taken from the program's folder.
inline String ExpandLinkName(const String& name) {
  if (!name.empty() && name.front() == u'/') return name;
  return ProgramFolder() + name;
}

}  // namespace published
