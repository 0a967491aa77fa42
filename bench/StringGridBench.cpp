// The string grid: 100,000 rows x 10 columns filled, read back, and one full repaint of the
// visible cells; against Qt's QTableWidget and a QStandardItemModel behind a QTableView filled
// with the same texts. Each workload also reports the heap the filled table holds. Ours and the
// peers run in this process, as separate benchmarks of the same work.
#include "platform/image/PixelImage.h"
#include "platform/windows/StringGrid.h"
#include "platform/windows/TableWidgetPeer.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <vector>

namespace {

// Each benchmark builds its table from one shared list of texts, so the grid and both Qt peers
// hold the same million strings at the same 800 x 600 size. The fill benchmarks build and drop a
// table in every iteration and read the heap while it is still alive. The read and repaint
// benchmarks fill one table before the loop, so only the reading or painting is timed.
constexpr int kRows = 100000, kCols = 10, kWidth = 800, kHeight = 600;

// Built on the first call and kept for the whole run. The order is row by row: the cell at row r,
// column c is at r * kCols + c, so row 2, column 3 is entry 23, "写真2-3".
const std::vector<String>& Texts() {
  static const std::vector<String> texts = [] {
    std::vector<String> t;
    t.reserve(static_cast<size_t>(kRows) * kCols);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) t.push_back(u"写真" + IntToStr(r) + u"-" + IntToStr(c));
    return t;
  }();
  return texts;
}

// glibc counts large blocks it maps separately in hblkhd, not in uordblks, so a big array in a
// table would be missed without the sum.
size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

std::unique_ptr<TStringGrid> FilledGrid() {
  auto grid = std::make_unique<TStringGrid>();
  grid->SetBounds(0, 0, kWidth, kHeight);
  grid->SetColCount(kCols);
  grid->SetRowCount(kRows);
  grid->SetFixedRows(0);
  grid->SetFixedCols(0);
  const std::vector<String>& texts = Texts();
  // SetCells takes the column first, while the list runs row by row.
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) grid->SetCells(c, r, texts[static_cast<size_t>(r) * kCols + c]);
  return grid;
}

std::unique_ptr<TTableWidgetPeer> FilledPeer(TTableWidgetPeer::TKind kind) {
  auto peer = std::make_unique<TTableWidgetPeer>(kind, kWidth, kHeight);
  peer->Fill(kRows, kCols, Texts());
  return peer;
}

// Must be called while the filled table still exists, with before read just ahead of the fill. The
// counter is assigned, not added up, so the last iteration's value is the one reported.
void ReportHeap(benchmark::State& state, size_t before) {
  state.counters["heap_MB"] = static_cast<double>(HeapInUse() - before) / (1024 * 1024);
}

void BM_GridFill_Ours(benchmark::State& state) {
  EnsureBenchApplication();
  // Builds the list ahead of the loop; otherwise the first iteration would count its million
  // strings in both the time and the heap.
  Texts();
  for (auto _ : state) {
    state.PauseTiming();
    size_t before = HeapInUse();
    state.ResumeTiming();
    auto grid = FilledGrid();
    state.PauseTiming();
    ReportHeap(state, before);
    // Freed while the clock is stopped, and before the next iteration takes its heap baseline.
    grid.reset();
    state.ResumeTiming();
  }
}

void BM_GridFill_Peer(benchmark::State& state, TTableWidgetPeer::TKind kind) {
  EnsureBenchApplication();
  Texts();
  for (auto _ : state) {
    state.PauseTiming();
    size_t before = HeapInUse();
    state.ResumeTiming();
    auto peer = FilledPeer(kind);
    state.PauseTiming();
    ReportHeap(state, before);
    peer.reset();
    state.ResumeTiming();
  }
}

void BM_GridRead_Ours(benchmark::State& state) {
  EnsureBenchApplication();
  auto grid = FilledGrid();
  for (auto _ : state) {
    long long total = 0;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) total += static_cast<long long>(grid->Cells(c, r).size());
    benchmark::DoNotOptimize(total);
  }
}

void BM_GridRead_Peer(benchmark::State& state, TTableWidgetPeer::TKind kind) {
  EnsureBenchApplication();
  auto peer = FilledPeer(kind);
  for (auto _ : state) benchmark::DoNotOptimize(peer->ReadAll());
}

void BM_GridRepaint_Ours(benchmark::State& state) {
  EnsureBenchApplication();
  auto grid = FilledGrid();
  TPixelImage target(kWidth, kHeight);
  for (auto _ : state) {
    grid->Invalidate();
    grid->PaintTo(target, 0, 0);
    // Using the centre pixel (400, 300) keeps the painted result observable to the compiler.
    benchmark::DoNotOptimize(target.Pixel(kWidth / 2, kHeight / 2));
  }
}

void BM_GridRepaint_Peer(benchmark::State& state, TTableWidgetPeer::TKind kind) {
  EnsureBenchApplication();
  auto peer = FilledPeer(kind);
  for (auto _ : state) benchmark::DoNotOptimize(peer->Repaint());
}

using K = TTableWidgetPeer::TKind;

}  // namespace

// The fills run a fixed five times; the reads and repaints below leave the count to the library.
BENCHMARK(BM_GridFill_Ours)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_GridFill_Peer, TableWidget, K::TableWidget)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_GridFill_Peer, StandardItemModel, K::StandardItemModel)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_GridRead_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridRead_Peer, TableWidget, K::TableWidget)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridRead_Peer, StandardItemModel, K::StandardItemModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRepaint_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridRepaint_Peer, TableWidget, K::TableWidget)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GridRepaint_Peer, StandardItemModel, K::StandardItemModel)->Unit(benchmark::kMillisecond);
