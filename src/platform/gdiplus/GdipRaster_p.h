// Private to the platform layer: how the GDI+ stand-in turns shapes into pixels. Shapes are
// scanned at pixel centres (integer coordinates, runs [left, right) in each row) or, when
// antialiased, covered by area through Qt's rasterizer; brushes then colour every covered pixel.
#pragma once

#include "platform/gdi/Regions.h"
#include "platform/gdiplus/GdipFlat_p.h"

#include <QLineF>
#include <QPolygonF>
#include <functional>
#include <vector>

// One figure of a path, curves flattened.
struct TGpFigure {
  std::vector<QPointF> points;
  bool closed = false;
};
std::vector<TGpFigure> GdipFiguresOf(const GpPath& path);

// Calls sink(top, bottom, x1, x2) for the runs [x1, x2) of the rows [top, bottom) of clip whose
// pixel centres lie inside path (by its fill rule); bands come top to bottom, runs left to right.
using TGpBandSink = std::function<void(int top, int bottom, int x1, int x2)>;
void GdipScanPath(const QPainterPath& path, const QRect& clip, const TGpBandSink& sink);
// The same rule for one point.
bool GdipPathContains(const QPainterPath& path, double x, double y);

// An area to paint: a pixel belongs to it when it belongs to any of the pieces.
using TGpArea = std::vector<QPainterPath>;
// Paints area (device pixels) with brush over the graphics object's surface, within its clip, by
// its compositing mode. antialias -1 follows the smoothing mode.
GpStatus GdipPaintArea(GpGraphics& graphics, const TGpArea& area, const GpBrush& brush,
                       int antialias = -1);
// Fills an area in world coordinates.
GpStatus GdipFillWorldArea(GpGraphics& graphics, const QPainterPath& area, const GpBrush& brush);
// The area a pen covers when it strokes the figures.
GpStatus GdipStrokeArea(const GpPen& pen, const std::vector<TGpFigure>& figures, TGpArea& area);
// Strokes the figures (world coordinates) with the pen.
GpStatus GdipStrokeFigures(GpGraphics& graphics, const GpPen& pen,
                           const std::vector<TGpFigure>& figures);

// The colour of a brush at each pixel centre of the surface.
class TGpBrushSampler {
public:
  // toDevice maps the world onto the surface; hatches start at origin. smooth: a texture that is
  // scaled, turned or sheared onto the surface takes bilinear samples (pixel centres onto texel
  // centres) instead of its nearest texel.
  TGpBrushSampler(const GpBrush& brush, const QTransform& toDevice = QTransform(),
                  GpPoint origin = GpPoint(), bool smooth = false);
  ARGB At(int x, int y) const;

private:
  ARGB TextureAt(int x, int y) const;
  ARGB TexelAt(std::int64_t x, std::int64_t y) const;
  ARGB GradientAt(double t) const;
  ARGB PathGradientAt(QPointF p) const;
  const GpBrush& FBrush;
  std::vector<QLineF> FEdges;  // a path gradient's outline
  QRectF FTile;                // a path gradient's bounds, the tile of its wrap modes
  QTransform FInverse;  // surface to brush space
  std::uint8_t FHatch[8] = {};
  GpPoint FOrigin;
  bool FSmooth = false;
};
