// IGridCellGraphic: what the object of a ctInterface cell graphic offers the grid: its drawing,
// its size and whether it is drawn before the cell text. The graphic holds it as
// SetObject<IGridCellGraphic>; the grid does not own it.
#pragma once

#include "platform/gdi/Geometry.h"

class TAdvStringGrid;
class TCanvas;

class IGridCellGraphic {
public:
  virtual ~IGridCellGraphic() = default;
  virtual void Draw(TCanvas& Canvas, const TRect& R, TAdvStringGrid* Grid, bool Selected, int ARow, int ACol) = 0;
  virtual int ExtentX() = 0;
  virtual int ExtentY() = 0;
  virtual bool DrawBeforeText() = 0;
};
