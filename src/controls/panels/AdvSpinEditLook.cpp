// TAdvSpinEdit's look: text area and button placement, the frame, focus and disabled colours,
// flat line, hover, and the attached label.
#include "controls/panels/AdvSpinEdit.h"

#include "platform/gdi/FrameControls.h"

#include <algorithm>

namespace {
constexpr int kSmCyBorder = 1;
}

bool TAdvSpinEdit::IsHot() const {
  return (FFocusBorder && (MouseInControl() || Focused())) || FBorder3D;
}

// Leaves room for the buttons at the right, taking 15 as their width while there are none. For a
// 100 by 22 edit with 15-pixel buttons and Ctl3D on, flat gives {2, 4, 81, 18}, no border gives
// {2, 2, 81, 22}, and a single border gives {0, 0, 83, 22} at first, then {3, 2, 79, 20}.
void TAdvSpinEdit::SetTextArea() {
  int bw = FButton ? FButton->Width() : 15;
  TRect r;
  if (FFlat) r = {2, 4, Width() - bw - 4, Height() - 4};
  else r = {BorderStyle() == bsNone ? 2 : 0, BorderStyle() == bsNone ? 2 : 0, Width() - bw - 2, Height()};
  if (!FFlat && BorderStyle() == bsNone) r.Right -= 2;
  if (!Ctl3D()) r.Left += 2;
  // The platform's edit draws its text inside its own border, and the buttons stand inside it
  // too (not over the right border as the desktop's do): the text keeps 3 pixels from them, as
  // there, so that a right-aligned number does not touch them.
  if (!FFlat && BorderStyle() == bsSingle) r = {r.Left + 3, r.Top + 2, r.Right - 4, r.Bottom - 2};
  SetTextRect(r);
}

void TAdvSpinEdit::PlaceButtons() {
  if (!FButton) return;
  // With Ctl3D on and a single border, a 100 by 22 edit gets 15-pixel buttons at 82, 18 high,
  // while SetTextArea ends the text at 79. The two methods share no constant, so a change to d
  // needs a matching one there.
  int d = BorderStyle() == bsSingle ? 4 : 1;
  if (Ctl3D()) {
    FButton->SetBounds(Width() - FButton->Width() - d + 1, 0, FButton->Width(), Height() - d);
  } else {
    FButton->SetBounds(Width() - FButton->Width() - 1, 2, FButton->Width(), Height() - 3);
  }
}

void TAdvSpinEdit::Resize() {
  // Both heights are measured on the edit's own canvas, so its font is swapped for a default one
  // and then put back; otherwise the canvas would be left with the wrong font.
  Canvas().Font().Assign(Font());
  int editHeight = Canvas().TextHeight(u"Wg");
  TFont system;
  Canvas().Font().Assign(system);
  int systemHeight = Canvas().TextHeight(u"Wg");
  Canvas().Font().Assign(Font());
  // The smaller of the two heights sets the padding. With 16 for the edit's font and 13 for the
  // default one, the minimum is 16 + 3 + 2 = 21, or 25 with a single border.
  int I = std::min(systemHeight, editHeight);
  int minimum = editHeight + I / 4 + 2;
  if (BorderStyle() == bsSingle) minimum += 4 * kSmCyBorder;
  if (Height() < minimum) {
    TCustomControl::SetBounds(Left(), Top(), Width(), minimum);
    return;
  }
  PlaceButtons();
  SetTextArea();
  TCustomEdit::Resize();
}

// The label is placed after the move because UpdateLabel reads position and size back from the
// control, not from these arguments.
void TAdvSpinEdit::SetBounds(int left, int top, int width, int height) {
  TCustomControl::SetBounds(left, top, width, height);
  UpdateLabel();
}

void TAdvSpinEdit::SetFlat(bool value) {
  if (value == FFlat) return;
  FFlat = value;
  if (FLoading) return;
  if (value) {
    FNormalColor = Color();
    SetBorderStyle(bsNone);
  } else {
    if (FNormalColor != clNone) SetColor(FNormalColor);
    SetBorderStyle(bsSingle);
  }
  SetTextArea();
  Invalidate();
}

void TAdvSpinEdit::SetSpinFlat(bool value) {
  FSpinFlat = value;
  FButton->UpButton().SetFlat(value);
  FButton->DownButton().SetFlat(value);
}

void TAdvSpinEdit::SetSpinTransparent(bool value) {
  FSpinTransparent = value;
  FButton->UpButton().SetTransparent(value);
  FButton->DownButton().SetTransparent(value);
  PlaceButtons();
}

void TAdvSpinEdit::SetDirection(TSpinDirection value) {
  FDirection = value;
  FButton->SetDirection(value);
  PlaceButtons();
  SetTextArea();
}

void TAdvSpinEdit::SetEditAlign(TEditAlign value) {
  FEditAlign = value;
  SetAlignment(value == eaRight ? taRightJustify : value == eaCenter ? taCenter : taLeftJustify);
}

void TAdvSpinEdit::SetEnabled(bool value) {
  // This test also protects the saved colour: a second disabling would otherwise store
  // DisabledColor as FNormalColor, and enabling would then keep the disabled look.
  if (value == Enabled()) return;
  TCustomControl::SetEnabled(value);
  FButton->SetEnabled(value);
  FButton->UpButton().SetEnabled(value);
  FButton->DownButton().SetEnabled(value);
  if (!FLoading) {
    if (value) {
      if (FNormalColor != Color() && FNormalColor != clNone) SetColor(FNormalColor);
    } else if (FDisabledColor != clNone) {
      FNormalColor = Color();
      SetColor(FDisabledColor);
    }
    if (FLabel && !FLabelAlwaysEnabled) FLabel->SetEnabled(value);
  }
  Invalidate();
}

void TAdvSpinEdit::SetVisible(bool value) {
  TCustomControl::SetVisible(value);
  if (FLabel) FLabel->SetVisible(value);
}

// The cases are tried in order of rank and the first match paints alone: flat line, platform
// frame, disabled frame, border colour, focus border colour, then the hot look. Reordering them
// changes which setting wins.
void TAdvSpinEdit::PaintFrame() {
  TCanvas& c = Canvas();
  TDeviceContext* dc = c.Handle();
  if (!dc) return;
  if (FFlat) {
    TRect tr = TextRect();
    c.Pen().SetColor(FFlatLineColor);
    c.Pen().SetWidth(1);
    c.MoveTo(tr.Left, Height() - 1);
    c.LineTo(tr.Right, Height() - 1);
    return;
  }
  TRect R = ClientRect();
  bool frame = !Enabled() || IsHot() || FFocusBorderColor != clNone || FBorderColor != clNone;
  if (!frame) {
    TCustomEdit::PaintFrame();
    return;
  }
  if (!Enabled() && FIsThemed && FDisabledBorder) {
    c.Brush().SetColor(clSilver);
    c.FrameRect(R);
    return;
  }
  // The border colour yields only to a focus border colour on a focused edit. Past this block an
  // unfocused edit has no BorderColor, which is why the next one hands it to the platform's frame.
  if (FBorderColor != clNone && (!Focused() || FFocusBorderColor == clNone)) {
    c.Brush().SetColor(FBorderColor);
    c.FrameRect(R);
    return;
  }
  if (FFocusBorderColor != clNone) {
    if (Focused()) {
      c.Brush().SetColor(FFocusBorderColor);
      c.FrameRect(R);
    } else {
      TCustomEdit::PaintFrame();
    }
    return;
  }
  if (!Enabled()) return;
  if (IsHot()) {
    DrawEdge(*dc, R, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    c.Brush().SetColor(clBtnFace);
    c.FrameRect(R);
  } else {
    TColor parent = Parent() ? Parent()->Color() : clBtnFace;
    c.Brush().SetColor(parent);
    c.FrameRect(R);
    c.FrameRect({R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1});
  }
}

void TAdvSpinEdit::MouseEnter() {
  TCustomEdit::MouseEnter();
  if (FAutoFocus && Enabled() && !Focused()) SetFocus();
  if (FFocusBorder) Invalidate();
}

void TAdvSpinEdit::MouseLeave() {
  TCustomEdit::MouseLeave();
  if (FFocusBorder) Invalidate();
}

// ---- the attached label

void TAdvSpinEdit::SetLabelCaption(const String& value) {
  FLabelCaption = value;
  if (!FLabel) {
    FLabel = std::make_unique<TLabel>();
    if (Parent()) FLabel->SetParent(Parent());
    FLabel->SetFocusControl(this);
    FLabel->Font().Assign(Font());
  }
  FLabel->SetCaption(value);
  UpdateLabel();
}

void TAdvSpinEdit::SetLabelAlwaysEnabled(bool value) {
  FLabelAlwaysEnabled = value;
  // Turning the option off leaves the label as it is until SetEnabled next changes the state.
  if (value && FLabel) FLabel->SetEnabled(true);
}

void TAdvSpinEdit::UpdateLabel() {
  if (!FLabel) return;
  if (Parent() && FLabel->Parent() != Parent()) FLabel->SetParent(Parent());
  FLabel->SetTransparent(FLabelTransparent);
  // Assign replaces the style as well, so a bold label is noted first and made bold again
  // afterwards.
  bool bold = FLabel->Font().Style() & fsBold;
  FLabel->Font().Assign(FParentFnt ? Font() : FLabelFont);
  if (bold) FLabel->Font().SetStyle(FLabel->Font().Style() | fsBold);
  FLabel->SetCaption(FLabelCaption);
  // The size is read only after font and caption are set, since either can change it.
  const int w = FLabel->Width(), h = FLabel->Height(), m = FLabelMargin;
  const int L = Left(), T = Top(), W = Width(), H = Height();
  int top = T, left = L;
  switch (FLabelPosition) {
    case lpLeftTop: top = T; left = L - w - m; break;
    // An edit 22 high at top 50 with a label 14 high gives 50 + 4 = 54. A label taller than the
    // edit gets a negative offset and sticks out above and below.
    case lpLeftCenter: top = T + (H - h) / 2; left = L - w - m; break;
    case lpLeftBottom: top = T + H - h; left = L - w - m; break;
    case lpTopLeft: top = T - h - m; left = L; break;
    case lpBottomLeft: top = T + H + m; left = L; break;
    case lpLeftTopLeft: top = T; left = L - m; break;
    case lpLeftCenterLeft: top = T + (H - h) / 2; left = L - m; break;
    case lpLeftBottomLeft: top = T + H - h; left = L - m; break;
    case lpTopCenter: top = T - h - m; left = L + (W - w) / 2; break;
    case lpBottomCenter: top = T + H + m; left = L + (W - w) / 2; break;
  }
  FLabel->SetBounds(left, top, w, h);
  FLabel->SetVisible(Visible());
}
