// Images and bitmaps of the GDI+ wrapper.
#pragma once

#include "imaging/gdiplus/GdiPlusBase.h"
#include "imaging/gdiplus/GdiPlusEncoders.h"
#include "platform/image/PixelImage.h"

#include <memory>

class TStream;

// Owns a native image; every query goes to GDI+.
class TGPImage : public TGdiplusBase {
public:
  // Adopts a native image.
  static IGPImage Create(GpImage* nativeHandle);
  ~TGPImage() override;

  int GetType();
  std::uint32_t GetWidth();
  std::uint32_t GetHeight();
  TGUID GetRawFormat();
  PixelFormat GetPixelFormat();
  // A plain image (not a bitmap), also when this is a bitmap.
  IGPImage Clone();
  // format must not be null (assertion); params may be.
  void Save(const String& filename, const IGPImageFormat& format,
            const IGPEncoderParameters& params = nullptr);
  void Save(TStream& stream, const IGPImageFormat& format,
            const IGPEncoderParameters& params = nullptr);
  // 0..3 quarter turns clockwise, plus 4 for a horizontal mirror after the turn.
  void RotateFlip(RotateFlipType rotateFlipType);

protected:
  explicit TGPImage(void* nativeHandle) : TGdiplusBase(nativeHandle) {}
  GpImage* Native() const { return static_cast<GpImage*>(FNativeHandle); }
};

class TGPBitmap : public TGPImage {
public:
  // Loads an image file. Embedded colour profiles are not applied either way.
  static IGPBitmap Create(const String& filename, bool useEmbeddedColorManagement);
  // An empty bitmap; format 0x0026200A is 32-bit ARGB.
  static IGPBitmap Create(int width, int height, PixelFormat format);
  // Adopts a native bitmap.
  static IGPBitmap Create(GpBitmap* nativeHandle);
  // In place of a GDI bitmap handle: a copy of the pixels.
  static IGPBitmap FromPixelImage(const TPixelImage& image);

  ARGB GetPixel(int x, int y);
  void SetPixel(int x, int y, ARGB color);
  // The whole bitmap in its own pixel format.
  IGPBitmap Clone();
  IGPBitmap Clone(const TGPRect& rect, PixelFormat format);
  IGPBitmap Clone(int x, int y, int width, int height, PixelFormat format);
  IGPBitmap Clone(const TGPRectF& rect, PixelFormat format);
  IGPBitmap Clone(float x, float y, float width, float height, PixelFormat format);
  // In place of a GDI bitmap of the pixels: a copy of them.
  TPixelImage GetPixelImage();

private:
  using TGPImage::TGPImage;
};
