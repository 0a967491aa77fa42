// The GDI+ flat API: start-up, images and bitmaps, encoders. Every copy of pixels is checked:
// a copy that cannot be had is OutOfMemory, never an empty image.
#include "platform/gdiplus/GdipFlat.h"

#include "platform/gdiplus/GdipFlat_p.h"
#include "platform/image/ImageCodecs.h"
#include "platform/image/PixelImage_p.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Streams.h"

#include <memory>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens, keeps, changes and saves images behind the flat calls. Bytes from a file, a stream or
// memory go through ReadImageInfo and are then either decoded at once or left encoded until their
// pixels are needed. A still-encoded image holds its bytes in encoded, or just an origin naming
// the file to read again, and GdipMaterialize turns either into pixels before a call reads, sets,
// rotates or encodes them. Drawing goes through GdipPixelsForDrawing, which may decode at a
// smaller scale and keep that result in the image, so even drawing changes the GpImage. Saving
// encodes into memory first and writes afterwards.
constexpr TGUID GuidFromText(const char (&t)[37]) {
  TGUID g;
  int n = 0;
  // The loop steps over the first digit of a pair and the ++i at its end over the second, so bytes
  // land in the order of the text: "557CF400" gives 0x55, 0x7C, 0xF4, 0x00.
  for (int i = 0; i < 36 && n < 16; ++i) {
    if (t[i] == '-') continue;
    // Expects a hex digit. The decimal digits sort before the letters, and | 0x20 turns upper case
    // into lower, so 'C' becomes 'c' and gives 99 - 97 + 10 = 12.
    auto hex = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    g.bytes[std::size_t(n++)] = std::uint8_t(hex(t[i]) * 16 + hex(t[i + 1]));
    ++i;
  }
  return g;
}

// Successful start-ups not yet matched by a shutdown; GdipStarted only asks whether it is above
// zero.
std::atomic<int> gStarted{0};

// The first bytes of a file read when it is opened; a JPEG whose header lies within them is not
// read further until it is decoded.
constexpr std::int64_t kJpegHeadBytes = 256 * 1024;
// Files above this size are not read into memory.
constexpr std::int64_t kMaxImageFileBytes = std::int64_t(kMaxPictureFileBytes);
// Files of other formats than JPEG above this many pixels stay encoded until they are used, so
// that drawing them smaller never holds them whole.
constexpr std::int64_t kEagerDecodePixels = std::int64_t(4096) * 4096;

// TooLarge gives the same answer as a failed allocation, and a status not listed ends as
// GenericError. BitmapFromBytes depends on UnknownFormat becoming UnknownImageFormat: that is its
// cue to try the bytes as a metafile.
GpStatus StatusOf(TImageCodecStatus s) {
  switch (s) {
    case TImageCodecStatus::Ok: return GpStatus::Ok;
    case TImageCodecStatus::UnknownFormat: return GpStatus::UnknownImageFormat;
    case TImageCodecStatus::TooLarge: return GpStatus::OutOfMemory;
    case TImageCodecStatus::Unsupported: return GpStatus::NotImplemented;
    default: return GpStatus::GenericError;
  }
}

// The formats new pixels can be made in, fewer than KnownFormat accepts: a format that is known
// but not listed here gives NotImplemented, while an unknown one already fails the argument check.
bool SupportedFormat(PixelFormat f) {
  return f == PixelFormat24bppRGB || f == PixelFormat32bppRGB || f == PixelFormat32bppARGB ||
         f == PixelFormat32bppPARGB;
}

// GDI+ pixel formats carry their bits per pixel in bits 8..15 and are otherwise a known set.
bool KnownFormat(PixelFormat f) {
  switch (f) {
    case 0x00030101: case 0x00030402: case PixelFormat8bppIndexed: case 0x00101004:
    case 0x00021005: case 0x00021006: case 0x00061007: case PixelFormat24bppRGB:
    case PixelFormat32bppRGB: case PixelFormat32bppARGB: case PixelFormat32bppPARGB:
    case 0x0010300C: case 0x0034400D: case 0x001C400E:
      return true;
    default:
      return false;
  }
}

// A copy of part of pixels, or an empty image when memory runs out.
TPixelImage CopyOf(const TPixelImage& pixels, int x, int y, int width, int height) {
  // QImage::copy makes a deep copy, so the result shares no memory with pixels, and it returns a
  // null image when the allocation fails.
  QImage part = QImageOf(pixels).copy(x, y, width, height);
  return part.isNull() ? TPixelImage() : PixelImageFromQImage(part);
}

// Only a GIF keeps the indexed format; an indexed file of another kind is reported as 32bppARGB or
// 24bppRGB, depending on hasAlpha.
PixelFormat FormatOfFile(const TImageInfo& info) {
  if (info.format == TImageFileFormat::Jpeg) return PixelFormat24bppRGB;
  if (info.indexed && info.format == TImageFileFormat::Gif) return PixelFormat8bppIndexed;
  return info.hasAlpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
}

const TGUID& RawFormatOf(TImageFileFormat f) {
  switch (f) {
    case TImageFileFormat::Bmp: return ImageFormatBMP;
    case TImageFileFormat::Jpeg: return ImageFormatJPEG;
    case TImageFileFormat::Gif: return ImageFormatGIF;
    case TImageFileFormat::Tiff: return ImageFormatTIFF;
    case TImageFileFormat::Png: return ImageFormatPNG;
    default: return ImageFormatMemoryBMP;
  }
}

// What a file tells besides its pixels: resolution, palette, frames, Exif items.
void TakeFileDetails(GpImage& image, const TImageInfo& info,
                     const std::shared_ptr<const std::string>& data) {
  image.fromFile = true;
  // Both resolutions must be known. With one missing, the image keeps the resolution it was
  // created with and is not marked as having one from its file.
  if (info.dpiX > 0 && info.dpiY > 0) {
    image.dpiX = float(info.dpiX);
    image.dpiY = float(info.dpiY);
    image.fileDpi = true;
  }
  // The image's format must be set before this function is called, because it decides whether the
  // palette is taken.
  if (image.format == PixelFormat8bppIndexed) {
    image.palette = info.palette;
    for (ARGB c : image.palette)
      if (c >> 24 != 0xFF) image.paletteFlags = PaletteFlagsHasAlpha;
  }
  image.frameCount = info.frameCount;
  image.frameDimension = info.format == TImageFileFormat::Gif ? FrameDimensionTime : FrameDimensionPage;
  // Shares the encoded bytes rather than copying them. They stay available for the other frames
  // after GdipMaterialize has dropped encoded; a single-frame file does not hold on to them here.
  if (info.frameCount > 1) image.frames = data;
  // The data may be just the head of the file. That is enough, as Exif items sit in the segments
  // before the first scan, and BitmapFromFile keeps a head only when it holds those.
  if (info.format == TImageFileFormat::Jpeg) image.properties = ReadExifProperties(*data);
}

// metafileRecords: a metafile gives a metafile image of its records rather than a bitmap of its
// picture drawn at its own size.
GpStatus BitmapFromBytes(std::shared_ptr<const std::string> data, GpBitmap** bitmap, bool metafileRecords = false) {
  TImageInfo info;
  GpStatus status = StatusOf(ReadImageInfo(*data, info));
  // A metafile gives a bitmap of its picture.
  if (status == GpStatus::UnknownImageFormat)
    return metafileRecords ? GdipMetafileImageFromBytes(*data, bitmap) : GdipBitmapFromMetafileBytes(*data, bitmap);
  if (status != GpStatus::Ok) return status;
  PixelFormat format = FormatOfFile(info);
  // The product is taken in 64 bits so that large dimensions cannot overflow an int. A PNG of 4096
  // x 4096 pixels is still decoded at once, one of 4097 x 4096 is not, and a JPEG stays encoded at
  // any size. Damage behind the header can therefore surface later, in whichever call decodes
  // first.
  if (info.format == TImageFileFormat::Jpeg ||
      std::int64_t(info.width) * info.height > kEagerDecodePixels) {
    auto* image = new (std::nothrow) GpImage;
    if (!image) return GpStatus::OutOfMemory;
    image->format = format;
    image->rawFormat = RawFormatOf(info.format);
    image->width = info.width;
    image->height = info.height;
    // Must run before data is moved into encoded below, since it still reads the bytes.
    TakeFileDetails(*image, info, data);
    image->encoded = std::move(data);
    image->encodedInfo = info;
    *bitmap = image;
    return GpStatus::Ok;
  }
  TPixelImage pixels;
  TImageInfo decoded;
  status = StatusOf(DecodeImage(*data, pixels, &decoded));
  // Pixels of a format without alpha are kept with alpha 255. GdipBitmapSetPixel, DecodeEncoded
  // and the cloning code hold to the same rule, so later code need not mask them.
  if (status == GpStatus::Ok && !GdipFormatHasAlpha(format)) status = GdipMakeOpaque(pixels);
  if (status != GpStatus::Ok) return status;
  *bitmap = GdipNewImage(std::move(pixels), format, RawFormatOf(info.format));
  if (!*bitmap) return GpStatus::OutOfMemory;
  // A resolution found by the full decode replaces the one from the header; TakeFileDetails then
  // checks that both directions are usable.
  if (decoded.dpiX > 0) info.dpiX = decoded.dpiX, info.dpiY = decoded.dpiY;
  TakeFileDetails(**bitmap, info, data);
  return GpStatus::Ok;
}

// What tells later whether a file is still the one that was opened: device and inode reveal
// another file put under the same name, size and modification time one rewritten in place.
TImageFileOrigin OriginOf(const char16_t* filename, const struct stat& st) {
  TImageFileOrigin o;
  o.path = filename;
  o.device = std::uint64_t(st.st_dev);
  o.inode = std::uint64_t(st.st_ino);
  o.size = std::int64_t(st.st_size);
  o.modifiedSec = std::int64_t(st.st_mtim.tv_sec);
  o.modifiedNsec = std::int64_t(st.st_mtim.tv_nsec);
  return o;
}

// Reads a whole file, or its first headBytes when it is longer (headBytes above 0), with errno
// kept for Win32Error. origin, when given, receives the file as it was read, or stays empty when
// the file changed while it was read.
GpStatus ReadImageFile(const char16_t* filename, std::string& data,
                       std::optional<TImageFileOrigin>* origin = nullptr, std::int64_t headBytes = 0) {
  std::string path = StringToUtf8(filename);
  // Opening a FIFO or device must not wait; only regular files are read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A missing file or directory on the path is told apart from other failures, such as a lack of
  // permission, for which errno holds the cause.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? GpStatus::FileNotFound : GpStatus::Win32Error;
  struct stat st {};
  GpStatus status = GpStatus::Ok;
  if (::fstat(fd, &st) != 0) {
    status = GpStatus::Win32Error;
  } else if (!S_ISREG(st.st_mode)) {
    // fstat succeeded, so errno says nothing useful yet; callers that get Win32Error look there
    // for the reason.
    errno = EISDIR;
    status = GpStatus::Win32Error;
  } else if (st.st_size > kMaxImageFileBytes) {
    status = GpStatus::OutOfMemory;
  } else if (GdipGuarded([&] {
               // The buffer gets its final length before reading: with a headBytes of 262144, a
               // file of 100000 bytes is taken whole and one of 5000000 bytes is cut to 262144.
               // The guard turns a failed allocation into a status, so the descriptor is still
               // closed below.
               data.resize(std::size_t(headBytes > 0 ? std::min<std::int64_t>(st.st_size, headBytes) : st.st_size));
               return GpStatus::Ok;
             }) != GpStatus::Ok) {
    status = GpStatus::OutOfMemory;
  } else {
    std::size_t got = 0;
    // read may return fewer bytes than asked for, or be interrupted by a signal, so it is repeated
    // until the buffer is full or the file ends.
    while (got < data.size()) {
      ssize_t n = ::read(fd, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        status = GpStatus::Win32Error;
        break;
      }
      if (n == 0) break;  // the file shrank meanwhile
      got += std::size_t(n);
    }
    // Cuts off the part that was never filled, so data holds exactly the bytes that were read.
    data.resize(got);
    // A second look at the file after reading. Only when it matches the first are the bytes known
    // to come from one state of the file; otherwise the read still succeeds, but origin stays
    // empty and the image cannot rely on reading the file again.
    struct stat after {};
    if (origin && status == GpStatus::Ok && ::fstat(fd, &after) == 0 &&
        OriginOf(filename, after) == OriginOf(filename, st))
      *origin = OriginOf(filename, st);
  }
  // close can overwrite errno, so the cause of an earlier failure is carried across it.
  int saved = errno;
  ::close(fd);
  errno = saved;
  return status;
}

const TGUID kClsidBmp = GuidFromText("557CF400-1A04-11D3-9A73-0000F81EF32E");
const TGUID kClsidJpeg = GuidFromText("557CF401-1A04-11D3-9A73-0000F81EF32E");
const TGUID kClsidGif = GuidFromText("557CF402-1A04-11D3-9A73-0000F81EF32E");
const TGUID kClsidTiff = GuidFromText("557CF405-1A04-11D3-9A73-0000F81EF32E");
const TGUID kClsidPng = GuidFromText("557CF406-1A04-11D3-9A73-0000F81EF32E");

// One encoder, as the API lists it and as EncodeImage needs it. The pointers refer to constants
// and string literals that live as long as the program, so nothing here is owned or freed.
struct TEncoderEntry {
  const TGUID* clsid;
  const TGUID* format;
  TImageFileFormat fileFormat;
  const char16_t *name, *description, *extension, *mime;
};

// GdipGetImageEncoders lists the rows in this order, and their number fixes both the count and the
// size a caller has to pass. A row for a further format also needs its parameters handled in
// OptionsFor.
const TEncoderEntry kEncoders[] = {
    {&kClsidBmp, &ImageFormatBMP, TImageFileFormat::Bmp, u"Built-in BMP Codec", u"BMP",
     u"*.BMP;*.DIB;*.RLE", u"image/bmp"},
    {&kClsidJpeg, &ImageFormatJPEG, TImageFileFormat::Jpeg, u"Built-in JPEG Codec", u"JPEG",
     u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg"},
    {&kClsidGif, &ImageFormatGIF, TImageFileFormat::Gif, u"Built-in GIF Codec", u"GIF", u"*.GIF",
     u"image/gif"},
    {&kClsidTiff, &ImageFormatTIFF, TImageFileFormat::Tiff, u"Built-in TIFF Codec", u"TIFF",
     u"*.TIF;*.TIFF", u"image/tiff"},
    {&kClsidPng, &ImageFormatPNG, TImageFileFormat::Png, u"Built-in PNG Codec", u"PNG", u"*.PNG",
     u"image/png"},
};

// Compares by value, so callers may pass their own copy of a CLSID; it must not be null. An
// unknown one gives null, which EncodeFor reports as InvalidParameter.
const TEncoderEntry* EncoderOf(const CLSID* encoder) {
  for (const auto& e : kEncoders)
    if (*e.clsid == *encoder) return &e;
  return nullptr;
}

// The options of an encoder and its parameters; multiFrame tells whether a multi-frame save
// was asked for.
GpStatus OptionsFor(const GpImage& image, const TEncoderEntry& entry,
                    const EncoderParameters* params, TImageEncodeOptions& o, bool& multiFrame) {
  // An indexed image keeps its transparent entry in a GIF.
  o.withAlpha = GdipFormatHasAlpha(image.format) &&
                (image.format != PixelFormat8bppIndexed || entry.fileFormat == TImageFileFormat::Gif);
  o.dpiX = image.dpiX;
  o.dpiY = image.dpiY;
  // The options borrow the image's palette and must not be used beyond its life. EncodeFor clears
  // this pointer in the options it stores for later pages.
  if (!image.palette.empty()) o.palette = &image.palette;
  multiFrame = false;
  const bool jpeg = entry.fileFormat == TImageFileFormat::Jpeg;
  const bool tiff = entry.fileFormat == TImageFileFormat::Tiff;
  // A null params means no parameters, and the options keep the values set above. It is tested
  // before Count is read.
  for (std::uint32_t i = 0; params && i < params->Count; ++i) {
    const EncoderParameter& p = params->Parameter[i];
    bool known = (jpeg && p.Guid == EncoderQuality) ||
                 (tiff && (p.Guid == EncoderCompression || p.Guid == EncoderColorDepth ||
                           p.Guid == EncoderSaveFlag));
    // A parameter that the encoder does not know stops the save instead of being ignored:
    // EncoderQuality works for a JPEG, but gives NotImplemented for a PNG.
    if (!known) return GpStatus::NotImplemented;
    if (p.Type != EncoderParameterValueTypeLong || p.NumberOfValues != 1 || !p.Value)
      return GpStatus::InvalidParameter;
    // The type, count and pointer tests above must come first, as the value is read here as a
    // single 32-bit number.
    std::uint32_t v = *static_cast<const std::uint32_t*>(p.Value);
    if (p.Guid == EncoderQuality) {
      // The value is unsigned, so only the upper bound needs a test; 0 and 100 are both accepted.
      if (v > 100) return GpStatus::InvalidParameter;
      o.jpegQuality = int(v);
    } else if (p.Guid == EncoderCompression) {
      switch (v) {
        case EncoderValueCompressionLZW: o.tiffCompression = TTiffCompression::Lzw; break;
        case EncoderValueCompressionCCITT3: o.tiffCompression = TTiffCompression::CcittGroup3; break;
        case EncoderValueCompressionCCITT4: o.tiffCompression = TTiffCompression::CcittGroup4; break;
        case EncoderValueCompressionRle: o.tiffCompression = TTiffCompression::PackBits; break;
        case EncoderValueCompressionNone: o.tiffCompression = TTiffCompression::None; break;
        default: return GpStatus::InvalidParameter;
      }
    } else if (p.Guid == EncoderColorDepth) {
      // Overrides the alpha choice made from the image's format at the top: 24 saves an ARGB image
      // without its alpha, and 32 asks for alpha whatever the format.
      if (v != 24 && v != 32) return GpStatus::NotImplemented;
      o.withAlpha = v == 32;
    } else if (v == EncoderValueMultiFrame) {
      // By elimination the parameter is EncoderSaveFlag here, and starting a multi-frame file is
      // the one value it may have in a save.
      multiFrame = true;
    } else {
      return GpStatus::InvalidParameter;
    }
  }
  return GpStatus::Ok;
}

// Encodes into out and leaves the writing to the caller. A caller that can take further pages
// passes session; it is filled only when a multi-frame save was asked for and the first page was
// encoded.
GpStatus EncodeFor(GpImage* image, const CLSID* encoder, const EncoderParameters* params,
                   std::string& out, std::unique_ptr<GpImage::TSaveSession>* session = nullptr) {
  if (!image || !encoder) return GpStatus::InvalidParameter;
  const TEncoderEntry* entry = EncoderOf(encoder);
  if (!entry) return GpStatus::InvalidParameter;
  TImageEncodeOptions options;
  bool multiFrame = false;
  GpStatus status = OptionsFor(*image, *entry, params, options, multiFrame);
  if (status != GpStatus::Ok) return status;
  if (multiFrame && !session) return GpStatus::NotImplemented;  // multi-page streams
  // Comes after the checks of encoder and parameters, so a refused save costs no decoding. The
  // encoder below reads image->pixels, which a still-encoded image does not have yet.
  status = GdipMaterialize(*image);
  if (status != GpStatus::Ok) return status;
  status = StatusOf(EncodeImage(image->pixels, entry->fileFormat, out, options));
  // The session keeps the first page and the options, so that later pages can be saved in the same
  // way.
  if (status == GpStatus::Ok && multiFrame) {
    *session = std::make_unique<GpImage::TSaveSession>();
    (*session)->pages.push_back(image->pixels);
    (*session)->options = options;
    (*session)->options.palette = nullptr;
  }
  return status;
}

}  // namespace

const TGUID ImageFormatMemoryBMP = GuidFromText("B96B3CAA-0728-11D3-9D7B-0000F81EF32E");
const TGUID ImageFormatBMP = GuidFromText("B96B3CAB-0728-11D3-9D7B-0000F81EF32E");
const TGUID ImageFormatJPEG = GuidFromText("B96B3CAE-0728-11D3-9D7B-0000F81EF32E");
const TGUID ImageFormatGIF = GuidFromText("B96B3CB0-0728-11D3-9D7B-0000F81EF32E");
const TGUID ImageFormatTIFF = GuidFromText("B96B3CB1-0728-11D3-9D7B-0000F81EF32E");
const TGUID ImageFormatPNG = GuidFromText("B96B3CAF-0728-11D3-9D7B-0000F81EF32E");
const TGUID EncoderQuality = GuidFromText("1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB");
const TGUID EncoderCompression = GuidFromText("E09D739D-CCD4-44EE-8EBA-3FBF8BE4FC58");
const TGUID EncoderColorDepth = GuidFromText("66087055-AD66-4C7C-9A18-38A2310B8337");
const TGUID EncoderSaveFlag = GuidFromText("292266FC-AC40-47BF-8CFC-A85B89A655DE");
const TGUID FrameDimensionTime = GuidFromText("6AEDBD6D-3FB5-418A-83A6-7F45229DC872");
const TGUID FrameDimensionResolution = GuidFromText("84236F7B-3BD3-428F-8DAB-4EA1439CA315");
const TGUID FrameDimensionPage = GuidFromText("7462DC86-6180-4C7E-8E3F-EE7333A7A483");

bool GdipStarted() { return gStarted.load() > 0; }

// Sets the alpha of each pixel to 255. A first pass only looks, and a second writes if some pixel
// needs it; an empty image counts as opaque.
GpStatus GdipMakeOpaque(TPixelImage& image) {
  if (image.Empty()) return GpStatus::Ok;
  // Pixels that are opaque already stay shared with the image they were taken from: a picture
  // of a whole page is not copied only to be found unchanged.
  const TPixelImage& pixels = image;
  const int width = image.Width(), height = image.Height();
  bool opaque = true;
  for (int y = 0; y < height && opaque; ++y) {
    const std::uint32_t* row = pixels.ScanLine(y);
    // Starts with just the alpha bits set, so the row's AND stays 0xFF000000 only if each pixel
    // has alpha 255. The pixels 0xFF102030 and 0x80FFFFFF leave 0x80000000, which is smaller, and
    // the outer loop stops after that row.
    std::uint32_t all = 0xFF000000u;
    for (int x = 0; x < width; ++x) all &= row[x];
    opaque = all >= 0xFF000000u;
  }
  if (opaque) return GpStatus::Ok;
  // QImage::bits gives the image pixels of its own when they are shared and returns null if that
  // copy fails. Forcing it once here lets the failure be reported before any row is written.
  if (!QImageOf(image).bits()) return GpStatus::OutOfMemory;  // the copy on write failed
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = image.ScanLine(y);
    for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
  }
  return GpStatus::Ok;
}

// Returns null when the object cannot be allocated. The caller owns the result and releases it
// with GdipDisposeImage.
GpImage* GdipNewImage(TPixelImage pixels, PixelFormat format, const TGUID& raw) {
  auto* image = new (std::nothrow) GpImage;
  if (!image) return nullptr;
  // The size has to be read before pixels is moved from, two lines below.
  image->width = pixels.Width();
  image->height = pixels.Height();
  image->pixels = std::move(pixels);
  image->format = format;
  image->rawFormat = raw;
  return image;
}

// The limit of 1e9 lies below the largest int, 2147483647, so a value that passes can be rounded
// to int without overflow.
bool GdipFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return false;
  return true;
}

// In Qt the left factor of a product is applied first. With t scaling by 2 and m moving by 10,
// prepending takes x = 1 to (1 + 10) * 2 = 22 and appending takes it to 1 * 2 + 10 = 12. For an
// unknown order t is left as it was.
bool GdipApplyOrder(QTransform& t, const QTransform& m, GpMatrixOrder order) {
  if (order == MatrixOrderPrepend)
    t = m * t;
  else if (order == MatrixOrderAppend)
    t = t * m;
  else
    return false;
  return true;
}

// An indexed image counts as having alpha because its palette entries can be transparent, so its
// pixels must not be forced opaque.
bool GdipFormatHasAlpha(PixelFormat format) {
  return format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB ||
         format == PixelFormat8bppIndexed;
}

// Start-ups are counted, and the new count serves as the token: the first gets 1, a second 2. A
// refused call leaves both the count and the token alone.
GpStatus GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, void*) {
  if (!token || !input) return GpStatus::InvalidParameter;
  if (input->GdiplusVersion != 1) return GpStatus::UnsupportedGdiplusVersion;
  *token = std::uintptr_t(++gStarted);
  return GpStatus::Ok;
}

void GdiplusShutdown(std::uintptr_t token) {
  // Each call with a non-zero token takes back one start-up; the token's value is not matched to
  // the start-up that gave it. A zero token, as a caller has after a failed start-up, changes
  // nothing.
  if (token != 0 && gStarted.load() > 0) --gStarted;
}

// Backed by malloc, so this memory has to go back through GdipFree and not through delete.
void* GdipAlloc(std::size_t size) { return std::malloc(size); }
void GdipFree(void* ptr) { std::free(ptr); }

namespace {

// The encoded file in memory again, read from its file when it was let go; Win32Error when the
// file is gone or changed since.
GpStatus HoldEncoded(GpImage& image) {
  if (image.encoded) return GpStatus::Ok;
  if (!image.origin) return GpStatus::InvalidParameter;
  auto data = std::make_shared<std::string>();
  std::optional<TImageFileOrigin> now;
  GpStatus status = ReadImageFile(image.origin->path.c_str(), *data, &now);
  // The image was opened from this file earlier, so its absence now is a failure of the read
  // rather than a wrong name given by the caller.
  if (status == GpStatus::FileNotFound) return GpStatus::Win32Error;
  if (status != GpStatus::Ok) return status;
  // now is empty if the file changed during this read and differs from origin if it changed since
  // it was opened. In both cases the bytes may no longer fit the size and format already reported
  // for the image, so they are not kept.
  if (!now || !(*now == *image.origin)) return GpStatus::Win32Error;
  image.encoded = std::move(data);
  return GpStatus::Ok;
}

// Decodes the JPEG file the image was read from through decode(fd, size), which reads it in
// pieces: the file's bytes are never held whole. Win32Error when the file is gone or changed
// since, before the decode or during it.
template <class F>
GpStatus DecodeOriginFile(const TImageFileOrigin& origin, TPixelImage& out, F&& decode) {
  int fd = ::open(StringToUtf8(origin.path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return GpStatus::Win32Error;
  struct stat before {}, after {};
  // Starts out as a failure, so a failed fstat, something other than a regular file, or a changed
  // file needs no branch of its own.
  GpStatus status = GpStatus::Win32Error;
  if (::fstat(fd, &before) == 0 && S_ISREG(before.st_mode) && OriginOf(origin.path.c_str(), before) == origin) {
    status = GdipGuarded([&] { return StatusOf(decode(fd, std::int64_t(before.st_size))); });
    // The decoder reads the file while others may write to it, so the identity is compared again
    // afterwards; a change overrides even a successful decode.
    if (::fstat(fd, &after) != 0 || !(OriginOf(origin.path.c_str(), after) == origin)) status = GpStatus::Win32Error;
  }
  ::close(fd);
  // A failure can come after some rows were decoded, so the output is emptied and callers never
  // see half a picture.
  if (status != GpStatus::Ok) out = TPixelImage();
  return status;
}

GpStatus DecodeOriginFile(const TImageFileOrigin& origin, TDecodeScale scale, TPixelImage& out) {
  return DecodeOriginFile(origin, out,
                          [&](int fd, std::int64_t size) { return DecodeJpegFileScaled(fd, size, scale, out); });
}

// Decodes the encoded file at a scale; formats without alpha come out opaque.
GpStatus DecodeEncoded(GpImage& image, TDecodeScale scale, TPixelImage& out) {
  // A JPEG whose bytes were let go is decoded straight from its file, which avoids loading it.
  // Whatever else is still encoded needs its bytes in memory, which HoldEncoded provides.
  if (!image.encoded && image.origin && image.encodedInfo.format == TImageFileFormat::Jpeg)
    return DecodeOriginFile(*image.origin, scale, out);
  GpStatus status = HoldEncoded(image);
  if (status != GpStatus::Ok) return status;
  status = StatusOf(DecodeImageScaled(*image.encoded, scale, out));
  if (status == GpStatus::Ok && image.encodedInfo.format != TImageFileFormat::Jpeg &&
      !GdipFormatHasAlpha(image.format))
    status = GdipMakeOpaque(out);
  return status;
}

}  // namespace

// Gives a still-encoded image its full-size pixels, and does nothing if it already has them. The
// image is changed only after each step has succeeded, so after a failure it is still encoded and
// the call can be repeated.
GpStatus GdipMaterialize(GpImage& image) {
  if (image.metafile) return GdipMetafileMaterialize(image);
  if (!GdipStillEncoded(image)) return GpStatus::Ok;
  TPixelImage full;
  GpStatus status = DecodeEncoded(image, {}, full);
  if (status != GpStatus::Ok) return status;
  // The window is the part of the file this image shows, as set by GdipCloneBitmapAreaI. A 200 x
  // 80 clone at (100, 50) of an 800 x 600 file decodes all 800 x 600 pixels and then keeps 200 x
  // 80; an image showing the whole file skips this second copy.
  if (image.windowX != 0 || image.windowY != 0 || image.width != full.Width() ||
      image.height != full.Height()) {
    full = CopyOf(full, image.windowX, image.windowY, image.width, image.height);
    if (full.Empty()) return GpStatus::OutOfMemory;
  }
  image.pixels = std::move(full);
  // The pixels now stand for the image, so its encoded sources and any reduced decode are let go.
  // Clones that share the encoded bytes hold references of their own and are not affected.
  image.encoded.reset();
  image.origin.reset();
  image.scaled = TPixelImage();
  image.scaledBy = {};
  return GpStatus::Ok;
}

// Finds the pixels for drawing srcRect at dstSize, decoding no more than the drawing needs. On
// return srcRect is in the coordinates of pixels, which may be smaller than the image, so the
// caller must go on with the changed rectangle.
GpStatus GdipPixelsForDrawing(GpImage& image, QRectF& srcRect, QSizeF dstSize, QImage& pixels) {
  if (image.metafile) return GdipMetafilePixels(image, srcRect, dstSize, pixels);
  if (GdipStillEncoded(image) && srcRect.width() > 0 && srcRect.height() > 0) {
    const TImageInfo& info = image.encodedInfo;
    // The scale is chosen for the whole file, not for srcRect. Drawing 400 image pixels across 100
    // device pixels gives fx = 0.25, so for a file 4000 pixels wide a width of 1000 is asked for.
    double fx = dstSize.width() / srcRect.width(), fy = dstSize.height() / srcRect.height();
    TDecodeScale scale = CoveringScale(info, info.width * fx, info.height * fy);
    if (!scale.Whole()) {
      // The last reduced decode is kept with its scale, so drawing again at the same scale decodes
      // nothing; another scale replaces it.
      if (!(image.scaledBy == scale)) {
        TPixelImage scaled;
        GpStatus status = DecodeEncoded(image, scale, scaled);
        if (status != GpStatus::Ok) return status;
        image.scaled = std::move(scaled);
        image.scaledBy = scale;
        // With an origin the bytes can be had from the file again, so they need not stay beside
        // the reduced pixels. Without one they are the only source for another scale or the full
        // size and have to stay.
        if (image.origin) image.encoded.reset();
      }
      // Uses the real size of the decode, because it is rounded to whole pixels: if 1001 pixels at
      // an eighth become 126, the factor is 126 / 1001 and not exactly 0.125.
      double sx = double(image.scaled.Width()) / info.width;
      double sy = double(image.scaled.Height()) / info.height;
      // The reduced picture shows the whole file, so the window's offset is added before scaling:
      // windowX 100, x 20 and a factor of 0.25 give 30.
      srcRect = QRectF((image.windowX + srcRect.x()) * sx, (image.windowY + srcRect.y()) * sy,
                       srcRect.width() * sx, srcRect.height() * sy);
      // In the JPEG case below, the returned QImage only points at this memory. It is valid as
      // long as image.scaled is neither replaced nor released, so the caller has to finish drawing
      // before the image is used otherwise.
      const QImage& scaled = QImageOf(image.scaled);
      if (info.format == TImageFileFormat::Jpeg) {
        // A JPEG decodes opaque, so its pixels read the same premultiplied, the form Qt scales
        // in: no conversion copy.
        pixels = QImage(scaled.constBits(), scaled.width(), scaled.height(), scaled.bytesPerLine(),
                        QImage::Format_ARGB32_Premultiplied);
      } else {
        pixels = scaled;
      }
      return GpStatus::Ok;
    }
  }
  // Reached when the pixels exist already, when full size is needed or when srcRect is empty.
  // srcRect stays unchanged, since the materialized pixels have the image's own coordinates.
  GpStatus status = GdipMaterialize(image);
  if (status != GpStatus::Ok) return status;
  pixels = QImageOf(image.pixels);
  return GpStatus::Ok;
}

GpStatus GdipCreateBitmapReduced(GpImage* image, int x, int y, int areaWidth, int areaHeight, int width,
                                 int height, GpBitmap** bitmap) {
  // The sums are taken in 64 bits: x + areaWidth could pass the largest int and wrap to a negative
  // number that looks as if it fitted.
  QB_GDIP_REQUIRE(image && bitmap && x >= 0 && y >= 0 && areaWidth > 0 && areaHeight > 0 && width > 0 &&
                  height > 0 && std::int64_t(x) + areaWidth <= image->width &&
                  std::int64_t(y) + areaHeight <= image->height);
  *bitmap = nullptr;
  if (image->metafile)
    return GdipGuarded([&] { return GdipMetafileReduced(*image, x, y, areaWidth, areaHeight, width, height, bitmap); });
  // Only a still-encoded JPEG can be reduced while it is decoded. Other images are drawn, scaled,
  // onto a new ARGB bitmap of the size asked for.
  if (!GdipStillEncoded(*image) || image->encodedInfo.format != TImageFileFormat::Jpeg) {
    GpStatus status = GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, bitmap);
    if (status != GpStatus::Ok) return status;
    GpGraphics* graphics = nullptr;
    status = GdipGetImageGraphicsContext(*bitmap, &graphics);
    if (status == GpStatus::Ok) {
      status = GdipDrawImageRectRectI(graphics, image, 0, 0, width, height, x, y, areaWidth, areaHeight, UnitPixel,
                                      nullptr, nullptr, nullptr);
      // The graphics object draws on the bitmap, so it is deleted before the bitmap can be
      // disposed of below.
      GdipDeleteGraphics(graphics);
    }
    if (status != GpStatus::Ok) {
      GdipDisposeImage(*bitmap);
      *bitmap = nullptr;
    }
    return status;
  }
  return GdipGuarded([&] {
    // x and y count from the image's own corner, while the decoder works on the whole file, so the
    // window's offset is added.
    const TReduceArea area{double(image->windowX + x), double(image->windowY + y), double(areaWidth),
                           double(areaHeight), width, height};
    TPixelImage pixels;
    const GpStatus status =
        !image->encoded ? DecodeOriginFile(*image->origin, pixels,
                                           [&](int fd, std::int64_t size) {
                                             return DecodeJpegFileReduced(fd, size, area, pixels);
                                           })
                        : StatusOf(DecodeJpegReduced(*image->encoded, area, pixels));
    if (status != GpStatus::Ok) return status;
    *bitmap = GdipNewImage(std::move(pixels), PixelFormat32bppARGB, ImageFormatMemoryBMP);
    return *bitmap ? GpStatus::Ok : GpStatus::OutOfMemory;
  });
}

namespace {

GpStatus BitmapFromFile(const char16_t* filename, GpBitmap** bitmap, bool metafileRecords) {
  QB_GDIP_REQUIRE(filename && bitmap);
  *bitmap = nullptr;
  return GdipGuarded([&] {
    auto data = std::make_shared<std::string>();
    std::optional<TImageFileOrigin> origin;
    // Reads at most the head at first. A file of 100000 bytes is complete after this and partial
    // is false; one of 5000000 bytes leaves 262144 in data, less than origin->size, so partial is
    // true.
    GpStatus status = ReadImageFile(filename, *data, &origin, kJpegHeadBytes);
    if (status != GpStatus::Ok) return status;
    // A JPEG whose head holds its header (every segment up to the first scan) is taken from the
    // head and decoded from the file when it is drawn, so the file is never held whole.
    // (A file that changed while its head was read may be longer: it is read again whole.)
    const bool partial = origin ? std::int64_t(data->size()) < origin->size
                                : std::int64_t(data->size()) >= kJpegHeadBytes;
    TImageInfo info;
    const bool head = partial && origin && ReadImageInfo(*data, info) == TImageCodecStatus::Ok &&
                      info.format == TImageFileFormat::Jpeg;
    // Without a complete JPEG header in the head, the file is read again from its start, because
    // BitmapFromBytes needs all of it. origin is emptied first, as ReadImageFile sets it only when
    // the file held still.
    if (partial && !head) {
      origin.reset();
      status = ReadImageFile(filename, *data, &origin);
      if (status != GpStatus::Ok) return status;
    }
    status = BitmapFromBytes(std::move(data), bitmap, metafileRecords);
    // Only a JPEG gets an origin; a large file of another format keeps its encoded bytes in
    // memory.
    if (status == GpStatus::Ok && origin && (*bitmap)->encoded &&
        (*bitmap)->encodedInfo.format == TImageFileFormat::Jpeg) {
      (*bitmap)->origin = std::make_shared<const TImageFileOrigin>(std::move(*origin));
      // data was just the head, enough for the header but not for decoding. With encoded empty and
      // origin set, later decodes go to the file; a JPEG that was read whole keeps its bytes for
      // now.
      if (head) (*bitmap)->encoded.reset();
    }
    return status;
  });
}

}  // namespace

GpStatus GdipCreateBitmapFromFile(const char16_t* filename, GpBitmap** bitmap) {
  return BitmapFromFile(filename, bitmap, false);
}

GpStatus GdipCreateBitmapFromFileToReduce(const char16_t* filename, GpImage** image) {
  return BitmapFromFile(filename, image, true);
}

// Embedded colour profiles are not applied either way.
GpStatus GdipCreateBitmapFromFileICM(const char16_t* filename, GpBitmap** bitmap) {
  return GdipCreateBitmapFromFile(filename, bitmap);
}

GpStatus GdipCreateBitmapFromStream(TStream* stream, GpBitmap** bitmap) {
  QB_GDIP_REQUIRE(stream && bitmap);
  *bitmap = nullptr;
  return GdipGuarded([&] {
    auto data = std::make_shared<std::string>();
    // Exceptions of the stream class are turned into a status here, as callers of the flat API
    // expect a return value.
    try {
      *data = stream->ReadAll();
    } catch (const Exception&) {
      return GpStatus::GenericError;
    }
    return BitmapFromBytes(std::move(data), bitmap);
  });
}

GpStatus GdipCreateBitmapFromEncodedBytes(const void* data, std::size_t size, GpBitmap** bitmap) {
  QB_GDIP_REQUIRE((data || size == 0) && bitmap);
  *bitmap = nullptr;
  return GdipGuarded([&] {
    // The string takes its own copy of the bytes, so the caller may free data as soon as the call
    // returns, even though the image may be decoded much later.
    return BitmapFromBytes(
        std::make_shared<const std::string>(static_cast<const char*>(data), size), bitmap);
  });
}

GpStatus GdipCreateBitmapFromScan0(int width, int height, int stride, PixelFormat format,
                                   std::uint8_t* scan0, GpBitmap** bitmap) {
  QB_GDIP_REQUIRE(bitmap && width > 0 && height > 0 && KnownFormat(format));
  *bitmap = nullptr;
  if (!SupportedFormat(format)) return GpStatus::NotImplemented;
  if (std::int64_t(width) * height > kMaxImagePixels) return GpStatus::OutOfMemory;
  int bytesPerPixel = format == PixelFormat24bppRGB ? 3 : 4;
  // A negative stride describes rows stored bottom-up, so only its size is compared: 100 pixels of
  // 24 bits need at least 300 bytes. Widening to 64 bits comes before abs, which has no result for
  // the smallest int.
  if (scan0 && std::abs(std::int64_t(stride)) < std::int64_t(width) * bytesPerPixel)
    return GpStatus::InvalidParameter;
  TPixelImage pixels(width, height);
  if (pixels.Empty()) return GpStatus::OutOfMemory;
  for (int y = 0; scan0 && y < height; ++y) {
    // scan0 points at the top row whichever way the rows run: with a stride of -300, row 2 starts
    // 600 bytes before it.
    const std::uint8_t* src = scan0 + std::int64_t(y) * stride;
    std::uint32_t* row = pixels.ScanLine(y);
    for (int x = 0; x < width; ++x, src += bytesPerPixel) {
      // The bytes of a pixel lie in the order blue, green, red, then alpha. For 32bppRGB the
      // fourth byte is read too, but GdipMakeOpaque replaces it after the loop.
      std::uint32_t a = bytesPerPixel == 4 ? src[3] : 255;
      row[x] = (a << 24) | (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[1]) << 8) | src[0];
      // Alpha 0 and 255 are skipped: fully opaque colours are the same in both forms, and nothing
      // can be divided by 0. At alpha 128 a stored red of 64 becomes about 127.
      if (format == PixelFormat32bppPARGB && a != 0 && a != 255) {
        // Stored unpremultiplied.
        QRgb c = qUnpremultiply(qRgba(src[2], src[1], src[0], int(a)));
        row[x] = c;
      }
    }
  }
  if (!GdipFormatHasAlpha(format) && GdipMakeOpaque(pixels) != GpStatus::Ok)
    return GpStatus::OutOfMemory;
  *bitmap = GdipNewImage(std::move(pixels), format, ImageFormatMemoryBMP);
  return *bitmap ? GpStatus::Ok : GpStatus::OutOfMemory;
}

GpStatus GdipCreateBitmapFromPixelImage(const TPixelImage* image, GpBitmap** bitmap) {
  QB_GDIP_REQUIRE(image && bitmap && !image->Empty());
  *bitmap = nullptr;
  // The work is done on a local copy, so the caller's image keeps its alpha even when the bitmap
  // is made opaque.
  TPixelImage pixels = *image;
  if (GdipMakeOpaque(pixels) != GpStatus::Ok) return GpStatus::OutOfMemory;
  *bitmap = GdipNewImage(std::move(pixels), PixelFormat32bppRGB, ImageFormatMemoryBMP);
  return *bitmap ? GpStatus::Ok : GpStatus::OutOfMemory;
}

GpStatus GdipGetBitmapPixelImage(GpBitmap* bitmap, TPixelImage* image) {
  QB_GDIP_REQUIRE(bitmap && image);
  GpStatus status = GdipMaterialize(*bitmap);
  // The caller's image is only replaced on success; after a failed decode it keeps what it held.
  if (status == GpStatus::Ok) *image = bitmap->pixels;
  return status;
}

GpStatus GdipDisposeImage(GpImage* image) { return GdipDeleteObject(image); }

GpStatus GdipCloneImage(GpImage* image, GpImage** clone) { return GdipCloneObject(image, clone); }

GpStatus GdipGetImageType(GpImage* image, int* type) {
  QB_GDIP_REQUIRE(image && type);
  *type = image->metafile ? ImageTypeMetafile : ImageTypeBitmap;
  return GpStatus::Ok;
}

// The size is kept in the image from the moment it is opened, so asking for it does not decode
// anything.
GpStatus GdipGetImageWidth(GpImage* image, std::uint32_t* width) {
  QB_GDIP_REQUIRE(image && width);
  *width = std::uint32_t(image->width);
  return GpStatus::Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, std::uint32_t* height) {
  QB_GDIP_REQUIRE(image && height);
  *height = std::uint32_t(image->height);
  return GpStatus::Ok;
}

GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
  QB_GDIP_REQUIRE(image && format);
  *format = image->format;
  return GpStatus::Ok;
}

GpStatus GdipGetImageRawFormat(GpImage* image, TGUID* format) {
  QB_GDIP_REQUIRE(image && format);
  *format = image->rawFormat;
  return GpStatus::Ok;
}

// Types 0..3 turn clockwise by quarters; 4..7 do the same and then mirror horizontally.
GpStatus GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
  QB_GDIP_REQUIRE(image && type >= 0 && type <= 7);
  // Leaves before GdipMaterialize, so asking for no change does not decode a still-encoded image.
  if (type == 0) return GpStatus::Ok;
  GpStatus status = GdipMaterialize(*image);
  if (status != GpStatus::Ok) return status;
  const TPixelImage& src = image->pixels;
  // The low two bits are the quarter turns and the rest is the mirror: type 6 is two turns and
  // then a flip. An odd number of turns swaps width and height below.
  int w = src.Width(), h = src.Height(), turns = type & 3;
  bool flip = type >= 4;
  int nw = (turns & 1) ? h : w, nh = (turns & 1) ? w : h;
  TPixelImage out(nw, nh);
  if (out.Empty()) return GpStatus::OutOfMemory;
  // The source pixel of (x, y) is (sx, sy), with tx = x before the mirror (nw - 1 - x after it):
  // turns 0: (tx, y); 1: (y, h - 1 - tx); 2: (w - 1 - tx, h - 1 - y); 3: (w - 1 - y, tx). Its
  // index in the source's pixels moves by a fixed step along an output row.
  const std::uint32_t* pixels = src.ScanLine(0);
  // Counted in pixels of four bytes, since the steps below index 32-bit values.
  const std::ptrdiff_t stride = src.BytesPerLine() / 4;
  const std::ptrdiff_t along = turns == 0 ? 1 : turns == 1 ? -stride : turns == 2 ? -1 : stride;
  // Mirroring starts at the far end of the same run of source pixels and walks it backwards, so
  // the inner loop is the same for all the types.
  const std::ptrdiff_t t0 = flip ? nw - 1 : 0, step = flip ? -along : along;
  for (int y = 0; y < nh; ++y) {
    std::uint32_t* row = out.ScanLine(y);
    const std::ptrdiff_t base = turns == 0   ? y * stride
                                : turns == 1 ? (h - 1) * stride + y
                                : turns == 2 ? (h - 1 - y) * stride + w - 1
                                             : std::ptrdiff_t(w - 1 - y);
    // For a 3 x 2 source with stride 3 and one turn, output row 0 has base 3 and step -3 and takes
    // indices 3 and 0, the left column from the bottom up. Mirrored, it starts at 3 + 1 * -3 = 0
    // with step 3 and takes 0 and 3.
    const std::ptrdiff_t first = base + t0 * along;
    for (int x = 0; x < nw; ++x) row[x] = pixels[first + x * step];
  }
  // src refers to image->pixels, so it must not be used as the source after this move. Width and
  // height change with the pixels to keep the three in agreement.
  image->pixels = std::move(out);
  image->width = nw;
  image->height = nh;
  return GpStatus::Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, int x, int y, ARGB* color) {
  QB_GDIP_REQUIRE(bitmap && color && x >= 0 && y >= 0 && x < bitmap->width && y < bitmap->height);
  GpStatus status = GdipMaterialize(*bitmap);
  if (status == GpStatus::Ok) *color = bitmap->pixels.Pixel(x, y);
  return status;
}

GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, int x, int y, ARGB color) {
  QB_GDIP_REQUIRE(bitmap && x >= 0 && y >= 0 && x < bitmap->width && y < bitmap->height);
  GpStatus status = GdipMaterialize(*bitmap);
  if (status != GpStatus::Ok) return status;
  // Keeps pixels of a format without alpha at alpha 255, whatever alpha the caller passes.
  if (!GdipFormatHasAlpha(bitmap->format)) color |= 0xFF000000u;
  if (!QImageOf(bitmap->pixels).bits()) return GpStatus::OutOfMemory;  // the copy on write failed
  bitmap->pixels.SetPixel(x, y, color);
  return GpStatus::Ok;
}

GpStatus GdipCloneBitmapAreaI(int x, int y, int width, int height, PixelFormat format,
                              GpBitmap* source, GpBitmap** clone) {
  QB_GDIP_REQUIRE(source && clone && KnownFormat(format) && x >= 0 && y >= 0 && width > 0 &&
                  height > 0 && std::int64_t(x) + width <= source->width &&
                  std::int64_t(y) + height <= source->height);
  *clone = nullptr;
  // An indexed image stays in its own format only; other conversions are not built.
  if (!SupportedFormat(format) && format != source->format) return GpStatus::NotImplemented;
  if (format == PixelFormat8bppIndexed && source->format != format) return GpStatus::NotImplemented;
  auto* c = new (std::nothrow) GpImage;
  if (!c) return GpStatus::OutOfMemory;
  c->format = format;
  c->rawFormat = ImageFormatMemoryBMP;
  c->width = width;
  c->height = height;
  c->dpiX = source->dpiX;
  c->dpiY = source->dpiY;
  if (format == PixelFormat8bppIndexed) c->palette = source->palette;
  // A clone of a still-encoded image shares its bytes or origin and only notes its window, so
  // cloning decodes nothing. The clone's own format applies when it is decoded.
  if (GdipStillEncoded(*source)) {
    c->encoded = source->encoded;
    c->origin = source->origin;
    c->encodedInfo = source->encodedInfo;
    // Windows count from the corner of the file, so they add up: cloning at x = 20 from an image
    // whose window starts at 100 gives 120.
    c->windowX = source->windowX + x;
    c->windowY = source->windowY + y;
  } else {
    c->pixels = CopyOf(source->pixels, x, y, width, height);
    if (c->pixels.Empty() ||
        (!GdipFormatHasAlpha(format) && GdipMakeOpaque(c->pixels) != GpStatus::Ok)) {
      // The clone has not been handed out yet, so it is freed here and the caller's pointer stays
      // null.
      delete c;
      return GpStatus::OutOfMemory;
    }
  }
  *clone = c;
  return GpStatus::Ok;
}

GpStatus GdipCloneBitmapArea(float x, float y, float width, float height, PixelFormat format,
                             GpBitmap* source, GpBitmap** clone) {
  // The range is checked before rounding, because lround and the cast to int have no defined
  // result for NaN or huge values. Start-up is asked about by hand, as the integer version's own
  // check is not reached on this path.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
      std::fabs(x) > 1e9f || std::fabs(y) > 1e9f || std::fabs(width) > 1e9f ||
      std::fabs(height) > 1e9f)
    return GdipStarted() ? GpStatus::InvalidParameter : GpStatus::GdiplusNotInitialized;
  // Position and size are rounded separately, halves away from zero: x = 2.5 becomes 3 and a width
  // of 2.4 becomes 2. The bounds are then checked on the rounded values.
  return GdipCloneBitmapAreaI(int(std::lround(x)), int(std::lround(y)), int(std::lround(width)),
                              int(std::lround(height)), format, source, clone);
}

GpStatus GdipGetImageEncodersSize(std::uint32_t* count, std::uint32_t* size) {
  QB_GDIP_REQUIRE(count && size);
  *count = std::size(kEncoders);
  *size = std::uint32_t(sizeof(ImageCodecInfo) * std::size(kEncoders));
  return GpStatus::Ok;
}

GpStatus GdipGetImageEncoders(std::uint32_t count, std::uint32_t size, ImageCodecInfo* encoders) {
  QB_GDIP_REQUIRE(encoders);
  // The count must be exactly the one GdipGetImageEncodersSize gave, while the buffer may be
  // larger than needed.
  if (count != std::size(kEncoders) || size < sizeof(ImageCodecInfo) * std::size(kEncoders))
    return GpStatus::InsufficientBuffer;
  for (std::size_t i = 0; i < std::size(kEncoders); ++i) {
    const TEncoderEntry& e = kEncoders[i];
    encoders[i] = ImageCodecInfo{*e.clsid, *e.format, e.name, nullptr, e.description,
                                 e.extension, e.mime, 0x00010007, 1, 0, 0, nullptr, nullptr};
  }
  return GpStatus::Ok;
}

GpStatus GdipWriteImageFile(const char16_t* filename, const std::string& bytes) {
  try {
    // Cleared so that a value left by an earlier call is not taken for the cause; if the write
    // fails without setting one, EIO is reported.
    errno = 0;
    AtomicWriteFile(filename, bytes);
  } catch (const Exception&) {
    if (errno == 0) errno = EIO;
    return GpStatus::Win32Error;
  }
  return GpStatus::Ok;
}

GpStatus GdipSaveImageToFile(GpImage* image, const char16_t* filename, const CLSID* encoder,
                             const EncoderParameters* params) {
  QB_GDIP_REQUIRE(image && filename && encoder);
  std::string bytes;
  std::unique_ptr<GpImage::TSaveSession> session;
  GpStatus status =
      GdipGuarded([&] { return EncodeFor(image, encoder, params, bytes, &session); });
  if (status != GpStatus::Ok) return status;
  // The file is touched only after encoding has succeeded, so a refused parameter or a failed
  // decode leaves an existing file as it was.
  status = GdipWriteImageFile(filename, bytes);
  // The session is attached once the first page is really in the file, and it replaces a session
  // the image had before. Its filename tells where further pages belong.
  if (status == GpStatus::Ok && session) {
    session->filename = filename;
    image->session.p = std::move(session);
  }
  return status;
}

GpStatus GdipSaveImageToStream(GpImage* image, TStream* stream, const CLSID* encoder,
                               const EncoderParameters* params) {
  QB_GDIP_REQUIRE(image && stream && encoder);
  std::string bytes;
  // No session is passed, so EncodeFor answers a multi-frame save with NotImplemented before
  // anything reaches the stream.
  GpStatus status = GdipGuarded([&] { return EncodeFor(image, encoder, params, bytes); });
  if (status != GpStatus::Ok) return status;
  try {
    stream->WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  } catch (const Exception&) {
    if (errno == 0) errno = EIO;
    return GpStatus::Win32Error;
  }
  return GpStatus::Ok;
}
