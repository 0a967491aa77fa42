// The canvas window's undo history: sources by identifier, captions, refusals and panel groups.
#include "canvas/history/PanelHistory.h"

#include "canvas/base/Finally.h"
#include "canvas/history/ControlHistory.h"
#include "canvas/history/PanelHistoryGroups.h"
#include "canvas/panel/FlexPanel.h"
#include "canvas/props/FlexProps.h"

#include <memory>
#include <typeinfo>

namespace {
// Ties the generic history to one canvas panel. When an action is recorded, DoIsRecordable may
// refuse it, and DoSetActionSource stores the control's identifier and property name in
// identifier-based actions. On undo or redo, DoGetActionSource turns those back into a live
// object, so such a record holds no pointer that a deleted control could leave dangling. Panel
// operations bracket their records between BeginPanelGroup and EndPanelGroup, passing the same
// class to both.
template <class T>
bool ClassIs(THistoryActionClass ActionClass, THistory* History) {
  if (!ActionClass) return false;
  // Only an instance can answer a dynamic_cast, so one is built without a parent and freed on
  // return. Action constructors therefore run for mere questions too, and must not have lasting
  // effects.
  std::unique_ptr<THistoryAction> probe(ActionClass->Create(History, nullptr));
  return dynamic_cast<T*>(probe.get()) != nullptr;
}

String DisplayName(TFlexControl* Control) {
  String name = Control->Name();
  return name.empty() ? u"<" + Control->ClassName() + u">" : name;
}
}  // namespace

TFlexPanelHistory::TFlexPanelHistory(TFlexPanel* AOwner) : THistory(AOwner), FPanel(AOwner) {}

TFlexControl* TFlexPanelHistory::SourceControl(TObject* Source) {
  // A property is reached through its property list, whose owner is the control; a list without an
  // owner gives null.
  if (auto* prop = dynamic_cast<TCustomProp*>(Source))
    return prop->Owner() ? dynamic_cast<TFlexControl*>(prop->Owner()->Owner()) : nullptr;
  return dynamic_cast<TFlexControl*>(Source);
}

void TFlexPanelHistory::SourceInfo(TObject* Source, std::uint32_t& Id, String& PropName) {
  // Identifier 0 with an empty name is the result for a source that leads to no control.
  Id = 0;
  PropName.clear();
  TFlexControl* control = SourceControl(Source);
  if (!control) return;
  Id = control->ID();
  if (auto* prop = dynamic_cast<TCustomProp*>(Source)) PropName = prop->Name();
}

THistoryGroup* TFlexPanelHistory::BeginPanelGroup(THistoryActionClass GroupClass) {
  // An operation started inside another opens no group of its own and gets null.
  if (GroupLevel() != 0) return nullptr;
  return dynamic_cast<THistoryGroup*>(BeginAction(GroupClass, FPanel, 0, true));
}

bool TFlexPanelHistory::EndPanelGroup(THistoryActionClass GroupClass) {
  if (!GroupClass || ActionIndex() < 0 || ActionIndex() >= ActionCount()) return false;
  // The class check keeps an operation whose group was refused from closing an enclosing group of
  // another class.
  if (Actions(ActionIndex())->ActionClass() != GroupClass) return false;
  return EndAction();
}

bool TFlexPanelHistory::RecordSelectedAsNew() {
  if (FPanel->SelectedCount() == 0) return false;
  THistoryActionClass group = HistoryActionClass<TPanelCreateControlsHistoryGroup>();
  BeginPanelGroup(group);
  // Closes the group on every way out, including the early return below and an exception.
  TFinally end{[&] { EndPanelGroup(group); }};
  TFlexCustomScheme* scheme = FPanel->Selected(0)->ParentScheme();
  if (!scheme) return true;
  TPaintOrder order;
  scheme->CreatePaintOrder(order);
  // Each layer is a chain of indexes into ControlRefs that ends at a negative Next. Only the
  // scheme of the first selected control is walked, so selected controls outside its paint order
  // are not recorded.
  for (const TPaintOrder::TLayerRef& layer : order.LayerRefs)
    for (int i = layer.First; i >= 0; i = order.ControlRefs[i].Next) {
      TFlexControl* c = order.ControlRefs[i].Control;
      if (FPanel->IsSelected(c)) RecordAction(HistoryActionClass<TControlCreateHistoryGroup>(), c);
    }
  return true;
}

bool TFlexPanelHistory::Undo() {
  FPanel->BeginSelectionUpdate(false, nullptr);
  // The selection update is closed even when the base call throws.
  TFinally end{[this] { FPanel->EndSelectionUpdate(false, nullptr); }};
  return THistory::Undo();
}

bool TFlexPanelHistory::Redo() {
  FPanel->BeginSelectionUpdate(false, nullptr);
  TFinally end{[this] { FPanel->EndSelectionUpdate(false, nullptr); }};
  return THistory::Redo();
}

void TFlexPanelHistory::DoChange() {
  // Listeners are not told of changes while the panel is being torn down.
  if (FPanel->Destroying()) return;
  THistory::DoChange();
}

TObject* TFlexPanelHistory::DoGetActionSource(THistoryAction* Action, bool& Enabled) {
  // An assigned handler replaces the whole lookup below.
  if (OnGetActionSource) return THistory::DoGetActionSource(Action, Enabled);
  TObject* source = nullptr;
  if (dynamic_cast<TPropHistoryGroup*>(Action)) {
    Enabled = true;
    return nullptr;
  }
  if (auto* id = dynamic_cast<TIdHistoryAction*>(Action)) {
    TFlexControl* control = FPanel->FindControlByID(id->SourceId());
    source = control;
    // A property is looked up by name on the control found; if the control is gone, source stays
    // null and the action ends up disabled.
    if (control && dynamic_cast<TPropHistoryAction*>(Action)) source = control->Props()->GetPropByName(id->SourcePropName());
  } else if (auto* cd = dynamic_cast<TCreateDestroyHistoryGroup*>(Action)) {
    // Enabled even when the control is not found: undoing a deletion starts precisely with the
    // control absent.
    Enabled = true;
    return cd->SourcePanel() ? cd->SourcePanel()->FindControlByID(cd->SourceId()) : nullptr;
  } else if (auto* group = dynamic_cast<TFlexPanelHistoryGroup*>(Action)) {
    source = group->SourcePanel();
  }
  // Grouping actions may run without a source; the others that get here need one.
  Enabled = dynamic_cast<TGroupUngroupHistoryAction*>(Action) != nullptr || source != nullptr;
  return source;
}

void TFlexPanelHistory::DoSetActionSource(THistoryAction* Action, TObject* Source) {
  if (auto* id = dynamic_cast<TIdHistoryAction*>(Action)) {
    std::uint32_t sourceId = 0;
    String propName;
    SourceInfo(Source, sourceId, propName);
    id->SetSourceId(sourceId);
    id->SetSourcePropName(propName);
  } else if (auto* group = dynamic_cast<TFlexPanelHistoryGroup*>(Action)) {
    // A source that is not a panel leaves the group's stored panel unchanged.
    if (auto* panel = dynamic_cast<TFlexPanel*>(Source)) group->SetSourcePanel(panel);
  }
  THistory::DoSetActionSource(Action, Source);
}

void TFlexPanelHistory::DoGetActionCaption(THistoryAction* Action, TObject* Source, String& Caption) {
  THistory::DoGetActionCaption(Action, Source, Caption);
  // A caption supplied by the base call wins over the defaults below.
  if (!Caption.empty()) return;
  TFlexControl* control = SourceControl(Source);
  auto* prop = dynamic_cast<TCustomProp*>(Source);
  if (dynamic_cast<TPropHistoryAction*>(Action) && prop) {
    // Property Width of a control named Box1 gives "Change Box1.Width property"; without a control
    // it is "Change Width property".
    Caption = u"Change " + (control ? DisplayName(control) + u"." : String()) + prop->Name() + u" property";
    return;
  }
  if (dynamic_cast<TPropHistoryGroup*>(Action)) {
    Caption = u"Change control(s) properties";
    return;
  }
  // SourceControl also resolves a property to its control, so prop is tested to admit only sources
  // that are controls themselves.
  if (control && !prop) {
    if (dynamic_cast<TDocRectHistoryAction*>(Action)) {
      Caption = u"Change " + DisplayName(control) + u" size/position";
      return;
    }
    if (dynamic_cast<TOrderHistoryAction*>(Action)) {
      Caption = u"Change " + DisplayName(control) + u" order";
      return;
    }
    if (dynamic_cast<TPointsHistoryAction*>(Action)) {
      Caption = u"Change " + DisplayName(control) + u" points";
      return;
    }
  }
  struct TCaption {
    const std::type_info& Type;
    const char16_t* Text;
  };
  static const TCaption kGroups[] = {
      {typeid(TPanelSizeMoveHistoryGroup), u"Size/move control(s)"},
      {typeid(TPanelAlignHistoryGroup), u"Align control(s)"},
      {typeid(TPanelCreateControlsHistoryGroup), u"Create control(s)"},
      {typeid(TPanelDestroyControlsHistoryGroup), u"Delete control(s)"},
      {typeid(TControlGroupHistoryAction), u"Group controls"},
      {typeid(TControlUngroupHistoryAction), u"Ungroup control"},
      {typeid(TPanelUngroupControlsHistoryGroup), u"Ungroup control(s)"},
      {typeid(TPanelDuplicateHistoryGroup), u"Duplicate control(s)"},
      {typeid(TPanelCloneHistoryGroup), u"Clone control(s)"},
      {typeid(TPanelOrderHistoryGroup), u"Change control(s) order"},
      {typeid(TPanelPointsHistoryGroup), u"Change control(s) points"},
      {typeid(TPanelRerouteHistoryGroup), u"Reroute control(s)"},
      {typeid(TPanelColorHistoryGroup), u"Change control(s) color"},
      {typeid(TPanelPropsHistoryGroup), u"Change control(s) properties"},
  };
  for (const TCaption& c : kGroups)
    if (typeid(*Action) == c.Type) {
      Caption = c.Text;
      return;
    }
  if (control && !prop) {
    if (dynamic_cast<TControlCreateHistoryGroup*>(Action))
      Caption = u"Create " + DisplayName(control) + u" control";
    else if (dynamic_cast<TControlDestroyHistoryGroup*>(Action))
      Caption = u"Destroy " + DisplayName(control) + u" control";
  }
}

bool TFlexPanelHistory::DoIsRecordable(THistoryActionClass& ActionClass, TObject*& Source, THistoryGroup* Parent) {
  // The base call comes first because it takes the class and source by reference and may replace
  // them; the checks below must judge the final values.
  if (!THistory::DoIsRecordable(ActionClass, Source, Parent)) return false;
  if (ClassIs<TIdHistoryAction>(ActionClass, this)) {
    // A control halfway through creation or destruction is refused as a source. A property source
    // fails this cast and goes on to the next check.
    if (auto* control = dynamic_cast<TFlexControl*>(Source))
      if (control->State().Has(fsCreating) || control->State().Has(fsDestroying)) return false;
  }
  if (ClassIs<TPropHistoryAction>(ActionClass, this)) {
    auto* prop = dynamic_cast<TCustomProp*>(Source);
    TFlexControl* control = prop ? SourceControl(prop) : nullptr;
    if (control) {
      if (control->State().Has(fsLoading)) return false;
      // During an update, changes to the four position and size properties are refused, while the
      // control's other properties can still be recorded.
      if (control->UpdateCounter() > 0 && (prop == control->LeftProp() || prop == control->TopProp() ||
                                           prop == control->WidthProp() || prop == control->HeightProp()))
        return false;
    }
  }
  return true;
}

bool TFlexPanelHistory::DoIsSame(THistoryAction* ExistedAction, THistoryActionClass NewActionClass, TObject* NewSource) {
  if (THistory::DoIsSame(ExistedAction, NewActionClass, NewSource)) return true;
  auto* id = dynamic_cast<TIdHistoryAction*>(ExistedAction);
  // Comparing pointers is enough, as HistoryActionClass yields one static instance per class.
  if (!id || ExistedAction->ActionClass() != NewActionClass) return false;
  std::uint32_t sourceId = 0;
  String propName;
  SourceInfo(NewSource, sourceId, propName);
  // Two changes to Width of control 7 match; Width and then Height of control 7 do not, nor does
  // Width of control 8.
  return id->SourceId() == sourceId && id->SourcePropName() == propName;
}
