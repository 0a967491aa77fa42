// The main window: start-up to the first painted page of the sample album (a fresh data folder
// each time, so the sample albums are written and their display images built), and ShowPage of
// a page with 20 photos whose display images are cached.
#include "app/AppStartup.h"
#include "app/FrmQB_Main.h"
#include "canvas/panel/FlexPanel.h"
#include "model/AppFolders.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/windows/Application.h"
#include "platform/windows/Dialogs.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {
// A scratch home for the program's folders, removed afterwards.
struct TScratchHome {
  std::filesystem::path path;
  TScratchHome() {
    char pattern[] = "/tmp/qb-bench-XXXXXX";
    path = mkdtemp(pattern);
    setenv("HOME", path.c_str(), 1);
    for (auto [name, sub] : {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"},
                             std::pair{"XDG_CACHE_HOME", "cache"}})
      setenv(name, (path / sub).c_str(), 1);
  }
  ~TScratchHome() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

void Prepare() {
  EnsureBenchApplication();
  QuiltbookStartup();
  SetMessageDlgHandlerForTesting([](const String&, TMsgDlgType, int, bool) { return int(mrOk); });
  if (!std::getenv("QUILTBOOK_SHARE_DIR"))
    setenv("QUILTBOOK_SHARE_DIR", QB_SOURCE_DIR "/resources", 1);
}

void BM_StartToFirstPaintedPage(benchmark::State& state) {
  Prepare();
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
  Prepare();
  TScratchHome home;
  auto w = std::make_unique<TfrmAlbumMain>();
  w->SetBounds(0, 0, 1280, 800);
  w->Show();
  Application()->ProcessMessages();
  w->Action(u"actAlbum_Create")->Execute();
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
