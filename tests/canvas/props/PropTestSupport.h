// Helpers for property tests: a list's text form, loading text into a list, a numbered bitmap,
// a list that counts its announcements, and a complex property with one published sub-property of every
// kind.
#pragma once

#include "canvas/props/FlexProps.h"
#include "canvas/props/SimpleProps.h"
#include "platform/gdi/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The whole list written in the text form, as UTF-8 bytes.
inline std::string SaveListText(TPropList& list, const String& indent = String(), bool force = false) {
  TMemoryStream stream;
  TFlexFiler filer(stream);
  list.SaveToFiler(filer, indent, force);
  return stream.Data();
}

// Loads every property of the text into the list, as a control's loader would: lines up to an
// "end" line or the end of the stream.
inline void LoadListText(TPropList& list, const std::string& text, TPropRefList* refs = nullptr) {
  TMemoryStream stream(text);
  TFlexFiler filer(stream);
  String line;
  for (;;) {
    bool more = filer.LoadStrCheck(line);
    if (SameLeadingText(line, FlexKeyword(fkEnd))) break;
    list.LoadFromFiler(filer, line, refs);
    if (!more) break;
  }
}

// A w x h bitmap whose pixel (x, y) is 0xFF00yyxx, so that pixels can be traced back.
inline std::unique_ptr<TBitmap> Numbered(int w, int h) {
  auto owned = std::make_unique<TBitmap>(w, h);
  TBitmap& b = *owned;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Image().SetPixel(x, y, 0xFF000000u | (y << 8) | x);
  return owned;
}

inline Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct TPlainOwner : TObject {};

// A property list of a plain owner that counts the changes it announces.
struct TPropListTest : ::testing::Test {
  TPlainOwner owner;
  TPropList list{&owner};
  int announced = 0;
  void SetUp() override {
    list.OnPropChanged = [this](TPropList*, TCustomProp*) { ++announced; };
  }
};

// A complex kind whose sub-properties cover every published kind, nested block included.
class TTestComplexProp : public TCustomProp {
public:
  TTestComplexProp(TPropList* AOwner, const String& AName, bool withInner = true) : TCustomProp(AOwner, AName) {
    FPropType = ptComplex;
    if (withInner) {
      FInner = std::make_unique<TTestComplexProp>(nullptr, String(), false);
      InitPublished(AOwner, FInner.get());
    }
  }
  String Caption;
  int Count = 0;
  double Ratio = 0;
  int Mode = 0;
  int Flags = 0;
  std::unique_ptr<TTestComplexProp> FInner;

  String GetDisplayValue() override { return u"(Test)"; }
  const std::vector<TPublishedProp>& Published() const override {
    static const std::vector<TPublishedProp> table = [] {
      auto self = [](TCustomProp& p) -> TTestComplexProp& { return static_cast<TTestComplexProp&>(p); };
      std::vector<TPublishedProp> t;
      TPublishedProp p;
      p = {};
      p.Name = u"Caption";
      p.Kind = TPubKind::pkString;
      p.Get = [=](TCustomProp& c) { return Variant(self(c).Caption); };
      p.Set = [=](TCustomProp& c, const Variant& v) { self(c).Change([&](TTestComplexProp& s) { s.Caption = v.AsString(); }); };
      t.push_back(p);
      p = {};
      p.Name = u"Count";
      p.Kind = TPubKind::pkInteger;
      p.Default = Variant(0);
      p.Get = [=](TCustomProp& c) { return Variant(self(c).Count); };
      p.Set = [=](TCustomProp& c, const Variant& v) { self(c).Change([&](TTestComplexProp& s) { s.Count = v.AsInteger(); }); };
      t.push_back(p);
      p = {};
      p.Name = u"Ratio";
      p.Kind = TPubKind::pkFloat;
      p.Default = Variant(0.0);
      p.Get = [=](TCustomProp& c) { return Variant(self(c).Ratio); };
      p.Set = [=](TCustomProp& c, const Variant& v) { self(c).Change([&](TTestComplexProp& s) { s.Ratio = v.AsDouble(); }); };
      t.push_back(p);
      p = {};
      p.Name = u"Mode";
      p.Kind = TPubKind::pkEnum;
      p.Names = {u"tmNone", u"tmFirst", u"tmSecond"};
      p.Default = Variant(0);
      p.Get = [=](TCustomProp& c) { return Variant(self(c).Mode); };
      p.Set = [=](TCustomProp& c, const Variant& v) { self(c).Change([&](TTestComplexProp& s) { s.Mode = v.AsInteger(); }); };
      t.push_back(p);
      p = {};
      p.Name = u"Flags";
      p.Kind = TPubKind::pkSet;
      p.Names = {u"tfBold", u"tfItalic", u"tfUnderline"};
      p.Default = Variant(0);
      p.Get = [=](TCustomProp& c) { return Variant(self(c).Flags); };
      p.Set = [=](TCustomProp& c, const Variant& v) { self(c).Change([&](TTestComplexProp& s) { s.Flags = v.AsInteger(); }); };
      t.push_back(p);
      p = {};
      p.Name = u"Inner";
      p.Kind = TPubKind::pkClass;
      p.Object = [=](TCustomProp& c) -> TCustomProp* { return self(c).FInner.get(); };
      t.push_back(p);
      return t;
    }();
    return table;
  }

private:
  // The setter pattern around a change of one field.
  template <class F>
  void Change(F f) {
    TTestComplexProp copy(nullptr, String(), false);
    copy.Caption = Caption, copy.Count = Count, copy.Ratio = Ratio, copy.Mode = Mode, copy.Flags = Flags;
    f(copy);
    if ((copy.Caption == Caption && copy.Count == Count && copy.Ratio == Ratio && copy.Mode == Mode &&
         copy.Flags == Flags) ||
        IsReadOnly())
      return;
    DoBeforeChanged();
    f(*this);
    DoChanged();
  }
};
