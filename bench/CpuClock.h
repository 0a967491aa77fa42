// The CPU time a benchmark or a bench program reads around its work: on a busy machine it follows
// the work, where the wall time follows the machine's load too.
#pragma once

#include <ctime>

// The seconds of CPU time the calling thread (CLOCK_THREAD_CPUTIME_ID) or the whole process
// (CLOCK_PROCESS_CPUTIME_ID, every thread) has used.
inline double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
