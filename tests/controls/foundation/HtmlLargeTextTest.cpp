// Large texts in the mini-HTML renderers and text functions: a text of a million characters is
// laid out, drawn and made plain text with the results its lines give one by one, and the
// one-pass rewrites of the text give what replacing in place and searching again gives.
#include "controls/foundation/GridHtmlRenderer.h"
#include "controls/foundation/GridHtmlText.h"
#include "controls/foundation/HtmlRoutines.h"

#include "HtmlTestUtil.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// ---- the rules as first written: each change made in place, the search started again

String EntitiesInPlace(String s, const String& amp) {
  // The comparison is made without regard to case, so "&AmP;" and "&eUrO;" match these lower-case
  // names too.
  static const char16_t* const kNamed[][2] = {
      {u"&quot;", u"\""},    {u"&sect;", u"\u00A7"}, {u"&permil;", u"\u2030"},
      {u"&reg;", u"\u00AE"}, {u"&copy;", u"\u00A9"}, {u"&para;", u"\u00B6"},
      {u"&trade;", u"\u2122"}, {u"&euro;", u"\u20AC"}};
  // Rounds repeat until one changes nothing, which also resolves entities that a replacement
  // uncovers: "&amp;quot;" becomes "&quot;" and then a quote mark. Each replacement leaves the
  // text shorter, even with "&&" for "&amp;", so the loop ends.
  for (bool replaced = true; replaced;) {
    replaced = ReplaceFirstIgnoreCase(u"&amp;", amp, s);
    // The |= calls the replacement for each name even when an earlier one already matched; a
    // short-circuiting || would skip the rest of the round.
    for (const auto& e : kNamed) replaced |= ReplaceFirstIgnoreCase(e[0], e[1], s);
  }
  return s;
}

// Turns "<#name>" into "#name". In "<#a<#b>c>" the first "<" takes the first ">" with it, giving
// "#a<#bc>", and the second placeholder takes the last one, giving "#a#bc".
String PlaceholdersInPlace(const String& text, bool firstOnly) {
  String out = text;
  size_t from = 0;
  for (;;) {
    size_t at = out.find(u"<#", from);
    if (at == String::npos) return out;
    out.erase(at, 1);
    size_t close = out.find(u'>', at);
    // A placeholder that is never closed still loses its "<"; the rest stays as it is.
    if (close != String::npos) out.erase(close, 1);
    if (firstOnly) return out;
    // The search goes on at the "#" kept, so a "<#" formed with a character to its left stays:
    // "<<#>" gives "<#".
    from = at;
  }
}

// Removes each block from its opener to the first closer after it. Blocks do not nest:
// "<z><z>a</z></z>" leaves "</z>". An opener without a closer ends the work with the rest kept.
String BlocksInPlace(String text, const String& opener, const String& closer) {
  size_t from = 0;
  for (;;) {
    size_t open = text.find(opener, from);
    if (open == String::npos) return text;
    size_t close = text.find(closer, open + opener.size());
    if (close == String::npos) return text;
    text.erase(open, close + closer.size() - open);
    from = open;
  }
}

String PlainTextInPlace(const String& text) {
  // The breaks must become CR LF before the loop below, which drops whatever stands between "<"
  // and ">".
  String s = ReplaceAllIgnoreCase(text, u"<BR>", u"\r\n");
  s = ReplaceAllIgnoreCase(s, u"<HR>", u"\r\n");
  // BlocksInPlace compares case exactly, hence a pass for each spelling; "<z>a</Z>" is no block,
  // and only its tags go.
  s = BlocksInPlace(s, u"<z>", u"</z>");
  s = BlocksInPlace(s, u"<Z>", u"</Z>");
  String out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'<') {
      size_t close = s.find(u'>', i + 1);
      // A "<" with no ">" after it is no tag, so it and the text behind it are kept.
      if (close == String::npos) return out + s.substr(i);
      i = close;
      continue;
    }
    out.push_back(s[i]);
  }
  return out;
}

// Short texts of pieces that make and break entities, placeholders and hidden blocks.
std::vector<String> PieceTexts() {
  static const char16_t* const kPieces[] = {
      u"&",     u"amp;",  u"&amp;", u"&AMP;", u"quot;", u"&Quot;", u"&euro;", u"&reg", u";",
      u"a",     u"<",     u"#",     u">",     u"<#",    u"<z>",    u"</z>",   u"<Z>",   u"</Z>",
      u" ",     u"x",     u"&para;", u"p",    u"z>",    u"</"};
  std::vector<String> texts = {u"", u"&amp;quot;", u"&amp;amp;", u"&AmP;eUrO;", u"<#a<#b>c>",
                               u"<#a<>#b", u"<<#>", u"<z>a</z>b<z>c", u"<z><z>a</z></z>"};
  // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
  std::mt19937 random(20261212);
  std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1), length(1, 12);
  for (int n = 0; n < 3000; ++n) {
    String s;
    for (size_t k = length(random); k > 0; --k) s += kPieces[piece(random)];
    texts.push_back(s);
  }
  return texts;
}

// ---- a million characters of lines that each wrap the same way

const String kLine = u"quilt &amp; photo <B>album</B> &lt;page&gt; <#ph> &euro; of words<BR>";

String Lines(size_t count) {
  String s;
  s.reserve(kLine.size() * count);
  for (size_t i = 0; i < count; ++i) s += kLine;
  return s;
}

// 14285 + 1 = 14286 repeats of a line of 69 characters, close to a million in all.
constexpr size_t kMillionLines = 1000000 / 70 + 1;

struct TLayout {
  int extentX = 0, extentY = 0, anchors = 0;
  String plain;
};

// Measures text with DrawHtmlText, or with the grid's build, in a rectangle that wraps kLine.
TLayout Measure(const String& text, bool grid) {
  THtmlProbe p(120, 200);
  if (grid) {
    String title, id, value, type;
    TRect controlRect;
    DrawHtmlTextEx(p.Canvas(), text, p.rect, nullptr, -1, -1, -1, -1, 2, false, true, false, false,
                   true, false, true, false, 1.0, clBlue, clNone, clNone, clGray, p.href, p.plain,
                   p.focusHref, title, p.extentX, p.extentY, p.anchors, p.hitIndex, p.hitRect,
                   controlRect, id, value, type, nullptr, nullptr, nullptr, false);
  } else {
    p.Measure(text);
  }
  return {p.extentX, p.extentY, p.anchors, p.plain};
}

}  // namespace

TEST(HtmlLargeText, OnePassRewritesGiveWhatChangesInPlaceGive) {
  for (const String& s : PieceTexts()) {
    SCOPED_TRACE(StringToUtf8(s));
    EXPECT_EQ(ReplaceHtmlEntities(s, u"&"), EntitiesInPlace(s, u"&"));
    // With "&&" a replaced "&amp;" leaves two ampersands, so the order of replacing and rescanning
    // can show in the result.
    EXPECT_EQ(ReplaceHtmlEntities(s, u"&&"), EntitiesInPlace(s, u"&&"));
    EXPECT_EQ(UnwrapHtmlPlaceholders(s, false), PlaceholdersInPlace(s, false));
    EXPECT_EQ(UnwrapHtmlPlaceholders(s, true), PlaceholdersInPlace(s, true));
    EXPECT_EQ(HtmlToPlainText(s), PlainTextInPlace(s));
  }
}

TEST(HtmlLargeText, AMillionCharactersMeasureAsTheirLines) {
  for (bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "plain");
    const TLayout one = Measure(Lines(1), grid), two = Measure(Lines(2), grid);
    // The difference of two lines and one cancels whatever a text adds to its height only once.
    const int lineHeight = two.extentY - one.extentY;
    ASSERT_GT(lineHeight, one.extentY / 2) << "each line wraps alike";
    const TLayout all = Measure(Lines(kMillionLines), grid);
    // The first line is already in one.extentY, so the other 14285 add one line height each.
    EXPECT_EQ(all.extentY, one.extentY + lineHeight * int(kMillionLines - 1));
    EXPECT_EQ(all.extentX, one.extentX);
    String plain;
    for (size_t i = 0; i < kMillionLines; ++i) plain += one.plain;
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing both long texts.
    EXPECT_TRUE(all.plain == plain);
  }
}

TEST(HtmlLargeText, AMillionCharactersDrawAsTheLinesThatFit) {
  THtmlProbe few(400, 200), all(400, 200);
  few.Run(Lines(40));
  all.Run(Lines(kMillionLines));
  // Ink over more than 150 of the 200 rows shows that forty lines reach far down the rectangle;
  // otherwise equal images would say little about where drawing stops.
  EXPECT_GT(few.AnyInk(few.rect).Height(), 150);
  EXPECT_TRUE(few.bitmap.Image() == all.bitmap.Image());
  EXPECT_EQ(all.plain, few.plain);
}

TEST(HtmlLargeText, PlainTextOfAMillionCharacters) {
  // The tail tells the two functions apart: HtmlToPlainText drops the hidden block with its text,
  // while HtmlToPlainTextEx keeps "hidden". The "<#x>" leaves nothing in either.
  const String text = Lines(kMillionLines) + u"<z>hidden</z><#x>";
  String plain, plainEx;
  const String onePlain = HtmlToPlainText(kLine), onePlainEx = HtmlToPlainTextEx(kLine);
  for (size_t i = 0; i < kMillionLines; ++i) {
    plain += onePlain;
    plainEx += onePlainEx;
  }
  EXPECT_TRUE(HtmlToPlainText(text) == plain);
  EXPECT_TRUE(HtmlToPlainTextEx(text) == plainEx + u"hidden");
}
