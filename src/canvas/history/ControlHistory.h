// Undo records of the control tree that the controls open while they change: a control's
// document rectangle, its place among its siblings, and its creation and destruction. They name
// their control by identifier; the panel history finds it again for undo and redo.
#pragma once

#include "canvas/path/FlexPath.h"
#include "canvas/props/PropHistory.h"
#include "platform/gdi/Geometry.h"

#include <memory>
#include <vector>

class TFlexControl;
class TFlexPanel;
struct TFlexControlClassInfo;
using TFlexControlClass = const TFlexControlClassInfo*;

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
  virtual void OffsetUndo(const TPoint& Diff);

  TRect UndoDocRect;
  bool UndoExist = false;
};

class TDocRectHistoryAction : public TRectRecordAction {
public:
  using TRectRecordAction::TRectRecordAction;

  // Only for a control inside an update (or ending one); not beside a points record of the same
  // control in one group.
  static bool IsRecordable(TObject* Source, THistoryGroup* Parent);
  void DoRecord(TObject* Source) override;
  void Undo(TObject* Source) override;
  void Redo(TObject* Source) override;

  TRect RedoDocRect;
  bool RedoExist = false;
};

struct TPointsHistoryActionInfo {
  bool Exist = false;
  TRect DocRect;
  TPointArray Points;
  TPointTypeArray Types;
};

// The points of a control with an outline and its rectangle, before and after a change.
class TPointsHistoryAction : public TRectRecordAction {
public:
  using TRectRecordAction::TRectRecordAction;

  const TPointsHistoryActionInfo& UndoInfo() const { return FUndoInfo; }
  const TPointsHistoryActionInfo& RedoInfo() const { return FRedoInfo; }
  void OffsetUndo(const TPoint& Diff) override;
  // While the control is not resizing, the state before the change takes the rectangle the
  // control had before its current geometry change.
  void SetUndoSavedDocRect(TFlexControl& Control);

  void DoRecord(TObject* Source) override;
  void Undo(TObject* Source) override;
  void Redo(TObject* Source) override;

private:
  TPointsHistoryActionInfo FUndoInfo, FRedoInfo;
};

struct TOrderHistoryActionInfo {
  bool Exist = false;
  int Index = -1;
  std::uint32_t ParentId = 0;
  std::uint32_t LayerId = 0;
};

class TOrderHistoryAction : public TControlRecordAction {
public:
  using TControlRecordAction::TControlRecordAction;

  const TOrderHistoryActionInfo& UndoInfo() const { return FUndoInfo; }
  const TOrderHistoryActionInfo& RedoInfo() const { return FRedoInfo; }

  void DoRecord(TObject* Source) override;
  void Undo(TObject* Source) override;
  void Redo(TObject* Source) override;

private:
  TOrderHistoryActionInfo FUndoInfo, FRedoInfo;
};

// Grouping records (recorded by the panel's Group and Ungroup): the group's panel, class and
// identifier and its members' identifiers in order. The group is made again with its old
// identifier, so that later records still find it.
class TGroupUngroupHistoryAction : public TControlRecordAction {
public:
  using TControlRecordAction::TControlRecordAction;

  TFlexPanel* SourcePanel() const { return FSourcePanel; }
  TFlexControlClass GroupClass() const { return FGroupClass; }
  const std::vector<std::uint32_t>& MemberIds() const { return FMemberIds; }

protected:
  void SaveGroup(TObject* Source);
  // The members selected, grouped, and the group given the saved identifier.
  void GroupAgain();
  // The group (the source) selected alone and dissolved.
  void UngroupAgain(TObject* Source);

private:
  TFlexPanel* FSourcePanel = nullptr;
  TFlexControlClass FGroupClass = nullptr;
  std::vector<std::uint32_t> FMemberIds;
};

// Recorded after grouping; the source is the new group.
class TControlGroupHistoryAction : public TGroupUngroupHistoryAction {
public:
  using TGroupUngroupHistoryAction::TGroupUngroupHistoryAction;
  void DoRecord(TObject* Source) override { SaveGroup(Source); }
  void Undo(TObject* Source) override { UngroupAgain(Source); }
  void Redo(TObject*) override { GroupAgain(); }
};

// Recorded before a group is dissolved; the source is that group.
class TControlUngroupHistoryAction : public TGroupUngroupHistoryAction {
public:
  using TGroupUngroupHistoryAction::TGroupUngroupHistoryAction;
  void DoRecord(TObject* Source) override { SaveGroup(Source); }
  void Undo(TObject*) override { GroupAgain(); }
  void Redo(TObject* Source) override { UngroupAgain(Source); }
};

// Keeps one control whole in the canvas stream, so that undo and redo re-create it under its
// parent at its place with its identifier. The actions recorded inside are not replayed.
class TCreateDestroyHistoryGroup : public THistoryGroup {
public:
  using THistoryGroup::THistoryGroup;

  // Only for a control, and not inside another creation or destruction group.
  static bool IsRecordable(TObject* Source, THistoryGroup* Parent);

  TMemoryStream* Stream() const { return FStream.get(); }
  TFlexPanel* SourcePanel() const { return FSourcePanel; }
  std::uint32_t SourceId() const { return FSourceId; }
  std::uint32_t ParentId() const { return FParentId; }
  int ParentIndex() const { return FParentIndex; }

protected:
  void SaveIdentity(TFlexControl& Control);
  void SaveState(TFlexControl& Control);
  // Re-creates the control from the stream; null when there is none or it cannot be read.
  TFlexControl* LoadState();

private:
  std::unique_ptr<TMemoryStream> FStream;
  TFlexPanel* FSourcePanel = nullptr;
  std::uint32_t FSourceId = 0;
  std::uint32_t FParentId = 0;
  int FParentIndex = -1;
};

class TControlCreateHistoryGroup : public TCreateDestroyHistoryGroup {
public:
  using TCreateDestroyHistoryGroup::TCreateDestroyHistoryGroup;
  void DoRecord(TObject* Source) override;
  void Undo(TObject* Source) override;
  void Redo(TObject* Source) override;
};

class TControlDestroyHistoryGroup : public TCreateDestroyHistoryGroup {
public:
  using TCreateDestroyHistoryGroup::TCreateDestroyHistoryGroup;
  void DoRecord(TObject* Source) override;
  void Undo(TObject* Source) override;
  void Redo(TObject* Source) override;
};

// Start-up of the record unit: the records of the control tree and the panel's groups join the
// registry (CanvasStartup calls it).
void RegisterControlHistoryActions();
