// Colour conversions between the application's 0x00BBGGRR values and 0xAARRGGBB pixels.
#include "platform/gdi/Colors.h"

#include <iterator>

namespace {

// The classic desktop colour scheme, as 0x00BBGGRR, indexed by system colour number.
constexpr TColorRef kSystemColors[] = {
    0xC8D0D4, 0x6B2F3A, 0x6A240A, 0xC8D0D4, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
    0x808080, 0x808080, 0x000000, 0x000000, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xF0E4C0, 0xFF9933, 0xF0F0F0,
};

}  // namespace

TColorRef ColorToRGB(TColor color) {
  // The system colour flag is the sign bit, so these colours are negative here: clBtnFace,
  // 0x8000000F, takes index 15 and gives 0xC8D0D4.
  if (color < 0) {
    unsigned index = static_cast<unsigned>(color) & 0xFF;
    // The table ends at index 30; 31 to 255 give black.
    return index < std::size(kSystemColors) ? kSystemColors[index] : 0;
  }
  return static_cast<TColorRef>(color) & 0xFFFFFF;
}

std::uint32_t ColorRefToArgb(TColorRef c, std::uint8_t alpha) {
  // Red moves from the low byte to bits 16 to 23: clRed at alpha 255 becomes 0xFFFF0000.
  return (std::uint32_t(alpha) << 24) | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

TColorRef ArgbToColorRef(std::uint32_t argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

std::uint32_t ColorToArgb(TColor color, std::uint8_t alpha) {
  // Tested before resolving, which would make clNone white; alpha is ignored here.
  if (color == clNone) return 0;
  return ColorRefToArgb(ColorToRGB(color), alpha);
}

TColor ArgbToColor(std::uint32_t argb) {
  // 0x00FF0000 gives clNone, but 0x80FF0000 gives clRed.
  if ((argb >> 24) == 0) return clNone;
  return static_cast<TColor>(ArgbToColorRef(argb));
}
