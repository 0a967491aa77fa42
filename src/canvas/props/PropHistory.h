// Undo records of property changes: TIdHistoryAction names its source by control identifier
// and property name; TPropHistoryAction keeps one property's value before and after as text
// streams; TPropHistoryGroup is a group that vanishes when nothing was recorded in it.
#pragma once

#include "canvas/history/History.h"

#include <cstdint>

class TIdHistoryAction : public THistoryStreamAction {
public:
  using THistoryStreamAction::THistoryStreamAction;

  std::uint32_t SourceId() const { return FSourceId; }
  void SetSourceId(std::uint32_t Value) { FSourceId = Value; }
  const String& SourcePropName() const { return FSourcePropName; }
  void SetSourcePropName(String Value) { FSourcePropName = std::move(Value); }

  // An action whose control has no identifier records nothing.
  void BeginRecord(TObject* Source) override;

private:
  std::uint32_t FSourceId = 0;
  String FSourcePropName;
};

class TPropHistoryAction : public TIdHistoryAction {
public:
  using TIdHistoryAction::TIdHistoryAction;

protected:
  // Saves the property (a TCustomProp source) with ForceSave, or loads it back with read-only
  // properties writable during undo and redo. False for any other source.
  bool ProcessSource(TStream& Stream, TObject* Source, bool Loading) override;
};

class TPropHistoryGroup : public THistoryGroup {
public:
  TPropHistoryGroup(THistory* AOwner, THistoryGroup* AParent) : THistoryGroup(AOwner, AParent) {
    SetDestroyIfEmpty(true);
  }
};

// Start-up of the property unit: its undo records join the registry (CanvasStartup calls it).
void RegisterPropHistoryActions();
