// Code-page converters, text routines, checksums, deflate and the heap memory stream.
#include "pdf/support/AnsiConvert.h"
#include "pdf/support/Deflate.h"
#include "pdf/support/HeapMemoryStream.h"
#include "pdf/support/TextRoutines.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

// Checks the low-level routines of the PDF writer against fixed values, plain reference loops and
// zlib. Text goes through code-page and UTF-8 converters, comparisons and sorted lookups; bytes go
// through checksums and deflate into a growing memory stream. The checksum and compression tests
// build on each other: the Adler-32 value compared with zlib's in one is compared with the trailer
// of a compressed stream in another. Many cases sit at edges such as null pointers, empty text,
// signed limits and block sizes, because callers rely on the exact result there.
TEST(WinAnsiConverter, ConvertsThroughTheCp1252Tables) {
  TVyrAnsiFixedWidth* c = WinAnsiConverter();
  EXPECT_EQ(c->WideToAnsiString(u"\u00E9\u20AC\u0100A"), "\xE9\x80?A");
  EXPECT_EQ(c->WideCharToAnsiByte(0x0080), -1);
  EXPECT_EQ(c->WideCharToAnsiByte(0x20AC), 0x80);
  EXPECT_EQ(c->WideCharToAnsiByte(0x1F600), -1);
  char16_t wide[4];
  EXPECT_EQ(c->AnsiToWideBuffer(wide, "\x80\x9F\xFF", 3), wide + 3);
  EXPECT_EQ(String(wide, 3), u"\u20AC\u0178\u00FF");
  EXPECT_EQ(c->AnsiToUtf8String("caf\xE9"), "caf\xC3\xA9");
}

TEST(WinAnsiConverter, IsUtf8InFixedAnsiAcceptsOnlyLatin1Characters) {
  // The euro literal is split before the "5" because a hexadecimal escape would otherwise swallow
  // that digit.
  struct {
    const char* text;
    bool expected;
  } cases[] = {{"", true},
               {"caf\xC3\xA9", true},
               {"\xE2\x82\xAC" "5", false},   // the euro sign is above 0xFF
               {"a\xC2\x85", false},          // U+0085 is 0x2026 in this code page
               {"\xF0\x9F\x98\x80", false},   // beyond the BMP
               {"ab\xC3", false}};            // cut off: U+FFFD
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WinAnsiConverter()->IsUtf8InFixedAnsi(c.text), c.expected);
  }
}

TEST(AnsiConverters, FixedWidthRefusesOtherCodePagesAndRegistryKeepsOnePerPage) {
  // Code page 932 mixes one-byte and two-byte characters, so a converter with one byte per
  // character cannot serve it.
  EXPECT_THROW(TVyrAnsiFixedWidth(932), EVyrException);
  // The pointers are compared, not the contents: asking twice for a page gives the same shared
  // converter.
  EXPECT_EQ(TVyrAnsiConvert::ConverterForCodePage(1250), TVyrAnsiConvert::ConverterForCodePage(1250));
  EXPECT_NE(dynamic_cast<TVyrAnsiFixedWidth*>(TVyrAnsiConvert::ConverterForCodePage(1251)), nullptr);
  // CP932 through the platform: a double-byte character and the 7-bit run before it.
  TVyrAnsiConvert* sjis = SystemAnsiConverter();
  EXPECT_EQ(sjis->AnsiToWideString("A\x82\xA0"), u"A\u3042");
  EXPECT_EQ(sjis->WideToAnsiString(u"A\u3042\u00E9"), "A\x82\xA0?");
  // Three bytes come back for one character: 0x41 0x00 for the letter, low byte first, and one
  // more zero byte.
  EXPECT_EQ(sjis->AnsiToUtf16Raw("A", 1), std::string("A\0\0", 3));
}

TEST(Utf8Routines, StandardUtf8InAndOut) {
  // A surrogate pair is one 4-byte sequence; invalid input is U+FFFD.
  char16_t pair[] = {0xD83D, 0xDE00};
  EXPECT_EQ(WideToUtf8String(pair, 2), "\xF0\x9F\x98\x80");
  char16_t wide[8];
  // The emoji takes two UTF-16 units and the x one, which makes 3. The length of 0 still converts
  // the whole text.
  EXPECT_EQ(Utf8ToWideBuffer(wide, "\xF0\x9F\x98\x80x", 0), 3);
  EXPECT_EQ(String(wide), u"\U0001F600x");
  EXPECT_EQ(Utf8ToUnicodeString("a\xFF" "b", 3), u"a\uFFFDb");
  char out[8];
  // Whole characters only: the 4-byte sequence does not fit in 3 bytes.
  EXPECT_EQ(WideToUtf8Buffer(out, 3, pair, 2), 0);
  EXPECT_EQ(WideToUtf8Buffer(out, 7, u"ab", 2), 2);
  // The count of 2 leaves out the closing zero, which is written as well.
  EXPECT_STREQ(out, "ab");
}

TEST(TextRoutines, IsSevenBitTextChecksEveryPosition) {
  // Nine bytes are one more than an 8-byte word, so the loop also reaches a byte left over after a
  // full word. 0x7F is the last 7-bit value and 0x80 the first beyond it.
  for (std::size_t at = 0; at < 9; ++at) {
    std::string text(9, 'a');
    text[at] = '\x7F';
    EXPECT_TRUE(IsSevenBitText(text.data(), text.size()));
    text[at] = '\x80';
    EXPECT_FALSE(IsSevenBitText(text.data(), text.size())) << at;
  }
  // A null pointer counts as 7-bit text whatever the length says.
  EXPECT_TRUE(IsSevenBitText(nullptr, 5));
}

TEST(TextRoutines, WriteInt32Backward) {
  struct {
    std::int32_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {42, "42"}, {100, "100"}, {-5, "-5"}, {12345, "12345"},
               {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"}};
  for (const auto& c : cases) {
    char buffer[16];
    char* end = buffer + sizeof buffer;
    // Digits are written from the end towards the front and the returned pointer is the first
    // character, so the text lies between it and end with no closing zero. The longest,
    // -2147483648, takes 11 of the 16 bytes.
    EXPECT_EQ(std::string(WriteInt32Backward(end, c.value), end), c.text);
  }
}

TEST(TextRoutines, DatesHexAndTrimming) {
  TDateTime t = EncodeDate(2013, 5, 6) + EncodeTime(7, 8, 9, 0);
  EXPECT_EQ(DateTimeToIsoText(true, 'T', t), "2013-05-06T07:08:09");
  EXPECT_EQ(DateTimeToIsoText(false, ' ', t), "20130506 070809");
  EXPECT_EQ(BytesToHex(std::string("\x01\xAB\xFF", 3)), "01ABFF");
  EXPECT_EQ(TrimUtf8("\t a b \n"), "a b");
  EXPECT_EQ(TrimUtf8("   "), "");
  // Positions count from 1 and the search starts at the third character, so the b at 2 is passed
  // over and the one at 4 found. A result of 0 means not found, which is also the answer for an
  // empty search text.
  EXPECT_EQ(FindSubText("b", "abcb", 3), 4);
  EXPECT_EQ(FindSubText("", "abc", 1), 0);
}

TEST(TextRoutines, Comparisons) {
  EXPECT_LT(CompareBytes("Abc", "abc"), 0);
  EXPECT_EQ(CompareAnsi7NoCase("Arial", "ARIAL"), 0);
  EXPECT_NE(CompareAnsi7NoCase("Arial", "Arial Black"), 0);
  EXPECT_EQ(CompareWideNoCase(u"Times", u"TIMES"), 0);
  // This comparison ignores accents as well as case.
  EXPECT_EQ(CompareUtf8NoCase("\xC3\xA9t\xC3\xA9", "ETE"), 0);  // été
  EXPECT_LT(CompareUtf8NoCase("ab", "abc"), 0);
  EXPECT_TRUE(StartsWithUpperText("Helvetica Neue", "HELVETICA"));
  EXPECT_FALSE(StartsWithUpperText("Helv", "HELVETICA"));
  // The two nulls differ: a null text starts with nothing, while a null prefix fits any text.
  EXPECT_FALSE(StartsWithUpperText(nullptr, "A"));
  EXPECT_TRUE(StartsWithUpperText("x", nullptr));
}

TEST(TextRoutines, SortedTextsFindWithTheSortingComparison) {
  std::vector<std::string> names = {"Times New Roman", "arial", "Courier New", "MS Gothic", "Arial Black"};
  std::vector<int> tags = {0, 1, 2, 3, 4};
  // The tags move along with their names, so tags[i] is the place a name had before sorting. The
  // order becomes arial, Arial Black, Courier New, MS Gothic, Times New Roman, and the tags 1, 4,
  // 2, 3, 0.
  SortTextArray(names, int(names.size()), &tags, CompareAnsi7NoCase);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The second argument is the last index, not the count. The lookup must use the comparison
    // that sorted the list, or the halving goes the wrong way.
    EXPECT_EQ(SortedTextFind(names, int(names.size()) - 1, names[i], CompareAnsi7NoCase), int(i));
    EXPECT_EQ((std::vector<std::string>{"Times New Roman", "arial", "Courier New", "MS Gothic",
                                        "Arial Black"})[std::size_t(tags[i])], names[i]);
  }
  EXPECT_EQ(SortedTextFind(names, int(names.size()) - 1, "ARIAL", CompareAnsi7NoCase) >= 0, true);
  EXPECT_EQ(SortedTextFind(names, int(names.size()) - 1, "Verdana", CompareAnsi7NoCase), -1);
  EXPECT_EQ(SortedTextFind(names, int(names.size()) - 1, "arial", nullptr), -1);
}

TEST(TextRoutines, SortedWords) {
  std::uint16_t values[] = {3, 5, 9};
  // The 2 is the last index. A missing value returns the place to insert it, so 4 belongs at 1 and
  // 10 at the end, 3. A value found at index i returns -(i + 1), so 5 at index 1 gives -2; the
  // shift by one keeps a find at index 0 apart from an insertion at 0.
  EXPECT_EQ(FindSortedWord(values, 2, 4), 1);
  EXPECT_EQ(FindSortedWord(values, 2, 5), -2);
  EXPECT_EQ(FindSortedWord(values, 2, 10), 3);
  TSortedWordArray set;
  // The second 3 is not stored again, which leaves four values from five calls.
  for (std::uint16_t v : {9, 3, 5, 3, 0xFFFF}) AddSortedWord(set, v);
  EXPECT_EQ(set.Count, 4);
  // Count, not the size of Values, tells how many entries are in use, hence the explicit end of
  // the range.
  EXPECT_EQ(std::vector<std::uint16_t>(set.Values.begin(), set.Values.begin() + 4),
            (std::vector<std::uint16_t>{3, 5, 9, 0xFFFF}));
  EXPECT_EQ(AddSortedWord(set, 5), -2);
  for (int v = 0; v < 250; ++v) AddSortedWord(set, std::uint16_t(1000 + v));
  EXPECT_EQ(set.Count, 254);
}

TEST(TextRoutines, ChecksumBitsAndCharsets) {
  const std::uint8_t one[] = {1, 0, 0, 0};
  // The word 1 makes both sums 1. The remainder is added even when it is empty, which raises the
  // second sum to 2, and that goes into the high half.
  EXPECT_EQ(Checksum32(one, 4), 0x00020001u);
  EXPECT_EQ(Checksum32(nullptr, 4), 0u);
  const std::uint8_t tail[] = {1, 0, 0, 0, 2};
  EXPECT_EQ(Checksum32(tail, 5), (1u + 2u) ^ ((1u + 3u) << 16));
  std::uint32_t bits[2] = {0, 0};
  SetBitAt(bits, 33);
  EXPECT_TRUE(GetBitAt(bits, 33));
  EXPECT_FALSE(GetBitAt(bits, 32));
  // Bit 33 is bit 1 of the second 32-bit word, which has the value 2.
  EXPECT_EQ(bits[1], 2u);
  EXPECT_EQ(CodePageToFontCharset(932), 128);
  EXPECT_EQ(CodePageToFontCharset(1252), 0);
}

TEST(TextRoutines, RawUtf8ListNotifiesEveryChange) {
  TRawUTF8List list;
  int changes = 0;
  list.OnListChange = [&](TRawUTF8List*) { ++changes; };
  int marker = 0;
  for (int i = 0; i < 300; ++i) list.AddTextObject("t" + std::to_string(i), i == 5 ? &marker : nullptr);
  EXPECT_EQ(list.IndexOfText("t299"), 299);
  EXPECT_EQ(list.Object(5), &marker);
  // Removing the first item moves the marker from index 5 to 4. The two indexes out of range that
  // follow change nothing and notify nobody, so 300 additions and one deletion make 301 calls.
  list.DeleteAt(0);
  list.DeleteAt(-1);
  list.DeleteAt(400);
  EXPECT_EQ(list.ItemCount(), 299);
  EXPECT_EQ(list.Object(4), &marker);
  EXPECT_EQ(list.IndexOfText("t0"), -1);
  EXPECT_EQ(changes, 301);
}

TEST(Checksums, EqualZlibsAndContinueAcrossParts) {
  std::string data;
  for (int i = 0; i < 100000; ++i) data += char(i * 7 + i / 13);
  auto bytes = reinterpret_cast<const Bytef*>(data.data());
  std::uint32_t crc = Crc32(0, data.data(), data.size());
  EXPECT_EQ(crc, crc32(0, bytes, uInt(data.size())));
  EXPECT_EQ(Adler32(1, data.data(), data.size()), adler32(1, bytes, uInt(data.size())));
  // Feeding the first result into the second call must equal one pass over everything, also when
  // either part is empty. 5553 is one byte past the 5552 that zlib sums between two Adler
  // reductions.
  for (std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(5553), data.size()}) {
    EXPECT_EQ(Crc32(Crc32(0, data.data(), cut), data.data() + cut, data.size() - cut), crc);
    EXPECT_EQ(Adler32(Adler32(1, data.data(), cut), data.data() + cut, data.size() - cut),
              Adler32(1, data.data(), data.size()));
  }
  // With a null buffer Adler32 returns its initial value 1 and drops the 77, while Crc32 hands the
  // given value back.
  EXPECT_EQ(Adler32(77, nullptr, 3), 1u);
  EXPECT_EQ(Crc32(77, nullptr, 3), 77u);
}

// CRC-32 of long buffers is folded 64 and 16 bytes a step: it agrees with zlib's at every length
// around the steps, from every alignment and start value, with bytes of 0xFF and mixed ones.
TEST(Checksums, Crc32EqualsZlibsAroundTheFoldingSteps) {
  for (bool ones : {true, false}) {
    std::vector<std::uint8_t> data(400);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = ones ? 0xFF : std::uint8_t(i * 131 + i / 7);
    // Sixteen offsets cover every alignment to 16 bytes, and each is tried with all lengths that
    // fit in the buffer, including 0.
    for (std::size_t offset = 0; offset < 16; ++offset)
      for (std::size_t length = 0; length + offset <= data.size(); ++length)
        for (std::uint32_t start : {0u, 0xFFFFFFFFu, 0x12345678u}) {
          const std::uint8_t* p = data.data() + offset;
          ASSERT_EQ(Crc32(start, p, length), crc32(start, p, uInt(length)))
              << "ones " << ones << " offset " << offset << " length " << length << " start " << start;
        }
  }
}

// Long runs are summed 16 or 32 bytes at a time: the sums agree with the plain definitions at
// every length around the steps and the reductions, from any alignment, with bytes of 0xFF (the
// largest sums) and mixed ones.
TEST(Checksums, LongRunsEqualThePlainSums) {
  auto plainChecksum = [](const std::uint8_t* p, std::size_t length) {
    std::uint32_t s1 = 0, s2 = 0;
    for (std::size_t i = 0; i + 4 <= length; i += 4) {
      s1 += std::uint32_t(p[i]) | std::uint32_t(p[i + 1]) << 8 | std::uint32_t(p[i + 2]) << 16 |
            std::uint32_t(p[i + 3]) << 24;
      s2 += s1;
    }
    std::uint32_t rest = 0;
    // The last one to three bytes form a partial word, lowest byte first. It is added to both sums
    // even when it is zero, so the reference must not skip this step for whole words.
    for (std::size_t i = 0; i < length % 4; ++i) rest |= std::uint32_t(p[length / 4 * 4 + i]) << (8 * i);
    s1 += rest;
    s2 += s1;
    return s1 ^ (s2 << 16);
  };
  for (bool full : {true, false}) {
    // Three bytes more than the longest length, so that it still fits at the largest offset, 3.
    std::vector<std::uint8_t> data(200003);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = full ? 0xFF : std::uint8_t(i * 131 + i / 7);
    for (std::size_t length : {std::size_t(15), std::size_t(16), std::size_t(31), std::size_t(32), std::size_t(33),
                               std::size_t(63), std::size_t(64), std::size_t(97), std::size_t(5535), std::size_t(5536),
                               std::size_t(5551), std::size_t(5552), std::size_t(5553), std::size_t(5568),
                               std::size_t(11104), std::size_t(11119), std::size_t(200000)})
      for (std::size_t at : {std::size_t(0), std::size_t(1), std::size_t(3)}) {
        SCOPED_TRACE(std::to_string(full) + " " + std::to_string(length) + " at " + std::to_string(at));
        const std::uint8_t* p = data.data() + at;
        EXPECT_EQ(Checksum32(p, length), plainChecksum(p, length));
        // Both halves of 0xFFF0FFF0 are 65520, the largest value below the Adler modulus 65521,
        // which brings the sums closest to overflowing.
        for (std::uint32_t start : {1u, 0xFFF0FFF0u})
          EXPECT_EQ(Adler32(start, p, length), adler32(start, p, uInt(length)));
      }
  }
}

TEST(CompressStream, ZlibFormatCarriesHeaderAndAdlerTrailer) {
  std::string zeros(200 * 1024, '\0');
  THeapMemoryStream out;
  std::int64_t n = CompressStream(zeros.data(), zeros.size(), out, 7, true);
  // The two header bytes and the four trailer bytes make 6, so anything above that is compressed
  // data.
  ASSERT_GT(n, 6);
  EXPECT_EQ(out.Size(), n);
  std::string_view packed = out.View();
  EXPECT_EQ(std::uint8_t(packed[0]), 0x78);
  std::uint32_t adler = Adler32(1, zeros.data(), zeros.size());
  // The zlib trailer is stored high byte first, and it covers the data before compression.
  std::uint32_t trailer = std::uint32_t(std::uint8_t(packed[n - 4])) << 24 |
                          std::uint32_t(std::uint8_t(packed[n - 3])) << 16 |
                          std::uint32_t(std::uint8_t(packed[n - 2])) << 8 | std::uint8_t(packed[n - 1]);
  EXPECT_EQ(trailer, adler);
  std::string back(zeros.size(), 'x');
  uLongf size = uLongf(back.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &size,
                       reinterpret_cast<const Bytef*>(packed.data()), uLong(n)), Z_OK);
  EXPECT_EQ(back, zeros);
}

TEST(CompressStream, RawFormatHasNoHeader) {
  std::string text(5000, 'q');
  THeapMemoryStream out;
  std::int64_t n = CompressStream(text.data(), text.size(), out, 7, false);
  z_stream z{};
  // Negative window bits tell zlib to expect bare deflate data, without header or checksum.
  ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
  std::string back(text.size(), '\0');
  z.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(out.Memory()));
  z.avail_in = uInt(n);
  z.next_out = reinterpret_cast<Bytef*>(back.data());
  z.avail_out = uInt(back.size());
  // Z_STREAM_END, rather than Z_OK, shows that the stream was closed properly and fits the output
  // exactly.
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  inflateEnd(&z);
  EXPECT_EQ(back, text);
}

TEST(CompressStream, ErrorsRaiseInsteadOfEndingTheStreamEarly) {
  // The list names the results the caller accepts. Any other raises EDeflateError, except a lack
  // of memory, which becomes std::bad_alloc.
  EXPECT_EQ(CheckZlibResult(Z_OK, {Z_OK, Z_STREAM_END}), Z_OK);
  EXPECT_THROW(CheckZlibResult(Z_STREAM_ERROR, {Z_OK}), EDeflateError);
  EXPECT_THROW(CheckZlibResult(Z_MEM_ERROR, {Z_OK}), std::bad_alloc);
  THeapMemoryStream out;
  EXPECT_EQ(CompressStream("abc", 3, out, 42, true), 0);  // deflate refuses the level
}

TEST(HeapMemoryStream, GrowsInStepsAndFreesOnZeroSize) {
  THeapMemoryStream s;
  s.WriteBuffer("0123456789", 10);
  // Ten bytes already reserve 32768; 40010 bytes no longer fit and bring the capacity to 65536.
  EXPECT_EQ(s.Capacity(), 32768);
  EXPECT_EQ(s.Size(), 10);
  std::string big(40000, 'b');
  s.WriteBuffer(big.data(), std::int64_t(big.size()));
  EXPECT_EQ(s.Capacity(), 65536);
  // Cutting the size keeps the leading bytes, whereas a size of 0 gives the memory back and leaves
  // a null pointer.
  s.SetSize(5);
  EXPECT_EQ(s.Capacity(), 65536);  // never shrinks while in use
  EXPECT_EQ(s.View(), "01234");
  s.SetSize(0);
  EXPECT_EQ(s.Memory(), nullptr);
  EXPECT_EQ(s.Capacity(), 0);
  // A size that cannot be allocated is reported as a stream error.
  EXPECT_THROW(s.SetSize(std::int64_t(1) << 62), EStreamError);
}
