// The GDI+ flat API: pens and custom line caps.
#include "platform/gdiplus/GdipPen.h"

#include "platform/gdiplus/GdipFlat_p.h"

#include <algorithm>
#include <cmath>

namespace {

bool ValidCap(int cap) {
  // The valid values form two separate ranges, plain caps and anchors, plus the custom value;
  // numbers between them are refused.
  return (cap >= LineCapFlat && cap <= LineCapTriangle) ||
         (cap >= LineCapNoAnchor && cap <= LineCapArrowAnchor) || cap == LineCapCustom;
}
// The narrower set used inside custom caps, for their base and stroke ends, so a custom cap cannot
// refer to an anchor or to another custom cap.
bool ValidBasicCap(int cap) { return cap >= LineCapFlat && cap <= LineCapTriangle; }
bool ValidDashCap(int cap) {
  return cap == DashCapFlat || cap == DashCapRound || cap == DashCapTriangle;
}
bool ValidJoin(int join) { return join >= LineJoinMiter && join <= LineJoinMiterClipped; }
// Zero is a valid width; negative, infinite and NaN widths are not.
bool ValidWidth(float width) { return std::isfinite(width) && width >= 0 && width <= 1e6f; }

// The stock patterns, in widths.
std::vector<float> PatternOf(int style) {
  // Lengths alternate between dash and gap. For a pen of width 2, {3, 1, 1, 1} means 6 on, 2 off,
  // 2 on, 2 off. A solid line falls to the default and has an empty pattern.
  switch (style) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    default: return {};
  }
}

// The pen's transform shapes the nib, which cannot be flat.
GpStatus SetTransform(GpPen* pen, const QTransform& t) {
  // The check comes before the assignment, so a refused transform leaves the pen with its previous
  // one.
  if (!t.isInvertible() || !GdipFinite({t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}))
    return GpStatus::InvalidParameter;
  pen->transform = t;
  return GpStatus::Ok;
}

GpStatus CombineTransform(GpPen* pen, const QTransform& m, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(pen);
  // The combination is done on a copy, and the pen changes only if SetTransform accepts the
  // result. An unknown order is refused before that.
  QTransform t = pen->transform;
  if (!GdipApplyOrder(t, m, order)) return GpStatus::InvalidParameter;
  return SetTransform(pen, t);
}

// Shared body of the plain getters; the caller picks the field with a member pointer. T is deduced
// from both out and member, so the output type must match the field's type exactly.
template <class T>
GpStatus GetValue(GpPen* pen, T* out, T GpPen::*member) {
  QB_GDIP_REQUIRE(pen && out);
  *out = pen->*member;
  return GpStatus::Ok;
}

template <class T>
GpStatus GetArray(const std::vector<T>& values, T* out, int count) {
  // The count must match exactly, not merely be large enough: asking for 6 values of a 4-value
  // pattern fails. Callers are expected to ask for the count first, and they check out for null
  // before coming here.
  if (count != int(values.size())) return GpStatus::InsufficientBuffer;
  std::copy(values.begin(), values.end(), out);
  return GpStatus::Ok;
}

GpStatus GetCustomCap(const std::shared_ptr<const GpCustomLineCap>& cap,
                      GpCustomLineCap** customCap) {
  // The caller gets a copy of its own, to be released with GdipDeleteCustomLineCap. A pen without
  // a custom cap answers Ok and null.
  QB_GDIP_REQUIRE(customCap);
  *customCap = nullptr;
  return cap ? GdipNewObject(customCap, *cap) : GpStatus::Ok;
}

GpStatus SetCustomCap(GpPen* pen, GpCustomLineCap* customCap, bool start) {
  QB_GDIP_REQUIRE(pen);
  return GdipGuarded([&] {
    // The copy is made before any field is touched, so a failed allocation leaves the pen as it
    // was. Because the pen holds its own copy, the caller may change or delete customCap
    // afterwards. Null removes the custom cap and returns that end to a flat cap.
    std::shared_ptr<const GpCustomLineCap> copy;
    if (customCap) copy = std::make_shared<const GpCustomLineCap>(*customCap);
    (start ? pen->customStart : pen->customEnd) = copy;
    (start ? pen->startCap : pen->endCap) = customCap ? LineCapCustom : LineCapFlat;
    return GpStatus::Ok;
  });
}

}  // namespace

GpStatus GdipCreatePen1(ARGB color, float width, GpUnit unit, GpPen** pen) {
  QB_GDIP_REQUIRE(pen && ValidWidth(width));
  *pen = nullptr;
  // *pen is already null at this point, so an unsupported unit leaves the caller with no pen.
  if (unit != UnitWorld && unit != UnitPixel) return GpStatus::NotImplemented;
  GpStatus status = GdipNewObject(pen);
  if (status == GpStatus::Ok) (*pen)->color = color, (*pen)->width = width, (*pen)->unit = unit;
  return status;
}

GpStatus GdipCreatePen2(GpBrush* brush, float width, GpUnit unit, GpPen** pen) {
  QB_GDIP_REQUIRE(brush && pen);
  // The colour 0 is only a filler, because the brush set next takes precedence over it.
  GpStatus status = GdipCreatePen1(0, width, unit, pen);
  // The assignment inside the condition is intended: status then carries the failure of the brush
  // step out of the function, and the half-made pen is deleted so that the caller owns nothing on
  // error.
  if (status == GpStatus::Ok && (status = GdipSetPenBrushFill(*pen, brush)) != GpStatus::Ok) {
    delete *pen;
    *pen = nullptr;
  }
  return status;
}

GpStatus GdipDeletePen(GpPen* pen) { return GdipDeleteObject(pen); }

GpStatus GdipClonePen(GpPen* pen, GpPen** clone) { return GdipCloneObject(pen, clone); }

GpStatus GdipGetPenWidth(GpPen* pen, float* width) { return GetValue(pen, width, &GpPen::width); }

GpStatus GdipSetPenWidth(GpPen* pen, float width) {
  QB_GDIP_REQUIRE(pen && ValidWidth(width));
  pen->width = width;
  return GpStatus::Ok;
}

GpStatus GdipGetPenColor(GpPen* pen, ARGB* color) {
  QB_GDIP_REQUIRE(pen && color);
  // A pen filled by a gradient or another non-solid brush has no single colour to report. With a
  // solid brush the answer is the brush's colour, as pen->color may be out of date.
  if (pen->brush && pen->brush->type != BrushTypeSolidColor) return GpStatus::WrongState;
  *color = pen->brush ? pen->brush->color : pen->color;
  return GpStatus::Ok;
}

GpStatus GdipSetPenColor(GpPen* pen, ARGB color) {
  QB_GDIP_REQUIRE(pen);
  pen->color = color;
  // The brush must go, since the getters prefer it to the colour; if it stayed, the new colour
  // would not be seen.
  pen->brush.reset();
  return GpStatus::Ok;
}

GpStatus GdipGetPenFillType(GpPen* pen, int* type) {
  QB_GDIP_REQUIRE(pen && type);
  *type = pen->brush ? pen->brush->type : BrushTypeSolidColor;
  return GpStatus::Ok;
}

GpStatus GdipGetPenBrushFill(GpPen* pen, GpBrush** brush) {
  QB_GDIP_REQUIRE(pen && brush);
  *brush = nullptr;
  // The caller gets a copy, so changing it does not alter the pen.
  if (pen->brush) return GdipNewObject(brush, *pen->brush);
  // A pen set by colour alone holds no brush, so one is made for the caller from that colour and
  // the pen itself stays without.
  GpStatus status = GdipNewObject(brush);
  if (status == GpStatus::Ok) (*brush)->color = pen->color;
  return status;
}

GpStatus GdipSetPenBrushFill(GpPen* pen, GpBrush* brush) {
  QB_GDIP_REQUIRE(pen && brush);
  return GdipGuarded([&] {
    // The pen keeps its own copy, so the caller may delete or change the brush afterwards.
    // pen->color is left alone and is not consulted while a brush is set.
    pen->brush = std::make_shared<const GpBrush>(*brush);
    return GpStatus::Ok;
  });
}

GpStatus GdipGetPenStartCap(GpPen* pen, int* startCap) {
  return GetValue(pen, startCap, &GpPen::startCap);
}

GpStatus GdipSetPenStartCap(GpPen* pen, int startCap) {
  QB_GDIP_REQUIRE(pen && ValidCap(startCap));
  pen->startCap = startCap;
  return GpStatus::Ok;
}

GpStatus GdipGetPenEndCap(GpPen* pen, int* endCap) { return GetValue(pen, endCap, &GpPen::endCap); }

GpStatus GdipSetPenEndCap(GpPen* pen, int endCap) {
  QB_GDIP_REQUIRE(pen && ValidCap(endCap));
  pen->endCap = endCap;
  return GpStatus::Ok;
}

GpStatus GdipGetPenDashCap197819(GpPen* pen, int* dashCap) {
  return GetValue(pen, dashCap, &GpPen::dashCap);
}

GpStatus GdipSetPenDashCap197819(GpPen* pen, int dashCap) {
  QB_GDIP_REQUIRE(pen && ValidDashCap(dashCap));
  pen->dashCap = dashCap;
  return GpStatus::Ok;
}

GpStatus GdipSetPenLineCap197819(GpPen* pen, int startCap, int endCap, int dashCap) {
  // All three values are checked before any is stored, so one bad cap leaves the pen unchanged.
  QB_GDIP_REQUIRE(pen && ValidCap(startCap) && ValidCap(endCap) && ValidDashCap(dashCap));
  pen->startCap = startCap, pen->endCap = endCap, pen->dashCap = dashCap;
  return GpStatus::Ok;
}

GpStatus GdipGetPenLineJoin(GpPen* pen, int* lineJoin) {
  return GetValue(pen, lineJoin, &GpPen::lineJoin);
}

GpStatus GdipSetPenLineJoin(GpPen* pen, int lineJoin) {
  QB_GDIP_REQUIRE(pen && ValidJoin(lineJoin));
  pen->lineJoin = lineJoin;
  return GpStatus::Ok;
}

GpStatus GdipGetPenCustomStartCap(GpPen* pen, GpCustomLineCap** customCap) {
  // The pen is checked here because its field is read before GetCustomCap runs; that helper checks
  // only the output pointer.
  QB_GDIP_REQUIRE(pen);
  return GetCustomCap(pen->customStart, customCap);
}

GpStatus GdipSetPenCustomStartCap(GpPen* pen, GpCustomLineCap* customCap) {
  return SetCustomCap(pen, customCap, true);
}

GpStatus GdipGetPenCustomEndCap(GpPen* pen, GpCustomLineCap** customCap) {
  QB_GDIP_REQUIRE(pen);
  return GetCustomCap(pen->customEnd, customCap);
}

GpStatus GdipSetPenCustomEndCap(GpPen* pen, GpCustomLineCap* customCap) {
  return SetCustomCap(pen, customCap, false);
}

GpStatus GdipGetPenMiterLimit(GpPen* pen, float* miterLimit) {
  return GetValue(pen, miterLimit, &GpPen::miterLimit);
}

GpStatus GdipSetPenMiterLimit(GpPen* pen, float miterLimit) {
  QB_GDIP_REQUIRE(pen && GdipFinite({miterLimit}));
  // Limits below 1 are raised instead of refused: setting 0.5 or -3 succeeds, and the getter then
  // returns 1.
  pen->miterLimit = std::max(1.0f, miterLimit);
  return GpStatus::Ok;
}

GpStatus GdipGetPenMode(GpPen* pen, int* penMode) {
  return GetValue(pen, penMode, &GpPen::alignment);
}

GpStatus GdipSetPenMode(GpPen* pen, int penMode) {
  QB_GDIP_REQUIRE(pen && penMode >= PenAlignmentCenter && penMode <= PenAlignmentRight);
  pen->alignment = penMode;
  return GpStatus::Ok;
}

GpStatus GdipGetPenTransform(GpPen* pen, GpMatrix* matrix) {
  QB_GDIP_REQUIRE(pen && matrix);
  matrix->t = pen->transform;
  return GpStatus::Ok;
}

GpStatus GdipSetPenTransform(GpPen* pen, const GpMatrix* matrix) {
  QB_GDIP_REQUIRE(pen && matrix);
  // Goes through the shared check, so a matrix that cannot be inverted is refused.
  return SetTransform(pen, matrix->t);
}

GpStatus GdipResetPenTransform(GpPen* pen) {
  QB_GDIP_REQUIRE(pen);
  // The identity is always invertible, so no check is needed.
  pen->transform.reset();
  return GpStatus::Ok;
}

GpStatus GdipMultiplyPenTransform(GpPen* pen, const GpMatrix* matrix, GpMatrixOrder order) {
  // The matrix is read here and must be checked first; CombineTransform checks the pen.
  QB_GDIP_REQUIRE(matrix);
  return CombineTransform(pen, matrix->t, order);
}

GpStatus GdipTranslatePenTransform(GpPen* pen, float dx, float dy, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(GdipFinite({dx, dy}));
  return CombineTransform(pen, QTransform::fromTranslate(dx, dy), order);
}

GpStatus GdipScalePenTransform(GpPen* pen, float sx, float sy, GpMatrixOrder order) {
  // A zero factor is finite and passes this test, but the combined transform can no longer be
  // inverted and is refused later. The pen then keeps its earlier transform.
  QB_GDIP_REQUIRE(GdipFinite({sx, sy}));
  return CombineTransform(pen, QTransform::fromScale(sx, sy), order);
}

GpStatus GdipRotatePenTransform(GpPen* pen, float angle, GpMatrixOrder order) {
  QB_GDIP_REQUIRE(GdipFinite({angle}));
  return CombineTransform(pen, QTransform().rotate(angle), order);
}

GpStatus GdipGetPenDashStyle(GpPen* pen, int* dashStyle) {
  return GetValue(pen, dashStyle, &GpPen::dashStyle);
}

GpStatus GdipSetPenDashStyle(GpPen* pen, int dashStyle) {
  QB_GDIP_REQUIRE(pen && dashStyle >= DashStyleSolid && dashStyle <= DashStyleCustom);
  return GdipGuarded([&] {
    // A stock style overwrites the pattern, and solid empties it. Custom keeps the pattern already
    // there: after Dash it remains {3, 1}, while after Solid it becomes {1, 1}, so a custom style
    // is not left without a pattern.
    if (dashStyle != DashStyleCustom) pen->dashes = PatternOf(dashStyle);
    else if (pen->dashes.empty()) pen->dashes = {1, 1};
    pen->dashStyle = dashStyle;
    return GpStatus::Ok;
  });
}

GpStatus GdipGetPenDashOffset(GpPen* pen, float* offset) {
  return GetValue(pen, offset, &GpPen::dashOffset);
}

GpStatus GdipSetPenDashOffset(GpPen* pen, float offset) {
  QB_GDIP_REQUIRE(pen && GdipFinite({offset}));
  pen->dashOffset = offset;
  return GpStatus::Ok;
}

GpStatus GdipGetPenDashCount(GpPen* pen, int* count) {
  // This is the exact count GdipGetPenDashArray requires. It is also non-zero for the stock dashed
  // styles, 2 for Dash for example.
  QB_GDIP_REQUIRE(pen && count);
  *count = int(pen->dashes.size());
  return GpStatus::Ok;
}

GpStatus GdipGetPenDashArray(GpPen* pen, float* dash, int count) {
  QB_GDIP_REQUIRE(pen && dash && count > 0);
  return GetArray(pen->dashes, dash, count);
}

GpStatus GdipSetPenDashArray(GpPen* pen, const float* dash, int count) {
  QB_GDIP_REQUIRE(pen && dash && count > 0);
  // Every length is checked before the pen changes. Zero is refused, and the negated test refuses
  // NaN as well.
  for (int i = 0; i < count; ++i)
    if (!(dash[i] > 0 && dash[i] <= 1e6f)) return GpStatus::InvalidParameter;
  return GdipGuarded([&] {
    pen->dashes.assign(dash, dash + count);
    // The style has to follow the pattern, or the getter would go on naming a stock style whose
    // lengths are no longer in use.
    pen->dashStyle = DashStyleCustom;
    return GpStatus::Ok;
  });
}

GpStatus GdipGetPenCompoundCount(GpPen* pen, int* count) {
  QB_GDIP_REQUIRE(pen && count);
  *count = int(pen->compound.size());
  return GpStatus::Ok;
}

GpStatus GdipGetPenCompoundArray(GpPen* pen, float* compound, int count) {
  QB_GDIP_REQUIRE(pen && compound && count > 0);
  return GetArray(pen->compound, compound, count);
}

GpStatus GdipSetPenCompoundArray(GpPen* pen, const float* compound, int count) {
  // The values are pairs, the start and end of each stripe as fractions of the pen's width: {0,
  // 0.3, 0.7, 1} is two stripes with a gap between them. A count of 0 clears the list and may come
  // with a null array.
  QB_GDIP_REQUIRE(pen && count >= 0 && count % 2 == 0 && (compound || count == 0));
  // Values must lie in 0 to 1 and never decrease; equal neighbours pass and NaN does not.
  for (int i = 0; i < count; ++i)
    if (!(compound[i] >= 0 && compound[i] <= 1) || (i > 0 && compound[i] < compound[i - 1]))
      return GpStatus::InvalidParameter;
  return GdipGuarded([&] {
    pen->compound.assign(compound, compound + count);
    return GpStatus::Ok;
  });
}

GpStatus GdipCreateCustomLineCap(GpPath* fillPath, GpPath* strokePath, int baseCap,
                                 float baseInset, GpCustomLineCap** customCap) {
  // Either path may be left out, but not both.
  QB_GDIP_REQUIRE(customCap && (fillPath || strokePath) && ValidBasicCap(baseCap) &&
                  GdipFinite({baseInset}));
  *customCap = nullptr;
  return GdipGuarded([&] {
    GpCustomLineCap cap;
    // The fill path is stored by value and cannot be null, so this flag records whether one was
    // given.
    cap.hasFill = fillPath != nullptr;
    // Both paths are copied, so the caller may delete its own once the cap exists.
    if (fillPath) cap.fill = *fillPath;
    if (strokePath) cap.stroke = *strokePath;
    cap.baseCap = baseCap;
    cap.baseInset = baseInset;
    return GdipNewObject(customCap, std::move(cap));
  });
}

GpStatus GdipDeleteCustomLineCap(GpCustomLineCap* customCap) {
  return GdipDeleteObject(customCap);
}

GpStatus GdipCloneCustomLineCap(GpCustomLineCap* customCap, GpCustomLineCap** clone) {
  return GdipCloneObject(customCap, clone);
}

GpStatus GdipGetCustomLineCapType(GpCustomLineCap* customCap, int* capType) {
  QB_GDIP_REQUIRE(customCap && capType);
  *capType = CustomLineCapTypeDefault;
  return GpStatus::Ok;
}

GpStatus GdipSetCustomLineCapStrokeCaps(GpCustomLineCap* customCap, int startCap, int endCap) {
  // Both ends are checked before either is stored.
  QB_GDIP_REQUIRE(customCap && ValidBasicCap(startCap) && ValidBasicCap(endCap));
  customCap->strokeStartCap = startCap, customCap->strokeEndCap = endCap;
  return GpStatus::Ok;
}

GpStatus GdipGetCustomLineCapStrokeCaps(GpCustomLineCap* customCap, int* startCap, int* endCap) {
  QB_GDIP_REQUIRE(customCap && startCap && endCap);
  *startCap = customCap->strokeStartCap, *endCap = customCap->strokeEndCap;
  return GpStatus::Ok;
}

GpStatus GdipSetCustomLineCapStrokeJoin(GpCustomLineCap* customCap, int lineJoin) {
  QB_GDIP_REQUIRE(customCap && ValidJoin(lineJoin));
  customCap->strokeJoin = lineJoin;
  return GpStatus::Ok;
}

GpStatus GdipGetCustomLineCapStrokeJoin(GpCustomLineCap* customCap, int* lineJoin) {
  QB_GDIP_REQUIRE(customCap && lineJoin);
  *lineJoin = customCap->strokeJoin;
  return GpStatus::Ok;
}

GpStatus GdipSetCustomLineCapBaseCap(GpCustomLineCap* customCap, int baseCap) {
  QB_GDIP_REQUIRE(customCap && ValidBasicCap(baseCap));
  customCap->baseCap = baseCap;
  return GpStatus::Ok;
}

GpStatus GdipGetCustomLineCapBaseCap(GpCustomLineCap* customCap, int* baseCap) {
  QB_GDIP_REQUIRE(customCap && baseCap);
  *baseCap = customCap->baseCap;
  return GpStatus::Ok;
}

GpStatus GdipSetCustomLineCapBaseInset(GpCustomLineCap* customCap, float inset) {
  // The inset may be negative or zero; only infinite and NaN values are refused.
  QB_GDIP_REQUIRE(customCap && GdipFinite({inset}));
  customCap->baseInset = inset;
  return GpStatus::Ok;
}

GpStatus GdipGetCustomLineCapBaseInset(GpCustomLineCap* customCap, float* inset) {
  QB_GDIP_REQUIRE(customCap && inset);
  *inset = customCap->baseInset;
  return GpStatus::Ok;
}

GpStatus GdipSetCustomLineCapWidthScale(GpCustomLineCap* customCap, float widthScale) {
  // Unlike a pen's width, the scale may not be zero; it can be at most 1000.
  QB_GDIP_REQUIRE(customCap && GdipFinite({widthScale}) && widthScale > 0 && widthScale <= 1e3f);
  customCap->widthScale = widthScale;
  return GpStatus::Ok;
}

GpStatus GdipGetCustomLineCapWidthScale(GpCustomLineCap* customCap, float* widthScale) {
  QB_GDIP_REQUIRE(customCap && widthScale);
  *widthScale = customCap->widthScale;
  return GpStatus::Ok;
}
