// A display of its own with a window manager on it, for the tests of what only a real window
// system shows: a frame's buttons, a close request from the frame or Alt+F4, the keyboard focus
// after the frame changed. Xvfb picks a free display, openbox manages it, and the test binary runs
// one of its own tests again there under the X11 platform, driven by xdotool.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

class TWindowManagerSession {
public:
  // Starts Xvfb and openbox; Ready() tells whether they run.
  TWindowManagerSession();
  ~TWindowManagerSession();
  TWindowManagerSession(const TWindowManagerSession&) = delete;
  TWindowManagerSession& operator=(const TWindowManagerSession&) = delete;

  bool Ready() const { return FWhyNot.empty(); }
  // Why the session could not start (a program missing, the display not coming up).
  const std::string& WhyNot() const { return FWhyNot; }
  // Runs the test Name (a disabled test, "Suite.DISABLED_Case") of this binary on the display
  // under the X11 platform; its exit status, or -1 when it ran longer than limit and was ended.
  int RunTest(const std::string& name, std::chrono::seconds limit);

private:
  pid_t FServer = -1, FManager = -1;
  std::string FDisplay, FWhyNot;
};

// True inside a test run by TWindowManagerSession::RunTest.
bool InWindowManagerSession();
// Runs xdotool with the given arguments; false when it failed.
bool Xdotool(const std::string& arguments);
// The X11 window id of the top-level window whose title is Title; 0 when none is mapped.
unsigned long WindowWithTitle(const std::string& title);
// The value of a window property as xprop prints it ("_NET_WM_ALLOWED_ACTIONS(ATOM) = ...").
std::string WindowProperty(unsigned long window, const std::string& property);

// Runs the disabled test Name (a string) in a window-manager session of its own, at most
// LimitSeconds, and expects it to pass; skips when the session cannot start.
#define QB_EXPECT_PASSES_UNDER_WINDOW_MANAGER(Name, LimitSeconds)                                  \
  do {                                                                                            \
    TWindowManagerSession session_;                                                               \
    if (!session_.Ready()) GTEST_SKIP() << "no window-manager session: " << session_.WhyNot();     \
    EXPECT_EQ(session_.RunTest(Name, std::chrono::seconds(LimitSeconds)), 0) << Name;             \
  } while (0)
