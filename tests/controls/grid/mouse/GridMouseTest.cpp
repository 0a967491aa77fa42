// The grid driven by the mouse: presses on rating cells and anchors, header sorting with the
// undo cycle, double-click auto-size, column moves carrying the sort column, wheel, zoom and
// panning, fixed sizing, and the editor callbacks and sizing hook.
#include "controls/grid/GridTestSupport.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/runtime/StringList.h"
#include "platform/windows/DragDrop.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A small grid: 8 columns of 64 pixels, 12 rows of 22, one fixed row and column.
struct MouseGrid {
  TAdvStringGrid g;
  MouseGrid() {
    g.SetColCount(8);
    g.SetRowCount(12);
    // The cells need about 8 * 64 = 512 by 12 * 22 = 264 pixels, so the whole grid is in view and
    // tests can press any cell without scrolling. Tests that raise the row count lose this.
    g.SetBounds(0, 0, 600, 320);
  }
  // Client coordinates, as the Simulate functions take them. The rectangle is read at the time of
  // the call, so a point must be taken again after scrolling or resizing.
  TPoint Centre(int c, int r) {
    TRect rc = g.CellRect(c, r);
    return {(rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2};
  }
  // Press and release at one point. The centre keeps clear of the cell borders, so a click on a
  // header is taken as a sort or a selection and not as sizing.
  void Click(int c, int r, TShiftState shift = 0) {
    TPoint p = Centre(c, r);
    SimulateClick(g, TMouseButton::mbLeft, p.X, p.Y, shift);
  }
  // Texts from top to bottom in the present row order, without the fixed rows. Group header rows
  // are included, which the grouped sort test relies on.
  std::vector<String> Column(int c) {
    std::vector<String> v;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) v.push_back(g.Cells(c, r));
    return v;
  }
};

}  // namespace

// The rate is the number of whole 9-pixel steps from the cell's left edge times one half: 26 / 9
// gives 2 steps and 1.0, while 27 / 9 gives 3 steps and 1.5. The cases sit on both sides of such a
// boundary.
TEST(GridMousePress, RatingProposesHalfStarsOfNinePixels) {
  struct Case {
    int dx;
    double rate;
  };
  for (Case k : {Case{0, 0.0}, Case{8, 0.0}, Case{9, 0.5}, Case{26, 1.0}, Case{27, 1.5}, Case{45, 2.5}}) {
    // A new grid per case, so no rate set by an earlier press can pass for the expected one.
    MouseGrid f;
    f.g.SetOptions(f.g.Options() | goEditing);
    TCellGraphic* gr = AddGraphic(f.g, 2, 3, ctRating);
    // Outside the possible rates, because 0.0 is a valid proposal and must be told apart from a
    // callback that never ran.
    double proposed = -1;
    f.g.OnRatingChange = [&](TAdvStringGrid*, int c, int r, double& rate, bool&) {
      EXPECT_EQ(c, 2);
      EXPECT_EQ(r, 3);
      proposed = rate;
    };
    TRect r = f.g.CellRect(2, 3);
    SimulateClick(f.g, TMouseButton::mbLeft, r.Left + k.dx, r.Top + 5);
    EXPECT_DOUBLE_EQ(proposed, k.rate) << "dx " << k.dx;
    // The handler leaves its last argument alone, so the proposed rate is accepted and stored.
    EXPECT_DOUBLE_EQ(gr->CellValue, k.rate);
  }
}

TEST(GridMousePress, RefusedRatingKeepsTheValueAndANonEditableGridProposesNothing) {
  MouseGrid f;
  TCellGraphic* gr = AddGraphic(f.g, 2, 3, ctRating);
  gr->CellValue = 4;
  int fired = 0;
  f.g.OnRatingChange = [&](TAdvStringGrid*, int, int, double&, bool& allow) {
    ++fired;
    allow = false;
  };
  TRect r = f.g.CellRect(2, 3);
  // The same press is made twice, before and after goEditing is set. Without the option the
  // handler is not even asked, so a refusal by the handler cannot be mistaken for a cell that is
  // not editable.
  SimulateClick(f.g, TMouseButton::mbLeft, r.Left + 27, r.Top + 5);
  EXPECT_EQ(fired, 0);  // goEditing is off: the cell is not editable
  f.g.SetOptions(f.g.Options() | goEditing);
  SimulateClick(f.g, TMouseButton::mbLeft, r.Left + 27, r.Top + 5);
  EXPECT_EQ(fired, 1);
  // Offset 27 proposes 1.5; with allow set to false the earlier 4 has to survive.
  EXPECT_DOUBLE_EQ(gr->CellValue, 4);
}

TEST(GridMousePress, AnchorsMoveTheCellOrOpenOnlyWebAndMailAddresses) {
  struct Case {
    const char16_t* href;
    bool opened;
    TGridCoord current;
  };
  // The address names the row first while TGridCoord holds the column first, so R3C2 becomes {2,
  // 3}. {1, 1} is the starting cell and means nothing moved, which also shows that pressing a link
  // does not select its own cell in row 5.
  const Case cases[] = {
      {u"CELL://R3C2", false, {2, 3}},
      {u"cell://r30c4", false, {4, 30}},
      {u"CELL://R99C2", false, {1, 1}},  // beyond the grid: stays
      {u"CELL://nonsense", false, {1, 1}},
      {u"file:///bin/sh", false, {1, 1}},
      {u"/bin/sh", false, {1, 1}},
      {u"javascript:alert(1)", false, {1, 1}},
      {u"http://example.com/", true, {1, 1}},
      {u"https://example.com/", true, {1, 1}},
      {u"mailto:a@example.com", true, {1, 1}},
      {u"ftp://example.com/", true, {1, 1}},
  };
  for (const Case& k : cases) {
    MouseGrid f;
    // Makes row 30 a valid target that lies below the visible 320 pixels, while row 99 stays out
    // of range.
    f.g.SetRowCount(40);
    f.g.SetCells(1, 5, u"<a href=\"" + String(k.href) + u"\">link text</a>");
    std::vector<String> opened, clicked;
    // Stands in for the real opening, so the test records the address and launches nothing.
    f.g.OpenUrl = [&](const String& u) { opened.push_back(u); };
    f.g.OnAnchorClick = [&](TAdvStringGrid*, int, int, const String& a, bool&) { clicked.push_back(a); };
    TRect r = f.g.CellRect(1, 5);
    SimulateClick(f.g, TMouseButton::mbLeft, r.Left + 8, r.Top + 8);
    // One report for each press, also for addresses that are not opened. It has to stop the test,
    // as clicked[0] is read next.
    ASSERT_EQ(clicked.size(), 1u) << String(k.href).size();
    EXPECT_EQ(clicked[0], k.href);
    EXPECT_EQ(opened.size(), k.opened ? 1u : 0u);
    EXPECT_EQ(f.g.Col(), k.current.X);
    EXPECT_EQ(f.g.Row(), k.current.Y);
    EXPECT_FALSE(f.g.CellRect(f.g.Col(), f.g.Row()).IsEmpty());  // scrolled into view
  }
}

TEST(GridMousePress, AnchorClickCanKeepTheAnchorFromOpening) {
  MouseGrid f;
  f.g.SetCells(1, 5, u"<a href=\"CELL://R3C2\">go</a>");
  f.g.OnAnchorClick = [](TAdvStringGrid*, int, int, const String&, bool& autoHandle) { autoHandle = false; };
  TRect r = f.g.CellRect(1, 5);
  SimulateClick(f.g, TMouseButton::mbLeft, r.Left + 6, r.Top + 8);
  // Neither the link's target row 3 nor the pressed row 5 becomes current: clearing autoHandle
  // stops the move, and the press still counts as one on a link.
  EXPECT_EQ(f.g.Row(), 1);
}

// A refusal has to stop both the OnClickCell call and the change of the current cell. The second
// click, with the handler removed, proves that the same press would otherwise have done both.
TEST(GridMousePress, CanClickCellIgnoresThePress) {
  MouseGrid f;
  int clicks = 0;
  f.g.OnCanClickCell = [](TAdvStringGrid*, int, int, bool& allow) { allow = false; };
  f.g.OnClickCell = [&](TAdvStringGrid*, int, int) { ++clicks; };
  f.Click(3, 4);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(f.g.Row(), 1);
  f.g.OnCanClickCell = nullptr;
  f.Click(3, 4);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(f.g.Col(), 3);
  EXPECT_EQ(f.g.Row(), 4);
}

TEST(GridMousePress, ClickOnTheCurrentCellOpensTheEditorAndDragSelectsARange) {
  MouseGrid f;
  f.g.SetOptions(f.g.Options() | goEditing);
  TPoint a = f.Centre(2, 2), b = f.Centre(4, 5);
  SimulateMouseDown(f.g, TMouseButton::mbLeft, a.X, a.Y);
  // The ssLeft state is what makes this move a drag; a move without it is plain hovering.
  SimulateMouseMove(f.g, b.X, b.Y, ssLeft);
  SimulateMouseUp(f.g, TMouseButton::mbLeft, b.X, b.Y);
  // TGridRect lists left, top, right, bottom, so this runs from the pressed cell (2, 2) to the
  // released cell (4, 5).
  EXPECT_EQ(f.g.Selection(), (TGridRect{2, 2, 4, 5}));
  EXPECT_FALSE(f.g.EditorMode());
  // Clicked twice so that the second click is sure to fall on the current cell, whatever the drag
  // left current. A click opens the editor only there.
  f.Click(4, 5);
  f.Click(4, 5);
  EXPECT_TRUE(f.g.EditorMode());
}

TEST(GridMousePress, HeaderAndCornerSelectWholeRowsColumnsAndAll) {
  MouseGrid f;
  f.g.MouseActions.RowSelect = f.g.MouseActions.ColSelect = f.g.MouseActions.AllSelect = true;
  auto pressAt = [&](int c, int r, TShiftState shift = 0) {
    TPoint p = f.Centre(c, r);
    SimulateMouseMove(f.g, p.X, p.Y);
    SimulateClick(f.g, TMouseButton::mbLeft, p.X, p.Y, shift);
  };
  pressAt(0, 4);
  // Whole rows and columns leave out the fixed ones: with 8 columns and 12 rows the span is 1 to 7
  // across and 1 to 11 down.
  EXPECT_EQ(f.g.Selection(), (TGridRect{1, 4, 7, 4}));
  pressAt(3, 0);
  EXPECT_EQ(f.g.Selection(), (TGridRect{3, 1, 3, 11}));
  pressAt(0, 0);
  EXPECT_EQ(f.g.Selection(), (TGridRect{1, 1, 7, 11}));
  // Dragging along the row header extends the row selection.
  TPoint a = f.Centre(0, 2), b = f.Centre(0, 5);
  SimulateMouseMove(f.g, a.X, a.Y);
  SimulateMouseDown(f.g, TMouseButton::mbLeft, a.X, a.Y);
  SimulateMouseMove(f.g, b.X, b.Y, ssLeft);
  SimulateMouseUp(f.g, TMouseButton::mbLeft, b.X, b.Y);
  EXPECT_EQ(f.g.Selection(), (TGridRect{1, 2, 7, 5}));
}

// --- release: header sorting ---

TEST(GridMouseRelease, UndoSortCyclesAscendingDescendingUnsorted) {
  // Three clicks on one header go through ascending, descending and back to the rows as they were
  // entered. The last step needs the order from before the first sort, so it cannot be had by
  // sorting again.
  MouseGrid f;
  f.g.SetRowCount(5);
  const std::vector<String> original{u"b", u"d", u"a", u"c"};
  for (int r = 1; r <= 4; ++r) {
    f.g.SetCells(1, r, original[static_cast<size_t>(r - 1)]);
    // Tags each row with its starting position. After the ascending sort the tags read 3, 1, 4, 2,
    // because "a" came from row 3 and "b" from row 1.
    f.g.SetCells(2, r, IntToStr(r));
  }
  f.g.SortSettings.SetShow(true);
  f.g.SortSettings.UndoSort = true;
  std::vector<int> sorted;
  f.g.OnClickSort = [&](TAdvStringGrid*, int c) { sorted.push_back(c); };
  f.Click(1, 0);
  EXPECT_EQ(f.Column(1), (std::vector<String>{u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(f.Column(2), (std::vector<String>{u"3", u"1", u"4", u"2"}));  // rows move whole
  EXPECT_EQ(f.g.SortSettings.Direction, sdAscending);
  f.Click(1, 0);
  EXPECT_EQ(f.Column(1), (std::vector<String>{u"d", u"c", u"b", u"a"}));
  EXPECT_EQ(f.g.SortSettings.Direction, sdDescending);
  f.Click(1, 0);
  EXPECT_EQ(f.Column(1), original);
  // -1 stands for no sort column, and OnClickSort gets the same -1 for the click that undoes the
  // sort.
  EXPECT_EQ(f.g.SortSettings.Column, -1);
  EXPECT_EQ(sorted, (std::vector<int>{1, 1, -1}));
}

// A header click on a grouped grid sorts inside each group, by the sort column or the index list;
// the header rows and their spans stay.
TEST(GridMouseRelease, HeaderClickOnAGroupedGridSortsWithinTheGroups) {
  // The plain sort and the index list have to give the same rows, so one set of expectations
  // serves both.
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed);
    MouseGrid f;
    f.g.SetColCount(3);
    f.g.SetRowCount(6);
    const char16_t* kinds[] = {u"B", u"A", u"B", u"A", u"A"};
    const char16_t* values[] = {u"2", u"5", u"1", u"4", u"3"};
    for (int r = 1; r <= 5; ++r) {
      f.g.SetCells(1, r, kinds[r - 1]);
      f.g.SetCells(2, r, values[r - 1]);
    }
    // Grouping takes the kind column out and moves the values from column 2 to column 1, which is
    // why the clicks and checks below use column 1.
    f.g.Group(1);
    // Five data rows, two group header rows and the fixed row.
    ASSERT_EQ(f.g.RowCount(), 8);
    f.g.SortSettings.SetShow(true);
    f.g.SortSettings.IndexShow = indexed;
    f.Click(1, 0);
    EXPECT_EQ(f.Column(1), (std::vector<String>{u"A", u"3", u"4", u"5", u"B", u"1", u"2"}));
    EXPECT_EQ(f.g.SortSettings.Column, 1);
    f.Click(1, 0);
    // The direction turns round inside the groups, while A stays ahead of B.
    EXPECT_EQ(f.Column(1), (std::vector<String>{u"A", u"5", u"4", u"3", u"B", u"2", u"1"}));
    EXPECT_TRUE(f.g.IsNode(1));
    EXPECT_TRUE(f.g.IsNode(5));
    // A span counts the group's header row as well: 1 + 3 rows for A and 1 + 2 for B.
    EXPECT_EQ(f.g.GetNodeSpan(1), 4);
    EXPECT_EQ(f.g.GetNodeSpan(5), 3);
  }
}

TEST(GridMouseRelease, RefusedOrHiddenSortLeavesTheRows) {
  MouseGrid f;
  f.g.SetRowCount(4);
  // Filled as 3, 2, 1, so an ascending sort that slipped through would show at once.
  for (int r = 1; r <= 3; ++r) f.g.SetCells(1, r, IntToStr(4 - r));
  f.g.SortSettings.SetShow(true);
  f.g.OnCanSort = [](TAdvStringGrid*, int, bool& doSort) { doSort = false; };
  f.Click(1, 0);
  EXPECT_EQ(f.Column(1), (std::vector<String>{u"3", u"2", u"1"}));
  f.g.OnCanSort = nullptr;
  f.g.SortSettings.SetShow(false);
  f.Click(1, 0);
  EXPECT_EQ(f.Column(1), (std::vector<String>{u"3", u"2", u"1"}));
  // Both obstacles are gone now. Without this last click the test would also pass on a grid that
  // never sorts.
  f.g.SortSettings.SetShow(true);
  f.Click(1, 0);
  EXPECT_EQ(f.Column(1), (std::vector<String>{u"1", u"2", u"3"}));  // numbers by value
}

TEST(GridMouseRelease, DoubleClickOnAColumnBorderAutoSizesAndTheReleaseDoesNotSort) {
  MouseGrid f;
  f.g.SetRowCount(4);
  f.g.SetOptions(f.g.Options() | goColSizing);
  f.g.SortSettings.SetShow(true);
  f.g.SetCells(1, 1, u"a rather long text for a narrow column");
  f.g.SetCells(1, 2, u"b");
  f.g.SetCells(1, 3, u"a");
  int ended = -1;
  f.g.OnEndColumnSize = [&](TAdvStringGrid*, int c) { ended = c; };
  TRect r = f.g.CellRect(2, 0);
  // One pixel inside column 2 still counts as the border, and the border belongs to the column on
  // its left. That is why column 1 is sized and reported.
  SimulateDoubleClick(f.g, r.Left + 1, r.Top + 5);
  EXPECT_EQ(ended, 1);
  EXPECT_GT(f.g.ColWidths(1), 150);
  // The second press and release happen on a header with sorting shown. They must be used up by
  // the auto-size; a sort would put "a" above "b" and set the column.
  EXPECT_EQ(f.g.SortSettings.Column, -1);
  EXPECT_EQ(f.g.Cells(1, 2), u"b");
  // The next header click sorts again.
  f.Click(2, 0);
  EXPECT_EQ(f.g.SortSettings.Column, 2);
}

TEST(GridMouseRelease, RightClickSelectsTheCellAndFiresOnRightClickCell) {
  MouseGrid f;
  f.g.MouseActions.SelectOnRightClick = true;
  std::vector<TGridCoord> right, dbl;
  // The grid passes the row before the column here, unlike OnClickSort or OnRatingChange handlers
  // with a column first; the lambdas swap the two into TGridCoord order.
  f.g.OnRightClickCell = [&](TAdvStringGrid*, int r, int c) { right.push_back({c, r}); };
  f.g.OnDblClickCell = [&](TAdvStringGrid*, int r, int c) { dbl.push_back({c, r}); };
  TPoint p = f.Centre(3, 6);
  SimulateClick(f.g, TMouseButton::mbRight, p.X, p.Y);
  EXPECT_EQ(f.g.Col(), 3);
  EXPECT_EQ(f.g.Row(), 6);
  EXPECT_EQ(right, (std::vector<TGridCoord>{{3, 6}}));
  p = f.Centre(2, 4);
  SimulateDoubleClick(f.g, p.X, p.Y);
  EXPECT_EQ(dbl, (std::vector<TGridCoord>{{2, 4}}));
}

TEST(GridMouseRelease, FixedColumnSizingNeverGivesANegativeWidth) {
  MouseGrid f;
  f.g.MouseActions.SizeFixedCol = true;
  const int border = f.g.ColWidths(0);
  // Hovers on the border at a data row's height, since with SizeFixedCol the fixed column is sized
  // from beside the rows and not just from the header.
  SimulateMouseMove(f.g, border, 40);
  SimulateMouseDown(f.g, TMouseButton::mbLeft, border, 40);
  SimulateMouseMove(f.g, -30, 40, ssLeft);
  SimulateMouseUp(f.g, TMouseButton::mbLeft, -30, 40);
  // Dragged 30 pixels past the grid's left edge, the width stops at 0 instead of following the
  // mouse below it.
  EXPECT_EQ(f.g.ColWidths(0), 0);
}

TEST(GridMouseRelease, RowSizingByDraggingTheRowHeaderBorder) {
  MouseGrid f;
  f.g.FixedRowAlways = true;
  f.g.SetOptions(f.g.Options() | goRowSizing | goEditing | goColSizing);
  TRect r = f.g.CellRect(0, 2);
  // x = 20 lies in the fixed column and y on the bottom edge of row 2, so the split cursor already
  // has to show before the press.
  SimulateMouseMove(f.g, 20, r.Bottom);
  EXPECT_EQ(f.g.Cursor(), crVSplit);
  SimulateMouseDown(f.g, TMouseButton::mbLeft, 20, r.Bottom);
  SimulateMouseMove(f.g, 20, r.Bottom + 15, ssLeft);
  SimulateMouseUp(f.g, TMouseButton::mbLeft, 20, r.Bottom + 15);
  // The row grows by the distance dragged: 22 + 15 = 37.
  EXPECT_EQ(f.g.RowHeights(2), 22 + 15);
}

// --- column and row moving ---

TEST(GridColumnMoving, SortColumnAndCurrentColumnFollowTheMove) {
  struct Case {
    int from, to, sortBefore, sortAfter;
  };
  // The moved column lands on its target, those in between shift one place towards the gap, and
  // those outside keep their index. Moving 2 to 5 takes a sort column of 5 to 4, of 2 to 5, and
  // leaves 6 alone; moving 5 to 2 does the reverse.
  const Case cases[] = {{2, 5, 5, 4}, {2, 5, 2, 5}, {2, 5, 6, 6}, {5, 2, 2, 3}, {5, 2, 4, 5}, {5, 2, 5, 2}};
  for (const Case& k : cases) {
    MouseGrid f;
    f.g.SortSettings.Column = k.sortBefore;
    f.g.MoveToCell(4, 2);
    f.g.MoveColumn(k.from, k.to);
    EXPECT_EQ(f.g.SortSettings.Column, k.sortAfter) << k.from << "->" << k.to << " sort " << k.sortBefore;
    // The current column, 4, lies between the two ends in all cases, so it shifts by one: to 3
    // when a column leaves from its left, to 5 when one leaves from its right.
    if (k.from == 2) EXPECT_EQ(f.g.Col(), 3);
    else EXPECT_EQ(f.g.Col(), 5);
  }
}

TEST(GridColumnMoving, SynchronisedGridsMoveEachOtherOnce) {
  MouseGrid a, b;
  // Each grid points at the other, so a move passed on must not be passed back. A second move from
  // 1 to 3 would leave "2" in column 3 instead of "1".
  a.g.SyncGrid.SetGrid(&b.g);
  b.g.SyncGrid.SetGrid(&a.g);
  a.g.SyncGrid.MoveColumn = b.g.SyncGrid.MoveColumn = true;
  for (int c = 0; c < 8; ++c) {
    a.g.SetCells(c, 1, IntToStr(c));
    b.g.SetCells(c, 1, IntToStr(c));
  }
  a.g.MoveColumn(1, 3);
  for (auto* g : {&a.g, &b.g}) {
    EXPECT_EQ(g->Cells(3, 1), u"1");
    EXPECT_EQ(g->Cells(1, 1), u"2");
  }
}

TEST(GridColumnMoving, DraggingAHeaderMovesTheColumnAndDoesNotSort) {
  MouseGrid f;
  f.g.SetOptions(f.g.Options() | goColMoving);
  f.g.SortSettings.SetShow(true);
  for (int c = 1; c < 8; ++c) f.g.SetCells(c, 0, IntToStr(c));
  // A data cell, to prove that the cells travel with the header.
  f.g.SetCells(2, 1, u"x");
  TPoint a = f.Centre(2, 0), b = f.Centre(5, 0);
  SimulateMouseDown(f.g, TMouseButton::mbLeft, a.X, a.Y);
  SimulateMouseMove(f.g, b.X, b.Y, ssLeft);
  // The arrows and the drag cursor belong to the drag alone; both are checked again after the
  // release, when they must be gone.
  EXPECT_TRUE(f.g.MoveArrowsShown(true));
  EXPECT_EQ(ScreenCursor(), crDrag);
  SimulateMouseUp(f.g, TMouseButton::mbLeft, b.X, b.Y);
  EXPECT_FALSE(f.g.MoveArrowsShown(true));
  EXPECT_EQ(f.g.Cells(5, 0), u"2");
  EXPECT_EQ(f.g.Cells(5, 1), u"x");
  // The button comes up over a sortable header, yet a release that ends a move must not count as a
  // sort click.
  EXPECT_EQ(f.g.SortSettings.Column, -1);
  EXPECT_EQ(ScreenCursor(), crDefault);
}

// What follows the mouse while a column moves: the picture of the column's cells, or with ShowCells
// off its header button; placed at the mouse less the press offset in the top-level window, where
// the grid need not stand at the origin.
TEST(GridColumnMoving, ThePictureOrTheHeaderButtonFollowsTheMouse) {
  for (const bool cells : {true, false}) {
    SCOPED_TRACE(cells ? "cells" : "header button");
    // Declared before the grid, so that the parent outlives its child.
    TCustomControl form;
    form.SetBounds(0, 0, 800, 500);
    MouseGrid f;
    f.g.SetParent(&form);
    f.g.SetBounds(40, 30, 600, 320);
    f.g.SetOptions(f.g.Options() | goColMoving);
    f.g.DragDropSettings.ShowCells = cells;
    for (int c = 1; c < 8; ++c) f.g.SetCells(c, 0, u"列" + IntToStr(c));
    const TPoint a = f.Centre(2, 0), b = f.Centre(5, 0);
    SimulateMouseDown(f.g, TMouseButton::mbLeft, a.X, a.Y);
    SimulateMouseMove(f.g, b.X, b.Y, ssLeft);
    // Has to be read while the button is down, because the release removes the picture.
    const TCustomControl* picture = f.g.MovingPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Parent(), &form);
    const TRect header = f.g.CellRect(2, 0);
    // The grid's own position is added because the picture is a child of the form. The press was
    // at the header's centre, 32 pixels into a 64-pixel column, so the picture's left edge stays
    // 32 pixels left of the mouse.
    EXPECT_EQ(picture->Left(), 40 + b.X - (a.X - header.Left));
    EXPECT_EQ(picture->Top(), 30 + b.Y - (a.Y - header.Top));
    if (!cells) {
      EXPECT_EQ(picture->Width(), f.g.ColWidths(2));
      EXPECT_EQ(picture->Height(), f.g.RowHeights(0));
    }
    SimulateMouseUp(f.g, TMouseButton::mbLeft, b.X, b.Y);
    EXPECT_EQ(f.g.MovingPicture(), nullptr);
    EXPECT_EQ(f.g.Cells(5, 0), u"列2");
  }
}

// --- wheel, zoom and panning ---

TEST(GridWheel, CtrlWheelZoomsTenStepsAtMost) {
  MouseGrid f;
  f.g.SetWheelLines(1);
  f.g.SetColWidths(3, 3);
  // One step more than the limit: the zoom stops at 10, and each step has added one pixel to
  // columns and rows.
  for (int i = 0; i < 11; ++i) SimulateMouseWheel(f.g, -120, 100, 100, ssCtrl);
  EXPECT_EQ(f.g.Zoom(), 10);
  EXPECT_EQ(f.g.ColWidths(1), 64 + 10);
  EXPECT_EQ(f.g.RowHeights(1), 22 + 10);
  // Twenty steps the other way lead from 10 to exactly -10, which makes columns 64 - 10 = 54 wide.
  for (int i = 0; i < 20; ++i) SimulateMouseWheel(f.g, 120, 100, 100, ssCtrl);
  EXPECT_EQ(f.g.Zoom(), -10);
  EXPECT_EQ(f.g.ColWidths(1), 64 - 10);
  EXPECT_EQ(f.g.Row(), 1);  // zooming moves nothing
}

TEST(GridWheel, ZoomKeepsSizesPositive) {
  MouseGrid f;
  f.g.SetColWidths(3, 3);
  f.g.ZoomBy(-3);
  // 3 - 3 would be 0, so this column keeps its width while the others shrink from 64 to 61.
  EXPECT_EQ(f.g.ColWidths(3), 3);
  EXPECT_EQ(f.g.ColWidths(2), 61);
}

TEST(GridWheel, WheelMovesTheCurrentRowByTheWheelLines) {
  MouseGrid f;
  f.g.SetWheelLines(3);
  // A negative delta moves down: one notch of three lines takes row 1 to row 4.
  SimulateMouseWheel(f.g, -120, 100, 100);
  EXPECT_EQ(f.g.Row(), 4);
  SimulateMouseWheel(f.g, 120, 100, 100);
  EXPECT_EQ(f.g.Row(), 1);
  // Replaces the wheel lines as the step. 1 + 20 = 21 lies beyond the grid, and on the way back 11
  // - 20 is held at row 1 in the same way.
  f.g.MouseActions.WheelIncrement = 20;
  SimulateMouseWheel(f.g, -120, 100, 100);
  EXPECT_EQ(f.g.Row(), 11);  // clamped to the last row
  // With waMouseOver a wheel outside the grid does nothing.
  f.g.MouseActions.WheelActive = waMouseOver;
  SimulateMouseWheel(f.g, 120, -40, 100);
  EXPECT_EQ(f.g.Row(), 11);
  SimulateMouseWheel(f.g, 120, 100, 100);
  EXPECT_EQ(f.g.Row(), 1);
}

TEST(GridWheel, MiddleButtonPansUntilTheNextPress) {
  MouseGrid f;
  f.g.SetRowCount(40);
  SimulateMouseDown(f.g, TMouseButton::mbMiddle, 200, 100);
  // Letting go of the button does not end panning; the mark stays where the button was pressed
  // until another press comes.
  SimulateMouseUp(f.g, TMouseButton::mbMiddle, 200, 100);
  ASSERT_TRUE(f.g.Panning());
  // Stops the test on null, as the mark is used right below.
  ASSERT_NE(f.g.PanMark(), nullptr);
  EXPECT_TRUE(f.g.PanMark()->Visible());
  EXPECT_EQ(f.g.PanMark()->Left(), 200);
  f.g.PanStep({200, 103});  // inside the dead zone
  EXPECT_EQ(f.g.Row(), 1);
  // PanStep takes the mouse position and compares it with the mark. Each call outside the dead
  // zone moves one row, so two calls take row 1 to 3; the 100 pixels to the right leave the column
  // alone.
  f.g.PanStep({300, 150});  // down and right: vertical panning only
  f.g.PanStep({300, 150});
  EXPECT_EQ(f.g.Row(), 3);
  EXPECT_EQ(f.g.Col(), 1);
  // 50 pixels above the mark, so one row back up.
  f.g.PanStep({200, 50});
  EXPECT_EQ(f.g.Row(), 2);
  SimulateClick(f.g, TMouseButton::mbLeft, 300, 200);
  EXPECT_FALSE(f.g.Panning());
  EXPECT_FALSE(f.g.PanMark()->Visible());
  EXPECT_EQ(f.g.Row(), 2);  // the press only ends panning
}

TEST(GridWheel, TouchScrollWithoutARowHeightDoesNotScroll) {
  MouseGrid f;
  f.g.MouseActions.TouchScroll = true;
  f.g.SetDefaultRowHeight(0);
  SimulateMouseDown(f.g, TMouseButton::mbLeft, 200, 100);
  // A 90-pixel drag cannot be expressed in rows of height 0, so the grid has to leave the top row
  // where it is.
  SimulateMouseMove(f.g, 200, 10, ssLeft);
  SimulateMouseUp(f.g, TMouseButton::mbLeft, 200, 10);
  EXPECT_EQ(f.g.TopRow(), 1);
}

TEST(GridWheel, TouchTapSelectsTheTappedCell) {
  MouseGrid f;
  f.g.MouseActions.TouchScroll = true;
  // With touch scrolling on, a press could be the start of a scroll. Released without a move, it
  // still has to select the cell.
  f.Click(3, 5);
  EXPECT_EQ(f.g.Col(), 3);
  EXPECT_EQ(f.g.Row(), 5);
}

// --- editor callbacks, sizing hook, version ---

TEST(GridEditorCallbacks, ColumnSizeRefusalKeepsTheBorderFromSizing) {
  MouseGrid f;
  f.g.SetOptions(f.g.Options() | goColSizing);
  f.g.OnColumnSize = [](TAdvStringGrid*, int c, bool& allow) { allow = c != 2; };
  for (int c : {1, 2}) {
    TRect r = f.g.CellRect(c, 0);
    TGridState s = gsNormal;
    int index = -1;
    // Reports through its last two arguments. The point is a column's right border in the header,
    // where sizing would begin; for column 2 the handler's refusal leaves the state at gsNormal,
    // so a press there cannot start sizing.
    f.g.CalcSizingState(r.Right, 5, s, index);
    EXPECT_EQ(s, c == 2 ? gsNormal : gsColSizing) << c;
  }
}

TEST(GridEditorCallbacks, EllipsVersionAndDialogCode) {
  MouseGrid f;
  f.g.MoveToCell(3, 2);
  String result;
  // Without a handler the text comes back as it went in.
  f.g.DoEllipsClick(u"abc", result);
  EXPECT_EQ(result, u"abc");
  // The string already holds the current text, so a handler can extend it. Column 3 and row 2 come
  // from the current cell set above, hence "-32".
  f.g.OnEllipsClick = [](TAdvStringGrid*, int c, int r, String& s) { s += u"-" + IntToStr(c) + IntToStr(r); };
  f.g.DoEllipsClick(u"abc", result);
  EXPECT_EQ(result, u"abc-32");
  EXPECT_EQ(f.g.GetVersionString(), u"7.1.0.1 May, 2013");
  EXPECT_EQ(f.g.EditLinkDialogCode(4), 4u);
  f.g.SetOptions(f.g.Options() | goTabs);
  // goTabs adds bits to the code passed in and keeps those already set: 4 | 0x83 is 0x87.
  EXPECT_EQ(f.g.EditLinkDialogCode(4), 4u | 0x83u);
}

TEST(GridEditorCallbacks, DragImageShowsTheFixedLineOnlyWithItsOption) {
  for (bool option : {false, true}) {
    MouseGrid f;
    // The option is cleared first and then added for one case, so the result does not depend on
    // the grid's defaults.
    TGridOptions o = f.g.Options() & ~goFixedHorzLine;
    f.g.SetOptions(option ? o | goFixedHorzLine : o);
    auto image = f.g.CreateDragImageForm({0, 0, 0, 0});
    ASSERT_GT(image->Image.Width(), 0);
    EXPECT_EQ(image->Alpha, 192);
    // The pixel must match the fixed line colour with the option and differ from it without, so
    // both outcomes are checked by one comparison.
    EXPECT_EQ(image->Image.Pixel(0, 5) == (0xFF000000u | ColorToArgb(f.g.GridFixedLineColor())), option);
  }
}

// --- drags ---

TEST(GridDrag, ASelectedRangeDragsItsCellsAsTextAndRichText) {
  MouseGrid f;
  f.g.DragDropSettings.OleDropSource = true;
  f.g.DragDropSettings.SetOleDropRTF(true);  // rich text is offered only then
  f.g.SetCells(2, 2, u"a");
  f.g.SetCells(3, 2, u"b");
  // Cell (3, 3) stays empty, which is why the expected text ends in a bare tab. The bytes before
  // that tab are these two characters in UTF-8.
  f.g.SetCells(2, 3, u"日本");
  f.g.SetSelection({2, 2, 3, 3});
  std::vector<TDragFormat> formats;
  // Takes the place of the system drag: it keeps the offered formats and returns true for a
  // completed drop.
  SetDragDropHandlerForTesting([&](const TDropData& d) {
    formats = d.Payload->Formats();
    return true;
  });
  int effect = -1;
  f.g.OnOleDragStop = [&](TAdvStringGrid*, int e) { effect = e; };
  TPoint p = f.Centre(2, 2);
  SimulateMouseDown(f.g, TMouseButton::mbLeft, p.X, p.Y);
  // A movement this short must not start the drag, or a slightly shaky click on a selection would
  // become one.
  SimulateMouseMove(f.g, p.X + 2, p.Y, ssLeft);  // not yet 4 pixels
  EXPECT_EQ(effect, -1);
  SimulateMouseMove(f.g, p.X + 10, p.Y + 10, ssLeft);
  // The handler is shared by the process and captures locals by reference, so it must be removed
  // before the test returns.
  SetDragDropHandlerForTesting(nullptr);
  SimulateMouseUp(f.g, TMouseButton::mbLeft, p.X + 10, p.Y + 10);
  f.g.DragDropSettings.SetOleDropRTF(false);
  EXPECT_EQ(effect, deCopy);
  ASSERT_GE(formats.size(), 2u);
  // No line break after the last row.
  EXPECT_EQ(formats[0].Bytes, "a\tb\r\n\xE6\x97\xA5\xE6\x9C\xAC\t");
  EXPECT_EQ(formats[1].Bytes, "{\\rtf1\\ansi a}");
  EXPECT_EQ(f.g.Selection(), (TGridRect{2, 2, 3, 3}));  // the drag keeps the selection
}

TEST(GridDrag, ARefusedDragTurnsIntoASelection) {
  MouseGrid f;
  f.g.DragDropSettings.OleDropSource = true;
  f.g.SetSelection({2, 2, 3, 3});
  // Asked before the drag starts; after a refusal the handler below must never run, and the moving
  // mouse is free to select.
  f.g.OnOleDrag = [](TAdvStringGrid*, int, int, const String&, bool& allow) { allow = false; };
  bool started = false;
  SetDragDropHandlerForTesting([&](const TDropData&) { return started = true; });
  TPoint a = f.Centre(2, 2), b = f.Centre(4, 4);
  SimulateMouseDown(f.g, TMouseButton::mbLeft, a.X, a.Y);
  SimulateMouseMove(f.g, b.X, b.Y, ssLeft);
  SimulateMouseUp(f.g, TMouseButton::mbLeft, b.X, b.Y);
  SetDragDropHandlerForTesting(nullptr);
  EXPECT_FALSE(started);
}

TEST(GridMouseRelease, OnClickFiresOncePerClickOnCellsAndHeaders) {
  MouseGrid f;
  int clicks = 0;
  f.g.OnClick = [&](TCustomControl*) { ++clicks; };
  // A data cell, a column header and a row header in turn: the count goes up by exactly one for
  // each, so press and release do not both fire it.
  f.Click(3, 4);
  EXPECT_EQ(clicks, 1);
  f.Click(3, 0);
  EXPECT_EQ(clicks, 2);
  f.Click(0, 5);
  EXPECT_EQ(clicks, 3);
}

TEST(GridMousePress, CheckBoxesToggleAndAHeaderCheckBoxSetsTheColumn) {
  MouseGrid f;
  f.g.SetOptions(f.g.Options() | goEditing);
  f.g.MouseActions.CheckAllCheck = true;
  f.g.MouseActions.PreciseCheckBoxCheck = true;
  std::vector<TCellGraphic*> boxes;
  // Row 0 gets a box too, so an index into boxes equals the grid row.
  for (int r = 0; r < f.g.RowCount(); ++r) boxes.push_back(AddGraphic(f.g, 2, r, ctCheckBox));
  std::vector<bool> states;
  f.g.OnCheckBoxClick = [&](TAdvStringGrid*, int, int, bool s) { states.push_back(s); };
  // Presses 8 pixels from the left edge. With PreciseCheckBoxCheck set the press has to hit the
  // box itself, so the cell's centre would not do.
  auto clickBox = [&](int r) {
    TRect rc = f.g.CellRect(2, r);
    SimulateClick(f.g, TMouseButton::mbLeft, rc.Left + 8, (rc.Top + rc.Bottom) / 2);
  };
  clickBox(4);
  EXPECT_TRUE(boxes[4]->CellBoolean);
  EXPECT_EQ(f.g.Row(), 4);  // the checked cell becomes current
  clickBox(4);
  EXPECT_FALSE(boxes[4]->CellBoolean);
  // The header box passes its new state to the whole column, rows never clicked included.
  clickBox(0);
  for (int r = 1; r < f.g.RowCount(); ++r) EXPECT_TRUE(boxes[static_cast<size_t>(r)]->CellBoolean) << r;
  // The header click is reported once, not once per row it sets.
  EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
  // Beside the box the cell is only selected.
  TRect rc = f.g.CellRect(2, 6);
  // Box 6 was checked through the header, so it would turn false here if the press counted.
  SimulateClick(f.g, TMouseButton::mbLeft, rc.Right - 5, (rc.Top + rc.Bottom) / 2);
  EXPECT_TRUE(boxes[6]->CellBoolean);
}

TEST(GridMouseMove, AnchorsUnderTheMouseFireEnterHintAndExitWithTheHandCursor) {
  MouseGrid f;
  // The spaces push the plain text away from the link, so the cell's right end is clear of it.
  f.g.SetCells(1, 5, u"<a href=\"http://example.com/\">link</a>                    plain");
  std::vector<String> events;
  f.g.OnAnchorEnter = [&](TAdvStringGrid*, int, int, const String& a) { events.push_back(u"enter " + a); };
  f.g.OnAnchorExit = [&](TAdvStringGrid*, int, int, const String& a) { events.push_back(u"exit " + a); };
  f.g.OnAnchorHint = [&](TAdvStringGrid*, int, int, String& a) { events.push_back(u"hint " + a); };
  const TRect r = f.g.CellRect(1, 5);
  SimulateMouseMove(f.g, r.Left + 8, r.Top + 8);
  EXPECT_EQ(f.g.Cursor(), crHandPoint);
  // Still on the same link: the hint is asked for again, but entering is not reported a second
  // time.
  SimulateMouseMove(f.g, r.Left + 9, r.Top + 8);
  SimulateMouseMove(f.g, r.Right - 4, r.Top + 8);
  EXPECT_EQ(f.g.Cursor(), crDefault);
  // Leaving hands OnAnchorExit an empty address, so a handler that needs the link has to remember
  // it from OnAnchorEnter.
  EXPECT_EQ(events, (std::vector<String>{u"hint http://example.com/", u"enter http://example.com/",
                                         u"hint http://example.com/", u"exit "}));
}

TEST(GridMousePress, RangeSelectAndEditEditsTheCurrentCellAtOnce) {
  MouseGrid f;
  f.g.MouseActions.RangeSelectAndEdit = true;
  // The first click makes the cell current and leaves the grid read-only. The second, on the
  // current cell, switches goEditing on and opens the editor.
  f.Click(3, 4);
  EXPECT_FALSE(f.g.EditorMode());
  EXPECT_FALSE(f.g.Options() & goEditing);
  f.Click(3, 4);
  EXPECT_TRUE(f.g.Options() & goEditing);
  EXPECT_TRUE(f.g.EditorMode());
}

TEST(GridMousePress, ShiftOnAHeaderExtendsTheWholeRowSelection) {
  MouseGrid f;
  f.g.MouseActions.RowSelect = true;
  auto pressAt = [&](int r, TShiftState shift) {
    TPoint p = f.Centre(0, r);
    SimulateMouseMove(f.g, p.X, p.Y);
    SimulateClick(f.g, TMouseButton::mbLeft, p.X, p.Y, shift);
  };
  pressAt(6, 0);
  // The anchor row 6 lies below the clicked row 3, yet the selection comes out ordered, with the
  // top first.
  pressAt(3, ssShift);
  EXPECT_EQ(f.g.Selection(), (TGridRect{1, 3, 7, 6}));
}

TEST(GridBalloonCells, ABalloonGraphicGivesTitleTextAndIcon) {
  MouseGrid f;
  f.g.Balloon.SetEnable(true);
  f.g.SetCells(2, 2, u"cell text");
  TCellGraphic* g = AddGraphic(f.g, 2, 2, ctBalloon);
  // The first string is the title and the second the text, and CellIndex picks the icon. They take
  // precedence over the cell's own text set above.
  auto* texts = new TStringList;
  texts->Add(u"題名");
  texts->Add(u"説明");
  g->SetObject(texts);
  g->CellIndex = 2;
  String title, text;
  int icon = 0;
  TPoint p = f.Centre(2, 2);
  ASSERT_TRUE(f.g.NeedBalloonText(p.X, p.Y, title, text, icon));
  EXPECT_EQ(title, u"題名");
  EXPECT_EQ(text, u"説明");
  EXPECT_EQ(icon, 2);
}

TEST(GridMousePress, TheResizerHandleKeepsTheSelectionAndDraggingItReportsTheResize) {
  MouseGrid f;
  f.g.SelectionResizer = f.g.SelectionRectangle = true;
  f.g.SetSelection({2, 2, 3, 3});
  const TRect r = f.g.CellRect(3, 3);
  std::vector<TGridRect> resized;
  f.g.OnSelectionResized = [&](TAdvStringGrid*, const TGridRect& o, const TGridRect& n) {
    resized.push_back(o);
    resized.push_back(n);
  };
  // The handle sits in the lower right corner of the selection. An ordinary press there would
  // select cell (3, 3) alone, so the unchanged selection shows that the handle took it.
  SimulateMouseDown(f.g, TMouseButton::mbLeft, r.Right - 2, r.Bottom - 2);
  EXPECT_EQ(f.g.Selection(), (TGridRect{2, 2, 3, 3}));
  const TPoint to = f.Centre(4, 6);
  SimulateMouseMove(f.g, to.X, to.Y, ssLeft);
  SimulateMouseUp(f.g, TMouseButton::mbLeft, to.X, to.Y);
  // Exactly one report with the old and the new range, even though the mouse passed through a move
  // and a release.
  EXPECT_EQ(resized, (std::vector<TGridRect>{{2, 2, 3, 3}, {2, 2, 4, 6}}));
}

TEST(GridMousePress, FormControlsInCellsToggleAndReportTheirClick) {
  MouseGrid f;
  f.g.SetColWidths(2, 200);
  // The control's state lives in the cell text, in its VALUE attribute. A toggle rewrites that
  // text, which is why the checks search it for TRUE or FALSE.
  f.g.SetCells(2, 2, u"<CONTROL TYPE=\"CHECK\" WIDTH=\"16\" ID=\"c1\" VALUE=\"FALSE\"> done");
  std::vector<String> clicks;
  f.g.OnControlClick = [&](TAdvStringGrid*, int, int, const String& id, const String& type, const String&) {
    clicks.push_back(id + u" " + type);
  };
  const TRect r = f.g.CellRect(2, 2);
  SimulateClick(f.g, TMouseButton::mbLeft, r.Left + 9, (r.Top + r.Bottom) / 2);
  EXPECT_TRUE(clicks.empty());  // not editable: nothing changes
  EXPECT_NE(f.g.Cells(2, 2).find(u"FALSE"), String::npos);
  f.g.SetOptions(f.g.Options() | goEditing);
  SimulateClick(f.g, TMouseButton::mbLeft, r.Left + 9, (r.Top + r.Bottom) / 2);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], u"c1 CHECK");
  EXPECT_NE(f.g.Cells(2, 2).find(u"TRUE"), String::npos);
  SimulateClick(f.g, TMouseButton::mbLeft, r.Left + 9, (r.Top + r.Bottom) / 2);
  EXPECT_NE(f.g.Cells(2, 2).find(u"FALSE"), String::npos);
  // A press beside every control selects just the cell.
  SimulateClick(f.g, TMouseButton::mbLeft, r.Right - 5, (r.Top + r.Bottom) / 2);
  EXPECT_EQ(f.g.Selection(), (TGridRect{2, 2, 2, 2}));
  // Two clicks counted out of four: the one before goEditing and the one beside the control report
  // nothing.
  EXPECT_EQ(clicks.size(), 2u);
}

namespace {
// Records the cell in place of showing an editor, so a test can tell whether one was asked for and
// where.
struct FixedEditGrid : TAdvStringGrid {
  std::vector<TGridCoord> opened;
  void ShowFixedCellEditor(int c, int r, bool) override { opened.push_back({c, r}); }
};
}  // namespace

TEST(GridMousePress, FixedCellsOpenTheirEditorByTheChosenClick) {
  struct Case {
    TGridFixedCellEdit edit;
    TMouseButton button;
    bool dbl, opens;
  };
  // Each setting is paired with the click that must open the editor and with one that must not.
  // fceNone gets a double click, which includes a single one, and has to ignore both.
  const Case cases[] = {
      {fceLeftClick, TMouseButton::mbLeft, false, true},   {fceLeftClick, TMouseButton::mbRight, false, false},
      {fceRightClick, TMouseButton::mbRight, false, true}, {fceRightClick, TMouseButton::mbLeft, false, false},
      {fceDblClick, TMouseButton::mbLeft, true, true},     {fceDblClick, TMouseButton::mbLeft, false, false},
      {fceNone, TMouseButton::mbLeft, true, false},
  };
  for (const Case& k : cases) {
    FixedEditGrid g;
    g.SetBounds(0, 0, 400, 250);
    g.MouseActions.FixedRowsEdit = k.edit;
    const TRect r = g.CellRect(2, 0);
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    if (k.dbl) {
      SimulateDoubleClick(g, x, y);
    } else {
      SimulateClick(g, k.button, x, y);
    }
    // opens says whether the editor was requested at all; the cell is compared afterwards and only
    // if there is one.
    EXPECT_EQ(!g.opened.empty(), k.opens) << static_cast<int>(k.edit) << " " << static_cast<int>(k.button) << k.dbl;
    if (!g.opened.empty()) {
      EXPECT_EQ(g.opened.back(), (TGridCoord{2, 0}));
    }
  }
}

TEST(GridMouseRelease, CtrlClickOnASelectedRowFlipsItAndReportsTheCell) {
  MouseGrid f;
  f.g.MouseActions.SetDisjunctRowSelect(true);
  // As a drag source the grid may take a press on a selected cell for the start of a drag. With no
  // movement before the release, Ctrl still has to flip the row.
  f.g.DragDropSettings.OleDropSource = true;
  f.g.SetSelection({2, 3, 2, 3});
  f.g.SetRowSelect(3, true);
  std::vector<TPoint> ups;
  f.g.OnMouseUp = [&](TCustomControl*, TMouseButton, TShiftState s, int x, int y) {
    // For this Ctrl click the handler receives column and row in x and y, not pixels, as the
    // checks for 2 and 3 below show.
    if (s & ssCtrl) ups.push_back({x, y});
  };
  f.Click(2, 3, ssCtrl);
  EXPECT_FALSE(f.g.RowSelect(3));
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].X, 2);
  EXPECT_EQ(ups[0].Y, 3);
}
