// Drag and drop between the program's windows and from other programs. A drag of ours carries its
// source object and payload to the drop target unchanged; files dragged from a file manager
// arrive as their local paths.
#pragma once

#include "platform/runtime/Object.h"
#include "platform/windows/DragPayload.h"

#include <functional>
#include <vector>

enum TDragState : int { dsDragEnter, dsDragLeave, dsDragMove };

// What a drop target is offered.
struct TDropData {
  // The object that started a drag of this program; null for a drag from elsewhere.
  TObject* Source = nullptr;
  PDragPayload Payload;
  // Local files of a drag from another program.
  std::vector<String> FileNames;
};

class TCustomControl;

// Drop effects of a finished drag.
enum TDropEffect : int { deNone = 0, deCopy = 1, deMove = 2 };
// Starts a drag of Source with Payload from a control (the press that began it is still down) and
// runs it until it is dropped or cancelled; the effect the target chose, deNone when cancelled.
// The test seam's handler stands in for the loop: an accepted drop is a copy.
TDropEffect BeginControlDrag(TCustomControl& Origin, TObject* Source, PDragPayload Payload);

// Test seam: a drag started by a window runs Handler (which may send simulated drag events to
// windows) instead of the window system's drag loop; its answer is whether a window accepted the
// drop. An empty handler restores the real loop.
void SetDragDropHandlerForTesting(std::function<bool(const TDropData& Data)> Handler);
