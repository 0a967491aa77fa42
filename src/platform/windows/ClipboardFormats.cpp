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

String ClipboardFormatMimeType(unsigned format) {
  const String name = ClipboardFormatName(format);
  return name.empty() ? String() : u"application/x-quiltbook-" + name;
}
