// Format detection and dispatch of the image codecs; TIFF read through Qt's image plugin.
#include "platform/image/ImageCodecs.h"

#include "platform/image/ImageCodecs_p.h"
#include "platform/image/PixelImage_p.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <mutex>

// Holds decoded rows in sinks, picks a codec by a file's leading bytes and reads TIFF through Qt.
// A sink's user asks Row for a line's buffer, fills it, goes on to the next line and calls Take
// for the picture; the growing sink keeps full size, while the reducing and the area sinks fold
// the pending row into running sums on the next call, so they need rows in ascending order. The
// decode functions read the header before the pixels and leave an empty image when they fail. TIFF
// decoding tries several routes in turn, with complaints silenced for the decoding thread.
std::uint32_t* TGrowingRows::Row(int y) {
  if (y < 0 || y >= FHeight || FWidth <= 0) return nullptr;
  if (y >= FRows) {
    // Room grows to twice the rows held, to at least 16 and to no more than FHeight. With 16 rows
    // held and FHeight 100, asking for row 16 gives max(17, 32, 16) = 32 rows. The block may move,
    // so row pointers handed out earlier are no longer valid after growth.
    int rows = std::min(FHeight, std::max({y + 1, FRows * 2, 16}));
    std::size_t bytes = std::size_t(rows) * std::size_t(FWidth) * 4;
    auto* grown = static_cast<std::uint32_t*>(std::realloc(FData, bytes));
    // A failed realloc leaves the old block in place; FData and FRows still describe it, so
    // nothing is lost or leaked here.
    if (!grown) return nullptr;
    // Clears just the newly added rows; those already held keep their pixels. Without FZeroFill
    // new rows hold indeterminate values until the caller writes them.
    if (FZeroFill)
      std::memset(grown + std::size_t(FRows) * FWidth, 0, bytes - std::size_t(FRows) * FWidth * 4);
    FData = grown;
    FRows = rows;
  }
  return FData + std::size_t(y) * FWidth;
}

// Hands the pixel block over without copying it here. An image whose rows cannot all be reserved
// comes back empty.
TPixelImage TGrowingRows::Take() {
  if (!ReserveAll()) return TPixelImage();
  uchar* data = reinterpret_cast<uchar*>(FData);
  // From here the QImage owns the block and releases it with std::free, the counterpart of the
  // realloc in Row. The sink must forget the pointer, or the block would have two owners.
  FData = nullptr;
  FRows = 0;
  QImage image(data, FWidth, FHeight, qsizetype(FWidth) * 4, QImage::Format_ARGB32,
               [](void* p) { std::free(p); }, data);
  return PixelImageFromQImage(image);
}

// --- TReducingRows --------------------------------------------------------------------------

TReducingRows::TReducingRows(int width, int height, int factor, bool zeroFill)
    : FWidth(std::max(width, 0)),
      FHeight(std::max(height, 0)),
      FFactor(std::max(factor, 1)),
      FOutWidth(int((std::int64_t(FWidth) + FFactor - 1) / FFactor)),
      FOutHeight(int((std::int64_t(FHeight) + FFactor - 1) / FFactor)),
      FZeroFill(zeroFill),
      FOut(FOutWidth, FOutHeight, false) {}

// Adds the pending row in FScratch to the four sums of each output block: alpha, then red, green
// and blue multiplied by alpha. Weighting by alpha keeps the hidden colour of transparent pixels
// out of the average. Setting FRowY to -1 first makes a second call do nothing.
void TReducingRows::Fold() {
  if (FRowY < 0) return;
  FRowY = -1;
  // The sizes as locals: the loops then read no member of this polymorphic object.
  const int width = FWidth, factor = FFactor, outWidth = FOutWidth;
  const std::uint32_t* src = FScratch.data();
  std::uint64_t* sums = FSums.data();
  // A row of one colour (a flat scan, a bomb's filler) adds each block's count of it.
  if (width > 1 && std::memcmp(src, src + 1, std::size_t(width - 1) * 4) == 0) {
    // The row equals itself shifted by one pixel, so neighbours match all along and the first
    // pixel stands for the whole row.
    const std::uint64_t pa = src[0] >> 24, r = (src[0] >> 16 & 0xFF) * pa, g = (src[0] >> 8 & 0xFF) * pa,
                        b = (src[0] & 0xFF) * pa;
    for (int ox = 0; ox < outWidth; ++ox, sums += 4) {
      // The last block can be narrower than factor: for width 10 and factor 4, block 2 has min(10
      // - 8, 4) = 2 pixels.
      const std::uint64_t n = std::uint64_t(std::min(width - ox * factor, factor));
      sums[0] += n * pa;
      sums[1] += n * r;
      sums[2] += n * g;
      sums[3] += n * b;
    }
    return;
  }
  for (int ox = 0, x = 0; ox < outWidth; ++ox, sums += 4) {
    const int end = std::min(width, x + factor);
    std::uint64_t a = 0, r = 0, g = 0, b = 0;
    for (; x < end; ++x) {
      const std::uint32_t p = src[x], pa = p >> 24;
      a += pa;
      r += (p >> 16 & 0xFF) * pa;
      g += (p >> 8 & 0xFF) * pa;
      b += (p & 0xFF) * pa;
    }
    sums[0] += a;
    sums[1] += r;
    sums[2] += g;
    sums[3] += b;
  }
}

// Turns the sums of band FBand into one output row, then starts the next band. Alpha is averaged
// over the pixels of the block, colour over the alpha sum. A block of one opaque pure red and one
// clear pixel gives alpha (255 + 1) / 2 = 128 and red (65025 + 127) / 255 = 255, so the red does
// not darken.
bool TReducingRows::EmitBand() {
  std::uint32_t* out = FOut.Row(FBand);
  if (!out) return false;
  const int width = FWidth, factor = FFactor, outWidth = FOutWidth;
  // The last band may hold fewer rows than factor; dividing by the full count would fade the
  // picture's bottom edge.
  const std::uint64_t rows = std::uint64_t(std::min(FHeight - FBand * factor, factor));
  const std::uint64_t* sums = FSums.data();
  for (int ox = 0; ox < outWidth; ++ox, sums += 4) {
    const std::uint64_t n = rows * std::uint64_t(std::min(width - ox * factor, factor));
    const std::uint64_t a = sums[0];
    // A fully transparent block has no colour, and its zero alpha sum must not reach the division
    // below.
    if (a == 0) {
      out[ox] = 0;
      continue;
    }
    auto colour = [a](std::uint64_t c) { return std::uint32_t((c + a / 2) / a); };
    out[ox] = std::uint32_t((a + n / 2) / n) << 24 | colour(sums[1]) << 16 | colour(sums[2]) << 8 |
              colour(sums[3]);
  }
  // The next band adds to these sums from zero.
  std::memset(FSums.data(), 0, FSums.size() * sizeof(FSums[0]));
  ++FBand;
  return true;
}

// Returns the one scratch buffer for row y, whatever y is, so a row has to be filled before the
// next call. Going back to an earlier row or to a band already emitted gives nullptr. Rows skipped
// on the way add nothing to the sums but still count in the average, as transparent ones.
std::uint32_t* TReducingRows::Row(int y) {
  if (FFailed || y < 0 || y >= FHeight || y < FRowY || y / FFactor < FBand) return nullptr;
  if (FScratch.empty()) {
    FScratch.resize(std::size_t(FWidth));
    FSums.assign(std::size_t(FOutWidth) * 4, 0);
  }
  // The pending row belongs to the current band and must be added before that band is emitted.
  // With factor 4, Row(4) first folds row 3, then emits band 0.
  Fold();
  while (FBand < y / FFactor) {
    if (!EmitBand()) {
      FFailed = true;
      return nullptr;
    }
  }
  // The buffer still holds the previous row's pixels; a decoder that writes a row in part relies
  // on the rest being zero.
  if (FZeroFill) std::memset(FScratch.data(), 0, FScratch.size() * 4);
  FRowY = y;
  return FScratch.data();
}

TPixelImage TReducingRows::Take() {
  if (FFailed || FOutWidth == 0 || FOutHeight == 0) return TPixelImage();
  // Without a single Row call the sums were never allocated, yet EmitBand reads them.
  if (FSums.empty()) FSums.assign(std::size_t(FOutWidth) * 4, 0);
  Fold();
  // Emits the band in progress and those that got no rows, which come out transparent.
  while (FBand < FOutHeight)
    if (!EmitBand()) return TPixelImage();
  return FOut.Take();
}

// --- TAreaRows ------------------------------------------------------------------------------

namespace {

// The taps of n output pixels over the source span [from, from + length) of a line of limit
// pixels: output pixel i covers [from + length * i / n, from + length * (i + 1) / n).
TAreaRows::TTaps AreaTaps(double from, double length, int n, int limit) {
  TAreaRows::TTaps t;
  t.first.reserve(std::size_t(n));
  t.count.reserve(std::size_t(n));
  t.offset.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    // The part of a span outside the line is cut off, and the weights below are shares of what
    // remains.
    const double a = std::clamp(from + length * i / n, 0.0, double(limit));
    const double b = std::clamp(from + length * (i + 1) / n, 0.0, double(limit));
    const int first = std::min(int(a), limit - 1);
    // The span's end is exclusive, hence ceil(b) - 1. For 10 pixels onto 4, output pixel 1 covers
    // [2.5, 5): first is 2, last is 4, and the weights are 0.5 / 2.5 = 0.2, then 0.4 and 0.4,
    // together 1.
    const int last = std::clamp(int(std::ceil(b)) - 1, first, limit - 1);
    t.first.push_back(first);
    t.count.push_back(last - first + 1);
    t.offset.push_back(int(t.weight.size()));
    // An empty span, from a zero length or one lying outside the line, takes the nearest pixel at
    // full weight. That avoids a division by zero and matches the count of 1 stored above.
    if (b <= a) {
      t.weight.push_back(1.0f);
      continue;
    }
    for (int k = first; k <= last; ++k)
      t.weight.push_back(float((std::min(b, k + 1.0) - std::max(a, double(k))) / (b - a)));
  }
  return t;
}

}  // namespace

// Prepares the weights for both directions up front. The taps are computed from the clamped sizes,
// so those members have to be declared before FAcross and FDown: initialisation follows
// declaration order, not the order of this list.
TAreaRows::TAreaRows(int width, int height, double x, double y, double w, double h, int outWidth,
                     int outHeight)
    : FWidth(std::max(width, 1)),
      FHeight(std::max(height, 1)),
      FOutWidth(std::max(outWidth, 1)),
      FOutHeight(std::max(outHeight, 1)),
      FAcross(AreaTaps(x, w, FOutWidth, FWidth)),
      FDown(AreaTaps(y, h, FOutHeight, FHeight)),
      FOut(FOutWidth, FOutHeight, false) {
  // Source columns outside FColumnFrom to FColumnTo feed no output pixel, so sums are kept for
  // this range alone.
  FColumnFrom = FAcross.first.front();
  FColumnTo = FAcross.first.back() + FAcross.count.back();
  // One past the last source row that the bottom output row takes.
  FRowsNeeded = FDown.first.back() + FDown.count.back();
  // The output's size is the caller's, not the data's: its rows are made at once.
  FFailed = !FOut.ReserveAll();
}

// Adds the pending row, weighted, to the output rows it touches, emitting each one that it
// completes. One source row can serve several output rows: with 10 rows onto 4, row 2 gives weight
// 0.2 to output row 0, completes it, then gives 0.2 to output row 1.
void TAreaRows::Fold() {
  if (FRowY < 0) return;
  const int y = FRowY;
  FRowY = -1;
  // Read as bytes on a little-endian machine, an ARGB pixel is blue, green, red, alpha. Emit takes
  // the sums in that order.
  const std::uint8_t* row = reinterpret_cast<const std::uint8_t*>(FScratch.data() + FColumnFrom);
  const int n = (FColumnTo - FColumnFrom) * 4;
  while (FNext < FOutHeight) {
    const int first = FDown.first[std::size_t(FNext)], count = FDown.count[std::size_t(FNext)];
    // The current output row begins further down, and so do those after it; this source row is not
    // needed.
    if (y < first) return;
    if (y < first + count) {
      const float w = FDown.weight[std::size_t(FDown.offset[std::size_t(FNext)] + y - first)];
      float* sums = FSums.data();
      // A pixel's four bytes a step (n is a whole number of pixels).
      for (int k = 0; k < n; k += 4) {
        sums[k] += w * float(row[k]);
        sums[k + 1] += w * float(row[k + 1]);
        sums[k + 2] += w * float(row[k + 2]);
        sums[k + 3] += w * float(row[k + 3]);
      }
      // More source rows are due for this output row. Otherwise it is complete, and the loop goes
      // on, since the next output row may share this source row.
      if (y < first + count - 1) return;
    }
    if (!Emit()) {
      FFailed = true;
      return;
    }
  }
}

// The sums already hold the weighted average down the columns; this applies the weights across
// them and writes output row FNext. The alpha sum is not used: pixels come out opaque.
bool TAreaRows::Emit() {
  std::uint32_t* out = FOut.Row(FNext);
  if (!out) return false;
  const float* sums = FSums.data();
  const int *first = FAcross.first.data(), *count = FAcross.count.data(), *offset = FAcross.offset.data();
  const float* weight = FAcross.weight.data();
  // Rounds to nearest; the cap catches float weights that add up to slightly more than 1.
  auto byte = [](float v) { return std::uint32_t(std::min(v + 0.5f, 255.0f)); };
  // The sizes as locals: the loop then reads no member of this polymorphic object.
  const int outWidth = FOutWidth, columnFrom = FColumnFrom;
  for (int i = 0; i < outWidth; ++i) {
    const float* w = weight + offset[i];
    // The sums start at column FColumnFrom, not at column 0.
    const float* from = sums + std::size_t(first[i] - columnFrom) * 4;
    float blue = 0, green = 0, red = 0;
    for (int k = 0, n = count[i]; k < n; ++k, from += 4) {
      blue += w[k] * from[0];
      green += w[k] * from[1];
      red += w[k] * from[2];
    }
    out[i] = 0xFF000000u | byte(red) << 16 | byte(green) << 8 | byte(blue);
  }
  std::memset(FSums.data(), 0, FSums.size() * sizeof(float));
  ++FNext;
  return true;
}

// Rows must come in strictly ascending order. The buffer is reused without clearing, so the caller
// has to write the columns that count. Once the last output row is out, further rows are accepted
// and have no effect.
std::uint32_t* TAreaRows::Row(int y) {
  if (FFailed || y < 0 || y >= FHeight || y <= FRowY) return nullptr;
  if (FScratch.empty()) {
    FScratch.resize(std::size_t(FWidth));
    FSums.assign(std::size_t(FColumnTo - FColumnFrom) * 4, 0.0f);
  }
  Fold();
  if (FFailed) return nullptr;
  FRowY = y;
  return FScratch.data();
}

// Folds the last pending row, then emits the output rows still open with whatever they have
// gathered; one that got no source row is opaque black.
TPixelImage TAreaRows::Take() {
  if (FSums.empty()) FSums.assign(std::size_t(FColumnTo - FColumnFrom) * 4, 0.0f);
  Fold();
  while (!FFailed && FNext < FOutHeight)
    if (!Emit()) FFailed = true;
  return FFailed ? TPixelImage() : FOut.Take();
}

std::unique_ptr<TRowSink> MakeRowSink(int width, int height, int factor, bool zeroFill) {
  if (factor <= 1) return std::make_unique<TGrowingRows>(width, height, zeroFill);
  return std::make_unique<TReducingRows>(width, height, factor, zeroFill);
}

// --- TIndexedRows ---------------------------------------------------------------------------

TIndexedRows::TIndexedRows(int bitDepth, const std::vector<std::uint32_t>& colours, bool lsbFirst)
    : FPerByte(8 / std::clamp(bitDepth, 1, 8)), FBytes(std::size_t(256) * std::size_t(FPerByte)) {
  const int depth = 8 / FPerByte;
  const unsigned mask = (1u << depth) - 1;
  for (unsigned byte = 0; byte < 256; ++byte)
    for (int i = 0; i < FPerByte; ++i) {
      // Files that put the leftmost pixel in the high bits shift down from the top. At depth 4,
      // byte 0x2A gives index 2, then 10; with lsbFirst it gives 10, then 2.
      const int shift = lsbFirst ? i * depth : 8 - (i + 1) * depth;
      const unsigned index = byte >> shift & mask;
      // An index beyond the palette becomes opaque black, so Expand can look up any byte without a
      // range check.
      FBytes[byte * FPerByte + i] = index < colours.size() ? colours[index] : 0xFF000000u;
    }
}

// Copies a whole byte's worth of pixels per source byte from the prepared table. src must hold
// width pixels, rounded up to whole bytes, and out must have room for width pixels.
void TIndexedRows::Expand(const std::uint8_t* src, std::uint32_t* out, int width) const {
  const std::size_t perByte = std::size_t(FPerByte);
  const std::uint32_t* table = FBytes.data();
  const std::size_t whole = std::size_t(width / FPerByte);
  if (whole > 1 && std::memcmp(src, src + 1, whole - 1) == 0) {
    // A row of one byte value: its pixels once, then the row doubled from them.
    std::memcpy(out, table + src[0] * perByte, perByte * 4);
    // Each pass copies the finished part behind itself, so source and target do not overlap. With
    // 8 pixels a byte and 4 bytes, 8 pixels become 16, then 32; the min stops the last copy at the
    // end.
    for (std::size_t done = perByte, all = whole * perByte; done < all; done *= 2)
      std::memcpy(out + done, out, std::min(done, all - done) * 4);
  } else {
    for (std::size_t i = 0; i < whole; ++i) std::memcpy(out + i * perByte, table + src[i] * perByte, perByte * 4);
  }
  // The last byte may be used in part: 10 pixels of one bit are one whole byte and the first 2
  // pixels of the next.
  if (std::size_t rest = std::size_t(width) - whole * perByte)
    std::memcpy(out + whole * perByte, table + src[whole] * perByte, rest * 4);
}

// Feeds the image through the reducing sink. An empty result for a non-empty image means that
// memory ran out.
TPixelImage ReduceImage(const TPixelImage& image, int factor) {
  if (factor <= 1 || image.Empty()) return image;
  TReducingRows rows(image.Width(), image.Height(), factor);
  for (int y = 0; y < image.Height(); ++y) {
    std::uint32_t* row = rows.Row(y);
    if (!row) return TPixelImage();
    std::memcpy(row, image.ScanLine(y), std::size_t(image.Width()) * 4);
  }
  return rows.Take();
}

// The limits on the sides are tested first, which keeps the product far inside 64 bits.
bool SizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= 0x7FFFFF && height <= 0x7FFFFF &&
         width * height <= kMaxImagePixels;
}

// Weighs a picture's claimed size against the data behind it, so that a tiny file cannot ask for a
// huge allocation. With perByte 1000, 100 bytes may claim up to 165536 pixels; pictures up to
// kAnyRatioImagePixels pass regardless. Negative sides count as 0 and pass, so SizeAllowed has to
// be asked as well.
bool RatioAllowed(std::int64_t width, std::int64_t height, std::uint64_t bytes, std::uint64_t perByte) {
  const std::uint64_t pixels = std::uint64_t(std::max<std::int64_t>(width, 0)) * std::uint64_t(std::max<std::int64_t>(height, 0));
  return pixels <= std::uint64_t(kAnyRatioImagePixels) || pixels <= perByte * bytes + 65536;
}

TImageFileFormat DetectImageFormat(std::string_view d) {
  // For data shorter than the signature substr yields what there is, which cannot match; empty
  // data ends up as Unknown.
  auto starts = [&](std::string_view sig) { return d.substr(0, sig.size()) == sig; };
  if (starts("\xFF\xD8\xFF")) return TImageFileFormat::Jpeg;
  if (starts("\x89PNG\r\n\x1A\n")) return TImageFileFormat::Png;
  if (starts("GIF87a") || starts("GIF89a")) return TImageFileFormat::Gif;
  if (starts("BM")) return TImageFileFormat::Bmp;
  // The explicit lengths are needed because these signatures contain a zero byte, at which a plain
  // literal would end.
  if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4)))
    return TImageFileFormat::Tiff;
  return TImageFileFormat::Unknown;
}

TImageCodecStatus ReadImageInfo(std::string_view data, TImageInfo& info) {
  info = TImageInfo();
  switch (DetectImageFormat(data)) {
    case TImageFileFormat::Jpeg: return ReadJpegInfo(data, info);
    case TImageFileFormat::Png: return ReadPngInfo(data, info);
    case TImageFileFormat::Gif: return ReadGifInfo(data, info);
    case TImageFileFormat::Bmp: return ReadBmpInfo(data, info);
    case TImageFileFormat::Tiff: return ReadTiffInfo(data, info);
    case TImageFileFormat::Unknown: break;
  }
  return TImageCodecStatus::UnknownFormat;
}

TImageCodecStatus DecodeImage(std::string_view data, TPixelImage& out, TImageInfo* info) {
  out = TPixelImage();
  TImageInfo header;
  TImageCodecStatus status = ReadImageInfo(data, header);
  if (status != TImageCodecStatus::Ok) return status;
  // Filled before the pixels are decoded, so the caller has the header even when decoding then
  // fails. The TIFF decoder may add the resolution to it.
  if (info) *info = header;
  switch (header.format) {
    // The scale is in eighths: 8 is full size.
    case TImageFileFormat::Jpeg: status = DecodeJpeg(data, 8, out); break;
    case TImageFileFormat::Png: status = DecodePng(data, 1, out); break;
    case TImageFileFormat::Gif: status = DecodeGif(data, 1, out); break;
    case TImageFileFormat::Bmp: status = DecodeBmp(data, out); break;
    case TImageFileFormat::Tiff: status = DecodeTiff(data, 1, out, 0, info); break;
    case TImageFileFormat::Unknown: status = TImageCodecStatus::UnknownFormat; break;
  }
  if (status != TImageCodecStatus::Ok) out = TPixelImage();
  return status;
}

// Finds the smallest number of eighths at which both sides still cover what is needed. For 1000 x
// 800 and a need of 300 x 200, 2/8 gives a width of 250, too little, and 3/8 gives 375 x 300, so
// the result is 3. Full size is the answer when no smaller scale suffices.
int JpegScaleFor(int width, int height, double needWidth, double needHeight) {
  for (int m = 1; m < 8; ++m) {
    // libjpeg rounds scaled sizes up.
    std::int64_t w = (std::int64_t(width) * m + 7) / 8, h = (std::int64_t(height) * m + 7) / 8;
    if (w >= needWidth && h >= needHeight) return m;
  }
  return 8;
}

TImageCodecStatus DecodeImageFrame(std::string_view data, int index, TPixelImage& out) {
  out = TPixelImage();
  TImageInfo info;
  TImageCodecStatus status = ReadImageInfo(data, info);
  if (status != TImageCodecStatus::Ok) return status;
  // The index is checked against the header's count before a decoder sees it. Formats other than
  // GIF and TIFF then decode their picture without it.
  if (index < 0 || index >= info.frameCount) return TImageCodecStatus::Unsupported;
  if (info.format == TImageFileFormat::Gif) status = DecodeGif(data, 1, out, index);
  else if (info.format == TImageFileFormat::Tiff) status = DecodeTiff(data, 1, out, index);
  else return DecodeImage(data, out);
  if (status != TImageCodecStatus::Ok) out = TPixelImage();
  return status;
}

TImageCodecStatus DecodeJpegScaled(std::string_view data, int scaleNum, TPixelImage& out) {
  out = TPixelImage();
  if (DetectImageFormat(data) != TImageFileFormat::Jpeg) return TImageCodecStatus::UnknownFormat;
  TImageCodecStatus status = DecodeJpeg(data, std::clamp(scaleNum, 1, 8), out);
  if (status != TImageCodecStatus::Ok) out = TPixelImage();
  return status;
}

TImageCodecStatus DecodeJpegFileScaled(int fd, std::int64_t fileBytes, TDecodeScale scale, TPixelImage& out) {
  out = TPixelImage();
  // The fraction is rounded up to eighths so the picture is not smaller than asked: 1/3 becomes (8
  // + 2) / 3 = 3 eighths.
  const int scaleNum =
      scale.Whole() || scale.num <= 0 ? 8 : int((std::int64_t(scale.num) * 8 + scale.den - 1) / scale.den);
  TImageCodecStatus status = DecodeJpegFile(fd, fileBytes, std::clamp(scaleNum, 1, 8), out);
  if (status != TImageCodecStatus::Ok) out = TPixelImage();
  return status;
}

// Picks a scale whose result still covers the needed size: eighths for JPEG, one over a whole
// number for the rest. A 1000 x 800 PNG needed at 300 x 200 allows f = min(3.33, 4), so 1/3, which
// gives 334 x 267.
TDecodeScale CoveringScale(const TImageInfo& info, double needWidth, double needHeight) {
  if (info.width <= 0 || info.height <= 0) return {};
  if (info.format == TImageFileFormat::Jpeg) {
    int m = JpegScaleFor(info.width, info.height, needWidth, needHeight);
    return m < 8 ? TDecodeScale{m, 8} : TDecodeScale{};
  }
  // ceil(w / f) >= need holds for every f <= w / need.
  double f = std::min(info.width / std::max(needWidth, 1.0), info.height / std::max(needHeight, 1.0));
  // Below 2 no whole-number reduction fits. The cap at 1e6 keeps the conversion to int in range.
  return f >= 2 ? TDecodeScale{1, int(std::min(f, 1e6))} : TDecodeScale{};
}

TImageCodecStatus DecodeImageScaled(std::string_view data, TDecodeScale scale, TPixelImage& out) {
  if (scale.Whole() || scale.num <= 0) return DecodeImage(data, out);
  out = TPixelImage();
  TImageFileFormat format = DetectImageFormat(data);
  if (format == TImageFileFormat::Jpeg)
    return DecodeJpegScaled(data, int((std::int64_t(scale.num) * 8 + scale.den - 1) / scale.den), out);
  TImageInfo info;
  TImageCodecStatus status = ReadImageInfo(data, info);
  if (status != TImageCodecStatus::Ok) return status;
  // Rounded down, so the result is rather too large than too small: 3/8 becomes a factor of 2.
  const int factor = std::max(1, scale.den / scale.num);
  switch (format) {
    case TImageFileFormat::Png: status = DecodePng(data, factor, out); break;
    case TImageFileFormat::Gif: status = DecodeGif(data, factor, out); break;
    case TImageFileFormat::Tiff: status = DecodeTiff(data, factor, out); break;
    default:
      // The BMP decoder takes no factor, so the whole image is decoded and then reduced. Unknown
      // data does not get this far, as ReadImageInfo has already refused it.
      status = DecodeBmp(data, out);
      if (status == TImageCodecStatus::Ok) {
        out = ReduceImage(out, factor);
        if (out.Empty()) status = TImageCodecStatus::TooLarge;
      }
      break;
  }
  if (status != TImageCodecStatus::Ok) out = TPixelImage();
  return status;
}

TImageCodecStatus EncodeImage(const TPixelImage& image, TImageFileFormat format, std::string& out,
                              int jpegQuality, bool withAlpha) {
  // Options that this short form does not take keep their defaults.
  TImageEncodeOptions options;
  options.jpegQuality = jpegQuality;
  options.withAlpha = withAlpha;
  return EncodeImage(image, format, out, options);
}

TImageCodecStatus EncodeImage(const TPixelImage& image, TImageFileFormat format, std::string& out,
                              const TImageEncodeOptions& options) {
  // Cleared before the checks, so a refused image does not leave earlier bytes in out.
  out.clear();
  if (image.Empty()) return TImageCodecStatus::EncodeFailed;
  TImageEncodeOptions o = options;
  o.jpegQuality = std::clamp(o.jpegQuality, 0, 100);
  switch (format) {
    case TImageFileFormat::Jpeg: return EncodeJpeg(image, o, out);
    case TImageFileFormat::Png: return EncodePng(image, o, out);
    case TImageFileFormat::Gif: return EncodeGif(image, o, out);
    case TImageFileFormat::Bmp: return EncodeBmp(image, o, out);
    case TImageFileFormat::Tiff: {
      const TPixelImage* pages[] = {&image};
      return EncodeTiffPages(pages, o, out);
    }
    case TImageFileFormat::Unknown: break;
  }
  return TImageCodecStatus::UnknownFormat;
}

// --- TIFF through Qt's image plugin -------------------------------------------------------

namespace {

// Qt's reader refuses images above its allocation limit (in MiB) before allocating them.
constexpr int kQtAllocationLimitMiB = int(kMaxImagePixels * 4 / (1024 * 1024)) + 1;
// Qt allocates the whole image before reading the strips: a large image's claim is weighed
// against the data first, unless it is a page of one bit a pixel of at most
// kAnyRatioBilevelPixels (a fax coding's empty row takes a bit).
bool TiffPlausible(QSize size, std::size_t bytes, QImage::Format format) {
  const bool bilevel = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
  return RatioAllowed(size.width(), size.height(), bytes, kMaxTiffPixelsPerByte) ||
         (bilevel && std::int64_t(size.width()) * size.height() <= kAnyRatioBilevelPixels);
}

// Qt's TIFF plugin complains about bad data on stderr: through libtiff's process-wide handlers
// (which print directly) and through Qt warnings. While a thread decodes here, those of its
// messages are dropped; messages of other threads, and any message outside a decode, pass on
// to the handlers that were there before.
thread_local int tQuietTiffDepth = 0;

using TTiffHandler = void (*)(const char* module, const char* format, va_list args);
// The handlers in place before ours, set once by InstallTiffFilters; nullptr means there is none
// to pass messages to.
TTiffHandler gTiffErrorHandler = nullptr;
TTiffHandler gTiffWarningHandler = nullptr;
QtMessageHandler gQtHandler = nullptr;

void TiffError(const char* module, const char* format, va_list args) {
  if (tQuietTiffDepth == 0 && gTiffErrorHandler) gTiffErrorHandler(module, format, args);
}

void TiffWarning(const char* module, const char* format, va_list args) {
  if (tQuietTiffDepth == 0 && gTiffWarningHandler) gTiffWarningHandler(module, format, args);
}

void QtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Critical and fatal messages pass on even during a decode.
  bool complaint = type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg;
  if (tQuietTiffDepth > 0 && complaint) return;
  if (gQtHandler) gQtHandler(type, context, text);
}

// Runs its body once per process; threads arriving meanwhile wait until the handlers are in place.
// When neither library name loads, Qt's messages are still filtered.
void InstallTiffFilters() {
  static std::once_flag once;
  std::call_once(once, [] {
    gQtHandler = qInstallMessageHandler(QtMessage);
    // The plugin's own copy of libtiff: loading it by its name gives the same instance.
    for (const char* name : {"libtiff.so.6", "libtiff.so.5"}) {
      void* lib = dlopen(name, RTLD_LAZY | RTLD_LOCAL);  // kept for the process
      if (!lib) continue;
      using TSetHandler = TTiffHandler (*)(TTiffHandler);
      // The setter returns the handler it replaces, which is kept for passing messages on.
      if (auto set = reinterpret_cast<TSetHandler>(dlsym(lib, "TIFFSetErrorHandler")))
        gTiffErrorHandler = set(TiffError);
      if (auto set = reinterpret_cast<TSetHandler>(dlsym(lib, "TIFFSetWarningHandler")))
        gTiffWarningHandler = set(TiffWarning);
      break;
    }
  });
}

// Silences the current thread for the object's lifetime. The depth is a count, so nested objects
// work, and it is per thread, so an object must be destroyed on the thread that made it.
class TQuietTiff {
public:
  TQuietTiff() {
    InstallTiffFilters();
    ++tQuietTiffDepth;
  }
  ~TQuietTiff() { --tQuietTiffDepth; }
  TQuietTiff(const TQuietTiff&) = delete;
  TQuietTiff& operator=(const TQuietTiff&) = delete;
};

// Ties together what a Qt read needs. The bytes are not copied, so data must outlive this object.
// The member order matters: buffer refers to bytes and reader to buffer, and destruction runs in
// reverse, with the messages let through again last.
struct TQtTiffReader {
  TQuietTiff quiet;  // first: lives as long as the reader
  QByteArray bytes;
  QBuffer buffer;
  QImageReader reader;
  explicit TQtTiffReader(std::string_view data)
      : bytes(QByteArray::fromRawData(data.data(), qsizetype(data.size()))), buffer(&bytes) {
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    reader.setFormat("tiff");
    reader.setAllocationLimit(kQtAllocationLimitMiB);
  }
};

// A palette frame whose colour table our table path reads as Qt's conversion does.
bool TablePalette(const QImage& image) {
  const QImage::Format f = image.format();
  if (f == QImage::Format_Indexed8) return !image.colorTable().isEmpty();
  // One-bit rows use indexes 0 and 1, so both need a colour; with fewer, Qt's own conversion does
  // the work.
  return (f == QImage::Format_Mono || f == QImage::Format_MonoLSB) && image.colorTable().size() >= 2;
}

// The frame's rows as ARGB pixels into rows: palette formats through a table a byte at a time,
// others through Qt's conversion of each row.
bool CopyFrameRows(const QImage& image, TRowSink& rows) {
  const QList<QRgb> colours = image.colorTable();
  if (TablePalette(image)) {
    const bool bytes = image.format() == QImage::Format_Indexed8;
    std::vector<std::uint32_t> table(colours.begin(), colours.end());
    // Qt's conversion gives indexes beyond the table transparent pixels.
    if (bytes && table.size() < 256) table.resize(256, 0);
    // In the MonoLSB format the leftmost pixel is the lowest bit of its byte.
    const TIndexedRows indexes(bytes ? 8 : 1, table, image.format() == QImage::Format_MonoLSB);
    for (int y = 0; y < image.height(); ++y) {
      std::uint32_t* row = rows.Row(y);
      if (!row) return false;
      indexes.Expand(image.constScanLine(y), row, image.width());
    }
    return true;
  }
  for (int y = 0; y < image.height(); ++y) {
    // Wraps the frame's row without copying it. The wrapper does not know the frame's palette, so
    // that is set separately before the conversion.
    QImage line(image.constScanLine(y), image.width(), 1, image.bytesPerLine(), image.format());
    if (!colours.isEmpty()) line.setColorTable(colours);
    line = line.convertToFormat(QImage::Format_ARGB32);
    std::uint32_t* row = rows.Row(y);
    if (!row || line.isNull()) return false;
    std::memcpy(row, line.constScanLine(0), std::size_t(image.width()) * 4);
  }
  return true;
}

}  // namespace

// Reads the header without decoding pixels. The directory check comes before Qt opens the data,
// and the size checks before anything is reported as usable.
TImageCodecStatus ReadTiffInfo(std::string_view data, TImageInfo& info) {
  // A first directory whose values cost libtiff more than the file holds is not read at all.
  if (!TiffFirstDirectoryBounded(data)) return TImageCodecStatus::Corrupt;
  TQtTiffReader r(data);
  if (!r.reader.canRead()) return TImageCodecStatus::Corrupt;
  QSize size = r.reader.size();
  if (!size.isValid()) return TImageCodecStatus::Corrupt;
  if (!SizeAllowed(size.width(), size.height()) || !TiffPlausible(size, data.size(), r.reader.imageFormat()))
    return TImageCodecStatus::TooLarge;
  info.format = TImageFileFormat::Tiff;
  info.width = size.width();
  info.height = size.height();
  info.frameCount = TiffPageCount(data);
  QImage::Format f = r.reader.imageFormat();
  info.hasAlpha = QImage::toPixelFormat(f).alphaUsage() == QPixelFormat::UsesAlpha;
  info.indexed = f == QImage::Format_Indexed8 || f == QImage::Format_Mono ||
                 f == QImage::Format_MonoLSB;
  return TImageCodecStatus::Ok;
}

TImageCodecStatus DecodeTiff(std::string_view data, int factor, TPixelImage& out, int page,
                             TImageInfo* info) {
  // Later pages do not go through Qt, and factor plays no part for them.
  if (page > 0) return DecodeTiffPage(data, page, out, info);
  if (!TiffFirstDirectoryBounded(data)) return TImageCodecStatus::Corrupt;
  TQtTiffReader r(data);
  QSize size = r.reader.size();
  if (!size.isValid()) return TImageCodecStatus::Corrupt;
  if (!SizeAllowed(size.width(), size.height()) || !TiffPlausible(size, data.size(), r.reader.imageFormat()))
    return TImageCodecStatus::TooLarge;
  // Unsupported means that this decoder leaves the picture to the routes below; any other status,
  // success or failure, is final.
  if (TImageCodecStatus s = DecodeTiffUnassociated(data, 0, factor, out, info); s != TImageCodecStatus::Unsupported)
    return s;
  // Qt's plugin refuses or misreads uncompressed tiles that reach past the picture's edge;
  // libtiff reads tiles of every kind.
  if (TiffPageTiled(data, 0)) {
    TPixelImage whole;
    // A failure, or a picture wanted at full size, is returned as it is; otherwise the whole
    // picture is reduced row by row below.
    if (TImageCodecStatus s = DecodeTiffPage(data, 0, whole, info); s != TImageCodecStatus::Ok || factor <= 1) {
      out = std::move(whole);
      return s;
    }
    std::unique_ptr<TRowSink> rows = MakeRowSink(whole.Width(), whole.Height(), factor, false);
    for (int y = 0; y < whole.Height(); ++y) {
      std::uint32_t* row = rows->Row(y);
      if (!row) return TImageCodecStatus::TooLarge;
      std::memcpy(row, whole.ScanLine(y), std::size_t(whole.Width()) * 4);
    }
    out = rows->Take();
    return out.Empty() ? TImageCodecStatus::TooLarge : TImageCodecStatus::Ok;
  }
  QImage image;
  if (!r.reader.read(&image) || image.isNull()) {
    // Qt reporting invalid data counts as Corrupt, any other failed read as Truncated.
    return r.reader.error() == QImageReader::InvalidDataError ? TImageCodecStatus::Corrupt
                                                                : TImageCodecStatus::Truncated;
  }
  // The limits were applied to the size in the header; this applies them to the frame that was
  // really read.
  if (!SizeAllowed(image.width(), image.height())) return TImageCodecStatus::TooLarge;
  if (info) {
    info->dpiX = DpiOfDpm(image.dotsPerMeterX());
    info->dpiY = DpiOfDpm(image.dotsPerMeterY());
  }
  // At full size without a usable palette, one conversion of the whole frame is enough.
  if (factor <= 1 && !TablePalette(image)) {
    out = PixelImageFromQImage(image);
    return TImageCodecStatus::Ok;
  }
  // The frame stays in the plugin's format (1 bit a pixel for fax data); each row is converted
  // on its own, into the whole image or into the reduction.
  std::unique_ptr<TRowSink> rows = MakeRowSink(image.width(), image.height(), factor, false);
  if (!CopyFrameRows(image, *rows)) return TImageCodecStatus::TooLarge;
  out = rows->Take();
  // An empty picture from Take means that the rows could not be allocated, as the size was found
  // valid above.
  return out.Empty() ? TImageCodecStatus::TooLarge : TImageCodecStatus::Ok;
}
