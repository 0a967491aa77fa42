/*
 * Runs the text, number, date and cell helpers through small tables of inputs and expected
 * results, then checks how opacity and a colour key act on a window. The helper tests share a
 * fixture that saves the process-wide format settings and puts them back, because number
 * extraction takes its separators from there. Many helpers answer through a reference parameter,
 * so the tests also look at what a failed call leaves in it. Positions in text count from 1, with
 * 0 for not found. The window test needs no fixture and reads its results back from a form.
 */
#include "controls/foundation/AdvUtil.h"

#include "platform/runtime/FormatSettings.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {

// Restores the process's format settings after a test changes them.
class AdvUtilTest : public ::testing::Test {
protected:
  void SetUp() override { FSaved = FormatSettings(); }
  // TearDown runs after a failed assertion too, so changed separators cannot leak into the next
  // test.
  void TearDown() override { FormatSettings() = FSaved; }

private:
  TFormatSettings FSaved;
};

TEST_F(AdvUtilTest, TextTypes) {
  struct Case {
    const char16_t* Text;
    bool AllowHtml;
    int Type;
  };
  // HTML is reported only when allowed: "a</b>" is 1 with the flag and 0 without, and a lone <br>
  // does not count. The texts are plain pointers, so the last one ends at its embedded zero and is
  // two characters long.
  const Case cases[] = {
      {u"", true, 0},           {u"=A1", true, 3},      {u"{\\rtf1 x}", true, 2},
      {u"a</b>", true, 1},      {u"a</b>", false, 0},   {u"<B>x", true, 1},
      {u"a<br>b", true, 0},     {u"plain", true, 0},    {u"|\\\0a", false, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(GetTextType(c.Text, c.AllowHtml), c.Type) << String(c.Text).size();
  // An encoded wide text whose first character is "=" is a formula.
  EXPECT_EQ(GetTextType(EncodeWideCellText(u"=SUM"), false), 3);
  // Type 5 is for encoded text with no formula in it. The encoding is looked through first, which
  // is why "=SUM" above gives 3.
  EXPECT_EQ(GetTextType(EncodeWideCellText(u"x"), false), 5);
}

TEST_F(AdvUtilTest, NumberClassification) {
  struct Case {
    const char16_t* Text;
    int Kind;
  };
  // 0 is a whole number, 1 has a decimal or thousand separator, 5 has an exponent and 2 is no
  // number. A lone minus passes as 0, a leading plus does not pass, and "1,23,456" fails because
  // its middle group has two digits. Full-width digits count as digits.
  const Case cases[] = {
      {u"12", 0},     {u"-12", 0},    {u"-", 0},     {u"1.5", 1},      {u"1,234", 1},
      {u"1e5", 5},    {u"1.5E-3", 5}, {u"1e", 2},    {u"1.2.3", 2},    {u"+5", 2},
      {u"", 2},       {u"1,23,456", 2}, {u"e5", 2},  {u"1-2", 2},      {u"１２", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyNumberText(c.Text), c.Kind) << StringToUtf8(c.Text);
}

TEST_F(AdvUtilTest, NumberExtraction) {
  // Parentheses mean a negative amount. The thousand separator goes, and the last zero stays
  // because the result is text.
  EXPECT_EQ(ExtractNumberText(u"(1,234.50)"), u"-1234.50");
  EXPECT_EQ(ExtractNumberText(u"-$12"), u"-12");
  EXPECT_EQ(ExtractNumberText(u"  42 kg"), u"42");
  EXPECT_EQ(ExtractNumberText(u""), u"");
  FormatSettings().DecimalSeparator = u',';
  FormatSettings().ThousandSeparator = u'.';
  // Separators are read by the current settings, but the result is always written with a point:
  // "1.234,5" becomes "1234.5".
  EXPECT_EQ(ExtractNumberText(u"1.234,5"), u"1234.5");
}

TEST_F(AdvUtilTest, Dates) {
  // Two-digit years get their century here, 99 becoming 1999 and 05 becoming 2005. A result of 0
  // means no date, as for a text with only two parts.
  EXPECT_EQ(ParseDateUS(u"12/31/99"), EncodeDate(1999, 12, 31));
  EXPECT_EQ(ParseDateUS(u"1-2-05"), EncodeDate(2005, 1, 2));
  EXPECT_EQ(ParseDateUS(u"12/31"), 0);
  EXPECT_EQ(ParseDateEU(u"31.12.99"), EncodeDate(1999, 12, 31));
  EXPECT_EQ(ParseDateEU(u"1/2/2010"), EncodeDate(2010, 2, 1));   // a full year stays as written
  EXPECT_EQ(ParseDateEU(u"31/2/10"), 0);                          // out of range: not a date
  EXPECT_EQ(ParseDateUS(u"a/b/c"), 0);
  // Only the shape is looked at, three parts with none missing at either end. No calendar check is
  // made, so a text may pass here and still not parse.
  EXPECT_TRUE(LooksLikeDate(u"1/2/3"));
  EXPECT_FALSE(LooksLikeDate(u"/1/2"));
  EXPECT_FALSE(LooksLikeDate(u"1//"));

  const TDateTime jan31 = EncodeDate(2010, 1, 31);
  // A day that the target month lacks falls back to that month's last: 31 January plus one month
  // is 28 February. Whole years carry over, so 14 months lead to 31 March 2011.
  EXPECT_EQ(IncDateByParts(0, 1, 0, 0, jan31), EncodeDate(2010, 2, 28));
  EXPECT_EQ(IncDateByParts(0, 14, 0, 0, jan31), EncodeDate(2011, 3, 31));
  EXPECT_EQ(IncDateByParts(0, -1, 0, 0, jan31), EncodeDate(2009, 12, 31));
  EXPECT_EQ(IncDateByParts(1, 0, 0, 0, EncodeDate(2012, 2, 29)), EncodeDate(2013, 2, 28));
  EXPECT_EQ(IncDateByParts(0, 0, 3, 0, jan31), jan31 + 3);
  // A fourth argument other than zero pushes the others aside: the year and the month given here
  // are ignored and the date moves by seven days.
  EXPECT_EQ(IncDateByParts(1, 1, 0, 7, jan31), jan31 + 7);
}

TEST_F(AdvUtilTest, RowColumnReferences) {
  TPoint p{-1, -1};
  EXPECT_TRUE(ParseRowColRef(u"R12C3", p));
  // The point holds the column in x and the row in y, the reverse of the order in the text.
  EXPECT_EQ(p, (TPoint{3, 12}));
  for (const char16_t* bad : {u"R1", u"RC", u"X1C2", u"R1X2", u"R1C"}) {
    // Starting from -1 shows that a refused text leaves the point untouched, even where the row
    // part was readable, as in "R1C".
    TPoint q{-1, -1};
    EXPECT_FALSE(ParseRowColRef(bad, q)) << StringToUtf8(bad);
    EXPECT_EQ(q, (TPoint{-1, -1}));
  }
  EXPECT_TRUE(ParseRowColRef(u"r2c5", p));
  EXPECT_EQ(p, (TPoint{5, 2}));
}

TEST_F(AdvUtilTest, MixedCase) {
  // A capital follows a blank, an apostrophe, a hyphen and a leading "mc". Of the Roman numerals
  // tried, "ii" is set in capitals and "viii" is treated as a word.
  EXPECT_EQ(ToMixedCase(u"john o'neil-smith"), u"John O'Neil-Smith");
  EXPECT_EQ(ToMixedCase(u"ronald mcdonald"), u"Ronald McDonald");
  EXPECT_EQ(ToMixedCase(u"mcdonald"), u"McDonald");
  EXPECT_EQ(ToMixedCase(u"henry viii"), u"Henry Viii");
  EXPECT_EQ(ToMixedCase(u"john smith ii"), u"John Smith II");
}

TEST_F(AdvUtilTest, SmallFunctions) {
  // A limit of 0 counts as not set: -3 is raised to a minimum of 1, but a minimum of 0 lets it
  // through.
  EXPECT_EQ(ClampToLimits(5, 0, 0), 5);
  EXPECT_EQ(ClampToLimits(50, 0, 10), 10);
  EXPECT_EQ(ClampToLimits(-3, 1, 10), 1);
  EXPECT_EQ(ClampToLimits(-3, 0, 10), -3);
  // The right edge belongs to the rectangle, since these are cell numbers: column 3 is inside {1,
  // 1, 3, 3}, unlike in a pixel rectangle.
  EXPECT_TRUE(PointInGridRect({1, 1, 3, 3}, 3, 1));
  EXPECT_FALSE(PointInGridRect({1, 1, 3, 3}, 4, 1));

  TStringList list;
  SplitToList(u"|", u"a|b|", list);
  // A separator at the end makes one more, empty, part.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[2], u"");

  String text = u"key=value=x", field;
  // Only the first separator cuts, so "value=x" stays whole. Without any separator the field is
  // emptied and the text is kept.
  TakeFirstField(text, u"=", field);
  EXPECT_EQ(field, u"key");
  EXPECT_EQ(text, u"value=x");
  text = u"none";
  TakeFirstField(text, u"=", field);
  EXPECT_EQ(field, u"");
  EXPECT_EQ(text, u"none");

  int pos = 99;
  EXPECT_EQ(FindCharPos(u'z', u"abc", pos), 0);
  EXPECT_EQ(pos, 99);
  EXPECT_EQ(UpperPos(u"BC", u"abc"), 2);
  EXPECT_EQ(CountCharOccurrences(u'a', u"banana"), 3);
}

TEST_F(AdvUtilTest, LineBreakEncodingsRoundTrip) {
  // Joined in pieces, because a literal passed as a pointer would end at the zero.
  const String text = String(u"a\r\nb") + char16_t(0) + u"c";
  const String encoded = EncodeCellLineBreaks(text);
  EXPECT_EQ(encoded.find(u'\r'), String::npos);
  EXPECT_EQ(DecodeCellLineBreaks(encoded, true), text);
  // Without multi-line the text is cut at its first break, and the rest is dropped.
  EXPECT_EQ(DecodeCellLineBreaks(encoded, false), u"a");
  EXPECT_EQ(EncodeCellLineBreaks(u"a\nb"), u"a\nb");  // no CR: unchanged

  EXPECT_EQ(CountTextLines(u"a\r\nb", true), 2);
  EXPECT_EQ(CountTextLines(u"a\r\n", true), 1);
  EXPECT_EQ(CountTextLines(u"a\r\nb", false), 1);

  String rest = u"one\r\ntwo\r\nthree", first;
  CutFirstLine(rest, true, first);
  EXPECT_EQ(first, u"one");
  EXPECT_EQ(rest, u"two\r\nthree");
  // With false the lines after the first are thrown away: "three" ends up in neither string.
  CutFirstLine(rest, false, first);
  EXPECT_EQ(first, u"two");
  EXPECT_EQ(rest, u"");

  String csv = u"x\r\ny";
  QuoteCsvField(csv);
  // The break becomes the single character 11, which keeps the field on one line of the file.
  // Restoring brings back CR LF but leaves the quotes on.
  EXPECT_EQ(csv, String(u"\"x") + char16_t(11) + u"y\"");
  RestoreCsvLineBreaks(csv);
  EXPECT_EQ(csv, u"\"x\r\ny\"");

  String tilde = u"a~b";
  DecodeTildeLineBreaks(tilde);
  EXPECT_EQ(tilde, u"a\r\nb");
  tilde = u"^";
  DecodeTildeLineBreaks(tilde);
  EXPECT_EQ(tilde, u"");

  // The escape turns into a lone CR, not CR LF.
  EXPECT_EQ(ExpandNewlineEscapes(u"a\\nb"), u"a\rb");
  EXPECT_EQ(UndoubleChar(u'"', u"say \"\"hi\"\""), u"say \"hi\"");
  EXPECT_EQ(DecodeWideCellText(EncodeWideCellText(u"日本")), u"日本");
  EXPECT_EQ(DecodeWideCellText(u"plain"), u"plain");
}

TEST_F(AdvUtilTest, ClosingQuotes) {
  int pos = 0;
  EXPECT_TRUE(FindClosingQuote(u'"', u"ab\"", pos));
  EXPECT_EQ(pos, 3);
  // The quotes stand at 2, 3 and 4. The first two are a doubled quote, so the one at 4 closes.
  EXPECT_TRUE(FindClosingQuote(u'"', u"a\"\"\"b", pos));  // a run of three: the last one closes
  EXPECT_EQ(pos, 4);
  EXPECT_FALSE(FindClosingQuote(u'"', u"a\"\"b", pos));   // a doubled quote does not close
  EXPECT_EQ(CountClosingQuotes(u'"', u"a\",b\",c\""), 3);
}

TEST_F(AdvUtilTest, Urls) {
  String result;
  EXPECT_TRUE(InsertUrlAnchor(u"see http://x.org/a?b=1 <now>", u"HTTP://", result));
  // The scheme is matched without regard to case. The link ends before the question mark, and the
  // text around it is escaped so that it cannot be read as tags.
  EXPECT_EQ(result, u"see <a href=\"http://x.org/a\">http://x.org/a</a>?b=1 &lt;now&gt;");
  EXPECT_FALSE(InsertUrlAnchor(u"no link", u"HTTP://", result));
  EXPECT_TRUE(ContainsUrl(u"mailto:a@b"));
  String url = u"https://example.org/x";
  StripUrlScheme(url);
  EXPECT_EQ(url, u"example.org/x");
  url = u"mailto:a@b";
  StripUrlScheme(url);
  EXPECT_EQ(url, u"a@b");
}

}  // namespace

TEST(LayeredWindows, AlphaAndColourKeyReachTheWindow) {
  TForm form;
  form.SetColor(clRed);
  form.SetClientText(String());
  form.SetClientSize(40, 30);
  TCustomControl face;
  face.SetColor(clBlue);
  face.SetParent(&form);
  // The blue face covers x = 10 to 29 and y = 5 to 19 of the red form.
  face.SetBounds(10, 5, 20, 15);
  EXPECT_EQ(form.WindowOpacity(), 255);
  EXPECT_FALSE(form.HasWindowRegion());

  EXPECT_TRUE(CallSetLayeredWindowAttributes(&form, 0, 200, LWA_ALPHA));
  EXPECT_EQ(form.WindowOpacity(), 200);
  EXPECT_FALSE(form.HasWindowRegion()) << "alpha alone cuts nothing";
  EXPECT_TRUE(CallUpdateLayeredWindow(&form, 128));
  EXPECT_EQ(form.WindowOpacity(), 128);

  // The red of the form is keyed out: the blue face alone is left of the window.
  EXPECT_TRUE(CallSetLayeredWindowAttributes(&form, clRed, 0, LWA_COLORKEY));
  EXPECT_EQ(form.WindowOpacity(), 128) << "the colour key leaves the alpha alone";
  ASSERT_TRUE(form.HasWindowRegion());
  const struct {
    int x, y;
    bool in;
  } points[] = {{2, 2, false}, {10, 5, true}, {29, 19, true}, {30, 19, false}, {29, 20, false}, {39, 29, false}};
  for (const auto& p : points) EXPECT_EQ(form.InWindowRegion(p.x, p.y), p.in) << p.x << "," << p.y;
  // An empty region removes the cut-out and does not hide the window, so the keyed red area
  // belongs to it again.
  form.SetWindowRegion({});
  EXPECT_TRUE(form.InWindowRegion(2, 2));

  EXPECT_FALSE(CallSetLayeredWindowAttributes(nullptr, 0, 200, LWA_ALPHA)) << "no window, no success";
  EXPECT_FALSE(CallUpdateLayeredWindow(nullptr, 200));
}
