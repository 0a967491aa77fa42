// Undo records of the control tree that the controls open while they change: a control's
// document rectangle, its points, its place among its siblings, and its creation and
// destruction. They name their control by identifier. Until their undo steps are filled in by
// the panel history, they are not registered, so a history records none of them.
#pragma once

#include "canvas/props/PropHistory.h"
#include "platform/gdi/Geometry.h"

class TControlRecordAction : public TIdHistoryAction {
public:
  using TIdHistoryAction::TIdHistoryAction;

protected:
  bool ProcessSource(TStream&, TObject*, bool) override { return false; }
};

// A record that keeps the control's document rectangle before the change.
class TRectRecordAction : public TControlRecordAction {
public:
  using TControlRecordAction::TControlRecordAction;
  // Moves the rectangle saved before the change by Diff.
  void OffsetUndo(const TPoint& Diff);

  TRect UndoDocRect;
  bool UndoExist = false;
};

class TDocRectHistoryAction : public TRectRecordAction {
public:
  using TRectRecordAction::TRectRecordAction;
};

class TPointsHistoryAction : public TRectRecordAction {
public:
  using TRectRecordAction::TRectRecordAction;
};

class TOrderHistoryAction : public TControlRecordAction {
public:
  using TControlRecordAction::TControlRecordAction;
};

class TCreateDestroyHistoryGroup : public THistoryGroup {
public:
  using THistoryGroup::THistoryGroup;
};

class TControlCreateHistoryGroup : public TCreateDestroyHistoryGroup {
public:
  using TCreateDestroyHistoryGroup::TCreateDestroyHistoryGroup;
};

class TControlDestroyHistoryGroup : public TCreateDestroyHistoryGroup {
public:
  using TCreateDestroyHistoryGroup::TCreateDestroyHistoryGroup;
};
