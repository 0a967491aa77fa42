// Making thumbnails from Exif thumbnails and whole pictures, scaling and measuring.
#include "imaging/thumbnails/ThumbnailMaking.h"

#include "imaging/thumbnails/ImageListView.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/MetafilePlayer.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/image/ImageCodecs.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Threads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_set>

namespace {

// Picture files above this size are not read for thumbnails.
constexpr std::int64_t kMaxPictureFileSize = std::int64_t(kMaxPictureFileBytes);
// Bytes read at a time from a file's Exif data beyond its head.
constexpr std::int64_t kWindowSize = 65536;
// How far into a file its head is read on for Exif data: the Exif segment and its thumbnail
// lie in the first 64 KB after the segments before it. Offsets beyond are read where they point
// (a hostile offset far into a large file costs a read there, not the file up to it).
constexpr std::int64_t kHeadReach = 256 * 1024;

// Reads the TIFF structure of Exif data from a file: offsets are relative to the TIFF header,
// values in the header's byte order. A read past the end of the file raises EReadError.
class TTiffReader {
public:
  // Opens the file.
  TTiffReader(const String& fileName, std::int64_t base)
      : FOwned(std::make_unique<TFileHeadStream>(fileName)), FFile(*FOwned), FSize(FFile.Size()), FBase(base),
        FPos(base) {}
  // Reads the file through the caller's head, which outlives the reader.
  TTiffReader(TFileHeadStream& file, std::int64_t base) : FFile(file), FSize(file.Size()), FBase(base), FPos(base) {}

  void ReadByteOrder() {
    FPos = FBase;
    std::uint8_t b[2];
    Bytes(b, 2);
    FBigEndian = b[0] == 0x4D && b[1] == 0x4D;
  }
  void Seek(std::uint32_t offset) { FPos = FBase + offset; }
  void Skip(int count) { FPos += count; }
  std::uint16_t U16() {
    std::uint8_t b[2];
    Bytes(b, 2);
    return FBigEndian ? std::uint16_t(b[0] << 8 | b[1]) : std::uint16_t(b[1] << 8 | b[0]);
  }
  std::uint32_t U32() {
    std::uint8_t b[4];
    Bytes(b, 4);
    return FBigEndian ? std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | b[2] << 8 | b[3]
                      : std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | b[1] << 8 | b[0];
  }
  // The bytes from the TIFF offset to the end of the file, at most limit of them.
  std::string Tail(std::uint32_t offset, std::int64_t limit) {
    std::int64_t from = FBase + offset;
    if (from >= FSize) throw EReadError(kSReadError);
    const std::int64_t count = std::min(limit, FSize - from);
    if (from + count <= kHeadReach) return std::string(Head(from, count));
    std::string out(static_cast<std::size_t>(count), '\0');
    if (FFile.ReadAt(from, out.data(), count) != count) throw EReadError(kSReadError);
    return out;
  }
  // The count bytes from the TIFF offset (fewer at the end of the file), from the bytes read
  // already when they hold them.
  std::string_view Span(std::uint32_t offset, std::int64_t count) {
    const std::int64_t from = FBase + offset;
    if (from >= FSize) throw EReadError(kSReadError);
    count = std::min(count, FSize - from);
    return {Held(from, count, count), static_cast<std::size_t>(count)};
  }
  std::int64_t FileSize() const { return FSize; }

private:
  void Bytes(std::uint8_t* out, int count) {
    if (FPos < 0 || FPos + count > FSize) throw EReadError(kSReadError);
    std::copy_n(Held(FPos, count, std::min(kWindowSize, FSize - FPos)), count, out);
    FPos += count;
  }
  // The count bytes at the file position from (within the file): in the head when they lie
  // within its reach, else in the window, read afresh there when it does not hold them (fill
  // bytes, at least count, within the file).
  const char* Held(std::int64_t from, std::int64_t count, std::int64_t fill) {
    if (from + count <= kHeadReach) return Head(from, count).data();
    if (from < FWindowStart || from + count > FWindowStart + std::int64_t(FWindow.size())) {
      FWindowStart = from;
      FWindow.resize(static_cast<std::size_t>(fill));
      const std::int64_t got = FFile.ReadAt(from, FWindow.data(), fill);
      FWindow.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
      if (got < count) throw EReadError(kSReadError);
    }
    return FWindow.data() + (from - FWindowStart);
  }
  std::string_view Head(std::int64_t from, std::int64_t count) {
    std::string_view bytes = FFile.Bytes(from, count);
    if (std::int64_t(bytes.size()) != count) throw EReadError(kSReadError);
    return bytes;
  }

  std::unique_ptr<TFileHeadStream> FOwned;
  TFileHeadStream& FFile;
  std::int64_t FSize;
  std::int64_t FBase;
  std::int64_t FPos;
  bool FBigEndian = false;
  std::string FWindow;
  std::int64_t FWindowStart = 0;
};

// Walks IFD0: the Exif IFD offset (0 when absent); the reader is left at the next-IFD offset.
std::uint32_t ReadIFD0(TTiffReader& r) {
  r.ReadByteOrder();
  r.Skip(2);
  r.Seek(r.U32());
  std::uint32_t exif = 0;
  for (int n = r.U16(); n > 0; --n) {
    if (r.U16() == 0x8769) {
      r.Skip(6);
      exif = r.U32();
    } else {
      r.Skip(10);
    }
  }
  return exif;
}

// The pixel dimensions of the Exif IFD at offset e; what was read stays in size when the IFD
// breaks off. With stopWhenBoth the walk ends once both are known.
void ReadPixelDimensions(TTiffReader& r, std::uint32_t e, TSize& size, bool stopWhenBoth) {
  r.Seek(e);
  for (int n = r.U16(); n > 0; --n) {
    std::uint16_t tag = r.U16();
    if (tag != 0xA002 && tag != 0xA003) {
      r.Skip(10);
      continue;
    }
    std::uint16_t type = r.U16();
    r.Skip(4);
    std::uint32_t value = type == 3 ? r.U16() : r.U32();
    if (type == 3) r.Skip(2);
    int v = static_cast<int>(std::min<std::uint32_t>(value, 0x7FFFFFFF));
    (tag == 0xA002 ? size.cx : size.cy) = v;
    if (stopWhenBoth && size.cx != 0 && size.cy != 0) return;
  }
}

bool Stopped(const TStopCheck& stopped) { return stopped && stopped(); }

// Pixels over white, opaque (transparent pictures show on white).
void OverWhite(TPixelImage& image) {
  const int width = image.Width(), height = image.Height();
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = image.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = row[x];
      std::uint32_t a = p >> 24;
      if (a == 255) continue;
      auto blend = [a](std::uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
      row[x] = 0xFF000000u | blend(p >> 16 & 0xFF) << 16 | blend(p >> 8 & 0xFF) << 8 |
               blend(p & 0xFF);
    }
  }
}

// Decodes picture bytes of the given format at the cheapest scale that still covers the
// thumbnail (JPEG by DCT scaling, PNG and GIF reduced while their rows stream in); false when
// they are not a decodable picture of that format.
bool DecodeForThumb(std::string_view data, TImageFileFormat format, int thumbSize,
                    TPixelImage& out, TSize& size) {
  TImageInfo info;
  if (DetectImageFormat(data) != format || ReadImageInfo(data, info) != TImageCodecStatus::Ok)
    return false;
  double r = std::min(double(thumbSize) / info.width, double(thumbSize) / info.height);
  TDecodeScale scale;
  if (r < 1)
    scale = CoveringScale(info, std::max(1.0, info.width * r), std::max(1.0, info.height * r));
  if (DecodeImageScaled(data, scale, out) != TImageCodecStatus::Ok) return false;
  size = {info.width, info.height};
  return true;
}

bool DecodeJpegForThumb(std::string_view data, int thumbSize, TPixelImage& out, TSize& size) {
  return DecodeForThumb(data, TImageFileFormat::Jpeg, thumbSize, out, size);
}

// The format a picture class decodes by streaming, Unknown for the others.
TImageFileFormat StreamedFormatOf(TGraphicClass cls) {
  if (cls == &kJPEGImageClass) return TImageFileFormat::Jpeg;
  if (cls == &kPngImageClass) return TImageFileFormat::Png;
  if (cls == &kGIFImageClass) return TImageFileFormat::Gif;
  return TImageFileFormat::Unknown;
}

}  // namespace

namespace {

// What IFD0 and IFD1 of Exif data tell about a thumbnail: the Exif IFD's offset (0 when absent)
// and the offset of a JPEG thumbnail (0 when there is none).
struct TExifParts {
  std::uint32_t exif = 0;
  std::uint32_t thumbOffset = 0;
  std::uint32_t thumbLength = 0;  // as IFD1 gives it, which may be wrong
};

// Raises EReadError when the IFDs break off.
TExifParts ReadExifParts(TTiffReader& reader) {
  TExifParts parts;
  parts.exif = ReadIFD0(reader);
  std::uint32_t next = reader.U32();
  if (next == 0) return parts;
  reader.Seek(next);
  bool jpeg = false;
  for (int n = reader.U16(); n > 0; --n) {
    std::uint16_t tag = reader.U16();
    if (tag == 0x0103) {
      reader.Skip(6);
      jpeg = reader.U16() == 6;
      reader.Skip(2);
    } else if (tag == 0x0201) {
      reader.Skip(6);
      parts.thumbOffset = reader.U32();
    } else if (tag == 0x0202) {
      reader.Skip(6);
      parts.thumbLength = reader.U32();
    } else {
      reader.Skip(10);
    }
  }
  if (!jpeg) parts.thumbOffset = 0;
  return parts;
}

// The Exif pixel dimensions, what could be read of them.
TSize ExifPixelSize(TTiffReader& reader, std::uint32_t exif) {
  TSize size;
  try {
    ReadPixelDimensions(reader, exif, size, false);
  } catch (const Exception&) {
  }
  return size;
}

// The Exif thumbnail of the parts, decoded over white; raises EInvalidGraphic when it is not a
// JPEG picture. Its bytes are those IFD1 gives, mostly read with the IFDs already; when they do
// not decode (a length too short) the thumbnail is read as far as the Exif segment would reach,
// and then to the file's end.
TPixelImage DecodeExifThumbnail(TTiffReader& reader, const TExifParts& parts, int thumbSize) {
  TPixelImage pixels;
  TSize ignored;
  if (parts.thumbLength > 0 &&
      DecodeJpegForThumb(reader.Span(parts.thumbOffset, std::min<std::int64_t>(parts.thumbLength, kMaxPictureFileSize)),
                         thumbSize, pixels, ignored)) {
    OverWhite(pixels);
    return pixels;
  }
  std::string data = reader.Tail(parts.thumbOffset, kWindowSize);
  if (!DecodeJpegForThumb(data, thumbSize, pixels, ignored)) {
    data = reader.Tail(parts.thumbOffset, kMaxPictureFileSize);
    if (!DecodeJpegForThumb(data, thumbSize, pixels, ignored)) throw EInvalidGraphic(kSInvalidImage);
  }
  OverWhite(pixels);
  return pixels;
}

}  // namespace

namespace {

std::int64_t FindExifOffset(TFileHeadStream& file, int n) {
  n = std::max(n, 0);
  // Enough for the scan, the segment length and the six identifier bytes.
  const std::string_view head = file.Bytes(0, std::int64_t(n) + 16);
  const std::int64_t fileSize = file.Size();
  auto at = [&head](std::int64_t i) { return static_cast<std::uint8_t>(head[std::size_t(i)]); };
  auto has = [&head](std::int64_t i, std::int64_t count) {
    return i + count <= std::int64_t(head.size());
  };
  if (!has(0, 2) || at(0) != 0xFF || at(1) != 0xD8) return 0;
  std::int64_t limit = 2 + std::int64_t(n);
  if (limit >= fileSize) limit = fileSize - 1;
  std::int64_t pos = 2;
  bool found = false;
  do {
    if (!has(pos, 2)) return 0;
    if (at(pos) == 0xFF && at(pos + 1) == 0xE1) {
      found = true;
      break;
    }
    ++pos;
  } while (pos < limit);
  if (!found) return 0;
  std::int64_t id = pos + 4;
  if (!has(id, 6)) return 0;
  static constexpr char kExif[] = "EXIF";
  for (int i = 0; i < 4; ++i)
    if (at(id + i) != std::uint8_t(kExif[i]) && at(id + i) != std::uint8_t(kExif[i] + 32)) return 0;
  return id + 6;
}

}  // namespace

std::int64_t FindExifOffset(const String& fileName, int n) {
  TFileHeadStream file(fileName);
  return FindExifOffset(file, n);
}

namespace {

// The picture shrunk so that its longer side is size, opaque; the source's pixels are written.
TPixelImage Scaled(TPixelImage source, int size, bool fine) {
  int w = source.Width(), h = source.Height();
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = source.ScanLine(y);
    for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
  }
  if (w <= 0 || h <= 0) return source;
  double r = std::min(double(size) / w, double(size) / h);
  if (!(r > 0 && r < 1)) return source;
  int nw = std::max(1, static_cast<int>(std::nearbyint(w * r)));
  int nh = std::max(1, static_cast<int>(std::nearbyint(h * r)));
  TPixelImage target(nw, nh);
  target.Fill(0xFFFFFFFFu);
  for (int y = 0; y < nh; ++y) {
    std::uint32_t* out = target.ScanLine(y);
    if (!fine) {
      const std::uint32_t* in = source.ScanLine(std::min(h - 1, static_cast<int>(y / r)));
      for (int x = 0; x < nw; ++x) out[x] = in[std::min(w - 1, static_cast<int>(x / r))];
      continue;
    }
    double y0 = y / r, y1 = (y + 1) / r;
    int iy0 = static_cast<int>(y0), iy1 = static_cast<int>(y1 + 0.999);
    for (int x = 0; x < nw; ++x) {
      double x0 = x / r, x1 = (x + 1) / r;
      int ix0 = static_cast<int>(x0), ix1 = static_cast<int>(x1 + 0.999);
      double sum[3] = {0, 0, 0}, total = 0;
      for (int sy = iy0; sy <= iy1 && sy < h; ++sy) {
        double wy = sy == iy0 ? 1 - (y0 - iy0) : sy == iy1 ? y1 - std::floor(y1) : 1.0;
        const std::uint32_t* in = source.ScanLine(sy);
        for (int sx = ix0; sx <= ix1 && sx < w; ++sx) {
          double wx = sx == ix0 ? 1 - (x0 - ix0) : sx == ix1 ? x1 - std::floor(x1) : 1.0;
          double weight = wy * wx;
          std::uint32_t p = in[sx];
          sum[0] += weight * (p >> 16 & 0xFF);
          sum[1] += weight * (p >> 8 & 0xFF);
          sum[2] += weight * (p & 0xFF);
          total += weight;
        }
      }
      if (total == 0) continue;
      auto channel = [total](double s) {
        return static_cast<std::uint32_t>(std::nearbyint(std::min(s / total, 255.0)));
      };
      out[x] = 0xFF000000u | channel(sum[0]) << 16 | channel(sum[1]) << 8 | channel(sum[2]);
    }
  }
  return target;
}

}  // namespace

namespace {

// The size a picture of size that its class draws is drawn at for a thumbnail of side thumb:
// its own (at most kMaxOwnSizeMetafilePixels), or smaller in its shape, at most twice the
// thumbnail's side.
TSize ThumbDrawingSize(TSize size, int thumb) {
  const TSize own = OwnDrawingSize(size);
  const double side = 2.0 * std::max(thumb, 1);
  const double k = std::min(side / own.cx, side / own.cy);
  if (k >= 1) return own;
  return {std::max(int(own.cx * k), 1), std::max(int(own.cy * k), 1)};
}

}  // namespace

void ScaleBitmap(TBitmap& bitmap, int size, bool fine) {
  if (bitmap.Empty()) return;
  // The bitmap's own pixels are taken, not shared, so that writing them copies nothing.
  TPixelImage source = std::move(bitmap.Image());
  bitmap.SetImage(Scaled(std::move(source), size, fine));
}

// The steps of making a thumbnail; a friend of the view and its items.
class TThumbnailMaker {
public:
  static void Make(TImageListView* view, TImageListItem* item) {
    const String& path = item->FAbsoluteName;
    // A thumbnail made ahead was read from the file a moment ago.
    if (!view->FUseThread && FromAhead(view, item, false)) return;
    if (!FileExists(path)) {
      item->FImagePos = -1;
      TBitmap bitmap;
      bool handled = false;
      view->DoLoadImage(item, bitmap, handled);
      if (handled) Record(view, item, bitmap, TSize{}, false);
      return;
    }
    if (view->FUseThread) {
      view->QueueThumbnail(item);
      return;
    }
    std::int64_t p = 0;
    try {
      p = FindExifOffset(path, view->FSearchBytes);
    } catch (const Exception&) {
      return;
    }
    if (p > 0) FromExif(view, item, p, false, nullptr);
    else FromImage(view, item, false, nullptr);
  }

  static void FromExif(TImageListView* view, TImageListItem* item, std::int64_t p,
                       bool fromWorker, const TStopCheck& stopped) {
    auto fallback = [&] {
      if (!Stopped(stopped)) FromImage(view, item, fromWorker, stopped);
    };
    std::optional<TTiffReader> reader;
    try {
      reader.emplace(item->FAbsoluteName, p);
      const TExifParts parts = ReadExifParts(*reader);
      // The size is read before the thumbnail is recorded, so that a broken Exif IFD after a
      // good thumbnail cannot record the picture twice.
      if (parts.exif != 0 && item->FImageSize.cx == 0) item->FImageSize = ExifPixelSize(*reader, parts.exif);
      if (parts.thumbOffset == 0) {
        reader.reset();
        fallback();
        return;
      }
      TBitmap bitmap;
      bool handled = false;
      view->DoLoadImage(item, bitmap, handled);
      if (!handled) bitmap.SetImage(DecodeExifThumbnail(*reader, parts, view->FThumbSize));
      reader.reset();
      if (Stopped(stopped)) return;
      ScaleBitmap(bitmap, view->FThumbSize, view->FThumbnailMode == TIVThumbnailMode::tmFine);
      view->SaveThumbnail(item, bitmap, fromWorker);
    } catch (const Exception&) {
      reader.reset();
      fallback();
    }
  }

  static bool FromAhead(TImageListView* view, TImageListItem* item, bool fromWorker) {
    TThumbnailMade made;
    if (!view->FAhead || view->OnLoadImage ||
        !view->FAhead->Take(item->FAbsoluteName, view->FThumbSize,
                            view->FThumbnailMode == TIVThumbnailMode::tmFine, view->FThumbnailClass, made))
      return false;
    RecordMade(view, item, made, fromWorker);
    return true;
  }

  static void RecordMade(TImageListView* view, TImageListItem* item, TThumbnailMade& made, bool fromWorker) {
    if (!made.made) return;
    if (!made.fromExif) item->FImageSize = made.size;
    else if (made.exifSize && item->FImageSize.cx == 0) item->FImageSize = made.size;
    view->SaveThumbnailRecord(item, std::move(made.record), fromWorker);
  }

  static TThumbnailRequest Request(TImageListView* view, const String& path) {
    TThumbnailRequest request{path, 0, view->FThumbSize, view->FThumbnailMode == TIVThumbnailMode::tmFine,
                              view->FSearchBytes, view->FThumbnailClass};
    if (view->OnLoadImage) return request;
    const int index = view->FImageClasses.IndexOfExtension(ExtractFileExt(path));
    if (index >= 0) request.format = int(StreamedFormatOf(view->FImageClasses.GetGraphClasses(index)));
    return request;
  }

  static void FromImage(TImageListView* view, TImageListItem* item, bool fromWorker,
                        const TStopCheck& stopped) {
    try {
      TBitmap bitmap;
      bool handled = false;
      view->DoLoadImage(item, bitmap, handled);
      TSize size;
      bool loaded = false;
      if (!handled && !Stopped(stopped)) loaded = Load(view, item, bitmap, size);
      if ((handled || loaded) && !Stopped(stopped)) Record(view, item, bitmap, size, fromWorker);
    } catch (const Exception&) {
    } catch (const std::bad_alloc&) {
    }
  }

  static void Measure(TImageListView* view, TImageListItem* item) {
    TSize size;
    try {
      std::int64_t p = FindExifOffset(item->FAbsoluteName, view->FSearchBytes);
      if (p > 0) {
        TTiffReader reader(item->FAbsoluteName, p);
        if (std::uint32_t exif = ReadIFD0(reader)) ReadPixelDimensions(reader, exif, size, true);
        if (size.cx != 0 && size.cy != 0) {
          item->FImageSize = size;
          return;
        }
      }
      int index = view->FImageClasses.IndexOfExtension(ExtractFileExt(item->FAbsoluteName));
      if (index < 0) throw EInvalidGraphic(kSInvalidImage);
      TGraphicClass cls = view->FImageClasses.GetGraphClasses(index);
      if (!cls->Create) throw EInvalidGraphic(kSInvalidImage);
      std::string data = ReadPicture(item->FAbsoluteName);
      TImageInfo info;
      if (std::optional<TSize> picture = MetafilePictureSize(data)) {
        item->FImageSize = *picture;
        return;
      }
      if (ReadImageInfo(data, info) != TImageCodecStatus::Ok) throw EInvalidGraphic(kSInvalidImage);
      item->FImageSize = {info.width, info.height};
    } catch (const Exception&) {
      item->FImageSize = size;
    }
  }

  static void Ahead(TImageListView* view, TImageListItem* item) {
    TThumbnailsAhead* ahead = view->FAhead.get();
    if (!ahead) return;
    AheadFile(view, item->FAbsoluteName);
    if (!view->FReserve) return;
    const int window = ahead->Window(view->FThumbSize);
    int n = 0;
    for (TImageListItem* next : *view->FReserve) {
      if (n++ >= window) break;
      if (ahead->Started(next->FAbsoluteName)) continue;
      if (view->InView(next) && !next->Deleting()) AheadFile(view, next->FAbsoluteName);
    }
  }

  static void AheadFile(TImageListView* view, const String& path) {
    if (!view->FAhead) return;
    const TThumbnailRequest request = Request(view, path);
    if (request.format == int(TImageFileFormat::Unknown)) return;
    view->FAhead->Start(path, request.format, request.thumbSize, request.fine, request.searchBytes,
                        request.thumbnailClass);
  }

private:
  static std::string ReadPicture(const String& path) {
    if (FileSize(path) > kMaxPictureFileSize) throw EInvalidGraphic(kSInvalidImage);
    return ReadPictureFile(path);
  }

  // Decodes the picture file through its registered class into bitmap (over white).
  static bool Load(TImageListView* view, TImageListItem* item, TBitmap& bitmap, TSize& size) {
    const String& path = item->FAbsoluteName;
    int index = view->FImageClasses.IndexOfExtension(ExtractFileExt(path));
    if (index < 0 || !FileExists(path)) return false;
    TGraphicClass cls = view->FImageClasses.GetGraphClasses(index);
    TPixelImage pixels;
    TImageFileFormat format = StreamedFormatOf(cls);
    std::unique_ptr<TGraphic> graphic = CreateGraphicOf(cls);
    std::string data = ReadPicture(path);
    // A JPEG, PNG or GIF named as a kind its class reads alone (a .bmp) is decoded as what it is.
    if (format == TImageFileFormat::Unknown) {
      const TImageFileFormat held = DetectImageFormat(data);
      if (held == TImageFileFormat::Jpeg || held == TImageFileFormat::Png || held == TImageFileFormat::Gif)
        format = held;
    }
    if (format != TImageFileFormat::Unknown &&
        DecodeForThumb(data, format, view->FThumbSize, pixels, size)) {
      OverWhite(pixels);
      bitmap.SetImage(pixels);
      return true;
    }
    TMemoryStream stream(std::move(data));
    graphic->LoadFromStream(stream);
    size = {graphic->Width(), graphic->Height()};
    if (size.cx <= 0 || size.cy <= 0) return false;
    if (auto* encoded = dynamic_cast<TEncodedGraphic*>(graphic.get())) {
      pixels = encoded->Image();
    } else if (auto* bmp = dynamic_cast<TBitmap*>(graphic.get())) {
      pixels = bmp->Image();
    } else {
      // A picture its class draws (a metafile) is drawn no larger than a thumbnail's worth, its
      // shape kept: a metafile of a few kilobytes may claim a frame of 15,000 pixels a side,
      // which drawn at that size took a gigabyte and half a minute. Twice the thumbnail's side
      // is enough for its reduction to look smooth, and keeps a layered drawing (shapes each
      // filling the whole frame, hundreds of them) within the budget below.
      const TSize drawn = ThumbDrawingSize(size, view->FThumbSize);
      TBitmap white(drawn.cx, drawn.cy);
      if (auto* metafile = dynamic_cast<TMetafile*>(graphic.get())) {
        // Within a thumbnail's budget, not the budget of a drawing of that size on the screen
        // (512 times its area): a few kilobytes of shapes each filling the whole picture took
        // seconds. A picture that budget cuts short gets no thumbnail: a part of it would be
        // kept as the picture.
        if (PlayEnhMetaFile(white.Canvas().RequireHandle(), metafile->Data(), {0, 0, drawn.cx, drawn.cy},
                            ThumbnailMetafileBudget(metafile->Data().size())) == TMetaPlay::Cut)
          return false;
      } else {
        graphic->Draw(white.Canvas(), {0, 0, drawn.cx, drawn.cy});
      }
      pixels = white.Image();
    }
    OverWhite(pixels);
    bitmap.SetImage(pixels);
    return true;
  }

  static void Record(TImageListView* view, TImageListItem* item, TBitmap& bitmap, TSize size,
                     bool fromWorker) {
    item->FImageSize = size;
    ScaleBitmap(bitmap, view->FThumbSize, view->FThumbnailMode == TIVThumbnailMode::tmFine);
    view->SaveThumbnail(item, bitmap, fromWorker);
  }
};

void MakeThumbnail(TImageListView* view, TImageListItem* item) { TThumbnailMaker::Make(view, item); }

void MakeFromExif(TImageListView* view, TImageListItem* item, std::int64_t p, bool fromWorker,
                  const TStopCheck& stopped) {
  TThumbnailMaker::FromExif(view, item, p, fromWorker, stopped);
}

void MakeFromImage(TImageListView* view, TImageListItem* item, bool fromWorker,
                   const TStopCheck& stopped) {
  TThumbnailMaker::FromImage(view, item, fromWorker, stopped);
}

bool MakeFromAhead(TImageListView* view, TImageListItem* item, bool fromWorker) {
  return TThumbnailMaker::FromAhead(view, item, fromWorker);
}

TThumbnailRequest ThumbnailRequestFor(TImageListView* view, const String& path) {
  return TThumbnailMaker::Request(view, path);
}

void RecordThumbnailMade(TImageListView* view, TImageListItem* item, TThumbnailMade& made, bool fromWorker) {
  TThumbnailMaker::RecordMade(view, item, made, fromWorker);
}

void MeasureImage(TImageListView* view, TImageListItem* item) { TThumbnailMaker::Measure(view, item); }

// ---- decoding ahead

struct TThumbnailsAhead::Members {
  struct TJob {
    String path;
    int thumbSize;
    bool fine;
    TGraphicClass thumbnailClass;
    int id;
    std::shared_ptr<TThumbnailMade> result;  // made stays false when the loader is to make it
  };
  // The workers run below the loader, which records what they make (and, in a view with threads,
  // the GUI thread it records on): a core both want goes to it at once.
  Members(int workers, bool loaderHelps)
      : pool(std::max(1, loaderHelps ? workers - 1 : workers), TThreadPriority::tpLower), loaderHelps(loaderHelps) {}
  TWorkerPool pool;
  bool loaderHelps;
  std::deque<TJob> jobs;  // in the order started
  std::unordered_set<String> started;  // their paths
  // Set when the files started so far are let go: the jobs not begun then make nothing.
  std::shared_ptr<std::atomic<bool>> dropped = std::make_shared<std::atomic<bool>>(false);

  void DropOldest() {
    started.erase(jobs.front().path);
    jobs.pop_front();
  }
};

namespace {

// The thumbnail the loader would make of the file when no handler loads its pictures: the Exif
// thumbnail when there is one that decodes, else the picture decoded at a covering scale. What
// the loader would not make the same way here (a picture that only its class reads, an
// unreadable file) is left to it.
void MakeAhead(const TThumbnailRequest& request, TThumbnailMade& made) {
  const String& path = request.path;
  const TImageFileFormat format = TImageFileFormat(request.format);
  const int thumbSize = request.thumbSize, searchBytes = request.searchBytes;
  const bool fine = request.fine;
  const TGraphicClass thumbnailClass = request.thumbnailClass;
  // One opening serves the search for the Exif data, the thumbnail in it and the size of a
  // picture without one.
  std::int64_t fileSize = 0;
  {
    TFileHeadStream file(path);
    fileSize = file.Size();
    const std::int64_t p = FindExifOffset(file, searchBytes);
    if (p > 0) {
      try {
        TTiffReader reader(file, p);
        const TExifParts parts = ReadExifParts(reader);
        if (parts.thumbOffset != 0) {
          if (parts.exif != 0) {
            made.exifSize = true;
            made.size = ExifPixelSize(reader, parts.exif);
          }
          made.record =
              ThumbnailRecord(thumbnailClass, Scaled(DecodeExifThumbnail(reader, parts, thumbSize), thumbSize, fine));
          made.fromExif = true;
          made.made = true;
          return;
        }
      } catch (const Exception&) {
        made.exifSize = false;
        made.size = TSize{};
      }
    }
  }
  if (fileSize > kMaxPictureFileSize) return;
  TPixelImage pixels;
  {
    const std::string data = ReadFileBytes(path);
    if (!DecodeForThumb(data, format, thumbSize, pixels, made.size)) return;
  }
  OverWhite(pixels);
  made.record = ThumbnailRecord(thumbnailClass, Scaled(std::move(pixels), thumbSize, fine));
  made.made = true;
}

}  // namespace

void MakeThumbnailOffThread(const TThumbnailRequest& request, TThumbnailMade& made) {
  made = TThumbnailMade{};
  try {
    MakeAhead(request, made);
  } catch (const Exception&) {
    made = TThumbnailMade{};
  } catch (const std::bad_alloc&) {
    made = TThumbnailMade{};
  }
  made.tried = true;
}

TThumbnailsAhead::TThumbnailsAhead(int workers, bool loaderHelps)
    : m(std::make_unique<Members>(workers, loaderHelps)) {}
TThumbnailsAhead::~TThumbnailsAhead() = default;

int TThumbnailsAhead::Workers() const { return m->pool.Workers() + (m->loaderHelps ? 1 : 0); }

int TThumbnailsAhead::Window(int thumbSize) const {
  // 48 a worker: with 16, a slow photo among Exif thumbnails left the other thread idle once it
  // had made the window's fast ones (two threads then took 1.65 times less than one over the
  // fixtures' photos, against 1.85).
  constexpr int kLeastPerWorker = 2, kMostPerWorker = 48;
  const std::int64_t side = std::max(thumbSize, 1);
  const std::int64_t fit = kThumbnailsWaitingBytes / (side * side * 4);
  const int workers = Workers();
  return int(std::clamp<std::int64_t>(fit, kLeastPerWorker * workers, kMostPerWorker * workers));
}

bool TThumbnailsAhead::Started(const String& path) const { return m->started.count(path) != 0; }

int TThumbnailsAhead::StartedCount() const { return int(m->jobs.size()); }

bool TThumbnailsAhead::Made(const String& path) const {
  if (!Started(path)) return false;
  const auto job = std::find_if(m->jobs.begin(), m->jobs.end(), [&path](const Members::TJob& j) { return j.path == path; });
  return job != m->jobs.end() && m->pool.Ran(job->id);
}

void TThumbnailsAhead::Start(const String& path, int format, int thumbSize, bool fine, int searchBytes,
                             TGraphicClass thumbnailClass) {
  if (Started(path)) return;
  auto result = std::make_shared<TThumbnailMade>();
  // Only so many wait beside those running.
  while (int(m->jobs.size()) >= Window(thumbSize) + Workers()) m->DropOldest();
  const TThumbnailRequest request{path, format, thumbSize, fine, searchBytes, thumbnailClass};
  const int id = m->pool.Submit([request, result, dropped = m->dropped] {
    if (!dropped->load()) MakeThumbnailOffThread(request, *result);
  });
  m->jobs.push_back({path, thumbSize, fine, thumbnailClass, id, std::move(result)});
  m->started.insert(path);
}

bool TThumbnailsAhead::Take(const String& path, int thumbSize, bool fine, TGraphicClass thumbnailClass,
                            TThumbnailMade& made) {
  TAheadJob job;
  if (!Claim(path, job)) return false;
  // While its thumbnail is not made, the loader makes those no worker has begun, the file's own
  // first if it is one. Only the next few would leave it idle, and a core with it, while a
  // worker makes a slow photo; its own alone made it sleep and wake for almost every file.
  if (m->loaderHelps) Help(job);
  return Await(job, thumbSize, fine, thumbnailClass, made) && made.made;
}

void TThumbnailsAhead::Help(const TAheadJob& job) {
  while (job.result && !m->pool.Ran(job.id) && m->pool.RunWaitingJob()) {
  }
}

bool TThumbnailsAhead::Claim(const String& path, TAheadJob& claimed) {
  for (auto it = m->jobs.begin(); it != m->jobs.end(); ++it) {
    if (it->path != path) continue;
    Members::TJob job = std::move(*it);
    // The items before it in the queue were made or left out already.
    const std::ptrdiff_t taken = it - m->jobs.begin();
    for (std::ptrdiff_t k = 0; k < taken; ++k) m->DropOldest();
    m->jobs.pop_front();
    m->started.erase(path);
    claimed = {job.id, std::move(job.result), job.thumbSize, job.fine, job.thumbnailClass};
    return true;
  }
  return false;
}

bool TThumbnailsAhead::Await(const TAheadJob& job, int thumbSize, bool fine, TGraphicClass thumbnailClass,
                             TThumbnailMade& made) {
  if (!job.result) return false;
  m->pool.Wait(job.id);
  if (!job.result->tried || job.thumbSize != thumbSize || job.fine != fine || job.thumbnailClass != thumbnailClass)
    return false;
  made = std::move(*job.result);
  return true;
}

void TThumbnailsAhead::Forget() {
  m->dropped->store(true);
  m->dropped = std::make_shared<std::atomic<bool>>(false);
  m->jobs.clear();
  m->started.clear();
}

void DecodeThumbnailsAhead(TImageListView* view, TImageListItem* item) {
  TThumbnailMaker::Ahead(view, item);
}

void DecodeThumbnailAhead(TImageListView* view, const String& path) { TThumbnailMaker::AheadFile(view, path); }
