// Picture files for the thumbnail tests: solid-colour JPEGs with or without an Exif thumbnail.
#pragma once

#include "platform/image/PixelImage.h"
#include "platform/runtime/String.h"

#include <cstdint>
#include <string>

namespace thumbnail_test {

// A solid JPEG of the given size and colour (0xRRGGBB).
std::string SolidJpeg(int width, int height, std::uint32_t rgb);

struct TExifJpeg {
  int width = 400, height = 300;  // the main picture
  std::uint32_t rgb = 0x0000FF;
  bool jfifFirst = false;         // an APP0 (JFIF) segment of 16 bytes before the APP1
  bool bigEndian = false;
  bool withThumbnail = true;      // IFD1 present
  std::uint16_t compression = 6;
  int thumbWidth = 160, thumbHeight = 120;
  std::uint32_t thumbRgb = 0xFF0000;
  std::int64_t thumbLength = -1;  // the length IFD1 gives; -1 for the thumbnail's own
  // The Exif pixel dimensions: X as SHORT or LONG, Y as LONG; 0 leaves the tag out.
  std::uint32_t pixelX = 0, pixelY = 0;
  bool pixelXShort = true;
};
std::string ExifJpeg(const TExifJpeg& shape);

// The colour of a pixel as 0xRRGGBB.
inline std::uint32_t Rgb(const TPixelImage& image, int x, int y) {
  return image.Pixel(x, y) & 0xFFFFFF;
}
// True when every channel is within tolerance of rgb.
bool Near(std::uint32_t actual, std::uint32_t rgb, int tolerance = 40);

}  // namespace thumbnail_test
