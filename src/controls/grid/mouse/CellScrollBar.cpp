// The scroll bar of scroll-bar cells: one vertical bar laid over the right edge of the
// scroll-bar cell under the mouse while its text is taller than the cell; moving it scrolls the
// cell's text.
#include "controls/grid/core/AdvStringGrid.h"

namespace {
constexpr int kCellScrollBarWidth = 17;
}  // namespace

TPoint TAdvStringGrid::GetCellScrollRange(int ACol, int ARow) {
  if (!IsScrollBarCell(ACol, ARow)) return {-1, -1};
  const TGridCoord b = GetBaseCell(ACol, ARow);
  const TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  return {g->CellAngle, g->CellErrFrom};
}

void TAdvStringGrid::TrackCellScrollBar(int ACol, int ARow) {
  const int rc = RealColIndex(ACol);
  if (!IsScrollBarCell(rc, ARow)) {
    HideCellScrollBar();
    return;
  }
  const TRect R = CellRectEx(ACol, ARow);
  const TPoint range = GetCellScrollRange(rc, ARow);
  if (range.X >= range.Y) {
    HideCellScrollBar();
    return;
  }
  const int line = GridLineWidth();
  const int left = R.Right - kCellScrollBarWidth - line, top = R.Top + line;
  if (FCellScrollBar && FCellScrollBar->Visible() && FCellScrollBar->Left() == left && FCellScrollBar->Top() == top)
    return;
  if (!FCellScrollBar) {
    FCellScrollBar = std::make_unique<TScrollBar>();
    FCellScrollBar->SetKind(sbVertical);
    FCellScrollBar->SetParent(this);
    FCellScrollBar->OnChange = [this](TScrollBar* Bar) {
      const TGridCoord c = FScrollBarCell;
      if (c.X < 0) return;
      const int real = RealColIndex(c.X);
      SetCellScrollPos(real, c.Y, Bar->Position());
      DoScrollCell(real, c.Y, Bar->Position(), Bar->Min(), Bar->Max());
    };
  }
  // The bar serves no cell while it is set up, so its changes write nothing.
  FScrollBarCell = {-1, -1};
  FCellScrollBar->SetPageSize(range.X);
  FCellScrollBar->SetMin(0);
  FCellScrollBar->SetMax(range.Y);
  FCellScrollBar->SetBounds(left, top, kCellScrollBarWidth, R.Height() - 2 * line);
  FCellScrollBar->SetPosition(GetCellScrollPos(rc, ARow));
  FScrollBarCell = {ACol, ARow};
  FCellScrollBar->Show();
}

void TAdvStringGrid::HideCellScrollBar() {
  if (FCellScrollBar) FCellScrollBar->Hide();
  FScrollBarCell = {-1, -1};
}
