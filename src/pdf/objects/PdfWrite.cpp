// The PDF writer's output formats.
#include "pdf/objects/PdfWrite.h"

#include "pdf/support/AnsiConvert.h"
#include "pdf/support/TextRoutines.h"
#include "platform/image/PackedPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// The stream's position at this moment becomes the base for CurrentOffset and ToBytes, so a writer
// can start in the middle of a stream that already holds data.
TPdfWrite::TPdfWrite(TStream& output, int codePage)
    : FOutput(output), FStartPosition(output.Position()), FCodePage(codePage) {}

// Makes room for a few bytes that the caller then stores without further checks. The request must
// not exceed the buffer size, since flushing can free no more than that.
void TPdfWrite::Reserve(int bytes) {
  if (FUsed + bytes > kBufferSize) Flush();
}

TPdfWrite& TPdfWrite::Flush() {
  if (FUsed > 0) {
    FOutput.WriteBuffer(FBuffer, FUsed);
    FFlushed += FUsed;
    FUsed = 0;
  }
  return *this;
}

TPdfWrite& TPdfWrite::PutChar(char c) {
  Reserve(1);
  FBuffer[FUsed++] = c;
  return *this;
}

TPdfWrite& TPdfWrite::PutText(std::string_view bytes) { return PutBytes(bytes.data(), bytes.size()); }

// With 500 bytes buffered, 20 more don't fit in 511, so the buffer is flushed and they are copied
// to its start. A block of 511 or more goes directly to the stream, after the flush that keeps the
// bytes in order.
TPdfWrite& TPdfWrite::PutBytes(const void* data, std::size_t count) {
  if (count == 0) return *this;
  if (FUsed + count > std::size_t(kBufferSize)) {
    // Too large for what is left: straight to the stream instead of copying.
    Flush();
    if (count >= std::size_t(kBufferSize)) {
      FOutput.WriteBuffer(data, std::int64_t(count));
      FFlushed += std::int64_t(count);
      return *this;
    }
  }
  std::memcpy(FBuffer + FUsed, data, count);
  FUsed += int(count);
  return *this;
}

TPdfWrite& TPdfWrite::PutInt(std::int64_t n) {
  if (n >= 0 && n < 10) return PutChar(char('0' + n));
  // Two-digit values are copied from the table: 42 takes the two characters at index 84. Negative
  // and longer numbers go through snprintf.
  if (n >= 10 && n < 100) return PutBytes(&TwoDigitTable[std::size_t(2 * n)], 2);
  char digits[24];
  int len = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
  return PutBytes(digits, std::size_t(len));
}

TPdfWrite& TPdfWrite::PutIntSp(std::int64_t n) { return PutInt(n).PutChar(' '); }

TPdfWrite& TPdfWrite::PutZeroPadded(std::int64_t n, int digits) {
  char text[32];
  int len = std::snprintf(text, sizeof text, "%0*lld", digits, static_cast<long long>(n < 0 ? 0 : n));
  return PutBytes(text, std::size_t(len)).PutChar(' ');
}

namespace {

// Fixed notation; non-finite values and negative zero give "0".
std::string FixedText(double x, int decimals) {
  if (!std::isfinite(x)) return "0";
  // Large enough for the biggest double, which has 309 digits before the point.
  char text[400];
  int len = std::snprintf(text, sizeof text, "%.*f", decimals, x);
  std::string s(text, std::size_t(len));
  // Small negative values round to a signed zero: -0.004 gives "-0.00", which becomes "0.00".
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace

TPdfWrite& TPdfWrite::PutReal(double x) {
  std::string s = FixedText(x, 2);
  if (s.find('.') == std::string::npos) return PutText(s);
  // "3.00" loses its last three characters and becomes "3", while "12.50" loses only the final
  // zero.
  if (s.size() >= 3 && s.compare(s.size() - 2, 2, "00") == 0) s.resize(s.size() - 3);
  else if (s.back() == '0') s.pop_back();
  return PutText(s);
}

TPdfWrite& TPdfWrite::PutRealSp(double x) {
  // Written as a negated comparison so that NaN, which fails every comparison, also ends up as "0
  // ".
  if (!(std::fabs(x) >= 0.01)) return PutBytes("0 ", 2);
  return PutReal(x).PutChar(' ');
}

TPdfWrite& TPdfWrite::PutFixedSp(double x, int decimals) {
  return PutText(FixedText(x, decimals)).PutChar(' ');
}

TPdfWrite& TPdfWrite::PutColor(TColor color) {
  TColorRef rgb = ColorToRGB(color);
  // Components are scaled to the 0 to 1 range and keep two decimals: 128 becomes 0.5, and 1 (about
  // 0.004) falls below the limit and becomes 0.
  return PutRealSp(GetRValue(rgb) / 255.0)
      .PutRealSp(GetGValue(rgb) / 255.0)
      .PutRealSp(GetBValue(rgb) / 255.0);
}

TPdfWrite& TPdfWrite::PutEscaped(std::string_view bytes) {
  for (char c : bytes) {
    // Reserves for the longest case, a backslash and a character, so no branch below has to check
    // the buffer.
    Reserve(2);
    switch (c) {
      case '\b': FBuffer[FUsed++] = '\\'; FBuffer[FUsed++] = 'b'; break;
      case '\t': FBuffer[FUsed++] = '\\'; FBuffer[FUsed++] = 't'; break;
      case '\n': FBuffer[FUsed++] = '\\'; FBuffer[FUsed++] = 'n'; break;
      case '\f': FBuffer[FUsed++] = '\\'; FBuffer[FUsed++] = 'f'; break;
      case '\r': FBuffer[FUsed++] = '\\'; FBuffer[FUsed++] = 'r'; break;
      case '(': case ')': case '\\':
        FBuffer[FUsed++] = '\\';
        FBuffer[FUsed++] = c;
        break;
      default: FBuffer[FUsed++] = c;
    }
  }
  return *this;
}

TPdfWrite& TPdfWrite::PutName(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  for (char ch : bytes) {
    auto c = std::uint8_t(ch);
    // Skipping zero here also matters for strchr below, which would match it against the end of
    // its list.
    if (c == 0) continue;  // a name cannot hold a zero byte
    Reserve(3);
    // A space in "A B" is written as A#20B; the high half of the byte selects the first digit and
    // the low half the second.
    if (c <= 0x20 || c >= 0x7F || std::strchr("#%()/<>[]{}", c)) {
      FBuffer[FUsed++] = '#';
      FBuffer[FUsed++] = digits[c >> 4];
      FBuffer[FUsed++] = digits[c & 15];
    } else {
      FBuffer[FUsed++] = char(c);
    }
  }
  return *this;
}

TPdfWrite& TPdfWrite::PutHex4(std::uint16_t w) {
  static const char digits[] = "0123456789ABCDEF";
  Reserve(4);
  // Takes the highest four bits first, so 0x00E9 comes out as 00E9.
  for (int shift = 12; shift >= 0; shift -= 4) FBuffer[FUsed++] = digits[(w >> shift) & 15];
  return *this;
}

TPdfWrite& TPdfWrite::PutUnicodeHex(const char16_t* units, std::size_t count) {
  // Units are written one by one, so a character outside the basic plane appears as its two
  // surrogates, as UTF-16 requires.
  for (std::size_t i = 0; i < count; ++i) PutHex4(units[i]);
  return *this;
}

TPdfWrite& TPdfWrite::PutAnsiAsUnicodeHex(std::string_view bytes) {
  String wide = TVyrAnsiConvert::ConverterForCodePage(FCodePage)->AnsiToWideString(bytes);
  return PutUnicodeHex(wide.data(), wide.size());
}

TPdfWrite& TPdfWrite::PutBgrPixels(const std::uint8_t* pixels, int step, std::size_t count) {
  // As many pixels as the buffer has room for at a time.
  while (count > 0) {
    // Guarantees room for at least one pixel, so n is never 0 and the loop always advances. An
    // empty buffer takes 170 pixels, 510 of its 511 bytes.
    if (FUsed + 3 > kBufferSize) Flush();
    const std::size_t n = std::min(count, std::size_t(kBufferSize - FUsed) / 3);
    auto* out = reinterpret_cast<std::uint8_t*>(FBuffer + FUsed);
    if (step == 3) {
      SwapBgrRgb(pixels, n, out);
      pixels += 3 * n;
    } else {
      // The fourth byte of a 4-byte pixel is stepped over and not written.
      for (std::size_t i = 0; i < n; ++i, pixels += step, out += 3) {
        out[0] = pixels[2];
        out[1] = pixels[1];
        out[2] = pixels[0];
      }
    }
    FUsed += int(3 * n);
    count -= n;
  }
  return *this;
}

TPdfWrite& TPdfWrite::PutIsoDate(TDateTime value) {
  return PutText(DateTimeToIsoText(true, 'T', value));
}

// Includes bytes still in the buffer, so an offset can be taken without flushing.
std::int64_t TPdfWrite::CurrentOffset() const { return FStartPosition + FFlushed + FUsed; }

std::string TPdfWrite::ToBytes() {
  Flush();
  // Reading back moves the stream's position, and Flush writes at that position; it is restored so
  // that later output continues where it left off.
  std::int64_t keep = FOutput.Position();
  FOutput.SetPosition(FStartPosition);
  std::string bytes(std::size_t(FFlushed), '\0');
  FOutput.ReadBuffer(bytes.data(), FFlushed);
  FOutput.SetPosition(keep);
  return bytes;
}

void TPdfWrite::SyncWithStream() {
  Flush();
  // The end of the stream becomes the new base and the flushed count restarts, so CurrentOffset
  // equals the stream's size, and ToBytes returns only what is written after this call.
  FStartPosition = FOutput.Seek(0, TSeekOrigin::soEnd);
  FFlushed = 0;
}
