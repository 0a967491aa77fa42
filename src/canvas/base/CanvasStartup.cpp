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
  // The shape unit's control classes first, then the base unit's, the stream and drawing unit,
  // the undo, property and undo-record units, then the memo unit.
  RegisterShapeClasses();
  RegisterBaseControlClasses();
  RegisterFlexDocFormat();
  RegisterPropHistoryActions();
  RegisterControlHistoryActions();
  RegisterMemoClass();
}
