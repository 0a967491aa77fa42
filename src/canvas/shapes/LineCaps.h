// Line caps at the ends of open figures: the extent of a cap style at a size, its shape as a
// small path at a line end, and painting the caps of a path.
#pragma once

#include "canvas/path/FlexPath.h"
#include "platform/gdi/Colors.h"

#include <functional>

class TDeviceContext;

struct TLineCapInfo {
  int Size = 0;
  int LineLength = 0;  // length of line the cap covers, back from the line end
  TRect Bounds;        // extent with the line end at the origin, X forward along the line
};

struct TLineCapData {
  TLineCapInfo Info;
  TPoint p0, p1;  // two reference points of the shape
  TPointArray Points;
  TPointTypeArray PointTypes;
};

struct TCapPaintInfo {
  int CapStyle = 0;
  TColorRef OutlineColor = 0x1FFFFFFF, FillColor = 0x1FFFFFFF;  // 0x1FFFFFFF: none
  int Size = 0;                                                 // device pixels
};

inline constexpr TColorRef kNoCapColor = 0x1FFFFFFF;

// A host may supply or replace caps (called after the built-in answer, for every style).
using TLineCapHandler = std::function<void(int CapStyle, const TPoint& Prev, const TPoint& End, bool& Success,
                                           int Size, TLineCapData& Data)>;
extern TLineCapHandler CustomLineCapHandler;

// The extent of a style (0 no cap, -1 .. -18 built in); false with an all-zero extent otherwise.
bool GetLineCapInfo(int CapStyle, TLineCapInfo& Info, int Size);
// The cap's shape at End for a line arriving from Prev, in the points' coordinates.
bool BuildLineCap(int CapStyle, const TPoint& Prev, const TPoint& End, int Size, TLineCapData& Data);
// One cap with the DC's current pen and brush.
void PaintLineCap(TDeviceContext& DC, int CapStyle, const TPoint& Prev, int Size, const TPoint& End);
// The begin and end caps of every open figure of more than one node (points in device pixels).
void PaintCurveCaps(TDeviceContext& DC, int PenWidth, const TCapPaintInfo& BeginCap, const TPathInfo* PathInfo,
                    const TPointTypeArray& Types, const TPointArray& Points, const TCapPaintInfo& EndCap);
