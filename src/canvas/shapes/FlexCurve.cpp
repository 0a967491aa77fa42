// TFlexCurve: the points, their stream form, editing, and the rectangle that follows them.
#include "canvas/shapes/FlexCurve.h"

#include "canvas/base/Finally.h"
#include "canvas/base/FlexContainers.h"
#include "canvas/base/FlexTranslate.h"
#include "canvas/history/ControlHistory.h"
#include "canvas/history/PanelHistory.h"
#include "canvas/history/PanelHistoryGroups.h"
#include "canvas/path/PathEdit.h"
#include "canvas/props/BrushProp.h"
#include "canvas/props/PenProp.h"
#include "platform/runtime/ByteOrder.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>
#include <cmath>

namespace {
// Shared by PutInt and GetInt, so stored points read back the same on any platform.
constexpr auto kPointsByteOrder = TByteOrder::LittleEndian;

// The unsigned cast keeps the bit pattern of negative coordinates, so -1 is written as four FF
// bytes and GetInt restores it. Out must already have four bytes from At on.
void PutInt(Bytes& Out, std::size_t At, int Value) {
  WriteUnsigned(Out.data() + At, static_cast<std::uint32_t>(Value), 4, kPointsByteOrder);
}

int GetInt(const Bytes& In, std::size_t At) {
  return static_cast<std::int32_t>(ReadU32(In.data() + At, kPointsByteOrder));
}

// Rounds to the nearest unit and clamps, so a large ratio cannot overflow a coordinate.
TPoint Scaled(const TPoint& P, double sx, double sy) {
  return {ClampToInt(Round(P.X * sx)), ClampToInt(Round(P.Y * sy))};
}

// An earlier size below 1 gives ratio 0 instead of a division by zero; growing from 100 to 150
// gives 1.5.
double ResizeRatio(int Now, int Before) { return Before < 1 ? 0.0 : static_cast<double>(Now) / Before; }

// A points group around a drag step made outside any group, so that its several point changes
// are one undo step.
class TPointsGroup {
public:
  explicit TPointsGroup(TFlexOwner* Owner)
      : FHistory(Owner ? dynamic_cast<TFlexPanelHistory*>(Owner->History()) : nullptr) {
    // When the group is refused the history is forgotten, so the destructor does not close a group
    // that this object never opened.
    if (FHistory && !FHistory->BeginPanelGroup(Class())) FHistory = nullptr;
  }
  ~TPointsGroup() {
    if (FHistory) FHistory->EndPanelGroup(Class());
  }
  // A copy would close the same group twice.
  TPointsGroup(const TPointsGroup&) = delete;
  TPointsGroup& operator=(const TPointsGroup&) = delete;

private:
  static THistoryActionClass Class() { return HistoryActionClass<TPanelPointsHistoryGroup>(); }
  // Null when there is no panel history or no group was opened.
  TFlexPanelHistory* FHistory;
};
}  // namespace

// ---- life cycle and properties -----------------------------------------------------------

void TFlexCurve::CreateProperties() {
  TFlexControl::CreateProperties();
  FBrushProp = new TBrushProp(Props(), u"Brush");
  FPenProp = new TPenProp(Props(), u"Pen");
  FBeginCapProp = new TLineCapProp(Props(), u"BeginCap");
  FEndCapProp = new TLineCapProp(Props(), u"EndCap");
  FIsSolidProp = new TBoolProp(Props(), u"IsSolid");
  FPointsProp = new TDataProp(Props(), u"Points");
  // Points and PathPoints keep no data of their own here: reading builds the bytes from FPoints
  // and FPointTypes, and writing parses them back.
  FPointsProp->OnGetPropData = [this](TObject*, Variant& v) { GetPointsData(v); };
  FPointsProp->OnSetPropData = [this](TObject*, Variant& v) { SetPointsData(v); };
  FPathPointsProp = new TDataProp(Props(), u"PathPoints");
  FPathPointsProp->OnGetPropData = [this](TObject*, Variant& v) { GetPathPointsData(v); };
  FPathPointsProp->OnSetPropData = [this](TObject*, Variant& v) { SetPathPointsData(v); };
}

void TFlexCurve::ControlCreate() {
  // A new curve starts with two nodes at the origin. FZeroPoints marks this state until the first
  // real size arrives, when DoNotify moves the last point to the opposite corner.
  FPoints = {{0, 0}, {0, 0}};
  FPointTypes = {ptNode, ptEndNode};
  FZeroPoints = true;
  FCurveInfoChanged = true;
  TFlexControl::ControlCreate();
  SetVisible(true);
}

void TFlexCurve::ControlDestroy() {
  // The base class is torn down while the points still exist; they are cleared afterwards.
  TFlexControl::ControlDestroy();
  FPoints.clear();
  FPointTypes.clear();
}

void TFlexCurve::PropChanged(TObject* Sender, TCustomProp* Prop) {
  TFlexControl::PropChanged(Sender, Prop);
  // While FChanging is set, PointsChanged is itself copying the figure's state into IsSolid, and
  // reacting here would write it back again.
  if (Prop != FIsSolidProp || FChanging || FPoints.empty()) return;
  const TPathInfo* info = GetPointsInfo();
  if (info->Figures.empty()) return;
  // IsSolid speaks for the last figure only; earlier figures keep their own end types.
  const TPathFigureInfo& last = info->Figures.back();
  if (last.LastNode < 0) return;
  // The figure takes the new value (rather than flipping), so a stream that names IsSolid after
  // the points cannot open a closed figure.
  TPointType end = FIsSolidProp->Value() ? ptEndNodeClose : ptEndNode;
  if (FPointTypes[last.LastNode] == end) return;
  Invalidate();
  FPointTypes[last.LastNode] = end;
  PointsChanged();
}

void TFlexCurve::PropStored(TObject* Sender, TCustomProp* Prop, bool& IsStored, const String& PropName) {
  // Points has no place for point types, so PathPoints is the form that gets stored. IsSolid is
  // stored only when true.
  if (Prop == FPointsProp)
    IsStored = false;
  else if (Prop == FPathPointsProp)
    IsStored = !FPoints.empty();
  else if (Prop == FIsSolidProp)
    IsStored = FIsSolidProp->Value();
  else
    TFlexControl::PropStored(Sender, Prop, IsStored, PropName);
}

// ---- stream forms ------------------------------------------------------------------------

void TFlexCurve::GetPointsData(Variant& Value) {
  if (FPoints.empty()) {
    Value = Variant();
    return;
  }
  // Eight bytes a point, X then Y, with no count: the Y of the second point starts at byte 12.
  Bytes out(FPoints.size() * 8);
  for (std::size_t i = 0; i < FPoints.size(); ++i) {
    PutInt(out, i * 8, FPoints[i].X);
    PutInt(out, i * 8 + 4, FPoints[i].Y);
  }
  Value = Variant(std::move(out));
}

void TFlexCurve::SetPointsData(const Variant& Value) {
  if (!Value.IsBytes()) return;
  const Bytes& in = Value.AsBytes();
  // A length that is not a whole number of points is ignored and the old points stay.
  if (in.size() % 8 != 0) return;
  std::size_t n = in.size() / 8;
  FPoints.resize(n);
  for (std::size_t i = 0; i < n; ++i) FPoints[i] = {GetInt(in, i * 8), GetInt(in, i * 8 + 4)};
  // This form carries no types, so the points become one polyline of nodes, closed or open as
  // IsSolid says at this moment.
  FPointTypes.assign(n, ptNode);
  if (n > 0) FPointTypes.back() = IsPointsClosed() ? ptEndNodeClose : ptEndNode;
  // Loaded points are real ones; the next change of the rectangle must not treat them as a newly
  // created curve.
  FZeroPoints = false;
  PointsChanged();
}

void TFlexCurve::GetPathPointsData(Variant& Value) {
  if (FPoints.empty() && FPointTypes.empty()) {
    Value = Variant();
    return;
  }
  std::size_t n = FPoints.size();
  // Four bytes of count, eight for each point, then one type byte for each point. Two points take
  // 22 bytes, with the types starting at byte 20.
  Bytes out(4 + 9 * n);
  PutInt(out, 0, static_cast<int>(n));
  for (std::size_t i = 0; i < n; ++i) {
    PutInt(out, 4 + i * 8, FPoints[i].X);
    PutInt(out, 8 + i * 8, FPoints[i].Y);
    out[4 + 8 * n + i] = FPointTypes[i];
  }
  Value = Variant(std::move(out));
}

// A value of the wrong length, a negative count or an unknown point type is ignored.
void TFlexCurve::SetPathPointsData(const Variant& Value) {
  if (!Value.IsBytes()) return;
  const Bytes& in = Value.AsBytes();
  if (in.size() < 4) return;
  // Held in 64 bits so that 9 * n cannot overflow for a huge count.
  std::int64_t n = GetInt(in, 0);
  if (n < 0 || 4 + 9 * n != static_cast<std::int64_t>(in.size())) return;
  std::size_t count = static_cast<std::size_t>(n);
  const std::uint8_t* types = in.data() + 4 + 8 * count;
  // All types are checked before the first member changes, so a rejected value leaves the curve as
  // it was.
  if (std::any_of(types, types + count, [](std::uint8_t t) { return t > ptControl; })) return;
  FPoints.resize(count);
  FPointTypes.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    FPoints[i] = {GetInt(in, 4 + i * 8), GetInt(in, 8 + i * 8)};
    FPointTypes[i] = static_cast<TPointType>(types[i]);
  }
  FZeroPoints = false;
  PointsChanged();
}

// ---- point interface ---------------------------------------------------------------------

bool TFlexCurve::IsMoveable() const { return !FLayer || FLayer->Moveable(); }

// True while the history is undoing or redoing an action whose source is this curve. The rectangle
// and the points are then restored separately, so neither may be derived from the other.
bool TFlexCurve::Replaying() const {
  THistory* h = FOwner ? FOwner->History() : nullptr;
  return h && h->InProcess() && h->InProcessSource() == this;
}

TPoint TFlexCurve::GetPoint(int Index) {
  // An index out of range gives the origin, and GetPointType gives ptNode, instead of failing.
  return Index >= 0 && Index < GetPointCount() ? FPoints[Index] : TPoint{};
}

TPointType TFlexCurve::GetPointType(int Index) {
  return Index >= 0 && Index < GetPointCount() ? FPointTypes[Index] : ptNode;
}

void TFlexCurve::SetPoint(int Index, const TPoint& Value) {
  // Setting the value a point already has leaves no undo record.
  if (Index < 0 || Index >= GetPointCount() || !IsMoveable() || FPoints[Index] == Value) return;
  // The record is made before the write, since it has to hold the old points.
  RecordPointsAction();
  Invalidate();
  FPoints[Index] = Value;
  PointsChanged();
}

void TFlexCurve::SetPointType(int Index, TPointType Value) {
  if (Index < 0 || Index >= GetPointCount() || !IsMoveable()) return;
  RecordPointsAction();
  Invalidate();
  FPointTypes[Index] = Value;
  PointsChanged();
}

bool TFlexCurve::GetIsPointsClosed() { return FIsSolidProp->Value(); }

// Goes through the property, whose PropChanged then changes the end type of the last figure.
void TFlexCurve::SetIsPointsClosed(bool Value) { FIsSolidProp->SetValue(Value); }

const TPathInfo* TFlexCurve::GetPointsInfo() {
  // The path info is built on demand. The result points to a member that a later rebuild
  // overwrites, so callers should not hold it across a change of points.
  if (FCurveInfoChanged || FCurveInfo.PointCount != GetPointCount()) {
    BuildPathInfo(FPoints, FPointTypes, FCurveInfo);
    if (FPoints.empty()) FCurveInfo.PointCount = 0;
    FCurveInfoChanged = false;
  }
  return &FCurveInfo;
}

// The two arrays must have the same length, because other methods use one index for both.
void TFlexCurve::SetPointsEx(const TPointArray& APoints, const TPointTypeArray& ATypes) {
  Invalidate();
  RecordPointsAction();
  FPoints = APoints;
  FPointTypes = ATypes;
  PointsChanged();
}

void TFlexCurve::GetPointsEx(TPointArray& APoints, TPointTypeArray& ATypes) {
  APoints = FPoints;
  ATypes = FPointTypes;
}

int TFlexCurve::InsertPoints(int Index, std::initializer_list<TPoint> Points) {
  int count = GetPointCount();
  // Index equal to the count appends. A place held by a control point is refused, as new points
  // there would break up a Bezier segment.
  if (Index < 0 || Index > count || (Index < count && FPointTypes[Index] == ptControl)) return -1;
  RecordPointsAction();
  Invalidate();
  // Opens the gap in both arrays first; the loop then fills it.
  ShiftPathPoints(FPoints, FPointTypes, Index, static_cast<int>(Points.size()));
  int i = Index;
  for (const TPoint& p : Points) {
    FPoints[i] = p;
    FPointTypes[i] = i == Index ? ptNode : ptControl;
    ++i;
  }
  PointsChanged();
  return Index;
}

int TFlexCurve::InsertPoint(int Index, const TPoint& Point) { return InsertPoints(Index, {Point}); }

int TFlexCurve::InsertCurvePoints(int Index, const TPoint& Point, const TPoint& CtrlPointA, const TPoint& CtrlPointB) {
  return InsertPoints(Index, {Point, CtrlPointA, CtrlPointB});
}

bool TFlexCurve::ChangePoints(const std::function<bool(TPointArray&, TPointTypeArray&)>& Change) {
  TPointArray points = FPoints;
  TPointTypeArray types = FPointTypes;
  // A refused change leaves the points, the history and the rectangle alone.
  if (!Change(points, types)) return false;
  RecordPointsAction();
  Invalidate();
  FPoints = std::move(points);
  FPointTypes = std::move(types);
  PointsChanged();
  return true;
}

int TFlexCurve::InsertNearestPoint(const TPoint& Point) {
  int scale = FOwner ? FOwner->Scale() : 100;
  int index = -1;
  ChangePoints([&](TPointArray& points, TPointTypeArray& types) {
    // The point is inserted in the copies, while the path info still describes the unchanged
    // originals.
    index = InsertNearestPathPoint(points, types, Point, GetPointsInfo(), UnScaleValue(4, scale));
    return index >= 0;
  });
  return index;
}

void TFlexCurve::DeletePoint(int Index) {
  int count = GetPointCount();
  if (Index < 0 || Index >= count || FPointTypes[Index] == ptControl) return;
  const TPathInfo* info = GetPointsInfo();
  int fi = FigureIndexOfPoint(*info, Index);
  if (fi < 0) return;
  const TPathFigureInfo f = info->Figures[fi];
  // The node before the first one of a figure is its last, as in a closed outline. After a Bezier
  // the previous node lies three places back, with the two control points between.
  int prev = Index == f.FirstNode                                ? f.LastNode
             : Index >= 1 && FPointTypes[Index - 1] == ptControl ? Index - 3
                                                                 : Index - 1;
  // The incoming segment is a Bezier when a control point follows Prev.
  bool prevCurve = prev >= 0 && prev < count - 2 && FPointTypes[prev + 1] == ptControl;
  bool indexCurve = Index < count - 2 && FPointTypes[Index + 1] == ptControl;
  RecordPointsAction();
  // When a figure loses its last node, the node before it takes over the end mark with the same
  // open or closed state.
  if (Index == f.LastNode && prev >= 0) FPointTypes[prev] = f.IsClosed ? ptEndNodeClose : ptEndNode;
  Invalidate();
  // Two Beziers merge into one that keeps the first control point of the incoming curve and the
  // second of the outgoing. With nodes at 0, 3 and 6, deleting 3 copies point 5 into 2 and then
  // removes 3 to 5.
  if (prevCurve && indexCurve && prev + 2 < count) FPoints[prev + 2] = FPoints[Index + 2];
  // An outgoing curve takes its two control points with it; otherwise only the node goes.
  ShiftPathPoints(FPoints, FPointTypes, Index, indexCurve ? -3 : -1);
  PointsChanged();
}

bool TFlexCurve::EditPoints(TPathEditFunc Func, const TSelectedArray& Selected, const TPathEditParams* Params) {
  return ChangePoints([&](TPointArray& points, TPointTypeArray& types) {
    return ApplyPathEdit(points, types, Selected, Params, Func);
  });
}

TPathEditFuncs TFlexCurve::EditPointsCaps(const TSelectedArray& Selected) {
  return QueryPathEditCaps(FPoints, FPointTypes, Selected);
}

bool TFlexCurve::FlattenPoints(float Curvature) {
  return ChangePoints([&](TPointArray& points, TPointTypeArray& types) {
    return FlattenPathPoints(points, types, GetPointsInfo(), Curvature);
  });
}

bool TFlexCurve::FindNearestPoint(const TPoint& Point, TNearestPoint& Nearest) {
  HitTestPath(FPoints, FPointTypes, Point, GetPointsInfo(), &Nearest, 0, false, true);
  return true;
}

bool TFlexCurve::FindNearestPathSegment(const TPoint& Point, int& FirstIndex, int& NextIndex, TNearestPoint* Nearest,
                                        bool ForInsert, bool ForSelect) {
  if (!LocatePathSegment(FPoints, FPointTypes, Point, ForInsert, GetPointsInfo(), Nearest, NextIndex, FirstIndex))
    return false;
  if (!ForSelect || !Nearest) return true;
  int scale = FOwner ? FOwner->Scale() : 100;
  // The reach grows with half the pen width, so a thick line can be hit across its whole stroke. A
  // tolerance of 4 with a pen of 6 gives 7, compared as 49 because the distance is squared.
  double limit = static_cast<double>(UnScaleValue(4, scale)) + FPenProp->ActiveWidth() / 2;
  return Nearest->MinSqrDist <= limit * limit;
}

void TFlexCurve::GetCurveContinueInfo(TCurveContinueInfo& Info) {
  TFlexControl::GetCurveContinueInfo(Info);
  Info.IsCurve = true;
  // -1 for a curve without points, which DoNotify checks for.
  Info.LastIndex = GetPointCount() - 1;
  Info.Continuable = true;
}

bool TFlexCurve::MovePathPoints(int Index, TPoint& Delta, const TSelectedArray& Selected, bool Smooth, bool Symmetric) {
  // The group must be open before the record is made, and it closes when the method returns.
  TPointsGroup group(FOwner);
  RecordPointsAction();
  return TFlexControl::MovePathPoints(Index, Delta, Selected, Smooth, Symmetric);
}

bool TFlexCurve::MovePathSegment(int FirstIndex, int NextIndex, double CurvePos, TPoint& Delta) {
  TPointsGroup group(FOwner);
  RecordPointsAction();
  return TFlexControl::MovePathSegment(FirstIndex, NextIndex, CurvePos, Delta);
}

TPoint TFlexCurve::GetDefaultLinkPoint(int Index) { return GetNode(Index); }

int TFlexCurve::GetDefaultLinkPointCount() { return NodeCount(); }

TPoint TFlexCurve::GetAnchorPoint() {
  TRect r = DocRect();
  // The first point in document coordinates, or the top-left corner when there are no points, and
  // then put through the owner's transformation.
  TPoint p = FPoints.empty() ? r.TopLeft() : AddPoints(FPoints[0], r.TopLeft());
  if (FOwner) FOwner->TransformPointIndirect(p);
  return p;
}

// ---- undo and the rectangle --------------------------------------------------------------

void TFlexCurve::RecordPointsAction() {
  // Without an owner or a history nothing is recorded and the edit still goes ahead.
  if (THistory* h = FOwner ? FOwner->History() : nullptr)
    h->RecordAction(HistoryActionClass<TPointsHistoryAction>(), this);
}

void TFlexCurve::PointsChanged() {
  // Set before the early return, so the path info is rebuilt even when the rest of the work is put
  // off.
  FCurveInfoChanged = true;
  // Inside an update the work waits for the outermost EndUpdate, which calls this method again.
  // FChanging stops the rectangle and IsSolid changes made below from coming back here.
  if (FUpdateCounter > 0 || FChanging || IsLoadingInOwner()) return;
  FChanging = true;
  TFinally done{[this] { FChanging = false; }};
  // The points record already holds the rectangle: the changes made here are not recorded.
  THistory* history = FOwner ? FOwner->History() : nullptr;
  if (history) history->DisableRecording();
  TFinally enable{[history] {
    if (history) history->EnableRecording();
  }};
  // During undo or redo of this curve the rectangle comes from the record and must not be measured
  // again.
  if (!Replaying()) {
    if (FPoints.empty()) {
      SetWidth(0);
      SetHeight(0);
      return;
    }
    TRect r;
    // Control points can lie outside the curve they shape, so a path with Beziers is measured
    // along the curve; for straight segments the extremes of the points are enough.
    if (GetPointsInfo()->IsCurve) {
      MeasurePathBounds(FPoints, FPointTypes, r, GetPointsInfo());
    } else {
      r = {FPoints[0].X, FPoints[0].Y, FPoints[0].X, FPoints[0].Y};
      for (const TPoint& p : FPoints) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
      }
    }
    // At least 1 each way, so a horizontal or vertical line still has an area.
    int w = std::max(r.Width(), 1), h = std::max(r.Height(), 1);
    // The points shift so that their bounds start at the origin, and the rectangle shifts the
    // opposite way. With Left at 100 and X running from -20 to 30, the points become 0 to 50, Left
    // 80 and the width 50.
    if (r.Left != 0 || r.Top != 0) {
      for (TPoint& p : FPoints) {
        p = SubtractPoints(p, r.TopLeft());
        if (p.X != 0 || p.Y != 0) FZeroPoints = false;
      }
    }
    // Position and size change as one update. The matching EndUpdate finds FChanging set and does
    // not start this method again.
    BeginUpdate();
    TFinally end{[this] { EndUpdate(); }};
    // Added in 64 bits and then clamped, so positions near the integer limits do not wrap round.
    SetLeft(ClampToInt(std::int64_t{Left()} + r.Left));
    SetTop(ClampToInt(std::int64_t{Top()} + r.Top));
    SetWidth(w);
    SetHeight(h);
  }
  const TPathInfo* info = GetPointsInfo();
  // IsSolid follows the last figure, whatever edit opened or closed it.
  FIsSolidProp->SetValue(!info->Figures.empty() && info->Figures.back().IsClosed);
  // Lowered before the notification, so that a handler may change the points again. Recording
  // stays disabled until the method returns.
  FChanging = false;
  DoNotify(fnEditPoints);
}

bool TFlexCurve::EndUpdate() {
  bool outermost = TFlexControl::EndUpdate();
  // Catches up on the point changes that PointsChanged put off while the update was running.
  if (outermost && !FChanging) PointsChanged();
  return outermost;
}

void TFlexCurve::DoNotify(TFlexNotify Notify) {
  // Handles a rectangle changed from outside by fitting the points to it. Changes that
  // PointsChanged makes itself are kept out by FChanging.
  if (Notify == fnRect && !Replaying() && !FPoints.empty() && FUpdateCounter == 0 && !IsLoadingInOwner() &&
      !FChanging) {
    // The first real size of a new curve: the last point, still at the origin, moves by width and
    // height, so the curve spans the rectangle from corner to corner. The call is virtual, so a
    // derived class applies its own rules to the move.
    if (FZeroPoints) {
      if (Width() > 0 && Height() > 0) {
        TCurveContinueInfo info;
        GetCurveContinueInfo(info);
        if (info.IsCurve && info.LastIndex >= 0 && info.LastIndex < GetPointCount() &&
            FPoints[info.LastIndex] == TPoint{}) {
          TPoint delta{Width(), Height()};
          MovePathPoints(info.LastIndex, delta, {}, false, false);
        }
        FZeroPoints = false;
      }
    } else if (FState.Has(fsResizing)) {
      // Each step scales the points saved at the start, not the current ones, so rounding errors
      // do not add up over a long drag. If the number of points has changed since, the step is
      // skipped.
      if (FResizePoints.size() == FPoints.size()) {
        double sx = ResizeRatio(Width(), FResizingRect.Width()), sy = ResizeRatio(Height(), FResizingRect.Height());
        for (std::size_t i = 0; i < FPoints.size(); ++i) FPoints[i] = Scaled(FResizePoints[i], sx, sy);
        PointsChanged();
      }
    } else if (!FSavedDocRect.IsEmpty() && FSavedDocRect != DocRect()) {
      double sx = FSavedDocRect.Width() == 0 ? 0.0 : static_cast<double>(Width()) / FSavedDocRect.Width();
      double sy = FSavedDocRect.Height() == 0 ? 0.0 : static_cast<double>(Height()) / FSavedDocRect.Height();
      // A plain move gives two ratios of 1 and needs no work, since points are relative to the
      // corner.
      if (sx != 1 || sy != 1) {
        for (TPoint& p : FPoints) p = Scaled(p, sx, sy);
        PointsChanged();
      }
    }
  }
  TFlexControl::DoNotify(Notify);
}

void TFlexCurve::StartResizing(const TRect& SelRect) {
  TFlexControl::StartResizing(SelRect);
  // The unscaled originals from which DoNotify works out every step of the resize.
  FResizePoints = FPoints;
}

void TFlexCurve::FinishResizing() {
  TFlexControl::FinishResizing();
  FResizePoints.clear();
}

void TFlexCurve::MirrorInResize(bool HMirror, bool VMirror) {
  TFlexControl::MirrorInResize(HMirror, VMirror);
  int w = FResizingRect.Width(), h = FResizingRect.Height();
  // Mirrors the saved points, not the current ones, so the next resize step shows the flip. In a
  // width of 100, X 30 becomes 70.
  for (TPoint& p : FResizePoints) {
    if (HMirror) p.X = ClampToInt(std::int64_t{w} - p.X);
    if (VMirror) p.Y = ClampToInt(std::int64_t{h} - p.Y);
  }
}

void TFlexCurve::DoTranslate(const TTranslateInfo& TranslateInfo) {
  ++FTranslateCount;
  TFinally lower{[this] { --FTranslateCount; }};
  // Link points are translated even when the curve has no points.
  TranslateLinkPoints(TranslateInfo);
  if (!FPoints.empty()) {
    RecordPointsAction();
    TRect r = DocRect();
    TTranslateInfo local = TranslateInfo;
    // The points are relative to the corner, so the centre must be too: a centre at (150,80) with
    // the corner at (100,50) becomes (50,30).
    local.Center = SubtractPoints(TranslateInfo.Center, r.TopLeft());
    for (TPoint& p : FPoints) p = TranslatePoint(p, local);
    PointsChanged();
  }
  // The brush gets the original information, with the centre still in document coordinates.
  FBrushProp->Translate(TranslateInfo);
}
