// The window-position hook: moving or sizing any window of the program runs the hooks.
#include "platform/windows/WindowHook.h"

#include "platform/windows/Application.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

// Moves and sizes a form and its child through SetBounds and counts, after ProcessMessages, what a
// callback registered with SetWindowPosHook receives. One test covers notices for both windows and
// removal by handle; the other covers a callback that itself moves a window. Messages are
// processed before each registration, so what showing the windows queued is not counted.
TEST(WindowHook, MovesAndSizesOfAnyWindowRunTheHooksUntilRemoved) {
  TForm form;
  form.SetBounds(10, 10, 300, 200);
  form.Show();
  TCustomControl child;
  child.SetParent(&form);
  child.SetBounds(5, 5, 50, 20);
  Application()->ProcessMessages();

  std::vector<unsigned> seen;
  const HHOOK hook = SetWindowPosHook([&](unsigned message) { seen.push_back(message); });
  EXPECT_NE(hook, 0);
  form.SetBounds(40, 30, 300, 200);
  Application()->ProcessMessages();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), WM_WINDOWPOSCHANGED);

  seen.clear();
  child.SetBounds(5, 5, 80, 20);  // a child window counts as well
  Application()->ProcessMessages();
  EXPECT_FALSE(seen.empty());

  EXPECT_TRUE(UnhookWindowPosHook(hook));
  // A handle is good for one removal; the second call finds nothing and returns false.
  EXPECT_FALSE(UnhookWindowPosHook(hook));
  seen.clear();
  form.SetBounds(60, 30, 300, 200);
  Application()->ProcessMessages();
  EXPECT_TRUE(seen.empty());
}

TEST(WindowHook, AWindowMovedByAHookDoesNotRunTheHooksAgain) {
  TForm form;
  form.SetBounds(10, 10, 300, 200);
  form.Show();
  TCustomControl follower;
  follower.SetParent(&form);
  follower.SetBounds(0, 0, 20, 20);
  Application()->ProcessMessages();

  int runs = 0;
  const HHOOK hook = SetWindowPosHook([&](unsigned) {
    ++runs;
    // Left() + 1 makes each run a real move, since unchanged bounds might send no message.
    follower.SetBounds(follower.Left() + 1, 0, 20, 20);
  });
  form.SetBounds(40, 30, 300, 200);
  Application()->ProcessMessages();
  EXPECT_GE(runs, 1);
  EXPECT_LT(runs, 10);  // each run moves the follower: re-entered it would never stop
  EXPECT_TRUE(UnhookWindowPosHook(hook));
}
