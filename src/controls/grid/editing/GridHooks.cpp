// The grid's small hooks: the selection-changed notice, one-row insertion and removal, the filter
// events, the text a cell gives to copying and takes from loading, and the remembered edit cell.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/AdvUtil.h"
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/cells/CellGraphic.h"
#include "platform/windows/RichText.h"

#include <string>

void TAdvStringGrid::SelectionChanged(int ALeft, int ATop, int ARight, int ABottom) {
  if (Look == glVista || Look == glWin7 || Look == glOffice2007) RepaintCellRange(Selection());
  FEditState.SelectionChangedFlag = true;
  if (OnSelectionChanged) OnSelectionChanged(this, ALeft, ATop, ARight, ABottom);
}

void TAdvStringGrid::DoInplaceEditKeyUp(const String&, TPoint, int) {}

// ARow real: an empty row, with the rows below keeping their records and flags; in a grid with
// nodes, a row inside a node becomes its child.
void TAdvStringGrid::InsertRowAt(int ARow) {
  if (!HasNodes() || GetParentNode(DisplRowIndex(ARow)) < 0) InsertTopLevelRow(ARow);
  else InsertChildRow(ARow, 0);
}

void TAdvStringGrid::RemoveRowAt(int ARow) {
  TFooterCalcHold footer(*this);
  if (RowCount() - FixedRows() - FixedFooters() == 1 && !FixedRowAlways) {
    for (int c = 0; c < GetAllColCount(); ++c) SetCells(c, ARow, String());
  } else {
    // The row's cell records go with it.
    FreeCellPropertiesRange(0, ARow, ARow, GetAllColCount() - 1);
    DeleteRow(ARow);
  }
  footer.Release();
  if (OnAutoDeleteRow) OnAutoDeleteRow(this, ARow);
}

void TAdvStringGrid::DoFilterDone() {
  if (OnFilterDone) OnFilterDone(this);
}

void TAdvStringGrid::DoFilterShow(int ACol, bool& Allow) {
  if (OnFilterShow) OnFilterShow(this, ACol, Allow);
}

void TAdvStringGrid::DoFilterClose(int ACol) {
  if (OnFilterClose) OnFilterClose(this, ACol);
}

void TAdvStringGrid::GetFormulaCellText(int ACol, int ARow, String& Text) { Text = GridCells(ACol, ARow); }

void TAdvStringGrid::GetCellSaveText(int ACol, int ARow, String& Value) {
  Value = Cells(ACol, ARow);
  if (Value.empty()) {
    const TGridCoord b = GetBaseCell(ACol, ARow);
    if (const auto* g = dynamic_cast<TCellGraphic*>(GraphicObjects(b.X, b.Y))) {
      bool checked = false;
      bool isCheck = true;
      if (g->CellType == ctCheckBox) checked = g->CellBoolean;
      else if (g->CellType == ctTriStateCheckBox) checked = g->CellCheckBoxState == cbChecked;
      else isCheck = false;
      if (isCheck) {
        if (checked) GetCheckTrue(ACol, ARow, Value);
        else GetCheckFalse(ACol, ARow, Value);
      }
    }
  }
  if (GetTextType(Value, EnableHTML) == 2) {
    std::string bytes;
    bytes.reserve(Value.size());
    for (char16_t c : Value) bytes.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    Value = ParseRtf(bytes).PlainText();
  }
  if (OnSaveCell) OnSaveCell(this, ACol, ARow, Value);
}

void TAdvStringGrid::SetCellLoadText(int ACol, int ARow, const String& Value) {
  String v = Value;
  if (OnLoadCell) OnLoadCell(this, ACol, ARow, v);
  SetGridCells(ACol, ARow, v);
}

void TAdvStringGrid::RememberEditCell(int ACol, int ARow) {
  TGridEditState& e = FEditState;
  // An edit waiting for its validation keeps its cell.
  if (e.ValidationPending) return;
  e.EditCol = ACol;
  e.EditRow = ARow;
  if (ACol < 0 || ARow < 0) return;
  // The text the editor would load, so that an edit left unchanged compares equal.
  const TGridCoord b = GetBaseCell(RealColIndex(ACol), ARow);
  String text = TBaseGrid::GetEditText(b.X, b.Y);
  if (!EditWithTags) text = HtmlToPlainTextEx(text);
  e.TextBeforeEdit = text;
  e.WideTextBeforeEdit = DecodeWideCellText(text);
}

void TAdvStringGrid::RefreshFooters() { UpdateFooter(-1); }

void TAdvStringGrid::GridClick() {
  TBaseGrid::Click();
  FEditState.EditorMayOpen = false;
  FEditState.EditOpened = false;
  RememberEditCell(Col(), Row());
}
