// Small helpers several grid tests share: key codes, texts, a graphic put into a cell, errors
// raised by a grid call and pixel counts.
#pragma once

#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/gdi/Colors.h"
#include "platform/image/PixelImage.h"

#include <algorithm>
#include <string>

constexpr TKey kF2 = VK_F1 + 1;
constexpr TKey kF4 = VK_F1 + 3;

inline std::string Utf8(const String& s) { return StringToUtf8(s); }

// "行" and the row number: the label of a row in the node tests.
inline String RowLabel(int r) { return Utf8ToString("行" + std::to_string(r)); }

// A new graphic of the given kind, owned by cell (c, r).
inline TCellGraphic* AddGraphic(TAdvStringGrid& g, int c, int r, TCellType kind) {
  auto* gr = new TCellGraphic;
  gr->CellType = kind;
  g.SetGraphicObjects(c, r, gr);
  return gr;
}

// The message of the grid error Body raises; empty when it raises none.
template <class F>
String ErrorOf(F Body) {
  try {
    Body();
  } catch (const EAdvGridError& e) {
    return e.Message();
  }
  return {};
}

// The pixels of colour c in the part of r that lies in the image.
inline int CountPixels(const TPixelImage& img, const TRect& r, TColor c) {
  int n = 0;
  for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, img.Height()); ++y)
    for (int x = std::max(r.Left, 0); x < std::min(r.Right, img.Width()); ++x)
      if (img.Pixel(x, y) == ColorToArgb(c)) ++n;
  return n;
}
