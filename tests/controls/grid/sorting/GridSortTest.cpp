// Sorting rows: the sort styles, ties, directions, blanks, the indexed sort, restoring the row
// order, and the rows the sort must leave alone.
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/sorting/NaturalCompare.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A grid with one fixed row and no fixed column, column 0 holding Values from row 1.
void FillSortColumn(TAdvStringGrid& g, const std::vector<String>& Values, int Cols = 1) {
  // Row 0 is left as the header, so the values start at row 1 and the row count is one more than
  // their number.
  g.SetFixedCols(0);
  g.SetColCount(Cols);
  g.SetRowCount(static_cast<int>(Values.size()) + 1);
  g.SetCells(0, 0, u"header");
  for (std::size_t i = 0; i < Values.size(); ++i) g.SetCells(0, static_cast<int>(i) + 1, Values[i]);
}

// Reads the data rows only: the loop starts below the header and stops before the footers. With 6
// rows and 2 footers it returns rows 1 to 3.
std::vector<String> Column(TAdvStringGrid& g, int Col = 0) {
  std::vector<String> out;
  for (int r = 1; r < g.RowCount() - g.FixedFooters(); ++r) out.push_back(g.Cells(Col, r));
  return out;
}

// One table entry: the column before the sort, the settings to sort it with, and the column
// expected after it.
struct StyleCase {
  const char* name;
  std::vector<String> input;
  bool autoFormat;
  TSortStyle style;
  bool ignoreBlanks;
  TSortBlankPosition blankPos;
  TSortDirection dir;
  std::vector<String> expected;
};

}  // namespace

TEST(GridSort, StylesAndDirections) {
  // Several entries share an input and differ in one setting, so the setting alone explains the
  // result. The ordinal case follows the code units: capitals (from 0x41), then the underscore
  // (0x5F), then small letters (from 0x61).
  const StyleCase cases[] = {
      {"alphabetic is ordinal", {u"b", u"B", u"a", u"A", u"_"}, false, ssAlphabetic, false, blFirst, sdAscending,
       {u"A", u"B", u"_", u"a", u"b"}},
      {"automatic numbers", {u"10", u"9", u"100", u"-5", u"2.5"}, true, ssAlphabetic, false, blFirst, sdAscending,
       {u"-5", u"2.5", u"9", u"10", u"100"}},
      {"numbers as text", {u"10", u"9", u"100", u"-5", u"2.5"}, false, ssAlphabetic, false, blFirst, sdAscending,
       {u"-5", u"10", u"100", u"2.5", u"9"}},
      {"natural", {u"file10", u"file2", u"File1"}, false, ssNatural, false, blFirst, sdAscending,
       {u"File1", u"file2", u"file10"}},
      {"numeric blanks last", {u"5", u"", u"3"}, false, ssNumeric, true, blLast, sdAscending, {u"3", u"5", u""}},
      {"numeric blank counts as 0", {u"5", u"", u"-3"}, false, ssNumeric, false, blFirst, sdAscending,
       {u"-3", u"", u"5"}},
      {"descending keeps blanks last", {u"5", u"", u"3", u"9"}, false, ssNumeric, true, blLast, sdDescending,
       {u"9", u"5", u"3", u""}},
      {"no case", {u"b", u"C", u"a"}, false, ssAlphaNoCase, false, blFirst, sdAscending, {u"a", u"b", u"C"}},
      {"automatic dates", {u"2024/03/01", u"2023/12/31", u"2024/01/15"}, true, ssAlphabetic, false, blFirst,
       sdAscending, {u"2023/12/31", u"2024/01/15", u"2024/03/01"}},
      {"automatic times", {u"10:05", u"9:30", u"23:00"}, true, ssAlphabetic, false, blFirst, sdAscending,
       {u"9:30", u"10:05", u"23:00"}},
      {"EU dates", {u"01/03/2024", u"15/01/2024", u"31/12/2023"}, false, ssShortDateEU, false, blFirst, sdAscending,
       {u"31/12/2023", u"15/01/2024", u"01/03/2024"}},
      {"US dates", {u"03/01/2024", u"01/15/2024", u"12/31/2023"}, false, ssShortDateUS, false, blFirst, sdAscending,
       {u"12/31/2023", u"01/15/2024", u"03/01/2024"}},
      {"descending numbers", {u"1", u"3", u"2"}, false, ssNumeric, false, blFirst, sdDescending, {u"3", u"2", u"1"}},
      {"alpha-numeric mixes", {u"b", u"10", u"9"}, false, ssAlphaNumeric, false, blFirst, sdAscending,
       {u"9", u"10", u"b"}},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh grid for each case, so no setting or row order carries over from the case before.
    TAdvStringGrid g;
    FillSortColumn(g, c.input);
    // With this on, texts that read as numbers, dates or times compare by value even under
    // ssAlphabetic: 9, 10, 100. With it off the same texts give 10, 100, 2.5, 9.
    g.SortSettings.AutoFormat = c.autoFormat;
    g.SortSettings.DefaultFormat = c.style;
    // When blanks are ignored, BlankPos alone places them, and the direction does not turn that
    // round: blLast keeps the blank at the end ascending and descending. When they are not
    // ignored, a numeric blank counts as 0 and lands between -3 and 5.
    g.SortSettings.IgnoreBlanks = c.ignoreBlanks;
    g.SortSettings.BlankPos = c.blankPos;
    g.SortSettings.Direction = c.dir;
    g.SortSettings.Column = 0;
    g.SortRows();
    EXPECT_EQ(Column(g), c.expected);
    EXPECT_EQ(g.Cells(0, 0), u"header");
    EXPECT_EQ(g.RowCount(), static_cast<int>(c.input.size()) + 1);
  }
}

// A date-shaped text against one without the separator compares as text.
TEST(GridSort, AutomaticDateNeedsBothTexts) {
  TAdvStringGrid g;
  FillSortColumn(g, {u"12/05", u"abc"});
  EXPECT_EQ(g.CompareCells(0, 1, 2, sdAscending), -1);  // "1" < "a"
}

TEST(GridSort, CustomRawAndFormatEvents) {
  TAdvStringGrid g;
  FillSortColumn(g, {u"x1", u"y2", u"z0"});
  // The handler sets the style through its reference parameter, and that style is used in place of
  // DefaultFormat.
  g.OnGetFormat = [](TAdvStringGrid*, int, TSortStyle& s, String& prefix, String&) {
    s = ssNumeric;
    prefix = u"";
  };
  // The custom comparison belongs to ssCustom only, so a call during this numeric sort is an
  // error. FAIL() leaves just the handler; the sort itself would go on.
  g.OnCustomCompare = [](TAdvStringGrid*, const String&, const String&, int&) { FAIL(); };
  g.SortSettings.Column = 0;
  // "x1", "y2", "z0" do not convert: both failed compares equal, nothing moves.
  g.SortRows();
  EXPECT_EQ(Column(g), (std::vector<String>{u"x1", u"y2", u"z0"}));
  g.OnGetFormat = [](TAdvStringGrid*, int, TSortStyle& s, String&, String&) { s = ssCustom; };
  // Compares by the last character, so the digits decide: z0, x1, y2. back() needs a text that is
  // not empty, which holds for these three values.
  g.OnCustomCompare = [](TAdvStringGrid*, const String& a, const String& b, int& r) {
    r = a.back() < b.back() ? -1 : a.back() > b.back() ? 1 : 0;
  };
  g.SortRows();
  EXPECT_EQ(Column(g), (std::vector<String>{u"z0", u"x1", u"y2"}));
  g.OnGetFormat = [](TAdvStringGrid*, int, TSortStyle& s, String&, String&) { s = ssRaw; };
  // The raw event receives row numbers instead of texts and reads the cells itself. Its signs are
  // reversed, so an ascending sort yields z0, y2, x1.
  g.OnRawCompare = [](TAdvStringGrid* s, int c, int r1, int r2, int& r) {
    r = s->Cells(c, r1) < s->Cells(c, r2) ? 1 : s->Cells(c, r1) > s->Cells(c, r2) ? -1 : 0;
  };
  g.SortRows();
  EXPECT_EQ(Column(g), (std::vector<String>{u"z0", u"y2", u"x1"}));
}

TEST(GridSort, CheckBoxesSortUncheckedFirst) {
  TAdvStringGrid g;
  FillSortColumn(g, {u"a", u"b", u"c"});
  for (int r = 1; r <= 3; ++r) {
    auto* cb = new TCellGraphic();
    cb->CellType = ctCheckBox;
    // Rows 1 and 3 are checked and row 2 is not. By text alone "a" would stay first, so "b" in row
    // 1 shows that the box state decided.
    cb->CellBoolean = r != 2;
    g.SetGraphicObjects(0, r, cb);
  }
  g.SortSettings.Full = false;
  g.SortSettings.Column = 0;
  g.SortRows();
  // Only the first row is checked: "a" and "c" are both ticked and compare equal, so their order
  // is left open.
  EXPECT_EQ(g.Cells(0, 1), u"b");
}

TEST(GridSort, TiesAndIndexedSortAndRestore) {
  TAdvStringGrid g;
  g.SetFixedCols(0);
  g.SetColCount(2);
  g.SetRowCount(4);
  const char16_t* rows[3][2] = {{u"A", u"2"}, {u"A", u"1"}, {u"B", u"1"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) g.SetCells(c, r + 1, rows[r][c]);
  auto row = [&](int r) { return g.Cells(0, r) + g.Cells(1, r); };

  // Full: the tie in column 0 is broken by column 1.
  g.SortSettings.Column = 0;
  g.SortRows();
  EXPECT_EQ(row(1) + row(2) + row(3), u"A1A2B1");

  g.SortIndexes().Clear();
  EXPECT_THROW(
      {
        try {
          g.SortRowsIndexed();
        } catch (const EAdvGridError& e) {
          EXPECT_EQ(e.Message(), u"No indexes specified for indexed sort");
          // Thrown again so that EXPECT_THROW sees it; the inner catch is there only to check the
          // message.
          throw;
        }
      },
      EAdvGridError);
  // The flag means ascending. Column 0 descending puts B first, then column 1 ascending orders the
  // two A rows as A1, A2.
  g.SortIndexes().AddSortColumn(0, false);
  g.SortIndexes().AddSortColumn(1, true);
  g.SortRowsIndexed();
  EXPECT_EQ(row(1) + row(2) + row(3), u"B1A1A2");

  // Two sorts have run by now, yet the order that returns is the one the cells were filled in, not
  // the one between the sorts.
  g.RestoreRowOrder();
  EXPECT_EQ(row(1) + row(2) + row(3), u"A2A1B1");
  EXPECT_EQ(g.RowCount(), 4);
}

TEST(GridSort, SingleColumnFootersAndNormalCellsOnly) {
  TAdvStringGrid g;
  FillSortColumn(g, {u"3", u"1", u"2", u"F1", u"F2"}, 2);
  for (int r = 1; r <= 5; ++r) g.SetCells(1, r, g.Cells(0, r) + u"x");
  // Set after the filling, this turns the last two of the five data rows, F1 and F2, into footers.
  g.SetFixedFooters(2);
  g.SortSettings.Column = 0;
  // Only the cells of column 0 move. Column 1 keeps 3x, 1x, 2x and no longer matches its
  // neighbour.
  g.SortSettings.SingleColumn = true;
  g.SortRows();
  EXPECT_EQ(Column(g), (std::vector<String>{u"1", u"2", u"3"}));
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"3x", u"1x", u"2x"}));
  EXPECT_EQ(g.Cells(0, 4), u"F1");
  EXPECT_EQ(g.Cells(0, 5), u"F2");

  // This grid keeps its default fixed column. With NormalCellsOnly the numbers in column 0 must
  // stay 1, 2, 3 while column 1 is sorted beside them.
  TAdvStringGrid h;
  h.SetColCount(2);
  h.SetRowCount(4);
  const char16_t* keys[] = {u"c", u"a", u"b"};
  for (int r = 1; r <= 3; ++r) {
    h.SetCells(0, r, String(1, static_cast<char16_t>(u'0' + r)));
    h.SetCells(1, r, keys[r - 1]);
  }
  h.SortSettings.NormalCellsOnly = true;
  h.SortSettings.Column = 1;
  h.SortRows();
  EXPECT_EQ(h.Cells(1, 1) + h.Cells(1, 2) + h.Cells(1, 3), u"abc");
  EXPECT_EQ(h.Cells(0, 1) + h.Cells(0, 2) + h.Cells(0, 3), u"123");
}

// Cell records travel with their rows; the scratch rows leave nothing behind.
TEST(GridSort, RecordsMoveWithRowsAndScratchRowsAreEmptied) {
  TAdvStringGrid g;
  FillSortColumn(g, {u"b", u"a"});
  g.SetColors(0, 1, 0x0000FF);
  g.SortSettings.Column = 0;
  g.SortRows();
  EXPECT_EQ(g.Colors(0, 2), static_cast<TColor>(0x0000FF));
  // The colour went to row 2 with "b", and row 1 must be left with no record at all, not merely a
  // default colour.
  EXPECT_FALSE(g.HasCellProperties(0, 1));
  // The grid ends at row 2, so these positions lie past its last row.
  for (int r = 3; r < 6; ++r) {
    EXPECT_TRUE(g.GridCells(0, r).empty());
    EXPECT_EQ(g.GridObjects(0, r), nullptr);
  }
}

// Sorted, reversed, equal and organ-pipe inputs of many rows: the result is ordered, and the
// sort's depth stays small (no stack overflow under the sanitizers).
TEST(GridSort, LargeAdversarialInputs) {
  const int n = 2000;
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    TAdvStringGrid g;
    g.SetFixedCols(0);
    g.SetColCount(1);
    g.SetRowCount(n + 1);
    for (int i = 0; i < n; ++i) {
      // Kind 0 rises from 0 to 1999, kind 1 falls from 2000 to 1, kind 2 is all 7, and kind 3
      // rises to 999, then falls from 1000 to 1.
      const int v = kind == 0 ? i : kind == 1 ? n - i : kind == 2 ? 7 : (i < n / 2 ? i : n - i);
      g.SetCells(0, i + 1, Utf8ToString(std::to_string(v)));
    }
    g.SortSettings.Column = 0;
    g.SortRows();
    // Compared as integers, so the default settings must sort by value: as text, "10" would
    // precede "9". ASSERT ends the whole test at the first wrong pair instead of reporting
    // thousands.
    for (int r = 2; r <= n; ++r) ASSERT_LE(std::stoi(StringToUtf8(g.Cells(0, r - 1))), std::stoi(StringToUtf8(g.Cells(0, r))));
  }
}

TEST(GridSort, MergeAndSplitColumnCells) {
  TAdvStringGrid g;
  FillSortColumn(g, {u"a", u"a", u"b", u"b", u"b", u"c"});
  g.MergeColumnCells(0, true);
  // A span counts the cells beyond the first, so {0, 1} covers rows 1 and 2, and {0, 2} covers
  // rows 3 to 5. The lone "c" in row 6 stays unmerged.
  EXPECT_EQ(g.GetCellSpan(0, 1), (TGridSpan{0, 1}));
  EXPECT_EQ(g.GetCellSpan(0, 3), (TGridSpan{0, 2}));
  EXPECT_FALSE(g.IsMergedCell(0, 6));
  g.SplitColumnCells(0);
  EXPECT_FALSE(g.IsMergedCell(0, 1));
  EXPECT_FALSE(g.IsMergedCell(0, 4));
}

TEST(NaturalCompare, Cases) {
  // Digit runs compare as numbers, while case and leading zeros do not count. The longest runs
  // exceed a 64-bit integer, so converting them to one would give wrong answers.
  struct {
    const char16_t *a, *b;
    int expected;
  } cases[] = {
      {u"file2", u"file10", -1}, {u"File1", u"file2", -1}, {u"abc", u"ABC", 0},   {u"a01", u"a1", 0},
      {u"a", u"a1", -1},         {u"x99999999999999999999", u"x100000000000000000000", -1}, {u"", u"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.a) + " " + StringToUtf8(c.b));
    EXPECT_EQ(NaturalCompare(c.a, c.b), c.expected);
    // Swapping the arguments must flip the sign, and equal texts must stay 0; a sort relies on
    // this symmetry.
    EXPECT_EQ(NaturalCompare(c.b, c.a), -c.expected);
  }
}

// With MoveRowOnSort the current row follows its data; without it the row number stays and
// OnRowUpdate reports it.
TEST(GridSort, CurrentRowAndRowUpdate) {
  for (bool follow : {true, false}) {
    SCOPED_TRACE(follow);
    TAdvStringGrid g;
    FillSortColumn(g, {u"c", u"a", u"b"});
    g.SetRow(1);  // "c"
    g.Navigation.MoveRowOnSort = follow;
    int updates = 0, oldRow = -1, newRow = -1;
    g.OnRowUpdate = [&](TAdvStringGrid*, int o, int n) {
      ++updates;
      oldRow = o;
      newRow = n;
    };
    g.SortSettings.Column = 0;
    g.SortRows();
    // "c" moves from row 1 to row 3. Following it, the current row is 3 and still reads "c";
    // otherwise it stays 1 and now reads "a".
    EXPECT_EQ(g.Cells(0, g.Row()), follow ? u"c" : u"a");
    if (!follow) {
      EXPECT_EQ(updates, 1);
      EXPECT_EQ(oldRow, 1);
      EXPECT_EQ(newRow, 1);
    }
  }
}

// A user event that raises inside the sort leaves the grid's size and update count as they were.
TEST(GridSort, RaisingCompareRestoresTheGrid) {
  TAdvStringGrid g;
  // Two data rows, so the sort has to compare at least once and reach the throwing handler.
  FillSortColumn(g, {u"b", u"a"}, 2);
  g.OnGetFormat = [](TAdvStringGrid*, int, TSortStyle& s, String&, String&) { s = ssCustom; };
  g.OnCustomCompare = [](TAdvStringGrid*, const String&, const String&, int&) { throw Exception(u"stop"); };
  g.SortSettings.Column = 0;
  EXPECT_THROW(g.SortRows(), Exception);
  // The header and two data rows: whatever rows the sort added for its own use must be gone after
  // the exception too.
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.ColCount(), 2);
  // An update begun by the sort must also be ended when the exception passes through it.
  EXPECT_EQ(g.UpdateCount(), 0);
  EXPECT_EQ(g.NormalRowCount(), 3);
}

// The node sort keeps the index list and reports no row update; a node block's children sort
// among themselves.
TEST(GridSort, NodeSortKeepsIndexesAndBlocks) {
  TAdvStringGrid g;
  FillSortColumn(g, {u"N1", u"b", u"a", u"N2", u"d", u"c"});
  // The count includes the node row: the blocks are rows 1 to 3 and rows 4 to 6.
  g.AddNode(1, 3);
  g.AddNode(4, 3);
  // An entry put in beforehand, so that a node sort which cleared or rebuilt the list would show
  // in the count.
  g.SortIndexes().AddSortColumn(0, true);
  int updates = 0;
  g.OnRowUpdate = [&](TAdvStringGrid*, int, int) { ++updates; };
  g.SortSettings.Column = 0;
  g.SortNodeChildren();
  // The node rows stay put and each block sorts by itself; a sort of the whole column would have
  // mixed the letters of both blocks.
  EXPECT_EQ(Column(g), (std::vector<String>{u"N1", u"a", u"b", u"N2", u"c", u"d"}));
  EXPECT_EQ(g.SortIndexes().Count(), 1);
  EXPECT_EQ(updates, 0);
}
