// JPEG through libjpeg-turbo: header, decoding at a DCT scale, encoding with a quality.
// libjpeg reports fatal errors through error_exit, which must not throw through its C frames:
// it longjmps back to the setjmp of the phase that called libjpeg, and that phase returns false.
// Functions that call setjmp keep only trivially destructible locals.
#include "platform/image/ImageCodecs.h"

#include "platform/image/ImageCodecs_p.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <memory>
#include <unistd.h>

namespace {

enum class TJpegFailure { None, Error, Truncated, TooLarge };

struct TJpegErrorMgr {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  TJpegFailure failure;
  // Clears the manager: errors jump back, messages are not printed. The value for cinfo.err.
  jpeg_error_mgr* Reset();
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<TJpegErrorMgr*>(cinfo->err);
  if (err->failure == TJpegFailure::None) {
    int code = cinfo->err->msg_code;
    err->failure = (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ||
                    code == JERR_IMAGE_TOO_BIG)
                       ? TJpegFailure::TooLarge
                       : TJpegFailure::Error;
  }
  std::longjmp(err->jump, 1);
}

// Warnings are tolerated (camera files often carry stray bytes), except the end of the data or
// a marker where coded data should be: libjpeg would pad the rest of the image with grey.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
  int code = cinfo->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) {
    auto* err = reinterpret_cast<TJpegErrorMgr*>(cinfo->err);
    err->failure = TJpegFailure::Truncated;
    std::longjmp(err->jump, 1);
  }
}

void JpegSilentOutput(j_common_ptr) {}

jpeg_error_mgr* TJpegErrorMgr::Reset() {
  std::memset(this, 0, sizeof *this);
  jpeg_std_error(&pub);
  pub.error_exit = JpegErrorExit;
  pub.output_message = JpegSilentOutput;
  failure = TJpegFailure::None;
  return &pub;
}

TImageCodecStatus StatusOf(TJpegFailure f) {
  switch (f) {
    case TJpegFailure::Truncated: return TImageCodecStatus::Truncated;
    case TJpegFailure::TooLarge: return TImageCodecStatus::TooLarge;
    default: return TImageCodecStatus::Corrupt;
  }
}

struct TJpegDecoder {
  jpeg_decompress_struct cinfo;
  TJpegErrorMgr err;
  bool cmyk = false;
  TJpegDecoder() {
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = err.Reset();
    err.pub.emit_message = JpegEmitMessage;
  }
  ~TJpegDecoder() { jpeg_destroy_decompress(&cinfo); }
  TJpegDecoder(const TJpegDecoder&) = delete;
  TJpegDecoder& operator=(const TJpegDecoder&) = delete;
};

// A file read in pieces as libjpeg asks for them. Its end reads as libjpeg's memory source
// reads the end of its data: a warning (which stops the decode as truncated) and an end marker.
struct TJpegFileSource {
  static constexpr std::size_t kPiece = 64 * 1024;
  jpeg_source_mgr pub;
  int fd;
  JOCTET buffer[kPiece];

  static void Init(j_decompress_ptr) {}
  static void Term(j_decompress_ptr) {}
  static boolean Fill(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<TJpegFileSource*>(cinfo->src);
    ssize_t n;
    do n = ::read(src->fd, src->buffer, sizeof src->buffer);
    while (n < 0 && errno == EINTR);
    if (n < 0) ERREXIT(cinfo, JERR_FILE_READ);
    if (n == 0) {
      WARNMS(cinfo, JWRN_JPEG_EOF);
      src->buffer[0] = 0xFF;
      src->buffer[1] = JPEG_EOI;
      n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = std::size_t(n);
    return TRUE;
  }
  static void Skip(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    while (count > long(src->bytes_in_buffer)) {
      count -= long(src->bytes_in_buffer);
      (void)Fill(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= std::size_t(count);
  }
  explicit TJpegFileSource(int file) : fd(file) {
    pub.init_source = Init;
    pub.fill_input_buffer = Fill;
    pub.skip_input_data = Skip;
    pub.resync_to_restart = jpeg_resync_to_restart;
    pub.term_source = Term;
    pub.next_input_byte = nullptr;
    pub.bytes_in_buffer = 0;
  }
};

// Creates the decompressor and reads the header from data, or from file when it is given
// (fileBytes: the file's size). False when libjpeg failed.
bool ReadHeader(TJpegDecoder& d, std::string_view data, TJpegFileSource* file = nullptr,
                std::int64_t fileBytes = 0) {
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&d.cinfo);
  // No allocation of libjpeg's own (a progressive image's coefficients) beyond what the data
  // could plausibly describe.
  d.cinfo.mem->max_memory_to_use =
      64L * 1024 * 1024 + 64L * long(file ? std::max<std::int64_t>(fileBytes, 0) : std::int64_t(data.size()));
  if (file) {
    d.cinfo.src = &file->pub;
  } else {
    jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(data.data()),
                 static_cast<unsigned long>(data.size()));
  }
  if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) {
    d.err.failure = TJpegFailure::Error;
    return false;
  }
  // A picture of at most kAnyRatioImagePixels may hold its coefficients whatever its file's size
  // (a smooth panorama compresses far below the bound above): at most 2 bytes for each of its
  // pixels in each of its (at most four) colour components.
  if (std::int64_t(d.cinfo.image_width) * d.cinfo.image_height <= kAnyRatioImagePixels) {
    long coefficients = 0;
    for (int c = 0; c < d.cinfo.num_components && c < 4; ++c) {
      const jpeg_component_info& comp = d.cinfo.comp_info[c];
      auto roundUp = [](long n, long m) { return m > 0 ? (n + m - 1) / m * m : n; };
      coefficients += roundUp(long(comp.width_in_blocks), comp.h_samp_factor) *
                      roundUp(long(comp.height_in_blocks), comp.v_samp_factor) * long(DCTSIZE2 * sizeof(JCOEF));
    }
    d.cinfo.mem->max_memory_to_use = std::max(d.cinfo.mem->max_memory_to_use, 64L * 1024 * 1024 + coefficients);
  }
  return true;
}

bool StartDecompress(TJpegDecoder& d, int scaleNum) {
  if (setjmp(d.err.jump)) return false;
  d.cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
  d.cinfo.out_color_space = d.cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  d.cinfo.scale_num = static_cast<unsigned>(scaleNum);
  d.cinfo.scale_denom = 8;
  jpeg_start_decompress(&d.cinfo);
  return true;
}

void CmykToArgb(const unsigned char* cmyk, std::uint32_t* out, unsigned width, bool inverted) {
  for (unsigned x = 0; x < width; ++x, cmyk += 4) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[x] = 0xFF000000u | ((c * k / 255) << 16) | ((m * k / 255) << 8) | (y * k / 255);
  }
}

// Reads the first rowCount scanlines (every one by default) into rows. cmykRow holds one row of
// 4-byte samples for CMYK images.
bool ReadRows(TJpegDecoder& d, TRowSink& rows, unsigned char* cmykRow, unsigned rowCount = ~0u) {
  if (setjmp(d.err.jump)) return false;
  while (d.cinfo.output_scanline < d.cinfo.output_height && d.cinfo.output_scanline < rowCount) {
    std::uint32_t* row = rows.Row(int(d.cinfo.output_scanline));
    if (!row) {
      d.err.failure = TJpegFailure::TooLarge;
      return false;
    }
    JSAMPROW target = d.cmyk ? cmykRow : reinterpret_cast<JSAMPROW>(row);
    if (jpeg_read_scanlines(&d.cinfo, &target, 1) != 1) {
      d.err.failure = TJpegFailure::Truncated;
      return false;
    }
    if (d.cmyk) CmykToArgb(cmykRow, row, d.cinfo.output_width, d.cinfo.saw_Adobe_marker);
  }
  // The end marker is not required: every pixel has been read.
  return true;
}

struct TJpegEncoder {
  jpeg_compress_struct cinfo;
  TJpegErrorMgr err;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  TJpegEncoder() {
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = err.Reset();
  }
  ~TJpegEncoder() {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
  TJpegEncoder(const TJpegEncoder&) = delete;
  TJpegEncoder& operator=(const TJpegEncoder&) = delete;
};

bool Compress(TJpegEncoder& e, const TPixelImage& image, const TImageEncodeOptions& o) {
  if (setjmp(e.err.jump)) return false;
  jpeg_create_compress(&e.cinfo);
  jpeg_mem_dest(&e.cinfo, &e.buffer, &e.size);
  e.cinfo.image_width = static_cast<JDIMENSION>(image.Width());
  e.cinfo.image_height = static_cast<JDIMENSION>(image.Height());
  e.cinfo.input_components = 4;
  e.cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&e.cinfo);
  jpeg_set_quality(&e.cinfo, o.jpegQuality, TRUE);
  e.cinfo.write_JFIF_header = TRUE;
  e.cinfo.density_unit = 1;  // dots per inch
  e.cinfo.X_density = std::uint16_t(std::clamp(std::lround(o.dpiX > 0 ? o.dpiX : 96), 1L, 65535L));
  e.cinfo.Y_density = std::uint16_t(std::clamp(std::lround(o.dpiY > 0 ? o.dpiY : 96), 1L, 65535L));
  jpeg_start_compress(&e.cinfo, TRUE);
  while (e.cinfo.next_scanline < e.cinfo.image_height) {
    // libjpeg only reads the row.
    JSAMPROW row = const_cast<JSAMPROW>(
        reinterpret_cast<const unsigned char*>(image.ScanLine(int(e.cinfo.next_scanline))));
    jpeg_write_scanlines(&e.cinfo, &row, 1);
  }
  jpeg_finish_compress(&e.cinfo);
  return true;
}

}  // namespace

TImageCodecStatus ReadJpegInfo(std::string_view data, TImageInfo& info) {
  TJpegDecoder d;
  if (!ReadHeader(d, data)) return StatusOf(d.err.failure);
  if (!SizeAllowed(d.cinfo.image_width, d.cinfo.image_height)) return TImageCodecStatus::TooLarge;
  info.format = TImageFileFormat::Jpeg;
  info.width = int(d.cinfo.image_width);
  info.height = int(d.cinfo.image_height);
  if (d.cinfo.saw_JFIF_marker && d.cinfo.X_density > 0 && d.cinfo.Y_density > 0) {
    double f = d.cinfo.density_unit == 1 ? 1 : d.cinfo.density_unit == 2 ? 2.54 : 0;
    info.dpiX = d.cinfo.X_density * f;
    info.dpiY = d.cinfo.Y_density * f;
  }
  return TImageCodecStatus::Ok;
}

namespace {

// The pixels of a decoder whose header was read.
TImageCodecStatus DecodeRows(TJpegDecoder& d, int scaleNum, TPixelImage& out) {
  if (!SizeAllowed(d.cinfo.image_width, d.cinfo.image_height)) return TImageCodecStatus::TooLarge;
  if (!StartDecompress(d, scaleNum)) return StatusOf(d.err.failure);
  TGrowingRows rows(int(d.cinfo.output_width), int(d.cinfo.output_height), false);
  std::string cmykRow(d.cmyk ? std::size_t(d.cinfo.output_width) * 4 : 0, '\0');
  if (!ReadRows(d, rows, reinterpret_cast<unsigned char*>(cmykRow.data())))
    return StatusOf(d.err.failure);
  out = rows.Take();
  return out.Empty() ? TImageCodecStatus::TooLarge : TImageCodecStatus::Ok;
}

// The area of a decoder whose header was read, reduced as it is decoded.
TImageCodecStatus DecodeReduced(TJpegDecoder& d, const TReduceArea& area, TPixelImage& out) {
  const int width = int(d.cinfo.image_width), height = int(d.cinfo.image_height);
  if (area.toWidth <= 0 || area.toHeight <= 0) return TImageCodecStatus::Corrupt;
  if (!SizeAllowed(width, height) || !SizeAllowed(area.toWidth, area.toHeight)) return TImageCodecStatus::TooLarge;
  const double x = std::clamp(area.x, 0.0, double(width)), y = std::clamp(area.y, 0.0, double(height));
  const double w = std::min(area.width, width - x), h = std::min(area.height, height - y);
  if (!(w > 0 && h > 0)) return TImageCodecStatus::Corrupt;
  const int scaleNum = JpegScaleFor(width, height, width * (area.toWidth / w), height * (area.toHeight / h));
  if (!StartDecompress(d, scaleNum)) return StatusOf(d.err.failure);
  const double fx = double(d.cinfo.output_width) / width, fy = double(d.cinfo.output_height) / height;
  TAreaRows rows(int(d.cinfo.output_width), int(d.cinfo.output_height), x * fx, y * fy, w * fx, h * fy,
                 area.toWidth, area.toHeight);
  std::string cmykRow(d.cmyk ? std::size_t(d.cinfo.output_width) * 4 : 0, '\0');
  if (!ReadRows(d, rows, reinterpret_cast<unsigned char*>(cmykRow.data()), unsigned(rows.RowsNeeded())))
    return StatusOf(d.err.failure);
  out = rows.Take();
  return out.Empty() ? TImageCodecStatus::TooLarge : TImageCodecStatus::Ok;
}

}  // namespace

TImageCodecStatus DecodeJpegReduced(std::string_view data, const TReduceArea& area, TPixelImage& out) {
  out = TPixelImage();
  TJpegDecoder d;
  if (!ReadHeader(d, data)) return StatusOf(d.err.failure);
  return DecodeReduced(d, area, out);
}

TImageCodecStatus DecodeJpegFileReduced(int fd, std::int64_t fileBytes, const TReduceArea& area, TPixelImage& out) {
  out = TPixelImage();
  auto source = std::make_unique<TJpegFileSource>(fd);
  TJpegDecoder d;
  if (!ReadHeader(d, {}, source.get(), fileBytes)) return StatusOf(d.err.failure);
  return DecodeReduced(d, area, out);
}

TImageCodecStatus DecodeJpeg(std::string_view data, int scaleNum, TPixelImage& out) {
  TJpegDecoder d;
  if (!ReadHeader(d, data)) return StatusOf(d.err.failure);
  return DecodeRows(d, scaleNum, out);
}

TImageCodecStatus DecodeJpegFile(int fd, std::int64_t fileBytes, int scaleNum, TPixelImage& out) {
  auto source = std::make_unique<TJpegFileSource>(fd);
  TJpegDecoder d;
  if (!ReadHeader(d, {}, source.get(), fileBytes)) return StatusOf(d.err.failure);
  return DecodeRows(d, scaleNum, out);
}

TImageCodecStatus EncodeJpeg(const TPixelImage& image, const TImageEncodeOptions& o,
                             std::string& out) {
  TJpegEncoder e;
  if (!Compress(e, image, o)) return TImageCodecStatus::EncodeFailed;
  out.assign(reinterpret_cast<const char*>(e.buffer), e.size);
  return TImageCodecStatus::Ok;
}
