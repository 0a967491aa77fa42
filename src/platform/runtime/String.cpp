// Text conversions and routines over UTF-16 strings.
#include "platform/runtime/String.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FormatSettings.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <iterator>
#include <limits>
#include <map>
#include <type_traits>

#include <QChar>

namespace {

// Stands in for input that cannot be converted: broken UTF-8 in DecodeUtf8 and lone surrogates in
// StringToUtf8.
constexpr char16_t kReplacement = 0xFFFD;

// Units above U+FFFF are split into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose top
// bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00. No check is made for surrogate
// or out-of-range values; DecodeUtf8 rules them out before calling.
void AppendCodePoint(String& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// The lead byte carries the length and the top bits, each following byte six more: U+20AC becomes
// E2 82 AC. Surrogate values would be encoded as they stand, so StringToUtf8 joins or replaces
// them first.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// iconv descriptors are costly to open: one per direction and thread, kept until the thread
// ends, and reset to their initial state on every use.
class TConverterCache {
public:
  ~TConverterCache() {
    for (auto& [key, cd] : FConverters) iconv_close(cd);
  }
  // The cache keeps ownership of the descriptor, so callers must not close it. A second request
  // for the same pair on the same thread returns the same descriptor and resets it, so two
  // conversions in one direction must not be interleaved.
  iconv_t Get(const char* to, const char* from) {
    std::string key = std::string(to) + '|' + from;
    auto it = FConverters.find(key);
    if (it == FConverters.end()) {
      iconv_t cd = iconv_open(to, from);
      // Thrown before anything is stored, so a failed open leaves no entry behind and is tried
      // again on the next call. The message names whichever side is not UTF-16LE, as that is the
      // caller's code page.
      if (cd == reinterpret_cast<iconv_t>(-1))
        throw Exception(u"Unsupported code page " + Utf8ToString(std::strcmp(to, "UTF-16LE") ? to : from));
      it = FConverters.emplace(std::move(key), cd).first;
    }
    iconv(it->second, nullptr, nullptr, nullptr, nullptr);
    return it->second;
  }

private:
  std::map<std::string, iconv_t> FConverters;
};

iconv_t Converter(const char* to, const char* from) {
  // One cache per thread, because a descriptor carries shift state that concurrent conversions
  // would corrupt.
  thread_local TConverterCache cache;
  return cache.Get(to, from);
}

// Appends what the converter still holds (the shift back to the initial state).
void FlushConverter(iconv_t cd, std::string& out) {
  char buffer[64];
  char* dst = buffer;
  size_t dstLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer, static_cast<size_t>(dst - buffer));
}

// Covers NUL, tab, line breaks and the other control characters as well as the space. Wider blanks
// such as U+00A0 and U+3000 do not count, so the Trim functions keep them.
bool IsBlank(char16_t c) { return c <= 32; }

// Maps one unit to exactly one unit, which SameText and StringReplace rely on for equal lengths
// and matching indexes. Surrogates pass unchanged, so characters above U+FFFF are compared without
// folding.
char16_t FoldUpper(char16_t c) {
  if (c < 0x80) return AsciiUpper(c);
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  return static_cast<char16_t>(QChar::toUpper(static_cast<char32_t>(c)));
}
char16_t FoldLower(char16_t c) {
  if (c < 0x80) return AsciiLower(c);
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  return static_cast<char16_t>(QChar::toLower(static_cast<char32_t>(c)));
}

}  // namespace

namespace {

// Copies the run of ASCII units of in starting at at (an ASCII unit) to the end of out, each
// unit converted to out's unit type; returns the index after the run.
template <class Out, class In>
size_t AppendAsciiRun(Out& out, const In& in, size_t at) {
  // Converted through a buffer a piece at a time, so that out grows by the run alone (growing it
  // by the rest of in and cutting back would be quadratic in text that mixes scripts), and its
  // new units are written once, not cleared first.
  using InUnit = std::make_unsigned_t<typename In::value_type>;
  using OutUnit = typename Out::value_type;
  constexpr size_t kPiece = 256;
  OutUnit piece[kPiece];
  const auto* from = in.data() + at;
  const auto* last = in.data() + in.size();
  for (;;) {
    // The distance is compared before adding, so that the pointer is never moved past the end of
    // in.
    const auto* stop = last - from > std::ptrdiff_t(kPiece) ? from + kPiece : last;
    OutUnit* to = piece;
    while (from != stop && static_cast<InUnit>(*from) < 0x80) *to++ = static_cast<OutUnit>(*from++);
    out.append(piece, static_cast<size_t>(to - piece));
    // A stop short of the piece's end means a non-ASCII unit was met; reaching last means the
    // input is used up. Otherwise the piece was merely full and the run may go on.
    if (from != stop || from == last) break;
  }
  return static_cast<size_t>(from - in.data());
}

}  // namespace

namespace {

// Decodes UTF-8 into out. An invalid or truncated sequence becomes U+FFFD, or, when strict, ends
// the decoding with false.
bool DecodeUtf8(std::string_view s, bool strict, String& out) {
  // Enough for the worst case: every byte yields at most one unit, since even a four-byte sequence
  // gives only two.
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < n) {
    unsigned char c = byte(i);
    if (c < 0x80) {
      i = AppendAsciiRun(out, s, i);
      continue;
    }
    int len;
    char32_t cp;
    // The range allowed for the second byte. Some lead bytes narrow it below, which refuses bad
    // sequences before their value is complete.
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3; cp = c & 0x0F;
      // E0 followed by less than A0 would be an overlong form of a value below U+0800.
      if (c == 0xE0) lo = 0xA0;
      // ED followed by more than 9F would encode the surrogates U+D800 to U+DFFF.
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4; cp = c & 0x07;
      // F0 followed by less than 90 would be overlong, and F4 followed by more than 8F would pass
      // U+10FFFF.
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      if (strict) return false;
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k < static_cast<size_t>(len); ++k) {
      if (i + k >= n) break;
      unsigned char t = byte(i + k);
      if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF)) break;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Only the bytes that fitted are skipped, so the one that broke the sequence is looked at
    // again as a new start: E2 82 41 gives one U+FFFD and then "A".
    if (k < static_cast<size_t>(len)) {
      if (strict) return false;
      out.push_back(kReplacement);
      i += k;
      continue;
    }
    AppendCodePoint(out, cp);
    i += len;
  }
  return true;
}

}  // namespace

String Utf8ToString(std::string_view s) {
  String out;
  DecodeUtf8(s, false, out);
  return out;
}

// Decodes into a local string, so text keeps its old value when the input is refused.
bool TryUtf8ToString(std::string_view utf8, String& text) {
  String out;
  if (!DecodeUtf8(utf8, true, out)) return false;
  text = std::move(out);
  return true;
}

std::string StringToUtf8(StringView s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c < 0x80) {
      // The helper returns the index after the run; one is taken off because the loop's own
      // increment adds it back.
      i = AppendAsciiRun(out, s, i) - 1;
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Joins a pair, reversing AppendCodePoint: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // U+1F600. The extra increment steps over the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

String Utf16LEToString(std::string_view bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    // Copied through an aligned buffer a piece at a time: the units are written once, not
    // cleared first.
    String out;
    // Rounds down, so an odd byte at the end is dropped.
    const size_t units = bytes.size() / 2;
    out.reserve(units);
    char16_t piece[2048];
    for (size_t at = 0; at < units; at += std::size(piece)) {
      const size_t n = std::min(std::size(piece), units - at);
      std::memcpy(piece, bytes.data() + at * 2, n * 2);
      out.append(piece, n);
    }
    return out;
  }
  // Reached on hosts that are not little-endian, where each unit has to be put together from its
  // low and high byte.
  String out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return out;
}

// Keeps what out already holds and writes after it. The bytes are split by value, so the result is
// the same on any host.
void AppendUtf16LE(std::string& out, StringView s) {
  size_t at = out.size();
  out.resize(at + s.size() * 2);
  for (size_t i = 0; i < s.size(); ++i) {
    out[at + 2 * i] = static_cast<char>(s[i] & 0xFF);
    out[at + 2 * i + 1] = static_cast<char>(s[i] >> 8);
  }
}

std::string StringToUtf16LE(StringView s) {
  std::string out;
  AppendUtf16LE(out, s);
  return out;
}

namespace {

// Decodes bytes of a code page into UTF-16LE bytes. An invalid or truncated sequence becomes
// U+FFFD for its first byte when lenient; otherwise it ends the decoding with false.
bool DecodeCodePageBytes(std::string_view bytes, const char* codePage, bool lenient, std::string& out) {
  iconv_t cd = Converter("UTF-16LE", codePage);
  out.reserve(bytes.size() * 2 + 16);
  char* src = const_cast<char*>(bytes.data());
  size_t srcLeft = bytes.size();
  char buffer[4096];
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    // E2BIG only means that the buffer is full: its bytes have been appended and src has moved on,
    // so the loop carries on with the rest. errno is meaningful only when r reports a failure.
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    if (!lenient) return false;
    // U+FFFD as UTF-16LE, low byte first, since out holds bytes and not units.
    out.append("\xFD\xFF", 2);
    ++src;
    --srcLeft;
    // Decoding resumes after the skipped byte from the initial shift state, not from whatever
    // state the broken sequence left.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  FlushConverter(cd, out);
  return true;
}

}  // namespace

String DecodeCodePage(std::string_view bytes, const char* codePage) {
  std::string out;
  DecodeCodePageBytes(bytes, codePage, true, out);
  return Utf16LEToString(out);
}

// False means that the bytes do not fit the code page, and text is then left unchanged. An unknown
// code page is not reported this way: Converter throws.
bool TryDecodeCodePage(std::string_view bytes, const char* codePage, String& text) {
  std::string out;
  if (!DecodeCodePageBytes(bytes, codePage, false, out)) return false;
  text = Utf16LEToString(out);
  return true;
}

std::string EncodeCodePage(StringView s, const char* codePage) {
  iconv_t cd = Converter(codePage, "UTF-16LE");
  // iconv works on bytes, so the units are laid out as UTF-16LE first, and src and srcLeft below
  // count bytes, two to a unit.
  std::string in = StringToUtf16LE(s);
  std::string out;
  out.reserve(in.size() + 16);
  char buffer[4096];
  char* src = in.data();
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // An unmappable or broken character (a surrogate pair counts as one): "?" in its place,
    // written through the converter so that stateful code pages stay in step.
    size_t skip = 2;
    if (srcLeft >= 4) {
      unsigned unit = static_cast<unsigned char>(src[0]) | static_cast<unsigned char>(src[1]) << 8;
      // A high surrogate takes the low one after it along, so a pair without a mapping yields one
      // "?" and not two.
      if (unit >= 0xD800 && unit <= 0xDBFF) skip = 4;
    }
    // srcLeft is unsigned; without this limit the subtraction could wrap round and send the loop
    // past the end.
    skip = std::min(skip, srcLeft);
    src += skip;
    srcLeft -= skip;
    // "?" as one UTF-16LE unit, the converter's input encoding.
    char question[] = {'?', 0};
    char* qsrc = question;
    size_t qLeft = 2;
    dst = buffer;
    dstLeft = sizeof buffer;
    iconv(cd, &qsrc, &qLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
  }
  FlushConverter(cd, out);
  return out;
}

// Always CP932, whatever the system's locale.
String AnsiToString(std::string_view cp932) { return DecodeCodePage(cp932, "CP932"); }

String Utf7ToString(std::string_view utf7) { return DecodeCodePage(utf7, "UTF-7"); }

std::string StringToAnsi(StringView s) { return EncodeCodePage(s, "CP932"); }

// --- Numbers ------------------------------------------------------------------------------

String IntToStr(std::int64_t value) { return Utf8ToString(std::to_string(value)); }

// digits is a minimum width, padded with zeros: 10 with 4 digits gives "000A", while 0x1234 with 2
// digits still gives "1234".
String IntToHex(std::uint64_t value, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(value));
  return Utf8ToString(buf);
}

// Gives up to 15 significant digits, with "." as the separator whatever FormatSettings says.
// 1234.5 prints as 1.23450000000000e+03, leaving the digits "12345" and exponent 3, from which the
// branches below build "1234.5".
String FloatToStr(double value) {
  if (std::isnan(value)) return u"NAN";
  if (std::isinf(value)) return value > 0 ? u"INF" : u"-INF";
  // Also catches negative zero, which would otherwise come out as "-0".
  if (value == 0) return u"0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", value);  // d.dddddddddddddde[+-]x: 15 digits
  std::string text(buf);
  size_t e = text.find('e');
  // Read from the printed text, so it already includes a carry from rounding: 999.9999999999999
  // prints as 1.00000000000000e+03 and becomes "1000".
  int exponent = std::atoi(text.c_str() + e + 1);
  std::string mantissa = text.substr(0, e);
  bool negative = mantissa[0] == '-';
  if (negative) mantissa.erase(0, 1);
  std::string digits = mantissa.substr(0, 1) + mantissa.substr(2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  // Plain notation for exponents -4 to 14, otherwise scientific: 0.00012 stays "0.00012", while
  // 1e15 becomes "1E15" and 0.000015 becomes "1.5E-5".
  if (exponent >= -4 && exponent < 15) {
    if (exponent < 0) {
      out += "0." + std::string(-exponent - 1, '0') + digits;
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
      // No fraction is left, so zeros fill up to the units place: 1500 has the digits "15" and
      // exponent 3, and gets two.
      out += digits + std::string(exponent + 1 - digits.size(), '0');
    } else {
      out += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
  }
  return Utf8ToString(out);
}

// Accepts leading blanks, then a sign, then "$" or "0x" for hexadecimal, in that order, so "-$10"
// is -16. value is written only on success.
bool TryStrToInt(StringView s, int& value) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  int base = 10;
  if (i < s.size() && s[i] == u'$') { base = 16; ++i; }
  else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    base = 16; i += 2;
  }
  // Refuses text with no digits, such as an empty string, a lone sign or a bare "0x".
  if (i >= s.size()) return false;
  std::int64_t acc = 0;
  for (; i < s.size(); ++i) {
    char16_t c = s[i];
    int d = HexDigitValue(c);
    if (d < 0 || d >= base) return false;
    acc = acc * base + d;
    // Checked after every digit, so acc stays far from overflowing 64 bits. The decimal limit lets
    // 2147483648 through because it is valid after a minus sign; the range check below refuses it
    // without one.
    if (acc > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL)) return false;
  }
  if (base == 16) {
    // Hexadecimal text gives the 32-bit pattern, so "$FFFFFFFF" is -1 and not an error.
    value = static_cast<int>(static_cast<std::uint32_t>(acc));
    if (negative) value = -value;
    return true;
  }
  if (negative) acc = -acc;
  if (acc > std::numeric_limits<int>::max() || acc < std::numeric_limits<int>::min()) return false;
  value = static_cast<int>(acc);
  return true;
}

int StrToInt(StringView s) {
  int v;
  if (!TryStrToInt(s, v))
    throw EConvertError(u"'" + String(s) + u"' is not a valid integer value");
  return v;
}

int StrToIntDef(StringView s, int defaultValue) {
  int v;
  return TryStrToInt(s, v) ? v : defaultValue;
}

// Decimal only, unlike TryStrToInt: "$10" yields the default, as do empty text, trailing
// characters and values beyond 64 bits.
std::int64_t StrToInt64Def(StringView s, std::int64_t defaultValue) {
  std::string t = StringToUtf8(Trim(s));
  if (t.empty()) return defaultValue;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an older error would look like a
  // failure here.
  errno = 0;
  long long v = std::strtoll(t.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return defaultValue;
  return v;
}

namespace {
// s as a float whose decimal separator is Decimal (or Other, when not 0); any other "." or ","
// refuses the text.
bool ParseFloatText(StringView s, char16_t Decimal, char16_t Other, double& value) {
  const String t = Trim(s);
  if (t.empty()) return false;
  std::string a;
  a.reserve(t.size());
  for (char16_t c : t) {
    // Both separators become ".", so text using the two together, such as "1,234.5", turns into
    // "1.234.5" and is refused below because strtod stops at the second point.
    if (c == Decimal || (Other != 0 && c == Other)) c = u'.';
    else if (c == u'.' || c == u',') return false;
    // Checked before strtod, which would otherwise also take "inf", "nan" and hexadecimal floats.
    const bool ok = (c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-' || c == u'e' || c == u'E';
    if (!ok) return false;
    a.push_back(static_cast<char>(c));
  }
  // strtod follows the C locale ("."), which the program never changes.
  char* end = nullptr;
  const double v = std::strtod(a.c_str(), &end);
  if (end == a.c_str() || *end != '\0') return false;
  value = v;
  return true;
}

[[noreturn]] void RaiseNotAFloat(StringView s) {
  throw EConvertError(u"'" + String(s) + u"' is not a valid floating point value");
}
}  // namespace

bool TryStrToFloat(StringView s, double& value) {
  return ParseFloatText(s, FormatSettings().DecimalSeparator, 0, value);
}

bool TryDotTextToFloat(StringView s, double& value) { return ParseFloatText(s, u'.', 0, value); }

// Takes either separator, so "1,5" and "1.5" both read as 1.5 whatever the user's settings are.
bool TryFileTextToFloat(StringView s, double& value) { return ParseFloatText(s, u'.', u',', value); }

double StrToFloat(StringView s) {
  double v;
  if (!TryStrToFloat(s, v)) RaiseNotAFloat(s);
  return v;
}

double StrToFloatDef(StringView s, double defaultValue) {
  double v;
  return TryStrToFloat(s, v) ? v : defaultValue;
}

double FileTextToFloat(StringView s) {
  double v;
  if (!TryFileTextToFloat(s, v)) RaiseNotAFloat(s);
  return v;
}

double FileTextToFloatDef(StringView s, double defaultValue) {
  double v;
  return TryFileTextToFloat(s, v) ? v : defaultValue;
}

// --- Text ---------------------------------------------------------------------------------

String Trim(StringView s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return String(s.substr(b, e - b));
}

String TrimLeft(StringView s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return String(s.substr(b));
}

String TrimRight(StringView s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return String(s.substr(0, e));
}

// Changes ASCII letters only; AnsiUpperCase also folds the others.
String UpperCase(StringView s) {
  String r(s);
  for (auto& c : r) c = AsciiUpper(c);
  return r;
}

String LowerCase(StringView s) {
  String r(s);
  for (auto& c : r) c = AsciiLower(c);
  return r;
}

bool IsUnicodeNumber(char16_t c) { return QChar(c).isNumber(); }

String AnsiUpperCase(StringView s) {
  String r(s);
  for (auto& c : r) c = FoldUpper(c);
  return r;
}

String AnsiLowerCase(StringView s) {
  String r(s);
  for (auto& c : r) c = FoldLower(c);
  return r;
}

// Orders by folded unit values, not by a language's collation. When one text begins the other, the
// shorter comes first.
int CompareText(StringView a, StringView b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = FoldUpper(a[i]), y = FoldUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(StringView a, StringView b) { return a.size() == b.size() && CompareText(a, b) == 0; }

bool SameAsciiTextAt(StringView s, size_t at, StringView pattern) {
  // at is tested first because the unsigned subtraction would wrap if it lay past the end.
  if (at > s.size() || s.size() - at < pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i)
    if (AsciiLower(s[at + i]) != AsciiLower(pattern[i])) return false;
  return true;
}

bool SameAsciiText(StringView a, StringView b) { return a.size() == b.size() && SameAsciiTextAt(a, 0, b); }

int CompareStr(StringView a, StringView b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Positions count from 1 and 0 means not found: looking for "b" in "abcb" from offset 3 gives 4.
// An empty sub is never found.
int Pos(StringView sub, StringView s, int offset) {
  if (sub.empty() || offset < 1) return 0;
  size_t p = s.find(sub, static_cast<size_t>(offset - 1));
  return p == StringView::npos ? 0 : static_cast<int>(p) + 1;
}

bool StartsText(StringView prefix, StringView s) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsText(StringView suffix, StringView s) {
  return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

String StringReplace(StringView s, StringView from, StringView to, unsigned flags) {
  if (from.empty()) return String(s);
  // The search runs on folded copies, but the output is cut from s, so unreplaced text keeps its
  // case. This works because folding keeps every index: replacing all "AB" in "Abcab" by "x",
  // ignoring case, gives "xcx".
  String hay = (flags & rfIgnoreCase) ? AnsiUpperCase(s) : String(s);
  String needle = (flags & rfIgnoreCase) ? AnsiUpperCase(from) : String(from);
  String out;
  size_t pos = 0;
  while (pos <= s.size()) {
    size_t hit = hay.find(needle, pos);
    if (hit == String::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(to);
    // Continues after the match in the source, so inserted text is never searched and replacing
    // "a" by "aa" still ends.
    pos = hit + from.size();
    if (!(flags & rfReplaceAll)) break;
  }
  if (pos <= s.size()) out.append(s.substr(pos));
  return out;
}

// index counts from 1: Copy of "hello" at 2 for 3 gives "ell". An index below 1 is moved to 1
// without shortening count, and a count past the end is cut.
String Copy(StringView s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0 || static_cast<size_t>(index) > s.size()) return String();
  return String(s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

// "%s" and "%d" both insert the next argument, already text, as it stands. Placeholders left
// without an argument stay in the result, so "%s-%s" with only "a" gives "a-%s"; surplus arguments
// are ignored.
String Format(StringView pattern, std::initializer_list<String> args) {
  String out;
  auto arg = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'%' && i + 1 < pattern.size()) {
      char16_t k = pattern[i + 1];
      if (k == u'%') { out.push_back(u'%'); ++i; continue; }
      if ((k == u's' || k == u'd') && arg != args.end()) { out += *arg++; ++i; continue; }
    }
    out.push_back(pattern[i]);
  }
  return out;
}

// --- File names ---------------------------------------------------------------------------

String ExtractFileName(StringView path) {
  size_t p = path.find_last_of(PathDelim);
  return String(p == StringView::npos ? path : path.substr(p + 1));
}

// Keeps the final delimiter, so this and ExtractFileName together give back the whole path.
String ExtractFilePath(StringView path) {
  size_t p = path.find_last_of(PathDelim);
  return p == StringView::npos ? String() : String(path.substr(0, p + 1));
}

String ExtractFileDir(StringView path) {
  size_t p = path.find_last_of(PathDelim);
  if (p == StringView::npos) return String();
  // The delimiter is dropped except at the very start, so "/x" gives "/" and not an empty string.
  return String(path.substr(0, p == 0 ? 1 : p));
}

String ExtractFileExt(StringView path) {
  // Searching for the slash too keeps a dot in a folder name from counting: "a.d/file" has no
  // extension. The result includes its dot.
  size_t p = path.find_last_of(u"./");
  if (p == StringView::npos || path[p] != u'.') return String();
  return String(path.substr(p));
}

// ext must bring its own dot. Without an existing extension it is appended; an empty ext removes
// the present one.
String ChangeFileExt(StringView path, StringView ext) {
  size_t p = path.find_last_of(u"./");
  if (p == StringView::npos || path[p] != u'.') return String(path) + String(ext);
  return String(path.substr(0, p)) + String(ext);
}

String IncludeTrailingPathDelimiter(StringView path) {
  String r(path);
  // An empty path becomes the delimiter alone.
  if (r.empty() || r.back() != PathDelim) r.push_back(PathDelim);
  return r;
}

String ExcludeTrailingPathDelimiter(StringView path) {
  String r(path);
  // A path that is only the delimiter is kept, so the root does not turn into an empty path. At
  // most one delimiter is removed.
  if (r.size() > 1 && r.back() == PathDelim) r.pop_back();
  return r;
}
