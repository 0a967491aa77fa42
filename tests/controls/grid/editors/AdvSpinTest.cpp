// The spin edit: reading and writing the four value kinds, stepping by key and button, the
// character filter, the repeating buttons and the layout.
#include "controls/grid/editors/AdvSpin.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/windows/Beep.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Format settings for one test, restored after it.
struct FormatGuard {
  // Copied when the guard is built and written back by the destructor, so the settings return even
  // when a failed assertion leaves the test early.
  TFormatSettings saved = FormatSettings();
  ~FormatGuard() { FormatSettings() = saved; }
};

// Shows a spin edit on a form for tests that drive it with simulated keys, mouse and timers. The
// guard is declared first and so destroyed last: the settings are restored after the controls are
// gone. The spin edit is destroyed before the form that is its parent. The time tests rely on the
// hh:nn:ss format set here.
struct SpinFixture : ::testing::Test {
  FormatGuard guard;
  TForm form;
  TAsgSpinEdit spin;
  SpinFixture() {
    form.SetBounds(0, 0, 300, 200);
    spin.SetParent(&form);
    spin.SetBounds(10, 10, 100, 21);
    form.Show();
    FormatSettings().LongTimeFormat = u"hh:nn:ss";
  }
  // Sets the text, puts the caret at caret and presses key.
  String Step(const String& text, int caret, TKey key) {
    // The text goes in before the caret, since the caret position counts characters of the new
    // text.
    spin.SetText(text);
    spin.SetSelStart(caret);
    SimulateKey(spin, key);
    return spin.Text();
  }
  // Types ch with the caret at caret (no selection); true when the text took it.
  bool Types(const String& text, int caret, char16_t ch, int selLength = 0) {
    spin.SetText(text);
    spin.SetSelStart(caret);
    spin.SetSelLength(selLength);
    // Read back from the control rather than taken from the parameter, so a change made by SetText
    // itself does not count as typing.
    const String before = spin.Text();
    SimulateKey(spin, 0, 0, String(1, ch));
    return spin.Text() != before;
  }
};

TEST_F(SpinFixture, NewControlShowsZeroAndSteps) {
  EXPECT_EQ(spin.Text(), u"0");
  EXPECT_EQ(spin.Value(), 0);
  SimulateKey(spin, VK_UP);
  EXPECT_EQ(spin.Text(), u"1");
  EXPECT_EQ(Step(u"100", 3, VK_UP), u"100");  // the maximum holds
  // With both bounds at 0 a clamp would turn 150 into 0; instead the pair means no limits, and
  // steps pass the former maximum and go below zero.
  spin.MinValue = spin.MaxValue = 0;           // equal bounds: no clamping
  EXPECT_EQ(Step(u"150", 3, VK_UP), u"151");
  EXPECT_EQ(Step(u"-5", 2, VK_DOWN), u"-6");
}

TEST_F(SpinFixture, UnconvertibleTextsReadAsTheFallback) {
  // Three different fallbacks, so a reader that used another kind's minimum would show up. Time
  // has no such setting and falls back to 0.
  spin.MinValue = 7;
  spin.MinFloatValue = 2.5;
  spin.MinDateValue = 100;
  struct Case { const char16_t* text; int value; double floatValue; TDateTime date, time; };
  // Each text is read as all four kinds. The padded 12 is a number but no date, so the date reads
  // 100. The eleven-digit text overflows a 32-bit integer and gives 7, while a double holds it
  // exactly.
  const Case cases[] = {
      {u"abc", 7, 2.5, 100, 0},
      {u"", 0, 2.5, -1, 0},  // empty integer: 0; empty date: now
      {u"  12 ", 12, 12, 100, 0},
      {u"99999999999", 7, 99999999999.0, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    spin.SetText(c.text);
    EXPECT_EQ(spin.Value(), c.value);
    EXPECT_DOUBLE_EQ(spin.FloatValue(), c.floatValue);
    // A negative date in the table marks the row that expects the current moment. It is compared
    // within an hour, because the clock moves between the two readings.
    if (c.date >= 0) EXPECT_DOUBLE_EQ(spin.DateValue(), c.date);
    else EXPECT_NEAR(spin.DateValue(), Now(), 1.0 / 24);
    EXPECT_DOUBLE_EQ(spin.TimeValue(), c.time);
  }
}

TEST_F(SpinFixture, FloatPrecisionFormatsAndLimitsDigits) {
  spin.SetSpinType(sptFloat);
  spin.SetPrecision(2);
  spin.SetFloatValue(1.5);
  EXPECT_EQ(spin.Text(), u"1.50");
  const int beeps = MessageBeepCount();
  EXPECT_FALSE(Types(u"1.25", 4, u'7'));  // two decimals already
  EXPECT_EQ(MessageBeepCount(), beeps + 1);
  EXPECT_TRUE(Types(u"1.2", 3, u'7'));
  // The limit counts decimals, not digits: the 7 lands before the separator and gives 71.25, which
  // still has two decimals.
  EXPECT_TRUE(Types(u"1.25", 0, u'7'));  // before the separator
  EXPECT_FALSE(Types(u"1.25", 1, u'.'));  // a second separator
  EXPECT_FALSE(Types(u"1.25", 1, u','));  // the thousand separator
  // Precision 0 does not round to whole numbers: 0.1 plus a step of 1 shows as 1.1.
  spin.SetPrecision(0);
  spin.SetFloatValue(0.1);
  SimulateKey(spin, VK_PRIOR);
  EXPECT_EQ(spin.Text(), u"1.1");
  spin.SetFloatValue(200);
  EXPECT_EQ(spin.Text(), u"100");  // clamped
}

TEST_F(SpinFixture, CharacterFilterPerKind) {
  struct Case { TAsgSpinType type; const char16_t* text; int caret; int sel; char16_t ch; bool taken; };
  const Case cases[] = {
      {sptNormal, u"12", 2, 0, u'3', true},
      {sptNormal, u"12", 2, 0, u'a', false},
      {sptNormal, u"12", 1, 0, u'-', false},  // minus only in front
      {sptNormal, u"12", 0, 2, u'-', true},   // whole text selected
      {sptNormal, u"-12", 0, 0, u'-', false}, // one minus
      {sptNormal, u"12", 2, 0, u'.', false},
      {sptNormal, u"12", 2, 0, u':', false},
      {sptFloat, u"12", 2, 0, u'.', true},
      {sptTime, u"12:30", 5, 0, u':', true},
      {sptTime, u"12:30:", 6, 0, u':', false},  // at most two separators
      {sptDate, u"2024/", 5, 0, u'/', true},
      {sptFloat, u"1", 1, 0, u'/', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text) + " " + char(c.ch));
    // The type is set before Types writes the text, because a change of type rewrites the text
    // already there.
    spin.SetSpinType(c.type);
    EXPECT_EQ(Types(c.text, c.caret, c.ch, c.sel), c.taken);
  }
}

TEST_F(SpinFixture, EditorDisabledOnlySteps) {
  spin.EditorEnabled = false;
  spin.SetText(u"5");
  EXPECT_FALSE(Types(u"5", 1, u'6'));
  // Backspace arrives as a character and Delete as a key code, so the two take separate paths and
  // both need blocking.
  SimulateKey(spin, 0, 0, u"\b");
  EXPECT_EQ(spin.Text(), u"5");
  // Moves the caret in front of the 5. At the end of the text Delete would have nothing to remove,
  // and the check would pass without proving anything.
  spin.SetSelStart(0);
  SimulateKey(spin, VK_DELETE);
  EXPECT_EQ(spin.Text(), u"5");
  spin.PasteFromClipboard();
  EXPECT_EQ(spin.Text(), u"5");
  SimulateKey(spin, VK_UP);
  EXPECT_EQ(spin.Text(), u"6");
  EXPECT_EQ(spin.SelLength(), 1);  // a stepped value is selected
}

TEST_F(SpinFixture, SteppingKeysReachNoKeyDownHandler) {
  int seen = 0;
  spin.OnKeyDown = [&](TCustomControl*, TKey&, TShiftState) { ++seen; };
  for (TKey k : {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT}) SimulateKey(spin, k);
  EXPECT_EQ(seen, 0);
  // An ordinary key does reach the handler, which shows that the zero above comes from the
  // stepping keys being held back and not from a handler that is never called.
  SimulateKey(spin, VK_LEFT);
  EXPECT_EQ(seen, 1);
}

TEST_F(SpinFixture, ReadOnlyStepOnlyBeeps) {
  spin.SetReadOnly(true);
  const int beeps = MessageBeepCount();
  SimulateKey(spin, VK_UP);
  EXPECT_EQ(spin.Text(), u"0");
  EXPECT_EQ(MessageBeepCount(), beeps + 1);
}

TEST_F(SpinFixture, DateStepsTheFieldUnderTheCaret) {
  FormatSettings().ShortDateFormat = u"dd/MM/yyyy";
  spin.SetSpinType(sptDate);
  // In dd/MM/yyyy the carets 0, 3 and 6 stand at the start of the day, month and year. A day step
  // carries over the month's end: 1 March 2024 less one day is 29 February. A month or year step
  // keeps the day where it exists and otherwise takes the month's last day.
  struct Case { const char16_t* text; int caret; TKey key; const char16_t* result; };
  const Case cases[] = {
      {u"15/03/2024", 0, VK_UP, u"16/03/2024"},
      {u"15/03/2024", 3, VK_UP, u"15/04/2024"},
      {u"15/03/2024", 6, VK_UP, u"15/03/2025"},
      {u"01/03/2024", 0, VK_DOWN, u"29/02/2024"},
      {u"31/01/2024", 3, VK_UP, u"29/02/2024"},  // day clamped to the month
      {u"29/02/2024", 6, VK_UP, u"28/02/2025"},  // no 29 February next year
      {u"15/01/2024", 3, VK_DOWN, u"15/12/2023"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_NO_THROW(EXPECT_EQ(Step(c.text, c.caret, c.key), c.result));
    EXPECT_EQ(spin.SelStart(), c.caret);  // the caret stays in its field
  }
  // The format, not the offset, decides the field: caret 0 now steps the month and caret 3 the
  // day. In the year-first format below, 0, 5 and 8 are year, month and day.
  FormatSettings().ShortDateFormat = u"MM/dd/yyyy";  // month first
  EXPECT_EQ(Step(u"03/15/2024", 0, VK_UP), u"04/15/2024");
  EXPECT_EQ(Step(u"03/15/2024", 3, VK_UP), u"03/16/2024");
  FormatSettings().ShortDateFormat = u"yyyy/MM/dd";  // year first, the Japanese order
  EXPECT_EQ(Step(u"2024/03/15", 0, VK_UP), u"2025/03/15");
  EXPECT_EQ(Step(u"2024/03/15", 5, VK_UP), u"2024/04/15");
  EXPECT_EQ(Step(u"2024/03/15", 8, VK_UP), u"2024/03/16");
}

TEST_F(SpinFixture, TimeStepsWrapThroughTheDay) {
  spin.SetSpinType(sptTime);
  // Carets 0, 3 and 6 select hours, minutes and seconds. Steps carry into the larger fields, so
  // 10:59 plus a minute is 11:00, and there is no date to carry into at midnight.
  struct Case { const char16_t* text; int caret; TKey key; const char16_t* result; };
  const Case cases[] = {
      {u"00:00:00", 0, VK_DOWN, u"23:00:00"},
      {u"23:00:00", 0, VK_UP, u"00:00:00"},
      {u"10:59:00", 3, VK_UP, u"11:00:00"},
      {u"10:00:00", 6, VK_DOWN, u"09:59:59"},
      {u"10:00:00", 3, VK_DOWN, u"09:59:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(Step(c.text, c.caret, c.key), c.result);
  }
  // 1 + 30 = 31 hours, less 24 gives 07:00. With the 90 minutes below, 01:00 falls to 30 minutes
  // before midnight, which wraps to 23:30.
  spin.IncrementHours = 30;  // beyond a day: wraps instead of raising
  EXPECT_NO_THROW(EXPECT_EQ(Step(u"01:00:00", 0, VK_UP), u"07:00:00"));
  spin.IncrementMinutes = 90;
  EXPECT_NO_THROW(EXPECT_EQ(Step(u"01:00:00", 3, VK_DOWN), u"23:30:00"));
}

TEST_F(SpinFixture, ExitClampsAnOutOfRangeText) {
  spin.SetText(u"250");
  spin.HandleFocusChange(false);
  EXPECT_EQ(spin.Text(), u"100");
  spin.SetText(u"");
  spin.HandleFocusChange(false);
  EXPECT_EQ(spin.Text(), u"");  // empty reads 0, which is in range
  // The text is still empty and reads as 0, which the new minimum puts out of range, so this exit
  // writes 5 where the one before left the text alone.
  spin.MinValue = 5;
  spin.HandleFocusChange(false);
  EXPECT_EQ(spin.Text(), u"5");
}

TEST_F(SpinFixture, SpinTypeRewritesTheValue) {
  spin.SetText(u"3");
  spin.SetSpinType(sptFloat);
  spin.SetPrecision(1);
  EXPECT_EQ(spin.Text(), u"3.0");
  spin.SetSpinType(sptNormal);
  EXPECT_EQ(spin.Text(), u"0");  // "3.0" is no integer: the minimum
}

TEST_F(SpinFixture, ButtonRepeatsAfterTheDelayThenAtTheInterval) {
  // A fake clock: each due timer fires when the clock passes its interval.
  std::vector<int> steps;
  int now = 0;
  spin.MinValue = spin.MaxValue = 0;
  // Records the fake time of each change, so the list gives both the number of steps and when they
  // came.
  spin.OnChange = [&](TCustomEdit*) { steps.push_back(now); };
  asgspin::TAdvTimerSpeedButton& up = spin.Button().UpButton();
  SimulateMouseDown(up, TMouseButton::mbLeft, 3, 3);
  ASSERT_NE(up.RepeatTimer(), nullptr);
  // Read after the press, the interval is the initial delay, 400. It is read again after each
  // firing because it then drops to 100, so due runs 400, 500, 600, 700.
  int due = static_cast<int>(up.RepeatTimer()->Interval());
  for (now = 0; now <= 650; now += 10) {
    // The release comes before the timer check in the same pass. The press itself steps at 0 and
    // the timer three times, which makes the text 4.
    if (now == 650) SimulateMouseUp(up, TMouseButton::mbLeft, 3, 3);
    if (up.RepeatTimer()->Running() && now >= due) {
      FireTimersForTesting();
      due = now + static_cast<int>(up.RepeatTimer()->Interval());
    }
  }
  EXPECT_EQ(steps, (std::vector<int>{0, 400, 500, 600}));
  EXPECT_EQ(spin.Text(), u"4");
  SimulateClick(spin.Button().DownButton(), TMouseButton::mbLeft, 3, 3);
  EXPECT_EQ(spin.Text(), u"3");
}

TEST_F(SpinFixture, ButtonLayoutFollowsTheDirection) {
  TAsgSpinButton& b = spin.Button();
  b.SetBounds(0, 0, 15, 20);
  EXPECT_EQ(b.UpButton().BoundsRect(), (TRect{0, 0, 15, 10}));
  // Bottom and right edges are exclusive: the upper button covers rows 0 to 9 and the lower one
  // starts at row 9, so they share that row.
  EXPECT_EQ(b.DownButton().BoundsRect(), (TRect{0, 9, 15, 20}));  // overlapping by one pixel
  b.SetDirection(spHorizontal);
  EXPECT_EQ(b.Width(), 20);
  EXPECT_EQ(b.UpButton().ButtonDirection(), bdRight);
  // Sideways, the down button is on the left and the up button on the right. They do not overlap
  // here: one ends before column 10 and the other starts at 11.
  EXPECT_EQ(b.DownButton().BoundsRect(), (TRect{0, 0, 10, 20}));
  EXPECT_EQ(b.UpButton().BoundsRect(), (TRect{11, 0, 21, 20}));
}

TEST_F(SpinFixture, EditPlacesItsButtonAndTextRect) {
  spin.SetBounds(10, 10, 100, 30);
  const TRect br = spin.Button().BoundsRect();
  EXPECT_EQ(br.Right, 100 - 3);  // one pixel inside the sunken border
  EXPECT_EQ(br.Top, 2);
  EXPECT_EQ(br.Height(), 30 - 5);
  // Works out to 81: the 96 inside the two-pixel borders, starting at 2, less 15 for the button
  // and 2 more to keep the text clear of it.
  EXPECT_EQ(spin.TextRect().Right, 2 + 96 - 15 - 2);
  spin.SetBounds(10, 10, 100, 4);
  EXPECT_GT(spin.Height(), 4);  // raised to the font's height
}

TEST_F(SpinFixture, ReturnIsTabPostsATab) {
  spin.ReturnIsTab = true;
  TKey seen = 0;
  // The handler keeps the last key it was given, so the check is that a Tab arrives in the end,
  // whatever came before it.
  spin.OnKeyDown = [&](TCustomControl*, TKey& k, TShiftState) { seen = k; };
  SimulateKey(spin, VK_RETURN);
  EXPECT_EQ(seen, VK_TAB);
}

TEST(SpinTexts, ReadersRefuseWhatIsNoDateOrTime) {
  // This test does not use the fixture, so it needs its own guard before it changes the date
  // format.
  FormatGuard guard;
  FormatSettings().ShortDateFormat = u"yyyy/MM/dd";
  // Covers empty text, a month of 13, a day that even a leap-year February lacks, a letter, a
  // fourth field and an empty field. The parts have to form a real date, not just be numbers.
  const char16_t* bad[] = {u"", u"2024/13/01", u"2024/02/30", u"x/1/2", u"1/2/3/4", u"2024//01"};
  for (const char16_t* t : bad) {
    SCOPED_TRACE(StringToUtf8(t));
    EXPECT_THROW(SpinStrToDate(t), EConvertError);
  }
  EXPECT_DOUBLE_EQ(SpinStrToDate(u"2024/03/15"), EncodeDate(2024, 3, 15));
  // Hours end at 23 and minutes at 59, and a lone hour is not enough. Seconds may be left out and
  // read as 0, as the 12:30 below shows.
  const char16_t* badTimes[] = {u"24:00", u"12:60", u"1", u"a:b", u"1:2:3:4"};
  for (const char16_t* t : badTimes) {
    SCOPED_TRACE(StringToUtf8(t));
    EXPECT_THROW(SpinStrToTime(t), EConvertError);
  }
  EXPECT_DOUBLE_EQ(SpinStrToTime(u"12:30"), EncodeTime(12, 30, 0, 0));
}

}  // namespace
