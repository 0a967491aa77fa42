// Private to the platform layer: the QImage behind a TPixelImage.
#pragma once

#include "platform/image/PixelImage.h"

#include <QImage>

struct TPixelImage::Impl {
  QImage image;  // always QImage::Format_ARGB32
};

// The image behind a TPixelImage (detached for writing when written through).
inline QImage& QImageOf(TPixelImage& p) { return p.impl()->image; }
inline const QImage& QImageOf(const TPixelImage& p) { return p.impl()->image; }
// Wraps a QImage, converting it to ARGB32 when needed.
TPixelImage PixelImageFromQImage(const QImage& image);
