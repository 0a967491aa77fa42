// Window state of forms, their frames under a window manager, and the desktop work area.
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/TestSupport.h"
#include "support/WindowManagerSession.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

// Sets state, bounds and resizability on forms and reads them back, both before and after Show,
// and checks the work area with and without a fixed test value. The frame test is disabled by its
// name and skips itself outside a window-manager session. The last test passes that name to a
// macro that expects it to succeed under a window manager.
TEST(FormWindowState, SwitchesBetweenNormalAndMaximizedAndKeepsTheBounds) {
  TForm form;
  form.SetBounds(40, 23, 300, 200);
  EXPECT_EQ(form.WindowState(), TWindowState::wsNormal);
  form.SetWindowState(TWindowState::wsMaximized);
  EXPECT_EQ(form.WindowState(), TWindowState::wsMaximized);
  form.SetWindowState(TWindowState::wsNormal);
  EXPECT_EQ(form.WindowState(), TWindowState::wsNormal);
  // TRect holds edges, not sizes: 40 + 300 = 340 and 23 + 200 = 223.
  EXPECT_EQ(form.BoundsRect(), (TRect{40, 23, 340, 223}));
}

TEST(FormSizeable, AFixedFormTakesTheProgramsSizesOnly) {
  TForm form;
  EXPECT_TRUE(form.Sizeable());
  form.SetBounds(40, 23, 300, 200);
  form.SetSizeable(false);
  EXPECT_FALSE(form.Sizeable());
  form.Show();
  // The program still sizes it, and it stays fixed at the new size.
  form.SetClientSize(320, 180);
  EXPECT_EQ(form.ClientWidth(), 320);
  EXPECT_EQ(form.ClientHeight(), 180);
  EXPECT_FALSE(form.Sizeable());
  form.SetBounds(10, 20, 250, 150);
  EXPECT_EQ(form.BoundsRect(), (TRect{10, 20, 260, 170}));
  EXPECT_FALSE(form.Sizeable());
  form.SetSizeable(true);
  EXPECT_TRUE(form.Sizeable());
  // Still the width given to SetBounds: becoming sizeable again resizes nothing, and the bounds
  // count no frame.
  EXPECT_EQ(form.ClientWidth(), 250);
  form.Hide();
}

TEST(ScreenWorkArea, IsTheScreensAreaUnlessATestFixesIt) {
  TRect screen = ScreenWorkArea();
  EXPECT_GT(screen.Width(), 0);
  EXPECT_GT(screen.Height(), 0);
  const TRect fixed{0, 24, 1920, 1080};
  SetScreenWorkAreaForTesting(&fixed);
  EXPECT_EQ(ScreenWorkArea(), fixed);
  // Null brings the real screen area back; without it the fixed area would outlive this test.
  SetScreenWorkAreaForTesting(nullptr);
  EXPECT_EQ(ScreenWorkArea(), screen);
}

TEST(FormWindowState, FormsShowMaximizedAndMaximizeWhileShown) {
  TForm before;
  before.SetBounds(40, 23, 300, 200);
  // The state is set before the window is shown here and after it for the second form, so both
  // routes are covered.
  before.SetWindowState(TWindowState::wsMaximized);
  before.Show();
  TForm after;
  after.SetBounds(40, 23, 300, 200);
  after.Show();
  Application()->ProcessMessages();
  after.SetWindowState(TWindowState::wsMaximized);
  Application()->ProcessMessages();
  EXPECT_EQ(before.WindowState(), TWindowState::wsMaximized);
  EXPECT_EQ(after.WindowState(), TWindowState::wsMaximized);
  before.Close();
  after.Close();
}

// Under a window manager: a form that cannot size is offered neither maximising nor resizing, a
// sizeable one both, and minimising. (openbox offers every dialog minimising, whatever its hints
// say, and draws its buttons by its own title layout.)
TEST(FormSizeable, DISABLED_FrameUnderAWindowManager) {
  if (!InWindowManagerSession()) GTEST_SKIP() << "runs in a window-manager session";
  TForm fixed, sizeable;
  fixed.SetCaption(u"固定の大きさ");
  fixed.SetBounds(100, 100, 300, 160);
  fixed.SetSizeable(false);
  sizeable.SetCaption(u"大きさの変わる窓");
  sizeable.SetBounds(500, 100, 300, 160);
  fixed.Show();
  sizeable.Show();
  // Polls up to 100 times, 50 ms apart, while messages are processed. The window manager sets the
  // property some time after the window appears, and the close action serves as the sign that the
  // list has arrived.
  auto actions = [](const char* title) {
    std::string value;
    for (int i = 0; i < 100 && value.find("_NET_WM_ACTION_CLOSE") == std::string::npos; ++i) {
      Application()->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (const unsigned long w = WindowWithTitle(title)) value = WindowProperty(w, "_NET_WM_ALLOWED_ACTIONS");
    }
    return value;
  };
  const std::string fixedActions = actions("固定の大きさ"), sizeableActions = actions("大きさの変わる窓");
  // Without this check the two searches below would pass on an empty list, as they only look for
  // absent actions.
  ASSERT_NE(fixedActions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << fixedActions;
  EXPECT_EQ(fixedActions.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << fixedActions;
  EXPECT_EQ(fixedActions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << fixedActions;
  EXPECT_NE(sizeableActions.find("_NET_WM_ACTION_MINIMIZE"), std::string::npos) << sizeableActions;
  EXPECT_NE(sizeableActions.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << sizeableActions;
  // The picture of the screen is taken only when the variable names a folder for it.
  if (const char* shot = std::getenv("QB_SHOT_DIR"))
    RunTool(std::string("import -window root ") + shot + "/frames.png");
}

TEST(FormSizeable, FrameUnderAWindowManagerOffersNoMaximisingForAFixedSize) {
  QB_EXPECT_PASSES_UNDER_WINDOW_MANAGER("FormSizeable.DISABLED_FrameUnderAWindowManager", 120);
}
