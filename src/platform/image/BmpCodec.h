// Bitmap files (.bmp) for TBitmap and icons: the BMP codec of ImageCodecs.h, raising instead of
// returning a status.
#pragma once

#include "platform/image/PixelImage.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads a bitmap file image (file header first). Uncompressed 1, 4, 8, 16, 24 and 32-bit
// images and bit-field images are read; pixels come out opaque. Anything malformed or claiming
// more pixel data than it holds raises EInvalidGraphic "Bitmap image is not valid".
TPixelImage ReadBmp(const std::uint8_t* data, std::size_t size);
// A bottom-up 24-bit file image; the alpha byte is dropped.
std::string WriteBmp(const TPixelImage& image);
