// Filling thin shapes across a large picture, as drawings write gradients (slanted stripes and
// rings of two figures): scanned row by row from their edges, beside the same fills made by the
// toolkit's painter in a mask over their whole box, in the same run.
#include "BenchApplication.h"
#include "platform/gdi/DeviceContext_p.h"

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
