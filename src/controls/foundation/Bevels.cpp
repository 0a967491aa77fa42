/*
 * Draws edges as nested one-pixel rings and shrinks the caller's rectangle with each, so later
 * drawing lands inside the bevel. Raised and lowered bevels differ only in which colour goes to
 * the top left.
 */
#include "controls/foundation/Bevels.h"

namespace {
constexpr TColor kBtnHighlight = static_cast<TColor>(0xFF000014);
constexpr TColor kBtnShadow = static_cast<TColor>(0xFF000010);
}  // namespace

void Frame3D(TCanvas& canvas, TRect& r, TColor topLeft, TColor bottomRight, int width) {
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetStyle(TPenStyle::psSolid);
  for (int i = 0; i < width; ++i) {
    canvas.Pen().SetColor(topLeft);
    canvas.Polyline({{r.Left, r.Bottom - 1}, {r.Left, r.Top}, {r.Right - 1, r.Top}});
    canvas.Pen().SetColor(bottomRight);
    // Ends at Left - 1 because a polyline omits its last pixel; the top-right and bottom-left
    // corners take this colour.
    canvas.Polyline({{r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left - 1, r.Bottom - 1}});
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
}

void DrawBevel(TCanvas& canvas, TRect& r, TBevelCut cut, int width) {
  if (cut == bvRaised) Frame3D(canvas, r, kBtnHighlight, kBtnShadow, width);
  else if (cut == bvLowered) Frame3D(canvas, r, kBtnShadow, kBtnHighlight, width);
  else if (cut != bvNone) r = {r.Left + width, r.Top + width, r.Right - width, r.Bottom - width};
}
