// The GDI+ flat API: fonts, string formats and text. Lines are laid out here; glyph outlines come
// from Qt's font machinery at a fixed size and are scaled to the em, so sizes need not be whole
// pixels.
#include "platform/gdiplus/GdipFlat.h"

#include "platform/gdi/Fonts.h"
#include "platform/gdiplus/GdipFlat_p.h"
#include "platform/gdiplus/GdipRaster_p.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

// Outlines are taken at this pixel size and scaled.
constexpr double kOutlineSize = 256;
constexpr int kMaxRanges = 32;

struct TFace {
  QFont font;
  double scale = 1;  // world units per outline unit
  double em = 0, ascent = 0, descent = 0, lineSpacing = 0;
  explicit TFace(const GpFont& f, const GpGraphicsState& state) {
    font = QFont(QString::fromStdU16String(ResolveFontFamily(f.family)));
    font.setPixelSize(int(kOutlineSize));
    font.setBold(f.style & FontStyleBold);
    font.setItalic(f.style & FontStyleItalic);
    font.setUnderline(f.style & FontStyleUnderline);
    font.setStrikeOut(f.style & FontStyleStrikeout);
    em = f.emSize;
    if (f.unit != UnitWorld && f.unit != UnitPixel && f.unit != UnitDisplay)
      em = f.emSize * GdipUnitPixels(f.unit) / (GdipUnitPixels(state.pageUnit) * state.pageScale);
    scale = em / kOutlineSize;
    QFontMetricsF m(font);
    ascent = m.ascent() * scale;
    descent = m.descent() * scale;
    lineSpacing = m.lineSpacing() * scale;
  }
  double Advance(const QString& s) const {
    return s.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(s) * scale;
  }
  // The outline of s with its baseline origin at (x, y).
  QPainterPath Outline(const QString& s, double x, double y) const {
    QPainterPath p;
    p.addText(QPointF(0, 0), font, s);
    return QTransform(scale, 0, 0, scale, x, y).map(p);
  }
};

struct TLine {
  int start = 0, length = 0;
  double x = 0, y = 0, width = 0;  // y: the top of the line
};

struct TLayout {
  std::vector<TLine> lines;
  QRectF box;
  int fitted = 0;
};

bool IsSpace(QChar c) { return c == u' ' || c == u'\t'; }

// Breaks a paragraph [from, to) of s into lines no wider than room (0: no limit).
void BreakParagraph(const TFace& face, const QString& s, int from, int to, double room,
                    std::vector<TLine>& lines) {
  int start = from;
  while (true) {
    int end = to;
    if (room > 0 && face.Advance(s.mid(start, end - start)) > room) {
      // The longest run of whole words that fits; a word wider than the room is cut.
      int lastBreak = -1, i = start;
      for (; i < to; ++i) {
        if (IsSpace(s[i])) lastBreak = i;
        if (face.Advance(s.mid(start, i + 1 - start)) > room && !IsSpace(s[i])) break;
      }
      end = lastBreak > start ? lastBreak : std::max(i, start + 1);
    }
    TLine line;
    line.start = start;
    line.length = end - start;
    int visible = line.length;
    while (visible > 0 && IsSpace(s[start + visible - 1])) --visible;
    line.width = face.Advance(s.mid(start, visible));
    lines.push_back(line);
    start = end;
    while (start < to && IsSpace(s[start]) && room > 0) ++start;
    if (start >= to) break;
  }
}

TLayout Layout(const TFace& face, const QString& s, const QRectF& rect, const GpStringFormat* f) {
  const int flags = f ? f->flags : 0;
  const int align = f ? f->align : StringAlignmentNear;
  const int lineAlign = f ? f->lineAlign : StringAlignmentNear;
  const double pad = face.em / 6;
  const double room = rect.width() > 0 && !(flags & StringFormatFlagsNoWrap)
                          ? std::max(rect.width() - 2 * pad, 1e-3)
                          : 0;
  TLayout out;
  int from = 0;
  for (int i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != u'\n') continue;
    int to = i > from && s[i - 1] == u'\r' ? i - 1 : i;
    BreakParagraph(face, s, from, to, room, out.lines);
    from = i + 1;
  }
  // Lines that start below a layout rectangle of some height are not laid out.
  const std::size_t all = out.lines.size();
  std::size_t shown = all;
  if (rect.height() > 0)
    shown = std::min<std::size_t>(
        shown, std::size_t(std::max(1.0, std::ceil(rect.height() / face.lineSpacing))));
  // Characters up to the first line left out count as fitted, the spaces between included.
  out.fitted = shown < all ? out.lines[shown].start : int(s.size());
  out.lines.resize(shown);
  const double total = double(shown) * face.lineSpacing;
  double top = rect.y();
  if (lineAlign == StringAlignmentCenter) top += (rect.height() - total) / 2;
  if (lineAlign == StringAlignmentFar) top += rect.height() - total;
  double left = 1e300, right = -1e300;
  for (std::size_t i = 0; i < shown; ++i) {
    TLine& line = out.lines[i];
    double w = line.width;
    if (align == StringAlignmentCenter) line.x = rect.x() + (rect.width() - w) / 2;
    else if (align == StringAlignmentFar) line.x = rect.x() + rect.width() - pad - w;
    else line.x = rect.x() + pad;
    line.y = top + double(i) * face.lineSpacing;
    left = std::min(left, line.x - pad);
    right = std::max(right, line.x + w + pad);
  }
  if (shown == 0) left = right = rect.x();
  double width = right - left;
  if (rect.width() > 0 && width > rect.width()) {
    left = std::max(left, rect.x());
    width = std::min(width, rect.width());
  }
  out.box = QRectF(left, top, width, total);
  return out;
}

bool IsVertical(const GpStringFormat* f) {
  return f && (f->flags & StringFormatFlagsDirectionVertical);
}

// Vertical text is laid out as horizontal text in the rectangle turned a quarter (LayoutRect),
// then turned a quarter clockwise into place: its first line at the rectangle's right edge, or
// with no width at rect.x plus the lines' depth.
QRectF LayoutRect(const QRectF& rect, const GpStringFormat* f) {
  return IsVertical(f) ? QRectF(0, 0, rect.height(), rect.width()) : rect;
}

QTransform VerticalToDevice(const QRectF& rect, const TLayout& layout) {
  const double right = rect.width() > 0 ? rect.x() + rect.width() : rect.x() + layout.box.bottom();
  return QTransform(0, 1, -1, 0, right, rect.y());
}

bool Clips(const QRectF& rect, const GpStringFormat* f) {
  return rect.width() > 0 && rect.height() > 0 && !(f && (f->flags & StringFormatFlagsNoClip));
}

int TextAntialias(const GpGraphicsState& s) {
  return s.textRenderingHint == TextRenderingHintSingleBitPerPixel ||
                 s.textRenderingHint == TextRenderingHintSingleBitPerPixelGridFit
             ? 0
             : 1;
}

GpStatus PaintText(GpGraphics& g, QPainterPath area, const GpBrush& brush) {
  QTransform t = GdipDeviceTransform(g.state);
  area.setFillRule(Qt::WindingFill);
  return GdipPaintArea(g, {t.map(area)}, brush, TextAntialias(g.state));
}

QString TextOf(const char16_t* s, int length) {
  if (length < 0) length = int(std::char_traits<char16_t>::length(s));
  return QString(reinterpret_cast<const QChar*>(s), length);
}

bool RectOk(const GpRectF* r) {
  return r && GdipFinite({r->X, r->Y, r->Width, r->Height}) && r->Width >= 0 && r->Height >= 0;
}

// The baseline origins of driver-string glyphs.
std::vector<QPointF> GlyphOrigins(const TFace& face, const QString& s, const GpPointF* positions,
                                  int flags) {
  std::vector<QPointF> out;
  double x = positions[0].X;
  for (int i = 0; i < s.size(); ++i) {
    if (flags & DriverStringOptionsRealizedAdvance) {
      out.emplace_back(x, positions[0].Y);
      x += face.Advance(QString(s[i]));
    } else {
      out.emplace_back(positions[i].X, positions[i].Y);
    }
  }
  return out;
}

}  // namespace

GpStatus GdipCreateFontFamilyFromName(const char16_t* name, void* fontCollection,
                                      GpFontFamily** family) {
  QB_GDIP_REQUIRE(name && family);
  *family = nullptr;
  if (fontCollection) return GpStatus::NotImplemented;
  return GdipGuarded([&] {
    std::u16string n(name);
    if (n.empty() || !FontInstalled(n)) return GpStatus::FontFamilyNotFound;
    return GdipNewObject(family, std::move(n));
  });
}

GpStatus GdipDeleteFontFamily(GpFontFamily* family) { return GdipDeleteObject(family); }

GpStatus GdipCreateFont(const GpFontFamily* family, float emSize, int style, GpUnit unit,
                        GpFont** font) {
  QB_GDIP_REQUIRE(family && font && GdipFinite({emSize}) && emSize > 0 && emSize <= 1e5f &&
                  style >= 0 && style <= 15 && unit >= UnitWorld && unit <= UnitMillimeter);
  *font = nullptr;
  return GdipNewObject(font, family->name, emSize, style, unit);
}

GpStatus GdipDeleteFont(GpFont* font) { return GdipDeleteObject(font); }

GpStatus GdipGetFontSize(GpFont* font, float* size) {
  QB_GDIP_REQUIRE(font && size);
  *size = font->emSize;
  return GpStatus::Ok;
}

GpStatus GdipCreateStringFormat(int flags, int, GpStringFormat** format) {
  QB_GDIP_REQUIRE(format);
  *format = nullptr;
  GpStatus status = GdipNewObject(format);
  if (status == GpStatus::Ok) (*format)->flags = flags;
  return status;
}

GpStatus GdipDeleteStringFormat(GpStringFormat* format) { return GdipDeleteObject(format); }

GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, int trimming) {
  QB_GDIP_REQUIRE(format && trimming >= 0 && trimming <= 5);
  return trimming <= StringTrimmingCharacter ? GpStatus::Ok : GpStatus::NotImplemented;
}

GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, int hotkeyPrefix) {
  QB_GDIP_REQUIRE(format && hotkeyPrefix >= 0 && hotkeyPrefix <= 2);
  return hotkeyPrefix == HotkeyPrefixNone ? GpStatus::Ok : GpStatus::NotImplemented;
}

GpStatus GdipSetStringFormatAlign(GpStringFormat* format, int align) {
  QB_GDIP_REQUIRE(format && align >= StringAlignmentNear && align <= StringAlignmentFar);
  format->align = align;
  return GpStatus::Ok;
}

GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, int align) {
  QB_GDIP_REQUIRE(format && align >= StringAlignmentNear && align <= StringAlignmentFar);
  format->lineAlign = align;
  return GpStatus::Ok;
}

GpStatus GdipSetStringFormatMeasurableCharacterRanges(GpStringFormat* format, int count,
                                                      const CharacterRange* ranges) {
  QB_GDIP_REQUIRE(format && count >= 0 && (ranges || count == 0));
  if (count > kMaxRanges) return GpStatus::ValueOverflow;
  return GdipGuarded([&] {
    format->ranges.assign(ranges, ranges + count);
    return GpStatus::Ok;
  });
}

GpStatus GdipGetStringFormatMeasurableCharacterRangeCount(GpStringFormat* format, int* count) {
  QB_GDIP_REQUIRE(format && count);
  *count = int(format->ranges.size());
  return GpStatus::Ok;
}

GpStatus GdipDrawString(GpGraphics* graphics, const char16_t* string, int length,
                        const GpFont* font, const GpRectF* layoutRect,
                        const GpStringFormat* format, const GpBrush* brush) {
  QB_GDIP_GRAPHICS(graphics, (string || length == 0) && length >= -1 && font && brush &&
                                 RectOk(layoutRect));
  if (length == 0) return GpStatus::Ok;
  return GdipGuarded([&] {
    QString s = TextOf(string, length);
    TFace face(*font, graphics->state);
    QRectF rect(layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
    TLayout layout = Layout(face, s, LayoutRect(rect, format), format);
    QPainterPath area;
    for (const TLine& line : layout.lines)
      area.addPath(face.Outline(s.mid(line.start, line.length), line.x, line.y + face.ascent));
    if (IsVertical(format)) area = VerticalToDevice(rect, layout).map(area);
    if (Clips(rect, format)) {
      QPainterPath box;
      box.addRect(rect);
      area = area.intersected(box);
    }
    return PaintText(*graphics, std::move(area), *brush);
  });
}

GpStatus GdipMeasureString(GpGraphics* graphics, const char16_t* string, int length,
                           const GpFont* font, const GpRectF* layoutRect,
                           const GpStringFormat* format, GpRectF* boundingBox,
                           int* codepointsFitted, int* linesFilled) {
  QB_GDIP_GRAPHICS(graphics, (string || length == 0) && length >= -1 && font &&
                                 RectOk(layoutRect) && boundingBox);
  return GdipGuarded([&] {
    QString s = length == 0 ? QString() : TextOf(string, length);
    TFace face(*font, graphics->state);
    QRectF rect(layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
    TLayout layout;
    if (!s.isEmpty()) layout = Layout(face, s, LayoutRect(rect, format), format);
    else layout.box = QRectF(rect.x(), rect.y(), 0, 0);
    if (!s.isEmpty() && IsVertical(format))
      layout.box = VerticalToDevice(rect, layout).mapRect(layout.box);
    *boundingBox = GpRectF{float(layout.box.x()), float(layout.box.y()),
                           float(layout.box.width()), float(layout.box.height())};
    if (codepointsFitted) *codepointsFitted = layout.fitted;
    if (linesFilled) *linesFilled = int(layout.lines.size());
    return GpStatus::Ok;
  });
}

GpStatus GdipMeasureCharacterRanges(GpGraphics* graphics, const char16_t* string, int length,
                                    const GpFont* font, const GpRectF* layoutRect,
                                    const GpStringFormat* format, int regionCount,
                                    GpRegion** regions) {
  QB_GDIP_GRAPHICS(graphics, (string || length == 0) && length >= -1 && font && format &&
                                 RectOk(layoutRect) && regions && regionCount >= 0);
  if (regionCount < int(format->ranges.size())) return GpStatus::InvalidParameter;
  for (int i = 0; i < regionCount; ++i)
    if (!regions[i]) return GpStatus::InvalidParameter;
  return GdipGuarded([&] {
    QString s = length == 0 ? QString() : TextOf(string, length);
    for (const CharacterRange& r : format->ranges)
      if (r.First < 0 || r.Length < 0 || std::int64_t(r.First) + r.Length > s.size())
        return GpStatus::InvalidParameter;
    TFace face(*font, graphics->state);
    QRectF rect(layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
    TLayout layout = Layout(face, s, rect, format);
    for (std::size_t k = 0; k < format->ranges.size(); ++k) {
      const CharacterRange& r = format->ranges[k];
      QPainterPath area;
      area.setFillRule(Qt::WindingFill);
      for (const TLine& line : layout.lines) {
        int a = std::max(r.First, line.start), b = std::min(r.First + r.Length, line.start + line.length);
        if (a >= b) continue;
        double x0 = line.x + face.Advance(s.mid(line.start, a - line.start));
        double x1 = line.x + face.Advance(s.mid(line.start, b - line.start));
        area.addRect(QRectF(x0, line.y, x1 - x0, face.lineSpacing));
      }
      *regions[k] = GdipAreaRegion(area.simplified());
    }
    return GpStatus::Ok;
  });
}

GpStatus GdipDrawDriverString(GpGraphics* graphics, const std::uint16_t* text, int length,
                              const GpFont* font, const GpBrush* brush, const GpPointF* positions,
                              int flags, const GpMatrix* matrix) {
  QB_GDIP_GRAPHICS(graphics, text && length > 0 && font && brush && positions);
  if (!(flags & DriverStringOptionsCmapLookup)) return GpStatus::NotImplemented;
  return GdipGuarded([&] {
    QString s = TextOf(reinterpret_cast<const char16_t*>(text), length);
    TFace face(*font, graphics->state);
    std::vector<QPointF> origins = GlyphOrigins(face, s, positions, flags);
    QPainterPath area;
    for (int i = 0; i < s.size(); ++i)
      area.addPath(face.Outline(QString(s[i]), origins[std::size_t(i)].x(), origins[std::size_t(i)].y()));
    if (matrix) area = matrix->t.map(area);
    return PaintText(*graphics, std::move(area), *brush);
  });
}

GpStatus GdipMeasureDriverString(GpGraphics* graphics, const std::uint16_t* text, int length,
                                 const GpFont* font, const GpPointF* positions, int flags,
                                 const GpMatrix* matrix, GpRectF* boundingBox) {
  QB_GDIP_GRAPHICS(graphics, text && length > 0 && font && positions && boundingBox);
  if (!(flags & DriverStringOptionsCmapLookup)) return GpStatus::NotImplemented;
  return GdipGuarded([&] {
    QString s = TextOf(reinterpret_cast<const char16_t*>(text), length);
    TFace face(*font, graphics->state);
    std::vector<QPointF> origins = GlyphOrigins(face, s, positions, flags);
    QRectF box;
    for (int i = 0; i < s.size(); ++i) {
      QPointF o = origins[std::size_t(i)];
      box |= QRectF(o.x(), o.y() - face.ascent, face.Advance(QString(s[i])),
                    face.ascent + face.descent);
    }
    if (matrix) box = matrix->t.mapRect(box);
    *boundingBox = GpRectF{float(box.x()), float(box.y()), float(box.width()), float(box.height())};
    return GpStatus::Ok;
  });
}
