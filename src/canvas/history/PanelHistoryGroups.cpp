// Registration of the panel's history groups.
#include "canvas/history/PanelHistoryGroups.h"

// Out of line so that the class's users link this file and its start-up registration.
TFlexPanelHistoryGroup::~TFlexPanelHistoryGroup() = default;

void RegisterPanelHistoryGroups() {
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

namespace {
const bool registered = (RegisterPanelHistoryGroups(), true);
}  // namespace
