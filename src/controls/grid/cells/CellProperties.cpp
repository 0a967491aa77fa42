// TCellProperties: the per-cell record.
#include "controls/grid/cells/CellProperties.h"

#include "controls/grid/cells/BaseGrid.h"

// The flag is only ever raised here. Without a grid, the record works but its setters repaint
// nothing.
TCellProperties::TCellProperties(TBaseGrid* Grid, int ACol, int ARow)
    : OwnerCol(ACol), OwnerRow(ARow), FGrid(Grid) {
  if (FGrid) FGrid->FHasCellProperties = true;
}

TGroupedCell::~TGroupedCell() {
  if (!Record) return;
  // Going through the grid also frees the record's graphic, which a plain delete of the record
  // does not.
  if (TBaseGrid* grid = Record->Grid()) grid->FreeHeldCellProperties(Record);
  else delete Record;
}

// OwnerCol and OwnerRow must follow the record when it moves to another cell, or the setters
// repaint the old place.
void TCellProperties::RepaintOwner() {
  if (FGrid) FGrid->InvalidateCell(OwnerCol, OwnerRow);
}

void TCellProperties::SetBrushColor(TColor Value) {
  FBrushColor = Value;
  RepaintOwner();
}

void TCellProperties::SetBrushColorTo(TColor Value) {
  FBrushColorTo = Value;
  RepaintOwner();
}

void TCellProperties::SetVAlignment(TVAlignment Value) {
  FVAlignment = Value;
  RepaintOwner();
}

void TCellProperties::SetWordWrap(bool Value) {
  FWordWrap = Value;
  RepaintOwner();
}

TGridCoord TCellProperties::GetBaseCell(int ACol, int ARow) const {
  // A covered cell at (5, 7) with spans (2, 1) has its base at (3, 6).
  if (!IsBaseCell && CellSpanX != -1 && CellSpanY != -1) return {ACol - CellSpanX, ARow - CellSpanY};
  return {ACol, ARow};
}

// Fields are written directly, so nothing is repainted. As the owner position is copied too, later
// setters repaint the source's cell position until the caller sets OwnerCol and OwnerRow.
void TCellProperties::Assign(const TCellProperties& Source) {
  IsBaseCell = Source.IsBaseCell;
  CellSpanX = Source.CellSpanX;
  CellSpanY = Source.CellSpanY;
  OwnerRow = Source.OwnerRow;
  OwnerCol = Source.OwnerCol;
  CellObject = Source.CellObject;
  Alignment = Source.Alignment;
  BorderColor = Source.BorderColor;
  BorderWidth = Source.BorderWidth;
  FBrushColor = Source.FBrushColor;
  BrushStyle = Source.BrushStyle;
  FontColor = Source.FontColor;
  FontStyle = Source.FontStyle;
  FontName = Source.FontName;
  FontSize = Source.FontSize;
  ReadOnly = Source.ReadOnly;
  Editor = Source.Editor;
  FVAlignment = Source.FVAlignment;
  FWordWrap = Source.FWordWrap;
  NodeLevel = Source.NodeLevel;
  Control = Source.Control;
}
