// The frame of TAdvCustomDropDown: the formatting rectangle clear of the arrow button, the
// button's place inside the border, the least height, the flat border colours, the highlighted
// value of a non-editable edit and the attached label.
#include "controls/dropdown/AdvDropDown.h"

#include "controls/foundation/StyleDetection.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/FrameControls.h"

#include <algorithm>

int TAdvCustomDropDown::BorderThickness() const {
  if (BorderStyle() != bsSingle) return 0;
  return Ctl3D() ? 2 : 1;
}

void TAdvCustomDropDown::SetEditRect() {
  if (!FDropDownButton) return;
  const int b = BorderThickness();
  const bool single = BorderStyle() == bsSingle;
  // The text ends 3 pixels before the button: a 3-D edit with a single border, 121 wide and 21
  // high, with a button of 17 gets {3, 3, 99, 20}, while ResizeControl puts the button at 102.
  // FEditRect doesn't include the extra pixel on the left that a flat edit gets below.
  FEditRect = {b + (single ? 1 : 2), b + (single ? 1 : 3),
               Width() - b - FDropDownButton->Width() - 3, Height() - b + 1};
  TRect applied = FEditRect;
  if (!Ctl3D()) ++applied.Left;
  SetTextRect(applied);
}

int TAdvCustomDropDown::MinEditHeight() {
  // Measuring changes the font of the edit's canvas, so it is saved and put back. The room added
  // is a quarter of the smaller text height: 16 for the edit's font and 13 for the default one
  // give 16 + 13 / 4 = 19.
  TCanvas& c = Canvas();
  TFont saved;
  saved.Assign(c.Font());
  c.Font().Assign(TFont());
  const int system = c.TextHeight(u"Wg");
  c.Font().Assign(Font());
  const int text = c.TextHeight(u"Wg");
  c.Font().Assign(saved);
  return text + std::min(text, system) / 4;
}

void TAdvCustomDropDown::ResizeControl() {
  if (!FDropDownButton) return;
  const int min = MinEditHeight();
  if (Height() < min) {
    // The resize set off here does the layout for the new height, so this call stops without
    // placing the button.
    SetHeight(min);  // resizes again
    return;
  }
  const int bw = FDropDownButton->Width(), b = BorderThickness();
  if (Ctl3D() && BorderStyle() == bsSingle) {
    FDropDownButton->SetBounds(Width() - b - bw, b, bw, Height() - 2 * b);
  } else {
    const int c = Ctl3D() ? 0 : 2;
    FDropDownButton->SetBounds(Width() - bw - c + b, 1 + b, bw, Height() - 2);
  }
  SetEditRect();
  Invalidate();
}

void TAdvCustomDropDown::Resize() {
  ResizeControl();
  PlaceLabel();
  TCustomEdit::Resize();
}

// ---- border

bool TAdvCustomDropDown::Hot() { return FMouseInside || Focused(); }

void TAdvCustomDropDown::SetBorderColor(TColor value) {
  if (value == FBorderColor) return;
  FBorderColor = value;
  Invalidate();
  if (FDropDownButton) FDropDownButton->SpeedButton().Invalidate();
}

void TAdvCustomDropDown::SetDisabledBorder(bool value) {
  if (value == FDisabledBorder) return;
  FDisabledBorder = value;
  Invalidate();
}

void TAdvCustomDropDown::PaintFrame() {
  TCustomEdit::PaintFrame();
  const bool coloured = FBorderColor != clNone || FFocusBorderColor != clNone;
  // Comes before the early return, so the button follows hover and focus even when an enabled edit
  // without colours of its own keeps the base's frame.
  if (FDropDownButton) FDropDownButton->SpeedButton().SetFocused(Hot());
  if (Enabled() && !coloured) return;
  DrawBorder(Canvas());
}

void TAdvCustomDropDown::DrawBorder(TCanvas& c) {
  const TRect r = ClientRect();
  auto frame = [&](const TRect& f, TColor colour) {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(colour);
    c.FrameRect(f);
  };
  // The first matching rule wins: the disabled grey, then FBorderColor unless a focus colour takes
  // over, then the focus colour, and last the hover edge or the parent's colour.
  if (!Enabled() && IsComCtl6OrLater() && FDisabledBorder) {
    frame(r, 0xC0C0C0);
    return;
  }
  if (FBorderColor != clNone) {
    if (!Focused() || FFocusBorderColor == clNone) {
      frame(r, FBorderColor);
      return;
    }
  }
  if (FFocusBorderColor != clNone) {
    // With a focus colour but no FBorderColor, an unfocused edit gets nothing drawn here and keeps
    // the base's frame.
    if (Focused()) frame(r, FFocusBorderColor);
    return;
  }
  if (Hot()) {
    TRect e = r;
    // BF_ADJUST shrinks e by the edge just drawn, so the next frame lies inside the edge and
    // doesn't cover it.
    if (c.Handle()) DrawEdge(*c.Handle(), e, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    frame(e, clBtnFace);
  } else {
    const TColor back = Parent() ? Parent()->Color() : clBtnFace;
    frame(r, back);
    frame({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, back);
  }
}

// ---- the highlighted value of a non-editable edit

void TAdvCustomDropDown::Paint() {
  TCustomEdit::Paint();
  PaintFocusedText();
}

void TAdvCustomDropDown::PaintFocusedText() {
  // Applies to an edit that can't be typed in. Paint calls this after the base, so the highlight
  // covers what the base has drawn.
  if (FEditorEnabled || !Focused() || !HighlightFocusedText) return;
  TCanvas& c = Canvas();
  const TRect r{2, 2, Width() - FDropDownButtonWidth - 1, Height() - 2};
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(clHighlight);
  c.Pen().SetColor(clBlack);
  c.Rectangle(r);
  TRect t{r.Left + 2, r.Top, r.Right - 3, r.Bottom};
  c.Font().Assign(Font());
  c.Font().SetColor(clHighlightText);
  TDeviceContext& dc = c.RequireTextHandle();
  // In opaque mode the text would fill its background over the highlight. The former mode is put
  // back for later drawing.
  const int mode = dc.SetBkMode(TRANSPARENT);
  DrawText(dc, ReadText(), t, DT_SINGLELINE | DT_VCENTER);
  dc.SetBkMode(mode);
  c.Changed();
}

// ---- the attached label

String TAdvCustomDropDown::LabelCaption() const { return FLabel ? FLabel->Caption() : String(); }

void TAdvCustomDropDown::SetLabelCaption(const String& value) {
  if (!FLabel) {
    // The label comes into being with its first caption; until then the other label setters just
    // store their values and PlaceLabel returns at once. The handlers may capture this because the
    // edit owns the label.
    FLabel = std::make_unique<TLabel>();
    if (Parent()) FLabel->SetParent(Parent());
    else if (FParentForm) FLabel->SetParent(FParentForm);
    FLabel->SetFocusControl(this);
    FLabel->OnClick = [this](TCustomControl*) { LabelClick(); };
    FLabel->OnDblClick = [this](TCustomControl*) { LabelDblClick(); };
  }
  FLabel->SetCaption(value);
  PlaceLabel();
}

void TAdvCustomDropDown::SetLabelPosition(TLabelPosition value) {
  FLabelPosition = value;
  PlaceLabel();
}

void TAdvCustomDropDown::SetLabelMargin(int value) {
  FLabelMargin = value;
  PlaceLabel();
}

void TAdvCustomDropDown::SetLabelTransparent(bool value) {
  FLabelTransparent = value;
  PlaceLabel();
}

void TAdvCustomDropDown::SetLabelFont(const TFont& value) {
  FLabelFont.Assign(value);
  PlaceLabel();
}

void TAdvCustomDropDown::SetParentFont(bool value) {
  FParentFont = value;
  PlaceLabel();
}

void TAdvCustomDropDown::PlaceLabel() {
  if (!FLabel) return;
  TLabel& l = *FLabel;
  l.SetTransparent(FLabelTransparent);
  l.Font().Assign(FParentFont ? Font() : FLabelFont);
  // Must follow the font change, since the positions below are worked out from the label's
  // resulting size.
  l.AdjustBounds();
  const int tw = l.Width(), m = FLabelMargin;
  const TRect e = BoundsRect();
  const int lh = l.Height(), lw = l.Width();
  const int middle = lh < e.Height() ? e.Top + (e.Height() - lh) / 2 : e.Top - (lh - e.Height()) / 2;
  const int centre = lw < e.Width() ? e.Left + (e.Width() - lw) / 2 : e.Left - (lw - e.Width()) / 2;
  const int above = e.Top - lh - m, below = e.Bottom + m, bottom = e.Bottom - lh;
  const int leftOf = e.Left - tw - m, rightOf = e.Right + m;
  int top = e.Top, left = leftOf;
  switch (FLabelPosition) {
    case lpLeftTop: break;
    case lpLeftCenter: top = middle; break;
    case lpLeftBottom: top = bottom; break;
    case lpTopLeft: top = above, left = e.Left; break;
    case lpBottomLeft: top = below, left = e.Left; break;
    // Here the margin runs to the label's left edge and its width doesn't matter, so labels of
    // different widths line up. With the edit at 100, a margin of 60 and a label 30 wide this
    // gives 40, while lpLeftTop gives 10.
    case lpLeftTopLeft: left = e.Left - m; break;
    case lpLeftCenterLeft: top = middle, left = e.Left - m; break;
    case lpLeftBottomLeft: top = bottom, left = e.Left - m; break;
    case lpTopCenter: top = above, left = centre; break;
    case lpBottomCenter: top = below, left = centre; break;
    case lpRightTop: left = rightOf; break;
    case lpRightCenter: top = middle, left = rightOf; break;
    case lpRighBottom: top = bottom, left = rightOf; break;
    case lpTopRight: top = above, left = e.Right - lw; break;
    case lpBottomRight: top = below, left = e.Right - lw; break;
  }
  l.SetBounds(left, top, lw, lh);
  l.SetVisible(Visible());
  l.SetEnabled(Enabled() || LabelAlwaysEnabled);
}

void TAdvCustomDropDown::SetParent(TCustomControl* parent) {
  // SetLabelCaption falls back on FParentForm when there is no parent control, so an old form must
  // not stay behind. The label moves along because it is placed by the edit's own bounds.
  FParentForm = nullptr;
  TCustomEdit::SetParent(parent);
  if (FLabel) FLabel->SetParent(parent);
  PlaceLabel();
}

void TAdvCustomDropDown::SetParent(TForm* form) {
  FParentForm = form;
  TCustomEdit::SetParent(form);
  if (FLabel) FLabel->SetParent(form);
  PlaceLabel();
}

void TAdvCustomDropDown::SetBounds(int left, int top, int width, int height) {
  TCustomEdit::SetBounds(left, top, width, height);
  PlaceLabel();
}

void TAdvCustomDropDown::SetVisible(bool value) {
  TCustomEdit::SetVisible(value);
  if (FLabel && !FLabel->Caption().empty()) FLabel->SetVisible(value);
}

void TAdvCustomDropDown::SetEnabled(bool value) {
  TCustomEdit::SetEnabled(value);
  // Enabling the edit doesn't enable a button that FDropDownEnabled holds off. The repaint at the
  // end is needed because PaintFrame draws a disabled edit's border differently.
  if (FDropDownButton) FDropDownButton->SetEnabled(value && FDropDownEnabled);
  if (FLabel && !LabelAlwaysEnabled) FLabel->SetEnabled(value);
  Invalidate();
}

void TAdvCustomDropDown::SetReadOnly(bool value) {
  TCustomEdit::SetReadOnly(value);
  if (FDropDownButton) FDropDownButton->SpeedButton().Invalidate();
}
