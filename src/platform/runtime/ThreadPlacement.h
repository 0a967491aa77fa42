// Where the threads of this process run, and moving one that waits for a core to an idle one.
#pragma once

#include <sched.h>
#include <sys/types.h>
#include <vector>

// A thread of this process as the kernel last saw it.
struct TThreadPlace {
  char State = 0;  // 'R' running or waiting for a core, 'S' asleep, and so on; 0 when unknown
  int Cpu = -1;    // the core it runs on, waits for, or ran on last
};

pid_t CurrentThreadId();
// Read from the thread's entry in /proc; unknown when that cannot be read (the thread has ended,
// or there is no /proc).
TThreadPlace PlaceOfThread(pid_t tid);

// Called by a thread about to sleep, whose core goes idle: when two of threads are both running
// or waiting for a core on one core, one of them (the last in threads first) is moved to the
// calling thread's core and then allowed on the cores of allowed again. Returns the thread
// moved, or 0 when none was (none waits so, the caller is one of them, allowed holds one core).
pid_t GiveCoreToWaitingThread(const std::vector<pid_t>& threads, const cpu_set_t& allowed);
