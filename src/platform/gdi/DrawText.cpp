// DrawText: prefix and tab handling, line breaking, ellipses and placement over ExtTextOut.
#include "platform/gdi/DrawText.h"

#include <algorithm>
#include <vector>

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
  TTextLayout(TDeviceContext& dc, unsigned format) : FDC(dc), FFormat(format) {
    TTextMetric tm = dc.GetTextMetrics();
    FAscent = tm.Ascent;
    FLineHeight = tm.Height + ((format & DT_EXTERNALLEADING) ? tm.ExternalLeading : 0);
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

  // Splits a paragraph at blanks (and between ideographic characters) so that each line fits
  // width where it can.
  void Wrap(const TShownLine& para, int width, std::vector<TShownLine>& out) const {
    size_t start = 0;
    const String& s = para.Text;
    while (start <= s.size()) {
      size_t end = s.size();
      if (Width(s.substr(start)) > width) {
        // The longest run of whole words that fits; at least one word.
        size_t best = String::npos;
        size_t first = String::npos;
        for (size_t pos = start + 1; pos < s.size(); ++pos) {
          if (!CanBreakLineAt(s, pos)) continue;
          if (first == String::npos) first = pos;
          if (Width(s.substr(start, pos - start)) > width) break;
          best = pos;
        }
        if (best == String::npos) best = first == String::npos ? s.size() : first;
        end = best;
      }
      TShownLine line{s.substr(start, end - start), String::npos};
      if (para.Underline != String::npos && para.Underline >= start && para.Underline < end)
        line.Underline = para.Underline - start;
      out.push_back(line);
      if (end >= s.size()) break;
      start = end;
      while (start < s.size() && s[start] == u' ') ++start;
      if (start >= s.size()) break;
    }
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

// The lines of text as shown: prefixes removed, broken at line ends and (with DT_WORDBREAK)
// between words, and ellipsized.
std::vector<TShownLine> LayoutLines(const TTextLayout& layout, const String& text,
                                    const TRect& rect, unsigned format) {
  std::vector<String> paragraphs;
  if (format & DT_SINGLELINE) {
    paragraphs.push_back(text);
  } else {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
      paragraphs.push_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  bool ellipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
  std::vector<TShownLine> lines;
  for (const String& p : paragraphs) {
    TShownLine para = (format & DT_NOPREFIX) ? TShownLine{p, String::npos} : StripPrefixes(p);
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
      layout.Wrap(para, rect.Width(), lines);
    else
      lines.push_back(para);
  }
  if (ellipsis && rect.Width() > 0)
    for (TShownLine& line : lines) layout.Ellipsize(line, rect.Width());
  return lines;
}

}  // namespace

bool CanBreakLineAt(const String& s, size_t i) {
  if (i == 0 || i >= s.size()) return false;
  if (s[i] == u' ') return true;
  const char16_t before = s[i - 1], after = s[i];
  if (!IsIdeographic(before) && !IsIdeographic(after)) return false;
  if (before == u' ' || NoBreakBefore(after) || NoBreakAfter(before)) return false;
  return true;
}

int DrawText(TDeviceContext& dc, const String& text, TRect& rect, unsigned format) {
  TTextLayout layout(dc, format);
  std::vector<TShownLine> lines = LayoutLines(layout, text, rect, format);
  int lineHeight = layout.LineHeight();
  int height = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TShownLine& line : lines) widest = std::max(widest, layout.Width(line.Text));
    rect.Right = rect.Left + widest;
    rect.Bottom = rect.Top + height;
    return height;
  }
  int y = rect.Top;
  bool single = format & DT_SINGLELINE;
  if (single && (format & DT_BOTTOM)) y = rect.Bottom - height;
  else if (single && (format & DT_VCENTER)) y = rect.Top + (rect.Height() - height) / 2;
  unsigned oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP);
  for (const TShownLine& line : lines) {
    int x = rect.Left;
    if (format & (DT_CENTER | DT_RIGHT)) {
      int w = layout.Width(line.Text);
      x = (format & DT_CENTER) ? rect.Left + (rect.Width() - w) / 2 : rect.Right - w;
    }
    layout.DrawLine(line, x, y, rect);
    y += lineHeight;
  }
  dc.SetTextAlign(oldAlign);
  if (single && (format & (DT_BOTTOM | DT_VCENTER))) return y - rect.Top;
  return height;
}
