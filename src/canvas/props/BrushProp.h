// TBrushProp: the fill of a shape or a page: a plain or hatched brush, a two-colour gradient, or
// a bitmap that is centred, tiled or stretched.
#pragma once

#include "canvas/props/FlexProps.h"
#include "canvas/props/FlexUtils.h"
#include "platform/gdi/Graphics.h"

#include <memory>

enum TBrushMethod { bmHatch, bmGradient, bmBitmap };

class TBrushProp : public TCustomProp {
public:
  TBrushProp(TPropList* AOwner, const String& AName);
  ~TBrushProp() override;

  TBrushMethod Method() const { return FMethod; }
  void SetMethod(TBrushMethod V);
  TColor Color() const { return FBrush.Color(); }
  void SetColor(TColor V);
  TBrushStyle BrushStyle() const { return FBrush.Style(); }
  void SetBrushStyle(TBrushStyle V);
  TGradientStyle GradStyle() const { return FGradStyle; }
  void SetGradStyle(TGradientStyle V);
  TColor GradBeginColor() const { return FGradBeginColor; }
  void SetGradBeginColor(TColor V);
  TColor GradEndColor() const { return FGradEndColor; }
  void SetGradEndColor(TColor V);
  // The owned bitmap, or null.
  TBitmap* Bitmap() const { return FBitmap.get(); }
  // Copies Value's image (null frees the bitmap); the caller keeps Value.
  void SetBitmap(const TBitmap* Value);
  const String& BitmapLinkName() const { return FBitmapLinkName; }
  void SetBitmapLinkName(const String& V);
  bool BitmapMasked() const { return FBitmapMasked; }
  void SetBitmapMasked(bool V);
  TColor BitmapMaskColor() const { return FBitmapMaskColor; }
  void SetBitmapMaskColor(TColor V);
  bool BitmapCache() const { return FBitmapCache; }
  void SetBitmapCache(bool V);
  TBitmapDisplay BitmapDisplay() const { return FBitmapDisplay; }
  void SetBitmapDisplay(TBitmapDisplay V);
  // The tiled image kept while BitmapCache is on.
  const TTiledBitmapCache& Cache() const { return FCache; }

  bool IsPaintAlternate() const { return FMethod != bmHatch; }
  bool IsClear() const;

  void InitBitmap(int Width, int Height);
  void FreeBitmap();
  // Loads the bitmap named by BitmapLinkName; false when there is none or the file is missing.
  bool UpdateBitmapLink();
  // Paints a gradient or bitmap fill into PaintRect, where it meets RefreshRect; tiles are drawn
  // at TileScale per cent of the bitmap's size (nearest neighbour), at most as large as PaintRect.
  void PaintAlternate(TCanvas& Canvas, const TRect& PaintRect, const TRect& RefreshRect, int Scale,
                      bool ClipTransparent, int TileScale = 100);
  // The part of RefreshRect that PaintAlternate's fill of PaintRect overwrites whole, whatever was
  // there before: all of it for the tiles of a bitmap without a transparent colour, at any scale;
  // empty for the other fills.
  TRect OpaqueArea(const TRect& PaintRect, const TRect& RefreshRect) const;
  // Adapts a gradient to a rotation or mirroring of its control.
  virtual void Translate(const TTranslateInfo& TranslateInfo);

  String GetDisplayValue() override { return u"(Brush)"; }
  // The canvas brush becomes this brush; clear when the fill is painted by PaintAlternate or
  // there is no colour.
  void Setup(TCanvas* Canvas, int Scale) override;
  // "Bitmap" is a bitmap file image.
  Variant GetPropValue(const String& PropName) override;
  void SetPropValue(const String& PropName, const Variant& Value) override;
  const std::vector<TPublishedProp>& Published() const override;

protected:
  virtual void BitmapChanged(TGraphic* Sender);

private:
  void Attach();
  void Detach();

  TBrush FBrush;
  TBrushMethod FMethod = bmHatch;
  TGradientStyle FGradStyle = gsHorizontal;
  TColor FGradBeginColor = 0, FGradEndColor = 0;
  std::unique_ptr<TBitmap> FBitmap;
  TTiledBitmapCache FCache;
  String FBitmapLinkName;
  bool FBitmapMasked = false;
  TColor FBitmapMaskColor = 0;
  bool FBitmapCache = false;
  TBitmapDisplay FBitmapDisplay = bdTile;
  unsigned FChangeCount = 0;
};
