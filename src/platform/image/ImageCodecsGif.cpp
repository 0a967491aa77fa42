// GIF through giflib: the first frame on the logical screen; encoding through a palette of at
// most 256 colours.
#include "platform/image/ImageCodecs.h"

#include "platform/image/ImageCodecs_p.h"
#include "platform/image/PixelImage_p.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <new>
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

// Skips an extension; returns the transparent index of a graphic control block, or keeps it.
bool ReadExtension(GifFileType* gif, int& transparent) {
  int code = 0;
  GifByteType* ext = nullptr;
  if (DGifGetExtension(gif, &code, &ext) != GIF_OK) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
    transparent = (ext[1] & 1) ? ext[4] : -1;
  while (ext) {
    if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return false;
  }
  return true;
}

TImageCodecStatus ReadFrame(GifFileType* gif, TGifSource& src, int transparent, TRowSink& canvas,
                            int canvasW, int canvasH) {
  if (DGifGetImageDesc(gif) != GIF_OK) return Failure(src);
  const GifImageDesc& d = gif->Image;
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (!map || d.Width <= 0 || d.Height <= 0) return TImageCodecStatus::Corrupt;
  if (!Plausible(d.Width, d.Height, src.data.size())) return TImageCodecStatus::TooLarge;
  std::uint32_t palette[256] = {};
  for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
    const GifColorType& c = map->Colors[i];
    palette[i] = 0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue;
  }
  if (transparent >= 0 && transparent < 256) palette[transparent] = 0;
  // The part of the frame on the screen.
  const int x0 = std::max(0, d.Left), x1 = std::min(canvasW, d.Left + d.Width);
  const int y0 = std::max(0, d.Top), y1 = std::min(canvasH, d.Top + d.Height);
  // Writes frame row y to the screen; rows reach the sink in increasing order.
  auto emit = [&](int y, const GifPixelType* line) {
    const int cy = d.Top + y;
    if (cy < y0 || cy >= y1 || x0 >= x1) return true;
    std::uint32_t* row = canvas.Row(cy);
    if (!row) return false;
    for (int cx = x0; cx < x1; ++cx) row[cx] = palette[line[cx - d.Left]];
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
  return OpenGif(src, gif, info);
}

TImageCodecStatus DecodeGif(std::string_view data, int factor, TPixelImage& out) {
  TGifSource src{data};
  TGifPtr gif;
  TImageInfo info;
  TImageCodecStatus status = OpenGif(src, gif, info);
  if (status != TImageCodecStatus::Ok) return status;
  // A frame may cover only part of the screen: the rest stays transparent.
  std::unique_ptr<TRowSink> canvas = MakeRowSink(info.width, info.height, factor, true);
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) return Failure(src);
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif.get(), transparent)) return Failure(src);
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      status = ReadFrame(gif.get(), src, transparent, *canvas, info.width, info.height);
      if (status != TImageCodecStatus::Ok) return status;
      out = canvas->Take();
      return out.Empty() ? TImageCodecStatus::TooLarge : TImageCodecStatus::Ok;
    } else {
      return TImageCodecStatus::Corrupt;  // no image before the end
    }
  }
}

TImageCodecStatus EncodeGif(const TPixelImage& image, std::string& out) {
  QImage indexed = QImageOf(image).convertToFormat(QImage::Format_RGB32).convertToFormat(
      QImage::Format_Indexed8, Qt::DiffuseDither);
  QList<QRgb> table = indexed.colorTable();
  GifColorType colors[256] = {};
  for (int i = 0; i < std::min<int>(int(table.size()), 256); ++i)
    colors[i] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                 GifByteType(qBlue(table[i]))};
  ColorMapObject* map = GifMakeMapObject(256, colors);
  if (!map) return TImageCodecStatus::EncodeFailed;
  TGifSink sink{&out};
  int error = 0;
  GifFileType* gif = EGifOpen(&sink, GifWrite, &error);
  bool ok = gif && EGifPutScreenDesc(gif, image.Width(), image.Height(), 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, image.Width(), image.Height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < image.Height(); ++y)
    ok = EGifPutLine(gif, indexed.scanLine(y), image.Width()) == GIF_OK;
  if (gif && EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  GifFreeMapObject(map);
  if (!ok) out.clear();
  return ok ? TImageCodecStatus::Ok : TImageCodecStatus::EncodeFailed;
}
