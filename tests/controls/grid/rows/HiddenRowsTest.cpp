// Hidden columns and rows: the index mappings both ways, contents and sizes kept while hidden,
// and rows and columns hidden together coming back intact in either order.
#include "controls/grid/core/AdvStringGrid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
  g.HideColumn(2);
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.GetAllColCount(), 5);
  EXPECT_TRUE(g.IsHiddenColumn(2));
  EXPECT_EQ(g.RealColToDisplayCol(3), 2);
  EXPECT_EQ(g.DisplayColToRealCol(2), 3);
  EXPECT_EQ(g.DisplayColToRealCol(1), 1);
  EXPECT_EQ(g.ColWidths(2), 55);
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
  g.SetColWidths(1, 40000);
  g.HideColumn(1);
  g.UnHideColumn(1);
  EXPECT_EQ(g.ColWidths(1), 40000);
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
  g.HideRows(5, 7);
  EXPECT_EQ(g.GetHiddenRowCount(), 3);
  EXPECT_EQ(g.RowCount(), 7);
  EXPECT_EQ(g.Cells(0, 5), u"0,8");
  for (int r : {5, 6, 7}) EXPECT_TRUE(g.IsHiddenRow(r)) << r;
  EXPECT_EQ(g.AllCells(1, 7), u"1,7");
  EXPECT_EQ(g.AllCells(1, 8), u"1,8");
  // A range whose first row is shown comes back as it is.
  g.UnHideRows(4, 9);
  EXPECT_EQ(g.RowCount(), 7);
  g.UnHideRows(5, 7);
  EXPECT_EQ(g.RowCount(), 10);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(g.Cells(2, r), Label(2, r)) << r;
}

TEST(GridHiddenRows, RowMappingsBothWays) {
  HiddenRowsGrid f;
  TAdvStringGrid& g = f.grid;
  g.HideRows(0, 1);
  EXPECT_EQ(g.DisplayRowToRealRow(0), 2);
  EXPECT_EQ(g.RealRowToDisplayRow(1), 0);
  EXPECT_EQ(g.RealRowToDisplayRow(4), 2);
  g.HideRow(5);
  EXPECT_EQ(g.DisplayRowToRealRow(3), 6);
}

TEST(GridHiddenRows, HeightsAndCellRecordsTravelWithTheRow) {
  HiddenRowsGrid f;
  TAdvStringGrid& g = f.grid;
  g.SetRowHeights(3, 44);
  g.SetColors(1, 3, 0x0000FF);
  g.HideRow(3);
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
  for (int v : {1, 3, 6, 3, 99}) list.Add(v);
  g.HideRowList(list);
  EXPECT_EQ(g.HideLevel(), 1);
  EXPECT_EQ(g.RowCount(), 6);
  for (int r : {1, 2, 4, 7}) EXPECT_TRUE(g.IsHiddenRow(r)) << r;
  const std::u16string shown[] = {u"0,0", u"0,3", u"0,5", u"0,6", u"0,8", u"0,9"};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(g.Cells(0, r), shown[r]) << r;
  EXPECT_EQ(g.AllCells(3, 7), u"3,7");
  g.UnHideRowsAll();
  EXPECT_EQ(g.RowCount(), 10);
  EXPECT_EQ(g.GetHiddenRowCount(), 0);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(g.Cells(4, r), Label(4, r)) << r;
  EXPECT_EQ(g.RowHeights(7), 31);
}
