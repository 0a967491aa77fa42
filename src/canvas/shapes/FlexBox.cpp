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
// The factor of cubic Bezier control points on a quarter circle, taken from 1.
constexpr double kBezierArcGap = 0.44771525017;

TRect Grown(const TRect& R, int By) { return {R.Left - By, R.Top - By, R.Right + By, R.Bottom + By}; }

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

TPoint TFlexBox::GetAnchorPoint() {
  TRect r = DocRect();
  TPoint p{r.Left + std::min(Width(), FRoundnessProp->Value()) / 2, r.Top};
  if (FOwner) FOwner->TransformPointIndirect(p);
  return p;
}

TPoint TFlexBox::GetDefaultLinkPoint(int Index) {
  int W = Width(), H = Height();
  int roundness = FRoundnessProp->Value();
  if (roundness == 0) {
    static const int kPoints[9][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}};
    if (Index < 0 || Index >= 9) return {};
    auto at = [](int size, int k) { return k == 0 ? 0 : k == 1 ? size / 2 : size; };
    return {at(W, kPoints[Index][0]), at(H, kPoints[Index][1])};
  }
  int r = roundness / 2;
  // Points that would pass the middle of a short side take the middle.
  int rx = W < roundness ? W / 2 : r, ry = H < roundness ? H / 2 : r;
  switch (Index) {
    case 0: return {rx, 0};
    case 1: return {W / 2, 0};
    case 2: return {W - rx, 0};
    case 3: return {W, ry};
    case 4: return {W, H / 2};
    case 5: return {W, H - ry};
    case 6: return {W - rx, H};
    case 7: return {W / 2, H};
    case 8: return {rx, H};
    case 9: return {0, H - ry};
    case 10: return {0, H / 2};
    case 11: return {0, ry};
    case 12: return {W / 2, H / 2};
    default: return {};
  }
}

int TFlexBox::GetDefaultLinkPointCount() { return FRoundnessProp->Value() != 0 ? 13 : 9; }

TRect TFlexBox::GetRefreshRect(int RefreshX, int RefreshY) {
  TRect r = TFlexControl::GetRefreshRect(RefreshX, RefreshY);
  int deviceWidth = 0;
  TPenStyle style;
  bool geometric = false;
  FPenProp->GetPaintData(deviceWidth, style, geometric, 100);
  if (!IsPenDrawn(style, deviceWidth)) return r;
  int width = FPenProp->Width();
  return Grown(r, FPenProp->EndCap() == pecSquare && geometric ? width : width / 2);
}

bool TFlexBox::HitRegionContains(const TRect& R, int X, int Y) {
  int scale = FOwner ? FOwner->Scale() : 100;
  int W = 0;
  TPenStyle style;
  bool geometric = false;
  FPenProp->GetPaintData(W, style, geometric, scale);
  int corner = ScaleValue(FRoundnessProp->Value(), scale);
  int a = W < 3 ? W : 2;
  bool noFrame = style == TPenStyle::psClear || style == TPenStyle::psInsideFrame || W < 2;
  TRect r = Grown(R, noFrame ? a : a + W / 2);
  TRect outerRect = corner > 0 ? (W > 1 ? TRect{r.Left + 1, r.Top + 1, r.Right, r.Bottom}
                                        : TRect{r.Left, r.Top, r.Right + 1, r.Bottom + 1})
                               : r;
  bool outer = RoundRectContains(outerRect, corner, X, Y);
  if (FAlwaysFilled || IsHitFilled(FOwner, *FBrushProp)) return outer;
  int w3 = std::max(W, 3);
  TRect in = Grown(r, -(a + w3));
  bool inner = corner <= 0 ? RoundRectContains({in.Left, in.Top, in.Right - 1, in.Bottom - 1}, 0, X, Y)
                           : RoundRectContains({in.Left, in.Top, in.Right + 1, in.Bottom + 1}, corner - w3, X, Y);
  return outer != inner;
}

bool TFlexBox::IsPointInside(int PaintX, int PaintY) {
  if (FRoundnessProp->Value() != 0 || FBrushProp->IsClear()) return HitRegionContains(PaintRect(), PaintX, PaintY);
  TRect doc = DocRect();
  TRect r = GetRefreshRect(doc.Left, doc.Top);
  if (FOwner) FOwner->TransformRect(r);
  return r.Contains(PaintX, PaintY);
}

void TFlexBox::Paint(TCanvas& Canvas, TRect& PaintRect) {
  int scale = FOwner ? FOwner->Scale() : 100;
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
    int saved = dc.SaveDC();
    if (corner > 0) {
      dc.BeginPath();
      dc.RoundRect(area.Left, area.Top, area.Right, area.Bottom, corner, corner);
      dc.EndPath();
      dc.ExtSelectClipRgn(dc.PathToRegion(), TRegionOp::And);
    } else {
      dc.ExtSelectClipRgn(TRegion(area), TRegionOp::And);
    }
    FBrushProp->PaintAlternate(Canvas, PaintRect, FOwner ? FOwner->PaintRect() : PaintRect, scale,
                               FOwner && FOwner->UseImageClipTransparent());
    dc.RestoreDC(saved);
    setup();
  }
  TRect r = PaintRect;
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
  int W = Width(), H = Height();
  int roundness = FRoundnessProp->Value();
  TPointArray points;
  TPointTypeArray types;
  if (roundness == 0) {
    points = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    types = {ptNode, ptNode, ptNode, ptEndNodeClose};
  } else {
    int h = roundness / 2;
    int k = ClampToInt(Round(roundness * kBezierArcGap / 2));
    points = {{h, 0},     {W - h, 0}, {W - k, 0}, {W, k},     {W, h},     {W, H - h}, {W, H - k},
              {W - k, H}, {W - h, H}, {h, H},     {k, H},     {0, H - k}, {0, H - h}, {0, h},
              {0, k},     {k, 0}};
    types = {ptNode, ptNode, ptControl, ptControl, ptNode, ptNode, ptControl, ptControl,
             ptNode, ptNode, ptControl, ptControl, ptNode, ptEndNodeClose, ptControl, ptControl};
  }
  return CreateOutlineCurve(this, points, types);
}
