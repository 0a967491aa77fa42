// Worker threads over std::thread; synchronised calls go through one queue that the main thread
// drains from its event loop or while it waits.
#include "platform/runtime/Threads.h"

#include "platform/runtime/StartupHeap.h"
#include "platform/runtime/ThreadPlacement.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::thread::id gMainThread = std::this_thread::get_id();

struct TSyncCall {
  const std::function<void()>* fn = nullptr;
  std::exception_ptr error;
  bool done = false;
};

std::mutex gSyncMutex;
std::condition_variable gSyncArrived;  // a call was queued
std::condition_variable gSyncDone;     // a call ran
std::deque<TSyncCall*> gSyncQueue;
std::deque<std::function<void()>> gQueuedCalls;  // QueueOnMainThread's, not waited for

void WakeMainThread() {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
}

int NiceFor(TThreadPriority priority) {
  switch (priority) {
    case TThreadPriority::tpIdle: return 19;
    case TThreadPriority::tpLowest: return 10;
    default: return 0;
  }
}

// The time slice a worker below normal asks for: a GUI thread's, at most some milliseconds on
// any machine, stays well shorter.
constexpr std::uint64_t kWorkerSliceNs = 20'000'000;

// A thread below normal is a batch thread: woken while the cores are busy, it waits for its turn
// instead of taking the core of the thread that woke it (the GUI thread handing out work, say),
// which takes the core from it when woken. The lowest steps also yield to other programs (their
// nice value); the lower step keeps a normal share of the machine: its workers (an export's, the
// thumbnails') do work the user waits for, and a nice value there gave them a third of a core
// wherever another program ran, slower with two of them than the caller alone with one.
void ApplyPriority(TThreadPriority priority) {
  if (priority >= TThreadPriority::tpNormal) return;
  // A batch thread also asks for a long time slice (kernels since 6.12 heed it): a thread with a
  // shorter one (the GUI thread, another program's) takes the core from it as soon as it wakes,
  // where otherwise it waited up to a slice of the worker's; the worker's share stays the same.
  // Older kernels take the policy and pass over the slice.
  struct {
    std::uint32_t size, policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime, deadline, period;
  } attr{};
  const auto tid = static_cast<id_t>(CurrentThreadId());
  attr.size = sizeof attr;
  attr.policy = SCHED_BATCH;
  attr.nice = getpriority(PRIO_PROCESS, tid);  // the call sets the nice value too: kept as it is
  attr.runtime = kWorkerSliceNs;
  if (syscall(SYS_sched_setattr, 0, &attr, 0) != 0) {
    const sched_param param{};
    sched_setscheduler(0, SCHED_BATCH, &param);
  }
  if (int nice = NiceFor(priority)) setpriority(PRIO_PROCESS, tid, nice);
}

}  // namespace

bool IsMainThread() { return std::this_thread::get_id() == gMainThread; }

bool CheckSynchronize(int timeoutMs) {
  if (!IsMainThread()) return false;
  std::unique_lock<std::mutex> lock(gSyncMutex);
  if (gSyncQueue.empty() && gQueuedCalls.empty() && timeoutMs > 0)
    gSyncArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [] { return !gSyncQueue.empty() || !gQueuedCalls.empty(); });
  bool ran = false;
  while (!gQueuedCalls.empty() || !gSyncQueue.empty()) {
    if (!gQueuedCalls.empty()) {
      std::function<void()> fn = std::move(gQueuedCalls.front());
      gQueuedCalls.pop_front();
      lock.unlock();
      fn();
      lock.lock();
      ran = true;
      continue;
    }
    TSyncCall* call = gSyncQueue.front();
    gSyncQueue.pop_front();
    lock.unlock();
    try {
      (*call->fn)();
    } catch (...) {
      call->error = std::current_exception();
    }
    lock.lock();
    call->done = true;
    ran = true;
    gSyncDone.notify_all();
  }
  return ran;
}

void ServeEvents(bool userInput, int waitMs) {
  if (!IsMainThread()) return;
  if (!QCoreApplication::instance()) {
    CheckSynchronize(std::max(1, waitMs));
    return;
  }
  // The timer ends the wait when nothing else arrives.
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(std::max(1, waitMs));
  QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
  if (!userInput) flags |= QEventLoop::ExcludeUserInputEvents;
  QCoreApplication::processEvents(flags);
  // Calls whose wake-up a nested event loop took.
  CheckSynchronize();
}

void ServeEventsUntil(const std::function<bool()>& done, int pollMs) {
  while (!done()) ServeEvents(false, pollMs);
}

void QueueOnMainThread(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(gSyncMutex);
    gQueuedCalls.push_back(std::move(fn));
    gSyncArrived.notify_all();
  }
  WakeMainThread();
}

struct TThread::Members {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable ended;
  bool started = false;
  bool finished = false;
  std::atomic<bool> endedFlag{false};  // finished, read under gSyncMutex
};

TThread::TThread() : m(std::make_unique<Members>()) {}

TThread::~TThread() {
  if (m->thread.joinable() && m->thread.get_id() != std::this_thread::get_id()) {
    Terminate();
    WaitFor();
  }
}

void TThread::Start() {
  if (m->started) return;
  m->started = true;
  if (FFreeOnTerminate) {
    // The thread may end and delete this object before std::thread's constructor returns: keep
    // no handle in it and touch nothing of it afterwards.
    std::thread(&TThread::Run, this).detach();
    return;
  }
  m->thread = std::thread(&TThread::Run, this);
}

void TThread::Run(TThread* self) {
  ApplyPriority(self->FPriority);
  try {
    self->Execute();
  } catch (...) {
    // A worker's failure ends it; OnTerminate still runs.
  }
  if (self->OnTerminate) {
    try {
      self->Synchronize([self] { self->OnTerminate(self); });
    } catch (...) {
    }
  }
  bool freeSelf = self->FFreeOnTerminate;
  {
    std::lock_guard<std::mutex> lock(self->m->mutex);
    self->m->finished = true;
    self->m->ended.notify_all();
  }
  if (!freeSelf) {
    // A main thread in WaitFor sleeps on the call queue: wake it now rather than at its timeout.
    self->m->endedFlag = true;
    std::lock_guard<std::mutex> lock(gSyncMutex);
    gSyncArrived.notify_all();
  }
  if (freeSelf) delete self;
}

void TThread::WaitFor() {
  if (!m->started || FFreeOnTerminate) return;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m->mutex);
      if (m->finished) break;
      if (!IsMainThread()) {
        m->ended.wait(lock, [this] { return m->finished; });
        break;
      }
    }
    CheckSynchronize();
    std::unique_lock<std::mutex> lock(gSyncMutex);
    gSyncArrived.wait_for(lock, std::chrono::milliseconds(100), [this] {
      return !gSyncQueue.empty() || !gQueuedCalls.empty() || m->endedFlag.load();
    });
  }
  if (m->thread.joinable()) m->thread.join();
}

void TThread::Synchronize(const std::function<void()>& fn) {
  if (IsMainThread()) {
    fn();
    return;
  }
  TSyncCall call;
  call.fn = &fn;
  {
    std::lock_guard<std::mutex> lock(gSyncMutex);
    gSyncQueue.push_back(&call);
    gSyncArrived.notify_all();
  }
  WakeMainThread();
  std::unique_lock<std::mutex> lock(gSyncMutex);
  gSyncDone.wait(lock, [&call] { return call.done; });
  if (call.error) std::rethrow_exception(call.error);
}

// ---- parallel work

namespace {

std::atomic<int> gWorkerLimit{0};

// The cores this process may run on (a CPU set or container limit counts), at least 1.
int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

int ParallelWorkerCount(std::int64_t frameBytes) {
  int workers = UsableCores();
  if (int limit = gWorkerLimit.load(); limit > 0) workers = std::min(workers, limit);
  if (frameBytes > 0) workers = int(std::min<std::int64_t>(workers, kParallelFrameBudget / frameBytes));
  return std::max(1, workers);
}

void SetParallelWorkerLimit(int workers) { gWorkerLimit = std::max(0, workers); }

namespace {

// The threads that made a pool still there or work in one, each with the cores of the first pool
// it joined and the number of pools it is in. A thread of any pool about to sleep looks at those
// of its pool's cores: the thread that waits on one pool's job (the export's GUI thread waits on
// the thread that puts the pages into the file in order, and that one on the workers encoding
// them) leaves its core to another pool's threads. A thread moved is let run on those cores again
// after, so only threads of the same cores are moved.
class TPoolThreads {
public:
  void Join(pid_t tid, const cpu_set_t& cores) {
    std::lock_guard<std::mutex> lock(FMutex);
    for (TEntry& entry : FThreads)
      if (entry.tid == tid) {
        ++entry.pools;
        return;
      }
    FThreads.push_back({tid, cores, 1});
  }
  void Leave(pid_t tid) {
    std::lock_guard<std::mutex> lock(FMutex);
    for (auto it = FThreads.begin(); it != FThreads.end(); ++it)
      if (it->tid == tid) {
        if (--it->pools == 0) FThreads.erase(it);
        return;
      }
  }
  // Those of the cores, in the order they joined first: the threads that made pools before their
  // workers.
  std::vector<pid_t> On(const cpu_set_t& cores) {
    std::lock_guard<std::mutex> lock(FMutex);
    std::vector<pid_t> threads;
    threads.reserve(FThreads.size());
    for (const TEntry& entry : FThreads)
      if (CPU_EQUAL(&entry.cores, &cores)) threads.push_back(entry.tid);
    return threads;
  }
  // In the child of a fork only the forking thread runs, and the lock may have been held by
  // another: the threads of the parent's pools are not there.
  void ForgetAfterFork() {
    new (&FMutex) std::mutex;
    FThreads.clear();
  }

private:
  struct TEntry {
    pid_t tid;
    cpu_set_t cores;
    int pools;
  };
  std::mutex FMutex;
  std::vector<TEntry> FThreads;
};

// Made once and never destroyed: workers may still leave their pools while the program ends.
TPoolThreads& PoolThreads() {
  static TPoolThreads* threads = [] {
    auto* made = new TPoolThreads();
    pthread_atfork(nullptr, nullptr, [] { PoolThreads().ForgetAfterFork(); });
    return made;
  }();
  return *threads;
}

}  // namespace

struct TWorkerPool::Members {
  struct TJob {
    std::function<void()> fn;
    std::exception_ptr error;
    bool done = false;
    bool first = false;  // submitted with SubmitFirst: started from firsts
    int waiters = 0;     // threads in Wait for it: its end wakes them
  };
  std::mutex mutex;
  std::condition_variable queued;  // a job was added, or the pool closes
  std::condition_variable ran;     // a job ended
  std::deque<TJob> jobs;           // every job since the first not yet waited for
  int base = 0;                    // the number of jobs[0]
  int next = 0;                    // the number of the next job of Submit's to start, or before it
  std::deque<int> firsts;          // the jobs of SubmitFirst's not started, in their order
  bool closing = false;
  TThreadPriority priority = TThreadPriority::tpNormal;
  int workers = 0;
  int working = 0;                 // workers not yet gone back to the park
  // The thread that made the pool, and the cores the pool's threads may run on: a thread of them
  // about to sleep gives its core to a thread of any pool that waits for one.
  pid_t creator = 0;
  cpu_set_t cores{};
  std::condition_variable left;    // a worker went back to the park

  // Queues a job (one of SubmitFirst's with first) and returns its number.
  int Add(std::function<void()> fn, bool first) {
    std::lock_guard<std::mutex> lock(mutex);
    jobs.push_back({std::move(fn), nullptr, false, first});
    const int id = base + int(jobs.size()) - 1;
    if (first) firsts.push_back(id);
    queued.notify_one();
    return id;
  }

  bool Held(int id) const { return id >= base && id < base + int(jobs.size()); }

  // Waits until the job numbered id has run; false when it was let go already. The job is looked
  // up afresh after each wake: another thread's Wait may have let it go (a finished job without
  // an error) and moved the others meanwhile.
  bool AwaitDone(std::unique_lock<std::mutex>& lock, int id) {
    auto pending = [&] { return Held(id) && !jobs[std::size_t(id - base)].done; };
    if (pending()) GiveCoreAway(lock);
    if (pending()) {
      ++jobs[std::size_t(id - base)].waiters;
      ran.wait(lock, [&] { return !pending(); });
      if (Held(id)) --jobs[std::size_t(id - base)].waiters;
    }
    return Held(id);
  }

  // Moves next past the jobs started from firsts; true when a job of Submit's waits to start.
  bool NextWaiting() {
    next = std::max(next, base);
    while (next - base < int(jobs.size()) && jobs[std::size_t(next - base)].first) ++next;
    return next - base < int(jobs.size());
  }

  // Before the calling thread sleeps (the lock is let go meanwhile).
  void GiveCoreAway(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    GiveCoreToWaitingThread(PoolThreads().On(cores), cores);
    lock.lock();
  }

  void Work() {
    struct TInPool {
      pid_t tid = CurrentThreadId();
      explicit TInPool(const cpu_set_t& allowed) { PoolThreads().Join(tid, allowed); }
      ~TInPool() { PoolThreads().Leave(tid); }
    } inPool{cores};
    std::unique_lock<std::mutex> lock(mutex);
    auto hasWork = [this] { return closing || !firsts.empty() || NextWaiting(); };
    for (;;) {
      if (!hasWork()) GiveCoreAway(lock);
      queued.wait(lock, hasWork);
      if (closing) return;
      int id = next;
      if (!firsts.empty()) {
        id = firsts.front();
        firsts.pop_front();
      } else {
        ++next;
      }
      Run(lock, id);
    }
  }

  // Runs the job numbered id, taken from the queue already, with the lock released meanwhile.
  void Run(std::unique_lock<std::mutex>& lock, int id) {
    TJob& job = jobs[std::size_t(id - base)];
    std::function<void()> fn = std::move(job.fn);
    lock.unlock();
    std::exception_ptr error;
    try {
      fn();
    } catch (...) {
      error = std::current_exception();
    }
    fn = nullptr;
    lock.lock();
    // The job is still there (a deque keeps its elements in place, and only Wait removes jobs,
    // finished ones).
    job.error = error;
    job.done = true;
    // Only the end of a job waited for wakes the waiting threads: a thread waiting for one job of
    // many is not woken by each of the others.
    if (job.waiters > 0) ran.notify_all();
  }
};

namespace {

// The C library gives the pages at the top of a thread's heap back to the system when more than
// 128 KiB lie free there, and maps every block above 128 KiB afresh, until a large block freed
// raises both limits. Workers that read a file, decode and shrink it, one picture after another,
// would fault in, zero and give back the same pages for every picture (each give-back also
// interrupts the other cores that run the process), costing as much again as the work. The
// limits are raised to where their own raising would take them for the blocks picture work
// frees: up to 8 MB from the heap, and the blocks of an exported page (its picture, the PDF
// page's recording, bitmap and opaque copy: some 25 MB at 1600 pixels) kept when they are freed,
// so that the next page does not fault them in again. Higher limits (the start-up's) stay.
void KeepFreedMemoryForWorkers() { RaiseHeapLimits(8 << 20, 64 << 20); }

// What a worker's heap faults in at once when it starts: what a thumbnail's work reaches (a file's
// head, a small decode and its record); larger work faults in the rest as it goes.
constexpr int kWorkerWarmHeap = 1 << 20;

// Moves the calling worker to a core of its own among the pool's cores (the k-th after the core
// of the thread that made the pool, in turn), then lets it run on any of them. Threads made one
// after another start on the core the scheduler finds least loaded at that moment, which is the
// same for each while the others have only just started; and a pool of short jobs, with a caller
// that sleeps and wakes often, keeps them there: two workers took turns on one core while the
// other stood idle, in a third of the thumbnail listings. A thread from the park comes with the
// cores of the thread that made it, or of the pool it served: it takes this pool's.
void StartOnCoreOfItsOwn(const cpu_set_t& cores, int callerCpu, int k) {
  if (CPU_COUNT(&cores) == 0) return;
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &cores)) cpus.push_back(c);
  if (cpus.size() >= 2) {
    const auto caller = std::find(cpus.begin(), cpus.end(), callerCpu);
    const std::size_t from = caller == cpus.end() ? 0 : std::size_t(caller - cpus.begin());
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpus[(from + std::size_t(k)) % cpus.size()], &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  sched_setaffinity(0, sizeof cores, &cores);
}

// Worker threads outlive the pools that use them: a pool takes threads that earlier pools left
// parked (or that were started ahead) and parks them again when it closes. A new thread costs its
// start and the first touches of its stack and heap, a millisecond or two on a virtual machine,
// within the first jobs of the pool that made it; a parked one comes with both warm. A thread
// keeps the priority it was lowered to (it cannot raise itself again), so it is parked with that
// priority and taken only by pools of the same.
class TWorkerPark {
public:
  // Runs task on a thread of that priority parked here, or on a new one.
  void Run(TThreadPriority priority, std::function<void()> task) {
    std::unique_lock<std::mutex> lock(mutex);
    std::vector<TParked*>& idle = Idle(priority);
    if (!idle.empty()) {
      TParked* parked = idle.back();
      idle.pop_back();
      parked->task = std::move(task);
      parked->wake.notify_one();
      return;
    }
    lock.unlock();
    Start(new TParked{{}, std::move(task), priority});
  }

  // Starts threads of that priority until so many are parked or on their way.
  void StartAhead(int workers, TThreadPriority priority) {
    std::unique_lock<std::mutex> lock(mutex);
    for (int parked = int(Idle(priority).size()) + aheadOnTheWay[int(priority)]; parked < workers; ++parked) {
      ++aheadOnTheWay[int(priority)];
      lock.unlock();
      Start(new TParked{{}, nullptr, priority, true});
      lock.lock();
    }
  }

  int Parked(TThreadPriority priority) {
    std::lock_guard<std::mutex> lock(mutex);
    return int(Idle(priority).size());
  }

  // In the child of a fork only the forking thread runs: the parked threads are not there.
  void ForgetAfterFork() {
    new (&mutex) std::mutex;
    for (std::vector<TParked*>& idle : parked) idle.clear();
    for (int& n : aheadOnTheWay) n = 0;
  }

private:
  static constexpr int kPriorities = int(TThreadPriority::tpTimeCritical) + 1;
  struct TParked {
    std::condition_variable wake;
    std::function<void()> task;  // set while it has one to run
    TThreadPriority priority;
    bool ahead = false;          // started ahead, not yet parked
  };
  std::mutex mutex;
  std::vector<TParked*> parked[kPriorities];
  int aheadOnTheWay[kPriorities] = {};

  std::vector<TParked*>& Idle(TThreadPriority priority) { return parked[int(priority)]; }

  void Start(TParked* self) {
    try {
      std::thread([this, self] { Loop(self); }).detach();
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex);
      if (self->ahead) --aheadOnTheWay[int(self->priority)];
      const bool hadTask = bool(self->task);
      delete self;
      if (hadTask) throw;
    }
  }

  void Loop(TParked* self) {
    ApplyPriority(self->priority);
    WarmThreadHeap(kWorkerWarmHeap);
    std::unique_lock<std::mutex> lock(mutex);
    if (self->ahead) {
      self->ahead = false;
      --aheadOnTheWay[int(self->priority)];
    }
    for (;;) {
      if (self->task) {
        std::function<void()> task = std::move(self->task);
        self->task = nullptr;
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
      }
      // A pool for each core and the one-thread pools beside it are as many as run at once; more
      // idle threads would wait for nothing.
      if (int(Idle(self->priority).size()) >= 2 * UsableCores()) break;
      Idle(self->priority).push_back(self);
      self->wake.wait(lock, [self] { return bool(self->task); });
    }
    lock.unlock();
    delete self;
  }
};

// Made once and never destroyed: parked threads wait on it until the program ends.
TWorkerPark& Park() {
  static TWorkerPark* park = [] {
    auto* made = new TWorkerPark;
    pthread_atfork(nullptr, nullptr, [] { Park().ForgetAfterFork(); });
    return made;
  }();
  return *park;
}

}  // namespace

void StartWorkersAhead(int workers, TThreadPriority priority) {
  KeepFreedMemoryForWorkers();
  Park().StartAhead(workers, priority);
}

int WorkersParked(TThreadPriority priority) { return Park().Parked(priority); }

TWorkerPool::TWorkerPool(int workers, TThreadPriority priority) : m(std::make_shared<Members>()) {
  KeepFreedMemoryForWorkers();
  m->priority = priority;
  m->workers = std::max(1, workers);
  m->working = m->workers;
  if (sched_getaffinity(0, sizeof m->cores, &m->cores) != 0) CPU_ZERO(&m->cores);
  m->creator = CurrentThreadId();
  PoolThreads().Join(m->creator, m->cores);
  const int callerCpu = sched_getcpu();
  int started = 0;
  try {
    for (; started < m->workers; ++started)
      // The task holds the members: the last worker to leave may still be unlocking them when
      // the pool's destructor has returned.
      Park().Run(priority, [members = m, callerCpu, i = started] {
        StartOnCoreOfItsOwn(members->cores, callerCpu, i + 1);
        members->Work();
        std::lock_guard<std::mutex> lock(members->mutex);
        if (--members->working == 0) members->left.notify_all();
      });
  } catch (...) {
    // No thread could be made: the workers started go back to the park.
    std::unique_lock<std::mutex> lock(m->mutex);
    m->working -= m->workers - started;
    m->closing = true;
    m->queued.notify_all();
    m->left.wait(lock, [this] { return m->working == 0; });
    PoolThreads().Leave(m->creator);
    throw;
  }
}

TWorkerPool::~TWorkerPool() {
  std::unique_lock<std::mutex> lock(m->mutex);
  m->closing = true;
  m->queued.notify_all();
  m->left.wait(lock, [this] { return m->working == 0; });
  PoolThreads().Leave(m->creator);
}

int TWorkerPool::Workers() const { return m->workers; }

TThreadPriority TWorkerPool::Priority() const { return m->priority; }

int TWorkerPool::Submit(std::function<void()> job) { return m->Add(std::move(job), false); }

int TWorkerPool::SubmitFirst(std::function<void()> job) { return m->Add(std::move(job), true); }

bool TWorkerPool::RunWaitingJob() {
  std::unique_lock<std::mutex> lock(m->mutex);
  if (m->closing || !m->NextWaiting()) return false;
  m->Run(lock, m->next++);
  return true;
}

bool TWorkerPool::Ran(int id) const {
  std::lock_guard<std::mutex> lock(m->mutex);
  return id < m->base || (m->Held(id) && m->jobs[std::size_t(id - m->base)].done);
}

void TWorkerPool::WaitRan(int id) {
  std::unique_lock<std::mutex> lock(m->mutex);
  m->AwaitDone(lock, id);
}

void TWorkerPool::Wait(int id) {
  std::unique_lock<std::mutex> lock(m->mutex);
  if (!m->AwaitDone(lock, id)) return;
  auto& job = m->jobs[std::size_t(id - m->base)];
  std::exception_ptr error = job.error;
  job.error = nullptr;
  // Finished jobs at the front are let go.
  while (!m->jobs.empty() && m->jobs.front().done && !m->jobs.front().error) {
    m->jobs.pop_front();
    ++m->base;
  }
  if (error) std::rethrow_exception(error);
}

void ParallelFor(int count, int workers, const std::function<void(int)>& task) {
  if (count <= 0) return;
  std::vector<std::exception_ptr> errors(std::size_t(count), nullptr);
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next++) < count;) {
      try {
        task(i);
      } catch (...) {
        errors[std::size_t(i)] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < std::min(workers, count); ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}
