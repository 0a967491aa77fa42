// Turning and mirroring routines.
#include "canvas/base/FlexTranslate.h"

#include "platform/runtime/MathUtils.h"

#include <cmath>
#include <numbers>

namespace {
// Rounded, then moved back by Offset; wraps like the 32-bit coordinates it feeds.
int Nearest(long double x, int Offset) { return static_cast<int>(Round(static_cast<double>(x)) + Offset); }
}  // namespace

TPoint TranslatePoint(const TPoint& Point, const TTranslateInfo& TranslateInfo) {
  // The angle is negated because Y grows downwards: with Rotate 90 about (0, 0), the point (10, 0)
  // goes to (0, -10), a counterclockwise turn on screen.
  long double theta = -static_cast<long double>(TranslateInfo.Rotate) * std::numbers::pi_v<long double> / 180;
  long double s = std::sin(theta), c = std::cos(theta);
  long double dx = static_cast<long double>(Point.X) - TranslateInfo.Center.X;
  long double dy = static_cast<long double>(Point.Y) - TranslateInfo.Center.Y;
  if (TranslateInfo.Mirror) dx = -dx;
  return {Nearest(c * dx - s * dy, TranslateInfo.Center.X), Nearest(s * dx + c * dy, TranslateInfo.Center.Y)};
}

void TranslatePoints(TPointArray& Points, const TTranslateInfo& TranslateInfo) {
  for (TPoint& p : Points) p = TranslatePoint(p, TranslateInfo);
}

TRect TranslateRect(const TRect& Rect, const TTranslateInfo& TranslateInfo) {
  TPoint a = TranslatePoint(Rect.TopLeft(), TranslateInfo);
  TPoint b = TranslatePoint({Rect.Right, Rect.Bottom}, TranslateInfo);
  TRect r;
  // Turned corners may swap sides. The rectangle (0, 0, 10, 20) turned by 90 about (0, 0) gives
  // corners (0, 0) and (20, -10), ordered to (0, -10, 20, 0).
  OrderRect({a.X, a.Y, b.X, b.Y}, r);
  return r;
}

int RoundRotateToQuarter(int Rotate) {
  // 135 / 90 is 1.5, which rounds to 2 and gives 180.
  return static_cast<int>(Round(static_cast<double>(Rotate % 360) / 90)) * 90;
}
