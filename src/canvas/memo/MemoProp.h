// TMyMemoProp: the look of a page memo in one complex property: its text, fill colour, rounded
// corners, centring and dotted ruled lines. It carries a nested font property that is stored but
// not used for painting (the memo control's own font paints).
#pragma once

#include "canvas/props/FlexProps.h"
#include "platform/gdi/Colors.h"

#include <memory>

class TFontProp;

class TMyMemoProp : public TCustomProp {
public:
  TMyMemoProp(TPropList* AOwner, const String& AName);
  ~TMyMemoProp() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TFontProp* Font() const { return FFont.get(); }
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value);
  int Transparency() const { return FTransparency; }
  void SetTransparency(int Value);
  bool ShowUnderLines() const { return FShowUnderLines; }
  void SetShowUnderLines(bool Value);
  int RoundValue() const { return FRoundValue; }
  void SetRoundValue(int Value);
  bool Centered() const { return FCentered; }
  void SetCentered(bool Value);
  bool Rounded() const { return FRounded; }
  void SetRounded(bool Value);

  String GetDisplayValue() override { return u"(MyComplex)"; }
  TPropType GetPropType(const String& PropName) override;
  const std::vector<TPublishedProp>& Published() const override;

private:
  String FCaption;
  std::unique_ptr<TFontProp> FFont;
  TColor FBackgroundColor = 0xFFFFFF;
  int FTransparency = 0;
  bool FShowUnderLines = false;
  int FRoundValue = 20;
  bool FCentered = false;
  bool FRounded = true;
};
