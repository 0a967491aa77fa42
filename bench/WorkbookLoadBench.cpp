// A workbook's sheet loaded into the string grid, ours against Python's readers of Debian's
// packages (xlrd for a .xls of 65,536 rows, openpyxl for a .xlsx of 200,000 rows; four columns
// each), on the same files written by Python's writers, in one run. Each program runs as a whole
// process and reports the load's own seconds and processor seconds (on a busy machine the
// processor seconds compare more fairly): ours from the call of LoadFromXLS to its return, the
// peer's from after its reader's modules were imported (our libraries are loaded before our
// clock starts, too) to the last cell taken as text.
//
// Memory, like with like: each side's peak resident memory (the raw peak, which holds ours with
// the toolkit's start-up and Python's with its interpreter), and the peak less that side's own
// start-up baseline: the peak of the same program loading a workbook of the same format with a
// single cell. The net peak is what the load itself costs; both are reported.
#include "BenchAlbums.h"
#include "BenchSkip.h"
#include "PeerProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kPython = "/usr/bin/python3";

std::string PeerScript(const char* Name) { return std::string(QB_SOURCE_DIR) + "/bench/peers/" + Name; }

// The workbooks of the load, and ones of a single cell for the baselines.
struct TWorkbooks {
  TWorkbooks() {
    ok = RunProcess({kPython, PeerScript("make_workbooks.py"), StringToUtf8(dir.Path()), "65536", "200000"}).ok &&
         RunProcess({kPython, PeerScript("make_workbooks.py"), StringToUtf8(single.Path()), "1", "1"}).ok;
  }
  TBenchFolder dir{u"qb-workbook-bench"};
  TBenchFolder single{u"qb-workbook-bench-single"};
  bool ok = false;
};

TWorkbooks& Workbooks() {
  static TWorkbooks books;
  return books;
}

struct TLoad {
  double seconds = 0, cpuSeconds = 0, peakMiB = 0;
  long long cells = 0;
};

// Median load seconds and the largest peak of a few runs of one program; false when it failed.
bool Measure(const std::vector<std::string>& argv, int Runs, TLoad& Out) {
  std::vector<double> seconds, cpu;
  Out = TLoad();
  for (int i = 0; i < Runs; ++i) {
    const TProcessRun run = RunProcess(argv);
    double s = 0, c = 0;
    long long cells = 0;
    if (!run.ok || std::sscanf(run.output.c_str(), "%lld %lf %lf", &cells, &s, &c) != 3) return false;
    seconds.push_back(s);
    cpu.push_back(c);
    Out.cells = cells;
    Out.peakMiB = std::max(Out.peakMiB, run.peakMiB);
  }
  std::sort(seconds.begin(), seconds.end());
  std::sort(cpu.begin(), cpu.end());
  Out.seconds = seconds[seconds.size() / 2];
  Out.cpuSeconds = cpu[cpu.size() / 2];
  return true;
}

// state.range(0): 0 the .xls against xlrd, 1 the .xlsx against openpyxl.
void BM_WorkbookLoadAgainstPython(benchmark::State& state) {
  TWorkbooks& books = Workbooks();
  if (!books.ok) {
    SkipBenchmark(state, "python3-xlwt and python3-openpyxl are needed to write the workbooks");
    return;
  }
  const std::string name = state.range(0) == 0 ? "rows.xls" : "rows.xlsx";
  const std::string file = StringToUtf8(books.dir.Path()) + name, single = StringToUtf8(books.single.Path()) + name;
  const auto ours = [](const std::string& f) { return std::vector<std::string>{BenchProgram("qb_workbook_load"), f}; };
  const auto peer = [](const std::string& f) { return std::vector<std::string>{kPython, PeerScript("python_workbook_load.py"), f}; };
  TLoad our, python, ourBase, pythonBase;
  for (auto _ : state) {
    if (!Measure(ours(file), 5, our) || !Measure(ours(single), 3, ourBase)) {
      state.SkipWithError("our load failed");
      return;
    }
    if (!Measure(peer(file), 3, python) || !Measure(peer(single), 3, pythonBase)) {
      SkipBenchmark(state, state.range(0) == 0 ? "python3-xlrd is needed" : "python3-openpyxl is needed");
      return;
    }
  }
  // Both counts are shown, so that a ratio between loads of different extents is seen as such.
  state.counters["cells"] = static_cast<double>(our.cells);
  state.counters["python_cells"] = static_cast<double>(python.cells);
  state.counters["ours_s"] = our.seconds;
  state.counters["python_s"] = python.seconds;
  state.counters["python_vs_ours"] = python.seconds / our.seconds;
  state.counters["ours_cpu_s"] = our.cpuSeconds;
  state.counters["python_cpu_s"] = python.cpuSeconds;
  state.counters["python_vs_ours_cpu"] = python.cpuSeconds / our.cpuSeconds;
  state.counters["ours_peak_MiB"] = our.peakMiB;
  state.counters["python_peak_MiB"] = python.peakMiB;
  state.counters["ours_base_MiB"] = ourBase.peakMiB;
  state.counters["python_base_MiB"] = pythonBase.peakMiB;
  state.counters["ours_net_MiB"] = our.peakMiB - ourBase.peakMiB;
  state.counters["python_net_MiB"] = python.peakMiB - pythonBase.peakMiB;
}
BENCHMARK(BM_WorkbookLoadAgainstPython)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
