// Decoding strings that carry UTF-8 bytes one per character.
#include "model/Utf8Bytes.h"
#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Puts one code in each character. Taking a list rather than a literal lets a 0 stand in the
// middle, where a pointer to characters would end the string.
String Chars(std::initializer_list<int> codes) {
  String s;
  for (int c : codes) s.push_back(static_cast<char16_t>(c));
  return s;
}

}  // namespace

TEST(Utf8BytesToText, DecodesEachSequenceLength) {
  // Each continuation gives its low six bits: C3 A9 is (3 << 6) | 0x29 = 0xE9, and C3 29 gives the
  // same because the upper bits are ignored. A missing one adds 0, so E3 81 alone is (3 << 12) |
  // (1 << 6) = 0x3040.
  struct Case {
    const char* what;
    String in;
    String out;
  } cases[] = {
      {"ascii", u"abc", u"abc"},
      {"empty", u"", u""},
      {"two bytes", Chars({0xC3, 0xA9}), u"é"},
      {"three bytes", Chars({0xE3, 0x81, 0x82}), u"あ"},
      {"four bytes", Chars({0xF0, 0x9F, 0x98, 0x80}), u"\U0001F600"},
      {"mixed", Chars({'A', 0xE5, 0x86, 0x99, 0xE7, 0x9C, 0x9F, '1'}), u"A写真1"},
      {"stops at code 0", Chars({'a', 0, 'b'}), u"a"},
      {"leading code 0", Chars({0, 'a'}), u""},
      // Continuation values are not checked: overlong forms decode to their value.
      {"overlong two bytes", Chars({0xC1, 0x81}), u"A"},
      {"overlong three bytes", Chars({0xE0, 0x80, 0xAF}), u"/"},
      {"continuation not checked", Chars({0xC3, 0x29}), u"\u00E9"},
      // Missing continuation values at the end count as 0.
      {"truncated two bytes", Chars({'x', 0xC3}), u"x\u00C0"},
      {"truncated three bytes", Chars({0xE3, 0x81}), u"\u3040"},
      {"truncated by code 0", Chars({0xE3, 0x81, 0, 0x82}), u"\u3040"},
      {"beyond U+10FFFF", Chars({0xF7, 0xBF, 0xBF, 0xBF}), u"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8BytesToText(c.in), c.out);
  }
}

TEST(Utf8BytesToText, InvalidLeadValuesRaiseUnknownCode) {
  // A character is rejected when it stands where a sequence should start and is 0x80 to 0xBF or
  // 0xF8 and above. Decoded text such as 写, U+5199, falls into the second group.
  struct Case {
    const char* what;
    String in;
  } cases[] = {
      {"lone continuation", Chars({0x80})},
      {"continuation after a full sequence", Chars({0xC3, 0xA9, 0xA9})},
      {"0xBF", Chars({'a', 0xBF})},
      {"five-byte lead", Chars({0xF8, 0x88, 0x80, 0x80, 0x80})},
      {"0xFF", Chars({0xFF})},
      {"already decoded text", U("写真")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      DecodeUtf8Bytes(c.in);
      // Reached only if the decoder returned normally, so a missing exception fails the case.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"UTF-8 Unknown code.");
    }
  }
}
