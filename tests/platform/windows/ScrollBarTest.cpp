// The scroll bar control: the scroll codes of arrow, track and thumb input and the range rules.
#include "platform/windows/ScrollBar.h"

#include "platform/windows/Timers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A vertical bar 16 x 100 over 0..100 with a page of 20: arrows 16 long, a 13-pixel thumb.
struct BarFixture {
  TScrollBar bar;
  std::vector<std::pair<TScrollCode, int>> scrolls;
  BarFixture() {
    bar.SetKind(sbVertical);
    bar.SetBounds(0, 0, 16, 100);
    bar.SetPageSize(20);
    bar.SetLargeChange(10);
    bar.OnScroll = [this](TScrollBar*, TScrollCode code, int& pos) {
      scrolls.emplace_back(code, pos);
    };
  }
};

using Scrolls = std::vector<std::pair<TScrollCode, int>>;

}  // namespace

TEST(ScrollBar, ClicksStepAndEndTheScroll) {
  struct Case {
    int start, y;
    Scrolls expected;
  };
  const Case cases[] = {
      {0, 4, {{scLineUp, 0}, {scEndScroll, 0}}},  // kept at Min
      {0, 96, {{scLineDown, 1}, {scEndScroll, 1}}},
      {0, 60, {{scPageDown, 10}, {scEndScroll, 10}}},
      {50, 20, {{scPageUp, 40}, {scEndScroll, 40}}},
      {100, 96, {{scLineDown, 100}, {scEndScroll, 100}}},  // kept at Max
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    BarFixture f;
    f.bar.SetPosition(c.start);
    SimulateClick(f.bar, TMouseButton::mbLeft, 8, c.y);
    EXPECT_EQ(f.scrolls, c.expected);
    EXPECT_EQ(f.bar.Position(), c.expected.back().second);
  }
}

TEST(ScrollBar, HeldArrowsAndTrackRepeatWhileTheMouseStaysOnThem) {
  {
    SCOPED_TRACE("lower arrow");
    BarFixture f;
    SimulateMouseDown(f.bar, TMouseButton::mbLeft, 8, 96);
    FireTimersForTesting();
    FireTimersForTesting();
    SimulateMouseMove(f.bar, 8, 50, ssLeft);  // off the arrow: the repeat waits
    FireTimersForTesting();
    SimulateMouseMove(f.bar, 8, 96, ssLeft);
    FireTimersForTesting();
    SimulateMouseUp(f.bar, TMouseButton::mbLeft, 8, 96);
    FireTimersForTesting();  // released: no more steps
    EXPECT_EQ(f.scrolls, (Scrolls{{scLineDown, 1}, {scLineDown, 2}, {scLineDown, 3}, {scLineDown, 4},
                                  {scEndScroll, 4}}));
  }
  {
    SCOPED_TRACE("track below the thumb");
    BarFixture f;
    SimulateMouseDown(f.bar, TMouseButton::mbLeft, 8, 60);
    for (int i = 0; i < 10; ++i) FireTimersForTesting();
    SimulateMouseUp(f.bar, TMouseButton::mbLeft, 8, 60);
    // Pages until the thumb reaches the mouse, then stops.
    EXPECT_EQ(f.scrolls, (Scrolls{{scPageDown, 10}, {scPageDown, 20}, {scPageDown, 30}, {scPageDown, 40},
                                  {scPageDown, 50}, {scEndScroll, 50}}));
  }
}

TEST(ScrollBar, ThumbDragTracksThenSetsThePosition) {
  BarFixture f;
  SimulateMouseDown(f.bar, TMouseButton::mbLeft, 8, 20);  // on the thumb (16..28)
  SimulateMouseMove(f.bar, 8, 20 + 55, ssLeft);  // the whole travel: the last page
  SimulateMouseUp(f.bar, TMouseButton::mbLeft, 8, 20 + 55);
  EXPECT_EQ(f.scrolls, (Scrolls{{scTrack, 81}, {scPosition, 81}, {scEndScroll, 81}}));
  EXPECT_EQ(f.bar.Position(), 81);
}

TEST(ScrollBar, PositionStaysInTheRange) {
  TScrollBar bar;
  int changes = 0;
  bar.OnChange = [&](TScrollBar*) { ++changes; };
  bar.SetPosition(150);
  EXPECT_EQ(bar.Position(), 100);
  bar.SetMax(40);
  EXPECT_EQ(bar.Position(), 40);
  bar.SetMin(60);  // Max below Min: the position follows Min
  EXPECT_EQ(bar.Position(), 60);
  EXPECT_EQ(changes, 3);
  bar.SetMax(60);
  SimulateClick(bar, TMouseButton::mbLeft, 60, 8);  // an empty range takes no clicks
  EXPECT_EQ(bar.Position(), 60);
}
