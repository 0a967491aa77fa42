// TAdvCustomSelector: appearance presets, theme adaptation, face painting, the pop-up window and
// its placement, mouse and keys.
#include "controls/panels/AdvSelector.h"

#include "controls/foundation/ControlVersion.h"
#include "controls/foundation/StyleDetection.h"
#include "controls/foundation/ThemeBinding.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/FrameControls.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>

namespace {
// Runs a button or combo control whose pop-up offers a list of tools to choose from. A press or
// key reaches DropDown, which copies the tools and colours into a panel, sizes the window from it,
// places it and sets FState to absDropDown. A choice in the panel comes back through PanelSelect,
// which stores the index before OnSelect fires. Closing runs through the window, which reports to
// DropDownHidden, where FState returns to absUp. Painting reads FState, the mouse flags and the
// preset colours, so code that changes these ends with Invalidate.
constexpr TColor kNone = clNone;
}  // namespace

// Each band gets a + i * (b - a) / steps per channel, so the last band stops one step short of b:
// from 0 to 160 in 16 steps it has 150.
void SelectorGradient(TCanvas& canvas, TColor a, TColor b, int steps, const TRect& r,
                      bool horizontal) {
  if (steps <= 0) steps = 1;
  TColorRef ca = ColorToRGB(a), cb = ColorToRGB(b);
  double extent = (horizontal ? r.Width() : r.Height()) / double(steps);
  canvas.Pen().SetWidth(1);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  for (int i = 0; i < steps; ++i) {
    auto ch = [&](int x, int y) { return x + RoundToInt(i * (y - x) / double(steps)); };
    TColor c = static_cast<TColor>(RGB(ch(GetRValue(ca), GetRValue(cb)),
                                       ch(GetGValue(ca), GetGValue(cb)),
                                       ch(GetBValue(ca), GetBValue(cb))));
    canvas.Pen().SetColor(c);
    canvas.Brush().SetColor(c);
    // Rounded band edges could leave gaps, so each band is made one pixel longer and the next
    // paints over the excess. For 23 pixels in 16 steps the extent is 1.4375: band 0 covers 0 to
    // 2, band 1 covers 1 to 3, and band 15 covers 22 to 24, cut to 23 by the std::min below.
    int from = RoundToInt(i * extent), to = from + RoundToInt(extent) + 1;
    if (horizontal)
      canvas.Rectangle(r.Left + from, r.Top, std::min(r.Left + to, r.Right), r.Bottom);
    else
      canvas.Rectangle(r.Left, r.Top + from, r.Right, std::min(r.Top + to, r.Bottom));
  }
}

void CanvasDrawText(TCanvas& canvas, const String& text, TRect& r, unsigned format) {
  TDeviceContext& dc = canvas.RequireTextHandle();
  // The old background mode is put back after drawing, so later users of the same device context
  // do not inherit the transparent one.
  int mode = dc.SetBkMode(TRANSPARENT);
  DrawText(dc, text, r, format);
  dc.SetBkMode(mode);
  canvas.Changed();
}

// ThemeChanged takes its preset from here. A colour scheme name other than the three known ones
// falls back to Classic, as does an inactive theme.
TAdvAppearanceStyle CurrentAppearanceOfTheme() {
  if (!IsThemeActive()) return esOffice2003Classic;
  String name = GetCurrentThemeColorName();
  if (name == u"NormalColor") return esOffice2003Blue;
  if (name == u"HomeStead") return esOffice2003Olive;
  if (name == u"Metallic") return esOffice2003Silver;
  return esOffice2003Classic;
}

// ---- items

void TAdvSelectorItem::Assign(const TAdvSelectorItem& s) {
  BackGroundColor = s.BackGroundColor;
  Caption = s.Caption;
  CaptionAlignment = s.CaptionAlignment;
  ImageIndex = s.ImageIndex;
  Hint = s.Hint;
  Value = s.Value;
  ItemType = s.ItemType;
  Tag = s.Tag;
}

// The list owns the item. Each item is its own heap object, so the returned pointer stays valid
// while the list grows, until Clear or the list's end destroys it.
TAdvSelectorItem* TAdvSelectorItems::Add() {
  FItems.push_back(std::make_unique<TAdvSelectorItem>());
  return FItems.back().get();
}

TAdvSelectorItem& TAdvSelectorItems::Items(int index) {
  // The check comes before the cast, because a negative index would turn into a huge unsigned one.
  if (index < 0 || index >= Count())
    throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return *FItems[static_cast<std::size_t>(index)];
}

const TAdvSelectorItem& TAdvSelectorItems::Items(int index) const {
  // Shares the range check of the other overload; the cast only selects that overload, and nothing
  // is modified through it.
  return const_cast<TAdvSelectorItems*>(this)->Items(index);
}

// ---- the pop-up window

TSelectorDropDownWindow::TSelectorDropDownWindow(TAdvCustomSelector* owner)
    : FOwner(owner), FForm(std::make_unique<TForm>()) {
  FForm->SetPopup();
  FForm->SetBounds(0, 0, 100, 100);
  // FShown is cleared before the owner is told, so one showing gives one DropDownHidden, even if
  // Hide is called again from there.
  FForm->OnHide = [this] {
    if (!FShown) return;
    FShown = false;
    if (FOwner) FOwner->DropDownHidden();
  };
  FHideTimer.SetEnabled(false);
  FHideTimer.SetInterval(1);
  // The timer switches itself off first, which makes it fire once for each time Deactivate enables
  // it.
  FHideTimer.OnTimer = [this](TTimer*) {
    FHideTimer.SetEnabled(false);
    Hide();
  };
}

TSelectorDropDownWindow::~TSelectorDropDownWindow() {
  // The handler captures this and calls the owner, so it is removed before the form goes down. The
  // panel is then only detached, since the selector owns it.
  FForm->OnHide = nullptr;
  if (FSelectorPanel) FSelectorPanel->SetParent(static_cast<TForm*>(nullptr));
}

void TSelectorDropDownWindow::SetSelectorPanel(TAdvCustomSelectorPanel* value) {
  // Stores the pointer without taking ownership; the owner of the panel must clear it here before
  // freeing the panel.
  FSelectorPanel = value;
}

void TSelectorDropDownWindow::SetWindowSize() {
  if (!FSelectorPanel) return;
  // Keeps the current position and changes only the size. The panel must have been laid out
  // already, as its width and GetPanelHeight are read here.
  SetBounds(FBounds.Left, FBounds.Top, FSelectorPanel->Width(), FSelectorPanel->GetPanelHeight());
}

void TSelectorDropDownWindow::SetBounds(int left, int top, int width, int height) {
  // The rectangle is kept apart from the form, and both BoundsRect and HitTest answer from it, so
  // moves and resizes have to come through this method.
  FBounds = {left, top, left + width, top + height};
  FForm->SetBounds(left, top, width, height);
}

void TSelectorDropDownWindow::Show() {
  // Set before the form is shown, so that a hide arriving during Show is still reported to the
  // owner.
  FShown = true;
  FForm->Show();
}

void TSelectorDropDownWindow::Hide() {
  // A visible form reports through its OnHide handler. Otherwise the branch below does the same
  // bookkeeping, without which the selector would stay in the absDropDown state.
  if (FForm->Visible()) {
    FForm->Hide();
  } else if (FShown) {  // the window system never showed it (no display)
    FShown = false;
    if (FOwner) FOwner->DropDownHidden();
  }
}

int TSelectorDropDownWindow::HitTest(int x, int y) const {
  // In a 100 x 100 window the point (90, 90) gives 17 and (89, 90) gives 0.
  return x >= FBounds.Width() - 10 && y >= FBounds.Height() - 10 ? 17 : 0;
}

void TSelectorDropDownWindow::Deactivate() {
  if (HideOnDeActivate && (FShown || FForm->Visible())) {
    // When this call has worked, the timer's later one finds neither a visible form nor FShown and
    // does nothing.
    Hide();
    FHideTimer.SetEnabled(true);
  }
}

// ---- the selector

TAdvCustomSelector::TAdvCustomSelector() {
  SetBounds(0, 0, 22, 23);
  SetColor(clBtnFace);
  FIsThemed = IsComCtl6OrLater();
  // The preset replaces several defaults of the header, for example BorderHotColor, which goes
  // from 0x6B2408 to black. FIsThemed is set beforehand because the esXP preset reads it.
  SetAppearanceStyle(esOffice2003Classic);
  FDropDownWindow = std::make_unique<TSelectorDropDownWindow>(this);
}

// Order matters: the panel leaves the form, the window forgets the panel, and the panel dies
// before the window it points to. If the window kept its pointer, its own destructor would use a
// freed panel.
TAdvCustomSelector::~TAdvCustomSelector() {
  if (FOwnedSelectorPanel) FOwnedSelectorPanel->SetParent(static_cast<TForm*>(nullptr));
  if (FDropDownWindow) FDropDownWindow->SetSelectorPanel(nullptr);
  FOwnedSelectorPanel.reset();
  FDropDownWindow.reset();
}

String TAdvCustomSelector::Version() const { return VersionText(GetVersionNr()); }

// Overwrites the individual colours, so own colours have to be set after the style.
// BorderDownColor and the ColorDropDown pair are in no preset and keep their values. The Office
// styles leave FAutoThemeAdapt alone, because ThemeChanged calls this method with them and must
// keep working for the next theme change; the other three switch it off.
void TAdvCustomSelector::SetAppearanceStyle(TAdvAppearanceStyle value) {
  FAppearanceStyle = value;
  // Reset for every style, so that leaving esXP brings the button back from 18 to 12 pixels.
  FDropDownBtnWidth = 12;
  // The presets below are filled by position, so a change in the order of these fields must be
  // made in each of them.
  struct TPreset {
    TColor color, colorTo, selected, selectedTo, down, downTo, hot, hotTo, selHot, selDown,
        border, borderDropDown;
  };
  auto apply = [this](const TPreset& p) {
    SetColor(p.color);
    ColorTo = p.colorTo;
    ColorSelected = p.selected;
    ColorSelectedTo = p.selectedTo;
    ColorDown = p.down;
    ColorDownTo = p.downTo;
    ColorHot = p.hot;
    ColorHotTo = p.hotTo;
    ColorSelectionHot = p.selHot;
    ColorSelectionDown = p.selDown;
    BorderColor = p.border;
    BorderDropDownColor = p.borderDropDown;
    ColorSelectionHotTo = ColorSelectionDownTo = kNone;
    BorderHotColor = clBlack;
    GradientDirection = gdVertical;
  };
  // The zeros for color, colorTo and borderDropDown are placeholders that the three Office cases
  // fill in before apply.
  const TPreset office{0, 0, 0x71BFFF, kNone, 0x087FE8, 0x7CDAF7, 0xDCFFFF, 0x5BC0F7, 0xC2EEFF,
                       0x6FC0FF, kNone, 0};
  const TPreset classic{clBtnFace, kNone, 0xDED7D6, kNone, 0xB59584, kNone, 0xD6BEB5, kNone,
                        0xD6BEB5, 0xDED7D6, kNone, 0x808080};
  TPreset p = office;
  switch (value) {
    case esOffice2003Blue:
      p.color = 0xFDEADA, p.colorTo = 0xE4AE88, p.borderDropDown = 0x962D00;
      apply(p);
      break;
    case esOffice2003Silver:
      p.color = 0xECE2E1, p.colorTo = 0xB39698, p.borderDropDown = 0x947C7C;
      apply(p);
      break;
    case esOffice2003Olive:
      p.color = 0xCFF0EA, p.colorTo = 0x8CC0B1, p.borderDropDown = 0x5E8D75;
      apply(p);
      break;
    case esOffice2003Classic: apply(classic); break;
    case esWhidbey:
      apply({0xEBEEEF, 0x7E9898, 0x94E6FB, 0x1595EE, 0x087FE8, 0x7CDAF7, 0xDCFFFF, 0x5BC0F7,
             0x94E6FB, 0xDCFFFF, 0x962D00, 0x808080});
      FAutoThemeAdapt = false;
      break;
    // Keeps whatever colours are set at the moment.
    case esCustom: FAutoThemeAdapt = false; break;
    case esXP:
      apply(classic);
      // FStyle is read at this moment and SetStyle does not apply the preset again, so the combo
      // style has to be set before esXP to get this border.
      if (FStyle == ssCombo) BorderColor = FIsThemed ? 0xB99D7F : clBlack;
      BorderHotColor = BorderDropDownColor = FIsThemed ? 0xB99D7F : clBlack;
      FAutoThemeAdapt = false;
      FDropDownBtnWidth = 18;
      break;
  }
  Invalidate();
}

void TAdvCustomSelector::ThemeChanged() {
  if (FAutoThemeAdapt) SetAppearanceStyle(CurrentAppearanceOfTheme());
}

void TAdvCustomSelector::SetAutoThemeAdapt(bool value) {
  FAutoThemeAdapt = value;
  // While loading, only the flag is stored and Loaded applies it. Switching the flag off leaves
  // the current colours as they are.
  if (value && !FLoading) ThemeChanged();
}

void TAdvCustomSelector::SetStyle(TAdvSelectorStyle value) {
  FStyle = value;
  Invalidate();
}

void TAdvCustomSelector::SetSelectedIndex(int value) {
  // Remembered even when the tools do not exist yet. With index 3 and no tools, FSelectedIndex
  // stays as it was, and Loaded takes the 3 once at least four tools are there. A value of -1
  // passes the test below and clears the selection.
  FDupSelectedIndex = value;
  if (value < FTools.Count()) {
    FSelectedIndex = value;
    Invalidate();
  }
}

void TAdvCustomSelector::Loaded() {
  FLoading = false;
  if (FDupSelectedIndex < FTools.Count()) FSelectedIndex = FDupSelectedIndex;
  if (FAutoThemeAdapt) ThemeChanged();
  Invalidate();
}

void TAdvCustomSelector::SetGlyph(const TBitmap& value) {
  FGlyph.Assign(value);
  // A disabled glyph is derived only when there is none, so one supplied earlier is kept.
  if (FGlyphDisabled.Empty() && !FGlyph.Empty()) {
    FGlyphDisabled.Assign(FGlyph);
    TPixelImage& img = FGlyphDisabled.Image();
    for (int y = 0; y < img.Height(); ++y)
      for (int x = 0; x < img.Width(); ++x) {
        std::uint32_t p = img.Pixel(x, y);
        int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Halving the average and adding 96 squeezes the result into 96 to 223, a pale,
        // low-contrast grey: black gives 96, pure red 85 / 2 + 96 = 138, white 223. The alpha byte
        // is carried over unchanged.
        std::uint32_t grey = static_cast<std::uint32_t>(((r + g + b) / 3) / 2 + 96);
        img.SetPixel(x, y, (p & 0xFF000000u) | grey << 16 | grey << 8 | grey);
      }
    // The pixels were changed directly in the image, so the bitmap has to be told.
    FGlyphDisabled.Modified();
  }
  Invalidate();
}

// ---- selection

void TAdvCustomSelector::DoSelect() {
  if (!OnSelect) return;
  int index = FSelectorPanel ? FSelectorPanel->ItemIndex() : -1;
  // The handler gets the selector's own tool, not the panel's copy. The indexes match because the
  // panel is filled in tool order; an index outside the tools gives a null item.
  TAdvSelectorItem* item = index >= 0 && index < FTools.Count() ? &FTools.Items(index) : nullptr;
  OnSelect(this, index, item);
}

void TAdvCustomSelector::PanelSelect() {
  // The index is stored first, so a handler of OnSelect that reads SelectedIndex sees the new
  // choice.
  if (FSelectorPanel) SetSelectedIndex(FSelectorPanel->ItemIndex());
  DoSelect();
}

// Creates the panel at the first opening and refills it at each one, so changes to the tools or
// colours show at the next opening. Must run before the window is sized.
void TAdvCustomSelector::SetupDropDownPanel() {
  if (!FOwnedSelectorPanel) {
    FOwnedSelectorPanel = std::make_unique<TAdvSelectorPanel>(FDropDownWindow.get());
    FOwnedSelectorPanel->SetParent(&FDropDownWindow->Form());
    FSelectorPanel = FOwnedSelectorPanel.get();
  }
  TAdvSelectorPanel& p = *FSelectorPanel;
  p.SetWindowBorderColor(BorderDropDownColor);
  p.OnShouldHide = [this](TAdvCustomSelectorPanel*) { HideDropDown(); };
  p.OnSelect = [this](TAdvSelectorPanel*) { PanelSelect(); };
  p.OnHotTool = [this](TCustomControl*, int index) {
    if (OnHotTool) OnHotTool(this, index);
  };
  // The panel's hook is set only when there is a handler to forward to. The handler is tested
  // again inside, since it can be cleared while the panel still holds the hook.
  if (OnDrawTool)
    p.OnDrawItem = [this](TAdvSelectorPanel* panel, int index, const TRect& r) {
      if (OnDrawTool) OnDrawTool(this, panel->Canvas(), index, r);
    };
  else
    p.OnDrawItem = nullptr;
  p.SetColor(ColorDropDown);
  p.SetColorTo(ColorDropDownTo);
  p.BorderColor = BorderColor;
  p.BorderDownColor = BorderDownColor;
  p.BorderHotColor = BorderHotColor;
  p.BorderSelectedColor = BorderSelectedColor;
  // The panel's down and hot colours come from the ColorSelection group; the selector's own
  // ColorDown and ColorHot paint its face.
  p.ColorDown = ColorSelectionDown;
  p.ColorDownTo = ColorSelectionDownTo;
  p.ColorHot = ColorSelectionHot;
  p.ColorHotTo = ColorSelectionHotTo;
  p.ColorSelected = ColorSelected;
  p.ColorSelectedTo = ColorSelectedTo;
  p.SetImages(FImages);
  // The panel works on copies. Tag is not copied, but OnSelect still delivers it, because DoSelect
  // passes the tool from FTools.
  p.Items().Clear();
  for (int i = 0; i < FTools.Count(); ++i) {
    const TAdvSelectorItem& tool = FTools.Items(i);
    TAdvSelectorItem* item = p.Items().Add();
    item->Caption = tool.Caption;
    item->CaptionAlignment = tool.CaptionAlignment;
    item->ImageIndex = tool.ImageIndex;
    item->Hint = tool.Hint;
    item->Value = tool.Value;
    item->Enable = tool.Enable;
    item->ItemType = tool.ItemType;
    item->BackGroundColor = tool.BackGroundColor;
  }
  p.SetItemIndex(FSelectedIndex);
  p.SetButtonsPerRow(FButtonsPerRow);
  // Comes after the images, items and buttons per row, which have to be in place for the layout,
  // and before DropDown reads the resulting size.
  p.UpdateLayout();
  FDropDownWindow->SetSelectorPanel(&p);
  p.SetBounds(0, 0, p.Width(), p.Height());
  p.SetTwoColorImages(TwoColorImages);
  p.SetVisible(true);
}

// ---- the pop-up

void TAdvCustomSelector::DropDown() {
  if (!FDropDownWindow) return;
  // The state is tested as well as the window, because without a display the form may never become
  // visible and a second call must still close it.
  if (FDropDownWindow->Visible() || FState == absDropDown) {
    HideDropDown();
    return;
  }
  SetupDropDownPanel();
  TSelectorDropDownWindow& w = *FDropDownWindow;
  w.SetWindowSize();
  int ww = w.BoundsRect().Width(), wh = w.BoundsRect().Height();
  // The lower-left corner of the selector in screen coordinates; the placement below starts from
  // it.
  TPoint P = ClientToScreen({0, Height()});
  TRect area = ScreenWorkAreaAt(P);
  int left = P.X, top;
  if (left + ww > area.Right) {
    // Aligns the right edges instead. A selector 22 wide at x = 950 with a pop-up 120 wide and a
    // work area ending at 1000 gives 950 + 22 - 120 = 852, and both end at 972.
    left = P.X + Width() - ww;
    w.ShowLeft = true;
  } else {
    w.ShowLeft = false;
  }
  if (P.Y + wh + 2 < area.Bottom) {
    // Overlaps the selector by one pixel, so the two borders meet.
    top = P.Y - 1;
    w.ShowAbove = false;
  } else {
    // Above the selector, again with one pixel of overlap: with P.Y = 750, a height of 23 and a
    // pop-up 80 high, the top is 648 and the bottom 728, while the selector starts at 727.
    top = P.Y - Height() - wh + 1;
    w.ShowAbove = true;
  }
  w.SetBounds(left, top, ww, wh);
  w.ShowFullBorder = FStyle == ssCombo;
  // Set before Show, so that a hide reported during Show is not overwritten.
  FState = absDropDown;
  w.Show();
  Invalidate();
}

void TAdvCustomSelector::HideDropDown() {
  // FState is not touched here; it changes when the window reports back through DropDownHidden.
  if (FDropDownWindow) FDropDownWindow->Hide();
}

void TAdvCustomSelector::DropDownHidden() {
  FState = absUp;
  Invalidate();
}

// ---- mouse and keys

void TAdvCustomSelector::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  FMouseDown = true;
  if (FStyle == ssCombo) {
    // A combo opens wherever it is pressed, and so does a button without a separate drop-down
    // part. With that part, at width 22 and part width 12, x from 11 on opens and the rest is the
    // face.
    DropDown();
  } else if (FDropDownButton && x > Width() - FDropDownBtnWidth) {
    DropDown();
  } else if (!FDropDownButton) {
    DropDown();
  } else {
    // A press on the face repeats the panel's current choice without opening it. Before the first
    // opening there is no panel, and the handler gets -1 and a null item.
    if (OnSelect) {
      if (!FSelectorPanel) {
        OnSelect(this, -1, nullptr);
      } else {
        int index = FSelectorPanel->ItemIndex();
        TAdvSelectorItem* item =
            index >= 0 && index < FTools.Count() ? &FTools.Items(index) : nullptr;
        OnSelect(this, index, item);
      }
    }
    Invalidate();
  }
}

void TAdvCustomSelector::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  FMouseDown = false;
  // OnClick belongs to the face of a split button; in the other layouts the press has already gone
  // to the pop-up.
  if (FStyle == ssButton && FDropDownButton && x < Width() - 8 && OnClick) OnClick(this);
  Invalidate();
}

void TAdvCustomSelector::KeyDown(TKey& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  // VK_F1 + 3 is F4. With Alt held it is left alone, as Alt+F4 closes the window. Both keys also
  // close an open pop-up, since DropDown toggles.
  if ((key == VK_F1 + 3 && !(shift & ssAlt)) || key == VK_SPACE) DropDown();
}

void TAdvCustomSelector::MouseEnter() {
  TCustomControl::MouseEnter();
  if (!Enabled()) return;
  FMouseInControl = true;
  Invalidate();
}

void TAdvCustomSelector::MouseLeave() {
  TCustomControl::MouseLeave();
  // Cleared even when disabled, unlike in MouseEnter, so a control disabled under the pointer does
  // not stay hot.
  FMouseInControl = false;
  Invalidate();
}

// ---- painting

void TAdvCustomSelector::Fill(const TRect& r, TColor c, TColor cTo) {
  TCanvas& canvas = Canvas();
  if (cTo == clNone) {
    // Rectangle outlines with the pen, so pen and brush get the same colour to give a plain area.
    canvas.Pen().SetColor(c);
    canvas.Brush().SetColor(c);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Rectangle(r);
  } else {
    SelectorGradient(canvas, c, cTo, 16, r, GradientDirection == gdHorizontal);
  }
}

// Draws rows of 5, 3 and 1 pixels, as LineTo leaves out its end point. Callers centre this 5 x 3
// shape.
void TAdvCustomSelector::Arrow(int x, int y, TColor colour) {
  TCanvas& c = Canvas();
  c.Pen().SetColor(colour);
  c.Pen().SetWidth(1);
  c.MoveTo(x, y);
  c.LineTo(x + 5, y);
  c.MoveTo(x + 1, y + 1);
  c.LineTo(x + 4, y + 1);
  c.MoveTo(x + 2, y + 2);
  c.LineTo(x + 3, y + 2);
}

void TAdvCustomSelector::Paint() {
  Canvas().Font().Assign(Font());
  if (FStyle == ssCombo) PaintCombo();
  else PaintButton();
}

void TAdvCustomSelector::PaintCombo() {
  TCanvas& c = Canvas();
  const TRect R{0, 0, Width(), Height()};
  const TRect C{0, 0, Width() - FDropDownBtnWidth, Height()};
  const TRect A{Width() - FDropDownBtnWidth - 1, 1, Width() - 1, Height() - 1};
  // At 22 x 23 with a 12 pixel button, A runs from (9, 1) to (21, 22), which puts the arrow at x =
  // 9 + 3 + 1 = 13 and y = 1 + 9 + 1 = 11.
  const int ax = A.Left + (A.Width() - 5) / 2 + 1, ay = A.Top + (A.Height() - 3) / 2 + 1;
  auto whiteFrame = [&]() {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(clWhite);
    c.Pen().SetColor(clWhite);
    c.Rectangle(R);
  };
  auto border = [&](TColor colour) {
    if (colour == clNone) return;
    // A clear brush keeps the outline from wiping out the fill beneath it. Solid is restored for
    // the drawing that follows.
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Pen().SetColor(colour);
    c.Rectangle(R);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
  };
  auto line = [&](TColor colour) {
    if (colour == clNone) return;
    c.Pen().SetColor(colour);
    c.MoveTo(A.Left, 0);
    c.LineTo(A.Left, Height());
  };
  if (FAppearanceStyle == esXP) {
    c.Brush().SetColor(clWindow);
    c.Pen().SetColor(BorderColor == clNone ? clWindow : BorderColor);
    c.Rectangle(R);
    TRect b{Width() - FDropDownBtnWidth, 1, Width() - 1, Height() - 1};
    if (IsThemeActive()) {
      int state = !Enabled() ? TS_DISABLED
                  : (FMouseDown && FState == absUp) ? TS_PRESSED
                  : FMouseInControl                 ? TS_HOT
                                                    : TS_NORMAL;
      HTHEME theme = OpenThemeData(this, u"combobox");
      DrawThemeBackground(theme, c, CP_DROPDOWNBUTTON, state, b);
      CloseThemeData(theme);
    } else if (c.Handle()) {
      DrawFrameControl(*c.Handle(), b, DFC_SCROLL,
                       DFCS_SCROLLCOMBOBOX | (Enabled() ? DFCS_FLAT : DFCS_INACTIVE));
    }
    DrawContent(FGlyph, C);
    return;
  }
  if (FState == absDropDown) {
    whiteFrame();
    Fill(A, ColorDown, ColorDownTo);
    border(BorderDownColor);
    line(BorderDownColor);
    DrawContent(FGlyph, C);
    Arrow(ax, ay, clBlack);
  } else if (!FMouseInControl) {
    whiteFrame();
    TRect a = A;
    if (ColorTo != clNone) a.Bottom -= 1;
    Fill(a, Color(), ColorTo);
    border(BorderColor);
    line(BorderColor);
    DrawContent(FGlyph, C);
    Arrow(ax, ay, clBlack);
  } else if (!FMouseDown) {
    whiteFrame();
    Fill(A, ColorHot, ColorHotTo);
    border(BorderHotColor);
    DrawContent(FGlyphHot.Empty() ? FGlyph : FGlyphHot, C);
    line(BorderHotColor);
    Arrow(ax, ay, clBlack);
  }
}

void TAdvCustomSelector::PaintButton() {
  TCanvas& c = Canvas();
  const TRect R{0, 0, Width(), Height()};
  TRect C = R, A{};
  if (FDropDownButton) {
    C.Right = Width() - FDropDownBtnWidth;
    A = {C.Right, 0, Width(), Height()};
  }
  // Content starts two pixels in from the left and ends where the drop-down part begins.
  const TRect T{2, 0, C.Right, Height()};
  const int ax = A.Left + (A.Width() - 5) / 2 + 1, ay = A.Top + (A.Height() - 3) / 2 + 1;
  auto border = [&](const TRect& r, TColor colour) {
    if (colour == clNone) return;
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Pen().SetColor(colour);
    c.Rectangle(r);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
  };
  auto line = [&]() {
    c.MoveTo(A.Left, 0);
    c.LineTo(A.Left, Height());
  };
  if (FState == absDropDown) {
    Fill(R, Color(), ColorTo);
    border(R, BorderDropDownColor);
    DrawContent(FGlyph, T);
    if (FDropDownButton) Arrow(ax, ay, Enabled() ? clBlack : clSilver);
  } else if (!FMouseInControl || !Enabled()) {
    if (Enabled()) {
      Fill(R, Color(), ColorTo);
      border(R, BorderColor);
    } else {
      c.Pen().SetColor(clGray);
      c.Brush().SetColor(clSilver);
      c.Rectangle(R);
    }
    DrawContent(FGlyph, T);
    if (FDropDownButton) {
      line();
      Arrow(ax, ay, Enabled() ? clBlack : clGray);
    }
  } else if (FMouseDown) {
    if (FDropDownButton) {
      // The whole control is painted hot first, then the face is painted over in the down colours,
      // which leaves only the drop-down part hot.
      Fill(R, ColorHot, ColorHotTo);
      border(R, BorderHotColor);
      c.Pen().SetColor(BorderHotColor == clNone ? clBlack : BorderHotColor);
      line();
      Arrow(ax, ay, clBlack);
    }
    Fill(C, ColorDown, ColorDownTo);
    border(R, BorderDownColor);
    DrawContent(FGlyphDown.Empty() ? FGlyph : FGlyphDown, T);
  } else {
    Fill(R, ColorHot, ColorHotTo);
    border(R, BorderHotColor);
    DrawContent(FGlyphHot.Empty() ? FGlyph : FGlyphHot, T);
    if (FDropDownButton) {
      c.Pen().SetColor(BorderHotColor == clNone ? clBlack : BorderHotColor);
      line();
      Arrow(ax, ay, clBlack);
    }
  }
}

int TAdvCustomSelector::DrawGlyph(TBitmap& glyph, const TRect& r) {
  // A glyph as wide as the area or wider is not drawn, and text then starts at the left edge.
  if (glyph.Empty() || glyph.Width() >= r.Width()) return r.Left;
  int x = FCaption.empty() ? r.Left + (r.Width() - glyph.Width()) / 2 : 2;
  int y = r.Top + (r.Height() - glyph.Height()) / 2;
  glyph.SetTransparent(true);
  Canvas().Draw(x, y, glyph);
  // With a caption, a glyph 16 wide sits at x = 2 and the text starts at 20.
  return x + glyph.Width() + 2;
}

void TAdvCustomSelector::DrawContent(TBitmap& glyph, const TRect& r) {
  TCanvas& c = Canvas();
  c.Font().Assign(Font());
  if (!Enabled()) c.Font().SetColor(clSilver);
  int textLeft = r.Left;
  TAdvSelectorItem* tool =
      FSelectedIndex >= 0 && FSelectedIndex < FTools.Count() ? &FTools.Items(FSelectedIndex) : nullptr;
  if (FStyle == ssCombo) {
    if (tool && FCaption.empty() && FImages && tool->ImageIndex >= 0) {
      TBitmap image(FImages->Width(), FImages->Height());
      FImages->Draw(image.Canvas(), 0, 0, tool->ImageIndex);
      c.StretchDraw({r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}, image);
    }
  } else if (glyph.Empty()) {
    if (FCaption.empty() && tool && FImages && tool->ImageIndex >= 0) {
      TBitmap image(FImages->Width(), FImages->Height());
      // The image is drawn on a ground of this colour, which is then declared transparent, so the
      // face shows through wherever the image leaves the ground uncovered.
      image.Canvas().Brush().SetColor(0xFF00FF);
      image.Canvas().FillRect({0, 0, image.Width(), image.Height()});
      FImages->Draw(image.Canvas(), 0, 0, tool->ImageIndex);
      image.SetTransparentColor(0xFF00FF);
      image.SetTransparentMode(TTransparentMode::tmFixed);
      image.SetTransparent(true);
      TRect inner{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
      // Only an image that does not fit is scaled. In an area of 20 x 23, a 32 x 32 image shrinks
      // to 16 x 19, while a 16 x 16 one keeps its size and is centred by DrawGlyph.
      if (FStretchImageDraw && (image.Width() >= r.Width() || image.Height() >= r.Height()))
        c.StretchDraw(inner, image);
      else if (FStretchImageDraw)
        textLeft = DrawGlyph(image, r);
      else
        c.Draw(r.Left, r.Top + 2, image);
    }
  } else {
    textLeft = DrawGlyph(glyph, r);
  }
  if (!FCaption.empty()) {
    TRect tr{textLeft, r.Top, r.Right, r.Bottom};
    CanvasDrawText(c, FCaption, tr, DT_SINGLELINE | DT_VCENTER);
  }
}
