// The path routines: the figure table, the one path walker shared by GDI output, bounds,
// flattening and hit tests, and node insertion.
#include "canvas/path/FlexPath.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// Subdivision stops here whatever the flatness test says, so extreme coordinates cannot make
// the point list grow without bound.
constexpr int kMaxBezierDepth = 24;

// Counts the lines tested by hit tests in this thread. It only grows, so a caller compares two
// readings.
thread_local long long gHitTestSegments = 0;


struct TFloatPoint {
  float X = 0, Y = 0;
};

TFloatPoint ToFloat(const TPoint& p) { return {static_cast<float>(p.X), static_cast<float>(p.Y)}; }

// Start, two control points and end, with the part T0 to T1 of the whole segment that the piece
// covers. The range turns a hit on a piece into a position on the original curve.
struct TBezierPiece {
  TFloatPoint P[4];
  float T0 = 0, T1 = 1;
};

// The figure table of the call: the caller's, or one built here.
class TInfoOf {
public:
  // A given table is used in place, so it must outlive this object and describe the same points.
  // Otherwise FInfo points into the object itself, which must then stay where it was built.
  TInfoOf(const TPointArray& Points, const TPointTypeArray& Types, const TPathInfo* Given) {
    if (Given) {
      FInfo = Given;
    } else {
      BuildPathInfo(Points, Types, FLocal);
      FInfo = &FLocal;
    }
  }
  const TPathInfo& operator*() const { return *FInfo; }
  const TPathInfo* operator->() const { return FInfo; }

private:
  TPathInfo FLocal;
  const TPathInfo* FInfo = nullptr;
};

enum TPathWalkKind { pwFlatten, pwHitTest, pwBounds, pwGdiPath };

// One walk over the figures of a path.
class TPathWalker {
public:
  TPathWalker(TPathWalkKind Kind, const TPointArray& Points, const TPointTypeArray& Types)
      : FKind(Kind), FPoints(Points), FTypes(Types) {}

  // The first two choose the figures to walk, and AllFigures turns false as soon as one is
  // skipped. UseOriginalBezier matters only for GDI output.
  bool ProcessClosed = true, ProcessOpen = true, AllFigures = true, UseOriginalBezier = false;
  // Scales the distance in the flatness test: 2 demands that control points lie within half a unit
  // of the chord instead of one.
  float Curvature = 1.0f;
  int FigureCount = 0;
  // Targets by kind.
  TPointArray* FlatPoints = nullptr;
  TPointTypeArray* FlatTypes = nullptr;
  TRect* Bounds = nullptr;
  TDeviceContext* DC = nullptr;
  TPoint HitPoint;
  int Tolerance = 0;
  // Collects the columns where closed figures cross the hit point's row, in ascending order.
  std::vector<int>* XList = nullptr;
  TNearestPoint* Nearest = nullptr;
  bool Hit = false;

  bool Run(const TPathInfo* PathInfo) {
    int count = static_cast<int>(FPoints.size());
    if (FTypes.size() != FPoints.size()) return false;
    // An empty path, or one with both kinds of figure turned off, is a success with FigureCount 0.
    // EmitPathToDC checks that count separately.
    if (count == 0 || (!ProcessClosed && !ProcessOpen)) return true;
    FigureCount = 0;
    TInfoOf info(FPoints, FTypes, PathInfo);
    // Catches a table that was built for a path of another length.
    if (info->PointCount != count) return false;
    for (const TPathFigureInfo& f : info->Figures) {
      // An open figure without an end node has LastNode -1 and passes; WalkFigure then visits only
      // its first point.
      if (f.FirstNode < 0 || f.FirstNode >= count || f.LastNode >= count) return false;
      if ((f.IsClosed && !ProcessClosed) || (!f.IsClosed && !ProcessOpen)) {
        AllFigures = false;
        continue;
      }
      if (!WalkFigure(f)) return false;
      if (Stopped()) break;
    }
    return true;
  }

  // The hit test of one Bezier segment alone (node insertion).
  void WalkBezier(const TPoint& Start, const TBezierPiece& Piece) {
    // The walk over the figures is bypassed here, so the current point has to be set by hand
    // before the curve is followed.
    FCurrent = Start;
    Bezier(Piece, 0);
  }

  void LineTo(const TPoint& Next, const TBezierPiece* Piece) {
    FNext = Next;
    Line(Piece);
  }

  void SetCurrent(const TPoint& P) { FCurrent = P; }
  void SetFigureClosed(bool V) { FFigureClosed = V; }

private:
  // A plain hit test is over at the first hit. Looking for the nearest point has to see the
  // remaining segments too.
  bool Stopped() const { return FKind == pwHitTest && Hit && !Nearest; }

  bool WalkFigure(const TPathFigureInfo& f) {
    int count = static_cast<int>(FPoints.size());
    FCurrent = FPoints[f.FirstNode];
    ++FigureCount;
    switch (FKind) {
      case pwFlatten: Append(FCurrent); break;
      case pwBounds: Widen(FCurrent); break;
      case pwGdiPath: DC->MoveTo(FCurrent.X, FCurrent.Y); break;
      case pwHitTest: break;
    }
    FFigureClosed = f.IsClosed;
    // The last node of a closed figure starts the closing segment, while that of an open figure
    // starts none.
    int last = f.IsClosed ? f.LastNode : f.LastNode - 1;
    for (int i = f.FirstNode; i <= last && !Stopped();) {
      // Steps go from node to node, so a control point met here means that the types are not in
      // the order node, control, control, node.
      if (FTypes[i] == ptControl) return false;
      if (Nearest) Nearest->Index0 = i;
      if (i < count - 2 && FTypes[i + 1] == ptControl) {
        // The control points of a closing curve stand behind the last node, and the curve ends at
        // the figure's first node. With the last node at 3 and controls at 4 and 5, the end is
        // FirstNode and not 6.
        int end = FTypes[i] == ptEndNodeClose ? f.FirstNode : i + 3;
        if (end >= count) return false;
        if (Nearest) Nearest->Index1 = end;
        TBezierPiece piece{
            {ToFloat(FPoints[i]), ToFloat(FPoints[i + 1]), ToFloat(FPoints[i + 2]), ToFloat(FPoints[end])}, 0, 1};
        // Only GDI can take the curve as it is; the other kinds need its line pieces.
        if (UseOriginalBezier && FKind == pwGdiPath) {
          DC->PolyBezierTo({FPoints[i + 1], FPoints[i + 2], FPoints[end]});
          FCurrent = FPoints[end];
        } else {
          Bezier(piece, 0);
        }
        i += 3;
      } else {
        int end = FTypes[i] == ptEndNodeClose ? f.FirstNode : i + 1;
        if (Nearest) Nearest->Index1 = end;
        FNext = FPoints[end];
        Line(nullptr);
        i += 1;
      }
    }
    if (FKind == pwFlatten) {
      // The closing segment has added the start point once more. It is dropped and the point
      // before it gets the closing mark: A, B, C, A becomes A, B, C with C closing the figure.
      if (f.IsClosed) {
        if (FlatPoints->size() > 1) {
          FlatPoints->pop_back();
          FlatTypes->pop_back();
        }
        FlatTypes->back() = ptEndNodeClose;
      } else {
        FlatTypes->back() = ptEndNode;
      }
    } else if (FKind == pwGdiPath && f.IsClosed) {
      DC->CloseFigure();
    }
    return true;
  }

  // Splits a piece in two at its middle unless it is flat enough (or deep enough) to stand as
  // a straight line.
  bool Split(const TBezierPiece& b, int depth, TBezierPiece& left, TBezierPiece& right) const {
    const TFloatPoint &s = b.P[0], &c1 = b.P[1], &c2 = b.P[2], &e = b.P[3];
    // a and bb form the normal of the chord and L its squared length, so d1 and d2 are the control
    // points' distances times the chord's length. Comparing squares with L saves the root: half a
    // unit off a chord of 100 gives 2500 < 10000, which is flat. A chord of no length never passes
    // as flat, so a loop back to its start is still split.
    float a = e.Y - s.Y, bb = s.X - e.X, c = bb * s.Y + a * s.X, L = a * a + bb * bb;
    float d1 = (bb * c1.Y + a * c1.X - c) * Curvature, d2 = (bb * c2.Y + a * c2.X - c) * Curvature;
    if ((d1 * d1 < L && d2 * d2 < L) || depth >= kMaxBezierDepth) return false;
    TFloatPoint m{(s.X + 3 * c1.X + 3 * c2.X + e.X) * 0.125f, (s.Y + 3 * c1.Y + 3 * c2.Y + e.Y) * 0.125f};
    // The middle falls on the start, so another split would bring no progress.
    if (m.X == s.X && m.Y == s.Y) return false;
    float tm = b.T0 + (b.T1 - b.T0) * 0.5f;
    // Halving by repeated averages of the four points. Both halves share the point m, and tm
    // divides the parameter range in the same way.
    left = {{s,
             {(s.X + c1.X) * 0.5f, (s.Y + c1.Y) * 0.5f},
             {(s.X + 2 * c1.X + c2.X) * 0.25f, (s.Y + 2 * c1.Y + c2.Y) * 0.25f},
             m},
            b.T0, tm};
    right = {{m,
              {(c1.X + 2 * c2.X + e.X) * 0.25f, (c1.Y + 2 * c2.Y + e.Y) * 0.25f},
              {(c2.X + e.X) * 0.5f, (c2.Y + e.Y) * 0.5f},
              e},
             tm, b.T1};
    return true;
  }

  // A hit test need not split a piece when no line of its flattening could touch the hit point,
  // cross its row or come nearer than a node of the curve already known: those lines lie in the
  // hull of the piece's control points (widened for the rounding to whole units and the float
  // error of the splitting), and so does its chord, which then stands for them with the same
  // result. The work of a hit test follows what is near the point, not the length of the curve.
  double HullSqrDist(const TBezierPiece& b, double& dx, double& dy, bool& spansRow) const {
    // Gives the squared distance from the hit point to the widened box around the four points,
    // zero inside it, and its parts along X and Y.
    double minX = b.P[0].X, maxX = minX, minY = b.P[0].Y, maxY = minY;
    for (const TFloatPoint& q : b.P) {
      minX = std::min<double>(minX, q.X), maxX = std::max<double>(maxX, q.X);
      minY = std::min<double>(minY, q.Y), maxY = std::max<double>(maxY, q.Y);
    }
    // The allowance grows with the size of the coordinates, as the float error does: at 655360 it
    // is 2 + 10 = 12 units.
    const double margin = 2 + std::max({-minX, maxX, -minY, maxY}) / 65536;
    const double x = HitPoint.X, y = HitPoint.Y;
    spansRow = y >= minY - margin && y <= maxY + margin;
    dx = std::max({0.0, minX - margin - x, x - maxX - margin});
    dy = std::max({0.0, minY - margin - y, y - maxY - margin});
    return dx * dx + dy * dy;
  }

  bool OutOfReach(const TBezierPiece& b) const {
    double dx, dy;
    bool spansRow;
    const double d = HullSqrDist(b, dx, dy, spansRow);
    // A piece that may cross the row must be split when crossings are collected, since its chord
    // could cross at another column. So must a piece within the tolerance on both axes.
    if ((XList && spansRow) || (dx <= Tolerance && dy <= Tolerance)) return false;
    if (!Nearest) return true;
    // MinSqrDist means something only once a nearest point exists, that is, with MinIndex at 0 or
    // above. Pieces at exactly the known distance are still examined.
    const double known = Nearest->MinIndex >= 0 ? std::min(Nearest->MinSqrDist, FNodeSqrDist) : FNodeSqrDist;
    return d > known;
  }

  static double SqrDistTo(const TPoint& P, const TFloatPoint& q) {
    // Rounded like the nodes that Bezier produces, so the bound is the distance to a point the
    // walk can really reach.
    const double dx = RoundToInt(q.X) - static_cast<double>(P.X), dy = RoundToInt(q.Y) - static_cast<double>(P.Y);
    return dx * dx + dy * dy;
  }

  // The nearest point of a whole walk is no farther than any node of its flattening: the nodes
  // met by following the nearer half of a curve down give that bound before the walk.
  void FindNearNode(TBezierPiece b) {
    const double x = static_cast<double>(FCurrent.X) - HitPoint.X, y = static_cast<double>(FCurrent.Y) - HitPoint.Y;
    // Starts afresh for each curve with the nearer of its two ends; FCurrent must already be at
    // the start.
    FNodeSqrDist = std::min(x * x + y * y, SqrDistTo(HitPoint, b.P[3]));
    TBezierPiece left, right;
    for (int depth = 0; Split(b, depth, left, right); ++depth) {
      FNodeSqrDist = std::min(FNodeSqrDist, SqrDistTo(HitPoint, left.P[3]));
      double dx, dy;
      bool spansRow;
      // Goes on into the half whose hull is nearer, the left one if equal. The loop follows a
      // single branch, so it takes no more steps than the depth limit.
      b = HullSqrDist(left, dx, dy, spansRow) <= HullSqrDist(right, dx, dy, spansRow) ? left : right;
    }
  }

  void Bezier(const TBezierPiece& b, int depth) {
    if (Stopped()) return;
    // Must come before the first OutOfReach, which compares with the bound found here.
    if (depth == 0 && FKind == pwHitTest && Nearest) FindNearNode(b);
    TBezierPiece left, right;
    // A piece out of reach is not dropped: it goes on to Line as its chord, so the chain of points
    // stays unbroken. Left before right keeps the order along the curve.
    if (!(FKind == pwHitTest && OutOfReach(b)) && Split(b, depth, left, right)) {
      Bezier(left, depth + 1);
      Bezier(right, depth + 1);
      return;
    }
    const TFloatPoint& e = b.P[3];
    FNext = {RoundToInt(e.X), RoundToInt(e.Y)};
    Line(&b);
  }

  void Line(const TBezierPiece* Piece) {
    switch (FKind) {
      case pwFlatten: Append(FNext); break;
      case pwBounds: Widen(FNext); break;
      case pwGdiPath: DC->LineTo(FNext.X, FNext.Y); break;
      case pwHitTest: {
        if (Hit && !Nearest) break;
        ++gHitTestSegments;
        // The test stands before the || so that it still runs after a hit, because the nearest
        // point and the crossings need each segment. Open figures enclose nothing and add no
        // crossings.
        Hit = HitTestLineSegment(HitPoint, FCurrent, FNext, Nearest, FFigureClosed ? XList : nullptr, Tolerance) || Hit;
        if (Piece && Nearest && Nearest->IsNewMin) {
          // The end of an inner piece is not a node of the path, so the point belongs to the node
          // where the curve starts. Only the piece that ends at T1 = 1 may name the end node.
          if (Piece->T1 != 1) Nearest->MinIndex = Nearest->Index0;
          // The position follows from the X share within the piece: range 0.25 to 0.5, X from 10
          // to 20 and a point at 15 give 0.375. A vertical piece takes T0, as the division would
          // be by zero.
          Nearest->CurvePos = FCurrent.X == FNext.X
                                  ? Piece->T0
                                  : Piece->T0 + (Piece->T1 - Piece->T0) *
                                                    (static_cast<double>(Nearest->Point.X) - FCurrent.X) /
                                                    (static_cast<double>(FNext.X) - FCurrent.X);
        }
        break;
      }
    }
    // The next segment starts where this one ended, for each kind of walk.
    FCurrent = FNext;
  }

  void Append(const TPoint& P) {
    FlatPoints->push_back(P);
    // Provisional: WalkFigure puts the end mark on the last point when the figure is done.
    FlatTypes->push_back(ptNode);
  }

  void Widen(const TPoint& P) {
    // Bounds must already hold a point of the path, as MeasurePathBounds arranges; otherwise the
    // old rectangle would stay included.
    if (P.X < Bounds->Left)
      Bounds->Left = P.X;
    else if (P.X > Bounds->Right)
      Bounds->Right = P.X;
    if (P.Y < Bounds->Top)
      Bounds->Top = P.Y;
    else if (P.Y > Bounds->Bottom)
      Bounds->Bottom = P.Y;
  }

  TPathWalkKind FKind;
  const TPointArray& FPoints;
  const TPointTypeArray& FTypes;
  TPoint FCurrent, FNext;
  bool FFigureClosed = false;
  double FNodeSqrDist = 0;  // hit tests: the squared distance to the nearest node found ahead
};

bool InBox(const TPoint& P, const TPoint& A, const TPoint& B, std::int64_t Widen) {
  std::int64_t x = P.X, y = P.Y;
  // Reckoned in 64 bits, so widening cannot overflow at extreme coordinates. The edges belong to
  // the box.
  return x >= std::int64_t{std::min(A.X, B.X)} - Widen && x <= std::int64_t{std::max(A.X, B.X)} + Widen &&
         y >= std::int64_t{std::min(A.Y, B.Y)} - Widen && y <= std::int64_t{std::max(A.Y, B.Y)} + Widen;
}

double SqrDist(const TPoint& A, const TPoint& B) {
  double dx = static_cast<double>(B.X) - A.X, dy = static_cast<double>(B.Y) - A.Y;
  return dx * dx + dy * dy;
}
}  // namespace

void BuildPathInfo(const TPointArray& Points, const TPointTypeArray& Types, TPathInfo& Info) {
  Info.IsCurve = false;
  if (Points.empty() || Points.size() != Types.size()) {
    Info.Figures.clear();
    return;
  }
  int count = static_cast<int>(Points.size());
  // Run and InsertPathPointAt compare this count with the path to refuse a table of another
  // length.
  Info.PointCount = count;
  std::size_t made = 0;
  int s = 0;
  for (int j = 0; j < count; ++j) {
    if (j == s) {
      // Existing entries are reused, which saves allocations when the same table is rebuilt;
      // surplus ones are cut off at the end.
      if (made == Info.Figures.size()) Info.Figures.emplace_back();
      Info.Figures[made++] = TPathFigureInfo{s, -1, -1, false, false};
    }
    TPathFigureInfo& f = Info.Figures[made - 1];
    if (Types[j] == ptEndNode || Types[j] == ptEndNodeClose) {
      f.LastNode = j;
      f.IsClosed = Types[j] == ptEndNodeClose;
      // Two control points behind the end node belong to this figure's last curve, so the next
      // figure starts after them. For node, closing end, control, control, node, end node, the
      // first figure has LastNode 1 and LastPoint 3, and the second starts at 4.
      if (j < count - 2 && Types[j + 1] == ptControl) {
        f.IsCurve = true;
        s = j + 3;
      } else {
        s = j + 1;
      }
      f.LastPoint = s - 1;
      Info.IsCurve = Info.IsCurve || f.IsCurve;
    } else if (Types[j] == ptControl) {
      f.IsCurve = true;
      Info.IsCurve = true;
    }
  }
  Info.Figures.resize(made);
}

// Control points behind the last node count as part of the figure. A figure without an end node
// has LastPoint -1 and is never found.
int FigureIndexOfPoint(const TPathInfo& Info, int Index) {
  for (std::size_t i = 0; i < Info.Figures.size(); ++i)
    if (Info.Figures[i].FirstNode <= Index && Index <= Info.Figures[i].LastPoint) return static_cast<int>(i);
  return -1;
}

// A positive Delta opens a gap of plain nodes before Pos for the caller to fill; a negative one
// removes points from Pos on: Pos 2 with Delta -3 takes out 2, 3 and 4. Both arrays change
// together or not at all. A figure table built before a shift no longer fits.
bool ShiftPathPoints(TPointArray& Points, TPointTypeArray& Types, int Pos, int Delta) {
  std::int64_t size = static_cast<std::int64_t>(Points.size());
  if (Points.size() != Types.size() || Pos < 0 || Pos > size) return false;
  if (Delta > 0) {
    Points.insert(Points.begin() + Pos, static_cast<std::size_t>(Delta), TPoint{});
    Types.insert(Types.begin() + Pos, static_cast<std::size_t>(Delta), ptNode);
  } else if (Delta < 0) {
    if (Pos - std::int64_t{Delta} > size) return false;
    Points.erase(Points.begin() + Pos, Points.begin() + Pos - Delta);
    Types.erase(Types.begin() + Pos, Types.begin() + Pos - Delta);
  }
  return true;
}

bool EmitPathToDC(TDeviceContext& DC, const TPointArray& Points, const TPointTypeArray& Types,
                  const TPathInfo* PathInfo, bool UseOriginalBezier, bool& AllFigures, bool ProcessOpen,
                  bool ProcessClosed) {
  DC.BeginPath();
  TPathWalker walk(pwGdiPath, Points, Types);
  walk.DC = &DC;
  walk.UseOriginalBezier = UseOriginalBezier;
  walk.ProcessOpen = ProcessOpen;
  walk.ProcessClosed = ProcessClosed;
  // A path opened on the device context must be ended or aborted. One without any figure walked is
  // aborted too, and AllFigures is then left as it was.
  if (walk.Run(PathInfo) && walk.FigureCount > 0) {
    DC.EndPath();
    AllFigures = walk.AllFigures;
    return true;
  }
  DC.AbortPath();
  return false;
}

bool MeasurePathBounds(const TPointArray& Points, const TPointTypeArray& Types, TRect& Bounds,
                       const TPathInfo* PathInfo) {
  if (Points.empty()) {
    Bounds = {};
    return false;
  }
  // Starts from a real point, not from zero, so that the origin is not drawn into the bounds.
  // Curves count by their flattened line, not by their control points.
  Bounds = {Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
  TPathWalker walk(pwBounds, Points, Types);
  walk.Bounds = &Bounds;
  return walk.Run(PathInfo);
}

bool HitTestPath(const TPointArray& Points, const TPointTypeArray& Types, const TPoint& P, const TPathInfo* PathInfo,
                 TNearestPoint* Nearest, int Tolerance, bool Filled, bool Stroked) {
  if (Nearest) *Nearest = TNearestPoint{};
  std::vector<int> xList;
  if (Filled) xList.reserve(64);
  TPathWalker walk(pwHitTest, Points, Types);
  walk.HitPoint = P;
  walk.Nearest = Nearest;
  walk.XList = Filled ? &xList : nullptr;
  // Filling concerns closed figures only, while a stroke can be hit on both kinds.
  walk.ProcessClosed = Filled || Stroked;
  walk.ProcessOpen = Stroked;
  // Without a stroke the outline itself has no width to hit, and zero turns the distance test off.
  walk.Tolerance = Stroked ? Tolerance : 0;
  if (!walk.Run(PathInfo)) return false;
  if (walk.Hit || !Filled) return walk.Hit;
  auto k = std::lower_bound(xList.begin(), xList.end(), P.X);
  // The index is the number of crossings left of the point, and an odd number means inside. With
  // crossings at 10 and 50, X 30 has index 1 and is inside, while X 60 is past them all and
  // outside. X 10 lies on a crossing and counts as inside.
  return k != xList.end() && ((k - xList.begin()) % 2 == 1 || *k == P.X);
}

long long HitTestSegmentsExamined() { return gHitTestSegments; }

bool FlattenPathPoints(TPointArray& Points, TPointTypeArray& Types, const TPathInfo* PathInfo, float Curvature) {
  TPointArray flatPoints;
  TPointTypeArray flatTypes;
  flatPoints.reserve(32);
  flatTypes.reserve(32);
  TPathWalker walk(pwFlatten, Points, Types);
  walk.FlatPoints = &flatPoints;
  walk.FlatTypes = &flatTypes;
  walk.Curvature = Curvature;
  // The result is built aside, so a malformed path is left unchanged. After success the given
  // table no longer describes the points.
  if (!walk.Run(PathInfo)) return false;
  Points = std::move(flatPoints);
  Types = std::move(flatTypes);
  return true;
}

bool HitTestLineSegment(const TPoint& P, const TPoint& A, const TPoint& B, TNearestPoint* Nearest,
                        std::vector<int>* XList, int Tolerance) {
  // A cheap box test first. It also rules out points beyond the ends, which the distance to the
  // endless line below would let through.
  bool result = Tolerance > 0 && InBox(P, A, B, Tolerance);
  if (result || Nearest) {
    double L = SqrDist(A, B), DA = SqrDist(P, A), DB = SqrDist(P, B), D;
    double tol = Tolerance;
    if (L >= 1) {
      double k = L - DA - DB;
      // Squared distance from P to the endless line through A and B, from the three squared sides
      // of the triangle. For A (0, 0), B (10, 0) and P (3, 4): L 100, DA 25, DB 65, k 10, hence
      // 6400 / 400 = 16, a distance of 4.
      D = std::fabs(4 * DA * DB - k * k) / (4 * L);
      result = result && D <= tol * tol;
    } else {
      // A and B coincide, so there is no line and the distance to A counts.
      D = DA;
      result = result && std::fabs(static_cast<double>(P.X) - A.X) <= tol &&
               std::fabs(static_cast<double>(P.Y) - A.Y) <= tol;
    }
    if (Nearest) {
      Nearest->IsNewMin = false;
      // The segment is never nearer than its line, so if the line does not beat the known minimum
      // the rest can be skipped.
      if (Nearest->MinIndex < 0 || D < Nearest->MinSqrDist) {
        // The share of the way from A to B where the perpendicular meets the line. In the example
        // above it is (100 + 25 - 65) / 200 = 0.3, so the foot is (3, 0).
        double t = L == 0 ? 0 : (L + DA - DB) / (2 * L);
        TPoint foot{ClampToInt(A.X + Round((static_cast<double>(B.X) - A.X) * t)),
                    ClampToInt(A.Y + Round((static_cast<double>(B.Y) - A.Y) * t))};
        std::optional<TPoint> point;
        int index = 0;
        if (InBox(foot, A, B, 0)) {
          point = foot;
          // The point belongs to the segment's first node, unless P lies exactly on B.
          index = DA > 0 && DB == 0 ? Nearest->Index1 : Nearest->Index0;
        } else {
          // The foot lies beyond the segment, so the nearer end stands in, B if equal. Its own
          // distance is larger than the line's and has to be compared anew.
          bool toB = DB <= DA;
          double d = toB ? DB : DA;
          if (Nearest->MinIndex < 0 || d < Nearest->MinSqrDist) {
            point = toB ? B : A;
            index = toB ? Nearest->Index1 : Nearest->Index0;
            D = d;
          }
        }
        if (point) {
          Nearest->Point = *point;
          Nearest->MinIndex = index;
          Nearest->MinSqrDist = D;
          Nearest->IsNewMin = true;
        }
      }
    }
  }
  // The upper end of the segment counts and the lower one does not, so a corner passed downward is
  // crossed once and not twice. Horizontal segments drop out, which also keeps the division below
  // from being by zero.
  if (XList && P.Y >= std::min(A.Y, B.Y) && P.Y < std::max(A.Y, B.Y)) {
    std::int64_t x = A.X + (std::int64_t{B.X} - A.X) * (std::int64_t{P.Y} - A.Y) / (std::int64_t{B.Y} - A.Y);
    int cross = ClampToInt(x);
    // Inserted in order, because HitTestPath searches the list by halving.
    XList->insert(std::lower_bound(XList->begin(), XList->end(), cross), cross);
  }
  return result;
}

// T weighs A and 1 - T weighs C, so T = 1 gives A. Callers therefore pass the points from the far
// end to the near one.
float QuadBlend(float T, float A, float B, float C) { return T * T * A + 2 * T * (1 - T) * B + (1 - T) * (1 - T) * C; }

TPoint AddPoints(const TPoint& A, const TPoint& B) {
  return {ClampToInt(std::int64_t{A.X} + B.X), ClampToInt(std::int64_t{A.Y} + B.Y)};
}

TPoint SubtractPoints(const TPoint& A, const TPoint& B) {
  return {ClampToInt(std::int64_t{A.X} - B.X), ClampToInt(std::int64_t{A.Y} - B.Y)};
}

bool LocatePathSegment(const TPointArray& Points, const TPointTypeArray& Types, const TPoint& P, bool ForInsert,
                       const TPathInfo* PathInfo, TNearestPoint* Nearest, int& NextIndex, int& FirstIndex) {
  TNearestPoint local;
  TNearestPoint& n = Nearest ? *Nearest : local;
  TInfoOf info(Points, Types, PathInfo);
  // Only the nearest point matters here; with tolerance 0 the result itself says nothing.
  HitTestPath(Points, Types, P, &*info, &n, 0, false, true);
  if (n.MinIndex < 0) return false;
  int fi = FigureIndexOfPoint(*info, n.MinIndex);
  if (fi < 0) return false;
  const TPathFigureInfo& f = info->Figures[fi];
  int count = static_cast<int>(Points.size());
  FirstIndex = n.MinIndex;
  auto following = [&] {
    // The next node stands three places on if a curve starts here, otherwise one.
    return FirstIndex + 1 < count && Types[FirstIndex + 1] == ptControl ? FirstIndex + 3 : FirstIndex + 1;
  };
  // A closed figure wraps from its last node to its first. In an open one, being nearest to an end
  // yields an index outside the figure: for nodes 0 to 3, node 3 gives 4 and node 0 gives -1. Node
  // 0 also stands for the whole segment behind it, so there the point must be the node itself.
  if (f.IsClosed)
    NextIndex = FirstIndex == f.LastNode ? f.FirstNode : following();
  else if (FirstIndex == f.LastNode)
    NextIndex = FirstIndex < f.LastPoint ? FirstIndex + 3 : FirstIndex + 1;
  else if (FirstIndex == f.FirstNode && n.Point == Points[FirstIndex])
    NextIndex = FirstIndex - 1;
  else
    NextIndex = following();
  // An index outside the figure means extending the line, which makes sense only for an insertion.
  return ForInsert || (NextIndex >= f.FirstNode && NextIndex <= f.LastNode);
}

int InsertPathPointAt(TPointArray& Points, TPointTypeArray& Types, int FirstIndex, const TPathInfo* PathInfo,
                      int Tolerance, const TPoint& P, int NextIndex) {
  int count = static_cast<int>(Points.size());
  // NextIndex may be -1 or count, which stands for the places before the first and after the last
  // point. All refusals in this method come before the first change to the arrays.
  if (Points.size() != Types.size() || NextIndex == FirstIndex || FirstIndex < 0 || FirstIndex >= count ||
      NextIndex < -1 || NextIndex > count || Types[FirstIndex] == ptControl ||
      (NextIndex >= 0 && NextIndex < count && Types[NextIndex] == ptControl))
    return -1;
  TInfoOf info(Points, Types, PathInfo);
  if (info->PointCount != count) return -1;
  int fi = FigureIndexOfPoint(*info, FirstIndex);
  if (fi < 0) return -1;
  // A copy of the figure with the indices as they were before the insertion. Only FirstIndex and
  // oldLast are carried along afterwards.
  const TPathFigureInfo f = info->Figures[fi];
  bool outside = NextIndex < f.FirstNode || NextIndex > f.LastNode;
  bool closing = NextIndex == f.FirstNode && FirstIndex == f.LastNode;
  if (!outside) {
    if (closing && !f.IsClosed) return -1;
    // Brings the pair into path order, so (5, 4) becomes (4, 5). The closing segment is the
    // exception, as it really runs from the last node to the first.
    if ((NextIndex < FirstIndex) != closing) {
      bool wasClosing = FirstIndex == f.FirstNode && NextIndex == f.LastNode;
      std::swap(FirstIndex, NextIndex);
      closing = wasClosing;
    }
  } else {
    // Only an open figure can be extended, and only from the end on the side where NextIndex lies.
    if (f.IsClosed) return -1;
    bool before = FirstIndex == f.FirstNode && NextIndex < f.FirstNode;
    bool after = FirstIndex == f.LastNode && NextIndex > f.LastNode;
    if (!before && !after) return -1;
  }
  bool isBezier = FirstIndex < f.LastPoint && FirstIndex + 1 < count && Types[FirstIndex + 1] == ptControl;
  bool beforeFirst = outside && NextIndex < f.FirstNode;
  // The two nodes must be neighbours: one index apart on a line, three on a curve, or joined by
  // the closing segment.
  if (!(closing || std::abs(NextIndex - FirstIndex) < 2 ||
        (!(FirstIndex == f.FirstNode && outside) && isBezier && NextIndex == FirstIndex + 3)))
    return -1;
  // The closing segment's new node goes behind all points of the figure, including the control
  // points of a closing curve.
  int pos = closing ? f.LastPoint + 1 : beforeFirst ? FirstIndex : NextIndex;
  int oldLast = f.LastNode;
  if (isBezier && !outside) {
    if (FirstIndex + 2 >= count) return -1;
    // The four points are copied, because the insertion shifts the indices and may move the
    // storage.
    TPoint p0 = Points[FirstIndex], c1 = Points[FirstIndex + 1], c2 = Points[FirstIndex + 2];
    TPoint p3 = Points[closing ? f.FirstNode : NextIndex];
    TNearestPoint n;
    n.Index0 = FirstIndex;
    n.Index1 = NextIndex;
    TPathWalker walk(pwHitTest, Points, Types);
    walk.HitPoint = P;
    walk.Nearest = &n;
    // Finds the place on the curve nearest to P; CurvePos is its parameter t, at which the curve
    // is divided.
    walk.WalkBezier(p0, TBezierPiece{{ToFloat(p0), ToFloat(c1), ToFloat(c2), ToFloat(p3)}, 0, 1});
    double t = n.CurvePos;
    // Three places are needed: the new node and the two control points of the second half. The
    // first half keeps the old control places.
    if (!ShiftPathPoints(Points, Types, pos, 3)) return -1;
    if (pos < FirstIndex) FirstIndex += 3;
    if (pos <= oldLast) oldLast += 3;
    TPoint node = n.Point, d{0, 0};
    double tol = Tolerance;
    // Within the tolerance the node falls on the curve and its shape stays, apart from rounding.
    // Farther off, the node becomes P and the curve is bent to pass through it.
    if (tol * tol < n.MinSqrDist) {
      node = P;
      d = SubtractPoints(P, n.Point);
    }
    // Moving both control points by delta moves the curve at t by 3t(1 - t) times delta, so this
    // is the inverse. At t = 0.5 the factor is 0.75, and a distance of 30 needs a shift of 40. At
    // the ends the control points have no influence, so they stay.
    double k = t == 0 || t == 1 ? 0 : 1 / (3 * t * (1 - t));
    TPoint delta{RoundToInt(d.X * k), RoundToInt(d.Y * k)};
    c1 = AddPoints(c1, delta);
    c2 = AddPoints(c2, delta);
    float tf = static_cast<float>(t);
    auto lerp = [t](int a, int b) { return RoundToInt((1 - t) * a + t * b); };
    auto quad = [tf](int a, int b, int c) {
      return RoundToInt(QuadBlend(tf, static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)));
    };
    // The curve is divided at t: the straight blends give the outer control points of the two
    // halves, the quadratic ones those next to the new node.
    Points[pos] = node;
    Points[FirstIndex + 1] = {lerp(p0.X, c1.X), lerp(p0.Y, c1.Y)};
    Points[pos + 2] = {lerp(c2.X, p3.X), lerp(c2.Y, p3.Y)};
    Points[FirstIndex + 2] = {quad(c2.X, c1.X, p0.X), quad(c2.Y, c1.Y, p0.Y)};
    Points[pos + 1] = {quad(p3.X, c2.X, c1.X), quad(p3.Y, c2.Y, c1.Y)};
    Types[pos + 1] = ptControl;
    Types[pos + 2] = ptControl;
  } else {
    TNearestPoint n;
    if (!outside) {
      // Refers into Points, so it must be used before the insertion below.
      const TPoint& b = Points[closing ? f.FirstNode : NextIndex];
      HitTestLineSegment(P, Points[FirstIndex], b, &n, nullptr, 0);
    }
    if (!ShiftPathPoints(Points, Types, pos, 1)) return -1;
    if (pos < FirstIndex) ++FirstIndex;
    if (pos <= oldLast) ++oldLast;
    // A point added past an end has no segment to fall on, so it is P itself.
    Points[pos] = outside || 1000.0 * Tolerance < n.MinSqrDist ? P : n.Point;
  }
  Types[pos] = ptNode;
  if (closing) {
    // The new node is now the last of the figure and takes over the closing mark. Left on the old
    // node, the mark would end the figure too early.
    Types[oldLast] = ptNode;
    Types[pos] = ptEndNodeClose;
  } else if (outside && !beforeFirst) {
    // Likewise for an extension at the end. One before the first node needs no mark, as a figure
    // simply starts with its first point.
    Types[oldLast] = ptNode;
    Types[pos] = ptEndNode;
  }
  return pos;
}

int InsertNearestPathPoint(TPointArray& Points, TPointTypeArray& Types, const TPoint& P, const TPathInfo* PathInfo,
                           int Tolerance) {
  int first = -1, next = -1;
  // One table serves both steps. It describes the path before the insertion, so the caller's table
  // is out of date after a success.
  TInfoOf info(Points, Types, PathInfo);
  if (!LocatePathSegment(Points, Types, P, true, &*info, nullptr, next, first)) return -1;
  return InsertPathPointAt(Points, Types, first, &*info, Tolerance, P, next);
}
