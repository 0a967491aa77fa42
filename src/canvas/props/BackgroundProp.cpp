// The background options property.
#include "canvas/props/BackgroundProp.h"

#include "canvas/props/BrushProp.h"
#include "canvas/props/FlexUtils.h"
#include "canvas/props/PictureProp.h"
#include "canvas/props/PublishedTable.h"
#include "platform/runtime/MathUtils.h"

namespace {
// Works out and paints the background of an area in two layers, a brush fill and then a picture
// placed by a set of option bits. Draw lets the brush property set up the canvas, fills either
// with a plain rectangle or through the brush's own painter, and then draws the picture in the
// rectangle that GetPicturePaintRect computes. The setters pass their field to
// published::SetField, and the Stretch and Center pairs go through SetPictureOptions. The table at
// the end reaches the same getters and setters by name.
constexpr TBackgroundPictureOptions kStretch = BackgroundOptions({bpStretchHoriz, bpStretchVert});
constexpr TBackgroundPictureOptions kCenter = BackgroundOptions({bpCenterHoriz, bpCenterVert});
}  // namespace

TBackgroundOptionsProp::TBackgroundOptionsProp(TPropList* AOwner, const String& AName)
    : TCustomProp(AOwner, AName) {
  FPropType = ptComplex;
}

void TBackgroundOptionsProp::SetBrushEnabled(bool V) { published::SetField(*this, FBrushEnabled, V); }
void TBackgroundOptionsProp::SetPictureEnabled(bool V) { published::SetField(*this, FPictureEnabled, V); }
void TBackgroundOptionsProp::SetPictureOptions(TBackgroundPictureOptions V) {
  // Keeps bits 0 to bpAlignBottom (10), a mask of 2^11 - 1 = 2047, so that a number from outside
  // cannot set a bit that has no option.
  published::SetField(*this, FPictureOptions, V & ((1u << (bpAlignBottom + 1)) - 1));
}
void TBackgroundOptionsProp::SetTop(int V) { published::SetField(*this, FTop, V); }
void TBackgroundOptionsProp::SetLeft(int V) { published::SetField(*this, FLeft, V); }
void TBackgroundOptionsProp::SetWidth(int V) { published::SetField(*this, FWidth, V); }
void TBackgroundOptionsProp::SetHeight(int V) { published::SetField(*this, FHeight, V); }

// True when both bits are set; stretching along one axis alone counts as not stretched.
bool TBackgroundOptionsProp::Stretch() const { return (FPictureOptions & kStretch) == kStretch; }
void TBackgroundOptionsProp::SetStretch(bool V) {
  // Clearing removes both bits, even when just one of them was set.
  SetPictureOptions(V ? FPictureOptions | kStretch : FPictureOptions & ~kStretch);
}
bool TBackgroundOptionsProp::Center() const { return (FPictureOptions & kCenter) == kCenter; }
void TBackgroundOptionsProp::SetCenter(bool V) {
  SetPictureOptions(V ? FPictureOptions | kCenter : FPictureOptions & ~kCenter);
}

TRect TBackgroundOptionsProp::GetPicturePaintRect(TPictureProp* Picture, const TRect& BackgroundRect, int Scale) {
  if (!Picture || !Picture->IsLoaded()) return {};
  // Each axis is settled on its own: first the size, then the place that depends on it.
  int w = BackgroundRect.Width(), h = BackgroundRect.Height();
  int width = Picture->Width(), height = Picture->Height();
  if (Has(bpStretchHoriz)) {
    width = w;
  } else {
    if (Has(bpNewWidth)) width = ScaleValue(FWidth, Scale);
    // Without this option a picture that is not stretched keeps its own pixel width at every
    // scale. With it, 200 pixels at Scale 50 become 100.
    if (Has(bpScaledSize)) width = MulDiv(width, Scale, 100);
  }
  if (Has(bpStretchVert)) {
    height = h;
  } else {
    if (Has(bpNewHeight)) height = ScaleValue(FHeight, Scale);
    if (Has(bpScaledSize)) height = MulDiv(height, Scale, 100);
  }
  // Offsets from a stream may be extreme: the place is computed in 64 bits and saturated.
  std::int64_t left = BackgroundRect.Left, top = BackgroundRect.Top;
  // Centring wins over right alignment when both are set. A picture 100 wide in an area 1000 wide
  // moves by 450; one 300 wide in an area of 100 moves by -100 and overhangs equally on both
  // sides.
  if (Has(bpCenterHoriz))
    left += (std::int64_t{w} - width) / 2;
  else if (Has(bpAlignRight))
    left += std::int64_t{w} - width;
  if (Has(bpCenterVert))
    top += (std::int64_t{h} - height) / 2;
  else if (Has(bpAlignBottom))
    top += std::int64_t{h} - height;
  // The offset is added after centring or alignment, so it shifts the picture from that place. A
  // stretched axis ignores it, which keeps the picture on the area's edges.
  if (Has(bpOffsetLeft) && !Has(bpStretchHoriz)) left += ScaleValue(FLeft, Scale);
  if (Has(bpOffsetTop) && !Has(bpStretchVert)) top += ScaleValue(FTop, Scale);
  return Bounds(ClampToInt(left), ClampToInt(top), width, height);
}

void TBackgroundOptionsProp::Draw(TCanvas& Canvas, const TRect& R, TPictureProp* Picture, TBrushProp* Brush,
                                  int Scale, const TRect& PanelRefreshRect, bool ClipTransparent,
                                  int TileScale) {
  if (FBrushEnabled && Brush) {
    // Setup must come before the fill: for a hatch brush it loads the colour and style that
    // Rectangle uses, and with clNone it leaves a clear brush, so that Rectangle fills nothing.
    Brush->Setup(&Canvas, Scale);
    Canvas.Pen().SetStyle(TPenStyle::psClear);
    // The mode matters to gradients too: PaintAlternate passes the pen's mode on to the gradient
    // fill.
    Canvas.Pen().SetMode(TPenMode::pmCopy);
    if (Brush->IsPaintAlternate()) {
      TRegion area(R);
      // Confines tiles and stretched bitmaps, which may reach past R. The scope closes before the
      // picture is drawn, so the picture is not held to this region.
      TClipScope clip(Canvas, &area);
      Brush->PaintAlternate(Canvas, R, PanelRefreshRect, Scale, ClipTransparent, TileScale);
    } else {
      Canvas.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    }
  }
  if (FPictureEnabled && Picture && Picture->IsLoaded())
    Picture->Draw(Canvas, GetPicturePaintRect(Picture, R, Scale), 0, ClipTransparent, nullptr);
}

TRect TBackgroundOptionsProp::OpaqueArea(const TRect& R, const TBrushProp* Brush,
                                         const TRect& PanelRefreshRect) const {
  // A hatch brush is never reported as opaque here, and the picture is not taken into account.
  if (!FBrushEnabled || !Brush || !Brush->IsPaintAlternate()) return {};
  return Brush->OpaqueArea(R, PanelRefreshRect);
}

const std::vector<TPublishedProp>& TBackgroundOptionsProp::Published() const {
  static const std::vector<TPublishedProp> table = [] {
    using namespace published;
    using P = TBackgroundOptionsProp;
    std::vector<TPublishedProp> t;
    Boolean<P>(t, u"PictureEnabled", [](P& p) { return p.PictureEnabled(); },
               [](P& p, bool v) { p.SetPictureEnabled(v); }, true);
    Boolean<P>(t, u"BrushEnabled", [](P& p) { return p.BrushEnabled(); }, [](P& p, bool v) { p.SetBrushEnabled(v); },
               true);
    // The names follow the order of TBackgroundPictureOption, since the value is a bit set: a new
    // option needs its name at the same position. The default repeats the initial value of
    // FPictureOptions, 16 + 32 + 64 = 112.
    SetOf<P>(t, u"PictureOptions",
             {u"bpOffsetLeft", u"bpOffsetTop", u"bpNewWidth", u"bpNewHeight", u"bpStretchHoriz", u"bpStretchVert",
              u"bpScaledSize", u"bpCenterHoriz", u"bpCenterVert", u"bpAlignRight", u"bpAlignBottom"},
             [](P& p) { return p.PictureOptions(); },
             [](P& p, unsigned v) { p.SetPictureOptions(static_cast<TBackgroundPictureOptions>(v)); })
        .Default = Variant(int(BackgroundOptions({bpStretchHoriz, bpStretchVert, bpScaledSize})));
    Integer<P>(t, u"Top", [](P& p) { return p.Top(); }, [](P& p, int v) { p.SetTop(v); }).Default = Variant(0);
    Integer<P>(t, u"Left", [](P& p) { return p.Left(); }, [](P& p, int v) { p.SetLeft(v); }).Default = Variant(0);
    Integer<P>(t, u"Width", [](P& p) { return p.Width(); }, [](P& p, int v) { p.SetWidth(v); }).Default = Variant(0);
    Integer<P>(t, u"Height", [](P& p) { return p.Height(); }, [](P& p, int v) { p.SetHeight(v); }).Default =
        Variant(0);
    return t;
  }();
  return table;
}
