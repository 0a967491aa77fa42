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
