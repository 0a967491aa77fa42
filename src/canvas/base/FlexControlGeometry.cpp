// TFlexControl: link points, turning and mirroring, and the state of a resize drag.
#include "canvas/base/FlexControl.h"

#include "canvas/base/Finally.h"
#include "canvas/base/FlexTranslate.h"
#include "platform/runtime/MathUtils.h"

#include <algorithm>

namespace {
// True while the owner's history is processing an action whose source is this control. The link
// point updates below skip themselves then; a control without an owner or history is never
// replaying.
bool Replaying(const TFlexControl* Control) {
  THistory* h = Control->Owner() ? Control->Owner()->History() : nullptr;
  return h && h->InProcess() && h->InProcessSource() == Control;
}

// Maps a coordinate from a range starting at From to one starting at To. With k = 2, From = 10 and
// To = 30, the value 35 gives Round(2 * 25) + 30 = 80.
int ScaleAxis(double k, int Value, int From, int To) {
  return static_cast<int>(Round(k * (static_cast<double>(Value) - From)) + To);
}

// An old size of 0 yields ratio 0 instead of a division by zero, so ScaleAxis then puts each point
// on the new left or top edge.
double Ratio(int NewSize, int OldSize) { return OldSize == 0 ? 0.0 : static_cast<double>(NewSize) / OldSize; }
}  // namespace

// ---- link points -------------------------------------------------------------------------

int TFlexControl::AddLinkPoint(TPoint* Point) {
  // The list holds the caller's pointers, not copies, so a registered point must outlive its
  // entry. Adding the same address again returns its existing index and sends no notification.
  if (!FLinkPoints) FLinkPoints = std::make_unique<std::vector<TPoint*>>();
  int index = IndexOfLinkPoint(Point);
  if (index >= 0) return index;
  FLinkPoints->push_back(Point);
  DoNotify(fnLinkPoints);
  return LinkPointCount() - 1;
}

// Compares addresses, not coordinates: two distinct points at the same place are separate entries.
int TFlexControl::IndexOfLinkPoint(const TPoint* Point) const {
  if (!FLinkPoints) return -1;
  auto it = std::find(FLinkPoints->begin(), FLinkPoints->end(), Point);
  return it == FLinkPoints->end() ? -1 : static_cast<int>(it - FLinkPoints->begin());
}

void TFlexControl::DeleteLinkPoint(int Index) {
  if (Index < 0 || Index >= LinkPointCount()) RaiseListIndexError(Index);
  FLinkPoints->erase(FLinkPoints->begin() + Index);
  // An emptied list is released, returning to the null state that IndexOfLinkPoint and
  // AddLinkPoint test for.
  if (FLinkPoints->empty()) FLinkPoints.reset();
  DoNotify(fnLinkPoints);
}

void TFlexControl::RemoveLinkPoint(const TPoint* Point) {
  int index = IndexOfLinkPoint(Point);
  if (index >= 0) DeleteLinkPoint(index);
}

TPoint TFlexControl::GetLinkPoint(int Index) const {
  if (Index < 0 || Index >= LinkPointCount()) RaiseListIndexError(Index);
  return *(*FLinkPoints)[Index];
}

void TFlexControl::SetLinkPoint(int Index, const TPoint& Value) {
  if (Index < 0 || Index >= LinkPointCount()) RaiseListIndexError(Index);
  *(*FLinkPoints)[Index] = Value;
  DoNotify(fnLinkPoints);
}

void TFlexControl::TranslateLinkPoints(const TTranslateInfo& TranslateInfo) {
  if (LinkPointCount() == 0 || Replaying(this)) return;
  // SetLinkPoint notifies for each point, so the loop is bracketed as one update, which TFinally
  // closes even on an exception.
  BeginUpdate();
  TFinally end{[this] { EndUpdate(); }};
  for (int i = 0; i < LinkPointCount(); ++i) SetLinkPoint(i, TranslatePoint(GetLinkPoint(i), TranslateInfo));
}

void TFlexControl::TransformLinkPoints(const TRect& OldBounds, const TRect& NewBounds) {
  if (LinkPointCount() == 0 || OldBounds == NewBounds || Replaying(this)) return;
  BeginUpdate();
  TFinally end{[this] { EndUpdate(); }};
  // During a drag the points are scaled from the positions saved by StartResizing, so rounding
  // does not build up from step to step. If the number of points has changed since, the current
  // points and OldBounds serve instead.
  bool fromResize = FState.Has(fsResizing) && FResizingLinkPoints.size() == static_cast<size_t>(LinkPointCount());
  const TRect& from = fromResize ? FResizingRect : OldBounds;
  double sx = Ratio(NewBounds.Width(), from.Width()), sy = Ratio(NewBounds.Height(), from.Height());
  for (int i = 0; i < LinkPointCount(); ++i) {
    TPoint p = fromResize ? FResizingLinkPoints[i] : GetLinkPoint(i);
    *(*FLinkPoints)[i] = {ScaleAxis(sx, p.X, from.Left, NewBounds.Left), ScaleAxis(sy, p.Y, from.Top, NewBounds.Top)};
  }
  FLinkPointsChanged = true;
}

// ---- turning and mirroring ---------------------------------------------------------------

void TFlexControl::Translate(const TTranslateInfo& TranslateInfo) {
  // Runs before anything turns, while the control still has its old rectangle.
  Invalidate();
  // Children turn before their parent because a group's DoTranslate measures the children in their
  // turned positions.
  for (int i = 0; i < Count(); ++i) FControls[i]->Translate(TranslateInfo);
  DoTranslate(TranslateInfo);
}

void TFlexControl::DoTranslate(const TTranslateInfo& TranslateInfo) {
  ++FTranslateCount;
  TFinally lower{[this] { --FTranslateCount; }};
  SetDocRect(TranslateRect(DocRect(), TranslateInfo));
  TranslateLinkPoints(TranslateInfo);
}

void TFlexControl::BeginSelectionTransformation() { FSavedDocRect = DocRect(); }

// ---- resize drag -------------------------------------------------------------------------

void TFlexControl::StartResizing(const TRect& SelRect) {
  // A repeated call keeps the first snapshot, so the drag's starting geometry is not overwritten
  // by a later one.
  if (FState.Has(fsResizing)) return;
  FState.Include(fsResizing);
  // The rectangle and the link points are both stored relative to the selection's corner;
  // FResizingTopLeft keeps that corner for converting back.
  FResizingRect = DocRect().Offset(-SelRect.Left, -SelRect.Top);
  FResizingTopLeft = SelRect.TopLeft();
  FResizingLinkPoints.clear();
  for (int i = 0; i < LinkPointCount(); ++i) {
    TPoint p = GetLinkPoint(i);
    FResizingLinkPoints.push_back({p.X - SelRect.Left, p.Y - SelRect.Top});
  }
  for (TFlexControl* c : FControls) c->StartResizing(SelRect);
}

void TFlexControl::FinishResizing() {
  if (!FState.Has(fsResizing)) return;
  FResizingLinkPoints.clear();
  for (TFlexControl* c : FControls) c->FinishResizing();
  FState.Exclude(fsResizing);
}

void TFlexControl::MirrorInResize(bool HMirror, bool VMirror) {
  if (!FState.Has(fsResizing)) return;
  for (TPoint& p : FResizingLinkPoints) {
    // Reflects about the middle of the starting rectangle: with edges 10 and 110, a point at 35
    // goes to 85. Only the snapshot changes; TransformLinkPoints carries the result to the real
    // points.
    if (HMirror) p.X = FResizingRect.Left + FResizingRect.Right - p.X;
    if (VMirror) p.Y = FResizingRect.Top + FResizingRect.Bottom - p.Y;
  }
}
