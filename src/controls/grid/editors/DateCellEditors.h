// The grid's date and time cell editors: TGridDatePicker (edDateEdit, edDateEditUpDown,
// edTimeEdit) and TGridDateTimePicker (edDateTimeEdit).
#pragma once

#include "controls/grid/editors/AdvDateTimePicker.h"
#include "controls/grid/editors/DatePickerBase.h"

class TAdvStringGrid;

// Moves on to the next part once a typed digit has changed the one being typed; Return, Tab,
// Escape, Page Up, Page Down and End end the edit through the grid.
class TGridDatePicker : public TAsgDateTimePicker {
public:
  explicit TGridDatePicker(TAdvStringGrid* Grid);
  TAdvStringGrid* Grid() const { return FGrid; }
  bool Weeknumbers = false;
  bool ShowToday = true;
  bool ShowTodayCircle = true;
  // The platform control keeps one window for its life; nothing to re-create.
  void RecreateWindow() {}
  virtual void ShiftFocus();

protected:
  void KeyPress(char16_t& key) override;
  void KeyDown(TKey& key, TShiftState shift) override;
  bool WantTabs() override;
  void DoExit() override;
  void Paint() override;
  void DispatchWindowMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;

private:
  // The picker shows text as its value (a date, or a time for the time kind).
  void ShowText(const String& text);
  TAdvStringGrid* FGrid;
  int FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMinute = 0, FSecond = 0, FMillisecond = 0;
};

// Escape restores the value shown at the start; Return and Tab end the edit through the grid.
class TGridDateTimePicker : public TAdvDateTimePicker {
public:
  explicit TGridDateTimePicker(TAdvStringGrid* Grid) : FGrid(Grid) {}
  TAdvStringGrid* Grid() const { return FGrid; }

protected:
  void KeyDown(TKey& key, TShiftState shift) override;
  bool WantTabs() override;

private:
  TAdvStringGrid* FGrid;
};
