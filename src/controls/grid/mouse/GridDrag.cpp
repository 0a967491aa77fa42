// Drags that start from the grid: the selected cells (or a header's column) as plain text, rich
// text, the grid's cell stream and the grid's column form, and what a move does to the cells left
// behind.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/dragdrop/GridDragDrop.h"
#include "platform/runtime/Streams.h"
#include "platform/windows/DragDrop.h"
#include "platform/windows/RichText.h"

#include <algorithm>

String TAdvStringGrid::GetSelectionText() {
  TGridRect s = Selection();
  if ((Options() & goRowSelect) && DragDropSettings.OleEntireRows) {
    s.Left = 0;
    s.Right = ColCount() - 1;
  }
  const bool disjunct = MouseActions.DisjunctRowSelect();
  String text;
  bool firstRow = true;
  for (int r = disjunct ? FixedRows() : s.Top; r <= (disjunct ? RowCount() - 1 : s.Bottom); ++r) {
    if (disjunct && !RowSelect(r)) continue;
    if (!firstRow) text += u"\r\n";
    firstRow = false;
    for (int c = s.Left; c <= s.Right; ++c) {
      if (c > s.Left) text += u'\t';
      String t = Cells(RealColIndex(c), r);
      if (t.find(u"{\\") != String::npos) t = ParseRtf(StringToUtf8(t)).PlainText();
      text += t;
    }
  }
  return text;
}

void TAdvStringGrid::StartOleDrag(int ACol, int ARow) {
  const int rc = RealColIndex(ACol);
  const bool columnDrag = ARow < FixedRows() && DragDropSettings.OleColumnDragDrop;
  FMouse.OriginSelection = Selection();
  String text;
  if (columnDrag) {
    for (int r = 0; r < RowCount(); ++r) text += Cells(rc, r) + u"\r\n";
  } else {
    text = GetSelectionText();
  }
  // The cells themselves go as the grid's cell stream, for grids (ours) to read back whole.
  std::optional<std::string> cells;
  if (!columnDrag && Navigation.AllowFmtClipboard) {
    TMemoryStream stream;
    WriteCellStream(Selection(), stream);
    cells = stream.Data();
  }
  auto payload = std::make_shared<TSourceDataObject>(text, std::move(cells), columnDrag ? rc : -1, Cells(rc, ARow));
  FOleDragRunning = true;
  TDropEffect effect = deNone;
  try {
    // The dragged cells' picture follows the pointer in the window system's drag loop, 4 pixels
    // below and right of it; the overlay placed at the start would stay behind.
    TPixelImage picture;
    if (FDragImage) {
      picture = TPixelImage(FDragImage->Image.Width(), FDragImage->Image.Height());
      for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
          picture.SetPixel(x, y, static_cast<std::uint32_t>(FDragImage->Alpha) << 24 | (FDragImage->Image.Pixel(x, y) & 0xFFFFFFu));
      FDragImage->Hide();
    }
    effect = BeginControlDrag(*this, nullptr, payload, FDragImage ? &picture : nullptr, TPoint{4, 4});
  } catch (...) {
    FOleDragRunning = false;
    throw;
  }
  FOleDragRunning = false;
  if (effect == deNone) return;
  if (!columnDrag && effect == deMove && !DragDropSettings.OleCopyAlways) {
    const TGridRect o = FMouse.OriginSelection;
    TFooterCalcHold footer(*this);
    if (DragDropSettings.OleRemoveRows && (Options() & goRowSelect)) {
      for (int r = std::min(o.Bottom, RowCount() - 1); r >= o.Top && RowCount() > FixedRows() + 1; --r) DeleteRow(r);
    } else {
      for (int r = o.Top; r <= o.Bottom; ++r)
        for (int c = o.Left; c <= o.Right; ++c) SetCells(RealColIndex(c), r, String());
    }
    footer.Release();
  }
  if (OnOleDragStop) OnOleDragStop(this, effect);
}
