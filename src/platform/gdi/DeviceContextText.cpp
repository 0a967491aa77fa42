// TDeviceContext: text placement, background cells, widths and metrics. Glyphs are rasterised by
// the back end.
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/DeviceContext_p.h"

#include <cmath>
#include <numbers>
#include <utility>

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
  return metric.EMSquare != 0;
}

TABC TDeviceContext::GetCharABCWidths(char16_t ch) const { return FontCharABC(FState.Font, ch); }

namespace {

// The corners of a text cell turned around (x, y).
std::vector<TPointF> TurnedCell(int x, int y, double left, double top, double right, double bottom,
                                double degrees) {
  double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  std::vector<TPointF> out;
  for (auto [u, v] : {std::pair{left, top}, {right, top}, {right, bottom}, {left, bottom}})
    out.push_back({x + u * c + v * s, y - u * s + v * c});
  return out;
}

}  // namespace

void TDeviceContext::ExtTextOut(int x, int y, unsigned options, const TRect* rect,
                                const String& text, const std::vector<int>* dx) {
  if (!FSurface) return;
  const TLogFont& font = FState.Font;
  TTextMetric tm = FontTextMetrics(font);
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
  if ((align & TA_CENTER) == TA_CENTER) along = -(width / 2);
  else if (align & TA_RIGHT) along = -width;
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
  if (text.empty()) return;
  TRect box = clipped ? IntersectRect(ClipBox(), *rect) : ClipBox();
  TRegion glyphs = RasterizeText(font, text, x, y, along, down, dx, box);
  PaintBrush(limited(glyphs), TLogBrush{BS_SOLID, FState.TextColor, 0}, R2_COPYPEN);
}
