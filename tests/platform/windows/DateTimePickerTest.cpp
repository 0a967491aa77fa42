// The date-time picker: sections stepped and typed, bounds, the check box, user strings and
// the month calendar.
#include "platform/windows/DateTimePicker.h"

#include "platform/runtime/DateConvert.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/windows/Application.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Drives one date-time picker through simulated keys, typed strings and calendar picks, then
// compares its text, value and selected section. The format settings and the current date are
// shared by the whole program, so they are fixed before each test and reset after it. Expected
// texts depend on those formats, and "today" is 15 March 2024. The change count rises with the
// user's changes and not with values set by the program, so tests also check when the event stays
// silent.
class Picker : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = FormatSettings();
    FormatSettings().ShortDateFormat = u"yyyy/MM/dd";
    FormatSettings().LongTimeFormat = u"hh:nn:ss";
    SetNowForTesting(EncodeDate(2024, 3, 15));
    p.OnChange = [this](TDateTimePicker*) { ++changes; };
  }
  void TearDown() override {
    FormatSettings() = saved_;
    SetNowForTesting(std::nan(""));
  }
  void Type(const char* digits) {
    // Digits have the same code as key and as character, so one value serves for both.
    for (const char* c = digits; *c; ++c) SimulateKey(p, TKey(*c), 0, String(1, char16_t(*c)));
  }
  TFormatSettings saved_;
  TDateTimePicker p;
  int changes = 0;
};

}  // namespace

TEST_F(Picker, ShowsTheValueInItsFormatAndNamesItsSections) {
  p.SetDateTime(EncodeDate(2013, 5, 1) + EncodeTime(10, 20, 30, 0));
  EXPECT_EQ(p.Text(), u"2013/05/01");
  EXPECT_EQ(p.Sections(), (std::vector<char16_t>{u'y', u'M', u'd'}));
  // Changing the kind swaps the short date format for the long time format; the value keeps both
  // its parts.
  p.SetKind(dtkTime);
  EXPECT_EQ(p.Text(), u"10:20:30");
  p.SetFormat(u"hh:mm");
  EXPECT_EQ(p.Text(), u"10:20");  // "m" is minutes in the time kind
  EXPECT_EQ(p.Sections(), (std::vector<char16_t>{u'h', u'n'}));
  EXPECT_EQ(changes, 0);  // our own settings fire nothing
}

TEST_F(Picker, DigitsOverwriteTheSelectedSection) {
  struct Case { const char* name; int section; const char* digits; const char16_t* text; int changes; };
  const Case cases[] = {
      {"a day of two digits", 2, "28", u"2013/05/28", 1},
      {"a day waits while a second digit could follow", 2, "2", u"2013/05/01", 0},
      {"a digit no second one can follow is taken at once", 2, "4", u"2013/05/04", 1},
      {"a day beyond the month starts again", 2, "35", u"2013/05/05", 1},
      {"a zero day waits for its second digit", 2, "09", u"2013/05/09", 1},
      {"day zero is refused", 2, "00", u"2013/05/01", 0},
      {"a month", 1, "12", u"2013/12/01", 1},
      {"an hour-like month digit", 1, "3", u"2013/03/01", 1},
      {"a year takes effect with its fourth digit", 0, "199", u"2013/05/01", 0},
      {"a whole year", 0, "1999", u"1999/05/01", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.SetDateTime(EncodeDate(2013, 5, 1));
    p.SetFocus();
    for (int i = 0; i < c.section; ++i) SimulateKey(p, VK_RIGHT);
    // Reset after moving to the section, so the count covers just the typed digits.
    changes = 0;
    Type(c.digits);
    EXPECT_EQ(p.Text(), c.text);
    EXPECT_EQ(changes, c.changes);
    // Comes after the checks, so the digit taken here does not count for this case. It also puts
    // the selection back on the first section, from which the next case counts its steps.
    SimulateKey(p, VK_HOME);  // a waiting digit is taken when the user moves on
  }
}

TEST_F(Picker, AWaitingDigitIsTakenWhenTheUserMovesOnButAShortYearIsDropped) {
  struct Case { const char* name; int section; const char* digits; const char16_t* text; };
  const Case cases[] = {
      {"day", 2, "2", u"2013/05/02"},
      {"month", 1, "1", u"2013/01/01"},
      {"year", 0, "19", u"2013/05/01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.SetDateTime(EncodeDate(2013, 5, 1));
    // The case before may have left another section selected; the steps to the right are counted
    // from the first.
    SimulateKey(p, VK_HOME);
    for (int i = 0; i < c.section; ++i) SimulateKey(p, VK_RIGHT);
    Type(c.digits);
    SimulateKey(p, VK_LEFT);
    EXPECT_EQ(p.Text(), c.text);
  }
}

TEST_F(Picker, ArrowsStepWithinTheSectionAndKeepTheDayInTheMonth) {
  p.SetDateTime(EncodeDate(2024, 1, 31));
  SimulateKey(p, VK_RIGHT);
  // January 31 stepped to February would not exist, so the day falls back to 29, the last of that
  // month in 2024.
  SimulateKey(p, VK_UP);
  EXPECT_EQ(p.Text(), u"2024/02/29");
  SimulateKey(p, VK_RIGHT);
  SimulateKey(p, VK_UP);
  EXPECT_EQ(p.Text(), u"2024/02/01");  // wraps inside the month
  SimulateKey(p, VK_RIGHT);            // stays on the last section
  EXPECT_EQ(p.Section(), 2);
  // The two steps up count; setting the date and moving between sections do not.
  EXPECT_EQ(changes, 2);
}

TEST_F(Picker, KeepsValuesInsideMinAndMaxDate) {
  p.SetMinDate(EncodeDate(2020, 1, 1));
  p.SetMaxDate(EncodeDate(2020, 12, 31));
  p.SetDateTime(EncodeDate(2030, 1, 1));
  EXPECT_EQ(p.Date(), EncodeDate(2020, 12, 31));
  p.SetDateTime(EncodeDate(2010, 1, 1));
  EXPECT_EQ(p.Date(), EncodeDate(2020, 1, 1));
  struct Case { const char* name; TDateTime value, shown; };
  // The bounds work on whole days: the evening of 31 December, at .75, is numerically past the
  // maximum but is kept. A value beyond the last day gets that day's date with its own time, so 5
  // May 2022 at noon becomes 31 December 2020 at noon.
  const Case cases[] = {
      {"the last day's evening", EncodeDate(2020, 12, 31) + 0.75, EncodeDate(2020, 12, 31) + 0.75},
      {"midnight after the last day", EncodeDate(2021, 1, 1), EncodeDate(2020, 12, 31)},
      {"a later time keeps its time", EncodeDate(2022, 5, 5) + 0.5, EncodeDate(2020, 12, 31) + 0.5},
      {"the first day's morning", EncodeDate(2020, 1, 1) + 0.25, EncodeDate(2020, 1, 1) + 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.SetDateTime(c.value);
    EXPECT_DOUBLE_EQ(p.DateTime(), c.shown);
  }
}

TEST_F(Picker, TheCheckBoxClearsAndRestoresTheValue) {
  p.SetDateTime(EncodeDate(2024, 3, 15));
  p.SetShowCheckbox(true);
  EXPECT_TRUE(p.Checked());
  p.SetFocus();
  SimulateKey(p, VK_SPACE, 0, u" ");
  EXPECT_FALSE(p.Checked());
  EXPECT_EQ(changes, 1);
  Type("5");  // no digits while unchecked
  // Unchecking keeps the date underneath, which is how it can come back when the box is checked
  // again.
  EXPECT_EQ(p.Date(), EncodeDate(2024, 3, 15));
  p.SetChecked(true);
  EXPECT_TRUE(p.Checked());
  // Checking from the program fires no change event, unlike the space key above.
  EXPECT_EQ(changes, 1);
}

TEST_F(Picker, AUserStringThatDoesNotParseAndMeetsNoHandlerIsRefused) {
  p.ParseInput = true;
  p.SetDateTime(EncodeDate(2013, 5, 1));
  EXPECT_FALSE(p.SimulateUserString(u"kein Datum"));
  EXPECT_EQ(p.Date(), EncodeDate(2013, 5, 1));
  EXPECT_TRUE(p.SimulateUserString(u"2014/06/02"));
  EXPECT_EQ(p.Date(), EncodeDate(2014, 6, 2));
  // The handler gets a text the picker cannot read itself. It must both fill in the value and set
  // allow; other texts are left as they came.
  p.OnUserInput = [](TDateTimePicker*, const String& s, TDateTime& v, bool& allow) {
    if (s == u"明日") {
      v = Date() + 1;
      allow = true;
    }
  };
  EXPECT_TRUE(p.SimulateUserString(u"明日"));
  EXPECT_EQ(p.Date(), EncodeDate(2024, 3, 16));
  // The two accepted strings count as changes; the refused one and the date set by the program do
  // not.
  EXPECT_EQ(changes, 2);
}

TEST_F(Picker, APostedRightArrowMovesToTheNextSection) {
  p.PostKeyDown(VK_RIGHT);
  EXPECT_EQ(p.Section(), 0);  // posted, not sent
  Application()->ProcessMessages();
  EXPECT_EQ(p.Section(), 1);
}

TEST_F(Picker, TheCalendarOpensClosesAndPicksADay) {
  int drops = 0, closes = 0;
  p.OnDropDown = [&](TDateTimePicker* s) {
    ++drops;
    // The calendar's look is adjusted from inside the drop-down event, while the calendar is being
    // opened.
    s->CalendarLook().WeekNumbers = true;
  };
  p.OnCloseUp = [&](TDateTimePicker*) { ++closes; };
  p.SetDateTime(EncodeDate(2013, 5, 1) + EncodeTime(8, 0, 0, 0));
  // Three past F1 is F4, the key that opens the calendar.
  SimulateKey(p, VK_F1 + 3);
  EXPECT_TRUE(p.DroppedDown());
  EXPECT_FALSE(p.CalendarImage().Empty());
  // Picking a day also closes the calendar, so a single pick gives one close event and one change.
  p.SimulateCalendarPick(EncodeDate(2013, 5, 20));
  EXPECT_FALSE(p.DroppedDown());
  EXPECT_EQ(p.DateTime(), EncodeDate(2013, 5, 20) + EncodeTime(8, 0, 0, 0));  // time kept
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(changes, 1);
  p.SetKind(dtkTime);
  p.DropDown();  // times have no calendar
  EXPECT_FALSE(p.DroppedDown());
}
