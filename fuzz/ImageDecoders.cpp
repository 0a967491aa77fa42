// Fuzz target: the image decoders and the GDI+ stand-in's loading and drawing of a photo.
#include "platform/gdiplus/GdipFlat.h"
#include "platform/image/ImageCodecs.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::uintptr_t token = [] {
    std::uintptr_t t = 0;
    GdiplusStartupInput input;
    (void)GdiplusStartup(&t, &input, nullptr);
    return t;
  }();
  (void)token;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TImageInfo info;
  (void)ReadImageInfo(bytes, info);
  TPixelImage image;
  (void)DecodeImage(bytes, image);
  (void)DecodeJpegScaled(bytes, 1, image);

  // Load, cut, shrink and turn as the display image does.
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromEncodedBytes(data, size, &bitmap) != GpStatus::Ok) return 0;
  std::uint32_t w = 0, h = 0;
  (void)GdipGetImageWidth(bitmap, &w);
  (void)GdipGetImageHeight(bitmap, &h);
  GpBitmap* area = nullptr;
  if (GdipCloneBitmapAreaI(int(w / 4), 0, int(w - w / 4), int(h), PixelFormat24bppRGB, bitmap,
                           &area) == GpStatus::Ok) {
    GpBitmap* small = nullptr;
    if (GdipCreateBitmapFromScan0(32, 32, 0, PixelFormat32bppARGB, nullptr, &small) == GpStatus::Ok) {
      GpGraphics* g = nullptr;
      if (GdipGetImageGraphicsContext(small, &g) == GpStatus::Ok) {
        (void)GdipDrawImageRectRect(g, area, 0, 0, 32, 32, 0, 0, float(w - w / 4), float(h),
                                    UnitPixel, nullptr, nullptr, nullptr);
        (void)GdipDeleteGraphics(g);
      }
      (void)GdipImageRotateFlip(small, 5);
      (void)GdipDisposeImage(small);
    }
    (void)GdipDisposeImage(area);
  }
  (void)GdipDisposeImage(bitmap);
  return 0;
}
