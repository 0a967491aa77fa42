// Colour values of the application (0x00BBGGRR, red in the low byte) and their conversion to
// the 0xAARRGGBB pixels of the platform's images.
#pragma once

#include <cstdint>

// A colour of the application: 0x00BBGGRR, a system colour (0x80000000 | index) or clNone.
using TColor = std::int32_t;
// A resolved 0x00BBGGRR value.
using TColorRef = std::uint32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clGray = 0x808080;

// System colours (the indexes of the desktop's colour table).
inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInfoBk = clSystemColor | 24;

// Resolves a system colour through the fixed classic colour table; other values keep their low
// 24 bits (so clNone gives 0xFFFFFF).
TColorRef ColorToRGB(TColor color);

// An application colour as a pixel: system colours resolved, the given alpha in the high byte;
// clNone is fully transparent (0x00000000).
std::uint32_t ColorToArgb(TColor color, std::uint8_t alpha = 255);
// A pixel as an application colour: alpha 0 is clNone, any other alpha is dropped.
TColor ArgbToColor(std::uint32_t argb);
// 0x00BBGGRR and 0xAARRGGBB byte orders, without any special value.
std::uint32_t ColorRefToArgb(TColorRef color, std::uint8_t alpha = 255);
TColorRef ArgbToColorRef(std::uint32_t argb);

inline constexpr std::uint8_t GetRValue(TColorRef c) { return c & 0xFF; }
inline constexpr std::uint8_t GetGValue(TColorRef c) { return (c >> 8) & 0xFF; }
inline constexpr std::uint8_t GetBValue(TColorRef c) { return (c >> 16) & 0xFF; }
inline constexpr TColorRef RGB(int r, int g, int b) {
  return static_cast<TColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
