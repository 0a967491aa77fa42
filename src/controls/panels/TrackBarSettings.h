// The track bar's five settings objects (thumb, slider groove, tick marks, step buttons, value
// label) with their defaults, change notices and the pictures that override sizes.
#pragma once

#include "controls/foundation/GdipPictures.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/String.h"

#include <functional>

class TCustomTrackBar;

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum TTickStyle { tsNone, tsAuto, tsManual };
enum TMoveOnClick { mcStep, mcMove, mcMoveSlide };
// The background and band-gradient directions of the track bar, its TGradientDirection (each
// control has its own type of that name: TCustomTrackBar::TGradientDirection).
enum class TTrackGradientDirection { gdHorizontal, gdVertical, gdHorizontalInOut, gdVerticalInOut };
enum TThumbShape {
  tsPointer,
  tsRectangle,
  tsRoundRect,
  tsRound,
  tsLine,
  tsPointerLeftUp,
  tsPointerRightUp,
  tsTriangle,
  tsTriangleLeft,
  tsTriangleRight
};
enum TGDIPGradient { ggRadial, ggVertical, ggDiagonalForward, ggDiagonalBackward };
enum TTrackButtonShape { bsRound, bsRectangle };

// Base of the settings objects: OnChange follows every change made through a setter.
class TTrackBarSettings {
 public:
  using TGradientDirection = TTrackGradientDirection;
  TTrackBarSettings() = default;
  virtual ~TTrackBarSettings() = default;
  TTrackBarSettings(const TTrackBarSettings&) = delete;
  TTrackBarSettings& operator=(const TTrackBarSettings&) = delete;
  std::function<void(TTrackBarSettings*)> OnChange;
  // Copies from an object of the same class; the rules per class are at each override.
  virtual void Assign(const TTrackBarSettings& source) = 0;
  virtual const char* ClassName() const = 0;

 protected:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  // Stores value and notifies when it differs.
  template <typename T>
  void Store(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  // Raises EConvertError "Cannot assign a <source> to a <target>".
  [[noreturn]] static void AssignError(const char* source, const char* target);
};

// Settings of the thumb. Owner is the track bar (null until it sets it).
class TTrackBarThumb : public TTrackBarSettings {
 public:
  // Which point of the thumb marks the value (the tab positions share the short names).
  enum TThumbPointer { tpLeft, tpCenter, tpRight };
  TTrackBarThumb();
  // Copies from a thumb; any other source is ignored silently. ShowAtMinMax is not copied.
  void Assign(const TTrackBarSettings& source) override;
  const char* ClassName() const override { return "TTrackBarThumb"; }
  TCustomTrackBar* Owner = nullptr;

  // colours per state: normal, hot, pressed, disabled
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor v) { Store(FBorderColor, v); }
  TColor BorderColorHot() const { return FBorderColorHot; }
  void SetBorderColorHot(TColor v) { Store(FBorderColorHot, v); }
  TColor BorderColorDown() const { return FBorderColorDown; }
  void SetBorderColorDown(TColor v) { Store(FBorderColorDown, v); }
  TColor BorderColorDisabled() const { return FBorderColorDisabled; }
  void SetBorderColorDisabled(TColor v) { Store(FBorderColorDisabled, v); }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { Store(FColor, v); }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor v) { Store(FColorTo, v); }
  TColor ColorHot() const { return FColorHot; }
  void SetColorHot(TColor v) { Store(FColorHot, v); }
  TColor ColorHotTo() const { return FColorHotTo; }
  void SetColorHotTo(TColor v) { Store(FColorHotTo, v); }
  TColor ColorDown() const { return FColorDown; }
  void SetColorDown(TColor v) { Store(FColorDown, v); }
  TColor ColorDownTo() const { return FColorDownTo; }
  void SetColorDownTo(TColor v) { Store(FColorDownTo, v); }
  TColor ColorDisabled() const { return FColorDisabled; }
  void SetColorDisabled(TColor v) { Store(FColorDisabled, v); }
  TColor ColorDisabledTo() const { return FColorDisabledTo; }
  void SetColorDisabledTo(TColor v) { Store(FColorDisabledTo, v); }
  TColor ColorMirror() const { return FColorMirror; }
  void SetColorMirror(TColor v) { Store(FColorMirror, v); }
  TColor ColorMirrorTo() const { return FColorMirrorTo; }
  void SetColorMirrorTo(TColor v) { Store(FColorMirrorTo, v); }
  TColor ColorMirrorDisabled() const { return FColorMirrorDisabled; }
  void SetColorMirrorDisabled(TColor v) { Store(FColorMirrorDisabled, v); }
  TColor ColorMirrorDisabledTo() const { return FColorMirrorDisabledTo; }
  void SetColorMirrorDisabledTo(TColor v) { Store(FColorMirrorDisabledTo, v); }
  // plain fields: no notice
  TColor ColorMirrorHot = 0x59DAFF, ColorMirrorHotTo = 0xA4E9FF;
  TColor ColorMirrorDown = 0x0E72F1, ColorMirrorDownTo = 0x4C9FFD;

  TGDIPGradient Gradient() const { return FGradient; }
  void SetGradient(TGDIPGradient v) { Store(FGradient, v); }
  TGDIPGradient GradientMirror() const { return FGradientMirror; }
  void SetGradientMirror(TGDIPGradient v) { Store(FGradientMirror, v); }

  // Pictures drawn instead of the shape; a change re-derives Size and Width from Picture.
  TGDIPPicture& Picture() { return FPicture; }
  TGDIPPicture& PictureHot() { return FPictureHot; }
  TGDIPPicture& PictureDown() { return FPictureDown; }
  TGDIPPicture& PictureDisabled() { return FPictureDisabled; }
  void SetPicture(const TGDIPPicture& v) { FPicture.Assign(&v); }
  void SetPictureHot(const TGDIPPicture& v) { FPictureHot.Assign(&v); }
  void SetPictureDown(const TGDIPPicture& v) { FPictureDown.Assign(&v); }
  void SetPictureDisabled(const TGDIPPicture& v) { FPictureDisabled.Assign(&v); }

  bool ShowAtMinMax() const { return FShowAtMinMax; }
  void SetShowAtMinMax(bool v) { Store(FShowAtMinMax, v); }
  // Extent across the track; ignored while Picture holds an image.
  int Size() const { return FSize; }
  void SetSize(int v);
  // Extent along the track; ignored while Picture holds an image.
  int Width() const { return FWidth; }
  void SetWidth(int v);
  TThumbShape Shape() const { return FShape; }
  void SetShape(TThumbShape v) { Store(FShape, v); }
  // Asks the owner's AllowThumbPointerChange; without an owner nothing changes.
  TThumbPointer ThumbPointer() const { return FThumbPointer; }
  void SetThumbPointer(TThumbPointer v);
  int StepCount() const { return FStepCount; }
  // Sizes from Picture (Part of the picture change and of the owner's loading).
  void PictureChanged();

 private:
  int FStepCount = 64;
  TColor FColor = 0xEEDBC8, FColorTo = 0xF6DDC9;
  TColor FBorderColor = 0x9D6F40, FColorHotTo = 0xACECFF, FColorHot = 0xEBFDFF;
  TColor FBorderColorHot = 0x99CEDB;
  int FWidth = 10;
  TColor FColorDisabledTo = clBlack, FBorderColorDown = 0x45667B, FBorderColorDisabled = clBlack;
  TColor FColorDown = 0x76AFF1, FColorDownTo = 0x4190F3, FColorDisabled = clBlack;
  TGDIPPicture FPicture;
  TThumbShape FShape = tsPointer;
  int FStyle = 0;
  TGDIPPicture FPictureDisabled, FPictureDown, FPictureHot;
  TColor FColorMirror = 0xEDD4C0, FColorMirrorTo = 0xF7E1D0;
  TColor FColorMirrorDisabledTo = clBlack, FColorMirrorDisabled = clBlack;
  TGDIPGradient FGradient = ggVertical, FGradientMirror = ggRadial;
  int FSize = 15;
  bool FShowAtMinMax = true;
  TThumbPointer FThumbPointer = tpCenter;
};

// Settings of the slider groove.
class TTrackBarSlider : public TTrackBarSettings {
 public:
  TTrackBarSlider();
  // Copies from a slider (not Direction); another class raises EConvertError.
  void Assign(const TTrackBarSettings& source) override;
  const char* ClassName() const override { return "TTrackBarSlider"; }
  TCustomTrackBar* Owner = nullptr;

  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor v) { Store(FBorderColor, v); }
  TColor BorderColorDisabled() const { return FBorderColorDisabled; }
  void SetBorderColorDisabled(TColor v) { Store(FBorderColorDisabled, v); }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { Store(FColor, v); }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor v) { Store(FColorTo, v); }
  TColor ColorDisabled() const { return FColorDisabled; }
  void SetColorDisabled(TColor v) { Store(FColorDisabled, v); }
  TColor ColorDisabledTo() const { return FColorDisabledTo; }
  void SetColorDisabledTo(TColor v) { Store(FColorDisabledTo, v); }
  TColor ColorCompleted() const { return FColorCompleted; }
  void SetColorCompleted(TColor v) { Store(FColorCompleted, v); }
  TColor ColorCompletedTo() const { return FColorCompletedTo; }
  void SetColorCompletedTo(TColor v) { Store(FColorCompletedTo, v); }
  TColor ColorCompletedDisabled() const { return FColorCompletedDisabled; }
  void SetColorCompletedDisabled(TColor v) { Store(FColorCompletedDisabled, v); }
  TColor ColorCompletedDisabledTo() const { return FColorCompletedDisabledTo; }
  void SetColorCompletedDisabledTo(TColor v) { Store(FColorCompletedDisabledTo, v); }
  TGradientDirection Direction() const { return FDirection; }
  void SetDirection(TGradientDirection v) { Store(FDirection, v); }

  TGDIPPicture& Picture() { return FPicture; }
  TGDIPPicture& PictureDisabled() { return FPictureDisabled; }
  TGDIPPicture& PictureCompleted() { return FPictureCompleted; }
  TGDIPPicture& PictureCompletedDisabled() { return FPictureCompletedDisabled; }
  void SetPicture(const TGDIPPicture& v) { FPicture.Assign(&v); }

  bool PictureStretched() const { return FPictureStretched; }
  void SetPictureStretched(bool v) { Store(FPictureStretched, v); }
  int Size() const { return FSize; }
  void SetSize(int v) { Store(FSize, v); }
  bool Border3D() const { return FBorder3D; }
  void SetBorder3D(bool v) { Store(FBorder3D, v); }
  bool Rounded() const { return FRounded; }
  void SetRounded(bool v) { Store(FRounded, v); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { Store(FVisible, v); }
  int Offset() const { return FOffset; }
  void SetOffset(int v) { Store(FOffset, v); }
  int StepCount() const { return FStepCount; }

 private:
  void PictureChanged();
  int FStepCount = 20;
  TColor FColor = clWhite, FColorTo = clBlack;
  TGradientDirection FDirection = TGradientDirection::gdHorizontal;
  TColor FBorderColor = 0xC29674;
  bool FRounded = false, FBorder3D = true;
  TGDIPPicture FPicture;
  TColor FColorDisabledTo = clBlack, FBorderColorDisabled = clBlack, FColorDisabled = clBlack;
  TGDIPPicture FPictureDisabled;
  int FSize = 2;
  bool FVisible = true, FPictureStretched = false;
  TColor FColorCompletedDisabledTo = clNone, FColorCompletedTo = clNone, FColorCompleted = clNone;
  TColor FColorCompletedDisabled = clNone;
  TGDIPPicture FPictureCompletedDisabled, FPictureCompleted;
  int FOffset = 10;
};

// Settings of the tick marks.
class TTrackBarTick : public TTrackBarSettings {
 public:
  TTrackBarTick();
  // Copies from a tick object (not RotateFontVert); another class raises EConvertError.
  void Assign(const TTrackBarSettings& source) override;
  const char* ClassName() const override { return "TTrackBarTick"; }

  TColor Color() const { return FColor; }
  void SetColor(TColor v) { Store(FColor, v); }
  TColor ColorDisabled() const { return FColorDisabled; }
  void SetColorDisabled(TColor v) { Store(FColorDisabled, v); }
  // Stored and copied, never painted.
  TGDIPPicture& Picture() { return FPicture; }
  TGDIPPicture& PictureDisabled() { return FPictureDisabled; }
  TTickMark Position() const { return FPosition; }
  void SetPosition(TTickMark v) { Store(FPosition, v); }
  TTickStyle Style() const { return FStyle; }
  void SetStyle(TTickStyle v) { Store(FStyle, v); }
  bool ShowText() const { return FShowText; }
  void SetShowText(bool v) { Store(FShowText, v); }
  // Changes of the font notify too.
  TFont& Font() { return FFont; }
  void SetFont(const TFont& v) { FFont.Assign(v); }
  bool Line3D() const { return FLine3D; }
  void SetLine3D(bool v) { Store(FLine3D, v); }
  bool ShowImageAtThumbOnly() const { return FShowImageAtThumbOnly; }
  void SetShowImageAtThumbOnly(bool v) { Store(FShowImageAtThumbOnly, v); }
  int ShowImageAtSteps() const { return FShowImageAtSteps; }
  void SetShowImageAtSteps(int v) { Store(FShowImageAtSteps, v); }
  int Spacing() const { return FSpacing; }
  void SetSpacing(int v) { Store(FSpacing, v); }
  int Size() const { return FSize; }
  void SetSize(int v) { Store(FSize, v); }
  bool RotateFontVert() const { return FRotateFontVert; }
  void SetRotateFontVert(bool v) { Store(FRotateFontVert, v); }

 private:
  TColor FColor = clBlack;
  TGDIPPicture FPicture;
  TColor FColorDisabled = clBlack;
  TGDIPPicture FPictureDisabled;
  TTickMark FPosition = tmBottomRight;
  TTickStyle FStyle = tsAuto;
  bool FShowText = false;
  TFont FFont;
  bool FLine3D = false, FShowImageAtThumbOnly = false;
  int FShowImageAtSteps = 1, FSpacing = 8, FSize = 4;
  bool FRotateFontVert = true;
};

// Settings of the two step buttons.
class TTrackBarButtons : public TTrackBarSettings {
 public:
  TTrackBarButtons();
  // Copies from a buttons object (not the gradients); another class raises EConvertError.
  void Assign(const TTrackBarSettings& source) override;
  const char* ClassName() const override { return "TTrackBarButtons"; }
  TCustomTrackBar* Owner = nullptr;

  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { Store(FVisible, v); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor v) { Store(FBorderColor, v); }
  TColor BorderColorHot() const { return FBorderColorHot; }
  void SetBorderColorHot(TColor v) { Store(FBorderColorHot, v); }
  TColor BorderColorDown() const { return FBorderColorDown; }
  void SetBorderColorDown(TColor v) { Store(FBorderColorDown, v); }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { Store(FColor, v); }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor v) { Store(FColorTo, v); }
  TColor ColorHot() const { return FColorHot; }
  void SetColorHot(TColor v) { Store(FColorHot, v); }
  TColor ColorHotTo() const { return FColorHotTo; }
  void SetColorHotTo(TColor v) { Store(FColorHotTo, v); }
  TColor ColorDown() const { return FColorDown; }
  void SetColorDown(TColor v) { Store(FColorDown, v); }
  TColor ColorDownTo() const { return FColorDownTo; }
  void SetColorDownTo(TColor v) { Store(FColorDownTo, v); }
  // plain fields: no notice
  TColor ColorMirror = 0xEDD4C0, ColorMirrorTo = 0xF7E1D0;
  TColor ColorMirrorHot = 0x59DAFF, ColorMirrorHotTo = 0xA4E9FF;
  TColor ColorMirrorDown = 0x0E72F1, ColorMirrorDownTo = 0x4C9FFD;
  int InitRepeatPause = 400, RepeatPause = 100;
  bool RepeatClick = true;
  int Step = 1;

  TGDIPGradient Gradient() const { return FGradient; }
  void SetGradient(TGDIPGradient v) { Store(FGradient, v); }
  TGDIPGradient GradientMirror() const { return FGradientMirror; }
  void SetGradientMirror(TGDIPGradient v) { Store(FGradientMirror, v); }

  // Changes of MinPicture and MaxPicture re-derive Size; the others notify nobody.
  TGDIPPicture& MinPicture() { return FMinPicture; }
  TGDIPPicture& MinPictureHot() { return FMinPictureHot; }
  TGDIPPicture& MinPictureDown() { return FMinPictureDown; }
  TGDIPPicture& MaxPicture() { return FMaxPicture; }
  TGDIPPicture& MaxPictureHot() { return FMaxPictureHot; }
  TGDIPPicture& MaxPictureDown() { return FMaxPictureDown; }

  TTrackButtonShape Shape() const { return FShape; }
  void SetShape(TTrackButtonShape v) { Store(FShape, v); }
  // Extent along the track; ignored while MinPicture or MaxPicture holds an image.
  int Size() const { return FSize; }
  void SetSize(int v);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int v) { Store(FSpacing, v); }
  bool RotateText() const { return FRotateText; }
  void SetRotateText(bool v) { Store(FRotateText, v); }
  // Size from the pictures (the picture change and the owner's loading).
  void PictureChanged();

 private:
  bool FVisible = false;
  TColor FColorHot = 0xEBFDFF, FColor = 0xEEDBC8, FColorTo = 0xF6DDC9, FColorHotTo = 0xACECFF;
  TColor FColorDownTo = 0x4190F3, FColorDown = 0x76AFF1, FBorderColorDown = 0x45667B;
  TColor FBorderColorHot = 0x99CEDB, FBorderColor = 0x8D572F;
  TGDIPPicture FMaxPictureHot, FMaxPictureDown, FMinPicture, FMaxPicture, FMinPictureHot,
      FMinPictureDown;
  TTrackButtonShape FShape = bsRound;
  TGDIPGradient FGradientMirror = ggVertical, FGradient = ggVertical;
  int FCornerRadius = 0;
  int FSize = 20;
  int FSpacing = 2;
  bool FRotateText = true;
};

// Settings of the value label.
class TTrackBarLabel : public TTrackBarSettings {
 public:
  // Values 0..2 are above the track, 3..5 below (the spin edit's label positions share the
  // short names).
  enum TLabelPosition {
    lpTopCenter, lpTopLeft, lpTopRight, lpBottomCenter, lpBottomLeft, lpBottomRight
  };
  TTrackBarLabel();
  // Copies Visible, Format, Font and Position (not Spacing); another class raises EConvertError.
  void Assign(const TTrackBarSettings& source) override;
  const char* ClassName() const override { return "TTrackBarLabel"; }

  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { Store(FVisible, v); }
  // Applied to Position with "%d".
  const String& Format() const { return FFormat; }
  void SetFormat(const String& v) { Store(FFormat, v); }
  TFont& Font() { return FFont; }
  void SetFont(const TFont& v) { FFont.Assign(v); }
  TLabelPosition Position() const { return FPosition; }
  void SetPosition(TLabelPosition v) { Store(FPosition, v); }
  int Spacing() const { return FSpacing; }
  void SetSpacing(int v) { Store(FSpacing, v); }

 private:
  bool FVisible = false;
  String FFormat = u"Pos: %d";
  TFont FFont;
  TLabelPosition FPosition = lpTopCenter;
  int FSpacing = 4;
};
