// Private to the platform layer: pieces shared by the image codecs.
#pragma once

#include "platform/image/ImageCodecs.h"
#include "platform/image/ImageCodecsTiff_p.h"

#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

// Where a decoder writes its ARGB rows.
class TRowSink {
public:
  virtual ~TRowSink() = default;
  // Row y (0 <= y < height) to write width pixels into; nullptr when memory runs out.
  virtual std::uint32_t* Row(int y) = 0;
  // The image of every row.
  virtual TPixelImage Take() = 0;
};

// ARGB rows whose storage grows with the rows written, so that a header claiming a huge image
// costs nothing until the data backs it. Handed to a TPixelImage without a copy. Rows are
// cleared to 0 only with zeroFill, for decoders that may leave pixels unwritten.
class TGrowingRows : public TRowSink {
public:
  TGrowingRows(int width, int height, bool zeroFill)
      : FWidth(width), FHeight(height), FZeroFill(zeroFill) {}
  ~TGrowingRows() { std::free(FData); }
  TGrowingRows(const TGrowingRows&) = delete;
  TGrowingRows& operator=(const TGrowingRows&) = delete;

  // Row y (0 <= y < height), growing the storage to hold it; nullptr when memory runs out.
  std::uint32_t* Row(int y) override;
  // Reserves every row at once (for interlaced data, after the caller bounded the size).
  bool ReserveAll() { return Row(FHeight - 1) != nullptr; }
  // The image of every row; rows never written are 0 with zeroFill.
  TPixelImage Take() override;

private:
  int FWidth, FHeight;
  bool FZeroFill;
  std::uint32_t* FData = nullptr;
  int FRows = 0;  // rows allocated
};

// Rows folded as they arrive into an area-average reduction by a whole factor: each output pixel
// averages its factor x factor block (smaller at the right and bottom edges), colours weighted
// by alpha. Only one source row and one row of sums are held. Rows are asked for in increasing
// order; rows never asked for count as transparent. A row starts transparent with zeroFill, for
// decoders that may leave pixels unwritten; without it the caller writes every pixel.
class TReducingRows : public TRowSink {
public:
  TReducingRows(int width, int height, int factor, bool zeroFill = false);
  std::uint32_t* Row(int y) override;
  TPixelImage Take() override;

private:
  void Fold();
  bool EmitBand();

  int FWidth, FHeight, FFactor, FOutWidth, FOutHeight;
  bool FZeroFill;
  int FRowY = -1;  // the source row in FScratch, -1 for none
  int FBand = 0;   // the output row being summed
  bool FFailed = false;
  std::vector<std::uint32_t> FScratch;
  std::vector<std::uint64_t> FSums;  // per output column: alpha, then red, green, blue times alpha
  TGrowingRows FOut;
};

// Opaque rows folded as they arrive into an area-average reduction of an area of them to a size:
// each output pixel is the mean of the part of the area it covers, a source pixel cut by its
// edges counting by the part it lends. Rows are asked for in increasing order; rows outside the
// area are taken and left out. Only one source row and one row of sums are held. The output is
// opaque.
class TAreaRows : public TRowSink {
public:
  // The area [x, x + w) x [y, y + h) of width x height rows (inside them, w and h above 0),
  // reduced to outWidth x outHeight.
  TAreaRows(int width, int height, double x, double y, double w, double h, int outWidth, int outHeight);
  std::uint32_t* Row(int y) override;
  TPixelImage Take() override;
  // The rows below the first RowsNeeded() lend nothing to the output.
  int RowsNeeded() const { return FRowsNeeded; }

  // For each output pixel along an axis: its first source pixel, their count, and the part of
  // the output pixel each covers (adding up to 1).
  struct TTaps {
    std::vector<int> first, count, offset;
    std::vector<float> weight;
  };

private:
  void Fold();
  bool Emit();

  int FWidth, FHeight, FOutWidth, FOutHeight, FRowsNeeded;
  int FColumnFrom, FColumnTo;  // the source columns the area touches
  TTaps FAcross, FDown;
  int FRowY = -1;  // the source row in FScratch, -1 for none
  int FNext = 0;   // the output row being summed
  bool FFailed = false;
  std::vector<std::uint32_t> FScratch;
  std::vector<float> FSums;  // per source column of the area: blue, green, red, alpha
  TGrowingRows FOut;
};

// Rows of 1-, 2-, 4- or 8-bit colour indexes turned into ARGB pixels a whole byte at a time,
// through a table of colours (indexes beyond it give opaque black). Bits are read from the most
// significant end of each byte, or from the least with lsbFirst.
class TIndexedRows {
public:
  TIndexedRows(int bitDepth, const std::vector<std::uint32_t>& colours, bool lsbFirst = false);
  // Writes width pixels from the packed row src.
  void Expand(const std::uint8_t* src, std::uint32_t* out, int width) const;

private:
  int FPerByte;                       // pixels in a byte
  std::vector<std::uint32_t> FBytes;  // per byte value, its pixels in order
};

// The image reduced by a whole factor as TReducingRows does.
TPixelImage ReduceImage(const TPixelImage& image, int factor);

// The sink of a decoder's rows: the whole image for factor 1, else its reduction.
std::unique_ptr<TRowSink> MakeRowSink(int width, int height, int factor, bool zeroFill);

bool SizeAllowed(std::int64_t width, std::int64_t height);
// Whether data of bytes may hold a width x height image when its compression packs at most
// perByte pixels into a byte (and 64 Ki pixels more): always up to kAnyRatioImagePixels.
bool RatioAllowed(std::int64_t width, std::int64_t height, std::uint64_t bytes, std::uint64_t perByte);
// No TIFF compression packs more pixels into a byte than this (deflate of 1-bit rows: 1032 x 8)
// but the fax codings, whose empty rows take a bit or two.
inline constexpr std::uint64_t kMaxTiffPixelsPerByte = 8300;

TImageCodecStatus ReadJpegInfo(std::string_view data, TImageInfo& info);
TImageCodecStatus DecodeJpeg(std::string_view data, int scaleNum, TPixelImage& out);
// DecodeJpeg of the file open at fd, read from its current position in pieces.
TImageCodecStatus DecodeJpegFile(int fd, std::int64_t fileBytes, int scaleNum, TPixelImage& out);
TImageCodecStatus EncodeJpeg(const TPixelImage& image, const TImageEncodeOptions& o, std::string& out);

TImageCodecStatus ReadPngInfo(std::string_view data, TImageInfo& info);
TImageCodecStatus DecodePng(std::string_view data, int factor, TPixelImage& out);
TImageCodecStatus EncodePng(const TPixelImage& image, const TImageEncodeOptions& o, std::string& out);

TImageCodecStatus ReadGifInfo(std::string_view data, TImageInfo& info);
// Frame index of the file (0-based), each drawn over the ones before.
TImageCodecStatus DecodeGif(std::string_view data, int factor, TPixelImage& out, int frame = 0);
TImageCodecStatus EncodeGif(const TPixelImage& image, const TImageEncodeOptions& o, std::string& out);

TImageCodecStatus ReadBmpInfo(std::string_view data, TImageInfo& info);
TImageCodecStatus DecodeBmp(std::string_view data, TPixelImage& out);
TImageCodecStatus EncodeBmp(const TPixelImage& image, const TImageEncodeOptions& o, std::string& out);

TImageCodecStatus ReadTiffInfo(std::string_view data, TImageInfo& info);
// Page 0 through Qt's plugin (or DecodeTiffUnassociated; a tiled page 0 through libtiff), reduced
// by factor; later pages through libtiff at full size.
// info, when given, receives the page's resolution.
TImageCodecStatus DecodeTiff(std::string_view data, int factor, TPixelImage& out, int page = 0,
                             TImageInfo* info = nullptr);

// A page's pixels and resolution, libtiff reading the page's own directory alone (the pages'
// chain in ImageCodecsTiff_p.h).
// Whether the page is tiled and read here through libtiff rather than Qt's plugin: not a grey page
// with alpha, which libtiff misreads (false when it cannot read the page).
bool TiffPageTiled(std::string_view data, int page);
TImageCodecStatus DecodeTiffPage(std::string_view data, int page, TPixelImage& out,
                                 TImageInfo* info);
// A page whose alpha is unassociated, read with its colours as they are stored (the plugin and
// libtiff's RGBA reading premultiply, losing colour where alpha is low), reduced by factor.
// Unsupported for a page of another kind or layout.
TImageCodecStatus DecodeTiffUnassociated(std::string_view data, int page, int factor, TPixelImage& out,
                                         TImageInfo* info);

// Dots per inch from dots per metre, and back.
inline double DpiOfDpm(double dpm) { return dpm * 0.0254; }
inline double DpmOfDpi(double dpi) { return dpi / 0.0254; }
