// The control library's GDI+ images, bitmaps and image attributes.
#include "controls/foundation/AdvGdipImage.h"

#include <cstddef>

namespace RidIZER {

namespace {

// Raw formats share every byte but one with ImageFormatBMP; that byte tells them apart.
TGPImageFormat FormatOf(const TGUID& raw) {
  // Found once, on the first call, as the first place where the BMP and JPEG identifiers differ,
  // and kept for later calls.
  static const std::size_t kAt = [] {
    for (std::size_t i = 0; i < ImageFormatBMP.bytes.size(); ++i)
      if (ImageFormatBMP.bytes[i] != ImageFormatJPEG.bytes[i]) return i;
    return std::size_t{0};
  }();
  // All other bytes must match before the one at kAt means anything; otherwise a foreign
  // identifier could pass for a known format.
  for (std::size_t i = 0; i < raw.bytes.size(); ++i)
    if (i != kAt && raw.bytes[i] != ImageFormatBMP.bytes[i]) return ifUndefined;
  switch (raw.bytes[kAt]) {
    case 0xAA:
      return ifMemoryBMP;
    case 0xAB:
      return ifBMP;
    case 0xAC:
      return ifEMF;
    case 0xAD:
      return ifWMF;
    case 0xAE:
      return ifJPEG;
    case 0xAF:
      return ifPNG;
    case 0xB0:
      return ifGIF;
    case 0xB1:
      return ifTIFF;
    case 0xB2:
      return ifEXIF;
    case 0xB5:
      return ifIcon;
    default:
      return ifUndefined;
  }
}

}  // namespace

TGPImage::TGPImage(TStream* stream, bool) {
  lastResult = GdipCreateBitmapFromStream(stream, &nativeImage);
  // Keeps the destructor from disposing of an image that was not created.
  if (lastResult != Status::Ok) nativeImage = nullptr;
  // Later calls go on using lastResult, so the outcome of loading is kept apart.
  loadStatus = lastResult;
}

TGPImage::~TGPImage() {
  if (nativeImage) GdipDisposeImage(nativeImage);
}

unsigned TGPImage::GetWidth() {
  std::uint32_t width = 0;
  // A caller cannot tell the reason for a 0 from the result alone; GetLastStatus is there for
  // that.
  if (Keep(lastResult, GdipGetImageWidth(nativeImage, &width)) != Status::Ok) return 0;
  return width;
}

unsigned TGPImage::GetHeight() {
  std::uint32_t height = 0;
  if (Keep(lastResult, GdipGetImageHeight(nativeImage, &height)) != Status::Ok) return 0;
  return height;
}

PixelFormat TGPImage::GetPixelFormat() {
  // Starting from 0 means that depth, alpha and palette all read as absent if the call writes
  // nothing. For 32-bit ARGB, 0x26200A, the depth is (0x26200A >> 8) & 0xFF = 0x20 = 32.
  PixelFormat format = 0;
  Keep(lastResult, GdipGetImagePixelFormat(nativeImage, &format));
  return format;
}

TGPImageFormat TGPImage::GetFormat() {
  TGUID raw;
  if (Keep(lastResult, GdipGetImageRawFormat(nativeImage, &raw)) != Status::Ok) return ifUndefined;
  return FormatOf(raw);
}

TGPBitmap::TGPBitmap(TStream* stream, bool useEmbeddedColorManagement)
    : TGPImage(stream, useEmbeddedColorManagement) {}

TGPBitmap::TGPBitmap(int width, int height, PixelFormat format) {
  // A null pixel pointer with stride 0 makes GDI+ allocate the pixels itself, so no buffer has to
  // outlive the bitmap.
  lastResult = GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &nativeImage);
  if (lastResult != Status::Ok) nativeImage = nullptr;
  loadStatus = lastResult;
}

Status TGPBitmap::GetPixel(int x, int y, ARGB& color) {
  return Keep(lastResult, GdipBitmapGetPixel(nativeImage, x, y, &color));
}

TGPImageAttributes::TGPImageAttributes() {
  lastResult = GdipCreateImageAttributes(&nativeImageAttr);
  if (lastResult != Status::Ok) nativeImageAttr = nullptr;
}

TGPImageAttributes::~TGPImageAttributes() {
  if (nativeImageAttr) GdipDisposeImageAttributes(nativeImageAttr);
}

Status TGPImageAttributes::SetColorKey(ARGB colorLow, ARGB colorHigh, ColorAdjustType type) {
  // The 1 switches the colour key on for the given adjust type.
  return Keep(lastResult,
              GdipSetImageAttributesColorKeys(nativeImageAttr, type, 1, colorLow, colorHigh));
}

}  // namespace RidIZER
