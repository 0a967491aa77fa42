// BMP: uncompressed and bit-field images of 1 to 32 bits per pixel, and run-length encoded ones
// of 4 and 8 bits; written as 24 or 32 bits. Every length is checked against the bytes present
// before it is used.
#include "platform/image/BmpCodec.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/ByteOrder.h"
#include "platform/runtime/Exceptions.h"

#include "platform/image/ImageCodecs_p.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

namespace {

std::uint32_t Le(std::string_view d, std::size_t at, int bytes) {
  return static_cast<std::uint32_t>(ReadUnsigned(d.data() + at, bytes, TByteOrder::LittleEndian));
}

struct TBmpHeader {
  std::int64_t width = 0, height = 0;
  bool topDown = false;
  int bpp = 0;
  std::uint32_t compression = 0;
  std::uint32_t masks[4] = {};  // red, green, blue, alpha
  std::size_t paletteAt = 0, paletteCount = 0, paletteEntry = 4;
  std::size_t pixelsAt = 0;
};

TImageCodecStatus ParseHeader(std::string_view d, TBmpHeader& h) {
  if (d.size() < 26) return TImageCodecStatus::Truncated;
  if (d[0] != 'B' || d[1] != 'M') return TImageCodecStatus::Corrupt;
  h.pixelsAt = Le(d, 10, 4);
  std::uint32_t infoSize = Le(d, 14, 4);
  if (infoSize == 12) {
    h.width = Le(d, 18, 2);
    h.height = Le(d, 20, 2);
    h.bpp = int(Le(d, 24, 2));
    h.paletteEntry = 3;
  } else if (infoSize >= 40 && infoSize <= 1024) {
    if (d.size() < 14 + std::size_t(infoSize)) return TImageCodecStatus::Truncated;
    h.width = std::int32_t(Le(d, 18, 4));
    h.height = std::int32_t(Le(d, 22, 4));
    h.bpp = int(Le(d, 28, 2));
    h.compression = Le(d, 30, 4);
    h.paletteCount = Le(d, 46, 4);
    if (h.compression == 3 || h.compression == 6) {  // bit fields, without or with alpha
      if (h.bpp != 16 && h.bpp != 32) return TImageCodecStatus::Corrupt;
      int count = h.compression == 6 ? 4 : 3;
      std::size_t at = infoSize >= 52 ? 54 : 14 + std::size_t(infoSize);
      if (infoSize >= 56) count = 4;
      if (d.size() < at + std::size_t(count) * 4) return TImageCodecStatus::Truncated;
      for (int i = 0; i < count; ++i) h.masks[i] = Le(d, at + std::size_t(i) * 4, 4);
      if (infoSize < 52) infoSize += std::uint32_t(count) * 4;
    }
  } else {
    return TImageCodecStatus::Corrupt;
  }
  if (h.height < 0) {
    h.topDown = true;
    h.height = -h.height;
  }
  if (!SizeAllowed(h.width, h.height)) return TImageCodecStatus::TooLarge;
  h.paletteAt = 14 + infoSize;
  if (h.bpp == 1 || h.bpp == 4 || h.bpp == 8) {
    if (h.paletteCount > 256) return TImageCodecStatus::Corrupt;
    if (h.paletteCount == 0) h.paletteCount = 1u << h.bpp;
  } else if (h.bpp == 16 || h.bpp == 24 || h.bpp == 32) {
    h.paletteCount = 0;
  } else {
    return TImageCodecStatus::Corrupt;
  }
  const bool runs = (h.compression == 1 && h.bpp == 8) || (h.compression == 2 && h.bpp == 4);
  if (h.compression != 0 && h.compression != 3 && h.compression != 6 && !runs)
    return TImageCodecStatus::Unsupported;  // embedded JPEG or PNG
  if (h.compression == 0 && h.bpp == 16) {
    h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
  } else if (h.compression == 0 && h.bpp >= 24) {
    h.masks[0] = 0xFF0000, h.masks[1] = 0x00FF00, h.masks[2] = 0x0000FF;
  }
  return TImageCodecStatus::Ok;
}

// One masked channel scaled to 8 bits.
struct TMaskChannel {
  std::uint32_t mask;
  int shift;
  std::uint64_t max;
  explicit TMaskChannel(std::uint32_t m)
      : mask(m), shift(m ? std::countr_zero(m) : 0),
        max((std::uint64_t(1) << std::popcount(m >> shift)) - 1) {}
  std::uint32_t Get(std::uint32_t px, std::uint32_t absent) const {
    if (!mask) return absent;
    std::uint64_t v = (px & mask) >> shift;
    return std::uint32_t((v * 255 + max / 2) / max);
  }
};

// Pixels at most this many times the bytes of run-length data: a run of two bytes gives up to
// 255 pixels, so a whole picture of runs is below half of it. A header claiming more is data cut
// short, as for uncompressed pixels; the decoded picture then takes at most 1 KiB a byte.
constexpr std::uint64_t kRunPixelsPerByte = 256;

// Run-length encoded indexes (8 bits a pixel, or 4 with two indexes taking turns in a run).
// Pixels the codes skip or leave before the end code keep the first colour of the palette; data
// that ends before the end code and before the last row fails as Truncated.
TImageCodecStatus DecodeRuns(std::string_view d, const TBmpHeader& h, const std::uint32_t* palette,
                             TPixelImage& out) {
  if (h.pixelsAt >= d.size()) return TImageCodecStatus::Truncated;
  const std::size_t end = d.size();
  if (std::uint64_t(h.width) * std::uint64_t(h.height) > (end - h.pixelsAt) * kRunPixelsPerByte)
    return TImageCodecStatus::Truncated;
  const int width = int(h.width), height = int(h.height);
  TGrowingRows rows(width, height, false);
  if (!rows.ReserveAll()) return TImageCodecStatus::TooLarge;
  for (int y = 0; y < height; ++y) std::fill_n(rows.Row(y), width, palette[0]);
  const bool four = h.bpp == 4;
  // Rows count from the bottom unless the height was negative.
  std::int64_t x = 0, line = 0;
  auto put = [&](unsigned index) {
    if (x < h.width && line < h.height)
      rows.Row(int(h.topDown ? line : h.height - 1 - line))[x] = palette[index];
    ++x;
  };
  std::size_t at = h.pixelsAt;
  bool ended = false;
  while (at + 2 <= end && line < h.height) {
    const unsigned count = std::uint8_t(d[at]), code = std::uint8_t(d[at + 1]);
    at += 2;
    if (count > 0) {
      for (unsigned i = 0; i < count; ++i) put(four ? (i % 2 ? code & 15 : code >> 4) : code);
    } else if (code == 0) {
      x = 0;
      ++line;
    } else if (code == 1) {
      ended = true;
      break;
    } else if (code == 2) {
      if (at + 2 > end) break;
      x += std::uint8_t(d[at]);
      line += std::uint8_t(d[at + 1]);
      at += 2;
    } else {
      // code indexes as they are, padded to a whole number of 16-bit words.
      const std::size_t bytes = four ? (code + 1) / 2 : code;
      if (at + bytes > end) break;
      for (unsigned i = 0; i < code; ++i) {
        const unsigned b = std::uint8_t(d[at + (four ? i / 2 : i)]);
        put(four ? (i % 2 ? b & 15 : b >> 4) : b);
      }
      at += (bytes + 1) & ~std::size_t(1);
    }
  }
  if (!ended && line < h.height) return TImageCodecStatus::Truncated;
  out = rows.Take();
  return out.Empty() ? TImageCodecStatus::TooLarge : TImageCodecStatus::Ok;
}

// withAlpha false: the alpha mask is ignored and every pixel comes out opaque.
TImageCodecStatus Decode(std::string_view d, TPixelImage& out, bool withAlpha) {
  TBmpHeader h;
  TImageCodecStatus status = ParseHeader(d, h);
  if (status != TImageCodecStatus::Ok) return status;
  if (!withAlpha) h.masks[3] = 0;
  std::uint32_t palette[256];
  std::fill(std::begin(palette), std::end(palette), 0xFF000000u);  // entries not in the file
  if (h.paletteAt + h.paletteCount * h.paletteEntry > d.size()) return TImageCodecStatus::Truncated;
  for (std::size_t i = 0; i < h.paletteCount; ++i)
    palette[i] = 0xFF000000u | (Le(d, h.paletteAt + i * h.paletteEntry, 3) & 0xFFFFFF);
  if (h.compression == 1 || h.compression == 2) return DecodeRuns(d, h, palette, out);
  std::uint64_t stride = ((std::uint64_t(h.width) * std::uint64_t(h.bpp) + 31) / 32) * 4;
  if (h.pixelsAt > d.size() || stride * std::uint64_t(h.height) > d.size() - h.pixelsAt)
    return TImageCodecStatus::Truncated;
  TMaskChannel r(h.masks[0]), g(h.masks[1]), b(h.masks[2]), a(h.masks[3]);
  TGrowingRows rows(int(h.width), int(h.height), false);
  for (std::int64_t y = 0; y < h.height; ++y) {
    std::uint32_t* row = rows.Row(int(h.topDown ? y : h.height - 1 - y));
    if (!row) return TImageCodecStatus::TooLarge;
    std::size_t at = h.pixelsAt + std::size_t(y * std::int64_t(stride));
    for (std::int64_t x = 0; x < h.width; ++x) {
      if (h.bpp <= 8) {
        std::size_t bit = std::size_t(x) * std::size_t(h.bpp);
        unsigned byte = std::uint8_t(d[at + bit / 8]);
        unsigned index = (byte >> (8 - h.bpp - bit % 8)) & ((1u << h.bpp) - 1);
        row[x] = palette[index];
      } else {
        std::uint32_t px = Le(d, at + std::size_t(x) * std::size_t(h.bpp / 8), h.bpp / 8);
        row[x] = (a.Get(px, 255) << 24) | (r.Get(px, 0) << 16) | (g.Get(px, 0) << 8) | b.Get(px, 0);
      }
    }
  }
  out = rows.Take();
  return out.Empty() ? TImageCodecStatus::TooLarge : TImageCodecStatus::Ok;
}

}  // namespace

TImageCodecStatus ReadBmpInfo(std::string_view data, TImageInfo& info) {
  TBmpHeader h;
  TImageCodecStatus status = ParseHeader(data, h);
  if (status != TImageCodecStatus::Ok && status != TImageCodecStatus::Unsupported) return status;
  info.format = TImageFileFormat::Bmp;
  info.width = int(h.width);
  info.height = int(h.height);
  info.hasAlpha = h.masks[3] != 0;
  info.indexed = h.bpp <= 8;
  // The header's pixels per metre, when the file is long enough to hold them.
  if (data.size() >= 46 && Le(data, 14, 4) >= 40) {
    std::uint32_t x = Le(data, 38, 4), y = Le(data, 42, 4);
    if (x > 0 && y > 0 && x < 1000000 && y < 1000000) {
      info.dpiX = DpiOfDpm(x);
      info.dpiY = DpiOfDpm(y);
    }
  }
  return TImageCodecStatus::Ok;
}

TImageCodecStatus DecodeBmp(std::string_view data, TPixelImage& out) {
  return Decode(data, out, true);
}

TImageCodecStatus DecodeRunLengthDib(std::string_view info, std::string_view runs, TPixelImage& out) {
  out = TPixelImage();
  if (info.size() < 40 || info.size() > 0xFFFF'FFFFu - 14 || runs.size() > 0xFFFF'FFFFu - 14 - info.size())
    return TImageCodecStatus::Corrupt;
  const std::uint32_t compression = Le(info, 16, 4), bpp = Le(info, 14, 2);
  if (!((compression == 1 && bpp == 8) || (compression == 2 && bpp == 4))) return TImageCodecStatus::Unsupported;
  // The file the record's bitmap would be: its header in front, the pixels right after the palette.
  std::string file = "BM";
  file.reserve(14 + info.size() + runs.size());
  for (const std::size_t word : {14 + info.size() + runs.size(), std::size_t(0), 14 + info.size()})
    AppendUnsigned(file, std::uint32_t(word), 4, TByteOrder::LittleEndian);
  file.append(info);
  file.append(runs);
  return Decode(file, out, false);
}

TImageCodecStatus EncodeBmp(const TPixelImage& image, const TImageEncodeOptions& o,
                            std::string& out) {
  const bool withAlpha = o.withAlpha;
  int bpp = withAlpha ? 32 : 24;
  std::uint64_t stride = ((std::uint64_t(image.Width()) * bpp + 31) / 32) * 4;
  std::uint64_t pixels = stride * std::uint64_t(image.Height());
  if (pixels + 54 > 0xFFFFFFFFu) return TImageCodecStatus::EncodeFailed;
  auto put = [&](std::uint32_t v, int bytes) { AppendUnsigned(out, v, bytes, TByteOrder::LittleEndian); };
  out.clear();
  out.reserve(std::size_t(54 + pixels));
  out += "BM";
  put(std::uint32_t(54 + pixels), 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(std::uint32_t(image.Width()), 4);
  put(std::uint32_t(image.Height()), 4);
  put(1, 2);
  put(std::uint32_t(bpp), 2);
  put(0, 4);
  put(std::uint32_t(pixels), 4);
  put(std::uint32_t(std::lround(DpmOfDpi(o.dpiX > 0 ? o.dpiX : 96))), 4);
  put(std::uint32_t(std::lround(DpmOfDpi(o.dpiY > 0 ? o.dpiY : 96))), 4);
  put(0, 4);
  put(0, 4);
  // The rows bottom up, each padded with zeros to the stride.
  const int width = image.Width();
  const std::size_t bytesPerPixel = std::size_t(bpp / 8);
  std::size_t at = out.size();
  out.resize(at + std::size_t(pixels));
  for (int y = image.Height() - 1; y >= 0; --y, at += std::size_t(stride)) {
    const std::uint32_t* row = image.ScanLine(y);
    char* p = out.data() + at;
    for (int x = 0; x < width; ++x, p += bytesPerPixel) {
      const std::uint32_t v = row[x];
      p[0] = char(v & 0xFF);
      p[1] = char(v >> 8 & 0xFF);
      p[2] = char(v >> 16 & 0xFF);
      if (withAlpha) p[3] = char(v >> 24);
    }
  }
  return TImageCodecStatus::Ok;
}

TPixelImage ReadBmp(const std::uint8_t* data, std::size_t size) {
  TPixelImage image;
  std::string_view bytes(reinterpret_cast<const char*>(data), data ? size : 0);
  if (Decode(bytes, image, false) != TImageCodecStatus::Ok) throw EInvalidGraphic(kSInvalidBitmap);
  return image;
}

std::string WriteBmp(const TPixelImage& image) {
  std::string out;
  if (EncodeBmp(image, TImageEncodeOptions(), out) != TImageCodecStatus::Ok) throw EInvalidGraphic(kSInvalidBitmap);
  return out;
}
