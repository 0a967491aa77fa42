// Moves of columns, rows and row blocks with the controls placed in cells; small cell queries.
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"

#include <gtest/gtest.h>

// Checks that what belongs to a cell travels with it when columns, rows or blocks of rows move,
// and that a few cell queries answer correctly. The first test puts three controls at different
// distances from the moved line, so that moved, shifted and untouched positions all appear. The
// others read the result back through the cell texts or returned values.
TEST(CellMoves, ControlsFollowColumnAndRowMoves) {
  TAdvStringGrid g;
  TCustomControl a, b, c;
  g.ControlList.AddControl(3, 1, &a);
  g.ControlList.AddControl(1, 2, &b);
  g.ControlList.AddControl(0, 4, &c);
  g.SetCells(1, 0, u"h1");
  g.ColumnMovedEx(1, 4);
  EXPECT_EQ(g.ControlList.Control(0).X, 2);
  EXPECT_EQ(g.ControlList.Control(1).X, 4);
  EXPECT_EQ(g.ControlList.Control(2).X, 0);
  EXPECT_EQ(g.Cells(4, 0), u"h1");
  g.RowMovedEx(4, 1);
  EXPECT_EQ(g.ControlList.Control(0).Y, 2);
  EXPECT_EQ(g.ControlList.Control(1).Y, 3);
  EXPECT_EQ(g.ControlList.Control(2).Y, 1);
}

TEST(CellMoves, MoveRowBlock) {
  struct {
    int from, to, count;
    // The block starts at row to, unless to lies below it: then it ends just before the old row
    // to. From 2 to 8 with count 3, rows 2 to 4 land at 5 to 7.
    const char16_t* expected;  // rows 0..9 by their first letter
  } cases[] = {
      {2, 8, 3, u"0156723489"},
      {2, 3, 3, u"0152346789"},
      {5, 1, 2, u"0561234789"},
      {2, 2, 3, u"0123456789"},
      {8, 9, 3, u"0123456789"},  // would fall outside: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from * 100 + c.to * 10 + c.count);
    TAdvStringGrid g;
    for (int r = 0; r < 10; ++r) g.SetCells(1, r, String(1, static_cast<char16_t>(u'0' + r)));
    g.MoveRowBlock(c.from, c.to, c.count);
    String rows;
    for (int r = 0; r < 10; ++r) rows += g.Cells(1, r);
    EXPECT_EQ(rows, c.expected);
  }
}

TEST(CellMoves, TextRangeAndRotatedAngle) {
  TAdvStringGrid g;
  // Starts with nonzero values so that the zeros below must come from GetTextRange on an empty
  // grid.
  TGridRect r{9, 9, 9, 9};
  g.GetTextRange(r);
  EXPECT_EQ(r, (TGridRect{0, 0, 0, 0}));
  g.SetCells(2, 3, u"a");
  g.SetCells(4, 1, u"b");
  g.GetTextRange(r);
  EXPECT_EQ(r, (TGridRect{2, 1, 4, 3}));

  auto* rot = new TCellGraphic();
  rot->CellType = ctRotated;
  rot->CellAngle = 90;
  g.SetGraphicObjects(1, 1, rot);
  int angle = 0;
  EXPECT_TRUE(g.GetRotatedCellAngle(1, 1, angle));
  EXPECT_EQ(angle, 90);
  EXPECT_FALSE(g.GetRotatedCellAngle(2, 2, angle));
  const int rows = g.RowCount();
  g.GrowRowCount();
  EXPECT_EQ(g.RowCount(), rows + 1);
}
