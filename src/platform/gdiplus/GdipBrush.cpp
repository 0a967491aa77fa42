// The GDI+ flat API: solid, hatch, texture and linear gradient brushes.
#include "platform/gdiplus/GdipBrush.h"

#include "platform/gdiplus/GdipFlat_p.h"
#include "platform/image/PixelImage_p.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Makes, reads and changes brushes that all share one GpBrush structure, whose type says which of
// its fields count. The creating functions fill a local brush and pass it to NewBrush; the getters
// and setters check the type first, so a call meant for another kind of brush changes nothing.
// Texture and gradient transforms are replaced or combined through SetTransform, which refuses
// unusable ones. A gradient keeps its geometry as three coefficients, and its colours follow
// either blend factors or preset colours: setting one kind clears the other.
constexpr int kSigmaSteps = 64;  // intervals per side of a bell blend

// False for null as well, so a brush that passes may be read without another check.
bool IsKind(const GpBrush* brush, int type) { return brush && brush->type == type; }

// The result must not be null, which the callers check. It is cleared first, so a failed creation
// does not leave the caller's old pointer in place.
GpStatus NewBrush(GpBrush brush, GpBrush** result) {
  *result = nullptr;
  return GdipNewObject(result, std::move(brush));
}

// Relies on the wrap modes being numbered without gaps from WrapModeTile to WrapModeClamp.
bool ValidWrap(GpWrapMode mode) { return mode >= WrapModeTile && mode <= WrapModeClamp; }

// Positions that start at 0, end at 1 and never decrease.
bool ValidPositions(const float* positions, int count) {
  // The count is tested before the last position is read. Both ends must match exactly, with no
  // tolerance.
  if (!positions || count < 2 || positions[0] != 0 || positions[count - 1] != 1) return false;
  // Written as a negated comparison so that a NaN fails too. Equal neighbours pass, which allows a
  // sudden change of colour.
  for (int i = 1; i < count; ++i)
    if (!(positions[i] >= positions[i - 1])) return false;
  return true;
}

// Transforms of brushes must stay invertible, or no colour could be found.
GpStatus SetTransform(GpBrush* brush, const QTransform& t) {
  // Tested before the brush is touched, so a refused transform leaves the old one in force.
  if (!t.isInvertible() || !GdipFinite({t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}))
    return GpStatus::InvalidParameter;
  brush->transform = t;
  return GpStatus::Ok;
}

// The shared path of the multiply, translate, scale and rotate calls. It works on a copy, so
// neither a refused order nor a product that cannot be inverted alters the brush.
GpStatus CombineTransform(GpBrush* brush, int type, const QTransform& m, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(IsKind(brush, type));
  QTransform t = brush->transform;
  if (!GdipApplyOrder(t, m, order)) return GpStatus::InvalidParameter;
  return SetTransform(brush, t);
}

// Start and direction of a gradient over rect at angle (degrees). A scalable angle is taken in
// the rectangle's own proportions, so 45 degrees runs corner to corner.
void SetGradient(GpBrush& b, const GpRectF& rect, double angle, bool scalable) {
  // The aim is t = ta * x + tb * y + tc, which runs from 0 to 1 across the rectangle along the
  // direction (dx, dy).
  double r = angle * std::numbers::pi / 180, dx = std::cos(r), dy = std::sin(r);
  // The cosine of 90 degrees comes out near 6e-17 instead of 0, which would tilt the gradient
  // slightly. The remainder is 0 for negative multiples of 90 too.
  if (std::fmod(angle, 90.0) == 0) dx = std::round(dx), dy = std::round(dy);  // exact axes
  double w = scalable ? 1 : rect.Width, h = scalable ? 1 : rect.Height;
  double ox = scalable ? 0 : rect.X, oy = scalable ? 0 : rect.Y;
  // Each corner is projected on the direction; the lowest becomes t = 0 and the highest t = 1. A
  // 100 by 50 rectangle at (10, 20) with angle 0 gives lo 10, hi 110 and span 100, so ta is 0.01,
  // tb 0 and tc -0.1.
  double lo = 1e300, hi = -1e300;
  for (double cx : {ox, ox + w})
    for (double cy : {oy, oy + h}) {
      lo = std::min(lo, cx * dx + cy * dy);
      hi = std::max(hi, cx * dx + cy * dy);
    }
  // Above zero, because the direction has length 1 and the callers let only positive sides
  // through.
  double span = hi - lo;
  // The same rectangle at 45 degrees has lo 0 and span 1.414, so ta is 0.005, tb 0.01 and tc
  // -0.25. That puts (10, 20) at 0, (110, 70) at 1 and the other two corners at 0.5.
  if (scalable) {  // in rectangle units: u = (x - X) / W, v = (y - Y) / H
    b.ta = dx / rect.Width / span;
    b.tb = dy / rect.Height / span;
    b.tc = (-rect.X * dx / rect.Width - rect.Y * dy / rect.Height - lo) / span;
  } else {
    b.ta = dx / span, b.tb = dy / span, b.tc = -lo / span;
  }
  b.lineRect = rect;
}

// The gradient constructors all end here, so the rectangle, angle and wrap mode are checked in
// this one place. The sides must be positive because SetGradient divides by them, and Clamp is
// refused although ValidWrap accepts it.
GpStatus NewLineBrush(const GpRectF& rect, ARGB c1, ARGB c2, double angle, bool scalable,
                      GpWrapMode wrap, GpLineGradient** brush) {
  QB_GDIP_REQUIRE(brush && GdipFinite({rect.X, rect.Y, rect.Width, rect.Height, angle}) &&
                  rect.Width > 0 && rect.Height > 0 && ValidWrap(wrap) && wrap != WrapModeClamp);
  GpBrush b;
  b.type = BrushTypeLinearGradient;
  b.lineColors[0] = c1, b.lineColors[1] = c2;
  b.wrapMode = wrap;
  SetGradient(b, rect, angle, scalable);
  return NewBrush(std::move(b), brush);
}

// The count must equal the stored number exactly: with three stored, both 2 and 4 give
// InsufficientBuffer and nothing is written. Callers learn the number from the matching count
// function.
template <class T>
GpStatus GetArrays(const std::vector<T>& values, const std::vector<float>& positions, T* out,
                   float* outPositions, int count) {
  if (count != int(values.size())) return GpStatus::InsufficientBuffer;
  std::copy(values.begin(), values.end(), out);
  std::copy(positions.begin(), positions.end(), outPositions);
  return GpStatus::Ok;
}

// The vectors come in by value, so they are fully built before the brush changes and are then only
// moved. Running out of memory while building them leaves the old blend whole.
GpStatus SetBlend(GpBrush* brush, std::vector<float> factors, std::vector<float> positions) {
  brush->blendFactors = std::move(factors);
  brush->blendPositions = std::move(positions);
  brush->presetColors.clear();
  brush->presetPositions.clear();
  return GpStatus::Ok;
}

// The share of the bell's rise at x in [0, 1]: a normal distribution's integral over two
// standard deviations, scaled to run from 0 to 1.
double BellRise(double x) {
  const double k = 2 / std::numbers::sqrt2;  // (x - 0.5) / sigma with sigma 1/4, over sqrt 2
  // At v = 1 the argument is the square root of 2, whose erf is about 0.954, and at v = 0 it is
  // the negative of that. Subtracting phi(0) and dividing by the difference makes the result
  // exactly 0 at x = 0 and 1 at x = 1, with 0.5 halfway.
  auto phi = [&](double v) { return std::erf((v - 0.5) * 2 * k); };
  return (phi(x) - phi(0)) / (phi(1) - phi(0));
}

}  // namespace

GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone) { return GdipCloneObject(brush, clone); }

GpStatus GdipDeleteBrush(GpBrush* brush) { return GdipDeleteObject(brush); }

GpStatus GdipGetBrushType(GpBrush* brush, int* type) {
  QB_GDIP_REQUIRE(brush && type);
  *type = brush->type;
  return GpStatus::Ok;
}

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  QB_GDIP_REQUIRE(brush);
  // The type is not set here, so GpBrush must start out as BrushTypeSolidColor for the getter and
  // setter below to accept the result.
  GpBrush b;
  b.color = color;
  return NewBrush(std::move(b), brush);
}

GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeSolidColor) && color);
  *color = brush->color;
  return GpStatus::Ok;
}

GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeSolidColor));
  brush->color = color;
  return GpStatus::Ok;
}

// Both ends of the style range are allowed. The style is only stored with its two colours; no
// pattern is drawn at this point.
GpStatus GdipCreateHatchBrush(int hatchStyle, ARGB foreColor, ARGB backColor, GpHatch** brush) {
  QB_GDIP_REQUIRE(brush && hatchStyle >= HatchStyleMin && hatchStyle <= HatchStyleMax);
  GpBrush b;
  b.type = BrushTypeHatchFill;
  b.hatchStyle = hatchStyle;
  b.fore = foreColor, b.back = backColor;
  return NewBrush(std::move(b), brush);
}

GpStatus GdipGetHatchStyle(GpHatch* brush, int* hatchStyle) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeHatchFill) && hatchStyle);
  *hatchStyle = brush->hatchStyle;
  return GpStatus::Ok;
}

GpStatus GdipGetHatchForegroundColor(GpHatch* brush, ARGB* color) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeHatchFill) && color);
  *color = brush->fore;
  return GpStatus::Ok;
}

GpStatus GdipGetHatchBackgroundColor(GpHatch* brush, ARGB* color) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeHatchFill) && color);
  *color = brush->back;
  return GpStatus::Ok;
}

GpStatus GdipCreateTexture(GpImage* image, GpWrapMode wrapMode, GpTexture** texture) {
  // Checked here because the image's size is read on the next line; the other arguments are
  // checked by the function called.
  QB_GDIP_REQUIRE(image);
  return GdipCreateTexture2I(image, wrapMode, 0, 0, image->width, image->height, texture);
}

GpStatus GdipCreateTexture2(GpImage* image, GpWrapMode wrapMode, float x, float y, float width,
                            float height, GpTexture** texture) {
  // Must come before the rounding, as lround has no defined result for NaN or infinity. Halves
  // round away from zero, so a width of 2.5 becomes 3, while one of 0.4 becomes 0 and is refused.
  QB_GDIP_REQUIRE(GdipFinite({x, y, width, height}));
  return GdipCreateTexture2I(image, wrapMode, int(std::lround(x)), int(std::lround(y)),
                             int(std::lround(width)), int(std::lround(height)), texture);
}

GpStatus GdipCreateTexture2I(GpImage* image, GpWrapMode wrapMode, int x, int y, int width,
                             int height, GpTexture** texture) {
  // The part must lie wholly within the image. The sums are made in 64 bits, since x + width could
  // overflow an int and then appear to fit.
  QB_GDIP_REQUIRE(image && texture && ValidWrap(wrapMode) && x >= 0 && y >= 0 && width > 0 &&
                  height > 0 && std::int64_t(x) + width <= image->width &&
                  std::int64_t(y) + height <= image->height);
  *texture = nullptr;
  // Has to succeed before image->pixels is read below.
  GpStatus status = GdipMaterialize(*image);
  if (status != GpStatus::Ok) return status;
  return GdipGuarded([&] {
    // QImage::copy makes a deep copy, so later drawing on the image does not show in the brush. A
    // null result means that the copy could not be allocated.
    QImage part = QImageOf(image->pixels).copy(x, y, width, height);
    if (part.isNull()) return GpStatus::OutOfMemory;
    GpBrush b;
    b.type = BrushTypeTextureFill;
    // Held by shared pointer, so copying the brush does not copy the pixels; the const keeps one
    // holder from changing them for the others.
    b.texture = std::make_shared<const TPixelImage>(PixelImageFromQImage(part));
    b.textureFormat = image->format;
    b.wrapMode = wrapMode;
    return NewBrush(std::move(b), texture);
  });
}

// Builds a new image from the brush's pixels, tagged with the pixel format of the image the
// texture was cut from.
GpStatus GdipGetTextureImage(GpTexture* brush, GpImage** image) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeTextureFill) && image);
  *image = GdipNewImage(*brush->texture, brush->textureFormat, ImageFormatMemoryBMP);
  return *image ? GpStatus::Ok : GpStatus::OutOfMemory;
}

GpStatus GdipGetTextureWrapMode(GpTexture* brush, GpWrapMode* wrapMode) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeTextureFill) && wrapMode);
  *wrapMode = brush->wrapMode;
  return GpStatus::Ok;
}

// Clamp is allowed for textures, unlike for gradients.
GpStatus GdipSetTextureWrapMode(GpTexture* brush, GpWrapMode wrapMode) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeTextureFill) && ValidWrap(wrapMode));
  brush->wrapMode = wrapMode;
  return GpStatus::Ok;
}

GpStatus GdipGetTextureTransform(GpTexture* brush, GpMatrix* matrix) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeTextureFill) && matrix);
  matrix->t = brush->transform;
  return GpStatus::Ok;
}

GpStatus GdipSetTextureTransform(GpTexture* brush, const GpMatrix* matrix) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeTextureFill) && matrix);
  return SetTransform(brush, matrix->t);
}

GpStatus GdipResetTextureTransform(GpTexture* brush) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeTextureFill));
  // The identity can always be inverted, so the check in SetTransform is not needed.
  brush->transform.reset();
  return GpStatus::Ok;
}

GpStatus GdipMultiplyTextureTransform(GpTexture* brush, const GpMatrix* matrix,
                                      GpMatrixOrder order) {
  // Only the matrix is tested here, since it is read in the next line; CombineTransform checks the
  // brush and its type.
  QB_GDIP_REQUIRE(matrix);
  return CombineTransform(brush, BrushTypeTextureFill, matrix->t, order);
}

GpStatus GdipTranslateTextureTransform(GpTexture* brush, float dx, float dy, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(GdipFinite({dx, dy}));
  return CombineTransform(brush, BrushTypeTextureFill, QTransform::fromTranslate(dx, dy), order);
}

// A factor of 0 passes this function's own check but is refused in SetTransform, because the
// product could not be inverted.
GpStatus GdipScaleTextureTransform(GpTexture* brush, float sx, float sy, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(GdipFinite({sx, sy}));
  return CombineTransform(brush, BrushTypeTextureFill, QTransform::fromScale(sx, sy), order);
}

GpStatus GdipRotateTextureTransform(GpTexture* brush, float angle, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(GdipFinite({angle}));
  // QTransform takes the angle in degrees, as this call does.
  return CombineTransform(brush, BrushTypeTextureFill, QTransform().rotate(angle), order);
}

GpStatus GdipCreateLineBrush(const GpPointF* point1, const GpPointF* point2, ARGB color1,
                             ARGB color2, GpWrapMode wrapMode, GpLineGradient** brush) {
  QB_GDIP_REQUIRE(point1 && point2 && GdipFinite({point1->X, point1->Y, point2->X, point2->Y}));
  // Widened before subtracting, so the difference is not rounded to float. Two equal points give
  // no direction and are refused on the next line.
  double dx = double(point2->X) - point1->X, dy = double(point2->Y) - point1->Y;
  if (dx == 0 && dy == 0) return GpStatus::InvalidParameter;
  // The rectangle spanned by the points; a flat side takes the length of the other.
  float w = float(std::fabs(dx)), h = float(std::fabs(dy));
  // For (10, 20) and (110, 20) the height is 0, so the rectangle becomes 100 by 100 at (10, 20).
  // Without this NewLineBrush would refuse horizontal and vertical lines.
  GpRectF rect{std::min(point1->X, point2->X), std::min(point1->Y, point2->Y), w > 0 ? w : h,
               h > 0 ? h : w};
  // Called for its checks, the new brush and the stored rectangle; the horizontal mapping it sets
  // up is replaced below.
  GpStatus status = NewLineBrush(rect, color1, color2, 0, false, wrapMode, brush);
  if (status == GpStatus::Ok) {  // perpendicular to the line from point1 to point2
    // Projects each point on the line, with point1 at 0 and point2 at 1. From (0, 0) to (30, 40)
    // the squared length is 2500, so ta is 0.012 and tb 0.016, and the far end gives 0.36 + 0.64 =
    // 1.
    double len2 = dx * dx + dy * dy;
    (*brush)->ta = dx / len2, (*brush)->tb = dy / len2;
    (*brush)->tc = -(point1->X * dx + point1->Y * dy) / len2;
  }
  return status;
}

GpStatus GdipCreateLineBrushI(const GpPoint* point1, const GpPoint* point2, ARGB color1,
                              ARGB color2, GpWrapMode wrapMode, GpLineGradient** brush) {
  QB_GDIP_REQUIRE(point1 && point2);
  GpPointF p1{float(point1->X), float(point1->Y)}, p2{float(point2->X), float(point2->Y)};
  return GdipCreateLineBrush(&p1, &p2, color1, color2, wrapMode, brush);
}

GpStatus GdipCreateLineBrushFromRect(const GpRectF* rect, ARGB color1, ARGB color2, int mode,
                                     GpWrapMode wrapMode, GpLineGradient** brush) {
  QB_GDIP_REQUIRE(rect && mode >= LinearGradientModeHorizontal &&
                  mode <= LinearGradientModeBackwardDiagonal);
  // Indexed by mode, so the order must follow the enumeration: horizontal, vertical, forward
  // diagonal, backward diagonal. The two diagonals are passed as scalable, which makes them run
  // corner to corner whatever the rectangle's proportions.
  static const double kAngles[] = {0, 90, 45, 135};
  return NewLineBrush(*rect, color1, color2, kAngles[mode], mode >= 2, wrapMode, brush);
}

GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, int mode,
                                      GpWrapMode wrapMode, GpLineGradient** brush) {
  QB_GDIP_REQUIRE(rect);
  GpRectF r = GdipRectF(*rect);
  return GdipCreateLineBrushFromRect(&r, color1, color2, mode, wrapMode, brush);
}

// When scalable, the angle is measured as if the rectangle were a unit square, so on a 200 by 100
// rectangle 45 degrees follows the proportions of the sides rather than a true 45 degrees.
GpStatus GdipCreateLineBrushFromRectWithAngle(const GpRectF* rect, ARGB color1, ARGB color2,
                                              float angle, BOOL isAngleScalable,
                                              GpWrapMode wrapMode, GpLineGradient** brush) {
  QB_GDIP_REQUIRE(rect);
  return NewLineBrush(*rect, color1, color2, angle, isAngleScalable != 0, wrapMode, brush);
}

GpStatus GdipCreateLineBrushFromRectWithAngleI(const GpRect* rect, ARGB color1, ARGB color2,
                                               float angle, BOOL isAngleScalable,
                                               GpWrapMode wrapMode, GpLineGradient** brush) {
  QB_GDIP_REQUIRE(rect);
  GpRectF r = GdipRectF(*rect);
  return GdipCreateLineBrushFromRectWithAngle(&r, color1, color2, angle, isAngleScalable,
                                              wrapMode, brush);
}

GpStatus GdipGetLineColors(GpLineGradient* brush, ARGB* colors) {
  // The caller's array must have room for two colours; there is no count to check it against.
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && colors);
  colors[0] = brush->lineColors[0], colors[1] = brush->lineColors[1];
  return GpStatus::Ok;
}

// Changes the two end colours alone; blend factors or preset colours set earlier stay in the
// brush.
GpStatus GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient));
  brush->lineColors[0] = color1, brush->lineColors[1] = color2;
  return GpStatus::Ok;
}

// Gives the rectangle fixed at creation, which the transform calls do not alter. For a brush made
// from two points it is the one worked out from them, with a flat side widened.
GpStatus GdipGetLineRect(GpLineGradient* brush, GpRectF* rect) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && rect);
  *rect = brush->lineRect;
  return GpStatus::Ok;
}

GpStatus GdipGetLineRectI(GpLineGradient* brush, GpRect* rect) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && rect);
  // Position and size are rounded separately, so the right edge can differ from the true one
  // rounded: X 0.4 and Width 10.4 give 0 and 10, though the edge lies at 10.8.
  const GpRectF& r = brush->lineRect;
  *rect = GpRect{int(std::lround(r.X)), int(std::lround(r.Y)), int(std::lround(r.Width)),
                 int(std::lround(r.Height))};
  return GpStatus::Ok;
}

GpStatus GdipGetLineGammaCorrection(GpLineGradient* brush, BOOL* useGammaCorrection) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && useGammaCorrection);
  *useGammaCorrection = brush->gamma;
  return GpStatus::Ok;
}

GpStatus GdipSetLineGammaCorrection(GpLineGradient* brush, BOOL useGammaCorrection) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient));
  // Any non-zero value is stored as true, so the getter returns 1 for it rather than the number
  // passed in.
  brush->gamma = useGammaCorrection != 0;
  return GpStatus::Ok;
}

// Zero once preset colours are set, as that clears the factors.
GpStatus GdipGetLineBlendCount(GpLineGradient* brush, int* count) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && count);
  *count = int(brush->blendFactors.size());
  return GpStatus::Ok;
}

GpStatus GdipGetLineBlend(GpLineGradient* brush, float* blend, float* positions, int count) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && blend && positions && count > 0);
  return GetArrays(brush->blendFactors, brush->blendPositions, blend, positions, count);
}

GpStatus GdipSetLineBlend(GpLineGradient* brush, const float* blend, const float* positions,
                          int count) {
  // ValidPositions also vouches for the count, which is at least 2 by the time the factors are
  // read.
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && blend &&
                  ValidPositions(positions, count));
  // The negated test refuses NaN along with values outside 0 to 1.
  for (int i = 0; i < count; ++i)
    if (!(blend[i] >= 0 && blend[i] <= 1)) return GpStatus::InvalidParameter;
  return GdipGuarded([&] {
    return SetBlend(brush, std::vector<float>(blend, blend + count),
                    std::vector<float>(positions, positions + count));
  });
}

// Zero once a factor, bell or linear blend is set, since SetBlend drops the preset colours.
GpStatus GdipGetLinePresetBlendCount(GpLineGradient* brush, int* count) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && count);
  *count = int(brush->presetColors.size());
  return GpStatus::Ok;
}

GpStatus GdipGetLinePresetBlend(GpLineGradient* brush, ARGB* blend, float* positions, int count) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && blend && positions && count > 0);
  return GetArrays(brush->presetColors, brush->presetPositions, blend, positions, count);
}

GpStatus GdipSetLinePresetBlend(GpLineGradient* brush, const ARGB* blend, const float* positions,
                                int count) {
  // Any ARGB value is a colour, so only the positions need checking.
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && blend &&
                  ValidPositions(positions, count));
  return GdipGuarded([&] {
    brush->presetColors.assign(blend, blend + count);
    brush->presetPositions.assign(positions, positions + count);
    brush->blendFactors.clear();
    brush->blendPositions.clear();
    return GpStatus::Ok;
  });
}

// Colours follow a bell curve: the factor rises from 0 at the start to scale at focus, then falls
// back to 0 at the end. A focus of 0 leaves out the rise, and a focus of 1 the fall.
GpStatus GdipSetLineSigmaBlend(GpLineGradient* brush, float focus, float scale) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && focus >= 0 && focus <= 1 &&
                  scale >= 0 && scale <= 1);
  return GdipGuarded([&] {
    std::vector<float> factors, positions;
    if (focus > 0)
      for (int i = 0; i <= kSigmaSteps; ++i) {
        double x = double(i) / kSigmaSteps;
        positions.push_back(float(focus * x));
        factors.push_back(float(scale * BellRise(x)));
      }
    // The fall mirrors the rise by reading the bell at 1 - x. It skips its first point when the
    // rise has already given the peak, so a focus of 0.5 makes 65 + 64 = 129 points, and a focus
    // of 0 or 1 makes 65.
    if (focus < 1)
      for (int i = focus > 0 ? 1 : 0; i <= kSigmaSteps; ++i) {
        double x = double(i) / kSigmaSteps;
        positions.push_back(float(focus + (1 - focus) * x));
        factors.push_back(float(scale * BellRise(1 - x)));
      }
    // Float rounding could leave the last position slightly off 1, where a blend must end exactly.
    // The list is never empty here, as a focus within 0 to 1 runs at least one of the loops.
    positions.back() = 1;
    return SetBlend(brush, std::move(factors), std::move(positions));
  });
}

GpStatus GdipSetLineLinearBlend(GpLineGradient* brush, float focus, float scale) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && focus >= 0 && focus <= 1 &&
                  scale >= 0 && scale <= 1);
  return GdipGuarded([&] {
    // With focus at an end, three points would put two different factors at one position, so two
    // points are used. Otherwise a focus of 0.25 and a scale of 0.8 give the factors 0, 0.8, 0 at
    // 0, 0.25 and 1.
    if (focus == 0) return SetBlend(brush, {scale, 0}, {0, 1});
    if (focus == 1) return SetBlend(brush, {0, scale}, {0, 1});
    return SetBlend(brush, {0, scale, 0}, {0, focus, 1});
  });
}

GpStatus GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrapMode) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && wrapMode);
  *wrapMode = brush->wrapMode;
  return GpStatus::Ok;
}

GpStatus GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapMode) {
  // Clamp is refused as it is at creation, so a gradient brush cannot be switched to it later.
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && ValidWrap(wrapMode) &&
                  wrapMode != WrapModeClamp);
  brush->wrapMode = wrapMode;
  return GpStatus::Ok;
}

GpStatus GdipGetLineTransform(GpLineGradient* brush, GpMatrix* matrix) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && matrix);
  matrix->t = brush->transform;
  return GpStatus::Ok;
}

// Replaces the transform outright; a matrix that cannot be inverted is refused and the old
// transform stays.
GpStatus GdipSetLineTransform(GpLineGradient* brush, const GpMatrix* matrix) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient) && matrix);
  return SetTransform(brush, matrix->t);
}

GpStatus GdipResetLineTransform(GpLineGradient* brush) {
  QB_GDIP_REQUIRE(IsKind(brush, BrushTypeLinearGradient));
  brush->transform.reset();
  return GpStatus::Ok;
}

GpStatus GdipMultiplyLineTransform(GpLineGradient* brush, const GpMatrix* matrix,
                                   GpMatrixOrder order) {
  // The matrix is read before CombineTransform runs its own checks, so null has to be caught here.
  QB_GDIP_REQUIRE(matrix);
  return CombineTransform(brush, BrushTypeLinearGradient, matrix->t, order);
}

GpStatus GdipTranslateLineTransform(GpLineGradient* brush, float dx, float dy,
                                    GpMatrixOrder order) {
  QB_GDIP_REQUIRE(GdipFinite({dx, dy}));
  return CombineTransform(brush, BrushTypeLinearGradient, QTransform::fromTranslate(dx, dy), order);
}

// As with textures, a factor of 0 is turned down later, when the combined transform proves
// impossible to invert.
GpStatus GdipScaleLineTransform(GpLineGradient* brush, float sx, float sy, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(GdipFinite({sx, sy}));
  return CombineTransform(brush, BrushTypeLinearGradient, QTransform::fromScale(sx, sy), order);
}

// The angle is in degrees, and order decides whether the turn comes before or after the transform
// already set.
GpStatus GdipRotateLineTransform(GpLineGradient* brush, float angle, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(GdipFinite({angle}));
  return CombineTransform(brush, BrushTypeLinearGradient, QTransform().rotate(angle), order);
}
