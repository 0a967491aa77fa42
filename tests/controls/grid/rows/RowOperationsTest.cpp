// Inserting, removing and clearing rows and columns: cells, records, heights, row flags, cell
// controls and the current row follow.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/cells/CellGraphic.h"

#include <gtest/gtest.h>

namespace {

// A 4 x 8 grid whose cell (c, r) reads "c,r".
struct LabelledGrid {
  // Tests that move rows or columns recognise a cell by this text: whatever place it ends up in,
  // it still reads the column and row it started from.
  TAdvStringGrid grid;
  LabelledGrid() {
    grid.SetColCount(4);
    grid.SetRowCount(8);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 4; ++c) grid.SetCells(c, r, Label(c, r));
  }
  // Static, so a test can work out the text of a cell's old place without a grid. The narrow
  // string is widened one char at a time, which is right only because digits and the comma are
  // ASCII: Label(3, 7) gives "3,7".
  static String Label(int c, int r) {
    const std::string s = std::to_string(c) + "," + std::to_string(r);
    return String(s.begin(), s.end());
  }
};

}  // namespace

// Two rows go in at 3, so an old row r from 3 on is found at r + 2: height 40 moves from 3 to 5,
// height 50 from 5 to 7, the modified flag from 4 to 6, and the last row from 7 to 9.
TEST(GridRowOperations, InsertRowsLeavesEmptyRowsAtDefaultHeightAndShiftsTheRest) {
  LabelledGrid f;
  TAdvStringGrid& g = f.grid;
  g.SetRowHeights(3, 40);
  g.SetRowHeights(5, 50);
  g.SetColors(1, 3, 0x123456);
  g.SetRowModified(4, true);
  g.InsertRows(3, 2);
  EXPECT_EQ(g.RowCount(), 10);
  // Old rows 3 and 4 carried a height, a colour and a modified flag, so anything left behind by
  // the shift would show in these two new rows.
  for (int r : {3, 4}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(g.Cells(1, r), u"");
    EXPECT_EQ(g.RowHeights(r), g.DefaultRowHeight());
    EXPECT_FALSE(g.HasCellProperties(1, r));
    EXPECT_FALSE(g.RowModified(r));
  }
  // The row just above the insertion point keeps its place.
  EXPECT_EQ(g.Cells(1, 2), u"1,2");
  EXPECT_EQ(g.Cells(1, 5), u"1,3");
  EXPECT_EQ(g.Cells(3, 9), u"3,7");
  EXPECT_EQ(g.RowHeights(5), 40);
  EXPECT_EQ(g.RowHeights(7), 50);
  EXPECT_EQ(g.Colors(1, 5), TColor(0x123456));
  EXPECT_TRUE(g.RowModified(6));
}

// Rows 2, 3 and 4 go, so an old row r from 5 on is found at r - 3: row 6 with its height and
// colour lands on 3, and "0,7" on 4.
TEST(GridRowOperations, RemoveRowsFreesTheirRecordsAndMovesTheRowsBelowUp) {
  LabelledGrid f;
  TAdvStringGrid& g = f.grid;
  g.SetRowHeights(6, 33);
  g.SetColors(0, 6, 0xABCDEF);
  // Allocated here and handed to the grid; the test never deletes it. It sits in row 3, which is
  // among the rows removed.
  auto* graphic = new TCellGraphic;
  graphic->CellType = ctCheckBox;
  g.SetGraphicObjects(2, 3, graphic);
  g.RemoveRows(2, 3);
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.Cells(0, 2), u"0,5");
  EXPECT_EQ(g.Cells(0, 4), u"0,7");
  EXPECT_EQ(g.RowHeights(3), 33);
  EXPECT_EQ(g.Colors(0, 3), TColor(0xABCDEF));
  // This place now belongs to old row 6, which had no graphic; a pointer here would mean the
  // graphic had stayed at its index.
  EXPECT_EQ(g.GraphicObjects(2, 3), nullptr);
  // Nothing beyond the count is left to come back when the grid grows again.
  g.SetRowCount(8);
  // Row 5 read "0,5" before the removal, so old text kept past the count would reappear here.
  EXPECT_EQ(g.Cells(0, 5), u"");
}

TEST(GridRowOperations, RemoveRowsOnTheLastRowsMovesTheCurrentRowUp) {
  LabelledGrid f;
  TAdvStringGrid& g = f.grid;
  // The current cell starts in row 7, one of the two rows removed; with six rows left, the last
  // valid row is 5.
  g.MoveToCell(1, 7);
  g.RemoveRows(6, 2);
  EXPECT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Row(), 5);
}

// The calls probe both the index and the count: starting at row 8 of an 8-row grid, inserting at
// 9, and counts of zero or below.
TEST(GridRowOperations, OutOfRangeArgumentsChangeNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; each gets its grid
    // as an argument.
    void (*op)(TAdvStringGrid&);
  } cases[] = {
      {"remove beyond the rows", [](TAdvStringGrid& g) { g.RemoveRows(8, 1); }},
      {"remove none", [](TAdvStringGrid& g) { g.RemoveRows(2, 0); }},
      {"shifted removal of a negative count", [](TAdvStringGrid& g) { g.RemoveRowsShifted(2, -1); }},
      {"insert none", [](TAdvStringGrid& g) { g.InsertRows(2, 0); }},
      {"insert past the end", [](TAdvStringGrid& g) { g.InsertRows(9, 1); }},
      {"clear no rows", [](TAdvStringGrid& g) { g.ClearRows(1, 0); }},
      {"clear no columns", [](TAdvStringGrid& g) { g.ClearCols(1, -2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so a case that did change something could not spoil the next one.
    LabelledGrid f;
    c.op(f.grid);
    EXPECT_EQ(f.grid.RowCount(), 8);
    EXPECT_EQ(f.grid.Cells(1, 1), u"1,1");
    EXPECT_EQ(f.grid.Cells(3, 7), u"3,7");
  }
}

// Rows 2 and 3 go. The flag of row 2 disappears with its row, the one of row 5 moves to 3, and the
// disabled row 6 moves to 4.
TEST(GridRowOperations, RemoveRowsShiftedTakesTheRowFlagsAlong) {
  LabelledGrid f;
  TAdvStringGrid& g = f.grid;
  g.SetRowModified(5, true);
  g.SetRowModified(2, true);
  g.SetRowEnabled(6, false);
  g.RemoveRowsShifted(2, 2);
  EXPECT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Cells(0, 2), u"0,4");
  // Old row 4, never flagged, now sits here; a true value would mean that the flag of removed row
  // 2 had stayed at its index.
  EXPECT_FALSE(g.RowModified(2));
  EXPECT_TRUE(g.RowModified(3));
  EXPECT_FALSE(g.RowEnabled(4));
  EXPECT_TRUE(g.RowEnabled(5));
}

TEST(GridRowOperations, RemoveSelectedRowsRemovesTheDisjunctRowsBottomUp) {
  LabelledGrid f;
  TAdvStringGrid& g = f.grid;
  g.MouseActions.SetDisjunctRowSelect(true);
  g.SetRowSelect(2, true);
  g.SetRowSelect(5, true);
  std::vector<int> removedFirstRowText;
  // Going from the bottom keeps the remaining indexes valid. If row 2 went first, old row 5 would
  // slide to 4, and removing index 5 would then take "0,6" instead.
  g.RemoveSelectedRows();
  EXPECT_EQ(g.RowCount(), 6);
  const std::u16string expected[] = {u"0,0", u"0,1", u"0,3", u"0,4", u"0,6", u"0,7"};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(g.Cells(0, r), expected[r]) << r;
}

TEST(GridRowOperations, ClearRowsInDropModeLeavesTheRecordsAlive) {
  LabelledGrid f;
  TAdvStringGrid& g = f.grid;
  g.SetColors(1, 2, 0x00FF00);
  // The address is taken before the clearing, as the cell no longer leads to its record
  // afterwards.
  TCellProperties* record = g.CellProperties(1, 2);
  // DropMode is on only around ClearRows: the cell lets go of its record, but the record is not
  // freed.
  g.DropMode = true;
  g.ClearRows(2, 1);
  g.DropMode = false;
  EXPECT_EQ(g.Cells(1, 2), u"");
  EXPECT_FALSE(g.HasCellProperties(1, 2));
  // The record now belongs to another cell: it is still a live object.
  g.SetGridObjects(1, 5, record);
  // Reading the colour back through the new cell shows that the record came through with its
  // contents.
  EXPECT_EQ(g.Colors(1, 5), TColor(0x00FF00));
}

TEST(GridRowOperations, ClearRectAndTrimRect) {
  LabelledGrid f;
  TAdvStringGrid& g = f.grid;
  g.SetColors(2, 3, 0x0000FF);
  // The arguments are left, top, right and bottom, all inclusive: columns 1 to 2 of rows 2 to 3.
  // Cells (3, 3) and (0, 2) lie just outside and keep their text.
  g.ClearRect(1, 2, 2, 3);
  EXPECT_EQ(g.Cells(1, 2), u"");
  EXPECT_EQ(g.Cells(2, 3), u"");
  EXPECT_FALSE(g.HasCellProperties(2, 3));
  EXPECT_EQ(g.Cells(3, 3), u"3,3");
  EXPECT_EQ(g.Cells(0, 2), u"0,2");
  // Blanks, tabs and line ends go from both ends, while the space between the letters stays.
  g.SetCells(0, 0, u" \t a b \r\n");
  // The escape ends before the x, which is no hex digit, so this is a control character followed
  // by a letter; trimming removes the control character too.
  g.SetCells(1, 0, u"\x01x");
  g.TrimRect(0, 0, 1, 0);
  EXPECT_EQ(g.Cells(0, 0), u"a b");
  EXPECT_EQ(g.Cells(1, 0), u"x");
}

TEST(GridRowOperations, InsertAndRemoveColumnsMoveCellsAndWidths) {
  LabelledGrid f;
  TAdvStringGrid& g = f.grid;
  g.SetColWidths(2, 90);
  // Old columns 1, 2 and 3 become 3, 4 and 5, and the width of 90 goes with old column 2 to 4.
  g.InsertCols(1, 2);
  EXPECT_EQ(g.ColCount(), 6);
  EXPECT_EQ(g.Cells(0, 4), u"0,4");
  EXPECT_EQ(g.Cells(1, 4), u"");
  EXPECT_EQ(g.Cells(2, 4), u"");
  EXPECT_EQ(g.Cells(3, 4), u"1,4");
  EXPECT_EQ(g.Cells(5, 4), u"3,4");
  EXPECT_EQ(g.ColWidths(4), 90);
  EXPECT_EQ(g.ColWidths(1), g.DefaultColWidth());
  // Takes the two empty columns and old column 1 behind them, leaving old columns 0, 2 and 3.
  g.RemoveCols(1, 3);
  EXPECT_EQ(g.ColCount(), 3);
  EXPECT_EQ(g.Cells(1, 4), u"2,4");
  EXPECT_EQ(g.ColWidths(1), 90);
  EXPECT_EQ(g.Cells(2, 4), u"3,4");
}

// The platform grid's column delete: the column's records are freed as it goes (the sanitizer
// build reports any left behind), nothing of it comes back when the grid grows again, and the
// sort column follows.
TEST(GridRowOperations, DeletingAShownColumnFreesItsRecordsAndShiftsTheSortColumn) {
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "a column and rows hidden" : "nothing hidden");
    LabelledGrid f;
    TAdvStringGrid& g = f.grid;
    // Each record gets a number that tells its origin: row 5, column 3 holds 53. The checks below
    // use it to tell a moved record from a fresh or misplaced one.
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 4; ++c) g.CellProperties(c, r)->BorderWidth = 10 * r + c;
    g.SortSettings.Column = 3;
    if (hidden) {
      g.HideColumn(0);
      g.HideRows(2, 3);
    }
    // Display column 1: real column 1, or 2 with column 0 hidden.
    const int gone = hidden ? 2 : 1;
    g.DeleteColumn(1);
    // The sort column was 3 and the deleted real column, 1 or 2, lies to its left, so it moves
    // down by one in both passes.
    EXPECT_EQ(g.SortSettings.Column, 2);
    // With everything shown again, display and real indexes agree, and the loops below can count
    // in real ones.
    g.UnHideRowsAll();
    g.UnHideColumnsAll();
    ASSERT_EQ(g.ColCount(), 3);
    // Brings column 3 back into range, where a record or text left behind would be seen.
    g.SetColCount(4);
    for (int r = 0; r < 8; ++r) {
      EXPECT_FALSE(g.HasCellProperties(3, r)) << r;
      EXPECT_EQ(g.Cells(3, r), u"") << r;
      for (int c = 0; c < 3; ++c) {
        // Columns from the deleted one on have moved left by one. With real column 2 gone, column
        // 2 now holds old column 3, so its record in row 5 must read 53.
        const int was = c < gone ? c : c + 1;
        EXPECT_EQ(g.Cells(c, r), LabelledGrid::Label(was, r)) << c << ", " << r;
        ASSERT_TRUE(g.HasCellProperties(c, r));
        EXPECT_EQ(g.CellProperties(c, r)->BorderWidth, 10 * r + was);
      }
    }
    // Now the sort column itself is deleted, which leaves the grid with none.
    g.SortSettings.Column = gone;
    g.DeleteColumn(gone);
    EXPECT_EQ(g.SortSettings.Column, -1);
  }
}

TEST(GridRowOperations, RemovingRowsMovesTheCellControlsBelowAndHidesThoseRemoved) {
  LabelledGrid f;
  TAdvStringGrid& g = f.grid;
  // The list is given the addresses of these locals, so the visibility of the removed control can
  // still be asked after its entry has left the list.
  TCustomControl gone, stays;
  gone.SetVisible(true);
  g.ControlList.AddControl(1, 3, &gone);
  g.ControlList.AddControl(1, 6, &stays);
  // Rows 2 and 3 go: the control in row 3 loses its entry, and the one in row 6 moves to 4.
  g.RemoveRows(2, 2);
  ASSERT_EQ(g.ControlList.Count(), 1);
  EXPECT_EQ(g.ControlList.Control(0).Control, &stays);
  EXPECT_EQ(g.ControlList.Control(0).Y, 4);
  EXPECT_FALSE(gone.Visible());
  // Three rows put in above push the control from row 4 to 7.
  g.InsertRows(1, 3);
  EXPECT_EQ(g.ControlList.Control(0).Y, 7);
}
