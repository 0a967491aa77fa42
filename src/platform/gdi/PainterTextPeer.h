// Plain painter text: the peer that the metafile text benchmark compares with (the toolkit's own
// drawing of the same strings in the same font, laid out and shaped by it).
#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/image/PixelImage.h"

#include <vector>

struct TPainterText {
  int X = 0, Baseline = 0;
  String Text;
};

// Draws each text into target with the painter's drawText, aliased, in the font the device
// context realises for font, in black.
void DrawTextWithPainter(TPixelImage& target, const TLogFont& font, const std::vector<TPainterText>& texts);
