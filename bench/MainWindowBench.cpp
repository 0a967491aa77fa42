// The main window: start-up to the first painted page of the sample album (a fresh data folder
// each time, so the sample albums are written and their display images built), in process and
// as a whole program beside a plain Qt main window, and ShowPage of a page with 20 photos whose
// display images are cached, and of a page of 20 new photos. The ratio to the plain window
// compares whole processes, each from its start to its first paint; the in-process figures have
// no peer.
#include "app/FrmQB_Main.h"
#include "canvas/panel/FlexPanel.h"
#include "model/AppFolders.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Threads.h"
#include "platform/windows/Application.h"

#include "BenchMainWindow.h"
#include "BenchPhotos.h"
#include "PeerProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
void BM_StartToFirstPaintedPage(benchmark::State& state) {
  PrepareMainWindowBench();
  for (auto _ : state) {
    TScratchHome home;
    auto w = std::make_unique<TfrmAlbumMain>();
    w->SetBounds(0, 0, 1280, 800);
    w->Show();
    Application()->ProcessMessages();
    TFlexPanel* canvas = w->CurrentCanvas();
    if (!canvas) {
      state.SkipWithError("no page shown");
      break;
    }
    canvas->Window().Invalidate();
    canvas->Window().Update();
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstPaintedPage)->Unit(benchmark::kMillisecond)->Iterations(5);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The program started with a new home folder until its first page is painted, and a plain Qt
// main window until its first paint, in turn, 9 rounds: medians of wall time and peak memory
// (each child's own) and the ratios. Both end right after that paint.
void BM_StartToFirstPaintVsPlainWindow(benchmark::State& state) {
  setenv("QUILTBOOK_EXIT_AFTER_FIRST_PAINT", "1", 1);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = runtime ? runtime : "";
  std::vector<double> oursMs, oursMiB, peerMs, peerMiB;
  for (auto _ : state) {
    for (int round = 0; round < 9; ++round) {
      {
        TScratchHome home;
        const std::filesystem::path run = home.path / "run";
        mkdir(run.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        TProcessRun ours = RunProcess({QB_QUILTBOOK_BINARY});
        if (!ours.ok) {
          state.SkipWithError("the program did not end after its first paint");
          break;
        }
        oursMs.push_back(ours.seconds * 1000);
        oursMiB.push_back(ours.peakMiB);
      }
      TProcessRun peer = RunProcess({BenchProgram("qt_main_window")});
      if (!peer.ok) {
        state.SkipWithError("the plain window did not end after its first paint");
        break;
      }
      peerMs.push_back(peer.seconds * 1000);
      peerMiB.push_back(peer.peakMiB);
    }
  }
  unsetenv("QUILTBOOK_EXIT_AFTER_FIRST_PAINT");
  if (runtime) setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
  state.counters["ours_ms"] = Median(oursMs);
  state.counters["ours_MiB"] = Median(oursMiB);
  state.counters["plain_window_ms"] = Median(peerMs);
  state.counters["plain_window_MiB"] = Median(peerMiB);
  state.counters["ours_vs_plain_ms"] = Median(oursMs) / Median(peerMs);
  state.counters["ours_vs_plain_MiB"] = Median(oursMiB) / Median(peerMiB);
}
BENCHMARK(BM_StartToFirstPaintVsPlainWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ShowPageTwentyCachedPhotos(benchmark::State& state) {
  PrepareMainWindowBench();
  TScratchHome home;
  auto w = ShownWindowWithNewAlbum();
  TQB_Page* page = w->CurrentPage();
  const String samples = IncludeTrailingPathDelimiter(SampleImagesFolder);
  const char16_t* files[] = {u"hanabi.jpg", u"momiji.jpg", u"quilt.jpg", u"sakura.jpg", u"umi.jpg", u"yama.jpg"};
  for (int i = 0; i < 20; ++i) {
    auto* photo = new TQB_Photo();
    photo->FilePath = samples + files[i % 6];
    photo->Left = (i % 5) * 83000, photo->Top = (i / 5) * 73000, photo->Width = 76000, photo->Height = 57000;
    page->Photos().Add(photo);
    w->Albums()->AllPhotos().AddObject(photo->FilePath, photo);
  }
  w->ShowPage(w->CurrentAlbum(), 0, false);  // builds the display images into the cache
  for (auto _ : state) {
    for (int i = 0; i < page->Photos().Count(); ++i) page->Photos().GetItem(i)->RefreshRequested = true;
    w->ShowPage(w->CurrentAlbum(), 0, false);
    w->CurrentCanvas()->Window().Invalidate();
    w->CurrentCanvas()->Window().Update();
  }
  w.reset();
}
BENCHMARK(BM_ShowPageTwentyCachedPhotos)->Unit(benchmark::kMillisecond);

// ShowPage of a page of 20 newly imported 3000 x 2000 photos: every display image is built from
// its photo (an empty cache each time), with one worker and with all cores.
void BM_ShowPageTwentyNewPhotos(benchmark::State& state) {
  PrepareMainWindowBench();
  TScratchHome home;
  // Made once per run in a scratch folder of their own.
  static struct TNewPhotos {
    String folder = IncludeTrailingPathDelimiter(CreateTempDirectory(u"quiltbook-page-bench"));
    std::vector<String> files;
    TNewPhotos() {
      for (int i = 0; i < 20; ++i) {
        std::string bytes;
        if (EncodeImage(PhotoLikeImage(3000, 2000, i), TImageFileFormat::Jpeg, bytes, 90) != TImageCodecStatus::Ok)
          std::abort();
        files.push_back(folder + u"new" + IntToStr(i) + u".jpg");
        AtomicWriteFile(files.back(), bytes);
      }
    }
    ~TNewPhotos() {
      std::error_code ignored;
      std::filesystem::remove_all(StringToUtf8(folder), ignored);
    }
  } photos;
  const std::vector<String>& files = photos.files;
  auto w = ShownWindowWithNewAlbum();
  TQB_Page* page = w->CurrentPage();
  for (int i = 0; i < 20; ++i) {
    auto* photo = new TQB_Photo();
    photo->FilePath = files[std::size_t(i)];
    photo->Left = (i % 5) * 83000, photo->Top = (i / 5) * 73000, photo->Width = 76000, photo->Height = 57000;
    page->Photos().Add(photo);
    w->Albums()->AllPhotos().AddObject(photo->FilePath, photo);
  }
  double seconds[2] = {0, 0};
  for (auto _ : state) {
    for (int run = 0; run < 2; ++run) {
      state.PauseTiming();
      SetParallelWorkerLimit(run == 0 ? 1 : 0);
      for (const TDirEntry& entry : ListDirectory(ImageCacheFolder))
        DeleteFile(IncludeTrailingPathDelimiter(ImageCacheFolder) + entry.name);
      for (int i = 0; i < page->Photos().Count(); ++i) page->Photos().GetItem(i)->RefreshRequested = true;
      state.ResumeTiming();
      auto start = std::chrono::steady_clock::now();
      w->ShowPage(w->CurrentAlbum(), 0, false);
      w->CurrentCanvas()->Window().Invalidate();
      w->CurrentCanvas()->Window().Update();
      seconds[run] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  SetParallelWorkerLimit(0);
  const double n = double(state.iterations());
  state.counters["one_worker_ms"] = seconds[0] / n * 1000;
  state.counters["all_cores_ms"] = seconds[1] / n * 1000;
  state.counters["workers"] = ParallelWorkerCount(kQB_DisplayImageFrameBytes);
  w.reset();
}
BENCHMARK(BM_ShowPageTwentyNewPhotos)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
