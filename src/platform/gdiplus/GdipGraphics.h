// The GDI+ flat API: graphics objects. A graphics object keeps a state: rendering settings, the
// world transform, the page unit and scale (at 96 dpi), the clip, and a stack of saved states and
// containers. Every drawing call draws at once; Flush has nothing to wait for.
#pragma once

#include "platform/gdiplus/GdipTypes.h"

class TDeviceContext;
class TRegion;
// A device context of the GDI stand-in.
using HDC = TDeviceContext*;
struct GpRegion;
struct GpPath;
struct GpFont;
struct GpStringFormat;
struct GpCachedBitmap;
struct GpMatrix;
struct GpPen;
struct GpBrush;

// Smoothing modes: None (the default) fills the pixels whose centres (integer coordinates) lie
// in a shape, by [left, right) in each row; AntiAlias covers pixels by the share of their area.
inline constexpr int SmoothingModeDefault = 0;
inline constexpr int SmoothingModeHighSpeed = 1;
inline constexpr int SmoothingModeHighQuality = 2;
inline constexpr int SmoothingModeNone = 3;
inline constexpr int SmoothingModeAntiAlias = 4;
// Compositing: SourceCopy replaces the pixels a shape covers.
inline constexpr int CompositingModeSourceOver = 0;
inline constexpr int CompositingModeSourceCopy = 1;
inline constexpr int CompositingQualityDefault = 0;
inline constexpr int CompositingQualityAssumeLinear = 4;
// Text: the SingleBitPerPixel hints draw glyphs without antialiasing.
inline constexpr int TextRenderingHintSystemDefault = 0;
inline constexpr int TextRenderingHintSingleBitPerPixelGridFit = 1;
inline constexpr int TextRenderingHintSingleBitPerPixel = 2;
inline constexpr int TextRenderingHintAntiAliasGridFit = 3;
inline constexpr int TextRenderingHintAntiAlias = 4;
inline constexpr int TextRenderingHintClearTypeGridFit = 5;
// Interpolation of scaled images: NearestNeighbor takes nearest pixels; Default, LowQuality and
// Bilinear (which they read back as) the toolkit's smooth scaling, bilinear when enlarging and
// area-averaged when shrinking; Bicubic a cubic filter (Catmull-Rom) over the four nearest pixels
// each way; HighQualityBilinear and HighQualityBicubic (which HighQuality reads back as) the
// triangle and cubic filters widened by the shrink factor, so that shrinking averages every
// pixel. Pixel centres map onto pixel centres; edges extend their outermost pixels. Rotated and
// sheared images are drawn bilinearly unless NearestNeighbor. Texture brushes that are scaled,
// turned or sheared take bilinear samples unless NearestNeighbor.
inline constexpr int InterpolationModeDefault = 0;
inline constexpr int InterpolationModeLowQuality = 1;
inline constexpr int InterpolationModeHighQuality = 2;
inline constexpr int InterpolationModeBilinear = 3;
inline constexpr int InterpolationModeBicubic = 4;
inline constexpr int InterpolationModeNearestNeighbor = 5;
inline constexpr int InterpolationModeHighQualityBilinear = 6;
inline constexpr int InterpolationModeHighQualityBicubic = 7;
// Pixel offset: Half and HighQuality put pixel centres on half coordinates.
inline constexpr int PixelOffsetModeDefault = 0;
inline constexpr int PixelOffsetModeHighSpeed = 1;
inline constexpr int PixelOffsetModeHighQuality = 2;
inline constexpr int PixelOffsetModeNone = 3;
inline constexpr int PixelOffsetModeHalf = 4;
// Coordinate spaces of GdipTransformPoints.
inline constexpr int CoordinateSpaceWorld = 0;
inline constexpr int CoordinateSpacePage = 1;
inline constexpr int CoordinateSpaceDevice = 2;
inline constexpr int FlushIntentionFlush = 0;
inline constexpr int FlushIntentionSync = 1;

// Asked during image drawing whether to stop; non-zero stops.
using DrawImageAbort = BOOL (*)(void* callbackData);

using GraphicsState = std::uint32_t;
using GraphicsContainer = std::uint32_t;

// --- making ---------------------------------------------------------------------------------
// A drawing surface on an image. The image must outlive the graphics object.
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
// Draws on the surface selected into the device context when each call draws; the device
// context must outlive the graphics object. One without a surface is Win32Error.
GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
// Stands in for a graphics object on a device context: draws on the pixel image directly,
// which must outlive the graphics object.
GpStatus GdipCreateFromPixelImage(TPixelImage* target, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
// Drawing is immediate: Ok.
GpStatus GdipFlush(GpGraphics* graphics, int intention);
// A device context on the graphics object's surface, in device pixels; until GdipReleaseDC
// every other call on the graphics object is ObjectBusy.
GpStatus GdipGetDC(GpGraphics* graphics, HDC* hdc);
GpStatus GdipReleaseDC(GpGraphics* graphics, HDC hdc);

// --- settings -------------------------------------------------------------------------------
GpStatus GdipGetRenderingOrigin(GpGraphics* graphics, int* x, int* y);
// The origin of hatch patterns.
GpStatus GdipSetRenderingOrigin(GpGraphics* graphics, int x, int y);
GpStatus GdipGetCompositingMode(GpGraphics* graphics, int* mode);
GpStatus GdipSetCompositingMode(GpGraphics* graphics, int mode);
GpStatus GdipGetCompositingQuality(GpGraphics* graphics, int* quality);
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, int quality);
GpStatus GdipGetTextRenderingHint(GpGraphics* graphics, int* hint);
GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, int hint);
// 0..12.
GpStatus GdipGetTextContrast(GpGraphics* graphics, std::uint32_t* contrast);
GpStatus GdipSetTextContrast(GpGraphics* graphics, std::uint32_t contrast);
GpStatus GdipGetInterpolationMode(GpGraphics* graphics, int* mode);
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, int mode);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, int* smoothingMode);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, int smoothingMode);
GpStatus GdipGetPixelOffsetMode(GpGraphics* graphics, int* mode);
GpStatus GdipSetPixelOffsetMode(GpGraphics* graphics, int mode);
GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
// Page units: Display and Pixel are pixels, Point 1/72, Inch, Document 1/300 and Millimeter
// at 96 dpi; World is InvalidParameter.
GpStatus GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit);
GpStatus GdipSetPageUnit(GpGraphics* graphics, GpUnit unit);
GpStatus GdipGetPageScale(GpGraphics* graphics, float* scale);
GpStatus GdipSetPageScale(GpGraphics* graphics, float scale);
// 96.
GpStatus GdipGetDpiX(GpGraphics* graphics, float* dpi);
GpStatus GdipGetDpiY(GpGraphics* graphics, float* dpi);

// --- world transform ------------------------------------------------------------------------
GpStatus GdipResetWorldTransform(GpGraphics* graphics);
GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, GpMatrix* matrix, GpMatrixOrder order);
GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, float dx, float dy, GpMatrixOrder order);
GpStatus GdipScaleWorldTransform(GpGraphics* graphics, float sx, float sy, GpMatrixOrder order);
GpStatus GdipRotateWorldTransform(GpGraphics* graphics, float angle, GpMatrixOrder order);
// Between world, page (after the world transform) and device (after the page unit and scale
// and the container) coordinates. The integer form rounds.
GpStatus GdipTransformPoints(GpGraphics* graphics, int destSpace, int srcSpace, GpPointF* points,
                             int count);
GpStatus GdipTransformPointsI(GpGraphics* graphics, int destSpace, int srcSpace, GpPoint* points,
                              int count);
// Every colour is its own nearest on these 32-bit surfaces.
GpStatus GdipGetNearestColor(GpGraphics* graphics, ARGB* color);

// --- clipping and visibility ----------------------------------------------------------------
// The clip is kept in device space; queries answer in world coordinates.
GpStatus GdipGetClip(GpGraphics* graphics, GpRegion* region);
GpStatus GdipSetClipGraphics(GpGraphics* graphics, GpGraphics* source, int combineMode);
GpStatus GdipSetClipRect(GpGraphics* graphics, float x, float y, float width, float height,
                         int combineMode);
GpStatus GdipSetClipRectI(GpGraphics* graphics, int x, int y, int width, int height,
                          int combineMode);
GpStatus GdipSetClipPath(GpGraphics* graphics, GpPath* path, int combineMode);
GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, int combineMode);
// The region is in device pixels and stays the caller's.
GpStatus GdipSetClipHrgn(GpGraphics* graphics, TRegion* hRgn, int combineMode);
GpStatus GdipResetClip(GpGraphics* graphics);
GpStatus GdipTranslateClip(GpGraphics* graphics, float dx, float dy);
GpStatus GdipTranslateClipI(GpGraphics* graphics, int dx, int dy);
GpStatus GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect);
GpStatus GdipGetClipBoundsI(GpGraphics* graphics, GpRect* rect);
GpStatus GdipIsClipEmpty(GpGraphics* graphics, BOOL* result);
// The clip within the surface.
GpStatus GdipGetVisibleClipBounds(GpGraphics* graphics, GpRectF* rect);
GpStatus GdipGetVisibleClipBoundsI(GpGraphics* graphics, GpRect* rect);
GpStatus GdipIsVisibleClipEmpty(GpGraphics* graphics, BOOL* result);
// A point is visible when its pixel lies in the visible clip; a rectangle when any of its
// pixels does.
GpStatus GdipIsVisiblePoint(GpGraphics* graphics, float x, float y, BOOL* result);
GpStatus GdipIsVisiblePointI(GpGraphics* graphics, int x, int y, BOOL* result);
GpStatus GdipIsVisibleRect(GpGraphics* graphics, float x, float y, float width, float height,
                           BOOL* result);
GpStatus GdipIsVisibleRectI(GpGraphics* graphics, int x, int y, int width, int height,
                            BOOL* result);

// --- states and containers ------------------------------------------------------------------
// Restore and EndContainer bring back the state saved under the id and drop every later one;
// an unknown id changes nothing.
GpStatus GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state);
GpStatus GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state);
// A container maps srcRect (in unit) onto dstRect (in the world coordinates outside it); inside
// it the settings start at their defaults, the transform at identity and the clip infinite
// within the outer clip.
GpStatus GdipBeginContainer(GpGraphics* graphics, const GpRectF* dstRect, const GpRectF* srcRect,
                            GpUnit unit, GraphicsContainer* state);
GpStatus GdipBeginContainerI(GpGraphics* graphics, const GpRect* dstRect, const GpRect* srcRect,
                             GpUnit unit, GraphicsContainer* state);
GpStatus GdipBeginContainer2(GpGraphics* graphics, GraphicsContainer* state);
GpStatus GdipEndContainer(GpGraphics* graphics, GraphicsContainer state);
// A comment record of the metafile the graphics object records (GdipMetafile.h); on any other
// graphics object there is nothing to record it in: Ok.
GpStatus GdipComment(GpGraphics* graphics, std::uint32_t sizeData, const std::uint8_t* data);

// --- filling and images ---------------------------------------------------------------------
GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color);
// Source rectangles are in srcUnit (Pixel, Display, Point, Inch, Document or Millimeter at the
// image's resolution); image attributes (a GpImageAttributes*) adjust the pixels by their Bitmap
// category. callback, when not nullptr, is a DrawImageAbort called with callbackData before
// every band of 32 device rows is drawn (and before the picture is scaled): when it answers
// non-zero the drawing stops there, the bands drawn so far stay, and the call returns Aborted.
// Drawing without transform or scaling copies pixels exactly; scaled drawing follows the
// interpolation mode.
GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, float dstx, float dsty,
                               float dstwidth, float dstheight, float srcx, float srcy,
                               float srcwidth, float srcheight, GpUnit srcUnit,
                               const void* imageAttributes, void* callback, void* callbackData);
GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int dstx, int dsty,
                                int dstwidth, int dstheight, int srcx, int srcy, int srcwidth,
                                int srcheight, GpUnit srcUnit, const void* imageAttributes,
                                void* callback, void* callbackData);
// At its physical size: pixels times 96 over the image's resolution.
GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, float x, float y);
GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, int x, int y);
GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, float x, float y, float width,
                           float height);
GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, int x, int y, int width,
                            int height);
// Three points: where the upper-left, upper-right and lower-left corners go.
GpStatus GdipDrawImagePoints(GpGraphics* graphics, GpImage* image, const GpPointF* points,
                             int count);
GpStatus GdipDrawImagePointsI(GpGraphics* graphics, GpImage* image, const GpPoint* points,
                              int count);
// The source rectangle at its physical size at (x, y).
GpStatus GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, float x, float y,
                                float srcx, float srcy, float srcwidth, float srcheight,
                                GpUnit srcUnit);
GpStatus GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, int x, int y, int srcx,
                                 int srcy, int srcwidth, int srcheight, GpUnit srcUnit);
GpStatus GdipDrawImagePointsRect(GpGraphics* graphics, GpImage* image, const GpPointF* points,
                                 int count, float srcx, float srcy, float srcwidth,
                                 float srcheight, GpUnit srcUnit, const void* imageAttributes,
                                 void* callback, void* callbackData);
GpStatus GdipDrawImagePointsRectI(GpGraphics* graphics, GpImage* image, const GpPoint* points,
                                  int count, int srcx, int srcy, int srcwidth, int srcheight,
                                  GpUnit srcUnit, const void* imageAttributes, void* callback,
                                  void* callbackData);
// A copy of the bitmap's pixels for fast drawing; drawn at (x, y) moved by the transform's
// translation only (any other transform is WrongState).
GpStatus GdipCreateCachedBitmap(GpBitmap* bitmap, GpGraphics* graphics,
                                GpCachedBitmap** cachedBitmap);
GpStatus GdipDeleteCachedBitmap(GpCachedBitmap* cachedBitmap);
GpStatus GdipDrawCachedBitmap(GpGraphics* graphics, GpCachedBitmap* cachedBitmap, int x, int y);
// Metafiles: GdipMetafile.h.

// --- lines, curves and shapes ---------------------------------------------------------------
// Without antialiasing a pen of width w covers the band of w pixels centred on the outline;
// widths below 1 draw 1 pixel. Pens and brushes work in world coordinates: the transform
// widens the pen and moves the brush with the shape.
GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, float x1, float y1, float x2, float y2);
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, int x1, int y1, int x2, int y2);
// One open figure through the points.
GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count);
GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count);
// Angles in degrees, clockwise from the x axis.
GpStatus GdipDrawArc(GpGraphics* graphics, GpPen* pen, float x, float y, float width,
                     float height, float startAngle, float sweepAngle);
GpStatus GdipDrawArcI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height,
                      float startAngle, float sweepAngle);
GpStatus GdipDrawBezier(GpGraphics* graphics, GpPen* pen, float x1, float y1, float x2, float y2,
                        float x3, float y3, float x4, float y4);
GpStatus GdipDrawBezierI(GpGraphics* graphics, GpPen* pen, int x1, int y1, int x2, int y2, int x3,
                         int y3, int x4, int y4);
// 1 + 3n points.
GpStatus GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count);
GpStatus GdipDrawBeziersI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count);
GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, float x, float y, float width,
                           float height);
GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height);
GpStatus GdipDrawRectangles(GpGraphics* graphics, GpPen* pen, const GpRectF* rects, int count);
GpStatus GdipDrawRectanglesI(GpGraphics* graphics, GpPen* pen, const GpRect* rects, int count);
GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, float x, float y, float width,
                         float height);
GpStatus GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height);
GpStatus GdipDrawPie(GpGraphics* graphics, GpPen* pen, float x, float y, float width,
                     float height, float startAngle, float sweepAngle);
GpStatus GdipDrawPieI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height,
                      float startAngle, float sweepAngle);
GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count);
GpStatus GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count);
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
// Cardinal splines through the points; tension 0.5 unless given (0 draws straight lines).
GpStatus GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count);
GpStatus GdipDrawCurveI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count);
GpStatus GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count,
                        float tension);
GpStatus GdipDrawCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count,
                         float tension);
// numberOfSegments segments from points[offset]; the points around them shape the ends.
GpStatus GdipDrawCurve3(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count,
                        int offset, int numberOfSegments, float tension);
GpStatus GdipDrawCurve3I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count,
                         int offset, int numberOfSegments, float tension);
GpStatus GdipDrawClosedCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count);
GpStatus GdipDrawClosedCurveI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count);
GpStatus GdipDrawClosedCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points,
                              int count, float tension);
GpStatus GdipDrawClosedCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points,
                               int count, float tension);

GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, float x, float y, float width,
                           float height);
GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width,
                            int height);
GpStatus GdipFillRectangles(GpGraphics* graphics, GpBrush* brush, const GpRectF* rects, int count);
GpStatus GdipFillRectanglesI(GpGraphics* graphics, GpBrush* brush, const GpRect* rects, int count);
GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, int count,
                         GpFillMode fillMode);
GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, int count,
                          GpFillMode fillMode);
GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, float x, float y, float width,
                         float height);
GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width,
                          int height);
GpStatus GdipFillPie(GpGraphics* graphics, GpBrush* brush, float x, float y, float width,
                     float height, float startAngle, float sweepAngle);
GpStatus GdipFillPieI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width, int height,
                      float startAngle, float sweepAngle);
GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);
GpStatus GdipFillClosedCurve(GpGraphics* graphics, GpBrush* brush, const GpPointF* points,
                             int count);
GpStatus GdipFillClosedCurveI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points,
                              int count);
GpStatus GdipFillClosedCurve2(GpGraphics* graphics, GpBrush* brush, const GpPointF* points,
                              int count, float tension, GpFillMode fillMode);
GpStatus GdipFillClosedCurve2I(GpGraphics* graphics, GpBrush* brush, const GpPoint* points,
                               int count, float tension, GpFillMode fillMode);
// The region's pixels; an infinite region fills the whole surface.
GpStatus GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region);
