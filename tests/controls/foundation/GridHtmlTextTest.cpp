/*
 * Runs the grid's HTML string functions on literal cell texts, without a window or a canvas. They
 * strip tags, convert entities, read and rewrite CONTROL elements and mark search hits. Where one
 * function undoes another, the result of the first is fed to the second and the starting text is
 * expected back, so a change to one side has to be matched in the other. Rewritten elements are
 * parsed again into a THtmlControlTag, so most of their checks do not depend on attribute order.
 */
#include "controls/foundation/GridHtmlText.h"

#include <gtest/gtest.h>

namespace {

TEST(GridHtmlText, PlainText) {
  EXPECT_EQ(HtmlToPlainTextEx(u"a<br>b<b>c</b>"), u"a\r\nbc");
  EXPECT_EQ(HtmlToPlainTextEx(u"x < y"), u"x < y");
  EXPECT_EQ(HtmlToPlainTextEx(u"<Z>h</Z>s"), u"hs");
  // Only tags are handled here: the entity passes through as it stands.
  EXPECT_EQ(HtmlToPlainTextEx(u"1<HR>2&amp;"), u"1\r\n2&amp;");
}

TEST(GridHtmlText, EscapeAndUnescape) {
  EXPECT_EQ(EscapeHtmlText(u"a&b", false), u"a&amp;b");
  // The flag decides about accented letters alone; with false, "&", angle brackets and quotes are
  // still converted.
  EXPECT_EQ(EscapeHtmlText(u"café", true), u"caf&eacute;");
  EXPECT_EQ(EscapeHtmlText(u"café", false), u"café");
  EXPECT_EQ(EscapeHtmlText(u"<\"x\">", false), u"&lt;&quot;x&quot;&gt;");
  EXPECT_EQ(UnescapeHtmlText(u"&Eacute;t&eacute;", true), u"Été");
  EXPECT_EQ(UnescapeHtmlText(u"&Otilde;", true), u"Õ");
  // One pass only: the "&" just produced must not join the "lt;" after it and become "<".
  EXPECT_EQ(UnescapeHtmlText(u"&amp;lt;", false), u"&lt;");
  EXPECT_EQ(UnescapeHtmlText(u"&eacute;", false), u"&eacute;");
  // Entity-like text survives a round trip.
  for (const char16_t* text : {u"*amp; &amp; &eacute; €", u"a&b<c>\"d\"", u"&", u"&&lt;"}) {
    // Text that already looks like an entity has its "&" escaped, so "&eacute;" travels as
    // "&amp;eacute;". Both calls need the same flag.
    EXPECT_EQ(UnescapeHtmlText(EscapeHtmlText(text, true), true), text) << StringToUtf8(text);
    EXPECT_EQ(UnescapeHtmlText(EscapeHtmlText(text, false), false), text) << StringToUtf8(text);
  }
  EXPECT_EQ(HtmlEntityTable.size(), 55u);
}

TEST(GridHtmlText, ControlElements) {
  THtmlControlTag tag;
  ParseHtmlControlTag(u"<CONTROL TYPE=\"check\" ID=\"c1\" VALUE=\"a&amp;b\" WIDTH=\"40\">", tag);
  EXPECT_EQ(tag.Type, u"CHECK");
  EXPECT_EQ(tag.ID, u"c1");
  EXPECT_EQ(tag.Value, u"a&b");
  EXPECT_EQ(tag.Width, u"40");
  EXPECT_EQ(tag.Height, u"");
  // The same tag object is used again, so the empty ID also shows that "c1" from the parse above
  // is gone.
  ParseHtmlControlTag(u"<control id=\"x", tag);  // a missing quote gives an empty value
  EXPECT_EQ(tag.ID, u"");

  const String cell =
      u"<CONTROL TYPE=\"EDIT\" ID=\"e1\" PROP=\"p&eacute;\" MAXLEN=\"5\"> "
      u"<CONTROL TYPE=\"RADIO\" ID=\"r1\" VALUE=\"TRUE\"> "
      u"<CONTROL TYPE=\"BUTTON\" ID=\"b1\"> <CONTROL TYPE=\"EDIT\" ID=\"e2\" MAXLEN=\"x\">";
  EXPECT_TRUE(HasHtmlControl(cell));
  EXPECT_FALSE(HasHtmlControl(u"<b>x</b>"));
  // An empty ID starts the walk and an empty result ends it; the radio button and the button
  // between the two edits are passed over.
  EXPECT_EQ(NextHtmlEditControlId(cell, u""), u"e1");
  EXPECT_EQ(NextHtmlEditControlId(cell, u"e1"), u"e2");
  EXPECT_EQ(NextHtmlEditControlId(cell, u"e2"), u"");
  EXPECT_EQ(GetHtmlControlProp(cell, u"e1"), u"pé");
  EXPECT_EQ(GetHtmlControlMaxLen(cell, u"e1"), 5);
  // A MAXLEN that is no number gives 0, just as an unknown ID does.
  EXPECT_EQ(GetHtmlControlMaxLen(cell, u"e2"), 0);
  EXPECT_EQ(GetHtmlControlMaxLen(cell, u"none"), 0);

  const String cleared = ClearHtmlRadioControls(cell);
  // A rewritten element begins with its ID, whereas the source had TYPE first, so this search
  // finds only the rewritten one.
  ParseHtmlControlTag(cleared.substr(cleared.find(u"<CONTROL ID=\"r1\"")), tag);
  EXPECT_EQ(tag.Value, u"FALSE");
  EXPECT_EQ(tag.Type, u"RADIO");
}

TEST(GridHtmlText, SetValueRewritesTheElementOnly) {
  String text = u"before <CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"old\" WIDTH=\"60\" HEIGHT=\"30\"> after";
  EXPECT_EQ(SetHtmlControlValue(text, u"e1", u"a<b&é"), 1);
  EXPECT_TRUE(text.starts_with(u"before <CONTROL "));
  EXPECT_TRUE(text.ends_with(u"> after"));
  THtmlControlTag tag;
  // Skips the seven characters of "before ".
  ParseHtmlControlTag(text.substr(7), tag);
  EXPECT_EQ(tag.Value, u"a<b&é");
  EXPECT_EQ(tag.Width, u"60");
  EXPECT_EQ(tag.Height, u"30");
  EXPECT_EQ(tag.Type, u"EDIT");

  const String before = text;
  EXPECT_EQ(SetHtmlControlValue(text, u"missing", u"x"), 0);
  EXPECT_EQ(text, before);
}

TEST(GridHtmlText, HighlightRoundTrips) {
  struct Case {
    const char16_t* Text;
    const char16_t* Search;
    bool MatchCase;
    const char16_t* Highlighted;
  };
  // A hit may run across tags, and its marks need not nest with them: in the fourth case the
  // opening mark stands before <b> and the closing one before </b>.
  const Case cases[] = {
      {u"abab", u"ab", true, u"<HI>ab</HI><HI>ab</HI>"},
      {u"abab", u"AB", false, u"<HI>ab</HI><HI>ab</HI>"},
      {u"abab", u"AB", true, u"abab"},
      {u"x<b>ab</b>y", u"ab", true, u"x<HI><b>ab</HI></b>y"},
      {u"a<i>b</i>c", u"abc", true, u"<HI>a<i>b</i>c</HI>"},
  };
  for (const Case& c : cases) {
    const String marked = HighlightHtmlText(c.Text, c.Search, u"HI", c.MatchCase);
    EXPECT_EQ(marked, c.Highlighted) << StringToUtf8(c.Text);
    EXPECT_EQ(UnHighlightHtmlText(marked, u"hi"), c.Text) << StringToUtf8(c.Text);
  }
}

TEST(GridHtmlText, HighlightKeepsTagsBesideVisibleAngles) {
  const String marked = HighlightHtmlText(u"<b>x > y</b>", u"y", u"HI", true);
  // The bare ">" is escaped while marking, so deleting the marks by hand would not give the
  // original back; UnHighlightHtmlText also undoes the escape.
  EXPECT_EQ(marked, u"<b>x &gt; <HI>y</HI></b>");
  EXPECT_EQ(UnHighlightHtmlText(marked, u"HI"), u"<b>x > y</b>");
}

}  // namespace
