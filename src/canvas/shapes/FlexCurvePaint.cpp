// TFlexCurve: painting (path, fills, caps), the refresh rectangle and the hit test.
#include "canvas/shapes/FlexCurve.h"

#include "canvas/panel/FlexPanel.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/PenProp.h"
#include "canvas/shapes/LineCaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>

namespace {
TFlexPanel* PanelOf(TFlexOwner* Owner) { return dynamic_cast<TFlexPanel*>(Owner); }

// Fills the closed figures of the path with a brush that paints itself, clipped to them.
void PaintAlternateFill(TCanvas& Canvas, TBrushProp& Brush, const TRect& PaintRect, TFlexOwner* Owner,
                        const TPointArray& Points, const TPointTypeArray& Types, const TPathInfo* Info, bool Original) {
  TDeviceContext& dc = Canvas.RequireHandle();
  bool all = true;
  // The last two flags pick open and closed figures, so open ones get no fill here.
  if (!EmitPathToDC(dc, Points, Types, Info, Original, all, false, true)) return;
  // Only the part inside the clipping counts: a shape far larger than the view is not filled whole.
  TRegion area = dc.PathToRegion(dc.ClipBox());
  // The state is saved first because the clip set next must end with the fill: the outline drawn
  // afterwards would lose the half of the pen outside the figure.
  int saved = dc.SaveDC();
  dc.ExtSelectClipRgn(area, TRegionOp::And);
  Brush.PaintAlternate(Canvas, PaintRect, Owner ? Owner->PaintRect() : PaintRect, Owner ? Owner->Scale() : 100,
                       Owner && Owner->UseImageClipTransparent());
  dc.RestoreDC(saved);
}
}  // namespace

void TFlexCurve::Paint(TCanvas& Canvas, TRect& PaintRect) {
  int scale = FOwner ? FOwner->Scale() : 100;
  TPointArray points = GetTransformPoints(PaintRect.Left, PaintRect.Top, scale);
  if (points.empty()) return;
  PaintPath(Canvas, PaintRect, points);
  if (FBeginCapProp->CapStyle() != 0 || FEndCapProp->CapStyle() != 0) PaintCaps(Canvas, points);
  Canvas.Changed();
}

// Curves and shapes with several figures go through a device path; a single straight figure goes
// through Polygon or Polyline. A brush that paints itself fills first, so the outline lands on top
// of it.
void TFlexCurve::PaintPath(TCanvas& Canvas, const TRect& PaintRect, const TPointArray& Points) {
  int scale = FOwner ? FOwner->Scale() : 100;
  auto setup = [&] {
    FPenProp->Setup(&Canvas, scale);
    FBrushProp->Setup(&Canvas, scale);
  };
  setup();
  TFlexPanel* panel = PanelOf(FOwner);
  bool original = panel && panel->UseOriginalBezier();
  const TPathInfo* info = GetPointsInfo();
  bool alternate = FBrushProp->IsPaintAlternate() && !FBrushProp->IsClear();
  TDeviceContext& dc = Canvas.RequireHandle();
  bool all = true;
  if (info->IsCurve || info->Figures.size() > 1) {
    if (FBrushProp->IsClear()) {
      if (EmitPathToDC(dc, Points, FPointTypes, info, false, all, true, true)) dc.StrokePath();
    } else if (alternate) {
      PaintAlternateFill(Canvas, *FBrushProp, PaintRect, FOwner, Points, FPointTypes, info, original);
      // The fill has drawn with the canvas, so pen and brush are set again and the handle is asked
      // for anew before stroking.
      setup();
      TDeviceContext& again = Canvas.RequireHandle();
      if (EmitPathToDC(again, Points, FPointTypes, info, false, all, true, true)) again.StrokePath();
    } else {
      if (EmitPathToDC(dc, Points, FPointTypes, info, original, all, false, true)) dc.StrokeAndFillPath();
      // StrokeAndFillPath would close and fill open figures, so these are kept out of it and get a
      // second path that is stroked without a fill.
      bool open =
          std::any_of(info->Figures.begin(), info->Figures.end(), [](const TPathFigureInfo& f) { return !f.IsClosed; });
      if (open && EmitPathToDC(dc, Points, FPointTypes, info, original, all, true, false)) dc.StrokePath();
    }
    return;
  }
  bool closed = !info->Figures.empty() && info->Figures[0].IsClosed;
  if (alternate && closed) {
    PaintAlternateFill(Canvas, *FBrushProp, PaintRect, FOwner, Points, FPointTypes, info, false);
    setup();
  }
  // LastPoint is an index, so one is added to get a count: 3 gives 4 points. A negative value or a
  // missing figure takes all points, and min keeps the copy inside the array.
  std::size_t last = info->Figures.empty() || info->Figures[0].LastPoint < 0
                         ? Points.size()
                         : std::min(Points.size(), static_cast<std::size_t>(info->Figures[0].LastPoint) + 1);
  TPointArray figure(Points.begin(), Points.begin() + last);
  if (closed)
    Canvas.Polygon(figure);
  else
    Canvas.Polyline(figure);
}

void TFlexCurve::PaintCaps(TCanvas& Canvas, const TPointArray& Points) {
  int scale = FOwner ? FOwner->Scale() : 100;
  int penWidth = 0;
  TPenStyle style;
  bool geometric = false;
  FPenProp->GetPaintData(penWidth, style, geometric, scale);
  TColor penColor = FPenProp->Color();
  // A cap takes the pen colour unless its own is fixed. clNone is turned into kNoCapColor instead
  // of going through ColorToRGB as if it were a real colour.
  auto describe = [&](TLineCapProp& cap) {
    TCapPaintInfo info;
    info.CapStyle = cap.CapStyle();
    TColor outline = cap.FixedOutlineColor() ? cap.OutlineColor() : penColor;
    TColor fill = cap.FixedFillColor() ? cap.FillColor() : penColor;
    info.OutlineColor = outline == clNone ? kNoCapColor : ColorToRGB(outline);
    info.FillColor = fill == clNone ? kNoCapColor : ColorToRGB(fill);
    // Sizes are in thousandths of a pixel at scale 100, so dividing by 100000 removes both the
    // thousandths and the percent: 5000 at scale 200 gives 10 pixels.
    info.Size = MulDiv(cap.GetActiveSize(FPenProp->ActiveWidth(), 1000), scale, 100000);
    return info;
  };
  TDeviceContext& dc = Canvas.RequireHandle();
  PaintCurveCaps(dc, penWidth, describe(*FBeginCapProp), GetPointsInfo(), FPointTypes, Points, describe(*FEndCapProp));
}

// The margin m is in document units, 1000 to a pixel at scale 100. A miter join can reach far past
// its corner and gets five pen widths, so a pen of 3000 adds 15000 per side; with other visible
// pens that width adds 3000 + 2000 = 5000.
TRect TFlexCurve::GetRefreshRect(int RefreshX, int RefreshY) {
  int paintWidth = 0;
  TPenStyle style;
  bool geometric = false;
  FPenProp->GetPaintData(paintWidth, style, geometric, 100);
  std::int64_t m;
  if (paintWidth <= 0)
    m = 1000;
  else if (geometric && FPenProp->Join() == pjMiter)
    m = std::int64_t{FPenProp->Width()} * 5;
  else
    m = std::int64_t{FPenProp->Width()} + 2000;
  if (FBeginCapProp->CapStyle() != 0 || FEndCapProp->CapStyle() != 0) {
    int penWidth = paintWidth > 0 ? FPenProp->Width() : paintWidth;
    std::int64_t b = 0;
    for (TLineCapProp* cap : {FBeginCapProp, FEndCapProp}) {
      TLineCapInfo info;
      if (!GetLineCapInfo(cap->CapStyle(), info, cap->GetActiveSize(penWidth, 1000))) continue;
      b = std::max(
          {b, std::int64_t{std::max(info.Bounds.Width(), 0)}, std::int64_t{std::max(info.Bounds.Height(), 0)}});
    }
    m += b;
  }
  return {ClampToInt(RefreshX - m), ClampToInt(RefreshY - m), ClampToInt(std::int64_t{RefreshX} + Width() + m),
          ClampToInt(std::int64_t{RefreshY} + Height() + m)};
}

bool TFlexCurve::IsPointInside(int PaintX, int PaintY) {
  TPoint p = OwnerToClient({PaintX, PaintY});
  int scale = FOwner ? FOwner->Scale() : 100;
  // The 4 pixels of slack are converted at the current scale, so they look the same at any zoom;
  // half the pen is added because the line spreads to both sides of the path.
  std::int64_t tol = std::int64_t{UnScaleValue(4, scale)} + FPenProp->ActiveWidth() / 2;
  if (p.X < -tol || p.Y < -tol || p.X > Width() + tol || p.Y > Height() + tol) return false;
  TFlexPanel* panel = PanelOf(FOwner);
  // A panel can ask for clear shapes to be selected as filled; with another kind of owner the
  // brush alone decides.
  bool filled = !FBrushProp->IsClear() || (panel && panel->SelectAsFilled());
  return HitTestPath(FPoints, FPointTypes, p, GetPointsInfo(), nullptr, ClampToInt(tol), filled,
                     FPenProp->ActiveWidth() > 0);
}
