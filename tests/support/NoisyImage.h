// An opaque picture of random colours: JPEG compresses it badly, so a small picture makes a
// large file.
#pragma once

#include "platform/image/PixelImage.h"

#include <cstdint>

inline TPixelImage NoisyImage(int width, int height, std::uint32_t seed) {
  TPixelImage image(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = image.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      row[x] = 0xFF000000u | (seed >> 8);
    }
  }
  return image;
}
