// Property undo records and their registration.
#include "canvas/props/PropHistory.h"

#include "canvas/props/FlexProps.h"

void TIdHistoryAction::BeginRecord(TObject* Source) {
  THistoryStreamAction::BeginRecord(Source);
  // Runs after the base call, which may have started recording; identifier 0 names no control.
  if (State() == hsRecord && FSourceId == 0) SetState(hsIdle);
}

bool TPropHistoryAction::ProcessSource(TStream& Stream, TObject* Source, bool Loading) {
  auto* prop = dynamic_cast<TCustomProp*>(Source);
  if (!prop || !prop->Owner()) return false;
  TPropList* list = prop->Owner();
  list->SetHistoryStateForList(Owner()->State());
  // The destructor puts the list back to idle on every way out, including an exception from the
  // filer.
  struct TResetState {
    TPropList* list;
    ~TResetState() { list->SetHistoryStateForList(hsIdle); }
  } reset{list};
  TFlexFiler filer(Stream);
  if (Loading) {
    // LoadProperty expects the property's first line already read, so it is taken from the stream
    // here.
    String line;
    filer.LoadStr(line);
    return list->LoadProperty(filer, line, false) != nullptr;
  }
  return list->SaveProperty(filer, prop, String(), prop->Name(), true);
}

void RegisterPropHistoryActions() {
  THistory::RegisterAction(HistoryActionClass<TPropHistoryAction>());
  THistory::RegisterAction(HistoryActionClass<TPropHistoryGroup>());
}
