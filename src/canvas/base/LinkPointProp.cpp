// TLinkPointProp: attaching, moving and detaching a connector end.
#include "canvas/base/LinkPointProp.h"

#include "canvas/base/FlexControl.h"

namespace {
const char16_t kSCantCreateLinkProp[] = u"Can't create link prop";
}  // namespace

TLinkPointProp::TLinkPointProp(TPropList* AOwner, const String& AName) : TLinkProp(AOwner, AName) {
  FConnector = AOwner ? dynamic_cast<TFlexControl*>(AOwner->Owner()) : nullptr;
  if (!FConnector) throw Exception(kSCantCreateLinkProp);
}

TLinkPointProp::~TLinkPointProp() {
  if (LinkedControl()) LinkedControl()->RemoveLinkPoint(&FLinkPoint);
}

bool TLinkPointProp::SetLink(TFlexControl* Control, TCustomProp*) {
  if (Control == LinkedControl() || Control == FConnector) return false;
  // A control being freed has dropped its ends already and takes no new one.
  if (Control && Control->State().Has(fsDestroying)) return false;
  // A container of the connector moves it along: a link to it would route the connector after
  // itself, and the container's end would outlive the connector freed with it.
  for (TFlexControl* p = FConnector->Parent(); p && Control; p = p->Parent())
    if (p == Control) return false;
  if (LinkedControl()) LinkedControl()->RemoveLinkPoint(&FLinkPoint);
  bool result = TLinkProp::SetLink(Control, nullptr);
  if (Control) {
    Control->AddLinkPoint(&FLinkPoint);
    FSavedRect = Control->DocRect();
  }
  return result;
}

void TLinkPointProp::LinkedNotify(TNotifyLink* Sender, TNotifyLink* Source, const TNotifyLinkInfo& Info) {
  if (Info.Code == ncControlNotify && Info.ControlNotify == fnLinkPoints) {
    if (FLinkPoint == FSavedPoint) return;
    FSavedPoint = FLinkPoint;
  }
  TLinkProp::LinkedNotify(Sender, Source, Info);
}

void TLinkPointProp::SetLinkPoint(const TPoint& Value) {
  if (Value == FLinkPoint || IsReadOnly()) return;
  // Moving the point records no undo step of its own.
  SkipHistoryAction = true;
  try {
    DoBeforeChanged();
  } catch (...) {
    SkipHistoryAction = false;
    throw;
  }
  SkipHistoryAction = false;
  FLinkPoint = Value;
  if (LinkedControl())
    LinkedControl()->DoNotify(fnLinkPoints);
  else
    LinkedNotify(NotifyLink(), NotifyLink(), {ncControlNotify, 0, 0, nullptr, FConnector, fnLinkPoints});
  DoChanged();
}
