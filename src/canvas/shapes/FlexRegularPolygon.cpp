// TFlexRegularPolygon: the unit shape, its corners, painting and hit test.
#include "canvas/shapes/FlexRegularPolygon.h"

#include "canvas/props/BrushProp.h"
#include "canvas/props/PenProp.h"
#include "canvas/shapes/FlexCurve.h"
#include "canvas/shapes/ShapeOutline.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Keeps the polygon in a unit form, corners on a circle of radius one shifted to start at zero,
// and stretches it to whatever rectangle is needed. PropChanged rebuilds the unit form when the
// sides or the angle change, and then, as after a change of size, the corner list and its path
// data. Hit testing, link points, the anchor and the conversion to a curve read that list in
// document units. Painting stretches the unit form directly to the paint rectangle instead.
int Degrees(int Angle) { return ((Angle % 360) + 360) % 360; }
}  // namespace

void TFlexRegularPolygon::CreateProperties() {
  TFlexControl::CreateProperties();
  FBrushProp = new TBrushProp(Props(), u"Brush");
  FPenProp = new TPenProp(Props(), u"Pen");
  FAngleProp = new TIntProp(Props(), u"Angle");
  FSidesProp = new TIntProp(Props(), u"Sides");
}

void TFlexRegularPolygon::ControlCreate() {
  SetWidth(1);
  SetHeight(1);
  FBrushProp->SetColor(clNone);
  FBrushProp->SetBrushStyle(TBrushStyle::bsSolid);
  FSidesProp->SetValue(4);
  TFlexControl::ControlCreate();
  SetVisible(true);
}

void TFlexRegularPolygon::MakeEtalon() {
  int sides = FSidesProp->Value();
  FEtalon.clear();
  FEtalonDX = FEtalonDY = FEtalonDXDY = 0;
  // A count out of range leaves the unit form empty. CornersFor then returns no corners and Paint
  // draws nothing.
  if (sides < kMinSides || sides > kMaxSides) return;
  FEtalon.resize(sides);
  // The added 90 degrees put corner 0 at the top, since Y grows downwards: with Angle 0 it is (0,
  // -1). Four sides therefore make a diamond, and Angle 45 makes an upright square.
  double a0 = (FAngleProp->Value() + 90) * std::numbers::pi / 180;
  // The bounds may start at zero because the centre lies inside every regular polygon of three or
  // more corners.
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < sides; ++i) {
    double a = a0 + i * 2 * std::numbers::pi / sides;
    FEtalon[i] = {std::cos(a), -std::sin(a)};
    minX = std::min(minX, FEtalon[i].X);
    maxX = std::max(maxX, FEtalon[i].X);
    minY = std::min(minY, FEtalon[i].Y);
    maxY = std::max(maxY, FEtalon[i].Y);
  }
  for (auto& p : FEtalon) p = {p.X - minX, p.Y - minY};
  FEtalonDX = maxX - minX;
  FEtalonDY = maxY - minY;
  FEtalonDXDY = FEtalonDY > 0 ? FEtalonDX / FEtalonDY : 0;
}

TPointArray TFlexRegularPolygon::CornersFor(const TRect& R) const {
  // Each axis has its own scale, so the shape fills R even when that distorts it. A triangle is
  // about 1.732 wide in unit form. In a rectangle 300 wide, its top corner at 0.866 lands at X =
  // 150.
  double sx = FEtalonDX > 0 ? R.Width() / FEtalonDX : 0;
  double sy = FEtalonDY > 0 ? R.Height() / FEtalonDY : 0;
  TPointArray corners(FEtalon.size());
  for (std::size_t i = 0; i < FEtalon.size(); ++i)
    corners[i] = {ClampToInt(Round(sx * FEtalon[i].X) + R.Left), ClampToInt(Round(sy * FEtalon[i].Y) + R.Top)};
  return corners;
}

void TFlexRegularPolygon::UpdatePoints() {
  FPoints = CornersFor({0, 0, Width(), Height()});
  FPointTypes.assign(FPoints.size(), ptNode);
  // The closing mark sits on the last corner and joins it to the first. An empty list has no last
  // element to mark.
  if (!FPointTypes.empty()) FPointTypes.back() = ptEndNodeClose;
  BuildPathInfo(FPoints, FPointTypes, FPathInfo);
}

void TFlexRegularPolygon::PropChanged(TObject* Sender, TCustomProp* Prop) {
  if (Prop == FSidesProp || Prop == FAngleProp) {
    int sides = FSidesProp->Value();
    if (sides < kMinSides || sides > kMaxSides) {
      // The new value runs this handler again.
      FSidesProp->SetValue(std::clamp(sides, kMinSides, kMaxSides));
      return;
    }
    double oldDX = FEtalonDX, oldDY = FEtalonDY;
    MakeEtalon();
    // A loading stream brings its own height, whatever order its properties come in.
    bool loading = Props()->DataMode() == plmLoading || FState.Has(fsLoading);
    // A new number of sides changes the proportions of the unit form, so the height follows while
    // the width stays. A triangle 100000 wide and 86603 high becomes a square about 100000 high.
    // On the first build the old extents are zero and the height is left alone.
    if (Prop == FSidesProp && !loading && oldDX > 0 && oldDY > 0 && FEtalonDX > 0 && FEtalonDY > 0) {
      THistory* history = FOwner ? FOwner->History() : nullptr;
      // The height is a consequence of the new side count, so it gets no history record of its
      // own. Recording must come back on even when SetHeight throws.
      if (history) history->DisableRecording();
      try {
        SetHeight(ClampToInt(Round(Height() * (oldDX / oldDY) * (FEtalonDY / FEtalonDX))));
      } catch (...) {
        if (history) history->EnableRecording();
        throw;
      }
      if (history) history->EnableRecording();
    }
  }
  if (Prop == FSidesProp || Prop == FAngleProp || Prop == FWidthProp || Prop == FHeightProp) UpdatePoints();
  TFlexControl::PropChanged(Sender, Prop);
}

void TFlexRegularPolygon::PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) {
  if (Prop == FSidesProp)
    IsStored = FSidesProp->Value() != 4;
  else if (Prop == FAngleProp)
    IsStored = FAngleProp->Value() != 0;
  else
    TFlexControl::PropStored(Sender, Prop, IsStored, PropName);
}

void TFlexRegularPolygon::DoTranslate(const TTranslateInfo& TranslateInfo) {
  TFlexControl::DoTranslate(TranslateInfo);
  int a = Degrees(FAngleProp->Value());
  // The mirror comes before the turn: 30 degrees mirrored and rotated by 90 gives -30 + 90 = 60.
  // Mirrored alone it gives 330.
  int turned = Degrees((TranslateInfo.Mirror ? -a : a) + TranslateInfo.Rotate);
  if (turned != a) FAngleProp->SetValue(turned);
  FBrushProp->Translate(TranslateInfo);
}

TPoint TFlexRegularPolygon::GetAnchorPoint() {
  return FPoints.empty() ? TFlexControl::GetAnchorPoint() : ClientToOwner(FPoints[0]);
}

TPoint TFlexRegularPolygon::GetDefaultLinkPoint(int Index) {
  if (Index < 0 || Index >= static_cast<int>(FPoints.size())) return {};
  return FPoints[Index];
}

TRect TFlexRegularPolygon::GetRefreshRect(int RefreshX, int RefreshY) {
  TRect r = TFlexControl::GetRefreshRect(RefreshX, RefreshY);
  int width = FPenProp->ActiveWidth();
  if (width <= 0) return r;
  // Half of the pen lies outside the corners, and a margin of 2000 is added to it.
  return GrownRect(r, width / 2 + 2000);
}

bool TFlexRegularPolygon::IsPointInside(int PaintX, int PaintY) {
  TPoint p = OwnerToClient({PaintX, PaintY});
  int scale = FOwner ? FOwner->Scale() : 100;
  // The reach is four pixels at the current zoom plus half the pen. The sum is made in 64 bits so
  // that a very wide pen cannot overflow it, and is clamped only for the call below.
  std::int64_t tol = std::int64_t{UnScaleValue(4, scale)} + FPenProp->ActiveWidth() / 2;
  if (p.X < -tol || p.Y < -tol || p.X > Width() + tol || p.Y > Height() + tol) return false;
  return HitTestPath(FPoints, FPointTypes, p, &FPathInfo, nullptr, ClampToInt(tol), IsHitFilled(FOwner, *FBrushProp),
                     FPenProp->ActiveWidth() > 0);
}

void TFlexRegularPolygon::Paint(TCanvas& Canvas, TRect& PaintRect) {
  TPointArray corners = CornersFor(PaintRect);
  if (corners.empty()) return;
  int scale = FOwner ? FOwner->Scale() : 100;
  auto setup = [&] {
    FPenProp->Setup(&Canvas, scale);
    FBrushProp->Setup(&Canvas, scale);
  };
  setup();
  if (FBrushProp->IsPaintAlternate() && !FBrushProp->IsClear()) {
    TDeviceContext& dc = Canvas.RequireHandle();
    int saved = dc.SaveDC();
    // PathToRegion fills the path by the current fill mode, so the old mode may return only after
    // the region is made.
    int oldMode = dc.SetPolyFillMode(WINDING);
    dc.BeginPath();
    dc.Polygon(corners);
    dc.EndPath();
    // Only the part inside the clipping counts: a shape far larger than the view is not filled whole.
    TRegion area = dc.PathToRegion(dc.ClipBox());
    dc.SetPolyFillMode(oldMode);
    dc.ExtSelectClipRgn(area, TRegionOp::And);
    FBrushProp->PaintAlternate(Canvas, PaintRect, FOwner ? FOwner->PaintRect() : PaintRect, scale,
                               FOwner && FOwner->UseImageClipTransparent());
    dc.RestoreDC(saved);
    // The brush has painted on this canvas and the device state was rolled back, so pen and brush
    // are set up again for the polygon below.
    setup();
  }
  Canvas.Polygon(corners);
  Canvas.Changed();
}

TFlexControl* TFlexRegularPolygon::CreateCurveControl() { return CreateOutlineCurve(this, FPoints, FPointTypes); }
