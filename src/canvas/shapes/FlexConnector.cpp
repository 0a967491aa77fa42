// TFlexConnector: link properties, blocking of the rectangle and re-routing.
#include "canvas/shapes/FlexConnector.h"

#include "canvas/base/Finally.h"
#include "canvas/base/LinkPointProp.h"
#include "canvas/history/PanelHistory.h"
#include "canvas/history/PanelHistoryGroups.h"
#include "canvas/panel/FlexPanel.h"

void TFlexConnector::CreateProperties() {
  TFlexCurve::CreateProperties();
  FRerouteModeProp = new TEnumProp(Props(), u"RerouteMode");
  // The order is the meaning: the item index is the mode, read back by RerouteMode() and written
  // by SetRerouteMode through a plain cast.
  for (const char16_t* item : {u"Always", u"AsNeeded", u"Never"}) FRerouteModeProp->AddItem(item);
  FOrtogonalProp = new TBoolProp(Props(), u"Ortogonal");
  FLinkAProp = new TLinkPointProp(Props(), u"LinkA");
  FLinkBProp = new TLinkPointProp(Props(), u"LinkB");
  FMinimalGapProp = new TIntProp(Props(), u"MinimalGap");
  FMinimalGapProp->SetStyle({psVisible, psNonVisual, psScalable});
  for (TLinkPointProp* link : {FLinkAProp, FLinkBProp})
    link->OnLinkedNotify = [this](TNotifyLink*, TNotifyLink*, const TNotifyLinkInfo& Info) { LinkedNotify(Info); };
}

void TFlexConnector::ControlCreate() {
  TFlexCurve::ControlCreate();
  // Three points on one spot are the starting state that Reroute recognises by its zero size. They
  // are set before Ortogonal, whose change can already start a reroute.
  SetPointsEx({{0, 0}, {0, 0}, {0, 0}}, {ptNode, ptNode, ptEndNode});
  FOrtogonalProp->SetValue(true);
}

void TFlexConnector::ControlDestroy() {
  FLinkAProp->SetLinkedControl(nullptr);
  FLinkBProp->SetLinkedControl(nullptr);
  TFlexCurve::ControlDestroy();
}

TRerouteMode TFlexConnector::RerouteMode() const {
  int index = FRerouteModeProp->EnumIndex();
  return index == 1 ? rmAsNeeded : index == 2 ? rmNever : rmAlways;
}

void TFlexConnector::SetRerouteMode(TRerouteMode Value) { FRerouteModeProp->SetEnumIndex(static_cast<int>(Value)); }

bool TFlexConnector::HasLinks() const { return FLinkAProp->LinkedControl() || FLinkBProp->LinkedControl(); }

bool TFlexConnector::IsLoadingNow() const {
  return FState.Has(fsLoading) || Props()->DataMode() == plmLoading || IsLoadingInOwner();
}

void TFlexConnector::GetLinkProps(TLinkPointProp*& LinkA, TLinkPointProp*& LinkB) {
  LinkA = FLinkAProp;
  LinkB = FLinkBProp;
}

// ---- blocking ------------------------------------------------------------------------------

void TFlexConnector::SetBlocked(bool Value) {
  // While the connector moves along with the whole selection, a request to block turns into
  // unblocking.
  if (FInTransformation) Value = false;
  if (Value == FBlocked) return;
  FBlocked = Value;
  // Read-only makes direct writes to these four properties do nothing, while the FBlocked tests
  // below stop the moves and resizes that arrive as calls.
  for (TIntProp* p : {FLeftProp, FTopProp, FWidthProp, FHeightProp})
    p->SetStyle(Value ? p->Style().With(psReadOnly) : p->Style().Without(psReadOnly));
}

// Pairs may nest: only the step from 0 to 1 opens the rectangle, and only the step from 1 to 0
// closes it again. A surplus EndLinkUpdate is ignored.
void TFlexConnector::BeginLinkUpdate() {
  if (FLinkUpdateCount == 0 && HasLinks()) SetBlocked(false);
  ++FLinkUpdateCount;
}

void TFlexConnector::EndLinkUpdate() {
  if (FLinkUpdateCount <= 0) return;
  if (--FLinkUpdateCount == 0 && HasLinks()) SetBlocked(true);
}

void TFlexConnector::SetDocRect(const TRect& Value) {
  if (!FBlocked) TFlexCurve::SetDocRect(Value);
}

void TFlexConnector::DoTranslate(const TTranslateInfo& TranslateInfo) {
  if (!FBlocked) TFlexCurve::DoTranslate(TranslateInfo);
}

void TFlexConnector::MirrorInResize(bool HMirror, bool VMirror) {
  if (!FBlocked) TFlexCurve::MirrorInResize(HMirror, VMirror);
}

void TFlexConnector::BeginSelectionTransformation() {
  if (FInTransformation) return;
  // A free end does not count against it: with A linked to a selected control and B unlinked, the
  // connector moves along as a whole. If B is linked to an unselected control, the base class
  // handles the start instead.
  bool all = HasLinks() && FOwner;
  for (TLinkPointProp* link : {FLinkAProp, FLinkBProp})
    if (TFlexControl* target = link->LinkedControl()) all = all && FOwner->IsSelected(target);
  FInTransformation = all;
  if (FInTransformation)
    SetBlocked(false);
  else
    TFlexCurve::BeginSelectionTransformation();
}

void TFlexConnector::EndSelectionTransformation() {
  if (!FInTransformation) return;
  // The flag has to go first, since SetBlocked turns true into false as long as it is set.
  FInTransformation = false;
  if (HasLinks()) SetBlocked(true);
}

// ---- re-routing ----------------------------------------------------------------------------

void TFlexConnector::Reroute() {
  THistory* history = FOwner ? FOwner->History() : nullptr;
  // During an undo the history restores the points itself, so a new route would overwrite what it
  // puts back.
  if (history && history->State() >= hsUndo) return;
  auto* panelHistory = dynamic_cast<TFlexPanelHistory*>(history);
  THistoryActionClass group = HistoryActionClass<TPanelRerouteHistoryGroup>();
  bool grouped = panelHistory && panelHistory->BeginPanelGroup(group);
  TFinally endGroup{[&] {
    if (grouped) panelHistory->EndPanelGroup(group);
  }};
  TConnectorRouteParams params;
  TFlexControl* a = FLinkAProp->LinkedControl();
  TFlexControl* b = FLinkBProp->LinkedControl();
  params.SameControl = a == b;
  params.MinimalGap = FMinimalGapProp->Value() != 0 ? FMinimalGapProp->Value() : FOwner ? FOwner->ConnectorsMinGap() : 0;
  params.Mode = RerouteMode();
  params.Ortogonal = Ortogonal();
  // The router works relative to the connector's left top corner: with the rectangle at (100, 50),
  // a link point at (130, 90) becomes (30, 40). A free end gets an empty range at its own point.
  TRect r0 = DocRect();
  auto relative = [&](const TPoint& p) { return TPoint{p.X - r0.Left, p.Y - r0.Top}; };
  params.LinkPointA = relative(FLinkAProp->LinkPoint());
  params.LinkPointB = relative(FLinkBProp->LinkPoint());
  auto range = [&](TFlexControl* target, const TPoint& point) {
    return target ? target->DocRect().Offset(-r0.Left, -r0.Top) : TRect{point.X, point.Y, point.X, point.Y};
  };
  params.RangeA = range(a, params.LinkPointA);
  params.RangeB = range(b, params.LinkPointB);
  RecordPointsAction();
  TPointArray points;
  TPointTypeArray types;
  GetPointsEx(points, types);
  if (HasLinks()) {
    if (!RouteConnectorPath(points, types, params)) return;
  } else {
    if (points.size() < 2) {
      points.assign(2, TPoint{});
      types = {ptNode, ptEndNode};
    }
    points.front() = params.LinkPointA;
    // Applies to the state left by ControlCreate: the middle point joins A, so link points (0, 0)
    // and (50, 20) give (0, 0), (0, 0), (50, 20).
    if (points.size() == 3 && Width() == 0 && Height() == 0) points[1] = params.LinkPointA;
    points.back() = params.LinkPointB;
  }
  SetPointsEx(points, types);
}

void TFlexConnector::LinkedNotify(const TNotifyLinkInfo& Info) {
  // FLinkPointsIniting marks link points that DoNotify is just copying from the curve; routing on
  // those would change the curve being read. The mode is not tested here but handed to the router
  // in params.
  if (Info.Code != ncControlNotify || FInTransformation || FLinkPointsIniting || PointCount() < 2) return;
  if (Info.ControlNotify == fnRect || Info.ControlNotify == fnLinkPoints) Reroute();
}

void TFlexConnector::ConnectorsMinGapChanged() {
  if (FMinimalGapProp->Value() == 0 && RerouteMode() != rmNever) Reroute();
}

void TFlexConnector::PointsChanged() {
  // The base class may change the rectangle to fit the points, which a linked connector would
  // refuse while blocked.
  BeginLinkUpdate();
  TFinally end{[this] { EndLinkUpdate(); }};
  TFlexCurve::PointsChanged();
}

void TFlexConnector::DoNotify(TFlexNotify Notify) {
  if ((Notify == fnEditPoints || Notify == fnLoaded) && !FInTransformation && PointCount() >= 2 && FLinkAProp) {
    FLinkPointsIniting = true;
    TFinally done{[this] { FLinkPointsIniting = false; }};
    TRect doc = DocRect();
    TPoint first = GetPoint(0), last = GetPoint(PointCount() - 1);
    // Curve points are relative to the rectangle, link points are in document coordinates; this
    // reverses the conversion made in Reroute.
    FLinkAProp->SetLinkPoint({first.X + doc.Left, first.Y + doc.Top});
    FLinkBProp->SetLinkPoint({last.X + doc.Left, last.Y + doc.Top});
  }
  TFlexCurve::DoNotify(Notify);
}

int TFlexConnector::InsertPoint(int Index, const TPoint& Point) {
  int result = TFlexCurve::InsertPoint(Index, Point);
  auto* panel = dynamic_cast<TFlexPanel*>(FOwner);
  // With rmAlways the next reroute could discard a point placed by hand, so the mode is switched
  // to rmNever.
  if (panel && panel->ToolMode() == ftmCurveContinue && RerouteMode() == rmAlways) SetRerouteMode(rmNever);
  return result;
}

void TFlexConnector::GetCurveContinueInfo(TCurveContinueInfo& Info) {
  TFlexCurve::GetCurveContinueInfo(Info);
  TLinkPointProp* end = Info.LastIndex == 0 ? FLinkAProp : FLinkBProp;
  Info.Continuable = !end->LinkedControl() || RerouteMode() != rmAlways;
}

// ---- property events -----------------------------------------------------------------------

void TFlexConnector::PropChanged(TObject* Sender, TCustomProp* Prop) {
  // A change can be reported while CreateProperties is still running, before these pointers are
  // set.
  if (FOrtogonalProp) {
    bool loading = IsLoadingNow();
    if (Prop == FMinimalGapProp) {
      if (FMinimalGapProp->Value() < 0) {
        FMinimalGapProp->SetValue(0);
      } else if (RerouteMode() != rmNever && !loading) {
        Reroute();
      }
    } else if ((Prop == FOrtogonalProp || (Prop == FRerouteModeProp && !loading)) && RerouteMode() != rmNever &&
               !FInTransformation && !loading) {
      Reroute();
    } else if ((Prop == FLinkAProp || Prop == FLinkBProp) && !FInTransformation) {
      // Not held back during loading: the rectangle is blocked as soon as a link is present, and
      // opened when neither end has one.
      SetBlocked(HasLinks());
    }
  }
  TFlexCurve::PropChanged(Sender, Prop);
}

// The connector's own properties are written only when they differ from the state of a new
// connector: Ortogonal on, mode Always, no links, and a gap of 0, which means that the panel's gap
// applies.
void TFlexConnector::PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) {
  if (Prop == FOrtogonalProp)
    IsStored = !Ortogonal();
  else if (Prop == FRerouteModeProp)
    IsStored = RerouteMode() != rmAlways;
  else if (Prop == FLinkAProp || Prop == FLinkBProp)
    IsStored = static_cast<TLinkPointProp*>(Prop)->LinkedControl() != nullptr;
  else if (Prop == FMinimalGapProp)
    IsStored = FMinimalGapProp->Value() > 0;
  else
    TFlexCurve::PropStored(Sender, Prop, IsStored, PropName);
}
