// TMyMemoProp: setters and the published table.
#include "canvas/memo/MemoProp.h"

#include "canvas/props/FontProp.h"
#include "canvas/props/PublishedTable.h"

using published::SetField;

// Keeps a memo's look as one complex property. Code and the published table share the same
// setters, each of which hands its field and new value to SetField, so a value set by name takes
// the same path as one set directly. The nested font has no owner or name of its own; it is built
// in the initializer list because InitPublished below is given a pointer to it.
TMyMemoProp::TMyMemoProp(TPropList* AOwner, const String& AName)
    : TCustomProp(AOwner, AName), FFont(std::make_unique<TFontProp>(nullptr, String())) {
  FPropType = ptComplex;
  InitPublished(AOwner, FFont.get());
}

// Defined here because the header only declares TFontProp, and unique_ptr needs the full type to
// delete it.
TMyMemoProp::~TMyMemoProp() = default;

void TMyMemoProp::SetCaption(const String& Value) { SetField(*this, FCaption, Value); }
void TMyMemoProp::SetBackgroundColor(TColor Value) { SetField(*this, FBackgroundColor, Value); }
void TMyMemoProp::SetTransparency(int Value) { SetField(*this, FTransparency, Value); }
void TMyMemoProp::SetShowUnderLines(bool Value) { SetField(*this, FShowUnderLines, Value); }
void TMyMemoProp::SetRoundValue(int Value) { SetField(*this, FRoundValue, Value); }
void TMyMemoProp::SetCentered(bool Value) { SetField(*this, FCentered, Value); }
void TMyMemoProp::SetRounded(bool Value) { SetField(*this, FRounded, Value); }

TPropType TMyMemoProp::GetPropType(const String& PropName) {
  // "Data" has no row in the table below, yet it still gets a type here; other unmatched names go
  // to the base class.
  if (SameText(PropName, u"Data")) return ptHexData;
  if (SameText(PropName, u"Font")) return ptComplex;
  return TCustomProp::GetPropType(PropName);
}

// Every value but an empty caption is written: no defaults.
const std::vector<TPublishedProp>& TMyMemoProp::Published() const {
  // Built on the first call and shared by all instances, so the accessors take the property as a
  // parameter and capture nothing.
  static const std::vector<TPublishedProp> table = [] {
    using namespace published;
    using P = TMyMemoProp;
    std::vector<TPublishedProp> t;
    Str<P>(t, u"Caption", [](P& p) { return p.Caption(); }, [](P& p, const String& v) { p.SetCaption(v); });
    // Only an object getter is set: the font is changed in place and never replaced.
    Row(t, u"Font", TPubKind::pkClass).Object = [](TCustomProp& c) -> TCustomProp* {
      return static_cast<P&>(c).Font();
    };
    Integer<P>(t, u"BackgroundColor", [](P& p) { return p.BackgroundColor(); },
               [](P& p, int v) { p.SetBackgroundColor(static_cast<TColor>(v)); });
    Integer<P>(t, u"Transparency", [](P& p) { return p.Transparency(); }, [](P& p, int v) { p.SetTransparency(v); });
    // The last argument gives a default that reset drops at once, so false has a row value like
    // true.
    Boolean<P>(t, u"ShowUnderLines", [](P& p) { return p.ShowUnderLines(); },
               [](P& p, bool v) { p.SetShowUnderLines(v); }, false)
        .Default.reset();
    Boolean<P>(t, u"Rounded", [](P& p) { return p.Rounded(); }, [](P& p, bool v) { p.SetRounded(v); }, true)
        .Default.reset();
    Integer<P>(t, u"RoundValue", [](P& p) { return p.RoundValue(); }, [](P& p, int v) { p.SetRoundValue(v); });
    Boolean<P>(t, u"Centered", [](P& p) { return p.Centered(); }, [](P& p, bool v) { p.SetCentered(v); }, false)
        .Default.reset();
    return t;
  }();
  return table;
}
