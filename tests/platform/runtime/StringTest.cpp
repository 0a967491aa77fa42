// Conversions and text routines.
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/String.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Cp932, RoundTripsJapaneseWithNecAndFullWidthCharacters) {
  const String text = U("名称未設定アルバム①～＼");
  std::string bytes = StringToAnsi(text);
  // ① is an NEC special character (0x87 0x40); ～ and ＼ are the full-width forms.
  EXPECT_NE(bytes.find("\x87\x40"), std::string::npos);
  // Shift_JIS tables disagree on 81 60: some map it to the wave dash U+301C. Here it must pair
  // with the full-width tilde U+FF5E, or the round trip would change the text.
  EXPECT_NE(bytes.find("\x81\x60"), std::string::npos);
  EXPECT_NE(bytes.find("\x81\x5F"), std::string::npos);
  EXPECT_EQ(AnsiToString(bytes), text);
}

TEST(Cp932, TruncatedLeadByteAndUnmappableCharacters) {
  // A lead byte with nothing after it becomes one U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(AnsiToString("AB\x82"), U("AB\xEF\xBF\xBD"));
  EXPECT_EQ(AnsiToString("\x82\xA0" "C"), U("あC"));
  // Code page 932 has no euro sign, so "?" takes its place and the character is lost.
  EXPECT_EQ(StringToAnsi(U("a€b")), "a?b");
}

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    String out;
  } cases[] = {
      {"plain", u"plain"},
      {"\xE3\x81\x82", u"あ"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},               // overlong
      {"\xE3\x81", u"\uFFFD"},                     // truncated at the end
      {"\xE3\x81" "A", u"\uFFFDA"},                // truncated before ASCII
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},     // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
  };
  // A cut-off but so far valid beginning counts as one error: E3 81 gives a single U+FFFD. Bytes
  // that cannot begin or continue a character count one by one: ED may not be followed by A0, so
  // ED A0 80 gives three.
  for (const auto& c : cases) EXPECT_EQ(Utf8ToString(c.in), c.out) << c.in;
  // A surrogate without its partner has no UTF-8 form and is written as U+FFFD.
  EXPECT_EQ(StringToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy");
}

// ASCII runs at either end and between other characters, both ways.
TEST(Utf8, AsciiRunsBetweenOtherCharacters) {
  struct Case {
    std::string utf8;
    String text;
  } cases[] = {
      {"", u""},
      {"a", u"a"},
      {"photo_001.jpg", u"photo_001.jpg"},
      {"\xE3\x81\x82" "bc", u"あbc"},
      {"ab\xE3\x81\x82", u"abあ"},
      {"a\xE3\x81\x82" "bc\xF0\x9F\x98\x80" "d\x7F", u"aあbc\U0001F600d\x7F"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToString(c.utf8), c.text) << c.utf8;
    EXPECT_EQ(StringToUtf8(c.text), c.utf8) << c.utf8;
  }
  // Runs longer than the pieces they are converted in, ending at a piece's end or inside one.
  for (int length : {255, 256, 257, 512, 700}) {
    // Starting with a three-byte character puts the ASCII run away from the beginning of the text.
    std::string utf8 = "\xE3\x81\x82";
    String text = u"あ";
    for (int i = 0; i < length; ++i) {
      // Stays within "!" to "z" (33 to 122), so each character is one byte in UTF-8 and one unit
      // in the string, and length counts both.
      utf8 += char('!' + i % 90);
      text += char16_t('!' + i % 90);
    }
    for (const std::string& end : {std::string(), std::string("\xE3\x81\x82")}) {
      SCOPED_TRACE(length);
      const String ended = end.empty() ? text : text + u"あ";
      EXPECT_EQ(Utf8ToString(utf8 + end), ended);
      EXPECT_EQ(StringToUtf8(ended), utf8 + end);
    }
  }
}

// Text that alternates between ASCII and other characters converts in time linear in its size:
// making room for the rest of the text at every ASCII run would take hours here.
TEST(Utf8, MixedScriptTextConvertsInLinearTime) {
  // Half a million pairs of one ASCII byte and one three-byte character make 2 MB.
  std::string utf8;
  String text;
  for (int i = 0; i < 500000; ++i) {
    utf8 += "a\xE3\x81\x82";
    text += u"aあ";
  }
  // Set up after the text is built, so its two minutes are spent on the conversions and not on the
  // preparation.
  THangGuard guard(std::chrono::minutes(2), "converting 2 MB of mixed-script text");
  EXPECT_EQ(Utf8ToString(utf8), text);
  EXPECT_EQ(StringToUtf8(text), utf8);
}

// UTF-16LE bytes become their units whatever their length (longer than the pieces they are
// copied in), their place in memory, or an odd byte left at the end.
TEST(Utf16LE, BytesBecomeTheirUnits) {
  String text;
  // Every seventh unit lies between 0x3042 and 0x3073 and the others are letters, so both bytes of
  // a unit matter and swapped or shifted bytes would show.
  for (int i = 0; i < 5000; ++i) text += char16_t(i % 7 == 0 ? 0x3042 + i % 50 : 'a' + i % 26);
  const std::string bytes = StringToUtf16LE(text);
  // Two bytes for each of the 5000 units and no byte order mark, unlike EncodeText with Utf16LE.
  ASSERT_EQ(bytes.size(), 10000u);
  EXPECT_EQ(Utf16LEToString(bytes), text);
  const std::string shifted = "x" + bytes + "y";
  // Dropping the "x" starts the bytes one address later, so they cannot be aligned for 16-bit
  // units both here and above. The "y" is the odd byte left over.
  EXPECT_EQ(Utf16LEToString(std::string_view(shifted).substr(1)), text);
  // 42 30 is U+3042 with the low byte first; the single 41 after it is dropped.
  EXPECT_EQ(Utf16LEToString(std::string_view("\x42\x30\x41", 3)), u"あ");
  EXPECT_EQ(Utf16LEToString(""), u"");
}

// Between "+" and "-" stands base64 of UTF-16 with the high byte first: MEIwRA is 30 42 30 44, the
// two kana.
TEST(Utf7, DecodesThroughIconv) { EXPECT_EQ(Utf7ToString("Hi +MEIwRA-!"), U("Hi あい!")); }

TEST(FloatToStr, GeneralFormatWith15Digits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {1e-5, "1E-5"},
      {0.0001, "0.0001"},
      {45000.5, "45000.5"},
      {123456789012345678.0, "1.23456789012346E17"},
      {100000000000000.0, "100000000000000"},
      {1e15, "1E15"},
      {-2.5, "-2.5"},
      {0, "0"},
      {1.0 / 3, "0.333333333333333"},
  };
  // Fifteen significant digits are kept, so 123456789012345678 rounds to 1.23456789012346E17.
  // Exponents begin where plain digits end: 100000000000000 still has fifteen digits while 1e15
  // has sixteen, and 0.0001 stays plain while 0.00001 does not.
  for (const auto& c : cases) EXPECT_EQ(StringToUtf8(FloatToStr(c.value)), c.text) << c.value;
}

TEST(StrToInt, AcceptsThePlatformsFormsAndRaisesOtherwise) {
  struct Case {
    const char16_t* text;
    bool ok;
    int value;
  } cases[] = {
      {u"42", true, 42},       {u"  -7", true, -7},         {u"+3", true, 3},
      {u"$FF", true, 255},     {u"0x10", true, 16},         {u"2147483647", true, 2147483647},
      {u"-2147483648", true, -2147483647 - 1},              {u"2147483648", false, 0},
      {u"", false, 0},         {u"12a", false, 0},          {u"1 ", false, 0},
      {u"-", false, 0},
  };
  // Blanks are accepted before the number but not after it. The smallest int is written as
  // -2147483647 - 1 in the table because 2147483648 does not fit an int literal.
  for (const auto& c : cases) {
    int v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << StringToUtf8(c.text);
    // The value is compared only on success; the test asks nothing of v after a failure.
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
  try {
    StrToInt(u"abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'abc' is not a valid integer value");
  }
}

// The program's conversion takes its own decimal separator and nothing else; the plain form
// takes "."; values of stored files take "." or ",". None groups thousands.
TEST(StrToFloat, EachConversionReadsItsOwnSeparators) {
  // What one conversion makes of a text; value counts only when ok is true.
  struct Reading {
    bool ok;
    double value;
  };
  const Reading no{false, 0};
  struct Case {
    const char16_t* text;
    Reading program, file;
  } cases[] = {
      {u"1,000", no, {true, 1.0}},
      {u"1,234.56", no, no},
      {u"-0", {true, -0.0}, {true, -0.0}},
      {u"1e3", {true, 1000}, {true, 1000}},
      {u" 12 ", {true, 12}, {true, 12}},
      {u"12abc", no, no},
      {u"1.5", {true, 1.5}, {true, 1.5}},
      {u"1,5", no, {true, 1.5}},
      {u"", no, no},
      {u"1.5.1", no, no},
      {u"1e", no, no},
  };
  // "1,000" shows the difference: the program's conversion refuses the comma, while a stored value
  // takes it as the decimal separator and gives 1.0. "1,234.56" has two separators, and both
  // refuse it.
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    double v = 0;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.program.ok);
    if (c.program.ok) {
      EXPECT_EQ(v, c.program.value);
      // -0.0 equals 0.0 in a comparison, so only the sign bit shows that the minus was kept.
      EXPECT_EQ(std::signbit(v), std::signbit(c.program.value));
      EXPECT_EQ(StrToFloat(c.text), c.program.value);
    } else {
      EXPECT_THROW(StrToFloat(c.text), EConvertError);
      // The default comes back where StrToFloat throws for the same text.
      EXPECT_EQ(StrToFloatDef(c.text, 7), 7);
    }
    // With "." as the program's decimal separator the plain form reads the same.
    EXPECT_EQ(TryDotTextToFloat(c.text, v), c.program.ok);
    EXPECT_EQ(TryFileTextToFloat(c.text, v), c.file.ok);
    if (c.file.ok) {
      EXPECT_EQ(v, c.file.value);
      EXPECT_EQ(FileTextToFloat(c.text), c.file.value);
    } else {
      EXPECT_THROW(FileTextToFloat(c.text), EConvertError);
      EXPECT_EQ(FileTextToFloatDef(c.text, 7), 7);
    }
  }
  try {
    StrToFloat(u"1,000");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'1,000' is not a valid floating point value");
  }
}

TEST(StrToFloat, TheProgramsConversionFollowsAChangedDecimalSeparator) {
  // A copy, because FormatSettings() gives access to the settings shared by the whole program,
  // which the next lines change.
  const TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = u',';
  FormatSettings().ThousandSeparator = u'.';
  double v = 0;
  EXPECT_TRUE(TryStrToFloat(u"1,5", v));
  EXPECT_EQ(v, 1.5);
  EXPECT_FALSE(TryStrToFloat(u"1.5", v));
  // Although "." is now the thousand separator, "1.000" is refused: grouping is not read even in
  // its proper place.
  EXPECT_FALSE(TryStrToFloat(u"1.000", v));
  // The plain form and file values do not follow it.
  EXPECT_TRUE(TryDotTextToFloat(u"1.5", v));
  EXPECT_FALSE(TryDotTextToFloat(u"1,5", v));
  EXPECT_TRUE(TryFileTextToFloat(u"1.5", v));
  EXPECT_TRUE(TryFileTextToFloat(u"1,5", v));
  // Put back for the other tests, which expect "." as the decimal separator.
  FormatSettings() = saved;
}

TEST(TextRoutines, TrimCaseSearchAndReplace) {
  EXPECT_EQ(Trim(u" \t a b \r\n"), u"a b");
  // UpperCase changes only ASCII letters and leaves "ä"; AnsiUpperCase below converts it too.
  EXPECT_EQ(UpperCase(u"abcäz"), u"ABCäZ");
  EXPECT_EQ(AnsiUpperCase(u"abcä"), u"ABCÄ");
  EXPECT_TRUE(SameText(u"Page", u"PAGE"));
  EXPECT_TRUE(SameText(u"ä", u"Ä"));
  EXPECT_FALSE(SameText(u"Page", u"Pages"));
  EXPECT_EQ(Pos(u"b", u"abcb"), 2);
  // Positions count from 1 and 0 means not found. The third argument is where the search starts,
  // so the "b" at 2 is passed over.
  EXPECT_EQ(Pos(u"b", u"abcb", 3), 4);
  EXPECT_EQ(Pos(u"x", u"abc"), 0);
  EXPECT_EQ(StringReplace(u"aXbxc", u"x", u"-", rfReplaceAll | rfIgnoreCase), u"a-b-c");
  EXPECT_EQ(StringReplace(u"aXbxc", u"x", u"-", rfReplaceAll), u"aXb-c");
  // Without rfReplaceAll only the first match is replaced.
  EXPECT_EQ(StringReplace(u"aaa", u"a", u"b", 0), u"baa");
  EXPECT_EQ(Copy(u"abcdef", 2, 3), u"bcd");
  // Position 3 is the last character, so the count of 10 is cut to what is left.
  EXPECT_EQ(Copy(u"abc", 3, 10), u"c");
  EXPECT_EQ(Format(u"Property %s already exist", {u"Name"}), u"Property Name already exist");
}

TEST(FileNames, PartsAndDelimiters) {
  EXPECT_EQ(ExtractFileName(u"/a/b/c.jpg"), u"c.jpg");
  // The path keeps its closing delimiter and the directory below drops it, so only the path can
  // have a file name appended directly.
  EXPECT_EQ(ExtractFilePath(u"/a/b/c.jpg"), u"/a/b/");
  EXPECT_EQ(ExtractFileDir(u"/a/b/c.jpg"), u"/a/b");
  // The dot belongs to the directory "b.d", not to the file name, so there is no extension.
  EXPECT_EQ(ExtractFileExt(u"/a/b.d/c"), u"");
  // Only the part from the last dot on counts as the extension.
  EXPECT_EQ(ExtractFileExt(u"c.tar.gz"), u".gz");
  EXPECT_EQ(ChangeFileExt(u"/a/c.jpg", u".png"), u"/a/c.png");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a"), u"/a/");
  // A delimiter already there is not doubled, so the call can be repeated without harm.
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a/"), u"/a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/a/"), u"/a");
}
