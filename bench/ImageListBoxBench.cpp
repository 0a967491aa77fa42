// The image list box over 1,000 camera photos (the fixture photos repeated), 6 columns of
// 104 x 96 tiles in a 720 x 520 control: the time to the first paint with the picture loader on
// demand, and to the paint that shows every picture in view; against the same list box whose
// pictures in view are read and cached on the GUI thread before its first paint (each item's own
// picture). Each reports the heap the filled list box holds with its pictures in view loaded.
// Beside them, the frame time of one animation step of a scroll (tick and repaint). All in this
// process.
#include "controls/foundation/ControlsStartup.h"
#include "controls/foundation/GdipPictures.h"
#include "controls/imagelistbox/AdvSmoothImageListBox.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Threads.h"

#include "BenchApplication.h"
#include "BenchSkip.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 1000, kWidth = 720, kHeight = 520;

std::vector<String> FixturePhotos() {
  const char* env = std::getenv("QB_SHARED_FIXTURES");
  std::filesystem::path dir = env && *env ? std::filesystem::path(env)
                                          : std::filesystem::path(QB_SOURCE_DIR).parent_path() / "shared" / "fixtures";
  dir /= "photos";
  std::vector<String> files;
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".jpg" &&
        e.path().filename() != "corrupted.jpg")
      files.push_back(Utf8ToString(e.path().string()));
  std::sort(files.begin(), files.end());
  return files;
}

std::size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A list box in a window; the caller fills it.
struct TBenchBox {
  TCustomControl host;
  TAdvSmoothImageListBox box;
  TBenchBox() {
    host.SetBounds(0, 0, kWidth, kHeight);
    box.SetBounds(0, 0, kWidth, kHeight);
    box.SetColumns(6);
    box.SetThreadLoading(tlOnDemand);
    box.ItemAppearance().SetItemWidth(104);
    box.ItemAppearance().SetItemHeight(96);
  }
  ~TBenchBox() { box.SetParent(static_cast<TCustomControl*>(nullptr)); }
  void Settle() {
    while (!(box.LoaderIdle() && !CheckSynchronize(0))) CheckSynchronize(1);
  }
};

bool Prepare(benchmark::State& state, std::vector<String>& photos) {
  EnsureBenchApplication();
  ControlsStartup();
  photos = FixturePhotos();
  if (photos.empty()) SkipBenchmark(state, "photo fixtures absent");
  return !photos.empty();
}

// Items named by their files, loaded by the loader.
void FillByLocation(TAdvSmoothImageListBox& box, const std::vector<String>& photos) {
  box.Items().BeginUpdate();
  for (int i = 0; i < kItems; ++i)
    box.Items().Add()->SetLocation(photos[std::size_t(i) % photos.size()]);
  box.Items().EndUpdate();
}

void BM_ImageListBox_LoaderFirstPaint(benchmark::State& state) {
  std::vector<String> photos;
  if (!Prepare(state, photos)) return;
  for (auto _ : state) {
    state.PauseTiming();
    const std::size_t before = HeapInUse();
    state.ResumeTiming();
    auto b = std::make_unique<TBenchBox>();
    b->box.SetParent(&b->host);
    FillByLocation(b->box, photos);
    benchmark::DoNotOptimize(b->box.PaintToImage());
    state.PauseTiming();
    b->Settle();
    state.counters["heap_MB"] = double(HeapInUse() - before) / (1024 * 1024);
    b.reset();
    state.ResumeTiming();
  }
}

void BM_ImageListBox_LoaderAllInViewPainted(benchmark::State& state) {
  std::vector<String> photos;
  if (!Prepare(state, photos)) return;
  for (auto _ : state) {
    state.PauseTiming();
    const std::size_t before = HeapInUse();
    state.ResumeTiming();
    auto b = std::make_unique<TBenchBox>();
    b->box.SetParent(&b->host);
    FillByLocation(b->box, photos);
    b->Settle();
    benchmark::DoNotOptimize(b->box.PaintToImage());
    state.PauseTiming();
    state.counters["heap_MB"] = double(HeapInUse() - before) / (1024 * 1024);
    b.reset();
    state.ResumeTiming();
  }
}

// The peer: no loader; the pictures in view are read into the items on the GUI thread, each
// cached from the item's own picture, before the first paint.
void BM_ImageListBox_GuiThreadAllInViewPainted(benchmark::State& state) {
  std::vector<String> photos;
  if (!Prepare(state, photos)) return;
  for (auto _ : state) {
    state.PauseTiming();
    const std::size_t before = HeapInUse();
    state.ResumeTiming();
    auto b = std::make_unique<TBenchBox>();
    TAdvSmoothImageListBox& box = b->box;
    box.Items().BeginUpdate();
    for (int i = 0; i < kItems; ++i) box.Items().Add();
    box.Items().EndUpdate();
    for (int i = 0; i < kItems; ++i) {
      TAdvSmoothImageListBoxItem* item = box.Items().Items(i);
      if (!box.RectInView(item->DisplayRect)) continue;
      TRidIZERPicture picture;
      picture.LoadFromFile(photos[std::size_t(i) % photos.size()]);
      item->SetImage(&picture);
      // The item keeps its picture's bytes: a fair peer lets them go once cached.
      item->Image().Assign(nullptr);
    }
    benchmark::DoNotOptimize(box.PaintToImage());
    state.PauseTiming();
    state.counters["heap_MB"] = double(HeapInUse() - before) / (1024 * 1024);
    b.reset();
    state.ResumeTiming();
  }
}

// One tick of a scroll through the loaded list and the repaint it asks for.
void BM_ImageListBox_AnimationStep(benchmark::State& state) {
  std::vector<String> photos;
  if (!Prepare(state, photos)) return;
  TBenchBox b;
  b.box.SetThreadLoading(tlAll);
  b.box.SetParent(&b.host);
  b.box.Items().BeginUpdate();
  for (int i = 0; i < 200; ++i)
    b.box.Items().Add()->SetLocation(photos[std::size_t(i) % photos.size()]);
  b.box.Items().EndUpdate();
  b.Settle();
  TPixelImage frame(kWidth, kHeight);
  int target = 0;
  for (auto _ : state) {
    if (!b.box.Scrolling) {
      state.PauseTiming();
      target = target == 0 ? b.box.MaxScrollPosition() : 0;
      b.box.SetScrollTarget(target);
      b.box.ScrollSpeed = 1;
      b.box.Scrolling = true;
      state.ResumeTiming();
    }
    b.box.AnimationTick();
    b.box.PaintTo(frame, 0, 0);
  }
}

}  // namespace

BENCHMARK(BM_ImageListBox_LoaderFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImageListBox_LoaderAllInViewPainted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImageListBox_GuiThreadAllInViewPainted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImageListBox_AnimationStep)->Unit(benchmark::kMillisecond);
