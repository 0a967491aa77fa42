// The GDI+ flat API: regions as an infinite, empty or path-shaped area, combined through Qt's
// path operations and turned into pixels by the scanner of the fills.
#include "platform/gdiplus/GdipRegion.h"

#include "platform/gdiplus/GdipRaster_p.h"

#include <cmath>
#include <cstring>

namespace {

// Region data: "QBRG", version, kind, fill rule, polygon count, then each polygon's point count
// and points (two floats each); 32-bit values in the machine's byte order.
constexpr char kMagic[4] = {'Q', 'B', 'R', 'G'};
constexpr std::uint32_t kVersion = 1;
// ReadData stops once the polygons together pass this many points (16777216), so the counts in a
// block cannot make it build a path without limit.
constexpr std::uint32_t kMaxDataPoints = 1 << 24;

// The finite shape used for an infinite region: both axes run from -4194304 to 4194304. Xor and
// Exclude cut their results out of it, so what they leave of an infinite region is an ordinary
// Area that ends at these edges.
const QRectF kInfiniteRect(kInfiniteRegionOrigin, kInfiniteRegionOrigin, kInfiniteRegionSize,
                           kInfiniteRegionSize);

QPainterPath RectPath(const QRectF& rect) {
  QPainterPath path;
  path.addRect(rect);
  return path;
}

// Picks the shape by kind, because r.area holds the outline only when kind is Area. An infinite
// region yields the big finite rectangle, ready for path operations.
QPainterPath PathOf(const GpRegion& r) {
  if (r.kind == GpRegion::Infinite) return RectPath(kInfiniteRect);
  return r.kind == GpRegion::Empty ? QPainterPath() : r.area;
}

QRectF BoundsOf(const GpRegion& r) {
  if (r.kind == GpRegion::Infinite) return kInfiniteRect;
  return r.kind == GpRegion::Empty ? QRectF() : r.area.boundingRect();
}

// Keeps the rule the rest relies on: kind Area means an outline whose bounds have both width and
// height. Anything thinner becomes Empty with its path dropped, so a rectangle 10 wide and 0 high
// is stored as Empty and emptiness can be tested by kind alone.
void SetArea(GpRegion& r, QPainterPath area) {
  QRectF box = area.boundingRect();
  if (area.isEmpty() || box.width() <= 0 || box.height() <= 0) {
    r.kind = GpRegion::Empty;
    r.area = QPainterPath();
  } else {
    r.kind = GpRegion::Area;
    r.area = std::move(area);
  }
}

// The parts of a outside b joined with the parts of b outside a.
QPainterPath Xored(const QPainterPath& a, const QPainterPath& b) {
  return a.subtracted(b).united(b.subtracted(a));
}

// Changes r to the result of r mode other. Infinite and Empty operands are settled by kind where
// possible, without path operations, so an infinite region stays Infinite instead of shrinking to
// the big rectangle. An unknown mode returns InvalidParameter and leaves r as it was.
GpStatus Combine(GpRegion& r, const GpRegion& other, int mode) {
  using K = GpRegion;
  switch (mode) {
    case CombineModeReplace:
      r = other;
      break;
    case CombineModeIntersect:
      // Empty met with anything stays Empty, and an infinite other takes nothing away, so r
      // stands. After the next test both kinds are Area, which is what makes reading both area
      // fields valid.
      if (r.kind == K::Empty || other.kind == K::Infinite) break;
      if (r.kind == K::Infinite || other.kind == K::Empty) r = other;
      else SetArea(r, r.area.intersected(other.area));
      break;
    case CombineModeUnion:
      if (r.kind == K::Infinite || other.kind == K::Empty) break;
      if (r.kind == K::Empty || other.kind == K::Infinite) r = other;
      else SetArea(r, r.area.united(other.area));
      break;
    case CombineModeXor:
      if (other.kind == K::Empty) break;
      if (r.kind == K::Empty) r = other;
      else SetArea(r, Xored(PathOf(r), PathOf(other)));
      break;
    case CombineModeExclude:
      if (r.kind == K::Empty || other.kind == K::Empty) break;
      // Taking away an infinite region leaves nothing, and this has to be tested first because
      // other.area is no outline then. An infinite r is cut from the big rectangle and becomes an
      // Area.
      SetArea(r, other.kind == K::Infinite ? QPainterPath() : PathOf(r).subtracted(other.area));
      break;
    case CombineModeComplement:
      // Complement is other minus r, the reverse of Exclude: nothing is left when r covers
      // everything or other is Empty, and all of other is left when r is Empty.
      if (r.kind == K::Infinite || other.kind == K::Empty) SetArea(r, QPainterPath());
      else if (r.kind == K::Empty) r = other;
      else SetArea(r, PathOf(other).subtracted(r.area));
      break;
    default:
      return GpStatus::InvalidParameter;
  }
  return GpStatus::Ok;
}

GpRegion RegionOfArea(QPainterPath area) {
  GpRegion r;
  SetArea(r, std::move(area));
  return r;
}

// Shared by the rectangle and path forms of combining: the shape becomes a region first, so a flat
// one counts as Empty. Intersecting with a rectangle of no height therefore empties the region,
// while a union with it changes nothing.
GpStatus CombineArea(GpRegion* region, QPainterPath area, int mode) {
  QB_GDIP_REQUIRE(region);
  return GdipGuarded([&] { return Combine(*region, RegionOfArea(std::move(area)), mode); });
}

// The callers have checked region for null. The output is cleared before the new object is asked
// for.
GpStatus NewRegion(GpRegion r, GpRegion** region) {
  *region = nullptr;
  return GdipNewObject(region, std::move(r));
}

// Only null and non-finite values are refused here; a zero width or height passes and ends as an
// Empty region in SetArea.
bool RectOk(const GpRectF* rect) {
  return rect && GdipFinite({rect->X, rect->Y, rect->Width, rect->Height});
}

QRectF QRectOf(const GpRectF& r) { return QRectF(r.X, r.Y, r.Width, r.Height); }
QRectF QRectOf(const GpRect& r) { return QRectF(r.X, r.Y, r.Width, r.Height); }

// The pixels of a bounded region, within the bounds of an infinite one. A region of more runs
// than memory should hold is OutOfMemory (std::bad_alloc).
TRegion PixelsOf(const QPainterPath& area) {
  // Counts the runs handed over by the scanner, up to 4194304. A run covers a whole band of rows,
  // so its height does not add to the count.
  constexpr std::size_t kMaxRuns = std::size_t(1) << 22;
  // Limiting the box to the infinite bounds keeps its edges within int for toAlignedRect, however
  // far a matrix has thrown the area. The extra pixel on each side keeps centres on the border of
  // the box inside the clip.
  QRectF box = area.boundingRect() & kInfiniteRect;
  std::size_t runs = 0;
  TRegion::TBuilder builder;
  GdipScanPath(area, box.toAlignedRect().adjusted(-1, -1, 1, 1),
               [&](int top, int bottom, int x1, int x2) {
                 if (++runs > kMaxRuns) throw std::bad_alloc();
                 builder.AddBandSpan(top, bottom, x1, x2);
               });
  return builder.Finish();
}

// The rectangles of the region's pixels after matrix.
GpStatus ScansOf(GpRegion* region, GpMatrix* matrix, std::vector<TRect>& rects) {
  // An Empty region matches neither branch below and gives Ok with no rectangles. An infinite one
  // gives its bounds as a single rectangle, whatever the matrix is.
  QB_GDIP_REQUIRE(region);
  return GdipGuarded([&] {
    rects.clear();
    if (region->kind == GpRegion::Infinite) {
      rects.push_back(TRect{int(kInfiniteRegionOrigin), int(kInfiniteRegionOrigin),
                            int(kInfiniteRegionOrigin + kInfiniteRegionSize),
                            int(kInfiniteRegionOrigin + kInfiniteRegionSize)});
    } else if (region->kind == GpRegion::Area) {
      // The outline is mapped before it is scanned, so a turned or scaled region gets the pixels
      // of its new shape and not mapped old pixels.
      rects = PixelsOf(matrix ? matrix->t.map(region->area) : region->area).Rects();
    }
    return GpStatus::Ok;
  });
}

// One body for the float and the integer form of the rectangles. On entry *count is the room in
// out; on success it becomes the number written. The caller gets the needed room from
// GdipGetRegionScansCount, called with the same matrix.
template <class R>
GpStatus GetScans(GpRegion* region, R* out, int* count, GpMatrix* matrix) {
  QB_GDIP_REQUIRE(out && count && *count >= 0);
  std::vector<TRect> rects;
  GpStatus status = ScansOf(region, matrix, rects);
  if (status != GpStatus::Ok) return status;
  // Tested before anything is written, so a short buffer leaves both out and *count untouched.
  if (std::size_t(*count) < rects.size()) return GpStatus::InsufficientBuffer;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    using V = decltype(R::X);
    // TRect holds edges while R holds a corner and a size: Left 2, Right 7 becomes X 2, Width 5. V
    // is the type of R's own fields, so the braces see no narrowing.
    out[i] = R{V(r.Left), V(r.Top), V(r.Right - r.Left), V(r.Bottom - r.Top)};
  }
  *count = int(rects.size());
  return GpStatus::Ok;
}

// Writes the layout described at the top. The header alone takes 20 bytes, which is all an
// Infinite or Empty region needs; a region made from one rectangle adds a count and five points,
// since the first point is repeated at the end: 20 + 4 + 5 * 8 = 64 bytes.
std::vector<std::uint8_t> DataOf(const GpRegion& r) {
  std::vector<std::uint8_t> out(kMagic, kMagic + 4);
  auto put = [&](std::uint32_t v) {
    out.resize(out.size() + 4);
    std::memcpy(out.data() + out.size() - 4, &v, 4);
  };
  auto putFloat = [&](double v) {
    float f = float(v);
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put(bits);
  };
  put(kVersion);
  put(std::uint32_t(r.kind));
  put(r.area.fillRule() == Qt::WindingFill ? 1 : 0);
  // Curves are flattened into polygons here and the points are then rounded to float, so a region
  // read back follows the outline closely but need not match it exactly.
  QList<QPolygonF> polys = r.kind == GpRegion::Area ? r.area.toSubpathPolygons() : QList<QPolygonF>();
  put(std::uint32_t(polys.size()));
  for (const QPolygonF& poly : polys) {
    put(std::uint32_t(poly.size()));
    for (const QPointF& p : poly) putFloat(p.x()), putFloat(p.y());
  }
  return out;
}

// Reads region data; false for anything that is not well-formed.
bool ReadData(const std::uint8_t* data, std::size_t size, GpRegion& r) {
  std::size_t at = 0;
  auto get = [&](std::uint32_t& v) {
    // at never passes size, so the unsigned subtraction cannot wrap.
    if (size - at < 4) return false;
    std::memcpy(&v, data + at, 4);
    at += 4;
    return true;
  };
  std::uint32_t version, kind, rule, polys;
  if (size < 4 || std::memcmp(data, kMagic, 4) != 0) return false;
  at = 4;
  if (!get(version) || version != kVersion || !get(kind) || kind > GpRegion::Area || !get(rule) ||
      rule > 1 || !get(polys))
    return false;
  QPainterPath area;
  area.setFillRule(rule ? Qt::WindingFill : Qt::OddEvenFill);
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < polys; ++i) {
    std::uint32_t n;
    // Dividing the bytes left by 8, the size of a point, checks n without a product that could
    // overflow. It also guarantees that the two reads per point below succeed, which is why their
    // results are not tested.
    if (!get(n) || (size - at) / 8 < n || (total += n) > kMaxDataPoints) return false;
    QPolygonF poly;
    for (std::uint32_t j = 0; j < n; ++j) {
      std::uint32_t bx = 0, by = 0;
      float x, y;
      get(bx), get(by);
      std::memcpy(&x, &bx, 4), std::memcpy(&y, &by, 4);
      // Infinities and NaN are refused, as they are for rectangles given directly.
      if (!GdipFinite({x, y})) return false;
      poly << QPointF(x, y);
    }
    area.addPolygon(poly);
    area.closeSubpath();
  }
  // Bytes left over after the last polygon make the data malformed. r is written only from here
  // on, so a failed read leaves it unchanged.
  if (at != size) return false;
  r.kind = GpRegion::Kind(kind);
  // SetArea may still turn data marked Area into an Empty region when its polygons enclose no box.
  // For the other kinds the polygons are read and dropped.
  if (r.kind == GpRegion::Area) SetArea(r, std::move(area));
  return true;
}

}  // namespace

GpStatus GdipCombineRegion(GpRegion& region, const GpRegion& other, int mode) {
  return Combine(region, other, mode);
}

GpRegion GdipAreaRegion(QPainterPath area) { return RegionOfArea(std::move(area)); }

// Returns a changed copy and leaves region alone. Infinite and Empty are the same under any
// transform here, and a transform that flattens the area gives Empty.
GpRegion GdipTransformedRegion(const GpRegion& region, const QTransform& t) {
  if (region.kind != GpRegion::Area || t.isIdentity()) return region;
  return RegionOfArea(t.map(region.area));
}

// The region's pixels within bounds as Qt's own region type. The scan is limited to bounds, so the
// work depends on the surface and not on the extent of the region.
QRegion GdipRegionPixels(const GpRegion& region, const QRect& bounds) {
  if (region.kind == GpRegion::Empty || bounds.isEmpty()) return QRegion();
  if (region.kind == GpRegion::Infinite) return QRegion(bounds);
  TRegion::TBuilder builder;
  GdipScanPath(region.area, bounds, [&](int top, int bottom, int x1, int x2) {
    builder.AddBandSpan(top, bottom, x1, x2);
  });
  std::vector<QRect> rects;
  for (const TRect& r : builder.Finish().Rects())
    rects.emplace_back(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  QRegion pixels;
  // QRegion::setRects takes the list as it is and expects it sorted by row, then by column,
  // without overlaps. The order of the builder's rectangles must keep to that.
  pixels.setRects(rects.data(), int(rects.size()));
  return pixels;
}

GpStatus GdipCreateRegion(GpRegion** region) {
  QB_GDIP_REQUIRE(region);
  return NewRegion(GpRegion(), region);
}

GpStatus GdipCreateRegionRect(const GpRectF* rect, GpRegion** region) {
  QB_GDIP_REQUIRE(RectOk(rect) && region);
  return GdipGuarded([&] { return NewRegion(RegionOfArea(RectPath(QRectOf(*rect))), region); });
}

GpStatus GdipCreateRegionRectI(const GpRect* rect, GpRegion** region) {
  QB_GDIP_REQUIRE(rect && region);
  return GdipGuarded([&] { return NewRegion(RegionOfArea(RectPath(QRectOf(*rect))), region); });
}

// The region takes its own copy of the outline, so later changes to path do not reach it.
GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region) {
  QB_GDIP_REQUIRE(path && region);
  return GdipGuarded([&] { return NewRegion(RegionOfArea(path->path), region); });
}

GpStatus GdipCreateRegionRgnData(const std::uint8_t* data, int size, GpRegion** region) {
  QB_GDIP_REQUIRE(data && size > 0 && region);
  *region = nullptr;
  return GdipGuarded([&] {
    GpRegion r;
    if (!ReadData(data, std::size_t(size), r)) return GpStatus::InvalidParameter;
    return NewRegion(std::move(r), region);
  });
}

// hRgn is only read and stays with the caller. A region without rectangles gives an Empty one.
GpStatus GdipCreateRegionHrgn(HRGN hRgn, GpRegion** region) {
  QB_GDIP_REQUIRE(hRgn && region);
  return GdipGuarded([&] {
    QPainterPath area;
    for (const TRect& r : hRgn->Rects()) area.addRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    return NewRegion(RegionOfArea(std::move(area)), region);
  });
}

GpStatus GdipCloneRegion(GpRegion* region, GpRegion** clone) {
  return GdipCloneObject(region, clone);
}

GpStatus GdipDeleteRegion(GpRegion* region) { return GdipDeleteObject(region); }

GpStatus GdipSetInfinite(GpRegion* region) {
  QB_GDIP_REQUIRE(region);
  *region = GpRegion();
  return GpStatus::Ok;
}

// Goes through SetArea so that the old outline is released along with the change of kind.
GpStatus GdipSetEmpty(GpRegion* region) {
  QB_GDIP_REQUIRE(region);
  SetArea(*region, QPainterPath());
  return GpStatus::Ok;
}

GpStatus GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, int combineMode) {
  QB_GDIP_REQUIRE(RectOk(rect));
  return CombineArea(region, RectPath(QRectOf(*rect)), combineMode);
}

GpStatus GdipCombineRegionRectI(GpRegion* region, const GpRect* rect, int combineMode) {
  QB_GDIP_REQUIRE(rect);
  return CombineArea(region, RectPath(QRectOf(*rect)), combineMode);
}

GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, int combineMode) {
  QB_GDIP_REQUIRE(path);
  return CombineArea(region, path->path, combineMode);
}

GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* region2, int combineMode) {
  QB_GDIP_REQUIRE(region && region2);
  GpRegion other = *region2;  // region2 may be region itself
  return GdipGuarded([&] { return Combine(*region, other, combineMode); });
}

// A shift cannot flatten an area, so the path is moved in place without SetArea. Infinite and
// Empty regions have nothing to move.
GpStatus GdipTranslateRegion(GpRegion* region, float dx, float dy) {
  QB_GDIP_REQUIRE(region && GdipFinite({dx, dy}));
  if (region->kind == GpRegion::Area) region->area.translate(dx, dy);
  return GpStatus::Ok;
}

GpStatus GdipTranslateRegionI(GpRegion* region, int dx, int dy) {
  return GdipTranslateRegion(region, float(dx), float(dy));
}

// Unlike a shift, a matrix can flatten the area, for example by scaling x by 0, so the result goes
// through SetArea and may become Empty.
GpStatus GdipTransformRegion(GpRegion* region, GpMatrix* matrix) {
  QB_GDIP_REQUIRE(region && matrix);
  return GdipGuarded([&] {
    if (region->kind == GpRegion::Area) SetArea(*region, matrix->t.map(region->area));
    return GpStatus::Ok;
  });
}

GpStatus GdipGetRegionBounds(GpRegion* region, GpGraphics* graphics, GpRectF* rect) {
  QB_GDIP_REQUIRE(region && graphics && rect);
  QRectF box = BoundsOf(*region);
  *rect = GpRectF{float(box.x()), float(box.y()), float(box.width()), float(box.height())};
  return GpStatus::Ok;
}

GpStatus GdipGetRegionBoundsI(GpRegion* region, GpGraphics* graphics, GpRect* rect) {
  QB_GDIP_REQUIRE(region && graphics && rect);
  // The bounds are limited to a billion either way before rounding outwards, because a larger
  // value would not fit the int fields of QRect.
  QRect box = (BoundsOf(*region) & QRectF(-1e9, -1e9, 2e9, 2e9)).toAlignedRect();
  *rect = GpRect{box.x(), box.y(), box.width(), box.height()};
  return GpStatus::Ok;
}

// The caller owns the new TRegion. A null result with Ok means infinite, whereas an Empty region
// gives a real object with no pixels, so callers have to tell the two apart.
GpStatus GdipGetRegionHRgn(GpRegion* region, GpGraphics* graphics, HRGN* hRgn) {
  QB_GDIP_REQUIRE(region && graphics && hRgn);
  *hRgn = nullptr;
  if (region->kind == GpRegion::Infinite) return GpStatus::Ok;
  return GdipGuarded([&] {
    *hRgn = new TRegion(region->kind == GpRegion::Area ? PixelsOf(region->area) : TRegion());
    return GpStatus::Ok;
  });
}

GpStatus GdipIsEmptyRegion(GpRegion* region, GpGraphics* graphics, BOOL* result) {
  QB_GDIP_REQUIRE(region && graphics && result);
  *result = region->kind == GpRegion::Empty;
  return GpStatus::Ok;
}

GpStatus GdipIsInfiniteRegion(GpRegion* region, GpGraphics* graphics, BOOL* result) {
  QB_GDIP_REQUIRE(region && graphics && result);
  *result = region->kind == GpRegion::Infinite;
  return GpStatus::Ok;
}

// Kinds decide unless both are areas. Two areas are compared by pixels, so outlines may differ:
// the spans 0 to 10 and -0.4 to 9.8 both hold the centres 0 to 9 and count as equal in that
// direction.
GpStatus GdipIsEqualRegion(GpRegion* region, GpRegion* region2, GpGraphics* graphics,
                           BOOL* result) {
  QB_GDIP_REQUIRE(region && region2 && graphics && result);
  return GdipGuarded([&] {
    if (region->kind != GpRegion::Area || region2->kind != GpRegion::Area)
      *result = region->kind == region2->kind;
    else
      *result = PixelsOf(region->area) == PixelsOf(region2->area);
    return GpStatus::Ok;
  });
}

// Asks the outline directly without building pixels, so fractional points are judged exactly and
// graphics is not used.
GpStatus GdipIsVisibleRegionPoint(GpRegion* region, float x, float y, GpGraphics*, BOOL* result) {
  QB_GDIP_REQUIRE(region && result && GdipFinite({x, y}));
  *result = region->kind == GpRegion::Infinite ||
            (region->kind == GpRegion::Area && GdipPathContains(region->area, x, y));
  return GpStatus::Ok;
}

GpStatus GdipIsVisibleRegionPointI(GpRegion* region, int x, int y, GpGraphics* graphics,
                                   BOOL* result) {
  return GdipIsVisibleRegionPoint(region, float(x), float(y), graphics, result);
}

// An area is intersected with the rectangle, and RegionOfArea then judges what is left: a mere
// shared edge has no width or height, becomes Empty and does not count as visible.
GpStatus GdipIsVisibleRegionRect(GpRegion* region, float x, float y, float width, float height,
                                 GpGraphics*, BOOL* result) {
  QB_GDIP_REQUIRE(region && result && GdipFinite({x, y, width, height}));
  return GdipGuarded([&] {
    if (width <= 0 || height <= 0 || region->kind == GpRegion::Empty) *result = false;
    else if (region->kind == GpRegion::Infinite) *result = true;
    else *result = RegionOfArea(region->area.intersected(RectPath(QRectF(x, y, width, height)))).kind ==
                   GpRegion::Area;
    return GpStatus::Ok;
  });
}

GpStatus GdipIsVisibleRegionRectI(GpRegion* region, int x, int y, int width, int height,
                                  GpGraphics* graphics, BOOL* result) {
  return GdipIsVisibleRegionRect(region, float(x), float(y), float(width), float(height), graphics,
                                 result);
}

// Serializes the region just to measure it, so the size is exactly what GdipGetRegionData will ask
// for as long as the region is unchanged.
GpStatus GdipGetRegionDataSize(GpRegion* region, std::uint32_t* bufferSize) {
  QB_GDIP_REQUIRE(region && bufferSize);
  return GdipGuarded([&] {
    *bufferSize = std::uint32_t(DataOf(*region).size());
    return GpStatus::Ok;
  });
}

GpStatus GdipGetRegionData(GpRegion* region, std::uint8_t* buffer, std::uint32_t bufferSize,
                           std::uint32_t* sizeFilled) {
  QB_GDIP_REQUIRE(region && buffer);
  return GdipGuarded([&] {
    std::vector<std::uint8_t> data = DataOf(*region);
    // A short buffer is left untouched; there is no partial copy.
    if (bufferSize < data.size()) return GpStatus::InsufficientBuffer;
    std::memcpy(buffer, data.data(), data.size());
    if (sizeFilled) *sizeFilled = std::uint32_t(data.size());
    return GpStatus::Ok;
  });
}

// Does the full scan that GdipGetRegionScans repeats. *count is written only on success.
GpStatus GdipGetRegionScansCount(GpRegion* region, std::uint32_t* count, GpMatrix* matrix) {
  QB_GDIP_REQUIRE(count);
  std::vector<TRect> rects;
  GpStatus status = ScansOf(region, matrix, rects);
  if (status == GpStatus::Ok) *count = std::uint32_t(rects.size());
  return status;
}

GpStatus GdipGetRegionScans(GpRegion* region, GpRectF* rects, int* count, GpMatrix* matrix) {
  return GetScans(region, rects, count, matrix);
}

GpStatus GdipGetRegionScansI(GpRegion* region, GpRect* rects, int* count, GpMatrix* matrix) {
  return GetScans(region, rects, count, matrix);
}
