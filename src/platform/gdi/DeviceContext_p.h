// Private to the platform layer: the rasterising back end of TDeviceContext (Qt's painter,
// aliased, into masks). Every result is limited to the rectangle `limit`.
#pragma once

#include "platform/gdi/DeviceContext.h"

using TFigures = std::vector<TDeviceContext::TFigure>;

// Pixels whose centres lie inside the figures (each closed implicitly), coordinates continuous.
TRegion RasterizeFill(const TFigures& figures, bool winding, const TRect& limit);
// Pixels covered by stroking the figures with a geometric pen of the given style bits and width;
// coordinates continuous.
TRegion RasterizeStroke(const TFigures& figures, double width, unsigned style, const TRect& limit);

// Text drawn from the reference point (refX, refY): the text starts `along` pixels from it in the
// writing direction and its baseline lies `down` pixels below it, the whole turned by the font's
// escapement (tenths of a degree, counter-clockwise). dx, when given, holds the advance of each
// character.
TRegion RasterizeText(const TLogFont& font, const String& text, int refX, int refY, int along,
                      int down, const std::vector<int>* dx, const TRect& limit);
TTextMetric FontTextMetrics(const TLogFont& font);
int FontTextWidth(const TLogFont& font, const String& text);
// The width of text and the height of the font's cell.
TSize FontTextExtent(const TLogFont& font, const String& text);
// Units per em of the font's outlines; 0 for a font without outlines.
unsigned FontEmSquare(const TLogFont& font);
TABC FontCharABC(const TLogFont& font, char16_t ch);
