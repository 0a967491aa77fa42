// The fixed-cell editors: TGridTransEdit and TGridTransCombo, laid over a fixed cell (or the
// filter-edit row) by the grid's ShowFixedCellEditor. They commit their text to that cell
// themselves: OnCellValidate, OnEditingDone, then the cell written.
#pragma once

#include "platform/windows/Edit.h"
#include "platform/windows/StdControls.h"

class TAdvStringGrid;

class TGridTransEdit : public TCustomEdit {
public:
  explicit TGridTransEdit(TAdvStringGrid* Grid);
  int Row = 0, Col = 0;   // the cell it edits (real column)
  bool FilterEdit = false; // it edits the filter-edit row
  // Validates and writes the text into the cell, then hides; False (and shown, focused, the
  // grid's current cell moved there) when OnCellValidate refuses it.
  bool AcceptEdit();

protected:
  void KeyPress(char16_t& key) override;
  void DoExit() override;

private:
  TAdvStringGrid* FGrid;
};

class TGridTransCombo : public TComboBox {
public:
  explicit TGridTransCombo(TAdvStringGrid* Grid);
  int Row = 0, Col = 0;
  bool AcceptEdit();

protected:
  void KeyPress(char16_t& key) override;
  void DoExit() override;

private:
  TAdvStringGrid* FGrid;
};
