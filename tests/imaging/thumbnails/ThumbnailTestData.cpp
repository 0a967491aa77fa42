// Picture files for the thumbnail tests.
#include "ThumbnailTestData.h"

#include "imaging/metadata/MetadataTestData.h"
#include "platform/image/ImageCodecs.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace thumbnail_test {

using metadata_test::Segment;

// A failed encode is recorded as a test failure but does not stop the caller, which still gets
// whatever is in out. JPEG is lossy, so compare decoded colours with Near.
std::string SolidJpeg(int width, int height, std::uint32_t rgb) {
  TPixelImage image(width, height);
  image.Fill(0xFF000000u | rgb);
  std::string out;
  EXPECT_EQ(EncodeImage(image, TImageFileFormat::Jpeg, out, 80), TImageCodecStatus::Ok);
  return out;
}

namespace {

// The JPEG's segments after its start-of-image marker, without an APP0 the encoder wrote.
std::string Body(const std::string& jpeg) {
  std::size_t at = 2;
  // The segment length counts its own two bytes but not the marker's: a length of 16 puts the next
  // segment at 4 + 16 = 20.
  if (jpeg.size() > 6 && std::uint8_t(jpeg[2]) == 0xFF && std::uint8_t(jpeg[3]) == 0xE0)
    at = 4 + (std::uint8_t(jpeg[4]) << 8 | std::uint8_t(jpeg[5]));
  return jpeg.substr(at);
}

}  // namespace

std::string ExifJpeg(const TExifJpeg& s) {
  bool be = s.bigEndian;
  auto u16 = [be](std::uint32_t v) { return metadata_test::U16(std::uint16_t(v), be); };
  auto u32 = [be](std::uint32_t v) { return metadata_test::U32(v, be); };
  auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
    // A SHORT sits in the first two bytes of the four-byte value field in either byte order, so
    // the padding follows it.
    std::string field = type == 3 ? u16(value) + std::string(2, '\0') : u32(value);
    return u16(tag) + u16(type) + u32(1) + field;
  };
  int dims = (s.pixelX ? 1 : 0) + (s.pixelY ? 1 : 0);
  // Offsets count from the byte-order mark. With both dimensions present, the Exif IFD is at 26,
  // IFD1 at 26 + 2 + 24 + 4 = 56 and the thumbnail at 98; adding an entry means changing these
  // sums too.
  std::uint32_t exifOffset = 8 + 2 + 12 + 4;
  std::uint32_t ifd1Offset = exifOffset + 2 + 12 * dims + 4;
  std::uint32_t thumbOffset = ifd1Offset + 2 + 3 * 12 + 4;
  std::string thumb = SolidJpeg(s.thumbWidth, s.thumbHeight, s.thumbRgb);

  std::string tiff = (be ? "MM" : "II") + u16(42) + u32(8);
  tiff += u16(1) + entry(0x8769, 4, exifOffset) + u32(s.withThumbnail ? ifd1Offset : 0);
  tiff += u16(dims);
  if (s.pixelX) tiff += entry(0xA002, s.pixelXShort ? 3 : 4, s.pixelX);
  if (s.pixelY) tiff += entry(0xA003, 4, s.pixelY);
  tiff += u32(0);
  if (s.withThumbnail) {
    // The bytes appended are JPEG whatever compression says.
    tiff += u16(3) + entry(0x0103, 3, s.compression) + entry(0x0201, 4, thumbOffset) +
            entry(0x0202, 4, std::uint32_t(s.thumbLength < 0 ? std::int64_t(thumb.size()) : s.thumbLength)) + u32(0);
    tiff += thumb;
  }
  std::string out = "\xFF\xD8";
  if (s.jfifFirst) out += Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
  out += Segment(0xE1, std::string("Exif\0\0", 6) + tiff);
  // Body drops the second start-of-image marker and the encoder's APP0, so a JFIF segment appears
  // only when jfifFirst asks.
  return out + Body(SolidJpeg(s.width, s.height, s.rgb));
}

bool Near(std::uint32_t actual, std::uint32_t rgb, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(int(actual >> shift & 0xFF) - int(rgb >> shift & 0xFF)) > tolerance) return false;
  return true;
}

}  // namespace thumbnail_test
