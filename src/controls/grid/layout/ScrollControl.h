// TScrollControl: the thin owner-drawn scroll bar of the metro scroll type, a child of the grid.
#pragma once

#include "platform/windows/Controls.h"

class TAdvStringGrid;

enum TScrollDirection { sdVertical, sdHorizontal };

class TScrollControl : public TCustomControl {
public:
  TScrollControl() = default;
  TColor ThumbColor() const { return FColor; }
  void SetThumbColor(TColor Value);
  int ScrollWidth = 4;
  TScrollDirection Direction = sdVertical;
  // The thumb's start and length along the bar; false when the grid shows everything (no thumb)
  // or the bar has no grid.
  bool ThumbExtent(int& Start, int& Length) const;
  bool Dragging() const { return FDragging; }
  // The thumb drawn on the grid's canvas with the bar's top-left corner at (X, Y): the grid
  // paints it with its cells, so the bar shows the cells under itself and never lags a scroll.
  void PaintThumb(TCanvas& Canvas, int X, int Y) const;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  TAdvStringGrid* Grid() const;
  TColor FColor = 0xC0C0C0;
  bool FDragging = false;
  int FPressedAt = 0, FFirstAtPress = 0;
};
