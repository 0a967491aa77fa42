// The rasterising back end of TDeviceContext: Qt's painter draws aliased shapes and text into a
// mask image over the part of the limit they reach, and the mask becomes a region.
#include "platform/gdi/DeviceContext_p.h"
#include "platform/gdi/PainterTextPeer.h"
#include "platform/gdi/PenDashes.h"
#include "platform/gdi/PlacedText_p.h"
#include "platform/gdi/ThreadFonts_p.h"
#include "platform/image/PixelImage_p.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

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

// The pixels of an 8-bit alpha mask (placed at box) whose alpha is at least half, into b. Rows
// of a thin shape are mostly empty: they are passed over eight pixels at a time.
void AddMaskSpans(TRegion::TBuilder& b, const QImage& mask, const TRect& box) {
  const int width = mask.width(), height = mask.height();
  for (int y = 0; y < height; ++y) {
    const uchar* row = mask.constScanLine(y);
    int x = 0;
    while (x < width) {
      for (std::uint64_t eight = 0; x + 8 <= width; x += 8) {
        std::memcpy(&eight, row + x, 8);
        if (eight & 0x8080808080808080ull) break;
      }
      while (x < width && row[x] < 128) ++x;
      const int start = x;
      while (x < width && row[x] >= 128) ++x;
      if (x > start) b.AddSpan(box.Top + y, box.Left + start, box.Left + x);
    }
  }
}

// The path's figures, curves flattened, each closed; a figure with a point that is not a number
// (a stroker's degenerate piece) is left out, as the toolkit's painter leaves it.
TFigures FiguresOf(const QPainterPath& path) {
  TFigures figures;
  for (const QPolygonF& polygon : path.toSubpathPolygons()) {
    TDeviceContext::TFigure figure;
    figure.Closed = true;
    figure.Points.reserve(std::size_t(polygon.size()));
    for (const QPointF& p : polygon) figure.Points.push_back({p.x(), p.y()});
    if (std::all_of(figure.Points.begin(), figure.Points.end(),
                    [](const TPointF& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }))
      figures.push_back(std::move(figure));
  }
  return figures;
}

// A blank 8-bit alpha mask of w x h pixels with a painter onto it, drawing without smoothing
// and placed so that the surface's point (left, top) is its first pixel.
struct TAlphaMask {
  TAlphaMask(int w, int h, int left, int top) : Image(w, h, QImage::Format_Alpha8) {
    Image.fill(0);
    Painter.begin(&Image);
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setRenderHint(QPainter::TextAntialiasing, false);
    Painter.translate(-left, -top);
  }
  QImage Image;
  QPainter Painter;
};

// Bytes of a band of mask filled at a time: a stroke across a large picture fills its box band by
// band, in memory that stays in the heap, not a mask of the whole box mapped afresh each time.
constexpr std::int64_t kMaskBandBytes = std::int64_t(4) << 20;

// Fills path (in surface coordinates) into a mask over the part of limit it reaches.
TRegion FillPathRegion(const QPainterPath& path, const TRect& limit) {
  TRect box = BoundsOf(path.boundingRect(), limit);
  if (box.IsEmpty()) return {};
  const int bandRows = int(std::clamp<std::int64_t>(kMaskBandBytes / box.Width(), 1, box.Height()));
  TRegion::TBuilder b;
  for (int top = box.Top; top < box.Bottom; top += bandRows) {
    const TRect band{box.Left, top, box.Right, std::min(top + bandRows, box.Bottom)};
    TAlphaMask mask(band.Width(), band.Height(), band.Left, band.Top);
    mask.Painter.fillPath(path, Qt::black);
    mask.Painter.end();
    AddMaskSpans(b, mask.Image, band);
  }
  return b.Finish();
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

constexpr int kMaxRunWidth = 2048;
// Fonts larger than this, in pixels, are drawn from their glyphs' outlines.
constexpr int kOutlinedTextPixels = 256;
// Pixels of the cell of text kept drawn whole: a run is drawn over its whole cell, seen or not,
// and a font thousands of pixels high made a cell of tens of megabytes for a few visible pixels.
constexpr std::int64_t kMaxRunPixels = std::int64_t(1) << 18;

// A bold font whose face has no bold style: its glyphs are only thickened by a fraction of a
// pixel, which aliased text does not show, so they are drawn twice, one pixel apart, as the
// desktop's simulated bold does.
bool NeedsOverstrike(const QFont& font) {
  if (font.weight() < QFont::DemiBold) return false;
  const QString family = QFontInfo(font).family();
  for (const QString& style : QFontDatabase::styles(family))
    if (QFontDatabase::weight(family, style) >= QFont::DemiBold) return false;
  return true;
}

// A paint device that keeps the outlines of what is painted on it, in its own coordinates: text
// drawn on it is laid out, shaped and decorated as on an image, but its glyphs come as outlines
// (the painter's fallback for devices without glyph caches), not drawn into images of their own.
// Each fill is kept as a region of its own over the limit, in its own fill rule, so that glyphs
// and lines drawn over each other add up whatever the direction of their outlines; images (the
// glyphs of colour fonts) are left out, as a mask of coverage leaves them.
class TOutlineDevice final : public QPaintDevice {
public:
  explicit TOutlineDevice(const TRect& box) : FBox(box), FEngine(*this) {}
  QPaintEngine* paintEngine() const override { return &FEngine; }
  // The pixels painted, over the box.
  const TRegion& Painted() const { return FPainted; }

protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return FBox.Width();
      case PdmHeight: return FBox.Height();
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      case PdmDepth: return 32;
      case PdmNumColors: return 0;
      default: return QPaintDevice::metric(m);
    }
  }

private:
  class TEngine final : public QPaintEngine {
  public:
    explicit TEngine(TOutlineDevice& device) : QPaintEngine(AllFeatures), FDevice(device) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& state) override {
      if (state.state() & DirtyTransform) FTurn = state.transform();
      if (state.state() & DirtyPen) FPen = state.pen();
      if (state.state() & DirtyBrush) FBrush = state.brush();
    }
    void drawPath(const QPainterPath& path) override {
      if (FBrush.style() != Qt::NoBrush) Fill(FTurn.map(path));
      if (FPen.style() != Qt::NoPen) {
        QPainterPathStroker stroker(FPen);
        if (FPen.widthF() <= 0) stroker.setWidth(1);
        QPainterPath stroke = stroker.createStroke(path);
        stroke.setFillRule(Qt::WindingFill);
        Fill(FTurn.map(stroke));
      }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
      QPainterPath path;
      path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
      if (mode != PolylineMode) path.closeSubpath();
      path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
      const QBrush brush = FBrush;
      if (mode == PolylineMode) FBrush = Qt::NoBrush;
      drawPath(path);
      FBrush = brush;
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

  private:
    void Fill(const QPainterPath& path) {
      FDevice.FPainted = FDevice.FPainted.United(
          RasterizeFill(FiguresOf(path.translated(FDevice.FBox.Left, FDevice.FBox.Top)),
                        path.fillRule() == Qt::WindingFill, FDevice.FBox));
    }
    TOutlineDevice& FDevice;
    QTransform FTurn;
    QPen FPen;
    QBrush FBrush;
  };

  TRect FBox;
  mutable TEngine FEngine;
  TRegion FPainted;
};

// Text drawn by p (set up over its device) with transform turn: twice, one pixel apart, with
// overstrike; right to left as its base direction when rightToLeft.
void PaintTextWith(QPainter& p, const QFont& font, bool overstrike, const String& text, const QTransform& turn,
              int along, int down, const std::vector<int>* dx, bool rightToLeft) {
  p.setFont(font);
  p.setPen(Qt::black);
  if (rightToLeft) p.setLayoutDirection(Qt::RightToLeft);
  p.setTransform(turn, true);
  QString s = QString::fromStdU16String(text);
  for (int strike = 0; strike < (overstrike ? 2 : 1); ++strike) {
    if (!dx) {
      p.drawText(QPoint(along + strike, down), s);
    } else if (!DrawShapedAtAdvances(p, s, along + strike, down, *dx)) {
      int pos = along + strike;
      for (qsizetype i = 0; i < s.size(); ++i) {
        p.drawText(QPoint(pos, down), QString(s[i]));
        pos += (*dx)[static_cast<size_t>(i)];
      }
    }
  }
}

// Whether the fonts the painter finds for text (the font, then its fallbacks) have all its
// characters. Those no font has are drawn as empty boxes, of lines the box's outline (a whole
// square) does not give: such text is drawn in a mask, as a box costs no glyph image.
bool EveryCharacterHasAFont(const QFont& font, const String& text) {
  const QList<QGlyphRun> runs = OneLineGlyphRuns(QString::fromStdU16String(text), font);
  // The box font has no tables.
  return std::none_of(runs.begin(), runs.end(), [](const QGlyphRun& run) { return run.rawFont().fontTable("head").isEmpty(); });
}

// The pixels of text drawn with the painter's transform turn, over box.
TRegion PaintText(const QFont& font, bool overstrike, const String& text, const QTransform& turn,
                  int along, int down, const std::vector<int>* dx, const TRect& box, bool rightToLeft) {
  if (font.pixelSize() > kOutlinedTextPixels && EveryCharacterHasAFont(font, text)) {
    // Glyphs this large are filled from their outlines within the box: drawn into a mask, the
    // toolkit would draw each whole into an image of its own, handing part of the work to
    // threads of its own.
    TOutlineDevice outlines(box);
    {
      QPainter p(&outlines);
      p.translate(-box.Left, -box.Top);
      PaintTextWith(p, font, overstrike, text, turn, along, down, dx, rightToLeft);
    }
    return outlines.Painted();
  }
  TAlphaMask mask(box.Width(), box.Height(), box.Left, box.Top);
  PaintTextWith(mask.Painter, font, overstrike, text, turn, along, down, dx, rightToLeft);
  mask.Painter.end();
  TRegion::TBuilder b;
  AddMaskSpans(b, mask.Image, box);
  return b.Finish();
}

// A logical font realised by Qt, with its metrics, the widths of texts measured in it and the
// pixels of texts drawn upright in it.
struct TRealizedFont {
  explicit TRealizedFont(const TLogFont& lf) : Font(FontOf(lf)), Overstrike(NeedsOverstrike(Font)), Metrics(Font) {
    Text.Ascent = Metrics.ascent();
    Text.Descent = Metrics.descent();
    Text.Height = Text.Ascent + Text.Descent;
    Text.InternalLeading = std::max(0, Text.Height - Font.pixelSize());
    Text.ExternalLeading = std::max(0, Metrics.leading());
    Text.AveCharWidth = Metrics.averageCharWidth();
    Text.MaxCharWidth = Metrics.maxWidth();
    Text.Weight = lf.Weight <= 0 ? FW_NORMAL : lf.Weight;
  }

  int Width(const String& text) {
    if (text.empty()) return 0;
    if (auto it = Widths.find(text); it != Widths.end()) return it->second;
    if (Widths.size() >= kMaxWidths) Widths.clear();
    int w = Metrics.horizontalAdvance(QString::fromStdU16String(text));
    Widths.emplace(text, w);
    return w;
  }

  // The pixels of text drawn from (0, 0) at (along, down); paint draws them when not kept yet.
  template <class F>
  const TRegion& Run(const String& text, int along, int down, bool rightToLeft, F paint) {
    TRunKey key{text, along, down, rightToLeft};
    if (auto it = Runs.find(key); it != Runs.end()) return it->second;
    if (Runs.size() >= kMaxRuns) Runs.clear();
    return Runs.emplace(std::move(key), paint()).first->second;
  }

  struct TRunKey {
    String Text;
    int Along, Down;
    bool RightToLeft;
    bool operator==(const TRunKey&) const = default;
  };
  struct TRunHash {
    size_t operator()(const TRunKey& k) const {
      return std::hash<String>()(k.Text) ^ (size_t(unsigned(k.Along)) * 0x9E3779B97F4A7C15u) ^
             (size_t(unsigned(k.Down)) << 17) ^ size_t(k.RightToLeft);
    }
  };

  static constexpr size_t kMaxWidths = 1024, kMaxRuns = 256;
  QFont Font;
  bool Overstrike;
  QFontMetrics Metrics;
  TTextMetric Text;
  std::unordered_map<String, int> Widths;
  std::unordered_map<TRunKey, TRegion, TRunHash> Runs;
};

// The fonts realised lately, per thread (ThreadFonts_p.h).
TRealizedFont& Realize(const TLogFont& lf) { return TThreadFonts<TLogFont, TRealizedFont, 16>::Of(lf); }

}  // namespace

// The benchmark and test peer of RasterizeFill: the painter fills a mask over the figures' box.
TRegion RasterizeFillWithPainter(const TFigures& figures, bool winding, const TRect& limit) {
  QPainterPath path = PathOf(figures, true);
  path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
  return FillPathRegion(path, limit);
}

void FillWithPainter(TPixelImage& image, const TFigures& figures, std::uint32_t argb, bool together) {
  if (image.Empty()) return;
  QPainter p(&QImageOf(image));
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(argb));
  if (together) {
    QPainterPath path = PathOf(figures, true);
    path.setFillRule(Qt::OddEvenFill);
    p.drawPath(path);
    return;
  }
  for (const auto& f : figures) {
    QPolygonF polygon;
    for (const TPointF& q : f.Points) polygon << QPointF(q.X, q.Y);
    p.drawPolygon(polygon);
  }
}

namespace {

thread_local std::uint64_t tDashedOutlineElements = 0;

// A piece of a figure to be dashed, and how far along its figure it starts.
struct TDashedPiece {
  std::vector<TPointF> Points;
  bool Closed = false;
  double Along = 0;
};

// The part [t0, t1] of the segment from a to b that lies in r; false when none does.
bool ClipSegment(TPointF a, TPointF b, const QRectF& r, double& t0, double& t1) {
  t0 = 0, t1 = 1;
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.X - r.left(), r.right() - a.X, a.Y - r.top(), r.bottom() - a.Y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

// The pieces of the figures that lie within reach: a figure inside it whole, else the runs of its
// segments that cross it, cut where they leave it, each starting as far along its figure as the
// dashes it leaves out reach. The dasher then makes the dashes of what can be seen only, not of
// lines millions of pixels long beyond the picture.
std::vector<TDashedPiece> DashedPieces(const TFigures& figures, const QRectF& reach) {
  std::vector<TDashedPiece> pieces;
  auto inside = [&](TPointF p) {
    return p.X >= reach.left() && p.X <= reach.right() && p.Y >= reach.top() && p.Y <= reach.bottom();
  };
  for (const TDeviceContext::TFigure& f : figures) {
    const std::vector<TPointF>& p = f.Points;
    if (p.empty()) continue;
    if (std::all_of(p.begin(), p.end(), inside)) {
      pieces.push_back({p, f.Closed, 0});
      continue;
    }
    const std::size_t segments = p.size() - 1 + (f.Closed && p.size() > 1 ? 1 : 0);
    double along = 0;
    bool open = false;  // the last piece goes on at the current segment's start
    for (std::size_t i = 0; i < segments; ++i) {
      const TPointF a = p[i], b = p[(i + 1) % p.size()];
      const double length = std::hypot(b.X - a.X, b.Y - a.Y);
      double t0, t1;
      if (!ClipSegment(a, b, reach, t0, t1)) {
        open = false;
      } else {
        if (!open || t0 > 0) {
          const TPointF entry{a.X + (b.X - a.X) * t0, a.Y + (b.Y - a.Y) * t0};
          pieces.push_back({{entry}, false, along + std::hypot(entry.X - a.X, entry.Y - a.Y)});
        }
        pieces.back().Points.push_back({a.X + (b.X - a.X) * t1, a.Y + (b.Y - a.Y) * t1});
        open = t1 >= 1;
      }
      along += length;
    }
  }
  return pieces;
}

}  // namespace

std::uint64_t DashedOutlineElements() { return tDashedOutlineElements; }

namespace {

// Sets the stroker to the pen's width, ends and joins.
void SetPen(QPainterPathStroker& stroker, double width, unsigned style) {
  stroker.setWidth(width);
  stroker.setCapStyle(CapOf(style));
  stroker.setJoinStyle(JoinOf(style));
}

bool DashedStyle(unsigned style, const std::vector<double>& dashes) {
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: case PS_DOT: case PS_DASHDOT: case PS_DASHDOTDOT: return true;
    case PS_USERSTYLE: return !dashes.empty();
    default: return false;
  }
}

}  // namespace

bool SolidStrokeOutline(const TFigures& figures, double width, unsigned style, const std::vector<double>& dashes,
                        TFigures& outline) {
  if (DashedStyle(style, dashes)) return false;
  // The stroker's curves, round caps and joins, flattened: a circle's border costs its rows and
  // its pixels, not the disc, and no work leaves this thread (the toolkit hands the spans of a
  // large mask to threads of its own).
  QPainterPathStroker stroker;
  SetPen(stroker, width, style);
  outline = FiguresOf(stroker.createStroke(PathOf(figures, false)));
  return true;
}

TRegion RasterizeStroke(const TFigures& figures, double width, unsigned style, const TRect& limit,
                        const std::vector<double>& dashes) {
  if (TFigures outline; SolidStrokeOutline(figures, width, style, dashes, outline))
    return RasterizeFill(outline, true, limit);
  QPainterPathStroker stroker;
  SetPen(stroker, width, style);
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: stroker.setDashPattern(Qt::DashLine); break;
    case PS_DOT: stroker.setDashPattern(Qt::DotLine); break;
    case PS_DASHDOT: stroker.setDashPattern(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: stroker.setDashPattern(Qt::DashDotDotLine); break;
    default: {
      // A pen of its own lengths, which the stroker takes in pen widths.
      QList<qreal> pattern;
      for (double d : dashes) pattern.push_back(d / width);
      stroker.setDashPattern(pattern);
      break;
    }
  }
  // A dash paints at most a miter's length (the stroker's limit, two pen widths) from its line.
  const double pad = 2 * width + 2;
  const QRectF reach(QPointF(limit.Left - pad, limit.Top - pad), QPointF(limit.Right + pad, limit.Bottom + pad));
  QPainterPath outline;
  TFigures whole;
  for (TDashedPiece& piece : DashedPieces(figures, reach)) {
    if (piece.Along == 0) {
      whole.push_back({std::move(piece.Points), piece.Closed});
      continue;
    }
    // The offset is in pen widths too.
    stroker.setDashOffset(piece.Along / width);
    outline.addPath(stroker.createStroke(PathOf({{std::move(piece.Points), false}}, false)));
  }
  stroker.setDashOffset(0);
  outline.addPath(stroker.createStroke(PathOf(whole, false)));
  tDashedOutlineElements += std::uint64_t(outline.elementCount());
  // The dashes' pieces are filled in a mask over their box, as the toolkit makes them: their ends
  // and steps fall where its rounding decides.
  outline.setFillRule(Qt::WindingFill);
  return FillPathRegion(outline, limit);
}

TTextMetric FontTextMetrics(const TLogFont& lf) { return Realize(lf).Text; }

int FontTextWidth(const TLogFont& lf, const String& text) { return Realize(lf).Width(text); }

TSize FontTextExtent(const TLogFont& lf, const String& text) {
  TRealizedFont& realized = Realize(lf);
  return {realized.Width(text), realized.Text.Height};
}

unsigned FontEmSquare(const TLogFont& lf) {
  QRawFont raw = QRawFont::fromFont(Realize(lf).Font);
  return raw.isValid() ? static_cast<unsigned>(std::lround(raw.unitsPerEm())) : 0;
}

TABC FontCharABC(const TLogFont& lf, char16_t ch) {
  const QFontMetrics& m = Realize(lf).Metrics;
  QChar c(ch);
  TABC abc;
  abc.A = m.leftBearing(c);
  abc.C = m.rightBearing(c);
  abc.B = static_cast<unsigned>(std::max(0, m.horizontalAdvance(c) - abc.A - abc.C));
  return abc;
}

namespace {
// Where a run of text lands: the turn by the font's escapement about the reference point, and
// the text cell with room for overhangs, so turned, as whole pixels (what bounds its pixels).
struct TTextPlacement {
  QTransform Turn;
  TRect Cell;
};

TTextPlacement PlaceText(const TLogFont& lf, TRealizedFont& realized, const String& text, int refX, int refY,
                         int along, int down, const std::vector<int>* dx) {
  const QFontMetrics& m = realized.Metrics;
  int width = 0;
  if (dx)
    for (size_t i = 0; i < text.size(); ++i) width += (*dx)[i];
  else
    width = realized.Width(text);
  const int margin = m.maxWidth() + 2;
  TTextPlacement place;
  place.Turn.translate(refX, refY);
  place.Turn.rotate(-lf.Escapement / 10.0);
  const QRectF bounds = place.Turn.mapRect(
      QRectF(along - margin, down - m.ascent() - 2, width + 2 * margin, m.ascent() + m.descent() + 4));
  place.Cell = {static_cast<int>(std::floor(bounds.left())), static_cast<int>(std::floor(bounds.top())),
                static_cast<int>(std::ceil(bounds.right())), static_cast<int>(std::ceil(bounds.bottom()))};
  return place;
}
}  // namespace

TPixelImage RasterizeSmoothText(const TLogFont& lf, std::uint32_t color, const String& text, int refX, int refY,
                                int along, int down, const std::vector<int>* dx, const TRect& limit, TRect& box,
                                bool rightToLeft) {
  TRealizedFont& realized = Realize(lf);
  const TTextPlacement place = PlaceText(lf, realized, text, refX, refY, along, down, dx);
  const QTransform& turn = place.Turn;
  box = IntersectRect(place.Cell, limit);
  if (box.IsEmpty()) return {};
  QImage image(box.Width(), box.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(0);
  QFont font = realized.Font;
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(font);
  p.setPen(QColor::fromRgb(color | 0xFF000000u));
  if (rightToLeft) p.setLayoutDirection(Qt::RightToLeft);
  p.translate(-box.Left, -box.Top);
  p.setTransform(turn, true);
  const QString s = QString::fromStdU16String(text);
  if (!dx) {
    p.drawText(QPoint(along, down), s);
  } else if (!DrawShapedAtAdvances(p, s, along, down, *dx)) {
    int pos = along;
    for (qsizetype i = 0; i < s.size(); ++i) {
      // A surrogate pair is one character: drawn together, advanced by both widths.
      const bool pair = s[i].isHighSurrogate() && i + 1 < s.size();
      p.drawText(QPoint(pos, down), s.mid(i, pair ? 2 : 1));
      pos += (*dx)[static_cast<size_t>(i)];
      if (pair) pos += (*dx)[static_cast<size_t>(++i)];
    }
  }
  p.end();
  // Converted here, not by the toolkit, which hands a large image's rows to threads of its own.
  TPixelImage out = TPixelImage::Unfilled(box.Width(), box.Height());
  for (int y = 0; y < box.Height(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint32_t* to = out.ScanLine(y);
    for (int x = 0; x < box.Width(); ++x) to[x] = from[x] == 0 ? 0 : qUnpremultiply(from[x]);
  }
  return out;
}

TRegion RasterizeText(const TLogFont& lf, const String& text, int refX, int refY, int along,
                      int down, const std::vector<int>* dx, const TRect& limit, bool rightToLeft) {
  TRealizedFont& realized = Realize(lf);
  // The text cell, turned by the escapement, bounds the mask.
  const TTextPlacement place = PlaceText(lf, realized, text, refX, refY, along, down, dx);
  const QTransform& turn = place.Turn;
  const TRect& want = place.Cell;
  TRect box = IntersectRect(want, limit);
  if (box.IsEmpty()) return {};
  // Upright text of a moderate width has the same pixels wherever it lands and however it is
  // clipped: those are drawn whole once per font and kept relative to the reference point.
  if (dx || lf.Escapement % 3600 != 0 || want.Width() > kMaxRunWidth ||
      std::int64_t(want.Width()) * want.Height() > kMaxRunPixels)
    return PaintText(realized.Font, realized.Overstrike, text, turn, along, down, dx, box, rightToLeft);
  TRegion run = realized.Run(text, along, down, rightToLeft, [&] {
    TRegion drawn =
        PaintText(realized.Font, realized.Overstrike, text, turn, along, down, nullptr, want, rightToLeft);
    drawn.Offset(-refX, -refY);
    return drawn;
  });
  run.Offset(refX, refY);
  run.ClipTo(limit);
  return run;
}

// The benchmark peer (PainterTextPeer.h): here, where the device context's fonts are realised.
void DrawTextWithPainter(TPixelImage& target, const TLogFont& font, const std::vector<TPainterText>& texts) {
  if (target.Empty()) return;
  QPainter p(&QImageOf(target));
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(Realize(font).Font);
  p.setPen(Qt::black);
  for (const TPainterText& text : texts) p.drawText(QPoint(text.X, text.Baseline), QString::fromStdU16String(text.Text));
}
