// A full repaint of an A3-landscape page in a 1280 x 800 canvas window holding 20 photo-sized
// pictures (1024 pixels on the long side) and 10 translucent memos, and one scroll step of the
// same page zoomed so that it scrolls; against a plain painter composite of the same images and
// translucent rectangles as the floor. Both run in this process, as separate benchmarks.
#include "canvas/memo/FlexMemo.h"
#include "canvas/memo/MemoProp.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/FontProp.h"
#include "canvas/props/PictureProp.h"
#include "canvas/shapes/FlexPicture.h"
#include "platform/gdi/CompositePeer.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kClientW = 1280, kClientH = 800;

std::unique_ptr<TBitmap> Photo(int seed) {
  auto b = std::make_unique<TBitmap>(1024, 768);
  for (int y = 0; y < 768; ++y) {
    std::uint32_t* row = b->Image().ScanLine(y);
    for (int x = 0; x < 1024; ++x)
      row[x] = 0xFF000000u | (((x + seed * 37) & 0xFF) << 16) | (((y + seed * 11) & 0xFF) << 8) | ((x ^ y) & 0xFF);
  }
  return b;
}

struct TPage {
  TScrollWindow host;
  TFlexPanel panel{&host};
  std::vector<TRect> pictureRects, memoRects;
  std::vector<std::unique_ptr<TBitmap>> photos;

  explicit TPage(int scale) {
    panel.Window().SetBounds(0, 0, kClientW, kClientH);
    panel.SetDocWidth(420000);
    panel.SetDocHeight(297000);
    panel.SetScale(scale);
    for (int i = 0; i < 20; ++i) {
      int col = i % 5, row = i / 5;
      TRect r{4000 + col * 83000, 4000 + row * 73000, 4000 + col * 83000 + 76000, 4000 + row * 73000 + 57000};
      auto* picture = TFlexControl::Create<TFlexPicture>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
      picture->SetDocRectValue(r);
      photos.push_back(Photo(i));
      picture->PictureProp()->SetGraphic(photos.back().get());
      pictureRects.push_back(r);
    }
    for (int i = 0; i < 10; ++i) {
      TRect r{20000 + i * 38000, 40000 + (i % 3) * 80000, 20000 + i * 38000 + 60000, 40000 + (i % 3) * 80000 + 30000};
      auto* memo = TFlexControl::Create<TMyFlexMemo>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
      memo->SetDocRectValue(r);
      memo->SetTransparency(40);
      memo->MemoProp()->SetBackgroundColor(0x80FFFF);
      memo->MemoProp()->SetCaption(u"旅の思い出 memo " + IntToStr(i));
      memoRects.push_back(r);
    }
  }
};

void BM_CanvasFullRepaint(benchmark::State& state) {
  EnsureBenchApplication();
  TPage page(269);  // the page fills the window
  for (auto _ : state) {
    page.panel.Window().Invalidate();
    page.panel.Window().Update();
    benchmark::DoNotOptimize(page.panel.Window().BackingImage().Pixel(640, 400));
  }
}

void BM_CanvasScrollStep(benchmark::State& state) {
  EnsureBenchApplication();
  TPage page(400);
  page.panel.Window().Invalidate();
  page.panel.Window().Update();
  int step = 10;
  for (auto _ : state) {
    TScrollWindow& w = page.panel.Window();
    if (w.Position(false) + step > w.Range(false) - w.ClientHeight() || w.Position(false) + step < 0) step = -step;
    w.SetPosition(false, w.Position(false) + step);
    w.Update();
    benchmark::DoNotOptimize(w.BackingImage().Pixel(640, 400));
  }
}

// The floor: the same images and translucent rectangles, placed where the window shows them.
void BM_CanvasPainterComposite(benchmark::State& state) {
  EnsureBenchApplication();
  TPage page(269);
  TPixelImage target(kClientW, kClientH);
  std::vector<TCompositeItem> items;
  for (size_t i = 0; i < page.pictureRects.size(); ++i) {
    TRect r = page.pictureRects[i];
    page.panel.TransformRect(r);
    items.push_back({&page.photos[i]->Image(), r, 0, 1.0});
  }
  for (TRect r : page.memoRects) {
    page.panel.TransformRect(r);
    items.push_back({nullptr, r, 0xFFFFFF80u, 0.6});
  }
  for (auto _ : state) {
    CompositeWithPainter(target, 0xFFFFFFFFu, items);
    benchmark::DoNotOptimize(target.Pixel(640, 400));
  }
}

}  // namespace

BENCHMARK(BM_CanvasFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasPainterComposite)->Unit(benchmark::kMillisecond);
