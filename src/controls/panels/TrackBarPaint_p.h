// Private drawing steps of the track bar: band gradients, blends, shape masks and the glossy
// fill. Not part of the control's interface.
#pragma once

#include "controls/foundation/GdipPictures.h"
#include "controls/panels/TrackBarSettings.h"
#include "platform/gdi/Graphics.h"

#include <functional>
#include <vector>

namespace trackbar {

// The picture at its own size with its top-left corner at (x, y); nothing when empty.
void DrawPictureAt(TCanvas& canvas, TGDIPPicture& picture, int x, int y);
// Per channel round(p/100 * a + (1 - p/100) * b); p >= 100 gives a, p <= 0 gives b.
TColor Blend(TColor a, TColor b, int p);
// Count bands from from to to over r (Count 0 counts as 1), pen and brush in the band colour.
void BandGradient(TCanvas& canvas, TColor from, TColor to, TTrackGradientDirection dir, TRect r,
                  int count);
// Both clNone: nothing; one clNone: solid in the first (nothing when that is clNone); else bands.
void TwoColourFill(TCanvas& canvas, TColor c1, TColor c2, TTrackGradientDirection dir,
                   const TRect& r, int count);

// A shape as a coverage mask over a rectangle: 255 inside, 0 outside (antialiased edges).
using TShapeMask = std::vector<std::uint8_t>;
TShapeMask RoundRectMask(int width, int height, double radius, bool antialias);
TShapeMask PolygonMask(int width, int height, const std::vector<TPoint>& points);

// Paints body (drawn on a bitmap with r's top-left at (0, 0)) onto canvas at r, limited to mask.
void PaintMasked(TCanvas& canvas, const TRect& r, const TShapeMask& mask,
                 const std::function<void(TCanvas&)>& body);

struct TGlossyColors {
  TColor Color, ColorTo, MirrorTo, Mirror;  // upper first/second, lower first/second
  TGDIPGradient Gradient, GradientMirror;
  TColor Outline1, Outline2;
};
// The two-half glossy fill of r clipped to mask, with outlines (round figure or r itself).
void GlossyFill(TCanvas& canvas, const TRect& r, const TGlossyColors& c, const TShapeMask& mask,
                bool roundOutline, bool horizontalBar);

}  // namespace trackbar
