// Threads that free themselves, and the picture fetch thread. This binary also runs under
// ThreadSanitizer (scripts/tsan.sh), so it needs nothing beyond the runtime layer and the fetch
// thread.
#include "controls/foundation/DownLoadThread.h"
#include "platform/runtime/StartupHeap.h"
#include "platform/runtime/Threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// The pool and ParallelFor hand each job its own slot; under ThreadSanitizer any sharing beyond
// the slots shows as a race.
TEST(QueueOnMainThread, CallsOfWorkersRunOnTheMainThreadInTheirOrderWithoutWaiting) {
  std::vector<int> seen;
  bool offMain = false;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i)
      QueueOnMainThread([&seen, &offMain, i] {
        offMain = offMain || !IsMainThread();
        seen.push_back(i);
      });
  });
  worker.join();  // the worker never waited for the main thread
  while (CheckSynchronize(0)) {
  }
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[std::size_t(i)], i);
  EXPECT_FALSE(offMain);
}

// A pool keeps the freed blocks of picture work in the heap, and leaves higher limits (those of
// the program's start-up) as they are: lowered, a PDF export faulted its page's blocks in anew for
// every page.
TEST(TWorkerPool, RaisesTheHeapLimitsAndNeverLowersThem) {
  { TWorkerPool pool(2); }
  THeapLimits limits = HeapLimits();
  EXPECT_GE(limits.MappedFrom, 8 << 20);
  EXPECT_GE(limits.KeptUpTo, 64 << 20);
  RaiseHeapLimits(32 << 20, 96 << 20);
  RaiseHeapLimits(16 << 20, 128 << 20);
  { TWorkerPool pool(2); }
  limits = HeapLimits();
  EXPECT_EQ(limits.MappedFrom, 32 << 20);
  EXPECT_EQ(limits.KeptUpTo, 128 << 20);
}

// A worker's first jobs find the start of its heap faulted in: touching a block within the
// warmed size costs no page fault for each of its pages. (A sanitizer's allocator holds freed
// blocks back, so the warmed block is not the one handed out next.)
TEST(TWorkerPool, WorkersStartWithTheirHeapFaultedIn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  GTEST_SKIP() << "a sanitizer's allocator";
#endif
#endif
  {
    // A kernel before 5.14 has no bulk faulting in: the heap then comes page by page.
    void* probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    const bool bulk = madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
    munmap(probe, 4096);
    if (!bulk) GTEST_SKIP() << "the kernel faults pages in one by one only";
  }
  constexpr std::size_t kBlock = 512 << 10, kPages = kBlock / 4096;
  long faults = -1;
  {
    TWorkerPool pool(1);
    pool.Wait(pool.Submit([&faults] {
      rusage before{}, after{};
      getrusage(RUSAGE_THREAD, &before);
      std::vector<char> block(kBlock, char(1));
      getrusage(RUSAGE_THREAD, &after);
      faults = after.ru_minflt - before.ru_minflt;
    }));
  }
  // Some, not one for each of the block's 128 pages.
  EXPECT_GE(faults, 0);
  EXPECT_LT(faults, long(kPages / 4));
}

TEST(TWorkerPool, RunsEveryJobOnceAndHandsBackResultsAndErrorsInOrder) {
  for (int workers : {1, 3, 8}) {
    TWorkerPool pool(workers);
    EXPECT_EQ(pool.Workers(), workers);
    constexpr int kJobs = 40;
    std::vector<int> results(kJobs, -1);
    std::vector<int> ids;
    for (int i = 0; i < kJobs; ++i)
      ids.push_back(pool.Submit([i, &results] {
        if (i % 7 == 3) throw std::runtime_error("job " + std::to_string(i));
        results[std::size_t(i)] = i * i;
      }));
    for (int i = 0; i < kJobs; ++i) {
      EXPECT_EQ(ids[std::size_t(i)], i);
      if (i % 7 == 3) {
        // Waiting only until it ran leaves its error to the Wait that hands it back.
        EXPECT_NO_THROW(pool.WaitRan(i)) << i;
        EXPECT_TRUE(pool.Ran(i)) << i;
        EXPECT_THROW(pool.Wait(i), std::runtime_error) << i;
      } else {
        pool.Wait(i);
        EXPECT_EQ(results[std::size_t(i)], i * i);
      }
    }
    // Waiting again for a job already handed back returns at once.
    pool.Wait(0);
  }
}

// Two threads waiting on one pool (the export's page recorder waits for encodings while the GUI
// thread waits for display pictures), and jobs waiting for earlier jobs: each Wait returns once
// its job has run, however the other waits let finished jobs go meanwhile.
TEST(TWorkerPool, WaitedForByJobsAndSeveralThreadsAtOnce) {
  constexpr int kJobs = 600;
  TWorkerPool pool(4);
  std::vector<std::atomic<int>> done(kJobs);
  for (int i = 0; i < kJobs; ++i)
    pool.Submit([i, &pool, &done] {
      if (i % 5 == 4) pool.Wait(i - 3);
      ++done[std::size_t(i)];
    });
  std::atomic<int> early{0};
  auto waitAll = [&](int first) {
    for (int i = first; i < kJobs; i += 2) {
      pool.Wait(i);
      if (done[std::size_t(i)].load() != 1) ++early;
    }
  };
  std::thread other(waitAll, 1);
  waitAll(0);
  other.join();
  EXPECT_EQ(early.load(), 0);
}

namespace {

bool KernelAtLeast(int major, int minor) {
  utsname name{};
  int a = 0, b = 0;
  if (uname(&name) != 0 || std::sscanf(name.release, "%d.%d", &a, &b) != 2) return false;
  return a > major || (a == major && b >= minor);
}

// The calling thread's time slice in nanoseconds as the kernel reports it (kernels since 6.12 set
// it as the thread asks); -1 where it does not.
long ThreadSlice() {
  std::FILE* f = std::fopen(("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/sched").c_str(), "r");
  if (!f) return -1;
  long slice = -1;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    const char* colon = std::strchr(line, ':');
    if (std::strncmp(line, "se.slice", 8) == 0 && colon) slice = std::atol(colon + 1);
  }
  std::fclose(f);
  return slice;
}

}  // namespace

// The export's workers run below the GUI thread that keeps them busy, as batch threads that do not
// take its core when it wakes them, with the normal share of the machine; the lowest steps also
// yield to other programs; the others run as the caller does. Every worker may run on every core
// the caller may.
TEST(TWorkerPool, WorkersRunAtThePoolsPriorityAndTheCallerKeepsItsOwn) {
  const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
  const int ownPolicy = sched_getscheduler(0);
  cpu_set_t ownCores;
  CPU_ZERO(&ownCores);
  ASSERT_EQ(sched_getaffinity(0, sizeof ownCores, &ownCores), 0);
  struct {
    TThreadPriority priority;
    int nice, policy;
  } cases[] = {{TThreadPriority::tpNormal, own, ownPolicy},
               {TThreadPriority::tpLower, own, SCHED_BATCH},
               {TThreadPriority::tpLowest, 10, SCHED_BATCH}};
  // Twice: a pool after one of a lower priority runs at its own all the same (a lowered thread
  // cannot raise itself again, so it must not serve it).
  for (int pass = 0; pass < 2; ++pass)
  for (const auto& c : cases) {
    if (own > c.nice) continue;  // a process started lower than that cannot be raised to it
    TWorkerPool pool(2, c.priority);
    std::vector<std::pair<int, int>> seen(4, {-100, -1});
    // One element each (not bits of one word, which two workers would write at once).
    std::vector<int> everyCore(4, 0);
    for (int i = 0; i < 4; ++i)
      pool.Submit([i, &seen, &everyCore, &ownCores] {
        seen[std::size_t(i)] = {getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))), sched_getscheduler(0)};
        // A thread of a pool about to sleep may move this worker to its own core for a moment
        // (and lets it run anywhere again at once): a few reads see past that.
        for (int read = 0; read < 100 && !everyCore[std::size_t(i)]; ++read) {
          cpu_set_t cores;
          CPU_ZERO(&cores);
          everyCore[std::size_t(i)] =
              sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_EQUAL(&cores, &ownCores) ? 1 : 0;
          if (!everyCore[std::size_t(i)]) std::this_thread::yield();
        }
      });
    for (int i = 0; i < 4; ++i) pool.Wait(i);
    const std::vector<std::pair<int, int>> expected(4, {c.nice, c.policy});
    EXPECT_EQ(seen, expected);
    // Below normal a worker asks for a long time slice, which a kernel that heeds it shows.
    if (c.policy == SCHED_BATCH) {
      long slice = -1;
      pool.Wait(pool.Submit([&slice] { slice = ThreadSlice(); }));
      if (slice >= 0 && KernelAtLeast(6, 12)) {
        EXPECT_GE(slice, 20'000'000L);
      }
    }
    // A worker starts on a core of its own, and may then run on any the caller may.
    EXPECT_EQ(everyCore, std::vector<int>(4, 1));
  }
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))), own);
  EXPECT_EQ(sched_getscheduler(0), ownPolicy);
}

// Jobs handed over with SubmitFirst start before those of Submit's that wait to start, in their
// own order, and keep the numbers of the order they were handed over in; a job of SubmitFirst's
// may wait for an earlier one.
TEST(TWorkerPool, JobsSubmittedFirstStartBeforeThoseWaiting) {
  TWorkerPool pool(1);
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::vector<int> started;
  auto record = [&](int id) {
    std::lock_guard<std::mutex> lock(mutex);
    started.push_back(id);
  };
  // The worker is held until every job is handed over (once it holds the first: a worker that
  // came up later would start with those of SubmitFirst's).
  bool holding = false;
  pool.Submit([&] {
    std::unique_lock<std::mutex> lock(mutex);
    holding = true;
    opened.notify_all();
    opened.wait(lock, [&] { return open; });
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    opened.wait(lock, [&] { return holding; });
  }
  std::vector<int> ids;
  ids.push_back(pool.Submit([&] { record(1); }));
  ids.push_back(pool.SubmitFirst([&] { record(2); }));
  ids.push_back(pool.Submit([&] { record(3); }));
  ids.push_back(pool.SubmitFirst([&, &p = pool] {
    p.Wait(2);
    record(4);
  }));
  EXPECT_FALSE(pool.Ran(0)) << "held";
  EXPECT_FALSE(pool.Ran(2));
  {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
  }
  opened.notify_all();
  pool.Wait(ids[3]);
  EXPECT_TRUE(pool.Ran(2)) << "ran, not yet waited for";
  for (int id : ids) pool.Wait(id);
  for (int id = 0; id <= 4; ++id) EXPECT_TRUE(pool.Ran(id)) << id;
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(started, (std::vector<int>{2, 4, 1, 3}));
  // Jobs handed over once the others have run start at once, either way.
  const int later = pool.Submit([&] { record(5); });
  const int first = pool.SubmitFirst([&] { record(6); });
  pool.Wait(later);
  pool.Wait(first);
  EXPECT_EQ(started.size(), 6u);
}

// A thread about to wait lends a hand: it runs the jobs of Submit's that no worker has begun, in
// their order, never one begun or one of SubmitFirst's, and their errors reach Wait as a worker's.
TEST(TWorkerPool, WaitingThreadRunsTheJobsNoWorkerHasBegun) {
  TWorkerPool pool(1);
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::vector<std::pair<int, std::thread::id>> ran;
  auto record = [&](int i) {
    std::lock_guard<std::mutex> lock(mutex);
    ran.emplace_back(i, std::this_thread::get_id());
  };
  // The worker is held in the first job until the others have been run here.
  const int held = pool.Submit([&] {
    std::unique_lock<std::mutex> lock(mutex);
    ran.emplace_back(0, std::this_thread::get_id());
    opened.wait(lock, [&] { return open; });
  });
  for (;;) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!ran.empty()) break;
  }
  const int first = pool.SubmitFirst([&] { record(3); });
  const int a = pool.Submit([&] { record(1); });
  const int b = pool.Submit([&] {
    record(2);
    throw std::runtime_error("b");
  });
  EXPECT_TRUE(pool.RunWaitingJob());
  EXPECT_TRUE(pool.RunWaitingJob());
  EXPECT_FALSE(pool.RunWaitingJob());  // the one left is SubmitFirst's
  EXPECT_TRUE(pool.Ran(a));
  EXPECT_THROW(pool.Wait(b), std::runtime_error);
  {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
  }
  opened.notify_all();
  pool.Wait(held);
  pool.Wait(first);
  pool.Wait(a);
  ASSERT_EQ(ran.size(), 4u);
  EXPECT_EQ(ran[1], std::make_pair(1, std::this_thread::get_id()));
  EXPECT_EQ(ran[2], std::make_pair(2, std::this_thread::get_id()));
  EXPECT_EQ(ran[3].first, 3);
  EXPECT_NE(ran[3].second, std::this_thread::get_id());
}

TEST(TWorkerPool, DestroyedWithJobsQueuedDropsThoseNotStarted) {
  std::atomic<int> ran{0};
  {
    TWorkerPool pool(2);
    for (int i = 0; i < 100; ++i)
      pool.Submit([&ran] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++ran;
      });
  }
  EXPECT_LT(ran.load(), 100);
}

namespace {

// Runs one job on each of the pool's workers at once (each waits for the others to start) and
// answers the threads they ran on. Each job first runs also, one at a time, when given.
std::vector<std::thread::id> ThreadsOf(TWorkerPool& pool, const std::function<void()>& also = nullptr) {
  const int n = pool.Workers();
  std::mutex mutex;
  std::condition_variable all;
  std::vector<std::thread::id> ids;
  std::vector<int> jobs;
  for (int i = 0; i < n; ++i)
    jobs.push_back(pool.Submit([&] {
      std::unique_lock<std::mutex> lock(mutex);
      if (also) also();
      ids.push_back(std::this_thread::get_id());
      all.notify_all();
      all.wait(lock, [&] { return int(ids.size()) == n; });
    }));
  for (int id : jobs) pool.Wait(id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Waits until so many threads of that priority are parked; gives up after ten seconds.
bool ParkedAtLeast(int n, TThreadPriority priority) {
  for (int i = 0; i < 10000 && WorkersParked(priority) < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return WorkersParked(priority) >= n;
}

}  // namespace

// The threads of a closed pool wait for the next pool of their priority, and only for that: a
// new pool comes with its workers up and their heaps warm. Workers started ahead serve the same.
// Priorities no other test's pools have: a thread of theirs that parks late (a lowered one on a
// busy machine) would be the first taken by the next pool.
TEST(TWorkerPool, WorkersOfAClosedPoolServeTheNextPoolOfTheirPriority) {
  std::vector<std::thread::id> first;
  {
    TWorkerPool pool(2, TThreadPriority::tpHigher);
    first = ThreadsOf(pool);
  }
  ASSERT_TRUE(ParkedAtLeast(2, TThreadPriority::tpHigher));
  {
    TWorkerPool pool(2, TThreadPriority::tpHigher);
    EXPECT_EQ(ThreadsOf(pool), first);
    EXPECT_EQ(WorkersParked(TThreadPriority::tpHigher), 0);
  }
  {
    TWorkerPool pool(1, TThreadPriority::tpIdle);
    const std::vector<std::thread::id> other = ThreadsOf(pool);
    EXPECT_EQ(std::find(first.begin(), first.end(), other[0]), first.end());
  }
  // A pool's thread parks a moment after the pool has closed; started ahead, only the missing
  // ones are made.
  ASSERT_TRUE(ParkedAtLeast(1, TThreadPriority::tpIdle));
  StartWorkersAhead(3, TThreadPriority::tpIdle);
  ASSERT_TRUE(ParkedAtLeast(3, TThreadPriority::tpIdle));
  EXPECT_EQ(WorkersParked(TThreadPriority::tpIdle), 3);
  {
    TWorkerPool pool(3, TThreadPriority::tpIdle);
    EXPECT_EQ(WorkersParked(TThreadPriority::tpIdle), 0);
    EXPECT_EQ(ThreadsOf(pool).size(), 3u);
  }
  EXPECT_TRUE(ParkedAtLeast(3, TThreadPriority::tpIdle));
}

// A thread from the park runs on the cores of the pool that takes it, not on those of the thread
// that made it or of the pool it served before: a pool made on fewer cores keeps to them.
TEST(TWorkerPool, AWorkerFromTheParkRunsOnTheCoresOfItsPool) {
  struct TKeepCores {
    cpu_set_t before;
    TKeepCores() {
      CPU_ZERO(&before);
      sched_getaffinity(0, sizeof before, &before);
    }
    ~TKeepCores() { sched_setaffinity(0, sizeof before, &before); }
  } keep;
  if (CPU_COUNT(&keep.before) < 2) GTEST_SKIP() << "needs two cores";
  {
    TWorkerPool pool(2);
    ThreadsOf(pool);
  }
  ASSERT_TRUE(ParkedAtLeast(2, TThreadPriority::tpNormal));
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&one) == 0; ++cpu)
    if (CPU_ISSET(cpu, &keep.before)) CPU_SET(cpu, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  // Both taken from the park.
  TWorkerPool pool(2);
  std::vector<int> onItsCores;
  ThreadsOf(pool, [&] {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    onItsCores.push_back(sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_EQUAL(&cores, &one) ? 1 : 0);
  });
  EXPECT_EQ(onItsCores, std::vector<int>(2, 1));
}

// The child of a fork has none of the parent's parked threads: its pools make their own.
TEST(TWorkerPool, PoolsWorkInTheChildOfAFork) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread checker does not follow threads made after a fork";
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
  GTEST_SKIP() << "the thread checker does not follow threads made after a fork";
#endif
#endif
  { TWorkerPool pool(2); }
  ASSERT_TRUE(ParkedAtLeast(1, TThreadPriority::tpNormal));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(20);  // a pool waiting for threads that are not there would hang: the alarm ends it
    int sum = 0;
    {
      TWorkerPool pool(2);
      for (int i = 1; i <= 4; ++i) pool.Wait(pool.Submit([&sum, i] { sum += i; }));
    }
    _exit(sum == 10 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ParallelFor, RunsEachIndexOnceAndRaisesTheFirstErrorByIndexAfterAll) {
  for (int workers : {1, 2, 8}) {
    std::vector<std::atomic<int>> runs(50);
    EXPECT_THROW(ParallelFor(50, workers,
                             [&runs](int i) {
                               ++runs[std::size_t(i)];
                               if (i == 10 || i == 30) throw std::out_of_range(std::to_string(i));
                             }),
                 std::out_of_range);
    for (auto& r : runs) EXPECT_EQ(r.load(), 1);
    try {
      ParallelFor(50, workers, [](int i) {
        if (i == 10 || i == 30) throw std::out_of_range(std::to_string(i));
      });
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "10");
    }
  }
}

TEST(ParallelWorkerCount, CoresCappedByTheLimitAndByTheFrameBudget) {
  const int cores = ParallelWorkerCount(0);
  EXPECT_GE(cores, 1);
  EXPECT_LE(cores, int(std::max(1u, std::thread::hardware_concurrency())));
  EXPECT_EQ(ParallelWorkerCount(kParallelFrameBudget), 1);
  EXPECT_EQ(ParallelWorkerCount(kParallelFrameBudget * 4), 1);
  EXPECT_EQ(ParallelWorkerCount(kParallelFrameBudget / 2), std::min(cores, 2));
  SetParallelWorkerLimit(1);
  EXPECT_EQ(ParallelWorkerCount(0), 1);
  SetParallelWorkerLimit(0);
  EXPECT_EQ(ParallelWorkerCount(0), cores);
}
