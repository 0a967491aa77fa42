// Handing an idle core to a thread that waits for one.
//
// Some kernels (seen on virtual machines that pack threads onto few virtual cores) leave a thread
// on the core where it was woken or preempted, waiting for its turn there, while another core
// goes idle, and do not move it until it runs again: with an export's GUI thread and two
// workers on two cores, one core stood idle a fifth of the export while one of the three waited
// on the other. The kernel moves a waiting thread at once when its affinity leaves out the core
// it waits on; a thread of ours about to sleep uses that to take such a thread onto its own
// core, and lets it run anywhere again right after. Where the kernel balances well the two
// threads found on one core are rare, and moving one of them is what the kernel would do.
#include "platform/runtime/ThreadPlacement.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

pid_t CurrentThreadId() { return pid_t(syscall(SYS_gettid)); }

TThreadPlace PlaceOfThread(pid_t tid) {
  TThreadPlace place;
  char path[48];
  const int length = std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", int(tid));
  if (length <= 0 || length >= int(sizeof path)) return place;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return place;
  // The line is a few hundred bytes; the name in parentheses may hold spaces and parentheses, so
  // the fields are counted from the last ')'.
  char line[1024];
  const ssize_t got = read(fd, line, sizeof line - 1);
  close(fd);
  if (got <= 0) return place;
  line[got] = 0;
  const char* p = nullptr;
  for (const char* c = line; *c; ++c)
    if (*c == ')') p = c;
  if (!p || p[1] != ' ' || !p[2]) return place;
  p += 2;  // field 3, the state
  const char state = *p;
  // Field 39 is the core.
  for (int field = 3; field < 39; ++p) {
    if (!*p) return place;
    if (*p == ' ') ++field;
  }
  int cpu = 0;
  if (*p < '0' || *p > '9') return place;
  for (; *p >= '0' && *p <= '9' && cpu < CPU_SETSIZE; ++p) cpu = cpu * 10 + (*p - '0');
  place.State = state;
  place.Cpu = cpu;
  return place;
}

pid_t GiveCoreToWaitingThread(const std::vector<pid_t>& threads, const cpu_set_t& allowed) {
  if (threads.size() < 2 || CPU_COUNT(&allowed) < 2) return 0;
  const int mine = sched_getcpu();
  if (mine < 0 || !CPU_ISSET(mine, &allowed)) return 0;
  const pid_t self = CurrentThreadId();
  std::vector<TThreadPlace> places(threads.size());
  for (std::size_t i = 0; i < threads.size(); ++i)
    if (threads[i] != self) places[i] = PlaceOfThread(threads[i]);
  for (std::size_t i = threads.size(); i-- > 0;) {
    const TThreadPlace& place = places[i];
    if (place.State != 'R' || place.Cpu == mine) continue;
    bool shared = false;
    for (std::size_t j = 0; j < threads.size() && !shared; ++j)
      shared = j != i && places[j].State == 'R' && places[j].Cpu == place.Cpu;
    if (!shared) continue;
    cpu_set_t here;
    CPU_ZERO(&here);
    CPU_SET(mine, &here);
    if (sched_setaffinity(threads[i], sizeof here, &here) != 0) continue;
    // Every move is followed by its undoing, so that whatever order two threads moving the same
    // one take, it ends allowed on all the cores.
    sched_setaffinity(threads[i], sizeof allowed, &allowed);
    return threads[i];
  }
  return 0;
}
