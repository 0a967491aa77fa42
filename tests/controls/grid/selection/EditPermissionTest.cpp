// Edit permission of cells and the fixed sizing borders.
#include "controls/grid/core/AdvStringGrid.h"

#include <gtest/gtest.h>

TEST(EditPermission, CellCanEdit) {
  TAdvStringGrid g;
  EXPECT_FALSE(g.CellCanEdit(1, 1));
  g.MouseActions.RangeSelectAndEdit = true;
  EXPECT_TRUE(g.CellCanEdit(1, 1));
  g.MouseActions.RangeSelectAndEdit = false;
  g.SetOptions(g.Options() | goEditing);
  EXPECT_TRUE(g.CellCanEdit(1, 1));
  // A covered cell asks for its base cell.
  g.MergeCells(1, 1, 2, 1);
  std::vector<std::pair<int, int>> asked;
  g.OnCanEditCell = [&](TAdvStringGrid*, int r, int c, bool& can) {
    asked.emplace_back(c, r);
    can = c != 3;
  };
  EXPECT_TRUE(g.CellCanEdit(2, 1));
  EXPECT_EQ(asked.back(), (std::pair<int, int>{1, 1}));
  EXPECT_FALSE(g.CellCanEdit(3, 2));
  g.OnIsFixedCell = [](TAdvStringGrid*, int r, int, bool& fixed) { fixed = r == 4; };
  EXPECT_FALSE(g.CellCanEdit(1, 4));
  EXPECT_FALSE(g.CellIsPassword(1, 1));
  g.OnIsPasswordCell = [](TAdvStringGrid*, int c, int, bool& p) { p = c == 2; };
  EXPECT_TRUE(g.CellIsPassword(2, 1));
}

TEST(EditPermission, FixedSizingBorder) {
  TAdvStringGrid g;
  g.SetOptions(g.Options() | goColSizing | goRowSizing);
  const TRect corner = g.CellRect(0, 0);
  // In the corner cell the row border decides: near the right edge but mid-height is no border.
  EXPECT_FALSE(g.IsOnFixedSizingBorder(corner.Right - 1, (corner.Top + corner.Bottom) / 2));
  EXPECT_TRUE(g.IsOnFixedSizingBorder((corner.Left + corner.Right) / 2, corner.Bottom - 1));
  const TRect header = g.CellRect(2, 0);
  EXPECT_TRUE(g.IsOnFixedSizingBorder(header.Right - 2, (header.Top + header.Bottom) / 2));
  EXPECT_FALSE(g.IsOnFixedSizingBorder((header.Left + header.Right) / 2, (header.Top + header.Bottom) / 2));
  g.SetOptions(g.Options() & ~(goColSizing | goRowSizing));
  EXPECT_FALSE(g.IsOnFixedSizingBorder(header.Right - 2, (header.Top + header.Bottom) / 2));
}
