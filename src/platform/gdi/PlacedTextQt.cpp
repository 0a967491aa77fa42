// Text at given advances in right-to-left and complex scripts: runs of one script and direction
// in visual order (FriBidi), each in the fonts the painter would draw it with (its font, then
// the fallbacks Qt finds), shaped by HarfBuzz, the advances placing the clusters.
#include "platform/gdi/PlacedText_p.h"

#include "platform/gdi/TextShaping.h"
#include "platform/gdi/ThreadFonts_p.h"

#include <QByteArray>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <deque>
#include <hb.h>
#include <numeric>

namespace {

// Units that may need shaping or reordering: the scripts from Hebrew to Tibetan, Myanmar,
// Khmer and Mongolian, the direction marks and embeddings, presentation forms, and the high
// surrogates of the right-to-left scripts beyond the first plane. Text without any is drawn a
// character at a time without analysis.
bool MayNeedShaping(const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x0590 && u < 0x1100) || (u >= 0x1780 && u < 0x18B0) || u == 0x200E || u == 0x200F ||
        (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || (u >= 0xFB1D && u < 0xFE00) ||
        (u >= 0xFE70 && u < 0xFF00) || u == 0xD802 || u == 0xD803 || u == 0xD83A || u == 0xD83B)
      return true;
  }
  return false;
}

// The tables of a font Qt has loaded, for a HarfBuzz face.
hb_blob_t* RawFontTable(hb_face_t*, hb_tag_t tag, void* font) {
  const char name[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
  auto* bytes = new QByteArray(static_cast<const QRawFont*>(font)->fontTable(name));
  return hb_blob_create(bytes->constData(), unsigned(bytes->size()), HB_MEMORY_MODE_READONLY, bytes,
                        [](void* kept) { delete static_cast<QByteArray*>(kept); });
}

// The code point at i (a surrogate pair is one) and its length in units.
std::pair<uint, int> PointAt(const QString& text, qsizetype i) {
  if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
    return {QChar::surrogateToUcs4(text[i], text[i + 1]), 2};
  return {text[i].unicode(), 1};
}

// The fonts the painter draws text of one font in: the font's own first, then those it falls
// back on, each with its HarfBuzz font once it is asked for. They are kept for the texts that
// follow in that font (a HarfBuzz face reads its font's tables once and keeps its shaping plans),
// per thread, as Qt's font engines belong to one; the glyphs of one text are placed in a TPlaced
// until they are drawn, one run a font.
class TFonts {
public:
  explicit TFonts(const QFont& font) : FFont(font), FBuffer(hb_buffer_create()) {
    FKnown.emplace_back(QRawFont::fromFont(font));
  }
  TFonts(const TFonts&) = delete;
  TFonts& operator=(const TFonts&) = delete;
  ~TFonts() {
    for (TKnown& known : FKnown)
      if (known.Shaper) hb_font_destroy(known.Shaper);
    hb_buffer_destroy(FBuffer);
  }

  const QFont& Font() const { return FFont; }

  // Makes the fallbacks for text known, when the fonts known have not all its characters.
  void Cover(const QString& text) {
    bool covered = true;
    for (qsizetype i = 0; i < text.size() && covered;) {
      const auto [c, length] = PointAt(text, i);
      covered = Has(c) < FKnown.size();
      i += length;
    }
    if (covered) return;
    for (const QGlyphRun& run : OneLineGlyphRuns(text, FFont)) {
      const QRawFont raw = run.rawFont();
      if (std::none_of(FKnown.begin(), FKnown.end(), [&](const TKnown& k) { return Same(k.Font, raw); }))
        FKnown.emplace_back(raw);
    }
  }

  // The first font known that has c; the size of the list when none has.
  std::size_t Has(uint c) const {
    std::size_t i = 0;
    while (i < FKnown.size() && !FKnown[i].Font.supportsCharacter(c)) ++i;
    return i;
  }

  std::size_t Count() const { return FKnown.size(); }
  const QRawFont& RawFont(std::size_t font) const { return FKnown[font].Font; }

  // Text of one font shaped in visual order into the buffer, which is returned.
  hb_buffer_t* Shape(std::size_t font, const QString& text, bool rightToLeft);

private:
  // By the fonts' own name tables: the family name of a font the toolkit found by no family
  // (a face name it does not know, say) cannot be asked for.
  static bool Same(const QRawFont& a, const QRawFont& b) {
    return a.pixelSize() == b.pixelSize() && a.style() == b.style() && a.weight() == b.weight() &&
           a.fontTable("name") == b.fontTable("name");
  }

  struct TKnown {
    explicit TKnown(const QRawFont& font) : Font(font) {}
    QRawFont Font;
    hb_font_t* Shaper = nullptr;
  };
  QFont FFont;
  hb_buffer_t* FBuffer;
  std::deque<TKnown> FKnown;  // a HarfBuzz face reads its font where it lies
};

hb_buffer_t* TFonts::Shape(std::size_t index, const QString& text, bool rightToLeft) {
  TKnown& font = FKnown[index];
  if (!font.Shaper) {
    hb_face_t* face = hb_face_create_for_tables(RawFontTable, &font.Font, nullptr);
    font.Shaper = hb_font_create(face);
    hb_face_destroy(face);
  }
  hb_buffer_t* buffer = FBuffer;
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(text.utf16()), int(text.size()), 0,
                      int(text.size()));
  hb_buffer_guess_segment_properties(buffer);
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  // As the painter shapes it: without kerning.
  const hb_feature_t noKerning{HB_TAG('k', 'e', 'r', 'n'), 0, 0, unsigned(-1)};
  hb_shape(font.Shaper, buffer, &noKerning, 1);
  return buffer;
}

// The fonts of the texts drawn lately, per thread (ThreadFonts_p.h).
struct TSameFont {
  bool operator()(const QFont& a, const QFont& b) const { return a == b && a.pixelSize() == b.pixelSize(); }
};

TFonts& FontsOf(const QFont& font) { return TThreadFonts<QFont, TFonts, 8, TSameFont>::Of(font); }

// The glyphs of one text placed in its fonts, until they are drawn.
class TPlaced {
public:
  explicit TPlaced(TFonts& fonts) : FFonts(fonts) {}
  TFonts& Fonts() { return FFonts; }

  double Place(std::size_t font, const QString& text, bool rightToLeft, double pen, int baseline,
               const int* advances);

  // Draws the glyphs placed.
  void Draw(QPainter& p) {
    for (std::size_t font = 0; font < FRuns.size(); ++font) {
      TRun& placed = FRuns[font];
      if (placed.Glyphs.isEmpty()) continue;
      QGlyphRun run;
      run.setRawFont(FFonts.RawFont(font));
      run.setGlyphIndexes(placed.Glyphs);
      run.setPositions(placed.At);
      run.setUnderline(FFonts.Font().underline());
      run.setStrikeOut(FFonts.Font().strikeOut());
      p.drawGlyphRun({0, 0}, run);
    }
  }

private:
  struct TRun {
    QList<quint32> Glyphs;
    QList<QPointF> At;
  };
  TFonts& FFonts;
  std::vector<TRun> FRuns;  // one a font of FFonts
};

// Pieces of text each drawn in one font, as the painter assigns fonts: the first that has the
// character, or the font's own when none has it.
struct TFontPiece {
  int Start, Length;
  std::size_t Font;
};

std::vector<TFontPiece> FontPieces(const QString& text, TFonts& fonts) {
  fonts.Cover(text);
  std::vector<TFontPiece> pieces;
  for (qsizetype i = 0; i < text.size();) {
    const auto [c, length] = PointAt(text, i);
    std::size_t font = fonts.Has(c);
    if (font == fonts.Count()) font = 0;
    if (!pieces.empty() && pieces.back().Font == font) pieces.back().Length += length;
    else pieces.push_back({int(i), length, font});
    i += length;
  }
  return pieces;
}

// Text of one font shaped and placed from pen at baseline, its characters advancing by advances:
// each cluster starts where the advances of the clusters left of it end, its glyphs placed
// within it as the font places them. Returns the pen after it.
double TPlaced::Place(std::size_t index, const QString& text, bool rightToLeft, double pen, int baseline,
                      const int* advances) {
  hb_buffer_t* buffer = FFonts.Shape(index, text, rightToLeft);
  if (FRuns.size() <= index) FRuns.resize(index + 1);
  TRun& font = FRuns[index];
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* at = hb_buffer_get_glyph_positions(buffer, nullptr);
  const QRawFont& raw = FFonts.RawFont(index);
  const double scale = raw.pixelSize() / std::max(1.0, raw.unitsPerEm());
  // A cluster holds the characters from its first up to the next cluster's first.
  std::vector<int> starts;
  for (unsigned i = 0; i < count; ++i) starts.push_back(int(infos[i].cluster));
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  for (unsigned i = 0; i < count;) {
    const unsigned cluster = infos[i].cluster;
    double within = 0;
    for (; i < count && infos[i].cluster == cluster; ++i) {
      font.Glyphs.push_back(infos[i].codepoint);
      font.At.push_back({pen + (within + at[i].x_offset) * scale, baseline - at[i].y_offset * scale});
      within += at[i].x_advance;
    }
    const auto next = std::upper_bound(starts.begin(), starts.end(), int(cluster));
    const int end = next == starts.end() ? int(text.size()) : *next;
    pen = std::accumulate(advances + cluster, advances + end, pen);
  }
  return pen;
}

// A run of one script and direction placed from x: its pieces of one font each, in visual order.
void PlaceRun(TPlaced& placed, const QString& text, bool rightToLeft, double x, int baseline, const int* advances) {
  std::vector<TFontPiece> pieces = FontPieces(text, placed.Fonts());
  if (rightToLeft) std::reverse(pieces.begin(), pieces.end());
  for (const TFontPiece& piece : pieces)
    x = placed.Place(piece.Font, text.mid(piece.Start, piece.Length), rightToLeft, x, baseline,
                    advances + piece.Start);
}

// Characters drawn one by one, a surrogate pair as one.
void DrawEach(QPainter& p, const QString& text, double x, int baseline, const int* advances) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
    p.drawText(QPointF(x, baseline), text.mid(i, pair ? 2 : 1));
    x += advances[i];
    if (pair) x += advances[++i];
  }
}

}  // namespace

bool DrawShapedAtAdvances(QPainter& p, const QString& text, int x, int baseline, const std::vector<int>& dx) {
  // Right to left as the base direction orders and mirrors neutral characters of any script.
  const bool rightToLeftBase = p.layoutDirection() == Qt::RightToLeft;
  if (dx.size() < std::size_t(text.size()) || (!rightToLeftBase && !MayNeedShaping(text))) return false;
  std::vector<TScriptItem> items;
  if (!ItemizeScript(reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()), rightToLeftBase, items))
    return false;
  if (std::none_of(items.begin(), items.end(), [](const TScriptItem& i) { return i.Complex || i.Level % 2; }))
    return false;
  TPlaced placed(FontsOf(p.font()));
  // Runs wholly outside the painter's device are not laid out: text spread far by its advances
  // costs what it shows.
  const QRectF device(0, 0, p.device()->width(), p.device()->height());
  const double reach = 2.0 * std::max(p.font().pixelSize(), 1);
  double pen = x;
  for (const TScriptItem& item : VisualOrder(items)) {
    const int* advances = dx.data() + item.Start;
    const double width = std::accumulate(advances, advances + item.Length, 0.0);
    const QRectF cell(std::min(pen, pen + width) - reach, baseline - reach, std::fabs(width) + 2 * reach, 2 * reach);
    if (p.transform().mapRect(cell).intersects(device)) {
      const QString part = text.mid(item.Start, item.Length);
      if (item.Complex || item.Level % 2) PlaceRun(placed, part, item.Level % 2, pen, baseline, advances);
      else DrawEach(p, part, pen, baseline, advances);
    }
    pen += width;
  }
  placed.Draw(p);
  return true;
}

QList<QGlyphRun> OneLineGlyphRuns(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  return layout.glyphRuns();
}
