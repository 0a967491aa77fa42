// Drops onto a control's window: while a drop target is registered the window takes drags, and
// what each offers reaches the target as TDropData in client pixels.
#pragma once

#include "platform/windows/DragDrop.h"

#include <functional>

class TCustomControl;

// Key state and effects of a drag over a registered window.
struct TDragInfo {
  bool Control = false;      // Ctrl held
  bool CanMove = true;       // the source offers a move
};

struct TControlDropTarget {
  // A drag entering, moving over or leaving; the effect a drop there would have (deNone refuses).
  std::function<TDropEffect(const TDropData& Data, TDragState State, int X, int Y, TDragInfo Info)> OnDragOver;
  // The drop; the effect it had.
  std::function<TDropEffect(const TDropData& Data, int X, int Y, TDragInfo Info)> OnDragDrop;
};

// Registers Target (owned by the caller, which revokes it before it goes) with Control's window.
void RegisterDropTarget(TCustomControl& Control, TControlDropTarget* Target);
void RevokeDropTarget(TCustomControl& Control);

// Test seam: a drag entering the control's window at (X, Y), moving there, then dropped; the
// effect of the drop, deNone when it was refused.
TDropEffect SimulateControlDrop(TCustomControl& Control, const TDropData& Data, int X, int Y, bool Ctrl = false);
