// Images and bitmaps: one flat-API call and one status check per operation.
#include "imaging/gdiplus/GdiPlusImage.h"

#include "platform/runtime/Streams.h"

IGPImage TGPImage::Create(GpImage* nativeHandle) { return IGPImage(new TGPImage(nativeHandle)); }

TGPImage::~TGPImage() {
  if (FNativeHandle) (void)GdipDisposeImage(Native());
}

int TGPImage::GetType() {
  int type = 0;
  GdipCheck(GdipGetImageType(Native(), &type));
  return type;
}

std::uint32_t TGPImage::GetWidth() {
  std::uint32_t width = 0;
  GdipCheck(GdipGetImageWidth(Native(), &width));
  return width;
}

std::uint32_t TGPImage::GetHeight() {
  std::uint32_t height = 0;
  GdipCheck(GdipGetImageHeight(Native(), &height));
  return height;
}

TGUID TGPImage::GetRawFormat() {
  TGUID format;
  GdipCheck(GdipGetImageRawFormat(Native(), &format));
  return format;
}

PixelFormat TGPImage::GetPixelFormat() {
  PixelFormat format = 0;
  GdipCheck(GdipGetImagePixelFormat(Native(), &format));
  return format;
}

IGPImage TGPImage::Clone() {
  GpImage* clone = nullptr;
  GdipCheck(GdipCloneImage(Native(), &clone));
  return Create(clone);
}

void TGPImage::Save(const String& filename, const IGPImageFormat& format,
                    const IGPEncoderParameters& params) {
  QB_GDIP_ASSERT(format != nullptr);
  const EncoderParameters* native = params ? params->GetNativeParams() : nullptr;
  CLSID codec = format->GetCodecId();
  GdipCheck(GdipSaveImageToFile(Native(), filename.c_str(), &codec, native));
}

void TGPImage::Save(TStream& stream, const IGPImageFormat& format,
                    const IGPEncoderParameters& params) {
  QB_GDIP_ASSERT(format != nullptr);
  const EncoderParameters* native = params ? params->GetNativeParams() : nullptr;
  CLSID codec = format->GetCodecId();
  GdipCheck(GdipSaveImageToStream(Native(), &stream, &codec, native));
}

void TGPImage::RotateFlip(RotateFlipType rotateFlipType) {
  GdipCheck(GdipImageRotateFlip(Native(), rotateFlipType));
}

IGPBitmap TGPBitmap::Create(const String& filename, bool useEmbeddedColorManagement) {
  GpBitmap* native = nullptr;
  GdipCheck(useEmbeddedColorManagement ? GdipCreateBitmapFromFileICM(filename.c_str(), &native)
                                       : GdipCreateBitmapFromFile(filename.c_str(), &native));
  return Create(native);
}

IGPBitmap TGPBitmap::Create(int width, int height, PixelFormat format) {
  GpBitmap* native = nullptr;
  GdipCheck(GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &native));
  return Create(native);
}

IGPBitmap TGPBitmap::Create(GpBitmap* nativeHandle) {
  return IGPBitmap(new TGPBitmap(nativeHandle));
}

IGPBitmap TGPBitmap::FromPixelImage(const TPixelImage& image) {
  GpBitmap* native = nullptr;
  GdipCheck(GdipCreateBitmapFromPixelImage(&image, &native));
  return Create(native);
}

ARGB TGPBitmap::GetPixel(int x, int y) {
  ARGB color = 0;
  GdipCheck(GdipBitmapGetPixel(Native(), x, y, &color));
  return color;
}

void TGPBitmap::SetPixel(int x, int y, ARGB color) {
  GdipCheck(GdipBitmapSetPixel(Native(), x, y, color));
}

IGPBitmap TGPBitmap::Clone() {
  return Clone(0.0f, 0.0f, float(GetWidth()), float(GetHeight()), GetPixelFormat());
}

IGPBitmap TGPBitmap::Clone(const TGPRect& rect, PixelFormat format) {
  return Clone(rect.X, rect.Y, rect.Width, rect.Height, format);
}

IGPBitmap TGPBitmap::Clone(int x, int y, int width, int height, PixelFormat format) {
  GpBitmap* clone = nullptr;
  GdipCheck(GdipCloneBitmapAreaI(x, y, width, height, format, Native(), &clone));
  return Create(clone);
}

IGPBitmap TGPBitmap::Clone(const TGPRectF& rect, PixelFormat format) {
  return Clone(rect.X, rect.Y, rect.Width, rect.Height, format);
}

IGPBitmap TGPBitmap::Clone(float x, float y, float width, float height, PixelFormat format) {
  GpBitmap* clone = nullptr;
  GdipCheck(GdipCloneBitmapArea(x, y, width, height, format, Native(), &clone));
  return Create(clone);
}

TPixelImage TGPBitmap::GetPixelImage() {
  TPixelImage image;
  GdipCheck(GdipGetBitmapPixelImage(Native(), &image));
  return image;
}
