// Device-independent bitmaps and their format conversions.
#include "pdf/images/DibBitmap.h"

#include "platform/image/PackedPixels.h"

#include <algorithm>
#include <cstring>

// Holds pixels in one contiguous buffer of padded rows and converts them between indexed, 16-bit,
// 24-bit and 32-bit layouts. Row size and addressing follow from the width and StoredBits, so the
// format must be set before rows are sized or reached. PixelRgb is the common decoder: conversions
// without a direct path go through it pixel by pixel, while 24-bit and 32-bit sources have quicker
// loops towards a pixel image. Changing the format builds a second bitmap and moves it over this
// one.
int BitsPerPixel(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::pf1bit: return 1;
    case TPixelFormat::pf4bit: return 4;
    case TPixelFormat::pf8bit: return 8;
    case TPixelFormat::pf15bit: return 15;
    case TPixelFormat::pf16bit: return 16;
    case TPixelFormat::pf24bit: return 24;
    case TPixelFormat::pf32bit: return 32;
    default: return 0;
  }
}

TDibBitmap::TDibBitmap(int width, int height, TPixelFormat format)
    : FWidth(std::max(width, 0)), FHeight(std::max(height, 0)), FFormat(format) {
  int bits = BitsPerPixel(format);
  // One entry for each possible index: 2, 16 or 256. Direct-colour formats keep an empty palette.
  if (bits > 0 && bits <= 8) FPalette.assign(std::size_t(1) << bits, 0);
  FBits.assign(std::size_t(ScanLineSize()) * std::size_t(FHeight), 0);
}

TDibBitmap::TDibBitmap(const TPixelImage& image, TPixelFormat format)
    : FWidth(std::max(image.Width(), 0)), FHeight(std::max(image.Height(), 0)),
      FFormat(format == TPixelFormat::pf24bit || format == TPixelFormat::pfDevice ? format
                                                                                   : TPixelFormat::pf32bit) {
  // Every byte of every row is written below, padding included.
  const std::size_t line = std::size_t(ScanLineSize());
  // The allocator leaves these bytes uninitialized, so the loop must set each one. That includes
  // padding and the unused fourth byte, because BitmapFingerprint reads whole rows and equal
  // pictures must give equal bytes.
  FBits.resize(line * std::size_t(FHeight));
  const int width = FWidth;
  for (int y = 0; y < FHeight; ++y) {
    const std::uint32_t* src = image.ScanLine(y);
    std::uint8_t* dst = ScanLine(y);
    if (FFormat == TPixelFormat::pf24bit) {
      PixelsToBgr(src, std::size_t(width), dst);
      std::memset(dst + std::size_t(width) * 3, 0, line - std::size_t(width) * 3);
    } else {
      for (int x = 0; x < width; ++x, dst += 4) {
        dst[0] = std::uint8_t(src[x]);
        dst[1] = std::uint8_t(src[x] >> 8);
        dst[2] = std::uint8_t(src[x] >> 16);
        dst[3] = 0;
      }
    }
  }
}

TDibBitmap TDibBitmap::FromRows24(int width, int height, const std::uint8_t* top, std::ptrdiff_t step) {
  TDibBitmap out;
  out.FWidth = std::max(width, 0);
  out.FHeight = std::max(height, 0);
  out.FFormat = TPixelFormat::pf24bit;
  // Appended row by row into room made once: the pixels are written once, not cleared first.
  const std::size_t line = std::size_t(out.ScanLineSize()), pixels = std::size_t(out.FWidth) * 3;
  out.FBits.reserve(line * std::size_t(out.FHeight));
  for (int y = 0; y < out.FHeight; ++y) {
    // With a negative step, top addresses the row stored last in memory and each further row lies
    // before it. The step is signed so that y * step can go backwards.
    const std::uint8_t* row = top + std::ptrdiff_t(y) * step;
    out.FBits.insert(out.FBits.end(), row, row + pixels);
    out.FBits.insert(out.FBits.end(), line - pixels, 0);
  }
  return out;
}

// The size a pixel occupies, unlike BitsPerPixel: 15-bit pixels fill a 16-bit word, and formats
// without a size of their own are held as 32 bits.
int TDibBitmap::StoredBits() const {
  int bits = BitsPerPixel(FFormat);
  return bits == 15 ? 16 : bits == 0 ? 32 : bits;
}

int TDibBitmap::ScanLineSize() const {
  // Rounds up to whole 32-bit words. Five 24-bit pixels are 120 bits, so 4 words or 16 bytes, the
  // last byte being padding. The 64-bit product keeps wide rows from overflowing before the
  // division.
  return int((std::int64_t(FWidth) * StoredBits() + 31) / 32 * 4);
}

// Does no range check: x and y must lie inside the bitmap.
std::uint32_t TDibBitmap::PixelRgb(int x, int y) const {
  const std::uint8_t* row = ScanLine(y);
  auto entry = [this](unsigned index) {
    // An index beyond the palette reads as black, and the mask drops the entry's top byte.
    return index < FPalette.size() ? FPalette[index] & 0xFFFFFF : 0u;
  };
  // Repeats the high bits in the low ones so that the full range is reached: 31 becomes 255 and 16
  // becomes 132, where a plain shift would stop at 248.
  auto expand5 = [](unsigned v) { return (v << 3) | (v >> 2); };
  switch (StoredBits()) {
    // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1. In 4-bit rows the even
    // pixel is likewise the high half.
    case 1: return entry((row[x / 8] >> (7 - x % 8)) & 1);
    case 4: return entry((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
    case 8: return entry(row[x]);
    case 16: {
      unsigned w = row[2 * x] | unsigned(row[2 * x + 1]) << 8;
      if (FFormat == TPixelFormat::pf15bit)
        return expand5((w >> 10) & 31) << 16 | expand5((w >> 5) & 31) << 8 | expand5(w & 31);
      // Green has six bits here, so it is widened by 2 and refilled from its top 2 bits.
      unsigned g = (w >> 5) & 63;
      return expand5(w >> 11) << 16 | ((g << 2) | (g >> 4)) << 8 | expand5(w & 31);
    }
    case 24: return std::uint32_t(row[3 * x + 2]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    default: return std::uint32_t(row[4 * x + 2]) << 16 | std::uint32_t(row[4 * x + 1]) << 8 | row[4 * x];
  }
}

void TDibBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == FFormat) return;
  TDibBitmap target(FWidth, FHeight, format);
  int bits = BitsPerPixel(format);
  if (bits == 8) {
    // The indices are copied unchanged, so the old entries must keep their positions; only the
    // tail is filled.
    target.FPalette = FPalette;
    target.FPalette.resize(256, 0);
  }
  for (int y = 0; y < FHeight; ++y) {
    std::uint8_t* dst = target.ScanLine(y);
    for (int x = 0; x < FWidth; ++x) {
      if (bits == 8) {
        int src = StoredBits();
        const std::uint8_t* row = ScanLine(y);
        dst[x] = src == 1   ? (row[x / 8] >> (7 - x % 8)) & 1
                 : src == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15
                            : row[x];
        continue;
      }
      std::uint32_t rgb = PixelRgb(x, y);
      // For 32 bits the fourth byte is not written here; it is already zero from the target's
      // constructor.
      std::uint8_t* p = dst + x * (bits == 24 ? 3 : 4);
      p[0] = std::uint8_t(rgb);
      p[1] = std::uint8_t(rgb >> 8);
      p[2] = std::uint8_t(rgb >> 16);
    }
  }
  *this = std::move(target);
}

TPixelImage TDibBitmap::ToPixelImage() const {
  TPixelImage image(FWidth, FHeight);
  int bits = StoredBits();
  const int width = FWidth;
  for (int y = 0; y < FHeight; ++y) {
    std::uint32_t* row = image.ScanLine(y);
    const std::uint8_t* src = ScanLine(y);
    if (bits == 24) {
      BgrToPixels(src, std::size_t(width), row);
    } else if (bits == 32) {
      for (int x = 0; x < width; ++x, src += 4)
        row[x] = 0xFF000000u | std::uint32_t(src[2]) << 16 | std::uint32_t(src[1]) << 8 | src[0];
    } else {
      // Slower path for indexed and 16-bit pixels. PixelRgb leaves the top byte clear, so the
      // alpha is added here.
      for (int x = 0; x < FWidth; ++x) row[x] = 0xFF000000u | PixelRgb(x, y);
    }
  }
  return image;
}
