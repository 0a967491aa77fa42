// TAdvSpinEdit: a single-line edit holding one value (integer, float, date, time or hex) with a
// spin button pair at its right edge. The text is the value's store: value reads parse it and
// value writes format into it.
#pragma once

#include "controls/panels/AdvSpinButton.h"
#include "platform/runtime/DateTime.h"
#include "platform/windows/Edit.h"
#include "platform/windows/Label.h"

#include <cstdint>
#include <memory>

// Holds the settings, state and entry points of a spin edit, built on the platform's plain edit
// with two owned helpers: a button pair, and a label that is made once a caption is set. Limits
// and steps have separate fields for each kind of value, and their setters only store. Many look
// setters store and then call Invalidate or UpdateLabel, in that order, because painting and label
// placement read the fields. Disabling and flat mode share one saved background colour, and the
// loading flag holds back their side effects.
enum TAdvSpinType { sptNormal, sptFloat, sptDate, sptTime, sptHex };
enum TEditAlign { eaLeft, eaRight, eaCenter };
// lpLeftTopLeft, lpLeftCenterLeft and lpLeftBottomLeft measure LabelMargin between the two left
// edges, without subtracting the label's width. With an edit at 100, a label 40 wide and a margin
// of 4, lpLeftTop starts the label at 56 and lpLeftTopLeft at 96.
enum TLabelPosition {
  lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft, lpLeftCenterLeft,
  lpLeftBottomLeft, lpTopCenter, lpBottomCenter
};

// Both helpers are held by unique_ptr and die with the edit, so what SpinLabel and Button hand out
// must not outlive it. The layout methods cope with a missing button pair, but SetEnabled,
// SetSpinFlat, SetSpinTransparent and SetDirection use it untested: it has to exist before they
// are called.
class TAdvSpinEdit : public TCustomEdit {
public:
  TAdvSpinEdit();
  ~TAdvSpinEdit() override;

  // value views of the text
  int Value();
  void SetValue(int v);
  double FloatValue();
  void SetFloatValue(double v);
  TDateTime DateValue();
  void SetDateValue(TDateTime v);
  TDateTime TimeValue();
  void SetTimeValue(TDateTime v);
  int HexValue();
  void SetHexValue(int v);

  TAdvSpinType SpinType() const { return FSpinType; }
  void SetSpinType(TAdvSpinType value);
  int MinValue() const { return FMinValue; }
  // Stores the bound without looking at the text, so a value already shown outside the new range
  // is not corrected by this call. The other limit setters here work the same way.
  void SetMinValue(int value) { FMinValue = value; }
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int value) { FMaxValue = value; }
  bool CheckMinValue() const { return FCheckMinValue; }
  // Kept apart from the bound: setting MinValue does not turn this on.
  void SetCheckMinValue(bool value) { FCheckMinValue = value; }
  bool CheckMaxValue() const { return FCheckMaxValue; }
  void SetCheckMaxValue(bool value) { FCheckMaxValue = value; }
  double MinFloatValue() const { return FMinFloatValue; }
  void SetMinFloatValue(double value) { FMinFloatValue = value; }
  double MaxFloatValue() const { return FMaxFloatValue; }
  void SetMaxFloatValue(double value) { FMaxFloatValue = value; }
  TDateTime MinDateValue() const { return FMinDateValue; }
  void SetMinDateValue(TDateTime value) { FMinDateValue = value; }
  TDateTime MaxDateValue() const { return FMaxDateValue; }
  void SetMaxDateValue(TDateTime value) { FMaxDateValue = value; }
  int Increment() const { return FIncrement; }
  void SetIncrement(int value) { FIncrement = value; }
  double IncrementFloat() const { return FIncrementFloat; }
  void SetIncrementFloat(double value) { FIncrementFloat = value; }
  int IncrementPage() const { return FIncrementPage; }
  void SetIncrementPage(int value) { FIncrementPage = value; }
  double IncrementFloatPage() const { return FIncrementFloatPage; }
  void SetIncrementFloatPage(double value) { FIncrementFloatPage = value; }
  bool IncrementSmart() const { return FIncrementSmart; }
  void SetIncrementSmart(bool value) { FIncrementSmart = value; }
  int IncrementHours() const { return FIncrementHours; }
  void SetIncrementHours(int value) { FIncrementHours = value; }
  int IncrementMinutes() const { return FIncrementMinutes; }
  void SetIncrementMinutes(int value) { FIncrementMinutes = value; }
  bool ShowSeconds() const { return FShowSeconds; }
  void SetShowSeconds(bool value);
  int Precision() const { return FPrecision; }
  void SetPrecision(int value);
  bool Signed() const { return FSigned; }
  void SetSigned(bool value) { FSigned = value; }
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool value) { FEditorEnabled = value; }
  bool AllowNullValue() const { return FAllowNullValue; }
  void SetAllowNullValue(bool value) { FAllowNullValue = value; }
  bool ReturnIsTab() const { return FReturnIsTab; }
  void SetReturnIsTab(bool value) { FReturnIsTab = value; }
  // Enter that moves the focus on is the edit's, not its dialog's default button's.
  bool WantsSpecialKey(TKey key) const override { return key == VK_RETURN && FReturnIsTab; }
  bool DefaultHandling() const { return FDefaultHandling; }
  void SetDefaultHandling(bool value) { FDefaultHandling = value; }
  bool AutoFocus() const { return FAutoFocus; }
  void SetAutoFocus(bool value) { FAutoFocus = value; }
  TSpinDirection Direction() const { return FDirection; }
  void SetDirection(TSpinDirection value);
  TEditAlign EditAlign() const { return FEditAlign; }
  void SetEditAlign(TEditAlign value);

  // look (frame, colours, flat line, transparency)
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  TColor FlatLineColor() const { return FFlatLineColor; }
  void SetFlatLineColor(TColor value) { FFlatLineColor = value; Invalidate(); }
  TColor BorderColor() const { return FBorderColor; }
  // clNone means no border colour of its own. In PaintFrame any other value outranks the hover and
  // 3D looks, and gives way only to flat mode, the grey disabled frame, and a focus border colour
  // while focused.
  void SetBorderColor(TColor value) { FBorderColor = value; Invalidate(); }
  bool FocusBorder() const { return FFocusBorder; }
  // Makes the edit count as hot while it has the focus or the pointer is over it. It also switches
  // on the repaints in MouseEnter and MouseLeave, without which the frame would not follow the
  // pointer.
  void SetFocusBorder(bool value) { FFocusBorder = value; Invalidate(); }
  TColor FocusBorderColor() const { return FFocusBorderColor; }
  void SetFocusBorderColor(TColor value) { FFocusBorderColor = value; Invalidate(); }
  TColor FocusColor() const { return FFocusColor; }
  void SetFocusColor(TColor value) { FFocusColor = value; }
  TColor FocusFontColor() const { return FFocusFontColor; }
  void SetFocusFontColor(TColor value) { FFocusFontColor = value; }
  bool FocusLabel() const { return FFocusLabel; }
  void SetFocusLabel(bool value) { FFocusLabel = value; }
  TColor DisabledColor() const { return FDisabledColor; }
  // SetEnabled copies this into Color at the moment of disabling, so a value set while the edit is
  // already disabled is picked up at the next disabling. clNone leaves the background as it is.
  void SetDisabledColor(TColor value) { FDisabledColor = value; Invalidate(); }
  bool DisabledBorder() const { return FDisabledBorder; }
  // When off, a disabled edit that is not flat falls through to the border colours, and with
  // neither of them set it gets no frame at all.
  void SetDisabledBorder(bool value) { FDisabledBorder = value; Invalidate(); }
  bool Border3D() const { return FBorder3D; }
  void SetBorder3D(bool value) { FBorder3D = value; Invalidate(); }
  bool SpinFlat() const { return FSpinFlat; }
  void SetSpinFlat(bool value);
  bool SpinTransparent() const { return FSpinTransparent; }
  void SetSpinTransparent(bool value);
  // Enabling restores the colour before; disabling shows DisabledColor.
  void SetEnabled(bool value);
  void SetVisible(bool value);
  void SetBounds(int left, int top, int width, int height);

  // the attached label, made on the first LabelCaption
  const String& LabelCaption() const { return FLabelCaption; }
  void SetLabelCaption(const String& value);
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  // UpdateLabel returns at once while there is no label, so position, margin and transparency may
  // be set before the caption and apply when it arrives.
  void SetLabelPosition(TLabelPosition value) { FLabelPosition = value; UpdateLabel(); }
  int LabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(int value) { FLabelMargin = value; UpdateLabel(); }
  bool LabelTransparent() const { return FLabelTransparent; }
  void SetLabelTransparent(bool value) { FLabelTransparent = value; UpdateLabel(); }
  bool LabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
  void SetLabelAlwaysEnabled(bool value);
  // A change made through this reference is not noticed here. It reaches the label at the next
  // UpdateLabel, and only while ParentFont is off; calling SetParentFont(false) after the change
  // takes care of both.
  TFont& LabelFont() { return FLabelFont; }
  bool ParentFont() const { return FParentFnt; }
  void SetParentFont(bool value) { FParentFnt = value; UpdateLabel(); }
  // Null until the first SetLabelCaption. UpdateLabel overwrites the caption, transparency, bounds
  // and visibility of the label, so set those through the edit.
  TLabel* SpinLabel() const { return FLabel.get(); }
  TAdvSpinButton& Button() { return *FButton; }

  // streaming: the value kinds finish their texts after loading
  bool Loading() const { return FLoading; }
  void SetLoading(bool value) { FLoading = value; }
  void AfterLoad();

  // One step up or down (also the buttons and the arrow keys).
  virtual void UpClick();
  virtual void DownClick();
  // The digit at the caret.
  void IncSmart();
  void DecSmart();
  // The typing filter: may replace key; false rejects it.
  virtual bool IsValidChar(char16_t& key);
  void Init();

  virtual std::uint32_t GetVersionNr() const { return 0x01050204; }
  String Version() const;
  void SetVersion(const String&) {}

  void PasteFromClipboard() override;
  void CutToClipboard() override;

  // Both start empty, and calling an empty std::function throws, so test before each call.
  std::function<void(TAdvSpinEdit*)> OnUpClick, OnDownClick;

protected:
  void Change() override;
  void KeyDown(TKey& key, TShiftState shift) override;
  // The Tab that ReturnIsTab makes of Enter arrives: the focus moves to the next control.
  void DispatchWindowMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override;
  void KeyPress(char16_t& key) override;
  void DoEnter() override;
  void DoExit() override;
  void Resize() override;
  void PaintFrame() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  bool IntRangeActive() const;
  bool FloatRangeActive() const;
  bool DateRangeActive() const;
  int ClampInt(int v) const;
  double ClampFloat(double v) const;
  TDateTime ClampDate(TDateTime v) const;
  String FormatFloatValue(double v) const;
  String FormatTime(TDateTime v) const;
  void WriteKeepingCaret(const String& text);
  void StepDate(int dir);
  void StepTime(int dir);
  void Step(int dir);
  void SetTextArea();
  void PlaceButtons();
  void UpdateLabel();
  bool IsHot() const;

  bool FFlat = false;
  TColor FFlatLineColor = clBlack;
  TColor FDisabledColor = clSilver;
  bool FDisabledBorder = true;
  std::unique_ptr<TLabel> FLabel;
  TFont FLabelFont;
  String FLabelCaption;
  TLabelPosition FLabelPosition = lpLeftTop;
  int FLabelMargin = 4;
  bool FLabelTransparent = false;
  int FMinValue = 0, FMaxValue = 0;
  bool FCheckMinValue = false, FCheckMaxValue = false;
  double FMinFloatValue = 0, FMaxFloatValue = 0;
  TDateTime FMinDateValue = 0, FMaxDateValue = 0;
  TDateTime FDateValue = 0, FTimeValue = 0;
  int FHexValue = 0;
  int FIncrement = 1;
  double FIncrementFloat = 0.1;
  int FIncrementPage = 10;
  double FIncrementFloatPage = 1.0;
  bool FIncrementSmart = false;
  std::unique_ptr<TAdvSpinButton> FButton;
  bool FEditorEnabled = true;
  TSpinDirection FDirection = spVertical;
  TAdvSpinType FSpinType = sptNormal;
  int FPrecision = 0;
  bool FReturnIsTab = false;
  // The background to go back to. SetEnabled(false) and SetFlat(true) save the current Color here,
  // and the opposite calls restore it unless it is clNone. There is one slot for both, so a later
  // save replaces an earlier one.
  TColor FNormalColor = clWindow;
  bool FDefaultHandling = true;
  bool FSpinFlat = false, FSpinTransparent = false;
  bool FAutoFocus = false;
  int FIncrementHours = 1, FIncrementMinutes = 1;
  bool FShowSeconds = true;
  bool FSigned = false;
  bool FLabelAlwaysEnabled = false;
  TEditAlign FEditAlign = eaLeft;
  TColor FFocusBorderColor = clNone, FBorderColor = clNone;
  bool FFocusBorder = false;
  TColor FFocusColor = clWindow;
  TColor FFontColor = clWindowText;
  bool FAllowNullValue = true;
  bool FBlockChange = false;
  // FIsThemed and FDisabledBorder must both be true for the grey disabled frame. FParentFnt starts
  // true, so the label takes the edit's font until SetParentFont(false).
  bool FFocusLabel = false, FBorder3D = false, FIsThemed = true, FParentFnt = true;
  TColor FFocusFontColor = clWindowText;
  bool FLoading = false;
  bool FLeftButtonDown = false;
  int FSmartSign = 1;
};
