// Bitmap file reading and writing. Every length is checked against the bytes present before
// anything is allocated.
#include "platform/BmpCodec.h"

#include "platform/Graphics.h"

#include <bit>
#include <vector>

namespace {

// Converts between bitmap file bytes and a TPixelImage whose pixels are 0xFFRRGGBB. ReadBmp works
// through the headers, channel masks, palette and pixel rows in that order, and each stage relies
// on the bounds the earlier ones have checked; bad input ends in an EInvalidGraphic exception.
// WriteBmp produces one fixed form, 24 bits per pixel without a palette, and drops the alpha byte.
// The limit below caps width times height before the image is created.
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 28;

[[noreturn]] void Invalid() { throw EInvalidGraphic(kSInvalidBitmap); }

std::uint32_t U16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

// Scales a masked channel to 8 bits.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask) {
  // An absent mask means the channel is 0; it also has to be caught here because its maximum would
  // be 0 and the division would fail.
  if (!mask) return 0;
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask >> shift);
  std::uint32_t v = (value & mask) >> shift;
  // Shifting a 32-bit one by 32 is undefined, hence the separate case for a full mask.
  std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
  // Adding half the maximum rounds to nearest. In a 5-bit channel 31 gives 255 and 16 gives (4080
  // + 15) / 31 = 132. The product needs 64 bits for wide masks.
  return static_cast<std::uint32_t>((std::uint64_t(v) * 255 + max / 2) / max);
}

// Appends the low bytes of v, lowest first, as the format's little-endian fields need.
void Put(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

TPixelImage ReadBmp(const std::uint8_t* data, std::size_t size) {
  // 26 bytes are the file header and the smallest info header, so the header size and all fields
  // of the 12-byte form can be read after this check.
  if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') Invalid();
  std::uint32_t offBits = U32(data + 10);
  const std::uint8_t* info = data + 14;
  std::size_t infoLeft = size - 14;
  std::uint32_t headerSize = U32(info);
  if (headerSize < 12 || headerSize > infoLeft) Invalid();
  std::int64_t width, height;
  unsigned bitCount, compression = 0, colorsUsed = 0;
  bool core = headerSize == 12;
  if (core) {
    width = U16(info + 4);
    height = static_cast<std::int16_t>(U16(info + 6));
    bitCount = U16(info + 10);
  } else {
    if (headerSize < 40) Invalid();
    width = static_cast<std::int32_t>(U32(info + 4));
    height = static_cast<std::int32_t>(U32(info + 8));
    bitCount = U16(info + 14);
    compression = U32(info + 16);
    colorsUsed = U32(info + 32);
  }
  // A negative height marks rows stored from the top down. Being held in 64 bits, even the
  // smallest 32-bit height can be negated, and the product below cannot overflow.
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width * height > kMaxPixels) Invalid();
  std::uint32_t masks[3] = {0, 0, 0};
  std::size_t afterHeader = 14 + headerSize;
  if (compression == 3) {  // bit fields
    if (bitCount != 16 && bitCount != 32) Invalid();
    // A header of 52 bytes or more contains the masks; with a shorter one they follow it, and the
    // palette or pixel data position moves on by 12 bytes.
    if (headerSize >= 52) {
      masks[0] = U32(info + 40), masks[1] = U32(info + 44), masks[2] = U32(info + 48);
    } else {
      if (afterHeader + 12 > size) Invalid();
      masks[0] = U32(data + afterHeader), masks[1] = U32(data + afterHeader + 4),
      masks[2] = U32(data + afterHeader + 8);
      afterHeader += 12;
    }
  } else if (compression != 0) {
    Invalid();
  } else if (bitCount == 16) {
    // Uncompressed 16-bit pixels use five bits per channel, with the top bit unused.
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  }
  std::vector<std::uint32_t> palette;
  if (bitCount <= 8) {
    if (bitCount != 1 && bitCount != 4 && bitCount != 8) Invalid();
    // A count of 0 stands for the full palette, such as 16 entries at 4 bits.
    std::size_t entries = colorsUsed ? colorsUsed : (1u << bitCount);
    if (entries > 256) Invalid();
    // The 12-byte header form stores blue, green and red; the others add a fourth byte, which is
    // ignored here.
    std::size_t entrySize = core ? 3 : 4;
    if (afterHeader + entries * entrySize > size) Invalid();
    for (std::size_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = data + afterHeader + i * entrySize;
      palette.push_back(0xFF000000u | (e[2] << 16) | (e[1] << 8) | e[0]);
    }
  } else if (bitCount != 16 && bitCount != 24 && bitCount != 32) {
    Invalid();
  }
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, stored as 16.
  std::int64_t stride = ((width * bitCount + 31) / 32) * 4;
  // The offset is tested first, because size - offBits is unsigned and would wrap if the offset
  // lay past the end.
  if (offBits > size || stride * height > static_cast<std::int64_t>(size - offBits)) Invalid();
  TPixelImage image(static_cast<int>(width), static_cast<int>(height));
  for (std::int64_t row = 0; row < height; ++row) {
    const std::uint8_t* src = data + offBits + row * stride;
    int y = static_cast<int>(topDown ? row : height - 1 - row);
    std::uint32_t* dst = image.ScanLine(y);
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t px;
      switch (bitCount) {
        case 1: case 4: case 8: {
          std::int64_t bit = x * bitCount;
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12, so it
          // is byte 1 with shift 0, the low half.
          unsigned index = (src[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
          // A file may declare fewer colours than its pixels can index; such an index becomes
          // opaque black.
          px = index < palette.size() ? palette[index] : 0xFF000000u;
          break;
        }
        case 16: {
          std::uint32_t v = U16(src + 2 * x);
          px = 0xFF000000u | (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) |
               Channel(v, masks[2]);
          break;
        }
        case 24:
          px = 0xFF000000u | (src[3 * x + 2] << 16) | (src[3 * x + 1] << 8) | src[3 * x];
          break;
        default: {
          std::uint32_t v = U32(src + 4 * x);
          // Without bit fields the top byte is discarded and the pixel made opaque, so no
          // transparency is taken from the file.
          px = compression == 3 ? 0xFF000000u | (Channel(v, masks[0]) << 16) |
                                      (Channel(v, masks[1]) << 8) | Channel(v, masks[2])
                                : 0xFF000000u | (v & 0xFFFFFF);
        }
      }
      dst[x] = px;
    }
  }
  return image;
}

std::string WriteBmp(const TPixelImage& image) {
  int w = image.Width(), h = image.Height();
  std::uint32_t stride = ((static_cast<std::uint32_t>(w) * 24 + 31) / 32) * 4;
  std::uint32_t bits = stride * static_cast<std::uint32_t>(h);
  std::string s;
  s.reserve(54 + bits);
  s += "BM";
  // The two headers take 14 + 40 = 54 bytes and the pixels follow directly, so 54 is also the
  // pixel offset written below. A 1 by 1 image has a 4-byte row and makes 58 bytes.
  Put(s, 54 + bits, 4);
  Put(s, 0, 4);
  Put(s, 54, 4);
  Put(s, 40, 4);
  Put(s, static_cast<std::uint32_t>(w), 4);
  // The height is written as positive, which declares bottom-up rows and must agree with the loop
  // below running from the last row to the first.
  Put(s, static_cast<std::uint32_t>(h), 4);
  Put(s, 1, 2);
  Put(s, 24, 2);
  Put(s, 0, 4);
  Put(s, bits, 4);
  Put(s, 3780, 4);  // 96 pixels per inch
  Put(s, 3780, 4);
  Put(s, 0, 4);
  Put(s, 0, 4);
  for (int y = h - 1; y >= 0; --y) {
    const std::uint32_t* row = image.ScanLine(y);
    // Writing the low three bytes of 0xRRGGBB lowest first gives the blue, green, red order of the
    // file.
    for (int x = 0; x < w; ++x) Put(s, row[x] & 0xFFFFFF, 3);
    for (std::uint32_t pad = static_cast<std::uint32_t>(w) * 3; pad < stride; ++pad) s += '\0';
  }
  return s;
}
