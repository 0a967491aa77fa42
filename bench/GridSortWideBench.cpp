// Sorting a grid of 100,000 rows and 10 columns by one column, with the tie-break by the columns
// to its right that the sort makes by default: by a column of distinct numbers, of 10 places, of
// 1,000 quantities, of dates with 12,000 distinct days, and of one value in every row. Beside it
// the floor: the same column parsed (numbers and dates into numbers, texts kept as they are),
// (key, row) pairs sorted, and the whole rows of a std::vector<std::array<std::string, 10>> moved
// into that order. Both run in this process on the same data, in turn for 5 rounds, each from the
// unsorted order; the counters are the medians of wall time and ours over the floor, in wall time
// and in the thread's CPU time (the _cpu ratio, which a busy machine disturbs less). Putting the
// grid back into the unsorted order is not timed.
#include "controls/grid/core/AdvStringGrid.h"

#include "BenchApplication.h"
#include "CpuClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;
using TRow = std::array<String, kCols>;

// The columns: the sorted ones first, each followed by the columns its ties go on to.
enum TColumn { cId, cPlace, cQuantity, cDate, cStatus, cTitle, cWord, cPrice, cNote, cAmount };

String Pad(int v, int width) {
  String s = IntToStr(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), u'0');
  return s;
}

// The day Days after 1990-01-01 as yyyy/mm/dd.
String DateText(int Days) {
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int y = 1990, m = 0;
  for (;;) {
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int len = leap ? 366 : 365;
    if (Days < len) break;
    Days -= len;
    ++y;
  }
  for (;; ++m) {
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int len = kMonthDays[m] + (m == 1 && leap ? 1 : 0);
    if (Days < len) break;
    Days -= len;
  }
  return IntToStr(y) + u"/" + Pad(m + 1, 2) + u"/" + Pad(Days + 1, 2);
}

std::vector<TRow> MakeRows() {
  static const char16_t* const kPlaces[] = {u"東京", u"大阪", u"京都", u"札幌", u"福岡",
                                            u"那覇", u"仙台", u"名古屋", u"金沢", u"広島"};
  static const char16_t* const kSeasons[] = {u"春の", u"夏の", u"秋の", u"冬の", u"朝の", u"夜の", u"雨の", u"雪の"};
  static const char16_t* const kThings[] = {u"海辺", u"山道", u"祭り", u"花火", u"港町", u"桜並木", u"川辺", u"古寺",
                                            u"夕焼け", u"星空", u"湖畔", u"商店街"};
  static const char16_t* const kWords[] = {u"sunset", u"harbor", u"family", u"travel", u"garden", u"festival",
                                           u"mountain", u"river", u"portrait", u"street", u"winter", u"beach"};
  std::mt19937 rng(20261);
  auto pick = [&](const auto& List) { return List[rng() % std::size(List)]; };
  std::vector<int> ids(kRows);
  for (int i = 0; i < kRows; ++i) ids[static_cast<std::size_t>(i)] = 100000 + i;
  std::shuffle(ids.begin(), ids.end(), rng);
  std::vector<TRow> rows(kRows);
  for (int i = 0; i < kRows; ++i) {
    TRow& r = rows[static_cast<std::size_t>(i)];
    r[cId] = IntToStr(ids[static_cast<std::size_t>(i)]);
    r[cPlace] = pick(kPlaces);
    r[cQuantity] = IntToStr(1 + static_cast<int>(rng() % 1000));
    r[cDate] = DateText(static_cast<int>(rng() % 12000));
    r[cStatus] = u"公開";
    r[cTitle] = String(pick(kSeasons)) + pick(kThings) + u" 第" + IntToStr(1 + static_cast<int>(rng() % 500)) + u"話";
    r[cWord] = pick(kWords);
    r[cPrice] = IntToStr(static_cast<int>(rng() % 100000)) + u"." + Pad(static_cast<int>(rng() % 100), 2);
    r[cNote] = String(pick(kWords)) + u" " + pick(kWords);
    r[cAmount] = IntToStr(static_cast<int>(rng() % 1000000));
  }
  return rows;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The wall time of Work in milliseconds; its CPU time goes to Cpu.
template <typename F>
double TimeMs(std::vector<double>& Cpu, F&& Work) {
  const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const auto start = std::chrono::steady_clock::now();
  Work();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  Cpu.push_back((CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu) * 1e3);
  return ms;
}

// The grid: a title row and the rows, sorted with the sort settings' defaults.
struct TOurs {
  TAdvStringGrid grid;
  explicit TOurs(const std::vector<TRow>& Rows) {
    grid.SetFixedCols(0);
    grid.SetColCount(kCols);
    grid.SetRowCount(static_cast<int>(Rows.size()) + 1);
    for (std::size_t r = 0; r < Rows.size(); ++r)
      for (int c = 0; c < kCols; ++c) grid.SetCells(c, static_cast<int>(r) + 1, Rows[r][static_cast<std::size_t>(c)]);
  }
  double Sort(int Col, std::vector<double>& Cpu) {
    grid.RestoreRowOrder();
    grid.SortSettings.Column = Col;
    const double ms = TimeMs(Cpu, [&] { grid.SortRows(); });
    benchmark::DoNotOptimize(grid.GridCells(Col, 1).size());
    return ms;
  }
};

// The floor's rows, in UTF-8, and its sort by one column.
struct TFloor {
  std::vector<std::array<std::string, kCols>> rows;
  explicit TFloor(const std::vector<TRow>& Rows) {
    rows.reserve(Rows.size());
    for (const TRow& r : Rows) {
      std::array<std::string, kCols>& a = rows.emplace_back();
      for (int c = 0; c < kCols; ++c) a[static_cast<std::size_t>(c)] = StringToUtf8(r[static_cast<std::size_t>(c)]);
    }
  }
  template <typename Key, typename Parse>
  static void SortBy(std::vector<std::array<std::string, kCols>>& Rows, int Col, Parse ParseKey) {
    std::vector<std::pair<Key, int>> keys;
    keys.reserve(Rows.size());
    for (std::size_t r = 0; r < Rows.size(); ++r)
      keys.emplace_back(ParseKey(Rows[r][static_cast<std::size_t>(Col)]), static_cast<int>(r));
    std::sort(keys.begin(), keys.end());
    std::vector<std::array<std::string, kCols>> moved;
    moved.reserve(Rows.size());
    for (const auto& k : keys) moved.push_back(std::move(Rows[static_cast<std::size_t>(k.second)]));
    Rows.swap(moved);
  }
  double Sort(int Col, std::vector<double>& Cpu) const {
    std::vector<std::array<std::string, kCols>> copy = rows;
    const double ms = TimeMs(Cpu, [&] {
      if (Col == cId || Col == cQuantity)
        SortBy<double>(copy, Col, [](const std::string& s) { return std::strtod(s.c_str(), nullptr); });
      else if (Col == cDate)
        SortBy<int>(copy, Col, [](const std::string& s) {
          return std::atoi(s.c_str()) * 10000 + std::atoi(s.c_str() + 5) * 100 + std::atoi(s.c_str() + 8);
        });
      else
        SortBy<std::string_view>(copy, Col, [](const std::string& s) { return std::string_view(s); });
    });
    benchmark::DoNotOptimize(copy.data());
    return ms;
  }
};

void BM_GridSortWide(benchmark::State& state, int Col) {
  EnsureBenchApplication();
  const std::vector<TRow> data = MakeRows();
  TOurs ours(data);
  const TFloor floor(data);
  std::vector<double> o, f, oc, fc;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      o.push_back(ours.Sort(Col, oc));
      f.push_back(floor.Sort(Col, fc));
    }
  }
  state.counters["ours_ms"] = Median(o);
  state.counters["floor_ms"] = Median(f);
  state.counters["ours_per_floor"] = Median(o) / Median(f);
  state.counters["ours_per_floor_cpu"] = Median(oc) / Median(fc);
}
BENCHMARK_CAPTURE(BM_GridSortWide, DistinctNumbers, cId)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSortWide, TenPlaces, cPlace)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSortWide, ThousandQuantities, cQuantity)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSortWide, Dates, cDate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSortWide, OneValue, cStatus)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
