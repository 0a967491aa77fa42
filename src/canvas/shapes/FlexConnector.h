// TFlexConnector: a curve whose ends A (first point) and B (last point) can be attached to link
// points of other controls. While an end is attached the connector's rectangle is locked and the
// connector re-routes itself whenever the linked control moves, resizes or changes its link
// points.
#pragma once

#include "canvas/base/NotifyLink.h"
#include "canvas/path/ConnectorRoute.h"
#include "canvas/shapes/FlexCurve.h"

class TEnumProp;
class TLinkPointProp;

class TFlexConnector : public TFlexCurve {
public:
  static int CursorInCreate() { return 12; }
  static bool IsConnectorControl() { return true; }

  TLinkPointProp* LinkAProp() const { return FLinkAProp; }
  TLinkPointProp* LinkBProp() const { return FLinkBProp; }
  TEnumProp* RerouteModeProp() const { return FRerouteModeProp; }
  TBoolProp* OrtogonalProp() const { return FOrtogonalProp; }
  TIntProp* MinimalGapProp() const { return FMinimalGapProp; }
  TRerouteMode RerouteMode() const;
  void SetRerouteMode(TRerouteMode Value);
  bool Ortogonal() const { return FOrtogonalProp->Value(); }
  void SetOrtogonal(bool Value) { FOrtogonalProp->SetValue(Value); }
  bool Blocked() const { return FBlocked; }
  // An end is attached.
  bool HasLinks() const;

  void GetLinkProps(TLinkPointProp*& LinkA, TLinkPointProp*& LinkB) override;
  void ConnectorsMinGapChanged() override;
  void BeginSelectionTransformation() override;
  void EndSelectionTransformation() override;
  void MirrorInResize(bool HMirror, bool VMirror) override;
  void GetCurveContinueInfo(TCurveContinueInfo& Info) override;
  void DoNotify(TFlexNotify Notify) override;
  int InsertPoint(int Index, const TPoint& Point) override;
  void PointsChanged() override;
  // ---- point editing (FlexConnectorEditing.cpp): orthogonal connectors keep their segments
  // horizontal and vertical; editing inner points stops automatic re-routing.
  int InsertNearestPoint(const TPoint& Point) override;
  void DeletePoint(int Index) override;
  bool MovePathPoints(int Index, TPoint& Delta, const TSelectedArray& Selected, bool Smooth, bool Symmetric) override;
  bool MovePathSegment(int FirstIndex, int NextIndex, double CurvePos, TPoint& Delta) override;
  void EndPointsDesigning() override;
  // The segment nearest to Point with the new point where Point meets it.
  void GetEditPointGuide(const TPoint& Point, TFlexEditPointGuide& Guide) override;

  void BeginLinkUpdate();
  void EndLinkUpdate();
  // Lays the route again from the link points; every change of a linked control does.
  void Reroute();

protected:
  void CreateProperties() override;
  void ControlCreate() override;
  void ControlDestroy() override;
  void DoTranslate(const TTranslateInfo& TranslateInfo) override;
  void PropChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) override;
  void SetDocRect(const TRect& Value) override;

private:
  void LinkedNotify(const TNotifyLinkInfo& Info);
  void StopAutoRoute();
  bool KeepsLinksOnEdit() const;
  void DesignMoved(int First, int Next);
  void SetBlocked(bool Value);
  bool IsLoadingNow() const;

  TLinkPointProp* FLinkAProp = nullptr;
  TLinkPointProp* FLinkBProp = nullptr;
  TEnumProp* FRerouteModeProp = nullptr;
  TBoolProp* FOrtogonalProp = nullptr;
  TIntProp* FMinimalGapProp = nullptr;
  bool FBlocked = false;
  int FLinkUpdateCount = 0;
  bool FLinkPointsIniting = false;
  bool FInTransformation = false;
  bool FDesignMoving = false;
  int FDesignMovedFirst = -1;
  int FDesignMovedNext = -1;
};
