// Private to the platform layer: the native objects behind the GDI+ flat API.
#pragma once

#include "platform/gdiplus/GdipFlat.h"
#include "platform/image/ImageCodecs.h"

#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

struct GpImage {
  PixelFormat format = PixelFormat32bppARGB;
  TGUID rawFormat;
  int width = 0, height = 0;
  TPixelImage pixels;  // width x height, once decoded
  // A file not decoded yet (every JPEG, and large images of the other formats): the encoded
  // file, its header, and the window of it that this image shows (a clone of an area keeps the
  // source encoded). Drawing it smaller decodes it smaller.
  std::shared_ptr<const std::string> encoded;
  TImageInfo encodedInfo;
  int windowX = 0, windowY = 0;
  // The last scaled decode of the file (its scale, pixels of the whole file).
  TDecodeScale scaledBy;
  TPixelImage scaled;
};

struct GpGraphics {
  GpImage* image = nullptr;       // drawing on an image
  TPixelImage* target = nullptr;  // or on a pixel image
  int smoothingMode = SmoothingModeNone;
};

struct GpMatrix {
  QTransform t;
};

// Figures are the path's subpaths, in order; each remembers whether it is closed.
struct GpPath {
  QPainterPath path;
  std::vector<bool> closed;
  bool startNew = true;  // the next point begins a figure
};

struct GpBrush {
  int type = BrushTypeSolidColor;
  ARGB color = 0;  // solid
  int hatchStyle = 0;
  ARGB fore = 0, back = 0;
  // Texture: the image's pixels (immutable, so clones share them) and its format.
  std::shared_ptr<const TPixelImage> texture;
  PixelFormat textureFormat = PixelFormat32bppARGB;
  // Texture and linear gradient: from the brush's space to the surface.
  QTransform transform;
  GpWrapMode wrapMode = WrapModeTile;
  // Linear gradient: t = ta*x + tb*y + tc in the brush's space runs from 0 (colour 1) to 1.
  ARGB lineColors[2] = {0, 0};
  GpRectF lineRect;
  double ta = 0, tb = 0, tc = 0;
  bool gamma = false;
  std::vector<float> blendFactors, blendPositions;
  std::vector<ARGB> presetColors;
  std::vector<float> presetPositions;
};

struct GpCustomLineCap {
  GpPath fill, stroke;
  bool hasFill = false;
  int baseCap = LineCapFlat;
  float baseInset = 0, widthScale = 1;
  int strokeStartCap = LineCapFlat, strokeEndCap = LineCapFlat;
  int strokeJoin = LineJoinMiter;
};

struct GpPen {
  ARGB color = 0;
  float width = 1;
  GpUnit unit = UnitWorld;
  std::shared_ptr<const GpBrush> brush;  // null: the solid colour
  int startCap = LineCapFlat, endCap = LineCapFlat, dashCap = DashCapFlat;
  int lineJoin = LineJoinMiter;
  float miterLimit = 10;
  int alignment = PenAlignmentCenter;
  std::shared_ptr<const GpCustomLineCap> customStart, customEnd;
  QTransform transform;
  int dashStyle = DashStyleSolid;
  float dashOffset = 0;
  std::vector<float> dashes, compound;
};

struct GpRegion {
  enum Kind { Infinite, Empty, Area } kind = Infinite;
  QPainterPath area;  // for Area
};

bool GdipStarted();

// Opens every flat call: outside a started period, or with cond false, it returns the error.
#define QB_GDIP_REQUIRE(cond) \
  do {                        \
    if (!GdipStarted()) return GpStatus::GdiplusNotInitialized; \
    if (!(cond)) return GpStatus::InvalidParameter;             \
  } while (0)

// Runs f, turning a failed allocation into OutOfMemory.
template <class F>
GpStatus GdipGuarded(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return GpStatus::OutOfMemory;
  }
}

// A new object built from args, or OutOfMemory.
template <class T, class... A>
GpStatus GdipNewObject(T** result, A&&... args) {
  return GdipGuarded([&] {
    *result = new T{std::forward<A>(args)...};
    return GpStatus::Ok;
  });
}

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
  *clone = nullptr;
  return GdipNewObject(clone, *object);
}

// Values that are finite and within +-1e9.
bool GdipFinite(std::initializer_list<double> values);
// Combines m into t in the given order; false for an unknown order.
bool GdipApplyOrder(QTransform& t, const QTransform& m, GpMatrixOrder order);
// The transform of the elements in GDI+'s order.
inline QTransform GdipTransformOf(double m11, double m12, double m21, double m22, double dx,
                                  double dy) {
  return QTransform(m11, m12, m21, m22, dx, dy);
}

// Decodes a compressed JPEG image in full; Ok when it already is.
GpStatus GdipMaterialize(GpImage& image);
// The pixels to draw srcRect of image into a destination of dstSize: the image, or a decode at
// a smaller DCT scale, with srcRect mapped into its coordinates.
GpStatus GdipPixelsForDrawing(GpImage& image, QRectF& srcRect, QSizeF dstSize, QImage& pixels);
bool GdipFormatHasAlpha(PixelFormat format);
// Makes every pixel opaque; OutOfMemory when the pixels cannot be made writable.
GpStatus GdipMakeOpaque(TPixelImage& image);
// A new bitmap image owning pixels, or nullptr when memory runs out.
GpImage* GdipNewImage(TPixelImage pixels, PixelFormat format, const TGUID& raw);
