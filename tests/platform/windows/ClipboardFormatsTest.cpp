// Registered clipboard formats travel under MIME types of their own: each a valid type, one for
// all spellings of a name that differ only in case, and never one for two different names.
#include "platform/windows/Clipboard.h"
#include "platform/windows/ClipboardFormats.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

struct TFormatCase {
  const char16_t* name;
  const char16_t* type;
};

TEST(ClipboardFormats, EveryRegisteredNameGetsAValidMimeTypeOfItsOwn) {
  const TFormatCase cases[] = {
      {u"grid-cells", u"application/x-quiltbook-grid-cells"},
      {u"Rich Text Format", u"application/x-quiltbook-rich_20text_20format"},
      {u"TAdvStringGrid Cells", u"application/x-quiltbook-tadvstringgrid_20cells"},
      {u"a_b", u"application/x-quiltbook-a_5fb"},
      {u"a b", u"application/x-quiltbook-a_20b"},
      {u"写真", u"application/x-quiltbook-_e5_86_99_e7_9c_9f"},
  };
  // RFC 6838: a restricted name of letters, digits and ! # $ & - ^ _ . +
  const std::regex valid("application/[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]{0,126}");
  for (const TFormatCase& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.name));
    const String type = ClipboardFormatMimeType(RegisterClipboardFormat(c.name));
    EXPECT_EQ(type, String(c.type));
    EXPECT_TRUE(std::regex_match(StringToUtf8(type), valid));
  }
  // Names are told apart without case, so their types are too.
  EXPECT_EQ(ClipboardFormatMimeType(RegisterClipboardFormat(u"rich text FORMAT")),
            u"application/x-quiltbook-rich_20text_20format");
}

TEST(ClipboardFormats, DataUnderANameWithBlanksComesBackFromTheClipboard) {
  const unsigned format = RegisterClipboardFormat(u"Quiltbook Test Data");
  const std::string bytes("\x01\x00\xff data", 8);
  SetClipboardData(format, bytes);
  ASSERT_TRUE(ClipboardHasFormat(format));
  EXPECT_EQ(ClipboardData(format), bytes);
}

}  // namespace
