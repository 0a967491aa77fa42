// Auto-sizing of columns and rows to their cells, a row sized to a number of lines, the line
// count of a row, the start point of rotated text and the repaint of a cell range.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/AdvUtil.h"
#include "controls/grid/cells/CellGraphic.h"
#include "platform/gdi/DrawText.h"

#include <algorithm>
#include <cmath>

namespace {

// Measures cell texts and graphics and turns the largest into column widths and row heights, held
// to the grid's minimum and maximum sizes. The fitting loops walk displayed columns and translate
// each with RealColIndex: cell contents are read by the real index, while widths are set by the
// displayed one. AutoSizeColumn and AutoSizeRow build on FitColumnWidth and FitRowHeight, whereas
// AutoSizeCells measures columns and rows together in its own loop. The remaining methods size a
// row by a line count, place rotated text, scale fonts and repaint a range.
const TCellGraphic* GraphicAt(const TBaseGrid& Grid, int ACol, int ARow) {
  return dynamic_cast<const TCellGraphic*>(Grid.GraphicObjects(ACol, ARow));
}

bool IsKind(const TCellGraphic* G, std::initializer_list<TCellType> Kinds) {
  return G && std::find(Kinds.begin(), Kinds.end(), G->CellType) != Kinds.end();
}

// The block the cell belongs to spans more than one column (row).
bool MergedAcross(const TBaseGrid& Grid, int ACol, int ARow, bool Horizontal) {
  // The span is read at the base cell, so that each cell of a merged block gives the same answer.
  const TGridCoord b = Grid.GetBaseCell(ACol, ARow);
  const TGridSpan s = Grid.GetCellSpan(b.X, b.Y);
  return (Horizontal ? s.X : s.Y) > 0;
}

}  // namespace

int TAdvStringGrid::GetCellHorzMargin() const { return 2 * CellTextOffset.X; }
int TAdvStringGrid::GetCellVertMargin() const { return 2 * CellTextOffset.Y; }

void TAdvStringGrid::FitColumnWidth(int ACol, bool GrowOnly) {
  if (ACol < 0 || ACol >= ColCount()) return;
  // Rows default to the whole column; arNormal leaves out fixed rows and footers, arFixed measures
  // the fixed rows alone.
  int first = 0, last = RowCount() - 1;
  if (ColumnSize.Rows == arNormal) {
    first = FixedRows();
    last = RowCount() - FixedFooters() - 1;
  } else if (ColumnSize.Rows == arFixed) {
    last = FixedRows() - 1;
  }
  const int rc = RealColIndex(ACol);
  int m = 0;
  for (int r = first; r <= last; ++r) {
    // A cell merged over several columns has their joint width for its text, so it must not widen
    // this one.
    if (MergedAcross(*this, rc, r, true)) continue;
    const TPoint g = AutoSizeGraphicSize(rc, r, 0);
    TPoint t;
    CalcCellTextSize(rc, r, false, false, t);
    int w = g.X + t.X;
    if (FilterDropDownAuto && r == FilterDropDownRow && GetColumnFilterValues(rc)) w += 12;
    if (SortSettings.Show() && r == SortSettings.Row() && SortSettings.Column == ACol) w += 10;
    const TCellGraphic* graphic = GraphicAt(*this, rc, r);
    // A haFull graphic replaces the text's width, and most of the margin added after the loop is
    // taken off beforehand. Graphic 100, offset 2, line width 1: 100 - 2 - 2 - 2 = 94, and then 4
    // + 94 + 2 + 2 = 102.
    if (graphic && graphic->CellHAlign == haFull) w = g.X - 2 * GridLineWidth() - CellTextOffset.X - 2;
    m = std::max(m, w);
  }
  int width = GetCellHorzMargin() + m + 2 * GridLineWidth() + 2;
  // Tested before the event, so a column that is already wide enough raises none.
  if (GrowOnly && ColWidths(ACol) >= width) return;
  if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, width);
  // Clamped after the handler has run, so the limits also hold for a width it has changed.
  SetColWidths(ACol, ClampToLimits(width, MinColWidth, MaxColWidth));
}

void TAdvStringGrid::AutoSizeColumn(int ACol, int AddSize) {
  FitColumnWidth(ACol, false);
  // FitColumnWidth ignores a bad index, but ColWidths is read here, so the range is tested again.
  // The sum is clamped anew because the fitted width may already be at a limit.
  if (AddSize != 0 && ACol >= 0 && ACol < ColCount())
    SetColWidths(ACol, ClampToLimits(ColWidths(ACol) + AddSize, MinColWidth, MaxColWidth));
}

void TAdvStringGrid::AutoSizeColumns(bool IncludeFixed, int AddSize) {
  const int first = IncludeFixed ? 0 : FixedCols();
  const int last = IncludeFixed ? ColCount() - 1 : ColCount() - FixedRightCols() - 1;
  for (int c = first; c <= last; ++c) {
    // Passes 0 so that AddSize is added once, by the next line.
    AutoSizeColumn(c, 0);
    if (AddSize != 0) SetColWidths(c, ClampToLimits(ColWidths(c) + AddSize, MinColWidth, MaxColWidth));
  }
}

void TAdvStringGrid::FitRowHeight(int ARow, bool GrowOnly, int AddSize) {
  if (ARow < 0 || ARow >= RowCount()) return;
  // Taken before the height changes; compared afterwards to tell whether the growth pushed rows
  // out of view during typing.
  const bool allVisibleBefore = TopRow() == FixedRows() && FixedRows() + VisibleRowCount() >= RowCount();
  int m = 0;
  for (int c = 0; c < ColCount(); ++c) {
    const int rc = RealColIndex(c);
    if (MergedAcross(*this, rc, ARow, false)) continue;
    TPoint t;
    CalcCellTextSize(rc, ARow, WordWrap(), false, t);
    int th = t.Y;
    int gh = AutoSizeGraphicSize(rc, ARow, AddSize).Y;
    const TCellGraphic* graphic = GraphicAt(*this, rc, ARow);
    // A vaFull graphic takes its height from the row, so it adds nothing beside text; alone it
    // asks for the default height.
    if (graphic && graphic->CellVAlign == vaFull) gh = th > 0 ? 0 : DefaultRowHeight();
    if (IsKind(graphic, {ctDataCheckBox, ctVirtCheckBox}) && gh > 0) th = 0;
    int h = th + gh;
    // Covered cells of a merged block add no height; the block's base cell stands for it.
    if (!IsBaseCell(rc, ARow)) h = 0;
    // Comes last to override the sums above: these kinds count as one default row height whatever
    // their text.
    if (IsKind(graphic, {ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRadioButton})) h = DefaultRowHeight();
    m = std::max(m, h);
  }
  // Text 16 high, offset 2, line width 1: 4 + 16 + 2 = 22.
  const int height = GetCellVertMargin() + m + 2 * GridLineWidth();
  if (!(GrowOnly && RowHeights(ARow) >= height))
    SetRowHeights(ARow, ClampToLimits(height, MinRowHeight, MaxRowHeight));
  const bool allVisibleAfter = TopRow() == FixedRows() && FixedRows() + VisibleRowCount() >= RowCount();
  if (SizeWhileTyping.Height && EditorMode() && allVisibleBefore && !allVisibleAfter) {
    // The grow scrolled the grid: the edit restarts on the current cell, caret at the end.
    BeginCellEdit();
    if (TCustomEdit* editor = GetInplaceEditor())
      editor->SetSelStart(static_cast<int>(editor->Text().size()));
  }
}

void TAdvStringGrid::AutoSizeRow(int ARow, int AddSize) {
  FitRowHeight(ARow, false, AddSize);
  if (AddSize != 0 && ARow >= 0 && ARow < RowCount())
    SetRowHeights(ARow, ClampToLimits(RowHeights(ARow) + AddSize, MinRowHeight, MaxRowHeight));
}

void TAdvStringGrid::AutoSizeCells(bool IncludeFixed, int ExtraWidth, int ExtraHeight) {
  const int firstCol = IncludeFixed ? 0 : FixedCols();
  const int firstRow = IncludeFixed ? 0 : FixedRows();
  BeginUpdate();
  try {
    for (int c = firstCol; c < ColCount(); ++c) {
      const int rc = RealColIndex(c);
      // Starting from 0 and not from the present width lets a column shrink to its widest cell. A
      // column whose cells are all merged across keeps its width.
      int w = 0;
      for (int r = firstRow; r < RowCount(); ++r) {
        const TPoint g = AutoSizeGraphicSize(rc, r, 0);
        TPoint t;
        CalcCellTextSize(rc, r, false, false, t);
        int x = t.X + g.X + ExtraWidth + CellTextOffset.X;
        int y = t.Y + g.Y + ExtraHeight + CellTextOffset.Y;
        if (!MergedAcross(*this, rc, r, true) && w < x) {
          x = ClampToLimits(x, MinColWidth, MaxColWidth);
          // Tested again after clamping: once the column stands at its maximum, wider texts cause
          // no further width changes.
          if (w < x) {
            SetColWidths(c, x);
            w = x;
          }
        }
        // Compared with the present height, so rows only grow here, unlike columns.
        if (!MergedAcross(*this, rc, r, false) && RowHeights(r) < y) {
          y = ClampToLimits(y, MinRowHeight, MaxRowHeight);
          if (RowHeights(r) < y) SetRowHeights(r, y);
        }
      }
    }
  } catch (...) {
    // BeginUpdate needs its matching EndUpdate on the failing path too, before the exception goes
    // on.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TAdvStringGrid::SizeRowToLines(int ARow, int Lines, int Extra) {
  if (ARow < 0 || ARow >= RowCount()) return;
  TCanvas& canvas = Canvas();
  TFont saved;
  // GetCellFont writes into the canvas's own font, so that is kept here and put back after
  // measuring.
  saved.Assign(canvas.Font());
  TBrush brush;
  GetCellFont(FixedCols(), RealColIndex(FixedCols()), ARow, brush, canvas.Font(), 0);
  TRect probe{0, 0, 4096, 20};
  // DT_CALCRECT measures without drawing; one line in the font of the first unfixed column stands
  // for all.
  const int h = DrawText(canvas.RequireTextHandle(), u"gh", probe, DT_CALCRECT | DT_SINGLELINE);
  canvas.Font().Assign(saved);
  // Each line gets 2 extra: 3 lines of height 13 with Extra 4 make 4 + 3 x 15 = 49, and the text
  // offset comes on top.
  SetRowHeights(ARow, ClampToLimits(Extra + Lines * (h + 2), MinRowHeight, MaxRowHeight) + CellTextOffset.Y);
}

int TAdvStringGrid::GetRowLineCount(int ARow) {
  if (ColCount() == 0 || !Multilinecells) return 1;
  int n = 1;
  // The cell with the most lines decides; the result is at least 1.
  for (int c = 0; c < ColCount(); ++c) n = std::max(n, CountTextLines(Cells(RealColIndex(c), ARow), true));
  return n;
}

void TAdvStringGrid::GetRotatedTextRect(TRect& R, int Angle, int VAlign, int HAlign, const String& Text) {
  const TSize ext = Canvas().TextExtent(Text);
  const int W = ext.cx, H = ext.cy;
  R = {R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
  const double t = Angle * 3.14159265358979323846 / 180.0;
  // The text's width and height projected on both axes: e + c is the width of the box around the
  // rotated text, a + b its height. At 90 degrees, a 40 by 10 text gives a = 0, b = 40, c = 10, e
  // = 0, a box 10 wide and 40 high.
  const int a = std::abs(static_cast<int>(std::cos(t) * H));
  const int b = std::abs(static_cast<int>(std::sin(t) * W));
  const int c = std::abs(static_cast<int>(std::sin(t) * H));
  const int e = std::abs(static_cast<int>(std::cos(t) * W));
  int dx, dy;
  // dx and dy lead from the box's top left corner to the text's start point, by quadrant. At 90
  // degrees they are 0 and 40, the bottom left, from where the text runs upwards. Angles are
  // expected from 0 to 360.
  if (Angle <= 90) {
    dx = 0;
    dy = b;
  } else if (Angle <= 180) {
    dx = e;
    dy = a + b;
  } else if (Angle <= 270) {
    dx = c + e;
    dy = a;
  } else {
    dx = c;
    dy = 0;
  }
  const int boxW = e + c, boxH = a + b;
  const int w = R.Right - R.Left, h = R.Bottom - R.Top;
  // The two alignment codes differ: for HAlign 1 is right and other values centre, for VAlign 1 is
  // centre and other values bottom. Only Left and Top carry the result.
  if (HAlign == 0) R.Left += dx;
  else if (HAlign == 1) R.Left = R.Right - boxW + dx;
  else R.Left += (w - boxW) / 2 + dx;
  if (VAlign == 0) R.Top += dy;
  else if (VAlign == 1) R.Top += (h - boxH) / 2 + dy;
  else R.Top = R.Bottom - boxH + dy;
}

void TAdvStringGrid::ScaleFonts(int M, int D) {
  if (M == D || D == 0) return;
  // Rounded to whole sizes: 9 scaled by 120 / 96 is 11.25 and becomes 11, so scaling back need not
  // restore a size.
  auto scaled = [&](int Size) { return static_cast<int>(std::lround(static_cast<double>(Size) * M / D)); };
  FixedFont.SetSize(scaled(FixedFont.Size()));
  ActiveCellFont.SetSize(scaled(ActiveCellFont.Size()));
}

void TAdvStringGrid::InvalidateCellRange(const TGridRect& R) {
  // The corner cells' rectangles are joined by minimum and maximum, so neither has to be the upper
  // left one.
  const TRect a = CellRectEx(R.Left, R.Top), b = CellRectEx(R.Right, R.Bottom);
  InvalidateRect(TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                       std::max(a.Bottom, b.Bottom)});
}
