// GDIPDrawHtmlText: the mini-HTML line loop on a GDI+ surface; tag stripping and highlighting.
#include "controls/foundation/GdipHtmlRenderer.h"

#include "controls/foundation/HtmlRenderer_p.h"

#include <utility>
#include <vector>

bool GDIPDrawHtmlText(RidIZER::TGPGraphics* Graphics, const TFont& Font, const String& Text,
                      const TRect& Rect, const TCustomImageList* Images, int HitX, int HitY,
                      int FocusAnchorIndex, int HoverAnchorIndex, int ShadowOffset,
                      bool HitTestOnly, bool MeasureOnly, bool PrintScaling, bool Selected,
                      bool BlinkVisible, bool Hover, bool WordWrap, double ImageScale,
                      TColor URLColor, TColor HoverColor, TColor HoverFontColor, TColor ShadowColor,
                      String& AnchorHref, String& PlainText, String& FocusHref, int& ExtentX,
                      int& ExtentY, int& AnchorCount, int& HitAnchorIndex, TRect& HitAnchorRect,
                      THTMLPictureCache*, TGDIPPictureContainer* PictureContainer,
                      int LineSpacing) {
  if (!Graphics) {
    PlainText.clear();
    FocusHref.clear();
    ExtentX = ExtentY = AnchorCount = 0;
    HitAnchorIndex = -1;
    return false;
  }
  TCanvas fonts;  // the private font state; text goes to the surface
  fonts.Font().Assign(Font);
  // The values are matched to the fields by position. Many neighbours share a type, so two swapped
  // entries would still compile.
  HtmlLineState st{fonts,
                   Rect,
                   Images,
                   HitX,
                   HitY,
                   FocusAnchorIndex,
                   HoverAnchorIndex,
                   ShadowOffset,
                   PrintScaling,
                   Selected,
                   BlinkVisible,
                   Hover,
                   WordWrap,
                   ImageScale,
                   URLColor,
                   HoverColor,
                   HoverFontColor,
                   ShadowColor,
                   nullptr,
                   nullptr,
                   0,
                   AnchorHref,
                   PlainText,
                   FocusHref,
                   ExtentX,
                   HitAnchorIndex,
                   HitAnchorRect};
  // The list above does not set the surface and the picture container, and the layout needs them
  // before it starts.
  st.Gdip = Graphics;
  st.GdipPictures = PictureContainer;
  return LayOutHtmlText(st, Text, HitTestOnly, MeasureOnly, LineSpacing, false, ExtentY,
                        AnchorCount);
}

namespace {

// Raw positions of the characters outside tags, by the stripping rule.
std::vector<size_t> VisiblePositions(const String& text) {
  // Ascending indexes into text: "a<b>c" gives 0 and 4. Stripping and highlighting both build on
  // this list, so they agree on what is visible.
  std::vector<size_t> visible;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == u'<') {
      size_t close = text.find(u'>', i);
      if (close == String::npos) {
        for (; i < text.size(); ++i) visible.push_back(i);
        break;
      }
      i = close + 1;
    } else {
      visible.push_back(i++);
    }
  }
  return visible;
}

// Changes ASCII letters one for one, so the length stays the same and a match found in the result
// has the same index in the original.
String AsciiUpper(String s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  return s;
}

}  // namespace

String GDIPStripHtmlTags(const String& text) {
  String out;
  for (size_t pos : VisiblePositions(text)) out.push_back(text[pos]);
  return out;
}

String GDIPHighlightHtmlText(const String& text, const String& search, const String& tag,
                             bool matchCase) {
  // An empty search would match without moving forward and keep the loop below from ending.
  if (search.empty()) return text;
  const std::vector<size_t> visible = VisiblePositions(text);
  String stripped;
  for (size_t pos : visible) stripped.push_back(text[pos]);
  const String haystack = matchCase ? stripped : AsciiUpper(stripped);
  const String needle = matchCase ? search : AsciiUpper(search);
  // Insertions at raw positions, in text order.
  std::vector<std::pair<size_t, String>> inserts;
  // The search goes on behind the match, so matches do not overlap: "aa" is found once in "aaa".
  for (size_t at = haystack.find(needle); at != String::npos;
       at = haystack.find(needle, at + needle.size())) {
    size_t end = at + needle.size();
    // Maps the match back to raw positions; tags inside it stay. With tag "hi", searching "ab" in
    // "a<b>bc</b>" matches visible 0 to 2, raw 0 to 5, and gives "<hi>a<b>b</hi>c</b>".
    inserts.emplace_back(visible[at], u"<" + tag + u">");
    inserts.emplace_back(end < visible.size() ? visible[end] : text.size(), u"</" + tag + u">");
  }
  String out;
  size_t from = 0;
  for (const auto& [pos, what] : inserts) {
    // Positions do not decrease, so the unsigned difference cannot wrap. Where one match directly
    // follows another, both inserts share a position and the closing tag comes first.
    out.append(text, from, pos - from);
    out += what;
    from = pos;
  }
  // Copies what follows the last insert, or the whole text when nothing matched.
  out.append(text, from, String::npos);
  return out;
}

// Rectangles that touch share their common edge: x = 10 lies in both 0 to 10 and 10 to 20.
bool PtInGPRectF(const RidIZER::TGPRectF& rect, const TPoint& point) {
  return point.X >= rect.X && point.X <= rect.X + rect.Width && point.Y >= rect.Y &&
         point.Y <= rect.Y + rect.Height;
}
