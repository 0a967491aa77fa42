// TAdvCalculatorDropdown: a decimal drop-down edit whose pop-up holds a pocket calculator. The
// edit's text is the display; buttons and typed operator keys act on it, evaluating strictly
// from left to right. "Error" marks a division by zero, the square root of a negative number or
// the reciprocal of zero; a display that is no number counts as 0.
#pragma once

#include "controls/dropdown/AdvDropDown.h"
#include "controls/dropdown/ButtonPanel.h"

class TAdvCalculatorDropdown : public TAdvCustomDropDown {
public:
  TAdvCalculatorDropdown();
  ~TAdvCalculatorDropdown() override;

  // Shows the result of the pending operation.
  void CalculateResult() { EqualsOperation(); }
  TButtonAppearance& CalcButtonAppearance() { return FCalcButtonAppearance; }
  void SetCalcButtonAppearance(const TButtonAppearance& value) {
    FCalcButtonAppearance.Assign(value);
  }
  bool ShowThousandSeparator() const { return FShowThousandSeparator; }
  // Switches between ekMoney and ekFloat and rewrites the value in the new form.
  void SetShowThousandSeparator(bool value);
  // Null until the pop-up first opens.
  TCustomButtonPanel* ButtonPanel() const { return FButtonPanel.get(); }
  // A click on button Index of the panel.
  void HandleButtonClick(TCustomButtonPanel* Panel, int Index);
  long double Memory() const { return FMemory; }

  void DoHideDropDown(bool Cancelled) override;
  void DropDownFormHidden() override;
  // The base's preset, then the bar buttons' colours handed on to the calculator buttons.
  void SetComponentStyle(TZarnicStyle AStyle) override;

protected:
  // Called before every button click and every key handled in the pop-up.
  virtual void BeforeCalculatorInput() {}
  void DoBeforeDropDown() override;
  void DropDownFormKeyPress(char16_t& Key) override;
  void DropDownFormKeyDown(TKey& Key, TShiftState Shift) override;
  // A focused button panel hands its keys on as the pop-up's.
  void DropDownControlKeyPress(char16_t& Key) override { DropDownFormKeyPress(Key); }
  void DropDownControlKeyDown(TKey& Key, TShiftState Shift) override {
    DropDownFormKeyDown(Key, Shift);
  }
  void KeyPress(char16_t& key) override;
  void KeyDown(TKey& key, TShiftState shift) override;

private:
  void CopyButtonColors(TZarnicStyle AStyle);
  void CreateButtonPanel();
  void HandlePopupKey(char16_t Key);
  void ApplyPendingOperation();
  void EqualsOperation();
  void PercentOperation();
  void StartOperation(int Operation);
  // The display with thousand separators removed, as a number; 0 when it is none.
  long double ParsedText() const;
  bool TextFull() const;
  void ClearAll();

  std::unique_ptr<TCustomButtonPanel> FButtonPanel;
  int FDecimalDivisor = 0;
  bool FNewNumber = false;
  long double FAccumulator = 0;
  // -1 none, 0 add, 1 multiply, 2 subtract, 3 divide.
  int FPendingOperation = -1;
  bool FKeypadActive = true;
  TButtonAppearance FCalcButtonAppearance;
  long double FMemory = 0;
  bool FShowThousandSeparator = false;
  bool FSkipBackspaceChar = false;
  // Alt was held at the last key-down in the pop-up.
  bool FAltDown = false;
};
