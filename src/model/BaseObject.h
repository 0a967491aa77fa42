// The base of photos and memos: a rectangle on the page and the canvas control showing it.
#pragma once

#include "model/CanvasOwner.h"
#include "model/List.h"

class TQB_BaseObject {
public:
  TQB_BaseObject() = default;
  ~TQB_BaseObject() = default;
  TQB_BaseObject(const TQB_BaseObject&) = delete;
  TQB_BaseObject& operator=(const TQB_BaseObject&) = delete;

  // Canvas document units.
  int Width = 0;
  int Top = 0;
  int Height = 0;
  int Left = 0;

  // The control showing the object, or nullptr; set by the main window through the
  // subclass, which says who owns it.
  TFlexControl* FlexControl() const { return FFlexControl; }

  // The object's place among its page's objects on the page's canvas when that canvas was last
  // given up, or on the canvas of the set an undo replaced; -1 when none: the canvas made again
  // stacks them as they were. For the session only: the album file does not store the stacking.
  int StackPlace = -1;

protected:
  TFlexControl* FFlexControl = nullptr;
};

// A non-owning list of photos and memos, e.g. a selection.
class TQB_BaseObjects : public TQB_List<TQB_BaseObject> {};
