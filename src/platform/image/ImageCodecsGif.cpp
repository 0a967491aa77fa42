// GIF through giflib: frames on the logical screen, each over the ones before as their disposal
// leaves them; the first frame's colours as the palette; encoding through a palette of at most
// 256 colours, with a transparent entry (GIF89a) for pixels less than half opaque when asked.
#include "platform/image/ImageCodecs.h"

#include "platform/image/ImageCodecs_p.h"
#include "platform/image/PixelImage_p.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// LZW codes are at least 3 bits and stand for at most 4096 pixels each.
constexpr std::uint64_t kMaxGifPixelsPerByte = 11000;

struct TGifSource {
  std::string_view data;
  std::size_t pos = 0;
  bool truncated = false;
};

int GifRead(GifFileType* gif, GifByteType* out, int count) {
  auto* src = static_cast<TGifSource*>(gif->UserData);
  std::size_t n = std::min(std::size_t(std::max(count, 0)), src->data.size() - src->pos);
  if (n < std::size_t(count)) src->truncated = true;
  std::memcpy(out, src->data.data() + src->pos, n);
  src->pos += n;
  return int(n);
}

struct TGifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using TGifPtr = std::unique_ptr<GifFileType, TGifCloser>;

TImageCodecStatus Failure(const TGifSource& src) {
  return src.truncated ? TImageCodecStatus::Truncated : TImageCodecStatus::Corrupt;
}

bool Plausible(std::int64_t w, std::int64_t h, std::size_t bytes) {
  return std::uint64_t(w) * std::uint64_t(h) <= kMaxGifPixelsPerByte * bytes + 65536;
}

TImageCodecStatus OpenGif(TGifSource& src, TGifPtr& gif, TImageInfo& info) {
  int error = 0;
  gif.reset(DGifOpen(&src, GifRead, &error));
  if (!gif) return Failure(src);
  if (!SizeAllowed(gif->SWidth, gif->SHeight)) return TImageCodecStatus::TooLarge;
  if (!Plausible(gif->SWidth, gif->SHeight, src.data.size())) return TImageCodecStatus::TooLarge;
  info.format = TImageFileFormat::Gif;
  info.width = gif->SWidth;
  info.height = gif->SHeight;
  info.hasAlpha = true;
  info.indexed = true;
  return TImageCodecStatus::Ok;
}

// The graphic control of the next frame.
struct TGifControl {
  int transparent = -1;
  int disposal = 0;  // 2: back to transparent, 3: back to what was there before
};

// Skips an extension, keeping what a graphic control block says.
bool ReadExtension(GifFileType* gif, TGifControl& control) {
  int code = 0;
  GifByteType* ext = nullptr;
  if (DGifGetExtension(gif, &code, &ext) != GIF_OK) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
    control.transparent = (ext[1] & 1) ? ext[4] : -1;
    control.disposal = (ext[1] >> 2) & 7;
  }
  while (ext) {
    if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return false;
  }
  return true;
}

// The colours of a colour map, the transparent one with alpha 0.
std::vector<std::uint32_t> PaletteOf(const ColorMapObject* map, int transparent) {
  std::vector<std::uint32_t> palette;
  for (int i = 0; map && i < std::min(map->ColorCount, 256); ++i) {
    const GifColorType& c = map->Colors[i];
    palette.push_back(i == transparent ? 0u : 0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue);
  }
  return palette;
}

// Skips the compressed data of the current frame.
bool SkipFrame(GifFileType* gif) {
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &codeSize, &block) != GIF_OK) return false;
  while (block)
    if (DGifGetCodeNext(gif, &block) != GIF_OK) return false;
  return true;
}

// Draws the frame whose descriptor was read; transparent pixels keep what is below.
TImageCodecStatus ReadFrame(GifFileType* gif, TGifSource& src, int transparent, TRowSink& canvas,
                            int canvasW, int canvasH) {
  const GifImageDesc& d = gif->Image;
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (!map || d.Width <= 0 || d.Height <= 0) return TImageCodecStatus::Corrupt;
  if (!Plausible(d.Width, d.Height, src.data.size())) return TImageCodecStatus::TooLarge;
  std::uint32_t palette[256] = {};
  std::vector<std::uint32_t> colours = PaletteOf(map, -1);
  std::copy(colours.begin(), colours.end(), palette);
  // The part of the frame on the screen.
  const int x0 = std::max(0, d.Left), x1 = std::min(canvasW, d.Left + d.Width);
  const int y0 = std::max(0, d.Top), y1 = std::min(canvasH, d.Top + d.Height);
  // Writes frame row y to the screen; rows reach the sink in increasing order.
  auto emit = [&](int y, const GifPixelType* line) {
    const int cy = d.Top + y;
    if (cy < y0 || cy >= y1 || x0 >= x1) return true;
    std::uint32_t* row = canvas.Row(cy);
    if (!row) return false;
    for (int cx = x0; cx < x1; ++cx) {
      const int index = line[cx - d.Left];
      if (index != transparent) row[cx] = palette[index];
    }
    return true;
  };
  std::vector<GifPixelType> line(std::size_t(d.Width));
  if (!d.Interlace) {
    for (int y = 0; y < d.Height; ++y) {
      if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK) return Failure(src);
      if (!emit(y, line.data())) return TImageCodecStatus::TooLarge;
    }
    return TImageCodecStatus::Ok;
  }
  // Interlaced rows come in four passes: the frame's indices are kept, each row allocated as
  // its data arrives, and written to the screen in order at the end.
  std::vector<std::unique_ptr<GifPixelType[]>> rows(std::size_t(d.Height));
  static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < d.Height; y += kStep[pass]) {
      if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK) return Failure(src);
      const int cy = d.Top + y;
      if (cy < y0 || cy >= y1) continue;
      rows[std::size_t(y)].reset(new (std::nothrow) GifPixelType[std::size_t(d.Width)]);
      if (!rows[std::size_t(y)]) return TImageCodecStatus::TooLarge;
      std::memcpy(rows[std::size_t(y)].get(), line.data(), line.size());
    }
  }
  for (int y = 0; y < d.Height; ++y)
    if (rows[std::size_t(y)] && !emit(y, rows[std::size_t(y)].get()))
      return TImageCodecStatus::TooLarge;
  return TImageCodecStatus::Ok;
}

struct TGifSink {
  std::string* out;
};

int GifWrite(GifFileType* gif, const GifByteType* data, int count) {
  static_cast<TGifSink*>(gif->UserData)->out->append(reinterpret_cast<const char*>(data),
                                                     std::size_t(count));
  return count;
}

}  // namespace

TImageCodecStatus ReadGifInfo(std::string_view data, TImageInfo& info) {
  TGifSource src{data};
  TGifPtr gif;
  TImageCodecStatus status = OpenGif(src, gif, info);
  if (status != TImageCodecStatus::Ok) return status;
  // Counts the frames; the first one's colours are the palette.
  int frames = 0;
  TGifControl control;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) break;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif.get(), control)) break;
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif.get()) != GIF_OK) break;
      if (frames++ == 0) {
        const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
        info.palette = PaletteOf(map, control.transparent);
      }
      if (!SkipFrame(gif.get())) break;
      control = TGifControl();
    } else {
      break;
    }
  }
  info.frameCount = std::max(frames, 1);
  return TImageCodecStatus::Ok;
}

TImageCodecStatus DecodeGif(std::string_view data, int factor, TPixelImage& out, int frame) {
  TGifSource src{data};
  TGifPtr gif;
  TImageInfo info;
  TImageCodecStatus status = OpenGif(src, gif, info);
  if (status != TImageCodecStatus::Ok) return status;
  // A frame may cover only part of the screen: the rest stays transparent.
  // A later frame is drawn over the earlier ones on a whole screen; the first may be reduced.
  std::unique_ptr<TRowSink> sink;
  TGrowingRows* screen = nullptr;
  if (frame > 0) {
    auto whole = std::make_unique<TGrowingRows>(info.width, info.height, true);
    if (!whole->ReserveAll()) return TImageCodecStatus::TooLarge;
    screen = whole.get();
    sink = std::move(whole);
  } else {
    sink = MakeRowSink(info.width, info.height, factor, true);
  }
  TGifControl control;
  std::vector<std::uint32_t> before;  // the screen under a frame that restores it
  for (int index = 0;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) return Failure(src);
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif.get(), control)) return Failure(src);
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return TImageCodecStatus::Corrupt;  // ended too early
    if (DGifGetImageDesc(gif.get()) != GIF_OK) return Failure(src);
    const GifImageDesc d = gif->Image;
    if (screen && index < frame && control.disposal == 3)
      before.assign(screen->Row(0), screen->Row(0) + std::size_t(info.width) * std::size_t(info.height));
    status = ReadFrame(gif.get(), src, control.transparent, *sink, info.width, info.height);
    if (status != TImageCodecStatus::Ok) return status;
    if (index == frame) {
      out = sink->Take();
      return out.Empty() ? TImageCodecStatus::TooLarge : TImageCodecStatus::Ok;
    }
    if (control.disposal == 2) {  // the frame's rectangle back to transparent
      for (int y = std::max(d.Top, 0); y < std::min(d.Top + d.Height, info.height); ++y)
        for (int x = std::max(d.Left, 0); x < std::min(d.Left + d.Width, info.width); ++x)
          screen->Row(y)[x] = 0;
    } else if (control.disposal == 3 && !before.empty()) {
      std::copy(before.begin(), before.end(), screen->Row(0));
    }
    control = TGifControl();
    ++index;
  }
}

namespace {

// The palette and one index per pixel of an image to be written.
struct TGifIndexed {
  std::vector<std::uint32_t> colors;  // RGB, at most 256
  std::vector<std::uint8_t> pixels;   // width x height
  int transparent = -1;               // the entry of the pixels that are not drawn
};

// Pixels less than half opaque are left out of a GIF that keeps transparency.
bool Clear(std::uint32_t pixel) { return pixel < 0x80000000u; }

int Distance(std::uint32_t a, std::uint32_t b) {
  int dr = int((a >> 16) & 255) - int((b >> 16) & 255);
  int dg = int((a >> 8) & 255) - int((b >> 8) & 255);
  int db = int(a & 255) - int(b & 255);
  return dr * dr + dg * dg + db * db;
}

// The image through the colours of a palette, without transparency: the palette as Qt matches
// it, or Qt's own colours.
bool IndexOpaque(const TPixelImage& image, const std::vector<std::uint32_t>* palette,
                 TGifIndexed& out) {
  QImage indexed;
  if (palette && !palette->empty() && palette->size() <= 256) {
    // Exact colours take their entry; others the nearest.
    QList<QRgb> table(palette->begin(), palette->end());
    indexed = QImageOf(image).convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
  } else {
    indexed = QImageOf(image).convertToFormat(QImage::Format_RGB32).convertToFormat(
        QImage::Format_Indexed8, Qt::DiffuseDither);
  }
  if (indexed.isNull()) return false;
  for (QRgb c : indexed.colorTable()) out.colors.push_back(c & 0xFFFFFFu);
  const int w = image.Width(), h = image.Height();
  out.pixels.resize(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y)
    std::memcpy(&out.pixels[std::size_t(y) * std::size_t(w)], indexed.constScanLine(y), std::size_t(w));
  return true;
}

// The image through a given palette with a transparent entry (the palette's first entry less
// than half opaque, or one added after its colours): clear pixels take it, the others the
// opaque entry of their colour or the nearest one. False when the palette has no room for a
// transparent entry or no opaque colour.
bool IndexThroughPalette(const TPixelImage& image, const std::vector<std::uint32_t>& palette,
                         TGifIndexed& out) {
  if (palette.empty() || palette.size() > 256) return false;
  std::vector<int> opaque;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    if (!Clear(palette[i])) opaque.push_back(int(i));
    else if (out.transparent < 0) out.transparent = int(i);
  }
  if (opaque.empty()) return false;
  for (std::uint32_t c : palette) out.colors.push_back(c & 0xFFFFFFu);
  if (out.transparent < 0) {
    if (palette.size() == 256) return false;
    out.transparent = int(palette.size());
    out.colors.push_back(0);
  }
  std::unordered_map<std::uint32_t, std::uint8_t> chosen;
  const int w = image.Width(), h = image.Height();
  out.pixels.resize(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = image.ScanLine(y);
    std::uint8_t* dst = &out.pixels[std::size_t(y) * std::size_t(w)];
    for (int x = 0; x < w; ++x) {
      if (Clear(row[x])) {
        dst[x] = std::uint8_t(out.transparent);
        continue;
      }
      const std::uint32_t rgb = row[x] & 0xFFFFFFu;
      auto found = chosen.find(rgb);
      if (found == chosen.end()) {
        int best = opaque.front();
        for (int i : opaque)
          if (Distance(palette[std::size_t(i)], rgb) < Distance(palette[std::size_t(best)], rgb)) best = i;
        found = chosen.emplace(rgb, std::uint8_t(best)).first;
      }
      dst[x] = found->second;
    }
  }
  return true;
}

// The image's own colours with a transparent entry: exactly when at most 255 colours are
// opaque, otherwise Qt's reduction of the opaque pixels, whose least used entry gives way to the
// transparent one when all 256 are taken.
bool IndexWithTransparency(const TPixelImage& image, TGifIndexed& out) {
  const int w = image.Width(), h = image.Height();
  std::unordered_map<std::uint32_t, std::uint8_t> seen;
  std::uint32_t firstOpaque = 0;
  bool anyOpaque = false;
  for (int y = 0; y < h && seen.size() <= 255; ++y) {
    const std::uint32_t* row = image.ScanLine(y);
    for (int x = 0; x < w && seen.size() <= 255; ++x) {
      if (Clear(row[x])) continue;
      if (!anyOpaque) firstOpaque = row[x] & 0xFFFFFFu, anyOpaque = true;
      if (seen.emplace(row[x] & 0xFFFFFFu, std::uint8_t(seen.size())).second)
        out.colors.push_back(row[x] & 0xFFFFFFu);
    }
  }
  out.pixels.resize(std::size_t(w) * std::size_t(h));
  if (seen.size() <= 255) {
    out.transparent = int(out.colors.size());
    out.colors.push_back(0);
    for (int y = 0; y < h; ++y) {
      const std::uint32_t* row = image.ScanLine(y);
      std::uint8_t* dst = &out.pixels[std::size_t(y) * std::size_t(w)];
      for (int x = 0; x < w; ++x)
        dst[x] = Clear(row[x]) ? std::uint8_t(out.transparent) : seen[row[x] & 0xFFFFFFu];
    }
    return true;
  }
  // Clear pixels take a colour the image has, so that they add none to the reduction.
  QImage opaque(w, h, QImage::Format_RGB32);
  if (opaque.isNull()) return false;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = image.ScanLine(y);
    auto* dst = reinterpret_cast<std::uint32_t*>(opaque.scanLine(y));
    for (int x = 0; x < w; ++x) dst[x] = 0xFF000000u | (Clear(row[x]) ? firstOpaque : row[x]);
  }
  QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
  if (indexed.isNull()) return false;
  out.colors.clear();
  for (QRgb c : indexed.colorTable()) out.colors.push_back(c & 0xFFFFFFu);
  for (int y = 0; y < h; ++y)
    std::memcpy(&out.pixels[std::size_t(y) * std::size_t(w)], indexed.constScanLine(y), std::size_t(w));
  std::size_t n = out.colors.size();
  if (n < 256) {
    out.transparent = int(n);
    out.colors.push_back(0);
  } else {
    std::vector<std::uint64_t> uses(n, 0);
    for (std::size_t i = 0; i < out.pixels.size(); ++i)
      if (!Clear(image.ScanLine(int(i / std::size_t(w)))[i % std::size_t(w)])) ++uses[out.pixels[i]];
    std::size_t least = std::size_t(std::min_element(uses.begin(), uses.end()) - uses.begin());
    std::size_t nearest = least == 0 ? 1 : 0;
    for (std::size_t i = 0; i < n; ++i)
      if (i != least && Distance(out.colors[i], out.colors[least]) <
                            Distance(out.colors[nearest], out.colors[least]))
        nearest = i;
    for (std::uint8_t& p : out.pixels)
      if (p == least) p = std::uint8_t(nearest);
    out.transparent = int(least);
    out.colors[least] = 0;
  }
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = image.ScanLine(y);
    std::uint8_t* dst = &out.pixels[std::size_t(y) * std::size_t(w)];
    for (int x = 0; x < w; ++x)
      if (Clear(row[x])) dst[x] = std::uint8_t(out.transparent);
  }
  return true;
}

bool AnyClear(const TPixelImage& image) {
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint32_t* row = image.ScanLine(y);
    for (int x = 0; x < image.Width(); ++x)
      if (Clear(row[x])) return true;
  }
  return false;
}

}  // namespace

TImageCodecStatus EncodeGif(const TPixelImage& image, const TImageEncodeOptions& o, std::string& out) {
  TGifIndexed indexed;
  bool ok = false;
  try {
    if (o.withAlpha && AnyClear(image)) {
      ok = o.palette && IndexThroughPalette(image, *o.palette, indexed);
      if (!ok) indexed = TGifIndexed(), ok = IndexWithTransparency(image, indexed);
    } else {
      ok = IndexOpaque(image, o.palette, indexed);
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) return TImageCodecStatus::EncodeFailed;
  GifColorType colors[256] = {};
  for (std::size_t i = 0; i < std::min<std::size_t>(indexed.colors.size(), 256); ++i)
    colors[i] = {GifByteType(indexed.colors[i] >> 16), GifByteType(indexed.colors[i] >> 8),
                 GifByteType(indexed.colors[i])};
  ColorMapObject* map = GifMakeMapObject(256, colors);
  if (!map) return TImageCodecStatus::EncodeFailed;
  TGifSink sink{&out};
  int error = 0;
  GifFileType* gif = EGifOpen(&sink, GifWrite, &error);
  ok = gif != nullptr;
  if (ok && indexed.transparent >= 0) {
    // A graphic control extension names the transparent entry: the file is a GIF89a.
    EGifSetGifVersion(gif, true);
    ok = EGifPutScreenDesc(gif, image.Width(), image.Height(), 8, 0, map) == GIF_OK;
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, indexed.transparent};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
  } else {
    ok = ok && EGifPutScreenDesc(gif, image.Width(), image.Height(), 8, 0, map) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, image.Width(), image.Height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < image.Height(); ++y)
    ok = EGifPutLine(gif, &indexed.pixels[std::size_t(y) * std::size_t(image.Width())],
                     image.Width()) == GIF_OK;
  if (gif && EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  GifFreeMapObject(map);
  if (!ok) out.clear();
  return ok ? TImageCodecStatus::Ok : TImageCodecStatus::EncodeFailed;
}
