// The brush property.
#include "canvas/props/BrushProp.h"

#include "canvas/props/PublishedTable.h"
#include "platform/gdi/PreparedStretches.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <mutex>

namespace {
// Holds the settings of a fill and paints it. A hatch fill is done by the canvas brush that Setup
// prepares; for a gradient or a bitmap Setup leaves that brush clear and PaintAlternate does the
// painting. The property owns its bitmap and listens to its OnChange: BitmapChanged copies the
// mask settings back, drops the tiled cache and announces the change. Code that replaces the
// bitmap's content therefore detaches the handler, makes the change, frees the cache and attaches
// again. Bitmaps also come in from a linked file or as bytes through SetPropValue.
TBrushProp& AsBrushProp(TCustomProp& p) { return static_cast<TBrushProp&>(p); }

// The GradStyle row casts its integer to TGradientStyle, so the order of these names must follow
// that enum.
const std::vector<String>& GradientNames() {
  static const std::vector<String> names = {u"gsHorizontal", u"gsVertical",   u"gsSquare",     u"gsElliptic",
                                            u"gsTopLeft",    u"gsTopRight",   u"gsBottomLeft", u"gsBottomRight"};
  return names;
}

// An opaque bitmap stretched to a tile of Width x Height. The last tile made is kept for the
// same pixels at the same size: the pages of an album share their background's pixels, and an
// export paints every page at one scale.
TPixelImage StretchedTile(const TBitmap& Bitmap, int Width, int Height) {
  // Guards the four values below, which all brushes and threads share.
  static std::mutex mutex;
  static std::int64_t keptIdentity = 0;
  static int keptWidth = 0, keptHeight = 0;
  static TPixelImage kept;
  const std::int64_t identity = Bitmap.Image().Identity();
  {
    std::lock_guard<std::mutex> lock(mutex);
    // The initial sizes of 0 match no request, because PaintAlternate asks for at least 1 x 1.
    if (identity == keptIdentity && Width == keptWidth && Height == keptHeight) return kept;
  }
  // Stretched outside the lock, so that a slow stretch does not hold up other threads. Two threads
  // may make the same tile at once; the later one is kept, and both get a valid result.
  TPixelImage tile = StretchWhole(Bitmap.Image(), Width, Height);
  // Key and tile change under one lock; otherwise a reader could find the new key with the old
  // pixels.
  std::lock_guard<std::mutex> lock(mutex);
  keptIdentity = identity;
  keptWidth = Width;
  keptHeight = Height;
  kept = tile;
  return tile;
}
}  // namespace

TBrushProp::TBrushProp(TPropList* AOwner, const String& AName) : TCustomProp(AOwner, AName) {
  FPropType = ptComplex;
  // A new brush is a hatch without a colour, so IsClear holds until a colour or another method is
  // set.
  FBrush.SetColor(clNone);
  FBrush.SetStyle(TBrushStyle::bsSolid);
}

TBrushProp::~TBrushProp() {
  FCache.Free();
  // The handler captures this, so it is removed before the members go.
  Detach();
}

void TBrushProp::Attach() {
  if (FBitmap) FBitmap->OnChange = [this](TGraphic* g) { BitmapChanged(g); };
}

void TBrushProp::Detach() {
  if (FBitmap) FBitmap->OnChange = nullptr;
}

void TBrushProp::SetMethod(TBrushMethod V) { published::SetField(*this, FMethod, V); }
void TBrushProp::SetGradStyle(TGradientStyle V) { published::SetField(*this, FGradStyle, V); }
void TBrushProp::SetGradBeginColor(TColor V) { published::SetField(*this, FGradBeginColor, V); }
void TBrushProp::SetGradEndColor(TColor V) { published::SetField(*this, FGradEndColor, V); }
void TBrushProp::SetBitmapDisplay(TBitmapDisplay V) { published::SetField(*this, FBitmapDisplay, V); }

void TBrushProp::SetColor(TColor V) {
  // An equal value or a read-only property ends here without any notice. Otherwise DoBeforeChanged
  // must run while the old value is still in place, and DoChanged after the new one is.
  if (FBrush.Color() == V || IsReadOnly()) return;
  DoBeforeChanged();
  FBrush.SetColor(V);
  DoChanged();
}

void TBrushProp::SetBrushStyle(TBrushStyle V) {
  if (FBrush.Style() == V || IsReadOnly()) return;
  DoBeforeChanged();
  FBrush.SetStyle(V);
  DoChanged();
}

void TBrushProp::SetBitmapCache(bool V) {
  if (FBitmapCache == V || IsReadOnly()) return;
  DoBeforeChanged();
  FBitmapCache = V;
  // Dropped in both directions: once caching is off, PaintAlternate no longer passes the cache on,
  // and once it is on, the cache starts empty.
  FCache.Free();
  DoChanged();
}

void TBrushProp::SetBitmapMaskColor(TColor V) {
  // Without a bitmap, or when the bitmap already had that colour and reported nothing, the
  // colour is kept here; otherwise BitmapChanged takes it over and announces.
  published::SetFieldThrough(*this, FBitmapMaskColor, V, FChangeCount, [&] {
    if (FBitmap) FBitmap->SetTransparentColor(V);
  });
}

// Takes the same route as the mask colour. Without a bitmap just the field changes, and SetBitmap
// applies it to the next bitmap.
void TBrushProp::SetBitmapMasked(bool V) {
  published::SetFieldThrough(*this, FBitmapMasked, V, FChangeCount, [&] {
    if (FBitmap) FBitmap->SetTransparent(V);
  });
}

void TBrushProp::SetBitmap(const TBitmap* Value) {
  // Also nothing when no bitmap replaces none.
  if (Value == FBitmap.get() || IsReadOnly()) return;
  DoBeforeChanged();
  // The handler must be off during the steps below. Otherwise a notice from Assign would make
  // BitmapChanged overwrite FBitmapMaskColor and FBitmapMasked with the new bitmap's values before
  // they are applied to it.
  if (FBitmap)
    Detach();
  else
    FBitmap = std::make_unique<TBitmap>();
  // With the handler off, BitmapChanged does not do this, and the cache would still show the old
  // bitmap.
  FCache.Free();
  if (Value) {
    FBitmap->Assign(*Value);
    // The property's mask settings win over those that came with Value.
    FBitmap->SetTransparentColor(FBitmapMaskColor);
    FBitmap->SetTransparent(FBitmapMasked);
    Attach();
  } else {
    FBitmap.reset();
  }
  DoChanged();
}

void TBrushProp::SetBitmapLinkName(const String& V) {
  if (FBitmapLinkName == V || IsReadOnly()) return;
  DoBeforeChanged();
  // Set before the call below, because UpdateBitmapLink reads the name from the field. The nested
  // calls announce changes of their own, so one new name can raise several notices.
  FBitmapLinkName = V;
  if (!V.empty())
    UpdateBitmapLink();
  else
    FreeBitmap();
  DoChanged();
}

void TBrushProp::InitBitmap(int Width, int Height) {
  TBitmap bitmap(Width, Height);
  // SetBitmap copies the local bitmap. On a read-only property it does nothing, so callers must
  // check that a bitmap exists afterwards.
  SetBitmap(&bitmap);
}

void TBrushProp::FreeBitmap() {
  if (!FBitmap || IsReadOnly()) return;
  DoBeforeChanged();
  Detach();
  FBitmap.reset();
  FCache.Free();
  // The link goes with the bitmap. A caller that wants to keep it must save it first, as
  // UpdateBitmapLink does.
  FBitmapLinkName.clear();
  DoChanged();
}

bool TBrushProp::UpdateBitmapLink() {
  if (FBitmapLinkName.empty()) return false;
  // A bitmap that already exists loads with its handler off and is reported once at the end. With
  // none, an empty one is made to load into.
  if (FBitmap)
    Detach();
  else
    InitBitmap(0, 0);
  if (!FBitmap) return false;  // read-only: no bitmap could be made to load into
  String path = published::ExpandLinkName(FBitmapLinkName);
  bool loaded = FileExists(path);
  if (loaded) {
    try {
      FBitmap->LoadFromFile(path);
    } catch (...) {
      // A failed load passes its exception on, but the bitmap stays owned, so it must go on
      // reporting its changes.
      Attach();
      throw;
    }
  } else {
    // The link stays: a file that is missing now may be back when the document is opened again.
    String link = FBitmapLinkName;
    FreeBitmap();
    FBitmapLinkName = link;
  }
  // Reached after a load, and also for a missing file when the property is read-only: FreeBitmap
  // then leaves the bitmap in place, and its handler has to be put back.
  if (FBitmap) {
    Attach();
    // Called by hand to take over the mask settings of the loaded bitmap and to drop the cache.
    // Here the file's settings win, unlike in SetBitmap.
    BitmapChanged(FBitmap.get());
  }
  return loaded;
}

void TBrushProp::BitmapChanged(TGraphic*) {
  if (!FBitmap) return;
  // Lets SetBitmapMaskColor and SetBitmapMasked, which pass this count along, tell that the bitmap
  // has reported the change.
  ++FChangeCount;
  FBitmapMaskColor = FBitmap->TransparentColor();
  FBitmapMasked = FBitmap->Transparent();
  FCache.Free();
  DoChanged();
}

bool TBrushProp::IsClear() const {
  switch (FMethod) {
    case bmHatch: return FBrush.Color() == clNone || FBrush.Style() == TBrushStyle::bsClear;
    case bmBitmap: return !FBitmap || FBitmap->Empty();
    // A gradient always paints something, whatever its colours.
    default: return false;
  }
}

void TBrushProp::Setup(TCanvas* Canvas, int) {
  if (!Canvas) return;
  Canvas->Brush().Assign(FBrush);
  // Changes the canvas's copy alone; FBrush keeps its style for when the method returns to
  // bmHatch.
  if (FMethod != bmHatch || FBrush.Color() == clNone) Canvas->Brush().SetStyle(TBrushStyle::bsClear);
}

TRect TBrushProp::OpaqueArea(const TRect& PaintRect, const TRect& RefreshRect) const {
  if (FMethod != bmBitmap || !FBitmap || FBitmap->Empty() || FBitmap->Width() <= 0 || FBitmap->Height() <= 0 ||
      FBitmapDisplay != bdTile || FBitmap->Transparent())
    return {};
  // Tiles cover all of PaintRect, so the result is its overlap with RefreshRect: columns 0 to 100
  // and a refresh of 50 to 200 give 50 to 100.
  return IntersectRect(PaintRect, RefreshRect);
}

void TBrushProp::PaintAlternate(TCanvas& Canvas, const TRect& PaintRect, const TRect& RefreshRect, int Scale,
                                bool ClipTransparent, int TileScale) {
  if (FMethod == bmGradient) {
    FillGradientRect(Canvas, PaintRect, FGradStyle, FGradBeginColor, FGradEndColor, Canvas.Pen().Mode());
  } else if (FMethod == bmBitmap && FBitmap && FBitmapDisplay == bdTile && TileScale > 0 && TileScale != 100 &&
             !FBitmap->Empty()) {
    // A tile larger than the area shows no more of the bitmap: the size stops there.
    const int w = FBitmap->Width(), h = FBitmap->Height();
    // One factor for both axes keeps the proportions, and the larger ratio lets the tile cover the
    // area both ways. A 100 x 50 bitmap in a 199 x 199 area at TileScale 1000 gives min(10, max(2,
    // 4)) = 4, a tile of 400 x 200. The added 1 leaves room for rounding.
    const double factor = std::min(TileScale / 100.0, std::max(double(PaintRect.Width() + 1) / w,
                                                               double(PaintRect.Height() + 1) / h));
    // At least one pixel: 3 pixels at 10 per cent would round to 0.
    const int tileWidth = std::max(1, int(Round(w * factor))), tileHeight = std::max(1, int(Round(h * factor)));
    // Where one tile covers all of the area painted (the background of a page), an opaque bitmap
    // is stretched straight onto it: a stretch maps each pixel by its distance from the corner of
    // its rectangle, so every pixel is the one the tile would give there, without making the
    // tile and copying it.
    const TRect area = IntersectRect(PaintRect, RefreshRect);
    // Measured from PaintRect's corner, where the first tile starts, not from the area's own. With
    // a tile 400 wide, a refresh that ends 300 from the left edge stays within that tile even if
    // PaintRect is 500 wide.
    if (!FBitmap->Transparent() && area.Right - PaintRect.Left <= tileWidth &&
        area.Bottom - PaintRect.Top <= tileHeight) {
      if (area.IsEmpty()) return;
      const TRegion painted(area);
      // The stretch writes the whole tile, which may be larger than the area to refresh.
      TClipScope clip(Canvas, &painted);
      Canvas.RequireHandle().StretchBlt(PaintRect.Left, PaintRect.Top, tileWidth, tileHeight, FBitmap->Image(), 0, 0,
                                        w, h, SRCCOPY);
      // The stretch went straight to the device context, past the canvas's own drawing methods, so
      // the change is reported here.
      Canvas.Changed();
      return;
    }
    // An opaque bitmap covers the whole tile when stretched over it, so the tile is not filled
    // first; a transparent one leaves the tile's white where its transparent colour is.
    TBitmap tile;
    if (FBitmap->Transparent()) {
      tile.SetSize(tileWidth, tileHeight);
      tile.Canvas().StretchDraw({0, 0, tile.Width(), tile.Height()}, *FBitmap);
    } else {
      tile.SetImage(StretchedTile(*FBitmap, tileWidth, tileHeight));
    }
    // The tile is a new bitmap and has to be given the mask settings, or its transparent parts
    // would be painted.
    tile.SetTransparentColor(FBitmap->TransparentColor());
    tile.SetTransparent(FBitmap->Transparent());
    // No cache is passed: FCache belongs to the bitmap at its own size and must not be filled from
    // a scaled tile.
    DrawBitmapFill(Canvas, PaintRect, RefreshRect, ClipTransparent, Scale, nullptr, bdTile, &tile);
  } else if (FMethod == bmBitmap && FBitmap)
    DrawBitmapFill(Canvas, PaintRect, RefreshRect, ClipTransparent, Scale, FBitmapCache ? &FCache : nullptr,
                   FBitmapDisplay, FBitmap.get());
}

void TBrushProp::Translate(const TTranslateInfo& TranslateInfo) {
  if (FMethod != bmGradient) return;
  // The nearest number of quarter turns, brought into 0 to 3: -90 gives -1 and then 3; 350 rounds
  // to 4 and then gives 0.
  int q = static_cast<int>(Round((TranslateInfo.Rotate % 360) / 90.0));
  if (q < 0) q += 4;
  q %= 4;
  auto swapColours = [this] {
    TColor begin = FGradBeginColor;
    SetGradBeginColor(FGradEndColor);
    SetGradEndColor(begin);
  };
  // Meant for the two straight styles alone: any style other than gsHorizontal would become
  // gsHorizontal.
  auto swapAxis = [this] { SetGradStyle(FGradStyle == gsHorizontal ? gsVertical : gsHorizontal); };
  switch (FGradStyle) {
    case gsHorizontal:
      // The mirror comes before the turn. Mirrored and turned by 180 degrees, the colours are
      // swapped twice and end as they were.
      if (TranslateInfo.Mirror) swapColours();
      if (q == 1 || q == 3) swapAxis();
      // One quarter turn gives a vertical gradient with swapped colours, two keep the axis and
      // swap the colours, and three change just the axis.
      if (q == 1 || q == 2) swapColours();
      break;
    case gsVertical:
      // A mirror leaves a vertical gradient as it is, so it is not looked at here.
      if (q == 1 || q == 3) swapAxis();
      if (q == 2 || q == 3) swapColours();
      break;
    case gsSquare:
    case gsElliptic: break;
    default: {
      // Listed counterclockwise, so that a quarter turn is one step forward and a mirror, 3 - i,
      // exchanges left and right. gsTopRight (3) mirrored is 0, and one turn then gives 1,
      // gsBottomLeft.
      static const TGradientStyle corners[] = {gsTopLeft, gsBottomLeft, gsBottomRight, gsTopRight};
      // The search below has no bound: it relies on the cases above having taken every style that
      // is not a corner.
      int i = 0;
      while (corners[i] != FGradStyle) ++i;
      if (TranslateInfo.Mirror) i = 3 - i;
      SetGradStyle(corners[(i + q) % 4]);
      break;
    }
  }
}

Variant TBrushProp::GetPropValue(const String& PropName) {
  if (!SameText(PropName, u"Bitmap")) return TCustomProp::GetPropValue(PropName);
  // An empty Variant stands for no bitmap, and SetPropValue reads it back as none.
  if (!FBitmap) return Variant();
  TMemoryStream stream;
  FBitmap->SaveToStream(stream);
  const std::string& data = stream.Data();
  return Variant(Bytes(data.begin(), data.end()));
}

void TBrushProp::SetPropValue(const String& PropName, const Variant& Value) {
  if (!SameText(PropName, u"Bitmap")) {
    TCustomProp::SetPropValue(PropName, Value);
    return;
  }
  // The old bitmap goes first, so a value that is empty or not bytes clears the property, and a
  // load that throws leaves it without a bitmap.
  SetBitmap(nullptr);
  if (!Value.IsBytes() || Value.AsBytes().empty()) return;
  const Bytes& bytes = Value.AsBytes();
  TMemoryStream stream(std::string(bytes.begin(), bytes.end()));
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  // Goes through SetBitmap, so the loaded bitmap takes the property's mask settings whether those
  // were set before or are set later.
  SetBitmap(&bitmap);
}

const std::vector<TPublishedProp>& TBrushProp::Published() const {
  static const std::vector<TPublishedProp> table = [] {
    using namespace published;
    using P = TBrushProp;
    std::vector<TPublishedProp> t;
    // The names stand in the order of TBrushMethod, because the setter casts the integer straight
    // to it.
    Enum<P>(t, u"Method", {u"bmHatch", u"bmGradient", u"bmBitmap"}, [](P& p) { return p.Method(); },
            [](P& p, int v) { p.SetMethod(static_cast<TBrushMethod>(v)); })
        .Default = Variant(int(bmHatch));
    Integer<P>(t, u"Color", [](P& p) { return p.Color(); }, [](P& p, int v) { p.SetColor(v); }).Default =
        Variant(int(clNone));
    Enum<P>(t, u"Style",
            {u"bsSolid", u"bsClear", u"bsHorizontal", u"bsVertical", u"bsFDiagonal", u"bsBDiagonal", u"bsCross",
             u"bsDiagCross"},
            [](P& p) { return p.BrushStyle(); }, [](P& p, int v) { p.SetBrushStyle(static_cast<TBrushStyle>(v)); })
        .Default = Variant(int(TBrushStyle::bsSolid));
    // Holds for a bitmap without a link name; a linked one is loaded from its file by
    // UpdateBitmapLink instead.
    BytesRow(t, u"Bitmap", [](TCustomProp& c) {
      return AsBrushProp(c).Bitmap() && AsBrushProp(c).BitmapLinkName().empty();
    });
    Str<P>(t, u"BitmapLinkName", [](P& p) { return p.BitmapLinkName(); },
           [](P& p, const String& v) { p.SetBitmapLinkName(v); });
    Boolean<P>(t, u"BitmapMasked", [](P& p) { return p.BitmapMasked(); }, [](P& p, bool v) { p.SetBitmapMasked(v); },
               false);
    Integer<P>(t, u"BitmapMaskColor", [](P& p) { return p.BitmapMaskColor(); },
               [](P& p, int v) { p.SetBitmapMaskColor(v); })
        .Default = Variant(0);
    Boolean<P>(t, u"BitmapCache", [](P& p) { return p.BitmapCache(); }, [](P& p, bool v) { p.SetBitmapCache(v); },
               false);
    Enum<P>(t, u"BitmapDisplay", {u"bdCenter", u"bdTile", u"bdStretch"}, [](P& p) { return p.BitmapDisplay(); },
            [](P& p, int v) { p.SetBitmapDisplay(static_cast<TBitmapDisplay>(v)); })
        .Default = Variant(int(bdTile));
    Enum<P>(t, u"GradStyle", GradientNames(), [](P& p) { return p.GradStyle(); },
            [](P& p, int v) { p.SetGradStyle(static_cast<TGradientStyle>(v)); })
        .Default = Variant(int(gsHorizontal));
    Integer<P>(t, u"GradBeginColor", [](P& p) { return p.GradBeginColor(); },
               [](P& p, int v) { p.SetGradBeginColor(v); })
        .Default = Variant(0);
    Integer<P>(t, u"GradEndColor", [](P& p) { return p.GradEndColor(); }, [](P& p, int v) { p.SetGradEndColor(v); })
        .Default = Variant(0);
    return t;
  }();
  return table;
}
