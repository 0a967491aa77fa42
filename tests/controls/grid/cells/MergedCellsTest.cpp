// Merged cells: the merge data, base-cell redirection, splitting, rectangles and navigation.
#include "controls/grid/cells/BaseGrid.h"

#include <gtest/gtest.h>

namespace {

struct MergeFixture {
  TBaseGrid grid;
  MergeFixture() {
    grid.SetBounds(0, 0, 400, 300);
    grid.SetColCount(6);
    grid.SetRowCount(10);
    grid.MergeCells(1, 1, 3, 2);
  }
  std::tuple<bool, int, int> Data(int c, int r) {
    TCellProperties* p = grid.CellProperties(c, r);
    return {p->IsBaseCell, p->CellSpanX, p->CellSpanY};
  }
};

}  // namespace

TEST(MergedCells, MergeWritesTheTableAndCellsGoToTheBase) {
  MergeFixture f;
  EXPECT_EQ(f.Data(1, 1), std::make_tuple(true, 2, 1));
  EXPECT_EQ(f.Data(3, 2), std::make_tuple(false, 2, 1));
  EXPECT_EQ(f.Data(2, 1), std::make_tuple(false, 1, 0));
  f.grid.SetCells(3, 2, u"x");
  EXPECT_EQ(f.grid.Cells(1, 1), u"x");
  EXPECT_EQ(f.grid.Cells(2, 2), u"x");
  EXPECT_EQ(f.grid.GridCells(3, 2), u"");
  EXPECT_EQ(f.grid.MergeCount(), 1);
}

TEST(MergedCells, SplitThroughAnyCellRestoresTheBlock) {
  MergeFixture f;
  f.grid.SplitCells(2, 2);
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 2; ++r) {
      SCOPED_TRACE(c * 10 + r);
      EXPECT_EQ(f.Data(c, r), std::make_tuple(true, -1, -1));
    }
  EXPECT_EQ(f.grid.MergeCount(), 0);
  f.grid.SplitCells(5, 5);  // not merged: only the count drops
  EXPECT_EQ(f.grid.MergeCount(), -1);
}

TEST(MergedCells, QueriesAnswerForBaseCoveredAndPlainCells) {
  MergeFixture f;
  struct Case {
    int c, r;
    bool base, merged, covered, horz, vert;
    TGridSpan span;
    TGridCoord baseCell;
  };
  const Case cases[] = {
      {1, 1, true, true, false, true, true, {2, 1}, {1, 1}},
      {3, 2, false, true, true, true, true, {2, 1}, {1, 1}},
      {4, 4, true, false, false, false, false, {0, 0}, {4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c * 10 + c.r);
    EXPECT_EQ(f.grid.IsBaseCell(c.c, c.r), c.base);
    EXPECT_EQ(f.grid.IsMergedCell(c.c, c.r), c.merged);
    EXPECT_EQ(f.grid.IsCoveredCell(c.c, c.r), c.covered);
    EXPECT_EQ(f.grid.IsMergedHorizontally(c.c, c.r), c.horz);
    EXPECT_EQ(f.grid.IsMergedVertically(c.c, c.r), c.vert);
    EXPECT_EQ(f.grid.GetCellSpan(c.c, c.r), c.span);
    EXPECT_EQ(f.grid.GetBaseCell(c.c, c.r), c.baseCell);
    int bc = 0, br = 0;
    EXPECT_EQ(f.grid.CheckBaseCell(c.c, c.r, bc, br), c.base);
    EXPECT_EQ((TGridCoord{bc, br}), c.baseCell);
  }
  EXPECT_TRUE(f.grid.RowsInSameMergedBlock(1, 2));
  EXPECT_FALSE(f.grid.RowsInSameMergedBlock(2, 3));
}

TEST(MergedCells, RectanglesCoverTheBlock) {
  MergeFixture f;
  // Cells are 64 x 24 with no gaps: the grid draws its lines inside the cells.
  EXPECT_EQ(f.grid.CalcCellRect(2, 3), (TRect{128, 72, 192, 96}));
  EXPECT_EQ(f.grid.CellRectEx(2, 2), (TRect{64, 24, 256, 72}));
  EXPECT_EQ(f.grid.CellSizeEx(3, 2), (TGridSpan{192, 48}));
  // A zero-width first column still gives a block one pixel wider than the others' union.
  f.grid.SetColWidths(1, 0);
  EXPECT_EQ(f.grid.CellRectEx(1, 1), (TRect{64, 24, 192, 72}));
  f.grid.SetTopRow(5);
  EXPECT_EQ(f.grid.CalcCellRect(2, 6).Top, 24 + 24);  // scrolled: measured from TopRow
}

TEST(MergedCells, ArrowsStepOverTheBlock) {
  MergeFixture f;
  f.grid.SetCol(1);
  f.grid.SetRow(1);
  SimulateKey(f.grid, VK_RIGHT);
  EXPECT_EQ(f.grid.Col(), 4);
  SimulateKey(f.grid, VK_LEFT);  // onto the block: its base cell
  EXPECT_EQ(f.grid.Col(), 1);
  EXPECT_EQ(f.grid.Row(), 1);
  SimulateKey(f.grid, VK_DOWN);
  EXPECT_EQ(f.grid.Row(), 3);
  SimulateKey(f.grid, VK_UP);
  EXPECT_EQ(f.grid.Row(), 1);
  // A click on a covered cell lands on it; the next key takes the base.
  f.grid.SetCol(3);
  f.grid.SetRow(2);
  SimulateKey(f.grid, VK_RIGHT);
  EXPECT_EQ(f.grid.Col(), 4);
}
