// The GDI+ flat API: lines, curves and shapes, outlined and filled, in world coordinates through
// the stand-in's stroker, scanner and brushes.
#include "platform/gdiplus/GdipFlat.h"

#include "platform/gdiplus/GdipFlat_p.h"
#include "platform/gdiplus/GdipRaster_p.h"

#include <cmath>
#include <vector>

namespace {

// Widens int or float coordinates to doubles so that one set of helpers serves both the GpPoint
// and GpPointF entry points. Callers check the pointer and count first, as nothing is tested here.
template <class P>
std::vector<QPointF> QPoints(const P* points, int count) {
  std::vector<QPointF> out;
  // The cast is why count must not be negative: -1 would become a huge size and the reserve would
  // throw.
  out.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) out.emplace_back(points[i].X, points[i].Y);
  return out;
}

// Common end of the arc, pie, ellipse, curve and Bezier calls. The closed flags travel beside the
// path in a temporary GpPath, from which GdipFiguresOf makes the figures to stroke. Callers in
// this file pass one flag because each builds a path of a single figure; a path with more subpaths
// would need its flags to match.
GpStatus StrokePath(GpGraphics* graphics, GpPen* pen, const QPainterPath& path,
                    const std::vector<bool>& closed) {
  QB_GDIP_GRAPHICS(graphics, pen);
  return GdipGuarded([&] {
    GpPath p;
    p.path = path;
    p.closed = closed;
    return GdipStrokeFigures(*graphics, *pen, GdipFiguresOf(p));
  });
}

// Common end of the fill calls. Graphics and brush are checked here, so the shape helpers pass
// both on without testing them. The fill rule is not a parameter: it travels inside the
// QPainterPath, and a caller wanting winding must set it on the area beforehand.
GpStatus FillPath(GpGraphics* graphics, GpBrush* brush, const QPainterPath& area) {
  QB_GDIP_GRAPHICS(graphics, brush);
  return GdipGuarded([&] { return GdipFillWorldArea(*graphics, area, *brush); });
}

// Strokes straight lines through the points as one figure. An open figure stops at the last point;
// with closed set, the figure is joined back to the first, which is the only difference between
// the line and polygon calls.
template <class P>
GpStatus StrokePoints(GpGraphics* graphics, GpPen* pen, const P* points, int count, bool closed) {
  // The points must pass before QPoints reads them, so this check cannot move below the
  // conversion.
  QB_GDIP_GRAPHICS(graphics, pen && GdipPointsOk(points, count));
  return GdipGuarded([&] {
    TGpFigure f;
    f.points = QPoints(points, count);
    f.closed = closed;
    return GdipStrokeFigures(*graphics, *pen, {f});
  });
}

// Qt's angles run counter-clockwise on screen, GDI+'s clockwise.
QPainterPath ArcPath(const QRectF& box, double start, double sweep, bool pie) {
  QPainterPath p;
  if (pie) {
    // Starting at the centre makes the following arcTo draw the first straight side, from the
    // centre to the start of the arc.
    p.moveTo(box.center());
  } else {
    // arcTo joins the current position to the arc with a line. Without this move an open arc would
    // gain a stray line from the path's origin (0, 0).
    p.arcMoveTo(box, -start);
  }
  // Both angles are negated to turn the direction round: start 0 and sweep 90 become 0 and -90,
  // which runs from the right of the box to its bottom. The sweep is limited to one full turn
  // either way, so 450 draws 360.
  p.arcTo(box, -start, -std::clamp(sweep, -360.0, 360.0));
  // Adds the second straight side, from the end of the arc back to the centre.
  if (pie) p.closeSubpath();
  return p;
}

// Tests only that the four numbers are finite. Zero and negative sizes pass, so each caller that
// cannot take them adds its own size test.
bool BoxOk(double x, double y, double w, double h) { return GdipFinite({x, y, w, h}); }

// Bezier segments of a cardinal spline through the points.
QPainterPath Spline(const std::vector<QPointF>& pts, double tension, bool closed, int offset,
                    int segments) {
  const int n = int(pts.size());
  // Looks up a point by an index that may fall outside the array, since each segment also needs
  // the neighbours on both sides of its ends.
  auto at = [&](int i) {
    // The remainder of a negative number is negative in C++, hence the added n: with 3 points,
    // index -1 gives -1, then 2, the last point.
    if (closed) return pts[std::size_t(((i % n) + n) % n)];
    // An open curve repeats its end points as the missing neighbours, so index -1 reads point 0
    // and index n reads point n - 1.
    return pts[std::size_t(std::clamp(i, 0, n - 1))];
  };
  // The tangent at a point is tension times the vector between its neighbours, and a Bezier
  // control point lies a third of the tangent from its end. Tension 0 puts the controls on the end
  // points and gives straight lines.
  const double k = tension / 3;
  QPainterPath p;
  p.moveTo(at(offset));
  // Segment i runs from point i to point i + 1. Neighbours outside the requested range still shape
  // it: a curve drawn from offset 1 takes its first tangent from points 0 and 2, so a partial
  // curve lies exactly on the full one.
  for (int i = offset; i < offset + segments; ++i) {
    // For open points (0, 0), (6, 0), (12, 6) at tension 0.5, k is 1/6. The first segment gets c1
    // = (0, 0) + (6, 0) / 6 = (1, 0), and c2 = (6, 0) - (12, 6) / 6 = (4, -1).
    QPointF c1 = at(i) + (at(i + 1) - at(i - 1)) * k;
    QPointF c2 = at(i + 1) - (at(i + 2) - at(i)) * k;
    p.cubicTo(c1, c2, at(i + 1));
  }
  // With n segments from offset 0 the last one already ends on the first point, so this marks the
  // figure as closed without adding a visible side.
  if (closed) p.closeSubpath();
  return p;
}

// Draws an open spline over part of the points. All arguments are tested before Spline runs,
// because its index lookup clamps and would hide a bad range instead of failing.
template <class P>
GpStatus DrawCurveOf(GpGraphics* graphics, GpPen* pen, const P* points, int count, int offset,
                     int segments, float tension) {
  // Segments need one more point than their number: with 4 points, offset 1 and 2 segments give 3
  // < 4 and end on the last point, while 3 segments are refused. The sum is taken in 64 bits so
  // that large values cannot overflow int and slip through.
  QB_GDIP_REQUIRE(GdipPointsOk(points, count) && count >= 2 && GdipFinite({tension}) && offset >= 0 &&
                  segments >= 1 && std::int64_t(offset) + segments < count);
  return StrokePath(graphics, pen, Spline(QPoints(points, count), tension, false, offset, segments),
                    {false});
}

// Passes count segments, one more than an open curve through the same points has, so that the last
// segment leads from the final point back to the first.
template <class P>
GpStatus DrawClosedCurveOf(GpGraphics* graphics, GpPen* pen, const P* points, int count,
                           float tension) {
  QB_GDIP_REQUIRE(GdipPointsOk(points, count) && count >= 3 && GdipFinite({tension}));
  return StrokePath(graphics, pen, Spline(QPoints(points, count), tension, true, 0, count),
                    {true});
}

// Builds the same outline as the closed curve that is drawn, then fills it. The fill mode matters
// only where the curve crosses itself or winds round an area more than once.
template <class P>
GpStatus FillClosedCurveOf(GpGraphics* graphics, GpBrush* brush, const P* points, int count,
                           float tension, GpFillMode fillMode) {
  QB_GDIP_REQUIRE(GdipPointsOk(points, count) && count >= 3 && GdipFinite({tension}) &&
                  (fillMode == FillModeAlternate || fillMode == FillModeWinding));
  QPainterPath area = Spline(QPoints(points, count), tension, true, 0, count);
  area.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return FillPath(graphics, brush, area);
}

// Consecutive segments share an end point, so valid counts are 4, 7, 10 and so on.
template <class P>
GpStatus DrawBeziersOf(GpGraphics* graphics, GpPen* pen, const P* points, int count) {
  QB_GDIP_REQUIRE(GdipPointsOk(points, count) && count >= 4 && (count - 1) % 3 == 0);
  QPainterPath p;
  p.moveTo(points[0].X, points[0].Y);
  // Each step takes two control points and an end point; the start is where the last segment
  // stopped. With 7 points, i = 1 uses points 1 to 3, i = 4 uses 4 to 6, and i = 7 ends the loop.
  for (int i = 1; i + 2 < count; i += 3)
    p.cubicTo(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X,
              points[i + 2].Y);
  return StrokePath(graphics, pen, p, {false});
}

// Any fill mode other than the two known ones is refused rather than treated as alternate. The
// modes differ where the outline overlaps itself: the middle of a five-pointed star drawn in one
// stroke is filled by winding and left empty by alternate.
template <class P>
GpStatus FillPolygonOf(GpGraphics* graphics, GpBrush* brush, const P* points, int count,
                       GpFillMode fillMode) {
  QB_GDIP_REQUIRE(GdipPointsOk(points, count) &&
                  (fillMode == FillModeAlternate || fillMode == FillModeWinding));
  std::vector<QPointF> pts = QPoints(points, count);
  QPainterPath area;
  area.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
  area.closeSubpath();
  area.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return FillPath(graphics, brush, area);
}

// Collects a closed figure for each rectangle and strokes them in one call. Everything is checked
// before drawing starts, so one bad rectangle in the array means that none is drawn.
template <class R>
GpStatus DrawRectanglesOf(GpGraphics* graphics, GpPen* pen, const R* rects, int count) {
  QB_GDIP_GRAPHICS(graphics, pen && rects && count > 0);
  std::vector<TGpFigure> figures;
  for (int i = 0; i < count; ++i) {
    const R& r = rects[i];
    // Negative sizes are an error here, whereas the fill counterpart skips them. Zero width or
    // height is accepted and gives a figure collapsed to a line or a point.
    if (!BoxOk(r.X, r.Y, r.Width, r.Height) || r.Width < 0 || r.Height < 0)
      return GpStatus::InvalidParameter;
    // Widening before the additions keeps integer rectangles with large coordinates from
    // overflowing when the far edges are worked out.
    double x = r.X, y = r.Y, w = r.Width, h = r.Height;
    figures.push_back({{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, true});
  }
  return GdipGuarded([&] { return GdipStrokeFigures(*graphics, *pen, figures); });
}

// Gathers the rectangles into one area and fills it in a single call. If every rectangle is
// skipped, the empty area still goes to FillPath, so graphics and brush are checked all the same.
template <class R>
GpStatus FillRectanglesOf(GpGraphics* graphics, GpBrush* brush, const R* rects, int count) {
  QB_GDIP_REQUIRE(rects && count > 0);
  QPainterPath area;
  // Winding makes overlapping rectangles a union. Under the default odd-even rule, a spot covered
  // by two of them would count as outside and stay unpainted.
  area.setFillRule(Qt::WindingFill);
  for (int i = 0; i < count; ++i) {
    const R& r = rects[i];
    // This return comes before FillPath's checks, so it picks the status itself: a library that
    // has not been started is reported ahead of the bad rectangle.
    if (!BoxOk(r.X, r.Y, r.Width, r.Height)) return GdipStarted() ? GpStatus::InvalidParameter
                                                                 : GpStatus::GdiplusNotInitialized;
    if (r.Width > 0 && r.Height > 0) area.addRect(r.X, r.Y, r.Width, r.Height);
  }
  return FillPath(graphics, brush, area);
}

}  // namespace

GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, float x1, float y1, float x2, float y2) {
  GpPointF points[2] = {{x1, y1}, {x2, y2}};
  return StrokePoints(graphics, pen, points, 2, false);
}

// The integer points go to the template as they are and are widened straight to double, without
// passing through float.
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, int x1, int y1, int x2, int y2) {
  GpPoint points[2] = {{x1, y1}, {x2, y2}};
  return StrokePoints(graphics, pen, points, 2, false);
}

GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count) {
  return StrokePoints(graphics, pen, points, count, false);
}

GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count) {
  return StrokePoints(graphics, pen, points, count, false);
}

// Box, angles and positive size are tested here because ArcPath does not check them; graphics and
// pen are left to StrokePath.
GpStatus GdipDrawArc(GpGraphics* graphics, GpPen* pen, float x, float y, float width,
                     float height, float startAngle, float sweepAngle) {
  QB_GDIP_REQUIRE(BoxOk(x, y, width, height) && GdipFinite({startAngle, sweepAngle}) &&
                  width > 0 && height > 0);
  return StrokePath(graphics, pen, ArcPath(QRectF(x, y, width, height), startAngle, sweepAngle, false),
                    {false});
}

// Forwards through float, which represents every integer exactly only up to 16777216 in magnitude.
GpStatus GdipDrawArcI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height,
                      float startAngle, float sweepAngle) {
  return GdipDrawArc(graphics, pen, float(x), float(y), float(width), float(height), startAngle,
                     sweepAngle);
}

GpStatus GdipDrawBezier(GpGraphics* graphics, GpPen* pen, float x1, float y1, float x2, float y2,
                        float x3, float y3, float x4, float y4) {
  GpPointF points[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  return DrawBeziersOf(graphics, pen, points, 4);
}

GpStatus GdipDrawBezierI(GpGraphics* graphics, GpPen* pen, int x1, int y1, int x2, int y2, int x3,
                         int y3, int x4, int y4) {
  GpPoint points[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  return DrawBeziersOf(graphics, pen, points, 4);
}

GpStatus GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count) {
  return DrawBeziersOf(graphics, pen, points, count);
}

GpStatus GdipDrawBeziersI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count) {
  return DrawBeziersOf(graphics, pen, points, count);
}

GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, float x, float y, float width,
                           float height) {
  GpRectF r{x, y, width, height};
  return DrawRectanglesOf(graphics, pen, &r, 1);
}

GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height) {
  GpRect r{x, y, width, height};
  return DrawRectanglesOf(graphics, pen, &r, 1);
}

GpStatus GdipDrawRectangles(GpGraphics* graphics, GpPen* pen, const GpRectF* rects, int count) {
  return DrawRectanglesOf(graphics, pen, rects, count);
}

GpStatus GdipDrawRectanglesI(GpGraphics* graphics, GpPen* pen, const GpRect* rects, int count) {
  return DrawRectanglesOf(graphics, pen, rects, count);
}

// Unlike arcs and pies, this asks only for finite numbers and does not test the sign of the size.
GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, float x, float y, float width,
                         float height) {
  QB_GDIP_REQUIRE(BoxOk(x, y, width, height));
  QPainterPath p;
  p.addEllipse(QRectF(x, y, width, height));
  return StrokePath(graphics, pen, p, {true});
}

GpStatus GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height) {
  return GdipDrawEllipse(graphics, pen, float(x), float(y), float(width), float(height));
}

// Differs from the arc in passing pie as true and a closed flag, so the two straight sides are
// stroked together with the curve.
GpStatus GdipDrawPie(GpGraphics* graphics, GpPen* pen, float x, float y, float width,
                     float height, float startAngle, float sweepAngle) {
  QB_GDIP_REQUIRE(BoxOk(x, y, width, height) && GdipFinite({startAngle, sweepAngle}) &&
                  width > 0 && height > 0);
  return StrokePath(graphics, pen, ArcPath(QRectF(x, y, width, height), startAngle, sweepAngle, true),
                    {true});
}

GpStatus GdipDrawPieI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height,
                      float startAngle, float sweepAngle) {
  return GdipDrawPie(graphics, pen, float(x), float(y), float(width), float(height), startAngle,
                     sweepAngle);
}

GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count) {
  return StrokePoints(graphics, pen, points, count, true);
}

GpStatus GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count) {
  return StrokePoints(graphics, pen, points, count, true);
}

// Takes the figures directly from the caller's path, with its own open and closed flags, instead
// of going through StrokePath, which would need those flags passed separately.
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  QB_GDIP_GRAPHICS(graphics, pen && path);
  return GdipGuarded([&] { return GdipStrokeFigures(*graphics, *pen, GdipFiguresOf(*path)); });
}

// count - 1 segments cover all the points. A single point gives 0 segments and is refused by the
// test in DrawCurveOf; two points give a straight line, as both tangents lie along it.
GpStatus GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count) {
  return DrawCurveOf(graphics, pen, points, count, 0, count - 1, 0.5f);
}
GpStatus GdipDrawCurveI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count) {
  return DrawCurveOf(graphics, pen, points, count, 0, count - 1, 0.5f);
}
GpStatus GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count,
                        float tension) {
  return DrawCurveOf(graphics, pen, points, count, 0, count - 1, tension);
}
GpStatus GdipDrawCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count,
                         float tension) {
  return DrawCurveOf(graphics, pen, points, count, 0, count - 1, tension);
}
// The only open curve form, with its integer twin, where the caller chooses the range; it is
// checked against count in DrawCurveOf.
GpStatus GdipDrawCurve3(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count,
                        int offset, int numberOfSegments, float tension) {
  return DrawCurveOf(graphics, pen, points, count, offset, numberOfSegments, tension);
}
GpStatus GdipDrawCurve3I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count,
                         int offset, int numberOfSegments, float tension) {
  return DrawCurveOf(graphics, pen, points, count, offset, numberOfSegments, tension);
}
GpStatus GdipDrawClosedCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count) {
  return DrawClosedCurveOf(graphics, pen, points, count, 0.5f);
}
GpStatus GdipDrawClosedCurveI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count) {
  return DrawClosedCurveOf(graphics, pen, points, count, 0.5f);
}
GpStatus GdipDrawClosedCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points,
                              int count, float tension) {
  return DrawClosedCurveOf(graphics, pen, points, count, tension);
}
GpStatus GdipDrawClosedCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points,
                               int count, float tension) {
  return DrawClosedCurveOf(graphics, pen, points, count, tension);
}

GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, float x, float y, float width,
                           float height) {
  GpRectF r{x, y, width, height};
  return FillRectanglesOf(graphics, brush, &r, 1);
}

GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width,
                            int height) {
  GpRect r{x, y, width, height};
  return FillRectanglesOf(graphics, brush, &r, 1);
}

GpStatus GdipFillRectangles(GpGraphics* graphics, GpBrush* brush, const GpRectF* rects, int count) {
  return FillRectanglesOf(graphics, brush, rects, count);
}

GpStatus GdipFillRectanglesI(GpGraphics* graphics, GpBrush* brush, const GpRect* rects, int count) {
  return FillRectanglesOf(graphics, brush, rects, count);
}

GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, int count,
                         GpFillMode fillMode) {
  return FillPolygonOf(graphics, brush, points, count, fillMode);
}

GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, int count,
                          GpFillMode fillMode) {
  return FillPolygonOf(graphics, brush, points, count, fillMode);
}

GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, float x, float y, float width,
                         float height) {
  QB_GDIP_REQUIRE(BoxOk(x, y, width, height));
  QPainterPath area;
  area.addEllipse(QRectF(x, y, width, height));
  return FillPath(graphics, brush, area);
}

GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width,
                          int height) {
  return GdipFillEllipse(graphics, brush, float(x), float(y), float(width), float(height));
}

GpStatus GdipFillPie(GpGraphics* graphics, GpBrush* brush, float x, float y, float width,
                     float height, float startAngle, float sweepAngle) {
  QB_GDIP_REQUIRE(BoxOk(x, y, width, height) && GdipFinite({startAngle, sweepAngle}) &&
                  width > 0 && height > 0);
  return FillPath(graphics, brush, ArcPath(QRectF(x, y, width, height), startAngle, sweepAngle, true));
}

GpStatus GdipFillPieI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width, int height,
                      float startAngle, float sweepAngle) {
  return GdipFillPie(graphics, brush, float(x), float(y), float(width), float(height), startAngle,
                     sweepAngle);
}

// The path must be checked before it is dereferenced. Its QPainterPath brings its own fill rule,
// so no fill mode is passed.
GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  QB_GDIP_REQUIRE(path);
  return FillPath(graphics, brush, path->path);
}

// The forms without a mode use tension 0.5 and alternate filling, so parts the curve encloses
// twice stay empty.
GpStatus GdipFillClosedCurve(GpGraphics* graphics, GpBrush* brush, const GpPointF* points,
                             int count) {
  return FillClosedCurveOf(graphics, brush, points, count, 0.5f, FillModeAlternate);
}
GpStatus GdipFillClosedCurveI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points,
                              int count) {
  return FillClosedCurveOf(graphics, brush, points, count, 0.5f, FillModeAlternate);
}
GpStatus GdipFillClosedCurve2(GpGraphics* graphics, GpBrush* brush, const GpPointF* points,
                              int count, float tension, GpFillMode fillMode) {
  return FillClosedCurveOf(graphics, brush, points, count, tension, fillMode);
}
GpStatus GdipFillClosedCurve2I(GpGraphics* graphics, GpBrush* brush, const GpPoint* points,
                               int count, float tension, GpFillMode fillMode) {
  return FillClosedCurveOf(graphics, brush, points, count, tension, fillMode);
}

// Turns the region into an area by its kind. A kind other than Infinite or Area leaves the area
// empty, and the fill call is still made with it.
GpStatus GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region) {
  QB_GDIP_REQUIRE(region);
  QPainterPath area;
  // A painter path cannot be unbounded, so an infinite region is represented by one rectangle
  // built from the shared region constants.
  if (region->kind == GpRegion::Infinite)
    area.addRect(kInfiniteRegionOrigin, kInfiniteRegionOrigin, kInfiniteRegionSize,
                 kInfiniteRegionSize);
  else if (region->kind == GpRegion::Area)
    area = region->area;
  return FillPath(graphics, brush, area);
}
