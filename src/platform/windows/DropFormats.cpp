// Readers of the forms other programs drop: C-string texts and URI lists.
#include "platform/windows/DragDrop.h"

namespace {

// Parses dropped bytes in steps that callers chain: text is cut at the first zero byte, split into
// trimmed URI lines, and a single file URI is decoded into a path. The text and the entries are
// views into the caller's bytes, so those must outlive them. A URI that names no local path gives
// an empty string.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only s is folded to lower case, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string_view DropFormText(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

std::vector<std::string_view> UriListEntries(std::string_view bytes) {
  std::vector<std::string_view> entries;
  std::string_view rest = DropFormText(bytes);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    entries.push_back(line);
  }
  return entries;
}

String LocalPathOfUri(std::string_view uri) {
  if (!StartsWithNoCase(uri, "file:")) return String();
  std::string_view rest = uri.substr(5);
  // Cut before decoding, so that an escaped %23 or %3F stays part of the name.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return String();
    const std::string_view host = rest.substr(0, slash);
    // The length test turns the prefix match into a whole match: "localhost2" is refused.
    if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost")))
      return String();
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest.front() != '/') return String();
  std::string path;
  path.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '%') {
      if (i + 2 >= rest.size()) return String();
      const int hi = HexValue(rest[i + 1]), lo = HexValue(rest[i + 2]);
      if (hi < 0 || lo < 0) return String();
      // "%41" gives 4 * 16 + 1 = 65, 'A'. Bytes are collected first because one UTF-8 character
      // may span several escapes.
      c = char(hi * 16 + lo);
      i += 2;
    }
    // A zero byte would cut the path short wherever it is used.
    if (c == '\0') return String();
    path.push_back(c);
  }
  return Utf8ToString(path);
}
