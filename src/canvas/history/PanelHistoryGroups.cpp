// Registration of the panel's history groups.
#include "canvas/history/PanelHistoryGroups.h"

// Enters the panel's group classes in the process-wide registry of THistory, which has to happen
// before a panel operation can open one of these groups.
TFlexPanelHistoryGroup::~TFlexPanelHistoryGroup() = default;

void RegisterPanelHistoryGroups() {
  // BeginAction returns null for an unregistered class, so a new panel group needs a line here as
  // well as its declaration; otherwise its operations get no group.
  THistory::RegisterAction(HistoryActionClass<TFlexPanelHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TPanelSizeMoveHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TPanelAlignHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TPanelCreateControlsHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TPanelDestroyControlsHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TPanelUngroupControlsHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TPanelDuplicateHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TPanelCloneHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TPanelOrderHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TPanelPointsHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TPanelRerouteHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TPanelColorHistoryGroup>());
  THistory::RegisterAction(HistoryActionClass<TPanelPropsHistoryGroup>());
}
