// The control library's GDI+ images, bitmaps and image attributes.
#pragma once

#include "controls/foundation/AdvGdipObjects.h"

class TStream;

namespace RidIZER {

class TGPImage : public TGdiplusBase {
 public:
  // The image file in the stream from its position to its end. Embedded colour management is
  // not applied.
  explicit TGPImage(TStream* stream, bool useEmbeddedColorManagement = false);
  virtual ~TGPImage();
  // 0 when the call fails.
  unsigned GetWidth();
  unsigned GetHeight();
  PixelFormat GetPixelFormat();
  int GetPixelDepth() { return (GetPixelFormat() >> 8) & 0xFF; }
  bool HasAlphaChannel() { return (GetPixelFormat() & 0x40000) != 0; }
  bool HasPalette() { return (GetPixelFormat() & 0x10000) != 0; }
  TGPImageFormat GetFormat();
  Status GetLastStatus() const { return lastResult; }

  GpImage* nativeImage = nullptr;
  Status lastResult = Status::Ok;
  Status loadStatus = Status::Ok;

 protected:
  TGPImage() = default;
};

class TGPBitmap : public TGPImage {
 public:
  explicit TGPBitmap(TStream* stream, bool useEmbeddedColorManagement = false);
  // Zero-filled pixels.
  TGPBitmap(int width, int height, PixelFormat format = PixelFormat32bppARGB);
  Status GetPixel(int x, int y, ARGB& color);
};

class TGPImageAttributes : public TGdiplusBase {
 public:
  TGPImageAttributes();
  ~TGPImageAttributes();
  // Pixels from colorLow to colorHigh (each channel) are left out when drawn.
  Status SetColorKey(ARGB colorLow, ARGB colorHigh, ColorAdjustType type = ColorAdjustTypeDefault);

  GpImageAttributes* nativeImageAttr = nullptr;
  Status lastResult = Status::Ok;
};

}  // namespace RidIZER
