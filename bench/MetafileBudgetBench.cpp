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
#include "CpuClock.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Files.h"
#include "support/CostlyMetafiles.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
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

struct TTimedPlay {
  std::int64_t Spent = 0;
  TMetaPlay End = TMetaPlay::Whole;
  double Seconds = 0;
};

// Plays data into a white picture of size at each iteration, within the budget of a paint
// (paint) or of a picture drawn at its own size: the process's CPU seconds of one playing (and
// the playing thread's alone), the work
// charged and how it ended, the seconds, the limit and the work also as the state's counters.
TTimedPlay PlayTimed(benchmark::State& state, const std::string& data, TSize size, bool paint) {
  const std::int64_t budget = paint ? MetafileWorkBudget({0, 0, size.cx, size.cy}, data.size())
                                    : OwnSizeMetafileBudget(data.size());
  TTimedPlay played;
  double seconds = 0, threadSeconds = 0;
  for (auto _ : state) {
    TPixelImage image(size.cx, size.cy);
    image.Fill(0xFFFFFFFFu);
    TDeviceContext dc(&image);
    // The whole process's CPU time: work the toolkit hands to threads of its own counts too.
    const double start = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    played.End = PlayEnhMetaFile(dc, data, {0, 0, size.cx, size.cy}, budget, &played.Spent);
    seconds += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start;
    threadSeconds += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    benchmark::DoNotOptimize(image.ScanLine(0));
  }
  played.Seconds = seconds / double(state.iterations());
  state.counters["cpu_s"] = played.Seconds;
  state.counters["thread_s"] = threadSeconds / double(state.iterations());
  state.counters["limit_s"] = kMetafileTimeLimitSeconds;
  state.counters["work"] = double(played.Spent);
  return played;
}

// The costliest input of each kind of record (strokes thin and wide, text runs, small and large
// fills, thin rings, gradient bands, clip paths, regions, a polygon of edges crossing on every
// row, outlines of thin teeth, letters of the largest font, runs of many scripts, a plotting
// program's circles) at 1, 16 and 128 MB, painted at
// 4,096 x 4,096 (a canvas zoomed in, a page exported as a large image) and drawn at its own size
// as an album photo's display picture: the CPU seconds of each beside the limit every paint keeps
// to, the work charged, and whether it was drawn whole. state.range(0): the kind (costly::kKinds), range(1):
// megabytes, range(2): 1 for the paint at 4,096 x 4,096, 0 for the display picture.
void BM_MetafileCostliestOfEachKind(benchmark::State& state) {
  EnsureBenchApplication();
  const costly::TKind kind = costly::kKinds[state.range(0)];
  const std::size_t bytes = std::size_t(state.range(1)) << 20;
  const bool paint = state.range(2) != 0;
  // One file at a time: the largest are 128 MB each.
  static std::map<std::pair<int, std::size_t>, std::string> made;
  if (!made.count({int(state.range(0)), bytes})) {
    made.clear();
    made[{int(state.range(0)), bytes}] = costly::Metafile(kind, bytes);
  }
  const std::string& data = made[{int(state.range(0)), bytes}];
  const TTimedPlay played =
      PlayTimed(state, data, paint ? TSize{4096, 4096} : OwnDrawingSize({costly::kSide, costly::kSide}), paint);
  state.SetLabel(std::string(costly::KindName(kind)) + (played.End == TMetaPlay::Cut ? ", cut" : ", whole"));
  state.counters["ns_per_unit"] = played.Spent > 0 ? played.Seconds * 1e9 / double(played.Spent) : 0;
}
BENCHMARK(BM_MetafileCostliestOfEachKind)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(costly::kKinds) - 1, 1), {1, 16, 128}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A drawing of 140 small shapes filled with gradients as an office suite writes it (35 MB, each
// step XOR-ed over most of its shape's box), painted on the canvas at 2,900 and at 4,096 pixels a
// side and drawn at its own size: the CPU seconds of each beside the limit, the work charged
// beside the ceiling, and whether it was drawn whole. state.range(0): the side painted, 0 for the
// picture's own size.
void BM_MetafileOfficeGradientDrawing(benchmark::State& state) {
  EnsureBenchApplication();
  static const std::string data = costly::OfficeGradientDrawing(1134, 140, 64);
  const bool paint = state.range(0) > 0;
  const TTimedPlay played =
      PlayTimed(state, data, paint ? TSize{int(state.range(0)), int(state.range(0))} : OwnDrawingSize({1134, 1134}), paint);
  state.SetLabel(std::to_string(data.size() >> 20) + " MB" + (played.End == TMetaPlay::Cut ? ", cut" : ", whole"));
  state.counters["ceiling"] = double(kMaxMetafileWork);
}
BENCHMARK(BM_MetafileOfficeGradientDrawing)->Arg(2900)->Arg(4096)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// A plotting program's drawing of 2,000 circles filled and stroked with geometric pens 2 to 10
// units wide (6 MB, 240,000 lines), painted at 2,900 and 4,096 pixels a side and drawn at its own
// size: the CPU seconds beside the limit, the work charged and whether it was drawn whole.
// state.range(0): the side painted, 0 for the picture's own size.
void BM_MetafilePlottedCircles(benchmark::State& state) {
  EnsureBenchApplication();
  static const std::string data = costly::PlottedCircles(1000, 2000);
  const bool paint = state.range(0) > 0;
  const TTimedPlay played =
      PlayTimed(state, data, paint ? TSize{int(state.range(0)), int(state.range(0))} : OwnDrawingSize({1000, 1000}), paint);
  state.SetLabel(std::to_string(data.size() >> 20) + " MB" + (played.End == TMetaPlay::Cut ? ", cut" : ", whole"));
  state.counters["ns_per_unit"] = played.Spent > 0 ? played.Seconds * 1e9 / double(played.Spent) : 0;
}
BENCHMARK(BM_MetafilePlottedCircles)->Arg(2900)->Arg(4096)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// An office suite's large drawing as a Windows metafile (63 MB, a million gradient steps of small
// parts, each part clipped to its box or a region, outlines as polylines), converted as a file
// is when loaded, painted at 2,900 and 4,096 pixels across and drawn at its own size (1,600 x
// 1,000): the CPU seconds beside the limit, the work charged beside the ceiling and whether it was
// drawn whole. state.range(0): the width painted, 0 for the picture's own size.
void BM_MetafileOfficeLineDrawing(benchmark::State& state) {
  EnsureBenchApplication();
  static const std::string wmf = costly::OfficeLineDrawing(std::size_t(62.8 * (1 << 20)));
  static const std::string data = EnhancedMetafileOf(wmf).value_or(std::string());
  const int width = int(state.range(0));
  const TSize size = width > 0 ? TSize{width, width * 5 / 8} : OwnDrawingSize({1600, 1000});
  const TTimedPlay played = PlayTimed(state, data, size, width > 0);
  state.SetLabel(std::to_string(wmf.size() >> 20) + " MB" + (played.End == TMetaPlay::Cut ? ", cut" : ", whole"));
  state.counters["ceiling"] = double(kMaxMetafileWork);
  state.counters["ns_per_unit"] = played.Spent > 0 ? played.Seconds * 1e9 / double(played.Spent) : 0;
}
BENCHMARK(BM_MetafileOfficeLineDrawing)->Arg(2900)->Arg(4096)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
