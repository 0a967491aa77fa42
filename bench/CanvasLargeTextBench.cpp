// A canvas text of 1 MiB (words of Latin and Japanese over an A3 page) painted whole in a
// 1280 x 800 canvas window: drawn by the device context (first arg 0) or precise, each character
// at its advance (1); word-wrapped (second arg 1) or on one line (0); with every fourth word
// Hebrew or Arabic (third arg 1), which text at advances has shaped and put in visual order.
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/FontProp.h"
#include "canvas/props/SimpleProps.h"
#include "canvas/shapes/FlexText.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kClientW = 1280, kClientH = 800;

// rightToLeft: every fourth word Hebrew or Arabic.
String LargeText(bool rightToLeft) {
  const String words[] = {u"album ", u"旅の思い出 ", u"photograph ", u"page ", u"夏休み ", u"memories, ", u"2024 ",
                          u"写真 "};
  const String others[] = {u"שלום ", u"مرحبا ", u"תמונה ", u"صورة "};
  String text;
  std::size_t bytes = 0;
  for (std::size_t i = 0; bytes < (1u << 20); ++i) {
    const String& w = rightToLeft && i % 4 == 3 ? others[i / 4 % std::size(others)] : words[(i * 7 + i / 5) % std::size(words)];
    text += w;
    bytes += StringToUtf8(w).size();
  }
  return text;
}

void BM_CanvasLargeText(benchmark::State& state) {
  EnsureBenchApplication();
  TScrollWindow host;
  TFlexPanel panel{&host};
  panel.Window().SetBounds(0, 0, kClientW, kClientH);
  panel.SetDocWidth(420000);
  panel.SetDocHeight(297000);
  panel.SetScale(269);  // the page fills the window
  auto* text = TFlexControl::Create<TFlexText>(&panel, panel.ActiveScheme(), panel.ActiveLayer());
  text->SetDocRectValue({5000, 5000, 415000, 292000});
  text->FontProp()->SetFontName(u"Arial");
  text->FontProp()->SetHeight(-3000);
  text->WordWrapProp()->SetValue(state.range(1) != 0);
  text->PreciseProp()->SetValue(state.range(0) != 0);
  text->TextProp()->SetText(LargeText(state.range(2) != 0));
  for (auto _ : state) {
    panel.Window().Invalidate();
    panel.Window().Update();
    benchmark::DoNotOptimize(panel.Window().BackingImage().Pixel(640, 400));
  }
}
BENCHMARK(BM_CanvasLargeText)
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
