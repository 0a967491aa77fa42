// The GDI+ flat API: graphics objects, their settings, transforms, clip, visibility, saved
// states and containers.
#include "platform/gdiplus/GdipFlat.h"

#include "platform/gdi/Regions.h"
#include "platform/gdiplus/GdipFlat_p.h"
#include "platform/gdiplus/GdipRaster_p.h"
#include "platform/image/PixelImage_p.h"

#include <cmath>

namespace {

// The order of the tests is the precedence: an image's pixels first, then the device context's
// surface, then the bare target. The context is asked again on each call, so nothing here holds on
// to its surface. The result can be null, which GdipSurfaceOf and GdipGetDC both handle.
TPixelImage* SurfaceImage(GpGraphics& g) {
  if (g.image) return &g.image->pixels;
  if (g.dc) return g.dc->Surface();
  return g.target;
}

// World to device without the pixel offset: where clip rectangles and points go.
QTransform WorldToDevice(const GpGraphicsState& s) {
  // Qt applies the leftmost factor first, so a point goes through the world transform, then the
  // page scaling, then the container. With inches and a page scale of 2, f is 192, and a world x
  // of 1 lands 192 pixels from the container's origin.
  double f = GdipUnitPixels(s.pageUnit) * s.pageScale;
  return s.world * QTransform::fromScale(f, f) * s.container;
}

// The same chain without its first step. SpaceMapping needs it to tell page space from world
// space, so the two must keep the same page factor.
QTransform PageToDevice(const GpGraphicsState& s) {
  double f = GdipUnitPixels(s.pageUnit) * s.pageScale;
  return QTransform::fromScale(f, f) * s.container;
}

GpRegion AreaRegion(QPainterPath area) { return GdipAreaRegion(std::move(area)); }

// The rectangle is mapped as a path, not as a box, so under a rotation the region is the turned
// shape and not its larger bounding rectangle.
GpRegion RectRegion(const QRectF& rect, const QTransform& t) {
  QPainterPath p;
  p.addRect(rect);
  return AreaRegion(t.map(p));
}

// The clip in device space: the container's and this state's.
GpRegion EffectiveClip(const GpGraphicsState& s) {
  // Both regions are kept in device space, so they meet without any mapping. The work is done on a
  // copy, and the state keeps its two clips apart.
  GpRegion r = s.containerClip;
  GdipCombineRegion(r, s.clip, CombineModeIntersect);
  return r;
}

// Cuts the effective clip down to the surface, which turns an infinite clip into the surface's
// rectangle. Without a surface GdipSurfaceOf gives a null image of size 0 by 0, so nothing stays
// visible.
GpRegion VisibleClip(GpGraphics& g) {
  GpRegion r = EffectiveClip(g.state);
  const QImage& surface = GdipSurfaceOf(g);
  GdipCombineRegion(r, RectRegion(QRectF(0, 0, surface.width(), surface.height()), QTransform()),
                    CombineModeIntersect);
  return r;
}

// The region must already be in device space. Only the state's own clip changes; containerClip is
// left alone, so even CombineModeReplace cannot widen drawing beyond the container.
GpStatus CombineClip(GpGraphics* g, const GpRegion& deviceRegion, int mode) {
  if (mode < CombineModeReplace || mode > CombineModeComplement) return GpStatus::InvalidParameter;
  return GdipGuarded([&] { return GdipCombineRegion(g->state.clip, deviceRegion, mode); });
}

// The region's bounds in world coordinates.
GpStatus WorldBounds(const GpGraphicsState& s, const GpRegion& device, GpRectF* rect) {
  // The inverse is needed before the kind of region is looked at, so a world transform that
  // flattens the plane gives WrongState even for an empty or infinite clip.
  bool invertible = false;
  QTransform back = WorldToDevice(s).inverted(&invertible);
  if (!invertible) return GpStatus::WrongState;
  // Stays at zero for an empty region. An infinite one gets the fixed large rectangle, unmapped.
  // An area is mapped back first and boxed afterwards, so under a rotation the box can be larger
  // than the area.
  QRectF box;
  if (device.kind == GpRegion::Infinite)
    box = QRectF(kInfiniteRegionOrigin, kInfiniteRegionOrigin, kInfiniteRegionSize,
                 kInfiniteRegionSize);
  else if (device.kind == GpRegion::Area)
    box = back.map(device.area).boundingRect();
  *rect = GpRectF{float(box.x()), float(box.y()), float(box.width()), float(box.height())};
  return GpStatus::Ok;
}

// Rounds outwards so that the whole rectangle stays covered: X 1.2 with Width 2.5 ends at 3.7,
// giving left 1 and width 4 - 1 = 3. The status is tested first because after a failure r holds no
// result and rect may be null.
GpStatus BoundsI(GpStatus status, const GpRectF& r, GpRect* rect) {
  if (status != GpStatus::Ok) return status;
  int left = int(std::floor(r.X)), top = int(std::floor(r.Y));
  *rect = GpRect{left, top, int(std::ceil(r.X + r.Width)) - left,
                 int(std::ceil(r.Y + r.Height)) - top};
  return GpStatus::Ok;
}

// GdipUnitPixels answers 0 for a unit it has no case for. Such a unit must not get into the state,
// where a factor of 0 would leave WorldToDevice without an inverse.
bool ValidUnit(GpUnit unit) { return GdipUnitPixels(unit) > 0; }

// Shared setter for the plain int settings. Both limits are inclusive, and a value outside them
// leaves the field as it was.
GpStatus SetInt(GpGraphics* g, int GpGraphicsState::*field, int value, int lo, int hi) {
  QB_GDIP_GRAPHICS(g, value >= lo && value <= hi);
  g->state.*field = value;
  return GpStatus::Ok;
}

// T is deduced from both the field and the pointer, so the caller's variable must have exactly the
// field's type.
template <class T>
GpStatus GetValue(GpGraphics* g, T GpGraphicsState::*field, T* out) {
  QB_GDIP_GRAPHICS(g, out);
  *out = g->state.*field;
  return GpStatus::Ok;
}

GpStatus ChangeWorld(GpGraphics* g, const QTransform& m, GpMatrixOrder order) {
  // The change is made on a copy and stored only once GdipApplyOrder has accepted the order, so a
  // bad order leaves the world transform untouched.
  QTransform t = g->state.world;
  if (!GdipApplyOrder(t, m, order)) return GpStatus::InvalidParameter;
  g->state.world = t;
  return GpStatus::Ok;
}

// Saved states and containers share this one stack and one id counter, so an id from either kind
// can be handed to PopState. The whole state is copied, clips included.
GpStatus PushState(GpGraphics* g, std::uint32_t* id) {
  return GdipGuarded([&] {
    *id = g->nextStateId++;
    g->saved.push_back({*id, g->state});
    return GpStatus::Ok;
  });
}

// Searches from the newest entry down. An id that is not on the stack, such as one already
// restored, changes nothing and still returns Ok.
GpStatus PopState(GpGraphics* g, std::uint32_t id) {
  for (std::size_t i = g->saved.size(); i-- > 0;) {
    if (g->saved[i].id != id) continue;
    // The state has to be moved out before the resize destroys its entry. The resize also drops
    // everything saved later: with ids 1, 2 and 3 on the stack, restoring 2 finds i = 1 and leaves
    // only id 1.
    g->state = std::move(g->saved[i].state);
    g->saved.resize(i);
    break;
  }
  return GpStatus::Ok;
}

// Opens a container that maps content through m (in the world coordinates outside it).
GpStatus OpenContainer(GpGraphics* g, const QTransform& m, GraphicsContainer* id) {
  // The outer state is saved before anything is replaced; its id is what later closes the
  // container.
  GpStatus status = PushState(g, id);
  if (status != GpStatus::Ok) return status;
  return GdipGuarded([&] {
    // A fresh state, so the content starts with default settings, an identity world transform and
    // its own unset clip. Only the two container fields carry something over from outside.
    GpGraphicsState inner;
    // Content goes through m first and then through everything in force outside. This line and the
    // next read the outer state, so they must come before it is overwritten.
    inner.container = m * WorldToDevice(g->state);
    inner.containerClip = EffectiveClip(g->state);
    g->state = std::move(inner);
    return GpStatus::Ok;
  });
}

}  // namespace

QImage& GdipSurfaceOf(GpGraphics& g) {
  // Gives callers without a surface something to refer to. It is reset on each such call because
  // callers get a writable reference and could have changed it; they can test for it with
  // isNull().
  static thread_local QImage none;
  TPixelImage* image = SurfaceImage(g);
  if (!image) {
    none = QImage();
    return none;
  }
  return QImageOf(*image);
}

// Pixels per unit at a fixed 96 dots per inch: 72 points, 300 document units or 25.4 millimetres
// each come to 96 pixels.
double GdipUnitPixels(GpUnit unit) {
  switch (unit) {
    case UnitDisplay: case UnitPixel: return 1;
    case UnitPoint: return 96.0 / 72;
    case UnitInch: return 96;
    case UnitDocument: return 96.0 / 300;
    case UnitMillimeter: return 96 / 25.4;
    // Zero marks a unit that cannot be used as a page unit; ValidUnit relies on it.
    default: return 0;
  }
}

QTransform GdipDeviceTransform(const GpGraphicsState& s) {
  QTransform t = WorldToDevice(s);
  // The shift comes after all the other steps, so it is half a device pixel whatever the scale:
  // with identity transforms, (10, 10) goes to (9.5, 9.5). Clips and hit tests use WorldToDevice
  // and do not move with this mode.
  if (s.pixelOffsetMode == PixelOffsetModeHalf || s.pixelOffsetMode == PixelOffsetModeHighQuality)
    t *= QTransform::fromTranslate(-0.5, -0.5);
  return t;
}

// False means there is no clip at all, and pixels is then left as it was, so callers must test the
// result before using it. True with an empty region means that nothing may be drawn.
bool GdipClipPixels(GpGraphics& g, QRegion& pixels) {
  GpRegion clip = EffectiveClip(g.state);
  if (clip.kind == GpRegion::Infinite) return false;
  const QImage& surface = GdipSurfaceOf(g);
  pixels = GdipRegionPixels(clip, QRect(0, 0, surface.width(), surface.height()));
  return true;
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  QB_GDIP_REQUIRE(image && graphics);
  *graphics = nullptr;
  // Indexed pixels cannot be drawn on.
  if (image->format == PixelFormat8bppIndexed) return GpStatus::OutOfMemory;
  // Comes before the graphics object is made, so a failure here leaves nothing to free and the
  // caller's pointer null.
  GpStatus status = GdipMaterialize(*image);
  if (status != GpStatus::Ok) return status;
  status = GdipNewObject(graphics);
  if (status == GpStatus::Ok) (*graphics)->image = image;
  // A metafile is drawn on only while it is recorded, by one graphics object.
  if (status == GpStatus::Ok && image->metafile) {
    status = GdipMetafileGraphics(*image, **graphics);
    if (status != GpStatus::Ok) {
      // The object already exists at this point, so it is deleted and the pointer cleared; the
      // caller gets either a usable graphics or null.
      delete *graphics;
      *graphics = nullptr;
    }
  }
  return status;
}

// The origin goes into the container transform and not the world transform, so resetting the world
// transform later does not lose it.
GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
  QB_GDIP_REQUIRE(hdc && graphics);
  *graphics = nullptr;
  if (!hdc->Surface()) return GpStatus::Win32Error;
  GpStatus status = GdipNewObject(graphics);
  if (status != GpStatus::Ok) return status;
  (*graphics)->dc = hdc;
  // As on the desktop, the graphics starts at the context's origin and within its clip: a
  // control painted into another picture at an offset lands there, inside its own area.
  const TPoint origin = hdc->ViewportOrg();
  (*graphics)->state.container = QTransform::fromTranslate(origin.X, origin.Y);
  // The clip rectangles go in without the origin's offset because containerClip is in device
  // space. If the context reports no clip, containerClip keeps its default.
  TRegion clip;
  if (hdc->GetClipRgn(clip)) {
    QPainterPath area;
    for (const TRect& r : clip.Rects()) area.addRect(r.Left, r.Top, r.Width(), r.Height());
    (*graphics)->state.containerClip = AreaRegion(area);
  }
  return status;
}

GpStatus GdipCreateFromPixelImage(TPixelImage* target, GpGraphics** graphics) {
  QB_GDIP_REQUIRE(target && graphics);
  *graphics = nullptr;
  // No origin or clip is taken over here: the graphics starts with the default state, and drawing
  // reaches the target through the last case of SurfaceImage.
  GpStatus status = GdipNewObject(graphics);
  if (status == GpStatus::Ok) (*graphics)->target = target;
  return status;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  // Deleting the graphics object of a recording ends the recording.
  if (graphics && GdipStarted()) GdipMetafileGraphicsDeleted(*graphics);
  // Must come last, as the call above still needs the object. A null pointer skips that call and
  // is left for GdipDeleteObject to judge.
  return GdipDeleteObject(graphics);
}

// Only the graphics object is checked; the second argument is ignored.
GpStatus GdipFlush(GpGraphics* graphics, int) {
  QB_GDIP_GRAPHICS(graphics, true);
  return GpStatus::Ok;
}

GpStatus GdipGetDC(GpGraphics* graphics, HDC* hdc) {
  QB_GDIP_GRAPHICS(graphics, hdc);
  *hdc = nullptr;
  TPixelImage* surface = SurfaceImage(*graphics);
  if (!surface) return GpStatus::Win32Error;
  return GdipGuarded([&] {
    // The new context works on the same surface, and the graphics owns it: callers give it back
    // through GdipReleaseDC and must not delete it. A second GdipGetDC replaces the held context,
    // which ends the life of the first handle.
    graphics->heldDC = std::make_unique<TDeviceContext>(surface);
    *hdc = graphics->heldDC.get();
    return GpStatus::Ok;
  });
}

GpStatus GdipReleaseDC(GpGraphics* graphics, HDC hdc) {
  QB_GDIP_REQUIRE(graphics && hdc);
  // Matches by address, so only the context now held can be released. As hdc is not null, a
  // graphics that holds none is refused here too.
  if (graphics->heldDC.get() != hdc) return GpStatus::InvalidParameter;
  graphics->heldDC.reset();
  return GpStatus::Ok;
}

// --- settings -------------------------------------------------------------------------------

GpStatus GdipGetRenderingOrigin(GpGraphics* graphics, int* x, int* y) {
  QB_GDIP_GRAPHICS(graphics, x && y);
  *x = graphics->state.renderingOrigin.X;
  *y = graphics->state.renderingOrigin.Y;
  return GpStatus::Ok;
}

GpStatus GdipSetRenderingOrigin(GpGraphics* graphics, int x, int y) {
  QB_GDIP_GRAPHICS(graphics, true);
  graphics->state.renderingOrigin = GpPoint{x, y};
  return GpStatus::Ok;
}

GpStatus GdipGetCompositingMode(GpGraphics* graphics, int* mode) {
  return GetValue(graphics, &GpGraphicsState::compositingMode, mode);
}
GpStatus GdipSetCompositingMode(GpGraphics* graphics, int mode) {
  return SetInt(graphics, &GpGraphicsState::compositingMode, mode, 0, 1);
}
GpStatus GdipGetCompositingQuality(GpGraphics* graphics, int* quality) {
  return GetValue(graphics, &GpGraphicsState::compositingQuality, quality);
}
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, int quality) {
  return SetInt(graphics, &GpGraphicsState::compositingQuality, quality, 0,
                CompositingQualityAssumeLinear);
}
GpStatus GdipGetTextRenderingHint(GpGraphics* graphics, int* hint) {
  return GetValue(graphics, &GpGraphicsState::textRenderingHint, hint);
}
GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, int hint) {
  return SetInt(graphics, &GpGraphicsState::textRenderingHint, hint, 0,
                TextRenderingHintClearTypeGridFit);
}
GpStatus GdipGetTextContrast(GpGraphics* graphics, std::uint32_t* contrast) {
  return GetValue(graphics, &GpGraphicsState::textContrast, contrast);
}
GpStatus GdipSetTextContrast(GpGraphics* graphics, std::uint32_t contrast) {
  // The field is unsigned, so SetInt does not fit it and only the upper limit needs a test.
  QB_GDIP_GRAPHICS(graphics, contrast <= 12);
  graphics->state.textContrast = contrast;
  return GpStatus::Ok;
}
GpStatus GdipGetInterpolationMode(GpGraphics* graphics, int* mode) {
  return GetValue(graphics, &GpGraphicsState::interpolationMode, mode);
}
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, int mode) {
  // Default and low quality read back as bilinear, high quality as high-quality bicubic.
  if (mode == InterpolationModeDefault || mode == InterpolationModeLowQuality)
    mode = InterpolationModeBilinear;
  // The aliases are replaced before the range check, whose lower limit is bilinear, so an alias is
  // never stored: mode 0 is kept as 3 and mode 2 as 7.
  if (mode == InterpolationModeHighQuality) mode = InterpolationModeHighQualityBicubic;
  return SetInt(graphics, &GpGraphicsState::interpolationMode, mode, InterpolationModeBilinear,
                InterpolationModeHighQualityBicubic);
}
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, int* smoothingMode) {
  return GetValue(graphics, &GpGraphicsState::smoothingMode, smoothingMode);
}
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, int smoothingMode) {
  return SetInt(graphics, &GpGraphicsState::smoothingMode, smoothingMode, 0, 5);
}
GpStatus GdipGetPixelOffsetMode(GpGraphics* graphics, int* mode) {
  return GetValue(graphics, &GpGraphicsState::pixelOffsetMode, mode);
}
// Takes effect when GdipDeviceTransform next builds the drawing transform; nothing is recomputed
// here.
GpStatus GdipSetPixelOffsetMode(GpGraphics* graphics, int mode) {
  return SetInt(graphics, &GpGraphicsState::pixelOffsetMode, mode, 0, PixelOffsetModeHalf);
}

GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  QB_GDIP_GRAPHICS(graphics, matrix);
  matrix->t = graphics->state.world;
  return GpStatus::Ok;
}

GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  QB_GDIP_GRAPHICS(graphics, matrix);
  // Copies the matrix, so later changes to the caller's object have no effect. One without an
  // inverse is accepted here; calls that must map back from device space report it later.
  graphics->state.world = matrix->t;
  return GpStatus::Ok;
}

GpStatus GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit) {
  return GetValue(graphics, &GpGraphicsState::pageUnit, unit);
}

GpStatus GdipSetPageUnit(GpGraphics* graphics, GpUnit unit) {
  QB_GDIP_GRAPHICS(graphics, ValidUnit(unit));
  // The clip is stored in device pixels, so a new unit does not move a clip that is already set;
  // it only changes the numbers in which that clip reads back.
  graphics->state.pageUnit = unit;
  return GpStatus::Ok;
}

GpStatus GdipGetPageScale(GpGraphics* graphics, float* scale) {
  return GetValue(graphics, &GpGraphicsState::pageScale, scale);
}

GpStatus GdipSetPageScale(GpGraphics* graphics, float scale) {
  // A scale of 0 would leave the transform without an inverse, hence the strict lower limit.
  QB_GDIP_GRAPHICS(graphics, GdipFinite({scale}) && scale > 0 && scale <= 1e6f);
  graphics->state.pageScale = scale;
  return GpStatus::Ok;
}

// The same fixed 96 on which GdipUnitPixels bases its factors; the two must agree.
GpStatus GdipGetDpiX(GpGraphics* graphics, float* dpi) {
  QB_GDIP_GRAPHICS(graphics, dpi);
  *dpi = 96;
  return GpStatus::Ok;
}

GpStatus GdipGetDpiY(GpGraphics* graphics, float* dpi) { return GdipGetDpiX(graphics, dpi); }

// --- world transform ------------------------------------------------------------------------

GpStatus GdipResetWorldTransform(GpGraphics* graphics) {
  QB_GDIP_GRAPHICS(graphics, true);
  // Page unit, page scale and container stay, so world coordinates then equal page coordinates.
  graphics->state.world = QTransform();
  return GpStatus::Ok;
}

GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, GpMatrix* matrix, GpMatrixOrder order) {
  QB_GDIP_GRAPHICS(graphics, matrix);
  return ChangeWorld(graphics, matrix->t, order);
}

GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, float dx, float dy,
                                     GpMatrixOrder order) {
  QB_GDIP_GRAPHICS(graphics, GdipFinite({dx, dy}));
  return ChangeWorld(graphics, QTransform::fromTranslate(dx, dy), order);
}

GpStatus GdipScaleWorldTransform(GpGraphics* graphics, float sx, float sy, GpMatrixOrder order) {
  // A factor of 0 is finite and passes. The world transform then has no inverse, and GdipGetClip
  // and the clip bounds return WrongState until it is changed.
  QB_GDIP_GRAPHICS(graphics, GdipFinite({sx, sy}));
  return ChangeWorld(graphics, QTransform::fromScale(sx, sy), order);
}

GpStatus GdipRotateWorldTransform(GpGraphics* graphics, float angle, GpMatrixOrder order) {
  QB_GDIP_GRAPHICS(graphics, GdipFinite({angle}));
  // QTransform::rotate takes degrees, as this call does, so the angle goes in unconverted.
  QTransform r;
  r.rotate(angle);  // clockwise on screen
  return ChangeWorld(graphics, r, order);
}

namespace {

// The mapping between two coordinate spaces; false when it cannot be inverted.
bool SpaceMapping(const GpGraphicsState& s, int dest, int src, QTransform& t) {
  // Each space is described by its way to device space, which serves as the common ground.
  // Whatever is neither world nor page counts as device and gets the identity; the caller has
  // already limited the values to 0 to 2.
  auto toDevice = [&](int space) {
    if (space == CoordinateSpaceWorld) return WorldToDevice(s);
    if (space == CoordinateSpacePage) return PageToDevice(s);
    return QTransform();
  };
  bool invertible = false;
  QTransform back = toDevice(dest).inverted(&invertible);
  // Source to device first, then device back to the destination. From page in inches to device,
  // with no container offset, (1, 0) becomes (96, 0). Only the destination needs an inverse; a
  // flattened source still maps.
  t = toDevice(src) * back;
  return invertible;
}

template <class P, class Round>
GpStatus TransformPointsOf(GpGraphics* graphics, int dest, int src, P* points, int count,
                           Round round) {
  QB_GDIP_GRAPHICS(graphics, points && count > 0 && dest >= 0 && dest <= 2 && src >= 0 &&
                                 src <= 2);
  QTransform t;
  // Settled before any point is written, so a failure leaves the whole array as it was.
  if (!SpaceMapping(graphics->state, dest, src, t)) return GpStatus::InvalidParameter;
  for (int i = 0; i < count; ++i) {
    // Both coordinates are read before either is overwritten, since the result goes back into the
    // same array.
    QPointF q = t.map(QPointF(points[i].X, points[i].Y));
    points[i].X = round(q.x());
    points[i].Y = round(q.y());
  }
  return GpStatus::Ok;
}

}  // namespace

GpStatus GdipTransformPoints(GpGraphics* graphics, int destSpace, int srcSpace, GpPointF* points,
                             int count) {
  return TransformPointsOf(graphics, destSpace, srcSpace, points, count,
                           [](double v) { return float(v); });
}

GpStatus GdipTransformPointsI(GpGraphics* graphics, int destSpace, int srcSpace, GpPoint* points,
                              int count) {
  return TransformPointsOf(graphics, destSpace, srcSpace, points, count, [](double v) {
    // Halves round up, so 2.5 gives 3 and -2.5 gives -2. The clamp has to come before the cast,
    // because converting a double outside int's range is undefined in C++.
    return int(std::clamp(std::floor(v + 0.5), -2147483648.0, 2147483647.0));
  });
}

// The colour is left as the caller passed it, so each colour counts as its own nearest.
GpStatus GdipGetNearestColor(GpGraphics* graphics, ARGB* color) {
  QB_GDIP_GRAPHICS(graphics, color);
  return GpStatus::Ok;
}

// --- clipping and visibility ----------------------------------------------------------------

GpStatus GdipGetClip(GpGraphics* graphics, GpRegion* region) {
  QB_GDIP_GRAPHICS(graphics, region);
  bool invertible = false;
  // The clip is stored in device space and read back through the transform in force now: a clip
  // set from 0 to 10 reads 0 to 5 after the world is scaled by 2. The container's clip is not part
  // of the answer.
  QTransform back = WorldToDevice(graphics->state).inverted(&invertible);
  if (!invertible) return GpStatus::WrongState;
  return GdipGuarded([&] {
    *region = GdipTransformedRegion(graphics->state.clip, back);
    return GpStatus::Ok;
  });
}

GpStatus GdipSetClipGraphics(GpGraphics* graphics, GpGraphics* source, int combineMode) {
  QB_GDIP_GRAPHICS(graphics, source);
  // Takes the source's container clip as well as its own, in device pixels and with no mapping
  // between the two graphics. It is a copy, so source and graphics may be the same object.
  GpRegion clip = EffectiveClip(source->state);
  return CombineClip(graphics, clip, combineMode);
}

GpStatus GdipSetClipRect(GpGraphics* graphics, float x, float y, float width, float height,
                         int combineMode) {
  QB_GDIP_GRAPHICS(graphics, GdipFinite({x, y, width, height}));
  // Negative sizes are turned round first: x 20 with width -10 becomes the span from 10 to 20.
  QRectF rect = QRectF(x, y, width, height).normalized();
  return CombineClip(graphics, RectRegion(rect, WorldToDevice(graphics->state)), combineMode);
}

GpStatus GdipSetClipRectI(GpGraphics* graphics, int x, int y, int width, int height,
                          int combineMode) {
  // Beyond 16777216 a float cannot hold every integer, so very large coordinates may shift
  // slightly.
  return GdipSetClipRect(graphics, float(x), float(y), float(width), float(height), combineMode);
}

GpStatus GdipSetClipPath(GpGraphics* graphics, GpPath* path, int combineMode) {
  QB_GDIP_GRAPHICS(graphics, path);
  // Maps into a new path; the caller's path is unchanged, and later transforms do not move the
  // clip.
  return CombineClip(graphics, AreaRegion(WorldToDevice(graphics->state).map(path->path)),
                     combineMode);
}

GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, int combineMode) {
  QB_GDIP_GRAPHICS(graphics, region);
  return CombineClip(graphics, GdipTransformedRegion(*region, WorldToDevice(graphics->state)),
                     combineMode);
}

GpStatus GdipSetClipHrgn(GpGraphics* graphics, TRegion* hRgn, int combineMode) {
  QB_GDIP_GRAPHICS(graphics, hRgn);
  // A temporary that this function owns. The combined status is kept until after the delete, so
  // the region is freed whether or not the combine succeeds.
  GpRegion* region = nullptr;
  GpStatus status = GdipCreateRegionHrgn(hRgn, &region);
  if (status != GpStatus::Ok) return status;
  // The region is in device pixels already: relative to the container only.
  status = CombineClip(graphics, *region, combineMode);
  delete region;
  return status;
}

GpStatus GdipResetClip(GpGraphics* graphics) {
  QB_GDIP_GRAPHICS(graphics, true);
  // Only this state's clip is lifted. Inside a container, or on a device context with a clip,
  // containerClip still limits drawing.
  graphics->state.clip = GpRegion();
  return GpStatus::Ok;
}

GpStatus GdipTranslateClip(GpGraphics* graphics, float dx, float dy) {
  QB_GDIP_GRAPHICS(graphics, GdipFinite({dx, dy}));
  // By a world vector, measured in device space.
  QTransform t = WorldToDevice(graphics->state);
  // Subtracting the mapped origin removes the transform's own offset and leaves a pure vector:
  // with a scale of 2 and an offset of 100, dx 5 gives 110 - 100 = 10 pixels.
  QPointF d = t.map(QPointF(dx, dy)) - t.map(QPointF(0, 0));
  return GdipGuarded([&] {
    graphics->state.clip = GdipTransformedRegion(graphics->state.clip,
                                                 QTransform::fromTranslate(d.x(), d.y()));
    return GpStatus::Ok;
  });
}

GpStatus GdipTranslateClipI(GpGraphics* graphics, int dx, int dy) {
  return GdipTranslateClip(graphics, float(dx), float(dy));
}

GpStatus GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect) {
  QB_GDIP_GRAPHICS(graphics, rect);
  // Looks at the state's own clip alone; GdipGetVisibleClipBounds also counts the container and
  // the surface.
  return GdipGuarded([&] { return WorldBounds(graphics->state, graphics->state.clip, rect); });
}

GpStatus GdipGetClipBoundsI(GpGraphics* graphics, GpRect* rect) {
  GpRectF r;
  // A null rect is passed on as null, so the float version rejects it and BoundsI returns that
  // status without writing.
  GpStatus status = GdipGetClipBounds(graphics, rect ? &r : nullptr);
  return BoundsI(status, r, rect);
}

// Asks about the state's own clip only. One that lies wholly off the surface is not empty here,
// though GdipIsVisibleClipEmpty finds nothing visible.
GpStatus GdipIsClipEmpty(GpGraphics* graphics, BOOL* result) {
  QB_GDIP_GRAPHICS(graphics, result);
  *result = graphics->state.clip.kind == GpRegion::Empty;
  return GpStatus::Ok;
}

GpStatus GdipGetVisibleClipBounds(GpGraphics* graphics, GpRectF* rect) {
  QB_GDIP_GRAPHICS(graphics, rect);
  // The answer is in world units: an unclipped surface of 200 by 100 pixels under a world scale of
  // 2 gives 100 by 50.
  return GdipGuarded([&] { return WorldBounds(graphics->state, VisibleClip(*graphics), rect); });
}

GpStatus GdipGetVisibleClipBoundsI(GpGraphics* graphics, GpRect* rect) {
  GpRectF r;
  GpStatus status = GdipGetVisibleClipBounds(graphics, rect ? &r : nullptr);
  return BoundsI(status, r, rect);
}

GpStatus GdipIsVisibleClipEmpty(GpGraphics* graphics, BOOL* result) {
  QB_GDIP_GRAPHICS(graphics, result);
  return GdipGuarded([&] {
    *result = VisibleClip(*graphics).kind == GpRegion::Empty;
    return GpStatus::Ok;
  });
}

GpStatus GdipIsVisiblePoint(GpGraphics* graphics, float x, float y, BOOL* result) {
  QB_GDIP_GRAPHICS(graphics, result && GdipFinite({x, y}));
  return GdipGuarded([&] {
    // Already cut to the surface, so it is not infinite and an Area is the only kind that can
    // contain a point. The test is made in device space, where the region lives.
    GpRegion visible = VisibleClip(*graphics);
    QPointF p = WorldToDevice(graphics->state).map(QPointF(x, y));
    *result = visible.kind == GpRegion::Area && GdipPathContains(visible.area, p.x(), p.y());
    return GpStatus::Ok;
  });
}

GpStatus GdipIsVisiblePointI(GpGraphics* graphics, int x, int y, BOOL* result) {
  return GdipIsVisiblePoint(graphics, float(x), float(y), result);
}

GpStatus GdipIsVisibleRect(GpGraphics* graphics, float x, float y, float width, float height,
                           BOOL* result) {
  QB_GDIP_GRAPHICS(graphics, result && GdipFinite({x, y, width, height}));
  return GdipGuarded([&] {
    GpRegion r = RectRegion(QRectF(x, y, width, height).normalized(),
                            WorldToDevice(graphics->state));
    // What is left must still cover at least one pixel by GdipRegionPixels; merely not being empty
    // is not enough. toAlignedRect rounds outwards, so the search box does not cut off pixels at
    // the edges.
    GdipCombineRegion(r, VisibleClip(*graphics), CombineModeIntersect);
    *result = r.kind == GpRegion::Area &&
              !GdipRegionPixels(r, r.area.boundingRect().toAlignedRect()).isEmpty();
    return GpStatus::Ok;
  });
}

GpStatus GdipIsVisibleRectI(GpGraphics* graphics, int x, int y, int width, int height,
                            BOOL* result) {
  return GdipIsVisibleRect(graphics, float(x), float(y), float(width), float(height), result);
}

// --- states and containers ------------------------------------------------------------------

GpStatus GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state) {
  QB_GDIP_GRAPHICS(graphics, state);
  return PushState(graphics, state);
}

GpStatus GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state) {
  QB_GDIP_GRAPHICS(graphics, true);
  // Uses up the entry, so one save serves one restore. Restoring a state saved before a container
  // was opened closes that container as well.
  return PopState(graphics, state);
}

GpStatus GdipBeginContainer(GpGraphics* graphics, const GpRectF* dstRect, const GpRectF* srcRect,
                            GpUnit unit, GraphicsContainer* state) {
  QB_GDIP_GRAPHICS(graphics, dstRect && srcRect && state && ValidUnit(unit) &&
                                 GdipFinite({dstRect->X, dstRect->Y, dstRect->Width,
                                             dstRect->Height, srcRect->X, srcRect->Y,
                                             srcRect->Width, srcRect->Height}) &&
                                 srcRect->Width != 0 && srcRect->Height != 0);
  // One operand is widened first so that the division is done in double. The zero test on the
  // source size above protects it.
  double sx = double(dstRect->Width) / srcRect->Width, sy = double(dstRect->Height) / srcRect->Height;
  // The offset takes the source's corner to the destination's. With source x 10, width 100 and
  // destination x 10, width 200, sx is 2 and the offset is 10 - 20 = -10, so 10 maps to 10 and 110
  // to 210.
  QTransform m(sx, 0, 0, sy, dstRect->X - srcRect->X * sx, dstRect->Y - srcRect->Y * sy);
  return OpenContainer(graphics, m, state);
}

GpStatus GdipBeginContainerI(GpGraphics* graphics, const GpRect* dstRect, const GpRect* srcRect,
                             GpUnit unit, GraphicsContainer* state) {
  // Both pointers are read just below, before the float version can check them, so they need their
  // own test here.
  QB_GDIP_REQUIRE(dstRect && srcRect);
  GpRectF d{float(dstRect->X), float(dstRect->Y), float(dstRect->Width), float(dstRect->Height)};
  GpRectF s{float(srcRect->X), float(srcRect->Y), float(srcRect->Width), float(srcRect->Height)};
  return GdipBeginContainer(graphics, &d, &s, unit, state);
}

GpStatus GdipBeginContainer2(GpGraphics* graphics, GraphicsContainer* state) {
  QB_GDIP_GRAPHICS(graphics, state);
  // With the identity as m, the content stays where the current transforms put it, but settings
  // and world transform start afresh inside.
  return OpenContainer(graphics, QTransform(), state);
}

GpStatus GdipEndContainer(GpGraphics* graphics, GraphicsContainer state) {
  QB_GDIP_GRAPHICS(graphics, true);
  return PopState(graphics, state);
}

GpStatus GdipComment(GpGraphics* graphics, std::uint32_t sizeData, const std::uint8_t* data) {
  // Null data is allowed for an empty comment only. The length is passed along explicitly, so zero
  // bytes inside the data do not end it.
  QB_GDIP_GRAPHICS(graphics, data || sizeData == 0);
  return GdipGuarded([&] {
    return GdipMetafileComment(*graphics, std::string_view(reinterpret_cast<const char*>(data), sizeData));
  });
}

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  QB_GDIP_GRAPHICS(graphics, true);
  QImage& surface = GdipSurfaceOf(*graphics);
  // Without an alpha channel the colour must be opaque: 0x00FF0000 is written as 0xFFFF0000.
  if (graphics->image && !GdipFormatHasAlpha(graphics->image->format)) color |= 0xFF000000u;
  if (surface.isNull()) return GpStatus::Ok;
  if (!surface.bits()) return GpStatus::OutOfMemory;  // the copy on write failed
  return GdipGuarded([&] {
    QRegion clip;
    // No clip means the whole surface is filled. Otherwise only the clip's pixels change, and an
    // empty clip leaves the picture alone.
    if (!GdipClipPixels(*graphics, clip)) {
      surface.fill(color);
      return GpStatus::Ok;
    }
    // The colour overwrites the pixels without blending, four bytes each. QRect's bottom() is the
    // last row inside the rectangle, hence the <= in the loop.
    for (const QRect& r : clip)
      for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(reinterpret_cast<ARGB*>(surface.scanLine(y)) + r.left(), r.width(), color);
    return GpStatus::Ok;
  });
}
