// The path model of the canvas: parallel arrays of points and point types describing figures of
// straight and cubic Bezier segments, the figure table derived from them, and the plain routines
// that walk a path (GDI output, bounds, flattening, hit test with the nearest point) and insert
// a node into a segment. Coordinates are integer document units.
#pragma once

#include "platform/gdi/Geometry.h"

#include <cstdint>
#include <vector>

class TDeviceContext;

enum TPointType : std::uint8_t { ptNode, ptEndNode, ptEndNodeClose, ptControl };

using TPointArray = std::vector<TPoint>;
using TPointTypeArray = std::vector<TPointType>;
using TSelectedArray = std::vector<bool>;

enum TPathEditFunc { pfOffset, pfJoin, pfBreak, pfClose, pfToLine, pfToCurve };

class TPathEditFuncs {
public:
  constexpr TPathEditFuncs() = default;
  constexpr TPathEditFuncs(std::initializer_list<TPathEditFunc> items) {
    for (auto i : items) FBits |= 1u << i;
  }
  constexpr bool Has(TPathEditFunc f) const { return FBits & (1u << f); }
  void Include(TPathEditFunc f) { FBits |= 1u << f; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr unsigned Bits() const { return FBits; }
  constexpr bool operator==(const TPathEditFuncs&) const = default;

private:
  unsigned FBits = 0;
};

struct TPathEditParams {
  TPoint Offset;
  bool MoveControls = false;
};

// The result of a nearest-point search. Distances are kept in double: squared distances of
// document coordinates do not fit a float's exponent range.
struct TNearestPoint {
  TPoint Point;
  int Index0 = 0, Index1 = 0;  // the segment being examined
  int MinIndex = -1;           // the node the nearest point is attributed to; -1 for none
  double MinSqrDist = 0;
  double CurvePos = 0;  // Bezier parameter of the nearest point
  bool IsNewMin = false;
};

struct TPathFigureInfo {
  int FirstNode = 0, LastNode = -1, LastPoint = -1;
  bool IsClosed = false, IsCurve = false;
};

struct TPathInfo {
  int PointCount = 0;
  bool IsCurve = false;
  std::vector<TPathFigureInfo> Figures;
};

void BuildPathInfo(const TPointArray& Points, const TPointTypeArray& Types, TPathInfo& Info);
// The first figure holding Index (FirstNode .. LastPoint); -1 for none.
int FigureIndexOfPoint(const TPathInfo& Info, int Index);
// Inserts Delta slots at Pos (Delta > 0) or deletes -Delta points at Pos; false, changing
// nothing, for arrays of different lengths, Pos outside 0 .. length or a deletion past the end.
bool ShiftPathPoints(TPointArray& Points, TPointTypeArray& Types, int Pos, int Delta);

// A PathInfo argument may be null: a table is built for the call.

// The selected figures as DC's current path; true when at least one was emitted. AllFigures
// says no figure was left out (meaningful only with a true result).
bool EmitPathToDC(TDeviceContext& DC, const TPointArray& Points, const TPointTypeArray& Types,
                  const TPathInfo* PathInfo, bool UseOriginalBezier, bool& AllFigures, bool ProcessOpen,
                  bool ProcessClosed);
// The smallest rectangle holding every vertex of the flattened path; Right and Bottom are the
// largest coordinates themselves. False for an empty or invalid path.
bool MeasurePathBounds(const TPointArray& Points, const TPointTypeArray& Types, TRect& Bounds,
                       const TPathInfo* PathInfo);
// Stroke hit within Tolerance, or (Filled) inside a closed figure by the even-odd rule; keeps
// the nearest point in Nearest when given.
bool HitTestPath(const TPointArray& Points, const TPointTypeArray& Types, const TPoint& P, const TPathInfo* PathInfo,
                 TNearestPoint* Nearest, int Tolerance, bool Filled, bool Stroked);
// How many straight pieces the hit tests of this thread have measured against their point.
long long HitTestSegmentsExamined();
// Replaces every Bezier segment by straight ones; the arrays stay as they were on failure.
bool FlattenPathPoints(TPointArray& Points, TPointTypeArray& Types, const TPathInfo* PathInfo, float Curvature = 1.0f);
// The segment nearest to P: FirstIndex is its start node, NextIndex its end node (or the
// position before the first / after the last node of an open figure, only when ForInsert).
bool LocatePathSegment(const TPointArray& Points, const TPointTypeArray& Types, const TPoint& P, bool ForInsert,
                       const TPathInfo* PathInfo, TNearestPoint* Nearest, int& NextIndex, int& FirstIndex);
// Inserts a node into the segment FirstIndex -> NextIndex near P; the new node's index or -1.
int InsertPathPointAt(TPointArray& Points, TPointTypeArray& Types, int FirstIndex, const TPathInfo* PathInfo,
                      int Tolerance, const TPoint& P, int NextIndex);
int InsertNearestPathPoint(TPointArray& Points, TPointTypeArray& Types, const TPoint& P, const TPathInfo* PathInfo,
                           int Tolerance);
// One segment of the hit test: the stroke test within Tolerance, the nearest point and the
// crossing of P's scan line (XList, kept sorted).
bool HitTestLineSegment(const TPoint& P, const TPoint& A, const TPoint& B, TNearestPoint* Nearest,
                        std::vector<int>* XList, int Tolerance);
// T^2 A + 2 T (1 - T) B + (1 - T)^2 C
float QuadBlend(float T, float A, float B, float C);
// A + B and A - B per coordinate, saturated to the 32-bit range.
TPoint AddPoints(const TPoint& A, const TPoint& B);
TPoint SubtractPoints(const TPoint& A, const TPoint& B);
