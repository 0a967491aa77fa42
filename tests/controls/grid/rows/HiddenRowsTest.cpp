// Hidden columns and rows: the index mappings both ways, contents and sizes kept while hidden,
// and rows and columns hidden together coming back intact in either order.
#include "controls/grid/core/AdvStringGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each char is widened on its own into a String character, which holds because the text is only
// digits and a comma.
String Label(int c, int r) {
  const std::string s = std::to_string(c) + "," + std::to_string(r);
  return String(s.begin(), s.end());
}

// A 5 x 10 grid whose cell (c, r) reads "c,r".
struct HiddenRowsGrid {
  TAdvStringGrid grid;
  HiddenRowsGrid() {
    grid.SetColCount(5);
    grid.SetRowCount(10);
    // The text keeps a cell's starting indexes, so a later read tells which cell stands at a
    // position, whatever was hidden, inserted or removed in between.
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 5; ++c) grid.SetCells(c, r, Label(c, r));
  }
};

}  // namespace

TEST(GridHiddenColumns, HidingARealColumnMapsTheOthersAndKeepsItsCells) {
  HiddenRowsGrid f;
  TAdvStringGrid& g = f.grid;
  g.SetColWidths(2, 77);
  g.SetColWidths(3, 55);
  // HideColumn takes a real index. The shown columns are then real 0, 1, 3 and 4 at display 0 to
  // 3, so real column 3 maps to 3 - 1 = 2.
  g.HideColumn(2);
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.GetAllColCount(), 5);
  EXPECT_TRUE(g.IsHiddenColumn(2));
  EXPECT_EQ(g.RealColToDisplayCol(3), 2);
  EXPECT_EQ(g.DisplayColToRealCol(2), 3);
  EXPECT_EQ(g.DisplayColToRealCol(1), 1);
  // Widths go by display column: display 2 is real column 3, hence 55 and not the 77 of the hidden
  // one.
  EXPECT_EQ(g.ColWidths(2), 55);
  // Cells takes the real column, so a hidden column's text can still be read under its own index.
  EXPECT_EQ(g.Cells(2, 4), u"2,4");
  g.UnHideColumn(2);
  EXPECT_EQ(g.ColCount(), 5);
  EXPECT_EQ(g.ColWidths(2), 77);
  EXPECT_EQ(g.ColWidths(3), 55);
  EXPECT_EQ(g.DisplayColToRealCol(3), 3);
}

TEST(GridHiddenColumns, WideWidthsComeBackWholeAndOneColumnStays) {
  HiddenRowsGrid f;
  TAdvStringGrid& g = f.grid;
  // 40000 is above 32767, so a width kept in a signed 16-bit field while hidden would not come
  // back as it was.
  g.SetColWidths(1, 40000);
  g.HideColumn(1);
  g.UnHideColumn(1);
  EXPECT_EQ(g.ColWidths(1), 40000);
  // The range runs past the last column and covers all five. Columns 0 to 3 go and real column 4
  // stays, because the grid keeps one column shown.
  g.HideColumns(0, 10);
  EXPECT_EQ(g.ColCount(), 1);
  EXPECT_EQ(g.GetHiddenColCount(), 4);
  EXPECT_EQ(g.DisplayColToRealCol(0), 4);
  g.UnHideColumnsAll();
  EXPECT_EQ(g.ColCount(), 5);
  EXPECT_EQ(g.GetHiddenColCount(), 0);
}

TEST(GridHiddenColumns, ColumnsBeyondFiveHundredAndTwelveHideToo) {
  TAdvStringGrid g;
  g.SetColCount(600);
  g.SetCells(550, 1, u"遠い");
  // One hidden column to the left of real column 550 puts it at display 549; the mapping back must
  // add that one again.
  g.HideColumn(520);
  EXPECT_TRUE(g.IsHiddenColumn(520));
  EXPECT_EQ(g.RealColToDisplayCol(550), 549);
  EXPECT_EQ(g.DisplayColToRealCol(549), 550);
  EXPECT_EQ(g.Cells(g.DisplayColToRealCol(549), 1), u"遠い");
}

TEST(GridHiddenRows, HidingARangeSkipsRowsHiddenAlready) {
  HiddenRowsGrid f;
  TAdvStringGrid& g = f.grid;
  g.HideRow(6);
  EXPECT_EQ(g.RowCount(), 9);
  // Row 6 lies in the range but is hidden already, so only 5 and 7 are added: three hidden in all
  // and 9 - 2 = 7 shown. Display row 5 is then real row 8.
  g.HideRows(5, 7);
  EXPECT_EQ(g.GetHiddenRowCount(), 3);
  EXPECT_EQ(g.RowCount(), 7);
  EXPECT_EQ(g.Cells(0, 5), u"0,8");
  for (int r : {5, 6, 7}) EXPECT_TRUE(g.IsHiddenRow(r)) << r;
  // AllCells goes by real row and reaches hidden rows, while Cells above takes the display row.
  EXPECT_EQ(g.AllCells(1, 7), u"1,7");
  EXPECT_EQ(g.AllCells(1, 8), u"1,8");
  // A range whose first row is shown comes back as it is.
  g.UnHideRows(4, 9);
  EXPECT_EQ(g.RowCount(), 7);
  // Row 5 is hidden, so this range does come back, including row 6, which was hidden by a call of
  // its own.
  g.UnHideRows(5, 7);
  EXPECT_EQ(g.RowCount(), 10);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(g.Cells(2, r), Label(2, r)) << r;
}

TEST(GridHiddenRows, RowMappingsBothWays) {
  HiddenRowsGrid f;
  TAdvStringGrid& g = f.grid;
  g.HideRows(0, 1);
  EXPECT_EQ(g.DisplayRowToRealRow(0), 2);
  // A hidden row still gets a display index: real row 1 gives 0, the place where real row 2 now
  // stands.
  EXPECT_EQ(g.RealRowToDisplayRow(1), 0);
  EXPECT_EQ(g.RealRowToDisplayRow(4), 2);
  // The shown rows are now real 2, 3, 4, 6 and on, so display row 3 is real row 6.
  g.HideRow(5);
  EXPECT_EQ(g.DisplayRowToRealRow(3), 6);
}

TEST(GridHiddenRows, HeightsAndCellRecordsTravelWithTheRow) {
  HiddenRowsGrid f;
  TAdvStringGrid& g = f.grid;
  g.SetRowHeights(3, 44);
  g.SetColors(1, 3, 0x0000FF);
  g.HideRow(3);
  // Display row 3 is now real row 4, which has the default height and no record. The record of
  // real row 3 is kept with the hidden row and is found by its real index.
  EXPECT_EQ(g.RowHeights(3), g.DefaultRowHeight());
  EXPECT_FALSE(g.HasCellProperties(1, 3));
  EXPECT_NE(g.GetAllRowObject(1, 3), nullptr);
  g.UnHideRow(3);
  EXPECT_EQ(g.RowHeights(3), 44);
  EXPECT_EQ(g.Colors(1, 3), TColor(0x0000FF));
}

TEST(GridHiddenRows, ARowAndAColumnHiddenTogetherComeBackInEitherOrder) {
  for (bool rowsFirst : {true, false}) {
    SCOPED_TRACE(rowsFirst ? "rows first" : "columns first");
    HiddenRowsGrid f;
    TAdvStringGrid& g = f.grid;
    g.HideColumn(2);
    g.HideRow(4);
    // Cell (2,4) is in the hidden row and in the hidden column at once, so its text has to survive
    // whichever of the two is shown first.
    EXPECT_EQ(g.AllCells(2, 4), u"2,4");
    if (rowsFirst) {
      g.UnHideRow(4);
      g.UnHideColumn(2);
    } else {
      g.UnHideColumn(2);
      g.UnHideRow(4);
    }
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 5; ++c) EXPECT_EQ(g.Cells(c, r), Label(c, r)) << c << "," << r;
  }
}

TEST(GridHiddenRows, RemovingRowsLowersTheHiddenIndexesByTheCount) {
  HiddenRowsGrid f;
  TAdvStringGrid& g = f.grid;
  g.HideRow(8);
  // Real rows 2, 3 and 4 go, so the hidden index drops from 8 to 5 and the row must come back
  // there with its old text.
  g.RemoveRowsRaw(2, 3);
  EXPECT_TRUE(g.IsHiddenRow(5));
  EXPECT_FALSE(g.IsHiddenRow(8));
  g.UnHideRowsAll();
  EXPECT_EQ(g.Cells(0, 5), u"0,8");
}

TEST(GridHiddenRows, InsertingRowsMovesTheHiddenRowsBehind) {
  HiddenRowsGrid f;
  TAdvStringGrid& g = f.grid;
  g.HideRow(6);
  // Two rows come in ahead of hidden row 6, which becomes row 8 and still reads "1,6" once shown.
  g.InsertRows(2, 2);
  EXPECT_TRUE(g.IsHiddenRow(8));
  g.UnHideRowsAll();
  EXPECT_EQ(g.RowCount(), 12);
  EXPECT_EQ(g.Cells(1, 8), u"1,6");
  EXPECT_EQ(g.Cells(1, 2), u"");
}

TEST(GridHiddenRows, AGridDestroyedWithHiddenRowsReleasesTheirRecords) {
  // The sanitizer's leak check is the assertion here.
  HiddenRowsGrid f;
  // The colour gives cell (1,2) a record, and hiding rows 1 to 3 leaves that record with a hidden
  // row when the grid is destroyed.
  f.grid.SetColors(1, 2, 0x00FF00);
  f.grid.HideRows(1, 3);
}

TEST(GridHiddenRows, ARowListHidesAsOneLevelAndAllComeBackInPlace) {
  HiddenRowsGrid f;
  TAdvStringGrid& g = f.grid;
  g.SetRowHeights(7, 31);
  g.HideRow(2);
  // Display rows 1, 3 and 6 are real rows 1, 4 and 7.
  TIntList list;
  // The second 3 and the out-of-range 99 must change nothing: nine shown rows less three leaves
  // six.
  for (int v : {1, 3, 6, 3, 99}) list.Add(v);
  g.HideRowList(list);
  EXPECT_EQ(g.HideLevel(), 1);
  EXPECT_EQ(g.RowCount(), 6);
  for (int r : {1, 2, 4, 7}) EXPECT_TRUE(g.IsHiddenRow(r)) << r;
  const std::u16string shown[] = {u"0,0", u"0,3", u"0,5", u"0,6", u"0,8", u"0,9"};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(g.Cells(0, r), shown[r]) << r;
  EXPECT_EQ(g.AllCells(3, 7), u"3,7");
  // Row 2, hidden singly before the list, comes back here along with the list's rows.
  g.UnHideRowsAll();
  EXPECT_EQ(g.RowCount(), 10);
  EXPECT_EQ(g.GetHiddenRowCount(), 0);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(g.Cells(4, r), Label(4, r)) << r;
  EXPECT_EQ(g.RowHeights(7), 31);
}

namespace {

enum class ColumnOp { Insert, Remove, Move };

struct ColumnCase {
  const char* name;
  ColumnOp op;
  int a, b;  // Insert and Remove: real column, count; Move: display columns from, to
  int hiddenCol;  // a column hidden over the operation too, or -1
};

// A 4 x 10 grid's cells: titles in row 0, rows 1..8 read "r<n>", "<n>", "x<n>", "A" or "B",
// row 9 is empty.
std::vector<std::vector<String>> StartingCells() {
  std::vector<std::vector<String>> m(10, std::vector<String>(4));
  m[0] = {u"名前", u"値", u"記号", u"組"};
  // The second column holds 1 to 8, which add up to the 36.00 the footer shows.
  for (int r = 1; r <= 8; ++r)
    m[static_cast<std::size_t>(r)] = {u"r" + IntToStr(r), IntToStr(r), u"x" + IntToStr(r), r % 2 ? u"A" : u"B"};
  return m;
}

// The cells the grid should hold, in real columns, after Case, and its hidden columns then: the
// same operation on a model.
std::vector<std::vector<String>> ExpectedColumns(const ColumnCase& Case, std::vector<bool>& Hidden) {
  std::vector<std::vector<String>> m = StartingCells();
  Hidden.assign(4, false);
  if (Case.hiddenCol >= 0) Hidden[static_cast<std::size_t>(Case.hiddenCol)] = true;
  // Turns a display column into a real one by counting shown columns only: with column 2 hidden,
  // display 2 gives real 3. The count moves on only for a shown column, as the hidden check comes
  // first.
  auto display = [&](int d) {
    for (int c = 0, n = 0; c < static_cast<int>(Hidden.size()); ++c)
      if (!Hidden[static_cast<std::size_t>(c)] && n++ == d) return c;
    return -1;
  };
  for (auto& row : m) {
    switch (Case.op) {
      case ColumnOp::Insert: row.insert(row.begin() + Case.a, static_cast<std::size_t>(Case.b), String()); break;
      case ColumnOp::Remove: row.erase(row.begin() + Case.a, row.begin() + Case.a + Case.b); break;
      case ColumnOp::Move: {
        const int f = display(Case.a), t = display(Case.b);
        String v = row[static_cast<std::size_t>(f)];
        row.erase(row.begin() + f);
        // The target index is that of the finished row, so no correction follows the erase. Moving
        // 0 to 3 leaves three entries, and inserting at 3 puts the value last.
        row.insert(row.begin() + t, v);
        break;
      }
    }
  }
  // The flags change only after every row is done, since display() reads them and would otherwise
  // map the rows by the new arrangement. Moving display 2 to 0 with column 2 hidden takes real 3
  // to 0, and the hidden flag ends at 3.
  switch (Case.op) {
    case ColumnOp::Insert: Hidden.insert(Hidden.begin() + Case.a, static_cast<std::size_t>(Case.b), false); break;
    case ColumnOp::Remove: Hidden.erase(Hidden.begin() + Case.a, Hidden.begin() + Case.a + Case.b); break;
    case ColumnOp::Move: {
      const int f = display(Case.a), t = display(Case.b);
      const bool v = Hidden[static_cast<std::size_t>(f)];
      Hidden.erase(Hidden.begin() + f);
      Hidden.insert(Hidden.begin() + t, v);
      break;
    }
  }
  return m;
}

}  // namespace

TEST(GridHiddenRows, ColumnsInsertedRemovedOrMovedTakeTheHiddenRowsAlong) {
  const ColumnCase cases[] = {
      {"insert left", ColumnOp::Insert, 0, 1, -1},     {"insert middle", ColumnOp::Insert, 2, 2, -1},
      {"insert right", ColumnOp::Insert, 4, 1, -1},    {"remove left", ColumnOp::Remove, 0, 1, -1},
      {"remove middle", ColumnOp::Remove, 2, 1, -1},   {"remove right", ColumnOp::Remove, 3, 1, -1},
      {"move left to right", ColumnOp::Move, 0, 3, -1}, {"move right to left", ColumnOp::Move, 3, 0, -1},
      {"move middle", ColumnOp::Move, 1, 2, -1},
      // A hidden column keeps its cells and its place among the real columns.
      {"insert before a hidden column", ColumnOp::Insert, 1, 1, 2},
      {"remove a hidden column", ColumnOp::Remove, 2, 1, 2},
      {"remove left of a hidden column", ColumnOp::Remove, 0, 1, 2},
      {"move across a hidden column", ColumnOp::Move, 2, 0, 2},
      {"move past a hidden column", ColumnOp::Move, 0, 2, 2},
  };
  for (const ColumnCase& c : cases)
    for (bool footer : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (footer ? ", footer" : ""));
      TAdvStringGrid g;
      g.SetColCount(4);
      g.SetRowCount(10);
      std::vector<bool> hidden;
      const std::vector<std::vector<String>> want = ExpectedColumns(c, hidden);
      const std::vector<std::vector<String>> start = StartingCells();
      // Row 9 is left unfilled, as it becomes the footer's row when the footer is on.
      for (int r = 0; r < 9; ++r)
        for (int k = 0; k < 4; ++k) g.SetCells(k, r, start[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)]);
      // The value column's cells travel as "<n>": where it ends up the footer sums them.
      int valueCol = -1;
      // Row 1 holds "1" only in the value column. None of the cases removes that column, so the
      // index is always found.
      for (std::size_t k = 0; k < want[1].size(); ++k)
        if (want[1][k] == u"1") valueCol = static_cast<int>(k);
      if (footer) {
        g.FloatingFooter.SetVisible(true);
        g.SetColumnCalcType(1, acSUM);
        ASSERT_EQ(g.Cells(1, 9), u"36.00");
      }
      g.SortSettings.Column = 1;
      if (c.hiddenCol >= 0) g.HideColumn(c.hiddenCol);
      // Rows are hidden before the operation, so it has to shift the cells of hidden rows 3 and 4
      // as well as the shown ones.
      g.HideRows(3, 4);
      ASSERT_EQ(g.RowCount(), 8);
      switch (c.op) {
        case ColumnOp::Insert: g.InsertCols(c.a, c.b); break;
        case ColumnOp::Remove: g.RemoveCols(c.a, c.b); break;
        case ColumnOp::Move: g.MoveColumn(c.a, c.b); break;
      }
      // A move takes the sort column along, by its real index.
      if (c.op == ColumnOp::Move) EXPECT_EQ(g.SortSettings.Column, valueCol);
      const int width = static_cast<int>(want[1].size());
      if (footer) {
        // Hidden rows count: the sum is the one of all eight rows, hidden or not.
        EXPECT_EQ(g.Cells(valueCol, g.RowCount() - 1), u"36.00");
      }
      g.UnHideRowsAll();
      g.UnHideColumnsAll();
      ASSERT_EQ(g.RowCount(), 10);
      EXPECT_EQ(g.ColCount(), width);
      EXPECT_EQ(g.NumHiddenColumns(), 0);
      // The footer row is left out when there is one, because it holds the sum where the model has
      // empty text.
      for (int r = 0; r < (footer ? 9 : 10); ++r)
        for (int k = 0; k < width + 2; ++k) {
          // Two columns past the last one must read empty, so a removal that left old text behind
          // at the right edge would show up here.
          const String w = k < width ? want[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] : String();
          EXPECT_EQ(g.GridCells(k, r), w) << "column " << k << ", row " << r;
        }
      if (footer) EXPECT_EQ(g.Cells(valueCol, 9), u"36.00");
    }
}
