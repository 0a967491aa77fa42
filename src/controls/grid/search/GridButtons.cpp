// The search panel's speed button and check box.
#include "controls/grid/search/GridButtons.h"

#include "controls/foundation/ThemeBinding.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/FrameControls.h"
#include "platform/runtime/MathUtils.h"
#include "platform/windows/Menus.h"

#include <algorithm>
#include <cstdint>

namespace {

// Draws and runs two mouse-driven controls whose input handlers change a few state fields and call
// Invalidate, leaving the drawing to the next Paint. In the button, FDown holds the lasting
// checked or grouped state, while FState holds the momentary look that Paint corrects and then
// hands to PaintFace and PaintGlyphAndCaption. A press only arms a control. The release inside it
// changes the state first and fires the click afterwards, so a click handler reads the new value.
// Both classes override Click with an empty body, so clicks go out through the base class's Click,
// called by name.
constexpr int kDropDownWidth = 12;
constexpr int kGradientSteps = 16;

// The glyph's opaque pixels onto the canvas at (X, Y).
void DrawGlyph(TCanvas& Canvas, const TPixelImage& Glyph, int X, int Y) {
  // Alpha is a yes-or-no test here: pixels of 0x80 and above are copied in full, the rest leave
  // the canvas as it was, and nothing is blended.
  for (int y = 0; y < Glyph.Height(); ++y)
    for (int x = 0; x < Glyph.Width(); ++x) {
      const std::uint32_t p = Glyph.Pixel(x, y);
      if ((p >> 24) >= 0x80) Canvas.SetPixel(X + x, Y + y, static_cast<TColor>(ArgbToColorRef(p)));
    }
}

struct TButtonColors {
  TColor From, To, Border;
};

}  // namespace

// Paints solid bands whose colour is FromColor plus i steps, so the last band stops one step short
// of ToColor. With 16 steps from 0xFDEADA to 0xE4AE88 the lowest byte goes from 218 towards 136 by
// -5.125 a band, and band 15 gets 218 - 77 = 141.
void DrawButtonGradient(TCanvas& Canvas, TColor FromColor, TColor ToColor, bool Horizontal, const TRect& R,
                        int Steps, TColor BorderColor) {
  // Steps divides both the colour difference and the extent below, so zero is raised to one band.
  if (Steps == 0) Steps = 1;
  // System colours such as clBtnFace must become real RGB values before their bytes can be taken
  // apart.
  const TColorRef from = ColorToRGB(FromColor), to = ColorToRGB(ToColor);
  auto channel = [](TColorRef c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  double step[3];
  for (int i = 0; i < 3; ++i) step[i] = static_cast<double>(channel(to, 8 * i) - channel(from, 8 * i)) / Steps;
  const double band = static_cast<double>(Horizontal ? R.Width() : R.Height()) / Steps;
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  for (int i = 0; i < Steps; ++i) {
    TColor c = 0;
    for (int k = 0; k < 3; ++k) {
      const int v = channel(from, 8 * k) + static_cast<int>(Round(i * step[k]));
      c |= static_cast<TColor>(std::clamp(v, 0, 255)) << (8 * k);
    }
    Canvas.Pen().SetColor(c);
    Canvas.Brush().SetColor(c);
    const int o = static_cast<std::uint16_t>(Round(i * band));
    // The extra pixel makes neighbouring bands overlap, so rounded offsets leave no gaps. A height
    // of 22 in 16 bands gives 1.375 a band: offsets run 0, 1, 3, 4 and each band is 2 pixels high.
    const int size = static_cast<int>(Round(band)) + 1;
    if (Horizontal) Canvas.Rectangle(R.Left + o, R.Top, R.Left + o + size, R.Bottom);
    else Canvas.Rectangle(R.Left, R.Top + o, R.Right, R.Top + o + size);
  }
  if (BorderColor != clNone) {
    Canvas.Pen().SetColor(BorderColor);
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    Canvas.Rectangle(R);
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  }
}

// Halving the average and adding 96 squeezes the greys into 96 to 223: black becomes 96 and white
// 96 + 127 = 223, so the image looks pale and low in contrast. Keeping alpha lets DrawGlyph pick
// the same pixels as for the original.
TPixelImage DisabledGlyph(const TPixelImage& Glyph) {
  TPixelImage out = Glyph;
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      const std::uint32_t p = out.Pixel(x, y);
      const std::uint32_t avg = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
      const std::uint32_t g = 96 + avg / 2;
      out.SetPixel(x, y, (p & 0xFF000000u) | (g << 16) | (g << 8) | g);
    }
  return out;
}

// --- TAdvGridButton ---

TAdvGridButton::TAdvGridButton() {
  SetBounds(0, 0, 23, 22);
  SetColor(clBtnFace);
  SetTransparent(true);
}

TAdvGridButton::~TAdvGridButton() = default;

void TAdvGridButton::SetCaption(const String& Value) {
  FCaption = Value;
  Invalidate();
}

void TAdvGridButton::SetGlyph(const TPixelImage& Value) {
  FGlyph = Value;
  // Only an empty GlyphDisabled is filled, so an image the caller has set is not overwritten.
  if (GlyphDisabled.Empty() && !FGlyph.Empty()) GlyphDisabled = DisabledGlyph(FGlyph);
  MakeShadow();
  Invalidate();
}

void TAdvGridButton::SetMargin(int Value) {
  if (Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TAdvGridButton::SetShaded(bool Value) {
  FShaded = Value;
  MakeShadow();
  Invalidate();
}

// Rebuilds the shadow from scratch, so it must run after each change of FGlyph or FShaded. It uses
// DrawGlyph's threshold of 0x80 and writes opaque grey, so the shadow has just the shape of the
// drawn glyph.
void TAdvGridButton::MakeShadow() {
  FShadow = TPixelImage();
  if (!FShaded || FGlyph.Empty()) return;
  FShadow = TPixelImage(FGlyph.Width(), FGlyph.Height());
  for (int y = 0; y < FGlyph.Height(); ++y)
    for (int x = 0; x < FGlyph.Width(); ++x)
      if ((FGlyph.Pixel(x, y) >> 24) >= 0x80) FShadow.SetPixel(x, y, 0xFF808080u);
}

// Switching this on applies the scheme's colours once, at this call. Switching it off leaves the
// present colours in place.
void TAdvGridButton::SetAutoThemeAdapt(bool Value) {
  FAutoThemeAdapt = Value;
  if (Value) ApplyThemeColors();
}

// A check-style button takes any value and skips the group logic. A plain button without a group
// can't be set down. A grouped one that is down refuses to come up unless AllowAllUp is set, which
// keeps one button of the group pressed.
void TAdvGridButton::SetDown(bool Value) {
  if (GroupIndex == 0 && Style != tasCheck) Value = false;
  if (Style == tasCheck) {
    FDown = Value;
    Invalidate();
    return;
  }
  if (Value == FDown) return;
  if (FDown && !AllowAllUp) return;
  FDown = Value;
  if (Value) {
    FState = gbsExclusive;
  } else {
    FState = gbsUp;
  }
  Invalidate();
  if (Value) GroupPressed();
}

// Writes the siblings' fields directly, because SetDown would refuse to raise a pressed button
// while AllowAllUp is false. AllowAllUp is also copied to the whole group, so its members follow
// the same rule.
void TAdvGridButton::GroupPressed() {
  if (GroupIndex == 0 || !Parent()) return;
  for (TCustomControl* c : Parent()->Controls()) {
    auto* other = dynamic_cast<TAdvGridButton*>(c);
    if (!other || other == this || other->GroupIndex != GroupIndex) continue;
    if (other->FDown) {
      other->FDown = false;
      other->FState = gbsUp;
      other->Invalidate();
    }
    other->AllowAllUp = AllowAllUp;
  }
}

// Copies one row of the table into the colour properties. Rows 3 and 4 have their own resting
// colours but borrow the hot, down and checked ones of row 2. A second colour of clNone makes
// PaintFace use a plain fill instead of a gradient.
void TAdvGridButton::ApplyColorPreset(int Preset) {
  struct TPreset {
    TColor Color, ColorTo, Hot, HotTo, Down, DownTo, Checked, CheckedTo, BorderDown, BorderHot;
  };
  static constexpr TPreset kBlue{0xFDEADA, 0xE4AE88, 0xCCF4FF, 0x91D0FF, 0x4E91FE,
                                 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0x000000, 0x000000};
  static constexpr TPreset kPresets[] = {
      {0xEDF1F1, 0xDFEBEB, 0xFAFCFC, 0xE5ECED, 0xE0E6E7, 0xD8E0E1, 0xFFFFFF, clNone, 0xAF987A, 0xC3CECE},
      {clBtnFace, clNone, 0xEED2C1, clNone, 0xE2B598, clNone, 0xE8E6E1, clNone, 0xC56A31, 0xC56A31},
      kBlue,
      {0xCFF0EA, 0x8CC0B1, kBlue.Hot, kBlue.HotTo, kBlue.Down, kBlue.DownTo, kBlue.Checked, kBlue.CheckedTo,
       0x000000, 0x000000},
      {0xECE2E1, 0xB39698, kBlue.Hot, kBlue.HotTo, kBlue.Down, kBlue.DownTo, kBlue.Checked, kBlue.CheckedTo,
       0x000000, 0x000000},
      {clBtnFace, clNone, clBtnFace, clNone, 0xD8D3D2, clNone, 0xCAC7C7, clNone, clNone, clNone},
      {0xCAFFFF, 0xA6FFFF, 0xA8F0FD, 0x7CE9FC, 0x4DE0FB, 0x7AE9FC, 0xB5E6F2, 0x9CDDED, 0x808080, 0x808080},
  };
  if (Preset < 0 || Preset > 6) return;
  const TPreset& p = kPresets[Preset];
  SetColor(p.Color);
  ColorTo = p.ColorTo;
  ColorHot = p.Hot;
  ColorHotTo = p.HotTo;
  ColorDown = p.Down;
  ColorDownTo = p.DownTo;
  ColorChecked = p.Checked;
  ColorCheckedTo = p.CheckedTo;
  BorderDownColor = p.BorderDown;
  BorderHotColor = p.BorderHot;
  BorderColor = clNone;
  // The colours are used only by PaintFace, which Paint calls only for a flat button.
  Flat = true;
  Rounded = Preset == 0;
  Invalidate();
}

// With no active visual style, or a scheme name not listed here, it falls back to preset 1, whose
// resting colour is the system's button face.
void TAdvGridButton::ApplyThemeColors() {
  const String scheme = IsThemeActive() ? GetCurrentThemeColorName() : String();
  if (scheme == u"NormalColor") ApplyColorPreset(2);
  else if (scheme == u"HomeStead") ApplyColorPreset(3);
  else if (scheme == u"Metallic") ApplyColorPreset(4);
  else ApplyColorPreset(1);
}

// The base class is named on purpose: this class's own Click is empty, so an unqualified call
// would do nothing.
void TAdvGridButton::PerformClick() { TCustomControl::Click(); }

void TAdvGridButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != TMouseButton::mbLeft || !Enabled()) return;
  // The drop-down part returns before FDragging is set, so pressing it does not lead to a click or
  // a toggle on release. At the default width of 23 it begins at X = 11.
  if (DropDownButton && X >= Width() - kDropDownWidth) {
    FState = gbsUp;
    if (OnDropDown) OnDropDown(this);
    if (DropDownMenu) {
      const TPoint p = ClientToScreen({0, Height()});
      DropDownMenu->Popup(p.X, p.Y);
    }
    return;
  }
  // A grouped button that is already down keeps its gbsExclusive look while pressed; a check-style
  // one always shows the press.
  if (!FDown || Style == tasCheck) {
    FState = gbsDown;
    Invalidate();
  }
  FDragging = true;
}

// While the button is held, the look follows the pointer: an unpressed button pops up when the
// pointer leaves and goes down again when it returns, and one that is already down keeps its look.
// It repaints only on a change, not on each move.
void TAdvGridButton::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  const bool inside = ClientRect().Contains(X, Y);
  TGridButtonState s = inside ? (FDown ? gbsExclusive : gbsDown) : (FDown ? gbsExclusive : gbsUp);
  if (inside && !FDown) s = gbsDown;
  if (Style == tasCheck && FDown) s = gbsDown;
  if (s != FState) {
    FState = s;
    Invalidate();
  }
}

// Acts only on a press that MouseDown armed. A release outside restores the look that fits FDown
// and fires no click, so dragging off the button cancels the press.
void TAdvGridButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging || Button != TMouseButton::mbLeft) return;
  FDragging = false;
  const bool inside = ClientRect().Contains(X, Y);
  if (GroupIndex == 0) {
    FState = gbsUp;
    if (Style == tasCheck && inside) FDown = !FDown;
    Invalidate();
  } else if (inside) {
    // Without AllowAllUp, SetDown refuses to raise the pressed button of a group, so clicking it
    // leaves it down but still fires the click below.
    SetDown(!FDown);
    if (FDown) FState = gbsExclusive;
    Invalidate();
  } else {
    FState = FDown ? gbsExclusive : gbsUp;
    Invalidate();
  }
  if (inside) PerformClick();
}

// Colours, glyph and shadow all depend on MouseInControl, so entering and leaving need a full
// repaint.
void TAdvGridButton::MouseEnter() {
  TCustomControl::MouseEnter();
  Invalidate();
}

void TAdvGridButton::MouseLeave() {
  TCustomControl::MouseLeave();
  Invalidate();
}

// The order of the tests sets the priority: disabled, then pressed or checked, then hover. The
// result refers to a member image, so it holds only until that image is replaced.
const TPixelImage& TAdvGridButton::StateGlyph() const {
  if (!Enabled()) return GlyphDisabled.Empty() ? FGlyph : GlyphDisabled;
  if (FState == gbsDown || (Style == tasCheck && FDown)) return GlyphDown.Empty() ? FGlyph : GlyphDown;
  if (MouseInControl()) return GlyphHot.Empty() ? FGlyph : GlyphHot;
  return FGlyph;
}

void TAdvGridButton::PaintFace(TCanvas& Canvas, const TRect& R) {
  const bool hover = MouseInControl() && Enabled();
  const bool checked = Style == tasCheck && FDown;
  TButtonColors face{Color(), ColorTo, BorderColor};
  // Without hover only the resting or checked colours apply. A disabled button counts as not
  // hovered, so a checked one still shows as checked.
  if (!hover) {
    if (checked || (FState == gbsExclusive && GroupIndex != 0))
      face = {ColorChecked, ColorCheckedTo, checked ? BorderDownColor : BorderColor};
  } else if (FState == gbsDown) {
    face = {ColorDown, ColorDownTo, BorderDownColor};
  } else if (checked) {
    face = {ColorChecked, ColorCheckedTo, BorderDownColor};
  } else {
    face = {ColorHot, ColorHotTo, BorderHotColor};
  }
  if (face.To == clNone) {
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    Canvas.Brush().SetColor(face.From);
    if (Rounded) {
      Canvas.Pen().SetStyle(TPenStyle::psClear);
      // With a clear pen GDI draws the shape one pixel smaller on the right and bottom, which the
      // + 1 makes up for.
      Canvas.RoundRect(R.Left, R.Top, R.Right + 1, R.Bottom + 1, 6, 6);
      Canvas.Pen().SetStyle(TPenStyle::psSolid);
    } else {
      Canvas.FillRect(R);
    }
  } else {
    // The gradient gets no frame of its own, because the border is drawn below, where Rounded can
    // be honoured.
    DrawButtonGradient(Canvas, face.From, face.To, false, R, kGradientSteps, clNone);
  }
  if (face.Border != clNone) {
    Canvas.Pen().SetColor(face.Border);
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    if (Rounded) Canvas.RoundRect(R.Left, R.Top, R.Right, R.Bottom, 6, 6);
    else Canvas.Rectangle(R);
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  }
  if (DropDownButton && hover) {
    Canvas.Pen().SetColor(face.Border != clNone ? face.Border : clBtnShadow);
    Canvas.MoveTo(R.Right - kDropDownWidth, R.Top);
    Canvas.LineTo(R.Right - kDropDownWidth, R.Bottom);
  }
}

// Measures the caption, then shares out the free space along the layout's main axis and centres
// both parts on the other axis. For a width of 100, a glyph of 16, a caption of 40 and the default
// spacing of 4, the margin is (100 - 60) / 2 = 20, so the glyph starts at 20 and the caption at
// 40.
void TAdvGridButton::PaintGlyphAndCaption(TCanvas& Canvas, const TRect& Area) {
  const TPixelImage& glyph = StateGlyph();
  Canvas.Font().Assign(Font());
  const String caption = ShowCaption ? FCaption : String();
  TRect textSize{};
  if (!caption.empty()) {
    // DT_CALCRECT only fills in the rectangle and draws nothing, which is why the canvas font has
    // to be set before this.
    DrawText(Canvas.RequireTextHandle(), caption, textSize, DT_CALCRECT | DT_SINGLELINE);
  }
  const int gw = glyph.Width(), gh = glyph.Height();
  const int tw = textSize.Width(), th = textSize.Height();
  TButtonLayout layout = Layout;
  const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  const int avail = horizontal ? Area.Width() : Area.Height();
  const int gExt = horizontal ? gw : gh, tExt = horizontal ? tw : th;
  int margin = FMargin, spacing = Spacing;
  // With only a glyph or only a caption there is nothing to space apart, and a leftover spacing
  // would push the single part off centre.
  if (gExt == 0 || tExt == 0) spacing = 0;
  if (margin == -1) {
    if (spacing == -1) {
      // Both are free, so the space is cut in three: before, between and after. In a width of 100
      // with parts of 16 and 40, each share is 44 / 3 = 14.
      margin = spacing = (avail - gExt - tExt) / 3;
    } else {
      margin = (avail - gExt - tExt - spacing) / 2;
    }
  } else if (spacing == -1) {
    // The margin is fixed, so the caption is centred in what remains beyond the glyph. A margin of
    // 10 in the same width gives (100 - 10 - 56) / 2 = 17.
    spacing = (avail - margin - gExt - tExt) / 2;
  }
  if (gExt == 0 || tExt == 0) spacing = 0;
  int gx = 0, gy = 0, tx = 0, ty = 0;
  switch (layout) {
    case blGlyphLeft:
      gx = Area.Left + margin;
      tx = gx + gw + spacing;
      break;
    case blGlyphRight:
      gx = Area.Right - margin - gw;
      tx = gx - spacing - tw;
      break;
    case blGlyphTop:
      gy = Area.Top + margin;
      ty = gy + gh + spacing;
      break;
    case blGlyphBottom:
      gy = Area.Bottom - margin - gh;
      ty = gy - spacing - th;
      break;
  }
  if (horizontal) {
    gy = Area.Top + (Area.Height() - gh) / 2;
    ty = Area.Top + (Area.Height() - th) / 2;
  } else {
    gx = Area.Left + (Area.Width() - gw) / 2;
    tx = Area.Left + (Area.Width() - tw) / 2;
  }
  const bool pressed = FState == gbsDown || FState == gbsExclusive;
  if (!glyph.Empty()) {
    // The shadow goes first so that the glyph covers all but its lower right edge. A pressed
    // button drops it and looks flat.
    if (MouseInControl() && FShaded && Enabled() && !pressed && !FShadow.Empty())
      DrawGlyph(Canvas, FShadow, gx + 2, gy + 2);
    DrawGlyph(Canvas, glyph, gx, gy);
  }
  if (!caption.empty()) {
    Canvas.Brush().SetStyle(TBrushStyle::bsClear);
    TRect r{tx, ty, tx + tw, ty + th};
    // A white copy one pixel down and to the right, under the grey text, gives the engraved look
    // of disabled captions.
    if (!Enabled()) {
      Canvas.Font().SetColor(clWhite);
      TRect o{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
      DrawText(Canvas.RequireTextHandle(), caption, o, DT_CENTER | DT_SINGLELINE);
      Canvas.Font().SetColor(clBtnShadow);
    }
    DrawText(Canvas.RequireTextHandle(), caption, r, DT_CENTER | DT_SINGLELINE);
    Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  }
}

void TAdvGridButton::Paint() {
  // Enabled is read here at paint time, and this is the only place that sets gbsDisabled, so
  // State() reports a change of Enabled only after the next paint. On enabling, a grouped button
  // that was down gets its pressed look back.
  if (!Enabled()) FState = gbsDisabled;
  else if (FState == gbsDisabled) FState = FDown && GroupIndex != 0 ? gbsExclusive : gbsUp;
  // This comes last so that a checked button counts as pressed even when disabled. StateGlyph
  // tests Enabled first and still picks the disabled glyph.
  if (Style == tasCheck && FDown) FState = gbsDown;
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  if (Flat) {
    PaintFace(c, r);
  } else {
    const bool pressed = FState == gbsDown || FState == gbsExclusive;
    HTHEME theme = AutoXPStyle && IsThemeActive() ? OpenThemeData(this, u"button") : nullptr;
    if (theme) {
      DrawThemeBackground(theme, c, BP_PUSHBUTTON,
                          pressed ? TS_PRESSED : MouseInControl() ? TS_HOT : TS_NORMAL, r);
      CloseThemeData(theme);
    } else {
      DrawFrameControl(c.RequireHandle(), r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0u));
    }
  }
  TRect area = r;
  // Glyph and caption are centred in what is left of the arrow part, not in the whole button.
  if (DropDownButton) area.Right -= kDropDownWidth;
  PaintGlyphAndCaption(c, area);
  if (DropDownButton) {
    // A small filled triangle 8 to 4 pixels from the right edge.
    const int cy = r.Top + r.Height() / 2;
    c.Pen().SetColor(Font().Color());
    c.Brush().SetColor(Font().Color());
    c.Polygon({{r.Right - 8, cy - 1}, {r.Right - 4, cy - 1}, {r.Right - 6, cy + 1}});
  }
}

// --- TAdvCheckBox ---

TAdvCheckBox::TAdvCheckBox() {
  SetBounds(0, 0, 98, 20);
  SetTabStop(true);
}

void TAdvCheckBox::SetCaption(const String& Value) {
  FCaption = Value;
  Invalidate();
}

void TAdvCheckBox::SetState(TGridCheckState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
}

// Since Checked() is true only for gcsChecked, a grayed box becomes checked, and toggling never
// leads back to gcsGrayed.
void TAdvCheckBox::Toggle() {
  if (!ReadOnly) SetChecked(!Checked());
}

// Paint and the hover repaints share this rectangle, so they must agree on it. At the default 98
// by 20, a centred box starts at 10 - 6 = 4, a bottom one at 6 when themed and 3 when not, and
// BoxRight puts its left edge at 83.
TRect TAdvCheckBox::BoxRect() const {
  const bool themed = IsThemeActive();
  const int size = themed ? 14 : 13;
  int top = 4;
  if (ButtonVertAlign == tlCenter) top = Height() / 2 - 6;
  else if (ButtonVertAlign == tlBottom) top = Height() - (themed ? 14 : 17);
  const int left = BoxRight ? Width() - 15 : 0;
  return {left, top, left + size, top + size};
}

void TAdvCheckBox::Paint() {
  TCanvas& c = Canvas();
  if (!Transparent()) {
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
  }
  const TRect box = BoxRect();
  if (HTHEME theme = IsThemeActive() ? OpenThemeData(this, u"button") : nullptr) {
    DrawThemeBackground(theme, c, BP_CHECKBOX, FState == gcsChecked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL, box);
    CloseThemeData(theme);
  } else {
    unsigned flags = DFCS_BUTTONCHECK;
    // Any state but unchecked gets the tick, so gcsGrayed shows one here as well.
    if (FState != gcsUnchecked) flags |= DFCS_CHECKED;
    if (!Enabled()) flags |= DFCS_INACTIVE;
    if (FPressed) flags |= DFCS_PUSHED;
    DrawFrameControl(c.RequireHandle(), box, DFC_BUTTON, flags);
  }
  c.Font().Assign(Font());
  c.Brush().SetStyle(TBrushStyle::bsClear);
  // The caption beside the box, centred on it.
  const int top = std::max(0, box.Top + box.Height() / 2 - c.TextHeight(u"Wg") / 2);
  TRect text = BoxRight ? TRect{0, top, box.Left - 4, Height()} : TRect{box.Right + 4, top, Width(), Height()};
  const unsigned format = DT_SINGLELINE | DT_LEFT | (Ellipsis ? DT_END_ELLIPSIS : 0u);
  if (!Enabled()) {
    TRect o{text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1};
    c.Font().SetColor(clWhite);
    DrawText(c.RequireTextHandle(), FCaption, o, format);
    c.Font().SetColor(0x808080);
  }
  DrawText(c.RequireTextHandle(), FCaption, text, format);
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  if (Focused()) {
    // The caption is measured into a copy so that the focus frame fits the text rather than the
    // whole area beside the box.
    TRect calc = text;
    DrawText(c.RequireTextHandle(), FCaption, calc, format | DT_CALCRECT);
    c.DrawFocusRect({calc.Left - 1, calc.Top, calc.Right + 1, calc.Bottom + 1});
  }
}

void TAdvCheckBox::FireClick() { TCustomControl::Click(); }

void TAdvCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != TMouseButton::mbLeft) return;
  SetFocus();
  FPressed = true;
  Invalidate();
}

// FPressed proves that the press began on this control. A release outside clears it without
// toggling. ReadOnly stops the toggle but not the click event.
void TAdvCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != TMouseButton::mbLeft || !FPressed) return;
  FPressed = false;
  Invalidate();
  if (ClientRect().Contains(X, Y)) {
    Toggle();
    FireClick();
  }
}

// Space only arms the box; the toggle waits for KeyUp, so auto-repeat while the key is held can't
// flip it repeatedly. Return is rewritten to Tab before the base class sees the key.
void TAdvCheckBox::KeyDown(TKey& Key, TShiftState Shift) {
  if (Key == VK_SPACE) {
    FPressed = true;
    Invalidate();
  } else if (Key == VK_RETURN && ReturnIsTab) {
    Key = VK_TAB;
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TAdvCheckBox::KeyUp(TKey& Key, TShiftState Shift) {
  if (Key == VK_SPACE && FPressed) {
    FPressed = false;
    Toggle();
    FireClick();
  }
  TCustomControl::KeyUp(Key, Shift);
}

// Only the box is repainted on hover, which spares the caption a redraw.
void TAdvCheckBox::MouseEnter() {
  TCustomControl::MouseEnter();
  InvalidateRect(BoxRect());
}

void TAdvCheckBox::MouseLeave() {
  TCustomControl::MouseLeave();
  InvalidateRect(BoxRect());
}
