// Helpers shared by the closed shapes: their outline as a new curve control and the pixel tests
// of rounded rectangles and ellipses.
#pragma once

#include "canvas/base/FlexControl.h"

class TFlexCurve;
class TBrushProp;

// The factor of cubic Bezier control points on a quarter circle, taken from 1.
constexpr double kBezierArcGap = 0.44771525017;

// A new curve on Source's window, parent and layer with every saved property of Source and the
// given points, made as one change; the curve is freed when anything fails.
TFlexCurve* CreateOutlineCurve(TFlexControl* Source, const TPointArray& Points, const TPointTypeArray& Types);

// Whether the shape counts as filled for hit tests: a brush that is not clear, or the window's
// SelectAsFilled.
bool IsHitFilled(TFlexOwner* Owner, TBrushProp& Brush);

// R grown by By on every side (shrunk for a negative By), saturating at the integer range.
TRect GrownRect(const TRect& R, std::int64_t By);
// R moved by (Dx, Dy), saturating at the integer range.
TRect ShiftedRect(const TRect& R, std::int64_t Dx, std::int64_t Dy);

// Pixel (X, Y) in the rectangle [Left, Right) x [Top, Bottom) whose corners are rounded by an
// ellipse Corner pixels wide and high (0: square corners).
bool RoundRectContains(const TRect& R, int Corner, int X, int Y);
// Pixel (X, Y) in the ellipse filling [Left, Right) x [Top, Bottom).
bool EllipseContains(const TRect& R, int X, int Y);
