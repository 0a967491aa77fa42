// Counts with fixed rows and columns kept, the per-row and per-column state with its errors, and
// the move permission of the current cell.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/grid/GridTestSupport.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {

// The error message of Body, empty when it raised none.

// A grid on a shown form: the move permission only decides for a grid with a parent.
struct CountsPlacedGrid {
  TForm form;
  TAdvStringGrid grid;
  CountsPlacedGrid() {
    form.SetBounds(0, 0, 500, 300);
    form.Show();
    grid.SetParent(&form);
    Application()->ProcessMessages();
  }
};

}  // namespace

TEST(GridCounts, FixedRowAlwaysKeepsTheHeaderRowAndRestoresTheFixedRows) {
  TAdvStringGrid g;
  g.FixedRowAlways = true;
  g.SetFixedRows(1);
  g.SetRowCount(1);
  EXPECT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.FixedRows(), 1);
  g.SetRowCount(10);
  EXPECT_EQ(g.FixedRows(), 1);
  EXPECT_EQ(g.TStringGrid::FixedRows(), 1);  // the platform's count is back, not only the reading

  // Asked for more fixed rows than fit: capped now, given once the rows are there.
  g.SetRowCount(3);
  g.SetFixedRows(5);
  EXPECT_EQ(g.FixedRows(), 2);
  g.SetRowCount(10);
  EXPECT_EQ(g.FixedRows(), 5);

  // The same for columns.
  g.FixedColAlways = true;
  g.SetColCount(2);
  g.SetFixedCols(4);
  EXPECT_EQ(g.FixedCols(), 1);
  g.SetColCount(1);
  EXPECT_EQ(g.FixedCols(), 1);
  g.SetColCount(6);
  EXPECT_EQ(g.FixedCols(), 4);
}

TEST(GridCounts, WithoutFixedRowAlwaysTheFixedRowsAreNotKept) {
  TAdvStringGrid g;
  g.SetRowCount(1);
  EXPECT_EQ(g.FixedRows(), 0);
  g.SetRowCount(10);
  EXPECT_EQ(g.FixedRows(), 0);
  EXPECT_THROW(g.SetFixedRows(10), EInvalidGridOperation);
}

TEST(GridCounts, LargestCountsAndNormalRowCount) {
  TAdvStringGrid g;
  g.SetRowCount(40);
  g.SetRowCount(7);
  g.SetColCount(12);
  g.SetColCount(3);
  EXPECT_EQ(g.LargestRowCount(), 40);
  EXPECT_EQ(g.LargestColCount(), 12);
  EXPECT_EQ(g.NormalRowCount(), 7);
}

TEST(GridCounts, FixedSizes) {
  TAdvStringGrid g;
  g.SetFixedCols(2);
  g.SetColWidths(0, 30);
  g.SetFixedColWidth(g.DefaultColWidth());  // the default width changes no column
  EXPECT_EQ(g.ColWidths(0), 30);
  g.SetFixedColWidth(80);
  EXPECT_EQ(g.ColWidths(0), 80);
  EXPECT_EQ(g.ColWidths(1), 80);
  EXPECT_EQ(g.ColWidths(2), g.DefaultColWidth());

  g.SetFixedRowHeight(30);
  EXPECT_EQ(g.FixedRowHeight(), 30);
  EXPECT_EQ(g.RowHeights(0), 30);
  EXPECT_EQ(g.RowHeights(1), 22);
  g.SetFixedRowHeight(22);  // the default height resets every row
  EXPECT_EQ(g.RowHeights(0), 22);
}

TEST(GridCounts, InvalidIndexesRaiseTheirMessages) {
  TAdvStringGrid g;
  EXPECT_EQ(ErrorOf([&] { g.RowSelect(10); }), u"Invalid row 10 accessed");
  EXPECT_EQ(ErrorOf([&] { g.RowSelect(-1); }), u"Invalid row -1 accessed");
  EXPECT_EQ(ErrorOf([&] { g.SetRowSelect(10, true); }), u"Invalid row accessed");
  EXPECT_EQ(ErrorOf([&] { g.SetRowSelect(-1, true); }), u"Invalid row accessed");
  EXPECT_EQ(ErrorOf([&] { g.ColSelect(5); }), u"Invalid column accessed");
  EXPECT_EQ(ErrorOf([&] { g.SetColSelect(-1, true); }), u"Invalid column accessed");
  EXPECT_EQ(ErrorOf([&] { g.RowSelect(9); }), u"");

  g.MouseActions.RowSelectPersistent = true;
  EXPECT_EQ(ErrorOf([&] { g.RowSelect(10); }), u"");

  // A grid of fixed rows only takes any row index that is not negative.
  g.FixedRowAlways = true;
  g.SetRowCount(1);
  EXPECT_EQ(ErrorOf([&] { g.SetRowSelect(25, true); }), u"");
  EXPECT_EQ(ErrorOf([&] { g.SetRowSelect(-1, true); }), u"Invalid row accessed");
}

TEST(GridCounts, RowSelectListsEachRowOnce) {
  TAdvStringGrid g;
  g.MouseActions.SetDisjunctRowSelect(true);
  int selected = 0;
  g.OnRowDisjunctSelected = [&](TAdvStringGrid*, int) { ++selected; };
  g.SetRowSelect(3, true);
  g.SetRowSelect(3, true);
  g.SetRowSelect(5, true);
  g.SetRowSelect(0, true);  // a fixed row: flagged, not listed
  EXPECT_EQ(g.SelectedRowList().GetAsCommaText(), u"3,5");
  EXPECT_TRUE(g.RowSelect(3));
  EXPECT_TRUE(g.RowSelect(0));
  EXPECT_FALSE(g.RowSelect(4));
  EXPECT_EQ(g.GetSelectedRowCount(), 3);
  g.SetRowSelect(3, false);
  EXPECT_EQ(g.SelectedRowList().GetAsCommaText(), u"5");
  EXPECT_EQ(selected, 2);  // only stored flags that changed report: row 0 (stored 0), row 3 off
  g.ClearRowSelect();
  EXPECT_EQ(g.GetSelectedRowCount(), 0);
  EXPECT_EQ(g.SelectedRowList().Count(), 0);

  // A veto keeps the flag.
  g.SetRowSelect(4, false);
  g.OnRowDisjunctSelect = [](TAdvStringGrid*, int, bool, bool& allow) { allow = false; };
  g.SetRowSelect(4, true);
  EXPECT_FALSE(g.RowSelect(4));
}

TEST(GridCounts, SelectionToRowAndColumnSelect) {
  TAdvStringGrid g;
  g.MouseActions.SetDisjunctRowSelect(true);
  g.SetFixedFooters(1);
  g.SetRowSelect(2, true);
  g.SetSelection(TGridRect{2, 9, 3, 6});  // anchor below the cursor, reaching the footer row
  g.SelectionToRowSelect(false);
  EXPECT_EQ(g.SelectedRowList().GetAsCommaText(), u"2,6,7,8");  // row 2 kept, footer left out
  g.SelectionToRowSelect(true);
  EXPECT_EQ(g.SelectedRowList().GetAsCommaText(), u"6,7,8");
  EXPECT_FALSE(g.RowSelect(9));

  g.SetColSelect(1, true);
  g.SelectionToColSelect(true);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(g.ColSelect(c), c == 2 || c == 3) << c;  // column 1 cleared by All
}

TEST(GridCounts, SelectedRowCountWithoutDisjunctOrRowSelectIsZero) {
  TAdvStringGrid g;
  g.SetSelection(TGridRect{1, 2, 3, 6});
  EXPECT_TRUE(g.RowSelect(4));  // read from the selection
  EXPECT_EQ(g.GetSelectedRowCount(), 0);
  g.SetOptions(g.Options() | goRowSelect);
  g.SetSelection(TGridRect{1, 2, 3, 6});
  EXPECT_EQ(g.GetSelectedRowCount(), 5);
}

TEST(GridCounts, ModifiedAndEnabledRowsGrowOnDemand) {
  TAdvStringGrid g;
  EXPECT_FALSE(g.RowModified(100));
  EXPECT_TRUE(g.RowEnabled(100));
  g.SetRowModified(50, true);
  EXPECT_TRUE(g.RowModified(50));
  EXPECT_FALSE(g.RowModified(49));
  g.SetColSelect(2, true);
  EXPECT_TRUE(g.ColSelect(2));
  EXPECT_FALSE(g.ColSelect(3));
  g.ClearColSelect();
  EXPECT_FALSE(g.ColSelect(2));
}

TEST(GridCounts, DisablingTheCurrentRowMovesToTheFirstEnabledRow) {
  TAdvStringGrid g;
  g.SetRow(4);
  g.SetRowEnabled(1, false);
  g.SetRowEnabled(4, false);
  EXPECT_FALSE(g.RowEnabled(4));
  EXPECT_EQ(g.GetRow(), 2);

  // With every other row disabled the current row stays.
  TAdvStringGrid h;
  h.SetRowCount(3);
  h.SetRow(1);
  h.SetRowEnabled(2, false);
  h.SetRowEnabled(1, false);
  EXPECT_EQ(h.GetRow(), 1);
}

TEST(GridCounts, SkipDisabledRowsKeepsTheCursorOffThem) {
  CountsPlacedGrid p;
  p.grid.SetRowEnabled(3, false);
  p.grid.SetRow(3);
  EXPECT_EQ(p.grid.GetRow(), 1);
  p.grid.Navigation.SkipDisabledRows = false;
  p.grid.SetRow(3);
  EXPECT_EQ(p.grid.GetRow(), 3);
}

TEST(GridCounts, ChangingEventsAndVeto) {
  CountsPlacedGrid p;
  TAdvStringGrid& g = p.grid;
  std::vector<String> log;
  g.OnRowChanging = [&](TAdvStringGrid*, int o, int n, bool&) {
    log.push_back(u"row " + IntToStr(o) + u">" + IntToStr(n));
  };
  g.OnColChanging = [&](TAdvStringGrid*, int o, int n, bool&) {
    log.push_back(u"col " + IntToStr(o) + u">" + IntToStr(n));
  };
  g.OnCellChanging = [&](TAdvStringGrid*, int orow, int ocol, int nrow, int ncol, bool&) {
    log.push_back(u"cell " + IntToStr(ocol) + u"," + IntToStr(orow) + u">" + IntToStr(ncol) + u"," +
                  IntToStr(nrow));
  };
  int updates = 0;
  g.OnRowUpdate = [&](TAdvStringGrid*, int, int) { ++updates; };
  g.MoveToCell(2, 3);
  EXPECT_EQ(log, (std::vector<String>{u"row 1>3", u"col 1>2", u"cell 1,1>2,3"}));
  EXPECT_EQ(updates, 1);

  // A vetoing OnRowChanging keeps the current cell, also when the target is a fixed cell.
  g.OnRowChanging = [](TAdvStringGrid*, int, int, bool& allow) { allow = false; };
  g.MoveToCell(2, 6);
  EXPECT_EQ(g.GetRow(), 3);
  g.MoveToCell(2, 0);
  EXPECT_EQ(g.GetRow(), 3);
  g.SetOptions(g.Options() | goRowSelect);
  g.MoveToCell(2, 6);
  EXPECT_EQ(g.GetRow(), 3);
}

TEST(GridCounts, FooterRowsAndRightFixedColumnsAreNotSelectable) {
  CountsPlacedGrid p;
  TAdvStringGrid& g = p.grid;
  g.SetFixedFooters(1);
  g.SetFixedRightCols(1);
  EXPECT_TRUE(g.IsFixedCell(1, 9));
  EXPECT_TRUE(g.IsFixedCell(4, 1));
  EXPECT_FALSE(g.IsFixedCell(3, 8));
  g.MoveToCell(2, 9);
  g.MoveToCell(4, 2);
  EXPECT_EQ(g.GetRow(), 1);
  EXPECT_EQ(g.GetCol(), 1);
  g.MoveToCell(3, 8);
  EXPECT_EQ(g.GetRow(), 8);
  // With row selection a footer row may become current.
  g.SetOptions(g.Options() | goRowSelect);
  g.MoveToCell(2, 9);
  EXPECT_EQ(g.GetRow(), 9);
  // A grid of fixed rows only lets its one row be current, although it is also the footer.
  g.SetOptions(g.Options() & ~goRowSelect);
  g.SetRowCount(1);
  EXPECT_FALSE(g.CanSelectCell(2, 0));
  g.FixedRowAlways = true;
  EXPECT_TRUE(g.CanSelectCell(2, 0));
}

// Without range selection a cell covered by a merged block sends the cursor to the block's base.
TEST(GridCounts, CoveredCellMovesToItsBaseCell) {
  CountsPlacedGrid p;
  TAdvStringGrid& g = p.grid;
  g.MergeCells(2, 2, 2, 3);
  g.MoveToCell(3, 4);
  EXPECT_EQ(g.GetCol(), 3);  // range selection on: the covered cell itself
  EXPECT_EQ(g.GetRow(), 4);
  g.MoveToCell(1, 1);
  g.SetOptions(g.Options() & ~goRangeSelect);
  g.MoveToCell(3, 4);
  EXPECT_EQ(g.GetCol(), 2);
  EXPECT_EQ(g.GetRow(), 2);
}

// Row lists grow to any index written; a far index must cost one entry, not a list that long.
TEST(GridCounts, FarRowIndexesOfRowListsCostOneEntry) {
  constexpr int kFar = 2'000'000'000;
  TAdvStringGrid g;
  g.SetRowModified(kFar, true);
  EXPECT_TRUE(g.RowModified(kFar));
  EXPECT_FALSE(g.RowModified(kFar - 1));
  g.SetRowEnabled(kFar, false);
  EXPECT_FALSE(g.RowEnabled(kFar));
  EXPECT_TRUE(g.RowEnabled(kFar - 1));
  g.SetRowEnabled(kFar, true);
  EXPECT_TRUE(g.RowEnabled(kFar));

  g.MouseActions.SetDisjunctRowSelect(true);
  g.MouseActions.RowSelectPersistent = true;
  EXPECT_FALSE(g.RowSelect(kFar));  // a read lengthens the list: a later write of it reports
  int asked = 0;
  g.OnRowDisjunctSelect = [&](TAdvStringGrid*, int, bool, bool&) { ++asked; };
  g.FixedRowAlways = true;
  g.SetRowCount(1);
  g.SetRowSelect(kFar, true);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(g.RowSelect(kFar));
  EXPECT_EQ(g.GetSelectedRowCount(), 0);  // only rows below RowCount count
  g.ClearRowSelect();
  EXPECT_FALSE(g.RowSelect(kFar));
}

TEST(GridCounts, TheSearchPanelKeepsTheCurrentRowAboveIt) {
  TCustomControl parent;
  parent.SetBounds(0, 0, 500, 500);
  TAdvStringGrid g;
  g.SetParent(&parent);
  g.SetBounds(0, 0, 300, 200);
  g.SetScrollBars(ssNone);
  g.SetRowCount(30);
  g.SetDefaultRowHeight(20);
  EXPECT_FALSE(g.LastRowAboveSearchPanel());  // no panel
  g.SearchFooter.SetVisible(true);
  EXPECT_EQ(g.SearchPanelHeight(), 32);
  // Row 8 ends at 180, under the panel that starts at 168: the grid scrolls one row.
  g.SetRow(8);
  EXPECT_EQ(g.Row(), 8);
  EXPECT_LE(g.CalcCellRect(1, 8).Bottom, 200 - 32 + 2);
  EXPECT_GT(g.TopRow(), 1);
  EXPECT_FALSE(g.LastRowAboveSearchPanel());
  g.ScrollAboveSearchPanel();
  EXPECT_TRUE(g.LastRowAboveSearchPanel());
  g.SetParent(static_cast<TCustomControl*>(nullptr));
}
