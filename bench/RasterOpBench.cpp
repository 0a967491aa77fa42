// Raster operations that read the destination (SRCPAINT, SRCAND, SRCINVERT) from a 2,000 x 2,000
// bitmap at its own size: into transparent pixels with transparency taken as the background, as
// a metafile is drawn into a picture of its own (grid cell pictures, image lists, bitmaps of
// metafile files), into opaque pixels the same way, and with the background rule off; beside
// them in the same run, the plain loop the device context used before it had that rule, one
// operation of eight terms worked out at every pixel (the peer).
#include "BenchApplication.h"
#include "CpuClock.h"
#include "platform/gdi/DeviceContext.h"
#include "support/NoisyImage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kSide = 2000;

// The peer: the ternary operation's eight terms at every pixel, through a column map, as the
// device context blitted before transparent pixels were taken for the background.
std::uint32_t PlainRop3(unsigned code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(code & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return (r & 0xFFFFFF) | 0xFF000000u;
}

void PlainBlit(TPixelImage& dest, const TPixelImage& src, unsigned code) {
  std::vector<int> columns(kSide);
  for (int x = 0; x < kSide; ++x) columns[std::size_t(x)] = x;
  for (int y = 0; y < kSide; ++y) {
    const std::uint32_t* from = src.ScanLine(y);
    std::uint32_t* to = dest.ScanLine(y);
    for (int x = 0; x < kSide; ++x) {
      const int cx = columns[std::size_t(x)];
      if (cx >= 0) to[x] = PlainRop3(code, 0, from[cx], to[x]);
    }
  }
}

// state.range(0): the raster operation; range(1): 0 ours into transparent pixels with the
// background rule (the rule's pixels settled after, as a metafile's end does), 1 ours into
// opaque pixels with the rule, 2 ours without the rule, 3 the plain loop.
void BM_RasterOpBlit(benchmark::State& state) {
  EnsureBenchApplication();
  const std::uint32_t rop = std::uint32_t(state.range(0));
  const int how = int(state.range(1));
  static const TPixelImage source = NoisyImage(kSide, kSide, 12345);
  TPixelImage dest(kSide, kSide);
  double seconds = 0;
  for (auto _ : state) {
    dest.Fill(how == 1 ? 0xFF808080u : 0x00000000u);
    const double start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    if (how == 3) {
      PlainBlit(dest, source, (rop >> 16) & 0xFF);
    } else {
      TDeviceContext dc(&dest);
      if (how != 2) dc.SetTransparentIsBackground(true);
      dc.BitBlt(0, 0, kSide, kSide, source, 0, 0, rop);
      dc.SetTransparentIsBackground(false);
    }
    seconds += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start;
    benchmark::DoNotOptimize(dest.ScanLine(kSide / 2)[kSide / 2]);
  }
  state.counters["cpu_ms"] = seconds * 1e3 / double(state.iterations());
}
BENCHMARK(BM_RasterOpBlit)
    ->ArgNames({"rop", "how"})
    ->ArgsProduct({{SRCPAINT, SRCAND, SRCINVERT}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
