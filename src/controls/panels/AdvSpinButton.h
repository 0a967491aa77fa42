// TAdvSpinButton: a pair of auto-repeat buttons (up and down, or right and left) beside a spin
// edit. TAdvTimerSpeedButton repeats its click while held: first after 400 ms, then every 100 ms.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Timers.h"

#include <functional>
#include <memory>

enum TSpinDirection { spVertical, spHorizontal };
enum TButtonDirection { bdLeft, bdRight, bdUp, bdDown };
enum TTimeBtnStateBit : unsigned { tbFocusRect = 1, tbAllowTimer = 2 };
using TTimeBtnState = unsigned;

class TAdvSpinButton;

// A speed button that repeats its click while it is held down.
class TAdvTimerSpeedButton : public TCustomControl {
public:
  explicit TAdvTimerSpeedButton(TAdvSpinButton* owner);
  ~TAdvTimerSpeedButton() override;

  TTimeBtnState TimeBtnState() const { return FTimeBtnState; }
  void SetTimeBtnState(TTimeBtnState value) { FTimeBtnState = value; }
  TButtonDirection ButtonDirection() const { return FButtonDirection; }
  void SetButtonDirection(TButtonDirection value) { FButtonDirection = value; Invalidate(); }
  TBitmap& Glyph() { return FGlyph; }
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int value) { FNumGlyphs = value < 1 || value > 4 ? 1 : value; Invalidate(); }
  bool Flat() const { return FFlat; }
  void SetFlat(bool value) { FFlat = value; Invalidate(); }
  bool Down() const { return FDownShown; }
  bool HasMouse() const { return FHasMouse; }
  // The repeat timer; null before the first press.
  TTimer* RepeatTimer() const { return FRepeatTimer.get(); }
  // The speed button's click (also run by the repeats).
  void Click() override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

private:
  void TimerExpired();
  TAdvSpinButton* FOwner;
  std::unique_ptr<TTimer> FRepeatTimer;
  TTimeBtnState FTimeBtnState = 0;
  TButtonDirection FButtonDirection = bdUp;
  bool FIsWinXP = true;
  bool FHasMouse = false;
  bool FPressed = false;    // the mouse button went down on it and is not released
  bool FDownShown = false;  // shown pressed (pressed and the pointer over it)
  TBitmap FGlyph;
  int FNumGlyphs = 1;
  bool FFlat = false;
};

class TAdvSpinButton : public TCustomControl {
public:
  TAdvSpinButton();
  ~TAdvSpinButton() override;

  // Adjusts the two buttons to the requested size first.
  void SetBounds(int left, int top, int width, int height);
  TSpinDirection Direction() const { return FDirection; }
  void SetDirection(TSpinDirection value);
  TAdvTimerSpeedButton& UpButton() { return *FUpButton; }
  TAdvTimerSpeedButton& DownButton() { return *FDownButton; }
  TAdvTimerSpeedButton* FocusedButton() const { return FFocusedButton; }
  // A null bitmap loads the default glyph and sets the glyph count to 1.
  void SetUpGlyph(const TBitmap* value);
  void SetDownGlyph(const TBitmap* value);
  TBitmap& UpGlyph() { return FUpButton->Glyph(); }
  TBitmap& DownGlyph() { return FDownButton->Glyph(); }
  int UpNumGlyphs() const { return FUpButton->NumGlyphs(); }
  void SetUpNumGlyphs(int value) { FUpButton->SetNumGlyphs(value); }
  int DownNumGlyphs() const { return FDownButton->NumGlyphs(); }
  void SetDownNumGlyphs(int value) { FDownButton->SetNumGlyphs(value); }
  TCustomControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TCustomControl* value) { FFocusControl = value; }

  // Custom colours; of these only ButtonColor, ButtonColorHot and ButtonColorDown paint.
  TColor ButtonColor = clNone, ButtonColorHot = clNone, ButtonColorDown = clNone;
  TColor ButtonTextColor = clNone, ButtonTextColorHot = clNone, ButtonTextColorDown = clNone;
  TColor ButtonBorderColor = clNone;

  std::function<void(TAdvSpinButton*)> OnUpClick, OnDownClick;

protected:
  void Paint() override {}
  void KeyDown(TKey& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;

private:
  friend class TAdvTimerSpeedButton;
  void ButtonClick(TAdvTimerSpeedButton* button);
  void ButtonMouseDown(TAdvTimerSpeedButton* button);
  void SetFocusBtn(TAdvTimerSpeedButton* button);
  void AdjustSize(int& W, int& H);

  std::unique_ptr<TAdvTimerSpeedButton> FUpButton, FDownButton;
  TAdvTimerSpeedButton* FFocusedButton = nullptr;
  TCustomControl* FFocusControl = nullptr;
  TSpinDirection FDirection = spVertical;
};

// The default glyphs: 9 x 6, a black triangle (rows of 1, 3, 5 and 7 pixels) on olive.
void LoadSpinGlyph(TBitmap& bitmap, bool up);
