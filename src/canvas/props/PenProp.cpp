// The pen and line-cap properties.
#include "canvas/props/PenProp.h"

#include "canvas/props/FlexUtils.h"
#include "canvas/props/PublishedTable.h"
#include "platform/runtime/MathUtils.h"

namespace {

// One answer for the whole process, handed out by reference so that the probe and
// SetGeometricPensAnswer work on the same variable. Empty means not yet probed.
std::optional<bool>& GeometricAnswer() {
  static std::optional<bool> answer;
  return answer;
}

unsigned PenStyleNumber(TPenStyle style) {
  // Up to psInsideFrame the enumerators are used directly as the PS_ numbers, so their order
  // matters. Later styles are drawn solid.
  int s = static_cast<int>(style);
  return s <= static_cast<int>(TPenStyle::psInsideFrame) ? unsigned(s) : PS_SOLID;
}

const std::vector<String>& PenStyleNames() {
  // A name's position is the number that Published casts to TPenStyle, so the order must match the
  // enumeration.
  static const std::vector<String> names = {u"psSolid", u"psDash", u"psDot", u"psDashDot", u"psDashDotDot",
                                            u"psClear", u"psInsideFrame", u"psUserStyle", u"psAlternate"};
  return names;
}

const std::vector<String>& PenModeNames() {
  // Positions are cast to TPenMode in the same way; keep them in step with it.
  static const std::vector<String> names = {
      u"pmBlack", u"pmWhite", u"pmNop", u"pmNot", u"pmCopy", u"pmNotCopy", u"pmMergePenNot", u"pmMaskPenNot",
      u"pmMergeNotPen", u"pmMaskNotPen", u"pmMerge", u"pmNotMerge", u"pmMask", u"pmNotMask", u"pmXor", u"pmNotXor"};
  return names;
}

}  // namespace

bool ProbeGeometricPens() {
  std::optional<bool>& answer = GeometricAnswer();
  // Finds out by drawing whether wide dotted pens show their pattern. The test runs once, and
  // later calls return the kept answer.
  if (!answer) {
    TPixelImage image(10, 1);
    // A uniform background lets gaps in the line stand out from its dots.
    image.Fill(0xFFFFFFFF);
    TDeviceContext dc(&image);
    dc.SelectPen({PS_GEOMETRIC | PS_DOT | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 3, 0});
    // Starts and ends outside the 10 pixels, which keeps the line's ends out of the test.
    dc.MoveTo(-1, 0);
    dc.LineTo(11, 0);
    bool differs = false;
    // A solid line colours all pixels alike; any pixel unlike the first proves that there are
    // gaps.
    for (int x = 1; x < 10; ++x) differs |= image.Pixel(x, 0) != image.Pixel(0, 0);
    answer = differs;
  }
  return *answer;
}

// A value overrides the probe, and an empty one makes the next ProbeGeometricPens call draw again.
void SetGeometricPensAnswer(std::optional<bool> answer) { GeometricAnswer() = answer; }

// ---- TPenProp

TPenProp::TPenProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) { FPropType = ptComplex; }

void TPenProp::SetColor(TColor V) { published::SetField(*this, FColor, V); }
void TPenProp::SetPenStyle(TPenStyle V) { published::SetField(*this, FStyle, V); }
void TPenProp::SetMode(TPenMode V) { published::SetField(*this, FMode, V); }
void TPenProp::SetWidth(int V) { published::SetField(*this, FWidth, V); }
void TPenProp::SetEndCap(TPenEndCap V) { published::SetField(*this, FEndCap, V); }
void TPenProp::SetJoin(TPenJoin V) { published::SetField(*this, FJoin, V); }
void TPenProp::SetSolidAsInside(bool V) { published::SetField(*this, FSolidAsInside, V); }

void TPenProp::GetPaintData(int& AWidth, TPenStyle& AStyle, bool& IsGeometricPen, int Scale) {
  // Without a positive width there is no line, whatever the style or colour.
  if (FWidth <= 0) {
    AWidth = 0;
    AStyle = TPenStyle::psClear;
    IsGeometricPen = false;
    return;
  }
  // A visible line never gets thinner than one pixel: 1000 units at zoom 25 scale to 0 and are
  // raised to 1.
  AWidth = std::max(ScaleValue(FWidth, Scale), 1);
  AStyle = FStyle;
  // No colour wins over every style. Otherwise only a solid line wider than one pixel may turn
  // into psInsideFrame, which keeps the stroke within the shape's bounds.
  if (FColor == clNone)
    AStyle = TPenStyle::psClear;
  else if (FStyle == TPenStyle::psSolid && AWidth > 1 && FSolidAsInside)
    AStyle = TPenStyle::psInsideFrame;
  // A geometric pen is needed for a pattern wider than one pixel and for caps or joins that are
  // not round; even then the probe has the last word.
  IsGeometricPen = false;
  if (AStyle == TPenStyle::psClear)
    AWidth = 0;
  else if ((FStyle != TPenStyle::psSolid && AWidth > 1) || FEndCap != pecRound || FJoin != pjRound)
    IsGeometricPen = ProbeGeometricPens();
  // Ordinary GDI pens show a pattern only at a width of at most one pixel, so width is given up
  // for the pattern: psDash at 3 pixels stays 3 with a geometric pen and becomes 0 without. FStyle
  // is tested because a solid line may by now be psInsideFrame in AStyle and must keep its width.
  if (!IsGeometricPen && FStyle != TPenStyle::psSolid) AWidth = 0;
}

TLogPen TPenProp::CreatePen(int Scale) {
  int width;
  TPenStyle style;
  bool geometric;
  GetPaintData(width, style, geometric, Scale);
  TColorRef color = ColorToRGB(FColor);
  // An ordinary pen has no flags for caps and joins, so those settings count only for the
  // geometric one below.
  if (!geometric) return {PenStyleNumber(style), width, color};
  // Both tables are indexed by the enumerations' numbers and must follow their order: flat,
  // square, round here and bevel, miter, round below.
  static const unsigned caps[] = {PS_ENDCAP_FLAT, PS_ENDCAP_SQUARE, PS_ENDCAP_ROUND};
  static const unsigned joins[] = {PS_JOIN_BEVEL, PS_JOIN_MITER, PS_JOIN_ROUND};
  return {PS_GEOMETRIC | PenStyleNumber(style) | caps[FEndCap] | joins[FJoin], width, color};
}

void TPenProp::Setup(TCanvas* Canvas, int Scale) {
  if (!Canvas) return;
  Canvas->Pen().SetHandle(CreatePen(Scale));
  // The mode is not part of the pen description that CreatePen returns, so it is set separately.
  Canvas->Pen().SetMode(FMode);
}

int TPenProp::ActiveWidth() {
  if (FColor == clNone || FStyle == TPenStyle::psClear) return 0;
  int width;
  TPenStyle style;
  bool geometric;
  // Zoom 100 is fixed because the result is in document units and must not depend on the view.
  GetPaintData(width, style, geometric, 100);
  // A patterned pen that was reduced to width 0 still draws a line of one pixel, which is 1000
  // units.
  return width != 0 ? FWidth : 1000;
}

const std::vector<TPublishedProp>& TPenProp::Published() const {
  // Built on first use and shared by all pens; the accessors receive the object as an argument, so
  // the table holds nothing of a single pen.
  static const std::vector<TPublishedProp> table = [] {
    using namespace published;
    std::vector<TPublishedProp> t;
    Integer<TPenProp>(t, u"Color", [](TPenProp& p) { return p.Color(); },
                      [](TPenProp& p, int v) { p.SetColor(v); })
        .Default = Variant(0);
    Enum<TPenProp>(t, u"Style", PenStyleNames(), [](TPenProp& p) { return p.PenStyle(); },
                   [](TPenProp& p, int v) { p.SetPenStyle(static_cast<TPenStyle>(v)); })
        .Default = Variant(int(TPenStyle::psSolid));
    Enum<TPenProp>(t, u"Mode", PenModeNames(), [](TPenProp& p) { return p.Mode(); },
                   [](TPenProp& p, int v) { p.SetMode(static_cast<TPenMode>(v)); })
        .Default = Variant(int(TPenMode::pmCopy));
    Integer<TPenProp>(t, u"Width", [](TPenProp& p) { return p.Width(); },
                      [](TPenProp& p, int v) { p.SetWidth(v); })
        .Default = Variant(1000);
    Enum<TPenProp>(t, u"EndCap", {u"pecFlat", u"pecSquare", u"pecRound"}, [](TPenProp& p) { return p.EndCap(); },
                   [](TPenProp& p, int v) { p.SetEndCap(static_cast<TPenEndCap>(v)); })
        .Default = Variant(int(pecRound));
    Enum<TPenProp>(t, u"Join", {u"pjBevel", u"pjMiter", u"pjRound"}, [](TPenProp& p) { return p.Join(); },
                   [](TPenProp& p, int v) { p.SetJoin(static_cast<TPenJoin>(v)); })
        .Default = Variant(int(pjRound));
    Boolean<TPenProp>(
        t, u"SolidAsInside", [](TPenProp& p) { return p.SolidAsInside(); },
        [](TPenProp& p, bool v) { p.SetSolidAsInside(v); }, true);
    return t;
  }();
  return table;
}

// ---- TLineCapProp

TLineCapProp::TLineCapProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) {
  FPropType = ptComplex;
}

void TLineCapProp::SetCapStyle(int V) { published::SetField(*this, FCapStyle, V); }
void TLineCapProp::SetFixedSize(bool V) { published::SetField(*this, FFixedSize, V); }
void TLineCapProp::SetSize(int V) { published::SetField(*this, FSize, V); }
void TLineCapProp::SetFixedOutlineColor(bool V) { published::SetField(*this, FFixedOutlineColor, V); }
void TLineCapProp::SetOutlineColor(TColor V) { published::SetField(*this, FOutlineColor, V); }
void TLineCapProp::SetFixedFillColor(bool V) { published::SetField(*this, FFixedFillColor, V); }
void TLineCapProp::SetFillColor(TColor V) { published::SetField(*this, FFillColor, V); }

int TLineCapProp::GetActiveSize(int PenWidth, int PixelSize) const {
  // For a PixelSize of 1000 the scaling would change nothing. At 500 a size of 8000 becomes 4000.
  if (FFixedSize) return PixelSize == 1000 ? FSize : MulDiv(FSize, PixelSize, 1000);
  // The cap grows by twice what the pen has beyond one pixel: PenWidth 3000 at PixelSize 1000
  // gives 8000 + 2 * 2000 = 12000. A pen thinner than PixelSize makes it smaller. The sum is
  // formed in 64 bits and then clamped.
  return ClampToInt(std::int64_t{MulDiv(8000, PixelSize, 1000)} + 2 * (std::int64_t{PenWidth} - PixelSize));
}

const std::vector<TPublishedProp>& TLineCapProp::Published() const {
  static const std::vector<TPublishedProp> table = [] {
    using namespace published;
    using P = TLineCapProp;
    std::vector<TPublishedProp> t;
    Integer<P>(t, u"CapStyle", [](P& p) { return p.CapStyle(); }, [](P& p, int v) { p.SetCapStyle(v); })
        .Default = Variant(0);
    Boolean<P>(t, u"FixedSize", [](P& p) { return p.FixedSize(); }, [](P& p, bool v) { p.SetFixedSize(v); }, false);
    // The default equals the base size in GetActiveSize, so with a pen of 1000 and PixelSize 1000
    // the cap is 8000 whether FixedSize is set or not.
    Integer<P>(t, u"Size", [](P& p) { return p.Size(); }, [](P& p, int v) { p.SetSize(v); }).Default = Variant(8000);
    Boolean<P>(
        t, u"FixedOutlineColor", [](P& p) { return p.FixedOutlineColor(); },
        [](P& p, bool v) { p.SetFixedOutlineColor(v); }, false);
    Integer<P>(t, u"OutlineColor", [](P& p) { return p.OutlineColor(); }, [](P& p, int v) { p.SetOutlineColor(v); })
        .Default = Variant(0);
    Boolean<P>(
        t, u"FixedFillColor", [](P& p) { return p.FixedFillColor(); }, [](P& p, bool v) { p.SetFixedFillColor(v); },
        false);
    Integer<P>(t, u"FillColor", [](P& p) { return p.FillColor(); }, [](P& p, int v) { p.SetFillColor(v); })
        .Default = Variant(0xFFFFFF);
    return t;
  }();
  return table;
}
