// Filling figures straight into runs of pixels. Each row's pixel centres are tested against the
// edges that cross that row, so a fill costs the rows its edges cross and the runs it makes, never
// the box around it: a thin ring or stripe across a large picture costs its outline alone.
#include "platform/gdi/DeviceContext_p.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

thread_local std::uint64_t tFilledPixels = 0;

// An edge running down from (X, Y) by (DX, DY), crossing the centres of rows First to Last within
// the limit.
struct TEdge {
  double X, Y, DX, DY, Slope;
  int First, Last;
  int Winding;
  double At = 0;  // where it crosses the row being filled
  // How far At may lie from the true crossing, at most: a few rounding steps of the edge's
  // coordinates (on the edge's rows, At adds to X at most DX).
  double Slack = 0;

  // True when the point lies on the edge or right of it, worked out from the edge's ends: the
  // crossing's own value may be a rounding step off, and a centre on the edge must go the same
  // way whatever the edge's slope.
  bool AtOrRight(double x, double y) const { return DX * (y - Y) - DY * (x - X) <= 0; }

  // The first pixel of row y whose centre lies on the edge or right of it, kept within [lo, hi].
  int FirstPixelRight(int y, int lo, int hi) const {
    const double guess = std::ceil(At - 0.5);
    // In floating point: the limit may reach the ends of the integers' range.
    if (!(guess > double(lo) - 2 && guess < double(hi) + 2)) return guess <= lo ? lo : hi;
    // A crossing farther than its slack from a pixel's centre is on the same side of it as At.
    if (const double gap = guess - (At - 0.5); gap > Slack && gap < 1 - Slack) return std::clamp(int(guess), lo, hi);
    // The guess is a pixel off at most, where the crossing lies a rounding step from a centre.
    std::int64_t x = std::int64_t(guess);
    const double centre = y + 0.5;
    if (AtOrRight(double(x) - 0.5, centre)) --x;
    else if (!AtOrRight(double(x) + 0.5, centre)) ++x;
    return int(std::clamp<std::int64_t>(x, lo, hi));
  }
};

// Up to this many edges in a row are put in order by moving each into place; more, by sorting,
// unless they are many for the row's width: then each is counted at the pixel it starts, and the
// row is walked once (a polygon of edges crossing each other all over would otherwise sort a
// quarter of a million crossings on every row).
constexpr std::size_t kFewCrossings = 32;
constexpr std::int64_t kCrossingsCountedFor = 16;  // pixels of the row's width per crossing, at most
// Units of drawing work (DrawingGoesOn) of a row scanned and of each crossing in it.
constexpr std::int64_t kRowUnits = 16, kCrossingUnits = 4;

// A figure that is an axis-aligned rectangle with corners on whole pixels, as the rectangle;
// empty otherwise.
TRect WholePixelRectangle(const TFigures& figures) {
  if (figures.size() != 1 || figures[0].Points.size() != 4) return {};
  const std::vector<TPointF>& p = figures[0].Points;
  for (const TPointF& q : p)
    if (q.X != std::floor(q.X) || q.Y != std::floor(q.Y) || std::abs(q.X) > 1e9 || std::abs(q.Y) > 1e9) return {};
  const bool across = p[0].Y == p[1].Y && p[1].X == p[2].X && p[2].Y == p[3].Y && p[3].X == p[0].X;
  const bool down = p[0].X == p[1].X && p[1].Y == p[2].Y && p[2].X == p[3].X && p[3].Y == p[0].Y;
  if (!across && !down) return {};
  return {int(std::min(p[0].X, p[2].X)), int(std::min(p[0].Y, p[2].Y)), int(std::max(p[0].X, p[2].X)),
          int(std::max(p[0].Y, p[2].Y))};
}

// A crossing X + (y - Y) * DX / DY is worked out within about 8 rounding steps of |X| + |DX|
// (2^-50 of it): its slack is taken a thousand times larger.
constexpr double kSlackPerUnit = 1e-12;

// The edges of the figures (each closed) that cross a row centre within limit; false when a
// coordinate is not a number, which leaves the figures without an inside.
bool EdgesOf(const TFigures& figures, const TRect& limit, std::vector<TEdge>& edges) {
  for (const TDeviceContext::TFigure& f : figures) {
    const std::vector<TPointF>& p = f.Points;
    const std::size_t n = p.size();
    if (n < 2) continue;
    for (std::size_t i = 0; i < n; ++i) {
      TPointF a = p[i], b = p[(i + 1) % n];
      if (!std::isfinite(a.X) || !std::isfinite(a.Y) || !std::isfinite(b.X) || !std::isfinite(b.Y)) return false;
      if (a.Y == b.Y) continue;
      int winding = 1;
      if (a.Y > b.Y) std::swap(a, b), winding = -1;
      // The rows whose centre y + 0.5 lies in [a.Y, b.Y): a centre on a vertex belongs to the edge
      // below it, so joined edges count it once.
      const double first = std::max(std::ceil(a.Y - 0.5), double(limit.Top));
      const double last = std::min(std::ceil(b.Y - 0.5) - 1, double(limit.Bottom) - 1);
      if (first > last) continue;
      const double dx = b.X - a.X;
      edges.push_back({a.X, a.Y, dx, b.Y - a.Y, dx / (b.Y - a.Y), int(first), int(last), winding, 0,
                       kSlackPerUnit * (1 + std::abs(a.X) + std::abs(dx))});
    }
  }
  return true;
}

// The rectangle the figures are when they are one whole-pixel rectangle, within limit, its
// pixels counted as filled; empty otherwise. Such a rectangle holds the centres of exactly the
// pixels inside it.
TRect FilledRectangle(const TFigures& figures, const TRect& limit) {
  const TRect rect = IntersectRect(WholePixelRectangle(figures), limit);
  if (!rect.IsEmpty()) tFilledPixels += std::uint64_t(rect.Width()) * std::uint64_t(rect.Height());
  return rect;
}

// A fill's buffers, taken from the thread's spare ones and given back empty (a fill inside another
// finds none and makes its own).
struct TScratchBuffers {
  std::vector<TEdge> Edges;
  std::vector<TEdge*> Active;
  std::vector<int> Starts;
  std::vector<TFillSpan> Spans;
};
thread_local TScratchBuffers tScratch;

struct TScratch : TScratchBuffers {
  explicit TScratch(TScratchBuffers& spare) : TScratchBuffers(std::move(spare)), Spare(spare) {}
  ~TScratch() {
    Edges.clear(), Active.clear(), Starts.clear(), Spans.clear();
    // Buffers of a huge fill are let go.
    if (Edges.capacity() <= kKeptEdges) Spare = std::move(*this);
  }
  TScratchBuffers& Spare;
  static constexpr std::size_t kKeptEdges = 1 << 14;
};

}  // namespace

// The runs of a fill gathered into batches; what is left is handed over when it goes.
class TSpanBatches {
public:
  TSpanBatches(std::vector<TFillSpan>& spans, const std::function<void(const TFillSpan*, std::size_t)>& batch)
      : FSpans(spans), FBatch(batch) {
    FSpans.reserve(kFillSpanBatch);
  }
  ~TSpanBatches() { Flush(); }
  TSpanBatches(const TSpanBatches&) = delete;
  TSpanBatches& operator=(const TSpanBatches&) = delete;
  void Add(int y, int x1, int x2) {
    FSpans.push_back({y, x1, x2});
    if (FSpans.size() == kFillSpanBatch) Flush();
  }

private:
  void Flush() {
    if (!FSpans.empty()) FBatch(FSpans.data(), FSpans.size());
    FSpans.clear();
  }
  std::vector<TFillSpan>& FSpans;
  const std::function<void(const TFillSpan*, std::size_t)>& FBatch;
};

void ScanFill(const TFigures& figures, bool winding, const TRect& limit,
              const std::function<void(const TFillSpan* spans, std::size_t count)>& batch) {
  if (limit.IsEmpty()) return;
  // The buffers of the last fill on the thread are taken over: a drawing fills thousands of small
  // shapes one after another.
  TScratch scratch(tScratch);
  TSpanBatches spans(scratch.Spans, batch);
  if (const TRect rect = FilledRectangle(figures, limit); !rect.IsEmpty()) {
    for (int y = rect.Top; y < rect.Bottom && DrawingGoesOn(kRowUnits + rect.Width()); ++y)
      spans.Add(y, rect.Left, rect.Right);
    return;
  }
  std::vector<TEdge>& edges = scratch.Edges;
  if (!EdgesOf(figures, limit, edges) || edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& b) { return a.First < b.First; });
  // The edges crossing the row, kept in the order of their crossings: from one row to the next
  // that order seldom changes, so a few are moved at most.
  std::vector<TEdge*>& active = scratch.Active;
  std::vector<int>& starts = scratch.Starts;
  const std::int64_t width = std::int64_t(limit.Right) - limit.Left;
  auto byCrossing = [](const TEdge* a, const TEdge* b) { return a->At < b->At; };
  std::size_t next = 0;
  int y = edges.front().First, expiry = limit.Bottom;
  while (next < edges.size() || !active.empty()) {
    if (active.empty()) y = std::max(y, edges[next].First);
    for (; next < edges.size() && edges[next].First == y; ++next) {
      active.push_back(&edges[next]);
      expiry = std::min(expiry, edges[next].Last);
    }
    const double centre = y + 0.5;
    for (TEdge* e : active) e->At = e->X + (centre - e->Y) * e->Slope;
    // A pixel is inside when the crossings left of its centre wind round it (non-zero rule) or
    // are odd in number (alternate rule); a centre on a crossing is right of it. Runs that meet
    // once their ends are made whole pixels are given as one.
    int from = 0, to = 0;
    bool open = false;
    std::int64_t rowPixels = 0;
    auto give = [&] {
      const std::uint64_t pixels = std::uint64_t(std::int64_t(to) - from);
      tFilledPixels += pixels;
      rowPixels += std::int64_t(pixels);
      spans.Add(y, from, to);
    };
    bool counted = false;
    if (active.size() <= kFewCrossings) {
      for (std::size_t i = 1; i < active.size(); ++i)
        for (std::size_t j = i; j > 0 && active[j]->At < active[j - 1]->At; --j) std::swap(active[j], active[j - 1]);
    } else if (!std::is_sorted(active.begin(), active.end(), byCrossing)) {
      counted = width <= std::int64_t(active.size()) * kCrossingsCountedFor;
      if (!counted) std::sort(active.begin(), active.end(), byCrossing);
    }
    int around = 0;
    if (counted) {
      // starts[x - Left]: the winding of the crossings whose first pixel right of them is x.
      starts.assign(std::size_t(width) + 1, 0);
      for (const TEdge* c : active)
        starts[std::size_t(std::int64_t(c->FirstPixelRight(y, limit.Left, limit.Right)) - limit.Left)] += c->Winding;
      for (std::int64_t i = 0; i < width; ++i) {
        around += starts[std::size_t(i)];
        if (!(winding ? around != 0 : (around & 1) != 0)) continue;
        const int x = int(limit.Left + i);
        if (open && to == x) {
          ++to;
          continue;
        }
        if (open) give();
        from = x, to = x + 1, open = true;
      }
    } else {
      const TEdge* start = nullptr;
      for (const TEdge* c : active) {
        const bool was = winding ? around != 0 : (around & 1) != 0;
        around += c->Winding;
        const bool is = winding ? around != 0 : (around & 1) != 0;
        if (!was && is) {
          start = c;
        } else if (was && !is) {
          const int left = start->FirstPixelRight(y, limit.Left, limit.Right);
          const int right = c->FirstPixelRight(y, limit.Left, limit.Right);
          if (left >= right) continue;
          if (open && left <= to) {
            to = std::max(to, right);
            continue;
          }
          if (open) give();
          from = left, to = right, open = true;
        }
      }
    }
    if (open) give();
    // A fill too long for its guard stops at the row it has reached.
    if (!DrawingGoesOn(kRowUnits + std::int64_t(active.size()) * kCrossingUnits + rowPixels)) return;
    if (expiry <= y) {
      std::erase_if(active, [y](const TEdge* e) { return e->Last <= y; });
      expiry = limit.Bottom;
      for (const TEdge* e : active) expiry = std::min(expiry, e->Last);
    }
    ++y;
  }
}

TRegion RasterizeFill(const TFigures& figures, bool winding, const TRect& limit) {
  if (const TRect rect = FilledRectangle(figures, limit); !rect.IsEmpty()) return TRegion(rect);
  TRegion::TBuilder b;
  ScanFill(figures, winding, limit, [&](const TFillSpan* spans, std::size_t count) {
    for (const TFillSpan* s = spans; s < spans + count; ++s) b.AddSpan(s->Y, s->X1, s->X2);
  });
  return b.Finish();
}

std::uint64_t FilledPixels() { return tFilledPixels; }
