// Sorting one column of text, of numbers and of dates: the string grid's sort (automatic style),
// the floor (std::stable_sort of the same keys already parsed: doubles for numbers and dates, the
// texts themselves for text) and the peer (Qt's QSortFilterProxyModel over a QStandardItemModel
// holding typed values, without a view). All three run in this process on the same keys, each
// from the unsorted order, in turn for 7 rounds; the counters are the medians of wall time and
// the grid's median over the floor's and over the peer's, in wall time and (the _cpu ratios) in
// the thread's CPU time, which a busy machine disturbs less. Filling the grid and the model, and
// putting them back into the unsorted order, is not timed on either side.
// The text sort is also timed at 100,000 and 1,000,000 rows, in turn: growth_ours is the grid's
// time at the larger size over its time at the smaller, growth_peer the same for the peer, and
// growth_n_log_n what n log n predicts for ten times the rows.
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/windows/SortProxyPeer.h"

#include "BenchApplication.h"
#include "CpuClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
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

std::vector<String> MakeKeys(TData Data, int Rows) {
  std::vector<String> k;
  k.reserve(static_cast<std::size_t>(Rows));
  std::mt19937 rng(42 + Data);
  for (int i = 0; i < Rows; ++i) {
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
  return k;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The calling thread's CPU time in milliseconds.
double ThreadCpuMs() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID) * 1e3; }

// The wall time of Work in milliseconds; its CPU time goes to gCpu when set.
std::vector<double>* gCpu = nullptr;
template <typename F>
double TimeMs(F&& Work) {
  const double cpu = ThreadCpuMs();
  const auto start = std::chrono::steady_clock::now();
  Work();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (gCpu) gCpu->push_back(ThreadCpuMs() - cpu);
  return ms;
}

// The grid of one column holding the keys below a title row, sorted by it.
struct TOurs {
  TAdvStringGrid grid;
  explicit TOurs(const std::vector<String>& Keys) {
    grid.SetFixedCols(0);
    grid.SetColCount(1);
    grid.SetRowCount(static_cast<int>(Keys.size()) + 1);
    for (std::size_t r = 0; r < Keys.size(); ++r) grid.SetCells(0, static_cast<int>(r) + 1, Keys[r]);
    grid.SortSettings.Column = 0;
  }
  double Sort() {
    grid.RestoreRowOrder();
    const double ms = TimeMs([&] { grid.SortRows(); });
    benchmark::DoNotOptimize(grid.GridCells(0, 1).size());
    return ms;
  }
};

// The keys parsed once, sorted from a copy in their first order.
struct TFloor {
  TData data;
  std::vector<String> texts;
  std::vector<double> numbers;
  TFloor(TData Data, const std::vector<String>& Keys) : data(Data), texts(Keys) {
    for (const String& k : Keys) {
      if (Data == dNumber) numbers.push_back(StrToFloat(k));
      if (Data == dDate) {
        const std::string s = StringToUtf8(k);
        numbers.push_back(std::stoi(s.substr(0, 4)) * 10000 + std::stoi(s.substr(5, 2)) * 100 + std::stoi(s.substr(8, 2)));
      }
    }
  }
  double Sort() const {
    std::vector<String> t = data == dText ? texts : std::vector<String>();
    std::vector<double> n = numbers;
    const double ms = TimeMs([&] {
      if (data == dText) std::stable_sort(t.begin(), t.end());
      else std::stable_sort(n.begin(), n.end());
    });
    benchmark::DoNotOptimize(t.data());
    benchmark::DoNotOptimize(n.data());
    return ms;
  }
};

TSortProxyPeer::TKind PeerKind(TData Data) {
  return Data == dText ? TSortProxyPeer::TKind::Text : Data == dNumber ? TSortProxyPeer::TKind::Number
                                                                       : TSortProxyPeer::TKind::Date;
}

double PeerSort(TSortProxyPeer& Peer) {
  Peer.Unsort();
  const double ms = TimeMs([&] { Peer.Sort(); });
  benchmark::DoNotOptimize(Peer.Text(0).size());
  return ms;
}

void BM_GridSort(benchmark::State& state, TData Data) {
  EnsureBenchApplication();
  const std::vector<String> keys = MakeKeys(Data, kRows);
  TOurs ours(keys);
  const TFloor floor(Data, keys);
  TSortProxyPeer peer(PeerKind(Data), keys);
  std::vector<double> o, f, p, oc, fc, pc;
  for (auto _ : state) {
    for (int round = 0; round < 7; ++round) {
      gCpu = &oc;
      o.push_back(ours.Sort());
      gCpu = &fc;
      f.push_back(floor.Sort());
      gCpu = &pc;
      p.push_back(PeerSort(peer));
      gCpu = nullptr;
    }
  }
  state.counters["ours_ms"] = Median(o);
  state.counters["floor_ms"] = Median(f);
  state.counters["peer_ms"] = Median(p);
  state.counters["ours_per_floor"] = Median(o) / Median(f);
  state.counters["ours_per_peer"] = Median(o) / Median(p);
  state.counters["ours_per_floor_cpu"] = Median(oc) / Median(fc);
  state.counters["ours_per_peer_cpu"] = Median(oc) / Median(pc);
}
BENCHMARK_CAPTURE(BM_GridSort, Text, dText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSort, Number, dNumber)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSort, Date, dDate)->Unit(benchmark::kMillisecond)->Iterations(1);

// The text sort at ten times the rows: the grid and the peer at both sizes, in turn, 3 rounds.
void BM_GridSortTextGrowth(benchmark::State& state) {
  EnsureBenchApplication();
  constexpr int kLarge = 10 * kRows;
  const std::vector<String> small = MakeKeys(dText, kRows), large = MakeKeys(dText, kLarge);
  TOurs oursSmall(small), oursLarge(large);
  TSortProxyPeer peerSmall(TSortProxyPeer::TKind::Text, small), peerLarge(TSortProxyPeer::TKind::Text, large);
  std::vector<double> os, ol, ps, pl;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      os.push_back(oursSmall.Sort());
      ol.push_back(oursLarge.Sort());
      ps.push_back(PeerSort(peerSmall));
      pl.push_back(PeerSort(peerLarge));
    }
  }
  state.counters["ours_100k_ms"] = Median(os);
  state.counters["ours_1M_ms"] = Median(ol);
  state.counters["peer_100k_ms"] = Median(ps);
  state.counters["peer_1M_ms"] = Median(pl);
  state.counters["growth_ours"] = Median(ol) / Median(os);
  state.counters["growth_peer"] = Median(pl) / Median(ps);
  state.counters["growth_n_log_n"] = 10.0 * std::log(double(kLarge)) / std::log(double(kRows));
}
BENCHMARK(BM_GridSortTextGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
