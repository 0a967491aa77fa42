// The indexed cell property accessors (colours, font colours, read-only, controls, stripped and
// all cells), the fixed-cell gradient colours and small queries of painting and the mouse.
#include "controls/foundation/GridHtmlText.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"

#include <algorithm>

namespace {

// True when the cell has no graphic object, one of another class, or a TCellGraphic of type
// ctNone. The row colour setters ask it before they free a cell's properties, so a cell with a
// real graphic keeps them.
bool HasNoGraphic(const TBaseGrid& Grid, int ACol, int ARow) {
  const auto* graphic = dynamic_cast<const TCellGraphic*>(Grid.GraphicObjects(ACol, ARow));
  return !graphic || graphic->CellType == ctNone;
}

}  // namespace

// --- fixed-cell gradient ---

void TAdvStringGrid::SetFixedGradientFrom(TColor Value) {
  // System colours are turned into RGB when set, not when painted. clNone bypasses the conversion
  // so that it stays recognisable as "no colour". The four slots are from, to, mirror from and
  // mirror to, in that order.
  FFixedGradient[0] = Value == clNone ? clNone : ColorToRGB(Value);
  Invalidate();
}

void TAdvStringGrid::SetFixedGradientTo(TColor Value) {
  FFixedGradient[1] = Value == clNone ? clNone : ColorToRGB(Value);
  Invalidate();
}

void TAdvStringGrid::SetFixedGradientMirrorFrom(TColor Value) {
  FFixedGradient[2] = Value == clNone ? clNone : ColorToRGB(Value);
  Invalidate();
}

void TAdvStringGrid::SetFixedGradientMirrorTo(TColor Value) {
  FFixedGradient[3] = Value == clNone ? clNone : ColorToRGB(Value);
  Invalidate();
}

// --- per-cell colours ---

TColor TAdvStringGrid::Colors(int ACol, int ARow) const {
  // The HasCellProperties test comes first, so a cell without properties reads as clNone and the
  // non-const CellProperties is called only where properties exist. The other getters here follow
  // the same pattern.
  return HasCellProperties(ACol, ARow) ? const_cast<TAdvStringGrid*>(this)->CellProperties(ACol, ARow)->BrushColor()
                                       : clNone;
}

void TAdvStringGrid::SetColors(int ACol, int ARow, TColor AColor) {
  CellProperties(ACol, ARow)->SetBrushColor(AColor);
  // Properties are looked up by ACol as given, but RepaintCell gets the display column, hence
  // DisplColIndex. While FUpdateCount is not zero nothing is repainted here.
  if (FUpdateCount == 0) RepaintCell(DisplColIndex(ACol), ARow);
}

TColor TAdvStringGrid::ColorsTo(int ACol, int ARow) const {
  return HasCellProperties(ACol, ARow)
             ? const_cast<TAdvStringGrid*>(this)->CellProperties(ACol, ARow)->BrushColorTo()
             : clNone;
}

void TAdvStringGrid::SetColorsTo(int ACol, int ARow, TColor AColor) {
  CellProperties(ACol, ARow)->SetBrushColorTo(AColor);
  if (FUpdateCount == 0) RepaintCell(DisplColIndex(ACol), ARow);
}

TColor TAdvStringGrid::FontColors(int ACol, int ARow) const {
  return HasCellProperties(ACol, ARow) ? const_cast<TAdvStringGrid*>(this)->CellProperties(ACol, ARow)->FontColor
                                       : clNone;
}

void TAdvStringGrid::SetFontColors(int ACol, int ARow, TColor Value) {
  CellProperties(ACol, ARow)->FontColor = Value;
  if (FUpdateCount == 0) RepaintCell(DisplColIndex(ACol), ARow);
}

void TAdvStringGrid::SetRowColor(int ARow, TColor AColor) {
  // Runs to ColCountWithHidden, so hidden columns are coloured too and match the row when shown
  // again. Fixed columns are left out.
  for (int c = FixedCols(); c < ColCountWithHidden(); ++c) {
    // clNone frees the cell's whole property object when it has no graphic. With a graphic, only
    // the brush colour is reset.
    if (AColor != clNone) CellProperties(c, ARow)->SetBrushColor(AColor);
    else if (HasNoGraphic(*this, c, ARow)) FreeCellProperties(c, ARow);
    else CellProperties(c, ARow)->SetBrushColor(clNone);
  }
  if (FUpdateCount == 0) RepaintRow(ARow);
}

void TAdvStringGrid::SetRowColorTo(int ARow, TColor AColor) {
  for (int c = FixedCols(); c < ColCountWithHidden(); ++c) {
    if (AColor != clNone) CellProperties(c, ARow)->SetBrushColorTo(AColor);
    else if (HasNoGraphic(*this, c, ARow)) FreeCellProperties(c, ARow);
    else CellProperties(c, ARow)->SetBrushColorTo(clNone);
  }
  if (FUpdateCount == 0) RepaintRow(ARow);
}

// clNone gives up only the font colour: graphics, objects and the other properties stay.
void TAdvStringGrid::SetRowFontColor(int ARow, TColor AColor) {
  for (int c = FixedCols(); c < ColCountWithHidden(); ++c) {
    // Clearing skips cells without properties, as there is no font colour to reset in them.
    if (AColor != clNone) CellProperties(c, ARow)->FontColor = AColor;
    else if (HasCellProperties(c, ARow)) CellProperties(c, ARow)->FontColor = clNone;
  }
  if (FUpdateCount == 0) RepaintRow(ARow);
}

// --- other cell properties ---

bool TAdvStringGrid::ReadOnly(int ACol, int ARow) const {
  // A cell without properties counts as writable, and the && keeps CellProperties from being
  // called for it.
  return HasCellProperties(ACol, ARow) && const_cast<TAdvStringGrid*>(this)->CellProperties(ACol, ARow)->ReadOnly;
}

void TAdvStringGrid::SetReadOnly(int ACol, int ARow, bool Value) { CellProperties(ACol, ARow)->ReadOnly = Value; }

TCustomControl* TAdvStringGrid::CellControls(int ACol, int ARow) const {
  return HasCellProperties(ACol, ARow) ? const_cast<TAdvStringGrid*>(this)->CellProperties(ACol, ARow)->Control
                                       : nullptr;
}

String TAdvStringGrid::StrippedCells(int ACol, int ARow) { return HtmlToPlainTextEx(Cells(ACol, ARow)); }

// A hidden row answers from its record.
const TGridItem* TAdvStringGrid::HiddenRowRecord(int ARow) const {
  // The binary search needs FHiddenRows sorted by ascending Idx. It finds the first record not
  // below ARow, which may belong to a later row: with records 2, 5 and 9, row 5 finds its own,
  // while row 6 lands on 9 and gives null.
  const auto it = std::lower_bound(FHiddenRows.begin(), FHiddenRows.end(), ARow,
                                   [](const std::unique_ptr<TGridItem>& item, int r) { return item->Idx < r; });
  return it != FHiddenRows.end() && (*it)->Idx == ARow ? it->get() : nullptr;
}

String TAdvStringGrid::AllCells(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return String();
  if (const TGridItem* item = HiddenRowRecord(ARow))
    return ACol < item->Items().Count() ? item->Items()[ACol] : String();
  // A row without a hidden record is on display, so its number is translated to the display row
  // before the read.
  return Cells(ACol, DisplRowIndex(ARow));
}

TObject* TAdvStringGrid::GetAllRowObject(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0) return nullptr;
  if (const TGridItem* item = HiddenRowRecord(ARow))
    return ACol < item->Items().Count() ? static_cast<TObject*>(item->Items().Objects(ACol)) : nullptr;
  return GridObjects(ACol, DisplRowIndex(ARow));
}

bool TAdvStringGrid::IsHoverFixedCell(int ACol, int ARow) const {
  // A corner cell is both: with one fixed row and one fixed column, (0, 0) answers true in all
  // three hover modes, (0, 3) only for hfAll and hfFixedColumns.
  const bool fixedCol = ACol < FixedCols(), fixedRow = ARow < FixedRows();
  switch (HoverFixedCells) {
    case hfAll: return fixedCol || fixedRow;
    case hfFixedRows: return fixedRow;
    case hfFixedColumns: return fixedCol;
    default: return false;
  }
}

void TAdvStringGrid::SetCursor(TCursor Value) {
  TCustomControl::SetCursor(Value);
  // Remembers the cursor set through this method. A call straight to TCustomControl::SetCursor
  // leaves FNormalCursor as it was.
  FNormalCursor = Value;
}
