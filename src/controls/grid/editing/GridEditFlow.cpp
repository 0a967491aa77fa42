// The grid side of in-place editing: starting and ending an edit, the text the editor loads and
// writes back, the once-per-edit validation and the order in which the end of an edit is reported.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editing/FlagScope.h"
#include "controls/foundation/AdvUtil.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "controls/grid/editors/AdvRichEdit.h"
#include "controls/grid/editors/CellChecker.h"
#include "controls/grid/unit/GridUnit.h"
#include "controls/foundation/GridHtmlText.h"

#include <string>
#include <utility>

// Opens, validates and closes text edits on the current cell. BeginCellEdit skips control cells,
// scrolls back up or left if the cell lies before the first visible row or column, and calls
// ShowEditor, which loads the contents when the editor really opens. ValidateEditText and
// ValidateWideEditText compare the new text with the remembered one, ask the handlers, and then
// store the result or reopen the editor. These steps share FEditState, where ValidationPending
// admits one validation per edit and ValidationRunning keeps a nested one out. Col() counts
// displayed columns, so the code converts to a real column before it reads or validates stored
// text.
void TAdvStringGrid::BeginCellEdit() {
  if (IsControlCell(GetRealCol(), Row())) return;
  if (Row() < TopRow()) SetTopRow(Row());
  if (Col() < LeftCol()) SetLeftCol(Col());
  ShowEditor();
}

// HideEditor closes the in-place editor and HideCellEditor the special ones, which also report the
// end of their edit there. With both flags down there is nothing to close, so a repeated call
// returns at once.
void TAdvStringGrid::EndCellEdit() {
  if (!FEditState.EditorActive && !FEditState.Editing) return;
  HideEditor();
  HideCellEditor(Col(), Row());
  FEditState.EditorActive = false;
  FEditState.Editing = false;
  SelectCell(Col(), Row());
}

void TAdvStringGrid::NotifyEditingDone(int ACol, int ARow) {
  // The handler runs before the flags fall. HideCellEditor calls this after a special editor's
  // text is written back, so the handler can read the new cell value.
  if (OnEditingDone) OnEditingDone(this);
  FEditState.EditorActive = false;
  FEditState.Editing = false;
  PostGridMessage(GridEditDoneMessage(), ACol, ARow);
}

void TAdvStringGrid::EndEditAndNavigate(TKey Key, TShiftState Shift) {
  TFlagScope navigating(FEditState.NavigatingFromEditor, true);
  // Lowered before EndCellEdit, so closing the editor does not validate again: ValidateEditText
  // then just records the text and returns true.
  FEditState.ValidationPending = false;
  EndCellEdit();
  // Down on the last data row needs a row to move to, so the append comes before HandleKeyDown.
  if (Navigation.AppendOnArrowDown && Key == VK_DOWN && IsLastDataRow()) AppendRowAtEnd();
  if (Key == VK_TAB || Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) {
    TKey k = Key;
    HandleKeyDown(k, Shift);
  }
  {
    TFlagScope alwaysEdit(Navigation.AlwaysEdit, false);
    SetFocus();
    if (Key == VK_RETURN) AdvanceToNextCell(Col(), Row(), false, true, true, false, true);
  }
}

void TAdvStringGrid::ClickCell(int ACol, int ARow) {
  const TRect r = CellRectEx(ACol, ARow);
  TFlagScope advance(FEditState.TabAdvance, true);
  // The user's mouse handlers are taken out so that the simulated click does not fire them. Both
  // the normal path and the catch block put them back.
  auto down = std::exchange(OnMouseDown, nullptr);
  auto up = std::exchange(OnMouseUp, nullptr);
  try {
    TStringGrid::MouseDown(TMouseButton::mbLeft, 0, r.Left + 2, r.Top + 2);
    TStringGrid::MouseUp(TMouseButton::mbLeft, 0, r.Left + 2, r.Top + 2);
  } catch (...) {
    OnMouseDown = std::move(down);
    OnMouseUp = std::move(up);
    throw;
  }
  OnMouseDown = std::move(down);
  OnMouseUp = std::move(up);
}

// --- validation ---

void TAdvStringGrid::ReopenEditor(int EditCol, int EditRow) {
  FocusCell(EditCol, EditRow, true);
  // CanShowEditor refuses while a validation runs, so this flag must fall before BeginCellEdit.
  // ValidationPending goes up again so that the next attempt is validated too.
  FEditState.ValidationRunning = false;
  FEditState.ValidationPending = true;
  BeginCellEdit();
}

bool TAdvStringGrid::ValidateEditText(const String& Text) {
  TGridEditState& e = FEditState;
  if (e.ValidationRunning) return true;
  if (!e.ValidationPending) {
    e.ValidatedText = Text;
    return true;
  }
  e.ValidationPending = false;
  e.ValidationRunning = true;
  bool valid = true;
  const int editCol = e.EditCol;
  const int rc = RealColIndex(editCol);
  const int r = e.EditRow;
  e.ValidatedText = Text;
  // Hiding the editor below may refresh the remembered text: the edit compares with this one.
  const String before = e.TextBeforeEdit;
  // The footer is recalculated once, over the cell as the validation leaves it.
  TFooterCalcHold footer(*this);
  try {
    if (Text != before) {
      String v = Text;
      {
        TFlagScope noAdvance(Navigation.AdvanceOnEnter, false);
        // The order counts: OnCellValidate sees the auto-corrected text and may change both v and
        // valid, and MarkError then works on what the handler left.
        if (CellChecker() && CellChecker()->AutoCorrect) v = CellChecker()->Correct(rc, r, v);
        if (OnCellValidate) OnCellValidate(this, rc, r, v, valid);
        // The edit's own row is marked, not the row current now.
        if (FixedCols() > 0 && v != before) SetRowModified(r, true);
        if (valid) CellEdited(rc);
        if (CellChecker() && CellChecker()->AutoMarkError) v = CellChecker()->MarkError(rc, r, v);
        if (valid) CellsChanged(TRect{rc, r, rc, r});
      }
      e.ValidatedText = v;
      if (valid) {
        // The undo entry pairs the text before the edit with the final v, so one undo step covers
        // the typing together with any correction.
        if (UndoRedo()) UndoRedo()->AddChange(rc, r, before, v);
        SetCells(rc, r, v);
      } else {
        e.EntryValid = false;
        HideEditor();
        // A replacement supplied during validation wins over the old text. With "10" before and
        // "abc" typed, a plain refusal writes back "10", while a handler that sets v to "0" gets
        // "0" stored. The cell is written before ReopenEditor so that the editor opens on that
        // text.
        SetCells(rc, r, v != Text ? v : before);
        ReopenEditor(editCol, r);
        if (!InvalidEntryTitle.empty() || !InvalidEntryText.empty())
          ShowInvalidEntryBalloon(InvalidEntryTitle, InvalidEntryText, InvalidEntryIcon);
      }
      e.TextBeforeEdit = GetStoredCellText(rc, r);
    }
  } catch (...) {
    RememberEditCell(Col(), Row());
    e.ValidationRunning = false;
    throw;
  }
  // Validation may have moved the current cell, so the cell current now is remembered, while
  // ValidationRunning is still up. The catch block does the same before it rethrows.
  RememberEditCell(Col(), Row());
  e.ValidationRunning = false;
  footer.Release();
  return valid;
}

// Runs like ValidateEditText but compares decoded text and stores it encoded. It uses no cell
// checker and adds no undo entry, and CellEdited comes before the handler, so it is called for a
// refused text as well.
bool TAdvStringGrid::ValidateWideEditText(const String& Text) {
  TGridEditState& e = FEditState;
  if (!e.ValidationPending || e.ValidationRunning) return true;
  e.ValidationPending = false;
  e.ValidationRunning = true;
  bool valid = true;
  const int editCol = e.EditCol;
  const int rc = RealColIndex(editCol);
  const int r = e.EditRow;
  const String before = e.WideTextBeforeEdit;
  TFooterCalcHold footer(*this);
  try {
    const bool changed = Text != before;
    if (changed) {
      CellEdited(rc);
      String v = Text;
      if (OnCellValidateWide) OnCellValidateWide(this, rc, r, v, valid);
      if (valid) {
        SetCells(rc, r, EncodeWideCellText(v));
      } else {
        HideEditor();
        SetCells(rc, r, EncodeWideCellText(v != Text ? v : before));
        ReopenEditor(editCol, r);
      }
      if (FixedCols() > 0) RepaintCell(0, r);
      if (valid) CellsChanged(TRect{rc, r, rc, r});
      // Read back from the cell and decoded, so the next comparison is against what was really
      // stored, be it the new text, a replacement or the old one.
      e.WideTextBeforeEdit = DecodeWideCellText(GetStoredCellText(rc, r));
    }
  } catch (...) {
    RememberEditCell(Col(), Row());
    e.ValidationRunning = false;
    throw;
  }
  RememberEditCell(Col(), Row());
  e.ValidationRunning = false;
  footer.Release();
  return valid;
}

// --- text exchange ---

String TAdvStringGrid::GetInplaceEditText(int ACol, int ARow) {
  // Raised while the text is fetched for the editor; ShowEditor lowers it after the base call
  // returns.
  FEditState.Loading = true;
  const int rc = RealColIndex(ACol);
  if (TAdvInplaceEdit* editor = AdvInplaceEditor())
    editor->SetVAlign(static_cast<TAlignment>(GetCellAlignment(rc, ARow) & 0xFF) == taRightJustify);
  const TGridCoord b = GetBaseCell(rc, ARow);
  // The stored text, never the display text: opening and closing an edit changes nothing.
  String text = TBaseGrid::GetEditText(b.X, b.Y);
  if (!EditWithTags) text = HtmlToPlainTextEx(text);
  return text;
}

// Takes a display column and writes to the base cell of a merged block. The base method is named
// explicitly because SetEditText forwards here, and an unqualified call would recurse without end.
void TAdvStringGrid::SetInplaceEditText(int ACol, int ARow, const String& Value) {
  const TGridCoord b = GetBaseCell(RealColIndex(ACol), ARow);
  TBaseGrid::SetEditText(b.X, b.Y, Value);
}

String TAdvStringGrid::GetEditText(int ACol, int ARow) { return GetInplaceEditText(ACol, ARow); }

void TAdvStringGrid::SetEditText(int ACol, int ARow, const String& Value) {
  SetInplaceEditText(ACol, ARow, Value);
}

String TAdvStringGrid::GetCurrentCellText() {
  const TGridCoord b = GetBaseCell(GetRealCol(), Row());
  return GridCells(b.X, b.Y);
}

String TAdvStringGrid::GetCurrentCellDisplText() {
  const TGridCoord b = GetBaseCell(GetRealCol(), Row());
  return Cells(b.X, b.Y);
}

void TAdvStringGrid::SetCurrentCellText(const String& Value) {
  const TGridCoord b = GetBaseCell(GetRealCol(), Row());
  SetCells(b.X, b.Y, Value);
}

void TAdvStringGrid::SetCurrentEditText(const String& Value) {
  const TGridCoord b = GetBaseCell(GetRealCol(), Row());
  // SetInplaceEditText expects a display column and converts it itself, so the real column from
  // GetBaseCell is turned back first.
  SetInplaceEditText(DisplColIndex(b.X), b.Y, Value);
}

String TAdvStringGrid::GetStoredCellText(int ACol, int ARow) { return GridCells(ACol, ARow); }

void TAdvStringGrid::CellsChanged(const TRect& R) {
  if (OnCellsChanged) OnCellsChanged(this, R);
  UpdateFooter(-1);
}

void TAdvStringGrid::CellEdited(int ACol) { UpdateFooter(ACol); }

void TAdvStringGrid::CellToRichEdit(int ACol, int ARow, TAdvRichEdit& Editor) {
  const String text = Cells(ACol, ARow);
  // Type 2 is loaded as RTF source. Other text becomes a single run with default formatting, and
  // an empty cell gives no run at all.
  if (GetTextType(text, false) != 2) {
    TRichText plain;
    if (!text.empty()) plain.Append(text, TRichRun{});
    Editor.SetRichText(plain);
    return;
  }
  // RTF is 7-bit text: its other characters are escaped.
  std::string rtf;
  rtf.reserve(text.size());
  // One byte per UTF-16 unit: "é" (0xE9) becomes one "?", and a surrogate pair becomes two.
  for (char16_t c : text) rtf.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  Editor.SetRtf(rtf);
}

// The result is RTF source even if the cell held plain text before the edit.
String TAdvStringGrid::RichEditToText(const TAdvRichEdit& Editor) {
  const std::string rtf = Editor.Rtf();
  return String(rtf.begin(), rtf.end());
}

// --- the in-place editor ---

std::unique_ptr<TCustomEdit> TAdvStringGrid::CreateEditor() {
  FEditState.EditorUsed = true;
  return std::make_unique<TAdvInplaceEdit>(*this);
}

// The rectangle passed in is ignored. For a cell 80 by 20 the editor becomes 79 by 19 and its text
// rectangle runs from 3,3 to 77,19.
void TAdvStringGrid::PlaceEditor(TCustomEdit& Editor, const TRect&) {
  // Over the whole merged block, one pixel narrower and lower than the cell.
  TRect r = CellRectEx(Col(), Row());
  Editor.SetBounds(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
  Editor.SetTextRect(TRect{3, 3, Editor.Width() - 2, Editor.Height()});
}

void TAdvStringGrid::ShowEditor() {
  const bool wasOpen = EditorMode();
  TBaseGrid::ShowEditor();
  FEditState.Loading = false;
  // Contents are loaded on the step from closed to open, not on a repeated call. EditorMode also
  // stays false when CanShowEditor refused the cell or showed a special editor instead.
  if (wasOpen || !EditorMode()) return;
  TAdvInplaceEdit* editor = AdvInplaceEditor();
  editor->LoadCellContents();
  if (!editor->HasFocusGained()) editor->FocusGained();
}

void TAdvStringGrid::ShowEditorChar(char16_t Ch) {
  TFlagScope replaying(FEditState.ReplayingStartChar, true);
  TBaseGrid::ShowEditorChar(Ch);
}

void TAdvStringGrid::HideEditor() {
  // Read before the base call closes the editor; otherwise FocusLost could not tell a real close
  // from a call with nothing open.
  const bool wasOpen = EditorMode();
  TBaseGrid::HideEditor();
  TAdvInplaceEdit* editor = AdvInplaceEditor();
  if (wasOpen && editor && editor->HasFocusGained()) editor->FocusLost(true);
}
