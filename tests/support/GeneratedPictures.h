// Pictures the tests make that no fixture holds: a large smooth progressive JPEG and a scan of a
// page in fax coding.
#pragma once

#include <cstdint>
#include <string>

// A width x height progressive JPEG of a smooth gradient, as panorama tools write one: its
// coefficients take far more memory than 64 times its bytes.
std::string SmoothProgressiveJpeg(int width, int height);
// A metafile of side x side pixels of count filled layers over the whole picture, each a colour of
// its own, the last one 0x00C08040 (red 0x40, green 0x80, blue 0xC0).
std::string LayeredMetafile(int side, int count);
// A metafile of side x side pixels holding an ellipse filled with a gradient as an office suite
// writes one, clipped to the ellipse's box (the whole picture): two bands, the upper one
// kXorGradientUpper and the lower one kXorGradientLower, XOR-ed on, the ellipse copied in black,
// the bands XOR-ed on again. Over any background the ellipse holds the bands and the corners the
// background. With xorOnly, only the first XOR-ing: the bands XOR-ed on the background.
std::string XorGradientMetafile(int side, bool xorOnly = false);
inline constexpr std::uint32_t kXorGradientUpper = 0x2060C0, kXorGradientLower = 0xC08020;  // 0xRRGGBB
// A baseline JPEG whose frame header claims width x height pixels (its data stays that of its
// own size).
std::string JpegClaiming(std::string jpeg, int width, int height);
// A TIFF of a scanned page of width x height pixels in CCITT Group 4 coding, in one strip as
// scanners write it: white, with lines black lines (3 pixels high) across it, spread down the
// page. Empty when tiffcp (of libtiff's tools) is missing.
std::string FaxScanTiff(int width, int height, int lines);
