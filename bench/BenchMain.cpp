// The benchmarks' main: Google Benchmark's own, with one difference: a benchmark that reports an
// error (SkipWithError) makes the run end with status 1, so that ./bench.sh fails. A benchmark that
// cannot run here for want of something outside the project (the shared photo fixtures, a peer
// for one input) skips through SkipBenchmark (BenchSkip.h) and does not fail the run.
#include "BenchSkip.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kSkipPrefix[] = "skipped: ";

// The default display reporter, told every run; counts the runs that ended with an error.
class TErrorCountingReporter : public benchmark::BenchmarkReporter {
public:
  explicit TErrorCountingReporter(benchmark::BenchmarkReporter* Inner) : FInner(Inner) {}
  bool ReportContext(const Context& context) override { return FInner->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& report) override {
    for (const Run& run : report)
      if (run.error_occurred && run.error_message.rfind(kSkipPrefix, 0) != 0) FErrors.push_back(run.benchmark_name());
    FInner->ReportRuns(report);
  }
  void Finalize() override { FInner->Finalize(); }
  const std::vector<std::string>& Errors() const { return FErrors; }

private:
  std::unique_ptr<benchmark::BenchmarkReporter> FInner;
  std::vector<std::string> FErrors;
};

}  // namespace

void SkipBenchmark(benchmark::State& state, const std::string& Why) {
  state.SkipWithError((kSkipPrefix + Why).c_str());
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TErrorCountingReporter reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Errors().empty()) return 0;
  std::cerr << reporter.Errors().size() << " benchmark(s) reported an error:\n";
  for (const std::string& name : reporter.Errors()) std::cerr << "  " << name << "\n";
  return 1;
}
