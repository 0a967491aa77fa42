// Deflate glue and checksums.
#include "pdf/support/Deflate.h"

#include "pdf/support/PdfErrors.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <zlib.h>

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

voidpf ZAlloc(voidpf, uInt items, uInt size) { return std::calloc(items, size); }
void ZFree(voidpf, voidpf block) { std::free(block); }

constexpr std::size_t kOutputBuffer = 65536;

}  // namespace

std::uint32_t Adler32(std::uint32_t start, const void* buffer, std::size_t length) {
  if (!buffer) return 1;
  constexpr std::uint32_t kBase = 65521;
  std::uint32_t a = start & 0xFFFF, b = start >> 16;
  auto p = static_cast<const unsigned char*>(buffer);
  while (length > 0) {
    std::size_t block = length < 5552 ? length : 5552;
    length -= block;
    for (std::size_t i = 0; i < block; ++i) {
      a += p[i];
      b += a;
    }
    p += block;
    a %= kBase;
    b %= kBase;
  }
  return b << 16 | a;
}

std::uint32_t Crc32(std::uint32_t start, const void* buffer, std::size_t length) {
  if (!buffer) return start;
  const TCrcTables& t = CrcTables();
  auto p = static_cast<const unsigned char*>(buffer);
  std::uint32_t c = ~start;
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
