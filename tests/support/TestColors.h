// Opaque pixel colours as images hold them (0xAARRGGBB), shared by the tests that read pixels.
#pragma once

#include <cstdint>

constexpr std::uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;
