// UTF-16 strings and the text routines the rest of the program calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using String = std::u16string;
using StringView = std::u16string_view;
using Bytes = std::vector<std::uint8_t>;

// --- Conversions --------------------------------------------------------------------------
// Invalid or truncated UTF-8 sequences become U+FFFD, one per maximal invalid subpart.
String Utf8ToString(std::string_view utf8);
// The same refusing (false, text untouched) bytes that are not valid UTF-8.
bool TryUtf8ToString(std::string_view utf8, String& text);
// Unpaired surrogates become U+FFFD.
std::string StringToUtf8(StringView s);
// The system's ANSI code page is CP932. Undecodable bytes become U+FFFD; unmappable
// characters become "?".
String AnsiToString(std::string_view cp932);
std::string StringToAnsi(StringView s);
// Decodes any code page iconv knows ("UTF-7", "EUC-JP", "ISO-2022-JP", ...); undecodable bytes
// become U+FFFD.
String DecodeCodePage(std::string_view bytes, const char* codePage);
// The same without replacement: false, text untouched, when a byte sequence is invalid or cut
// short in that code page.
bool TryDecodeCodePage(std::string_view bytes, const char* codePage, String& text);
// Encodes into any code page iconv knows ("ISO-2022-JP", "EUC-JP", ...); an unmappable character
// becomes "?". Both raise Exception "Unsupported code page ..." for a code page iconv lacks.
std::string EncodeCodePage(StringView s, const char* codePage);
String Utf7ToString(std::string_view utf7);
// UTF-16LE bytes (no byte-order mark handling) and back.
String Utf16LEToString(std::string_view bytes);
std::string StringToUtf16LE(StringView s);
// Appends the UTF-16LE bytes of s to out.
void AppendUtf16LE(std::string& out, StringView s);

// Short form for literals and std::string arguments in tests and messages.
inline String U(std::string_view utf8) { return Utf8ToString(utf8); }

// --- Numbers ------------------------------------------------------------------------------
String IntToStr(std::int64_t value);
String IntToHex(std::uint64_t value, int digits);
// General format with up to 15 significant digits: fixed notation while the decimal exponent
// lies in -4..14, otherwise scientific ("1E-5", "1.23456789012346E17"). Decimal separator ".".
String FloatToStr(double value);
// Leading blanks, a sign, decimal digits, or "$"/"0x" hexadecimal; 32-bit range.
// Raises EConvertError "'%s' is not a valid integer value".
int StrToInt(StringView s);
int StrToIntDef(StringView s, int defaultValue);
bool TryStrToInt(StringView s, int& value);
std::int64_t StrToInt64Def(StringView s, std::int64_t defaultValue);
// Float texts: blanks around the number, an optional sign, digits with one decimal separator,
// an optional exponent ("1e3"); nothing else, no thousand separators.
// The program's own conversion: the decimal separator of FormatSettings() (".", unless changed)
// and no other. Raises EConvertError "'%s' is not a valid floating point value".
double StrToFloat(StringView s);
double StrToFloatDef(StringView s, double defaultValue);
bool TryStrToFloat(StringView s, double& value);
// A plain number text with "." as its decimal point, whatever the format settings say.
bool TryDotTextToFloat(StringView s, double& value);
// Values read from files: "." or "," as decimal separator, as files written elsewhere may have
// either. Raises as StrToFloat.
double FileTextToFloat(StringView s);
double FileTextToFloatDef(StringView s, double defaultValue);
bool TryFileTextToFloat(StringView s, double& value);

// --- Text ---------------------------------------------------------------------------------
// Trim removes characters up to and including the blank (code <= 32), as the platform does.
String Trim(StringView s);
String TrimLeft(StringView s);
String TrimRight(StringView s);
// ASCII-only case mapping (a..z / A..Z) of one character; others are returned unchanged.
constexpr char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
constexpr char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }
// Equal when ASCII letters are compared without case; every other character must match.
bool SameAsciiText(StringView a, StringView b);
// pattern stands in s at position at, ASCII letters compared without case; false past the end.
bool SameAsciiTextAt(StringView s, size_t at, StringView pattern);
// s begins with prefix, compared exactly.
constexpr bool StartsWith(StringView s, StringView prefix) { return s.starts_with(prefix); }
// The uppercase hexadecimal digit of the low four bits of value.
constexpr char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 15]; }
// 0 to 15 for "0"-"9", "A"-"F" and "a"-"f"; -1 for any other character.
constexpr int HexDigitValue(char32_t c) {
  if (c >= u'0' && c <= u'9') return static_cast<int>(c - u'0');
  if (c >= u'A' && c <= u'F') return static_cast<int>(c - u'A' + 10);
  if (c >= u'a' && c <= u'f') return static_cast<int>(c - u'a' + 10);
  return -1;
}
// ASCII-only case mapping (a..z / A..Z).
String UpperCase(StringView s);
String LowerCase(StringView s);
// True for a Unicode number: general categories Nd, Nl and No.
bool IsUnicodeNumber(char16_t c);
// Case mapping of all letters.
String AnsiUpperCase(StringView s);
String AnsiLowerCase(StringView s);
// Case-insensitive over all letters; <0, 0, >0.
int CompareText(StringView a, StringView b);
bool SameText(StringView a, StringView b);
// Ordinal comparison.
int CompareStr(StringView a, StringView b);
// 1-based position of sub in s, 0 when absent.
int Pos(StringView sub, StringView s, int offset = 1);
bool StartsText(StringView prefix, StringView s);   // case-insensitive
bool EndsText(StringView suffix, StringView s);     // case-insensitive

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
String StringReplace(StringView s, StringView from, StringView to, unsigned flags);
// 1-based, as the platform's Copy: out-of-range parts are cut off.
String Copy(StringView s, int index, int count);

// Replaces each "%s", "%d" in turn with the arguments; "%%" is "%".
String Format(StringView pattern, std::initializer_list<String> args);

// --- File names ---------------------------------------------------------------------------
// Paths use "/" on this system.
constexpr char16_t PathDelim = u'/';
String ExtractFileName(StringView path);
String ExtractFilePath(StringView path);          // with trailing delimiter
String ExtractFileDir(StringView path);           // without trailing delimiter
String ExtractFileExt(StringView path);           // with the dot, "" when none
String ChangeFileExt(StringView path, StringView ext);
String IncludeTrailingPathDelimiter(StringView path);
String ExcludeTrailingPathDelimiter(StringView path);
