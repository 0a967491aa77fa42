// Byte-order reads and writes, the shared text helpers and the assertion routine.
#include "platform/runtime/ByteOrder.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/String.h"

#include <gtest/gtest.h>

// Each case runs both ways: the bytes must read as the value, and the value must write back as
// exactly those bytes.
TEST(ByteOrder, ValuesReadAndWriteInBothOrders) {
  struct Case {
    const char* name;
    // A std::string because the bytes may hold zeros: the high-bit case passes its length, 4,
    // since a plain literal would end at the first zero.
    std::string bytes;
    int size;
    TByteOrder order;
    std::uint64_t value;
  } cases[] = {
      {"one byte", "\xAB", 1, TByteOrder::BigEndian, 0xAB},
      {"word, little", "\x34\x12", 2, TByteOrder::LittleEndian, 0x1234},
      {"word, big", "\x12\x34", 2, TByteOrder::BigEndian, 0x1234},
      {"long, little, high bit", std::string("\x01\x00\x00\x80", 4), 4, TByteOrder::LittleEndian, 0x80000001},
      {"three bytes, big", "\x01\x02\x03", 3, TByteOrder::BigEndian, 0x010203},
      {"eight bytes, little", "\x08\x07\x06\x05\x04\x03\x02\x01", 8, TByteOrder::LittleEndian, 0x0102030405060708},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadUnsigned(c.bytes.data(), c.size, c.order), c.value);
    // Starts with text in it, so a write that replaced the string instead of appending to it would
    // show.
    std::string out = "x";
    AppendUnsigned(out, c.value, c.size, c.order);
    EXPECT_EQ(out, "x" + c.bytes);
  }
  // The second byte is the high one here: 0xFE << 8 | 0xFF is 0xFEFF.
  EXPECT_EQ(ReadU16("\xFF\xFE", TByteOrder::LittleEndian), 0xFEFF);
  EXPECT_EQ(ReadU32("\x00\x00\x01\x00", TByteOrder::BigEndian), 0x100u);
}

TEST(TextHelpers, HexDigitsAsciiCaseAndUtf16) {
  // Only the low four bits choose the digit, so 0x1F gives "F" as 15 would.
  EXPECT_EQ(std::string({HexDigit(0), HexDigit(9), HexDigit(10), HexDigit(0x1F)}), "09AF");
  EXPECT_EQ(HexDigitValue(u'7'), 7);
  EXPECT_EQ(HexDigitValue(u'b'), 11);
  EXPECT_EQ(HexDigitValue(u'F'), 15);
  EXPECT_EQ(HexDigitValue(u'g'), -1);
  EXPECT_EQ(HexDigitValue(U'\uFF10'), -1);  // a full-width digit is no hexadecimal digit
  EXPECT_TRUE(SameAsciiText(u"Unicode", u"UNICODE"));
  EXPECT_FALSE(SameAsciiText(u"\u00E9", u"\u00C9"));  // only ASCII letters fold
  // The comparison starts at index 1, past the "&", and ends with the word; the ";" after it
  // doesn't matter.
  EXPECT_TRUE(SameAsciiTextAt(u"&AMP;", 1, u"amp"));
  // From index 1 only "am" is left, too short for "amp", so the answer is false.
  EXPECT_FALSE(SameAsciiTextAt(u"&am", 1, u"amp"));
  EXPECT_TRUE(StartsWith(u"crop=rect64(", u"crop="));
  EXPECT_FALSE(StartsWith(u"Crop=", u"crop="));
  std::string bytes = "\xFF\xFE";
  AppendUtf16LE(bytes, u"A\u3042");
  // The literal is split after \xFE because a hex escape takes in every hex digit that follows,
  // and "A" is one. The length, 6, keeps the zero byte.
  EXPECT_EQ(bytes, std::string("\xFF\xFE" "A\0\x42\x30", 6));
}

TEST(Assertions, CarryTheirTextAndTheSourcePosition) {
  try {
    Assert(false);
    FAIL() << "no exception";
  } catch (const EAssertionFailed& e) {
    String m = e.Message();
    // Nine characters are the seven of the Japanese text, the blank and the bracket; the source
    // position follows them.
    EXPECT_EQ(m.substr(0, 9), u"アサートの失敗 (");
    EXPECT_NE(m.find(u"ByteOrderTest.cpp, "), String::npos);
  }
  EXPECT_NO_THROW(Assert(true));
  try {
    // The message keeps only the file name of the path, then the line.
    AssertionFailed(u"Cannot get the format enumerator", "src/controls/grid/asgdd.cpp", 302);
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), u"Cannot get the format enumerator (asgdd.cpp, 302)");
  }
}
