// The metafile player's bitmaps, regions and gradients.
#include "platform/gdi/MetafilePlayer_p.h"
#include "platform/image/ImageCodecs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

enum : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };
enum : std::uint32_t { AC_SRC_ALPHA = 1 };
constexpr std::int32_t kMaxSourceExtent = 1 << 24;
// Work of one band of a gradient rectangle beyond its pixels: a fill of its own.
constexpr std::int64_t kGradientBandWork = 256;
// Pixels of a region's rectangles copied on in a unit's time; of a region of more pixels than
// the caches hold, each written out to memory, fewer.
constexpr std::int64_t kCopiedRegionPixels = 4, kLargeCopiedRegionPixels = 2;
constexpr std::int64_t kCachedRegionPixels = std::int64_t(1) << 22;
enum : std::uint32_t { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1, GRADIENT_FILL_TRIANGLE = 2 };

// The value of the bits of mask in pixel, scaled to 0..255.
std::uint32_t MaskValue(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  std::uint64_t top = mask >> shift, v = (pixel & mask) >> shift;
  return std::uint32_t(v * 255 / top);
}

std::uint32_t Blend(std::uint32_t src, std::uint32_t dst, std::uint32_t alpha, bool premultiplied) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    std::uint32_t s = src >> shift & 0xFF, d = dst >> shift & 0xFF;
    std::uint32_t v = premultiplied ? std::min<std::uint32_t>(255, s + (d * (255 - alpha) + 127) / 255)
                                    : (s * alpha + d * (255 - alpha) + 127) / 255;
    out |= v << shift;
  }
  return out;
}

// A one-bit mask bitmap of a record: its bits, a byte a pixel, top row first; false when the
// record holds none that reads.
bool ReadMaskBits(const TEmfRecord& r, std::uint32_t bmiOffset, std::uint32_t bmiSize, std::uint32_t bitsOffset,
                  std::uint32_t bitsSize, int& width, int& height, std::vector<std::uint8_t>& bits) {
  if (bmiSize < 40 || !r.Has(bmiOffset, bmiSize) || !r.Has(bitsOffset, bitsSize)) return false;
  const std::int32_t w = r.I32(bmiOffset + 4), h = r.I32(bmiOffset + 8);
  if (r.U16(bmiOffset + 14) != 1 || r.U32(bmiOffset + 16) != BI_RGB || w <= 0 || h == 0 || h == INT32_MIN)
    return false;
  const std::int64_t rows = std::abs(std::int64_t(h)), stride = (std::int64_t(w) + 31) / 32 * 4;
  if (stride * rows > std::int64_t(bitsSize)) return false;
  width = w;
  height = int(rows);
  bits.assign(std::size_t(w) * std::size_t(rows), 0);
  for (std::int64_t y = 0; y < rows; ++y) {
    // A positive height stores the bottom row first.
    const std::int64_t stored = h > 0 ? rows - 1 - y : y;
    const std::size_t row = bitsOffset + std::size_t(stored * stride);
    for (std::int32_t x = 0; x < w; ++x)
      bits[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
          std::uint8_t(static_cast<unsigned char>(r.Bytes[row + std::size_t(x / 8)]) >> (7 - x % 8) & 1);
  }
  return true;
}
}  // namespace

bool ReadRegionRects(const TEmfRecord& r, std::size_t offset, std::uint32_t size,
                     std::vector<TRect>& rects) {
  if (size < 32 || !r.Has(offset, size)) return false;
  std::uint32_t header = r.U32(offset), count = r.U32(offset + 8);
  if (header < 32 || header > size || count > kMaxMetafileRegionRects ||
      std::uint64_t(count) * 16 > size - header)
    return false;
  rects.clear();
  rects.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    TRect q = r.Rect(offset + header + 16 * std::size_t(i));
    if (!q.IsEmpty()) rects.push_back(q);
  }
  return true;
}

bool DecodeMetaDib(const TEmfRecord& r, std::uint32_t bmiOffset, std::uint32_t bmiSize,
                   std::uint32_t bitsOffset, std::uint32_t bitsSize, bool withAlpha,
                   TPixelImage& out) {
  if (bmiSize < 40 || !r.Has(bmiOffset, bmiSize) || !r.Has(bitsOffset, bitsSize)) return false;
  std::uint32_t header = r.U32(bmiOffset);
  std::int32_t width = r.I32(bmiOffset + 4), height = r.I32(bmiOffset + 8);
  unsigned bits = r.U16(bmiOffset + 14);
  std::uint32_t compression = r.U32(bmiOffset + 16), used = r.U32(bmiOffset + 32);
  if (header < 40 || header > bmiSize || width <= 0 || height == 0 || height == INT32_MIN) return false;
  bool topDown = height < 0;
  std::int64_t h = std::abs(std::int64_t(height));
  if (std::int64_t(width) * h > kMaxMetafileBitmapPixels) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if ((compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4)) {
    // Runs of indexes: decoded as a bitmap file's are, its header and palette before them.
    const std::uint32_t colours = used == 0 || used > (1u << bits) ? 1u << bits : used;
    if (std::uint64_t(header) + 4ull * colours > bmiSize) return false;
    return DecodeRunLengthDib(r.Bytes.substr(bmiOffset, header + 4 * colours), r.Bytes.substr(bitsOffset, bitsSize),
                              out) == TImageCodecStatus::Ok &&
           out.Width() == width && out.Height() == h;
  }
  if (!(compression == BI_RGB || (compression == BI_BITFIELDS && (bits == 16 || bits == 32)))) return false;
  std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
  if (stride * std::uint64_t(h) > bitsSize) return false;
  std::vector<std::uint32_t> palette;
  if (bits <= 8) {
    std::uint32_t colours = used == 0 || used > (1u << bits) ? 1u << bits : used;
    if (std::uint64_t(header) + 4ull * colours > bmiSize) return false;
    for (std::uint32_t i = 0; i < colours; ++i)
      palette.push_back(r.U32(bmiOffset + header + 4 * i) & 0xFFFFFF);
  }
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (compression == BI_BITFIELDS) {
    // The masks follow a plain header, or are part of a longer one.
    if ((header == 40 ? bmiSize : header) < 52) return false;
    for (int i = 0; i < 3; ++i) masks[i] = r.U32(bmiOffset + 40 + 4 * std::size_t(i));
  }
  out = TPixelImage(width, int(h));
  if (out.Empty()) return false;
  const auto* base = reinterpret_cast<const std::uint8_t*>(r.Bytes.data()) + bitsOffset;
  // Rows found once: the image's own lookup checks its sharing at every call.
  std::uint32_t* const top = out.ScanLine(0);
  const std::size_t outStride = std::size_t(out.BytesPerLine()) / 4;
  const bool plain32 = bits == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
  for (std::int64_t y = 0; y < h; ++y) {
    const std::uint8_t* row = base + (topDown ? y : h - 1 - y) * std::int64_t(stride);
    std::uint32_t* dest = top + std::size_t(y) * outStride;
    // The common rows without a choice a pixel: photos of 24 bits, and 32 bits in their usual order.
    if (bits == 24) {
      for (std::int32_t x = 0; x < width; ++x, row += 3)
        dest[x] = 0xFF000000u | std::uint32_t(row[2]) << 16 | std::uint32_t(row[1]) << 8 | row[0];
      continue;
    }
    if (plain32) {
      for (std::int32_t x = 0; x < width; ++x, row += 4)
        dest[x] = (withAlpha ? std::uint32_t(row[3]) << 24 : 0xFF000000u) | std::uint32_t(row[2]) << 16 |
                  std::uint32_t(row[1]) << 8 | row[0];
      continue;
    }
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t argb;
      if (bits <= 8) {
        std::size_t bit = std::size_t(x) * bits;
        unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        argb = 0xFF000000u | (index < palette.size() ? palette[index] : 0);
      } else {
        std::uint32_t v = bits == 16 ? std::uint32_t(row[2 * x] | row[2 * x + 1] << 8)
                                     : std::uint32_t(row[4 * x]) | std::uint32_t(row[4 * x + 1]) << 8 |
                                           std::uint32_t(row[4 * x + 2]) << 16 | std::uint32_t(row[4 * x + 3]) << 24;
        std::uint32_t alpha = withAlpha && bits == 32 ? v >> 24 : 0xFF;
        argb = alpha << 24 | MaskValue(v, masks[0]) << 16 | MaskValue(v, masks[1]) << 8 | MaskValue(v, masks[2]);
      }
      dest[x] = argb;
    }
  }
  return true;
}

void TEnhMetaPlayer::TImpl::Bitmap(const TEmfRecord& r) {
  struct TLayout {
    std::size_t minSize, dx, dy, dcx, dcy, sx, sy, scx, scy, bmi, bits, rop;
  };
  TLayout l;
  switch (r.Type) {
    case EMR_BITBLT: l = {100, 24, 28, 32, 36, 44, 48, 32, 36, 84, 92, 40}; break;
    case EMR_STRETCHDIBITS: l = {80, 24, 28, 72, 76, 32, 36, 40, 44, 48, 56, 68}; break;
    case EMR_SETDIBITSTODEVICE: l = {76, 24, 28, 40, 44, 32, 36, 40, 44, 48, 56, 0}; break;
    default: l = {108, 24, 28, 32, 36, 44, 48, 100, 104, 84, 92, 40}; break;  // stretch, alpha, transparent
  }
  if (!r.Has(0, l.minSize)) return;
  std::int64_t x = r.I32(l.dx), y = r.I32(l.dy);
  TPoint p0 = Map(double(x), double(y)), p1 = Map(double(x + r.I32(l.dcx)), double(y + r.I32(l.dcy)));
  TRect box{std::min(p0.X, p1.X), std::min(p0.Y, p1.Y), std::max(p0.X, p1.X), std::max(p0.Y, p1.Y)};
  std::uint32_t rop = l.rop ? r.U32(l.rop) : SRCCOPY;
  std::uint32_t bmi = r.U32(l.bmi), bmiSize = r.U32(l.bmi + 4);
  if (bmi == 0 || bmiSize == 0) {
    // No source bitmap: a pattern operation with the brush.
    if (r.Type != EMR_BITBLT || !Spend(AreaCost(box))) return;
    Apply();
    DC.PatBlt(box.Left, box.Top, box.Width(), box.Height(), rop);
    return;
  }
  bool alpha = r.Type == EMR_ALPHABLEND && (rop >> 24 & AC_SRC_ALPHA);
  TPixelImage image;
  if (!DecodeMetaDib(r, bmi, bmiSize, r.U32(l.bits), r.U32(l.bits + 4), alpha, image)) return;
  // Source rectangles beyond any bitmap are kept where the context's arithmetic holds.
  auto source = [](std::int32_t v) { return std::clamp(v, -kMaxSourceExtent, kMaxSourceExtent); };
  int sx = source(r.I32(l.sx)), sy = source(r.I32(l.sy)), sw = source(r.I32(l.scx)), sh = source(r.I32(l.scy));
  // Device-independent bitmaps stored bottom-up count their source rows from the bottom.
  if ((r.Type == EMR_STRETCHDIBITS || r.Type == EMR_SETDIBITSTODEVICE) && r.I32(bmi + 8) > 0)
    sy = image.Height() - sy - sh;
  // Under a turned or slanted map a copied rectangle lands on a parallelogram (the corners alone
  // would give a box between two of them, the picture mirrored or squeezed into it).
  if (!AxisAligned() && rop == SRCCOPY && sw > 0 && sh > 0 &&
      (r.Type == EMR_STRETCHDIBITS || r.Type == EMR_STRETCHBLT || r.Type == EMR_BITBLT)) {
    const double right = double(x) + r.I32(l.dcx), bottom = double(y) + r.I32(l.dcy);
    Parallelogram(image, MapF(double(x), double(y)), MapF(right, double(y)), MapF(double(x), bottom), sx, sy,
                  sw, sh);
    return;
  }
  if (!Spend(AreaCost(box) + std::int64_t(image.Width()) * image.Height())) return;
  int w = p1.X - p0.X, h = p1.Y - p0.Y;
  if (r.Type == EMR_TRANSPARENTBLT) {
    DC.TransparentBlt(p0.X, p0.Y, w, h, image, sx, sy, sw, sh, rop & 0xFFFFFF);
  } else if (r.Type == EMR_ALPHABLEND) {
    AlphaBlend(box, image, sx, sy, sw, sh, rop >> 16 & 0xFF, alpha);
  } else {
    DC.StretchBlt(p0.X, p0.Y, w, h, image, sx, sy, sw, sh, rop);
  }
}

// Blends the stretched source over what the surface holds, inside the clipping.
void TEnhMetaPlayer::TImpl::AlphaBlend(const TRect& box, const TPixelImage& image, int sx, int sy,
                                       int sw, int sh, std::uint32_t constant, bool perPixel) {
  TPixelImage* surface = DC.Surface();
  TRect area = IntersectRect(box, DC.ClipBox());
  if (!surface || area.IsEmpty() || sw <= 0 || sh <= 0) return;
  TPoint org = DC.ViewportOrg();
  TPixelImage block(area.Width(), area.Height());
  for (int y = area.Top; y < area.Bottom; ++y) {
    int srcY = sy + int(std::int64_t(y - box.Top) * sh / std::max(box.Height(), 1));
    std::uint32_t* out = block.ScanLine(y - area.Top);
    for (int x = area.Left; x < area.Right; ++x) {
      int srcX = sx + int(std::int64_t(x - box.Left) * sw / std::max(box.Width(), 1));
      std::uint32_t s = image.Pixel(srcX, srcY), d = surface->Pixel(x + org.X, y + org.Y);
      if (srcX < 0 || srcY < 0 || srcX >= image.Width() || srcY >= image.Height()) {
        out[x - area.Left] = d | 0xFF000000u;
        continue;
      }
      // A premultiplied source scaled by the constant alpha, or a plain one with it.
      std::uint32_t a = perPixel ? (s >> 24) * constant / 255 : constant;
      if (perPixel && constant != 255) {
        std::uint32_t scaled = 0;
        for (int shift = 0; shift < 24; shift += 8) scaled |= ((s >> shift & 0xFF) * constant / 255) << shift;
        s = scaled;
      }
      out[x - area.Left] = Blend(s, d, a, perPixel);
    }
  }
  DC.BitBlt(area.Left, area.Top, area.Width(), area.Height(), block, 0, 0, SRCCOPY);
}

// A block transfer through a one-bit mask: where the mask's bit is 1 the foreground operation of
// the quaternary code applies, elsewhere the background one; without a mask the foreground one
// alone, as a plain block transfer.
void TEnhMetaPlayer::TImpl::MaskBlt(const TEmfRecord& r) {
  if (!r.Has(0, 128)) return;
  const std::int64_t x = r.I32(24), y = r.I32(28), cx = r.I32(32), cy = r.I32(36);
  const TPoint p0 = Map(double(x), double(y)), p1 = Map(double(x + cx), double(y + cy));
  const TRect box{std::min(p0.X, p1.X), std::min(p0.Y, p1.Y), std::max(p0.X, p1.X), std::max(p0.Y, p1.Y)};
  if (box.IsEmpty()) return;
  const std::uint32_t rop4 = r.U32(40);
  const std::uint32_t fore = rop4 & 0xFFFFFF, back = (rop4 >> 8) & 0xFF0000;
  TPixelImage source;
  const bool withSource = r.U32(88) != 0;
  if (withSource && !DecodeMetaDib(r, r.U32(84), r.U32(88), r.U32(92), r.U32(96), false, source)) return;
  int mw = 0, mh = 0;
  std::vector<std::uint8_t> mask;
  const bool withMask = r.U32(116) != 0 &&
                        ReadMaskBits(r, r.U32(112), r.U32(116), r.U32(120), r.U32(124), mw, mh, mask);
  const std::int64_t sourceArea = std::int64_t(source.Width()) * source.Height();
  if (!Spend(2 * AreaCost(box) + sourceArea + std::int64_t(mask.size()))) return;
  const int sx = std::clamp(r.I32(44), -kMaxSourceExtent, kMaxSourceExtent);
  const int sy = std::clamp(r.I32(48), -kMaxSourceExtent, kMaxSourceExtent);
  const int sw = int(std::clamp<std::int64_t>(cx, -kMaxSourceExtent, kMaxSourceExtent));
  const int sh = int(std::clamp<std::int64_t>(cy, -kMaxSourceExtent, kMaxSourceExtent));
  Apply();
  auto transfer = [&](std::uint32_t rop) {
    if (withSource) DC.StretchBlt(p0.X, p0.Y, p1.X - p0.X, p1.Y - p0.Y, source, sx, sy, sw, sh, rop);
    else DC.PatBlt(box.Left, box.Top, box.Width(), box.Height(), rop);
  };
  if (!withMask) {
    transfer(fore);
    return;
  }
  // The mask's set pixels as device rectangles (the mask is read in the destination's size, from
  // its own origin).
  const TRect area = IntersectRect(box, DC.ClipBox());
  if (area.IsEmpty()) return;
  const int mx = r.I32(100), my = r.I32(104);
  const TPoint org = DC.ViewportOrg();
  std::vector<TRect> set;
  for (int py = area.Top; py < area.Bottom; ++py) {
    const std::int64_t v = my + (std::int64_t(py) - box.Top) * std::abs(sh) / box.Height();
    int run = -1;
    for (int px = area.Left; px <= area.Right; ++px) {
      bool on = false;
      if (px < area.Right && v >= 0 && v < mh) {
        const std::int64_t u = mx + (std::int64_t(px) - box.Left) * std::abs(sw) / box.Width();
        on = u >= 0 && u < mw && mask[std::size_t(v) * std::size_t(mw) + std::size_t(u)];
      }
      if (on && run < 0) run = px;
      if (!on && run >= 0) {
        set.push_back({run + org.X, py + org.Y, px + org.X, py + 1 + org.Y});
        run = -1;
      }
    }
  }
  const TRegion foreground = TRegion::FromRects(set);
  for (const bool inside : {true, false}) {
    const int level = DC.SaveDC();
    DC.ExtSelectClipRgn(foreground, inside ? TRegionOp::And : TRegionOp::Diff);
    transfer(inside ? fore : back);
    DC.RestoreDC(level);
  }
}

// A source rectangle drawn into the parallelogram of three points (its top-left, top-right and
// bottom-left corners), through a one-bit mask when there is one.
void TEnhMetaPlayer::TImpl::PlgBlt(const TEmfRecord& r) {
  if (!r.Has(0, 140)) return;
  TPixelImage source;
  if (!DecodeMetaDib(r, r.U32(96), r.U32(100), r.U32(104), r.U32(108), false, source)) return;
  int mw = 0, mh = 0;
  std::vector<std::uint8_t> mask;
  const bool withMask = r.U32(128) != 0 &&
                        ReadMaskBits(r, r.U32(124), r.U32(128), r.U32(132), r.U32(136), mw, mh, mask);
  Parallelogram(source, MapF(r.I32(24), r.I32(28)), MapF(r.I32(32), r.I32(36)), MapF(r.I32(40), r.I32(44)),
                r.I32(48), r.I32(52), r.I32(56), r.I32(60), withMask ? &mask : nullptr, mw, mh, r.I32(112),
                r.I32(116));
}

void TEnhMetaPlayer::TImpl::Parallelogram(const TPixelImage& source, TPointF a, TPointF b, TPointF c, int sx,
                                          int sy, int sw, int sh, const std::vector<std::uint8_t>* mask, int mw,
                                          int mh, int mx, int my) {
  if (sw <= 0 || sh <= 0) return;
  // Device point = a + u (b - a) + v (c - a) for u, v in [0, 1).
  const double ux = b.X - a.X, uy = b.Y - a.Y, vx = c.X - a.X, vy = c.Y - a.Y;
  const double det = ux * vy - uy * vx;
  if (!std::isfinite(det) || std::abs(det) < 1e-9) return;
  const double xs[] = {a.X, b.X, c.X, b.X + vx}, ys[] = {a.Y, b.Y, c.Y, b.Y + vy};
  auto edge = [](const double* v, bool high) {
    double e = v[0];
    for (int i = 1; i < 4; ++i) e = high ? std::max(e, v[i]) : std::min(e, v[i]);
    return int(std::clamp(high ? std::ceil(e) : std::floor(e), -double(kMaxSourceExtent), double(kMaxSourceExtent)));
  };
  const TRect box{edge(xs, false), edge(ys, false), edge(xs, true), edge(ys, true)};
  TPixelImage* surface = DC.Surface();
  const TRect area = IntersectRect(box, DC.ClipBox());
  if (!surface || area.IsEmpty()) return;
  const std::int64_t maskSize = mask ? std::int64_t(mask->size()) : 0;
  if (!Spend(AreaCost(area) + std::int64_t(source.Width()) * source.Height() + maskSize)) return;
  const TPoint org = DC.ViewportOrg();
  TPixelImage block(area.Width(), area.Height());
  for (int py = area.Top; py < area.Bottom; ++py) {
    std::uint32_t* out = block.ScanLine(py - area.Top);
    for (int px = area.Left; px < area.Right; ++px) {
      std::uint32_t d = surface->Pixel(px + org.X, py + org.Y) | 0xFF000000u;
      // The pixel's centre in the parallelogram's own coordinates.
      const double dx = px + 0.5 - a.X, dy = py + 0.5 - a.Y;
      const double u = (dx * vy - dy * vx) / det, v = (ux * dy - uy * dx) / det;
      if (u >= 0 && u < 1 && v >= 0 && v < 1) {
        const int i = int(u * sw), j = int(v * sh);
        const std::int64_t mi = std::int64_t(mx) + i, mj = std::int64_t(my) + j;
        const bool masked = mask && !(mi >= 0 && mi < mw && mj >= 0 && mj < mh &&
                                      (*mask)[std::size_t(mj) * std::size_t(mw) + std::size_t(mi)]);
        const std::int64_t si = std::int64_t(sx) + i, sj = std::int64_t(sy) + j;
        if (!masked && si >= 0 && sj >= 0 && si < source.Width() && sj < source.Height())
          d = source.Pixel(int(si), int(sj)) | 0xFF000000u;
      }
      out[px - area.Left] = d;
    }
  }
  DC.BitBlt(area.Left, area.Top, area.Width(), area.Height(), block, 0, 0, SRCCOPY);
}

void TEnhMetaPlayer::TImpl::Region(const TEmfRecord& r) {
  std::size_t data = r.Type == EMR_FILLRGN ? 32 : r.Type == EMR_FRAMERGN ? 40 : 28;
  std::vector<TRect> rects;
  if (!ReadRegionRects(r, data, r.U32(24), rects)) return;
  // Only the part of the region that can be painted matters: the rectangles are cut to the
  // clipping's box (widened by a frame's strokes, which see that far beyond) before they are
  // merged, and the merging is charged its work.
  const int frameW = std::clamp(int(std::lround(r.I32(32) * std::fabs(M.M11))), 1, 1024);
  const int frameH = std::clamp(int(std::lround(r.I32(36) * std::fabs(M.M22))), 1, 1024);
  TRect reach = DC.ClipBox();
  if (r.Type == EMR_FRAMERGN) reach = {reach.Left - frameW, reach.Top - frameH, reach.Right + frameW, reach.Bottom + frameH};
  std::vector<TRect> mapped;
  TRect box{};
  for (const TRect& q : rects) {
    mapped.push_back(IntersectRect(MapRect(q), reach));
    box = UnionRect(box, mapped.back());
  }
  Apply();
  TLogBrush brush = S.Brush.Brush;
  if (r.Type == EMR_FILLRGN || r.Type == EMR_FRAMERGN) {
    TMetaState keep = S;
    SelectObject(r.U32(28));
    brush = S.Brush.Brush;
    S = keep;
  }
  // A region filled with a solid brush copied on is written a row of a rectangle at a time, a few
  // pixels in a unit's time: its rectangles' pixels are charged that, up to its box's. Other
  // operations read what they paint: its box.
  std::int64_t painted = AreaCost(box);
  if ((r.Type == EMR_FILLRGN || r.Type == EMR_PAINTRGN) && brush.Style == BS_SOLID && DC.ROP2() == R2_COPYPEN) {
    std::int64_t inside = 0;
    for (const TRect& q : mapped) inside += std::int64_t(std::max(q.Width(), 0)) * std::max(q.Height(), 0);
    const std::int64_t perUnit = inside > kCachedRegionPixels ? kLargeCopiedRegionPixels : kCopiedRegionPixels;
    painted = std::min(painted, inside / perUnit + 1);
  }
  if (!Spend(painted + std::int64_t(mapped.size()) * 16 + TRegion::UnionWork(mapped))) return;
  TRegion region = TRegion::FromRects(mapped);
  switch (r.Type) {
    case EMR_FILLRGN: DC.FillRgn(region, brush); break;
    case EMR_PAINTRGN: DC.PaintRgn(region); break;
    case EMR_INVERTRGN: DC.InvertRgn(region); break;
    default: {
      // The frame: what of the region is not left when it is moved by the stroke each way.
      const int w = frameW, h = frameH;
      TRegion inner = region;
      for (TPoint d : {TPoint{w, 0}, TPoint{-w, 0}, TPoint{0, h}, TPoint{0, -h}}) {
        TRegion moved = region;
        moved.Offset(d.X, d.Y);
        inner = inner.Intersected(moved);
      }
      DC.FillRgn(region.Subtracted(inner), brush);
      break;
    }
  }
}

void TEnhMetaPlayer::TImpl::GradientFill(const TEmfRecord& r) {
  std::uint32_t vertices = r.U32(24), count = r.U32(28), mode = r.U32(32);
  if (vertices == 0 || !r.Has(36, std::size_t(vertices) * 16)) return;
  std::size_t mesh = 36 + std::size_t(vertices) * 16;
  std::size_t item = mode == GRADIENT_FILL_TRIANGLE ? 12 : 8;
  if (mode > GRADIENT_FILL_TRIANGLE || !r.Has(mesh, std::size_t(count) * item)) return;
  struct TVertex {
    TPointF P;
    double C[3];
  };
  auto vertex = [&](std::uint32_t i) {
    std::size_t v = 36 + 16 * std::size_t(i);
    return TVertex{MapF(r.I32(v), r.I32(v + 4)), {r.U16(v + 8) / 256.0, r.U16(v + 10) / 256.0, r.U16(v + 12) / 256.0}};
  };
  auto colour = [](const double c[3]) {
    auto ch = [](double v) { return std::uint32_t(std::clamp(v, 0.0, 255.0)); };
    return TColorRef(ch(c[0]) | ch(c[1]) << 8 | ch(c[2]) << 16);
  };
  TRect clip = DC.ClipBox();
  for (std::uint32_t k = 0; k < count && !Ended; ++k) {
    std::uint32_t index[3] = {r.U32(mesh + item * k), r.U32(mesh + item * k + 4),
                              item == 12 ? r.U32(mesh + item * k + 8) : 0};
    if (index[0] >= vertices || index[1] >= vertices || index[2] >= vertices) continue;
    TVertex a = vertex(index[0]), b = vertex(index[1]), c = vertex(index[2]);
    TRect box{int(std::floor(std::min({a.P.X, b.P.X, item == 12 ? c.P.X : a.P.X}))),
              int(std::floor(std::min({a.P.Y, b.P.Y, item == 12 ? c.P.Y : a.P.Y}))),
              int(std::ceil(std::max({a.P.X, b.P.X, item == 12 ? c.P.X : a.P.X}))),
              int(std::ceil(std::max({a.P.Y, b.P.Y, item == 12 ? c.P.Y : a.P.Y})))};
    TRect area = IntersectRect(box, clip);
    // A rectangle is filled band by band, a band a pixel wide, each a fill of its own.
    const std::int64_t bands = item == 8 ? std::max(mode == GRADIENT_FILL_RECT_H ? area.Width() : area.Height(), 0) : 0;
    if (!Spend(AreaCost(area) + bands * kGradientBandWork) || area.IsEmpty()) continue;
    if (item == 8) {
      // Bands across the rectangle, from the first vertex's colour to the second's.
      bool across = mode == GRADIENT_FILL_RECT_H;
      double from = across ? std::min(a.P.X, b.P.X) : std::min(a.P.Y, b.P.Y);
      double span = across ? std::fabs(b.P.X - a.P.X) : std::fabs(b.P.Y - a.P.Y);
      bool reversed = across ? a.P.X > b.P.X : a.P.Y > b.P.Y;
      int first = across ? area.Left : area.Top, last = across ? area.Right : area.Bottom;
      for (int i = first; i < last; ++i) {
        double t = span > 0 ? std::clamp((i + 0.5 - from) / span, 0.0, 1.0) : 0;
        if (reversed) t = 1 - t;
        double mix[3];
        for (int ch = 0; ch < 3; ++ch) mix[ch] = a.C[ch] + (b.C[ch] - a.C[ch]) * t;
        TRect band = across ? TRect{i, area.Top, i + 1, area.Bottom} : TRect{area.Left, i, area.Right, i + 1};
        DC.FillRect(band, {BS_SOLID, colour(mix), 0});
      }
      continue;
    }
    double det = (b.P.Y - c.P.Y) * (a.P.X - c.P.X) + (c.P.X - b.P.X) * (a.P.Y - c.P.Y);
    if (det == 0) continue;
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x) {
        double l0 = ((b.P.Y - c.P.Y) * (x - c.P.X) + (c.P.X - b.P.X) * (y - c.P.Y)) / det;
        double l1 = ((c.P.Y - a.P.Y) * (x - c.P.X) + (a.P.X - c.P.X) * (y - c.P.Y)) / det;
        double l2 = 1 - l0 - l1;
        if (l0 < 0 || l1 < 0 || l2 < 0) continue;
        double mix[3];
        for (int ch = 0; ch < 3; ++ch) mix[ch] = a.C[ch] * l0 + b.C[ch] * l1 + c.C[ch] * l2;
        DC.SetPixel(x, y, colour(mix));
      }
  }
}
