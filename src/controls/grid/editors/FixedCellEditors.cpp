// The fixed-cell edit and combo, the grid's ShowFixedCellEditor that opens them, and the filter
// row's text applied as its column's filter.
#include "controls/grid/editors/FixedCellEditors.h"

#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/filter/FilterSettings.h"

namespace {

// The commit step shared by the edit and the combo. text: the control's text.
template <class Control>
bool AcceptInto(TAdvStringGrid* grid, Control& control, const String& text, bool filterRow) {
  // Without a grid there is nowhere to write, so the text is dropped and the control just hides.
  if (!grid) {
    control.Hide();
    return true;
  }
  // The handler works on this copy and may replace it; the copy, not the control's text, goes into
  // the cell.
  String s = text;
  bool valid = true;
  if (grid->OnCellValidate) grid->OnCellValidate(grid, control.Col, control.Row, s, valid);
  if (!valid) {
    // A refusal leaves the control visible and brings the user back to it, with the grid's current
    // cell on the cell being edited.
    grid->SetCol(control.Col);
    grid->SetRow(control.Row);
    control.SetFocus();
    return false;
  }
  // This fires before the write, so a handler that reads the cell still finds the old value.
  if (grid->OnEditingDone) grid->OnEditingDone(grid);
  grid->SetCells(control.Col, control.Row, s);
  control.Hide();
  // ftNone means that the column keeps the filter type it already has.
  if (filterRow) grid->ApplyFilterEditValue(control.Col, ftNone);
  return true;
}

}  // namespace

TGridTransEdit::TGridTransEdit(TAdvStringGrid* Grid) : FGrid(Grid) {
  SetVisible(false);
  SetBorderStyle(bsNone);
}

bool TGridTransEdit::AcceptEdit() { return AcceptInto(FGrid, *this, Text(), FilterEdit); }

void TGridTransEdit::KeyPress(char16_t& key) {
  if (key == u'\r') {
    // The key is cleared before the commit, and the base still runs but receives 0 instead of
    // Return.
    key = 0;
    AcceptEdit();
  }
  TCustomEdit::KeyPress(key);
}

void TGridTransEdit::DoExit() {
  TCustomEdit::DoExit();
  // AcceptEdit hides the editor on success, so the test keeps a value committed with Return from
  // being committed again when the focus leaves.
  if (Visible()) AcceptEdit();
}

TGridTransCombo::TGridTransCombo(TAdvStringGrid* Grid) : FGrid(Grid) { SetVisible(false); }

// The combo passes false because the filter row uses the plain edit; a combo commit therefore does
// not apply a filter.
bool TGridTransCombo::AcceptEdit() { return AcceptInto(FGrid, *this, Text(), false); }

void TGridTransCombo::KeyPress(char16_t& key) {
  // Return is only swallowed: the combo commits when it is left.
  if (key == u'\r') key = 0;
  TComboBox::KeyPress(key);
}

void TGridTransCombo::DoExit() {
  TComboBox::DoExit();
  // A combo that AcceptEdit has already hidden is not committed a second time.
  if (Visible()) AcceptEdit();
}

// --- the grid's side ---

void TAdvStringGrid::TFixedEditorDeleter::operator()(TGridTransEdit* Editor) const { delete Editor; }
// Both deleters are defined here, where the editor classes are complete types.
void TAdvStringGrid::TFixedEditorDeleter::operator()(TGridTransCombo* Editor) const { delete Editor; }

// Made on first use, then kept and reused for every later cell, so ShowFixedCellEditor has to set
// all per-cell state afresh.
TGridTransEdit* TAdvStringGrid::FixedCellEdit() {
  if (!FFixedEdit) {
    FFixedEdit.reset(new TGridTransEdit(this));
    FFixedEdit->SetParent(this);
  }
  return FFixedEdit.get();
}

TGridTransCombo* TAdvStringGrid::FixedCellCombo() {
  if (!FFixedCombo) {
    FFixedCombo.reset(new TGridTransCombo(this));
    FFixedCombo->SetParent(this);
  }
  return FFixedCombo.get();
}

void TAdvStringGrid::ShowFixedCellEditor(int ACol, int ARow, bool FilterEdit) {
  // An open fixed-cell editor is committed first; a refused value keeps it open.
  if (FFixedEdit && FFixedEdit->Visible() && !FFixedEdit->AcceptEdit()) return;
  if (FFixedCombo && FFixedCombo->Visible() && !FFixedCombo->AcceptEdit()) return;
  bool canEdit = true;
  // This event takes the row before the column, unlike OnFixedEdit below.
  if (OnCanEditCell) OnCanEditCell(this, ARow, ACol, canEdit);
  if (!canEdit) return;
  // These keep the column as passed in, for the change events. The editor's own Col holds the real
  // column from RealColIndex, which is where the text is read and written.
  FFixedEditCol = ACol;
  FFixedEditRow = ARow;
  TGridFixedCellEditor kind = ACol == 0 ? MouseActions.FixedColsEditor : MouseActions.FixedRowsEditor;
  TStringList values;
  values.Assign(MouseActions.FixedComboValues());
  // The handler can change the editor kind and the value list for this one cell; values is a local
  // list, so the MouseActions settings stay as they were.
  if (OnFixedEdit) OnFixedEdit(this, ACol, ARow, kind, values);
  TRect r = CellRectEx(ACol, ARow);
  // A cell at 0,0 to 80,20 gives an editor area of 1,3 to 79,19. In the filter row the left edge
  // then moves from 1 to 20.
  r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  r.Top += 2;
  if (FilterEdit) {
    r.Left += 19;
    // The filter row gets the plain edit even if the handler asked for a combo.
    kind = fceEdit;
  }
  const int rc = RealColIndex(ACol);
  const String text = Cells(rc, ARow);
  if (kind != fceEdit) {
    TGridTransCombo& combo = *FixedCellCombo();
    combo.SetBounds(r.Left - 1, r.Top - 1, r.Right - r.Left + 1, r.Bottom - r.Top);
    combo.SetStyle(kind == fceComboEdit ? csDropDown : csDropDownList);
    combo.Items.Assign(values);
    combo.ItemsChanged();
    combo.OnChange = [this](TComboBox* c) { FixedEditChange(c); };
    combo.OnSelect = [this](TComboBox* c) { FixedComboSelect(c); };
    combo.SetText(text);
    // In a pure list the text has to be one of the values; IndexOf gives -1 for a text that is
    // not, which leaves nothing selected.
    if (kind == fceComboList) combo.SetItemIndex(values.IndexOf(text));
    // The target cell is set before the combo is shown, because leaving it commits to Col and Row.
    combo.Col = rc;
    combo.Row = ARow;
    combo.Show();
    combo.SetFocus();
    return;
  }
  TGridTransEdit& edit = *FixedCellEdit();
  edit.SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  edit.OnChange = [this](TCustomEdit* e) { FixedEditChange(e); };
  // The parameter hides the grid's member of the same name, hence this->.
  edit.SetColor(FilterEdit ? this->FilterEdit.Color() : clWindow);
  edit.SetText(text);
  edit.Col = rc;
  edit.Row = ARow;
  edit.FilterEdit = FilterEdit;
  edit.Show();
  edit.SetFocus();
}

// Serves both editors through their common base and reports the column as it was passed to
// ShowFixedCellEditor.
void TAdvStringGrid::FixedEditChange(TCustomControl* Sender) {
  if (!OnEditChange) return;
  String text;
  if (auto* edit = dynamic_cast<TCustomEdit*>(Sender)) text = edit->Text();
  else if (auto* combo = dynamic_cast<TComboBox*>(Sender)) text = combo->Text();
  OnEditChange(this, FFixedEditCol, FFixedEditRow, text);
}

void TAdvStringGrid::FixedComboSelect(TComboBox* Sender) {
  // A null sender or no selection still raises the event, with index -1 and an empty text.
  const int index = Sender ? Sender->ItemIndex() : -1;
  const String text = index >= 0 ? Sender->Items[index] : String();
  if (OnComboChange) OnComboChange(this, FFixedEditCol, FFixedEditRow, index, text);
}

// The filter is off while the condition is rebuilt and is switched on again at the end with the
// new condition. ftClear empties the cell first and goes on as ftContains.
void TAdvStringGrid::ApplyFilterEditValue(int ACol, TFilterType FilterType) {
  SetFilterActive(false);
  const int row = FilterEdit.Row();
  if (FilterType == ftClear) {
    SetCells(ACol, row, String());
    FilterType = ftContains;
  }
  // Asked before GetColFilter, so that only a column without a filter gets the ftContains default;
  // an existing one keeps its type unless the caller names another.
  const bool had = Filter.HasColFilter(ACol);
  TFilterData& item = Filter.GetColFilter(ACol);
  if (!had) item.FilterType = ftContains;
  item.Column = ACol;
  if (FilterType != ftNone) item.FilterType = FilterType;
  const String text = Cells(ACol, row);
  BuildCondition(item, text);
  // Clearing the text disables the column's condition but leaves its entry and filter type in
  // place.
  item.Enabled = !text.empty();
  FilterEditUpdate(ACol, text, item.FilterType);
  SetFilterActive(true);
  RepaintRow(0);
  DoFilterDone();
}
