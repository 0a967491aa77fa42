// A workbook's sheet loaded into the string grid, ours against Python's readers of Debian's
// packages (xlrd for a .xls of 65,536 rows, openpyxl for a .xlsx of 200,000 rows; four columns
// each), on the same files written by Python's writers, in one run. Each program runs as a whole
// process: the load's own seconds and processor seconds (what each reports; on a busy machine
// the processor seconds compare more fairly) and the process's peak memory.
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

struct TWorkbooks {
  TWorkbooks() {
    ok = RunProcess({kPython, std::string(QB_SOURCE_DIR) + "/bench/peers/make_workbooks.py", StringToUtf8(dir.Path()), "65536",
                     "200000"})
             .ok;
  }
  TBenchFolder dir{u"qb-workbook-bench"};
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
  const std::string file = StringToUtf8(books.dir.Path()) + (state.range(0) == 0 ? "rows.xls" : "rows.xlsx");
  TLoad ours, peer;
  for (auto _ : state) {
    if (!Measure({BenchProgram("qb_workbook_load"), file}, 5, ours)) {
      state.SkipWithError("our load failed");
      return;
    }
    if (!Measure({kPython, std::string(QB_SOURCE_DIR) + "/bench/peers/python_workbook_load.py", file}, 3, peer)) {
      SkipBenchmark(state, state.range(0) == 0 ? "python3-xlrd is needed" : "python3-openpyxl is needed");
      return;
    }
  }
  state.counters["cells"] = static_cast<double>(ours.cells);
  state.counters["ours_s"] = ours.seconds;
  state.counters["python_s"] = peer.seconds;
  state.counters["python_vs_ours"] = peer.seconds / ours.seconds;
  state.counters["ours_cpu_s"] = ours.cpuSeconds;
  state.counters["python_cpu_s"] = peer.cpuSeconds;
  state.counters["python_vs_ours_cpu"] = peer.cpuSeconds / ours.cpuSeconds;
  state.counters["ours_peak_MiB"] = ours.peakMiB;
  state.counters["python_peak_MiB"] = peer.peakMiB;
}
BENCHMARK(BM_WorkbookLoadAgainstPython)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
