// Converters between ANSI code pages, UTF-16 and UTF-8 for the PDF writer: one converter per
// code page in a process-wide registry, table-driven for the single-byte pages 1250 to 1257.
#pragma once

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/String.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

QB_DECLARE_EXCEPTION(EVyrException, Exception)

// Byte strings: ANSI text of a converter's code page, UTF-8 text, or raw UTF-16 units.
using RawByteString = std::string;
using RawUtf8 = std::string;

// Converts through the platform's code-page tables (iconv). Every buffer routine returns the
// position just after the last unit it wrote.
class TVyrAnsiConvert {
public:
  explicit TVyrAnsiConvert(int codePage);
  virtual ~TVyrAnsiConvert() = default;
  TVyrAnsiConvert(const TVyrAnsiConvert&) = delete;
  TVyrAnsiConvert& operator=(const TVyrAnsiConvert&) = delete;

  int CodePage() const { return FCodePage; }
  // count ANSI bytes to UTF-16; dest holds count + 1 units. This class writes a zero unit after
  // the output (not counted), the fixed-width one does not.
  virtual char16_t* AnsiToWideBuffer(char16_t* dest, const char* source, int count) const;
  // count ANSI bytes to UTF-8; dest holds 3 * count + 1 bytes; zero-terminated.
  virtual char* AnsiToUtf8Buffer(char* dest, const char* source, int count) const;
  // The UTF-16 units of count ANSI bytes as a byte string (little-endian units and a zero byte).
  virtual RawByteString AnsiToUtf16Raw(const char* source, int count) const;
  // count UTF-16 units to ANSI; dest holds 3 * count bytes; not terminated. Unmappable
  // characters become "?".
  virtual char* WideToAnsiBuffer(char* dest, const char16_t* source, int count) const;
  // count UTF-8 bytes to ANSI; dest holds 3 * count bytes; not terminated.
  virtual char* Utf8ToAnsiBuffer(char* dest, const char* source, int count) const;

  RawByteString Utf8ToAnsiString(std::string_view utf8) const;
  RawByteString WideToAnsiString(StringView text) const;
  String AnsiToWideString(std::string_view ansi) const;
  RawUtf8 AnsiToUtf8String(std::string_view ansi) const;

  // The registry's converter for a code page, created on first use; lives until the process
  // ends. Raises EConvertError for a code page the platform does not know.
  static TVyrAnsiConvert* ConverterForCodePage(int codePage);

protected:
  // The iconv name of the code page ("CP932").
  std::string PlatformName() const;

private:
  int FCodePage;
};

// Single-byte code pages 1250 to 1257 through two tables; 1252 from a built-in table.
class TVyrAnsiFixedWidth : public TVyrAnsiConvert {
public:
  // Raises EVyrException "TVyrAnsiFixedWidth.Create - Invalid code page %d" outside 1250..1257.
  explicit TVyrAnsiFixedWidth(int codePage);

  char16_t* AnsiToWideBuffer(char16_t* dest, const char* source, int count) const override;
  char* AnsiToUtf8Buffer(char* dest, const char* source, int count) const override;
  RawByteString AnsiToUtf16Raw(const char* source, int count) const override;
  char* WideToAnsiBuffer(char* dest, const char16_t* source, int count) const override;
  char* Utf8ToAnsiBuffer(char* dest, const char* source, int count) const override;

  // True when every character of the UTF-8 text is a byte of this code page that stands for
  // the same Latin-1 character (for 1252 this refuses U+0080..U+009F). Empty text is true.
  bool IsUtf8InFixedAnsi(std::string_view utf8) const;
  // The ANSI byte of one UTF-16 unit, or -1.
  int WideCharToAnsiByte(char32_t unit) const;

  const std::array<char16_t, 256>& AnsiToWideTable() const { return FAnsiToWide; }
  const std::vector<std::uint8_t>& WideToAnsiTable() const { return FWideToAnsi; }

private:
  std::array<char16_t, 256> FAnsiToWide{};
  std::vector<std::uint8_t> FWideToAnsi;  // 65536 entries, "?" where unmapped
};

bool IsFixedWidthCodePage(int codePage);

// Windows-1252 and the system ANSI code page (CP932 here).
TVyrAnsiFixedWidth* WinAnsiConverter();
TVyrAnsiConvert* SystemAnsiConverter();
inline constexpr int kSystemAnsiCodePage = 932;

// --- UTF-8 and UTF-16 -------------------------------------------------------------------------
// Standard UTF-8: surrogate pairs as 4-byte sequences; invalid or cut-off input becomes U+FFFD.
// count 0 means up to the source's terminating zero. Writes a zero unit after the output;
// returns the number of units written without it.
int Utf8ToWideBuffer(char16_t* dest, const char* source, int count);
// Writes at most capacity bytes (whole characters only) and a zero after them; returns the bytes
// written without the zero.
int WideToUtf8Buffer(char* dest, int capacity, const char16_t* source, int count);
RawUtf8 WideToUtf8String(const char16_t* source, int count);
// count 0 means up to the source's terminating zero.
String Utf8ToUnicodeString(const char* source, int count);
// The UTF-16 units as little-endian bytes followed by a zero byte; unitBytes (when given)
// receives the byte length of the units.
RawByteString Utf8ToUtf16Raw(std::string_view utf8, int* unitBytes = nullptr);
// True for no data; false when any byte is 128 or above.
bool IsSevenBitText(const void* buffer, std::size_t length);
