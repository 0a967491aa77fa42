// DrawHtmlText: text preparation and the line loop (measure each line, place it, then draw or
// hit-test it).
#include "controls/foundation/HtmlRenderer.h"

#include "controls/foundation/HtmlRenderer_p.h"
#include "platform/gdi/DrawText.h"

namespace {

// Entities, placeholders (the GDI+ build: only the first) and line breaks, once per call. Where
// ampersands are drawn as they are (the text holds " & "), "&amp;" gives one "&" instead of the
// escaped pair.
String PrepareHtmlText(const String& text, bool noPrefix, bool firstPlaceholderOnly) {
  String s = text;
  // DrawText with prefix processing draws a doubled ampersand as one, so the pair is what shows a
  // literal "&"; under DT_NOPREFIX both characters would appear.
  if (s.find(u'&') != String::npos) s = ReplaceHtmlEntities(s, noPrefix ? u"&" : u"&&");
  s = UnwrapHtmlPlaceholders(s, firstPlaceholderOnly);
  // Line breaks come last because an inserted "<BR>" brings a ">" of its own, which the
  // placeholder step could take as the end of a "<#".
  return LineBreaksToHtml(s, true);
}

// Tabs and other control characters count as blanks too; the no-break space U+00A0 does not.
bool Blank(char16_t c) { return c <= u' '; }

// Copies the state that a pass over a line can change, so that the second pass can begin where the
// first one began.
HtmlPassStart TakePassStart(const HtmlLineState& st) {
  return {st.AnchorCounter, st.ListLevel, st.ImageCounter, st.InAnchor, st.Shadow, st.Hidden,
          st.Href, st.Title};
}

void RestorePassStart(HtmlLineState& st, const HtmlPassStart& p) {
  st.AnchorCounter = p.AnchorCounter;
  st.ListLevel = p.ListLevel;
  st.ImageCounter = p.ImageCounter;
  st.InAnchor = p.InAnchor;
  st.Shadow = p.Shadow;
  st.Hidden = p.Hidden;
  st.Href = p.Href;
  st.Title = p.Title;
}

// The line's rectangle after the paragraph's alignment and indent.
TRect PlaceLine(const HtmlLineState& st, const TRect& current, const HtmlLineMetrics& m) {
  // A line wider than the rectangle stays at its left edge. Between 0 and 100, a 60 wide line
  // starts at 40 when right-aligned and at 20 when centred; Indent is then added, and the right
  // edge stays put.
  int left = current.Left;
  if (st.Align == THtmlAlign::Right) {
    if (current.Right - m.Width > current.Left) left = current.Right - m.Width;
  } else if (st.Align == THtmlAlign::Center) {
    int free = current.Right - current.Left - m.Width;
    if (free > 0) left = current.Left + free / 2;
  }
  left += st.Indent;
  return {left, current.Top, current.Right, current.Top + m.Height + m.SubH + m.SupH};
}

}  // namespace

bool LayOutHtmlText(HtmlLineState& st, const String& Text, bool HitTestOnly, bool MeasureOnly,
                    int LineSpacing, bool RightToLeft, int& ExtentY, int& AnchorCount) {
  TCanvas& Canvas = st.Canvas;
  const TRect& Rect = st.Rect;
  // Tags change the canvas font in both passes, so measuring and drawing each carry their own font
  // from line to line. HostFont stays untouched for the restore at the end.
  st.HostFont.Assign(Canvas.Font());
  st.MeasureFont.Assign(Canvas.Font());
  st.DrawFont.Assign(Canvas.Font());
  st.EntryBrush = Canvas.Brush().Color();
  TBrushStyle entryBrushStyle = Canvas.Brush().Style();
  Canvas.Brush().SetStyle(TBrushStyle::bsClear);
  if (Canvas.HandleAllocated()) Canvas.Handle()->SetBkMode(TRANSPARENT);

  st.ExtentX = ExtentY = AnchorCount = 0;
  st.HitAnchorIndex = -1;
  st.PlainText.clear();
  st.FocusHref.clear();
  bool result = false;

  // The grid's build keeps prefix processing whatever the text holds.
  bool noPrefix = !st.Ex && Text.find(u" & ") != String::npos;
  st.TextFlags = ApplyBiDiFlags(DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | DT_EXTERNALLEADING,
                                RightToLeft);
  if (noPrefix) st.TextFlags |= DT_NOPREFIX;
  if (!st.WordWrap) st.TextFlags |= DT_END_ELLIPSIS;

  const String text = PrepareHtmlText(Text, noPrefix, st.Gdip != nullptr);
  size_t pos = 0, end = text.size();
  while (end > 0 && Blank(text[end - 1])) --end;
  TRect current = Rect;
  const auto renderLine = st.Gdip ? GDIPRenderHtmlLine
                          : st.Ex ? RenderHtmlLineEx
                                  : RenderHtmlLine;

  while (pos < end) {
    Canvas.Font().Assign(st.MeasureFont);
    HtmlPassStart start = TakePassStart(st);
    HtmlLineMetrics m;
    int gh = st.GhHeight();
    m.Height = gh;
    st.Sub = st.Sup = false;
    // The grid's and the GDI+ builds do not trim a line's start.
    if (!st.Ex && !st.Gdip) {
      while (pos < end && Blank(text[pos])) ++pos;
      if (pos >= end) break;
    }

    size_t lineBegin = pos;
    renderLine(st, THtmlPass::Measure, text, pos, end, current, m);
    // Taken before the forced step below: a character skipped that way is outside the range of the
    // second pass and is not drawn.
    size_t lineEnd = pos;
    if (lineEnd == lineBegin) ++pos;  // nothing consumed: never loop on the same spot
    // This matters when MeasureOnly is set, as the second pass otherwise restores the whole start
    // again. The counters, list level and Hidden run on into the next line, while the anchor and
    // shadow state return to what they were.
    RestorePassStart(st, {st.AnchorCounter, st.ListLevel, st.ImageCounter, start.InAnchor,
                          start.Shadow, st.Hidden, start.Href, start.Title});
    st.MeasureFont.Assign(Canvas.Font());
    // The GDI+ build spaces lines only when text follows.
    if (!st.Gdip || pos < end) m.Height += LineSpacing;

    TRect lineRect = PlaceLine(st, current, m);
    if (!MeasureOnly) {
      Canvas.Font().Assign(st.DrawFont);
      RestorePassStart(st, start);
      // The second pass gets the measured sizes, but the hits are cleared: measuring ran at the
      // position before alignment, so its hits may be in the wrong place.
      HtmlLineMetrics second = m;
      second.TextHit = second.ImageHit = false;
      size_t p = lineBegin;
      // Hit-testing repeats the measuring pass at the aligned position, so it finds hits without
      // drawing. Ending at lineEnd keeps both passes on the same text.
      renderLine(st, HitTestOnly ? THtmlPass::Measure : THtmlPass::Draw, text, p, lineEnd,
                 lineRect, second);
      st.DrawFont.Assign(Canvas.Font());
      // A text hit must also fall in a band "gh" high at the line's bottom, both ends excluded.
      // With lineRect.Bottom 40, DescentAdj 2 and gh 14, bottom is 38 and HitY must be 25 to 37.
      // Image hits skip this test.
      int bottom = lineRect.Bottom - second.DescentAdj;
      if ((second.TextHit && bottom - gh < st.HitY && st.HitY < bottom) || second.ImageHit)
        result = true;
    }
    // Moved over after both passes, so an offset set within a line first applies to the line after
    // it.
    st.LineOffset = st.NextLineOffset;
    int height = m.Height + m.SubH + m.SupH;
    current.Top += height;
    ExtentY += height;
    ++st.LineIndex;
    // Lines that would start below the rectangle are not laid out when drawing.
    if (!MeasureOnly && gh + current.Top > Rect.Bottom) break;
  }

  AnchorCount = st.AnchorCounter;
  Canvas.Font().Assign(st.HostFont);
  // Reached with no height when the text is empty or blank; the host font is already back on the
  // canvas when "gh" is measured.
  if (ExtentY == 0) ExtentY = st.GhHeight();
  if (st.Gdip) ExtentY += 2;
  Canvas.Brush().SetColor(st.EntryBrush);
  Canvas.Brush().SetStyle(entryBrushStyle);
  if (Canvas.HandleAllocated()) Canvas.Handle()->SetBkMode(TRANSPARENT);
  return result || st.ControlHit;
}

bool DrawHtmlText(TCanvas& Canvas, const String& Text, const TRect& Rect,
                  const TCustomImageList* Images, int HitX, int HitY, int FocusAnchorIndex,
                  int HoverAnchorIndex, int ShadowOffset, bool HitTestOnly, bool MeasureOnly,
                  bool PrintScaling, bool Selected, bool BlinkVisible, bool Hover, bool WordWrap,
                  double ImageScale, TColor URLColor, TColor HoverColor, TColor HoverFontColor,
                  TColor ShadowColor, String& AnchorHref, String& PlainText, String& FocusHref,
                  int& ExtentX, int& ExtentY, int& AnchorCount, int& HitAnchorIndex,
                  TRect& HitAnchorRect, THTMLPictureCache* ImageCache,
                  TPictureContainer* PictureContainer, int LineSpacing, bool RightToLeft) {
  // The values are matched by position, so their order must follow the fields of HtmlLineState;
  // the 0 is TextFlags, which the line loop sets. The outputs are references, so results go
  // straight to the caller's variables. Ex and Gdip keep their defaults, which selects
  // RenderHtmlLine.
  HtmlLineState st{Canvas, Rect, Images, HitX, HitY, FocusAnchorIndex, HoverAnchorIndex,
                   ShadowOffset, PrintScaling, Selected, BlinkVisible, Hover, WordWrap,
                   ImageScale, URLColor, HoverColor, HoverFontColor, ShadowColor, ImageCache,
                   PictureContainer, 0, AnchorHref, PlainText, FocusHref, ExtentX,
                   HitAnchorIndex, HitAnchorRect};
  return LayOutHtmlText(st, Text, HitTestOnly, MeasureOnly, LineSpacing, RightToLeft, ExtentY,
                        AnchorCount);
}
