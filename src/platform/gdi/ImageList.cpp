// Image lists over TPixelImage.
#include "platform/gdi/ImageList.h"

#include "platform/gdi/RasterGraphics.h"

#include <algorithm>

// Keeps equally sized images and tells registered handlers when the set changes. Wider pictures
// are cut into cells as they are added, and drawing works on a copy of the stored cell, blended
// onto a canvas. Width and height are at least 1, which keeps the division in Add valid. Change
// handlers run after edits, free handlers from the destructor.
TCustomImageList::TCustomImageList(int width, int height)
    : FWidth(std::max(1, width)), FHeight(std::max(1, height)) {}

// Handlers are not copied: they stay with the list they were registered on.
TCustomImageList::TCustomImageList(const TCustomImageList& other)
    : FWidth(other.FWidth), FHeight(other.FHeight), FImages(other.FImages) {}

TCustomImageList& TCustomImageList::operator=(const TCustomImageList& other) {
  if (this == &other) return *this;
  FWidth = other.FWidth;
  FHeight = other.FHeight;
  FImages = other.FImages;
  return *this;
}

TCustomImageList::~TCustomImageList() {
  // A handler may unregister notices; each runs from a copy taken first.
  const auto notices = std::move(FFreeNotices);
  FFreeNotices.clear();
  for (const auto& [id, handler] : notices)
    if (handler) handler();
}

// Drops every image, even if the size stays the same, since stored cells have the old dimensions.
void TCustomImageList::SetSize(int width, int height) {
  FWidth = std::max(1, width);
  FHeight = std::max(1, height);
  FImages.clear();
  Changed();
}

int TCustomImageList::Add(const TPixelImage& image) {
  int first = Count();
  // With 16-pixel cells, a 50-pixel-wide image gives 50 / 16 = 3 parts and its last 2 columns are
  // dropped; one narrower than a cell still gives one part.
  int parts = std::max(1, image.Width() / FWidth);
  for (int p = 0; p < parts; ++p) {
    TPixelImage part(FWidth, FHeight);
    for (int y = 0; y < FHeight && y < image.Height(); ++y)
      for (int x = 0; x < FWidth && p * FWidth + x < image.Width(); ++x)
        part.SetPixel(x, y, image.Pixel(p * FWidth + x, y));
    FImages.push_back(std::move(part));
  }
  Changed();
  return first;
}

int TCustomImageList::AddMasked(const TPixelImage& image, TColor maskColor) {
  TPixelImage copy = image;
  std::uint32_t mask = ColorToArgb(maskColor) & 0xFFFFFF;
  for (int y = 0; y < copy.Height(); ++y) {
    std::uint32_t* row = copy.ScanLine(y);
    // Alpha is ignored in the match, and a matching pixel becomes 0, alpha included.
    for (int x = 0; x < copy.Width(); ++x)
      if ((row[x] & 0xFFFFFF) == mask) row[x] = 0;
  }
  return Add(copy);
}

// Later images move down by one index; an index out of range changes nothing and notifies nobody.
void TCustomImageList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  FImages.erase(FImages.begin() + index);
  Changed();
}

void TCustomImageList::Clear() {
  FImages.clear();
  Changed();
}

const TPixelImage& TCustomImageList::Image(int index) const {
  static const TPixelImage kEmpty;
  return index >= 0 && index < Count() ? FImages[static_cast<size_t>(index)] : kEmpty;
}

void TCustomImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
  if (index < 0 || index >= Count()) return;
  TPixelImage image = FImages[static_cast<size_t>(index)];
  if (!enabled) {
    for (int iy = 0; iy < image.Height(); ++iy) {
      std::uint32_t* row = image.ScanLine(iy);
      for (int ix = 0; ix < image.Width(); ++ix) {
        std::uint32_t p = row[ix];
        // The weights add up to 100, so grey stays within 0 to 255: pure red gives 255 * 30 / 100
        // = 76.
        std::uint32_t g = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
        row[ix] = (p & 0xFF000000u) | (g << 16) | (g << 8) | g;
      }
    }
  }
  DrawImageBlended(canvas, Bounds(x, y, FWidth, FHeight), image);
}

void TCustomImageList::GetBitmap(int index, TBitmap& bitmap) const {
  bitmap.SetSize(FWidth, FHeight);
  // SetSize keeps old pixels that fit, so they are painted over; a bad index leaves plain white.
  bitmap.Image().Fill(0xFFFFFFFFu);
  if (index >= 0 && index < Count()) Draw(bitmap.Canvas(), 0, 0, index);
  bitmap.Modified();
}

int TCustomImageList::RegisterChanges(std::function<void()> handler) {
  int id = FNextLink++;
  FLinks[id] = std::move(handler);
  return id;
}

void TCustomImageList::UnRegisterChanges(int id) { FLinks.erase(id); }

int TCustomImageList::RegisterFreeNotify(std::function<void()> handler) {
  // Shares its counter with RegisterChanges, so the two kinds never get the same id from it.
  const int id = FNextLink++;
  FFreeNotices[id] = std::move(handler);
  return id;
}

void TCustomImageList::UnRegisterFreeNotify(int id) { FFreeNotices.erase(id); }

void TCustomImageList::Changed() {
  for (auto& [id, handler] : FLinks)
    if (handler) handler();
}
