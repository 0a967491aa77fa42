// The GDI+ flat API: graphics objects; images drawn through Qt's painter, shapes through the
// stand-in's scanner and brushes.
#include "platform/gdiplus/GdipFlat.h"

#include "platform/gdiplus/GdipFlat_p.h"
#include "platform/gdiplus/GdipRaster_p.h"
#include "platform/image/PixelImage_p.h"

#include <QPainter>
#include <cmath>
#include <cstdint>
#include <new>

namespace {

QImage& SurfaceOf(GpGraphics& g) {
  return QImageOf(g.image ? g.image->pixels : *g.target);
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
GpStatus DrawPixels(QImage& surface, const QImage& pixels, const QRectF& src, const QRectF& dst) {
  if (surface.isNull() || pixels.isNull() || dst.isEmpty() || src.isEmpty()) return GpStatus::Ok;
  if (!surface.bits()) return GpStatus::OutOfMemory;  // the copy on write failed
  QPainter painter(&surface);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (src.size() == dst.size() && IsWhole(src.x()) && IsWhole(src.y()) && IsWhole(dst.x()) &&
      IsWhole(dst.y()) && IsWhole(src.width()) && IsWhole(src.height())) {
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
                                              Qt::SmoothTransformation);
  if (scaled.isNull()) return GpStatus::OutOfMemory;
  painter.setClipRect(dst);
  painter.drawImage(target.topLeft(), scaled);
  return GpStatus::Ok;
}

// Points as one figure.
template <class P>
GpStatus FigureOf(const P* points, int count, bool closed, std::vector<TGpFigure>& figures) {
  if (!points || count <= 0) return GpStatus::InvalidParameter;
  return GdipGuarded([&] {
    TGpFigure f;
    f.closed = closed;
    for (int i = 0; i < count; ++i) {
      if (!GdipFinite({double(points[i].X), double(points[i].Y)})) return GpStatus::InvalidParameter;
      f.points.emplace_back(points[i].X, points[i].Y);
    }
    figures.push_back(std::move(f));
    return GpStatus::Ok;
  });
}

template <class P>
GpStatus Stroke(GpGraphics* graphics, GpPen* pen, const P* points, int count, bool closed) {
  QB_GDIP_REQUIRE(graphics && pen);
  std::vector<TGpFigure> figures;
  GpStatus status = FigureOf(points, count, closed, figures);
  return status == GpStatus::Ok ? GdipStrokeFigures(*graphics, *pen, figures) : status;
}

GpStatus Fill(GpGraphics* graphics, GpBrush* brush, QPainterPath area) {
  QB_GDIP_REQUIRE(graphics && brush);
  return GdipGuarded([&] { return GdipPaintArea(*graphics, {std::move(area)}, *brush); });
}

}  // namespace

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  QB_GDIP_REQUIRE(image && graphics);
  *graphics = nullptr;
  GpStatus status = GdipMaterialize(*image);
  if (status != GpStatus::Ok) return status;
  return GdipNewObject(graphics, image, nullptr);
}

GpStatus GdipCreateFromPixelImage(TPixelImage* target, GpGraphics** graphics) {
  QB_GDIP_REQUIRE(target && graphics);
  *graphics = nullptr;
  return GdipNewObject(graphics, nullptr, target);
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) { return GdipDeleteObject(graphics); }

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  QB_GDIP_REQUIRE(graphics);
  QImage& surface = SurfaceOf(*graphics);
  if (graphics->image && !GdipFormatHasAlpha(graphics->image->format)) color |= 0xFF000000u;
  if (surface.isNull()) return GpStatus::Ok;
  if (!surface.bits()) return GpStatus::OutOfMemory;  // the copy on write failed
  surface.fill(color);
  return GpStatus::Ok;
}

GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, float dstx, float dsty,
                               float dstwidth, float dstheight, float srcx, float srcy,
                               float srcwidth, float srcheight, GpUnit srcUnit,
                               const void* imageAttributes, void* callback, void*) {
  QB_GDIP_REQUIRE(graphics && image &&
                  GdipFinite({dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight}));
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
  return DrawPixels(SurfaceOf(*graphics), pixels, src, dst);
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

GpStatus GdipGetSmoothingMode(GpGraphics* graphics, int* smoothingMode) {
  QB_GDIP_REQUIRE(graphics && smoothingMode);
  *smoothingMode = graphics->smoothingMode;
  return GpStatus::Ok;
}

GpStatus GdipSetSmoothingMode(GpGraphics* graphics, int smoothingMode) {
  QB_GDIP_REQUIRE(graphics && smoothingMode >= SmoothingModeDefault && smoothingMode <= 6);
  graphics->smoothingMode = smoothingMode;
  return GpStatus::Ok;
}

GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, float x, float y, float width,
                           float height) {
  QB_GDIP_REQUIRE(GdipFinite({x, y, width, height}) && width >= 0 && height >= 0);
  GpPointF corners[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
  return Stroke(graphics, pen, corners, 4, true);
}

GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height) {
  return GdipDrawRectangle(graphics, pen, float(x), float(y), float(width), float(height));
}


GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, float x1, float y1, float x2, float y2) {
  GpPointF points[2] = {{x1, y1}, {x2, y2}};
  return Stroke(graphics, pen, points, 2, false);
}

GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, int x1, int y1, int x2, int y2) {
  GpPoint points[2] = {{x1, y1}, {x2, y2}};
  return Stroke(graphics, pen, points, 2, false);
}

GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count) {
  return Stroke(graphics, pen, points, count, false);
}

GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count) {
  return Stroke(graphics, pen, points, count, false);
}

GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count) {
  return Stroke(graphics, pen, points, count, true);
}

GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  QB_GDIP_REQUIRE(graphics && pen && path);
  return GdipGuarded([&] { return GdipStrokeFigures(*graphics, *pen, GdipFiguresOf(*path)); });
}

GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, float x, float y, float width,
                           float height) {
  QB_GDIP_REQUIRE(GdipFinite({x, y, width, height}));
  if (width <= 0 || height <= 0) return graphics && brush ? GpStatus::Ok : GpStatus::InvalidParameter;
  QPainterPath area;
  area.addRect(x, y, width, height);
  return Fill(graphics, brush, std::move(area));
}

GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width,
                            int height) {
  return GdipFillRectangle(graphics, brush, float(x), float(y), float(width), float(height));
}

GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, int count,
                         GpFillMode fillMode) {
  QB_GDIP_REQUIRE(fillMode == FillModeAlternate || fillMode == FillModeWinding);
  std::vector<TGpFigure> figures;
  GpStatus status = FigureOf(points, count, true, figures);
  if (status != GpStatus::Ok) return status;
  QPainterPath area;
  area.addPolygon(QPolygonF(QList<QPointF>(figures[0].points.begin(), figures[0].points.end())));
  area.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return Fill(graphics, brush, std::move(area));
}

GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  QB_GDIP_REQUIRE(path);
  return Fill(graphics, brush, path->path);
}

GpStatus GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region) {
  QB_GDIP_REQUIRE(region);
  QPainterPath area;
  if (region->kind == GpRegion::Infinite)
    area.addRect(kInfiniteRegionOrigin, kInfiniteRegionOrigin, kInfiniteRegionSize,
                 kInfiniteRegionSize);
  else if (region->kind == GpRegion::Area)
    area = region->area;
  return Fill(graphics, brush, std::move(area));
}
