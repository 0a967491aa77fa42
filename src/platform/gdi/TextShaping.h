// Bidirectional itemising (FriBidi) and complex-script shaping (HarfBuzz) of UTF-16 text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A run of one script and one direction; Start and Length count UTF-16 units.
struct TScriptItem {
  int Start = 0;
  int Length = 0;
  int Level = 0;          // bidirectional embedding level: odd is right to left
  bool Complex = false;   // the script needs shaping (Arabic, Indic, ...)
};

// The items of text in logical order; false when the text cannot be analysed.
bool ItemizeScript(const char16_t* text, int length, bool rightToLeftBase,
                   std::vector<TScriptItem>& items);
// The items reordered for display by their levels (the reversal rule of bidirectional text).
std::vector<TScriptItem> VisualOrder(const std::vector<TScriptItem>& items);

struct TShapedGlyph {
  std::uint16_t Glyph = 0;
  int Cluster = 0;  // index of the first UTF-16 unit of its cluster in the shaped text
};

enum class TShapeResult { Shaped, ScriptMissing, Failed };

// Shapes one item with a TrueType font's bytes; glyphs come in visual order. ScriptMissing when
// the font has no glyph for some character of the item.
TShapeResult ShapeItem(std::string_view font, const char16_t* text, int length, bool rightToLeft,
                       std::vector<TShapedGlyph>& glyphs);
