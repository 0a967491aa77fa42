// Peak memory and time of the display image of three small files that claim 16000 x 15625
// pixels (an interlaced GIF, a 1-bit PNG and a G4 TIFF, written by
// scripts/make-decompression-bombs.py), each built by ours as a whole process; and of the
// full-size decode of those and of an arithmetic-coded JPEG, straight through the codecs and as
// the picture of a canvas page that is loaded and painted, with djpeg's full decode of the JPEG
// as the peer. Ours and djpeg both run as whole processes through the same launcher; no ratio is
// formed.
#include "BenchSkip.h"
#include "PeerProcess.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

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

const char* const kFullNames[] = {"bomb.gif", "bomb.png", "bomb.tif", "bomb.jpg"};

// range(0): the bomb; range(1): 0 the codecs' full decode, 1 a canvas page holding it as a
// picture, 2 the peer (djpeg, the JPEG only).
void BM_DecompressionBombFullDecode(benchmark::State& state) {
  const std::string name = kFullNames[state.range(0)];
  const int mode = int(state.range(1));
  state.SetLabel(name + (mode == 0 ? " full" : mode == 1 ? " canvas page" : " djpeg"));
  if (mode == 2 && (name != "bomb.jpg" || !ToolInstalled("djpeg"))) {
    SkipBenchmark(state, "no peer for this file");
    return;
  }
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "quiltbook-bench-bombs-full";
  std::filesystem::create_directories(dir);
  if (!RunProcess({"python3", std::string(QB_SOURCE_DIR) + "/scripts/make-decompression-bombs.py",
                   dir.string(), "--jpeg"})
           .ok) {
    state.SkipWithError("python3 or the bomb script failed");
    return;
  }
  const std::string file = (dir / name).string(), page = file + ".page";
  if (mode == 1 && !RunProcess({BenchProgram("qb_decode_image"), file, "--make-document", page}).ok) {
    state.SkipWithError("the page could not be made");
    return;
  }
  const std::vector<std::string> command =
      mode == 0   ? std::vector<std::string>{BenchProgram("qb_decode_image"), file, "--full"}
      : mode == 1 ? std::vector<std::string>{BenchProgram("qb_decode_image"), page, "--document"}
                  : std::vector<std::string>{"djpeg", "-outfile", "/dev/null", file};
  TProcessRun run;
  for (auto _ : state) {
    run = RunProcess(command);
    state.SetIterationTime(run.seconds);
  }
  state.counters["peak_MiB"] = run.peakMiB;
  state.counters["decoded"] = run.ok ? 1 : 0;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DecompressionBombFullDecode)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Args({3, 2})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
