// The search panel's own controls: TAdvGridButton, a flat speed button with glyphs and colour
// gradients per state, grouping, a check style, a drop-down part and colour presets, and
// TAdvCheckBox, a check box drawn in the visual style.
#pragma once

#include "platform/image/PixelImage.h"
#include "platform/windows/Controls.h"

#include <functional>

class TPopupMenu;

enum TAdvGridButtonStyle { tasButton, tasCheck };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
// The speed button's states.
enum TGridButtonState { gbsUp, gbsDisabled, gbsDown, gbsExclusive };

class TAdvGridButton : public TCustomControl {
public:
  TAdvGridButton();
  ~TAdvGridButton() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // Setting Glyph also makes an empty GlyphDisabled a grey copy of it and renews the shadow.
  const TPixelImage& Glyph() const { return FGlyph; }
  void SetGlyph(const TPixelImage& Value);
  // Empty ones fall back to Glyph.
  TPixelImage GlyphHot, GlyphDown, GlyphDisabled;
  TAdvGridButtonStyle Style = tasButton;
  int GroupIndex = 0;
  bool Down() const { return FDown; }
  // Counts only with GroupIndex or tasCheck; pressing a grouped button releases the others of
  // its group under the same parent.
  void SetDown(bool Value);
  bool AllowAllUp = false;
  TButtonLayout Layout = blGlyphLeft;
  // -1 centres glyph and caption; values below -1 are ignored.
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  // -1 spreads the free space evenly.
  int Spacing = 4;
  bool Flat = true;
  TColor ColorTo = clNone;
  TColor ColorHot = 0xCAC7C7, ColorHotTo = clNone;
  TColor ColorDown = 0xD8D3D2, ColorDownTo = clNone;
  TColor ColorChecked = 0x808080, ColorCheckedTo = clNone;
  TColor BorderColor = clNone, BorderHotColor = clNone, BorderDownColor = clNone;
  bool Rounded = false;
  bool Shaded() const { return FShaded; }
  void SetShaded(bool Value);
  bool ShowCaption = true;
  // The right 12 pixels form a drop-down part with an arrow.
  bool DropDownButton = false;
  TPopupMenu* DropDownMenu = nullptr;  // not owned
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value);
  bool AutoXPStyle = true;
  std::function<void(TAdvGridButton*)> OnDropDown;

  // Preset 0..6 of the colour table; others are ignored.
  void ApplyColorPreset(int Preset);
  // The preset of the visual style's colour scheme.
  void ApplyThemeColors();
  TGridButtonState State() const { return FState; }
  // The dark copy of the glyph's shape drawn under it on hover (empty without Shaded).
  const TPixelImage& ShadowGlyph() const { return FShadow; }
  // Fires OnClick as a release inside the button does.
  void PerformClick();

protected:
  // The platform's own click is replaced by the button's release handling.
  void Click() override {}
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;

private:
  void PaintFace(TCanvas& Canvas, const TRect& R);
  void PaintGlyphAndCaption(TCanvas& Canvas, const TRect& R);
  const TPixelImage& StateGlyph() const;
  void MakeShadow();
  // A grouped button went down: the others of the group release.
  void GroupPressed();
  String FCaption;
  TPixelImage FGlyph, FShadow;
  bool FDown = false, FDragging = false, FShaded = true, FAutoThemeAdapt = false;
  int FMargin = -1;
  TGridButtonState FState = gbsUp;
};

// The vertical gradient of the button: Steps bands from FromColor to ToColor across R (stepping
// horizontally when Horizontal), then a frame in BorderColor unless it is clNone.
void DrawButtonGradient(TCanvas& Canvas, TColor FromColor, TColor ToColor, bool Horizontal, const TRect& R,
                        int Steps, TColor BorderColor);
// Each pixel of Glyph as grey 96 + average / 2, alpha kept.
TPixelImage DisabledGlyph(const TPixelImage& Glyph);

enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TGridCheckState { gcsUnchecked, gcsChecked, gcsGrayed };

class TAdvCheckBox : public TCustomControl {
public:
  TAdvCheckBox();
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TGridCheckState State() const { return FState; }
  void SetState(TGridCheckState Value);
  bool Checked() const { return FState == gcsChecked; }
  void SetChecked(bool Value) { SetState(Value ? gcsChecked : gcsUnchecked); }
  // The box on the right of the caption.
  bool BoxRight = false;
  TTextLayout ButtonVertAlign = tlTop;
  bool Ellipsis = false;
  bool ReadOnly = false;
  // Return becomes Tab.
  bool ReturnIsTab = false;
  // Unless ReadOnly, Checked := not Checked.
  virtual void Toggle();
  // The box's rectangle in client coordinates.
  TRect BoxRect() const;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(TKey& Key, TShiftState Shift) override;
  void KeyUp(TKey& Key, TShiftState Shift) override;
  void MouseEnter() override;
  void MouseLeave() override;
  // Clicks come from the box's own press and release, not from the platform.
  void Click() override {}

private:
  void FireClick();
  String FCaption = u"TAdvCheckBox";
  TGridCheckState FState = gcsUnchecked;
  bool FPressed = false;
};
