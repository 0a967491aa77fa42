// Peak memory and time of the display image of three small files that claim 16000 x 15625
// pixels (an interlaced GIF, a 1-bit PNG and a G4 TIFF, written by
// scripts/make-decompression-bombs.py), each built by ours as a whole process.
#include "PeerProcess.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

void BM_DecompressionBombDisplayImage(benchmark::State& state) {
  static const char* const kNames[] = {"bomb.gif", "bomb.png", "bomb.tif"};
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "quiltbook-bench-bombs";
  std::filesystem::create_directories(dir);
  if (!RunProcess({"python3", std::string(QB_SOURCE_DIR) + "/scripts/make-decompression-bombs.py",
                   dir.string()})
           .ok) {
    state.SkipWithError("python3 or the bomb script failed");
    return;
  }
  const std::string file = (dir / kNames[state.range(0)]).string();
  state.SetLabel(kNames[state.range(0)]);
  TProcessRun run;
  for (auto _ : state) {
    std::filesystem::remove_all(dir / "cache");
    std::filesystem::create_directories(dir / "cache");
    run = RunProcess({BenchProgram("qb_display_image"), file, (dir / "cache").string() + "/"});
    state.SetIterationTime(run.seconds);
  }
  state.counters["peak_MiB"] = run.peakMiB;
  state.counters["built"] = run.ok ? 1 : 0;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DecompressionBombDisplayImage)->DenseRange(0, 2)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
