// The font property.
#include "canvas/props/FontProp.h"

#include "canvas/props/FlexUtils.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/FontDialog.h"

namespace {
constexpr char16_t kSInvalidValue[] = u"Invalid property value: %s";

TFontProp& Self(TCustomProp& p) { return static_cast<TFontProp&>(p); }
}  // namespace

TFontProp::TFontProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) {
  FPropType = ptComplex;
  FFont.SetName(u"Arial");
  FFont.SetColor(clBlack);
  FFontHeight = FFont.Height() * 1000;
  SetStyle(Style().With(psEditForm));
}

template <class T, class Get, class Set>
void TFontProp::Change(T value, Get get, Set set) {
  if (get() == value || IsReadOnly()) return;
  DoBeforeChanged();
  set(value);
  DoChanged();
}

void TFontProp::SetHeight(int V) {
  Change(V, [this] { return FFontHeight; },
         [this](int v) {
           FFontHeight = v;
           FFont.SetHeight(v / 1000);
         });
}

int TFontProp::Size() const { return ClampToInt(-std::int64_t{MulDiv(FFontHeight, 72, FFont.PixelsPerInch())}); }

void TFontProp::SetSize(int V) {
  // A size whose height leaves the 32-bit range is refused rather than wrapped.
  std::int64_t height = std::int64_t{V} * FFont.PixelsPerInch() / 72;
  if (height > INT32_MAX || height < -INT32_MAX) throw EPropertyConvertError(Format(kSInvalidValue, {IntToStr(V)}));
  SetHeight(-MulDiv(V, FFont.PixelsPerInch(), 72));
}

void TFontProp::SetPixelsPerInch(int V) {
  if (V <= 0) return;  // a zero or negative resolution would divide by zero in Size
  Change(V, [this] { return FFont.PixelsPerInch(); }, [this](int v) { FFont.SetPixelsPerInch(v); });
}

void TFontProp::SetCharset(TFontCharset V) {
  Change(V, [this] { return FFont.Charset(); }, [this](TFontCharset v) { FFont.SetCharset(v); });
}

void TFontProp::SetColor(TColor V) {
  Change(V, [this] { return FFont.Color(); }, [this](TColor v) { FFont.SetColor(v); });
}

void TFontProp::SetFontName(const String& V) {
  Change(V, [this] { return FFont.Name(); }, [this](const String& v) { FFont.SetName(v); });
}

void TFontProp::SetPitch(TFontPitch V) {
  Change(V, [this] { return FFont.Pitch(); }, [this](TFontPitch v) { FFont.SetPitch(v); });
}

void TFontProp::SetFontStyle(TFontStyles V) {
  Change(V, [this] { return FFont.Style(); }, [this](TFontStyles v) { FFont.SetStyle(v); });
}

void TFontProp::SetHandle(const TLogFont& V) {
  if (V == FFont.Handle() || IsReadOnly()) return;
  DoBeforeChanged();
  FFont.SetHandle(V);
  FFontHeight = FFont.Height() * 1000;
  DoChanged();
}

void TFontProp::SetFont(const TFont* AFont) {
  if (!AFont || IsReadOnly()) return;
  DoBeforeChanged();
  FFont.Assign(*AFont);
  FFontHeight = ClampToInt(-(static_cast<std::int64_t>(AFont->Size()) * AFont->PixelsPerInch() * 1000 / 72));
  DoChanged();
}

void TFontProp::Setup(TCanvas* Canvas, int Scale) {
  if (!Canvas) return;
  Canvas->Font().Assign(FFont);
  Canvas->Font().SetHeight(ScaleValue(FFontHeight, Scale));
}

bool TFontProp::Edit() {
  TFont font;
  font.Assign(FFont);
  if (!ExecuteFontDialog(font)) return false;
  SetFont(&font);
  return true;
}

const std::vector<TPublishedProp>& TFontProp::Published() const {
  static const std::vector<TPublishedProp> table = [] {
    std::vector<TPublishedProp> t;
    auto integer = [&](const char16_t* name, auto get, auto set) {
      TPublishedProp p;
      p.Name = name;
      p.Kind = TPubKind::pkInteger;
      p.Get = [get](TCustomProp& c) { return Variant(static_cast<int>(get(Self(c)))); };
      p.Set = [set](TCustomProp& c, const Variant& v) { set(Self(c), v.AsInteger()); };
      t.push_back(p);
      return &t.back();
    };
    auto never = [](TCustomProp&) { return false; };
    integer(u"PixelsPerInch", [](TFontProp& f) { return f.PixelsPerInch(); },
            [](TFontProp& f, int v) { f.SetPixelsPerInch(v); })
        ->Stored = never;
    integer(u"Charset", [](TFontProp& f) { return f.Charset(); },
            [](TFontProp& f, int v) {
              if (v < 0 || v > 255) throw EPropertyConvertError(Format(kSInvalidValue, {IntToStr(v)}));
              f.SetCharset(static_cast<TFontCharset>(v));
            })
        ->Default = Variant(int(DEFAULT_CHARSET));
    integer(u"Color", [](TFontProp& f) { return f.Color(); }, [](TFontProp& f, int v) { f.SetColor(v); })
        ->Default = Variant(int(clBlack));
    integer(u"Height", [](TFontProp& f) { return f.Height(); }, [](TFontProp& f, int v) { f.SetHeight(v); })
        ->Stored = never;
    TPublishedProp name;
    name.Name = u"Name";
    name.Kind = TPubKind::pkString;
    name.Get = [](TCustomProp& c) { return Variant(Self(c).FontName()); };
    name.Set = [](TCustomProp& c, const Variant& v) { Self(c).SetFontName(v.AsString()); };
    t.push_back(name);
    TPublishedProp pitch;
    pitch.Name = u"Pitch";
    pitch.Kind = TPubKind::pkEnum;
    pitch.Names = {u"fpDefault", u"fpVariable", u"fpFixed"};
    pitch.Default = Variant(0);
    pitch.Get = [](TCustomProp& c) { return Variant(static_cast<int>(Self(c).Pitch())); };
    pitch.Set = [](TCustomProp& c, const Variant& v) {
      int i = v.AsInteger();
      if (i < 0 || i > 2) throw EPropertyConvertError(Format(kSInvalidValue, {IntToStr(i)}));
      Self(c).SetPitch(static_cast<TFontPitch>(i));
    };
    t.push_back(pitch);
    integer(u"Size", [](TFontProp& f) { return f.Size(); }, [](TFontProp& f, int v) { f.SetSize(v); });
    TPublishedProp style;
    style.Name = u"Style";
    style.Kind = TPubKind::pkSet;
    style.Names = {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"};
    style.Default = Variant(0);
    style.Get = [](TCustomProp& c) { return Variant(static_cast<int>(Self(c).FontStyle())); };
    style.Set = [](TCustomProp& c, const Variant& v) { Self(c).SetFontStyle(static_cast<TFontStyles>(v.AsInteger()) & 15u); };
    t.push_back(style);
    return t;
  }();
  return table;
}
