// Dates and times read from text by the format settings, and written back.
#include "platform/runtime/DateConvert.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// FormatSettings() hands out one shared object that the tests write to, so each test starts from
// the same formats and the same fixed time, and the settings found before it are put back
// afterwards.
class DateConvert : public ::testing::Test {
protected:
  void SetUp() override {
    // Copied before the formats below are assigned; a later copy would make TearDown put back the
    // test's own formats.
    saved_ = FormatSettings();
    FormatSettings().ShortDateFormat = u"yyyy/MM/dd";
    FormatSettings().LongTimeFormat = u"hh:nn:ss";
    // A moment is the sum of its date and its time of day, which is how the tests below build
    // their expected values too.
    SetNowForTesting(EncodeDate(2024, 3, 15) + EncodeTime(9, 30, 0, 0));
  }
  void TearDown() override {
    FormatSettings() = saved_;
    SetNowForTesting(std::nan(""));
  }
  TFormatSettings saved_;
};

}  // namespace

// The format gives both the order of the parts and their separator: "01.05.2013" is 1 May under
// dd.MM.yyyy. Leading zeros may be missing, and a two-digit year gets its century, 13 becoming
// 2013 but 99 becoming 1999.
TEST_F(DateConvert, ReadsDatesInTheShortDateOrder) {
  struct Case { const char* name; const char16_t* format; const char16_t* text; int y, m, d; };
  const Case cases[] = {
      {"year first", u"yyyy/MM/dd", u"2013/05/01", 2013, 5, 1},
      {"blanks round", u"yyyy/MM/dd", u"  2013/5/1 ", 2013, 5, 1},
      {"day first", u"dd.MM.yyyy", u"01.05.2013", 2013, 5, 1},
      {"two-digit year in the window", u"yyyy/MM/dd", u"13/05/01", 2013, 5, 1},
      {"two-digit year of the last century", u"yyyy/MM/dd", u"99/05/01", 1999, 5, 1},
      {"leap day", u"yyyy/MM/dd", u"2024/02/29", 2024, 2, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the format from SetUp for this case; TearDown undoes it.
    FormatSettings().ShortDateFormat = c.format;
    TDateTime v = 0;
    ASSERT_TRUE(TryStrToDate(c.text, v));
    EXPECT_EQ(v, EncodeDate(c.y, c.m, c.d));
  }
}

TEST_F(DateConvert, RefusesTextsThatAreNoDateAndLeavesTheValue) {
  for (const char16_t* text : {u"", u"2013/02/30", u"2013/13/01", u"2013/05", u"2013/05/01/02",
                               u"2013/0x/01", u"20130/05/01", u"abc"}) {
    SCOPED_TRACE(StringToUtf8(text));
    // A value no case would produce, so that even a reset to 0 on failure is noticed.
    TDateTime v = 42;
    EXPECT_FALSE(TryStrToDate(text, v));
    EXPECT_EQ(v, 42);
  }
  // The same impossible day that TryStrToDate answers with false raises here.
  EXPECT_THROW(StrToDate(u"2013/02/30"), EConvertError);
}

// Seconds may be left out, but a lone hour is refused. With AM or PM the hour is on the
// twelve-hour clock: 1:05 PM is 13:05, 12:00 AM is 0:00, and 13:00 PM is refused.
TEST_F(DateConvert, ReadsTimesAndRefusesOutOfRangeParts) {
  struct Case { const char16_t* text; bool ok; int h, n, s; };
  const Case cases[] = {
      {u"10:20:30", true, 10, 20, 30}, {u"10:20", true, 10, 20, 0}, {u"0:00", true, 0, 0, 0},
      {u"23:59:59", true, 23, 59, 59}, {u"1:05 PM", true, 13, 5, 0}, {u"12:00 AM", true, 0, 0, 0},
      {u"25:00", false, 0, 0, 0},      {u"10:60", false, 0, 0, 0},  {u"10", false, 0, 0, 0},
      {u"", false, 0, 0, 0},           {u"13:00 PM", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    // Starts at -1 because midnight is a valid result of 0, which an untouched 0 would pass for.
    TDateTime v = -1;
    ASSERT_EQ(TryStrToTime(c.text, v), c.ok);
    if (c.ok) {
      // Times are fractions of a day, so the comparison allows for rounding in the last bits.
      EXPECT_DOUBLE_EQ(v, EncodeTime(c.h, c.n, c.s, 0));
    }
  }
}

TEST_F(DateConvert, ReadsDateAndTimeTogetherAndWritesThemBack) {
  TDateTime v = 0;
  ASSERT_TRUE(TryStrToDateTime(u"2013/05/01 10:20:30", v));
  EXPECT_DOUBLE_EQ(v, EncodeDate(2013, 5, 1) + EncodeTime(10, 20, 30, 0));
  EXPECT_EQ(DateTimeToStr(v), u"2013/05/01 10:20:30");
  // At midnight the time is left out and the date stands alone.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2013, 5, 1)), u"2013/05/01");
  // A valid date doesn't save the text: hour 25 makes the whole of it fail.
  EXPECT_FALSE(TryStrToDateTime(u"2013/05/01 25:00", v));
}

TEST_F(DateConvert, TheFixedClockIsWhatNowAndDateRead) {
  // Date() drops the 9:30 of the fixed clock, so it equals the bare day.
  EXPECT_EQ(Date(), EncodeDate(2024, 3, 15));
  EXPECT_EQ(DateToStr(Now()), u"2024/03/15");
  EXPECT_EQ(TimeToStr(Now()), u"09:30:00");
}

// In "yyyy/mm/dd hh:mm" the first mm is the month, 03, and the second the minute, 05. In "hh:nn
// mm" the nn comes between, so mm is the month again.
TEST_F(DateConvert, AnMAfterAnHourIsTheMinute) {
  const TDateTime v = EncodeDate(2024, 3, 15) + EncodeTime(9, 5, 7, 0);
  struct Case { const char16_t* format; const char16_t* text; };
  for (const Case& c : {Case{u"H:mm:ss", u"9:05:07"}, Case{u"yyyy/mm/dd hh:mm", u"2024/03/15 09:05"},
                        Case{u"hh:nn mm", u"09:05 03"}, Case{u"mm/dd", u"03/15"}}) {
    SCOPED_TRACE(StringToUtf8(c.format));
    EXPECT_EQ(FormatDateTime(c.format, v), c.text);
  }
  FormatSettings().LongTimeFormat = u"H:mm:ss";  // the Japanese default
  EXPECT_EQ(TimeToStr(v), u"9:05:07");
}
