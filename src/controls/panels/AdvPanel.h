// TAdvPanel: a panel with a styled background, bevels, border and shadow, a mini-HTML body with
// anchors, an optional caption bar with close and minimise/maximise buttons, a status bar, a
// size grip, collapsing to the caption with an animation, and moving and sizing by the mouse.
#pragma once

#include "controls/foundation/AdvImage.h"
#include "controls/foundation/HtmlPictures.h"
#include "controls/foundation/StyleInterfaces.h"
#include "controls/panels/PanelSettings.h"
#include "platform/gdi/ImageList.h"

#include <cstdint>
#include <functional>
#include <vector>

class TCustomAdvPanel;
using TPanelNotifyEvent = std::function<void(TCustomAdvPanel*)>;
using TAnchorEvent = std::function<void(TCustomAdvPanel*, const String& Anchor)>;
using TPaintEvent = std::function<void(TCustomAdvPanel*, TCanvas& ACanvas, const TRect& ARect)>;

// Hit-test answers of the move and size handling.
enum : int {
  HTCLIENT = 1, HTCAPTION = 2, HTLEFT = 10, HTRIGHT = 11, HTBOTTOM = 15, HTBOTTOMLEFT = 16,
  HTBOTTOMRIGHT = 17
};

// Unit routines of the panel's painting.
TColor BlendColor(TColor Color1, TColor Color2, int Percent);
void DrawPanelGradient(TCanvas& Canvas, TColor FromColor, TColor ToColor, int Steps,
                       const TRect& R, bool Horizontal);
void DrawMirrorGradient(TCanvas& Canvas, const TRect& R, TColor FromColor, TColor ToColor,
                        TColor MirrorFromColor, TColor MirrorToColor,
                        TGradientDirection Direction, TColor BorderColor, bool Fill);
class TRegion;
// Selects region (client coordinates) as the canvas's clip; nullptr removes the clip.
void SelectPanelClip(TCanvas& canvas, const TRegion* region);
// Nearest integer to the distance of the two points.
int PointDistance(int X1, int Y1, int X2, int Y2);

class TAdvPanelStyler;

class TCustomAdvPanel : public TCustomControl, public IZarnicTones {
public:
  TCustomAdvPanel();
  ~TCustomAdvPanel() override;

  // Copies the listed properties of another panel.
  void Assign(const TCustomAdvPanel& Source);
  // Copies a look: not Collaps, Height, Width, Hint, ShowHint, Text or Position.
  virtual void ApplySettings(TAdvPanelSettings& Settings);
  // Rebuilds the shaded caption bitmap.
  virtual void ShadeHeader();
  virtual void StateChanged() {}
  void SetColorTones(const TColorTones& ATones) override;

  // The end of streaming: the size and look are final; with Position.Save the stored position
  // is read; a styler's settings are applied.
  virtual void Loaded();
  // The position store (Position's location, key and section); saved when the panel goes.
  void SavePosition();
  void LoadPosition();
  bool Loading() const { return FLoading; }
  void SetLoading(bool value) { FLoading = value; }

  // geometry: Height and Width record FullHeight unless collapsed or collapsing.
  void SetHeight(int value);
  void SetWidth(int value);
  void SetBounds(int left, int top, int width, int height);
  int FullHeight() const { return FFullHeight; }
  void SetFullHeight(int value) { FFullHeight = value; }
  void BeginUpdate();
  void EndUpdate();
  void DoAutoSize();
  // Tells a parent panel group about a change.
  void Synchronize();
  // The area that aligned child controls may take.
  TRect AlignArea() const;

  // properties
  const String& Text() const { return FText; }
  void SetText(const String& value);
  String RawText() const;
  TAdvImage& Background() { return FImage; }
  void SetBackground(const TGraphic* value) { FImage.Assign(value); }
  TBackGroundPosition BackgroundPosition() const { return FBackgroundPosition; }
  void SetBackgroundPosition(TBackGroundPosition value) { FBackgroundPosition = value; Invalidate(); }
  TPanelCaption& Caption() { return FCaption; }
  const TPanelCaption& Caption() const { return FCaption; }
  void SetCaption(const TPanelCaption& value) { FCaption.Assign(value); }
  TPanelStatusBar& StatusBar() { return FStatusBar; }
  void SetStatusBar(const TPanelStatusBar& value);
  TAutoSize& AutoSize() { return FAutoSize; }
  void SetAutoSize(const TAutoSize& value);
  TPanelPosition& Position() { return FPosition; }
  // The styler whose settings the panel takes (not owned; cleared when the styler goes). Unless
  // loading, setting one applies its settings.
  TAdvPanelStyler* Styler() const { return FStyler; }
  virtual void SetStyler(TAdvPanelStyler* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value) { FImages = value; Invalidate(); }
  TPictureContainer* PictureContainer() const { return FContainer; }
  void SetPictureContainer(TPictureContainer* value) { FContainer = value; Invalidate(); }
  TColor URLColor() const { return FURLColor; }
  void SetURLColor(TColor value) { FURLColor = value; Invalidate(); }
  bool Collaps() const { return FCollaps; }
  void SetCollaps(bool Value);
  bool AnchorHint() const { return FAnchorHint; }
  void SetAnchorHint(bool value) { FAnchorHint = value; }
  bool Hover() const { return FHover; }
  void SetHover(bool value) { FHover = value; }
  TColor HoverColor() const { return FHoverColor; }
  void SetHoverColor(TColor value) { FHoverColor = value; }
  TColor HoverFontColor() const { return FHoverFontColor; }
  void SetHoverFontColor(TColor value) { FHoverFontColor = value; }
  int ShadowOffset() const { return FShadowOffset; }
  void SetShadowOffset(int value) { FShadowOffset = value; Invalidate(); }
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor value) { FShadowColor = value; Invalidate(); }
  bool CanSize() const { return FCanSize; }
  void SetCanSize(bool value) { FCanSize = value; Invalidate(); }
  bool CanMove() const { return FCanMove; }
  void SetCanMove(bool value) { FCanMove = value; }
  bool ShowSizeMoveGrip() const { return FShowSizeMoveGrip; }
  void SetShowSizeMoveGrip(bool value) { FShowSizeMoveGrip = value; Invalidate(); }
  TTextVAlignment TextVAlign() const { return FTextVAlign; }
  void SetTextVAlign(TTextVAlignment value) { FTextVAlign = value; Invalidate(); }
  bool FixedHeight() const { return FFixedHeight; }
  void SetFixedHeight(bool value) { FFixedHeight = value; }
  bool FixedWidth() const { return FFixedWidth; }
  void SetFixedWidth(bool value) { FFixedWidth = value; }
  bool FixedLeft() const { return FFixedLeft; }
  void SetFixedLeft(bool value) { FFixedLeft = value; }
  bool FixedTop() const { return FFixedTop; }
  void SetFixedTop(bool value) { FFixedTop = value; }
  bool ShowMoveCursor() const { return FShowMoveCursor; }
  void SetShowMoveCursor(bool value) { FShowMoveCursor = value; }
  bool FreeOnClose() const { return FFreeOnClose; }
  // The close button has queued the panel's own destruction.
  bool FreePending() const { return FFreePending; }
  void SetFreeOnClose(bool value) { FFreeOnClose = value; }
  int CollapsDelay() const { return FCollapsDelay; }
  void SetCollapsDelay(int value) { FCollapsDelay = value; }
  int CollapsSteps() const { return FCollapsSteps; }
  void SetCollapsSteps(int value) { FCollapsSteps = value; }
  TColor CollapsColor() const { return FCollapsColor; }
  void SetCollapsColor(TColor value) { FCollapsColor = value; }
  bool AutoHideChildren() const { return FAutoHideChildren; }
  void SetAutoHideChildren(bool value) { FAutoHideChildren = value; }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor value);
  TColor ColorMirror() const { return FColorMirror; }
  void SetColorMirror(TColor value);
  TColor ColorMirrorTo() const { return FColorMirrorTo; }
  void SetColorMirrorTo(TColor value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value) { FBorderColor = value; Invalidate(); }
  int Index() const { return FIndex; }
  void SetIndex(int value) { FIndex = value; }
  bool Buffered() const { return FBuffered; }
  void SetBuffered(bool value) { FBuffered = value; }
  bool BorderShadow() const { return FBorderShadow; }
  void SetBorderShadow(bool value) { FBorderShadow = value; Invalidate(); }
  int Indent() const { return FIndent; }
  void SetIndent(int value) { FIndent = value; Invalidate(); }
  int TopIndent() const { return FTopIndent; }
  void SetTopIndent(int value) { FTopIndent = value; Invalidate(); }
  int LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(int value) { FLineSpacing = value; Invalidate(); }
  bool Ellipsis() const { return FEllipsis; }
  void SetEllipsis(bool value) { FEllipsis = value; Invalidate(); }
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection value) { FGradientDirection = value; Invalidate(); }
  bool OptimizePaint() const { return FOptimizePaint; }
  void SetOptimizePaint(bool value) { FOptimizePaint = value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value) { FImageIndex = value; }
  // The inherited panel properties the panel paints with.
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut value) { FBevelInner = value; Invalidate(); }
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut value) { FBevelOuter = value; Invalidate(); }
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int value) { FBevelWidth = value; Invalidate(); }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value) { FBorderStyle = value; Invalidate(); }
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int value) { FBorderWidth = value; Invalidate(); }
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value) { FAlign = value; }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value) { FParentFont = value; }
  // The panel is scaled by M / D with its form.
  void ChangeScale(int M, int D);

  // Version "2.2.1.0"; writing it is ignored.
  virtual std::uint32_t GetVersionNr() const { return 0x02020100; }
  String Version() const;
  void SetVersion(const String&) {}

  // Anchor under (X, Y) of the body or the caption text; empty when none.
  void AnchorAt(int X, int Y, String& Anchor, TRect& HoverRect);
  // The move and size answer at a client point (the window manager's hit test).
  int HitTest(int X, int Y);
  // The window manager's move and size loop.
  void EnterSizeMove();
  void Sizing(TRect& Q);
  void Moving(TRect& Q);
  void ExitSizeMove();
  bool InMove() const { return FInMove; }

  // The shaded caption bitmap (for the caption band).
  const TBitmap& ShadedHeader() const { return FShadedHeader; }
  // Sets how the collapse animation pauses (the default processes pending messages and sleeps
  // CollapsDelay milliseconds).
  void SetAnimationPause(std::function<void(int ms)> pause) { FAnimationPause = std::move(pause); }
  // Makes the shading's random numbers repeatable (tests).
  void SeedShading(std::uint32_t seed);

  TPanelNotifyEvent OnCaptionClick, OnCaptionDBlClick, OnClose, OnEndMoveSize, OnMinimize,
      OnMaximize, OnEndCollapsExpand;
  // The handler may change the hint text. Declared here: the label has an event of this name
  // with its own sender.
  using TAnchorHintEvent = std::function<void(TCustomAdvPanel*, String& Anchor)>;
  TAnchorEvent OnAnchorClick, OnAnchorEnter, OnAnchorExit;
  TAnchorHintEvent OnAnchorHint;
  TPaintEvent OnPaint;

protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void DblClick() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void HintShow(THintInfo& info) override;

private:
  friend class TPanelPainter;
  void CaptionChanged();
  void ShowHideChildren(bool Show);
  void AnimationPause();
  void RepaintRect(TRect r);
  void AnchorEntered(const String& href, const TRect& h);
  int ButtonSize(bool moveTest) const;
  TRect CloseSlot(TRect cr) const;
  TRect MinMaxSlot(TRect cr, int margin) const;
  TRect CaptionBand(TRect cr) const;
  bool IsThemed() const;
  // painting
  void PaintCaption(TCanvas& canvas);
  void PaintStatusBar(TCanvas& canvas);
  void PaintSizeGrip(TCanvas& canvas);
  void PaintShadedCaption(TCanvas& canvas, const TRect& C);
  void DrawBorder(TCanvas& canvas, TRect R, bool shadowLines);

  String FText;
  TAdvImage FImage;
  TBackGroundPosition FBackgroundPosition = bpTopLeft;
  TPanelCaption FCaption;
  TCustomImageList* FImages = nullptr;
  TColor FURLColor = clBlue;
  TColor FOldColor = clBtnFace;
  bool FCollaps = false;
  int FFullHeight = 0;
  String FAnchor;
  int FHoverHyperLink = -1;
  int FOldHoverHyperLink = -1;
  int FCaptionHoverHyperLink = -1;
  TRect FCurrHoverRect{}, FCaptionCurrHoverRect{};
  bool FAnchorHint = false;
  bool FHover = false;
  TColor FHoverColor = clNone, FHoverFontColor = clNone;
  int FShadowOffset = 2;
  TColor FShadowColor = clGray;
  bool FCanSize = false, FCanMove = false;
  bool FShowSizeMoveGrip = true;
  TTextVAlignment FTextVAlign = tvaTop;
  TPanelPosition FPosition;
  bool FFixedHeight = false, FFixedLeft = false, FFixedWidth = false, FFixedTop = false;
  TPoint FTopLeft, FWidthHeight;
  TCursor FOldCursor = crDefault;
  bool FInMove = false;
  TPictureContainer* FContainer = nullptr;
  THTMLPictureCache FImageCache;
  bool FShowMoveCursor = false;
  TBitmap FShadedHeader;
  bool FIsWinXP = true;
  bool FFreeOnClose = false;
  bool FIsCollapsing = false;
  int FCollapsDelay = 20, FCollapsSteps = 0;
  TColor FCollapsColor = clGray;
  TAutoSize FAutoSize{this};
  bool FAutoHideChildren = true;
  TColor FColorTo = clNone;
  TColor FBorderColor = clBlack;
  int FIndex = 0;
  bool FBuffered = true;
  bool FBorderShadow = false;
  int FIndent = 0, FTopIndent = 0;
  int FLineSpacing = 0;
  bool FEllipsis = false;
  int FOldWidth = -1, FOldHeight = -1;
  TGradientDirection FGradientDirection = gdVertical;
  bool FHoverCloseBtn = false, FHoverMinMaxBtn = false;
  TPanelStatusBar FStatusBar;
  TColor FColorMirror = clNone, FColorMirrorTo = clNone;
  bool FOptimizePaint = false;
  std::vector<TCustomControl*> FHideList;
  int FOldLeft = -1;
  int FImageIndex = -1;
  TAdvPanelStyler* FStyler = nullptr;
  TBevelCut FBevelInner = bvNone, FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  TBorderStyle FBorderStyle = bsNone;
  int FBorderWidth = 0;
  TAlign FAlign = alNone;
  bool FParentFont = true;
  bool FLoading = false;
  bool FUpdating = false;
  bool FInMouseHandler = false;
  bool FFreePending = false;
  std::function<void(int)> FAnimationPause;
  std::uint32_t FShadeSeed = 0;
  bool FShadeSeeded = false;
  // mouse dragging that stands in for the window manager's move and size loop
  int FDragHit = 0;
  TPoint FDragStart;
  TRect FDragBounds;
};

class TAdvPanel : public TCustomAdvPanel {};
