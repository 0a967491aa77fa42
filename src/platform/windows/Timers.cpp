// TTimer over QTimer.
#include "platform/windows/Timers.h"

#include <QTimer>

#include <algorithm>
#include <vector>

namespace {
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

void TTimer::Restart() {
  m->timer.stop();
  if (Running()) m->timer.start(static_cast<int>(FInterval));
}

void FireTimersForTesting() {
  std::vector<TTimer*> due;
  for (TTimer* t : AllTimers())
    if (t->Running() && t->OnTimer) due.push_back(t);
  for (TTimer* t : due) {
    auto& all = AllTimers();
    if (std::find(all.begin(), all.end(), t) == all.end() || !t->Running()) continue;
    if (t->OnTimer) t->OnTimer(t);
  }
}
