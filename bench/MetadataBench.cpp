// Reading Exif and IPTC metadata of every photo fixture, 20 passes, against the peers (exiv2 -pa,
// exiftool -fast) and the floor (a plain C program) reading the same files as often; ours in
// process, the others as processes with their start-up taken off.
#include "BenchSkip.h"
#include "PeerProcess.h"
#include "imaging/metadata/JPEGMetadata.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kPasses = 20;

std::vector<std::string> FixtureFiles() {
  const char* env = std::getenv("QB_SHARED_FIXTURES");
  std::filesystem::path dir = env && *env ? std::filesystem::path(env)
                                          : std::filesystem::path(QB_SOURCE_DIR).parent_path() / "shared" / "fixtures";
  dir /= "photos";
  std::vector<std::string> files;
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".jpg") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// What the main window reads for a memo and a title: Exif and IPTC through one open.
// Out of line, so a profiler can collect just this.
[[gnu::noinline]] void ReadMetadata(const std::string& file) {
  String path = Utf8ToString(file);
  TExifInfo exif;
  exif.OnError = [](TExifInfo&, int, bool& allow) { allow = false; };
  TIPTCData iptc;
  try {
    ReadJPEGMetadata(path, exif, iptc);
  } catch (const Exception&) {
  }
  try {
    benchmark::DoNotOptimize(exif.Make() + exif.Model() + exif.DateTimeOriginalText());
    if (exif.TagExists(0x829A, eiExif)) benchmark::DoNotOptimize(exif.ExposureTime().Text());
    if (exif.TagExists(0x829D, eiExif)) benchmark::DoNotOptimize(exif.FNumber().Text());
    if (exif.TagExists(0x920A, eiExif)) benchmark::DoNotOptimize(exif.FocalLength().Text());
    if (exif.ISOSpeedRatingCount() > 0) benchmark::DoNotOptimize(exif.ISOSpeedRatings(0));
    if (exif.TagExists(0x8822, eiExif)) benchmark::DoNotOptimize(exif.ExposureProgramText());
    if (exif.TagExists(0x9207, eiExif)) benchmark::DoNotOptimize(exif.MeteringModeText());
    benchmark::DoNotOptimize(iptc.CaptionOrAbstract());
  } catch (const Exception&) {
  }
}

void BM_ReadMetadataOfAllFixtures(benchmark::State& state) {
  std::vector<std::string> files = FixtureFiles();
  if (files.empty()) {
    SkipBenchmark(state, "photo fixtures absent");
    return;
  }
  for (auto _ : state)
    for (const std::string& f : files) ReadMetadata(f);
  state.counters["files"] = static_cast<double>(files.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}
BENCHMARK(BM_ReadMetadataOfAllFixtures)->Iterations(kPasses)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The same 880 reads (20 passes over the fixtures) by ours in process, the C floor, exiv2 -pa
// and exiftool -fast, in turn, 5 rounds (exiftool, at seconds a round, once); medians and ratios.
// The floor and the peers run as processes: every ratio takes their start-up off their times so
// that they compare with ours in process (floor_start_ms: the floor run with no passes;
// exiv2_start_ms and exiftool_start_ms: the tools' version runs, through the same shell).
void BM_MetadataPeers(benchmark::State& state) {
  std::vector<std::string> files = FixtureFiles();
  if (files.empty()) {
    SkipBenchmark(state, "photo fixtures absent");
    return;
  }
  std::filesystem::path list = std::filesystem::temp_directory_path() / "quiltbook-bench-files.txt";
  {
    std::ofstream out(list);
    for (int i = 0; i < kPasses; ++i)
      for (const std::string& f : files) out << f << '\n';
  }
  std::vector<std::string> floor = {BenchProgram("metadata_floor"), std::to_string(kPasses)};
  floor.insert(floor.end(), files.begin(), files.end());
  // The floor with no passes: what starting its process costs, within floor_ms.
  std::vector<std::string> floorStart = floor;
  floorStart[1] = "0";
  const std::string exiv2 = "xargs -d '\\n' exiv2 -pa < '" + list.string() + "' >/dev/null 2>&1";
  const std::string exiftool = "exiftool -fast -q -q -@ '" + list.string() + "' >/dev/null 2>&1";
  bool haveExiv2 = ToolInstalled("exiv2"), haveExiftool = ToolInstalled("exiftool");
  std::vector<double> ours, floors, floorStarts, exiv2s, exiftools;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      auto start = std::chrono::steady_clock::now();
      for (int pass = 0; pass < kPasses; ++pass)
        for (const std::string& f : files) ReadMetadata(f);
      ours.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (TProcessRun r = RunProcess(floor); r.ok) floors.push_back(r.seconds * 1000);
      if (TProcessRun r = RunProcess(floorStart); r.ok) floorStarts.push_back(r.seconds * 1000);
      if (haveExiv2)
        if (TProcessRun r = RunProcess({"sh", "-c", exiv2}); r.ok) exiv2s.push_back(r.seconds * 1000);
      if (haveExiftool && round == 0)
        if (TProcessRun r = RunProcess({"sh", "-c", exiftool}); r.ok) exiftools.push_back(r.seconds * 1000);
    }
  }
  std::filesystem::remove(list);
  state.counters["reads"] = double(files.size() * kPasses);
  state.counters["ours_ms"] = Median(ours);
  if (!floors.empty() && !floorStarts.empty()) {
    state.counters["floor_ms"] = Median(floors);
    state.counters["floor_start_ms"] = Median(floorStarts);
    state.counters["ours_vs_floor"] = Median(ours) / (Median(floors) - Median(floorStarts));
  }
  if (!exiv2s.empty()) {
    const double start = StartUpSeconds({"sh", "-c", "exiv2 --version >/dev/null 2>&1"}) * 1000;
    state.counters["exiv2_ms"] = Median(exiv2s);
    state.counters["exiv2_start_ms"] = start;
    state.counters["exiv2_vs_ours"] = (Median(exiv2s) - start) / Median(ours);
  }
  if (!exiftools.empty()) {
    const double start = StartUpSeconds({"sh", "-c", "exiftool -ver >/dev/null 2>&1"}, 3) * 1000;
    state.counters["exiftool_ms"] = Median(exiftools);
    state.counters["exiftool_start_ms"] = start;
    state.counters["exiftool_vs_ours"] = (Median(exiftools) - start) / Median(ours);
  }
}
BENCHMARK(BM_MetadataPeers)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
