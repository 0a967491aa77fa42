// A line list with a read cursor, and the encoding rule of imported text files.
#include "controls/grid/io/FileLineReader.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/StringList.h"

namespace {
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view b) {
  std::size_t i = 0;
  while (i < b.size()) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int n = 0;
    // Limits for the first continuation byte; later ones take 80 to BF. E0 80 80 fails because 80
    // is below A0 (overlong), and ED A0 80 because A0 is above 9F (surrogate).
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 1;
    else if (c == 0xE0) n = 2, lo = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC) n = 2;
    else if (c == 0xED) n = 2, hi = 0x9F;
    else if (c >= 0xEE && c <= 0xEF) n = 2;
    else if (c == 0xF0) n = 3, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) n = 3;
    else if (c == 0xF4) n = 3, hi = 0x8F;
    else return false;
    // The remaining size includes the lead byte, so E3 81 at the end (2 left, n = 2) is refused
    // before the loop reads past it.
    if (b.size() - i <= static_cast<std::size_t>(n)) return false;
    for (int k = 1; k <= n; ++k) {
      const auto t = static_cast<unsigned char>(b[i + static_cast<std::size_t>(k)]);
      if (t < (k == 1 ? lo : 0x80) || t > (k == 1 ? hi : 0xBF)) return false;
    }
    i += static_cast<std::size_t>(n) + 1;
  }
  return true;
}
}  // namespace

String DecodeImportedText(std::string_view Bytes) {
  // Marks go first: FF and FE never occur in UTF-8, so UTF-16 text would otherwise end up in
  // AnsiToString.
  if (Bytes.starts_with("\xEF\xBB\xBF") || Bytes.starts_with("\xFF\xFE") || Bytes.starts_with("\xFE\xFF"))
    return DecodeText(Bytes, TEncoding::Default);
  // One invalid byte anywhere sends the whole text to AnsiToString.
  if (IsValidUtf8(Bytes)) return Utf8ToString(Bytes);
  return AnsiToString(Bytes);
}

void TFileStringList::SetText(String Text) {
  // Spans are offsets into FText, so both are replaced together; views handed out earlier become
  // invalid.
  FText = std::move(Text);
  FLines.clear();
  FCursor = 0;
  const std::size_t n = FText.size();
  std::size_t start = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = FText[i];
    if (c != u'\r' && c != u'\n') continue;
    FLines.push_back({start, i - start});
    // CR LF ends one line: "a\r\n\nb" gives spans {0,1}, {3,0} and {4,1}.
    if (c == u'\r' && i + 1 < n && FText[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) FLines.push_back({start, n - start});
}

StringView TFileStringList::operator[](int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  const TSpan& s = FLines[static_cast<std::size_t>(Index)];
  return StringView(FText).substr(s.Start, s.Length);
}

StringView TFileStringList::ReadLn() {
  // The index check raises before the cursor moves.
  const StringView line = (*this)[FCursor];
  ++FCursor;
  return line;
}

void TFileStringList::LoadImported(TStream& Stream) { SetText(DecodeImportedText(Stream.ReadAll())); }
