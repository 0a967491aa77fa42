// Fuzz target: the image decoders (results checked: header size, a stable second decode, a PNG
// round trip, the size of a reduced decode) and the GDI+ stand-in's loading, drawing and reducing
// of a photo.
#include "platform/gdiplus/GdipFlat.h"
#include "platform/image/ImageCodecs.h"
#include "platform/image/ImageProperties.h"

#include <cstdint>
#include <cstdlib>
#include <string>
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
  TImageCodecStatus infoStatus = ReadImageInfo(bytes, info);
  // Exif items and the last frame of a GIF or TIFF are read within the data.
  (void)ReadExifProperties(bytes);
  if (infoStatus == TImageCodecStatus::Ok && info.frameCount > 1 &&
      std::int64_t(info.width) * info.height <= 1 << 20) {
    TPixelImage last;
    (void)DecodeImageFrame(bytes, info.frameCount - 1, last);
  }
  TPixelImage image;
  TImageCodecStatus status = DecodeImage(bytes, image);
  if (status == TImageCodecStatus::Ok) {
    // An image decodes to the header's size, the same way twice, and what the PNG writer makes
    // of it reads back unchanged.
    if (infoStatus != TImageCodecStatus::Ok || image.Width() != info.width ||
        image.Height() != info.height)
      std::abort();
    // Small images only: a second frame of a large one would double the memory.
    if (std::int64_t(image.Width()) * image.Height() <= 1 << 20) {
      TPixelImage again, back;
      std::string png;
      if (DecodeImage(bytes, again) != TImageCodecStatus::Ok || !(again == image)) std::abort();
      if (EncodeImage(image, TImageFileFormat::Png, png, 75, true) != TImageCodecStatus::Ok ||
          DecodeImage(png, back) != TImageCodecStatus::Ok || !(back == image))
        std::abort();
    }
  } else if (!image.Empty()) {
    std::abort();  // a failed decode leaves no image
  }
  (void)DecodeJpegScaled(bytes, 1, image);
  image = TPixelImage();  // one frame at a time
  // A reduced decode has the size its scale gives, or fails as the whole decode does.
  if (infoStatus == TImageCodecStatus::Ok) {
    const int factor = 2 + int(size % 13);
    TDecodeScale scale =
        CoveringScale(info, double(info.width) / factor, double(info.height) / factor);
    TImageCodecStatus reducedStatus = DecodeImageScaled(bytes, scale, image);
    if (reducedStatus == TImageCodecStatus::Ok) {
      auto scaled = [&](int n) {
        return int((std::int64_t(n) * scale.num + scale.den - 1) / scale.den);
      };
      if (image.Width() != scaled(info.width) || image.Height() != scaled(info.height)) std::abort();
    } else if (!image.Empty()) {
      std::abort();
    }
    image = TPixelImage();
  }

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
  // The display image's own path for a JPEG: the same area averaged into a small bitmap as it is
  // decoded, of exactly the size asked for. (Other formats are drawn, as above.)
  GpBitmap* reduced = nullptr;
  TGUID raw;
  if (w > 0 && h > 0 && GdipGetImageRawFormat(bitmap, &raw) == GpStatus::Ok && raw == ImageFormatJPEG &&
      GdipCreateBitmapReduced(bitmap, int(w / 4), 0, int(w - w / 4), int(h), 40, 24, &reduced) == GpStatus::Ok) {
    std::uint32_t rw = 0, rh = 0;
    (void)GdipGetImageWidth(reduced, &rw);
    (void)GdipGetImageHeight(reduced, &rh);
    if (rw != 40 || rh != 24) std::abort();
    (void)GdipDisposeImage(reduced);
  }
  (void)GdipDisposeImage(bitmap);
  return 0;
}
