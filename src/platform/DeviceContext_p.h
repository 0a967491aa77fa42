// Private to the platform layer: the rasterising back end of TDeviceContext (Qt's painter,
// aliased, into masks). Every result is limited to the rectangle `limit`.
#pragma once

#include "platform/DeviceContext.h"

using TFigures = std::vector<TDeviceContext::TFigure>;

// Pixels whose centres lie inside the figures (each closed implicitly), coordinates continuous.
TRegion RasterizeFill(const TFigures& figures, bool winding, const TRect& limit);
// Pixels covered by stroking the figures with a geometric pen of the given style bits and width;
// coordinates continuous.
TRegion RasterizeStroke(const TFigures& figures, double width, unsigned style, const TRect& limit);

// Text. x is the left end of the text, baseline the row of the baseline; dx, when given, holds
// the advance of each character.
TRegion RasterizeText(const TLogFont& font, const String& text, int x, int baseline,
                      const std::vector<int>* dx, const TRect& limit);
TTextMetric FontTextMetrics(const TLogFont& font);
int FontTextWidth(const TLogFont& font, const String& text);
