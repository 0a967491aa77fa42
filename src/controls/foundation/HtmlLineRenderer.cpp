// RenderHtmlLine: cuts a line into text chunks and tags, measures or draws the chunks and ends
// the line where it is full.
#include "controls/foundation/HtmlRenderer_p.h"

#include "platform/gdi/DrawText.h"

#include <algorithm>

namespace {

// The entities replaced in each chunk just before it is measured or drawn.
String ChunkEntities(const String& chunk) {
  if (chunk.find(u'&') == String::npos) return chunk;
  String s = ReplaceAllIgnoreCase(chunk, u"&nbsp;", u" ");
  s = ReplaceAllIgnoreCase(s, u"&lt;", u"<");
  return ReplaceAllIgnoreCase(s, u"&gt;", u">");
}

// The end of the text chunk that starts at pos: the next tag, or with word wrap also just after
// the next blank or where a line may break inside Japanese text, whichever comes first. Only the
// chunk itself is scanned.
size_t ChunkEnd(const String& text, size_t pos, size_t end, bool wordWrap) {
  size_t i = pos;
  if (!wordWrap) {
    while (i < end && text[i] != u'<') ++i;
    return i;
  }
  while (i < end && text[i] != u'<' && text[i] != u' ' && (i == pos || !CanBreakLineAt(text, i))) ++i;
  return i < end && text[i] == u' ' ? i + 1 : i;
}

// The longest start of raw (a chunk before its entities are replaced) that is at most width wide,
// at least one character: where a word is wider than the whole line it is cut between characters
// rather than drawn past the edge. Never cuts inside an entity or a surrogate pair.
size_t FittingPrefix(HtmlLineState& st, const String& raw, int width, const TRect& r) {
  // The cut at most at k that splits no surrogate pair and no entity (0 when there is none).
  auto cutAt = [&](size_t k) {
    if (k > 0 && k < raw.size() && raw[k - 1] >= 0xD800 && raw[k - 1] <= 0xDBFF) --k;
    if (k == 0) return k;
    const size_t amp = raw.rfind(u'&', k - 1);
    if (amp != String::npos) {
      const size_t semi = raw.find(u';', amp);
      if (semi != String::npos && semi >= k && semi - amp <= 8) k = amp;
    }
    return k;
  };
  // Widths grow with the prefix: the longest that fits, by halving; the whole chunk does not.
  size_t lo = 1, hi = raw.size() - 1;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo + 1) / 2;
    if (HtmlMeasureText(st, ChunkEntities(raw.substr(0, mid)), r, st.TextFlags) <= width) lo = mid;
    else hi = mid - 1;
  }
  size_t cut = cutAt(lo);
  if (cut == 0) {
    cut = 1;
    while (cut < raw.size() && cutAt(cut) != cut) ++cut;
  }
  return cut;
}

// The red zig-zag under a chunk from left to right: on a canvas on a 4-pixel grid below the
// text; on a GDI+ surface between 4 and 2 pixels above the text bottom, one step past right.
void DrawErrorLine(HtmlLineState& st, int left, int right, int bottom) {
  if (st.Gdip) {
    int y = bottom - 4;
    for (int x = left; x <= right; x += 2, y = 2 * bottom - 6 - y)
      HtmlDrawLine(st, x, y, x + 2, 2 * bottom - 6 - y, clRed);
    return;
  }
  TCanvas& canvas = st.Canvas;
  canvas.Pen().SetColor(clRed);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetStyle(TPenStyle::psSolid);
  int x = left / 2 * 2;
  int p = x % 4 == 0 ? 2 : 0;
  canvas.MoveTo(x, bottom + p - 1);
  while (x < right) {
    p = 2 - p;
    canvas.LineTo(x + 2, bottom + p - 1);
    x += 2;
  }
}

int MeasureChunk(HtmlLineState& st, const String& chunk, const TRect& r) {
  return HtmlMeasureText(st, chunk, r, st.TextFlags);
}

bool AnchorCloseAt(const String& text, size_t i, size_t end) {
  return text[i] == u'<' && i + 2 < end && text[i + 1] == u'/' &&
         (text[i + 2] == u'A' || text[i + 2] == u'a');
}

// The GDI+ build's underline under the blank between two words of an anchor: the chunk with "_"
// appended when a word follows it and the line's next blank comes before the anchor's end.
String UnderlinedChunk(HtmlLine& line, const String& chunk, const String& text, size_t chunkEnd,
                       size_t end) {
  HtmlLineState& st = line.St;
  if (!st.Gdip || !(st.Canvas.Font().Style() & fsUnderline)) return chunk;
  if (chunkEnd >= end || text[chunkEnd] == u'<') return chunk;
  size_t blank = line.NextBlank.From(chunkEnd, end, [&](size_t i) { return text[i] == u' '; });
  if (blank >= end) return chunk;
  size_t anchorEnd = line.NextAnchorClose.From(
      chunkEnd, end, [&](size_t i) { return AnchorCloseAt(text, i, end); });
  return anchorEnd < blank ? chunk : chunk + u"_";
}

void DrawChunk(HtmlLine& line, const String& chunk, const String& shown, int& w) {
  HtmlLineState& st = line.St;
  TRect r{line.X, line.LineRect.Top, line.LineRect.Right, line.TextBottom};
  if (st.Sup) r.Bottom -= line.M.SupH;
  if (st.Sub) r.Bottom += line.M.SubH;
  r.Bottom -= line.M.DescentAdj;
  // The grid's build draws with the line's flags into the chunk rectangle itself, always.
  unsigned flags = st.Ex ? st.TextFlags : st.TextFlags & ~unsigned(DT_EXTERNALLEADING);
  // The GDI+ build only measures a chunk that is a single blank.
  const bool draw = !st.Gdip || chunk != u" ";
  if (st.Shadow && draw) {
    TColor color = st.Canvas.Font().Color();
    st.Canvas.Font().SetColor(st.ShadowColor);
    TRect shadow = r.Offset(st.ShadowOffset, st.ShadowOffset);
    TColor back = std::exchange(st.Background, clNone);
    HtmlDrawText(st, shown, shadow, flags);
    st.Background = back;
    st.Canvas.Font().SetColor(color);
  }
  TRect target = r;
  if (!st.Ex && (st.Canvas.Font().Style() & fsItalic)) target.Right += 2;
  w = MeasureChunk(st, chunk, r);
  if (draw && (st.Ex || st.WordWrap || line.X < st.Rect.Right - HtmlTextWidth(st, u"w")))
    HtmlDrawText(st, shown, target, flags);
  if (st.InAnchor && st.AnchorCounter == st.FocusAnchorIndex + 1) st.FocusHref = st.Href;
  if (st.ErrorLine) DrawErrorLine(st, line.X, line.X + w, target.Bottom);
}

// One text chunk text[pos, chunkEnd): measured or drawn, then consumed unless the line is full.
void TextChunk(HtmlLine& line, const String& text, size_t& pos, size_t chunkEnd, size_t end) {
  HtmlLineState& st = line.St;
  String raw = text.substr(pos, chunkEnd - pos);
  String chunk = ChunkEntities(raw);
  if (!line.Drawing() && st.WordWrap && !st.Hidden && line.Used == 0 && raw.size() > 1) {
    // A word wider than a whole line, at the line's start: the line takes what fits of it (after
    // other text the line full test below sends it to the next line first).
    // Its blank at the end goes with it (a line's last blank takes no room).
    const int available = st.Rect.Width() - st.LineOffset;
    const size_t word = raw.back() == u' ' ? raw.size() - 1 : raw.size();
    if (word > 1 && MeasureChunk(st, ChunkEntities(raw.substr(0, word)), line.LineRect) > available) {
      chunkEnd = pos + FittingPrefix(st, raw.substr(0, word), available, line.LineRect);
      raw.resize(chunkEnd - pos);
      chunk = ChunkEntities(raw);
    }
  }
  st.PlainText += chunk;
  if (st.Hidden) {
    pos = chunkEnd;
    return;
  }
  int h = HtmlTextHeight(st, chunk);
  if (st.Sub) line.M.SubH = std::max(line.M.SubH, h / 4);
  if (st.Sup) line.M.SupH = std::max(line.M.SupH, h / 4);
  line.M.Height = std::max(line.M.Height, h);

  int w = 0;
  if (!line.Drawing()) {
    w = MeasureChunk(st, chunk, line.LineRect);
    int from = line.Used, hit = st.HitX - line.LineRect.Left;
    if (st.InAnchor && !st.Href.empty() && hit >= from && hit <= from + w) {
      line.M.TextHit = true;
      // The GDI+ build takes the hit only on the text band of "gh" below the line's top.
      const int top = line.LineRect.Top;
      if (st.HitY > top && (!st.Gdip || st.HitY < top + st.GhHeight())) {
        st.AnchorHref = st.Href;
        st.HitPending = true;
      }
      if (st.AnchorTitle) *st.AnchorTitle = st.Title;
    }
    line.Used += w;
  } else {
    DrawChunk(line, chunk, UnderlinedChunk(line, chunk, text, chunkEnd, end), w);
    line.X += w;
  }
  line.FullUsed += w;

  int available = st.Rect.Width() - st.LineOffset;
  if (!line.Drawing() && st.WordWrap && available <= line.Used && (available > w || line.Used > w)) {
    // The chunk starts the next line: it fits a line of its own, or text before it fills this one.
    // There it is laid out, and its text given, again.
    line.Used -= w;
    line.FullUsed -= w;
    st.PlainText.resize(st.PlainText.size() - chunk.size());
    line.Refused = true;
    return;
  }
  line.TrailingBlank = !raw.empty() && raw.back() == u' ' ? HtmlTextWidth(st, u" ") : 0;
  pos = chunkEnd;
}

void EndLine(HtmlLine& line) {
  HtmlLineState& st = line.St;

  line.Used -= line.TrailingBlank;
  line.M.Width = line.Used;
  if (line.Used > st.ExtentX) st.ExtentX = line.Used + (st.Ex ? 0 : 2);
  if (line.Drawing() && st.FocusOpen) {
    // The focused anchor goes on in the next line: frame what this line holds of it.
    TRect r{st.FocusRect.Left - 1, st.FocusRect.Top, line.X + 1, line.LineRect.Bottom};
    st.Canvas.DrawFocusRect(r);
    st.FocusRect.Left = line.LineRect.Left + 1;
    st.FocusRect.Top = line.LineRect.Bottom;
  }
}

// The line of every build; the build's rules are switched on in the call's state.
void RenderLine(HtmlLineState& st, THtmlPass pass, const String& text, size_t& pos, size_t end,
                const TRect& lineRect, HtmlLineMetrics& m) {
  HtmlLine line{st, pass, lineRect, m};
  line.TextBottom = lineRect.Bottom - m.SubH;
  if (line.Drawing()) {
    line.X = lineRect.Left + st.LineOffset;
    if (st.ParaBackground && st.Background != clNone) {
      HtmlFillRect(st, {st.Rect.Left, lineRect.Top, st.Rect.Right, lineRect.Top + m.Height},
                   st.Background);
    }
  }
  while (pos < end && !line.Ended && !line.Refused) {
    if (text[pos] != u'<') {
      TextChunk(line, text, pos, ChunkEnd(text, pos, end, st.WordWrap), end);
      continue;
    }
    if (end - pos < 3) {
      pos = end;  // a stub of a tag is dropped
      break;
    }
    size_t close = text.find(u'>', pos);
    size_t tagEnd = close == String::npos || close >= end ? end - 1 : close;
    ApplyHtmlTag(line, text, pos, tagEnd, end);
    if (!line.Refused) pos = tagEnd + 1;
  }
  EndLine(line);
}

}  // namespace

void RenderHtmlLine(HtmlLineState& st, THtmlPass pass, const String& text, size_t& pos,
                    size_t end, const TRect& lineRect, HtmlLineMetrics& m) {
  RenderLine(st, pass, text, pos, end, lineRect, m);
}

void RenderHtmlLineEx(HtmlLineState& st, THtmlPass pass, const String& text, size_t& pos,
                      size_t end, const TRect& lineRect, HtmlLineMetrics& m) {
  RenderLine(st, pass, text, pos, end, lineRect, m);
}

void GDIPRenderHtmlLine(HtmlLineState& st, THtmlPass pass, const String& text, size_t& pos,
                        size_t end, const TRect& lineRect, HtmlLineMetrics& m) {
  RenderLine(st, pass, text, pos, end, lineRect, m);
}
