// Escaping, base64 values, the scrambled-body cipher and line splitting of the XML model.
#include "model/XmlProject_p.h"

#include "platform/runtime/Codecs.h"

#include <cstdint>
#include <cstring>

namespace {

struct TEntity {
  StringView name;  // without "&" and ";"
  char16_t ch;
};
constexpr TEntity kEntities[] = {
    {u"lt", u'<'},   {u"gt", u'>'},    {u"amp", u'&'},  {u"quot", u'"'},
    {u"apos", u'\''}, {u"ent1", u'\r'}, {u"ent2", u'\n'},
};

// The entity at s[at] == '&': its length and character, or 0.
size_t MatchEntity(StringView s, size_t at, char16_t& ch) {
  for (const TEntity& e : kEntities) {
    if (SameAsciiTextAt(s, at + 1, e.name) && at + 1 + e.name.size() < s.size() &&
        s[at + 1 + e.name.size()] == u';') {
      ch = e.ch;
      return e.name.size() + 2;
    }
  }
  return 0;
}

constexpr StringView kCDataOpen = u"<![CDATA[";
constexpr StringView kCDataClose = u"]]>";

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

std::string NarrowAscii(StringView s) {
  std::string out;
  out.reserve(s.size());
  for (char16_t c : s)
    if (c < 128) out.push_back(static_cast<char>(c));
  return out;
}

String WidenAscii(std::string_view s) { return String(s.begin(), s.end()); }

}  // namespace

String XmlEscape(StringView s) {
  if (s.find_first_of(u"&<>\"'\r\n") == StringView::npos) return String(s);
  String out;
  out.reserve(s.size() + s.size() / 4 + 8);
  for (char16_t c : s) {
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
  return out;
}

String XmlUnescape(StringView s) {
  String stripped;
  if (s.starts_with(u'<') && SameAsciiTextAt(s, 0, kCDataOpen)) {
    stripped = RemoveCDataMarkers(s);
    s = stripped;
  }
  size_t amp = XmlFindChar(s, u'&', 0);
  if (amp == StringView::npos) return String(s);
  String out(s.substr(0, amp));
  out.reserve(s.size());
  for (size_t i = amp; i < s.size();) {
    char16_t ch;
    size_t len = s[i] == u'&' ? MatchEntity(s, i, ch) : 0;
    if (len) {
      out.push_back(ch);
      i += len;
    } else {
      out.push_back(s[i++]);
    }
  }
  return out;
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
    unsigned v = unsigned(text[n]) ^ key[k] ^ unsigned(p);
    out += IntToHex(v, 2);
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

namespace {

constexpr std::uint64_t kLaneOnes = 0x0001000100010001ull;
constexpr std::uint64_t kLaneHighs = 0x8000800080008000ull;

// Whether one of the four characters in the word equals c.
bool WordHas(std::uint64_t word, char16_t c) {
  std::uint64_t x = word ^ (kLaneOnes * c);
  return ((x - kLaneOnes) & ~x & kLaneHighs) != 0;
}

// The first position at or after from holding c1 or c2, or the text's size; four characters
// are tested at once, as values and lines run long.
size_t FindEither(StringView s, size_t from, char16_t c1, char16_t c2) {
  const char16_t* p = s.data();
  size_t i = from;
  for (; i + 4 <= s.size(); i += 4) {
    std::uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    if (WordHas(word, c1) || WordHas(word, c2)) break;
  }
  while (i < s.size() && p[i] != c1 && p[i] != c2) ++i;
  return i;
}

}  // namespace

size_t XmlFindChar(StringView s, char16_t c, size_t from) {
  size_t at = FindEither(s, from, c, c);
  return at < s.size() ? at : StringView::npos;
}

std::vector<StringView> XmlSplitLines(StringView text) {
  std::vector<StringView> lines;
  // Written lines run to some tens of characters; one guess saves most regrowth.
  lines.reserve(text.size() / 32);
  size_t start = 0;
  for (size_t i = FindEither(text, 0, u'\r', u'\n'); i < text.size();
       i = FindEither(text, i, u'\r', u'\n')) {
    lines.push_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = ++i;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}
