// Three-byte pixel rows, four pixels (three 32-bit words) at a time on little-endian machines:
// each block is copied in and out whole, so the inner loops make one step for four pixels.
#include "platform/image/PackedPixels.h"

#include <bit>
#include <cstring>

namespace {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Four pixels as values and as the three words their three-byte form makes. By value, so that
// the sanitizers' builds check no pointers in the inner loops.
struct TFour {
  std::uint32_t v0, v1, v2, v3;
};
struct TThree {
  std::uint32_t w0, w1, w2;
};

// The four values' low three bytes, in turn (in memory order on a little-endian machine).
TThree Packed(TFour v) {
  return {(v.v0 & 0xFFFFFFu) | v.v1 << 24, (v.v1 >> 8 & 0xFFFFu) | v.v2 << 16, (v.v2 >> 16 & 0xFFu) | v.v3 << 8};
}

// The reverse: four values with a zero top byte.
TFour Unpacked(TThree w) {
  return {w.w0 & 0xFFFFFFu, w.w0 >> 24 | (w.w1 & 0xFFFFu) << 8, w.w1 >> 16 | (w.w2 & 0xFFu) << 16, w.w2 >> 8};
}

std::uint32_t RedBlueSwapped(std::uint32_t v) { return (v >> 16 & 0xFFu) | (v & 0xFF00u) | (v & 0xFFu) << 16; }

}  // namespace

void PixelsToBgr(const std::uint32_t* pixels, std::size_t count, std::uint8_t* out) {
  std::size_t i = 0;
  if constexpr (kLittleEndian) {
    for (; i + 4 <= count; i += 4) {
      TFour v;
      std::memcpy(&v, pixels + i, sizeof v);
      const TThree w = Packed(v);
      std::memcpy(out + 3 * i, &w, sizeof w);
    }
  }
  for (; i < count; ++i) {
    out[3 * i] = std::uint8_t(pixels[i]);
    out[3 * i + 1] = std::uint8_t(pixels[i] >> 8);
    out[3 * i + 2] = std::uint8_t(pixels[i] >> 16);
  }
}

void BgrToPixels(const std::uint8_t* bytes, std::size_t count, std::uint32_t* out) {
  std::size_t i = 0;
  if constexpr (kLittleEndian) {
    for (; i + 4 <= count; i += 4) {
      TThree w;
      std::memcpy(&w, bytes + 3 * i, sizeof w);
      TFour v = Unpacked(w);
      v.v0 |= 0xFF000000u, v.v1 |= 0xFF000000u, v.v2 |= 0xFF000000u, v.v3 |= 0xFF000000u;
      std::memcpy(out + i, &v, sizeof v);
    }
  }
  for (; i < count; ++i)
    out[i] = 0xFF000000u | std::uint32_t(bytes[3 * i + 2]) << 16 | std::uint32_t(bytes[3 * i + 1]) << 8 |
             bytes[3 * i];
}

void SwapBgrRgb(const std::uint8_t* bytes, std::size_t count, std::uint8_t* out) {
  std::size_t i = 0;
  if constexpr (kLittleEndian) {
    for (; i + 4 <= count; i += 4) {
      TThree w;
      std::memcpy(&w, bytes + 3 * i, sizeof w);
      const TFour v = Unpacked(w);
      w = Packed({RedBlueSwapped(v.v0), RedBlueSwapped(v.v1), RedBlueSwapped(v.v2), RedBlueSwapped(v.v3)});
      std::memcpy(out + 3 * i, &w, sizeof w);
    }
  }
  for (; i < count; ++i) {
    out[3 * i] = bytes[3 * i + 2];
    out[3 * i + 1] = bytes[3 * i + 1];
    out[3 * i + 2] = bytes[3 * i];
  }
}
