// Node rows: adding, contracting and expanding, parents, tree lines and removal.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

namespace {

// Rows 0 to 11; node A at 1 holds 2 to 4, node B at 2 inside it holds 3, node C at 6 holds 7 and
// 8. Steps, one letter and a real row each: 'h' hides the row (as the program does), 'l' hides
// it as a level of its own (as a filter does), 'c' contracts the node, 'e' expands it; 'u' shows
// every row, 'C' contracts all nodes, 'E' expands them.
struct TNodeHidingCase {
  const char* what;
  std::vector<std::pair<char, int>> steps;
  const char* shown;  // the real rows shown, in order
  const char* marks;  // nodes A, B and C: '+' contracted, '-' expanded, '.' not shown
};

std::string ShownRows(TAdvStringGrid& g) {
  std::string shown;
  for (int r = 0; r < g.RowCount(); ++r) {
    for (int real = 0; real < 12; ++real)
      if (g.Cells(1, r) == RowLabel(real)) shown += (shown.empty() ? "" : " ") + std::to_string(real);
  }
  return shown;
}

std::string NodeMarks(TAdvStringGrid& g) {
  std::string marks;
  for (int node : {1, 2, 6}) {
    if (g.IsHiddenRow(node)) marks += '.';
    else marks += g.GetNodeState(g.RealRowToDisplayRow(node)) ? '+' : '-';
  }
  return marks;
}

}  // namespace

// Expanding a node shows the rows contracting it hid, not those hidden otherwise; showing every
// row leaves no node contracted.
TEST(GridNodeRows, ExpandingShowsOnlyTheNodesRowsAndShowingAllRowsExpandsEveryNode) {
  const TNodeHidingCase cases[] = {
      {"contracted and expanded", {{'c', 1}, {'e', 1}}, "0 1 2 3 4 5 6 7 8 9 10 11", "---"},
      {"a row of the node hidden, then contracted", {{'h', 4}, {'c', 1}}, "0 1 5 6 7 8 9 10 11", "+.-"},
      {"a row of the node hidden stays hidden", {{'h', 4}, {'c', 1}, {'e', 1}},
       "0 1 2 3 5 6 7 8 9 10 11", "---"},
      {"a row just after the node hidden stays hidden", {{'h', 5}, {'c', 1}, {'e', 1}},
       "0 1 2 3 4 6 7 8 9 10 11", "---"},
      {"a row hidden as a level stays hidden", {{'l', 7}, {'c', 6}, {'e', 6}},
       "0 1 2 3 4 5 6 8 9 10 11", "---"},
      {"nested: the inner node's hidden row stays hidden",
       {{'h', 3}, {'c', 2}, {'c', 1}, {'e', 1}},
       "0 1 2 4 5 6 7 8 9 10 11",
       "---"},
      {"nested: expanding the outer node shows the inner node's rows",
       {{'c', 2}, {'c', 1}, {'e', 1}},
       "0 1 2 3 4 5 6 7 8 9 10 11",
       "---"},
      {"all contracted and expanded", {{'h', 8}, {'C', 0}, {'E', 0}}, "0 1 2 3 4 5 6 7 9 10 11", "---"},
      {"every row shown after contracting", {{'c', 1}, {'c', 6}, {'u', 0}},
       "0 1 2 3 4 5 6 7 8 9 10 11", "---"},
      {"every row shown, hidden ones too", {{'h', 10}, {'C', 0}, {'u', 0}},
       "0 1 2 3 4 5 6 7 8 9 10 11", "---"},
      {"contracted again after every row was shown", {{'c', 1}, {'u', 0}, {'c', 1}},
       "0 1 5 6 7 8 9 10 11", "+.-"},
  };
  for (const TNodeHidingCase& c : cases) {
    SCOPED_TRACE(c.what);
    TAdvStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(12);
    for (int r = 0; r < 12; ++r) g.SetCells(1, r, RowLabel(r));
    g.AddNode(1, 4);
    g.AddNode(2, 2);
    g.AddNode(6, 3);
    for (const auto& [op, row] : c.steps) {
      switch (op) {
        case 'h': g.HideRow(row); break;
        case 'l': {
          TIntList list;
          list.Add(g.RealRowToDisplayRow(row));
          g.HideRowList(list);
          break;
        }
        case 'c': g.ContractNode(row); break;
        case 'e': g.ExpandNode(row); break;
        case 'u': g.UnHideRowsAll(); break;
        case 'C': g.ContractAll(); break;
        case 'E': g.ExpandAll(); break;
      }
    }
    EXPECT_EQ(ShownRows(g), c.shown);
    EXPECT_EQ(NodeMarks(g), c.marks);
  }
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
