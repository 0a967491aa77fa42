// Sorting 100,000 rows of text, of numbers and of dates by one column: the string grid's sort
// (automatic style), against std::stable_sort of the same keys already parsed (the floor) and
// Qt's QSortFilterProxyModel over a QStandardItemModel holding typed values (the peer).
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/windows/SortProxyPeer.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kRows = 100000;
enum TData { dText, dNumber, dDate };

String Pad(int v, int width) {
  String s = IntToStr(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), u'0');
  return s;
}

const std::vector<String>& Keys(TData Data) {
  static std::vector<String> keys[3];
  std::vector<String>& k = keys[Data];
  if (k.empty()) {
    std::mt19937 rng(42 + Data);
    for (int i = 0; i < kRows; ++i) {
      switch (Data) {
        case dText: k.push_back(u"写真" + IntToStr(static_cast<int>(rng() % 1000000)) + u"番"); break;
        case dNumber:
          k.push_back(IntToStr(static_cast<int>(rng() % 2000000) - 1000000) + u"." + Pad(static_cast<int>(rng() % 100), 2));
          break;
        case dDate:
          k.push_back(IntToStr(1990 + static_cast<int>(rng() % 35)) + u"/" + Pad(1 + static_cast<int>(rng() % 12), 2) +
                      u"/" + Pad(1 + static_cast<int>(rng() % 28), 2));
          break;
      }
    }
  }
  return k;
}

void BM_GridSort_Ours(benchmark::State& state, TData Data) {
  EnsureBenchApplication();
  TAdvStringGrid grid;
  grid.SetFixedCols(0);
  grid.SetColCount(1);
  grid.SetRowCount(kRows + 1);
  const std::vector<String>& keys = Keys(Data);
  for (int r = 0; r < kRows; ++r) grid.SetCells(0, r + 1, keys[static_cast<std::size_t>(r)]);
  grid.SortSettings.Column = 0;
  for (auto _ : state) {
    state.PauseTiming();
    grid.RestoreRowOrder();
    state.ResumeTiming();
    grid.SortRows();
    benchmark::DoNotOptimize(grid.GridCells(0, 1).size());
  }
}

void BM_GridSort_Floor(benchmark::State& state, TData Data) {
  const std::vector<String>& keys = Keys(Data);
  std::vector<String> texts(keys);
  std::vector<double> numbers;
  for (const String& k : keys) {
    if (Data == dNumber) numbers.push_back(StrToFloat(k));
    if (Data == dDate) {
      const std::string s = StringToUtf8(k);
      numbers.push_back(std::stoi(s.substr(0, 4)) * 10000 + std::stoi(s.substr(5, 2)) * 100 + std::stoi(s.substr(8, 2)));
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<String> t = texts;
    std::vector<double> n = numbers;
    state.ResumeTiming();
    if (Data == dText) std::stable_sort(t.begin(), t.end());
    else std::stable_sort(n.begin(), n.end());
    benchmark::DoNotOptimize(t.data());
    benchmark::DoNotOptimize(n.data());
  }
}

void BM_GridSort_Peer(benchmark::State& state, TData Data) {
  EnsureBenchApplication();
  const TSortProxyPeer::TKind kind = Data == dText     ? TSortProxyPeer::TKind::Text
                                     : Data == dNumber ? TSortProxyPeer::TKind::Number
                                                       : TSortProxyPeer::TKind::Date;
  TSortProxyPeer peer(kind, Keys(Data));
  for (auto _ : state) {
    state.PauseTiming();
    peer.Unsort();
    state.ResumeTiming();
    peer.Sort();
    benchmark::DoNotOptimize(peer.Text(0).size());
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_GridSort_Ours, Text, dText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_GridSort_Floor, Text, dText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_GridSort_Peer, Text, dText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_GridSort_Ours, Number, dNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_GridSort_Floor, Number, dNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_GridSort_Peer, Number, dNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_GridSort_Ours, Date, dDate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_GridSort_Floor, Date, dDate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_GridSort_Peer, Date, dDate)->Unit(benchmark::kMillisecond)->Iterations(3);
