// The alpha buffer: a control with transparency paints into an off-screen 32-bit buffer, which
// is then blended onto the pixels it was painted over. Buffers nest.
//
// Pixel layout: 0xAARRGGBB where the alpha byte is 255 - t of the blend (t = 255: untouched,
// t = 0: opaque). The buffer is cleared to 0x00000000 and everything the device context paints
// becomes opaque, so after painting the alpha byte tells painted from untouched pixels.
#pragma once

#include "platform/gdi/Graphics.h"

#include <functional>
#include <memory>

class TAlphaBuffer;

// Draws Graphic on Canvas for StoreFromGraphic.
using TStoreDrawEvent = std::function<void(TAlphaBuffer* Sender, TCanvas& Canvas, TGraphic& Graphic)>;

class TAlphaBuffer {
public:
  // AParent, the enclosing buffer, is not owned.
  explicit TAlphaBuffer(TAlphaBuffer* AParent = nullptr);
  virtual ~TAlphaBuffer();
  TAlphaBuffer(const TAlphaBuffer&) = delete;
  TAlphaBuffer& operator=(const TAlphaBuffer&) = delete;

  // The drawing surface; it takes the same coordinates as the source while a paint is in
  // progress, and has no device context otherwise.
  TCanvas& Canvas() { return *FCanvas; }
  TDeviceContext* SourceDC() const { return FSourceDC; }
  // The buffer's pixels, or null when none are allocated.
  TPixelImage* Handle() const { return FHandle.get(); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TAlphaBuffer* Parent() const { return FParent; }
  const TRect& PaintRect() const { return FPaintRect; }
  bool Stored() const { return FStored; }

  // Starts painting over APaintRect (coordinates of ASourceDC). False when a paint is in
  // progress, ASourceDC is null or APaintRect is empty.
  virtual bool BeginPaint(TDeviceContext* ASourceDC, const TRect& APaintRect);
  // Blends what was painted onto the source with Transparency percent and ends the paint in
  // every case. False without a paint or pixels, or for a negative Transparency; 100 or more
  // draws nothing and answers True.
  virtual bool EndPaint(int Transparency);
  // Keeps Graphic drawn at (0, 0) on a cleared buffer of its size (by OnDraw when given); null
  // releases everything. False while a paint is in progress.
  bool StoreFromGraphic(TGraphic* Graphic, const TStoreDrawEvent& OnDraw = nullptr);
  // Copies the stored area ASrcRect, nearest-neighbour scaled, into Dest's pixels at APaintRect
  // (Dest's canvas coordinates while it paints), all four bytes. False when nothing is stored
  // or ASrcRect is not inside the stored image.
  bool PaintStored(TAlphaBuffer& Dest, const TRect& APaintRect, const TRect& ASrcRect);

private:
  void MakeReady(int w, int h, bool force);
  void Release(bool completely);
  bool Painting() const { return FSourceDC != nullptr; }
  void Blend(TPixelImage& dest, int transparency) const;

  TAlphaBuffer* FParent;
  TDeviceContext* FSourceDC = nullptr;
  std::unique_ptr<TCanvas> FCanvas;
  std::unique_ptr<TDeviceContext> FCanvasDC;
  TRect FPaintRect;
  int FPaintWidth = 0, FPaintHeight = 0;
  int FWidth = 0, FHeight = 0;
  std::unique_ptr<TPixelImage> FHandle;
  bool FStored = false;
};
