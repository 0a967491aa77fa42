// The owner-drawn track bar: TCustomTrackBar holds state, value rules, layout, input and the
// repeat timer (TrackBar.cpp, TrackBarInput.cpp); painting is in TrackBarPaint.cpp.
#pragma once

#include "controls/foundation/StyleInterfaces.h"
#include "controls/panels/TrackBarSettings.h"
#include "platform/gdi/ImageList.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Timers.h"

#include <memory>

// The drag hint: a borderless window in the info colour that follows the mouse. It keeps its
// caption, the measured text size and its screen bounds.
class TTrackHintWindow {
 public:
  TTrackHintWindow();
  ~TTrackHintWindow();
  TTrackHintWindow(const TTrackHintWindow&) = delete;
  TTrackHintWindow& operator=(const TTrackHintWindow&) = delete;
  TColor Color = clInfoBkColor();
  // Places the window with its top-left corner at rect's, sized to text + (16, 4), kept
  // 2 pixels inside the monitor's right and bottom edges, and shows it.
  void ActivateHint(const TRect& rect, const String& text);
  // (0, 0, text width, text height) of the caption.
  TRect CalcHintRect() const;
  void ReleaseHandle();
  const String& Caption() const { return FCaption; }
  TRect BoundsRect() const { return FBounds; }
  bool Showing() const { return FShowing; }
  // Paints the window's face into canvas over (0, 0, width, height).
  void PaintTo(TCanvas& canvas);
  static TColor clInfoBkColor();

 private:
  String FCaption;
  int FTextWidth = 0, FTextHeight = 0;
  TRect FBounds;
  bool FShowing = false;
  struct Members;
  std::unique_ptr<Members> m;
};

using TDrawTickEvent = std::function<void(
    TCustomTrackBar* Sender, TCanvas& Canvas, TPoint Location, int Position, TTickMark TickPos,
    int& Length, TColor& Color, TColor& TextColor, String& Text, bool& DefaultDraw)>;
using TGetTrackHintEvent = std::function<void(TCustomTrackBar*, int Position, String& HintStr)>;
using TGetTrackLabelEvent = std::function<void(TCustomTrackBar*, int Position, String& Value)>;
using TGetTickMarkTextEvent = std::function<void(TCustomTrackBar*, int Index, String& Value)>;
using TWheelEvent =
    std::function<void(TCustomTrackBar*, int Position, int& NewPosition, bool& Allow)>;

inline constexpr TRect kNullRect{-1, -1, -1, -1};

class TCustomTrackBar : public TCustomControl, public IZarnicStyle {
 public:
  using TGradientDirection = TTrackGradientDirection;
  TCustomTrackBar();
  ~TCustomTrackBar() override;

  // settings objects; the setters copy into the owned objects
  TTrackBarThumb& Thumb() { return *FThumb; }
  TTrackBarSlider& Slider() { return *FSlider; }
  TTrackBarTick& TickMark() { return *FTickMark; }
  TTrackBarButtons& Buttons() { return *FButtons; }
  TTrackBarLabel& TrackLabel() { return *FTrackLabel; }
  void SetThumb(const TTrackBarThumb& v) { FThumb->Assign(v); }
  void SetSlider(const TTrackBarSlider& v) { FSlider->Assign(v); }
  void SetTickMark(const TTrackBarTick& v) { FTickMark->Assign(v); }
  void SetButtons(const TTrackBarButtons& v) { FButtons->Assign(v); }
  void SetTrackLabel(const TTrackBarLabel& v) { FTrackLabel->Assign(v); }

  // value
  int Min() const { return FMin; }
  void SetMin(int value);
  int Max() const { return FMax; }
  void SetMax(int value);
  int Position() const { return FPosition; }
  // Equal to the current value: nothing. Else clamps, repaints what changed, fires OnChange.
  virtual void SetPosition(int Value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int value) { FPageSize = value; }
  TTrackBarOrientation Orientation() const { return FOrientation; }
  // Swaps width and height unless loading.
  void SetOrientation(TTrackBarOrientation value);

  // appearance
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor v) { StoreAndInvalidate(FColorTo, v); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor v) { StoreAndInvalidate(FBorderColor, v); }
  TColor ColorDisabled = clNone, ColorDisabledTo = clNone, BorderColorDisabled = clNone;
  TGradientDirection Direction() const { return FDirection; }
  void SetDirection(TGradientDirection v) { StoreAndInvalidate(FDirection, v); }
  bool BackGroundStretched() const { return FBackGroundStretched; }
  void SetBackGroundStretched(bool v) { StoreAndInvalidate(FBackGroundStretched, v); }
  TGDIPPicture& BackGround() { return FBackGround; }
  TGDIPPicture& BackGroundDisabled() { return FBackGroundDisabled; }
  TGDIPPicture& RateActive() { return FRateActive; }
  TGDIPPicture& RateInActive() { return FRateInActive; }
  TCustomImageList* TickImages() const { return FTickImages; }
  void SetTickImages(TCustomImageList* v) { StoreAndInvalidate(FTickImages, v); }
  // The tick image list is being destroyed: forgets it.
  void TickImagesRemoved();
  bool ShowFocus = false;
  bool TrackHint = false;
  TMoveOnClick MoveOnClick = mcStep;
  int TickTextHeight() const { return FTickTextHeight; }
  // "1.6.5.0".
  static String Version();
  static constexpr unsigned VersionNr = 0x01060500;

  // Design-time and loading flags of the hosting form.
  bool Designing = false;
  void BeginLoading() { FLoading = true; }
  // End of loading: tick text height, button and thumb sizes from their pictures.
  virtual void Loaded();

  // events
  std::function<void(TCustomTrackBar*)> OnChange;
  TDrawTickEvent OnDrawTick;
  TGetTrackHintEvent OnGetTrackHint;
  TGetTrackLabelEvent OnGetTrackLabelText;
  TGetTickMarkTextEvent OnGetTickMarkText;
  TWheelEvent OnMouseWheelDown, OnMouseWheelUp;

  // IZarnicStyle
  void SetComponentStyle(TZarnicStyle AStyle) override;

  // layout (client pixels, right and bottom exclusive)
  TRect GetInnerRect() const;
  TRect GetMinButtonRect() const;
  TRect GetMaxButtonRect() const;
  TRect GetTrackRect();
  int GetTickInset() const;
  virtual void GetTopTickRect(TRect& R);
  virtual void GetBottomTickRect(TRect& R);
  TRect GetSliderRect();
  virtual void GetThumbRect(TRect& R, bool Ignored = false);
  TRect ThumbRect() {
    TRect r;
    GetThumbRect(r);
    return r;
  }
  // Exact narrows the rectangle to the text; the null rectangle when the label is hidden.
  TRect GetLabelRect(bool Exact);
  bool TopTicksShown() const;
  bool BottomTicksShown() const;
  bool SliderShown() const;
  // Value under a client point for click-to-move, or while dragging; Position when the free
  // track length is not positive or the value is not valid.
  int PositionAtPoint(int X, int Y, bool dragging);

  // rating mode: both rating pictures hold an image
  bool IsRateMode() const;
  TSize GetRateCellSize() const;
  TRect GetRateRect(int v);
  int RateIndexAt(TPoint P);

  // interaction state (read-only)
  bool Dragging() const { return FDragging; }
  bool ThumbHot() const { return FThumbHot; }
  bool ThumbPressed() const { return FThumbPressed; }
  bool MinButtonHot() const { return FMinHot; }
  bool MinButtonPressed() const { return FMinPressed; }
  bool MaxButtonHot() const { return FMaxHot; }
  bool MaxButtonPressed() const { return FMaxPressed; }
  bool PageRepeat() const { return FPageRepeat; }
  // The repeat timer, null before the first page click or button press.
  TTimer* RepeatTimer() const { return FRepeat.Timer(); }
  TTrackHintWindow& HintWindow() { return *FHintWindow; }
  bool HintShowing() const { return FHintShowing; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseLeave() override;
  bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;
  void KeyDown(TKey& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;

  virtual void DoChange();
  virtual void RepeatTimerTick();
  virtual bool AllowPageClick() { return true; }
  virtual void GetLabelText(String& Text);
  virtual std::unique_ptr<TTrackBarSlider> CreateSlider();
  virtual bool AllowThumbDrag() { return true; }
  virtual bool IsValidPosition(int Value) { return Value >= FMin && Value <= FMax; }
  virtual int GetMinPosition() { return FMin; }
  virtual int GetMaxPosition() { return FMax; }
  virtual bool HasLabelTextHandler() { return static_cast<bool>(OnGetTrackLabelText); }
  virtual void StepDown();
  virtual void StepUp();
  virtual void PageTowardsClick();
  virtual int GetThumbWidth() { return FThumb->Width(); }

 public:
  // Asked by the thumb before ThumbPointer changes; may change Value.
  virtual bool AllowThumbPointerChange(TTrackBarThumb& Thumb, TTrackBarThumb::TThumbPointer& Value);

 protected:
  virtual void DrawSlider();
  virtual void DrawThumb();
  virtual void InvalidateLabel();

  // painting steps (TrackBarPaint.cpp)
  void DrawBackground();
  void DrawLabel();
  void DrawTicks();
  void DrawButtons();
  void DrawRates();
  void DrawRate(int v);
  void DrawFocusFrame();
  void DrawThumbShape(const TRect& R, bool pressed, bool hot);
  void DrawOneButton(bool isMax);
  void RepaintThumb();
  void RepaintButton(bool isMax);

 private:
  template <typename T>
  void StoreAndInvalidate(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Invalidate();
  }
  void SettingsChanged(TTrackBarSettings* sender);
  void UpdateTickTextHeight();
  void StartRepeatTimer();
  void HideDragHint();
  void ShowDragHint(int v);
  void UpdateHover(int x, int y);
  bool OnButton(bool isMax, int x, int y) const;

  std::unique_ptr<TTrackBarThumb> FThumb;
  std::unique_ptr<TTrackBarSlider> FSlider;
  std::unique_ptr<TTrackBarTick> FTickMark;
  std::unique_ptr<TTrackBarButtons> FButtons;
  std::unique_ptr<TTrackBarLabel> FTrackLabel;
  int FMax = 10, FMin = 0;
  TTrackBarOrientation FOrientation = trHorizontal;
  int FPageSize = 1, FPosition = 0;
  bool FDragging = false;
  TColor FColorTo = clNone, FBorderColor = clNone;
  TGDIPPicture FBackGround;
  TGradientDirection FDirection = TGradientDirection::gdHorizontal;
  int FInnerMargin = 2, FTickTextMargin = 2;
  bool FThumbHot = false, FThumbPressed = false;
  TCustomImageList* FTickImages = nullptr;
  TGDIPPicture FRateInActive, FRateActive, FBackGroundDisabled;
  int FFrameWidth = 1;
  bool FMinHot = false, FMinPressed = false, FMaxHot = false, FMaxPressed = false;
  bool FPageRepeat = false;
  int FClickX = 0, FClickY = 0;
  int FTickTextHeight = 0;
  TRepeatTimer FRepeat;
  bool FBackGroundStretched = false;
  int FLastHinted = -1;
  std::unique_ptr<TTrackHintWindow> FHintWindow;
  bool FHintShowing = false;
  int FGrabOffset = 0;
  bool FLoading = false;
  bool FMouseCaptured = false;
};

// The published track bar.
class TAdvTrackBar : public TCustomTrackBar {
 public:
  TAdvTrackBar() = default;
};
