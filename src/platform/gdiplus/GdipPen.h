// The GDI+ flat API: pens and custom line caps. A pen strokes with a colour or any brush; its
// caps, dash caps, joins, miter limit, dashes, compound lines, inset alignment and transform
// all shape the stroke. Widths below one pixel draw one pixel wide.
#pragma once

#include "platform/gdiplus/GdipTypes.h"

// Line caps.
inline constexpr int LineCapFlat = 0;
inline constexpr int LineCapSquare = 1;
inline constexpr int LineCapRound = 2;
inline constexpr int LineCapTriangle = 3;
inline constexpr int LineCapNoAnchor = 0x10;
inline constexpr int LineCapSquareAnchor = 0x11;  // a square of twice the width, centred
inline constexpr int LineCapRoundAnchor = 0x12;   // a disc of twice the width
inline constexpr int LineCapDiamondAnchor = 0x13;  // a diamond of twice the width
inline constexpr int LineCapArrowAnchor = 0x14;   // an arrow head: tip at the end, twice as wide
inline constexpr int LineCapCustom = 0xFF;
// Dash caps.
inline constexpr int DashCapFlat = 0;
inline constexpr int DashCapRound = 2;
inline constexpr int DashCapTriangle = 3;
// Line joins.
inline constexpr int LineJoinMiter = 0;  // clipped at the miter limit
inline constexpr int LineJoinBevel = 1;
inline constexpr int LineJoinRound = 2;
inline constexpr int LineJoinMiterClipped = 3;  // bevelled beyond the miter limit
// Dash styles: lengths in widths, Dash 3-1, Dot 1-1, DashDot 3-1-1-1, DashDotDot 3-1-1-1-1-1.
inline constexpr int DashStyleSolid = 0;
inline constexpr int DashStyleDash = 1;
inline constexpr int DashStyleDot = 2;
inline constexpr int DashStyleDashDot = 3;
inline constexpr int DashStyleDashDotDot = 4;
inline constexpr int DashStyleCustom = 5;
// Alignments: only Inset differs from Center, and only for closed figures.
inline constexpr int PenAlignmentCenter = 0;
inline constexpr int PenAlignmentInset = 1;
inline constexpr int PenAlignmentLeft = 2;
inline constexpr int PenAlignmentOutset = 3;
inline constexpr int PenAlignmentRight = 4;
// Custom cap types.
inline constexpr int CustomLineCapTypeDefault = 0;

// unit must be UnitWorld or UnitPixel (the same here).
GpStatus GdipCreatePen1(ARGB color, float width, GpUnit unit, GpPen** pen);
// A pen filled with a copy of the brush.
GpStatus GdipCreatePen2(GpBrush* brush, float width, GpUnit unit, GpPen** pen);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipClonePen(GpPen* pen, GpPen** clone);
GpStatus GdipGetPenWidth(GpPen* pen, float* width);
GpStatus GdipSetPenWidth(GpPen* pen, float width);
// WrongState for a pen that is not filled with a solid colour.
GpStatus GdipGetPenColor(GpPen* pen, ARGB* color);
GpStatus GdipSetPenColor(GpPen* pen, ARGB color);
// A BrushType... value.
GpStatus GdipGetPenFillType(GpPen* pen, int* type);
// A new brush: a copy of the pen's fill (a solid brush for a colour).
GpStatus GdipGetPenBrushFill(GpPen* pen, GpBrush** brush);
GpStatus GdipSetPenBrushFill(GpPen* pen, GpBrush* brush);

GpStatus GdipGetPenStartCap(GpPen* pen, int* startCap);
GpStatus GdipSetPenStartCap(GpPen* pen, int startCap);
GpStatus GdipGetPenEndCap(GpPen* pen, int* endCap);
GpStatus GdipSetPenEndCap(GpPen* pen, int endCap);
GpStatus GdipGetPenDashCap197819(GpPen* pen, int* dashCap);
GpStatus GdipSetPenDashCap197819(GpPen* pen, int dashCap);
GpStatus GdipSetPenLineCap197819(GpPen* pen, int startCap, int endCap, int dashCap);
GpStatus GdipGetPenLineJoin(GpPen* pen, int* lineJoin);
GpStatus GdipSetPenLineJoin(GpPen* pen, int lineJoin);
// A copy of the cap, or nullptr when the end has none.
GpStatus GdipGetPenCustomStartCap(GpPen* pen, GpCustomLineCap** customCap);
// The pen keeps a copy and its cap becomes LineCapCustom; nullptr drops the custom cap and
// makes the cap flat.
GpStatus GdipSetPenCustomStartCap(GpPen* pen, GpCustomLineCap* customCap);
GpStatus GdipGetPenCustomEndCap(GpPen* pen, GpCustomLineCap** customCap);
GpStatus GdipSetPenCustomEndCap(GpPen* pen, GpCustomLineCap* customCap);
// Values below 1 are taken as 1.
GpStatus GdipGetPenMiterLimit(GpPen* pen, float* miterLimit);
GpStatus GdipSetPenMiterLimit(GpPen* pen, float miterLimit);
GpStatus GdipGetPenMode(GpPen* pen, int* penMode);
GpStatus GdipSetPenMode(GpPen* pen, int penMode);
// The pen's transform shapes its nib; its translation has no effect. It must be invertible.
GpStatus GdipGetPenTransform(GpPen* pen, GpMatrix* matrix);
GpStatus GdipSetPenTransform(GpPen* pen, const GpMatrix* matrix);
GpStatus GdipResetPenTransform(GpPen* pen);
GpStatus GdipMultiplyPenTransform(GpPen* pen, const GpMatrix* matrix, GpMatrixOrder order);
GpStatus GdipTranslatePenTransform(GpPen* pen, float dx, float dy, GpMatrixOrder order);
GpStatus GdipScalePenTransform(GpPen* pen, float sx, float sy, GpMatrixOrder order);
GpStatus GdipRotatePenTransform(GpPen* pen, float angle, GpMatrixOrder order);
// Setting a style other than Custom replaces the pattern with the style's own.
GpStatus GdipGetPenDashStyle(GpPen* pen, int* dashStyle);
GpStatus GdipSetPenDashStyle(GpPen* pen, int dashStyle);
// In widths, along the line.
GpStatus GdipGetPenDashOffset(GpPen* pen, float* offset);
GpStatus GdipSetPenDashOffset(GpPen* pen, float offset);
// The count is 0 for a solid pen. Lengths are in widths and positive; setting them makes the
// style Custom. Get calls need count to equal the pen's count (InsufficientBuffer otherwise).
GpStatus GdipGetPenDashCount(GpPen* pen, int* count);
GpStatus GdipGetPenDashArray(GpPen* pen, float* dash, int count);
GpStatus GdipSetPenDashArray(GpPen* pen, const float* dash, int count);
// Pairs of start and end across the width, in [0, 1] and not decreasing; 0 clears them.
GpStatus GdipGetPenCompoundCount(GpPen* pen, int* count);
GpStatus GdipGetPenCompoundArray(GpPen* pen, float* compound, int count);
GpStatus GdipSetPenCompoundArray(GpPen* pen, const float* compound, int count);

// A cap drawn from a fill path or a stroke path (one of them, the fill path winning). The
// paths' units are pen widths times the width scale; the origin lies on the end point, y
// points outward along the line and x to the right of it. The line is shortened by the base
// inset (in widths).
GpStatus GdipCreateCustomLineCap(GpPath* fillPath, GpPath* strokePath, int baseCap,
                                 float baseInset, GpCustomLineCap** customCap);
GpStatus GdipDeleteCustomLineCap(GpCustomLineCap* customCap);
GpStatus GdipCloneCustomLineCap(GpCustomLineCap* customCap, GpCustomLineCap** clone);
GpStatus GdipGetCustomLineCapType(GpCustomLineCap* customCap, int* capType);
GpStatus GdipSetCustomLineCapStrokeCaps(GpCustomLineCap* customCap, int startCap, int endCap);
GpStatus GdipGetCustomLineCapStrokeCaps(GpCustomLineCap* customCap, int* startCap, int* endCap);
GpStatus GdipSetCustomLineCapStrokeJoin(GpCustomLineCap* customCap, int lineJoin);
GpStatus GdipGetCustomLineCapStrokeJoin(GpCustomLineCap* customCap, int* lineJoin);
GpStatus GdipSetCustomLineCapBaseCap(GpCustomLineCap* customCap, int baseCap);
GpStatus GdipGetCustomLineCapBaseCap(GpCustomLineCap* customCap, int* baseCap);
GpStatus GdipSetCustomLineCapBaseInset(GpCustomLineCap* customCap, float inset);
GpStatus GdipGetCustomLineCapBaseInset(GpCustomLineCap* customCap, float* inset);
GpStatus GdipSetCustomLineCapWidthScale(GpCustomLineCap* customCap, float widthScale);
GpStatus GdipGetCustomLineCapWidthScale(GpCustomLineCap* customCap, float* widthScale);
