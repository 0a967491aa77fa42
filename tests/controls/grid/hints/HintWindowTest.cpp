// The grid's hint window: sized to its text, kept on the screen, wide texts as one plain line,
// the images of the grid it shows for; and the balloon settings' copy.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/hints/GridHints.h"

#include "controls/foundation/AdvUtil.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {

// Puts the hint window through sizing, placement and image choice, then checks when the balloon
// settings report a change. The window tests measure a text with CalcHintRect and compare it with
// the bounds or with another measurement. This scope replaces the screen's work area by its own
// member's address and clears it on destruction, so it must stay alive while a window is being
// placed.
struct WorkAreaScope {
  TRect area;
  explicit WorkAreaScope(const TRect& Area) : area(Area) { SetScreenWorkAreaForTesting(&area); }
  ~WorkAreaScope() { SetScreenWorkAreaForTesting(nullptr); }
};

}  // namespace

TEST(HTMLHintWindow, TheHintKeepsTwoPixelsInsideTheScreensRightAndBottomEdges) {
  WorkAreaScope screen({0, 0, 800, 600});
  THTMLHintWindow w;
  const String text = u"<b>ずっと長いヒントの文章</b> that goes on";
  const TRect size = w.CalcHintRect(1008, text);
  struct Case {
    const char* name;
    TPoint at;
    TRect expected;
  };
  // The shown window is 16 wider and 4 taller than the calculated rectangle. Past the right edge
  // of 800 it ends at 798 and moves left by its full width.
  const int width = size.Width() + 16, height = size.Height() + 4;
  const Case cases[] = {
      {"room enough", {10, 20}, {10, 20, 10 + width, 20 + height}},
      {"past the right edge", {780, 20}, {798 - width, 20, 798, 20 + height}},
      {"past the bottom edge", {10, 595}, {10, 598 - height, 10 + width, 598}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The rectangle passed in is only 5 by 5, yet the full size is expected: only its top left
    // corner counts.
    w.ActivateHint({k.at.X, k.at.Y, k.at.X + 5, k.at.Y + 5}, text);
    EXPECT_TRUE(w.Showing());
    EXPECT_EQ(w.BoundsRect(), k.expected);
  }
}

TEST(HTMLHintWindow, AWideTextIsOnePlainLineNeverParsedAsHtml) {
  THTMLHintWindow w;
  const TRect html = w.CalcHintRect(1008, u"a<br>b");
  // The encoded text keeps its br tag as literal characters, so it stays one line high where the
  // HTML form takes two.
  const TRect wide = w.CalcHintRect(1008, EncodeWideCellText(u"a<br>b"));
  const TRect oneLine = w.CalcHintRect(1008, u"a");
  EXPECT_GT(html.Height(), oneLine.Height());
  EXPECT_EQ(wide.Height(), oneLine.Height());
  // The tags are text: wider than the two letters.
  EXPECT_GT(wide.Width(), html.Width());
}

TEST(HTMLHintWindow, HintDataOfAGridGivesItsImagesAndOtherDataKeepsThem) {
  THTMLHintWindow w;
  TAdvStringGrid grid;
  TCustomImageList images;
  grid.GridImages = &images;
  w.ActivateHintData({0, 0, 10, 10}, u"x", &grid);
  EXPECT_EQ(w.Images, &images);
  TCustomControl other;
  w.ActivateHintData({0, 0, 10, 10}, u"x", &other);
  EXPECT_EQ(w.Images, &images);
  w.ReleaseHandle();
  EXPECT_FALSE(w.Showing());
}

TEST(BalloonSettings, WritingTheSameEnableFiresNothingAndAssignCopiesWithoutFiring) {
  int changes = 0;
  TBalloonSettings b([&](TBalloonSettings*) { ++changes; });
  // New settings start disabled, so this write changes nothing and must not call back.
  b.SetEnable(false);
  EXPECT_EQ(changes, 0);
  b.SetEnable(true);
  EXPECT_EQ(changes, 1);
  TBalloonSettings from;
  from.TextColor = 0x0000FF;
  from.BackgroundColor = 0x00FF00;
  from.InitialDelay = 10;
  from.ReshowDelay = 20;
  from.AutoHideDelay = 30;
  from.Transparency = 100;
  b.Assign(from);
  EXPECT_EQ(changes, 1);
  // The source was never enabled, so Assign switches b off again, and the counter still stays at
  // 1.
  EXPECT_FALSE(b.Enable());
  EXPECT_EQ(b.TextColor, 0x0000FF);
  EXPECT_EQ(b.BackgroundColor, 0x00FF00);
  EXPECT_EQ(b.InitialDelay, 10);
  EXPECT_EQ(b.ReshowDelay, 20);
  EXPECT_EQ(b.AutoHideDelay, 30);
  // Transparency does not follow the source: set to 100 there, it reads 0 here.
  EXPECT_EQ(b.Transparency, 0);
}
