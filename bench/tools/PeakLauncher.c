/* Runs one program and reports its own wall time, CPU time and peak memory. Linux carries the resident
 * high-water mark of the process that execs into the new program, so a child spawned straight
 * from a large benchmark would report the benchmark's peak; started from this small process, it
 * reports at most this process's small peak or its own.
 * Usage: peak_launcher <program> [args...]  (searched in PATH; its standard output is ours, its
 * standard error is dropped). Prints "<wait status> <peak KiB> <seconds> <CPU seconds>" on
 * standard error (the CPU time is the program's user and system time, its threads and waited-for
 * children included) and exits 0 once the program ran, 127 when it could not be started. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 2) return 127;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  double start = Now();
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[1], &actions, NULL, argv + 1, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return 127;
  int status = 0;
  struct rusage usage = {0};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  double seconds = Now() - start;
  double cpu = (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1e6 +
               (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec / 1e6;
  fprintf(stderr, "%d %ld %.9f %.9f\n", status, usage.ru_maxrss, seconds, cpu);
  return 0;
}
