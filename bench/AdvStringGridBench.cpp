// The string grid as the photo-list dialog paints it: a 1280 x 800 grid showing 40 rows x 12
// columns of plain, multi-line and mini-HTML text, repainted whole and after a one-row scroll;
// against Qt's QTableWidget with the same cells in the same run; both in this process, as separate
// benchmarks.
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/image/PixelImage.h"
#include "platform/windows/TableWidgetPeer.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Two builders fill the grid and its peer from one text generator, and four benchmarks use them.
// Each benchmark builds its own control before its loop, so filling stays out of the measured
// time, and the loop reuses that control. The sizes belong together: 800 / 20 gives the 40 visible
// rows, and 12 columns of 106 take 1272 of the 1280 pixels.
constexpr int kRows = 400, kCols = 12, kWidth = 1280, kHeight = 800, kColWidth = 106, kRowHeight = 20;

// The kind of text follows the column: 0, 3, 6 and 9 are plain, 1, 4, 7 and 10 have two lines, the
// others carry markup.
String CellText(int r, int c) {
  switch (c % 3) {
    case 0: return u"写真" + IntToStr(r) + u"-" + IntToStr(c);
    case 1: return u"一行目 " + IntToStr(r) + u"\r\n二行目";
    default: return u"<B>太字</B> と <FONT color=\"clGray\">灰色 " + IntToStr(c) + u"</FONT>";
  }
}

std::unique_ptr<TAdvStringGrid> FilledGrid() {
  auto grid = std::make_unique<TAdvStringGrid>();
  grid->SetBounds(0, 0, kWidth, kHeight);
  grid->SetColCount(kCols);
  grid->SetRowCount(kRows);
  // No fixed rows or columns, because the fill below writes data from cell (0, 0) on.
  grid->SetFixedRows(0);
  grid->SetFixedCols(0);
  grid->SetDefaultColWidth(kColWidth);
  grid->SetDefaultRowHeight(kRowHeight);
  grid->Multilinecells = true;
  grid->Font().SetName(u"MS UI Gothic");
  grid->Font().SetSize(9);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) grid->SetCells(c, r, CellText(r, c));
  return grid;
}

std::unique_ptr<TTableWidgetPeer> FilledPeer() {
  auto peer = std::make_unique<TTableWidgetPeer>(TTableWidgetPeer::TKind::TableWidget, kWidth, kHeight);
  std::vector<String> texts;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      String t = CellText(r, c);
      // The peer's two-line cells break with a bare line feed instead of the grid's CR LF.
      if (c % 3 == 1) t = u"一行目 " + IntToStr(r) + u"\n二行目";
      texts.push_back(t);
    }
  peer->Fill(kRows, kCols, texts);
  peer->SetSectionSizes(kColWidth, kRowHeight);
  return peer;
}

void BM_AdvGridRepaint_Ours(benchmark::State& state) {
  EnsureBenchApplication();
  auto grid = FilledGrid();
  TPixelImage target(kWidth, kHeight);
  for (auto _ : state) {
    grid->PaintTo(target, 0, 0);
    // Reading a pixel back keeps the painted result in use for the optimiser.
    benchmark::DoNotOptimize(target.Pixel(kWidth / 2, kHeight / 2));
  }
}

void BM_AdvGridRepaint_Peer(benchmark::State& state) {
  // Qt needs its application object before a widget is created, so this comes first.
  EnsureBenchApplication();
  auto peer = FilledPeer();
  for (auto _ : state) benchmark::DoNotOptimize(peer->Repaint());
}

void BM_AdvGridScrollRow_Ours(benchmark::State& state) {
  EnsureBenchApplication();
  auto grid = FilledGrid();
  TPixelImage target(kWidth, kHeight);
  for (auto _ : state) {
    // The top row runs from 0 to 359 and then wraps: 358 moves to 359, but 359 + 1 reaches 400 -
    // 40 = 360 and returns to 0.
    grid->SetTopRow(grid->TopRow() + 1 >= kRows - 40 ? 0 : grid->TopRow() + 1);
    grid->PaintTo(target, 0, 0);
    benchmark::DoNotOptimize(target.Pixel(kWidth / 2, kHeight / 2));
  }
}

void BM_AdvGridScrollRow_Peer(benchmark::State& state) {
  EnsureBenchApplication();
  auto peer = FilledPeer();
  for (auto _ : state) {
    peer->ScrollRows(1);
    benchmark::DoNotOptimize(peer->Repaint());
  }
}

}  // namespace

BENCHMARK(BM_AdvGridRepaint_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdvGridRepaint_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdvGridScrollRow_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdvGridScrollRow_Peer)->Unit(benchmark::kMillisecond);
