// The effects of the mini-HTML tags on the drawing state, the line and the canvas.
#include "controls/foundation/HtmlRenderer_p.h"

#include "controls/foundation/GdipPictures.h"
#include "controls/foundation/GridHtmlRenderer.h"
#include "controls/foundation/HtmlColors.h"
#include "platform/gdi/DrawText.h"

#include <algorithm>
#include <cmath>

namespace {

char16_t UpperChar(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

// A tag as written: its raw text from "<" to ">" (or to the end) and its attribute text.
class TTag {
public:
  TTag(const String& text, size_t pos, size_t tagEnd)
      : FRaw(text.substr(pos, tagEnd - pos + 1)), FUpper(FRaw) {
    // Maps character by character, so FUpper keeps the length of FRaw and a position found in one
    // is valid in the other. Value and LooseNumber depend on this.
    for (char16_t& c : FUpper) c = UpperChar(c);
    FClosed = !FRaw.empty() && FRaw.back() == u'>';
    // Skips "<" and the tag name, stopping on the blank itself and not after it. That lets a
    // search such as " COLOR" match the first attribute, too.
    FAttr = 1;
    while (FAttr < FRaw.size() && FRaw[FAttr] != u' ' && FRaw[FAttr] != u'>') ++FAttr;
  }
  bool Closed() const { return FClosed; }
  const String& Upper() const { return FUpper; }
  // Where name (upper case) starts in the attribute text; npos when absent.
  size_t Find(const char16_t* name) const {
    // A plain substring search from the end of the tag name: it also matches inside a longer
    // attribute name or a quoted value, and the first hit counts.
    size_t at = FUpper.find(name, FAttr);
    return at;
  }
  bool Has(const char16_t* name) const { return Find(name) != String::npos; }
  // The first double-quoted value anywhere in the tag, as written.
  String FirstQuoted() const {
    // Searches from the start of the tag and ignores attribute names, unlike Value.
    size_t q1 = FRaw.find(u'"');
    size_t q2 = q1 == String::npos ? q1 : FRaw.find(u'"', q1 + 1);
    return q2 == String::npos ? String() : FRaw.substr(q1 + 1, q2 - q1 - 1);
  }
  // The quoted value after name: between the first two double quotes after it, upper case
  // unless keepCase; empty without both quotes.
  String Value(const char16_t* name, bool keepCase = false) const {
    size_t at = Find(name);
    if (at == String::npos) return String();
    // For <IMG SRC="a.bmp"> the name is at 5, the search goes on from 8, the quotes are at 9 and
    // 15, and the 5 characters between them are returned.
    size_t q1 = FRaw.find(u'"', at + String(name).size());
    if (q1 == String::npos) return String();
    size_t q2 = FRaw.find(u'"', q1 + 1);
    if (q2 == String::npos) return String();
    return (keepCase ? FRaw : FUpper).substr(q1 + 1, q2 - q1 - 1);
  }
  // 0 when the attribute is missing, has no quotes or holds no number; callers that must tell
  // these apart ask Has first.
  int Number(const char16_t* name) const { return IntOfText(Value(name)); }
  // SIZE of "<FONT>": the digits after "=", quoted or not; -1 without "=".
  int LooseNumber(const char16_t* name) const {
    size_t at = Find(name);
    if (at == String::npos) return -1;
    // Returning -1 keeps a missing SIZE apart from SIZE=0. For SIZE="2" the quote is skipped and
    // IntOfText stops at the closing quote, giving 2.
    size_t eq = FUpper.find(u'=', at);
    if (eq == String::npos) return -1;
    size_t p = eq + 1;
    if (p < FUpper.size() && FUpper[p] == u'"') ++p;
    return IntOfText(FUpper.substr(p));
  }

private:
  // The tag as written, for values whose case matters, and its upper-case twin for searching.
  String FRaw, FUpper;
  // Where attribute searches begin: the first blank or ">" after the tag name, or the end of the
  // text.
  size_t FAttr = 1;
  bool FClosed = false;
};

// Reads the style set, changes one bit and writes it back, so that bold, italic, underline and
// strikeout can overlap freely.
void SetStyle(TCanvas& canvas, TFontStyle bit, bool on) {
  TFontStyles s = canvas.Font().Style();
  canvas.Font().SetStyle(on ? (s | bit) : (s & ~unsigned(bit)));
}

// ---- image sources

struct TImageSource {
  // Tells which of the fields below are valid; None means there is nothing to draw and, in Image,
  // no space taken.
  enum Kind { None, List, Shell, Picture, GdipPicture } kind = None;
  int index = 0;
  String shell;
  bool large = false;
  // Borrowed from the picture container or the image cache; never freed here.
  THTMLPicture* picture = nullptr;
  TRidIZERPicture* gdipPicture = nullptr;  // the GDI+ build's named pictures
  TSize size;  // layout size before scaling
};

// Turns a source string into something drawable. The prefixes are tested first, and each test
// returns even when it finds nothing, so an "IDX:" source with a bad index never falls through to
// the picture lookups. A source that cannot be resolved comes back as None.
TImageSource ResolveSource(HtmlLineState& st, const String& source) {
  TImageSource s;
  String upper = source;
  for (char16_t& c : upper) c = UpperChar(c);
  if (upper.find(u"IDX:") != String::npos) {
    // The number is read from the fifth character on: "IDX:7" gives 7. The prefix test above
    // accepts the text at any position, but the cut is fixed.
    int index = IntOfText(source.substr(std::min<size_t>(4, source.size())));
    if (st.Images && index >= 0 && index < st.Images->Count()) {
      s.kind = TImageSource::List;
      s.index = index;
      s.size = {st.Images->Width(), st.Images->Height()};
    }
    return s;
  }
  if (upper.find(u"SSYS:") != String::npos || upper.find(u"LSYS:") != String::npos) {
    s.kind = TImageSource::Shell;
    s.large = upper.find(u"LSYS:") != String::npos && upper.find(u"SSYS:") == String::npos;
    s.shell = source.substr(std::min<size_t>(5, source.size()));
    TSize size;
    // Called with draw false: only the size is wanted here. DrawSource calls it again to paint.
    DrawShellIcon(st.Canvas, 0, 0, size, 1.0, false, false, s.large, s.shell);
    s.size = size;
    return s;
  }
  if (st.Gdip) {  // named pictures of the GDI+ container; no URL sources
    // A name containing a colon is never looked up here, which leaves URLs without a picture in
    // this build.
    TRidIZERPicture* named = source.find(u':') == String::npos && st.GdipPictures
                                 ? st.GdipPictures->FindPicture(source)
                                 : nullptr;
    if (named && !named->Empty()) {
      s.kind = TImageSource::GdipPicture;
      s.gdipPicture = named;
      s.size = {named->Width(), named->Height()};
    }
    return s;
  }
  THTMLPicture* pic = nullptr;
  // The two lookups exclude each other: a source without a colon is a container name, one with
  // "://" a cached URL. One with a colon but no "://", such as a drive path, matches neither and
  // yields None.
  if (source.find(u':') == String::npos && st.PictureContainer)
    pic = st.PictureContainer->FindPicture(source);
  if (source.find(u"://") != String::npos && st.ImageCache) {
    pic = st.ImageCache->FindPicture(source);
    if (!pic) {
      pic = st.ImageCache->AddPicture();
      // Must precede the load so that the flag is already set when LoadFromURL runs; the Empty()
      // test below directly follows it.
      pic->SetAsynch(false);
      pic->LoadFromURL(source);
    }
  }
  // An empty picture counts as no image, which keeps zero-content entries out of the layout.
  if (pic && !pic->Empty()) {
    s.kind = TImageSource::Picture;
    s.picture = pic;
    s.size = {pic->Width(), pic->Height()};
  }
  return s;
}

// The GDI+ build draws image lists and shell icons through the surface's device context.
void DrawSourceOnGdip(HtmlLineState& st, const TImageSource& s, int x, int y, const TSize& size) {
  // Handled before the device context is taken: GDI+ does not allow a Graphics object to be used
  // between GetHDC and ReleaseHDC, and this branch draws through st.Gdip itself.
  if (s.kind == TImageSource::GdipPicture) {
    s.gdipPicture->GDIPDraw(st.Gdip, Bounds(x, y, size.cx, size.cy));
    return;
  }
  if (s.kind == TImageSource::List && st.PrintScaling) return;  // not drawn when printing
  TDeviceContext* dc = st.Gdip->GetHDC();
  if (!dc) return;
  TCanvas canvas;
  canvas.SetHandle(dc);
  if (s.kind == TImageSource::List) {
    st.Images->Draw(canvas, x, y, s.index);
  } else if (s.kind == TImageSource::Shell) {
    TSize ignored;
    DrawShellIcon(canvas, x, y, ignored, st.ImageScale, st.PrintScaling, true, s.large, s.shell);
  }
  // Detach the temporary canvas before the context goes back, so that it no longer holds a handle
  // it does not own when it is destroyed.
  canvas.SetHandle(nullptr);
  st.Gdip->ReleaseHDC(dc);
}

// Draws an image source at (x, y); size is the size for pictures.
void DrawSource(HtmlLineState& st, const TImageSource& s, int x, int y, const TSize& size,
                bool stretched) {
  if (st.Gdip) return DrawSourceOnGdip(st, s, x, y, size);
  TCanvas& canvas = st.Canvas;
  switch (s.kind) {
    case TImageSource::List:
      // When printing, the list image is fetched as a bitmap and stretched: 16 pixels at a scale
      // of 2.5 become 40. Image applies the same rounding to the layout size, so the two must be
      // changed together.
      if (st.PrintScaling) {
        TBitmap bmp;
        st.Images->GetBitmap(s.index, bmp);
        DrawBitmapStretched(canvas,
                            {x, y, x + int(std::nearbyint(st.Images->Width() * st.ImageScale)),
                             y + int(std::nearbyint(st.Images->Height() * st.ImageScale))},
                            bmp);
      } else {
        st.Images->Draw(canvas, x, y, s.index);
      }
      break;
    case TImageSource::Shell: {
      TSize ignored;
      DrawShellIcon(canvas, x, y, ignored, st.ImageScale, st.PrintScaling, true, s.large, s.shell);
      break;
    }
    case TImageSource::Picture:
      // Stretched pictures fill the size the caller worked out. Otherwise the current frame is
      // drawn in its own size at its offset within the picture.
      if (stretched) {
        s.picture->Draw(canvas, Bounds(x, y, size.cx, size.cy));
      } else {
        s.picture->Draw(canvas, Bounds(x + s.picture->FrameXPos(), y + s.picture->FrameYPos(),
                                       s.picture->Width(), s.picture->Height()));
      }
      break;
    case TImageSource::None:
    case TImageSource::GdipPicture: break;
  }
}

// ---- tags

void Anchor(HtmlLine& line, const TTag& tag) {
  HtmlLineState& st = line.St;
  // Both numberings are needed: FocusAnchorIndex is compared with the count before (the first
  // anchor is 0), HoverAnchorIndex with the count after (the first anchor is 1). The counter
  // advances also when nothing is drawn.
  int before = st.AnchorCounter++;
  int number = st.AnchorCounter;
  TCanvas& canvas = st.Canvas;
  // Without hover mode all anchors get the underline; in hover mode only the one with the hover
  // index does. AnchorEnd repeats this test to undo exactly what was set here.
  bool styled = !st.Hover || number == st.HoverAnchorIndex;
  if (line.Drawing() && styled) {
    SetStyle(canvas, fsUnderline, true);
    if (st.HoverColor != clNone) {
      st.AnchorBackground = st.Background;
      st.Background = st.HoverColor;
    }
    if (st.HoverFontColor != clNone) {
      // Must be read before the URL colour is set below, since AnchorEnd puts this colour back.
      st.AnchorText = canvas.Font().Color();
      canvas.Font().SetColor(st.HoverFontColor);
    }
  }
  // Keeps the URL colour from overwriting the hover font colour just set. Selected text never
  // takes the URL colour.
  bool hoverText = st.Hover && number == st.HoverAnchorIndex && st.HoverFontColor != clNone;
  if (!st.Selected && !hoverText) canvas.Font().SetColor(st.URLColor);
  if (st.Gdip) {  // the first quoted value, whatever its attribute; no title
    String href = tag.FirstQuoted();
    if (!href.empty()) {
      st.InAnchor = true;
      st.Href = href;
    }
  } else {
    if (tag.Has(u"HREF")) {
      st.InAnchor = true;
      st.Href = tag.Value(u"HREF", true);
    }
    if (tag.Has(u"TITLE")) st.Title = tag.Value(u"TITLE", true);
  }
  // Remembered with the line index because an anchor may wrap: AnchorEnd uses this point only when
  // it closes on the same line.
  st.AnchorStart = {line.LineRect.Left + line.Used, line.LineRect.Top};
  st.AnchorStartLine = st.LineIndex;
  if (line.Drawing() && before == st.FocusAnchorIndex && !st.Gdip) {
    st.FocusOpen = true;
    // Starts with no width; AnchorEnd takes the left edge from here and the right edge from its
    // own line.X.
    st.FocusRect = {line.X, line.LineRect.Top, line.X, line.LineRect.Top};
  }
}

void AnchorEnd(HtmlLine& line) {
  HtmlLineState& st = line.St;
  TCanvas& canvas = st.Canvas;
  // Relies on AnchorCounter still being this anchor's number, which holds as long as no other
  // anchor was opened in between.
  if (line.Drawing() && (!st.Hover || st.AnchorCounter == st.HoverAnchorIndex)) {
    SetStyle(canvas, fsUnderline, false);
    if (st.HoverColor != clNone) st.Background = st.AnchorBackground;
    if (st.HoverFontColor != clNone) canvas.Font().SetColor(st.AnchorText);
  }
  // Runs after the restore above and replaces it for unselected text, so the remembered colour
  // lasts only in selected text.
  if (!st.Selected) canvas.Font().SetColor(st.HostFont.Color());
  st.InAnchor = false;
  // Completes a hit noted earlier, now that the anchor's right edge is known. If the anchor began
  // on a previous line, the rectangle starts at this line's left edge and covers just the part on
  // this line.
  if (st.HitPending) {
    TPoint start = st.AnchorStartLine == st.LineIndex
                       ? st.AnchorStart
                       : TPoint{line.LineRect.Left, line.LineRect.Top};
    st.HitAnchorRect = {start.X, start.Y, line.LineRect.Left + line.Used, line.LineRect.Bottom};
    st.HitAnchorIndex = st.AnchorCounter;
    st.HitPending = false;
  }
  if (line.Drawing() && st.FocusOpen) {
    // Follows the text when DescentAdj raises it above the line's bottom; the frame is one text
    // height tall and one pixel wider on each side.
    int bottom = line.TextBottom - line.M.DescentAdj;
    TRect r{st.FocusRect.Left - 1, bottom - st.GhHeight(), line.X + 1, bottom};
    canvas.DrawFocusRect(r);
    st.FocusOpen = false;
  }
}

void Font(HtmlLine& line, const TTag& tag) {
  HtmlLineState& st = line.St;
  // An unfinished tag at the end of the text changes nothing.
  if (!tag.Closed()) return;
  TCanvas& canvas = st.Canvas;
  // The grid's build remembers the background only at a tag that changes it.
  if (!st.Ex || tag.Has(u"BGCOLOR")) st.FontBackground = st.Background;
  String face = tag.Value(u"FACE");
  if (!face.empty()) canvas.Font().SetName(face);
  // The leading blank keeps this from matching the end of BGCOLOR.
  String color = tag.Value(u" COLOR");
  if (!color.empty() && !st.Selected) canvas.Font().SetColor(LookupHtmlColorName(color));
  String back = tag.Value(u"BGCOLOR");
  if (!back.empty() && line.Drawing() && !st.Selected) st.Background = LookupHtmlColorName(back);
  int size = tag.LooseNumber(u"SIZE");
  if (size >= 0) {
    static constexpr int kSizes[] = {8, 10, 12, 14, 16};
    // 1 to 5 are steps in the table, so SIZE=3 gives 12; other values are taken as the size
    // itself, up to 1000. Negative numbers do not get here.
    canvas.Font().SetSize(size >= 1 && size <= 5 ? kSizes[size - 1] : std::min(size, 1000));
  }
}

void FontEnd(HtmlLine& line) {
  HtmlLineState& st = line.St;
  TCanvas& canvas = st.Canvas;
  // Goes back to the host font, not to an enclosing "<FONT>": after a nested pair the outer face
  // and size are gone.
  canvas.Font().SetName(st.HostFont.Name());
  canvas.Font().SetHeight(st.HostFont.Height());
  if (line.Drawing() && !st.Selected) {
    canvas.Font().SetColor(st.HostFont.Color());
    st.Background = st.FontBackground;
  }
}

void Paragraph(HtmlLine& line, const TTag& tag) {
  HtmlLineState& st = line.St;
  if (!tag.Closed()) return;
  // Alignment and indent are set before any Drawing() test because the layout depends on them too.
  // If the value holds several of the words, the last test that matches wins.
  if (tag.Has(u"ALIGN")) {
    String v = tag.Value(u"ALIGN");
    if (v.find(u"RIGHT") != String::npos) st.Align = THtmlAlign::Right;
    if (v.find(u"LEFT") != String::npos) st.Align = THtmlAlign::Left;
    if (v.find(u"CENTER") != String::npos) st.Align = THtmlAlign::Center;
  }
  if (tag.Has(u"INDENT")) st.Indent = tag.Number(u"INDENT");
  if (st.Gdip) {  // BGCOLOR paints nothing; BGCOLORTO clears the text background
    if (line.Drawing() && tag.Has(u"BGCOLORTO")) {
      st.ParaPrevBackground = st.Background;
      st.Background = clNone;
    }
    return;
  }
  String back = tag.Value(u"BGCOLOR");
  // The grid's build paints the paragraph colour also when selected; the others leave the
  // selection colours alone. ParagraphEnd has the matching condition.
  if (back.empty() || !line.Drawing() || (st.Selected && !st.Ex)) return;
  TColor from = LookupHtmlColorName(back);
  String to = st.Ex ? String() : tag.Value(u"BGCOLORTO");
  const TRect& lr = line.LineRect;
  if (to.empty()) {
    st.ParaPrevBackground = st.Background;
    st.Background = from;
    st.ParaBackground = true;
    // Covers the full width of the host rectangle but only this line's height.
    HtmlFillRect(st, {st.Rect.Left, lr.Top, st.Rect.Right, lr.Bottom}, from);
  } else {
    FillGradientSteps(st.Canvas, from, LookupHtmlColorName(to), true,
                      {st.Rect.Left, lr.Top, st.Rect.Right, lr.Bottom + 2}, 64, clNone);
    st.ParaPrevBackground = st.Background;
    // With no text background, text drawn later leaves the gradient visible.
    st.Background = clNone;
    st.ParaBackground = true;
  }
}

void ParagraphEnd(HtmlLine& line) {
  HtmlLineState& st = line.St;
  // Set before the Drawing() test so that the line also breaks while measuring.
  line.Ended = true;
  if (!line.Drawing()) return;
  if (st.Gdip) st.Background = clNone;
  else if (!st.Selected || st.Ex) st.Background = st.ParaPrevBackground;
  st.ParaBackground = false;
}

// A picture tiled over r from its top-left corner, clipped to r.
void TilePicture(TCanvas& canvas, const TImageSource& s, const TRect& r) {
  // Saved and restored around the tiling so that the clip does not affect later drawing.
  int saved = canvas.RequireHandle().SaveDC();
  canvas.Handle()->IntersectClipRect(r);
  // The size tests stop a picture of zero width or height from looping forever. With r 100 wide
  // and tiles of 30, tiles start at 0, 30, 60 and 90, and the clip cuts the last one to 10.
  for (int y = r.Top; y < r.Bottom && s.size.cy > 0; y += s.size.cy)
    for (int x = r.Left; x < r.Right && s.size.cx > 0; x += s.size.cx)
      s.picture->Draw(canvas, Bounds(x, y, s.size.cx, s.size.cy));
  canvas.Handle()->RestoreDC(saved);
}

// The grid's build: a tiled picture (container name or URL) and a plain colour over Rect, also
// when selected.
void GridBody(HtmlLine& line, const TTag& tag) {
  HtmlLineState& st = line.St;
  if (!line.Drawing()) return;
  TCanvas& canvas = st.Canvas;
  const TRect& r = st.Rect;
  String src = tag.Value(u"BACKGROUND");
  // Lets through names and URLs only; "IDX:", "SSYS:" and "LSYS:" have a colon without "://" and
  // are dropped.
  if (!src.empty() && (src.find(u':') == String::npos || src.find(u"://") != String::npos)) {
    TImageSource s = ResolveSource(st, src);
    if (s.kind == TImageSource::Picture) TilePicture(canvas, s, r);
  }
  String back = tag.Value(u"BGCOLOR");
  TColor color = clNone;
  // Value returns upper case, so a colour name is lowered before the lookup. Text with neither
  // "CL" nor "#" leaves the colour at clNone and paints nothing.
  if (back.find(u"CL") != String::npos) color = LookupHtmlColorName(LowerCase(back));
  else if (back.find(u'#') != String::npos) color = ParseHtmlHexColor(back);
  if (color == clNone) return;
  HtmlFillRect(st, r, color);
  // FontBackground is set as well, because in this build "<FONT>" saves the background only with
  // BGCOLOR: a plain "</FONT>" later must return to the body colour.
  st.FontBackground = st.Background = color;
}

// The GDI+ build: BGCOLOR alone becomes the text background of what follows, with BGCOLORTO the
// text background is cleared; nothing is painted.
void GdipBody(HtmlLine& line, const TTag& tag) {
  HtmlLineState& st = line.St;
  if (!line.Drawing() || st.Selected) return;
  String back = tag.Value(u"BGCOLOR");
  if (back.empty()) return;
  st.FontBackground = st.Background;
  st.Background = tag.Has(u"BGCOLORTO") ? clNone : LookupHtmlColorName(back);
}

void Body(HtmlLine& line, const TTag& tag) {
  HtmlLineState& st = line.St;
  if (st.Ex) return GridBody(line, tag);
  if (st.Gdip) return GdipBody(line, tag);
  if (!line.Drawing() || st.Selected) return;
  TCanvas& canvas = st.Canvas;
  const TRect& r = st.Rect;
  // Both attributes behave alike: a picture is tiled over the whole rectangle, while a list image
  // or shell icon is drawn once at the current position.
  for (const char16_t* name : {u"BACKGROUND", u"BGTOPLEFT"}) {
    String src = tag.Value(name);
    if (src.empty()) continue;
    TImageSource s = ResolveSource(st, src);
    if (s.kind == TImageSource::Picture) {
      TilePicture(canvas, s, r);
    } else {
      DrawSource(st, s, line.X, line.LineRect.Top, s.size, false);
    }
  }
  String right = tag.Value(u"BGTOPRIGHT");
  if (!right.empty()) {
    TImageSource s = ResolveSource(st, right);
    if (s.kind == TImageSource::Picture) {
      // Repeats the picture downwards in a single column along the right edge.
      for (int y = r.Top; y < r.Bottom && s.size.cy > 0; y += s.size.cy)
        s.picture->Draw(canvas, Bounds(r.Right - s.size.cx, y, s.size.cx, s.size.cy));
    } else if (s.kind != TImageSource::None) {
      int w = st.Images ? st.Images->Width() : s.size.cx;
      DrawSource(st, s, line.LineRect.Right - w, line.LineRect.Top, s.size, false);
    }
  }
  String back = tag.Value(u"BGCOLOR");
  if (back.empty()) return;
  TColor from = LookupHtmlColorName(back);
  String to = tag.Value(u"BGCOLORTO");
  if (to.empty()) {
    HtmlFillRect(st, {r.Left - 2, r.Top, r.Right, r.Bottom}, from);
    st.Background = from;
  } else {
    String dir = tag.Value(u"DIR");
    // Horizontal when DIR is missing or "H" in either case; any other value gives a vertical
    // gradient.
    FillGradientSteps(canvas, from, LookupHtmlColorName(to), dir.empty() || dir == u"H", r, 64,
                      clNone);
    st.Background = clNone;
  }
}

void HorizontalRule(HtmlLine& line, const TTag& tag) {
  HtmlLineState& st = line.St;
  // The rule ends its line in both passes; only the painting below depends on Drawing().
  line.Ended = true;
  if (!line.Drawing()) return;
  String color = st.Ex || st.Gdip ? String() : tag.Value(u"COLOR", true);
  HtmlDrawLine(st, line.LineRect.Left, line.LineRect.Bottom, line.LineRect.Right,
               line.LineRect.Bottom, color.empty() ? clBlack : LookupHtmlColorName(color));
}

void Highlight(HtmlLine& line, bool on) {
  HtmlLineState& st = line.St;
  if (!line.Drawing()) return;
  TCanvas& canvas = st.Canvas;
  if (on) {
    // One slot only: a second "<HI>" before the closing tag overwrites the remembered colours with
    // the highlight's own.
    st.HiText = canvas.Font().Color();
    st.HiBackground = st.Background;
    st.Background = st.Ex ? HtmlHighlightColor() : static_cast<TColor>(0xFF00000D);
    canvas.Font().SetColor(st.Ex ? HtmlHighlightTextColor() : static_cast<TColor>(0xFF00000E));
  } else {
    // Without a "<HI>" before, the host's colours.
    canvas.Font().SetColor(st.HiText == clNone ? st.HostFont.Color() : st.HiText);
    st.Background = st.HiBackground;
  }
}

// Resolves the source, works out a drawing size and a layout size, tests the fit, then the hit,
// and only then draws and advances. The order matters: a refused image must not register a hit or
// use up width.
void Image(HtmlLine& line, const TTag& tag) {
  HtmlLineState& st = line.St;
  // Counted before the source is resolved, so images that cannot be found also take a number and
  // the numbering does not depend on what loads.
  int number = ++st.ImageCounter;
  // The ALT source replaces SRC while this image is the one recorded under the hit point further
  // down.
  bool useAlt = tag.Has(u"ALT") && st.ImageUnderHit == number;
  // The grid's build reads the source from the upper-cased tag.
  TImageSource s = ResolveSource(st, useAlt ? tag.Value(u"ALT") : tag.Value(u"SRC", !st.Ex));
  if (s.kind == TImageSource::None) return;
  int w = tag.Number(u"WIDTH"), h = tag.Number(u"HEIGHT");
  TSize size = s.size;
  // Here both dimensions are required; a single one is ignored. List images and shell icons ignore
  // WIDTH and HEIGHT altogether.
  if (s.kind == TImageSource::GdipPicture && w > 0 && h > 0) size = {w, h};
  bool sized = s.kind == TImageSource::Picture && (w > 0 || h > 0);
  if (s.kind == TImageSource::Picture && s.size.cx > 0 && s.size.cy > 0) {
    // One given dimension keeps the proportions: a 200 x 100 picture with WIDTH="50" becomes 50 x
    // 25.
    if (w > 0 && h > 0) size = {w, h};
    else if (w > 0) size = {w, int(std::nearbyint(double(s.size.cy) * w / s.size.cx))};
    else if (h > 0) size = {int(std::nearbyint(double(s.size.cx) * h / s.size.cy)), h};
  }
  TSize layout = size;
  // An unsized picture reserves its maximum size, so the line does not change with the size of the
  // frame shown.
  if (s.kind == TImageSource::Picture && !sized) layout = {s.picture->MaxWidth(), s.picture->MaxHeight()};
  if (st.PrintScaling && s.kind != TImageSource::Picture && s.kind != TImageSource::GdipPicture)
    layout = {int(std::nearbyint(layout.cx * st.ImageScale)),
              int(std::nearbyint(layout.cy * st.ImageScale))};

  // Fit: an image that would pass the right edge starts the next line.
  int lineWidth = line.LineRect.Width();
  if (layout.cx < lineWidth && line.Used + layout.cx > lineWidth) {
    line.Refused = true;
    return;
  }
  int left = line.Position();
  int top = line.LineRect.Top;
  // Strict comparisons: a point exactly on the image's edge is no hit.
  if (st.InAnchor && !st.Href.empty() && st.HitX > left && st.HitX < left + layout.cx &&
      st.HitY > top && st.HitY < top + layout.cy && st.Gdip) {
    st.AnchorHref = st.Href;  // the GDI+ build: the href only
  } else if (st.InAnchor && !st.Href.empty() && st.HitX > left && st.HitX < left + layout.cx &&
             st.HitY > top && st.HitY < top + layout.cy) {
    line.M.ImageHit = true;
    st.ImageUnderHit = number;
    st.AnchorHref = st.Href;
    if (!st.Title.empty()) st.FocusHref = st.Title;
  }
  if (line.Drawing()) {
    if (st.Ex && s.kind == TImageSource::Picture && !sized && s.picture->FrameCount() > 1) {
      // Under an animation's frames: the largest frame area in the entry brush colour.
      st.Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      st.Canvas.Brush().SetColor(st.EntryBrush);
      st.Canvas.Pen().SetColor(st.EntryBrush);
      st.Canvas.Rectangle(line.X, top, line.X + layout.cx, top + layout.cy);
      st.Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    }
    DrawSource(st, s, line.X, top, size, sized);
    line.X += layout.cx;
  }
  line.Used += layout.cx;
  line.FullUsed += layout.cx;
  line.M.Height = std::max(line.M.Height, layout.cy);
  int gh = st.GhHeight();
  const String& u = tag.Upper();
  if (tag.Has(u"ALIGN")) {
    if (u.find(u"\"TOP") != String::npos) line.M.DescentAdj = line.M.Height - gh;
    else if (u.find(u"\"MIDDLE") != String::npos) line.M.DescentAdj = (line.M.Height - gh) / 2;
  }
  if (!st.Ex && tag.Has(u"WRAP")) {
    // Takes the height back to that of the text, so a wrapped image does not make its line taller.
    line.M.Height = gh;
    line.M.DescentAdj = 0;
  }
}

// The bullet of a list level in the colour given (else the text's).
void Bullet(HtmlLine& line, const String& color, int x, int y, int level) {
  HtmlLineState& st = line.St;
  TCanvas& canvas = st.Canvas;
  TColor text = canvas.Font().Color();
  if (!color.empty()) canvas.Font().SetColor(LookupHtmlColorName(color));
  // Odd levels get the round bullet, even ones an "o". The ellipsis flag is removed so that a
  // narrow rectangle cannot turn the mark into dots.
  HtmlDrawText(st, level % 2 == 1 ? u"\u2022" : u"o", {x, y, line.LineRect.Right, line.TextBottom},
               (st.TextFlags & ~unsigned(DT_EXTERNALLEADING | DT_END_ELLIPSIS)) | DT_NOPREFIX);
  canvas.Font().SetColor(text);
}

// The GDI+ build's list items: a square, a circle, a named picture (the text moves right by what
// it is wider than 12) or the bullet; nothing in hidden text.
void GdipListItem(HtmlLine& line, const TTag& tag, int start, int level) {
  HtmlLineState& st = line.St;
  // The mark sits in the last 12 pixels of the indent: on level 2 from start 0 it is at 12 and the
  // text at 24.
  const int mx = start + (level - 1) * 12, my = line.LineRect.Top;
  const String type = tag.Value(u"TYPE"), color = tag.Value(u"COLOR");
  int shift = 0;
  if (type == u"IMAGE") {
    TImageSource s = ResolveSource(st, tag.Value(u"NAME", true));
    if (s.kind == TImageSource::GdipPicture) {
      if (line.Drawing() && !st.Hidden) DrawSource(st, s, mx, my + 2, s.size, false);
      // Computed also when not drawing or hidden, so that the width stays the same. A picture 20
      // wide moves the text by 8, one of 12 or less by nothing.
      shift = std::max(0, s.size.cx - 12);
    }
  } else if (line.Drawing() && !st.Hidden) {
    TColor fill = color.empty() ? clNone : LookupHtmlColorName(color);
    if (type == u"SQUARE" || type == u"CIRCLE") {
      // A shape without a usable COLOR is not drawn, though its space is kept.
      if (fill != clNone) HtmlFillShape(st, {mx, my + 2, mx + 8, my + 10}, fill, type == u"CIRCLE");
    } else if (!tag.Has(u"TYPE")) {
      Bullet(line, color, mx, my, level);
    }
  }
  line.Used += shift;
  line.FullUsed += shift;
  if (line.Drawing()) line.X = start + level * 12 + shift;
}

void ListItem(HtmlLine& line, const TTag& tag) {
  HtmlLineState& st = line.St;
  // One item per line: a second "<LI>" is refused.
  if (line.HasListItem) {
    line.Refused = true;
    return;
  }
  line.HasListItem = true;
  int level = st.ListLevel;
  // Taken before Used grows; otherwise the mark would be placed after the indent it belongs in.
  int start = line.Position();
  line.Used += level * 12;
  line.FullUsed += level * 12;
  if (st.Gdip) return GdipListItem(line, tag, start, level);
  // The grid's build has no attributes here and draws the bullet also in hidden text.
  if (line.Drawing() && (!st.Hidden || st.Ex)) {
    int mx = start + (level - 1) * 12, my = line.LineRect.Top;
    String color = st.Ex ? String() : tag.Value(u"COLOR");
    if (!st.Ex && tag.Has(u"TYPE")) {
      String type = tag.Value(u"TYPE");
      TColor fill = color.empty() ? clNone : LookupHtmlColorName(color);
      if (fill != clNone && (type == u"SQUARE" || type == u"CIRCLE"))
        HtmlFillShape(st, {mx, my + 2, mx + 8, my + 10}, fill, type == u"CIRCLE");
    } else {
      Bullet(line, color, mx, my, level);
    }
  }
  if (line.Drawing()) line.X = start + level * 12;
}

void Indent(HtmlLine& line, const TTag& tag) {
  HtmlLineState& st = line.St;
  int x = IntOfText(tag.Value(u"X"));
  // Moves forward only: with 60 already used, X="50" does nothing.
  if (x > line.FullUsed) {
    line.X = st.Rect.Left + x;
    line.Used = line.FullUsed = x;
  }
}

void Offset(HtmlLine& line, const TTag& tag) {
  HtmlLineState& st = line.St;
  int x = IntOfText(tag.Value(u"X"));
  line.X = st.Rect.Left + x;
  line.Used = line.FullUsed = x;
  // Unlike Indent, this may also move back, and the offset stays stored until the closing tag sets
  // it to 0.
  st.NextLineOffset = x;
}

void OpeningTag(HtmlLine& line, const TTag& tag, const String& upper) {
  HtmlLineState& st = line.St;
  TCanvas& canvas = st.Canvas;
  // For one-letter tags c2 is ">", which is how "<B>" is told from "<BODY>" or "<BR>". Unknown
  // tags fall through without effect.
  char16_t c1 = upper[1], c2 = upper.size() > 2 ? upper[2] : u'\0';
  switch (c1) {
    case u'A': Anchor(line, tag); break;
    case u'B':
      if (c2 == u'>') SetStyle(canvas, fsBold, true);
      else if (c2 == u'L') {
        // In the blink's off phase the text takes the entry brush's colour.
        if (!st.BlinkVisible) canvas.Font().SetColor(st.EntryBrush);
      } else if (c2 == u'O') Body(line, tag);
      else if (c2 == u'R') {
        st.PlainText += u"\r";
        line.Ended = true;
      }
      break;
    case u'E':
      if (line.Drawing()) st.ErrorLine = true;
      break;
    case u'F': Font(line, tag); break;
    case u'H':
      if (c2 == u'I') Highlight(line, true);
      else if (c2 == u'R') HorizontalRule(line, tag);
      break;
    case u'I':
      if (c2 == u'>') SetStyle(canvas, fsItalic, true);
      else if (c2 == u'N') Indent(line, tag);
      else if (c2 == u'M') Image(line, tag);
      break;
    case u'L': ListItem(line, tag); break;
    case u'O':
      if (c2 == u'F' && !st.Ex) Offset(line, tag);
      break;
    case u'P': Paragraph(line, tag); break;
    case u'R':
      if (!st.Gdip) SelectRotatedFont(canvas, IntOfText(tag.Value(u"A")), st.Rotated);
      break;
    case u'S':
      if (c2 == u'>') SetStyle(canvas, fsStrikeOut, true);
      else if (c2 == u'H') st.Shadow = true;
      else if (upper == u"<SUB>") st.Sub = true;
      else if (upper == u"<SUP>") st.Sup = true;
      break;
    case u'U':
      if (c2 == u'>') {
        SetStyle(canvas, fsUnderline, true);
      } else {
        ++st.ListLevel;
        // Any tag starting with U other than "<U>" opens a list level and ends the line.
        line.Ended = true;
      }
      break;
    case u'Z': st.Hidden = true; break;
    default: break;
  }
}

void ClosingTag(HtmlLine& line, const String& upper) {
  HtmlLineState& st = line.St;
  TCanvas& canvas = st.Canvas;
  // Reading the fourth character relies on the length test in ApplyHtmlTag.
  char16_t c1 = upper[2], c2 = upper[3];
  switch (c1) {
    case u'A': AnchorEnd(line); break;
    case u'B':
      // Closing tags in B other than "</B>" return the font to the host's colour, which ends the
      // blink colour.
      if (c2 == u'>') SetStyle(canvas, fsBold, false);
      else canvas.Font().SetColor(st.HostFont.Color());
      break;
    case u'E':
      if (line.Drawing()) st.ErrorLine = false;
      break;
    case u'F': FontEnd(line); break;
    case u'H': Highlight(line, false); break;
    case u'I': SetStyle(canvas, fsItalic, false); break;
    case u'L': line.Ended = true; break;
    case u'O':
      if (!st.Ex) st.NextLineOffset = 0;
      break;
    case u'P': ParagraphEnd(line); break;
    case u'R':
      if (!st.Gdip) RestoreRotatedFont(canvas, st.Rotated);
      break;
    case u'S':
      // Either closing tag clears both flags, so subscript and superscript cannot be closed
      // separately.
      if (c2 == u'U') st.Sub = st.Sup = false;
      else if (c2 == u'H') st.Shadow = false;
      else SetStyle(canvas, fsStrikeOut, false);
      break;
    case u'U':
      if (c2 == u'>') {
        SetStyle(canvas, fsUnderline, false);
      } else if (st.ListLevel > 0) {
        --st.ListLevel;
      } else {
        // Kept as stored texts rely on it: a stray "</UL>" turns the underline off.
        SetStyle(canvas, fsUnderline, false);
      }
      break;
    case u'Z': st.Hidden = false; break;
    default: break;
  }
}

}  // namespace

void ApplyHtmlTag(HtmlLine& line, const String& text, size_t pos, size_t tagEnd, size_t end) {
  TTag tag(text, pos, tagEnd);
  const String& upper = tag.Upper();
  // A closing tag needs at least four characters up to end, as in "</B>". A shorter rest goes to
  // OpeningTag, where "/" matches no case and nothing happens.
  if (upper.size() > 1 && upper[1] == u'/' && end - pos > 3) ClosingTag(line, upper);
  else if (line.St.Ex && upper.starts_with(u"<CONTROL")) HtmlControlElement(line, text, pos, tagEnd);
  else OpeningTag(line, tag, upper);
}
