// A tiled bitmap fill of a 1600 x 1200 page: an 8 x 8 tile against one full-size tile. Building
// the tiled image by doubling copies should cost about what copying the full-size tile costs.
// Both in this process.
#include "canvas/props/FlexUtils.h"
#include "platform/gdi/Graphics.h"

#include <benchmark/benchmark.h>

namespace {

void FillWithTile(benchmark::State& state, int tileW, int tileH) {
  TBitmap tile(tileW, tileH);
  for (int y = 0; y < tileH; ++y)
    for (int x = 0; x < tileW; ++x) tile.Image().SetPixel(x, y, 0xFF000000u | (y << 8) | x);
  TBitmap page(1600, 1200);
  TRect r{0, 0, 1600, 1200};
  for (auto _ : state) DrawBitmapFill(page.Canvas(), r, r, false, 100, nullptr, bdTile, &tile);
}

void BM_TiledFillSmallTile(benchmark::State& state) { FillWithTile(state, 8, 8); }
void BM_TiledFillFullSizeTile(benchmark::State& state) { FillWithTile(state, 1600, 1200); }

}  // namespace

BENCHMARK(BM_TiledFillSmallTile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledFillFullSizeTile)->Unit(benchmark::kMillisecond);
