// TBackgroundOptionsProp: how a page paints its background from its brush and its picture:
// whether each is used, and where and how large the picture is drawn.
#pragma once

#include "canvas/props/FlexProps.h"
#include "platform/gdi/Graphics.h"

class TBrushProp;
class TPictureProp;

enum TBackgroundPictureOption {
  bpOffsetLeft, bpOffsetTop, bpNewWidth, bpNewHeight, bpStretchHoriz, bpStretchVert, bpScaledSize,
  bpCenterHoriz, bpCenterVert, bpAlignRight, bpAlignBottom
};
// A set of options: bit i is option i.
using TBackgroundPictureOptions = unsigned;

constexpr TBackgroundPictureOptions BackgroundOptions(std::initializer_list<TBackgroundPictureOption> items) {
  TBackgroundPictureOptions set = 0;
  for (auto i : items) set |= 1u << i;
  return set;
}

class TBackgroundOptionsProp : public TCustomProp {
public:
  TBackgroundOptionsProp(TPropList* AOwner, const String& AName);

  bool BrushEnabled() const { return FBrushEnabled; }
  void SetBrushEnabled(bool V);
  bool PictureEnabled() const { return FPictureEnabled; }
  void SetPictureEnabled(bool V);
  TBackgroundPictureOptions PictureOptions() const { return FPictureOptions; }
  void SetPictureOptions(TBackgroundPictureOptions V);
  bool Has(TBackgroundPictureOption Option) const { return FPictureOptions & (1u << Option); }
  // Document units.
  int Top() const { return FTop; }
  void SetTop(int V);
  int Left() const { return FLeft; }
  void SetLeft(int V);
  int Width() const { return FWidth; }
  void SetWidth(int V);
  int Height() const { return FHeight; }
  void SetHeight(int V);
  // Both stretch options; both centre options.
  bool Stretch() const;
  void SetStretch(bool V);
  bool Center() const;
  void SetCenter(bool V);

  // Where the picture is drawn inside BackgroundRect, in device pixels; empty without a loaded
  // picture.
  TRect GetPicturePaintRect(TPictureProp* Picture, const TRect& BackgroundRect, int Scale);
  // Paints the background into R: the brush (its tiles at TileScale per cent of their size),
  // then the picture.
  void Draw(TCanvas& Canvas, const TRect& R, TPictureProp* Picture, TBrushProp* Brush, int Scale,
            const TRect& PanelRefreshRect, bool ClipTransparent, int TileScale = 100);
  // The part of PanelRefreshRect that Draw overwrites whole with the brush, whatever was there
  // before; empty when it may not.
  TRect OpaqueArea(const TRect& R, const TBrushProp* Brush, const TRect& PanelRefreshRect) const;

  String GetDisplayValue() override { return u"(BackgroundOptions)"; }
  const std::vector<TPublishedProp>& Published() const override;

private:
  bool FBrushEnabled = true;
  bool FPictureEnabled = true;
  TBackgroundPictureOptions FPictureOptions = BackgroundOptions({bpStretchHoriz, bpStretchVert, bpScaledSize});
  int FTop = 0, FLeft = 0, FWidth = 0, FHeight = 0;
};
