// The GDI+ flat API: brushes. A brush gives every pixel centre (integer coordinates) a colour:
// solid, one of 53 hatch patterns of 8 x 8 pixels aligned to the surface's origin, a texture
// image tiled by a wrap mode under a transform, a linear gradient with blend factors or
// preset colours, or a path gradient from a path's outline to a centre point. Brushes copy what
// they are given; clones share nothing that changes.
#pragma once

#include "platform/gdiplus/GdipTypes.h"

// GdipGetBrushType, also the fill types of pens.
inline constexpr int BrushTypeSolidColor = 0;
inline constexpr int BrushTypeHatchFill = 1;
inline constexpr int BrushTypeTextureFill = 2;
inline constexpr int BrushTypePathGradient = 3;
inline constexpr int BrushTypeLinearGradient = 4;

// Hatch styles 0 (Horizontal) to 52 (SolidDiamond), in GDI+'s order.
inline constexpr int HatchStyleMin = 0;
inline constexpr int HatchStyleMax = 52;

inline constexpr int LinearGradientModeHorizontal = 0;
inline constexpr int LinearGradientModeVertical = 1;
inline constexpr int LinearGradientModeForwardDiagonal = 2;
inline constexpr int LinearGradientModeBackwardDiagonal = 3;

GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone);
GpStatus GdipDeleteBrush(GpBrush* brush);
GpStatus GdipGetBrushType(GpBrush* brush, int* type);

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);

GpStatus GdipCreateHatchBrush(int hatchStyle, ARGB foreColor, ARGB backColor, GpHatch** brush);
GpStatus GdipGetHatchStyle(GpHatch* brush, int* hatchStyle);
GpStatus GdipGetHatchForegroundColor(GpHatch* brush, ARGB* color);
GpStatus GdipGetHatchBackgroundColor(GpHatch* brush, ARGB* color);
// The 8 rows of a hatch style, the leftmost pixel in the high bit; false for an unknown style.
bool GdipHatchPattern(int hatchStyle, std::uint8_t rows[8]);

// The brush keeps a copy of the image (or of the given part of it). Pixels are taken by
// nearest neighbour where the texture meets the surface texel for pixel, and by bilinear samples
// where it is scaled, turned or sheared (unless the interpolation mode is NearestNeighbor);
// WrapModeClamp leaves everything outside the image transparent.
GpStatus GdipCreateTexture(GpImage* image, GpWrapMode wrapMode, GpTexture** texture);
GpStatus GdipCreateTexture2(GpImage* image, GpWrapMode wrapMode, float x, float y, float width,
                            float height, GpTexture** texture);
GpStatus GdipCreateTexture2I(GpImage* image, GpWrapMode wrapMode, int x, int y, int width,
                             int height, GpTexture** texture);
// A new image holding a copy of the brush's image.
GpStatus GdipGetTextureImage(GpTexture* brush, GpImage** image);
GpStatus GdipGetTextureWrapMode(GpTexture* brush, GpWrapMode* wrapMode);
GpStatus GdipSetTextureWrapMode(GpTexture* brush, GpWrapMode wrapMode);
// Transforms: the matrix must be invertible.
GpStatus GdipGetTextureTransform(GpTexture* brush, GpMatrix* matrix);
GpStatus GdipSetTextureTransform(GpTexture* brush, const GpMatrix* matrix);
GpStatus GdipResetTextureTransform(GpTexture* brush);
GpStatus GdipMultiplyTextureTransform(GpTexture* brush, const GpMatrix* matrix,
                                      GpMatrixOrder order);
GpStatus GdipTranslateTextureTransform(GpTexture* brush, float dx, float dy, GpMatrixOrder order);
GpStatus GdipScaleTextureTransform(GpTexture* brush, float sx, float sy, GpMatrixOrder order);
GpStatus GdipRotateTextureTransform(GpTexture* brush, float angle, GpMatrixOrder order);

// Colour 1 at the start line, colour 2 at the end line; the lines are perpendicular to the
// gradient's direction, except for the scalable angle forms (and the diagonal modes), where the
// angle is taken in the rectangle's own proportions. Wrap modes: the tiles and flips; Clamp is
// InvalidParameter.
GpStatus GdipCreateLineBrush(const GpPointF* point1, const GpPointF* point2, ARGB color1,
                             ARGB color2, GpWrapMode wrapMode, GpLineGradient** brush);
GpStatus GdipCreateLineBrushI(const GpPoint* point1, const GpPoint* point2, ARGB color1,
                              ARGB color2, GpWrapMode wrapMode, GpLineGradient** brush);
GpStatus GdipCreateLineBrushFromRect(const GpRectF* rect, ARGB color1, ARGB color2, int mode,
                                     GpWrapMode wrapMode, GpLineGradient** brush);
GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, int mode,
                                      GpWrapMode wrapMode, GpLineGradient** brush);
GpStatus GdipCreateLineBrushFromRectWithAngle(const GpRectF* rect, ARGB color1, ARGB color2,
                                              float angle, BOOL isAngleScalable,
                                              GpWrapMode wrapMode, GpLineGradient** brush);
GpStatus GdipCreateLineBrushFromRectWithAngleI(const GpRect* rect, ARGB color1, ARGB color2,
                                               float angle, BOOL isAngleScalable,
                                               GpWrapMode wrapMode, GpLineGradient** brush);
// colors: two values.
GpStatus GdipGetLineColors(GpLineGradient* brush, ARGB* colors);
GpStatus GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2);
GpStatus GdipGetLineRect(GpLineGradient* brush, GpRectF* rect);
GpStatus GdipGetLineRectI(GpLineGradient* brush, GpRect* rect);
// Interpolation in linear light (gamma 2.2) instead of in the stored values.
GpStatus GdipGetLineGammaCorrection(GpLineGradient* brush, BOOL* useGammaCorrection);
GpStatus GdipSetLineGammaCorrection(GpLineGradient* brush, BOOL useGammaCorrection);
// Blend factors: how much of colour 2 at each position; 0 when no blend is set (a straight
// blend). Positions start at 0, end at 1 and do not decrease; factors lie in [0, 1]. Setting
// a blend drops preset colours and the other way round. The get calls need count to equal the
// brush's count (InsufficientBuffer otherwise).
GpStatus GdipGetLineBlendCount(GpLineGradient* brush, int* count);
GpStatus GdipGetLineBlend(GpLineGradient* brush, float* blend, float* positions, int count);
GpStatus GdipSetLineBlend(GpLineGradient* brush, const float* blend, const float* positions,
                          int count);
// Preset colours: at least two, positions as above.
GpStatus GdipGetLinePresetBlendCount(GpLineGradient* brush, int* count);
GpStatus GdipGetLinePresetBlend(GpLineGradient* brush, ARGB* blend, float* positions, int count);
GpStatus GdipSetLinePresetBlend(GpLineGradient* brush, const ARGB* blend, const float* positions,
                                int count);
// A bell curve (normal distribution, two standard deviations each side) rising from 0 at the
// start to scale at focus and falling to 0 at the end, sampled at 65 positions per side. Focus
// and scale lie in [0, 1].
GpStatus GdipSetLineSigmaBlend(GpLineGradient* brush, float focus, float scale);
// Straight lines: 0 at the start, scale at focus, 0 at the end (three positions, or two when
// focus is 0 or 1).
GpStatus GdipSetLineLinearBlend(GpLineGradient* brush, float focus, float scale);
GpStatus GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrapMode);
GpStatus GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapMode);
GpStatus GdipGetLineTransform(GpLineGradient* brush, GpMatrix* matrix);
GpStatus GdipSetLineTransform(GpLineGradient* brush, const GpMatrix* matrix);
GpStatus GdipResetLineTransform(GpLineGradient* brush);
GpStatus GdipMultiplyLineTransform(GpLineGradient* brush, const GpMatrix* matrix,
                                   GpMatrixOrder order);
GpStatus GdipTranslateLineTransform(GpLineGradient* brush, float dx, float dy,
                                    GpMatrixOrder order);
GpStatus GdipScaleLineTransform(GpLineGradient* brush, float sx, float sy, GpMatrixOrder order);
GpStatus GdipRotateLineTransform(GpLineGradient* brush, float angle, GpMatrixOrder order);

// Path gradients: the surround colour on the path's outline, the centre colour at the centre
// point (the middle of the path's bounds unless set), interpolated along the ray from the centre
// through each pixel; nothing outside the path with WrapModeClamp (the default). The tiling wrap
// modes repeat the path's bounds as tiles (nothing outside the path within each tile), the flips
// mirroring every other tile across or down or both. Preset colours run from position 0 on the
// outline to 1 at the centre.
using GpPathGradient = GpBrush;
GpStatus GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** brush);
GpStatus GdipGetPathGradientCenterColor(GpPathGradient* brush, ARGB* color);
GpStatus GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color);
GpStatus GdipGetPathGradientCenterPoint(GpPathGradient* brush, GpPointF* point);
GpStatus GdipSetPathGradientCenterPoint(GpPathGradient* brush, const GpPointF* point);
GpStatus GdipSetPathGradientCenterPointI(GpPathGradient* brush, const GpPoint* point);
// The path's point count.
GpStatus GdipGetPathGradientPointCount(GpPathGradient* brush, int* count);
// One colour per point from the first; count must lie in [1, point count]. Points beyond the
// colours given take the last one.
GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* colors,
                                                    int* count);
GpStatus GdipGetPathGradientSurroundColorCount(GpPathGradient* brush, int* count);
GpStatus GdipSetPathGradientPresetBlend(GpPathGradient* brush, const ARGB* blend,
                                        const float* positions, int count);
GpStatus GdipGetPathGradientPresetBlendCount(GpPathGradient* brush, int* count);
GpStatus GdipGetPathGradientWrapMode(GpPathGradient* brush, GpWrapMode* wrapMode);
GpStatus GdipSetPathGradientWrapMode(GpPathGradient* brush, GpWrapMode wrapMode);
