// The GDI+ flat API: fonts, private font collections, string formats and text. Lines are laid
// out here (wrapped, trimmed, hotkey prefixes taken out); glyph outlines come from Qt's font
// machinery at a fixed size and are scaled to the em, so sizes need not be whole pixels.
#include "platform/gdiplus/GdipFlat.h"

#include "platform/gdi/Fonts.h"
#include "platform/gdiplus/GdipFlat_p.h"
#include "platform/gdiplus/GdipRaster_p.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTransform>
#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

// Outlines are taken at this pixel size and scaled.
constexpr double kOutlineSize = 256;
// GdipSetStringFormatMeasurableCharacterRanges refuses a longer list with ValueOverflow and leaves
// the format's earlier ranges in place.
constexpr int kMaxRanges = 32;

// A font made ready for one drawing or measuring call. The metrics in it are already in world
// units and depend on the graphics' page unit and page scale, so a face must not be reused after
// either changes.
struct TFace {
  QFont font;
  double scale = 1;  // world units per outline unit
  double em = 0, ascent = 0, descent = 0, lineSpacing = 0;
  explicit TFace(const GpFont& f, const GpGraphicsState& state) {
    // A private collection's family is known to the toolkit by its own name.
    font = QFont(QString::fromStdU16String(f.file ? f.family : ResolveFontFamily(f.family)));
    // The toolkit font keeps this one size whatever the requested em is. The em enters through
    // scale alone, which is why every measure taken from font has to be multiplied by scale.
    font.setPixelSize(int(kOutlineSize));
    font.setBold(f.style & FontStyleBold);
    font.setItalic(f.style & FontStyleItalic);
    font.setUnderline(f.style & FontStyleUnderline);
    font.setStrikeOut(f.style & FontStyleStrikeout);
    em = f.emSize;
    // World, pixel and display sizes are used as they stand. Other units are turned into pixels
    // and then divided by the pixels of one page unit, so the em ends up in the units the caller
    // draws in. A size of 12 in the page's own unit at page scale 2 gives an em of 6.
    if (f.unit != UnitWorld && f.unit != UnitPixel && f.unit != UnitDisplay)
      em = f.emSize * GdipUnitPixels(f.unit) / (GdipUnitPixels(state.pageUnit) * state.pageScale);
    // An em of 16 gives 16 / 256 = 0.0625 world units for each outline unit.
    scale = em / kOutlineSize;
    QFontMetricsF m(font);
    ascent = m.ascent() * scale;
    descent = m.descent() * scale;
    lineSpacing = m.lineSpacing() * scale;
  }
  // Measures the string as one run, so the advances of its parts need not add up to the advance of
  // the whole. Callers that need a position inside a line therefore measure the text up to it.
  double Advance(const QString& s) const {
    return s.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(s) * scale;
  }
  // The outline of s with its baseline origin at (x, y).
  QPainterPath Outline(const QString& s, double x, double y) const {
    QPainterPath p;
    // The path is built at the origin and moved by the matrix, because the scale would otherwise
    // multiply x and y as well.
    p.addText(QPointF(0, 0), font, s);
    return QTransform(scale, 0, 0, scale, x, y).map(p);
  }
  // The underline under the span [x0, x1) of a line whose baseline is at y.
  QRectF Underline(double x0, double x1, double y) const {
    QFontMetricsF m(font);
    // At least a twentieth of the em, so an em of 20 gets an underline no thinner than 1 unit. The
    // rectangle is centred on the font's underline position, half the thickness to either side.
    const double thickness = std::max(m.lineWidth() * scale, em / 20);
    return QRectF(x0, y + m.underlinePos() * scale - thickness / 2, x1 - x0, thickness);
  }
};

// The glyphs of the font's file, for glyph indexes.
struct TGlyphFace {
  QRawFont raw;
  double scale;
  int glyphs = 0;  // the font's glyph count (its maxp table)
  explicit TGlyphFace(const TFace& face) : raw(QRawFont::fromFont(face.font)), scale(face.scale) {
    const QByteArray maxp = raw.isValid() ? raw.fontTable("maxp") : QByteArray();
    // The count is a big-endian 16-bit number at offset 4: bytes 01 02 give 258. The casts keep
    // bytes above 127 from being sign-extended. With an invalid font or a short table the count
    // stays 0, and every glyph is then blank with no advance.
    if (maxp.size() >= 6) glyphs = std::uint8_t(maxp[4]) << 8 | std::uint8_t(maxp[5]);
  }
  QPainterPath Outline(std::uint16_t glyph, double x, double y) const {
    // An index past the font's last glyph draws nothing, and Advance uses the same bound, so such
    // a glyph takes no room either.
    if (glyph >= glyphs) return QPainterPath();
    return QTransform(scale, 0, 0, scale, x, y).map(raw.pathForGlyph(glyph));
  }
  double Advance(std::uint16_t glyph) const {
    if (glyph >= glyphs) return 0;
    QList<QPointF> advances = raw.advancesForGlyphIndexes(QList<quint32>{glyph});
    return advances.isEmpty() ? 0 : advances.front().x() * scale;
  }
};

// Text with its hotkey prefixes taken out: the characters to underline and where each character
// of the given text went.
struct TPrefixed {
  QString text;
  std::vector<int> underlined;   // indexes into text
  std::vector<int> fromGiven;    // given index -> index into text (size given + 1)
  std::vector<int> toGiven;      // index into text -> given index (size text + 1)
};

// Walks the given text once and fills both index maps as it goes. "&Save" with HotkeyPrefixShow
// gives the text "Save", underlined {0}, fromGiven {0, 0, 1, 2, 3, 4} and toGiven {1, 2, 3, 4, 5}.
TPrefixed TakePrefixes(const QString& given, int mode) {
  TPrefixed out;
  out.fromGiven.reserve(std::size_t(given.size()) + 1);
  for (int i = 0; i < given.size(); ++i) {
    out.fromGiven.push_back(int(out.text.size()));
    // An "&" at the very end has no character after it and stays as ordinary text.
    if (mode != HotkeyPrefixNone && given[i] == u'&' && i + 1 < given.size()) {
      // The "&" goes; the character after it stays (a second "&" stands for itself).
      out.fromGiven.push_back(int(out.text.size()));
      // Stepping over the "&" here means the character after it is not looked at as a prefix
      // itself: "A&&B" becomes "A&B".
      ++i;
      // HotkeyPrefixHide also drops the "&" but records nothing to underline.
      if (mode == HotkeyPrefixShow && given[i] != u'&') out.underlined.push_back(int(out.text.size()));
    }
    out.toGiven.push_back(i);
    out.text += given[i];
  }
  // The extra entry at the end of each map lets the end of a half-open range, or a count equal to
  // the length, be looked up like any other index.
  out.fromGiven.push_back(int(out.text.size()));
  out.toGiven.push_back(int(given.size()));
  return out;
}

// One laid-out line. Its indexes refer to the text after TakePrefixes, not to the text the caller
// gave, and x and y are in the layout's own space, before any turn for vertical text.
struct TLine {
  int start = 0, length = 0;
  double x = 0, y = 0, width = 0;  // y: the top of the line
  // Where the paragraph of this line ends, line break excluded. TrimLine needs it to let the last
  // line run on over text that was wrapped onto lines left out.
  int paragraphEnd = 0;
  // Trimmed: the first kept characters, an ellipsis, and the characters from tailFrom to the
  // line's end (tailFrom -1: none).
  int kept = -1;  // -1: the whole line
  bool ellipsis = false;
  int tailFrom = -1;
};

// Must stay a single character, since ShownIndex counts the ellipsis as 1.
const QString kEllipsis = QStringLiteral("\u2026");

// What a line shows.
QString Shown(const QString& s, const TLine& line) {
  // An untrimmed line shows its trailing spaces too, although its width leaves them out.
  if (line.kept < 0) return s.mid(line.start, line.length);
  QString out = s.mid(line.start, line.kept);
  if (line.ellipsis) out += kEllipsis;
  // With start 0, length 20, kept 3, an ellipsis and tailFrom 15 the line shows 3 + 1 + 5 = 9
  // characters.
  if (line.tailFrom >= 0) out += s.mid(line.tailFrom, line.start + line.length - line.tailFrom);
  return out;
}

// Where character i of s lies in what the line shows, or -1 when it is trimmed away.
int ShownIndex(const TLine& line, int i) {
  if (i < line.start || i >= line.start + line.length) return -1;
  // This has to mirror the way Shown joins the pieces. For a line with start 0, kept 3, an
  // ellipsis and tailFrom 15, character 2 is at 2, character 16 is at 3 + 1 + 1 = 5, and character
  // 10 is trimmed away.
  if (line.kept < 0 || i < line.start + line.kept) return i - line.start;
  if (line.tailFrom >= 0 && i >= line.tailFrom)
    return line.kept + (line.ellipsis ? 1 : 0) + (i - line.tailFrom);
  return -1;
}

// The result of Layout: the lines that are shown, the box around them with its side padding, and
// in fitted the index, in the text without prefixes, up to which characters were taken in.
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
  // The body runs before the end test, so an empty paragraph still yields one empty line and a
  // blank line keeps its height.
  while (true) {
    int end = to;
    if (room > 0 && face.Advance(s.mid(start, end - start)) > room) {
      // The longest run of whole words that fits; a word wider than the room is cut.
      int lastBreak = -1, i = start;
      // In equal-width characters, "aa bb cc" with room for 5 passes the break at 5 and stops at
      // the first "c". The line becomes "aa bb" and the next one starts at "cc".
      for (; i < to; ++i) {
        if (IsSpace(s[i])) lastBreak = i;
        // A space does not end the search even when it passes the room, so spaces after a word
        // hang over the edge and do not push the word to the next line.
        if (face.Advance(s.mid(start, i + 1 - start)) > room && !IsSpace(s[i])) break;
      }
      // The start + 1 takes at least one character even when the room is narrower than that
      // character; without it start would not advance and the loop would not end.
      end = lastBreak > start ? lastBreak : std::max(i, start + 1);
    }
    TLine line;
    line.start = start;
    line.length = end - start;
    line.paragraphEnd = to;
    // Spaces at the end stay in length but not in width, so centred and far-aligned lines are
    // placed by their visible text.
    int visible = line.length;
    while (visible > 0 && IsSpace(s[start + visible - 1])) --visible;
    line.width = face.Advance(s.mid(start, visible));
    lines.push_back(line);
    // The spaces at a wrap point are skipped below and belong to no line, so the next line does
    // not start indented by them.
    start = end;
    while (start < to && IsSpace(s[start]) && room > 0) ++start;
    if (start >= to) break;
  }
}

// The largest n in [0, count] with fits(n), fits being true up to some n and false after; 0
// when none fits.
template <class F>
int LargestFitting(int count, F&& fits) {
  int lo = 0, hi = count;
  while (lo < hi) {
    // The midpoint is rounded up because lo moves to mid itself: with lo 3 and hi 4, rounding down
    // would give 3 again and loop forever. It also means fits is not called with 0.
    int mid = lo + (hi - lo + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// Trims a line that does not fit room by the trimming mode; last says it is the last line laid
// out while lines follow it, and then it takes the rest of its paragraph.
void TrimLine(const TFace& face, const QString& s, TLine& line, double room, int trimming,
              bool last) {
  const int start = line.start;
  // Running on to the end of the paragraph makes the last line too long when more text follows,
  // and that is what brings out the ellipsis there.
  int end = last ? line.paragraphEnd : start + line.length;
  int visible = end;
  while (visible > start && IsSpace(s[visible - 1])) --visible;
  // The remaining text fits, so kept stays -1 and the line is shown whole. A last line still takes
  // over the longer length, and with it a new width.
  if (face.Advance(s.mid(start, visible - start)) <= room) {
    if (last) line.length = end - start, line.width = face.Advance(s.mid(start, visible - start));
    return;
  }
  line.length = end - start;
  // The candidates below are counts of characters from the start of this string, not indexes into
  // s.
  const QString head = s.mid(start, visible - start);
  // Ends of whole words within the line, in order.
  std::vector<int> wordEnds;
  // Each entry is the number of characters up to the end of a word: "ab cd" gives 2 and 5.
  for (int i = 1; i <= head.size(); ++i)
    if (!IsSpace(head[i - 1]) && (i == head.size() || IsSpace(head[i]))) wordEnds.push_back(i);
  const QString mark = trimming == StringTrimmingWord ? QString() : kEllipsis;
  // The mark is measured together with the text, so the room it takes is already paid for when a
  // length is accepted.
  auto fitsWith = [&](int n) { return face.Advance(head.left(n) + mark) <= room; };
  auto byCharacter = [&] { line.kept = LargestFitting(int(head.size()), fitsWith); };
  auto byWord = [&] {
    // Searches over how many words to keep. When not even the first word fits beside the mark, the
    // cut falls inside that word instead.
    int n = LargestFitting(int(wordEnds.size()), [&](int k) { return k == 0 || fitsWith(wordEnds[std::size_t(k) - 1]); });
    if (n == 0) byCharacter();
    else line.kept = wordEnds[std::size_t(n) - 1];
  };
  // Has to agree with mark above: Shown adds the ellipsis by this flag, while the fitting was
  // measured with the mark.
  line.ellipsis = trimming != StringTrimmingWord;
  switch (trimming) {
    case StringTrimmingWord:
    case StringTrimmingEllipsisWord:
      byWord();
      break;
    case StringTrimmingEllipsisPath: {
      // Either kind of slash counts, and the later one wins. Without a slash the text is trimmed
      // by character.
      const int sep = int(std::max(head.lastIndexOf(u'\\'), head.lastIndexOf(u'/')));
      if (sep < 0) {
        byCharacter();
        break;
      }
      // The tail includes the separator. With "dir/sub/file" and room for 9 equal-width
      // characters, sep is 7 and the tail is "/file", so 9 - 1 - 5 = 3 leading characters are kept
      // and the line shows "dir…/file".
      const QString tail = head.mid(sep);
      auto fitsHead = [&](int n) { return face.Advance(head.left(n) + kEllipsis + tail) <= room; };
      if (fitsHead(0)) {
        line.kept = LargestFitting(sep, fitsHead);
        line.tailFrom = start + sep;
      } else {
        // Not even the last segment fits: as much of its end as does.
        const int n = LargestFitting(int(tail.size()), [&](int k) {
          return face.Advance(kEllipsis + tail.right(k)) <= room;
        });
        line.kept = 0;
        // This comes to visible - n, the index of the last n visible characters. With n 0 the tail
        // is empty and the ellipsis stands alone.
        line.tailFrom = start + visible - start - n;
      }
      // Shown lets the tail run to the end of the line, so the trailing spaces, which were not
      // measured, have to be cut from the length.
      line.length = visible - start;
      break;
    }
    // Of the modes that Layout passes on, the character ellipsis ends up here.
    default:
      byCharacter();
      break;
  }
  while (line.kept > 0 && IsSpace(head[line.kept - 1])) --line.kept;
  line.width = face.Advance(Shown(s, line));
}

// Works in stages that depend on each other: break all paragraphs, drop the lines below the
// rectangle, trim what is left, then place it. Trimming has to come before placing because it
// changes the widths. A null format means near alignment, wrapping and no trimming to words or
// with an ellipsis.
TLayout Layout(const TFace& face, const QString& s, const QRectF& rect, const GpStringFormat* f) {
  const int flags = f ? f->flags : 0;
  const int align = f ? f->align : StringAlignmentNear;
  const int lineAlign = f ? f->lineAlign : StringAlignmentNear;
  // The margin on either side of a line. With an em of 24 it is 4, so a rectangle 100 wide leaves
  // 92 for text.
  const double pad = face.em / 6;
  // BreakParagraph reads 0 as no limit, so a rectangle narrower than its two margins gets a tiny
  // positive room instead of 0 or less.
  const double room = rect.width() > 0 && !(flags & StringFormatFlagsNoWrap)
                          ? std::max(rect.width() - 2 * pad, 1e-3)
                          : 0;
  TLayout out;
  int from = 0;
  // The loop goes one step past the last character to close the final paragraph. A text ending in
  // a line feed therefore gets an empty last line.
  for (int i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] != u'\n') continue;
    // A carriage return directly before the line feed, or at the end of the text, is left out of
    // the paragraph.
    int to = i > from && s[i - 1] == u'\r' ? i - 1 : i;
    BreakParagraph(face, s, from, to, room, out.lines);
    from = i + 1;
  }
  // Lines that start below a layout rectangle of some height are not laid out.
  const std::size_t all = out.lines.size();
  std::size_t shown = all;
  // Rounding up keeps a line that is partly inside: a height of 50 with a line spacing of 20 gives
  // 3 lines. At least one line stays however low the rectangle is. A height of 0 sets no limit.
  if (rect.height() > 0)
    shown = std::min<std::size_t>(
        shown, std::size_t(std::max(1.0, std::ceil(rect.height() / face.lineSpacing))));
  // Characters up to the first line left out count as fitted, the spaces between included.
  out.fitted = shown < all ? out.lines[shown].start : int(s.size());
  // Has to follow the line above, which reads the first dropped line.
  out.lines.resize(shown);
  const int trimming = f ? f->trimming : StringTrimmingCharacter;
  if (rect.width() > 0 && trimming >= StringTrimmingWord) {
    // Computed afresh because room is 0 under StringFormatFlagsNoWrap, and an unwrapped line must
    // still be trimmed to the rectangle's width.
    const double limit = std::max(rect.width() - 2 * pad, 1e-3);
    for (std::size_t i = 0; i < shown; ++i)
      TrimLine(face, s, out.lines[i], limit, trimming, i + 1 == shown && shown < all);
  }
  const double total = double(shown) * face.lineSpacing;
  // With a height of 0 the rectangle's y acts as the anchor. For y 100 and two lines of 20, the
  // top is 100 for near, 80 for centre and 60 for far.
  double top = rect.y();
  if (lineAlign == StringAlignmentCenter) top += (rect.height() - total) / 2;
  if (lineAlign == StringAlignmentFar) top += rect.height() - total;
  double left = 1e300, right = -1e300;
  for (std::size_t i = 0; i < shown; ++i) {
    TLine& line = out.lines[i];
    double w = line.width;
    // The same holds sideways: with a width of 0, rect.x is the middle of a centred line and the
    // right-hand limit, margin included, of a far-aligned one.
    if (align == StringAlignmentCenter) line.x = rect.x() + (rect.width() - w) / 2;
    else if (align == StringAlignmentFar) line.x = rect.x() + rect.width() - pad - w;
    else line.x = rect.x() + pad;
    line.y = top + double(i) * face.lineSpacing;
    // The box takes in the margins, so a single line measures its own width plus twice pad.
    left = std::min(left, line.x - pad);
    right = std::max(right, line.x + w + pad);
  }
  if (shown == 0) left = right = rect.x();
  double width = right - left;
  // Lines wider than the rectangle, such as unwrapped or untrimmed ones, do not make the reported
  // box wider than the rectangle.
  if (rect.width() > 0 && width > rect.width()) {
    left = std::max(left, rect.x());
    width = std::min(width, rect.width());
  }
  out.box = QRectF(left, top, width, total);
  return out;
}

int PrefixMode(const GpStringFormat* f) { return f ? f->hotkeyPrefix : HotkeyPrefixNone; }

bool IsVertical(const GpStringFormat* f) {
  return f && (f->flags & StringFormatFlagsDirectionVertical);
}

// Vertical text is laid out as horizontal text in the rectangle turned a quarter (LayoutRect),
// then turned a quarter clockwise into place: its first line at the rectangle's right edge, or
// with no width at rect.x plus the lines' depth.
QRectF LayoutRect(const QRectF& rect, const GpStringFormat* f) {
  // The sides are swapped so that lines run along the height. The position is dropped here, and
  // VerticalToDevice puts it back.
  return IsVertical(f) ? QRectF(0, 0, rect.height(), rect.width()) : rect;
}

QTransform VerticalToDevice(const QRectF& rect, const TLayout& layout) {
  // The matrix sends (x, y) to (right - y, rect.y + x). With a rectangle at (10, 20) and 50 wide,
  // right is 60 and the layout point (5, 8) lands on (52, 25).
  const double right = rect.width() > 0 ? rect.x() + rect.width() : rect.x() + layout.box.bottom();
  return QTransform(0, 1, -1, 0, right, rect.y());
}

bool Clips(const QRectF& rect, const GpStringFormat* f) {
  // A side of 0 means no bound in that direction, so there is no box to clip to unless both are
  // positive.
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
  // Glyphs and underlines may overlap within the one path. The odd-even rule would leave holes
  // where they do.
  area.setFillRule(Qt::WindingFill);
  return GdipPaintArea(g, {t.map(area)}, brush, TextAntialias(g.state));
}

QString TextOf(const char16_t* s, int length) {
  // A negative length means the string ends at its null character. Callers handle a length of 0
  // themselves where the pointer may then be null.
  if (length < 0) length = int(std::char_traits<char16_t>::length(s));
  return QString(reinterpret_cast<const QChar*>(s), length);
}

bool LayoutRectOk(const GpRectF* r) {
  // Zero sides are accepted because the layout treats them as unbounded.
  return r && GdipFinite({r->X, r->Y, r->Width, r->Height}) && r->Width >= 0 && r->Height >= 0;
}

// The baseline origins of driver-string glyphs.
std::vector<QPointF> GlyphOrigins(const TFace& face, const QString& s, const GpPointF* positions,
                                  int flags) {
  std::vector<QPointF> out;
  double x = positions[0].X;
  for (int i = 0; i < s.size(); ++i) {
    // With realized advances just positions[0] is read, and each further origin follows from the
    // advances before it. Otherwise positions must hold one point for every UTF-16 unit of the
    // text.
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

TGpFontFile::~TGpFontFile() {
  // AddFontData shares this object between the collection and the families it creates, so the font
  // stays registered until the last holder lets go. An id below 0 means that registration failed
  // and there is nothing to undo.
  if (id >= 0) QFontDatabase::removeApplicationFont(id);
}

namespace {

bool SameName(const std::u16string& a, const std::u16string& b) {
  return QString::fromStdU16String(a).compare(QString::fromStdU16String(b), Qt::CaseInsensitive) == 0;
}

// Registers font data with the toolkit and adds its families to the collection.
GpStatus AddFontData(GpFontCollection& collection, const QByteArray& data) {
  auto file = std::make_shared<TGpFontFile>();
  // The id is stored before the checks, so the destructor takes the registration back if the data
  // turns out to hold no families.
  file->id = QFontDatabase::addApplicationFontFromData(data);
  if (file->id < 0) return GpStatus::NotTrueTypeFont;
  for (const QString& name : QFontDatabase::applicationFontFamilies(file->id))
    file->families.push_back(name.toStdU16String());
  if (file->families.empty()) return GpStatus::NotTrueTypeFont;
  for (const std::u16string& name : file->families) {
    // A family name the collection already has, compared without regard to case, is not added
    // again and stays tied to its earlier file. The new file is still kept, and so stays
    // registered.
    bool known = std::any_of(collection.families.begin(), collection.families.end(),
                             [&](const auto& f) { return SameName(f->name, name); });
    if (!known) collection.families.push_back(std::make_unique<GpFontFamily>(GpFontFamily{name, file}));
  }
  collection.files.push_back(std::move(file));
  return GpStatus::Ok;
}

// Font files above this size are not read.
constexpr qint64 kMaxFontFileBytes = qint64(256) << 20;

}  // namespace

GpStatus GdipCreateFontFamilyFromName(const char16_t* name, GpFontCollection* fontCollection,
                                      GpFontFamily** family) {
  QB_GDIP_REQUIRE(name && family);
  *family = nullptr;
  return GdipGuarded([&] {
    std::u16string n(name);
    if (fontCollection) {
      // A search in a collection does not fall back to the installed fonts. The caller gets a new
      // family object that shares the font file, not the collection's own entry.
      for (const auto& f : fontCollection->families)
        if (SameName(f->name, n)) return GdipNewObject(family, f->name, f->file);
      return GpStatus::FontFamilyNotFound;
    }
    if (n.empty() || !FontInstalled(n)) return GpStatus::FontFamilyNotFound;
    return GdipNewObject(family, std::move(n), nullptr);
  });
}

GpStatus GdipCloneFontFamily(GpFontFamily* family, GpFontFamily** clone) {
  return GdipCloneObject(family, clone);
}

GpStatus GdipDeleteFontFamily(GpFontFamily* family) { return GdipDeleteObject(family); }

GpStatus GdipGetFamilyName(const GpFontFamily* family, char16_t name[32], int) {
  QB_GDIP_REQUIRE(family && name);
  // Longer names are cut to 31 characters to leave the last of the 32 places for the terminating
  // null.
  const std::size_t n = std::min<std::size_t>(family->name.size(), 31);
  std::copy_n(family->name.begin(), n, name);
  name[n] = 0;
  return GpStatus::Ok;
}

GpStatus GdipNewPrivateFontCollection(GpFontCollection** fontCollection) {
  QB_GDIP_REQUIRE(fontCollection);
  *fontCollection = nullptr;
  return GdipNewObject(fontCollection);
}

GpStatus GdipDeletePrivateFontCollection(GpFontCollection** fontCollection) {
  QB_GDIP_REQUIRE(fontCollection && *fontCollection);
  delete *fontCollection;
  *fontCollection = nullptr;
  return GpStatus::Ok;
}

GpStatus GdipPrivateAddFontFile(GpFontCollection* fontCollection, const char16_t* filename) {
  QB_GDIP_REQUIRE(fontCollection && filename && *filename);
  return GdipGuarded([&] {
    QFile file(QString::fromStdU16String(filename));
    if (!file.exists()) return GpStatus::FileNotFound;
    if (!file.open(QIODevice::ReadOnly)) {
      // Win32Error does not tell the cause by itself, so errno is set to say that access was
      // refused.
      errno = EACCES;
      return GpStatus::Win32Error;
    }
    // Tested before reading so that an oversized file is not loaded. The limit is 256 << 20 =
    // 268435456 bytes.
    if (file.size() > kMaxFontFileBytes) return GpStatus::OutOfMemory;
    const QByteArray data = file.readAll();
    if (data.isEmpty()) return GpStatus::NotTrueTypeFont;
    return AddFontData(*fontCollection, data);
  });
}

GpStatus GdipPrivateAddMemoryFont(GpFontCollection* fontCollection, const void* memory,
                                  int length) {
  QB_GDIP_REQUIRE(fontCollection && memory && length > 0);
  return GdipGuarded([&] {
    // QByteArray copies the bytes here, so the caller's buffer need not outlive the call.
    return AddFontData(*fontCollection,
                       QByteArray(static_cast<const char*>(memory), qsizetype(length)));
  });
}

GpStatus GdipGetFontCollectionFamilyCount(GpFontCollection* fontCollection, int* numFound) {
  QB_GDIP_REQUIRE(fontCollection && numFound);
  *numFound = int(fontCollection->families.size());
  return GpStatus::Ok;
}

GpStatus GdipGetFontCollectionFamilyList(GpFontCollection* fontCollection, int numSought,
                                         GpFontFamily* gpfamilies[], int* numFound) {
  QB_GDIP_REQUIRE(fontCollection && numSought >= 0 && (gpfamilies || numSought == 0) && numFound);
  const int n = std::min(numSought, int(fontCollection->families.size()));
  // These pointers are borrowed: the collection owns the families and deletes them with itself, so
  // callers must not delete them. Adding more fonts leaves them valid, since each family is a
  // separate heap object.
  for (int i = 0; i < n; ++i) gpfamilies[i] = fontCollection->families[std::size_t(i)].get();
  *numFound = n;
  return GpStatus::Ok;
}

GpStatus GdipCreateFont(const GpFontFamily* family, float emSize, int style, GpUnit unit,
                        GpFont** font) {
  // A style is a mix of four flag bits, so 15 is all of them together.
  QB_GDIP_REQUIRE(family && font && GdipFinite({emSize}) && emSize > 0 && emSize <= 1e5f &&
                  style >= 0 && style <= 15 && unit >= UnitWorld && unit <= UnitMillimeter);
  *font = nullptr;
  // The font takes the family's name and file rather than a pointer to the family, so the family
  // can be deleted first.
  return GdipNewObject(font, family->name, emSize, style, unit, family->file);
}

GpStatus GdipDeleteFont(GpFont* font) { return GdipDeleteObject(font); }

GpStatus GdipGetFontSize(GpFont* font, float* size) {
  QB_GDIP_REQUIRE(font && size);
  *size = font->emSize;
  return GpStatus::Ok;
}

// The unnamed second parameter is ignored.
GpStatus GdipCreateStringFormat(int flags, int, GpStringFormat** format) {
  QB_GDIP_REQUIRE(format);
  *format = nullptr;
  GpStatus status = GdipNewObject(format);
  if (status == GpStatus::Ok) (*format)->flags = flags;
  return status;
}

GpStatus GdipDeleteStringFormat(GpStringFormat* format) { return GdipDeleteObject(format); }

GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, int trimming) {
  QB_GDIP_REQUIRE(format && trimming >= StringTrimmingNone && trimming <= StringTrimmingEllipsisPath);
  format->trimming = trimming;
  return GpStatus::Ok;
}

GpStatus GdipGetStringFormatTrimming(GpStringFormat* format, int* trimming) {
  QB_GDIP_REQUIRE(format && trimming);
  *trimming = format->trimming;
  return GpStatus::Ok;
}

GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, int hotkeyPrefix) {
  QB_GDIP_REQUIRE(format && hotkeyPrefix >= HotkeyPrefixNone && hotkeyPrefix <= HotkeyPrefixHide);
  format->hotkeyPrefix = hotkeyPrefix;
  return GpStatus::Ok;
}

GpStatus GdipGetStringFormatHotkeyPrefix(GpStringFormat* format, int* hotkeyPrefix) {
  QB_GDIP_REQUIRE(format && hotkeyPrefix);
  *hotkeyPrefix = format->hotkeyPrefix;
  return GpStatus::Ok;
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
    // Replaces the earlier ranges. They cannot be checked against a text yet;
    // GdipMeasureCharacterRanges does that.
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
  // A length of -1 stands for a null-terminated string, and a null string is accepted with length
  // 0.
  QB_GDIP_GRAPHICS(graphics, (string || length == 0) && length >= -1 && font && brush &&
                                 LayoutRectOk(layoutRect));
  if (length == 0) return GpStatus::Ok;
  return GdipGuarded([&] {
    const TPrefixed text = TakePrefixes(TextOf(string, length), PrefixMode(format));
    const QString& s = text.text;
    TFace face(*font, graphics->state);
    QRectF rect(layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
    TLayout layout = Layout(face, s, LayoutRect(rect, format), format);
    QPainterPath area;
    for (const TLine& line : layout.lines) {
      const QString shown = Shown(s, line);
      const double baseline = line.y + face.ascent;
      area.addPath(face.Outline(shown, line.x, baseline));
      // The hotkey indexes cover the whole text, so each line picks out its own. A hotkey that was
      // trimmed away gets no underline.
      for (int u : text.underlined) {
        const int k = ShownIndex(line, u);
        if (k < 0) continue;
        const double x0 = line.x + face.Advance(shown.left(k));
        area.addRect(face.Underline(x0, x0 + face.Advance(shown.mid(k, 1)), baseline));
      }
    }
    // Turned before clipping, because the clip box is the caller's rectangle, which was not
    // turned.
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
                                 LayoutRectOk(layoutRect) && boundingBox);
  return GdipGuarded([&] {
    const TPrefixed text =
        TakePrefixes(length == 0 ? QString() : TextOf(string, length), PrefixMode(format));
    const QString& s = text.text;
    TFace face(*font, graphics->state);
    QRectF rect(layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
    TLayout layout;
    // Layout would give an empty text one empty line and a box as wide as two margins. Skipping it
    // reports a box of no size and no lines.
    if (!s.isEmpty()) layout = Layout(face, s, LayoutRect(rect, format), format);
    else layout.box = QRectF(rect.x(), rect.y(), 0, 0);
    if (!s.isEmpty() && IsVertical(format))
      layout.box = VerticalToDevice(rect, layout).mapRect(layout.box);
    *boundingBox = GpRectF{float(layout.box.x()), float(layout.box.y()),
                           float(layout.box.width()), float(layout.box.height())};
    // The layout counts in text without prefixes, while callers count their own characters. If
    // "&Save" fits whole, fitted is 4 and the result is 5.
    if (codepointsFitted) *codepointsFitted = text.toGiven[std::size_t(layout.fitted)];
    // Counts the lines left after those below the rectangle were dropped.
    if (linesFilled) *linesFilled = int(layout.lines.size());
    return GpStatus::Ok;
  });
}

GpStatus GdipMeasureCharacterRanges(GpGraphics* graphics, const char16_t* string, int length,
                                    const GpFont* font, const GpRectF* layoutRect,
                                    const GpStringFormat* format, int regionCount,
                                    GpRegion** regions) {
  QB_GDIP_GRAPHICS(graphics, (string || length == 0) && length >= -1 && font && format &&
                                 LayoutRectOk(layoutRect) && regions && regionCount >= 0);
  // There may be more regions than ranges. The surplus ones must be non-null too but are not
  // written.
  if (regionCount < int(format->ranges.size())) return GpStatus::InvalidParameter;
  for (int i = 0; i < regionCount; ++i)
    if (!regions[i]) return GpStatus::InvalidParameter;
  return GdipGuarded([&] {
    const QString given = length == 0 ? QString() : TextOf(string, length);
    // All ranges are checked before the first region is written, so a bad one leaves the regions
    // as they were. The sum is taken in 64 bits because First + Length could overflow an int.
    for (const CharacterRange& r : format->ranges)
      if (r.First < 0 || r.Length < 0 || std::int64_t(r.First) + r.Length > given.size())
        return GpStatus::InvalidParameter;
    const TPrefixed text = TakePrefixes(given, PrefixMode(format));
    const QString& s = text.text;
    TFace face(*font, graphics->state);
    QRectF rect(layoutRect->X, layoutRect->Y, layoutRect->Width, layoutRect->Height);
    TLayout layout = Layout(face, s, rect, format);
    for (std::size_t k = 0; k < format->ranges.size(); ++k) {
      const CharacterRange& r = format->ranges[k];
      // Ranges count in the given text. For "&Save", First 1 and Length 2 turn into 0 and 2 when
      // prefixes are taken out, which is "Sa".
      const int first = text.fromGiven[std::size_t(r.First)];
      const int last = text.fromGiven[std::size_t(r.First + r.Length)];
      QPainterPath area;
      area.setFillRule(Qt::WindingFill);
      for (const TLine& line : layout.lines) {
        const QString shown = Shown(s, line);
        // The runs of the range's characters that the line shows, each a box.
        int runFrom = -1, runTo = -1;
        auto flush = [&] {
          if (runFrom < 0) return;
          // Both edges are measured from the start of the shown text, so a box lines up with the
          // glyphs of the line as drawn.
          double x0 = line.x + face.Advance(shown.left(runFrom));
          double x1 = line.x + face.Advance(shown.left(runTo));
          area.addRect(QRectF(x0, line.y, x1 - x0, face.lineSpacing));
          runFrom = -1;
        };
        for (int i = std::max(first, line.start); i < std::min(last, line.start + line.length); ++i) {
          const int at = ShownIndex(line, i);
          // A run ends at a trimmed character and also where the shown position jumps. From the
          // last kept character to the tail it skips the ellipsis, which therefore lies in no box.
          if (at < 0 || at != runTo) flush();
          if (at < 0) continue;
          if (runFrom < 0) runFrom = at;
          runTo = at + 1;
        }
        // Closes a run that reaches the end of the range or of the line.
        flush();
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
  return GdipGuarded([&] {
    TFace face(*font, graphics->state);
    QPainterPath area;
    // With this flag the values are UTF-16 text; without it they are glyph indexes into the font's
    // file and need TGlyphFace.
    if (flags & DriverStringOptionsCmapLookup) {
      QString s = TextOf(reinterpret_cast<const char16_t*>(text), length);
      std::vector<QPointF> origins = GlyphOrigins(face, s, positions, flags);
      for (int i = 0; i < s.size(); ++i)
        area.addPath(face.Outline(QString(s[i]), origins[std::size_t(i)].x(), origins[std::size_t(i)].y()));
    } else {
      TGlyphFace glyphs(face);
      double x = positions[0].X;
      for (int i = 0; i < length; ++i) {
        const bool realized = flags & DriverStringOptionsRealizedAdvance;
        // As in GlyphOrigins, positions needs one point per glyph unless advances are realized,
        // when just the first is read.
        const QPointF at = realized ? QPointF(x, positions[0].Y) : QPointF(positions[i].X, positions[i].Y);
        area.addPath(glyphs.Outline(text[i], at.x(), at.y()));
        if (realized) x += glyphs.Advance(text[i]);
      }
    }
    // The caller's matrix applies to the placed glyphs as a whole, before PaintText adds the
    // transform of the graphics.
    if (matrix) area = matrix->t.map(area);
    return PaintText(*graphics, std::move(area), *brush);
  });
}

GpStatus GdipMeasureDriverString(GpGraphics* graphics, const std::uint16_t* text, int length,
                                 const GpFont* font, const GpPointF* positions, int flags,
                                 const GpMatrix* matrix, GpRectF* boundingBox) {
  QB_GDIP_GRAPHICS(graphics, text && length > 0 && font && positions && boundingBox);
  return GdipGuarded([&] {
    TFace face(*font, graphics->state);
    QRectF box;
    auto add = [&](QPointF o, double advance) {
      // Each glyph counts as a cell from ascent to descent and as wide as its advance, not as its
      // inked outline. Uniting with the initial null box gives the first cell itself.
      box |= QRectF(o.x(), o.y() - face.ascent, advance, face.ascent + face.descent);
    };
    if (flags & DriverStringOptionsCmapLookup) {
      QString s = TextOf(reinterpret_cast<const char16_t*>(text), length);
      std::vector<QPointF> origins = GlyphOrigins(face, s, positions, flags);
      for (int i = 0; i < s.size(); ++i) add(origins[std::size_t(i)], face.Advance(QString(s[i])));
    } else {
      TGlyphFace glyphs(face);
      double x = positions[0].X;
      for (int i = 0; i < length; ++i) {
        const bool realized = flags & DriverStringOptionsRealizedAdvance;
        const double advance = glyphs.Advance(text[i]);
        add(realized ? QPointF(x, positions[0].Y) : QPointF(positions[i].X, positions[i].Y), advance);
        // Kept up in both modes but read just when advances are realized.
        x += advance;
      }
    }
    // Under a rotation this is the upright rectangle around the turned box, so it can be larger
    // than the text itself.
    if (matrix) box = matrix->t.mapRect(box);
    *boundingBox = GpRectF{float(box.x()), float(box.y()), float(box.width()), float(box.height())};
    return GpStatus::Ok;
  });
}
