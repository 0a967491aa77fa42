// Image codecs: round trips, DCT scaling, and untrusted input (truncation, huge headers).
#include "platform/image/ImageCodecs.h"
#include "platform/image/ImageCodecsTiff_p.h"

#include "platform/runtime/Files.h"
#include "support/GeneratedPictures.h"
#include "support/NoisyImage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Four colour blocks with an alpha ramp in the last one, w x h.
TPixelImage Pattern(int w, int h, bool alpha = false) {
  TPixelImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = x < w / 2 ? (y < h / 2 ? 0xFFFF0000u : 0xFF00FF00u)
                                  : (y < h / 2 ? 0xFF0000FFu : 0xFFFFFF00u);
      if (alpha && x >= w / 2 && y >= h / 2) c = (c & 0x00FFFFFF) | (std::uint32_t(x * 255 / w) << 24);
      image.SetPixel(x, y, c);
    }
  return image;
}

int MaxChannelDiff(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
  return d;
}

std::string Encoded(TImageFileFormat format, const TPixelImage& image, bool alpha = false) {
  std::string bytes;
  EXPECT_EQ(EncodeImage(image, format, bytes, 90, alpha), TImageCodecStatus::Ok);
  return bytes;
}

// Byte strings that may hold zero bytes.
std::string operator""_b(const char* text, std::size_t size) { return std::string(text, size); }

std::string BigEndian32(std::uint32_t v) {
  return {char(v >> 24), char(v >> 16 & 255), char(v >> 8 & 255), char(v & 255)};
}

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

// A PNG of the given packed rows (each without its filter byte), stored without compression.
std::string StoredPng(int width, int height, int depth, int colorType, const std::vector<std::string>& rows,
                      const std::string& palette = {}) {
  auto chunk = [](const std::string& kind, const std::string& data) {
    return BigEndian32(std::uint32_t(data.size())) + kind + data + BigEndian32(Crc32(kind + data));
  };
  std::string raw;
  for (const std::string& row : rows) raw += '\0' + row;
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  std::string z = "\x78\x01\x01";  // one final stored block
  z += char(raw.size() & 255), z += char(raw.size() >> 8);
  z += char(~raw.size() & 255), z += char(~raw.size() >> 8 & 255);
  z += raw + BigEndian32(b << 16 | a);
  std::string ihdr = BigEndian32(std::uint32_t(width)) + BigEndian32(std::uint32_t(height)) + char(depth) +
                     char(colorType) + std::string(3, '\0');
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) +
         (palette.empty() ? std::string() : chunk("PLTE", palette)) + chunk("IDAT", z) + chunk("IEND", "");
}

const TImageFileFormat kAllFormats[] = {TImageFileFormat::Bmp, TImageFileFormat::Jpeg,
                                        TImageFileFormat::Gif, TImageFileFormat::Tiff,
                                        TImageFileFormat::Png};

}  // namespace

TEST(ImageCodecs, RoundTripEveryFormat) {
  TPixelImage source = Pattern(37, 21);
  for (TImageFileFormat format : kAllFormats) {
    SCOPED_TRACE(int(format));
    std::string bytes = Encoded(format, source);
    EXPECT_EQ(DetectImageFormat(bytes), format);
    TImageInfo info;
    ASSERT_EQ(ReadImageInfo(bytes, info), TImageCodecStatus::Ok);
    EXPECT_EQ(info.width, 37);
    EXPECT_EQ(info.height, 21);
    TPixelImage decoded;
    ASSERT_EQ(DecodeImage(bytes, decoded), TImageCodecStatus::Ok);
    ASSERT_EQ(decoded.Width(), 37);
    ASSERT_EQ(decoded.Height(), 21);
    int tolerance = format == TImageFileFormat::Jpeg ? 40 : 0;
    for (auto [x, y] : {std::pair{2, 2}, {30, 3}, {3, 18}, {33, 17}})
      EXPECT_LE(MaxChannelDiff(decoded.Pixel(x, y), source.Pixel(x, y)), tolerance) << x << "," << y;
  }
}

TEST(ImageCodecs, VariantsOfEveryFormat) {
  // The fuzz seeds: a 16 x 12 gradient from red (top) to blue (bottom) in progressive, grey and
  // CMYK JPEG, interlaced, palette and alpha PNG, interlaced GIF with transparency, palette,
  // 16 and 32-bit and run-length 8-bit BMP, plain and LZW TIFF; and three files cut short.
  String folder = TestsSourceDir() + u"../fuzz/corpus/ImageDecoders/";
  int files = 0;
  for (const TDirEntry& entry : ListDirectory(folder)) {
    // Inputs the fuzzer found are named by their hash, without extension; the seeds have one.
    if (entry.name.find(u'.') == String::npos) continue;
    SCOPED_TRACE(StringToUtf8(entry.name));
    ++files;
    TPixelImage image;
    TImageCodecStatus status = DecodeImage(ReadFileBytes(folder + entry.name), image);
    if (entry.name.starts_with(u"truncated")) {
      EXPECT_NE(status, TImageCodecStatus::Ok);
      continue;
    }
    ASSERT_EQ(status, TImageCodecStatus::Ok);
    EXPECT_EQ(image.Width(), 16);
    EXPECT_EQ(image.Height(), 12);
    if (entry.name == u"gray.jpg") continue;
    std::uint32_t top = image.Pixel(1, 0), bottom = image.Pixel(1, 11);
    if (entry.name == u"interlaced.gif")
      EXPECT_EQ(top, 0u);  // red is its transparent colour
    else
      EXPECT_GT((top >> 16) & 255, top & 255);
    EXPECT_GT(bottom & 255, (bottom >> 16) & 255);
  }
  EXPECT_GE(files, 19);
}

// A BMP of palette indexes, 8 or 4 bits a pixel, with the given compression and pixel bytes; the
// palette is black, then red, green, blue, white.
std::string PaletteBmp(int width, int height, int bpp, int compression, const std::string& pixels) {
  auto le = [](std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i) & 255);
    return s;
  };
  const std::string palette = "\0\0\0\0" "\0\0\xFF\0" "\0\xFF\0\0" "\xFF\0\0\0" "\xFF\xFF\xFF\0"_b;
  const std::uint32_t at = 54 + std::uint32_t(palette.size());
  return "BM" + le(at + std::uint32_t(pixels.size()), 4) + le(0, 4) + le(at, 4) + le(40, 4) +
         le(std::uint32_t(width), 4) + le(std::uint32_t(height), 4) + le(1, 2) + le(std::uint32_t(bpp), 2) +
         le(std::uint32_t(compression), 4) + le(std::uint32_t(pixels.size()), 4) + le(2835, 4) +
         le(2835, 4) + le(5, 4) + le(0, 4) + palette + pixels;
}

TEST(ImageCodecs, RunLengthBmpDecodesAsItsUncompressedTwin) {
  // ImageMagick 6.9.11-60 writes 8-bit palette BMPs run-length encoded by default; the two
  // fixtures are one 16 x 12 picture of 14 colours, written with
  //   convert -size 16x12 gradient:red-blue -fill white -draw "point 3,3 ..." -fill yellow
  //     -draw "point 4,3 ..." -colors 16 -type Palette -compress RLE BMP3:rle8.bmp
  //   convert rle8.bmp -type Palette -compress None BMP3:rle8_plain.bmp
  String folder = TestsSourceDir() + u"platform/image/data/";
  TPixelImage runs, plain;
  ASSERT_EQ(DecodeImage(ReadFileBytes(folder + u"rle8.bmp"), runs), TImageCodecStatus::Ok);
  ASSERT_EQ(DecodeImage(ReadFileBytes(folder + u"rle8_plain.bmp"), plain), TImageCodecStatus::Ok);
  EXPECT_TRUE(runs == plain);
  EXPECT_EQ(runs.Pixel(4, 3), 0xFFFFFF00u);  // a yellow point amid a run of the row's red
}

TEST(ImageCodecs, RunLengthBmpCodes) {
  const std::uint32_t k = 0xFF000000u, r = 0xFFFF0000u, g = 0xFF00FF00u, b = 0xFF0000FFu, w = 0xFFFFFFFFu;
  struct {
    const char* name;
    int width, height, bpp;
    std::string pixels;
    std::vector<std::uint32_t> expected;  // rows top down; empty when refused
  } cases[] = {
      // Rows bottom up: a run, an end of line, a run and the end of the picture.
      {"runs", 3, 2, 8, "\x03\x01\x00\x00\x02\x02\x00\x01"_b, {g, g, k, r, r, r}},
      // A run of 4 bits takes its two indexes in turn; 3 absolute nibbles fill a whole word.
      {"4-bit runs and absolutes", 5, 1, 4, "\x02\x12\x00\x03\x34\x10\x00\x01"_b, {r, g, b, w, r}},
      // Three absolute bytes padded to four, then a run.
      {"8-bit absolute padded", 4, 1, 8, "\x00\x03\x04\x03\x02\x00\x01\x01\x00\x01"_b, {w, b, g, r}},
      // A delta moves right 1 and up 1; skipped pixels keep the first colour.
      {"delta", 3, 2, 8, "\x01\x04\x00\x02\x01\x01\x01\x03\x00\x01"_b, {k, k, b, w, k, k}},
      // The last row's end of line ends the picture without an end code.
      {"no end code", 2, 1, 8, "\x02\x04\x00\x00"_b, {w, w}},
      // The data ends in the first row.
      {"cut short", 2, 2, 8, "\x02\x04\x00\x00\x01"_b, {}},
      // Absolute indexes beyond the data.
      {"absolute beyond the data", 4, 1, 8, "\x00\x04\x01\x02"_b, {}},
      // 60000 x 4000 pixels would take far more than 256 per byte of the data.
      {"claim beyond the data", 60000, 4000, 8, "\x00\x01"_b, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPixelImage image;
    const TImageCodecStatus status =
        DecodeImage(PaletteBmp(c.width, c.height, c.bpp, c.bpp == 8 ? 1 : 2, c.pixels), image);
    if (c.expected.empty()) {
      EXPECT_EQ(status, TImageCodecStatus::Truncated);
      EXPECT_TRUE(image.Empty());
      continue;
    }
    ASSERT_EQ(status, TImageCodecStatus::Ok);
    ASSERT_EQ(image.Width(), c.width);
    ASSERT_EQ(image.Height(), c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        EXPECT_EQ(image.Pixel(x, y), c.expected[std::size_t(y * c.width + x)]) << x << "," << y;
  }
}

TEST(ImageCodecs, PngKeepsAlphaWhenAsked) {
  TPixelImage source = Pattern(16, 16, true);
  TPixelImage decoded;
  ASSERT_EQ(DecodeImage(Encoded(TImageFileFormat::Png, source, true), decoded), TImageCodecStatus::Ok);
  EXPECT_EQ(decoded.Pixel(12, 12), source.Pixel(12, 12));
  ASSERT_EQ(DecodeImage(Encoded(TImageFileFormat::Png, source, false), decoded), TImageCodecStatus::Ok);
  EXPECT_EQ(decoded.Pixel(12, 12) >> 24, 0xFFu);
}

TEST(ImageCodecs, JpegDecodesAtTheSmallestCoveringScale) {
  struct {
    int w, h;
    double needW, needH;
    int scale;
  } cases[] = {
      {6000, 4000, 1024, 683, 2},  // 1500 x 1000
      {6000, 4000, 750, 500, 1},
      {6000, 4000, 751, 10, 2},
      {800, 600, 800, 600, 8},
      {800, 600, 1600, 1200, 8},  // never above full size
      {1000, 10, 500, 1, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JpegScaleFor(c.w, c.h, c.needW, c.needH), c.scale) << c.w << "x" << c.h;

  std::string bytes = Encoded(TImageFileFormat::Jpeg, Pattern(101, 50));
  for (int m = 1; m <= 8; ++m) {
    TPixelImage scaled;
    ASSERT_EQ(DecodeJpegScaled(bytes, m, scaled), TImageCodecStatus::Ok);
    EXPECT_EQ(scaled.Width(), (101 * m + 7) / 8);
    EXPECT_EQ(scaled.Height(), (50 * m + 7) / 8);
  }
}

// A JPEG file read in pieces gives the pixels and the failures of the same bytes in memory, at
// every scale; the file spans several pieces, and a file cut short fails as the cut data does.
TEST(ImageCodecs, JpegFileDecodesAsItsBytesInMemory) {
  const std::string bytes = Encoded(TImageFileFormat::Jpeg, NoisyImage(700, 500, 7));
  ASSERT_GT(bytes.size(), 4u * 64 * 1024);
  TTempDir dir;
  auto fromFile = [&](std::string_view data, TDecodeScale scale, TPixelImage& out) {
    const String path = dir.File(u"p.jpg");
    WriteTestFile(path, data);
    int fd = ::open(StringToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    TImageCodecStatus status = DecodeJpegFileScaled(fd, std::int64_t(data.size()), scale, out);
    ::close(fd);
    return status;
  };
  for (int m = 1; m <= 8; ++m) {
    SCOPED_TRACE(m);
    TPixelImage memory, file;
    ASSERT_EQ(DecodeImageScaled(bytes, {m, 8}, memory), TImageCodecStatus::Ok);
    ASSERT_EQ(fromFile(bytes, {m, 8}, file), TImageCodecStatus::Ok);
    ASSERT_EQ(file.Width(), memory.Width());
    ASSERT_EQ(file.Height(), memory.Height());
    for (int y = 0; y < file.Height(); ++y)
      ASSERT_TRUE(std::equal(file.ScanLine(y), file.ScanLine(y) + file.Width(), memory.ScanLine(y))) << y;
  }
  for (std::size_t cut : {std::size_t(0), std::size_t(600), bytes.size() / 3, bytes.size() - 2}) {
    SCOPED_TRACE(cut);
    TPixelImage memory, file;
    const std::string_view part = std::string_view(bytes).substr(0, cut);
    const TImageCodecStatus expected = DecodeImageScaled(part, {2, 8}, memory);
    EXPECT_NE(expected, TImageCodecStatus::Ok);
    EXPECT_EQ(fromFile(part, {2, 8}, file), cut == 0 ? TImageCodecStatus::Truncated : expected);
    EXPECT_TRUE(file.Empty());
  }
}

namespace {

// The mean of the part of the area [x, x + w) x [y, y + h) of source that output pixel (i, j) of
// ow x oh covers, each source pixel counting by the part of it inside, per colour channel.
std::uint32_t AreaMean(const TPixelImage& source, double x, double y, double w, double h, int ow, int oh, int i,
                       int j) {
  const double x0 = x + w * i / ow, x1 = x + w * (i + 1) / ow, y0 = y + h * j / oh, y1 = y + h * (j + 1) / oh;
  double sum[3] = {0, 0, 0}, area = 0;
  for (int sy = int(y0); sy < source.Height() && sy < y1; ++sy)
    for (int sx = int(x0); sx < source.Width() && sx < x1; ++sx) {
      const double part = (std::min(x1, sx + 1.0) - std::max(x0, double(sx))) * (std::min(y1, sy + 1.0) - std::max(y0, double(sy)));
      for (int c = 0; c < 3; ++c) sum[c] += part * double(source.Pixel(sx, sy) >> (8 * c) & 255);
      area += part;
    }
  std::uint32_t out = 0xFF000000u;
  for (int c = 0; c < 3; ++c) out |= std::uint32_t(std::lround(sum[c] / area)) << (8 * c);
  return out;
}

}  // namespace

// A reduced decode is the area average of the area over the decode at the covering DCT scale:
// cut, shrunk, enlarged along one side, and at its own size (the decode itself); the file read
// in pieces gives the same pixels; data that ends within the area fails, below it does not.
TEST(ImageCodecs, JpegReducedAveragesEachPixelsPartOfTheArea) {
  const std::string bytes = Encoded(TImageFileFormat::Jpeg, NoisyImage(700, 500, 3));
  const struct {
    const char* name;
    TReduceArea area;
  } cases[] = {
      {"whole, shrunk", {0, 0, 700, 500, 300, 214}},
      {"cut and shrunk", {101, 53, 333, 211, 150, 95}},
      {"narrower, as tall", {0, 0, 700, 500, 120, 500}},
      {"one row", {0, 0, 700, 500, 240, 1}},
      {"own size", {0, 0, 700, 500, 700, 500}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TReduceArea& a = c.area;
    TPixelImage reduced, decoded;
    ASSERT_EQ(DecodeJpegReduced(bytes, a, reduced), TImageCodecStatus::Ok);
    ASSERT_EQ(reduced.Width(), a.toWidth);
    ASSERT_EQ(reduced.Height(), a.toHeight);
    const int m = JpegScaleFor(700, 500, 700 * (a.toWidth / a.width), 500 * (a.toHeight / a.height));
    ASSERT_EQ(DecodeJpegScaled(bytes, m, decoded), TImageCodecStatus::Ok);
    const double fx = decoded.Width() / 700.0, fy = decoded.Height() / 500.0;
    int worst = 0;
    for (int j = 0; j < a.toHeight; ++j)
      for (int i = 0; i < a.toWidth; ++i)
        worst = std::max(worst, MaxChannelDiff(reduced.Pixel(i, j), AreaMean(decoded, a.x * fx, a.y * fy, a.width * fx,
                                                                             a.height * fy, a.toWidth, a.toHeight, i, j)));
    EXPECT_LE(worst, 1);
    if (m == 8 && a.toWidth == 700 && a.toHeight == 500) {
      for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x) ASSERT_EQ(reduced.Pixel(x, y), decoded.Pixel(x, y)) << x << "," << y;
    }
  }

  TTempDir dir;
  WriteTestFile(dir.File(u"p.jpg"), bytes);
  const int fd = ::open(StringToUtf8(dir.File(u"p.jpg")).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  TPixelImage memory, file;
  const TReduceArea cut{101, 53, 333, 211, 150, 95};
  ASSERT_EQ(DecodeJpegReduced(bytes, cut, memory), TImageCodecStatus::Ok);
  ASSERT_EQ(DecodeJpegFileReduced(fd, std::int64_t(bytes.size()), cut, file), TImageCodecStatus::Ok);
  ::close(fd);
  for (int y = 0; y < memory.Height(); ++y)
    ASSERT_TRUE(std::equal(file.ScanLine(y), file.ScanLine(y) + file.Width(), memory.ScanLine(y))) << y;

  TPixelImage out;
  const std::string twoThirds = bytes.substr(0, bytes.size() * 2 / 3);
  EXPECT_EQ(DecodeJpegReduced(twoThirds, {0, 0, 700, 500, 300, 214}, out), TImageCodecStatus::Truncated);
  EXPECT_TRUE(out.Empty());
  EXPECT_EQ(DecodeJpegReduced(twoThirds, {0, 0, 700, 100, 300, 43}, out), TImageCodecStatus::Ok);
  EXPECT_EQ(DecodeJpegReduced(bytes, {800, 0, 100, 100, 10, 10}, out), TImageCodecStatus::Corrupt);
  EXPECT_EQ(DecodeJpegReduced(bytes, {0, 0, 700, 500, 0, 10}, out), TImageCodecStatus::Corrupt);
  EXPECT_EQ(DecodeJpegReduced(bytes, {0, 0, 700, 500, 100000, 100000}, out), TImageCodecStatus::TooLarge);
  EXPECT_EQ(DecodeJpegReduced("not a picture", {0, 0, 1, 1, 1, 1}, out), TImageCodecStatus::Corrupt);
}

TEST(ImageCodecs, DataEndingEarlyFails) {
  TPixelImage source = Pattern(40, 30);
  for (TImageFileFormat format : kAllFormats) {
    std::string bytes = Encoded(format, source);
    // The last bytes may be trailers that a decoder does not need.
    for (std::size_t cut = 0; cut + 24 < bytes.size(); ++cut) {
      TPixelImage out;
      TImageCodecStatus status = DecodeImage(std::string_view(bytes).substr(0, cut), out);
      ASSERT_NE(status, TImageCodecStatus::Ok) << "format " << int(format) << " cut " << cut;
      EXPECT_TRUE(out.Empty());
    }
  }
}

// Arithmetic-coded scans cut short fail too, sequential and progressive; cjpeg makes them.
TEST(ImageCodecs, ArithmeticCodedJpegCutShortFails) {
  if (std::system("command -v cjpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "cjpeg not installed";
  TTempDir dir;
  std::string ppm = "P6 96 64 255\n";
  std::uint32_t seed = 7;
  for (int i = 0; i < 96 * 64 * 3; ++i) {
    seed = seed * 1664525u + 1013904223u;
    ppm.push_back(char((i / 3 % 96) * 2 + (seed >> 29)));
  }
  WriteTestFile(dir.File(u"in.ppm"), ppm);
  for (const char* options : {"-arithmetic", "-arithmetic -progressive"}) {
    SCOPED_TRACE(options);
    std::string in = StringToUtf8(dir.File(u"in.ppm")), out = StringToUtf8(dir.File(u"a.jpg"));
    ASSERT_EQ(std::system(("cjpeg " + std::string(options) + " -outfile '" + out + "' '" + in + "'").c_str()), 0);
    std::string bytes = ReadFileBytes(dir.File(u"a.jpg"));
    TPixelImage full;
    ASSERT_EQ(DecodeImage(bytes, full), TImageCodecStatus::Ok);
    for (std::size_t cut = bytes.size() / 8; cut + 2 < bytes.size(); cut += bytes.size() / 16) {
      TPixelImage image;
      EXPECT_NE(DecodeImage(std::string_view(bytes).substr(0, cut), image), TImageCodecStatus::Ok) << cut;
      EXPECT_NE(DecodeJpegScaled(std::string_view(bytes).substr(0, cut), 1, image),
                TImageCodecStatus::Ok) << cut;
    }
  }
}

TEST(ImageCodecs, HeadersClaimingHugeImagesAllocateNothing) {
  // BMP: 20000 x 20000 is above the cap.
  std::string bmp = Encoded(TImageFileFormat::Bmp, Pattern(4, 4));
  auto put32 = [](std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + std::size_t(i)] = char((v >> (8 * i)) & 255);
  };
  put32(bmp, 18, 20000);
  put32(bmp, 22, 20000);
  TPixelImage out;
  EXPECT_EQ(DecodeImage(bmp, out), TImageCodecStatus::TooLarge);
  // Below the cap but far beyond the data: the pixel rows are missing.
  put32(bmp, 18, 10000);
  put32(bmp, 22, 10000);
  EXPECT_EQ(DecodeImage(bmp, out), TImageCodecStatus::Truncated);

  // JPEG: the frame header says 60000 x 60000.
  std::string jpeg = Encoded(TImageFileFormat::Jpeg, Pattern(16, 16));
  std::size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  jpeg[sof + 5] = char(0xEA), jpeg[sof + 6] = char(0x60);  // height
  jpeg[sof + 7] = char(0xEA), jpeg[sof + 8] = char(0x60);  // width
  EXPECT_EQ(DecodeImage(jpeg, out), TImageCodecStatus::TooLarge);
  // 15000 x 15000 passes the cap; the data ends long before the rows.
  jpeg[sof + 5] = char(0x3A), jpeg[sof + 6] = char(0x98);
  jpeg[sof + 7] = char(0x3A), jpeg[sof + 8] = char(0x98);
  EXPECT_EQ(DecodeImage(jpeg, out), TImageCodecStatus::Truncated);

  // PNG: 15000 x 15000 in a few hundred bytes cannot be real.
  std::string png = Encoded(TImageFileFormat::Png, Pattern(8, 8));
  auto put32be = [](std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + std::size_t(i)] = char((v >> (24 - 8 * i)) & 255);
  };
  put32be(png, 16, 15000);
  put32be(png, 20, 15000);
  EXPECT_NE(DecodeImage(png, out), TImageCodecStatus::Ok);  // CRC or size
  EXPECT_TRUE(out.Empty());
}

TEST(ImageCodecs, TiffClaimingMoreThanItsDataIsRefused) {
  std::string tiff = Encoded(TImageFileFormat::Tiff, Pattern(8, 8));
  ASSERT_EQ(tiff.substr(0, 2), "II");
  auto le = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | std::uint8_t(tiff[at + std::size_t(i)]);
    return v;
  };
  std::size_t ifd = le(4, 4);
  int patched = 0;
  for (std::uint32_t i = 0; i < le(ifd, 2); ++i) {
    std::size_t entry = ifd + 2 + 12 * i;
    std::uint32_t tag = le(entry, 2);
    if (tag != 256 && tag != 257) continue;  // image width and length
    tiff[entry + 2] = 4, tiff[entry + 3] = 0;  // LONG
    std::uint32_t v = 12000;
    for (int b = 0; b < 4; ++b) tiff[entry + 8 + std::size_t(b)] = char((v >> (8 * b)) & 255);
    ++patched;
  }
  ASSERT_EQ(patched, 2);
  TPixelImage out;
  EXPECT_EQ(DecodeImage(tiff, out), TImageCodecStatus::TooLarge);
  EXPECT_TRUE(out.Empty());
}

// Pictures of up to 64 Mi pixels decode however few bytes hold them, within a fixed memory: fax
// scans of an A4 page with little on it (far more pixels a byte than any other compression
// packs) and a smooth progressive panorama (whose coefficients take more than 64 MiB and 64
// bytes for each of its own). Beyond 64 Mi pixels the formats' bounds on what their bytes can
// describe still refuse a claim.
TEST(ImageCodecs, PicturesUpTo64MegapixelsDecodeWhateverTheirRatio) {
  const struct {
    const char* What;
    std::string Bytes;
    int Width, Height;
    std::size_t MostBytes;
  } cases[] = {
      {"A4 at 300 dpi, G4, blank", FaxScanTiff(2480, 3508, 0), 2480, 3508, 1024},
      {"A4 at 300 dpi, G4, two lines", FaxScanTiff(2480, 3508, 2), 2480, 3508, 1024},
      {"A4 at 600 dpi, G4, two lines", FaxScanTiff(4960, 7016, 2), 4960, 7016, 2048},
      {"9000 x 6000 progressive JPEG", SmoothProgressiveJpeg(9000, 6000), 9000, 6000, 2 << 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_FALSE(c.Bytes.empty());
    EXPECT_LT(c.Bytes.size(), c.MostBytes);
    TImageInfo info;
    ASSERT_EQ(ReadImageInfo(c.Bytes, info), TImageCodecStatus::Ok);
    EXPECT_EQ(info.width, c.Width);
    EXPECT_EQ(info.height, c.Height);
    THeapPeak peak;
    peak.Start();
    TPixelImage reduced;
    ASSERT_EQ(DecodeImageScaled(c.Bytes, CoveringScale(info, 1024, 1024), reduced), TImageCodecStatus::Ok);
    // The whole decode of the scan is 1 bit a pixel; the panorama's coefficients 2 bytes for
    // each of a pixel's samples (chroma halved each way).
    EXPECT_LT(peak.Bytes(), std::int64_t(200) << 20);
    EXPECT_GE(reduced.Width(), 1024 * c.Width / std::max(c.Width, c.Height));
  }
  // The blank 300 dpi scan whole: white but for nothing.
  TPixelImage page;
  ASSERT_EQ(DecodeImage(cases[0].Bytes, page), TImageCodecStatus::Ok);
  EXPECT_EQ(page.Pixel(1240, 1754), 0xFFFFFFFFu);
  // Above 64 Mi pixels, and for a page of one bit a pixel above an A3 page at 600 dpi, the claim
  // of the scan's header is weighed against its bytes.
  std::string claim = cases[0].Bytes;
  const std::size_t ifd = std::uint8_t(claim[4]) | std::uint8_t(claim[5]) << 8 | std::uint8_t(claim[6]) << 16;
  const std::size_t entries = std::uint8_t(claim[ifd]) | std::uint8_t(claim[ifd + 1]) << 8;
  for (std::size_t entry = ifd + 2; entry < ifd + 2 + 12 * entries; entry += 12) {
    const int tag = std::uint8_t(claim[entry]) | std::uint8_t(claim[entry + 1]) << 8;
    if (tag != 256 && tag != 257) continue;  // image width and length: 8,400 (70.6 Mpx)
    claim.replace(entry + 2, 10, std::string("\x04\0\x01\0\0\0\xD0\x20\0\0", 10));
  }
  TImageInfo claimed;
  EXPECT_EQ(ReadImageInfo(claim, claimed), TImageCodecStatus::TooLarge);
}

namespace {

// A TIFF of one strip of width x height pixels of one bit, G4-coded, every row white: a bit a row
// (the vertical code of no change against the white row above), then the end of the block.
std::string BlankG4Page(std::uint32_t width, std::uint32_t height) {
  std::string strip((height + 7) / 8, '\0');
  for (std::uint32_t row = 0; row < height; ++row) strip[row / 8] = char(strip[row / 8] | 0x80 >> (row % 8));
  // Two ends of line, 000000000001 each, from the bit after the last row's.
  std::uint32_t bit = height;
  for (int n = 0; n < 24; ++n, ++bit) {
    if (bit / 8 >= strip.size()) strip.push_back('\0');
    if (n == 11 || n == 23) strip[bit / 8] = char(strip[bit / 8] | 0x80 >> (bit % 8));
  }
  std::string tiff("II*\0\x08\0\0\0", 8);
  const auto put = [&](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) tiff.push_back(char(v >> (8 * i)));
  };
  const std::uint32_t entries = 9, data = 8 + 2 + 12 * entries + 4;
  put(entries, 2);
  const std::uint32_t tags[][3] = {{256, 4, width}, {257, 4, height},         {258, 3, 1},
                                   {259, 3, 4},     {262, 3, 0},              {273, 4, data},
                                   {277, 3, 1},     {278, 4, height},         {279, 4, std::uint32_t(strip.size())}};
  for (const auto& t : tags) {
    put(t[0], 2);
    put(t[1], 2);
    put(1, 4);
    put(t[2], 4);
  }
  put(0, 4);
  return tiff + strip;
}

}  // namespace

// A blank A3 page scanned at 600 dpi in G4, about 1 KB: its picture decodes whole and reduced,
// the reduction within the memory of its page of bits. A page of one bit a pixel larger than
// that, and the same page claimed in 8 bits, are weighed against their bytes as before.
TEST(ImageCodecs, BilevelPagesUpToA3At600DpiDecodeWhateverTheirRatio) {
  const std::string page = BlankG4Page(7016, 9921);
  EXPECT_LT(page.size(), 2048u);
  TImageInfo info;
  ASSERT_EQ(ReadImageInfo(page, info), TImageCodecStatus::Ok);
  EXPECT_EQ(info.width, 7016);
  EXPECT_EQ(info.height, 9921);
  THeapPeak peak;
  peak.Start();
  TPixelImage reduced;
  ASSERT_EQ(DecodeImageScaled(page, CoveringScale(info, 1024, 1024), reduced), TImageCodecStatus::Ok);
  EXPECT_LT(peak.Bytes(), std::int64_t(64) << 20);
  EXPECT_GE(reduced.Height(), 1024);
  EXPECT_EQ(reduced.Pixel(reduced.Width() / 2, reduced.Height() / 2), 0xFFFFFFFFu);
  TPixelImage whole;
  ASSERT_EQ(DecodeImage(page, whole), TImageCodecStatus::Ok);
  EXPECT_EQ(whole.Width(), 7016);
  EXPECT_EQ(whole.Pixel(3508, 9920), 0xFFFFFFFFu);
  whole = TPixelImage();
  TImageInfo refused;
  EXPECT_EQ(ReadImageInfo(BlankG4Page(7016, 10080), refused), TImageCodecStatus::TooLarge);
  // The same page in 8 bits a pixel.
  std::string grey = page;
  grey.replace(8 + 2 + 12 * 2 + 8, 2, std::string("\x08\0", 2));
  EXPECT_EQ(ReadImageInfo(grey, refused), TImageCodecStatus::TooLarge);
}

namespace {

void PutLE(std::string& s, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 255));
}

// A TIFF of pages pages of 1 x rows grey pixels in strips of one row, whose directories all name
// one array of strip offsets and one of strip byte counts (every strip the byte 0x80 at offset
// 8). The last directory's next offset is lastNext.
std::string SharedStripTiff(int pages, std::uint32_t rows, std::uint32_t lastNext = 0) {
  constexpr std::uint32_t kOffsetsAt = 12, kEntries = 9, kDirectoryBytes = 2 + 12 * kEntries + 4;
  const std::uint32_t countsAt = kOffsetsAt + 4 * rows, firstAt = countsAt + 4 * rows;
  std::string s("II*\0", 4);
  PutLE(s, firstAt, 4);
  PutLE(s, 0x80, 4);
  for (std::uint32_t i = 0; i < rows; ++i) PutLE(s, 8, 4);
  for (std::uint32_t i = 0; i < rows; ++i) PutLE(s, 1, 4);
  for (int page = 0; page < pages; ++page) {
    PutLE(s, kEntries, 2);
    const std::uint32_t entries[kEntries][4] = {
        {256, 3, 1, 1},          {257, 4, 1, rows},        {258, 3, 1, 8},  {259, 3, 1, 1},
        {262, 3, 1, 1},          {273, 4, rows, kOffsetsAt}, {277, 3, 1, 1}, {278, 4, 1, 1},
        {279, 4, rows, countsAt},
    };
    for (const auto& e : entries) {
      PutLE(s, e[0], 2);
      PutLE(s, e[1], 2);
      PutLE(s, e[2], 4);
      PutLE(s, e[3], 4);
    }
    PutLE(s, page + 1 < pages ? firstAt + std::uint32_t(page + 1) * kDirectoryBytes : lastNext, 4);
  }
  return s;
}

}  // namespace

// The pages of a TIFF are counted along its chain of directories, without libtiff reading each
// directory with its strip arrays: 10,000 pages naming one array of 100,000 strips cost the
// header what the file's size allows, and reaching the last page reads its directory alone. A
// chain that loops back or leads out of the file ends there.
TEST(ImageCodecs, TiffPagesAreCountedAndReachedWithoutReadingEveryDirectory) {
  const struct {
    const char* What;
    std::string Tiff;
    int Pages;
    std::uint32_t Rows;
  } cases[] = {
      {"10,000 pages sharing 100,000 strips", SharedStripTiff(10000, 100000), 10000, 100000},
      {"a chain looping back to its first directory", SharedStripTiff(3, 4, 12 + 8 * 4), 3, 4},
      {"a chain leading out of the file", SharedStripTiff(2, 4, 0x7FFFFFF0), 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TImageInfo info;
    const std::uint64_t before = TiffDirectoriesRead();
    ASSERT_EQ(ReadImageInfo(c.Tiff, info), TImageCodecStatus::Ok);
    EXPECT_EQ(info.frameCount, c.Pages);
    EXPECT_LE(TiffDirectoriesRead() - before, 1u);

    const std::uint64_t beforeLast = TiffDirectoriesRead();
    TPixelImage last;
    ASSERT_EQ(DecodeImageFrame(c.Tiff, c.Pages - 1, last), TImageCodecStatus::Ok);
    EXPECT_LE(TiffDirectoriesRead() - beforeLast, 4u);
    ASSERT_EQ(last.Width(), 1);
    ASSERT_EQ(last.Height(), int(c.Rows));
    EXPECT_EQ(last.Pixel(0, int(c.Rows) - 1), 0xFF808080u);
  }
}

namespace {

// A TIFF of one grey pixel (0x80) whose first directory (its second when secondPage, after a
// plain first page) holds, beside the pixel's fields, that many unknown tags of the type
// UNDEFINED, every value the same blob of blobBytes bytes.
std::string TagsSharingOneBlobTiff(int tags, std::uint32_t blobBytes, bool secondPage = false) {
  constexpr std::uint32_t kPixelAt = 8, kBlobAt = 12;
  const std::uint32_t basic = 8, entries = basic + std::uint32_t(tags);
  const std::uint32_t plainAt = kBlobAt + blobBytes, plainBytes = 2 + 12 * basic + 4;
  std::string s("II*\0", 4);
  PutLE(s, plainAt, 4);
  PutLE(s, 0x80, 4);
  s.append(blobBytes, '\x55');
  auto directory = [&](std::uint32_t count, int unknown, std::uint32_t next) {
    PutLE(s, count, 2);
    const std::uint32_t fields[8][4] = {{256, 3, 1, 1}, {257, 3, 1, 1}, {258, 3, 1, 8}, {259, 3, 1, 1},
                                        {262, 3, 1, 1}, {273, 4, 1, kPixelAt}, {278, 3, 1, 1}, {279, 4, 1, 1}};
    for (const auto& f : fields)
      for (int i = 0; i < 4; ++i) PutLE(s, f[i], i < 2 ? 2 : 4);
    for (int t = 0; t < unknown; ++t) {
      PutLE(s, 50000 + std::uint32_t(t), 2);
      PutLE(s, 7, 2);
      PutLE(s, blobBytes, 4);
      PutLE(s, kBlobAt, 4);
    }
    PutLE(s, next, 4);
  };
  if (secondPage) directory(basic, 0, plainAt + plainBytes);
  directory(entries, tags, 0);
  return s;
}

}  // namespace

// Unknown tags whose values all lie at one blob make libtiff copy the blob once for each tag: a
// directory whose values come to more than the file can account for (twice its size and a
// megabyte) is refused before libtiff reads it, as the first directory of any look at the header
// and as a later page. Tags sharing a blob within that bound still read.
// A directory that ends the file without its next offset is weighed too: libtiff reads it as the
// last one.
TEST(ImageCodecs, TiffDirectoriesWhoseValuesOutweighTheFileAreNotRead) {
  auto withoutNext = [](std::string tiff) {
    tiff.resize(tiff.size() - 4);
    return tiff;
  };
  const struct {
    const char* What;
    std::string Tiff;
    bool Read;
  } cases[] = {
      {"64 tags sharing 64 KiB (4 MiB to copy)", TagsSharingOneBlobTiff(64, 65536), false},
      {"4 tags sharing 64 KiB", TagsSharingOneBlobTiff(4, 65536), true},
      {"no unknown tags", TagsSharingOneBlobTiff(0, 16), true},
      {"64 tags sharing 64 KiB, the directory ending the file", withoutNext(TagsSharingOneBlobTiff(64, 65536)), false},
      {"4 tags sharing 64 KiB, the directory ending the file", withoutNext(TagsSharingOneBlobTiff(4, 65536)), true},
      {"no unknown tags, the directory ending the file", withoutNext(TagsSharingOneBlobTiff(0, 16)), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TImageInfo info;
    TPixelImage image;
    const std::uint64_t before = TiffDirectoriesRead();
    EXPECT_EQ(ReadImageInfo(c.Tiff, info), c.Read ? TImageCodecStatus::Ok : TImageCodecStatus::Corrupt);
    EXPECT_EQ(DecodeImage(c.Tiff, image), c.Read ? TImageCodecStatus::Ok : TImageCodecStatus::Corrupt);
    EXPECT_EQ(image.Empty(), !c.Read);
    if (c.Read) EXPECT_EQ(image.Pixel(0, 0), 0xFF808080u);
    else EXPECT_EQ(TiffDirectoriesRead(), before) << "libtiff was not asked";
  }
  // The image list box's corpus holds files of 4,000 such tags over one 256 KiB blob (a gigabyte
  // to copy), after the byte that chooses the item's view: one with its directory's next offset,
  // one whose directory ends the file.
  for (const char16_t* name : {u"image-list-box-tiff-4000-tags-one-blob.bin", u"image-list-box-tiff-directory-ends-file.bin"}) {
    SCOPED_TRACE(StringToUtf8(name));
    const std::string corpus = ReadFileBytes(TestsSourceDir() + u"../fuzz/corpus/ImageListBoxLoader/" + name, 1 << 20);
    ASSERT_GT(corpus.size(), 1u);
    TImageInfo blobInfo;
    TPixelImage blobImage;
    const std::uint64_t beforeBlob = TiffDirectoriesRead();
    EXPECT_EQ(ReadImageInfo(std::string_view(corpus).substr(1), blobInfo), TImageCodecStatus::Corrupt);
    EXPECT_EQ(DecodeImage(std::string_view(corpus).substr(1), blobImage), TImageCodecStatus::Corrupt);
    EXPECT_EQ(TiffDirectoriesRead(), beforeBlob);
  }
  // A later page with such a directory: the first page reads, the second does not.
  const std::string twoPages = TagsSharingOneBlobTiff(64, 65536, true);
  TImageInfo info;
  ASSERT_EQ(ReadImageInfo(twoPages, info), TImageCodecStatus::Ok);
  EXPECT_EQ(info.frameCount, 2);
  TPixelImage page;
  EXPECT_EQ(DecodeImageFrame(twoPages, 0, page), TImageCodecStatus::Ok);
  const std::uint64_t before = TiffDirectoriesRead();
  EXPECT_NE(DecodeImageFrame(twoPages, 1, page), TImageCodecStatus::Ok);
  EXPECT_LE(TiffDirectoriesRead() - before, 2u) << "only the first page's directory is read";
}

TEST(ImageCodecs, UnknownDataIsNoImage) {
  TPixelImage out;
  TImageInfo info;
  EXPECT_EQ(DecodeImage("plain text, not a picture", out), TImageCodecStatus::UnknownFormat);
  EXPECT_EQ(ReadImageInfo("", info), TImageCodecStatus::UnknownFormat);
  EXPECT_NE(DecodeImage(std::string("\xFF\xD8\xFF\xE0garbage", 11), out), TImageCodecStatus::Ok);
}

TEST(ImageCodecs, BrokenTiffLeavesStderrQuietAndLaterReportsThrough) {
  std::string tiff = Encoded(TImageFileFormat::Tiff, Pattern(40, 30));
  TPixelImage out;
  TImageInfo info;
  testing::internal::CaptureStderr();
  for (std::size_t cut : {std::size_t(6), std::size_t(16), tiff.size() / 2}) {
    std::string_view broken = std::string_view(tiff).substr(0, cut);
    EXPECT_NE(DecodeImage(broken, out), TImageCodecStatus::Ok) << cut;
    (void)ReadImageInfo(broken, info);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // The TIFF library's own reports outside a decode still reach stderr.
  void* lib = dlopen("libtiff.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) GTEST_SKIP() << "no libtiff.so.6";
  auto report = reinterpret_cast<void (*)(const char*, const char*, ...)>(dlsym(lib, "TIFFError"));
  ASSERT_TRUE(report);
  testing::internal::CaptureStderr();
  report("probe", "%s", "outside a decode");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("probe: outside a decode"),
            std::string::npos);
  dlclose(lib);
}

namespace {

// The average of block (ox, oy) of factor x factor pixels, colours weighted by alpha.
std::uint32_t BlockAverage(const TPixelImage& image, int ox, int oy, int factor) {
  double a = 0, r = 0, g = 0, b = 0, n = 0;
  for (int y = oy * factor; y < std::min(image.Height(), (oy + 1) * factor); ++y)
    for (int x = ox * factor; x < std::min(image.Width(), (ox + 1) * factor); ++x) {
      std::uint32_t p = image.Pixel(x, y);
      double pa = p >> 24;
      a += pa;
      r += (p >> 16 & 255) * pa;
      g += (p >> 8 & 255) * pa;
      b += (p & 255) * pa;
      n += 1;
    }
  if (a == 0) return 0;
  auto c = [a](double v) { return std::uint32_t(std::lround(v / a)); };
  return std::uint32_t(std::lround(a / n)) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

}  // namespace

TEST(ImageCodecs, ReductionAveragesBlocksWeightedByAlpha) {
  // 5 x 3 by 2: blocks of 2 x 2, 1 x 2, 2 x 1 and 1 x 1 at the edges.
  TPixelImage image(5, 3);
  image.Fill(0xFF000000u);
  image.SetPixel(0, 0, 0xFFFF0000u);  // one red of four
  image.SetPixel(2, 0, 0xFFFFFFFFu);
  image.SetPixel(3, 0, 0x00FFFFFFu);  // transparent: no colour, half the alpha
  image.SetPixel(2, 1, 0x00000000u);
  image.SetPixel(3, 1, 0x00000000u);
  image.SetPixel(4, 2, 0x800000FFu);
  TPixelImage reduced;
  std::string png = Encoded(TImageFileFormat::Png, image, true);
  ASSERT_EQ(DecodeImageScaled(png, {1, 2}, reduced), TImageCodecStatus::Ok);
  ASSERT_EQ(reduced.Width(), 3);
  ASSERT_EQ(reduced.Height(), 2);
  EXPECT_EQ(reduced.Pixel(0, 0), 0xFF400000u);
  EXPECT_EQ(reduced.Pixel(1, 0), 0x40FFFFFFu);
  EXPECT_EQ(reduced.Pixel(2, 0), 0xFF000000u);
  EXPECT_EQ(reduced.Pixel(2, 1), 0x800000FFu);
  // Rows of one colour each, full blocks and the edge's.
  TPixelImage rows(5, 3);
  for (int x = 0; x < 5; ++x) {
    rows.SetPixel(x, 0, 0x80FF0000u);
    rows.SetPixel(x, 1, 0xFF0000FFu);
    rows.SetPixel(x, 2, 0x40FFFFFFu);
  }
  png = Encoded(TImageFileFormat::Png, rows, true);
  ASSERT_EQ(DecodeImageScaled(png, {1, 2}, reduced), TImageCodecStatus::Ok);
  ASSERT_EQ(reduced.Width(), 3);
  ASSERT_EQ(reduced.Height(), 2);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(reduced.Pixel(x, 0), 0xC05500AAu) << x;
    EXPECT_EQ(reduced.Pixel(x, 1), 0x40FFFFFFu) << x;
  }
}

TEST(ImageCodecs, StreamedReductionEqualsReducingTheWholeImage) {
  const TPixelImage image = Pattern(203, 157, true);
  struct Case {
    TImageFileFormat format;
    bool alpha;
  } cases[] = {{TImageFileFormat::Png, true},
               {TImageFileFormat::Png, false},
               {TImageFileFormat::Gif, false},
               {TImageFileFormat::Tiff, true},
               {TImageFileFormat::Bmp, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.format));
    const std::string data = Encoded(c.format, image, c.alpha);
    TPixelImage whole;
    ASSERT_EQ(DecodeImage(data, whole), TImageCodecStatus::Ok);
    for (int factor : {2, 3, 8, 203}) {
      SCOPED_TRACE(factor);
      TPixelImage reduced;
      ASSERT_EQ(DecodeImageScaled(data, {1, factor}, reduced), TImageCodecStatus::Ok);
      ASSERT_EQ(reduced.Width(), (203 + factor - 1) / factor);
      ASSERT_EQ(reduced.Height(), (157 + factor - 1) / factor);
      int worst = 0;
      for (int oy = 0; oy < reduced.Height(); ++oy)
        for (int ox = 0; ox < reduced.Width(); ++ox)
          worst = std::max(worst, MaxChannelDiff(reduced.Pixel(ox, oy), BlockAverage(whole, ox, oy, factor)));
      EXPECT_LE(worst, 1);
    }
  }
}

TEST(ImageCodecs, CoveringScaleChoosesTheSmallestDecodeThatStillCovers) {
  TImageInfo png{TImageFileFormat::Png, 16000, 15625};
  TImageInfo jpeg{TImageFileFormat::Jpeg, 6000, 4000};
  struct Case {
    const char* name;
    TImageInfo info;
    double w, h;
    TDecodeScale scale;
  } cases[] = {
      {"png to 1024", png, 1024, 1000, {1, 15}},
      {"png height decides", png, 100, 1000, {1, 15}},
      {"png barely smaller", png, 9000, 9000, {}},
      {"png enlarged", png, 20000, 20000, {}},
      {"jpeg by eighths", jpeg, 1024, 683, {2, 8}},
      {"jpeg whole", jpeg, 5500, 3000, {}},
      {"no size", TImageInfo{}, 10, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDecodeScale s = CoveringScale(c.info, c.w, c.h);
    EXPECT_EQ(s.num, c.scale.num);
    EXPECT_EQ(s.den, c.scale.den);
  }
}

// Small files claiming 16000 x 15625 pixels decode reduced without ever holding the whole image
// in ARGB; a truncated bomb still fails.
TEST(ImageCodecs, DecompressionBombsDecodeReducedWithinBoundedMemory) {
  TTempDir dir;
  if (!MakeDecompressionBombs(dir.Path())) GTEST_SKIP() << "python3 could not write the bombs";
  for (const char16_t* name : {u"bomb.gif", u"bomb.png", u"bomb.tif"}) {
    SCOPED_TRACE(StringToUtf8(name));
    const std::string data = ReadFileBytes(dir.File(name));
    TImageInfo info;
    ASSERT_EQ(ReadImageInfo(data, info), TImageCodecStatus::Ok);
    ASSERT_EQ(info.width, 16000);
    ASSERT_EQ(info.height, 15625);
    TDecodeScale scale = CoveringScale(info, 1024, 1000);
    THeapPeak peak;
    peak.Start();
    TPixelImage reduced;
    ASSERT_EQ(DecodeImageScaled(data, scale, reduced), TImageCodecStatus::Ok);
    EXPECT_LT(peak.Bytes(), std::int64_t(100) << 20);
    EXPECT_EQ(reduced.Width(), 1067);
    EXPECT_EQ(reduced.Height(), 1042);
    TPixelImage cut;  // 32 bytes end inside each file's first image data
    EXPECT_NE(DecodeImageScaled(data.substr(0, 32), scale, cut), TImageCodecStatus::Ok);
  }
}

// Grey and palette PNGs of 1 to 8 bits a pixel, in widths that end inside a byte: every pixel
// as the file's table gives it; a palette index beyond the table is opaque black.
TEST(ImageCodecs, PackedGreyAndPalettePngsDecodeEveryPixel) {
  const std::string palette = "\xFF\x00\x00\x00\x80\x00\x00\x00\xFF"_b;
  const std::uint32_t colours[] = {0xFFFF0000u, 0xFF008000u, 0xFF0000FFu, 0xFF000000u};
  struct Case {
    const char* name;
    int depth, colorType, width;
    std::vector<std::string> rows;
    std::vector<std::vector<std::uint32_t>> pixels;
  } cases[] = {
      {"grey 1 bit", 1, 0, 11, {"\xA5\x60"_b, "\x00\xE0"_b},
       {{~0u, 0xFF000000u, ~0u, 0xFF000000u, 0xFF000000u, ~0u, 0xFF000000u, ~0u, 0xFF000000u, ~0u, ~0u},
        {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u,
         0xFF000000u, ~0u, ~0u, ~0u}}},
      {"grey 2 bits", 2, 0, 5, {"\x1B\x80"_b}, {{0xFF000000u, 0xFF555555u, 0xFFAAAAAAu, ~0u, 0xFFAAAAAAu}}},
      {"grey 4 bits", 4, 0, 3, {"\x0F\x70"_b}, {{0xFF000000u, ~0u, 0xFF777777u}}},
      {"grey 8 bits", 8, 0, 3, {"\x00\x80\xFF"_b}, {{0xFF000000u, 0xFF808080u, ~0u}}},
      {"palette 1 bit", 1, 3, 9, {"\x5A\x80"_b},
       {{colours[0], colours[1], colours[0], colours[1], colours[1], colours[0], colours[1], colours[0],
         colours[1]}}},
      {"palette 2 bits", 2, 3, 5, {"\x1B\x40"_b}, {{colours[0], colours[1], colours[2], colours[3], colours[1]}}},
      {"palette 4 bits", 4, 3, 3, {"\x21\x00"_b}, {{colours[2], colours[1], colours[0]}}},
      {"palette 8 bits", 8, 3, 4, {"\x02\x00\x01\x07"_b},
       {{colours[2], colours[0], colours[1], colours[3]}}},
      // Rows whose whole bytes are one value, then a part of a byte.
      {"grey 1 bit, bytes alike", 1, 0, 19, {"\x5A\x5A\x40"_b},
       {{0xFF000000u, ~0u, 0xFF000000u, ~0u, ~0u, 0xFF000000u, ~0u, 0xFF000000u, 0xFF000000u, ~0u,
         0xFF000000u, ~0u, ~0u, 0xFF000000u, ~0u, 0xFF000000u, 0xFF000000u, ~0u, 0xFF000000u}}},
      {"palette 2 bits, bytes alike", 2, 3, 13, {"\x1B\x1B\x1B\x40"_b},
       {{colours[0], colours[1], colours[2], colours[3], colours[0], colours[1], colours[2], colours[3],
         colours[0], colours[1], colours[2], colours[3], colours[1]}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int height = int(c.rows.size());
    const std::string png = StoredPng(c.width, height, c.depth, c.colorType, c.rows, c.colorType == 3 ? palette : "");
    TPixelImage image;
    ASSERT_EQ(DecodeImage(png, image), TImageCodecStatus::Ok);
    ASSERT_EQ(image.Width(), c.width);
    ASSERT_EQ(image.Height(), height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < c.width; ++x) EXPECT_EQ(image.Pixel(x, y), c.pixels[y][x]) << x << "," << y;
    TPixelImage reduced;
    ASSERT_EQ(DecodeImageScaled(png, {1, 2}, reduced), TImageCodecStatus::Ok);
    EXPECT_LE(MaxChannelDiff(reduced.Pixel(0, 0), BlockAverage(image, 0, 0, 2)), 1);
  }
}

// An uncompressed bilevel TIFF of 11 x 2 pixels (rows 0xA5 0x60 and 0x00 0xE0), with 0 as white
// or as black.
TEST(ImageCodecs, BilevelTiffDecodesEveryPixel) {
  const std::string bits = std::string("\xA5\x60\x00\xE0", 4);
  const std::uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
  for (int photometric : {0, 1}) {
    SCOPED_TRACE(photometric);
    std::string tiff("II*\0\x08\0\0\0", 8);
    const int entries[][3] = {{256, 3, 11}, {257, 3, 2},   {258, 3, 1},   {259, 3, 1},  {262, 3, photometric},
                              {273, 4, 0},  {277, 3, 1},   {278, 3, 2},   {279, 4, 4}};
    const std::uint32_t stripAt = 8 + 2 + 12 * 9 + 4;
    tiff += char(9), tiff += '\0';
    for (const auto& e : entries) {
      std::uint32_t value = e[0] == 273 ? stripAt : std::uint32_t(e[2]);
      for (int v : {e[0] & 255, e[0] >> 8, e[1], 0, 1, 0, 0, 0}) tiff += char(v);
      for (int k = 0; k < 4; ++k) tiff += char(value >> (8 * k) & 255);
    }
    tiff += std::string(4, '\0') + bits;
    TPixelImage image;
    ASSERT_EQ(DecodeImage(tiff, image), TImageCodecStatus::Ok);
    ASSERT_EQ(image.Width(), 11);
    ASSERT_EQ(image.Height(), 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 11; ++x) {
        bool set = std::uint8_t(bits[std::size_t(y * 2 + x / 8)]) >> (7 - x % 8) & 1;
        EXPECT_EQ(image.Pixel(x, y), set == (photometric == 1) ? kWhite : kBlack) << x << "," << y;
      }
  }
}

// A GIF that keeps transparency leaves out the pixels less than half opaque through a transparent
// colour (a GIF89a): this decoder and ImageMagick read it back. Without it the pixels are opaque.
TEST(ImageCodecs, GifKeepsTransparencyWhenAsked) {
  QB_REQUIRE_TOOL("convert");
  // Few colours take an exact palette; a gradient of thousands is reduced and still keeps its
  // transparent square; an indexed palette with a transparent entry is kept as given.
  TPixelImage few(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      few.SetPixel(x, y, x < 4 ? 0xFF102030u : x == 4 ? 0x7FFF0000u : x == 5 ? 0x80FF0000u : 0u);
  TPixelImage many(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      many.SetPixel(x, y, x < 8 && y < 8 ? 0x00FFFFFFu : 0xFF000000u | std::uint32_t(x * 4) << 16 | std::uint32_t(y * 4) << 8 | 0x40u);
  const std::vector<std::uint32_t> palette = {0xFF102030u, 0xFFFF0000u, 0x00000000u};
  struct {
    const char* name;
    const TPixelImage& image;
    const std::vector<std::uint32_t>* palette;
    std::pair<int, int> clear, opaque;
    int tolerance;
  } cases[] = {{"few", few, nullptr, {4, 1}, {5, 1}, 0},
               {"many", many, nullptr, {3, 3}, {40, 20}, 40},
               {"palette", few, &palette, {7, 2}, {0, 3}, 0}};
  TTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TImageEncodeOptions options;
    options.withAlpha = true;
    options.palette = c.palette;
    std::string gif;
    ASSERT_EQ(EncodeImage(c.image, TImageFileFormat::Gif, gif, options), TImageCodecStatus::Ok);
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    TPixelImage decoded;
    ASSERT_EQ(DecodeImage(gif, decoded), TImageCodecStatus::Ok);
    auto [cx, cy] = c.clear;
    auto [ox, oy] = c.opaque;
    EXPECT_EQ(decoded.Pixel(cx, cy) >> 24, 0u);
    EXPECT_EQ(decoded.Pixel(ox, oy) >> 24, 0xFFu);
    EXPECT_LE(MaxChannelDiff(decoded.Pixel(ox, oy), c.image.Pixel(ox, oy) | 0xFF000000u), c.tolerance);
    // ImageMagick sees the same pixels transparent and opaque.
    String file = dir.File(Utf8ToString(std::string(c.name) + ".gif"));
    WriteTestFile(file, gif);
    auto alphaAt = [&](int x, int y) {
      return RunTool("convert '" + StringToUtf8(file) + "' -format '%[fx:int(255*p{" + std::to_string(x) +
                     "," + std::to_string(y) + "}.a)]' info:");
    };
    EXPECT_EQ(alphaAt(cx, cy), "0");
    EXPECT_EQ(alphaAt(ox, oy), "255");
    // Asked for no transparency, every pixel is opaque.
    options.withAlpha = false;
    ASSERT_EQ(EncodeImage(c.image, TImageFileFormat::Gif, gif, options), TImageCodecStatus::Ok);
    ASSERT_EQ(DecodeImage(gif, decoded), TImageCodecStatus::Ok);
    EXPECT_EQ(decoded.Pixel(cx, cy) >> 24, 0xFFu);
  }
}

// A TIFF's unassociated alpha: translucent pixels keep the colours stored with them, on the first
// page and on later ones.
TEST(ImageCodecs, TiffUnassociatedAlphaKeepsExactColours) {
  const std::uint32_t colours[] = {0x28C03020u, 0x01FF0180u, 0x800AC85Au, 0xFF123456u,
                                   0xFE654321u, 0x10FFFFFFu, 0x05000000u, 0x7F7F7F7Fu};
  TPixelImage source(4, 2);
  for (int i = 0; i < 8; ++i) source.SetPixel(i % 4, i / 4, colours[i]);
  TImageEncodeOptions options;
  options.withAlpha = true;
  const TPixelImage* pages[] = {&source, &source};
  std::string tiff;
  ASSERT_EQ(EncodeTiffPages(pages, options, tiff), TImageCodecStatus::Ok);
  for (int page : {0, 1}) {
    SCOPED_TRACE(page);
    TPixelImage decoded;
    ASSERT_EQ(DecodeImageFrame(tiff, page, decoded), TImageCodecStatus::Ok);
    ASSERT_EQ(decoded.Width(), 4);
    ASSERT_EQ(decoded.Height(), 2);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(decoded.Pixel(i % 4, i / 4), colours[i]) << i;
  }
  // 16 bits a sample, uncompressed: the first two colours, each sample 257 times its byte.
  std::string wide("II*\0\x08\0\0\0\x0B\0", 10);
  const auto add = [&wide](std::initializer_list<std::uint32_t> values, int bytes) {
    for (std::uint32_t v : values)
      for (int i = 0; i < bytes; ++i) wide.push_back(char(v >> (8 * i)));
  };
  // Tag, type (3 short, 4 long), count, value; then no next directory.
  const std::uint32_t entries[][4] = {{256, 3, 1, 2},   {257, 3, 1, 1},   {258, 3, 4, 146}, {259, 3, 1, 1},
                                      {262, 3, 1, 2},   {273, 4, 1, 154}, {277, 3, 1, 4},   {278, 3, 1, 1},
                                      {279, 4, 1, 16},  {284, 3, 1, 1},   {338, 3, 1, 2}};
  for (const auto& e : entries) {
    add({e[0], e[1]}, 2);
    add({e[2], e[3]}, 4);
  }
  add({0}, 4);
  add({16, 16, 16, 16}, 2);
  add({0xC0 * 257, 0x30 * 257, 0x20 * 257, 0x28 * 257, 0xFF * 257, 0x01 * 257, 0x80 * 257, 0x01 * 257}, 2);
  ASSERT_EQ(wide.size(), 170u);
  TPixelImage decoded;
  ASSERT_EQ(DecodeImage(wide, decoded), TImageCodecStatus::Ok);
  ASSERT_EQ(decoded.Width(), 2);
  EXPECT_EQ(decoded.Pixel(0, 0), colours[0]);
  EXPECT_EQ(decoded.Pixel(1, 0), colours[1]);
}

// TIFF compressions: CCITT group 3 and 4 write one bit per pixel (dark below half brightness
// over white), PackBits, LZW and none keep the colours; tiffinfo names each.
TEST(ImageCodecs, TiledTiffDecodesAsItsStripTwin) {
  // A 20 x 12 picture in colour and in grey, written in strips by ImageMagick 6.9.11-60
  //   convert -size 20x12 gradient:red-blue -fill yellow -draw "rectangle 3,2 8,5" -fill white
  //     -draw "point 17,9" -depth 8 -alpha off -compress None tiff_strips.tif
  //   convert tiff_strips.tif -colorspace Gray -depth 8 -compress None tiff_strips_gray.tif
  // and copied into uncompressed 16 x 16 tiles, which reach past its edges, by tiffcp of libtiff
  // 4.5.0: tiffcp -t -w 16 -l 16 tiff_strips.tif tiff_tiled.tif (and the grey one).
  String folder = TestsSourceDir() + u"platform/image/data/";
  for (auto [name, strips] : {std::pair{u"tiff_tiled.tif", u"tiff_strips.tif"},
                              std::pair{u"tiff_tiled_gray.tif", u"tiff_strips_gray.tif"}}) {
    SCOPED_TRACE(StringToUtf8(name));
    const std::string tiled = ReadFileBytes(folder + name);
    const std::string twin = ReadFileBytes(folder + strips);
    TPixelImage image, expected;
    ASSERT_EQ(DecodeImage(twin, expected), TImageCodecStatus::Ok);
    ASSERT_EQ(DecodeImage(tiled, image), TImageCodecStatus::Ok);
    EXPECT_TRUE(image == expected);
    EXPECT_EQ(image.Pixel(17, 9), 0xFFFFFFFFu);
    TPixelImage reduced, reducedTwin;
    ASSERT_EQ(DecodeImageScaled(tiled, {1, 3}, reduced), TImageCodecStatus::Ok);
    ASSERT_EQ(DecodeImageScaled(twin, {1, 3}, reducedTwin), TImageCodecStatus::Ok);
    EXPECT_TRUE(reduced == reducedTwin);
    EXPECT_EQ(reduced.Width(), 7);
  }
}

TEST(ImageCodecs, TiffCompressions) {
  QB_REQUIRE_TOOL("tiffinfo");
  const std::uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
  // Dark grey, light grey, red (dark), yellow (light), black a quarter opaque (light over white).
  const std::uint32_t colours[] = {0xFF202020u, 0xFFE0E0E0u, 0xFFFF0000u, 0xFFFFFF00u, 0x40000000u};
  const std::uint32_t bilevel[] = {kBlack, kWhite, kBlack, kWhite, kWhite};
  TPixelImage source(19, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 19; ++x) source.SetPixel(x, y, colours[(x + 2 * y) % 5]);
  struct {
    TTiffCompression compression;
    const char* scheme;
    bool bilevel;
  } cases[] = {{TTiffCompression::CcittGroup3, "CCITT Group 3", true},
               {TTiffCompression::CcittGroup4, "CCITT Group 4", true},
               {TTiffCompression::PackBits, "PackBits", false},
               {TTiffCompression::Lzw, "LZW", false},
               {TTiffCompression::None, "None", false}};
  TTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme);
    TImageEncodeOptions options;
    options.tiffCompression = c.compression;
    std::string tiff;
    ASSERT_EQ(EncodeImage(source, TImageFileFormat::Tiff, tiff, options), TImageCodecStatus::Ok);
    TPixelImage decoded;
    ASSERT_EQ(DecodeImage(tiff, decoded), TImageCodecStatus::Ok);
    ASSERT_EQ(decoded.Width(), 19);
    ASSERT_EQ(decoded.Height(), 7);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 19; ++x) {
        std::size_t k = std::size_t((x + 2 * y) % 5);
        EXPECT_EQ(decoded.Pixel(x, y), c.bilevel ? bilevel[k] : colours[k] | 0xFF000000u) << x << "," << y;
      }
    String file = dir.File(u"page.tif");
    WriteTestFile(file, tiff);
    std::string info = RunTool("tiffinfo '" + StringToUtf8(file) + "'");
    EXPECT_NE(info.find(std::string("Compression Scheme: ") + c.scheme), std::string::npos) << info;
    EXPECT_EQ(info.find("Bits/Sample: 1") != std::string::npos, c.bilevel) << info;
  }
}
