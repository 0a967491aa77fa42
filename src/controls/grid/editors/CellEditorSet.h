// The grid's set of cell editor controls: made with the grid (combo, check box, edit-button,
// unit and button editors) or on first use (spin editor), hidden and disabled while unused, and
// shown over a cell and hidden again per editor kind (ShowCellEditor, HideCellEditor).
#pragma once

#include "controls/grid/editors/CellEditorControls.h"

#include <memory>

// What the grid knows of the cell when an editor opens.
struct TCellEditorShow {
  String editText;     // the cell's edit text
  String cellText;     // the cell's stored text (the combo list looks it up first)
  TColor color = clWindow;
  int maxLength = 0;   // the edit limit of the cell
  int maxComboLength = 0;
  bool excelStyleDecimalSeparator = false;
  // Editing began with a click on the up (1) or down (-1) part of a spin button in the cell.
  int spinClick = 0;
  int dropDownCount = 8;
  // The list opens at once (DirectComboDrop or DropDownAlwaysVisible).
  bool dropDown = false;
  // The combo's list is as wide as its items on the grid's canvas (AutoComboDropSize).
  bool autoDropSize = false;
  // The grid's look draws combos flat and etched.
  bool flatLook = false;
  // The character typed to start editing; 0 for none.
  char16_t startChar = 0;
};

class TCellEditorSet {
public:
  // parent: the grid, which shows the editors as its children; host: not owned, outlives the set.
  TCellEditorSet(TCustomControl& parent, TCellEditorHost& host, bool isWinXP, bool isVista);
  ~TCellEditorSet();
  TCellEditorSet(const TCellEditorSet&) = delete;
  TCellEditorSet& operator=(const TCellEditorSet&) = delete;

  // True for the kinds whose editor the set holds.
  static bool Serves(TEditorType kind);
  // The spin editor, made on the first call.
  TGridSpin& SpinEditor();
  bool HasSpinEditor() const { return FSpin != nullptr; }
  TGridCombo& ComboEditor() { return *FCombo; }
  TGridCheckBox& CheckBoxEditor() { return *FCheckBox; }
  TGridEditBtn& EditBtnEditor() { return *FEditBtn; }
  TGridUnitEditBtn& UnitEditBtnEditor() { return *FUnitEditBtn; }
  TGridButton& ButtonEditor() { return *FButton; }
  // The kind's control; null for kinds the set does not serve.
  TCustomControl* EditorOf(TEditorType kind);

  // Places the kind's editor over cell (the grid's client coordinates) with the cell's value
  // and colour, shows, enables and focuses it and hands it the start character; the editor,
  // or null for kinds the set does not serve.
  TCustomControl* ShowCellEditor(TEditorType kind, const TRect& cell, const TCellEditorShow& show);
  // The kind's value for the cell (None: nothing to write); the editor hidden and disabled.
  TCellEditorValue HideCellEditor(TEditorType kind);

private:
  TCustomControl& FParent;
  TCellEditorHost& FHost;
  bool FIsWinXP;
  std::unique_ptr<TGridSpin> FSpin;
  std::unique_ptr<TGridCombo> FCombo;
  std::unique_ptr<TGridCheckBox> FCheckBox;
  std::unique_ptr<TGridEditBtn> FEditBtn;
  std::unique_ptr<TGridUnitEditBtn> FUnitEditBtn;
  std::unique_ptr<TGridButton> FButton;
};
