// Date-time pickers in the look of the control library: a flat, coloured border with a focus
// and a disabled colour, a drop button of their own (coloured faces, themed or classic), and for
// TCustomDateTimePicker the automatic advance to the next field while digits are typed.
#pragma once

#include "platform/windows/DateTimePicker.h"

// The number of the "DTPShiftFocus" message (the grid's unit registers the same name).
unsigned PickerShiftFocusMessage();

// What the two pickers share. The look is decided at every paint from the hot, hover and focus
// state the mouse and focus calls keep.
class TFlatDateTimePicker : public TDateTimePicker {
public:
  // 0: no border, 1: single (with Ctl3D off; see DrawFlatBorder).
  int BorderStyleValue() const { return FBorderStyle; }
  TColor BorderColor() const { return FBorderColor; }
  bool FlatLook() const { return FFlatLook; }
  TColor ButtonColor = clNone, ButtonColorHot = clNone, ButtonColorDown = clNone;
  TColor ButtonBorderColor = clNone, ButtonTextColor = clNone, ButtonTextColorDown = clNone;
  TColor FocusBorderColor = clNone;
  bool DisabledBorder = false;
  bool FocusBorder = false;
  // Width of the button area at the right: a vertical scroll bar's width + 2.
  int ButtonWidth = 19;
  // Visual styles are possible (a current system: always).
  bool Themed = true;
  bool IsFlatLook() const;
  bool Hot() const;
  bool HotFocus() const;
  bool ButtonHover() const { return FHover; }
  bool HasFocus() const { return FHasFocus; }
  bool ThemedPainting() const;
  // Paints the flat-look frame and button frame (at the end of the next paint).
  void PaintBorder() { Invalidate(); }

protected:
  explicit TFlatDateTimePicker(bool asg);
  void SetBorderStyleValue(int value);
  void SetBorderColorValue(TColor value);
  void SetFlatLookValue(bool value);
  // True while the control leaves its own border alone (TCustomDateTimePicker).
  virtual bool SkipsOwnBorder() { return false; }

  void Paint() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoEnter() override;
  void DoExit() override;

  // The painting steps, on the control's canvas.
  void DrawBorder(TCanvas& c);
  void DrawButtonFrame(TCanvas& c);
  void DrawFlatBorder(TCanvas& c);
  void DrawButton(TCanvas& c);
  void PaintBorderNow(TCanvas& c);
  TColor ParentBrushColor() const;

  const bool FAsg;  // TAsgDateTimePicker's variant of the shared rules
  int FBorderStyle = 0;
  TColor FBorderColor = clNone;
  bool FFlatLook = false;
  bool FHover = false, FMouseInside = false, FHasFocus = false, FMouseButtonDown = false;
};

// The base of the grid's date cell editor.
class TAsgDateTimePicker : public TFlatDateTimePicker {
public:
  TAsgDateTimePicker();
  void SetBorderColor(TColor value);
  void SetFlatLook(bool value);
  virtual void SetBorderStyle(int value) { SetBorderStyleValue(value); }
  static String Version() { return u"1.0.0.0"; }
};

// The base of TAdvDateTimePicker and its time part: AutoTab moves on to the next field once a
// typed digit has changed the one being typed.
class TCustomDateTimePicker : public TFlatDateTimePicker {
public:
  TCustomDateTimePicker();
  bool AutoTab() const { return FAutoTab; }
  virtual void SetAutoTab(bool value) { FAutoTab = value; }
  virtual void SetBorderStyle(int value) { SetBorderStyleValue(value); }
  // The field just typed is done: the next field (the right arrow, posted).
  virtual void ShiftFocus();

protected:
  bool SkipsOwnBorder() override { return true; }
  void KeyPress(char16_t& key) override;
  void DoEnter() override;
  void DispatchWindowMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;

  bool FAutoTab = false;
  int FHour = 0, FMinute = 0, FSecond = 0, FMillisecond = 0;
};
