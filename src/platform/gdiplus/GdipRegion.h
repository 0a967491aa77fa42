// The GDI+ flat API: regions. A region is infinite, empty, or the area of a path; combining with
// an infinite region keeps it exact. Points and pixels count as inside by the rule of filling:
// a point is inside when it lies in [left, right) x [top, bottom) of a rectangle. Regions do not
// depend on a graphics object here; where GDI+ needs one it must still be given.
#pragma once

#include "platform/gdiplus/GdipTypes.h"

class TRegion;
// A region of the device-context stand-in, owned by whoever receives it.
using HRGN = TRegion*;

// Combine modes.
inline constexpr int CombineModeReplace = 0;
inline constexpr int CombineModeIntersect = 1;
inline constexpr int CombineModeUnion = 2;
inline constexpr int CombineModeXor = 3;
inline constexpr int CombineModeExclude = 4;
inline constexpr int CombineModeComplement = 5;

// The bounds GDI+ gives an infinite region.
inline constexpr float kInfiniteRegionOrigin = -4194304.0f;
inline constexpr float kInfiniteRegionSize = 8388608.0f;

GpStatus GdipCreateRegion(GpRegion** region);  // infinite
GpStatus GdipCreateRegionRect(const GpRectF* rect, GpRegion** region);
GpStatus GdipCreateRegionRectI(const GpRect* rect, GpRegion** region);
GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region);
// Data written by GdipGetRegionData; anything else is InvalidParameter.
GpStatus GdipCreateRegionRgnData(const std::uint8_t* data, int size, GpRegion** region);
GpStatus GdipCreateRegionHrgn(HRGN hRgn, GpRegion** region);
GpStatus GdipCloneRegion(GpRegion* region, GpRegion** clone);
GpStatus GdipDeleteRegion(GpRegion* region);
GpStatus GdipSetInfinite(GpRegion* region);
GpStatus GdipSetEmpty(GpRegion* region);
GpStatus GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, int combineMode);
GpStatus GdipCombineRegionRectI(GpRegion* region, const GpRect* rect, int combineMode);
GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, int combineMode);
GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* region2, int combineMode);
GpStatus GdipTranslateRegion(GpRegion* region, float dx, float dy);
GpStatus GdipTranslateRegionI(GpRegion* region, int dx, int dy);
GpStatus GdipTransformRegion(GpRegion* region, GpMatrix* matrix);
GpStatus GdipGetRegionBounds(GpRegion* region, GpGraphics* graphics, GpRectF* rect);
// The smallest integer rectangle holding the region.
GpStatus GdipGetRegionBoundsI(GpRegion* region, GpGraphics* graphics, GpRect* rect);
// The pixels of the region; nullptr for an infinite region.
GpStatus GdipGetRegionHRgn(GpRegion* region, GpGraphics* graphics, HRGN* hRgn);
GpStatus GdipIsEmptyRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
GpStatus GdipIsInfiniteRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
// Equal when both cover the same pixels.
GpStatus GdipIsEqualRegion(GpRegion* region, GpRegion* region2, GpGraphics* graphics,
                           BOOL* result);
// graphics may be nullptr.
GpStatus GdipIsVisibleRegionPoint(GpRegion* region, float x, float y, GpGraphics* graphics,
                                  BOOL* result);
GpStatus GdipIsVisibleRegionPointI(GpRegion* region, int x, int y, GpGraphics* graphics,
                                   BOOL* result);
// True when some point of the rectangle is in the region.
GpStatus GdipIsVisibleRegionRect(GpRegion* region, float x, float y, float width, float height,
                                 GpGraphics* graphics, BOOL* result);
GpStatus GdipIsVisibleRegionRectI(GpRegion* region, int x, int y, int width, int height,
                                  GpGraphics* graphics, BOOL* result);
GpStatus GdipGetRegionDataSize(GpRegion* region, std::uint32_t* bufferSize);
GpStatus GdipGetRegionData(GpRegion* region, std::uint8_t* buffer, std::uint32_t bufferSize,
                           std::uint32_t* sizeFilled);
// The region's pixels after matrix as rectangles, top to bottom.
GpStatus GdipGetRegionScansCount(GpRegion* region, std::uint32_t* count, GpMatrix* matrix);
GpStatus GdipGetRegionScans(GpRegion* region, GpRectF* rects, int* count, GpMatrix* matrix);
GpStatus GdipGetRegionScansI(GpRegion* region, GpRect* rects, int* count, GpMatrix* matrix);
