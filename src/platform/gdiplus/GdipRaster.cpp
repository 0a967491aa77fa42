// Shapes into pixels: scanning at pixel centres, antialiased coverage, brush colours and source-
// over blending onto the surface.
#include "platform/gdiplus/GdipRaster_p.h"

#include "platform/image/PixelImage_p.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A non-horizontal side stored with its smaller y first, so y0 < y1. dir keeps the drawing
// direction, 1 for increasing y and -1 when the ends were swapped. XAt does not check its range;
// callers ask only for rows in [y0, y1).
struct Edge {
  double x0, y0, y1, dxdy;
  int dir;
  double XAt(double y) const { return x0 + (y - y0) * dxdy; }
};

// Flattens curves and joins each polygon's last point to its first, so open figures are filled as
// if closed.
std::vector<Edge> EdgesOf(const QPainterPath& path) {
  std::vector<Edge> edges;
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    for (qsizetype i = 0, n = poly.size(); i < n; ++i) {
      QPointF a = poly[i], b = poly[(i + 1) % n];
      // A horizontal side crosses no row and would divide by zero in the slope below. The closing
      // side of a polygon that already repeats its first point is dropped here too.
      if (a.y() == b.y() || !std::isfinite(a.y()) || !std::isfinite(b.y())) continue;
      int dir = 1;
      if (a.y() > b.y()) std::swap(a, b), dir = -1;
      edges.push_back({a.x(), a.y(), b.y(), (b.x() - a.x()) / (b.y() - a.y()), dir});
    }
  }
  // GdipScanPath relies on this order: it takes edges from the front as their first row comes up.
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });
  return edges;
}

// Whether a winding count lies inside by the rule.
bool Inside(int count, bool winding) { return winding ? count != 0 : (count & 1) != 0; }

// The first row at or below y, limited to [lo, hi].
int RowAtOrBelow(double y, int lo, int hi) {
  // The limits are compared as doubles, before the cast, so a huge y cannot overflow int. With
  // limits 0 and 100, 2.3 gives 3, 2.0 gives 2 and 1e12 gives 100.
  double r = std::ceil(y);
  return r <= lo ? lo : r >= hi ? hi : int(r);
}

// Source over in non-premultiplied ARGB; cover in 0..255.
ARGB Over(ARGB dst, ARGB src, int cover) {
  int sa255 = GdipChannel(src, 24) * cover;  // alpha times 255
  if (sa255 == 0) return dst;
  if (sa255 == 255 * 255) return src;
  // sa is above zero here, so oa is too and the division below is defined. The colour is weighted
  // by both alphas and divided by oa because neither input nor result is premultiplied.
  double sa = sa255 / 65025.0, da = GdipChannel(dst, 24) / 255.0;
  double oa = sa + da * (1 - sa);
  ARGB out = ARGB(std::lround(oa * 255)) << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    double c = (GdipChannel(src, shift) * sa + GdipChannel(dst, shift) * da * (1 - sa)) / oa;
    out |= ARGB(std::clamp(std::lround(c), 0L, 255L)) << shift;
  }
  return out;
}

// A channel's linear light, from a table: gradients ask for it at every pixel.
double ToLinear(int c) {
  // Filled once, on the first call; the language makes that initialisation thread-safe, which
  // matters as workers draw too.
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[std::size_t(i)] = std::pow(i / 255.0, 2.2);
    return t;
  }();
  return table[std::size_t(std::clamp(c, 0, 255))];
}
int FromLinearExactly(double v) { return int(std::lround(std::pow(v, 1 / 2.2) * 255)); }
// The channel of a linear light: the count of the thresholds at or below it, from a table;
// within a hair of a threshold the formula itself decides, so every result stays its own.
int FromLinear(double v) {
  // The clamp keeps the result in 0..255. Entry c of the table is the linear light at which
  // rounding moves from channel c - 1 to c; entry 0 is unused and the search starts at entry 1.
  v = std::clamp(v, 0.0, 1.0);
  static const std::array<double, 256> thresholds = [] {
    std::array<double, 256> t{};
    for (int c = 1; c < 256; ++c) t[std::size_t(c)] = std::pow((c - 0.5) / 255, 2.2);
    return t;
  }();
  const std::size_t c = std::size_t(
      std::upper_bound(thresholds.begin() + 1, thresholds.end(), v) - (thresholds.begin() + 1));
  // Rounding in pow could put a value this close on either side of the threshold, so the table is
  // not trusted there.
  constexpr double kHair = 1e-9;
  if ((c >= 1 && v - thresholds[c] < kHair) || (c < 255 && thresholds[c + 1] - v < kHair))
    return FromLinearExactly(v);
  return int(c);
}

// Moves each channel from a to b by f, without premultiplying. With gamma the colours mix in
// linear light while alpha still mixes directly: 0 and 255 at f 0.5 give 128 without gamma and 186
// with it.
ARGB Mix(ARGB a, ARGB b, double f, bool gamma) {
  // Along a gradient, neighbouring pixels mostly share their colours and share: the last mix is
  // kept (per thread, as workers draw too).
  struct TLast {
    ARGB a, b, out;
    double f;
    bool gamma, valid;
  };
  // valid starts false so that a first call with all-zero arguments does not match the empty entry
  // by accident.
  thread_local TLast last{0, 0, 0, 0, false, false};
  if (last.valid && last.a == a && last.b == b && last.f == f && last.gamma == gamma)
    return last.out;
  ARGB out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    int ca = GdipChannel(a, shift), cb = GdipChannel(b, shift);
    int c = gamma && shift != 24 ? FromLinear(ToLinear(ca) * (1 - f) + ToLinear(cb) * f)
                                 : int(std::lround(ca * (1 - f) + cb * f));
    out |= ARGB(std::clamp(c, 0, 255)) << shift;
  }
  last = TLast{a, b, out, f, gamma, true};
  return out;
}

// The segment of sorted positions holding t and the share of t within it.
std::size_t SegmentOf(const std::vector<float>& positions, double t, double& share) {
  // Needs at least two positions; the loop stops at the last pair, so i + 1 stays a valid index.
  // With positions 0, 0.25 and 1, t = 0.4 gives segment 1 and share 0.2. A t equal to an inner
  // position stays in the earlier segment.
  std::size_t i = 0;
  while (i + 2 < positions.size() && t > positions[i + 1]) ++i;
  double span = double(positions[i + 1]) - positions[i];
  // A segment of no length yields 1, its later end, instead of dividing by zero.
  share = span > 0 ? std::clamp((t - positions[i]) / span, 0.0, 1.0) : 1.0;
  return i;
}

// v within [0, n) after tiling, mirrored in every other tile when flip.
std::int64_t Wrap(std::int64_t v, std::int64_t n, bool flip) {
  // Division rounded down, since C++ rounds towards zero. For n = 4, v = -1 gives q = -1 and r =
  // 3; with flip the odd tile mirrors that to 0, so texel 0 meets its own copy across the seam.
  std::int64_t q = v >= 0 ? v / n : -((-v + n - 1) / n);
  std::int64_t r = v - q * n;
  return flip && (q & 1) ? n - 1 - r : r;
}

// The clamp keeps the value within the 64-bit range before the cast. The small addition lets a
// coordinate that rounding left just under a whole number, such as 2.9999999999, still reach texel
// 3.
std::int64_t Texel(double v) { return std::int64_t(std::floor(std::clamp(v, -1e15, 1e15) + 1e-9)); }

}  // namespace

// Pairs flattened polygon i with closed flag i, so the flags must be in subpath order. A polygon
// without a flag counts as open.
std::vector<TGpFigure> GdipFiguresOf(const GpPath& path) {
  std::vector<TGpFigure> figures;
  QList<QPolygonF> polys = path.path.toSubpathPolygons();
  for (qsizetype i = 0; i < polys.size(); ++i) {
    TGpFigure f;
    f.closed = std::size_t(i) < path.closed.size() && path.closed[std::size_t(i)];
    f.points.assign(polys[i].begin(), polys[i].end());
    // The flag alone carries the closure, so the repeated first point goes; a lone point is kept.
    if (f.closed && f.points.size() > 1 && f.points.front() == f.points.back()) f.points.pop_back();
    figures.push_back(std::move(f));
  }
  return figures;
}

// Walks the rows downwards with a list of the edges crossing the current one. The sink gets rows
// [top, bottom) and columns [x1, x2), already limited to the clip, in row order and from left to
// right within a band.
void GdipScanPath(const QPainterPath& path, const QRect& clip, const TGpBandSink& sink) {
  std::vector<Edge> edges = EdgesOf(path);
  if (edges.empty() || clip.isEmpty()) return;
  const bool winding = path.fillRule() == Qt::WindingFill;
  // QRect's right() and bottom() are the last pixel inside, so the exclusive ends are computed
  // from the size.
  const int left = clip.left(), right = clip.left() + clip.width();
  const int top = clip.top(), bottom = clip.top() + clip.height();
  double ymax = edges.front().y1;
  for (const Edge& e : edges) ymax = std::max(ymax, e.y1);
  int y = RowAtOrBelow(edges.front().y0, top, bottom);
  const int end = RowAtOrBelow(ymax, top, bottom);
  std::size_t next = 0;
  // Points into edges, which must not change or grow from here on.
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> xs;
  while (y < end) {
    while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
    // An edge covers y0 but not y1, so two edges meeting at a vertex on this row are counted once,
    // not twice.
    std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
    // Rows repeat until an edge starts or ends, as long as every edge is vertical.
    int bandEnd = next < edges.size() ? RowAtOrBelow(edges[next].y0, y + 1, end) : end;
    bool vertical = true;
    xs.clear();
    for (const Edge* e : active) {
      // The lower limit y + 1 makes each pass advance by at least one row. A rectangle from y 10
      // to 20 thus reaches the sink as one band instead of ten.
      bandEnd = std::min(bandEnd, RowAtOrBelow(e->y1, y + 1, end));
      vertical = vertical && e->dxdy == 0;
      xs.emplace_back(e->XAt(y), e->dir);
    }
    // A sloping edge has a new x on the next row, so the spans hold for this row only.
    if (!vertical) bandEnd = y + 1;
    std::sort(xs.begin(), xs.end());
    int count = 0;
    double start = 0;
    for (const auto& [x, dir] : xs) {
      bool was = Inside(count, winding);
      count += dir;
      bool is = Inside(count, winding);
      if (!was && is) start = x;
      if (was && !is) {
        // Both ends round up, so a span from 1.2 to 4.0 covers columns 2 and 3, and shapes sharing
        // a side neither overlap nor leave a gap. A span that reaches no whole column gives x2 ==
        // x1 and is skipped.
        int x1 = RowAtOrBelow(start, left, right), x2 = RowAtOrBelow(x, left, right);
        if (x2 > x1) sink(y, bandEnd, x1, x2);
      }
    }
    y = bandEnd;
  }
}

// Counts the crossings at or left of the point with the same half-open rows as GdipScanPath, so
// hit tests agree with unsmoothed fills on shared borders. The path is flattened anew on each
// call.
bool GdipPathContains(const QPainterPath& path, double x, double y) {
  int count = 0;
  for (const Edge& e : EdgesOf(path))
    if (e.y0 <= y && y < e.y1 && e.XAt(y) <= x) count += e.dir;
  return Inside(count, path.fillRule() == Qt::WindingFill);
}

// FInverse takes device coordinates back to the brush's own space: the brush transform applies
// first, then toDevice, and the product is inverted. Qt returns the identity for a matrix that
// cannot be inverted.
TGpBrushSampler::TGpBrushSampler(const GpBrush& brush, const QTransform& toDevice, GpPoint origin,
                                 bool smooth)
    : FBrush(brush), FInverse((brush.transform * toDevice).inverted()), FOrigin(origin) {
  if (brush.type == BrushTypeHatchFill) GdipHatchPattern(brush.hatchStyle, FHatch);
  if (brush.type == BrushTypePathGradient) {
    for (const QPolygonF& poly : brush.outline.toSubpathPolygons())
      for (qsizetype i = 0, n = poly.size(); i < n; ++i) FEdges.emplace_back(poly[i], poly[(i + 1) % n]);
    FTile = brush.outline.boundingRect();
  }
  // Under a mere translation texels and pixels match in size, so the single-texel lookup is kept
  // even when smoothing is asked for.
  FSmooth = smooth && brush.type == BrushTypeTextureFill && FInverse.type() > QTransform::TxTranslate;
}

ARGB TGpBrushSampler::TexelAt(std::int64_t tx, std::int64_t ty) const {
  const TPixelImage& image = *FBrush.texture;
  const std::int64_t w = image.Width(), h = image.Height();
  if (FBrush.wrapMode == WrapModeClamp) {
    // Beyond the image a clamped texture is transparent; its edge texels are not stretched.
    if (tx < 0 || ty < 0 || tx >= w || ty >= h) return 0;
  } else {
    tx = Wrap(tx, w, FBrush.wrapMode == WrapModeTileFlipX || FBrush.wrapMode == WrapModeTileFlipXY);
    ty = Wrap(ty, h, FBrush.wrapMode == WrapModeTileFlipY || FBrush.wrapMode == WrapModeTileFlipXY);
  }
  return image.Pixel(int(tx), int(ty));
}

ARGB TGpBrushSampler::TextureAt(int x, int y) const {
  if (!FSmooth) {
    QPointF p = FInverse.map(QPointF(x, y));
    return TexelAt(Texel(p.x()), Texel(p.y()));
  }
  // The four texels around the pixel's centre, weighted by their nearness, premultiplied.
  QPointF p = FInverse.map(QPointF(x + 0.5, y + 0.5));
  // Texel centres lie at half coordinates, hence the shift. A mapped x of 2.75 gives u = 2.25,
  // weighting texel 2 by 0.75 and texel 3 by 0.25.
  const double u = std::clamp(p.x() - 0.5, -1e15, 1e15), v = std::clamp(p.y() - 0.5, -1e15, 1e15);
  const double fu = std::floor(u), fv = std::floor(v);
  const auto x0 = std::int64_t(fu), y0 = std::int64_t(fv);
  const double wx[2] = {1 - (u - fu), u - fu}, wy[2] = {1 - (v - fv), v - fv};
  double sum[4] = {0, 0, 0, 0};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const double w = wx[i] * wy[j];
      if (w == 0) continue;
      const ARGB t = TexelAt(x0 + i, y0 + j);
      // Weighting colour by alpha keeps the hidden colour of transparent texels from bleeding into
      // the result; dividing by sum[3] below undoes it.
      const double a = GdipChannel(t, 24) * w;
      sum[3] += a;
      for (int c = 0; c < 3; ++c) sum[c] += GdipChannel(t, 8 * c) * a;
    }
  const long alpha = std::lround(sum[3]);
  // Also guards the division below against a zero sum.
  if (alpha <= 0) return 0;
  ARGB out = ARGB(std::min(alpha, 255L)) << 24;
  for (int c = 0; c < 3; ++c)
    out |= ARGB(std::clamp(std::lround(sum[c] / sum[3]), 0L, 255L)) << (8 * c);
  return out;
}

ARGB TGpBrushSampler::At(int x, int y) const {
  switch (FBrush.type) {
    case BrushTypeHatchFill:
      // Hatches skip FInverse: the pattern stays at device pixel size whatever the transforms, and
      // only the rendering origin shifts it.
      x -= FOrigin.X, y -= FOrigin.Y;
      // The low three bits repeat the pattern every 8 pixels, for negative coordinates too. The
      // highest bit of a row is its leftmost pixel.
      return (FHatch[y & 7] >> (7 - (x & 7))) & 1 ? FBrush.fore : FBrush.back;
    case BrushTypeTextureFill:
      return TextureAt(x, y);
    case BrushTypeLinearGradient: {
      QPointF p = FInverse.map(QPointF(x, y));
      return GradientAt(FBrush.ta * p.x() + FBrush.tb * p.y() + FBrush.tc);
    }
    case BrushTypePathGradient:
      return PathGradientAt(FInverse.map(QPointF(x, y)));
    default:
      return FBrush.color;
  }
}

ARGB TGpBrushSampler::GradientAt(double t) const {
  // Infinities and NaN would otherwise pass through the folding below into the segment search and
  // the mix.
  if (!std::isfinite(t)) t = 0;
  // Along the gradient the flips in x mirror every other band; tiles and flips in y repeat it.
  if (FBrush.wrapMode == WrapModeTileFlipX || FBrush.wrapMode == WrapModeTileFlipXY) {
    // Folds t with a period of 2: -0.25 becomes 1.75 and then 0.25.
    t = std::fmod(t, 2.0);
    if (t < 0) t += 2;
    if (t > 1) t = 2 - t;
  } else {
    t -= std::floor(t);
  }
  double share = 0;
  // Preset colours win over blend factors. Factors only bend t before the two line colours are
  // mixed, and a single factor gives one flat colour.
  if (FBrush.presetColors.size() >= 2) {
    std::size_t i = SegmentOf(FBrush.presetPositions, t, share);
    return Mix(FBrush.presetColors[i], FBrush.presetColors[i + 1], share, FBrush.gamma);
  }
  double f = t;
  if (FBrush.blendFactors.size() >= 2) {
    std::size_t i = SegmentOf(FBrush.blendPositions, t, share);
    f = FBrush.blendFactors[i] + (FBrush.blendFactors[i + 1] - FBrush.blendFactors[i]) * share;
  } else if (FBrush.blendFactors.size() == 1) {
    f = FBrush.blendFactors[0];
  }
  return Mix(FBrush.lineColors[0], FBrush.lineColors[1], f, FBrush.gamma);
}

// Inside the outline by its fill rule: nothing is painted outside (within the tile, for the tiling
// wrap modes). The position runs from 0 on the outline to 1 at the centre along the ray from the
// centre through p.
ARGB TGpBrushSampler::PathGradientAt(QPointF p) const {
  // The tiling wrap modes repeat the path's bounds, the flips mirroring every other tile.
  if (FBrush.wrapMode != WrapModeClamp && FTile.width() > 0 && FTile.height() > 0) {
    // With start 0 and size 10, v = 13 falls in tile 1 at 3, or at 7 when flipped.
    auto fold = [](double v, double start, double size, bool flip) {
      const double q = std::floor((v - start) / size);
      double local = v - start - q * size;
      if (flip && std::fmod(std::fabs(q), 2.0) == 1) local = size - local;
      return start + local;
    };
    const int m = FBrush.wrapMode;
    p = QPointF(fold(p.x(), FTile.x(), FTile.width(), m == WrapModeTileFlipX || m == WrapModeTileFlipXY),
                fold(p.y(), FTile.y(), FTile.height(), m == WrapModeTileFlipY || m == WrapModeTileFlipXY));
  }
  int winding = 0;
  const QPointF c = FBrush.center, d = p - c;
  double nearest = 1e300;  // ray parameter of the outline's nearest crossing
  QPointF hit;
  for (const QLineF& e : FEdges) {
    QPointF a = e.p1(), b = e.p2();
    // Counting one end of the side but not the other makes a shared vertex count once, and rules
    // out horizontal sides, which would divide by zero.
    if ((a.y() <= p.y()) != (b.y() <= p.y())) {
      double x = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
      if (x <= p.x()) winding += a.y() < b.y() ? 1 : -1;
    }
    QPointF ab = b - a;
    double den = d.x() * ab.y() - d.y() * ab.x();
    // The side is parallel to the ray, or p is the centre itself and there is no ray.
    if (den == 0) continue;
    QPointF ac = a - c;
    // Solves c + s * d = a + u * ab. s counts lengths of d from the centre, and u in [0, 1] means
    // that the crossing lies on this side.
    double s = (ac.x() * ab.y() - ac.y() * ab.x()) / den;
    double u = (ac.x() * d.y() - ac.y() * d.x()) / den;
    if (s > 0 && u >= 0 && u <= 1 && s < nearest) nearest = s, hit = a + ab * u;
  }
  const bool inside = FBrush.outline.fillRule() == Qt::WindingFill ? winding != 0 : (winding & 1) != 0;
  if (!inside) return 0;
  // p itself lies at s = 1, so a nearest crossing at s = 2 puts p halfway, t = 0.5. A crossing
  // nearer than p clamps to 0.
  double t = d.x() == 0 && d.y() == 0 ? 1 : nearest < 1e300 ? std::clamp(1 - 1 / nearest, 0.0, 1.0) : 0;
  if (FBrush.presetColors.size() >= 2) {
    double share = 0;
    std::size_t i = SegmentOf(FBrush.presetPositions, t, share);
    return Mix(FBrush.presetColors[i], FBrush.presetColors[i + 1], share, false);
  }
  // The surround colour of the path point nearest to where the ray leaves the outline.
  ARGB surround = FBrush.surroundColors.front();
  // At the centre hit is never set, but t is 1 there and the surround colour has no weight in the
  // mix.
  if (FBrush.surroundColors.size() > 1) {
    std::size_t best = 0;
    double bestDist = 1e300;
    for (std::size_t i = 0; i < FBrush.outlinePoints.size(); ++i) {
      QPointF v = FBrush.outlinePoints[i] - hit;
      double dist = v.x() * v.x() + v.y() * v.y();
      if (dist < bestDist) bestDist = dist, best = i;
    }
    // When there are fewer colours than points, the last colour serves the remaining points.
    surround = FBrush.surroundColors[std::min(best, FBrush.surroundColors.size() - 1)];
  }
  return Mix(surround, FBrush.centerColor, t, false);
}

// Gathers the coverage of all pieces in one mask before blending, so where unsmoothed pieces
// overlap a translucent brush is still applied once. A negative antialias follows the graphics'
// smoothing mode; zero and positive values override it.
GpStatus GdipPaintArea(GpGraphics& graphics, const TGpArea& area, const GpBrush& brush,
                       int antialias) {
  QImage& surface = GdipSurfaceOf(graphics);
  if (surface.isNull() || area.empty()) return GpStatus::Ok;
  if (!surface.bits()) return GpStatus::OutOfMemory;  // the copy on write failed
  QRectF bounds;
  for (const QPainterPath& piece : area) bounds |= piece.controlPointRect();
  if (!GdipFinite({bounds.left(), bounds.top(), bounds.right(), bounds.bottom()}))
    bounds &= QRectF(-1e9, -1e9, 2e9, 2e9);
  // The extra pixel leaves room for the half-pixel shift and soft edges. Intersecting with the
  // surface keeps the row writes below in bounds.
  QRect box = bounds.toAlignedRect().adjusted(-1, -1, 1, 1) & surface.rect();
  QRegion clip;
  const bool clipped = GdipClipPixels(graphics, clip);
  if (clipped) box &= clip.boundingRect();
  if (box.isEmpty()) return GpStatus::Ok;
  QImage mask(box.size(), QImage::Format_Alpha8);
  if (mask.isNull()) return GpStatus::OutOfMemory;
  // A new QImage holds uninitialised memory, and pixels that no piece touches must read as zero.
  mask.fill(0);
  const GpGraphicsState& state = graphics.state;
  const int mode = state.smoothingMode;
  if (antialias < 0)
    antialias = mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality || mode > 4;
  if (antialias) {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0.5 - box.x(), 0.5 - box.y());  // pixel centres on integer coordinates
    for (const QPainterPath& piece : area) painter.fillPath(piece, QColor(0, 0, 0, 255));
  } else {
    for (const QPainterPath& piece : area)
      GdipScanPath(piece, box, [&](int top, int bottom, int x1, int x2) {
        for (int y = top; y < bottom; ++y)
          std::fill_n(mask.scanLine(y - box.y()) + (x1 - box.x()), x2 - x1, std::uint8_t(255));
      });
  }
  if (clipped) {  // nothing outside the clip's pixels
    // The clip is drawn as a mask of its own, then coverage is kept or zeroed, never scaled, so
    // clip edges stay hard even with antialiasing.
    QImage inside(box.size(), QImage::Format_Alpha8);
    if (inside.isNull()) return GpStatus::OutOfMemory;
    inside.fill(0);
    for (const QRect& r : clip.intersected(box))
      for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(inside.scanLine(y - box.y()) + (r.left() - box.x()), r.width(),
                    std::uint8_t(255));
    for (int y = 0; y < box.height(); ++y) {
      std::uint8_t* m = mask.scanLine(y);
      const std::uint8_t* in = inside.constScanLine(y);
      for (int x = 0; x < box.width(); ++x) m[x] = in[x] ? m[x] : 0;
    }
  }
  TGpBrushSampler sampler(brush, GdipDeviceTransform(state), state.renderingOrigin,
                          state.interpolationMode != InterpolationModeNearestNeighbor);
  // Without an alpha channel in the image's format, alpha is forced back to 255 after each blend.
  const bool opaque = graphics.image && !GdipFormatHasAlpha(graphics.image->format);
  const bool copy = state.compositingMode == CompositingModeSourceCopy;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const std::uint8_t* cover = mask.constScanLine(y - box.y());
    // Pixels are handled as 32-bit non-premultiplied ARGB, the layout that Over and Mix expect, so
    // the surface must use it.
    auto* row = reinterpret_cast<ARGB*>(surface.scanLine(y));
    for (int x = box.left(); x <= box.right(); ++x) {
      int c = cover[x - box.x()];
      if (c == 0) continue;
      ARGB src = sampler.At(x, y);
      // Source copy replaces a fully covered pixel, alpha included, even with a transparent
      // colour. At partial coverage it moves the old pixel towards the new one, which keeps
      // antialiased edges soft.
      row[x] = copy ? (c == 255 ? src : Mix(row[x], src, c / 255.0, false)) : Over(row[x], src, c);
      if (opaque) row[x] |= 0xFF000000u;
    }
  }
  return GpStatus::Ok;
}

GpStatus GdipFillWorldArea(GpGraphics& graphics, const QPainterPath& area, const GpBrush& brush) {
  // Only the area is mapped here. The brush goes on in its own space, because GdipPaintArea hands
  // the same transform to the sampler; mapping it here as well would apply the transform twice.
  QTransform t = GdipDeviceTransform(graphics.state);
  return GdipPaintArea(graphics, {t.isIdentity() ? area : t.map(area)}, brush);
}
