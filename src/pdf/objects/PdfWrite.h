// The buffered output writer of the PDF writer: PDF number, string, name and hex formats.
#pragma once

#include "platform/gdi/Colors.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <string>
#include <string_view>

// Writes through a 511-byte buffer into a stream it does not own; nothing reaches the stream
// before Flush (or before the buffer fills). Every operation returns the writer.
class TPdfWrite {
public:
  // codePage is used by PutAnsiAsUnicodeHex.
  TPdfWrite(TStream& output, int codePage);
  TPdfWrite(const TPdfWrite&) = delete;
  TPdfWrite& operator=(const TPdfWrite&) = delete;

  TPdfWrite& PutChar(char c);
  TPdfWrite& PutText(std::string_view bytes);
  TPdfWrite& PutBytes(const void* data, std::size_t count);
  TPdfWrite& PutInt(std::int64_t n);
  TPdfWrite& PutIntSp(std::int64_t n);
  // n with leading zeros to the width, then a space; a negative n is written as 0.
  TPdfWrite& PutZeroPadded(std::int64_t n, int digits);
  // Two decimals with trailing zeros cut ("3", "12.5", "1.23"); non-finite values give "0".
  TPdfWrite& PutReal(double x);
  // "0 " below 0.01 in magnitude, else PutReal and a space.
  TPdfWrite& PutRealSp(double x);
  // Exactly that many decimals, then a space.
  TPdfWrite& PutFixedSp(double x, int decimals);
  // red/255, green/255, blue/255 with PutRealSp; system colours resolved first.
  TPdfWrite& PutColor(TColor color);
  // The body of a literal string: \b \t \n \f \r and backslashes before ( ) and \.
  TPdfWrite& PutEscaped(std::string_view bytes);
  // The body of a name: bytes 0x01..0x20, # % ( ) / < > [ ] { } and 0x7F..0xFF as #XX.
  TPdfWrite& PutName(std::string_view bytes);
  TPdfWrite& PutHex4(std::uint16_t w);
  TPdfWrite& PutUnicodeHex(const char16_t* units, std::size_t count);
  TPdfWrite& PutAnsiAsUnicodeHex(std::string_view bytes);
  // count pixels of step bytes (3 or 4), each written as the bytes at offsets 2, 1, 0.
  TPdfWrite& PutBgrPixels(const std::uint8_t* pixels, int step, std::size_t count);
  // YYYY-MM-DDTHH:MM:SS
  TPdfWrite& PutIsoDate(TDateTime value);
  TPdfWrite& Flush();

  // The absolute position in the output stream.
  std::int64_t CurrentOffset() const;
  // Everything written through this writer so far (flushes first).
  std::string ToBytes();
  // Treats the output stream's current end as the start of this writer's data: bytes written
  // to the stream directly then count as written by it.
  void SyncWithStream();
  int CodePage() const { return FCodePage; }
  TStream& Output() { return FOutput; }

private:
  static constexpr int kBufferSize = 511;
  void Reserve(int bytes);

  TStream& FOutput;
  std::int64_t FStartPosition;
  std::int64_t FFlushed = 0;
  int FCodePage;
  char FBuffer[kBufferSize];
  int FUsed = 0;
};
