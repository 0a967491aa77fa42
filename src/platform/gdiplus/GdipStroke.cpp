// Pens into areas: Qt's stroker draws each polyline with its joins; dashes, caps, dash caps,
// compound lines, inset alignment, custom caps and the pen's transform are our own.
#include "platform/gdiplus/GdipRaster_p.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace {

using Poly = std::vector<QPointF>;

// More dashes than this along one figure draw the figure solid (they would be far below a
// pixel each).
constexpr std::size_t kMaxDashes = 100000;

double Length(QPointF v) { return std::hypot(v.x(), v.y()); }
// A zero vector has no direction and gives (1, 0), which avoids a division by zero.
QPointF Unit(QPointF v) {
  double l = Length(v);
  return l > 0 ? v / l : QPointF(1, 0);
}
// To the right of the direction on screen (y down).
QPointF Normal(QPointF d) { return QPointF(-d.y(), d.x()); }
double Dot(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }

// Drops points equal to the one before, and for a closed figure the last point when it repeats the
// first, since the closing edge is implied. Without this, zero-length edges would have no
// direction for joins and caps.
Poly Deduped(const std::vector<QPointF>& points, bool closed) {
  Poly out;
  for (const QPointF& p : points)
    if (out.empty() || p != out.back()) out.push_back(p);
  if (closed && out.size() > 1 && out.front() == out.back()) out.pop_back();
  return out;
}

// Twice the signed area; positive when the figure runs clockwise on screen.
double SignedArea(const Poly& p) {
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const QPointF &u = p[i], &v = p[(i + 1) % p.size()];
    a += u.x() * v.y() - v.x() * u.y();
  }
  return a;
}

// The polyline moved sideways by offset to the right, corners mitred up to four offsets.
Poly Offset(const Poly& pts, bool closed, double offset) {
  const std::size_t n = pts.size();
  Poly out;
  for (std::size_t i = 0; i < n; ++i) {
    // In an open polyline the first and last points have one neighbour each and move straight
    // along the normal of their only edge; a closed one wraps round and treats every point as a
    // corner.
    bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
    QPointF np = hasPrev ? Normal(Unit(pts[i] - pts[(i + n - 1) % n])) : QPointF();
    QPointF nn = hasNext ? Normal(Unit(pts[(i + 1) % n] - pts[i])) : QPointF();
    QPointF v;
    if (!hasPrev) {
      v = nn * offset;
    } else if (!hasNext) {
      v = np * offset;
    } else {
      double k = 1 + Dot(np, nn);  // the miter meets both offset lines
      // With unit normals, (np + nn) / (1 + np.nn) reaches the crossing of both offset lines. At a
      // right angle k is 1, so the point moves by one offset along each normal. When the line
      // doubles back, k nears 0 and the next edge's normal is used alone.
      v = k < 1e-6 ? nn * offset : (np + nn) * (offset / k);
      double limit = 4 * std::fabs(offset);
      if (Length(v) > limit) v *= limit / Length(v);
    }
    out.push_back(pts[i] + v);
  }
  return out;
}

// Removes length from the start (or the end) of an open polyline; false when nothing remains.
bool Shorten(Poly& pts, double length, bool atStart) {
  if (length <= 0) return pts.size() >= 2;
  // Reversing lets one loop serve both ends; the order is restored below.
  if (!atStart) std::reverse(pts.begin(), pts.end());
  while (pts.size() >= 2) {
    double l = Length(pts[1] - pts[0]);
    if (l > length) {
      pts[0] += (pts[1] - pts[0]) * (length / l);
      break;
    }
    length -= l;
    pts.erase(pts.begin());
  }
  if (!atStart) std::reverse(pts.begin(), pts.end());
  return pts.size() >= 2;
}

// One solid stretch of a figure. The flags tell StrokeFigure which of its ends take the pen's
// start or end cap and which take the dash cap.
struct Piece {
  Poly pts;
  bool atStart = false, atEnd = false;  // begins or ends where the figure does
};

// The "on" pieces of a dash pattern (lengths in pixels) along the polyline; false when there
// would be too many.
bool Dashes(const Poly& pts, bool closed, const std::vector<double>& pattern, double offset,
            std::vector<Piece>& out) {
  double total = 0, pathLength = 0;
  for (double d : pattern) total += d;
  for (std::size_t i = 0; i + 1 < pts.size() + (closed ? 1 : 0); ++i)
    pathLength += Length(pts[(i + 1) % pts.size()] - pts[i]);
  // The estimate counts gaps as well as dashes: a path of 1000 with the pattern 3, 1 gives 1000 /
  // 4 * 2 = 500. A pattern of total length 0 gives infinity and is refused here, before the
  // remainder by total is taken.
  if (pathLength / total * double(pattern.size()) > double(kMaxDashes)) return false;
  std::size_t index = 0;
  // Finds the entry the line starts in and how much of it is left. With the pattern 3, 1 an offset
  // of 3.5 starts in the gap with 0.5 to go; an offset of -1 becomes 3 and starts at the beginning
  // of the gap.
  double phase = std::fmod(offset, total), left = pattern[0];
  if (phase < 0) phase += total;
  while (phase >= left) {
    phase -= left;
    index = (index + 1) % pattern.size();
    left = pattern[index];
  }
  left -= phase;
  Piece cur;
  bool on = index % 2 == 0;
  if (on) cur.pts = {pts[0]}, cur.atStart = true;
  const std::size_t edges = closed ? pts.size() : pts.size() - 1;
  for (std::size_t i = 0; i < edges; ++i) {
    QPointF a = pts[i], b = pts[(i + 1) % pts.size()];
    double length = Length(b - a), pos = 0;
    // Each pass ends one entry inside this edge. On an edge of 5 with the pattern 3, 1 the cuts
    // fall at 3 and 4, and a dash is under way when the edge ends.
    while (length - pos > left) {
      pos += left;
      QPointF p = a + (b - a) * (pos / length);
      if (on) {
        cur.pts.push_back(p);
        out.push_back(std::move(cur));
        cur = Piece();
      } else {
        cur.pts = {p};
      }
      // Flipped and not worked out from index, so a pattern with an odd number of entries swaps
      // its dashes and gaps on every round: a single entry of 3 gives 3 on, 3 off.
      on = !on;
      index = (index + 1) % pattern.size();
      left = pattern[index];
    }
    // What the edge used is taken off the current entry, so a dash runs on round the corner;
    // pushing b keeps that corner in the piece and lets it be joined.
    left -= length - pos;
    if (on) cur.pts.push_back(b);
  }
  if (on && cur.pts.size() >= 2) {
    cur.atEnd = true;
    out.push_back(std::move(cur));
  }
  return true;
}

// Dash lengths are given in pen widths, so they scale with the pen. A custom style without entries
// falls back to one width on, one width off; an empty result means a solid line.
std::vector<double> DashPattern(const GpPen& pen, double width) {
  std::vector<double> p;
  for (float d : pen.dashes) p.push_back(d * width);
  if (pen.dashStyle == DashStyleCustom && p.empty()) p = {width, width};
  return p;
}

// The two miter styles differ only past the miter limit: Qt's SVG join then falls back to a bevel,
// while MiterJoin cuts the point off at the limit.
Qt::PenJoinStyle QtJoin(int join) {
  switch (join) {
    case LineJoinBevel: return Qt::BevelJoin;
    case LineJoinRound: return Qt::RoundJoin;
    case LineJoinMiterClipped: return Qt::SvgMiterJoin;
    default: return Qt::MiterJoin;
  }
}

// pts must not be empty. Ends are flat because AddCap supplies the caps as separate shapes.
QPainterPath StrokePolyline(const Poly& pts, bool closed, double width, int join, double miter) {
  QPainterPath path;
  path.moveTo(pts[0]);
  for (std::size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i]);
  if (closed) path.closeSubpath();
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(Qt::FlatCap);
  stroker.setJoinStyle(QtJoin(join));
  stroker.setMiterLimit(miter);
  return stroker.createStroke(path);
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(points)));
  path.closeSubpath();
  return path;
}

// Declared ahead because AddCap and AddCustomCap call each other.
void AddCap(TGpArea& area, int cap, QPointF p, QPointF d, double w,
            const GpCustomLineCap* custom, const GpPen& pen);

// The shapes of a custom cap at p, looking along d.
void AddCustomCap(TGpArea& area, const GpCustomLineCap& cap, QPointF p, QPointF d, double w,
                  const GpPen& pen) {
  // Passing no custom cap here and below ends the recursion: a LineCapCustom inside a custom cap
  // draws nothing.
  AddCap(area, cap.baseCap, p, d, w, nullptr, pen);
  double s = w * cap.widthScale;
  QPointF n = Normal(d);
  // Maps the cap's y axis onto the outward direction and its x axis onto the normal, scaled by s.
  // With p (10, 10), d (1, 0) and s 2, the cap point (0, 3) lands on (16, 10).
  QTransform place(n.x() * s, n.y() * s, d.x() * s, d.y() * s, p.x(), p.y());
  if (cap.hasFill) {
    area.push_back(place.map(cap.fill.path));
    return;
  }
  for (const TGpFigure& f : GdipFiguresOf(cap.stroke)) {
    Poly pts = Deduped(f.points, f.closed);
    for (QPointF& q : pts) q = place.map(q);
    if (pts.size() < 2) continue;
    area.push_back(StrokePolyline(pts, f.closed, w, cap.strokeJoin, pen.miterLimit));
    if (f.closed) continue;
    std::size_t last = pts.size() - 1;
    AddCap(area, cap.strokeStartCap, pts[0], Unit(pts[0] - pts[1]), w, nullptr, pen);
    AddCap(area, cap.strokeEndCap, pts[last], Unit(pts[last] - pts[last - 1]), w, nullptr, pen);
  }
}

// A cap at p, where the line ends looking outward along d.
void AddCap(TGpArea& area, int cap, QPointF p, QPointF d, double w,
            const GpCustomLineCap* custom, const GpPen& pen) {
  const double h = w / 2;
  const QPointF n = Normal(d);
  QPainterPath s;
  switch (cap) {
    case LineCapSquare: s = Polygon({p + n * h, p + n * h + d * h, p - n * h + d * h, p - n * h}); break;
    case LineCapRound: s.addEllipse(p, h, h); break;
    case LineCapTriangle: s = Polygon({p + n * h, p + d * h, p - n * h}); break;
    case LineCapSquareAnchor:
      s = Polygon({p + (d + n) * w, p + (d - n) * w, p - (d + n) * w, p - (d - n) * w});
      break;
    case LineCapRoundAnchor: s.addEllipse(p, w, w); break;
    case LineCapDiamondAnchor: s = Polygon({p + d * w, p + n * w, p - d * w, p - n * w}); break;
    case LineCapArrowAnchor: s = Polygon({p, p - d * (2 * w) + n * w, p - d * (2 * w) - n * w}); break;
    case LineCapCustom:
      if (custom) AddCustomCap(area, *custom, p, d, w, pen);
      return;
    default: return;  // flat, no anchor
  }
  area.push_back(s);
}

// Tells the caps that dashes may have too from anchors and custom caps; it relies on the basic
// caps having consecutive values from flat to triangle.
bool IsBasicCap(int cap) { return cap >= LineCapFlat && cap <= LineCapTriangle; }

// The bands of the pen across one open or closed polyline.
void AddBands(TGpArea& area, const Poly& pts, bool closed, double w, const GpPen& pen) {
  if (pen.compound.size() < 2) {
    area.push_back(StrokePolyline(pts, closed, w, pen.lineJoin, pen.miterLimit));
    return;
  }
  for (std::size_t i = 0; i + 1 < pen.compound.size(); i += 2) {
    double from = pen.compound[i], to = pen.compound[i + 1];
    if (to <= from) continue;
    double offset = (-0.5 + (from + to) / 2) * w;
    const Poly& band = offset != 0 ? Offset(pts, closed, offset) : pts;
    area.push_back(StrokePolyline(band, closed, (to - from) * w, pen.lineJoin, pen.miterLimit));
  }
}

// Draws the line or its dashes first, then the caps of the pieces, then anchors and custom caps.
// pts needs at least two points.
void StrokeFigure(TGpArea& area, const GpPen& pen, Poly pts, bool closed, double w) {
  // Inset moves the centre line inwards by half the width, so the stroke's outer edge lies on the
  // figure. Inwards is to the right when the figure runs clockwise, hence the sign.
  if (closed && pen.alignment == PenAlignmentInset)
    pts = Offset(pts, true, (SignedArea(pts) > 0 ? 1 : -1) * w / 2);
  // Ends and directions are taken before the line is shortened, so that custom caps sit on the
  // figure's real ends.
  const QPointF first = pts.front(), last = pts.back();
  const QPointF startDir = Unit(pts[0] - pts[1]);
  const QPointF endDir = Unit(pts[pts.size() - 1] - pts[pts.size() - 2]);
  bool line = true;
  if (!closed) {
    auto inset = [&](int cap, const std::shared_ptr<const GpCustomLineCap>& c) {
      return cap == LineCapCustom && c ? double(c->baseInset) * c->widthScale * w : 0.0;
    };
    // Makes room for custom caps. If nothing of the line remains, no line or dash is drawn, but
    // the caps at the ends still are.
    line = Shorten(pts, inset(pen.startCap, pen.customStart), true) &&
           Shorten(pts, inset(pen.endCap, pen.customEnd), false);
  }
  std::vector<double> pattern = DashPattern(pen, w);
  std::vector<Piece> pieces;
  bool dashed = line && !pattern.empty() && Dashes(pts, closed, pattern, pen.dashOffset * w, pieces);
  if (line && !dashed) {
    // Dashes may have been refused for their number; the figure is then drawn solid. An open line
    // becomes one piece with both ends, while a closed one adds none and so gets no caps.
    pieces.clear();
    AddBands(area, pts, closed, w, pen);
    if (!closed) pieces.push_back({pts, true, true});
  } else {
    for (const Piece& piece : pieces) AddBands(area, piece.pts, false, w, pen);
  }
  // Dash caps other than flat are used as line cap values unchanged, so the two sets of constants
  // have to agree.
  const int dashCap = pen.dashCap == DashCapFlat ? LineCapFlat : pen.dashCap;
  for (const Piece& piece : pieces) {  // the ends of open lines and of dashes
    const Poly& p = piece.pts;
    // A dashed closed figure has no ends of its own, so even the dash at its first point takes
    // dash caps.
    int startCap = piece.atStart && !closed ? pen.startCap : dashCap;
    int endCap = piece.atEnd && !closed ? pen.endCap : dashCap;
    if (IsBasicCap(startCap)) AddCap(area, startCap, p[0], Unit(p[0] - p[1]), w, nullptr, pen);
    if (IsBasicCap(endCap))
      AddCap(area, endCap, p.back(), Unit(p.back() - p[p.size() - 2]), w, nullptr, pen);
  }
  if (!closed) {  // anchors and custom caps sit on the figure's own ends
    if (!IsBasicCap(pen.startCap))
      AddCap(area, pen.startCap, first, startDir, w, pen.customStart.get(), pen);
    if (!IsBasicCap(pen.endCap)) AddCap(area, pen.endCap, last, endDir, w, pen.customEnd.get(), pen);
  }
}

}  // namespace

GpStatus GdipStrokeArea(const GpPen& pen, const std::vector<TGpFigure>& figures, TGpArea& area) {
  return GdipGuarded([&] {
    // The width is at least 1 before any transform, so a pen of width 0 still draws.
    const double w = std::max(1.0, double(pen.width));
    // The nib's transform: strokes are made where the nib is round and then mapped back.
    const QTransform& t = pen.transform;
    // The translation is left out, as only the shape of the nib matters. With a nib stretched by 2
    // in x, a point at 10 is stroked at 5 and mapped back to 10, while a vertical line of width 1
    // comes out 2 wide.
    QTransform nib(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0), inverse = nib.inverted();
    for (const TGpFigure& figure : figures) {
      Poly pts = Deduped(figure.points, figure.closed);
      if (pts.size() < 2) continue;
      if (!nib.isIdentity())
        for (QPointF& p : pts) p = inverse.map(p);
      TGpArea pieces;
      StrokeFigure(pieces, pen, std::move(pts), figure.closed, w);
      for (QPainterPath& piece : pieces) {
        if (!nib.isIdentity()) piece = nib.map(piece);
        // Stroke outlines overlap themselves at joins and tight turns; the odd-even rule would
        // leave holes there.
        piece.setFillRule(Qt::WindingFill);
        area.push_back(std::move(piece));
      }
    }
    return GpStatus::Ok;
  });
}

GpStatus GdipStrokeFigures(GpGraphics& graphics, const GpPen& pen,
                           const std::vector<TGpFigure>& figures) {
  // A translation moves the points; any other transform shapes the stroke as well.
  const QTransform t = GdipDeviceTransform(graphics.state);
  const bool moveOnly = t.type() <= QTransform::TxTranslate;
  TGpArea area;
  GpStatus status = GdipGuarded([&] {
    // A pure translation is applied to a copy of the points here, and the area comes out in device
    // pixels. Otherwise the stroke is made in world coordinates and mapped below, so a scale
    // widens the line too.
    if (!moveOnly || t.isIdentity()) return GdipStrokeArea(pen, figures, area);
    std::vector<TGpFigure> moved = figures;
    for (TGpFigure& f : moved)
      for (QPointF& p : f.points) p = t.map(p);
    return GdipStrokeArea(pen, moved, area);
  });
  if (status != GpStatus::Ok) return status;
  if (!moveOnly)
    for (QPainterPath& piece : area) piece = t.map(piece);
  // Used when the pen has no brush of its own. It is declared at this level because the reference
  // below may refer to it until painting is done.
  GpBrush solid;
  solid.color = pen.color;
  const GpBrush& brush = pen.brush ? *pen.brush : solid;
  return GdipPaintArea(graphics, area, brush);
}
