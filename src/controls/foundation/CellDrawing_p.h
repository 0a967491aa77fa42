// What the cell-drawing sources share.
#pragma once

#include "platform/gdi/Graphics.h"

// A solid one-pixel pen and a solid brush in the given colours.
inline void SetPenAndBrush(TCanvas& canvas, TColor pen, TColor brush) {
  canvas.Pen().SetStyle(TPenStyle::psSolid);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetColor(pen);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(brush);
}
