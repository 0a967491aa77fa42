// The GDI+ flat API: graphics objects.
#pragma once

#include "platform/gdiplus/GdipTypes.h"

// Smoothing modes: None (the default) fills the pixels whose centres (integer coordinates) lie
// in a shape, by [left, right) in each row; AntiAlias covers pixels by the share of their area.
inline constexpr int SmoothingModeDefault = 0;
inline constexpr int SmoothingModeHighSpeed = 1;
inline constexpr int SmoothingModeHighQuality = 2;
inline constexpr int SmoothingModeNone = 3;
inline constexpr int SmoothingModeAntiAlias = 4;

// A drawing surface on an image. The image must outlive the graphics object.
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
// Stands in for a graphics object on a device context: draws on the pixel image directly,
// which must outlive the graphics object.
GpStatus GdipCreateFromPixelImage(TPixelImage* target, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color);
// Source rectangles are in pixels (srcUnit UnitPixel); other units, image attributes and
// callbacks give NotImplemented.
// Drawing without scaling copies pixels exactly; scaled drawing is smooth.
GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, float dstx, float dsty,
                               float dstwidth, float dstheight, float srcx, float srcy,
                               float srcwidth, float srcheight, GpUnit srcUnit,
                               const void* imageAttributes, void* callback, void* callbackData);
GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int dstx, int dsty,
                                int dstwidth, int dstheight, int srcx, int srcy, int srcwidth,
                                int srcheight, GpUnit srcUnit, const void* imageAttributes,
                                void* callback, void* callbackData);
GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, int x, int y, int width,
                            int height);
GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, int x, int y);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, int* smoothingMode);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, int smoothingMode);

// Without antialiasing a pen of width w covers the band of w pixels centred on the outline;
// widths below 1 draw 1 pixel.
GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, float x, float y, float width,
                           float height);
GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height);

GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, float x1, float y1, float x2, float y2);
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, int x1, int y1, int x2, int y2);
// One open figure through the points.
GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count);
GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count);
GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count);
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, float x, float y, float width,
                           float height);
GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width,
                            int height);
GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, int count,
                         GpFillMode fillMode);
GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);
// The region's pixels; an infinite region fills the whole surface.
GpStatus GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region);
