// TFlexGroup: bounds that follow the children, moves that carry link points along, proportional
// resizing and turning of the whole group.
#include "canvas/base/FlexGroup.h"

#include "canvas/base/ControlWalk.h"
#include "canvas/base/Finally.h"
#include "platform/runtime/MathUtils.h"

namespace {
// The children's rectangles in the group's coordinates, united; with Widen, every child after
// the first counts at least 1 wide and 1 high.
TRect ChildrenUnion(const TFlexControl& Group, bool Widen) {
  TRect u;
  for (int i = 0; i < Group.Count(); ++i) {
    TFlexControl* c = Group.GetControl(i);
    TRect r = Bounds(c->Left(), c->Top(), c->Width(), c->Height());
    // The first child seeds the union as it is, so the default rectangle never takes part.
    if (i == 0) {
      u = r;
      continue;
    }
    // A vertical line at Left 50 with no width counts as 50 to 51.
    if (Widen && r.Width() == 0) r.Right = r.Left + 1;
    if (Widen && r.Height() == 0) r.Bottom = r.Top + 1;
    u = UnionRect(u, r);
  }
  return u;
}

int Scaled(int Value, double k) { return static_cast<int>(Round(Value * k)); }
}  // namespace

void TFlexGroup::ControlCreate() {
  // PaintSubtree then skips the group's own Paint and draws only the children.
  FNonVisual = true;
  TFlexControl::ControlCreate();
  SetVisible(true);
}

// Lets the property handlers and Translate stand back while the history works on this group, so
// they do not start further moves or resizes of the descendants.
bool TFlexGroup::ReplayedByHistory() const {
  THistory* h = FOwner ? FOwner->History() : nullptr;
  return h && h->InProcess() && h->InProcessSource() == this;
}

bool TFlexGroup::IsPointInside(int PaintX, int PaintY) {
  // Tests the last child first, the reverse of the painting order. The gaps between children do
  // not count as inside.
  for (int i = Count() - 1; i >= 0; --i)
    if (FControls[i]->IsPointInside(PaintX, PaintY)) return true;
  return false;
}

TRect TFlexGroup::GetRefreshRect(int RefreshX, int RefreshY) {
  TRect r = TFlexControl::GetRefreshRect(RefreshX, RefreshY);
  for (TFlexControl* c : FControls) r = UnionRect(r, c->GetRefreshRect(RefreshX + c->Left(), RefreshY + c->Top()));
  return r;
}

// Carries out the bounds refresh that RefreshBounds put off while grouping or ungrouping was in
// progress.
bool TFlexGroup::EndGroupUngroup() {
  bool ended = TFlexControl::EndGroupUngroup();
  if (ended && FNeedRefreshBounds) {
    FNeedRefreshBounds = false;
    RefreshBounds();
  }
  return ended;
}

void TFlexGroup::ShiftChildren(int DX, int DY) {
  for (int i = 0; i < Count(); ++i) {
    TFlexControl* c = FControls[i];
    // Left and Top change within one update of the child.
    c->BeginUpdate();
    TFinally end{[c] { c->EndUpdate(); }};
    c->SetLeft(c->Left() + DX);
    c->SetTop(c->Top() + DY);
  }
}

void TFlexGroup::RefreshBounds() {
  if (FBoundsChanging || FGroupMove) return;
  if (FGroupUngroupLevel > 0) {
    FNeedRefreshBounds = true;
    return;
  }
  // Blocks re-entry while the children shift, and tells PropBeforeChanged that the size set below
  // follows the children and must not rescale them.
  FBoundsChanging = true;
  TFinally done{[this] { FBoundsChanging = false; }};
  THistory* h = FOwner ? FOwner->History() : nullptr;
  // While the history replays a change of a direct child, the group leaves its own rectangle
  // alone.
  if (h && h->InProcess())
    if (auto* source = dynamic_cast<TFlexControl*>(h->InProcessSource()); source && source->Parent() == this) return;
  if (Count() == 0) return;  // nothing to unite: the rectangle stays
  TRect u = ChildrenUnion(*this, true);
  TRect d = DocRect();
  // Brings the children's union back to the origin and moves the group the other way, so the
  // children stay in place in the document. With the group at 100 and the union from 20 to 80, the
  // children shift by -20 and the group spans 120 to 180.
  if (u.Left != 0 || u.Top != 0) {
    ShiftChildren(-u.Left, -u.Top);
    d = d.Offset(u.Left, u.Top);
    u = u.Offset(-u.Left, -u.Top);
  }
  SetDocRect({d.Left, d.Top, d.Left + u.Right, d.Top + u.Bottom});
}

void TFlexGroup::PropBeforeChanged(TObject* Sender, TCustomProp* Prop) {
  if (!ReplayedByHistory()) {
    // Has to be read before the change: MoveLinkedDescendants derives the distance from the old
    // and the new rectangle.
    if ((Prop == FLeftProp || Prop == FTopProp) && !FGroupMove) FOldDocRect = DocRect();
    // Only a size set directly starts a group resize; a drag, a bounds refresh and a turn are
    // excluded. StartResizing must record the descendants before the new size arrives, and
    // ResizeDescendants uses that record afterwards.
    if ((Prop == FWidthProp || Prop == FHeightProp) && !FState.Has(fsResizing) && !FBoundsChanging &&
        FTranslateCount == 0) {
      FGroupResize = true;
      StartResizing(DocRect());
    }
  }
  TFlexControl::PropBeforeChanged(Sender, Prop);
}

void TFlexGroup::PropChanged(TObject* Sender, TCustomProp* Prop) {
  TFlexControl::PropChanged(Sender, Prop);
  if (ReplayedByHistory()) return;
  if ((Prop == FLeftProp || Prop == FTopProp) && !FGroupMove && (!FParent || FParent->FGroupUngroupLevel == 0))
    MoveLinkedDescendants();
  if ((Prop == FWidthProp || Prop == FHeightProp) && FGroupResize) ResizeDescendants();
}

void TFlexGroup::MoveLinkedDescendants() {
  // Keeps RefreshBounds from running while the descendants are being notified.
  FGroupMove = true;
  TFinally done{[this] { FGroupMove = false; }};
  TRect now = DocRect();
  TPassControlRec rec;
  TFinally end{[&rec] { PassControlsEnd(rec); }};
  PassControlsBegin(this, rec);
  for (TFlexControl* c = PassControlsNext(rec); c; c = PassControlsNext(rec)) {
    if (c->LinkPointCount() == 0) continue;
    c->BeginUpdate();
    TFinally endUpdate{[c] { c->EndUpdate(); }};
    // Descendants are placed relative to their parent, so their own Left and Top do not change.
    // Their saved bounds are set back by the distance instead: a group going from 100 to 130
    // shifts them by -30 before fnRect is sent.
    c->FLinkSavedBounds = c->FLinkSavedBounds.Offset(FOldDocRect.Left - now.Left, FOldDocRect.Top - now.Top);
    c->DoNotify(fnRect);
  }
}

void TFlexGroup::ResizeDescendants() {
  // Runs on the early return as well, so the state opened in PropBeforeChanged is closed in each
  // case.
  TFinally done{[this] {
    FGroupResize = false;
    FinishResizing();
  }};
  // A starting width or height of 0 gives no ratio to scale by.
  if (Count() == 0 || FResizingRect.Width() == 0 || FResizingRect.Height() == 0) return;
  double sx = static_cast<double>(Width()) / FResizingRect.Width();
  double sy = static_cast<double>(Height()) / FResizingRect.Height();
  TPassControlRec rec;
  TFinally end{[&rec] { PassControlsEnd(rec); }};
  PassControlsBegin(this, rec);
  for (TFlexControl* c = PassControlsNext(rec); c; c = PassControlsNext(rec)) {
    const TRect& r = c->ResizingRect();
    // Edges are scaled rather than sizes, so children that shared an edge still share it after
    // rounding. When the group grows from 200 to 300, a child from 40 to 100 becomes 60 to 150,
    // counted from the corner that the next line adds back.
    TRect n{Scaled(r.Left, sx), Scaled(r.Top, sy), Scaled(r.Right, sx), Scaled(r.Bottom, sy)};
    c->SetDocRectValue(n.Offset(c->ResizingTopLeft().X, c->ResizingTopLeft().Y));
  }
}

void TFlexGroup::Translate(const TTranslateInfo& TranslateInfo) {
  if (ReplayedByHistory()) return;
  if (TranslateInfo.Mirror && FWidthProp->Style().Has(psReadOnly)) return;
  if (TranslateInfo.Rotate == 180 && FHeightProp->Style().Has(psReadOnly)) return;
  bool pending;
  TRect saved;
  {
    BeginUpdate();
    TFinally end{[this] { EndUpdate(); }};
    saved = FSavedDocRect;
    TFlexControl::Translate(TranslateInfo);
    // The rectangle change is withheld from the first EndUpdate and handed to a second update,
    // together with the FSavedDocRect from before the turn. Both variables live outside the block
    // because they are needed after that first EndUpdate.
    pending = FRectChanged;
    FRectChanged = false;
  }
  if (!pending) return;
  BeginUpdate();
  TFinally end{[this] { EndUpdate(); }};
  FSavedDocRect = saved;
  FRectChanged = true;
}

void TFlexGroup::DoTranslate(const TTranslateInfo& TranslateInfo) {
  // The counter also keeps the new size from rescaling the children, which are turned already.
  ++FTranslateCount;
  // The former value is restored at the end rather than false, in case the flag was already set by
  // a caller.
  bool wasChanging = FBoundsChanging;
  FBoundsChanging = true;  // the children's shifts below must not refresh the bounds midway
  TFinally lower{[this, wasChanging] {
    --FTranslateCount;
    FBoundsChanging = wasChanging;
  }};
  TRect d = DocRect();
  // The children have been turned by now, so their union gives the group's new size; it is
  // measured without widening.
  TRect u = ChildrenUnion(*this, false);
  ShiftChildren(-u.Left, -u.Top);
  // Offsetting by the old corner makes up for the shift of the children. With the group at 100 and
  // a union from -50 to 50, the children shift by 50 and the group spans 50 to 150.
  SetDocRect(u.Offset(d.Left, d.Top));
  TranslateLinkPoints(TranslateInfo);
}
