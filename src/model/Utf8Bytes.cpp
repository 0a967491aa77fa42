// UTF-8 byte decoder.
#include "model/Utf8Bytes.h"

#include "platform/runtime/Exceptions.h"

namespace {

// Raised for any character that cannot start a sequence; the partly built text is lost with the
// exception.
constexpr char16_t kUnknownCode[] = u"UTF-8 Unknown code.";

void AppendCodePoint(String& out, char32_t cp) {
  if (cp <= 0xFFFF) {
    out.push_back(static_cast<char16_t>(cp));
  } else if (cp <= 0x10FFFF) {
    // U+1F600 leaves 0xF600: the upper ten bits 0x3D give 0xD83D and the lower ten 0x200 give
    // 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(u'\uFFFD');  // four-byte forms reach up to 0x1FFFFF; no UTF-16 for those
  }
}

}  // namespace

String Utf8BytesToText(StringView Text) { return DecodeUtf8Bytes(Text); }

String DecodeUtf8Bytes(StringView Text) {
  // Without a zero character find returns npos, and substr keeps the whole text.
  Text = Text.substr(0, Text.find(u'\0'));
  String out;
  size_t i = 0;
  // The low 6 bits of the next value; a missing one counts as 0.
  auto next = [&]() -> char32_t { return i < Text.size() ? Text[i++] & 0x3F : 0; };
  while (i < Text.size()) {
    char32_t c = Text[i++];
    char32_t cp;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC0 && c <= 0xDF) {
      // For the bytes C3 A9 this gives 0xC0, and the next byte adds 0x29, making U+00E9.
      cp = (c & 0x1F) << 6;
      cp |= next();
    } else if (c >= 0xE0 && c <= 0xEF) {
      cp = (c & 0x0F) << 12;
      // Each next() has a statement of its own because the operands of one | expression may be
      // evaluated in any order, which could swap the bytes.
      cp |= next() << 6;
      cp |= next();
    } else if (c >= 0xF0 && c <= 0xF7) {
      cp = (c & 0x07) << 18;
      cp |= next() << 12;
      cp |= next() << 6;
      cp |= next();
    } else {
      throw Exception(kUnknownCode);
    }
    AppendCodePoint(out, cp);
  }
  return out;
}
