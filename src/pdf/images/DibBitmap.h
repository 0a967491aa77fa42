// Device-independent bitmaps as the PDF image code receives them: a pixel format, a palette
// and rows of packed pixels.
#pragma once

#include "platform/image/PixelImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit,
                          pfCustom };

// 0 for the device-dependent and custom formats.
int BitsPerPixel(TPixelFormat format);

// Rows run top-down, each ScanLineSize() bytes (a multiple of 4). 1, 4 and 8 bits index the
// palette (RGBQUAD entries, 0x00RRGGBB); 15 bits are x-5-5-5 and 16 bits 5-6-5 little-endian
// words; 24 and 32 bits (and the device format, stored as 32) are blue, green, red (, unused).
class TDibBitmap {
public:
  TDibBitmap() = default;
  // Zero pixels; indexed formats get a palette of 2^bits black entries.
  TDibBitmap(int width, int height, TPixelFormat format);
  // The opaque pixels of an image in the given format (24 or 32 bits, or the device format).
  TDibBitmap(const TPixelImage& image, TPixelFormat format);

  // 24-bit pixels copied from rows of blue, green and red: the top row at Top, each next one
  // Step bytes further (negative for rows stored bottom-up). The rows' padding is zero.
  static TDibBitmap FromRows24(int width, int height, const std::uint8_t* top, std::ptrdiff_t step);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TPixelFormat PixelFormat() const { return FFormat; }
  int ScanLineSize() const;
  std::uint8_t* ScanLine(int y) { return FBits.data() + std::size_t(y) * std::size_t(ScanLineSize()); }
  const std::uint8_t* ScanLine(int y) const {
    return FBits.data() + std::size_t(y) * std::size_t(ScanLineSize());
  }
  std::vector<std::uint32_t>& Palette() { return FPalette; }
  const std::vector<std::uint32_t>& Palette() const { return FPalette; }

  // The pixel as 0x00RRGGBB.
  std::uint32_t PixelRgb(int x, int y) const;
  // Redraws the pixels in another format: any format to 24 or 32 bits; 1, 4 and 8 bits to
  // 8 bits (the palette filled up to 256 entries with black).
  void SetPixelFormat(TPixelFormat format);
  // Opaque 0xFFRRGGBB pixels.
  TPixelImage ToPixelImage() const;

private:
  // Leaves what resize() adds as it comes (assign and insert still set what they are given):
  // a constructor that writes every byte of its rows need not clear them first.
  template <class T> struct TRawAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = TRawAllocator<U>; };
    TRawAllocator() = default;
    template <class U> TRawAllocator(const TRawAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
  };

  int StoredBits() const;
  int FWidth = 0;
  int FHeight = 0;
  TPixelFormat FFormat = TPixelFormat::pfDevice;
  std::vector<std::uint32_t> FPalette;
  std::vector<std::uint8_t, TRawAllocator<std::uint8_t>> FBits;
};
