// TFontProp: the font of a text-bearing control. Besides the platform font it keeps the height
// in document units, so that text scales with the canvas zoom.
#pragma once

#include "canvas/props/FlexProps.h"
#include "platform/gdi/Graphics.h"

class TFontProp : public TCustomProp {
public:
  TFontProp(TPropList* AOwner, const String& AName);

  const TFont& Font() const { return FFont; }
  // The height in document units: negative, the character height without internal leading;
  // positive, the cell height.
  int Height() const { return FFontHeight; }
  // Setter pattern; the platform font gets V div 1000 (toward zero).
  void SetHeight(int V);
  // -MulDiv(Height, 72, pixels per inch), thousandths of a point.
  int Size() const;
  void SetSize(int V);
  int PixelsPerInch() const { return FFont.PixelsPerInch(); }
  // Values of 0 or below are ignored.
  void SetPixelsPerInch(int V);
  TFontCharset Charset() const { return FFont.Charset(); }
  void SetCharset(TFontCharset V);
  TColor Color() const { return FFont.Color(); }
  void SetColor(TColor V);
  const String& FontName() const { return FFont.Name(); }
  void SetFontName(const String& V);
  TFontPitch Pitch() const { return FFont.Pitch(); }
  void SetPitch(TFontPitch V);
  TFontStyles FontStyle() const { return FFont.Style(); }
  void SetFontStyle(TFontStyles V);
  TLogFont Handle() const { return FFont.Handle(); }
  void SetHandle(const TLogFont& V);
  // A copy of AFont, its height from its size in points; always announced. Nothing for nil.
  void SetFont(const TFont* AFont);
  // The height in document units that SetFont gives for Font.
  static int HeightOf(const TFont& Font);

  String GetDisplayValue() override { return u"(Font)"; }
  // The canvas font becomes this font at ScaleValue(Height, Scale).
  void Setup(TCanvas* Canvas, int Scale) override;
  // The platform's font dialog on a copy of the font; OK applies it with SetFont.
  bool Edit() override;
  const std::vector<TPublishedProp>& Published() const override;

private:
  template <class T, class Get, class Set>
  void Change(T value, Get get, Set set);

  TFont FFont;
  int FFontHeight;
};
