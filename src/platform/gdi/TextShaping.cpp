// Itemising with FriBidi and HarfBuzz's script property; shaping with HarfBuzz.
#include "platform/gdi/TextShaping.h"

#include <algorithm>
#include <fribidi.h>
#include <hb.h>

namespace {

// Splits UTF-16 text into runs of one embedding level and one script, puts such runs into display
// order and turns a run into glyph numbers. ItemizeScript gives the runs in logical order, with
// the levels that VisualOrder sorts by; ShapeItem takes the text and direction of one run. Nothing
// is kept between calls, and both output vectors are emptied before anything else is done. Text
// longer than this limit, counted in UTF-16 units, is refused by the itemiser and the shaper
// alike.
constexpr int kMaxShapedText = 1 << 20;

bool IsComplexScript(hb_script_t script) {
  switch (script) {
    case HB_SCRIPT_ARABIC: case HB_SCRIPT_SYRIAC: case HB_SCRIPT_THAANA: case HB_SCRIPT_NKO:
    case HB_SCRIPT_HEBREW: case HB_SCRIPT_DEVANAGARI: case HB_SCRIPT_BENGALI:
    case HB_SCRIPT_GURMUKHI: case HB_SCRIPT_GUJARATI: case HB_SCRIPT_ORIYA: case HB_SCRIPT_TAMIL:
    case HB_SCRIPT_TELUGU: case HB_SCRIPT_KANNADA: case HB_SCRIPT_MALAYALAM:
    case HB_SCRIPT_SINHALA: case HB_SCRIPT_THAI: case HB_SCRIPT_LAO: case HB_SCRIPT_TIBETAN:
    case HB_SCRIPT_MYANMAR: case HB_SCRIPT_KHMER: case HB_SCRIPT_MONGOLIAN:
      return true;
    default:
      return false;
  }
}

// Spaces, digits, most punctuation and combining marks fall here: they join the run around them
// instead of breaking it.
bool IsNeutralScript(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

}  // namespace

bool ItemizeScript(const char16_t* text, int length, bool rightToLeftBase,
                   std::vector<TScriptItem>& items) {
  items.clear();
  if (!text || length <= 0) return length == 0;
  if (length > kMaxShapedText) return false;
  // Code points with the index of their first unit.
  std::vector<FriBidiChar> points;
  std::vector<int> starts;
  points.reserve(std::size_t(length));
  for (int i = 0; i < length; ++i) {
    char32_t c = text[i];
    starts.push_back(i);
    // A surrogate pair makes one code point of two units: D83D DE00 gives 0x10000 + 0xF400 + 0x200
    // = 0x1F600. A surrogate without its partner is passed on as it stands.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    points.push_back(c);
  }
  const FriBidiStrIndex n = FriBidiStrIndex(points.size());
  std::vector<FriBidiCharType> types(points.size());
  std::vector<FriBidiBracketType> brackets(points.size());
  std::vector<FriBidiLevel> levels(points.size());
  fribidi_get_bidi_types(points.data(), n, types.data());
  fribidi_get_bracket_types(points.data(), n, types.data(), brackets.data());
  FriBidiParType base = rightToLeftBase ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()))
    return false;
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  hb_script_t current = HB_SCRIPT_COMMON;
  for (std::size_t i = 0; i < points.size(); ++i) {
    hb_script_t script = hb_unicode_script(unicode, points[i]);
    int level = levels[i];
    // A neutral on either side fits, so only two different real scripts, or a change of level,
    // start a new item.
    bool sameScript = IsNeutralScript(script) || IsNeutralScript(current) || script == current;
    if (!items.empty() && items.back().Level == level && sameScript) {
      // An item that began with neutrals takes the first real script it meets; from then on
      // another script breaks it.
      if (IsNeutralScript(current)) current = script;
    } else {
      items.push_back({starts[i], 0, level, false});
      current = script;
    }
    TScriptItem& item = items.back();
    int end = i + 1 < points.size() ? starts[i + 1] : length;
    // Measured to the start of the next code point, so the second unit of a surrogate pair stays
    // in the item.
    item.Length = end - item.Start;
    if (IsComplexScript(script)) item.Complex = true;
  }
  return true;
}

std::vector<TScriptItem> VisualOrder(const std::vector<TScriptItem>& items) {
  std::vector<TScriptItem> out = items;
  int highest = 0, lowestOdd = 127;
  for (const TScriptItem& item : items) {
    highest = std::max(highest, item.Level);
    if (item.Level % 2) lowestOdd = std::min(lowestOdd, item.Level);
  }
  // From the highest level down to the lowest odd one, each stretch at that level or above is
  // reversed. Items A B C D E at levels 0 1 2 1 0 reverse C alone, then B C D, giving A D C B E.
  // Without an odd level the bound stays at 127 and the order is unchanged.
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < out.size();) {
      if (out[i].Level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < out.size() && out[j].Level >= level) ++j;
      std::reverse(out.begin() + std::ptrdiff_t(i), out.begin() + std::ptrdiff_t(j));
      i = j;
    }
  }
  return out;
}

TShapeResult ShapeItem(std::string_view font, const char16_t* text, int length, bool rightToLeft,
                       std::vector<TShapedGlyph>& glyphs) {
  glyphs.clear();
  if (font.empty() || !text || length <= 0 || length > kMaxShapedText) return TShapeResult::Failed;
  // The blob refers to the font's bytes without copying them, so they must last until the font is
  // destroyed below. The face and the font hold references of their own, so each object is
  // released once the next is made.
  hb_blob_t* blob = hb_blob_create(font.data(), unsigned(font.size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  hb_font_t* hbFont = hb_font_create(face);
  hb_face_destroy(face);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(text), length, 0, length);
  hb_buffer_guess_segment_properties(buffer);
  // Set after the guess, which fills in script and language but would also choose a direction from
  // the script.
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_shape(hbFont, buffer, nullptr, 0);
  unsigned count = 0;
  hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  TShapeResult result = count ? TShapeResult::Shaped : TShapeResult::Failed;
  for (unsigned i = 0; i < count; ++i) {
    // Glyph 0 is the font's missing glyph, and a number above 0xFFFF does not fit the 16-bit Glyph
    // field. Either one spoils the whole item, whose glyphs are then dropped below.
    if (infos[i].codepoint == 0 || infos[i].codepoint > 0xFFFF) result = TShapeResult::ScriptMissing;
    glyphs.push_back({std::uint16_t(infos[i].codepoint), int(infos[i].cluster)});
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(hbFont);
  if (result != TShapeResult::Shaped) glyphs.clear();
  return result;
}
