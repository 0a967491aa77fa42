// The platform's string grid: the sparse cell store, counts, layout, painting by the pixel rules,
// and key, mouse and editor scripts.
#include "platform/windows/StringGrid.h"

#include "platform/gdi/Colors.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct Marker : TObject {};

// 5 columns x 10 rows, one fixed row and column, 64 x 24 cells with 1-pixel lines; room for all.
struct GridFixture {
  TStringGrid grid;
  GridFixture() {
    grid.SetBounds(0, 0, 400, 300);
    grid.SetColCount(5);
    grid.SetRowCount(10);
  }
};

}  // namespace

TEST(GridCellStore, UnwrittenCellsAreEmptyAndNegativeIndexesRaise) {
  TGridCellStore store;
  EXPECT_EQ(store.Text(3, 7), u"");
  EXPECT_EQ(store.Object(3, 7), nullptr);
  EXPECT_THROW(store.Text(-1, 0), EListError);
  EXPECT_THROW(store.SetText(0, -1, u"x"), EListError);
  EXPECT_THROW(store.SetObject(-5, 0, nullptr), EListError);
}

TEST(GridCellStore, FarIndexesCostOnlyTheCellsWritten) {
  TGridCellStore store;
  store.SetText(1000000000, 1000000000, u"far");
  store.SetText(2, 1000000000, u"near");
  EXPECT_EQ(store.Text(1000000000, 1000000000), u"far");
  EXPECT_EQ(store.Text(2, 1000000000), u"near");
  EXPECT_EQ(store.StoredCellCount(), 2);
  // Emptying a cell drops it.
  store.SetText(2, 1000000000, u"");
  EXPECT_EQ(store.StoredCellCount(), 1);
}

// Taking a text empties the cell as writing the empty text does: a cell left without text or
// object is dropped, one holding an object keeps it; a cell never written gives the empty text.
TEST(GridCellStore, TakingATextLeavesTheCellAsEmptyingItWould) {
  TGridCellStore store;
  int object = 0;
  store.SetText(1, 2, u"写真");
  store.SetText(2, 2, u"with object");
  store.SetObject(2, 2, &object);
  EXPECT_EQ(store.TakeText(1, 2), u"写真");
  EXPECT_EQ(store.TakeText(2, 2), u"with object");
  EXPECT_EQ(store.TakeText(5, 2), u"");
  EXPECT_EQ(store.TakeText(5, 9), u"");
  EXPECT_EQ(store.Text(1, 2), u"");
  EXPECT_EQ(store.Text(2, 2), u"");
  EXPECT_EQ(store.Object(2, 2), &object);
  EXPECT_EQ(store.StoredCellCount(), 1);
  EXPECT_THROW(store.TakeText(-1, 0), EListError);

  TStringList list;
  list.AddObject(u"あ", &object);
  EXPECT_EQ(list.TakeString(0), u"あ");
  EXPECT_EQ(list[0], u"");
  EXPECT_EQ(list.Objects(0), &object);
  EXPECT_THROW(list.TakeString(1), EListError);
}

TEST(GridCellStore, RowAndColumnMovesShiftTheCellsBetween) {
  TGridCellStore store;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) store.SetText(c, r, String(1, u'a' + r) + String(1, u'0' + c));
  store.MoveRow(0, 3);
  EXPECT_EQ(store.Text(0, 0), u"b0");
  EXPECT_EQ(store.Text(0, 2), u"d0");
  EXPECT_EQ(store.Text(2, 3), u"a2");
  store.MoveColumn(2, 0);
  EXPECT_EQ(store.Text(0, 0), u"b2");
  EXPECT_EQ(store.Text(1, 0), u"b0");
  EXPECT_EQ(store.Text(2, 0), u"b1");
  // A move across a long empty stretch touches only what is stored.
  store.MoveRow(3, 2000000000);
  EXPECT_EQ(store.Text(2, 2000000000), u"a1");
  EXPECT_EQ(store.Text(0, 3), u"");
}

TEST(GridCellStore, ShiftRowsOpensAndClosesAGapAcrossBlocks) {
  TGridCellStore store;
  // Rows on both sides of a 256-row block boundary.
  for (int r : {0, 254, 255, 256, 600}) store.SetText(1, r, String(1, u'x') + String(1, u'0' + r % 10));
  store.ShiftRows(255, 3);
  EXPECT_EQ(store.Text(1, 254), u"x4");
  EXPECT_EQ(store.Text(1, 255), u"");
  EXPECT_EQ(store.Text(1, 258), u"x5");
  EXPECT_EQ(store.Text(1, 259), u"x6");
  EXPECT_EQ(store.Text(1, 603), u"x0");
  // Closing drops the rows in the gap, the first shifted row included.
  store.ShiftRows(259, -5);
  EXPECT_EQ(store.Text(1, 253), u"");
  EXPECT_EQ(store.Text(1, 254), u"x6");
  EXPECT_EQ(store.Text(1, 598), u"x0");
  EXPECT_EQ(store.StoredCellCount(), 3);
}

TEST(StringGrid, ShiftRowsMovesHeightsWithTheCells) {
  GridFixture f;
  f.grid.SetRowCount(10);
  f.grid.SetRowHeights(4, 40);
  f.grid.SetRowHeights(7, 70);
  f.grid.SetCells(0, 4, u"four");
  f.grid.ShiftRows(4, 2);
  EXPECT_EQ(f.grid.RowHeights(4), f.grid.DefaultRowHeight());
  EXPECT_EQ(f.grid.RowHeights(6), 40);
  EXPECT_EQ(f.grid.RowHeights(9), 70);
  EXPECT_EQ(f.grid.Cells(0, 6), u"four");
  f.grid.ShiftRows(6, -1);
  EXPECT_EQ(f.grid.RowHeights(5), 40);
  EXPECT_EQ(f.grid.Cells(0, 5), u"four");
  EXPECT_THROW(f.grid.ShiftRows(1, -2), EInvalidGridOperation);
}

TEST(StringGrid, FiveColumnsFillAndReadBack) {
  GridFixture f;
  Marker objects[10];
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 5; ++c) f.grid.SetCells(c, r, u"r" + String(1, u'0' + r) + String(1, u'0' + c));
  for (int r = 0; r < 10; ++r) f.grid.SetObjects(4, r, &objects[r]);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(f.grid.Cells(c, r), u"r" + String(1, u'0' + r) + String(1, u'0' + c));
  EXPECT_EQ(f.grid.Objects(4, 7), &objects[7]);
  EXPECT_EQ(f.grid.Objects(3, 7), nullptr);
  EXPECT_EQ(f.grid.Rows(2)[3], u"r23");
  EXPECT_EQ(f.grid.Cols(1)[9], u"r91");
  EXPECT_EQ(f.grid.Rows(2).Count(), 5);
  f.grid.Rows(0).Assign({u"a", u"b"});
  EXPECT_EQ(f.grid.Rows(0).Text(), u"a\r\nb\r\n\r\n\r\n\r\n");
  EXPECT_THROW(f.grid.Cells(-1, 0), EListError);
  EXPECT_THROW(f.grid.SetCells(0, -2, u"x"), EListError);
}

TEST(StringGrid, ShrinkingKeepsCellsThatShowAgainOnGrowing) {
  GridFixture f;
  f.grid.SetCells(4, 9, u"last");
  f.grid.SetRowCount(3);
  f.grid.SetColCount(2);
  EXPECT_EQ(f.grid.Rows(9).Count(), 2);
  f.grid.SetRowCount(10);
  f.grid.SetColCount(5);
  EXPECT_EQ(f.grid.Cells(4, 9), u"last");
}

TEST(StringGrid, FixedCountsStayBelowTheCounts) {
  GridFixture f;
  EXPECT_THROW(f.grid.SetFixedRows(10), EInvalidGridOperation);
  EXPECT_THROW(f.grid.SetFixedCols(5), EInvalidGridOperation);
  f.grid.SetFixedRows(3);
  f.grid.SetRowCount(2);
  EXPECT_EQ(f.grid.FixedRows(), 1);
  f.grid.SetRowCount(0);
  EXPECT_EQ(f.grid.RowCount(), 1);
  EXPECT_EQ(f.grid.FixedRows(), 0);
}

TEST(StringGrid, CellRectsFollowSizesAndScrolling) {
  GridFixture f;
  f.grid.SetColWidths(1, 30);
  f.grid.SetRowHeights(2, 40);
  EXPECT_EQ(f.grid.ColWidths(0), 64);
  EXPECT_EQ(f.grid.CellRect(0, 0), (TRect{0, 0, 64, 24}));
  EXPECT_EQ(f.grid.CellRect(2, 3), (TRect{96, 91, 160, 115}));
  int c = 0, r = 0;
  f.grid.MouseToCell(96, 64, c, r);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 2);
  f.grid.MouseToCell(95, 10, c, r);  // the line after column 1 belongs to it
  EXPECT_EQ(c, 1);
  f.grid.MouseToCell(399, 10, c, r);  // beyond the last column
  EXPECT_EQ(c, -1);
  EXPECT_EQ(r, -1);
  // A short client area: only fully visible rows count, hidden ones have no rectangle.
  f.grid.SetBounds(0, 0, 400, 100);
  EXPECT_EQ(f.grid.VisibleRowCount(), 2);  // rows 1 and 2 end at 49 and 90; row 3 is cut off
  EXPECT_FALSE(f.grid.CellRect(1, 3).IsEmpty());
  EXPECT_TRUE(f.grid.CellRect(1, 4).IsEmpty());
  f.grid.SetTopRow(5);
  EXPECT_TRUE(f.grid.CellRect(1, 2).IsEmpty());
  EXPECT_EQ(f.grid.CellRect(1, 5).Top, 25);
  EXPECT_EQ(f.grid.CellRect(1, 0).Top, 0);  // fixed rows stay
}

TEST(StringGrid, ScrollBarsShowWhenTheCellsDoNotFit) {
  GridFixture f;
  EXPECT_FALSE(f.grid.VertScrollBar().Visible());
  EXPECT_FALSE(f.grid.HorzScrollBar().Visible());
  f.grid.SetRowCount(100);
  EXPECT_TRUE(f.grid.VertScrollBar().Visible());
  EXPECT_EQ(f.grid.ClientRect().Right, 400 - 17);
  int moves = 0;
  f.grid.OnTopLeftChanged = [&](TStringGrid*) { ++moves; };
  f.grid.VertScrollBar().Scroll(scPosition, 10);
  EXPECT_EQ(f.grid.TopRow(), 11);
  EXPECT_EQ(moves, 1);
  f.grid.SetScrollBars(ssNone);
  EXPECT_FALSE(f.grid.VertScrollBar().Visible());
}

TEST(StringGrid, GridLinesAndFixedCellsFollowThePixelRules) {
  GridFixture f;
  TPixelImage img = f.grid.PaintToImage();
  const std::uint32_t face = ColorToArgb(clBtnFace), window = ColorToArgb(clWindow),
                      black = ColorToArgb(clBlack), silver = ColorToArgb(clSilver),
                      highlight = ColorToArgb(clHighlight);
  EXPECT_EQ(img.Pixel(0, 0), face);
  EXPECT_EQ(img.Pixel(63, 23), face);
  EXPECT_EQ(img.Pixel(64, 10), black);   // vertical line after the fixed column
  EXPECT_EQ(img.Pixel(10, 24), black);   // horizontal line under the fixed row
  EXPECT_EQ(img.Pixel(65, 10), face);    // fixed row, column 1
  EXPECT_EQ(img.Pixel(100, 30), highlight);  // the current cell (1, 1), selected
  EXPECT_EQ(img.Pixel(129, 60), silver);  // line after column 1 in a normal row
  EXPECT_EQ(img.Pixel(140, 74), silver);  // line under row 2
  EXPECT_EQ(img.Pixel(140, 73), window);
  EXPECT_EQ(img.Pixel(130, 75), window);  // cell (2, 3) starts after both lines
  EXPECT_EQ(img.Pixel(325, 100), window);  // beyond the last column: Color
  EXPECT_EQ(img.Pixel(324, 100), silver);  // the last column's line
}

TEST(StringGrid, DrawHookThenOnDrawCellForEachVisibleCell) {
  GridFixture f;
  f.grid.SetDefaultDrawing(false);
  std::vector<std::pair<int, int>> drawn;
  TGridDrawState fixedState = 0;
  f.grid.OnDrawCell = [&](TStringGrid*, int c, int r, const TRect& rect, TGridDrawState s) {
    drawn.emplace_back(c, r);
    if (c == 0 && r == 0) fixedState = s;
    EXPECT_EQ(rect, f.grid.CellRect(c, r));
  };
  f.grid.PaintToImage();
  EXPECT_EQ(drawn.size(), 50u);
  EXPECT_EQ(fixedState, gdFixed);
}

TEST(StringGrid, KeysMoveTheCurrentCellAndShiftExtendsTheSelection) {
  GridFixture f;
  struct Step {
    TKey key;
    TShiftState shift;
    int col, row;
  };
  const Step steps[] = {
      {VK_DOWN, 0, 1, 2},  {VK_RIGHT, 0, 2, 2}, {VK_END, 0, 4, 2},   {VK_RIGHT, 0, 4, 2},
      {VK_HOME, 0, 1, 2},  {VK_UP, 0, 1, 1},    {VK_UP, 0, 1, 1},    {VK_END, ssCtrl, 4, 9},
      {VK_HOME, ssCtrl, 1, 1}, {VK_NEXT, 0, 1, 9}, {VK_PRIOR, 0, 1, 1},
  };
  for (const Step& s : steps) {
    SimulateKey(f.grid, s.key, s.shift);
    EXPECT_EQ(f.grid.Col(), s.col) << s.key;
    EXPECT_EQ(f.grid.Row(), s.row) << s.key;
  }
  SimulateKey(f.grid, VK_DOWN, ssShift);
  SimulateKey(f.grid, VK_RIGHT, ssShift);
  EXPECT_EQ(f.grid.Selection(), (TGridRect{1, 1, 2, 2}));
  EXPECT_EQ(f.grid.Anchor(), (TGridCoord{1, 1}));
}

TEST(StringGrid, SelectCellCanRefuseAMove) {
  GridFixture f;
  f.grid.OnSelectCell = [](TStringGrid*, int c, int, bool& can) { can = c != 2; };
  SimulateKey(f.grid, VK_RIGHT);
  EXPECT_EQ(f.grid.Col(), 1);
  SimulateKey(f.grid, VK_DOWN);
  EXPECT_EQ(f.grid.Row(), 2);
}

TEST(StringGrid, MouseSelectsCellsAndSizesColumns) {
  GridFixture f;
  SimulateClick(f.grid, TMouseButton::mbLeft, 200, 100);  // cell (3, 4)
  EXPECT_EQ(f.grid.Col(), 3);
  EXPECT_EQ(f.grid.Row(), 4);
  SimulateMouseDown(f.grid, TMouseButton::mbLeft, 70, 30);
  SimulateMouseMove(f.grid, 140, 80, ssLeft);
  SimulateMouseUp(f.grid, TMouseButton::mbLeft, 140, 80);
  EXPECT_EQ(f.grid.Selection(), (TGridRect{1, 1, 2, 3}));
  SimulateClick(f.grid, TMouseButton::mbLeft, 10, 10);  // a fixed cell: nothing moves
  EXPECT_EQ(f.grid.Col(), 2);
  f.grid.SetOptions(f.grid.Options() | goColSizing);
  SimulateMouseDown(f.grid, TMouseButton::mbLeft, 129, 10);  // on column 1's end line
  SimulateMouseMove(f.grid, 149, 10, ssLeft);
  SimulateMouseUp(f.grid, TMouseButton::mbLeft, 149, 10);
  EXPECT_EQ(f.grid.ColWidths(1), 84);
  SimulateMouseWheel(f.grid, -240, 100, 100);
  EXPECT_EQ(f.grid.Row(), 5);
}

// Header drags move columns and rows with goColMoving / goRowMoving; the split cursor shows over
// a border that can be sized, and a descendant can refuse the sizing.
TEST(StringGrid, HeaderDragsMoveColumnsAndRowsAndBordersShowTheSplitCursor) {
  struct RefusingGrid : TStringGrid {
    void CalcSizingState(int X, int Y, TGridState& State, int& Index) override {
      TStringGrid::CalcSizingState(X, Y, State, Index);
      if (Index == 2) State = gsNormal;
    }
  };
  RefusingGrid grid;
  grid.SetBounds(0, 0, 400, 300);
  grid.SetColCount(5);
  grid.SetRowCount(10);
  for (int i = 0; i < 5; ++i) grid.SetCells(i, 0, IntToStr(i));
  for (int i = 0; i < 10; ++i) grid.SetCells(0, i, IntToStr(i));
  grid.SetOptions(grid.Options() | goColMoving | goRowMoving | goColSizing);
  SimulateMouseDown(grid, TMouseButton::mbLeft, 100, 10);  // column 1's header
  SimulateMouseMove(grid, 230, 10, ssLeft);
  SimulateMouseUp(grid, TMouseButton::mbLeft, 230, 10);    // over column 3
  EXPECT_EQ(grid.Cells(3, 0), u"1");
  EXPECT_EQ(grid.Cells(1, 0), u"2");
  SimulateMouseDown(grid, TMouseButton::mbLeft, 30, 40);   // row 1's header
  SimulateMouseUp(grid, TMouseButton::mbLeft, 30, 40);     // dropped where it was
  EXPECT_EQ(grid.Cells(0, 1), u"1");
  SimulateMouseDown(grid, TMouseButton::mbLeft, 30, 40);
  SimulateMouseMove(grid, 30, 90, ssLeft);
  SimulateMouseUp(grid, TMouseButton::mbLeft, 30, 90);     // onto row 3
  EXPECT_EQ(grid.Cells(0, 3), u"1");
  SimulateMouseMove(grid, 129, 10);  // column 1's end line
  EXPECT_EQ(grid.Cursor(), crHSplit);
  SimulateMouseMove(grid, 100, 10);
  EXPECT_EQ(grid.Cursor(), crDefault);
  SimulateMouseMove(grid, 194, 10);  // column 2's end line: refused
  EXPECT_EQ(grid.Cursor(), crDefault);
  SimulateMouseDown(grid, TMouseButton::mbLeft, 194, 10);
  SimulateMouseMove(grid, 214, 10, ssLeft);
  SimulateMouseUp(grid, TMouseButton::mbLeft, 214, 10);
  EXPECT_EQ(grid.ColWidths(2), 64);
}

TEST(StringGrid, KeysScrollTheCurrentCellIntoView) {
  GridFixture f;
  f.grid.SetRowCount(50);
  for (int i = 0; i < 30; ++i) SimulateKey(f.grid, VK_DOWN);
  EXPECT_EQ(f.grid.Row(), 31);
  EXPECT_EQ(f.grid.TopRow() + f.grid.VisibleRowCount() - 1, 31);
  EXPECT_FALSE(f.grid.CellRect(1, 31).IsEmpty());
}

TEST(StringGrid, EditorShowsTheEditTextAndStoresOnEnter) {
  GridFixture f;
  f.grid.SetOptions(f.grid.Options() | goEditing);
  f.grid.SetCells(1, 1, u"old");
  std::vector<String> stored;
  f.grid.OnGetEditText = [](TStringGrid*, int, int, String& v) { v += u"!"; };
  f.grid.OnSetEditText = [&](TStringGrid*, int, int, const String& v) { stored.push_back(v); };
  SimulateKey(f.grid, static_cast<TKey>(VK_F1 + 1));
  ASSERT_TRUE(f.grid.EditorMode());
  ASSERT_NE(f.grid.InplaceEditor(), nullptr);
  EXPECT_EQ(f.grid.InplaceEditor()->Text(), u"old!");
  EXPECT_EQ(f.grid.InplaceEditor()->BoundsRect(), f.grid.CellRect(1, 1));
  f.grid.InplaceEditor()->SetText(u"new");
  SimulateKey(*f.grid.InplaceEditor(), VK_RETURN, 0, u"\r");
  EXPECT_FALSE(f.grid.EditorMode());
  EXPECT_EQ(f.grid.Cells(1, 1), u"new");
  EXPECT_EQ(stored, std::vector<String>{u"new"});
  // Typing starts an edit with the typed character; Escape drops it.
  SimulateKey(f.grid, 'X', 0, u"x");
  ASSERT_TRUE(f.grid.EditorMode());
  EXPECT_EQ(f.grid.InplaceEditor()->Text(), u"x");
  SimulateKey(*f.grid.InplaceEditor(), VK_ESCAPE, 0, u"\x1b");
  EXPECT_EQ(f.grid.Cells(1, 1), u"new");
}

TEST(StringGrid, DeletingAndMovingRowsAndColumns) {
  GridFixture f;
  for (int r = 0; r < 10; ++r) f.grid.SetCells(1, r, String(1, u'a' + r));
  f.grid.SetCells(7, 9, u"beyond");  // outside ColCount
  std::vector<std::pair<int, int>> moved;
  f.grid.OnRowMoved = [&](TStringGrid*, int a, int b) { moved.emplace_back(a, b); };
  f.grid.DeleteRow(2);
  EXPECT_EQ(f.grid.RowCount(), 9);
  EXPECT_EQ(f.grid.Cells(1, 2), u"d");
  EXPECT_EQ(f.grid.Cells(1, 8), u"j");
  EXPECT_EQ(f.grid.Cells(7, 8), u"beyond");
  EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{2, 9}}));
  f.grid.SetRowCount(10);
  EXPECT_EQ(f.grid.Cells(1, 9), u"");  // the deleted row is gone, not kept
  f.grid.SetColWidths(1, 20);
  f.grid.MoveColumn(1, 3);
  EXPECT_EQ(f.grid.Cells(3, 0), u"a");
  EXPECT_EQ(f.grid.ColWidths(3), 20);
  f.grid.DeleteColumn(3);
  EXPECT_EQ(f.grid.ColCount(), 4);
  EXPECT_EQ(f.grid.Cells(3, 0), u"");
}

TEST(StringGrid, SizesSetFarOutCostOneEntry) {
  TStringGrid grid;
  grid.SetRowCount(1000000000);
  grid.SetRowHeights(999999999, 40);  // a dense table of heights would take 4 GB
  EXPECT_EQ(grid.RowHeights(999999999), 40);
  EXPECT_EQ(grid.RowHeights(999999998), 24);
  grid.MoveRow(999999999, 2);
  EXPECT_EQ(grid.RowHeights(2), 40);
  EXPECT_EQ(grid.RowHeights(999999999), 24);
  grid.SetRowCount(2);
  grid.SetRowCount(5);
  EXPECT_EQ(grid.RowHeights(2), 24);  // sizes beyond a shrunk count go
}

TEST(GridCellStore, SwapRowsExchangesWholeRows) {
  TGridCellStore s;
  int marker = 0;
  s.SetText(0, 3, u"a");
  s.SetText(900, 3, u"far");
  s.SetObject(1, 3, &marker);
  s.SetText(0, 70000, u"b");
  s.SwapRows(3, 70000);
  EXPECT_EQ(s.Text(0, 3), u"b");
  EXPECT_EQ(s.Text(0, 70000), u"a");
  EXPECT_EQ(s.Text(900, 70000), u"far");
  EXPECT_EQ(s.Object(1, 70000), &marker);
  EXPECT_EQ(s.Object(1, 3), nullptr);
  // Two rows never written: nothing is stored.
  const long long before = s.StoredCellCount();
  s.SwapRows(5, 6);
  EXPECT_EQ(s.StoredCellCount(), before);
  EXPECT_THROW(s.SwapRows(-1, 2), EListError);
}

TEST(GridCellStore, PermuteRowsRearrangesARangeAcrossBlocks) {
  TGridCellStore s;
  int marker = 0;
  // Rows 250 .. 259 cross a block boundary; 252 and 257 are never written.
  for (int r = 250; r < 260; ++r)
    if (r != 252 && r != 257) s.SetText(0, r, IntToStr(r));
  s.SetObject(3, 251, &marker);
  s.SetText(0, 260, u"outside");
  std::vector<int> order;
  for (int r = 259; r >= 250; --r) order.push_back(r);
  const long long before = s.StoredCellCount();
  s.PermuteRows(250, order);
  for (int r = 250; r < 260; ++r) {
    const int was = 509 - r;
    EXPECT_EQ(s.Text(0, r), was == 252 || was == 257 ? String() : IntToStr(was)) << r;
  }
  EXPECT_EQ(s.Object(3, 258), &marker);
  EXPECT_EQ(s.Object(3, 251), nullptr);
  EXPECT_EQ(s.Text(0, 260), u"outside");
  EXPECT_EQ(s.StoredCellCount(), before);
}

TEST(GridCellStore, PermuteRowsFollowsLongCyclesAndRowsNeverWritten) {
  constexpr int kFrom = 100, kRows = 700;
  std::mt19937 rng(5);
  std::vector<int> shuffled(kRows);
  std::iota(shuffled.begin(), shuffled.end(), kFrom);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  std::vector<int> rotated(kRows);
  for (int k = 0; k < kRows; ++k) rotated[static_cast<std::size_t>(k)] = kFrom + (k + 3) % kRows;
  for (const std::vector<int>& order : {rotated, shuffled}) {
    TGridCellStore s;
    for (int r = kFrom; r < kFrom + kRows; ++r)
      if (r % 7 != 0) s.SetText(r % 3, r, IntToStr(r));
    const long long before = s.StoredCellCount();
    s.PermuteRows(kFrom, order);
    for (int k = 0; k < kRows; ++k) {
      const int was = order[static_cast<std::size_t>(k)];
      EXPECT_EQ(s.Text(was % 3, kFrom + k), was % 7 != 0 ? IntToStr(was) : String()) << k;
    }
    EXPECT_EQ(s.StoredCellCount(), before);
  }
}

// A row written last column first costs about what one written in order does. Kept as one
// sorted vector, a row took n^2 / 2 cell moves for this: 5 * 10^9, many minutes here.
TEST(GridCellStore, ARowWrittenRightToLeftFillsInTimeForItsCells) {
  constexpr int kCells = 100000;
  const String text = u"写";
  TGridCellStore s;
  for (int c = kCells - 1; c >= 0; --c) s.SetText(c, 0, text);
  EXPECT_EQ(s.StoredCellCount(), kCells);
  int next = 0;
  s.ForEachCellIn(0, 0, INT_MAX, 0, [&next](int c, int) { next += c == next; });
  EXPECT_EQ(next, kCells) << "the row reads back in column order";
}

// Long rows are kept in chunks: texts, objects, emptied cells and column moves in random order
// read back as they do from a plain sorted map, whole and in ranges.
TEST(GridCellStore, LongRowsReadBackAsAPlainMapAfterRandomEdits) {
  constexpr int kRow = 300, kWidth = 2000;
  std::mt19937 random(11);
  int marker = 0;
  struct TModelCell {
    String text;
    void* object = nullptr;
  };
  std::map<int, TModelCell> model;
  TGridCellStore s;
  auto drop = [&](int c) {
    if (model.count(c) && model[c].text.empty() && !model[c].object) model.erase(c);
  };
  auto check = [&](int first, int last) {
    std::vector<int> stored, expected;
    s.ForEachCellIn(first, kRow, last, kRow, [&](int c, int) { stored.push_back(c); });
    for (const auto& [c, cell] : model)
      if (c >= first && c <= last) expected.push_back(c);
    EXPECT_EQ(stored, expected) << first << ".." << last;
    for (int c : expected) {
      EXPECT_EQ(s.Text(c, kRow), model[c].text) << c;
      EXPECT_EQ(s.Object(c, kRow), model[c].object) << c;
    }
  };
  for (int step = 1; step <= 20000; ++step) {
    const int c = static_cast<int>(random() % kWidth);
    switch (random() % 10) {
      case 0:
        s.SetText(c, kRow, String());
        if (model.count(c)) model[c].text.clear();
        drop(c);
        break;
      case 1:
        s.SetObject(c, kRow, &marker);
        model[c].object = &marker;
        break;
      case 2:
        s.SetObject(c, kRow, nullptr);
        if (model.count(c)) model[c].object = nullptr;
        drop(c);
        break;
      case 3:
        if (step % 7 == 0) {
          s.ClearColumn(c);
          model.erase(c);
        } else if (step % 101 == 1) {
          const int to = static_cast<int>(random() % kWidth), lo = std::min(c, to), hi = std::max(c, to);
          s.MoveColumn(c, to);
          std::map<int, TModelCell> moved;
          for (auto& [k, cell] : model)
            moved[k == c ? to : k >= lo && k <= hi ? k + (c < to ? -1 : 1) : k] = std::move(cell);
          model.swap(moved);
        }
        break;
      default:
        s.SetText(c, kRow, IntToStr(step));
        model[c].text = IntToStr(step);
    }
    if (step % 5000 == 0) {
      SCOPED_TRACE(step);
      check(0, INT_MAX);
      check(1000, 1999);
      EXPECT_EQ(s.StoredCellCount(), static_cast<long long>(model.size()));
    }
  }
}

// A new row makes room for as many cells as the row written before it, so short rows after a
// wide one stay small (a row took room for the grid's column count, 64 here), and a grid filled
// row by row still allocates each row once.
TEST(GridCellStore, ShortRowsAfterAWideOneMakeRoomForTheirCells) {
  TGridCellStore s;
  s.SetRowCapacityHint(64);
  for (int c = 0; c < 64; ++c) s.SetText(c, 0, u"w");
  for (int r = 1; r <= 1000; ++r) s.SetText(0, r, u"s");
  EXPECT_EQ(s.RoomCellCount(), 64 + 64 + 999) << "the first short row follows the wide one";
  for (int r = 2000; r < 2100; ++r)
    for (int c = 0; c < 10; ++c) s.SetText(c, r, u"f");
  EXPECT_EQ(s.RoomCellCount(), 64 + 64 + 999 + 16 + 99 * 10) << "the first full row grows from one cell";
}

// Rows adopted as a pack read, write, move and count as the same cells written one by one would,
// whatever touches them first; rows that held cells take the pack's ones as writes.
TEST(GridCellStore, AdoptedRowsBehaveAsTheCellsWrittenOneByOne) {
  static int object = 0;
  // Rows 2 .. 401 of three columns, with empty rows and cells, short and long texts, texts of
  // one-byte characters and of characters just past them, and a column far to the right.
  const auto fill = [](const std::function<void(int, int, const String&)>& Put) {
    for (int r = 2; r <= 401; ++r) {
      for (int c = 0; c < 3; ++c)
        if ((r + c) % 7 != 0 && r % 50 != 0) Put(c, r, IntToStr(r * 10 + c) + (c == 1 ? u"長いテキストの続き" : c == 2 && r % 3 == 0 ? u"é\u00FF" : u""));
      if (r % 11 == 0) Put(300, r, String(static_cast<std::size_t>(r), r % 2 ? u'\u00FF' : u'\u0100'));
    }
  };
  const auto adopt = [&fill](TGridCellStore& S, bool Packed, int Shift) {
    TGridRowsPack pack(2 + Shift);
    fill([&](int c, int r, const String& t) {
      if (Packed) pack.Add(c, r + Shift, t + u"'");
      else S.SetText(c, r + Shift, t + u"'");
    });
    if (Packed) S.AdoptRows(std::move(pack));
  };
  const std::vector<std::pair<const char*, std::function<void(TGridCellStore&, bool)>>> ops = {
      {"nothing", [](TGridCellStore&, bool) {}},
      {"writes", [](TGridCellStore& s, bool) { s.SetText(5, 10, u"x"), s.SetText(1, 11, u""), (void)s.TakeText(1, 12); }},
      {"objects", [](TGridCellStore& s, bool) { s.SetObject(0, 13, &object), s.SetObject(1, 14, nullptr); }},
      {"swapped rows", [](TGridCellStore& s, bool) { s.SwapRows(3, 300), s.SwapRows(1, 4); }},
      {"permuted rows", [](TGridCellStore& s, bool) {
         std::vector<int> order(500);
         std::iota(order.rbegin(), order.rend(), 0);
         s.PermuteRows(0, order);
       }},
      {"moved rows", [](TGridCellStore& s, bool) { s.MoveRow(5, 390), s.MoveRow(399, 0); }},
      {"shifted rows", [](TGridCellStore& s, bool) { s.ShiftRows(100, 3), s.ShiftRows(250, -40); }},
      {"moved column", [](TGridCellStore& s, bool) { s.MoveColumn(0, 2); }},
      {"cleared row and column", [](TGridCellStore& s, bool) { s.ClearRow(20), s.ClearRow(21), s.ClearColumn(1); }},
      {"cleared store", [](TGridCellStore& s, bool) { s.Clear(), s.SetText(0, 3, u"a"); }},
      {"a second pack over the first", [&adopt](TGridCellStore& s, bool packed) { adopt(s, packed, 100); }},
  };
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    TGridCellStore packed, plain;
    for (TGridCellStore* s : {&packed, &plain}) s->SetText(4, 7, u"before"), s->SetText(1, 8, u"old");
    packed.SetObject(2, 9, &object), plain.SetObject(2, 9, &object);
    TGridRowsPack pack(2);
    fill([&](int c, int r, const String& t) {
      pack.Add(c, r, t);
      plain.SetText(c, r, t);
    });
    packed.AdoptRows(std::move(pack));
    EXPECT_EQ(packed.StoredCellCount(), plain.StoredCellCount());
    op(packed, true);
    op(plain, false);
    EXPECT_EQ(packed.StoredCellCount(), plain.StoredCellCount());
    std::vector<std::pair<int, int>> packedCells, plainCells;
    packed.ForEachCellIn(0, 0, 400, 600, [&](int c, int r) { packedCells.emplace_back(c, r); });
    plain.ForEachCellIn(0, 0, 400, 600, [&](int c, int r) { plainCells.emplace_back(c, r); });
    EXPECT_EQ(packedCells, plainCells);
    int differing = 0;
    for (int r = 0; r < 600; ++r)
      for (int c : {0, 1, 2, 3, 4, 5, 299, 300, 301})
        differing += packed.Text(c, r) != plain.Text(c, r) || packed.Object(c, r) != plain.Object(c, r);
    EXPECT_EQ(differing, 0);
  }
  // A pack takes its cells in order only.
  TGridRowsPack bad(5);
  bad.Add(1, 5, u"a");
  EXPECT_THROW(bad.Add(1, 5, u"b"), EListError);
  EXPECT_THROW(bad.Add(0, 4, u"b"), EListError);
  EXPECT_THROW(TGridRowsPack(-1), EListError);
}

// A pack's cells may be added before their columns are known, and moved as a whole; no cell
// moves before the first column, and the cells added after a move move too.
TEST(GridCellStore, APackMovesItsColumnsAsAWhole) {
  TGridRowsPack pack(1);
  pack.Add(3, 1, u"a"), pack.Add(5, 1, u"b"), pack.Add(4, 3, u"c");
  EXPECT_THROW(pack.ShiftColumns(-4), EListError);
  pack.ShiftColumns(-3);
  pack.Add(7, 3, u"d");
  EXPECT_THROW(pack.Add(2, 4, u"e"), EListError);
  TGridCellStore s;
  s.AdoptRows(std::move(pack));
  std::vector<std::pair<int, int>> cells;
  s.ForEachCellIn(0, 0, 10, 10, [&](int c, int r) { cells.emplace_back(c, r); });
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 1}, {2, 1}, {1, 3}, {4, 3}}));
  EXPECT_EQ(s.Text(0, 1) + s.Text(2, 1) + s.Text(1, 3) + s.Text(4, 3), u"abcd");
}

// A pack keeps a text of characters below U+0100 at a byte each, others at two, and a cell's
// place and length in a byte each where they are small, and a row's start in four: a sheet of
// numbers and short words costs a little more than its characters.
TEST(GridCellStore, APackTakesAByteForEachNarrowCharacter) {
  TGridRowsPack pack(0);
  for (int r = 0; r < 1000; ++r) pack.Add(0, r, u"12345.625"), pack.Add(1, r, u"Zoë"), pack.Add(3, r, u"東京");
  EXPECT_LE(pack.ByteCount(), 1000u * (4 + 2 + 9 + 2 + 3 + 2 + 4));
}
