// Typed value editing of the drop-down edit: the Text setter's formatting, the typing filter of
// the decimal, money, integer, hexadecimal and case kinds, pasting, change reports and the
// formatting when the focus leaves.
#include "controls/dropdown/AdvDropDown.h"

#include "platform/runtime/FormatSettings.h"
#include "platform/windows/Clipboard.h"

#include <gtest/gtest.h>

namespace {
struct TypedFixture : ::testing::Test {
  TFormatSettings saved = FormatSettings();
  TAdvCustomDropDown dd;
  TypedFixture() {
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ThousandSeparator = u',';
  }
  ~TypedFixture() override { FormatSettings() = saved; }
  void Type(char16_t c) {
    TKey key = c >= u'a' && c <= u'z' ? TKey(c - 32) : TKey(c);
    if (c == u'.') key = VK_OEM_PERIOD;
    if (c == u',') key = VK_OEM_COMMA;
    if (c == u'-') key = VK_OEM_MINUS;
    SimulateKey(dd, key, 0, String(1, c));
  }
  void TypeAt(int caret, char16_t c) {
    dd.SetSelStart(caret);
    Type(c);
  }
};
}  // namespace

TEST_F(TypedFixture, DecimalWithFullFractionReplacesOrRefusesDigits) {
  dd.SetEditType(ekFloat);
  dd.SetPrecision(2);
  dd.WriteText(u"12.34");
  EXPECT_EQ(dd.Text(), u"12.34");
  TypeAt(5, u'5');
  EXPECT_EQ(dd.Text(), u"12.34");  // caret at the end: refused
  TypeAt(4, u'5');
  EXPECT_EQ(dd.Text(), u"12.35");  // caret before the 4: replaces it
  TypeAt(1, u'9');
  EXPECT_EQ(dd.Text(), u"192.35");  // the integer part takes digits
  TypeAt(0, u'x');
  TypeAt(0, u'-');
  EXPECT_EQ(dd.Text(), u"192.35");
}

TEST_F(TypedFixture, DecimalSeparatorRules) {
  dd.SetEditType(ekFloat);
  dd.SetTextDirect(String());
  dd.SetPrecision(2);
  dd.SetTextDirect(String());
  TypeAt(0, u'.');
  EXPECT_EQ(dd.Text(), u"0.");
  EXPECT_EQ(dd.SelStart(), 2);
  dd.SetTextDirect(u"12.3");
  TypeAt(1, u'.');  // a second separator moves the caret behind the first
  EXPECT_EQ(dd.Text(), u"12.3");
  EXPECT_EQ(dd.SelStart(), 3);

  // A separator only three or more places from a thousand separator.
  dd.SetTextDirect(u"1,234");
  TypeAt(4, u'.');
  EXPECT_EQ(dd.Text(), u"1,234");
  TypeAt(5, u'.');
  EXPECT_EQ(dd.Text(), u"1,234.");

  TAdvCustomDropDown whole;
  whole.SetEditType(ekFloat);
  whole.SetTextDirect(String());
  SimulateKey(whole, VK_OEM_PERIOD, 0, u".");
  EXPECT_EQ(whole.Text(), String());  // precision 0 takes no separator
}

TEST_F(TypedFixture, PrecisionReformatsTheValue) {
  dd.SetEditType(ekFloat);
  dd.SetTextDirect(u"1.5");
  dd.SetPrecision(3);
  EXPECT_EQ(dd.Text(), u"1.500");
  dd.SetTextDirect(u"no number");
  dd.SetPrecision(1);
  EXPECT_EQ(dd.Text(), u"0.0");
}

// The value of a text: the decimal and money kinds drop thousand separators before the program's
// conversion; the text kind reads "." only; what does not convert is 0.
TEST_F(TypedFixture, FloatValuesOfTextsWithCommas) {
  struct Case {
    const char16_t* text;
    double decimal, plain;
  } cases[] = {
      {u"1,000", 1000, 0}, {u"1,234.56", 1234.56, 0}, {u"-0", 0, 0},
      {u"1e3", 1000, 1000}, {u" 12 ", 12, 12},          {u"12abc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    for (TDropDownEditType kind : {ekFloat, ekMoney}) {
      dd.SetEditType(kind);
      dd.SetTextDirect(c.text);
      EXPECT_DOUBLE_EQ(dd.GetFloatValue(), c.decimal);
    }
    dd.SetEditType(ekText);
    dd.SetTextDirect(c.text);
    EXPECT_DOUBLE_EQ(dd.GetFloatValue(), c.plain);
  }
}

TEST_F(TypedFixture, MoneyFormatsThousandsAndRegroupsWhileTyping) {
  dd.SetEditType(ekMoney);
  dd.SetPrecision(2);
  dd.WriteText(u"1234.5");
  EXPECT_EQ(dd.Text(), u"1,234.50");
  EXPECT_EQ(dd.SavedText(), u"1,234.50");
  TypeAt(3, u'9');  // after "1,2"
  EXPECT_EQ(dd.Text(), u"12,934.50");
  EXPECT_EQ(dd.SelStart(), 4);  // still right after the typed digit
  EXPECT_DOUBLE_EQ(dd.GetFloatValue(), 12934.5);
  TypeAt(2, u',');
  EXPECT_EQ(dd.Text(), u"12,934.50");  // the thousand separator is not typed
  dd.WriteText(String());
  EXPECT_EQ(dd.Text(), u"0.00");
}

TEST_F(TypedFixture, IntegerRefusesLettersMinusAndBadPastes) {
  dd.SetEditType(ekInteger);
  dd.WriteText(u"1234");
  TypeAt(4, u'a');
  TypeAt(4, u'-');
  EXPECT_EQ(dd.Text(), u"1234");
  TypeAt(4, u'5');
  EXPECT_EQ(dd.Text(), u"12345");

  dd.WriteText(u"1234");
  SetClipboardText(u"abc");
  dd.SetSelStart(1);
  SimulateKey(dd, 'V', ssCtrl);
  EXPECT_EQ(dd.Text(), u"1234");
  EXPECT_EQ(dd.SelStart(), 4);  // only the selection moves: the caret after the paste's place

  SetClipboardText(u"12");
  dd.SetSelStart(2);
  dd.SetSelLength(2);
  SimulateKey(dd, 'V', ssCtrl);
  EXPECT_EQ(dd.Text(), u"1212");
  EXPECT_EQ(dd.SelStart(), 2);
  EXPECT_EQ(dd.SelLength(), 2);

  dd.SetTextDirect(String());
  dd.HandleFocusChange(false);
  EXPECT_EQ(dd.Text(), u"0");
}

TEST_F(TypedFixture, TypingOverTheWholeValueReportsNoChangeButEmptyingDoes) {
  dd.SetEditType(ekInteger);
  dd.WriteText(u"42");
  int changes = 0;
  dd.OnChange = [&](TCustomEdit*) { ++changes; };
  dd.SelectAll();
  Type(u'7');
  EXPECT_EQ(dd.Text(), u"7");
  EXPECT_EQ(changes, 0);
  dd.SelectAll();
  SimulateKey(dd, VK_BACK, 0, String(1, char16_t(8)));
  EXPECT_EQ(dd.Text(), String());
  EXPECT_EQ(changes, 1);
  // A refused key over the selected value leaves the next change reported.
  dd.WriteText(u"5");
  changes = 0;
  dd.SelectAll();
  Type(u'x');
  dd.SetSelStart(1);
  Type(u'6');
  EXPECT_EQ(dd.Text(), u"56");
  EXPECT_EQ(changes, 1);
}

TEST_F(TypedFixture, HexCaseAndPasswordKinds) {
  dd.SetEditType(ekHex);
  dd.WriteText(u"ff");
  EXPECT_EQ(dd.Text(), u"FF");
  EXPECT_DOUBLE_EQ(dd.GetFloatValue(), 255);
  TypeAt(2, u'g');
  EXPECT_EQ(dd.Text(), u"FF");

  TAdvCustomDropDown upper;
  upper.SetEditType(ekUpperCase);
  SimulateKey(upper, 'A', 0, u"a");
  EXPECT_EQ(upper.Text(), u"A");

  TAdvCustomDropDown mixed;
  mixed.SetEditType(ekMixedCase);
  for (char16_t c : String(u"ab cd")) SimulateKey(mixed, TKey(c == u' ' ? VK_SPACE : c - 32), 0, String(1, c));
  EXPECT_EQ(mixed.Text(), u"Ab Cd");
  EXPECT_EQ(mixed.SelStart(), 5);

  TAdvCustomDropDown secret;
  secret.SetEditType(ekPassword);
  EXPECT_EQ(secret.PasswordChar(), u'*');
  secret.WriteText(u"pw");
  SetClipboardText(u"unchanged");
  secret.SelectAll();
  SimulateKey(secret, 'C', ssCtrl);
  SimulateKey(secret, 'X', ssCtrl);
  EXPECT_EQ(ClipboardText(), u"unchanged");
  EXPECT_EQ(secret.Text(), u"pw");
}

TEST_F(TypedFixture, NonEditableDropDownIgnoresTypingAndCuts) {
  dd.WriteText(u"fixed");
  dd.SetEditorEnabled(false);
  TypeAt(5, u'x');
  EXPECT_EQ(dd.Text(), u"fixed");
  SetClipboardText(u"clip");
  dd.SelectAll();
  dd.CutToClipboard();
  EXPECT_EQ(dd.Text(), u"fixed");
  EXPECT_EQ(ClipboardText(), u"clip");
}

TEST_F(TypedFixture, EditTypeChangeResetsAnUnfitText) {
  dd.SetTextDirect(u"abc");
  dd.SetEditType(ekInteger);
  EXPECT_EQ(dd.Text(), u"0");
  dd.SetTextDirect(u"1,5x");
  dd.SetEditType(ekFloat);
  EXPECT_EQ(dd.Text(), u"0");
}

TEST_F(TypedFixture, FocusSelectsOrPlacesTheCaretAndFormatsOnLeaving) {
  dd.SetEditType(ekFloat);
  dd.SetPrecision(2);
  dd.WriteText(u"12.5");
  EXPECT_EQ(dd.Text(), u"12.50");
  dd.HandleFocusChange(true);
  EXPECT_EQ(dd.SelLength(), 5);  // AutoSelect
  dd.HandleFocusChange(false);
  dd.SetAutoSelect(false);
  dd.HandleFocusChange(true);
  EXPECT_EQ(dd.SelStart(), 2);
  EXPECT_EQ(dd.SelLength(), 0);
  dd.SetTextDirect(u"3.1");
  dd.HandleFocusChange(false);
  EXPECT_EQ(dd.Text(), u"3.10");
  dd.SetTextDirect(String());
  dd.HandleFocusChange(false);
  EXPECT_EQ(dd.Text(), u"0.00");
}
