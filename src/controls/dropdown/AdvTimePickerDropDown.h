// TAdvTimePickerDropDown: a time edit ("HH:MM:SS" or "HH:MM" with the locale's separator) whose
// pop-up holds the analog clock. Up and Down step the field under the caret, typing overwrites
// digits in place, and keys pressed in the open pop-up go to the clock.
#pragma once

#include "controls/dropdown/AdvAnalogClock.h"
#include "controls/dropdown/AdvDropDown.h"
#include "platform/windows/DateTimePicker.h"

class TAdvTimePickerDropDown : public TAdvCustomDropDown {
public:
  TAdvTimePickerDropDown();
  ~TAdvTimePickerDropDown() override;

  // The edited time (only its time of day counts).
  TDateTime Time() const { return FTime; }
  // Shows the time in the edit and, while open, on the clock; fires no OnTimeChange.
  void SetTime(TDateTime Value);
  bool ShowSeconds() const { return FShowSeconds; }
  // Keeps Time and rewrites the text in the other format.
  void SetShowSeconds(bool Value);
  // The mask of the text's format; empty while the edit is empty.
  const String& EditMask() const { return FEditMask; }

  // Copied into the clock at every drop-down.
  TWatchAppearance& WatchAppearance() { return FWatchAppearance; }
  void SetWatchAppearance(const TWatchAppearance& v) { FWatchAppearance.Assign(v); }
  TWatchSettings& WatchSettings() { return FWatchSettings; }
  void SetWatchSettings(const TWatchSettings& v) { FWatchSettings.Assign(v); }
  bool ShowWatchAMPM = true;
  bool ShowWatchNumbers = true;
  bool Animation = true;
  int AnimationFactor = 10;
  // Null until the pop-up first opens.
  TAdvWatch* Watch() const { return FWatch.get(); }
  // The platform's time picker under the clock, from the next drop-down on; hidden again at a
  // drop-down without it.
  bool ShowTimePicker = false;
  // Null until the pop-up first opens with ShowTimePicker.
  TDateTimePicker* TimePicker() const { return FTimePicker.get(); }

  // Fired by Up and Down in the edit when they change a field.
  std::function<void(TAdvTimePickerDropDown*)> OnTimeChange;

  void WriteText(const String& Value) override;
  // The base's colours, then the clock's colour scheme on WatchAppearance.
  void SetComponentStyle(TZarnicStyle AStyle) override;
  void DoHideDropDown(bool Cancelled) override;
  void DropDownFormHidden() override;

protected:
  void DoBeforeDropDown() override;
  void SizeDropDown() override;
  // A pop-up remembered from an opening without the time picker still holds the picker.
  void AdjustDropDownHeight(int& AHeight) override;
  void DropDownFormKeyDown(TKey& Key, TShiftState Shift) override;
  void DropDownFormKeyUp(TKey& Key, TShiftState Shift) override;
  void DropDownControlKeyDown(TKey& Key, TShiftState Shift) override;
  void DropDownControlKeyUp(TKey& Key, TShiftState Shift) override;
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void Change() override;

private:
  String FormatTime(int h, int m, int s) const;
  void UpdateEditMask();
  void WriteOwnText(const String& text);
  void SetHourPart(int h);
  void SetMinutePart(int m);
  void SetSecondPart(int s);
  void SetPart(int index, int value);
  // The typed text as a time; false for an incomplete or out-of-range one.
  bool ParseTypedTime(const String& text, int& h, int& m, int& s) const;
  void StepField(TKey key, int caret, int selection);
  // Overwrites the digit at the caret (skipping a separator); false when there is none.
  bool OverwriteDigit(char16_t digit);
  void BlankDigit(int index);
  void WatchTimeChanged();
  void PickerTimeChanged();
  void CreateWatch();
  void ShowPicker();

  TWatchAppearance FWatchAppearance;
  TWatchSettings FWatchSettings;
  TDateTime FTime = 0;
  // The time when the pop-up opened, back after a cancelled close.
  TDateTime FOpeningTime = 0;
  bool FShowSeconds = true;
  bool FInternalUpdate = false;
  bool FCancelling = false;
  String FEditMask;
  std::unique_ptr<TCustomControl> FPanel;
  std::unique_ptr<TAdvWatch> FWatch;
  std::unique_ptr<TDateTimePicker> FTimePicker;
};
