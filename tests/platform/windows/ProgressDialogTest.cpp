// The progress window: the real window driven while open, and the seam that replaces it.
#include "platform/windows/ProgressDialog.h"

#include "platform/windows/Application.h"

#include <gtest/gtest.h>

#include <vector>

// Opens progress dialogs and reads back what they show, first through real windows nested two
// deep, then through a handler that gets the view of each step instead. The view and cancel
// helpers act on the innermost open window and return false when there is none. Each dialog keeps
// its own cancelled state, which Step reports by returning false.
TEST(ProgressDialog, RealWindowShowsItsTextsFollowsTheStepsAndCancels) {
  Application()->SetTitle(u"Quiltフォトアルバム");
  TProgressView view;
  EXPECT_FALSE(ViewOpenProgressForTesting(view));
  {
    TProgressDialog outer(u"外側", 5);
    {
      TProgressDialog progress(u"処理しています…", 10);
      ASSERT_TRUE(ViewOpenProgressForTesting(view));
      EXPECT_EQ(view.Title, u"Quiltフォトアルバム");
      EXPECT_EQ(view.Text, u"処理しています…");
      EXPECT_EQ(view.CancelText, u"キャンセル");
      EXPECT_EQ(view.Maximum, 10);
      EXPECT_TRUE(progress.Step(3));
      ASSERT_TRUE(ViewOpenProgressForTesting(view));
      EXPECT_EQ(view.Position, 3) << "the first step is shown at once";
      progress.SetText(u"続き");
      progress.SetMaximum(12);
      EXPECT_TRUE(progress.Step(12));
      ASSERT_TRUE(ViewOpenProgressForTesting(view));
      EXPECT_EQ(view.Text, u"続き");
      EXPECT_EQ(view.Position, 12) << "the last step is always shown";
      EXPECT_EQ(view.Maximum, 12);

      EXPECT_TRUE(CancelOpenProgressForTesting());
      // The cancel reaches the caller as the result of the next step, even at the maximum.
      EXPECT_FALSE(progress.Step(12));
      EXPECT_TRUE(progress.Cancelled());
    }
    // The inner dialog ended with its scope, so the helper finds the outer one.
    ASSERT_TRUE(ViewOpenProgressForTesting(view));
    EXPECT_EQ(view.Text, u"外側") << "the outer window again";
    EXPECT_TRUE(outer.Step(1)) << "its own cancel is untouched";
  }
  EXPECT_FALSE(ViewOpenProgressForTesting(view));
  EXPECT_FALSE(CancelOpenProgressForTesting());
}

TEST(ProgressDialog, SeamSeesEveryStepInPlaceOfTheWindowAndCancelsForTheUser) {
  std::vector<int> positions;
  SetProgressHandlerForTesting([&](const TProgressView& v) {
    EXPECT_EQ(v.Text, u"作業");
    EXPECT_EQ(v.CancelText, u"キャンセル");
    positions.push_back(v.Position);
    // True cancels, so Step(2) returns false.
    return v.Position == 2;
  });
  {
    TProgressDialog progress(u"作業", 4);
    TProgressView view;
    EXPECT_FALSE(ViewOpenProgressForTesting(view)) << "no window";
    EXPECT_TRUE(progress.Step(0));
    EXPECT_TRUE(progress.Step(1));
    EXPECT_FALSE(progress.Step(2));
    EXPECT_FALSE(progress.Step(3)) << "cancelled stays cancelled";
  }
  // The handler outlives the test unless reset, and it refers to the local positions.
  SetProgressHandlerForTesting(nullptr);
  // Position 3 still reaches the handler, which answers false there; the refusal of Step(3)
  // therefore comes from the remembered cancel.
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3}));
}
