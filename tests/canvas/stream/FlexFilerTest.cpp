// The canvas stream format: line splitting, indentation, the binary marker, skipping blocks,
// progress and the text routines.
#include "canvas/stream/FlexFiler.h"

#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// One result of LoadStrCheck: the line and the returned flag, which is false for the last line of
// the stream.
struct TLine {
  String text;
  bool more;
  bool operator==(const TLine&) const = default;
};

// Keeps the last line too, together with its false flag, so that the tests can check where the
// stream is reported as finished. The limit stops the loop if that flag never comes.
std::vector<TLine> ReadAll(const std::string& bytes, size_t limit = 10) {
  TMemoryStream stream(bytes);
  TFlexFiler filer(stream);
  std::vector<TLine> lines;
  for (size_t i = 0; i < limit; ++i) {
    TLine l;
    l.more = filer.LoadStrCheck(l.text);
    lines.push_back(l);
    if (!l.more) break;
  }
  return lines;
}
}  // namespace

TEST(FlexFiler, SplitsLinesAtEveryKindOfBreak) {
  // A CR LF at the very end is followed by one more, empty line that is reported as the last.
  // After a lone CR or LF at the end, the line before it is already the last. Only spaces count as
  // indentation, so a leading tab stays in the text.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<TLine> lines;
  } cases[] = {
      {"crlf", "abc\r\ndef\r\n", {{u"abc", true}, {u"def", true}, {u"", false}}},
      {"lf cr is one break", "abc\n\rdef", {{u"abc", true}, {u"def", false}}},
      {"cr cr is an empty line", "abc\r\rdef", {{u"abc", true}, {u"", true}, {u"def", false}}},
      {"lf lf is an empty line", "a\n\nb\n", {{u"a", true}, {u"", true}, {u"b", false}}},
      {"single cr at the end", "abc\r", {{u"abc", false}}},
      {"no break at the end", "abc", {{u"abc", false}}},
      {"empty stream", "", {{u"", false}}},
      {"indentation dropped, trailing kept", "   x = 1  \r\n\tt\r\n",
       {{u"x = 1  ", true}, {u"\tt", true}, {u"", false}}},
      {"spaces only", "     \r\nz", {{u"", true}, {u"z", false}}},
      {"utf-8 text", "\xE3\x81\x82\r\n", {{u"\u3042", true}, {u"", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = ReadAll(c.bytes);
    ASSERT_EQ(got.size(), c.lines.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.lines[i].text) << i;
      EXPECT_EQ(got[i].more, c.lines[i].more) << i;
    }
  }
}

TEST(FlexFiler, LinesLongerThanTheBufferAndBreaksOnItsEdge) {
  std::string longLine(70000, 'x');
  // A CR as the buffer's last byte with its LF in the next fill.
  std::string edge(65535, 'y');
  auto got = ReadAll(longLine + "\r\n" + edge + "\r\nz\r\n");
  // The fourth line is the empty one after the final CR LF. If a CR and its LF were taken as two
  // breaks because they fell into different fills, there would be more lines.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].text.size(), 70000u);
  EXPECT_EQ(got[1].text.size(), 65535u);
  EXPECT_EQ(got[2].text, u"z");
}

TEST(FlexFiler, WritesUtf8LinesWithCrLf) {
  TMemoryStream stream;
  TFlexFiler filer(stream);
  filer.SaveStr(u"object a: T\u30E1\u30E2");
  filer.SaveStr(u"");
  // SaveBuf adds no line break, unlike SaveStr, which ends even an empty line with CR LF.
  filer.SaveBuf("raw", 3);
  EXPECT_EQ(stream.Data(), "object a: T\xE3\x83\xA1\xE3\x83\xA2\r\n\r\nraw");
  // Rewind reads back what was written.
  filer.Rewind();
  String line;
  EXPECT_TRUE(filer.LoadStrCheck(line));
  EXPECT_EQ(line, u"object a: T\u30E1\u30E2");
}

TEST(FlexFiler, MarkerLineSwitchesToTheBinaryForm) {
  // The marker is compared after the indentation is dropped, so leading spaces do no harm. The
  // rest must match exactly: a trailing blank or a further letter leaves the stream in text form.
  struct Case {
    std::string bytes;
    bool binary;
  } cases[] = {{"   flexbinary\r\nxx", true}, {"flexbinary \r\nxx", false}, {"flexbinaryx\r\n", false}};
  for (const Case& c : cases) {
    TMemoryStream stream(c.bytes);
    TFlexFiler filer(stream);
    String line;
    filer.LoadStr(line);
    EXPECT_EQ(filer.Binary(), c.binary) << c.bytes;
    if (c.binary) {
      EXPECT_EQ(line, u"flexbinary");
      // No codec for the binary form here: reading on fails as a read error, not silently.
      EXPECT_THROW(filer.LoadStr(line), EReadError);
    }
  }
}

TEST(FlexFiler, SkipToEndCountsNestedBlocks) {
  // The skip starts inside a block whose first line is taken as already read. Object b and
  // property P each need an end of their own, so the third end is the one that closes the outer
  // block.
  const std::string text =
      "  A = 1\r\n  object b: T\r\n    property P\r\n    end\r\n  end\r\nend\r\nafter\r\n";
  TMemoryStream stream(text);
  TFlexFiler filer(stream);
  filer.LoadSkipToEnd();
  String line;
  filer.LoadStr(line);
  EXPECT_EQ(line, u"after");
}

TEST(FlexFiler, EmptyLineClosesABlockAndSkipStopsAtTheEnd) {
  {
    // No block is opened inside the skipped part, so the empty line alone ends the skip and
    // "after" is the next line.
    TMemoryStream stream(std::string("x\r\n\r\nafter\r\n"));
    TFlexFiler filer(stream);
    filer.LoadSkipToEnd();
    String line;
    filer.LoadStr(line);
    EXPECT_EQ(line, u"after");
  }
  {
    // Two blocks are opened and neither is closed, so the nesting never gets back to its start
    // before the data ends.
    TMemoryStream stream(std::string("object a: T\r\nobject b: T\r\n"));
    TFlexFiler filer(stream);
    filer.LoadSkipToEnd();  // runs out of stream without an error
    String line;
    EXPECT_FALSE(filer.LoadStrCheck(line));
  }
}

TEST(FlexFiler, CheckLoadSkipToEndKnowsTheBlockKeywords) {
  // The caller passes a line it has already read. If that line opens a block, the stream is moved
  // past the matching end; otherwise nothing is consumed and "a = 1" is still next. Keywords are
  // matched by case, so "Document x" opens no block.
  struct Case {
    const char16_t* first;
    bool skipped;
  } cases[] = {{u"document Page1", true}, {u"clipboard", true}, {u"library L", true}, {u"object a: T", true},
               {u"property Font", true},  {u"Left = 5", false}, {u"Document x", false}};
  for (const Case& c : cases) {
    TMemoryStream stream(std::string("a = 1\r\nend\r\nnext\r\n"));
    TFlexFiler filer(stream);
    EXPECT_EQ(filer.CheckLoadSkipToEnd(c.first), c.skipped);
    String line;
    filer.LoadStr(line);
    EXPECT_EQ(line, c.skipped ? u"next" : u"a = 1");
  }
}

TEST(FlexFiler, ErrorsCarryTheDefaultMessages) {
  TMemoryStream stream;
  TFlexFiler filer(stream);
  try {
    // Called without a text, so the default message has to be filled in; the WriteError call below
    // brings its own, which must arrive unchanged.
    filer.ReadError();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"ストリームからの読み取りエラー");
  }
  try {
    filer.WriteError(u"custom");
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), u"custom");
  }
}

TEST(FlexFiler, BlockDepthIsLimited) {
  TMemoryStream stream;
  TFlexFiler filer(stream);
  // Filling the depth up to the limit is allowed, and only the next call throws. That refused call
  // must not count as an open block: the single EndBlock below has to free one level, or the last
  // BeginBlock would throw as well.
  for (int i = 0; i < FlexMaxBlockDepth; ++i) filer.BeginBlock();
  EXPECT_THROW(filer.BeginBlock(), EReadError);
  filer.EndBlock();
  EXPECT_NO_THROW(filer.BeginBlock());
}

TEST(FlexFiler, ProgressFiresOnChangeOnly) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line\r\n";
  TMemoryStream stream(text);
  TFlexFiler filer(stream);
  // One hundred lines of 6 bytes each.
  EXPECT_EQ(filer.Total(), 600);
  std::vector<int> seen;
  filer.OnProgress = [&](TObject*, int p, TFlexFilerProcess process) {
    EXPECT_EQ(process, ppLoad);
    seen.push_back(p);
  };
  String line;
  // The body is empty because reading itself fires the callback.
  while (filer.LoadStrCheck(line)) {
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
  // Many lines can fall on the same percentage, so two neighbouring reports must differ.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]);
  std::vector<int> saved;
  filer.OnProgress = [&](TObject*, int p, TFlexFilerProcess process) {
    EXPECT_EQ(process, ppSave);
    saved.push_back(p);
  };
  // With a total of 8, saving 4 reports 50 and repeating it reports nothing. Going back to 1 is
  // reported again, since a change in either direction counts.
  filer.SetTotal(8);
  filer.SetSaved(4);
  filer.SetSaved(4);
  filer.SetSaved(1);  // 12.5 rounds to 12
  EXPECT_EQ(saved, (std::vector<int>{50, 12}));
}

// Only as many characters as the shorter text has are compared, so an empty text matches
// everything and the order of the arguments does not matter. Case does matter.
TEST(FlexText, SameLeadingText) {
  EXPECT_TRUE(SameLeadingText(u"", u"end"));
  EXPECT_TRUE(SameLeadingText(u"end", u""));
  EXPECT_TRUE(SameLeadingText(u"en", u"end"));
  EXPECT_TRUE(SameLeadingText(u"endless", u"end"));
  EXPECT_FALSE(SameLeadingText(u"End", u"end"));
  EXPECT_FALSE(SameLeadingText(u"object", u"objext"));
}

TEST(FlexText, NeedsQuotes) {
  // Quotes are needed for a quote, a blank or a control character at any position, but for an
  // opening bracket or brace only at the start: "(abc" needs them, "x(y" does not.
  struct Case {
    const char16_t* s;
    bool quotes;
  } cases[] = {{u"", false},     {u"abc", false},  {u"(abc", true}, {u"{", true},    {u"a b", true},
               {u"a\tb", true},  {u"it's", true},  {u"a)", false},  {u"a=b", false}, {u"\u3042", false},
               {u"a\x1f", true}, {u"x(y", false}};
  for (const Case& c : cases) EXPECT_EQ(NeedsQuotes(c.s), c.quotes) << StringToUtf8(c.s);
}

TEST(FlexText, DelimitedField) {
  // Fields are counted from 1, and a number outside the text gives an empty field instead of an
  // error. Two delimiters in a row enclose an empty field, so field 2 of "a  b" is empty and "b"
  // is the third.
  struct Case {
    const char16_t* s;
    int n;
    const char16_t* field;
  } cases[] = {{u"property Font", 2, u"Font"}, {u"a b c", 2, u"b"},  {u"a b c", 3, u"c"}, {u"a b", 3, u""},
               {u"a b c", 1, u"a"},             {u"", 1, u""},        {u"a b", 0, u""},   {u"a  b", 2, u""},
               {u"a b", 2, u"b"}};
  for (const Case& c : cases) EXPECT_EQ(DelimitedField(c.s, c.n, u' '), c.field) << StringToUtf8(c.s) << " " << c.n;
}

TEST(FlexText, HexPairsAndFloats) {
  EXPECT_EQ(ByteToHexPair(0), u"00");
  EXPECT_EQ(ByteToHexPair(0xAB), u"AB");
  // The counter is an int because an 8-bit one would wrap to 0 after 255 and never end the loop.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(HexPairToByte(ByteToHexPair(static_cast<std::uint8_t>(b))), b);
  EXPECT_THROW(HexPairToByte(u"ab"), EConvertError);  // lowercase is no digit
  EXPECT_THROW(HexPairToByte(u"G0"), EConvertError);
  EXPECT_EQ(FloatToDotText(1.5), u"1.5");
  EXPECT_EQ(FloatToDotText(-0.25), u"-0.25");
  EXPECT_DOUBLE_EQ(DotTextToFloat(u"1.5"), 1.5);
  // Reading accepts a comma as the decimal sign as well, while writing gives a dot.
  EXPECT_DOUBLE_EQ(DotTextToFloat(u"1,5"), 1.5);
  EXPECT_THROW(DotTextToFloat(u"x"), EConvertError);
}

TEST(FlexText, KeywordTable) {
  // The words stand in the order of the TFlexKeyword values, which index them. A new keyword needs
  // its word here at the same position, or the loop, which runs to FlexKeywordCount, would read
  // past the array.
  const char16_t* words[] = {u"document", u"clipboard", u"library", u"object", u"property", u"end", u"flexbinary"};
  for (int i = 0; i < FlexKeywordCount; ++i) EXPECT_EQ(FlexKeyword(static_cast<TFlexKeyword>(i)), words[i]);
  EXPECT_EQ(FlexBoolWord(true), u"True");
  EXPECT_EQ(FlexBoolWord(false), u"False");
}
