// Worker threads over std::thread; synchronised calls go through one queue that the main thread
// drains from its event loop or while it waits.
#include "platform/runtime/Threads.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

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

void WakeMainThread() {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
}

int NiceFor(TThreadPriority priority) {
  switch (priority) {
    case TThreadPriority::tpIdle: return 19;
    case TThreadPriority::tpLowest: return 10;
    case TThreadPriority::tpLower: return 5;
    default: return 0;
  }
}

}  // namespace

bool IsMainThread() { return std::this_thread::get_id() == gMainThread; }

bool CheckSynchronize(int timeoutMs) {
  if (!IsMainThread()) return false;
  std::unique_lock<std::mutex> lock(gSyncMutex);
  if (gSyncQueue.empty() && timeoutMs > 0)
    gSyncArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [] { return !gSyncQueue.empty(); });
  bool ran = false;
  while (!gSyncQueue.empty()) {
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

struct TThread::Members {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable ended;
  bool started = false;
  bool finished = false;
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
  if (int nice = NiceFor(self->FPriority))
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice);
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
    CheckSynchronize(10);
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
