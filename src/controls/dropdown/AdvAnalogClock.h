// TAdvWatch: a self-painting analog clock. It follows the system clock (Settings.Auto) or shows
// Time, which the user sets by clicking the face (hour inside, minute outside the face, AM/PM on
// the label) or by keys its owner forwards; hand moves can be animated. Its look is held in
// TWatchAppearance; twelve presets (Style) and the colour schemes restyle it in one step.
#pragma once

#include "controls/foundation/AdvGdipGraphics.h"
#include "controls/foundation/StyleInterfaces.h"
#include "platform/gdi/Graphics.h"
#include "platform/runtime/DateTime.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Timers.h"

#include <cstdint>
#include <functional>
#include <memory>

enum TWatchShape : std::uint8_t { wsCircle, wsRect, wsRoundRect };
enum THourMarkStyle : std::uint8_t { hmsLine, hmsQuartDblLine };
enum TTickMarks : std::uint8_t { tmAll, tmHours, tmQuartHours, tmNone };
enum TPointerStyle : std::uint8_t { psLine, psShortLine, psPointer, psLineArrow };
enum TAMPMFrame : std::uint8_t { apRect, apRoundRect };
enum TWatchGradient : std::uint8_t {
  wgRadial, wgVertical, wgDiagonalForward, wgDiagonalBackward
};
enum TWatchStyle : std::uint8_t {
  wsClassic, wsTower, wsFluorescent, wsEmerald, wsBlueStar, wsFuchsia, wsBlack, wsBlackWhite,
  wsGray, wsSuperNova, wsSports, wsSmooth
};

// The clock's look. Every setter notifies OnChange when the value changes; the font and picture
// setters (and changes of the owned fonts and picture) always notify.
class TWatchAppearance {
public:
  TWatchAppearance();
  TWatchAppearance(const TWatchAppearance&) = delete;
  TWatchAppearance& operator=(const TWatchAppearance&) = delete;
  // Back to the defaults of a new appearance, without notifying.
  void ResetDefaults();
  // Copies every member; only CenterPointOuterBorderColor, TickMarks and HourMarkStyle notify.
  void Assign(const TWatchAppearance& source);
  std::function<void()> OnChange;

  // Side of the square face; 0 or less fits the face to the control.
  int Size() const { return FSize; }
  void SetSize(int v) { Set(FSize, v); }
  TColor HourPointer() const { return FHourPointer; }
  void SetHourPointer(TColor v) { Set(FHourPointer, v); }
  TColor MinutePointer() const { return FMinutePointer; }
  void SetMinutePointer(TColor v) { Set(FMinutePointer, v); }
  TColor SecondPointer() const { return FSecondPointer; }
  void SetSecondPointer(TColor v) { Set(FSecondPointer, v); }
  // clNone: no shadow.
  TColor HourPointerShadow() const { return FHourPointerShadow; }
  void SetHourPointerShadow(TColor v) { Set(FHourPointerShadow, v); }
  TColor MinutePointerShadow() const { return FMinutePointerShadow; }
  void SetMinutePointerShadow(TColor v) { Set(FMinutePointerShadow, v); }
  std::uint8_t HourPointerSize() const { return FHourPointerSize; }
  void SetHourPointerSize(std::uint8_t v) { Set(FHourPointerSize, v); }
  std::uint8_t MinutePointerSize() const { return FMinutePointerSize; }
  void SetMinutePointerSize(std::uint8_t v) { Set(FMinutePointerSize, v); }
  std::uint8_t SecondPointerSize() const { return FSecondPointerSize; }
  void SetSecondPointerSize(std::uint8_t v) { Set(FSecondPointerSize, v); }
  TPointerStyle PointerStyle() const { return FPointerStyle; }
  void SetPointerStyle(TPointerStyle v) { Set(FPointerStyle, v); }
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor v) { Set(FBackgroundColor, v); }
  // clNone: the same as BackgroundColor.
  TColor BackgroundColorTo() const { return FBackgroundColorTo; }
  void SetBackgroundColorTo(TColor v) { Set(FBackgroundColorTo, v); }
  TWatchGradient BackgroundGradient() const { return FBackgroundGradient; }
  void SetBackgroundGradient(TWatchGradient v) { Set(FBackgroundGradient, v); }
  // When it holds a graphic it replaces the gradient.
  TPicture& Picture() { return FPicture; }
  void SetPicture(const TPicture& v);
  TWatchShape Shape() const { return FShape; }
  void SetShape(TWatchShape v) { Set(FShape, v); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor v) { Set(FBorderColor, v); }
  // Below 1: no border.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int v) { Set(FBorderWidth, v); }
  TFont& HourFont() { return FHourFont; }
  const TFont& HourFont() const { return FHourFont; }
  void SetHourFont(const TFont& v);
  TFont& AMPMFont() { return FAMPMFont; }
  const TFont& AMPMFont() const { return FAMPMFont; }
  void SetAMPMFont(const TFont& v);
  TColor HourColor() const { return FHourColor; }
  void SetHourColor(TColor v) { Set(FHourColor, v); }
  TColor MinuteColor() const { return FMinuteColor; }
  void SetMinuteColor(TColor v) { Set(FMinuteColor, v); }
  // 0: a tenth of the mark radius.
  std::uint8_t HourMarkLength() const { return FHourMarkLength; }
  void SetHourMarkLength(std::uint8_t v) { Set(FHourMarkLength, v); }
  std::uint8_t HourMarkWidth() const { return FHourMarkWidth; }
  void SetHourMarkWidth(std::uint8_t v) { Set(FHourMarkWidth, v); }
  // 0: a twentieth of the mark radius.
  std::uint8_t MinuteMarkLength() const { return FMinuteMarkLength; }
  void SetMinuteMarkLength(std::uint8_t v) { Set(FMinuteMarkLength, v); }
  std::uint8_t MinuteMarkWidth() const { return FMinuteMarkWidth; }
  void SetMinuteMarkWidth(std::uint8_t v) { Set(FMinuteMarkWidth, v); }
  THourMarkStyle HourMarkStyle() const { return FHourMarkStyle; }
  void SetHourMarkStyle(THourMarkStyle v) { Set(FHourMarkStyle, v); }
  TTickMarks TickMarks() const { return FTickMarks; }
  void SetTickMarks(TTickMarks v) { Set(FTickMarks, v); }
  // 0: no centre point.
  std::uint8_t CenterPointSize() const { return FCenterPointSize; }
  void SetCenterPointSize(std::uint8_t v) { Set(FCenterPointSize, v); }
  TColor CenterPointColor() const { return FCenterPointColor; }
  void SetCenterPointColor(TColor v) { Set(FCenterPointColor, v); }
  TColor CenterPointBorderColor() const { return FCenterPointBorderColor; }
  void SetCenterPointBorderColor(TColor v) { Set(FCenterPointBorderColor, v); }
  TColor CenterPointOuterBorderColor() const { return FCenterPointOuterBorderColor; }
  void SetCenterPointOuterBorderColor(TColor v) { Set(FCenterPointOuterBorderColor, v); }
  TAMPMFrame AMPMFrame() const { return FAMPMFrame; }
  void SetAMPMFrame(TAMPMFrame v) { Set(FAMPMFrame, v); }
  // Plain fields: writing them does not notify. AMPMColor clNone: a transparent label that
  // switches without scrolling.
  TColor AMPMColor = 0xFFFFFF;
  TColor AMPMBorderColor = 0x000000;

private:
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed() {
    if (OnChange) OnChange();
  }
  int FSize = 0;
  TColor FHourPointer = 0, FMinutePointer = 0, FSecondPointer = 0x0000FF;
  TColor FHourPointerShadow = clBtnShadow, FMinutePointerShadow = clBtnShadow;
  std::uint8_t FHourPointerSize = 4, FMinutePointerSize = 3, FSecondPointerSize = 1;
  TPointerStyle FPointerStyle = psLine;
  TColor FBackgroundColor = 0xFFFFFF, FBackgroundColorTo = clNone;
  TWatchGradient FBackgroundGradient = wgVertical;
  TPicture FPicture;
  TWatchShape FShape = wsCircle;
  TColor FBorderColor = 0;
  int FBorderWidth = 4;
  TFont FHourFont, FAMPMFont;
  TColor FHourColor = 0, FMinuteColor = 0x808080;
  std::uint8_t FHourMarkLength = 0, FHourMarkWidth = 1, FMinuteMarkLength = 0,
               FMinuteMarkWidth = 1;
  THourMarkStyle FHourMarkStyle = hmsLine;
  TTickMarks FTickMarks = tmAll;
  std::uint8_t FCenterPointSize = 4;
  TColor FCenterPointColor = 0, FCenterPointBorderColor = clNone,
         FCenterPointOuterBorderColor = clNone;
  TAMPMFrame FAMPMFrame = apRect;
};

// The clock's mode. Setters notify OnChange on a real change.
class TWatchSettings {
public:
  // Follow the system clock.
  bool Auto() const { return FAuto; }
  void SetAuto(bool v);
  // Draw the seconds hand (automatic mode only).
  bool Second() const { return FSecond; }
  void SetSecond(bool v);
  // Minutes added to the system time in automatic mode.
  int TimeOffset() const { return FTimeOffset; }
  void SetTimeOffset(int v);
  // Copies Second and TimeOffset silently, then sets Auto.
  void Assign(const TWatchSettings& source);
  std::function<void()> OnChange;

private:
  bool FAuto = false, FSecond = true;
  int FTimeOffset = 0;
};

class TAdvWatch : public TCustomControl, public IZarnicStyle {
public:
  TAdvWatch();
  ~TAdvWatch() override;

  TWatchAppearance& Appearance() { return *FAppearance; }
  void SetAppearance(const TWatchAppearance& v) { FAppearance->Assign(v); }
  TWatchSettings& Settings() { return *FSettings; }
  void SetSettings(const TWatchSettings& v) { FSettings->Assign(v); }
  // The time shown in manual mode; a change redraws the hands and fires no OnChange.
  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime value);
  bool ShowAMPM() const { return FShowAMPM; }
  void SetShowAMPM(bool v);
  bool ShowNumbers() const { return FShowNumbers; }
  void SetShowNumbers(bool v);
  bool Animation() const { return FAnimation; }
  void SetAnimation(bool v) { FAnimation = v; }
  // Divisor of the animation step; values below 1 count as 1.
  int AnimationFactor() const { return FAnimationFactor; }
  void SetAnimationFactor(int v) { FAnimationFactor = v; }
  TWatchStyle Style() const { return FStyle; }
  // Applies the preset when the style changes.
  void SetStyle(TWatchStyle value);
  // Recolours the appearance to a colour scheme; Style stays.
  void SetComponentStyle(TZarnicStyle AStyle) override;
  // The same scheme table applied to any appearance.
  static void ApplyComponentStyle(TWatchAppearance& a, TZarnicStyle AStyle);
  virtual std::uint32_t GetVersionNr() const { return 0x01010003; }
  String Version() const;
  // The label shows "AM".
  bool IsAM() const { return FAM; }
  // Fired when a user change reaches its final hour or minute.
  std::function<void(TAdvWatch*)> OnChange;

  // One key forwarded by the owner (A, P, Page Up/Down, Home, End, Left, Right); nothing in
  // automatic mode.
  void WatchKeyDown(TKey Key);

  // --- geometry, in client coordinates
  TRect GetFaceRect() const;
  TPoint GetCenter() const;
  int GetRadius() const;
  // (-1, -1, -1, -1) when ShowAMPM is off.
  TRect GetAMPMRect();
  // The minute 0..59 a point of the dial points at.
  int PointToMinute(int X, int Y) const;
  // The hour 0..23 a point points at, in the half of the day the label shows.
  int PointToHour(int X, int Y) const;

  // The hands move toward their target one step (the animation timer's tick).
  void AnimationTimerTick();
  bool Animating() const { return FAnimationTimer.Enabled(); }
  // Ends a running hand move: at its target, as its last step would (firing OnChange), or with
  // Apply false where the hands are now.
  void FinishAnimation(bool Apply);

protected:
  void Paint() override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void Resize() override;

private:
  TDateTime GetCurrentTime() const;
  void SetHour(int h);
  void SetMinute(int m);
  void StoreTime(TDateTime t);
  void SetAM(bool isAM);
  void RedrawHands();
  void FaceChanged();
  void SettingsChanged();
  void ApplyPreset(TWatchStyle value);
  // drawing
  void PaintFace();
  void DrawFace(RidIZER::TGPGraphics& g);
  void DrawMarks(RidIZER::TGPGraphics& g);
  void DrawNumbers(TCanvas& canvas);
  void DrawAMPM(TCanvas& canvas, const TRect& r, int labelOffset);
  void DrawHands(TCanvas& canvas);
  void ScrollLabel(bool toAM);

  std::unique_ptr<TWatchAppearance> FAppearance;
  std::unique_ptr<TWatchSettings> FSettings;
  TDateTime FTime = 0;
  TBitmap FCache;
  bool FCacheValid = false;
  TTimer FTickTimer, FAnimationTimer;
  bool FAnimation = true;
  int FAnimationFactor = 10;
  int FHourTarget = 0, FMinuteTarget = 0, FMinuteFrom = 0;
  bool FHourAnimating = false;
  bool FInternalChange = false;
  // Set while a step of an animation that is not its last is applied.
  bool FIntermediateStep = false;
  bool FAM = true;
  bool FShowAMPM = true, FShowNumbers = true;
  bool FInternalAMSet = false;
  TWatchStyle FStyle = wsClassic;
  // While the label scrolls: the slice of the two-line label bitmap shown, else -1.
  int FLabelScroll = -1;
};
