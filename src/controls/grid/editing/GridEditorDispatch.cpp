// The grid's editor dispatch: whether the current cell gets an editor and of which kind, the
// per-cell goEditing switch, and the special editors' show and hide.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "controls/grid/editors/AdvRichEdit.h"
#include "controls/foundation/GridHtmlText.h"

// Decides whether the current cell may be edited and routes it to the in-place editor or to a
// special control. CanShowEditor is the gate: it asks the permission checks, fixes ActiveKind, and
// for a non-text kind calls ShowCellEditor and answers false, so the in-place editor stays closed.
// ShowSpecialEditor and HideSpecialEditor try the control families in the same order, with the
// rich editor last. HideCellEditor ends a special edit by writing back first and reporting
// afterwards. UpdateCellEditing switches goEditing per cell and keeps the removed option in
// RememberedGoEditing.
bool TAdvStringGrid::IsTextEditor(TEditorType Kind) {
  switch (Kind) {
    case edNormal: case edNumeric: case edPositiveNumeric: case edFloat: case edCapital:
    case edMixedCase: case edPassword: case edLowerCase: case edUpperCase: case edValidChars:
    case edPositiveFloat:
      return true;
    default: return false;
  }
}

// The cast relies on CreateEditor, which makes a TAdvInplaceEdit. The result is null as long as
// InplaceEditor() is.
TAdvInplaceEdit* TAdvStringGrid::AdvInplaceEditor() const {
  return static_cast<TAdvInplaceEdit*>(InplaceEditor());
}

// Any cell of a merged block gives the answer of its base cell. Negative coordinates and cells
// without a TCellGraphic count as ordinary cells.
bool TAdvStringGrid::IsControlCell(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return false;
  const TGridCoord b = GetBaseCell(ACol, ARow);
  auto* g = dynamic_cast<TCellGraphic*>(GraphicObjects(b.X, b.Y));
  if (!g) return false;
  switch (g->CellType) {
    case ctCheckBox: case ctDataCheckBox: case ctRadio: case ctButton: case ctVirtCheckBox:
    case ctRowCheckBox: case ctRadioButton: case ctTriStateCheckBox:
      return true;
    default: return false;
  }
}

bool TAdvStringGrid::CellAllowsEdit(int ACol, int ARow) {
  const TGridCoord b = GetBaseCell(ACol, ARow);
  bool canEdit = true;
  CanEditCell(b.X, b.Y, canEdit);
  bool isFixed = false;
  IsFixedCellEvent(b.X, b.Y, isFixed);
  return canEdit && !isFixed;
}

// The grid-wide switch comes first. RememberedGoEditing counts as on, because goEditing may be out
// merely on account of the current cell.
bool TAdvStringGrid::CellCanEdit(int ACol, int ARow) {
  if (!(Options() & goEditing) && !MouseActions.RangeSelectAndEdit && !Navigation.AlwaysEdit &&
      !FEditState.RememberedGoEditing)
    return false;
  return CellAllowsEdit(ACol, ARow);
}

// ReadOnly and the grid options can only turn Allow off, but the handler comes after them and has
// the last word. Unlike CanEditCell, this does not count RememberedGoEditing. A base column at or
// past GetAllColCount() is allowed without asking.
void TAdvStringGrid::QueryCanEditCell(int ACol, int ARow, bool& Allow) {
  const TGridCoord b = GetBaseCell(ACol, ARow);
  if (HasCellProperties(b.X, b.Y) && Allow) {
    Allow = !CellProperties(b.X, b.Y)->ReadOnly;
    if (!(Options() & goEditing) && !Navigation.AlwaysEdit && !MouseActions.RangeSelectAndEdit)
      Allow = false;
  }
  if (b.X < GetAllColCount()) {
    if (OnCanEditCell) OnCanEditCell(this, b.Y, b.X, Allow);
  } else {
    Allow = true;
  }
}

bool TAdvStringGrid::CanEditShow() { return CanShowEditor(); }

bool TAdvStringGrid::CanShowEditor() {
  TGridEditState& e = FEditState;
  // No editor may open while an edit is ending or being validated; ReopenEditor therefore lowers
  // ValidationRunning first.
  if (e.Ending || e.ValidationRunning) return false;
  bool answer = TBaseGrid::CanEditShow() && !IsFixedCell(Col(), Row());
  const TGridCoord b = GetBaseCell(GetRealCol(), Row());
  if (answer && !e.EditorActive && IsControlCell(b.X, b.Y)) return false;
  // The first current cell has had no editing switch: a refused cell gets no editor.
  if (answer && !e.EditorActive && !CellAllowsEdit(b.X, b.Y)) {
    UpdateCellEditing(b.X, b.Y);
    return false;
  }
  if (answer && !e.EditorActive) {
    // Taken before any editor can change the cell, since RestoreEditStartText writes this text
    // back.
    e.EscapeText = GetCurrentCellText();
    e.ActiveKind = DefaultEditor;
    GetEditorType(b.X, b.Y, e.ActiveKind);
    if (e.ActiveKind == edNone) return false;
    // Must be set before ShowCellEditor, which clears it again when no control could be shown.
    e.EditorActive = true;
    if (!IsTextEditor(e.ActiveKind)) {
      e.TextEditor = false;
      ShowCellEditor(DisplColIndex(b.X), b.Y);
      e.EditOpened = true;
      return false;
    }
    e.TextEditor = true;
    // The flag is down while the cell is remembered and goes up afterwards, which arms one
    // validation for this edit.
    e.ValidationPending = false;
    RememberEditCell(Col(), Row());
    e.ValidationPending = true;
  }
  if (answer) {
    e.EditOpened = true;
    e.Editing = true;
  }
  return answer;
}

void TAdvStringGrid::ShowCellEditor(int ACol, int ARow) {
  TGridEditState& e = FEditState;
  e.Editing = true;
  e.EditShown = true;
  e.DonePending = true;
  TRect r = CellRectEx(ACol, ARow);
  const int rc = RealColIndex(ACol);
  // A custom editor keeps the EntryValid it finds; other kinds start out as valid.
  if (e.ActiveKind != edCustom) e.EntryValid = true;
  if (!ShowSpecialEditor(e.ActiveKind, rc, ARow, TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1})) {
    // No control of that kind: no edit is open.
    e.Editing = false;
    e.EditShown = false;
    e.DonePending = false;
    e.EditorActive = false;
  }
  // Cleared after the show, because ShowSpecialEditor still types this character into the rich
  // editor.
  e.StartChar = 0;
}

// Defined where the full type is included: deleting through an incomplete type would not run its
// destructor properly.
void TAdvStringGrid::TRichEditorDeleter::operator()(TAdvRichEdit* Editor) const { delete Editor; }

TAdvRichEdit* TAdvStringGrid::GetRichEditEditor() {
  if (!FRichEditor) {
    FRichEditor.reset(new TAdvRichEdit(this, false));
    // Hidden before it gets its parent, so it does not appear on the grid until ShowSpecialEditor
    // shows it.
    FRichEditor->Hide();
    FRichEditor->SetParent(this);
  }
  return FRichEditor.get();
}

// The first family that accepts the kind ends the search. False means no control was shown, and
// ShowCellEditor then takes back the flags it had set.
bool TAdvStringGrid::ShowSpecialEditor(TEditorType Kind, int ACol, int ARow, const TRect& Bounds) {
  if (ShowCellEditorControl(Kind, ACol, ARow, Bounds)) return true;
  if (ShowDateEditor(Kind, ACol, ARow, Bounds)) return true;
  if (ShowDropDownEditor(Kind, ACol, ARow, Bounds)) return true;
  if (Kind == edCustom) return ShowCustomEditor(ACol, ARow, Bounds);
  if (Kind != edRichEdit) return false;
  TAdvRichEdit& editor = *GetRichEditEditor();
  editor.SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  GetEditorProp(ACol, ARow, nullptr);
  editor.Lock();
  CellToRichEdit(ACol, ARow, editor);
  // Selection comes before the start character, so with EditSelectAll on, the typed character
  // meets a selected text.
  if (Navigation.EditSelectAll) editor.SelectAll();
  editor.Show();
  editor.SetEnabled(true);
  editor.SetColor(Color());
  editor.SetFocus();
  if (FEditState.StartChar != 0) editor.SimulateTyping(String(1, FEditState.StartChar));
  editor.Unlock();
  return true;
}

void TAdvStringGrid::HideSpecialEditor(TEditorType Kind, int ACol, int ARow) {
  if (HideCellEditorControl(Kind, ACol, ARow)) return;
  if (HideDateEditor(Kind, ACol, ARow)) return;
  if (HideDropDownEditor(Kind, ACol, ARow)) return;
  if (Kind == edCustom) {
    HideCustomEditor(ACol, ARow);
    return;
  }
  // The visibility test keeps a second hide from writing the cell again.
  if (Kind != edRichEdit || !FRichEditor || !FRichEditor->Visible()) return;
  const String text = RichEditToText(*FRichEditor);
  // ACol is a real column here: the base SetEditText gets the display index, SetCells the real
  // one.
  TBaseGrid::SetEditText(DisplColIndex(ACol), ARow, text);
  SetCells(ACol, ARow, text);
  FRichEditor->Hide();
}

void TAdvStringGrid::HideCellEditor(int ACol, int ARow) {
  TGridEditState& e = FEditState;
  e.EditShown = false;
  e.Hiding = true;
  const int rc = RealColIndex(ACol);
  e.StartChar = 0;
  const TEditorType k = e.ActiveKind;
  if (!IsTextEditor(k)) {
    HideSpecialEditor(k, rc, ARow);
    e.EditorActive = false;
  }
  // DonePending is raised by ShowCellEditor alone, so an edit is reported once, and after
  // HideSpecialEditor has stored its text.
  if (k != edNormal && k != edCapital && k != edValidChars && e.DonePending)
    NotifyEditingDone(rc, ARow);
  e.Hiding = false;
  e.DonePending = false;
}

void TAdvStringGrid::RestoreEditStartText() {
  SetCells(GetRealCol(), Row(), FEditState.EscapeText);
  SetCells(Col(), Row(), Cells(Col(), Row()));
}

void TAdvStringGrid::GetEditorProp(int ACol, int ARow, TEditLink* EditLink) {
  if (OnGetEditorProp) OnGetEditorProp(this, ACol, ARow, EditLink);
}

// An assigned validation handler claims Tab even without goTabs.
bool TAdvStringGrid::WantsTabKey() {
  return (Options() & goTabs) || OnCellValidate || OnCellValidateWide;
}

String TAdvStringGrid::GetCellEditText(int ACol, int ARow) { return GetInplaceEditText(ACol, ARow); }

void TAdvStringGrid::UpdateCellEditing(int ACol, int ARow) {
  TGridEditState& e = FEditState;
  const TGridOptions o = Options();
  if (IsControlCell(ACol, ARow)) {
    bool canEdit = true;
    CanEditCell(ACol, ARow, canEdit);
    // A set flag is kept, so passing over several control cells does not forget that goEditing was
    // on.
    if (!e.RememberedGoEditing)
      e.RememberedGoEditing = !canEdit && ((o & goEditing) || MouseActions.RangeSelectAndEdit);
    if (!(o & goEditing) && !(o & goRowSelect) && canEdit) {
      e.OptionsChanged = true;
      SetOptions(Options() | goEditing);
    }
    return;
  }
  // Moving from an editable cell to a read-only one takes goEditing out and sets
  // RememberedGoEditing. On the next editable cell canEdit therefore starts true, the flag is
  // cleared and goEditing is put back.
  bool canEdit = (o & goEditing) || e.RememberedGoEditing;
  CanEditCell(ACol, ARow, canEdit);
  if (MouseActions.DirectEdit && canEdit) {
    e.ActiveKind = DefaultEditor;
    if (IsEditorNone(ACol, ARow)) canEdit = false;
  }
  if (MouseActions.EditOnDblClickOnly()) canEdit = false;
  if (canEdit) {
    e.RememberedGoEditing = false;
    if (!(Options() & goEditing)) {
      e.OptionsChanged = true;
      if (!e.EditorActive) RememberEditCell(DisplColIndex(ACol), ARow);
      TGridOptions n = Options();
      // With RangeSelectAndEdit, row selection gives way when editing is switched on.
      if ((n & goRowSelect) && MouseActions.RangeSelectAndEdit) n &= ~goRowSelect;
      SetOptions(n | goEditing);
    }
    if (e.EditShown) EndCellEdit();
  } else {
    if (e.EditShown) EndCellEdit();
    if (Options() & goEditing) {
      e.EditorActive = false;
      e.RememberedGoEditing = true;
      e.OptionsChanged = true;
      SetOptions(Options() & ~goEditing);
    }
  }
}
