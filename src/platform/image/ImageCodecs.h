// Image file codecs: JPEG (with DCT-domain scaling), PNG, GIF, BMP and TIFF to and from
// TPixelImage. Every decoder treats its input as untrusted: the size is capped, data that ends
// early fails, and buffers grow with the data actually decoded, not with the header's claim.
#pragma once

#include "platform/image/PixelImage.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class TImageFileFormat { Unknown, Bmp, Jpeg, Gif, Tiff, Png };

enum class TImageCodecStatus {
  Ok,
  UnknownFormat,  // not one of the five formats
  Corrupt,        // the format is known but the data is not a valid image
  Truncated,      // the data ends before the image does
  TooLarge,       // more than kMaxImagePixels, or more than the data can describe
  Unsupported,    // a valid variant this codec does not handle
  EncodeFailed,
};

// Images above this many pixels are refused.
inline constexpr std::int64_t kMaxImagePixels = 250'000'000;
// Images of at most this many pixels (256 MiB of ARGB pixels) decode however few bytes hold
// them: a scan of an almost empty page packs millions of pixels into a few hundred bytes. Above
// it, a format's bound on the pixels its bytes can describe keeps applying against decompression
// bombs.
inline constexpr std::int64_t kAnyRatioImagePixels = std::int64_t(1) << 26;
// Pictures of one bit a pixel decode however few bytes hold them up to an A3 page scanned at
// 600 dpi (7,016 x 9,921, with room for a scanner's rounding): their decoder holds the page in
// 8.7 MB, and only a decode of the whole picture at its own size takes 4 bytes a pixel.
inline constexpr std::int64_t kAnyRatioBilevelPixels = std::int64_t(7040) * 9940;

struct TImageInfo {
  TImageFileFormat format = TImageFileFormat::Unknown;
  int width = 0;
  int height = 0;
  bool hasAlpha = false;   // the file can hold transparency
  bool indexed = false;    // palette image (GIF, palette PNG and BMP)
  // Dots per inch as the file states them; 0 when it states none (read when decoding a TIFF).
  double dpiX = 0, dpiY = 0;
  // A GIF's colours for its first frame (the transparent entry with alpha 0).
  std::vector<std::uint32_t> palette{};
  // Frames of a GIF, pages of a TIFF; 1 for the others.
  int frameCount = 1;
};

// How a TIFF's pixels are compressed. The CCITT fax compressions hold one bit per pixel: the
// pixels are written black and white, by their brightness over a white ground (below half is
// black). PackBits is the run-length compression of the RGB (or RGB and alpha) samples.
enum class TTiffCompression { Lzw, None, CcittGroup3, CcittGroup4, PackBits };

// How to encode: JPEG quality 0..100; withAlpha keeps transparency where the format holds it
// (PNG, TIFF, BMP as 32-bit, GIF as its transparent colour for the pixels less than half
// opaque); dpi 0 writes the format's default (96 where it has one); a GIF is written with
// palette when given (at most 256 colours; other colours take the nearest).
struct TImageEncodeOptions {
  int jpegQuality = 75;
  bool withAlpha = false;
  double dpiX = 0, dpiY = 0;
  const std::vector<std::uint32_t>* palette = nullptr;
  TTiffCompression tiffCompression = TTiffCompression::Lzw;
};

// Recognises the format by its signature.
TImageFileFormat DetectImageFormat(std::string_view data);

// Reads the header only: format and size. Ok also for images whose pixels are damaged.
[[nodiscard]] TImageCodecStatus ReadImageInfo(std::string_view data, TImageInfo& info);

// Decodes the first image of the file into opaque or ARGB pixels. out is left empty on failure.
[[nodiscard]] TImageCodecStatus DecodeImage(std::string_view data, TPixelImage& out,
                                            TImageInfo* info = nullptr);

// A device-independent bitmap of run-length encoded indexes (BI_RLE8, or BI_RLE4), as metafile
// records hold one: info is its header with the palette after it, runs its encoded bits. Decoded
// as the same bitmap in a file would be, within the same bounds; opaque pixels.
[[nodiscard]] TImageCodecStatus DecodeRunLengthDib(std::string_view info, std::string_view runs,
                                                   TPixelImage& out);

// Frame index (0-based) of a GIF (each frame drawn over the ones before, as their disposal
// leaves them) or page of a TIFF; index 0 of the other formats is DecodeImage.
[[nodiscard]] TImageCodecStatus DecodeImageFrame(std::string_view data, int index,
                                                 TPixelImage& out);

// The scale numerator M (1..8) of the smallest JPEG DCT scale M/8 whose output still covers
// needWidth x needHeight of a width x height image; 8 when nothing smaller does.
int JpegScaleFor(int width, int height, double needWidth, double needHeight);
// Decodes a JPEG at scale M/8 (M in 1..8); the result is ceil(width*M/8) x ceil(height*M/8).
[[nodiscard]] TImageCodecStatus DecodeJpegScaled(std::string_view data, int scaleNum,
                                                 TPixelImage& out);

// A decode scale: the decoded image is ceil(width * num / den) x ceil(height * num / den).
struct TDecodeScale {
  int num = 1, den = 1;
  bool Whole() const { return num >= den; }
  bool operator==(const TDecodeScale&) const = default;
};

// The cheapest scale whose decode still covers needWidth x needHeight of the image: JPEGs by
// DCT scaling (num/8), other formats reduced by a whole factor (1/den); {1,1} when nothing
// smaller covers.
TDecodeScale CoveringScale(const TImageInfo& info, double needWidth, double needHeight);
// Decodes the first image at a scale CoveringScale gave. Reduction averages each block of
// pixels (colours weighted by alpha) as the rows stream in, so that only the reduced image is
// held; interlaced PNGs and BMPs decode whole first.
[[nodiscard]] TImageCodecStatus DecodeImageScaled(std::string_view data, TDecodeScale scale,
                                                  TPixelImage& out);
// DecodeImageScaled of a JPEG file open for reading at fd (at its start; fileBytes is its size,
// which bounds the decoder's memory as the data's size does), read in pieces as the decode goes
// instead of being held whole: the same pixels and the same failures (a failed read is Corrupt).
[[nodiscard]] TImageCodecStatus DecodeJpegFileScaled(int fd, std::int64_t fileBytes, TDecodeScale scale,
                                                     TPixelImage& out);

// What a reduced decode makes of an image: the area [x, x + width) x [y, y + height) of it, in
// its pixels, reduced to exactly toWidth x toHeight.
struct TReduceArea {
  double x = 0, y = 0, width = 0, height = 0;
  int toWidth = 0, toHeight = 0;
};
// A JPEG's area reduced by area averaging: each output pixel is the mean of the part of the
// image it covers, a pixel cut by its edges counting by the part it lends; opaque. The decode is
// DCT-scaled to the least that still covers the output and read row by row into the reduction,
// so the decoded image is never held whole and rows below the area are not decoded. The area is
// cut to the image; one that leaves nothing is Corrupt.
[[nodiscard]] TImageCodecStatus DecodeJpegReduced(std::string_view data, const TReduceArea& area,
                                                  TPixelImage& out);
// The same of a JPEG file open for reading at fd (at its start; fileBytes is its size), read in
// pieces as the decode goes (a failed read is Corrupt).
[[nodiscard]] TImageCodecStatus DecodeJpegFileReduced(int fd, std::int64_t fileBytes, const TReduceArea& area,
                                                      TPixelImage& out);

// Encodes the pixels. jpegQuality is 0..100 (JPEG only); withAlpha keeps transparency where
// the format holds it (PNG, TIFF, BMP as 32-bit, GIF); otherwise pixels are written opaque.
[[nodiscard]] TImageCodecStatus EncodeImage(const TPixelImage& image, TImageFileFormat format,
                                            std::string& out, int jpegQuality = 75,
                                            bool withAlpha = false);
[[nodiscard]] TImageCodecStatus EncodeImage(const TPixelImage& image, TImageFileFormat format,
                                            std::string& out, const TImageEncodeOptions& options);
// A TIFF of one page per image, in order.
[[nodiscard]] TImageCodecStatus EncodeTiffPages(std::span<const TPixelImage* const> pages,
                                                const TImageEncodeOptions& options,
                                                std::string& out);
