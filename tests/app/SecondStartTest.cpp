// A second start of the program hands over to the running one and ends with exit code 0 without
// making a window; the first keeps running.
#include "ProgramProcess.h"

#include "platform/runtime/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <thread>

using namespace std::chrono;

TEST(SecondStart, HandsOverAndEndsWithCodeZero) {
  TProgramHome home;
  const pid_t first = StartProgram();
  ASSERT_GT(first, 0);
  // The first instance is running once its project file exists.
  ASSERT_TRUE(WaitForFileWhileRunning(first, home.ProjectFile(), minutes(3))) << "the first instance ended early";
  std::this_thread::sleep_for(milliseconds(500));

  const pid_t second = StartProgram();
  ASSERT_GT(second, 0);
  // The limit only guards against a hang; how fast the hand-over is belongs to the benchmarks.
  EXPECT_EQ(WaitForProgram(second, minutes(3)), 0);
  EXPECT_EQ(WaitForProgram(first, milliseconds(200)), -1) << "the first instance keeps running";
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
}
