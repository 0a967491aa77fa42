// TDeviceContext: text placement, background cells, widths and metrics. Glyphs are rasterised by
// the back end.
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/DeviceContext_p.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

// Takes text measurements from the selected font alone and draws strings onto the context's
// surface. Drawing runs through ExtTextOut, which measures the run, turns the alignment flags into
// offsets from the reference point, paints the background and then the glyphs. The glyphs are a
// region filled with the text colour or, for ANTIALIASED_QUALITY, an image blended pixel by pixel.
// The background cell and both glyph paths use the same two offsets, which keeps them lined up
// when the font is turned.
TTextMetric TDeviceContext::GetTextMetrics() const { return FontTextMetrics(FState.Font); }

TSize TDeviceContext::GetTextExtent(const String& text) const {
  return FontTextExtent(FState.Font, text);
}

int TDeviceContext::GetCharWidth(char16_t ch) const {
  return FontTextWidth(FState.Font, String(1, ch));
}

void TDeviceContext::TextOut(int x, int y, const String& text) {
  ExtTextOut(x, y, 0, nullptr, text, nullptr);
}

bool TDeviceContext::GetOutlineTextMetrics(TOutlineTextMetric& metric) const {
  metric.EMSquare = FontEmSquare(FState.Font);
  metric.TextMetric = FontTextMetrics(FState.Font);
  // A font without outlines has an em square of 0 and gives false, though TextMetric is filled in
  // even then.
  return metric.EMSquare != 0;
}

TABC TDeviceContext::GetCharABCWidths(char16_t ch) const { return FontCharABC(FState.Font, ch); }

namespace {

// The corners of a text cell turned around (x, y).
std::vector<TPointF> TurnedCell(int x, int y, double left, double top, double right, double bottom,
                                double degrees) {
  double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  std::vector<TPointF> out;
  // Since y grows downwards, v * c is added and u * s subtracted: at 90 degrees the offset (10, 0)
  // lands at (x, y - 10), a counter-clockwise turn.
  for (auto [u, v] : {std::pair{left, top}, {right, top}, {right, bottom}, {left, bottom}})
    out.push_back({x + u * c + v * s, y - u * s + v * c});
  return out;
}

std::uint32_t TextArgb(TColorRef c) {
  return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Source s over destination d, both 0xAARRGGBB with straight alpha.
std::uint32_t BlendOver(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t sa = s >> 24;
  // Beyond saving work, this keeps oa above 0 for the division below.
  if (sa == 0) return d;
  if (sa == 255) return s;
  // Over an opaque pixel the result stays opaque: sa = 128 and da = 255 give rest = 127 and oa =
  // 255.
  const std::uint32_t da = d >> 24, rest = da * (255 - sa) / 255, oa = sa + rest;
  std::uint32_t out = oa << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t c = (((s >> shift) & 0xFF) * sa + ((d >> shift) & 0xFF) * rest + oa / 2) / oa;
    out |= std::min<std::uint32_t>(c, 255) << shift;
  }
  return out;
}

}  // namespace

void TDeviceContext::ExtTextOut(int x, int y, unsigned options, const TRect* rect,
                                const String& text, const std::vector<int>* dx) {
  if (!FSurface) return;
  const TLogFont& font = FState.Font;
  TTextMetric tm = FontTextMetrics(font);
  // A list shorter than the text is dropped whole, so the loop below can index it for each
  // character.
  if (dx && dx->size() < text.size()) dx = nullptr;
  int width = 0;
  if (dx)
    for (size_t i = 0; i < text.size(); ++i) width += (*dx)[i];
  else
    width = FontTextWidth(font, text);
  unsigned align = FState.TextAlign;
  if (align & TA_UPDATECP) {
    x = FState.Position.X;
    y = FState.Position.Y;
  }
  int along = 0;
  // TA_CENTER contains the TA_RIGHT bit, so it is compared whole and tested first.
  if ((align & TA_CENTER) == TA_CENTER) along = -(width / 2);
  else if (align & TA_RIGHT) along = -width;
  // With ascent 12 and descent 3, TA_BOTTOM gives down = -3 and a cell from y - 15 to y.
  int down = tm.Ascent;
  if ((align & TA_BASELINE) == TA_BASELINE) down = 0;
  else if (align & TA_BOTTOM) down = -tm.Descent;
  if (align & TA_UPDATECP) {
    if ((align & TA_CENTER) == TA_CENTER) {
    } else if (align & TA_RIGHT) {
      FState.Position.X = x - width;
    } else {
      FState.Position.X = x + width;
    }
  }

  bool clipped = rect && (options & ETO_CLIPPED);
  auto limited = [&](TRegion area) {
    if (clipped) area.ClipTo(*rect);
    return area;
  };
  TLogBrush back{BS_SOLID, FState.BkColor, 0};
  if (rect && (options & ETO_OPAQUE)) PaintBrush(TRegion(*rect), back, R2_COPYPEN);
  // A rectangle already filled by ETO_OPAQUE replaces the text's own cell.
  if (FState.BkMode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
    TRegion cell;
    if (font.Escapement % 3600 == 0) {
      cell = TRegion(TRect{x + along, y + down - tm.Ascent, x + along + width, y + down + tm.Descent});
    } else {
      TFigure turned{TurnedCell(x, y, along, down - tm.Ascent, along + width, down + tm.Descent,
                                font.Escapement / 10.0),
                     true};
      cell = RasterizeFill({turned}, false, ClipBox());
    }
    PaintBrush(limited(cell), back, R2_COPYPEN);
  }
  // Comes after the background, so an empty string can still fill rect.
  if (text.empty()) return;
  TRect box = clipped ? IntersectRect(ClipBox(), *rect) : ClipBox();
  const bool rightToLeft = (options & ETO_RTLREADING) || (align & TA_RTLREADING);
  if (font.Quality == ANTIALIASED_QUALITY) {
    TRect cell;
    const TPixelImage smooth =
        RasterizeSmoothText(font, TextArgb(FState.TextColor), text, x, y, along, down, dx, box, cell, rightToLeft);
    if (cell.IsEmpty()) return;
    const TPoint org = FState.ViewportOrg;
    for (const TRect& r : Visible(limited(TRegion(cell))).Rects())
      for (int py = r.Top; py < r.Bottom; ++py) {
        // The rows visited are in surface coordinates, while cell is relative to the viewport
        // origin: with org.Y = 10 and cell.Top = 5, surface row 15 reads image row 0.
        const std::uint32_t* from = smooth.ScanLine(py - org.Y - cell.Top);
        std::uint32_t* to = FSurface->ScanLine(py);
        for (int px = r.Left; px < r.Right; ++px)
          to[px] = BlendOver(from[px - org.X - cell.Left], to[px]);
      }
    return;
  }
  TRegion glyphs = RasterizeText(font, text, x, y, along, down, dx, box, rightToLeft);
  PaintBrush(limited(glyphs), TLogBrush{BS_SOLID, FState.TextColor, 0}, R2_COPYPEN);
}
