// Rows of 32-bit 0xAARRGGBB pixels to and from rows of three-byte pixels (blue, green, red in
// that order in memory, as bitmaps store them), and three-byte pixels with red and blue swapped.
// Runs of any length; the regions must not overlap.
#pragma once

#include <cstddef>
#include <cstdint>

// count pixels as 3 * count bytes: blue, green, red of each (alpha dropped).
void PixelsToBgr(const std::uint32_t* pixels, std::size_t count, std::uint8_t* out);
// 3 * count bytes of blue, green, red as count opaque 0xFFRRGGBB pixels.
void BgrToPixels(const std::uint8_t* bytes, std::size_t count, std::uint32_t* out);
// 3 * count bytes with the first and third byte of each pixel swapped (blue, green, red as red,
// green, blue, and back).
void SwapBgrRgb(const std::uint8_t* bytes, std::size_t count, std::uint8_t* out);
