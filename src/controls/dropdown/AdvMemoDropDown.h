// TAdvMemoDropDown: a drop-down edit whose pop-up holds a multi-line memo for a text of several
// lines, kept in MemoText. The edit shows the text on one line: its first line, with "..." when
// more follow or when it is cut to fit, or, while the edit is editable, the whole text.
#pragma once

#include "controls/dropdown/AdvDropDown.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/StdControls.h"

class TAdvMemoDropDown : public TAdvCustomDropDown {
public:
  TAdvMemoDropDown();
  ~TAdvMemoDropDown() override;

  // The value. The memo works on a copy while the pop-up is open: filled at each opening,
  // copied back when the pop-up hides, dropped by a cancelled close.
  TStringList& MemoText() { return FMemoText; }
  void SetMemoText(const TStringList& value);
  TPopupMenu* MemoPopup = nullptr;
  TScrollStyle MemoScrollBars = ssNone;
  bool MemoReadOnly() const { return FMemoReadOnly; }
  // Reaches an open memo at once.
  void SetMemoReadOnly(bool value);
  // Entering the edit opens the pop-up.
  bool AutoDrop = false;
  String GetEditorText() const { return ReadText(); }
  TMemoEdit& Memo() { return *FMemo; }
  // Every change of the memo's text while it is edited.
  std::function<void(TAdvMemoDropDown*)> OnMemoChange;

  // A cancelled close brings back the memo text of the opening.
  void DoHideDropDown(bool Cancelled) override;
  void DropDownFormHidden() override;

protected:
  void DoBeforeDropDown() override;
  void DoEnter() override;
  // Typing in the edit rewrites MemoText.
  void Change() override;
  // Only Esc, F4 and keys with Alt leave the memo for the edit; Ctrl+A selects the memo's text.
  void DropDownControlKeyDown(TKey& Key, TShiftState Shift) override;
  void DropDownControlKeyUp(TKey& Key, TShiftState Shift) override;
  void DropDownControlKeyPress(char16_t& Key) override;

private:
  void ShowMemoInEdit();
  // The lines joined by line breaks, without one after the last.
  String JoinedMemoText() const;
  TStringList FMemoText;
  std::unique_ptr<TMemoEdit> FMemo;
  bool FMemoReadOnly = false;
  // The edit is being set from MemoText.
  bool FUpdating = false;
  bool FAltDown = false;
  String FOpeningMemoText;
  // When the pop-up last closed (DropDownTickCount); 0 before the first close.
  std::uint32_t FClosedTick = 0;
};
