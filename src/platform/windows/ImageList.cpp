// Image lists.
#include "platform/windows/ImageList.h"

#include <algorithm>

// Sizes below 1 become 1.
TImageList::TImageList(int width, int height)
    : FWidth(std::max(width, 1)), FHeight(std::max(height, 1)) {}

void TImageList::SetSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == FWidth && height == FHeight) return;
  FWidth = width;
  FHeight = height;
  // Stored images have the old size, and the list holds a single size, so they go; an unchanged
  // size returns above and keeps them.
  FImages.clear();
}

int TImageList::Add(const TPixelImage& image) {
  TPixelImage copy(FWidth, FHeight);
  // A 20x10 image in a 16x16 list copies 16 pixels of each of its 10 rows.
  int w = std::min(FWidth, image.Width()), h = std::min(FHeight, image.Height());
  for (int y = 0; y < h; ++y) std::copy_n(image.ScanLine(y), w, copy.ScanLine(y));
  FImages.push_back(std::move(copy));
  return Count() - 1;
}

bool TImageList::GetImage(int index, TPixelImage& image) const {
  if (index < 0 || index >= Count()) return false;
  image = FImages[static_cast<std::size_t>(index)];
  return true;
}
