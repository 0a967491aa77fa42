// The spin button pair and its auto-repeat buttons.
#include "controls/panels/AdvSpinButton.h"

#include "controls/foundation/StyleDetection.h"
#include "controls/foundation/ThemeBinding.h"
#include "platform/gdi/FrameControls.h"

#include <algorithm>

namespace {
// Background of the default glyphs and also the colour Paint treats as transparent, so the two
// uses must stay the same.
constexpr TColor clOlive = 0x008080;

void Triangle(TCanvas& c, std::vector<TPoint> pts, TColor colour) {
  c.Pen().SetColor(colour);
  c.Brush().SetColor(colour);
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Polygon(pts);
}
}  // namespace

void LoadSpinGlyph(TBitmap& b, bool up) {
  b.SetSize(9, 6);
  TPixelImage& img = b.Image();
  img.Fill(ColorToArgb(clOlive));
  for (int row = 0; row < 4; ++row) {
    // Drawn from the tip to the base: the up glyph fills y = 1 to 4, the down glyph 4 to 1, and
    // row 3 covers x = 1 to 7. The outer rows and columns stay olive.
    int y = up ? 1 + row : 4 - row;
    int half = row;  // 1, 3, 5, 7 pixels
    for (int x = 4 - half; x <= 4 + half; ++x) img.SetPixel(x, y, 0xFF000000u);
  }
  b.Modified();
}

// ---- the auto-repeat button

TAdvTimerSpeedButton::TAdvTimerSpeedButton(TAdvSpinButton* owner) : FOwner(owner) {
  FIsWinXP = IsWinXPOrLater();
  SetColor(clBtnFace);
}

TAdvTimerSpeedButton::~TAdvTimerSpeedButton() = default;

void TAdvTimerSpeedButton::Click() {
  TCustomControl::Click();
  if (FOwner) FOwner->ButtonClick(this);
}

void TAdvTimerSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  FPressed = true;
  FDownShown = true;
  if (FOwner) FOwner->ButtonMouseDown(this);
  if (FTimeBtnState & tbAllowTimer) {
    if (!FRepeatTimer) {
      FRepeatTimer = std::make_unique<TTimer>();
      FRepeatTimer->OnTimer = [this](TTimer*) { TimerExpired(); };
    }
    // Set again on each left press, because TimerExpired leaves the interval at 100.
    FRepeatTimer->SetInterval(400);
    FRepeatTimer->SetEnabled(true);
  }
  Invalidate();
  if (Parent()) Parent()->Invalidate();
}

// Dragging off the pressed button does not stop the timer; TimerExpired checks FDownShown and
// skips the click, so the repeats go on when the pointer returns.
void TAdvTimerSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (!FPressed) return;
  bool inside = ClientRect().Contains(x, y);
  if (inside != FDownShown) {
    FDownShown = inside;  // off the button: the repeats pause
    Invalidate();
  }
}

void TAdvTimerSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  FPressed = false;
  FDownShown = false;
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  Invalidate();
  if (Parent()) Parent()->Invalidate();
}

void TAdvTimerSpeedButton::TimerExpired() {
  FRepeatTimer->SetInterval(100);
  if (FDownShown && FPressed) {
    try {
      Click();
    } catch (...) {
      // A handler that throws would otherwise be called again every 100 ms while the button is
      // held.
      FRepeatTimer->SetEnabled(false);
      throw;
    }
  }
}

void TAdvTimerSpeedButton::MouseEnter() {
  TCustomControl::MouseEnter();
  FHasMouse = true;
  Invalidate();
}

void TAdvTimerSpeedButton::MouseLeave() {
  TCustomControl::MouseLeave();
  FHasMouse = false;
  Invalidate();
}

// There are three ways to draw, and the first match wins: custom colours when the owner's
// ButtonColor is set, the system theme, then classic drawing. The glyph bitmap is used just in the
// last, for up and down buttons; the other ways bring their own arrows.
void TAdvTimerSpeedButton::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  const int L = r.Left, T = r.Top, R = r.Right;
  c.Pen().SetWidth(1);
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  if (FOwner && FOwner->ButtonColor != clNone) {
    TColor fill = FDownShown   ? FOwner->ButtonColorDown
                  : FHasMouse ? FOwner->ButtonColorHot
                              : FOwner->ButtonColor;
    c.Pen().SetColor(fill);
    c.Brush().SetColor(fill);
    c.Rectangle(r);
    switch (FButtonDirection) {
      case bdLeft: Triangle(c, {{L + 5, T + 5}, {L + 3, T + 7}, {L + 5, T + 9}}, clBlack); break;
      case bdRight: Triangle(c, {{L + 3, T + 5}, {L + 5, T + 7}, {L + 3, T + 9}}, clBlack); break;
      case bdUp: Triangle(c, {{L + 4, T + 4}, {L + 8, T + 4}, {L + 6, T + 2}}, clBlack); break;
      case bdDown: Triangle(c, {{L + 4, T + 2}, {L + 8, T + 2}, {L + 6, T + 4}}, clBlack); break;
    }
    return;
  }
  (void)R;
  // The toolbar states serve for the spin parts because both number normal, hot, pressed and
  // disabled from 1 to 4.
  int state = !Enabled() ? TS_DISABLED : FDownShown ? TS_PRESSED : FHasMouse ? TS_HOT : TS_NORMAL;
  if (FIsWinXP && IsThemeActive()) {
    HTHEME theme = OpenThemeData(FOwner, u"spin");
    int part = SPNP_UP;
    TRect tr = r;
    switch (FButtonDirection) {
      case bdUp: part = SPNP_UP; tr.Top -= 1; break;
      case bdDown: part = SPNP_DOWN; break;
      case bdRight: part = SPNP_UPHORZ; break;
      case bdLeft: part = SPNP_DOWNHORZ; break;
    }
    DrawThemeBackground(theme, c, part, state, tr);
    CloseThemeData(theme);
    return;
  }
  TDeviceContext* dc = c.Handle();
  if (!dc) return;
  if (FButtonDirection == bdLeft || FButtonDirection == bdRight) {
    unsigned flags = FButtonDirection == bdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
    if (FDownShown) flags |= DFCS_PUSHED;
    if (!Enabled()) flags |= DFCS_INACTIVE;
    if (FFlat) flags |= DFCS_FLAT;
    DrawFrameControl(*dc, r, DFC_SCROLL, flags);
    return;
  }
  // the speed button with its glyph
  c.Brush().SetColor(clBtnFace);
  c.FillRect(r);
  TRect edge = r;
  if (!FFlat || FHasMouse || FDownShown)
    DrawEdge(*dc, edge, FDownShown ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  if (!FGlyph.Empty()) {
    // FGlyph is a strip of FNumGlyphs equal images side by side, of which the first is drawn. A 9
    // pixel glyph on a 15 pixel wide button sits at x = 3, or at 4 while pressed.
    int gw = FGlyph.Width() / std::max(1, FNumGlyphs), gh = FGlyph.Height();
    int x = (r.Width() - gw) / 2 + (FDownShown ? 1 : 0);
    int y = (r.Height() - gh) / 2 + (FDownShown ? 1 : 0);
    TBitmap part(gw, gh);
    part.Canvas().CopyRect({0, 0, gw, gh}, FGlyph.Canvas(), {0, 0, gw, gh});
    part.SetTransparentColor(clOlive);
    part.SetTransparentMode(TTransparentMode::tmFixed);
    part.SetTransparent(true);
    c.Draw(x, y, part);
  }
}

// ---- the pair

TAdvSpinButton::TAdvSpinButton() {
  FUpButton = std::make_unique<TAdvTimerSpeedButton>(this);
  FDownButton = std::make_unique<TAdvTimerSpeedButton>(this);
  for (TAdvTimerSpeedButton* b : {FUpButton.get(), FDownButton.get()}) {
    b->SetParent(this);
    b->SetTimeBtnState(tbAllowTimer);
  }
  LoadSpinGlyph(FUpButton->Glyph(), true);
  LoadSpinGlyph(FDownButton->Glyph(), false);
  FUpButton->SetButtonDirection(bdUp);
  FDownButton->SetButtonDirection(bdDown);
  // Comes after both buttons exist, because AdjustSize places them and does nothing while one is
  // missing.
  SetBounds(0, 0, 15, 25);
  // The focus and key code uses this pointer without a null check, so it must be set from here on.
  FFocusedButton = FUpButton.get();
}

// Takes the buttons off this parent first; the smart pointers free them afterwards.
TAdvSpinButton::~TAdvSpinButton() {
  FUpButton->SetParent(static_cast<TCustomControl*>(nullptr));
  FDownButton->SetParent(static_cast<TCustomControl*>(nullptr));
}

// Raises the width to the minimum through the reference, so the caller passes the corrected size
// on. Vertically, H = 25 gives half = 13: the up button takes 12 rows and the down button the 13
// below.
void TAdvSpinButton::AdjustSize(int& W, int& H) {
  if (!FUpButton || !FDownButton) return;
  if (FDirection == spVertical) {
    W = std::max(W, 15);
    int half = (H + 2) / 2;
    FUpButton->SetBounds(0, 0, W, half - 1);
    FDownButton->SetBounds(0, FUpButton->Height(), W, half);
  } else {
    W = std::max(W, 20);
    FDownButton->SetBounds(0, 0, W / 2, H);
    FUpButton->SetBounds(W / 2 + 1, 0, W / 2, H);
  }
}

void TAdvSpinButton::SetBounds(int left, int top, int width, int height) {
  AdjustSize(width, height);
  TCustomControl::SetBounds(left, top, width, height);
}

// The up button becomes the right one and the down button the left. The width goes back to the
// minimum of the new direction, 20 or 15, and the height is kept.
void TAdvSpinButton::SetDirection(TSpinDirection value) {
  if (value == FDirection) return;
  FDirection = value;
  if (value == spHorizontal) {
    FUpButton->SetButtonDirection(bdRight);
    FDownButton->SetButtonDirection(bdLeft);
    SetBounds(Left(), Top(), 20, Height());
  } else {
    FUpButton->SetButtonDirection(bdUp);
    FDownButton->SetButtonDirection(bdDown);
    SetBounds(Left(), Top(), 15, Height());
  }
}

void TAdvSpinButton::SetUpGlyph(const TBitmap* value) {
  if (value) {
    // A supplied bitmap leaves the glyph count as it was, so a strip needs SetUpNumGlyphs as well.
    FUpButton->Glyph().Assign(*value);
  } else {
    LoadSpinGlyph(FUpButton->Glyph(), true);
    FUpButton->SetNumGlyphs(1);
  }
  FUpButton->Invalidate();
}

void TAdvSpinButton::SetDownGlyph(const TBitmap* value) {
  if (value) {
    FDownButton->Glyph().Assign(*value);
  } else {
    LoadSpinGlyph(FDownButton->Glyph(), false);
    FDownButton->SetNumGlyphs(1);
  }
  FDownButton->Invalidate();
}

// Last stop of a click, whether from a repeat or a key: the button's Click calls here, and the
// pointer tells up from down.
void TAdvSpinButton::ButtonClick(TAdvTimerSpeedButton* button) {
  if (button == FUpButton.get()) {
    if (OnUpClick) OnUpClick(this);
  } else if (OnDownClick) {
    OnDownClick(this);
  }
}

void TAdvSpinButton::ButtonMouseDown(TAdvTimerSpeedButton* button) {
  // Runs before any focus change, so that DoEnter puts tbFocusRect on the pressed button and not
  // on the previous one.
  SetFocusBtn(button);
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->Enabled() &&
      !FFocusControl->Focused())
    FFocusControl->SetFocus();
  else if (TabStop() && !Focused() && Enabled())
    SetFocus();
}

// Moves the focus mark from one button to the other. Without the focus the new button is just
// remembered and DoEnter marks it later; DoExit takes the mark away again.
void TAdvSpinButton::SetFocusBtn(TAdvTimerSpeedButton* button) {
  if (!TabStop() || !Enabled() || button == FFocusedButton) return;
  FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() & ~tbFocusRect);
  FFocusedButton = button;
  if (Focused()) {
    FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() | tbFocusRect);
    Invalidate();
  }
}

void TAdvSpinButton::DoEnter() {
  FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() | tbFocusRect);
  FFocusedButton->Invalidate();
  TCustomControl::DoEnter();
}

void TAdvSpinButton::DoExit() {
  FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() & ~tbFocusRect);
  FFocusedButton->Invalidate();
  TCustomControl::DoExit();
}

// Space clicks the button used last, while the arrows first make their own button the focused one.
// All three go through Click, so the owner's events fire as they do for a repeat.
void TAdvSpinButton::KeyDown(TKey& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  switch (key) {
    case VK_SPACE: FFocusedButton->Click(); break;
    case VK_UP:
      SetFocusBtn(FUpButton.get());
      FUpButton->Click();
      break;
    case VK_DOWN:
      SetFocusBtn(FDownButton.get());
      FDownButton->Click();
      break;
    default: break;
  }
}
