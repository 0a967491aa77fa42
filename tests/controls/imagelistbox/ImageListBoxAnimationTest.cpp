// The image list box's animation: the step routine, scrolling toward the target on the timer,
// the loading slow-down, the zoom in and out, the indicator fade and the look-up timeout.
#include "ImageListBoxTestPictures.h"
#include "controls/imagelistbox/AdvSmoothImageListBox.h"

#include "platform/image/ImageCodecs.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RidIZER;

namespace {

// 30 tiles in the default three rows: the scroll range is 0 .. 210.
struct TScrollBox {
  // The box is configured only in the constructor. Items are added between BeginUpdate and
  // EndUpdate, so thirty Add calls count as one change to the list.
  TAdvSmoothImageListBox box;
  TScrollBox() {
    box.SetTransparent(true);
    box.SetShowScrollBar(false);
    box.Items().BeginUpdate();
    for (int i = 0; i < 30; ++i) box.Items().Add();
    box.Items().EndUpdate();
  }
  // Writes the animation's state fields directly, so no wheel or mouse input is needed. Nothing
  // moves until AnimationTick is called or the timer fires.
  void StartScroll(int target, double speed, bool tracking) {
    box.SetScrollTarget(target);
    box.ScrollSpeed = speed;
    box.Scrolling = true;
    box.Tracking = tracking;
  }
};

}  // namespace

TEST(ImageListBoxAnimation, StepSnapsInsideTheMarginAndMovesAtLeastOnePixel) {
  // AnimateStep changes pos in place and returns whether it took a step. A false result can still
  // write pos: from 5 to 10 with margin 10 it returns false, yet pos becomes 10.
  struct Case {
    int pos, target, margin;
    double step;
    bool moved;
    int after;
  };
  const Case cases[] = {
      {10, 10, 1, 1, false, 10},   // at the target
      {11, 10, 1, 1, true, 10},    // on the margin's edge: not strictly inside, so it moves
      {0, 100, 1, 0.2, true, 1},   // the minimum step
      {0, 100, 1, 6.25, true, 6},  // rounded to nearest
      {0, 100, 1, 2.5, true, 2},   // ties to even
      {100, 0, 1, 30, true, 70},   // downward
      {5, 10, 10, 1, false, 10},   // a wide margin snaps
  };
  for (const Case& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(AnimateStep(pos, c.target, c.margin, c.step), c.moved) << c.pos << "->" << c.target;
    EXPECT_EQ(pos, c.after) << c.pos << "->" << c.target;
  }
  // The call that lands on the target still returns true, and the next one returns false. A caller
  // that stops on false therefore needs one more call after arriving.
  int pos = 11;
  ASSERT_TRUE(AnimateStep(pos, 10, 1, 1));
  EXPECT_FALSE(AnimateStep(pos, 10, 1, 1));
  EXPECT_EQ(pos, 10);
}

TEST(ImageListBoxAnimation, ScrollSettlesExactlyOnTheTargetWithShrinkingSteps) {
  // Both modes must reach the same end position, but the size of the first step is checked only
  // without tracking.
  for (bool tracking : {false, true}) {
    TScrollBox b;
    b.StartScroll(100, 4.0, tracking);
    std::vector<int> seen;
    // The loop runs until the scroll has stopped and the position is 100. The limit of 500 ticks
    // turns a scroll that never settles into a failed check instead of a hang, and seen.empty()
    // protects the back() call.
    for (int tick = 0; tick < 500 && (b.box.Scrolling || seen.empty() || seen.back() != 100);
         ++tick) {
      b.box.AnimationTick();
      seen.push_back(b.box.CurrentScrollPosition());
    }
    ASSERT_FALSE(seen.empty());
    if (!tracking) {
      EXPECT_EQ(seen.front(), 6);  // 100 / (4 x 4) = 6.25
    }
    // The position may neither pass the target nor move backward, so a step rounded up at the end
    // must not overshoot 100.
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_LE(seen[i], 100) << "tick " << i << (tracking ? " tracking" : "");
      if (i > 0) {
        EXPECT_GE(seen[i], seen[i - 1]);
      }
    }
    EXPECT_EQ(seen.back(), 100);
    EXPECT_FALSE(b.box.Scrolling);
    // The layout follows: the first tile's left edge moved by the position.
    EXPECT_FLOAT_EQ(b.box.DisplayList().EntryAt(0)->Rect.X, 10 - 100);
  }
}

TEST(ImageListBoxAnimation, TheTimerDrivesTheScroll) {
  TScrollBox b;
  ASSERT_TRUE(b.box.AnimationTimer().Running());
  EXPECT_EQ(b.box.AnimationTimer().Interval(), 1u);
  b.StartScroll(100, 0, false);
  // Fires the timer itself instead of calling AnimationTick, so the link from the timer to the
  // scroll is covered too.
  FireTimersForTesting();
  // Speed never set: the divisor is 1 and one step covers the distance.
  EXPECT_EQ(b.box.CurrentScrollPosition(), 100);
}

TEST(ImageListBoxAnimation, PendingTileInViewSlowsTheScroll) {
  TScrollBox b;
  // A single pending tile in view is enough. The tick must replace the speed of 4 by 0.5 before it
  // computes the step, as the old speed would give a first step of 6, not 50.
  b.box.Items().Items(1)->LoadState = lsPending;
  b.StartScroll(100, 4.0, false);
  b.box.AnimationTick();
  EXPECT_EQ(b.box.ScrollSpeed, 0.5);
  EXPECT_EQ(b.box.CurrentScrollPosition(), 50);  // 100 / (0.5 x 4)
}

TEST(ImageListBoxAnimation, IndicatorFadesOnceTheScrollHasEnded) {
  // Scrolling is left unset here, as the fade belongs to the time after a scroll. At speed 4 the
  // first tick takes 25 off 100, and the later ticks must end at exactly 0 and not go below it.
  TScrollBox b;
  b.box.ScrollIndicator().CurrentOpacity = 100;
  b.box.Tracking = false;
  b.box.ScrollSpeed = 4;
  b.box.AnimationTick();
  EXPECT_EQ(b.box.ScrollIndicator().CurrentOpacity, 75);
  for (int i = 0; i < 50; ++i) b.box.AnimationTick();
  EXPECT_EQ(b.box.ScrollIndicator().CurrentOpacity, 0);
}

TEST(ImageListBoxAnimation, LookUpTextTimesOutOnTheHundredthTick) {
  TScrollBox b;
  // The count starts at 0 and rises with the ticks, so 99 ticks keep the text and the next one
  // clears it. The counter returns to 0 as well, which gives the next typed text its full time.
  b.box.LookUpText = u"BR";
  b.box.LookUpTicks = 0;
  for (int i = 0; i < 99; ++i) b.box.AnimationTick();
  EXPECT_EQ(b.box.LookUpText, u"BR");
  b.box.AnimationTick();
  EXPECT_TRUE(b.box.LookUpText.empty());
  EXPECT_EQ(b.box.LookUpTicks, 0);
}

TEST(ImageListBoxAnimation, ZoomWaitsForTheLoadThenMovesInAndBackOut) {
  TAdvSmoothImageListBox box;
  box.SetTransparent(true);
  box.SetShowScrollBar(false);
  TAdvSmoothImageListBoxItem* item = box.Items().Add();
  TRidIZERPicture picture;
  LoadSolid(picture, 200, 100);
  item->SetImage(&picture);
  std::vector<std::string> events;
  box.OnItemZoomedIn = [&](TAdvSmoothImageListBox*, int i) {
    events.push_back("in " + std::to_string(i));
  };
  box.OnItemZoomedOut = [&](TAdvSmoothImageListBox*, int i) {
    events.push_back("out " + std::to_string(i));
  };
  // Current and target rectangle start out equal, so the picture is at rest in its tile. The size
  // is that of a 200 x 100 picture fitted to a width of 63: 31.5 high, rounded to 32.
  item->PictureRect = item->PictureTargetRect = {10, 60, 63, 32};
  // The factor divides the remaining distance: 1 / 1.5 gives the two thirds expected below.
  box.SetZoomAnimationFactor(1.5);
  box.ToggleItemZoom(0);
  ASSERT_TRUE(item->Zoomed);
  ASSERT_TRUE(box.Zooming);
  // The destination is read once before any tick, so each later comparison uses the same
  // rectangle.
  const TIntRectXYWH zoom = box.ZoomRect(*item);
  item->LoadState = lsLoading;
  box.AnimationTick();
  EXPECT_EQ(item->PictureRect.Width, 63);  // waits for the loader
  item->LoadState = lsLoaded;
  box.AnimationTick();
  // Two thirds of the remaining distance per tick.
  EXPECT_EQ(item->PictureRect.Width, 63 + Round((zoom.Width - 63) * 2 / 3.0));
  // The four exact comparisons after this loop hold only because the steps end on the destination
  // itself and not merely close to it.
  for (int i = 0; i < 50 && box.Zooming; ++i) box.AnimationTick();
  EXPECT_FALSE(box.Zooming);
  EXPECT_EQ(item->PictureRect.X, zoom.X);
  EXPECT_EQ(item->PictureRect.Y, zoom.Y);
  EXPECT_EQ(item->PictureRect.Width, zoom.Width);
  EXPECT_EQ(item->PictureRect.Height, zoom.Height);
  EXPECT_TRUE(box.IsZoomed());

  // An index of -1 names no item and sends the zoomed one back. The item is marked ZoomingOut
  // first, and Zoomed is false once the way back has ended.
  box.ToggleItemZoom(-1);
  EXPECT_TRUE(item->ZoomingOut);
  for (int i = 0; i < 50 && box.Zooming; ++i) box.AnimationTick();
  EXPECT_FALSE(item->Zoomed);
  EXPECT_FALSE(item->ZoomingOut);
  EXPECT_EQ(item->PictureRect.Width, item->PictureTargetRect.Width);
  // Each event fires once for the whole movement, not once per tick, and both carry the item's
  // index.
  EXPECT_EQ(events, (std::vector<std::string>{"in 0", "out 0"}));
}
