// Window state of forms and the desktop work area.
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

TEST(FormWindowState, SwitchesBetweenNormalAndMaximizedAndKeepsTheBounds) {
  TForm form;
  form.SetBounds(40, 23, 300, 200);
  EXPECT_EQ(form.WindowState(), TWindowState::wsNormal);
  form.SetWindowState(TWindowState::wsMaximized);
  EXPECT_EQ(form.WindowState(), TWindowState::wsMaximized);
  form.SetWindowState(TWindowState::wsNormal);
  EXPECT_EQ(form.WindowState(), TWindowState::wsNormal);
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
  SetScreenWorkAreaForTesting(nullptr);
  EXPECT_EQ(ScreenWorkArea(), screen);
}

TEST(FormWindowState, FormsShowMaximizedAndMaximizeWhileShown) {
  TForm before;
  before.SetBounds(40, 23, 300, 200);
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
