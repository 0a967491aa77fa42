// TIFF through libtiff in memory: writing one directory (page) per image, RGB or RGB with
// unassociated alpha (LZW, PackBits or uncompressed) or black and white (CCITT group 3 or 4),
// with the resolution in dots per inch; counting the pages of a file along its chain of
// directories without libtiff, reading the pages after the first (libtiff reading the page's own
// directory alone), reading pages with unassociated alpha with their colours as stored, and
// weighing a directory's values before libtiff copies them.
#include "platform/image/ImageCodecs.h"

#include "platform/image/ImageCodecs_p.h"
#include "platform/runtime/SharedLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <optional>
#include <tiffio.h>
#include <unordered_set>
#include <vector>

namespace {

// libtiff is opened by the first TIFF written or read here rather than at start-up, so the
// program starts without loading it and the libraries it brings; it stays loaded.
struct TTiffApi {
  decltype(&::TIFFClientOpen) clientOpen = nullptr;
  decltype(&::TIFFClose) close = nullptr;
  decltype(&::TIFFSetField) setField = nullptr;
  decltype(&::TIFFGetField) getField = nullptr;
  decltype(&::TIFFGetFieldDefaulted) getFieldDefaulted = nullptr;
  decltype(&::TIFFDefaultStripSize) defaultStripSize = nullptr;
  decltype(&::TIFFWriteScanline) writeScanline = nullptr;
  decltype(&::TIFFWriteDirectory) writeDirectory = nullptr;
  decltype(&::TIFFSetSubDirectory) setSubDirectory = nullptr;
  decltype(&::TIFFReadRGBAImageOriented) readRGBAImageOriented = nullptr;
  decltype(&::TIFFReadScanline) readScanline = nullptr;
  decltype(&::TIFFScanlineSize64) scanlineSize = nullptr;
  decltype(&::TIFFIsTiled) isTiled = nullptr;
  decltype(&::TIFFSetErrorHandler) setErrorHandler = nullptr;
  decltype(&::TIFFSetWarningHandler) setWarningHandler = nullptr;
  bool ok = false;
};

const TTiffApi& Tiff() {
  static const TTiffApi api = [] {
    TTiffApi a;
    std::string error;
    void* lib = OpenSharedLibrary({"libtiff.so.6", "libtiff.so.5"}, error);
    if (!lib) return a;
    auto find = [lib](auto& fn, const char* name) { return FindSharedFunction(lib, fn, name); };
    a.ok = find(a.clientOpen, "TIFFClientOpen") && find(a.close, "TIFFClose") &&
           find(a.setField, "TIFFSetField") && find(a.getField, "TIFFGetField") &&
           find(a.getFieldDefaulted, "TIFFGetFieldDefaulted") &&
           find(a.defaultStripSize, "TIFFDefaultStripSize") && find(a.writeScanline, "TIFFWriteScanline") &&
           find(a.writeDirectory, "TIFFWriteDirectory") && find(a.setSubDirectory, "TIFFSetSubDirectory") &&
           find(a.readRGBAImageOriented, "TIFFReadRGBAImageOriented") &&
           find(a.readScanline, "TIFFReadScanline") && find(a.scanlineSize, "TIFFScanlineSize64") &&
           find(a.isTiled, "TIFFIsTiled") &&
           find(a.setErrorHandler, "TIFFSetErrorHandler") && find(a.setWarningHandler, "TIFFSetWarningHandler");
    return a;
  }();
  return api;
}

// The file in memory that libtiff writes (and reads back while writing directories).
struct TTiffSink {
  std::string* out;
  std::uint64_t pos = 0;
};

tmsize_t SinkRead(thandle_t h, void* buf, tmsize_t size) {
  auto* s = static_cast<TTiffSink*>(h);
  if (s->pos >= s->out->size()) return 0;
  tmsize_t n = std::min<tmsize_t>(size, tmsize_t(s->out->size() - s->pos));
  std::memcpy(buf, s->out->data() + s->pos, std::size_t(n));
  s->pos += std::uint64_t(n);
  return n;
}

tmsize_t SinkWrite(thandle_t h, void* buf, tmsize_t size) {
  auto* s = static_cast<TTiffSink*>(h);
  try {
    if (s->out->size() < s->pos + std::uint64_t(size)) s->out->resize(s->pos + std::uint64_t(size));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  std::memcpy(s->out->data() + s->pos, buf, std::size_t(size));
  s->pos += std::uint64_t(size);
  return size;
}

toff_t SinkSeek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<TTiffSink*>(h);
  std::uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->out->size() : 0;
  s->pos = base + off;
  return s->pos;
}

// A file in memory to read.
struct TTiffSource {
  std::string_view data;
  std::uint64_t pos = 0;
};

tmsize_t SourceRead(thandle_t h, void* buf, tmsize_t size) {
  auto* s = static_cast<TTiffSource*>(h);
  if (s->pos >= s->data.size()) return 0;
  tmsize_t n = std::min<tmsize_t>(size, tmsize_t(s->data.size() - s->pos));
  std::memcpy(buf, s->data.data() + s->pos, std::size_t(n));
  s->pos += std::uint64_t(n);
  return n;
}

tmsize_t SourceWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t SourceSeek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<TTiffSource*>(h);
  std::uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->data.size() : 0;
  s->pos = base + off;
  return s->pos;
}

toff_t SourceSize(thandle_t h) { return static_cast<TTiffSource*>(h)->data.size(); }

int SinkClose(thandle_t) { return 0; }
toff_t SinkSize(thandle_t h) { return static_cast<TTiffSink*>(h)->out->size(); }
int NoMap(thandle_t, void**, toff_t*) { return 0; }
// A file to read is mapped in place: libtiff then takes strips and tiles from the bytes as they
// are. Read through SourceRead instead, it refuses uncompressed tiles that reach past the
// picture's edge (tiffcp's tiled pages).
int SourceMap(thandle_t h, void** base, toff_t* size) {
  auto* s = static_cast<TTiffSource*>(h);
  *base = const_cast<char*>(s->data.data());
  *size = s->data.size();
  return 1;
}
void NoUnmap(thandle_t, void*, toff_t) {}

// Black (1) where a pixel over white is darker than half; rows of whole bytes, the leftmost
// pixel in the high bit.
void BilevelRow(const std::uint32_t* src, int w, std::vector<std::uint8_t>& row) {
  std::fill(row.begin(), row.end(), std::uint8_t(0));
  for (int x = 0; x < w; ++x) {
    const std::uint32_t p = src[x], a = p >> 24;
    const std::uint32_t luma = (299 * ((p >> 16) & 255) + 587 * ((p >> 8) & 255) + 114 * (p & 255)) / 1000;
    const std::uint32_t over = (luma * a + 255 * (255 - a)) / 255;
    if (over < 128) row[std::size_t(x) / 8] |= std::uint8_t(0x80u >> (x % 8));
  }
}

std::uint16_t CompressionTag(TTiffCompression c) {
  switch (c) {
    case TTiffCompression::None: return COMPRESSION_NONE;
    case TTiffCompression::CcittGroup3: return COMPRESSION_CCITTFAX3;
    case TTiffCompression::CcittGroup4: return COMPRESSION_CCITTFAX4;
    case TTiffCompression::PackBits: return COMPRESSION_PACKBITS;
    case TTiffCompression::Lzw: break;
  }
  return COMPRESSION_LZW;
}

bool WritePage(TIFF* tif, const TPixelImage& image, const TImageEncodeOptions& o, int page,
               int pages) {
  const int w = image.Width(), h = image.Height();
  const bool bilevel = o.tiffCompression == TTiffCompression::CcittGroup3 ||
                       o.tiffCompression == TTiffCompression::CcittGroup4;
  const int channels = bilevel ? 1 : o.withAlpha ? 4 : 3;
  Tiff().setField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(w));
  Tiff().setField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(h));
  Tiff().setField(tif, TIFFTAG_BITSPERSAMPLE, bilevel ? 1 : 8);
  Tiff().setField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
  Tiff().setField(tif, TIFFTAG_PHOTOMETRIC, bilevel ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
  Tiff().setField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  Tiff().setField(tif, TIFFTAG_COMPRESSION, CompressionTag(o.tiffCompression));
  if (o.tiffCompression == TTiffCompression::CcittGroup3)
    Tiff().setField(tif, TIFFTAG_GROUP3OPTIONS, std::uint32_t(0));  // one-dimensional coding
  if (channels == 4) {
    std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    Tiff().setField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  Tiff().setField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  Tiff().setField(tif, TIFFTAG_XRESOLUTION, float(o.dpiX > 0 ? o.dpiX : 96));
  Tiff().setField(tif, TIFFTAG_YRESOLUTION, float(o.dpiY > 0 ? o.dpiY : 96));
  Tiff().setField(tif, TIFFTAG_ROWSPERSTRIP, Tiff().defaultStripSize(tif, 0));
  if (pages > 1) {
    Tiff().setField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    Tiff().setField(tif, TIFFTAG_PAGENUMBER, std::uint16_t(page), std::uint16_t(pages));
  }
  std::vector<std::uint8_t> row(bilevel ? (std::size_t(w) + 7) / 8
                                        : std::size_t(w) * std::size_t(channels));
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* src = image.ScanLine(y);
    if (bilevel) {
      BilevelRow(src, w, row);
    } else {
      for (int x = 0; x < w; ++x) {
        std::uint8_t* d = &row[std::size_t(x) * std::size_t(channels)];
        d[0] = std::uint8_t(src[x] >> 16), d[1] = std::uint8_t(src[x] >> 8), d[2] = std::uint8_t(src[x]);
        if (channels == 4) d[3] = std::uint8_t(src[x] >> 24);
      }
    }
    if (Tiff().writeScanline(tif, row.data(), std::uint32_t(y), 0) < 0) return false;
  }
  return Tiff().writeDirectory(tif) != 0;
}

// libtiff's messages about damaged files are not wanted on stderr.
void Silent(const char*, const char*, va_list) {}

thread_local std::uint64_t tDirectoriesRead = 0;

struct TTiffReader {
  TTiffSource source;
  TIFF* tif = nullptr;
  explicit TTiffReader(std::string_view data) : source{data} {
    if (!Tiff().ok || !TiffFirstDirectoryBounded(data)) return;
    ++tDirectoriesRead;
    TIFFErrorHandler error = Tiff().setErrorHandler(Silent);
    TIFFErrorHandler warning = Tiff().setWarningHandler(Silent);
    tif = Tiff().clientOpen("memory", "r", &source, SourceRead, SourceWrite, SourceSeek, SinkClose,
                         SourceSize, SourceMap, NoUnmap);
    Tiff().setErrorHandler(error);
    Tiff().setWarningHandler(warning);
  }
  ~TTiffReader() {
    if (tif) Tiff().close(tif);
  }
  TTiffReader(const TTiffReader&) = delete;
  TTiffReader& operator=(const TTiffReader&) = delete;
};

// Directory chains are followed this far at most.
constexpr int kMaxTiffPages = 10000;

// Makes the page the reader's current directory, reading that directory alone, at the offset
// the chain walk found (the same walk that counts the pages). False when the file has no such
// page or libtiff cannot read it.
bool SetTiffPage(TTiffReader& r, int page) {
  if (!r.tif || page < 0 || page >= kMaxTiffPages) return false;
  if (page == 0) return true;  // opening read it
  const std::vector<std::uint64_t> offsets = TiffDirectoryOffsets(r.source.data, page + 1);
  if (offsets.size() <= std::size_t(page) || !TiffDirectoryBounded(r.source.data, offsets[std::size_t(page)]))
    return false;
  ++tDirectoriesRead;
  return Tiff().setSubDirectory(r.tif, offsets[std::size_t(page)]) != 0;
}

// The page's resolution in dots per inch, when it states one.
void ReadResolution(TIFF* tif, TImageInfo& info) {
  float x = 0, y = 0;
  std::uint16_t unit = RESUNIT_INCH;
  Tiff().getFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (Tiff().getField(tif, TIFFTAG_XRESOLUTION, &x) && Tiff().getField(tif, TIFFTAG_YRESOLUTION, &y)) {
    double f = unit == RESUNIT_CENTIMETER ? 2.54 : unit == RESUNIT_INCH ? 1 : 0;
    info.dpiX = x * f;
    info.dpiY = y * f;
  }
}

// The layout of a page whose colour comes with unassociated alpha that is read here sample by
// sample: 8 or 16-bit unsigned RGB or grey samples interleaved in strips, alpha the first extra
// sample, rows top down. Nullopt for any other page.
struct TUnassociatedLayout {
  int colours = 0, samples = 0, bytes = 0;
};

std::optional<TUnassociatedLayout> UnassociatedLayout(TIFF* tif) {
  std::uint16_t photometric = 0, bits = 0, samples = 0, planar = 0, format = 0, orientation = 0, extras = 0;
  std::uint16_t* extra = nullptr;
  if (Tiff().isTiled(tif) || !Tiff().getField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return std::nullopt;
  Tiff().getFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  Tiff().getFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  Tiff().getFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  Tiff().getFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  Tiff().getFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  if (!Tiff().getField(tif, TIFFTAG_EXTRASAMPLES, &extras, &extra) || extras == 0 || !extra ||
      extra[0] != EXTRASAMPLE_UNASSALPHA)
    return std::nullopt;
  int colours = photometric == PHOTOMETRIC_RGB ? 3 : photometric == PHOTOMETRIC_MINISBLACK ? 1 : 0;
  if (colours == 0 || (bits != 8 && bits != 16) || samples != colours + extras ||
      planar != PLANARCONFIG_CONTIG || format != SAMPLEFORMAT_UINT || orientation != ORIENTATION_TOPLEFT)
    return std::nullopt;
  return TUnassociatedLayout{colours, samples, bits / 8};
}

}  // namespace

TImageCodecStatus DecodeTiffUnassociated(std::string_view data, int page, int factor, TPixelImage& out,
                                         TImageInfo* info) {
  TTiffReader r(data);
  if (!SetTiffPage(r, page)) return TImageCodecStatus::Unsupported;
  std::optional<TUnassociatedLayout> layout = UnassociatedLayout(r.tif);
  if (!layout) return TImageCodecStatus::Unsupported;
  std::uint32_t w = 0, h = 0;
  Tiff().getField(r.tif, TIFFTAG_IMAGEWIDTH, &w);
  Tiff().getField(r.tif, TIFFTAG_IMAGELENGTH, &h);
  if (!SizeAllowed(w, h) || !RatioAllowed(w, h, data.size(), kMaxTiffPixelsPerByte))
    return TImageCodecStatus::TooLarge;
  const std::size_t pixelBytes = std::size_t(layout->samples) * std::size_t(layout->bytes);
  const std::int64_t lineBytes = std::int64_t(Tiff().scanlineSize(r.tif));
  if (lineBytes < std::int64_t(w) * std::int64_t(pixelBytes)) return TImageCodecStatus::Corrupt;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
  std::unique_ptr<TRowSink> rows = MakeRowSink(int(w), int(h), factor, false);
  // A sample as 8 bits: 16-bit samples (in the machine's order once read) rounded.
  auto sample = [&](const std::uint8_t* p) -> std::uint32_t {
    if (layout->bytes == 1) return *p;
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return (std::uint32_t(v) * 255 + 32767) / 65535;
  };
  const std::size_t alphaAt = std::size_t(layout->colours) * std::size_t(layout->bytes);
  const std::size_t green = layout->colours == 3 ? std::size_t(layout->bytes) : 0, blue = 2 * green;
  for (std::uint32_t y = 0; y < h; ++y) {
    if (Tiff().readScanline(r.tif, line.data(), y, 0) < 0)
      return y == 0 ? TImageCodecStatus::Corrupt : TImageCodecStatus::Truncated;
    std::uint32_t* row = rows->Row(int(y));
    if (!row) return TImageCodecStatus::TooLarge;
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint8_t* p = &line[x * pixelBytes];
      row[x] = sample(p + alphaAt) << 24 | sample(p) << 16 | sample(p + green) << 8 | sample(p + blue);
    }
  }
  if (info) ReadResolution(r.tif, *info);
  out = rows->Take();
  return out.Empty() ? TImageCodecStatus::TooLarge : TImageCodecStatus::Ok;
}

namespace {

// The layout of a TIFF's header: byte order and classic or BigTIFF words.
struct TTiffLayout {
  std::string_view data;
  bool little = true, big = false;
  int word = 4, countBytes = 2, entryBytes = 12;

  // Reads the header; false when data is not a TIFF.
  bool Read(std::string_view bytes) {
    data = bytes;
    if (data.size() < 8 || (data.substr(0, 2) != "II" && data.substr(0, 2) != "MM")) return false;
    little = data[0] == 'I';
    const std::uint64_t version = Number(2, 2);
    big = version == 43;
    if (version != 42 && !(big && data.size() >= 16 && Number(4, 2) == 8)) return false;
    word = big ? 8 : 4, countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12;
    return true;
  }
  std::uint64_t Number(std::uint64_t at, int bytes) const {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      const std::uint64_t b = std::uint8_t(data[std::size_t(at) + std::size_t(i)]);
      v |= little ? b << (8 * i) : b << (8 * (bytes - 1 - i));
    }
    return v;
  }
  std::uint64_t FirstOffset() const { return Number(big ? 8 : 4, word); }
  // The entries of the directory at at when libtiff reads it: its count and at least one entry
  // lie in data (the next offset need not: libtiff then takes the directory as the last); 0
  // otherwise.
  std::uint64_t Entries(std::uint64_t at) const {
    if (at > data.size() || data.size() - at < std::uint64_t(countBytes)) return 0;
    const std::uint64_t left = data.size() - at, count = Number(at, countBytes);
    if (count == 0 || count > left / std::uint64_t(entryBytes) ||
        std::uint64_t(countBytes) + count * std::uint64_t(entryBytes) > left)
      return 0;
    return count;
  }
  // The offset of the directory after the one at at of count entries; 0 when the file ends
  // before it.
  std::uint64_t Next(std::uint64_t at, std::uint64_t count) const {
    const std::uint64_t next = at + std::uint64_t(countBytes) + count * std::uint64_t(entryBytes);
    return next + std::uint64_t(word) <= data.size() ? Number(next, word) : 0;
  }
};

// Bytes of one value of a TIFF field type; 0 for a type libtiff does not read.
std::uint64_t TiffTypeBytes(std::uint64_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;      // bytes, text, signed bytes, undefined
    case 3: case 8: return 2;                      // shorts
    case 4: case 9: case 11: case 13: return 4;    // longs, floats, directories
    case 5: case 10: case 12: case 16: case 17: case 18: return 8;  // rationals, doubles, 64-bit
    default: return 0;
  }
}

// What libtiff may copy of a directory's values beyond the file's size: twice it and a megabyte.
constexpr std::uint64_t kTiffValueBytesPerByte = 2;
constexpr std::uint64_t kTiffValueBytesMore = std::uint64_t(1) << 20;

}  // namespace

std::vector<std::uint64_t> TiffDirectoryOffsets(std::string_view data, int most) {
  std::vector<std::uint64_t> offsets;
  TTiffLayout t;
  if (!t.Read(data)) return offsets;
  std::unordered_set<std::uint64_t> met;
  for (std::uint64_t at = t.FirstOffset(); at != 0 && offsets.size() < std::size_t(std::max(most, 0));) {
    const std::uint64_t count = t.Entries(at);
    if (count == 0 || !met.insert(at).second) break;
    offsets.push_back(at);
    at = t.Next(at, count);
  }
  return offsets;
}

bool TiffDirectoryBounded(std::string_view data, std::uint64_t offset) {
  TTiffLayout t;
  if (!t.Read(data)) return true;
  const std::uint64_t count = t.Entries(offset), size = data.size();
  const std::uint64_t most = kTiffValueBytesPerByte * size + kTiffValueBytesMore;
  std::uint64_t copied = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t entry = offset + std::uint64_t(t.countBytes) + i * std::uint64_t(t.entryBytes);
    const std::uint64_t type = t.Number(entry + 2, 2), values = t.Number(entry + 4, t.word);
    const std::uint64_t at = t.Number(entry + 4 + std::uint64_t(t.word), t.word);
    const std::uint64_t unit = TiffTypeBytes(type);
    // In floating point: a BigTIFF count times its type's size may pass the range of the integers.
    const double bytes = double(values) * double(unit);
    if (bytes <= double(t.word) || at >= size) continue;
    copied += std::min<std::uint64_t>(std::uint64_t(std::min(bytes, double(size))), size - at);
    if (copied > most) return false;
  }
  return true;
}

bool TiffFirstDirectoryBounded(std::string_view data) {
  const std::vector<std::uint64_t> first = TiffDirectoryOffsets(data, 1);
  return first.empty() || TiffDirectoryBounded(data, first.front());
}

int TiffPageCount(std::string_view data) {
  return std::max<int>(1, int(TiffDirectoryOffsets(data, kMaxTiffPages).size()));
}

std::uint64_t TiffDirectoriesRead() { return tDirectoriesRead; }

bool TiffPageTiled(std::string_view data, int page) {
  TTiffReader r(data);
  if (!SetTiffPage(r, page) || !Tiff().isTiled(r.tif)) return false;
  // libtiff gives wrong pixels in the tiles at the right edge of a grey page with alpha.
  std::uint16_t photometric = 0, extras = 0;
  std::uint16_t* extra = nullptr;
  Tiff().getField(r.tif, TIFFTAG_PHOTOMETRIC, &photometric);
  const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  return !(grey && Tiff().getField(r.tif, TIFFTAG_EXTRASAMPLES, &extras, &extra) && extras > 0);
}

TImageCodecStatus DecodeTiffPage(std::string_view data, int page, TPixelImage& out, TImageInfo* info) {
  if (TImageCodecStatus s = DecodeTiffUnassociated(data, page, 1, out, info); s != TImageCodecStatus::Unsupported)
    return s;
  TTiffReader r(data);
  if (!SetTiffPage(r, page)) return TImageCodecStatus::Corrupt;
  std::uint32_t w = 0, h = 0;
  Tiff().getField(r.tif, TIFFTAG_IMAGEWIDTH, &w);
  Tiff().getField(r.tif, TIFFTAG_IMAGELENGTH, &h);
  if (!SizeAllowed(w, h) || !RatioAllowed(w, h, data.size(), kMaxTiffPixelsPerByte))
    return TImageCodecStatus::TooLarge;
  std::vector<std::uint32_t> raster;
  try {
    raster.resize(std::size_t(w) * h);
  } catch (const std::bad_alloc&) {
    return TImageCodecStatus::TooLarge;
  }
  if (!Tiff().readRGBAImageOriented(r.tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0))
    return TImageCodecStatus::Corrupt;
  TPixelImage image(static_cast<int>(w), static_cast<int>(h));
  if (image.Empty()) return TImageCodecStatus::TooLarge;
  for (std::uint32_t y = 0; y < h; ++y) {
    std::uint32_t* row = image.ScanLine(int(y));
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint32_t p = raster[std::size_t(y) * w + x];  // ABGR, premultiplied
      std::uint32_t a = TIFFGetA(p), r8 = TIFFGetR(p), g8 = TIFFGetG(p), b8 = TIFFGetB(p);
      if (a != 0 && a != 255)
        r8 = std::min(255u, r8 * 255 / a), g8 = std::min(255u, g8 * 255 / a), b8 = std::min(255u, b8 * 255 / a);
      row[x] = a << 24 | r8 << 16 | g8 << 8 | b8;
    }
  }
  if (info) ReadResolution(r.tif, *info);
  out = std::move(image);
  return TImageCodecStatus::Ok;
}

TImageCodecStatus EncodeTiffPages(std::span<const TPixelImage* const> pages,
                                  const TImageEncodeOptions& options, std::string& out) {
  out.clear();
  if (pages.empty()) return TImageCodecStatus::EncodeFailed;
  for (const TPixelImage* p : pages)
    if (!p || p->Empty()) return TImageCodecStatus::EncodeFailed;
  if (!Tiff().ok) return TImageCodecStatus::EncodeFailed;
  TTiffSink sink{&out};
  TIFF* tif = Tiff().clientOpen("memory", "w", &sink, SinkRead, SinkWrite, SinkSeek, SinkClose,
                             SinkSize, NoMap, NoUnmap);
  if (!tif) return TImageCodecStatus::EncodeFailed;
  bool ok = true;
  for (std::size_t i = 0; ok && i < pages.size(); ++i)
    ok = WritePage(tif, *pages[i], options, int(i), int(pages.size()));
  Tiff().close(tif);
  if (!ok) {
    out.clear();
    return TImageCodecStatus::EncodeFailed;
  }
  return TImageCodecStatus::Ok;
}
