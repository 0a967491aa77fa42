// The GDI+ flat API: drawing images into rectangles and parallelograms, through Qt's painter.
// Unrotated drawing without scaling copies pixels exactly; a JPEG is decoded at the smallest
// DCT scale that the drawing needs; image attributes adjust the pixels before they are scaled;
// an abort callback is asked between bands of rows.
#include "platform/gdiplus/GdipFlat.h"

#include "platform/gdiplus/GdipFlat_p.h"
#include "platform/image/PixelImage_p.h"

#include <QPainter>
#include <cmath>
#include <cstdint>

namespace {

bool IsWhole(double v) { return v == std::floor(v); }

// The pixels of area (inside image) for scaling, read in place while image lives. They read as
// ARGB32, which the scaling converts anyway: the premultiplied images drawn here are opaque.
QImage AreaOf(const QImage& image, const QRect& area) {
  if (image.depth() != 32) return image.copy(area);
  const uchar* first = image.constBits() + qsizetype(area.y()) * image.bytesPerLine() + area.x() * 4;
  return QImage(first, area.width(), area.height(), image.bytesPerLine(), QImage::Format_ARGB32);
}

bool AllOpaque(const QImage& image) {
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x)
      if (row[x] < 0xFF000000u) return false;
  }
  return true;
}

// The whole of pixels for scaling. Qt scales premultiplied pixels: opaque ARGB32 pixels, which
// read the same premultiplied, are not converted (a copy of the whole image) first.
QImage WholeForScaling(const QImage& pixels) {
  if (pixels.format() != QImage::Format_ARGB32 || !AllOpaque(pixels)) return pixels;
  return QImage(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
                QImage::Format_ARGB32_Premultiplied);
}

struct TDrawSettings {
  bool copy = false;  // SourceCopy
  int interpolation = InterpolationModeBilinear;
  bool clipped = false;
  QRegion clip;
  // Asked before every band of kAbortRows rows is drawn; drawing stops when it answers true.
  DrawImageAbort abort = nullptr;
  void* abortData = nullptr;
};

constexpr int kAbortRows = 32;

void Prepare(QPainter& painter, const TDrawSettings& s) {
  painter.setCompositionMode(s.copy ? QPainter::CompositionMode_Source
                                    : QPainter::CompositionMode_SourceOver);
  if (s.clipped) painter.setClipRegion(s.clip);
}

// Paints the device rows [top, bottom) through paint(first, last), in bands when drawing can be
// aborted: Aborted when the callback asks to stop before a band, the bands before it drawn.
template <class F>
GpStatus InBands(const TDrawSettings& s, int top, int bottom, F&& paint) {
  if (!s.abort) {
    paint(top, bottom);
    return GpStatus::Ok;
  }
  for (int y = top; y < bottom; y += kAbortRows) {
    if (s.abort(s.abortData)) return GpStatus::Aborted;
    paint(y, std::min(y + kAbortRows, bottom));
  }
  return GpStatus::Ok;
}

// The scaled pixels can become the surface itself: they cover all of it, nothing clips them,
// and they are opaque, so drawing them would only copy them over every pixel.
bool ReplacesSurface(const QImage& surface, const QImage& scaled, const QImage& part,
                     const QRect& target, const QRectF& dst, const TDrawSettings& s) {
  return !s.clipped && !s.abort && surface.format() == QImage::Format_ARGB32 &&
         target == surface.rect() && dst.contains(QRectF(surface.rect())) &&
         scaled.depth() == 32 && scaled.constBits() != part.constBits() && AllOpaque(scaled);
}

// An exact copy of opaque pixels into an unclipped surface, row by row. The painter would come
// to the same pixels through conversions, handing a large image to threads of its own, which
// cost more to start than the copy does.
bool CopiedAsTheyAre(QImage& surface, const QImage& pixels, const QRect& from, const QPoint& at,
                     const TDrawSettings& s) {
  if (s.clipped || s.abort || surface.format() != QImage::Format_ARGB32) return false;
  const bool opaqueFormat = pixels.format() == QImage::Format_RGB32;
  if (!opaqueFormat && pixels.format() != QImage::Format_ARGB32) return false;
  // The part of from that lands on the surface.
  const QRect area = from & pixels.rect() & surface.rect().translated(from.topLeft() - at);
  if (area.isEmpty()) return true;
  if (!opaqueFormat && !AllOpaque(AreaOf(pixels, area))) return false;
  const QPoint to = at + (area.topLeft() - from.topLeft());
  for (int y = 0; y < area.height(); ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(area.y() + y)) + area.x();
    auto* out = reinterpret_cast<std::uint32_t*>(surface.scanLine(to.y() + y)) + to.x();
    for (int x = 0; x < area.width(); ++x) out[x] = in[x] | 0xFF000000u;
  }
  return true;
}

// part scaled to size by the interpolation mode: nearest pixels, the toolkit's smooth scaling
// (bilinear when enlarging, area-averaged when shrinking) for the default and bilinear modes,
// our resampler for the bicubic and high-quality ones.
QImage Scaled(const QImage& part, QSize size, int mode) {
  if (part.isNull()) return part;
  switch (mode) {
    case InterpolationModeNearestNeighbor:
      return part.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    case InterpolationModeBicubic:
    case InterpolationModeHighQualityBilinear:
    case InterpolationModeHighQualityBicubic:
      return GdipResample(part, size, mode);
    default:
      return part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
}

// Draws src (in pixels's coordinates) into the device rectangle dst: an exact copy when the
// sizes match on whole pixels, otherwise a scaling of the covered pixels.
GpStatus DrawAxisAligned(QImage& surface, const QImage& pixels, const QRectF& src,
                         const QRectF& dst, const TDrawSettings& s) {
  if (src.size() == dst.size() && IsWhole(src.x()) && IsWhole(src.y()) && IsWhole(dst.x()) &&
      IsWhole(dst.y()) && IsWhole(src.width()) && IsWhole(src.height())) {
    const QPoint at = dst.topLeft().toPoint();
    const QRect from = src.toRect();
    if (CopiedAsTheyAre(surface, pixels, from, at, s)) return GpStatus::Ok;
    QPainter painter(&surface);
    Prepare(painter, s);
    return InBands(s, at.y(), at.y() + from.height(), [&](int top, int bottom) {
      painter.drawImage(QPoint(at.x(), top), pixels,
                        QRect(from.x(), from.y() + top - at.y(), from.width(), bottom - top));
    });
  }
  QRect covered = src.toAlignedRect() & pixels.rect();
  if (covered.isEmpty()) return GpStatus::Ok;
  double sx = dst.width() / src.width(), sy = dst.height() / src.height();
  QRectF placed(dst.x() + (covered.x() - src.x()) * sx, dst.y() + (covered.y() - src.y()) * sy,
                covered.width() * sx, covered.height() * sy);
  QRect target = placed.toRect();
  if (target.isEmpty()) return GpStatus::Ok;
  if (s.abort && s.abort(s.abortData)) return GpStatus::Aborted;
  const QImage part = covered == pixels.rect() ? WholeForScaling(pixels) : AreaOf(pixels, covered);
  QImage scaled = Scaled(part, target.size(), s.interpolation);
  if (scaled.isNull()) return GpStatus::OutOfMemory;
  if (ReplacesSurface(surface, scaled, part, target, dst, s) &&
      scaled.reinterpretAsFormat(QImage::Format_ARGB32)) {
    surface = std::move(scaled);
    return GpStatus::Ok;
  }
  QPainter painter(&surface);
  Prepare(painter, s);
  painter.setClipRect(dst, s.clipped ? Qt::IntersectClip : Qt::ReplaceClip);
  return InBands(s, target.top(), target.top() + target.height(), [&](int top, int bottom) {
    painter.drawImage(QPoint(target.x(), top), scaled,
                      QRect(0, top - target.y(), scaled.width(), bottom - top));
  });
}

// The pixels of area of pixels, unpremultiplied, through the adjustments.
GpStatus Adjusted(QImage& pixels, QRectF& src, const GpColorAdjustment& adjustment) {
  const QRect area = src.toAlignedRect() & pixels.rect();
  if (area.isEmpty()) return GpStatus::Ok;
  pixels = pixels.copy(area).convertToFormat(QImage::Format_ARGB32);
  if (pixels.isNull()) return GpStatus::OutOfMemory;
  src.translate(-area.topLeft());
  for (int y = 0; y < pixels.height(); ++y)
    GdipAdjustPixels(adjustment, reinterpret_cast<ARGB*>(pixels.scanLine(y)),
                     std::size_t(pixels.width()));
  return GpStatus::Ok;
}

// Draws src of image through m (image pixels to device pixels).
GpStatus DrawMapped(GpGraphics& g, GpImage& image, QRectF src, const QTransform& m,
                    const GpImageAttributes* attributes, TDrawSettings s) {
  QImage& surface = GdipSurfaceOf(g);
  if (surface.isNull() || src.isEmpty()) return GpStatus::Ok;
  if (!surface.bits()) return GpStatus::OutOfMemory;  // the copy on write failed
  s.copy = g.state.compositingMode == CompositingModeSourceCopy;
  s.interpolation = g.state.interpolationMode;
  s.clipped = GdipClipPixels(g, s.clip);
  if (s.clipped && s.clip.isEmpty()) return GpStatus::Ok;
  const bool axisAligned = m.type() <= QTransform::TxScale && m.m11() > 0 && m.m22() > 0;
  QRectF dst = m.mapRect(src);
  QImage pixels;
  GpStatus status = GdipPixelsForDrawing(image, src, dst.size(), pixels);
  if (status != GpStatus::Ok || dst.isEmpty()) return status;
  if (attributes) {
    const GpColorAdjustment& adjustment = GdipAdjustmentFor(*attributes, ColorAdjustTypeBitmap);
    if (adjustment.Active()) {
      status = Adjusted(pixels, src, adjustment);
      if (status != GpStatus::Ok) return status;
    }
  }
  if (axisAligned) return DrawAxisAligned(surface, pixels, src, dst, s);
  // Rotated, sheared or mirrored: the painter maps the pixels. src may now be in the pixels of a
  // smaller decode, which the mapping must take into account.
  QRectF original = m.inverted().mapRect(dst);
  QTransform fit = QTransform::fromTranslate(-src.x(), -src.y()) *
                   QTransform::fromScale(original.width() / src.width(),
                                         original.height() / src.height()) *
                   QTransform::fromTranslate(original.x(), original.y()) * m;
  QPainter painter(&surface);
  Prepare(painter, s);
  painter.setRenderHint(QPainter::SmoothPixmapTransform,
                        s.interpolation != InterpolationModeNearestNeighbor);
  const QRect rows = dst.toAlignedRect() & surface.rect();
  return InBands(s, rows.top(), rows.top() + rows.height(), [&](int top, int bottom) {
    painter.save();
    if (s.abort) painter.setClipRect(QRect(rows.x(), top, rows.width(), bottom - top), Qt::IntersectClip);
    painter.setWorldTransform(fit);
    painter.drawImage(src, pixels, src);
    painter.restore();
  });
}

// Image pixels per unit of a source rectangle; 0 for units that cannot be.
double SourcePixels(const GpImage& image, GpUnit unit, bool vertical) {
  double dpi = vertical ? image.dpiY : image.dpiX;
  switch (unit) {
    case UnitPixel: case UnitDisplay: return 1;
    case UnitPoint: return dpi / 72;
    case UnitInch: return dpi;
    case UnitDocument: return dpi / 300;
    case UnitMillimeter: return dpi / 25.4;
    default: return 0;
  }
}

// Converts a source rectangle in unit to image pixels.
bool SourceRect(const GpImage& image, GpUnit unit, double x, double y, double w, double h,
                QRectF& src) {
  double fx = SourcePixels(image, unit, false), fy = SourcePixels(image, unit, true);
  if (fx <= 0 || fy <= 0) return false;
  src = QRectF(x * fx, y * fy, w * fx, h * fy);
  return true;
}

// The world size of n image pixels shown at their physical size.
double PhysicalSize(const GpGraphics& g, double n, double dpi) {
  return n / dpi * 96 / (GdipUnitPixels(g.state.pageUnit) * g.state.pageScale);
}

// Draws src (image pixels) onto the parallelogram p0 (upper-left), p1 (upper-right), p2
// (lower-left) in world coordinates. callback, when given, is a DrawImageAbort.
GpStatus DrawOnto(GpGraphics* g, GpImage* image, const QRectF& src, QPointF p0, QPointF p1,
                  QPointF p2, const void* imageAttributes, void* callback, void* callbackData) {
  const auto* attributes = static_cast<const GpImageAttributes*>(imageAttributes);
  if (g->image == image) return GpStatus::ObjectBusy;
  if (src.width() == 0 || src.height() == 0) return GpStatus::Ok;
  QPointF u = (p1 - p0) / src.width(), v = (p2 - p0) / src.height();
  QTransform toWorld(u.x(), u.y(), v.x(), v.y(), p0.x() - src.x() * u.x() - src.y() * v.x(),
                     p0.y() - src.x() * u.y() - src.y() * v.y());
  QTransform m = toWorld * GdipDeviceTransform(g->state);
  TDrawSettings s;
  s.abort = reinterpret_cast<DrawImageAbort>(callback);
  s.abortData = callbackData;
  // The source may be given reversed: draw the normalised rectangle through the same mapping.
  return GdipGuarded([&] { return DrawMapped(*g, *image, src.normalized(), m, attributes, s); });
}

GpStatus DrawRectRect(GpGraphics* g, GpImage* image, double dx, double dy, double dw, double dh,
                      double sx, double sy, double sw, double sh, GpUnit unit,
                      const void* attributes, void* callback, void* callbackData) {
  QRectF src;
  if (!SourceRect(*image, unit, sx, sy, sw, sh, src)) return GpStatus::InvalidParameter;
  return DrawOnto(g, image, src, QPointF(dx, dy), QPointF(dx + dw, dy), QPointF(dx, dy + dh),
                  attributes, callback, callbackData);
}

template <class P>
GpStatus DrawPointsRect(GpGraphics* g, GpImage* image, const P* points, int count, double sx,
                        double sy, double sw, double sh, GpUnit unit, const void* attributes,
                        void* callback, void* callbackData) {
  QB_GDIP_GRAPHICS(g, image && points && count == 3 && GdipFinite({sx, sy, sw, sh}));
  for (int i = 0; i < 3; ++i)
    if (!GdipFinite({double(points[i].X), double(points[i].Y)})) return GpStatus::InvalidParameter;
  QRectF src;
  if (!SourceRect(*image, unit, sx, sy, sw, sh, src)) return GpStatus::InvalidParameter;
  return DrawOnto(g, image, src, QPointF(points[0].X, points[0].Y),
                  QPointF(points[1].X, points[1].Y), QPointF(points[2].X, points[2].Y),
                  attributes, callback, callbackData);
}

}  // namespace

GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, float dstx, float dsty,
                               float dstwidth, float dstheight, float srcx, float srcy,
                               float srcwidth, float srcheight, GpUnit srcUnit,
                               const void* imageAttributes, void* callback, void* callbackData) {
  QB_GDIP_GRAPHICS(graphics, image && GdipFinite({dstx, dsty, dstwidth, dstheight, srcx, srcy,
                                                  srcwidth, srcheight}));
  return DrawRectRect(graphics, image, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth,
                      srcheight, srcUnit, imageAttributes, callback, callbackData);
}

GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int dstx, int dsty,
                                int dstwidth, int dstheight, int srcx, int srcy, int srcwidth,
                                int srcheight, GpUnit srcUnit, const void* imageAttributes,
                                void* callback, void* callbackData) {
  return GdipDrawImageRectRect(graphics, image, float(dstx), float(dsty), float(dstwidth),
                               float(dstheight), float(srcx), float(srcy), float(srcwidth),
                               float(srcheight), srcUnit, imageAttributes, callback,
                               callbackData);
}

GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, float x, float y, float width,
                           float height) {
  QB_GDIP_GRAPHICS(graphics, image && GdipFinite({x, y, width, height}));
  return DrawRectRect(graphics, image, x, y, width, height, 0, 0, image->width, image->height,
                      UnitPixel, nullptr, nullptr, nullptr);
}

GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, int x, int y, int width,
                            int height) {
  return GdipDrawImageRect(graphics, image, float(x), float(y), float(width), float(height));
}

GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, float x, float y) {
  QB_GDIP_GRAPHICS(graphics, image && GdipFinite({x, y}));
  return GdipDrawImagePointRect(graphics, image, x, y, 0, 0, float(image->width),
                                float(image->height), UnitPixel);
}

GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, int x, int y) {
  return GdipDrawImage(graphics, image, float(x), float(y));
}

GpStatus GdipDrawImagePoints(GpGraphics* graphics, GpImage* image, const GpPointF* points,
                             int count) {
  QB_GDIP_REQUIRE(image);
  return DrawPointsRect(graphics, image, points, count, 0, 0, image->width, image->height,
                        UnitPixel, nullptr, nullptr, nullptr);
}

GpStatus GdipDrawImagePointsI(GpGraphics* graphics, GpImage* image, const GpPoint* points,
                              int count) {
  QB_GDIP_REQUIRE(image);
  return DrawPointsRect(graphics, image, points, count, 0, 0, image->width, image->height,
                        UnitPixel, nullptr, nullptr, nullptr);
}

GpStatus GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, float x, float y,
                                float srcx, float srcy, float srcwidth, float srcheight,
                                GpUnit srcUnit) {
  QB_GDIP_GRAPHICS(graphics, image && GdipFinite({x, y, srcx, srcy, srcwidth, srcheight}));
  QRectF src;
  if (!SourceRect(*image, srcUnit, srcx, srcy, srcwidth, srcheight, src))
    return GpStatus::InvalidParameter;
  double w = PhysicalSize(*graphics, src.width(), image->dpiX);
  double h = PhysicalSize(*graphics, src.height(), image->dpiY);
  return DrawOnto(graphics, image, src, QPointF(x, y), QPointF(x + w, y), QPointF(x, y + h),
                  nullptr, nullptr, nullptr);
}

GpStatus GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, int x, int y, int srcx,
                                 int srcy, int srcwidth, int srcheight, GpUnit srcUnit) {
  return GdipDrawImagePointRect(graphics, image, float(x), float(y), float(srcx), float(srcy),
                                float(srcwidth), float(srcheight), srcUnit);
}

GpStatus GdipDrawImagePointsRect(GpGraphics* graphics, GpImage* image, const GpPointF* points,
                                 int count, float srcx, float srcy, float srcwidth,
                                 float srcheight, GpUnit srcUnit, const void* imageAttributes,
                                 void* callback, void* callbackData) {
  return DrawPointsRect(graphics, image, points, count, srcx, srcy, srcwidth, srcheight, srcUnit,
                        imageAttributes, callback, callbackData);
}

GpStatus GdipDrawImagePointsRectI(GpGraphics* graphics, GpImage* image, const GpPoint* points,
                                  int count, int srcx, int srcy, int srcwidth, int srcheight,
                                  GpUnit srcUnit, const void* imageAttributes, void* callback,
                                  void* callbackData) {
  return DrawPointsRect(graphics, image, points, count, srcx, srcy, srcwidth, srcheight, srcUnit,
                        imageAttributes, callback, callbackData);
}

GpStatus GdipCreateCachedBitmap(GpBitmap* bitmap, GpGraphics* graphics,
                                GpCachedBitmap** cachedBitmap) {
  QB_GDIP_GRAPHICS(graphics, bitmap && cachedBitmap);
  *cachedBitmap = nullptr;
  GpStatus status = GdipMaterialize(*bitmap);
  if (status != GpStatus::Ok) return status;
  return GdipNewObject(cachedBitmap, bitmap->pixels);
}

GpStatus GdipDeleteCachedBitmap(GpCachedBitmap* cachedBitmap) {
  return GdipDeleteObject(cachedBitmap);
}

GpStatus GdipDrawCachedBitmap(GpGraphics* graphics, GpCachedBitmap* cachedBitmap, int x, int y) {
  QB_GDIP_GRAPHICS(graphics, cachedBitmap);
  QTransform t = GdipDeviceTransform(graphics->state);
  if (t.type() > QTransform::TxTranslate) return GpStatus::WrongState;
  QImage& surface = GdipSurfaceOf(*graphics);
  if (surface.isNull()) return GpStatus::Ok;
  if (!surface.bits()) return GpStatus::OutOfMemory;
  return GdipGuarded([&] {
    TDrawSettings s;
    s.copy = graphics->state.compositingMode == CompositingModeSourceCopy;
    s.clipped = GdipClipPixels(*graphics, s.clip);
    QPainter painter(&surface);
    Prepare(painter, s);
    QPointF at = t.map(QPointF(x, y));
    painter.drawImage(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))),
                      QImageOf(cachedBitmap->pixels));
    return GpStatus::Ok;
  });
}
