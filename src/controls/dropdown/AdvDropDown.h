// TAdvCustomDropDown: the base of every drop-down edit. A single-line edit with an arrow button
// inside its right border that opens a pop-up (TDropDownForm) holding, top to bottom, an optional
// header bar, the control a descendant supplies and an optional footer bar. The edit can hold
// free text or a typed value (integer, decimal, money, hexadecimal, case-forced, password).
#pragma once

#include "controls/dropdown/DropDownBars.h"
#include "controls/dropdown/DropDownForm.h"
#include "controls/foundation/StyleInterfaces.h"
#include "platform/windows/Edit.h"
#include "platform/windows/Label.h"

#include <cstdint>
#include <functional>
#include <memory>

enum TDropPosition { dpAuto, dpDown, dpUp };

class TItemAppearance;

enum TDropDownEditType : std::uint8_t {
  ekText, ekInteger, ekFloat, ekUpperCase, ekMixedCase, ekLowerCase, ekPassword, ekMoney,
  ekRangeList, ekHex, ekAlphaNumeric, ekAllowedChars
};

class TAdvCustomDropDown : public TCustomEdit, public IZarnicStyle, public IZarnicTones {
public:
  enum TLabelPosition {
    lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
    lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
    lpRighBottom, lpTopRight, lpBottomRight
  };

  TAdvCustomDropDown();
  ~TAdvCustomDropDown() override;

  // --- the pop-up's cycle
  // Opens the pop-up; nothing when disabled, read-only, open already or vetoed.
  void ShowDropDown() { DoShowDropDown(); }
  // Closes an open pop-up; a cancelled close restores the text shown when it opened.
  void HideDropDown(bool Cancelled) { DoHideDropDown(Cancelled); }
  // The control shown in the pop-up; null for none. The descendant owns it and takes it back
  // with SetDropDownControl(nullptr) before it goes; while set, its key events are the
  // drop-down's.
  void SetDropDownControl(TCustomControl* Control);
  TCustomControl* DropDownControl() const { return FDropDownControl; }
  // True from the end of opening until the pop-up hides.
  bool DroppedDown() const { return FDroppedDown; }
  TDropDownForm* DropDownForm() const { return FDropDownForm.get(); }
  TDropDownEditButton* DropDownButton() const { return FDropDownButton.get(); }
  // The arrow button's click: opens the pop-up unless it lost activation within 250 ms.
  void DropDownButtonClick();

  // --- pop-up settings
  int DropDownWidth() const { return FDropDownWidth; }
  // A new value forgets the width the user left.
  void SetDropDownWidth(int value);
  int DropDownHeight() const { return FDropDownHeight; }
  // A new value of 0 or more forgets the height the user left; negative values are ignored.
  void SetDropDownHeight(int value);
  // The pop-up's size at the last close (-1: none), used at the next opening.
  int UserDropDownWidth() const { return FUserDropDownWidth; }
  int UserDropDownHeight() const { return FUserDropDownHeight; }
  TDropPosition DropPosition = dpAuto;
  TColor DropDownColor = clWhite;
  TColor DropDownColorTo = clNone;
  TColor DropDownBorderColor = clBlack;
  int DropDownBorderWidth = 1;
  bool DropDownShadow = true;
  bool DropDownSizeable = true;
  TGradientDirection DropDownGradient = gdHorizontal;
  bool DropDownEnabled() const { return FDropDownEnabled; }
  void SetDropDownEnabled(bool value);
  int DropDownButtonWidth() const { return FDropDownButtonWidth; }
  void SetDropDownButtonWidth(int value);
  const String& DropDownButtonHint() const { return FDropDownButtonHint; }
  void SetDropDownButtonHint(const String& value);
  String DropDownButtonCaption() const;
  void SetDropDownButtonCaption(const String& value);
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool value) { FEditorEnabled = value; Invalidate(); }
  const TCustomImageList* Images = nullptr;
  THeaderAppearance& DropDownHeader() { return FDropDownHeader; }
  void SetDropDownHeader(const THeaderAppearance& value) { FDropDownHeader.Assign(value); }
  TFooterAppearance& DropDownFooter() { return FDropDownFooter; }
  void SetDropDownFooter(const TFooterAppearance& value) { FDropDownFooter.Assign(value); }
  TAdvButtonAppearance& ButtonAppearance() { return FButtonAppearance; }
  // The highlighted value of a focused non-editable edit.
  bool HighlightFocusedText = true;
  // Copies the pop-up, typed-edit and button settings of another drop-down (not the label,
  // border colours, events or text).
  void Assign(const TAdvCustomDropDown& source);
  virtual std::uint32_t GetVersionNr() const { return 0x01030100; }
  String Version() const;

  // --- style presets and colour tones
  // Colours the pop-up, its bars and the bar buttons by the preset; tsCustom and the styles
  // after tsOffice2010Black only record the style.
  void SetComponentStyle(TZarnicStyle AStyle) override;
  TZarnicStyle GetComponentStyle() const { return FZarnicStyleValue; }
  // Colours the arrow button's faces and the edit's border.
  void SetColorTones(const TColorTones& ATones) override;
  // The selected-item look of list descendants: 0 a plain fill in SelectionColor, 1 to 3 a
  // rounded Office box (the three presets also set SelectionColor and SelectionColorTo).
  int SelectionColorStyle() const { return FSelectionColorStyle; }
  virtual void SetSelectionColorStyle(int Value);
  TColor SelectionColor = 0xD7FFFD, SelectionColorTo = 0x58D4FC;
  // Paints a selected item's background in Rect; Part says which ends are closed (0 both, 1
  // left, 2 right, 3 neither) and BackColor is the colour round the corners.
  virtual void DrawSelectionBackground(TCanvas& Canvas, const TRect& Rect, int Part,
                                       TColor BackColor);
  // Gives an item selector's appearance the hover and selection colours of a style; nothing
  // for a null appearance.
  static void ApplyItemAppearanceStyle(TItemAppearance* Appearance, TZarnicStyle AStyle);

  // --- frame, border and label
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value);
  TColor FocusBorderColor() const { return FFocusBorderColor; }
  void SetFocusBorderColor(TColor value) { FFocusBorderColor = value; Invalidate(); }
  bool DisabledBorder() const { return FDisabledBorder; }
  void SetDisabledBorder(bool value);
  // Where typed text goes (client coordinates), clear of the arrow button.
  TRect GetEditRect() const { return FEditRect; }
  // The least height of the edit for its font.
  int MinEditHeight();
  String LabelCaption() const;
  void SetLabelCaption(const String& value);
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition value);
  int LabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(int value);
  bool LabelTransparent() const { return FLabelTransparent; }
  void SetLabelTransparent(bool value);
  bool LabelAlwaysEnabled = false;
  TFont& LabelFont() { return FLabelFont; }
  void SetLabelFont(const TFont& value);
  // The label takes the edit's font (set) or LabelFont.
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  // Null until LabelCaption is first set.
  TLabel* AttachedLabel() const { return FLabel.get(); }
  void SetParent(TCustomControl* parent);
  void SetParent(TForm* form);
  void SetBounds(int left, int top, int width, int height);
  void SetVisible(bool value);
  void SetEnabled(bool value);
  // Also repaints the arrow button, which shows a read-only drop-down disabled.
  void SetReadOnly(bool value);
  void PlaceLabel();

  // --- typed value
  String ReadText() const { return Text(); }
  // The Text setter: formats typed values and remembers the text.
  virtual void WriteText(const String& Value);
  // Sets the text exactly, leaving the remembered text and the modified flag alone.
  void SetTextDirect(const String& Value);
  void SetModified(bool Value);
  bool GetOwnModified() const { return FOwnModified; }
  TDropDownEditType EditType() const { return FEditType; }
  void SetEditType(TDropDownEditType Value);
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value);
  // The value of the text by kind; 0 for a text that is no number.
  double GetFloatValue();
  void SetFloatValue(double X);
  void SetIntValue(int N);
  // The text as a number with the thousand separators removed; 0 when it is none.
  double TextToFloat(const String& Text) const;
  void SelectValue();
  // The text last written through WriteText.
  const String& SavedText() const { return FSavedText; }
  // Pastes by the kind's rules: a paste that breaks the kind's syntax or MaxLength is refused.
  void PasteFromClipboard() override;
  // Only an editable, writable edit cuts.
  void CutToClipboard() override;
  // Shown instead of each character of an ekPassword text.
  char16_t PasswordChar() const { return FPasswordChar; }

  // --- events
  std::function<void(TAdvCustomDropDown*)> OnBeforeDropDown;
  // acceptdrop false keeps the pop-up closed.
  std::function<void(TAdvCustomDropDown*, bool& acceptdrop)> OnDropDown;
  std::function<void(TAdvCustomDropDown*, bool Cancelled)> OnDropUp;
  // The last word on the pop-up's position (screen coordinates).
  std::function<void(TAdvCustomDropDown*, TPoint& Pos)> OnGetDropDownPos;
  std::function<void(TAdvCustomDropDown*, int ButtonIndex)> OnDropDownHeaderButtonClick,
      OnDropDownFooterButtonClick;
  std::function<void(TCustomControl* Sender, TCanvas& Canvas, const TRect& Rect)> OnDrawHeader,
      OnDrawFooter;
  std::function<void(TCustomControl* Sender, String& Text)> OnGetHeaderText, OnGetFooterText;

  // Bar notices: the pop-up rebuilds its bars while open.
  void HeaderAppearanceChanged();
  void FooterAppearanceChanged();
  // The pop-up's OnHide.
  virtual void DropDownFormHidden();
  // Closes an open pop-up.
  virtual void DoHideDropDown(bool Cancelled);

protected:
  // The attached label's clicks; nothing here.
  virtual void LabelClick() {}
  virtual void LabelDblClick() {}
  virtual void DoBeforeDropDown();
  virtual void AdjustDropDownHeight(int& AHeight);
  virtual void FocusDropDownControl();
  virtual void DoShowDropDown();
  virtual void PlaceDropDownControl();
  virtual void SizeDropDown();
  virtual void DropDownFormKeyPress(char16_t& Key);
  virtual void DropDownFormKeyDown(TKey& Key, TShiftState Shift);
  virtual void DropDownFormKeyUp(TKey& Key, TShiftState Shift);
  virtual void DropDownControlKeyDown(TKey& Key, TShiftState Shift);
  virtual void DropDownControlKeyUp(TKey& Key, TShiftState Shift);
  virtual void DropDownControlKeyPress(char16_t& Key);
  virtual void DropDownFormResizing() {}
  // The wheel over the pop-up outside its control.
  virtual void DropDownFormMouseWheelDown() { SelectNext(); }
  virtual void DropDownFormMouseWheelUp() { SelectPrevious(); }
  // A stepped gradient, vertical when Direction is set.
  virtual void DrawGradient(TCanvas& Canvas, TColor FromColor, TColor ToColor, bool Direction,
                            const TRect& Rect, int Steps);
  virtual void SelectNext() {}
  virtual void SelectPrevious() {}
  virtual void PaintFocusedText();
  virtual void SetEditRect();
  virtual void ResizeControl();
  // The pop-up's position for a pop-up of size (w, h): by DropPosition against the work area,
  // kept inside it.
  virtual TPoint DropDownPosition(int w, int h);
  // Makes the pop-up as wide as Table within its borders, once Table has the height between the
  // borders and bars; NeededWidth gives Table's width for that height.
  void FitDropDownWidth(TCustomControl& Table, const std::function<int()>& NeededWidth);
  // The height the pop-up's header and footer bars take; 0 for hidden ones.
  int DropDownBarsHeight() const {
    return (FDropDownHeader.Visible() ? FDropDownHeader.Height : 0) +
           (FDropDownFooter.Visible() ? FDropDownFooter.Height : 0);
  }

  void Paint() override;
  void PaintFrame() override;
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void DoEnter() override;
  void DoExit() override;
  void Resize() override;
  void Change() override;

  TCustomControl* DropDownFocusControl = nullptr;
  // The next opening takes the computed size instead of the one left at the last close.
  void ForgetUserDropDownSize() { FUserDropDownWidth = FUserDropDownHeight = -1; }

private:
  friend class TDropDownForm;
  friend class TDropDownSurface;
  void ToggleDropDown();
  // Sends the key (down and up) to the parent control from the message loop.
  void PostKeyToParent(TKey key);
  void RestoreOpeningText();
  // typed editing
  bool TypedKeyPress(char16_t& key);
  bool FloatKey(char16_t& key, bool money);
  bool FractionFull(const String& text, int caret) const;
  bool NearThousandSeparator(const String& text, int caret) const;
  void FormatMoneyText();
  void CaretAfterDecimalSeparator();
  void CaretBeforeDecimalSeparator();
  void DrawBorder(TCanvas& c);
  int BorderThickness() const;
  bool KindAccepts(char16_t& key);
  bool Hot();

  std::unique_ptr<TDropDownForm> FDropDownForm;
  std::unique_ptr<TDropDownEditButton> FDropDownButton;
  std::unique_ptr<TLabel> FLabel;
  TCustomControl* FDropDownControl = nullptr;
  THeaderAppearance FDropDownHeader;
  TFooterAppearance FDropDownFooter;
  TAdvButtonAppearance FButtonAppearance;
  int FDropDownWidth = 0, FDropDownHeight = 0;
  int FUserDropDownWidth = -1, FUserDropDownHeight = -1;
  bool FDropDownEnabled = true;
  int FDropDownButtonWidth = 17;
  String FDropDownButtonHint;
  bool FEditorEnabled = true;
  bool FDroppedDown = false;
  // The text shown when the pop-up opened; a cancelled close brings it back.
  String FOpeningText;
  TRect FEditRect;
  TColor FBorderColor = clNone, FFocusBorderColor = clNone;
  bool FDisabledBorder = true;
  bool FMouseInside = false;
  bool FHeldClick = false;
  TLabelPosition FLabelPosition = lpLeftTop;
  int FLabelMargin = 0;
  bool FLabelTransparent = false;
  TFont FLabelFont;
  bool FParentFont = false;
  TDropDownEditType FEditType = ekText;
  int FPrecision = 0;
  String FSavedText;
  bool FOwnModified = false;
  bool FSuppressChangeOnce = false;
  bool FCutInProgress = false;
  bool FCtrlDown = false;
  TForm* FParentForm = nullptr;
  // Lives as long as the edit: queued calls check it before they touch the edit.
  std::shared_ptr<int> FLifeToken = std::make_shared<int>(0);
  char16_t FPasswordChar = 0;
  TZarnicStyle FZarnicStyleValue = tsOffice2007Luna;
  int FSelectionColorStyle = 1;
};
