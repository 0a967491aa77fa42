// One Tab across a grid of read-only cells: 200,000 data rows of four columns, every cell refused
// by OnCanEditCell but one (the last row's last column), or all of them. Beside it the floor: the
// same permission question asked once of every cell, the least a Tab that must look at each cell
// can do. Both in this process.
#include "controls/grid/core/AdvStringGrid.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kCols = 5;  // one fixed column and four data columns
constexpr int kRows = 200001;

std::unique_ptr<TAdvStringGrid> ReadOnlyGrid(bool LastCellEditable, long long& Asked) {
  auto grid = std::make_unique<TAdvStringGrid>();
  grid->SetColCount(kCols);
  grid->SetRowCount(kRows);
  grid->SetOptions(grid->Options() | goEditing | goTabs);
  grid->Navigation.AdvanceAutoEdit = false;
  grid->OnCanEditCell = [&Asked, LastCellEditable](TAdvStringGrid*, int ARow, int ACol, bool& CanEdit) {
    ++Asked;
    CanEdit = LastCellEditable && ARow == kRows - 1 && ACol == kCols - 1;
  };
  return grid;
}

void TabAcross(benchmark::State& state, bool LastCellEditable) {
  EnsureBenchApplication();
  long long asked = 0;
  auto grid = ReadOnlyGrid(LastCellEditable, asked);
  long long tabs = 0;
  for (auto _ : state) {
    grid->MoveToCell(1, 1);
    grid->AdvanceOnTab(false);
    ++tabs;
    benchmark::DoNotOptimize(grid->Row());
  }
  state.counters["end_row"] = grid->Row();
  state.counters["asked_per_cell"] =
      static_cast<double>(asked) / static_cast<double>(tabs) / (static_cast<double>(kRows - 1) * (kCols - 1));
}

void BM_GridTabAcrossReadOnlyRows_ToTheLastCell(benchmark::State& state) { TabAcross(state, true); }
void BM_GridTabAcrossReadOnlyRows_NoneEditable(benchmark::State& state) { TabAcross(state, false); }

// The floor: every data cell's permission asked once.
void BM_GridTabAcrossReadOnlyRows_Floor(benchmark::State& state) {
  EnsureBenchApplication();
  long long asked = 0;
  auto grid = ReadOnlyGrid(true, asked);
  for (auto _ : state) {
    int found = 0;
    for (int r = 1; r < kRows; ++r)
      for (int c = 1; c < kCols; ++c) found += grid->CellCanEdit(c, r);
    benchmark::DoNotOptimize(found);
  }
}

}  // namespace

BENCHMARK(BM_GridTabAcrossReadOnlyRows_ToTheLastCell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridTabAcrossReadOnlyRows_NoneEditable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridTabAcrossReadOnlyRows_Floor)->Unit(benchmark::kMillisecond);
