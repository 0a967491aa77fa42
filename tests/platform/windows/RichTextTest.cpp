// The rich edit's RTF subset and the control holding it.
#include "platform/windows/RichText.h"
#include "platform/windows/StdControls.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Parses RTF strings and files into runs, stretches of text sharing one format, and compares them
// with runs built by hand. It then writes runs out and parses them again, and finally passes them
// through the edit control. Whatever MakeRun and FontRun are not given stays at its default, which
// the parser must also yield for text without that format. Line ends are a single \n inside runs
// but \r\n in plain text.
TRichRun MakeRun(const String& text, bool b = false, bool i = false, bool u = false, TColor c = clNone) {
  TRichRun r;
  r.Text = text;
  r.Bold = b;
  r.Italic = i;
  r.Underline = u;
  r.Color = c;
  return r;
}
// The size counts half points, as RTF's \fs does, so 32 means 16 points. An empty name or a size
// of 0 stands for the default.
TRichRun FontRun(const String& text, const String& font, int size, bool b = false) {
  TRichRun r = MakeRun(text, b);
  r.FontName = font;
  r.FontSize = size;
  return r;
}
}  // namespace

TEST(RichText, ReadsTheSubset) {
  struct Case {
    const char* name;
    std::string rtf;
    std::vector<TRichRun> runs;
  };
  const Case cases[] = {
      {"plain", "{\\rtf1\\ansi Hello}", {MakeRun(u"Hello")}},
      {"par and tab", "{\\rtf1 a\\par b\\tab c}", {MakeRun(u"a\nb\tc")}},
      {"bold italic underline", "{\\rtf1 x\\b y\\b0\\i z\\i0\\ul w\\ulnone v}",
       {MakeRun(u"x"), MakeRun(u"y", true), MakeRun(u"z", false, true), MakeRun(u"w", false, false, true), MakeRun(u"v")}},
      {"groups restore the format", "{\\rtf1 {\\b bold}plain}", {MakeRun(u"bold", true), MakeRun(u"plain")}},
      {"colour table", "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 red\\cf0 def}",
       {MakeRun(u"red", false, false, false, 0x0000FF), MakeRun(u"def")}},
      {"hex bytes in CP932", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", {MakeRun(u"\u3042")}},
      {"hex bytes in 1252", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}", {MakeRun(u"caf\u00e9")}},
      {"unicode with fallback", "{\\rtf1\\uc1\\u12354?\\u-3?x}", {MakeRun(u"\u3042\uFFFDx")}},
      {"destinations skipped", "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\generator gen;}{\\info{\\title t}}text}",
       {MakeRun(u"text")}},
      {"escapes", "{\\rtf1 \\{a\\}\\\\}", {MakeRun(u"{a}\\")}},
      {"not rtf: plain text", "one\r\ntwo", {MakeRun(u"one\ntwo")}},
      {"cut short", "{\\rtf1 abc\\b", {MakeRun(u"abc")}},
      {"fonts and sizes",
       "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset128 "
       "\\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}\\f1\\fs32 big\\f0\\fs21 small\\plain def}",
       {FontRun(u"big", u"ＭＳ 明朝", 32), FontRun(u"small", u"", 21), MakeRun(u"def")}},
      {"font table without entry groups, another default",
       "{\\rtf1\\deff3{\\fonttbl\\f0 Arial;\\f3 Courier New;}\\f0 a\\f3 c}",
       {FontRun(u"a", u"Arial", 0), MakeRun(u"c")}},
      {"an entry's own destinations skipped", "{\\rtf1{\\fonttbl{\\f1{\\*\\panose 020b0604}Tahoma;}}\\f1 t}",
       {FontRun(u"t", u"Tahoma", 0)}},
      {"an unknown font is the default", "{\\rtf1\\f7 x}", {MakeRun(u"x")}},
      {"sizes kept within bounds", "{\\rtf1\\fs99999 a\\fs1 b\\fs0 c}",
       {FontRun(u"a", u"", 1638), FontRun(u"b", u"", 2), MakeRun(u"c")}},
  };
  // The default font is reported without a name: under \deff0 the text in \f0 has an empty
  // FontName, although the table calls it Arial. Sizes are held between 2 and 1638, so \fs99999
  // gives 1638 and \fs1 gives 2, while \fs0 returns to the default.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseRtf(c.rtf).Runs, c.runs);
  }
}

// Double-byte text takes its bold, italic, font and size from the associated properties after
// \dbch, as LibreOffice writes Japanese text; elsewhere they are another script's and ignored.
TEST(RichText, DoubleByteTextTakesTheAssociatedFormat) {
  TRichRun all = FontRun(u"b", u"Gothic", 40, true);
  // FontRun has no parameter for italic, which \ai sets in the group of b.
  all.Italic = true;
  struct Case {
    const char* name;
    std::string rtf;
    std::vector<TRichRun> runs;
  };
  // In the second case a has no \dbch before it and stays plain. For c, the \ab0 comes after \loch
  // and so does not undo the bold set under \dbch. For d, \plain also ends the effect of \dbch, so
  // the \ab after it is ignored.
  const Case cases[] = {
      {"LibreOffice Writer",
       ReadFileBytes(TestsSourceDir() + u"platform/windows/data/double_byte_format_libreoffice.rtf"),
       {MakeRun(u"写真"), MakeRun(u"太字", true), MakeRun(u"斜体", false, true), FontRun(u"見出し", u"IPAexGothic", 32),
        MakeRun(u"\n")}},
      {"only after dbch",
       "{\\rtf1{\\fonttbl{\\f1 Gothic;}}{\\rtlch\\ab\\afs40 \\ltrch\\loch\\ai a}{\\dbch\\ab\\ai\\af1\\afs40 b}"
       "{\\dbch\\ab\\loch\\ab0 c}{\\dbch\\plain\\ab d}}",
       {MakeRun(u"a"), all, MakeRun(u"c", true), MakeRun(u"d")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseRtf(c.rtf).Runs, c.runs);
  }
}

// Tables are not kept, but their cells' and rows' texts must not run together: a cell's end is a
// tab unless its text ended a paragraph, a row's end ends a paragraph.
TEST(RichText, TableCellsAndRowsStayApart) {
  const String data = TestsSourceDir() + u"platform/windows/data/";
  // The empty middle cell of the first row leaves two tabs in a row. The last cell of a row has no
  // tab, because the line end takes its place.
  const String rows = u"名前\t\t数\r\n山田\t東京\t3\r\n";
  const struct {
    const char* name;
    std::string rtf;
    String plain;
  } cases[] = {
      {"LibreOffice Writer", ReadFileBytes(data + u"table_libreoffice.rtf"), rows + u"表の後\r\n"},
      {"AbiWord", ReadFileBytes(data + u"table_abiword.rtf"), u"\r\n" + rows + u"\r\n表の後\r\n\r\n\r\n"},
      {"pandoc: cells of paragraphs", ReadFileBytes(data + u"table_pandoc.rtf"),
       u"名前\r\n数\r\n山田\r\n東京\r\n3\r\n\r\n表の後\r\n"},
      {"a row's last cell, bold", "{\\rtf1 \\trowd a\\cell{\\b b\\cell}\\row after}", u"a\tb\r\nafter"},
      {"skipped destinations keep theirs", "{\\rtf1 a\\cell{\\*\\x b\\cell\\row}c\\cell\\row}", u"a\tc\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseRtf(c.rtf).PlainText(), c.plain);
  }
  // The bold cell's tab went with the row's end: the runs read back the same once written.
  const TRichText bold = ParseRtf(cases[3].rtf);
  // The index 3 used above names the bold row, so a case inserted before it breaks this check. The
  // tab after a was read before the bold group and is plain; \row stands outside the group, so its
  // line end opens the run of the text that follows.
  EXPECT_EQ(bold.Runs, (std::vector<TRichRun>{MakeRun(u"a\t"), MakeRun(u"b", true), MakeRun(u"\nafter")}));
  EXPECT_EQ(ParseRtf(WriteRtf(bold)), bold);
}

TEST(RichText, HostileInputStaysBounded) {
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 100000; ++i) deep += "{";
  deep += "x";
  EXPECT_TRUE(ParseRtf(deep).Runs.empty());  // beyond the depth limit: skipped
  // The number fits no integer type; only the survival of a single run is checked, not its
  // characters.
  EXPECT_EQ(ParseRtf("{\\rtf1 \\u99999999999999999999 a}").Runs.size(), 1u);
  // z is no hex digit, so the escape is dropped and both letters stay as text. The lone backslash
  // at the end adds nothing.
  EXPECT_EQ(ParseRtf("{\\rtf1 \\'zz\\").Runs, (std::vector<TRichRun>{MakeRun(u"zz")}));
  // Without a colour table, index 99 falls back to the default colour.
  EXPECT_EQ(ParseRtf("{\\rtf1 \\cf99 x}").Runs, (std::vector<TRichRun>{MakeRun(u"x")}));
  // A font table of many long names keeps a bounded number of bounded names.
  std::string fonts = "{\\rtf1{\\fonttbl";
  for (int i = 0; i < 5000; ++i) fonts += "{\\f" + std::to_string(i) + " " + std::string(500, 'n') + ";}";
  fonts += "}\\f1 a\\f4000 b}";
  const TRichText many = ParseRtf(fonts);
  // The lines below index both runs, so a wrong count must stop the test here.
  ASSERT_EQ(many.Runs.size(), 2u);
  EXPECT_EQ(many.Runs[0].FontName, String(64, u'n'));
  EXPECT_EQ(many.Runs[1].FontName, u"");  // beyond the table's bound
}

TEST(RichText, WrittenRtfReadsBackTheSameRuns) {
  TRichText t;
  t.Append(u"写真 ", TRichRun{});
  t.Append(u"bold\n", MakeRun(u"", true));
  // Braces, tab and backslash have a meaning in RTF and must be escaped to come back as text.
  t.Append(u"red {x}\t\\", MakeRun(u"", false, true, true, 0x0000FF));
  // The emoji takes two UTF-16 units, and both must survive.
  t.Append(u"\U0001F600 end", TRichRun{});
  t.Append(u"明朝 28", FontRun(u"", u"ＭＳ 明朝", 28));
  t.Append(u" bold 9", FontRun(u"", u"", 18, true));
  // A semicolon ends a font table entry and braces delimit groups, so this name would break the
  // table if written as it is.
  t.Append(u" semi;colon", FontRun(u"", u"A;B {c}", 0));
  t.Append(u" default", TRichRun{});
  EXPECT_EQ(ParseRtf(WriteRtf(t)), t);
  // Names with characters that the code page lacks: a western one, an emoji, an undecodable byte.
  TRichText names;
  names.Append(u"café", FontRun(u"", u"Café Sans", 0));
  names.Append(u" face", FontRun(u"", u"Face \U0001F600", 0));
  names.Append(u" lost", FontRun(u"", u"\uFFFDal", 0));
  EXPECT_EQ(ParseRtf(WriteRtf(names)), names);
  // Names as another writer's code page gives them read back the same once written.
  for (const char* rtf : {"{\\rtf1\\ansicpg1252{\\fonttbl{\\f5 Caf\\'e9;}}\\f5 x}",
                          "{\\rtf1{\\fonttbl{\\f5\xff\xff\xff\xf8" "al;}}\\f5 At}",
                          "{\\rtf1{\\fonttbl{\\f5 A\\u-10179?\\u-8704?B;}}\\f5 x}",
                          // cut to its bound where a space follows
                          "{\\rtf1{\\fonttbl{\\f5 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bc;}}\\f5 x}"}) {
    // The first reading is compared with the reading of its own output, so this checks that names
    // are stable, not what they are. In the third string, -10179 and -8704 are 0xD83D and 0xDE00,
    // the two halves of U+1F600.
    const TRichText read = ParseRtf(rtf);
    ASSERT_EQ(read.Runs.size(), 1u) << rtf;
    // A name lost on the first reading would pass the comparison below unnoticed.
    EXPECT_FALSE(read.Runs[0].FontName.empty()) << rtf;
    EXPECT_EQ(ParseRtf(WriteRtf(read)), read) << rtf;
  }
  EXPECT_EQ(t.PlainText(), u"写真 bold\r\nred {x}\t\\\U0001F600 end明朝 28 bold 9 semi;colon default");
}

TEST(RichEdit, ControlHoldsTheRunsAndReportsItsSize) {
  TRichEdit edit;
  edit.SetBounds(0, 0, 200, 100);
  int changes = 0, height = 0;
  edit.OnChange = [&](TRichEdit*) { ++changes; };
  edit.OnRequestResize = [&](TRichEdit*, int, int h) { height = h; };
  edit.SetRtf("{\\rtf1 a\\b b\\b0\\par c}");
  // The handler was set before the text, so this shows that loading RTF does not count as a
  // change.
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(edit.RichText().Runs, (std::vector<TRichRun>{MakeRun(u"a"), MakeRun(u"b", true), MakeRun(u"\nc")}));
  EXPECT_EQ(edit.Text(), u"ab\r\nc");
  // The handler overwrites height on the next resize, so the two-line value is kept here.
  int twoLines = height;
  EXPECT_GT(twoLines, 0);
  edit.SimulateTyping(u"\nmore\nlines");
  // The whole string counts as one change, though it adds two line ends.
  EXPECT_EQ(changes, 1);
  EXPECT_GT(height, twoLines);
}

TEST(RichEdit, ControlKeepsFontsAndSizes) {
  TRichEdit edit;
  edit.SetBounds(0, 0, 200, 100);
  TRichText t;
  t.Append(u"big ", FontRun(u"", u"Liberation Serif", 32));
  t.Append(u"plain", TRichRun{});
  edit.SetRichText(t);
  // Comparing the whole text also catches the two runs being merged or the size being converted
  // from half points.
  EXPECT_EQ(edit.RichText(), t);
}
