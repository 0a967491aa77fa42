// TMyFlexMemo: a memo of an album page on the canvas: a filled box, plain or rounded, with
// word-wrapped text, optionally centred and ruled. Its look is one TMyMemoProp ("MyComplex"),
// its text font the "Font" property; translucency is the control's Transparency.
#pragma once

#include "canvas/base/FlexControl.h"

class TFontProp;
class TMyMemoProp;

// Pixels between a memo's edges and its text, on every side and at every zoom.
inline constexpr int kMemoTextInset = 3;

// The pixels a ruled memo leaves below each text line of lineHeight pixels, and where in that gap
// the line's rule runs (rows below the line's cell).
int MemoRuleGap(int lineHeight);
int MemoRuleOffset(int gap);

class TMyFlexMemo : public TFlexControl {
public:
  TFontProp* FontProp() const { return FFontProp; }
  TMyMemoProp* MemoProp() const { return FMemoProp; }

protected:
  void CreateProperties() override;
  void ControlCreate() override;
  void Paint(TCanvas& Canvas, TRect& PaintRect) override;

private:
  TFontProp* FFontProp = nullptr;
  TMyMemoProp* FMemoProp = nullptr;
};

// Start-up of the memo unit: the memo class joins the control class registry.
void RegisterMemoClass();
