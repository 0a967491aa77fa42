// Private to the platform layer: the native objects behind the GDI+ flat API.
#pragma once

#include "platform/gdiplus/GdipFlat.h"

#include <QImage>
#include <memory>
#include <new>
#include <string>

struct GpImage {
  PixelFormat format = PixelFormat32bppARGB;
  TGUID rawFormat;
  int width = 0, height = 0;
  TPixelImage pixels;  // width x height, once decoded
  // A JPEG not decoded yet: the compressed file, its full size and the window of it that this
  // image shows (a clone of an area keeps the source compressed).
  std::shared_ptr<const std::string> jpeg;
  int jpegWidth = 0, jpegHeight = 0, windowX = 0, windowY = 0;
  // The last scaled decode of the JPEG (scale numerator, pixels of the whole file).
  int scaledNum = 0;
  TPixelImage scaled;
};

struct GpGraphics {
  GpImage* image = nullptr;       // drawing on an image
  TPixelImage* target = nullptr;  // or on a pixel image
};

struct GpPen {
  ARGB color = 0;
  float width = 1;
};

bool GdipStarted();

// Opens every flat call: outside a started period, or with cond false, it returns the error.
#define QB_GDIP_REQUIRE(cond) \
  do {                        \
    if (!GdipStarted()) return GpStatus::GdiplusNotInitialized; \
    if (!(cond)) return GpStatus::InvalidParameter;             \
  } while (0)

// The Delete/Dispose and Clone calls of a wrapper object.
template <class T>
GpStatus GdipDeleteObject(T* object) {
  QB_GDIP_REQUIRE(object);
  delete object;
  return GpStatus::Ok;
}

template <class T>
GpStatus GdipCloneObject(T* object, T** clone) {
  QB_GDIP_REQUIRE(object && clone);
  *clone = new (std::nothrow) T(*object);
  return *clone ? GpStatus::Ok : GpStatus::OutOfMemory;
}
// Decodes a compressed JPEG image in full; Ok when it already is.
GpStatus GdipMaterialize(GpImage& image);
// The pixels to draw srcRect of image into a destination of dstSize: the image, or a decode at
// a smaller DCT scale, with srcRect mapped into its coordinates.
GpStatus GdipPixelsForDrawing(GpImage& image, QRectF& srcRect, QSizeF dstSize, QImage& pixels);
bool GdipFormatHasAlpha(PixelFormat format);
