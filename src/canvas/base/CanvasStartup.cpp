// Start-up of the canvas units.
#include "canvas/base/CanvasStartup.h"

#include "canvas/base/ControlClasses.h"
#include "canvas/history/ControlHistory.h"
#include "canvas/memo/FlexMemo.h"
#include "canvas/props/FlexUtils.h"
#include "canvas/props/PropHistory.h"
#include "canvas/shapes/ShapeClasses.h"

void CanvasStartup() {
  static bool started = false;
  if (started) return;
  started = true;
  // The base unit's control classes, the stream and drawing unit, then the undo, property and
  // undo-record units, the shape unit, then the memo unit.
  RegisterBaseControlClasses();
  RegisterFlexDocFormat();
  RegisterPropHistoryActions();
  RegisterControlHistoryActions();
  RegisterShapeClasses();
  RegisterMemoClass();
}
