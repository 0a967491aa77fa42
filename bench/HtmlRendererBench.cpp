// Measuring and drawing a 40-anchor menu text in mini-HTML with DrawHtmlText, per call, against
// Qt's rich-text document laying out and painting the equivalent HTML; the same for a word-wrapped
// text of a million characters with both builds of the renderer and the plain-text conversions.
// Ours and the peer run in this process, as separate benchmarks of the same work.
#include "controls/foundation/GridHtmlRenderer.h"
#include "controls/foundation/GridHtmlText.h"
#include "controls/foundation/HtmlRenderer.h"
#include "controls/foundation/HtmlRoutines.h"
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

// About a million characters of wrapped text: words, bold words, entities and line breaks.
String LargeText(bool html) {
  const String sentence = html ? String(u"写真と文字を <b>布</b> のように並べて、 quilt &amp; photo "
                                        u"album page &lt;one&gt; of many words<br>")
                               : String(u"写真と文字を <B>布</B> のように並べて、 quilt &amp; photo "
                                        u"album page &lt;one&gt; of many words<BR>");
  String s;
  while (s.size() < 1000000) s += sentence;
  return s;
}

struct TLargeTextCall {
  String href, plain, focus, title, controlID, controlValue, controlType;
  int ex = 0, ey = 0, count = 0, index = 0;
  TRect hit, controlRect;
};

// The whole text measured, then drawn into a window-sized rectangle, by one renderer.
template <typename Render>
void MeasureThenDrawLargeText(benchmark::State& state, Render render) {
  EnsureBenchApplication();
  const String text = LargeText(false);
  TBitmap bitmap(kWidth, 600);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Font().SetName(u"MS UI Gothic");
  canvas.Font().SetHeight(-12);
  for (auto _ : state) {
    TLargeTextCall c;
    TRect r{0, 0, kWidth, 600};
    for (bool measure : {true, false}) render(canvas, text, r, measure, c);
    benchmark::DoNotOptimize(c.ey);
  }
}

void BM_DrawHtmlText_Wrapped1M(benchmark::State& state) {
  MeasureThenDrawLargeText(state, [](TCanvas& canvas, const String& text, TRect& r, bool measure, TLargeTextCall& c) {
    DrawHtmlText(canvas, text, r, nullptr, -1, -1, -1, -1, 2, false, measure, false, false, true, false, true,
                 1.0, clBlue, clNone, clNone, clGray, c.href, c.plain, c.focus, c.ex, c.ey, c.count, c.index,
                 c.hit, nullptr, nullptr, 0, false);
  });
}
BENCHMARK(BM_DrawHtmlText_Wrapped1M)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DrawHtmlTextEx_Wrapped1M(benchmark::State& state) {
  MeasureThenDrawLargeText(state, [](TCanvas& canvas, const String& text, TRect& r, bool measure, TLargeTextCall& c) {
    DrawHtmlTextEx(canvas, text, r, nullptr, -1, -1, -1, -1, 2, false, measure, false, false, true, false, true,
                   false, 1.0, clBlue, clNone, clNone, clGray, c.href, c.plain, c.focus, c.title, c.ex, c.ey,
                   c.count, c.index, c.hit, c.controlRect, c.controlID, c.controlValue, c.controlType, nullptr,
                   nullptr, nullptr, false);
  });
}
BENCHMARK(BM_DrawHtmlTextEx_Wrapped1M)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HtmlToPlainText1M(benchmark::State& state) {
  const String text = LargeText(false);
  for (auto _ : state) {
    String plain = HtmlToPlainText(text);
    String plainEx = HtmlToPlainTextEx(text);
    benchmark::DoNotOptimize(plain);
    benchmark::DoNotOptimize(plainEx);
  }
}
BENCHMARK(BM_HtmlToPlainText1M)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peer: laid out 800 pixels wide and painted (only the top of it is on the image).
void BM_QTextDocument_Wrapped1M(benchmark::State& state) {
  EnsureBenchApplication();
  const String html = LargeText(true);
  TPixelImage image(kWidth, 600);
  for (auto _ : state) {
    TSize size = RenderWithTextDocument(html, u"MS UI Gothic", 12, kWidth, &image);
    benchmark::DoNotOptimize(size);
  }
}
BENCHMARK(BM_QTextDocument_Wrapped1M)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
