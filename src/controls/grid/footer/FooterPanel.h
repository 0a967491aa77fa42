// TFooterPanel: the strip at the bottom of the grid that shows the floating footer.
#pragma once

#include "platform/windows/Controls.h"

class TAdvStringGrid;

class TFooterPanel : public TCustomControl {
public:
  explicit TFooterPanel(TAdvStringGrid* Grid) : FGrid(Grid) {}
  // The grid's column under a strip point: the fixed columns, then the columns from the left
  // column on; -1 beyond the last.
  int ColumnAt(int X) const;
  // The width the columns in view take (fixed columns and the columns from the left column).
  int FooterWidth() const;

protected:
  void Paint() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void PaintLastRow(TCanvas& Canvas);
  TAdvStringGrid* FGrid;
};
