// The glyph drawing of the editors' self-painted buttons (the spin buttons and the edit button).
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/image/PixelImage.h"

#include <cstdint>

// Draws the part of Glyph from column SrcX, Width pixels wide, with its top left at (X, Y):
// pixels of alpha 0 are left out, the others drawn opaque.
inline void DrawButtonGlyph(TCanvas& Canvas, const TPixelImage& Glyph, int SrcX, int Width, int X,
                            int Y) {
  for (int y = 0; y < Glyph.Height(); ++y)
    for (int x = 0; x < Width; ++x) {
      const std::uint32_t p = Glyph.Pixel(SrcX + x, y);
      if ((p >> 24) == 0) continue;
      Canvas.SetPixel(X + x, Y + y,
                      static_cast<TColor>(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF)));
    }
}
