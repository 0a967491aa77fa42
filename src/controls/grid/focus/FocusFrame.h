// The grid's glowing focus frame: a 32-bit premultiplied alpha image (TGridAlphaMask) made from a
// blurred rounded-rectangle mask, shown by TGridFocusWindow, a child overlay of the grid's
// top-level control placed 4 pixels outside the current cell. The pixel arithmetic is the
// layered window's: blue, green, red, alpha bytes, colours premultiplied.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/Exceptions.h"
#include "platform/windows/Controls.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// "Blur only works for 24-bit bitmaps"
inline constexpr char16_t kSBlurOnly24Bit[] = u"Blur only works for 24-bit bitmaps";

// A device-independent bitmap of 24 or 32 bits per pixel, rows top to bottom, bytes in blue,
// green, red (, alpha) order.
class TFocusBitmap {
public:
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int BitsPerPixel() const { return FBitsPerPixel; }
  int BytesPerPixel() const { return FBitsPerPixel / 8; }
  // Black (and clear) pixels of the new size.
  void SetSize(int Width, int Height, int BitsPerPixel);
  std::uint8_t* Pixel(int X, int Y) { return &FBits[(static_cast<size_t>(Y) * FWidth + X) * BytesPerPixel()]; }
  const std::uint8_t* Pixel(int X, int Y) const {
    return &FBits[(static_cast<size_t>(Y) * FWidth + X) * BytesPerPixel()];
  }
  // Fills every pixel with a colour (0x00BBGGRR) and, at 32 bits, alpha 255.
  void Fill(TColor Color);

private:
  int FWidth = 0, FHeight = 0, FBitsPerPixel = 24;
  std::vector<std::uint8_t> FBits;
};

class TGridAlphaMask : public TFocusBitmap {
public:
  TGridAlphaMask() { SetSize(0, 0, 32); }
  // The constant alpha laid over the per-pixel alpha.
  std::uint8_t Opacity = 255;
  // Opacity, then this mask's size of the source's pixels.
  void Assign(const TGridAlphaMask& Source);
  // Nothing unless Colors has 24 bits. Takes Colors' size; each pixel's alpha is the red byte of
  // Mask's pixel, and Colors' channels are multiplied by alpha / 255, rounded half to even.
  // Color is not used.
  void SetAlphaFromMask(const TFocusBitmap& Mask, const TFocusBitmap& Colors, TColor Color);
};

// The 21 weights of offsets -10 .. 10 and the half-size used.
struct TBlurKernel {
  std::array<float, 21> Weights{};
  int HalfSize = 0;
};
TBlurKernel MakeBlurKernel(float Radius);
// Raises Exception(kSBlurOnly24Bit) unless Bitmap has 24 bits, before touching it. A radius of 0
// leaves the bitmap as it is.
void GaussianBlur(TFocusBitmap& Bitmap, float Radius);
// A 24-bit black bitmap with a white rounded rectangle (outlined with PenWidth, filled when
// PenWidth < 1), blurred with BlurRadius when it is above 0.
void MakeRoundRectMask(TFocusBitmap& Bitmap, int Width, int Height, int PenWidth, int CornerSize,
                       int BlurRadius);

// The frame's window: shows a TGridAlphaMask over whatever lies beneath it.
class TGridFocusWindow : public TCustomControl {
public:
  TGridFocusWindow();
  // Builds the frame for a cell of Grid (client rectangle) and shows it there, in the grid's
  // top-level control, 4 pixels outside the cell.
  void ShowFor(TCustomControl* Grid, const TRect& CellRect);
  const TGridAlphaMask& Frame() const { return FFrame; }

protected:
  void Paint() override;

private:
  TGridAlphaMask FFrame;
  TRect FHole;  // the cell, in window pixels: left clear
};

// The grid whose frame is shown (nullptr: none); the last one to show its frame wins.
TCustomControl* FocusGrid();
void SetFocusGrid(TCustomControl* Grid, std::function<void()> MoveFrame);
// What the window hook does: a position change of a window (WM_WINDOWPOSCHANGING $46 or
// WM_WINDOWPOSCHANGED $47) moves the frame of the focus grid.
void FocusFrameHook(unsigned Message);
