// TAdvSpeedButton, TAsgEditButton, TAsgEditBtn and TAsgUnitEditBtn.
#include "controls/grid/editors/EditBtn.h"

#include "controls/foundation/ThemeBinding.h"
#include "controls/grid/editors/ButtonGlyph.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/FrameControls.h"
#include "platform/windows/Menus.h"

#include <algorithm>

namespace {
// Function-key codes are consecutive, so VK_F1 + 3 is F4, which TAsgEditBtn::KeyDown treats as a
// click on the button.
constexpr TKey kF4 = VK_F1 + 3;
}  // namespace

// --- TAdvSpeedButton ----------------------------------------------------------------------

TAdvSpeedButton::TAdvSpeedButton(TAsgEditButton* owner) : FOwner(owner) { SetColor(clBtnFace); }

// Only the left button latches FDown; MouseUp needs that latch before it reports a click.
void TAdvSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  FDown = true;
  Invalidate();
}

void TAdvSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !FDown) return;
  // The pressed state ends before the click is reported, so a handler that opens a menu already
  // finds the button up.
  FDown = false;
  Invalidate();
  // The release clicks even off the button.
  FOwner->ButtonReleased();
}

void TAdvSpeedButton::MouseEnter() {
  FMouseInside = true;
  Invalidate();
  TCustomControl::MouseEnter();
}
void TAdvSpeedButton::MouseLeave() {
  FMouseInside = false;
  Invalidate();
  TCustomControl::MouseLeave();
}

// Picks one of four backgrounds in order of precedence: the owner's colours, the visual style, the
// classic push-button frame, the flat edge. Glyph and caption then go on top of whichever was
// drawn.
void TAdvSpeedButton::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  const bool pressed = FDown;
  if (FOwner->ButtonColor != clNone) {
    // The flag stays set after this paint, so if ButtonColor later returns to clNone an unthemed
    // button is drawn flat until SetFlat(false).
    FlatDrawing = true;
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(pressed ? FOwner->ButtonColorDown
                               : FMouseInside ? FOwner->ButtonColorHot : FOwner->ButtonColor);
    c.FillRect(r);
  } else if (HTHEME theme = IsWinXP && IsThemeActive() ? OpenThemeData(FOwner, u"button") : nullptr) {
    // States 3, 2 and 1 are the theme's pressed, hot and normal push button.
    DrawThemeBackground(theme, c, BP_PUSHBUTTON, pressed ? 3 : FMouseInside ? 2 : 1, r);
    CloseThemeData(theme);
  } else if (!FlatDrawing) {
    DrawFrameControl(c.RequireHandle(), r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0u));
    // The inset keeps the caption inside the frame. The glyph ignores r and is centred on the full
    // control.
    r = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
  } else {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(clBtnFace);
    DrawEdge(c.RequireHandle(), r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
  if (!Glyph.Empty()) {
    // NumGlyphs pictures lie side by side, so an image 64 wide with 4 glyphs gives a picture width
    // of 16. The max guards against division by zero.
    const int gw = Glyph.Width() / std::max(1, FOwner->NumGlyphs), gh = Glyph.Height();
    // A 16-pixel picture on a 20-pixel button starts at 2, or at 3 while pressed. One too large to
    // centre starts at the edge.
    const int x0 = (gw < Width() ? (Width() - gw) / 2 : 0) + (pressed ? 1 : 0);
    const int y0 = (gh < Height() ? (Height() - gh) / 2 : 0) + (pressed ? 1 : 0);
    DrawButtonGlyph(c, Glyph, 0, gw, x0, y0);
  }
  if (!Caption.empty()) {
    if (pressed) r = {r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
    c.Font().Assign(Font());
    c.Font().SetColor(clBlack);
    // A clear brush lets the background show behind the letters; the solid style is put back
    // afterwards.
    c.Brush().SetStyle(TBrushStyle::bsClear);
    TDeviceContext& dc = c.RequireTextHandle();
    DrawText(dc, Caption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Brush().SetStyle(TBrushStyle::bsSolid);
  }
}

// --- TAsgEditButton -----------------------------------------------------------------------

TAsgEditButton::TAsgEditButton() {
  FButton = std::make_unique<TAdvSpeedButton>(this);
  FButton->SetParent(this);
  // Without a tab stop this part also declines the focus in the second branch of ButtonReleased.
  SetTabStop(false);
  SetBounds(0, 0, 20, 25);
}

// The inner button is unparented while both controls still exist; FButton is destroyed only after
// this body has run.
TAsgEditButton::~TAsgEditButton() { FButton->SetParent(static_cast<TCustomControl*>(nullptr)); }

// FFlat keeps what was asked for, while FlatDrawing is what Paint reads and colour mode can also
// set, so the two may differ.
void TAsgEditButton::SetFlat(bool value) {
  FFlat = value;
  FButton->FlatDrawing = value;
  FButton->Invalidate();
}

void TAsgEditButton::SetButtonCaption(const String& value) {
  FButton->Caption = value;
  FButton->Invalidate();
}

void TAsgEditButton::SetGlyph(const TPixelImage& value) {
  FButton->Glyph = value;
  FButton->Invalidate();
}

void TAsgEditButton::Resize() {
  FButton->SetBounds(0, 0, Width(), Height());
  TCustomControl::Resize();
}

// The handler runs first and the focus tests after it, so they see any control the handler has
// disabled, hidden or focused.
void TAsgEditButton::ButtonReleased() {
  if (OnClick) OnClick(this);
  if (FocusControl && FocusControl->TabStop() && FocusControl->Enabled() &&
      FocusControl->Visible() && !FocusControl->Focused())
    FocusControl->SetFocus();
  else if (TabStop() && Enabled() && Visible() && !Focused())
    SetFocus();
}

// --- TAsgEditBtn --------------------------------------------------------------------------

TAsgEditBtn::TAsgEditBtn() {
  FButton = std::make_unique<TAsgEditButton>();
  FButton->SetParent(this);
  FButton->SetBounds(0, 0, 18, 18);
  FButton->FocusControl = this;
  // The call goes through the virtual ButtonClick, so TAsgUnitEditBtn's menu opens from here as
  // well.
  FButton->OnClick = [this](TCustomControl* sender) { ButtonClick(sender); };
  StoreText(u"0");
  // The text rectangle depends on the button's width, so the button has to exist and be sized by
  // now.
  SetEditRect();
}

TAsgEditBtn::~TAsgEditBtn() { FButton->SetParent(static_cast<TCustomControl*>(nullptr)); }

void TAsgEditBtn::SetRightAlign(bool value) {
  if (value == FRightAlign) return;
  FRightAlign = value;
  SetAlignment(value ? taRightJustify : taLeftJustify);
}

void TAsgEditBtn::SetButtonWidth(int value) {
  FButtonWidth = value;
  FButton->SetWidth(value);
  // Resize moves the button back to the right edge and recomputes the text rectangle for the new
  // width.
  Resize();
}

// The inner button tries the visual style only when this flag is set, and only if ButtonColor is
// clNone.
void TAsgEditBtn::SetIsWinXP(bool value) {
  FIsWinXP = value;
  FButton->SpeedButton().IsWinXP = value;
  FButton->SpeedButton().Invalidate();
}

void TAsgEditBtn::ButtonClick(TCustomControl* sender) {
  if (OnClickBtn) OnClickBtn(sender);
}

void TAsgEditBtn::KeyDown(TKey& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  // The key is read after the base call, so a base that zeroes it suppresses the click. Shift+F4
  // still counts; Ctrl and Alt combinations, such as Alt+F4, do not.
  if (key == kF4 && !(shift & (ssCtrl | ssAlt))) ButtonClick(this);
}

void TAsgEditBtn::KeyPress(char16_t& key) {
  if (EditorEnabled) TCustomEdit::KeyPress(key);
}

void TAsgEditBtn::PasteFromClipboard() {
  if (EditorEnabled && !ReadOnly()) TCustomEdit::PasteFromClipboard();
}
void TAsgEditBtn::CutToClipboard() {
  if (EditorEnabled && !ReadOnly()) TCustomEdit::CutToClipboard();
}

void TAsgEditBtn::DoEnter() {
  // A click that focuses the edit places the caret itself after this.
  if (AutoSelect()) SelectAll();
  // This goes straight to TCustomControl, bypassing TCustomEdit::DoEnter, so the selection on
  // entry is decided here alone.
  TCustomControl::DoEnter();
}

void TAsgEditBtn::CreateWnd() { SetEditRect(); }

// Leaves room at the right for the unit and the button. With a border, width 121, button 18 and
// unit space 20, the text ends at 73, UnitRect spans 78 to 98 and Resize puts the button at 100.
// The three calculations must be changed together.
void TAsgEditBtn::SetEditRect() {
  const int inset = BorderInset();
  const int lt = BorderStyle() == bsNone ? 3 : 1;
  int right = EditClientWidth() - (FButton->Width() + FUnitSpace + 5);
  if (FUnitSpace > 0) right -= 3;
  SetTextRect({inset + lt, inset + lt, inset + right, Height() - inset + 1});
}

void TAsgEditBtn::Resize() {
  // SetHeight below can lead back here; the flag turns that nested call into a no-op.
  if (FResizing) return;
  FResizing = true;
  Canvas().Font().Assign(Font());
  const int fh = Canvas().TextHeight(u"0");
  // The minimum is a line and a quarter: a text height of 16 requires 20.
  const int minHeight = fh + fh / 4;
  if (Height() < minHeight) {
    SetHeight(minHeight);
  } else {
    // Client coordinates of the desktop's edit start inside our painted border.
    const int inset = BorderInset();
    const int d = BorderStyle() == bsNone ? 1 : 5;
    const int bw = FButton->Width();
    FButton->SetBounds(inset + Width() - bw - d, inset, bw, Height() - d);
    SetEditRect();
  }
  FResizing = false;
  TCustomEdit::Resize();
}

// --- TAsgUnitEditBtn ----------------------------------------------------------------------

TAsgUnitEditBtn::TAsgUnitEditBtn() {
  FUnitSpace = 20;
  SetRightAlign(true);
  // The base constructor computed the rectangle with a unit space of 0, so it is computed again
  // now that FUnitSpace is 20.
  SetEditRect();
}

// Accepts a unit that is not in FUnits and does not fire OnUnitChanged; only UnitCommand does
// that.
void TAsgUnitEditBtn::SetUnitID(const String& value) {
  FUnitID = value;
  Invalidate();
}

void TAsgUnitEditBtn::SetUnits(const TStringList* value) {
  // Null leaves the current units as they are.
  if (value) FUnits.Assign(*value);
}

void TAsgUnitEditBtn::SetUnitSpace(int value) {
  FUnitSpace = value;
  SetEditRect();
  Invalidate();
}

// The list order matters: with "g" before "kg", "5kg" splits into "5k" and "g", so longer units
// have to come first.
void TAsgUnitEditBtn::SetValueWithUnit(const String& value) {
  for (int i = 0; i < FUnits.Count(); ++i) {
    const String& unit = FUnits[i];
    // An empty entry would match an empty value and clear the unit.
    if (unit.empty()) continue;
    const std::size_t p = value.find(unit);
    // The npos test is essential. For value "5" and unit "kg" the subtraction 1 - 2 wraps round to
    // npos, which would equal a failed search.
    if (p != String::npos && p == value.size() - unit.size()) {
      SetText(value.substr(0, p));
      SetUnitID(value.substr(p));
      return;
    }
  }
}

void TAsgUnitEditBtn::ButtonClick(TCustomControl*) {
  // The handler receives the edit itself, whatever the sender was, and runs before the menu is
  // filled, so it can still change the units offered.
  if (OnClickBtn) OnClickBtn(this);
  TPopupMenu menu;
  for (int i = 0; i < FUnits.Count(); ++i) {
    TMenuItem& item = menu.Add(FUnits[i]);
    // Tags start at 1 to match the ids UnitCommand accepts.
    item.Tag = i + 1;
    item.OnClick = [this](TMenuItem* chosen) { UnitCommand(chosen->Tag); };
  }
  const int inset = BorderInset();
  const TPoint at = ClientToScreen({inset + EditClientWidth() - 15, Height() - inset});
  menu.Popup(at.X, at.Y);
}

void TAsgUnitEditBtn::UnitCommand(int id) {
  if (id < 1 || id > FUnits.Count()) return;
  const String& chosen = FUnits[id - 1];
  // Compared before SetUnitID overwrites the old unit; picking the current unit again raises no
  // event.
  const bool changed = FUnitID != chosen;
  SetUnitID(chosen);
  if (changed && OnUnitChanged) OnUnitChanged(this, chosen);
}

TRect TAsgUnitEditBtn::UnitRect() const {
  const int inset = BorderStyle() == bsSingle ? 2 : 0;
  const int left = inset + (Width() - 2 * inset) - (ButtonPartWidth() + FUnitSpace + 3);
  return {left, inset + 2, left + FUnitSpace, Height() - inset};
}

void TAsgUnitEditBtn::Paint() {
  TAsgEditBtn::Paint();
  if (FUnitID.empty()) return;
  TCanvas& c = Canvas();
  c.Font().Assign(Font());
  c.Brush().SetStyle(TBrushStyle::bsClear);
  TRect r = UnitRect();
  // On the line of the value, which the edit centres in its text rectangle.
  const TRect tr = TextRect();
  // A text rectangle 20 high with text 14 high puts the unit 3 pixels below the rectangle's top.
  r.Top = std::max(r.Top, tr.Top + std::max(0, (tr.Height() - c.TextHeight(u"Wg")) / 2));
  DrawText(c.RequireTextHandle(), FUnitID, r, DT_EDITCONTROL);
  c.Brush().SetStyle(TBrushStyle::bsSolid);
}
