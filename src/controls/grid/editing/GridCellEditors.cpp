// The grid's cell editor controls: their host over the grid's editing flow, and showing and
// hiding them for the kinds they serve.
#include "controls/grid/editing/GridCellEditors.h"

#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editors/AdvSpin.h"

#include <utility>

// --- the host ---

void TGridCellEditorHost::EndCellEdit() {
  // An editor losing the focus while the grid hides it ends nothing more.
  if (!FDetached && !FGrid.FEditState.Hiding) FGrid.EndCellEdit();
}

// Like the other calls that start, end or move an edit, this does nothing once the host is
// detached, because the grid is then being taken down.
void TGridCellEditorHost::EndEditAndNavigate(TKey key, TShiftState shift) {
  if (!FDetached) FGrid.EndEditAndNavigate(key, shift);
}

void TGridCellEditorHost::BeginCellEdit() {
  if (!FDetached) FGrid.BeginCellEdit();
}

String TGridCellEditorHost::GetCurrentCellText() { return FGrid.GetCurrentCellText(); }
void TGridCellEditorHost::SetCurrentCellText(const String& s) { FGrid.SetCurrentCellText(s); }
void TGridCellEditorHost::SetCurrentEditText(const String& s) { FGrid.SetCurrentEditText(s); }
bool TGridCellEditorHost::ValidateEditText(const String& s) { return FGrid.ValidateEditText(s); }
// The text and state calls here read or write the grid directly and do not test FDetached.
String TGridCellEditorHost::LastValidatedValue() { return FGrid.FEditState.ValidatedText; }
String TGridCellEditorHost::StartingText() { return FGrid.FEditState.EscapeText; }
void TGridCellEditorHost::RestoreStartingText() { FGrid.RestoreEditStartText(); }
TEditorType TGridCellEditorHost::EditorKind() { return FGrid.FEditState.ActiveKind; }
void TGridCellEditorHost::SetEditorKind(TEditorType kind) { FGrid.FEditState.ActiveKind = kind; }
// Only the flag is dropped: no control is hidden and no text is stored by this call.
void TGridCellEditorHost::ClearEditing() { FGrid.FEditState.Editing = false; }
bool TGridCellEditorHost::CaretPositioning() { return FGrid.FEditState.CaretAtMouse; }
void TGridCellEditorHost::ClearCaretPositioning() { FGrid.FEditState.CaretAtMouse = false; }

void TGridCellEditorHost::AdvanceOnTab(bool backwards) {
  if (!FDetached) FGrid.AdvanceOnTab(backwards);
}

// The arguments are matched by position, and the grid names them differently: allowEdit arrives as
// Force, nested as AutoEdit, autoEdit as Retry and force as ShowEdit.
void TGridCellEditorHost::AdvanceToNextCell(int col, int row, bool allowEdit, bool nested,
                                            bool forward, bool autoEdit, bool force) {
  if (!FDetached) FGrid.AdvanceToNextCell(col, row, allowEdit, nested, forward, autoEdit, force);
}

// The key comes in by value, so a change the grid makes to it does not get back to the editor.
// GridKeyDownEvent below is the one that takes a reference, and it raises only the user's handler.
void TGridCellEditorHost::GridKeyDown(TKey key, TShiftState shift) {
  if (!FDetached) FGrid.HandleKeyDown(key, shift);
}

void TGridCellEditorHost::GridKeyUp(TKey key, TShiftState shift) {
  if (!FDetached) FGrid.HandleKeyUp(key, shift);
}

void TGridCellEditorHost::PostTabToGrid() {
  if (!FDetached) FGrid.PostGridMessage(kGridKeyDownMessage, VK_TAB, 0);
}

void TGridCellEditorHost::FocusGrid(bool withoutAlwaysEdit) {
  if (FDetached) return;
  if (!withoutAlwaysEdit) {
    FGrid.SetFocus();
    return;
  }
  // AlwaysEdit is off just while the focus moves, so whatever the focus change sets off sees it as
  // false. Both the normal and the exception path must restore it, or the user's setting would be
  // lost.
  const bool alwaysEdit = std::exchange(FGrid.Navigation.AlwaysEdit, false);
  try {
    FGrid.SetFocus();
  } catch (...) {
    FGrid.Navigation.AlwaysEdit = alwaysEdit;
    throw;
  }
  FGrid.Navigation.AlwaysEdit = alwaysEdit;
}

void TGridCellEditorHost::ShowGridEditor() {
  if (!FDetached) FGrid.BeginCellEdit();
}

int TGridCellEditorHost::Col() { return FGrid.Col(); }
int TGridCellEditorHost::Row() { return FGrid.Row(); }
void TGridCellEditorHost::SetCol(int col) {
  if (!FDetached) FGrid.SetCol(col);
}
int TGridCellEditorHost::RealCol() { return FGrid.GetRealCol(); }
int TGridCellEditorHost::FixedCols() { return FGrid.FixedCols(); }
int TGridCellEditorHost::ColCount() { return FGrid.ColCount(); }
int TGridCellEditorHost::FixedRightCols() { return FGrid.FixedRightCols(); }
// Gives the extra columns the current cell covers, so a cell that is not merged gives 0. The span
// is looked up by the real column, not the displayed one.
int TGridCellEditorHost::CellSpanX() { return FGrid.GetCellSpan(FGrid.GetRealCol(), FGrid.Row()).X; }
bool TGridCellEditorHost::IsControlCell(int col, int row) { return FGrid.IsControlCell(col, row); }
bool TGridCellEditorHost::TabsOption() { return (FGrid.Options() & goTabs) != 0; }
bool TGridCellEditorHost::WantsTabKey() { return FGrid.WantsTabKey(); }
const TNavigation& TGridCellEditorHost::Navigation() { return FGrid.Navigation; }
bool TGridCellEditorHost::Lookup() { return FGrid.Lookup; }
bool TGridCellEditorHost::LookupCaseSensitive() { return FGrid.LookupCaseSensitive; }
bool TGridCellEditorHost::LookupHistory() { return FGrid.LookupHistory; }
const TStringList& TGridCellEditorHost::LookupItems() { return FGrid.LookupItems; }

// The event calls from here on do nothing when no handler is assigned. Most name the grid as
// sender, since that is where the handler was set, even though an editor control raised the event.
void TGridCellEditorHost::EditChange(int col, int row, const String& text) {
  if (FGrid.OnEditChange) FGrid.OnEditChange(&FGrid, col, row, text);
}

void TGridCellEditorHost::SpinClick(int col, int row, int value, bool up) {
  if (FGrid.OnSpinClick) FGrid.OnSpinClick(&FGrid, col, row, value, up);
}

void TGridCellEditorHost::FloatSpinClick(int col, int row, double value, bool up) {
  if (FGrid.OnFloatSpinClick) FGrid.OnFloatSpinClick(&FGrid, col, row, value, up);
}

void TGridCellEditorHost::DateSpinClick(int col, int row, double value, bool up) {
  if (FGrid.OnDateSpinClick) FGrid.OnDateSpinClick(&FGrid, col, row, value, up);
}

void TGridCellEditorHost::TimeSpinClick(int col, int row, double value, bool up) {
  if (FGrid.OnTimeSpinClick) FGrid.OnTimeSpinClick(&FGrid, col, row, value, up);
}

void TGridCellEditorHost::ComboChange(int col, int row, int index, const String& text) {
  if (FGrid.OnComboChange) FGrid.OnComboChange(&FGrid, col, row, index, text);
}

void TGridCellEditorHost::ComboObjectChange(int col, int row, int index, const String& text,
                                            void* object) {
  if (FGrid.OnComboObjectChange) FGrid.OnComboObjectChange(&FGrid, col, row, index, text, object);
}

// A null sender is replaced by the grid. The key is a reference, so a handler can change it or set
// it to 0 for the calling editor.
void TGridCellEditorHost::GridKeyPressEvent(TCustomControl* sender, char16_t& key) {
  if (FGrid.OnKeyPress) FGrid.OnKeyPress(sender ? sender : &FGrid, key);
}

void TGridCellEditorHost::GridKeyDownEvent(TKey& key, TShiftState shift) {
  if (FGrid.OnKeyDown) FGrid.OnKeyDown(&FGrid, key, shift);
}

void TGridCellEditorHost::GridKeyUpEvent(TKey& key, TShiftState shift) {
  if (FGrid.OnKeyUp) FGrid.OnKeyUp(&FGrid, key, shift);
}

// Row comes before column here, the reverse of the other cell events.
void TGridCellEditorHost::DblClickCell(int row, int col) {
  if (FGrid.OnDblClickCell) FGrid.OnDblClickCell(&FGrid, row, col);
}

// The handler works on a copy and may replace it; without a handler the text comes back unchanged.
String TGridCellEditorHost::DoEllipsClick(const String& text) {
  String s = text;
  if (FGrid.OnEllipsClick) FGrid.OnEllipsClick(&FGrid, FGrid.GetRealCol(), FGrid.Row(), s);
  return s;
}

void TGridCellEditorHost::UnitChanged(int col, int row, const String& unit) {
  if (FGrid.OnUnitChanged) FGrid.OnUnitChanged(&FGrid, col, row, unit);
}

void TGridCellEditorHost::ButtonClick(int col, int row) {
  if (FGrid.OnButtonClick) FGrid.OnButtonClick(&FGrid, col, row);
}

// The editor is the sender here, not the grid. Without a handler, allow keeps the value the caller
// gave it.
void TGridCellEditorHost::ClipboardPaste(TCustomControl* editor, bool& allow) {
  if (FGrid.OnClipboardPaste) FGrid.OnClipboardPaste(editor, allow);
}

void TGridCellEditorHost::ClipboardBeforePasteCell(TCustomControl* editor, int col, int row,
                                                   String& s, bool& allow) {
  if (FGrid.OnClipboardBeforePasteCell) FGrid.OnClipboardBeforePasteCell(editor, col, row, s, allow);
}

// --- the grid's set ---

TGridCellEditors::TGridCellEditors(TAdvStringGrid& grid)
    : Host(grid), Set(grid, Host, grid.IsWinXP, grid.IsVista) {}

// The editors go first; one losing the focus meanwhile must not reach the grid.
TGridCellEditors::~TGridCellEditors() { Host.Detach(); }

// The delete stands in this file because TGridCellEditors is a complete type here, which its
// destructor needs in order to run.
void TAdvStringGrid::TCellEditorsDeleter::operator()(TGridCellEditors* Editors) const {
  delete Editors;
}

void TAdvStringGrid::CreateCellEditors() { FCellEditors.reset(new TGridCellEditors(*this)); }

// There is no null test, so CreateCellEditors must have run before the first call.
TCellEditorSet& TAdvStringGrid::CellEditors() { return FCellEditors->Set; }

// False means that no control was shown, either because the kind is not served here or because the
// set refused it. ACol is a real column index: Cells takes it as it is, while RememberEditCell and
// GetCellEditText need it turned into a displayed one.
bool TAdvStringGrid::ShowCellEditorControl(TEditorType Kind, int ACol, int ARow,
                                           const TRect& Bounds) {
  if (!FCellEditors || !TCellEditorSet::Serves(Kind)) return false;
  TGridEditState& e = FEditState;
  // Return, Tab, Up and Down validate the edit once, as in the text editor.
  e.ValidationPending = false;
  RememberEditCell(DisplColIndex(ACol), ARow);
  e.ValidationPending = true;
  // Runs before the lengths and the combo's items are read below, so anything it changes in them
  // still counts for this showing.
  GetEditorProp(ACol, ARow, nullptr);
  TCellEditorShow show;
  show.editText = GetCellEditText(DisplColIndex(ACol), ARow);
  show.cellText = Cells(ACol, ARow);
  show.color = Color();
  show.maxLength = MaxEditLength;
  show.maxComboLength = MaxComboLength;
  show.excelStyleDecimalSeparator = ExcelStyleDecimalSeparator;
  show.dropDown = MouseActions.DirectComboDrop;
  // A press on an always-visible spin or drop-down button goes on in the editor.
  if (FMouse.LeftDown) {
    // Up wins over down: 1 for a press on the up button, -1 for the down button, 0 for neither.
    show.spinClick = FMouse.SpinUpPressed ? 1 : FMouse.SpinDownPressed ? -1 : 0;
    show.dropDown = show.dropDown || FMouse.ComboButtonPressed;
  }
  show.autoDropSize = Navigation.AutoComboDropSize;
  switch (Look) {
    case glSoft: case glZarnic: case glXP: case glListView: case glVista: case glWin7:
    case glOffice2007:
      show.flatLook = true;
      break;
    default: break;
  }
  show.startChar = e.StartChar;
  // Bounds are one pixel inside the cell; the set takes the cell itself.
  const TRect cell{Bounds.Left, Bounds.Top, Bounds.Right + 1, Bounds.Bottom + 1};
  TCellEditorSet& set = FCellEditors->Set;
  TGridCombo& combo = set.ComboEditor();
  // Worked out before the control is shown, while the combo still stands as it was prepared. With
  // items Red and Green and a cell holding Blue, neither text is found, so Red is reported at
  // index 0; an empty list reports nothing.
  const bool firstItem = Kind == edComboList && combo.Items.Count() > 0 &&
                         combo.Items.IndexOf(show.cellText) < 0 &&
                         combo.Items.IndexOf(show.editText) < 0;
  if (!set.ShowCellEditor(Kind, cell, show)) return false;
  // A list combo on a cell holding none of its items shows the first one: reported as chosen.
  if (firstItem) {
    FCellEditors->Host.ComboChange(ACol, ARow, 0, combo.Items[0]);
    FCellEditors->Host.ComboObjectChange(ACol, ARow, 0, combo.Items[0], combo.Items.Objects(0));
  }
  return true;
}

// True means the kind belongs to these controls, not that a value was stored: a control already
// hidden, a running validation and a None value all return true with the cell untouched.
bool TAdvStringGrid::HideCellEditorControl(TEditorType Kind, int ACol, int ARow) {
  if (!FCellEditors || !TCellEditorSet::Serves(Kind)) return false;
  TCustomControl* editor = FCellEditors->Set.EditorOf(Kind);
  if (!editor->Visible() && !editor->Enabled()) return true;
  // Lowered before the control is hidden, so that whatever the hiding sets off no longer finds a
  // validation pending.
  FEditState.ValidationPending = false;
  const TCellEditorValue v = FCellEditors->Set.HideCellEditor(Kind);
  // A refused value reopening the editor leaves the cell to the validation.
  if (FEditState.ValidationRunning) return true;
  String text;
  // None and Empty differ: None leaves the cell as it was, while Empty goes on with the blank text
  // and clears it. A date travels in floatValue, like a float, and only the kind decides how it is
  // formatted.
  switch (v.kind) {
    case TCellEditorValue::None: return true;
    case TCellEditorValue::Text: text = v.text; break;
    case TCellEditorValue::Int: text = IntToStr(v.intValue); break;
    case TCellEditorValue::Float: text = FloatToStr(v.floatValue); break;
    case TCellEditorValue::Date: text = SpinDateToStr(v.floatValue); break;
    case TCellEditorValue::Empty: break;
  }
  // The same text goes to the base grid under the displayed column and to the cell under the real
  // one. Naming TBaseGrid calls its version directly, past any override.
  TBaseGrid::SetEditText(DisplColIndex(ACol), ARow, text);
  SetCells(ACol, ARow, text);
  return true;
}
