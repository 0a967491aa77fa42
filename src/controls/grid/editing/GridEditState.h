// The string grid's key, edit and window-message state: what the keyboard, the editing flow, the
// editor dispatch and the in-place editor share.
#pragma once

#include "controls/grid/cells/GridTypes.h"
#include "platform/windows/Controls.h"
#include "controls/grid/support/IntList.h"
#include "platform/windows/GridCoords.h"
#include "platform/runtime/String.h"

struct TGridEditState {
  // --- keys ---
  TGridRect KeySelection{};         // the selection when the last key-down began
  int PrevCol = 0, PrevRow = 0;     // the current cell when the key-down stage was entered
  char16_t StartChar = 0;           // the character that started the edit
  bool ReplayingStartChar = false;  // that character goes into the editor now
  int TabGuardCol = -1, TabGuardRow = -1;
  bool TabAdvance = false;          // the Tab move steps into the next row (or a simulated click)
  String LookupText;                // typed for the look-up in the sorted column
  int LookupIdle = 0;               // grid timer ticks since the last look-up character
  TIntList DisjunctCells;           // row shl 16 or column
  TKey LastKeyDown = 0;             // the last key-down, for the keypad decimal key
  TShiftState LastShift = 0;        // its shift state, for the characters it types

  // --- editing ---
  bool Editing = false;             // an editor is open
  bool EditorActive = false;        // CanShowEditor accepted the cell
  bool EditOpened = false;          // an editor was accepted since the last click
  bool EditShown = false;           // a special editor is shown
  bool DonePending = false;         // closing the special editor reports the end of the edit
  bool Hiding = false;              // HideCellEditor runs
  bool Ending = false;              // no editor opens meanwhile
  bool TextEditor = false;          // the active kind uses the in-place editor
  TEditorType ActiveKind = edNormal;
  bool ValidationPending = false;
  bool ValidationRunning = false;
  int EditCol = 0, EditRow = 0;     // display column and row of the remembered cell
  String TextBeforeEdit, WideTextBeforeEdit;
  String ValidatedText;
  String EscapeText;                // restored by Escape
  bool Loading = false;             // the editor's text is being loaded
  bool EntryValid = true;
  bool NavigatingFromEditor = false;
  bool EditorMayOpen = false;
  bool RememberedGoEditing = false; // goEditing taken out for a cell that may not be edited
  bool OptionsChanged = false;
  bool CaretAtMouse = false;        // the press that opens the editor places the caret
  int AdvanceOriginCol = 0, AdvanceOriginRow = 0;
  bool Advancing = false;           // the grid moves the current cell itself

  // --- window messages ---
  int TimerTicks = 0;
  bool BlinkOn = false;
  bool SelectionChangedFlag = false;
  bool FocusSuppressed = false, SetFocusSuppressed = false;
  bool SizeReentry = false;
  int RememberedGridWidth = 0;
  TIntList RememberedColWidths;
  int PrevLeftCol = -1, PrevTopRow = -1;
  bool EditorUsed = false;          // the in-place editor was made
};
