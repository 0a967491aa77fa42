// Colour names and hexadecimal colours of mini-HTML.
#include "controls/foundation/HtmlColors.h"

#include <iterator>

namespace {

// Colours are stored with red in the low byte, so clred is 0x0000FF and clblue is 0xFF0000.
struct TNamedColor {
  const char16_t* name;
  TColor color;
};

// Names must be entered in lower case, because LookupHtmlColorName lowers its input and then
// compares exactly.
constexpr TNamedColor kPlainColors[] = {
    {u"clred", 0x0000FF},    {u"clblack", 0x000000}, {u"clblue", 0xFF0000},
    {u"clgreen", 0x008000},  {u"claqua", 0xFFFF00},  {u"clyellow", 0x00FFFF},
    {u"clfuchsia", 0xFF00FF}, {u"clwhite", 0xFFFFFF}, {u"cllime", 0x00FF00},
    {u"clsilver", 0xC0C0C0}, {u"clgray", 0x808080},  {u"clolive", 0x008080},
    {u"clnavy", 0x800000},   {u"clpurple", 0x800080}, {u"clteal", 0x808000},
    {u"clmaroon", 0x000080},
};

// System colours in index order from 1.
constexpr const char16_t* kSystemColorNames[] = {
    u"clbackground", u"clactivecaption", u"clinactivecaption", u"clmenu", u"clwindow",
    u"clwindowframe", u"clmenutext", u"clwindowtext", u"clcaptiontext", u"clactiveborder",
    u"clinactiveborder", u"clappworkspace", u"clhighlight", u"clhighlighttext", u"clbtnface",
    u"clbtnshadow", u"clgraytext", u"clbtntext", u"clinactivecaptiontext", u"clbtnhighlight",
    u"cl3ddkshadow", u"cl3dlight", u"clinfotext", u"clinfobk",
};

int Hex(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 0;
}

}  // namespace

int HexPairValue(char16_t high, char16_t low) { return Hex(high) * 16 + Hex(low); }

TColor ParseHtmlHexColor(const String& value) {
  // Reads the digits at `at` and `at + 1`. Positions past the end read as '0', so "#F" has a red
  // of 0xF0, or 240.
  auto pair = [&](size_t at) {
    char16_t h = at < value.size() ? value[at] : u'0';
    char16_t l = at + 1 < value.size() ? value[at + 1] : u'0';
    return HexPairValue(h, l);
  };
  // Index 0 holds the '#', so red starts at 1, green at 3 and blue at 5: "#FF8000" gives 255 + 128
  // * 256 + 0 = 0x0080FF.
  return pair(1) + pair(3) * 256 + pair(5) * 65536;
}

TColor LookupHtmlColorName(const String& value) {
  if (!value.empty() && value[0] == u'#') return ParseHtmlHexColor(value);
  String name = LowerCase(value);
  TColor color = 0;
  for (const TNamedColor& c : kPlainColors)
    if (name == c.name) color = c.color;
  // Zero means either no match or clblack; both go on to the system names, where clblack is not
  // listed, and end at 0.
  if (color != 0) return color;
  // Indexes count from 1: clwindow stands at i = 4 and gives 0xFF000005.
  for (size_t i = 0; i < std::size(kSystemColorNames); ++i)
    if (name == kSystemColorNames[i]) return static_cast<TColor>(0xFF000000u | (i + 1));
  return 0;
}
