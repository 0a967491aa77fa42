// Grid-level access to a cell's TCellGraphic (get, create, remove, kind) and the room each kind
// of graphic claims in its cell.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/cells/GridCellGraphic.h"
#include "controls/grid/support/IntList.h"
#include "platform/gdi/RasterGraphics.h"
#include "platform/runtime/StringList.h"

#include <algorithm>
#include <cstdint>

namespace {

// The room of the control-like graphics: a radio button, the check boxes, and a radio group whose
// items are at least MinItemHeight high when they stand one under the other.
TPoint ControlGraphicSize(const TCellGraphic& g, const TControlLook& Look, TCanvas& canvas, int MinItemHeight) {
  // Any kind other than ctRadioButton and ctRadio falls through to the check box size, so the
  // callers' case labels decide which kinds may come here.
  if (g.CellType == ctRadioButton) return {Look.RadioSize(), Look.RadioSize()};
  if (g.CellType != ctRadio) return {Look.CheckSize(), Look.CheckSize()};
  TPoint size{0, 0};
  const TStringList* items = g.Object<TStringList>();
  if (!items) return size;
  const int th = canvas.TextHeight(u"gh");
  if (g.CellBoolean) {
    // Each item adds 12 pixels to its caption: captions of 30 and 40 pixels need 42 + 52 = 94.
    for (int i = 0; i < items->Count(); ++i) size.X += canvas.TextWidth((*items)[i]) + 12;
    size.Y = th;
  } else {
    int widest = 0;
    for (int i = 0; i < items->Count(); ++i) widest = std::max(widest, canvas.TextWidth((*items)[i]));
    size.X = std::max(12, widest + 12);
    // With a text height of 13, three items take 48 pixels when MinItemHeight is 16 and 39 when it
    // is 0. An empty list is 12 wide and 0 high.
    size.Y = std::max(MinItemHeight, th) * items->Count();
  }
  return size;
}

// The room of an image-list graphic: its images side by side (CellBoolean) or one under the
// other; none without a list.
TPoint ImagesGraphicSize(const TCellGraphic& g, const TCustomImageList& il) {
  const TIntList* list = g.Object<TIntList>();
  if (!list) return {0, 0};
  if (g.CellBoolean) return {list->Count() * il.Width(), il.Height()};
  return {il.Width(), list->Count() * il.Height()};
}

}  // namespace

TCellGraphic* TAdvStringGrid::GetCellGraphic(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return nullptr;
  // In this mode column 0 never consults the cell's own graphic. All its rows share one object
  // that is rewritten on each call, so a caller must read the result before asking for another row
  // and must not free or keep it.
  if (MouseActions.HotmailRowSelect() && ACol == 0) {
    if (!FRowCheckGraphic) FRowCheckGraphic = std::make_unique<TCellGraphic>();
    TCellGraphic& g = *FRowCheckGraphic;
    g.CellType = ctRowCheckBox;
    const int rows = RowCount() - FixedRows();
    const int selected = FSelectedRowList.Count();
    if (ARow == 0) {
      // With 12 rows, 2 of them fixed, 4 selected rows give an unchecked box with CellAngle 1, the
      // mark for a partial selection; 10 selected rows give a checked box with CellAngle 0.
      g.CellBoolean = selected >= rows;
      g.CellAngle = selected > 0 && selected < rows ? 1 : 0;
    } else {
      g.CellAngle = 0;
      // ARow is a display row while the selection is asked by real row, hence the conversion.
      g.CellBoolean = RowSelect(RealRowIndex(ARow));
    }
    return &g;
  }
  // The slot can hold any TObject; one that is not a TCellGraphic is reported as no graphic.
  return dynamic_cast<TCellGraphic*>(GraphicObjects(ACol, ARow));
}

TCellType TAdvStringGrid::GetCellType(int ACol, int ARow) {
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g ? g->CellType : ctEmpty;
}

TCellGraphic* TAdvStringGrid::CreateCellGraphic(int ACol, int ARow) {
  // The old graphic has to go first because SetGraphicObjects does not free it. The slot is read
  // directly, since GetCellGraphic could return the shared row check box, which is not the cell's.
  if (dynamic_cast<TCellGraphic*>(GraphicObjects(ACol, ARow))) RemoveCellGraphic(ACol, ARow);
  auto g = std::make_unique<TCellGraphic>();
  // The caller picks CellType afterwards; this flag makes even a virtual or row check box be freed
  // with its cell.
  g->CellOwned = true;
  SetGraphicObjects(ACol, ARow, g.get());
  if (NumHiddenColumns() > 0 && DisplColIndex(ACol) != ACol) RepaintCell(DisplColIndex(ACol), ARow);
  // The cell owns the graphic from here on, and the returned pointer is only for filling it in.
  // Until the store above succeeds, the unique_ptr frees it on an exception.
  return g.release();
}

bool TAdvStringGrid::RemoveCellGraphic(int ACol, int ARow) {
  // The check comes before CellProperties, which would otherwise create a record just to find it
  // empty.
  if (ACol < 0 || ARow < 0 || !HasCellProperties(ACol, ARow)) return false;
  TCellProperties* p = CellProperties(ACol, ARow);
  if (!p->GraphicObject) return false;
  auto* g = dynamic_cast<TCellGraphic*>(p->GraphicObject);
  // The slot is emptied before the delete and the repaint, so painting cannot reach a freed
  // graphic.
  p->GraphicObject = nullptr;
  // A possibly shared check box or a foreign object is only detached, and the result is still
  // True.
  if (g && g->FreedWithCell()) delete g;
  RepaintCell(DisplColIndex(ACol), ARow);
  return true;
}

bool TAdvStringGrid::RemoveCellGraphicOfType(int ACol, int ARow, TCellType Kind) {
  const TCellGraphic* g = dynamic_cast<TCellGraphic*>(GraphicObjects(ACol, ARow));
  return g && g->CellType == Kind && RemoveCellGraphic(ACol, ARow);
}

// Computes the room a graphic takes away from the cell's text. A dimension of 0 means that the
// graphic claims no room in that direction, so the kinds below look at the text and the alignments
// before they report their size.
TPoint TAdvStringGrid::CalcCellGraphicSize(int ACol, int ARow, int HeightReserve) {
  TPoint size{0, 0};
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return size;
  const String text = Cells(ACol, ARow);
  const bool besideText = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText;
  const bool textAboveBelow = g->CellVAlign == vaUnderText || g->CellVAlign == vaAboveText;
  const TCustomImageList* il = GetGridImageList();
  const TRect cell = CellRectEx(DisplColIndex(ACol), ARow);
  TCanvas& canvas = Canvas();
  bool exempt = false;
  switch (g->CellType) {
    case ctBitmap:
      if (const TBitmap* b = g->Object<TBitmap>()) {
        // A 16 x 16 bitmap before the text and vertically centred claims 16 x 0; left-aligned
        // under the text it claims 0 x 16; in a cell without text it claims 16 x 16.
        size.X = besideText || text.empty() ? b->Width() : 0;
        size.Y = !textAboveBelow && !text.empty() ? 0 : b->Height();
      }
      break;
    case ctIcon:
      if (const TIcon* i = g->Icon<TIcon>()) {
        size.X = besideText || text.empty() ? i->Width() : 0;
        size.Y = i->Height();
      }
      break;
    case ctInterface:
      if (IGridCellGraphic* o = g->Object<IGridCellGraphic>()) {
        size = {o->ExtentX(), o->ExtentY()};
        // One missing extent replaces both by the cell's size, whereas CalcCellGraphicSizeFor
        // fills in each one separately.
        if (size.X == 0 || size.Y == 0) size = {cell.Width(), cell.Height()};
      }
      break;
    case ctImageList:
    case ctDataImage:
      if (il) {
        size.X = besideText || text.empty() ? il->Width() : 0;
        size.Y = textAboveBelow || text.empty() ? il->Height() : 0;
      }
      break;
    case ctPicture:
    case ctFilePicture: {
      // CalcPictureSize leaves its result alone when there is no picture, so the zeros are what is
      // returned then.
      TSize s{0, 0};
      g->CalcPictureSize(cell.Width() - 2 * CellTextOffset.X + 1,
                         cell.Height() - 2 * CellTextOffset.Y - HeightReserve - 1, s);
      size = {s.cx, s.cy};
      break;
    }
    case ctButton:
    case ctBitButton:
      // CellIndex packs the button's width in the low 16 bits and its height above them:
      // 0x00140050 is 80 wide and 20 high.
      size = {g->CellIndex & 0xFFFF, g->CellIndex / 0x10000};
      if (!text.empty()) {
        if (g->CellHAlign == haCenter || textAboveBelow) size.X = 0;
        if (g->CellHAlign == haFull) size.X = canvas.TextWidth(g->CellText) + 4;
        if (!textAboveBelow) size.Y = 0;
      } else if (g->CellHAlign == haFull) {
        size.X = canvas.TextWidth(g->CellText) + 4;
      }
      // Keeps the caption width just computed from being replaced by the cell width in the haFull
      // step at the end.
      exempt = text.empty() && !g->CellText.empty();
      break;
    case ctProgressPie: size = {20, 20}; break;
    case ctRadioButton:
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
    case ctRadio: size = ControlGraphicSize(*g, ControlLook, canvas, 16); break;
    case ctRating:
      // The width follows CellAngle, so a value of 5 gives 90 pixels; haFull does not widen it
      // unless vaFull is set too.
      size = {g->CellAngle * 18, 16};
      exempt = true;
      break;
    case ctShape: size = {DefaultRowHeight() - 4, DefaultRowHeight() - 4}; break;
    case ctImages:
      if (il) size = ImagesGraphicSize(*g, *il);
      break;
    default: break;
  }
  // Runs after the switch so that it overrides the kind's own size, also for kinds without a case
  // there. The vaFull branch does not look at exempt.
  if (g->CellVAlign == vaFull) {
    size.Y = cell.Height();
    if (g->CellHAlign == haFull) size.X = cell.Width();
  } else if (g->CellHAlign == haFull && !exempt) {
    size.X = cell.Width();
  }
  return size;
}

// Unlike CalcCellGraphicSize, this ignores the haFull and vaFull stretching, and the text matters
// only for the width of ctImageList. The available room is used by the picture kinds alone.
TPoint TAdvStringGrid::CalcCellGraphicSizeFor(int ACol, int ARow, int AvailWidth, int AvailHeight) {
  TPoint size{0, 0};
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return size;
  const String text = Cells(ACol, ARow);
  const bool besideText = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText;
  const TCustomImageList* il = GetGridImageList();
  const int display = DisplColIndex(ACol);
  TCanvas& canvas = Canvas();
  switch (g->CellType) {
    case ctBitmap:
      if (const TBitmap* b = g->Object<TBitmap>()) size = {b->Width(), b->Height()};
      break;
    case ctIcon:
      if (const TIcon* i = g->Icon<TIcon>()) size = {i->Width(), i->Height()};
      break;
    case ctImageList:
      if (il) size = {besideText || text.empty() ? il->Width() : 0, il->Height()};
      break;
    case ctDataImage:
      if (il) size = {il->Width(), il->Height()};
      break;
    case ctPicture:
    case ctFilePicture: {
      TSize s{0, 0};
      g->CalcPictureSize(AvailWidth, AvailHeight, s);
      size = {s.cx, s.cy};
      break;
    }
    case ctProgress:
    case ctXPProgress:
      // Widths and heights are read only for a position inside the current counts; otherwise the
      // size stays 0 x 0.
      if (display >= 0 && display < ColCount() && ARow >= 0 && ARow < RowCount())
        size = {ColWidths(display), RowHeights(ARow)};
      break;
    case ctShape:
      if (ARow >= 0 && ARow < RowCount()) {
        const int side = RowHeights(ARow) - 2 * CellTextOffset.Y;
        size = {side, side};
      }
      break;
    case ctNode:
    case ctProgressPie: size = {20, 20}; break;
    case ctButton:
    case ctBitButton: size = {g->CellIndex & 0xFFFF, g->CellIndex / 0x10000}; break;
    case ctInterface:
      if (IGridCellGraphic* o = g->Object<IGridCellGraphic>()) {
        const TRect cell = CellRectEx(display, ARow);
        size = {o->ExtentX(), o->ExtentY()};
        if (size.X == 0) size.X = cell.Width();
        if (size.Y == 0) size.Y = cell.Height();
      }
      break;
    case ctRadioButton:
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
    // No minimum item height here, so a vertical radio group is measured by its text height alone.
    case ctRadio: size = ControlGraphicSize(*g, ControlLook, canvas, 0); break;
    case ctImages:
      if (il) size = ImagesGraphicSize(*g, *il);
      break;
    default: break;
  }
  return size;
}

// The list still belongs to the graphic, which frees it, so the caller must not.
TIntList* TAdvStringGrid::GetCellImages(int ACol, int ARow) {
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType == ctImages ? g->Object<TIntList>() : nullptr;
}

// The result is a pointer or an image index depending on the kind, so check GetCellType before
// casting. A ctBitmap or ctIcon graphic without its object gives 0, not -1.
std::intptr_t TAdvStringGrid::GetCellGraphicData(int ACol, int ARow) {
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return -1;
  switch (g->CellType) {
    case ctBitmap: return reinterpret_cast<std::intptr_t>(g->Object<TBitmap>());
    case ctIcon: return reinterpret_cast<std::intptr_t>(g->Icon<TIcon>());
    case ctImageList: return g->CellIndex;
    default: return -1;
  }
}

bool TAdvStringGrid::IsSortIndicatorRow(int ACol, int ARow) {
  // A merged header shows the glyph in the block's last row.
  if (IsMergedCell(ACol, ARow)) ARow += GetCellSpan(ACol, ARow).Y;
  // At least two rows must follow the fixed ones: with one fixed row, RowCount 3 shows the
  // indicator and 2 does not.
  return ARow == SortSettings.Row() && SortSettings.Show() && RowCount() > FixedRows() + 1;
}
