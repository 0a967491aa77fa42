// The binary form of the canvas stream: the published example bytes, value typing, key widths,
// the dictionary and its trims, text lines through binary and back, and damaged records.
#include "canvas/stream/FlexBinaryData.h"

#include "platform/runtime/ByteOrder.h"
#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The lines written through a filer in the binary form, the form switched off at the end.
std::string ToBinary(const std::vector<String>& lines, int dicCapacity = 65536, int dicDeleteCount = 8192) {
  // The result is the marker line, the records and the finish record. The dictionary limits are
  // set before the first line is saved, so they hold for the whole section.
  TMemoryStream stream;
  TFlexFiler filer(stream);
  filer.SetBinary(true);
  filer.BinaryData()->SetDicCapacity(dicCapacity);
  filer.BinaryData()->SetDicDeleteCount(dicDeleteCount);
  for (const String& line : lines) filer.SaveStr(line);
  // Leaving the binary form is what writes the finish record, so this has to happen before the
  // bytes are taken.
  filer.SetBinary(false);
  return stream.Data();
}

// Every line a filer reads from bytes after the marker line, up to the first one reported as
// the last.
std::vector<String> ReadLines(const std::string& bytes) {
  // The first LoadStr consumes the marker line and switches the filer to binary. The loop then
  // drops the line for which LoadStrCheck returns false; in a binary section that call meets the
  // finish record, so no content is lost.
  TMemoryStream stream(bytes);
  TFlexFiler filer(stream);
  std::vector<String> lines;
  String line;
  filer.LoadStr(line);
  while (filer.LoadStrCheck(line)) lines.push_back(line);
  return lines;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // Iterating as unsigned char keeps bytes from 0x80 up from turning into negative indexes into
  // digits.
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Builds one record: command and key count in two bytes each, then the size in four, all
// little-endian. The size includes the 8 header bytes, so an empty body gives 8.
std::string Record(std::uint16_t command, std::uint16_t keyCount, const std::string& body) {
  std::string r;
  AppendUnsigned(r, command, 2, TByteOrder::LittleEndian);
  AppendUnsigned(r, keyCount, 2, TByteOrder::LittleEndian);
  AppendUnsigned(r, 8 + body.size(), 4, TByteOrder::LittleEndian);
  return r + body;
}

const std::string kMarker = "flexbinary\r\n";

// E has to be named by the caller, while F is deduced. An exception of another type is not caught
// here and fails the test by itself.
template <class E, class F>
void ExpectError(F call, const String& message) {
  try {
    call();
    ADD_FAILURE() << "no error";
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
  }
}
const std::string kFinish = Record(9, 0, "");

// The type code of the value record that a value line becomes.
int ValueType(const String& value) {
  // Writes a single line, lets the filer read the marker, then drives the codec directly:
  // ReadCommand takes the record header and ReadCommandData returns the type code found in the
  // body.
  TMemoryStream stream(ToBinary({u"P = " + value}));
  TFlexFiler filer(stream);
  String marker;
  filer.LoadStr(marker);
  filer.BinaryData()->ReadCommand();
  Variant read;
  return filer.BinaryData()->ReadCommandData(read);
}
}  // namespace

// Code 01 introduces an inline key with a one-byte length and also adds it to the dictionary; code
// 05 is a one-byte reference to an entry. Memo1, TMyFlexMemo and Left become entries 1, 2 and 3,
// so the second Left shrinks to 05 03. The Caption record carries its text as a second key, and
// its value names that key by the zero-based position 1.
TEST(FlexBinaryData, WritesThePublishedExampleSection) {
  std::string bytes = ToBinary({u"object Memo1: TMyFlexMemo", u"  Left = 1000", u"  Left = 2000",
                                u"  Caption = 'two words'", u"end"});
  const char* expected[] = {
      "66 6C 65 78 62 69 6E 61 72 79 0D 0A",
      "04 00 02 00 1C 00 00 00 01 05 4D 65 6D 6F 31 01 0B 54 4D 79 46 6C 65 78 4D 65 6D 6F",
      "05 00 01 00 16 00 00 00 01 04 4C 65 66 74 03 00 00 00 E8 03 00 00",
      "05 00 01 00 12 00 00 00 05 03 03 00 00 00 D0 07 00 00",
      "05 00 02 00 24 00 00 00 01 07 43 61 70 74 69 6F 6E 01 09 74 77 6F 20 77 6F 72 64 73 00 01 00 00 01 00 00 00",
      "07 00 00 00 08 00 00 00",
      "09 00 00 00 08 00 00 00",
  };
  std::string all;
  for (const char* part : expected) all += (all.empty() ? "" : " ") + std::string(part);
  EXPECT_EQ(Hex(bytes), all);
}

TEST(FlexBinaryData, ValueTextChoosesTheRecordType) {
  // A value becomes an integer only if reading it back gives the same text: 007 would lose its
  // zeros, -0 its sign, and 4294967296 does not fit 32 bits. A single character stays a string,
  // even a digit. The boolean words must match in case, and quotes make a string of any content.
  struct Case {
    const char16_t* value;
    int type;
  } cases[] = {{u"007", fbpString},        {u"-5", fbpInteger},     {u"12", fbpInteger},
               {u"7", fbpString},          {u"0", fbpString},       {u"-", fbpString},
               {u"4294967296", fbpString}, {u"2147483647", fbpInteger}, {u"-2147483648", fbpInteger},
               {u"-0", fbpString},         {u"True", fbpBoolean},   {u"False", fbpBoolean},
               {u"true", fbpString},       {u"'12'", fbpString},    {u"( )", fbpStrList},
               {u"{ }", fbpHexData},       {u"1.5", fbpString}};
  for (const Case& c : cases) EXPECT_EQ(ValueType(c.value), c.type) << StringToUtf8(c.value);
}

TEST(FlexBinaryData, LinesReadBackAsTheyWereWrittenWithoutIndentation) {
  std::vector<String> lines = {
      u"document Doc 1",
      u"  object Memo1: TMyFlexMemo",
      u"    Left = -5",
      u"    Name = 007",
      u"    Visible = True",
      u"    Caption = '\u65E5\u672C\u8A9E \u3067\u3059'",
      u"    Hint = (",
      u"      'first'",
      u"      'it''s'",
      u"      'last' )",
      u"    Empty = ( )",
      u"    property Font",
      u"      Name = Arial",
      u"    end",
      u"    Data = {",
      u"      000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
      u"      FF }",
      u"    NoBytes = { }",
      u"    Blank = ",
      u"  end",
      u"end",
  };
  std::vector<String> expected;
  // Indentation is not stored, so it is cut from the expected lines as well. Trailing blanks do
  // survive, as the line "Blank = " shows. No line in the list is all blanks, which substr would
  // answer with an exception.
  for (const String& l : lines) expected.push_back(l.substr(l.find_first_not_of(u' ')));
  EXPECT_EQ(ReadLines(ToBinary(lines)), expected);
}

TEST(FlexBinaryData, HexLinesWrittenAsRawBytesAreCollected) {
  TMemoryStream stream;
  TFlexFiler filer(stream);
  filer.SetBinary(true);
  filer.SaveStr(u"  Data = {");
  const std::string raw = "    0A0B\r\n    0C }\r\n";
  // The hex text reaches the codec as raw bytes with its own line breaks, not through SaveStr.
  // Those breaks are not kept: two bytes and one byte come back as a single line, whereas the
  // previous test shows a full line holding 32 bytes.
  filer.SaveBuf(raw.data(), static_cast<std::int64_t>(raw.size()));
  filer.SaveStr(u"end");
  filer.SetBinary(false);
  EXPECT_EQ(ReadLines(stream.Data()), (std::vector<String>{u"Data = {", u"0A0B0C }", u"end"}));
}

TEST(FlexBinaryData, KeyWidthsAndTheDictionary) {
  // 255 bytes: width code 1; 256 bytes: width code 2.
  for (size_t length : {255u, 256u}) {
    // The marker line takes 12 bytes and the record header 8, so this index is the width code of
    // the first key.
    std::string bytes = ToBinary({u"property " + String(length, u'k')});
    EXPECT_EQ(static_cast<unsigned char>(bytes[12 + 8]), length < 256 ? 1 : 2) << length;
  }
  // "Left" and "left" are two entries: the second is inline again.
  std::string two = ToBinary({u"property Left", u"property left", u"property Left"});
  EXPECT_EQ(Hex(two.substr(12)),
            "06 00 01 00 0E 00 00 00 01 04 4C 65 66 74 "
            "06 00 01 00 0E 00 00 00 01 04 6C 65 66 74 "
            "06 00 01 00 0A 00 00 00 05 01 "
            "09 00 00 00 08 00 00 00");
  // A reference to entry 70000 takes four bytes.
  std::vector<String> many;
  // A capacity of 0 sets no limit here: all 70000 keys stay in the dictionary, and the key
  // repeated afterwards can be written as a reference to its entry.
  for (int i = 1; i <= 70000; ++i) many.push_back(u"property k" + IntToStr(i));
  many.push_back(u"property k70000");
  std::string big = ToBinary(many, 0);
  ASSERT_GT(big.size(), 20u);
  // Skips the 8 bytes of the finish record and takes the 13 before it: an 8-byte header, the width
  // code and a four-byte reference. 70000 is 0x11170, stored as 70 11 01 00.
  std::string last = big.substr(big.size() - 8 - 13, 13);
  EXPECT_EQ(Hex(last), "06 00 01 00 0D 00 00 00 07 70 11 01 00");
  EXPECT_EQ(ReadLines(big).back(), u"property k70000");
}

TEST(FlexBinaryData, WriterTrimsKeepTheReaderInStep) {
  std::vector<String> lines;
  // Thirteen names take turns in a dictionary limited to 10 entries, so names come back after they
  // have been trimmed and must be written inline again.
  for (int i = 0; i < 40; ++i) lines.push_back(u"P" + IntToStr(i % 13) + u" = 'v " + IntToStr(i) + u"'");
  std::string bytes = ToBinary(lines, 10, 4);
  // The writer announces a trim with command 8 and the number of entries dropped, here 4. The
  // string is given its length because it contains zero bytes.
  EXPECT_NE(bytes.find(Record(8, 0, std::string("\x04\0\0\0", 4))), std::string::npos);
  // If the reader dropped other entries than the writer did, later references would yield wrong
  // names or values.
  EXPECT_EQ(ReadLines(bytes), lines);
}

TEST(FlexBinaryData, ReaderTrimsAndTheFinishRecord) {
  // A trim of 0 removes nothing, so reference 2 still finds "b". A trim of 100 is more than the
  // dictionary holds; only entry 0 is left and the same reference has to fail.
  struct Case {
    const char* name;
    std::uint32_t trim;
    const char16_t* line;  // the key read through a reference to entry 2 after the trim
    bool fails;
  } cases[] = {{"keep all", 0, u"property b", false}, {"keep entry 0", 100, u"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string trim(4, '\0');
    WriteUnsigned(trim.data(), c.trim, 4, TByteOrder::LittleEndian);
    // The literals are split before "a" and "b" because a hex escape would otherwise take the
    // letter as a further digit.
    std::string bytes = kMarker + Record(6, 1, std::string("\x01\x01" "a", 3)) + Record(6, 1, std::string("\x01\x01" "b", 3)) +
                        Record(8, 0, trim) + Record(6, 1, std::string("\x05\x02", 2)) + kFinish + "after\r\n";
    TMemoryStream stream(bytes);
    TFlexFiler filer(stream);
    String line;
    // These three calls read the marker, "property a" and "property b". The trim record gives no
    // line of its own; it is handled on the way to the next one.
    filer.LoadStr(line);
    filer.LoadStr(line);
    filer.LoadStr(line);
    if (c.fails) {
      EXPECT_THROW(filer.LoadStr(line), EReadError);
      continue;
    }
    filer.LoadStr(line);
    EXPECT_EQ(line, c.line);
    // The finish record ends the section: the codec reads no more, the filer reads text again.
    EXPECT_FALSE(filer.LoadStrCheck(line));
    EXPECT_FALSE(filer.Binary());
    // Asking the codec directly must not consume anything either, or the text line that follows
    // would be damaged.
    EXPECT_FALSE(filer.BinaryData()->ReadCommand());
    filer.LoadStr(line);
    EXPECT_EQ(line, u"after");
  }
}

TEST(FlexBinaryData, DamagedRecordsRaiseTheReadError) {
  std::string big(4, '\0');
  // Serves as a key length and as a list count. Both are far beyond the data present and have to
  // end in the read error.
  WriteUnsigned(big.data(), 0xFFFFFFF0u, 4, TByteOrder::LittleEndian);
  // Each section breaks one rule of the format. A size of 4 is impossible because the size
  // includes the 8-byte header; reference 1 points into a dictionary that has had no key added; a
  // key claiming 9 bytes has only 3 left in its record.
  struct Case {
    const char* name;
    std::string section;
  } cases[] = {
      {"short header", "\x06\x00\x01"},
      {"size below 8", std::string("\x07\0\0\0\x04\0\0\0", 8)},
      {"width code 0", Record(6, 1, std::string("\x00\x01" "a", 3))},
      {"reference beyond the dictionary", Record(6, 1, std::string("\x05\x01", 2))},
      {"key longer than its record", Record(6, 1, std::string("\x01\x09" "abc", 5))},
      {"more keys than the record holds", Record(6, 3, std::string("\x05\x00", 2))},
      {"claimed key length of 4 GiB", Record(6, 1, "\x03" + big)},
      {"record larger than the stream", std::string("\x05\0\x01\0\xF0\xFF\xFF\x7F\x05\x00\x03\0\0\0", 14)},
      {"string value names a missing key", Record(5, 1, std::string("\x05\x00\x00\x01\0\0\x07\0\0\0", 10))},
      {"integer without its payload", Record(5, 1, std::string("\x05\x00\x03\0\0\0\x01", 7))},
      {"list count beyond the data", Record(5, 1, std::string("\x05\x00\x00\x02\0\0", 6) + big)},
      {"list string beyond the data", Record(5, 1, std::string("\x05\x00\x00\x02\0\0\x01\0\0\0\x50\0\0\0x", 15))},
      {"trim without its count", Record(8, 0, "ab")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream stream(kMarker + c.section);
    TFlexFiler filer(stream);
    String line;
    filer.LoadStr(line);
    // Makes sure that the marker was accepted, so that the error below comes from the damaged
    // record.
    ASSERT_TRUE(filer.Binary());
    ExpectError<EReadError>([&] { filer.LoadStr(line); }, u"ストリームからの読み取りエラー");
  }
}

TEST(FlexBinaryData, UnwritableLinesRaiseTheWriteError) {
  // The lines lack, in turn, the equals sign, the colon before the class name and the closing
  // quote. In the last one a lone quote must not count as both the opening and the closing one.
  for (const char16_t* line : {u"Left 1000", u"object Memo1 TMyFlexMemo", u"Caption = 'open", u"Caption = '"}) {
    TMemoryStream stream;
    TFlexFiler filer(stream);
    filer.SetBinary(true);
    ExpectError<EWriteError>([&] { filer.SaveStr(line); }, u"ストリームへの書き込みエラー");
  }
}

TEST(FlexBinaryData, SkippingABlockCountsCommands) {
  // The line of object a has already been read when the skip starts, so object b and property P go
  // two levels deeper and the third end closes a. The list under Y spans two text lines but opens
  // no block.
  std::string bytes = ToBinary({u"object a: T", u"X = 1", u"object b: T", u"property P", u"Y = (", u"'q' )", u"end",
                                u"end", u"end", u"property After"});
  TMemoryStream stream(bytes);
  TFlexFiler filer(stream);
  String line;
  filer.LoadStr(line);
  filer.LoadStr(line);
  EXPECT_EQ(line, u"object a: T");
  filer.LoadSkipToEnd();
  filer.LoadStr(line);
  EXPECT_EQ(line, u"property After");
}

TEST(FlexBinaryData, ACompleteBinaryStreamHasNoMarkerAndStaysBinary) {
  TMemoryStream stream;
  {
    TFlexFiler filer(stream, true);
    EXPECT_TRUE(filer.Binary());
    filer.SaveStr(u"property A");
    // The dictionary is dropped here, so the second "property A" is written inline again instead
    // of as the reference 05 01.
    filer.SetBinary(false);  // a fresh section, still binary
    EXPECT_TRUE(filer.Binary());
    filer.SaveStr(u"property A");
  }
  EXPECT_EQ(Hex(stream.Data()),
            "06 00 01 00 0B 00 00 00 01 01 41 06 00 01 00 0B 00 00 00 01 01 41")
      << "no marker, no finish record, and the second section's dictionary starts afresh";
  stream.SetPosition(0);
  // Without a marker in the stream the reader cannot detect the form, so it has to be told through
  // the constructor.
  TFlexFiler reader(stream, true);
  String line;
  ASSERT_TRUE(reader.LoadStrCheck(line));
  EXPECT_EQ(line, u"property A");
}
