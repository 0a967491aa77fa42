// The GDI+ flat API: drawing images into rectangles and parallelograms, through Qt's painter.
// Unrotated drawing without scaling copies pixels exactly; a JPEG is decoded at the smallest
// DCT scale that the drawing needs.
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
  bool copy = false;    // SourceCopy
  bool smooth = true;   // not nearest neighbour
  bool clipped = false;
  QRegion clip;
};

void Prepare(QPainter& painter, const TDrawSettings& s) {
  painter.setCompositionMode(s.copy ? QPainter::CompositionMode_Source
                                    : QPainter::CompositionMode_SourceOver);
  if (s.clipped) painter.setClipRegion(s.clip);
}

// The scaled pixels can become the surface itself: they cover all of it, nothing clips them,
// and they are opaque, so drawing them would only copy them over every pixel.
bool ReplacesSurface(const QImage& surface, const QImage& scaled, const QImage& part,
                     const QRect& target, const QRectF& dst, const TDrawSettings& s) {
  return !s.clipped && surface.format() == QImage::Format_ARGB32 && target == surface.rect() &&
         dst.contains(QRectF(surface.rect())) && scaled.depth() == 32 &&
         scaled.constBits() != part.constBits() && AllOpaque(scaled);
}

// Draws src (in pixels's coordinates) into the device rectangle dst: an exact copy when the
// sizes match on whole pixels, otherwise a scaling of the covered pixels.
GpStatus DrawAxisAligned(QImage& surface, const QImage& pixels, const QRectF& src,
                         const QRectF& dst, const TDrawSettings& s) {
  if (src.size() == dst.size() && IsWhole(src.x()) && IsWhole(src.y()) && IsWhole(dst.x()) &&
      IsWhole(dst.y()) && IsWhole(src.width()) && IsWhole(src.height())) {
    QPainter painter(&surface);
    Prepare(painter, s);
    painter.drawImage(dst.topLeft().toPoint(), pixels, src.toRect());
    return GpStatus::Ok;
  }
  QRect covered = src.toAlignedRect() & pixels.rect();
  if (covered.isEmpty()) return GpStatus::Ok;
  double sx = dst.width() / src.width(), sy = dst.height() / src.height();
  QRectF placed(dst.x() + (covered.x() - src.x()) * sx, dst.y() + (covered.y() - src.y()) * sy,
                covered.width() * sx, covered.height() * sy);
  QRect target = placed.toRect();
  if (target.isEmpty()) return GpStatus::Ok;
  const QImage part = covered == pixels.rect() ? WholeForScaling(pixels) : AreaOf(pixels, covered);
  QImage scaled = part.isNull() ? part
                                : part.scaled(target.size(), Qt::IgnoreAspectRatio,
                                              s.smooth ? Qt::SmoothTransformation
                                                       : Qt::FastTransformation);
  if (scaled.isNull()) return GpStatus::OutOfMemory;
  if (ReplacesSurface(surface, scaled, part, target, dst, s) &&
      scaled.reinterpretAsFormat(QImage::Format_ARGB32)) {
    surface = std::move(scaled);
    return GpStatus::Ok;
  }
  QPainter painter(&surface);
  Prepare(painter, s);
  painter.setClipRect(dst, s.clipped ? Qt::IntersectClip : Qt::ReplaceClip);
  painter.drawImage(target.topLeft(), scaled);
  return GpStatus::Ok;
}

// Pixels whose red, green and blue lie within the key's range made transparent.
GpStatus ApplyColorKey(QImage& pixels, const GpImageAttributes& key) {
  pixels = pixels.convertToFormat(QImage::Format_ARGB32);
  if (pixels.isNull()) return GpStatus::OutOfMemory;
  auto within = [&](ARGB c, int shift) {
    ARGB v = (c >> shift) & 0xFF;
    return v >= ((key.keyLow >> shift) & 0xFF) && v <= ((key.keyHigh >> shift) & 0xFF);
  };
  for (int y = 0; y < pixels.height(); ++y) {
    auto* row = reinterpret_cast<ARGB*>(pixels.scanLine(y));
    for (int x = 0; x < pixels.width(); ++x)
      if (within(row[x], 16) && within(row[x], 8) && within(row[x], 0)) row[x] = 0;
  }
  return GpStatus::Ok;
}

// Draws src of image through m (image pixels to device pixels).
GpStatus DrawMapped(GpGraphics& g, GpImage& image, QRectF src, const QTransform& m,
                    const GpImageAttributes* attributes) {
  QImage& surface = GdipSurfaceOf(g);
  if (surface.isNull() || src.isEmpty()) return GpStatus::Ok;
  if (!surface.bits()) return GpStatus::OutOfMemory;  // the copy on write failed
  TDrawSettings s;
  s.copy = g.state.compositingMode == CompositingModeSourceCopy;
  s.smooth = g.state.interpolationMode != InterpolationModeNearestNeighbor;
  s.clipped = GdipClipPixels(g, s.clip);
  if (s.clipped && s.clip.isEmpty()) return GpStatus::Ok;
  const bool axisAligned = m.type() <= QTransform::TxScale && m.m11() > 0 && m.m22() > 0;
  QRectF dst = m.mapRect(src);
  QImage pixels;
  GpStatus status = GdipPixelsForDrawing(image, src, dst.size(), pixels);
  if (status != GpStatus::Ok || dst.isEmpty()) return status;
  if (attributes && attributes->colorKey) {
    status = ApplyColorKey(pixels, *attributes);
    if (status != GpStatus::Ok) return status;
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
  painter.setRenderHint(QPainter::SmoothPixmapTransform, s.smooth);
  painter.setWorldTransform(fit);
  painter.drawImage(src, pixels, src);
  return GpStatus::Ok;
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
// (lower-left) in world coordinates.
GpStatus DrawOnto(GpGraphics* g, GpImage* image, const QRectF& src, QPointF p0, QPointF p1,
                  QPointF p2, const void* imageAttributes, void* callback) {
  // Abort callbacks are not built.
  if (callback) return GpStatus::NotImplemented;
  const auto* attributes = static_cast<const GpImageAttributes*>(imageAttributes);
  if (g->image == image) return GpStatus::ObjectBusy;
  if (src.width() == 0 || src.height() == 0) return GpStatus::Ok;
  QPointF u = (p1 - p0) / src.width(), v = (p2 - p0) / src.height();
  QTransform toWorld(u.x(), u.y(), v.x(), v.y(), p0.x() - src.x() * u.x() - src.y() * v.x(),
                     p0.y() - src.x() * u.y() - src.y() * v.y());
  QTransform m = toWorld * GdipDeviceTransform(g->state);
  // The source may be given reversed: draw the normalised rectangle through the same mapping.
  return GdipGuarded([&] { return DrawMapped(*g, *image, src.normalized(), m, attributes); });
}

GpStatus DrawRectRect(GpGraphics* g, GpImage* image, double dx, double dy, double dw, double dh,
                      double sx, double sy, double sw, double sh, GpUnit unit,
                      const void* attributes, void* callback) {
  QRectF src;
  if (!SourceRect(*image, unit, sx, sy, sw, sh, src)) return GpStatus::InvalidParameter;
  return DrawOnto(g, image, src, QPointF(dx, dy), QPointF(dx + dw, dy), QPointF(dx, dy + dh),
                  attributes, callback);
}

template <class P>
GpStatus DrawPointsRect(GpGraphics* g, GpImage* image, const P* points, int count, double sx,
                        double sy, double sw, double sh, GpUnit unit, const void* attributes,
                        void* callback) {
  QB_GDIP_GRAPHICS(g, image && points && count == 3 && GdipFinite({sx, sy, sw, sh}));
  for (int i = 0; i < 3; ++i)
    if (!GdipFinite({double(points[i].X), double(points[i].Y)})) return GpStatus::InvalidParameter;
  QRectF src;
  if (!SourceRect(*image, unit, sx, sy, sw, sh, src)) return GpStatus::InvalidParameter;
  return DrawOnto(g, image, src, QPointF(points[0].X, points[0].Y),
                  QPointF(points[1].X, points[1].Y), QPointF(points[2].X, points[2].Y),
                  attributes, callback);
}

}  // namespace

GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, float dstx, float dsty,
                               float dstwidth, float dstheight, float srcx, float srcy,
                               float srcwidth, float srcheight, GpUnit srcUnit,
                               const void* imageAttributes, void* callback, void*) {
  QB_GDIP_GRAPHICS(graphics, image && GdipFinite({dstx, dsty, dstwidth, dstheight, srcx, srcy,
                                                  srcwidth, srcheight}));
  return DrawRectRect(graphics, image, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth,
                      srcheight, srcUnit, imageAttributes, callback);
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
                      UnitPixel, nullptr, nullptr);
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
                        UnitPixel, nullptr, nullptr);
}

GpStatus GdipDrawImagePointsI(GpGraphics* graphics, GpImage* image, const GpPoint* points,
                              int count) {
  QB_GDIP_REQUIRE(image);
  return DrawPointsRect(graphics, image, points, count, 0, 0, image->width, image->height,
                        UnitPixel, nullptr, nullptr);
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
                  nullptr, nullptr);
}

GpStatus GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, int x, int y, int srcx,
                                 int srcy, int srcwidth, int srcheight, GpUnit srcUnit) {
  return GdipDrawImagePointRect(graphics, image, float(x), float(y), float(srcx), float(srcy),
                                float(srcwidth), float(srcheight), srcUnit);
}

GpStatus GdipDrawImagePointsRect(GpGraphics* graphics, GpImage* image, const GpPointF* points,
                                 int count, float srcx, float srcy, float srcwidth,
                                 float srcheight, GpUnit srcUnit, const void* imageAttributes,
                                 void* callback, void*) {
  return DrawPointsRect(graphics, image, points, count, srcx, srcy, srcwidth, srcheight, srcUnit,
                        imageAttributes, callback);
}

GpStatus GdipDrawImagePointsRectI(GpGraphics* graphics, GpImage* image, const GpPoint* points,
                                  int count, int srcx, int srcy, int srcwidth, int srcheight,
                                  GpUnit srcUnit, const void* imageAttributes, void* callback,
                                  void*) {
  return DrawPointsRect(graphics, image, points, count, srcx, srcy, srcwidth, srcheight, srcUnit,
                        imageAttributes, callback);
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
