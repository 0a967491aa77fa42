// Photo-like test pictures of the benchmarks.
#include "BenchPhotos.h"

#include <cmath>
#include <cstdint>

// Computes each pixel from sine and cosine waves plus pseudo-random noise. The generator starts
// from variant and runs on from row to row, so equal arguments give the same picture.
TPixelImage PhotoLikeImage(int width, int height, int variant) {
  TPixelImage image(width, height);
  std::uint32_t seed = 12345u + std::uint32_t(variant);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = image.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top four bits give noise from -8 to 7, shared by all three channels.
      int noise = int(seed >> 28) - 8;
      int r = int(128 + 90 * std::sin((x + 97 * variant) / 350.0) + noise);
      int g = int(110 + 70 * std::cos(y / 260.0 + x / 900.0 + variant) + noise);
      int b = int(100 + 60 * std::sin((x + y) / 500.0 - variant) + noise);
      auto c = [](int v) { return std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
      row[x] = 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
    }
  }
  return image;
}
