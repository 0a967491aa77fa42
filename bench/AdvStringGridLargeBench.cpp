// The full string grid on 100,000 rows x 10 columns of mixed text, numbers, dates and Japanese:
// fill; sort by a number column and by a text column; a filter "ap*" on a text column and its
// removal; a 20 MB CSV with a Japanese title in every row; a repaint of an 800 x 600 page; one Tab
// across read-only cells. Each step is timed on the grid; the same work done by Qt's
// QStandardItemModel behind a QSortFilterProxyModel and a QTableView (offscreen) is timed in the
// same run, between the grid's iterations, and reported as the counters peer_ms and ours_per_peer.
// The CSV step's peer is the usual Qt recipe instead (TableWidgetPeer.h), beside a plain C++
// getline-and-split of the file (floor_ms), and the UTF-8 decoding of the file's mixed-script text
// is timed at two sizes: its cost per byte must not grow with the size. Everything runs in this
// process, ours and the peers alike.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/filter/Filter.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/String.h"
#include "platform/windows/TableWidgetPeer.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRows = 100000, kCols = 10, kWidth = 800, kHeight = 600;
constexpr int kNumberCol = 3, kTextCol = 1;
using TValue = TTableWidgetPeer::TValue;
// id, word, Japanese title, amount, date, word, count, Japanese place, date, note
const std::vector<TValue> kValues = {TValue::Number, TValue::Text, TValue::Text, TValue::Number, TValue::Date,
                                     TValue::Text,   TValue::Number, TValue::Text, TValue::Date,   TValue::Text};

const char16_t* const kWords[] = {u"apple", u"apricot", u"banana", u"cherry", u"grape", u"lemon", u"mango",
                                  u"peach", u"plum", u"april", u"apex", u"orange", u"melon", u"kiwi"};
const char16_t* const kTitles[] = {u"桜の写真", u"富士山の朝", u"海辺の夕日", u"京都の庭園", u"雪の北海道",
                                   u"東京タワー", u"紅葉狩り", u"夏祭りの夜"};
const char16_t* const kPlaces[] = {u"東京", u"大阪", u"名古屋", u"札幌", u"福岡", u"那覇", u"仙台"};

String Pad(int v, int width) {
  String s = IntToStr(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), u'0');
  return s;
}

String Date(std::mt19937& rng) {
  return IntToStr(1990 + static_cast<int>(rng() % 35)) + u"/" + Pad(1 + static_cast<int>(rng() % 12), 2) + u"/" +
         Pad(1 + static_cast<int>(rng() % 28), 2);
}

template <std::size_t N>
String Pick(std::mt19937& rng, const char16_t* const (&Words)[N]) {
  return Words[rng() % N];
}

// The cells row by row.
const std::vector<String>& Texts() {
  static std::vector<String> texts;
  if (texts.empty()) {
    std::mt19937 rng(7);
    texts.reserve(static_cast<std::size_t>(kRows) * kCols);
    for (int r = 0; r < kRows; ++r) {
      texts.push_back(IntToStr(static_cast<int>(rng() % 1000000)));
      texts.push_back(Pick(rng, kWords) + IntToStr(static_cast<int>(rng() % 1000)));
      texts.push_back(Pick(rng, kTitles) + u" " + IntToStr(r));
      texts.push_back(IntToStr(static_cast<int>(rng() % 2000000) - 1000000) + u"." +
                      Pad(static_cast<int>(rng() % 100), 2));
      texts.push_back(Date(rng));
      texts.push_back(Pick(rng, kWords));
      texts.push_back(IntToStr(static_cast<int>(rng() % 500)));
      texts.push_back(Pick(rng, kPlaces) + u"市");
      texts.push_back(Date(rng));
      texts.push_back(u"メモ " + Pick(rng, kWords) + u" " + IntToStr(r % 97));
    }
  }
  return texts;
}

std::unique_ptr<TAdvStringGrid> FilledGrid() {
  const std::vector<String>& texts = Texts();
  auto grid = std::make_unique<TAdvStringGrid>();
  grid->SetBounds(0, 0, kWidth, kHeight);
  grid->SetColCount(kCols);
  grid->SetRowCount(kRows + 1);
  grid->SetFixedCols(0);
  grid->SetFixedRows(1);
  for (int c = 0; c < kCols; ++c) grid->SetCells(c, 0, u"列" + IntToStr(c + 1));
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      grid->SetCells(c, r + 1, texts[static_cast<std::size_t>(r) * kCols + static_cast<std::size_t>(c)]);
  return grid;
}

std::unique_ptr<TTableWidgetPeer> FilledPeer() {
  auto peer = std::make_unique<TTableWidgetPeer>(TTableWidgetPeer::TKind::SortFilterProxy, kWidth, kHeight);
  peer->Fill(kRows, kCols, Texts(), kValues);
  return peer;
}

// The middle value.
double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values.empty() ? 0 : Values[Values.size() / 2];
}

// Milliseconds that Work takes.
template <typename F>
double TimeMs(F&& Work) {
  const auto start = std::chrono::steady_clock::now();
  Work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The peer's mean time and the ratio of the grid's mean time to it.
void ReportPeer(benchmark::State& state, double OursMs, double PeerMs) {
  const double n = static_cast<double>(state.iterations());
  state.counters["peer_ms"] = PeerMs / n;
  state.counters["ours_per_peer"] = PeerMs > 0 ? OursMs / PeerMs : 0;
}

// The same for the proxy model working without its view (a view attached answers every change
// of the proxy's rows, which costs sorts and filters most of their time).
void ReportProxy(benchmark::State& state, double OursMs, double ProxyMs) {
  const double n = static_cast<double>(state.iterations());
  state.counters["proxy_ms"] = ProxyMs / n;
  state.counters["ours_per_proxy"] = ProxyMs > 0 ? OursMs / ProxyMs : 0;
}

// --- fill ---

void BM_AdvGridLarge_Fill(benchmark::State& state) {
  EnsureBenchApplication();
  Texts();
  double ours = 0, peer = 0;
  for (auto _ : state) {
    std::unique_ptr<TAdvStringGrid> grid;
    ours += TimeMs([&] { grid = FilledGrid(); });
    benchmark::DoNotOptimize(grid->Cells(2, kRows));
    state.PauseTiming();
    grid.reset();
    std::unique_ptr<TTableWidgetPeer> p;
    peer += TimeMs([&] { p = FilledPeer(); });
    p.reset();
    state.ResumeTiming();
  }
  ReportPeer(state, ours, peer);
}
BENCHMARK(BM_AdvGridLarge_Fill)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- sort ---

void SortBy(benchmark::State& state, int Col) {
  EnsureBenchApplication();
  auto grid = FilledGrid();
  auto p = FilledPeer();
  grid->SortSettings.Column = Col;
  double ours = 0, peer = 0, proxy = 0;
  for (auto _ : state) {
    state.PauseTiming();
    grid->RestoreRowOrder();
    state.ResumeTiming();
    ours += TimeMs([&] { grid->SortRows(); });
    state.PauseTiming();
    p->Sort(-1);
    peer += TimeMs([&] { p->Sort(Col); });
    p->SetViewAttached(false);
    p->Sort(-1);
    proxy += TimeMs([&] { p->Sort(Col); });
    p->SetViewAttached(true);
    state.ResumeTiming();
  }
  ReportPeer(state, ours, peer);
  ReportProxy(state, ours, proxy);
}
void BM_AdvGridLarge_SortNumber(benchmark::State& state) { SortBy(state, kNumberCol); }
void BM_AdvGridLarge_SortText(benchmark::State& state) { SortBy(state, kTextCol); }
BENCHMARK(BM_AdvGridLarge_SortNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AdvGridLarge_SortText)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- filter ---

void SetApFilter(TAdvStringGrid& Grid) {
  Grid.Filter.Clear();
  TFilterData& item = Grid.Filter.Add();
  item.Column = kTextCol;
  item.Condition = u"ap*";
  item.CaseSensitive = false;
}

// Removing = false times the filter's application, true its removal.
void Filtering(benchmark::State& state, bool Removing) {
  EnsureBenchApplication();
  auto grid = FilledGrid();
  auto p = FilledPeer();
  SetApFilter(*grid);
  double ours = 0, peer = 0, proxy = 0;
  int shown = 0, peerShown = 0;
  // The peer's step with its view, then without.
  auto peerStep = [&](double& Total, bool Attached) {
    p->SetViewAttached(Attached);
    if (Removing) {
      p->SetFilter(kTextCol, u"ap*");
      Total += TimeMs([&] { p->SetFilter(kTextCol, String()); });
    } else {
      Total += TimeMs([&] { p->SetFilter(kTextCol, u"ap*"); });
      peerShown = p->ShownRows();
      p->SetFilter(kTextCol, String());
    }
  };
  for (auto _ : state) {
    if (Removing) {
      state.PauseTiming();
      grid->SetFilterActive(true);
      state.ResumeTiming();
      ours += TimeMs([&] { grid->SetFilterActive(false); });
    } else {
      ours += TimeMs([&] { grid->SetFilterActive(true); });
      state.PauseTiming();
      shown = grid->RowCount() - 1;
      grid->SetFilterActive(false);
      state.ResumeTiming();
    }
    state.PauseTiming();
    peerStep(peer, true);
    peerStep(proxy, false);
    p->SetViewAttached(true);
    state.ResumeTiming();
  }
  ReportPeer(state, ours, peer);
  ReportProxy(state, ours, proxy);
  if (!Removing) {
    state.counters["rows_shown"] = shown;
    state.counters["peer_rows_shown"] = peerShown;
  }
}
void BM_AdvGridLarge_Filter(benchmark::State& state) { Filtering(state, false); }
void BM_AdvGridLarge_Unfilter(benchmark::State& state) { Filtering(state, true); }
BENCHMARK(BM_AdvGridLarge_Filter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AdvGridLarge_Unfilter)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- CSV ---

constexpr std::size_t kCsvBytes = std::size_t(20) << 20;

// Rows of the ten fields, each with a Japanese title, up to Bytes bytes.
std::string MixedCsv(std::size_t Bytes) {
  const std::vector<String>& texts = Texts();
  std::string csv;
  csv.reserve(Bytes + 256);
  for (std::size_t r = 0; csv.size() < Bytes; ++r) {
    const std::size_t row = r % kRows;
    for (int c = 0; c < kCols; ++c) {
      csv += StringToUtf8(texts[row * kCols + static_cast<std::size_t>(c)]);
      csv += c + 1 < kCols ? "," : "\r\n";
    }
  }
  return csv;
}

const std::string& CsvFile() {
  static std::string path;
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() / ("quiltbook-bench-mixed-" + std::to_string(getpid()) + ".csv"))
               .string();
    std::ofstream(path, std::ios::binary) << MixedCsv(kCsvBytes);
    std::atexit([] { std::remove(path.c_str()); });
  }
  return path;
}

// The floor: the file read line by line with std::getline and each line split at its commas,
// every field kept as a string of its own.
std::size_t SplitCsvFloor(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string>& fields = rows.emplace_back();
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
      fields.emplace_back(line, start, comma - start);
    fields.emplace_back(line, start);
  }
  return rows.size();
}

// The 20 MB file loaded by the grid, by the peer (the usual Qt recipe, TableWidgetPeer.h) and by
// the floor, all three in this process, in turn, 5 rounds; medians, and the grid's median over
// the peer's and over the floor's.
void BM_AdvGridLarge_CsvLoad20MB(benchmark::State& state) {
  EnsureBenchApplication();
  const String path = Utf8ToString(CsvFile());
  std::vector<double> ours, peer, floor;
  int rows = 0, peerRows = 0;
  std::size_t floorRows = 0;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      auto grid = std::make_unique<TAdvStringGrid>();
      ours.push_back(TimeMs([&] { grid->LoadFromCSV(path); }));
      rows = grid->RowCount();
      grid.reset();
      auto p = std::make_unique<TTableWidgetPeer>(TTableWidgetPeer::TKind::StandardItemModel, kWidth, kHeight);
      peer.push_back(TimeMs([&] { peerRows = p->LoadCsv(path); }));
      p.reset();
      floor.push_back(TimeMs([&] { floorRows = SplitCsvFloor(CsvFile()); }));
    }
  }
  state.counters["ours_ms"] = Median(ours);
  state.counters["peer_ms"] = Median(peer);
  state.counters["floor_ms"] = Median(floor);
  state.counters["ours_per_peer"] = Median(ours) / Median(peer);
  state.counters["ours_per_floor"] = Median(ours) / Median(floor);
  state.counters["rows"] = rows;
  state.counters["peer_rows"] = peerRows;
  state.counters["floor_rows"] = static_cast<double>(floorRows);
}
BENCHMARK(BM_AdvGridLarge_CsvLoad20MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// UTF-8 text of Japanese titles among Latin fields into a string, at state.range(0) MB: the time
// per byte stays the same at 4 and 20 MB (a conversion that went back over what it had written
// would grow with the size).
void BM_AdvGridLarge_Utf8MixedDecode(benchmark::State& state) {
  const std::string text = MixedCsv(static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) benchmark::DoNotOptimize(Utf8ToString(text).size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_AdvGridLarge_Utf8MixedDecode)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- repaint ---

void BM_AdvGridLarge_Repaint800x600(benchmark::State& state) {
  EnsureBenchApplication();
  auto grid = FilledGrid();
  auto p = FilledPeer();
  p->SetSectionSizes(grid->DefaultColWidth(), grid->DefaultRowHeight(), true);
  TPixelImage target(kWidth, kHeight);
  grid->PaintTo(target, 0, 0);
  p->Repaint();
  double ours = 0, peer = 0, bare = 0;
  for (auto _ : state) {
    ours += TimeMs([&] { grid->PaintTo(target, 0, 0); });
    benchmark::DoNotOptimize(target.Pixel(kWidth / 2, kHeight / 2));
    state.PauseTiming();
    peer += TimeMs([&] { benchmark::DoNotOptimize(p->Repaint()); });
    state.ResumeTiming();
  }
  // The peer's page without its row of column titles, laid out before it is timed.
  p->SetSectionSizes(grid->DefaultColWidth(), grid->DefaultRowHeight(), false);
  p->Repaint();
  for (int i = 0; i < static_cast<int>(state.iterations()); ++i)
    bare += TimeMs([&] { benchmark::DoNotOptimize(p->Repaint()); });
  state.counters["peer_no_titles_ms"] = bare / static_cast<double>(state.iterations());
  ReportPeer(state, ours, peer);
}
BENCHMARK(BM_AdvGridLarge_Repaint800x600)->Unit(benchmark::kMillisecond)->Iterations(100);

// --- Tab ---

// One Tab from the first data cell: every cell refuses editing but the last row's last column.
void BM_AdvGridLarge_TabAcrossReadOnly(benchmark::State& state) {
  EnsureBenchApplication();
  auto grid = FilledGrid();
  grid->SetOptions(grid->Options() | goEditing | goTabs);
  grid->Navigation.AdvanceAutoEdit = false;
  grid->OnCanEditCell = [](TAdvStringGrid*, int ARow, int ACol, bool& CanEdit) {
    CanEdit = ARow == kRows && ACol == kCols - 1;
  };
  auto p = FilledPeer();
  p->DisableAllButLastCell();
  double ours = 0, peer = 0;
  int peerRow = 0, peerCol = 0;
  for (auto _ : state) {
    grid->MoveToCell(0, 1);
    ours += TimeMs([&] { grid->AdvanceOnTab(false); });
    state.PauseTiming();
    peerRow = 0;
    peerCol = 0;
    peer += TimeMs([&] { p->Tab(peerRow, peerCol); });
    state.ResumeTiming();
  }
  ReportPeer(state, ours, peer);
  state.counters["end_row"] = grid->Row();
  state.counters["peer_end_row"] = peerRow + 1;
}
BENCHMARK(BM_AdvGridLarge_TabAcrossReadOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
