// The spin edit TAsgSpinEdit: an edit of an integer, a float, a date or a time with an embedded
// up/down button pair (TAsgSpinButton) whose buttons repeat while held (TAdvTimerSpeedButton).
#pragma once

#include "platform/image/PixelImage.h"
#include "platform/runtime/DateTime.h"
#include "platform/windows/Edit.h"
#include "platform/windows/Timers.h"

#include <functional>
#include <memory>

enum TButtonDirection { bdLeft, bdRight, bdUp, bdDown };
enum TSpinDirection { spVertical, spHorizontal };
enum TAsgSpinType { sptNormal, sptFloat, sptDate, sptTime };
enum TEditAlign { eaLeft, eaRight, eaCenter };
enum TTimeBtnStateBit : unsigned { tbFocusRect = 1, tbAllowTimer = 2 };
using TTimeBtnState = unsigned;

// Milliseconds of the first repeat and of the later ones while a spin button is held.
inline constexpr unsigned kSpinRepeatDelay = 400;
inline constexpr unsigned kSpinRepeatInterval = 100;

class TAsgSpinButton;

// In a namespace of its own: the panels have a speed button of the same name.
namespace asgspin {
// A speed button that clicks on the press and then repeats while it is held (tbAllowTimer).
class TAdvTimerSpeedButton : public TCustomControl {
public:
  explicit TAdvTimerSpeedButton(TAsgSpinButton* owner);
  TTimeBtnState TimeBtnState() const { return FTimeBtnState; }
  void SetTimeBtnState(TTimeBtnState value);
  TButtonDirection ButtonDirection() const { return FDirection; }
  void SetButtonDirection(TButtonDirection value);
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  bool Down() const { return FDown; }
  bool MouseInside() const { return FMouseInside; }
  // The picture of the button; an empty image gives the built-in arrow of its direction.
  const TPixelImage& Glyph() const { return FGlyph; }
  void SetGlyph(const TPixelImage& value);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int value);
  // The repeat timer; null until the first press.
  TTimer* RepeatTimer() const { return FRepeatTimer.get(); }
  // Steps once unless the button is held (the press and the timer step then).
  void Click() override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

private:
  void TimerExpired();
  void Step();
  void PaintGlyph(const TRect& r);
  TAsgSpinButton* FOwner;
  std::unique_ptr<TTimer> FRepeatTimer;
  TTimeBtnState FTimeBtnState = 0;
  TButtonDirection FDirection = bdUp;
  bool FIsWinXP = false;
  bool FMouseInside = false;
  bool FDown = false;
  bool FFlat = false;
  TPixelImage FGlyph;
  int FNumGlyphs = 1;
};
}  // namespace asgspin

// The up/down button pair; clicks go to OnUpClick and OnDownClick.
class TAsgSpinButton : public TCustomControl {
public:
  TAsgSpinButton();
  ~TAsgSpinButton() override;
  asgspin::TAdvTimerSpeedButton& UpButton() { return *FUpButton; }
  asgspin::TAdvTimerSpeedButton& DownButton() { return *FDownButton; }
  asgspin::TAdvTimerSpeedButton* FocusedButton() const { return FFocusedButton; }
  TSpinDirection Direction() const { return FDirection; }
  void SetDirection(TSpinDirection value);
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool value);
  // Given the focus on a press of an arrow (when it can take it); not owned.
  TCustomControl* FocusControl = nullptr;
  std::function<void(TCustomControl*)> OnUpClick, OnDownClick;
  TColor ButtonColorDown = clNone, ButtonBorderColor = clNone, ButtonTextColor = clNone,
         ButtonTextColorHot = clNone, ButtonColor = clNone, ButtonColorHot = clNone,
         ButtonTextColorDown = clNone;
  // An empty image restores the built-in arrow.
  void SetUpGlyph(const TPixelImage& value);
  void SetDownGlyph(const TPixelImage& value);

protected:
  void Resize() override;
  void KeyDown(TKey& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;

private:
  friend class asgspin::TAdvTimerSpeedButton;
  void ButtonPressed(asgspin::TAdvTimerSpeedButton* button);
  void ButtonClicked(asgspin::TAdvTimerSpeedButton* button);
  void SetFocusBtn(asgspin::TAdvTimerSpeedButton* button);
  void Layout();
  std::unique_ptr<asgspin::TAdvTimerSpeedButton> FUpButton, FDownButton;
  asgspin::TAdvTimerSpeedButton* FFocusedButton = nullptr;
  TSpinDirection FDirection = spVertical;
  bool FIsWinXP = false;
  bool FLayingOut = false;
};

class TAsgSpinEdit : public TCustomEdit {
public:
  TAsgSpinEdit();
  ~TAsgSpinEdit() override;

  // --- values. Reading never raises: a text that does not convert gives the kind's fallback
  // (MinValue, MinFloatValue, MinDateValue, time 0); writing clamps to the range ---
  int Value() const;
  void SetValue(int value);
  double FloatValue() const;
  void SetFloatValue(double value);
  // "0" or an empty text reads as now.
  TDateTime DateValue() const;
  void SetDateValue(TDateTime value);
  TDateTime TimeValue() const;
  void SetTimeValue(TDateTime value);

  // --- ranges and steps (equal bounds: no clamping) ---
  int MinValue = 0, MaxValue = 100;
  double MinFloatValue = 0, MaxFloatValue = 100.0;
  TDateTime MinDateValue = 0, MaxDateValue = 0;
  int Increment = 1;
  double IncrementFloat = 0.1;
  double IncrementFloatPage = 1.0;
  int IncrementSeconds = 1, IncrementMinutes = 1, IncrementHours = 1;

  // --- behaviour ---
  TAsgSpinType SpinType() const { return FSpinType; }
  // Re-writes the current value in the new kind's format.
  void SetSpinType(TAsgSpinType value);
  int Precision() const { return FPrecision; }
  void SetPrecision(int value);
  TSpinDirection Direction() const { return FButton->Direction(); }
  void SetDirection(TSpinDirection value);
  TEditAlign EditAlign() const { return FEditAlign; }
  void SetEditAlign(TEditAlign value);
  bool SpinFlat() const { return FSpinFlat; }
  void SetSpinFlat(bool value);
  bool SpinTransparent() const { return FSpinTransparent; }
  void SetSpinTransparent(bool value);
  void SetIsWinXP(bool value);
  bool IsWinXP() const { return FButton->IsWinXP(); }
  // False: the text is only stepped, never typed.
  bool EditorEnabled = true;
  bool ReturnIsTab = false;
  // The numeric keypad's "." types the locale's decimal separator.
  bool ExcelStyleDecimalSeparator = false;
  bool ShowSeconds = true;
  // Read by the grid: an empty text empties the cell.
  bool AllowEmptyValue = false;
  TAsgSpinButton& Button() { return *FButton; }

  // --- stepping (Page Up/Page Down give page = true) ---
  virtual void IncreaseValue(bool page);
  virtual void DecreaseValue(bool page);
  // False when the character may not be typed now.
  virtual bool IsValidChar(char16_t key);
  virtual void UpClick(TCustomControl* sender);
  virtual void DownClick(TCustomControl* sender);

  void PasteFromClipboard() override;
  void CutToClipboard() override;
  // The control's tab key-down posted to itself when ReturnIsTab turns Enter into Tab.
  static unsigned TabKeyMessage();

protected:
  // The key-down handling after the stepping keys, which never reach it.
  virtual void SpinKeyDown(TKey& key, TShiftState shift);
  void KeyDown(TKey& key, TShiftState shift) final;
  void KeyPress(char16_t& key) override;
  void DoEnter() override;
  void DoExit() override;
  void Resize() override;
  void CreateWnd() override;
  void DispatchWindowMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;
  // Left and top of the client area inside the border.
  int BorderInset() const { return BorderStyle() == bsSingle ? 2 : 0; }

private:
  void SetEditRect();
  void StepDate(int delta);
  void StepTime(int delta);
  String FormatFloat(double value) const;
  std::unique_ptr<TAsgSpinButton> FButton;
  TAsgSpinType FSpinType = sptNormal;
  int FPrecision = 0;
  TEditAlign FEditAlign = eaLeft;
  bool FSpinFlat = false, FSpinTransparent = false;
  TDateTime FStoredDate = 0, FStoredTime = 0;
  bool FKeypadDecimal = false;
  bool FResizing = false;
};

// The date and time texts of the spin edit, in the process's format settings. The readers
// raise EConvertError on a text that is no date or time.
String SpinDateToStr(TDateTime value);
String SpinTimeToStr(TDateTime value, bool seconds);
TDateTime SpinStrToDate(const String& text);
TDateTime SpinStrToTime(const String& text);
// Test seam: the desktop's high-contrast mode as the spin buttons see it (off by default).
void SetSpinHighContrastForTesting(bool on);
