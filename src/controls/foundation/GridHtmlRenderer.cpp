// DrawHtmlTextEx: the grid's build of the mini-HTML renderer and its CONTROL elements.
#include "controls/foundation/GridHtmlRenderer.h"

#include "controls/foundation/GridHtmlText.h"
#include "controls/foundation/HtmlRenderer_p.h"
#include "controls/foundation/ThemeBinding.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/FrameControls.h"

namespace {

// Plain globals without a lock, so changing them on one thread while another draws must be
// avoided.
TColor gHighlight = static_cast<TColor>(0xFF00000D);      // clHighlight
TColor gHighlightText = static_cast<TColor>(0xFF00000E);  // clHighlightText

// Every platform this runs on has visual styles; whether one is on is asked per call.
constexpr bool kHtmlThemesAvailable = true;

// Frame pens of the text boxes.
constexpr TColor kThemedFrame = static_cast<TColor>(0xB99D7F);
constexpr TColor kClassicFrame = static_cast<TColor>(0x808080);

// Draws nothing when the class has no theme data. Callers choose between this and DrawGlyph by
// st.Themed beforehand; the theme handle is opened and closed for each part.
void DrawThemed(HtmlLineState& st, const char16_t* themeClass, int part, int state,
                const TRect& r) {
  HTHEME theme = OpenThemeData(st.ThemeWindow, themeClass);
  if (!theme) return;
  DrawThemeBackground(theme, st.Canvas, part, state, r);
  CloseThemeData(theme);
}

void DrawGlyph(HtmlLineState& st, const TRect& r, unsigned type, unsigned state) {
  DrawFrameControl(st.Canvas.RequireHandle(), r, type, state);
  // The drawing went to the raw handle, past the canvas, so the canvas has to be told that its
  // content changed.
  st.Canvas.Changed();
}

// A white box with the frame pen, as edit boxes and combo boxes have.
void TextBox(HtmlLineState& st, const TRect& r) {
  TCanvas& canvas = st.Canvas;
  // Pen colour and width are not put back here; DrawHtmlTextEx restores both once the whole text
  // is laid out.
  canvas.Pen().SetColor(st.Themed ? kThemedFrame : kClassicFrame);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetStyle(TPenStyle::psSolid);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(clWhite);
  canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  // Left clear so that text drawn afterwards does not fill its background.
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
}

// A field's value in r, one line; values are shown as they are (no prefix characters).
void BoxText(HtmlLineState& st, const String& value, TRect r, unsigned align) {
  TDeviceContext& dc = st.Canvas.RequireTextHandle();
  dc.SetBkMode(TRANSPARENT);
  DrawText(dc, value, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align);
  st.Canvas.Changed();
}

// Paints upwards from the text bottom at the line's current X. H is the line height that sizes
// edit and combo boxes; height is the HEIGHT attribute for a button and a font-based value
// otherwise. A type not listed here paints nothing, though HtmlControlElement still reserves its
// width.
void PaintControl(HtmlLine& line, const THtmlControlTag& tag, int W, int H, int height) {
  HtmlLineState& st = line.St;
  const String& type = tag.Type;
  const int left = line.X, bottom = line.TextBottom;
  const bool checked = UpperCase(tag.Value) == u"TRUE";
  // Combo boxes and buttons light up under the mouse.
  const int hoverHeight = type == u"BUTTON" ? 24 : height;
  // The bounds are exclusive. With left 10, W 80 and bottom 100, a button is hot for X from 9 to
  // 87 and Y from 75 to 97.
  const bool hover = left - 2 < st.HitX && st.HitX < left + W - 2 &&
                     bottom - hoverHeight - 2 < st.HitY && st.HitY < bottom - 2;
  if (type == u"EDIT" || type == u"PASSWORD" || type == u"MASK") {
    // With H 23 and bottom 100 the box runs from 81 to 102, so it reaches two pixels below the
    // text bottom.
    TextBox(st, {left, bottom - H + 4, left + W, bottom + 2});
    // One asterisk per UTF-16 unit. Only the painted text is masked; a hit still reports the real
    // value through ControlValue.
    String shown = type == u"PASSWORD" ? String(tag.Value.size(), u'*') : tag.Value;
    BoxText(st, shown, {left + 2, bottom - H + 4, left + W, bottom}, DT_LEFT);
  } else if (type == u"COMBO") {
    TextBox(st, {left, bottom - H + 4, left + W, bottom + 2});
    // The 18 pixels kept free on the right hold the drop-down button.
    BoxText(st, tag.Value, {left + 4, bottom - H + 4, left + W - 18, bottom}, DT_LEFT);
    TRect button{left + W - 18, bottom - H + 5, left + W - 1, bottom + 1};
    if (st.Themed) DrawThemed(st, u"combobox", CP_DROPDOWNBUTTON, hover ? 2 : 1, button);
    else DrawGlyph(st, button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
  } else if (type == u"CHECK" || type == u"RADIO") {
    const bool check = type == u"CHECK";
    // Fixed sizes, 13 by 15 for a check box and 12 by 14 for a radio button; the WIDTH attribute
    // does not affect them.
    TRect box = check ? TRect{left + 2, bottom - 15, left + 15, bottom}
                      : TRect{left + 2, bottom - 14, left + 14, bottom};
    if (st.Themed)
      DrawThemed(st, u"button", check ? BP_CHECKBOX : BP_RADIOBUTTON,
                 checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL, box);
    else
      DrawGlyph(st, box, DFC_BUTTON,
                (check ? unsigned(DFCS_BUTTONCHECK) : unsigned(DFCS_BUTTONRADIO)) | DFCS_FLAT |
                    (checked ? unsigned(DFCS_CHECKED) : 0u));
  } else if (type == u"BUTTON") {
    TRect box{left + 2, bottom - height, left + W - 2, bottom};
    if (st.Themed)
      DrawThemed(st, u"button", BP_PUSHBUTTON, st.MouseDown ? 3 : hover ? 2 : 1, box);
    else
      DrawGlyph(st, box, DFC_BUTTON, DFCS_BUTTONPUSH | (hover && st.MouseDown ? unsigned(DFCS_PUSHED) : 0u));
    BoxText(st, tag.Value, {box.Left + 2, box.Top + 2, box.Right - 2, box.Bottom - 2}, DT_CENTER);
  }
}

}  // namespace

TColor HtmlHighlightColor() { return gHighlight; }
TColor HtmlHighlightTextColor() { return gHighlightText; }

void SetHtmlHighlightColors(TColor Background, TColor Text) {
  gHighlight = Background;
  gHighlightText = Text;
}

// Runs both when the line is measured and when it is drawn, so the line must advance by the same
// amount either way; only the painting and line.X depend on Drawing(). The hit test is done in
// both cases.
void HtmlControlElement(HtmlLine& line, const String& text, size_t pos, size_t tagEnd) {
  HtmlLineState& st = line.St;
  THtmlControlTag tag;
  // tagEnd is the index of the tag's last character, hence the + 1 in the length.
  ParseHtmlControlTag(StringView(text).substr(pos, tagEnd - pos + 1), tag);
  int heightAttr = 25;
  // Set again on failure, so the default does not depend on what TryStrToInt leaves in its output.
  if (!TryStrToInt(Trim(tag.Height), heightAttr)) heightAttr = 25;
  // Without a WIDTH (or with one that is not a number) the element does nothing.
  int W = 0;
  if (tag.Width.empty() || !TryStrToInt(Trim(tag.Width), W)) return;
  const String& type = tag.Type;
  const bool box = type == u"CHECK" || type == u"RADIO";
  int width = W, height = st.GhHeight() + 10;
  // Fit: an element that would pass the right edge starts the next line, unless it is wider
  // than the whole line.
  const int finalWidth = box ? 16 : width;
  const int lineWidth = line.LineRect.Width();
  // On a 200-pixel line with 150 used, an 80-pixel element is refused. One of 200 pixels or more
  // is never refused, because it would be refused again on each new line and the layout could not
  // get past it.
  if (finalWidth < lineWidth && line.Used + finalWidth > lineWidth) {
    line.Refused = true;
    return;
  }
  line.M.Height = box ? 16 : 23;
  // The painted height: HEIGHT 40 gives 38, while 25 or less keeps 23, or 16 for check boxes and
  // radio buttons.
  if (heightAttr > 25) line.M.Height = heightAttr - 2;
  if (line.Drawing()) {
    const int H = line.M.Height;
    PaintControl(line, tag, W, H, type == u"BUTTON" ? heightAttr : height);
  }
  // From here on height means the space reserved and tested for hits, no longer the painting
  // value, so this must stay below PaintControl. A button without HEIGHT paints with H 23 and
  // reserves 25.
  if (type == u"BUTTON" || type == u"COMBO") height = 25;
  if (box) width = height = 16;

  // Computed from FullUsed rather than line.X, because line.X moves only while drawing and hits
  // must also be found when nothing is painted.
  const int x = st.Rect.Left + line.FullUsed, top = line.LineRect.Top;
  const bool under = x < st.HitX && st.HitX < x + width && top < st.HitY && st.HitY < top + height;
  // The empty-ID test keeps elements without an ID from matching an empty incoming ControlID. If
  // several elements match, the last one's values remain.
  if (under || (st.HitTestOnly && !tag.ID.empty() && tag.ID == st.IncomingControlID)) {
    st.ControlHit = true;
    st.AnchorHref = u"ctrl";
    *st.ControlRect = {x, top, x + width, top + height};
    *st.ControlValue = tag.Value;
    *st.ControlID = tag.ID;
    *st.ControlType = type;
  }
  if (line.Drawing()) line.X += width;
  line.Used += width;
  line.FullUsed += width;
  line.M.Height = std::max(line.M.Height, height);
}

bool DrawHtmlTextEx(TCanvas& Canvas, const String& Text, const TRect& Rect,
                    const TCustomImageList* Images, int HitX, int HitY, int FocusAnchorIndex,
                    int HoverAnchorIndex, int ShadowOffset, bool HitTestOnly, bool MeasureOnly,
                    bool PrintScaling, bool Selected, bool BlinkVisible, bool Hover,
                    bool WordWrap, bool MouseDown, double ImageScale, TColor URLColor,
                    TColor HoverColor, TColor HoverFontColor, TColor ShadowColor,
                    String& AnchorHref, String& PlainText, String& FocusHref,
                    String& AnchorTitle, int& ExtentX, int& ExtentY, int& AnchorCount,
                    int& HitAnchorIndex, TRect& HitAnchorRect, TRect& ControlRect,
                    String& ControlID, String& ControlValue, String& ControlType,
                    THTMLPictureCache* ImageCache, TPictureContainer* PictureContainer,
                    const void* ThemeWindow, bool RightToLeft) {
  // The values are positional, so their order must follow HtmlLineState's.
  HtmlLineState st{Canvas, Rect, Images, HitX, HitY, FocusAnchorIndex, HoverAnchorIndex,
                   ShadowOffset, PrintScaling, Selected, BlinkVisible, Hover, WordWrap,
                   ImageScale, URLColor, HoverColor, HoverFontColor, ShadowColor, ImageCache,
                   PictureContainer, 0, AnchorHref, PlainText, FocusHref, ExtentX,
                   HitAnchorIndex, HitAnchorRect};
  st.Ex = true;
  st.HitTestOnly = HitTestOnly;
  st.MouseDown = MouseDown;
  st.Themed = kHtmlThemesAvailable && IsThemeActive();
  st.ThemeWindow = ThemeWindow;
  st.IncomingControlID = ControlID;
  st.AnchorTitle = &AnchorTitle;
  // These point at the caller's own variables, so results are written straight into them during
  // layout.
  st.ControlRect = &ControlRect;
  st.ControlID = &ControlID;
  st.ControlValue = &ControlValue;
  st.ControlType = &ControlType;
  AnchorTitle.clear();
  ControlRect = TRect{};
  // In a hit test ControlID is also an input naming the element to find, so it must survive. If
  // nothing matches, the caller gets its own ID back, and the cleared ControlType shows that there
  // was no hit.
  if (!HitTestOnly) ControlID.clear();
  ControlValue.clear();
  ControlType.clear();
  // Saved because TextBox changes both for each edit or combo frame it paints.
  const TColor penColor = Canvas.Pen().Color();
  const int penWidth = Canvas.Pen().Width();
  bool result = LayOutHtmlText(st, Text, HitTestOnly, MeasureOnly, 0, RightToLeft, ExtentY,
                               AnchorCount);
  Canvas.Pen().SetColor(penColor);
  Canvas.Pen().SetWidth(penWidth);
  return result;
}
