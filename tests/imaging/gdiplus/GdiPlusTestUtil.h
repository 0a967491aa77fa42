// Shared helpers of the GDI+ wrapper tests: a path of our own to pass where the wrapper takes
// one, a canvas to draw on, and pixels read as text.
#pragma once

#include "imaging/gdiplus/GdiPlus.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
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
inline bool NearArgb(ARGB a, ARGB b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// A font and a string format made through the flat API; the wrapper only receives them.
class TTestFont : public TGPFont {
public:
  static std::shared_ptr<TTestFont> Create(const char16_t* family, float emSize,
                                           GpUnit unit = UnitPixel, int style = 0) {
    GpFontFamily* f = nullptr;
    GdipCheck(GdipCreateFontFamilyFromName(family, nullptr, &f));
    GpFont* native = nullptr;
    GpStatus status = GdipCreateFont(f, emSize, style, unit, &native);
    (void)GdipDeleteFontFamily(f);
    GdipCheck(status);
    return std::shared_ptr<TTestFont>(new TTestFont(native));
  }
  ~TTestFont() override { (void)GdipDeleteFont(static_cast<GpFont*>(GetNativeHandle())); }

private:
  explicit TTestFont(GpFont* native) : TGPFont(native) {}
};

class TTestStringFormat : public TGPStringFormat {
public:
  static std::shared_ptr<TTestStringFormat> Create(int flags = 0) {
    GpStringFormat* native = nullptr;
    GdipCheck(GdipCreateStringFormat(flags, 0, &native));
    return std::shared_ptr<TTestStringFormat>(new TTestStringFormat(native));
  }
  ~TTestStringFormat() override { (void)GdipDeleteStringFormat(Native()); }
  GpStringFormat* Native() const { return static_cast<GpStringFormat*>(GetNativeHandle()); }
  void SetAlign(int align) { GdipCheck(GdipSetStringFormatAlign(Native(), align)); }
  void SetRanges(std::initializer_list<CharacterRange> ranges) {
    GdipCheck(GdipSetStringFormatMeasurableCharacterRanges(Native(), int(ranges.size()),
                                                           ranges.begin()));
  }

private:
  explicit TTestStringFormat(GpStringFormat* native) : TGPStringFormat(native) {}
};

// The box of the pixels that differ from background, as "x0,y0..x1,y1" (inclusive), or "none".
inline std::string InkBox(const TPixelImage& image, ARGB background = 0xFFFFFFFFu) {
  int x0 = image.Width(), y0 = image.Height(), x1 = -1, y1 = -1;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (image.Pixel(x, y) != background) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) return "none";
  return std::to_string(x0) + "," + std::to_string(y0) + ".." + std::to_string(x1) + "," +
         std::to_string(y1);
}

// The message of the EGdipError that f raises, or "none".
inline String ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EGdipError& e) {
    return e.Message();
  }
  return u"none";
}

// The pixels of the image that are exactly ink.
inline int CountInk(const TPixelImage& image, ARGB ink) {
  int n = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) == ink;
  return n;
}
