// Private to the platform layer: the QImage behind a TPixelImage.
#pragma once

#include "platform/image/PixelImage.h"

#include <QImage>

class QPainter;

struct TPixelImage::Impl {
  QImage image;  // always QImage::Format_ARGB32
};

// The image behind a TPixelImage (detached for writing when written through).
inline QImage& QImageOf(TPixelImage& p) { return p.impl()->image; }
inline const QImage& QImageOf(const TPixelImage& p) { return p.impl()->image; }
// Draws the source part of image at target. Opaque says every pixel there has full alpha (when
// not known, pixels are looked at): such pixels are copied as they are, without blending.
void DrawPixels(QPainter& painter, QPoint target, const TPixelImage& image, const QRect& source,
                bool opaque = false);
// Wraps a QImage, converting it to ARGB32 when needed.
TPixelImage PixelImageFromQImage(const QImage& image);
