// Helpers of the mini-HTML tests: one renderer call with the usual arguments, and pixel probes.
#pragma once

#include "controls/foundation/HtmlRenderer.h"

#include <algorithm>

// Bounds of the pixels within that match; all zero when none.
template <class Match>
TRect InkBounds(const TPixelImage& image, const TRect& within, Match match) {
  TRect r{within.Right, within.Bottom, within.Left - 1, within.Top - 1};
  for (int y = within.Top; y < within.Bottom; ++y)
    for (int x = within.Left; x < within.Right; ++x)
      if (match(image.Pixel(x, y)))
        r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
             std::max(r.Bottom, y + 1)};
  return r.Right <= r.Left ? TRect{} : r;
}

// A white bitmap with the host font (Arial, -16, black) and the results of one call.
struct THtmlProbe {
  TBitmap bitmap;
  // inputs
  TRect rect{0, 0, 400, 200};
  const TCustomImageList* images = nullptr;
  int hitX = -1, hitY = -1, focus = -1, hover = -1;
  bool hitTestOnly = false, measureOnly = false, hoverOn = false, wordWrap = true;
  TColor urlColor = clBlue, hoverColor = clNone, hoverFontColor = clNone;
  THTMLPictureCache* cache = nullptr;
  TPictureContainer* container = nullptr;
  // outputs
  String href, plain, focusHref;
  int extentX = -7, extentY = -7, anchors = -7, hitIndex = -7;
  TRect hitRect{-5, -5, -5, -5};
  bool result = false;

  explicit THtmlProbe(int w = 400, int h = 200) : bitmap(w, h) {
    rect = {0, 0, w, h};
    Font().SetName(u"Arial");
    Font().SetHeight(-16);
    Font().SetColor(clBlack);
  }
  // A probe that only measures in a w × h rectangle: a measure draws nothing, so its bitmap
  // stays small however large the rectangle.
  struct TMeasureOnly {};
  THtmlProbe(int w, int h, TMeasureOnly) : THtmlProbe(8, 8) { rect = {0, 0, w, h}; }
  TCanvas& Canvas() { return bitmap.Canvas(); }
  TFont& Font() { return bitmap.Canvas().Font(); }

  bool Run(const String& text) {
    result = DrawHtmlText(Canvas(), text, rect, images, hitX, hitY, focus, hover, 2, hitTestOnly,
                          measureOnly, false, false, true, hoverOn, wordWrap, 1.0, urlColor,
                          hoverColor, hoverFontColor, clGray, href, plain, focusHref, extentX,
                          extentY, anchors, hitIndex, hitRect, cache, container, 0, false);
    return result;
  }
  bool Measure(const String& text) {
    measureOnly = true;
    bool r = Run(text);
    measureOnly = false;
    return r;
  }
  // The anchor hit at (x, y) in hit-test mode.
  bool HitTest(const String& text, int x, int y) {
    hitX = x;
    hitY = y;
    hitTestOnly = true;
    bool r = Run(text);
    hitTestOnly = false;
    return r;
  }
  int TextWidth(const String& s) { return Canvas().TextWidth(s); }
  int Gh() { return Canvas().TextHeight(u"gh"); }

  std::uint32_t Pixel(int x, int y) const { return bitmap.Image().Pixel(x, y); }
  // Bounds of pixels of exactly this colour (0xAARRGGBB); all zero when none.
  TRect Ink(std::uint32_t argb, const TRect& within) const {
    return InkBounds(bitmap.Image(), within, [&](std::uint32_t p) { return p == argb; });
  }
  TRect Ink(std::uint32_t argb) const {
    return Ink(argb, {0, 0, bitmap.Width(), bitmap.Height()});
  }
  // Bounds of every pixel that is not white.
  TRect AnyInk(const TRect& within) const {
    return InkBounds(bitmap.Image(), within, [](std::uint32_t p) { return p != 0xFFFFFFFFu; });
  }
};

inline constexpr std::uint32_t kArgbBlack = 0xFF000000u;
inline constexpr std::uint32_t kArgbRed = 0xFFFF0000u;
inline constexpr std::uint32_t kArgbBlue = 0xFF0000FFu;
