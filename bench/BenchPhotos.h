// Photo-like test pictures of the benchmarks: smooth colour waves with noise, which JPEG
// compresses about as it does a real photo.
#pragma once

#include "platform/image/PixelImage.h"

// variant shifts the waves and the noise, so that several pictures differ in every pixel.
TPixelImage PhotoLikeImage(int width, int height, int variant = 0);
