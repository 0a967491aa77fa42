// Encoding detection: byte-order marks, ISO-2022-JP escapes, the score contest and streams.
#include "model/EncodingDetection.h"
#include "platform/runtime/Streams.h"

#include <gtest/gtest.h>

using namespace std::string_view_literals;

// Each row goes through DetectEncoding and must give the row's encoding. Most rows with a flag
// reuse the bytes of an earlier row, which shows who takes over when one test is off: the three
// bytes of a UTF-8 kana fall to Shift_JIS, while the EUC-JP pair falls to deUnknown.
TEST(EncodingDetection, ClassifiesByteInputs) {
  struct Case {
    const char* name;
    // The sv suffix keeps the literal's full length. Without it the view would end at the first
    // zero byte, and the UTF-32 BE row, which starts with two zeros, would be empty.
    std::string_view bytes;
    int flags;
    int expected;
  } cases[] = {
      {"empty", ""sv, 0, deUnknown},
      {"utf32le bom", "\xFF\xFE\x00\x00<\x00\x00\x00"sv, 0, deUtf32LE},
      {"utf32be bom", "\x00\x00\xFE\xFF\x00\x00\x00<"sv, 0, deUtf32BE},
      {"utf16le bom", "\xFF\xFE<\x00?\x00"sv, 0, deUtf16LE},
      {"utf16le bom only", "\xFF\xFE"sv, 0, deUtf16LE},
      {"utf16le bom, 3 bytes", "\xFF\xFE\x00"sv, 0, deUtf16LE},
      {"utf16be bom", "\xFE\xFF\x00<"sv, 0, deUtf16BE},
      {"utf8 bom", "\xEF\xBB\xBF<a/>"sv, 0, deUtf8Bom},
      {"utf8 a", "\xE3\x81\x82"sv, 0, deUtf8},
      {"utf8 three kana", "<t>\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86</t>"sv, 0, deUtf8},
      // Shift_JIS reads the same six bytes as three pairs: a tie has no winner.
      {"utf8 tie with shift_jis", "<t>\xE5\x86\x99\xE7\x9C\x9F</t>"sv, 0, deUnknown},
      {"shift_jis a", "\x82\xA0"sv, 0, deShiftJIS},
      {"shift_jis photo", "<t>\x8E\xCA\x90\x5E</t>"sv, 0, deShiftJIS},
      {"euc-jp a", "\xA4\xA2"sv, 0, deEucJP},
      {"euc-jp photo", "<t>\xBC\xCC\xBF\xBF</t>"sv, 0, deEucJP},
      {"iso-2022-jp", "\x1B$B<L??\x1B(B"sv, 0, deIso2022JP},
      {"iso-2022-jp ascii esc", "abc\x1B(J"sv, 0, deIso2022JP},
      {"iso-2022-jp $(D", "\x1B$(D"sv, 0, deIso2022JP},
      {"iso-2022-jp &@", "\x1B&@\x1B$B"sv, 0, deIso2022JP},
      {"esc cut short", "abc\x1B("sv, 0, deUnknown},
      {"esc with 8-bit byte", "\x1B$B\xA4\xA2"sv, 0, deEucJP},
      {"utf-7", "+UZl3Hw-"sv, 0, deUtf7},
      {"utf-7 with markup", "<a>+UZl3Hw-</a>"sv, 0, deUnknown},
      {"utf-7 run broken by blank", "+UZl3 Hw-"sv, 0, deUnknown},
      {"ascii", "<a x=\"1\">text</a>"sv, 0, deUnknown},
      {"lone 0x80", "\x80"sv, 0, deUnknown},
      {"lead byte at end", "abc\x82"sv, 0, deUnknown},
      // "a" (UTF-8) then "A": Shift_JIS reads two pairs and outscores UTF-8.
      {"utf8 then ascii", "\xE3\x81\x82" "A"sv, 0, deShiftJIS},
      {"bom test off", "\xFF\xFE<\x00"sv, dfNoBom, deUnknown},
      {"utf8 test off", "\xE3\x81\x82"sv, dfNoUtf8, deShiftJIS},
      {"euc test off", "\xA4\xA2"sv, dfNoEucJP, deUnknown},
      {"iso test off", "\x1B$B<L??\x1B(B"sv, dfNoIso2022JP, deUnknown},
      {"utf-7 test off", "+UZl3Hw-"sv, dfNoUtf7, deUnknown},
      {"shift_jis test off", "\x82\xA0"sv, dfNoShiftJIS, deUnknown},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since all rows share one EXPECT_EQ and the loop goes on
    // after a mismatch.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetectEncoding(c.bytes, c.flags), c.expected);
  }
}

TEST(EncodingDetection, StreamReadsTheFirstBytesFromTheStart) {
  std::string ascii(1024, 'a');
  TMemoryStream stream(ascii + "\xE3\x81\x82");
  // The position is moved away from 0 on purpose. Reading 1024 bytes from 500 would reach the kana
  // at the end, so deUnknown and position 1024 prove that detection rewinds first.
  stream.SetPosition(500);
  EXPECT_EQ(DetectStreamEncoding(stream, 1024), deUnknown);
  EXPECT_EQ(stream.Position(), 1024);
  // A limit of 0 means the whole stream: 1024 letters plus 3 bytes leave the position at 1027.
  EXPECT_EQ(DetectStreamEncoding(stream, 0), deUtf8);
  EXPECT_EQ(stream.Position(), 1027);
  // A limit beyond the end is cut to the stream's size and is no error.
  EXPECT_EQ(DetectStreamEncoding(stream, 5000), deUtf8);
  EXPECT_EQ(stream.Position(), 1027);

  TMemoryStream empty;
  EXPECT_EQ(DetectStreamEncoding(empty, 1024), deUnknown);
}
