// TAdvColGrid: loading from the drop-down, column and row sizes, cell drawing, and the keys,
// clicks and wheel that it hands to the drop-down.
#include "controls/dropdown/AdvColGrid.h"

#include "controls/dropdown/DropDownCommon_p.h"
#include "controls/dropdown/DropDownDrawing.h"
#include "controls/dropdown/DropDownForm.h"
#include "controls/foundation/EventGuard.h"
#include "platform/gdi/DrawText.h"

#include <algorithm>

namespace {
// Shows the drop-down's items as rows below a caption row, so grid row r stands for item r - 1
// throughout. LoadFromDropDown copies columns, colours and sizes into the table, but DrawCell and
// the measuring methods read the items from the linked drop-down each time. Measuring also needs
// the table to sit in the pop-up already; otherwise the sizes stay as loaded. Input sets
// FConfirmed before the platform grid moves the row, which separates a deliberate choice by key or
// click from mere wheel scrolling.
constexpr TColor kActiveCaption = clSystemColor | 2;
}  // namespace

TAdvColGrid::TAdvColGrid() {
  SetFixedCols(0);
  SetFixedRows(1);
  SetOptions((Options() & ~(goRangeSelect | goDrawFocusSelected)) | goHorzLine | goRowSelect);
  // Cells and lines are drawn by DrawCell, so the platform's own drawing is off and its line width
  // is 0.
  SetDefaultDrawing(false);
  TStringGrid::SetGridLineWidth(0);
  SetTabStop(true);
}

void TAdvColGrid::SetGridLineWidth(int Value) {
  // Only DrawCell uses this width. At 0 the item rows lose their lines, while the header keeps
  // lines one pixel wide.
  FLineWidth = Value;
  TStringGrid::SetGridLineWidth(0);
  Invalidate();
}

// A table without a parent also gives false, as the cast of a null pointer is null.
bool TAdvColGrid::InPopup() const { return dynamic_cast<TDropDownSurface*>(Parent()) != nullptr; }

void TAdvColGrid::LoadFromDropDown(TAdvMultiColumnDropDown* D) {
  if (!D) return;
  // The link comes first because the measuring steps below return at once without a drop-down.
  LinkDropDown(D);
  FColumns.Assign(D->Columns());
  // At least one column remains, even when the drop-down defines none.
  SetColCount(std::max(1, FColumns.Count()));
  const int items = D->Items().Count();
  SetRowCount(items + 1);
  // Without items the header is the sole row, so there is no row 1 to select.
  if (items > 0) {
    SetFixedRows(1);
    SetRow(1);
  }
  for (int i = 0; i < FColumns.Count(); ++i) SetColWidths(i, FColumns.Items(i).Width);
  LineColor = D->LineColor;
  FixedLineColor = D->FixedLineColor;
  HeaderColor = D->HeaderColor;
  HeaderColorTo = D->HeaderColorTo;
  HeaderHeight = D->HeaderHeight;
  FHeaderFont.Assign(D->HeaderFont());
  Images = D->Images;
  SetOptions(D->ColumnSizing ? Options() | goColSizing : Options() & ~goColSizing);
  // The order matters from here: automatic widths come first because wrapped heights depend on
  // them, and the default row height precedes the heights of single rows. Images must be set by
  // now, as both measurements include them.
  AutoSizeColumns();
  SetDefaultRowHeight(D->DropDownRowHeight);
  SizeWrappedRows();
  SetRowHeights(0, std::max(1, D->HeaderHeight));
}

bool TAdvColGrid::AllRowsVisible() const {
  int total = 0;
  for (int r = 0; r < RowCount(); ++r) total += RowHeights(r);
  // The total includes the header row.
  return total <= Height();
}

int TAdvColGrid::NeededWidth() const {
  int w = 0;
  for (int c = 0; c < ColCount(); ++c) w += ColWidths(c);
  // Depends on the current Height, so set the height before asking for the width.
  if (!AllRowsVisible()) w += kScrollBarWidth;
  return w;
}

void TAdvColGrid::AutoSizeColumn(int Index) {
  if (!FDropDown || Index < 0 || Index >= FColumns.Count() || !InPopup()) return;
  TDropDownColumn& column = FColumns.Items(Index);
  if (!column.AutoSize) return;
  TCanvas& c = Canvas();
  c.Font().Assign(column.Font);
  const TDropDownItems& items = FDropDown->Items();
  int widest = 0;
  for (int i = 0; i < items.Count(); ++i) {
    const TDropDownItem& item = items.Items(i);
    int w = 0;
    // The 4 pixels are the gap DrawCell leaves between image and text: a 16-pixel image with 50
    // pixels of text needs 70.
    if (column.ColumnType == ctImage && item.ImageIndex >= 0 && Images) w += Images->Width() + 4;
    w += TableTextWidth(c, item.ColumnText(Index));
    widest = std::max(widest, w);
  }
  // Stored in the table's own column as well, where SizeWrappedRows reads it. The caption is not
  // measured, so a long one doesn't widen the column.
  column.Width = widest;
  SetColWidths(Index, widest);
}

void TAdvColGrid::AutoSizeColumns() {
  for (int i = 0; i < FColumns.Count(); ++i)
    if (FColumns.Items(i).AutoSize) AutoSizeColumn(i);
}

void TAdvColGrid::SizeWrappedRows() {
  if (!FDropDown || !InPopup()) return;
  bool wraps = false;
  for (int i = 0; i < FColumns.Count(); ++i) wraps = wraps || FColumns.Items(i).Wordwrap;
  // Without a wrapping column every row keeps the default height.
  if (!wraps) return;
  TCanvas& c = Canvas();
  const TDropDownItems& items = FDropDown->Items();
  for (int i = 0; i < items.Count(); ++i) {
    const TDropDownItem& item = items.Items(i);
    // Rows get at least 24 pixels and grow to the tallest wrapping cell: a 32-pixel image asks for
    // 38, and text 45 pixels high beside it makes the row 45.
    int h = 24;
    for (int col = 0; col < FColumns.Count(); ++col) {
      const TDropDownColumn& column = FColumns.Items(col);
      if (!column.Wordwrap) continue;
      if (column.ColumnType == ctImage && item.ImageIndex >= 0 && Images)
        h = std::max(h, Images->Height() + 6);
      const String text = item.ColumnText(col);
      if (text.empty()) continue;
      c.Font().Assign(column.Font);
      h = std::max(h, TableWrappedTextHeight(c, text, column.Width));
    }
    // One further down than the item index, because row 0 is the header.
    SetRowHeights(i + 1, h);
  }
}

void TAdvColGrid::CellBounds(int ACol, int ARow, TRect& R) const {
  if (ACol < 0 || ARow < 0) {
    R = {0, 0, 0, 0};
    return;
  }
  const TRect cell = CellRect(ACol, ARow);
  R = {cell.Left, cell.Top, cell.Left + ColWidths(ACol), cell.Top + RowHeights(ARow)};
}

void TAdvColGrid::DoSelect() {
  if (OnSelect) OnSelect(this);
}

// ---- drawing

void TAdvColGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
  TCanvas& c = Canvas();
  if (FDropDown && FDropDown->OnDropDownDrawItem) {
    // The handler replaces the whole drawing, including background, lines and selection.
    GuardedEvent([&] { FDropDown->OnDropDownDrawItem(FDropDown, ACol, ARow, c, Rect); });
    return;
  }
  // Position of the cell in the row, for the selection background: 0 sole column, 1 first, 2 last,
  // 3 between. Four columns give 1, 3, 3, 2.
  const int part = ColCount() == 1 ? 0 : ACol == 0 ? 1 : ACol == ColCount() - 1 ? 2 : 3;
  TRect R;
  CellBounds(ACol, ARow, R);
  String text = ARow >= 0 ? Cells(ACol, ARow) : String();
  TColor colour = Color();
  TEditAlignment alignment = taLeftJustify;
  bool wrap = false, ellipsis = false;
  TFont font;
  font.Assign(FHeaderFont);
  int image = -1;
  // Row 0 is the header, also when an empty table keeps no fixed row.
  const bool header = ARow <= 0 || ARow < FixedRows();
  if (ACol >= 0 && ACol < FColumns.Count()) {
    const TDropDownColumn& column = FColumns.Items(ACol);
    colour = column.Color;
    alignment = column.Alignment;
    wrap = column.Wordwrap;
    ellipsis = column.Ellipsis;
    font.Assign(column.Font);
    if (FDropDown && !header && ARow - 1 < FDropDown->Items().Count()) {  // ARow >= 1 here
      const TDropDownItem& item = FDropDown->Items().Items(ARow - 1);
      if (column.ColumnType == ctImage) image = item.ImageIndex;
      // An item with fewer texts than columns keeps the grid's own cell text.
      if (ACol < static_cast<int>(item.Text.size())) text = item.Text[static_cast<std::size_t>(ACol)];
    }
  }
  // Also fires for the header, but there the column's caption replaces the handler's text below.
  if (FDropDown && FDropDown->OnDropDownGetItemText)
    GuardedEvent([&] { FDropDown->OnDropDownGetItemText(FDropDown, ACol, ARow, text); });

  const bool selected = (State & gdSelected) && !header;
  if (header) {
    if (ACol >= 0 && ACol < FColumns.Count()) text = FColumns.Items(ACol).Header;
    // A gradient needs both colours. If either is clNone the header is filled plainly, with the
    // table's colour when HeaderColor itself is missing.
    if (HeaderColor == clNone || HeaderColorTo == clNone) {
      c.Brush().SetStyle(TBrushStyle::bsSolid);
      c.Brush().SetColor(HeaderColor == clNone ? Color() : HeaderColor);
      c.FillRect(R);
    } else if (FDropDown) {
      FDropDown->PaintGradient(c, HeaderColor, HeaderColorTo, R);
    } else {
      DrawStepGradient(c, HeaderColor, HeaderColorTo, false, R, 80);
    }
  } else if (selected) {
    if (FDropDown) FDropDown->DrawSelectionBackground(c, R, part, colour);
    else {
      c.Brush().SetColor(kActiveCaption);
      c.FillRect(R);
    }
  } else {
    c.Brush().SetStyle(TBrushStyle::bsSolid);
    c.Brush().SetColor(colour);
    c.Pen().SetColor(colour);
    c.Pen().SetWidth(1);
    c.Rectangle(R);
  }

  // Lines: the bottom one and the right one, inside the cell.
  const bool lines = header ? true : FLineWidth > 0;
  if (lines) {
    const int width = header ? 1 : FLineWidth;
    // A wide pen is centred on its path, so the path moves inwards to keep the line within the
    // cell: width 3 gives inset 2 and covers the last three pixels.
    const int inset = header ? 1 : (FLineWidth + 1) / 2;
    c.Pen().SetColor(header ? FixedLineColor : LineColor);
    c.Pen().SetWidth(width);
    if (Options() & (header ? goFixedHorzLine : goHorzLine)) {
      c.MoveTo(R.Left - inset + 1, R.Bottom - inset);
      c.LineTo(R.Right - inset + 1, R.Bottom - inset);
    }
    if (Options() & (header ? goFixedVertLine : goVertLine)) {
      c.MoveTo(R.Right - inset, R.Bottom);
      c.LineTo(R.Right - inset, R.Top);
    }
    c.Pen().SetWidth(1);
  }

  // Contents stay clear of the lines: in a cell from 0 to 100 with line width 1, they run from 3
  // to 99, counting the 2 extra pixels on the left.
  R = {R.Left + FLineWidth, R.Top + FLineWidth, R.Right - FLineWidth, R.Bottom - FLineWidth};
  R.Left += 2;
  const TCustomImageList* images = FDropDown ? FDropDown->Images : Images;
  if (images && image >= 0) {
    // Centres a shorter image and aligns a taller one to the top: 16 pixels in an inner height of
    // 22 start 3 pixels down.
    const int y = images->Height() < R.Height() ? R.Top + (R.Height() - images->Height()) / 2 : R.Top;
    images->Draw(c, R.Left, y, image);
    R.Left += images->Width() + 4;
  }
  if (text.empty()) return;
  c.Font().Assign(header ? FHeaderFont : font);
  // Set after the font is assigned, so the selection's text colour wins over the column's.
  if (selected && FDropDown) c.Font().SetColor(FDropDown->SelectionTextColor);
  // A clear brush keeps the text from painting over the background; it is set back to solid after
  // drawing.
  c.Brush().SetStyle(TBrushStyle::bsClear);
  unsigned flags = DT_NOPREFIX | DT_EXPANDTABS | DT_VCENTER;
  flags |= alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
  // DT_VCENTER takes effect only together with DT_SINGLELINE, so wrapped text starts at the top.
  flags |= wrap ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE;
  if (ellipsis) flags |= DT_END_ELLIPSIS;
  DrawText(c.RequireTextHandle(), text, R, flags);
  c.Changed();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
}

// ---- input

void TAdvColGrid::KeyDown(TKey& Key, TShiftState Shift) {
  FConfirmed = true;
  if ((Shift & ssAlt) && (Key == VK_UP || Key == VK_DOWN)) {
    // Alt+Up and Alt+Down close the pop-up from the edit.
    if (FDropDown) FDropDown->HandleKeyPress(Key, Shift, String());
    Key = 0;
    return;
  }
  // Tab is left unchanged and kept from the platform grid.
  if (Key == VK_TAB) return;
  const TKey pressed = Key;
  TStringGrid::KeyDown(Key, Shift);
  // Runs after the grid has handled the key, and tests the saved one because Key may have changed.
  if (pressed == VK_RETURN) DoSelect();
}

void TAdvColGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FConfirmed = true;
  int col = -1;
  MouseToCell(X, Y, col, FMouseRow);
  TStringGrid::MouseDown(Button, Shift, X, Y);
}

void TAdvColGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TStringGrid::MouseUp(Button, Shift, X, Y);
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  // Releasing the button over the header or outside the rows selects nothing.
  if (row >= FixedRows() && row < RowCount()) DoSelect();
}

bool TAdvColGrid::DoMouseWheel(TShiftState Shift, int Delta, TPoint MousePos) {
  // True only during the base call, so code reacting to the row change can tell that the wheel
  // caused it.
  FWheelSelecting = true;
  FConfirmed = false;
  const bool handled = TStringGrid::DoMouseWheel(Shift, Delta, MousePos);
  FWheelSelecting = false;
  return handled;
}
