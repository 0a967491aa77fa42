// TAlphaBuffer: buffer management and the integer blend.
#include "canvas/props/FlexAlpha.h"

#include <algorithm>
#include <vector>

TAlphaBuffer::TAlphaBuffer(TAlphaBuffer* AParent)
    : FParent(AParent), FCanvas(std::make_unique<TCanvas>()) {}

TAlphaBuffer::~TAlphaBuffer() { Release(true); }

void TAlphaBuffer::Release(bool completely) {
  FCanvas->SetHandle(nullptr);
  FCanvasDC.reset();
  if (completely) {
    FHandle.reset();
    FWidth = FHeight = 0;
  }
  FStored = false;
}

// Makes the bitmap at least w x h (exactly, when forced), selects it into a device context for
// the canvas and clears every pixel to "not painted".
void TAlphaBuffer::MakeReady(int w, int h, bool force) {
  if (force || FWidth < w || FHeight < h) {
    Release(true);
    FWidth = force ? w : std::max(FWidth, w);
    FHeight = force ? h : std::max(FHeight, h);
  }
  if (!FHandle) {
    FHandle = std::make_unique<TPixelImage>(FWidth, FHeight);
    if (FHandle->Empty()) {
      // No pixels (an empty size or no memory): the buffer is left without a bitmap.
      Release(true);
      return;
    }
  }
  if (!FCanvasDC) FCanvasDC = std::make_unique<TDeviceContext>(FHandle.get());
  FCanvas->SetHandle(FCanvasDC.get());
  FHandle->Fill(0x00000000);
}

bool TAlphaBuffer::BeginPaint(TDeviceContext* ASourceDC, const TRect& APaintRect) {
  if (Painting() || !ASourceDC || APaintRect.Width() <= 0 || APaintRect.Height() <= 0) return false;
  FPaintRect = APaintRect;
  FPaintWidth = APaintRect.Width();
  FPaintHeight = APaintRect.Height();
  MakeReady(FPaintWidth, FPaintHeight, false);
  FSourceDC = ASourceDC;
  // Pixel (x, y) of the buffer stands for (Left + x, Top + y) of the source.
  if (FCanvasDC) FCanvasDC->SetViewportOrg({-APaintRect.Left, -APaintRect.Top});
  return true;
}

void TAlphaBuffer::Blend(TPixelImage& dest, int transparency) const {
  for (int y = 0; y < FPaintHeight; ++y) {
    const std::uint32_t* src = FHandle->ScanLine(y);
    std::uint32_t* dst = dest.ScanLine(y);
    for (int x = 0; x < FPaintWidth; ++x) {
      std::uint32_t s = src[x];
      int a = static_cast<int>(s >> 24);
      if (a == 0) continue;
      if (transparency > 0) {
        a = a * (100 - transparency) / 100;
        if (a == 0) continue;
      }
      std::uint32_t d = dst[x];
      int dt = 255 - static_cast<int>(d >> 24);
      if (a == 255 && dt == 255) {
        dst[x] = s;
        continue;
      }
      int t = (255 - a) * dt + 128;
      int o = 255 - (((t >> 8) + t) >> 8);
      int w = ((a << 16) + (o >> 1)) / o;
      std::uint32_t out = static_cast<std::uint32_t>(o) << 24;
      for (int shift = 0; shift <= 16; shift += 8) {
        int sc = static_cast<int>((s >> shift) & 0xFF), dc = static_cast<int>((d >> shift) & 0xFF);
        // The shift rounds toward minus infinity; the sum wraps to a byte.
        int c = (dc + (((sc - dc) * w + 32768) >> 16)) & 0xFF;
        out |= static_cast<std::uint32_t>(c) << shift;
      }
      dst[x] = out;
    }
  }
}

bool TAlphaBuffer::EndPaint(int Transparency) {
  bool result = false;
  if (Painting() && FCanvasDC && FHandle && Transparency >= 0) {
    if (Transparency >= 100) {
      result = true;
    } else if (FParent && FParent->FCanvasDC && FParent->FCanvasDC.get() == FSourceDC &&
               FParent->FPaintRect == FPaintRect && FParent->FHandle) {
      // Nested in a buffer over the same area: blend into its pixels directly.
      Blend(*FParent->FHandle, Transparency);
      result = true;
    } else if (TPixelImage* surface = FSourceDC->Surface()) {
      TPixelImage temp(FWidth, FHeight);
      if (!temp.Empty()) {
        TPoint org = FSourceDC->ViewportOrg();
        int left = FPaintRect.Left + org.X;
        for (int y = 0; y < FPaintHeight; ++y) {
          std::uint32_t* row = temp.ScanLine(y);
          int sy = FPaintRect.Top + org.Y + y;
          const std::uint32_t* from = sy >= 0 && sy < surface->Height() ? surface->ScanLine(sy) : nullptr;
          for (int x = 0; x < FPaintWidth; ++x) {
            int sx = left + x;
            row[x] = from && sx >= 0 && sx < surface->Width() ? from[sx] : surface->Pixel(sx, sy);
          }
        }
        Blend(temp, Transparency);
        FSourceDC->BitBlt(FPaintRect.Left, FPaintRect.Top, FPaintWidth, FPaintHeight, temp, 0, 0,
                          SRCCOPY);
        result = true;
      }
    }
  }
  FSourceDC = nullptr;
  Release(false);
  return result;
}

bool TAlphaBuffer::StoreFromGraphic(TGraphic* Graphic, const TStoreDrawEvent& OnDraw) {
  if (Painting()) return false;
  if (!Graphic) {
    Release(true);
    return true;
  }
  MakeReady(Graphic->Width(), Graphic->Height(), true);
  if (FCanvasDC) {
    FCanvasDC->SetViewportOrg({0, 0});
    if (OnDraw)
      OnDraw(this, *FCanvas, *Graphic);
    else
      FCanvas->Draw(0, 0, *Graphic);
  }
  // The device context goes; the pixels stay as the stored image.
  FCanvas->SetHandle(nullptr);
  FCanvasDC.reset();
  FStored = true;
  return true;
}

bool TAlphaBuffer::PaintStored(TAlphaBuffer& Dest, const TRect& APaintRect, const TRect& ASrcRect) {
  if (!FStored || !FHandle || FWidth <= 0 || FHeight <= 0) return false;
  if (ASrcRect.Left < 0 || ASrcRect.Top < 0 || ASrcRect.Right > FWidth || ASrcRect.Bottom > FHeight ||
      ASrcRect.Left > ASrcRect.Right || ASrcRect.Top > ASrcRect.Bottom)
    return false;
  // APaintRect is in the coordinates of Dest's canvas; its pixels start at its paint rectangle.
  TRect paint = Dest.Painting() ? APaintRect.Offset(-Dest.FPaintRect.Left, -Dest.FPaintRect.Top)
                                : APaintRect;
  if (!Dest.FHandle) return true;
  TRect v = IntersectRect(TRect{0, 0, Dest.FWidth, Dest.FHeight}, paint);
  if (v.IsEmpty()) return true;
  std::vector<int> columns(static_cast<size_t>(v.Width()));
  for (int x = v.Left; x < v.Right; ++x) {
    std::int64_t c = std::int64_t(x - paint.Left) * ASrcRect.Width() / paint.Width() + ASrcRect.Left;
    columns[static_cast<size_t>(x - v.Left)] = static_cast<int>(std::clamp<std::int64_t>(c, 0, FWidth - 1));
  }
  for (int y = v.Top; y < v.Bottom; ++y) {
    std::int64_t r = std::int64_t(y - paint.Top) * ASrcRect.Height() / paint.Height() + ASrcRect.Top;
    const std::uint32_t* src = FHandle->ScanLine(static_cast<int>(std::clamp<std::int64_t>(r, 0, FHeight - 1)));
    std::uint32_t* dst = Dest.FHandle->ScanLine(y);
    for (int x = v.Left; x < v.Right; ++x) dst[x] = src[columns[static_cast<size_t>(x - v.Left)]];
  }
  return true;
}
