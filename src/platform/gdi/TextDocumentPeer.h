// Qt's rich-text document laying out and painting HTML: the peer that the mini-HTML renderer's
// benchmark compares with.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/String.h"

// Parses html, lays it out textWidth pixels wide in the font (face, pixel size) and returns the
// size of the laid-out text; with target, also paints it there at (0, 0).
TSize RenderWithTextDocument(const String& html, const String& face, int pixelSize,
                             int textWidth, TPixelImage* target);
