// TFlexBox: a rectangle filled with a brush and outlined with a pen, with optionally rounded
// corners. The base of the text control.
#pragma once

#include "canvas/base/FlexControl.h"

class TBrushProp;
class TPenProp;

class TFlexBox : public TFlexControl {
public:
  static int CursorInCreate() { return 8; }

  TBrushProp* BrushProp() const { return FBrushProp; }
  TPenProp* PenProp() const { return FPenProp; }
  TIntProp* RoundnessProp() const { return FRoundnessProp; }
  bool AlwaysFilled() const { return FAlwaysFilled; }

  TFlexControl* CreateCurveControl() override;
  TPoint GetDefaultLinkPoint(int Index) override;
  int GetDefaultLinkPointCount() override;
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
  // The window's zoom, 100 without a window.
  int PaintScale() const { return FOwner ? FOwner->Scale() : 100; }

  // Hit tests treat the box as filled even with a clear brush (set by descendants).
  bool FAlwaysFilled = false;

private:
  // Whether window pixel (X, Y) lies in the box's hit region built over R (window pixels).
  bool HitRegionContains(const TRect& R, int X, int Y);

  TBrushProp* FBrushProp = nullptr;
  TPenProp* FPenProp = nullptr;
  TIntProp* FRoundnessProp = nullptr;
};
