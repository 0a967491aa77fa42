// The time picker: its text and format, Up and Down on the field under the caret, typing over
// the digits, and the clock in the pop-up with accepted and cancelled closes.
#include "controls/dropdown/AdvTimePickerDropDown.h"

#include "platform/runtime/FormatSettings.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {
// A time is a fraction of a day, so T(12, 0) is 0.5 and midnight is exactly 0.0. The tolerance of
// 1e-9 used in the checks is under a tenth of a millisecond.
TDateTime T(int h, int m, int s = 0) { return EncodeTime(h, m, s, 0); }

// The form is declared before the picker, so the picker is destroyed first, while its parent still
// lives. Tests that count time changes per step set the counter back to 0 after their own set-up.
struct TimePickerFixture : ::testing::Test {
  TRect area{0, 0, 1280, 800};
  TForm form;
  TAdvTimePickerDropDown dd;
  int timeChanges = 0;

  TimePickerFixture() {
    SetScreenWorkAreaForTesting(&area);
    form.SetBounds(300, 300, 300, 200);
    dd.SetParent(&form);
    dd.SetBounds(20, 20, 120, 21);
    dd.OnTimeChange = [this](TAdvTimePickerDropDown*) { ++timeChanges; };
    form.Show();
  }
  // A test may end with the clock open, so it is closed before the area member is withdrawn.
  ~TimePickerFixture() override {
    dd.HideDropDown(true);
    SetScreenWorkAreaForTesting(nullptr);
  }
  void Type(const char16_t* keys) {
    for (const char16_t* k = keys; *k; ++k)
      SimulateKey(dd, *k == u'\b' ? TKey(VK_BACK) : TKey(*k), 0, String(1, *k));
  }
  // Needs an open pop-up: the key goes to the pop-up's form, not to the edit.
  void PopupKey(TKey key, TShiftState shift = 0) {
    SimulateFormKey(*dd.DropDownForm(), key, shift);
  }
};
}  // namespace

TEST_F(TimePickerFixture, NewPickerShowsMidnightInAMaskedNonEditableEdit) {
  EXPECT_EQ(dd.Text(), u"00:00:00");
  EXPECT_EQ(dd.Time(), 0.0);
  EXPECT_EQ(dd.EditMask(), u"!90:00:00;1; ");
  EXPECT_FALSE(dd.EditorEnabled());
  // The clock does not exist before the first opening, so a caller must be ready for null.
  EXPECT_EQ(dd.Watch(), nullptr);
  // The clock's look carries the default scheme's colours.
  EXPECT_EQ(dd.WatchAppearance().BackgroundColor(), 0xFFEFE3);
  EXPECT_EQ(dd.WatchAppearance().HourPointer(), 0x723708);
}

TEST_F(TimePickerFixture, UpLowersAndDownRaisesTheFieldUnderTheCaret) {
  // The caret picks the field: 0 to 2 is the hour, 3 to 5 the minute, 6 to 8 the second, so a
  // caret just before a separator still belongs to the field on its left. A field wraps within
  // itself and carries nothing over: 23:05 goes to 00:05, and 07:10:59 goes to 07:10:00 with the
  // minute still 10.
  struct Case {
    const char* name;
    bool seconds;
    TDateTime start;
    int caret;
    TKey key;
    const char16_t* text;
    int changes;
  } cases[] = {
      {"hour wraps down", true, T(0, 0), 0, VK_UP, u"23:00:00", 1},
      {"hour wraps up", true, T(23, 5), 1, VK_DOWN, u"00:05:00", 1},
      {"minute", true, T(7, 0), 3, VK_UP, u"07:59:00", 1},
      {"minute before the second separator", true, T(7, 10), 5, VK_DOWN, u"07:11:00", 1},
      {"second wraps up", true, T(7, 10, 59), 6, VK_DOWN, u"07:10:00", 1},
      {"second at the end", true, T(7, 10, 5), 8, VK_UP, u"07:10:04", 1},
      {"no seconds: the minute", false, T(7, 10), 5, VK_DOWN, u"07:11", 1},
      {"no seconds: the hour", false, T(7, 10), 2, VK_DOWN, u"08:10", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dd.SetShowSeconds(c.seconds);
    dd.SetTime(c.start);
    dd.SetSelStart(c.caret);
    // Set back after the set-up calls, so that only the change made by the key is counted.
    timeChanges = 0;
    SimulateKey(dd, c.key);
    EXPECT_EQ(dd.Text(), std::u16string(c.text));
    EXPECT_EQ(timeChanges, c.changes);
    EXPECT_EQ(dd.SelStart(), c.caret);
  }
  // Alt+Down opens the pop-up and steps nothing.
  dd.SetShowSeconds(true);
  dd.SetTime(T(4, 0));
  dd.SetSelStart(0);
  timeChanges = 0;
  SimulateKey(dd, VK_DOWN, ssAlt);
  EXPECT_TRUE(dd.DroppedDown());
  EXPECT_EQ(dd.Text(), u"04:00:00");
  EXPECT_EQ(timeChanges, 0);
}

TEST_F(TimePickerFixture, TypingOverwritesDigitsAndSetsTheTimeQuietly) {
  dd.SetEditorEnabled(true);
  // Digits overwrite in place and pass over the separators, and Time follows after each key that
  // leaves a valid text. For "0961" the first two digits give 09:00, then 09:60 and 09:61 are no
  // times and Time stays at 9:00. In "1a2b" the refused "a" does not move the caret, so "2"
  // becomes the second digit of 12.
  struct Case {
    const char* name;
    bool seconds;
    const char16_t* keys;
    const char16_t* text;
    TDateTime time;
  } cases[] = {
      {"a complete time with seconds", true, u"134510", u"13:45:10", T(13, 45, 10)},
      {"hour and minute", false, u"1345", u"13:45", T(13, 45)},
      // Each keystroke is read: "2" gave 20:00, "25" is no time and leaves it.
      {"an hour out of range keeps the last time", true, u"25", u"25:00:00", T(20, 0)},
      {"a minute out of range keeps the last time", false, u"0961", u"09:61", T(9, 0)},
      {"letters are refused", true, u"1a2b", u"12:00:00", T(12, 0)},
      // A blank reads as 0, and a whole hour is written back formatted.
      {"backspace blanks a digit", false, u"12\b", u"10:00", T(10, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dd.SetShowSeconds(c.seconds);
    dd.SetTime(T(8, 30));
    // The zeros let a first digit stand as a time of its own: "2" gives 20:00:00, whereas over the
    // 08:30 just set it would give 28:30, which is no time.
    dd.SetTextDirect(c.seconds ? u"00:00:00" : u"00:00");
    dd.SetSelStart(0);
    dd.SetSelLength(0);
    timeChanges = 0;
    Type(c.keys);
    EXPECT_EQ(dd.Text(), std::u16string(c.text));
    EXPECT_NEAR(dd.Time(), c.time, 1e-9);
    EXPECT_EQ(timeChanges, 0);
  }
}

TEST_F(TimePickerFixture, WrittenTextsSetTheTimeAndTheMask) {
  // Time is put to 6:00 before each text is written, so a 6:00 afterwards means that the text was
  // not taken. Such a text still stays in the edit as written. An empty one also removes the mask,
  // and the next case shows that it comes back.
  struct Case {
    const char* name;
    bool seconds;
    const char16_t* written;
    const char16_t* text;
    TDateTime time;
    bool masked;
  } cases[] = {
      {"empty clears the mask", true, u"", u"", T(6, 0), false},
      {"hour and minute", false, u"13:45", u"13:45", T(13, 45), true},
      {"blank digits read as 0 and are written back", false, u"1 :00", u"10:00", T(10, 0), true},
      {"a full time", true, u"21:05:09", u"21:05:09", T(21, 5, 9), true},
      {"the wrong format for the setting", true, u"13:45", u"13:45", T(6, 0), true},
      {"no time", true, u"25:00:00", u"25:00:00", T(6, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dd.SetShowSeconds(c.seconds);
    dd.SetTime(T(6, 0));
    dd.WriteText(c.written);
    EXPECT_EQ(dd.Text(), std::u16string(c.text));
    EXPECT_NEAR(dd.Time(), c.time, 1e-9);
    EXPECT_EQ(!dd.EditMask().empty(), c.masked);
  }
}

TEST_F(TimePickerFixture, SwitchingSecondsKeepsTheTime) {
  dd.SetTime(T(13, 45, 30));
  dd.SetShowSeconds(false);
  EXPECT_EQ(dd.Text(), u"13:45");
  EXPECT_EQ(dd.EditMask(), u"!90:00;1; ");
  dd.SetShowSeconds(true);
  EXPECT_EQ(dd.Text(), u"13:45:30");
  // The 30 seconds were only hidden: Time kept them while the text showed 13:45.
  EXPECT_NEAR(dd.Time(), T(13, 45, 30), 1e-9);
}

TEST_F(TimePickerFixture, ThePopupClockTakesTheLookAndTheTime) {
  dd.SetComponentStyle(tsOffice2007Obsidian);
  dd.ShowWatchNumbers = false;
  dd.AnimationFactor = 3;
  dd.SetTime(T(9, 15));
  dd.ShowDropDown();
  ASSERT_TRUE(dd.DroppedDown());
  TAdvWatch* w = dd.Watch();
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->Time(), T(9, 15), 1e-9);
  EXPECT_EQ(w->Appearance().BackgroundColor(), 0x5C534C);
  EXPECT_FALSE(w->ShowNumbers());
  EXPECT_EQ(w->AnimationFactor(), 3);
  EXPECT_EQ(w->Width(), 170);
  dd.HideDropDown(false);
  // An empty text opens on midnight.
  dd.WriteText(u"");
  dd.ShowDropDown();
  // The pointer from the first opening is used again here, because the picker keeps its clock
  // between openings. Accepting this close then fills the empty text with midnight.
  EXPECT_EQ(w->Time(), 0.0);
  dd.HideDropDown(false);
  EXPECT_EQ(dd.Text(), u"00:00:00");
  // A text that is no time opens on Time.
  dd.SetTime(T(5, 5));
  dd.WriteText(u"ab");
  dd.ShowDropDown();
  EXPECT_NEAR(w->Time(), T(5, 5), 1e-9);
}

TEST_F(TimePickerFixture, ClockKeysInThePopupCommitAtOnceAndEnterKeepsThem) {
  dd.Animation = false;
  dd.SetTime(T(10, 20));
  dd.ShowDropDown();
  PopupKey(VK_PRIOR);
  EXPECT_EQ(dd.Text(), u"11:20:00");
  PopupKey(VK_RIGHT);
  EXPECT_EQ(dd.Text(), u"11:21:00");
  // Up and Down are neither the clock's nor the edit's while open.
  PopupKey(VK_UP);
  EXPECT_EQ(dd.Text(), u"11:21:00");
  EXPECT_TRUE(dd.DroppedDown());
  PopupKey(VK_RETURN);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.Text(), u"11:21:00");
  EXPECT_NEAR(dd.Time(), T(11, 21), 1e-9);
  // Clock keys change the text without firing OnTimeChange as long as no time picker is shown
  // under the clock.
  EXPECT_EQ(timeChanges, 0);
}

TEST_F(TimePickerFixture, AnimatedHourCommitsWhenTheHandArrives) {
  dd.SetTime(T(10, 20));
  dd.ShowDropDown();
  PopupKey(VK_NEXT);
  EXPECT_EQ(dd.Text(), u"10:20:00");
  // The ticks are given by hand, so the test does not wait for a real timer. The limit of 100 ends
  // the loop if the hand never arrives, and the next check then fails.
  for (int i = 0; i < 100 && dd.Watch()->Animating(); ++i) dd.Watch()->AnimationTimerTick();
  EXPECT_EQ(dd.Text(), u"09:20:00");
  PopupKey(VK_RETURN);
  EXPECT_NEAR(dd.Time(), T(9, 20), 1e-9);
}

TEST_F(TimePickerFixture, EscBringsBackTheTimeTheClockAndTheTextOfTheOpening) {
  dd.Animation = false;
  dd.SetTime(T(10, 0));
  dd.ShowDropDown();
  PopupKey(VK_PRIOR);
  PopupKey(VK_END);
  TAdvWatch* w = dd.Watch();
  // A click on the face sets the hour too.
  const TPoint c = w->GetCenter();
  // A point straight to the right of the centre is 3 o'clock. Esc thus has to undo changes made by
  // mouse as well as by keys.
  SimulateClick(*w, TMouseButton::mbLeft, c.X + 40, c.Y);
  EXPECT_EQ(dd.Text(), u"03:00:00");
  PopupKey(VK_ESCAPE);
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.Text(), u"10:00:00");
  EXPECT_NEAR(dd.Time(), T(10, 0), 1e-9);
  EXPECT_NEAR(w->Time(), T(10, 0), 1e-9);
  // The next opening shows it again.
  dd.ShowDropDown();
  EXPECT_NEAR(w->Time(), T(10, 0), 1e-9);
}

TEST_F(TimePickerFixture, ALossOfActivationKeepsTheClocksTime) {
  dd.Animation = false;
  dd.SetTime(T(1, 0));
  dd.ShowDropDown();
  PopupKey(VK_NEXT);
  // This flag makes a loss of activation an accepting close, so the hour lowered from 1 to 0 is
  // kept, where Esc would bring back 1:00.
  EXPECT_FALSE(dd.DropDownForm()->CloseCancels);
  dd.DropDownForm()->Deactivate();
  EXPECT_FALSE(dd.DroppedDown());
  EXPECT_EQ(dd.Text(), u"00:00:00");
  EXPECT_EQ(dd.Time(), 0.0);
}

TEST_F(TimePickerFixture, TheLocaleSeparatorShapesTextMaskAndFields) {
  // The separator is global, so it is put back by a destructor, which runs however the test is
  // left; otherwise later tests would read and write dots.
  struct Restore {
    char16_t old = FormatSettings().TimeSeparator;
    ~Restore() { FormatSettings().TimeSeparator = old; }
  } restore;
  FormatSettings().TimeSeparator = u'.';
  // The fixture's picker was built with the old separator, so a new one is made after the change.
  // At caret 4 of "07.05.09" Down then raises the minute.
  TAdvTimePickerDropDown dotted;
  dotted.SetParent(&form);
  EXPECT_EQ(dotted.Text(), u"00.00.00");
  EXPECT_EQ(dotted.EditMask(), u"!90.00.00;1; ");
  dotted.SetTime(T(7, 5, 9));
  EXPECT_EQ(dotted.Text(), u"07.05.09");
  dotted.SetSelStart(4);
  SimulateKey(dotted, VK_DOWN);
  EXPECT_EQ(dotted.Text(), u"07.06.09");
  dotted.WriteText(u"12.34.56");
  EXPECT_NEAR(dotted.Time(), T(12, 34, 56), 1e-9);
}

TEST_F(TimePickerFixture, AHandOnItsWayArrivesOnEnterAndStopsOnEsc) {
  // The hands used to go on moving after the close, and a late arrival changed Time.
  dd.SetTime(T(10, 20));
  dd.ShowDropDown();
  // Keys step from where the hand is: a second Page Down before it moved aims at 9 again.
  PopupKey(VK_NEXT);
  PopupKey(VK_NEXT);
  ASSERT_TRUE(dd.Watch()->Animating());
  PopupKey(VK_RETURN);
  EXPECT_FALSE(dd.Watch()->Animating());
  EXPECT_EQ(dd.Text(), u"09:20:00");
  EXPECT_NEAR(dd.Time(), T(9, 20), 1e-9);

  dd.ShowDropDown();
  PopupKey(VK_END);
  // The hand must still be moving here, or the checks after Esc would pass without showing that it
  // was stopped.
  ASSERT_TRUE(dd.Watch()->Animating());
  PopupKey(VK_ESCAPE);
  EXPECT_FALSE(dd.Watch()->Animating());
  EXPECT_EQ(dd.Text(), u"09:20:00");
  EXPECT_NEAR(dd.Time(), T(9, 20), 1e-9);
  dd.ShowDropDown();
  EXPECT_FALSE(dd.Watch()->Animating());
  EXPECT_NEAR(dd.Watch()->Time(), T(9, 20), 1e-9);
}

// With ShowTimePicker the pop-up adds the platform's time picker under the clock: it opens on the
// clock's time in the text's format, follows the clock (which then reports a time change), and
// leads the clock and the text when the user steps it; Time follows at the close.
TEST_F(TimePickerFixture, TheTimePickerUnderTheClockFollowsAndLeadsIt) {
  dd.Animation = false;
  dd.SetTime(T(10, 20, 30));
  dd.ShowDropDown();
  EXPECT_EQ(dd.TimePicker(), nullptr);
  const int plainHeight = dd.DropDownForm()->BoundsRect().Height();
  dd.HideDropDown(false);

  dd.ShowTimePicker = true;
  dd.ShowDropDown();
  TDateTimePicker* picker = dd.TimePicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->Visible());
  EXPECT_EQ(picker->Kind(), dtkTime);
  EXPECT_EQ(picker->Format(), u"hh:mm:ss");
  EXPECT_NEAR(picker->Time(), T(10, 20, 30), 1e-6);
  EXPECT_EQ(dd.DropDownForm()->BoundsRect().Height(), plainHeight + picker->Height());

  PopupKey(VK_PRIOR);  // the clock's hour
  EXPECT_NEAR(picker->Time(), T(11, 20, 30), 1e-6);
  // The same key reports nothing when the clock stands alone; with the time picker shown, the
  // clock's change is reported once.
  EXPECT_EQ(timeChanges, 1);

  picker->SetFocus();
  // Up raises the hour in this picker, from 11 to 12, while in the drop-down's own edit Up lowers
  // the field.
  SimulateKey(*picker, VK_UP);  // the hour section, one up
  EXPECT_EQ(dd.Text(), u"12:20:30");
  EXPECT_NEAR(dd.Watch()->Time(), T(12, 20, 30), 1e-6);
  dd.HideDropDown(false);
  EXPECT_NEAR(dd.Time(), T(12, 20, 30), 1e-6);

  dd.SetShowSeconds(false);
  dd.ShowDropDown();
  EXPECT_EQ(picker->Format(), u"hh:mm");
  dd.HideDropDown(false);
  dd.ShowTimePicker = false;
  dd.ShowDropDown();
  // The picker is hidden rather than destroyed, so the pointer taken at its first opening is still
  // valid here.
  EXPECT_FALSE(picker->Visible());
}
