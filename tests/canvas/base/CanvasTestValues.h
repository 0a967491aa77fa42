// Names the canvas tests share: pixel colours (0xAARRGGBB, as paint targets hold them) and the
// point types of paths, one letter each.
#pragma once

#include "canvas/path/FlexPath.h"
#include "support/TestColors.h"

#include <cstdint>

constexpr std::uint32_t kGray = 0xFF808080;

constexpr TPointType N = ptNode, E = ptEndNode, C = ptEndNodeClose, K = ptControl;
