// The pop-up of a drop-down edit (TDropDownForm: background, border, header bar, the
// descendant's control, footer bar; closes its drop-down when it loses activation) and the arrow
// button inside the edit (the host TDropDownEditButton with its TAdvDropDownSpeedButton).
#pragma once

#include "controls/dropdown/DropDownBars.h"
#include "platform/windows/Forms.h"

#include <cstdint>
#include <memory>

class TAdvCustomDropDown;

// Milliseconds of a monotonic clock in 32 bits; differences are taken unsigned.
std::uint32_t DropDownTickCount();

// The surface that fills the pop-up: paints its background and border and holds the bars and
// the drop-down's control.
class TDropDownSurface : public TCustomControl {
public:
  explicit TDropDownSurface(class TDropDownForm* form) : FForm(form) {}
  // Places the header at the top, the footer at the bottom and the control between them, all
  // inside the border.
  void Arrange();

protected:
  void Paint() override;
  void Resize() override { Arrange(); }
  bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;

private:
  class TDropDownForm* FForm;
};

// A borderless pop-up window of the platform: it stays on top and closes on a click outside
// it (the loss of activation).
class TDropDownForm : public TForm {
public:
  TDropDownForm();
  ~TDropDownForm() override;

  TAdvCustomDropDown* OwnerDropDown = nullptr;
  // The tick of the last loss of activation while open; the drop-down's re-open guard reads it.
  std::uint32_t LastDeactivateTick = 0;
  bool DropShadowOn = true;
  // Whether a loss of activation closes the drop-down cancelled.
  bool CloseCancels = true;
  // While set, activation changes neither record the tick nor close.
  bool IgnoreActivation = false;
  // Fired while the user sizes the pop-up.
  std::function<void()> ResizingNotice;

  TAdvHeader* HeaderBar() const { return FHeaderBar.get(); }
  TAdvFooter* FooterBar() const { return FFooterBar.get(); }
  TDropDownSurface& Surface() { return *FSurface; }
  // Creates the bars the drop-down's appearances ask for and rebuilds their buttons.
  void UpdateBars();
  // Paints the background colour or gradient and the border of the drop-down.
  void PaintBackground(TCanvas& canvas);

  // Shows the pop-up at its bounds and marks it open / hides it and runs OnHide.
  void Open();
  void Close();
  // True from Open to the hide, whoever hid it.
  bool IsOpen() const { return FOpen; }
  // The loss of activation (a click outside): records the tick and closes the drop-down with
  // CloseCancels, or only hides without one. The window system's outside click comes here.
  void Deactivate();
  // A user resize (the footer's size grip): the new size, kept at least 80 x 50.
  void UserResize(int width, int height);

private:
  std::unique_ptr<TDropDownSurface> FSurface;
  std::unique_ptr<TAdvHeader> FHeaderBar;
  std::unique_ptr<TAdvFooter> FFooterBar;
  bool FOpen = false;
  bool FClosing = false;
};

// The arrow (or push-button) face inside the host.
class TAdvDropDownSpeedButton : public TCustomControl {
public:
  enum TButtonStyle { bsButton, bsDropDown };
  explicit TAdvDropDownSpeedButton(class TDropDownEditButton* host);
  TButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TButtonStyle value);
  bool Focused() const { return FFocused; }
  void SetFocused(bool value);
  bool Down() const { return FDown; }
  TBitmap& Glyph() { return FGlyph; }
  String Caption;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

private:
  void PaintArrow();
  void PaintPushButton();
  class TDropDownEditButton* FHost;
  TButtonStyle FButtonStyle = bsDropDown;
  bool FFocused = false;
  bool FDown = false;
  bool FMouseInside = false;
  bool FThemesAvailable = true;
  TBitmap FGlyph;
};

// The arrow button's host inside the edit: always ButtonWidth wide; a left-button release on
// the face fires OnClick.
class TDropDownEditButton : public TCustomControl {
public:
  explicit TDropDownEditButton(TAdvCustomDropDown* dropDown);
  TAdvCustomDropDown* DropDown() const { return FDropDown; }
  TAdvDropDownSpeedButton& SpeedButton() { return *FSpeedButton; }
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int value);
  // The width is forced to ButtonWidth.
  void SetBounds(int left, int top, int width, int height);
  void SetEnabled(bool value);
  TBitmap& Glyph() { return FSpeedButton->Glyph(); }
  const String& ButtonCaption() const { return FSpeedButton->Caption; }
  void SetButtonCaption(const String& value);
  TCustomControl* FocusControl = nullptr;
  std::function<void(TDropDownEditButton*)> OnButtonClick;
  TColor FaceColorDown = clNone, BorderColor = clNone, ArrowColor = clNone,
         ArrowColorHot = clNone, FaceColor = clNone, FaceColorHot = clNone,
         ArrowColorDown = clNone;

protected:
  void Resize() override;

private:
  friend class TAdvDropDownSpeedButton;
  TAdvCustomDropDown* FDropDown;
  std::unique_ptr<TAdvDropDownSpeedButton> FSpeedButton;
  int FButtonWidth = 16;
};
