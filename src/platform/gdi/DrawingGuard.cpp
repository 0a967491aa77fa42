// The guard over long drawing on a thread (DeviceContext_p.h): drawing counts its work as it goes
// and asks the guard now and then whether it may go on.
#include "platform/gdi/DeviceContext_p.h"

#include <utility>

namespace {

struct TGuardState {
  TDrawingGuard* Guard = nullptr;
  std::int64_t Since = 0;  // units counted since the guard was last asked
  bool Stopped = false;
};

thread_local TGuardState tGuard;

}  // namespace

TDrawingGuard* SetDrawingGuard(TDrawingGuard* guard) {
  TDrawingGuard* before = std::exchange(tGuard.Guard, guard);
  tGuard.Since = 0;
  tGuard.Stopped = false;
  return before;
}

bool DrawingGoesOn(std::int64_t units) {
  TGuardState& g = tGuard;
  if (!g.Guard) return true;
  if (g.Stopped) return false;
  g.Since += units;
  if (g.Since >= kDrawingCheckUnits) {
    const std::int64_t since = std::exchange(g.Since, 0);
    g.Stopped = !g.Guard->Continue(since);
  }
  return !g.Stopped;
}
