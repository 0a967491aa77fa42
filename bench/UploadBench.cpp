// The upload of camera photos (the shared fixtures, repeated) to the stand-in service on the
// loopback interface: the link-and-upload dialog from its click to the completion text against a
// shell loop of curl posting the same files, one process each; the upload worker alone against
// curl posting the same multipart requests one by one in one process; and the worker's peak
// memory as the number of photos grows.
#include "BenchApplication.h"
#include "BenchSkip.h"
#include "PeerProcess.h"
#include "app/FrmQB_PhotozouAssociation.h"
#include "model/AlbumSet.h"
#include "platform/windows/Application.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Forms.h"
#include "sharing/Photozou.h"
#include "support/FakePhotoService.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Photo files of a camera's size in a scratch folder, removed afterwards: each fixture followed
// by filler bytes up to 2.5 to 3.8 MB (the upload sends a file's bytes whatever they are), count
// files of some 3.1 MB on average.
struct TCameraSizedPhotos {
  std::filesystem::path folder;
  std::vector<std::string> files;
  double bytes = 0;
  TCameraSizedPhotos(const std::vector<std::string>& fixtures, int count) {
    char pattern[] = "/tmp/qb-upload-bench-XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder = pattern;
    std::string filler(1 << 16, '\0');
    for (size_t i = 0; i < filler.size(); ++i) filler[i] = char((i * 2654435761u) >> 13);
    for (int i = 0; i < count; ++i) {
      std::ifstream in(fixtures[size_t(i) % fixtures.size()], std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const size_t size = 2500000 + size_t(i) * 1300000 / size_t(std::max(1, count - 1));
      while (bytes.size() < size) bytes.append(filler, 0, std::min(filler.size(), size - bytes.size()));
      const std::string path = (folder / ("photo" + std::to_string(i + 1) + ".jpg")).string();
      std::ofstream(path, std::ios::binary) << bytes;
      files.push_back(path);
      this->bytes += double(bytes.size());
    }
  }
  ~TCameraSizedPhotos() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
  TCameraSizedPhotos(const TCameraSizedPhotos&) = delete;
  TCameraSizedPhotos& operator=(const TCameraSizedPhotos&) = delete;
};

// A shell quoting of text.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The shell loop of the peer: one curl process per photo, each posting what the dialog posts
// (the file as image/jpeg, the album id, title, comment and tags as UTF-8) with the account,
// without waiting for a 100 Continue.
std::string CurlLoop(const std::string& base, const std::vector<std::string>& photos, int count) {
  std::string files;
  for (int i = 0; i < count; ++i) files += " " + ShellQuoted(photos[size_t(i) % photos.size()]);
  const std::string text = ";type=text/plain; charset=utf-8;encoder=8bit";
  return "n=0; for f in" + files +
         "; do n=$((n+1)); curl -s -f -o /dev/null -u bench@example.jp:pw -H 'Cache-Control: no-cache' "
         "-H 'Expect:' -F \"photo=@$f;type=image/jpeg\" -F album_id=1 -F \"photo_title=写真$n" +
         text + "\" -F " + ShellQuoted("description=ベンチマーク" + text) + " -F " + ShellQuoted("tag=海 夏" + text) +
         " " + base + "/rest/photo_add || exit 1; done";
}

// The dialog as the photo list hands it over, linked to service album 1, uploading count photos
// with titles, comments and tags (so that it asks nothing): the seconds from the click to the
// completion text, or a negative number when the upload did not complete.
double DialogUpload(const std::string& base, const std::vector<std::string>& photos, int count) {
  setenv("QUILTBOOK_SERVICE_API", base.c_str(), 1);
  TQB_Albums set;
  auto* album = new TQB_Album();
  album->Title = u"ベンチマーク";
  album->Photozo_AlbumID = 1;
  set.Add(album);
  auto* page = new TQB_Page(&album->PageTitleDefault(), &set.AllPhotos());
  album->Add(page);
  for (int i = 0; i < count; ++i) {
    auto* photo = new TQB_Photo();
    photo->FilePath = Utf8ToString(photos[size_t(i) % photos.size()]);
    photo->Title = u"写真" + IntToStr(i + 1);
    photo->Comment = u"ベンチマーク";
    photo->Tags().SetDelimitedText(u"海 夏");
    page->Photos().Add(photo);
  }
  TPhotozou client;
  client.Email = u"bench@example.jp";
  client.Password = u"pw";
  client.UserID = u"1";
  auto service = std::make_unique<TPhotozou_Album>();
  service->album_id = 1;
  service->name = u"ベンチマーク";
  service->description = u"ベンチマーク";
  TPhotozou_Album* linked = service.get();
  client.Albums().Add(std::move(service));

  using TClock = std::chrono::steady_clock;
  TClock::time_point start, end;
  bool completed = false;
  const String done = IntToStr(count) + u"枚の写真のアップロードが完了しました。";
  SetMessageDlgHandlerForTesting([&](const String& text, TMsgDlgType, int, bool) {
    if (text == done) {
      end = TClock::now();
      completed = true;
    }
    return int(mrOk);
  });
  // The dialog runs its own modal loop until the upload ends: the main window's benchmarks answer
  // modal forms at once (PrepareMainWindowBench), which would close it before the click.
  SetModalHandlerForTesting(nullptr);
  {
    TfrmPhotozou_Association dialog;
    dialog.Album = album;
    dialog.Client = &client;
    dialog.cmbPhotozouAlbum.Items.AddObject(linked->name, linked);
    dialog.cmbPhotozouAlbum.ItemsChanged();
    dialog.cmbPhotozouAlbum.SetItemIndex(1);
    dialog.cmbPhotozouAlbumSelect();
    Application()->Queue([&] {
      start = TClock::now();
      dialog.btnUpload.Click();
    });
    dialog.ShowModal();
  }
  SetMessageDlgHandlerForTesting(nullptr);
  set.freeAllAlbums();
  unsetenv("QUILTBOOK_SERVICE_API");
  return completed ? std::chrono::duration<double>(end - start).count() : -1;
}

// The whole upload as the user sees it, from the click to "50枚の写真のアップロードが完了しました。",
// of 50 camera-sized photos (150 MB), against the shell loop of curl, each to a fresh stand-in,
// in turns; the ratio of the medians is the figure the two are compared by. The dialog runs in
// this process; the loop is a shell whose own start-up (sh -c true) is taken off, while its curl
// process a photo is how it works, as the dialog's request a photo is ours.
void BM_UploadDialogVsCurlLoop(benchmark::State& state) {
  const std::vector<std::string> fixtures = CameraPhotos();
  if (fixtures.empty()) {
    SkipBenchmark(state, "shared photo fixtures absent");
    return;
  }
  if (!ToolInstalled("curl")) {
    state.SkipWithError("curl is missing: run scripts/install-deps.sh --bench");
    return;
  }
  EnsureBenchApplication();
  const TCameraSizedPhotos scratch(fixtures, kPhotos);
  const std::vector<std::string>& photos = scratch.files;
  if (int(photos.size()) != kPhotos) {
    state.SkipWithError("the scratch photos could not be written");
    return;
  }
  constexpr int kTurns = 5;
  std::vector<double> ours, curl;
  const double bytes = scratch.bytes;
  for (auto _ : state) {
    for (int turn = 0; turn < kTurns; ++turn) {
      {
        TFakePhotoService service(ServiceRules());
        const double seconds = DialogUpload(service.BaseUrl(), photos, kPhotos);
        if (seconds < 0) {
          state.SkipWithError("the dialog's upload did not complete");
          return;
        }
        ours.push_back(seconds);
      }
      {
        TFakePhotoService service(ServiceRules());
        TProcessRun r;
        if (!Run({"sh", "-c", CurlLoop(service.BaseUrl(), photos, kPhotos)}, r)) {
          state.SkipWithError("the curl loop failed");
          return;
        }
        curl.push_back(r.seconds);
      }
    }
  }
  const double shellStart = StartUpSeconds({"sh", "-c", "true"});
  state.counters["photos"] = kPhotos;
  state.counters["upload_MB"] = bytes / 1e6;
  state.counters["dialog_s"] = Median(ours);
  state.counters["curl_loop_s"] = Median(curl) - shellStart;
  state.counters["dialog_vs_curl_loop"] = Median(ours) / (Median(curl) - shellStart);
}
BENCHMARK(BM_UploadDialogVsCurlLoop)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Whole processes sending 1 and 50 photos: the difference is the cost of 49 uploads without
// either program's start, the one figure the two are compared by; the whole runs, each with its
// own program's start-up, are given beside it but divide nothing.
void BM_UploadPhotosPeers(benchmark::State& state) {
  const std::vector<std::string> photos = CameraPhotos();
  if (photos.empty()) {
    SkipBenchmark(state, "shared photo fixtures absent");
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
}
BENCHMARK(BM_UploadPhotosPeers)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The worker's peak memory does not grow with the number of photos it sends: every file is sent
// in both runs, 25 and 100 photos.
void BM_UploadPhotosMemory(benchmark::State& state) {
  const std::vector<std::string> photos = CameraPhotos();
  if (photos.empty()) {
    SkipBenchmark(state, "shared photo fixtures absent");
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
