// THeaderDragButton: the picture of a column header while the header is dragged: the grid's
// fixed-cell frame with the header's caption (mini-HTML when it holds a closing tag).
#pragma once

#include "platform/windows/Controls.h"

class TAdvStringGrid;

class THeaderDragButton : public TCustomControl {
public:
  // Grid: whose cell frame and images are drawn (not owned); ACol the dragged header's column.
  THeaderDragButton(TAdvStringGrid* Grid, int ACol);
  String Caption;
  bool Flat = false;

protected:
  void Paint() override;

private:
  TAdvStringGrid* FGrid;
  int FCol;
};
