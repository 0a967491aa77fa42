// The font property.
#include "canvas/props/FontProp.h"

#include "canvas/props/FlexUtils.h"
#include "canvas/props/PublishedTable.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/FontDialog.h"


// Keeps a text font in two forms: FFont, whose height is in whole pixels, and FFontHeight, the
// height in thousandths of a pixel that survives zooming. SetHeight, SetHandle and SetFont update
// both together, and Setup combines them on a canvas. Simple setters go through Change, which
// announces a change before and after storing it; SetHandle and SetFont follow the same order by
// hand.
TFontProp::TFontProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) {
  FPropType = ptComplex;
  FFont.SetName(u"Arial");
  FFont.SetColor(clBlack);
  FFontHeight = FFont.Height() * 1000;
  SetStyle(Style().With(psEditForm));
}

template <class T, class Get, class Set>
void TFontProp::Change(T value, Get get, Set set) {
  // An equal value or a read-only property ends here without any announcement.
  if (get() == value || IsReadOnly()) return;
  // Has to precede the assignment, so that whoever is told can still read the old value.
  DoBeforeChanged();
  set(value);
  DoChanged();
}

void TFontProp::SetHeight(int V) {
  Change(V, [this] { return FFontHeight; },
         [this](int v) {
           FFontHeight = v;
           // The fraction is lost only in the platform font: -12500 gives it -12, while
           // FFontHeight keeps -12500 for zoomed output.
           FFont.SetHeight(v / 1000);
         });
}

// A height of -16000 at 96 pixels per inch gives 12000, which is 12 points. The negation is done
// in 64 bits because the lowest int has no positive counterpart.
int TFontProp::Size() const { return ClampToInt(-std::int64_t{MulDiv(FFontHeight, 72, FFont.PixelsPerInch())}); }

void TFontProp::SetSize(int V) {
  // A size whose height leaves the 32-bit range is refused rather than wrapped.
  std::int64_t height = std::int64_t{V} * FFont.PixelsPerInch() / 72;
  // The lower limit is -INT32_MAX rather than INT32_MIN, as the height is negated below.
  if (height > INT32_MAX || height < -INT32_MAX) throw EPropertyConvertError(Format(published::kSInvalidValue, {IntToStr(V)}));
  SetHeight(-MulDiv(V, FFont.PixelsPerInch(), 72));
}

void TFontProp::SetPixelsPerInch(int V) {
  if (V <= 0) return;  // a zero or negative resolution would divide by zero in Size
  // FFontHeight is left alone, so Size changes with the resolution: -16000 is 12 points at 96 but
  // 6 at 192.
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
  // Taken from whole pixels, so an earlier fractional height is not kept.
  FFontHeight = FFont.Height() * 1000;
  DoChanged();
}

void TFontProp::SetFont(const TFont* AFont) {
  if (!AFont || IsReadOnly()) return;
  DoBeforeChanged();
  FFont.Assign(*AFont);
  // Derived from points, not from the pixel height, to keep the fraction: 10 points at 96 give 10
  // * 96 * 1000 / 72 = 13333, stored as -13333.
  FFontHeight = HeightOf(*AFont);
  DoChanged();
}

int TFontProp::HeightOf(const TFont& Font) {
  return ClampToInt(-(static_cast<std::int64_t>(Font.Size()) * Font.PixelsPerInch() * 1000 / 72));
}

void TFontProp::Setup(TCanvas* Canvas, int Scale) {
  if (!Canvas) return;
  Canvas->Font().Assign(FFont);
  // Must follow Assign, which would overwrite it. A height of -13333 at zoom 150 becomes -20
  // pixels.
  Canvas->Font().SetHeight(ScaleValue(FFontHeight, Scale));
}

bool TFontProp::Edit() {
  TFont font;
  // The dialog works on a copy, so cancelling leaves the property untouched and unannounced.
  font.Assign(FFont);
  if (!ExecuteFontDialog(font)) return false;
  SetFont(&font);
  return true;
}

const std::vector<TPublishedProp>& TFontProp::Published() const {
  static const std::vector<TPublishedProp> table = [] {
    using namespace published;
    using P = TFontProp;
    std::vector<TPublishedProp> t;
    // Marks PixelsPerInch and Height as not stored; Size has no such mark, and SetSize rebuilds
    // the height from it.
    auto never = [](TCustomProp&) { return false; };
    Integer<P>(t, u"PixelsPerInch", [](P& f) { return f.PixelsPerInch(); }, [](P& f, int v) { f.SetPixelsPerInch(v); })
        .Stored = never;
    Integer<P>(t, u"Charset", [](P& f) { return f.Charset(); },
               [](P& f, int v) {
                 // Checked before the cast, since a charset is a one-byte number.
                 if (v < 0 || v > 255) throw EPropertyConvertError(Format(kSInvalidValue, {IntToStr(v)}));
                 f.SetCharset(static_cast<TFontCharset>(v));
               })
        .Default = Variant(int(DEFAULT_CHARSET));
    Integer<P>(t, u"Color", [](P& f) { return f.Color(); }, [](P& f, int v) { f.SetColor(v); }).Default =
        Variant(int(clBlack));
    Integer<P>(t, u"Height", [](P& f) { return f.Height(); }, [](P& f, int v) { f.SetHeight(v); }).Stored = never;
    Str<P>(t, u"Name", [](P& f) { return f.FontName(); }, [](P& f, const String& v) { f.SetFontName(v); });
    Enum<P>(t, u"Pitch", {u"fpDefault", u"fpVariable", u"fpFixed"}, [](P& f) { return f.Pitch(); },
            [](P& f, int v) { f.SetPitch(static_cast<TFontPitch>(v)); })
        .Default = Variant(0);
    Integer<P>(t, u"Size", [](P& f) { return f.Size(); }, [](P& f, int v) { f.SetSize(v); });
    SetOf<P>(t, u"Style", {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"},
             [](P& f) { return f.FontStyle(); }, [](P& f, unsigned v) { f.SetFontStyle(static_cast<TFontStyles>(v)); })
        .Default = Variant(0);
    return t;
  }();
  return table;
}
