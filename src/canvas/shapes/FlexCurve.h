// TFlexCurve: a free path of polylines and cubic Bezier curves, several figures in one control,
// filled with a brush, stroked with a pen and capped at the ends of open figures. Its points are
// relative to its top-left corner, and its rectangle follows the bounds of its points.
#pragma once

#include "canvas/base/FlexControl.h"

#include <functional>

class TBrushProp;
class TPenProp;
class TLineCapProp;

class TFlexCurve : public TFlexControl {
public:
  static int CursorInCreate() { return 12; }

  TBrushProp* BrushProp() const { return FBrushProp; }
  TPenProp* PenProp() const { return FPenProp; }
  TLineCapProp* BeginCapProp() const { return FBeginCapProp; }
  TLineCapProp* EndCapProp() const { return FEndCapProp; }
  TBoolProp* IsSolidProp() const { return FIsSolidProp; }
  TDataProp* PointsProp() const { return FPointsProp; }
  TDataProp* PathPointsProp() const { return FPathPointsProp; }
  // The points saved when the running resize began (empty outside a resize).
  const TPointArray& ResizePoints() const { return FResizePoints; }

  // ---- points
  int GetPointCount() override { return static_cast<int>(FPoints.size()); }
  TPoint GetPoint(int Index) override;
  void SetPoint(int Index, const TPoint& Value) override;
  TPointType GetPointType(int Index) override;
  void SetPointType(int Index, TPointType Value) override;
  bool GetIsPointsClosed() override;
  void SetIsPointsClosed(bool Value) override;
  const TPathInfo* GetPointsInfo() override;
  void SetPointsEx(const TPointArray& APoints, const TPointTypeArray& ATypes) override;
  void GetPointsEx(TPointArray& APoints, TPointTypeArray& ATypes) override;
  int InsertPoint(int Index, const TPoint& Point) override;
  int InsertCurvePoints(int Index, const TPoint& Point, const TPoint& CtrlPointA, const TPoint& CtrlPointB) override;
  int InsertNearestPoint(const TPoint& Point) override;
  void DeletePoint(int Index) override;
  bool EditPoints(TPathEditFunc Func, const TSelectedArray& Selected, const TPathEditParams* Params) override;
  TPathEditFuncs EditPointsCaps(const TSelectedArray& Selected) override;
  bool FlattenPoints(float Curvature) override;
  bool FindNearestPoint(const TPoint& Point, TNearestPoint& Nearest) override;
  bool FindNearestPathSegment(const TPoint& Point, int& FirstIndex, int& NextIndex, TNearestPoint* Nearest,
                              bool ForInsert, bool ForSelect) override;
  void GetCurveContinueInfo(TCurveContinueInfo& Info) override;
  bool MovePathPoints(int Index, TPoint& Delta, const TSelectedArray& Selected, bool Smooth, bool Symmetric) override;
  bool MovePathSegment(int FirstIndex, int NextIndex, double CurvePos, TPoint& Delta) override;
  // The nodes (control points do not count).
  TPoint GetDefaultLinkPoint(int Index) override;
  int GetDefaultLinkPointCount() override;

  // ---- geometry, updates, painting
  TRect GetRefreshRect(int RefreshX, int RefreshY) override;
  bool IsPointInside(int PaintX, int PaintY) override;
  bool EndUpdate() override;
  void DoNotify(TFlexNotify Notify) override;
  void StartResizing(const TRect& SelRect) override;
  void FinishResizing() override;
  void MirrorInResize(bool HMirror, bool VMirror) override;

  // Records the points for undo in the window's history.
  virtual void RecordPointsAction();
  // Moves the rectangle onto the bounds of the points (their document positions stay) and
  // announces the change; run after every change of the points.
  virtual void PointsChanged();

protected:
  void CreateProperties() override;
  void ControlCreate() override;
  void ControlDestroy() override;
  void DoTranslate(const TTranslateInfo& TranslateInfo) override;
  void Paint(TCanvas& Canvas, TRect& PaintRect) override;
  void PropChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) override;
  TPoint GetAnchorPoint() override;

private:
  bool IsMoveable() const;
  // Runs Change on copies of the points; when it answers true, the copies replace the points
  // (recorded for undo first).
  bool ChangePoints(const std::function<bool(TPointArray&, TPointTypeArray&)>& Change);
  // Point as a node followed by the rest as control points, at Index; -1 when refused.
  int InsertPoints(int Index, std::initializer_list<TPoint> Points);
  bool Replaying() const;
  void GetPointsData(Variant& Value);
  void SetPointsData(const Variant& Value);
  void GetPathPointsData(Variant& Value);
  void SetPathPointsData(const Variant& Value);
  void PaintPath(TCanvas& Canvas, const TRect& PaintRect, const TPointArray& Points);
  void PaintCaps(TCanvas& Canvas, const TPointArray& Points);

  TBrushProp* FBrushProp = nullptr;
  TPenProp* FPenProp = nullptr;
  TLineCapProp* FBeginCapProp = nullptr;
  TLineCapProp* FEndCapProp = nullptr;
  TDataProp* FPointsProp = nullptr;
  TDataProp* FPathPointsProp = nullptr;
  TBoolProp* FIsSolidProp = nullptr;
  TPointArray FPoints;
  bool FZeroPoints = false;
  TPointTypeArray FPointTypes;
  bool FChanging = false;
  TPathInfo FCurveInfo;
  bool FCurveInfoChanged = true;
  TPointArray FResizePoints;
};
