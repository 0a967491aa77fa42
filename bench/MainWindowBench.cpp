// The main window: start-up to the first painted page of the sample album (a fresh data folder
// each time, so the sample albums are written and their display images built), and ShowPage of
// a page with 20 photos whose display images are cached.
#include "app/FrmQB_Main.h"
#include "canvas/panel/FlexPanel.h"
#include "model/AppFolders.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/windows/Application.h"

#include "BenchMainWindow.h"

#include <benchmark/benchmark.h>

#include <memory>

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
}  // namespace
