// THTMLabel: painting, auto sizing, anchor hit tests, hover, clicks and hints.
#include "controls/foundation/HTMLabel.h"

#include "controls/foundation/Bevels.h"
#include "controls/foundation/ControlVersion.h"
#include "controls/foundation/HtmlRenderer.h"
#include "controls/foundation/HtmlRoutines.h"
#include "platform/windows/Shell.h"

namespace {

// Means "no anchor"; MouseMove recognises it by Left being -1.
constexpr TRect kNoRect{-1, -1, -1, -1};
TRect Inset(const TRect& r, int d) { return {r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}; }

// Looks for the marks anywhere in the href and with their case. An href such as "page1" has
// neither and is reported through the click event alone.
bool OpensInShell(const String& href) {
  return href.find(u"://") != String::npos || href.find(u"mailto:") != String::npos;
}

}  // namespace

void DrawLabelGradient(TCanvas& canvas, TColor fromColour, TColor toColour, bool horizontal,
                       const TRect& r, int steps) {
  FillGradientSteps(canvas, fromColour, toColour, horizontal, r, steps, clNone);
}

THTMLabel::THTMLabel() {
  SetTransparent(true);
  SetColor(static_cast<TColor>(0xFF000005));
  SetBounds(Left(), Top(), 120, Height());
  // Edits made directly on the list returned by HTMLText() reach the label through this handler.
  FHTMLText.OnChange = [this](TStringList*) { HTMLTextChanged(); };
}

THTMLabel::~THTMLabel() {
  FHTMLText.OnChange = nullptr;
  // The registered callback captures this, so it must not outlive the label.
  if (FImages) FImages->UnRegisterChanges(FImagesLink);
}

// ---- properties

void THTMLabel::Changed() { Invalidate(); }

void THTMLabel::SetHTMLText(const TStringList& value) {
  String text = value.Text();
  String one;
  // Lines are run together without a blank: "a" and "b" become "ab" here, while JoinedHTML makes
  // "a b" of a list with two lines.
  for (char16_t c : text)
    if (c != u'\r' && c != u'\n') one.push_back(c);
  // The text it shows already (a page menu set again for every page shown): nothing to lay out
  // or paint again.
  if (one.empty() ? FHTMLText.Count() == 0 : FHTMLText.Count() == 1 && FHTMLText[0] == one) return;
  FHTMLText.SetText(one);
  HTMLChanged();
}

void THTMLabel::HTMLTextChanged() {
  FImageCache.ClearPictures();
  Changed();
}

void THTMLabel::HTMLChanged() { Changed(); }

void THTMLabel::SetAutoSizing(bool value) {
  FAutoSizing = value;
  if (value) {
    // Starts from the margin of 6 that Paint adds to the text extent; where this direction is auto
    // sized, Paint then sets the size to fit the text.
    if (FAlign == alLeft || FAlign == alRight) SetWidth(6);
    if (FAlign == alTop || FAlign == alBottom) SetHeight(6);
  }
  Changed();
}

void THTMLabel::SetAutoSizeType(TAutoSizeType value) {
  FAutoSizeType = value;
  // Setting the unchanged flag again repeats the size reset for aligned labels and the repaint.
  SetAutoSizing(FAutoSizing);
}

void THTMLabel::SetAlign(TAlign value) {
  FAlign = value;
  Changed();
}

// Tells a setter whether the value really changed, so that setting an equal value costs no
// repaint.
template <class T>
static bool Store(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

void THTMLabel::SetBevelInner(TBevelCut value) {
  FBevelInner = value;
  Changed();
}
void THTMLabel::SetBevelOuter(TBevelCut value) {
  FBevelOuter = value;
  Changed();
}
void THTMLabel::SetBevelWidth(int value) {
  FBevelWidth = value;
  Changed();
}
void THTMLabel::SetBorderWidth(int value) {
  FBorderWidth = value;
  Changed();
}
void THTMLabel::SetBorderStyle(TBorderStyle value) {
  FBorderStyle = value;
  Changed();
}
void THTMLabel::SetBorderColor(TColor value) {
  if (Store(FBorderColor, value)) Changed();
}
void THTMLabel::SetColorTo(TColor value) {
  if (Store(FColorTo, value)) Changed();
}
void THTMLabel::SetEllipsis(bool value) {
  if (Store(FEllipsis, value)) Changed();
}
void THTMLabel::SetGradientType(TGradientType value) {
  if (Store(FGradientType, value)) Changed();
}
void THTMLabel::SetLineWidth(int value) {
  if (Store(FLineWidth, value)) Changed();
}
void THTMLabel::SetLineSpacing(int value) {
  if (Store(FLineSpacing, value)) Changed();
}
void THTMLabel::SetShadowColor(TColor value) {
  if (Store(FShadowColor, value)) Changed();
}
void THTMLabel::SetShadowOffset(int value) {
  if (Store(FShadowOffset, value)) Changed();
}
void THTMLabel::SetURLColor(TColor value) {
  if (Store(FURLColor, value)) Changed();
}
void THTMLabel::SetVAlignment(TVAlignment value) {
  if (Store(FVAlignment, value)) Changed();
}

void THTMLabel::SetImages(TCustomImageList* value) {
  // The link number belongs to the old list, so it is given back before FImages and FImagesLink
  // are overwritten.
  if (FImages) FImages->UnRegisterChanges(FImagesLink);
  FImages = value;
  FImagesLink = value ? value->RegisterChanges([this] { Changed(); }) : 0;
  Changed();
}

void THTMLabel::ComponentNotice(const void* removed) {
  // The null test keeps a null argument from matching a pointer that was never set. The image list
  // is still called here, so the notice has to arrive while the list is alive.
  if (removed && removed == FImages) {
    FImages->UnRegisterChanges(FImagesLink);
    FImages = nullptr;
  }
  if (removed && removed == FContainer) FContainer = nullptr;
}

String THTMLabel::Version() const { return VersionText(GetVersionNr()); }

String THTMLabel::JoinedHTML() const {
  String out;
  for (int i = 0; i < FHTMLText.Count(); ++i) {
    if (i > 0) out.push_back(u' ');
    out += FHTMLText[i];
  }
  return out;
}

String THTMLabel::Text() const { return HtmlToPlainText(JoinedHTML()); }

void THTMLabel::DoAnchorClick(const String& anchor) {
  if (OnAnchorClick) OnAnchorClick(this, anchor);
}

// ---- rendering

bool THTMLabel::RenderHTML(TCanvas& canvas, const String& text, const TRect& rect, int hitX,
                           int hitY, int hoverAnchorIndex, bool hitTestOnly, bool measureOnly,
                           String& anchorHref, String& plainText, int& extentX, int& extentY,
                           int& anchorCount, int& hitAnchorIndex, TRect& hitAnchorRect) {
  String focusHref;
  bool hit = DrawHtmlText(canvas, text, rect, FImages, hitX, hitY, -1, hoverAnchorIndex,
                          FShadowOffset, hitTestOnly, measureOnly, false, false, false, FHover,
                          !FEllipsis, 1.0, FURLColor, FHoverColor, FHoverFontColor, FShadowColor,
                          anchorHref, plainText, focusHref, extentX, extentY, anchorCount,
                          hitAnchorIndex, hitAnchorRect, &FImageCache, FContainer, FLineSpacing,
                          false);
  // Each pass overwrites these, measuring passes included. Paint relies on finding the extents of
  // its own MeasureExtentY call here.
  FXSize = extentX;
  FYSize = extentY;
  return hit;
}

TSize THTMLabel::HTMLSize() {
  Canvas().Font().Assign(Font());
  String href, plain;
  int ex = 0, ey = 0, count = 0, index = -1;
  TRect r;
  // A rectangle of 4096 by 4096 takes the place of the label's own, so the label's present size
  // does not limit the result.
  RenderHTML(Canvas(), JoinedHTML(), {0, 0, 4096, 4096}, 0, 0, -1, true, false, href, plain, ex,
             ey, count, index, r);
  return {ex, ey};
}

bool THTMLabel::SizesHorizontally() const {
  // Alignment leaves a direction free only where it does not fix it: with asBoth, alTop sizes the
  // height alone, alNone sizes both directions, and alClient neither.
  return FAutoSizing && (FAlign == alNone || FAlign == alLeft || FAlign == alRight) &&
         (FAutoSizeType == asHorizontal || FAutoSizeType == asBoth);
}

bool THTMLabel::SizesVertically() const {
  return FAutoSizing && (FAlign == alNone || FAlign == alTop || FAlign == alBottom) &&
         (FAutoSizeType == asVertical || FAutoSizeType == asBoth);
}

TRect THTMLabel::InnerRect() const {
  TRect r = ClientRect();
  auto bevel = [&](TBevelCut cut) {
    if (cut != bvNone) r = Inset(r, FBevelWidth);
  };
  bevel(FBevelOuter);
  r = Inset(r, FBorderWidth);
  bevel(FBevelInner);
  // With any bevel, one more bevel width is kept free. Two bevels of width 1 around a border of 2
  // inset each side by 1 + 2 + 1 + 1 = 5; a coloured single border adds (2 + 1) / 2 = 1, making 6.
  if (FBevelInner != bvNone || FBevelOuter != bvNone) r = Inset(r, FBevelWidth);
  if (FBorderStyle == bsSingle && FBorderWidth > 0 && FBorderColor != clNone)
    r = Inset(r, (FBorderWidth + 1) / 2);
  // Auto sizing measures without the limit it sizes.
  if (SizesHorizontally()) r.Right += 65535;
  if (SizesVertically()) r.Bottom += 65535;
  return r;
}

// One rule for painting and hit-testing, so that an anchor is hit where it is drawn.
TRect THTMLabel::TextRect(int extentY) const {
  TRect r = InnerRect();
  if (FAutoSizing) r.Top += FVAlignment == tvaCenter ? 3 : FVAlignment == tvaBottom ? 6 : 0;
  // Without auto sizing, bevels or borders, a text 16 high in a label 40 high starts at 12 when
  // centred and at 24 at the bottom. The bottom case counts from the label's full height and
  // replaces the inner top.
  if (FVAlignment == tvaCenter) r.Top += (Height() - extentY) / 2;
  else if (FVAlignment == tvaBottom) r.Top = Height() - extentY;
  return r;
}

int THTMLabel::MeasureExtentY(int hitX, int hitY) {
  // TextRect does not use the extent in this case, so the extra layout pass is saved; FXSize and
  // FYSize then keep their former values.
  if (!FAutoSizing && FVAlignment == tvaTop) return 0;
  String href, plain;
  int ex = 0, ey = 0, count = 0, index = -1;
  TRect r;
  // Measures with the font already on the canvas, so callers assign the label's font first.
  RenderHTML(Canvas(), JoinedHTML(), InnerRect(), hitX, hitY, FHoverHyperLink, true, false, href,
             plain, ex, ey, count, index, r);
  return ey;
}

void THTMLabel::DrawFrames(TRect& r) {
  TCanvas& canvas = Canvas();
  DrawBevel(canvas, r, FBevelOuter, FBevelWidth);
  Frame3D(canvas, r, Color(), Color(), FBorderWidth);
  DrawBevel(canvas, r, FBevelInner, FBevelWidth);
  if (FBorderStyle == bsSingle && FBorderWidth > 0 && FBorderColor != clNone) {
    // Splits the pen width over the two sides of the outline: a border of 3 gives a = 2 and b = 1.
    // InnerRect uses the same rounding as a.
    int a = (FBorderWidth + 1) / 2, b = FBorderWidth / 2;
    canvas.Pen().SetWidth(FBorderWidth);
    canvas.Pen().SetColor(FBorderColor);
    // A clear brush leaves the inside of the polygon unpainted; the solid style is put back for
    // the drawing that follows.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Polygon({{r.Left - a, r.Top - a}, {r.Right + b, r.Top - a}, {r.Right + b, r.Bottom + b},
                    {r.Left - a, r.Bottom + b}});
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Pen().SetWidth(1);
  }
}

void THTMLabel::Paint() {
  TRect client = ClientRect();
  if (client.IsEmpty()) return;
  TCanvas& canvas = Canvas();
  // One gradient band for every 4 pixels of width, so a label 120 wide gets 30.
  int steps = client.Width() / 4;
  if (!Transparent()) {
    // The line gradient types take the flat fill below and get their band drawn over it, as does a
    // full gradient without a second colour.
    if (FColorTo != clNone && (FGradientType == gtFullHorizontal || FGradientType == gtFullVertical)) {
      DrawLabelGradient(canvas, Color(), FColorTo, FGradientType == gtFullHorizontal, client, steps);
    } else {
      canvas.Pen().SetColor(Color());
      canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      canvas.Brush().SetColor(Color());
      canvas.FillRect(client);
    }
  }
  // Stays empty for the two full gradient types, and the band is then skipped. It is drawn on a
  // transparent label too.
  TRect band;
  if (FGradientType == gtBottomLine) band = {0, client.Bottom - FLineWidth, client.Right, client.Bottom};
  else if (FGradientType == gtTopLine) band = {0, 0, client.Right, FLineWidth};
  else if (FGradientType == gtCenterLine) {
    // A line of 2 in a height of 20 runs from 9 to 11.
    int top = (client.Height() - FLineWidth) / 2;
    band = {0, top, client.Right, top + FLineWidth};
  }
  if (!band.IsEmpty()) DrawLabelGradient(canvas, Color(), FColorTo, true, band, steps);

  canvas.Font().Assign(Font());
  TRect frames = client;
  DrawFrames(frames);
  canvas.Brush().SetColor(Color());

  TPoint mouse = CursorPos();
  // Has to come before the resizing, which reads the FXSize and FYSize that this call leaves
  // behind.
  int extentY = MeasureExtentY(mouse.X, mouse.Y);
  bool sizeChanged = false;
  if (FAutoSizing) {
    // Room for a single border on both sides: a text 16 high with a border of 2 needs 16 + 6 + 4 =
    // 26. The size is set only when it differs, so a label that already fits is not resized on
    // every paint.
    int grow = FBorderStyle == bsSingle ? 2 * FBorderWidth : 0;
    if (SizesVertically() && FYSize + 6 + grow != Height()) {
      SetHeight(FYSize + 6 + grow);
      sizeChanged = true;
    }
    if (SizesHorizontally() && FXSize + 6 + grow != Width()) {
      SetWidth(FXSize + 6 + grow);
      sizeChanged = true;
    }
  }
  String href, plain;
  int ex = 0, ey = 0, count = 0, index = -1;
  TRect hitRect;
  // TextRect is evaluated after the resizing, so centred and bottom text is placed by the new
  // height.
  RenderHTML(canvas, JoinedHTML(), TextRect(extentY), mouse.X, mouse.Y, FHoverHyperLink, false,
             false, href, plain, ex, ey, count, index, hitRect);
  // Fired once, after the text is drawn, even when both directions changed.
  if (sizeChanged && OnNewSize) OnNewSize(this, Width(), Height());
}

// ---- anchors and the mouse

String THTMLabel::AnchorAt(int x, int y, TRect& anchorRect) {
  anchorRect = kNoRect;
  Canvas().Font().Assign(Font());
  int extentY = MeasureExtentY(x, y);
  String href, plain;
  int ex = 0, ey = 0, count = 0, index = -1;
  bool hit = RenderHTML(Canvas(), JoinedHTML(), TextRect(extentY), x, y, -1, true, false, href,
                        plain, ex, ey, count, index, anchorRect);
  // A lasting side effect: the next Paint draws this anchor as the hovered one, whether the call
  // came from a mouse move, a click or a hint.
  FHoverHyperLink = index;
  if (hit) return href;
  FHoverHyperLink = -1;
  anchorRect = kNoRect;
  return String();
}

void THTMLabel::InvalidateAnchorRect(const TRect& r) { InvalidateRect(r); }

void THTMLabel::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  TRect r;
  // Updates FHoverHyperLink, while FAnchor, FOldHoverHyperLink and FCurrHoverRect still describe
  // the previous anchor until they are stored below. The comparisons depend on that order.
  String href = AnchorAt(x, y, r);
  if (!href.empty()) {
    if ((href != FAnchor || !(r == FCurrHoverRect) || FHoverHyperLink == -1) && FHover &&
        r.Left != -1)
      InvalidateAnchorRect(FCurrHoverRect);
    // The default cursor means the mouse comes from outside an anchor. The number is compared as
    // well, because two neighbouring anchors may share one href.
    if (Cursor() == crDefault || href != FAnchor || FHoverHyperLink != FOldHoverHyperLink) {
      if (FAnchorHint) CancelHint();
      SetCursor(crHandPoint);
      if (OnAnchorEnter) OnAnchorEnter(this, href);
      if (FHover) {
        if (r.Left == -1) Invalidate();
        else InvalidateAnchorRect(FCurrHoverRect);
      }
    }
    FAnchor = href;
    FOldHoverHyperLink = FHoverHyperLink;
    FCurrHoverRect = r;
    if (FHover) InvalidateAnchorRect(r);
  } else if (Cursor() == crHandPoint) {
    SetCursor(crDefault);
    if (OnAnchorExit) OnAnchorExit(this, String());
    if (FHover) {
      if (FCurrHoverRect.Left == -1) Invalidate();
      else InvalidateAnchorRect(FCurrHoverRect);
    }
    FCurrHoverRect = r;
    if (FHover) InvalidateAnchorRect(r);
  }
}

void THTMLabel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  TRect r;
  String href = AnchorAt(x, y, r);
  if (href.empty()) return;
  // The event comes first and cannot hold back the shell call. Since href is a local copy, a
  // handler that changes the label's text does not alter what is opened.
  DoAnchorClick(href);
  if (OpensInShell(href)) ShellOpen(href);
}

void THTMLabel::MouseEnter() { TCustomControl::MouseEnter(); }

void THTMLabel::MouseLeave() {
  // The rectangle is invalidated while the number still tells that an anchor was hovered; after
  // the reset the next paint draws it plain.
  if (FHover && FHoverHyperLink != -1) InvalidateAnchorRect(FCurrHoverRect);
  FHoverHyperLink = -1;
  TCustomControl::MouseLeave();
}

void THTMLabel::HintShow(THintInfo& info) {
  bool anchorHint = false;
  if (FAnchorHint) {
    TRect r;
    String href = AnchorAt(info.CursorPos.X, info.CursorPos.Y, r);
    if (!href.empty()) {
      // The handler gets href by reference, so it can change the hint text before it is stored.
      if (OnAnchorHint) OnAnchorHint(this, href);
      info.HintStr = href;
      TPoint screen = ClientToScreen(info.CursorPos);
      // Places the hint 10 pixels right of the cursor and 10 above it: (100, 200) gives (110,
      // 190).
      info.HintPos = {screen.X + 10, screen.Y - 10};
      anchorHint = true;
    }
  }
  // An anchor's hint takes precedence over the full text. When neither applies, the hint string
  // stays as it was passed in.
  if (FHintShowFull && !anchorHint)
    info.HintStr = FHTMLHint ? JoinedHTML() : HtmlToPlainText(JoinedHTML());
}
