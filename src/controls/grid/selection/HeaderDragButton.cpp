// The dragged header's picture.
#include "controls/grid/selection/HeaderDragButton.h"

#include "controls/foundation/GridHtmlRenderer.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/gdi/DrawText.h"

THeaderDragButton::THeaderDragButton(TAdvStringGrid* Grid, int ACol) : FGrid(Grid), FCol(ACol) {
  SetColor(clBtnFace);
}

void THeaderDragButton::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(Color());
  c.FillRect(r);
  // Without a grid, with a column out of range or with no rows, the frame is skipped and the
  // caption stands on the plain fill.
  if (FGrid && FCol >= 0 && FCol < FGrid->ColCount() && FGrid->RowCount() > 0)
    FGrid->PaintCellFrame(c, FCol, 0, r, gdFixed);
  // A clear brush keeps the text from covering the frame with its own background.
  c.Brush().SetStyle(TBrushStyle::bsClear);
  if (Caption.find(u"</") == String::npos) {
    TRect t = r;
    DrawText(c.RequireTextHandle(), Caption, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    c.Changed();
  } else {
    // Results the HTML drawing must be given room for; they are not used afterwards.
    String anchor, plain, focus, title, id, value, type;
    int extentX = 0, extentY = 0, anchors = 0, hit = 0;
    TRect hitRect, controlRect;
    DrawHtmlTextEx(c, Caption, r, FGrid ? FGrid->GridImages : nullptr, 0, 0, -1, -1, 1, false, false, false, false,
                   true, false, false, false, 1.0, clBlue, clNone, clNone, 0x808080, anchor, plain, focus, title,
                   extentX, extentY, anchors, hit, hitRect, controlRect, id, value, type, nullptr, nullptr, this,
                   false);
  }
  c.Brush().SetStyle(TBrushStyle::bsSolid);
}
