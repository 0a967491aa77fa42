// Path editing functions on selected points.
#include "canvas/path/PathEdit.h"

#include "platform/runtime/MathUtils.h"

#include <algorithm>

namespace {
bool IsEnd(TPointType t) { return t == ptEndNode || t == ptEndNodeClose; }

// The sum is taken in 64 bits because two large int coordinates can overflow when added. The
// division truncates toward zero: 3 and 6 give 4, -3 and 0 give -1.
TPoint Midpoint(const TPoint& A, const TPoint& B) {
  return {static_cast<int>((std::int64_t{A.X} + B.X) / 2), static_cast<int>((std::int64_t{A.Y} + B.Y) / 2)};
}

// The node a control point belongs to; -1 for none.
int OwnerOfControl(const TPointTypeArray& Types, const TPathInfo& Info, int Index) {
  // In a curve, the first control after a node belongs to that node and the second to the node
  // where the segment ends. For types node, control, control, node at 0 to 3, control 1 yields 0
  // and control 2 yields 3.
  int count = static_cast<int>(Types.size());
  if (Index < 1) return -1;
  if (Types[Index - 1] != ptControl) return Index - 1;
  if (Index < 2) return -1;
  TPointType start = Types[Index - 2];
  if (start == ptEndNode) return -1;
  // Controls stored behind a closing node shape the segment back to the figure's start, so the
  // second one belongs to the figure's first node rather than to the point that follows in the
  // array.
  if (start == ptEndNodeClose) {
    int f = FigureIndexOfPoint(Info, Index - 2);
    return f < 0 ? -1 : Info.Figures[f].FirstNode;
  }
  return Index + 1 < count ? Index + 1 : -1;
}

bool OffsetPoints(TPointArray& Points, const TPointTypeArray& Types, const TSelectedArray& Selected,
                  const TPathEditParams& Params) {
  TPathInfo info;
  // The figure table is needed only to find the owners of controls, so a plain move skips building
  // it.
  if (Params.MoveControls) BuildPathInfo(Points, Types, info);
  bool moved = false;
  for (std::size_t i = 0; i < Points.size(); ++i) {
    bool move = Selected[i];
    // A control that is not selected itself follows its selected owner, so the curve keeps its
    // shape around that node. Each point is visited once, so a control selected along with its
    // owner is not moved twice.
    if (!move && Params.MoveControls && Types[i] == ptControl) {
      int owner = OwnerOfControl(Types, info, static_cast<int>(i));
      move = owner >= 0 && Selected[owner];
    }
    if (!move) continue;
    Points[i] = AddPoints(Points[i], Params.Offset);
    moved = true;
  }
  // A zero offset reports no change even though points were selected.
  return moved && (Params.Offset.X != 0 || Params.Offset.Y != 0);
}

// Swaps a figure's range end for end; the last node takes the end type, the first position
// becomes a node.
void ReverseRange(TPointArray& Points, TPointTypeArray& Types, int First, int Last) {
  if (Last <= First) return;
  int lastNode = Last;
  while (lastNode > First && Types[lastNode] == ptControl) --lastNode;
  // The end type belongs to the position, not to the point, so it is saved before the reversal.
  // Node, control, control, end node reverses to end node, control, control, node, and the last
  // lines turn that back into node, control, control, end node.
  TPointType endType = Types[lastNode];
  std::reverse(Points.begin() + First, Points.begin() + Last + 1);
  std::reverse(Types.begin() + First, Types.begin() + Last + 1);
  lastNode = Last;
  while (lastNode > First && Types[lastNode] == ptControl) --lastNode;
  Types[lastNode] = endType;
  Types[First] = ptNode;
}

// Relies on the check in QueryPathEditCaps that exactly two figure ends are selected; i1 is the
// lower index. Within one figure the ends are brought together, otherwise the two figures become
// one.
bool JoinOrClose(TPointArray& Points, TPointTypeArray& Types, const TSelectedArray& Selected, TPathEditFunc Func) {
  int count = static_cast<int>(Points.size());
  int i1 = -1, i2 = -1;
  for (int i = 0; i < count && i2 < 0; ++i)
    if (Selected[i]) (i1 < 0 ? i1 : i2) = i;
  if (i2 < 0) return false;
  bool sameFigure = true;
  // An end type anywhere from i1 up to but excluding i2 means a figure finishes between them. i2
  // is left out because it may itself be the end of the shared figure.
  for (int i = i1; i < i2; ++i)
    if (IsEnd(Types[i])) sameFigure = false;
  if (sameFigure) {
    if (Types[i2] != ptEndNode) return false;
    if (Func == pfClose) {
      Types[i2] = ptEndNodeClose;
      return true;
    }
    // Joining drops i2 and moves i1 to the midpoint, so the node before i2 becomes the closing
    // one. Controls between the two stay behind it and now shape the closing segment. With nodes 0
    // to 3, node 2 closes the figure and three nodes remain.
    int k = i2 - 1;
    while (k > i1 && Types[k] == ptControl) --k;
    Types[k] = ptEndNodeClose;
    Points[i1] = Midpoint(Points[i1], Points[i2]);
    ShiftPathPoints(Points, Types, i2, -1);
    return true;
  }
  TPathInfo info;
  BuildPathInfo(Points, Types, info);
  int f1 = FigureIndexOfPoint(info, i1), f2 = FigureIndexOfPoint(info, i2);
  if (f1 < 0 || f2 < 0 || info.Figures[f1].LastNode < 0 || info.Figures[f2].LastNode < 0) return false;
  TPathFigureInfo a = info.Figures[f1], b = info.Figures[f2];
  // Taken before anything moves, since i2 is a position in the old order and is stale after the
  // rotation.
  bool i2IsEnd = i2 == b.LastNode;
  int lenB = b.LastPoint - b.FirstNode + 1;
  // Brings the second figure directly behind the first; the figures between them shift back in
  // unchanged order. With figures at 0..1, 2..4 and 5..6, the last moves to 2..3 and the middle
  // one to 4..6. The first figure's indices stay valid because nothing before it moves.
  if (b.FirstNode > a.LastPoint + 1) {
    std::rotate(Points.begin() + a.LastPoint + 1, Points.begin() + b.FirstNode, Points.begin() + b.LastPoint + 1);
    std::rotate(Types.begin() + a.LastPoint + 1, Types.begin() + b.FirstNode, Types.begin() + b.LastPoint + 1);
  }
  int bFirst = a.LastPoint + 1, bLast = bFirst + lenB - 1;
  // The reversals put the selected end of the first figure last and that of the second figure
  // first, so the two ends are neighbours.
  if (i1 == a.FirstNode) ReverseRange(Points, Types, a.FirstNode, a.LastPoint);
  if (i2IsEnd) ReverseRange(Points, Types, bFirst, bLast);
  int aEnd = a.LastPoint;
  while (aEnd > a.FirstNode && Types[aEnd] == ptControl) --aEnd;
  if (Func == pfClose) {
    // Turning the end into an ordinary node links it to the next figure's first node by a straight
    // segment, and both points are kept.
    Types[aEnd] = ptNode;
    return true;
  }
  TPoint merged = Midpoint(Points[aEnd], Points[bFirst]);
  // Removes the first figure's end, so the second figure's first node slides into aEnd with its
  // own type and then takes the midpoint. With figures at 0..2 and 3..5, one point goes and five
  // remain.
  ShiftPathPoints(Points, Types, aEnd, -(bFirst - aEnd));
  Points[aEnd] = merged;
  return true;
}

// Doubles each selected node: the first copy ends a piece, the second keeps the original type and
// starts the next. The result is built in new arrays, so the indices of Selected and of the table
// stay valid throughout.
bool BreakAtNodes(TPointArray& Points, TPointTypeArray& Types, const TSelectedArray& Selected) {
  TPathInfo info;
  BuildPathInfo(Points, Types, info);
  TPointArray points;
  TPointTypeArray types;
  points.reserve(Points.size() * 2);
  types.reserve(Points.size() * 2);
  bool changed = false;
  int copied = 0;
  for (const TPathFigureInfo& f : info.Figures) {
    if (f.LastNode < 0) break;
    std::size_t start = points.size(), secondCopy = 0;
    bool doubled = false;
    for (int i = f.FirstNode; i <= f.LastPoint; ++i) {
      if (Selected[i] && Types[i] != ptControl) {
        points.push_back(Points[i]);
        types.push_back(ptEndNode);
        secondCopy = points.size();
        doubled = true;
      }
      points.push_back(Points[i]);
      types.push_back(Types[i]);
    }
    copied = f.LastPoint + 1;
    if (!doubled) continue;
    changed = true;
    // Breaking a ring once must give one open figure, not two. The closing node becomes ordinary
    // and the part from the last break moves to the front, running on through the old closing
    // segment. Breaking A B C D at C gives A B C, C D, and then C D A B C.
    if (f.IsClosed) {
      for (std::size_t k = points.size(); k-- > start;)
        if (types[k] == ptEndNodeClose) {
          types[k] = ptNode;
          break;
        }
      std::rotate(points.begin() + start, points.begin() + secondCopy, points.end());
      std::rotate(types.begin() + start, types.begin() + secondCopy, types.end());
    }
  }
  if (!changed) return false;
  // Points behind the last figure handled are carried over unchanged.
  points.insert(points.end(), Points.begin() + copied, Points.end());
  types.insert(types.end(), Types.begin() + copied, Types.end());
  Points = std::move(points);
  Types = std::move(types);
  return true;
}

bool CurvesToLines(TPointArray& Points, TPointTypeArray& Types, const TSelectedArray& Selected) {
  bool changed = false;
  // Runs backwards because each deletion shifts the later points; the lower indices still to be
  // visited keep matching Selected. A segment is converted when its start node is selected.
  for (int i = static_cast<int>(Points.size()) - 3; i >= 0; --i)
    if (Selected[i] && Types[i] != ptControl && Types[i + 1] == ptControl && Types[i + 2] == ptControl) {
      ShiftPathPoints(Points, Types, i + 1, -2);
      changed = true;
    }
  return changed;
}

bool LinesToCurves(TPointArray& Points, TPointTypeArray& Types, const TSelectedArray& Selected) {
  TPathInfo info;
  BuildPathInfo(Points, Types, info);
  int count = static_cast<int>(Points.size());
  bool changed = false;
  // Figures and nodes are taken from back to front, so an insertion leaves the table and Selected
  // valid for everything still to come.
  for (auto f = info.Figures.rbegin(); f != info.Figures.rend(); ++f) {
    if (f->LastNode < 0) continue;
    for (int i = f->LastNode; i >= f->FirstNode; --i) {
      // An open end node starts no segment, and a node already followed by a control starts a
      // curve, so both are passed over.
      if (!Selected[i] || Types[i] == ptControl || Types[i] == ptEndNode) continue;
      if (i + 1 < count && Types[i + 1] == ptControl) continue;
      TPoint A = Points[i], B = Points[Types[i] == ptEndNodeClose ? f->FirstNode : i + 1];
      // The controls go a third of the way in from each end, which keeps the curve on the straight
      // line. From 0 to 10 the step is 3, giving controls at 3 and 7. The difference is formed in
      // 64 bits, as it can exceed an int.
      std::int64_t dx = (std::int64_t{B.X} - A.X) / 3, dy = (std::int64_t{B.Y} - A.Y) / 3;
      ShiftPathPoints(Points, Types, i + 1, 2);
      Points[i + 1] = {ClampToInt(A.X + dx), ClampToInt(A.Y + dy)};
      Points[i + 2] = {ClampToInt(B.X - dx), ClampToInt(B.Y - dy)};
      Types[i + 1] = Types[i + 2] = ptControl;
      changed = true;
    }
  }
  return changed;
}
}  // namespace

TPathEditFuncs QueryPathEditCaps(const TPointArray& Points, const TPointTypeArray& Types,
                                 const TSelectedArray& Selected) {
  TPathEditFuncs result;
  if (Points.size() != Types.size() || Points.size() != Selected.size()) return result;
  struct TSeen {
    bool FirstNode = false;
    int Figure = 0;
    TPointType Type = ptNode;
  } seen[2];
  int selected = 0, figure = 0;
  bool firstNode = true;
  std::vector<int> nodesOfFigure(1, 0);
  int count = static_cast<int>(Points.size());
  for (int i = 0; i < count; ++i) {
    TPointType t = Types[i];
    if (Selected[i]) {
      // One selected control discards whatever was gathered so far and leaves moving as the sole
      // choice.
      if (t == ptControl) return {pfOffset};
      if (selected < 2) seen[selected] = {firstNode, figure, t};
      ++selected;
      // The segment leaving the node decides, so a mixed selection can allow both conversions.
      result.Include(i + 1 < count && Types[i + 1] == ptControl ? pfToLine : pfToCurve);
      if (t == ptNode) result.Include(pfBreak);
    }
    if (t != ptControl) ++nodesOfFigure[figure];
    if (IsEnd(t)) {
      ++figure;
      nodesOfFigure.push_back(0);
      firstNode = true;
    } else if (t == ptNode) {
      firstNode = false;
    }
  }
  auto isEnd = [](const TSeen& s) { return s.FirstNode || s.Type == ptEndNode; };
  // Two ends of the same figure need at least three nodes there, as joining removes one and the
  // rest must still form a closed figure. Ends of different figures have no such limit.
  if (selected == 2 && isEnd(seen[0]) && isEnd(seen[1]) &&
      (seen[0].Figure != seen[1].Figure || nodesOfFigure[seen[0].Figure] > 2)) {
    result.Include(pfJoin);
    result.Include(pfClose);
  }
  if (selected > 0) result.Include(pfOffset);
  return result;
}

bool ApplyPathEdit(TPointArray& Points, TPointTypeArray& Types, const TSelectedArray& Selected,
                   const TPathEditParams* Params, TPathEditFunc Func) {
  // This check also guards the helpers, which index Selected without testing its length. Selected
  // itself is not updated, so after an edit that adds, removes or reorders points the caller needs
  // a new one.
  if (!QueryPathEditCaps(Points, Types, Selected).Has(Func)) return false;
  switch (Func) {
    case pfOffset: return Params && OffsetPoints(Points, Types, Selected, *Params);
    case pfJoin: case pfClose: return JoinOrClose(Points, Types, Selected, Func);
    case pfBreak: return BreakAtNodes(Points, Types, Selected);
    case pfToLine: return CurvesToLines(Points, Types, Selected);
    case pfToCurve: return LinesToCurves(Points, Types, Selected);
  }
  return false;
}
