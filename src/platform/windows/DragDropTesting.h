// Test seam of drags started by controls: the effect the stand-in drag loop
// (SetDragDropHandlerForTesting) reports for an accepted drop.
#pragma once

#include "platform/windows/DragDrop.h"

// deCopy until set; deMove lets a test run a move with its removal.
void SetDragEffectForTesting(TDropEffect Effect);

// The picture the last drag started by a control showed under the pointer: its size (0 x 0 for
// none) and its offset from the pointer.
struct TDragPictureInfo {
  int Width = 0, Height = 0;
  TPoint Offset;
};
TDragPictureInfo LastDragPictureForTesting();
