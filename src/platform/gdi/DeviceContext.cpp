// TDeviceContext: state, raster operations, lines, shapes, block transfers, clipping and paths.
// Shapes become pixel regions; the regions are painted through the clipping with the raster
// operation. Curves, wide pens and text are rasterised by the back end (DeviceContextQt.cpp).
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/DeviceContext_p.h"
#include "platform/gdi/PenDashes.h"
#include "platform/gdi/PreparedStretches.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
// How far ahead of a row painted the rows below are fetched.
constexpr int kRowsAhead = 4;
// Pixels below this have no alpha at all.
constexpr std::uint32_t kOpaqueBit = 0x01000000u;
// Pixel centres for wide pens, a little before the middle so that edges falling exactly on a
// centre resolve the same way on every side.
constexpr double kCentre = 0.5 - 1.0 / 32;

std::uint32_t RefToRgb(TColorRef c) {
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Binary raster operation on the colour bytes; bit (2P + D) of (rop - 1) is the result bit.
std::uint32_t ApplyRop2(int rop, std::uint32_t p, std::uint32_t d) {
  unsigned t = static_cast<unsigned>(rop - 1);
  std::uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return (r & 0xFFFFFF) | kOpaque;
}

// Ternary raster operation; bit (4P + 2S + D) of the operation index is the result bit.
std::uint32_t ApplyRop3(unsigned code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(code & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return (r & 0xFFFFFF) | kOpaque;
}

// A ternary raster operation with its pattern fixed: each bit of the result is the one of four
// masks that the source's and destination's bits select, worked out once for the operation.
class TSourceRop {
public:
  TSourceRop(unsigned code, std::uint32_t pattern)
      : FBoth(ApplyRop3(code, pattern, ~0u, ~0u)), FSource(ApplyRop3(code, pattern, ~0u, 0)),
        FDest(ApplyRop3(code, pattern, 0, ~0u)), FNeither(ApplyRop3(code, pattern, 0, 0)) {}
  std::uint32_t operator()(std::uint32_t s, std::uint32_t d) const {
    return (((s & d & FBoth) | (s & ~d & FSource) | (~s & d & FDest) | (~s & ~d & FNeither)) & 0xFFFFFF) | kOpaque;
  }
  // False when no source leaves a destination the background XOR-ed with a colour: no pixel
  // needs the background's bit then.
  bool CanXor() const {
    const std::uint32_t withSource = (FSource ^ FBoth) & 0xFFFFFF, withoutSource = (FNeither ^ FDest) & 0xFFFFFF;
    return (withSource | withoutSource) == 0xFFFFFF && ((withSource & FSource) | (withoutSource & FNeither)) != 0;
  }
  // The colour bits over a black and over a white destination.
  std::uint32_t OverBlack(std::uint32_t s) const { return ((s & FSource) | (~s & FNeither)) & 0xFFFFFF; }
  std::uint32_t OverWhite(std::uint32_t s) const { return ((s & FBoth) | (~s & FDest)) & 0xFFFFFF; }

private:
  std::uint32_t FBoth, FSource, FDest, FNeither;
};

bool RopUsesPattern(unsigned code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }
bool RopUsesSource(unsigned code) { return ((code >> 2) & 0x33) != (code & 0x33); }

// Bit k set where pixel k of the n (at most 64) is transparent with colour bits (1 to 0xFFFFFF),
// the background XOR-ed with a colour.
std::uint64_t BackgroundXorBits(const std::uint32_t* p, int n) {
  std::uint64_t bits = 0;
  int k = 0;
#if defined(__SSE2__)
  // (p - 1) below 0xFFFFFF unsigned, as a signed comparison of values moved down by 2^31.
  const __m128i one = _mm_set1_epi32(1), flip = _mm_set1_epi32(INT32_MIN),
                limit = _mm_set1_epi32(std::int32_t(0xFFFFFFu ^ 0x80000000u));
  for (; k + 4 <= n; k += 4) {
    const __m128i v = _mm_xor_si128(_mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)), one), flip);
    bits |= std::uint64_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(v, limit)))) << k;
  }
#endif
  for (; k < n; ++k) bits |= std::uint64_t(p[k] - 1 < 0xFFFFFFu) << k;
  return bits;
}

template <class F>
void ForEachPixel(TPixelImage& image, const TRegion& area, F&& f) {
  area.ForEachRect([&](const TRect& r) {
    for (int y = r.Top; y < r.Bottom; ++y) {
      std::uint32_t* row = image.ScanLine(y);
      for (int x = r.Left; x < r.Right; ++x) f(x, y, row[x]);
    }
  });
}

// Hatch pixel test, coordinates relative to the brush origin.
bool HatchBit(int hatch, int x, int y) {
  int hx = x & 7, hy = y & 7;
  switch (hatch) {
    case HS_HORIZONTAL: return hy == 7;
    case HS_VERTICAL: return hx == 7;
    case HS_FDIAGONAL: return hx == hy;
    case HS_BDIAGONAL: return hx + hy == 7;
    case HS_CROSS: return hx == 7 || hy == 7;
    case HS_DIAGCROSS: return hx == hy || hx + hy == 7;
    default: return true;
  }
}

// Units of drawing work (DrawingGoesOn) of a pixel of a one-pixel line: found, gathered into its
// row and painted.
constexpr std::int64_t kLinePixelUnits = 8;

// Visits the pixels of a line from (x0, y0) to (x1, y1), end point left out, that lie in box,
// with their index along the line. Pixel i is (x0 + sx i, y0 + sy k(i)) on a mostly horizontal
// line, k(i) being the number of minor steps taken before it; computing it directly lets a long
// line be walked only where it crosses the box.
template <class F>
void LinePixels(int x0, int y0, int x1, int y1, const TRect& box, F&& visit) {
  std::int64_t dx = std::llabs(std::int64_t(x1) - x0), dy = std::llabs(std::int64_t(y1) - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  bool xMajor = dx >= dy;
  std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  if (major == 0 || box.IsEmpty()) return;
  int m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
  int ms = xMajor ? sx : sy, ns = xMajor ? sy : sx;
  int lo = xMajor ? box.Left : box.Top, hi = xMajor ? box.Right - 1 : box.Bottom - 1;
  // The indexes whose major coordinate lies in [lo, hi].
  std::int64_t a = ms > 0 ? std::int64_t(lo) - m0 : std::int64_t(m0) - hi;
  std::int64_t b = ms > 0 ? std::int64_t(hi) - m0 : std::int64_t(m0) - lo;
  std::int64_t first = std::max<std::int64_t>(0, a), last = std::min(major - 1, b);
  // A long outline stops where its guard ends the drawing.
  if (first > last || !DrawingGoesOn(kLinePixelUnits * (last - first + 1))) return;
  std::int64_t e0 = major / 2;
  // k(i) = ceil((i minor - e0) / major), at least 0, grows by at most one a step: stepped along.
  std::int64_t t = first * minor - e0;
  std::int64_t k = t <= 0 ? 0 : (t + major - 1) / major, kMajor = k * major;
  for (std::int64_t i = first; i <= last; ++i, t += minor) {
    if (t > kMajor) ++k, kMajor += major;
    std::int64_t m = m0 + ms * i, n = n0 + ns * k;
    TPoint p = xMajor ? TPoint{int(m), int(n)} : TPoint{int(n), int(m)};
    if (box.Contains(p.X, p.Y)) visit(p, i);
  }
}

// The pixels (in any order, some more than once) as a region. Lines give them row after row or
// along a row, so they are put into their rows by counting, and only each row's few are sorted:
// an outline of millions of pixels is not sorted as a whole.
TRegion RegionOfPixels(const std::vector<TPoint>& pixels) {
  if (pixels.empty()) return {};
  auto [low, high] = std::minmax_element(pixels.begin(), pixels.end(), [](TPoint a, TPoint b) { return a.Y < b.Y; });
  const int top = low->Y;
  const std::size_t rows = std::size_t(std::int64_t(high->Y) - top + 1);
  TRegion::TBuilder b;
  if (rows > 4 * pixels.size() + 64) {
    // Scattered far apart: sorted as a whole.
    std::vector<TPoint> sorted = pixels;
    std::sort(sorted.begin(), sorted.end(), [](TPoint p, TPoint q) { return p.Y != q.Y ? p.Y < q.Y : p.X < q.X; });
    for (TPoint p : sorted) b.AddSpan(p.Y, p.X, p.X + 1);
    return b.Finish();
  }
  // Asked along the way: an outline of millions of pixels takes a while to put in its rows.
  if (!DrawingGoesOn(std::int64_t(pixels.size()))) return {};
  std::vector<std::uint32_t> at(rows + 1, 0);
  for (TPoint p : pixels) ++at[std::size_t(p.Y - top) + 1];
  for (std::size_t r = 0; r < rows; ++r) at[r + 1] += at[r];
  std::vector<int> xs(pixels.size());
  {
    std::vector<std::uint32_t> next(at.begin(), at.end() - 1);
    for (TPoint p : pixels) xs[next[std::size_t(p.Y - top)]++] = p.X;
  }
  if (!DrawingGoesOn(kLinePixelUnits * std::int64_t(pixels.size()))) return {};
  std::vector<std::uint8_t> marks;
  for (std::size_t r = 0; r < rows; ++r) {
    const auto first = xs.begin() + at[r], last = xs.begin() + at[r + 1];
    if (first == last || !DrawingGoesOn(last - first)) continue;
    const int y = int(top + std::int64_t(r));
    if (last - first > 64) {
      // Many on a row (lines along it, drawn over each other): marked across it, not sorted.
      const auto [low, high] = std::minmax_element(first, last);
      const std::size_t across = std::size_t(std::int64_t(*high) - *low + 1);
      if (across <= 4 * std::size_t(last - first)) {
        marks.assign(across + 1, 0);
        for (auto x = first; x != last; ++x) marks[std::size_t(std::int64_t(*x) - *low)] = 1;
        for (std::size_t i = 0; i < across;) {
          if (!marks[i]) {
            ++i;
            continue;
          }
          const std::size_t start = i;
          while (marks[i]) ++i;
          b.AddSpan(y, int(*low + std::int64_t(start)), int(*low + std::int64_t(i)));
        }
        continue;
      }
    }
    if (!std::is_sorted(first, last)) std::sort(first, last);
    for (auto x = first; x != last; ++x) b.AddSpan(y, *x, *x + 1);
  }
  return b.Finish();
}

// The dash lists in use, each once; a pen names its list by 1 + its place, in the style bits
// above the pen type.
constexpr unsigned kDashShift = 20;
constexpr std::size_t kMaxDashLists = (1u << (32 - kDashShift)) - 1;

struct TDashTable {
  std::mutex Lock;
  std::vector<std::vector<int>> Lists;
};

TDashTable& DashTable() {
  static TDashTable table;
  return table;
}

// The on/off run lengths of a cosmetic styled pen.
std::vector<int> CosmeticPattern(const TLogPen& pen) {
  switch (pen.Style & PS_STYLE_MASK) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_USERSTYLE: return UserPenDashes(pen.Style);
    case PS_ALTERNATE: return {1, 1};
    default: return {};
  }
}

// A rounded rectangle (an ellipse when the radii reach the middle) as a closed polygon.
std::vector<TPointF> RoundedOutline(double l, double t, double r, double b, double rx, double ry) {
  rx = std::clamp(rx, 0.0, (r - l) / 2);
  ry = std::clamp(ry, 0.0, (b - t) / 2);
  std::vector<TPointF> pts;
  if (rx <= 0 || ry <= 0) return {{l, t}, {r, t}, {r, b}, {l, b}};
  int n = std::clamp(static_cast<int>((rx + ry) / 2), 4, 256);
  const double corners[4][2] = {{r - rx, t + ry}, {r - rx, b - ry}, {l + rx, b - ry}, {l + rx, t + ry}};
  for (int q = 0; q < 4; ++q) {
    double start = -std::numbers::pi / 2 + q * std::numbers::pi / 2;
    for (int i = 0; i <= n; ++i) {
      double a = start + (std::numbers::pi / 2) * i / n;
      pts.push_back({corners[q][0] + rx * std::cos(a), corners[q][1] + ry * std::sin(a)});
    }
  }
  return pts;
}

TDeviceContext::TFigure Shifted(const TDeviceContext::TFigure& f, double d) {
  TDeviceContext::TFigure out = f;
  for (TPointF& p : out.Points) {
    p.X += d;
    p.Y += d;
  }
  return out;
}

void FlattenBezier(TPointF p0, TPointF p1, TPointF p2, TPointF p3, std::vector<TPointF>& out) {
  int n = BezierFlatPoints(p0, p1, p2, p3);
  for (int i = 1; i <= n; ++i) {
    double t = static_cast<double>(i) / n, u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back({a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
  }
}

TPoint Rounded(TPointF p) {
  return {static_cast<int>(std::lround(std::floor(p.X + 0.5))),
          static_cast<int>(std::lround(std::floor(p.Y + 0.5)))};
}

std::vector<TPointF> ToF(const std::vector<TPoint>& points) {
  std::vector<TPointF> out;
  out.reserve(points.size());
  for (TPoint p : points) out.push_back({double(p.X), double(p.Y)});
  return out;
}

}  // namespace

unsigned UserPenDashesStyle(const std::vector<int>& dashes) {
  if (dashes.empty() || dashes.size() > kMaxPenDashes ||
      std::all_of(dashes.begin(), dashes.end(), [](int d) { return d <= 0; }))
    return 0;
  std::vector<int> list;
  for (int d : dashes) list.push_back(std::clamp(d, 0, kMaxPenDashLength));
  TDashTable& table = DashTable();
  std::lock_guard<std::mutex> hold(table.Lock);
  auto at = std::find(table.Lists.begin(), table.Lists.end(), list);
  if (at == table.Lists.end()) {
    if (table.Lists.size() >= kMaxDashLists) return 0;
    at = table.Lists.insert(table.Lists.end(), std::move(list));
  }
  return unsigned(at - table.Lists.begin() + 1) << kDashShift;
}

std::vector<int> UserPenDashes(unsigned style) {
  std::size_t index = style >> kDashShift;
  if ((style & PS_STYLE_MASK) != PS_USERSTYLE || index == 0) return {};
  std::vector<int> dashes;
  {
    TDashTable& table = DashTable();
    std::lock_guard<std::mutex> hold(table.Lock);
    if (index > table.Lists.size()) return {};
    dashes = table.Lists[index - 1];
  }
  if (dashes.size() % 2 != 0) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
  return dashes;
}

TDeviceContext::TDeviceContext() = default;
TDeviceContext::TDeviceContext(TPixelImage* surface) : FSurface(surface) {}
TDeviceContext::~TDeviceContext() = default;

void TDeviceContext::SelectSurface(TPixelImage* surface) {
  FSurface = surface;
  FBackgroundXor.clear();
  FState.HasClip = false;
  FState.Clip = TRegion();
  AbortPath();
}

TLogPen TDeviceContext::SelectPen(const TLogPen& pen) { return std::exchange(FState.Pen, pen); }

double TDeviceContext::SetPenDashUnit(double pixels) {
  return std::exchange(FState.PenDashUnit, std::isfinite(pixels) && pixels > 0 ? pixels : 1.0);
}
TLogBrush TDeviceContext::SelectBrush(const TLogBrush& b) { return std::exchange(FState.Brush, b); }
TLogFont TDeviceContext::SelectFont(const TLogFont& f) { return std::exchange(FState.Font, f); }
int TDeviceContext::SetROP2(int rop2) {
  return std::exchange(FState.Rop2, rop2 >= R2_BLACK && rop2 <= R2_WHITE ? rop2 : R2_COPYPEN);
}
int TDeviceContext::SetBkMode(int mode) { return std::exchange(FState.BkMode, mode); }
TColorRef TDeviceContext::SetBkColor(TColorRef c) { return std::exchange(FState.BkColor, c); }
TColorRef TDeviceContext::SetTextColor(TColorRef c) { return std::exchange(FState.TextColor, c); }
unsigned TDeviceContext::SetTextAlign(unsigned a) { return std::exchange(FState.TextAlign, a); }
int TDeviceContext::SetPolyFillMode(int m) { return std::exchange(FState.PolyFillMode, m); }
TPoint TDeviceContext::SetBrushOrg(TPoint o) { return std::exchange(FState.BrushOrg, o); }
TPoint TDeviceContext::SetViewportOrg(TPoint o) { return std::exchange(FState.ViewportOrg, o); }

// ---- painting through the clipping

TRegion TDeviceContext::Drawable() const {
  if (!FSurface || FSurface->Empty()) return {};
  TRegion bounds(TRect{0, 0, FSurface->Width(), FSurface->Height()});
  return FState.HasClip ? bounds.Intersected(FState.Clip) : bounds;
}

// A logical area as the device pixels that can be painted.
TRegion TDeviceContext::Visible(const TRegion& area) const {
  TRegion device = area;
  device.Offset(FState.ViewportOrg.X, FState.ViewportOrg.Y);
  if (!FSurface || FSurface->Empty()) return {};
  // The area is cut to the surface first: the clipping, however many runs it holds, is then
  // visited only where the area reaches.
  device.ClipTo({0, 0, FSurface->Width(), FSurface->Height()});
  return FState.HasClip ? device.Intersected(FState.Clip) : device;
}

// The colour of a brush's pixel at device x, y; false where a hatch leaves it to a transparent
// background.
bool TDeviceContext::BrushPixel(const TLogBrush& brush, int x, int y, std::uint32_t& Pixel) const {
  const TPoint org = FState.BrushOrg;
  if (brush.Style == BS_PATTERN && brush.Pattern && !brush.Pattern->Empty()) {
    const TPixelImage& tile = *brush.Pattern;
    const int tx = ((x - org.X) % tile.Width() + tile.Width()) % tile.Width();
    const int ty = ((y - org.Y) % tile.Height() + tile.Height()) % tile.Height();
    const std::uint32_t p = tile.ScanLine(ty)[tx];
    if (brush.Monochrome) {
      const unsigned light = (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
      Pixel = RefToRgb(light >= 3 * 128 ? FState.BkColor : FState.TextColor);
    } else {
      Pixel = p & 0xFFFFFF;
    }
    return true;
  }
  Pixel = RefToRgb(brush.Color);
  if (brush.Style == BS_HATCHED && !HatchBit(brush.Hatch, x - org.X, y - org.Y)) {
    if (FState.BkMode != OPAQUE) return false;
    Pixel = RefToRgb(FState.BkColor);
  }
  return true;
}

bool TDeviceContext::SetTransparentIsBackground(bool on) {
  if (!on) SettleBackgroundPixels();
  return std::exchange(FTransparentIsBackground, on);
}

template <class Rop>
void TDeviceContext::RopPixel(std::uint32_t& d, int x, int y, Rop&& rop) {
  if (!FTransparentIsBackground || (d >> 24) != 0) {
    d = rop(d);
    return;
  }
  CheckBackgroundBits();
  BackgroundPixel(d, std::size_t(y) * std::size_t(FSurface->Width()) + std::size_t(x), rop);
}

void TDeviceContext::CheckBackgroundBits() {
  const std::size_t pixels = std::size_t(FSurface->Width()) * std::size_t(FSurface->Height());
  // Bits of a surface that has since changed its size are of no pixel now.
  if (FBackgroundXor.size() != (pixels + 63) / 64) FBackgroundXor.clear();
}

namespace {
thread_local std::uint64_t tBackgroundRulePixels = 0;
}  // namespace

std::uint64_t BackgroundRulePixels() { return tBackgroundRulePixels; }

template <class Rop>
void TDeviceContext::BackgroundPixel(std::uint32_t& d, std::size_t i, Rop&& rop) {
  ++tBackgroundRulePixels;
  // The pixel is background B XOR-ed with v; the result is worked out for B black and B white.
  // Each colour bit of a binary or ternary operation on B is 0, 1, B or not B, so the two tell
  // whether the result is again B XOR-ed with something.
  const std::uint64_t bit = std::uint64_t(1) << (i & 63);
  const bool wasXor = !FBackgroundXor.empty() && (FBackgroundXor[i >> 6] & bit);
  const std::uint32_t v = wasXor ? d & 0xFFFFFF : 0;
  const std::uint32_t overBlack = rop(v) & 0xFFFFFF, overWhite = rop(v ^ 0xFFFFFF) & 0xFFFFFF;
  bool isXor = false;
  if (overBlack == overWhite) {
    d = overBlack | kOpaque;
  } else if ((overBlack ^ overWhite) == 0xFFFFFF) {
    d = overBlack;
    isXor = overBlack != 0;
  } else {
    d = overWhite | kOpaque;
  }
  if (isXor == wasXor) return;
  if (FBackgroundXor.empty())
    FBackgroundXor.assign((std::size_t(FSurface->Width()) * std::size_t(FSurface->Height()) + 63) / 64, 0);
  FBackgroundXor[i >> 6] ^= bit;
}

void TDeviceContext::SettleBackgroundPixels() {
  if (FBackgroundXor.empty()) return;
  std::vector<std::uint64_t> bits = std::move(FBackgroundXor);
  FBackgroundXor.clear();
  if (!FSurface || FSurface->Empty()) return;
  const std::size_t width = std::size_t(FSurface->Width()), height = std::size_t(FSurface->Height());
  if (bits.size() != (width * height + 63) / 64) return;
  // Row by row: the surface's own lookup checks its sharing at every call.
  std::uint32_t* const first = FSurface->ScanLine(0);
  const std::size_t stride = std::size_t(FSurface->BytesPerLine()) / 4;
  for (std::size_t y = 0; y < height; ++y) {
    std::uint32_t* const row = first + y * stride;
    const std::size_t start = y * width, end = start + width;
    for (std::size_t w = start / 64; w * 64 < end; ++w) {
      if (bits[w] == ~std::uint64_t(0) && w * 64 >= start && (w + 1) * 64 <= end) {
        // A whole word of them, side by side in the row.
        for (std::uint32_t* p = row + (w * 64 - start), *stop = p + 64; p < stop; ++p)
          *p = *p - 1 < 0xFFFFFFu ? (*p ^ 0xFFFFFF) | kOpaque : *p;
        continue;
      }
      for (std::uint64_t b = bits[w]; b; b &= b - 1) {
        const std::size_t i = w * 64 + std::size_t(std::countr_zero(b));
        if (i < start) continue;
        if (i >= end) break;
        std::uint32_t& p = row[i - start];
        // Drawn over since (opaque now) or XOR-ed back to the background (nothing left): as it is.
        if ((p >> 24) == 0 && (p & 0xFFFFFF) != 0) p = (p ^ 0xFFFFFF) | kOpaque;
      }
    }
  }
}

void TDeviceContext::PaintBrush(const TRegion& area, const TLogBrush& brush, int rop2) {
  if (!FSurface || brush.Style == BS_NULL || rop2 == R2_NOP) return;
  PaintBrushRects(brush, rop2, [&](auto&& paint) { Visible(area).ForEachRect(paint); });
}

template <class Rects>
void TDeviceContext::PaintBrushRects(const TLogBrush& brush, int rop2, Rects&& rects, bool rowsAsked) {
  std::uint32_t color = RefToRgb(brush.Color);
  // Rows found once, as below.
  std::uint32_t* const surfaceTop = FSurface->ScanLine(0);
  const std::size_t rowStride = std::size_t(FSurface->BytesPerLine()) / 4;
  if (brush.Style == BS_SOLID && rop2 == R2_COPYPEN) {
    const std::uint32_t pixel = color | kOpaque;
    rects([&](const TRect& r) {
      if (r.IsEmpty()) return;
      const std::size_t width = static_cast<std::size_t>(r.Width());
      std::uint32_t* first = surfaceTop + std::size_t(r.Top) * rowStride + r.Left;
      // A rectangle's first row is filled, and the others copied from it.
      std::fill_n(first, width, pixel);
      for (int y = r.Top + 1; y < r.Bottom; ++y) std::memcpy(first + std::size_t(y - r.Top) * rowStride, first, width * 4);
    });
    return;
  }
  if (brush.Style == BS_HATCHED && rop2 == R2_COPYPEN) {
    // A row of a hatch repeats every 8 pixels: each row's 8 pixels are worked out once.
    const TPoint org = FState.BrushOrg;
    const bool opaque = FState.BkMode == OPAQUE;
    const std::uint32_t fore = (color & 0xFFFFFF) | kOpaque, back = (RefToRgb(FState.BkColor) & 0xFFFFFF) | kOpaque;
    rects([&](const TRect& r) {
      for (int y = r.Top; y < r.Bottom; ++y) {
        bool on[8];
        for (int k = 0; k < 8; ++k) on[k] = HatchBit(brush.Hatch, k, y - org.Y);
        std::uint32_t* row = surfaceTop + std::size_t(y) * rowStride;
        for (int x = r.Left; x < r.Right; ++x) {
          if (on[(x - org.X) & 7]) row[x] = fore;
          else if (opaque) row[x] = back;
        }
      }
    });
    return;
  }
  if (brush.Style == BS_SOLID) {
    // With one brush colour each bit of the result is 0, 1, the pixel's bit or its inverse:
    // d' = (d & keep) ^ flip, worked out once from the results over black and over white.
    const std::uint32_t overBlack = ApplyRop2(rop2, color, 0), overWhite = ApplyRop2(rop2, color, 0xFFFFFF);
    const std::uint32_t keep = (overBlack ^ overWhite) & 0xFFFFFF, flip = overBlack | kOpaque;
    const bool background = FTransparentIsBackground;
    // Rows found once: the surface's own lookup checks its sharing at every call.
    std::uint32_t* const first = FSurface->ScanLine(0);
    const std::size_t stride = std::size_t(FSurface->BytesPerLine()) / 4;
    const int height = FSurface->Height();
    rects([&](const TRect& r) {
      for (int y = r.Top; y < r.Bottom; ++y) {
        std::uint32_t* const row = first + std::size_t(y) * stride;
        // A thin shape comes row by row at about the same columns, a row's width apart in memory,
        // which the processor does not foresee: the same columns a few rows down are asked for.
        // (Unless the caller has asked for the rows it gives already.)
        const int ahead = std::min(y + kRowsAhead, height - 1);
        for (int x = r.Left; x < r.Right && !rowsAsked; x += 16)
          __builtin_prefetch(first + std::size_t(ahead) * stride + x, 1);
        if (!background) {
          for (int x = r.Left; x < r.Right; ++x) row[x] = (row[x] & keep) ^ flip;
          continue;
        }
        // Opaque pixels first, as above; transparent ones are left for the background's rule.
        std::uint32_t transparent = 0;
        for (int x = r.Left; x < r.Right; ++x) {
          const std::uint32_t d = row[x];
          transparent |= d < kOpaqueBit;
          row[x] = d < kOpaqueBit ? d : (d & keep) ^ flip;
        }
        if (transparent)
          for (int x = r.Left; x < r.Right; ++x)
            if (row[x] < kOpaqueBit) RopPixel(row[x], x, y, [&](std::uint32_t c) { return ApplyRop2(rop2, color, c); });
      }
    });
    return;
  }
  rects([&](const TRect& r) {
    for (int y = r.Top; y < r.Bottom; ++y) {
      std::uint32_t* row = FSurface->ScanLine(y);
      for (int x = r.Left; x < r.Right; ++x) {
        std::uint32_t p;
        if (BrushPixel(brush, x, y, p)) RopPixel(row[x], x, y, [&](std::uint32_t c) { return ApplyRop2(rop2, p, c); });
      }
    }
  });
}

void TDeviceContext::PaintFill(const std::vector<TFigure>& figures, const TLogBrush& brush, int rop2) {
  PaintFill(figures, brush, rop2, FState.PolyFillMode == WINDING);
}

void TDeviceContext::PaintFill(const std::vector<TFigure>& figures, const TLogBrush& brush, int rop2, bool winding) {
  if (!FSurface || FSurface->Empty() || brush.Style == BS_NULL || rop2 == R2_NOP) return;
  const TRect surface{0, 0, FSurface->Width(), FSurface->Height()};
  const TRect box = FState.HasClip ? FState.Clip.BoxWithin(surface) : surface;
  if (box.IsEmpty()) return;
  // A rectangular clipping is the box alone; any other is looked up row by row.
  const TRegion* clip = FState.HasClip && !FState.Clip.IsRect() ? &FState.Clip : nullptr;
  const TPoint org = FState.ViewportOrg;
  // Rows found once: the surface's own lookup checks its sharing at every call.
  const std::uint32_t* const first = FSurface->ScanLine(0);
  const std::size_t stride = std::size_t(FSurface->BytesPerLine()) / 4;
  PaintBrushRects(brush, rop2, [&](auto&& paint) {
    const auto batch = [&](const TFillSpan* runs, std::size_t count) {
      // Each run's row is asked for before any is painted: a small or thin shape's runs lie a row
      // of the picture apart in memory, and their misses then overlap instead of coming in turn.
      for (const TFillSpan* r = runs; r < runs + count; ++r)
        __builtin_prefetch(first + std::size_t(r->Y + org.Y) * stride + (r->X1 + org.X), 1);
      if (!clip) {
        // Runs of the same columns on rows that follow one another are painted as one rectangle
        // (a solid copy fills its first row and copies it down).
        for (const TFillSpan *r = runs, *end = runs + count; r < end;) {
          const TFillSpan* last = r;
          while (last + 1 < end && last[1].Y == last->Y + 1 && last[1].X1 == r->X1 && last[1].X2 == r->X2) ++last;
          paint(TRect{r->X1 + org.X, r->Y + org.Y, r->X2 + org.X, last->Y + 1 + org.Y});
          r = last + 1;
        }
        return;
      }
      for (const TFillSpan* r = runs; r < runs + count; ++r) {
        const int y = r->Y + org.Y, x1 = r->X1 + org.X, x2 = r->X2 + org.X;
        if (const std::vector<TSpan>* spans = clip->RowSpans(y))
          for (const TSpan& s : *spans)
            if (std::max(x1, s.X1) < std::min(x2, s.X2)) paint(TRect{std::max(x1, s.X1), y, std::min(x2, s.X2), y + 1});
      }
    };
    ScanFill(figures, winding, box.Offset(-org.X, -org.Y), batch);
  }, true);
}

bool TDeviceContext::PenVisible() const {
  return (FState.Pen.Style & PS_STYLE_MASK) != PS_NULL && FState.Rop2 != R2_NOP;
}

int TDeviceContext::PenPixels() const { return std::max(1, FState.Pen.Width); }

bool TDeviceContext::InsideFrame() const {
  return (FState.Pen.Style & PS_STYLE_MASK) == PS_INSIDEFRAME && PenPixels() > 1;
}

void TDeviceContext::PaintPenArea(const TRegion& area) {
  TLogBrush solid{BS_SOLID, FState.Pen.Color, 0};
  PaintBrush(area, solid, FState.Rop2);
}

void TDeviceContext::PaintStyledPixels(const std::vector<TPoint>& on, const std::vector<TPoint>& off) {
  if (!DrawingGoesOn(kLinePixelUnits * std::int64_t(on.size() + off.size()))) return;
  PaintPenArea(RegionOfPixels(on));
  if (FState.BkMode == OPAQUE && !off.empty()) {
    TLogBrush back{BS_SOLID, FState.BkColor, 0};
    PaintBrush(RegionOfPixels(off).Subtracted(RegionOfPixels(on)), back, FState.Rop2);
  }
}

// One-pixel pens: the segments between rounded points, each without its end point; the dash
// pattern runs on across the segments of a figure.
void TDeviceContext::CosmeticFigures(const std::vector<TFigure>& figures) {
  std::vector<int> pattern = CosmeticPattern(FState.Pen);
  std::int64_t cycle = 0;
  for (int run : pattern) cycle += run;
  // True when the pixel at index i of the pattern is drawn.
  auto on = [&](std::int64_t i) {
    if (pattern.empty()) return true;
    std::int64_t phase = i % cycle;
    for (size_t r = 0; r < pattern.size(); ++r) {
      if (phase < pattern[r]) return r % 2 == 0;
      phase -= pattern[r];
    }
    return true;
  };
  // A pixel beyond the clip box is never painted, so it need not be visited.
  TRect box = ClipBox();
  std::vector<TPoint> drawn, gaps;
  for (const TFigure& f : figures) {
    size_t n = f.Points.size();
    std::int64_t base = 0;
    auto segment = [&](TPointF from, TPointF to) {
      TPoint a = Rounded(from), b = Rounded(to);
      LinePixels(a.X, a.Y, b.X, b.Y, box, [&](TPoint p, std::int64_t i) {
        (on(base + i) ? drawn : gaps).push_back(p);
      });
      base += std::max(std::llabs(std::int64_t(b.X) - a.X), std::llabs(std::int64_t(b.Y) - a.Y));
    };
    for (size_t i = 0; i + 1 < n; ++i) segment(f.Points[i], f.Points[i + 1]);
    if (f.Closed && n > 1) segment(f.Points[n - 1], f.Points[0]);
  }
  PaintStyledPixels(drawn, gaps);
}

std::vector<double> TDeviceContext::GeometricDashes() const {
  std::vector<double> dashes;
  double period = 0;
  for (int d : UserPenDashes(FState.Pen.Style)) {
    dashes.push_back(d * FState.PenDashUnit);
    period += dashes.back();
  }
  // A pattern shorter than a pixel is drawn a pixel long: finer dashes cannot be seen, and each
  // one costs a piece of the stroke.
  if (period > 0 && period < 1)
    for (double& d : dashes) d /= period;
  return dashes;
}

void TDeviceContext::StrokeFigures(const std::vector<TFigure>& figures) {
  if (!PenVisible() || !FSurface) return;
  bool geometric = FState.Pen.Style & PS_GEOMETRIC;
  if (PenPixels() <= 1 && !geometric) {
    CosmeticFigures(figures);
    return;
  }
  std::vector<TFigure> centred;
  for (const TFigure& f : figures) centred.push_back(Shifted(f, kCentre));
  unsigned style = FState.Pen.Style;
  // A wide cosmetic pen is solid with round ends, whatever its dash style.
  if (!geometric) style = PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND;
  const std::vector<double> dashes = GeometricDashes();
  // A solid pen's outline is painted run by run through the clipping, as a fill is: a long thin
  // line makes no region of its rows.
  if (TFigures outline; SolidStrokeOutline(centred, PenPixels(), style, dashes, outline)) {
    PaintFill(outline, {BS_SOLID, FState.Pen.Color, 0}, FState.Rop2, true);
    return;
  }
  PaintPenArea(RasterizeStroke(centred, PenPixels(), style, ClipBox(), dashes));
}

void TDeviceContext::FillFigures(const std::vector<TFigure>& figures) {
  PaintFill(figures, FState.Brush, FState.Rop2);
}

// A closed shape: the interior is filled without the pixels the outline paints, then the outline
// is drawn (so raster operations touch each pixel once).
void TDeviceContext::ShapeOutline(const std::vector<TFigure>& outline, const std::vector<TFigure>& interior) {
  if (!FSurface) return;
  if (!PenVisible()) {
    PaintFill(interior, FState.Brush, FState.Rop2);
    return;
  }
  TRegion fill = FState.Brush.Style == BS_NULL
                     ? TRegion()
                     : RasterizeFill(interior, FState.PolyFillMode == WINDING, ClipBox());
  bool geometric = FState.Pen.Style & PS_GEOMETRIC;
  if (PenPixels() <= 1 && !geometric) {
    std::vector<TPoint> pixels;
    TRect box = ClipBox();
    // Room for every pixel at once: a long outline's pixels are not moved about as they grow.
    std::int64_t most = 0;
    for (const TFigure& f : outline)
      for (size_t i = 0; i < f.Points.size(); ++i) {
        TPoint a = Rounded(f.Points[i]), b = Rounded(f.Points[(i + 1) % f.Points.size()]);
        most += std::min<std::int64_t>(std::max(std::llabs(std::int64_t(b.X) - a.X), std::llabs(std::int64_t(b.Y) - a.Y)),
                                       std::int64_t(std::max(box.Width(), box.Height())));
      }
    pixels.reserve(std::size_t(std::min<std::int64_t>(most, std::int64_t(1) << 26)));
    for (const TFigure& f : outline)
      for (size_t i = 0; i < f.Points.size(); ++i) {
        TPoint a = Rounded(f.Points[i]), b = Rounded(f.Points[(i + 1) % f.Points.size()]);
        LinePixels(a.X, a.Y, b.X, b.Y, box, [&](TPoint p, std::int64_t) { pixels.push_back(p); });
      }
    // The runs of a long outline take as long as finding its pixels again: a guard may end the
    // drawing before they are made, or before they are painted.
    if (!DrawingGoesOn(kLinePixelUnits * std::int64_t(pixels.size()))) return;
    const TRegion pen = RegionOfPixels(pixels);
    if (!DrawingGoesOn(kLinePixelUnits * std::int64_t(pixels.size()))) return;
    PaintBrush(fill.Subtracted(pen), FState.Brush, FState.Rop2);
    // A solid pen paints the same pixels round closed figures: they are not found again.
    if (CosmeticPattern(FState.Pen).empty() && std::all_of(outline.begin(), outline.end(), [](const TFigure& f) { return f.Closed; }))
      PaintPenArea(pen);
    else
      CosmeticFigures(outline);
    return;
  }
  std::vector<TFigure> centred;
  for (const TFigure& f : outline) centred.push_back(Shifted(f, kCentre));
  unsigned style = geometric ? FState.Pen.Style : (PS_SOLID | PS_JOIN_MITER);
  TRegion pen = RasterizeStroke(centred, PenPixels(), style, ClipBox(), GeometricDashes());
  PaintBrush(fill.Subtracted(pen), FState.Brush, FState.Rop2);
  PaintPenArea(pen);
}

// ---- lines and shapes

int BezierFlatPoints(TPointF p0, TPointF p1, TPointF p2, TPointF p3) {
  // A point every two pixels along the control polygon, which is at least as long as the curve.
  // Square roots, not hypot: lengths far below the range of their squares, and a record of many
  // curves weighs each before it is flattened.
  const auto length = [](TPointF a, TPointF b) {
    return std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y));
  };
  double len = length(p0, p1) + length(p1, p2) + length(p2, p3);
  return std::clamp(static_cast<int>(std::min(len / 2, 1e9)), 1, 512);
}

TPoint TDeviceContext::MoveTo(int x, int y) {
  if (FPathOpen) AddFigure({{double(x), double(y)}}, false);
  return std::exchange(FState.Position, TPoint{x, y});
}

void TDeviceContext::LineTo(int x, int y) {
  ContinueFigure({{double(x), double(y)}});
  FState.Position = {x, y};
}

void TDeviceContext::Polyline(const std::vector<TPoint>& points) {
  if (points.size() < 2) return;
  if (FPathOpen) {
    AddFigure(ToF(points), false);
    return;
  }
  StrokeFigures({TFigure{ToF(points), false}});
}

void TDeviceContext::PolyBezier(const std::vector<TPoint>& points) {
  if (points.size() < 4 || (points.size() - 1) % 3 != 0) return;
  std::vector<TPointF> pts = ToF(points), flat{pts[0]};
  for (size_t i = 0; i + 3 < pts.size(); i += 3) FlattenBezier(pts[i], pts[i + 1], pts[i + 2], pts[i + 3], flat);
  if (FPathOpen) {
    AddFigure(std::move(flat), false);
    return;
  }
  StrokeFigures({TFigure{std::move(flat), false}});
}

// Adds points to the path's current figure (starting one at the current position when needed),
// or strokes them from the current position.
void TDeviceContext::ContinueFigure(const std::vector<TPointF>& points) {
  TPointF from{double(FState.Position.X), double(FState.Position.Y)};
  if (FPathOpen) {
    if (FPath.empty() || FPath.back().Closed) AddFigure({from}, false);
    FPath.back().Points.insert(FPath.back().Points.end(), points.begin(), points.end());
    return;
  }
  TFigure figure{{from}, false};
  figure.Points.insert(figure.Points.end(), points.begin(), points.end());
  StrokeFigures({figure});
}

void TDeviceContext::PolyBezierTo(const std::vector<TPoint>& points) {
  if (points.empty() || points.size() % 3 != 0) return;
  std::vector<TPointF> pts = ToF(points), flat;
  TPointF from{double(FState.Position.X), double(FState.Position.Y)};
  for (size_t i = 0; i + 2 < pts.size(); i += 3) {
    FlattenBezier(from, pts[i], pts[i + 1], pts[i + 2], flat);
    from = pts[i + 2];
  }
  ContinueFigure(flat);
  FState.Position = points.back();
}

namespace {

// Points of the arc of the ellipse inscribed in (l, t)-(r, b), counter-clockwise on the screen
// from the ray towards s to the ray towards e.
std::vector<TPointF> ArcPoints(double l, double t, double r, double b, TPoint s, TPoint e) {
  double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  // Angles grow counter-clockwise on the screen, where y grows downwards.
  double a0 = std::atan2(-(s.Y - cy) * rx, (s.X - cx) * ry);
  double a1 = std::atan2(-(e.Y - cy) * rx, (e.X - cx) * ry);
  double sweep = a1 - a0;
  if (sweep <= 0) sweep += 2 * std::numbers::pi;
  int n = std::clamp(static_cast<int>(sweep * (rx + ry) / 4), 4, 1024);
  std::vector<TPointF> pts;
  for (int i = 0; i <= n; ++i) {
    double a = a0 + sweep * i / n;
    pts.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
  return pts;
}

// The arc of the ellipse in a box given by its corners in any order; pixel-inclusive edges.
std::vector<TPointF> BoxArc(int left, int top, int right, int bottom, TPoint start, TPoint end) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return ArcPoints(left, top, double(right) - 1, double(bottom) - 1, start, end);
}

}  // namespace

void TDeviceContext::Arc(int left, int top, int right, int bottom, int xStart, int yStart,
                         int xEnd, int yEnd) {
  std::vector<TPointF> pts = BoxArc(left, top, right, bottom, {xStart, yStart}, {xEnd, yEnd});
  if (FPathOpen) {
    AddFigure(std::move(pts), false);
    return;
  }
  StrokeFigures({TFigure{std::move(pts), false}});
}

void TDeviceContext::ArcTo(int left, int top, int right, int bottom, int xStart, int yStart,
                           int xEnd, int yEnd) {
  std::vector<TPointF> pts = BoxArc(left, top, right, bottom, {xStart, yStart}, {xEnd, yEnd});
  ContinueFigure(pts);
  FState.Position = Rounded(pts.back());
}

void TDeviceContext::Pie(int left, int top, int right, int bottom, int xStart, int yStart,
                         int xEnd, int yEnd) {
  std::vector<TPointF> pts = BoxArc(left, top, right, bottom, {xStart, yStart}, {xEnd, yEnd});
  // The box's centre, whichever corners were given first.
  pts.push_back({(double(left) + right - 1) / 2, (double(top) + bottom - 1) / 2});
  ClosedShape(std::move(pts));
}

void TDeviceContext::Chord(int left, int top, int right, int bottom, int xStart, int yStart,
                           int xEnd, int yEnd) {
  ClosedShape(BoxArc(left, top, right, bottom, {xStart, yStart}, {xEnd, yEnd}));
}

void TDeviceContext::ClosedShape(std::vector<TPointF> points) {
  if (FPathOpen) {
    AddFigure(std::move(points), true);
    return;
  }
  std::vector<TFigure> shape{{std::move(points), true}};
  ShapeOutline(shape, shape);
}

void TDeviceContext::Polygon(const std::vector<TPoint>& points) { PolyPolygon({points}); }

void TDeviceContext::PolyPolygon(const std::vector<std::vector<TPoint>>& polygons) {
  std::vector<TFigure> figures;
  for (const auto& poly : polygons)
    if (poly.size() >= 2) figures.push_back({ToF(poly), true});
  if (figures.empty()) return;
  if (FPathOpen) {
    for (TFigure& f : figures) FPath.push_back(std::move(f));
    FHasPath = true;
    return;
  }
  ShapeOutline(figures, figures);
}

void TDeviceContext::Rectangle(int left, int top, int right, int bottom) {
  RoundedShape(left, top, right, bottom, 0, 0);
}

void TDeviceContext::Ellipse(int left, int top, int right, int bottom) {
  RoundedShape(left, top, right, bottom, -1, -1);
}

void TDeviceContext::RoundRect(int left, int top, int right, int bottom, int width, int height) {
  RoundedShape(left, top, right, bottom, std::abs(width) / 2.0, std::abs(height) / 2.0);
}

void TDeviceContext::RoundedShape(int left, int top, int right, int bottom, double rx, double ry) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Doubles: the far coordinates of a zoomed document do not overflow.
  double l = left, t = top, r = double(right) - 1, b = double(bottom) - 1;
  if (rx < 0) rx = (r - l) / 2;
  if (ry < 0) ry = (b - t) / 2;
  if (FPathOpen) {
    AddFigure(RoundedOutline(l, t, r, b, rx, ry), true);
    return;
  }
  if (r < l || b < t) return;
  // Interior in continuous coordinates; the outline runs through the centres of the edge pixels.
  // An inside-frame pen moves both in so that the frame stays inside the box.
  double inset = InsideFrame() ? (PenPixels() - 1) / 2.0 : 0;
  std::vector<TFigure> shape{{RoundedOutline(l + inset, t + inset, r - inset, b - inset, rx, ry), true}};
  ShapeOutline(shape, shape);
}

// ---- areas

void TDeviceContext::FillRect(const TRect& rect, const TLogBrush& brush) {
  PaintBrush(TRegion(rect), brush, R2_COPYPEN);
}

void TDeviceContext::FrameRect(const TRect& rect, const TLogBrush& brush) {
  if (rect.IsEmpty()) return;
  TRect inner{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  PaintBrush(TRegion(rect).Subtracted(TRegion(inner)), brush, R2_COPYPEN);
}

void TDeviceContext::InvertRect(const TRect& rect) { InvertRgn(TRegion(rect)); }

void TDeviceContext::FillRgn(const TRegion& region, const TLogBrush& brush) {
  PaintBrush(region, brush, R2_COPYPEN);
}

void TDeviceContext::PaintRgn(const TRegion& region) { PaintBrush(region, FState.Brush, FState.Rop2); }

void TDeviceContext::InvertRgn(const TRegion& region) {
  PaintBrush(region, TLogBrush{BS_SOLID, 0, 0}, R2_NOT);
}

void TDeviceContext::DrawFocusRect(const TRect& rect) {
  if (!FSurface || rect.IsEmpty()) return;
  TRect inner{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  TRegion frame = Visible(TRegion(rect).Subtracted(TRegion(inner)));
  ForEachPixel(*FSurface, frame, [](int x, int y, std::uint32_t& d) {
    if (((x + y) & 1) == 0) d = (~d & 0xFFFFFF) | kOpaque;
  });
}

void TDeviceContext::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
  if (!FSurface) return;
  TRect r{x, y, x + width, y + height};
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  unsigned code = (rop >> 16) & 0xFF;
  const TLogBrush& brush = FState.Brush;
  const std::uint32_t back = RefToRgb(FState.BkColor);
  ForEachPixel(*FSurface, Visible(TRegion(r)), [&](int px, int py, std::uint32_t& d) {
    std::uint32_t p = 0;
    // A hatch's gaps take the background colour here whatever the mode.
    if (brush.Style != BS_NULL && !BrushPixel(brush, px, py, p)) p = back;
    RopPixel(d, px, py, [&](std::uint32_t c) { return ApplyRop3(code, p, 0, c); });
  });
}

void TDeviceContext::SetPixel(int x, int y, TColorRef color) {
  PaintBrush(TRegion(TRect{x, y, x + 1, y + 1}), TLogBrush{BS_SOLID, color, 0}, R2_COPYPEN);
}

TColorRef TDeviceContext::GetPixel(int x, int y) const {
  x += FState.ViewportOrg.X;
  y += FState.ViewportOrg.Y;
  if (!FSurface || !Drawable().Contains(x, y)) return CLR_INVALID;
  return ArgbToColorRef(FSurface->Pixel(x, y));
}

// ---- block transfers

void TDeviceContext::BitBlt(int x, int y, int width, int height, const TPixelImage& source, int sx,
                            int sy, std::uint32_t rop) {
  StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

namespace {

// Maps destination offsets to source offsets for a nearest-neighbour stretch.
struct TAxisMap {
  int Dest = 0, Length = 0, Src = 0, SrcLength = 0;
  bool Mirror = false;
  TAxisMap(int d, int len, int s, int slen) {
    if (len < 0) { d += len; len = -len; Mirror = !Mirror; }
    if (slen < 0) { s += slen; slen = -slen; Mirror = !Mirror; }
    Dest = d; Length = len; Src = s; SrcLength = slen;
  }
  int SourceOf(int dest) const {
    std::int64_t i = dest - Dest;
    std::int64_t k = i * SrcLength / Length;
    return Src + static_cast<int>(Mirror ? SrcLength - 1 - k : k);
  }
};

}  // namespace

namespace {

// Calls f(destination pixel, source pixel, x, y) for every pixel of area (device pixels) whose mapped
// source pixel exists. The column map is computed once.
template <class F>
void BlitPixels(TPixelImage& surface, const TRegion& area, const TAxisMap& mx, const TAxisMap& my,
                const TPixelImage& src, F&& f) {
  TRect box = area.Box();
  if (box.IsEmpty()) return;
  std::vector<int> columns(static_cast<size_t>(box.Width()));
  for (int x = box.Left; x < box.Right; ++x) {
    int cx = mx.SourceOf(x);
    columns[static_cast<size_t>(x - box.Left)] = cx >= 0 && cx < src.Width() ? cx : -1;
  }
  for (const TRect& r : area.Rects())
    for (int y = r.Top; y < r.Bottom; ++y) {
      int cy = my.SourceOf(y);
      if (cy < 0 || cy >= src.Height()) continue;
      const std::uint32_t* from = src.ScanLine(cy);
      std::uint32_t* to = surface.ScanLine(y);
      for (int x = r.Left; x < r.Right; ++x) {
        int cx = columns[static_cast<size_t>(x - box.Left)];
        if (cx >= 0) f(to[x], from[cx], x, y);
      }
    }
}

// BlitPixels for a plain copy: each row of a rectangle copies only the columns whose source
// exists (a run, as the column map is monotonic), and a row with the same source row as the one
// above it in its rectangle is a copy of that row.
// The source column of each column of box, and the run of them whose source exists [First, Last).
struct TSourceColumns {
  std::vector<int> Columns;
  int First, Last;
  TSourceColumns(const TRect& box, const TAxisMap& mx, int srcWidth)
      : Columns(static_cast<size_t>(box.Width())), First(box.Right), Last(box.Left) {
    for (int x = box.Left; x < box.Right; ++x) {
      const int cx = mx.SourceOf(x);
      if (cx < 0 || cx >= srcWidth) continue;
      Columns[static_cast<size_t>(x - box.Left)] = cx;
      First = std::min(First, x);
      Last = std::max(Last, x + 1);
    }
  }
};

void StretchCopy(TPixelImage& surface, const TRegion& area, const TAxisMap& mx, const TAxisMap& my,
                 const TPixelImage& src) {
  const TRect box = area.Box();
  if (box.IsEmpty()) return;
  const TSourceColumns map(box, mx, src.Width());
  const std::vector<int>& columns = map.Columns;
  const int first = map.First, last = map.Last;
  const int srcHeight = src.Height();
  for (const TRect& r : area.Rects()) {
    const int left = std::max(r.Left, first), right = std::min(r.Right, last);
    if (left >= right) continue;
    const int* column = columns.data() + (left - box.Left);
    const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
    int above = -1;  // the source row of the row above, -1 for none written
    for (int y = r.Top; y < r.Bottom; ++y) {
      const int cy = my.SourceOf(y);
      if (cy < 0 || cy >= srcHeight) {
        above = -1;
        continue;
      }
      std::uint32_t* to = surface.ScanLine(y) + left;
      if (cy == above) {
        std::memcpy(to, surface.ScanLine(y - 1) + left, bytes);
        continue;
      }
      const std::uint32_t* from = src.ScanLine(cy);
      for (int i = 0, n = right - left; i < n; ++i) to[i] = from[column[i]];
      above = cy;
    }
  }
}

// A copy at the same size: the source pixel of (x, y) is (x + dx, y + dy); pixels whose source
// lies outside the source are left alone.
void CopyPixels(TPixelImage& surface, const TRegion& area, int dx, int dy, const TPixelImage& src) {
  for (const TRect& r : area.Rects()) {
    const int left = std::max(r.Left, -dx), right = std::min(r.Right, src.Width() - dx);
    const int top = std::max(r.Top, -dy), bottom = std::min(r.Bottom, src.Height() - dy);
    if (left >= right) continue;
    for (int y = top; y < bottom; ++y)
      std::memmove(surface.ScanLine(y) + left, src.ScanLine(y + dy) + left + dx,
                   static_cast<size_t>(right - left) * sizeof(std::uint32_t));
  }
}

// Calls row(y, to, from, n) for each row piece of area whose source exists: to the n destination
// pixels, from their n source pixels side by side (the source's own row at its own size, else
// the mapped pixels gathered into a buffer).
template <class Row>
void ForEachSourceRow(TPixelImage& surface, const TRegion& area, const TAxisMap& mx, const TAxisMap& my,
                      const TPixelImage& src, Row&& row) {
  const TRect box = area.Box();
  if (box.IsEmpty()) return;
  const bool straight = !mx.Mirror && mx.Length == mx.SrcLength;
  const TSourceColumns map(box, mx, src.Width());
  const std::vector<int>& columns = map.Columns;
  const int first = map.First, last = map.Last;
  std::vector<std::uint32_t> gathered;
  if (!straight) gathered.resize(static_cast<size_t>(std::max(0, last - first)));
  std::uint32_t* const top = surface.ScanLine(0);
  const std::size_t stride = std::size_t(surface.BytesPerLine()) / 4;
  for (const TRect& r : area.Rects()) {
    const int left = std::max(r.Left, first), right = std::min(r.Right, last);
    if (left >= right) continue;
    const int* column = columns.data() + (left - box.Left);
    for (int y = r.Top; y < r.Bottom; ++y) {
      const int cy = my.SourceOf(y);
      if (cy < 0 || cy >= src.Height()) continue;
      const std::uint32_t* from = src.ScanLine(cy);
      if (straight) {
        from += column[0];
      } else {
        for (int i = 0, n = right - left; i < n; ++i) gathered[std::size_t(i)] = from[column[i]];
        from = gathered.data();
      }
      row(y, left, top + std::size_t(y) * stride + left, from, right - left);
    }
  }
}

}  // namespace

void TDeviceContext::StretchBlt(int x, int y, int width, int height, const TPixelImage& source,
                                int sx, int sy, int sw, int sh, std::uint32_t rop) {
  if (!FSurface || width == 0 || height == 0) return;
  unsigned code = (rop >> 16) & 0xFF;
  if (!RopUsesSource(code)) {
    PatBlt(x, y, width, height, rop);
    return;
  }
  if (sw == 0 || sh == 0) return;
  TAxisMap mx(x + FState.ViewportOrg.X, width, sx, sw);
  TAxisMap my(y + FState.ViewportOrg.Y, height, sy, sh);
  TRect dest{mx.Dest, my.Dest, mx.Dest + mx.Length, my.Dest + my.Length};
  std::uint32_t pattern = RopUsesPattern(code) ? RefToRgb(FState.Brush.Color) : 0;
  // A shallow copy: should source be the surface, writing detaches the surface from it.
  const TPixelImage src = source;
  TRegion area = TRegion(dest).Intersected(Drawable());
  TPixelImage prepared;
  if (code == 0xCC) {
    if (sw == width && sh == height && width > 0 && height > 0)
      CopyPixels(*FSurface, area, mx.Src - mx.Dest, my.Src - my.Dest, src);
    else if (sx == 0 && sy == 0 && sw == src.Width() && sh == src.Height() && width > 0 && height > 0 && sw > 0 &&
             sh > 0 && TakePreparedStretch(src, width, height, prepared))
      // The whole source stretched ahead to this size: its pixel (x - left, y - top) is the one
      // the stretch would put at (x, y).
      CopyPixels(*FSurface, area, -mx.Dest, -my.Dest, prepared);
    else
      StretchCopy(*FSurface, area, mx, my, src);
    return;
  }
  // Any other operation with the source, row by row: a row without transparent pixels, or all
  // of them while the background rule is off, in one pass the compiler makes wide.
  const TSourceRop op(code, pattern);
  const bool background = FTransparentIsBackground;
  if (background) CheckBackgroundBits();
  const std::size_t pixelsAcross = std::size_t(FSurface->Width());
  const bool canXor = op.CanXor();
  const auto row = [&](int py, int left, std::uint32_t* to, const std::uint32_t* from, int n) {
    std::uint32_t transparent = 0;
    if (background)
      for (int i = 0; i < n; ++i) transparent |= to[i] < kOpaqueBit;
    if (!transparent) {
      for (int i = 0; i < n; ++i) to[i] = op(from[i], to[i]);
      return;
    }
    // A word of background bits at a time. Where none of the word's pixels is the background
    // XOR-ed with something yet, a transparent pixel is the background itself and its result
    // follows from the source alone (BackgroundPixel's rule with nothing XOR-ed in): the pixels
    // are worked out side by side, and the ones left as the background XOR-ed with a colour
    // (transparent with colour bits) marked after.
    const std::size_t at = std::size_t(py) * pixelsAcross + std::size_t(left);
    for (int i = 0; i < n;) {
      const std::size_t word = (at + std::size_t(i)) / 64;
      const int end = int(std::min<std::size_t>(std::size_t(n), (word + 1) * 64 - at));
      // The word's bits of pixels i to end (a word may hold the end of the row above too).
      const unsigned low = unsigned((at + std::size_t(i)) & 63), count = unsigned(end - i);
      const std::uint64_t these = (count == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << count) - 1) << low;
      if (!FBackgroundXor.empty() && (FBackgroundXor[word] & these) != 0) {
        for (; i < end; ++i) {
          const std::uint32_t s = from[i];
          if (to[i] >= kOpaqueBit) to[i] = op(s, to[i]);
          else BackgroundPixel(to[i], at + std::size_t(i), [&](std::uint32_t c) { return op(s, c); });
        }
        continue;
      }
      const int begin = i;
      for (; i < end; ++i) {
        const std::uint32_t d = to[i], s = from[i];
        // The same over black and white, or each the other inverted: the one over black, left
        // transparent in the second case; else the one over white.
        const std::uint32_t black = op.OverBlack(s), white = op.OverWhite(s);
        const std::uint32_t over = (black ^ white) == 0xFFFFFF ? black : white | kOpaque;
        to[i] = d < kOpaqueBit ? over : op(s, d);
      }
      if (!canXor) continue;
      const std::uint64_t xored = BackgroundXorBits(to + begin, end - begin) << ((at + std::size_t(begin)) & 63);
      if (xored == 0) continue;
      if (FBackgroundXor.empty()) FBackgroundXor.assign((pixelsAcross * std::size_t(FSurface->Height()) + 63) / 64, 0);
      FBackgroundXor[word] |= xored;
    }
  };
  ForEachSourceRow(*FSurface, area, mx, my, src, row);
}

void TDeviceContext::TransparentBlt(int x, int y, int width, int height, const TPixelImage& source,
                                    int sx, int sy, int sw, int sh, TColorRef transparent) {
  if (!FSurface || width == 0 || height == 0 || sw == 0 || sh == 0) return;
  TAxisMap mx(x + FState.ViewportOrg.X, width, sx, sw), my(y + FState.ViewportOrg.Y, height, sy, sh);
  TRect dest{mx.Dest, my.Dest, mx.Dest + mx.Length, my.Dest + my.Length};
  std::uint32_t key = RefToRgb(transparent);
  const TPixelImage src = source;
  BlitPixels(*FSurface, TRegion(dest).Intersected(Drawable()), mx, my, src,
             [&](std::uint32_t& d, std::uint32_t s, int, int) {
               if ((s & 0xFFFFFF) != key) d = s | kOpaque;
             });
}

// ---- clipping and saved states

bool TDeviceContext::GetClipRgn(TRegion& region) const {
  if (!FState.HasClip) return false;
  region = FState.Clip;
  return true;
}

void TDeviceContext::SelectClipRgn(const TRegion* region) {
  FState.HasClip = region != nullptr;
  FState.Clip = region ? *region : TRegion();
}

void TDeviceContext::ExtSelectClipRgn(TRegion region, TRegionOp op) {
  if (op == TRegionOp::Copy) {
    FState.HasClip = true;
    FState.Clip = std::move(region);
    return;
  }
  // Kept inside a rectangle, a clipping of many runs is cut in place, not copied.
  if (op == TRegionOp::And && FState.HasClip && region.IsRect()) {
    FState.Clip.ClipTo(region.Box());
    return;
  }
  TRegion base = FState.HasClip ? FState.Clip
                                : TRegion(FSurface ? TRect{0, 0, FSurface->Width(), FSurface->Height()}
                                                   : TRect{});
  FState.Clip = base.Combined(region, op);
  FState.HasClip = true;
}

void TDeviceContext::IntersectClipRect(const TRect& rect) {
  ExtSelectClipRgn(TRegion(rect.Offset(FState.ViewportOrg.X, FState.ViewportOrg.Y)), TRegionOp::And);
}

void TDeviceContext::ExcludeClipRect(const TRect& rect) {
  ExtSelectClipRgn(TRegion(rect.Offset(FState.ViewportOrg.X, FState.ViewportOrg.Y)), TRegionOp::Diff);
}

TRect TDeviceContext::ClipBox() const {
  if (!FSurface || FSurface->Empty()) return {};
  const TRect bounds{0, 0, FSurface->Width(), FSurface->Height()};
  TRect box = FState.HasClip ? FState.Clip.BoxWithin(bounds) : bounds;
  return box.IsEmpty() ? box : box.Offset(-FState.ViewportOrg.X, -FState.ViewportOrg.Y);
}

int TDeviceContext::SaveDC() {
  FSaved.push_back(FState);
  return static_cast<int>(FSaved.size());
}

bool TDeviceContext::RestoreDC(int level) {
  int n = static_cast<int>(FSaved.size());
  if (level < 0) level = n + 1 + level;
  if (level < 1 || level > n) return false;
  FState = FSaved[level - 1];
  FSaved.resize(level - 1);
  return true;
}

// ---- paths

void TDeviceContext::AddFigure(std::vector<TPointF> points, bool closed) {
  // A lone move point is replaced by the next move.
  if (!FPath.empty() && !FPath.back().Closed && FPath.back().Points.size() == 1) FPath.pop_back();
  FPath.push_back({std::move(points), closed});
  FHasPath = true;
}

void TDeviceContext::BeginPath() {
  FPath.clear();
  FPathOpen = true;
  FHasPath = false;
}

void TDeviceContext::EndPath() {
  if (!FPathOpen) return;
  FPathOpen = false;
  std::erase_if(FPath, [](const TFigure& f) { return f.Points.size() < 2; });
  FHasPath = !FPath.empty();
}

void TDeviceContext::AbortPath() {
  FPath.clear();
  FPathOpen = false;
  FHasPath = false;
}

void TDeviceContext::CloseFigure() {
  if (FPathOpen && !FPath.empty()) FPath.back().Closed = true;
}

void TDeviceContext::StrokePath() {
  if (FPathOpen || !FHasPath) return;
  std::vector<TFigure> figures = std::move(FPath);
  AbortPath();
  StrokeFigures(figures);
}

void TDeviceContext::FillPath() {
  if (FPathOpen || !FHasPath) return;
  std::vector<TFigure> figures = std::move(FPath);
  AbortPath();
  FillFigures(figures);
}

void TDeviceContext::StrokeAndFillPath() {
  if (FPathOpen || !FHasPath) return;
  std::vector<TFigure> figures = std::move(FPath);
  AbortPath();
  std::vector<TFigure> closed = figures;
  for (TFigure& f : closed) f.Closed = true;
  FillFigures(figures);
  StrokeFigures(closed);
}

TRegion TDeviceContext::PathToRegion() {
  // Not limited to the surface: a region is in logical units.
  return PathToRegion({-(1 << 24), -(1 << 24), 1 << 24, 1 << 24});
}

TRegion TDeviceContext::PathToRegion(const TRect& limit) {
  if (FPathOpen || !FHasPath) return {};
  std::vector<TFigure> figures = std::move(FPath);
  AbortPath();
  TRegion area = RasterizeFill(figures, FState.PolyFillMode == WINDING, limit);
  area.Offset(FState.ViewportOrg.X, FState.ViewportOrg.Y);
  return area;
}

bool TDeviceContext::SelectClipPath(TRegionOp op) {
  if (FPathOpen || !FHasPath) return false;
  TRegion area = PathToRegion();
  ExtSelectClipRgn(area, op);
  return true;
}
