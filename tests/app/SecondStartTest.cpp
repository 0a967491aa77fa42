// A second start of the program hands over to the running one and ends with exit code 0 without
// making a window; the first keeps running.
#include "model/AppFolders.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
using namespace std::chrono;

pid_t StartProgram() {
  std::string exe = QB_QUILTBOOK_BINARY;
  char* argv[] = {exe.data(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&quiet);
  return spawned == 0 ? pid : -1;
}

// The exit status of pid, or -1 when it is still running after limit.
int WaitFor(pid_t pid, milliseconds limit) {
  const auto start = steady_clock::now();
  int status = 0;
  while (steady_clock::now() - start < limit) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return -1;
}
}  // namespace

TEST(SecondStart, HandsOverAndEndsWithCodeZero) {
  TTempDir home;
  for (auto [name, sub] : {std::pair{"HOME", u""}, std::pair{"XDG_DATA_HOME", u"data"},
                           std::pair{"XDG_CONFIG_HOME", u"config"}, std::pair{"XDG_CACHE_HOME", u"cache"},
                           std::pair{"XDG_RUNTIME_DIR", u"run"}})
    setenv(name, StringToUtf8(home.File(sub)).c_str(), 1);
  mkdir(StringToUtf8(home.File(u"run")).c_str(), 0700);
  const String project = home.File(u"data/Quiltbook/Quiltbook.qbp");

  const pid_t first = StartProgram();
  ASSERT_GT(first, 0);
  // The first instance is running once its project file exists.
  const auto start = steady_clock::now();
  while (!FileExists(project) && steady_clock::now() - start < minutes(3)) {
    ASSERT_EQ(WaitFor(first, milliseconds(50)), -1) << "the first instance ended early";
  }
  ASSERT_TRUE(FileExists(project));
  std::this_thread::sleep_for(milliseconds(500));

  const pid_t second = StartProgram();
  ASSERT_GT(second, 0);
  // The limit only guards against a hang; how fast the hand-over is belongs to the benchmarks.
  EXPECT_EQ(WaitFor(second, minutes(3)), 0);
  EXPECT_EQ(WaitFor(first, milliseconds(200)), -1) << "the first instance keeps running";
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
}
