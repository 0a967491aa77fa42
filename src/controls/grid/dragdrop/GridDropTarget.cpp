// The grid as a drop target: dropped text pastes at the cell under the mouse (inserting or
// appending rows when set), a dragged column moves, rich text and links go into one cell, and a
// single dropped ".csv", ".xls" or ".xlsx" file loads through its one loader.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/dragdrop/GridDragDrop.h"
#include "controls/grid/io/ImportLimits.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/HandleException.h"
#include "platform/runtime/Streams.h"

#include <algorithm>
#include <exception>

namespace {
// Lower-case ASCII, for matching file name suffixes.
String LowerAscii(StringView Text) {
  // Characters outside A to Z, accented letters included, are left unchanged.
  String s(Text);
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return s;
}

// Writes tab-separated lines from (ACol, ARow) on, adding rows the text needs; fields beyond the
// last column are dropped.
void PasteBlock(TAdvStringGrid& Grid, int ACol, int ARow, StringView Text) {
  // Splits lines by the same rules as TextBlockSize, which TextDropped uses to count the rows it
  // inserts. The two must stay in step, or rows would be left empty or later ones overwritten.
  int r = ARow;
  std::size_t start = 0;
  while (start < Text.size()) {
    const std::size_t end = Text.find(u'\r', start);
    const StringView line = Text.substr(start, (end == StringView::npos ? Text.size() : end) - start);
    if (!line.empty()) {
      // Grows the grid only when a filled line has no row yet; empty lines neither write nor
      // advance the row.
      if (r >= Grid.RowCount()) Grid.SetRowCount(r + 1);
      int c = ACol;
      std::size_t f = 0;
      while (c < Grid.ColCount()) {
        const std::size_t tab = line.find(u'\t', f);
        // c counts display columns while SetCells wants the real column, so the fields fill
        // neighbouring visible columns and skip hidden ones.
        Grid.SetCells(Grid.DisplayColToRealCol(c), r, String(line.substr(f, tab == StringView::npos ? StringView::npos : tab - f)));
        if (tab == StringView::npos) break;
        f = tab + 1;
        ++c;
      }
      ++r;
    }
    if (end == StringView::npos) break;
    start = end + 1;
    if (start < Text.size() && Text[start] == u'\n') ++start;
  }
}
}  // namespace

void TGridDropTarget::DropCell(TPoint Point, bool HasColumn, int& ACol, int& ARow, bool& Append) const {
  FGrid.MouseToCell(Point.X, Point.Y, ACol, ARow);
  Append = false;
  // A row of -1 means the point is outside the rows. Column drags never append, so they keep the
  // -1.
  if (ARow == -1 && !HasColumn && FGrid.DragDropSettings.OleEntireRows && FGrid.DragDropSettings.OleAppendRows) {
    const TRect last = FGrid.CellRect(FGrid.FixedCols(), FGrid.RowCount() - 1);
    // An empty rectangle for the last row gives no bottom edge to compare with, so nothing is
    // appended then.
    if (!last.IsEmpty() && Point.Y >= last.Bottom) {
      ACol = FGrid.FixedCols();
      ARow = FGrid.RowCount() - 1;
      Append = true;
    }
  }
}

void TGridDropTarget::AutoScroll(TPoint Point, int ACol, int ARow) {
  TAdvStringGrid& g = FGrid;
  // Scrolls up when the mouse is on row 0 while rows are scrolled out behind the fixed ones.
  // Without fixed rows, the top 8 pixels serve instead.
  if ((ARow == 0 && g.TopRow() > g.FixedRows()) || (Point.Y < 8 && g.FixedRows() == 0 && g.TopRow() > 0))
    g.SetTopRow(g.TopRow() - 1);
  else if (ARow == g.TopRow() + g.VisibleRowCount())
    g.SetTopRow(g.TopRow() + 1);
  // The counter is tested before it is raised, so the first, third and fifth calls may scroll
  // sideways and those between return here.
  if (FMoves++ % 2 != 0) return;
  if (ACol == 0 && g.LeftCol() > g.FixedCols()) g.SetLeftCol(g.LeftCol() - 1);
  else if (ACol == g.LeftCol() + g.VisibleColCount()) g.SetLeftCol(g.LeftCol() + 1);
}

void TGridDropTarget::DragMoved(TPoint Point, bool& Allow, int Formats) {
  const bool column = Formats & dfColumn;
  int c = -1, r = -1;
  bool append = false;
  DropCell(Point, column, c, r, append);
  // The value passed in is overwritten: from here on Allow depends on the cell, the forms and the
  // handler. TASGDropTarget::DragOver still keeps a refused drag refused.
  Allow = c >= 0 && r >= 0;
  if (Allow && !column) AutoScroll(Point, c, r);
  if (!column) {
    // Fixed rows refuse other drops than columns, except when the grid consists of just its one
    // permanent fixed row. TextDropped then writes to row 1.
    if (r >= 0 && r < FGrid.FixedRows() && !(FGrid.RowCount() == 1 && FGrid.FixedRowAlways)) Allow = false;
  } else if (c < 0) {
    // A column dragged outside the columns means "after the last one": c becomes ColCount, one
    // past the valid range, which ShowArrows and ColumnDropped both handle. Over a cell, a column
    // is accepted only on a fixed row and a non-fixed column.
    c = FGrid.ColCount();
    r = 0;
    Allow = true;
  } else if (r >= 0 && r < FGrid.FixedRows()) {
    Allow = c >= FGrid.FixedCols();
  } else {
    Allow = false;
  }
  // Files and cells are allowed even where the rules above refuse, for instance over a fixed row.
  Allow = Allow || (Formats & (dfFiles | dfCells));
  if (FGrid.OnOleDragOver) FGrid.OnOleDragOver(&FGrid, r, c, Allow);
  // Checked again after the handler, which may have set Allow: without a cell under the mouse only
  // files can be dropped.
  Allow = Allow && ((r >= 0 && c >= 0) || (Formats & dfFiles));
  if (Allow && c >= 0 && r >= 0) ShowArrows(column, c, r, append);
  else HideArrows();
}

void TGridDropTarget::ShowArrows(bool Column, int ACol, int ARow, bool Append) {
  if (Column) {
    // ACol may equal ColCount, which has no rectangle of its own. The last column's is taken and
    // the arrows go to its right edge; with 5 columns, ACol 5 uses column 4.
    const TRect cell = FGrid.CellRectEx(std::min(ACol, FGrid.ColCount() - 1), ARow);
    const int x = ACol >= FGrid.ColCount() ? cell.Right : cell.Left;
    FGrid.ArrowWindow(1)->ShowAt(&FGrid, x - 5, cell.Top - 8);
    FGrid.ArrowWindow(0)->ShowAt(&FGrid, x - 5, cell.Bottom);
    FGrid.ArrowWindow(2)->Hide();
    return;
  }
  // Shows the arrow where TextDropped will paste, at row 1. If that row does not exist yet, the
  // clamp below falls back to the last row.
  if (ARow == 0 && FGrid.FixedRowAlways) ARow = 1, Append = false;
  const int c = FGrid.DragDropSettings.OleEntireRows ? FGrid.FixedCols() : ACol;
  const TRect cell = FGrid.CellRectEx(c, std::min(ARow, FGrid.RowCount() - 1));
  // For an append the arrow stands at the bottom of the last row, where the new rows will begin.
  FGrid.ArrowWindow(2)->ShowAt(&FGrid, cell.Left - 10, Append ? cell.Bottom : cell.Top);
  FGrid.ArrowWindow(0)->Hide();
  FGrid.ArrowWindow(1)->Hide();
}

void TGridDropTarget::HideArrows() {
  for (int dir : {0, 1, 2}) FGrid.ArrowWindow(dir)->Hide();
}

void TGridDropTarget::TextDropped(TPoint Point, const String& Text) {
  HideArrows();
  // Runs before the handler is asked and before any row is added, so text that it rejects by
  // throwing leaves the grid unchanged.
  CheckTabTextSize(Text);
  int c = -1, r = -1;
  bool append = false;
  DropCell(Point, false, c, r, append);
  const TPoint size = TextBlockSize(Text);
  const TDragDropSettings& dd = FGrid.DragDropSettings;
  // With row selection the paste starts at a fixed place in the row, whatever column the mouse is
  // over.
  if (FGrid.Options() & goRowSelect) c = dd.OleEntireRows ? 0 : FGrid.FixedCols();
  bool allow = true;
  // The handler is called even when the point hit no cell; the test for negative indexes follows
  // it.
  if (FGrid.OnOleDrop) FGrid.OnOleDrop(&FGrid, r, c, Text, allow);
  if (!allow || c < 0 || r < 0) return;
  if (r == 0 && FGrid.FixedRowAlways && FGrid.RowCount() == 1) r = 1;
  // Holds the footer calculation through the row and cell changes. It is released before
  // OnOleDropped is called.
  TAdvStringGrid::TFooterCalcHold footer(FGrid);
  // size.Y is one less than the number of filled lines, so two lines give 2 rows. Text without any
  // has Y = -1 and still counts as one row.
  const int rows = std::max(size.Y, 0) + 1;
  if (dd.OleInsertRows) {
    if (append) {
      FGrid.SetRowCount(FGrid.RowCount() + rows);
      // DropCell gave the last old row, so the next index is the first new one: with 10 rows and 2
      // added, r goes from 9 to 10.
      ++r;
    } else {
      // When the rows come from this same grid, the insertion may push them down. The remembered
      // source must move along, or the removal after a move would hit the wrong rows.
      FGrid.ShiftOleDragSource(r, rows);
      // New empty rows at the end, moved up to the drop row.
      for (int k = 0; k < rows; ++k) {
        FGrid.SetRowCount(FGrid.RowCount() + 1);
        FGrid.MoveRow(FGrid.RowCount() - 1, r);
      }
    }
  }
  PasteBlock(FGrid, c, r, Text);
  // The selection never starts in a fixed column, even when the text was pasted from one.
  c = std::max(c, FGrid.FixedCols());
  const int right = (FGrid.Options() & goRowSelect) ? c + size.X - FGrid.FixedCols() : c + size.X - 1;
  // Y is already the count less one, so r + Y is the last row pasted: two lines at row 4 select
  // rows 4 to 5. Both far ends are clamped to the grid.
  const TGridRect sel{c, r, std::min(std::max(right, c), FGrid.ColCount() - 1), std::min(r + std::max(size.Y, 0), FGrid.RowCount() - 1)};
  FGrid.SetSelection(sel);
  footer.Release();
  if (FGrid.OnOleDropped) FGrid.OnOleDropped(&FGrid, sel);
}

bool TGridDropTarget::CellsDropped(TPoint Point, const std::string& Cells) {
  int c = -1, r = -1;
  FGrid.MouseToCell(Point.X, Point.Y, c, r);
  HideArrows();
  // False sends Drop on to the rich text or text of the same drag.
  if (c < 0 || r < 0) return false;
  TMemoryStream stream(Cells);
  try {
    // The stream is validated whole before a cell changes.
    FGrid.ReadCellStream({FGrid.DisplayColToRealCol(c), r}, stream);
  } catch (const EReadError&) {
    // Only a stream that does not read falls back to another form. Other exceptions pass on to
    // Guarded, which reports no effect.
    return false;
  }
  if (FGrid.OnOleDropped) FGrid.OnOleDropped(&FGrid, FGrid.Selection());
  return true;
}

void TGridDropTarget::ColumnDropped(TPoint Point, int Column) {
  int c = -1, r = -1;
  FGrid.MouseToCell(Point.X, Point.Y, c, r);
  if (c < 0) c = FGrid.ColCount();
  if (FGrid.DragDropSettings.OleColumnReorder) {
    // A drop past the last column moves the column to the last place: with 5 columns, c goes from
    // 5 to 4.
    c = std::min(c, FGrid.ColCount() - 1);
    // Column comes from the dropped bytes and may not fit this grid, so its range is checked
    // before the move.
    if (Column >= 0 && Column < FGrid.ColCount() && Column != c) FGrid.MoveColumn(Column, c);
  }
  HideArrows();
  // Called whether or not a column moved. With OleColumnReorder off, c may still be ColCount.
  if (FGrid.OnOleDropCol) FGrid.OnOleDropCol(&FGrid, r, c, Column);
}

void TGridDropTarget::RichTextDropped(TPoint Point, const String& RichText) {
  int c = -1, r = -1;
  FGrid.MouseToCell(Point.X, Point.Y, c, r);
  HideArrows();
  bool allow = true;
  if (FGrid.OnOleDrop) FGrid.OnOleDrop(&FGrid, r, c, RichText, allow);
  // The whole text goes into one cell; tabs and line ends are not split as in TextDropped.
  if (allow && c >= 0 && r >= 0) FGrid.SetCells(FGrid.DisplayColToRealCol(c), r, RichText);
}

void TGridDropTarget::LinkDropped(TPoint Point, const String& Link) {
  int c = -1, r = -1;
  FGrid.MouseToCell(Point.X, Point.Y, c, r);
  HideArrows();
  bool allow = true;
  if (FGrid.OnOleDropURL) FGrid.OnOleDropURL(&FGrid, r, c, Link, allow);
  if (allow && c >= 0 && r >= 0) FGrid.SetCells(FGrid.DisplayColToRealCol(c), r, Link);
}

void TGridDropTarget::FilesDropped(TPoint Point, const std::vector<String>& Files) {
  HideArrows();
  // A drop of several files is ignored without asking a handler.
  if (Files.size() != 1) return;
  int c = -1, r = -1;
  // The cell is only information for OnOleDropFile; the loaders do not get it.
  FGrid.MouseToCell(Point.X, Point.Y, c, r);
  const String& name = Files.front();
  bool allow = true;
  if (FGrid.OnOleDropFile) FGrid.OnOleDropFile(&FGrid, r, c, name, allow);
  if (!allow) return;
  // One loader per file, chosen by the name's suffix ("a.csv.xls" is a spreadsheet); the
  // spreadsheet loader reads both workbook formats.
  const String lower = LowerAscii(name);
  const bool csv = lower.ends_with(u".csv"), xls = lower.ends_with(u".xls") || lower.ends_with(u".xlsx");
  if (!csv && !xls) return;
  // A second question, asked only for a file that can be loaded; -1, -1 says that no single cell
  // is the target.
  if (FGrid.OnOleDrop) FGrid.OnOleDrop(&FGrid, -1, -1, name, allow);
  if (!allow) return;
  if (csv) FGrid.LoadFromCSV(name, -1);
  else FGrid.LoadFromXLS(name);
}

void TAdvStringGrid::ShiftOleDragSource(int FromRow, int Count) {
  // A reference, so the shift changes the grid's own record of the dragged selection. Rows 6 to 8
  // become 8 to 10 when 2 rows are inserted at row 3; a selection starting above FromRow stays.
  TGridRect& s = FMouse.OriginSelection;
  if (!FOleDragRunning || !DragDropSettings.OleRemoveRows || s.Top < FromRow) return;
  s.Top += Count;
  s.Bottom += Count;
}

// The grid's drop target as the window's: screen points become the grid's client pixels, and a
// failure of the drop (a file that does not load) goes to the application's handler, as it must
// not cross the window system's drag and drop; such a drop reports no effect, so that a move
// removes nothing at its source.
struct TAdvStringGrid::TDropRegistration : IDropTarget {
  // Held by reference, as in Target, so the grid must outlive the registration.
  TAdvStringGrid& Grid;
  TGridDropTarget Target;
  explicit TDropRegistration(TAdvStringGrid& G) : Grid(G), Target(G) {}
  // The button state comes from the caller: held while the drag moves, released for the drop.
  static int Keys(unsigned Shift, bool Button) {
    return (Button ? dkLeftButton : 0) | ((Shift & ssCtrl) ? dkControl : 0);
  }
  TPoint Client(int X, int Y) const { return Grid.ScreenToClient(TPoint{X, Y}); }
  // Near the edges the grid scrolls on its timer while the drag rests (DragScrollOptions).
  void FeedDragScroll(int X, int Y, TDragState State) {
    const TPoint p = Client(X, Y);
    bool accept = true;
    // Called only for its scrolling: there is no source object, and accept is discarded because
    // Target decides the answer.
    Grid.DragOver(nullptr, p.X, p.Y, State, accept);
  }
  void DragEnter(const TDropFormats& Data, unsigned Shift, int X, int Y, int& Effect) override {
    // Effect carries the offer in and the answer out, so the offer must be read before the
    // assignment.
    const int offered = Effect & (deOfferCopy | deOfferMove);
    Effect = Guarded([&] {
      FeedDragScroll(X, Y, dsDragEnter);
      const int e = Target.DragEnter(Data, Keys(Shift, true), Client(X, Y), offered);
      // The arrows and the answer of the point entered come at once.
      return e == deNone ? e : Target.DragOver(Keys(Shift, true), Client(X, Y), offered);
    });
  }
  void DragOver(unsigned Shift, int X, int Y, int& Effect) override {
    const int offered = Effect & (deOfferCopy | deOfferMove);
    Effect = Guarded([&] {
      FeedDragScroll(X, Y, dsDragMove);
      return Target.DragOver(Keys(Shift, true), Client(X, Y), offered);
    });
  }
  void DragLeave() override {
    Guarded([&] {
      bool accept = true;
      Grid.DragOver(nullptr, 0, 0, dsDragLeave, accept);
      Target.DragLeave();
      // The value has no use here; Guarded needs a function that returns an int.
      return deNone;
    });
  }
  void Drop(const TDropFormats& Data, unsigned Shift, int X, int Y, int& Effect) override {
    const int offered = Effect & (deOfferCopy | deOfferMove);
    Effect = Guarded([&] {
      // Stopped first, so that the timer does not scroll the grid under the drop point while the
      // drop is handled.
      Grid.StopDragScroll();
      return Target.Drop(Data, Keys(Shift, false), Client(X, Y), offered);
    });
  }
  template <typename Fn>
  static int Guarded(Fn F) {
    try {
      return F();
    } catch (...) {
      ApplicationHandleException(std::current_exception());
      return deNone;
    }
  }
};

void TAdvStringGrid::SetOleDropTarget(bool Value) {
  if (Value == OleDropTarget()) return;
  if (Value) {
    auto registration = std::make_shared<TDropRegistration>(*this);
    // Kept only when the window accepted the registration. After a failure FDropRegistration stays
    // empty and ApplyOleAcceptSettings does nothing.
    if (RegisterDragDrop(registration, GridDropMimeTypes())) FDropRegistration = std::move(registration);
  } else {
    // The window lets go of the target before the grid drops its own reference.
    RevokeDragDrop();
    FDropRegistration.reset();
  }
}

void TAdvStringGrid::ApplyOleAcceptSettings() {
  if (!FDropRegistration) return;
  // A new target starts with its own defaults, so the settings must be applied after registration
  // and again whenever they change.
  TGridDropTarget& t = FDropRegistration->Target;
  t.AcceptText = DragDropSettings.OleAcceptText;
  t.AcceptFiles = DragDropSettings.OleAcceptFiles;
  t.AcceptURLs = DragDropSettings.OleAcceptURLs;
}
