// Units, gradient and bitmap fills, opaque regions and clipping helpers of the canvas.
#include "canvas/props/FlexUtils.h"

#include "platform/runtime/MathUtils.h"
#include "platform/windows/ClipboardFormats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

unsigned gFlexDocFormat = 0;

}  // namespace

void RegisterFlexDocFormat() { gFlexDocFormat = RegisterClipboardFormat(u"Draftwork controls"); }

unsigned CF_FLEXDOC() { return gFlexDocFormat; }

// The divisor is 1000 units per pixel times 100 percent: 2500 units at zoom 200 give 2500 * 200 /
// 100000 = 5 pixels. MulDiv multiplies in 64 bits, so large coordinates do not overflow on the
// way.
int ScaleValue(int Value, int Scale) { return MulDiv(Value, Scale, 100000); }
// Scale is the divisor here and must not be 0. The way back does not restore what ScaleValue
// rounded off: 2400 units at zoom 200 become 5 pixels, and those become 2500 units.
int UnScaleValue(int Value, int Scale) { return MulDiv(Value, 100000, Scale); }
// Widened before multiplying, as anything beyond about 2.1 million pixels would overflow an int;
// such values are clamped.
int PixelToDoc(int Value) { return ClampToInt(std::int64_t{Value} * 1000); }
// Takes no zoom and cuts where ScaleValue rounds: 1999 gives 1 here, but 2 from ScaleValue at zoom
// 100.
int DocToPixel(int Value) { return Value / 1000; }

// ---- gradient

namespace {

// Channels are ints because the gradient code subtracts them and needs negative differences.
struct TRgb {
  int R, G, B;
};

TRgb RgbOf(TColor c) {
  TColorRef ref = ColorToRGB(c);
  return {GetRValue(ref), GetGValue(ref), GetBValue(ref)};
}

// Relies on the four corner styles standing last in TGradientStyle; a style added after gsTopLeft
// would count as a corner too.
bool IsCorner(TGradientStyle s) { return s >= gsTopLeft; }

// The number of colour steps, limited by the room the style has.
int GradientSteps(TGradientStyle style, TRgb c1, TRgb c2, int w, int h) {
  // More steps than the largest channel difference would only repeat colours, so black to (0, 128,
  // 255) needs 255. The 1 keeps a single step when both colours are equal.
  int steps = std::max({std::abs(c2.R - c1.R), std::abs(c2.G - c1.G), std::abs(c2.B - c1.B), 1});
  int m = std::max(w, h);
  switch (style) {
    case gsHorizontal: return std::min(steps, w);
    case gsVertical: return std::min(steps, h);
    case gsSquare:
    // These shapes grow from the centre to both sides, so half the longer side bounds the number
    // of distinct sizes.
    case gsElliptic: return std::min(steps, m / 2);
    default: return std::min(steps, m);
  }
}

// The base rectangle of a style, relative to R's corner.
TRect GradientBase(TGradientStyle style, int w, int h) {
  // Centre styles start from a point, corner styles from a cell at their corner. For top right and
  // bottom left one pair of edges is stored in reverse, so that GradientStep can keep Right and
  // Bottom fixed and move Left and Top.
  switch (style) {
    case gsHorizontal:
    case gsVertical: return {0, 0, w, h};
    case gsSquare:
    case gsElliptic: return {w / 2, h / 2, w / 2, h / 2};
    case gsTopLeft: return {0, 0, 1, 1};
    case gsTopRight: return {w, 1, w + 1, 0};
    case gsBottomLeft: return {1, h, 0, h + 1};
    default: return {w, h, w + 1, h + 1};
  }
}

void GradientStep(TCanvas& canvas, TGradientStyle style, const TRect& b, int i, int steps, int w,
                  int h) {
  // Runs from steps down to 1, so centre and corner shapes are painted from the largest to the
  // smallest, each over the middle of the one before. Reversing the loop would leave only the
  // last, largest shape visible.
  int k = steps - i;
  switch (style) {
    case gsHorizontal:
      // Both edges come from the same formula, so neighbouring bands meet without gaps: w = 100
      // and 50 steps put band 3 at 6 to 8. The extra 1 is there because GDI draws a rectangle one
      // pixel smaller with a clear pen.
      canvas.Rectangle(b.Left + MulDiv(i, w, steps), b.Top, b.Left + MulDiv(i + 1, w, steps) + 1,
                       b.Bottom + 1);
      return;
    case gsVertical:
      canvas.Rectangle(b.Left, b.Top + MulDiv(i, h, steps), b.Right + 1,
                       b.Top + MulDiv(i + 1, h, steps) + 1);
      return;
    case gsSquare: {
      int a = MulDiv(k, w, steps) / 2, c = MulDiv(k, h, steps) / 2;
      // Of the 2, one pixel makes up for the clear pen and one for halving odd sizes. With w = 5
      // at offset 0, the centre is 2 and the first a is 2, so the right edge is 6 and pixels 0 to
      // 4 are covered.
      canvas.Rectangle(b.Left - a, b.Top - c, b.Left + a + 2, b.Top + c + 2);
      return;
    }
    case gsElliptic: {
      // Dividing by 1.4 makes the first ellipse large enough to cover the rectangle's corners: a
      // corner lies at 0.7 of each half axis, and 0.49 + 0.49 is below 1. The ellipse therefore
      // reaches past the sides, and only the canvas clipping holds it in.
      int a = static_cast<int>(Round(MulDiv(k, w, steps) / 1.4));
      int c = static_cast<int>(Round(MulDiv(k, h, steps) / 1.4));
      canvas.Ellipse(b.Left - a, b.Top - c, b.Left + a, b.Top + c);
      return;
    }
    default: break;
  }
  int a = MulDiv(k, w, steps), c = MulDiv(k, h, steps);
  switch (style) {
    case gsTopLeft: canvas.Rectangle(b.Left, b.Top, b.Right + a, b.Bottom + c); break;
    case gsTopRight: canvas.Rectangle(b.Left - a, b.Top + c, b.Right, b.Bottom); break;
    case gsBottomLeft: canvas.Rectangle(b.Left + a, b.Top - c, b.Right, b.Bottom); break;
    default: canvas.Rectangle(b.Left - a, b.Top - c, b.Right, b.Bottom); break;
  }
}

}  // namespace

void FillGradientRect(TCanvas& Canvas, const TRect& R, TGradientStyle Style, TColor BeginColor,
                      TColor EndColor, TPenMode PenMode) {
  if (R.IsEmpty()) return;
  int w = R.Width(), h = R.Height();
  TRgb c1 = RgbOf(BeginColor), c2 = RgbOf(EndColor);
  // The largest shape is painted first and takes c1. Swapping makes it EndColor for corner styles,
  // so that BeginColor ends up at the named corner; square and elliptic fills run from BeginColor
  // outside to EndColor in the centre.
  if (IsCorner(Style)) std::swap(c1, c2);
  int steps = GradientSteps(Style, c1, c2, w, h);
  TRect b = GradientBase(Style, w, h).Offset(R.Left, R.Top);
  TPenMode savedMode = Canvas.Pen().Mode();
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  // GradientStep's extra pixels count on this clear pen; with a visible one the shapes would be
  // outlined and too large.
  Canvas.Pen().SetStyle(TPenStyle::psClear);
  Canvas.Pen().SetMode(PenMode);
  for (int i = 0; i < steps; ++i) {
    TRgb c = c1;
    // A single step would divide by zero below and simply keeps c1. Otherwise the last step lands
    // exactly on c2: 0 to 255 in 5 steps gives 0, 63, 127, 191, 255.
    if (steps > 1) {
      // Integer division truncating toward zero, as the steps are specified.
      c.R = c1.R + i * (c2.R - c1.R) / (steps - 1);
      c.G = c1.G + i * (c2.G - c1.G) / (steps - 1);
      c.B = c1.B + i * (c2.B - c1.B) / (steps - 1);
    }
    Canvas.Brush().SetColor(static_cast<TColor>(RGB(c.R, c.G, c.B)));
    GradientStep(Canvas, Style, b, i, steps, w, h);
  }
  Canvas.Pen().SetMode(savedMode);
}

// ---- opaque regions

namespace {

// The opaque runs of the w x h area at (sx, sy) of image, before scaling and moving.
TRegion OpaqueRuns(const TPixelImage& image, int sx, int sy, int w, int h, TColor transparent) {
  // The pixels are masked to 24 bits before the comparison, so the key must have an empty top byte
  // too; a pixel's alpha plays no part.
  std::uint32_t key = ColorRefToArgb(ColorToRGB(transparent), 0);
  TRegion::TBuilder b;
  for (int y = 0; y < h; ++y) {
    int x = 0;
    // Each round skips transparent pixels, then collects an opaque run with an exclusive end: a
    // row of two transparent, two opaque and one transparent pixel yields the span 2 to 4.
    while (x < w) {
      while (x < w && (image.Pixel(sx + x, sy + y) & 0xFFFFFF) == key) ++x;
      int start = x;
      while (x < w && (image.Pixel(sx + x, sy + y) & 0xFFFFFF) != key) ++x;
      // False when the row ends in transparent pixels, where start and x are both w.
      if (x > start) b.AddSpan(y, start, x);
    }
  }
  return b.Finish();
}

std::unique_ptr<TRegion> PlaceRuns(TRegion runs, int w, int h, const TRect& dest) {
  if (runs.Empty()) return nullptr;
  // Each edge is scaled and rounded by itself, so runs that share an edge still share it
  // afterwards: going from 10 to 25 wide, edge 4 becomes 10 for both neighbours. At equal size the
  // runs are kept exactly.
  if (dest.Width() != w || dest.Height() != h) {
    double fx = static_cast<double>(dest.Width()) / w, fy = static_cast<double>(dest.Height()) / h;
    std::vector<TRect> scaled;
    for (const TRect& r : runs.Rects())
      scaled.push_back({static_cast<int>(Round(r.Left * fx)), static_cast<int>(Round(r.Top * fy)),
                        static_cast<int>(Round(r.Right * fx)), static_cast<int>(Round(r.Bottom * fy))});
    runs = TRegion::FromRects(scaled);
  }
  // Moved only after scaling, since the factors apply to coordinates counted from the area's own
  // corner.
  runs.Offset(dest.Left, dest.Top);
  return std::make_unique<TRegion>(std::move(runs));
}

std::unique_ptr<TRegion> OpaqueRegionOfArea(const TPixelImage& image, int sx, int sy, int w, int h,
                                            TColor transparent, const TRect& dest) {
  // Also keeps PlaceRuns from dividing by zero.
  if (w <= 0 || h <= 0) return nullptr;
  return PlaceRuns(OpaqueRuns(image, sx, sy, w, h, transparent), w, h, dest);
}

}  // namespace

std::unique_ptr<TRegion> CreateOpaqueRegion(const TPixelImage& Image, int Width, int Height,
                                            TColor TransparentColor, const TRect& DestRect) {
  return OpaqueRegionOfArea(Image, 0, 0, Width, Height, TransparentColor, DestRect);
}

void IntersectOpaqueRegion(const TBitmap& Bitmap, const TRect& DestRect, TRegion& Rgn) {
  std::unique_ptr<TRegion> opaque = CreateOpaqueRegion(Bitmap.Image(), Bitmap.Width(),
                                                       Bitmap.Height(), Bitmap.TransparentColor(),
                                                       DestRect);
  if (opaque) Rgn = Rgn.Intersected(*opaque);
}

// ---- clipping

std::unique_ptr<TRegion> ClipToRegion(TCanvas& Canvas, const TRegion& Rgn) {
  TDeviceContext& dc = Canvas.RequireHandle();
  // Rgn is in the canvas's coordinates; a buffer canvas moved by a viewport origin needs it in
  // its pixels.
  TRegion area = Rgn;
  area.Offset(dc.ViewportOrg().X, dc.ViewportOrg().Y);
  TRegion previous;
  // The previous region is returned just as the context delivered it, without the viewport offset
  // applied to the new area, and must go back to SelectClipRgn unshifted.
  if (dc.GetClipRgn(previous)) {
    dc.ExtSelectClipRgn(area, TRegionOp::And);
    return std::make_unique<TRegion>(std::move(previous));
  }
  dc.SelectClipRgn(&area);
  return nullptr;
}

std::unique_ptr<TRegion> ClipToPath(TDeviceContext& DC) {
  TRegion previous;
  // Has to be read before SelectClipPath replaces the clipping. It also picks the operation: And
  // narrows an existing clip, Copy sets the first one.
  bool hadClip = DC.GetClipRgn(previous);
  if (!DC.SelectClipPath(hadClip ? TRegionOp::And : TRegionOp::Copy)) {
    // Without a path nothing may be painted, with or without an earlier clipping.
    TRegion none;
    // A pointer to an empty region blocks all painting, whereas a null pointer would remove the
    // clipping.
    DC.SelectClipRgn(&none);
  }
  return hadClip ? std::make_unique<TRegion>(std::move(previous)) : nullptr;
}

void SelectClipRgn(TDeviceContext* DC, const TRegion* Rgn) {
  if (DC) DC->SelectClipRgn(Rgn);
}

// Saves the clipping itself, even for a null rgn, and so ignores what ClipToRegion returns. It
// holds a reference to the device context, which must outlive the scope.
TClipScope::TClipScope(TCanvas& canvas, const TRegion* rgn) : FDC(canvas.RequireHandle()) {
  FHadClip = FDC.GetClipRgn(FSaved);
  if (rgn) ClipToRegion(canvas, *rgn);
}

TClipScope::~TClipScope() { FDC.SelectClipRgn(FHadClip ? &FSaved : nullptr); }

// ---- bitmap fill

namespace {

// Copies the w x h block at the corner of image to (dx, dy), row by row in place; the two
// blocks do not overlap (dx >= w or dy >= h).
void CopyCornerBlock(TPixelImage& image, int w, int h, int dx, int dy) {
  for (int y = 0; y < h; ++y)
    std::memcpy(image.ScanLine(dy + y) + dx, image.ScanLine(y), static_cast<size_t>(w) * sizeof(std::uint32_t));
}

// An image of exactly w x h holding the bitmap repeated from (0, 0), built by doubling copies.
std::unique_ptr<TPixelImage> MakeTiledImage(const TBitmap& bitmap, int w, int h) {
  auto tiled = std::make_unique<TPixelImage>(w, h);
  int e = bitmap.Width(), f = bitmap.Height();
  {
    // The braces end the device context before CopyCornerBlock writes to the scan lines directly.
    TDeviceContext dc(tiled.get());
    dc.BitBlt(0, 0, e, f, bitmap.Image(), 0, 0, SRCCOPY);
  }
  // A tile wider or taller than the image is cut by the first copy; the doubling copies stay inside.
  int tileW = std::min(e, w);
  // The filled part doubles each round and the last copy is cut to fit: f = 3 and h = 20 copy 3, 6
  // and 8 rows. The bitmap's size must be above 0 or the loop would not end; DrawBitmapFill checks
  // that first.
  for (int filled = f; filled < h; filled *= 2) CopyCornerBlock(*tiled, tileW, std::min(filled, h - filled), 0, filled);
  // Comes second because it copies columns of the full height h, which the loop above has just
  // completed.
  for (int filled = e; filled < w; filled *= 2) CopyCornerBlock(*tiled, std::min(filled, w - filled), h, filled, 0);
  return tiled;
}

// Fills Area with copies of Tile, the tile's pixel (ox, oy) at Area's corner.
void CopyTiles(TDeviceContext& dc, const TRect& area, const TPixelImage& tile, int ox, int oy) {
  // Only the first row and column start inside a tile; after them sy and sx are 0. A tile 8 wide
  // with ox = 5 over 20 pixels gives widths 3, 8, 8 and 1. The offsets must be smaller than the
  // tile, or the loops would not advance.
  for (int y = area.Top, sy = oy; y < area.Bottom; sy = 0) {
    const int h = std::min(tile.Height() - sy, area.Bottom - y);
    for (int x = area.Left, sx = ox; x < area.Right; sx = 0) {
      const int w = std::min(tile.Width() - sx, area.Right - x);
      dc.BitBlt(x, y, w, h, tile, sx, sy, SRCCOPY);
      x += w;
    }
    y += h;
  }
}

void DrawScaledBitmap(TCanvas& canvas, const TRect& paintRect, bool clipTransparent, int scale,
                      TBitmapDisplay display, TBitmap& bitmap) {
  int e = bitmap.Width(), f = bitmap.Height();
  TRect d = paintRect;
  // Scale counts only here; stretching uses paintRect as it is. A bitmap 40 wide at 150 percent is
  // 60 wide and starts at 20 in an area from 0 to 100.
  if (display == bdCenter) {
    int w = MulDiv(e, scale, 100), h = MulDiv(f, scale, 100);
    d = Bounds((paintRect.Left + paintRect.Right - w) / 2,
               (paintRect.Top + paintRect.Bottom - h) / 2, w, h);
  }
  if (clipTransparent && bitmap.Transparent()) {
    std::unique_ptr<TRegion> opaque =
        CreateOpaqueRegion(bitmap.Image(), e, f, bitmap.TransparentColor(), d);
    // A bitmap without opaque pixels shows nothing (it is not painted unclipped in its
    // transparent colour).
    if (!opaque) return;
    TClipScope clip(canvas, opaque.get());
    canvas.Handle()->StretchBlt(d.Left, d.Top, d.Width(), d.Height(), bitmap.Image(), 0, 0, e, f,
                                SRCCOPY);
    // Drawing through the handle bypasses the canvas's own drawing methods, so the change is
    // announced by hand.
    canvas.Changed();
    return;
  }
  canvas.StretchDraw(d, bitmap);
}

}  // namespace

void DrawBitmapFill(TCanvas& Canvas, const TRect& PaintRect, const TRect& RefreshRect,
                    bool ClipTransparent, int Scale, TTiledBitmapCache* Cache,
                    TBitmapDisplay Display, TBitmap* Bitmap) {
  TRect v = IntersectRect(PaintRect, RefreshRect);
  if (!Bitmap || Bitmap->Empty() || v.IsEmpty() || Bitmap->Width() == 0 || Bitmap->Height() == 0)
    return;
  // Gets the whole PaintRect rather than v, because centring or stretching into the cut rectangle
  // would move and distort the picture.
  if (Display != bdTile) {
    DrawScaledBitmap(Canvas, PaintRect, ClipTransparent, Scale, Display, *Bitmap);
    return;
  }
  int e = Bitmap->Width(), f = Bitmap->Height();
  int w = v.Width(), h = v.Height();
  // Keeps the pattern anchored to PaintRect's corner however little is repainted: with
  // PaintRect.Left 10, v.Left 35 and tiles 8 wide, ox is 25 % 8 = 1. As v lies inside PaintRect,
  // the offsets are not negative.
  int ox = (v.Left - PaintRect.Left) % e, oy = (v.Top - PaintRect.Top) % f;
  if (!Cache && !Bitmap->Transparent()) {
    // A tiled image kept by nobody gives the same pixels as copying the tiles themselves.
    CopyTiles(Canvas.RequireHandle(), v, Bitmap->Image(), ox, oy);
    Canvas.Changed();
    return;
  }
  // The tiled image starts at a tile's corner, so it needs room for the skipped offset as well.
  int needW = ox + w, needH = oy + h;
  std::unique_ptr<TPixelImage> own;
  const TPixelImage* tiled = nullptr;
  // Only the size is compared, not the bitmap, so the owner has to call Free on the cache when the
  // bitmap changes.
  if (Cache && Cache->Handle && Cache->Width >= needW && Cache->Height >= needH) {
    tiled = Cache->Handle.get();
  } else {
    if (Cache) Cache->Free();
    own = MakeTiledImage(*Bitmap, needW, needH);
    // Stays valid after own is moved into the cache: the pointer changes hands, the image stays
    // where it is.
    tiled = own.get();
    if (Cache) {
      Cache->Handle = std::move(own);
      Cache->Width = needW;
      Cache->Height = needH;
    }
  }
  TDeviceContext& dc = Canvas.RequireHandle();
  if (!Bitmap->Transparent()) {
    dc.BitBlt(v.Left, v.Top, w, h, *tiled, ox, oy, SRCCOPY);
  } else if (ClipTransparent) {
    // The region is taken from the tiled block at the size it is drawn, so it needs no scaling.
    // Null means that only transparent pixels are in view and nothing is copied.
    std::unique_ptr<TRegion> opaque = OpaqueRegionOfArea(*tiled, ox, oy, w, h,
                                                         Bitmap->TransparentColor(),
                                                         Bounds(v.Left, v.Top, w, h));
    if (opaque) {
      TClipScope clip(Canvas, opaque.get());
      dc.BitBlt(v.Left, v.Top, w, h, *tiled, ox, oy, SRCCOPY);
    }
  } else {
    dc.TransparentBlt(v.Left, v.Top, w, h, *tiled, ox, oy, w, h,
                      ColorToRGB(Bitmap->TransparentColor()));
  }
  Canvas.Changed();
}

// ---- small routines

void OrderRect(const TRect& Src, TRect& Dst) {
  // The new rectangle is complete before it is assigned, so Src and Dst may be the same object.
  Dst = {std::min(Src.Left, Src.Right), std::min(Src.Top, Src.Bottom),
         std::max(Src.Left, Src.Right), std::max(Src.Top, Src.Bottom)};
}

int PointerIndex(const void* Item, const void* const* List, int Count) {
  if (!List) return -1;
  for (int i = 0; i < Count; ++i)
    if (List[i] == Item) return i;
  return -1;
}

int PointerIndexInRange(const void* Item, const void* const* List, int First, int Stop) {
  if (!List || First >= Stop) return -1;
  // A negative First is raised to 0 instead of reading before the list.
  for (int i = std::max(First, 0); i < Stop; ++i)
    if (List[i] == Item) return i;
  return -1;
}

// Takes the first match in list order and does not need sorted values. In 10, 20, 30 the value 15
// gives 1 and 40 gives 3.
int FirstNotBelow(int Value, const int* List, int Count) {
  for (int i = 0; i < Count; ++i)
    if (List[i] >= Value) return i;
  return Count;
}

void GetPictureDataProcs(TPicture& Picture, TStreamProc& ReadProc, TStreamProc& WriteProc) {
  // Both procedures hold the picture by reference and must not be called after it is gone.
  ReadProc = [&Picture](TStream& s) { Picture.ReadData(s); };
  WriteProc = [&Picture](TStream& s) { Picture.WriteData(s); };
}
