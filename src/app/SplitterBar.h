// A vertical bar between two panes: dragging it reports the new left-pane width.
#pragma once

#include "platform/windows/Controls.h"

#include <functional>

class TSplitterBar : public TCustomControl {
public:
  TSplitterBar() { SetCursor(crHSplit); }
  // The drag moved the bar by dx pixels from where it was pressed.
  std::function<void(int dx)> OnMoved;

protected:
  void MouseDown(TMouseButton button, TShiftState, int x, int) override {
    if (button == TMouseButton::mbLeft) FDragX = x, FDragging = true;
  }
  void MouseMove(TShiftState, int x, int) override {
    if (FDragging && x != FDragX && OnMoved) OnMoved(x - FDragX);
  }
  void MouseUp(TMouseButton, TShiftState, int, int) override { FDragging = false; }

private:
  int FDragX = 0;
  bool FDragging = false;
};
