// TAsgCustomCombo and its list.
#include "controls/grid/editors/FlatCombo.h"

#include "controls/foundation/ThemeBinding.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/FrameControls.h"
#include "platform/windows/Forms.h"

#include <algorithm>

namespace {
// The frame of a disabled themed combo without DisabledBorder.
constexpr TColor kDisabledBorderColor = 0x00B99D7F;
}  // namespace

// b is the combo's rectangle, tw the measured caption width, lw and lh the label's size and m the
// margin. For a combo at 100,50 sized 145 by 21, with tw 40, lh 13 and m 4, lpLeftCenter gives
// 56,54 and lpRightCenter gives 249,54.
TPoint PlaceComboLabel(TLabelPosition pos, const TRect& b, int tw, int lw, int lh, int m) {
  const int T = b.Top, L = b.Left, H = b.Height(), W = b.Width();
  switch (pos) {
    case lpLeftTop: return {L - tw - m, T};
    case lpLeftCenter: return {L - tw - m, T + (H - lh) / 2};
    case lpLeftBottom: return {L - tw - m, T + H - lh};
    case lpTopLeft: return {L, T - lh - m};
    case lpBottomLeft: return {L, T + H + m};
    // In these three positions m is the distance from the label's left edge to the combo, whatever
    // the caption's width, so labels of stacked combos line up at the left.
    case lpLeftTopLeft: return {L - m, T};
    case lpLeftCenterLeft: return {L - m, T + (H - lh) / 2};
    case lpLeftBottomLeft: return {L - m, T + H - lh};
    case lpTopCenter: return {L + (W - lw) / 2, T - lh - m};
    case lpBottomCenter: return {L + (W - lw) / 2, T + H + m};
    case lpRightTop: return {L + W + m, T};
    case lpRightCenter: return {L + W + m, T + (H - lh) / 2};
    case lpRighBottom: return {L + W + m, T + H - lh};
  }
  return {L, T};
}

// --- TAsgCustomCombo: value ---------------------------------------------------------------

TAsgCustomCombo::TAsgCustomCombo() {
  // The combo paints its own border in PaintFrame, so the edit's border is switched off.
  SetBorderStyle(bsNone);
  SetBounds(Left(), Top(), 145, 21);
  FLabelFont.Assign(Font());
  StoreText(String());
  UpdateTextRect();
}

TAsgCustomCombo::~TAsgCustomCombo() {
  // Detaches the callback so that hiding the form during destruction cannot call CloseUp on a
  // combo that is going away.
  if (FDropForm) FDropForm->OnHide = nullptr;
}

// Changing to csDropDownList keeps the text only if it is one of the items; otherwise text and
// index are cleared. Other styles leave both alone.
void TAsgCustomCombo::SetStyle(TComboBoxStyle value) {
  FStyle = value;
  if (value == csDropDownList) {
    const int i = Items.IndexOf(Text());
    FItemIndex = i;
    StoreText(i >= 0 ? Items[i] : String());
  }
  Invalidate();
}

// An index out of range counts as -1 and empties the text. No change event is raised here; callers
// that act for the user call Change themselves.
void TAsgCustomCombo::SetItemIndex(int value) {
  if (value < -1 || value >= Items.Count()) value = -1;
  FItemIndex = value;
  StoreText(value >= 0 ? Items[value] : String());
  SetSelStart(static_cast<int>(Text().size()));
  if (FList) FList->SetHotIndex(value);
  Invalidate();
}

// Unlike SetItemIndex this keeps a text that is not in the list, with the index at -1.
void TAsgCustomCombo::SetComboText(const String& value) {
  StoreText(value);
  FItemIndex = Items.IndexOf(value);
  SetSelStart(static_cast<int>(value.size()));
  Invalidate();
}

// Sizes both the drop-down form and the list's rows, so drawing, hit testing and form height
// agree. It leaves the combo's font set on the canvas.
int TAsgCustomCombo::ItemHeight() {
  Canvas().Font().Assign(Font());
  return Canvas().TextHeight(u"Wg") + 2;
}

void TAsgCustomCombo::SetDropWidth(int value) {
  FDropWidth = value;
  // Zero or a negative value is stored but leaves the dropped width in force unchanged.
  if (value > 0) FDroppedWidth = value;
}

bool TAsgCustomCombo::DroppedDown() const { return FDropForm && FDropForm->Visible(); }

void TAsgCustomCombo::SetDroppedDown(bool value) {
  // The form's visibility is the only record of the open state. This test also covers closing
  // before a form exists, so Hide below has a form to work on.
  if (value == DroppedDown()) return;
  if (!value) {
    FDropForm->Hide();
    return;
  }
  if (!FDropForm) {
    FDropForm = std::make_unique<TForm>();
    FDropForm->SetPopup();
    FList = std::make_unique<TAsgComboList>(this);
    FList->SetParent(FDropForm.get());
    // Closing is handled from the form's hide event, so CloseUp also runs when something other
    // than this method hides the form.
    FDropForm->OnHide = [this] { CloseUp(); };
  }
  // Three items at a row height of 15 give 3 * 15 + 2 = 47, the 2 being the list's top and bottom
  // frame lines. An empty list still shows one blank row.
  const int rows = std::max(1, std::min(DropDownCount, Items.Count()));
  const int h = rows * ItemHeight() + 2;
  const TPoint at = ClientToScreen({0, Height()});
  FDropForm->SetBounds(at.X, at.Y, DroppedWidth(), h);
  FList->SetBounds(0, 0, DroppedWidth(), h);
  // Font, size and hot row are set at each opening because they may have changed since the last
  // one.
  FList->Font().Assign(Font());
  FList->SetHotIndex(FItemIndex);
  FDropForm->Show();
  InvalidateRect({Width() - FButtonWidth, 0, Width(), Height()});
}

void TAsgCustomCombo::CloseUp() {
  InvalidateRect({Width() - FButtonWidth, 0, Width(), Height()});
  if (OnDropUp) OnDropUp(this);
}

// The value is set before the events, and both run while the list is still open. Closing comes
// last, so OnDropUp follows Change and OnSelect.
void TAsgCustomCombo::SelectFromList(int index) {
  if (index < 0 || index >= Items.Count()) return;
  SetItemIndex(index);
  SelectAll();
  Change();
  if (OnSelect) OnSelect(this);
  SetDroppedDown(false);
}

// --- look ---------------------------------------------------------------------------------

TColor TAsgCustomCombo::ParentColor() const { return Parent() ? Parent()->Color() : clBtnFace; }

void TAsgCustomCombo::SetFlat(bool value) {
  if (value == FFlat) return;
  FFlat = value;
  SetCtl3D(!value);
  if (FlatParentColor && value && Parent()) {
    // The normal colour is saved only when none is known, so one recorded earlier survives for the
    // return from flat.
    if (FNormalColor == clNone) FNormalColor = Color();
    SetColor(ParentColor());
  } else if (FNormalColor != clNone) {
    SetColor(FNormalColor);
  }
  Invalidate();
}

void TAsgCustomCombo::SetEtched(bool value) {
  if (value == FEtched) return;
  FEtched = value;
  Invalidate();
}

void TAsgCustomCombo::SetButtonWidth(int value) {
  // Widths outside 14 to 32 are ignored, not clamped.
  if (value < 14 || value > 32) return;
  FButtonWidth = value;
  UpdateTextRect();
  Invalidate();
}

bool TAsgCustomCombo::ThemesInUse() const { return IsThemeActive(); }

// From here on FNormalColor is fixed as the colour to return to; until then DoEnter takes it
// afresh at each entry.
void TAsgCustomCombo::Loaded() {
  FLoaded = true;
  FNormalColor = Color();
  if (FLabel && !LabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
  PlaceLabel();
}

// With width 145, height 21 and a button width of 20 the text gets 3,2 to 123,19, clear of the
// border and the button.
void TAsgCustomCombo::UpdateTextRect() {
  SetTextRect({3, 2, Width() - FButtonWidth - 2, Height() - 2});
}

void TAsgCustomCombo::Resize() {
  UpdateTextRect();
  TCustomEdit::Resize();
}

// Decides between the control's standard look and its own border and button colours. With IsVista
// set, only a ButtonColor brings in custom painting.
bool TAsgCustomCombo::CustomPainting() const {
  if (IsVista && ButtonColor == clNone) return false;
  return FFlat || ButtonColor != clNone || BorderColor != clNone ||
         (FocusBorderColor != clNone && FHasFocus) ||
         (!Enabled() && ThemesInUse() && !DisabledBorder);
}

// Runs after the text: the button, then the border over the control's own.
void TAsgCustomCombo::PaintFrame() {
  TCanvas& c = Canvas();
  TRect w = ClientRect();
  // The control's own look, a sunken edge round the text, unless its own border replaces it.
  const bool custom = CustomPainting();
  // The second half of this test matches the early return in PaintBorder: a combo with only a
  // ButtonColor keeps the sunken edge, since no border replaces it.
  if (!custom || (Enabled() && !FFlat && BorderColor == clNone && FocusBorderColor == clNone))
    DrawEdge(c.RequireHandle(), w, EDGE_SUNKEN, BF_RECT);
  PaintButton(c);
  if (custom) PaintBorder(c);
}

// Draws the button in its own colours, in the visual style or as a classic scroll-box button, in
// that order of preference.
void TAsgCustomCombo::PaintButton(TCanvas& c) {
  const bool custom = CustomPainting();
  const int cw = Width(), ch = Height();
  TRect b{cw - FButtonWidth + 2, 0, cw, ch};
  // For a combo 145 by 21 with a button width of 20 this gives 128,1 to 144,20.
  b = {b.Left + 1, b.Top + 1, b.Right - 1, b.Bottom - 1};
  const bool down = FMouseButtonDown;
  if (custom && ButtonColor != clNone) {
    const TRect f{b.Left - 1, b.Top + 1, b.Right - 1, b.Bottom - 1};
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(down ? ButtonColorDown : FButtonHover ? ButtonColorHot : ButtonColor);
    c.FillRect(f);
    c.Pen().SetColor(ButtonBorderColor);
    c.MoveTo(f.Left, f.Top);
    c.LineTo(f.Left, f.Bottom);
    const TColor ink = down && ButtonTextColorDown != clNone ? ButtonTextColorDown : ButtonTextColor;
    c.Brush().SetColor(ink);
    c.Pen().SetColor(ink);
    // A downward triangle, 6 pixels wide and 3 high, offset from the button's top left corner. The
    // brush and pen share the ink colour, so outline and fill match.
    c.Polygon({{f.Left + 4, f.Top + 7}, {f.Left + 10, f.Top + 7}, {f.Left + 7, f.Top + 10}});
    return;
  }
  if (HTHEME theme = ThemesInUse() ? OpenThemeData(this, u"combobox") : nullptr) {
    // The states are 4 disabled, 3 pressed, 2 hot and 1 normal. Pressed needs both a held mouse
    // button and an open list; an open list alone shows the normal state.
    const int state = !Enabled() ? 4 : (down && DroppedDown()) ? 3 : (down || !FButtonHover || DroppedDown()) ? 1 : 2;
    DrawThemeBackground(theme, c, CP_DROPDOWNBUTTON, state, b);
    CloseThemeData(theme);
    return;
  }
  b = {b.Left - 4, b.Top + 1, b.Right, b.Bottom - 1};
  DrawFrameControl(c.RequireHandle(), b, DFC_SCROLL,
                   Enabled() ? DFCS_SCROLLCOMBOBOX | DFCS_FLAT : DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE);
}

void TAsgCustomCombo::PaintBorder(TCanvas& c) {
  const int cw = Width(), ch = Height();
  if ((Enabled() && !FFlat && BorderColor == clNone && FocusBorderColor == clNone) ||
      (IsVista && BorderColor == clNone))
    return;
  TRect w = ClientRect();
  auto frame = [&](TColor colour, const TRect& r) {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(colour);
    c.FrameRect(r);
  };
  bool framed = true;
  // The first match wins: the disabled frame, then BorderColor unless the focus colour replaces
  // it, then the focus colour.
  if (!Enabled() && ThemesInUse() && !DisabledBorder) {
    frame(kDisabledBorderColor, w);
  } else if (BorderColor != clNone && !(FHasFocus && FocusBorderColor != clNone)) {
    frame(BorderColor, w);
  } else if (FocusBorderColor != clNone) {
    // Without the focus nothing is drawn here, but framed stays true, so the rings below are
    // skipped too.
    if (FHasFocus) frame(FocusBorderColor, w);
  } else {
    framed = false;
  }
  if (!framed) {
    const bool focusFrame = Hot() && FocusBorder;
    // When there is no focus frame the outer rings take the parent's colour, so the border blends
    // into the background.
    const TColor outer = focusFrame ? clBtnFace : ParentColor();
    const TColor inner = Color();
    if (focusFrame) {
      DrawEdge(c.RequireHandle(), w, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      frame(outer, w);
      w = {w.Left + 1, w.Top + 1, w.Right - 1, w.Bottom - 1};
      frame(inner, w);
    } else {
      frame(outer, w);
      w = {w.Left + 1, w.Top + 1, w.Right - 1, w.Bottom - 1};
      // The second ring stops short of the button so as not to paint across it.
      frame(outer, {w.Left, w.Top, w.Right - FButtonWidth, w.Bottom});
      w = {w.Left + 1, w.Top + 1, w.Right - 1, w.Bottom - 1};
      frame(inner, w);
    }
    if (FFlat && FlatLineColor != clNone) {
      c.Pen().SetColor(FlatLineColor);
      // Two insets have moved w.Left to 2 in the unfocused case, so the line starts at 0 on the
      // bottom row and ends before the button.
      c.MoveTo(w.Left - 2, ch - 1);
      c.LineTo(w.Right - FButtonWidth - 1, ch - 1);
    }
  }
  if (IsWinXP && ThemesInUse()) return;
  // Flattens the button: while not hot its 3D ring takes the face colour.
  if (!Hot()) {
    // At 145 by 21 with a button width of 20, f is 125,3 to 142,18 and keep is 129,4 to 141,17.
    // The four strips cover the ring between them and leave the arrow alone.
    const TRect f{cw - FButtonWidth, 3, cw - 3, ch - 3};
    const TRect keep{cw - FButtonWidth + 4, 4, cw - 4, ch - 4};
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(clBtnFace);
    c.FillRect({f.Left, f.Top, f.Right, keep.Top});
    c.FillRect({f.Left, keep.Bottom, f.Right, f.Bottom});
    c.FillRect({f.Left, keep.Top, keep.Left, keep.Bottom});
    c.FillRect({keep.Right, keep.Top, f.Right, keep.Bottom});
  }
}

// --- label --------------------------------------------------------------------------------

const String& TAsgCustomCombo::LabelCaption() const {
  // The result is a reference, so a combo without a label needs a string that outlives the call.
  static const String empty;
  return FLabel ? FLabel->Caption() : empty;
}

void TAsgCustomCombo::SetLabelCaption(const String& value) {
  if (!FLabel) {
    FLabel = std::make_unique<TLabel>();
    FLabel->SetFocusControl(this);
    // The label is a sibling of the combo, not its child. If there is no parent yet, CreateWnd
    // attaches it later.
    if (Parent()) FLabel->SetParent(Parent());
  }
  FLabel->SetCaption(value);
  PlaceLabel();
}

void TAsgCustomCombo::SetLabelPosition(TLabelPosition value) {
  FLabelPosition = value;
  PlaceLabel();
}

void TAsgCustomCombo::SetLabelMargin(int value) {
  FLabelMargin = value;
  PlaceLabel();
}

// Run after each change that can affect the label's place or look; without a label it does
// nothing. The font has to be final before the label is sized and its text measured.
void TAsgCustomCombo::PlaceLabel() {
  if (!FLabel) return;
  FLabel->SetTransparent(LabelTransparent);
  // The font is assigned afresh each time, which is what removes the bold style once the focus has
  // gone.
  FLabel->Font().Assign(LabelParentFont ? Font() : FLabelFont);
  if (FocusLabel && FHasFocus) FLabel->Font().SetStyle(FLabel->Font().Style() | fsBold);
  FLabel->AdjustBounds();
  TRect r{0, 0, 1000, 255};
  FLabel->Canvas().Font().Assign(FLabel->Font());
  // DT_CALCRECT only measures: r shrinks to the caption's size and nothing is drawn.
  DrawText(FLabel->Canvas().RequireTextHandle(), FLabel->Caption(), r, DT_CALCRECT | DT_HIDEPREFIX);
  const TPoint p = PlaceComboLabel(FLabelPosition, BoundsRect(), r.Width(), FLabel->Width(),
                                   FLabel->Height(), FLabelMargin);
  FLabel->SetBounds(p.X, p.Y, FLabel->Width(), FLabel->Height());
  FLabel->SetVisible(Visible());
}

void TAsgCustomCombo::CreateWnd() {
  if (FLabel && Parent()) FLabel->SetParent(Parent());
  PlaceLabel();
}

void TAsgCustomCombo::SetBounds(int left, int top, int width, int height) {
  TCustomControl::SetBounds(left, top, width, height);
  PlaceLabel();
}

void TAsgCustomCombo::SetEnabled(bool value) {
  // The colours are exchanged only on a real change. Disabling twice would otherwise save the
  // parent's colour as the one to restore.
  if (value != Enabled()) {
    if (FFlat) {
      // A disabled flat combo takes its parent's colour.
      if (!value) {
        FDisabledColor = Color();
        SetColor(ParentColor());
      } else if (FDisabledColor != clNone) {
        SetColor(FDisabledColor);
      }
    }
    if (FLabel && !LabelAlwaysEnabled) {
      FLabel->SetEnabled(value);
      PlaceLabel();
    }
  }
  TCustomControl::SetEnabled(value);
}

void TAsgCustomCombo::SetVisible(bool value) {
  TCustomControl::SetVisible(value);
  // The label has the same parent as the combo and is not its child, so it must be shown and
  // hidden explicitly.
  if (FLabel) FLabel->SetVisible(value);
}

// --- focus, mouse, keys -------------------------------------------------------------------

void TAsgCustomCombo::DoEnter() {
  FHasFocus = true;
  if (FNormalColor == clNone || !FLoaded) FNormalColor = Color();
  if (FocusColor != clNone) SetColor(FocusColor);
  if (FocusLabel && FLabel) PlaceLabel();
  Invalidate();
  TCustomEdit::DoEnter();
}

void TAsgCustomCombo::DoExit() {
  FHasFocus = false;
  // Undoes the focus colour set in DoEnter; without a FocusColor the current colour stays.
  if (FocusColor != clNone && FNormalColor != clNone) SetColor(FNormalColor);
  if (FocusLabel && FLabel) PlaceLabel();
  Invalidate();
  TCustomEdit::DoExit();
}

void TAsgCustomCombo::MouseEnter() {
  TCustomEdit::MouseEnter();
  // A disabled combo neither becomes hot nor takes the focus through AutoFocus.
  if (!FMouseInside && Enabled()) {
    FMouseInside = true;
    Invalidate();
    if (AutoFocus && !Focused()) SetFocus();
  }
}

void TAsgCustomCombo::MouseLeave() {
  TCustomEdit::MouseLeave();
  if (FMouseInside && Enabled()) {
    FMouseInside = false;
    Invalidate();
  }
  FButtonHover = false;
}

void TAsgCustomCombo::MouseMove(TShiftState shift, int x, int y) {
  TCustomEdit::MouseMove(shift, x, y);
  const bool hover = Width() - FButtonWidth < x && x < Width();
  if (hover != FButtonHover) {
    FButtonHover = hover;
    Invalidate();
  }
}

void TAsgCustomCombo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  FMouseButtonDown = false;
  Invalidate();
  TCustomEdit::MouseUp(button, shift, x, y);
}

void TAsgCustomCombo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != TMouseButton::mbMiddle) FMouseButtonDown = true;
  // The list opens on the press, not the release. In csDropDownList the whole control acts as the
  // button; otherwise only the button area does.
  if (button == TMouseButton::mbLeft && (FStyle == csDropDownList || x >= Width() - FButtonWidth)) {
    if (TabStop() && !Focused()) SetFocus();
    // Calling TCustomControl here passes over the edit's own mouse handling, which would place the
    // caret.
    TCustomControl::MouseDown(button, shift, x, y);
    SetDroppedDown(!DroppedDown());
    return;
  }
  TCustomEdit::MouseDown(button, shift, x, y);
}

void TAsgCustomCombo::KeyDown(TKey& key, TShiftState shift) {
  const bool open = DroppedDown();
  if ((key == VK_DOWN && (shift & ssAlt)) || key == VK_F1 + 3) {
    TCustomControl::KeyDown(key, shift);
    // The key is tested again after the base call, so a handler that zeroes it prevents the list
    // from opening or closing.
    if (key) SetDroppedDown(!open);
    key = 0;
    return;
  }
  if (open && (key == VK_RETURN || key == VK_ESCAPE)) {
    TCustomControl::KeyDown(key, shift);
    // Return takes the hot row. Escape, or Return with no hot row, closes the list and leaves the
    // value as it was.
    if (key == VK_RETURN && FList->HotIndex() >= 0) SelectFromList(FList->HotIndex());
    else SetDroppedDown(false);
    key = 0;
    return;
  }
  if (key == VK_UP || key == VK_DOWN) {
    TCustomControl::KeyDown(key, shift);
    if (!key) return;
    const int from = open ? FList->HotIndex() : FItemIndex;
    const int next = std::clamp(from + (key == VK_DOWN ? 1 : -1), 0, Items.Count() - 1);
    // At either end of the list next equals from, so no change is reported. With nothing selected,
    // both arrows go to item 0.
    if (Items.Count() > 0 && next != from) {
      if (open) {
        // In an open list the arrows move only the hot row, and the value waits for Return. In a
        // closed one the value changes at once and Change runs, but not OnSelect.
        FList->SetHotIndex(next);
      } else {
        SetItemIndex(next);
        SelectAll();
        Change();
      }
    }
    key = 0;
    return;
  }
  // A list-style combo keeps keys away from the edit, so its text can only come from the items.
  if (FStyle == csDropDownList) {
    TCustomControl::KeyDown(key, shift);
    return;
  }
  TCustomEdit::KeyDown(key, shift);
}

void TAsgCustomCombo::KeyPress(char16_t& key) {
  if (FStyle == csDropDownList) {
    TCustomControl::KeyPress(key);
    // Control characters, and a key the base has set to 0, pick nothing.
    if (key < 32) return;
    // A typed letter picks the next item that starts with it.
    const String typed = UpperCase(String(1, key));
    for (int k = 1; k <= Items.Count(); ++k) {
      // The search starts after the current item and wraps round to it last. With 5 items, index 4
      // and k 1 give 10 % 5 = 0, and so does index -1. An empty list skips the loop, so there is
      // no division by zero.
      const int i = (FItemIndex + k + Items.Count()) % Items.Count();
      if (!Items[i].empty() && UpperCase(Items[i].substr(0, 1)) == typed) {
        SetItemIndex(i);
        Change();
        break;
      }
    }
    return;
  }
  TCustomEdit::KeyPress(key);
  // After a typed character the index follows the text, and is -1 while IndexOf finds no such
  // item.
  if (key >= 32) FItemIndex = Items.IndexOf(Text());
}

// --- TAsgComboList ------------------------------------------------------------------------

void TAsgComboList::SetHotIndex(int value) {
  FHot = value;
  const int rows = std::max(1, FCombo->DropDownCount);
  // Scrolls just far enough to show the hot row. With 8 rows and FTop 0, row 10 moves FTop to 3,
  // so rows 3 to 10 show. An index of -1 leaves the scroll position alone.
  if (FHot >= 0 && FHot < FTop) FTop = FHot;
  if (FHot >= FTop + rows) FTop = FHot - rows + 1;
  Invalidate();
}

int TAsgComboList::RowAt(int y) const {
  // The 1 allows for the top frame line. With rows 15 high and FTop 3, y = 20 gives 3 + 19 / 15 =
  // 4. Positions on the frame line or past the last item return -1.
  const int row = FTop + (y - 1) / std::max(1, FCombo->ItemHeight());
  return y >= 1 && row < FCombo->Items.Count() ? row : -1;
}

void TAsgComboList::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(clWindow);
  c.FillRect(ClientRect());
  c.Font().Assign(FCombo->Font());
  const int ih = FCombo->ItemHeight();
  for (int i = FTop, y = 1; i < FCombo->Items.Count() && y < Height(); ++i, y += ih) {
    const TRect r{1, y, Width() - 1, y + ih};
    const bool hot = i == FHot;
    c.Brush().SetColor(hot ? clHighlight : clWindow);
    c.FillRect(r);
    c.Font().SetColor(hot ? clHighlightText : clWindowText);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.TextOut(r.Left + 2, r.Top + 1, FCombo->Items[i]);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
  }
  // The frame comes last because a partly visible last row may have painted over the bottom edge.
  c.Brush().SetColor(clBlack);
  c.FrameRect(ClientRect());
}

void TAsgComboList::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  const int row = RowAt(y);
  // Off the items the last hot row stays lit, so Return can still choose it.
  if (row >= 0 && row != FHot) SetHotIndex(row);
}

void TAsgComboList::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  const int row = RowAt(y);
  // The release chooses, so a press can be dragged to another row first. SelectFromList also
  // closes the list.
  if (button == TMouseButton::mbLeft && row >= 0) FCombo->SelectFromList(row);
}

bool TAsgComboList::DoMouseWheel(TShiftState, int delta, TPoint) {
  const int rows = std::max(1, FCombo->DropDownCount);
  // Each notch scrolls one row, down for a negative delta. With 20 items and 8 rows FTop stays
  // within 0 to 12; the hot row does not move along.
  FTop = std::clamp(FTop + (delta < 0 ? 1 : -1), 0, std::max(0, FCombo->Items.Count() - rows));
  Invalidate();
  return true;
}
