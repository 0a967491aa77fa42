// The grid's drop-down cell editors: one member of the TGridDropDownEditor family per drop-down
// edit kind (track bar, memo, calculator, time picker, detail list, multi-column list, colour
// and image pickers, grid drop-down). The grid makes each on first use (editors/DropDownCellEditors.cpp).
#pragma once

#include "controls/dropdown/AdvCalculatorDropdown.h"
#include "controls/dropdown/AdvColorPickerDropDown.h"
#include "controls/dropdown/AdvDetailDropDown.h"
#include "controls/dropdown/AdvImagePickerDropDown.h"
#include "controls/dropdown/AdvMemoDropDown.h"
#include "controls/dropdown/AdvMultiColumnDropDown.h"
#include "controls/dropdown/AdvTimePickerDropDown.h"
#include "controls/dropdown/AdvTrackBarDropDown.h"
#include "controls/grid/dropdown/AdvGridDropDown.h"
#include "controls/grid/editors/GridDropDownEditor.h"

// edTrackbarDropDown. Escape and a refused value show the text formatted.
class TGridTrackbarDropDown : public TGridDropDownEditor<TAdvTrackBarDropDown> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;

protected:
  void RestoreText(const String& text) override { WriteText(text); }
  bool WantsReturnEscape() const override { return true; }
  bool CaretOnFocus() const override { return true; }
};

// edMemoDropDown. The value is the memo's lines joined by line breaks.
class TGridMemoDropDown : public TGridDropDownEditor<TAdvMemoDropDown> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
  String ValueText() override;

protected:
  // The memo writes the cell as it changes: Escape goes back to the text the edit began with.
  String EscapeText() override { return FHost.StartingText(); }
  bool CaretOnFocus() const override { return true; }
};

// edCalculatorDropDown. Return applies the pending operation before the value is read.
class TGridCalculatorDropDown : public TGridDropDownEditor<TAdvCalculatorDropdown> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;

protected:
  void BeforeCommit(TKey key) override {
    if (key == VK_RETURN) CalculateResult();
  }
  bool CaretOnFocus() const override { return true; }
};

// edTimePickerDropDown. The focused edit shows its text plainly.
class TGridTimepickerDropDown : public TGridDropDownEditor<TAdvTimePickerDropDown> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;

protected:
  void PaintFocusedText() override {}
};

// edDetailDropDown.
class TGridDetailPickerDropDown : public TGridDropDownEditor<TAdvDetailDropDown> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
};

// edGridDropDown. Escape first closes an open pop-up as cancelled.
class TGridGridDropDown : public TGridDropDownEditor<TAdvMultiColumnDropDown> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
  String ValueText() override { return GetEditorText(); }

protected:
  void BeforeEscape() override { HideDropDown(true); }
};

// edColorPickerDropDown. The value is the colour's value text; while the pop-up is open only
// Tab, Return and Escape go to the grid, and only Return validates.
class TGridColorDropDown : public TGridDropDownEditor<AdvColorPickerDropDown::TAdvColorPickerDropDown> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
  String ValueText() override;

protected:
  bool GridTakesKey(TKey key, TShiftState shift) override;
  bool ValidatesKey(TKey key) const override { return key == VK_RETURN; }
  bool WantsReturnEscape() const override { return true; }
};

// edImagePickerDropDown. The value is the chosen item's caption, or for a cell that shows its
// image by number (DataImage) the chosen image index.
class TGridImageDropDown : public TGridDropDownEditor<TAdvImagePickerDropDown> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
  String ValueText() override;
  bool DataImage = false;
};

// edAdvGridDropDown. The value is the drop-down's text.
class TGridAdvGridDropDown : public TGridDropDownEditor<TCustomAdvGridDropDown> {
public:
  using TGridDropDownEditor::TGridDropDownEditor;
  String ValueText() override { return GetText(); }
  // The string grid inside the pop-up.
  TAdvStringGrid* GetDropDownGrid() const { return GetGrid(); }
};
