// The main window's folder view opening a folder of camera-sized photos (4000 x 3000 JPEGs of about
// 1.2 MB without an Exif thumbnail: edited or exported photos, scans) with a cold cache file: 1,000
// and 4,000 of them. The view as the window makes it (draft thumbnails, the loader's threads)
// against the synchronous way as peer (the same view without the loader's threads, which returns
// from the listing only when the last thumbnail is made). Timed: until the folder is listed
// (AddImageFiles returns), until the first thumbnail and until the last; the longest the GUI thread
// was held at once after the listing (what a click waits for at worst); and the close: the view
// destroyed once its first thumbnail is made (the peer can be closed only when it is done). The GUI
// thread does nothing but serve the loader meanwhile, as an idle window does.
#include "BenchApplication.h"
#include "BenchPhotos.h"
#include "CpuClock.h"
#include "imaging/thumbnails/ImageListView.h"
#include "platform/windows/Application.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

double Ms(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One photo of the size a camera takes: smooth light with fine grain, about 1.2 MB as a JPEG. The
// folders hold hard links to it under names of their own (each its own cache key); its bytes stay
// in the page cache, as a folder's do once read.
struct TPhotoFolders {
  fs::path root = fs::temp_directory_path() / ("qb-folder-view-bench-" + std::to_string(::getpid()));
  fs::path photo = root / "photo.jpg";
  std::int64_t photoBytes = 0;
  TPhotoFolders() {
    fs::create_directories(root);
    TPixelImage image(4000, 3000);
    std::uint32_t seed = 12345;
    for (int y = 0; y < image.Height(); ++y) {
      std::uint32_t* row = image.ScanLine(y);
      for (int x = 0; x < image.Width(); ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int grain = int(seed >> 29) - 4;
        auto channel = [grain](int v) { return std::uint32_t(std::clamp(v + grain, 0, 255)); };
        row[x] = 0xFF000000u | channel(x * 200 / 4000 + 30) << 16 | channel(y * 180 / 3000 + 40) << 8 |
                 channel((x + y) * 120 / 7000 + 60);
      }
    }
    std::string bytes;
    if (EncodeImage(image, TImageFileFormat::Jpeg, bytes, 90) != TImageCodecStatus::Ok) return;
    photoBytes = std::int64_t(bytes.size());
    AtomicWriteFile(String(Utf8ToString(photo.string())), bytes);
  }
  ~TPhotoFolders() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path Folder(int count) {
    const fs::path dir = root / ("photos" + std::to_string(count));
    if (fs::exists(dir)) return dir;
    fs::create_directories(dir);
    for (int i = 0; i < count; ++i) fs::create_hard_link(photo, dir / ("IMG_" + std::to_string(10000 + i) + ".jpg"));
    return dir;
  }
};

TPhotoFolders& Photos() {
  static TPhotoFolders photos;
  return photos;
}

struct TTimes {
  double listed = 0, first = 0, all = 0, longestHold = 0, close = 0;
  int made = 0;
};

std::unique_ptr<TImageListView> FolderView(const fs::path& cache, bool threads) {
  auto view = std::make_unique<TImageListView>();
  view->SetCacheFileName(Utf8ToString(cache.string()));
  view->SetThumbSize(120);
  view->SetThumbnailMode(TIVThumbnailMode::tmDraft);
  view->SetUseThread(threads);
  view->SetViewStyle(TImageViewStyle::ivsThumbnail);
  return view;
}

// Lists the folder; with close, destroys the view once its first thumbnail is made.
TTimes Open(const fs::path& folder, bool threads, bool close) {
  const fs::path cache = Photos().root / "cache.tmp";
  fs::remove(cache);
  auto view = FolderView(cache, threads);
  TTimes times;
  TClock::time_point firstMade{};
  view->OnMakeThumbnail = [&](TImageListView*, TImageListItem*) {
    if (times.made++ == 0) firstMade = TClock::now();
  };
  const TClock::time_point start = TClock::now();
  view->AddImageFiles(Utf8ToString(folder.string()), true);
  times.listed = Ms(TClock::now() - start);
  while (view->Making() && !(close && times.made > 0)) {
    CheckSynchronize(1);
    // What the steps waiting now hold the GUI thread for.
    const TClock::time_point serving = TClock::now();
    if (CheckSynchronize(0)) times.longestHold = std::max(times.longestHold, Ms(TClock::now() - serving));
  }
  times.first = times.made > 0 ? Ms(firstMade - start) : 0;
  times.all = Ms(TClock::now() - start);
  if (close) {
    const TClock::time_point closing = TClock::now();
    view.reset();
    times.close = Ms(TClock::now() - closing);
  }
  return times;
}

void BM_FolderOfCameraPhotos(benchmark::State& state) {
  EnsureBenchApplication();
  const int count = int(state.range(0));
  const fs::path folder = Photos().Folder(count);
  TTimes ours, peer, oursClosed;
  for (auto _ : state) {
    ours = Open(folder, true, false);
    peer = Open(folder, false, false);
    oursClosed = Open(folder, true, true);
    state.SetIterationTime(ours.all / 1000);
  }
  if (ours.made != count || peer.made != count) {
    state.SkipWithError("the folder view did not make every thumbnail");
    return;
  }
  state.counters["photo_KiB"] = double(Photos().photoBytes) / 1024;
  state.counters["ours_listed_ms"] = ours.listed;
  state.counters["ours_first_thumbnail_ms"] = ours.first;
  state.counters["ours_all_thumbnails_ms"] = ours.all;
  state.counters["ours_longest_hold_ms"] = ours.longestHold;
  state.counters["ours_close_while_loading_ms"] = oursClosed.close;
  state.counters["sync_listed_ms"] = peer.listed;
  state.counters["sync_first_thumbnail_ms"] = peer.first;
  state.counters["sync_all_thumbnails_ms"] = peer.all;
  state.counters["sync_longest_hold_ms"] = peer.listed;
  state.counters["listed_speedup_vs_sync"] = peer.listed / std::max(ours.listed, 1e-3);
  state.counters["all_thumbnails_vs_sync"] = ours.all / peer.all;
}
BENCHMARK(BM_FolderOfCameraPhotos)->Arg(1000)->Arg(4000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- the view shown, photos that decode quickly

// A JPEG file with an Exif segment whose IFD1 holds a JPEG thumbnail (what phones and cameras
// write) in front of the picture's own segments.
std::string WithExifThumbnail(const std::string& picture, const std::string& thumbnail) {
  std::string tiff = std::string("II*\0", 4);
  auto u16 = [&tiff](std::uint32_t v) {
    for (int i = 0; i < 2; ++i) tiff += char((v >> (8 * i)) & 0xFF);
  };
  auto u32 = [&tiff](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) tiff += char((v >> (8 * i)) & 0xFF);
  };
  u32(8);                   // IFD0 at 8
  u16(0), u32(14);          // no entries; IFD1 at 14
  const std::uint32_t data = 14 + 2 + 3 * 12 + 4;
  u16(3);                   // IFD1: compression 6, the thumbnail's offset and length
  u16(0x0103), u16(3), u32(1), u16(6), u16(0);
  u16(0x0201), u16(4), u32(1), u32(data);
  u16(0x0202), u16(4), u32(1), u32(std::uint32_t(thumbnail.size()));
  u32(0);
  tiff += thumbnail;
  const std::string payload = std::string("Exif\0\0", 6) + tiff;
  std::string segment = "\xFF\xE1";
  segment += char(((payload.size() + 2) >> 8) & 0xFF);
  segment += char((payload.size() + 2) & 0xFF);
  return picture.substr(0, 2) + segment + payload + picture.substr(2);
}

struct TQuickFolder {
  const char* name;
  int count;
  fs::path folder;
};

// The three folders of the issue: 20,000 small photos (320 x 240), 4,000 camera photos with an
// Exif thumbnail, 1,000 camera photos without one; hard links to one file each.
fs::path QuickFolder(int kind) {
  TPhotoFolders& photos = Photos();
  const char* names[] = {"small", "exif", "camera"};
  const int counts[] = {20000, 4000, 1000};
  const fs::path dir = photos.root / (std::string(names[kind]) + std::to_string(counts[kind]));
  if (fs::exists(dir)) return dir;
  fs::path source = photos.photo;
  if (kind != 2) {
    std::string bytes, thumb;
    if (kind == 0) {
      if (EncodeImage(PhotoLikeImage(320, 240, 7), TImageFileFormat::Jpeg, bytes, 90) != TImageCodecStatus::Ok)
        return {};
    } else {
      if (EncodeImage(PhotoLikeImage(160, 120, 3), TImageFileFormat::Jpeg, thumb, 90) != TImageCodecStatus::Ok)
        return {};
      bytes = WithExifThumbnail(ReadFileBytes(Utf8ToString(photos.photo.string())), thumb);
    }
    source = photos.root / (std::string(names[kind]) + ".jpg");
    AtomicWriteFile(String(Utf8ToString(source.string())), bytes);
  }
  fs::create_directories(dir);
  for (int i = 0; i < counts[kind]; ++i)
    fs::create_hard_link(source, dir / ("IMG_" + std::to_string(10000 + i) + ".jpg"));
  return dir;
}

struct TShownTimes {
  double all = 0, cpu = 0, longestHold = 0;
  int made = 0;
};

// The folder view as the window shows it (a window of its size, painted as the thumbnails come),
// from the click until its last thumbnail is made and shown.
TShownTimes OpenShown(const fs::path& folder, bool threads) {
  const fs::path cache = Photos().root / "cache.tmp";
  fs::remove(cache);
  auto view = FolderView(cache, threads);
  view->SetCheckBoxes(true);
  view->SetThumbCheckBoxes(true);
  view->SetBounds(0, 0, 560, 640);
  view->ShowWindow();
  Application()->ProcessMessages();
  TShownTimes times;
  view->OnMakeThumbnail = [&](TImageListView*, TImageListItem*) { ++times.made; };
  const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const TClock::time_point start = TClock::now();
  view->AddImageFiles(Utf8ToString(folder.string()), true);
  while (view->Making()) {
    const TClock::time_point serving = TClock::now();
    Application()->ProcessMessages();
    CheckSynchronize(0);
    times.longestHold = std::max(times.longestHold, Ms(TClock::now() - serving));
    CheckSynchronize(1);
  }
  Application()->ProcessMessages();
  times.all = Ms(TClock::now() - start);
  times.cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
  view->HideWindow();
  return times;
}

// The loader's threads against the synchronous view (the same view making every thumbnail before
// AddImageFiles returns, as the folder view did before it had threads), both shown, in this run.
void BM_FolderViewShownQuickPhotos(benchmark::State& state) {
  EnsureBenchApplication();
  const int kind = int(state.range(0));
  const fs::path folder = QuickFolder(kind);
  if (folder.empty()) {
    state.SkipWithError("the photos could not be made");
    return;
  }
  const int count = kind == 0 ? 20000 : kind == 1 ? 4000 : 1000;
  TShownTimes ours, peer;
  for (auto _ : state) {
    peer = OpenShown(folder, false);
    ours = OpenShown(folder, true);
    state.SetIterationTime(ours.all / 1000);
  }
  if (ours.made != count || peer.made != count) {
    state.SkipWithError("the folder view did not make every thumbnail");
    return;
  }
  state.SetLabel(kind == 0 ? "20,000 small photos" : kind == 1 ? "4,000 with Exif thumbnails" : "1,000 camera photos without");
  state.counters["ours_all_ms"] = ours.all;
  state.counters["ours_cpu_s"] = ours.cpu;
  state.counters["ours_longest_hold_ms"] = ours.longestHold;
  state.counters["sync_all_ms"] = peer.all;
  state.counters["sync_cpu_s"] = peer.cpu;
  state.counters["all_vs_sync"] = ours.all / peer.all;
  state.counters["cpu_vs_sync"] = ours.cpu / peer.cpu;
}
BENCHMARK(BM_FolderViewShownQuickPhotos)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
