// The flat look and automatic advance of the library's date-time pickers.
#include "controls/grid/editors/DatePickerBase.h"

#include "controls/grid/support/GridCommon_p.h"
#include "platform/gdi/FrameControls.h"
#include "platform/windows/ThemeParts.h"

namespace {
// Used for a disabled control under visual styles while DisabledBorder is off, and as
// DrawFlatBorder's pen while Themed is set.
constexpr TColor kThemedFrame = 0xB99D7F;

// The message that selects the first field when an AutoTab picker takes the focus.
unsigned FirstFieldMessage() {
  // The system hands out the number at run time, so it is fetched once and kept. It is no
  // compile-time constant, which is why DispatchWindowMessage compares with if and not with
  // switch.
  static const unsigned msg = RegisterWindowMessage(u"QuiltbookPickerFirstField");
  return msg;
}

// FrameRect draws with the brush and not the pen, hence the solid brush set first; the one-pixel
// frame lies inside r.
void Frame(TCanvas& c, const TRect& r, TColor color) {
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(color);
  c.FrameRect(r);
}
}  // namespace

unsigned PickerShiftFocusMessage() {
  static const unsigned msg = RegisterWindowMessage(u"DTPShiftFocus");
  return msg;
}

TFlatDateTimePicker::TFlatDateTimePicker(bool asg) : FAsg(asg) {}

void TFlatDateTimePicker::SetBorderStyleValue(int value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  Invalidate();
}

void TFlatDateTimePicker::SetBorderColorValue(TColor value) {
  FBorderColor = value;
  Invalidate();
}

void TFlatDateTimePicker::SetFlatLookValue(bool value) {
  FFlatLook = value;
  Invalidate();
}

bool TFlatDateTimePicker::IsFlatLook() const {
  // SkipsOwnBorder is not const, hence the cast. Where it returns true, as in
  // TCustomDateTimePicker, FFlatLook has no effect on the button or the frame.
  return FFlatLook && !const_cast<TFlatDateTimePicker*>(this)->SkipsOwnBorder();
}

bool TFlatDateTimePicker::Hot() const { return FMouseInside || Focused(); }

// Unlike Hot, this also needs FocusBorder, so by default DrawBorder takes its plain branch even
// under the mouse.
bool TFlatDateTimePicker::HotFocus() const { return (FMouseInside || Focused()) && FocusBorder; }

bool TFlatDateTimePicker::ThemedPainting() const { return Themed && VisualStylesActive(); }

TColor TFlatDateTimePicker::ParentBrushColor() const {
  return Parent() ? Parent()->Color() : clBtnFace;
}

void TFlatDateTimePicker::PaintBorderNow(TCanvas& c) {
  if (!IsFlatLook()) return;
  // An enabled control with neither colour set gets no frame at all, so from here DrawBorder's
  // branch for two unset colours serves a disabled control.
  if (Enabled() && FBorderColor == clNone && FocusBorderColor == clNone) return;
  DrawBorder(c);
  // Under visual styles the button face drawn by DrawButton stands alone; the raised or flat frame
  // belongs to the classic look.
  if (!ThemedPainting()) DrawButtonFrame(c);
}

void TFlatDateTimePicker::DrawBorder(TCanvas& c) {
  TRect r = ClientRect();
  if (!Enabled() && ThemedPainting() && !DisabledBorder) {
    Frame(c, r, kThemedFrame);
    return;
  }
  if (FBorderColor == clNone && FocusBorderColor == clNone) {
    const TColor outer = HotFocus() ? clBtnFace : ParentBrushColor();
    const TColor inner = Color();
    if (HotFocus()) {
      DrawEdge(*c.Handle(), r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      Frame(c, r, outer);
      Frame(c, Inflated(r, -1), inner);
    } else {
      // Two nested frames, the inner ones stopping short of the button. With a client area of 100
      // x 20 and ButtonWidth 19, the outer frame is 0,0-100,20, the next 1,1-80,19 and the
      // innermost 2,2-79,18.
      Frame(c, r, outer);
      r = Inflated(r, -1);
      r.Right -= ButtonWidth;
      Frame(c, r, outer);
      Frame(c, Inflated(r, -1), inner);
    }
    return;
  }
  // With just a focus colour set, the border shows while the control has the focus and is left
  // undrawn otherwise.
  if (FBorderColor == clNone) {
    if (FHasFocus) Frame(c, r, FocusBorderColor);
    return;
  }
  Frame(c, r, FHasFocus && FocusBorderColor != clNone ? FocusBorderColor : FBorderColor);
}

void TFlatDateTimePicker::DrawButtonFrame(TCanvas& c) {
  const int w = ClientRect().Width(), h = ClientRect().Height();
  // For a client area of 100 x 22 and ButtonWidth 19 this gives 81,2-98,20. The flat case trims it
  // to 81,3-97,19 and fills the four strips between that and the inside, 85,4-96,18.
  TRect r = Inflated(TRect{w - ButtonWidth - 2, 0, w, h}, -2);
  if (Hot()) {
    DrawEdge(*c.Handle(), r, EDGE_RAISED, BF_RECT | (DroppedDown() ? BF_FLAT : 0u));
  } else {
    // The button's inside keeps its face; the frame round it goes flat.
    const TRect inside{w - ButtonWidth + 4, 4, w - 4, h - 4};
    r.Top += 1;
    r.Bottom -= 1;
    r.Right -= 1;
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(clBtnFace);
    c.FillRect(TRect{r.Left, r.Top, r.Right, inside.Top});
    c.FillRect(TRect{r.Left, inside.Bottom, r.Right, r.Bottom});
    c.FillRect(TRect{r.Left, inside.Top, inside.Left, inside.Bottom});
    c.FillRect(TRect{inside.Right, inside.Top, r.Right, inside.Bottom});
  }
}

void TFlatDateTimePicker::DrawFlatBorder(TCanvas& c) {
  if (Ctl3D()) return;
  if (FAsg && FBorderColor == clNone) return;
  // The later tests override the earlier ones. With a parent, styles 0 and 1 end up in the
  // parent's colour and so blend in; otherwise kThemedFrame applies while Themed is set, and
  // FBorderColor when it is not.
  TColor pen = FBorderColor;
  if (FBorderStyle == 0 && Parent()) pen = ParentBrushColor();
  else if (Themed) pen = kThemedFrame;
  if (FBorderStyle == 1 && Parent()) pen = ParentBrushColor();
  const int w = Width(), h = Height();
  c.Pen().SetStyle(TPenStyle::psSolid);
  c.Pen().SetColor(pen);
  c.Polyline({{0, h}, {0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}});
  if (FBorderStyle < 2 && Parent()) c.Polyline({{1, h - 2}, {1, 1}, {w - 1, 1}});
}

// Chooses one of three looks: own colours once ButtonColor is set, else the themed part, else the
// classic scroll-bar combo button. For 100 x 22 and ButtonWidth 19, r is 84,1-99,21.
void TFlatDateTimePicker::DrawButton(TCanvas& c) {
  const int w = ClientRect().Width(), h = ClientRect().Height();
  const TRect r = Inflated(TRect{w - ButtonWidth + 2, 0, w, h}, -1);
  if (ButtonColor != clNone) {
    TColor face = ButtonColor;
    if (FHover) face = FMouseButtonDown ? ButtonColorDown : ButtonColorHot;
    // A hot or pressed colour left unset falls back to the normal face.
    if (face == clNone) face = ButtonColor;
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(face);
    c.FillRect(TRect{r.Left + 2, r.Top, r.Right, r.Bottom});
    if (ButtonBorderColor != clNone) {
      c.Pen().SetColor(ButtonBorderColor);
      c.MoveTo(r.Left, r.Top);
      c.LineTo(r.Left, r.Bottom);
    }
    const TColor arrow = FMouseButtonDown && ButtonTextColorDown != clNone ? ButtonTextColorDown
                         : ButtonTextColor != clNone                     ? ButtonTextColor
                                                                          : clBlack;
    c.Brush().SetColor(arrow);
    c.Pen().SetColor(arrow);
    c.Polygon({{r.Left + 5, r.Top + 7}, {r.Left + 11, r.Top + 7}, {r.Left + 8, r.Top + 10}});
  } else if (ThemedPainting()) {
    // Pressed needs both the mouse button held and the calendar open; Hot needs the pointer over
    // the button with neither of the two.
    TThemeState state = TThemeState::Normal;
    if (!Enabled()) state = TThemeState::Disabled;
    else if (FMouseButtonDown && DroppedDown()) state = TThemeState::Pressed;
    else if (FHover && !FMouseButtonDown && !DroppedDown()) state = TThemeState::Hot;
    TPixelImage face(r.Width(), r.Height());
    const TRect local{0, 0, r.Width(), r.Height()};
    DrawThemePart(face, local, local, TThemePart::ComboDropDown, state);
    TBitmap bmp;
    bmp.SetImage(face);
    c.Draw(r.Left, r.Top, bmp);
  } else {
    DrawFrameControl(*c.Handle(), r, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (Enabled() ? DFCS_FLAT : DFCS_INACTIVE));
  }
}

void TFlatDateTimePicker::Paint() {
  // The inherited picture comes first and everything else is laid over it: button background,
  // button, flat border, and last the frames of PaintBorderNow. With Ctl3D on and no flat look,
  // the inherited picture stays as it is.
  TDateTimePicker::Paint();
  TCanvas& c = Canvas();
  if (!(Ctl3D() && !FFlatLook)) {
    if (IsFlatLook() && Kind() != dtkTime) {
      const int w = ClientRect().Width(), h = ClientRect().Height();
      c.Brush().SetStyle(TBrushStyle::bsSolid);
      // Clears the inherited button before DrawButton paints the new one. At width 100 the themed
      // fill starts at 66 for the FAsg variant and at 77 for the other.
      c.Brush().SetColor(Color());
      if (ThemedPainting())
        c.FillRect(TRect{w - ButtonWidth - (FAsg ? 15 : 4), 1, w, h});
      else
        c.FillRect(TRect{w - ButtonWidth - 2, 4, w - 2, h - 4});
      DrawButton(c);
    }
    if (!FAsg && !Ctl3D()) DrawFlatBorder(c);
  }
  PaintBorderNow(c);
}

void TFlatDateTimePicker::MouseEnter() {
  TDateTimePicker::MouseEnter();
  if (!FMouseInside && Enabled()) {
    FMouseInside = true;
    PaintBorder();
  }
}

void TFlatDateTimePicker::MouseLeave() {
  TDateTimePicker::MouseLeave();
  // Enabled is not asked here, unlike in MouseEnter, so a control disabled under the pointer still
  // drops its hot state.
  if (FMouseInside) {
    FMouseInside = false;
    PaintBorder();
  }
  FHover = false;
  Invalidate();
}

void TFlatDateTimePicker::MouseMove(TShiftState shift, int x, int y) {
  TDateTimePicker::MouseMove(shift, x, y);
  // Both bounds are exclusive: with Width 100 and ButtonWidth 19, x from 82 to 99 counts as over
  // the button. Repainting just on a change keeps mouse moves cheap.
  const bool hover = Width() - ButtonWidth < x && x < Width();
  if (hover != FHover) {
    FHover = hover;
    Invalidate();
  }
}

void TFlatDateTimePicker::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Set before the inherited call, so code run from there already sees the button as down.
  FMouseButtonDown = true;
  TDateTimePicker::MouseDown(button, shift, x, y);
  Invalidate();
}

void TFlatDateTimePicker::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  FMouseButtonDown = false;
  TDateTimePicker::MouseUp(button, shift, x, y);
  Invalidate();
}

void TFlatDateTimePicker::DoEnter() {
  TDateTimePicker::DoEnter();
  FHasFocus = true;
  PaintBorder();
}

void TFlatDateTimePicker::DoExit() {
  TDateTimePicker::DoExit();
  FHasFocus = false;
  PaintBorder();
}

// With Ctl3D on, Paint adds its own drawing just when FlatLook is set.
TAsgDateTimePicker::TAsgDateTimePicker() : TFlatDateTimePicker(true) { SetCtl3D(true); }

void TAsgDateTimePicker::SetBorderColor(TColor value) { SetBorderColorValue(value); }

void TAsgDateTimePicker::SetFlatLook(bool value) { SetFlatLookValue(value); }

// With Ctl3D off, Paint reaches DrawFlatBorder on every pass, whatever FlatLook says.
TCustomDateTimePicker::TCustomDateTimePicker() : TFlatDateTimePicker(false) {
  SetCtl3D(false);
  FBorderColor = clBlack;
}

void TCustomDateTimePicker::KeyPress(char16_t& key) {
  // Tested before the inherited call, which receives key by reference and may change it. The time
  // is also taken before that call, so it is the value before the digit.
  const bool digit = key >= u'0' && key <= u'9';
  if (digit && Kind() == dtkTime) DecodeTime(DateTime(), FHour, FMinute, FSecond, FMillisecond);
  TFlatDateTimePicker::KeyPress(key);
  // Posted and not called directly, so that ShiftFocus compares after the digit has been handled.
  if (digit && FAutoTab) PostMessage(PickerShiftFocusMessage());
}

void TCustomDateTimePicker::ShiftFocus() {
  if (Kind() != dtkTime) return;
  int h, n, s, ms;
  DecodeTime(DateTime(), h, n, s, ms);
  // Compares with the time KeyPress kept: 10:20:00 before and 10:35:00 after moves on, while a
  // digit that leaves the time equal stays in its field. Milliseconds are not compared.
  if (h != FHour || n != FMinute || s != FSecond) PostKeyDown(VK_RIGHT);
}

void TCustomDateTimePicker::DoEnter() {
  // The first field is selected as by a click at its start.
  if (FAutoTab) PostMessage(FirstFieldMessage());
  TFlatDateTimePicker::DoEnter();
}

void TCustomDateTimePicker::DispatchWindowMessage(unsigned msg, std::intptr_t wParam,
                                                  std::intptr_t lParam) {
  if (msg == PickerShiftFocusMessage()) {
    ShiftFocus();
    return;
  }
  if (msg == FirstFieldMessage()) {
    // The press is paired with a release, so the control is not left with the button held.
    SimulateMouseDown(*this, TMouseButton::mbLeft, 2, 2);
    SimulateMouseUp(*this, TMouseButton::mbLeft, 2, 2);
    return;
  }
  TFlatDateTimePicker::DispatchWindowMessage(msg, wParam, lParam);
}
