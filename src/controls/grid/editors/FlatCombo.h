// The flat combo box TAsgCustomCombo (published as TAsgComboBox): an editable or list-only combo
// drawn by itself, plain, flat, or in user colours for border, focus border and button, with
// focus colours and a label placed at one of thirteen positions around it.
#pragma once

#include "platform/runtime/StringList.h"
#include "platform/windows/Edit.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Label.h"
#include "platform/windows/StdControls.h"

#include <functional>
#include <memory>

enum TLabelPosition {
  lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
  lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
  lpRighBottom
};

// Where a label of size (lw, lh) goes beside a control at bounds with margin m.
TPoint PlaceComboLabel(TLabelPosition pos, const TRect& bounds, int tw, int lw, int lh, int m);

class TAsgComboList;

class TAsgCustomCombo : public TCustomEdit {
public:
  TAsgCustomCombo();
  ~TAsgCustomCombo() override;

  // --- items and value ---
  TStringList Items;
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle value);
  // -1: none. Setting an index shows its text; does not fire OnChange.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int value);
  // Sets the text (the item of that text becomes the current one), the caret at its end,
  // without the change report.
  void SetComboText(const String& value);
  int DropDownCount = 8;
  // The height of a list row.
  int ItemHeight();
  bool DroppedDown() const;
  void SetDroppedDown(bool value);
  // The list's width; 0 or less: the combo's width.
  int DropWidth() const { return FDropWidth; }
  void SetDropWidth(int value);
  int DroppedWidth() const { return FDroppedWidth > 0 ? FDroppedWidth : Width(); }
  void SetDroppedWidth(int value) { FDroppedWidth = value; }
  // The list row under the pointer while it is open (-1: none).
  TAsgComboList* List() const { return FList.get(); }
  // The list closed.
  std::function<void(TCustomControl*)> OnDropUp;
  // The user picked an item from the list.
  std::function<void(TCustomControl*)> OnSelect;

  // --- look ---
  bool AutoFocus = false;
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  bool Etched() const { return FEtched; }
  void SetEtched(bool value);
  // 14..32; other values are ignored.
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int value);
  bool FocusBorder = false;
  bool IsWinXP = false;
  bool IsVista = false;
  TColor FlatLineColor = clNone;
  bool FlatParentColor = true;
  TColor FocusColor = clNone, FocusBorderColor = clNone, BorderColor = clNone;
  bool DisabledBorder = true;
  bool FocusLabel = false;
  TColor ButtonColorDown = clNone, ButtonBorderColor = clNone, ButtonTextColor = clNone,
         ButtonTextColorHot = clNone, ButtonColor = clNone, ButtonColorHot = clNone,
         ButtonTextColorDown = clNone;

  // --- label ---
  const String& LabelCaption() const;
  // The label is made on the first caption.
  void SetLabelCaption(const String& value);
  TLabel* Label() const { return FLabel.get(); }
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition value);
  int LabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(int value);
  bool LabelAlwaysEnabled = false;
  bool LabelTransparent = false;
  TFont& LabelFont() { return FLabelFont; }
  // Call after changing LabelFont.
  void LabelFontChanged() { PlaceLabel(); }
  // The label takes the combo's font.
  bool LabelParentFont = true;

  // --- state ---
  bool MouseInside() const { return FMouseInside; }
  bool ButtonHover() const { return FButtonHover; }
  bool HasFocus() const { return FHasFocus; }
  // Themed: the desktop's visual style draws the button.
  bool ThemesInUse() const;
  // The colour of a never-loaded combo is remembered when the focus first comes in.
  void Loaded();

  // These also move, enable or show the label.
  void SetBounds(int left, int top, int width, int height);
  void SetEnabled(bool value);
  void SetVisible(bool value);
  void SetColor(TColor value) { TCustomControl::SetColor(value); }

  // The list's choice as the user's: the text, OnChange, OnSelect, the list closes.
  void SelectFromList(int index);

protected:
  void PaintFrame() override;
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void DoEnter() override;
  void DoExit() override;
  void Resize() override;
  void CreateWnd() override;
  // The list closed (by a choice, a key or an outside click).
  virtual void CloseUp();
  bool Hot() const { return FMouseInside || FHasFocus; }

private:
  friend class TAsgComboList;
  bool CustomPainting() const;
  void PaintButton(TCanvas& c);
  void PaintBorder(TCanvas& c);
  void PlaceLabel();
  void UpdateTextRect();
  TColor ParentColor() const;
  TComboBoxStyle FStyle = csDropDown;
  int FItemIndex = -1;
  int FDropWidth = 0, FDroppedWidth = 0;
  bool FFlat = false, FEtched = false;
  int FButtonWidth = 19;
  bool FMouseInside = false, FButtonHover = false, FHasFocus = false;
  // A left or right button is held over the control.
  bool FMouseButtonDown = false;
  TColor FNormalColor = clNone;
  TColor FDisabledColor = clNone;
  bool FLoaded = false;
  std::unique_ptr<TLabel> FLabel;
  TLabelPosition FLabelPosition = lpLeftTop;
  int FLabelMargin = 4;
  TFont FLabelFont;
  std::unique_ptr<TForm> FDropForm;
  std::unique_ptr<TAsgComboList> FList;
};

using TAsgComboBox = TAsgCustomCombo;

// The open list of a combo: DropDownCount rows at most, a click picks a row.
class TAsgComboList : public TCustomControl {
public:
  explicit TAsgComboList(TAsgCustomCombo* combo) : FCombo(combo) { SetColor(clWindow); }
  int HotIndex() const { return FHot; }
  void SetHotIndex(int value);
  int TopIndex() const { return FTop; }
  int RowAt(int y) const;

protected:
  void Paint() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;

private:
  TAsgCustomCombo* FCombo;
  int FHot = -1;
  int FTop = 0;
};
