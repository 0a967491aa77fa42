// Integer and date text, comparisons, sorted lists, checksums and bit arrays of the PDF writer.
#pragma once

#include "platform/runtime/DateTime.h"
#include "platform/runtime/String.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// "00".."99", two bytes each.
extern const std::array<char, 200> TwoDigitTable;
// Identity with a..z mapped to A..Z.
const std::array<std::uint8_t, 256>& UpperAscii7Table();
// As UpperAscii7Table, with Windows-1252 letters from 138 on mapped to unaccented upper case.
const std::array<std::uint8_t, 256>& UpperNoAccentTable();

// Whether b starts a two-byte character of code page 932.
inline bool IsCp932LeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// --- numbers and dates --------------------------------------------------------------------------
// Writes the decimal digits of value so that they end just before end; returns their start.
// The buffer holds at least 11 bytes before end.
char* WriteInt32Backward(char* end, std::int32_t value);
// Four digits of a year 0..9999.
void WriteYear4(int year, char* dest);
// Expanded: "YYYY-MM-DD" separator "hh:mm:ss"; compact: "YYYYMMDD" separator "hhmmss".
std::string DateTimeToIsoText(bool expanded, char separator, TDateTime value);
// Two upper-case hexadecimal digits per byte.
void BytesToHex(const void* source, char* dest, std::size_t count);
std::string BytesToHex(std::string_view bytes);
// Drops bytes <= 32 at both ends.
std::string TrimUtf8(const std::string& text);
// 1-based position of sub in text at or after offset; 0 when absent or either text is empty.
int FindSubText(std::string_view sub, std::string_view text, int offset = 1);
int WideLength(const char16_t* text);
int ByteLength(const char* text);

// --- comparisons (zero-terminated texts; <0, 0, >0) --------------------------------------------
using TTextCompare = int (*)(const char*, const char*);
int CompareBytes(const char* a, const char* b);
int CompareAnsi7NoCase(const char* a, const char* b);
int CompareWideNoCase(const char16_t* a, const char16_t* b);
int CompareUtf8NoCase(const char* a, const char* b);
// True when each byte of the upper-case pattern equals the upper-cased byte of text.
bool StartsWithUpperText(const char* text, const char* upperPattern);

// --- arrays of texts ----------------------------------------------------------------------------
// Index of text in the array, -1 when absent.
int FindUtf8InArray(const std::vector<std::string>& array, const std::string& text,
                    bool caseSensitive);
// False when duplicates are refused and text is present; otherwise appends it.
bool AddUtf8ToArray(std::vector<std::string>& array, const std::string& text, bool noDuplicates,
                    bool caseSensitive);
// Sorts items 0..count-1 (CompareBytes when compare is null), moving ints in step when given.
void SortTextArray(std::vector<std::string>& array, int count, std::vector<int>* ints,
                   TTextCompare compare);
// Binary search over items 0..high; -1 when absent or without a comparison.
int SortedTextFind(const std::vector<std::string>& array, int high, const std::string& text,
                   TTextCompare compare);

// --- sorted 16-bit values -----------------------------------------------------------------------
struct TSortedWordArray {
  std::vector<std::uint16_t> Values;  // grows by 100 entries
  int Count = 0;
};
// -(index + 1) when found among items 0..high, else the insertion point.
int FindSortedWord(const std::uint16_t* values, int high, std::uint16_t value);
// The negative found value when present, else the index where value was inserted.
int AddSortedWord(TSortedWordArray& set, std::uint16_t value);

bool IsAllZero(const void* buffer, std::size_t length);
// Two running 32-bit sums over little-endian words; 0 for no data.
std::uint32_t Checksum32(const void* data, std::size_t length);
bool GetBitAt(const std::uint32_t* bits, int index);
void SetBitAt(std::uint32_t* bits, int index);
// The font character set of a code page (932 gives 128), 0 for others.
int CodePageToFontCharset(int codePage);

// --- an owned list of UTF-8 texts with unowned objects ------------------------------------------
class TRawUTF8List {
public:
  virtual ~TRawUTF8List() = default;
  // Returns the index of the new item.
  int AddTextObject(const std::string& text, void* object = nullptr);
  // Ignores an index out of range.
  void DeleteAt(int index);
  int ItemCount() const { return FCount; }
  // First exact match, -1 when absent.
  virtual int IndexOfText(const std::string& text) const;
  const std::string& Text(int index) const { return FTexts[std::size_t(index)]; }
  void* Object(int index) const;

  std::function<void(TRawUTF8List*)> OnListChange;

protected:
  virtual void NotifyChange();

private:
  int FCount = 0;
  std::vector<std::string> FTexts;
  std::vector<void*> FObjects;
};
