// Classic bevels of panels and labels.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/windows/Controls.h"

// Lines of width `width` along the edges of r, top-left in one colour and bottom-right in the
// other; r is inset by width.
void Frame3D(TCanvas& canvas, TRect& r, TColor topLeft, TColor bottomRight, int width);
// A raised or lowered bevel (button highlight and shadow); bvSpace only insets r.
void DrawBevel(TCanvas& canvas, TRect& r, TBevelCut cut, int width);
