// The focus frame: mask, blur, premultiplied alpha, the frame window and its hook.
#include "controls/grid/focus/FocusFrame.h"

#include "platform/gdi/Colors.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/image/PixelImage.h"

#include <algorithm>
#include <cmath>

namespace {
// Paints a soft frame around a grid cell in a window of its own. ShowFor draws a white ring on
// black, blurs it and uses its brightness as the alpha of a single colour; Paint turns that back
// into straight alpha and leaves the cell's inside clear. Bitmap bytes run blue, green, red and,
// at 32 bits, alpha. Separately, one registered grid and its callback are kept in namespace
// variables, through which window position messages move the frame.
constexpr int kKernelCenter = 10;
constexpr unsigned kWindowPosChanging = 0x46, kWindowPosChanged = 0x47;

std::uint8_t RoundChannel(float s) {
  // Float sums can stray slightly outside the range, and converting such a value to a byte is
  // undefined.
  if (s < 0) return 0;
  if (s > 255) return 255;
  return static_cast<std::uint8_t>(std::nearbyint(s));
}

// Blurs N pixels of Bpp bytes reached through Get.
template <class Get>
void BlurLine(const TBlurKernel& k, int n, int bpp, Get get, std::vector<std::uint8_t>& out) {
  // The result goes into a line of its own, because the source pixels are still needed by their
  // neighbours.
  out.assign(static_cast<size_t>(n) * bpp, 0);
  for (int x = 0; x < n; ++x)
    for (int ch = 0; ch < bpp; ++ch) {
      float s = 0;
      // Past either end the edge pixel is repeated, so the weights still add up to 1 there.
      for (int t = -k.HalfSize; t <= k.HalfSize; ++t)
        s += k.Weights[kKernelCenter + t] * get(std::clamp(x - t, 0, n - 1))[ch];
      out[static_cast<size_t>(x) * bpp + ch] = RoundChannel(s);
    }
}

TCustomControl* gFocusGrid = nullptr;
std::function<void()> gMoveFrame;
}  // namespace

// --- TFocusBitmap ---

void TFocusBitmap::SetSize(int Width, int Height, int BitsPerPixel) {
  FWidth = std::max(Width, 0);
  FHeight = std::max(Height, 0);
  // Any depth other than 32 becomes 24.
  FBitsPerPixel = BitsPerPixel == 32 ? 32 : 24;
  // Clears every pixel, even when the size stays the same.
  FBits.assign(static_cast<size_t>(FWidth) * FHeight * BytesPerPixel(), 0);
}

void TFocusBitmap::Fill(TColor Color) {
  TColorRef c = ColorToRGB(Color);
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) {
      std::uint8_t* p = Pixel(x, y);
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
      if (FBitsPerPixel == 32) p[3] = 255;
    }
}

// --- TGridAlphaMask ---

void TGridAlphaMask::Assign(const TGridAlphaMask& Source) {
  Opacity = Source.Opacity;
  // The target keeps its size and only the overlap is copied. Four bytes are taken per pixel, so
  // both masks must be 32 bit.
  const int w = std::min(Width(), Source.Width()), h = std::min(Height(), Source.Height());
  for (int y = 0; y < h; ++y) std::copy_n(Source.Pixel(0, y), static_cast<size_t>(w) * 4, Pixel(0, y));
}

void TGridAlphaMask::SetAlphaFromMask(const TFocusBitmap& Mask, const TFocusBitmap& Colors, TColor) {
  if (Colors.BitsPerPixel() != 24) return;
  SetSize(Colors.Width(), Colors.Height(), 32);
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x) {
      const bool inMask = x < Mask.Width() && y < Mask.Height();
      // The mask is grey, so its red byte serves as the brightness; outside the mask the frame is
      // transparent.
      const std::uint8_t alpha = inMask ? Mask.Pixel(x, y)[2] : 0;
      const std::uint8_t* c = Colors.Pixel(x, y);
      std::uint8_t* p = Pixel(x, y);
      // Colours are stored premultiplied: 200 at alpha 128 becomes 100.
      for (int ch = 0; ch < 3; ++ch)
        p[ch] = static_cast<std::uint8_t>(std::nearbyint(c[ch] * (alpha / 255.0)));
      p[3] = alpha;
    }
}

// --- blur ---

TBlurKernel MakeBlurKernel(float Radius) {
  TBlurKernel k;
  float sum = 0;
  for (int i = 0; i < 21; ++i) {
    // Radius acts as the standard deviation and must not be 0; GaussianBlur returns before that
    // can happen.
    float d = (i - kKernelCenter) / Radius;
    k.Weights[i] = std::exp(-d * d / 2);
    sum += k.Weights[i];
  }
  for (float& w : k.Weights) w /= sum;
  // The pair that crosses the limit is dropped too. For radius 3 the pair at 10 carries about
  // 0.001 and the pair at 9 about 0.003, so both go and HalfSize is 8.
  int half = kKernelCenter;
  float total = 0;
  // Drops outer pairs while they carry less than half a level of 255; the first pair always goes.
  while (total < 1.0f / 510 && half > 1) {
    total += 2 * k.Weights[kKernelCenter + half];
    --half;
  }
  // The remaining weights are scaled to add up to 1 again; otherwise the blur would darken even
  // areas.
  float inner = 0;
  for (int i = kKernelCenter - half; i <= kKernelCenter + half; ++i) inner += k.Weights[i];
  for (int i = kKernelCenter - half; i <= kKernelCenter + half; ++i) k.Weights[i] /= inner;
  k.HalfSize = half;
  return k;
}

void GaussianBlur(TFocusBitmap& Bitmap, float Radius) {
  if (Bitmap.BitsPerPixel() != 24) throw Exception(kSBlurOnly24Bit);
  // No spread at all: the kernel's weights would divide by zero.
  if (Radius == 0 || std::isnan(Radius)) return;
  // A Gaussian blur splits into a pass along the rows and one down the columns of that result,
  // which needs far fewer reads than a square kernel.
  const TBlurKernel k = MakeBlurKernel(Radius);
  const int w = Bitmap.Width(), h = Bitmap.Height(), bpp = 3;
  std::vector<std::uint8_t> line;
  // The mask's middle rows (columns) are all alike: they copy row (column) 15, blurred before.
  for (int y = 0; y < h; ++y) {
    // Takes effect from a height of 42. It relies on identical middle rows, so an arbitrary
    // picture would lose its content here.
    if (y > 20 && y < h - 20) {
      std::copy_n(Bitmap.Pixel(0, 15), static_cast<size_t>(w) * bpp, Bitmap.Pixel(0, y));
      continue;
    }
    BlurLine(k, w, bpp, [&](int x) { return Bitmap.Pixel(x, y); }, line);
    std::copy(line.begin(), line.end(), Bitmap.Pixel(0, y));
  }
  for (int x = 0; x < w; ++x) {
    if (x > 20 && x < w - 20) {
      // Column 15 has been through both passes by now, so its pixels are final.
      for (int y = 0; y < h; ++y) std::copy_n(Bitmap.Pixel(15, y), bpp, Bitmap.Pixel(x, y));
      continue;
    }
    BlurLine(k, h, bpp, [&](int y) { return Bitmap.Pixel(x, y); }, line);
    for (int y = 0; y < h; ++y) std::copy_n(&line[static_cast<size_t>(y) * bpp], bpp, Bitmap.Pixel(x, y));
  }
}

void MakeRoundRectMask(TFocusBitmap& Bitmap, int Width, int Height, int PenWidth, int CornerSize,
                       int BlurRadius) {
  TPixelImage image(std::max(Width, 0), std::max(Height, 0));
  {
    // The inner block ends the device context before the pixels are read back.
    TDeviceContext dc(&image);
    TLogBrush black;
    black.Color = 0;
    dc.FillRect({0, 0, Width, Height}, black);
    // The pen is centred on the outline, so the outline moves in by half its width: a pen of 4
    // runs along 4 and covers from 2, leaving a margin for the blur.
    const int p = PenWidth / 2;
    TLogPen pen;
    pen.Color = 0xFFFFFF;
    pen.Width = std::max(PenWidth, 1);
    // Without a pen the shape is filled white and gives a solid mask; with one the fill is black
    // and only a ring remains.
    if (PenWidth < 1) pen.Style = PS_NULL;
    TLogBrush fill;
    fill.Color = PenWidth < 1 ? 0xFFFFFF : 0;
    dc.SelectPen(pen);
    dc.SelectBrush(fill);
    dc.RoundRect(2 + p, 2 + p, Width - 2 - p, Height - 2 - p, CornerSize, CornerSize);
  }
  Bitmap.SetSize(Width, Height, 24);
  for (int y = 0; y < Bitmap.Height(); ++y)
    for (int x = 0; x < Bitmap.Width(); ++x) {
      std::uint32_t argb = image.Pixel(x, y);
      std::uint8_t* d = Bitmap.Pixel(x, y);
      d[0] = argb & 0xFF;
      d[1] = (argb >> 8) & 0xFF;
      d[2] = (argb >> 16) & 0xFF;
    }
  if (BlurRadius > 0) GaussianBlur(Bitmap, static_cast<float>(BlurRadius));
}

// --- TGridFocusWindow ---

TGridFocusWindow::TGridFocusWindow() {
  SetBounds(0, 0, 0, 0);
  SetColor(0x0000FF);
  SetTransparent(true);
  // A disabled control takes no mouse input, so the frame does not catch clicks meant for the
  // grid.
  SetEnabled(false);
  SetVisible(false);
}

void TGridFocusWindow::ShowFor(TCustomControl* Grid, const TRect& CellRect) {
  // The frame is hung on the outermost parent because it reaches past the cell and would be cut
  // off at the grid's edge.
  TCustomControl* top = Grid;
  while (top && top->Parent()) top = top->Parent();
  if (top && top != this && Parent() != top) SetParent(top);
  // Four pixels before the cell and five after it: a cell of 100 by 20 gives a frame of 109 by 29.
  const int w = CellRect.Width() + 9, h = CellRect.Height() + 9;
  TFocusBitmap colors, mask;
  colors.SetSize(w, h, 24);
  colors.Fill(0xFDD397);
  MakeRoundRectMask(mask, w, h, 4, 5, 3);
  FFrame.SetAlphaFromMask(mask, colors, 0);
  FFrame.Opacity = 230;
  FHole = {4, 4, 4 + CellRect.Width(), 4 + CellRect.Height()};
  TPoint at{CellRect.Left - 4, CellRect.Top - 4};
  // CellRect is in the grid's client coordinates, which go by way of the screen into those of the
  // new parent.
  if (Grid && top && top != Grid) at = top->ScreenToClient(Grid->ClientToScreen(at));
  SetBounds(at.X, at.Y, w, h);
  Show();
  Invalidate();
}

void TGridFocusWindow::Paint() {
  // Straight-alpha pixels of the premultiplied frame, the opacity laid over them; the ring only.
  TPixelImage image(FFrame.Width(), FFrame.Height());
  for (int y = 0; y < FFrame.Height(); ++y)
    for (int x = 0; x < FFrame.Width(); ++x) {
      const std::uint8_t* p = FFrame.Pixel(x, y);
      // Opacity scales the alpha only: 255 becomes 230 at an opacity of 230.
      std::uint32_t a = p[3] * FFrame.Opacity / 255u;
      // The zero test also guards the division by alpha below.
      if (FHole.Contains(x, y) || p[3] == 0) {
        image.SetPixel(x, y, 0);
        continue;
      }
      // Undoes the premultiplying: 100 at alpha 128 gives 199, so a level can be lost to rounding.
      auto straight = [&](int c) { return std::min(255u, static_cast<unsigned>(p[c]) * 255u / p[3]); };
      image.SetPixel(x, y, (a << 24) | (straight(2) << 16) | (straight(1) << 8) | straight(0));
    }
  Canvas().Handle()->BitBlt(0, 0, image.Width(), image.Height(), image, 0, 0, SRCCOPY);
}

// --- the hook ---

TCustomControl* FocusGrid() { return gFocusGrid; }

void SetFocusGrid(TCustomControl* Grid, std::function<void()> MoveFrame) {
  gFocusGrid = Grid;
  // Without a grid the callback is dropped too, which frees whatever it captured.
  gMoveFrame = Grid ? std::move(MoveFrame) : nullptr;
}

void FocusFrameHook(unsigned Message) {
  // Both must be set: calling an empty std::function would throw.
  if ((Message == kWindowPosChanging || Message == kWindowPosChanged) && gFocusGrid && gMoveFrame)
    gMoveFrame();
}
