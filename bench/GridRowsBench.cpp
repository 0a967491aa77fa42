// The string grid's row structure at scale: hiding every other row of a grid and bringing them
// all back, and inserting 1,000 rows in its middle, at 10,000 and 100,000 rows so the growth
// with the row count shows in one run. The cell store's size is reported beside the times. All
// in this process, the two sizes compared with each other.
#include "controls/grid/core/AdvStringGrid.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

namespace {

constexpr int kCols = 5;

std::unique_ptr<TAdvStringGrid> FilledGrid(int Rows) {
  auto grid = std::make_unique<TAdvStringGrid>();
  grid->SetColCount(kCols);
  grid->SetRowCount(Rows);
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < kCols; ++c) grid->SetCells(c, r, u"行" + IntToStr(r));
  return grid;
}

// Resident memory of the process in KiB.
double ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4.0;
}

void BM_GridHideUnhideEveryOtherRow(benchmark::State& state) {
  EnsureBenchApplication();
  const int rows = static_cast<int>(state.range(0));
  auto grid = FilledGrid(rows);
  TIntList list;
  for (int r = 1; r < rows; r += 2) list.Add(r);
  const double before = ResidentKiB();
  double peak = before;
  for (auto _ : state) {
    grid->HideRowList(list);
    peak = std::max(peak, ResidentKiB());
    grid->UnHideRowsAll();
    benchmark::DoNotOptimize(grid->RowCount());
  }
  state.counters["rows"] = rows;
  state.counters["extra_KiB_while_hidden"] = peak - before;
}

void BM_GridInsertThousandRowsInTheMiddle(benchmark::State& state) {
  EnsureBenchApplication();
  const int rows = static_cast<int>(state.range(0));
  auto grid = FilledGrid(rows);
  const double before = ResidentKiB();
  for (auto _ : state) {
    grid->InsertRows(rows / 2, 1000);
    state.PauseTiming();
    grid->RemoveRows(rows / 2, 1000);
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  state.counters["extra_KiB"] = ResidentKiB() - before;
}

}  // namespace

BENCHMARK(BM_GridHideUnhideEveryOtherRow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridInsertThousandRowsInTheMiddle)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
