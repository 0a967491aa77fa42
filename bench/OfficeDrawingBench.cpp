// Ordinary drawings an office suite writes, drawn at their own size as a thumbnail or a display
// picture draws them: a flyer (text runs in several fonts, a photo, shapes, rules), a page of
// text runs and a page of text a letter a run. In this process, and as whole processes beside the
// same program built from an earlier commit (the peer: QB_METAFILE_PAINT_PEER names its
// qb_metafile_paint_time).
#include "BenchAlbums.h"
#include "BenchApplication.h"
#include "CpuClock.h"
#include "PeerProcess.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/runtime/Files.h"
#include "support/CostlyMetafiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// state.range(0): 0 the flyer, 1 the page of text, 2 the page of text a letter a run.
const std::string& Drawing(std::int64_t which) {
  static const std::string flyer = costly::OfficeFlyer(), text = costly::OfficeTextPage(),
                           letters = costly::LetterByLetterPage();
  return which == 0 ? flyer : which == 1 ? text : letters;
}

const char* DrawingName(std::int64_t which) {
  return which == 0 ? "flyer" : which == 1 ? "text page" : "letter by letter";
}

void BM_OfficeDrawingAtOwnSize(benchmark::State& state) {
  EnsureBenchApplication();
  const std::string& data = Drawing(state.range(0));
  double cpu = 0;
  for (auto _ : state) {
    TPixelImage out;
    const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    benchmark::DoNotOptimize(RenderMetafileData(data, out));
    cpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
  }
  state.SetLabel(DrawingName(state.range(0)));
  state.counters["cpu_ms"] = cpu * 1e3 / double(state.iterations());
}
BENCHMARK(BM_OfficeDrawingAtOwnSize)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The median CPU milliseconds of a drawing in the program (5 drawings a run); 0 when it fails.
double ProgramDrawingMs(const std::string& program, const std::string& path) {
  const TProcessRun run = RunProcess({program, path, "5"});
  return run.ok ? std::atof(run.output.c_str()) : 0;
}

void BM_OfficeDrawingAgainstPeer(benchmark::State& state) {
  TBenchFolder dir(u"qb-office-drawing");
  const char* peerEnv = std::getenv("QB_METAFILE_PAINT_PEER");
  const std::string peer = peerEnv ? peerEnv : "";
  const std::string ours = BenchProgram("qb_metafile_paint_time");
  const String path = dir.Path() + u"drawing.emf";
  AtomicWriteFile(path, Drawing(state.range(0)), 0600);
  const std::string path8 = StringToUtf8(path);
  for (auto _ : state) {
    std::vector<double> us, them;
    // Turn about, so that the machine's load falls on both alike.
    for (int round = 0; round < 5; ++round) {
      us.push_back(ProgramDrawingMs(ours, path8));
      if (!peer.empty()) them.push_back(ProgramDrawingMs(peer, path8));
    }
    state.counters["ours_ms"] = Median(us);
    if (!them.empty() && Median(them) > 0) {
      state.counters["peer_ms"] = Median(them);
      state.counters["ours_vs_peer"] = Median(us) / Median(them);
    }
  }
  state.SetLabel(std::string(DrawingName(state.range(0))) + (peer.empty() ? ", no peer" : ""));
}
BENCHMARK(BM_OfficeDrawingAgainstPeer)->DenseRange(0, 2)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
