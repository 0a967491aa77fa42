// TFlexBox: painting, hit test, link points and the outline as a curve.
#include "canvas/shapes/FlexBox.h"

#include "canvas/panel/FlexPanel.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/PenProp.h"
#include "canvas/shapes/FlexCurve.h"
#include "canvas/shapes/ShapeOutline.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>

namespace {
// A point of values that a hostile stream may push past the integer range.
TPoint At(std::int64_t X, std::int64_t Y) { return {ClampToInt(X), ClampToInt(Y)}; }

// Tells whether the pen paints a frame that reaches beyond the rectangle. HitRegionContains tests
// the opposite with the same conditions in noFrame, so the two must change together.
bool IsPenDrawn(TPenStyle Style, int DeviceWidth) {
  return Style != TPenStyle::psClear && Style != TPenStyle::psInsideFrame && DeviceWidth >= 2;
}
}  // namespace

void TFlexBox::CreateProperties() {
  TFlexControl::CreateProperties();
  FBrushProp = new TBrushProp(Props(), u"Brush");
  FPenProp = new TPenProp(Props(), u"Pen");
  FRoundnessProp = new TIntProp(Props(), u"Roundness");
  FRoundnessProp->SetStyle({psVisible, psScalable});
}

void TFlexBox::ControlCreate() {
  SetWidth(1);
  SetHeight(1);
  TFlexControl::ControlCreate();
  SetVisible(true);
}

void TFlexBox::DoTranslate(const TTranslateInfo& TranslateInfo) {
  TFlexControl::DoTranslate(TranslateInfo);
  FBrushProp->Translate(TranslateInfo);
}

void TFlexBox::PropChanged(TObject* Sender, TCustomProp* Prop) {
  TFlexControl::PropChanged(Sender, Prop);
  if (Prop == FRoundnessProp) DoNotify(fnAnchorPoints);
}

void TFlexBox::PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) {
  if (Prop == FRoundnessProp)
    IsStored = FRoundnessProp->Value() != 0;
  else
    TFlexControl::PropStored(Sender, Prop, IsStored, PropName);
}

// The anchor sits where the straight part of the top edge begins. Width 100 and roundness 40 put
// it 20 from the left; width 30 and roundness 40 put it at 15, the middle.
TPoint TFlexBox::GetAnchorPoint() {
  TRect r = DocRect();
  TPoint p{r.Left + std::min(Width(), FRoundnessProp->Value()) / 2, r.Top};
  if (FOwner) FOwner->TransformPointIndirect(p);
  return p;
}

// Points are relative to the box's left top corner. There are two numberings, both clockwise from
// the left end of the top edge with the centre last, so an index such as 3 means another place
// once the roundness becomes nonzero.
TPoint TFlexBox::GetDefaultLinkPoint(int Index) {
  int W = Width(), H = Height();
  int roundness = FRoundnessProp->Value();
  if (roundness == 0) {
    static const int kPoints[9][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}};
    if (Index < 0 || Index >= 9) return {};
    auto at = [](int size, int k) { return k == 0 ? 0 : k == 1 ? size / 2 : size; };
    return {at(W, kPoints[Index][0]), at(H, kPoints[Index][1])};
  }
  std::int64_t w = W, h = H, r = roundness / 2;
  // Points that would pass the middle of a short side take the middle.
  std::int64_t rx = W < roundness ? w / 2 : r, ry = H < roundness ? h / 2 : r;
  // With W 100, H 30 and roundness 40, rx is 20 and ry is 15, so cases 3, 4 and 5 fall together on
  // (100, 15).
  switch (Index) {
    case 0: return At(rx, 0);
    case 1: return At(w / 2, 0);
    case 2: return At(w - rx, 0);
    case 3: return At(w, ry);
    case 4: return At(w, h / 2);
    case 5: return At(w, h - ry);
    case 6: return At(w - rx, h);
    case 7: return At(w / 2, h);
    case 8: return At(rx, h);
    case 9: return At(0, h - ry);
    case 10: return At(0, h / 2);
    case 11: return At(0, ry);
    case 12: return At(w / 2, h / 2);
    default: return {};
  }
}

int TFlexBox::GetDefaultLinkPointCount() { return FRoundnessProp->Value() != 0 ? 13 : 9; }

TRect TFlexBox::GetRefreshRect(int RefreshX, int RefreshY) {
  TRect r = TFlexControl::GetRefreshRect(RefreshX, RefreshY);
  int deviceWidth = 0;
  TPenStyle style;
  bool geometric = false;
  FPenProp->GetPaintData(deviceWidth, style, geometric, PaintScale());
  if (!IsPenDrawn(style, deviceWidth)) return r;
  // The growth is in document units, although the pen's visibility was judged in device pixels at
  // the current scale. A width of 3000 grows the rectangle by 1500, or by 3000 for a geometric pen
  // with square ends.
  int width = FPenProp->Width();
  return GrownRect(r, FPenProp->EndCap() == pecSquare && geometric ? width : width / 2);
}

// Works in device pixels with an outer and an inner outline. A drawn pen of width 6 gives a = 2:
// the outer outline lies 5 outside R and the inner one 3 inside it, before the one-pixel
// corrections.
bool TFlexBox::HitRegionContains(const TRect& R, int X, int Y) {
  int scale = PaintScale();
  int W = 0;
  TPenStyle style;
  bool geometric = false;
  FPenProp->GetPaintData(W, style, geometric, scale);
  int corner = ScaleValue(FRoundnessProp->Value(), scale);
  int a = W < 3 ? W : 2;
  bool noFrame = style == TPenStyle::psClear || style == TPenStyle::psInsideFrame || W < 2;
  TRect r = GrownRect(R, noFrame ? a : a + W / 2);
  TRect outerRect = corner > 0 ? (W > 1 ? TRect{r.Left + 1, r.Top + 1, r.Right, r.Bottom}
                                        : TRect{r.Left, r.Top, r.Right + 1, r.Bottom + 1})
                               : r;
  bool outer = RoundRectContains(outerRect, corner, X, Y);
  if (FAlwaysFilled || IsHitFilled(FOwner, *FBrushProp)) return outer;
  // At least three pixels, so that a hairline frame can still be hit with the mouse.
  int w3 = std::max(W, 3);
  TRect in = GrownRect(r, -(std::int64_t{a} + w3));
  bool inner = corner <= 0 ? RoundRectContains({in.Left, in.Top, in.Right - 1, in.Bottom - 1}, 0, X, Y)
                           : RoundRectContains({in.Left, in.Top, in.Right + 1, in.Bottom + 1}, corner - w3, X, Y);
  return outer != inner;
}

bool TFlexBox::IsPointInside(int PaintX, int PaintY) {
  // Square corners and a filled brush need only a rectangle test. A clear brush goes the long way
  // even with FAlwaysFilled set, which HitRegionContains honours itself.
  if (FRoundnessProp->Value() != 0 || FBrushProp->IsClear()) return HitRegionContains(PaintRect(), PaintX, PaintY);
  TRect doc = DocRect();
  TRect r = GetRefreshRect(doc.Left, doc.Top);
  if (FOwner) FOwner->TransformRect(r);
  return r.Contains(PaintX, PaintY);
}

void TFlexBox::Paint(TCanvas& Canvas, TRect& PaintRect) {
  int scale = PaintScale();
  auto setup = [&] {
    FPenProp->Setup(&Canvas, scale);
    FBrushProp->Setup(&Canvas, scale);
  };
  setup();
  int corner = ScaleValue(FRoundnessProp->Value(), scale);
  if (FBrushProp->IsPaintAlternate() && !FBrushProp->IsClear()) {
    int deviceWidth = 0;
    TPenStyle style;
    bool geometric = false;
    FPenProp->GetPaintData(deviceWidth, style, geometric, scale);
    TRect area = PaintRect;
    if (corner > 0 && deviceWidth > 1) area = {area.Left + 1, area.Top + 1, area.Right, area.Bottom};
    else if (corner > 0) area = {area.Left, area.Top, area.Right + 1, area.Bottom + 1};
    TDeviceContext& dc = Canvas.RequireHandle();
    // The clipping set for the fill has to end with it, or the outline drawn below would be cut
    // off at the same border.
    int saved = dc.SaveDC();
    if (corner > 0) {
      dc.BeginPath();
      dc.RoundRect(area.Left, area.Top, area.Right, area.Bottom, corner, corner);
      dc.EndPath();
      // Only the part inside the clipping counts: a shape far larger than the view is not filled whole.
      dc.ExtSelectClipRgn(dc.PathToRegion(dc.ClipBox()), TRegionOp::And);
    } else {
      dc.ExtSelectClipRgn(TRegion(area), TRegionOp::And);
    }
    FBrushProp->PaintAlternate(Canvas, PaintRect, FOwner ? FOwner->PaintRect() : PaintRect, scale,
                               FOwner && FOwner->UseImageClipTransparent());
    dc.RestoreDC(saved);
    // RestoreDC also takes back pen and brush selections made since SaveDC, so both are set up
    // again for the outline.
    setup();
  }
  TRect r = PaintRect;
  // GDI leaves a figure drawn without an outline one pixel short at right and bottom. The copy r
  // is widened for that, and the caller's PaintRect stays as it was.
  if (FPenProp->ActiveWidth() == 0) {
    ++r.Right;
    ++r.Bottom;
  }
  if (corner > 0)
    Canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, corner, corner);
  else
    Canvas.Rectangle(r);
  Canvas.Changed();
}

TFlexControl* TFlexBox::CreateCurveControl() {
  std::int64_t W = Width(), H = Height();
  int roundness = FRoundnessProp->Value();
  TPointArray points;
  TPointTypeArray types;
  if (roundness == 0) {
    points = {At(0, 0), At(W, 0), At(W, H), At(0, H)};
    types = {ptNode, ptNode, ptNode, ptEndNodeClose};
  } else {
    // h is the distance from a corner to the nodes where its arc starts and ends, k the distance
    // to the arc's control points. Roundness 40 gives h = 20.
    std::int64_t h = roundness / 2;
    std::int64_t k = Round(roundness * kBezierArcGap / 2);
    points = {At(h, 0),     At(W - h, 0), At(W - k, 0), At(W, k),     At(W, h),     At(W, H - h),
              At(W, H - k), At(W - k, H), At(W - h, H), At(h, H),     At(k, H),     At(0, H - k),
              At(0, H - h), At(0, h),     At(0, k),     At(k, 0)};
    // Entry i describes point i. Each arc is node, control, control, node; the last one runs from
    // the closing node (0, h) back to (h, 0), so its two controls come after ptEndNodeClose.
    types = {ptNode, ptNode, ptControl, ptControl, ptNode, ptNode, ptControl, ptControl,
             ptNode, ptNode, ptControl, ptControl, ptNode, ptEndNodeClose, ptControl, ptControl};
  }
  return CreateOutlineCurve(this, points, types);
}
