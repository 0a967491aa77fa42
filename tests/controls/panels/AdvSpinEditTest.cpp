// The spin edit's value kinds, ranges, stepping, typing, clipboard and focus rules; the spin
// button pair's layout and auto-repeat under a stepped clock; the edit's frame and label.
#include "controls/panels/AdvSpinEdit.h"

#include "platform/runtime/FormatSettings.h"
#include "platform/windows/Application.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Sets the text without the caret landing at its end.
void Put(TAdvSpinEdit& e, const String& text, int caret) {
  // The caret is set last, because the step, typing and paste tests read the field or digit under
  // it and SetText may move it.
  e.SetText(text);
  e.SetSelStart(caret);
}

}  // namespace

// Text that is no number reads as MinValue, blanks around a number are ignored, and the bounds
// bind a value only once their check flags are on.
TEST(AdvSpinEdit, IntegerTextsAndRanges) {
  TAdvSpinEdit e;
  EXPECT_EQ(e.Text(), u"0");
  EXPECT_EQ(e.Version(), u"1.5.2.4");
  e.SetText(u"");
  EXPECT_EQ(e.Value(), 0);
  EXPECT_EQ(e.FloatValue(), 0);
  EXPECT_EQ(e.TimeValue(), 0);
  e.SetMinValue(5);
  e.SetText(u"abc");
  EXPECT_EQ(e.Value(), 5);
  e.SetText(u" 42 ");
  EXPECT_EQ(e.Value(), 42);

  // the export dialog's size edit: no check flags, no clamping
  TAdvSpinEdit size;
  size.SetMinValue(10);
  // The maximum is set but not yet enforced, so a step from 8192 gives 8193, and taking the focus
  // leaves 99999 alone.
  size.SetMaxValue(8192);
  size.SetValue(8192);
  size.UpClick();
  EXPECT_EQ(size.Text(), u"8193");
  size.SetText(u"99999");
  size.SetFocus();
  EXPECT_EQ(size.Value(), 99999);
  // With the flag on, the same step from 8192 stays at 8192. The minimum works likewise below: 3
  // becomes 10.
  size.SetCheckMaxValue(true);
  size.SetValue(8192);
  size.UpClick();
  EXPECT_EQ(size.Value(), 8192);
  size.SetCheckMinValue(true);
  size.SetValue(3);
  EXPECT_EQ(size.Value(), 10);
}

TEST(AdvSpinEdit, FloatFormatsAndSteps) {
  TAdvSpinEdit e;
  e.SetSpinType(sptFloat);
  e.SetPrecision(2);
  // The default float step is 0.1, and a precision of 2 pads the result to 1.60.
  e.SetText(u"1.5");
  e.UpClick();
  EXPECT_EQ(e.Text(), u"1.60");
  // A precision of -1 rounds to a whole number, 1234.5678 to 1235, while 0 shows the decimals the
  // value has, so 0.25 stays 0.25.
  e.SetPrecision(-1);
  e.SetFloatValue(1234.5678);
  EXPECT_EQ(e.Text(), u"1235");
  e.SetPrecision(0);
  e.SetFloatValue(0.25);
  EXPECT_EQ(e.Text(), u"0.25");
  e.SetMinValue(7);
  e.SetText(u"x");
  EXPECT_EQ(e.FloatValue(), 7);  // the integer bound
  e.SetMinFloatValue(1);
  e.SetMaxFloatValue(2);
  e.SetFloatValue(5);
  EXPECT_EQ(e.Text(), u"2");  // float clamping ignores the check flags
}

// The float value reads the program's decimal separator only: a comma makes the text no number,
// which reads as the lower bound.
TEST(AdvSpinEdit, FloatValuesOfTextsWithCommas) {
  // An expected -1 is the MinValue set below and marks a text that did not parse. Outer blanks and
  // an exponent do parse.
  struct Case {
    const char16_t* text;
    double value;
  } cases[] = {{u"1,000", -1}, {u"1,234.56", -1}, {u"-0", 0}, {u"1e3", 1000}, {u" 12 ", 12}, {u"12abc", -1}};
  TAdvSpinEdit e;
  e.SetMinValue(-1);
  for (const Case& c : cases) {
    e.SetText(c.text);
    EXPECT_EQ(e.FloatValue(), c.value) << StringToUtf8(c.text);
  }
}

TEST(AdvSpinEdit, DateAndTimeSteps) {
  TAdvSpinEdit d;
  d.SetSpinType(sptDate);
  // The caret offset picks the field to step: in 2024/05/31 offset 0 lies in the year, 6 in the
  // month and 9 in the day.
  struct Case { String text; int caret; int dir; String expected; };
  const Case dates[] = {
      {u"2024/05/31", 6, 1, u"2024/06/30"},   // month, the day clamped
      {u"2024/05/31", 0, 1, u"2025/05/31"},   // year
      {u"2024/05/31", 9, 1, u"2024/06/01"},   // day
      {u"2024/01/31", 6, -1, u"2023/12/31"},
      {u"2024/02/29", 0, 1, u"2025/02/28"},   // a year from 29 February
      {u"2024/02/29", 0, -1, u"2023/02/28"},
  };
  for (const Case& c : dates) {
    Put(d, c.text, c.caret);
    c.dir > 0 ? d.UpClick() : d.DownClick();
    EXPECT_EQ(d.Text(), c.expected) << StringToUtf8(c.text) << " caret " << c.caret;
    // The caret has to stay put, or a second step would change another field.
    EXPECT_EQ(d.SelStart(), c.caret);
  }

  TAdvSpinEdit t;
  t.SetSpinType(sptTime);
  // In 1:00:00 offset 3 lies in the minutes and 6 in the seconds. A step that would go below
  // midnight is dropped, but a minute can be borrowed from the hour, so 1:00:00 goes down to
  // 0:59:00.
  const Case times[] = {
      {u"23:30:00", 0, 1, u"0:30:00"},   // hour past midnight shows modulo 24
      {u"0:00:30", 3, -1, u"0:00:30"},   // a minute down from 30 seconds: nothing
      {u"1:00:00", 3, -1, u"0:59:00"},
      {u"1:00:00", 6, 1, u"1:00:01"},    // seconds field
      {u"1:00:00", 0, -1, u"0:00:00"},
  };
  for (const Case& c : times) {
    // The reset keeps the time of the previous case from carrying over into this one.
    t.SetTimeValue(0);
    Put(t, c.text, c.caret);
    c.dir > 0 ? t.UpClick() : t.DownClick();
    EXPECT_EQ(t.Text(), c.expected) << StringToUtf8(c.text) << " caret " << c.caret;
  }
  // 1:00 plus 30 hours is 31:00, which shows modulo 24 as 7:00:00.
  t.SetIncrementHours(30);  // a step of a day and more still works
  t.SetTimeValue(0);
  Put(t, u"1:00:00", 0);
  t.UpClick();
  EXPECT_EQ(t.Text(), u"7:00:00");
}

TEST(AdvSpinEdit, HexTextsAndKindChanges) {
  TAdvSpinEdit h;
  h.SetSpinType(sptHex);
  h.SetText(u"0xFF");
  EXPECT_EQ(h.HexValue(), 255);
  // 0xFF already fills the four characters, so the step to 0x100 is refused. MaxLength 0 lifts the
  // limit and the same step goes through.
  h.SetMaxLength(4);
  h.UpClick();
  EXPECT_EQ(h.Text(), u"0xFF");
  h.SetMaxLength(0);
  h.UpClick();
  EXPECT_EQ(h.Text(), u"0x100");
  h.SetText(u"0x1A3");
  EXPECT_EQ(h.HexValue(), 0x1A * 16 + 3);

  TAdvSpinEdit e;
  e.SetText(u"255");
  int changes = 0;
  // The handler is attached after the text is set, so the count covers the kind change alone.
  e.OnChange = [&](TCustomEdit*) { ++changes; };
  e.SetSpinType(sptHex);
  EXPECT_EQ(e.Text(), u"0x5");  // the text is re-read, not the number
  EXPECT_EQ(changes, 0);
}

// SimulateKey sends whole keystrokes. The later blocks call IsValidChar directly, which takes the
// character by reference and may replace it with the one to insert.
TEST(AdvSpinEdit, TypingFilterAndSign) {
  TAdvSpinEdit e;
  e.SetText(u"12");
  e.SetSelStart(2);
  SimulateKey(e, 'A', 0, u"a");
  SimulateKey(e, VK_OEM_PLUS, ssShift, u"+");
  SimulateKey(e, VK_OEM_PERIOD, 0, u".");
  EXPECT_EQ(e.Text(), u"12");
  SimulateKey(e, '3', 0, u"3");
  EXPECT_EQ(e.Text(), u"123");
  SimulateKey(e, VK_OEM_MINUS, 0, u"-");
  EXPECT_EQ(e.Text(), u"123");  // not Signed
  // With Signed on, the minus key toggles the sign in front of the number wherever the caret
  // stands, so a second press takes it away.
  e.SetSigned(true);
  SimulateKey(e, VK_OEM_MINUS, 0, u"-");
  EXPECT_EQ(e.Text(), u"-123");
  SimulateKey(e, VK_OEM_MINUS, 0, u"-");
  EXPECT_EQ(e.Text(), u"123");

  TAdvSpinEdit f;
  f.SetSpinType(sptFloat);
  f.SetPrecision(2);
  f.SetText(u"3.14");
  f.SetSelStart(4);
  char16_t k = u'5';
  EXPECT_FALSE(f.IsValidChar(k));  // no more decimals
  // With everything selected the typed point would replace the old one too, so a text that already
  // has a separator accepts it.
  f.SelectAll();
  k = u'.';
  EXPECT_TRUE(f.IsValidChar(k));
  f.SetText(u"3");
  k = u',';
  EXPECT_TRUE(f.IsValidChar(k));
  EXPECT_EQ(k, u'.');  // the thousand separator arrives as the decimal one

  TAdvSpinEdit t;
  t.SetSpinType(sptTime);
  t.SetText(u"12");
  k = u'.';
  EXPECT_TRUE(t.IsValidChar(k));
  EXPECT_EQ(k, u':');

  TAdvSpinEdit h;
  h.SetSpinType(sptHex);
  h.SetText(u"0x1");
  // In 0x1 the caret at 1 stands between the 0 and the x, where a digit would break the prefix. At
  // 3, behind the prefix, the same f is accepted.
  h.SetSelStart(1);
  k = u'f';
  EXPECT_FALSE(h.IsValidChar(k));  // inside the prefix
  h.SetSelStart(3);
  EXPECT_TRUE(h.IsValidChar(k));
  h.SetSelStart(2);
  // Character 8 is backspace. With the caret right behind the x it would delete part of the
  // prefix.
  k = 8;
  EXPECT_FALSE(h.IsValidChar(k));
}

TEST(AdvSpinEdit, PasteNeedsANumber) {
  TAdvSpinEdit e;
  Put(e, u"34", 1);
  // One bad character refuses the whole paste; the leading 12 is not salvaged. A clean 12 goes in
  // at the caret, between 3 and 4.
  SetClipboardText(u"12a");
  e.PasteFromClipboard();
  EXPECT_EQ(e.Text(), u"34");
  SetClipboardText(u"12");
  e.PasteFromClipboard();
  EXPECT_EQ(e.Text(), u"3124");
  // Switching the editor off blocks the paste but not SetText, which still puts 34 in place of
  // 3124.
  e.SetEditorEnabled(false);
  Put(e, u"34", 1);
  e.PasteFromClipboard();
  EXPECT_EQ(e.Text(), u"34");
}

TEST(AdvSpinEdit, KeysSmartStepsAndExit) {
  TAdvSpinEdit e;
  e.SetText(u"150");
  // Page Up steps by 10, while Down and Ctrl+Enter step by 1.
  SimulateKey(e, VK_PRIOR);
  EXPECT_EQ(e.Text(), u"160");
  SimulateKey(e, VK_DOWN);
  EXPECT_EQ(e.Text(), u"159");
  SimulateKey(e, VK_RETURN, ssCtrl);
  EXPECT_EQ(e.Text(), u"160");
  // A smart step follows the digit before the caret: behind the 6 of 160 it adds 10, and behind
  // the 2 of 1.25 it adds 0.1.
  e.SetIncrementSmart(true);
  Put(e, u"160", 2);  // the caret after the tens digit
  SimulateKey(e, VK_UP);
  EXPECT_EQ(e.Text(), u"170");

  TAdvSpinEdit f;
  f.SetSpinType(sptFloat);
  f.SetPrecision(2);
  f.SetIncrementSmart(true);
  Put(f, u"1.25", 3);  // among the decimals
  f.IncSmart();
  EXPECT_EQ(f.Text(), u"1.35");

  TAdvSpinEdit n;
  n.SetAllowNullValue(false);
  n.SetCheckMinValue(true);
  n.SetMinValue(5);
  n.SetMaxValue(50);
  n.SetText(u"");
  // Calling the handler directly runs the rules for leaving the edit without needing real window
  // focus. An empty text becomes the minimum here, and 99 drops to the maximum of 50 below.
  n.HandleFocusChange(false);
  EXPECT_EQ(n.Text(), u"5");
  n.SetCheckMaxValue(true);
  n.SetText(u"99");
  n.HandleFocusChange(false);
  EXPECT_EQ(n.Text(), u"50");
}

// The asked width of 10 is raised to 15. In both directions the second button ends one pixel past
// the given size, at 31 for 30, and the horizontal pair leaves column 15 free between its halves.
TEST(AdvSpinButton, PairLayout) {
  TAdvSpinButton v;
  v.SetBounds(0, 0, 10, 30);
  EXPECT_EQ(v.Width(), 15);
  EXPECT_EQ(v.UpButton().BoundsRect(), (TRect{0, 0, 15, 15}));
  EXPECT_EQ(v.DownButton().BoundsRect(), (TRect{0, 15, 15, 31}));
  TAdvSpinButton h;
  h.SetDirection(spHorizontal);
  h.SetBounds(0, 0, 30, 17);
  EXPECT_EQ(h.DownButton().BoundsRect(), (TRect{0, 0, 15, 17}));
  EXPECT_EQ(h.UpButton().BoundsRect(), (TRect{16, 0, 31, 17}));
  EXPECT_EQ(h.UpButton().ButtonDirection(), bdRight);
  h.SetDownNumGlyphs(2);
  // A null glyph brings back the built-in one, 9 pixels wide, and resets the glyph count from 2 to
  // 1.
  h.SetDownGlyph(nullptr);
  EXPECT_EQ(h.DownNumGlyphs(), 1);
  EXPECT_EQ(h.DownGlyph().Width(), 9);
}

TEST(AdvSpinButton, HeldButtonRepeatsUnderASteppedClock) {
  TAdvSpinEdit e;
  std::vector<int> clicks;
  int now = 0;
  e.OnUpClick = [&](TAdvSpinEdit*) { clicks.push_back(now); };
  TAdvTimerSpeedButton& up = e.Button().UpButton();
  SimulateMouseDown(up, TMouseButton::mbLeft, 3, 3);
  ASSERT_NE(up.RepeatTimer(), nullptr);
  // the clock moves to each next tick of the repeat timer up to 1000 ms
  while (now + static_cast<int>(up.RepeatTimer()->Interval()) <= 1000) {
    // The time moves before the timers fire, so the click handler records the tick's own time. The
    // interval is read anew each round because it shortens from 400 to 100 after the first tick.
    now += static_cast<int>(up.RepeatTimer()->Interval());
    FireTimersForTesting();
  }
  SimulateMouseUp(up, TMouseButton::mbLeft, 3, 3);
  // Seven ticks from 400 to 1000 and one click on release at 1000 make eight clicks, hence the
  // value 8 below.
  EXPECT_EQ(clicks, (std::vector<int>{400, 500, 600, 700, 800, 900, 1000, 1000}));
  EXPECT_FALSE(up.RepeatTimer()->Enabled());
  EXPECT_EQ(e.Value(), 8);
}

TEST(AdvSpinEditLook, LabelAndColours) {
  TCustomControl form;
  form.SetBounds(0, 0, 300, 300);
  TAdvSpinEdit e;
  e.SetParent(&form);
  e.SetBounds(155, 152, 61, 22);
  e.SetLabelPosition(lpLeftCenter);
  e.SetLabelCaption(u"Size");
  ASSERT_NE(e.SpinLabel(), nullptr);
  TLabel& l = *e.SpinLabel();
  // A label at the left centre ends 4 pixels before the edit and is centred on its height.
  EXPECT_EQ(l.Left() + l.Width(), 155 - 4);
  EXPECT_EQ(l.Top(), 152 + (22 - l.Height()) / 2);

  e.SetColor(clWhite);
  e.Init();
  // Disabling swaps in silver and greys the label as well; enabling brings back the white set
  // before.
  e.SetEnabled(false);
  EXPECT_EQ(e.Color(), clSilver);
  EXPECT_FALSE(l.Enabled());
  e.SetEnabled(true);
  EXPECT_EQ(e.Color(), clWhite);

  e.SetFlat(true);
  e.SetFlatLineColor(clRed);
  TPixelImage img = e.PaintToImage();
  // The flat line is the bottom pixel row. TColor keeps red in its low byte, so clRed reads as
  // 0xFFFF0000 in ARGB.
  EXPECT_EQ(img.Pixel(10, e.Height() - 1), 0xFFFF0000u);
}

// A right-aligned number keeps clear of the spin buttons: 3 blank columns at least between its
// last column of ink and the button pair, in the export dialog's and the memo editor's edits.
TEST(AdvSpinEditLook, RightAlignedNumberKeepsClearOfTheButtons) {
  const struct {
    const char16_t* font;
    int height, width, value;
  } cases[] = {{u"Meiryo UI", -12, 90, 8192}, {u"Tahoma", -15, 60, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TAdvSpinEdit e;
    e.Font().SetName(c.font);
    e.Font().SetHeight(c.height);
    e.SetEditAlign(eaRight);
    e.SetMaxValue(10000);
    e.SetValue(c.value);
    e.SetBounds(0, 0, c.width, 24);
    const TPixelImage img = e.PaintToImage();
    const int buttonLeft = e.Button().Left();
    int ink = -1;
    // The 3-pixel margin keeps the frame out of the scan, since a dark border would count as ink.
    for (int y = 3; y < e.Height() - 3; ++y)
      for (int x = 3; x < buttonLeft; ++x) {
        const std::uint32_t p = img.Pixel(x, y);
        if (((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80) ink = std::max(ink, x);
      }
    // This also fails when nothing was drawn, as ink is then still -1 and would pass the next
    // check.
    EXPECT_GT(ink, c.width / 2) << "the number stands at the right";
    // Ink at buttonLeft - 4 leaves the columns at -3, -2 and -1 blank, which makes the three.
    EXPECT_LE(ink, buttonLeft - 4) << "fewer than 3 blank columns before the buttons";
  }
}

// OnKeyPress sees Enter under default handling too, but the parent's OnKeyDown gets the key only
// after default handling is switched off.
TEST(AdvSpinEdit, EnterGoesToTheParentWithoutDefaultHandling) {
  TCustomControl parent;
  std::vector<TKey> keys;
  parent.OnKeyDown = [&](TCustomControl*, TKey& k, TShiftState) { keys.push_back(k); };
  TAdvSpinEdit e;
  e.SetParent(&parent);
  int presses = 0;
  e.OnKeyPress = [&](TCustomControl*, char16_t& k) { presses += k == VK_RETURN; };
  SimulateKey(e, VK_RETURN, 0, u"\r");
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(keys.empty());
  e.SetDefaultHandling(false);
  SimulateKey(e, VK_RETURN, 0, u"\r");
  EXPECT_EQ(keys, (std::vector<TKey>{VK_RETURN}));
}

TEST(AdvSpinEdit, EnterWithReturnIsTabMovesTheFocusToTheNextControlOfTheForm) {
  TForm form;
  form.SetClientSize(300, 200);
  TAdvSpinEdit first, second;
  TCustomControl noStop, disabled, last;
  // Placed in this order; the tab order puts the second spin edit before the last control.
  int top = 10;
  for (TCustomControl* c : {static_cast<TCustomControl*>(&first), &noStop, &last, &disabled,
                            static_cast<TCustomControl*>(&second)}) {
    c->SetParent(&form);
    c->SetBounds(10, top, 100, 22);
    // By placement alone Enter would pass noStop and reach last; tab order 1 puts second right
    // behind first instead.
    c->SetTabStop(c != &noStop);
    top += 30;
  }
  disabled.SetEnabled(false);
  second.SetTabOrder(1);
  first.SetReturnIsTab(true);
  form.Show();
  form.BringToFront();
  Application()->ProcessMessages();
  first.SetFocus();
  Application()->ProcessMessages();
  if (!first.Focused()) GTEST_SKIP() << "the window system gives no focus here";
  SimulateKey(first, VK_RETURN, 0, u"\r");
  Application()->ProcessMessages();
  EXPECT_TRUE(second.Focused()) << "Enter goes on like Tab, in the tab order";
  // Without ReturnIsTab Enter stays.
  SimulateKey(second, VK_RETURN, 0, u"\r");
  Application()->ProcessMessages();
  EXPECT_TRUE(second.Focused());
}
