// Test seam of drags started by controls: the effect the stand-in drag loop
// (SetDragDropHandlerForTesting) reports for an accepted drop.
#pragma once

#include "platform/windows/DragDrop.h"

// deCopy until set; deMove lets a test run a move with its removal.
void SetDragEffectForTesting(TDropEffect Effect);
