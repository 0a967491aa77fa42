// TCellEditorSet.
#include "controls/grid/editors/CellEditorSet.h"

namespace {

// Hidden and disabled from the start, an adopted editor can take neither clicks nor focus until
// Open turns it on.
template <class T> void Adopt(T& editor, TCustomControl& parent) {
  editor.SetParent(&parent);
  editor.SetVisible(false);
  editor.SetEnabled(false);
}

// Bounds and colour are set while the editor is still hidden, so it appears in its final place.
// Focus comes last because a hidden or disabled window cannot take it. With colour false the
// editor keeps its own colour.
void Open(TCustomControl& editor, const TRect& r, const TCellEditorShow& show, bool colour) {
  editor.SetBounds(r.Left, r.Top, r.Width(), r.Height());
  if (colour) editor.SetColor(show.color);
  editor.SetVisible(true);
  editor.SetEnabled(true);
  editor.SetFocus();
}

}  // namespace

TCellEditorSet::TCellEditorSet(TCustomControl& parent, TCellEditorHost& host, bool isWinXP,
                               bool isVista)
    : FParent(parent), FHost(host), FIsWinXP(isWinXP) {
  FCombo = std::make_unique<TGridCombo>(host);
  FCombo->IsWinXP = isWinXP;
  FCombo->IsVista = isVista;
  Adopt(*FCombo, parent);
  FCheckBox = std::make_unique<TGridCheckBox>(host);
  Adopt(*FCheckBox, parent);
  FEditBtn = std::make_unique<TGridEditBtn>(host);
  FEditBtn->SetIsWinXP(isWinXP);
  Adopt(*FEditBtn, parent);
  FUnitEditBtn = std::make_unique<TGridUnitEditBtn>(host);
  Adopt(*FUnitEditBtn, parent);
  FButton = std::make_unique<TGridButton>(host);
  Adopt(*FButton, parent);
}

TCellEditorSet::~TCellEditorSet() = default;

// The kinds listed here must stay the same as those EditorOf maps to a control; a new kind has to
// be added to both.
bool TCellEditorSet::Serves(TEditorType kind) {
  switch (kind) {
    case edSpinEdit: case edFloatSpinEdit: case edTimeSpinEdit: case edDateSpinEdit:
    case edComboEdit: case edComboList: case edEditBtn: case edNumericEditBtn:
    case edFloatEditBtn: case edMaskEditBtn: case edUnitEditBtn: case edNumericUnitEditBtn:
    case edFloatUnitEditBtn: case edCheckBox: case edButton:
      return true;
    default:
      return false;
  }
}

TGridSpin& TCellEditorSet::SpinEditor() {
  if (!FSpin) {
    FSpin = std::make_unique<TGridSpin>(FHost);
    FSpin->SetIsWinXP(FIsWinXP);
    Adopt(*FSpin, FParent);
  }
  return *FSpin;
}

// Asking for a spin kind makes the spin editor if it is not there yet, so a spin kind never yields
// null.
TCustomControl* TCellEditorSet::EditorOf(TEditorType kind) {
  switch (kind) {
    case edSpinEdit: case edFloatSpinEdit: case edTimeSpinEdit: case edDateSpinEdit:
      return &SpinEditor();
    case edComboEdit: case edComboList: return FCombo.get();
    case edEditBtn: case edNumericEditBtn: case edFloatEditBtn: case edMaskEditBtn:
      return FEditBtn.get();
    case edUnitEditBtn: case edNumericUnitEditBtn: case edFloatUnitEditBtn:
      return FUnitEditBtn.get();
    case edCheckBox: return FCheckBox.get();
    case edButton: return FButton.get();
    default: return nullptr;
  }
}

TCustomControl* TCellEditorSet::ShowCellEditor(TEditorType kind, const TRect& cell,
                                               const TCellEditorShow& show) {
  TCustomControl* editor = EditorOf(kind);
  if (!editor) return nullptr;
  // The right and bottom pixel are left free for the grid line: a cell from 10,20 to 110,40 gets
  // an editor 99 wide and 19 high.
  const TRect r{cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1};
  switch (kind) {
    case edSpinEdit: case edFloatSpinEdit: case edTimeSpinEdit: case edDateSpinEdit: {
      TGridSpin& spin = SpinEditor();
      spin.ExcelStyleDecimalSeparator = show.excelStyleDecimalSeparator;
      spin.ShowValue(kind, show.editText);
      Open(spin, r, show, true);
      // The step follows ShowValue, so it starts from the cell's value and not from what the
      // shared spin editor held for an earlier cell.
      if (show.spinClick > 0) spin.IncreaseValue(false);
      if (show.spinClick < 0) spin.DecreaseValue(false);
      break;
    }
    case edComboEdit: case edComboList: {
      TGridCombo& combo = *FCombo;
      combo.DropDownCount = show.dropDownCount;
      combo.ShowValue(kind, show.editText, show.cellText);
      combo.SetMaxLength(show.maxComboLength);
      if (show.flatLook) {
        combo.SetFlat(true);
        combo.SetEtched(true);
      }
      Open(combo, r, show, true);
      if (show.autoDropSize) {
        // The items are measured on the grid's canvas, which must carry the grid's font first or
        // the width would follow whatever was drawn last.
        FParent.Canvas().Font().Assign(FParent.Font());
        combo.SizeDropDownWidth(FParent.Canvas());
      } else {
        // One combo serves all combo cells, so a width left by an earlier auto-sized cell is put
        // back here.
        combo.SetDroppedWidth(combo.DropWidth());
      }
      combo.SetDroppedDown(show.dropDown);
      break;
    }
    case edButton:
      FButton->ShowValue(show.editText);
      // The button works out its bounds from the whole cell, not from r. The empty TCellEditorShow
      // only fills the parameter, as no colour is applied.
      Open(*FButton, TGridButton::BoundsFor(cell), TCellEditorShow{}, false);
      break;
    case edCheckBox:
      FCheckBox->ShowValue(show.editText);
      Open(*FCheckBox, r, show, true);
      break;
    case edUnitEditBtn: case edNumericUnitEditBtn: case edFloatUnitEditBtn:
      FUnitEditBtn->ShowValue(show.editText, show.maxLength);
      Open(*FUnitEditBtn, r, show, true);
      break;
    // Only the four edit-button kinds get here; kinds without an editor have already returned
    // null.
    default:
      FEditBtn->ShowValue(show.editText, show.maxLength);
      Open(*FEditBtn, r, show, true);
      break;
  }
  // The typed start character arrives after the editor has its value (and a spin its step).
  if (show.startChar && kind != edButton) editor->HandleKeyPress(0, 0, String(1, show.startChar));
  return editor;
}

// Only hands the value back; storing it in the cell is up to the caller. The value is read before
// the control is hidden.
TCellEditorValue TCellEditorSet::HideCellEditor(TEditorType kind) {
  TCustomControl* editor = EditorOf(kind);
  if (!editor) return {};
  TCellEditorValue v;
  switch (kind) {
    case edSpinEdit: case edFloatSpinEdit: case edTimeSpinEdit: case edDateSpinEdit:
      // FSpin cannot be null here, since EditorOf above made it if need be.
      v = FSpin->TakeValue(kind);
      break;
    case edComboEdit: case edComboList:
      // The list is closed first, so it does not stay open over the grid once the combo is gone.
      FCombo->SetDroppedDown(false);
      v = FCombo->TakeValue();
      break;
    case edEditBtn: case edNumericEditBtn: case edFloatEditBtn: case edMaskEditBtn:
      v = FEditBtn->TakeValue();
      break;
    case edUnitEditBtn: case edNumericUnitEditBtn: case edFloatUnitEditBtn:
      v = FUnitEditBtn->TakeValue();
      break;
    default: break;  // the check box and the button write nothing
  }
  editor->SetVisible(false);
  editor->SetEnabled(false);
  return v;
}
