// Measuring and drawing a 40-anchor menu text in mini-HTML with DrawHtmlText, per call, against
// Qt's rich-text document laying out and painting the equivalent HTML.
#include "controls/foundation/HtmlRenderer.h"
#include "platform/gdi/TextDocumentPeer.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 800, kHeight = 120;

// The page-number menu of a 40-page album: an anchor per page.
String MenuText(bool html) {
  String s = html ? u"<p align=\"right\">" : u"<P ALIGN=\"RIGHT\">";
  s += u"<a href=\"go_back\">&lt;&lt;前ページ</a> ";
  for (int i = 0; i < 40; ++i)
    s += u"<a href=\"pg" + IntToStr(i) + u"\">" + IntToStr(i + 1) + u"</a>  ";
  s += u"<a href=\"go_next\">次ページ&gt;&gt;</a></p>";
  return s;
}


void BM_DrawHtmlText_Menu40(benchmark::State& state) {
  EnsureBenchApplication();
  const String text = MenuText(false);
  TBitmap bitmap(kWidth, kHeight);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Font().SetName(u"MS UI Gothic");
  canvas.Font().SetHeight(-12);
  for (auto _ : state) {
    String href, plain, focus;
    int ex = 0, ey = 0, count = 0, index = 0;
    TRect hit;
    TRect r{0, 0, kWidth, kHeight};
    DrawHtmlText(canvas, text, r, nullptr, -1, -1, -1, -1, 2, false, true, false, false, true,
                 false, true, 1.0, clBlue, clNone, clNone, clGray, href, plain, focus, ex, ey,
                 count, index, hit, nullptr, nullptr, 0, false);
    DrawHtmlText(canvas, text, r, nullptr, -1, -1, -1, -1, 2, false, false, false, false, true,
                 false, true, 1.0, clBlue, clNone, clNone, clGray, href, plain, focus, ex, ey,
                 count, index, hit, nullptr, nullptr, 0, false);
    benchmark::DoNotOptimize(ey);
  }
}
BENCHMARK(BM_DrawHtmlText_Menu40)->Unit(benchmark::kMicrosecond);

void BM_QTextDocument_Menu40(benchmark::State& state) {
  EnsureBenchApplication();
  const String html = MenuText(true);
  TPixelImage image(kWidth, kHeight);
  for (auto _ : state) {
    TSize size = RenderWithTextDocument(html, u"MS UI Gothic", 12, kWidth, &image);
    benchmark::DoNotOptimize(size);
  }
}
BENCHMARK(BM_QTextDocument_Menu40)->Unit(benchmark::kMicrosecond);

}  // namespace
