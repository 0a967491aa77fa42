// Filling thin shapes across a large picture, as drawings write gradients (slanted stripes and
// rings of two figures): scanned row by row from their edges, beside the same fills made by the
// toolkit's painter in a mask over their whole box, in the same run. And the same shapes, and
// small ones, painted onto a picture by the device context with a solid brush copied on and
// XOR-ed on, beside the toolkit's painter filling them aliased.
#include "BenchApplication.h"
#include "CpuClock.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DeviceContext_p.h"
#include "platform/image/PixelImage.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kSide = 2900;

TFigures Stripe() {
  return {{{{0, 0}, {kSide - 4, kSide}, {kSide, kSide}, {4, 0}}, true}};
}

TFigures Ring() {
  TFigures ring;
  for (double radius : {1400.0, 1392.0}) {
    std::vector<TPointF> points;
    for (int k = 0; k < 256; ++k)
      points.push_back({std::round(1450 + radius * std::cos(k * 0.0245437)), std::round(1450 + radius * std::sin(k * 0.0245437))});
    ring.push_back({points, true});
  }
  return ring;
}

void BM_ThinFill(benchmark::State& state, TFigures (*shape)(), bool byPainter) {
  EnsureBenchApplication();
  const TFigures figures = shape();
  const TRect limit{0, 0, kSide, kSide};
  for (auto _ : state) {
    TRegion r = byPainter ? RasterizeFillWithPainter(figures, false, limit) : RasterizeFill(figures, false, limit);
    benchmark::DoNotOptimize(r);
  }
}

BENCHMARK_CAPTURE(BM_ThinFill, stripe_scanned, Stripe, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ThinFill, stripe_painter, Stripe, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ThinFill, ring_scanned, Ring, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ThinFill, ring_painter, Ring, true)->Unit(benchmark::kMillisecond);

}  // namespace


namespace {

// 1,000 small shapes: triangles of 16 pixels a side across the picture.
TFigures SmallShapes() {
  TFigures shapes;
  for (int i = 0; i < 1000; ++i) {
    const double x = (i * 97) % (kSide - 20) + 0.5, y = (i * 389) % (kSide - 20) + 0.5;
    shapes.push_back({{{x, y}, {x + 16, y + 3}, {x + 5, y + 16}}, true});
  }
  return shapes;
}

// state.range(0): 0 copied by the device context, 1 XOR-ed by it, 2 the toolkit's painter;
// per_painter: the first two's CPU time over the painter's, timed in turn in the same run.
void BM_ThinFillPainted(benchmark::State& state, TFigures (*shape)()) {
  EnsureBenchApplication();
  const TFigures figures = shape();
  TPixelImage image(kSide, kSide);
  image.Fill(0xFFFFFFFFu);
  TDeviceContext dc(&image);
  dc.SelectPen({PS_NULL, 0, 0});
  dc.SelectBrush({BS_SOLID, 0x3366CC, 0});
  dc.SetROP2(state.range(0) == 1 ? R2_XORPEN : R2_COPYPEN);
  // One figure a polygon, as shapes come from drawings; the ring as one polygon of two figures.
  std::vector<std::vector<TPoint>> polygons;
  for (const auto& f : figures) {
    polygons.emplace_back();
    for (const TPointF& p : f.Points) polygons.back().push_back({int(p.X), int(p.Y)});
  }
  TFigures integral;
  for (const auto& p : polygons) {
    integral.push_back({{}, true});
    for (const TPoint& q : p) integral.back().Points.push_back({double(q.X), double(q.Y)});
  }
  // The device context's fills are timed beside the painter's, turn about, in the same run: the
  // ratio of their CPU times is what a busy machine leaves comparable.
  double ours = 0, painter = 0;
  const auto byPainter = [&] { FillWithPainter(image, integral, 0xFF3366CCu, figures.size() == 2); };
  for (auto _ : state) {
    double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    if (state.range(0) == 2) {
      byPainter();
    } else if (figures.size() == 2) {
      dc.PolyPolygon(polygons);
    } else {
      for (const auto& p : polygons) dc.Polygon(p);
    }
    benchmark::DoNotOptimize(image.ScanLine(0));
    ours += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    if (state.range(0) == 2) continue;
    state.PauseTiming();
    start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    byPainter();
    painter += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    state.ResumeTiming();
  }
  if (painter > 0) state.counters["per_painter"] = ours / painter;
}

BENCHMARK_CAPTURE(BM_ThinFillPainted, stripe, Stripe)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ThinFillPainted, ring, Ring)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ThinFillPainted, small, SmallShapes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
