// The rasterising back end of TDeviceContext: Qt's painter draws aliased shapes and text into a
// mask image over the part of the limit they reach, and the mask becomes a region.
#include "platform/gdi/DeviceContext_p.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

QPainterPath PathOf(const TFigures& figures, bool closeAll) {
  QPainterPath path;
  for (const auto& f : figures) {
    if (f.Points.empty()) continue;
    path.moveTo(f.Points[0].X, f.Points[0].Y);
    for (size_t i = 1; i < f.Points.size(); ++i) path.lineTo(f.Points[i].X, f.Points[i].Y);
    if (closeAll || f.Closed) path.closeSubpath();
  }
  return path;
}

TRect BoundsOf(const QRectF& r, const TRect& limit) {
  if (r.isEmpty() && r.width() <= 0 && r.height() <= 0) return {};
  TRect box{static_cast<int>(std::floor(std::max<double>(r.left(), limit.Left))) - 1,
            static_cast<int>(std::floor(std::max<double>(r.top(), limit.Top))) - 1,
            static_cast<int>(std::ceil(std::min<double>(r.right(), limit.Right))) + 1,
            static_cast<int>(std::ceil(std::min<double>(r.bottom(), limit.Bottom))) + 1};
  return IntersectRect(box, limit);
}

// The pixels of mask (placed at box) whose alpha is at least half.
TRegion RegionOfMask(const QImage& mask, const TRect& box) {
  TRegion::TBuilder b;
  for (int y = 0; y < mask.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    int x = 0;
    while (x < mask.width()) {
      while (x < mask.width() && qAlpha(row[x]) < 128) ++x;
      int start = x;
      while (x < mask.width() && qAlpha(row[x]) >= 128) ++x;
      if (x > start) b.AddSpan(box.Top + y, box.Left + start, box.Left + x);
    }
  }
  return b.Finish();
}

// Fills path (in surface coordinates) into a mask over the part of limit it reaches.
TRegion FillPathRegion(const QPainterPath& path, const TRect& limit) {
  TRect box = BoundsOf(path.boundingRect(), limit);
  if (box.IsEmpty()) return {};
  QImage mask(box.Width(), box.Height(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(0);
  QPainter p(&mask);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.translate(-box.Left, -box.Top);
  p.fillPath(path, Qt::black);
  p.end();
  return RegionOfMask(mask, box);
}

Qt::PenCapStyle CapOf(unsigned style) {
  switch (style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: return Qt::SquareCap;
    case PS_ENDCAP_FLAT: return Qt::FlatCap;
    default: return Qt::RoundCap;
  }
}

Qt::PenJoinStyle JoinOf(unsigned style) {
  switch (style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: return Qt::BevelJoin;
    case PS_JOIN_MITER: return Qt::MiterJoin;
    default: return Qt::RoundJoin;
  }
}

QFont FontOf(const TLogFont& lf) {
  QFont font(QString::fromStdU16String(lf.FaceName.empty() ? u"Tahoma" : lf.FaceName));
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setKerning(false);
  int weight = lf.Weight <= 0 ? FW_NORMAL : std::clamp(lf.Weight, 100, 900);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(lf.Italic);
  font.setUnderline(lf.Underline);
  font.setStrikeOut(lf.StrikeOut);
  if ((lf.PitchAndFamily & 3) == FIXED_PITCH) font.setFixedPitch(true);
  int em = 0;
  if (lf.Height < 0) {
    em = -lf.Height;
  } else {
    // A positive height is the cell height (ascent + descent): find the em giving it.
    int cell = lf.Height > 0 ? lf.Height : 16;
    font.setPixelSize(1000);
    QFontMetricsF m(font);
    double full = m.ascent() + m.descent();
    em = full > 0 ? static_cast<int>(std::lround(cell * 1000.0 / full)) : cell;
  }
  font.setPixelSize(std::clamp(em, 1, 4096));
  if (lf.Width > 0) {
    // A requested average character width stretches the font.
    int natural = QFontMetrics(font).averageCharWidth();
    if (natural > 0) font.setStretch(std::clamp(lf.Width * 100 / natural, 1, 4000));
  }
  return font;
}

}  // namespace

TRegion RasterizeFill(const TFigures& figures, bool winding, const TRect& limit) {
  QPainterPath path = PathOf(figures, true);
  path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
  return FillPathRegion(path, limit);
}

TRegion RasterizeStroke(const TFigures& figures, double width, unsigned style, const TRect& limit) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(CapOf(style));
  stroker.setJoinStyle(JoinOf(style));
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: stroker.setDashPattern(Qt::DashLine); break;
    case PS_DOT: stroker.setDashPattern(Qt::DotLine); break;
    case PS_DASHDOT: stroker.setDashPattern(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: stroker.setDashPattern(Qt::DashDotDotLine); break;
    default: break;
  }
  QPainterPath outline = stroker.createStroke(PathOf(figures, false));
  outline.setFillRule(Qt::WindingFill);
  return FillPathRegion(outline, limit);
}

TTextMetric FontTextMetrics(const TLogFont& lf) {
  QFont font = FontOf(lf);
  QFontMetrics m(font);
  TTextMetric tm;
  tm.Ascent = m.ascent();
  tm.Descent = m.descent();
  tm.Height = tm.Ascent + tm.Descent;
  tm.InternalLeading = std::max(0, tm.Height - font.pixelSize());
  tm.ExternalLeading = std::max(0, m.leading());
  tm.AveCharWidth = m.averageCharWidth();
  tm.MaxCharWidth = m.maxWidth();
  tm.Weight = lf.Weight <= 0 ? FW_NORMAL : lf.Weight;
  return tm;
}

int FontTextWidth(const TLogFont& lf, const String& text) {
  if (text.empty()) return 0;
  return QFontMetrics(FontOf(lf)).horizontalAdvance(QString::fromStdU16String(text));
}

unsigned FontEmSquare(const TLogFont& lf) {
  QRawFont raw = QRawFont::fromFont(FontOf(lf));
  return raw.isValid() ? static_cast<unsigned>(std::lround(raw.unitsPerEm())) : 0;
}

TABC FontCharABC(const TLogFont& lf, char16_t ch) {
  QFontMetrics m(FontOf(lf));
  QChar c(ch);
  TABC abc;
  abc.A = m.leftBearing(c);
  abc.C = m.rightBearing(c);
  abc.B = static_cast<unsigned>(std::max(0, m.horizontalAdvance(c) - abc.A - abc.C));
  return abc;
}

TRegion RasterizeText(const TLogFont& lf, const String& text, int refX, int refY, int along,
                      int down, const std::vector<int>* dx, const TRect& limit) {
  QFont font = FontOf(lf);
  QFontMetrics m(font);
  QString s = QString::fromStdU16String(text);
  int width = 0;
  if (dx)
    for (size_t i = 0; i < text.size(); ++i) width += (*dx)[i];
  else
    width = m.horizontalAdvance(s);
  // The text cell with room for overhangs, turned by the escapement, bounds the mask.
  int margin = m.maxWidth() + 2;
  QTransform turn;
  turn.translate(refX, refY);
  turn.rotate(-lf.Escapement / 10.0);
  QRectF cell(along - margin, down - m.ascent() - 2, width + 2 * margin, m.ascent() + m.descent() + 4);
  QRectF bounds = turn.mapRect(cell);
  TRect want{static_cast<int>(std::floor(bounds.left())), static_cast<int>(std::floor(bounds.top())),
             static_cast<int>(std::ceil(bounds.right())), static_cast<int>(std::ceil(bounds.bottom()))};
  TRect box = IntersectRect(want, limit);
  if (box.IsEmpty()) return {};
  QImage mask(box.Width(), box.Height(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(0);
  QPainter p(&mask);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(font);
  p.setPen(Qt::black);
  p.translate(-box.Left, -box.Top);
  p.setTransform(turn, true);
  if (dx) {
    int pos = along;
    for (qsizetype i = 0; i < s.size(); ++i) {
      p.drawText(QPoint(pos, down), QString(s[i]));
      pos += (*dx)[static_cast<size_t>(i)];
    }
  } else {
    p.drawText(QPoint(along, down), s);
  }
  p.end();
  return RegionOfMask(mask, box);
}
