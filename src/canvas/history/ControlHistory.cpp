// Undo records of the control tree.
#include "canvas/history/ControlHistory.h"

void TDocRectHistoryAction::OffsetUndo(const TPoint& Diff) {
  if (UndoExist) UndoDocRect = UndoDocRect.Offset(Diff.X, Diff.Y);
}

void TPointsHistoryAction::OffsetUndo(const TPoint& Diff) {
  if (UndoExist) UndoDocRect = UndoDocRect.Offset(Diff.X, Diff.Y);
}
