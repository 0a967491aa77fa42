// Feeds arbitrary bytes as a TrueType font file: the table reader, the collection face
// extraction and the width and glyph look-ups.
#include "pdf/fonts/TrueTypeFile.h"
#include "platform/gdi/Fonts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string& font : {std::string(bytes), ExtractCollectionFace(bytes, 1)}) {
    TPdfTTF tables(font);
    long sum = tables.To1000(tables.Ascender) + tables.Width1000(0xFFFF);
    for (const TPdfCharGlyph& entry : tables.CharMap())
      sum += tables.Width1000(entry.Glyph) + tables.GlyphOf(entry.Char);
    (void)sum;
  }
  return 0;
}
