// Private helpers of the XML document model: escaping, base64 values, scrambling, character
// search and the line parser.
#pragma once

#include "model/XmlProject.h"
#include "platform/runtime/String.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class TXMLItem;

// Attribute count from which an element looks names up through a hash index.
inline constexpr int kNameIndexThreshold = 32;

// "&", "<", ">", the double quote, "'", CR and LF as entities, so a value never spans lines.
String XmlEscape(StringView s);
void XmlEscapeAppend(String& out, StringView s);
// A text beginning with "<![CDATA[" loses every CDATA marker; then the seven entities are
// decoded in one pass (ASCII case ignored) and anything else is kept as it is.
String XmlUnescape(StringView s);
void XmlUnescapeAppend(String& out, StringView s);
// Writes the decoded text to out, which has room for s.size() characters and does not overlap
// s; returns its length.
size_t XmlUnescapeTo(char16_t* out, StringView s);

// Base64 over the text's CP932 bytes, CR LF after every 76 characters.
String XmlBase64Encode(StringView s);
String XmlBase64Decode(StringView s);

// The scrambled-body cipher; characters above 255 do not survive it.
String XmlScramble(StringView text, const std::array<std::uint8_t, 8>& key, int seed);
String XmlDescramble(StringView text, const std::array<std::uint8_t, 8>& key, int seed);

// The encoding a data file is read in by the XML rules, from its first bytes: the one its
// byte-order mark names; else UTF-16 in the order the bytes of a declaration show; else the one
// the encoding attribute of its 8-bit declaration names, where a 16-bit name over 8-bit bytes
// and a missing declaration or attribute mean UTF-8.
int XmlFileEncoding(std::string_view head);

// Decodes a data file in the encoding XmlFileEncoding gave, or, when its bytes are not valid
// in it, in the guess for old files (a Japanese 8-bit encoding) when they are valid in that;
// false, text untouched, when neither reads them. Never puts replacement characters in.
bool XmlDecodeFile(std::string_view bytes, int encoding, String& text);

#if defined(__SSE2__)
// Two bits for each of the 8 characters at p that equals one of the characters in v1 or v2.
inline unsigned XmlBlockHits(const char16_t* p, __m128i v1, __m128i v2) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(x, v1), _mm_cmpeq_epi16(x, v2))));
}
#endif

// The first position at or after from holding c1 or c2, or the text's size; blocks of
// characters are tested at once, as values and lines run long.
inline size_t XmlFindEither(StringView s, size_t from, char16_t c1, char16_t c2) {
  const char16_t* p = s.data();
  size_t n = s.size();
  size_t i = from;
#if defined(__SSE2__)
  const __m128i v1 = _mm_set1_epi16(static_cast<short>(c1));
  const __m128i v2 = _mm_set1_epi16(static_cast<short>(c2));
  if (i + 8 <= n) {
    // The first block alone, as most searches end in it; then two blocks a step.
    if (unsigned h = XmlBlockHits(p + i, v1, v2))
      return i + static_cast<size_t>(std::countr_zero(h)) / 2;
    i += 8;
    for (; i + 16 <= n; i += 16) {
      unsigned h = XmlBlockHits(p + i, v1, v2) | (XmlBlockHits(p + i + 8, v1, v2) << 16);
      if (h) return i + static_cast<size_t>(std::countr_zero(h)) / 2;
    }
    if (i + 8 <= n) {
      if (unsigned h = XmlBlockHits(p + i, v1, v2))
        return i + static_cast<size_t>(std::countr_zero(h)) / 2;
      i += 8;
    }
  }
#endif
  while (i < n && p[i] != c1 && p[i] != c2) ++i;
  return i;
}

// Copies n characters between buffers that do not overlap, eight at a time. Names and values
// are short, and this keeps their copies inline rather than in the library's wide-vector copy,
// which runs much slower once other code has used the widest vector registers.
inline void XmlCopyChars(char16_t* out, const char16_t* in, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= n; i += 8)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
#endif
  // The rest in fixed-size steps, which compile to plain moves.
  if (n - i >= 4) {
    std::memcpy(out + i, in + i, 4 * sizeof(char16_t));
    i += 4;
  }
  if (n - i >= 2) {
    std::memcpy(out + i, in + i, 2 * sizeof(char16_t));
    i += 2;
  }
  if (i < n) out[i] = in[i];
}

// The first position at or after from holding c, or npos.
inline size_t XmlFindChar(StringView s, char16_t c, size_t from) {
  size_t at = XmlFindEither(s, from, c, c);
  return at < s.size() ? at : StringView::npos;
}

// Calls f with each line of text, in place; lines end at CR LF, CR or LF, and a final line
// break adds no empty line.
template <class F>
void ForEachXmlLine(StringView text, F&& f) {
  size_t start = 0;
  for (size_t i = XmlFindEither(text, 0, u'\r', u'\n'); i < text.size();
       i = XmlFindEither(text, i, u'\r', u'\n')) {
    f(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = ++i;
  }
  if (start < text.size()) f(text.substr(start));
}

// The lines of ForEachXmlLine as views into text.
std::vector<StringView> XmlSplitLines(StringView text);

// Parses lines into children of a root element, one line at a time: one element per line as
// the writer puts it, plus the common variations (text around tags, empty-element forms,
// CDATA on one line, several elements on one line). It keeps an explicit stack and every
// search on a line moves forward, so deep or long hostile input costs linear time and no
// stack. Never fails.
// Memory for the elements one reader makes, carved in turn from pages, so that a document's
// elements lie together and cost no allocation each. A page goes back when the last element
// in it is freed and its reader is done with it; elements may outlive the reader and move
// between documents.
class TXMLItemPages {
public:
  TXMLItemPages() = default;
  ~TXMLItemPages();
  TXMLItemPages(const TXMLItemPages&) = delete;
  TXMLItemPages& operator=(const TXMLItemPages&) = delete;

  // Memory for an element of that many bytes, aligned for pointers; freed by
  // TXMLItemPages::Free.
  void* Allocate(size_t bytes);
  // Memory of an element not taken from pages.
  static void* AllocateAlone(size_t bytes);
  // Frees memory that Allocate or AllocateAlone gave.
  static void Free(void* memory);

  struct TPage;

private:
  static void Release(TPage* page);
  TPage* FPage = nullptr;
};

class TXMLLineParser {
public:
  TXMLLineParser(TXMLItem* root, bool useBase64, TXMLReadLimits limits = {});
  // Frees the elements that Finish did not hand over, after a failure.
  ~TXMLLineParser();
  TXMLLineParser(const TXMLLineParser&) = delete;
  TXMLLineParser& operator=(const TXMLLineParser&) = delete;

  void ParseLine(StringView line);
  // Closes the elements still open, so that every element reaches its parent; called once,
  // after the last line. Returns how many elements below the root were still open (a text cut
  // short).
  size_t Finish();
  // The first markup that went beyond the limits; the lines after it are not read.
  TXMLReadFault Fault() const { return FFault; }
  // The limits stopped the read quietly; the lines after it are not read.
  bool Stopped() const { return FStopped; }
  // A value read was stored otherwise than as it stands in the text (an entity or CDATA
  // decoded), so that the text read in base64 mode would give other values.
  bool Unescaped() const { return FUnescaped; }

private:
  struct TRawAttribute {
    StringView name;
    StringView value;
    bool plain;  // stored as it is: no entity or CDATA to decode
  };

  // Each reads the markup at line[lt] == '<' (a start tag's name ends at nameEnd) and returns
  // the position after it, or npos when the rest of the line is to be ignored.
  size_t ParseMarkup(StringView line, size_t lt);
  size_t ParseDeclaration(StringView line, size_t lt);
  size_t ParseStartTag(StringView line, StringView name, size_t nameEnd);
  // Reads name="value" pairs from p on and sets b to the ">" that ends the tag; false when the
  // line ends first.
  bool ParseAttributes(StringView line, size_t p, size_t& b);

  // Records the fault, or the quiet stop of limits that ask for it; returns npos, which ends
  // the line.
  size_t Refuse(TXMLReadFault fault);
  void TextToken(StringView raw, bool endsLine);
  void AppendDecoded(String& out, StringView raw);
  TXMLItem* NewElement(StringView tag);
  void Open(TXMLItem* item);
  void EndTag();
  // Hands the innermost open element its children and closes it.
  void CloseInnermost();

  // The open elements, the root first. New elements wait in FChildren, each open element's
  // from firstChild on, until it closes and takes them at once into a list of the right size.
  struct TOpenElement {
    TXMLItem* item;
    size_t firstChild;
  };
  TXMLItemPages FPages;
  std::vector<TOpenElement> FStack;
  std::vector<TXMLItem*> FChildren;
  TXMLItem* FReceiver = nullptr;
  bool FUseBase64;
  std::vector<TRawAttribute> FAttributes;
  // Characters of the names and raw values in FAttributes.
  size_t FAttributeChars = 0;
  TXMLReadLimits FLimits;
  size_t FElementsLeft;
  TXMLReadFault FFault = TXMLReadFault::None;
  bool FStopped = false;
  bool FUnescaped = false;
};
