// Metafiles whose cost used to grow out of proportion to their size: a Windows metafile of many
// object-creating records (each once took a scan of the object table), beside one of as many
// plain records; and curves on one row, which flatten into many points, played at their own
// size beside straight lines of the same record count. Each at two sizes, so that the times
// show the growth.
//
// Beside them, the ceiling of a picture's work (kMaxMetafileWork) against the largest real
// drawings: pictures drawn at their own size as an image (a thumbnail, an album photo's display
// picture) in full, and pictures that spend the whole ceiling before they are cut, in the same run.
#include "BenchApplication.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Files.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace {

void Put16(std::string& s, std::uint32_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char((v >> 8) & 0xFF));
}

void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A Windows metafile of count records of the function, each with the given parameter words, in
// a placeable box of 100 x 100 units.
std::string Wmf(int count, std::uint16_t function, std::initializer_list<std::uint16_t> params) {
  std::string s;
  Put32(s, 0x9AC6CDD7);
  for (int v : {0, 0, 0, 100, 100, 96, 0, 0, 0}) Put16(s, std::uint32_t(v));
  for (int v : {1, 9, 0x300, 0, 0, 0xFFFF, 0, 0, 0}) Put16(s, std::uint32_t(v));
  for (int i = 0; i < count; ++i) {
    Put32(s, std::uint32_t(3 + params.size()));
    Put16(s, function);
    for (std::uint16_t p : params) Put16(s, p);
  }
  Put32(s, 3);
  Put16(s, 0);
  return s;
}

// state.range(0): records; state.range(1): 1 for pens created, 0 for background colours set.
void BM_WmfObjectRecords(benchmark::State& state) {
  const bool pens = state.range(1) != 0;
  const std::string wmf = pens ? Wmf(int(state.range(0)), 0x02FA, {0, 1, 0, 0, 0})
                               : Wmf(int(state.range(0)), 0x0201, {0, 0, 0, 0, 0});
  for (auto _ : state) benchmark::DoNotOptimize(WindowsToEnhancedMetafile(wmf));
  state.SetBytesProcessed(state.iterations() * std::int64_t(wmf.size()));
}
BENCHMARK(BM_WmfObjectRecords)
    ->Args({8192, 0})->Args({65535, 0})->Args({8192, 1})->Args({65535, 1})
    ->Unit(benchmark::kMillisecond);

// state.range(0): records of three curve pieces (or, with range(1) 0, three straight lines) on
// one row of a 1,000-pixel picture drawn at its own size.
void BM_MetafileCurvesOnOneRow(benchmark::State& state) {
  const bool curves = state.range(1) != 0;
  std::string records;
  for (int i = 0; i < state.range(0); ++i) {
    std::string r;
    Put32(r, curves ? 88 : 87);  // EMR_POLYBEZIER16, EMR_POLYLINE16
    Put32(r, 28 + 16);
    for (int k = 0; k < 5; ++k) Put32(r, k == 4 ? 4 : 0);
    for (int x : {0, 30000, -30000, 0}) Put16(r, std::uint32_t(std::uint16_t(x))), Put16(r, 500);
    records += r;
  }
  std::string emf;
  Put32(emf, 1);
  Put32(emf, 88);
  for (int v : {0, 0, 999, 999, 0, 0, 26458, 26458}) Put32(emf, std::uint32_t(v));
  Put32(emf, 0x464D4520);
  Put32(emf, 0x10000);
  Put32(emf, std::uint32_t(88 + records.size() + 20));
  Put32(emf, std::uint32_t(state.range(0) + 2));
  for (int v : {1, 0, 0, 0, 1000, 1000, 265, 265}) Put32(emf, std::uint32_t(v));
  emf += records;
  for (int v : {14, 20, 0, 16, 20}) Put32(emf, std::uint32_t(v));
  for (auto _ : state) {
    TPixelImage out;
    benchmark::DoNotOptimize(RenderMetafileData(emf, out));
  }
}
BENCHMARK(BM_MetafileCurvesOnOneRow)
    ->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// A metafile of w x h pixels recorded by draw.
std::string Recorded(const std::function<void(TMetafileCanvas&)>& draw, int w, int h) {
  TMetafile metafile;
  metafile.SetWidth(w);
  metafile.SetHeight(h);
  {
    TMetafileCanvas canvas(metafile);
    draw(canvas);
  }
  return metafile.Data();
}

// count fills of the whole of a picture of the most pixels drawn at its own size, each in a
// colour of its own: a layered poster.
std::string Layers(int count) {
  constexpr int kSide = 2048;
  return Recorded(
      [count](TMetafileCanvas& c) {
        c.SelectStockObject(NULL_PEN);
        for (int i = 0; i < count; ++i) {
          c.SelectObject(c.CreateBrush(BS_SOLID, TColor(i * 7919 & 0xFFFFFF)));
          c.Rectangle({0, 0, kSide + 1, kSide + 1});
        }
      },
      kSide, kSide);
}

// count one-letter text runs stacked at one place, Latin and Arabic letters in turn.
std::string StackedLetters(int count) {
  EnsureBenchApplication();
  return Recorded(
      [count](TMetafileCanvas& c) {
        TLogFont font;
        font.Height = -12;
        c.SelectObject(c.CreateFont(font));
        for (int i = 0; i < count; ++i) {
          const char16_t letter = i % 2 ? char16_t(0x0628) : char16_t(u'a' + i % 26);
          c.ExtTextOut(10, 10, 0, nullptr, StringView(&letter, 1));
        }
      },
      400, 300);
}

std::string CorpusFile(const char* name) {
  return ReadFileBytes(Utf8ToString(std::string(QB_SOURCE_DIR) + "/fuzz/corpus/MetafilePlayer/" + name), 1 << 20);
}

// A metafile drawn at its own size as an image, each iteration; the work charged and whether it
// was drawn whole are counted.
void DrawAtOwnSize(benchmark::State& state, const std::string& data, bool wholeExpected) {
  EnsureBenchApplication();  // text draws with the toolkit's fonts
  const std::optional<std::string> records = EnhancedMetafileOf(data);
  const std::optional<TSize> size = MetafilePictureSize(data);
  if (!records || !size) {
    state.SkipWithError("not a metafile");
    return;
  }
  const TSize own = OwnDrawingSize(*size);
  std::int64_t spent = 0;
  TMetaPlay end = TMetaPlay::Whole;
  for (auto _ : state) {
    TPixelImage image(own.cx, own.cy);
    TDeviceContext dc(&image);
    end = PlayEnhMetaFile(dc, *records, {0, 0, own.cx, own.cy}, OwnSizeMetafileBudget(records->size()), &spent);
    benchmark::DoNotOptimize(image.ScanLine(0));
  }
  if ((end == TMetaPlay::Whole) != wholeExpected) state.SkipWithError(wholeExpected ? "cut" : "not cut");
  state.counters["work"] = double(spent);
  state.counters["ceiling"] = double(kMaxMetafileWork);
  state.counters["MB"] = double(data.size()) / (1 << 20);
}

// The largest real drawings, drawn whole: 0 the layered poster of 256 fills of the whole picture
// (4 megapixels), 1 the drawing of thin geometric diagonals, 2 turned text spread by its
// advances, 3 a vector editor's 1,000 separate filled paths.
void BM_MetafileRealDrawingAtOwnSize(benchmark::State& state) {
  static const char* const kCorpus[] = {nullptr, "metafile-thin-geometric-diagonals.emf",
                                        "metafile-turned-spread-text.emf", "metafile-1000-filled-paths.emf"};
  const auto which = std::size_t(state.range(0));
  DrawAtOwnSize(state, which == 0 ? Layers(256) : CorpusFile(kCorpus[which]), true);
}
BENCHMARK(BM_MetafileRealDrawingAtOwnSize)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Pictures that spend the whole ceiling and are cut: 0 fills of the whole picture (4 megapixels),
// 1 stacked one-letter text runs (128 MB, the costliest work per unit measured).
void BM_MetafileCutAtTheCeiling(benchmark::State& state) {
  DrawAtOwnSize(state, state.range(0) == 0 ? Layers(2000) : StackedLetters(1600000), false);
}
BENCHMARK(BM_MetafileCutAtTheCeiling)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
