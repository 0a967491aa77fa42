// JPEG, PNG and icon graphics over the replaceable image decoder, and the icon file reader.
#include "platform/gdi/RasterGraphics.h"

#include "platform/gdi/MetafilePlayer.h"
#include "platform/image/BmpCodec.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The codecs' formats, then metafiles drawn at their own size.
bool BuiltInDecoder(std::string_view data, TPixelImage& out) {
  // The metafile player runs only after the codecs have refused the data, so bytes that both could
  // read are taken by the codecs.
  return DecodeImage(data, out) == TImageCodecStatus::Ok || RenderMetafileData(data, out);
}

// Holds the one decoder that SetImageDecoder replaces and DecodeImageData calls. Being a local
// static, it is built at the first call, so use from another file's static initialiser finds it
// ready.
TImageDecoder& Decoder() {
  static TImageDecoder decoder = BuiltInDecoder;
  return decoder;
}

[[noreturn]] void Invalid() { throw EInvalidGraphic(kSInvalidImage); }

// An icon's images are at most this many pixels a side; larger ones are refused before a pixel
// of them is decoded.
constexpr int kMaxIconSide = 256;

std::uint32_t U16(const std::uint8_t* p) { return ReadU16(p, TByteOrder::LittleEndian); }
std::uint32_t U32(const std::uint8_t* p) { return ReadU32(p, TByteOrder::LittleEndian); }

// ANDs the pixels of a row together: the top byte stays 0xFF only if every alpha in the row is
// 255. Alphas FF, 80, FF fold to 80, so the row counts as translucent. An image without pixels
// gives false.
bool HasTranslucentPixels(const TPixelImage& image) {
  // A whole row folded at once: the loop has no exit of its own, so the compiler vectorises it.
  const int width = image.Width(), height = image.Height();
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = image.ScanLine(y);
    std::uint32_t all = 0xFFFFFFFFu;
    for (int x = 0; x < width; ++x) all &= row[x];
    if ((all >> 24) != 0xFF) return true;
  }
  return false;
}

// Mixes each colour channel by the source's alpha, adding 127 to round to nearest, and gives an
// opaque pixel. With s = 200, d = 100 and a = 128 the sum is 38427, which divided by 255 gives
// 150. Alpha 0 gives back the target's colours.
std::uint32_t BlendPixel(std::uint32_t src, std::uint32_t dst) {
  std::uint32_t a = src >> 24;
  if (a == 0xFF) return src;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    std::uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

// The image of one directory entry that is a device-independent bitmap: the colour rows, then a
// one-bit mask whose set bits are transparent.
TPixelImage ReadIconDib(const std::uint8_t* p, std::size_t size) {
  // 40 bytes cover each fixed header field read below, the last ending at byte 36.
  if (size < 40) Invalid();
  std::uint32_t headerSize = U32(p);
  if (headerSize < 40 || headerSize > size) Invalid();
  std::int32_t width = static_cast<std::int32_t>(U32(p + 4));
  std::int32_t height2 = static_cast<std::int32_t>(U32(p + 8));
  unsigned bitCount = U16(p + 14);
  std::uint32_t compression = U32(p + 16);
  std::uint32_t colorsUsed = U32(p + 32);
  // The stored height counts the colour rows and the mask rows together: a 32-pixel icon says 64.
  // Hence the doubled limit, and the minimum of 2 that leaves at least one row after halving.
  // Negative heights are refused too.
  if (width <= 0 || width > kMaxIconSide || height2 <= 1 || height2 > 2 * kMaxIconSide) Invalid();
  std::int32_t height = height2 / 2;
  if (compression != 0 ||
      (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32))
    Invalid();
  // A count of 0 means the full palette, 16 entries at 4 bits. Above 8 bits no palette is reckoned
  // with.
  std::uint64_t paletteEntries = bitCount <= 8 ? (colorsUsed ? colorsUsed : 1u << bitCount) : 0;
  if (paletteEntries > 256) Invalid();
  // Rows are padded to whole 4-byte units: 17 pixels at 4 bits are 68 bits and take 12 bytes,
  // while their mask row takes 4.
  std::uint64_t colorStride = (std::uint64_t(width) * bitCount + 31) / 32 * 4;
  std::uint64_t maskStride = (std::uint64_t(width) + 31) / 32 * 4;
  std::uint64_t colorOffset = headerSize + paletteEntries * 4;
  std::uint64_t maskOffset = colorOffset + colorStride * height;
  // Only the colour rows must be present in full; the mask may be cut short, which the loop at the
  // end allows for.
  if (maskOffset > size) Invalid();

  // The colour part as a bitmap file image of the real height.
  std::string file(14, '\0');
  file[0] = 'B', file[1] = 'M';
  // Offset of the pixels from the start of the built file: with a 40-byte header and 256 palette
  // entries, 14 + 40 + 1024 = 1078.
  std::uint32_t offBits = static_cast<std::uint32_t>(14 + colorOffset);
  std::memcpy(file.data() + 10, &offBits, 4);
  file.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(maskOffset));
  // Overwrites the doubled height in the copied header, so it must come after the append.
  // Otherwise the bitmap reader would expect twice the rows that were copied.
  std::memcpy(file.data() + 14 + 8, &height, 4);
  TPixelImage image =
      ReadBmp(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());

  // A 32-bit entry carries its own alpha; when every alpha byte is 0 the mask decides.
  bool ownAlpha = false;
  if (bitCount == 32) {
    for (std::int32_t y = 0; y < height && !ownAlpha; ++y) {
      const std::uint8_t* row = p + colorOffset + colorStride * y;
      for (std::int32_t x = 0; x < width; ++x)
        if (row[4 * x + 3]) {
          ownAlpha = true;
          break;
        }
    }
  }
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint32_t* line = image.ScanLine(height - 1 - y);  // rows are stored bottom-up
    if (ownAlpha) {
      const std::uint8_t* row = p + colorOffset + colorStride * y;
      for (std::int32_t x = 0; x < width; ++x)
        line[x] = (line[x] & 0xFFFFFF) | (std::uint32_t(row[4 * x + 3]) << 24);
      continue;
    }
    std::uint64_t rowOffset = maskOffset + maskStride * y;
    if (rowOffset + maskStride > size) break;  // no mask row: opaque
    const std::uint8_t* mask = p + rowOffset;
    // The leftmost pixel is the highest bit: x = 10 tests 0x20 in byte 1. Only the alpha is
    // cleared; the colour stays.
    for (std::int32_t x = 0; x < width; ++x)
      if (mask[x >> 3] & (0x80 >> (x & 7))) line[x] &= 0xFFFFFF;
  }
  return image;
}

}  // namespace

void SetImageDecoder(TImageDecoder decoder) {
  Decoder() = decoder ? std::move(decoder) : TImageDecoder(BuiltInDecoder);
}

bool DecodeImageData(std::string_view data, TPixelImage& out) {
  // Cleared before the call and again on failure, so the caller gets no old or half-decoded
  // pixels.
  out = TPixelImage();
  bool ok = Decoder()(data, out);
  if (!ok) out = TPixelImage();
  return ok;
}

TPixelImage ReadIcon(std::string_view data) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
  std::size_t size = data.size();
  if (size < 6 || U16(p) != 0 || (U16(p + 2) != 1 && U16(p + 2) != 2)) Invalid();
  std::uint32_t count = U16(p + 4);
  // Once the whole directory is known to fit, the loop below reads its 16-byte entries without
  // further checks.
  if (count == 0 || 6 + std::uint64_t(count) * 16 > size) Invalid();
  // The largest entry, the deepest colour among equals.
  std::uint32_t best = 0;
  std::uint64_t bestKey = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = p + 6 + 16 * i;
    // A side is stored in one byte, where 0 stands for 256.
    std::uint64_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    // Area above, colour depth in the low 8 bits, capped at 255 so that it can't spill into the
    // area. 32 x 32 at 32 bits gives 1024 * 256 + 32 = 262176. On a tie the earlier entry stays.
    std::uint64_t key = (w * h) << 8 | std::min<std::uint32_t>(U16(e + 6), 255);
    if (i == 0 || key > bestKey) best = i, bestKey = key;
  }
  const std::uint8_t* e = p + 6 + 16 * best;
  std::uint64_t length = U32(e + 8), offset = U32(e + 12);
  // The offset is tested first, so the subtraction can't wrap below zero.
  if (length == 0 || offset > size || length > size - offset) Invalid();
  std::string_view entry = data.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  if (entry.size() >= 8 && entry.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8)) {
    TImageInfo info;
    // The size comes from the PNG's own header, not the directory, and is checked here whichever
    // decoder is set.
    if (ReadImageInfo(entry, info) != TImageCodecStatus::Ok || info.width > kMaxIconSide ||
        info.height > kMaxIconSide)
      Invalid();
    TPixelImage image;
    if (!DecodeImageData(entry, image)) Invalid();
    return image;
  }
  try {
    return ReadIconDib(reinterpret_cast<const std::uint8_t*>(entry.data()), entry.size());
  } catch (const EInvalidGraphic&) {
    // Raised afresh, so the caller sees the same message whatever text the inner error carried.
    Invalid();
  }
}

// ---- encoded graphics

TPixelImage TEncodedGraphic::Decode(std::string_view data) const {
  TPixelImage image;
  // A decoder that reports success but yields no pixels counts as a failure, so loaded data always
  // comes with an image.
  if (!DecodeImageData(data, image) || image.Empty()) Invalid();
  return image;
}

void TEncodedGraphic::CopyFrom(const TEncodedGraphic& source) {
  FData = source.FData;
  FImage = source.FImage;
  FTranslucent = source.FTranslucent;
  FTransparent = source.FTransparent;
}

// Empties the graphic first and stores the bytes only after decoding succeeds, so a failure leaves
// it empty. Changed is called on either path, before the error goes on to the caller.
void TEncodedGraphic::Load(std::string data) {
  FData.clear();
  FImage = TPixelImage();
  FTranslucent = false;
  if (!data.empty()) {
    try {
      FImage = Decode(data);
    } catch (...) {
      Changed();
      throw;
    }
    // Moved only now, because Decode reads the same string through a view.
    FData = std::move(data);
    FTranslucent = HasTranslucentPixels(FImage);
  }
  Changed();
}

void TEncodedGraphic::LoadFromStream(TStream& stream) { Load(stream.ReadAll()); }

void TEncodedGraphic::SaveToStream(TStream& stream) const {
  stream.WriteBuffer(FData.data(), static_cast<std::int64_t>(FData.size()));
}

void TEncodedGraphic::ReadData(TStream& stream) {
  std::int32_t size = 0;
  stream.ReadBuffer(&size, 4);
  // Checks the length against what is left in the stream before allocating for it. A length of 0
  // is valid and loads an empty graphic.
  if (size < 0 || size > stream.Size() - stream.Position()) Invalid();
  std::string data(static_cast<std::size_t>(size), '\0');
  stream.ReadBuffer(data.data(), size);
  Load(std::move(data));
}

void TEncodedGraphic::WriteData(TStream& stream) const {
  std::int32_t size = static_cast<std::int32_t>(FData.size());
  stream.WriteBuffer(&size, 4);
  stream.WriteBuffer(FData.data(), size);
}

void TEncodedGraphic::Draw(TCanvas& canvas, const TRect& rect) {
  if (Empty() || rect.IsEmpty()) return;
  // Only the opaque path honours the canvas's copy mode; the blended one ends in a plain copy.
  if (!FTranslucent) {
    TDeviceContext& dc = canvas.RequireHandle();
    dc.StretchBlt(rect.Left, rect.Top, rect.Width(), rect.Height(), FImage, 0, 0, Width(),
                  Height(), canvas.CopyMode());
    return;
  }
  DrawImageBlended(canvas, rect, FImage);
}

void DrawImageBlended(TCanvas& canvas, const TRect& rect, const TPixelImage& image) {
  if (image.Empty() || rect.IsEmpty()) return;
  TDeviceContext& dc = canvas.RequireHandle();
  // Blend the stretched pixels over what the target holds, then copy the block back (through the
  // target's clipping).
  TPixelImage* surface = dc.Surface();
  if (!surface) return;
  int w = rect.Width(), h = rect.Height();
  // The surface is read directly, so the viewport origin is added by hand: with origin 10 and Left
  // 5, the first column read is 15. BitBlt below takes the rectangle without it.
  TPoint org = dc.ViewportOrg();
  TPixelImage block(w, h);
  for (int y = 0; y < h; ++y) {
    // Scales down by integer division: 2 rows drawn over 5 take row 0 three times, then row 1
    // twice. Since y < h the result stays below the image's height, and the 64-bit product can't
    // overflow.
    int sy = static_cast<int>(std::int64_t(y) * image.Height() / h);
    const std::uint32_t* src = image.ScanLine(sy);
    std::uint32_t* out = block.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      int sx = static_cast<int>(std::int64_t(x) * image.Width() / w);
      out[x] = BlendPixel(src[sx], surface->Pixel(rect.Left + x + org.X, rect.Top + y + org.Y));
    }
  }
  dc.BitBlt(rect.Left, rect.Top, w, h, block, 0, 0, SRCCOPY);
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
  auto copy = std::make_unique<TJPEGImage>();
  copy->CopyFrom(*this);
  return copy;
}

std::unique_ptr<TGraphic> TPngImage::Clone() const {
  auto copy = std::make_unique<TPngImage>();
  copy->CopyFrom(*this);
  return copy;
}

std::unique_ptr<TGraphic> TGIFImage::Clone() const {
  auto copy = std::make_unique<TGIFImage>();
  copy->CopyFrom(*this);
  return copy;
}

std::unique_ptr<TGraphic> TIcon::Clone() const {
  auto copy = std::make_unique<TIcon>();
  copy->CopyFrom(*this);
  return copy;
}

// Load reaches the icon reader through this override, then finds the translucency from the alpha
// that the mask or the entry's own pixels left.
TPixelImage TIcon::Decode(std::string_view data) const { return ReadIcon(data); }
