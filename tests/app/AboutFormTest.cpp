// The about form: a splash closed by its timer, a key or a click; the About box with credits,
// not shown while the splash is up.
#include "app/FrmQB_About.h"

#include "platform/windows/Application.h"
#include "platform/windows/Timers.h"

#include <gtest/gtest.h>

// Drives the about form through its two modes without real waiting or a user: timers are fired by
// hand, keys and clicks are injected, and the modal box is closed by a call queued beforehand. The
// splash is shown anew before each way of closing it, because the one before has hidden the form.
TEST(AboutForm, TheSplashClosesOnItsTimerAKeyOrAClick) {
  TfrmAbout about;
  about.ShowAsSplash();
  EXPECT_TRUE(about.Visible());
  EXPECT_FALSE(about.CreditsVisible());
  EXPECT_EQ(about.Timer().Interval(), 4000u);
  EXPECT_TRUE(about.Timer().Enabled());
  FireTimersForTesting();
  EXPECT_FALSE(about.Visible()) << "the timer closes it";

  about.ShowAsSplash();
  EXPECT_TRUE(about.HandleKey('Q', 0));
  EXPECT_FALSE(about.Visible()) << "any key closes it";

  about.ShowAsSplash();
  SimulateClick(about.Image1(), TMouseButton::mbLeft, 5, 5);
  EXPECT_FALSE(about.Visible()) << "a click on the picture closes it";
}

TEST(AboutForm, TheAboutBoxShowsCreditsAndIsRefusedWhileTheSplashIsUp) {
  TfrmAbout about;
  about.ShowAsSplash();
  about.ShowAsAboutBox();  // returns at once: the splash is visible
  EXPECT_FALSE(about.CreditsVisible());

  about.Hide();
  bool sawCredits = false;
  // Queued before the box opens, because ShowAsAboutBox returns only once the box is closed; the
  // call runs while it is up and ends it with Escape.
  Application()->Queue([&] {
    sawCredits = about.CreditsVisible() && about.Visible();
    EXPECT_TRUE(about.HandleKey(VK_ESCAPE, 0));
  });
  about.ShowAsAboutBox();
  EXPECT_TRUE(sawCredits);
  EXPECT_FALSE(about.Visible());
  EXPECT_FALSE(about.Timer().Enabled());
}

TEST(AboutForm, ThePictureReadAheadIsTheOneTheFormReads) {
  TAboutPictureAhead ahead;
  const TPixelImage picture = ahead.Take();
  EXPECT_FALSE(picture.Empty());
  EXPECT_TRUE(ahead.Take().Empty()) << "only the first call answers";
  // One form loads the picture itself, the other is handed the one taken above.
  TfrmAbout read, given(picture);
  EXPECT_GT(read.Image1().Width(), 0);
  EXPECT_EQ(given.Image1().Width(), read.Image1().Width());
  EXPECT_EQ(given.Image1().Height(), read.Image1().Height());
  EXPECT_EQ(given.ClientWidth(), read.ClientWidth());
}
