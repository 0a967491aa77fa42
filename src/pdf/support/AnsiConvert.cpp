// Code-page converters of the PDF writer and their registry.
#include "pdf/support/AnsiConvert.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Bytes 0x80..0x9F of Windows-1252; the five unassigned bytes map to the same code point, as
// the desktop's conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The result is n when no byte is 0x80 or above. The base converter copies this prefix unit for
// unit and passes only the rest to the platform.
std::size_t SevenBitPrefix(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

char16_t* CopyUnits(char16_t* dest, const String& s) {
  std::copy(s.begin(), s.end(), dest);
  return dest + s.size();
}

char* CopyBytes(char* dest, const std::string& s) {
  std::memcpy(dest, s.data(), s.size());
  return dest + s.size();
}

}  // namespace

// --- base converter -----------------------------------------------------------------------------

TVyrAnsiConvert::TVyrAnsiConvert(int codePage) : FCodePage(codePage) {}

std::string TVyrAnsiConvert::PlatformName() const {
  if (FCodePage == 65001) return "UTF-8";
  return "CP" + std::to_string(FCodePage);
}

// The cut lies before the first high byte, so a lead byte stays with its trail byte even when that
// one is below 0x80: in CP932, 41 83 41 copies the 41 and decodes 83 41 together as U+30A2. Pure
// ASCII text skips the platform call.
String TVyrAnsiConvert::AnsiToWideString(std::string_view ansi) const {
  auto p = reinterpret_cast<const unsigned char*>(ansi.data());
  std::size_t plain = SevenBitPrefix(p, ansi.size());
  String out(ansi.begin(), ansi.begin() + plain);
  if (plain < ansi.size()) out += DecodeCodePage(ansi.substr(plain), PlatformName().c_str());
  return out;
}

// Makes the same split on UTF-16 units. Everything from the first unit of 0x80 or above goes
// through EncodeCodePage in one piece, later ASCII included, so surrogate pairs stay together.
RawByteString TVyrAnsiConvert::WideToAnsiString(StringView text) const {
  std::size_t plain = 0;
  while (plain < text.size() && text[plain] < 0x80) ++plain;
  std::string out(text.begin(), text.begin() + plain);
  if (plain < text.size()) out += EncodeCodePage(text.substr(plain), PlatformName().c_str());
  return out;
}

RawUtf8 TVyrAnsiConvert::AnsiToUtf8String(std::string_view ansi) const {
  return StringToUtf8(AnsiToWideString(ansi));
}

RawByteString TVyrAnsiConvert::Utf8ToAnsiString(std::string_view utf8) const {
  if (utf8.empty()) return {};
  return WideToAnsiString(Utf8ToString(utf8));
}

char16_t* TVyrAnsiConvert::AnsiToWideBuffer(char16_t* dest, const char* source, int count) const {
  String s = count > 0 ? AnsiToWideString(std::string_view(source, std::size_t(count))) : String();
  // A multi-byte page never gives more units than bytes.
  s.resize(std::min(s.size(), std::size_t(std::max(count, 0))));
  char16_t* end = CopyUnits(dest, s);
  *end = 0;
  // The result points at the zero unit, so a caller that goes on writing there overwrites it.
  return end;
}

char* TVyrAnsiConvert::AnsiToUtf8Buffer(char* dest, const char* source, int count) const {
  std::string s =
      count > 0 ? AnsiToUtf8String(std::string_view(source, std::size_t(count))) : std::string();
  // CopyBytes checks no bound, so dest must have room for the growth: the CP932 byte B1 is U+FF71,
  // which takes three bytes in UTF-8.
  char* end = CopyBytes(dest, s);
  *end = 0;
  return end;
}

RawByteString TVyrAnsiConvert::AnsiToUtf16Raw(const char* source, int count) const {
  String s = count > 0 ? AnsiToWideString(std::string_view(source, std::size_t(count))) : String();
  // The added byte counts in the size: "A" gives 41 00 00, three bytes. With the terminator that
  // std::string keeps itself, a full zero unit follows the text.
  return StringToUtf16LE(s) + '\0';
}

char* TVyrAnsiConvert::WideToAnsiBuffer(char* dest, const char16_t* source, int count) const {
  if (count <= 0) return dest;
  return CopyBytes(dest, WideToAnsiString(StringView(source, std::size_t(count))));
}

char* TVyrAnsiConvert::Utf8ToAnsiBuffer(char* dest, const char* source, int count) const {
  if (count <= 0) return dest;
  return CopyBytes(dest, Utf8ToAnsiString(std::string_view(source, std::size_t(count))));
}

// --- fixed-width converter ----------------------------------------------------------------------

bool IsFixedWidthCodePage(int codePage) { return codePage >= 1250 && codePage <= 1257; }

// FAnsiToWide is filled first, because FWideToAnsi is built as its inverse. The base constructor
// has already stored the code page, which PlatformName needs.
TVyrAnsiFixedWidth::TVyrAnsiFixedWidth(int codePage) : TVyrAnsiConvert(codePage) {
  if (!IsFixedWidthCodePage(codePage))
    throw EVyrException(Format(u"%s.Create - Invalid code page %d",
                               {u"TVyrAnsiFixedWidth", IntToStr(codePage)}));
  for (int b = 0; b < 256; ++b) {
    if (b < 0x80) {
      FAnsiToWide[b] = char16_t(b);
    } else if (codePage == 1252) {
      FAnsiToWide[b] = b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b);
    } else {
      char byte = char(b);
      String unit = DecodeCodePage(std::string_view(&byte, 1), PlatformName().c_str());
      // A byte that decodes to no unit, to several or to U+FFFD keeps its own number as code
      // point, the same rule as in kCp1252High.
      FAnsiToWide[b] = unit.size() == 1 && unit[0] != 0xFFFD ? unit[0] : char16_t(b);
    }
  }
  // One entry for each char16_t value, so a lookup needs no range check.
  FWideToAnsi.assign(65536, '?');
  // Entry 0 stays '?' because the loop starts at 1. If two bytes share a code point, the higher
  // byte wins. In 1252, byte 0x80 stands for U+20AC, so entry 0x20AC becomes 0x80.
  for (int b = 1; b < 256; ++b)
    if (FAnsiToWide[b] != 0) FWideToAnsi[FAnsiToWide[b]] = std::uint8_t(b);
}

char16_t* TVyrAnsiFixedWidth::AnsiToWideBuffer(char16_t* dest, const char* source,
                                               int count) const {
  // Where char is signed, bytes from 0x80 up would otherwise become negative indexes.
  auto p = reinterpret_cast<const unsigned char*>(source);
  for (int i = 0; i < count; ++i) *dest++ = FAnsiToWide[p[i]];
  return dest;
}

char* TVyrAnsiFixedWidth::AnsiToUtf8Buffer(char* dest, const char* source, int count) const {
  // Each byte gives exactly one unit, so wide has its final size before the conversion, which adds
  // no zero unit here.
  String wide(std::size_t(std::max(count, 0)), u'\0');
  AnsiToWideBuffer(wide.data(), source, count);
  char* end = CopyBytes(dest, StringToUtf8(wide));
  *end = 0;
  return end;
}

RawByteString TVyrAnsiFixedWidth::AnsiToUtf16Raw(const char* source, int count) const {
  String wide(std::size_t(std::max(count, 0)), u'\0');
  AnsiToWideBuffer(wide.data(), source, count);
  return StringToUtf16LE(wide) + '\0';
}

char* TVyrAnsiFixedWidth::WideToAnsiBuffer(char* dest, const char16_t* source, int count) const {
  for (int i = 0; i < count; ++i) {
    // ASCII goes round the table, whose entry 0 is '?', so U+0000 comes out as a zero byte.
    char16_t u = source[i];
    *dest++ = char(u < 0x80 ? std::uint8_t(u) : FWideToAnsi[u]);
  }
  return dest;
}

char* TVyrAnsiFixedWidth::Utf8ToAnsiBuffer(char* dest, const char* source, int count) const {
  if (count <= 0) return dest;
  String wide = Utf8ToString(std::string_view(source, std::size_t(count)));
  return WideToAnsiBuffer(dest, wide.data(), int(wide.size()));
}

// Units above U+00FF fail at once, so 1252 refuses the euro sign U+20AC although its byte 0x80
// stands for it; U+00E9 passes.
bool TVyrAnsiFixedWidth::IsUtf8InFixedAnsi(std::string_view utf8) const {
  String wide = Utf8ToString(utf8);
  for (char16_t u : wide)
    if (u > 0xFF || FAnsiToWide[u] > 0xFF) return false;
  return true;
}

int TVyrAnsiFixedWidth::WideCharToAnsiByte(char32_t unit) const {
  if (unit < 256) return FAnsiToWide[unit] < 256 ? int(unit) : -1;
  // '?' marks an unmapped unit here; the real question mark, U+003F, was answered by the branch
  // above. In 1252, U+20AC gives 0x80.
  if (unit < 65536) return FWideToAnsi[unit] != '?' ? FWideToAnsi[unit] : -1;
  return -1;
}

// --- registry -----------------------------------------------------------------------------------

TVyrAnsiConvert* TVyrAnsiConvert::ConverterForCodePage(int codePage) {
  static std::mutex lock;
  static std::map<int, std::unique_ptr<TVyrAnsiConvert>> registry;
  // Held during construction too, so threads asking for the same new page share one converter.
  std::lock_guard<std::mutex> guard(lock);
  // The slot exists before its converter. If creation throws, it stays null and the next call for
  // this page tries again.
  auto& slot = registry[codePage];
  if (!slot) {
    if (IsFixedWidthCodePage(codePage)) {
      slot = std::make_unique<TVyrAnsiFixedWidth>(codePage);
    } else {
      auto converter = std::make_unique<TVyrAnsiConvert>(codePage);
      // Fails here, once, for a code page the platform lacks.
      EncodeCodePage(u"A", converter->PlatformName().c_str());
      slot = std::move(converter);
    }
  }
  return slot.get();
}

TVyrAnsiFixedWidth* WinAnsiConverter() {
  // The cast holds because the registry makes a TVyrAnsiFixedWidth for 1250 to 1257. The static
  // spares later calls the lock.
  static auto* converter =
      static_cast<TVyrAnsiFixedWidth*>(TVyrAnsiConvert::ConverterForCodePage(1252));
  return converter;
}

TVyrAnsiConvert* SystemAnsiConverter() {
  static auto* converter = TVyrAnsiConvert::ConverterForCodePage(kSystemAnsiCodePage);
  return converter;
}

// --- UTF-8 and UTF-16 ---------------------------------------------------------------------------

namespace {

// A null source counts as empty text. With a count of zero or less, the source must be
// zero-terminated.
std::string_view Utf8Source(const char* source, int count) {
  if (!source) return {};
  return count > 0 ? std::string_view(source, std::size_t(count)) : std::string_view(source);
}

}  // namespace

int Utf8ToWideBuffer(char16_t* dest, const char* source, int count) {
  String wide = Utf8ToString(Utf8Source(source, count));
  char16_t* end = CopyUnits(dest, wide);
  *end = 0;
  return int(wide.size());
}

int WideToUtf8Buffer(char* dest, int capacity, const char16_t* source, int count) {
  int written = 0;
  for (int i = 0; i < count;) {
    // A high surrogate goes together with the low one after it, so the pair becomes one 4-byte
    // sequence; an unpaired surrogate is passed on alone.
    int units = i + 1 < count && (source[i] & 0xFC00) == 0xD800 &&
                        (source[i + 1] & 0xFC00) == 0xDC00 ? 2 : 1;
    std::string bytes = StringToUtf8(StringView(source + i, std::size_t(units)));
    // Stops at the first character that does not fit, even if a later one would: with capacity 5,
    // "a€€" writes 1 + 3 bytes and returns 4.
    if (written + int(bytes.size()) > capacity) break;
    std::memcpy(dest + written, bytes.data(), bytes.size());
    written += int(bytes.size());
    i += units;
  }
  // When the text fills the capacity, this zero lands at dest[capacity], so dest needs capacity +
  // 1 bytes.
  dest[written] = 0;
  return written;
}

RawUtf8 WideToUtf8String(const char16_t* source, int count) {
  // A count of 0 means no text here, not a search for the terminator as in Utf8Source.
  if (!source || count <= 0) return {};
  return StringToUtf8(StringView(source, std::size_t(count)));
}

String Utf8ToUnicodeString(const char* source, int count) {
  return Utf8ToString(Utf8Source(source, count));
}

RawByteString Utf8ToUtf16Raw(std::string_view utf8, int* unitBytes) {
  std::string units = StringToUtf16LE(Utf8ToString(utf8));
  // Measured before the extra byte is added: "A" reports 2 while the returned string has 3 bytes.
  if (unitBytes) *unitBytes = int(units.size());
  return units + '\0';
}

bool IsSevenBitText(const void* buffer, std::size_t length) {
  if (!buffer) return true;
  auto p = static_cast<const unsigned char*>(buffer);
  return SevenBitPrefix(p, length) == length;
}
