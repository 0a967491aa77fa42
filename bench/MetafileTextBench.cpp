// Byte text in a metafile beside the same characters as wide text: records of 65,536 bytes of
// Japanese (CP932) drawn into 1,000 x 1,000 pixels, against the same records holding the text
// in UTF-16. Byte text is decoded once a record, so the two should cost about the same.
// Right-to-left text records as an office suite writes them (Hebrew and Arabic lines in reading
// order with their advances and right-to-left reading), beside the painter's own drawText of the
// same strings in the same font and size.
#include "BenchApplication.h"
#include "CpuClock.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/gdi/PainterTextPeer.h"
#include "platform/runtime/String.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kRecords = 8, kSide = 1000;

// kRecords text records, one a line: the bytes as byte text, or decoded, as wide text.
std::string TextMetafile(bool bytes) {
  std::string text;
  while (text.size() < 65536) text += "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8E\x9A" "abc ";
  text.resize(65536);
  const String wide = DecodeCodePage(text, "CP932");
  TMetafile metafile;
  metafile.SetWidth(kSide);
  metafile.SetHeight(kSide);
  {
    TMetafileCanvas canvas(metafile);
    TLogFont font;
    font.Height = -16;
    font.FaceName = u"IPAexGothic";
    font.CharSet = 128;
    canvas.SelectObject(canvas.CreateFont(font));
    for (int i = 0; i < kRecords; ++i) {
      if (bytes) canvas.ExtTextOutA(0, 20 * i, 0, nullptr, text);
      else canvas.ExtTextOut(0, 20 * i, 0, nullptr, wide);
    }
  }
  return metafile.Data();
}

// state.range(0): 1 for byte text, 0 for wide text.
void BM_MetafileByteText(benchmark::State& state) {
  EnsureBenchApplication();
  const std::string emf = TextMetafile(state.range(0) != 0);
  for (auto _ : state) {
    TPixelImage image(kSide, kSide);
    TDeviceContext dc(&image);
    benchmark::DoNotOptimize(PlayEnhMetaFile(dc, emf, {0, 0, kSide, kSide}));
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MetafileByteText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- right-to-left text records against the painter's drawText ---

constexpr int kLines = 64, kLineHeight = 20, kRtlWidth = 480, kRtlHeight = kLines * kLineHeight + 20;

TLogFont RtlFont() {
  TLogFont font;
  font.Height = -14;
  font.FaceName = u"Liberation Sans";
  return font;
}

// The lines, in reading order, each at its baseline.
std::vector<TPainterText> RtlLines() {
  const String lines[] = {u"שלום עולם, זהו טקסט לדוגמה", u"مرحبا بالعالم، هذا نص تجريبي", u"שנה טובה (2024) ומבורכת.",
                          u"النص العربي يكتب من اليمين إلى اليسار"};
  std::vector<TPainterText> out;
  for (int i = 0; i < kLines; ++i) out.push_back({10, 16 + kLineHeight * i, lines[i % std::size(lines)]});
  return out;
}

// The lines as text records: each character's advance what it adds to the width of the text
// before it (joined on as in the whole line), with right-to-left reading.
std::string RtlMetafile(const std::vector<TPainterText>& lines) {
  TPixelImage scratch(8, 8);
  TDeviceContext dc(&scratch);
  dc.SelectFont(RtlFont());
  TMetafile metafile;
  metafile.SetWidth(kRtlWidth);
  metafile.SetHeight(kRtlHeight);
  {
    TMetafileCanvas canvas(metafile);
    canvas.SelectObject(canvas.CreateFont(RtlFont()));
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetTextAlign(TA_BASELINE);
    for (const TPainterText& line : lines) {
      const auto joined = [&](std::size_t n) {
        return dc.GetTextExtent(line.Text.substr(0, n) + (n < line.Text.size() ? u"\u200D" : u"")).cx;
      };
      std::vector<int> advances;
      for (std::size_t i = 0; i < line.Text.size(); ++i) advances.push_back(joined(i + 1) - joined(i));
      canvas.ExtTextOut(line.X, line.Baseline, ETO_RTLREADING, nullptr, line.Text, advances);
    }
  }
  return metafile.Data();
}

// Our time a record and the painter's a text, in microseconds of the thread's CPU time, and
// their ratio.
void BM_MetafileRightToLeftText(benchmark::State& state) {
  EnsureBenchApplication();
  const std::vector<TPainterText> lines = RtlLines();
  const std::string emf = RtlMetafile(lines);
  double ours = 0, peer = 0;
  for (auto _ : state) {
    TPixelImage image(kRtlWidth, kRtlHeight);
    image.Fill(0xFFFFFFFFu);
    double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    {
      TDeviceContext dc(&image);
      benchmark::DoNotOptimize(PlayEnhMetaFile(dc, emf, {0, 0, kRtlWidth, kRtlHeight}));
    }
    ours += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    image.Fill(0xFFFFFFFFu);
    start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    DrawTextWithPainter(image, RtlFont(), lines);
    peer += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
  }
  const double n = double(state.iterations()) * kLines;
  state.counters["us_per_record"] = ours * 1e6 / n;
  state.counters["peer_us_per_text"] = peer * 1e6 / n;
  state.counters["ours_per_peer"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_MetafileRightToLeftText)->Unit(benchmark::kMillisecond);

}  // namespace
