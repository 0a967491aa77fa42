// The named web colours the colour picker's cvtWebName text looks colours up in.
#include "controls/dropdown/AdvColorPickerDropDown.h"

namespace AdvColorPickerDropDown {
namespace {

// Names a colour by searching a fixed table of web colours and falls back to a hexadecimal form
// when no entry has the same value. ColorToWebColorName brings the control colour into the byte
// order of the table, with red in the highest of the three bytes, and compares whole values, so a
// colour one step away from an entry gets no name. WebColorCount gives the size of the same table.
// The table is constant data built at compile time, so both functions can be called in any order.
struct TWebColor {
  // Points at a string literal, which lives as long as the program, so nothing frees it. The clWeb
  // prefix is part of the text that callers receive.
  const char16_t* name;
  // The byte order is the reverse of a TColorRef, which keeps red in its lowest byte. Navy is
  // 0x000080 here but 0x800000 as a TColorRef, and that is the number this table holds for Maroon,
  // so the two forms must not be compared directly.
  std::uint32_t rgb;  // 0xRRGGBB
};

// The standard named colours of the web, each value once: the first name of a value wins, so
// cyan and magenta answer as Aqua and Fuchsia.
constexpr TWebColor kWebColors[] = {
    {u"clWebAliceBlue", 0xF0F8FF}, {u"clWebAntiqueWhite", 0xFAEBD7}, {u"clWebAqua", 0x00FFFF},
    {u"clWebAquamarine", 0x7FFFD4}, {u"clWebAzure", 0xF0FFFF}, {u"clWebBeige", 0xF5F5DC},
    {u"clWebBisque", 0xFFE4C4}, {u"clWebBlack", 0x000000}, {u"clWebBlanchedAlmond", 0xFFEBCD},
    {u"clWebBlue", 0x0000FF}, {u"clWebBlueViolet", 0x8A2BE2}, {u"clWebBrown", 0xA52A2A},
    {u"clWebBurlyWood", 0xDEB887}, {u"clWebCadetBlue", 0x5F9EA0}, {u"clWebChartreuse", 0x7FFF00},
    {u"clWebChocolate", 0xD2691E}, {u"clWebCoral", 0xFF7F50}, {u"clWebCornflowerBlue", 0x6495ED},
    {u"clWebCornsilk", 0xFFF8DC}, {u"clWebCrimson", 0xDC143C}, {u"clWebDarkBlue", 0x00008B},
    {u"clWebDarkCyan", 0x008B8B}, {u"clWebDarkGoldenRod", 0xB8860B}, {u"clWebDarkGray", 0xA9A9A9},
    {u"clWebDarkGreen", 0x006400}, {u"clWebDarkKhaki", 0xBDB76B}, {u"clWebDarkMagenta", 0x8B008B},
    {u"clWebDarkOliveGreen", 0x556B2F}, {u"clWebDarkOrange", 0xFF8C00},
    {u"clWebDarkOrchid", 0x9932CC}, {u"clWebDarkRed", 0x8B0000}, {u"clWebDarkSalmon", 0xE9967A},
    {u"clWebDarkSeaGreen", 0x8FBC8F}, {u"clWebDarkSlateBlue", 0x483D8B},
    {u"clWebDarkSlateGray", 0x2F4F4F}, {u"clWebDarkTurquoise", 0x00CED1},
    {u"clWebDarkViolet", 0x9400D3}, {u"clWebDeepPink", 0xFF1493}, {u"clWebDeepSkyBlue", 0x00BFFF},
    {u"clWebDimGray", 0x696969}, {u"clWebDodgerBlue", 0x1E90FF}, {u"clWebFireBrick", 0xB22222},
    {u"clWebFloralWhite", 0xFFFAF0}, {u"clWebForestGreen", 0x228B22}, {u"clWebFuchsia", 0xFF00FF},
    {u"clWebGainsboro", 0xDCDCDC}, {u"clWebGhostWhite", 0xF8F8FF}, {u"clWebGold", 0xFFD700},
    {u"clWebGoldenRod", 0xDAA520}, {u"clWebGray", 0x808080}, {u"clWebGreen", 0x008000},
    {u"clWebGreenYellow", 0xADFF2F}, {u"clWebHoneydew", 0xF0FFF0}, {u"clWebHotPink", 0xFF69B4},
    {u"clWebIndianRed", 0xCD5C5C}, {u"clWebIndigo", 0x4B0082}, {u"clWebIvory", 0xFFFFF0},
    {u"clWebKhaki", 0xF0E68C}, {u"clWebLavender", 0xE6E6FA}, {u"clWebLavenderBlush", 0xFFF0F5},
    {u"clWebLawnGreen", 0x7CFC00}, {u"clWebLemonChiffon", 0xFFFACD}, {u"clWebLightBlue", 0xADD8E6},
    {u"clWebLightCoral", 0xF08080}, {u"clWebLightCyan", 0xE0FFFF},
    {u"clWebLightGoldenRodYellow", 0xFAFAD2}, {u"clWebLightGreen", 0x90EE90},
    {u"clWebLightGray", 0xD3D3D3}, {u"clWebLightPink", 0xFFB6C1}, {u"clWebLightSalmon", 0xFFA07A},
    {u"clWebLightSeaGreen", 0x20B2AA}, {u"clWebLightSkyBlue", 0x87CEFA},
    {u"clWebLightSlateGray", 0x778899}, {u"clWebLightSteelBlue", 0xB0C4DE},
    {u"clWebLightYellow", 0xFFFFE0}, {u"clWebLime", 0x00FF00}, {u"clWebLimeGreen", 0x32CD32},
    {u"clWebLinen", 0xFAF0E6}, {u"clWebMaroon", 0x800000}, {u"clWebMediumAquamarine", 0x66CDAA},
    {u"clWebMediumBlue", 0x0000CD}, {u"clWebMediumOrchid", 0xBA55D3},
    {u"clWebMediumPurple", 0x9370DB}, {u"clWebMediumSeaGreen", 0x3CB371},
    {u"clWebMediumSlateBlue", 0x7B68EE}, {u"clWebMediumSpringGreen", 0x00FA9A},
    {u"clWebMediumTurquoise", 0x48D1CC}, {u"clWebMediumVioletRed", 0xC71585},
    {u"clWebMidnightBlue", 0x191970}, {u"clWebMintCream", 0xF5FFFA}, {u"clWebMistyRose", 0xFFE4E1},
    {u"clWebMoccasin", 0xFFE4B5}, {u"clWebNavajoWhite", 0xFFDEAD}, {u"clWebNavy", 0x000080},
    {u"clWebOldLace", 0xFDF5E6}, {u"clWebOlive", 0x808000}, {u"clWebOliveDrab", 0x6B8E23},
    {u"clWebOrange", 0xFFA500}, {u"clWebOrangeRed", 0xFF4500}, {u"clWebOrchid", 0xDA70D6},
    {u"clWebPaleGoldenRod", 0xEEE8AA}, {u"clWebPaleGreen", 0x98FB98},
    {u"clWebPaleTurquoise", 0xAFEEEE}, {u"clWebPaleVioletRed", 0xDB7093},
    {u"clWebPapayaWhip", 0xFFEFD5}, {u"clWebPeachPuff", 0xFFDAB9}, {u"clWebPeru", 0xCD853F},
    {u"clWebPink", 0xFFC0CB}, {u"clWebPlum", 0xDDA0DD}, {u"clWebPowderBlue", 0xB0E0E6},
    {u"clWebPurple", 0x800080}, {u"clWebRed", 0xFF0000}, {u"clWebRosyBrown", 0xBC8F8F},
    {u"clWebRoyalBlue", 0x4169E1}, {u"clWebSaddleBrown", 0x8B4513}, {u"clWebSalmon", 0xFA8072},
    {u"clWebSandyBrown", 0xF4A460}, {u"clWebSeaGreen", 0x2E8B57}, {u"clWebSeashell", 0xFFF5EE},
    {u"clWebSienna", 0xA0522D}, {u"clWebSilver", 0xC0C0C0}, {u"clWebSkyBlue", 0x87CEEB},
    {u"clWebSlateBlue", 0x6A5ACD}, {u"clWebSlateGray", 0x708090}, {u"clWebSnow", 0xFFFAFA},
    {u"clWebSpringGreen", 0x00FF7F}, {u"clWebSteelBlue", 0x4682B4}, {u"clWebTan", 0xD2B48C},
    {u"clWebTeal", 0x008080}, {u"clWebThistle", 0xD8BFD8}, {u"clWebTomato", 0xFF6347},
    {u"clWebTurquoise", 0x40E0D0}, {u"clWebViolet", 0xEE82EE}, {u"clWebWheat", 0xF5DEB3},
    {u"clWebWhite", 0xFFFFFF}, {u"clWebWhiteSmoke", 0xF5F5F5}, {u"clWebYellow", 0xFFFF00},
    {u"clWebYellowGreen", 0x9ACD32},
};
// Stops the build when an entry is added or dropped without changing this number. It counts
// entries only: a value entered twice would still pass, and the later name would never be found.
static_assert(std::size(kWebColors) == 138);

}  // namespace

// The size is a compile-time constant, so the call costs no walk through the table; the cast turns
// the unsigned size into the int that callers get.
int WebColorCount() { return static_cast<int>(std::size(kWebColors)); }

// Gives either a table name or a seven-character # form, so the result is not empty for any
// colour.
String ColorToWebColorName(TColor Color) {
  // The channels are read from the converted value and not from Color itself, because a TColor can
  // also stand for a system colour that has no channels of its own.
  const TColorRef c = ColorToRGB(Color);
  // Rebuilds the number as 0xRRGGBB. For gold the channels are 0xFF, 0xD7 and 0x00, which give
  // 0xFF0000 | 0xD700 | 0x00 = 0xFFD700, the value stored for clWebGold.
  const std::uint32_t rgb = (std::uint32_t(GetRValue(c)) << 16) |
                            (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
  // A plain scan from the top, so the order of the entries decides which name is given if two ever
  // share a value.
  for (const TWebColor& w : kWebColors)
    if (w.rgb == rgb) return w.name;
  // Two digits for each channel keep the leading zeros: channels 1, 2 and 3 give #010203, where
  // unpadded digits would run together as #123.
  return u"#" + IntToHex(GetRValue(c), 2) + IntToHex(GetGValue(c), 2) + IntToHex(GetBValue(c), 2);
}

}  // namespace AdvColorPickerDropDown
