// The GDI+ flat API: graphics objects and pens, drawing through Qt's painter.
#include "platform/gdiplus/GdipFlat.h"

#include "platform/gdiplus/GdipFlat_p.h"
#include "platform/image/PixelImage_p.h"

#include <QPainter>
#include <cmath>
#include <cstdint>
#include <new>

namespace {

QImage& SurfaceOf(GpGraphics& g) {
  return QImageOf(g.image ? g.image->pixels : *g.target);
}

bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return false;
  return true;
}

bool IsWhole(double v) { return v == std::floor(v); }

// The pixels of area (inside image) for scaling, read in place while image lives. They read as
// ARGB32, which the scaling converts anyway: the premultiplied images drawn here are opaque.
QImage AreaOf(const QImage& image, const QRect& area) {
  if (image.depth() != 32) return image.copy(area);
  const uchar* first = image.constBits() + qsizetype(area.y()) * image.bytesPerLine() + area.x() * 4;
  return QImage(first, area.width(), area.height(), image.bytesPerLine(), QImage::Format_ARGB32);
}

bool AllOpaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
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

// Draws src (in pixels's coordinates) into dst of the surface: an exact copy when the sizes
// match on whole pixels, otherwise a smooth scaling of the covered pixels.
void DrawPixels(QImage& surface, const QImage& pixels, const QRectF& src, const QRectF& dst) {
  if (surface.isNull() || pixels.isNull() || dst.isEmpty() || src.isEmpty()) return;
  QPainter painter(&surface);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (src.size() == dst.size() && IsWhole(src.x()) && IsWhole(src.y()) && IsWhole(dst.x()) &&
      IsWhole(dst.y()) && IsWhole(src.width()) && IsWhole(src.height())) {
    painter.drawImage(dst.topLeft().toPoint(), pixels, src.toRect());
    return;
  }
  QRect covered = src.toAlignedRect() & pixels.rect();
  if (covered.isEmpty()) return;
  double sx = dst.width() / src.width(), sy = dst.height() / src.height();
  QRectF placed(dst.x() + (covered.x() - src.x()) * sx, dst.y() + (covered.y() - src.y()) * sy,
                covered.width() * sx, covered.height() * sy);
  QRect target = placed.toRect();
  if (target.isEmpty()) return;
  const QImage part = covered == pixels.rect() ? WholeForScaling(pixels) : AreaOf(pixels, covered);
  QImage scaled = part.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  painter.setClipRect(dst);
  painter.drawImage(target.topLeft(), scaled);
}

// First and one-past-last pixel whose centre lies in [lo, hi).
void Span(double lo, double hi, int& first, int& end) {
  first = int(std::ceil(lo));
  end = int(std::ceil(hi));
}

}  // namespace

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  QB_GDIP_REQUIRE(image && graphics);
  *graphics = nullptr;
  GpStatus status = GdipMaterialize(*image);
  if (status != GpStatus::Ok) return status;
  *graphics = new (std::nothrow) GpGraphics{image, nullptr};
  return *graphics ? GpStatus::Ok : GpStatus::OutOfMemory;
}

GpStatus GdipCreateFromPixelImage(TPixelImage* target, GpGraphics** graphics) {
  QB_GDIP_REQUIRE(target && graphics);
  *graphics = new (std::nothrow) GpGraphics{nullptr, target};
  return *graphics ? GpStatus::Ok : GpStatus::OutOfMemory;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) { return GdipDeleteObject(graphics); }

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  QB_GDIP_REQUIRE(graphics);
  QImage& surface = SurfaceOf(*graphics);
  if (graphics->image && !GdipFormatHasAlpha(graphics->image->format)) color |= 0xFF000000u;
  if (!surface.isNull()) surface.fill(color);
  return GpStatus::Ok;
}

GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, float dstx, float dsty,
                               float dstwidth, float dstheight, float srcx, float srcy,
                               float srcwidth, float srcheight, GpUnit srcUnit,
                               const void* imageAttributes, void* callback, void*) {
  QB_GDIP_REQUIRE(graphics && image &&
                  Finite({dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight}));
  // Image attributes and abort callbacks are not built.
  if (srcUnit != UnitPixel || imageAttributes || callback) return GpStatus::NotImplemented;
  // Mirrored drawing (negative sizes) is not built.
  if (dstwidth < 0 || dstheight < 0 || srcwidth < 0 || srcheight < 0)
    return GpStatus::NotImplemented;
  if (graphics->image == image) return GpStatus::ObjectBusy;
  QRectF src(srcx, srcy, srcwidth, srcheight), dst(dstx, dsty, dstwidth, dstheight);
  QImage pixels;
  GpStatus status = GdipPixelsForDrawing(*image, src, dst.size(), pixels);
  if (status != GpStatus::Ok) return status;
  DrawPixels(SurfaceOf(*graphics), pixels, src, dst);
  return GpStatus::Ok;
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

GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, int x, int y, int width,
                            int height) {
  if (!image) return GdipStarted() ? GpStatus::InvalidParameter : GpStatus::GdiplusNotInitialized;
  return GdipDrawImageRectRectI(graphics, image, x, y, width, height, 0, 0, image->width,
                                image->height, UnitPixel, nullptr, nullptr, nullptr);
}

GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, int x, int y) {
  if (!image) return GdipStarted() ? GpStatus::InvalidParameter : GpStatus::GdiplusNotInitialized;
  return GdipDrawImageRectI(graphics, image, x, y, image->width, image->height);
}

GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, float x, float y, float width,
                           float height) {
  QB_GDIP_REQUIRE(graphics && pen && Finite({x, y, width, height}) && width >= 0 && height >= 0);
  QImage& surface = SurfaceOf(*graphics);
  if (surface.isNull()) return GpStatus::Ok;
  double half = std::max(1.0f, pen->width) / 2;
  int ox0, ox1, oy0, oy1, ix0, ix1, iy0, iy1;
  Span(x - half, x + width + half, ox0, ox1);
  Span(y - half, y + height + half, oy0, oy1);
  Span(x + half, x + width - half, ix0, ix1);
  Span(y + half, y + height - half, iy0, iy1);
  QPainter painter(&surface);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QColor color = QColor::fromRgba(pen->color);
  auto fill = [&](int left, int top, int right, int bottom) {
    if (right > left && bottom > top) painter.fillRect(QRect(left, top, right - left, bottom - top), color);
  };
  if (ix1 <= ix0 || iy1 <= iy0) {  // the bands meet: all of it
    fill(ox0, oy0, ox1, oy1);
    return GpStatus::Ok;
  }
  fill(ox0, oy0, ox1, iy0);
  fill(ox0, iy1, ox1, oy1);
  fill(ox0, iy0, ix0, iy1);
  fill(ix1, iy0, ox1, iy1);
  return GpStatus::Ok;
}

GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height) {
  return GdipDrawRectangle(graphics, pen, float(x), float(y), float(width), float(height));
}

GpStatus GdipCreatePen1(ARGB color, float width, GpUnit unit, GpPen** pen) {
  QB_GDIP_REQUIRE(pen && std::isfinite(width) && width >= 0);
  if (unit != UnitWorld && unit != UnitPixel) return GpStatus::NotImplemented;
  *pen = new (std::nothrow) GpPen{color, width};
  return *pen ? GpStatus::Ok : GpStatus::OutOfMemory;
}

GpStatus GdipDeletePen(GpPen* pen) { return GdipDeleteObject(pen); }

GpStatus GdipClonePen(GpPen* pen, GpPen** clone) { return GdipCloneObject(pen, clone); }

GpStatus GdipGetPenWidth(GpPen* pen, float* width) {
  QB_GDIP_REQUIRE(pen && width);
  *width = pen->width;
  return GpStatus::Ok;
}

GpStatus GdipSetPenWidth(GpPen* pen, float width) {
  QB_GDIP_REQUIRE(pen && std::isfinite(width) && width >= 0);
  pen->width = width;
  return GpStatus::Ok;
}

GpStatus GdipGetPenColor(GpPen* pen, ARGB* color) {
  QB_GDIP_REQUIRE(pen && color);
  *color = pen->color;
  return GpStatus::Ok;
}

GpStatus GdipSetPenColor(GpPen* pen, ARGB color) {
  QB_GDIP_REQUIRE(pen);
  pen->color = color;
  return GpStatus::Ok;
}

GpStatus GdipGetPenFillType(GpPen* pen, int* type) {
  QB_GDIP_REQUIRE(pen && type);
  *type = 0;
  return GpStatus::Ok;
}
