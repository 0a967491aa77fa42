// Byte text in a metafile beside the same characters as wide text: records of 65,536 bytes of
// Japanese (CP932) drawn into 1,000 x 1,000 pixels, against the same records holding the text
// in UTF-16. Byte text is decoded once a record, so the two should cost about the same.
#include "BenchApplication.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/runtime/String.h"

#include <benchmark/benchmark.h>

#include <string>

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

}  // namespace
