// A plain painter composite of placed images and translucent rectangles: the peer that the
// canvas repaint benchmark compares with (the least work a page of photos and memos needs).
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/image/PixelImage.h"

#include <cstdint>
#include <vector>

struct TCompositeItem {
  const TPixelImage* Image = nullptr;  // null: a filled rectangle
  TRect Dest;
  std::uint32_t Fill = 0;  // 0xAARRGGBB of a rectangle
  double Opacity = 1.0;
};

// Fills target with background, then draws the items in order, images stretched
// (nearest neighbour) into their rectangles.
void CompositeWithPainter(TPixelImage& target, std::uint32_t background, const std::vector<TCompositeItem>& items);
