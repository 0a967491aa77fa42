// TFlexText: a box holding a multi-line text with a font, alignment, vertical layout, word wrap,
// rotation, an engraved look, automatic sizing to the text and automatic scaling of the font to
// the box. "Precise" lays the text out with TTextFormator, the same lines at every zoom.
#pragma once

#include "canvas/shapes/FlexBox.h"
#include "canvas/shapes/TextFormator.h"

#include <memory>

class TFontProp;

class TFlexText : public TFlexBox {
public:
  static int CursorInCreate() { return 10; }

  TBoolProp* AutoSizeProp() const { return FAutoSizeProp; }
  TStrListProp* TextProp() const { return FTextProp; }
  TFontProp* FontProp() const { return FFontProp; }
  TBoolProp* WordWrapProp() const { return FWordWrapProp; }
  TEnumProp* AlignmentProp() const { return FAlignmentProp; }
  TEnumProp* LayoutProp() const { return FLayoutProp; }
  TIntProp* AngleProp() const { return FAngleProp; }
  TBoolProp* PreciseProp() const { return FPreciseProp; }
  TBoolProp* PreciseJustifyProp() const { return FPreciseJustifyProp; }
  TBoolProp* AutoScaleFontSizeProp() const { return FAutoScaleFontSizeProp; }
  TIntProp* MaxFontSizeProp() const { return FMaxFontSizeProp; }

  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const;
  void SetLayout(TTextLayout Value);
  bool WordWrap() const { return FWordWrapProp->Value(); }
  void SetWordWrap(bool Value) { FWordWrapProp->SetValue(Value); }
  bool Grayed() const { return FGrayedProp->Value(); }
  void SetGrayed(bool Value) { FGrayedProp->SetValue(Value); }
  TTextFormator* Formator() const { return FFormator.get(); }

  // Draws the control's own text, or measures it with CalcOnly (the size in R.Right and
  // R.Bottom, document units).
  virtual void DrawText(TCanvas& Canvas, TRect& R, bool CalcOnly, bool Scaled);
  void DrawTextEx(TCanvas& Canvas, TRect& R, bool CalcOnly, bool Scaled, const String& AText, TAlignment AAlignment,
                  TTextLayout ALayout, bool AWordWrap, bool APrecise, bool APreciseJustify, int LogSize,
                  int AFontHeight);
  // The text measured for auto-size, document units.
  TSize CalcTextSize();
  TRect GetRefreshRect(int RefreshX, int RefreshY) override;

protected:
  void CreateProperties() override;
  void ControlCreate() override;
  void ControlDestroy() override;
  void DoTranslate(const TTranslateInfo& TranslateInfo) override;
  void Paint(TCanvas& Canvas, TRect& PaintRect) override;
  void PropChanged(TObject* Sender, TCustomProp* Prop) override;
  void PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) override;

private:
  void DoAutoSize();
  void SetSizeReadOnly(TIntProp* Prop, bool ReadOnly);
  // Applies a measured size under the auto-size flag with the read-only rules of auto-size.
  void ApplyAutoSize(const TSize& Size, int PenWidth);
  bool Unclipped() const;

  TBoolProp* FAutoSizeProp = nullptr;
  TStrListProp* FTextProp = nullptr;
  TFontProp* FFontProp = nullptr;
  TBoolProp* FWordWrapProp = nullptr;
  TBoolProp* FGrayedProp = nullptr;
  TIntProp* FAngleProp = nullptr;
  TEnumProp* FAlignmentProp = nullptr;
  TEnumProp* FLayoutProp = nullptr;
  TBoolProp* FPreciseProp = nullptr;
  TBoolProp* FPreciseJustifyProp = nullptr;
  TBoolProp* FAutoScaleFontSizeProp = nullptr;
  TIntProp* FMaxFontSizeProp = nullptr;
  bool FAutoSizing = false;
  std::unique_ptr<TTextFormator> FFormator;
  TRect FTextRect;
  int FTextRectScale = 0;  // 0: not computed
};
