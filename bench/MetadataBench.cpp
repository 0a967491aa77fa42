// Reading Exif and IPTC metadata of every photo fixture, 100 passes, against the reference tool
// (exiv2 -pa, or exiftool -fast) reading the same files 100 times in one run.
#include "imaging/metadata/ExifInfo.h"
#include "imaging/metadata/IPTC.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kPasses = 100;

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

// What the main window reads for a memo and a title.
void ReadMetadata(const std::string& file) {
  String path = Utf8ToString(file);
  TExifInfo exif;
  exif.OnError = [](TExifInfo&, int, bool& allow) { allow = false; };
  try {
    exif.SetImageFileName(path);
    benchmark::DoNotOptimize(exif.Make() + exif.Model() + exif.DateTimeOriginalText());
    if (exif.TagExists(0x829A, eiExif)) benchmark::DoNotOptimize(exif.ExposureTime().Text());
    if (exif.TagExists(0x829D, eiExif)) benchmark::DoNotOptimize(exif.FNumber().Text());
    if (exif.TagExists(0x920A, eiExif)) benchmark::DoNotOptimize(exif.FocalLength().Text());
    if (exif.ISOSpeedRatingCount() > 0) benchmark::DoNotOptimize(exif.ISOSpeedRatings(0));
    if (exif.TagExists(0x8822, eiExif)) benchmark::DoNotOptimize(exif.ExposureProgramText());
    if (exif.TagExists(0x9207, eiExif)) benchmark::DoNotOptimize(exif.MeteringModeText());
  } catch (const Exception&) {
  }
  try {
    TIPTCData iptc;
    iptc.LoadFromJPEG(path);
    benchmark::DoNotOptimize(iptc.CaptionOrAbstract());
  } catch (const Exception&) {
  }
}

void BM_ReadMetadataOfAllFixtures(benchmark::State& state) {
  std::vector<std::string> files = FixtureFiles();
  if (files.empty()) {
    state.SkipWithError("photo fixtures absent");
    return;
  }
  for (auto _ : state)
    for (const std::string& f : files) ReadMetadata(f);
  state.counters["files"] = static_cast<double>(files.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}
BENCHMARK(BM_ReadMetadataOfAllFixtures)->Iterations(kPasses)->Unit(benchmark::kMillisecond);

bool Installed(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// One run of the reference tool over every fixture 100 times; its time per pass is reported,
// next to the run's wall time, which includes one start-up of the tool.
void BM_ReferenceToolOnAllFixtures(benchmark::State& state) {
  std::vector<std::string> files = FixtureFiles();
  bool exiv2 = Installed("exiv2");
  if (files.empty() || (!exiv2 && !Installed("exiftool"))) {
    state.SkipWithError(files.empty() ? "photo fixtures absent" : "neither exiv2 nor exiftool installed");
    return;
  }
  std::filesystem::path list = std::filesystem::temp_directory_path() / "quiltbook-bench-files.txt";
  {
    std::ofstream out(list);
    for (int i = 0; i < kPasses; ++i)
      for (const std::string& f : files) out << f << '\n';
  }
  std::string command = exiv2 ? "xargs -d '\\n' exiv2 -pa < '" + list.string() + "' >/dev/null 2>&1"
                              : "exiftool -fast -q -q -@ '" + list.string() + "' >/dev/null 2>&1";
  state.SetLabel(exiv2 ? "exiv2 -pa" : "exiftool -fast");
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(command.c_str());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(rc);
  }
  std::filesystem::remove(list);
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["ms_per_pass"] = seconds * 1000 / kPasses;
}
BENCHMARK(BM_ReferenceToolOnAllFixtures)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
