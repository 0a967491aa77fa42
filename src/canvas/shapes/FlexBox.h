// TFlexBox: a box filled with a brush and outlined with a pen, with optionally rounded corners;
// the base of the text control.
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

  // Grown by the pen where it is drawn outside the rectangle.
  TRect GetRefreshRect(int RefreshX, int RefreshY) override;
  // Corners, edge centres and the centre; with roundness also the ends of the rounded corners.
  TPoint GetDefaultLinkPoint(int Index) override;
  int GetDefaultLinkPointCount() override;

protected:
  void CreateProperties() override;
  void ControlCreate() override;
  void Paint(TCanvas& Canvas, TRect& PaintRect) override;
  void PropChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) override;
  void DoTranslate(const TTranslateInfo& TranslateInfo) override;
  int PaintScale() const;

  // Hit tests treat the box as filled even when its brush is clear.
  bool FAlwaysFilled = false;

private:
  TBrushProp* FBrushProp = nullptr;
  TPenProp* FPenProp = nullptr;
  TIntProp* FRoundnessProp = nullptr;
};
