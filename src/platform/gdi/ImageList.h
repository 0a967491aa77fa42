// Image lists: numbered images of one size, drawn with their transparency.
#pragma once

#include "platform/gdi/Graphics.h"

#include <functional>
#include <map>
#include <vector>

class TCustomImageList {
public:
  explicit TCustomImageList(int width = 16, int height = 16);
  // A copy takes the images, not the links of the list it copies.
  TCustomImageList(const TCustomImageList& other);
  TCustomImageList& operator=(const TCustomImageList& other);
  // Runs the free notices.
  ~TCustomImageList();
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Count() const { return static_cast<int>(FImages.size()); }
  // Changes the size; the list is emptied.
  void SetSize(int width, int height);
  // Adds the image, cut into as many images as its width holds (at least one); the index of the
  // first. Parts beyond the image are transparent.
  int Add(const TPixelImage& image);
  // As Add, with the pixels of maskColor made transparent.
  int AddMasked(const TPixelImage& image, TColor maskColor);
  void Delete(int index);
  void Clear();
  // The image at index; an empty image for an index out of range.
  const TPixelImage& Image(int index) const;
  // Draws image index at (x, y), blended over the canvas; a disabled image is drawn grey.
  // Nothing for an index out of range.
  void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;
  // The image at index as an opaque bitmap over the canvas colour white.
  void GetBitmap(int index, TBitmap& bitmap) const;

  // Change links: handlers called after every change. RegisterChanges returns the link's id.
  int RegisterChanges(std::function<void()> handler);
  void UnRegisterChanges(int id);
  // Free notices: handlers called when the list goes, so that holders of a reference drop it.
  // RegisterFreeNotify returns the notice's id.
  int RegisterFreeNotify(std::function<void()> handler);
  void UnRegisterFreeNotify(int id);

private:
  void Changed();
  int FWidth, FHeight;
  std::vector<TPixelImage> FImages;
  std::map<int, std::function<void()>> FLinks;
  std::map<int, std::function<void()>> FFreeNotices;
  int FNextLink = 1;
};
