// The control library's GDI+ values: points and rectangles, ARGB colours, the enumerations of
// the flat API under their published names, and the library's gradient kinds.
#pragma once

#include <cstdint>

#include "platform/gdi/Colors.h"
#include "platform/gdiplus/GdipFlat.h"

namespace RidIZER {

// The flat API's own value types.
using TGPPoint = GpPoint;
using TGPPointF = GpPointF;
using TGPRect = GpRect;
using TGPRectF = GpRectF;

using Status = GpStatus;
using FillMode = int;
using Unit_ = int;
using HatchStyle = int;
using DashStyle = int;
using WrapMode = int;
using LinearGradientMode = int;
using CombineMode = int;
using TextRenderingHint = int;
using StringAlignment = int;
using HotkeyPrefix = int;
using StringTrimming = int;
using ColorAdjustType = int;

inline constexpr HatchStyle HatchStyleHorizontal = 0;
inline constexpr HatchStyle HatchStyleVertical = 1;
inline constexpr HatchStyle HatchStyleForwardDiagonal = 2;
inline constexpr HatchStyle HatchStyleBackwardDiagonal = 3;
inline constexpr HatchStyle HatchStyleCross = 4;
inline constexpr HatchStyle HatchStyleDiagonalCross = 5;

enum TGPImageFormat {
  ifUndefined,
  ifMemoryBMP,
  ifBMP,
  ifEMF,
  ifWMF,
  ifJPEG,
  ifPNG,
  ifGIF,
  ifTIFF,
  ifEXIF,
  ifIcon
};

// The fill kinds of FillGradientShape and of the fill description.
enum TAdvGradientType {
  gtSolid,
  gtRadial,
  gtVertical,
  gtHorizontal,
  gtForwardDiagonal,
  gtBackwardDiagonal,
  gtAngle,
  gtHatch,
  gtPath,
  gtTexture,
  gtNone
};

inline TGPPoint MakeGPPoint(int x, int y) { return {x, y}; }
inline TGPPointF MakeGPPointF(float x, float y) { return {x, y}; }
inline TGPRectF MakeGPRectF(float x, float y, float width, float height) {
  return {x, y, width, height};
}

inline constexpr ARGB MakeARGB(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return ARGB(a) << 24 | ARGB(r) << 16 | ARGB(g) << 8 | ARGB(b);
}
inline constexpr ARGB MakeOpaqueARGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return MakeARGB(255, r, g, b);
}
// The colour with system colours resolved (clNone gives white), under the given alpha.
ARGB MakeARGBFromColor(std::uint8_t alpha, TColor color);
inline ARGB ColorToARGB(TColor color) { return MakeARGBFromColor(255, color); }
inline constexpr std::uint8_t RedOfARGB(ARGB c) { return (c >> 16) & 0xFF; }
inline constexpr std::uint8_t GreenOfARGB(ARGB c) { return (c >> 8) & 0xFF; }
inline constexpr std::uint8_t BlueOfARGB(ARGB c) { return c & 0xFF; }

}  // namespace RidIZER
