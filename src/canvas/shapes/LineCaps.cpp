// Line caps: extents, shapes and painting.
#include "canvas/shapes/LineCaps.h"

#include "canvas/base/Finally.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/runtime/MathUtils.h"

#include <cmath>

// Works out the extent and shape of line caps and paints them at the ends of open figures.
// PaintCurveCaps sets pen and brush for a cap and calls PaintLineCap, which draws the two round
// styles as ellipses and takes the other shapes from BuildLineCap. BuildLineCap first asks
// GetLineCapInfo whether the style is known, then lets TCapBuilder append points and types to the
// caller's TLineCapData. CustomLineCapHandler is shared state read by both GetLineCapInfo and
// BuildLineCap, so one build calls it twice.
TLineCapHandler CustomLineCapHandler;

namespace {
constexpr double kCircleHandle = 0.55228474983;


// Integer division truncates toward zero, so a half vector and its negation stay symmetric: 5
// gives 2 and -5 gives -2.
TPoint Half(const TPoint& a) { return {a.X / 2, a.Y / 2}; }
// The vector of length |T - R| across the line.
TPoint Across(const TPoint& T, const TPoint& R) {
  // The differences are taken in 64 bits, so far-apart points saturate instead of overflowing. For
  // T = (100, 0) and R = (90, 0) the result is (0, -10).
  return {ClampToInt(std::int64_t{T.Y} - R.Y), ClampToInt(std::int64_t{R.X} - T.X)};
}

// Builds a cap's points at E for a line from P.
class TCapBuilder {
public:
  TCapBuilder(const TPoint& P, const TPoint& E, TLineCapData& Data) : FP(P), FE(E), FData(Data) {
    FLength = std::hypot(static_cast<double>(E.X) - P.X, static_cast<double>(E.Y) - P.Y);
  }

  // The point t units behind E on the line (beyond E for negative t).
  TPoint Back(double t) const {
    // With Prev equal to End the line has no direction, so every point of the cap falls on E and
    // the division below is avoided.
    if (FLength == 0) return FE;
    return {RoundToInt(FE.X - (static_cast<double>(FE.X) - FP.X) * t / FLength),
            RoundToInt(FE.Y - (static_cast<double>(FE.Y) - FP.Y) * t / FLength)};
  }
  // Moves Q by d units across the line, to the side of Across(E, Back).
  TPoint Side(const TPoint& Q, double d) const {
    if (FLength == 0) return Q;
    double ux = (static_cast<double>(FE.Y) - FP.Y) / FLength, uy = (static_cast<double>(FP.X) - FE.X) / FLength;
    return {RoundToInt(Q.X + ux * d), RoundToInt(Q.Y + uy * d)};
  }

  void Put(const TPoint& Q, TPointType T) {
    FData.Points.push_back(Q);
    FData.PointTypes.push_back(T);
  }
  // Two separate open strokes from the tip T to the points beside R. With T = (100, 0) and R =
  // (90, 0) they end at (90, -10) and (90, 10), or at (90, -5) and (90, 5) with half.
  void V(const TPoint& T, const TPoint& R, bool half) {
    TPoint w = half ? Half(Across(T, R)) : Across(T, R);
    Put(T, ptNode);
    Put(AddPoints(R, w), ptEndNode);
    Put(T, ptNode);
    Put(SubtractPoints(R, w), ptEndNode);
  }
  void Tri(const TPoint& T, const TPoint& R, bool half) {
    TPoint w = half ? Half(Across(T, R)) : Across(T, R);
    Put(T, ptNode);
    Put(AddPoints(R, w), ptNode);
    Put(SubtractPoints(R, w), ptEndNodeClose);
  }
  // Corners must not be empty, because the type of the last point put is overwritten to end the
  // figure, closed or open.
  void Closed(std::initializer_list<TPoint> Corners, TPointType LastType) {
    for (const TPoint& c : Corners) Put(c, ptNode);
    FData.PointTypes.back() = LastType;
  }
  // Four Bezier quarters through nodes at distance r from E. For E = (100, 0), a line from the
  // left and r = 10 the nodes are (90, 0), (100, -10), (110, 0) and (100, 10).
  void Circle(double r) {
    TPoint b = Back(r), s = Across(FE, b);
    TPoint nodes[4] = {b, AddPoints(FE, s), SubtractPoints(AddPoints(FE, FE), b), SubtractPoints(FE, s)};
    for (int i = 0; i < 4; ++i) {
      const TPoint &n = nodes[i], &m = nodes[(i + 1) % 4];
      TPoint tn = SubtractPoints(m, FE), tm = SubtractPoints(n, FE);
      // The closing type sits on the fourth node, not on the last point: its two control points
      // follow it and shape the segment back to the first node.
      Put(n, i == 3 ? ptEndNodeClose : ptNode);
      Put({RoundToInt(n.X + tn.X * kCircleHandle), RoundToInt(n.Y + tn.Y * kCircleHandle)}, ptControl);
      Put({RoundToInt(m.X + tm.X * kCircleHandle), RoundToInt(m.Y + tm.Y * kCircleHandle)}, ptControl);
    }
  }
  // An arrowhead whose rear edge is two curves meeting at n, which lies nearer the tip than the
  // wings. For size 100 the wings are 100 behind E and n is about 89 behind.
  void CurvedArrow(double size) {
    TPoint b = Back(size), n = Back(size - 0.1144 * size), c2 = Back(size - 0.0731 * size);
    TPoint w = Half(Across(FE, b));
    Put(FE, ptNode);
    Put(AddPoints(b, w), ptNode);
    Put(Side(c2, 0.4 * size), ptControl);
    Put(Side(n, 0.1875 * size), ptControl);
    Put(n, ptNode);
    Put(Side(n, -0.1875 * size), ptControl);
    Put(Side(c2, -0.4 * size), ptControl);
    Put(SubtractPoints(b, w), ptEndNodeClose);
  }

private:
  TPoint FP, FE;
  TLineCapData& FData;
  double FLength = 0;
};
}  // namespace

bool GetLineCapInfo(int CapStyle, TLineCapInfo& Info, int Size) {
  Info.Size = Size;
  int h = Size / 2, q = Size / 4;
  bool result = true;
  switch (CapStyle) {
    case -1: Info.LineLength = 0; Info.Bounds = {-h, -h, 0, h}; break;
    case -2: case -5: Info.LineLength = 0; Info.Bounds = {-Size, -h, 0, h}; break;
    case -3: Info.LineLength = 0; Info.Bounds = {0, -h, h, h}; break;
    case -4: Info.LineLength = 0; Info.Bounds = {-h, -h, h, h}; break;
    case -6: Info.LineLength = 0; Info.Bounds = {-h - Size, -h, 0, h}; break;
    case -7: Info.LineLength = 0; Info.Bounds = {0, -h, Size, h}; break;
    case -8: Info.LineLength = 0; Info.Bounds = {-h, -h, Size, h}; break;
    case -9: case -10: case -11: case -12: case -13: case -18:
      Info.LineLength = Size; Info.Bounds = {-Size, -h, 0, h}; break;
    // These shapes are centred on the line end, so they cover only half their size of the line and
    // reach equally far beyond it.
    case -14: case -15: case -17: Info.LineLength = h; Info.Bounds = {-h, -h, h, h}; break;
    case -16: Info.LineLength = q; Info.Bounds = {-q, -q, q, q}; break;
    default: Info.LineLength = 0; Info.Bounds = {}; result = false; break;
  }
  // The handler sees the built-in extent and may replace it. Its changes count only when it sets
  // success, so a handler that ignores a style leaves the built-in answer alone.
  if (CustomLineCapHandler) {
    TLineCapData data;
    data.Info = Info;
    bool success = false;
    CustomLineCapHandler(CapStyle, {}, {}, success, Size, data);
    if (success) {
      Info = data.Info;
      result = true;
    }
  }
  return result;
}

bool BuildLineCap(int CapStyle, const TPoint& Prev, const TPoint& End, int Size, TLineCapData& Data) {
  // The arrays are emptied first because the builder only appends; a reused Data would otherwise
  // keep the previous cap's points.
  Data.Points.clear();
  Data.PointTypes.clear();
  bool result = GetLineCapInfo(CapStyle, Data.Info, Size);
  if (result) {
    TCapBuilder c(Prev, End, Data);
    const TPoint& E = End;
    double s = Size, h = s / 2;
    // The cases assign rear or front while passing the point on, and the code after the switch
    // turns them into p0 and p1. A style known only to the handler leaves both at E.
    TPoint rear = E, front = E;
    switch (CapStyle) {
      case -1: c.V(E, rear = c.Back(h), false); break;
      case -2: c.V(E, c.Back(h), false); c.V(c.Back(h), rear = c.Back(s), false); break;
      case -3: c.V(E, front = c.Back(-h), false); break;
      case -4: c.V(E, c.Back(-h), false); c.V(rear = c.Back(h), E, false); break;
      case -5: c.V(E, rear = c.Back(s), true); break;
      case -6: c.V(E, c.Back(s), true); c.V(c.Back(0.7 * s), rear = c.Back(1.7 * s), true); break;
      case -7: c.V(E, front = c.Back(-s), true); break;
      case -8: c.V(E, c.Back(-s), true); c.V(c.Back(0.7 * s), front = c.Back(-0.3 * s), true); break;
      case -9: c.CurvedArrow(s); break;
      case -10: c.Tri(E, rear = c.Back(s), true); break;
      case -11: c.Tri(E, c.Back(h), false); c.Tri(c.Back(h), rear = c.Back(s), false); break;
      case -12: c.Tri(rear = c.Back(s), E, true); break;
      case -13: c.Tri(c.Back(h), E, false); c.Tri(rear = c.Back(s), c.Back(h), false); break;
      case -14: {
        // A square centred on E. For Size 10 and E = (100, 0) on a line from the left, b is (95,
        // 0) and the corners are (95, -5), (105, -5), (105, 5) and (95, 5).
        TPoint b = rear = c.Back(h), w = Across(E, b), d = SubtractPoints(E, b), d2 = AddPoints(d, d);
        c.Closed({AddPoints(b, w), AddPoints(AddPoints(b, w), d2), AddPoints(SubtractPoints(b, w), d2),
                  SubtractPoints(b, w)},
                 ptEndNodeClose);
        break;
      }
      case -15: c.Circle(h); rear = c.Back(h); break;
      case -16: c.Circle(s / 4); rear = c.Back(s / 4); break;
      case -17: {
        TPoint b = rear = c.Back(h), w = Across(b, E);
        c.Closed({b, SubtractPoints(E, w), SubtractPoints(AddPoints(E, E), b), AddPoints(E, w)}, ptEndNodeClose);
        break;
      }
      case -18: {
        // The half height is a third of Size and the depth is half of it. For Size 12 and E =
        // (100, 0) the points run (94, -4), (100, -4), (100, 4), (94, 4), and the figure is left
        // open at the rear.
        TPoint b = rear = c.Back(h), k = Across(c.Back(s / 3), E);
        c.Closed({SubtractPoints(b, k), SubtractPoints(E, k), AddPoints(E, k), AddPoints(b, k)}, ptEndNode);
        break;
      }
      default: break;
    }
    // Styles that point forward from the line end run from E to their front; the others run from
    // their rear to E.
    if (CapStyle == -3 || CapStyle == -7 || CapStyle == -8) {
      Data.p0 = E;
      Data.p1 = front;
    } else if (CapStyle != -9) {
      Data.p0 = rear;
      Data.p1 = E;
    }
  }
  // Here the handler receives the finished built-in shape and the result itself, so it can edit
  // the points, add a style or turn a success into a failure.
  if (CustomLineCapHandler) CustomLineCapHandler(CapStyle, Prev, End, result, Size, Data);
  return result;
}

void PaintLineCap(TDeviceContext& DC, int CapStyle, const TPoint& Prev, int Size, const TPoint& End) {
  if (CapStyle == -15 || CapStyle == -16) {
    int r = CapStyle == -15 ? Size / 2 : Size / 4;
    // GDI leaves out the right and bottom edges of an ellipse's box, hence the + 1: with r = 5
    // around 100 the box 95 to 106 covers pixels 95 to 105, centred on the line end.
    DC.Ellipse(End.X - r, End.Y - r, End.X + r + 1, End.Y + r + 1);
    return;
  }
  TLineCapData data;
  if (!BuildLineCap(CapStyle, Prev, End, Size, data) || data.Points.empty()) return;
  bool all = true;
  if (EmitPathToDC(DC, data.Points, data.PointTypes, nullptr, false, all, true, true)) DC.StrokeAndFillPath();
}

void PaintCurveCaps(TDeviceContext& DC, int PenWidth, const TCapPaintInfo& BeginCap, const TPathInfo* PathInfo,
                    const TPointTypeArray& Types, const TPointArray& Points, const TCapPaintInfo& EndCap) {
  if (Points.size() != Types.size()) return;
  TPathInfo local;
  if (!PathInfo) {
    BuildPathInfo(Points, Types, local);
    PathInfo = &local;
  }
  TLogPen oldPen = DC.Pen();
  TLogBrush oldBrush = DC.Brush();
  int oldRop = DC.SetROP2(R2_COPYPEN);
  // The guard puts back pen, brush and raster mode on every way out, including an exception from a
  // cap.
  TFinally restore{[&] {
    DC.SelectPen(oldPen);
    DC.SelectBrush(oldBrush);
    DC.SetROP2(oldRop);
  }};
  auto select = [&](const TCapPaintInfo& cap) {
    DC.SelectBrush(cap.FillColor == kNoCapColor ? TLogBrush{BS_NULL, 0, 0} : TLogBrush{BS_SOLID, cap.FillColor, 0});
    DC.SelectPen(cap.OutlineColor == kNoCapColor ? TLogPen{PS_NULL, 0, 0}
                                                 : TLogPen{PS_INSIDEFRAME, PenWidth, cap.OutlineColor});
  };
  int count = static_cast<int>(Points.size());
  for (const TPathFigureInfo& f : PathInfo->Figures) {
    // A closed figure has no ends and a single node gives no direction. The checks against count
    // keep a PathInfo passed by the caller from indexing past Points.
    if (f.IsClosed || f.LastNode <= f.FirstNode || f.LastNode >= count || f.FirstNode + 1 >= count) continue;
    if (BeginCap.CapStyle != 0) {
      select(BeginCap);
      // The neighbouring array entry gives the direction. On a curved segment that entry is a
      // control point, so the cap follows the tangent at the end, not the chord to the next node.
      PaintLineCap(DC, BeginCap.CapStyle, Points[f.FirstNode + 1], BeginCap.Size, Points[f.FirstNode]);
    }
    if (EndCap.CapStyle != 0) {
      select(EndCap);
      PaintLineCap(DC, EndCap.CapStyle, Points[f.LastNode - 1], EndCap.Size, Points[f.LastNode]);
    }
  }
}
