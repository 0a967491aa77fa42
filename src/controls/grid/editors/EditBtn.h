// The edit with a button inside its right edge, TAsgEditBtn, and the value-with-unit edit
// TAsgUnitEditBtn, whose button offers the other units in a pop-up menu. The button part is a
// windowed control of its own (TAsgEditButton) holding one self-painting TAdvSpeedButton.
#pragma once

#include "platform/image/PixelImage.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/Edit.h"

#include <functional>
#include <memory>

class TAsgEditButton;

// A push button drawn plainly, in its owner's colours, in the visual style or flat.
class TAdvSpeedButton : public TCustomControl {
public:
  explicit TAdvSpeedButton(TAsgEditButton* owner);
  bool IsWinXP = false;
  // Set by colour mode; flat drawing otherwise.
  bool FlatDrawing = false;
  bool MouseInside() const { return FMouseInside; }
  // Pressed: down from the press until the release.
  bool Down() const { return FDown; }
  String Caption;
  TPixelImage Glyph;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

private:
  TAsgEditButton* FOwner;
  bool FMouseInside = false;
  bool FDown = false;
};

// The button part: a left release after a press on its button fires OnClick, wherever the
// mouse is by then, and focuses FocusControl.
class TAsgEditButton : public TCustomControl {
public:
  TAsgEditButton();
  ~TAsgEditButton() override;
  TAdvSpeedButton& SpeedButton() { return *FButton; }
  // Not owned; given the focus after a click when it can take it.
  TCustomControl* FocusControl = nullptr;
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  TColor ButtonColorDown = clNone, ButtonBorderColor = clNone, ButtonTextColor = clNone,
         ButtonTextColorHot = clNone, ButtonColor = clNone, ButtonColorHot = clNone,
         ButtonTextColorDown = clNone;
  const String& ButtonCaption() const { return FButton->Caption; }
  void SetButtonCaption(const String& value);
  const TPixelImage& Glyph() const { return FButton->Glyph; }
  void SetGlyph(const TPixelImage& value);
  int NumGlyphs = 1;

protected:
  void Resize() override;

private:
  friend class TAdvSpeedButton;
  void ButtonReleased();
  std::unique_ptr<TAdvSpeedButton> FButton;
  bool FFlat = false;
};

class TAsgEditBtn : public TCustomEdit {
public:
  TAsgEditBtn();
  ~TAsgEditBtn() override;
  bool RightAlign() const { return FRightAlign; }
  void SetRightAlign(bool value);
  // False: typing, pasting and cutting are ignored; F4 and the button still work.
  bool EditorEnabled = true;
  // The button was clicked (Sender: the button part) or F4 pressed (Sender: the edit).
  std::function<void(TCustomControl*)> OnClickBtn;
  // 0: the button part keeps its width (18).
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int value);
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool value);
  const String& ButtonCaption() const { return FButton->ButtonCaption(); }
  void SetButtonCaption(const String& value) { FButton->SetButtonCaption(value); }
  const TPixelImage& Glyph() const { return FButton->Glyph(); }
  void SetGlyph(const TPixelImage& value) { FButton->SetGlyph(value); }
  TAsgEditButton& Button() { return *FButton; }
  int ButtonPartWidth() const { return FButton->Width(); }

  // Fires OnClickBtn.
  virtual void ButtonClick(TCustomControl* sender);
  void PasteFromClipboard() override;
  void CutToClipboard() override;

protected:
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void DoEnter() override;
  void Resize() override;
  void CreateWnd() override;
  int BorderInset() const { return BorderStyle() == bsSingle ? 2 : 0; }
  // The client width of the desktop's edit (inside the border).
  int EditClientWidth() const { return Width() - 2 * BorderInset(); }
  void SetEditRect();
  int FUnitSpace = 0;

private:
  std::unique_ptr<TAsgEditButton> FButton;
  bool FRightAlign = false;
  int FButtonWidth = 0;
  bool FIsWinXP = false;
  bool FResizing = false;
};

class TAsgUnitEditBtn : public TAsgEditBtn {
public:
  TAsgUnitEditBtn();
  const String& UnitID() const { return FUnitID; }
  void SetUnitID(const String& value);
  // The units offered by the button, in order.
  const TStringList& Units() const { return FUnits; }
  void SetUnits(const TStringList* value);
  TStringList& UnitsRef() { return FUnits; }
  int UnitSpace() const { return FUnitSpace; }
  void SetUnitSpace(int value);
  std::function<void(TCustomControl*, const String& NewUnit)> OnUnitChanged;

  // Splits "5kg" into the text "5" and the unit "kg" by the first unit the text ends with;
  // without one nothing changes.
  void SetValueWithUnit(const String& value);
  String GetValueWithUnit() const { return Text() + FUnitID; }
  // OnClickBtn, then the units' pop-up menu under the button.
  void ButtonClick(TCustomControl* sender) override;
  // The pop-up's choice: id 1 .. the unit count picks that unit; other ids change nothing.
  void UnitCommand(int id);
  // Where the unit is drawn (client coordinates).
  TRect UnitRect() const;

protected:
  void Paint() override;

private:
  String FUnitID;
  TStringList FUnits;
};
