// Encoding into code pages other than CP932.
#include "platform/runtime/String.h"

#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

TEST(EncodeCodePage, Iso2022JpRoundTripAndUnmappableCharacters) {
  struct TCase {
    const char* text;
    std::string bytes;
  } cases[] = {
      {"abc", "abc"},
      {"あ", "\x1B$B$\"\x1B(B"},  // back to ASCII at the end
      {"a😀b", "a?b"},            // a surrogate pair becomes one "?"
      {"あ😀", "\x1B$B$\"\x1B(B?"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string bytes = EncodeCodePage(U(c.text), "ISO-2022-JP");
    EXPECT_EQ(bytes, c.bytes);
    if (c.bytes.find('?') == std::string::npos) {
      EXPECT_EQ(DecodeCodePage(bytes, "ISO-2022-JP"), U(c.text));
    }
  }
  EXPECT_EQ(EncodeCodePage(U("日本"), "EUC-JP"), "\xC6\xFC\xCB\xDC");
  EXPECT_THROW(EncodeCodePage(u"x", "NO-SUCH-CODEPAGE"), Exception);
}
