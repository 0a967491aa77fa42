// TBaseGrid's own cell painting: the platform grid draws nothing itself; every cell comes here.
#include "controls/grid/cells/BaseGrid.h"

#include "controls/foundation/CellDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Regions.h"

#include <algorithm>

namespace {

// Colours of one look of the rounded selection box, which PaintCell hands to
// DrawRoundedSelectionRect. The third set alone gives lowerTo and lower; in the others they are
// clNone.
struct TSelectionColors {
  TColor fill, fillTo, corner, border, lowerLine, upperLine, lowerTo, lower;
};

// Styles 1 to 3, then the set of a grid without the focus.
constexpr TSelectionColors kSelectionSets[] = {
    {0xFDF8F1, 0xFCEFD5, 0xFCEDCB, 0xFDDE99, 0xFDF5E7, 0xFDFBF6, clNone, clNone},
    {0xFCEBDC, 0xFCDBC1, 0xE0C5AE, 0xCEA27D, 0xFDEADB, 0xFDF4EB, clNone, clNone},
    {0xD7FFFD, 0x58D4FC, 0xC3D9DF, 0x8DD7D3, 0xCAF8FF, 0xF4FEFF, 0xB3F1FC, 0x58D4FC},
    {0xF8F8F8, 0xE5E5E5, 0xEFEFEF, 0xD9D9D9, 0xF0F0F0, 0xFBFAFA, clNone, clNone},
};

// Keeps the clip region of the paint and gives it back on every way out.
class TClipKeeper {
public:
  explicit TClipKeeper(TDeviceContext* dc) : FDC(dc) { FHad = dc && dc->GetClipRgn(FSaved); }
  void Narrow(const TRect& r) {
    if (FDC) FDC->IntersectClipRect(r);
  }
  // A paint that began without a clip region gets none back: the null region removes whatever
  // Narrow left behind.
  ~TClipKeeper() {
    if (FDC) FDC->SelectClipRgn(FHad ? &FSaved : nullptr);
  }

private:
  TDeviceContext* FDC;
  TRegion FSaved;
  bool FHad = false;
};

// The pixels of a rectangle drawn with a one-pixel pen of the brush's own colour, filled at once.
void FillSolid(TCanvas& Canvas, TColor Color, TRect Rect) {
  if (Rect.Top > Rect.Bottom) std::swap(Rect.Top, Rect.Bottom);
  Canvas.Pen().SetColor(Color);
  Canvas.Brush().SetColor(Color);
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.FillRect(Rect);
}

}  // namespace

int TBaseGrid::FixedColsWidth() const {
  int w = 0;
  for (int c = 0; c < FixedCols(); ++c) w += ColWidths(c);
  return w;
}

// Height of the fixed rows, 0 without them; PaintCell takes it with FixedColsWidth as the top left
// corner of the scrollable area.
int TBaseGrid::FixedRowsHeight() const {
  int h = 0;
  for (int r = 0; r < FixedRows(); ++r) h += RowHeights(r);
  return h;
}

void TBaseGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
  PaintCellWithContent(Canvas(), ACol, ARow, Rect, State);
}

void TBaseGrid::PaintCell(TCanvas& Canvas, int ACol, int ARow, TRect Rect, TGridDrawState State,
                          bool WithContent) {
  // The hidden last row still has its area wiped in the grid's colour, but gets neither content
  // nor lines.
  if (ARow == RowCount() - 1 && HideLastRow) {
    Canvas.Brush().SetColor(Color());
    Canvas.Pen().SetColor(Color());
    Canvas.FillRect(Rect);
    return;
  }
  int baseCol = 0, baseRow = 0;
  // CheckBaseCell is asked with the real column while ACol is a displayed one, hence the
  // conversion here and the way back through DisplColIndex below.
  if (!CheckBaseCell(RealColIndex(ACol), ARow, baseCol, baseRow)) {
    // A covered cell: the block is painted by the first of its cells asked in this pass.
    TCellProperties* base = RecordAt(baseCol, baseRow);
    // The stamp is set before painting, so in a 2 by 2 block not yet stamped the first covered
    // cell asked paints and the other two return at once.
    if (base && base->PaintId != FPaintId) {
      base->PaintId = FPaintId;
      PaintCellWithContent(Canvas, DisplColIndex(baseCol), baseRow, Rect, State);
    }
    return;
  }
  // Fixed wins over selected: without gdSelected the cell gets neither the highlight brush nor the
  // selection box further down.
  if (IsFixedCell(ACol, ARow) && WithContent) {
    State |= gdFixed;
    State &= ~gdSelected;
  }
  // Replaces the rectangle handed in, since a block painted through one of its covered cells is
  // passed that cell's rectangle.
  if (WithContent) Rect = CellRectEx(ACol, ARow);

  const bool scrollCol = ACol >= FixedCols(), scrollRow = ARow >= FixedRows();
  // An edge stays 0 in a direction where the cell itself is fixed. With fixed columns 50 wide, a
  // scrollable block starting at x = 30 is clipped to x = 50 and beyond.
  const int fx = scrollCol ? FixedColsWidth() : 0, fy = scrollRow ? FixedRowsHeight() : 0;
  TClipKeeper clip(Canvas.Handle());
  // A scrollable block reaching under the fixed cells never paints over them.
  if ((scrollCol && FixedCols() > 0 && Rect.Left < fx) || (scrollRow && FixedRows() > 0 && Rect.Top < fy))
    clip.Narrow({fx, fy, Width(), Height()});

  const bool fixed = State & gdFixed, selected = State & gdSelected;
  Canvas.Pen().SetWidth(1);
  Canvas.Font().Assign(Font());
  Canvas.Brush().SetColor(selected ? clHighlight : fixed ? FixedColor() : Color());
  if (selected) Canvas.Font().SetColor(clHighlightText);
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TCellGradientDirection direction = GradientVertical;
  TAlignment hAlign = taLeftJustify;
  TVAlignment vAlign = vtaTop;
  bool wordWrap = WordWrap();
  GetCellAppearance(ACol, ARow, Canvas.Font(), Canvas.Brush(), colorTo, mirror, mirrorTo, hAlign, vAlign,
                    wordWrap, direction, true, true, false, State);
  Canvas.Pen().SetColor(Canvas.Brush().Color());

  // The hovered row overrides the cell's colours, but selected cells need hcSelected in
  // HoverRowCells and fixed cells hcFixed. The mirror colours are cleared so that the fill below
  // uses the two hover colours alone.
  if (ARow == HoverRowIndex && HoverRow && !((State & gdSelected) && !(HoverRowCells & hcSelected)) &&
      !((State & gdFixed) && !(HoverRowCells & hcFixed))) {
    Canvas.Brush().SetColor(HoverRowColor);
    colorTo = HoverRowColorTo;
    mirror = mirrorTo = clNone;
    direction = GradientVertical;
  }
  // Comes after the hover colours and so wins over them. The first condition leaves the current
  // cell out while ShowSel is on.
  if ((ActiveRowShow() && ARow == Row() && ACol >= FixedCols() && (ACol != Col() || !ShowSel)) ||
      (!WithContent && (State & gdSelected))) {
    Canvas.Brush().SetColor(ActiveRowColor());
    colorTo = ActiveRowColorTo;
    mirror = ActiveRowMirrorColor;
    mirrorTo = ActiveRowMirrorColorTo;
  }
  Canvas.Pen().SetColor(Canvas.Brush().Color());

  if ((State & gdSelected) && SelectionStyle() != 0 && ShowSel) {
    TGridRect sel = Selection();
    // The ends are sorted because the selection may run either way. For columns 2 to 5, column 2
    // is part 1, column 5 part 2, columns 3 and 4 part 3; a single column stays 0.
    int l = std::min(sel.Left, sel.Right), r = std::max(sel.Left, sel.Right);
    int part = 0;
    if (ACol == l && l < r) part = 1;
    else if (l < r && r == ACol) part = 2;
    else if (l < ACol && ACol < r) part = 3;
    TRect box = Rect;
    if (!(Options() & goHorzLine)) ++box.Bottom;
    if (!(Options() & goVertLine)) ++box.Right;
    const bool focusedLook = Focused() || (Options() & goDrawFocusSelected);
    // Style 5 is clamped to 3 and takes index 2; without the focused look index 3 is used whatever
    // the style.
    const TSelectionColors& set = kSelectionSets[focusedLook ? std::clamp(SelectionStyle(), 1, 3) - 1 : 3];
    DrawRoundedSelectionRect(Canvas, set.fill, set.fillTo, part, box, Color(), set.corner, set.border,
                             set.lowerLine, set.upperLine, set.lowerTo, set.lower);
  } else if (!(IsStyled() && (State & (gdFixed | gdSelected)))) {
    // Without mirrorTo, one missing colour means a solid fill in the other, and two colours a
    // gradient in 64 steps.
    const TColor from = Canvas.Brush().Color();
    if (mirrorTo == clNone && (from == clNone || colorTo == clNone))
      FillSolid(Canvas, from == clNone ? colorTo : from, Rect);
    else if (mirrorTo == clNone)
      DrawSteppedGradient(Canvas, from, colorTo, direction == GradientHorizontal, Rect, 64);
    else
      DrawGradientBackground(Canvas, Rect, Canvas.Brush().Color(), true, false, clNone, true, mirrorTo, mirror,
                             colorTo);
  }

  // Grid lines inside the cell: the last pixels of its bottom and right.
  int half = 1;
  if (State & gdFixed) {
    Canvas.Pen().SetColor(GridFixedLineColor());
    Canvas.Pen().SetWidth(1);
  } else {
    if (GridLineWidth() > 0) Canvas.Pen().SetColor(GridLineColor());
    Canvas.Pen().SetWidth(GridLineWidth());
    // Distance of the pen's centre from the edge: width 1 gives 1, the last pixel; width 3 gives
    // 2, so the pen covers the last three.
    half = (GridLineWidth() + 1) / 2;
  }
  const bool isFixed = State & gdFixed;
  // Column 0 of a grid with nodes gets no horizontal line. LineTo leaves out its end point, so
  // with half 1 the line covers Left to Right - 1.
  if (!(baseCol == 0 && HasNodes()) &&
      (((Options() & goHorzLine) && !isFixed) || ((Options() & goFixedHorzLine) && isFixed))) {
    Canvas.MoveTo(Rect.Left - half + 1, Rect.Bottom - half);
    Canvas.LineTo(Rect.Right - half + 1, Rect.Bottom - half);
  }
  if (((Options() & goVertLine) && !isFixed) || ((Options() & goFixedVertLine) && isFixed)) {
    Canvas.MoveTo(Rect.Right - half, Rect.Bottom - half);
    Canvas.LineTo(Rect.Right - half, Rect.Top - half);
  }

  if (WithContent) {
    TRect content = Rect;
    if (isFixed) {
      content.Right -= 1;
      content.Bottom -= 2;
    } else {
      content = {Rect.Left + GridLineWidth(), Rect.Top + GridLineWidth(), Rect.Right - GridLineWidth(),
                 Rect.Bottom - GridLineWidth()};
    }
    DrawCellContent(Canvas, ACol, ARow, content, State);
  }
  // The next cell starts with solid styles again, whatever the content drawing left on the canvas.
  Canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  Canvas.Pen().SetStyle(TPenStyle::psSolid);
}
