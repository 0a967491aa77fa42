// Integer and date text, comparisons, sorted lists and checksums of the PDF writer.
#include "pdf/support/TextRoutines.h"

#include "pdf/support/WideSums.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Turns numbers, dates and bytes into text, compares and searches texts, keeps sorted arrays and
// computes a checksum. The number and date writers copy digit pairs from the table below, and the
// case-insensitive comparisons fold bytes through two tables built on first use. The array helpers
// take a comparison function, and a binary search finds items reliably only if the array was
// sorted with that same comparison. The sorted word set and the text list keep spare slots at the
// end of their vectors, so their count, not the vector size, tells how many items are live.
const std::array<char, 200> TwoDigitTable = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[std::size_t(2 * i)] = char('0' + i / 10);
    t[std::size_t(2 * i + 1)] = char('0' + i % 10);
  }
  return t;
}();

// The table is a function-local static, so it is built at the first call and can be used even
// while other globals are being initialised. Bytes from 128 up map to themselves.
const std::array<std::uint8_t, 256>& UpperAscii7Table() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[std::size_t(i)] = std::uint8_t(i >= 'a' && i <= 'z' ? i - 32 : i);
    return t;
  }();
  return table;
}

// Starts from the ASCII table and overrides accented letters, so é (0xE9) and e both become E.
// Values not listed, such as 0xD7, 0xF7 and 0xDF, keep their own value.
const std::array<std::uint8_t, 256>& UpperNoAccentTable() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> t = UpperAscii7Table();
    auto map = [&t](std::initializer_list<int> bytes, int to) {
      for (int b : bytes) t[std::size_t(b)] = std::uint8_t(to);
    };
    auto range = [&t](int from, int last, int to) {
      for (int b = from; b <= last; ++b) t[std::size_t(b)] = std::uint8_t(to);
    };
    map({0x8A, 0x9A}, 'S');
    map({0x8E, 0x9E}, 'Z');
    map({0x9F, 0xDD, 0xFD, 0xFF}, 'Y');
    range(0xC0, 0xC5, 'A');
    range(0xE0, 0xE5, 'A');
    map({0xC7, 0xE7}, 'C');
    range(0xC8, 0xCB, 'E');
    range(0xE8, 0xEB, 'E');
    range(0xCC, 0xCF, 'I');
    range(0xEC, 0xEF, 'I');
    map({0xD0, 0xF0}, 'D');
    map({0xD1, 0xF1}, 'N');
    range(0xD2, 0xD6, 'O');
    range(0xF2, 0xF6, 'O');
    map({0xD8, 0xF8}, 'O');
    range(0xD9, 0xDC, 'U');
    range(0xF9, 0xFC, 'U');
    // These three letters have no single unaccented base letter, so the lower-case form maps to
    // its own upper-case form.
    map({0xE6}, 0xC6);
    map({0x9C}, 0x8C);
    map({0xFE}, 0xDE);
    return t;
  }();
  return table;
}

// --- numbers and dates --------------------------------------------------------------------------

char* WriteInt32Backward(char* end, std::int32_t value) {
  // Negating in unsigned arithmetic also works for the smallest value, -2147483648, whose
  // magnitude does not fit a signed 32-bit integer.
  std::uint32_t magnitude = value < 0 ? 0u - std::uint32_t(value) : std::uint32_t(value);
  char* p = end;
  // Two digits are taken per division, from the right. For -1234 this writes 34 and leaves 12, the
  // branch below writes 12, and the sign goes in front last.
  while (magnitude >= 100) {
    p -= 2;
    std::memcpy(p, &TwoDigitTable[2 * (magnitude % 100)], 2);
    magnitude /= 100;
  }
  // One digit is left, or the value was 0; taking a table pair here would add a leading zero.
  if (magnitude < 10) {
    *--p = char('0' + magnitude);
  } else {
    p -= 2;
    std::memcpy(p, &TwoDigitTable[2 * magnitude], 2);
  }
  if (value < 0) *--p = '-';
  return p;
}

void WriteYear4(int year, char* dest) {
  // The clamp keeps both table indexes within 0..99; a year outside the range becomes 0000 or
  // 9999. No terminator is written.
  year = std::clamp(year, 0, 9999);
  std::memcpy(dest, &TwoDigitTable[std::size_t(2 * (year / 100))], 2);
  std::memcpy(dest + 2, &TwoDigitTable[std::size_t(2 * (year % 100))], 2);
}

namespace {

// Appends exactly two digits, so the fixed column layout of the date text holds; 7 gives "07".
void Append2(std::string& out, int value) {
  out.append(&TwoDigitTable[std::size_t(2 * std::clamp(value, 0, 99))], 2);
}

}  // namespace

// The separator goes between date and time in both forms, and expanded adds only the dashes and
// colons. Milliseconds are decoded but dropped, not rounded into the seconds.
std::string DateTimeToIsoText(bool expanded, char separator, TDateTime value) {
  int y, m, d, h, n, s, ms;
  DecodeDate(value, y, m, d);
  DecodeTime(value, h, n, s, ms);
  // The four characters must exist before WriteYear4 overwrites them in place.
  std::string out(4, '0');
  WriteYear4(y, out.data());
  if (expanded) out += '-';
  Append2(out, m);
  if (expanded) out += '-';
  Append2(out, d);
  out += separator;
  Append2(out, h);
  if (expanded) out += ':';
  Append2(out, n);
  if (expanded) out += ':';
  Append2(out, s);
  return out;
}

// Writes 2 * count characters, high half of each byte first, and no terminator; the caller
// provides the room. The byte 0x3F gives "3F".
void BytesToHex(const void* source, char* dest, std::size_t count) {
  static const char digits[] = "0123456789ABCDEF";
  auto p = static_cast<const unsigned char*>(source);
  for (std::size_t i = 0; i < count; ++i) {
    *dest++ = digits[p[i] >> 4];
    *dest++ = digits[p[i] & 15];
  }
}

std::string BytesToHex(std::string_view bytes) {
  std::string out(bytes.size() * 2, '0');
  BytesToHex(bytes.data(), out.data(), bytes.size());
  return out;
}

// Trimming by bytes cannot split a character, because every byte of a multi-byte UTF-8 sequence is
// 128 or more. The unsigned casts keep such bytes from comparing as negative. A text of nothing
// but blanks gives an empty string.
std::string TrimUtf8(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && std::uint8_t(text[first]) <= 32) ++first;
  while (last > first && std::uint8_t(text[last - 1]) <= 32) --last;
  if (first == 0 && last == text.size()) return text;
  return text.substr(first, last - first);
}

// Positions count bytes, not characters, and an offset below 1 acts as 1. Searching "b" in "abcb"
// from offset 3 starts at index 2, finds index 3 and returns 4.
int FindSubText(std::string_view sub, std::string_view text, int offset) {
  if (sub.empty() || text.empty()) return 0;
  std::size_t from = offset > 1 ? std::size_t(offset - 1) : 0;
  if (from >= text.size()) return 0;
  std::size_t at = text.find(sub, from);
  return at == std::string_view::npos ? 0 : int(at + 1);
}

// Counts UTF-16 units, so a surrogate pair counts as two; null gives 0.
int WideLength(const char16_t* text) {
  return text ? int(std::char_traits<char16_t>::length(text)) : 0;
}

int ByteLength(const char* text) { return text ? int(std::strlen(text)) : 0; }

// --- comparisons --------------------------------------------------------------------------------

int CompareBytes(const char* a, const char* b) {
  // Equal pointers, two nulls included, are equal without reading. A null sorts after any text
  // here, the opposite of CompareWideNoCase and CompareUtf8NoCase.
  if (a == b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  // Unsigned bytes keep values from 128 up above ASCII whether or not char is signed.
  auto p = reinterpret_cast<const unsigned char*>(a);
  auto q = reinterpret_cast<const unsigned char*>(b);
  while (*p && *p == *q) ++p, ++q;
  return int(*p) - int(*q);
}

int CompareAnsi7NoCase(const char* a, const char* b) {
  if (a == b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  const auto& upper = UpperAscii7Table();
  auto p = reinterpret_cast<const unsigned char*>(a);
  auto q = reinterpret_cast<const unsigned char*>(b);
  for (;; ++p, ++q) {
    if (*p != *q) {
      // The subtraction wraps at 256, so the order is not plain byte order: 'A' gives 224, '0'
      // gives 207, the terminator 159 and '{' 26. Arrays sorted with this function rely on that
      // order, and a search must use the same one.
      int x = std::uint8_t(upper[*p] - 0x61), y = std::uint8_t(upper[*q] - 0x61);
      if (x != y) return x - y;
    }
    if (*p == 0) return 0;
  }
}

int CompareWideNoCase(const char16_t* a, const char16_t* b) {
  if (a == b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  const auto& upper = UpperAscii7Table();
  for (;; ++a, ++b) {
    if (*a != *b) {
      // Units above 255 have no table entry, so if either one is above it the raw values decide,
      // without case folding.
      if (*a > 255 || *b > 255) return int(*a) - int(*b);
      int x = upper[*a], y = upper[*b];
      if (x != y) return x - y;
    }
    if (*a == 0) return 0;
  }
}

// Converts both texts to UTF-16 first, so the table is indexed by whole units rather than UTF-8
// bytes. Accents are ignored along with case below 256: "é" equals "E". Units above 255 must match
// exactly.
int CompareUtf8NoCase(const char* a, const char* b) {
  if (a == b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  String x = Utf8ToString(a), y = Utf8ToString(b);
  const auto& upper = UpperNoAccentTable();
  std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    int cx = x[i] <= 255 ? upper[x[i]] : x[i];
    int cy = y[i] <= 255 ? upper[y[i]] : y[i];
    if (cx != cy) return cx - cy;
  }
  // With a common prefix the shorter text comes first.
  return int(x.size()) - int(y.size());
}

// Only the text is upper-cased, so a lower-case letter in the pattern never matches. A null text
// fails even against a null pattern, while a null or empty pattern matches any other text.
bool StartsWithUpperText(const char* text, const char* upperPattern) {
  if (!text) return false;
  if (!upperPattern) return true;
  const auto& upper = UpperAscii7Table();
  for (; *upperPattern; ++text, ++upperPattern)
    if (*text == 0 || upper[std::uint8_t(*text)] != std::uint8_t(*upperPattern)) return false;
  return true;
}

// --- arrays of texts ----------------------------------------------------------------------------

int FindUtf8InArray(const std::vector<std::string>& array, const std::string& text,
                    bool caseSensitive) {
  for (std::size_t i = 0; i < array.size(); ++i) {
    // The case-insensitive test also ignores accents, so AddUtf8ToArray can refuse "É" as a
    // duplicate of "e".
    bool same = caseSensitive ? array[i] == text
                              : CompareUtf8NoCase(array[i].c_str(), text.c_str()) == 0;
    if (same) return int(i);
  }
  return -1;
}

bool AddUtf8ToArray(std::vector<std::string>& array, const std::string& text, bool noDuplicates,
                    bool caseSensitive) {
  if (noDuplicates && FindUtf8InArray(array, text, caseSensitive) >= 0) return false;
  array.push_back(text);
  return true;
}

// Sorts a list of indexes rather than the texts, so the same order can then be applied to both
// arrays. With texts "b", "a" and ints 1, 2 the order is 1, 0, giving "a", "b" and 2, 1. Equal
// texts keep their relative order, and items from count on stay where they are.
void SortTextArray(std::vector<std::string>& array, int count, std::vector<int>* ints,
                   TTextCompare compare) {
  count = std::min(count, int(array.size()));
  if (count < 2) return;
  if (!compare) compare = CompareBytes;
  const auto n = static_cast<std::size_t>(count);
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return compare(array[x].c_str(), array[y].c_str()) < 0;
  });
  std::vector<std::string> texts;
  // The texts are moved out only once sorting is over, since the comparison reads them in their
  // old places.
  for (std::size_t i : order) texts.push_back(std::move(array[i]));
  std::move(texts.begin(), texts.end(), array.begin());
  // A shorter ints array is left untouched, as it could not be reordered in step with all the
  // texts.
  if (ints && ints->size() >= n) {
    std::vector<int> values;
    for (std::size_t i : order) values.push_back((*ints)[i]);
    std::copy(values.begin(), values.end(), ints->begin());
  }
}

int SortedTextFind(const std::vector<std::string>& array, int high, const std::string& text,
                   TTextCompare compare) {
  // Unlike in SortTextArray, a null comparison does not fall back to CompareBytes; nothing is
  // found.
  if (!compare) return -1;
  int low = 0;
  high = std::min(high, int(array.size()) - 1);
  while (low <= high) {
    int mid = (low + high) / 2;
    int c = compare(array[std::size_t(mid)].c_str(), text.c_str());
    // Among equal items this is whichever the halving meets first, not necessarily the lowest
    // index.
    if (c == 0) return mid;
    if (c < 0) low = mid + 1;
    else high = mid - 1;
  }
  return -1;
}

// --- sorted 16-bit values -----------------------------------------------------------------------

int FindSortedWord(const std::uint16_t* values, int high, std::uint16_t value) {
  int low = 0;
  while (low <= high) {
    int mid = (low + high) / 2;
    // Adding 1 before negating keeps a match at index 0 (-1) apart from insertion point 0. In 10,
    // 20, 30 the value 20 gives -2, while 25 gives 2, the place where it belongs.
    if (values[mid] == value) return -(mid + 1);
    if (values[mid] < value) low = mid + 1;
    else high = mid - 1;
  }
  return low;
}

int AddSortedWord(TSortedWordArray& set, std::uint16_t value) {
  int at = FindSortedWord(set.Values.data(), set.Count - 1, value);
  if (at < 0) return at;
  // Room must exist before the shift below, which writes one slot past the last live item.
  if (set.Count >= int(set.Values.size())) set.Values.resize(set.Values.size() + 100);
  // Copying from the back keeps the overlapping ranges from overwriting items not yet moved.
  std::copy_backward(set.Values.begin() + at, set.Values.begin() + set.Count,
                     set.Values.begin() + set.Count + 1);
  set.Values[std::size_t(at)] = value;
  ++set.Count;
  return at;
}

bool IsAllZero(const void* buffer, std::size_t length) {
  auto p = static_cast<const unsigned char*>(buffer);
  // An empty buffer counts as all zero.
  return std::all_of(p, p + length, [](unsigned char b) { return b == 0; });
}

namespace {

// Adds what groups of N words summed in N lanes gave (lanes[j]: word j of every group summed;
// earlier[j]: the same sums as they stood before each group, summed): s1 gains their sum; s2
// gains s1 for every word, N times the sum of the groups before each group, and word j of a group
// N - j times (all sums wrap at 2^32 alike).
template <unsigned N>
void AddGroupSums(const std::uint32_t* lanes, const std::uint32_t* earlier, std::size_t groups, std::uint32_t& s1,
                  std::uint32_t& s2) {
  std::uint32_t beforeTotal = 0, sumTotal = 0, weighted = 0;
  for (unsigned j = 0; j < N; ++j) {
    beforeTotal += earlier[j];
    sumTotal += lanes[j];
    weighted += (N - j) * lanes[j];
  }
  // With N = 4, the words 1 to 8 and both sums at 0, the lanes are 6, 8, 10, 12 and the earlier
  // totals add up to 10. s2 gains 4 * 10 + 80 = 120, the same as adding the running sums 1, 3, 6
  // ... 36 one by one. s2 must be updated first, since it needs s1 as it stood before these words.
  s2 += std::uint32_t(N * groups) * s1 + N * beforeTotal + weighted;
  s1 += sumTotal;
}

#if defined(QB_WIDE_SUMS)
// Eight words at once where the processor has 256-bit integer vectors. Takes whole groups of
// eight words and gives how many words it took.
__attribute__((target("avx2"))) std::size_t ChecksumEights(const unsigned char* p, std::size_t words,
                                                           std::uint32_t& s1, std::uint32_t& s2) {
  const std::size_t groups = words / 8;
  __m256i sum = _mm256_setzero_si256(), before = _mm256_setzero_si256();
  for (std::size_t g = 0; g < groups; ++g, p += 32) {
    // This has to come before the group is added, so that it collects the sums as they stood ahead
    // of each group.
    before = _mm256_add_epi32(before, sum);
    sum = _mm256_add_epi32(sum, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  }
  std::uint32_t lanes[8], earlier[8];
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), sum);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(earlier), before);
  AddGroupSums<8>(lanes, earlier, groups, s1, s2);
  return 8 * groups;
}
#endif

}  // namespace

// Feeds the words through up to three loops, widest first, each taking what the one before left;
// s1 and s2 carry over, so the result does not depend on which loops run.
std::uint32_t Checksum32(const void* data, std::size_t length) {
  if (!data) return 0;
  auto p = static_cast<const unsigned char*>(data);
  std::uint32_t s1 = 0, s2 = 0;
  std::size_t words = length / 4;
#if defined(QB_WIDE_SUMS)
  if (words >= 8 && HasWideSums()) {
    const std::size_t taken = ChecksumEights(p, words, s1, s2);
    // ChecksumEights advances its own copy of the pointer, so the caller has to step over the
    // words taken; the four-word loop below moves p itself.
    p += 4 * taken;
    words -= taken;
  }
#endif
#if defined(__SSE2__)
  // Four words at once.
  if (words >= 4) {
    const std::size_t groups = words / 4;
    __m128i sum = _mm_setzero_si128(), before = _mm_setzero_si128();
    for (std::size_t g = 0; g < groups; ++g, p += 16) {
      before = _mm_add_epi32(before, sum);
      sum = _mm_add_epi32(sum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    std::uint32_t lanes[4], earlier[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sum);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(earlier), before);
    AddGroupSums<4>(lanes, earlier, groups, s1, s2);
    words -= 4 * groups;
  }
#endif
  for (std::size_t i = 0; i < words; ++i, p += 4) {
    // Built byte by byte, so the value is little-endian on any processor and the data needs no
    // alignment.
    s1 += std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
          std::uint32_t(p[3]) << 24;
    s2 += s1;
  }
  // The last 1 to 3 bytes form a word padded with zeros. This step also runs when nothing is left
  // over, and then s2 still gains s1 once more; skipping it would change the checksum.
  std::uint32_t rest = 0;
  for (std::size_t i = 0; i < length % 4; ++i) rest |= std::uint32_t(p[i]) << (8 * i);
  s1 += rest;
  s2 += s1;
  // Only the low 16 bits of s2 survive the shift. For the bytes 1, 0, 0, 0 s1 is 1 and s2 is 2,
  // giving 0x20001.
  return s1 ^ (s2 << 16);
}

// Index 37 reads bit 5 of word 1. The index must not be negative and is not checked against the
// array's length.
bool GetBitAt(const std::uint32_t* bits, int index) {
  return (bits[index / 32] >> (index % 32)) & 1u;
}

void SetBitAt(std::uint32_t* bits, int index) { bits[index / 32] |= 1u << (index % 32); }

int CodePageToFontCharset(int codePage) {
  switch (codePage) {
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    // Unlisted code pages, 1252 among them, share this value, so a caller cannot tell them apart
    // by the result.
    default: return 0;
  }
}

// --- TRawUTF8List -------------------------------------------------------------------------------

int TRawUTF8List::AddTextObject(const std::string& text, void* object) {
  // Grows by 256 empty slots at a time; FCount marks where the live items end.
  if (FCount >= int(FTexts.size())) FTexts.resize(FTexts.size() + 256);
  // The object array stays empty until a first non-null object arrives, then matches the text
  // array in size, with null for earlier items. It must follow the growth above to get the new
  // size.
  if (object || !FObjects.empty()) FObjects.resize(FTexts.size());
  FTexts[std::size_t(FCount)] = text;
  if (!FObjects.empty()) FObjects[std::size_t(FCount)] = object;
  // The index is taken before the notification, so a callback that alters the list does not change
  // the value returned.
  int index = FCount++;
  NotifyChange();
  return index;
}

void TRawUTF8List::DeleteAt(int index) {
  if (index < 0 || index >= FCount) return;
  FTexts.erase(FTexts.begin() + index);
  // An empty slot replaces the erased one, so the vector keeps its size and both arrays stay
  // equally long.
  FTexts.emplace_back();
  if (!FObjects.empty()) {
    FObjects.erase(FObjects.begin() + index);
    FObjects.push_back(nullptr);
  }
  --FCount;
  NotifyChange();
}

int TRawUTF8List::IndexOfText(const std::string& text) const {
  // Stops at FCount, otherwise an empty text would match a spare slot.
  for (int i = 0; i < FCount; ++i)
    if (FTexts[std::size_t(i)] == text) return i;
  return -1;
}

void* TRawUTF8List::Object(int index) const {
  // Covers lists that never received an object, where the array is empty and every index gives
  // null.
  return index >= 0 && index < int(FObjects.size()) ? FObjects[std::size_t(index)] : nullptr;
}

void TRawUTF8List::NotifyChange() {
  if (OnListChange) OnListChange(this);
}
