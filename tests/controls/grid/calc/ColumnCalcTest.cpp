// Column calculations, the floating footer's calculated row and grouping.
#include "controls/grid/GridTestSupport.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/dragdrop/GridDragDrop.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "platform/image/PixelImage.h"
#include "platform/runtime/Streams.h"
#include "platform/windows/Application.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Column 1 of rows 1.. holds Values; one fixed row and column.
void FillValues(TAdvStringGrid& Grid, std::initializer_list<const char16_t*> Values) {
  Grid.SetRowCount(static_cast<int>(Values.size()) + 1);
  int r = 1;
  for (const char16_t* v : Values) Grid.SetCells(1, r++, v);
}

}  // namespace

TEST(ColumnCalc, SumAverageMinimumMaximum) {
  TAdvStringGrid grid;
  FillValues(grid, {u"1", u"2", u"abc", u"4"});
  EXPECT_DOUBLE_EQ(grid.ColumnSum(1, 1, 4), 7);
  EXPECT_DOUBLE_EQ(grid.ColumnAvg(1, 1, 4), 1.75);
  EXPECT_DOUBLE_EQ(grid.ColumnMin(1, 1, 4), 0);
  EXPECT_DOUBLE_EQ(grid.ColumnMax(1, 1, 4), 4);
  // -1 takes the rows between the fixed rows and the footer rows.
  EXPECT_DOUBLE_EQ(grid.ColumnSum(1, -1, -1), 7);
  // Tags and other characters go; a text that is no number is left out.
  grid.SetCells(1, 3, u"<b>1,5</b>");
  grid.SetCells(1, 2, u"1-2");
  EXPECT_DOUBLE_EQ(grid.ColumnSum(1, 1, 4), 1 + 15 + 4);
  EXPECT_THROW(grid.ColumnStdDev(1, 1, 4), EAdvGridError);
}

TEST(ColumnCalc, EmptyRangesAndSeeds) {
  TAdvStringGrid grid;
  FillValues(grid, {u"-3", u"-7", u"x"});
  // Minimum and maximum start from the first counted value, not from 0.
  EXPECT_DOUBLE_EQ(grid.ColumnMax(1, 1, 3), 0);
  EXPECT_DOUBLE_EQ(grid.ColumnMax(1, 1, 2), -3);
  EXPECT_DOUBLE_EQ(grid.ColumnMin(1, 1, 2), -7);
  // Empty ranges.
  EXPECT_DOUBLE_EQ(grid.ColumnAvg(1, 3, 2), 0);
  EXPECT_DOUBLE_EQ(grid.ColumnStdDev(1, 3, 2), 0);
  EXPECT_DOUBLE_EQ(grid.ColumnMin(1, 3, 2), 0);
}

TEST(ColumnCalc, StandardDeviationAndDistinct) {
  TAdvStringGrid grid;
  FillValues(grid, {u"2", u"4", u"4", u"4", u"5", u"5", u"7", u"9"});
  EXPECT_DOUBLE_EQ(grid.ColumnStdDev(1, 1, 8), 2);
  FillValues(grid, {u"a", u"A", u"b"});
  EXPECT_DOUBLE_EQ(grid.ColumnDistinct(1, 1, 3), 2);
  grid.SetCells(1, 3, u"");
  EXPECT_DOUBLE_EQ(grid.ColumnDistinct(1, 1, 3), 2);  // the empty text counts as one
}

TEST(ColumnCalc, MergedAndGroupedRowsAreLeftOut) {
  TAdvStringGrid grid;
  grid.SetColCount(3);
  FillValues(grid, {u"5", u"7", u"9"});
  grid.MergeCells(1, 2, 1, 2);  // row 3 is covered
  EXPECT_DOUBLE_EQ(grid.ColumnSum(1, 1, 3), 12);
}

TEST(FloatingFooter, LastRowCalculationsFollowTheRowCount) {
  TAdvStringGrid grid;
  grid.SetColCount(4);
  grid.SetRowCount(10);
  for (int r = 1; r < 9; ++r) grid.SetCells(1, r, IntToStr(r));
  grid.FloatingFooter.SetVisible(true);
  EXPECT_EQ(grid.FixedFooters(), 1);
  EXPECT_TRUE(grid.HideLastRow);
  grid.SetColumnCalcType(1, acSUM);
  grid.SetColumnCalcType(2, acCOUNT);
  grid.SetColumnCalcType(3, acCUSTOM);
  EXPECT_EQ(grid.Cells(1, 9), u"36.00");
  EXPECT_EQ(grid.Cells(2, 9), u"8");
  EXPECT_EQ(grid.Cells(3, 9), u"");  // no event: empty
  grid.SetCells(0, 9, u"合計");
  grid.SetRowCount(12);
  EXPECT_EQ(grid.Cells(0, 11), u"合計");
  EXPECT_EQ(grid.ColumnCalcType(1), acSUM);
  EXPECT_EQ(grid.ColumnCalcType(2), acCOUNT);
  EXPECT_EQ(grid.Cells(2, 11), u"10");
  EXPECT_EQ(grid.Cells(0, 9), u"");
  EXPECT_EQ(grid.Cells(1, 9), u"");
  // Shrinking moves it up again.
  grid.SetRowCount(8);
  EXPECT_EQ(grid.Cells(0, 7), u"合計");
  EXPECT_EQ(grid.Cells(1, 7), u"21.00");
  // Spread keeps its text; the custom event fills its cell.
  grid.SetCells(2, 7, u"手書き");
  grid.OnFooterCalc = [](TAdvStringGrid*, int ACol, int, String& Value) { Value = u"列" + IntToStr(ACol); };
  grid.SetColumnCalcType(2, acSPREAD);
  grid.CalcFooter(-1);
  EXPECT_EQ(grid.Cells(2, 7), u"手書き");
  EXPECT_EQ(grid.Cells(3, 7), u"列3");
  // A style that is no last row: FixedFooters follows when Visible is written again.
  grid.FloatingFooter.SetFooterStyle(fsColumnPreview);
  EXPECT_EQ(grid.FixedFooters(), 1);
  grid.FloatingFooter.SetVisible(true);
  EXPECT_EQ(grid.FixedFooters(), 0);
}

namespace {

// One fixed row, column 1 of rows 1.. holds Values, then the visible footer row with Kind on
// column 1. The custom calculation reports the row it is given.
struct CalcFooterGrid {
  TAdvStringGrid grid;
  CalcFooterGrid(std::initializer_list<const char16_t*> Values, TColumnCalcType Kind) {
    grid.SetColCount(2);
    FillValues(grid, Values);
    grid.SetRowCount(grid.RowCount() + 1);
    grid.OnFooterCalc = [](TAdvStringGrid*, int, int ARow, String& Value) { Value = IntToStr(ARow); };
    grid.FloatingFooter.SetVisible(true);
    grid.SetColumnCalcType(1, Kind);
  }
  String Footer() { return grid.Cells(1, grid.RowCount() - 1); }
};

}  // namespace

// Rows 2 to 4 hide the smallest and largest value and the one value seen nowhere else: counted,
// every calculation reads as before they were hidden; not counted, as over the shown rows alone.
TEST(FloatingFooter, CalculationsTakeTheHiddenRowsWhenAskedTo) {
  const std::initializer_list<const char16_t*> all = {u"5", u"1", u"50", u"7", u"5", u"6",
                                                       u"5", u"6", u"5", u"6", u"5", u"6"};
  const std::initializer_list<const char16_t*> shown = {u"5", u"5", u"6", u"5", u"6", u"5", u"6", u"5", u"6"};
  for (const TColumnCalcType kind : {acSUM, acAVG, acMIN, acMAX, acDISTINCT, acSTDDEV, acCOUNT, acCUSTOM}) {
    SCOPED_TRACE(static_cast<int>(kind));
    CalcFooterGrid f(all, kind);
    ASSERT_EQ(f.grid.RowCount(), 14);
    const String whole = f.Footer();
    f.grid.HideRows(2, 4);
    ASSERT_EQ(f.grid.RowCount(), 11);
    EXPECT_EQ(f.Footer(), whole);
    f.grid.FloatingFooter.CalculateHiddenRows = false;
    f.grid.CalcFooter(-1);
    CalcFooterGrid visible(shown, kind);
    EXPECT_EQ(f.Footer(), visible.Footer());
    EXPECT_NE(f.Footer(), whole);
  }
  // The count of the example: 12 rows with the hidden ones, 9 without.
  CalcFooterGrid f(all, acCOUNT);
  f.grid.HideRows(2, 4);
  EXPECT_EQ(f.Footer(), u"12");
  f.grid.FloatingFooter.CalculateHiddenRows = false;
  f.grid.CalcFooter(-1);
  EXPECT_EQ(f.Footer(), u"9");
  // One hidden row: the footer row itself stays out of the calculation.
  CalcFooterGrid one({u"1", u"2", u"3"}, acSUM);
  one.grid.HideRows(1, 1);
  EXPECT_EQ(one.Footer(), u"6.00");
  // A range reaching beyond the shown rows names real rows, hidden ones included.
  CalcFooterGrid two({u"1", u"2", u"3", u"4"}, acSUM);
  two.grid.HideRows(1, 2);
  EXPECT_EQ(two.Footer(), u"10.00");
  EXPECT_DOUBLE_EQ(two.grid.ColumnSum(1, 1, 4), 10);
  EXPECT_DOUBLE_EQ(two.grid.ColumnSum(1, 1, 2), 7);
}

// A contracted group's data rows stay in the footer's sum; its header rows never count.
TEST(FloatingFooter, AContractedGroupKeepsItsRowsInTheSum) {
  TAdvStringGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(6);
  const char16_t* kinds[] = {u"A", u"A", u"B", u"B"};
  for (int r = 1; r <= 4; ++r) {
    grid.SetCells(1, r, kinds[r - 1]);
    grid.SetCells(2, r, IntToStr(r * 10));
  }
  grid.FloatingFooter.SetVisible(true);
  grid.SetColumnCalcType(2, acSUM);
  grid.Group(1);
  // Header A, 10, 20, header B, 30, 40, footer; the values stand in column 1 now.
  ASSERT_EQ(grid.RowCount(), 8);
  ASSERT_EQ(grid.ColumnCalcType(1), acSUM);
  grid.CalcFooter(-1);
  EXPECT_EQ(grid.Cells(1, 7), u"100.00");
  grid.ContractNode(4);
  ASSERT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(grid.Cells(1, 5), u"100.00");
  grid.ContractNode(1);
  ASSERT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.Cells(1, 3), u"100.00");
}

// The grid's own row operations keep the footer row last with its texts, calculation kinds and
// records (the sanitizer's leak check covers the records of every grid here, also of grids
// destroyed with rows hidden), and recalculate it for the rows they leave.
TEST(FloatingFooter, TheGridsOwnRowOperationsKeepTheFooterRow) {
  struct Case {
    const char* name;
    std::function<void(TAdvStringGrid&)> op;
    int count;  // data rows the footer counts afterwards, hidden ones included
    const char16_t* sum;
  };
  const Case cases[] = {
      {"hide rows", [](TAdvStringGrid& g) { g.HideRows(2, 4); }, 6, u"21.00"},
      {"hide and show rows",
       [](TAdvStringGrid& g) {
         g.HideRows(2, 4);
         g.UnHideRowsAll();
       },
       6, u"21.00"},
      {"hide and show a range",
       [](TAdvStringGrid& g) {
         g.HideRows(2, 4);
         g.UnHideRows(2, 4);
       },
       6, u"21.00"},
      {"filter level",
       [](TAdvStringGrid& g) {
         TFilterData& f = g.Filter.Add();
         f.Column = 0;
         f.Condition = u"r2";
         g.SetFilterActive(true);
       },
       6, u"21.00"},
      {"filter level applied and removed",
       [](TAdvStringGrid& g) {
         TFilterData& f = g.Filter.Add();
         f.Column = 0;
         f.Condition = u"r2";
         g.SetFilterActive(true);
         g.SetFilterActive(false);
       },
       6, u"21.00"},
      {"sort",
       [](TAdvStringGrid& g) {
         g.SortSettings.Column = 1;
         g.SortSettings.Direction = sdDescending;
         g.SortRows();
       },
       6, u"21.00"},
      {"indexed sort",
       [](TAdvStringGrid& g) {
         g.SortIndexes().AddSortColumn(1, false);
         g.SortRowsIndexed();
       },
       6, u"21.00"},
      {"node contracted and expanded",
       [](TAdvStringGrid& g) {
         g.AddNode(1, 3);
         g.ContractNode(1);
         g.ExpandNode(1);
       },
       6, u"21.00"},
      {"insert rows", [](TAdvStringGrid& g) { g.InsertRows(3, 2); }, 8, u"21.00"},
      {"insert rows at the end", [](TAdvStringGrid& g) { g.InsertRows(g.RowCount(), 1); }, 7, u"21.00"},
      {"add row", [](TAdvStringGrid& g) { g.AddRow(); }, 7, u"21.00"},
      {"rows inserted for a paste", [](TAdvStringGrid& g) { g.InsertRowsForPaste(3, 2); }, 8, u"21.00"},
      {"remove rows", [](TAdvStringGrid& g) { g.RemoveRows(2, 2); }, 4, u"16.00"},
      {"clear rows", [](TAdvStringGrid& g) { g.ClearRows(2, 2); }, 6, u"16.00"},
      {"clear a rectangle", [](TAdvStringGrid& g) { g.ClearRect(1, 1, 1, 3); }, 6, u"15.00"},
      {"clear the selected rows",
       [](TAdvStringGrid& g) {
         g.MouseActions.SetDisjunctRowSelect(true);
         g.SetRowSelect(2, true);
         g.SetRowSelect(5, true);
         g.ClearSelectedCells();
       },
       6, u"14.00"},
      {"remove rows shifted", [](TAdvStringGrid& g) { g.RemoveRowsShifted(2, 2); }, 4, u"16.00"},
      {"row count down and up",
       [](TAdvStringGrid& g) {
         g.SetRowCount(g.RowCount() - 2);
         g.SetRowCount(g.RowCount() + 2);
       },
       6, u"21.00"},
      {"rows cut off, then rows hidden and shown in their places",
       [](TAdvStringGrid& g) {
         g.SetColors(1, 5, 0x00FF00);
         g.SetColors(1, 6, 0x00FF00);
         g.SetRowCount(g.RowCount() - 2);
         g.HideRows(2, 3);
         g.UnHideRowsAll();
       },
       4, u"10.00"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Rows 1..6 hold r1..r6 and 1..6, row 7 is the footer.
    TAdvStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(8);
    for (int r = 1; r <= 6; ++r) {
      g.SetCells(0, r, u"r" + IntToStr(r));
      g.SetCells(1, r, IntToStr(r));
    }
    g.SetCells(0, 7, u"合計");
    g.SetRowHeights(7, 37);
    g.FloatingFooter.SetVisible(true);
    g.SetColumnCalcType(1, acSUM);
    g.SetColumnCalcType(2, acCOUNT);
    k.op(g);
    const int last = g.RowCount() - 1;
    EXPECT_EQ(g.Cells(0, last), u"合計");
    EXPECT_EQ(g.ColumnCalcType(1), acSUM);
    EXPECT_EQ(g.ColumnCalcType(2), acCOUNT);
    EXPECT_EQ(g.RowHeights(last), 37);
    EXPECT_EQ(g.Cells(1, last), k.sum);
    EXPECT_EQ(g.Cells(2, last), IntToStr(k.count));
    // No data row took the footer's texts.
    for (int r = 0; r < last; ++r) EXPECT_NE(g.Cells(0, r), u"合計") << r;
  }
}

// A grid destroyed while rows are hidden gives every footer record back (the sanitizer's leak
// check is the assertion), whether the rows were hidden one by one or by a filter.
TEST(FloatingFooter, AGridDestroyedWithRowsHiddenReleasesTheFooterRecords) {
  for (const bool filter : {false, true}) {
    TAdvStringGrid g;
    g.SetColCount(3);
    FillValues(g, {u"1", u"2", u"3", u"4", u""});
    g.FloatingFooter.SetVisible(true);
    if (filter) {
      TFilterData& f = g.Filter.Add();
      f.Column = 1;
      f.Condition = u"2";
      g.SetFilterActive(true);
    } else {
      g.HideRows(2, 3);
    }
    g.SetColumnCalcType(1, acSUM);
    g.SetColumnCalcType(2, acCOUNT);
    EXPECT_EQ(g.Cells(1, g.RowCount() - 1), u"10.00");
  }
}

// The user's row count change takes the footer row along and cuts no data row off for good.
TEST(FloatingFooter, ARowCountChangeMovesTheFooterAndKeepsTheRowsItPasses) {
  TAdvStringGrid g;
  g.SetColCount(2);
  g.SetRowCount(6);
  for (int r = 1; r <= 4; ++r) g.SetCells(1, r, IntToStr(r));
  g.SetCells(1, 5, u"foot");
  g.SetColors(1, 5, 0x00FF00);
  g.FloatingFooter.SetVisible(true);
  g.SetRowCount(4);
  EXPECT_EQ(g.Cells(1, 3), u"foot");
  EXPECT_EQ(g.Colors(1, 3), 0x00FF00u);
  g.SetRowCount(6);
  EXPECT_EQ(g.Cells(1, 5), u"foot");
  EXPECT_EQ(g.Colors(1, 5), 0x00FF00u);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(g.Cells(1, r), IntToStr(r)) << r;
  EXPECT_EQ(g.Colors(1, 3), clNone);
}

namespace {

// A shown grid whose column 1 holds 1 .. 8 in rows 1 .. 8 with rows 3 and 4 hidden, under a
// floating footer that sums column 1, counts the rows in column 2 and, in column 3, numbers the
// calculations it was asked for.
struct ChangedCellsGrid {
  TForm form;
  TAdvStringGrid grid;
  TGridDropTarget drop{grid};
  int calculations = 0;
  ChangedCellsGrid() {
    form.SetBounds(0, 0, 600, 400);
    form.Show();
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 560, 360);
    grid.SetColCount(5);
    grid.SetRowCount(10);
    grid.SetOptions(grid.Options() | goEditing);
    for (int r = 1; r <= 8; ++r) grid.SetCells(1, r, IntToStr(r));
    grid.FloatingFooter.SetVisible(true);
    grid.SetColumnCalcType(1, acSUM);
    grid.SetColumnCalcType(2, acCOUNT);
    grid.OnFooterCalc = [this](TAdvStringGrid*, int, int, String& Value) { Value = IntToStr(++calculations); };
    grid.SetColumnCalcType(3, acCUSTOM);
    grid.HideRows(3, 4);
    Application()->ProcessMessages();
  }
  ~ChangedCellsGrid() { grid.SetParent(static_cast<TCustomControl*>(nullptr)); }
  String Footer(int ACol) { return grid.Cells(ACol, grid.RowCount() - 1); }
  void Key(TKey K, const String& Chars = String()) {
    if (grid.EditorMode()) SimulateKey(*grid.AdvInplaceEditor(), K, 0, Chars);
    else SimulateKey(grid, K, 0, Chars);
  }
  void DropText(const String& Text, int ACol, int ARow) {
    const TDropFormats data = DropFormatsOf(TDropData{nullptr, std::make_shared<TSourceDataObject>(Text, std::nullopt, -1, u""), {}});
    const TRect r = grid.CellRect(ACol, ARow);
    const TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    drop.DragEnter(data, dkLeftButton, p, deOfferCopy);
    drop.DragOver(dkLeftButton, p, deOfferCopy);
    drop.Drop(data, 0, p, deOfferCopy);
  }
};

}  // namespace

// Every way that changes cells leaves the footer calculated over the new values, and calculated
// once, when the change is done.
TEST(FloatingFooter, EveryChangeOfCellsRecalculatesTheFooterOnce) {
  struct Case {
    const char* name;
    std::function<void(ChangedCellsGrid&)> op;
    const char16_t* sum;
    int count;
  };
  const Case cases[] = {
      {"text pasted",
       [](ChangedCellsGrid& f) {
         int rows = 0, cols = 0;
         f.grid.PasteTextAt(1, 1, rows, cols, u"10");
       },
       u"45.00", 8},
      {"clipboard pasted",
       [](ChangedCellsGrid& f) {
         SetClipboardText(u"10");
         f.grid.SetSelection({1, 1, 1, 1});
         f.grid.PasteFromClipboard();
       },
       u"45.00", 8},
      {"two rows pasted with a new row",
       [](ChangedCellsGrid& f) {
         f.grid.Navigation.ClipboardPasteAction = paInsert;
         SetClipboardText(u"10\r\n20");
         f.grid.SetSelection({1, 1, 1, 1});
         f.grid.PasteFromClipboard();
       },
       u"66.00", 10},
      {"cut",
       [](ChangedCellsGrid& f) {
         f.grid.SetSelection({1, 1, 1, 1});
         f.grid.CutSelectionToClipboard();
       },
       u"35.00", 8},
      {"edited in place",
       [](ChangedCellsGrid& f) {
         f.grid.MoveToCell(1, 1);
         f.Key(kF2);
         f.Key(VK_END);
         f.Key('0', u"0");
         f.Key(VK_RETURN, u"\r");
         EXPECT_EQ(f.grid.Cells(1, 1), u"10");
       },
       u"45.00", 8},
      {"text dropped", [](ChangedCellsGrid& f) { f.DropText(u"10", 1, 1); }, u"45.00", 8},
      {"lines appended from a CSV stream",
       [](ChangedCellsGrid& f) {
         TMemoryStream csv(std::string("x,10\r\n"));
         f.grid.LoadFromCSVStream(csv, true, 0);
       },
       u"46.00", 9},
      {"a cell written", [](ChangedCellsGrid& f) { f.grid.SetCells(1, 1, u"10"); }, u"45.00", 8},
      {"cells written in an update bracket",
       [](ChangedCellsGrid& f) {
         f.grid.BeginUpdate();
         f.grid.SetCells(1, 1, u"10");
         f.grid.SetCells(1, 2, u"20");
         EXPECT_EQ(f.calculations, 0) << "nothing before the bracket ends";
         f.grid.EndUpdate();
       },
       u"63.00", 8},
      {"a row inserted", [](ChangedCellsGrid& f) { f.grid.InsertRows(2, 1); }, u"36.00", 9},
      {"a row added", [](ChangedCellsGrid& f) { f.grid.AddRow(); }, u"36.00", 9},
      {"a row removed", [](ChangedCellsGrid& f) { f.grid.RemoveRows(1, 1); }, u"35.00", 7},
      {"a column inserted", [](ChangedCellsGrid& f) { f.grid.InsertCols(4, 1); }, u"36.00", 8},
      {"a column removed", [](ChangedCellsGrid& f) { f.grid.RemoveCols(4, 1); }, u"36.00", 8},
      {"a row moved", [](ChangedCellsGrid& f) { f.grid.MoveRow(1, 2); }, u"36.00", 8},
      {"a column moved", [](ChangedCellsGrid& f) { f.grid.MoveColumn(4, 3); }, u"36.00", 8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ChangedCellsGrid f;
    ASSERT_EQ(f.Footer(1), u"36.00");
    f.calculations = 0;
    k.op(f);
    EXPECT_EQ(f.Footer(1), k.sum);
    EXPECT_EQ(f.Footer(2), IntToStr(k.count));
    EXPECT_EQ(f.calculations, 1);
  }
}

// A footer handler that writes cells itself is not asked again for its own writes.
TEST(FloatingFooter, AHandlerWritingCellsIsNotCalledBackByItsWrites) {
  TAdvStringGrid grid;
  FillValues(grid, {u"1", u"2"});
  grid.SetRowCount(grid.RowCount() + 1);
  int calls = 0;
  grid.OnFooterCalc = [&](TAdvStringGrid* Sender, int, int, String& Value) {
    Sender->SetCells(0, 1, IntToStr(++calls));
    Value = Sender->Cells(0, 1);
  };
  grid.FloatingFooter.SetVisible(true);
  grid.SetColumnCalcType(1, acCUSTOM);
  ASSERT_EQ(calls, 1);
  grid.SetCells(1, 1, u"5");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(grid.Cells(1, 3), u"2");
}

TEST(FloatingFooter, TemplateExpansion) {
  auto cell = [](int Column) { return u"c" + IntToStr(Column); };
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  for (Case c : {Case{u"題名: <#2> です", u"題名: c2 です"}, Case{u"a<#x>b", u"ab"}, Case{u"<#1><#12>", u"c1c12"},
                 Case{u"a<#3", u"a<#3"}, Case{u"x<#1>y<#", u"xc1y<#"}, Case{u"", u""}}) {
    SCOPED_TRACE(StringToUtf8(c.in));
    EXPECT_EQ(ExpandFooterTemplate(c.in, cell), c.out);
  }
}

namespace {

// Rows 1-3 of column 1 hold A, A, B; column 2 holds row numbers.
struct GroupGrid {
  TAdvStringGrid grid;
  GroupGrid() {
    grid.SetColCount(3);
    grid.SetRowCount(4);
    grid.SetColWidths(1, 77);
    grid.SetCells(1, 0, u"種類");
    const char16_t* kinds[] = {u"A", u"A", u"B"};
    for (int r = 1; r <= 3; ++r) {
      grid.SetCells(1, r, kinds[r - 1]);
      grid.SetCells(2, r, IntToStr(r));
    }
  }
};

}  // namespace

TEST(Grouping, HeaderRowsAndUnGroup) {
  GroupGrid f;
  f.grid.Group(1);
  EXPECT_EQ(f.grid.GroupColumn(), 1);
  ASSERT_EQ(f.grid.RowCount(), 6);
  EXPECT_EQ(f.grid.ColCount(), 2);
  EXPECT_TRUE(f.grid.IsNodeRow(1));
  EXPECT_EQ(f.grid.Cells(1, 1), u"A");
  EXPECT_EQ(f.grid.GetNodeSpan(1), 3);
  EXPECT_EQ(f.grid.Cells(1, 2), u"1");
  EXPECT_EQ(f.grid.Cells(1, 3), u"2");
  EXPECT_TRUE(f.grid.IsNodeRow(4));
  EXPECT_EQ(f.grid.Cells(1, 4), u"B");
  EXPECT_EQ(f.grid.GetNodeSpan(4), 2);
  EXPECT_EQ(f.grid.Cells(1, 5), u"3");
  // Header rows do not count in a grouped grid.
  EXPECT_DOUBLE_EQ(f.grid.ColumnSum(1, 1, 5), 6);

  f.grid.UnGroup();
  EXPECT_EQ(f.grid.GroupColumn(), -1);
  ASSERT_EQ(f.grid.RowCount(), 4);
  ASSERT_EQ(f.grid.ColCount(), 3);
  EXPECT_EQ(f.grid.ColWidths(1), 77);
  EXPECT_EQ(f.grid.Cells(1, 0), u"種類");
  const char16_t* kinds[] = {u"A", u"A", u"B"};
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(f.grid.Cells(1, r), kinds[r - 1]);
    EXPECT_EQ(f.grid.Cells(2, r), IntToStr(r));
    EXPECT_FALSE(f.grid.IsNodeRow(r));
  }
}

TEST(Grouping, HeaderRowsFoldTheirGroups) {
  GroupGrid f;
  f.grid.Group(1);
  ASSERT_EQ(f.grid.RowCount(), 6);
  EXPECT_TRUE(f.grid.IsNode(1));
  EXPECT_TRUE(f.grid.IsNode(4));
  // Contracting header A hides its two data rows; header B moves up under it.
  f.grid.ContractNode(1);
  ASSERT_EQ(f.grid.RowCount(), 4);
  EXPECT_EQ(f.grid.Cells(1, 2), u"B");
  EXPECT_EQ(f.grid.Cells(1, 3), u"3");
  f.grid.ExpandNode(1);
  ASSERT_EQ(f.grid.RowCount(), 6);
  EXPECT_EQ(f.grid.Cells(1, 2), u"1");
  EXPECT_EQ(f.grid.Cells(1, 5), u"3");
  // Ungrouping with a group contracted brings every value back.
  f.grid.ContractNode(4);
  ASSERT_EQ(f.grid.RowCount(), 5);
  f.grid.UnGroup();
  ASSERT_EQ(f.grid.RowCount(), 4);
  const char16_t* kinds[] = {u"A", u"A", u"B"};
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(f.grid.Cells(1, r), kinds[r - 1]);
    EXPECT_EQ(f.grid.Cells(2, r), IntToStr(r));
  }
  EXPECT_FALSE(f.grid.HasNodes());
}

TEST(Grouping, HeaderRowsShowTheirGroupCount) {
  struct Case {
    const char* name;
    String format, shownA, shownB;
  } cases[] = {
      {"plain count", u"", u"A (2)", u"B (1)"},
      {"own format", u" - %d件", u"A - 2件", u"B - 1件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroupGrid f;
    f.grid.Grouping.ShowGroupCount = true;
    f.grid.Grouping.GroupCountFormat = c.format;
    f.grid.Group(1);
    ASSERT_EQ(f.grid.RowCount(), 6);
    EXPECT_EQ(f.grid.Cells(1, 1), c.shownA);
    EXPECT_EQ(f.grid.Cells(1, 4), c.shownB);
    EXPECT_EQ(f.grid.Cells(1, 2), u"1");  // data rows show no count
    // A folded group still counts its rows.
    f.grid.ContractNode(1);
    EXPECT_EQ(f.grid.Cells(1, 1), c.shownA);
    EXPECT_EQ(f.grid.Cells(1, 2), c.shownB);
    f.grid.ExpandNode(1);
    // The values written back are the stored ones, not the shown counts.
    f.grid.UnGroup();
    const char16_t* kinds[] = {u"A", u"A", u"B"};
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(f.grid.Cells(1, r), kinds[r - 1]);
  }
}

TEST(Grouping, EqualValuesAreSortedTogetherFirst) {
  for (const bool sort : {true, false}) {
    SCOPED_TRACE(sort);
    GroupGrid f;
    f.grid.SetCells(1, 1, u"B");
    f.grid.SetCells(1, 2, u"A");
    f.grid.SetCells(1, 3, u"B");
    f.grid.SortSettings.AutoSortForGrouping = sort;
    f.grid.Group(1);
    if (sort) {
      // A with row 2, then B with rows 1 and 3.
      ASSERT_EQ(f.grid.RowCount(), 6);
      EXPECT_EQ(f.grid.Cells(1, 1), u"A");
      EXPECT_EQ(f.grid.Cells(1, 2), u"2");
      EXPECT_EQ(f.grid.Cells(1, 3), u"B");
      EXPECT_EQ(f.grid.GetNodeSpan(3), 3);
    } else {
      // Unsorted, each run is a group of its own: B, A, B.
      ASSERT_EQ(f.grid.RowCount(), 7);
      EXPECT_EQ(f.grid.Cells(1, 5), u"B");
    }
  }
}

TEST(Grouping, ExpandOneLeavesOnlyTheFirstGroupOpen) {
  GroupGrid f;
  f.grid.CellNode.ExpandOne = true;
  f.grid.Group(1);
  // Header A with its rows, then header B contracted.
  ASSERT_EQ(f.grid.RowCount(), 5);
  EXPECT_EQ(f.grid.Cells(1, 4), u"B");
  EXPECT_TRUE(f.grid.GetNodeState(4));
}

TEST(Grouping, SummaryRowsCloseEachGroup) {
  GroupGrid f;
  f.grid.Grouping.Summary = true;
  f.grid.Grouping.HeaderColor = 0x00FFFF;
  f.grid.Group(1);
  ASSERT_EQ(f.grid.RowCount(), 8);
  EXPECT_TRUE(f.grid.IsNodeRow(1));
  EXPECT_TRUE(f.grid.IsSummaryRow(4));
  EXPECT_TRUE(f.grid.IsNodeRow(5));
  EXPECT_EQ(f.grid.Cells(1, 5), u"B");
  EXPECT_EQ(f.grid.Cells(1, 6), u"3");
  EXPECT_TRUE(f.grid.IsSummaryRow(7));
  EXPECT_EQ(f.grid.Colors(1, 1), 0x00FFFFu);
  f.grid.UnGroup();
  ASSERT_EQ(f.grid.RowCount(), 4);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(f.grid.Cells(2, r), IntToStr(r));
  EXPECT_EQ(f.grid.Cells(1, 3), u"B");
  EXPECT_EQ(f.grid.Colors(1, 1), clNone);
}

TEST(Grouping, EdgeCases) {
  GroupGrid f;
  f.grid.Group(0);  // a fixed column
  EXPECT_EQ(f.grid.GroupColumn(), -1);
  EXPECT_EQ(f.grid.RowCount(), 4);
  // Grouping on column 2 keeps the header texts in column 1.
  f.grid.Group(2);
  EXPECT_EQ(f.grid.Cells(1, 1), u"1");
  EXPECT_EQ(f.grid.RowCount(), 7);
  // Grouping again ungroups first.
  f.grid.Group(1);
  EXPECT_EQ(f.grid.RowCount(), 6);
  f.grid.UnGroup();
  EXPECT_EQ(f.grid.Cells(2, 3), u"3");
  // A grid grouped on column 0 ungroups too.
  GroupGrid g;
  g.grid.SetFixedCols(0);
  g.grid.Group(0);
  EXPECT_EQ(g.grid.GroupColumn(), 0);
  g.grid.UnGroup();
  EXPECT_EQ(g.grid.GroupColumn(), -1);
  EXPECT_EQ(g.grid.ColCount(), 3);
  EXPECT_EQ(g.grid.RowCount(), 4);
  // Assign leaves Summary.
  TGrouping a, b;
  a.Summary = true;
  a.HeaderColor = 1;
  b.Assign(a);
  EXPECT_FALSE(b.Summary);
  EXPECT_EQ(b.HeaderColor, 1u);
}

TEST(Grouping, MergedHeaderAndSummaryRows) {
  GroupGrid f;
  f.grid.SetColCount(4);
  f.grid.Grouping.MergeHeader = true;
  f.grid.Grouping.MergeSummary = true;
  f.grid.Grouping.Summary = true;
  f.grid.Grouping.HeaderColor = 0x00FF00;
  f.grid.Group(1);
  ASSERT_EQ(f.grid.RowCount(), 8);
  EXPECT_TRUE(f.grid.IsMergedCell(1, 1));
  EXPECT_EQ(f.grid.Cells(1, 1), u"A");
  EXPECT_EQ(f.grid.Colors(1, 1), 0x00FF00u);
  EXPECT_TRUE(f.grid.IsMergedCell(1, 4));  // the summary row of A
  EXPECT_TRUE(f.grid.IsMergedCell(1, 7));
  EXPECT_FALSE(f.grid.IsMergedCell(1, 2));
  f.grid.UnGroup();
  ASSERT_EQ(f.grid.RowCount(), 4);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_FALSE(f.grid.IsMergedCell(1, r));
    EXPECT_FALSE(f.grid.IsMergedCell(2, r));
    EXPECT_EQ(f.grid.Cells(2, r), IntToStr(r));
  }
  EXPECT_EQ(f.grid.Cells(1, 2), u"A");
}

TEST(Grouping, SubGroupsInsideGroupsAndBack) {
  // Kinds A, A, A, B and sizes S, S, L, S.
  TAdvStringGrid grid;
  grid.SetColCount(4);
  grid.SetRowCount(5);
  const char16_t* kinds[] = {u"A", u"A", u"A", u"B"};
  const char16_t* sizes[] = {u"S", u"S", u"L", u"S"};
  for (int r = 1; r <= 4; ++r) {
    grid.SetCells(1, r, kinds[r - 1]);
    grid.SetCells(2, r, sizes[r - 1]);
    grid.SetCells(3, r, IntToStr(r));
  }
  grid.Group(1);
  // Header A at 1 (data 2-4), header B at 5 (data 6); sizes now in column 1, numbers in 2.
  ASSERT_EQ(grid.RowCount(), 7);
  grid.SubGroup(1);
  // A: sub S at 2 (3, 4), sub L at 5 (6); B at 7: sub S at 8 (9).
  ASSERT_EQ(grid.RowCount(), 10);
  EXPECT_TRUE(grid.IsNodeRow(2));
  EXPECT_EQ(grid.Cells(2, 2), u"S");
  EXPECT_EQ(grid.GetNodeSpan(2), 3);
  EXPECT_EQ(grid.Cells(1, 3), u"");
  EXPECT_EQ(grid.Cells(2, 3), u"1");
  EXPECT_TRUE(grid.IsNodeRow(5));
  EXPECT_EQ(grid.Cells(2, 5), u"L");
  EXPECT_EQ(grid.GetNodeSpan(1), 6);  // the group grew with its sub-group headers
  EXPECT_TRUE(grid.IsNodeRow(7));
  EXPECT_EQ(grid.Cells(1, 7), u"B");
  EXPECT_TRUE(grid.IsNodeRow(8));
  EXPECT_EQ(grid.Cells(2, 9), u"4");

  grid.RemoveSubGroup(1);
  ASSERT_EQ(grid.RowCount(), 7);
  EXPECT_EQ(grid.GetNodeSpan(1), 4);
  const char16_t* back[] = {u"S", u"S", u"L"};
  for (int r = 2; r <= 4; ++r) EXPECT_EQ(grid.Cells(1, r), back[r - 2]);
  EXPECT_EQ(grid.Cells(1, 6), u"S");
  // The grouping itself comes apart whole.
  EXPECT_EQ(grid.GroupColumn(), 1);
  grid.UnGroup();
  ASSERT_EQ(grid.RowCount(), 5);
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(grid.Cells(1, r), kinds[r - 1]);
    EXPECT_EQ(grid.Cells(2, r), sizes[r - 1]);
    EXPECT_EQ(grid.Cells(3, r), IntToStr(r));
  }
}

TEST(FloatingFooter, StripAtTheBottomPaintsTheLastRowAndTakesClicks) {
  TForm form;
  form.SetBounds(0, 0, 400, 300);
  TAdvStringGrid grid;
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 400, 300);
  grid.SetColCount(3);
  grid.SetRowCount(6);
  for (int r = 1; r < 5; ++r) grid.SetCells(1, r, IntToStr(r));
  grid.FloatingFooter.Color = 0x00FFFF;
  grid.FloatingFooter.SetVisible(true);
  grid.SetColumnCalcType(1, acSUM);
  TFooterPanel* strip = grid.FooterPanel();
  ASSERT_TRUE(strip->Visible());
  EXPECT_EQ(strip->Height(), grid.DefaultRowHeight() - 1);
  EXPECT_EQ(strip->Top() + strip->Height(), grid.ClientRect().Bottom);
  EXPECT_EQ(strip->ColumnAt(grid.ColWidths(0) + 3), 1);
  EXPECT_EQ(strip->ColumnAt(100000), -1);
  // Beyond the columns the strip shows the grid's colour; the cells carry ink.
  const TPixelImage img = strip->PaintToImage();
  const int w = strip->FooterWidth();
  ASSERT_LT(w, strip->Width());
  EXPECT_EQ(img.Pixel(w + 5, 10), ColorToArgb(grid.Color()));
  int ink = 0;
  for (int x = grid.ColWidths(0); x < grid.ColWidths(0) + grid.ColWidths(1); ++x)
    for (int y = 2; y < strip->Height() - 2; ++y)
      if (img.Pixel(x, y) == ColorToArgb(grid.FixedFont.Color())) ++ink;
  EXPECT_GT(ink, 0);  // "10.00"
  // A click reports the footer row and the column under the mouse.
  int clickedRow = -1, clickedCol = -1;
  grid.OnClickCell = [&](TAdvStringGrid*, int ARow, int ACol) {
    clickedRow = ARow;
    clickedCol = ACol;
  };
  SimulateMouseUp(*strip, TMouseButton::mbLeft, grid.ColWidths(0) + 3, 5);
  EXPECT_EQ(clickedRow, 5);
  EXPECT_EQ(clickedCol, 1);
  grid.FloatingFooter.SetVisible(false);
  EXPECT_FALSE(strip->Visible());
}
