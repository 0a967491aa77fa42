// A click on a radio cell: the item under the point is chosen.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/cells/CellGraphic.h"

#include <algorithm>

void TAdvStringGrid::ClickRadioCell(int ACol, int ARow, int DX, int DY) {
  const TGridCoord base = GetBaseCell(DisplColIndex(ACol), ARow);
  const int displayCol = base.X, realCol = RealColIndex(base.X), row = base.Y;
  const TCellGraphic* g = GetCellGraphic(realCol, row);
  const TStringList* items = g && g->CellType == ctRadio ? g->Object<TStringList>() : nullptr;
  if (!items) return;
  if (!IsFixedCell(displayCol, row)) {
    SetCol(displayCol);
    SetRow(row);
  }
  TCanvas& c = Canvas();
  c.Font().Assign(Font());
  const TControlStyle style = ControlLook.ControlStyle();
  const int gap = style != csClassic && style != csFlat ? 16 : ControlLook.RadioSize();
  const bool horizontal = g->CellBoolean;
  const int step = std::max(gap, c.TextHeight(u"gh"));
  const int at = horizontal ? DX : DY;
  // Strict on both sides: a point on the boundary between two items chooses neither.
  int before = 0, chosen = -1;
  for (int i = 0; i < items->Count(); ++i) {
    const int after = before + (horizontal ? c.TextWidth((*items)[i]) + gap : step);
    if (at > before && at < after) {
      chosen = i;
      break;
    }
    before = after;
  }
  if (chosen < 0) return;
  SetCells(realCol, row, (*items)[chosen]);
  SetRadioIndex(realCol, row, chosen);
  if (OnRadioClick) OnRadioClick(this, displayCol, row, chosen);
}
