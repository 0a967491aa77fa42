// Sorting a grid of 100,000 rows and 10 columns by one column, with the tie-break by the columns
// to its right that the sort makes by default. Two grids: one of short cells, sorted by a column of
// distinct numbers, of 10 places, of 1,000 quantities, of dates with 12,000 distinct days, and of
// one value in every row; and one loaded from a CSV text of about 20 MB with long Japanese
// descriptions and notes beside the tie columns, sorted by its distinct amounts (decimals with two
// places, some negative), its distinct codes, its 10 cities (whose ties the descriptions settle),
// its 400 names, its 8 categories and its 1,000 quantities. Beside it the floor: the same column parsed (numbers and
// dates into numbers, texts kept as they are), (key, row) pairs sorted, and the whole rows of a
// std::vector<std::array<std::string, 10>> moved into that order. Both run in this process on the
// same data, in turn for 5 rounds, each from the unsorted order; the counters are the medians of
// wall time and ours over the floor, in wall time and in the thread's CPU time (the _cpu ratio,
// which a busy machine disturbs less). Putting the grid back into the unsorted order is not timed.
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/runtime/Streams.h"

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

// The grid of long texts, as its CSV file has it; the columns its sorts take.
enum TLongColumn { lName, lCity, lDescription, lDate, lAmount, lCategory, lNote, lQuantity, lShop, lCode };

std::vector<TRow> MakeLongRows() {
  static const char16_t* const kFamily[] = {u"佐藤", u"鈴木", u"高橋", u"田中", u"伊藤", u"渡辺", u"山本", u"中村", u"小林", u"加藤",
                                            u"吉田", u"山田", u"佐々木", u"山口", u"松本", u"井上", u"木村", u"林", u"斎藤", u"清水"};
  static const char16_t* const kGiven[] = {u"花子", u"太郎", u"陽菜", u"蓮", u"結衣", u"大翔", u"美咲", u"健太", u"さくら", u"翔",
                                           u"愛", u"拓海", u"七海", u"悠斗", u"葵", u"颯太", u"真央", u"陸", u"杏", u"湊"};
  static const char16_t* const kCities[] = {u"東京都", u"大阪市", u"京都市", u"札幌市", u"福岡市",
                                            u"那覇市", u"仙台市", u"名古屋市", u"金沢市", u"広島市"};
  static const char16_t* const kScenes[] = {u"春の海辺", u"夏の山道", u"秋の祭り", u"冬の港町", u"朝の桜並木", u"夜の川辺"};
  static const char16_t* const kMoods[] = {u"穏やかな", u"賑やかな", u"静かな", u"懐かしい", u"鮮やかな"};
  static const char16_t* const kCategories[] = {u"風景", u"人物", u"旅行", u"家族", u"行事", u"料理", u"動物", u"建物"};
  static const char16_t* const kNotes[] = {u"印刷済み、アルバムに貼付。", u"未印刷、次回の注文で印刷予定。",
                                           u"共有済み、家族に送付。", u"保留、色合いを確認してから判断。"};
  std::mt19937 rng(20262);
  auto pick = [&](const auto& List) { return List[rng() % std::size(List)]; };
  std::vector<int> cents(kRows), codes(kRows);
  for (int i = 0; i < kRows; ++i) {
    // Distinct amounts from -2,000.00 to about 9,000.00 by steps of 1.13, and distinct codes.
    cents[static_cast<std::size_t>(i)] = i * 113 - 200000;
    codes[static_cast<std::size_t>(i)] = 300000 + i * 7;
  }
  std::shuffle(cents.begin(), cents.end(), rng);
  std::shuffle(codes.begin(), codes.end(), rng);
  std::vector<TRow> rows(kRows);
  for (int i = 0; i < kRows; ++i) {
    TRow& r = rows[static_cast<std::size_t>(i)];
    const int c = cents[static_cast<std::size_t>(i)];
    r[lName] = String(pick(kFamily)) + u" " + pick(kGiven);
    r[lCity] = pick(kCities);
    // Long texts that begin alike: their first dozen characters rarely tell two rows apart.
    r[lDescription] = String(pick(kScenes)) + u"で撮影した写真です。" + pick(kCities) + u"の" + pick(kMoods) +
                      u"風景を" + IntToStr(1 + static_cast<int>(rng() % 40)) + u"枚まとめました。撮影者のひとこと：" +
                      pick(kMoods) + u"一日でした（" + IntToStr(1 + static_cast<int>(rng() % 9999)) + u"）";
    r[lDate] = DateText(static_cast<int>(rng() % 12000));
    r[lAmount] = String(c < 0 ? u"-" : u"") + IntToStr(std::abs(c) / 100) + u"." + Pad(std::abs(c) % 100, 2);
    r[lCategory] = pick(kCategories);
    r[lNote] = String(pick(kNotes)) + u"担当：" + pick(kFamily) + u"、確認日：" + DateText(static_cast<int>(rng() % 3000));
    r[lQuantity] = IntToStr(1 + static_cast<int>(rng() % 1000));
    r[lShop] = String(u"フォトショップ") + pick(kCities) + u"店";
    r[lCode] = u"QB-" + IntToStr(codes[static_cast<std::size_t>(i)]);
  }
  return rows;
}

// The rows as a CSV text in UTF-8 under a line of titles (no field needs quotes).
std::string CsvText(const std::vector<TRow>& Rows) {
  std::string csv = "名前,市,説明,日付,金額,分類,備考,数量,店,コード\r\n";
  for (const TRow& r : Rows)
    for (int c = 0; c < kCols; ++c) {
      csv += StringToUtf8(r[static_cast<std::size_t>(c)]);
      csv += c + 1 < kCols ? "," : "\r\n";
    }
  return csv;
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
  // The grid loaded from the CSV text of Rows, the titles in its fixed row.
  TOurs(const std::vector<TRow>& Rows, const std::string& Csv) {
    grid.SetFixedCols(0);
    TMemoryStream s(Csv);
    grid.LoadFromCSVStream(s, false, 0);
    const int last = static_cast<int>(Rows.size());
    loaded = grid.RowCount() == last + 1 && grid.ColCount() == kCols && grid.Cells(kCols - 1, 1) == Rows[0][kCols - 1] &&
             grid.Cells(2, last) == Rows.back()[2];
  }
  double Sort(int Col, std::vector<double>& Cpu) {
    grid.RestoreRowOrder();
    grid.SortSettings.Column = Col;
    const double ms = TimeMs(Cpu, [&] { grid.SortRows(); });
    benchmark::DoNotOptimize(grid.GridCells(Col, 1).size());
    return ms;
  }
  bool loaded = true;
};

// How the floor reads a column's keys.
enum TFloorKey { fkNumber, fkDate, fkText };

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
  double Sort(int Col, TFloorKey Key, std::vector<double>& Cpu) const {
    std::vector<std::array<std::string, kCols>> copy = rows;
    const double ms = TimeMs(Cpu, [&] {
      if (Key == fkNumber)
        SortBy<double>(copy, Col, [](const std::string& s) { return std::strtod(s.c_str(), nullptr); });
      else if (Key == fkDate)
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

// Rounds of our sort and the floor's, in turn, and the counters.
void RunRounds(benchmark::State& State, TOurs& Ours, const TFloor& Floor, int Col, TFloorKey Key) {
  std::vector<double> o, f, oc, fc;
  for (auto _ : State) {
    for (int round = 0; round < 5; ++round) {
      o.push_back(Ours.Sort(Col, oc));
      f.push_back(Floor.Sort(Col, Key, fc));
    }
  }
  State.counters["ours_ms"] = Median(o);
  State.counters["floor_ms"] = Median(f);
  State.counters["ours_per_floor"] = Median(o) / Median(f);
  State.counters["ours_per_floor_cpu"] = Median(oc) / Median(fc);
}

void BM_GridSortWide(benchmark::State& state, int Col) {
  EnsureBenchApplication();
  const std::vector<TRow> data = MakeRows();
  TOurs ours(data);
  const TFloor floor(data);
  RunRounds(state, ours, floor, Col, Col == cId || Col == cQuantity ? fkNumber : Col == cDate ? fkDate : fkText);
}
BENCHMARK_CAPTURE(BM_GridSortWide, DistinctNumbers, cId)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSortWide, TenPlaces, cPlace)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSortWide, ThousandQuantities, cQuantity)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSortWide, Dates, cDate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSortWide, OneValue, cStatus)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GridSortLongTexts(benchmark::State& state, int Col) {
  EnsureBenchApplication();
  const std::vector<TRow> data = MakeLongRows();
  TOurs ours(data, CsvText(data));
  if (!ours.loaded) {
    state.SkipWithError("the CSV text did not load into the grid as written");
    return;
  }
  const TFloor floor(data);
  RunRounds(state, ours, floor, Col, Col == lAmount || Col == lQuantity ? fkNumber : fkText);
}
BENCHMARK_CAPTURE(BM_GridSortLongTexts, DistinctAmounts, lAmount)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSortLongTexts, DistinctCodes, lCode)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSortLongTexts, TenCities, lCity)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSortLongTexts, FourHundredNames, lName)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSortLongTexts, EightCategories, lCategory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_GridSortLongTexts, ThousandQuantities, lQuantity)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
