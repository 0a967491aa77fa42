// Shared drawing and unit routines of the canvas: document units at a zoom, gradient and bitmap
// fills, opaque regions of transparent bitmaps, clipping that restores the previous clipping, and
// a few list routines.
#pragma once

#include "platform/gdi/Graphics.h"
#include "platform/gdi/Regions.h"

#include <functional>
#include <memory>

enum TGradientStyle { gsHorizontal, gsVertical, gsSquare, gsElliptic, gsTopLeft, gsTopRight,
                      gsBottomLeft, gsBottomRight };
enum TBitmapDisplay { bdCenter, bdTile, bdStretch };

// The tiled image of a bitmap fill, kept between paints by its owner.
struct TTiledBitmapCache {
  std::unique_ptr<TPixelImage> Handle;
  int Width = 0, Height = 0;
  void Free() {
    Handle.reset();
    Width = Height = 0;
  }
};

// How a control is being turned (degrees) and mirrored around Center.
struct TTranslateInfo {
  TPoint Center;
  int Rotate = 0;
  bool Mirror = false;
};

// ---- units: 1000 document units are one pixel at a zoom (Scale, percent) of 100

// MulDiv(Value, Scale, 100000): document units to pixels, halves away from zero.
int ScaleValue(int Value, int Scale);
// MulDiv(Value, 100000, Scale): pixels to document units.
int UnScaleValue(int Value, int Scale);
int PixelToDoc(int Value);
// Value div 1000, truncating toward zero.
int DocToPixel(int Value);

// ---- fills

// Fills R with a stepped gradient from BeginColor to EndColor. Leaves the pen mode as it was,
// the brush solid and the pen clear.
void FillGradientRect(TCanvas& Canvas, const TRect& R, TGradientStyle Style, TColor BeginColor,
                      TColor EndColor, TPenMode PenMode);
// Draws Bitmap over PaintRect where it meets RefreshRect: centred (scaled by Scale percent),
// stretched, or tiled at the bitmap's own pixel size from PaintRect's corner. Cache, when given,
// keeps the tiled image for later paints.
void DrawBitmapFill(TCanvas& Canvas, const TRect& PaintRect, const TRect& RefreshRect,
                    bool ClipTransparent, int Scale, TTiledBitmapCache* Cache,
                    TBitmapDisplay Display, TBitmap* Bitmap);

// ---- regions and clipping

// The pixels (0 <= x < Width, 0 <= y < Height) of Image whose 24-bit colour differs from
// TransparentColor, scaled to DestRect's size and moved to its corner; null when none differs.
std::unique_ptr<TRegion> CreateOpaqueRegion(const TPixelImage& Image, int Width, int Height,
                                            TColor TransparentColor, const TRect& DestRect);
// Rgn := Rgn and the bitmap's opaque region at DestRect; unchanged when the bitmap has no opaque
// pixel.
void IntersectOpaqueRegion(const TBitmap& Bitmap, const TRect& DestRect, TRegion& Rgn);
// Narrows the canvas clipping to Rgn (canvas coordinates). Returns the previous clip region, or null when
// there was none; restore with SelectClipRgn(Canvas.Handle(), returned).
std::unique_ptr<TRegion> ClipToRegion(TCanvas& Canvas, const TRegion& Rgn);
// Narrows the clipping to the context's finished path and returns the previous clip region (null
// when there was none). Without a usable path the clipping becomes empty: nothing is painted.
std::unique_ptr<TRegion> ClipToPath(TDeviceContext& DC);
// Restores a clipping saved by ClipToRegion or ClipToPath (null removes clipping).
void SelectClipRgn(TDeviceContext* DC, const TRegion* Rgn);

// Narrows the canvas clipping to a region (canvas coordinates; no change for null) and restores
// the clipping exactly as it was when it goes, on every way out.
class TClipScope {
public:
  TClipScope(TCanvas& canvas, const TRegion* rgn);
  ~TClipScope();
  TClipScope(const TClipScope&) = delete;
  TClipScope& operator=(const TClipScope&) = delete;

private:
  TDeviceContext& FDC;
  TRegion FSaved;
  bool FHadClip = false;
};

// ---- small routines

// Dst := Src with Left <= Right and Top <= Bottom.
void OrderRect(const TRect& Src, TRect& Dst);
// Index of the first of Count pointers equal to Item; -1 when none or List is null.
int PointerIndex(const void* Item, const void* const* List, int Count);
// The same over slots First .. Stop - 1, as an index into the whole list; -1 when none or
// First >= Stop.
int PointerIndexInRange(const void* Item, const void* const* List, int First, int Stop);
// Index of the first of Count values that is >= Value; Count when none.
int FirstNotBelow(int Value, const int* List, int Count);

// The procedures with which a picture reads and writes its packed data.
using TStreamProc = std::function<void(TStream&)>;
void GetPictureDataProcs(TPicture& Picture, TStreamProc& ReadProc, TStreamProc& WriteProc);

// Registers the clipboard format "Draftwork controls" (CanvasStartup does).
void RegisterFlexDocFormat();
// The format registered at start-up; 0 before.
unsigned CF_FLEXDOC();
