// TFlexEllipse: a whole ellipse filling its box, or (with different begin and end angles) an
// elliptic arc, open with a clear brush and a filled pie otherwise. An arc's box is the bounds of
// the visible arc; the whole ellipse is kept as an offset and size relative to the box (its
// axes). TFlexArc is the same shape under a second class name.
#pragma once

#include "canvas/base/FlexControl.h"

class TBrushProp;
class TPenProp;

class TFlexEllipse : public TFlexControl {
public:
  static int CursorInCreate() { return 9; }

  TBrushProp* BrushProp() const { return FBrushProp; }
  TPenProp* PenProp() const { return FPenProp; }
  TIntProp* BeginAngleProp() const { return FBeginAngleProp; }
  TIntProp* EndAngleProp() const { return FEndAngleProp; }
  TStrProp* ArcAxesProp() const { return FArcAxesProp; }
  int BeginAngle() { return FBeginAngleProp->Value(); }
  int EndAngle() { return FEndAngleProp->Value(); }

  // The ellipse centre relative to the control.
  TPoint Center() const;
  bool IsPie();
  bool IsNeedHistoryPointsAction() const { return !FUseAxes; }
  bool UseAxes() const { return FUseAxes; }
  bool OldFormat() const { return FOldFormat; }
  const TPoint& ArcOfs() const { return FArcOfs; }
  const TPoint& ArcSize() const { return FArcSize; }

  TFlexControl* CreateCurveControl() override;
  void DoNotify(TFlexNotify Notify) override;
  void StartResizing(const TRect& SelRect) override;
  void MirrorInResize(bool HMirror, bool VMirror) override;
  TPoint GetDefaultLinkPoint(int Index) override;
  int GetDefaultLinkPointCount() override { return 5; }
  int GetPointCount() override { return 2; }
  TPoint GetPoint(int Index) override;
  void SetPoint(int Index, const TPoint& Value) override;
  TPointType GetPointType(int Index) override;
  const TPathInfo* GetPointsInfo() override { return &FPathInfo; }
  bool EditPoints(TPathEditFunc Func, const TSelectedArray& Selected, const TPathEditParams* Params) override;
  TPathEditFuncs EditPointsCaps(const TSelectedArray&) override { return {pfOffset}; }
  TRect GetRefreshRect(int RefreshX, int RefreshY) override;
  bool IsPointInside(int PaintX, int PaintY) override;

  // ---- the ellipse's own operations
  virtual bool IsArcGeometryProp(TCustomProp* Prop);
  virtual void UpdateArcBounds();
  virtual void SetUseAxes(bool Value);
  // "left;top;right;bottom;begin;end": the ellipse in document coordinates and the angles.
  virtual String GetArcAxes();
  virtual void SetArcAxes(const String& Text);

  // The point of Angle (thousandths of a degree) on the ellipse filling R, and back.
  static TPoint AngleToPoint(int Angle, const TRect& R);
  static int PointToAngle(const TPoint& P, const TRect& R);

protected:
  void CreateProperties() override;
  void ControlCreate() override;
  void DoTranslate(const TTranslateInfo& TranslateInfo) override;
  void Paint(TCanvas& Canvas, TRect& PaintRect) override;
  void PropChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) override;
  void PropHistoryAction(TObject* Sender, TCustomProp* Prop, THistoryActionClass& ActionClass) override;
  TPoint GetAnchorPoint() override;

private:
  // The ellipse relative to the control's top-left corner.
  TRect EllipseRect() const;
  void UpdatePoints();
  void UpdateAngles();
  void PaintArc(TCanvas& Canvas, const TRect& PaintRect, int Scale);

  TBrushProp* FBrushProp = nullptr;
  TPenProp* FPenProp = nullptr;
  TIntProp* FBeginAngleProp = nullptr;
  TIntProp* FEndAngleProp = nullptr;
  TStrProp* FArcAxesProp = nullptr;
  TPointArray FPoints{{0, 0}, {0, 0}};
  bool FEditing = false;
  TPointTypeArray FPointTypes{ptNode, ptEndNode};
  TPathInfo FPathInfo;
  bool FUseAxes = false;
  bool FNeedCheck = false;
  bool FNeedReset = false;
  bool FOldFormat = false;
  TPoint FArcOfs;
  TPoint FArcSize;
  bool FResizing = false;
  bool FArcRecorded = false;  // the change in progress has its "ArcAxes" record
  TRect FResizeBounds;  // offset x, offset y, width, height
};

class TFlexArc : public TFlexEllipse {};
