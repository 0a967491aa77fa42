// The save range that loads and saves of files and streams cover, and the cell hooks of saving
// and loading.
#include "controls/grid/core/AdvStringGrid.h"

// Derives the range of cells to save from the fixed counts and three flags: SaveFixedCells widens
// it in both directions, SaveFixedCols and SaveFixedRows in one.
int TAdvStringGrid::GetSaveFirstCol() const { return SaveFixedCells || SaveFixedCols ? 0 : FixedCols(); }
int TAdvStringGrid::GetSaveFirstRow() const { return SaveFixedCells || SaveFixedRows ? 0 : FixedRows(); }

int TAdvStringGrid::GetSaveLastCol() const {
  return SaveFixedCells || SaveFixedCols ? ColCount() - 1 : ColCount() - FixedRightCols() - 1;
}

int TAdvStringGrid::GetSaveLastRow() const {
  return SaveFixedCells || SaveFixedRows ? RowCount() - 1 : RowCount() - FixedFooters() - 1;
}

int TAdvStringGrid::GetSaveColCount() const {
  // Must agree with the inclusive first and last columns: 10 columns, 1 fixed on each side, give 1
  // to 8, so 8.
  return SaveFixedCells || SaveFixedCols ? ColCount() : ColCount() - FixedCols() - FixedRightCols();
}

int TAdvStringGrid::GetSaveRowCount() const {
  return SaveFixedCells || SaveFixedRows ? RowCount() : RowCount() - FixedRows() - FixedFooters();
}

String TAdvStringGrid::GetCellForSave(int ACol, int ARow) {
  String s;
  GetCellSaveText(ACol, ARow, s);
  return s;
}

// LoadFromXLSSheet comes through here for a one-cell sheet.
void TAdvStringGrid::LoadCell(int ACol, int ARow, const String& Value) { SetCellLoadText(ACol, ARow, Value); }
