// Where the process's threads run, and an idle core handed to a thread waiting for one.
#include "platform/runtime/ThreadPlacement.h"

#include "platform/runtime/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

cpu_set_t AffinityOf(pid_t tid) {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(sched_getaffinity(tid, sizeof set, &set), 0);
  return set;
}

cpu_set_t CoreSet(std::initializer_list<int> cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : cpus) CPU_SET(cpu, &set);
  return set;
}

void Pin(pid_t tid, int cpu) {
  const cpu_set_t one = CoreSet({cpu});
  ASSERT_EQ(sched_setaffinity(tid, sizeof one, &one), 0);
}

// The first two cores the test may run on, or none when it has only one.
std::vector<int> TwoCores() {
  const cpu_set_t allowed = AffinityOf(0);
  std::vector<int> cores;
  for (int cpu = 0; cpu < CPU_SETSIZE && cores.size() < 2; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) cores.push_back(cpu);
  return cores.size() == 2 ? cores : std::vector<int>{};
}

// A thread that keeps its core busy until stopped, noting each core it finds itself on.
class TSpinner {
public:
  TSpinner() : FThread([this] { Spin(); }) {
    while (!FTid.load()) std::this_thread::yield();
  }
  ~TSpinner() {
    FStop = true;
    FThread.join();
  }
  pid_t Tid() const { return FTid.load(); }
  bool SeenOn(int cpu) const { return cpu < 64 && (FSeen.load() >> cpu & 1) != 0; }

private:
  std::atomic<pid_t> FTid{0};
  std::atomic<bool> FStop{false};
  std::atomic<unsigned long long> FSeen{0};
  std::thread FThread;

  void Spin() {
    FTid = CurrentThreadId();
    while (!FStop.load()) {
      const int cpu = sched_getcpu();
      if (cpu >= 0 && cpu < 64) FSeen.fetch_or(1ull << cpu);
    }
  }
};

// Restores the calling thread's cores when the test ends.
struct TKeepAffinity {
  cpu_set_t before = AffinityOf(0);
  ~TKeepAffinity() { sched_setaffinity(0, sizeof before, &before); }
};

// Two jobs of a pool that spin until stopped, placed on one core by the test once both run. A
// worker of the pool about to sleep (before it takes its first job) may move a thread of the
// pool for a moment and then let it run on all the pool's cores: a job that placed itself could
// be undone so by the other worker, still idle. Once both jobs run, no worker of the pool sleeps
// until they stop. The jobs outlive what they share only if it is declared before the pool, and
// stop before the pool waits for them (TStopAtEnd, declared after it).
struct TSpinningJobs {
  std::atomic<bool> stop{false};
  std::atomic<pid_t> tids[2] = {0, 0};

  // Returns once both spin there (or one was moved from there by a thread of another pool).
  void Start(TWorkerPool& pool, int there) {
    for (int i = 0; i < 2; ++i)
      pool.Submit([this, i] {
        tids[i] = CurrentThreadId();
        while (!stop.load()) {
        }
      });
    for (auto& tid : tids)
      while (!tid.load()) std::this_thread::yield();
    for (auto& tid : tids) Pin(tid, there);
    const cpu_set_t onlyThere = CoreSet({there});
    for (auto& tid : tids)
      for (;;) {
        const cpu_set_t now = AffinityOf(tid);
        if (PlaceOfThread(tid).Cpu == there || !CPU_EQUAL(&now, &onlyThere)) break;
        std::this_thread::yield();
      }
  }
};

struct TStopAtEnd {
  TSpinningJobs& jobs;
  ~TStopAtEnd() { jobs.stop = true; }
};

}  // namespace

TEST(ThreadPlacement, PlaceOfThreadReadsStateAndCoreAndKnowsNothingOfAnEndedThread) {
  TKeepAffinity keep;
  const int cpu = sched_getcpu();
  Pin(0, cpu);
  const TThreadPlace running = PlaceOfThread(CurrentThreadId());
  EXPECT_EQ(running.State, 'R');
  EXPECT_EQ(running.Cpu, cpu);

  std::mutex mutex;
  std::condition_variable wake;
  bool go = false;
  std::atomic<pid_t> sleeper{0};
  std::thread asleep([&] {
    sleeper = CurrentThreadId();
    std::unique_lock<std::mutex> lock(mutex);
    wake.wait(lock, [&] { return go; });
  });
  while (!sleeper.load()) std::this_thread::yield();
  // It sleeps once it waits on the condition; until then it may still be on its way there.
  TThreadPlace place = PlaceOfThread(sleeper);
  while (place.State == 'R') {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    place = PlaceOfThread(sleeper);
  }
  EXPECT_EQ(place.State, 'S');
  EXPECT_GE(place.Cpu, 0);
  {
    std::lock_guard<std::mutex> lock(mutex);
    go = true;
  }
  wake.notify_one();
  asleep.join();
  const TThreadPlace ended = PlaceOfThread(sleeper);
  EXPECT_EQ(ended.State, 0);
  EXPECT_EQ(ended.Cpu, -1);
}

// Two cores to test on: "there", where the threads are placed, and "here", where the test runs.
class ThreadPlacementOnTwoCores : public ::testing::Test {
protected:
  void SetUp() override {
    const std::vector<int> cores = TwoCores();
    if (cores.empty()) GTEST_SKIP() << "needs two cores";
    there = cores[0];
    here = cores[1];
    Pin(0, here);
  }

  // Pins the two threads to those cores and waits until each is there.
  static void Place(const TSpinner& first, int firstOn, const TSpinner& second, int secondOn) {
    Pin(first.Tid(), firstOn);
    Pin(second.Tid(), secondOn);
    while (PlaceOfThread(first.Tid()).Cpu != firstOn || PlaceOfThread(second.Tid()).Cpu != secondOn)
      std::this_thread::yield();
  }

  TKeepAffinity keep;
  int there = -1, here = -1;
};

TEST_F(ThreadPlacementOnTwoCores, TheLastOfTwoThreadsSharingACoreMovesToTheCallersCoreAndMayRunAnywhereAfter) {
  TSpinner first, second;
  Place(first, there, second, there);
  const cpu_set_t both = CoreSet({there, here});

  EXPECT_EQ(GiveCoreToWaitingThread({first.Tid(), second.Tid()}, both), second.Tid());
  const cpu_set_t onlyThere = CoreSet({there});
  const cpu_set_t firstNow = AffinityOf(first.Tid()), secondNow = AffinityOf(second.Tid());
  EXPECT_TRUE(CPU_EQUAL(&secondNow, &both));
  EXPECT_TRUE(CPU_EQUAL(&firstNow, &onlyThere));
  // The caller sleeps now, as it would after handing its core over: the thread moved runs here
  // (a failure leaves the test waiting until ctest's time-out fails it).
  while (!second.SeenOn(here)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(ThreadPlacementOnTwoCores, NothingMovesWithoutTwoOfTheThreadsWaitingOnAnotherCore) {
  TSpinner first, second;
  const cpu_set_t both = CoreSet({there, here}), onlyHere = CoreSet({here});
  struct TCase {
    const char* what;
    int firstOn, secondOn;
    bool withSecond;
    const cpu_set_t* allowed;
  };
  const TCase cases[] = {
      {"one thread on each core", there, here, true, &both},
      {"both on the caller's own core", here, here, true, &both},
      {"only one thread given", there, there, false, &both},
      {"allowed a single core", there, there, true, &onlyHere},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Place(first, c.firstOn, second, c.secondOn);
    std::vector<pid_t> threads{first.Tid()};
    if (c.withSecond) threads.push_back(second.Tid());
    EXPECT_EQ(GiveCoreToWaitingThread(threads, *c.allowed), 0);
    const cpu_set_t firstOn = CoreSet({c.firstOn}), secondOn = CoreSet({c.secondOn});
    const cpu_set_t firstNow = AffinityOf(first.Tid()), secondNow = AffinityOf(second.Tid());
    EXPECT_TRUE(CPU_EQUAL(&firstNow, &firstOn));
    EXPECT_TRUE(CPU_EQUAL(&secondNow, &secondOn));
  }
}

// The export's GUI thread waits on the pool that puts the pages into the file in order, while the
// workers of another pool, encoding the pages, share a core: its core goes to one of them.
TEST_F(ThreadPlacementOnTwoCores, AThreadWaitingOnOnePoolHandsItsCoreToTheWorkersOfAnother) {
  // What the jobs share outlives the pools, which wait for their jobs as they go.
  TSpinningJobs spinning;
  std::atomic<bool> begun{false};
  bool moved = false;
  // The pools take the cores the process may run on from the thread that makes them.
  ASSERT_EQ(sched_setaffinity(0, sizeof keep.before, &keep.before), 0);
  TWorkerPool encoders(2);
  TStopAtEnd stopAtEnd{spinning};
  // Both encoders spin on one core.
  spinning.Start(encoders, there);
  // Made once they spin there, its worker finds them there when it first goes to sleep.
  TWorkerPool recorder(1);
  Pin(0, here);

  // The recorder's job runs until one of them may leave that core (or ten seconds pass); the
  // test waits for it once it has begun, so that the wait sleeps. The recorder's worker, once
  // its job is done, would hand its core over too. It runs on the test's core meanwhile: waiting
  // for a core beside the encoders (on two cores, say), it would be the thread handed the
  // test's core instead of one of them.
  const int job = recorder.Submit([&] {
    Pin(0, here);
    begun = true;
    const cpu_set_t onlyThere = CoreSet({there});
    for (int i = 0; i < 10000 && !moved; ++i) {
      for (auto& spinner : spinning.tids) {
        const cpu_set_t now = AffinityOf(spinner.load());
        moved = moved || !CPU_EQUAL(&now, &onlyThere);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  while (!begun.load()) std::this_thread::yield();
  recorder.Wait(job);
  EXPECT_TRUE(moved);
}

// A thread is only moved by a thread of a pool that may run on the same cores: the move lets it
// run on the mover's pool's cores after, which would take cores from a thread allowed more.
TEST(ThreadPlacement, APoolsThreadIsNotMovedByAThreadOfAPoolOnOtherCores) {
  TKeepAffinity keep;
  std::vector<int> cores;
  for (int cpu = 0; cpu < CPU_SETSIZE && cores.size() < 3; ++cpu)
    if (CPU_ISSET(cpu, &keep.before)) cores.push_back(cpu);
  if (cores.size() < 3) GTEST_SKIP() << "needs three cores";
  const int there = cores[0], here = cores[1];
  TSpinningJobs spinning;
  std::atomic<bool> begun{false};
  // The encoders may run on three cores, the recorder on two.
  const cpu_set_t three = CoreSet({cores[0], cores[1], cores[2]}), two = CoreSet({there, here});
  ASSERT_EQ(sched_setaffinity(0, sizeof three, &three), 0);
  TWorkerPool encoders(2);
  TStopAtEnd stopAtEnd{spinning};
  spinning.Start(encoders, there);
  // Made once they spin there, its worker finds them there when it first goes to sleep.
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
  TWorkerPool recorder(1);
  Pin(0, here);
  const int job = recorder.Submit([&] {
    begun = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  while (!begun.load()) std::this_thread::yield();
  recorder.Wait(job);
  const cpu_set_t onlyThere = CoreSet({there});
  for (auto& spinner : spinning.tids) {
    const cpu_set_t now = AffinityOf(spinner.load());
    EXPECT_TRUE(CPU_EQUAL(&now, &onlyThere));
  }
}
