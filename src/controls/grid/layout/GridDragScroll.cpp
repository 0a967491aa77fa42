// Scrolling while something is dragged over the margins of the grid, and the glide after a quick
// touch-style drag.
#include "controls/grid/core/AdvStringGrid.h"

// Scrolls the grid from timers. DragOver turns the pointer's place into direction bits and keeps a
// timer alive while any is set; DragScrollStep moves one row or column per tick in those
// directions. The glide runs on its own timer and ends after a fixed number of steps.
void TAdvStringGrid::StopDragScroll() { FDragScrollTimer.reset(); }

void TAdvStringGrid::DragOver(TObject*, int X, int Y, TDragState State, bool&) {
  if (!DragScrollOptions.Active) {
    StopDragScroll();
    return;
  }
  const bool wasEmpty = FDragScrollDirection == 0;
  FDragScrollDirection = 0;
  if (State == dsDragLeave) {
    StopDragScroll();
    return;
  }
  const TDragScrollMargins& m = DragScrollOptions.Margins;
  // Vertical and horizontal bits combine, so a corner scrolls both ways. Where margins overlap in
  // a small grid, top wins over bottom and left over right.
  if (Y < m.TopMargin)
    FDragScrollDirection |= dsdUp;
  else if (Y > Height() - m.BottomMargin)
    FDragScrollDirection |= dsdDown;
  if (X < m.LeftMargin)
    FDragScrollDirection |= dsdLeft;
  else if (X > Width() - m.RightMargin)
    FDragScrollDirection |= dsdRight;
  const unsigned initial = static_cast<unsigned>(std::max(0, DragScrollOptions.Delays.InitialDelay));
  if (FDragScrollDirection == 0) {
    StopDragScroll();
  } else if (!FDragScrollTimer) {
    FDragScrollTimer = std::make_unique<TTimer>();
    FDragScrollTimer->SetInterval(initial);
    FDragScrollTimer->OnTimer = [this](TTimer*) { DragScrollStep(); };
    FDragScrollTimer->SetEnabled(true);
  } else if (!wasEmpty && FDragScrollTimer->Interval() != initial) {
    FDragScrollTimer->SetInterval(initial);
  }
}

void TAdvStringGrid::DragScrollStep() {
  if (!DragScrollOptions.Active) {
    StopDragScroll();
    return;
  }
  if (FDragScrollTimer)
    FDragScrollTimer->SetInterval(static_cast<unsigned>(std::max(0, DragScrollOptions.Delays.RepeatDelay)));
  TDragScrollDirection d = FDragScrollDirection;
  if (OnDragScroll) {
    bool canScroll = true;
    // The handler gets a copy of the directions, so its changes last for this step; a refusal
    // skips the step while the timer runs on.
    OnDragScroll(this, TopRow(), LeftCol(), d, canScroll);
    if (!canScroll) return;
  }
  if ((d & dsdUp) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  // Stops once the last row is in view.
  if ((d & dsdDown) && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
  if ((d & dsdLeft) && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
  if ((d & dsdRight) && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
}

void TAdvStringGrid::StartGlide(int Step) {
  FGlideStep = Step < 0 ? -1 : 1;
  // Ten steps of one row at 10 ms, about a tenth of a second; a new start resets the count.
  FGlideSteps = 10;
  FGlideTimer.OnTimer = [this](TTimer*) { GlideStep(); };
  FGlideTimer.SetInterval(10);
  FGlideTimer.SetEnabled(true);
}

void TAdvStringGrid::GlideStep() {
  if (FGlideSteps <= 0) {
    FGlideTimer.SetEnabled(false);
    return;
  }
  const int top = TopRow() + FGlideStep;
  if (top >= FixedRows() && top <= RowCount() - 1) SetTopRow(top);
  // Counted even when the row was out of range, so a glide against the edge still ends.
  if (--FGlideSteps == 0) FGlideTimer.SetEnabled(false);
}
