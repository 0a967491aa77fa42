// The string grid's row structure at scale: hiding every other row of a grid and bringing them
// all back, and inserting 1,000 rows in its middle, at 10,000 and 100,000 rows so the growth
// with the row count shows in one run. The cell store's size is reported beside the times. All
// in this process, the two sizes compared with each other. Grouping and ungrouping a grid, with
// and without hidden rows, beside sorting it on the same column.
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

// Grouping on a column of ten values and ungrouping again, with nothing hidden or with every
// tenth row hidden first; its peer in the same run sorts the same grid on the same column.
std::unique_ptr<TAdvStringGrid> KeyedGrid(int Rows, bool HideSome) {
  auto grid = FilledGrid(Rows);
  grid->SetFixedRows(1);
  for (int r = 1; r < Rows; ++r) grid->SetCells(2, r, u"場所" + IntToStr(r % 10));
  if (HideSome)
    for (int r = Rows - 1; r > 0; r -= 10) grid->HideRow(r);
  return grid;
}

void BM_GridGroupUnGroup(benchmark::State& state) {
  EnsureBenchApplication();
  const int rows = static_cast<int>(state.range(0));
  auto grid = KeyedGrid(rows, state.range(1) != 0);
  for (auto _ : state) {
    grid->Group(2);
    grid->UnGroup();
    benchmark::DoNotOptimize(grid->RowCount());
  }
  state.counters["rows"] = rows;
}

void BM_GridSortOnTheGroupColumn(benchmark::State& state) {
  EnsureBenchApplication();
  const int rows = static_cast<int>(state.range(0));
  auto grid = KeyedGrid(rows, state.range(1) != 0);
  grid->SortSettings.Column = 2;
  for (auto _ : state) {
    grid->SortSettings.Direction = grid->SortSettings.Direction == sdAscending ? sdDescending : sdAscending;
    grid->SortRows();
    benchmark::DoNotOptimize(grid->RowCount());
  }
  state.counters["rows"] = rows;
}

}  // namespace

BENCHMARK(BM_GridGroupUnGroup)->Args({200, 0})->Args({200, 1})->Args({10000, 0})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSortOnTheGroupColumn)->Args({200, 0})->Args({200, 1})->Args({10000, 0})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridHideUnhideEveryOtherRow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridInsertThousandRowsInTheMiddle)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
