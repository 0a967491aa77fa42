// The drop-down's pop-up window and its arrow button.
#include "controls/dropdown/DropDownForm.h"

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/DropDownDrawing.h"
#include "controls/foundation/StyleDetection.h"
#include "controls/foundation/ThemeBinding.h"
#include "platform/gdi/FrameControls.h"

#include <algorithm>
#include <chrono>

std::uint32_t DropDownTickCount() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// ---- the surface

void TDropDownSurface::Paint() { FForm->PaintBackground(Canvas()); }

bool TDropDownSurface::DoMouseWheel(TShiftState, int delta, TPoint) {
  TAdvCustomDropDown* dd = FForm->OwnerDropDown;
  if (!dd) return false;
  if (delta < 0) dd->DropDownFormMouseWheelDown();
  else if (delta > 0) dd->DropDownFormMouseWheelUp();
  // The wheel counts as handled whenever there is an owner, even for a delta of 0.
  return true;
}

// The bars take their strips first and the hosted control gets what is left. At 200 x 150 with
// border 1 and two visible bars of 20, the inner area is (1, 1) to (199, 149) and the control
// lands at (1, 21) with 198 x 108.
void TDropDownSurface::Arrange() {
  TAdvCustomDropDown* dd = FForm->OwnerDropDown;
  if (!dd) return;
  const int bw = std::max(0, dd->DropDownBorderWidth);
  TRect inner{bw, bw, Width() - bw, Height() - bw};
  if (TAdvHeader* h = FForm->HeaderBar(); h && h->Visible()) {
    h->SetBounds(inner.Left, inner.Top, inner.Width(), h->Height());
    inner.Top += h->Height();
  }
  if (TAdvFooter* f = FForm->FooterBar(); f && f->Visible()) {
    f->SetBounds(inner.Left, inner.Bottom - f->Height(), inner.Width(), f->Height());
    inner.Bottom -= f->Height();
  }
  // A closed pop-up leaves the control its own size: the next opening is sized from it.
  if (TCustomControl* c = dd->DropDownControl(); c && c->Parent() == this && FForm->IsOpen())
    c->SetBounds(inner.Left, inner.Top, std::max(0, inner.Width()), std::max(0, inner.Height()));
}

// ---- the pop-up

TDropDownForm::TDropDownForm() : FSurface(std::make_unique<TDropDownSurface>(this)) {
  SetPopup();
  FSurface->SetParent(this);
  OnResize = [this] { FSurface->SetBounds(0, 0, ClientWidth(), ClientHeight()); };
  OnHide = [this] {
    // A pop-up that is not open has nothing to report, so a further hide does not reach the owner
    // again.
    if (!FOpen) return;
    if (FClosing) {
      // Cleared before the owner is told, so a Deactivate called from its handler returns at once,
      // and Close does not report a second time.
      FOpen = false;
      if (OwnerDropDown) OwnerDropDown->DropDownFormHidden();
    } else {
      // The window system hid the pop-up: a click outside took the activation.
      Deactivate();
    }
  };
  // The form sees keys before its focused child does, which is why both key handlers first check
  // whether the hosted control has the focus.
  KeyPreview = true;
  OnKeyDown = [this](TKey& key, TShiftState shift) {
    // Keys of the pop-up's own control reach the edit through the control's handlers.
    if (!OwnerDropDown || !FOpen) return;
    if (TCustomControl* c = OwnerDropDown->DropDownControl(); c && c->Focused()) return;
    OwnerDropDown->DropDownFormKeyDown(key, shift);
  };
  OnKeyPress = [this](char16_t& key) {
    if (!OwnerDropDown || !FOpen) return;
    if (TCustomControl* c = OwnerDropDown->DropDownControl(); c && c->Focused()) return;
    OwnerDropDown->DropDownFormKeyPress(key);
  };
}

TDropDownForm::~TDropDownForm() {
  // The handlers capture this and use the surface and the owner, so they are dropped before
  // anything is torn down.
  OnHide = nullptr;
  OnResize = nullptr;
  OnKeyDown = nullptr;
  OnKeyPress = nullptr;
  // The hosted control is detached while the surface still exists; otherwise it would keep a
  // parent that is about to be destroyed. A control that has since moved to another parent is left
  // alone.
  if (OwnerDropDown)
    if (TCustomControl* c = OwnerDropDown->DropDownControl(); c && c->Parent() == FSurface.get())
      c->SetParent(static_cast<TCustomControl*>(nullptr));
  // The bars are children of the surface and therefore go before it.
  FHeaderBar.reset();
  FFooterBar.reset();
  FSurface.reset();
}

void TDropDownForm::Open() {
  const TRect b = BoundsRect();
  // Must come before Arrange, which gives the hosted control its bounds only while the pop-up is
  // open. Showing comes last, so the window appears already laid out.
  FOpen = true;
  FSurface->SetBounds(0, 0, b.Width(), b.Height());
  FSurface->Arrange();
  SetDropShadow(DropShadowOn);
  Show();
}

void TDropDownForm::Close() {
  // Makes the OnHide handler take its closing branch. Without the flag, Hide would end in
  // Deactivate and ask the owner to hide the pop-up once more.
  FClosing = true;
  if (Visible()) Hide();
  FClosing = false;
  // When OnHide has run during Hide, FOpen is already false and this is skipped, so the owner gets
  // a single notice either way.
  if (FOpen) {  // the window system never showed it
    FOpen = false;
    if (OwnerDropDown) OwnerDropDown->DropDownFormHidden();
  }
}

void TDropDownForm::Deactivate() {
  if (IgnoreActivation || !FOpen) return;
  // Stored before the owner is asked to hide, so its code already finds the new time.
  LastDeactivateTick = DropDownTickCount();
  if (OwnerDropDown) OwnerDropDown->DoHideDropDown(CloseCancels);
  else Close();
}

// The top left corner stays put and the size has a floor of 80 x 50: a request for 60 x 200 gives
// 80 x 200. The notice goes out last, when the layout is already final.
void TDropDownForm::UserResize(int width, int height) {
  const TRect b = BoundsRect();
  width = std::max(80, width);
  height = std::max(50, height);
  SetBounds(b.Left, b.Top, width, height);
  FSurface->SetBounds(0, 0, width, height);
  FSurface->Arrange();
  if (ResizingNotice) ResizingNotice();
}

void TDropDownForm::UpdateBars() {
  TAdvCustomDropDown* dd = OwnerDropDown;
  if (!dd) return;
  // Header and footer bars have different types, so the lambda is generic and takes the class to
  // create from the smart pointer itself.
  auto update = [&](auto& bar, auto& appearance, auto& drawEvent, auto& textEvent) {
    using Bar = typename std::remove_reference_t<decltype(bar)>::element_type;
    // A bar is created the first time its appearance is visible, and afterwards only hidden, not
    // destroyed. The appearance's Height is read here alone, so a later change does not reach an
    // existing bar through this method.
    if (!bar && appearance.Visible()) {
      bar = std::make_unique<Bar>();
      bar->SetParent(FSurface.get());
      bar->SetHeight(appearance.Height);
    }
    if (!bar) return;
    bar->SetDropDown(dd);
    bar->BuildButtons();
    bar->SetVisible(appearance.Visible());
    bar->OnDrawBackground = drawEvent;
    bar->OnGetText = textEvent;
    bar->Invalidate();
  };
  update(FHeaderBar, dd->DropDownHeader(), dd->OnDrawHeader, dd->OnGetHeaderText);
  update(FFooterBar, dd->DropDownFooter(), dd->OnDrawFooter, dd->OnGetFooterText);
  // Showing or hiding a bar changes the room left for the hosted control.
  FSurface->Arrange();
}

void TDropDownForm::PaintBackground(TCanvas& canvas) {
  TAdvCustomDropDown* dd = OwnerDropDown;
  if (!dd) return;
  const int bw = dd->DropDownBorderWidth;
  const TRect client{0, 0, FSurface->Width(), FSurface->Height()};
  const TRect r{client.Left + bw, client.Top + bw, client.Right - bw, client.Bottom - bw};
  if (dd->DropDownColor != clNone && dd->DropDownColorTo != clNone) {
    DrawStepGradient(canvas, dd->DropDownColor, dd->DropDownColorTo,
                     dd->DropDownGradient == gdHorizontal, r, 80);
  } else if (dd->DropDownColor != clNone) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(dd->DropDownColor);
    canvas.FillRect(r);
  }
  if (bw > 0) {
    canvas.Pen().SetWidth(bw);
    canvas.Pen().SetColor(dd->DropDownBorderColor);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    // A pen thicker than one pixel is centred on its path, so the start moves in by half the
    // width: 1 for a border of 2, 0 for a border of 1. Rectangle leaves out the right and bottom
    // edges, which puts a thin frame on the outermost pixels.
    canvas.Rectangle(client.Left + bw / 2, client.Top + bw / 2, client.Right, client.Bottom);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Pen().SetWidth(1);
  }
}

// ---- the arrow button

TDropDownEditButton::TDropDownEditButton(TAdvCustomDropDown* dropDown)
    : FDropDown(dropDown), FSpeedButton(std::make_unique<TAdvDropDownSpeedButton>(this)) {
  FSpeedButton->SetParent(this);
  SetCursor(crArrow);
  // The 16 has no effect: SetBounds below ignores the width it is given and takes FButtonWidth.
  SetBounds(0, 0, 16, 25);
}

void TDropDownEditButton::SetButtonWidth(int value) {
  // Stored first, because SetBounds reads the width from the field and not from its argument.
  FButtonWidth = value;
  SetBounds(Left(), Top(), value, Height());
}

// The width parameter is unnamed on purpose of the layout rule: whoever places the button sets
// position and height, while its width changes through SetButtonWidth.
void TDropDownEditButton::SetBounds(int left, int top, int, int height) {
  TCustomControl::SetBounds(left, top, FButtonWidth, height);
  FSpeedButton->SetBounds(0, 0, FButtonWidth, Height());
}

void TDropDownEditButton::Resize() {
  FSpeedButton->SetBounds(0, 0, FButtonWidth, Height());
  TCustomControl::Resize();
}

void TDropDownEditButton::SetEnabled(bool value) {
  TCustomControl::SetEnabled(value);
  // Passed on to the inner button as well, since that is the control which covers this one and
  // receives the mouse.
  FSpeedButton->SetEnabled(value);
  FSpeedButton->Invalidate();
}

void TDropDownEditButton::SetButtonCaption(const String& value) {
  FSpeedButton->Caption = value;
  FSpeedButton->Invalidate();
}

TAdvDropDownSpeedButton::TAdvDropDownSpeedButton(TDropDownEditButton* host) : FHost(host) {
  FThemesAvailable = IsComCtl6OrLater();
  SetCursor(crArrow);
}

void TAdvDropDownSpeedButton::SetButtonStyle(TButtonStyle value) {
  FButtonStyle = value;
  Invalidate();
}

void TAdvDropDownSpeedButton::SetFocused(bool value) {
  if (FFocused == value) return;
  FFocused = value;
  Invalidate();
}

void TAdvDropDownSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    FDown = true;
    Invalidate();
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TAdvDropDownSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Remembered before the flag is cleared, so that a release counts as a click only when the press
  // began on this button.
  const bool wasDown = FDown;
  if (button == TMouseButton::mbLeft) {
    FDown = false;
    Invalidate();
  }
  TCustomControl::MouseUp(button, shift, x, y);
  // Comes last, after the button is up again and the inherited handling is done, so a handler that
  // opens the pop-up does not find the button still pressed.
  if (button == TMouseButton::mbLeft && wasDown && FHost->OnButtonClick) FHost->OnButtonClick(FHost);
}

void TAdvDropDownSpeedButton::MouseEnter() {
  FMouseInside = true;
  Invalidate();
  TCustomControl::MouseEnter();
}

void TAdvDropDownSpeedButton::MouseLeave() {
  FMouseInside = false;
  Invalidate();
  TCustomControl::MouseLeave();
}

void TAdvDropDownSpeedButton::Paint() {
  if (FButtonStyle == bsDropDown) PaintArrow();
  else PaintPushButton();
}

// The first look that applies wins: a flat face when FaceColor is set, then a glyph, then the
// system theme, and last the classic raised face.
void TAdvDropDownSpeedButton::PaintArrow() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  const TDropDownEditButton& h = *FHost;
  TAdvCustomDropDown* dd = h.FDropDown;
  // A read-only drop-down shows a disabled arrow too, although the button itself may be enabled;
  // PaintPushButton looks at the button alone.
  const bool enabled = h.Enabled() && (!dd || (dd->Enabled() && !dd->ReadOnly()));
  // Fixed client coordinates: the triangle spans x 5 to 11 around 8, the middle of a 16 pixel
  // button, and does not move with the size.
  const std::vector<TPoint> arrow{{5, 7}, {11, 7}, {8, 10}};
  if (h.FaceColor != clNone) {
    TColor face = h.FaceColor, pen = h.ArrowColor;
    // Face and arrow colour change as a pair, and only when that state has a face colour. Pressed
    // is tested after hot, so it wins while the mouse is inside.
    if (FMouseInside && h.FaceColorHot != clNone) face = h.FaceColorHot, pen = h.ArrowColorHot;
    if (FDown && h.FaceColorDown != clNone) face = h.FaceColorDown, pen = h.ArrowColorDown;
    // Only an arrow without a colour of its own turns grey when disabled; a chosen colour is kept.
    if (pen == clNone) pen = enabled ? clBlack : clGray;
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(face);
    c.FillRect(r);
    if (dd && dd->BorderColor() != clNone) {
      c.Pen().SetColor(dd->BorderColor());
      c.MoveTo(0, 0);
      c.LineTo(0, Height());
    }
    c.Pen().SetColor(pen);
    c.Brush().SetColor(pen);
    c.Polygon(arrow);
    return;
  }
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(dd ? dd->Color() : clWindow);
  c.FillRect(r);
  if (!FGlyph.Empty()) {
    c.Brush().SetColor(clBtnFace);
    c.Pen().SetColor(clGray);
    c.Rectangle(r);
    FGlyph.SetTransparent(true);
    c.Draw(0, 0, FGlyph);
    return;
  }
  if (FThemesAvailable && IsThemeActive()) {
    // Disabled beats pressed, and pressed beats hot. The toolbar's TS_ constants serve here
    // because normal, hot, pressed and disabled have the same numbers, 1 to 4, for the combo box
    // button and the push button.
    const int state = !enabled ? TS_DISABLED : FDown ? TS_PRESSED : FMouseInside ? TS_HOT : TS_NORMAL;
    HTHEME theme = OpenThemeData(this, u"combobox");
    // Starts one pixel in, so the leftmost column keeps the edit's colour filled in above.
    DrawThemeBackground(theme, c, CP_DROPDOWNBUTTON, state, {r.Left + 1, r.Top, r.Right, r.Bottom});
    CloseThemeData(theme);
    return;
  }
  // The classic raised face with the combo box's arrow.
  c.Brush().SetColor(clBtnFace);
  c.FillRect(r);
  if (c.Handle()) {
    TRect e = r;
    DrawEdge(*c.Handle(), e, FDown ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  }
  // Covers the outer top and left edge lines with the face colour, then draws white lines one
  // pixel further in, which moves the highlight inward.
  c.Pen().SetColor(clBtnFace);
  c.MoveTo(Width() - 2, 0);
  c.LineTo(0, 0);
  c.LineTo(0, Height() - 1);
  c.Pen().SetColor(clWhite);
  c.MoveTo(Width() - 3, 1);
  c.LineTo(1, 1);
  c.LineTo(1, Height() - 2);
  const TColor ink = enabled ? clBlack : clGray;
  c.Pen().SetColor(ink);
  c.Brush().SetColor(ink);
  c.Polygon(arrow);
}

void TAdvDropDownSpeedButton::PaintPushButton() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  const bool enabled = FHost->Enabled();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(clBtnFace);
  c.FillRect(r);
  if (FThemesAvailable && IsThemeActive()) {
    const int state = !enabled ? TS_DISABLED : FDown ? TS_PRESSED : FMouseInside ? TS_HOT : TS_NORMAL;
    HTHEME theme = OpenThemeData(this, u"button");
    // One pixel larger than the control each way, so the last column and row of the themed frame
    // fall outside it.
    DrawThemeBackground(theme, c, BP_PUSHBUTTON, state, {0, 0, Width() + 1, Height() + 1});
    CloseThemeData(theme);
  } else if (c.Handle()) {
    DrawEdge(*c.Handle(), r, FDown ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  }
  if (!FGlyph.Empty()) {
    FGlyph.SetTransparent(true);
    // Centred, and shifted by one pixel right and down while pressed: a 16 pixel glyph in a height
    // of 25 sits at 4, or at 5 when down.
    c.Draw((Width() - FGlyph.Width()) / 2 + (FDown ? 1 : 0),
           (Height() - FGlyph.Height()) / 2 + (FDown ? 1 : 0), FGlyph);
  } else if (!Caption.empty()) {
    if (FHost->FDropDown) c.Font().Assign(FHost->FDropDown->Font());
    // The clear brush makes DrawImageAndCaption write without a background, so the face stays
    // visible. With no image passed, the caption is centred horizontally as well.
    c.Brush().SetStyle(TBrushStyle::bsClear);
    TRect t{r.Left + 3, r.Top + 1, r.Right - 3, r.Bottom - 1};
    if (FDown) t = {t.Left + 1, t.Top + 1, t.Right + 1, t.Bottom + 1};
    DrawImageAndCaption(c, t, Caption, -1, nullptr);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
  }
}
