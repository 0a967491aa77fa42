// One instance per user: a second process hands over and ends; a dead holder blocks nothing.
// The second process is this test binary running SingleInstanceChild with its instructions in
// the environment.
#include "platform/windows/SingleInstance.h"

#include "platform/runtime/Files.h"
#include "platform/windows/Application.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

constexpr char kChildKey[] = "QB_SINGLE_INSTANCE_CHILD_KEY";
constexpr char kChildMode[] = "QB_SINGLE_INSTANCE_CHILD_MODE";
// Exit codes of a child that claimed the instance.
constexpr int kChildClaimed = 3;
constexpr int kChildClaimedAndDied = 7;

// Starts the child with key and mode; its process id, or 0.
pid_t StartChild(const String& key, const char* mode) {
  setenv(kChildKey, StringToUtf8(key).c_str(), 1);
  setenv(kChildMode, mode, 1);
  std::string exe = "/proc/self/exe";
  std::string filter = "--gtest_filter=SingleInstanceChild.Run";
  char* argv[] = {exe.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  // The child runs its one test whatever shard of the tests this process runs.
  std::vector<std::pair<const char*, std::string>> shard;
  for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"})
    if (const char* value = std::getenv(name)) shard.emplace_back(name, value), unsetenv(name);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&quiet);
  for (const auto& [name, value] : shard) setenv(name, value.c_str(), 1);
  unsetenv(kChildKey);
  unsetenv(kChildMode);
  return spawned == 0 ? pid : 0;
}

// Waits for the child while this process keeps serving its message loop; its exit code, or -1
// when it hangs (the limit only guards against a hang: a busy machine may take long to start it).
int WaitChild(pid_t pid) {
  if (pid == 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  for (;;) {
    Application()->ProcessMessages();
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() - start > std::chrono::minutes(3)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Application()->ProcessMessages();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunChild(const String& key, const char* mode) { return WaitChild(StartChild(key, mode)); }

// A private runtime folder and key per test, so that nothing meets a running program or a
// parallel test run.
class SingleInstance : public ::testing::Test {
protected:
  TTempDir runtime;
  String key = u"qb-test-" + IntToStr(getpid());
  std::string savedRuntime;
  void SetUp() override {
    if (const char* r = std::getenv("XDG_RUNTIME_DIR")) savedRuntime = r;
    setenv("XDG_RUNTIME_DIR", StringToUtf8(runtime.Path()).c_str(), 1);
  }
  void TearDown() override {
    if (savedRuntime.empty())
      unsetenv("XDG_RUNTIME_DIR");
    else
      setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  }
};

}  // namespace

// The second process: claims and reports the outcome by its exit code.
TEST(SingleInstanceChild, Run) {
  const char* key = std::getenv(kChildKey);
  const char* mode = std::getenv(kChildMode);
  if (!key || !mode) GTEST_SKIP() << "runs only as the second process of the SingleInstance tests";
  TSingleInstance instance(Utf8ToString(key));
  bool claimed = instance.Claim();
  // Ends without any clean-up, as a crash would.
  if (std::string(mode) == "claim-and-die") std::_Exit(claimed ? kChildClaimedAndDied : 1);
  std::_Exit(claimed ? kChildClaimed : 0);
}

TEST_F(SingleInstance, SecondStartHandsOverAndEndsWithZero) {
  TSingleInstance first(key);
  int handOvers = 0;
  first.OnHandOver = [&] { ++handOvers; };
  ASSERT_TRUE(first.Claim());
  EXPECT_TRUE(StartsWith(first.SocketPath(), runtime.Path()));

  EXPECT_EQ(RunChild(key, "hand-over"), 0);
  EXPECT_EQ(handOvers, 1);
  EXPECT_EQ(RunChild(key, "hand-over"), 0);
  EXPECT_EQ(handOvers, 2);
}

TEST_F(SingleInstance, DeadHoldersLeftoversDoNotBlockANewClaim) {
  ASSERT_EQ(RunChild(key, "claim-and-die"), kChildClaimedAndDied);
  TSingleInstance next(key);
  ASSERT_TRUE(FileExists(next.LockPath()));
  ASSERT_EQ(access(StringToUtf8(next.SocketPath()).c_str(), F_OK), 0) << "stale socket left";

  int handOvers = 0;
  next.OnHandOver = [&] { ++handOvers; };
  ASSERT_TRUE(next.Claim());
  EXPECT_EQ(RunChild(key, "hand-over"), 0);
  EXPECT_EQ(handOvers, 1);
}

TEST_F(SingleInstance, ReleasedInstanceLetsTheNextStartRun) {
  {
    TSingleInstance first(key);
    ASSERT_TRUE(first.Claim());
  }
  EXPECT_EQ(RunChild(key, "hand-over"), kChildClaimed);
}

TEST_F(SingleInstance, StartWhileTheFirstIsStillStartingWaitsForIt) {
  // The first instance has taken the lock but does not listen yet (for longer than this binary
  // takes to start).
  TSingleInstance first(key);
  ForceDirectories(ExtractFileDir(first.LockPath()), 0700);
  int early = open(StringToUtf8(first.LockPath()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(early, 0);
  ASSERT_EQ(flock(early, LOCK_EX | LOCK_NB), 0);
  pid_t child = StartChild(key, "hand-over");
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  close(early);
  int handOvers = 0;
  first.OnHandOver = [&] { ++handOvers; };
  ASSERT_TRUE(first.Claim());
  EXPECT_EQ(WaitChild(child), 0) << "no second instance";
  EXPECT_EQ(handOvers, 1);
}
