// Shared helpers of the GDI+ wrapper tests: a path of our own to pass where the wrapper takes
// one, a canvas to draw on, and pixels read as text.
#pragma once

#include "imaging/gdiplus/GdiPlus.h"

#include <string>

// A path built through the flat API; the wrapper only receives paths.
class TTestPath : public TGPGraphicsPath {
public:
  static std::shared_ptr<TTestPath> Create(GpFillMode fillMode = FillModeAlternate) {
    GpPath* native = nullptr;
    GdipCheck(GdipCreatePath(fillMode, &native));
    return std::shared_ptr<TTestPath>(new TTestPath(native));
  }
  ~TTestPath() override { (void)GdipDeletePath(Native()); }
  GpPath* Native() const { return static_cast<GpPath*>(GetNativeHandle()); }
  void AddRectangle(float x, float y, float w, float h) {
    GdipCheck(GdipAddPathRectangle(Native(), x, y, w, h));
  }
  void AddEllipse(float x, float y, float w, float h) {
    GdipCheck(GdipAddPathEllipse(Native(), x, y, w, h));
  }
  void AddLine(float x1, float y1, float x2, float y2) {
    GdipCheck(GdipAddPathLine(Native(), x1, y1, x2, y2));
  }

private:
  explicit TTestPath(GpPath* native) : TGPGraphicsPath(native) {}
};

// A pixel image with a graphics object on it.
struct TTestCanvas {
  TPixelImage image;
  IGPGraphics g;
  TTestCanvas(int w, int h, ARGB background = 0xFFFFFFFFu) : image(w, h) {
    image.Fill(background);
    g = TGPGraphics::Create(image);
  }
  ARGB At(int x, int y) const { return image.Pixel(x, y); }
  // Row y from x0 to x1 (exclusive): '#' where the pixel is ink, '.' elsewhere.
  std::string Row(int y, ARGB ink, int x0 = 0, int x1 = -1) const {
    std::string out;
    for (int x = x0; x < (x1 < 0 ? image.Width() : x1); ++x) out += image.Pixel(x, y) == ink ? '#' : '.';
    return out;
  }
  std::string Column(int x, ARGB ink, int y0 = 0, int y1 = -1) const {
    std::string out;
    for (int y = y0; y < (y1 < 0 ? image.Height() : y1); ++y) out += image.Pixel(x, y) == ink ? '#' : '.';
    return out;
  }
};

// Each channel within tolerance.
inline bool Near(ARGB a, ARGB b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}
