// A second start of the program while one is running: from starting the second process to its
// end after it handed over to the first (the tests check that it happens, this how fast). The
// floor is starting and ending a process that does nothing, measured in the same run: both are
// whole processes started the same way.
#include "BenchMainWindow.h"
#include "PeerProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
using namespace std::chrono;

// The program's standard output and error go nowhere.
pid_t StartQuietly(const std::string& exe) {
  std::string path = exe;
  char* argv[] = {path.data(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &quiet, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&quiet);
  return spawned == 0 ? pid : -1;
}

void BM_SecondStartHandsOver(benchmark::State& state) {
  TScratchHome home;
  const std::filesystem::path run = home.path / "run";
  mkdir(run.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  const std::string program = QB_QUILTBOOK_BINARY;
  const pid_t first = StartQuietly(program);
  if (first <= 0) {
    state.SkipWithError("the program did not start");
    return;
  }
  // The first instance is running once it has written its project file.
  const std::filesystem::path project = home.path / "data/Quiltbook/Quiltbook.qbp";
  const auto since = steady_clock::now();
  while (!std::filesystem::exists(project) && steady_clock::now() - since < minutes(2))
    std::this_thread::sleep_for(milliseconds(20));
  std::this_thread::sleep_for(milliseconds(500));

  double floorSeconds = 0;
  for (auto _ : state) {
    TProcessRun second = RunProcess({program});
    if (!second.ok) {
      state.SkipWithError("the second start did not end with code 0");
      break;
    }
    state.SetIterationTime(second.seconds);
    floorSeconds += RunProcess({"true"}).seconds;
  }
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  state.counters["floor_ms"] = 1000.0 * floorSeconds / double(state.iterations());
}
BENCHMARK(BM_SecondStartHandsOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
