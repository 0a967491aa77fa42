// The enhanced-metafile player: header, mapping, objects, shapes, text, clipping and saved
// states. Bitmaps, regions and gradients are in MetafileBitmaps.cpp.
#include "platform/gdi/MetafilePlayer.h"

#include "platform/gdi/DeviceContext_p.h"
#include "platform/gdi/MetafileBytes_p.h"
#include "platform/gdi/MetafilePlayer_p.h"
#include "platform/gdi/PenDashes.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>
#include <utility>

namespace {

// Coordinates beyond this are far off any surface; keeping them here keeps the context's
// arithmetic in range.
constexpr double kFarCoordinate = double(1 << 26);
constexpr int kMaxFontHeight = 8192;
constexpr std::uint32_t kMaxTextUnits = 1 << 16;
// Drawing work of one vertex of a line or flattened curve beyond the pixels it paints, and of
// one figure handed to the context, in pixels filled in the same time.
constexpr std::int64_t kVertexWork = 64;
constexpr std::int64_t kFigureWork = 256;
// Work of a shape handed to the context beyond its figures: the pen and brush selected, its edges
// listed and sorted.
constexpr std::int64_t kShapeWork = 256;
// Work of a pixel a fill paints: a raster operation over a large picture reads and writes memory
// beyond the caches, about two units' time a pixel; a solid brush copied on only writes it.
constexpr std::int64_t kFilledPixelWork = 2, kCopiedPixelWork = 1;
// Work of a row a fill's edge crosses: the edge stepped to the row, the crossings sorted and the
// row's spans painted. Rows lie a row's width apart in memory, so on a large picture each row a
// thin shape (a ring of a gradient) paints waits for memory as a few dozen pixels do.
constexpr std::int64_t kScannedRowWork = 24;
// A fill of few rows finds them in the caches (a small shape, a step of a gradient over a small
// part of a drawing): each row costs as a few pixels.
constexpr int kCachedFillRows = 256;
constexpr std::int64_t kCachedScannedRowWork = 8;
// Pixels of a path selected as the clipping made into a region in a unit's time.
constexpr double kClipPathPixels = 4;
// Work of a vertex of a line stroked as an outline beyond kVertexWork: its join (an arc of a
// round one) made and flattened, its pieces' edges listed, sorted and filled from; of a dashed or
// one-pixel pen's outline, filled in a mask, less. And of a row an edge of the outline crosses:
// rows of a stroke are mostly near each other, unlike a large fill's.
constexpr std::int64_t kOutlineVertexWork = 1536, kMaskedOutlineVertexWork = 512, kOutlineRowWork = 6;
// Work of a row a line of a one-pixel pen crosses: its pixels there found and made a run of it.
// Lines that cross more rows than this gather more pixels than the caches hold: each waits for
// memory, several times as long.
constexpr std::int64_t kCachedHairlineRows = std::int64_t(1) << 16;
constexpr std::int64_t kCachedHairlineRowWork = 8, kHairlineRowWork = 32;
// Past this many rows the pixels gathered take more memory than the allocator keeps for reuse:
// each record's are mapped and faulted in anew, several times as long again.
constexpr std::int64_t kPooledHairlineRows = std::int64_t(1) << 22;
constexpr std::int64_t kHugeHairlineRowWork = 128;
// Work of a text run beyond its glyphs' pixels: the font found, the run shaped and its mask made.
constexpr std::int64_t kTextRunWork = 512;
// Glyphs of fonts taller than this (pixels) are filled from their outlines by the context.
constexpr std::int64_t kOutlinedGlyphPixels = 256;
// Work of a letter of a run shaped: a Latin one, and one of another script; and of a letter of
// another block of code than the last such letter's: it starts an item of a script of its own,
// shaped by its own rules, often in a font found by fallback.
constexpr std::int64_t kLatinLetterWork = 64, kScriptLetterWork = 1024, kScriptChangeWork = 2048;
// A curved shape or arc becomes fewer points than this.
constexpr std::int64_t kCurvePoints = 2048;
enum : std::uint32_t { PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6 };
enum : std::uint32_t { ETO_PDY = 0x2000 };
enum : std::uint32_t { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY, MWT_RIGHTMULTIPLY, MWT_SET };

bool FiniteAffine(const TMetaAffine& a) {
  for (double v : {a.M11, a.M12, a.M21, a.M22, a.Dx, a.Dy})
    if (!std::isfinite(v) || std::fabs(v) > 1e7) return false;
  return true;
}

TMetaAffine ReadXForm(const TEmfRecord& r, std::size_t at) {
  return {r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
}

TRegionOp RegionOp(std::uint32_t mode) {
  switch (mode) {
    case RGN_OR: return TRegionOp::Or;
    case RGN_XOR: return TRegionOp::Xor;
    case RGN_DIFF: return TRegionOp::Diff;
    case RGN_COPY: return TRegionOp::Copy;
    default: return TRegionOp::And;
  }
}

// Millimetres per unit of the fixed mapping modes.
double MillimetresPerUnit(int mode) {
  switch (mode) {
    case MM_LOMETRIC: return 0.1;
    case MM_HIMETRIC: return 0.01;
    case MM_LOENGLISH: return 0.254;
    case MM_HIENGLISH: return 0.0254;
    case MM_TWIPS: return 25.4 / 1440;
    default: return 0;
  }
}

// Reference-device pixels per millimetre, across and down.
void PixelsPerMillimetre(const TEnhMetaHeader& h, double& x, double& y) {
  auto per = [](int pixels, int micrometres, int millimetres) {
    if (pixels > 0 && micrometres > 0) return pixels * 1000.0 / micrometres;
    if (pixels > 0 && millimetres > 0) return double(pixels) / millimetres;
    return 96 / 25.4;
  };
  x = per(h.Device.cx, h.Micrometers.cx, h.Millimeters.cx);
  y = per(h.Device.cy, h.Micrometers.cy, h.Millimeters.cy);
}

}  // namespace

// --- header ---------------------------------------------------------------------------------

bool ReadEnhMetaHeader(std::string_view data, TEnhMetaHeader& h) {
  TEmfRecord r;
  r.Bytes = data;
  if (!r.Has(0, 88) || r.U32(0) != EMR_HEADER || r.U32(40) != kEmfSignature) return false;
  std::uint32_t size = r.U32(4);
  if (size < 88 || size > data.size()) return false;
  r.Bytes = data.substr(0, size);
  h.Bounds = r.Rect(8);
  h.Frame = r.Rect(24);
  h.Bytes = r.U32(48);
  h.Records = r.U32(52);
  h.Handles = r.U16(56);
  h.Device = {r.I32(72), r.I32(76)};
  h.Millimeters = {r.I32(80), r.I32(84)};
  h.Micrometers = {};
  // The later fields are there only where the record reaches them and neither the description
  // nor the pixel format starts before their end: a record is long for its description too,
  // which may start right after the first fields.
  std::uint32_t descriptionAt = r.U32(60) != 0 ? r.U32(64) : UINT32_MAX;
  if (!r.Has(0, 100) || descriptionAt < 100) return true;
  std::uint32_t pixelFormatAt = r.U32(88) != 0 ? r.U32(92) : UINT32_MAX;
  if (!r.Has(0, 108) || descriptionAt < 108 || pixelFormatAt < 108) return true;
  // Micrometres that do not agree with the millimetres are not the reference device's size.
  auto agrees = [](std::int64_t micrometres, std::int64_t millimetres) {
    return millimetres > 0 && std::llabs(micrometres - 1000 * millimetres) <= 1000 + 10 * millimetres;
  };
  if (agrees(r.I32(100), h.Millimeters.cx) && agrees(r.I32(104), h.Millimeters.cy))
    h.Micrometers = {r.I32(100), r.I32(104)};
  return true;
}

void EnhMetaFrameInDevice(const TEnhMetaHeader& h, double& left, double& top, double& width,
                          double& height) {
  double px, py;
  PixelsPerMillimetre(h, px, py);
  const TRect& f = h.Frame;
  if (f.Right > f.Left && f.Bottom > f.Top) {
    left = f.Left * px / 100;
    top = f.Top * py / 100;
    width = (double(f.Right) - f.Left) * px / 100;
    height = (double(f.Bottom) - f.Top) * py / 100;
    return;
  }
  // No frame: the bounds, whose right and bottom pixels belong to the picture.
  const TRect& b = h.Bounds;
  left = b.Left;
  top = b.Top;
  width = double(b.Right) - b.Left + 1;
  height = double(b.Bottom) - b.Top + 1;
}

std::optional<TSize> FitMetafilePicture(double w, double h) {
  if (!(w > 0 && h > 0)) return std::nullopt;
  // A picture measured in metres is drawn smaller, not refused: only its drawing size is bounded.
  const double k = std::min({1.0, kMaxMetafileSide / w, kMaxMetafileSide / h,
                             std::sqrt(double(kMaxMetafilePixels) / w / h)});
  if (k < 1) {
    w = std::floor(w * k);
    h = std::floor(h * k);
  } else {
    w = std::nearbyint(w);
    h = std::nearbyint(h);
  }
  return TSize{int(std::max(w, 1.0)), int(std::max(h, 1.0))};
}

std::optional<TSize> EnhMetaPictureSize(const TEnhMetaHeader& h) {
  double w, hh;
  const TRect& f = h.Frame;
  if (f.Right > f.Left && f.Bottom > f.Top) {
    w = (double(f.Right) - f.Left) * 96 / 2540;
    hh = (double(f.Bottom) - f.Top) * 96 / 2540;
  } else {
    double l, t;
    EnhMetaFrameInDevice(h, l, t, w, hh);
  }
  return FitMetafilePicture(w, hh);
}

String EnhMetaHeaderFault(std::string_view data) {
  TEmfRecord r;
  r.Bytes = data;
  if (!r.Has(0, 44) || r.U32(0) != EMR_HEADER || r.U32(40) != kEmfSignature) return {};
  TEnhMetaHeader header;
  if (!ReadEnhMetaHeader(data, header))
    return u"メタファイルのヘッダーが壊れています（ヘッダーの長さがファイルと合いません）";
  if (!EnhMetaPictureSize(header))
    return u"メタファイルのヘッダーが壊れています（図の枠にも範囲にも大きさがありません）";
  return {};
}

bool IsEnhancedMetafile(std::string_view data) {
  TEnhMetaHeader h;
  return ReadEnhMetaHeader(data, h);
}

std::optional<std::string> EnhancedMetafileOf(std::string_view data) {
  if (IsEnhancedMetafile(data)) return std::string(data);
  return KeptWindowsTranslation(data);
}

// --- the map --------------------------------------------------------------------------------

TMetaAffine ThenAffine(const TMetaAffine& a, const TMetaAffine& b) {
  TMetaAffine r;
  r.M11 = a.M11 * b.M11 + a.M12 * b.M21;
  r.M12 = a.M11 * b.M12 + a.M12 * b.M22;
  r.M21 = a.M21 * b.M11 + a.M22 * b.M21;
  r.M22 = a.M21 * b.M12 + a.M22 * b.M22;
  r.Dx = a.Dx * b.M11 + a.Dy * b.M21 + b.Dx;
  r.Dy = a.Dx * b.M12 + a.Dy * b.M22 + b.Dy;
  return r;
}

TMetaAffine FrameToRect(const TEnhMetaHeader& header, const TRect& dest) {
  double l, t, w, h;
  EnhMetaFrameInDevice(header, l, t, w, h);
  TMetaAffine a;
  a.M11 = w > 0 ? dest.Width() / w : 0;
  a.M22 = h > 0 ? dest.Height() / h : 0;
  a.Dx = dest.Left - l * a.M11;
  a.Dy = dest.Top - t * a.M22;
  return a;
}

TSize OwnDrawingSize(TSize size) {
  const double pixels = double(size.cx) * double(size.cy);
  if (pixels <= double(kMaxOwnSizeMetafilePixels)) return size;
  const double k = std::sqrt(double(kMaxOwnSizeMetafilePixels) / pixels);
  return {std::max(int(size.cx * k), 1), std::max(int(size.cy * k), 1)};
}

namespace {

std::int64_t WorkOfBytes(std::size_t bytes) {
  return std::int64_t(std::min<std::size_t>(bytes, std::size_t(1) << 32)) * kMetafileWorkPerByte;
}

}  // namespace

std::int64_t MetafileWorkBudget(const TRect& dest, std::size_t bytes) {
  std::int64_t area = std::int64_t(std::max(dest.Width(), 0)) * std::max(dest.Height(), 0);
  // The area's share is under the ceiling too: a large destination buys no more time.
  const std::int64_t ofArea = std::clamp<std::int64_t>(area * 512, std::int64_t(1) << 26, kMaxMetafileWork);
  return std::min(ofArea + WorkOfBytes(bytes), kMaxMetafileWork);
}

std::int64_t OwnSizeMetafileBudget(std::size_t bytes) {
  return std::min(kOwnSizeMetafileBudget + WorkOfBytes(bytes), kMaxMetafileWork);
}

std::int64_t ThumbnailMetafileBudget(std::size_t bytes) {
  return std::min(kThumbnailMetafileBudget + WorkOfBytes(bytes), kMaxMetafileWork);
}

void TEnhMetaPlayer::TImpl::UpdateMapping() {
  double sx = 1, sy = 1;
  if (double mm = MillimetresPerUnit(S.MapMode); mm > 0) {
    double px, py;
    PixelsPerMillimetre(Header, px, py);
    sx = px * mm;
    sy = -py * mm;
  } else if (S.MapMode == MM_ISOTROPIC || S.MapMode == MM_ANISOTROPIC) {
    sx = S.WindowExtX != 0 ? S.ViewportExtX / S.WindowExtX : 1;
    sy = S.WindowExtY != 0 ? S.ViewportExtY / S.WindowExtY : 1;
    if (S.MapMode == MM_ISOTROPIC) {
      double k = std::min(std::fabs(sx), std::fabs(sy));
      sx = std::copysign(k, sx);
      sy = std::copysign(k, sy);
    }
  }
  TMetaAffine page{sx, 0, 0, sy, S.ViewportOrgX - S.WindowOrgX * sx, S.ViewportOrgY - S.WindowOrgY * sy};
  M = ThenAffine(ThenAffine(S.World, page), ToDest);
}

TPointF TEnhMetaPlayer::TImpl::MapF(double x, double y) const {
  return {std::clamp(x * M.M11 + y * M.M21 + M.Dx, -kFarCoordinate, kFarCoordinate),
          std::clamp(x * M.M12 + y * M.M22 + M.Dy, -kFarCoordinate, kFarCoordinate)};
}

namespace {

// floor(v + 0.5) of a coordinate kept within kFarCoordinate, without a call to the library's
// floor: every point of every record is mapped.
int RoundHalfUp(double v) {
  const double up = v + 0.5;
  const int cut = int(up);
  return cut - (double(cut) > up ? 1 : 0);
}

}  // namespace

TPoint TEnhMetaPlayer::TImpl::Map(double x, double y) const {
  const TPointF p = MapF(x, y);
  return {RoundHalfUp(p.X), RoundHalfUp(p.Y)};
}

bool TEnhMetaPlayer::TImpl::AxisAligned() const {
  return std::fabs(M.M12) < 1e-9 && std::fabs(M.M21) < 1e-9;
}

double TEnhMetaPlayer::TImpl::Scale() const {
  return std::sqrt(std::fabs(M.M11 * M.M22 - M.M12 * M.M21));
}

TRect TEnhMetaPlayer::TImpl::MapRect(const TRect& r) const {
  TPoint a = Map(r.Left, r.Top), b = Map(r.Right, r.Bottom);
  TPoint c = Map(r.Right, r.Top), d = Map(r.Left, r.Bottom);
  return {std::min({a.X, b.X, c.X, d.X}), std::min({a.Y, b.Y, c.Y, d.Y}),
          std::max({a.X, b.X, c.X, d.X}), std::max({a.Y, b.Y, c.Y, d.Y})};
}

std::int64_t TEnhMetaPlayer::TImpl::AreaCost(const TRect& box) const {
  TRect r = IntersectRect(box, DC.ClipBox());
  return std::int64_t(r.Width()) * r.Height() + 1;
}

namespace {

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

thread_local TMetafileClock tClock = nullptr;

double PlayingSeconds() { return tClock ? tClock() : ThreadCpuSeconds(); }

// Records charged between two looks at the time, at most, and units of work: the cheapest records
// take a microsecond or so, and records that draw long look inside them (TTimeGuard).
constexpr std::uint32_t kTimeCheckEvery = 256;
constexpr std::int64_t kTimeCheckUnits = kDrawingCheckUnits;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QB_METAFILE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QB_METAFILE_SANITIZED 1
#endif
#endif
#ifdef QB_METAFILE_SANITIZED
constexpr double kTimeLimit = 10 * kMetafileTimeLimitSeconds;
#else
constexpr double kTimeLimit = kMetafileTimeLimitSeconds;
#endif

}  // namespace

TMetafileClock SetMetafileClock(TMetafileClock clock) { return std::exchange(tClock, clock); }

bool TEnhMetaPlayer::TImpl::Spend(std::int64_t pixels) {
  Budget -= std::max<std::int64_t>(pixels, 1);
  if (Budget < 0) CutShort();
  // The last guard: a kind of record whose charge misjudges its cost still ends in time.
  SpentSinceCheck += std::max<std::int64_t>(pixels, 1);
  if (!Ended && (++Spends % kTimeCheckEvery == 0 || SpentSinceCheck >= kTimeCheckUnits)) {
    SpentSinceCheck = 0;
    InTime();
  }
  return !Ended;
}

bool TEnhMetaPlayer::TImpl::InTime() {
  if (Ended) return false;
  if (!tClock) {
    // The thread's clock is read once a tick of the coarse wall clock at most (a millisecond or a
    // few, which the thread's CPU time cannot pass): asked more often, it would cost more than the
    // drawing it guards.
    timespec coarse{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &coarse);
    const std::int64_t tick = std::int64_t(coarse.tv_sec) * 1'000'000'000 + coarse.tv_nsec;
    if (tick == LastTick) return true;
    LastTick = tick;
  }
  if (PlayingSeconds() - StartSeconds > kTimeLimit) CutShort();
  return !Ended;
}

bool TEnhMetaPlayer::TImpl::TTimeGuard::Continue(std::int64_t) { return Player.InTime(); }

void TEnhMetaPlayer::TImpl::CutShort() {
  Ended = true;
  Cut = true;
}

namespace {

std::int64_t Taxicab(TPoint a, TPoint b) {
  return std::llabs(std::int64_t(b.X) - a.X) + std::llabs(std::int64_t(b.Y) - a.Y);
}

TPointF PointF(TPoint p) { return {double(p.X), double(p.Y)}; }

}  // namespace

void TLineWork::Include(TPoint p) {
  if (!Any) {
    Box = {p.X, p.Y, p.X + 1, p.Y + 1};
    Any = true;
    return;
  }
  Box.Left = std::min(Box.Left, p.X);
  Box.Top = std::min(Box.Top, p.Y);
  Box.Right = std::max(Box.Right, p.X + 1);
  Box.Bottom = std::max(Box.Bottom, p.Y + 1);
}

void TLineWork::Start(TPoint at) {
  Include(at);
  ++Figures;
  ++Vertices;
}

void TLineWork::Line(TPoint from, TPoint to) {
  Include(from);
  Include(to);
  ++Vertices;
  Length += Taxicab(from, to);
  Rows += std::llabs(std::int64_t(to.Y) - from.Y);
}

void TLineWork::Curve(TPoint from, TPoint c1, TPoint c2, TPoint to) {
  // The curve stays inside its control points' box.
  for (TPoint p : {from, c1, c2, to}) Include(p);
  Vertices += BezierFlatPoints(PointF(from), PointF(c1), PointF(c2), PointF(to));
  Length += Taxicab(from, c1) + Taxicab(c1, c2) + Taxicab(c2, to);
  Rows += std::llabs(std::int64_t(c1.Y) - from.Y) + std::llabs(std::int64_t(c2.Y) - c1.Y) +
          std::llabs(std::int64_t(to.Y) - c2.Y);
}

double TLineWork::ScannedRows(int boxHeight) const {
  return std::min(double(Rows) + double(Vertices), double(Vertices) * (double(std::max(boxHeight, 0)) + 1));
}

int TEnhMetaPlayer::TImpl::PenPixels() const {
  if (S.Pen.Cosmetic || S.Pen.Pen.Width <= 0) return 1;
  return int(std::clamp(std::nearbyint(S.Pen.Pen.Width * Scale()), 1.0, double(kMaxFontHeight)));
}

TRect TEnhMetaPlayer::TImpl::PenBox(const TRect& box) const {
  int reach = PenPixels() / 2 + 1;
  return {box.Left - reach, box.Top - reach, box.Right + reach, box.Bottom + reach};
}

bool TEnhMetaPlayer::TImpl::KeepPathPoints(std::int64_t points) {
  if (!DC.BuildingPath()) return true;
  PathPoints += points;
  if (PathPoints > kMaxMetafilePathPoints) CutShort();
  return !Ended;
}

double TEnhMetaPlayer::TImpl::DashPeriod() const {
  // The context dashes only geometric pens; a cosmetic one is drawn pixel by pixel.
  const unsigned style = S.Pen.Pen.Style;
  if (!(style & PS_GEOMETRIC)) return 0;
  double pixels = 0;
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: pixels = 6.0 * PenPixels(); break;
    case PS_DOT: pixels = 3.0 * PenPixels(); break;
    case PS_DASHDOT: pixels = 9.0 * PenPixels(); break;
    case PS_DASHDOTDOT: pixels = 12.0 * PenPixels(); break;
    case PS_USERSTYLE:
      // Its own lengths are in the drawing's units, mapped as the context's dash unit.
      for (int d : UserPenDashes(style)) pixels += d;
      pixels *= Scale();
      break;
    default: return 0;
  }
  // A pattern of zero-length dashes still makes a piece for each pixel or so.
  return std::max(pixels, 1.0);
}

bool TEnhMetaPlayer::TImpl::SpendLines(const TLineWork& work, bool filled, bool stroked) {
  if (!KeepPathPoints(work.Vertices + work.Figures)) return false;
  // A record drawn at once holds its points in memory as a path does: no more than a path may.
  if (work.Vertices + work.Figures > kMaxMetafilePathPoints) {
    CutShort();
    return false;
  }
  // Inside a path the lines only become points of its figures: they are stroked or filled, and
  // charged so, when the path is drawn.
  if (DC.BuildingPath()) return Spend(work.Vertices * kVertexWork);
  filled = filled && work.Any;
  TRect clip = DC.ClipBox();
  double pen = stroked ? PenPixels() : 0;
  const int fillRows = IntersectRect(work.Box, clip).Height();
  const double rows =
      filled ? work.ScannedRows(fillRows) * (fillRows <= kCachedFillRows ? kCachedScannedRowWork : kScannedRowWork) : 0;
  double caps = std::min(pen * pen, double(AreaCost(clip)));
  // A dashed line is stroked as a figure for each dash along its whole length, seen or not.
  const double period = stroked ? DashPeriod() : 0.0;
  const double dashes = period > 0 ? double(work.Length) / period : 0.0;
  // A geometric pen, or one wider than a pixel, is stroked as an outline (each line's two sides,
  // its joins and caps made of curves) filled from its edges: each vertex costs its join's pieces,
  // and the outline's edges cross the rows of the lines within the clipping, and the pen's width
  // more at each vertex. A dashed one's pieces are filled into a mask over the lines' box within
  // the clipping, a byte a pixel cleared and scanned eight at a time: 5/8 of a unit a pixel.
  // A fill costs the rows its edges cross, charged here, and the pixels it paints, charged when
  // it has found them (Play): a thin ring across the picture costs its own pixels, not its box;
  // so do the pixels of an outlined stroke.
  const unsigned style = S.Pen.Pen.Style;
  const bool outlined = stroked && work.Any && (style & PS_STYLE_MASK) != PS_NULL &&
                        ((style & PS_GEOMETRIC) || PenPixels() > 1);
  // A one-pixel pen's line gathers its pixels into runs of each row it crosses within the
  // clipping, a run a row for a steep line: each row costs as several pixels.
  const bool hairline = stroked && work.Any && !outlined && (style & PS_STYLE_MASK) != PS_NULL;
  const double seenRows = work.Any ? work.ScannedRows(IntersectRect(PenBox(work.Box), clip).Height()) : 0.0;
  // The outline of a solid pen wider than a pixel is filled from its edges, and the pixels it
  // fills are charged once found (Play), as any fill's: not its lines' length times the pen's
  // width, which counts lines drawn over each other (a plotting program's circles, a zig-zag)
  // again and again. Only the pieces filled in a mask are charged their pixels here.
  const bool masked = outlined && period > 0;
  const double painted = outlined && !masked ? 0.0 : pen;
  double outline = 0;
  if (outlined)
    outline = double(work.Vertices) * (masked ? kMaskedOutlineVertexWork : kOutlineVertexWork) +
              2 * (seenRows + double(work.Vertices) * pen) * kOutlineRowWork +
              (masked ? double(AreaCost(PenBox(work.Box))) * 5 / 8 : 0.0);
  else if (hairline)
    outline = seenRows * (seenRows > double(kPooledHairlineRows)   ? kHugeHairlineRowWork
                          : seenRows > double(kCachedHairlineRows) ? kHairlineRowWork
                                                                   : kCachedHairlineRowWork);
  if (outlined && !masked) caps = 0;
  // In floating point: a hostile record's product may pass the range of the integers.
  double cost = double(kShapeWork) + outline + double(work.Vertices) * (kVertexWork + painted) + rows +
                double(work.Length) * painted + (double(work.Figures) + dashes) * (kFigureWork + caps);
  return Spend(cost < 0x1p62 ? std::int64_t(cost) : std::int64_t(1) << 62);
}

TLineWork TEnhMetaPlayer::TImpl::PathWork() const {
  auto pixel = [](TPointF p) {
    return TPoint{int(std::floor(std::clamp(p.X, -kFarCoordinate, kFarCoordinate) + 0.5)),
                  int(std::floor(std::clamp(p.Y, -kFarCoordinate, kFarCoordinate) + 0.5))};
  };
  TLineWork work;
  for (const TDeviceContext::TFigure& f : DC.PathFigures()) {
    if (f.Points.empty()) continue;
    const TPoint first = pixel(f.Points[0]);
    TPoint at = first;
    work.Start(first);
    for (std::size_t i = 1; i < f.Points.size(); ++i) {
      const TPoint p = pixel(f.Points[i]);
      work.Line(std::exchange(at, p), p);
    }
    if (f.Closed) work.Line(at, first);
  }
  return work;
}

bool TEnhMetaPlayer::TImpl::SpendPath(std::uint32_t type) {
  // Without an ended path the context draws nothing.
  if (DC.BuildingPath() || !DC.HasPath()) return Spend(1);
  // A path is drawn as one figure list: filled into a mask over its own box within the
  // clipping, stroked as its lines are; never more than that, however many records made it.
  return SpendLines(PathWork(), type != EMR_STROKEPATH, type != EMR_FILLPATH);
}

bool TEnhMetaPlayer::TImpl::SpendOutline(const TRect& deviceBox, bool filled, bool curved) {
  // Its inside is charged the rows of its two sides here and the pixels it fills in Play.
  if (!KeepPathPoints(kCurvePoints)) return false;
  TLineWork work;
  work.Start({deviceBox.Left, deviceBox.Top});
  // Around the box: no curve inside it is longer.
  work.Line({deviceBox.Left, deviceBox.Top}, {deviceBox.Right, deviceBox.Bottom});
  work.Line({deviceBox.Right, deviceBox.Bottom}, {deviceBox.Left, deviceBox.Top});
  // The points its curve becomes, as the context flattens an ellipse's arc (a point every few
  // pixels along it, at most 1,024 an arc): a wide pen strokes a join at each, each crossing the
  // rows of the pen's width, however far beyond the picture the curve runs.
  if (curved) {
    const double around = std::numbers::pi * (double(deviceBox.Width()) + double(deviceBox.Height())) / 4;
    work.Vertices += std::int64_t(std::clamp(around, 4.0, 1024.0));
  }
  return SpendLines(work, filled);
}

// --- objects --------------------------------------------------------------------------------

// Selects the state's pen, brush and font into the context, sized for the current mapping.
void TEnhMetaPlayer::TImpl::Apply() {
  TLogPen pen = S.Pen.Pen;
  if (!S.Pen.Cosmetic && pen.Width > 0)
    pen.Width = PenPixels();
  else if (S.Pen.Cosmetic)
    pen.Width = std::min(pen.Width, 1);
  DC.SelectPen(pen);
  DC.SetPenDashUnit(Scale());
  DC.SelectBrush(S.Brush.Brush);
  TLogFont font = S.Font;
  double down = std::hypot(M.M21, M.M22), across = std::hypot(M.M11, M.M12);
  font.Height = int(std::clamp(std::nearbyint(font.Height * down), -double(kMaxFontHeight), double(kMaxFontHeight)));
  font.Width = int(std::clamp(std::nearbyint(font.Width * across), 0.0, double(kMaxFontHeight)));
  if (!AxisAligned()) {
    // A turned mapping turns the text with it (counter-clockwise on the screen).
    double turn = std::atan2(-M.M12, M.M11) * 1800 / std::numbers::pi;
    font.Escapement = int(std::lround(font.Escapement + turn)) % 3600;
  }
  DC.SelectFont(font);
}

void TEnhMetaPlayer::TImpl::StockObject(std::uint32_t stock) {
  static const TColorRef kBrushes[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
  if (stock <= BLACK_BRUSH) {
    S.Brush.Brush = {BS_SOLID, kBrushes[stock], 0};
  } else if (stock == NULL_BRUSH) {
    S.Brush.Brush = {BS_NULL, 0, 0};
  } else if (stock == WHITE_PEN || stock == BLACK_PEN) {
    S.Pen = {TMetaObject::PenObject, {PS_SOLID, 0, stock == WHITE_PEN ? 0xFFFFFFu : 0u}, true, {}, {}};
  } else if (stock == NULL_PEN) {
    S.Pen = {TMetaObject::PenObject, {PS_NULL, 0, 0}, true, {}, {}};
  } else if (stock >= 10 && stock <= 17) {
    S.Font = TLogFont();
  }
}

void TEnhMetaPlayer::TImpl::SelectObject(std::uint32_t index) {
  if (index & ENHMETA_STOCK_OBJECT) {
    StockObject(index & 0x7FFFFFFF);
    return;
  }
  if (index == 0 || index >= Objects.size()) return;
  const TMetaObject& o = Objects[index];
  switch (o.Kind) {
    case TMetaObject::PenObject: S.Pen = o; break;
    case TMetaObject::BrushObject: S.Brush = o; break;
    case TMetaObject::FontObject: S.Font = o.Font; break;
    default: break;
  }
}

namespace {

// The pen style bits the context knows; a style beyond them dots.
unsigned PenStyle(std::uint32_t style) {
  unsigned dash = style & PS_STYLE_MASK;
  if (dash > PS_ALTERNATE) dash = PS_DOT;
  return dash | (style & (PS_ENDCAP_MASK | PS_JOIN_MASK | PS_GEOMETRIC));
}


TLogBrush BrushOf(std::uint32_t style, std::uint32_t color, std::uint32_t hatch) {
  if (style == BS_NULL) return {BS_NULL, 0, 0};
  if (style == BS_HATCHED && hatch <= HS_DIAGCROSS) return {BS_HATCHED, color & 0xFFFFFF, int(hatch)};
  return {BS_SOLID, color & 0xFFFFFF, 0};
}

}  // namespace

void TEnhMetaPlayer::TImpl::CreateObject(const TEmfRecord& r) {
  std::uint32_t index = r.U32(8);
  if (index == 0 || index >= Objects.size()) return;
  TMetaObject o;
  switch (r.Type) {
    case EMR_CREATEPEN: {
      if (!r.Has(8, 20)) return;
      std::uint32_t style = r.U32(12);
      int width = std::max(r.I32(16), 0);
      o = {TMetaObject::PenObject, {PenStyle(style & PS_STYLE_MASK), width, r.U32(24) & 0xFFFFFF}, width == 0, {}, {}};
      break;
    }
    case EMR_EXTCREATEPEN: {
      if (!r.Has(8, 40)) return;
      std::uint32_t style = r.U32(28), brush = r.U32(36);
      int width = int(std::min<std::uint32_t>(r.U32(32), 1u << 20));
      bool geometric = style & PS_GEOMETRIC;
      unsigned pen = brush == BS_NULL ? PS_NULL : PenStyle(style);
      o = {TMetaObject::PenObject, {pen, geometric ? width : 1, r.U32(40) & 0xFFFFFF}, !geometric, {}, {}};
      // A user style's dashes and gaps: pixels for a cosmetic pen, logical units for a geometric one.
      std::uint32_t entries = r.U32(48);
      if ((pen & PS_STYLE_MASK) == PS_USERSTYLE && entries <= kMaxPenDashes && r.Has(52, std::size_t(entries) * 4)) {
        std::vector<int> dashes;
        for (std::uint32_t k = 0; k < entries; ++k)
          dashes.push_back(int(std::min<std::uint32_t>(r.U32(52 + 4 * k), kMaxPenDashLength)));
        o.Pen.Style |= UserPenDashesStyle(dashes);
      }
      break;
    }
    case EMR_CREATEBRUSHINDIRECT:
      if (!r.Has(8, 16)) return;
      o.Kind = TMetaObject::BrushObject;
      o.Brush = BrushOf(r.U32(12), r.U32(16), r.U32(20));
      break;
    case EMR_CREATEDIBPATTERNBRUSHPT: case EMR_CREATEMONOBRUSH: {
      TPixelImage pattern;
      if (!r.Has(8, 24) || !DecodeMetaDib(r, r.U32(16), r.U32(20), r.U32(24), r.U32(28), false, pattern))
        return;
      o.Kind = TMetaObject::BrushObject;
      o.Brush = {BS_PATTERN, 0, 0, std::make_shared<const TPixelImage>(std::move(pattern)), r.Type == EMR_CREATEMONOBRUSH};
      break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      if (!r.Has(12, 92)) return;
      TLogFont& f = o.Font;
      f.Height = std::clamp(r.I32(12), -kMaxFontHeight, kMaxFontHeight);
      f.Width = std::clamp(r.I32(16), 0, kMaxFontHeight);
      f.Escapement = r.I32(20) % 3600;
      f.Weight = std::clamp(r.I32(28), 0, 1000);
      f.Italic = r.Bytes[32] != 0;
      f.Underline = r.Bytes[33] != 0;
      f.StrikeOut = r.Bytes[34] != 0;
      f.CharSet = std::uint8_t(r.Bytes[35]);
      f.Quality = std::uint8_t(r.Bytes[38]);
      f.PitchAndFamily = std::uint8_t(r.Bytes[39]);
      for (std::size_t i = 0; i < 32; ++i) {
        char16_t unit = r.U16(40 + 2 * i);
        if (unit == 0) break;
        f.FaceName.push_back(unit);
      }
      o.Kind = TMetaObject::FontObject;
      break;
    }
    default: return;
  }
  Objects[index] = o;
}

// --- shapes ---------------------------------------------------------------------------------

void TEnhMetaPlayer::TImpl::Polygon(const std::vector<TPointF>& logical, bool closed) {
  std::vector<TPoint> points;
  points.reserve(logical.size());
  for (const TPointF& p : logical) points.push_back(Map(p.X, p.Y));
  if (points.empty()) return;
  TLineWork work;
  work.Start(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) work.Line(points[i - 1], points[i]);
  if (closed) work.Line(points.back(), points[0]);
  if (!SpendLines(work, closed)) return;
  Apply();
  if (closed) DC.Polygon(points);
  else DC.Polyline(points);
}

namespace {

// The outline of a box's rounded shape in logical coordinates (rx, ry 0: a rectangle).
std::vector<TPointF> RoundedOutline(const TRect& box, double rx, double ry) {
  double l = std::min(box.Left, box.Right), r = std::max(box.Left, box.Right);
  double t = std::min(box.Top, box.Bottom), b = std::max(box.Top, box.Bottom);
  rx = std::min(rx, (r - l) / 2);
  ry = std::min(ry, (b - t) / 2);
  if (rx <= 0 || ry <= 0) return {{l, t}, {r, t}, {r, b}, {l, b}};
  std::vector<TPointF> out;
  const double corners[4][3] = {{r - rx, t + ry, -90}, {r - rx, b - ry, 0}, {l + rx, b - ry, 90}, {l + rx, t + ry, 180}};
  for (const auto& c : corners)
    for (int i = 0; i <= 16; ++i) {
      double a = (c[2] + 90.0 * i / 16) * std::numbers::pi / 180;
      out.push_back({c[0] + rx * std::cos(a), c[1] + ry * std::sin(a)});
    }
  return out;
}

}  // namespace

void TEnhMetaPlayer::TImpl::Shape(const TEmfRecord& r) {
  TRect box = r.Rect(8);
  if (!AxisAligned()) {
    double rx = 0, ry = 0;
    if (r.Type == EMR_ELLIPSE) rx = ry = 1e18;
    if (r.Type == EMR_ROUNDRECT) rx = std::fabs(r.I32(24) / 2.0), ry = std::fabs(r.I32(28) / 2.0);
    Polygon(RoundedOutline(box, rx, ry), true);
    return;
  }
  TRect d = MapRect(box);
  if (!SpendOutline(d, true, r.Type != EMR_RECTANGLE)) return;
  Apply();
  if (r.Type == EMR_RECTANGLE) DC.Rectangle(d.Left, d.Top, d.Right, d.Bottom);
  else if (r.Type == EMR_ELLIPSE) DC.Ellipse(d.Left, d.Top, d.Right, d.Bottom);
  else
    DC.RoundRect(d.Left, d.Top, d.Right, d.Bottom, int(std::lround(std::fabs(r.I32(24) * M.M11))),
                 int(std::lround(std::fabs(r.I32(28) * M.M22))));
}

void TEnhMetaPlayer::TImpl::ArcRecord(const TEmfRecord& r) {
  // The box of the mapped corners: a turned mapping draws the arc of that box.
  TRect d = MapRect(r.Rect(8));
  TPoint start = Map(r.I32(24), r.I32(28)), end = Map(r.I32(32), r.I32(36));
  // The context turns counter-clockwise on the screen; a mirroring map turns the other way.
  bool flipped = M.M11 * M.M22 - M.M12 * M.M21 < 0;
  if ((S.ArcDirection == AD_CLOCKWISE) != flipped) std::swap(start, end);
  if (!SpendOutline(d, r.Type == EMR_CHORD || r.Type == EMR_PIE, true)) return;
  Apply();
  switch (r.Type) {
    case EMR_ARC: DC.Arc(d.Left, d.Top, d.Right, d.Bottom, start.X, start.Y, end.X, end.Y); break;
    case EMR_CHORD: DC.Chord(d.Left, d.Top, d.Right, d.Bottom, start.X, start.Y, end.X, end.Y); break;
    case EMR_PIE: DC.Pie(d.Left, d.Top, d.Right, d.Bottom, start.X, start.Y, end.X, end.Y); break;
    default: DC.ArcTo(d.Left, d.Top, d.Right, d.Bottom, start.X, start.Y, end.X, end.Y); break;
  }
}

void TEnhMetaPlayer::TImpl::AngleArc(const TEmfRecord& r) {
  double cx = r.I32(8), cy = r.I32(12), radius = r.U32(16);
  double start = r.F32(20), sweep = r.F32(24);
  if (!std::isfinite(start) || !std::isfinite(sweep) || radius > kFarCoordinate) return;
  sweep = std::clamp(sweep, -3600.0, 3600.0);
  int n = std::clamp(int(std::fabs(sweep) / 5) + 1, 2, 720);
  // Each step is a line of its own: the arc's box and a figure for each.
  TLineWork steps;
  steps.Figures = n + 1;
  if (!SpendLines(steps, false) ||
      !Spend(AreaCost(PenBox(MapRect({int(cx - radius), int(cy - radius), int(cx + radius), int(cy + radius)})))))
    return;
  Apply();
  // Angles are counter-clockwise in logical space, where y grows downwards.
  for (int i = 0; i <= n; ++i) {
    double a = (start + sweep * i / n) * std::numbers::pi / 180;
    TPoint p = Map(cx + radius * std::cos(a), cy - radius * std::sin(a));
    DC.LineTo(p.X, p.Y);
  }
}

void TEnhMetaPlayer::TImpl::PolyRecord(const TEmfRecord& r) {
  bool small = r.Type >= EMR_POLYBEZIER16;
  std::uint32_t type = small ? r.Type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : r.Type;
  std::uint32_t count = r.U32(24);
  std::size_t size = small ? 4 : 8;
  if (count == 0 || !r.Has(28, std::size_t(count) * size)) return;
  std::vector<TPoint> p;
  p.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t at = 28 + i * size;
    p.push_back(small ? Map(r.I16(at), r.I16(at + 2)) : Map(r.I32(at), r.I32(at + 4)));
  }
  // Curves are weighed by the points they flatten into, before they are flattened.
  TLineWork work;
  TPoint from = DC.CurrentPosition();
  if (type == EMR_POLYBEZIER) {
    work.Start(p[0]);
    for (std::size_t i = 0; i + 3 < p.size(); i += 3) work.Curve(p[i], p[i + 1], p[i + 2], p[i + 3]);
  } else if (type == EMR_POLYBEZIERTO) {
    work.Start(from);
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) work.Curve(std::exchange(from, p[i + 2]), p[i], p[i + 1], p[i + 2]);
  } else if (type == EMR_POLYLINETO) {
    // Each point is a line of its own.
    for (const TPoint& q : p) {
      work.Start(from);
      work.Line(std::exchange(from, q), q);
    }
  } else {
    work.Start(p[0]);
    for (std::size_t i = 1; i < p.size(); ++i) work.Line(p[i - 1], p[i]);
    if (type == EMR_POLYGON) work.Line(p.back(), p[0]);
  }
  if (!SpendLines(work, type == EMR_POLYGON)) return;
  Apply();
  switch (type) {
    case EMR_POLYBEZIER: DC.PolyBezier(p); break;
    case EMR_POLYGON: DC.Polygon(p); break;
    case EMR_POLYLINE: DC.Polyline(p); break;
    case EMR_POLYBEZIERTO: DC.PolyBezierTo(p); break;
    default:
      for (const TPoint& q : p) DC.LineTo(q.X, q.Y);
      break;
  }
}

void TEnhMetaPlayer::TImpl::PolyPolyRecord(const TEmfRecord& r) {
  bool small = r.Type == EMR_POLYPOLYLINE16 || r.Type == EMR_POLYPOLYGON16;
  bool polygon = r.Type == EMR_POLYPOLYGON || r.Type == EMR_POLYPOLYGON16;
  std::uint32_t polys = r.U32(24), total = r.U32(28);
  std::size_t size = small ? 4 : 8;
  if (!r.Has(32, std::size_t(polys) * 4) || !r.Has(32 + std::size_t(polys) * 4, std::size_t(total) * size))
    return;
  std::uint64_t sum = 0;
  for (std::uint32_t k = 0; k < polys; ++k) sum += r.U32(32 + 4 * k);
  if (sum > total) return;
  std::size_t at = 32 + std::size_t(polys) * 4;
  std::vector<std::vector<TPoint>> figures(polys);
  TLineWork work;
  for (std::uint32_t k = 0; k < polys; ++k) {
    std::uint32_t n = r.U32(32 + 4 * k);
    figures[k].reserve(n);
    for (std::uint32_t i = 0; i < n; ++i, at += size) {
      TPoint p = small ? Map(r.I16(at), r.I16(at + 2)) : Map(r.I32(at), r.I32(at + 4));
      if (i == 0) work.Start(p);
      else work.Line(figures[k].back(), p);
      figures[k].push_back(p);
    }
    if (polygon && n > 1) work.Line(figures[k].back(), figures[k][0]);
  }
  if (!SpendLines(work, polygon)) return;
  Apply();
  if (polygon) {
    DC.PolyPolygon(figures);
    return;
  }
  for (const auto& f : figures) DC.Polyline(f);
}

void TEnhMetaPlayer::TImpl::PolyDraw(const TEmfRecord& r) {
  bool small = r.Type == EMR_POLYDRAW16;
  std::uint32_t count = r.U32(24);
  std::size_t size = small ? 4 : 8, types = 28 + std::size_t(count) * size;
  if (!r.Has(28, std::size_t(count) * size) || !r.Has(types, count)) return;
  auto point = [&](std::uint32_t i) {
    std::size_t at = 28 + i * size;
    return small ? Map(r.I16(at), r.I16(at + 2)) : Map(r.I32(at), r.I32(at + 4));
  };
  // Every line and run of curves is a figure of its own, unless a path is being built.
  TLineWork work;
  TPoint at = DC.CurrentPosition(), start = at;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t t = std::uint8_t(r.Bytes[types + i]);
    TPoint p = point(i);
    if ((t & ~PT_CLOSEFIGURE) == PT_MOVETO) {
      start = p;
    } else if ((t & ~PT_CLOSEFIGURE) == PT_BEZIERTO && i + 2 < count) {
      work.Start(at);
      work.Curve(at, p, point(i + 1), point(i + 2));
      p = point(i + 2);
      i += 2;
      t = std::uint8_t(r.Bytes[types + i]);
    } else {
      work.Start(at);
      work.Line(at, p);
    }
    at = p;
    if (t & PT_CLOSEFIGURE) {
      work.Start(at);
      work.Line(at, start);
      at = start;
    }
  }
  if (!SpendLines(work, false)) return;
  Apply();
  TPoint figureStart = DC.CurrentPosition();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t t = std::uint8_t(r.Bytes[types + i]);
    TPoint p = point(i);
    if ((t & ~PT_CLOSEFIGURE) == PT_MOVETO) {
      DC.MoveTo(p.X, p.Y);
      figureStart = p;
    } else if ((t & ~PT_CLOSEFIGURE) == PT_BEZIERTO && i + 2 < count) {
      DC.PolyBezierTo({p, point(i + 1), point(i + 2)});
      i += 2;
      t = std::uint8_t(r.Bytes[types + i]);
    } else {
      DC.LineTo(p.X, p.Y);
    }
    if (t & PT_CLOSEFIGURE) {
      if (DC.BuildingPath()) DC.CloseFigure();
      else DC.LineTo(figureStart.X, figureStart.Y);
    }
  }
}

// --- text -----------------------------------------------------------------------------------

void TEnhMetaPlayer::TImpl::Text(const TEmfRecord& r) {
  bool wide = r.Type == EMR_EXTTEXTOUTW;
  std::uint32_t count = r.U32(44), offString = r.U32(48), options = r.U32(52), offDx = r.U32(72);
  if (count > kMaxTextUnits || !r.Has(offString, std::size_t(count) * (wide ? 2 : 1))) return;
  // The advances, one a unit of a wide string, one a byte of a byte string.
  std::size_t step = options & ETO_PDY ? 8 : 4;
  std::vector<int> given;
  if (offDx != 0 && r.Has(offDx, std::size_t(count) * step))
    for (std::uint32_t i = 0; i < count; ++i) given.push_back(r.I32(offDx + i * step));
  String text;
  std::vector<int> advances;
  if (wide) {
    for (std::uint32_t i = 0; i < count; ++i) text.push_back(r.U16(offString + 2 * i));
    advances = std::move(given);
  } else {
    text = DecodeFontBytes(r.Bytes.substr(offString, count), S.Font.CharSet, &given, &advances);
  }
  // Glyph indexes of a font this context cannot address: no text.
  if (options & ETO_GLYPH_INDEX) text.clear();
  std::vector<int> dx;
  if (!advances.empty() && advances.size() == text.size()) {
    double across = std::hypot(M.M11, M.M12), sum = 0, placed = 0;
    for (int advance : advances) {
      sum += advance;
      double at = std::nearbyint(std::clamp(sum * across, -kFarCoordinate, kFarCoordinate));
      dx.push_back(int(at - placed));
      placed = at;
    }
  }
  TPoint at = Map(r.I32(36), r.I32(40));
  if (DC.TextAlign() & TA_UPDATECP) at = DC.CurrentPosition();
  TRect box = r.Rect(56);
  unsigned drawOptions = options & (ETO_OPAQUE | ETO_CLIPPED);
  bool hasBox = drawOptions && !box.IsEmpty();
  TRect mapped = hasBox ? MapRect(box) : TRect{};
  Apply();
  std::int64_t h = std::abs(DC.Font().Height) + 16;
  // The glyphs, and the background under turned text, are drawn into masks over the text's cell
  // turned by the escapement: text spread far by its advances, or turned, fills a mask of its
  // whole box however few and small its glyphs. Its box, the cell's length either way of the
  // reference point, bounds them.
  double length = double(text.size()) * double(std::max<std::int64_t>(h, std::abs(DC.Font().Width) + 16));
  if (!dx.empty()) {
    double sum = 0;
    for (int d : dx) sum += d;
    length = std::max(std::fabs(sum), double(h));
  }
  const double turn = DC.Font().Escapement * (std::numbers::pi / 1800);
  const double ex = std::min(length * std::fabs(std::cos(turn)) + double(h) * std::fabs(std::sin(turn)), kFarCoordinate);
  const double ey = std::min(length * std::fabs(std::sin(turn)) + double(h) * std::fabs(std::cos(turn)), kFarCoordinate);
  const TRect cell{int(std::clamp(at.X - ex, -kFarCoordinate, kFarCoordinate)),
                   int(std::clamp(at.Y - ey, -kFarCoordinate, kFarCoordinate)),
                   int(std::clamp(at.X + ex, -kFarCoordinate, kFarCoordinate)),
                   int(std::clamp(at.Y + ey, -kFarCoordinate, kFarCoordinate))};
  std::int64_t textCost = std::min<std::int64_t>(std::max(std::int64_t(text.size()) * h * h, AreaCost(cell)),
                                                 AreaCost(DC.ClipBox()));
  if (DC.Font().Escapement % 3600 != 0 && DC.BkMode() == OPAQUE) textCost *= 2;
  // Glyphs of a large font are filled from their outlines, and the pixels they fill are charged
  // once found (Play): their cell is not cleared and scanned as a mask's.
  if (std::abs(DC.Font().Height) > kOutlinedGlyphPixels) textCost /= 4;
  // Smooth text is drawn into a picture of four bytes a pixel over its cell, then blended.
  if (DC.Font().Quality == ANTIALIASED_QUALITY) textCost *= 4;
  // Each letter is shaped, whatever the clipping: letters beyond Latin take their script's rules
  // and often a font of their own, found by fallback, and a change of script starts a new item.
  std::int64_t letters = 0;
  int block = -1;
  for (char16_t unit : text) {
    if (unit < 0x100) {
      letters += kLatinLetterWork;
      continue;
    }
    if (unit >= 0xDC00 && unit < 0xE000) continue;  // the second half of a letter past 0xFFFF
    letters += kScriptLetterWork + (block >= 0 && unit >> 7 != block ? kScriptChangeWork : 0);
    block = unit >> 7;
  }
  if (!Spend(kTextRunWork + textCost + letters + (hasBox ? AreaCost(mapped) : 0))) return;
  DC.ExtTextOut(at.X, at.Y, (hasBox ? drawOptions : 0) | (options & ETO_RTLREADING), hasBox ? &mapped : nullptr, text,
                dx.size() == text.size() && !dx.empty() ? &dx : nullptr);
}

// --- clipping and saved states --------------------------------------------------------------

bool TEnhMetaPlayer::TImpl::SpendClipCopy() {
  // A clipping of one rectangle, what drawings select, costs nothing more.
  const std::int64_t runs = DC.ClipRuns();
  return runs <= 1 || Spend(runs);
}

void TEnhMetaPlayer::TImpl::KeepInsideBase() { DC.ExtSelectClipRgn(BaseClip, TRegionOp::And); }

void TEnhMetaPlayer::TImpl::ClipRect(const TEmfRecord& r, bool exclude) {
  TRect d = MapRect(r.Rect(8));
  if (exclude) DC.ExcludeClipRect(d);
  else DC.IntersectClipRect(d);
}

void TEnhMetaPlayer::TImpl::SelectClipRegion(const TEmfRecord& r) {
  std::uint32_t size = r.U32(8), mode = r.U32(12);
  if (mode == RGN_COPY && size == 0) {
    DC.SelectClipRgn(&BaseClip);
    return;
  }
  std::vector<TRect> rects;
  if (!ReadRegionRects(r, 16, size, rects)) return;
  // Region data is in the reference device's pixels: only the playback's own map applies. The
  // map may enlarge far coordinates further, so they are kept in reach after it.
  TPoint org = DC.ViewportOrg();
  const TRect base = BaseClip.Box();
  auto device = [](double v, int origin) {
    return int(std::floor(std::clamp(v, -kFarCoordinate, kFarCoordinate) + 0.5)) + origin;
  };
  for (TRect& q : rects) {
    auto at = [&](double x, double y) {
      return TPoint{device(x * ToDest.M11 + y * ToDest.M21 + ToDest.Dx, org.X),
                    device(x * ToDest.M12 + y * ToDest.M22 + ToDest.Dy, org.Y)};
    };
    TPoint a = at(q.Left, q.Top), b = at(q.Right, q.Bottom);
    // The clipping is kept inside the base clipping: only the part of the region there matters,
    // and the rectangles are cut to it before they are merged (strips across a far larger area
    // would make runs nobody sees).
    q = IntersectRect({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)}, base);
  }
  // Overlapping rectangles can make as many runs as the square of their number: the merging is
  // charged its work.
  if (!Spend(TRegion::UnionWork(rects))) return;
  DC.ExtSelectClipRgn(TRegion::FromRects(rects), RegionOp(mode));
  KeepInsideBase();
}

void TEnhMetaPlayer::TImpl::SelectClipPath(std::uint32_t mode) {
  if (DC.BuildingPath() || !DC.HasPath()) return;
  // The clipping is kept inside the base clipping, so the path's area matters only within that:
  // it is filled there, not over the whole of a path that may reach thousands of pixels beyond
  // the picture (three points made a mask of a gigabyte).
  const TPoint org = DC.ViewportOrg();
  const TRect limit = BaseClip.Box().Offset(-org.X, -org.Y);
  // The region covers the path's own box within that limit: each row an edge crosses is scanned
  // as a fill's, and its runs written a few pixels a unit.
  const TLineWork work = PathWork();
  const TRect area = work.Any ? IntersectRect(work.Box, limit) : TRect{};
  const double rows = work.ScannedRows(area.Height());
  const double cost = double(std::max(area.Width(), 0)) * std::max(area.Height(), 0) / kClipPathPixels + 1 +
                      double(work.Vertices) * kVertexWork + rows * kScannedRowWork + double(work.Figures) * kFigureWork;
  if (!Spend(cost < 0x1p62 ? std::int64_t(cost) : std::int64_t(1) << 62)) {
    DC.AbortPath();
    return;
  }
  DC.ExtSelectClipRgn(DC.PathToRegion(limit), RegionOp(mode));
  KeepInsideBase();
}

void TEnhMetaPlayer::TImpl::SaveDC() {
  if (Saved.size() >= std::size_t(kMaxMetafileSavedStates)) {
    // Deeper nesting than any drawing needs: the file is not drawn further.
    CutShort();
    return;
  }
  Saved.push_back(S);
  DC.SaveDC();
}

void TEnhMetaPlayer::TImpl::RestoreDC(int relative) {
  std::int64_t n = std::int64_t(Saved.size());
  std::int64_t target = relative < 0 ? n + relative : std::int64_t(relative) - 1;
  if (target < 0 || target >= n) return;
  S = Saved[std::size_t(target)];
  Saved.resize(std::size_t(target));
  DC.RestoreDC(BaseLevel + int(target) + 1);
  UpdateMapping();
}

// --- the records ----------------------------------------------------------------------------

TEnhMetaPlayer::TImpl::TImpl(TDeviceContext& dc, const TEnhMetaHeader& header,
                             const TMetaAffine& toDest, std::int64_t budget)
    : DC(dc), Header(header), ToDest(toDest), Budget(budget), StartSeconds(PlayingSeconds()) {
  OuterGuard = SetDrawingGuard(&Guard);
  BaseLevel = DC.SaveDC();
  // The playback paints only inside the destination (the frame's place) and the clipping the
  // context had.
  double l, t, w, h;
  EnhMetaFrameInDevice(header, l, t, w, h);
  TMetaAffine keep = M;
  M = toDest;
  TPoint a = Map(l, t), b = Map(l + w, t + h);
  M = keep;
  DC.IntersectClipRect({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)});
  DC.GetClipRgn(BaseClip);
  if (!FiniteAffine(ToDest)) CutShort();
  Objects.resize(std::max<std::size_t>(header.Handles, 1));
  UpdateMapping();
  DC.SetBkMode(OPAQUE);
  DC.SetBkColor(0xFFFFFF);
  DC.SetTextColor(0);
  DC.SetTextAlign(TA_TOP | TA_LEFT);
  DC.SetROP2(R2_COPYPEN);
  DC.SetPolyFillMode(ALTERNATE);
  TPoint origin = Map(0, 0);
  DC.MoveTo(origin.X, origin.Y);
  Apply();
}

bool TEnhMetaPlayer::TImpl::Play(const TEmfRecord& r) {
  if (Ended) return false;
  // Every fill of the record, shapes, paths and clipping paths alike, is charged the pixels it
  // filled once it has found them: at most the clipping's area for each fill.
  const std::uint64_t filledBefore = FilledPixels();
  Draw(r);
  if (const std::uint64_t filled = FilledPixels() - filledBefore; filled > 0 && !Ended) {
    const bool copied = DC.ROP2() == R2_COPYPEN && S.Brush.Brush.Style == BS_SOLID;
    const std::int64_t pixels = std::int64_t(std::min<std::uint64_t>(filled, std::uint64_t(1) << 60));
    Spend(pixels * (copied ? kCopiedPixelWork : kFilledPixelWork));
  }
  return !Ended;
}

void TEnhMetaPlayer::TImpl::Draw(const TEmfRecord& r) {
  switch (r.Type) {
    case EMR_EOF: Ended = true; break;
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO: case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16:
      PolyRecord(r);
      break;
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16:
      PolyPolyRecord(r);
      break;
    case EMR_POLYDRAW: case EMR_POLYDRAW16: PolyDraw(r); break;
    case EMR_SETWINDOWEXTEX: S.WindowExtX = r.I32(8); S.WindowExtY = r.I32(12); UpdateMapping(); break;
    case EMR_SETWINDOWORGEX: S.WindowOrgX = r.I32(8); S.WindowOrgY = r.I32(12); UpdateMapping(); break;
    case EMR_SETVIEWPORTEXTEX: S.ViewportExtX = r.I32(8); S.ViewportExtY = r.I32(12); UpdateMapping(); break;
    case EMR_SETVIEWPORTORGEX: S.ViewportOrgX = r.I32(8); S.ViewportOrgY = r.I32(12); UpdateMapping(); break;
    case EMR_SCALEVIEWPORTEXTEX: case EMR_SCALEWINDOWEXTEX: {
      double xn = r.I32(8), xd = r.I32(12), yn = r.I32(16), yd = r.I32(20);
      if (xd == 0 || yd == 0) break;
      double& ex = r.Type == EMR_SCALEVIEWPORTEXTEX ? S.ViewportExtX : S.WindowExtX;
      double& ey = r.Type == EMR_SCALEVIEWPORTEXTEX ? S.ViewportExtY : S.WindowExtY;
      ex = std::clamp(ex * xn / xd, -kFarCoordinate, kFarCoordinate);
      ey = std::clamp(ey * yn / yd, -kFarCoordinate, kFarCoordinate);
      UpdateMapping();
      break;
    }
    case EMR_SETMAPMODE: S.MapMode = r.I32(8); UpdateMapping(); break;
    case EMR_SETBRUSHORGEX: {
      TPoint p = Map(r.I32(8), r.I32(12)), org = DC.ViewportOrg();
      DC.SetBrushOrg({p.X + org.X, p.Y + org.Y});
      break;
    }
    case EMR_SETPIXELV: {
      TPoint p = Map(r.I32(8), r.I32(12));
      if (Spend(1)) DC.SetPixel(p.X, p.Y, r.U32(16) & 0xFFFFFF);
      break;
    }
    case EMR_SETBKMODE: DC.SetBkMode(r.I32(8) == TRANSPARENT ? TRANSPARENT : OPAQUE); break;
    case EMR_SETPOLYFILLMODE: DC.SetPolyFillMode(r.I32(8) == WINDING ? WINDING : ALTERNATE); break;
    case EMR_SETROP2: if (r.I32(8) >= R2_BLACK && r.I32(8) <= R2_WHITE) DC.SetROP2(r.I32(8)); break;
    case EMR_SETTEXTALIGN: DC.SetTextAlign(r.U32(8) & (0x1F | TA_RTLREADING)); break;
    case EMR_SETTEXTCOLOR: DC.SetTextColor(r.U32(8) & 0xFFFFFF); break;
    case EMR_SETBKCOLOR: DC.SetBkColor(r.U32(8) & 0xFFFFFF); break;
    case EMR_SETARCDIRECTION: S.ArcDirection = r.I32(8) == AD_CLOCKWISE ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE; break;
    case EMR_MOVETOEX: {
      TPoint p = Map(r.I32(8), r.I32(12));
      DC.MoveTo(p.X, p.Y);
      break;
    }
    case EMR_LINETO: {
      TPoint from = DC.CurrentPosition(), p = Map(r.I32(8), r.I32(12));
      TLineWork work;
      work.Start(from);
      work.Line(from, p);
      if (!SpendLines(work, false)) break;
      Apply();
      DC.LineTo(p.X, p.Y);
      break;
    }
    case EMR_RECTANGLE: case EMR_ELLIPSE: case EMR_ROUNDRECT: Shape(r); break;
    case EMR_ARC: case EMR_CHORD: case EMR_PIE: case EMR_ARCTO: ArcRecord(r); break;
    case EMR_ANGLEARC: AngleArc(r); break;
    case EMR_EXCLUDECLIPRECT: if (SpendClipCopy()) ClipRect(r, true); break;
    case EMR_INTERSECTCLIPRECT: if (SpendClipCopy()) ClipRect(r, false); break;
    case EMR_EXTSELECTCLIPRGN: if (SpendClipCopy()) SelectClipRegion(r); break;
    case EMR_OFFSETCLIPRGN: {
      if (!SpendClipCopy()) break;
      TRegion clip;
      if (!DC.GetClipRgn(clip)) break;
      clip.Offset(int(std::lround(std::clamp(r.I32(8) * M.M11 + r.I32(12) * M.M21, -kFarCoordinate, kFarCoordinate))),
                  int(std::lround(std::clamp(r.I32(8) * M.M12 + r.I32(12) * M.M22, -kFarCoordinate, kFarCoordinate))));
      DC.SelectClipRgn(&clip);
      KeepInsideBase();
      break;
    }
    case EMR_SELECTCLIPPATH: if (SpendClipCopy()) SelectClipPath(r.U32(8)); break;
    case EMR_SAVEDC: if (SpendClipCopy()) SaveDC(); break;
    case EMR_RESTOREDC: if (SpendClipCopy()) RestoreDC(r.I32(8)); break;
    case EMR_SETWORLDTRANSFORM: case EMR_MODIFYWORLDTRANSFORM: {
      TMetaAffine x = ReadXForm(r, 8);
      std::uint32_t mode = r.Type == EMR_SETWORLDTRANSFORM ? MWT_SET : r.U32(32);
      if (!r.Has(8, 24) || !FiniteAffine(x)) break;
      if (mode == MWT_IDENTITY) S.World = TMetaAffine();
      else if (mode == MWT_LEFTMULTIPLY) S.World = ThenAffine(x, S.World);
      else if (mode == MWT_RIGHTMULTIPLY) S.World = ThenAffine(S.World, x);
      else if (mode == MWT_SET) S.World = x;
      if (!FiniteAffine(S.World)) S.World = TMetaAffine();
      UpdateMapping();
      break;
    }
    case EMR_SELECTOBJECT: SelectObject(r.U32(8)); break;
    case EMR_CREATEPEN: case EMR_EXTCREATEPEN: case EMR_CREATEBRUSHINDIRECT:
    case EMR_CREATEDIBPATTERNBRUSHPT: case EMR_CREATEMONOBRUSH: case EMR_EXTCREATEFONTINDIRECTW:
      CreateObject(r);
      break;
    case EMR_DELETEOBJECT:
      if (r.U32(8) != 0 && r.U32(8) < Objects.size()) Objects[r.U32(8)] = TMetaObject();
      break;
    case EMR_BEGINPATH: DC.BeginPath(); PathPoints = 0; break;
    case EMR_ENDPATH: DC.EndPath(); break;
    case EMR_CLOSEFIGURE: DC.CloseFigure(); break;
    case EMR_ABORTPATH: DC.AbortPath(); break;
    case EMR_FILLPATH: case EMR_STROKEPATH: case EMR_STROKEANDFILLPATH:
      if (!SpendPath(r.Type)) break;
      Apply();
      if (r.Type == EMR_FILLPATH) DC.FillPath();
      else if (r.Type == EMR_STROKEPATH) DC.StrokePath();
      else DC.StrokeAndFillPath();
      break;
    case EMR_EXTFLOODFILL: {
      TPoint p = Map(r.I32(8), r.I32(12));
      if (!Spend(AreaCost(DC.ClipBox()) * 4)) break;
      Apply();
      DC.ExtFloodFill(p.X, p.Y, r.U32(16) & 0xFFFFFF, r.U32(20) == FLOODFILLSURFACE ? FLOODFILLSURFACE : FLOODFILLBORDER);
      break;
    }
    case EMR_EXTTEXTOUTW: case EMR_EXTTEXTOUTA:
      if (r.Has(0, 76)) Text(r);
      break;
    case EMR_FILLRGN: case EMR_FRAMERGN: case EMR_INVERTRGN: case EMR_PAINTRGN: Region(r); break;
    case EMR_GRADIENTFILL: GradientFill(r); break;
    case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_STRETCHDIBITS: case EMR_SETDIBITSTODEVICE:
    case EMR_ALPHABLEND: case EMR_TRANSPARENTBLT:
      Bitmap(r);
      break;
    case EMR_MASKBLT: MaskBlt(r); break;
    case EMR_PLGBLT: PlgBlt(r); break;
    default: break;  // comments, palettes, colour management: nothing to draw
  }
}

TEnhMetaPlayer::TEnhMetaPlayer(TDeviceContext& dc, const TEnhMetaHeader& header,
                               const TMetaAffine& toDest, std::int64_t workBudget)
    : F(std::make_unique<TImpl>(dc, header, toDest, workBudget)) {}

TEnhMetaPlayer::~TEnhMetaPlayer() {
  // A path left open would take the caller's drawing.
  if (F->DC.BuildingPath() || F->DC.HasPath()) F->DC.AbortPath();
  F->DC.RestoreDC(F->BaseLevel);
  SetDrawingGuard(F->OuterGuard);
}

bool TEnhMetaPlayer::Play(const TEmfRecord& record) { return F->Play(record); }
bool TEnhMetaPlayer::BudgetSpent() const { return F->Budget < 0; }
bool TEnhMetaPlayer::Cut() const { return F->Cut; }
std::int64_t TEnhMetaPlayer::BudgetLeft() const { return F->Budget; }

TMetaPlay PlayEnhMetaFile(TDeviceContext& dc, std::string_view data, const TRect& dest,
                          std::int64_t workBudget, std::int64_t* workSpent) {
  if (workSpent) *workSpent = 0;
  TEnhMetaHeader header;
  if (!ReadEnhMetaHeader(data, header)) return TMetaPlay::Malformed;
  if (dest.IsEmpty() || !dc.Surface()) return TMetaPlay::Whole;
  const std::int64_t budget = workBudget > 0 ? workBudget : MetafileWorkBudget(dest, data.size());
  // Drawn into transparent pixels, the picture is drawn over what will show through them: its
  // raster operations leave them as they are where they cancel out (an office suite's gradient
  // fill XORs its bands, copies a black shape and XORs them again, clipped to the shape's box).
  struct TOverBackground {
    TDeviceContext& DC;
    bool Was;
    ~TOverBackground() { DC.SetTransparentIsBackground(Was); }
  } overBackground{dc, dc.SetTransparentIsBackground(true)};
  TEnhMetaPlayer player(dc, header, FrameToRect(header, dest), budget);
  std::size_t records = 0;
  bool tooMany = false;
  const bool wellFormed = EnumEnhMetaFileRecords(data, [&](const TEmfRecord& r) {
    tooMany = ++records > kMaxMetafileRecords;
    return !tooMany && player.Play(r);
  });
  if (workSpent) *workSpent = budget - player.BudgetLeft();
  if (tooMany || player.Cut()) return TMetaPlay::Cut;
  return wellFormed ? TMetaPlay::Whole : TMetaPlay::Malformed;
}
