// TFlexPanelHistory: the undo history of one canvas window. Records name their controls by
// identifier and property name, so they find them again after a control was destroyed and
// re-created; undo and redo run inside one selection update of the window.
#pragma once

#include "canvas/history/History.h"

#include <cstdint>

class TFlexControl;
class TFlexPanel;

class TFlexPanelHistory : public THistory {
public:
  explicit TFlexPanelHistory(TFlexPanel* AOwner);

  TFlexPanel* Owner() const { return FPanel; }

  // The control a source stands for: a property's control, a control itself, else null.
  static TFlexControl* SourceControl(TObject* Source);
  static void SourceInfo(TObject* Source, std::uint32_t& Id, String& PropName);

  // Opens a panel group when no group is open; null otherwise.
  THistoryGroup* BeginPanelGroup(THistoryActionClass GroupClass);
  // Ends the action at ActionIndex when it is of GroupClass.
  bool EndPanelGroup(THistoryActionClass GroupClass);
  // Records the selected controls, in paint order, as created; false when nothing is selected.
  bool RecordSelectedAsNew();

  bool Undo() override;
  bool Redo() override;

  TObject* DoGetActionSource(THistoryAction* Action, bool& Enabled) override;
  void DoSetActionSource(THistoryAction* Action, TObject* Source) override;
  void DoGetActionCaption(THistoryAction* Action, TObject* Source, String& Caption) override;
  bool DoIsRecordable(THistoryActionClass& ActionClass, TObject*& Source, THistoryGroup* Parent) override;
  bool DoIsSame(THistoryAction* ExistedAction, THistoryActionClass NewActionClass, TObject* NewSource) override;
  void DoChange() override;

private:
  TFlexPanel* FPanel;
};
