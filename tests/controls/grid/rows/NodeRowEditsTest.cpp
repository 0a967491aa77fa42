// Node rows: the glyph hit test and rows inserted or removed inside nodes and at the top level;
// the one-row insertion hook the Insert key uses.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Ten rows, labels in column 1; node at 1 (span 6) holding a nested node at 2 (span 3).
struct NestedGrid {
  TAdvStringGrid grid;
  NestedGrid() {
    grid.SetColCount(3);
    grid.SetRowCount(10);
    for (int r = 0; r < 10; ++r) grid.SetCells(1, r, RowLabel(r));
    grid.AddNode(1, 6);
    grid.AddNode(2, 3);
  }
};

}  // namespace

TEST(GridNodeRowEdits, PtInNodeGlyphTakesTheGlyphBandOfTheRowsLevel) {
  struct Case {
    TNodeType type;
    int row;      // 1: level 1, 2: the nested node, level 2
    int x, plus;  // X = x + plus x NodeIndent
    bool in;
  };
  const Case cases[] = {
      // cnXP: offset 4, width 4: level L takes 4 + (L - 1) x I < X < 4 + L x I.
      {cnXP, 1, 4, 0, false}, {cnXP, 1, 5, 0, true}, {cnXP, 1, 3, 1, true}, {cnXP, 1, 4, 1, false},
      {cnXP, 2, 4, 1, false}, {cnXP, 2, 5, 1, true},
      // cn3D: no offset, width 6.
      {cn3D, 1, 0, 0, false}, {cn3D, 1, 1, 0, true}, {cn3D, 1, 5, 1, true}, {cn3D, 1, 6, 1, false},
      // cnLeaf: offset 2, width 8.
      {cnLeaf, 1, 2, 0, false}, {cnLeaf, 1, 3, 0, true}, {cnLeaf, 1, 7, 1, true},
      // cnGlyph without a glyph: no offset, no width.
      {cnGlyph, 1, 1, 0, true}, {cnGlyph, 1, 0, 1, false},
  };
  NestedGrid f;
  TAdvStringGrid& g = f.grid;
  const int indent = g.CellNode.NodeIndent();
  ASSERT_GT(indent, 8);
  for (const Case& c : cases) {
    g.CellNode.SetNodeType(c.type);
    EXPECT_EQ(g.GetNodeLevel(c.row), c.row);
    const int x = c.x + c.plus * indent;
    EXPECT_EQ(g.PtInNodeGlyph(c.row, x), c.in) << "type " << c.type << " row " << c.row << " x " << x;
  }
  g.MouseActions.PreciseNodeClick = false;
  EXPECT_TRUE(g.PtInNodeGlyph(1, 500));
}

TEST(GridNodeRowEdits, ChildRowsKeepEveryEnclosingGroupCountAndComeBackOut) {
  NestedGrid f;
  TAdvStringGrid& g = f.grid;
  g.ContractNode(1);
  // A contracted outer node shows only its own row.
  ASSERT_EQ(g.RowCount(), 5);
  // Into the outer node row: the node expands, a row comes below it and the node row's texts
  // move down into it.
  g.InsertChildRow(1, 0);
  EXPECT_EQ(g.RowCount(), 11);
  EXPECT_FALSE(g.GetNodeState(1));
  EXPECT_EQ(g.GetNodeSpan(1), 7);
  EXPECT_EQ(g.GetNodeCounter(1), 1);
  EXPECT_EQ(g.Cells(1, 1), u"");
  EXPECT_EQ(g.Cells(1, 2), RowLabel(1));
  EXPECT_EQ(g.CellProperties(0, 2)->NodeLevel, 1);
  EXPECT_TRUE(g.IsNode(3));  // the nested node moved down one
  g.InsertChildRow(4, 1);    // inside the nested node, below its first child
  EXPECT_EQ(g.RowCount(), 12);
  EXPECT_EQ(g.GetNodeSpan(3), 4);
  EXPECT_EQ(g.GetNodeCounter(3), 1);
  EXPECT_EQ(g.GetNodeSpan(1), 8);
  EXPECT_EQ(g.GetNodeCounter(1), 2);
  EXPECT_EQ(g.Cells(1, 5), u"");
  EXPECT_EQ(g.CellProperties(0, 5)->NodeLevel, 2);
  EXPECT_EQ(g.GetParentNode(5), 3);
  // Group counts (span - counter - 1) are what they were: 5 for the outer, 2 for the nested.
  EXPECT_EQ(g.GetNodeSpan(1) - g.GetNodeCounter(1) - 1, 5);
  EXPECT_EQ(g.GetNodeSpan(3) - g.GetNodeCounter(3) - 1, 2);
  // Contracting the outer node now hides exactly its rows.
  g.ContractNode(1);
  EXPECT_EQ(g.RowCount(), 12 - 7);
  EXPECT_EQ(g.Cells(1, 2), RowLabel(7));
  g.ExpandNode(1);
  g.RemoveChildRow(5);
  g.RemoveChildRow(2);
  EXPECT_EQ(g.RowCount(), 10);
  EXPECT_EQ(g.GetNodeSpan(1), 6);
  EXPECT_EQ(g.GetNodeCounter(1), 0);
  EXPECT_EQ(g.GetNodeSpan(2), 3);
  EXPECT_EQ(g.GetNodeCounter(2), 0);
  for (int r = 2; r < 10; ++r) EXPECT_EQ(g.Cells(1, r), RowLabel(r)) << r;
}

TEST(GridNodeRowEdits, ChildRowsWithExpandOneKeepTheEnclosingNodesOpen) {
  NestedGrid f;
  TAdvStringGrid& g = f.grid;
  g.CellNode.ExpandOne = true;
  g.InsertChildRow(3, 1);  // inside the nested node
  EXPECT_EQ(g.RowCount(), 11);
  EXPECT_FALSE(g.GetNodeState(1));
  EXPECT_FALSE(g.GetNodeState(2));
  EXPECT_EQ(g.GetNodeSpan(1), 7);
  EXPECT_EQ(g.GetNodeSpan(2), 4);
}

TEST(GridNodeRowEdits, TopLevelRowsMoveTheHiddenRowsBehindThem) {
  NestedGrid f;
  TAdvStringGrid& g = f.grid;
  g.AddNode(7, 3);
  g.ContractNode(7);  // real rows 8 and 9 hidden
  g.InsertTopLevelRow(7);
  EXPECT_TRUE(g.IsNode(8));
  EXPECT_EQ(g.Cells(1, 7), u"");
  EXPECT_TRUE(g.IsHiddenRow(9));
  EXPECT_TRUE(g.IsHiddenRow(10));
  g.ExpandNode(8);
  EXPECT_EQ(g.Cells(1, 10), RowLabel(9));
  const int largest = g.LargestRowCount();
  g.RemoveTopLevelRow(7);
  EXPECT_EQ(g.Cells(1, 7), RowLabel(7));
  EXPECT_EQ(g.LargestRowCount(), largest - 1);
}

TEST(GridNodeRowEdits, InsertRowAtInsertsAnEmptyRowAndTheRowsBelowKeepTheirData) {
  TAdvStringGrid g;
  g.SetColCount(3);
  g.SetRowCount(8);
  for (int r = 0; r < 8; ++r) g.SetCells(1, r, RowLabel(r));
  g.SetRowCount(6);  // rows 6 and 7 keep their texts beyond the count
  g.SetColors(1, 3, 0x00FF00);
  g.SetRowModified(3, true);
  g.InsertRowAt(2);
  EXPECT_EQ(g.RowCount(), 7);
  EXPECT_EQ(g.Cells(1, 2), u"");
  EXPECT_FALSE(g.HasCellProperties(1, 2));
  EXPECT_EQ(g.Cells(1, 4), RowLabel(3));
  EXPECT_EQ(g.Colors(1, 4), 0x00FF00);
  EXPECT_TRUE(g.RowModified(4));
  EXPECT_FALSE(g.RowModified(3));
  for (int r : {3, 5}) EXPECT_EQ(g.Cells(1, r), RowLabel(r - 1)) << r;
}

TEST(GridNodeRowEdits, InsertRowAtInsideANodeMakesAChildRow) {
  NestedGrid f;
  TAdvStringGrid& g = f.grid;
  g.InsertRowAt(5);  // child of the outer node
  EXPECT_EQ(g.GetNodeSpan(1), 7);
  EXPECT_EQ(g.CellProperties(0, 5)->NodeLevel, 1);
  g.InsertRowAt(9);  // below every node: a top-level row
  EXPECT_EQ(g.GetNodeSpan(1), 7);
  EXPECT_EQ(g.RowCount(), 12);
  EXPECT_FALSE(g.HasCellProperties(0, 9));
}
