// The track-bar drop-down: the position kept inside the range and shown in the edit, Up and Down,
// the sideways drag over the edit, texts that are no integer, and the pop-up with its track bar.
#include "controls/dropdown/AdvTrackBarDropDown.h"

#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct TrackFixture : ::testing::Test {
  TRect area{0, 0, 1280, 800};
  TForm form;
  TAdvTrackBarDropDown dd;
  std::vector<std::string> log;

  TrackFixture() {
    SetScreenWorkAreaForTesting(&area);
    form.SetBounds(300, 300, 300, 200);
    dd.SetParent(&form);
    dd.SetBounds(20, 20, 160, 21);
    form.Show();
  }
  ~TrackFixture() override {
    dd.HideDropDown(true);
    SetScreenWorkAreaForTesting(nullptr);
  }
};
}  // namespace

TEST_F(TrackFixture, NewDropDownShowsPositionZeroAndIsNotEditable) {
  EXPECT_EQ(dd.Text(), u"0");
  EXPECT_EQ(dd.EditType(), ekInteger);
  EXPECT_FALSE(dd.EditorEnabled());
  EXPECT_EQ(dd.Min(), 0);
  EXPECT_EQ(dd.Max(), 10);
  EXPECT_EQ(dd.PageSize(), 2);
  EXPECT_EQ(dd.Frequency(), 1);
}

TEST_F(TrackFixture, UpLowersAndDownRaisesByFrequencyWithinTheRange) {
  struct Case {
    int frequency, position;
    TKey key;
    int expected;
  } cases[] = {
      {1, 10, VK_DOWN, 10}, {1, 0, VK_UP, 0},   {3, 8, VK_DOWN, 8},
      {3, 8, VK_UP, 5},     {1, 5, VK_DOWN, 6}, {2, 1, VK_UP, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frequency << " " << c.position << " " << c.key);
    dd.SetFrequency(c.frequency);
    dd.SetPosition(c.position);
    SimulateKey(dd, c.key);
    EXPECT_EQ(dd.Position(), c.expected);
    EXPECT_EQ(dd.Text(), std::u16string(IntToStr(c.expected)));
  }
  // Alt+Down opens the pop-up and moves nothing.
  dd.SetPosition(4);
  SimulateKey(dd, VK_DOWN, ssAlt);
  EXPECT_TRUE(dd.DroppedDown());
  EXPECT_EQ(dd.Position(), 4);
}

TEST_F(TrackFixture, PositionStaysInsideTheRangeAsItChanges) {
  dd.SetPosition(15);
  EXPECT_EQ(dd.Position(), 10);
  EXPECT_EQ(dd.Text(), u"10");
  // A smaller Max takes the position with it.
  dd.SetPosition(8);
  dd.SetMax(5);
  EXPECT_EQ(dd.Position(), 5);
  EXPECT_EQ(dd.Text(), u"5");
  // A Min above Max raises Max.
  dd.SetMin(20);
  EXPECT_EQ(dd.Min(), 20);
  EXPECT_EQ(dd.Max(), 20);
  EXPECT_EQ(dd.Position(), 20);
}

TEST_F(TrackFixture, TextsMoveThePositionOnlyWhenTheyAreIntegers) {
  struct Case {
    const char16_t* text;
    int position;
    const char16_t* shown;
  } cases[] = {
      {u"7", 7, u"7"},
      {u"99", 10, u"10"},  // clamped, and the edit shows where it stopped
      {u"abc", 10, u"abc"},
      {u"", 10, u""},
      {u"-3", 0, u"0"},
      {u"4.5", 0, u"4.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    dd.SetTextDirect(c.text);
    EXPECT_EQ(dd.Position(), c.position);
    EXPECT_EQ(dd.Text(), c.shown);
  }
}

TEST_F(TrackFixture, SidewaysDragMovesByWholePageSizeSteps) {
  struct Case {
    int pageSize;
    std::vector<int> moves;  // x of each mouse move after the press at x = 50
    int expected;
  } cases[] = {
      {2, {55}, 7},          // 5 pixels, 2 per step: 2 steps
      {2, {45}, 3},          // towards zero going left too
      {2, {51, 52}, 5},      // a pixel per message is lost
      {0, {53}, 8},          // a page size below 1 counts as 1
      {-4, {47}, 2},
      {1, {90}, 10},         // stops at Max
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageSize);
    dd.SetPageSize(c.pageSize);
    dd.SetPosition(5);
    SimulateMouseDown(dd, TMouseButton::mbLeft, 50, 8);
    for (int x : c.moves) SimulateMouseMove(dd, x, 8, ssLeft);
    SimulateMouseUp(dd, TMouseButton::mbLeft, c.moves.back(), 8);
    EXPECT_EQ(dd.Position(), c.expected);
    // After the release the mouse moves nothing.
    SimulateMouseMove(dd, c.moves.back() + 30, 8);
    EXPECT_EQ(dd.Position(), c.expected);
    dd.HideDropDown(false);
  }
}

// The press opens the pop-up, which takes the mouse: the moves of the drag reach the pop-up.
TEST_F(TrackFixture, DragGoesOnThroughThePopupThatThePressOpened) {
  dd.SetPosition(5);
  SimulateMouseDown(dd, TMouseButton::mbLeft, 50, 8);
  ASSERT_TRUE(dd.DroppedDown());
  TDropDownForm& popup = *dd.DropDownForm();
  popup.OnMouseMove(dd.ClientToScreen({56, 8}), ssLeft);
  EXPECT_EQ(dd.Position(), 8);
  popup.OnMouseUp(dd.ClientToScreen({56, 8}), 0);
  popup.OnMouseMove(dd.ClientToScreen({90, 8}), 0);
  EXPECT_EQ(dd.Position(), 8);
}

TEST_F(TrackFixture, EditFollowsTheTrackBarBeforeOnTrackChange) {
  std::vector<std::u16string> seen;
  dd.OnTrackChange = [&](TAdvTrackBarDropDown* sender) { seen.push_back(sender->Text()); };
  dd.ShowDropDown();
  ASSERT_TRUE(dd.DroppedDown());
  dd.TrackBar().SimulateSlide(7);
  dd.TrackBar().SimulateSlide(3);
  dd.TrackBar().SimulateSlide(3);
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"7", u"3"}));
  EXPECT_EQ(dd.Position(), 3);
  dd.OnTrackChange = nullptr;
}

TEST_F(TrackFixture, PopupHoldsTheTrackBarWithTheSettingsAndAClickOutsideKeepsThePosition) {
  dd.SetMax(50);
  dd.SetFrequency(5);
  dd.SetPageSize(10);
  dd.SetPosition(20);
  bool cancelled = true;
  dd.OnDropUp = [&](TAdvCustomDropDown*, bool c) { cancelled = c; };
  dd.ShowDropDown();
  ASSERT_TRUE(dd.DroppedDown());
  TTrackBar& bar = dd.TrackBar();
  EXPECT_EQ(bar.Max(), 50);
  EXPECT_EQ(bar.Frequency(), 5);
  EXPECT_EQ(bar.PageSize(), 10);
  EXPECT_EQ(bar.Position(), 20);
  // As wide as the edit; the track bar's 40 pixels and the border, raised to the least 50.
  const TRect r = dd.DropDownForm()->BoundsRect();
  EXPECT_EQ(r.Width(), dd.Width());
  EXPECT_EQ(r.Height(), 50);
  EXPECT_EQ(bar.Parent(), &dd.DropDownForm()->Surface());
  bar.SimulateSlide(35);
  dd.DropDownForm()->Deactivate();
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(dd.Position(), 35);
  EXPECT_EQ(dd.Text(), u"35");
  dd.OnDropUp = nullptr;
}

TEST_F(TrackFixture, KeysInTheTrackBarStepOnceAndEnterCloses) {
  dd.SetPosition(5);
  dd.SetFrequency(2);
  dd.ShowDropDown();
  TTrackBar& bar = dd.TrackBar();
  // Down goes to the edit's rule alone: one Frequency step, not a second one by the track bar.
  bar.SimulateNativeKey(VK_DOWN);
  EXPECT_EQ(dd.Position(), 7);
  EXPECT_EQ(bar.Position(), 7);
  // Right is the track bar's own single step.
  bar.SimulateNativeKey(VK_RIGHT);
  EXPECT_EQ(dd.Position(), 8);
  bool cancelled = true;
  dd.OnDropUp = [&](TAdvCustomDropDown*, bool c) { cancelled = c; };
  bar.SimulateNativeKey(VK_RETURN);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(dd.Text(), u"8");
  dd.OnDropUp = nullptr;
}
