// MulDiv, Round, dates, GUIDs, base64, MD5 and the random generator.
#include "platform/runtime/Codecs.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/MathUtils.h"

#include <gtest/gtest.h>

TEST(Round, HalvesGoToEven) {
  struct Case {
    double in;
    // Halves are exact in binary, so these are true ties: 1.5 and 2.5 both go to 2. The values 2.4
    // and 2.6 show that anything else goes to the nearest integer.
    long long out;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4, 2}, {2.6, 3}};
  for (const auto& c : cases) EXPECT_EQ(Round(c.in), c.out) << c.in;
  // Truncation drops the fraction towards zero; rounding down would give -3.
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Trunc(2.7), 2);
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFailsWithMinusOne) {
  struct Case {
    int a, b, c, out;
  } cases[] = {
      {10, 1, 4, 3},       // 2.5 -> 3
      {-10, 1, 4, -3},     // -2.5 -> -3
      {10, 1, -4, -3},
      {7, 1, 4, 2},        // 1.75 -> 2
      {5, 1, 4, 1},        // 1.25 -> 1
      {1000, 150, 100000, 2},
      {5, 7, 0, -1},       // zero divisor
      {0x7FFFFFFF, 4, 2, -1},  // overflow
      {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},  // intermediate beyond 32 bits
  };
  // The product needs more than 32 bits, and only the final quotient has to fit: 0x7FFFFFFF * 2 /
  // 2 is fine, while 0x7FFFFFFF * 4 / 2 is not. As -1 is also a proper quotient, for example of -1
  // * 1 / 1, the result alone does not prove a failure.
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.out) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Dates, DaysSince1899AndFormats) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  // Day 0 is 30 December 1899, so 31 December is 1 and New Year's Day is 2.
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 2, 29), 36585);
  int y, m, d, h, n, s, ms;
  // The fraction is the part of the day gone by: 0.75 * 24 hours is 18:00.
  DecodeDate(36585.75, y, m, d);
  DecodeTime(36585.75, h, n, s, ms);
  // Packs the three parts into one number, so a single check covers them: 2000 * 10000 + 2 * 100 +
  // 29.
  EXPECT_EQ(y * 10000 + m * 100 + d, 20000229);
  EXPECT_EQ(h * 100 + n, 1800);
  // Minutes are "nn", because "mm" stands for the month. A second is 1/86400 of a day.
  EXPECT_EQ(FormatDateTime(u"yyyy/mm/dd hh:nn:ss", 36585.75 + 5.0 / 86400), u"2000/02/29 18:00:05");
  // 2001 is no leap year; the date is refused and not carried over into March.
  EXPECT_THROW(EncodeDate(2001, 2, 29), EConvertError);
}

TEST(Guid, RegistryFormAndValidator) {
  String g = NewGUIDString();
  // 32 hex digits, four hyphens and two braces make 38.
  ASSERT_EQ(g.size(), 38u);
  EXPECT_TRUE(IsValidGUIDString(g));
  // New GUIDs are written in upper case, although the validator accepts both cases.
  EXPECT_EQ(g, UpperCase(g));
  EXPECT_NE(g, NewGUIDString());
  struct Case {
    const char16_t* text;
    bool valid;
  } cases[] = {
      {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", true},
      {u"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}", true},
      {u"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", false},
      {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F}", false},
      {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FG}", false},
      {u"{0A1B2C3D+4E5F-6071-8293-A4B5C6D7E8F9}", false},
      {u"{../../../../etc/passwd-0000000000000}", false},
      {u"", false},
  };
  // Braces, hyphens in their places and hex digits are all required: one digit too few, a "G" or a
  // "+" for a hyphen is enough to fail.
  for (const auto& c : cases) EXPECT_EQ(IsValidGUIDString(c.text), c.valid) << StringToUtf8(c.text);
}

TEST(Base64, WrapsAt76AndSkipsForeignCharacters) {
  EXPECT_EQ(Base64Encode("abc"), "YWJj");
  EXPECT_EQ(Base64Encode("ab"), "YWI=");
  std::string longInput(100, 'x');
  std::string encoded = Base64Encode(longInput);
  // 100 bytes make 34 groups of four characters, 136 in all, so one line break falls after the
  // 76th.
  EXPECT_EQ(encoded.find("\r\n"), 76u);
  EXPECT_EQ(Base64Decode(encoded), longInput);
  EXPECT_EQ(Base64Decode("YW\r\nJj!"), "abc");
  // Padded groups one after another, as joined values hold them.
  EXPECT_EQ(Base64Decode("QQ==\r\nQg=="), "AB");
  // Padding ends a group but not the text: "YWI=" gives "ab", and "Yw==" after it still adds "c".
  EXPECT_EQ(Base64Decode("YWI=Yw=="), "abc");
}

// Digests of RFC 1321's examples and of lengths round the padding's block boundaries (55, 56
// and 64 bytes take one, two and two blocks of padding and length).
TEST(Md5, KnownDigests) {
  std::string bytes;
  // Every byte value three times over, 768 bytes or twelve full blocks, so values above 127 are
  // hashed too. The 119-byte case below is the longest that fits two blocks: 119 + 1 + 8 = 128.
  for (int i = 0; i < 768; ++i) bytes.push_back(static_cast<char>(i % 256));
  const struct {
    std::string text;
    const char16_t* hex;
  } cases[] = {{"", u"d41d8cd98f00b204e9800998ecf8427e"},
               {"abc", u"900150983cd24fb0d6963f7d28e17f72"},
               {"message digest", u"f96b697d7cb7938d525a2f31aaf161d0"},
               {"The quick brown fox jumps over the lazy dog", u"9e107d9d372bb6826bd81d3542a419d6"},
               {std::string(55, 'a'), u"ef1772b6dff9a122358552954ad0df65"},
               {std::string(56, 'a'), u"3b0c8ac703f828b04c6c197006d17218"},
               {std::string(64, 'a'), u"014842d480b571495a4a0363793f7367"},
               {std::string(119, 'a'), u"8a7bd0732ed6a28ce75f6dabc90e1613"},
               {bytes, u"e6899eaaf06fd702f3ed3f988eb19362"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " bytes");
    EXPECT_EQ(MD5ToHex(MD5(c.text)), c.hex);
  }
  std::string digits;
  for (int i = 0; i < 8; ++i) digits += "1234567890";
  EXPECT_EQ(MD5ToHex(MD5(digits)), u"57edf4a22be3c955ac49da2e2107b67a");
}

TEST(Random, SeededSequenceIsRepeatable) {
  // RandSeed is global state that each Random call moves on, so setting it again restarts the same
  // sequence.
  RandSeed = 1234;
  int a = Random(1000), b = Random(1000);
  RandSeed = 1234;
  EXPECT_EQ(Random(1000), a);
  EXPECT_EQ(Random(1000), b);
  for (int i = 0; i < 1000; ++i) {
    int v = Random(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
  }
}
