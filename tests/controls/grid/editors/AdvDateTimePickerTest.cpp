// TAdvDateTimePicker: its time part, values, advance from the date to the time part, the check
// box and the label; the flat-look bases' frames.
#include "controls/grid/editors/AdvDateTimePicker.h"

#include "controls/grid/editors/DatePickerTestSupport.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {

// Puts the picker on a panel in a shown form, at left 100 and top 40, 200 wide and 24 high; the
// label test works out its expected positions from these numbers. Members are destroyed in reverse
// order, so the picker goes before its panel, the panel before the form, and the date settings
// last.
struct PickerOnForm {
  FixedDateSettings dates;
  TForm form;
  TCustomControl panel;  // the label's parent too
  TAdvDateTimePicker picker;
  PickerOnForm() {
    form.SetBounds(0, 0, 400, 200);
    form.Show();
    panel.SetParent(&form);
    panel.SetBounds(0, 0, 400, 200);
    picker.SetBounds(100, 40, 200, 24);
    picker.SetParent(&panel);
    Application()->ProcessMessages();
  }
  // Chooses the target again for each digit, so once the advance has moved the focus, later digits
  // go to the time part as a user's would. The null check comes first because some kinds have no
  // time part.
  void Type(const char* digits) {
    for (const char* c = digits; *c; ++c) {
      TCustomControl* target = picker.TimePart() && picker.TimePart()->Focused()
                                   ? static_cast<TCustomControl*>(picker.TimePart())
                                   : &picker;
      // A digit's virtual key code equals its character code, so the cast is right for digits but
      // not for letters or punctuation in general.
      SimulateKey(*target, TKey(*c), 0, String(1, char16_t(*c)));
      // The advance is posted, and the right arrow it posts in turn.
      Application()->ProcessMessages();
      Application()->ProcessMessages();
    }
  }
};

}  // namespace

TEST(AdvDateTimePicker, ANewPickerHasItsTimePartAtItsRightEnd) {
  PickerOnForm f;
  TAdvDateTimePicker& p = f.picker;
  EXPECT_EQ(p.Kind(), dkDateTime);
  EXPECT_EQ(p.BorderStyleValue(), 1);
  EXPECT_TRUE(p.Ctl3D());
  EXPECT_EQ(p.LabelMargin(), 4);
  EXPECT_EQ(TAdvDateTimePicker::Version(), u"1.2.0.5");
  p.PaintToImage();
  ASSERT_NE(p.TimePart(), nullptr);
  EXPECT_TRUE(p.TimePart()->Visible());
  // Loose bounds rather than exact pixels: at a width of 200 the time part must start beyond 66
  // and end before 200.
  EXPECT_GT(p.TimePart()->Left(), p.Width() / 3);
  EXPECT_LT(p.TimePart()->Left() + p.TimePart()->Width(), p.Width());
}

TEST(AdvDateTimePicker, APureTimeKeepsTodaysDateAndDropsMilliseconds) {
  PickerOnForm f;
  TAdvDateTimePicker& p = f.picker;
  // 0.5 is noon with a day number of zero, so the value carries no date and the picker has to
  // supply one. The expected day is a constant, so this holds only while today is pinned to 15
  // March 2024.
  p.SetDateTime(0.5 + EncodeTime(0, 0, 0, 400));
  EXPECT_EQ(p.GetDate(), EncodeDate(2024, 3, 15));
  EXPECT_DOUBLE_EQ(p.GetTime(), EncodeTime(12, 0, 0, 0));
  p.SetDateTime(EncodeDate(2013, 5, 1) + EncodeTime(8, 15, 0, 0));
  EXPECT_EQ(p.GetDate(), EncodeDate(2013, 5, 1));
  EXPECT_DOUBLE_EQ(p.GetDateTime(), EncodeDate(2013, 5, 1) + EncodeTime(8, 15, 0, 0));
}

TEST(AdvDateTimePicker, TimeWrittenReadsBackAfterTheTimePartIsLaidOutAgain) {
  PickerOnForm f;
  TAdvDateTimePicker& p = f.picker;
  p.SetTime(EncodeTime(17, 45, 10, 0));
  p.SetBounds(100, 40, 260, 24);
  p.UpdateTimePart();
  // Date-times count in days and a day has 86,400,000 milliseconds. The tolerance absorbs rounding
  // in the sum of date and time, yet a time off by one second still fails.
  constexpr double kHalfMillisecond = 0.5 / 86400000.0;
  EXPECT_NEAR(p.GetTime(), EncodeTime(17, 45, 10, 0), kHalfMillisecond);
  p.SetDate(EncodeDate(2020, 1, 2));
  EXPECT_NEAR(p.GetDateTime(), EncodeDate(2020, 1, 2) + EncodeTime(17, 45, 10, 0), kHalfMillisecond);
}

TEST(AdvDateTimePicker, TheDateKindFreesTheTimePartAndTheDateTimeKindMakesANewOne) {
  PickerOnForm f;
  // The time part goes away with the kind, so fetch TimePart() again after SetKind instead of
  // keeping the pointer.
  f.picker.SetKind(dkDate);
  EXPECT_EQ(f.picker.TimePart(), nullptr);
  f.picker.SetKind(dkDateTime);
  ASSERT_NE(f.picker.TimePart(), nullptr);
  EXPECT_TRUE(f.picker.TimePart()->Visible());
  f.picker.SetKind(dkTime);
  EXPECT_EQ(f.picker.TimePart(), nullptr);
  // The qualified call reads the base control's own kind, which the derived Kind() hides; both
  // have to change together.
  EXPECT_EQ(f.picker.TDateTimePicker::Kind(), dtkTime);
}

TEST(AdvDateTimePicker, AutoTabMovesFromTheLastDateFieldToTheTimePart) {
  struct Case { const char* name; const char16_t* format; int section; const char* digits; };
  const Case cases[] = {
      {"day last", u"yyyy/MM/dd", 2, "28"},
      {"year last", u"dd.MM.yyyy", 2, "2019"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickerOnForm f;
    TAdvDateTimePicker& p = f.picker;
    p.SetFormat(c.format);
    p.SetAutoTab(true);
    p.SetDateTime(EncodeDate(2013, 5, 1) + EncodeTime(10, 0, 0, 0));
    p.SetFocus();
    Application()->ProcessMessages();  // the first field is selected
    EXPECT_EQ(p.Section(), 0);
    // Two arrows go from section 0 to section 2, the last field of both formats. It takes two
    // digits to fill as a day and four as a year.
    for (int i = 0; i < c.section; ++i) SimulateKey(p, VK_RIGHT);
    ASSERT_NE(p.TimePart(), nullptr);
    f.Type(c.digits);
    EXPECT_TRUE(p.TimePart()->Focused());
  }
}

TEST(AdvDateTimePicker, AutoTabStepsThroughTheDateFieldsBeforeTheLast) {
  PickerOnForm f;
  TAdvDateTimePicker& p = f.picker;
  p.SetFormat(u"yyyy/MM/dd");
  p.SetAutoTab(true);
  p.SetDateTime(EncodeDate(2013, 5, 1));
  p.SetFocus();
  Application()->ProcessMessages();
  // Four digits complete the year and two the month, each moving one section on. The day is never
  // typed, so it stays 1 from the starting date.
  f.Type("2019");
  EXPECT_EQ(p.Section(), 1);
  f.Type("11");
  EXPECT_EQ(p.Section(), 2);
  EXPECT_EQ(p.GetDate(), EncodeDate(2019, 11, 1));
  EXPECT_TRUE(p.Focused());
}

TEST(AdvDateTimePicker, TheCheckBoxEnablesTheTimePart) {
  PickerOnForm f;
  TAdvDateTimePicker& p = f.picker;
  p.SetShowCheckbox(true);
  p.SetChecked(false);
  ASSERT_NE(p.TimePart(), nullptr);
  EXPECT_FALSE(p.TimePart()->Enabled());
  p.SetChecked(true);
  EXPECT_TRUE(p.TimePart()->Enabled());
}

TEST(AdvDateTimePicker, TheLabelSitsBesideTheControlAndTurnsBoldWithTheFocus) {
  PickerOnForm f;
  TAdvDateTimePicker& p = f.picker;
  p.SetLabelCaption(U("撮影日"));
  ASSERT_NE(p.Label(), nullptr);
  TLabel& l = *p.Label();
  // TextWidth measures with the canvas's font, so the label's font is copied there first;
  // otherwise the expected left edge could come from another font.
  l.Canvas().Font().Assign(l.Font());
  const int tw = l.Canvas().TextWidth(l.Caption());
  EXPECT_EQ(l.Left(), 100 - tw - 4);
  EXPECT_EQ(l.Top(), 40);
  p.SetLabelPosition(TAdvDateTimePicker::lpBottomLeft);
  EXPECT_EQ(l.Left(), 100);
  EXPECT_EQ(l.Top(), 40 + 24 + 4);
  p.FocusLabel = true;
  p.HandleFocusChange(true);
  EXPECT_TRUE(l.Font().Style() & fsBold);
  p.HandleFocusChange(false);
  EXPECT_FALSE(l.Font().Style() & fsBold);
}
