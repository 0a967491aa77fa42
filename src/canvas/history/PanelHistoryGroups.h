// Groups of the canvas panel's undo history, one class per kind of panel operation. A panel
// group in which nothing was recorded vanishes when it ends.
#pragma once

#include "canvas/history/History.h"

class TFlexPanel;

class TFlexPanelHistoryGroup : public THistoryGroup {
public:
  TFlexPanelHistoryGroup(THistory* AOwner, THistoryGroup* AParent) : THistoryGroup(AOwner, AParent) {
    SetDestroyIfEmpty(true);
  }
  ~TFlexPanelHistoryGroup() override;
  // The panel the group belongs to; not owned.
  TFlexPanel* SourcePanel() const { return FSourcePanel; }
  void SetSourcePanel(TFlexPanel* Value) { FSourcePanel = Value; }

private:
  TFlexPanel* FSourcePanel = nullptr;
};

#define QB_PANEL_HISTORY_GROUP(Name)                          \
  class Name : public TFlexPanelHistoryGroup {                \
  public:                                                     \
    using TFlexPanelHistoryGroup::TFlexPanelHistoryGroup;     \
  };

QB_PANEL_HISTORY_GROUP(TPanelSizeMoveHistoryGroup)
QB_PANEL_HISTORY_GROUP(TPanelAlignHistoryGroup)
QB_PANEL_HISTORY_GROUP(TPanelCreateControlsHistoryGroup)
QB_PANEL_HISTORY_GROUP(TPanelDestroyControlsHistoryGroup)
QB_PANEL_HISTORY_GROUP(TPanelUngroupControlsHistoryGroup)
QB_PANEL_HISTORY_GROUP(TPanelDuplicateHistoryGroup)
QB_PANEL_HISTORY_GROUP(TPanelCloneHistoryGroup)
QB_PANEL_HISTORY_GROUP(TPanelOrderHistoryGroup)
QB_PANEL_HISTORY_GROUP(TPanelPointsHistoryGroup)
QB_PANEL_HISTORY_GROUP(TPanelRerouteHistoryGroup)
QB_PANEL_HISTORY_GROUP(TPanelColorHistoryGroup)
QB_PANEL_HISTORY_GROUP(TPanelPropsHistoryGroup)

#undef QB_PANEL_HISTORY_GROUP

// Registers the panel groups with THistory. Runs at start-up of any program that uses them;
// calling it again is harmless.
void RegisterPanelHistoryGroups();
