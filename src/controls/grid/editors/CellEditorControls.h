// The grid's own cell editor controls: the spin editor TGridSpin, the combo editor TGridCombo,
// the edit-button editors TGridEditBtn and TGridUnitEditBtn. Each is a child of the grid,
// hidden and disabled while unused, talks to the grid through its TCellEditorHost and takes the
// cell value in (ShowValue) and hands it back (TakeValue) for the editor kinds it serves.
#pragma once

#include "controls/grid/editors/AdvSpin.h"
#include "controls/grid/editors/CellEditorHost.h"
#include "controls/grid/editors/EditBtn.h"
#include "controls/grid/editors/FlatCombo.h"

// Spin editor of edSpinEdit, edFloatSpinEdit, edTimeSpinEdit and edDateSpinEdit.
class TGridSpin : public TAsgSpinEdit {
public:
  // host: not owned; outlives the editor.
  explicit TGridSpin(TCellEditorHost& host);
  // The edit text of the cell into the editor for kind.
  void ShowValue(TEditorType kind, const String& editText);
  // The editor's value for the cell (an empty text empties it with AllowEmptyValue).
  TCellEditorValue TakeValue(TEditorType kind) const;
  // Keys taken from the form's dialog-key handling.
  bool WantsSpecialKey(TKey key) const override;
  // Keeps an integer or float value inside its range.
  void ClampValue();
  void UpClick(TCustomControl* sender) override;
  void DownClick(TCustomControl* sender) override;

protected:
  void SpinKeyDown(TKey& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void Change() override;
  void DoExit() override;

private:
  void FireSpinClick(bool up);
  TCellEditorHost& FHost;
};

// Combo editor of edComboEdit (csDropDown) and edComboList (csDropDownList).
class TGridCombo : public TAsgCustomCombo {
public:
  explicit TGridCombo(TCellEditorHost& host);
  void ShowValue(TEditorType kind, const String& editText, const String& cellText);
  TCellEditorValue TakeValue() const;
  bool WantsSpecialKey(TKey key) const override;
  std::function<void(TCustomControl*)> OnReturnKey;
  bool LookupState() const { return FLookup; }
  // The list width its items need on canvas (the grid's), from the combo's width up.
  int SizeDropDownWidth(TCanvas& canvas);
  // With the grid's caret request and p (client coordinates) on the control: the caret goes
  // to the character at p and the request is cleared; else nothing changes.
  void PlaceCaretAt(TPoint p);

protected:
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyUp(TKey& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;
  void Change() override;
  void DoEnter() override;
  void DoExit() override;

private:
  void LookupComplete();
  void CursorWalk(TKey& key, bool left);
  TCellEditorHost& FHost;
  bool FLookup = true;
};

// Edit-button editor of edEditBtn, edNumericEditBtn, edFloatEditBtn and edMaskEditBtn.
class TGridEditBtn : public TAsgEditBtn {
public:
  explicit TGridEditBtn(TCellEditorHost& host);
  void ShowValue(const String& editText, int maxLength);
  TCellEditorValue TakeValue() const;
  bool WantsSpecialKey(TKey key) const override;
  bool StopEditAfterClick = false;
  void ButtonClick(TCustomControl* sender) override;
  void PasteFromClipboard() override;

protected:
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyUp(TKey& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void DblClick() override;
  void Change() override;
  void DoExit() override;

private:
  void LookupComplete();
  TCellEditorHost& FHost;
  bool FLookup = true;
  // The caret and Ctrl at the last key-down.
  int FKeyDownCaret = 0;
  bool FCtrlDown = false;
};

// Unit editor of edUnitEditBtn, edNumericUnitEditBtn and edFloatUnitEditBtn: the cell holds the
// value followed by the unit.
class TGridUnitEditBtn : public TAsgUnitEditBtn {
public:
  explicit TGridUnitEditBtn(TCellEditorHost& host);
  void ShowValue(const String& editText, int maxLength);
  TCellEditorValue TakeValue() const;
  bool WantsSpecialKey(TKey key) const override;
  void ButtonClick(TCustomControl* sender) override;

protected:
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void DoExit() override;

private:
  TCellEditorHost& FHost;
};

// The character filters of the numeric and float edit-button kinds: false drops the character
// (beep tells whether it sounds). ctrl: Ctrl is held.
bool GridNumericCharOk(const TCustomEdit& edit, char16_t key, bool& beep);
bool GridFloatCharOk(const TCustomEdit& edit, char16_t key, bool ctrl, bool& beep);

// Check-box editor of edCheckBox: shows the edit text as its caption, writes nothing back.
class TGridCheckBox : public TCheckBox {
public:
  explicit TGridCheckBox(TCellEditorHost& host);
  void ShowValue(const String& editText);
  void Toggle() { SetChecked(!Checked()); }

protected:
  void KeyDown(TKey& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoExit() override;

private:
  TCellEditorHost& FHost;
};

// Button editor of edButton: a push button over the cell whose release asks the grid for the
// cell's new text; writes nothing back when hidden.
class TGridButton : public TButton {
public:
  explicit TGridButton(TCellEditorHost& host);
  void ShowValue(const String& editText) { SetCaption(editText); }
  // One pixel larger than the cell on every side.
  static TRect BoundsFor(const TRect& cell);
  bool WantsSpecialKey(TKey key) const override;
  void Click() override;

protected:
  void KeyDown(TKey& key, TShiftState shift) override;
  void KeyUp(TKey& key, TShiftState shift) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoExit() override;

private:
  void AskGrid();
  // Hidden, disabled, editing off and the grid focused, without storing.
  void Leave();
  TCellEditorHost& FHost;
};
