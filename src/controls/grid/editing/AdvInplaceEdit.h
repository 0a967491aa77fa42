// TAdvInplaceEdit: the text editor the string grid lays over the current cell for the text
// editor kinds. It filters typed and pasted text per kind, hands navigation keys back to the grid,
// validates when the user leaves the cell, completes typed text from the look-up list, and takes
// the cell's colour, font and alignment.
#pragma once

#include "platform/windows/Edit.h"

class TAdvStringGrid;

class TAdvInplaceEdit : public TCustomEdit {
public:
  explicit TAdvInplaceEdit(TAdvStringGrid& Grid);

  TAdvStringGrid& Grid() const { return FGrid; }
  // 0: no limit; taken from the grid's MaxEditLength when the editor gets the focus.
  int LengthLimit = 0;
  // Right-aligned text (the cell's alignment is right-justified).
  bool VAlign() const { return FVAlign; }
  void SetVAlign(bool Value);
  bool WordWrap = false;
  int EditedCol() const { return FEditedCol; }
  int EditedRow() const { return FEditedRow; }

  // The grid has shown the editor with its text: the cell's look is applied, and "GridEditProp"
  // is posted to apply it once more.
  void LoadCellContents();
  void ApplyCellAppearance();
  // The focus arrives (WM_SETFOCUS) or leaves (WM_KILLFOCUS); ToGrid: it goes to the grid.
  void FocusGained();
  void FocusLost(bool ToGrid);
  bool HasFocusGained() const { return FFocusGained; }
  // Completes the typed text from the grid's LookupItems.
  void LookupComplete();
  // Merges Text into the editor's text at the selection and applies the kind's paste rule.
  void PasteText(const String& Text);
  // Alt+Backspace held: a focus loss neither validates nor ends the edit.
  void SetFocusLossGuard(bool Value) { FFocusLossGuard = Value; }

  void PasteFromClipboard() override;
  void CutToClipboard() override;

protected:
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyUp(TKey& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void Change() override;
  void DoEnter() override;
  void DoExit() override;
  void DblClick() override;
  // The grid takes Tab back when it wants it.
  bool WantTabs() override;

private:
  // The key-down stage of the platform editor: navigation keys go to the grid.
  void EditorKeyDown(TKey& Key, TShiftState Shift);
  void HandleKeyDown(TKey& Key, TShiftState Shift);
  void HandleKeyPress(char16_t& Key);
  void HandleKeyUp(TKey& Key, TShiftState Shift);
  // The character rule of the active kind; False when the character was refused.
  bool TypeChar(char16_t C, bool& EndHandling);
  void PassChar(char16_t C);
  // After a failed validation: the validated text, all selected or the caret at the end.
  void KeepInvalidText(const String& SavedBefore);
  void StoreAndValidate(bool& Valid);
  // The editor shows what validation accepted or produced.
  void TakeValidatedText();
  int LineOf(int Pos) const;
  void AutoAdvance();

  TAdvStringGrid& FGrid;
  bool FVAlign = false;
  int FKeyDownCaret = 0, FMessageCaret = 0;
  bool FLookupWork = true;
  bool FFocusGained = false;
  bool FFocusLossGuard = false;
  bool FMovedByUpDown = false;
  bool FCtrlHeld = false;
  bool FDropEnterChar = false;
  int FEditedCol = 0, FEditedRow = 0;
};
