// Escaping, base64 values, the scrambled-body cipher and line splitting of the XML model.
#include "model/XmlProject_p.h"

#include "platform/runtime/Codecs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Turns text values of the XML model into their stored form and back: entity escaping, base64 and
// a hexadecimal XOR cipher. The escaping entry points share one worker per direction, and
// unescaping ends in XmlUnescapeTo, which writes into a buffer its caller has sized. An encoder
// and its decoder must change together, since they have to agree on entity names, key order and
// line breaks. The state at file level is constant, so no call depends on an earlier one.
struct TEntity {
  StringView name;  // without "&" and ";"
  char16_t ch;
};
constexpr TEntity kEntities[] = {
    {u"lt", u'<'},   {u"gt", u'>'},    {u"amp", u'&'},  {u"quot", u'"'},
    {u"apos", u'\''}, {u"ent1", u'\r'}, {u"ent2", u'\n'},
};

constexpr size_t kLongestEntity = 4;

// The entity at s[at] == '&': its length and character, or 0. The name runs to the first ";".
size_t MatchEntity(StringView s, size_t at, char16_t& ch) {
  // The scan gives up after kLongestEntity name characters, so a stray "&" in a long text costs a
  // few steps, not a search to the end. For "&quot;" at 0 it stops at 5, the name has 4 characters
  // and the result is 6.
  size_t semi = at + 1;
  while (semi < s.size() && semi - at - 1 <= kLongestEntity && s[semi] != u';') ++semi;
  if (semi >= s.size() || s[semi] != u';') return 0;
  StringView name = s.substr(at + 1, semi - at - 1);
  for (const TEntity& e : kEntities) {
    if (SameAsciiText(name, e.name)) {
      ch = e.ch;
      return name.size() + 2;
    }
  }
  return 0;
}

constexpr StringView kCDataOpen = u"<![CDATA[";
constexpr StringView kCDataClose = u"]]>";

// Drops the markers wherever they occur and keeps what stands between them, so several sections in
// one value run together: "<![CDATA[a]]>b" gives "ab".
String RemoveCDataMarkers(StringView s) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] == u'<' && SameAsciiTextAt(s, i, kCDataOpen)) {
      i += kCDataOpen.size();
    } else if (s[i] == u']' && s.compare(i, kCDataClose.size(), kCDataClose) == 0) {
      i += kCDataClose.size();
    } else {
      out.push_back(s[i++]);
    }
  }
  return out;
}

// Characters from 128 up are dropped, not replaced, so they never reach the base64 decoder.
std::string NarrowAscii(StringView s) {
  std::string out;
  out.reserve(s.size());
  for (char16_t c : s)
    if (c < 128) out.push_back(static_cast<char>(c));
  return out;
}

String WidenAscii(std::string_view s) { return String(s.begin(), s.end()); }

// Must list the same characters as the switch in XmlEscapeAppend: one missing here would be copied
// unescaped as part of the plain prefix.
bool NeedsEscape(char16_t c) {
  switch (c) {
    case u'&':
    case u'<':
    case u'>':
    case u'"':
    case u'\'':
    case u'\r':
    case u'\n': return true;
    default: return false;
  }
}

}  // namespace

String XmlEscape(StringView s) {
  String out;
  XmlEscapeAppend(out, s);
  return out;
}

void XmlEscapeAppend(String& out, StringView s) {
  size_t plain = 0;
  while (plain < s.size() && !NeedsEscape(s[plain])) ++plain;
  out.append(s.substr(0, plain));
  if (plain == s.size()) return;
  // Reached only when something needs escaping. The reserve is an estimate, a quarter more than
  // the text; denser escapes just make the string grow again.
  out.reserve(out.size() + s.size() + s.size() / 4 + 8);
  for (char16_t c : s.substr(plain)) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\'': out += u"&apos;"; break;
      case u'\r': out += u"&ent1;"; break;
      case u'\n': out += u"&ent2;"; break;
      default: out.push_back(c);
    }
  }
}

String XmlUnescape(StringView s) {
  String out;
  XmlUnescapeAppend(out, s);
  return out;
}

void XmlUnescapeAppend(String& out, StringView s) {
  // Unescaping never lengthens text, since the shortest entity, "&lt;", turns four characters into
  // one. The string is therefore grown by the full input size, filled in place and cut to the
  // length written.
  size_t at = out.size();
  out.resize(at + s.size());
  out.resize(at + XmlUnescapeTo(out.data() + at, s));
}

size_t XmlUnescapeTo(char16_t* out, StringView s) {
  // Holds the text without markers for as long as s views it, so it must stay declared outside the
  // if.
  String stripped;
  if (s.starts_with(u'<') && SameAsciiTextAt(s, 0, kCDataOpen)) {
    stripped = RemoveCDataMarkers(s);
    s = stripped;
  }
  char16_t* start = out;
  size_t i = 0;
  for (size_t amp = XmlFindChar(s, u'&', 0); amp != StringView::npos;
       amp = XmlFindChar(s, u'&', i)) {
    XmlCopyChars(out, s.data() + i, amp - i);
    out += amp - i;
    char16_t ch;
    // An unknown entity gives 0: the "&" is kept and the scan resumes right behind it, leaving
    // "&foo;" as it was. For "a&lt;b" the length is 4, i becomes 5 and the result is "<" between
    // the two letters.
    size_t len = MatchEntity(s, amp, ch);
    *out++ = len ? ch : u'&';
    i = amp + (len ? len : 1);
  }
  XmlCopyChars(out, s.data() + i, s.size() - i);
  out += s.size() - i;
  return size_t(out - start);
}

// The empty text, which most elements carry, skips the code-page conversion.
String XmlBase64Encode(StringView s) {
  return s.empty() ? String() : WidenAscii(Base64Encode(StringToAnsi(s), true));
}

String XmlBase64Decode(StringView s) {
  return s.empty() ? String() : AnsiToString(Base64Decode(NarrowAscii(s)));
}

String XmlScramble(StringView text, const std::array<std::uint8_t, 8>& key, int seed) {
  String out;
  out.reserve(text.size() * 2 + text.size() / 20 + 2);
  int p = seed;
  size_t k = 0;
  for (size_t n = 0; n < text.size(); ++n) {
    // With "A" (0x41), key byte 0x10 and seed 5 this is 0x41 ^ 0x10 ^ 5 = 0x54, written as "54".
    // The mask p then grows by the seed modulo 256: seed 100 gives 100, 200, 44.
    unsigned v = unsigned(text[n]) ^ key[k] ^ unsigned(p);
    out += IntToHex(v, 2);
    // Breaks the output after every 40 characters, which is 80 digits; XmlDescramble skips the
    // break because it ignores codes up to 32.
    if ((n + 1) % 40 == 0) out += u"\r\n";
    k = (k + 1) % 8;
    p = (p + seed) & 255;
  }
  return out;
}

String XmlDescramble(StringView text, const std::array<std::uint8_t, 8>& key, int seed) {
  String out;
  out.reserve(text.size() / 2);
  int p = seed;
  size_t k = 0;
  int first = -2;  // -2: no digit pending
  for (char16_t c : text) {
    if (c <= 32) continue;
    int d = HexDigitValue(c);
    if (first == -2) {
      // A bad digit is stored as a negative value and still counts as half of a pair. A single
      // digit left at the end yields nothing.
      first = d;
      continue;
    }
    // A pair that is not hexadecimal yields nothing but keeps the key sequence aligned.
    if (first >= 0 && d >= 0)
      out.push_back(char16_t(unsigned(first * 16 + d) ^ key[k] ^ unsigned(p)));
    first = -2;
    k = (k + 1) % 8;
    p = (p + seed) & 255;
  }
  return out;
}

// The views own no characters, so the storage behind text must outlive the returned vector.
std::vector<StringView> XmlSplitLines(StringView text) {
  std::vector<StringView> lines;
  ForEachXmlLine(text, [&lines](StringView line) { lines.push_back(line); });
  return lines;
}
