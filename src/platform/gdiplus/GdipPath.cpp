// The GDI+ flat API: graphics paths over Qt's painter path, with the closed state of each figure.
#include "platform/gdiplus/GdipPath.h"

#include "platform/gdiplus/GdipFlat_p.h"
#include "platform/gdiplus/GdipRaster_p.h"

namespace {

// Continues the open figure at p, or starts one there.
void ContinueAt(GpPath& path, QPointF p) {
  // The figure is opened only when its first point arrives, so asking twice for a new figure
  // leaves no empty one behind. Each moveTo here is paired with one entry in closed, which keeps
  // closed.back() describing the figure being drawn.
  if (path.startNew || path.path.elementCount() == 0) {
    path.path.moveTo(p);
    path.closed.push_back(false);
    path.startNew = false;
  } else if (path.path.currentPosition() != p) {
    // A new line is joined to the open figure by a connecting segment: (0,0)-(10,0) followed by
    // (20,0)-(30,0) also draws (10,0)-(20,0). Had the second line begun at (10,0), that repeated
    // point would have been skipped.
    path.path.lineTo(p);
  }
}

// Adds a figure of its own and closes it.
template <class F>
GpStatus AddClosedFigure(GpPath* path, F add) {
  // add must append exactly one figure, since exactly one flag is pushed for it. Setting startNew
  // makes the next line or arc begin with a moveTo instead of continuing from the closed shape. A
  // figure left open before this one keeps its false flag.
  return GdipGuarded([&] {
    add(path->path);
    path->closed.push_back(true);
    path->startNew = true;
    return GpStatus::Ok;
  });
}


}  // namespace

GpStatus GdipCreatePath(GpFillMode fillMode, GpPath** path) {
  QB_GDIP_REQUIRE(path && (fillMode == FillModeAlternate || fillMode == FillModeWinding));
  *path = nullptr;
  GpStatus status = GdipNewObject(path);
  if (status == GpStatus::Ok)
    (*path)->path.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return status;
}

GpStatus GdipClonePath(GpPath* path, GpPath** clone) { return GdipCloneObject(path, clone); }

GpStatus GdipDeletePath(GpPath* path) { return GdipDeleteObject(path); }

GpStatus GdipResetPath(GpPath* path) {
  QB_GDIP_REQUIRE(path);
  // A fresh QPainterPath starts with the odd-even rule, so the rule is saved and put back; a
  // winding path stays winding.
  Qt::FillRule rule = path->path.fillRule();
  path->path = QPainterPath();
  path->path.setFillRule(rule);
  path->closed.clear();
  path->startNew = true;
  return GpStatus::Ok;
}

GpStatus GdipGetPathFillMode(GpPath* path, GpFillMode* fillMode) {
  QB_GDIP_REQUIRE(path && fillMode);
  *fillMode = path->path.fillRule() == Qt::WindingFill ? FillModeWinding : FillModeAlternate;
  return GpStatus::Ok;
}

GpStatus GdipSetPathFillMode(GpPath* path, GpFillMode fillMode) {
  QB_GDIP_REQUIRE(path && (fillMode == FillModeAlternate || fillMode == FillModeWinding));
  path->path.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return GpStatus::Ok;
}

GpStatus GdipStartPathFigure(GpPath* path) {
  QB_GDIP_REQUIRE(path);
  path->startNew = true;
  return GpStatus::Ok;
}

GpStatus GdipClosePathFigure(GpPath* path) {
  QB_GDIP_REQUIRE(path);
  // With no figure open there is nothing to close, so a second call in a row changes nothing.
  if (!path->startNew && !path->closed.empty()) {
    path->path.closeSubpath();
    path->closed.back() = true;
  }
  path->startNew = true;
  return GpStatus::Ok;
}

GpStatus GdipAddPathLine(GpPath* path, float x1, float y1, float x2, float y2) {
  GpPointF points[2] = {{x1, y1}, {x2, y2}};
  return GdipAddPathLine2(path, points, 2);
}

GpStatus GdipAddPathLine2(GpPath* path, const GpPointF* points, int count) {
  QB_GDIP_REQUIRE(path && GdipPointsOk(points, count));
  return GdipGuarded([&] {
    for (int i = 0; i < count; ++i) ContinueAt(*path, QPointF(points[i].X, points[i].Y));
    return GpStatus::Ok;
  });
}

GpStatus GdipAddPathArc(GpPath* path, float x, float y, float width, float height,
                        float startAngle, float sweepAngle) {
  // An arc needs a positive size, whereas an empty rectangle is accepted and ignored.
  QB_GDIP_REQUIRE(path && GdipFinite({x, y, width, height, startAngle, sweepAngle}) &&
                  width > 0 && height > 0);
  // Qt's angles run counter-clockwise on screen, GDI+'s clockwise.
  QRectF box(x, y, width, height);
  return GdipGuarded([&] {
    // The scratch path only works out where the arc begins, so that ContinueAt can lead the figure
    // there and keep closed in step. In the box 0,0,100,100 a start of 0 and a sweep of 90 run
    // from (100,50) to (50,100).
    QPainterPath arc;
    arc.arcMoveTo(box, -startAngle);
    ContinueAt(*path, arc.currentPosition());
    path->path.arcTo(box, -startAngle, -sweepAngle);
    return GpStatus::Ok;
  });
}

GpStatus GdipAddPathRectangle(GpPath* path, float x, float y, float width, float height) {
  QB_GDIP_REQUIRE(path && GdipFinite({x, y, width, height}));
  // The open figure is left as it was, so a later line still continues it.
  if (width <= 0 || height <= 0) return GpStatus::Ok;  // nothing to add
  return AddClosedFigure(path, [&](QPainterPath& p) { p.addRect(x, y, width, height); });
}

GpStatus GdipAddPathEllipse(GpPath* path, float x, float y, float width, float height) {
  QB_GDIP_REQUIRE(path && GdipFinite({x, y, width, height}));
  return AddClosedFigure(path, [&](QPainterPath& p) { p.addEllipse(x, y, width, height); });
}

GpStatus GdipAddPathPolygon(GpPath* path, const GpPointF* points, int count) {
  QB_GDIP_REQUIRE(path && GdipPointsOk(points, count) && count >= 3);
  return AddClosedFigure(path, [&](QPainterPath& p) {
    p.moveTo(points[0].X, points[0].Y);
    for (int i = 1; i < count; ++i) p.lineTo(points[i].X, points[i].Y);
    // Adds the line back to the first point if the last one differs, so a triangle is stored as
    // four elements.
    p.closeSubpath();
  });
}

GpStatus GdipGetPointCount(GpPath* path, int* count) {
  // Qt's elements are counted, with every control point of a curve and the closing line included:
  // a rectangle gives 5.
  QB_GDIP_REQUIRE(path && count);
  *count = path->path.elementCount();
  return GpStatus::Ok;
}

GpStatus GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix,
                                const GpPen* pen) {
  QB_GDIP_REQUIRE(path && bounds);
  if (pen) return GpStatus::NotImplemented;  // bounds with the pen's stroke are not built
  // The path is mapped before its bounds are taken; mapping the finished box instead would give
  // too large a result under rotation.
  QRectF box = (matrix ? matrix->t.map(path->path) : path->path).boundingRect();
  *bounds = GpRectF{float(box.x()), float(box.y()), float(box.width()), float(box.height())};
  return GpStatus::Ok;
}
