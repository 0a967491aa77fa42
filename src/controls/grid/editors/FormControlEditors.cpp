// The editors of mini-HTML form controls inside cells: an edit for EDIT, PASSWORD and MASK
// controls (limited to the control's MAXLEN; a MASK control's PROP is the edit mask), a combo for
// COMBO controls; their value goes back into the control's VALUE.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/editors/GridMaskEdit.h"
#include "platform/windows/Edit.h"
#include "platform/windows/StdControls.h"

// Opens an editor over a form control inside a grid cell and writes the result back into the
// cell's text. ShowFormControlEditor records the control in FFormControl and fills one of two
// editors, an edit or a combo, made on first use and reused afterwards. Losing the focus, Return,
// Tab or opening another control lead to FormControlEditDone, which hides the editor, stores its
// value and fires OnControlEditDone. FFormControl.Editing guards this path, so a second call does
// nothing.
void TAdvStringGrid::TFormEditorDeleter::operator()(TCustomEdit* Editor) const { delete Editor; }
void TAdvStringGrid::TFormEditorDeleter::operator()(TComboBox* Editor) const { delete Editor; }

TCustomEdit* TAdvStringGrid::FormControlEdit() {
  if (!FFormEdit) {
    FFormEdit.reset(new TGridMaskEdit());
    FFormEdit->Hide();
    FFormEdit->SetParent(this);
    FFormEdit->OnExit = [this](TCustomControl*) { FormControlEditDone(); };
  }
  return FFormEdit.get();
}

TComboBox* TAdvStringGrid::FormControlCombo() {
  if (!FFormCombo) {
    FFormCombo.reset(new TControlCombo());
    FFormCombo->Hide();
    FFormCombo->SetParent(this);
    FFormCombo->OnExit = [this](TCustomControl*) { FormControlEditDone(); };
    FFormCombo->OnChange = [this](TComboBox*) { FormControlComboSelect(); };
  }
  return FFormCombo.get();
}

void TAdvStringGrid::ShowFormControlEditor(const String& CellText, const String& CtrlType,
                                           const String& CtrlID, const String& CtrlValue,
                                           const TRect& CtrlRect, int ACol, int ARealCol, int ARow) {
  const String type = AnsiUpperCase(CtrlType);
  const bool edit = type == u"EDIT" || type == u"PASSWORD" || type == u"MASK";
  if (!edit && type != u"COMBO") return;
  // A press while another form control is open ends that one first.
  if (FFormControl.Editing) FormControlEditDone();
  FFormControl = TFormControlCell{ARealCol, ARow, CtrlID, type, true};
  const TRect& r = CtrlRect;
  if (edit) {
    auto& e = static_cast<TGridMaskEdit&>(*FormControlEdit());
    e.SetWidth(0);
    e.SetPasswordChar(type == u"PASSWORD" ? u'*' : 0);
    // The edit is shared, so the mask is set even when empty: that clears slots left by an earlier
    // MASK control. It must precede SetMaskedText, which lays the value into the current slots.
    e.SetEditMask(type == u"MASK" ? GetHtmlControlProp(CellText, CtrlID) : String());
    e.SetMaskedText(CtrlValue);
    e.SetBorderStyle(bsNone);
    e.SetBounds(r.Left + 1, r.Top + 8, r.Right - r.Left - 4, 14);
    e.SetMaxLength(GetHtmlControlMaxLen(CellText, CtrlID));
    e.Show();
    e.SetFocus();
    return;
  }
  TComboBox& c = *FormControlCombo();
  c.SetWidth(0);
  c.SetBounds(r.Left - 1, r.Top + 4, r.Right - r.Left, c.Height());
  bool editable = true;
  int dropCount = 8;
  c.Items.Clear();
  if (OnControlComboList)
    OnControlComboList(this, ARow, ACol, CtrlID, CtrlType, CtrlValue, c.Items, editable, dropCount);
  c.SetStyle(editable ? csDropDown : csDropDownList);
  c.ItemsChanged();
  // A value found in the list is selected by index; one that is missing is shown as text in an
  // editable combo, while a list-only combo gets no text.
  const int at = c.Items.IndexOf(CtrlValue);
  if (at >= 0) c.SetItemIndex(at);
  // A value that is not among the items still shows.
  if (editable || at >= 0) c.SetText(CtrlValue);
  c.SetDropDownCount(dropCount);
  c.SetMaxLength(GetHtmlControlMaxLen(CellText, CtrlID));
  c.Show();
  c.SetDroppedDown(true);
  c.SetFocus();
}

void TAdvStringGrid::FormControlEditDone() {
  if (!FFormControl.Editing) return;
  // Cleared before Hide, because hiding a focused editor can fire OnExit and come back here; the
  // guard above then returns at once.
  FFormControl.Editing = false;
  const TFormControlCell cell = FFormControl;
  String value;
  if (cell.Type == u"COMBO") {
    value = FFormCombo ? FFormCombo->Text() : String();
    if (FFormCombo) FFormCombo->Hide();
  } else {
    value = FFormEdit ? static_cast<TGridMaskEdit*>(FFormEdit.get())->MaskedValue() : String();
    if (FFormEdit) FFormEdit->Hide();
  }
  // The cell is read again rather than kept from the opening, so changes made to its text
  // meanwhile are not overwritten.
  String text = Cells(cell.Col, cell.Row);
  SetHtmlControlValue(text, cell.ID, value);
  SetCells(cell.Col, cell.Row, text);
  if (OnControlEditDone) OnControlEditDone(this, cell.Row, cell.Col, cell.ID, cell.Type, value);
  FFormControl.Type.clear();
}

void TAdvStringGrid::FormControlComboSelect() {
  if (!OnControlComboSelect || !FFormCombo || !FFormControl.Editing) return;
  const int index = FFormCombo->ItemIndex();
  // With nothing selected, index is -1 and the combo's text is reported instead of an item.
  OnControlComboSelect(this, FFormControl.Row, FFormControl.Col, index, FFormControl.ID,
                       index >= 0 ? FFormCombo->Items[index] : FFormCombo->Text());
}

void TAdvStringGrid::FormControlKeyed(bool Tab) {
  // Copied first, since FormControlEditDone clears Type and its events may open another control;
  // the copy still tells where Tab continues.
  const TFormControlCell cell = FFormControl;
  FormControlEditDone();
  if (!Tab) {
    SetFocus();
    return;
  }
  if (Navigation.AdvanceAuto()) AdvanceToNextCell(Col(), Row(), true, false, true, true, false);
  else FocusNextCellControl(DisplColIndex(cell.Col), cell.Row, cell.ID);
}
