// TAdvCustomDropDown: construction, the pop-up's open-place-size-close cycle, keys, mouse and
// wheel.
#include "controls/dropdown/AdvDropDown.h"

#include "controls/dropdown/DropDownDrawing.h"
#include "controls/foundation/EventGuard.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <algorithm>

// The pop-up and the button are created before the settings below because those may reach into
// them. SetSelectionColorStyle and SetComponentStyle are virtual, but during construction the
// versions of this class run, so a descendant that overrides them has to apply its own part in its
// own constructor.
TAdvCustomDropDown::TAdvCustomDropDown() {
  SetBounds(Left(), Top(), 200, 21);
  FDropDownForm = std::make_unique<TDropDownForm>();
  FDropDownForm->OwnerDropDown = this;
  FDropDownForm->SetBounds(0, 0, 80, 50);
  // The lambda makes the virtual call when the notice arrives, so a descendant's
  // DropDownFormResizing is the one that runs.
  FDropDownForm->ResizingNotice = [this] { DropDownFormResizing(); };
  FDropDownButton = std::make_unique<TDropDownEditButton>(this);
  FDropDownButton->SetParent(this);
  FDropDownButton->FocusControl = this;
  FDropDownButton->OnButtonClick = [this](TDropDownEditButton*) { DropDownButtonClick(); };
  FDropDownHeader.OnChange = FDropDownHeader.OnButtonsChange = [this] { HeaderAppearanceChanged(); };
  FDropDownFooter.OnChange = FDropDownFooter.OnButtonsChange = [this] { FooterAppearanceChanged(); };
  SetReadOnly(false);
  WriteText(String());
  SetSelectionColorStyle(1);
  SetComponentStyle(tsOffice2007Luna);
  ResizeControl();
}

// The bar notices capture this, and the header and footer members outlive the destructor's body,
// so the notices are cut before the pop-up they would refresh is destroyed.
TAdvCustomDropDown::~TAdvCustomDropDown() {
  FDropDownHeader.OnChange = FDropDownHeader.OnButtonsChange = nullptr;
  FDropDownFooter.OnChange = FDropDownFooter.OnButtonsChange = nullptr;
  // A control still shown is let go by the pop-up's surface as it goes.
  if (FDropDownForm) FDropDownForm->OwnerDropDown = nullptr;
  // The pop-up goes with its owner pointer already null, so its teardown cannot call back into a
  // half-destroyed drop-down through it.
  FDropDownForm.reset();
  FLabel.reset();
  FDropDownButton.reset();
}

String TAdvCustomDropDown::Version() const {
  const std::uint32_t v = GetVersionNr();
  return IntToStr(v >> 24) + u"." + IntToStr((v >> 16) & 0xFF) + u"." + IntToStr((v >> 8) & 0xFF) +
         u"." + IntToStr(v & 0xFF);
}

// Settings the button has to know go through their setters; the others are copied straight into
// the fields.
void TAdvCustomDropDown::Assign(const TAdvCustomDropDown& source) {
  if (&source == this) return;
  HighlightFocusedText = source.HighlightFocusedText;
  SetDropDownEnabled(source.FDropDownEnabled);
  DropDownColor = source.DropDownColor;
  DropDownColorTo = source.DropDownColorTo;
  DropDownGradient = source.DropDownGradient;
  DropDownBorderColor = source.DropDownBorderColor;
  DropDownBorderWidth = source.DropDownBorderWidth;
  DropDownShadow = source.DropDownShadow;
  FDropDownWidth = source.FDropDownWidth;
  FDropDownHeight = source.FDropDownHeight;
  DropDownSizeable = source.DropDownSizeable;
  SetEditType(source.FEditType);
  FPrecision = source.FPrecision;
  FButtonAppearance.Assign(source.FButtonAppearance);
  FDropDownHeader.Assign(source.FDropDownHeader);
  FDropDownFooter.Assign(source.FDropDownFooter);
  DropPosition = source.DropPosition;
  SetDropDownButtonWidth(source.FDropDownButtonWidth);
  SetDropDownButtonHint(source.FDropDownButtonHint);
  FEditorEnabled = source.FEditorEnabled;
  FDropDownButton->Glyph().Assign(source.FDropDownButton->Glyph());
  SetDropDownButtonCaption(source.DropDownButtonCaption());
  // Only the pointer is copied: both drop-downs then use the same image list, which has to outlive
  // them both.
  Images = source.Images;
  // Written to the field rather than through SetSelectionColorStyle, whose presets also set the
  // two selection colours; the source's own colours follow.
  FSelectionColorStyle = source.FSelectionColorStyle;
  SelectionColor = source.SelectionColor;
  SelectionColorTo = source.SelectionColorTo;
}

// ---- settings

void TAdvCustomDropDown::SetDropDownWidth(int value) {
  // Setting the current value again returns early and so keeps the width the user left.
  if (value == FDropDownWidth) return;
  FDropDownWidth = value;
  FUserDropDownWidth = -1;
}

// 0 is a real setting: SizeDropDown then works the height out from the borders, bars and control.
void TAdvCustomDropDown::SetDropDownHeight(int value) {
  if (value < 0 || value == FDropDownHeight) return;
  FDropDownHeight = value;
  FUserDropDownHeight = -1;
}

void TAdvCustomDropDown::SetDropDownEnabled(bool value) {
  FDropDownEnabled = value;
  FDropDownButton->SetEnabled(value);
}

void TAdvCustomDropDown::SetDropDownButtonWidth(int value) {
  if (value == FDropDownButtonWidth) return;
  FDropDownButtonWidth = value;
  FDropDownButton->SetButtonWidth(value);
  ResizeControl();
}

void TAdvCustomDropDown::SetDropDownButtonHint(const String& value) {
  if (value == FDropDownButtonHint) return;
  FDropDownButtonHint = value;
  FDropDownButton->SpeedButton().SetHint(value);
  FDropDownButton->SpeedButton().SetShowHint(!value.empty());
}

String TAdvCustomDropDown::DropDownButtonCaption() const { return FDropDownButton->ButtonCaption(); }

void TAdvCustomDropDown::SetDropDownButtonCaption(const String& value) {
  FDropDownButton->SetButtonCaption(value);
}

// A closed pop-up needs no refresh, since DoShowDropDown rebuilds the bars at each opening.
void TAdvCustomDropDown::HeaderAppearanceChanged() {
  if (FDropDownForm && FDroppedDown) FDropDownForm->UpdateBars();
}

void TAdvCustomDropDown::FooterAppearanceChanged() {
  if (FDropDownForm && FDroppedDown) FDropDownForm->UpdateBars();
}

// The old control's key handlers capture this, so they are removed before the control is let go.
// The new control gets its handlers in DoShowDropDown, not here. Null is allowed and leaves the
// pop-up without a control.
void TAdvCustomDropDown::SetDropDownControl(TCustomControl* Control) {
  if (Control == FDropDownControl) return;
  if (FDropDownControl) {
    FDropDownControl->OnKeyDown = nullptr;
    FDropDownControl->OnKeyUp = nullptr;
    FDropDownControl->OnKeyPress = nullptr;
  }
  FDropDownControl = Control;
  PlaceDropDownControl();
}

void TAdvCustomDropDown::DrawGradient(TCanvas& Canvas, TColor FromColor, TColor ToColor,
                                      bool Direction, const TRect& Rect, int Steps) {
  // Direction set means vertical here, while the helper takes the flag in the opposite sense,
  // hence the negation.
  DrawStepGradient(Canvas, FromColor, ToColor, !Direction, Rect, Steps);
}

// ---- opening

void TAdvCustomDropDown::DoBeforeDropDown() {
  if (OnBeforeDropDown) GuardedEvent([&] { OnBeforeDropDown(this); });
}

// Hook for descendants: a height changed here is applied after the position has been chosen, so
// the pop-up's top stays put.
void TAdvCustomDropDown::AdjustDropDownHeight(int&) {}

void TAdvCustomDropDown::FocusDropDownControl() {
  TCustomControl* c = DropDownFocusControl;
  if (c && c->TabStop() && c->Visible() && c->Enabled() && !c->Focused()) c->SetFocus();
}

// The control fills the room between the bars once the pop-up opens; until then it keeps its
// own size, from which SizeDropDown takes the pop-up's.
void TAdvCustomDropDown::PlaceDropDownControl() {
  if (!FDropDownForm || !FDropDownControl) return;
  FDropDownControl->SetParent(&FDropDownForm->Surface());
}

// Sets the size only and keeps the current corner; DoShowDropDown picks the position afterwards
// from the final size.
void TAdvCustomDropDown::SizeDropDown() {
  if (!FDropDownForm) return;
  const bool control = FDropDownControl && FDropDownControl->Visible();
  // A set DropDownWidth wins, then the width of a visible control, then the edit's own width.
  int w = FDropDownWidth > 0 ? FDropDownWidth : control ? FDropDownControl->Width() : Width();
  int h = FDropDownHeight;
  if (h <= 0) {
    // With a border of 1, a 20-pixel header, no footer and a control 100 high, the pop-up becomes
    // 2 + 20 + 100 = 122 high.
    h = 2 * DropDownBorderWidth;
    h += DropDownBarsHeight();
    if (control) h += FDropDownControl->Height();
  }
  const TRect b = FDropDownForm->BoundsRect();
  FDropDownForm->SetBounds(b.Left, b.Top, w, h);
}

// The pop-up must already have its final height. For a height of 200, a border of 1 and bars of
// 24, Table becomes 174 high; if it then needs a width of 150, the pop-up becomes 152 wide.
void TAdvCustomDropDown::FitDropDownWidth(TCustomControl& Table,
                                          const std::function<int()>& NeededWidth) {
  TDropDownForm& form = *DropDownForm();
  const TRect b = form.BoundsRect();
  const int bw = DropDownBorderWidth;
  // The table's height decides whether it needs its scroll bar.
  Table.SetHeight(std::max(0, b.Height() - 2 * bw - DropDownBarsHeight()));
  // NeededWidth is asked only now because its answer may depend on the height just set.
  Table.SetWidth(NeededWidth());
  form.SetBounds(b.Left, b.Top, Table.Width() + 2 * bw, b.Height());
}

TPoint TAdvCustomDropDown::DropDownPosition(int w, int h) {
  const TPoint p = ClientToScreen({0, 0});
  const TRect area = ScreenWorkAreaAt(p);
  // The -1 lets the pop-up's top row cover the edit's last row. An edit at Y 500 and 21 high with
  // a 200-high pop-up gives below = 520 and above = 300.
  const int below = p.Y + Height() - 1, above = p.Y - h;
  int top;
  switch (DropPosition) {
    case dpDown: top = below; break;
    case dpUp: top = above; break;
    default:
      if (below + h <= area.Bottom) top = below;
      else if (above >= area.Top) top = above;
      // Neither side holds it: the larger side, kept inside the work area.
      else top = area.Bottom - below >= p.Y - area.Top ? below : above;
      // Matters when neither side fits. With a work area from 0 to 300, the edit at 100 and h =
      // 250, below is 120 and is pulled up to 50, over the edit. The outer max lets the top edge
      // win when the pop-up is taller than the area.
      top = std::max(area.Top, std::min(top, area.Bottom - h));
      break;
  }
  int left = p.X;
  if (left + w > area.Right) left = area.Right - w;
  // Applied after the right-edge shift, so a pop-up wider than the work area starts at its left
  // edge.
  left = std::max(left, area.Left);
  return {left, top};
}

// The order matters: descendants and handlers prepare first, then the bars are built, the size is
// computed, and the position is derived from that size. The state changes only after OnDropDown
// has allowed the opening.
void TAdvCustomDropDown::DoShowDropDown() {
  if (!FDropDownForm || FDropDownForm->IsOpen() || !Enabled() || ReadOnly()) return;
  DoBeforeDropDown();
  TDropDownForm& f = *FDropDownForm;
  f.DropShadowOn = DropDownShadow;
  f.UpdateBars();
  SizeDropDown();
  PlaceDropDownControl();
  // Sends the control's keys to the drop-down's handlers; set anew at each opening, so a handler
  // put on the control in between is replaced.
  if (FDropDownControl) {
    FDropDownControl->OnKeyDown = [this](TCustomControl*, TKey& k, TShiftState s) {
      DropDownControlKeyDown(k, s);
    };
    FDropDownControl->OnKeyUp = [this](TCustomControl*, TKey& k, TShiftState s) {
      DropDownControlKeyUp(k, s);
    };
    FDropDownControl->OnKeyPress = [this](TCustomControl*, char16_t& k) {
      DropDownControlKeyPress(k);
    };
  }
  // The size the user left at the last close wins over the computed one; the pop-up keeps at
  // least 80 x 50.
  TRect b = f.BoundsRect();
  int w = FUserDropDownWidth != -1 ? FUserDropDownWidth : b.Width();
  int h = FUserDropDownHeight != -1 ? FUserDropDownHeight : b.Height();
  w = std::max(80, w);
  h = std::max(50, h);
  TPoint pos = DropDownPosition(w, h);
  f.SetBounds(pos.X, pos.Y, w, h);
  bool allow = true;
  if (OnDropDown) GuardedEvent([&] { OnDropDown(this, allow); });
  // A veto leaves the pop-up sized but closed, with FDroppedDown and FOpeningText untouched.
  if (!allow) return;
  if (OnGetDropDownPos) {
    GuardedEvent([&] { OnGetDropDownPos(this, pos); });
    f.SetBounds(pos.X, pos.Y, w, h);
  }
  AdjustDropDownHeight(h);
  f.SetBounds(pos.X, pos.Y, w, h);
  // Taken after the events above, so text their handlers write counts as the opening text that a
  // cancelled close restores.
  FOpeningText = Text();
  // Set before Open, so code that runs during the opening already sees DroppedDown() as true.
  FDroppedDown = true;
  f.Open();
  FocusDropDownControl();
  FDropDownButton->SpeedButton().Invalidate();
}

void TAdvCustomDropDown::DropDownButtonClick() {
  if (!FDropDownForm || FDropDownForm->IsOpen()) return;
  // The click that took the activation from the pop-up (and closed it) does not reopen it.
  const std::uint32_t last = FDropDownForm->LastDeactivateTick;
  // A pop-up deactivated at tick 1000 ignores a click at 1200 and opens for one at 1300; a tick of
  // 0 means no deactivation is recorded. Alt+arrow and F4 go through ToggleDropDown and skip this
  // test.
  if (last != 0 && DropDownTickCount() - last <= 250) return;
  DoShowDropDown();
}

// ---- closing

void TAdvCustomDropDown::DoHideDropDown(bool Cancelled) {
  if (!FDropDownForm || !FDropDownForm->IsOpen()) return;
  const TRect b = FDropDownForm->BoundsRect();
  // The size is recorded at each such close, even if the user did not resize, and so replaces the
  // computed size next time until a size setter or ForgetUserDropDownSize clears it.
  FUserDropDownWidth = b.Width();
  FUserDropDownHeight = b.Height();
  FDropDownForm->Close();
  CancelHint();
  // Restored before OnDropUp, so the handler already sees the text that stays.
  if (Cancelled) RestoreOpeningText();
  if (OnDropUp) GuardedEvent([&] { OnDropUp(this, Cancelled); });
}

// A cancelled close shows again what the edit showed when the pop-up opened, whatever was
// written or typed since.
void TAdvCustomDropDown::RestoreOpeningText() {
  // SetText is used rather than WriteText, which would format a typed value again; the remembered
  // text is therefore updated by hand below.
  if (Text() != FOpeningText) SetText(FOpeningText);
  FSavedText = FOpeningText;
  SetModified(false);
}

// The dropped-down state is cleared here rather than in DoHideDropDown, so it follows the pop-up's
// hiding whatever caused it.
void TAdvCustomDropDown::DropDownFormHidden() {
  FDroppedDown = false;
  FDropDownButton->SpeedButton().Invalidate();
  if (TabStop() && Visible() && Enabled() && !Focused()) SetFocus();
}

void TAdvCustomDropDown::ToggleDropDown() {
  // Closing by toggle is not a cancel: the current text stays.
  if (FDropDownForm && FDropDownForm->IsOpen()) DoHideDropDown(false);
  else DoShowDropDown();
}

// ---- keys

void TAdvCustomDropDown::DropDownFormKeyPress(char16_t& Key) { KeyPress(Key); }
// Keys from the pop-up and its control take the same virtual handlers as keys typed in the edit,
// so a descendant overrides KeyDown once for all three sources. Key is passed by reference, so a
// handler that consumes it can set it to 0.
void TAdvCustomDropDown::DropDownFormKeyDown(TKey& Key, TShiftState Shift) { KeyDown(Key, Shift); }
void TAdvCustomDropDown::DropDownFormKeyUp(TKey& Key, TShiftState Shift) { KeyUp(Key, Shift); }
void TAdvCustomDropDown::DropDownControlKeyDown(TKey& Key, TShiftState Shift) { KeyDown(Key, Shift); }
void TAdvCustomDropDown::DropDownControlKeyUp(TKey& Key, TShiftState Shift) { KeyUp(Key, Shift); }
void TAdvCustomDropDown::DropDownControlKeyPress(char16_t& Key) { KeyPress(Key); }

void TAdvCustomDropDown::KeyDown(TKey& key, TShiftState shift) {
  constexpr TKey VK_F4 = VK_F1 + 3;
  FCtrlDown = shift & ssCtrl;
  if ((shift & ssAlt) && (key == VK_UP || key == VK_DOWN)) {
    ToggleDropDown();
    key = 0;
    return;
  }
  // Sampled before the base edit sees the key, so the Esc test at the end judges the state at the
  // time of the press.
  const bool open = FDropDownForm && FDropDownForm->IsOpen();
  if (!FEditorEnabled) {
    if (Enabled() && !ReadOnly()) {
      if (key == VK_RETURN) DoHideDropDown(false);
      else if (key == VK_ESCAPE) DoHideDropDown(true);
      else if (key == VK_F4) ToggleDropDown();
    }
    // The caret never moves in a pure selector.
    if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) TCustomControl::KeyDown(key, shift);
    return;
  }
  // Ctrl+Tab and Ctrl+Enter go to the base edit alone, so Ctrl+Enter does not close the pop-up.
  if ((shift & ssCtrl) && (key == VK_TAB || key == VK_RETURN)) {
    TCustomEdit::KeyDown(key, shift);
    return;
  }
  // The base handler may change key, so the tests after it use this copy.
  const TKey pressed = key;
  if (pressed == VK_ESCAPE && !open && FEditType != ekPassword) {
    // Esc selects the value, drops the modified state and goes on to the parent control, which
    // may end an edit it hosts.
    SelectValue();
    SetModified(false);
    key = 0;
    PostKeyToParent(VK_ESCAPE);
    return;
  }
  // Delete produces no character and so bypasses KeyPress; the modified flag is set here, and a
  // money text is reformatted once the base edit has removed the character.
  if (pressed == VK_DELETE) SetModified(true);
  TCustomEdit::KeyDown(key, shift);
  if (pressed == VK_DELETE && FEditType == ekMoney) FormatMoneyText();
  if (pressed == VK_RETURN) DoHideDropDown(false);
  else if (pressed == VK_ESCAPE && open) DoHideDropDown(true);
  else if (pressed == VK_F4) ToggleDropDown();
}

void TAdvCustomDropDown::PostKeyToParent(TKey key) {
  if (!Application() || !Parent()) return;
  // The queued call may run after the edit is destroyed. The weak token tells, and it has to be
  // tested before Parent(), which already uses this.
  std::weak_ptr<int> alive = FLifeToken;
  Application()->Queue([this, alive, key] {
    if (alive.expired() || !Parent()) return;
    Parent()->HandleKeyPress(key, 0, String());
    Parent()->HandleKeyUp(key, 0);
  });
}

// ---- mouse

void TAdvCustomDropDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // In a pure selector the whole edit acts as the arrow button, including the 250 ms rule that
  // keeps the closing click from reopening the pop-up.
  if (button == TMouseButton::mbLeft && !FEditorEnabled) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (TabStop() && !Focused()) SetFocus();
    DropDownButtonClick();
    return;
  }
  // A click inside the selection of the focused edit keeps the selection until the release.
  if (button == TMouseButton::mbLeft && Focused() && SelLength() > 0) {
    FHeldClick = true;
    return;
  }
  TCustomEdit::MouseDown(button, shift, x, y);
}

void TAdvCustomDropDown::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (!FEditorEnabled || ReadOnly()) Invalidate();
  if (FHeldClick) {
    FHeldClick = false;
    // Replays the press held back by MouseDown, at the release position, so the base edit still
    // gets a press before its release.
    TCustomEdit::MouseDown(button, shift, x, y);
  }
  TCustomEdit::MouseUp(button, shift, x, y);
}

// Turning the wheel towards the user gives a negative delta and selects the next item. The
// selection moves whatever the base returns; that result only goes back to the caller.
bool TAdvCustomDropDown::DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) {
  const bool handled = TCustomEdit::DoMouseWheel(shift, delta, mousePos);
  if (delta < 0) SelectNext();
  else if (delta > 0) SelectPrevious();
  return handled;
}

void TAdvCustomDropDown::MouseEnter() {
  if (Enabled()) FMouseInside = true;
  Invalidate();
  TCustomEdit::MouseEnter();
}

void TAdvCustomDropDown::MouseLeave() {
  if (Enabled()) FMouseInside = false;
  Invalidate();
  TCustomEdit::MouseLeave();
}

// The base runs first, so a caret position it sets on entry does not override the one chosen here.
void TAdvCustomDropDown::DoEnter() {
  TCustomEdit::DoEnter();
  // Without AutoSelect a number's caret waits before its decimals.
  if (!AutoSelect() && (FEditType == ekFloat || FEditType == ekMoney)) CaretBeforeDecimalSeparator();
  SetEditRect();
}
