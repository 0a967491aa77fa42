// A cell's text: the shown text (formatted numbers, passwords, URLs), its kind, where it goes in
// the cell and the DrawText flags it is drawn with; rich-text cells and text measuring.
#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/CellDrawing.h"
#include "controls/foundation/GridHtmlRenderer.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/painting/NumberFormat_p.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Regions.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/RichText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Longest text drawn on one line.
constexpr std::size_t kMaxSingleLineText = 4096;

// Takes the real column. The cast gives null both for a cell without an object and for an object
// of another class, so callers test one pointer for either case.
const TCellGraphic* GraphicOf(const TBaseGrid& Grid, int ACol, int ARow) {
  return dynamic_cast<const TCellGraphic*>(Grid.GraphicObjects(ACol, ARow));
}

// For these kinds DrawCellText stops after the background, filter button and selection outline and
// returns 0, before the text is laid out.
bool HidesText(TCellType Type) {
  switch (Type) {
    case ctDataImage: case ctDataCheckBox: case ctVirtCheckBox: case ctRowCheckBox: case ctRotated:
    case ctRadio: case ctProgress: case ctRangeIndicator: case ctXPProgress: case ctRating:
      return true;
    default:
      return false;
  }
}

// The lines of a cell text: split at each CR, one LF right after it dropped.
std::vector<String> SplitCellLines(StringView Text) {
  // Starting with one line makes an empty text one empty line and keeps lines.back() valid.
  // "a\r\nb\r" gives "a", "b" and an empty third line; an LF without a CR before it stays inside
  // its line.
  std::vector<String> lines(1);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'\r') {
      if (i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += Text[i];
    }
  }
  return lines;
}

// 1 + one for every CR whose following character is not the text's last.
int CellLineCount(StringView Text) {
  // A break at the very end adds no line: "ab\r\ncd\r\n" has 8 characters, the CR at 2 counts and
  // the one at 6 does not, so the result is 2. The subtraction cannot wrap, as the loop body runs
  // only for a text that is not empty.
  int lines = 1;
  for (std::size_t i = 0; i < Text.size(); ++i)
    if (Text[i] == u'\r' && i + 1 < Text.size() - 1) {
      ++lines;
      ++i;
    }
  return lines;
}

String FirstLine(StringView Text) {
  const std::size_t end = Text.find_first_of(u"\r\n");
  // When there is no break, end is npos and substr returns the whole text.
  return String(Text.substr(0, end));
}

// The URL as shown: without its scheme unless Full.
bool IsUrlText(StringView Text) {
  // The marker may stand anywhere in the text, not just at its start.
  return Text.find(u"://") != StringView::npos || Text.find(u"mailto:") != StringView::npos;
}

// Cuts up to and including the marker, along with anything before it, so "mailto:ab" shows as
// "ab". A "://" is looked for first and wins over "mailto:".
String ShownUrl(StringView Text) {
  std::size_t at = Text.find(u"://");
  if (at != StringView::npos) return String(Text.substr(at + 3));
  at = Text.find(u"mailto:");
  return at == StringView::npos ? String(Text) : String(Text.substr(at + 7));
}

}  // namespace

// Formats Value with a printf format that comes from outside, so the format is checked before
// snprintf sees it: exactly one conversion, of a kind that matches the argument passed. Returns
// false and leaves Result alone when the format or the number does not fit.
bool FormatNumber(const String& Format, double Value, String& Result) {
  const std::string f = StringToUtf8(Format);
  std::string pattern;
  int conversions = 0;
  bool integer = false;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    // A doubled percent sign is literal text and not a conversion; it stays in the pattern, which
    // is cut from the whole format.
    if (i + 1 < f.size() && f[i + 1] == '%') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < f.size() && std::string_view("-+ 0#").find(f[j]) != std::string_view::npos) ++j;
    while (j < f.size() && f[j] >= '0' && f[j] <= '9') ++j;
    if (j < f.size() && f[j] == '.') {
      ++j;
      while (j < f.size() && f[j] >= '0' && f[j] <= '9') ++j;
    }
    // Refuses a conversion cut off by the end of the text, and one whose letter stands more than
    // 12 characters after its percent sign.
    if (j >= f.size() || j - i > 12) return false;
    const char c = f[j];
    // Whatever is not in these two lists is refused, including "s", "n", "*" and length modifiers,
    // because snprintf would then expect an argument other than the one given.
    if (std::string_view("dixX").find(c) != std::string_view::npos) integer = true;
    else if (std::string_view("feEgG").find(c) == std::string_view::npos) return false;
    ++conversions;
    // An integer goes in as long long, so the length modifier is put before the letter: "%5d km"
    // becomes "%5lld km". A second conversion would overwrite this pattern, but the count below
    // rejects such a format.
    pattern = f.substr(0, j) + (integer ? "ll" : "") + f.substr(j);
    i = j;
  }
  if (conversions != 1) return false;
  char buffer[512];
  int n;
  if (integer) {
    // Keeps the cast within the range of long long, whose limit is about 9.22e18. Written as a
    // negated comparison, the test also refuses NaN, which compares false with everything.
    if (!(std::fabs(Value) < 9.2e18)) return false;
    n = std::snprintf(buffer, sizeof buffer, pattern.c_str(), static_cast<long long>(Value));
  } else {
    n = std::snprintf(buffer, sizeof buffer, pattern.c_str(), Value);
  }
  // snprintf returns the length the full text needs, so 512 or more means the buffer holds a cut
  // text, which is refused.
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) return false;
  Result = Utf8ToString(buffer);
  return true;
}

namespace {

// Kinds 0, 1 and 5 of ClassifyNumberText count as a number. GetFormattedCell trims the text before
// asking.
bool IsNumber(StringView Text) {
  const int kind = ClassifyNumberText(Text);
  return kind == 0 || kind == 1 || kind == 5;
}

TRichText CellRichText(const String& Text) { return ParseRtf(StringToUtf8(Text)); }

// Lays rich text out word by word in Box: a word that would cross the right edge starts the next
// line. Each run shows in its own font and size (the canvas font where it names none); a line is
// as high as its tallest font and its words stand on one baseline. Draws when Draw (in Color when
// that is not clNone), else only measures; returns the bottom of the last line and, in *Widest,
// the width of the widest line.
int FlowRichText(TCanvas& Canvas, const TRichText& Rich, const TRect& Box, bool Draw, TColor Color,
                 int* Widest = nullptr) {
  TFont& font = Canvas.Font();
  // The canvas font is changed in place for each run, so its colour, style, name and height are
  // kept here, both as the fallback for runs and to be put back at the end.
  const TColor baseColor = font.Color();
  const TFontStyles baseStyle = font.Style();
  const String baseName = font.Name();
  const int baseHeight = font.Height();
  const int left = Box.Left, right = Box.Right;
  // Run styles are added to the base style, so a bold cell font stays bold in runs that are not. A
  // run size of 24 gives a height of -16, as 24 * 96 / 144 = 16; a negative height asks for the
  // character height without the internal leading.
  auto applyFont = [&](const TRichRun& run) {
    TFontStyles style = baseStyle;
    if (run.Bold) style |= fsBold;
    if (run.Italic) style |= fsItalic;
    if (run.Underline) style |= fsUnderline;
    font.SetName(run.FontName.empty() ? baseName : run.FontName);
    // Half points at the fixed 96 pixels per inch.
    font.SetHeight(run.FontSize > 0 ? -MulDiv(run.FontSize, 96, 144) : baseHeight);
    font.SetStyle(style);
  };
  // A stretch of text placed on a line; run indexes both Rich.Runs and metrics, so the drawing
  // pass can find font and ascent again.
  struct TPiece {
    String text;
    int x;
    std::size_t run;
  };
  // Ascent and descent grow to the largest of the runs on the line; both still 0 after the layout
  // marks a line nothing was placed on.
  struct TLine {
    std::vector<TPiece> pieces;
    int ascent = 0, descent = 0, width = 0;
  };
  // There is one line from the start, so text without runs still measures one line of the plain
  // font.
  std::vector<TLine> lines(1);
  std::vector<TTextMetric> metrics(Rich.Runs.size());
  int x = left;
  for (std::size_t i = 0; i < Rich.Runs.size(); ++i) {
    const TRichRun& run = Rich.Runs[i];
    applyFont(run);
    metrics[i] = Canvas.RequireTextHandle().GetTextMetrics();
    auto takeHeight = [&] {
      lines.back().ascent = std::max(lines.back().ascent, metrics[i].Ascent);
      lines.back().descent = std::max(lines.back().descent, metrics[i].Descent);
    };
    std::size_t start = 0;
    // A text ending in a line feed comes round once more with start equal to its size, finds
    // nothing to place and leaves through the break below.
    while (start <= run.Text.size()) {
      const std::size_t end = std::min(run.Text.find(u'\n', start), run.Text.size());
      std::size_t at = start;
      while (at < end) {
        // A word carries the spaces before it. Runs are cut separately, so a word whose letters
        // lie in two runs is treated as two and may wrap between them.
        std::size_t wordEnd = at;
        while (wordEnd < end && run.Text[wordEnd] == u' ') ++wordEnd;
        while (wordEnd < end && run.Text[wordEnd] != u' ') ++wordEnd;
        const String word = run.Text.substr(at, wordEnd - at);
        // With left 0, right 100 and x at 80, a word 30 wide would reach 110 and moves to a new
        // line. The test x > left keeps a word wider than the box on the line it starts, instead
        // of leaving an empty line before it.
        if (x > left && x + Canvas.TextWidth(TrimRight(word)) > right) {
          lines.emplace_back();
          x = left;
        }
        // Spaces at the start of a line are dropped; a word made of nothing else then vanishes and
        // adds no height.
        const String shown = x == left ? TrimLeft(word) : word;
        if (!shown.empty()) {
          takeHeight();
          lines.back().pieces.push_back({shown, x, i});
          x += Canvas.TextWidth(shown);
          lines.back().width = x - left;
        }
        at = wordEnd;
      }
      // The end of a run is not the end of a paragraph: the next run goes on at x on the same
      // line.
      if (end >= run.Text.size()) break;
      // The paragraph ends: even an empty one is as high as the font it was written in.
      takeHeight();
      lines.emplace_back();
      x = left;
      start = end + 1;
    }
  }
  // The base font has to be back before it is measured, because the last run's font is still on
  // the canvas.
  font.SetName(baseName);
  font.SetHeight(baseHeight);
  font.SetStyle(baseStyle);
  const TTextMetric plain = Canvas.RequireTextHandle().GetTextMetrics();
  int y = Box.Top, widest = 0;
  for (TLine& line : lines) {
    if (line.ascent + line.descent == 0) {
      line.ascent = plain.Ascent;
      line.descent = plain.Descent;
    }
    widest = std::max(widest, line.width);
    // Lines starting below the box are not drawn, yet y still moves on, so the result is the full
    // height of the text.
    if (Draw && y < Box.Bottom) {
      // Smaller runs are lowered onto the common baseline: with a line ascent of 16 and a run
      // ascent of 12, the run starts 4 pixels below the top of the line.
      const int baseline = y + line.ascent;
      for (const TPiece& piece : line.pieces) {
        const TRichRun& run = Rich.Runs[piece.run];
        applyFont(run);
        // The caller's colour comes first, then the run's own, then the colour the canvas font had
        // on entry.
        font.SetColor(Color != clNone ? Color : run.Color == clNone ? baseColor : run.Color);
        const TTextMetric& m = metrics[piece.run];
        const int top = baseline - m.Ascent;
        TRect box{piece.x, top, right, std::min(Box.Bottom, top + m.Ascent + m.Descent)};
        if (box.Bottom <= box.Top) continue;
        TDeviceContext& dc = Canvas.RequireTextHandle();
        dc.SetBkMode(TRANSPARENT);
        DrawText(dc, piece.text, box, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT | DT_TOP);
      }
    }
    y += line.ascent + line.descent;
  }
  font.SetName(baseName);
  font.SetHeight(baseHeight);
  font.SetStyle(baseStyle);
  font.SetColor(baseColor);
  if (Widest) *Widest = widest;
  return y;
}

}  // namespace

// Returns the cell's text, passed through FloatFormat or the format the handler chooses. Without a
// handler, or whenever a step fails, the raw text comes back, so drawing and measuring always have
// something to show.
String TAdvStringGrid::GetFormattedCell(int ACol, int ARow) {
  String text = Cells(ACol, ARow);
  if (!OnGetFloatFormat) return text;
  bool isFloat = IsNumber(Trim(text));
  String format = FloatFormat;
  // The handler may change both isFloat and the format; what it leaves there decides, not the test
  // above.
  OnGetFloatFormat(this, ACol, ARow, isFloat, format);
  if (!isFloat || format.empty()) return text;
  // A "d" format takes the cell's integer value (a decimal number rounded, halves to even), any
  // other the number as Floats reads it (thousand separators are part of a decimal number's
  // text). A cell the conversion refuses keeps its text.
  double value = 0;
  // The handler can claim a number for text that is none, in which case Ints or Floats may throw.
  try {
    value = format.find(u'd') != String::npos ? Ints(ACol, ARow) : Floats(ACol, ARow);
  } catch (const EAdvGridError&) {
    return text;
  }
  String formatted;
  return FormatNumber(format, value, formatted) ? formatted : text;
}

// Draws text in one of two ways. A text of several lines is placed line by line, with the vertical
// position worked out here; the rest goes to a single DrawText call whose flags do the alignment.
void TAdvStringGrid::DrawPlainText(TCanvas& Canvas, const String& Text, TRect T, TAlignment HAlign,
                                   TVAlignment VAlign, bool WordWrap) {
  unsigned flags = DT_EDITCONTROL;
  const int lines = Multilinecells ? CellLineCount(Text) : 1;
  String shown = Text;
  // One unwrapped line shows just what stands before the first break, with an ellipsis for the
  // overflow when EnhTextSize is set.
  if (lines == 1 && !WordWrap) {
    shown = FirstLine(Text);
    flags = DT_SINGLELINE;
    if (EnhTextSize) flags |= DT_END_ELLIPSIS;
  }
  if (WordWrap && !Multilinecells && EnhTextSize) flags |= DT_END_ELLIPSIS;
  flags |= DT_EXPANDTABS | DT_NOPREFIX;
  flags |= HAlign == taRightJustify ? DT_RIGHT : HAlign == taCenter ? DT_CENTER : DT_LEFT;
  const unsigned vflags = VAlign == vtaCenter ? DT_VCENTER : VAlign == vtaBottom ? DT_BOTTOM : DT_TOP;
  flags |= vflags;
  flags |= WordWrap ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE;

  TDeviceContext& dc = Canvas.RequireTextHandle();
  dc.SetBkMode(TRANSPARENT);
  if (lines > 1) {
    TRect probe{T.Left, T.Top, T.Right, T.Bottom};
    // The height of one line places the whole block: 3 lines of 15 centred in a cell 100 high
    // start (100 - 45) / 2 = 27 pixels below its top.
    const int h = DrawText(dc, u"gh", probe, DT_CALCRECT | DT_SINGLELINE);
    TRect line = T;
    if (VAlign == vtaCenter) line.Top = T.Top + (T.Height() - h * lines) / 2;
    else if (VAlign == vtaBottom) line.Top = T.Bottom - h * lines;
    // line.Top already holds the vertical alignment; with these flags left in, each line would be
    // aligned once more in the space that remains.
    flags &= ~(DT_VCENTER | DT_BOTTOM);
    // A block taller than the cell starts above it: what lies outside the cell is clipped.
    TRegion saved;
    const bool hadClip = dc.GetClipRgn(saved);
    dc.IntersectClipRect(T);
    for (const String& part : SplitCellLines(shown)) {
      if (line.Top >= T.Bottom) break;  // the lines below the cell would be clipped away
      TRect at = line;
      // The height DrawText returns moves the next line down, so a line that wraps takes the room
      // it really needs.
      line.Top += DrawText(dc, part, at, flags);
    }
    dc.SelectClipRgn(hadClip ? &saved : nullptr);
  } else {
    // The cut applies to text drawn on one line and to wrapped text without breaks; wrapped text
    // with breaks is drawn whole.
    if (shown.size() > kMaxSingleLineText &&
        ((flags & DT_SINGLELINE) || shown.find_first_of(u"\r\n") == String::npos))
      shown.resize(kMaxSingleLineText);
    DrawText(dc, shown, T, flags);
  }
  // The text went to the device context directly, so the canvas has to be told that its picture
  // changed.
  Canvas.Changed();
}

// Lays the cell's rich text out within its margins. CellTextOffset.X serves for the top as well as
// for the sides, while the bottom keeps the full cell.
void TAdvStringGrid::DrawRichCell(TCanvas& Canvas, int RealCol, int ARow, const TRect& R) {
  const TRichText rich = CellRichText(Cells(RealCol, ARow));
  const TGridRect sel = Selection();
  const int col = DisplColIndex(RealCol);
  // The current cell does not count as selected here, and neither does any cell under disjunct row
  // or column selection; their runs keep their own colours.
  const bool selected = col >= sel.Left && col <= sel.Right && ARow >= sel.Top && ARow <= sel.Bottom &&
                        !(col == Col() && ARow == Row()) && !MouseActions.DisjunctRowSelect() &&
                        !MouseActions.DisjunctColSelect();
  const int margin = CellTextOffset.X;
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  FlowRichText(Canvas, rich, TRect{R.Left + margin, R.Top + margin, R.Right - margin, R.Bottom}, true,
               selected && !SelectionRTFKeep ? SelectionTextColor : clNone);
  Canvas.Changed();
}

// Works on the canvas state step by step: colours chosen early are what the later fills and texts
// use, and the rectangle t shrinks as each ornament takes its room. Cells are looked up by
// RealCol, while selection and fixed columns are compared with the displayed col. Returns the
// measured width for HTML and for text with a graphic, otherwise 0.
int TAdvStringGrid::DrawCellText(TCanvas& Canvas, int RealCol, int ARow, TRect R, TGridDrawState State,
                                 TAlignment HAlign, TVAlignment VAlign, bool WordWrap, TColor SavedBrush,
                                 TColor SavedFont, bool Fixed) {
  const int col = DisplColIndex(RealCol);
  const bool selectionShown = ShowSelection() && (!AutoHideSelection || Focused());
  const TCellGraphic* graphic = GraphicOf(*this, RealCol, ARow);

  // 1. selected text colour
  TColor urlColor = URLColor;
  // With row selection a cell can belong to a selected row without gdSelected in State. The row is
  // checked against its bounds before RowSelect is asked.
  const bool rowSelected = (Options() & goRowSelect) && col >= FixedCols() && col < ColCount() - FixedRightCols() &&
                           ARow >= 0 && ARow < RowCount() && RowSelect(ARow);
  if (((State & gdSelected) || rowSelected) && !Fixed) {
    if (selectionShown) {
      if (SelectionColor != clNone) Canvas.Brush().SetColor(SelectionColor);
      if (SelectionTextColor != clNone && Enabled()) Canvas.Font().SetColor(SelectionTextColor);
      urlColor = SelectionTextColor;
    } else {
      // The selection is not to be seen, so the colours passed in by the caller replace the
      // selected ones.
      Canvas.Brush().SetColor(SavedBrush);
      Canvas.Font().SetColor(SavedFont);
    }
  }

  // 2. the shown text and its kind
  String text = GetFormattedCell(RealCol, ARow);
  // Kind 1 is drawn as HTML and kind 2 as rich text below; other kinds are plain text.
  const int kind = GetTextType(text, EnableHTML);
  if (OnIsPasswordCell) {
    bool password = false;
    OnIsPasswordCell(this, RealCol, ARow, password);
    if (password) std::fill(text.begin(), text.end(), PasswordChar);
  }

  // 3. the text rectangle
  TRect t = R;
  if (Fixed) {
    t.Left += GridLineWidth();
    t.Top += GridLineWidth();
  }

  // 4. the filter drop-down row's button
  const bool filterButton = ARow == FilterDropDownRow && ARow < FixedRows() && ShowsFilterButton(RealCol);
  if (filterButton) DrawFilterButton(Canvas, RealCol, t);

  // 5. cells left out of a disjunct selection take the plain look again
  if (col >= FixedCols() && ARow >= FixedRows() && !MouseSelecting && ARow < RowCount() &&
      ((MouseActions.DisjunctRowSelect() && !RowSelect(ARow)) ||
       (MouseActions.DisjunctColSelect() && col < ColCount() && !ColSelect(col)))) {
    // The plain colours are set first because CellColorStep is then given this brush and font to
    // work on.
    Canvas.Brush().SetColor(Color());
    Canvas.Font().SetColor(Font().Color());
    urlColor = URLColor;
    CellColorStep(col, ARow, State, Canvas.Brush(), Canvas.Font());
    if (ZoomOffset() != 0) Canvas.Font().SetSize(Canvas.Font().Size() + ZoomOffset());
  }

  // 6. the cell's share of the BackGround
  if (!BackGround.Bitmap().Empty() || BackGround.ColorTo() != clNone)
    DrawCellBackground(Canvas, RealCol, ARow, t, State, Fixed);

  // 7. selection outline
  const TGridRect sel = Selection();
  if (SelectionRectangle && !Fixed && col >= sel.Left && col <= sel.Right && ARow >= sel.Top &&
      ARow <= sel.Bottom) {
    Canvas.Pen().SetColor(clBlack);
    Canvas.Pen().SetWidth(2);
    // Each cell draws just the sides that lie on the border of the selection, so together the
    // cells form one frame and inner cells draw nothing. The pen is 2 wide, hence the shift by one
    // pixel inwards.
    if (col == sel.Left) {
      Canvas.MoveTo(t.Left + 1, t.Top);
      Canvas.LineTo(t.Left + 1, t.Bottom);
    }
    if (col == sel.Right) {
      Canvas.MoveTo(t.Right - 1, t.Top);
      Canvas.LineTo(t.Right - 1, t.Bottom);
    }
    if (ARow == sel.Top) {
      Canvas.MoveTo(t.Left, t.Top + 1);
      Canvas.LineTo(t.Right, t.Top + 1);
    }
    if (ARow == sel.Bottom) {
      Canvas.MoveTo(t.Left, t.Bottom);
      Canvas.LineTo(t.Right, t.Bottom);
    }
    if (SelectionResizer && col == sel.Right && ARow == sel.Bottom) {
      Canvas.Brush().SetColor(clBlack);
      Canvas.FillRect(TRect{t.Right - 4, t.Bottom - 4, t.Right, t.Bottom});
    }
    Canvas.Pen().SetWidth(1);
  }

  // 8. graphics that take the text's place
  if (graphic && HidesText(graphic->CellType)) return 0;

  // 9. offsets
  t.Left += CellTextOffset.X;
  t.Right -= CellTextOffset.X;
  t.Top += CellTextOffset.Y;
  const int lineHeight = Canvas.TextHeight(u"hg");

  // 10. a graphic beside, above or under the text takes its room from the text
  if (graphic && graphic->CellType != ctNode) {
    // Other alignments take no room. Nodes are left out above because their indent follows below:
    // a node at level 2 moves the text 12 * 2 + 4 = 28 pixels.
    const TPoint size = GetCellGraphicSize(RealCol, ARow);
    if (graphic->CellHAlign == haBeforeText) t.Left += size.X;
    else if (graphic->CellHAlign == haAfterText) t.Right -= size.X;
    if (graphic->CellVAlign == vaAboveText) t.Top += size.Y;
    else if (graphic->CellVAlign == vaUnderText) t.Bottom -= size.Y;
  }
  // The node column: a node row's text follows its glyph, other rows start after the indent.
  if (RealCol == 0 && HasNodes() && ARow >= FixedRows())
    t.Left += IsNode(ARow) ? 12 * std::max(1, GetNodeLevel(ARow)) + 4 : GetNodeIndent(ARow);

  // 11. the filter-edit row: the column's filter type as a glyph, its name as the placeholder
  String placeholder;
  if (HasFilterEdit(col, ARow)) t.Left += DrawFilterEditGlyph(Canvas, RealCol, t, placeholder);

  const bool sortGlyph = ShowsSortGlyph(RealCol, ARow);
  int width = 0;
  if (kind == 1) {
    if (filterButton) t.Right -= 18;
    if (sortGlyph) t.Right -= 10;
    --t.Left;
    String anchor, plain, focus, title, id, value, type;
    int extentX = 0, extentY = 0, anchors = 0, hit = 0;
    TRect hitRect, controlRect;
    // Draws and measures in one call; of the many results only extentX is used here.
    DrawHtmlTextEx(Canvas, text, t, nullptr, 0, 0, -1, -1, 1, false, false, false, (State & gdSelected) != 0,
                   true, false, WordWrap, false, 1.0, urlColor, clNone, clNone, 0x808080, anchor, plain, focus,
                   title, extentX, extentY, anchors, hit, hitRect, controlRect, id, value, type, nullptr, nullptr,
                   this, false);
    width = extentX + 2;
    if (sortGlyph) {
      // Centred in a rectangle 30 high, the indicator sits 15 below the top. It is drawn at
      // t.Right + 2, inside the 10 pixels taken off for it above.
      const int y = VAlign == vtaTop ? t.Top + 8 : VAlign == vtaBottom ? t.Bottom - 8 : t.Top + t.Height() / 2;
      DrawSortIndicator(Canvas, RealCol, y, t.Right + 2);
    }
  } else if (kind == 2) {
    Canvas.Pen().SetColor(Canvas.Brush().Color());
    if (!((State & gdSelected) && !Focused() && SelectionColor == clNone)) Canvas.FillRect(t);
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    // DrawRichCell gets the whole cell R because it applies its own margins.
    DrawRichCell(Canvas, RealCol, ARow, R);
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    Canvas.Font().SetColor(clBlack);
  } else {
    if (sortGlyph && HAlign == taCenter) t.Left += 10;
    if (filterButton) t.Right -= 16;
    const bool url = URLShow && IsUrlText(text);
    const TFontStyles style = Canvas.Font().Style();
    const TColor fontColor = Canvas.Font().Color();
    // The column's name stands in, grey and italic, just while the filter cell is empty; the font
    // is put back after drawing.
    const bool showPlaceholder = text.empty() && !placeholder.empty();
    if (showPlaceholder) {
      text = placeholder;
      Canvas.Font().SetStyle(style | fsItalic);
      Canvas.Font().SetColor(0x808080);
    }
    if (url) {
      if (!URLFull) text = ShownUrl(text);
      Canvas.Font().SetStyle(style | fsUnderline);
      Canvas.Font().SetColor(urlColor);
    }
    if (graphic && !text.empty()) {
      // Measured on a copy, since DT_CALCRECT writes the text's size into the rectangle it is
      // given.
      TRect calc = t;
      DrawText(Canvas.RequireTextHandle(), text, calc, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
      width = calc.Width() + 2;
    }
    DrawPlainText(Canvas, text, t, HAlign, VAlign, WordWrap);
    if (graphic && (graphic->CellType == ctEmpty || graphic->CellType == ctValue) && graphic->CellErrLen > 0)
      DrawErrorUnderline(Canvas, text, graphic->CellErrLen, graphic->CellErrFrom, lineHeight, t);
    if (sortGlyph)
      DrawSortGlyph(Canvas, RealCol, TRect{R.Left, R.Top, R.Right - (filterButton ? 16 : 0), R.Bottom}, HAlign,
                    VAlign, text, graphic ? width : 0);
    if (url || showPlaceholder) Canvas.Font().SetStyle(style);
    if (showPlaceholder) Canvas.Font().SetColor(fontColor);
  }
  return width;
}

// Measures a cell without drawing it. With ForWidth the text is wrapped in the cell's present
// width, which yields the height it needs; without it the natural, unwrapped size is returned.
// ACol is the real column, and the measuring font is set on the grid's own canvas.
void TAdvStringGrid::CalcCellTextSize(int ACol, int ARow, bool ForWidth, bool WithButton, TPoint& Size) {
  const int col = DisplColIndex(ACol);
  String text = GetFormattedCell(ACol, ARow);
  const int kind = GetTextType(text, EnableHTML);
  TCanvas& canvas = Canvas();
  TFont savedFont;
  savedFont.Assign(canvas.Font());
  TBrush brush;
  GetCellFont(col, ACol, ARow, brush, canvas.Font(), 0);
  const bool fixed = IsFixedCell(col, ARow) || col < FixedCols() || ARow < FixedRows();
  // Fixed cells are measured in bold whenever the active cell font is bold, so they still fit once
  // that font is applied.
  if (fixed && ActiveCellShow && (ActiveCellFont.Style() & fsBold))
    canvas.Font().SetStyle(canvas.Font().Style() | fsBold);
  if (ZoomOffset() != 0) canvas.Font().SetSize(canvas.Font().Size() + ZoomOffset());

  TRect t = CellRectEx(col, ARow);
  // An empty rectangle from CellRectEx gives no width to wrap in, so CalcCellRect supplies one.
  if (t.IsEmpty()) t = CalcCellRect(col, ARow);
  t = {t.Left + CellTextOffset.X, t.Top + CellTextOffset.Y, t.Right - CellTextOffset.X,
       t.Bottom - CellTextOffset.Y};
  if (WithButton) t.Right -= 17;

  const TCellGraphic* graphic = GraphicOf(*this, ACol, ARow);
  if (kind == 1) {
    // The HTML is measured with wrapping on, so the right edge is moved far out when the natural
    // width is wanted.
    t.Bottom = 65535;
    if (!ForWidth) t.Right = 65535;
    String anchor, plain, focus, title, id, value, type;
    int extentX = 0, extentY = 0, anchors = 0, hit = 0;
    TRect hitRect, controlRect;
    DrawHtmlTextEx(canvas, text, t, nullptr, 0, 0, -1, -1, 1, false, true, false, false, true, false, true,
                   false, 1.0, URLColor, clNone, clNone, 0x808080, anchor, plain, focus, title, extentX, extentY,
                   anchors, hit, hitRect, controlRect, id, value, type, nullptr, nullptr, this, false);
    Size = {extentX + 2, extentY + 2};
  } else if (kind == 2 && ForWidth) {
    // The height the text takes wrapped as it is drawn in the cell's width.
    const TRichText rich = CellRichText(text);
    // With the top at 0 the returned bottom is the height itself. The huge limit never stops the
    // layout and still leaves room for additions within an int.
    const int bottom = FlowRichText(canvas, rich, TRect{t.Left, 0, t.Right, 0x3FFFFFFF}, false, clNone);
    Size = {t.Width(), bottom + 4};
  } else if (kind == 2) {
    // Unwrapped: each paragraph on one line, in its runs' fonts and sizes.
    const TRichText rich = CellRichText(text);
    int widest = 0;
    const int bottom = FlowRichText(canvas, rich, TRect{0, 0, 0x3FFFFFFF, 0x3FFFFFFF}, false, clNone, &widest);
    Size = {widest, bottom + 4};
  } else if (ForWidth) {
    t = {t.Left + 2, t.Top + 2, t.Right - 2, t.Bottom - 2};
    // A text being edited that ends in a line feed gets a letter after it, so that the line just
    // begun counts towards the height.
    if (EditorMode() && col == Col() && ARow == Row() && !text.empty() && text.back() == u'\n') text += u'w';
    const bool rotated = graphic && graphic->CellType == ctRotated;
    const unsigned flags = DT_CALCRECT | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS |
                           (rotated ? DT_SINGLELINE : DT_WORDBREAK);
    // The call also sets t to the bounds of the text, so t.Width() on the next line is the text's
    // width and no longer the cell's.
    const int height = DrawText(canvas.RequireTextHandle(), text, t, flags);
    Size = {t.Width(), height};
  } else {
    const std::vector<String> lines = Multilinecells ? SplitCellLines(text) : std::vector<String>{text};
    int widest = 0;
    // URLs are measured as they are shown, without their scheme unless URLFull is set.
    for (const String& line : lines)
      widest = std::max(widest, canvas.TextWidth(URLShow && !URLFull && IsUrlText(line) ? ShownUrl(line) : line));
    Size = {widest, canvas.TextHeight(u"gh") * (Multilinecells ? CellLineCount(text) : 1)};
  }
  if (graphic && graphic->CellType == ctRotated) {
    const double a = graphic->CellAngle * 3.14159265358979323846 / 180.0;
    const int ys = static_cast<int>(Size.Y * std::sin(a)), xc = static_cast<int>(Size.X * std::cos(a));
    const int yc = static_cast<int>(Size.Y * std::cos(a)), xs = static_cast<int>(Size.X * std::sin(a));
    Size = {std::abs(std::abs(ys) - std::abs(xc)) + 12, std::abs(std::abs(yc) - std::abs(xs)) + 12};
  }
  // The canvas is shared with painting, so the font found on entry goes back on.
  canvas.Font().Assign(savedFont);
}
