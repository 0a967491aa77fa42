// The GDI+ flat API: graphics paths of lines, arcs, ellipses, rectangles and polygons. Curves are
// kept as curves; figures remember whether they are closed.
#pragma once

#include "platform/gdiplus/GdipTypes.h"

GpStatus GdipCreatePath(GpFillMode fillMode, GpPath** path);
GpStatus GdipClonePath(GpPath* path, GpPath** clone);
GpStatus GdipDeletePath(GpPath* path);
GpStatus GdipResetPath(GpPath* path);
GpStatus GdipGetPathFillMode(GpPath* path, GpFillMode* fillMode);
GpStatus GdipSetPathFillMode(GpPath* path, GpFillMode fillMode);
// Starts a new figure with the next point.
GpStatus GdipStartPathFigure(GpPath* path);
GpStatus GdipClosePathFigure(GpPath* path);
// Lines and arcs continue the open figure.
GpStatus GdipAddPathLine(GpPath* path, float x1, float y1, float x2, float y2);
GpStatus GdipAddPathLine2(GpPath* path, const GpPointF* points, int count);
GpStatus GdipAddPathArc(GpPath* path, float x, float y, float width, float height,
                        float startAngle, float sweepAngle);
// Closed figures of their own.
GpStatus GdipAddPathRectangle(GpPath* path, float x, float y, float width, float height);
GpStatus GdipAddPathEllipse(GpPath* path, float x, float y, float width, float height);
GpStatus GdipAddPathPolygon(GpPath* path, const GpPointF* points, int count);
GpStatus GdipGetPointCount(GpPath* path, int* count);
GpStatus GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix,
                                const GpPen* pen);
