// Outline curves and pixel tests of the closed shapes.
#include "canvas/shapes/ShapeOutline.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/base/Finally.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/BrushProp.h"
#include "canvas/shapes/FlexCurve.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>

// Makes a curve control out of a shape's outline and decides whether a pixel lies in a rounded
// rectangle or an ellipse. Both pixel tests use the pixel's centre and share InEllipse.
TFlexCurve* CreateOutlineCurve(TFlexControl* Source, const TPointArray& Points, const TPointTypeArray& Types) {
  TFlexCurve* curve = TFlexControl::Create<TFlexCurve>(Source->Owner(), Source->Parent(), Source->Layer());
  try {
    curve->BeginUpdate();
    {
      // The inner block ends the update before the points are set, and also before the catch below
      // frees the curve.
      TFinally update{[curve] { curve->EndUpdate(); }};
      CopyControlState(Source, curve, nullptr, false);
      curve->SetDocRectValue(Source->DocRect());
    }
    // The points are relative to Source's top-left corner, where the curve now stands.
    curve->SetPointsEx(Points, Types);
  } catch (...) {
    curve->Free();
    throw;
  }
  return curve;
}

bool IsHitFilled(TFlexOwner* Owner, TBrushProp& Brush) {
  // A null Owner or one that is not a TFlexPanel gives null, and then the brush alone decides.
  auto* panel = dynamic_cast<TFlexPanel*>(Owner);
  return !Brush.IsClear() || (panel && panel->SelectAsFilled());
}

TRect GrownRect(const TRect& R, std::int64_t By) {
  // By is 64 bits wide, so the sums cannot wrap before clamping. A large negative By can cross the
  // edges: 0 to 4 with -3 becomes 3 to 1.
  return {ClampToInt(R.Left - By), ClampToInt(R.Top - By), ClampToInt(R.Right + By), ClampToInt(R.Bottom + By)};
}

TRect ShiftedRect(const TRect& R, std::int64_t Dx, std::int64_t Dy) {
  return {ClampToInt(R.Left + Dx), ClampToInt(R.Top + Dy), ClampToInt(R.Right + Dx), ClampToInt(R.Bottom + Dy)};
}

namespace {
// (X, Y) relative to the centre of an ellipse with half axes rx, ry, in pixel centres.
bool InEllipse(double dx, double dy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return false;
  return (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) <= 1.0;
}
}  // namespace

bool RoundRectContains(const TRect& R, int Corner, int X, int Y) {
  if (X < R.Left || X >= R.Right || Y < R.Top || Y >= R.Bottom) return false;
  if (Corner <= 0) return true;
  // Corner is a full diameter, limited to the box so that opposite corners meet at most in the
  // middle.
  double rx = std::min(Corner, R.Width()) / 2.0, ry = std::min(Corner, R.Height()) / 2.0;
  double px = X + 0.5, py = Y + 0.5;
  double cx = px < R.Left + rx ? R.Left + rx : px > R.Right - rx ? R.Right - rx : px;
  double cy = py < R.Top + ry ? R.Top + ry : py > R.Bottom - ry ? R.Bottom - ry : py;
  // Between the corner centres on either axis the edge is straight. In a 10 by 10 box with Corner
  // 4, pixel (0, 0) gives 1.125 in InEllipse and is outside; (1, 0) gives 0.625 and is inside.
  if (cx == px || cy == py) return true;
  return InEllipse(px - cx, py - cy, rx, ry);
}

bool EllipseContains(const TRect& R, int X, int Y) {
  if (X < R.Left || X >= R.Right || Y < R.Top || Y >= R.Bottom) return false;
  return InEllipse(X + 0.5 - (R.Left + R.Right) / 2.0, Y + 0.5 - (R.Top + R.Bottom) / 2.0, R.Width() / 2.0,
                   R.Height() / 2.0);
}
