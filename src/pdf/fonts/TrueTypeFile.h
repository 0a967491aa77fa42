// The tables of a TrueType font file that the PDF writer needs, read with every offset and
// count checked against the bytes present.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TPdfCharGlyph {
  char16_t Char = 0;
  std::uint16_t Glyph = 0;
};

class TPdfTTF {
public:
  // Reads the tables; a malformed or missing table leaves its values at their defaults.
  explicit TPdfTTF(std::string_view font);

  // head, hhea and hmtx were read and unitsPerEm is usable.
  bool HasMetrics() const { return FHasMetrics; }
  // The font has TrueType outlines ("glyf").
  bool HasOutlines() const { return FHasOutlines; }
  int UnitsPerEm() const { return FUnitsPerEm; }
  int XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  int Ascender = 0, Descender = 0;       // hhea
  int WinAscent = 0, WinDescent = 0;     // OS/2, else hhea
  double ItalicAngle = 0;                // degrees (post)
  bool FixedPitch = false;               // post
  int NumGlyphs = 0;
  // The PostScript name (name id 6), "" when absent.
  std::string PostScriptName;

  // The Windows Unicode (or symbol) format-4 map: every mapped code unit, ascending, each once.
  const std::vector<TPdfCharGlyph>& CharMap() const { return FCharMap; }
  // 0 when the character is not mapped.
  std::uint16_t GlyphOf(char16_t c) const;
  // Advance in font units; glyphs past the metrics count take the last advance.
  int Advance(std::uint16_t glyph) const;
  // Round(advance x 1000 / unitsPerEm); 0 without metrics.
  int Width1000(std::uint16_t glyph) const;
  // A font-unit value in 1/1000 em.
  int To1000(int units) const;

private:
  std::string_view Table(std::string_view font, const char* tag) const;
  void ReadCmap(std::string_view cmap);
  void ReadName(std::string_view name);

  bool FHasMetrics = false;
  bool FHasOutlines = false;
  int FUnitsPerEm = 0;
  std::vector<std::uint16_t> FAdvances;
  std::vector<TPdfCharGlyph> FCharMap;
};
