// DrawText: prefix and tab handling, line breaking, ellipses and placement over ExtTextOut.
#include "platform/gdi/DrawText.h"

#include <algorithm>
#include <limits>

namespace {

// A line as shown: its characters and the index of the underlined one (npos for none).
struct TShownLine {
  String Text;
  size_t Underline = String::npos;
};

// Removes the prefix marks: "&&" becomes "&", "&x" becomes x with x underlined.
TShownLine StripPrefixes(const String& text) {
  TShownLine out;
  out.Text.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&' && out.Underline == String::npos) out.Underline = out.Text.size();
    } else if (text[i] == u'&') {
      continue;  // a lone "&" at the end shows nothing
    }
    out.Text.push_back(text[i]);
  }
  return out;
}

// Japanese and Chinese text breaks between characters as well as at blanks.
bool IsIdeographic(char16_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF01 && c <= 0xFF9F) || (c >= 0x3000 && c <= 0x303F);
}
// Marks that never start a line.
bool NoBreakBefore(char16_t c) {
  static constexpr StringView kClosing = u"、。，．・：；？！ー」』）］｝〉》】〕ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ…";
  return kClosing.find(c) != StringView::npos;
}
// Marks that never end a line.
bool NoBreakAfter(char16_t c) {
  static constexpr StringView kOpening = u"「『（［｛〈《【〔";
  return kOpening.find(c) != StringView::npos;
}

class TTextLayout {
public:
  TTextLayout(TDeviceContext& dc, unsigned format, int lineGap) : FDC(dc), FFormat(format) {
    TTextMetric tm = dc.GetTextMetrics();
    FAscent = tm.Ascent;
    FLineHeight = tm.Height + ((format & DT_EXTERNALLEADING) ? tm.ExternalLeading : 0) + std::max(0, lineGap);
    int chars = (format & DT_TABSTOP) ? int((format >> 8) & 0xFF) : 8;
    FTabWidth = std::max(1, (chars > 0 ? chars : 8) * std::max(1, tm.AveCharWidth));
  }

  int LineHeight() const { return FLineHeight; }

  // Width of text with tabs expanded (when asked for).
  int Width(const String& text) const {
    if (!(FFormat & DT_EXPANDTABS) || text.find(u'\t') == String::npos)
      return text.empty() ? 0 : FDC.GetTextExtent(text).cx;
    int x = 0;
    size_t start = 0;
    for (;;) {
      size_t tab = text.find(u'\t', start);
      String part = text.substr(start, tab == String::npos ? String::npos : tab - start);
      if (!part.empty()) x += FDC.GetTextExtent(part).cx;
      if (tab == String::npos) return x;
      x = (x / FTabWidth + 1) * FTabWidth;
      start = tab + 1;
    }
  }

  // Cuts a line that is wider than width and ends it in "...".
  void Ellipsize(TShownLine& line, int width) const {
    if (Width(line.Text) <= width) return;
    static const String kDots = u"...";
    size_t keep = line.Text.size();
    while (keep > 0 && Width(line.Text.substr(0, keep) + kDots) > width) --keep;
    line.Text = line.Text.substr(0, keep) + kDots;
    if (line.Underline != String::npos && line.Underline >= keep) line.Underline = String::npos;
  }

  // Where the line of s that starts at start ends: the longest run of whole words (breaking
  // at blanks and between ideographic characters) that fits width, at least one word. The
  // measuring stops at the first break that no longer fits, so a line costs what it holds, not
  // what follows it.
  size_t LineEnd(const String& s, size_t start, int width) const {
    size_t best = String::npos;
    size_t first = String::npos;
    for (size_t pos = start + 1; pos < s.size(); ++pos) {
      if (!CanBreakLineAt(s, pos)) continue;
      if (first == String::npos) first = pos;
      if (Width(s.substr(start, pos - start)) > width) return best == String::npos ? first : best;
      best = pos;
    }
    // Every break fits: the whole rest, when it fits too.
    if (Width(s.substr(start)) <= width) return s.size();
    if (best != String::npos) return best;
    return first == String::npos ? s.size() : first;
  }

  void DrawLine(const TShownLine& line, int x, int y, const TRect& clip) {
    unsigned options = (FFormat & DT_NOCLIP) ? 0u : unsigned(ETO_CLIPPED);
    if (!(FFormat & DT_PREFIXONLY)) {
      if ((FFormat & DT_EXPANDTABS) && line.Text.find(u'\t') != String::npos) {
        size_t start = 0;
        int pos = 0;
        for (;;) {
          size_t tab = line.Text.find(u'\t', start);
          String part = line.Text.substr(start, tab == String::npos ? String::npos : tab - start);
          if (!part.empty()) FDC.ExtTextOut(x + pos, y, options, &clip, part);
          pos += part.empty() ? 0 : FDC.GetTextExtent(part).cx;
          if (tab == String::npos) break;
          pos = (pos / FTabWidth + 1) * FTabWidth;
          start = tab + 1;
        }
      } else {
        FDC.ExtTextOut(x, y, options, &clip, line.Text);
      }
    }
    if (line.Underline != String::npos && !(FFormat & DT_HIDEPREFIX)) {
      int left = x + Width(line.Text.substr(0, line.Underline));
      int right = left + FDC.GetTextExtent(line.Text.substr(line.Underline, 1)).cx;
      TRect bar{left, y + FAscent + 1, right, y + FAscent + 2};
      if (!(FFormat & DT_NOCLIP)) bar = IntersectRect(bar, clip);
      if (!bar.IsEmpty()) FDC.FillRect(bar, TLogBrush{BS_SOLID, FDC.TextColor(), 0});
    }
  }

private:
  TDeviceContext& FDC;
  unsigned FFormat;
  int FAscent = 0;
  int FLineHeight = 0;
  int FTabWidth = 8;
};

// The lines of text as shown, one at a time: prefixes removed, broken at line ends and (with
// DT_WORDBREAK) between words, and ellipsized. Nothing past the line asked for is looked at.
class TLineSource {
public:
  TLineSource(const TTextLayout& layout, const String& text, const TRect& rect, unsigned format)
      : FLayout(layout), FText(text), FWidth(rect.Width()), FFormat(format) {}

  bool Next(TShownLine& line) {
    if (!FInParagraph && !NextParagraph()) return false;
    const String& s = FParagraph.Text;
    size_t end = s.size();
    if ((FFormat & DT_WORDBREAK) && !(FFormat & DT_SINGLELINE)) end = FLayout.LineEnd(s, FStart, FWidth);
    line = TShownLine{s.substr(FStart, end - FStart), String::npos};
    if (FParagraph.Underline != String::npos && FParagraph.Underline >= FStart && FParagraph.Underline < end)
      line.Underline = FParagraph.Underline - FStart;
    // The next line starts after the blanks that follow this one; none is left after the last.
    FStart = end;
    while (FStart < s.size() && s[FStart] == u' ') ++FStart;
    FInParagraph = FStart < s.size();
    if ((FFormat & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) && FWidth > 0)
      FLayout.Ellipsize(line, FWidth);
    return true;
  }

private:
  // Takes the next paragraph: the whole text with DT_SINGLELINE, else the text up to the next
  // CR, LF or CR LF (a text ending in a break has an empty last paragraph).
  bool NextParagraph() {
    if (FTextDone) return false;
    String paragraph;
    if (FFormat & DT_SINGLELINE) {
      paragraph = FText;
      FTextDone = true;
    } else {
      const size_t end = std::min(FText.find_first_of(u"\r\n", FNext), FText.size());
      paragraph = FText.substr(FNext, end - FNext);
      if (end == FText.size()) {
        FTextDone = true;
      } else {
        FNext = end + 1;
        if (FText[end] == u'\r' && FNext < FText.size() && FText[FNext] == u'\n') ++FNext;
      }
    }
    FParagraph = (FFormat & DT_NOPREFIX) ? TShownLine{std::move(paragraph), String::npos} : StripPrefixes(paragraph);
    FStart = 0;
    FInParagraph = true;
    return true;
  }

  const TTextLayout& FLayout;
  const String& FText;
  int FWidth;
  unsigned FFormat;
  size_t FNext = 0;  // where the next paragraph starts
  bool FTextDone = false;
  TShownLine FParagraph;
  size_t FStart = 0;  // where the next line of the paragraph starts
  bool FInParagraph = false;
};

}  // namespace

bool CanBreakLineAt(const String& s, size_t i) {
  if (i == 0 || i >= s.size()) return false;
  if (s[i] == u' ') return true;
  const char16_t before = s[i - 1], after = s[i];
  if (!IsIdeographic(before) && !IsIdeographic(after)) return false;
  if (before == u' ' || NoBreakBefore(after) || NoBreakAfter(before)) return false;
  return true;
}

int DrawText(TDeviceContext& dc, const String& text, TRect& rect, unsigned format, int lineGap) {
  TTextLayout layout(dc, format, lineGap);
  TLineSource lines(layout, text, rect, format);
  const int lineHeight = layout.LineHeight();
  TShownLine line;
  int count = 0;
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (; lines.Next(line); ++count) widest = std::max(widest, layout.Width(line.Text));
    rect.Right = rect.Left + widest;
    rect.Bottom = rect.Top + lineHeight * count;
    return lineHeight * count;
  }
  int y = rect.Top;
  const bool single = format & DT_SINGLELINE;
  if (single && (format & DT_BOTTOM)) y = rect.Bottom - lineHeight;
  else if (single && (format & DT_VCENTER)) y = rect.Top + (rect.Height() - lineHeight) / 2;
  // What can be painted. Lines above it are laid out but not drawn, and the lines below it are
  // not even laid out. Under a font with an escapement each line turns about its start, so any
  // line may show.
  TRect paintable = dc.ClipBox();
  if (!(format & DT_NOCLIP)) paintable = IntersectRect(paintable, rect);
  const bool upright = dc.Font().Escapement == 0;
  const int bottom = paintable.IsEmpty() ? std::numeric_limits<int>::min() : paintable.Bottom;
  unsigned oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP);
  for (; (single || !upright || y < bottom) && lines.Next(line); ++count) {
    if (!upright || y + lineHeight > paintable.Top) {
      int x = rect.Left;
      if (format & (DT_CENTER | DT_RIGHT)) {
        int w = layout.Width(line.Text);
        x = (format & DT_CENTER) ? rect.Left + (rect.Width() - w) / 2 : rect.Right - w;
      }
      layout.DrawLine(line, x, y, rect);
    }
    y += lineHeight;
  }
  dc.SetTextAlign(oldAlign);
  if (single && (format & (DT_BOTTOM | DT_VCENTER))) return y - rect.Top;
  return lineHeight * count;
}
