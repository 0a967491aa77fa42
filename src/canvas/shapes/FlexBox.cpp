// TFlexBox: properties, painting, refresh rectangle and link points.
#include "canvas/shapes/FlexBox.h"

#include "canvas/base/FlexOwner.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/FlexUtils.h"
#include "canvas/props/PenProp.h"
#include "platform/gdi/Regions.h"

void TFlexBox::CreateProperties() {
  TFlexControl::CreateProperties();
  FBrushProp = new TBrushProp(Props(), u"Brush");
  FPenProp = new TPenProp(Props(), u"Pen");
  FRoundnessProp = new TIntProp(Props(), u"Roundness");
  FRoundnessProp->SetStyle(FRoundnessProp->Style().With(psScalable));
}

void TFlexBox::ControlCreate() {
  SetWidth(1);
  SetHeight(1);
  TFlexControl::ControlCreate();
  SetVisible(true);
}

int TFlexBox::PaintScale() const { return FOwner ? FOwner->Scale() : 100; }

void TFlexBox::Paint(TCanvas& Canvas, TRect& PaintRect) {
  int scale = PaintScale();
  FPenProp->Setup(&Canvas, scale);
  FBrushProp->Setup(&Canvas, scale);
  if (FBrushProp->IsPaintAlternate()) {
    {
      TRegion area(PaintRect);
      TClipScope clip(Canvas, &area);
      FBrushProp->PaintAlternate(Canvas, PaintRect, FOwner ? FOwner->PaintRect() : PaintRect, scale,
                                 FOwner && FOwner->UseImageClipTransparent());
    }
    FPenProp->Setup(&Canvas, scale);
    FBrushProp->Setup(&Canvas, scale);
  }
  TRect r = PaintRect;
  if (FPenProp->ActiveWidth() == 0) {
    ++r.Right;
    ++r.Bottom;
  }
  if (FRoundnessProp->Value() != 0) {
    int corner = ScaleValue(FRoundnessProp->Value(), scale);
    Canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, corner, corner);
  } else {
    Canvas.Rectangle(r);
  }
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

void TFlexBox::DoTranslate(const TTranslateInfo& TranslateInfo) {
  TFlexControl::DoTranslate(TranslateInfo);
  FBrushProp->Translate(TranslateInfo);
}

TRect TFlexBox::GetRefreshRect(int RefreshX, int RefreshY) {
  TRect r = TFlexControl::GetRefreshRect(RefreshX, RefreshY);
  int width;
  TPenStyle style;
  bool geometric;
  FPenProp->GetPaintData(width, style, geometric, PaintScale());
  if (style == TPenStyle::psClear || style == TPenStyle::psInsideFrame || width < 2) return r;
  int grow = FPenProp->EndCap() == pecSquare && geometric ? FPenProp->Width() : FPenProp->Width() / 2;
  return {r.Left - grow, r.Top - grow, r.Right + grow, r.Bottom + grow};
}

int TFlexBox::GetDefaultLinkPointCount() { return FRoundnessProp->Value() != 0 ? 13 : 9; }

TPoint TFlexBox::GetDefaultLinkPoint(int Index) {
  int w = Width(), h = Height();
  if (FRoundnessProp->Value() == 0) {
    static const int plain[9][2][2] = {{{0, 0}, {0, 0}}, {{1, 2}, {0, 0}}, {{1, 1}, {0, 0}}, {{1, 1}, {1, 2}}, {{1, 1}, {1, 1}},
                                       {{1, 2}, {1, 1}}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 2}}, {{1, 2}, {1, 2}}};
    if (Index < 0 || Index >= 9) return {};
    auto part = [](int size, const int (&f)[2]) { return f[0] == 0 ? 0 : f[1] == 2 ? size / 2 : size; };
    return {part(w, plain[Index][0]), part(h, plain[Index][1])};
  }
  int roundness = FRoundnessProp->Value();
  int r = roundness / 2;
  // Where the box is narrower than its corners, the corner points meet at the edge's centre.
  int rx = w < roundness ? w / 2 : r, ry = h < roundness ? h / 2 : r;
  const TPoint points[13] = {{rx, 0},         {w / 2, 0},     {w - rx, 0}, {w, ry},     {w, h / 2},
                             {w, h - ry},     {w - rx, h},    {w / 2, h},  {rx, h},     {0, h - ry},
                             {0, h / 2},      {0, ry},        {w / 2, h / 2}};
  return Index >= 0 && Index < 13 ? points[Index] : TPoint{};
}
