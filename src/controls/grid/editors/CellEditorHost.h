// What the grid's cell editor controls ask of their grid: ending and moving the edit, reading
// and validating the cell, the navigation settings and the grid's editor events. The grid
// supplies one host; the defaults act as a grid without handlers or options.
#pragma once

#include "controls/grid/cells/GridTypes.h"
#include "controls/grid/settings/GridSettings.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/Controls.h"

// The value an editor hands back when the edit ends.
struct TCellEditorValue {
  enum Kind { None, Text, Int, Float, Date, Empty } kind = None;
  String text;
  int intValue = 0;
  double floatValue = 0;
};

class TCellEditorHost {
public:
  virtual ~TCellEditorHost() = default;

  // --- the edit ---
  // Stores the editor's value and hides it; nothing while no edit is active.
  virtual void EndCellEdit() {}
  // Ends the edit because of key; Tab and the arrows then move the grid.
  virtual void EndEditAndNavigate(TKey /*key*/, TShiftState /*shift*/) {}
  virtual void BeginCellEdit() {}
  virtual String GetCurrentCellText() { return String(); }
  virtual void SetCurrentCellText(const String& /*s*/) {}
  virtual void SetCurrentEditText(const String& /*s*/) {}
  // True when valid or nothing is to validate; leaves LastValidatedValue.
  virtual bool ValidateEditText(const String& /*s*/) { return true; }
  virtual String LastValidatedValue() { return String(); }
  // The cell text when editing started.
  virtual String StartingText() { return String(); }
  virtual void RestoreStartingText() {}
  virtual TEditorType EditorKind() { return edNormal; }
  virtual void SetEditorKind(TEditorType /*kind*/) {}
  // Clears the editing flag without storing (the button editor's own ending).
  virtual void ClearEditing() {}
  // The grid's request that a focused editor put its caret under the mouse (a left press with
  // caret positioning on), and its clearing.
  virtual bool CaretPositioning() { return false; }
  virtual void ClearCaretPositioning() {}

  // --- moving ---
  virtual void AdvanceOnTab(bool /*backwards*/) {}
  virtual void AdvanceToNextCell(int /*col*/, int /*row*/, bool /*allowEdit*/, bool /*nested*/,
                                 bool /*forward*/, bool /*autoEdit*/, bool /*force*/) {}
  // The grid's key-down / key-up handling of key (the grid moves).
  virtual void GridKeyDown(TKey /*key*/, TShiftState /*shift*/) {}
  virtual void GridKeyUp(TKey /*key*/, TShiftState /*shift*/) {}
  // Posts a Tab key-down to the grid's window.
  virtual void PostTabToGrid() {}
  // Focuses the grid (AlwaysEdit off meanwhile when asked).
  virtual void FocusGrid(bool /*withoutAlwaysEdit*/ = false) {}
  virtual void ShowGridEditor() {}

  // --- state ---
  virtual int Col() { return 0; }
  virtual int Row() { return 0; }
  virtual void SetCol(int /*col*/) {}
  virtual int RealCol() { return Col(); }
  virtual int FixedCols() { return 0; }
  virtual int ColCount() { return 0; }
  virtual int FixedRightCols() { return 0; }
  virtual int CellSpanX() { return 0; }
  virtual bool IsControlCell(int /*col*/, int /*row*/) { return false; }
  // goTabs in Options.
  virtual bool TabsOption() { return false; }
  // goTabs, or a validation handler assigned.
  virtual bool WantsTabKey() { return TabsOption(); }
  // The grid's navigation settings.
  virtual const TNavigation& Navigation() { return FNavigation; }
  // Look-up completion of typed text, over the editors' items and the grid's look-up items.
  virtual bool Lookup() { return false; }
  virtual bool LookupCaseSensitive() { return false; }
  virtual bool LookupHistory() { return false; }
  virtual const TStringList& LookupItems() { return FLookupItems; }

  // --- the grid's events, each fired only when assigned ---
  virtual void EditChange(int /*col*/, int /*row*/, const String& /*text*/) {}
  virtual void SpinClick(int /*col*/, int /*row*/, int /*value*/, bool /*up*/) {}
  virtual void FloatSpinClick(int /*col*/, int /*row*/, double /*value*/, bool /*up*/) {}
  virtual void DateSpinClick(int /*col*/, int /*row*/, double /*value*/, bool /*up*/) {}
  virtual void TimeSpinClick(int /*col*/, int /*row*/, double /*value*/, bool /*up*/) {}
  virtual void ComboChange(int /*col*/, int /*row*/, int /*index*/, const String& /*text*/) {}
  virtual void ComboObjectChange(int /*col*/, int /*row*/, int /*index*/, const String& /*text*/,
                                 void* /*object*/) {}
  // OnKeyPress with sender as Sender; null sender: the grid itself.
  virtual void GridKeyPressEvent(TCustomControl* /*sender*/, char16_t& /*key*/) {}
  virtual void GridKeyDownEvent(TKey& /*key*/, TShiftState /*shift*/) {}
  virtual void GridKeyUpEvent(TKey& /*key*/, TShiftState /*shift*/) {}
  virtual void DblClickCell(int /*row*/, int /*col*/) {}
  // OnEllipsClick may change the text; returns it.
  virtual String DoEllipsClick(const String& text) { return text; }
  virtual void UnitChanged(int /*col*/, int /*row*/, const String& /*unit*/) {}
  virtual void ButtonClick(int /*col*/, int /*row*/) {}
  // OnClipboardPaste and OnClipboardBeforePasteCell.
  virtual void ClipboardPaste(TCustomControl* /*editor*/, bool& /*allow*/) {}
  virtual void ClipboardBeforePasteCell(TCustomControl* /*editor*/, int /*col*/, int /*row*/,
                                        String& /*s*/, bool& /*allow*/) {}

protected:
  TNavigation FNavigation;
  TStringList FLookupItems;
};
