// The date and time picker control: the value shown in sections (year, month, day or hour,
// minute, second) that the arrow keys select and step and that digits overwrite, an optional
// check box, a drop button that opens a month calendar (week numbers, today), or up-down arrows.
#pragma once

#include "platform/runtime/DateTime.h"
#include "platform/windows/Controls.h"

#include <functional>
#include <memory>
#include <vector>

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateMode { dmComboBox, dmUpDown };

// The month calendar's look, read each time it opens (after OnDropDown).
struct TMonthCalendarLook {
  bool WeekNumbers = false;
  bool ShowToday = true;        // the "今日" line under the days
  bool ShowTodayCircle = true;  // today's day marked
};

class TDateTimePicker : public TCustomControl {
public:
  TDateTimePicker();
  ~TDateTimePicker() override;

  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind value);
  TDTDateMode DateMode() const { return FDateMode; }
  void SetDateMode(TDTDateMode value);
  // Display format in the tokens of FormatDateTime ("yyyy/MM/dd", "hh:nn:ss"; in the time kind
  // "m" is minutes). Empty: the short date format, or the long time format.
  const String& Format() const { return FFormat; }
  void SetFormat(const String& value);
  // The format in use (Format or the default of the kind).
  String EffectiveFormat() const;

  // The value. Our own settings never fire OnChange. SetDateTime keeps a value inside
  // [MinDate, MaxDate] when those are set (non-zero).
  TDateTime DateTime() const { return FValue; }
  void SetDateTime(TDateTime value);
  TDateTime Date() const;   // the day (no fraction)
  void SetDate(TDateTime value);
  TDateTime Time() const;   // the fraction
  void SetTime(TDateTime value);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime value) { FMinDate = value; }
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime value) { FMaxDate = value; }
  // The shown text: the value in the format in use.
  String Text() const;

  bool ShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool value);
  // Without the check box always True.
  bool Checked() const { return FChecked || !FShowCheckbox; }
  void SetChecked(bool value);

  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value);

  // The section the keys act on (0-based, -1 while the check box has the keys) and the
  // sections' kinds: 'y', 'M', 'd', 'h', 'n', 's'.
  int Section() const { return FSection; }
  std::vector<char16_t> Sections() const;

  // The month calendar.
  bool DroppedDown() const;
  void DropDown();
  void CloseUp();
  TMonthCalendarLook& CalendarLook() { return FCalendarLook; }
  // As the user picking day in the open calendar: the date taken, OnChange, closed.
  void SimulateCalendarPick(TDateTime day);
  // The open calendar as a picture (tests and screenshots); empty when closed.
  TPixelImage CalendarImage() const;

  // A message posted to the control that arrives as a key-down of key (the next section on
  // VK_RIGHT), as a posted WM_KEYDOWN does.
  void PostKeyDown(TKey key);

  std::function<void(TDateTimePicker*)> OnChange, OnDropDown, OnCloseUp;
  // The user typed a date text (with ParseInput): convert it; AllowChange False refuses it.
  std::function<void(TDateTimePicker*, const String& UserString, TDateTime& DateAndTime,
                     bool& AllowChange)> OnUserInput;
  // A typed text goes to OnUserInput (SimulateUserString).
  bool ParseInput = false;
  // As the user typing text into the control with ParseInput. True when it was taken.
  bool SimulateUserString(const String& text);

protected:
  void Paint() override;
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void DispatchWindowMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;
  void DoExit() override;
  // A value (or no value, valid False: the check box cleared) is sent to the window.
  virtual void SendSystemTime(TDateTime value, bool valid);
  // The user changed the value or the check box: OnChange.
  virtual void Change();
  // A user string arrives; value and valid are the answer. By default TryStrToDateTime, then
  // OnUserInput; refused when it neither parses nor meets a handler.
  virtual void UserString(const String& text, TDateTime& value, bool& valid);
  // The drop button's width (the up-down's in dmUpDown and for times).
  int ButtonAreaWidth() const;
  // Digits typed into the section that still wait for more are taken now.
  void CommitPending();
  // Where the text starts (after the check box).
  int TextLeft() const;
  // The drop button's rectangle in client coordinates (empty for the up-down mode).
  TRect DropButtonRect() const;

private:
  struct Calendar;
  void StepSection(int delta);
  void TypeDigit(int digit);
  void CommitSection(char16_t kind, int value);
  void ApplyUserValue(TDateTime value);
  TDateTime Clamp(TDateTime value) const;

  TDateTimeKind FKind = dtkDate;
  TDTDateMode FDateMode = dmComboBox;
  String FFormat;
  TDateTime FValue = 0;
  TDateTime FMinDate = 0, FMaxDate = 0;
  bool FShowCheckbox = false, FChecked = true, FCtl3D = true;
  int FSection = 0;
  int FTyped = 0;        // digits typed into the section so far
  int FTypedValue = 0;   // their value
  TMonthCalendarLook FCalendarLook;
  std::unique_ptr<Calendar> FCalendar;
};

// The number of the posted key-down message of date-time pickers.
unsigned PickerKeyDownMessage();
