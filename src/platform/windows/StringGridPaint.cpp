// The string grid's painting: every visible cell through the per-cell draw hook, the grid lines
// in the GridLineWidth pixels after each cell, the area beyond the last cells in Color.
#include "platform/windows/StringGrid.h"

#include <algorithm>
#include <climits>

// Fills the client area with the control's colour, then paints the visible cells over it, so
// whatever lies past the last column or row keeps that first fill. PaintCells lists the visible
// columns and rows once, then takes each cell through grid lines, background, DrawCell and focus
// rectangle, in that order. DrawCell puts the stored text down before it calls OnDrawCell, so a
// handler paints over the default drawing.
void TStringGrid::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(ClientRect());
  PaintCells(ClientRect());
}

// Only Right and Bottom of Clip limit the work; the cells start at client position 0 whatever its
// Left and Top are.
void TStringGrid::PaintCells(const TRect& Clip) {
  TCanvas& canvas = Canvas();
  const TGridRect sel = Selection();
  const bool focused = Focused();
  const int lw = FGridLineWidth;
  // The visible rows and columns with their client positions.
  auto visible = [this, &Clip](bool horizontal) {
    std::vector<std::pair<int, int>> cells;
    int fixed = horizontal ? FFixedCols : FFixedRows;
    int count = horizontal ? FColCount : FRowCount;
    int first = horizontal ? FTopLeft.X : FTopLeft.Y;
    int limit = horizontal ? Clip.Right : Clip.Bottom;
    long long pos = 0;
    for (int i = 0; i < count && pos < limit; ++i) {
      // Jumps from the fixed cells to the first scrolled one: with 1 fixed column and FTopLeft.X
      // at 5 the indices run 0, 5, 6. The max keeps a smaller first index from repeating fixed
      // cells.
      if (i == fixed) i = std::max(first, fixed);
      // The jump can land past the last cell, which the loop condition has not yet checked.
      if (i >= count) break;
      cells.emplace_back(i, static_cast<int>(pos));
      // With extents of 64 and a line width of 1 the cells start at 0, 65 and 130.
      pos += Extent(horizontal, i) + FGridLineWidth;
    }
    return cells;
  };
  const auto cols = visible(true);
  const auto rows = visible(false);
  for (auto [r, y] : rows) {
    const int h = RowHeights(r);
    for (auto [c, x] : cols) {
      const int w = ColWidths(c);
      const TRect rect{x, y, x + w, y + h};
      const bool fixed = c < FFixedCols || r < FFixedRows;
      TGridDrawState state = 0;
      if (fixed) {
        state |= gdFixed;
      } else {
        if (c == FCurrent.X && r == FCurrent.Y && focused) state |= gdFocused;
        if (c >= sel.Left && c <= sel.Right && r >= sel.Top && r <= sel.Bottom) state |= gdSelected;
      }
      if (lw > 0) {
        bool vert = fixed ? (FOptions & goFixedVertLine) : (FOptions & goVertLine);
        bool horz = fixed ? (FOptions & goFixedHorzLine) : (FOptions & goHorzLine);
        canvas.Brush().SetColor(fixed ? clBlack : clSilver);
        // Both lines extend by lw past the cell's corner, so the square where they meet is filled
        // even when only one of them is on.
        if (vert) canvas.FillRect({rect.Right, rect.Top, rect.Right + lw, rect.Bottom + lw});
        if (horz) canvas.FillRect({rect.Left, rect.Bottom, rect.Right + lw, rect.Bottom + lw});
      }
      if (FDefaultDrawing) {
        // The focused cell keeps its normal colours within a selection, unless goDrawFocusSelected
        // or goRowSelect is set.
        bool highlight = (state & gdSelected) &&
                         (!(state & gdFocused) || (FOptions & (goDrawFocusSelected | goRowSelect)));
        canvas.Brush().SetColor(highlight ? clHighlight : fixed ? FFixedColor : Color());
        canvas.Font().SetColor(highlight ? clHighlightText : Font().Color());
        canvas.FillRect(rect);
      }
      DrawCell(c, r, rect, state);
      // Comes after DrawCell so that neither the text nor a handler covers the focus rectangle.
      if (FDefaultDrawing && (state & gdFocused) && !(FOptions & goRowSelect) && !FEditorMode)
        canvas.DrawFocusRect(rect);
    }
  }
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
  if (FDefaultDrawing) {
    const String& text = FStore.Text(ACol, ARow);
    if (!text.empty()) Canvas().TextRect(Rect, Rect.Left + 2, Rect.Top + 2, text);
  }
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, Rect, State);
}
