/*
 * Runs filter conditions through MatchFilterExpression, which decides whether a value satisfies a
 * condition, and date texts through ParseLocaleDateTime. Both read the shared format settings, so
 * the fixture copies these before a test and puts them back afterwards, leaving tests free to
 * change separators and date formats. Tables of condition, value and expected result cover the
 * operators and groups, while the tests near the end bound the cost of long patterns and the depth
 * of nesting.
 */
#include "controls/foundation/AdvUtil.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

class FilterExpressionTest : public ::testing::Test {
protected:
  // The restore in TearDown also runs when an ASSERT ends a test body early, so changed separators
  // do not leak into the next test.
  void SetUp() override { FSaved = FormatSettings(); }
  void TearDown() override { FormatSettings() = FSaved; }

private:
  TFormatSettings FSaved;
};

struct FilterCase {
  const char16_t* Condition;
  const char16_t* Value;
  bool Match;
};

TEST_F(FilterExpressionTest, ConditionsCaseInsensitive) {
  // Operators apply from left to right without precedence: "a|b&c" refuses "a" just as "(a|b)&c"
  // does, where a stronger "&" would accept it. Blanks outside quotes are dropped, so " a b "
  // equals "ab". ">9" accepts "10" because both are numbers; as text "10" would sort before "9".
  const FilterCase cases[] = {
      {u">10&<20", u"15", true},   {u">10&<20", u"25", false},  {u"A*", u"apple", true},
      {u"A*", u"Apple", true},     {u"A?", u"Apple", false},    {u"!*x*", u"abc", true},
      {u"!*x*", u"box", false},    {u"a|b&c", u"a", false},     {u"(a|b)&c", u"a", false},
      {u"", u"", true},            {u"", u"x", false},          {u"=abc", u"ABC", true},
      {u">m", u"z", true},         {u">m", u"a", false},        {u">=5", u"5", true},
      {u"<=5", u"5", true},        {u"<5", u"5", false},        {u"a^b", u"b", true},
      {u"a;b", u"a", true},        {u"a(b)", u"a", true},       {u"a(b)", u"b", false},
      {u"*b*", u"abc", true},      {u"a*c", u"abbbc", true},    {u"a*c", u"abcd", false},
      {u" a b ", u"ab", true},     {u"\"a b\"", u"a b", true},  {u">\"a b\"", u"a c", true},
      {u">\"a b\"", u"a a", false}, {u">9", u"10", true},
  };
  for (const FilterCase& c : cases)
    EXPECT_EQ(MatchFilterExpression(c.Condition, c.Value, false), c.Match)
        << StringToUtf8(c.Condition) << " / " << StringToUtf8(c.Value);
}

TEST_F(FilterExpressionTest, CaseSensitiveMatching) {
  EXPECT_FALSE(MatchFilterExpression(u"A*", u"apple", true));
  EXPECT_TRUE(MatchFilterExpression(u"a*", u"apple", true));
}

TEST_F(FilterExpressionTest, NumbersFollowTheLocale) {
  FormatSettings().DecimalSeparator = u',';
  FormatSettings().ThousandSeparator = u'.';
  EXPECT_TRUE(MatchFilterExpression(u">12", u"12,5", false));
  EXPECT_FALSE(MatchFilterExpression(u">12", u"11,5", false));
  // With these separators "1.234" reads as 1234 and exceeds 1000. Taken as a decimal point, the
  // dot would give 1.234 and the match would fail.
  EXPECT_TRUE(MatchFilterExpression(u">1000", u"1.234", false));
}

TEST_F(FilterExpressionTest, DatesCompareAsDates) {
  FormatSettings().ShortDateFormat = u"yyyy/MM/dd";
  EXPECT_TRUE(MatchFilterExpression(u">=2010/01/01", u"2010/01/01 12:30", false));
  EXPECT_TRUE(MatchFilterExpression(u">2009/12/31", u"2010/1/1", false));  // by date, not by text
  EXPECT_FALSE(MatchFilterExpression(u"<2010/01/01", u"2010/1/1", false));

  TDateTime value = 0;
  ASSERT_TRUE(ParseLocaleDateTime(u"2010/01/01 10:30", value));
  // The time is the fraction of a day: 10:30 is 10.5 hours, so 10.5 / 24 = 0.4375 is added to the
  // date.
  EXPECT_DOUBLE_EQ(value, EncodeDate(2010, 1, 1) + 10.5 / 24);
  // Each text breaks one rule: a day or month that does not exist, hour 24, minute 60, an hour
  // without minutes, the wrong separator, or no digits.
  for (const char16_t* bad : {u"2010/02/30", u"2010/01/01 24:00", u"2010/13/01", u"2010/01/32",
                              u"2010/01/01 10", u"2010/01/01 10:60", u"2010-01-01", u"x/y/z"})
    EXPECT_FALSE(ParseLocaleDateTime(bad, value)) << StringToUtf8(bad);

  FormatSettings().ShortDateFormat = u"dd.MM.yyyy";
  FormatSettings().DateSeparator = u'.';
  ASSERT_TRUE(ParseLocaleDateTime(u"31.12.1999", value));
  EXPECT_EQ(value, EncodeDate(1999, 12, 31));
}

TEST_F(FilterExpressionTest, HostileConditionsEnd) {
  // An unbalanced group takes the rest of the condition.
  EXPECT_TRUE(MatchFilterExpression(u"(a|b", u"b", false));
  // Deep nesting and many stars stay bounded.
  const String deep = String(1000, u'(') + u"a" + String(1000, u')');
  // This needs kMaxFilterNesting to be at least 1000, since a deeper condition throws instead of
  // matching.
  EXPECT_TRUE(MatchFilterExpression(deep, u"a", false));
  String stars;
  // The final "b" is nowhere in the value, so a matcher that retried every placement of the 300
  // pieces would practically not finish.
  for (int i = 0; i < 300; ++i) stars += u"*a";
  stars += u"*b";
  EXPECT_FALSE(MatchFilterExpression(stars, String(600, u'a'), false));
}

// Groups are read as ranges of the condition; each is normalised as a whole condition is.
TEST_F(FilterExpressionTest, GroupsNormaliseLikeConditions) {
  const FilterCase cases[] = {
      {u"( =a )", u"a", true},
      {u"(\ta\t)|x", u"a", true},
      {u"((b)|(=c))&c", u"c", true},
      {u"((b)|(=c))&c", u"b", false},
      // The second group starts inside the quote the first one opened: to itself its blank
      // stands outside quotes and goes.
      {u"(\")|(a b)", u"ab", true},
      {u"(\")|(a b)", u"a b", false},
      {u"(\")|((a b)|(\"c d\"))", u"cd", true},
      // A ")" beyond the group's own end does not close a "(" inside it.
      {u"((a)|b", u"b", true},
      {u"(a|(b)", u"b", true},
  };
  for (const FilterCase& c : cases)
    EXPECT_EQ(MatchFilterExpression(c.Condition, c.Value, false), c.Match)
        << StringToUtf8(c.Condition) << " / " << StringToUtf8(c.Value);
}

TEST_F(FilterExpressionTest, NestingBeyondTheLimitIsRefused) {
  // No closing brackets are needed, because an unclosed group runs to the end of the condition.
  const String deepest = String(kMaxFilterNesting, u'(') + u"a";
  EXPECT_TRUE(MatchFilterExpression(deepest, u"a", false));
  String chained;
  // Every "a" fails for the value "b", so the match has to come back from the innermost group
  // through all levels.
  for (std::size_t i = 0; i < kMaxFilterNesting; ++i) chained += u"(a|";
  EXPECT_TRUE(MatchFilterExpression(chained + u"b", u"b", false));
  // Past the limit, however long the condition: a clear error at once.
  for (const String& hostile : {String(kMaxFilterNesting + 1, u'('), String(100000, u'('),
                                chained + u"(a|", [] {
                                  String s;
                                  for (int i = 0; i < 100000; ++i) s += u"(a|";
                                  return s;
                                }()}) {
    // The exception is caught by hand because its message is compared as well as its type.
    // ADD_FAILURE does not stop the loop, so the remaining conditions still run.
    try {
      MatchFilterExpression(hostile, u"a", false);
      ADD_FAILURE() << "accepted " << hostile.size() << " characters";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), kSFilterNestingTooDeep);
    }
  }
}

}  // namespace
