// Image lists: equally sized bitmaps addressed by index.
#pragma once

#include "platform/image/PixelImage.h"

#include <vector>

class TImageList {
public:
  TImageList(int width = 16, int height = 16);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Changing the size empties the list.
  void SetSize(int width, int height);
  int Count() const { return static_cast<int>(FImages.size()); }
  // Adds a copy of image, cut or padded (transparent) to the list's size; returns its index.
  int Add(const TPixelImage& image);
  void Clear() { FImages.clear(); }
  // The image at index; false (image left alone) for an index out of range.
  bool GetImage(int index, TPixelImage& image) const;

private:
  int FWidth;
  int FHeight;
  std::vector<TPixelImage> FImages;
};
