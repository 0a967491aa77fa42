// Worker threads with a synchronise-with-the-main-thread call, and the main thread's side of it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest,
                             tpTimeCritical };

// A thread object is made suspended and runs Execute after Start. With FreeOnTerminate it
// deletes itself when Execute and OnTerminate are done; it must then be made with new and not
// be touched after OnTerminate has run.
class TThread {
public:
  TThread();
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  void Start();
  // Asks Execute to stop; does not wait.
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }
  bool FreeOnTerminate() const { return FFreeOnTerminate; }
  void SetFreeOnTerminate(bool value) { FFreeOnTerminate = value; }
  // Applied when the thread starts: the lower steps raise its nice value; raising the priority
  // above normal needs privileges the program lacks and is then left at normal.
  TThreadPriority Priority() const { return FPriority; }
  void SetPriority(TThreadPriority value) { FPriority = value; }
  // Waits for a started thread that does not free itself; the main thread keeps running
  // synchronised calls meanwhile.
  void WaitFor();

  // Runs on the main thread, as a synchronised call, after Execute has ended.
  std::function<void(TThread*)> OnTerminate;

protected:
  virtual void Execute() = 0;
  // Runs fn on the main thread and waits for it; an exception of fn is raised here again. On
  // the main thread itself fn runs at once.
  void Synchronize(const std::function<void()>& fn);

private:
  static void Run(TThread* self);
  struct Members;
  std::unique_ptr<Members> m;
  std::atomic<bool> FTerminated{false};
  bool FFreeOnTerminate = false;
  TThreadPriority FPriority = TThreadPriority::tpNormal;
};

bool IsMainThread();
// Main thread: runs the synchronised and queued calls that are waiting; with timeoutMs > 0 first
// waits that long for one to arrive. Answers whether any ran.
bool CheckSynchronize(int timeoutMs = 0);
// Any thread: fn runs later on the main thread (from its event loop, CheckSynchronize or a
// WaitFor there), in the order of the calls; the caller does not wait. Calls still queued when
// the program ends are dropped.
void QueueOnMainThread(std::function<void()> fn);
// Main thread: waits until something arrives for it or waitMs have passed, and serves what
// arrived: repaints, timers, the workers' synchronised and queued calls, and the user's input
// only when userInput is set (otherwise the input waits for a later turn of the event loop).
// Without an application object only the workers' calls are served.
void ServeEvents(bool userInput, int waitMs);
// Main thread: serves what arrives, the user's input excepted, until done answers true; it is
// asked after each turn and at least every pollMs.
void ServeEventsUntil(const std::function<bool()>& done, int pollMs = 50);

// ---- parallel work for the GUI thread

// What the frames in flight of one parallel task may take together.
inline constexpr std::int64_t kParallelFrameBudget = std::int64_t(1) << 30;

// The workers for tasks that each hold up to frameBytes at once: the cores the process may run
// on (at least 1), or the limit set below, capped so that the frames in flight fit kParallelFrameBudget.
int ParallelWorkerCount(std::int64_t frameBytes);
// Caps the workers of every later parallel task (benchmarks compare 1 with all); 0 lifts the cap.
void SetParallelWorkerLimit(int workers);

// Jobs run on a fixed number of worker threads, first in first out. Jobs get no model object
// or widget: they read what they were handed and write into their own results. The destructor
// drops the jobs not started and waits for the running ones.
class TWorkerPool {
public:
  // Workers below normal priority (the steps of TThread's) give way to the thread that keeps
  // them busy: a core that both want goes to it, and a job handed to a worker does not stop it.
  explicit TWorkerPool(int workers, TThreadPriority priority = TThreadPriority::tpNormal);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  int Workers() const;
  TThreadPriority Priority() const;
  // The job's number, counted from 0 in the order of Submit and SubmitFirst. The jobs of Submit's
  // start in the order they were submitted.
  int Submit(std::function<void()> job);
  // As Submit, for a job that another thread is about to wait for: it starts before every job
  // of Submit's that has not started yet (those of SubmitFirst's in their own order). Such a job
  // may wait only for jobs of SubmitFirst's.
  int SubmitFirst(std::function<void()> job);
  // Waits until the job numbered id has run; an exception that escaped it is raised here (to one
  // caller). Any thread, jobs of the pool included, may wait, for jobs submitted before.
  void Wait(int id);
  // Waits as Wait does, but leaves an exception that escaped the job for Wait to raise.
  void WaitRan(int id);
  // Whether the job numbered id has run (Wait would not wait for it).
  bool Ran(int id) const;
  // Runs on the calling thread the first job of Submit's that no worker has begun (a thread about
  // to wait for a job lends a hand instead of sleeping); false when there is none. Its error is
  // kept for Wait, as a worker's would be.
  bool RunWaitingJob();

private:
  struct Members;
  std::shared_ptr<Members> m;
};

// Starts worker threads of that priority for the pools to come, until so many wait for one; they
// come up and fault in their heaps meanwhile. Does not wait for them.
void StartWorkersAhead(int workers, TThreadPriority priority);
// The threads of that priority waiting for a pool.
int WorkersParked(TThreadPriority priority);

// Runs task(0) … task(count - 1) on up to workers threads (on the calling thread alone with one
// worker) and waits for all; the first exception by index is raised again after all have run.
void ParallelFor(int count, int workers, const std::function<void(int)>& task);
