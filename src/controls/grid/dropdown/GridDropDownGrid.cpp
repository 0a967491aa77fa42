// TAdvColGrid: settings from the drop-down, filling from the items, measuring, and the keys and
// clicks it keeps or reports.
#include "controls/grid/dropdown/GridDropDownGrid.h"

#include "controls/dropdown/DropDownForm.h"
#include "controls/foundation/EventGuard.h"
#include "controls/grid/dropdown/AdvGridDropDown.h"
#include "controls/grid/support/GridCommon_p.h"

#include <algorithm>
#include <cstdint>

namespace AdvCustomGridDropDown {

namespace {
// Packs an item index into the grid's object slot as a plain number; ItemIndexOfRow casts it back.
// The result points at nothing and must never be dereferenced.
TObject* IndexObject(int Index) {
  return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Index));
}
}  // namespace

TAdvColGrid::TAdvColGrid() {
  FixedRowAlways = true;
  SetFixedRows(1);
  SetFixedCols(0);
  SetOptions((Options() & ~goRangeSelect) | goHorzLine | goRowSelect);
}

// The base is given 0 whatever the caller asks for; the requested width is kept only in
// FColLineWidth.
void TAdvColGrid::SetGridLineWidth(int Value) {
  FColLineWidth = Value;
  TAdvStringGrid::SetGridLineWidth(0);
  Invalidate();
}

// A grid without a parent is not in a pop-up either, since the cast of a null pointer gives null.
bool TAdvColGrid::InPopup() const { return dynamic_cast<TDropDownSurface*>(Parent()) != nullptr; }

void TAdvColGrid::ApplyDropDownSettings(TCustomAdvGridDropDown* D) {
  if (!D) return;
  FDropDown = D;
  // The grid works on its own copy, so the widths found by auto-sizing do not change the
  // drop-down's Columns.
  FColumns.Assign(D->Columns());
  // Only widens the grid here; FillFromItems sets the exact number of columns.
  if (ColCount() < FColumns.Count()) SetColCount(FColumns.Count());
  if (D->UseItems) SetRowCount(D->Items().Count() + 1);
  for (int i = 0; i < FColumns.Count(); ++i) SetColWidths(i, FColumns.Items(i).Width);
  LineColor = D->LineColor;
  FixedLineColor = D->FixedLineColor;
  HeaderColor = D->HeaderColor;
  HeaderColorTo = D->HeaderColorTo;
  HeaderHeight = D->HeaderHeight;
  FHeaderFont.Assign(D->HeaderFont());
  HoverRow = D->HoverRow;
  HoverRowColor = D->HoverRowColor;
  HoverRowColorTo = D->HoverRowColorTo;
  Images = D->Images;
  SetDefaultRowHeight(D->DropDownRowHeight);
  // Comes after the default height, which would otherwise decide the header row's height as well.
  SetRowHeights(0, D->HeaderHeight);
  // Clears all four permissions before adding the wanted ones, so a setting turned off since the
  // last opening does not linger.
  TGridOptions o = Options() & ~(goColSizing | goColMoving | goRowSizing | goRowMoving);
  if (D->ColumnSizing) o |= goColSizing;
  if (D->ColumnMoving) o |= goColMoving;
  if (D->RowSizing) o |= goRowSizing;
  if (D->RowMoving) o |= goRowMoving;
  SetOptions(o);
  if (D->AutoSizeColumns) {
    if (D->UseItems) SizeColumnsToItems();
    else TAdvStringGrid::AutoSizeColumns(true, 4);
  }
  // Has to follow the column sizing, because the height of wrapped text depends on the final
  // column width.
  SizeRowsToWrappedText();
}

void TAdvColGrid::FillFromItems() {
  if (!FDropDown) return;
  const TDropDownItems& items = FDropDown->Items();
  if (ColCount() != FColumns.Count() && FColumns.Count() > 0) SetColCount(FColumns.Count());
  for (int i = 0; i < FColumns.Count(); ++i) {
    SetCells(i, 0, FColumns.Items(i).Header);
    // Makes ItemIndexOfRow answer -1, no item, for the header row.
    SetObjects(i, 0, IndexObject(-1));
  }
  // An empty list leaves the row count to the caller.
  if (items.Count() > 0) SetRowCount(FixedRows() + items.Count());
  for (int j = 0; j < items.Count(); ++j) {
    const TDropDownItem& item = items.Items(j);
    for (int i = 0; i < FColumns.Count(); ++i) SetCells(i, j + 1, item.ColumnText(i));
    // Row j + 1 relies on exactly one fixed row, which DoBeforeDropDown sets just before the call.
    // Row 3 then carries index 2.
    SetObjects(0, j + 1, IndexObject(j));
  }
}

void TAdvColGrid::MeasuredCell(int Col, int Row, String& Text, int& Image) {
  Image = -1;
  if (!FDropDown) {
    Text = Cells(Col, Row);
    return;
  }
  const TDropDownItems& items = FDropDown->Items();
  // Row 1 stands for item 0. The header and rows past the last item measure as empty text without
  // an image.
  if (Row - 1 < 0 || Row - 1 >= items.Count()) {
    Text.clear();
    return;
  }
  const TDropDownItem& item = items.Items(Row - 1);
  Text = item.ColumnText(Col);
  if (FColumns.Items(Col).ColumnType == ctImage && item.HasText(Col)) Image = item.ImageIndex;
}

void TAdvColGrid::SizeColumnToItems(int Index) {
  if (Index < 0 || Index >= FColumns.Count() || !FColumns.Items(Index).AutoSize || !InPopup())
    return;
  TDropDownColumn& column = FColumns.Items(Index);
  TCanvas& c = Canvas();
  c.Font().Assign(column.Font());
  int widest = 0;
  // Starts below the header, so a long header text does not widen the column. An image 16 wide
  // beside text of 30 needs 16 + 4 + 30 = 50; if another row's text needs 52, the column becomes
  // 52.
  for (int r = 1; r < RowCount(); ++r) {
    String text;
    int image;
    MeasuredCell(Index, r, text, image);
    const int w = (image >= 0 && Images ? Images->Width() + 4 : 0) + TableTextWidth(c, text);
    widest = std::max(widest, w);
  }
  column.Width = widest;
  SetColWidths(Index, widest);
}

void TAdvColGrid::SizeColumnsToItems() {
  for (int i = 0; i < FColumns.Count(); ++i)
    if (FColumns.Items(i).AutoSize) SizeColumnToItems(i);
}

void TAdvColGrid::SizeRowsToWrappedText() {
  if (!InPopup()) return;
  const bool wraps = [&] {
    for (int i = 0; i < FColumns.Count(); ++i)
      if (FColumns.Items(i).Wordwrap) return true;
    return false;
  }();
  // Without a wrapping column the rows keep the default height set earlier.
  if (!wraps) return;
  TCanvas& c = Canvas();
  const int columns = std::min(ColCount(), FColumns.Count());
  for (int r = FixedRows(); r < RowCount(); ++r) {
    // The least height of a row. An image 32 high raises it to 38, and wrapped text of 45 in
    // another column then makes it 45.
    int h = 24;
    for (int col = 0; col < columns; ++col) {
      const TDropDownColumn& column = FColumns.Items(col);
      if (!column.Wordwrap) continue;
      String text;
      int image;
      MeasuredCell(col, r, text, image);
      if (image >= 0 && Images) h = std::max(h, Images->Height() + 6);
      if (text.empty()) continue;
      c.Font().Assign(column.Font());
      h = std::max(h, TableWrappedTextHeight(c, text, ColWidths(col)));
    }
    SetRowHeights(r, h);
  }
}

int TAdvColGrid::PreferredWidth() {
  int w = 0;
  for (int c = 0; c < ColCount(); ++c) w += ColWidths(c);
  // If the visible rows and the header do not make up all rows, room for the vertical scroll bar
  // is added.
  if (VisibleRowCount() + FixedRows() != RowCount()) w += kScrollBarWidth;
  return w;
}

void TAdvColGrid::DoSelect() {
  if (OnSelect) GuardedEvent([&] { OnSelect(this); });
}

// ---- keys

void TAdvColGrid::KeyDown(TKey& Key, TShiftState Shift) {
  // Tells DoHideDropDown that the selected row may become the choice. A mouse press sets it too,
  // while the wheel clears it.
  Accept = true;
  if ((Shift & ssAlt) && (Key == VK_UP || Key == VK_DOWN)) {
    // Closes the pop-up through the edit.
    if (FDropDown) FDropDown->HandleKeyPress(Key, Shift, String());
    Key = 0;
    return;
  }
  // Returns with Key unchanged and without the base grid seeing it.
  if (Key == VK_TAB) return;
  if (Key == VK_RETURN) {
    // Cleared before the base call so that the base grid does not act on Enter itself; the key is
    // then reported as a choice.
    Key = 0;
    TAdvStringGrid::KeyDown(Key, Shift);
    DoSelect();
    return;
  }
  TAdvStringGrid::KeyDown(Key, Shift);
}

void TAdvColGrid::KeyPress(char16_t& Key) {
  // Enter was dealt with in KeyDown, so its character is kept from the base grid.
  if (Key == 13) return;
  TAdvStringGrid::KeyPress(Key);
}

// ---- mouse

void TAdvColGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Accept = true;
  GridMouseDown(Button, Shift, X, Y);
}

void TAdvColGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The base grid finishes its own work first, so the cell is looked up in the state that this
  // leaves.
  GridMouseUp(Button, Shift, X, Y);
  if (Button != TMouseButton::mbLeft) return;
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  // Clicks on the header or outside the cells choose nothing. The same goes for check boxes, which
  // can be ticked without closing the pop-up.
  if (row < FixedRows() || row >= RowCount() || col < 0) return;
  if (IsCheckBoxCell(col, row)) return;
  // A node's glyph expands or contracts it; that is no choice.
  if (col == 0 && IsNode(row) && PtInNodeGlyph(row, X)) return;
  DoSelect();
}

bool TAdvColGrid::DoMouseWheel(TShiftState Shift, int Delta, TPoint MousePos) {
  // Turning the wheel is no acceptance: a close straight after it keeps the current ItemIndex
  // instead of taking the selected row.
  Accept = false;
  return GridMouseWheel(Shift, Delta, MousePos);
}

}  // namespace AdvCustomGridDropDown
