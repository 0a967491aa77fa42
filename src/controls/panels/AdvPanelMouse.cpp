// TCustomAdvPanel interaction: caption buttons, caption clicks, anchors, hints, and moving and
// sizing by the mouse.
#include "controls/panels/AdvPanel.h"

#include "controls/foundation/HtmlRenderer.h"
#include "controls/foundation/ThemeBinding.h"
#include "platform/windows/Application.h"
#include "platform/windows/Shell.h"

#include <algorithm>

namespace {
// Turns mouse input on a panel into link clicks, hover feedback, collapsing, closing, and moving
// or sizing by drag. A press goes to AnchorAt, which lays out the HTML text to find a link under
// the point; without one, HitTest says which part was grabbed and FDragHit holds that answer until
// the button is released. Meanwhile MouseMove applies the drag to FDragBounds, with Moving and
// Sizing correcting the rectangle; outside a drag it refreshes the hover state. MouseUp ends a
// drag, or else handles the caption buttons and the caption band.
constexpr int kSmCxFrame = 4, kSmCyFrame = 4;

// The right and bottom edges are excluded, so slots that touch, such as 174 to 186 and 186 to 198,
// share no pixel.
bool In(const TRect& r, int x, int y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

bool OpensInShell(const String& href) {
  return href.find(u"://") != String::npos || href.find(u"mailto:") != String::npos;
}
}  // namespace

// ---- geometry of the caption buttons

int TCustomAdvPanel::ButtonSize(bool moveTest) const {
  // A glyph size counts only when both bitmaps of a pair are set. Later tests override earlier
  // ones: 12, then the close glyph, then the min/max glyph, then 16 for a themed XP caption.
  int a = 12;
  auto& c = const_cast<TPanelCaption&>(FCaption);
  if (!c.CloseMinGlyph().Empty() && !c.CloseMaxGlyph().Empty()) a = c.CloseMinGlyph().Width();
  if (!c.MinGlyph().Empty() && !c.MaxGlyph().Empty())
    a = moveTest ? c.MinGlyph().Width() : c.MaxGlyph().Width();
  if (c.ShadeType() == stXPCaption && IsThemeActive()) a = 16;
  return a;
}

// The square sits 2 pixels from the corner chosen by caption position and button side. With a top
// caption, buttons on the right, a client width of 200 and a size of 12, it is {186, 2, 198, 14}.
TRect TCustomAdvPanel::CloseSlot(TRect cr) const {
  int a = ButtonSize(false), m = 2;
  bool left = FCaption.ButtonPosition() == cbpLeft;
  const auto& [L, T, R, B] = cr;
  switch (FCaption.Position()) {
    case cpTop: return left ? TRect{L + 2, T + 2, L + a + 2, T + a + 2} : TRect{R - a - m, T + 2, R - m, T + a + 2};
    case cpLeft: return left ? TRect{L + 2, B - a - 2, L + a + 2, B - 2} : TRect{L + 2, T + 2, L + a + 2, T + a + 2};
    default: return left ? TRect{R - a - m, T + 2, R - m, T + a + 2} : TRect{R - a - m, B - a - m, R - m, B - m};
  }
}

// The close button, when shown, takes the corner, so cr is first shortened by one button size on
// that side. In a 200 wide client with 12 pixel buttons at the top right, cr.Right becomes 188 and
// the slot with margin 2 is {174, 2, 186, 14}. The margin has no effect for left captions or for
// top captions with buttons on the left.
TRect TCustomAdvPanel::MinMaxSlot(TRect cr, int margin) const {
  int a = ButtonSize(false), m = margin;
  bool left = FCaption.ButtonPosition() == cbpLeft;
  TCaptionPosition pos = FCaption.Position();
  if (FCaption.CloseButton()) {
    if (left) {
      if (pos == cpTop) cr.Left += a;
      else if (pos == cpLeft) cr.Bottom -= a;
      else cr.Top += a;
    } else {
      if (pos == cpTop) cr.Right -= a;
      else if (pos == cpLeft) cr.Top += a;
      else cr.Bottom -= a;
    }
  }
  const auto& [L, T, R, B] = cr;
  switch (pos) {
    case cpTop: return left ? TRect{L + 2, T + 2, L + a + 2, T + a + 2} : TRect{R - a - m, T + 2, R - m, T + a + 2};
    case cpLeft: return left ? TRect{L + 2, B - a - 2, L + a + 2, B - 2} : TRect{L + 2, T + 2, L + a + 2, T + a + 2};
    default: return left ? TRect{R - a - m, T + 2, R - m, T + a + 2} : TRect{R - a - m, B - a - m, R - m, B - m};
  }
}

TRect TCustomAdvPanel::CaptionBand(TRect cr) const {
  int ch = FCaption.Height();
  switch (FCaption.Position()) {
    case cpTop: return {cr.Left, cr.Top, cr.Right - 2, cr.Top + ch};
    case cpLeft: return {cr.Left, cr.Top, cr.Left + ch, cr.Bottom};
    default: return {cr.Right - ch, cr.Top, cr.Right, cr.Bottom};
  }
}

// ---- anchors

void TCustomAdvPanel::AnchorAt(int X, int Y, String& Anchor, TRect& HoverRect) {
  // Anchor comes back empty when no link is under the point. The text rectangle must follow the
  // border inset and indents that Paint uses, or links would react beside their drawn text.
  // Besides the output parameters, the call updates FHoverHyperLink or FCaptionHoverHyperLink,
  // which painting uses for the highlight.
  Anchor.clear();
  TRect L = ClientRect();
  if (FBevelInner != bvNone || FBevelOuter != bvNone)
    L = {L.Left + FBevelWidth, L.Top + FBevelWidth, L.Right - FBevelWidth, L.Bottom - FBevelWidth};
  if (FBorderShadow) {
    L.Right -= 2;
    L.Bottom -= 2;
  }
  int d = FBorderWidth + 1;
  L = {L.Left + d, L.Top + d, L.Right - d, L.Bottom - d};
  L.Left += FIndent;
  L.Top += FTopIndent;
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  String anchor, plain, focus;
  int ex = 0, e = 0, count = 0, hit = -1;
  TRect hr = HoverRect;
  const bool measure = FTextVAlign == tvaCenter || FTextVAlign == tvaBottom;
  // Centred and bottom aligned text needs its height in e before its top can be placed, hence this
  // extra layout pass.
  if (measure)
    DrawHtmlText(canvas, FText, L, FImages, 0, 0, -1, FHoverHyperLink, FShadowOffset, true, false,
                 false, false, false, FHover, true, 1.0, FURLColor, FHoverColor, FHoverFontColor,
                 FShadowColor, anchor, plain, focus, ex, e, count, hit, hr, &FImageCache,
                 FContainer, FLineSpacing, false);
  if (!measure) e = 0;
  const int ch = FCaption.Height();
  bool inBand = false;
  if (FCaption.Visible()) {
    switch (FCaption.Position()) {
      case cpTop: inBand = Y < ch; break;
      case cpLeft: inBand = X < ch; break;
      case cpRight: inBand = X > Width() - ch; break;
    }
  }
  anchor.clear();
  hit = -1;
  bool found = false;
  if (!inBand) {
    if (FCaption.Visible()) {
      if (FCaption.Position() == cpTop) L.Top += ch;
      else if (FCaption.Position() == cpLeft) L.Left += ch;
      else L.Right -= ch;
    }
    // Text of height 40 in an area of 100 moves down 30 when centred and 60 when bottom aligned.
    // Text taller than the area stays at the top.
    if (measure && e < L.Bottom - L.Top) {
      if (FTextVAlign == tvaCenter) L.Top += (L.Bottom - L.Top - e) / 2;
      else L.Top = L.Bottom - e;
    }
    canvas.Font().Assign(Font());
    L.Bottom += 20;
    found = DrawHtmlText(canvas, FText, L, FImages, X, Y, -1, -1, 2, true, false, false, false,
                         false, false, true, 1.0, FURLColor, clBlue, clRed, clGray, anchor, plain,
                         focus, ex, e, count, hit, hr, &FImageCache, FContainer, FLineSpacing,
                         false);
    // Set to -1 when no link is hit. A point in the caption band leaves this field alone, so
    // MouseMove has to clear it there.
    FHoverHyperLink = hit;
  } else if (FCaption.Position() == cpTop) {
    L.Bottom = L.Top + ch;
    if (measure && e < ch) {
      if (FTextVAlign == tvaCenter) L.Top += (ch - e) / 2;
      else L.Top += ch - e;
    }
    canvas.Font().Assign(FCaption.Font());
    L.Left += FCaption.Indent();
    L.Top += FCaption.TopIndent();
    found = DrawHtmlText(canvas, FCaption.Text(), L, FImages, X, Y, -1, -1, 2, true, false, false,
                         false, false, false, true, 1.0, FURLColor, clBlue, clRed, clGray, anchor,
                         plain, focus, ex, e, count, hit, hr, &FImageCache, FContainer,
                         FLineSpacing, false);
    FCaptionHoverHyperLink = hit;
  }
  HoverRect = hr;
  if (found) Anchor = anchor;
}

void TCustomAdvPanel::HintShow(THintInfo& info) {
  if (!FAnchorHint) return;
  String anchor;
  TRect hr{};
  // Without a link the hint info stays as it came. OnAnchorHint runs before the text is stored,
  // and the hint goes 10 pixels right of and above the cursor.
  AnchorAt(info.CursorPos.X, info.CursorPos.Y, anchor, hr);
  if (anchor.empty()) return;
  if (OnAnchorHint) OnAnchorHint(this, anchor);
  info.HintStr = anchor;
  TPoint p = ClientToScreen(info.CursorPos);
  info.HintPos = {p.X + 10, p.Y - 10};
}

void TCustomAdvPanel::RepaintRect(TRect r) {
  (void)r;
  Invalidate();  // the panel is double buffered: the whole panel repaints
}

void TCustomAdvPanel::AnchorEntered(const String& href, const TRect& h) {
  // The ordinary cursor means no link was hovered before. The test keeps OnAnchorEnter from firing
  // again on moves within the same link, so FAnchor may be updated only after it.
  if (Cursor() == FOldCursor || href != FAnchor) {
    if (FAnchorHint) CancelHint();
    SetCursor(crHandPoint);
    if (OnAnchorEnter) OnAnchorEnter(this, href);
    if (FHover) RepaintRect(h);
  }
  FAnchor = href;
}

// ---- mouse

void TCustomAdvPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  String anchor;
  TRect hr{};
  // Links come first and for any mouse button; the return keeps a press on a link from starting a
  // drag.
  AnchorAt(x, y, anchor, hr);
  if (!anchor.empty()) {
    if (OpensInShell(anchor)) ShellOpen(anchor);
    else if (OnAnchorClick) OnAnchorClick(this, anchor);
    return;
  }
  if (button != TMouseButton::mbLeft) return;
  FDragHit = HitTest(x, y);
  if (FDragHit != HTCLIENT) {
    // The start point is kept in screen coordinates because the panel moves under the mouse, which
    // would shift client coordinates during the drag.
    FDragStart = ClientToScreen({x, y});
    FDragBounds = BoundsRect();
    EnterSizeMove();
  }
}

void TCustomAdvPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  // A press that began a move or size ends here and does not count as a click on a button or the
  // caption. 0 means no press is held.
  if (FDragHit != HTCLIENT && FDragHit != 0) {
    FDragHit = 0;
    ExitSizeMove();
    return;
  }
  FDragHit = 0;
  if (!FCaption.Visible()) return;
  bool toggle = FCaption.MinMaxCaption();
  TRect cr = ClientRect();
  if (FCaption.CloseButton() && In(CloseSlot(cr), x, y)) {
    SetVisible(false);
    if (OnClose) OnClose(this);
    Synchronize();
    toggle = false;
    if (FFreeOnClose) {
      // Freed once the mouse handling has returned.
      if (!FFreePending && Application()) {
        // The flag keeps a second close click from queuing another delete of the same panel.
        FFreePending = true;
        Application()->Queue([this] { delete this; });
      }
      return;
    }
  }
  if (FCaption.MinMaxButton() && In(MinMaxSlot(cr, FCaption.Position() == cpRight ? 4 : 2), x, y)) {
    // The button lies inside the caption band, so without clearing toggle the same click would
    // collapse the panel and expand it again below.
    toggle = false;
    SetCollaps(!FCollaps);
  }
  // The min/max test moved CR past the close button; without it a close click lands in the band.
  if (FCaption.CloseButton() && FCaption.MinMaxButton()) {
    int a = ButtonSize(false);
    bool left = FCaption.ButtonPosition() == cbpLeft;
    TCaptionPosition pos = FCaption.Position();
    if (pos == cpTop) (left ? cr.Left += a : cr.Right -= a);
    else if (pos == cpLeft) (left ? cr.Bottom -= a : cr.Top += a);
    else (left ? cr.Top += a : cr.Bottom -= a);
  }
  // With both buttons at the top right, 12 pixels each and a width of 200, cr.Right is 188 and the
  // band ends at 186, just where the close slot begins. The min/max slot stays inside the band, so
  // its click also raises OnCaptionClick.
  if (In(CaptionBand(cr), x, y)) {
    if (toggle) SetCollaps(!FCollaps);
    if (OnCaptionClick) OnCaptionClick(this);
  }
}

void TCustomAdvPanel::DblClick() {
  TCustomControl::DblClick();
  if (!FCaption.Visible()) return;
  TPoint p = CursorPos();
  if (In(CaptionBand(ClientRect()), p.X, p.Y) && OnCaptionDBlClick) OnCaptionDBlClick(this);
}

void TCustomAdvPanel::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (FDragHit != 0 && FDragHit != HTCLIENT) {
    TPoint p = ClientToScreen({x, y});
    int dx = p.X - FDragStart.X, dy = p.Y - FDragStart.Y;
    // The rectangle is worked out from the bounds at the press plus the whole distance moved, so
    // corrections by Moving or Sizing do not add up from one event to the next.
    TRect q = FDragBounds;
    if (FDragHit == HTCAPTION) {
      q = {q.Left + dx, q.Top + dy, q.Right + dx, q.Bottom + dy};
      Moving(q);
    } else {
      if (FDragHit == HTLEFT || FDragHit == HTBOTTOMLEFT) q.Left += dx;
      if (FDragHit == HTRIGHT || FDragHit == HTBOTTOMRIGHT) q.Right += dx;
      if (FDragHit == HTBOTTOM || FDragHit == HTBOTTOMLEFT || FDragHit == HTBOTTOMRIGHT)
        q.Bottom += dy;
      Sizing(q);
    }
    TCustomControl::SetBounds(q.Left, q.Top, q.Width(), q.Height());
    return;
  }
  String href;
  TRect h = FCaptionCurrHoverRect;
  // This refreshes the hover index for the area under the mouse before the comparisons below read
  // it.
  AnchorAt(x, y, href, h);
  FInMove = false;
  const int ch = FCaption.Height();
  if (FCaption.Visible()) {
    bool oldClose = FHoverCloseBtn, oldMinMax = FHoverMinMaxBtn;
    if (FCaption.CloseButtonHoverColor() != clNone)
      FHoverCloseBtn = FCaption.CloseButton() && In(CloseSlot(ClientRect()), x, y);
    if (FCaption.MinMaxButtonHoverColor() != clNone)
      FHoverMinMaxBtn = FCaption.MinMaxButton() && In(MinMaxSlot(ClientRect(), 2), x, y);
    if (oldClose != FHoverCloseBtn || oldMinMax != FHoverMinMaxBtn) Invalidate();
  }
  bool inBand = false;
  if (FCaption.Visible()) {
    switch (FCaption.Position()) {
      case cpTop: inBand = y < ch; break;
      case cpLeft: inBand = x < ch; break;
      case cpRight: inBand = x > Width() - ch; break;
    }
  }
  if (!inBand) {
    // AnchorAt does not touch the caption's index for points outside the band, so a highlight left
    // there must be dropped here.
    if (FCaptionHoverHyperLink != -1) {
      FCaptionHoverHyperLink = -1;
      RepaintRect(FCaptionCurrHoverRect);
    }
    if (!href.empty()) {
      // These comparisons need the previous link, so they come before AnchorEntered and the
      // assignments that replace it.
      if (href != FAnchor || !(h == FCurrHoverRect) || FHoverHyperLink == -1 ||
          FHoverHyperLink != FOldHoverHyperLink) {
        if (FHover) {
          RepaintRect(FCurrHoverRect);
          RepaintRect(h);
        }
      }
      AnchorEntered(href, h);
      FCurrHoverRect = h;
      FOldHoverHyperLink = FHoverHyperLink;
    } else if (Cursor() == crHandPoint) {
      // The hand cursor serves as the mark that a link was hovered, so OnAnchorExit fires once on
      // leaving it.
      SetCursor(FOldCursor);
      if (OnAnchorExit) OnAnchorExit(this, String());
      FHoverHyperLink = FOldHoverHyperLink = -1;
      FAnchor.clear();
      RepaintRect(FCurrHoverRect);
    }
    return;
  }
  if (FHoverHyperLink != -1) {
    RepaintRect(FCurrHoverRect);
    FHoverHyperLink = FOldHoverHyperLink = -1;
  }
  if (!href.empty()) {
    if (href != FAnchor || !(h == FCaptionCurrHoverRect) || FCaptionHoverHyperLink == -1) {
      if (!FAnchor.empty()) RepaintRect(FCaptionCurrHoverRect);
      RepaintRect(h);
    }
    AnchorEntered(href, h);
    FCaptionCurrHoverRect = h;
  } else if (Cursor() == crHandPoint) {
    SetCursor(FOldCursor);
    if (OnAnchorExit) OnAnchorExit(this, String());
    FCaptionHoverHyperLink = -1;
    FAnchor.clear();
    RepaintRect(FCaptionCurrHoverRect);
  }
}

void TCustomAdvPanel::MouseEnter() { TCustomControl::MouseEnter(); }

void TCustomAdvPanel::MouseLeave() {
  if (FHoverHyperLink >= 0) {
    FHoverHyperLink = -1;
    if (FHover) RepaintRect(FCurrHoverRect);
  }
  if (FCaptionHoverHyperLink >= 0) {
    FCaptionHoverHyperLink = -1;
    if (FHover) RepaintRect(FCaptionCurrHoverRect);
  }
  if (FHoverCloseBtn || FHoverMinMaxBtn) {
    FHoverCloseBtn = FHoverMinMaxBtn = false;
    Invalidate();
  }
  TCustomControl::MouseLeave();
}

// ---- moving and sizing

int TCustomAdvPanel::HitTest(int X, int Y) {
  int answer = HTCLIENT;
  // The caption is shortened by one button size per shown button, so a press on a button does not
  // become a move. With two 12 pixel buttons at the right of a 200 wide top caption, X must be
  // below 176 to grab it.
  int a = ButtonSize(true);
  TRect cr = ClientRect();
  bool left = FCaption.ButtonPosition() == cbpLeft;
  TCaptionPosition pos = FCaption.Position();
  int buttons = (FCaption.CloseButton() ? 1 : 0) + (FCaption.MinMaxButton() ? 1 : 0);
  for (int i = 0; i < buttons; ++i) {
    if (pos == cpTop) (left ? cr.Left += a : cr.Right -= a);
    else if (pos == cpLeft) (left ? cr.Bottom -= a : cr.Top += a);
    else (left ? cr.Top += a : cr.Bottom -= a);
  }
  const int ch = FCaption.Height();
  bool between = false;
  if (FCaption.Visible()) {
    if (pos == cpTop) between = Y < ch && cr.Left < X && X < cr.Right;
    else if (pos == cpLeft) between = X < ch && cr.Top < Y && Y < cr.Bottom;
    else between = X > Width() - ch && cr.Top < Y && Y < cr.Bottom;
  }
  FInMove = false;
  if (between) {
    String anchor;
    TRect hr{};
    AnchorAt(X, Y, anchor, hr);
    if (anchor.empty() && FCanMove) {
      answer = HTCAPTION;
      FInMove = true;
    }
  }
  // A collapsed panel cannot be sized, and a corner needs both dimensions free. The corner zone is
  // 2 pixels deeper than the edges and is tested first: at height 100 it starts at Y 95, the
  // bottom edge at 97. A right caption moves sizing to the left edge.
  if (answer == HTCLIENT && FCanSize && !FCollaps) {
    const int fx = kSmCxFrame, fy = kSmCyFrame;
    if (pos == cpRight) {
      if (!FFixedHeight && !FFixedWidth && Y > Height() - fy - 2 && X < fx + 2) answer = HTBOTTOMLEFT;
      else if (!FFixedHeight && Y > Height() - fy) answer = HTBOTTOM;
      else if (!FFixedWidth && X < fx + 2) answer = HTLEFT;
    } else {
      if (!FFixedHeight && !FFixedWidth && Y > Height() - fy - 2 && X > Width() - fx - 2)
        answer = HTBOTTOMRIGHT;
      else if (!FFixedHeight && Y > Height() - fy) answer = HTBOTTOM;
      else if (!FFixedWidth && X > Width() - fx) answer = HTRIGHT;
    }
  }
  return answer;
}

void TCustomAdvPanel::EnterSizeMove() {
  // Moving and Sizing read these values to hold fixed edges and sizes, so this must run before the
  // first drag step.
  FTopLeft = {Left(), Top()};
  FWidthHeight = {Width(), Height()};
}

void TCustomAdvPanel::Sizing(TRect& Q) {
  if (FFixedWidth) Q.Right = Q.Left + FWidthHeight.X;
  if (FFixedHeight) Q.Bottom = Q.Top + FWidthHeight.Y;
  // The size kept here is the one across the caption: the height under a top caption, the width
  // beside a left or right one.
  FFullHeight = FCaption.Position() == cpTop ? Q.Height() : Q.Width();
  if (Width() != Q.Width()) {
    // ShadeHeader must see the new width, so the bounds are changed for that call and then put
    // back; MouseMove applies the final rectangle afterwards.
    TRect keep = BoundsRect();
    TCustomControl::SetBounds(Q.Left, Q.Top, Q.Width(), Q.Height());
    ShadeHeader();
    TCustomControl::SetBounds(keep.Left, keep.Top, keep.Width(), keep.Height());
  }
}

void TCustomAdvPanel::Moving(TRect& Q) {
  // The size is preserved: with a fixed left of 50, a rectangle from 80 to 280 becomes 50 to 250.
  if (FFixedLeft) Q = {FTopLeft.X, Q.Top, FTopLeft.X + Q.Width(), Q.Bottom};
  if (FFixedTop) Q = {Q.Left, FTopLeft.Y, Q.Right, FTopLeft.Y + Q.Height()};
}

void TCustomAdvPanel::ExitSizeMove() {
  if (OnEndMoveSize) OnEndMoveSize(this);
  Synchronize();
}
