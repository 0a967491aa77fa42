// The main window: start-up to the first painted page of the sample album (a fresh data folder
// each time, so the sample albums are written and their display images built), and ShowPage of
// a page with 20 photos whose display images are cached, and of a page of 20 new photos.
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

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
