// TAdvDateTimePicker: a date picker with a time part of its own at its right end (dkDateTime),
// an attached label and automatic advance from the date to the time part.
#pragma once

#include "controls/grid/editors/DatePickerBase.h"
#include "platform/windows/Label.h"

#include <memory>

enum TAdvDateTimeKind { dkDate, dkTime, dkDateTime };

class TAdvDateTimePicker : public TCustomDateTimePicker {
public:
  enum TLabelPosition {
    lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
    lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
    lpRighBottom
  };

  TAdvDateTimePicker();
  ~TAdvDateTimePicker() override;
  static String Version() { return u"1.2.0.5"; }

  TAdvDateTimeKind Kind() const { return FKind; }
  void SetKind(TAdvDateTimeKind value);
  // The date and the time part's time; reading it first takes the time part's time.
  TDateTime GetDateTime();
  // A day part of 0 keeps today's date; milliseconds are dropped.
  virtual void SetDateTime(TDateTime value);
  TDateTime GetDate() const { return TDateTimePicker::Date(); }
  void SetDate(TDateTime value);
  TDateTime GetTime() const;
  void SetTime(TDateTime value);
  const String& TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(const String& value);
  void SetAutoTab(bool value) override;
  void SetBorderStyle(int value) override;
  // The time part: null unless the kind is dkDateTime.
  TCustomDateTimePicker* TimePart() const { return FTimePart.get(); }
  void CreateTimePart();
  void UpdateTimePart();

  // The attached label, null until LabelCaption is first written.
  TLabel* Label() const { return FLabel.get(); }
  String LabelCaption() const { return FLabel ? FLabel->Caption() : String(); }
  void SetLabelCaption(const String& value);
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition value);
  int LabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(int value);
  bool FocusLabel = false;
  bool LabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
  void SetLabelAlwaysEnabled(bool value);
  TFont& LabelFont() { return FLabelFont; }
  void LabelFontChanged() { UpdateLabel(); }
  void UpdateLabel();
  void PlaceLabel();
  std::function<void(TCustomControl*)> OnLabelClick, OnLabelDblClick;
  // The control, its time part and (unless LabelAlwaysEnabled) its label enabled together.
  void SetEnabledAll(bool value);

protected:
  bool SkipsOwnBorder() override { return false; }
  void ShiftFocus() override;
  void KeyPress(char16_t& key) override;
  void SendSystemTime(TDateTime value, bool valid) override;
  void Change() override;
  void Resize() override;
  void Paint() override;
  void DoEnter() override;
  void DoExit() override;
  void CreateWnd() override;
  virtual void DoChange();
  virtual void TimePartKeyPress(char16_t&) {}

private:
  void SyncTimePartEnabled();
  TAdvDateTimeKind FKind = dkDateTime;
  String FTimeFormat;
  std::unique_ptr<TCustomDateTimePicker> FTimePart;
  std::unique_ptr<TLabel> FLabel;
  TLabelPosition FLabelPosition = lpLeftTop;
  int FLabelMargin = 4;
  bool FLabelAlwaysEnabled = false;
  TFont FLabelFont;
  bool FFirstPaint = true;
  int FYear = 0, FMonth = 0, FDay = 0;
};
