// Memory while paging through an album: a 50-page album with one camera-sized photo a page
// (3000 x 2000, its display image already in the cache on disk, as for an album viewed before).
// In process: the resident size once the first page is painted and once every page has been
// shown and painted, and the time to page back to the page before the last one and to the first
// page; beside it the peak memory of a plain Qt main window of the same size, the toolkit's floor.
#include "app/FrmQB_Main.h"
#include "canvas/panel/FlexPanel.h"
#include "model/AppFolders.h"
#include "model/DisplayImage.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"

#include "BenchMainWindow.h"
#include "BenchPhotos.h"
#include "PeerProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPages = 50;

double ResidentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Shows and paints a page; the milliseconds it took.
double ShowAndPaint(TfrmAlbumMain& w, int page) {
  const auto start = std::chrono::steady_clock::now();
  w.ShowPage(w.CurrentAlbum(), page, false);
  w.CurrentCanvas()->Window().Invalidate();
  w.CurrentCanvas()->Window().Update();
  Application()->ProcessMessages();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_PagingFiftyPagesResidentVsPlainWindow(benchmark::State& state) {
  PrepareMainWindowBench();
  TScratchHome home;
  const String folder = IncludeTrailingPathDelimiter(CreateTempDirectory(u"quiltbook-paging-bench"));
  std::vector<String> files;
  for (int i = 0; i < kPages; ++i) {
    std::string bytes;
    if (EncodeImage(PhotoLikeImage(3000, 2000, i), TImageFileFormat::Jpeg, bytes, 90) != TImageCodecStatus::Ok) {
      state.SkipWithError("photo not encoded");
      return;
    }
    files.push_back(folder + u"camera" + IntToStr(i) + u".jpg");
    AtomicWriteFile(files.back(), bytes);
  }
  double firstMiB = 0, lastMiB = 0, backMs = 0, firstBackMs = 0;
  for (auto _ : state) {
    auto w = ShownWindowWithNewAlbum();
    TQB_Album& album = *w->CurrentAlbum();
    std::vector<TQB_DisplayImageFields> fields;
    for (int i = 0; i < kPages; ++i) {
      if (i > 0) album.Add(new TQB_Page(&album.PageTitleDefault(), &w->Albums()->AllPhotos()));
      auto* photo = new TQB_Photo();
      photo->FilePath = files[std::size_t(i)];
      photo->GUID = NewGUIDString();
      photo->Left = 20000, photo->Top = 20000, photo->Width = 300000, photo->Height = 200000;
      album.GetItem(i)->Photos().Add(photo);
      w->Albums()->AllPhotos().AddObject(photo->FilePath, photo);
      fields.push_back(photo->DisplayImageFields());
    }
    // The display images are in the cache before the first page is shown.
    QB_BuildDisplayImages(fields, ImageCacheFolder, ParallelWorkerCount(kQB_DisplayImageFrameBytes));
    fields.clear();
    malloc_trim(0);
    ShowAndPaint(*w, 0);
    firstMiB = ResidentMiB();
    for (int i = 1; i < kPages; ++i) ShowAndPaint(*w, i);
    lastMiB = ResidentMiB();
    backMs = ShowAndPaint(*w, kPages - 2);
    firstBackMs = ShowAndPaint(*w, 0);
    w.reset();
  }
  TProcessRun peer = RunProcess({BenchProgram("qt_main_window")});
  state.counters["first_page_MiB"] = firstMiB;
  state.counters["after_50_pages_MiB"] = lastMiB;
  state.counters["after_50_vs_first"] = firstMiB > 0 ? lastMiB / firstMiB : 0;
  state.counters["back_one_page_ms"] = backMs;
  state.counters["back_to_first_page_ms"] = firstBackMs;
  state.counters["plain_window_MiB"] = peer.ok ? peer.peakMiB : 0;
  std::error_code ignored;
  std::filesystem::remove_all(StringToUtf8(folder), ignored);
}
BENCHMARK(BM_PagingFiftyPagesResidentVsPlainWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
