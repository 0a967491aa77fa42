// PNG through libpng. libpng leaves its errors by longjmp to the phase that called it, which
// then returns false; those functions keep only trivially destructible locals.
#include "platform/image/ImageCodecs.h"

#include "platform/image/ImageCodecs_p.h"

#include <cmath>
#include <cstring>
#include <png.h>
#include <vector>

namespace {

// A longjmp only says that a phase failed, so the reason is kept in the reader for StatusOf to
// turn into a status afterwards.
enum class TPngFailure { None, Error, Truncated, TooLarge };

// Lives in the frame of DecodePng or ReadPngInfo, above the phases that libpng jumps out of, so
// its destructor runs on every return. libpng keeps its address for both the error and the read
// callback, so it must not move, and data must outlive it.
struct TPngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string_view data;
  std::size_t pos = 0;
  TPngFailure failure = TPngFailure::None;
  // After a failed CreateReader either pointer may still be null; libpng ignores a null png, and
  // info is passed only when it exists.
  ~TPngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Keeps the first reason: PngRead sets Truncated before it calls png_error, and that must not be
// overwritten by Error here. libpng does not allow an error handler to return, hence the jump.
void PngError(png_structp png, png_const_charp) {
  auto* r = static_cast<TPngReader*>(png_get_error_ptr(png));
  if (r && r->failure == TPngFailure::None) r->failure = TPngFailure::Error;
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t count) {
  auto* r = static_cast<TPngReader*>(png_get_io_ptr(png));
  // pos never passes size, so the subtraction cannot wrap, whereas pos + count could. With 100
  // bytes, pos 90 and count 20, 20 > 10 ends the read as Truncated and copies nothing.
  if (count > r->data.size() - r->pos) {
    r->failure = TPngFailure::Truncated;
    png_error(png, "data ends early");
  }
  std::memcpy(out, r->data.data() + r->pos, count);
  r->pos += count;
}

bool CreateReader(TPngReader& r) {
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, PngError, PngWarning);
  if (!r.png) return false;
  r.info = png_create_info_struct(r.png);
  if (!r.info) return false;
  png_set_read_fn(r.png, &r, PngRead);
  // An ancillary chunk's declared length would otherwise be allocated (and cleared) before its
  // bytes are read; nothing we use comes from a large one, and text is skipped altogether.
  png_set_chunk_malloc_max(r.png, 1 << 20);
  // libpng reads this list in steps of five bytes, four letters and a zero, so the count passed
  // below must change with the names.
  static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0eXIf\0";
  png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 5);
  return true;
}

// Each phase calls setjmp itself, because the frame that called it must still be active when
// libpng jumps back. This one stops at the start of the pixel data.
bool ReadInfo(TPngReader& r) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_read_info(r.png, r.info);
  return true;
}

// Sets the transforms that turn every colour type into 8-bit BGRA; returns the pass count.
bool SetTransforms(TPngReader& r, int& passes) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_expand(r.png);
  png_set_strip_16(r.png);
  png_set_gray_to_rgb(r.png);
  png_set_bgr(r.png);
  // Only pixels without alpha get the filler; those with alpha keep their own. Either way a pixel
  // takes four bytes, which DecodePng checks against the row size.
  png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
  passes = png_set_interlace_handling(r.png);
  // Has to follow all the transforms: from here on the row size libpng reports is that of the
  // converted rows.
  png_read_update_info(r.png, r.info);
  return true;
}

// Runs once per pass. In an interlaced image libpng merges each pass into what the row already
// holds, so the sink must then return the same row, contents intact, for the same y.
bool ReadPass(TPngReader& r, TRowSink& rows, int height) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  for (int y = 0; y < height; ++y) {
    png_bytep row = reinterpret_cast<png_bytep>(rows.Row(y));
    if (!row) {
      r.failure = TPngFailure::TooLarge;
      return false;
    }
    png_read_row(r.png, row, nullptr);
  }
  return true;
}

// Grey and palette images of up to 8 bits a pixel, without transparency and not interlaced:
// libpng hands over the packed rows, and a table turns each byte into its pixels (libpng's own
// expansion goes pixel by pixel, in several passes over each row). False for other images.
bool PackedColours(TPngReader& r, std::vector<std::uint32_t>& colours) {
  const int depth = png_get_bit_depth(r.png, r.info), colorType = png_get_color_type(r.png, r.info);
  if (depth > 8 || png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE ||
      png_get_valid(r.png, r.info, PNG_INFO_tRNS))
    return false;
  if (colorType == PNG_COLOR_TYPE_GRAY) {
    // Spreads the grey levels over 0 to 255: at depth 2 top is 3, so level 1 gives 85, which the
    // multiplication copies to all three colours as 0xFF555555.
    const unsigned top = (1u << depth) - 1;
    for (unsigned v = 0; v <= top; ++v) colours.push_back(0xFF000000u | (v * 255 / top) * 0x010101u);
    return true;
  }
  png_colorp palette = nullptr;
  int count = 0;
  // Every false return comes before the first push_back, so colours is still empty when DecodePng
  // goes on to the general path. A palette may have fewer entries than the depth can index, and
  // the table is then just as short.
  if (colorType != PNG_COLOR_TYPE_PALETTE || !png_get_PLTE(r.png, r.info, &palette, &count)) return false;
  for (int i = 0; i < count; ++i)
    colours.push_back(0xFF000000u | std::uint32_t(palette[i].red) << 16 | std::uint32_t(palette[i].green) << 8 |
                      palette[i].blue);
  return true;
}

// Takes the place of SetTransforms for packed images: with no transforms set, libpng's rows keep
// the file's bit depth.
bool StartPacked(TPngReader& r) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_read_update_info(r.png, r.info);
  return true;
}

// The packed buffer belongs to the caller, since a jump out of here would skip the destructor of a
// local vector. It is reused for each row.
bool ReadPackedRows(TPngReader& r, TRowSink& rows, int width, int height, png_bytep packed,
                    const TIndexedRows& indexes) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = rows.Row(y);
    if (!row) {
      r.failure = TPngFailure::TooLarge;
      return false;
    }
    png_read_row(r.png, packed, nullptr);
    indexes.Expand(packed, row, width);
  }
  return true;
}

TImageCodecStatus StatusOf(TPngFailure f) {
  switch (f) {
    case TPngFailure::Truncated: return TImageCodecStatus::Truncated;
    case TPngFailure::TooLarge: return TImageCodecStatus::TooLarge;
    default: return TImageCodecStatus::Corrupt;
  }
}

// Reads the header and the chunks before the pixels, and fills info only once both size checks
// have passed, so a refused image leaves it untouched.
TImageCodecStatus OpenPng(TPngReader& r, std::string_view data, TImageInfo& info) {
  r.data = data;
  if (!CreateReader(r)) return TImageCodecStatus::TooLarge;
  if (!ReadInfo(r)) return StatusOf(r.failure);
  png_uint_32 w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
  if (!SizeAllowed(w, h)) return TImageCodecStatus::TooLarge;
  int colorType = png_get_color_type(r.png, r.info);
  int bitDepth = png_get_bit_depth(r.png, r.info);
  int channels = png_get_channels(r.png, r.info);
  // Deflate expands at most 1032:1, so more raw bytes than that cannot be in the data.
  std::uint64_t raw = std::uint64_t(h) * (1 + (std::uint64_t(w) * bitDepth * channels + 7) / 8);
  // The 1 in raw is each row's filter byte. For example, 10000 x 10000 in 8-bit RGB needs
  // 300,010,000 raw bytes, while a 100,000-byte file allows 103,265,536, so it is refused before
  // any pixels are allocated.
  if (raw > 1032 * std::uint64_t(data.size()) + 65536) return TImageCodecStatus::TooLarge;
  info.format = TImageFileFormat::Png;
  info.width = int(w);
  info.height = int(h);
  // A tRNS chunk gives transparency to colour types that have no alpha channel, such as palettes.
  info.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(r.png, r.info, PNG_INFO_tRNS);
  info.indexed = colorType == PNG_COLOR_TYPE_PALETTE;
  png_uint_32 dpmX = 0, dpmY = 0;
  int unit = 0;
  if (png_get_pHYs(r.png, r.info, &dpmX, &dpmY, &unit) && unit == PNG_RESOLUTION_METER) {
    info.dpiX = DpiOfDpm(dpmX);
    info.dpiY = DpiOfDpm(dpmY);
  }
  return TImageCodecStatus::Ok;
}

struct TPngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string* out = nullptr;
  ~TPngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

void PngWrite(png_structp png, png_bytep data, png_size_t count) {
  auto* w = static_cast<TPngWriter*>(png_get_io_ptr(png));
  w->out->append(reinterpret_cast<const char*>(data), count);
}

// Does nothing but must be passed: given a null flush function, libpng would use its own, which
// treats the io pointer as a FILE.
void PngFlush(png_structp) {}

bool WritePng(TPngWriter& w, const TPixelImage& image, const TImageEncodeOptions& o) {
  const bool withAlpha = o.withAlpha;
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_set_write_fn(w.png, &w, PngWrite, PngFlush);
  png_set_IHDR(w.png, w.info, png_uint_32(image.Width()), png_uint_32(image.Height()), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // PNG stores whole dots per metre, hence the rounding; unless both values are positive no
  // resolution is written. The chunk has to be set before png_write_info.
  if (o.dpiX > 0 && o.dpiY > 0)
    png_set_pHYs(w.png, w.info, png_uint_32(std::lround(DpmOfDpi(o.dpiX))),
                 png_uint_32(std::lround(DpmOfDpi(o.dpiY))), PNG_RESOLUTION_METER);
  png_write_info(w.png, w.info);
  png_set_bgr(w.png);
  // When writing, the filler call makes libpng drop the fourth byte of each pixel, so the 0 is not
  // used. Without it the four-byte pixels would be read as three-byte ones.
  if (!withAlpha) png_set_filler(w.png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < image.Height(); ++y) {
    // libpng only reads the row.
    png_bytep row = const_cast<png_bytep>(reinterpret_cast<const png_byte*>(image.ScanLine(y)));
    png_write_row(w.png, row);
  }
  png_write_end(w.png, nullptr);
  return true;
}

}  // namespace

TImageCodecStatus ReadPngInfo(std::string_view data, TImageInfo& info) {
  TPngReader r;
  return OpenPng(r, data, info);
}

// Takes one of three paths: packed rows through a colour table, converted rows streamed in one
// pass, or, for interlaced images, the whole picture first and the reduction after.
TImageCodecStatus DecodePng(std::string_view data, int factor, TPixelImage& out) {
  TPngReader r;
  TImageInfo info;
  TImageCodecStatus status = OpenPng(r, data, info);
  if (status != TImageCodecStatus::Ok) return status;
  std::vector<std::uint32_t> colours;
  if (PackedColours(r, colours)) {
    if (!StartPacked(r)) return StatusOf(r.failure);
    const int depth = png_get_bit_depth(r.png, r.info);
    std::vector<png_byte> packed((std::size_t(info.width) * std::size_t(depth) + 7) / 8);
    // libpng writes as many bytes as it reports for a row, so the buffer must match exactly. Ten
    // pixels at depth 1 make (10 + 7) / 8 = 2 bytes.
    if (png_get_rowbytes(r.png, r.info) != packed.size()) return TImageCodecStatus::Unsupported;
    const TIndexedRows indexes(depth, colours);
    std::unique_ptr<TRowSink> rows = MakeRowSink(info.width, info.height, factor, false);
    if (!ReadPackedRows(r, *rows, info.width, info.height, packed.data(), indexes)) return StatusOf(r.failure);
    out = rows->Take();
    return out.Empty() ? TImageCodecStatus::TooLarge : TImageCodecStatus::Ok;
  }
  int passes = 1;
  if (!SetTransforms(r, passes)) return StatusOf(r.failure);
  if (png_get_rowbytes(r.png, r.info) != std::size_t(info.width) * 4)
    return TImageCodecStatus::Unsupported;
  if (passes == 1) {
    // Rows stream in order: a reduction needs none of them kept.
    std::unique_ptr<TRowSink> rows = MakeRowSink(info.width, info.height, factor, false);
    if (!ReadPass(r, *rows, info.height)) return StatusOf(r.failure);
    out = rows->Take();
    return out.Empty() ? TImageCodecStatus::TooLarge : TImageCodecStatus::Ok;
  }
  // Interlaced passes revisit every row; together they cover them all.
  TGrowingRows rows(info.width, info.height, false);
  if (!rows.ReserveAll()) return TImageCodecStatus::TooLarge;
  for (int pass = 0; pass < passes; ++pass)
    if (!ReadPass(r, rows, info.height)) return StatusOf(r.failure);
  // Pixels are complete only after the last pass, so the reduction cannot start earlier.
  out = ReduceImage(rows.Take(), factor);
  return out.Empty() ? TImageCodecStatus::TooLarge : TImageCodecStatus::Ok;
}

TImageCodecStatus EncodePng(const TPixelImage& image, const TImageEncodeOptions& o,
                            std::string& out) {
  TPngWriter w;
  w.out = &out;
  // With no error function given, libpng's own handler prints the message and jumps to the setjmp
  // in WritePng.
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PngWarning);
  if (!w.png) return TImageCodecStatus::EncodeFailed;
  w.info = png_create_info_struct(w.png);
  if (!w.info || !WritePng(w, image, o)) {
    // A failure midway has already appended part of the file, so out is emptied.
    out.clear();
    return TImageCodecStatus::EncodeFailed;
  }
  return TImageCodecStatus::Ok;
}
