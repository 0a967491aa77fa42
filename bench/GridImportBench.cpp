// The string grid's readers where their cost used to follow the square of the input or the grid's
// area: a text stream of one row written last column first (beside the same stream in column
// order, the floor), a cell stream of one row in that order, a second whole-grid cell stream into
// a grid the first made 65536 x 65536, and a CSV file of short rows after a wide line (heap per
// row beside Qt's item model holding the same texts), and a CSV beyond the import bounds. All in
// this process: the reversed orders against the same stream in order, the grid's heap against
// the model's.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/stream/GridCellStream.h"
#include "platform/runtime/Streams.h"
#include "platform/windows/TableWidgetPeer.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void AppendLine(std::string& Out, const std::string& Line) {
  for (char c : Line + "\r\n") Out += c, Out += '\0';
}

// state.range(0): cells of row 0; state.range(1): 1 when the last column comes first.
void BM_GridTextStreamOneRow(benchmark::State& state) {
  EnsureBenchApplication();
  const int cells = static_cast<int>(state.range(0));
  const bool reversed = state.range(1) != 0;
  std::string bytes;
  AppendLine(bytes, std::to_string(cells) + ",1");
  for (int i = 0; i < cells; ++i) {
    const int c = reversed ? cells - 1 - i : i;
    AppendLine(bytes, std::to_string(c) + ",0,写" + std::to_string(c));
  }
  for (auto _ : state) {
    TAdvStringGrid grid;
    TMemoryStream s(bytes);
    grid.LoadFromTextStream(s);
    benchmark::DoNotOptimize(grid.Cells(cells - 1, 0));
  }
  state.counters["cells"] = cells;
}
BENCHMARK(BM_GridTextStreamOneRow)
    ->Args({100000, 0})->Args({200000, 0})->Args({100000, 1})->Args({200000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// A pasted or dropped cell stream of 65,536 cells of one row, last column first.
void BM_GridCellStreamOneRowReversed(benchmark::State& state) {
  EnsureBenchApplication();
  const int cells = kCellStreamMaxCount;
  TCellStreamHeader h;
  h.ColCount = cells;
  h.RowCount = 1;
  h.ColWidths.assign(static_cast<std::size_t>(cells), 64);
  h.RowHeights = {20};
  std::string bytes;
  WriteCellStreamHeader(bytes, h);
  for (int c = cells - 1; c >= 0; --c) WriteCellRecord(bytes, c, 0, u"写" + IntToStr(c), false);
  for (auto _ : state) {
    TAdvStringGrid grid;
    grid.SetColCount(cells);
    TMemoryStream s(bytes);
    grid.ReadCellStream({0, 0}, s);
    benchmark::DoNotOptimize(grid.Cells(0, 0));
  }
}
BENCHMARK(BM_GridCellStreamOneRowReversed)->Unit(benchmark::kMillisecond)->Iterations(1);

// A whole-grid cell stream of 65536 x 65536 with one cell, read into a grid the same stream made
// that size: the read clears the grid first.
void BM_GridSecondWholeGridStream(benchmark::State& state) {
  EnsureBenchApplication();
  TCellStreamHeader h;
  h.ColCount = h.RowCount = kCellStreamMaxCount;
  h.ColWidths.assign(kCellStreamMaxCount, 64);
  h.RowHeights.assign(kCellStreamMaxCount, 20);
  h.FullGrid = true;
  std::string bytes;
  WriteCellStreamHeader(bytes, h);
  WriteCellRecord(bytes, 7, 7, u"写真", false);
  TAdvStringGrid grid;
  TMemoryStream first(bytes);
  grid.ReadCellStream({0, 0}, first);
  for (auto _ : state) {
    TMemoryStream s(bytes);
    grid.ReadCellStream({0, 0}, s);
    benchmark::DoNotOptimize(grid.Cells(7, 7));
  }
}
BENCHMARK(BM_GridSecondWholeGridStream)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kShortRows = 200000, kWideFields = 64;

std::string ShortRowsCsv(bool WideFirst) {
  std::string csv;
  if (WideFirst) {
    for (int i = 0; i < kWideFields; ++i) csv += "w" + std::to_string(i) + (i + 1 < kWideFields ? "," : "\r\n");
  }
  for (int r = 0; r < kShortRows; ++r) csv += "r" + std::to_string(r) + "\r\n";
  return csv;
}

// 200,000 rows of one short field, after a line of 64 fields or alone; the heap the loaded grid
// holds per row.
void BM_GridCsvShortRows(benchmark::State& state) {
  EnsureBenchApplication();
  const std::string csv = ShortRowsCsv(state.range(0) != 0);
  double perRow = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::size_t before = HeapInUse();
    auto grid = std::make_unique<TAdvStringGrid>();
    TMemoryStream s(csv);
    state.ResumeTiming();
    grid->LoadFromCSVStream(s, false, 0);
    state.PauseTiming();
    perRow = static_cast<double>(HeapInUse() - before) / kShortRows;
    grid.reset();
    state.ResumeTiming();
  }
  state.counters["heap_B_per_row"] = perRow;
}
BENCHMARK(BM_GridCsvShortRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: Qt's item model holding the same 200,000 short texts, one per row.
void BM_GridCsvShortRows_Peer(benchmark::State& state) {
  EnsureBenchApplication();
  std::vector<String> texts;
  for (int r = 0; r < kShortRows; ++r) texts.push_back(u"r" + IntToStr(r));
  double perRow = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::size_t before = HeapInUse();
    state.ResumeTiming();
    auto peer = std::make_unique<TTableWidgetPeer>(TTableWidgetPeer::TKind::StandardItemModel, 800, 600);
    peer->Fill(kShortRows, 1, texts);
    state.PauseTiming();
    perRow = static_cast<double>(HeapInUse() - before) / kShortRows;
    peer.reset();
    state.ResumeTiming();
  }
  state.counters["heap_B_per_row"] = perRow;
}
BENCHMARK(BM_GridCsvShortRows_Peer)->Unit(benchmark::kMillisecond)->Iterations(3);

// One CSV line of state.range(0) one-letter fields (2 bytes each): the time until it is loaded or
// refused, and the heap it leaves.
void BM_GridCsvWideLine(benchmark::State& state) {
  EnsureBenchApplication();
  const auto fields = static_cast<std::size_t>(state.range(0));
  std::string csv;
  csv.reserve(fields * 2);
  for (std::size_t i = 0; i < fields; ++i) csv += "a,";
  bool refused = false;
  double heapMB = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    TAdvStringGrid grid;
    TMemoryStream s(csv);
    try {
      grid.LoadFromCSVStream(s, false, 0);
    } catch (const EAdvGridError&) {
      refused = true;
    }
    heapMB = static_cast<double>(HeapInUse() - before) / (1 << 20);
  }
  state.counters["refused"] = refused;
  state.counters["heap_MB"] = heapMB;
}
BENCHMARK(BM_GridCsvWideLine)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
