// Node rows: adding, contracting and expanding, parents, tree lines and removal.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whether a const grid can ask for a node span at all.
template <class Grid>
constexpr bool kConstGridHasNodeSpan = requires(const Grid& g) { g.GetNodeSpan(0); };

struct NodeGrid {
  TAdvStringGrid grid;
  NodeGrid() {
    grid.SetColCount(3);
    grid.SetRowCount(10);
    for (int r = 0; r < 10; ++r) grid.SetCells(1, r, RowLabel(r));
  }
};

}  // namespace

TEST(GridNodeRows, AddNodeMarksItsRowAndRaisesTheLevelsOfItsSpan) {
  NodeGrid f;
  TAdvStringGrid& g = f.grid;
  g.MoveToCell(0, 2);
  EXPECT_FALSE(g.HasNodes());
  g.AddNode(1, 3);
  EXPECT_TRUE(g.HasNodes());
  EXPECT_EQ(g.GetCellType(0, 1), ctNode);
  EXPECT_EQ(g.Cells(0, 1), u"");
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(g.CellProperties(0, r)->NodeLevel, 1) << r;
  EXPECT_FALSE(g.HasCellProperties(0, 4));
  EXPECT_EQ(g.GetNodeLevel(1), 1);
  EXPECT_EQ(g.GetNodeLevel(2), -1);
  EXPECT_EQ(g.GetNodeSpan(1), 3);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_EQ(g.GetParentNode(3), 1);
  EXPECT_EQ(g.GetParentNode(4), -1);
  EXPECT_EQ(g.GetTreeLineKind(1), 0);
  EXPECT_EQ(g.GetTreeLineKind(2), 2);
  EXPECT_EQ(g.GetTreeLineKind(3), 1);
  EXPECT_EQ(g.GetNodeIndent(2), g.CellNode.NodeIndent());
}

// The node span of a row that is no node is -1 whoever asks; the grouping's own count of a
// header row's rows (0 elsewhere) goes by another name, so one call cannot answer two ways.
TEST(GridNodeRows, NodeSpanHasOneAnswerAndTheGroupSpanItsOwnName) {
  NodeGrid f;
  TAdvStringGrid& g = f.grid;
  g.AddNode(1, 3);
  const TAdvStringGrid& readOnly = g;
  struct {
    int row, nodeSpan, groupSpan;
  } cases[] = {{1, 3, 3}, {2, -1, 0}, {0, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(g.GetNodeSpan(c.row), c.nodeSpan);
    EXPECT_EQ(readOnly.GetGroupSpan(c.row), c.groupSpan);
  }
  EXPECT_FALSE(kConstGridHasNodeSpan<TAdvStringGrid>);
}

TEST(GridNodeRows, ContractHidesTheSpanAndExpandBringsItBack) {
  NodeGrid f;
  TAdvStringGrid& g = f.grid;
  g.AddNode(1, 3);
  g.ContractNode(1);
  EXPECT_EQ(g.RowCount(), 8);
  EXPECT_TRUE(g.GetNodeState(1));
  EXPECT_EQ(g.Cells(1, 2), RowLabel(4));
  EXPECT_EQ(g.GetParentNode(1), 1);
  g.ContractNode(1);
  EXPECT_EQ(g.RowCount(), 8) << "contracting twice changes nothing";
  g.ExpandNode(1);
  EXPECT_EQ(g.RowCount(), 10);
  EXPECT_FALSE(g.GetNodeState(1));
  for (int r = 0; r < 10; ++r) EXPECT_EQ(g.Cells(1, r), RowLabel(r)) << r;
}

TEST(GridNodeRows, ContractAllAndExpandAllOverSeveralNodes) {
  NodeGrid f;
  TAdvStringGrid& g = f.grid;
  g.AddNode(1, 3);
  g.AddNode(4, 4);
  g.AddNode(8, 0);  // reaches to the end
  g.ContractAll();
  EXPECT_EQ(g.RowCount(), 1 + 3);
  for (int r : {1, 2, 3}) EXPECT_TRUE(g.IsNode(r)) << r;
  g.ExpandAll();
  EXPECT_EQ(g.RowCount(), 10);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(g.Cells(1, r), RowLabel(r)) << r;
}

TEST(GridNodeRows, ExpandOneContractsTheOtherNodes) {
  NodeGrid f;
  TAdvStringGrid& g = f.grid;
  g.CellNode.ExpandOne = true;
  g.AddNode(1, 3);
  g.AddNode(4, 3);
  g.ContractAll();
  g.ExpandNode(1);
  EXPECT_FALSE(g.GetNodeState(1));
  EXPECT_TRUE(g.GetNodeState(g.RealRowToDisplayRow(4)));
  EXPECT_EQ(g.RowCount(), 10 - 2);
}

TEST(GridNodeRows, RemoveNodeExpandsAndLowersTheLevels) {
  NodeGrid f;
  TAdvStringGrid& g = f.grid;
  g.AddNode(1, 3);
  g.ContractNode(1);
  g.RemoveNode(1);
  EXPECT_EQ(g.RowCount(), 10);
  EXPECT_FALSE(g.IsNode(1));
  EXPECT_FALSE(g.HasNodes());
  EXPECT_EQ(g.CellProperties(0, 2)->NodeLevel, 0);
  EXPECT_EQ(g.GetParentNode(2), -1);
}

TEST(GridNodeRows, TriStateCheckBoxInANodeRowSkipsGrayed) {
  NodeGrid f;
  TAdvStringGrid& g = f.grid;
  g.AddNode(1, 3);
  TCellGraphic* box = g.CreateCellGraphic(2, 1);
  box->CellType = ctTriStateCheckBox;
  g.ToggleCheckBox(2, 1, false);
  EXPECT_EQ(box->CellCheckBoxState, cbChecked);
  g.ToggleCheckBox(2, 1, false);
  EXPECT_EQ(box->CellCheckBoxState, cbUnchecked);
}
