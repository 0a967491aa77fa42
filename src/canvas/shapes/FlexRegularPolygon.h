// TFlexRegularPolygon: a regular polygon of "Sides" corners turned by "Angle" degrees and
// stretched to fill the control's rectangle. Its corners are its link points.
#pragma once

#include "canvas/base/FlexControl.h"

#include <vector>

class TBrushProp;
class TPenProp;

class TFlexRegularPolygon : public TFlexControl {
public:
  // "Sides" is kept within these bounds, whatever sets it.
  static constexpr int kMinSides = 3;
  static constexpr int kMaxSides = 1000;

  TBrushProp* BrushProp() const { return FBrushProp; }
  TPenProp* PenProp() const { return FPenProp; }
  TIntProp* AngleProp() const { return FAngleProp; }
  TIntProp* SidesProp() const { return FSidesProp; }
  // The corners for the current size, relative to the top-left corner.
  const TPointArray& Points() const { return FPoints; }

  TFlexControl* CreateCurveControl() override;
  TPoint GetDefaultLinkPoint(int Index) override;
  int GetDefaultLinkPointCount() override { return static_cast<int>(FPoints.size()); }
  TRect GetRefreshRect(int RefreshX, int RefreshY) override;
  bool IsPointInside(int PaintX, int PaintY) override;

protected:
  void CreateProperties() override;
  void ControlCreate() override;
  void DoTranslate(const TTranslateInfo& TranslateInfo) override;
  void Paint(TCanvas& Canvas, TRect& PaintRect) override;
  void PropChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) override;
  TPoint GetAnchorPoint() override;

private:
  struct TEtalonPoint {
    double X, Y;
  };
  void MakeEtalon();
  TPointArray CornersFor(const TRect& R) const;
  void UpdatePoints();

  TBrushProp* FBrushProp = nullptr;
  TPenProp* FPenProp = nullptr;
  TIntProp* FAngleProp = nullptr;
  TIntProp* FSidesProp = nullptr;
  std::vector<TEtalonPoint> FEtalon;
  double FEtalonDX = 0, FEtalonDY = 0, FEtalonDXDY = 0;
  TPointArray FPoints;
  TPointTypeArray FPointTypes;
  TPathInfo FPathInfo;
};
