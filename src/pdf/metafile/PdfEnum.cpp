// Records to PDF operators: mapping, pens and brushes, shapes, paths, bitmaps, text and the
// outline, bookmark and link comments.
#include "pdf/metafile/PdfEnum.h"

#include "pdf/document/PdfDocument.h"
#include "pdf/fonts/PdfFonts.h"
#include "pdf/images/DibBitmap.h"
#include "pdf/images/PdfImage.h"
#include "pdf/support/AnsiConvert.h"
#include "pdf/support/PdfErrors.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/ByteOrder.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Turns the records of an enhanced metafile into PDF operators on a page. DrawMetafile, at the
// end, reads the records twice: first to learn whether the replay can express them, then to send
// them one by one to HandleRecord, or else to draw the metafile as one bitmap and handle just the
// records that place comments. TPdfEnum keeps a stack of device states, reached through S(), and a
// table of created objects that are copied into the state when selected. UpdateMapping carries the
// state's mapping to the canvas, whose coordinate conversions the drawing methods use. The FLast
// fields remember the pen and fill last written, so unchanged values are not repeated, and must be
// set to -1 after a "Q". The header record has to come first, because it sizes the object table
// and sets the first mapping.
constexpr int kMaxStates = 10;
// 33,554,432 pixels, about 96 MiB as 24-bit rows. A record's stated size is held to this before
// memory is taken for it.
constexpr std::int64_t kMaxBitmapPixels = 32 << 20;
// Font heights beyond this are not text any more (and would overflow negation).
constexpr int kMaxFontHeight = 1 << 20;

// The result applies a first and then b, so a's translation passes through b: a move by 10
// followed by a scale of 2 gives Dx = 10 * 2 = 20.
TXForm Multiply(const TXForm& a, const TXForm& b) {
  TXForm r;
  r.M11 = a.M11 * b.M11 + a.M12 * b.M21;
  r.M12 = a.M11 * b.M12 + a.M12 * b.M22;
  r.M21 = a.M21 * b.M11 + a.M22 * b.M21;
  r.M22 = a.M21 * b.M12 + a.M22 * b.M22;
  r.Dx = a.Dx * b.M11 + a.Dy * b.M21 + b.Dx;
  r.Dy = a.Dx * b.M12 + a.Dy * b.M22 + b.Dy;
  return r;
}

TXForm ReadXForm(const TEmfRecord& r, std::size_t at) {
  return {r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
}

// The destination of a bitmap record: (xDest, yDest) and the extents at the given offsets.
TRect DestRect(const TEmfRecord& r, std::size_t cx, std::size_t cy) {
  // The sums are made in 64 bits and then clamped, so an origin near the end of the int range does
  // not overflow. A negative extent gives a right or bottom edge before the left or top one.
  std::int64_t x = r.I32(24), y = r.I32(28);
  return {int(x), int(y), ClampToInt(x + r.I32(cx)), ClampToInt(y + r.I32(cy))};
}

// The header's bounds include their right and bottom pixels ((0, 0, -1, -1) is empty).
TPdfBox BoundsToBox(const TPdfCanvas& c, const TRect& bounds) {
  // The 1 is added as a double, so a bound of INT_MAX cannot overflow. Minimum and absolute value
  // are taken because a mapping may reverse an axis.
  double x1 = c.DeviceToPageX(bounds.Left), x2 = c.DeviceToPageX(double(bounds.Right) + 1);
  double y1 = c.DeviceToPageY(bounds.Top), y2 = c.DeviceToPageY(double(bounds.Bottom) + 1);
  return {std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1)};
}

// Values beyond 10,000,000 are refused along with infinities and NaN. Callers then go on as if no
// transform had been given.
bool Finite(const TXForm& x) {
  for (float f : {x.M11, x.M12, x.M21, x.M22, x.Dx, x.Dy})
    if (!std::isfinite(f) || std::fabs(f) > 1e7f) return false;
  return true;
}

// Where a record's device-independent bitmap lies and how its rows are laid out.
struct TDibLayout {
  std::int32_t Width = 0;
  // Height is positive here; the sign it had in the header is kept as TopDown.
  std::int64_t Height = 0;
  int Bits = 0;
  bool TopDown = false;
  std::int64_t Stride = 0;
  std::uint32_t BitsOffset = 0;
  // The palette of 1, 4 and 8 bits: where its entries start in the record, and how many.
  std::uint32_t PaletteOffset = 0, Colours = 0;
  // Run-length encoded indexes of 8 or 4 bits (BI_RLE8, BI_RLE4): the header and the runs.
  bool Runs = false;
  std::uint32_t BmiOffset = 0, BitsSize = 0;
};

// False when the header or the bits do not fit the record or the format is not one of 1, 4, 8,
// 24 or 32 bits uncompressed, or 8 or 4 bits run-length encoded.
bool ReadDibLayout(const TEmfRecord& r, std::uint32_t bmiOffset, std::uint32_t bmiSize, std::uint32_t bitsOffset,
                   std::uint32_t bitsSize, TDibLayout& out) {
  // Both ranges are checked against the record before a field is read. The later steps rely on
  // this and read the rows and the palette without further checks.
  if (bmiSize < 40 || !r.Has(bmiOffset, bmiSize) || !r.Has(bitsOffset, bitsSize)) return false;
  std::int32_t width = r.I32(bmiOffset + 4), height = r.I32(bmiOffset + 8);
  int bits = r.U16(bmiOffset + 14);
  std::uint32_t compression = r.U32(bmiOffset + 16);
  // A negative height means rows stored from the top down. INT32_MIN has no positive counterpart
  // in 32 bits and is refused with the empty sizes.
  if (width <= 0 || height == 0 || height == INT32_MIN) return false;
  std::int64_t h = std::abs(std::int64_t(height));
  if (std::int64_t(width) * h > kMaxBitmapPixels) return false;
  // Run-length coding 1 goes with 8 bits and coding 2 with 4 bits. Compression 3 is accepted for
  // 32 bits alone.
  const bool runs = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
  if ((bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) ||
      !(compression == 0 || (compression == 3 && bits == 32) || runs))
    return false;
  // Rows are padded to whole groups of four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) /
  // 32 = 8 groups, 32 bytes.
  std::int64_t stride = ((std::int64_t(width) * bits + 31) / 32) * 4;
  // The length of run-length data does not follow from the size of the picture, so it is left to
  // the decoder to judge.
  if (!runs && stride * h > std::int64_t(bitsSize)) return false;
  std::uint32_t header = 0, colours = 0;
  if (bits <= 8) {
    colours = r.U32(bmiOffset + 32);
    // A count of 0 means the full table, and a larger count is cut to it: with 4 bits both 0 and
    // 300 become 16.
    if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
    header = r.U32(bmiOffset);
    // The header and its palette must lie within the stated info size, which was checked against
    // the record above. The sum is made in 64 bits.
    if (header < 40 || header > bmiSize || std::uint64_t(header) + 4ull * colours > bmiSize) return false;
  }
  // With 24 or 32 bits both header and colours are 0 here, so no palette is read.
  out = {width, h, bits, height < 0, stride, bitsOffset, bmiOffset + header, colours, runs, bmiOffset, bitsSize};
  return true;
}

// Run-length encoded bits decoded by the image codecs with the record's header and palette;
// empty when the runs are not valid.
TDibBitmap DecodeDibRuns(const TEmfRecord& r, const TDibLayout& layout) {
  // The length of the header and its palette together: a 40-byte header with 256 colours gives 40
  // + 1024 = 1064 bytes.
  const std::uint32_t info = layout.PaletteOffset + 4 * layout.Colours - layout.BmiOffset;
  const std::string_view bytes(r.Bytes);
  TPixelImage image;
  if (DecodeRunLengthDib(bytes.substr(layout.BmiOffset, info), bytes.substr(layout.BitsOffset, layout.BitsSize),
                         image) != TImageCodecStatus::Ok ||
      image.Width() != layout.Width || image.Height() != layout.Height)
    return TDibBitmap();
  return TDibBitmap(image, TPixelFormat::pf24bit);
}

// The bitmap a record's layout describes, as 24-bit rows.
TDibBitmap DecodeDib(const TEmfRecord& r, const TDibLayout& layout) {
  if (layout.Runs) return DecodeDibRuns(r, layout);
  const std::int32_t width = layout.Width;
  const std::int64_t h = layout.Height, stride = layout.Stride;
  const int bits = layout.Bits;
  const bool topDown = layout.TopDown;
  const std::uint32_t bitsOffset = layout.BitsOffset;
  std::vector<std::uint32_t> palette;
  // The entry's fourth byte is not part of the colour and is masked off, leaving blue in the
  // lowest byte.
  for (std::uint32_t i = 0; i < layout.Colours; ++i) palette.push_back(r.U32(layout.PaletteOffset + 4 * i) & 0xFFFFFF);
  if (bits == 24) {  // the same blue, green and red bytes
    // Rows stored from the bottom up are handed over from the last one with a negative stride:
    // with 3 rows of 32 bytes the first row shown starts 64 bytes in.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(r.Bytes.data()) + bitsOffset;
    return topDown ? TDibBitmap::FromRows24(width, int(h), bytes, std::ptrdiff_t(stride))
                   : TDibBitmap::FromRows24(width, int(h), bytes + (h - 1) * stride, -std::ptrdiff_t(stride));
  }
  TDibBitmap out(width, int(h), TPixelFormat::pf24bit);
  for (std::int64_t y = 0; y < h; ++y) {
    // Output row 0 is the top of the picture, which is the last stored row unless the bitmap is
    // top-down.
    std::size_t row = bitsOffset + std::size_t((topDown ? y : h - 1 - y) * stride);
    std::uint8_t* dest = out.ScanLine(int(y));
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t rgb;
      // The 24-bit case has returned above, so this branch reads 32-bit pixels and passes over
      // their fourth byte.
      if (bits >= 24) {
        std::size_t p = row + std::size_t(x) * std::size_t(bits / 8);
        rgb = std::uint32_t(std::uint8_t(r.Bytes[p + 2])) << 16 |
              std::uint32_t(std::uint8_t(r.Bytes[p + 1])) << 8 | std::uint8_t(r.Bytes[p]);
      } else {
        std::size_t bit = std::size_t(x) * std::size_t(bits);
        std::uint8_t byte = std::uint8_t(r.Bytes[row + bit / 8]);
        // The leftmost pixel sits in the highest bits. With 4 bits, pixel 1 has bit = 4, so the
        // shift is 8 - 4 - 4 = 0 and the mask 15 takes the low half of the byte.
        int index = (byte >> (8 - bits - int(bit % 8))) & ((1 << bits) - 1);
        // The palette may hold fewer entries than the bits can address; an index beyond it becomes
        // black.
        rgb = std::size_t(index) < palette.size() ? palette[std::size_t(index)] : 0;
      }
      dest[3 * x] = std::uint8_t(rgb);
      dest[3 * x + 1] = std::uint8_t(rgb >> 8);
      dest[3 * x + 2] = std::uint8_t(rgb >> 16);
    }
  }
  return out;
}

}  // namespace

// A true result makes DrawMetafile draw the whole metafile as a bitmap, not just this record. The
// types listed first have no case in HandleRecord, so a new case there needs its type taken out
// here.
bool PdfReplayLeavesOut(const TEmfRecord& r) {
  switch (r.Type) {
    case EMR_POLYDRAW: case EMR_POLYDRAW16: case EMR_EXTFLOODFILL:
    case EMR_FILLRGN: case EMR_FRAMERGN: case EMR_INVERTRGN: case EMR_PAINTRGN:
    case EMR_CREATEDIBPATTERNBRUSHPT: case EMR_CREATEMONOBRUSH:
    case EMR_ALPHABLEND: case EMR_TRANSPARENTBLT: case EMR_MASKBLT: case EMR_PLGBLT:
    case EMR_SETDIBITSTODEVICE:
      return true;
    case EMR_BITBLT: case EMR_STRETCHBLT: {
      // With a bitmap, a copy; without one, a pattern copy.
      bool bitmap = r.U32(84) != 0 && r.U32(92) != 0;
      // A record too short for its fields is not counted as left out, because HandleRecord skips
      // it as well.
      return r.Has(0, r.Type == EMR_BITBLT ? 100 : 108) && r.U32(40) != (bitmap ? SRCCOPY : PATCOPY);
    }
    case EMR_STRETCHDIBITS: return r.Has(0, 80) && r.U32(68) != SRCCOPY;
    default: return false;
  }
}

namespace {

// The first half of a masked picture. Combined by OR, the mask turns the page white where it is
// white and leaves it alone where it is black; the picture that follows is combined by AND and
// shows on the white.
bool IsBitmapMask(const TEmfRecord& r) {
  return r.Type == EMR_STRETCHDIBITS && r.Has(0, 80) && r.U32(68) == SRCPAINT;
}

// The most rectangles a mask's shown parts make: a clip of more would cost the reader more
// than the pixels it saves.
constexpr std::size_t kMaxMaskRects = 1 << 16;

}  // namespace

// Works out which mask pixels let the picture through, as rectangles in mask pixels. It gives
// false as soon as the pair cannot be written as a clipped picture, and shown may then be partly
// filled and must not be used.
bool MaskedBitmapShows(const TEmfRecord& mask, const TEmfRecord& picture, TMaskShown& shown) {
  shown = TMaskShown();
  if (!IsBitmapMask(mask) || picture.Type != EMR_STRETCHDIBITS || !picture.Has(0, 80) ||
      picture.U32(68) != SRCAND)
    return false;
  // The same place.
  for (std::size_t field : {24, 28, 72, 76})
    if (mask.U32(field) != picture.U32(field)) return false;
  TDibLayout m, p;
  if (!ReadDibLayout(mask, mask.U32(48), mask.U32(52), mask.U32(56), mask.U32(60), m) ||
      !ReadDibLayout(picture, picture.U32(48), picture.U32(52), picture.U32(56), picture.U32(60), p))
    return false;
  // Whole bitmaps, stretched the right way round.
  for (const auto& [r, layout] : {std::pair{&mask, &m}, std::pair{&picture, &p}})
    if (r->I32(32) != 0 || r->I32(36) != 0 || r->I32(40) != layout->Width ||
        std::int64_t(r->I32(44)) != layout->Height)
      return false;
  if (mask.I32(72) <= 0 || mask.I32(76) <= 0) return false;
  const TDibBitmap maskRows = DecodeDib(mask, m);
  // The picture's rows as they lie in the record when it has 24 bits, else decoded.
  const TDibBitmap pictureRows = p.Bits == 24 ? TDibBitmap() : DecodeDib(picture, p);
  // A width of 0 marks run-length data that could not be decoded.
  if (maskRows.Width() == 0 || (p.Bits != 24 && pictureRows.Width() == 0)) return false;
  const auto pictureRow = [&](std::int64_t y) -> const std::uint8_t* {
    if (p.Bits != 24) return pictureRows.ScanLine(int(y));
    // Rows of a 24-bit picture are read straight from the record, which spares a copy of the whole
    // picture. Its palette-free layout has the same three bytes per pixel as the decoded rows.
    const std::int64_t row = p.TopDown ? y : p.Height - 1 - y;
    return reinterpret_cast<const std::uint8_t*>(picture.Bytes.data()) + p.BitsOffset + row * p.Stride;
  };
  // The picture's pixels, of, whose centres mask pixel i of n covers when both are stretched over
  // one place (its own pixel when they have one size): nearest-neighbour stretches show them
  // together.
  const auto under = [](std::int64_t i, std::int64_t n, std::int64_t of) {
    // The first picture pixel whose centre lies at or after the left edge of mask pixel k. With 2
    // mask pixels over 6 picture pixels, first gives 0, 3 and 6, so mask pixel 0 covers pixels 0
    // to 2 and mask pixel 1 covers 3 to 5.
    const auto first = [&](std::int64_t k) { return (2 * k * of + n - 1) / (2 * n); };
    // A mask finer than the picture has pixels that cover no centre. Their range is empty, and
    // whiteUnder then answers true.
    return std::pair{first(i), std::min(first(i + 1), of)};
  };
  // True when the picture is white wherever the mask pixel (x, y) hides it.
  const auto whiteUnder = [&](int x, int y) {
    const auto [top, bottom] = under(y, m.Height, p.Height);
    const auto [left, right] = under(x, m.Width, p.Width);
    for (std::int64_t py = top; py < bottom; ++py) {
      const std::uint8_t* over = pictureRow(py);
      for (std::int64_t px = left; px < right; ++px)
        if (over[3 * px] != 0xFF || over[3 * px + 1] != 0xFF || over[3 * px + 2] != 0xFF) return false;
    }
    return true;
  };
  shown.Width = m.Width;
  shown.Height = int(m.Height);
  std::vector<TRect>& parts = shown.Parts;
  // Runs of shown pixels, a row at a time; a run continuing the same run of the row above grows
  // that rectangle.
  std::vector<std::size_t> open;  // the rectangles reaching the row above, left to right
  for (int y = 0; y < int(m.Height); ++y) {
    const std::uint8_t* in = maskRows.ScanLine(y);
    std::vector<std::size_t> row;
    std::size_t next = 0;
    for (int x = 0; x < m.Width;) {
      // Only black hides: a mask of 8 or more bits draws a shape's edge in greys, and over the
      // page's white the pair draws the picture wherever its mask is not black.
      const auto black = [&](int i) { return in[3 * i] == 0 && in[3 * i + 1] == 0 && in[3 * i + 2] == 0; };
      if (black(x)) {
        // Hidden: the picture must leave the page as it was there.
        if (!whiteUnder(x, y)) return false;
        ++x;
        continue;
      }
      const int start = x;
      while (x < m.Width && !black(x)) ++x;
      while (next < open.size() && parts[open[next]].Left < start) ++next;
      // A rectangle grows only when both edges agree. Runs of 2 to 5 on rows 0 and 1 become one
      // rectangle from row 0 to row 2, the bottom edge not included; a run of 2 to 6 on row 1
      // would start a new one.
      if (next < open.size() && parts[open[next]].Left == start && parts[open[next]].Right == x) {
        parts[open[next]].Bottom = y + 1;
        row.push_back(open[next++]);
      } else {
        if (parts.size() >= kMaxMaskRects) return false;
        row.push_back(parts.size());
        parts.push_back({start, y, x, y + 1});
      }
    }
    // Rectangles not continued on this row drop out here, so a run further down cannot join them
    // across a gap.
    open = std::move(row);
  }
  return true;
}

namespace {

// Pixels an inch of a metafile drawn through the player, and the most pixels of such a picture.
constexpr int kPlayedDpi = 300;
constexpr std::int64_t kMaxPlayedPixels = std::int64_t(32) << 20;

// The records that still count when the player draws the metafile: the header and what places
// the outline, bookmark and link comments.
bool KeptWhenPlayed(std::uint32_t type) {
  // The current position is kept because Comment places outlines and bookmarks at its height, and
  // saving and restoring because they bring back the position and mapping. Drawing records answer
  // false, as the played bitmap already shows them.
  switch (type) {
    case EMR_HEADER: case EMR_SETWINDOWEXTEX: case EMR_SETWINDOWORGEX: case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX: case EMR_SETMAPMODE: case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: case EMR_MOVETOEX: case EMR_SAVEDC: case EMR_RESTOREDC:
    case EMR_GDICOMMENT:
      return true;
    default: return false;
  }
}

// The metafile played into white pixels, about kPlayedDpi an inch, drawn over its size.
void DrawPlayedMetafile(TPdfCanvas& c, const TMetafile& metafile) {
  TPdfDocument* document = c.Document();
  const int w = metafile.Width(), h = metafile.Height();
  if (!document || w <= 0 || h <= 0) return;
  // A whole-number enlargement: at 96 pixels an inch 300 / 96 gives 3, or 288 an inch. The loop
  // lowers it while the bitmap is too large: 3000 x 3000 at 3 is 81 million pixels and at 2 is 36
  // million, both over the limit, so it is drawn at 1.
  int k = std::max(1, kPlayedDpi / std::max(document->ScreenLogPixels(), 1));
  while (k > 1 && std::int64_t(w) * k * std::int64_t(h) * k > kMaxPlayedPixels) --k;
  TPixelImage pixels(w * k, h * k);
  if (pixels.Empty()) return;
  // Opaque white stands for the page where the metafile paints nothing.
  pixels.Fill(0xFFFFFFFFu);
  {
    TDeviceContext dc(&pixels);
    // The exception leaves before DrawBitmap, so no part of the picture reaches the page.
    if (PlayEnhMetaFile(dc, metafile.Data(), {0, 0, w * k, h * k}) == TMetaPlay::Cut)
      throw EPdfInvalidOperation(kSPdfMetafileCut);
  }
  TDibBitmap bitmap(pixels, TPixelFormat::pf24bit);
  // The rectangle is in the metafile's own pixels. That holds because DrawMetafile calls this
  // straight after the header record, while the mapping is still one to one.
  TPdfBox box = c.DeviceRectToBox({0, 0, w, h});
  DrawBitmap(document, &bitmap, &box, nullptr);
}

}  // namespace

void DefaultPrinterResolution(int& x, int& y) { x = y = 600; }

TPdfEnum::TPdfEnum(TPdfCanvas& canvas, int width, int height) : FCanvas(canvas) {
  TPdfEnumState& s = FStates[0];
  // Equal window and viewport extents make the first mapping one to one. The deeper states get
  // their values when a SaveDC record copies the current one.
  s.WindowExtX = s.ViewportExtX = width;
  s.WindowExtY = s.ViewportExtY = height;
}

// --- building blocks ----------------------------------------------------------------------------

void TPdfEnum::UpdateMapping(const TXForm* xform, int mode) {
  // Call this after a change of origin, extent, map mode or state level, as the canvas conversions
  // read the canvas's fields and not the state. The map modes alter the canvas's copies alone, so
  // the extents recorded in the state are still there when the mode changes back.
  TPdfEnumState& s = S();
  TPdfCanvas& c = FCanvas;
  c.WindowOriginX = s.WindowOrgX;
  c.WindowOriginY = s.WindowOrgY;
  c.ViewportOriginX = s.ViewportOrgX;
  c.ViewportOriginY = s.ViewportOrgY;
  c.WindowExtentX = s.WindowExtX;
  c.WindowExtentY = s.WindowExtY;
  c.ViewportExtentX = s.ViewportExtX;
  c.ViewportExtentY = s.ViewportExtY;
  // Metric and English modes: units per inch against the reference context's pixels per inch.
  int dpi = c.Document()->ScreenLogPixels();
  // In these modes y grows upwards, hence the negative viewport extent. Mode 5 has 1000 units an
  // inch, so at 96 pixels an inch a length of 500 units is 500 * 96 / 1000 = 48 pixels.
  auto fixed = [&](int unitsPerInch) {
    c.ViewportExtentX = dpi;
    c.ViewportExtentY = -dpi;
    c.WindowExtentX = c.WindowExtentY = unitsPerInch;
  };
  switch (s.MapMode) {
    case 1: c.ViewportExtentX = c.ViewportExtentY = c.WindowExtentX = c.WindowExtentY = 1; break;
    case 2: fixed(254); break;
    case 3: fixed(2540); break;
    case 4: fixed(100); break;
    case 5: fixed(1000); break;
    case 6: fixed(1440); break;
    case 7: {
      // Isotropic: the smaller of the two scales for both axes.
      double sx = std::fabs(double(s.ViewportExtX) / (s.WindowExtX ? s.WindowExtX : 1));
      double sy = std::fabs(double(s.ViewportExtY) / (s.WindowExtY ? s.WindowExtY : 1));
      double k = std::min(sx, sy);
      auto scaled = [&](int window, int viewport) {
        // Rounded to the nearest pixel and kept at 1 or more, then given the viewport's sign. A
        // window of 1000 x 1000 on a viewport of 500 x -300 has the scales 0.5 and 0.3, so the
        // extents become 300 and -300.
        int v = int(std::clamp<std::int64_t>(Trunc(k * std::fabs(double(window)) + 0.5), 1, INT_MAX));
        return viewport < 0 ? -v : v;
      };
      c.ViewportExtentX = scaled(s.WindowExtX, s.ViewportExtX);
      c.ViewportExtentY = scaled(s.WindowExtY, s.ViewportExtY);
      break;
    }
    // Other modes, the freely scaled one among them, use the extents as recorded.
    default: break;
  }
  // These are sizes without a sign, used for pen widths and font sizes. The direction of an axis
  // stays in the extents.
  c.ViewportScaleX = c.WindowExtentX ? std::fabs(double(c.ViewportExtentX) / c.WindowExtentX) : 1;
  c.ViewportScaleY = c.WindowExtentY ? std::fabs(double(c.ViewportExtentY) / c.WindowExtentY) : 1;
  if (xform && Finite(*xform)) {
    // Mode 2 applies the new transform before the present one and mode 3 after it; mode 4 replaces
    // it and mode 1 resets it. Calls that pass null just refresh the canvas.
    switch (mode) {
      case 1: s.Transform = TXForm(); break;
      case 2: s.Transform = Multiply(*xform, s.Transform); break;
      case 3: s.Transform = Multiply(s.Transform, *xform); break;
      case 4: s.Transform = *xform; break;
      default: break;
    }
  }
  c.WorldScaleX = s.Transform.M11;
  c.WorldScaleY = s.Transform.M22;
  c.WorldTranslationX = s.Transform.Dx;
  c.WorldTranslationY = s.Transform.Dy;
}

void TPdfEnum::ApplyPen() {
  TPdfEnumState& s = S();
  // A null pen writes nothing, but forgets what was written last, so the next visible pen writes
  // its colour, dash and width in full.
  if (s.PenNull) {
    FLastStroke = -1;
    FLastPenStyle = -1;
    FLastWidth = -1;
    return;
  }
  if (s.PenColor != FLastStroke) {
    FCanvas.SetStrokeColor(s.PenColor);
    FLastStroke = s.PenColor;
  }
  if (s.PenStyle != FLastPenStyle) {
    static const std::vector<int> kDashes[] = {{}, {4, 4}, {1, 1}, {4, 1, 1, 1}, {4, 1, 1, 1, 1, 1}};
    // Styles 1 to 4 have a dash pattern; style 0 and the rest are drawn solid.
    FCanvas.SetDashPattern(s.PenStyle >= 1 && s.PenStyle <= 4 ? kDashes[s.PenStyle] : kDashes[0], 0);
    FLastPenStyle = s.PenStyle;
  }
  // A width of 0 asks for the thinnest line and counts as one unit. With scales of 1 and 96 pixels
  // an inch, Scale is 0.75 and a pen of 2 gives 1.5 points.
  double width = FCanvas.WorldScaleX * (s.PenWidth != 0 ? s.PenWidth : 1) * FCanvas.Scale;
  if (width != FLastWidth) {
    FLastWidth = width;
    FCanvas.SetPenWidth(width * FCanvas.ViewportScaleX);
  }
}

// Brushes and text share the PDF fill colour and so this one memory of it. Colours are masked to
// 24 bits when read, so -1 equals none of them and forces the next one to be written.
void TPdfEnum::ApplyFillColor(TColor color) {
  if (color == FLastFill) return;
  FCanvas.SetFillColor(color);
  FLastFill = color;
}

void TPdfEnum::PrepareShape() {
  // The pending line is painted before the pen changes, since PDF allows no colour or width
  // operators between building a path and painting it.
  if (FLinePending) {
    FLinePending = false;
    FCanvas.Stroke();
  }
  ApplyPen();
  if (!S().BrushNull) ApplyFillColor(S().BrushColor);
}

void TPdfEnum::PaintShape() {
  // Even with neither brush nor pen the path is ended, so that its points do not become part of
  // the next shape.
  if (S().BrushNull) {
    if (S().PenNull) FCanvas.EndPathNoPaint();
    else FCanvas.Stroke();
  } else if (S().PenNull) {
    FCanvas.Fill();
  } else {
    FCanvas.FillStroke();
  }
}

void TPdfEnum::PaintOpenPath() {
  // Between BeginPath and EndPath the pieces just gather; a later fill or stroke record paints
  // them together through PaintPath.
  if (FCanvas.PathOpen) return;
  if (S().PenNull) FCanvas.EndPathNoPaint();
  else FCanvas.Stroke();
}

void TPdfEnum::PaintPath(bool fill, bool stroke) {
  TPdfEnumState& s = S();
  // A null brush or pen takes its half out of the operation. If nothing remains, the path is
  // dropped unpainted below.
  bool filled = fill && !s.BrushNull, stroked = stroke && !s.PenNull;
  if (stroke && (filled || stroked)) ApplyPen();
  if (filled) ApplyFillColor(s.BrushColor);
  bool alternate = fill && stroke && s.PolyFillMode == 1;
  if (filled && stroked) alternate ? FCanvas.FillStrokeEvenOdd() : FCanvas.FillStroke();
  else if (filled) alternate ? FCanvas.FillEvenOdd() : FCanvas.Fill();
  else if (stroked) FCanvas.Stroke();
  FCanvas.EndPathNoPaint();
  FCanvas.PathOpen = false;
}

void TPdfEnum::MoveToPending() {
  // Within an open path the MoveTo record has already written its move. Outside one the position
  // waits in the state until something is drawn from it, so moves that lead to no drawing write
  // nothing.
  if (FCanvas.PathOpen || !HasPosition()) return;
  FCanvas.MoveToDevice(S().PositionX, S().PositionY);
  ForgetPosition();
}

TPdfBox TPdfEnum::IntersectClip(const TPdfBox& box) const {
  TPdfBox result = FStates[std::size_t(FIndex)].Clip;
  // A box with neither width nor height stands for no restriction and gives back the state's clip
  // as it is.
  if (box.Width == 0 && box.Height == 0) return result;
  result.Left = std::max(result.Left, box.Left);
  result.Top = std::max(result.Top, box.Top);
  if (result.Left + result.Width > box.Left + box.Width) result.Width = box.Left + box.Width - result.Left;
  if (result.Top + result.Height > box.Top + box.Height) result.Height = box.Top + box.Height - result.Top;
  result.Width = std::max(result.Width, 0.0);
  result.Height = std::max(result.Height, 0.0);
  return result;
}

void TPdfEnum::FillRectDevice(const TRect& rect) {
  if (S().BrushNull) return;
  // Ends a path that is still being built, so that the rectangle alone is filled. RenderTextRecord
  // also relies on this to complete its clip.
  FCanvas.EndPathNoPaint();
  ApplyFillColor(S().BrushColor);
  TPdfBox box = FCanvas.DeviceRectToBox(rect);
  FCanvas.AppendRect(box.Left, box.Top, box.Width, box.Height);
  FCanvas.Fill();
}

// --- shapes -------------------------------------------------------------------------------------

void TPdfEnum::Points(const TEmfRecord& r, bool small, std::vector<TPoint>& out) {
  // The list is left empty when the record is shorter than its count says, and callers then draw
  // nothing. Points are pairs of 16-bit numbers in the small form and of 32-bit numbers otherwise.
  out.clear();
  std::uint32_t count = r.U32(24);
  std::size_t size = small ? 4 : 8;
  if (!r.Has(28, std::size_t(count) * size)) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t at = 28 + i * size;
    out.push_back(small ? TPoint{r.I16(at), r.I16(at + 2)} : TPoint{r.I32(at), r.I32(at + 4)});
  }
}

void TPdfEnum::PolyRecord(const TEmfRecord& r) {
  bool small = r.Type >= EMR_POLYBEZIER16;
  // The five 16-bit types follow one another in the same order as the 32-bit ones, so a shift maps
  // them: 87 - 85 + 2 = 4 turns EMR_POLYLINE16 into EMR_POLYLINE.
  std::uint32_t type = small ? r.Type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : r.Type;
  std::vector<TPoint> p;
  Points(r, small, p);
  if (p.empty()) return;
  switch (type) {
    case EMR_POLYBEZIER:
      if (!S().PenNull) ApplyPen();
      FCanvas.MoveToDevice(p[0].X, p[0].Y);
      // One start point, then groups of three for the curves: 7 points give two curves, at i = 1
      // and i = 4. An incomplete last group is not drawn.
      for (std::size_t i = 1; i + 2 < p.size(); i += 3)
        FCanvas.CurveToDevice(p[i].X, p[i].Y, p[i + 1].X, p[i + 1].Y, p[i + 2].X, p[i + 2].Y);
      break;
    case EMR_POLYBEZIERTO:
      if (!S().PenNull) ApplyPen();
      MoveToPending();
      // The curves start at the current position, so the groups of three begin with the first
      // point here.
      for (std::size_t i = 0; i + 2 < p.size(); i += 3)
        FCanvas.CurveToDevice(p[i].X, p[i].Y, p[i + 1].X, p[i + 1].Y, p[i + 2].X, p[i + 2].Y);
      break;
    case EMR_POLYGON:
    case EMR_POLYLINE:
      if (S().BrushNull && S().PenNull) return;
      if (type == EMR_POLYGON) PrepareShape();
      else ApplyPen();
      FCanvas.MoveToDevice(p[0].X, p[0].Y);
      for (std::size_t i = 1; i < p.size(); ++i) FCanvas.LineToDevice(p[i].X, p[i].Y);
      S().PositionX = p.back().X;
      S().PositionY = p.back().Y;
      if (type == EMR_POLYGON) {
        FCanvas.ClosePath();
        PaintShape();
      } else if (S().PenNull) {
        FCanvas.EndPathNoPaint();
      } else {
        FCanvas.Stroke();
      }
      return;
    case EMR_POLYLINETO:
      if (!S().PenNull) ApplyPen();
      // Without an open path the figure needs a starting point of its own, which MoveToPending
      // takes from the current position.
      if (!FCanvas.PathOpen) {
        FCanvas.EndPathNoPaint();
        FCanvas.PathOpen = false;
        MoveToPending();
      }
      for (const TPoint& q : p) FCanvas.LineToDevice(q.X, q.Y);
      break;
    default:
      return;
  }
  // The next record that draws from the current position continues at the last point given.
  S().PositionX = p.back().X;
  S().PositionY = p.back().Y;
  PaintOpenPath();
}

void TPdfEnum::PolyPolyRecord(const TEmfRecord& r) {
  bool small = r.Type == EMR_POLYPOLYLINE16 || r.Type == EMR_POLYPOLYGON16;
  bool polygon = r.Type == EMR_POLYPOLYGON || r.Type == EMR_POLYPOLYGON16;
  std::uint32_t polys = r.U32(24), total = r.U32(28);
  std::size_t size = small ? 4 : 8;
  if (!r.Has(32, std::size_t(polys) * 4) ||
      !r.Has(32 + std::size_t(polys) * 4, std::size_t(total) * size))
    return;
  // The point counts of the single figures come first, four bytes each, and the points of all
  // figures follow in one run.
  std::size_t points = 32 + std::size_t(polys) * 4;
  // Added up in 64 bits so that large counts cannot wrap round. Since the sum stays within total,
  // and total was checked against the record, point() reads inside it.
  std::uint64_t sum = 0;
  for (std::uint32_t k = 0; k < polys; ++k) sum += r.U32(32 + 4 * k);
  if (sum > total) return;
  PrepareShape();
  if (!FCanvas.PathOpen) {
    FCanvas.EndPathNoPaint();
    FCanvas.PathOpen = false;
  }
  auto point = [&](std::size_t i) {
    std::size_t at = points + i * size;
    return small ? TPoint{r.I16(at), r.I16(at + 2)} : TPoint{r.I32(at), r.I32(at + 4)};
  };
  std::size_t next = 0;
  for (std::uint32_t k = 0; k < polys; ++k) {
    std::uint32_t n = r.U32(32 + 4 * k);
    // A figure without points has no first point to move to.
    if (n == 0) continue;
    TPoint first = point(next);
    FCanvas.MoveToDevice(first.X, first.Y);
    for (std::uint32_t i = 1; i < n; ++i) {
      TPoint q = point(next + i);
      FCanvas.LineToDevice(q.X, q.Y);
      S().PositionX = q.X;
      S().PositionY = q.Y;
    }
    FCanvas.LineToDevice(first.X, first.Y);
    next += n;
  }
  // Mode 1 fills by the even-odd rule, so a figure lying inside another leaves a hole. The figures
  // are therefore gathered into one path and painted once.
  bool alternate = S().PolyFillMode == 1;
  if (!polygon || S().BrushNull) {
    if (S().PenNull) FCanvas.EndPathNoPaint();
    else FCanvas.Stroke();
  } else if (S().PenNull) {
    alternate ? FCanvas.FillEvenOdd() : FCanvas.Fill();
  } else {
    alternate ? FCanvas.FillStrokeEvenOdd() : FCanvas.FillStroke();
  }
}

// --- objects ------------------------------------------------------------------------------------

void TPdfEnum::SelectObject(std::uint32_t index) {
  TPdfEnumState& s = S();
  if (index & ENHMETA_STOCK_OBJECT) {
    // The top bit marks a stock object and the rest is its number: 0x80000004 is number 4, the
    // black brush. Stock objects without a branch here, such as fonts, change nothing.
    std::uint32_t stock = index & 0x7FFFFFFF;
    static const TColor kBrushes[] = {0xFFFFFF, 0xAAAAAA, 0x808080, 0x666666, 0x000000};
    if (stock <= BLACK_BRUSH) {
      s.BrushColor = kBrushes[stock];
      s.BrushNull = false;
    } else if (stock == NULL_BRUSH) {
      s.BrushNull = true;
    } else if (stock == WHITE_PEN || stock == BLACK_PEN) {
      s.PenColor = stock == WHITE_PEN ? 0xFFFFFF : 0;
      s.PenNull = false;
    } else if (stock == NULL_PEN) {
      s.PenStyle = 5;
      s.PenNull = true;
    }
    return;
  }
  if (index == 0 || index >= FObjects.size()) return;
  // The values are copied into the state, so deleting or replacing the object later does not alter
  // what is selected. A deleted entry has kind 0 and selects nothing.
  const TPdfEnumObject& o = FObjects[index];
  switch (o.Kind) {
    case 1:
      // A pending line belongs to the old pen and is stroked before a different one takes its
      // place.
      if (FLinePending && (o.Color != s.PenColor || o.Width != s.PenWidth || o.Style != s.PenStyle)) {
        FLinePending = false;
        if (!s.PenNull) FCanvas.Stroke();
      }
      // Style 5 is the null pen.
      s.PenNull = o.Width < 0 || o.Style == 5;
      s.PenColor = o.Color;
      s.PenWidth = o.Width;
      s.PenStyle = o.Style;
      break;
    case 2:
      s.BrushNull = o.Null;
      s.BrushColor = o.Color;
      s.BrushStyle = o.Style;
      break;
    case 6: s.Font = o.Font; break;
    default: break;
  }
}

void TPdfEnum::CreateObject(const TEmfRecord& r) {
  std::uint32_t index = r.U32(8);
  // Index 0 is reserved and the table has the header's number of entries.
  if (index == 0 || index >= FObjects.size()) return;
  TPdfEnumObject o;
  switch (r.Type) {
    case EMR_CREATEPEN:
      if (!r.Has(8, 20)) return;
      o.Kind = 1;
      o.Color = TColor(r.U32(24) & 0xFFFFFF);
      o.Style = int(r.U32(12));
      o.Width = r.I32(16);
      break;
    case EMR_EXTCREATEPEN:
      if (!r.Has(8, 44)) return;
      o.Kind = 1;
      o.Color = TColor(r.U32(40) & 0xFFFFFF);
      // The low four bits hold the dash style; the others describe caps, joins and the kind of
      // pen.
      o.Style = int(r.U32(28) & 15);
      o.Width = r.U32(32);
      break;
    case EMR_CREATEBRUSHINDIRECT:
      if (!r.Has(8, 16)) return;
      o.Kind = 2;
      o.Style = int(r.U32(12));
      o.Color = TColor(r.U32(16) & 0xFFFFFF);
      // Brush style 1 is the null brush.
      o.Null = o.Style == 1;
      break;
    case EMR_EXTCREATEFONTINDIRECTW: {
      if (!r.Has(12, 92)) return;
      TLogFont& d = o.Font.Description;
      d.Height = std::clamp(r.I32(12), -kMaxFontHeight, kMaxFontHeight);
      d.Width = r.I32(16);
      d.Escapement = r.I32(20);
      int orientation = r.I32(24);
      d.Weight = r.I32(28);
      d.Italic = r.Bytes[32] != 0;
      d.Underline = r.Bytes[33] != 0;
      d.StrikeOut = r.Bytes[34] != 0;
      d.CharSet = std::uint8_t(r.Bytes[35]);
      for (std::size_t i = 0; i < 32; ++i) {
        // The name has room for 32 units and ends earlier at a zero.
        char16_t unit = r.U16(40 + 2 * i);
        if (unit == 0) break;
        d.FaceName.push_back(unit);
      }
      o.Kind = 6;
      // Angles are recorded in tenths of a degree, so 900 is 90 degrees. The escapement is used
      // when the orientation is 0.
      o.Font.Angle = (orientation != 0 ? orientation : d.Escapement) / 10;
      // Metrics of the font at the record's height.
      std::uint8_t style = (d.Weight >= 600 ? kPdfBold : 0) | (d.Italic ? kPdfItalic : 0);
      int family = FCanvas.FamilyIndexOf(StringToUtf8(d.FaceName));
      // An unknown family is measured with Arial.
      if (family < 0) family = FCanvas.FamilyIndexOf("Arial");
      auto file = FCanvas.Document()->LoadFontFile(family, style);
      const TPdfTTF* t = file && file->Tables.HasMetrics() ? &file->Tables : nullptr;
      // Without metrics from a font file the cell counts as 1200 units, 1000 of them above the
      // baseline, on an em of 1000.
      double cellUnits = t ? std::max(1, t->WinAscent + t->WinDescent) : 1200.0;
      double ascentUnits = t ? t->WinAscent : 1000.0;
      double em = t ? t->UnitsPerEm() : 1000.0;
      // A negative height gives the em, a positive one the whole cell, and 0 means 16. With the
      // fallback metrics -100 gives a cell of 100 * 1200 / 1000 = 120, an ascent of 100 and a
      // descent of 20; a height of 120 gives the same ascent and descent, and an em height of 100.
      double height = d.Height < 0 ? -double(d.Height) * cellUnits / em
                                   : (d.Height > 0 ? double(d.Height) : 16.0);
      int ascent = int(Round(height * ascentUnits / cellUnits));
      o.Font.Ascent = ascent;
      // Taken as the remainder, so that ascent and descent add up to the rounded height.
      o.Font.Descent = int(Round(height)) - ascent;
      o.Font.EmHeight = d.Height < 0 ? -d.Height : int(Round(height * em / cellUnits));
      // Keeps the family bits of the record and sets the pitch by the font that was found: 0 for
      // fixed, 1 otherwise.
      d.PitchAndFamily = std::uint8_t((std::uint8_t(r.Bytes[39]) & 0xF0) | (t && t->FixedPitch ? 0 : 1));
      break;
    }
    default: return;
  }
  // Stored after the record has passed its length check, so a short record leaves the earlier
  // object in place.
  FObjects[index] = o;
}

// --- comments -----------------------------------------------------------------------------------

namespace {

// The first byte of the comments the replay understands.
enum : char { kOutlineComment = 0, kBookmarkComment = 1, kLinkComment = 2, kPreparedBitmapComment = 3 };

}  // namespace

// One type byte and then six little-endian numbers, 25 bytes in all. RenderPreparedBitmap reads
// them in the same order, with width and height in place of the right and bottom edges, so both
// must change together.
std::string PreparedBitmapComment(const TRect& Dest, int Width, int Height) {
  std::string data(1, kPreparedBitmapComment);
  for (int v : {Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Width, Height})
    AppendUnsigned(data, std::uint32_t(v), 4, TByteOrder::LittleEndian);
  return data;
}

void TPdfEnum::RenderPreparedBitmap(std::string_view payload) {
  // Six numbers of four bytes each.
  if (payload.size() < 24) return;
  // The record type serves here as a reader of numbers, with offsets counted from the start of the
  // payload.
  TEmfRecord fields;
  fields.Bytes = payload;
  const std::int64_t x = fields.I32(0), y = fields.I32(4);
  const TRect dest{int(x), int(y), ClampToInt(x + fields.I32(8)), ClampToInt(y + fields.I32(12))};
  const int width = fields.I32(16), height = fields.I32(20);
  if (width <= 0 || height <= 0) return;
  TPdfDocument* document = FCanvas.Document();
  if (!document) throw EPdfInvalidOperation(u"GetDoc");
  // As the bitmap's own record draws the whole bitmap at its own size.
  TPdfBox box = FCanvas.DeviceRectToBox(dest);
  // A clip without area is passed on as no clip.
  TPdfBox clip = CurrentClip();
  (void)DrawPreparedBitmap(document, width, height, &box, clip.Width > 0 && clip.Height > 0 ? &clip : nullptr);
}

void TPdfEnum::Comment(const TEmfRecord& r) {
  std::uint32_t size = r.U32(8);
  // The type byte alone carries nothing to apply.
  if (size <= 1 || !r.Has(12, size)) return;
  std::string_view data = r.Bytes.substr(12, size);
  std::string_view payload = data.substr(1);
  // A picture's failure is the page's, not a comment to drop.
  if (data[0] == kPreparedBitmapComment) return RenderPreparedBitmap(payload);
  TPdfDocument* document = FCanvas.Document();
  try {
    // Outlines and bookmarks point to the height of the current position, which is why position
    // and mapping records are kept when the metafile is drawn as a bitmap.
    double y = FCanvas.DeviceToPageY(S().PositionY);
    switch (data[0]) {
      case kOutlineComment:
        // The payload's first byte is a number passed on with the entry, and the text follows: the
        // bytes 0, 2, "Ab" add the title "Ab" with 2.
        if (payload.size() > 1)
          document->AddOutlineEntry(Utf8ToString(TrimUtf8(std::string(payload.substr(1)))),
                                    std::uint8_t(payload[0]), y);
        break;
      case kBookmarkComment: document->DefineBookmark(std::string(payload), y); break;
      case kLinkComment:
        // The first 16 bytes are the rectangle and the rest is the link's text, which must not be
        // empty.
        if (payload.size() > 16) {
          TEmfRecord rect;
          rect.Bytes = payload;
          document->AddLinkAnnotation(FCanvas.DeviceRectToPage(rect.Rect(0)),
                                      std::string(payload.substr(16)));
        }
        break;
      default: break;
    }
  } catch (const std::exception&) {
    // A comment that cannot be applied is dropped.
  }
}

// --- bitmaps ------------------------------------------------------------------------------------

void TPdfEnum::RenderBitmapRecord(const TEmfRecord& r, int xSrc, int ySrc, int cxSrc, int cySrc,
                                  const TRect& dest, std::size_t bmiField, std::size_t bitsField,
                                  const TXForm* sourceTransform) {
  TDibLayout layout;
  if (!ReadDibLayout(r, r.U32(bmiField), r.U32(bmiField + 4), r.U32(bitsField), r.U32(bitsField + 4), layout))
    return;
  double sx = 1, sy = 1, tx = 0, ty = 0;
  if (sourceTransform && Finite(*sourceTransform)) {
    sx = sourceTransform->M11;
    sy = sourceTransform->M22;
    tx = sourceTransform->Dx;
    ty = sourceTransform->Dy;
  }
  // The scale and the translation of the source transform turn the source rectangle into bitmap
  // pixels, with fractions cut off.
  std::int64_t x0 = Trunc(xSrc + tx), y0 = Trunc(ySrc + ty);
  std::int64_t w = Trunc(cxSrc * sx), h = Trunc(cySrc * sy);
  if (cxSrc <= 0 || cySrc <= 0) return;
  // The copy is never larger than the bitmap it is taken from.
  const int dibWidth = layout.Width, dibHeight = int(layout.Height);
  // Limits the output, not the area that is read: w and h keep the size asked for. A source 300
  // wide on a bitmap 100 wide gives 100 columns that step by 3, so column 33 reads pixel 99 and
  // the columns after it lie outside.
  cxSrc = std::min(cxSrc, dibWidth);
  cySrc = std::min(cySrc, dibHeight);
  TPdfBox box = FCanvas.DeviceRectToBox(dest);
  TPdfBox clip = CurrentClip();
  const TPdfBox* clipped = clip.Width > 0 && clip.Height > 0 ? &clip : nullptr;
  TPdfDocument* document = FCanvas.Document();
  if (!document) throw EPdfInvalidOperation(u"GetDoc");
  // The whole bitmap at its own size (a picture covering a page) is drawn as it was decoded; a
  // 24-bit one whose JPEG data and fingerprint were made ahead from its pixels needs no rows.
  if (x0 == 0 && y0 == 0 && w == cxSrc && h == cySrc && cxSrc == dibWidth && cySrc == dibHeight) {
    // An empty name means that no prepared data was found, and the rows are then decoded as usual.
    if (layout.Bits == 24 && !DrawPreparedBitmap(document, dibWidth, dibHeight, &box, clipped).empty()) return;
    TDibBitmap dib = DecodeDib(r, layout);
    if (dib.Width() > 0) DrawBitmap(document, &dib, &box, clipped);
    return;
  }
  const TDibBitmap dib = DecodeDib(r, layout);
  if (dib.Width() == 0) return;
  // The source rectangle, stretched onto cxSrc x cySrc pixels; pixels taken from outside the
  // bitmap stay black. The source column of each output column is worked out once.
  TDibBitmap bitmap(cxSrc, cySrc, TPixelFormat::pf24bit);
  std::vector<std::int64_t> columns(static_cast<std::size_t>(cxSrc));
  bool straight = true;  // the row is copied as it is
  for (int x = 0; x < cxSrc; ++x) {
    // Multiplied in 64 bits before dividing, so large widths do not overflow and rounding errors
    // do not add up from column to column.
    const std::int64_t sx0 = x0 + (w > 0 ? std::int64_t(x) * w / cxSrc : 0);
    columns[std::size_t(x)] = sx0 < 0 || sx0 >= dib.Width() ? -1 : sx0;
    // Stays true while the columns follow one another without a gap and lie inside the bitmap,
    // which is what keeps the copy of a whole row below within its bounds.
    straight = straight && sx0 == x0 + x && columns[std::size_t(x)] >= 0;
  }
  for (int y = 0; y < cySrc; ++y) {
    std::int64_t sy0 = y0 + (h > 0 ? std::int64_t(y) * h / cySrc : 0);
    if (sy0 < 0 || sy0 >= dib.Height()) continue;
    std::uint8_t* out = bitmap.ScanLine(y);
    const std::uint8_t* row = dib.ScanLine(int(sy0));
    if (straight) {
      std::memcpy(out, row + 3 * x0, 3 * std::size_t(cxSrc));
      continue;
    }
    for (int x = 0; x < cxSrc; ++x) {
      const std::int64_t sx0 = columns[std::size_t(x)];
      if (sx0 < 0) continue;
      const std::uint8_t* in = row + 3 * sx0;
      std::copy(in, in + 3, out + 3 * x);
    }
  }
  DrawBitmap(document, &bitmap, &box, clipped);
}

void TPdfEnum::RenderMaskedBitmap(const TEmfRecord& picture, const TMaskShown& shown) {
  // A mask that is black throughout hides the whole picture, and MaskedBitmapShows has made sure
  // that the picture would leave the page unchanged.
  if (shown.Parts.empty()) return;
  const TRect dest = DestRect(picture, 72, 76);
  // Device units for one mask pixel: a mask 100 wide drawn 200 wide gives 2, so a part from 10 to
  // 20 becomes 20 to 40 from the left edge. The values stay fractional so that neighbouring parts
  // meet exactly.
  const double kx = (double(dest.Right) - dest.Left) / shown.Width;
  const double ky = (double(dest.Bottom) - dest.Top) / shown.Height;
  TPdfCanvas& c = FCanvas;
  // PDF does not allow the state to be saved in the middle of a path, so a pending line is painted
  // first.
  if (FLinePending) {
    FLinePending = false;
    c.Stroke();
  }
  c.SaveState();
  c.EndPathNoPaint();
  for (const TRect& part : shown.Parts) {
    const double x1 = c.DeviceToPageX(dest.Left + part.Left * kx), x2 = c.DeviceToPageX(dest.Left + part.Right * kx);
    const double y1 = c.DeviceToPageY(dest.Top + part.Top * ky), y2 = c.DeviceToPageY(dest.Top + part.Bottom * ky);
    c.AppendRect(std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1));
  }
  // In PDF a clip takes effect with the operator that ends the path, so the path is ended,
  // unpainted, right after it.
  c.ClipNonZero();
  c.EndPathNoPaint();
  c.PathOpen = false;
  // The whole picture is drawn and the clip does the masking. 48 and 56 are the record's fields
  // for the bitmap header and the bits.
  RenderBitmapRecord(picture, 0, 0, picture.I32(40), picture.I32(44), dest, 48, 56, nullptr);
  c.RestoreState();
  // "Q" brings back the colours, dash and width of before the "q".
  FLastStroke = FLastFill = -1;
  FLastPenStyle = -1;
  FLastWidth = -1;
}

// --- arcs ---------------------------------------------------------------------------------------

namespace {

// The arc of the ellipse centred on (cx, cy) with radii rx and ry from angle a0 through sweep
// (radians; positive turns counter-clockwise where y grows downwards), as Bezier pieces of at
// most a quarter turn each, from a path already at its start.
void AppendArc(TPdfCanvas& c, double cx, double cy, double rx, double ry, double a0, double sweep) {
  // One piece for each quarter turn begun: 270 degrees makes 3. The small subtraction keeps
  // rounding from turning a full circle into 5 pieces.
  const int pieces = std::clamp(int(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)), 1, 64);
  // The usual length of a Bezier handle for a circular arc; for a quarter turn 4/3 * tan(22.5
  // degrees) is about 0.5523 of the radius.
  const double step = sweep / pieces, k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < pieces; ++i) {
    const double a = a0 + step * i, b = a + step;
    // Sines are negated because y grows downwards in device space while angles turn
    // counter-clockwise.
    const double x0 = std::cos(a), y0 = -std::sin(a), x3 = std::cos(b), y3 = -std::sin(b);
    // The tangent of (cos t, -sin t) is (-sin t, -cos t).
    c.CurveToDevice(cx + rx * (x0 - k * std::sin(a)), cy + ry * (y0 - k * std::cos(a)),
                    cx + rx * (x3 + k * std::sin(b)), cy + ry * (y3 + k * std::cos(b)), cx + rx * x3, cy + ry * y3);
  }
}

}  // namespace

void TPdfEnum::ArcRecord(const TEmfRecord& r) {
  TPdfCanvas& c = FCanvas;
  double cx = 0, cy = 0, rx = 0, ry = 0, a0 = 0, sweep = 0;
  if (r.Type == EMR_ANGLEARC) {
    if (!r.Has(8, 20)) return;
    const double start = r.F32(20), turn = r.F32(24);
    if (!std::isfinite(start) || !std::isfinite(turn)) return;
    cx = r.I32(8), cy = r.I32(12), rx = ry = r.U32(16);
    a0 = std::fmod(start, 360.0) * M_PI / 180;
    // Limited to ten full turns, which AppendArc draws in 40 pieces, below its limit of 64.
    sweep = std::clamp(turn, -3600.0, 3600.0) * M_PI / 180;
  } else {
    if (!r.Has(8, 32)) return;
    TRect box = r.Rect(8);
    cx = (double(box.Left) + box.Right) / 2, cy = (double(box.Top) + box.Bottom) / 2;
    rx = std::fabs(double(box.Right) - box.Left) / 2, ry = std::fabs(double(box.Bottom) - box.Top) / 2;
    // The angles of the rays from the centre through the start and end points.
    const auto angle = [&](double x, double y) { return std::atan2(-(y - cy) * rx, (x - cx) * ry); };
    a0 = angle(r.I32(24), r.I32(28));
    sweep = angle(r.I32(32), r.I32(36)) - a0;
    // Counter-clockwise on the page unless the context turns the other way or the mapping
    // mirrors; rays that meet make the whole ellipse.
    const double flip = double(c.ViewportExtentX) * c.WindowExtentX * c.WorldScaleX *
                        (double(c.ViewportExtentY) * c.WindowExtentY * c.WorldScaleY);
    // Brings the sweep to the sign of the turning direction. From 90 to 0 degrees the difference
    // is -90: counter-clockwise it becomes 270, clockwise it stays -90. A difference of 0 becomes
    // a full turn either way.
    if ((S().ArcDirection == 2) == (flip < 0)) {
      if (sweep <= 0) sweep += 2 * M_PI;
    } else if (sweep >= 0) {
      sweep -= 2 * M_PI;
    }
  }
  const double sx = cx + rx * std::cos(a0), sy = cy - ry * std::sin(a0);
  const double ex = cx + rx * std::cos(a0 + sweep), ey = cy - ry * std::sin(a0 + sweep);
  const bool open = r.Type == EMR_ARC || r.Type == EMR_ARCTO || r.Type == EMR_ANGLEARC;
  // Nothing would be visible, but the two types that move the current position still have to do so
  // for the records after them.
  if (!c.PathOpen && (open ? S().PenNull : S().PenNull && S().BrushNull)) {
    if (r.Type == EMR_ARCTO || r.Type == EMR_ANGLEARC) {
      // Limited before rounding, so that the result fits an int.
      S().PositionX = int(std::lround(std::clamp(ex, -2e9, 2e9)));
      S().PositionY = int(std::lround(std::clamp(ey, -2e9, 2e9)));
    }
    return;
  }
  if (r.Type == EMR_ARCTO || r.Type == EMR_ANGLEARC) {
    // A line from the current position to the arc's start, the position left at its end.
    if (!S().PenNull) ApplyPen();
    // Has to be read before MoveToPending, which forgets the position. Without a path or a
    // position the arc begins at its own start.
    const bool from = c.PathOpen || HasPosition();
    if (!c.PathOpen) {
      c.EndPathNoPaint();
      c.PathOpen = false;
      MoveToPending();
    }
    if (from) c.LineToDevice(sx, sy);
    else c.MoveToDevice(sx, sy);
    AppendArc(c, cx, cy, rx, ry, a0, sweep);
    S().PositionX = int(std::lround(std::clamp(ex, -2e9, 2e9)));
    S().PositionY = int(std::lround(std::clamp(ey, -2e9, 2e9)));
    PaintOpenPath();
    return;
  }
  // Inside an open path the figure is only added, and the record that paints the path chooses pen
  // and brush.
  const bool inPath = c.PathOpen;
  if (!inPath) PrepareShape();
  // A pie starts at the centre, so closing the path draws its second straight side. A chord starts
  // on the arc, and closing joins the two ends.
  if (r.Type == EMR_PIE) {
    c.MoveToDevice(cx, cy);
    c.LineToDevice(sx, sy);
  } else {
    c.MoveToDevice(sx, sy);
  }
  AppendArc(c, cx, cy, rx, ry, a0, sweep);
  if (r.Type != EMR_ARC) c.ClosePath();
  if (inPath) return;
  // A plain arc is stroked and not filled. A null pen has already returned above.
  if (r.Type == EMR_ARC) c.Stroke();
  else PaintShape();
}

// --- text ---------------------------------------------------------------------------------------

void TPdfEnum::RenderTextRecord(const TEmfRecord& r) {
  TPdfEnumState& s = S();
  bool wide = r.Type == EMR_EXTTEXTOUTW;
  int refX = r.I32(36), refY = r.I32(40);
  std::uint32_t count = r.U32(44), offString = r.U32(48), options = r.U32(52), offDx = r.U32(72);
  TRect rcl = r.Rect(56);
  // The string and the advances are checked before use, so the loops below read inside the record.
  if (!r.Has(offString, std::size_t(count) * (wide ? 2 : 1))) return;
  if (offDx != 0 && !r.Has(offDx, std::size_t(count) * 4)) return;
  String text;
  if (wide) {
    for (std::uint32_t i = 0; i < count; ++i) text.push_back(r.U16(offString + 2 * i));
  } else {
    text = SystemAnsiConverter()->AnsiToWideString(r.Bytes.substr(offString, count));
  }
  TPdfCanvas& c = FCanvas;
  double sy = c.WorldScaleY < 0 ? -1 : 1, sx = c.WorldScaleX < 0 ? -1 : 1;
  // Points for one logical unit in each direction, without sign; mirroring is kept apart in sx and
  // sy.
  double vertical = std::fabs(c.WorldScaleY * c.ViewportScaleY * c.Scale);
  double horizontal = std::fabs(c.WorldScaleX * c.ViewportScaleX * c.Scale);
  // The horizontal scale is a divisor below, and text without height cannot be seen.
  if (vertical == 0 || horizontal == 0) return;
  const TPdfEnumFont& font = s.Font;
  int lfHeight = font.Description.Height;
  // A negative height is the em size itself; otherwise the em height worked out by CreateObject is
  // used. A height of -16 at 96 pixels an inch gives 16 * 0.75 = 12 points.
  double size = (lfHeight < 0 ? -lfHeight : std::abs(font.EmHeight)) * vertical;
  // Written as a negation so that a NaN size is refused too.
  if (!(size >= 0 && size <= 2000)) return;
  c.UseFontFromDescription(font.Description, size);
  bool glyphs = options & ETO_GLYPH_INDEX;
  // A width beyond the device's range (a vanishing scale) is kept within it.
  std::int64_t natural =
      glyphs ? 0 : std::clamp<std::int64_t>(Round(c.MeasureText(text) / horizontal), -INT_MAX, INT_MAX);
  std::int64_t requested = natural;
  if (offDx != 0 && count > 0) {
    requested = 0;
    // The advances in the record say how wide the text was meant to be, which the font used here
    // may not match by itself.
    for (std::uint32_t i = 0; i < count; ++i) requested += r.I32(offDx + 4 * i);
  }
  double scale = 100;
  bool spacing = false;
  if (natural != 0) {
    std::int64_t spaces = std::count(text.begin(), text.end(), u' ');
    // Missing width goes to the spaces when it is more than two units for each. A natural width of
    // 200, a requested one of 212 and 3 spaces give 6 < 12, so each space grows by 4 units.
    if (c.Justification && spaces > 0 && 2 * spaces < requested - natural) {
      c.SetWordSpacing(double(requested - natural) * horizontal / double(spaces));
      spacing = true;
    } else {
      // Otherwise the glyphs are scaled: 212 for 200 is 106 percent. A result between the two
      // bounds counts as rounding and is left at 100.
      scale = double(requested) * 100 / double(natural);
      if (scale >= c.HorizScaleLower && scale <= c.HorizScaleUpper) scale = 100;
      else if (font.Angle == 0) c.SetHorizScaling(scale);
    }
  }
  double xOffset = 0, yOffset = 0;
  std::uint32_t align = s.TextAlign;
  // Centred text has both bits of the 6 set and right-aligned text just the 2, so the centre must
  // be tested first. The baseline and bottom flags below work the same way.
  if ((align & 6) == 6) xOffset = requested / 2.0;
  else if (align & 2) xOffset = double(requested);
  // The offset leads upwards from the reference point to the baseline. For top alignment it is
  // minus the em height: a reference y of 100 and an em of 16 put the baseline at 116.
  if ((align & 24) == 24) yOffset = std::abs(lfHeight) - std::abs(font.EmHeight);
  else if (align & 8) yOffset = std::abs(font.Descent);
  else yOffset = -std::abs(font.EmHeight);
  if (sy < 0) yOffset += std::abs(lfHeight);
  if (sx < 0) xOffset += double(requested);
  // An empty rectangle neither clips nor fills.
  bool hasBox = rcl.Left < rcl.Right && rcl.Top < rcl.Bottom;
  bool opaque = (options & ETO_OPAQUE) && !s.BrushNull && hasBox;
  if (hasBox) {
    // Keeps the clip to this one text; RestoreState below ends it.
    c.SaveState();
    c.EndPathNoPaint();
    c.MoveToDevice(rcl.Left, rcl.Top);
    c.LineToDevice(rcl.Left, rcl.Bottom);
    c.LineToDevice(rcl.Right, rcl.Bottom);
    c.LineToDevice(rcl.Right, rcl.Top);
    c.ClosePath();
    c.ClipNonZero();
    // Both branches end the path first, which makes the clip take effect. FillRectDevice does so
    // before it adds its own rectangle.
    if (opaque) FillRectDevice(rcl);
    else c.EndPathNoPaint();
    c.PathOpen = false;
  }
  // Comes after the rectangle, whose fill has changed the current colour.
  ApplyFillColor(s.TextColor);
  c.RightToLeft = options & ETO_RTLREADING;
  if (TPdfWrite* w = c.Contents() ? &c.Contents()->Writer() : nullptr) w->PutText("BT\n");
  double a = font.Angle * M_PI / 180, cosA = std::cos(a), sinA = std::sin(a);
  // Text starts from an identity matrix after "BT", so upright text needs just a move to its
  // place, while turned text needs the whole matrix.
  if (font.Angle != 0) {
    double x = c.DeviceToPageX(refX + double(Round(xOffset * cosA - yOffset * sinA)));
    double y = c.DeviceToPageY(refY - double(Round(yOffset * cosA - xOffset * sinA)));
    c.PlaceTextMatrix(cosA, sinA, -sinA, cosA, x, y);
  } else if (TPdfWrite* w = c.Contents() ? &c.Contents()->Writer() : nullptr) {
    w->PutRealSp(c.DeviceToPageX(refX - xOffset)).PutRealSp(c.DeviceToPageY(refY - yOffset)).PutText("Td\n");
  }
  if (glyphs) {
    std::vector<std::uint16_t> ids(text.begin(), text.end());
    c.EmitGlyphIds(ids.data(), int(ids.size()));
  } else {
    c.EmitText(text, false);
  }
  // The text object is closed before the underline, because PDF allows no path operators inside
  // it.
  if (TPdfWrite* w = c.Contents() ? &c.Contents()->Writer() : nullptr) w->PutText("ET\n");
  if (font.Description.Underline || font.Description.StrikeOut) {
    double ws = c.WorldScaleX != 0 ? c.WorldScaleX : 1;
    double k = c.Scale != 0 ? c.Scale : 1;
    // The pen is changed in the state for the lines and put back afterwards, so that ApplyPen can
    // be used to write it.
    TPdfEnumState saved = s;
    s.PenNull = false;
    s.PenColor = s.TextColor;
    s.PenStyle = 0;
    // A fifteenth of the font size in points, divided by the factors that ApplyPen will multiply
    // in again.
    s.PenWidth = size / 15 / ws / k;
    ApplyPen();
    for (int line = 0; line < 2; ++line) {
      if (line == 0 ? !font.Description.Underline : !font.Description.StrikeOut) continue;
      // Device y grows downwards: the underline lies an eighth of the size below the baseline and
      // the strike-out a third above it.
      double offset = line == 0 ? size / 8 / ws / k : -size / 3 / ws / k;
      if (font.Angle == 0) {
        c.MoveToDevice(refX, refY - yOffset + offset);
        c.LineToDevice(refX + xOffset + double(requested), refY - yOffset + offset);
      } else {
        double d = yOffset - offset;
        c.MoveToDevice(refX + xOffset * cosA - d * sinA, refY - (d * cosA - xOffset * sinA));
        c.LineToDevice(refX + (xOffset + double(requested)) * cosA - d * sinA,
                       refY - (d * cosA - (xOffset - double(requested)) * sinA));
      }
      c.Stroke();
    }
    s = saved;
    // Writes the selected pen again, so that later lines do not come out in the text's colour and
    // width.
    ApplyPen();
  }
  if (hasBox) {
    c.RestoreState();
    // "Q" brings back the colours, dash and width of before the "q": what was written inside
    // is no longer in force.
    FLastStroke = FLastFill = -1;
    FLastPenStyle = -1;
    FLastWidth = -1;
  }
  // After the "Q", which restores the text state too, so that the reset stays in force.
  if (spacing) c.SetWordSpacing(0);
  if (scale != 100) c.SetHorizScaling(100);
  // The clip box is not applied again here: every "q" of a text record has its "Q".
  c.PathOpen = false;
}

void TPdfEnum::GradientFill(const TEmfRecord& r) {
  std::uint32_t vertices = r.U32(24), count = r.U32(28), mode = r.U32(32);
  // A vertex takes 16 bytes: x and y, then four 16-bit colour parts. The mesh of vertex numbers
  // follows the last one.
  if (vertices == 0 || !r.Has(36, std::size_t(vertices) * 16)) return;
  std::size_t mesh = 36 + std::size_t(vertices) * 16;
  auto vx = [&](std::uint32_t i) { return TPoint{r.I32(36 + 16 * i), r.I32(40 + 16 * i)}; };
  FCanvas.EndPathNoPaint();
  if (mode <= 1) {
    if (!r.Has(mesh, std::size_t(count) * 8)) return;
    for (std::uint32_t k = 0; k < count; ++k) {
      std::uint32_t a = r.U32(mesh + 8 * k), b = r.U32(mesh + 8 * k + 4);
      // A rectangle naming a vertex that does not exist is left out, and the others are still
      // drawn.
      if (a >= vertices || b >= vertices) continue;
      TPoint p = vx(a), q = vx(b);
      FCanvas.MoveToDevice(p.X, p.Y);
      FCanvas.LineToDevice(p.X, q.Y);
      FCanvas.LineToDevice(q.X, q.Y);
      FCanvas.LineToDevice(q.X, p.Y);
      FCanvas.ClosePath();
      FCanvas.Fill();
    }
  } else if (mode == 2) {
    if (!r.Has(mesh, std::size_t(count) * 12)) return;
    for (std::uint32_t k = 0; k < count; ++k) {
      std::uint32_t idx[3] = {r.U32(mesh + 12 * k), r.U32(mesh + 12 * k + 4), r.U32(mesh + 12 * k + 8)};
      if (idx[0] >= vertices || idx[1] >= vertices || idx[2] >= vertices) continue;
      std::size_t v = 36 + 16 * std::size_t(idx[0]);
      // Colour parts have 16 bits, of which the high byte is used: 0xFF00 becomes 0xFF. The
      // triangle gets the colour of its first vertex throughout.
      ApplyFillColor(TColor((r.U16(v + 8) >> 8) | (r.U16(v + 10) >> 8) << 8 | (r.U16(v + 12) >> 8) << 16));
      TPoint p = vx(idx[0]);
      FCanvas.MoveToDevice(p.X, p.Y);
      for (int j = 1; j < 3; ++j) FCanvas.LineToDevice(vx(idx[j]).X, vx(idx[j]).Y);
      FCanvas.ClosePath();
      FCanvas.Fill();
    }
  }
}

// --- the records --------------------------------------------------------------------------------

bool TPdfEnum::HandleRecord(const TEmfRecord& r) {
  TPdfEnumState& s = S();
  TPdfCanvas& c = FCanvas;
  if (!FPendingMask.Bytes.empty()) {
    // Taken out before the test, so the mask can pair with the record directly after it and with
    // no later one.
    const TEmfRecord mask = std::exchange(FPendingMask, TEmfRecord{});
    // The parts shown as DrawMetafile found them, or found now.
    TMaskShown shown;
    // A record is recognised by the address of its bytes, which works because both passes of
    // DrawMetafile walk the same data. The pairs come in the same order, so one index moving
    // forward is enough.
    const bool known = FMasked && FMaskedAt < FMasked->size() && (*FMasked)[FMaskedAt].first == r.Bytes.data();
    if (known) shown = std::move((*FMasked)[FMaskedAt++].second);
    if (known || MaskedBitmapShows(mask, r, shown)) {
      RenderMaskedBitmap(r, shown);
      return true;
    }
  }
  if (IsBitmapMask(r)) {
    // Nothing is drawn yet; what the mask means depends on the next record.
    FPendingMask = r;
    return true;
  }
  switch (r.Type) {
    case EMR_ARC: case EMR_CHORD: case EMR_PIE: case EMR_ARCTO: case EMR_ANGLEARC:
      ArcRecord(r);
      break;
    case EMR_HEADER: {
      if (!r.Has(0, 88)) break;
      // The header states the number of handles, the reserved index 0 included. Objects of an
      // earlier header are dropped.
      FObjects.assign(r.U16(56), TPdfEnumObject());
      s.WindowOrgX = s.WindowOrgY = s.ViewportOrgX = s.ViewportOrgY = 0;
      s.MapMode = 1;
      s.PolyFillMode = 1;
      s.StretchMode = 3;
      s.ArcDirection = 1;
      TXForm identity;
      UpdateMapping(&identity, 4);
      // Must follow UpdateMapping, because the bounds are converted with the mapping that is now
      // on the canvas.
      FFrame = BoundsToBox(c, r.Rect(8));
      s.MetaClip = FFrame;
      s.ClipIsMeta = true;
      break;
    }
    case EMR_POLYBEZIER: case EMR_POLYBEZIER16: case EMR_POLYBEZIERTO: case EMR_POLYBEZIERTO16:
    case EMR_POLYGON: case EMR_POLYGON16: case EMR_POLYLINE: case EMR_POLYLINE16:
    case EMR_POLYLINETO: case EMR_POLYLINETO16:
      PolyRecord(r);
      break;
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON: case EMR_POLYPOLYGON16:
      PolyPolyRecord(r);
      break;
    case EMR_SETWINDOWEXTEX: s.WindowExtX = r.I32(8); s.WindowExtY = r.I32(12); UpdateMapping(nullptr, 0); break;
    case EMR_SETWINDOWORGEX: s.WindowOrgX = r.I32(8); s.WindowOrgY = r.I32(12); UpdateMapping(nullptr, 0); break;
    case EMR_SETVIEWPORTEXTEX: s.ViewportExtX = r.I32(8); s.ViewportExtY = r.I32(12); UpdateMapping(nullptr, 0); break;
    case EMR_SETVIEWPORTORGEX: s.ViewportOrgX = r.I32(8); s.ViewportOrgY = r.I32(12); UpdateMapping(nullptr, 0); break;
    case EMR_SETMAPMODE: s.MapMode = r.I32(8); UpdateMapping(nullptr, 0); break;
    case EMR_SETPIXELV: {
      if (!r.Has(8, 12)) break;
      double width = c.WorldScaleX * c.Scale;
      if (s.PenWidth != 1) {
        FLastWidth = width;
        c.SetPenWidth(width * c.ViewportScaleX);
      }
      TColor colour = TColor(r.U32(16) & 0xFFFFFF);
      if (colour != s.PenColor) c.SetStrokeColor(colour);
      c.PointDevice(r.I32(8), r.I32(12));
      s.PositionX = r.I32(8);
      s.PositionY = r.I32(12);
      c.Stroke();
      // The pixel's colour and width were written past the usual bookkeeping, so both are
      // forgotten and ApplyPen writes the selected pen again.
      FLastStroke = -1;
      FLastWidth = -1;
      ApplyPen();
      break;
    }
    case EMR_SETBKMODE: s.BkMode = r.I32(8); break;
    case EMR_SETPOLYFILLMODE: s.PolyFillMode = r.I32(8); break;
    case EMR_SETSTRETCHBLTMODE: s.StretchMode = r.I32(8); break;
    case EMR_SETTEXTALIGN: s.TextAlign = r.U32(8); break;
    case EMR_SETTEXTCOLOR: s.TextColor = TColor(r.U32(8) & 0xFFFFFF); break;
    case EMR_SETBKCOLOR: s.BkColor = TColor(r.U32(8) & 0xFFFFFF); break;
    case EMR_SETARCDIRECTION: s.ArcDirection = r.I32(8); break;
    case EMR_MOVETOEX:
      s.PositionX = r.I32(8);
      s.PositionY = r.I32(12);
      // Inside a path the move starts a new part at once; outside it waits for MoveToPending.
      if (c.PathOpen) c.MoveToDevice(s.PositionX, s.PositionY);
      break;
    case EMR_SETMETARGN:
      if (!s.ClipIsMeta) {
        s.MetaClip = IntersectClip(s.MetaClip);
        s.Clip = TPdfBox();
        s.ClipIsMeta = true;
      }
      break;
    case EMR_INTERSECTCLIPRECT: s.Clip = IntersectClip(c.DeviceRectToBox(r.Rect(8))); break;
    case EMR_EXTSELECTCLIPRGN:
      if (r.U32(12) == 5) {
        s.Clip = s.MetaClip;
        s.ClipIsMeta = false;
      }
      break;
    case EMR_SAVEDC:
      // Levels run from 0 to 10, so ten saves can be open at a time and FStates needs eleven
      // entries. One more raises.
      if (FIndex >= kMaxStates) throw EPdfInvalidOperation(u"SaveDC");
      FStates[std::size_t(FIndex) + 1] = s;
      ++FIndex;
      break;
    case EMR_RESTOREDC: {
      int relative = r.I32(8);
      // Negative: that many levels back; positive: the state that save number made.
      int target = relative < 0 ? FIndex + relative : relative - 1;
      if (target < 0 || target >= FIndex) throw EPdfInvalidOperation(u"RestoreDC");
      FIndex = target;
      // The canvas has no stack of its own for the mapping, so it is filled again. The remembered
      // pen and fill stay valid, as these records write no "q" or "Q" to the page.
      UpdateMapping(nullptr, 0);
      break;
    }
    case EMR_SETWORLDTRANSFORM: {
      if (!r.Has(8, 24)) break;
      TXForm x = ReadXForm(r, 8);
      UpdateMapping(&x, 4);
      break;
    }
    case EMR_MODIFYWORLDTRANSFORM: {
      if (!r.Has(8, 28)) break;
      TXForm x = ReadXForm(r, 8);
      UpdateMapping(&x, r.I32(32));
      break;
    }
    case EMR_SELECTOBJECT: SelectObject(r.U32(8)); break;
    case EMR_CREATEPEN: case EMR_EXTCREATEPEN: case EMR_CREATEBRUSHINDIRECT:
    case EMR_EXTCREATEFONTINDIRECTW:
      CreateObject(r);
      break;
    case EMR_DELETEOBJECT:
      // Only marks the entry as free. What was selected from it lives on in the state.
      if (r.U32(8) != 0 && r.U32(8) < FObjects.size()) FObjects[r.U32(8)].Kind = 0;
      break;
    case EMR_ELLIPSE: case EMR_RECTANGLE: {
      PrepareShape();
      TPdfBox box = c.DeviceRectToBox(r.Rect(8));
      if (r.Type == EMR_ELLIPSE) c.Ellipse(box.Left, box.Top, box.Width, box.Height);
      else c.AppendRect(box.Left, box.Top, box.Width, box.Height);
      PaintShape();
      break;
    }
    case EMR_ROUNDRECT: {
      TRect box = r.Rect(8);
      // The edges are passed on singly and not as a box, so they are put in order first.
      if (box.Left > box.Right) std::swap(box.Left, box.Right);
      if (box.Top > box.Bottom) std::swap(box.Top, box.Bottom);
      PrepareShape();
      c.RoundRectDevice(box.Left, box.Top, box.Right, box.Bottom, r.I32(24), r.I32(28));
      PaintShape();
      break;
    }
    case EMR_LINETO:
      // The pen comes before the move, as its operators may not stand inside a path. In an open
      // path the line is just added.
      ApplyPen();
      MoveToPending();
      c.LineToDevice(r.I32(8), r.I32(12));
      s.PositionX = r.I32(8);
      s.PositionY = r.I32(12);
      // Read by PrepareShape, SelectObject and RenderMaskedBitmap, which paint the line before
      // they change the pen or save the state.
      FLinePending = true;
      if (!c.PathOpen && !s.PenNull) c.Stroke();
      break;
    case EMR_SETMITERLIMIT:
      // Very small, infinite and NaN limits are ignored, and the earlier one stays.
      if (r.F32(8) > 0.1f && std::isfinite(r.F32(8))) c.SetMiter(r.F32(8));
      break;
    case EMR_BEGINPATH:
      // Drops what is left of an earlier path, then starts at the current position so that a first
      // LineTo joins on to it. Forgetting the position keeps the move from being written twice.
      c.EndPathNoPaint();
      if (HasPosition()) {
        c.MoveToDevice(s.PositionX, s.PositionY);
        ForgetPosition();
      }
      break;
    // The path is complete but not yet painted; the fill or stroke record that follows uses it.
    case EMR_ENDPATH: c.PathOpen = false; break;
    case EMR_CLOSEFIGURE: c.ClosePath(); break;
    case EMR_FILLPATH: PaintPath(true, false); break;
    case EMR_STROKEANDFILLPATH: PaintPath(true, true); break;
    case EMR_STROKEPATH: PaintPath(false, true); break;
    case EMR_ABORTPATH:
      c.EndPathNoPaint();
      c.PathOpen = false;
      break;
    case EMR_GDICOMMENT: Comment(r); break;
    case EMR_BITBLT: case EMR_STRETCHBLT: {
      if (!r.Has(0, r.Type == EMR_BITBLT ? 100 : 108)) break;
      TRect dest = DestRect(r, 32, 36);
      if (r.U32(84) != 0 && r.U32(92) != 0) {
        TXForm source = ReadXForm(r, 52);
        // BitBlt copies without scaling and has no source size of its own, so the destination's
        // size serves; StretchBlt adds the two fields at 100 and 104.
        int cx = r.Type == EMR_BITBLT ? r.I32(32) : r.I32(100);
        int cy = r.Type == EMR_BITBLT ? r.I32(36) : r.I32(104);
        RenderBitmapRecord(r, r.I32(44), r.I32(48), cx, cy, dest, 84, 92, &source);
      } else if (r.U32(40) == 0xF00021) {
        FillRectDevice(dest);
      }
      break;
    }
    case EMR_STRETCHDIBITS: {
      if (!r.Has(0, 80)) break;
      TRect dest = DestRect(r, 72, 76);
      if (r.U32(48) != 0 && r.U32(56) != 0)
        RenderBitmapRecord(r, r.I32(32), r.I32(36), r.I32(40), r.I32(44), dest, 48, 56, nullptr);
      break;
    }
    case EMR_EXTTEXTOUTW: case EMR_EXTTEXTOUTA:
      if (r.Has(0, 76)) RenderTextRecord(r);
      break;
    case EMR_GRADIENTFILL: GradientFill(r); break;
    default: break;
  }
  // True asks the enumeration to go on. Records that are unknown or too short are passed over, and
  // errors leave as exceptions.
  return true;
}

// --- replaying a metafile onto a page -----------------------------------------------------------

void TPdfCanvas::DrawMetafile(const TMetafile& metafile, bool justify, double scale,
                              double offsetX, double offsetY, double lowerBound,
                              double upperBound) {
  TPdfEnum renderer(*this, metafile.Width(), metafile.Height());
  PageOffsetX = offsetX;
  PageOffsetY = offsetY;
  // Points for one reference pixel: at 96 pixels an inch and a scale of 1 this is 72 / 96 = 0.75.
  Scale = scale * 72.0 / FDocument->ScreenLogPixels();
  Justification = justify;
  HorizScaleLower = lowerBound;
  HorizScaleUpper = upperBound;
  DefaultPrinterResolution(PrinterResolutionX, PrinterResolutionY);
  PathOpen = false;
  // A masked bitmap is written as its picture clipped to its mask; any other record the replay
  // leaves out has the player draw the whole metafile.
  bool played = false;
  TEmfRecord mask;
  std::vector<std::pair<const char*, TMaskShown>> masked;
  // This first pass writes nothing, so the choice between replay and bitmap is made before the
  // page is touched. It stops at the first record that decides for the bitmap.
  EnumEnhMetaFileRecords(metafile.Data(), [&](const TEmfRecord& record) {
    if (!mask.Bytes.empty()) {
      TMaskShown shown;
      // A mask must be followed directly by a picture it fits, else the whole metafile is played.
      played = !MaskedBitmapShows(std::exchange(mask, TEmfRecord{}), record, shown);
      // The parts are kept with the address of the picture's bytes, so HandleRecord can find them
      // in the second pass without comparing the pixels again.
      if (!played) masked.emplace_back(record.Bytes.data(), std::move(shown));
      return !played;
    }
    if (IsBitmapMask(record)) {
      mask = record;
      return true;
    }
    played = PdfReplayLeavesOut(record);
    return !played;
  });
  // A mask that is the last record has no picture to go with it.
  played = played || !mask.Bytes.empty();
  if (!played) renderer.KnowMaskedBitmaps(masked);
  SaveState();
  try {
    EnumEnhMetaFileRecords(metafile.Data(), [&](const TEmfRecord& record) {
      if (!played) return renderer.HandleRecord(record);
      // Records that just draw are passed over here, since the bitmap holds their result.
      if (!KeptWhenPlayed(record.Type)) return true;
      bool more = renderer.HandleRecord(record);
      // Drawn right after the header, while its one-to-one mapping holds and before later records
      // change it.
      if (record.Type == EMR_HEADER) DrawPlayedMetafile(*this, metafile);
      return more;
    });
  } catch (...) {
    // Keeps the saved state balanced in the page's content when a record raises, then lets the
    // exception go on to the caller.
    RestoreState();
    throw;
  }
  RestoreState();
}
