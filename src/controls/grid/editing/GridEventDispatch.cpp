// The grid's questions to its user: each operation applies the grid's own rule first, then fires
// its event when one is assigned.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/foundation/AdvUtil.h"

#include "controls/grid/cells/CellGraphic.h"

// Passes the grid's questions about permission, look, editor kind and filter values to the
// assigned handlers. Where the grid has an answer of its own, that is filled in first and handed
// over by reference, so a handler sees it and can override it; without a handler it stands. The
// argument order differs between events: OnCanEditCell, OnGridHint and OnGetCellColor take the row
// first, OnButtonClick, OnGetEditorType and OnOfficeHint the column. Check it for each event,
// since both are integers and a swap still compiles. CanEditCell and GetEditorType feed the
// decision whether and how a cell is edited.
void TAdvStringGrid::CanEditCellEvent(int ACol, int ARow, bool& CanEdit) {
  if (OnCanEditCell) OnCanEditCell(this, ARow, ACol, CanEdit);
}

void TAdvStringGrid::CellButtonClick(int ACol, int ARow) {
  if (OnButtonClick) OnButtonClick(this, ACol, ARow);
}

void TAdvStringGrid::CellExpandClick(int ACol, int ARow, bool Expanded) {
  if (OnExpandClick) OnExpandClick(this, ACol, ARow, Expanded);
}

void TAdvStringGrid::ComboCloseUp(int ARow, int ACol) {
  if (OnComboCloseUp) OnComboCloseUp(this, ARow, ACol);
}

void TAdvStringGrid::ComboDropDown(int ARow, int ACol) {
  if (OnComboDropDown) OnComboDropDown(this, ARow, ACol);
}

void TAdvStringGrid::GetCellCursor(int ACol, int ARow, int X, int Y) {
  if (!OnGetCellCursor) return;
  // The handler starts from the cursor now on the screen. Its answer is applied when it differs
  // from the grid's own Cursor.
  TCursor cursor = ScreenCursor();
  OnGetCellCursor(this, ACol, ARow, X, Y, cursor);
  if (cursor != Cursor()) SetScreenCursor(cursor);
}

void TAdvStringGrid::GetCellHint(int ACol, int ARow, String& WideHint, String& Hint) {
  if (OnGridHint) OnGridHint(this, ARow, ACol, Hint);
  // The notes get the plain hint, before a wide hint can replace Hint with its encoded form.
  // OnOfficeHint comes last and can still change OfficeHint.
  OfficeHint.Notes().SetText(Hint);
  if (OnGridWideHint) {
    OnGridWideHint(this, ARow, ACol, WideHint);
    if (!WideHint.empty()) Hint = EncodeWideCellText(WideHint);
  }
  if (OnOfficeHint) OnOfficeHint(this, ACol, ARow, OfficeHint);
}

// Three layers, each over the one before: the active-cell highlight, the cell's own properties,
// then the handler.
void TAdvStringGrid::GetCellColor(int ACol, int ARow, TGridDrawState State, TBrush* Brush, TFont* Font) {
  if (ActiveCellShow) {
    const int d = DisplColIndex(ACol);
    // Marks the innermost fixed cells that line up with the current cell. With two fixed columns,
    // one fixed row and the current cell at column 5, row 7, these are column 1 of row 7 and row 0
    // of column 5. ACol is real, hence the conversion to d.
    if ((ARow == Row() && FixedCols() > 0 && d == FixedCols() - 1) ||
        (d == Col() && FixedRows() > 0 && ARow == FixedRows() - 1)) {
      Font->Assign(ActiveCellFont);
      Brush->SetColor(ActiveCellColor);
    }
  }
  if (HasCellProperties(ACol, ARow)) {
    const TCellProperties* p = CellProperties(ACol, ARow);
    const auto* g = dynamic_cast<const TCellGraphic*>(p->GraphicObject);
    const TCellType kind = g ? g->CellType : ctNone;
    const bool brushKind = kind == ctIcon || kind == ctNone || kind == ctImageList || kind == ctEmpty ||
                           kind == ctImages || kind == ctComment;
    // The background colour applies to cells without a graphic and to the listed graphic kinds; a
    // check box or button cell keeps the brush it came with. The font settings below apply to
    // every kind, each one if it is set: clNone, 0 and an empty name mean unset.
    if (brushKind && p->BrushColor() != clNone) Brush->SetColor(p->BrushColor());
    if (p->FontColor != clNone) Font->SetColor(p->FontColor);
    if (p->FontStyle != 0) Font->SetStyle(p->FontStyle);
    if (p->FontSize != 0) Font->SetSize(p->FontSize);
    if (!p->FontName.empty()) Font->SetName(p->FontName);
  }
  if (OnGetCellColor) OnGetCellColor(this, ARow, ACol, State, Brush, Font);
}

void TAdvStringGrid::GetCellPrintColor(int ACol, int ARow, TGridDrawState State, TBrush* Brush,
                                       TFont* Font) {
  if (OnGetCellPrintColor) OnGetCellPrintColor(this, ARow, ACol, State, Brush, Font);
}

// Replaces the incoming Borders rather than adding to them, and a node row takes precedence over a
// summary row. Column 0 gets no line. Borders and Pen change places in the handler's argument
// list.
void TAdvStringGrid::GetCellBorder(int ACol, int ARow, unsigned& Borders, TPen* Pen) {
  // Lines under group header rows and above summary rows, left of which the node glyphs stand.
  if (ACol > 0 && Grouping.HeaderUnderline && IsNode(ARow)) {
    Borders = cbBottom;
    Pen->SetColor(Grouping.HeaderLineColor);
    Pen->SetWidth(Grouping.HeaderLineWidth);
  } else if (ACol > 0 && Grouping.SummaryLine && IsSummaryRow(ARow)) {
    Borders = cbTop;
    Pen->SetColor(Grouping.SummaryLineColor);
    Pen->SetWidth(Grouping.SummaryLineWidth);
  }
  if (OnGetCellBorder) OnGetCellBorder(this, ARow, ACol, Pen, Borders);
}

void TAdvStringGrid::GetCellPrintBorder(int ACol, int ARow, TPen* Pen, unsigned& Borders) {
  if (OnGetCellPrintBorder) OnGetCellPrintBorder(this, ARow, ACol, Pen, Borders);
}

void TAdvStringGrid::GetCellAlignmentEvent(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign) {
  // A default for the row-select column, set before the event so that a handler can still align it
  // otherwise.
  if (ACol == 0 && MouseActions.HotmailRowSelect()) HAlign = taCenter;
  if (OnGetAlignment) OnGetAlignment(this, ARow, ACol, HAlign, VAlign);
}

void TAdvStringGrid::GetCellFormat(int ACol, TSortStyle& Style, String& Prefix, String& Suffix) {
  if (OnGetFormat) OnGetFormat(this, ACol, Style, Prefix, Suffix);
}

void TAdvStringGrid::GetEditorTypeForSpin(int ACol, int ARow, TEditorType& Editor) {
  if (OnGetEditorType) OnGetEditorType(this, ACol, ARow, Editor);
}

void TAdvStringGrid::GetEditorType(int ACol, int ARow, TEditorType& Editor) {
  if (OnGetEditorType) OnGetEditorType(this, ACol, ARow, Editor);
}

bool TAdvStringGrid::IsEditorNone(int ACol, int ARow) {
  if (!OnGetEditorType) return false;
  // The question starts from edNormal, not DefaultEditor, so true means that the handler itself
  // answered edNone.
  TEditorType editor = edNormal;
  OnGetEditorType(this, ACol, ARow, editor);
  return editor == edNone;
}

// Works on the base cell of a merged block. ReadOnly and the options are consulted if CanEdit
// comes in true and can only turn it off; the handler follows and may decide either way.
void TAdvStringGrid::CanEditCell(int ACol, int ARow, bool& CanEdit) {
  const TGridCoord b = GetBaseCell(ACol, ARow);
  if (HasCellProperties(b.X, b.Y) && CanEdit) {
    CanEdit = !CellProperties(b.X, b.Y)->ReadOnly;
    // RememberedGoEditing stands in for goEditing, which UpdateCellEditing may have taken out for
    // the previous cell. Without it, the next editable cell would be refused as well.
    if (!(Options() & goEditing) && !FEditState.RememberedGoEditing && !MouseActions.RangeSelectAndEdit)
      CanEdit = false;
  }
  // Columns from GetAllColCount() on have no handler call: with a count of 5, column 5 is simply
  // editable.
  if (b.X < GetAllColCount()) CanEditCellEvent(b.X, b.Y, CanEdit);
  else CanEdit = true;
}

void TAdvStringGrid::IsPasswordCell(int ACol, int ARow, bool& IsPassword) {
  if (OnIsPasswordCell) OnIsPasswordCell(this, ARow, ACol, IsPassword);
}

void TAdvStringGrid::GetWordWrapEvent(int ACol, int ARow, bool& WordWrap) {
  if (OnGetWordWrap) OnGetWordWrap(this, ACol, ARow, WordWrap);
}

// Without the event, a cell has the always-visible button its editor kind shows.
bool TAdvStringGrid::HasComboBox(int ACol, int ARow) {
  bool result = false;
  if (OnHasComboBox) {
    // An assigned handler decides alone, starting from false; the editor kind is not looked up
    // then.
    OnHasComboBox(this, ACol, ARow, result);
  } else if (ControlLook.DropDownAlwaysVisible()) {
    TEditorType kind = DefaultEditor;
    GetEditorType(ACol, ARow, kind);
    result = kind == edComboEdit || kind == edComboList;
  }
  return result;
}

bool TAdvStringGrid::HasEditButton(int ACol, int ARow) {
  bool result = false;
  if (OnHasEditBtn) {
    OnHasEditBtn(this, ACol, ARow, result);
  } else if (ControlLook.DropDownAlwaysVisible()) {
    TEditorType kind = DefaultEditor;
    GetEditorType(ACol, ARow, kind);
    result = kind == edEditBtn;
  }
  return result;
}

bool TAdvStringGrid::HasSpinEdit(int ACol, int ARow) {
  // Fixed cells get no spin buttons, and the handler is not asked about them.
  if (ACol < FixedCols() || ARow < FixedRows()) return false;
  bool result = false;
  if (OnHasSpinEdit) {
    OnHasSpinEdit(this, ACol, ARow, result);
  } else if (ControlLook.SpinButtonsAlwaysVisible()) {
    TEditorType kind = DefaultEditor;
    GetEditorTypeForSpin(ACol, ARow, kind);
    result = kind == edSpinEdit || kind == edFloatSpinEdit || kind == edTimeSpinEdit || kind == edDateSpinEdit;
  }
  return result;
}

void TAdvStringGrid::FilterEditUpdate(int ACol, const String& Condition, TFilterType FilterType) {
  if (OnFilterEditUpdate) OnFilterEditUpdate(this, ACol, Condition, FilterType);
}

void TAdvStringGrid::GetCheckTrue(int ACol, int ARow, String& Value) {
  // Whatever the caller passed in is replaced by the grid's default before the handler sees it.
  Value = CheckTrue;
  if (OnGetCheckTrue) OnGetCheckTrue(this, ACol, ARow, Value);
}

void TAdvStringGrid::GetCheckFalse(int ACol, int ARow, String& Value) {
  Value = CheckFalse;
  if (OnGetCheckFalse) OnGetCheckFalse(this, ACol, ARow, Value);
}

void TAdvStringGrid::CanAddRow(bool& CanAdd) {
  if (OnCanAddRow) OnCanAddRow(this, CanAdd);
}

void TAdvStringGrid::CanInsertRow(int ARow, bool& CanInsert) {
  if (OnCanInsertRow) OnCanInsertRow(this, ARow, CanInsert);
}

void TAdvStringGrid::CheckBoxChange(int ACol, int ARow, bool State) {
  if (OnCheckBoxChange) OnCheckBoxChange(this, ACol, ARow, State);
}

// NewRate goes by reference, so a handler can adjust the rating as well as refuse it. Without a
// handler the change is allowed.
bool TAdvStringGrid::RatingChange(int ACol, int ARow, double& NewRate) {
  bool allow = true;
  if (OnRatingChange) OnRatingChange(this, ACol, ARow, NewRate, allow);
  return allow;
}

void TAdvStringGrid::ButtonEditorClick() {
  if (OnButtonClick) OnButtonClick(this, Col(), Row());
}

bool TAdvStringGrid::GetColumnFilterValues(int ACol) {
  TStringList& list = ColumnFilterValues;
  list.Clear();
  // A TStringList drops duplicates only while it is sorted, so both settings must be in place
  // before the first Add.
  list.SetDuplicates(TDuplicates::dupIgnore);
  list.SetSorted(true);
  // Fixed columns are collected only with fdAll. With automatic filling off, the list holds just
  // the clear entry and what the handler adds.
  if (FilterDropDownAuto && (ACol >= FixedCols() || FilterDropDownColumns == fdAll)) {
    bool checkColumn = false;
    String checkTrue = CheckTrue, checkFalse = CheckFalse;
    // Both check texts are offered even if only one occurs in the column. The loop then skips
    // cells with either text but still adds any other.
    if (IsTextCheckBoxColumn(ACol) && !checkTrue.empty() && !checkFalse.empty()) {
      list.Add(checkTrue);
      list.Add(checkFalse);
      checkColumn = true;
    }
    // Fixed rows and footers are left out: with 10 rows, 1 fixed row and 1 footer, rows 1 to 8 are
    // read.
    for (int r = FixedRows(); r < RowCount() - FixedFooters(); ++r) {
      // Trimming makes " Oslo" and "Oslo" one entry, and blank cells together give one empty
      // entry.
      String t = Trim(Cells(ACol, r));
      if (checkColumn && (t == checkTrue || t == checkFalse)) continue;
      // A text with a blank is offered as a name=value pair whose value is quoted.
      if (t.find(u' ') != String::npos) t = t + u"=\"" + t + u"\"";
      list.Add(t);
    }
  }
  // Sorting must end before the Insert, as a sorted TStringList refuses inserts at a given
  // position. The entries keep their order, and the clear entry goes on top.
  list.SetSorted(false);
  if (!FilterDropDownClear.empty() && !FilterDropDownCheck) list.Insert(0, FilterDropDownClear);
  if (OnGetColumnFilter) OnGetColumnFilter(this, ACol, list);
  // Counted after the handler, so a list it empties gives false and one it alone fills gives true.
  return list.Count() > 0;
}
