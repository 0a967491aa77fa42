// The upload worker sending camera photos (the shared fixtures, repeated) to the stand-in service
// on the loopback interface, against curl posting the same multipart requests one by one in one
// process; and the worker's peak memory as the number of photos grows.
#include "PeerProcess.h"
#include "support/FakePhotoService.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kPhotos = 50;
constexpr int kRuns = 15;

std::vector<std::string> CameraPhotos() {
  const char* shared = std::getenv("QB_SHARED_FIXTURES");
  const std::filesystem::path folder =
      std::filesystem::path(shared && *shared ? shared : QB_SOURCE_DIR "/../shared/fixtures") / "photos";
  std::vector<std::string> photos;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file() && entry.path().extension() == ".jpg" && entry.path().stem() != "corrupted")
      photos.push_back(entry.path().string());
  std::sort(photos.begin(), photos.end());
  return photos;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::vector<TFakeRule> ServiceRules() {
  TFakeRule nop;
  nop.path = "/rest/nop";
  nop.body = "<rsp stat=\"ok\"><info><user_id>1</user_id></info></rsp>";
  TFakeRule add;
  add.method = "POST";
  add.path = "/rest/photo_add";
  add.body = "<rsp stat=\"ok\"><info><photo_id>{photo_id}</photo_id></info></rsp>";
  return {nop, add};
}

// curl's arguments for the same requests: Basic authentication, no-cache, no 100-continue, the
// file part as image/jpeg, the texts as UTF-8 parts. Each request on a connection of its own, as
// ours: the stand-in answers a second request on a kept connection only after a pause of its own.
std::vector<std::string> CurlArguments(const std::string& base, const std::vector<std::string>& photos, int count) {
  std::vector<std::string> argv{"curl"};
  for (int i = 0; i < count; ++i) {
    if (i > 0) argv.push_back("--next");
    for (const char* a : {"-s", "-f", "-o", "/dev/null", "-u", "bench@example.jp:pw", "-H", "Cache-Control: no-cache",
                          "-H", "Expect:", "-H", "Connection: close"})
      argv.push_back(a);
    const std::string text = ";type=text/plain; charset=utf-8;encoder=8bit";
    for (const std::string& field :
         {"photo=@" + photos[size_t(i) % photos.size()] + ";type=image/jpeg", std::string("album_id=1"),
          "photo_title=写真" + std::to_string(i + 1) + text, "description=ベンチマーク" + text, "tag=海 夏" + text}) {
      argv.push_back("-F");
      argv.push_back(field);
    }
    argv.push_back(base + "/rest/photo_add");
  }
  return argv;
}

std::vector<std::string> OurArguments(const std::string& base, const std::vector<std::string>& photos, int count) {
  std::vector<std::string> argv{BenchProgram("qb_upload_photos"), base, std::to_string(count)};
  argv.insert(argv.end(), photos.begin(), photos.end());
  return argv;
}

// Each program sends count photos to a fresh stand-in; false when it failed.
bool Run(const std::vector<std::string>& argv, TProcessRun& run) {
  run = RunProcess(argv);
  return run.ok;
}

// Whole processes sending 1 and 50 photos: the difference is the cost of 49 uploads without
// either program's start, the figure the two are compared by; the whole runs are given too.
void BM_UploadPhotosPeers(benchmark::State& state) {
  const std::vector<std::string> photos = CameraPhotos();
  if (photos.empty()) {
    state.SkipWithError("shared photo fixtures absent");
    return;
  }
  if (!ToolInstalled("curl")) {
    state.SkipWithError("curl is missing: run scripts/install-deps.sh --bench");
    return;
  }
  std::vector<double> ours1, ours50, curl1, curl50;
  double bytes = 0;
  for (int i = 0; i < kPhotos; ++i) bytes += double(std::filesystem::file_size(photos[size_t(i) % photos.size()]));
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      for (int count : {1, kPhotos}) {
        TProcessRun r;
        {
          TFakePhotoService service(ServiceRules());
          if (!Run(OurArguments(service.BaseUrl(), photos, count), r)) {
            state.SkipWithError("qb_upload_photos failed");
            return;
          }
        }
        (count == 1 ? ours1 : ours50).push_back(r.seconds);
        {
          TFakePhotoService service(ServiceRules());
          if (!Run(CurlArguments(service.BaseUrl(), photos, count), r)) {
            state.SkipWithError("curl failed");
            return;
          }
        }
        (count == 1 ? curl1 : curl50).push_back(r.seconds);
      }
    }
  }
  const double oursPerPhoto = (Median(ours50) - Median(ours1)) / (kPhotos - 1);
  const double curlPerPhoto = (Median(curl50) - Median(curl1)) / (kPhotos - 1);
  state.counters["photos"] = kPhotos;
  state.counters["upload_MB"] = bytes / 1e6;
  state.counters["ours_process_s"] = Median(ours50);
  state.counters["curl_process_s"] = Median(curl50);
  state.counters["ours_per_photo_ms"] = oursPerPhoto * 1e3;
  state.counters["curl_per_photo_ms"] = curlPerPhoto * 1e3;
  state.counters["ours_vs_curl_per_photo"] = oursPerPhoto / curlPerPhoto;
  state.counters["ours_vs_curl_process"] = Median(ours50) / Median(curl50);
}
BENCHMARK(BM_UploadPhotosPeers)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The worker's peak memory does not grow with the number of photos it sends: every file is sent
// in both runs, 25 and 100 photos.
void BM_UploadPhotosMemory(benchmark::State& state) {
  const std::vector<std::string> photos = CameraPhotos();
  if (photos.empty()) {
    state.SkipWithError("shared photo fixtures absent");
    return;
  }
  for (auto _ : state) {
    for (int count : {int(photos.size()), 4 * int(photos.size())}) {
      TFakePhotoService service(ServiceRules());
      TProcessRun r;
      if (!Run(OurArguments(service.BaseUrl(), photos, count), r)) {
        state.SkipWithError("qb_upload_photos failed");
        return;
      }
      state.counters[count == int(photos.size()) ? "peak_MiB_each_once" : "peak_MiB_each_4_times"] = r.peakMiB;
    }
  }
  state.counters["files"] = double(photos.size());
}
BENCHMARK(BM_UploadPhotosMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
