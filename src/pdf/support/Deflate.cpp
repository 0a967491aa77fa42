// Deflate glue and checksums.
#include "pdf/support/Deflate.h"

#include "pdf/support/PdfErrors.h"
#include "pdf/support/WideSums.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QB_CRC_FOLDING 1
#include <immintrin.h>
#endif

namespace {

using TCrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// Table 0 is the reflected table of 0xEDB88320; table k advances table k-1 by one byte.
const TCrcTables& CrcTables() {
  static const TCrcTables tables = [] {
    TCrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
      for (std::size_t i = 0; i < 256; ++i)
        t[k][i] = t[0][t[k - 1][i] & 0xFF] ^ (t[k - 1][i] >> 8);
    return t;
  }();
  return tables;
}

#if defined(QB_CRC_FOLDING)
// One 16-byte block folded over the next.
__attribute__((target("pclmul,sse4.1"))) inline __m128i FoldBlock(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// The four blocks folded 64 bytes a step, folded into one, on with the whole 16-byte blocks
// that are left (length, a multiple of 16), and reduced to the CRC.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FinishFoldCrc32(__m128i x1, __m128i x2, __m128i x3, __m128i x4,
                                                                       const unsigned char* p, std::size_t length) {
  // The constants of the reflected polynomial 0xEDB88320: x^(128+32), x^(128-32) for the
  // one-block fold, x^64 for 64 bits to 32, and P with its Barrett quotient.
  alignas(16) static const std::uint64_t k3k4[2] = {0x01751997d0u, 0x00ccaa009eu};
  alignas(16) static const std::uint64_t k5k0[2] = {0x0163cd6124u, 0};
  alignas(16) static const std::uint64_t poly[2] = {0x01db710641u, 0x01f7011641u};
  __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
  x1 = FoldBlock(x1, k, x2);
  x1 = FoldBlock(x1, k, x3);
  x1 = FoldBlock(x1, k, x4);
  for (; length >= 16; p += 16, length -= 16) x1 = FoldBlock(x1, k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  // 128 bits to 64, to 32, then the Barrett reduction.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  x2 = _mm_clmulepi64_si128(x1, k, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
  k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), x2);
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
  x2 = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10), low32);
  x1 = _mm_xor_si128(x1, _mm_clmulepi64_si128(x2, k, 0x00));
  return std::uint32_t(_mm_extract_epi32(x1, 1));
}

// x^(4*128+32), x^(4*128-32) mod P: the four-block fold.
alignas(16) constexpr std::uint64_t kFoldFour[2] = {0x0154442bd4u, 0x01c6e41596u};

// Whole 16-byte blocks (at least 64 bytes, a multiple of 16) folded with carry-less multiplies;
// crc is the running value as the tables keep it (inverted), and so is the result.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FoldCrc32(std::uint32_t crc, const unsigned char* p, std::size_t length) {
  __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
  __m128i x4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
  x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(int(crc)));
  const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFoldFour));
  p += 64;
  length -= 64;
  for (; length >= 64; p += 64, length -= 64) {
    x1 = FoldBlock(x1, k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    x2 = FoldBlock(x2, k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
    x3 = FoldBlock(x3, k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)));
    x4 = FoldBlock(x4, k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)));
  }
  return FinishFoldCrc32(x1, x2, x3, x4, p, length);
}

#if defined(QB_WIDE_SUMS)
// As FoldCrc32, with the four-block fold two blocks an instruction: the first and second block
// in one 256-bit vector, the third and fourth in another, folded with the same constants.
__attribute__((target("avx2,vpclmulqdq,pclmul,sse4.1"))) std::uint32_t WideFoldCrc32(std::uint32_t crc,
                                                                                   const unsigned char* p,
                                                                                   std::size_t length) {
  __m256i y12 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  __m256i y34 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  y12 = _mm256_xor_si256(y12, _mm256_zextsi128_si256(_mm_cvtsi32_si128(int(crc))));
  const __m256i k = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kFoldFour)));
  p += 64;
  length -= 64;
  for (; length >= 64; p += 64, length -= 64) {
    const __m256i next12 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i next34 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    y12 = _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(y12, k, 0x00), _mm256_clmulepi64_epi128(y12, k, 0x11)),
                           next12);
    y34 = _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(y34, k, 0x00), _mm256_clmulepi64_epi128(y34, k, 0x11)),
                           next34);
  }
  return FinishFoldCrc32(_mm256_castsi256_si128(y12), _mm256_extracti128_si256(y12, 1), _mm256_castsi256_si128(y34),
                         _mm256_extracti128_si256(y34, 1), p, length);
}
#endif

bool CanFoldCrc32() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return can;
}
#endif

voidpf ZAlloc(voidpf, uInt items, uInt size) { return std::calloc(items, size); }
void ZFree(voidpf, voidpf block) { std::free(block); }

constexpr std::size_t kOutputBuffer = 65536;

}  // namespace

namespace {

constexpr std::uint32_t kAdlerBase = 65521;
// The most bytes between two reductions for which b cannot overflow (347 chunks of 16).
constexpr std::size_t kAdlerBlock = 5552;

#if defined(QB_WIDE_SUMS)
// The sum of the eight 32-bit lanes.
__attribute__((target("avx2"))) std::uint64_t LaneTotal(__m256i v) {
  std::uint32_t lanes[8];
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), v);
  std::uint64_t sum = 0;
  for (std::uint32_t lane : lanes) sum += lane;
  return sum;
}

// Whole chunks of 32 bytes at once, as the 16-byte steps of Adler32: a gains their sum; b gains
// a for every byte, 32 times the sum of the chunks before each chunk, and each byte j of a chunk
// 32 - j times (the weights multiplied in pairs as 16-bit sums, which stay below 63 * 255).
// Takes whole chunks and gives how many bytes it took.
__attribute__((target("avx2"))) std::size_t AdlerChunks(const unsigned char* p, std::size_t length,
                                                        std::uint32_t& a, std::uint32_t& b) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                                           13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  std::size_t taken = 0;
  while (length - taken >= 32) {
    const std::size_t chunks = std::min(length - taken, kAdlerBlock) / 32;
    __m256i sum = zero, before = zero, weighted = zero;
    for (std::size_t c = 0; c < chunks; ++c, p += 32) {
      const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      before = _mm256_add_epi32(before, sum);
      sum = _mm256_add_epi32(sum, _mm256_sad_epu8(x, zero));
      weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(x, weights), ones));
    }
    b = std::uint32_t((b + 32 * chunks * a + 32 * LaneTotal(before) + LaneTotal(weighted)) % kAdlerBase);
    a = std::uint32_t((a + LaneTotal(sum)) % kAdlerBase);
    taken += 32 * chunks;
  }
  return taken;
}
#endif

}  // namespace

std::uint32_t Adler32(std::uint32_t start, const void* buffer, std::size_t length) {
  if (!buffer) return 1;
  std::uint32_t a = start & 0xFFFF, b = start >> 16;
  auto p = static_cast<const unsigned char*>(buffer);
#if defined(QB_WIDE_SUMS)
  if (length >= 32 && HasWideSums()) {
    const std::size_t taken = AdlerChunks(p, length, a, b);
    p += taken;
    length -= taken;
  }
#endif
#if defined(__SSE2__)
  // Whole chunks of 16 bytes at once: a gains their sum; b gains a for every byte, 16 times the
  // sum of the chunks before each chunk, and each byte j of a chunk 16 - j times.
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_set_epi16(9, 10, 11, 12, 13, 14, 15, 16);
  const __m128i weightsHigh = _mm_set_epi16(1, 2, 3, 4, 5, 6, 7, 8);
  auto total = [](__m128i v) {
    std::uint32_t lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), v);
    return std::uint64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
  };
  while (length >= 16) {
    const std::size_t chunks = std::min(length, kAdlerBlock) / 16;
    __m128i sum = zero, before = zero, weighted = zero;
    for (std::size_t c = 0; c < chunks; ++c, p += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      before = _mm_add_epi32(before, sum);
      sum = _mm_add_epi32(sum, _mm_sad_epu8(x, zero));
      weighted = _mm_add_epi32(weighted, _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(x, zero), weightsLow),
                                                       _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), weightsHigh)));
    }
    b = std::uint32_t((b + 16 * chunks * a + 16 * total(before) + total(weighted)) % kAdlerBase);
    a = std::uint32_t((a + total(sum)) % kAdlerBase);
    length -= 16 * chunks;
  }
#endif
  while (length > 0) {
    std::size_t block = length < kAdlerBlock ? length : kAdlerBlock;
    length -= block;
    for (std::size_t i = 0; i < block; ++i) {
      a += p[i];
      b += a;
    }
    p += block;
    a %= kAdlerBase;
    b %= kAdlerBase;
  }
  return b << 16 | a;
}

std::uint32_t Crc32(std::uint32_t start, const void* buffer, std::size_t length) {
  if (!buffer) return start;
  const TCrcTables& t = CrcTables();
  auto p = static_cast<const unsigned char*>(buffer);
  std::uint32_t c = ~start;
#if defined(QB_CRC_FOLDING)
  // Long buffers go 64 bytes a step where the processor multiplies without carries (an image's
  // rows for its fingerprint, say); the tables take what is left.
  if (length >= 64 && CanFoldCrc32()) {
    const std::size_t blocks = length & ~std::size_t(15);
#if defined(QB_WIDE_SUMS)
    c = HasWideFolds() ? WideFoldCrc32(c, p, blocks) : FoldCrc32(c, p, blocks);
#else
    c = FoldCrc32(c, p, blocks);
#endif
    p += blocks;
    length -= blocks;
  }
#endif
  while (length > 0 && reinterpret_cast<std::uintptr_t>(p) % 4 != 0) {
    c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    --length;
  }
  while (length >= 8) {
    std::uint32_t lo = c ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                            std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    p += 8;
    length -= 8;
  }
  while (length-- > 0) c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return ~c;
}

int CheckZlibResult(int code, std::initializer_list<int> accepted) {
  if (code == Z_MEM_ERROR) throw std::bad_alloc();
  for (int ok : accepted)
    if (code == ok) return code;
  throw EDeflateError(Format(u"VyrZip: deflate error %d", {IntToStr(code)}));
}

std::int64_t CompressStream(const void* source, std::size_t length, THeapMemoryStream& dest,
                            int level, bool zlibFormat) {
  z_stream z;
  std::memset(&z, 0, sizeof z);
  z.zalloc = ZAlloc;
  z.zfree = ZFree;
  if (deflateInit2(&z, level, Z_DEFLATED, zlibFormat ? 15 : -15, 8, Z_DEFAULT_STRATEGY) < 0)
    return 0;
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, deflateEnd);
  auto out = std::make_unique<unsigned char[]>(kOutputBuffer);
  std::int64_t total = 0;
  const unsigned char* in = static_cast<const unsigned char*>(source);
  std::size_t left = length;
  int result;
  do {
    // zlib counts input in 32-bit units: feed large sources in slices.
    if (z.avail_in == 0 && left > 0) {
      uInt slice = left > 0x40000000u ? 0x40000000u : uInt(left);
      z.next_in = const_cast<Bytef*>(in);
      z.avail_in = slice;
      in += slice;
      left -= slice;
    }
    z.next_out = out.get();
    z.avail_out = uInt(kOutputBuffer);
    result = CheckZlibResult(deflate(&z, left > 0 ? Z_NO_FLUSH : Z_FINISH),
                             {Z_OK, Z_STREAM_END, Z_BUF_ERROR});
    std::size_t used = kOutputBuffer - z.avail_out;
    if (used > 0) dest.WriteBuffer(out.get(), std::int64_t(used));
    total += std::int64_t(used);
  } while (result != Z_STREAM_END);
  return total;
}
