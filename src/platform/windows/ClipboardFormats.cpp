// The table of registered clipboard format names.
#include "platform/windows/ClipboardFormats.h"

#include <mutex>
#include <vector>

namespace {

constexpr unsigned kFirstFormat = 0xC000;

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::vector<String>& Names() {
  static std::vector<String> names;
  return names;
}

}  // namespace

unsigned RegisterClipboardFormat(const String& name) {
  std::lock_guard<std::mutex> guard(Lock());
  std::vector<String>& names = Names();
  for (size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], name)) return kFirstFormat + static_cast<unsigned>(i);
  names.push_back(name);
  return kFirstFormat + static_cast<unsigned>(names.size() - 1);
}

String ClipboardFormatName(unsigned format) {
  std::lock_guard<std::mutex> guard(Lock());
  const std::vector<String>& names = Names();
  if (format < kFirstFormat || format - kFirstFormat >= names.size()) return String();
  return names[format - kFirstFormat];
}

// A MIME subtype may hold only letters, digits and a few marks: a registered name goes into it
// in lower case (names are told apart without case), with every other character written as "_"
// and its UTF-8 bytes in hex, so that two names never meet in one type ("Rich Text Format" →
// "rich_20text_20format"). The grid's "grid-cells" stays as it is, the type drags carry.
String ClipboardFormatMimeType(unsigned format) {
  const String name = ClipboardFormatName(format);
  if (name.empty()) return String();
  String type = u"application/x-quiltbook-";
  for (const char c : StringToUtf8(LowerCase(name))) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.') {
      type += static_cast<char16_t>(byte);
    } else {
      constexpr char16_t kHex[] = u"0123456789abcdef";
      type += u'_';
      type += kHex[byte >> 4];
      type += kHex[byte & 15];
    }
  }
  return type;
}
