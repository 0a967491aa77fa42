// Image XObjects and the bitmap entry of the renderer.
#include "pdf/images/PdfImage.h"

#include "pdf/images/VyrPicture.h"
#include "pdf/support/Deflate.h"
#include "pdf/support/TextRoutines.h"
#include "pdf/support/WideSums.h"
#include "platform/gdi/Graphics.h"
#include "platform/image/ImageCodecs.h"

#include <algorithm>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::uint32_t RotateLeft(std::uint32_t h, unsigned n) {
  n &= 31;
  return n == 0 ? h : h << n | h >> (32 - n);
}

#if defined(__SSE2__)
// The 16-byte blocks of a buffer (a multiple of 16 long) XORed together.
void XorBlocks(const std::uint8_t* data, std::size_t length, std::uint8_t* folded) {
  __m128i lanes = _mm_setzero_si128();
  for (std::size_t at = 0; at < length; at += 16)
    lanes = _mm_xor_si128(lanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), lanes);
}
#endif

#if defined(QB_WIDE_SUMS)
// The same, two blocks at a time where the processor has 256-bit integer vectors.
__attribute__((target("avx2"))) void XorBlocksWide(const std::uint8_t* data, std::size_t length, std::uint8_t* folded) {
  __m256i pairs = _mm256_setzero_si256();
  std::size_t at = 0;
  for (; at + 32 <= length; at += 32)
    pairs = _mm256_xor_si256(pairs, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at)));
  __m128i lanes = _mm_xor_si128(_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1));
  if (at < length) lanes = _mm_xor_si128(lanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), lanes);
}
#endif

// h = data[i] ^ (h rotated left by 2) over the buffer from h = 0. Byte i ends up rotated by
// 2 (length - 1 - i), which repeats every 16 bytes: the 16-byte blocks counted from the end are
// XORed together first, so the work runs at the speed of memory.
std::uint32_t RotatingHash(const std::uint8_t* data, std::size_t length) {
  const std::size_t head = length % 16;
  std::uint32_t h = 0;
  for (std::size_t i = 0; i < head; ++i) h = data[i] ^ RotateLeft(h, 2);
  // The rest turns h by 2 (length - head) bits, a multiple of 32: it stays as it is.
  // The lanes stay in registers: kept in memory, each block would wait for the last one's store.
  std::uint8_t folded[16];
#if defined(QB_WIDE_SUMS)
  if (HasWideSums())
    XorBlocksWide(data + head, length - head, folded);
  else
    XorBlocks(data + head, length - head, folded);
#elif defined(__SSE2__)
  XorBlocks(data + head, length - head, folded);
#else
  std::uint64_t lane0 = 0, lane1 = 0;
  for (std::size_t at = head; at < length; at += 16) {
    std::uint64_t block[2];
    std::memcpy(block, data + at, 16);
    lane0 ^= block[0];
    lane1 ^= block[1];
  }
  std::memcpy(folded, &lane0, 8);
  std::memcpy(folded + 8, &lane1, 8);
#endif
  for (unsigned j = 0; j < 16; ++j) h ^= RotateLeft(folded[j], 2 * (15 - j));
  return h;
}

// Feeds one buffer into the four fingerprint words.
void FeedFingerprint(TPdfImageFingerprint& f, const std::uint8_t* data, std::size_t length) {
  f[0] ^= Checksum32(data, length);
  f[1] ^= RotatingHash(data, length);
  f[2] = Crc32(f[2], data, length);
  f[3] = Adler32(f[3], data, length);
}

std::string PaletteText(const std::vector<std::uint32_t>& palette) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "<";
  for (std::uint32_t entry : palette) {
    for (int shift = 20; shift >= 0; shift -= 4) text += digits[(entry >> shift) & 15];
    text += ' ';
  }
  return text + '>';
}

}  // namespace

void TPdfImage::InitImage(int width, int height) {
  FPixelWidth = width;
  FPixelHeight = height;
  Attributes().Put("Type", new TPdfName("XObject"));
  Attributes().Put("Subtype", new TPdfName("Image"));
}

// Each constructor registers the image only when it is complete, so that a failure leaves no
// half-built object in the table.
TPdfImage::TPdfImage(TPdfDocument* document, bool unregistered, TJpegImage& jpeg)
    : TPdfXObject(document, true) {
  InitImage(jpeg.Width(), jpeg.Height());
  Attributes().Put("ColorSpace", new TPdfName("DeviceRGB"));
  Filter()->DropName("FlateDecode");
  Filter()->Add(new TPdfName("DCTDecode"));
  Writer().Flush();
  if (document && document->JpegQuality != 0) {
    jpeg.CompressionQuality = document->JpegQuality;
    jpeg.SaveToStream(Data());
  } else {
    jpeg.SaveInternal(Data());
  }
  // An encoder that wrote nothing would leave an image without data in a file that claims
  // success.
  if (Data().Size() == 0) throw EPdfInvalidOperation(u"TPdfImage: JPEG encoding failed");
  Writer().SyncWithStream();
  FinishImage(document, unregistered);
}

TPdfImage::TPdfImage(TPdfDocument* document, bool unregistered, int width, int height,
                     const std::string& jpeg)
    : TPdfXObject(document, true) {
  InitImage(width, height);
  Attributes().Put("ColorSpace", new TPdfName("DeviceRGB"));
  Filter()->DropName("FlateDecode");
  Filter()->Add(new TPdfName("DCTDecode"));
  Writer().Flush();
  Data().WriteBuffer(jpeg.data(), std::int64_t(jpeg.size()));
  if (Data().Size() == 0) throw EPdfInvalidOperation(u"TPdfImage: JPEG encoding failed");
  Writer().SyncWithStream();
  FinishImage(document, unregistered);
}

TPdfImage::TPdfImage(TPdfDocument* document, bool unregistered, const TDibBitmap& bitmap)
    : TPdfXObject(document, true) {
  WriteBitmap(bitmap);
  FinishImage(document, unregistered);
}

TPdfImage::TPdfImage(TPdfDocument* document, bool unregistered, TGraphic& graphic)
    : TPdfXObject(document, true) {
  if (graphic.IsBitmap()) {
    WriteBitmap(TDibBitmap(static_cast<TBitmap&>(graphic).Image(), TPixelFormat::pf24bit));
  } else {
    TBitmap canvas(graphic.Width(), graphic.Height());
    canvas.Canvas().StretchDraw(Bounds(0, 0, graphic.Width(), graphic.Height()), graphic);
    WriteBitmap(TDibBitmap(canvas.Image(), TPixelFormat::pf24bit));
  }
  FinishImage(document, unregistered);
}

void TPdfImage::FinishImage(TPdfDocument* document, bool unregistered) {
  Attributes().Put("Width", new TPdfNumber(FPixelWidth));
  Attributes().Put("Height", new TPdfNumber(FPixelHeight));
  Attributes().Put("BitsPerComponent", new TPdfNumber(8));
  if (document && !unregistered) document->Xref()->AddObject(this);
}

void TPdfImage::WriteBitmap(const TDibBitmap& source) {
  InitImage(source.Width(), source.Height());
  int bits = BitsPerPixel(source.PixelFormat());
  if (bits == 1 || bits == 4 || bits == 8) {
    TDibBitmap indexed = source;
    indexed.SetPixelFormat(TPixelFormat::pf8bit);
    if (indexed.Palette().size() != 256) throw EPdfInvalidValue(u"TPdfImage");
    auto* colorSpace = new TPdfArray(Attributes().ObjectMgr(), {"Indexed", "DeviceRGB"});
    Attributes().Put("ColorSpace", colorSpace);
    colorSpace->Add(new TPdfNumber(255));
    colorSpace->Add(new TPdfRawText(PaletteText(indexed.Palette())));
    for (int y = 0; y < indexed.Height(); ++y)
      Writer().PutBytes(indexed.ScanLine(y), std::size_t(indexed.Width()));
  } else {
    Attributes().Put("ColorSpace", new TPdfName("DeviceRGB"));
    const TDibBitmap* rows = &source;
    TDibBitmap redrawn;
    if (bits != 24 && bits != 32) {
      redrawn = source;
      redrawn.SetPixelFormat(TPixelFormat::pf24bit);
      rows = &redrawn;
    }
    int step = rows->PixelFormat() == TPixelFormat::pf24bit ? 3 : 4;
    Writer().Flush();
    Data().Reserve(Data().Size() + std::int64_t(rows->Width()) * rows->Height() * 3);
    for (int y = 0; y < rows->Height(); ++y)
      Writer().PutBgrPixels(rows->ScanLine(y), step, std::size_t(rows->Width()));
  }
}

// --- DrawBitmap ---------------------------------------------------------------------------------

TPdfImageFingerprint BitmapFingerprint(TDibBitmap& bitmap) {
  int bits = BitsPerPixel(bitmap.PixelFormat());
  if (bits == 0) {
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    bits = 24;
  }
  TPdfImageFingerprint f;
  std::memset(f.data(), bits, sizeof f);
  const std::vector<std::uint32_t>& palette = bitmap.Palette();
  if (!palette.empty())
    FeedFingerprint(f, reinterpret_cast<const std::uint8_t*>(palette.data()), palette.size() * 4);
  for (int y = 0; y < bitmap.Height(); ++y)
    FeedFingerprint(f, bitmap.ScanLine(y), std::size_t(bitmap.ScanLineSize()));
  return f;
}

namespace {

void DrawImageInBox(TPdfDocument* document, const std::string& name, const TPdfBox* box, const TPdfBox* clip) {
  if (!box) return;
  if (clip)
    document->Canvas()->DrawXObjectClipped(name, box->Left, box->Top, box->Width, box->Height, clip->Left, clip->Top,
                                           clip->Width, clip->Height);
  else
    document->Canvas()->DrawXObject(name, box->Left, box->Top, box->Width, box->Height);
}

// Registers JPEG data encoded ahead as the image Name.
void RegisterPreparedJpeg(TPdfDocument* document, int width, int height, const std::string& data,
                          const TPdfImageFingerprint& fingerprint, const std::string& name) {
  auto image = std::make_unique<TPdfImage>(document, true, width, height, data);
  if (!document->NeverReuseBitmaps) image->SetFingerprint(fingerprint);
  document->RegisterXObject(image.get(), name);
  image.release();
}

std::string NextImageName(TPdfDocument* document) { return "VyrImg" + std::to_string(document->XObjectCount()); }

}  // namespace

std::string DrawBitmap(TPdfDocument* document, TDibBitmap* bitmap, const TPdfBox* box,
                       const TPdfBox* clip) {
  if (!document || !bitmap) return {};
  TPdfImageFingerprint fingerprint{};
  std::string name;
  if (!document->NeverReuseBitmaps) {
    fingerprint = BitmapFingerprint(*bitmap);
    name = document->FindImageByFingerprint(fingerprint, bitmap->Width(), bitmap->Height());
  }
  if (name.empty()) {
    name = NextImageName(document);
    std::string prepared;
    if (document->JpegQuality != 0)
      (void)document->TakePreparedJpeg(bitmap->Width(), bitmap->Height(), document->JpegQuality, prepared);
    if (!prepared.empty()) {
      RegisterPreparedJpeg(document, bitmap->Width(), bitmap->Height(), prepared, fingerprint, name);
    } else if (document->JpegQuality != 0) {
      TJpegImage jpeg;
      jpeg.Assign(*bitmap);
      auto image = std::make_unique<TPdfImage>(document, true, jpeg);
      image->SetFingerprint(fingerprint);
      document->RegisterXObject(image.get(), name);
      image.release();
    } else {
      auto image = std::make_unique<TPdfImage>(document, true, *bitmap);
      image->SetFingerprint(fingerprint);
      document->AddXObject(name, image.get());
      image.release();
    }
  }
  DrawImageInBox(document, name, box, clip);
  return name;
}

std::string DrawPreparedBitmap(TPdfDocument* document, int width, int height, const TPdfBox* box,
                               const TPdfBox* clip) {
  if (!document || document->JpegQuality == 0) return {};
  const TPdfDocument::TPreparedJpeg* ready =
      document->PreparedJpegWithFingerprint(width, height, document->JpegQuality);
  if (!ready) return {};
  const TPdfImageFingerprint fingerprint = ready->Fingerprint;
  std::string name;
  if (!document->NeverReuseBitmaps) name = document->FindImageByFingerprint(fingerprint, width, height);
  if (name.empty()) {
    name = NextImageName(document);
    std::string data;
    (void)document->TakePreparedJpeg(width, height, document->JpegQuality, data);
    RegisterPreparedJpeg(document, width, height, data, fingerprint, name);
  }
  DrawImageInBox(document, name, box, clip);
  return name;
}

std::string DrawBitmap(TPdfDocument* document, const TBitmap* bitmap, const TPdfBox* box,
                       const TPdfBox* clip) {
  if (!document || !bitmap) return {};
  TDibBitmap dib(bitmap->Image(), TPixelFormat::pf24bit);
  return DrawBitmap(document, &dib, box, clip);
}

TPdfDocument::TPreparedJpeg PreparePdfJpeg(const TPixelImage& pixels, int quality) {
  TPdfDocument::TPreparedJpeg out;
  out.Width = pixels.Width();
  out.Height = pixels.Height();
  out.Quality = quality;
  // The encoder takes blue, green and red and passes over alpha, as the 24-bit bitmap the pixels
  // make does: the data of that bitmap, without making it or a copy of the pixels made opaque.
  // A quality the picture's encoder does not take is left to it (no data).
  if (quality < 1 || quality > 100 ||
      EncodeImage(pixels, TImageFileFormat::Jpeg, out.Data, quality) != TImageCodecStatus::Ok) {
    out.Data.clear();
    return out;
  }
  // The image stored is the data: pictures whose data are the same are one image, and the data
  // are a fraction of the pixels to go through. The fingerprint starts apart from a bitmap's
  // (those start from the bitmap's bits a pixel), so that the two kinds never meet.
  std::memset(out.Fingerprint.data(), 'J', sizeof out.Fingerprint);
  FeedFingerprint(out.Fingerprint, reinterpret_cast<const std::uint8_t*>(out.Data.data()), out.Data.size());
  return out;
}
