// Threads that free themselves, and the picture fetch thread. This binary also runs under
// ThreadSanitizer (scripts/tsan.sh), so it needs nothing beyond the runtime layer and the fetch
// thread.
#include "controls/foundation/DownLoadThread.h"
#include "platform/runtime/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<int> gEnded{0};

// Waits until n threads of the test have been destroyed; a thread that never frees itself
// leaves the test hanging until ctest's time-out fails it.
void WaitForEnded(int n) {
  while (gEnded.load() < n) std::this_thread::yield();
}

class TQuickThread : public TThread {
public:
  TQuickThread() { SetFreeOnTerminate(true); }
  ~TQuickThread() override { ++gEnded; }

protected:
  void Execute() override {}
};

class TCountedDownLoadThread : public TDownLoadThread {
public:
  using TDownLoadThread::TDownLoadThread;
  ~TCountedDownLoadThread() override { ++gEnded; }
};

}  // namespace

// Regression: Start kept the handle inside the object, which a quick thread had already freed.
TEST(TThread, ThreadsThatEndAtOnceStillFreeThemselvesSafely) {
  gEnded = 0;
  constexpr int kThreads = 200;
  for (int i = 0; i < kThreads; ++i) (new TQuickThread)->Start();
  WaitForEnded(kThreads);
  EXPECT_EQ(gEnded.load(), kThreads);
}

TEST(TDownLoadThread, EndsAtOnceAndFreesItselfWithoutItsPicture) {
  gEnded = 0;
  constexpr int kThreads = 50;
  // The picture is only remembered: it may be gone while its threads still run.
  auto* buffer = new char[16];
  auto* picture = reinterpret_cast<THTMLPicture*>(buffer);
  for (int i = 0; i < kThreads; ++i) {
    auto* t = new TCountedDownLoadThread(picture);
    EXPECT_EQ(t->HTMLPicture(), picture);
    EXPECT_TRUE(t->FreeOnTerminate());
    t->Start();
  }
  delete[] buffer;
  WaitForEnded(kThreads);
  EXPECT_EQ(gEnded.load(), kThreads);
}
