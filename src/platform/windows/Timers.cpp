// TTimer over QTimer.
#include "platform/windows/Timers.h"

#include <QTimer>

#include <algorithm>
#include <vector>
#include <utility>

namespace {
// Pointers in the order of construction, not owned: the constructor adds each timer and the
// destructor removes it.
std::vector<TTimer*>& AllTimers() {
  static std::vector<TTimer*> timers;
  return timers;
}
}  // namespace

struct TTimer::Members {
  QTimer timer;
};

TTimer::TTimer() : m(std::make_unique<Members>()) {
  QObject::connect(&m->timer, &QTimer::timeout, [this] {
    if (OnTimer) OnTimer(this);
  });
  AllTimers().push_back(this);
  Restart();
}

TTimer::~TTimer() {
  auto& all = AllTimers();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void TTimer::SetInterval(unsigned ms) {
  if (ms == FInterval) return;
  FInterval = ms;
  Restart();
}

void TTimer::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  Restart();
}

bool TTimer::Running() const { return FEnabled && FInterval > 0; }

// An interval of 0 must not reach QTimer, which would then fire on every pass of the event loop.
void TTimer::Restart() {
  m->timer.stop();
  if (Running()) m->timer.start(static_cast<int>(FInterval));
}

void TRepeatTimer::Start(unsigned initialPause, unsigned pause, std::function<void()> action) {
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>();
    FTimer->OnTimer = [this](TTimer*) {
      // Start(400, 50) fires after 400 ms, then every 50; later calls find the interval unchanged
      // and return early.
      FTimer->SetInterval(FPause);
      // The action may start the repeat anew, which replaces it: run a copy.
      std::function<void()> action = FAction;
      if (action) action();
    };
  }
  FPause = pause;
  FAction = std::move(action);
  // Disabling first makes the final SetEnabled a change, so the count restarts even when the
  // interval stays the same.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(initialPause);
  FTimer->SetEnabled(true);
}

void TRepeatTimer::Stop() {
  if (FTimer) FTimer->SetEnabled(false);
}

void FireTimersForTesting() {
  // A copy, since handlers may make or destroy timers and so alter the list during the loop.
  std::vector<TTimer*> due;
  for (TTimer* t : AllTimers())
    if (t->Running() && t->OnTimer) due.push_back(t);
  for (TTimer* t : due) {
    auto& all = AllTimers();
    // The lookup comes first: a destroyed timer must not be dereferenced.
    if (std::find(all.begin(), all.end(), t) == all.end() || !t->Running()) continue;
    if (t->OnTimer) t->OnTimer(t);
  }
}
