// Undo records of the control tree.
#include "canvas/history/ControlHistory.h"

void TRectRecordAction::OffsetUndo(const TPoint& Diff) {
  if (UndoExist) UndoDocRect = UndoDocRect.Offset(Diff.X, Diff.Y);
}
