// Format detection and dispatch of the image codecs; TIFF read through Qt's image plugin.
#include "platform/image/ImageCodecs.h"

#include "platform/image/ImageCodecs_p.h"
#include "platform/image/PixelImage_p.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <mutex>

std::uint32_t* TGrowingRows::Row(int y) {
  if (y < 0 || y >= FHeight || FWidth <= 0) return nullptr;
  if (y >= FRows) {
    int rows = std::min(FHeight, std::max({y + 1, FRows * 2, 16}));
    std::size_t bytes = std::size_t(rows) * std::size_t(FWidth) * 4;
    auto* grown = static_cast<std::uint32_t*>(std::realloc(FData, bytes));
    if (!grown) return nullptr;
    if (FZeroFill)
      std::memset(grown + std::size_t(FRows) * FWidth, 0, bytes - std::size_t(FRows) * FWidth * 4);
    FData = grown;
    FRows = rows;
  }
  return FData + std::size_t(y) * FWidth;
}

TPixelImage TGrowingRows::Take() {
  if (!ReserveAll()) return TPixelImage();
  uchar* data = reinterpret_cast<uchar*>(FData);
  FData = nullptr;
  FRows = 0;
  QImage image(data, FWidth, FHeight, qsizetype(FWidth) * 4, QImage::Format_ARGB32,
               [](void* p) { std::free(p); }, data);
  return PixelImageFromQImage(image);
}

bool SizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= 0x7FFFFF && height <= 0x7FFFFF &&
         width * height <= kMaxImagePixels;
}

TImageFileFormat DetectImageFormat(std::string_view d) {
  auto starts = [&](std::string_view sig) { return d.substr(0, sig.size()) == sig; };
  if (starts("\xFF\xD8\xFF")) return TImageFileFormat::Jpeg;
  if (starts("\x89PNG\r\n\x1A\n")) return TImageFileFormat::Png;
  if (starts("GIF87a") || starts("GIF89a")) return TImageFileFormat::Gif;
  if (starts("BM")) return TImageFileFormat::Bmp;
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
  if (info) *info = header;
  switch (header.format) {
    case TImageFileFormat::Jpeg: status = DecodeJpeg(data, 8, out); break;
    case TImageFileFormat::Png: status = DecodePng(data, out); break;
    case TImageFileFormat::Gif: status = DecodeGif(data, out); break;
    case TImageFileFormat::Bmp: status = DecodeBmp(data, out); break;
    case TImageFileFormat::Tiff: status = DecodeTiff(data, out, 0, info); break;
    case TImageFileFormat::Unknown: status = TImageCodecStatus::UnknownFormat; break;
  }
  if (status != TImageCodecStatus::Ok) out = TPixelImage();
  return status;
}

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
  if (index < 0 || index >= info.frameCount) return TImageCodecStatus::Unsupported;
  if (info.format == TImageFileFormat::Gif) status = DecodeGif(data, out, index);
  else if (info.format == TImageFileFormat::Tiff) status = DecodeTiff(data, out, index);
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

TImageCodecStatus EncodeImage(const TPixelImage& image, TImageFileFormat format, std::string& out,
                              int jpegQuality, bool withAlpha) {
  TImageEncodeOptions options;
  options.jpegQuality = jpegQuality;
  options.withAlpha = withAlpha;
  return EncodeImage(image, format, out, options);
}

TImageCodecStatus EncodeImage(const TPixelImage& image, TImageFileFormat format, std::string& out,
                              const TImageEncodeOptions& options) {
  out.clear();
  if (image.Empty()) return TImageCodecStatus::EncodeFailed;
  TImageEncodeOptions o = options;
  o.jpegQuality = std::clamp(o.jpegQuality, 0, 100);
  switch (format) {
    case TImageFileFormat::Jpeg: return EncodeJpeg(image, o, out);
    case TImageFileFormat::Png: return EncodePng(image, o, out);
    case TImageFileFormat::Gif: return EncodeGif(image, o.palette, out);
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
// Qt allocates the whole image before reading the strips. No TIFF compression packs more pixels
// into a byte than this (deflate of 1-bit rows: 1032 x 8), so a larger claim cannot be real.
constexpr std::int64_t kMaxTiffPixelsPerByte = 8300;

bool TiffPlausible(QSize size, std::size_t bytes) {
  return std::int64_t(size.width()) * size.height() <=
         kMaxTiffPixelsPerByte * std::int64_t(bytes) + 65536;
}

// Qt's TIFF plugin complains about bad data on stderr: through libtiff's process-wide handlers
// (which print directly) and through Qt warnings. While a thread decodes here, those of its
// messages are dropped; messages of other threads, and any message outside a decode, pass on
// to the handlers that were there before.
thread_local int tQuietTiffDepth = 0;

using TTiffHandler = void (*)(const char* module, const char* format, va_list args);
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
  bool complaint = type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg;
  if (tQuietTiffDepth > 0 && complaint) return;
  if (gQtHandler) gQtHandler(type, context, text);
}

void InstallTiffFilters() {
  static std::once_flag once;
  std::call_once(once, [] {
    gQtHandler = qInstallMessageHandler(QtMessage);
    // The plugin's own copy of libtiff: loading it by its name gives the same instance.
    for (const char* name : {"libtiff.so.6", "libtiff.so.5"}) {
      void* lib = dlopen(name, RTLD_LAZY | RTLD_LOCAL);  // kept for the process
      if (!lib) continue;
      using TSetHandler = TTiffHandler (*)(TTiffHandler);
      if (auto set = reinterpret_cast<TSetHandler>(dlsym(lib, "TIFFSetErrorHandler")))
        gTiffErrorHandler = set(TiffError);
      if (auto set = reinterpret_cast<TSetHandler>(dlsym(lib, "TIFFSetWarningHandler")))
        gTiffWarningHandler = set(TiffWarning);
      break;
    }
  });
}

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

}  // namespace

TImageCodecStatus ReadTiffInfo(std::string_view data, TImageInfo& info) {
  TQtTiffReader r(data);
  if (!r.reader.canRead()) return TImageCodecStatus::Corrupt;
  QSize size = r.reader.size();
  if (!size.isValid()) return TImageCodecStatus::Corrupt;
  if (!SizeAllowed(size.width(), size.height()) || !TiffPlausible(size, data.size()))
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

TImageCodecStatus DecodeTiff(std::string_view data, TPixelImage& out, int page, TImageInfo* info) {
  if (page > 0) return DecodeTiffPage(data, page, out, info);
  TQtTiffReader r(data);
  QSize size = r.reader.size();
  if (!size.isValid()) return TImageCodecStatus::Corrupt;
  if (!SizeAllowed(size.width(), size.height()) || !TiffPlausible(size, data.size()))
    return TImageCodecStatus::TooLarge;
  QImage image;
  if (!r.reader.read(&image) || image.isNull()) {
    return r.reader.error() == QImageReader::InvalidDataError ? TImageCodecStatus::Corrupt
                                                                : TImageCodecStatus::Truncated;
  }
  if (!SizeAllowed(image.width(), image.height())) return TImageCodecStatus::TooLarge;
  if (info) {
    info->dpiX = DpiOfDpm(image.dotsPerMeterX());
    info->dpiY = DpiOfDpm(image.dotsPerMeterY());
  }
  out = PixelImageFromQImage(image);
  return TImageCodecStatus::Ok;
}
