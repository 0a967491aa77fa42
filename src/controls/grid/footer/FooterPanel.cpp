// The floating footer's strip: the last row's cells, a column of the current row, the template
// preview or the user's painting.
#include "controls/grid/footer/FooterPanel.h"

#include "controls/foundation/GridHtmlRenderer.h"
#include "controls/grid/core/AdvStringGrid.h"

namespace {
constexpr int kTemplateTop = 2;
}  // namespace

// Columns scrolled out between the fixed ones and LeftCol count for nothing, and the sum may
// exceed the strip, so Paint caps it with Width().
int TFooterPanel::FooterWidth() const {
  int w = 0;
  for (int c = 0; c < FGrid->FixedCols(); ++c) w += FGrid->ColWidths(c);
  for (int c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c) w += FGrid->ColWidths(c);
  return w;
}

// Walks the running right edge, which belongs to the next column: with one fixed column 20 wide
// and LeftCol 3, X 19 gives 0 and X 20 gives 3.
int TFooterPanel::ColumnAt(int X) const {
  int x = 0;
  for (int c = 0; c < FGrid->FixedCols(); ++c) {
    x += FGrid->ColWidths(c);
    if (X < x) return c;
  }
  for (int c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c) {
    x += FGrid->ColWidths(c);
    if (X < x) return c;
  }
  return -1;
}

void TFooterPanel::PaintLastRow(TCanvas& Canvas) {
  const int last = FGrid->RowCount() - 1;
  if (last < 0) return;
  int x = 0;
  auto cell = [&](int c, bool fixed) {
    const TRect r{x, 0, x + FGrid->ColWidths(c), Height()};
    // Advanced before the early returns below, so a cell that is skipped or painted by the handler
    // still takes its width and later cells stay under their columns.
    x = r.Right;
    // IsBaseCell is asked with the real column, while the widths, the handler and the drawing use
    // the display column c.
    const int rc = FGrid->DisplayColToRealCol(c);
    if (!FGrid->IsBaseCell(rc, last)) return;
    // The handler replaces both the content and the divider line; fixed columns never reach it.
    if (!fixed && FGrid->OnFooterPaint) {
      FGrid->OnFooterPaint(this, c, Canvas, r);
      return;
    }
    FGrid->DrawCellContent(Canvas, c, last, r, gdFixed);
    Canvas.Pen().SetColor(FGrid->GridLineColor());
    Canvas.MoveTo(r.Right - 1, r.Top);
    Canvas.LineTo(r.Right - 1, r.Bottom);
  };
  for (int c = 0; c < FGrid->FixedCols(); ++c) cell(c, true);
  for (int c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c) cell(c, false);
}

void TFooterPanel::Paint() {
  TCanvas& canvas = Canvas();
  const TFloatingFooter& footer = FGrid->FloatingFooter;
  const int w = FooterWidth();
  canvas.Brush().SetColor(FGrid->Color());
  canvas.FillRect(ClientRect());
  // The footer colour covers only the columns' width; the rest of the strip keeps the grid's
  // colour.
  canvas.Brush().SetColor(footer.Color);
  canvas.FillRect(TRect{0, 0, std::min(w, Width()), Height()});
  canvas.Font().Assign(FGrid->Font());
  const TRect area{0, 0, std::min(w, Width()), Height()};
  switch (footer.FooterStyle()) {
    case fsFixedLastRow:
      PaintLastRow(canvas);
      break;
    case fsColumnPreview:
    case fsCustomPreview: {
      canvas.Pen().SetColor(0x808080);
      canvas.MoveTo(area.Left, area.Bottom - 1);
      canvas.LineTo(area.Right - 1, area.Bottom - 1);
      // LineTo leaves out its end point, so the target lies one above Top for the line to include
      // the top pixel.
      canvas.LineTo(area.Right - 1, area.Top - 1);
      canvas.Pen().SetColor(clWhite);
      canvas.MoveTo(area.Left, area.Bottom - 1);
      canvas.LineTo(area.Left, area.Top);
      canvas.LineTo(area.Right - 1, area.Top);
      // This setting belongs to the grid, so it is changed only for the preview and put back
      // afterwards.
      const TColor savedText = FGrid->SelectionTextColor;
      FGrid->SelectionTextColor = 0;
      if (footer.FooterStyle() == fsColumnPreview) {
        // The handler gets Column unchecked; the range test guards only the grid's own drawing.
        if (FGrid->OnFooterPaint)
          FGrid->OnFooterPaint(this, footer.Column, canvas, area);
        else if (footer.Column >= 0 && footer.Column < FGrid->ColCount())
          FGrid->DrawCellContent(canvas, footer.Column, FGrid->Row(), area, 0);
      } else {
        String anchor, plain, focus, title, id, value, type;
        int extentX = 0, extentY = 0, anchors = 0, hit = 0;
        TRect hitRect, controlRect;
        TRect t = area;
        t.Top += kTemplateTop;
        // A clear brush lets the footer colour show behind the text.
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        DrawHtmlTextEx(canvas, FGrid->FooterPreviewText(), t, nullptr, 0, 0, -1, -1, 1, false, false, false, false,
                       true, false, false, false, 1.0, FGrid->URLColor, clNone, clNone, 0x808080, anchor, plain,
                       focus, title, extentX, extentY, anchors, hit, hitRect, controlRect, id, value, type, nullptr,
                       nullptr, this, false);
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      }
      FGrid->SelectionTextColor = savedText;
      break;
    }
    case fsCustomPaint:
      if (FGrid->OnFooterPaint) FGrid->OnFooterPaint(this, footer.Column, canvas, ClientRect());
      break;
  }
  // Drawn last, so it covers the top edge of whatever style was painted.
  if (footer.BorderColor != clNone) {
    canvas.Pen().SetColor(footer.BorderColor);
    canvas.MoveTo(0, 0);
    canvas.LineTo(w, 0);
  }
}

// Any button counts, and the last row is reported in every style, with column -1 right of the
// columns.
void TFooterPanel::MouseUp(TMouseButton, TShiftState, int X, int) {
  if (FGrid->OnClick) FGrid->OnClick(FGrid);
  if (FGrid->OnClickCell) FGrid->OnClickCell(FGrid, FGrid->RowCount() - 1, ColumnAt(X));
}
