// Three-byte pixel rows. Where the processor shuffles bytes (SSSE3), sixteen pixels a step, in
// registers; elsewhere, and for what is left of a row, four pixels (three 32-bit words) a step on
// little-endian machines. The words are loaded and stored one at a time (gathering them in a block
// on the stack and copying it out whole made each block wait for its own stores to reach memory).
#include "platform/image/PackedPixels.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QB_PIXEL_SHUFFLES 1
#include <immintrin.h>
#endif

namespace {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

std::uint32_t Load32(const void* at) {
  std::uint32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}
void Store32(void* at, std::uint32_t v) { std::memcpy(at, &v, sizeof v); }

// Four values' low three bytes, in turn (in memory order on a little-endian machine), as three
// words at Out.
void StorePacked(std::uint32_t v0, std::uint32_t v1, std::uint32_t v2, std::uint32_t v3, std::uint8_t* out) {
  Store32(out, (v0 & 0xFFFFFFu) | v1 << 24);
  Store32(out + 4, (v1 >> 8 & 0xFFFFu) | v2 << 16);
  Store32(out + 8, (v2 >> 16 & 0xFFu) | v3 << 8);
}

// The reverse: the four values with a zero top byte that the three words at Bytes hold.
struct TFour {
  std::uint32_t v0, v1, v2, v3;
};
TFour LoadUnpacked(const std::uint8_t* bytes) {
  const std::uint32_t w0 = Load32(bytes), w1 = Load32(bytes + 4), w2 = Load32(bytes + 8);
  return {w0 & 0xFFFFFFu, w0 >> 24 | (w1 & 0xFFFFu) << 8, w1 >> 16 | (w2 & 0xFFu) << 16, w2 >> 8};
}

std::uint32_t RedBlueSwapped(std::uint32_t v) { return (v >> 16 & 0xFFu) | (v & 0xFF00u) | (v & 0xFFu) << 16; }

#if defined(QB_PIXEL_SHUFFLES)
bool CanShuffleBytes() {
  static const bool can = __builtin_cpu_supports("ssse3");
  return can;
}

// Four groups of twelve bytes, each in the low twelve bytes of its register, as the 48 bytes
// they make in turn.
__attribute__((target("ssse3"))) void StoreTwelves(__m128i a, __m128i b, __m128i c, __m128i d, std::uint8_t* out) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(a, _mm_slli_si128(b, 12)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
}

// The reverse: the 48 bytes at Bytes as four groups of twelve, each at the bottom of its register
// (the top four bytes hold whatever follows it).
struct TTwelves {
  __m128i a, b, c, d;
};
__attribute__((target("ssse3"))) TTwelves LoadTwelves(const std::uint8_t* bytes) {
  const __m128i in0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i in1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16));
  const __m128i in2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 32));
  return {in0, _mm_alignr_epi8(in1, in0, 12), _mm_alignr_epi8(in2, in1, 8), _mm_srli_si128(in2, 4)};
}

// Each returns how many pixels it did: whole steps of sixteen.
__attribute__((target("ssse3"))) std::size_t PixelsToBgrShuffled(const std::uint32_t* pixels, std::size_t count,
                                                                  std::uint8_t* out) {
  const __m128i pick = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const auto* in = reinterpret_cast<const __m128i*>(pixels + i);
    StoreTwelves(_mm_shuffle_epi8(_mm_loadu_si128(in), pick), _mm_shuffle_epi8(_mm_loadu_si128(in + 1), pick),
                 _mm_shuffle_epi8(_mm_loadu_si128(in + 2), pick), _mm_shuffle_epi8(_mm_loadu_si128(in + 3), pick),
                 out + 3 * i);
  }
  return i;
}

__attribute__((target("ssse3"))) std::size_t BgrToPixelsShuffled(const std::uint8_t* bytes, std::size_t count,
                                                                  std::uint32_t* out) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(std::int32_t(0xFF000000u));
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const TTwelves t = LoadTwelves(bytes + 3 * i);
    auto* to = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(to, _mm_or_si128(_mm_shuffle_epi8(t.a, spread), opaque));
    _mm_storeu_si128(to + 1, _mm_or_si128(_mm_shuffle_epi8(t.b, spread), opaque));
    _mm_storeu_si128(to + 2, _mm_or_si128(_mm_shuffle_epi8(t.c, spread), opaque));
    _mm_storeu_si128(to + 3, _mm_or_si128(_mm_shuffle_epi8(t.d, spread), opaque));
  }
  return i;
}

__attribute__((target("ssse3"))) std::size_t SwapBgrRgbShuffled(const std::uint8_t* bytes, std::size_t count,
                                                                 std::uint8_t* out) {
  const __m128i swap = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, -1, -1, -1, -1);
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const TTwelves t = LoadTwelves(bytes + 3 * i);
    StoreTwelves(_mm_shuffle_epi8(t.a, swap), _mm_shuffle_epi8(t.b, swap), _mm_shuffle_epi8(t.c, swap),
                 _mm_shuffle_epi8(t.d, swap), out + 3 * i);
  }
  return i;
}
#endif

}  // namespace

void PixelsToBgr(const std::uint32_t* pixels, std::size_t count, std::uint8_t* out) {
  std::size_t i = 0;
#if defined(QB_PIXEL_SHUFFLES)
  if (CanShuffleBytes()) i = PixelsToBgrShuffled(pixels, count, out);
#endif
  if constexpr (kLittleEndian) {
    for (; i + 4 <= count; i += 4) StorePacked(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3], out + 3 * i);
  }
  for (; i < count; ++i) {
    out[3 * i] = std::uint8_t(pixels[i]);
    out[3 * i + 1] = std::uint8_t(pixels[i] >> 8);
    out[3 * i + 2] = std::uint8_t(pixels[i] >> 16);
  }
}

void BgrToPixels(const std::uint8_t* bytes, std::size_t count, std::uint32_t* out) {
  std::size_t i = 0;
#if defined(QB_PIXEL_SHUFFLES)
  if (CanShuffleBytes()) i = BgrToPixelsShuffled(bytes, count, out);
#endif
  if constexpr (kLittleEndian) {
    for (; i + 4 <= count; i += 4) {
      const TFour v = LoadUnpacked(bytes + 3 * i);
      out[i] = v.v0 | 0xFF000000u, out[i + 1] = v.v1 | 0xFF000000u;
      out[i + 2] = v.v2 | 0xFF000000u, out[i + 3] = v.v3 | 0xFF000000u;
    }
  }
  for (; i < count; ++i)
    out[i] = 0xFF000000u | std::uint32_t(bytes[3 * i + 2]) << 16 | std::uint32_t(bytes[3 * i + 1]) << 8 |
             bytes[3 * i];
}

void SwapBgrRgb(const std::uint8_t* bytes, std::size_t count, std::uint8_t* out) {
  std::size_t i = 0;
#if defined(QB_PIXEL_SHUFFLES)
  if (CanShuffleBytes()) i = SwapBgrRgbShuffled(bytes, count, out);
#endif
  if constexpr (kLittleEndian) {
    for (; i + 4 <= count; i += 4) {
      const TFour v = LoadUnpacked(bytes + 3 * i);
      StorePacked(RedBlueSwapped(v.v0), RedBlueSwapped(v.v1), RedBlueSwapped(v.v2), RedBlueSwapped(v.v3), out + 3 * i);
    }
  }
  for (; i < count; ++i) {
    out[3 * i] = bytes[3 * i + 2];
    out[3 * i + 1] = bytes[3 * i + 1];
    out[3 * i + 2] = bytes[3 * i];
  }
}
