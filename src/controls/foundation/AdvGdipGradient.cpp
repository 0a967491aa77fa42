// Colours of the control library as ARGB, and FillGradientShape.
#include "controls/foundation/AdvGdipGraphics.h"

#include "controls/foundation/GdipPictures.h"

#include <optional>

namespace RidIZER {

// Turns control colours into ARGB values and paints one rectangle or path from a parameter set.
// FillGradientShape picks a brush by gradient type, sends it through one fill helper that chooses
// between path and rectangle, and then draws the border over the fill. The brushes and the pen are
// locals, so they are released on leaving their blocks.
ARGB MakeARGBFromColor(std::uint8_t alpha, TColor color) {
  TColorRef rgb = ColorToRGB(color);
  return MakeARGB(alpha, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

void FillGradientShape(const TGradientFillParams& p) {
  TGPGraphics* g = p.Graphics;
  if (!g) return;
  const ARGB c1 = MakeARGBFromColor(std::uint8_t(p.OpacityFrom), p.ColorFrom);
  const ARGB c2 = MakeARGBFromColor(std::uint8_t(p.OpacityTo), p.ColorTo);
  auto fill = [&](TGPBrush& brush) {
    if (p.UsePath)
      g->FillPath(&brush, p.Path);
    else
      g->FillRectangle(&brush, p.R);
  };
  // The linear brushes repeat outside their rectangle, so one of exactly R's size could show the
  // opposite colour along an edge. One unit more on each side prevents that: 10, 10, 100 x 20
  // becomes 9, 9, 102 x 22.
  const TGPRectF grown{p.R.X - 1, p.R.Y - 1, p.R.Width + 2, p.R.Height + 2};
  switch (p.GradientType) {
    case gtSolid: {
      TGPSolidBrush brush(c1);
      fill(brush);
      break;
    }
    case gtVertical:
    case gtHorizontal:
    case gtForwardDiagonal:
    case gtBackwardDiagonal:
    case gtAngle: {
      std::optional<TGPLinearGradientBrush> brush;
      if (p.GradientType == gtAngle) {
        brush.emplace(grown, c1, c2, float(p.Angle), true);
      } else {
        LinearGradientMode mode = p.GradientType == gtVertical     ? LinearGradientModeVertical
                                  : p.GradientType == gtHorizontal ? LinearGradientModeHorizontal
                                  : p.GradientType == gtForwardDiagonal
                                      ? LinearGradientModeForwardDiagonal
                                      : LinearGradientModeBackwardDiagonal;
        brush.emplace(grown, c1, c2, mode);
      }
      brush->SetGammaCorrection(true);
      fill(*brush);
      // Painted after the gradient, or the gradient would cover it.
      if (p.TopLine && p.GradientType != gtAngle) {
        TGPSolidBrush line(c1);
        g->FillRectangle(&line, p.R.X, p.R.Y, p.R.Width, 1);
      }
      break;
    }
    case gtHatch: {
      TGPHatchBrush brush(p.HatchStyle, c1, c2);
      fill(brush);
      break;
    }
    case gtTexture:
      if (p.Picture) {
        if (p.UsePath)
          p.Picture->FillPath(g, p.Path);
        else
          p.Picture->FillRect(g, p.R);
      }
      break;
    // These types get no fill here, but the border below is still drawn.
    case gtRadial:
    case gtPath:
    case gtNone:
      break;
  }
  // The border shares the opacity of the start colour.
  if (p.BorderColor != clNone) {
    TGPPen pen(MakeARGBFromColor(std::uint8_t(p.OpacityFrom), p.BorderColor), float(p.BorderWidth));
    pen.SetDashStyle(p.BorderStyle);
    if (p.UsePath)
      g->DrawPath(&pen, p.Path);
    else
      g->DrawRectangle(&pen, p.R);
  }
}

}  // namespace RidIZER
