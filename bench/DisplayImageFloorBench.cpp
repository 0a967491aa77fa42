// The display picture of a 6000 x 4000 and of a 4000 x 3000 JPEG photo against its floor, in CPU
// time, process against process: ours (bench/tools/DisplayImageTool.cpp) and the floor
// (bench/floors/DisplayImageFloor.c: a DCT-scaled decode, the same reduction to 1024 pixels and
// the encode of the cache file) each run as a whole process, and each also with --baseline, which
// starts up and ends without work; each side's start-up median is taken off its work median, so
// both count the work alone. CPU time (user and system, every thread) is what the machine spends
// on the picture whatever else runs on it, which a busy machine leaves steadier than wall time.
#include "BenchPhotos.h"
#include "PeerProcess.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 15;
const String kCacheFile = u"{5A0C1E2B-3D4F-4A6B-8C9D-0E1F2A3B4C5D}.jpg";

// A photo-like JPEG of the size in a scratch folder of its own.
struct TFloorPhoto {
  String folder = IncludeTrailingPathDelimiter(CreateTempDirectory(u"quiltbook-floor-bench"));
  String photo = folder + u"photo.jpg";
  TFloorPhoto(int width, int height) {
    std::string bytes;
    if (EncodeImage(PhotoLikeImage(width, height), TImageFileFormat::Jpeg, bytes, 90) != TImageCodecStatus::Ok)
      std::abort();
    AtomicWriteFile(photo, bytes);
  }
  ~TFloorPhoto() {
    std::error_code ignored;
    std::filesystem::remove_all(StringToUtf8(folder), ignored);
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The four runs in turn, kRounds rounds; the medians of CPU time, start-up taken off.
void CompareWithFloor(benchmark::State& state, int width, int height) {
  TFloorPhoto photo(width, height);
  const std::string in = StringToUtf8(photo.photo), folder = StringToUtf8(photo.folder);
  const std::vector<std::string> runs[4] = {
      {BenchProgram("qb_display_image"), in, folder},
      {BenchProgram("qb_display_image"), in, folder, "--baseline"},
      {BenchProgram("display_image_floor"), in, folder + "floor.jpg"},
      {BenchProgram("display_image_floor"), "--baseline"},
  };
  std::vector<double> cpu[4], wall[4];
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round)
      for (int i = 0; i < 4; ++i) {
        DeleteFile(photo.folder + kCacheFile);
        TProcessRun run = RunProcess(runs[i]);
        if (!run.ok) {
          state.SkipWithError("a display picture process failed");
          return;
        }
        cpu[i].push_back(run.cpuSeconds * 1000);
        wall[i].push_back(run.seconds * 1000);
      }
  }
  const double ours = Median(cpu[0]) - Median(cpu[1]), floor = Median(cpu[2]) - Median(cpu[3]);
  state.counters["ours_cpu_ms"] = ours;
  state.counters["ours_startup_cpu_ms"] = Median(cpu[1]);
  state.counters["floor_cpu_ms"] = floor;
  state.counters["floor_startup_cpu_ms"] = Median(cpu[3]);
  state.counters["ours_wall_ms"] = Median(wall[0]) - Median(wall[1]);
  state.counters["floor_wall_ms"] = Median(wall[2]) - Median(wall[3]);
  state.counters["ours_vs_floor_cpu"] = floor > 0 ? ours / floor : -1;
}

void BM_DisplayImageVsFloorCpu6000x4000(benchmark::State& state) { CompareWithFloor(state, 6000, 4000); }
BENCHMARK(BM_DisplayImageVsFloorCpu6000x4000)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_DisplayImageVsFloorCpu4000x3000(benchmark::State& state) { CompareWithFloor(state, 4000, 3000); }
BENCHMARK(BM_DisplayImageVsFloorCpu4000x3000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
