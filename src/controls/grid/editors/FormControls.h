// The editors of form controls inside cells: an edit and a combo that, on a grid, close on
// Return (the grid takes the focus back) and on Tab (the grid moves on to the next cell or to the
// next form control of the cell).
#pragma once

#include "platform/windows/Edit.h"
#include "platform/windows/StdControls.h"

class TControlEdit : public TCustomEdit {
public:
  // Return is left to the edit's parent; Tab is wanted.
  bool WantTabs() override { return true; }
  bool WantsReturn() const { return false; }

protected:
  void KeyPress(char16_t& Key) override;
};

class TControlCombo : public TComboBox {
public:
  TControlCombo();
  bool WantTabs() override { return true; }

protected:
  void KeyPress(char16_t& Key) override;
};

// Return and Tab typed into a form-control editor whose parent is a grid: True when the key was
// taken (then set to 0).
bool FormControlKey(TCustomControl& Editor, char16_t& Key);
