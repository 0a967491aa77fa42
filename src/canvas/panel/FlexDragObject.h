// TFlexDragObject: what a drag of canvas controls carries: a group of copies of the dragged
// controls. While the mouse is over a canvas window the group is shown there as a live preview
// in its active scheme; it is taken out again when the mouse leaves.
#pragma once

#include "canvas/base/FlexGroup.h"
#include "platform/runtime/Object.h"
#include "platform/windows/DragDrop.h"

class TFlexPanel;

class TFlexDragObject : public TObject {
public:
  TFlexDragObject() = default;
  // A group that is not placed in any window goes with the drag object.
  ~TFlexDragObject() override;
  TFlexDragObject(const TFlexDragObject&) = delete;
  TFlexDragObject& operator=(const TFlexDragObject&) = delete;

  TFlexGroup* DragGroup() const { return FDragGroup; }
  void SetDragGroup(TFlexGroup* Value) { FDragGroup = Value; }
  // Document offset from the group's top-left corner to the grab point.
  const TPoint& MouseDragDelta() const { return FMouseDragDelta; }
  void SetMouseDragDelta(const TPoint& Value) { FMouseDragDelta = Value; }
  // The window that made the drag object, where the group lives while it is shown nowhere.
  TFlexPanel* DefaultFlex() const { return FDefaultFlex; }
  void SetDefaultFlex(TFlexPanel* Value) { FDefaultFlex = Value; }

  // Shows the group in Flex's active scheme and layer with the grab point at the mouse (client
  // pixels of Flex).
  virtual void UpdateLink(TFlexPanel* Flex, int MouseX, int MouseY);
  // Takes the group out of the window it is shown in: parentless, unselected, without layer or
  // identifiers, at (0, 0), in DefaultFlex.
  virtual void Unlink();

private:
  TFlexGroup* FDragGroup = nullptr;
  TPoint FMouseDragDelta;
  TFlexPanel* FDefaultFlex = nullptr;
};
