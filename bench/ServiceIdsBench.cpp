// The ids the service gives for an upload, on a large album set: 40 albums of 300 photos and of
// 3,000 photos (12,000 and 120,000, each with the 50 photos uploaded: 12,050 and 120,050), and
// one album of 120,000 photos of which the 50 uploaded are the only ones without an id; the
// photo list open over the main window and the link-and-upload dialog over it, the stand-in
// service answering each photo 0.1 s after it has come. Figures: the time the photo list takes
// to open, the longest step of the window's thread during the upload (nothing repaints and no
// button answers meanwhile), the time from a reply to its id in the recovery folder (the longest
// and the mean), the ids there at the end; and a polite end 2 s into an upload: the time until
// the window has saved, closed and gone, the photos the service was sent after it was asked, and
// the ids saved against those the service gave. The smaller set is the peer of the larger.
#include "BenchAlbums.h"
#include "BenchMainWindow.h"
#include "app/FrmQB_Main.h"
#include "app/FrmQB_PhotoList.h"
#include "app/FrmQB_PhotozouAssociation.h"
#include "model/AppFolders.h"
#include "model/RecoveryFiles.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/Forms.h"
#include "sharing/UploadThread.h"
#include "support/FakePhotoService.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kAlbums = 40;
constexpr int kUploaded = 50;
constexpr int kReplyDelayMs = 100;

std::vector<TFakeRule> ServiceRules() {
  return {FakeRule("GET", "/rest/nop", "<rsp stat=\"ok\"><info><user_id>1</user_id></info></rsp>"),
          FakeRule("GET", "/rest/photo_album", "<rsp stat=\"ok\"><info></info></rsp>"),
          FakeRule("POST", "/rest/photo_add_album", "<rsp stat=\"ok\"><info><album_id>7</album_id></info></rsp>"),
          FakeRule("POST", "/rest/photo_add", "<rsp stat=\"ok\"><info><photo_id>{photo_id}</photo_id></info></rsp>",
                   kReplyDelayMs)};
}

// The photos of a file with a service id: each such photo element holds one "ptzid" attribute
// (the album files are UTF-16LE).
int IdsInFile(const String& file) {
  static const std::string attribute = [] {
    std::string bytes;
    for (char c : std::string(" ptzid=\"")) bytes += c, bytes += '\0';
    return bytes;
  }();
  std::string bytes;
  try {
    bytes = ReadFileBytes(file);
  } catch (...) {
    return 0;
  }
  int n = 0;
  for (size_t at = bytes.find(attribute); at != std::string::npos; at = bytes.find(attribute, at + 1)) ++n;
  return n;
}

// When each photo came to the service, recorded on the service's thread.
class TSentPhotos {
public:
  explicit TSentPhotos(TFakePhotoService& service) {
    service.SetRecorder([this](const TRecordedRequest& r) {
      if (r.path != "/rest/photo_add") return;
      std::lock_guard<std::mutex> lock(FMutex);
      FTimes.push_back(TClock::now());
    });
  }
  std::vector<TClock::time_point> Times() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FTimes;
  }

private:
  mutable std::mutex FMutex;
  std::vector<TClock::time_point> FTimes;
};

// Watches, on a thread of its own, the photos the service has had and the ids in a file beyond
// those it held before (the file read again only when it was replaced): when each count was
// first seen.
class TIdWatch {
public:
  TIdWatch(const TSentPhotos& sent, String file, int idsBefore)
      : FSent(sent), FFile(std::move(file)), FPath(StringToUtf8(FFile)), FIdsBefore(idsBefore) {
    FThread = std::thread([this] { Run(); });
  }
  ~TIdWatch() { Stop(); }
  void Stop() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
  }
  // Seconds from each reply (its request's arrival and the service's delay) to its id on disk.
  std::vector<double> Latencies() const {
    std::vector<double> seconds;
    for (size_t i = 0; i < FRequests.size() && i < FOnDisk.size(); ++i)
      seconds.push_back(std::max(0.0, std::chrono::duration<double>(FOnDisk[i] - FRequests[i]).count() -
                                          kReplyDelayMs / 1000.0));
    return seconds;
  }
  int OnDisk() const { return FOnDiskCount.load(); }

private:
  void Run() {
    struct stat seen {};
    while (!FStop) {
      const auto now = TClock::now();
      FRequests = FSent.Times();
      struct stat st {};
      if (::stat(FPath.c_str(), &st) == 0 &&
          (st.st_ino != seen.st_ino || st.st_mtim.tv_nsec != seen.st_mtim.tv_nsec ||
           st.st_mtim.tv_sec != seen.st_mtim.tv_sec || st.st_size != seen.st_size)) {
        seen = st;
        const size_t ids = size_t(std::max(0, IdsInFile(FFile) - FIdsBefore));
        while (FOnDisk.size() < ids) FOnDisk.push_back(now);
        FOnDiskCount = int(FOnDisk.size());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  const TSentPhotos& FSent;
  const String FFile;
  const std::string FPath;
  const int FIdsBefore;
  std::atomic<bool> FStop{false};
  std::atomic<int> FOnDiskCount{0};
  std::vector<TClock::time_point> FRequests, FOnDisk;
  std::thread FThread;
};

// The set's shape: kAlbums albums of photosEach photos besides the shown album, which holds the
// kUploaded photos to upload; or (oneAlbum) the shown album alone, of photosEach photos with the
// kUploaded among them, all the others uploaded before.
struct TSetShape {
  int photosEach = 0;
  bool oneAlbum = false;
  int Photos() const { return oneAlbum ? photosEach : kAlbums * photosEach + kUploaded; }
};

// The main window with the set of shape, the kUploaded photos to upload (the program's sample
// pictures) on the uploaded album's first page, everything saved.
std::unique_ptr<TfrmAlbumMain> LargeSetWindow(const TSetShape& shape, TQB_Album*& uploaded) {
  auto w = ShownWindowWithNewAlbum();
  uploaded = w->CurrentAlbum();
  if (shape.oneAlbum) {
    BuildBenchAlbums(*w->Albums(), 1, (shape.photosEach - kUploaded) / kBenchPhotosPerPage);
    uploaded = w->Albums()->GetItem(w->Albums()->Count() - 1);
    GiveServiceIds(*uploaded);
    w->ShowPage(uploaded, 0, true);
  } else {
    BuildBenchAlbums(*w->Albums(), kAlbums, shape.photosEach / kBenchPhotosPerPage);
  }
  AddPhotosToUpload(*w->Albums(), *uploaded->GetItem(0), SampleImagesFolder, kUploaded);
  w->Albums()->Photozou_Email = u"bench@example.jp";
  w->Albums()->Photozou_PW = u"pw";
  w->SaveAll();
  return w;
}

struct TUploadFigures {
  double listOpenSeconds = 0;
  double longestStepMs = 0;
  std::vector<double> latencies;
  int idsOnDisk = 0;
  double endSeconds = 0;
  int idsGiven = 0, idsSaved = 0;
  int requests = 0, requestsAfterEnd = 0;
};

// Opens the photo list and uploads through it; with endAfter > 0, the program is asked to end
// politely endAfter seconds into the upload.
TUploadFigures Upload(const TSetShape& shape, double endAfter) {
  TUploadFigures figures;
  TScratchHome home;
  TFakePhotoService service(ServiceRules());
  TSentPhotos sent(service);
  setenv("QUILTBOOK_SERVICE_API", service.BaseUrl().c_str(), 1);
  TQB_Album* uploaded = nullptr;
  auto w = LargeSetWindow(shape, uploaded);
  const String albumFile = DataFolder + uploaded->GUID + u".qbf";
  // Ids the album held before the upload, in its file and in the model.
  const int idsBefore = IdsInFile(albumFile);
  int modelIdsBefore = 0;
  for (const TQB_Page* page : *uploaded)
    for (const TQB_Photo* photo : page->Photos()) modelIdsBefore += photo->Photozou_ID != 0;
  TIdWatch watch(sent, RecoveryFolderOf(DataFolder) + uploaded->GUID + u".qbf", idsBefore);
  TClock::time_point endAsked = TClock::time_point::max();
  const auto listAsked = TClock::now();
  SetModalHandlerForTesting([&](TForm& form) {
    if (auto* list = dynamic_cast<TfrmPhotoList*>(&form)) {
      figures.listOpenSeconds = std::chrono::duration<double>(TClock::now() - listAsked).count();
      list->btnSyncToPhotozou.Click();
      return int(mrCancel);
    }
    if (auto* upload = dynamic_cast<TfrmPhotozou_Association*>(&form)) {
      upload->btnUpload.Click();
      const auto start = TClock::now();
      // The dialog's loop: each turn serves what arrived (the worker's calls, timers, repaints).
      while (upload->Worker().Busy() && upload->ModalResult() == 0) {
        if (endAfter > 0 && TClock::now() - start > std::chrono::duration<double>(endAfter)) {
          endAsked = TClock::now();
          w->CloseOnRequest();
          break;
        }
        const auto before = TClock::now();
        ServeEvents(false, 5);
        figures.longestStepMs =
            std::max(figures.longestStepMs, std::chrono::duration<double, std::milli>(TClock::now() - before).count());
      }
      return upload->ModalResult() ? upload->ModalResult() : int(mrOk);
    }
    return int(mrOk);
  });
  w->Action(u"actAlbum_ListAndShare")->Execute();
  SetModalHandlerForTesting([](TForm&) { return int(mrOk); });
  for (const TQB_Page* page : *uploaded)
    for (const TQB_Photo* photo : page->Photos()) figures.idsGiven += photo->Photozou_ID != 0;
  figures.idsGiven -= modelIdsBefore;
  if (endAfter > 0) {
    w.reset();
    figures.endSeconds = std::chrono::duration<double>(TClock::now() - endAsked).count();
    figures.idsSaved = IdsInFile(albumFile) - idsBefore;
  } else {
    // The last write on its way.
    const auto limit = TClock::now() + std::chrono::seconds(30);
    ServeEventsUntil([&] { return watch.OnDisk() >= figures.idsGiven || TClock::now() > limit; }, 10);
    w.reset();
  }
  watch.Stop();
  service.Stop();
  const std::vector<TClock::time_point> times = sent.Times();
  figures.requests = int(times.size());
  figures.requestsAfterEnd = int(std::count_if(times.begin(), times.end(), [&](auto t) { return t > endAsked; }));
  figures.latencies = watch.Latencies();
  figures.idsOnDisk = watch.OnDisk();
  unsetenv("QUILTBOOK_SERVICE_API");
  return figures;
}

void BM_ServiceIdsOnLargeSet(benchmark::State& state) {
  const TSetShape shape{int(state.range(0)), state.range(1) != 0};
  PrepareMainWindowBench();
  TUploadFigures upload, end;
  for (auto _ : state) {
    upload = Upload(shape, 0);
    end = Upload(shape, 2.0);
  }
  const double mean = upload.latencies.empty()
                          ? 0
                          : std::accumulate(upload.latencies.begin(), upload.latencies.end(), 0.0) /
                                double(upload.latencies.size());
  state.counters["photos"] = shape.Photos();
  state.counters["albums"] = shape.oneAlbum ? 1 : kAlbums + 1;
  state.counters["list_open_s"] = upload.listOpenSeconds;
  state.counters["longest_gui_step_ms"] = upload.longestStepMs;
  state.counters["id_to_disk_max_s"] =
      upload.latencies.empty() ? 0 : *std::max_element(upload.latencies.begin(), upload.latencies.end());
  state.counters["id_to_disk_mean_s"] = mean;
  state.counters["ids_on_disk"] = upload.idsOnDisk;
  state.counters["polite_end_s"] = end.endSeconds;
  state.counters["end_requests"] = end.requests;
  state.counters["end_requests_after_signal"] = end.requestsAfterEnd;
  state.counters["end_ids_given"] = end.idsGiven;
  state.counters["end_ids_saved"] = end.idsSaved;
}
// Arguments: photos in each album, and 1 for one album of that many photos.
BENCHMARK(BM_ServiceIdsOnLargeSet)
    ->Args({300, 0})
    ->Args({3000, 0})
    ->Args({120000, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
