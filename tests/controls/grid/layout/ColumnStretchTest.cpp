// Fitting columns to the client width, scaling sizes with the one the user sized, and scrolling
// while dragging over the grid's margins.
#include "controls/grid/core/AdvStringGrid.h"

#include "platform/windows/Forms.h"
#include "platform/windows/Timers.h"

#include <gtest/gtest.h>

namespace {

// A grid whose client area is Width pixels wide (no scroll bars in the way).
struct StretchGrid {
  TAdvStringGrid grid;
  explicit StretchGrid(int Width, int Cols) {
    grid.SetScrollBars(ssNone);
    grid.SetBounds(0, 0, Width, 200);
    grid.SetColCount(Cols);
    grid.SetRowCount(3);
  }
  int Client() const { return grid.ClientRect().Width(); }
};

}  // namespace

TEST(ColumnStretch, StretchAllSharesTheFreeWidth) {
  struct Case {
    int freeWidth, first, second, third;
  };
  for (Case c : {Case{339, 113, 113, 113}, Case{340, 114, 113, 113}, Case{341, 114, 114, 113}}) {
    SCOPED_TRACE(c.freeWidth);
    StretchGrid f(400, 4);
    f.grid.SetColWidths(0, f.Client() - c.freeWidth);
    f.grid.ColumnSize.SetStretchAll(true);
    f.grid.ColumnSize.SetStretch(true);
    f.grid.StretchColumn(-1);
    EXPECT_EQ(f.grid.ColWidths(1), c.first);
    EXPECT_EQ(f.grid.ColWidths(2), c.second);
    EXPECT_EQ(f.grid.ColWidths(3), c.third);
  }
}

TEST(ColumnStretch, OneColumnTakesTheRest) {
  StretchGrid f(400, 4);
  for (int c = 0; c < 4; ++c) f.grid.SetColWidths(c, 100);
  f.grid.ColumnSize.SetStretch(true);
  f.grid.StretchColumn(2);
  EXPECT_EQ(f.grid.ColWidths(2), f.Client() - 300 - 1);
  // -1 is the last column.
  f.grid.SetColWidths(2, 50);
  f.grid.StretchColumn(-1);
  EXPECT_EQ(f.grid.ColWidths(3), f.Client() - 250 - 1);
  // Filled already and not scrolled: the default width.
  f.grid.SetColWidths(0, f.Client());
  f.grid.StretchColumn(3);
  EXPECT_EQ(f.grid.ColWidths(3), f.grid.DefaultColWidth());
  // Out of range raises even with stretching off.
  f.grid.ColumnSize.SetStretch(false);
  EXPECT_THROW(f.grid.StretchColumn(4), EAdvGridError);
  f.grid.SetColWidths(1, 7);
  f.grid.StretchColumn(1);
  EXPECT_EQ(f.grid.ColWidths(1), 7);
}

TEST(ColumnStretch, FilledAndScrolledKeepsTheWidth) {
  StretchGrid f(300, 6);
  for (int c = 0; c < 6; ++c) f.grid.SetColWidths(c, 100);
  f.grid.SetLeftCol(3);
  ASSERT_NE(f.grid.LeftCol(), f.grid.FixedCols());
  f.grid.ColumnSize.SetStretch(true);
  f.grid.StretchColumn(5);
  EXPECT_EQ(f.grid.ColWidths(5), 100);
}

TEST(ColumnStretch, AnotherColumnsNewWidthStretchesAgain) {
  TForm form;
  form.SetBounds(0, 0, 600, 400);
  StretchGrid f(400, 4);
  f.grid.SetParent(&form);
  f.grid.ColumnSize.SetStretch(true);
  auto others = [&] { return f.grid.ColWidths(0) + f.grid.ColWidths(1) + f.grid.ColWidths(2); };
  EXPECT_EQ(f.grid.ColWidths(3), f.Client() - others() - 1);
  // Wider and narrower: the last column keeps the columns filling the client width.
  f.grid.SetColWidths(1, 150);
  EXPECT_EQ(f.grid.ColWidths(3), f.Client() - others() - 1);
  f.grid.SetColWidths(2, 20);
  EXPECT_EQ(f.grid.ColWidths(3), f.Client() - others() - 1);
  // Without Stretch a width stays as it was set.
  f.grid.ColumnSize.SetStretch(false);
  f.grid.SetColWidths(3, 50);
  f.grid.SetColWidths(1, 60);
  EXPECT_EQ(f.grid.ColWidths(3), 50);
  f.grid.SetParent(static_cast<TCustomControl*>(nullptr));
}

TEST(ColumnStretch, SizedColumnScalesTheOthersAndTheEventDecides) {
  StretchGrid f(600, 4);
  for (int c = 0; c < 4; ++c) f.grid.SetColWidths(c, 100);
  f.grid.MouseActions.AllColumnSize = true;
  std::vector<int> ended;
  f.grid.OnEndColumnSize = [&](TAdvStringGrid*, int ACol) { ended.push_back(ACol); };
  f.grid.OnUpdateColumnSize = [](TAdvStringGrid*, int, int& AWidth) { AWidth = 160; };
  f.grid.SetColWidths(2, 150);
  f.grid.UserSizedColumn(2, 100);
  EXPECT_EQ(f.grid.ColWidths(0), 100);  // fixed column
  EXPECT_EQ(f.grid.ColWidths(1), 150);
  EXPECT_EQ(f.grid.ColWidths(3), 150);
  EXPECT_EQ(f.grid.ColWidths(2), 160);
  EXPECT_EQ(ended, std::vector<int>{2});
  f.grid.MouseActions.AllRowSize = true;
  f.grid.SetRowHeights(1, 44);
  f.grid.UserSizedRow(1, 22);
  EXPECT_EQ(f.grid.RowHeights(2), 44);
}

TEST(DragScroll, MarginsStartATimerThatScrollsEachTick) {
  TAdvStringGrid grid;
  grid.SetBounds(0, 0, 300, 200);
  grid.SetRowCount(50);
  grid.SetColCount(20);
  grid.SetTopRow(10);
  grid.SetLeftCol(5);
  bool accept = true;
  // Inactive: no timer.
  grid.DragOver(nullptr, 5, 5, dsDragMove, accept);
  EXPECT_EQ(grid.DragScrollTimer(), nullptr);
  grid.DragScrollOptions.Active = true;
  grid.DragOver(nullptr, 150, 100, dsDragEnter, accept);
  EXPECT_EQ(grid.DragScrollTimer(), nullptr);
  // The top-left corner: up and left together.
  grid.DragOver(nullptr, 10, 10, dsDragMove, accept);
  ASSERT_NE(grid.DragScrollTimer(), nullptr);
  EXPECT_EQ(grid.DragScrollDirection(), unsigned{dsdUp | dsdLeft});
  EXPECT_EQ(grid.DragScrollTimer()->Interval(), 1000u);
  grid.DragScrollStep();
  EXPECT_EQ(grid.TopRow(), 9);
  EXPECT_EQ(grid.LeftCol(), 4);
  EXPECT_EQ(grid.DragScrollTimer()->Interval(), 250u);
  // The event may refuse a step.
  grid.OnDragScroll = [](TAdvStringGrid*, int, int, TDragScrollDirection&, bool& CanScroll) { CanScroll = false; };
  grid.DragScrollStep();
  EXPECT_EQ(grid.TopRow(), 9);
  grid.OnDragScroll = nullptr;
  // Bottom margin: down.
  grid.DragOver(nullptr, 150, 195, dsDragMove, accept);
  EXPECT_EQ(grid.DragScrollDirection(), unsigned{dsdDown});
  grid.DragScrollStep();
  EXPECT_EQ(grid.TopRow(), 10);
  // Leaving ends the timer.
  grid.DragOver(nullptr, 150, 195, dsDragLeave, accept);
  EXPECT_EQ(grid.DragScrollTimer(), nullptr);
}

TEST(DragScroll, GlideTakesTenStepsThenStops) {
  TAdvStringGrid grid;
  grid.SetBounds(0, 0, 300, 200);
  grid.SetRowCount(100);
  grid.SetTopRow(20);
  grid.StartGlide(1);
  EXPECT_TRUE(grid.Gliding());
  for (int i = 0; i < 12; ++i) grid.GlideStep();
  EXPECT_EQ(grid.TopRow(), 30);
  EXPECT_FALSE(grid.Gliding());
  // Upwards it stops at the first scrollable row.
  grid.SetTopRow(5);
  grid.StartGlide(-1);
  for (int i = 0; i < 10; ++i) grid.GlideStep();
  EXPECT_EQ(grid.TopRow(), grid.FixedRows());
}
