// Timers of the message loop.
#pragma once

#include <functional>
#include <memory>

// Calls OnTimer every Interval milliseconds from the message loop while it is enabled, has an
// interval above 0 and an OnTimer handler. Changing the interval restarts the count.
class TTimer {
public:
  TTimer();
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned ms);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // True while the timer counts.
  bool Running() const;
  std::function<void(TTimer*)> OnTimer;

private:
  void Restart();
  unsigned FInterval = 1000;
  bool FEnabled = true;
  struct Members;
  std::unique_ptr<Members> m;
  friend void FireTimersForTesting();
};

// Repeats an action while a button is held down: after Start the action runs first after the
// initial pause, then every pause, until Stop. The timer is made at the first Start.
class TRepeatTimer {
public:
  TRepeatTimer() = default;
  TRepeatTimer(const TRepeatTimer&) = delete;
  TRepeatTimer& operator=(const TRepeatTimer&) = delete;

  void Start(unsigned initialPause, unsigned pause, std::function<void()> action);
  void Stop();
  bool Running() const { return FTimer && FTimer->Running(); }
  // Null before the first Start.
  TTimer* Timer() const { return FTimer.get(); }

private:
  std::unique_ptr<TTimer> FTimer;
  unsigned FPause = 0;
  std::function<void()> FAction;
};

// Test seam: every running timer fires once now, in the order the timers were made; timers made
// or stopped by a handler are left out.
void FireTimersForTesting();
