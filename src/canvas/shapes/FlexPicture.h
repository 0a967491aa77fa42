// TFlexPicture: a canvas control showing one picture (or one cell of a picture cut into a grid)
// stretched into its rectangle. Every photo of an album page is one.
#pragma once

#include "canvas/base/FlexControl.h"

class TPictureProp;

class TFlexPicture : public TFlexControl {
public:
  static int CursorInCreate() { return 11; }

  TBoolProp* AutoSizeProp() const { return FAutoSizeProp; }
  TPictureProp* PictureProp() const { return FPictureProp; }
  TIntProp* FrameIndexProp() const { return FFrameIndexProp; }

  void PaintAll(TCanvas& Canvas, int PaintX, int PaintY) override;
  // Out of design mode an empty picture is not hit.
  bool IsPointInside(int PaintX, int PaintY) override;
  // Nine points of the box: corners, edge centres and the centre (see the table in the .cpp).
  TPoint GetDefaultLinkPoint(int Index) override;
  int GetDefaultLinkPointCount() override { return 9; }

protected:
  void CreateProperties() override;
  void ControlCreate() override;
  void Paint(TCanvas& Canvas, TRect& PaintRect) override;
  void PropChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) override;

private:
  TBoolProp* FAutoSizeProp = nullptr;
  TPictureProp* FPictureProp = nullptr;
  TIntProp* FFrameIndexProp = nullptr;
};
