// Row filtering: conditions combined per row, filter levels hiding and restoring rows, the
// FilterActive switch, type-ahead filtering, drop-down choices, typed conditions and the filter
// edit row.
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Column 0 of the data rows, top to bottom.
std::vector<String> Column0(TAdvStringGrid& g) {
  // Cells takes display rows, so rows hidden by a filter are missing from the result, and starting
  // at FixedRows skips the header.
  std::vector<String> out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) out.push_back(g.Cells(0, r));
  return out;
}

// A header row and data rows with texts in column 0 (and column 1 when given).
void FillColumns(TAdvStringGrid& g, const std::vector<String>& Col0, const std::vector<String>& Col1 = {}) {
  g.SetColCount(3);
  // The extra row is the header, so element i of Col0 lands in grid row i + 1. That offset is
  // behind the row numbers used in the tests below.
  g.SetRowCount(static_cast<int>(Col0.size()) + 1);
  g.SetFixedRows(1);
  for (std::size_t i = 0; i < Col0.size(); ++i) {
    g.SetCells(0, static_cast<int>(i) + 1, Col0[i]);
    // Col1 may be shorter than Col0; the remaining cells of column 1 are then not written.
    if (i < Col1.size()) g.SetCells(1, static_cast<int>(i) + 1, Col1[i]);
  }
}

using Texts = std::vector<String>;

}  // namespace

TEST(RowFiltering, AFilterLevelHidesFailingRowsAndSwitchingOffRestoresTheOrder) {
  TAdvStringGrid g;
  FillColumns(g, {u"apple", u"banana", u"cherry", u"apricot"});
  // Row 2 is "banana", which the filter hides, so its height has to survive the time the row is
  // away.
  g.SetRowHeights(2, 40);
  // A new item tests column 0 unless its Column is set, which is why many tests here set just the
  // condition.
  g.Filter.Add().Condition = u"ap*";
  g.SetFilterActive(true);
  EXPECT_EQ(Column0(g), (Texts{u"apple", u"apricot"}));
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.FilterLevels(), 1);
  g.SetFilterActive(false);
  EXPECT_EQ(Column0(g), (Texts{u"apple", u"banana", u"cherry", u"apricot"}));
  EXPECT_EQ(g.RowHeights(2), 40);  // the hidden row's height came back with it
  EXPECT_EQ(g.FilterLevels(), 0);

  // "a*" OR "c*".
  TFilterData& a = g.Filter.Items(0);
  a.Condition = u"a*";
  TFilterData& c = g.Filter.Add();
  c.Condition = u"c*";
  // An item's Operation joins it to the result of the items before it. "banana" matches neither
  // "a*" nor "c*", so it is the one row to go.
  c.Operation = foOR;
  g.SetFilterActive(true);
  EXPECT_EQ(Column0(g), (Texts{u"apple", u"cherry", u"apricot"}));
}

TEST(RowFiltering, FilteredRowsLeaveForTheHiddenRowStoreWithTheirCellsAndHiddenColumns) {
  TAdvStringGrid g;
  FillColumns(g, {u"apple", u"banana", u"cherry", u"apricot"}, {u"1", u"2", u"3", u"4"});
  // The coloured cell belongs to "banana", a row about to be hidden, so the colour must travel
  // with the row and come back.
  g.SetColors(0, 2, 0x00FF00);
  g.HideColumn(1);
  g.Filter.Add().Condition = u"ap*";
  g.SetFilterActive(true);
  // Real rows 2 and 3 are hidden; display row 2 is real row 4.
  EXPECT_EQ(g.GetHiddenRowCount(), 2);
  EXPECT_TRUE(g.IsHiddenRow(2));
  EXPECT_TRUE(g.IsHiddenRow(3));
  EXPECT_EQ(g.RealRowIndex(2), 4);
  EXPECT_EQ(g.HideLevel(), 1);
  // The column is shown again while rows 2 and 3 are still away. Their stored cells must take it
  // back too, or "2" and "3" would be missing or misplaced in the comparison at the end.
  g.UnHideColumn(1);
  g.SetFilterActive(false);
  EXPECT_EQ(g.GetHiddenRowCount(), 0);
  EXPECT_EQ(g.HideLevel(), 0);
  EXPECT_EQ(g.Colors(0, 2), 0x00FF00);
  Texts col1;
  for (int r = 1; r < g.RowCount(); ++r) col1.push_back(g.Cells(1, r));
  EXPECT_EQ(col1, (Texts{u"1", u"2", u"3", u"4"}));
}

TEST(RowFiltering, RowsHiddenOutsideTheFilterStayHiddenWhenItsLevelGoes) {
  TAdvStringGrid g;
  FillColumns(g, {u"a1", u"b", u"a2", u"a3", u"c"});
  // Hidden before the filter runs, so this row belongs to no filter level. Switching the filter
  // off must return "b" and "c" but leave "a2" hidden.
  g.HideRow(3);  // "a2"
  g.Filter.Add().Condition = u"a*";
  g.SetFilterActive(true);
  EXPECT_EQ(Column0(g), (Texts{u"a1", u"a3"}));
  g.SetFilterActive(false);
  EXPECT_EQ(Column0(g), (Texts{u"a1", u"b", u"a3", u"c"}));
  EXPECT_TRUE(g.IsHiddenRow(3));
  g.UnHideRowsAll();
  EXPECT_EQ(Column0(g), (Texts{u"a1", u"b", u"a2", u"a3", u"c"}));
}

TEST(RowFiltering, ShowingEveryHiddenRowEndsTheFilterLevels) {
  TAdvStringGrid g;
  FillColumns(g, {u"a", u"b", u"c"});
  g.Filter.Add().Condition = u"a";
  g.SetFilterActive(true);
  // This also shows the rows that the filter had hidden, so the level count must drop to 0.
  // Otherwise the next switch-on would count as a second level over rows that are no longer
  // hidden.
  g.UnHideRowsAll();
  EXPECT_EQ(g.FilterLevels(), 0);
  EXPECT_EQ(Column0(g), (Texts{u"a", u"b", u"c"}));
  g.SetFilterActive(true);
  EXPECT_EQ(g.FilterLevels(), 1);
  EXPECT_EQ(Column0(g), (Texts{u"a"}));
  g.SetFilterActive(false);
  EXPECT_EQ(Column0(g), (Texts{u"a", u"b", u"c"}));
}

TEST(RowFiltering, TheFloatingFooterRowStaysLastThroughALevel) {
  TAdvStringGrid g;
  // The last row is to be the footer. Its empty text fails the condition "a", so it stays on view
  // because it is a footer and not because it matches.
  FillColumns(g, {u"a", u"b", u"a", u""});
  g.SetRowHeights(4, 37);  // the footer row's own height marks it
  g.FloatingFooter.SetVisible(true);
  ASSERT_EQ(g.FixedFooters(), 1);
  auto data = [&] {
    Texts out;
    // Stops one row early to leave the footer out; the footer is checked through its height of 37
    // instead.
    for (int r = 1; r < g.RowCount() - 1; ++r) out.push_back(g.Cells(0, r));
    return out;
  };
  g.Filter.Add().Condition = u"a";
  g.SetFilterActive(true);
  EXPECT_EQ(data(), (Texts{u"a", u"a"}));
  EXPECT_EQ(g.RowHeights(g.RowCount() - 1), 37);
  g.SetFilterActive(false);
  EXPECT_EQ(data(), (Texts{u"a", u"b", u"a"}));
  EXPECT_EQ(g.RowHeights(g.RowCount() - 1), 37);
}

TEST(RowFiltering, ALevelFailingEveryRowKeepsOneAndGivesBackExactlyTheRows) {
  TAdvStringGrid g;
  g.SetColCount(2);
  g.SetRowCount(3);
  // With no fixed rows, hiding all three would leave the grid without a row, so the first one
  // stays visible although it fails the condition.
  g.SetFixedRows(0);
  for (int r = 0; r < 3; ++r) g.SetCells(0, r, String(1, static_cast<char16_t>(u'x' + r)));
  g.Filter.Add().Condition = u"none";
  g.SetFilterActive(true);
  EXPECT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.Cells(0, 0), u"x");
  g.SetFilterActive(false);
  // The row that was kept must not be inserted a second time, which would give 4 rows here.
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(Column0(g), (Texts{u"x", u"y", u"z"}));
}

TEST(RowFiltering, AFilterLevelUnderContractedNodesComesBackWithoutOpeningThem) {
  TAdvStringGrid g;
  FillColumns(g, {u"a", u"b", u"c", u"d"});
  g.Filter.Add().Condition = u"!b";
  g.SetFilterActive(true);
  ASSERT_EQ(Column0(g), (Texts{u"a", u"c", u"d"}));
  // A level of another kind on top: rows 1 and 2 ("c", "d") hidden by a row list.
  TIntList rows;
  // These are display rows: with "b" hidden, display row 2 is "c" and 3 is "d", while the real row
  // 2 is "b".
  rows.Add(2);
  rows.Add(3);
  g.HideRowList(rows);
  ASSERT_EQ(Column0(g), (Texts{u"a"}));
  // The filter level lies below the row list's level, yet it is the one removed. "b" returns, and
  // "c" and "d" stay hidden by the level above it.
  g.SetFilterActive(false);
  EXPECT_EQ(Column0(g), (Texts{u"a", u"b"}));
  EXPECT_EQ(g.FilterLevels(), 0);
}

TEST(RowFiltering, EachSwitchOnAppliesALevelAndEachSwitchOffRemovesOne) {
  TAdvStringGrid g;
  FillColumns(g, {u"ab", u"ac", u"b", u"abc"});
  g.Filter.Add().Condition = u"a*";
  g.SetFilterActive(true);
  // Changing a condition does not touch the level already applied. The next switch-on filters what
  // is still shown: of "ab", "ac" and "abc", the row "ac" goes.
  g.Filter.Items(0).Condition = u"ab*";
  g.SetFilterActive(true);
  EXPECT_EQ(g.FilterLevels(), 2);
  EXPECT_EQ(Column0(g), (Texts{u"ab", u"abc"}));
  // Takes off the newest level alone, so "ac" returns while "b" stays hidden by the first one.
  g.SetFilterActive(false);
  EXPECT_EQ(g.FilterLevels(), 1);
  EXPECT_EQ(Column0(g), (Texts{u"ab", u"ac", u"abc"}));
  g.RemoveAllFilterLevels();
  EXPECT_EQ(Column0(g), (Texts{u"ab", u"ac", u"b", u"abc"}));
  EXPECT_EQ(g.Filter.Count(), 1);  // levels go first, the conditions stay
  g.RemoveLastFilterLevel();       // nothing applied: nothing changes
  EXPECT_EQ(g.RowCount(), 5);
  // With no level left, the same call now clears the conditions, which the earlier call had kept.
  g.RemoveAllFilterLevels();
  EXPECT_EQ(g.Filter.Count(), 0);
}

TEST(RowFiltering, StackedLevelsKeepEveryCellOfTheirRowsAndGiveThemBackInPlace) {
  constexpr int kCols = 4, kRows = 40;
  TAdvStringGrid g;
  g.SetColCount(kCols);
  g.SetRowCount(kRows);
  g.SetFixedRows(1);
  // Texts long enough to live on the heap, short ones, Japanese and empty cells; cell records
  // (colours) and heights on some rows; the last column hidden, travelling with the rows.
  for (int r = 1; r < kRows; ++r) {
    // Multiples of 3 from 3 to 39 get "apricot", which makes the 13 rows expected after the first
    // level.
    g.SetCells(0, r, (r % 3 == 0 ? u"apricot " : u"banana ") + IntToStr(r) + u" 長い説明の付いた写真");
    if (r % 4 != 0) g.SetCells(1, r, u"富士山の朝 " + IntToStr(r));
    if (r % 2 == 0) g.SetCells(2, r, IntToStr(r));
    g.SetCells(3, r, u"隠れた列の値 " + IntToStr(r));
    if (r % 5 == 0) g.SetColors(1, r, static_cast<TColor>(0x010203 * r));
    if (r % 2 == 1) g.SetRowHeights(r, 20 + r);
  }
  g.HideColumn(3);
  struct TCell {
    String text;
    TObject* object;
    // The object is compared by address, so a row has to come back with the very same cell object;
    // an equal copy would fail.
    bool operator==(const TCell&) const = default;
  };
  // Every cell by real row and real column, shown or hidden.
  auto snapshot = [&] {
    std::vector<TCell> cells;
    // Shown and hidden rows together make up the full 40 at each stage, so the snapshots have
    // equal length and the same order whatever the filter hides.
    for (int r = 0; r < g.RowCount() + g.GetHiddenRowCount(); ++r)
      for (int c = 0; c < kCols; ++c) cells.push_back({g.AllCells(c, r), g.GetAllRowObject(c, r)});
    return cells;
  };
  const std::vector<TCell> before = snapshot();
  std::vector<int> heights;
  for (int r = 0; r < kRows; ++r) heights.push_back(g.RowHeights(r));

  g.Filter.Add().Condition = u"ap*";
  g.SetFilterActive(true);
  // The inner quotes keep the blank inside the pattern. Of the apricot rows, 12, 15 and 18 are the
  // ones whose number starts with 1.
  g.Filter.Items(0).Condition = u"\"apricot 1*\"";
  g.SetFilterActive(true);
  EXPECT_EQ(g.FilterLevels(), 2);
  EXPECT_EQ(Column0(g), (Texts{u"apricot 12 長い説明の付いた写真", u"apricot 15 長い説明の付いた写真",
                               u"apricot 18 長い説明の付いた写真"}));
  // The hidden rows' records hold what the rows held; the shown rows keep their heights.
  EXPECT_EQ(snapshot(), before);
  // Display row 2 is now real row 15, an odd row whose height was set to 20 + 15 = 35.
  EXPECT_EQ(g.RowHeights(2), heights[15]);
  EXPECT_EQ(g.RealRowIndex(2), 15);

  g.SetFilterActive(false);
  EXPECT_EQ(g.FilterLevels(), 1);
  EXPECT_EQ(g.RowCount(), 1 + 13);
  EXPECT_EQ(snapshot(), before);
  g.SetFilterActive(false);
  EXPECT_EQ(g.FilterLevels(), 0);
  EXPECT_EQ(g.GetHiddenRowCount(), 0);
  EXPECT_EQ(g.RowCount(), kRows);
  EXPECT_EQ(snapshot(), before);
  for (int r = 0; r < kRows; ++r) EXPECT_EQ(g.RowHeights(r), heights[static_cast<std::size_t>(r)]) << r;
  // Column 3 was hidden before the filtering, so its texts went away and came back with their
  // rows; showing it proves that they still sit in their own rows.
  g.UnHideColumn(3);
  for (int r = 1; r < kRows; ++r) EXPECT_EQ(g.Cells(3, r), u"隠れた列の値 " + IntToStr(r)) << r;
}

TEST(RowFiltering, ConditionsCombineByTheirOperations) {
  struct Case {
    const char* name;
    TFilterOperation first, second;
    Texts kept;
  };
  // Rows: (x, 1) (x, 2) (y, 1) (y, 2); conditions: column 0 = "x", column 1 = "1".
  const Case cases[] = {
      {"none-and", foNONE, foAND, {u"x1"}},
      {"none-or", foNONE, foOR, {u"x1", u"x2", u"y1"}},
      {"none-xor", foNONE, foXOR, {u"x2", u"y1"}},
      // A failing short-cut item decides alone: the second would have rescued y1.
      {"short-or", foSHORT, foOR, {u"x1", u"x2"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TAdvStringGrid g;
    FillColumns(g, {u"x", u"x", u"y", u"y"}, {u"1", u"2", u"1", u"2"});
    TFilterData& a = g.Filter.Add();
    // "x" tests column 0 and "1" tests column 1. The row (x, 1) passes both, so AND keeps it and
    // XOR drops it; (y, 2) passes neither and goes in each case.
    a.Condition = u"x";
    a.Operation = k.first;
    TFilterData& b = g.Filter.Add();
    b.Column = 1;
    b.Condition = u"1";
    b.Operation = k.second;
    // Applies one level directly, without going through the FilterActive switch.
    g.ApplyFilterLevel();
    Texts kept;
    for (int r = 1; r < g.RowCount(); ++r) kept.push_back(g.Cells(0, r) + g.Cells(1, r));
    EXPECT_EQ(kept, k.kept);
  }
}

TEST(RowFiltering, ValuesAreTrimmedStrippedOfPrefixAndSuffixAndMatchedByMethod) {
  struct Case {
    const char* name;
    String value, condition, prefix, suffix;
    TFilterMethod method;
    bool caseSensitive, passes;
  };
  // The value is prepared before it is compared: "12 kg" loses the suffix " kg" and then equals
  // "12". The pattern signs have a meaning under fmExpression alone; under fmLiteral the star is
  // an ordinary character. An empty condition lets the value pass.
  const Case cases[] = {
      {"trimmed", u"  abc ", u"abc", u"", u"", fmExpression, true, true},
      {"prefix", u"$12", u"12", u"$", u"", fmExpression, true, true},
      {"suffix", u"12 kg", u"12", u"", u" kg", fmExpression, true, true},
      // The suffix's first occurrence is inside the value: nothing is removed.
      {"suffix twice", u"1kg2kg", u"1kg2", u"", u"kg", fmExpression, true, false},
      {"literal star", u"a*", u"a*", u"", u"", fmLiteral, true, true},
      {"literal is no pattern", u"abc", u"a*", u"", u"", fmLiteral, true, false},
      {"case", u"ABC", u"abc", u"", u"", fmExpression, true, false},
      {"no case", u"ABC", u"abc", u"", u"", fmExpression, false, true},
      {"negated", u"abc", u"!a*", u"", u"", fmExpression, true, false},
      {"empty condition", u"anything", u"", u"", u"", fmExpression, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TAdvStringGrid g;
    FillColumns(g, {k.value});
    TFilterData& f = g.Filter.Add();
    f.Condition = k.condition;
    f.Prefix = k.prefix;
    f.Suffix = k.suffix;
    f.Method = k.method;
    f.CaseSensitive = k.caseSensitive;
    // RowPassesFilter judges one row and hides nothing, so one data row per case is enough.
    EXPECT_EQ(g.RowPassesFilter(1), k.passes);
  }
}

TEST(RowFiltering, DisabledItemsAreSkippedAndTheCustomFilterHasTheLastWord) {
  TAdvStringGrid g;
  FillColumns(g, {u"a", u"b", u"c"});
  TFilterData& f = g.Filter.Add();
  f.Condition = u"zzz";
  // "zzz" matches none of the rows, so row 1 can pass only because the disabled item is skipped.
  f.Enabled = false;
  EXPECT_TRUE(g.RowPassesFilter(1));
  std::vector<int> asked;
  g.OnCustomFilter = [&](TAdvStringGrid*, int ARow, bool& Accept) {
    asked.push_back(ARow);
    Accept = ARow != 2;
  };
  std::vector<int> progress;
  g.OnFilterProgress = [&](TAdvStringGrid*, int P) { progress.push_back(P); };
  g.ApplyFilterLevel();
  // The handler sees the row numbers from before the hiding: rejecting row 2 does not shift the
  // number of row 3.
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Column0(g), (Texts{u"a", u"c"}));
  // One rounded percentage per tested row (1/3 gives 33, 2/3 gives 67), followed by a closing 100.
  EXPECT_EQ(progress, (std::vector<int>{33, 67, 100, 100}));
}

TEST(RowFiltering, WholeRowConditionsIgnoreCase) {
  TAdvStringGrid g;
  FillColumns(g, {u"red", u"blue"}, {u"Apple", u"Plum"});
  TFilterData& f = g.Filter.Add();
  // The item's column is still 0, which holds "red", but fcRow looks through the whole row and
  // finds "Apple" in column 1. Case is ignored although CaseSensitive was left at its default of
  // true.
  f.Data = fcRow;
  f.Condition = u"apple";
  EXPECT_TRUE(g.RowPassesFilter(1));
  EXPECT_FALSE(g.RowPassesFilter(2));
}

TEST(RowFiltering, TypeAheadNarrowsWidensAndStartsOver) {
  TAdvStringGrid g;
  FillColumns(g, {u"ab", u"abc", u"b", u"xyz", u"ba"});
  // The text may stand anywhere in the value, so "ba" stays as well as "ab" and "abc".
  g.FilterIncremental(u"a", 0);
  EXPECT_EQ(g.FilterLevels(), 1);
  EXPECT_EQ(Column0(g), (Texts{u"ab", u"abc", u"ba"}));
  // A text that extends the previous one adds a level on top, narrowing the rows still shown.
  g.FilterIncremental(u"ab", 0);
  EXPECT_EQ(g.FilterLevels(), 2);
  EXPECT_EQ(Column0(g), (Texts{u"ab", u"abc"}));
  // Going back to the shorter text removes the upper level, and "ba" returns from it.
  g.FilterIncremental(u"a", 0);
  EXPECT_EQ(g.FilterLevels(), 1);
  EXPECT_EQ(Column0(g), (Texts{u"ab", u"abc", u"ba"}));
  // "xyz" does not continue "a", so the old level goes first. Stacked on top of it, the new text
  // would find nothing, since "xyz" was hidden there.
  g.FilterIncremental(u"xyz", 0);
  EXPECT_EQ(g.FilterLevels(), 1);
  EXPECT_EQ(Column0(g), (Texts{u"xyz"}));
  EXPECT_TRUE(g.FixedRowAlways);
  g.FilterIncremental(u"", 0);
  EXPECT_EQ(g.FilterLevels(), 0);
  EXPECT_EQ(Column0(g), (Texts{u"ab", u"abc", u"b", u"xyz", u"ba"}));
}

TEST(RowFiltering, ATypedBlankIsPartOfTheMatch) {
  TAdvStringGrid g;
  FillColumns(g, {u"a b", u"ab", u"xa by"});
  g.FilterIncremental(u"a b", 0);
  // The quotes hold the pattern together across the blank; "ab" has no blank and is hidden.
  EXPECT_EQ(g.Filter.Items(0).Condition, u"\"*a b*\"");
  EXPECT_EQ(Column0(g), (Texts{u"a b", u"xa by"}));
}

TEST(RowFiltering, ADropDownChoiceReplacesTheColumnsConditionsAndTheClearEntryRemovesThem) {
  TAdvStringGrid g;
  // The drop-down column is 1 (column 0 is fixed); column 0 holds a second condition.
  FillColumns(g, {u"1", u"2", u"1"}, {u"a b", u"a b", u"c"});
  auto column1 = [&] {
    Texts out;
    for (int r = 1; r < g.RowCount(); ++r) out.push_back(g.Cells(1, r));
    return out;
  };
  g.SetFilterDropDownAuto(true);
  g.FilterDropDownClear = u"(All)";
  ASSERT_TRUE(g.GetColumnFilterValues(1));
  EXPECT_EQ(g.ColumnFilterValues.Count(), 3);
  EXPECT_EQ(g.ColumnFilterValues[0], u"(All)");
  // A value that occurs twice is listed once. One with a blank is stored as a name and value pair:
  // the text to show before the equals sign, the quoted condition after it.
  EXPECT_EQ(g.ColumnFilterValues[1], u"a b=\"a b\"");
  EXPECT_EQ(g.ColumnFilterValues[2], u"c");

  String friendly, condition;
  int done = 0;
  g.OnFilterSelect = [&](TAdvStringGrid*, int, int, const String& F, String& C) {
    friendly = F;
    condition = C;
  };
  g.OnFilterDone = [&](TAdvStringGrid*) { ++done; };
  g.Filter.GetColFilter(0).Condition = u"1";  // another column's condition stays
  // FilterListSelect acts on the column named here and sets it back to -1, so it has to be set
  // again before each choice.
  g.FilterDropDownCol = 1;
  g.FilterListSelect(1);
  EXPECT_EQ(friendly, u"a b");
  EXPECT_EQ(condition, u"\"a b\"");
  // Both conditions hold together: "1" in column 0 keeps rows 1 and 3, and of those only row 1 has
  // "a b".
  EXPECT_EQ(column1(), (Texts{u"a b"}));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(g.FilterDropDownCol, -1);
  EXPECT_EQ(g.Filter.Count(), 2);

  g.FilterDropDownCol = 1;
  g.FilterListSelect(0);  // "(All)"
  EXPECT_FALSE(g.Filter.HasColFilter(1));
  // Column 0 still demands "1", so the row with "2" stays hidden and the two others are shown.
  EXPECT_EQ(column1(), (Texts{u"a b", u"c"}));

  // Without multi-column choices a choice replaces every condition.
  g.FilterDropDownMultiCol = false;
  g.FilterDropDownCol = 1;
  g.FilterListSelect(2);
  EXPECT_EQ(g.Filter.Count(), 1);
  EXPECT_EQ(column1(), (Texts{u"c"}));

  // No open column or an entry outside the list: nothing happens.
  const int count = g.RowCount();
  g.FilterDropDownCol = -1;
  g.FilterListSelect(0);
  g.FilterDropDownCol = 1;
  g.FilterListSelect(9);
  EXPECT_EQ(g.RowCount(), count);
  // The three valid choices were reported; the two ignored calls added nothing.
  EXPECT_EQ(done, 3);
}

TEST(RowFiltering, ACheckBoxColumnsCheckedEntryFiltersByTheCheckText) {
  TAdvStringGrid g;
  FillColumns(g, {u"1", u"2", u"3"}, {u"Y", u"N", u"Y"});
  TCellGraphic boxes[3];
  for (int r = 1; r <= 3; ++r) {
    boxes[r - 1].CellType = ctDataCheckBox;
    g.SetGraphicObjects(1, r, &boxes[r - 1]);
  }
  g.SetFilterDropDownAuto(true);
  // Without a clear entry the list holds just the two check texts, so index 1 is the unchecked
  // one.
  g.FilterDropDownClear.clear();
  g.OnGetColumnFilter = [&](TAdvStringGrid*, int, TStringList& List) {
    List.Clear();
    List.Add(g.FilterDropDown.TextChecked);
    List.Add(g.FilterDropDown.TextUnChecked);
  };
  g.FilterDropDownCol = 1;
  g.FilterListSelect(1);
  Texts kept;
  for (int r = 1; r < g.RowCount(); ++r) kept.push_back(g.Cells(0, r));
  EXPECT_EQ(kept, (Texts{u"2"}));
  // The chosen entry is a display text, but the cells hold check values, so the condition has to
  // be CheckFalse rather than the entry's own text.
  EXPECT_EQ(g.Filter.GetColFilter(1).Condition, g.CheckFalse);
  // The hidden rows must be back before the graphics are detached, so that rows 1 to 3 address the
  // cells that hold them. The graphics are locals declared after the grid and are destroyed before
  // it.
  g.SetFilterActive(false);
  for (int r = 1; r <= 3; ++r) g.SetGraphicObjects(1, r, nullptr);
}

TEST(RowFiltering, NodeAndSummaryRowsStayOnlyWithFilterNormalCellsOnly) {
  for (bool normalOnly : {true, false}) {
    SCOPED_TRACE(normalOnly);
    TAdvStringGrid g;
    FillColumns(g, {u"node", u"x", u"sum", u"y"});
    TCellGraphic node, sum;
    node.CellType = ctNode;
    sum.CellType = ctSummary;
    g.SetGraphicObjects(0, 1, &node);
    g.SetGraphicObjects(0, 3, &sum);
    g.FilterNormalCellsOnly = normalOnly;
    // Neither "node" nor "sum" equals "y", so their rows stay purely because of their cell type
    // when FilterNormalCellsOnly is set.
    g.Filter.Add().Condition = u"y";
    g.SetFilterActive(true);
    EXPECT_EQ(Column0(g), normalOnly ? (Texts{u"node", u"sum", u"y"}) : (Texts{u"y"}));
    g.SetFilterActive(false);
    EXPECT_EQ(Column0(g), (Texts{u"node", u"x", u"sum", u"y"}));
    g.SetGraphicObjects(0, 1, nullptr);
    g.SetGraphicObjects(0, 3, nullptr);
  }
}

TEST(RowFiltering, SwitchingOnWithAHiddenSelectionSelectsTheFirstDataCell) {
  TAdvStringGrid g;
  FillColumns(g, {u"a", u"b"});
  g.HideSelectionRect();
  // The hidden selection is parked at or beyond the last row, a position that switching the filter
  // on must replace with a real cell.
  ASSERT_GE(g.Row(), g.RowCount());
  g.Filter.Add().Condition = u"b";
  g.SetFilterActive(true);
  EXPECT_FALSE(g.SelectionHidden());
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_EQ(g.TopRow(), 1);
}

TEST(RowFiltering, DropDownRowAndAutoSetters) {
  TAdvStringGrid g;
  FillColumns(g, {u"a"});
  // FillColumns leaves one fixed row, so 0 is the one row accepted here; with two fixed rows
  // below, 1 is accepted as well.
  g.SetFilterDropDownRow(3);  // not below FixedRows: ignored
  EXPECT_EQ(g.FilterDropDownRow, 0);
  g.SetRowCount(4);
  g.SetFixedRows(2);
  g.SetFilterDropDownRow(1);
  EXPECT_EQ(g.FilterDropDownRow, 1);
  // The automatic drop-down also switches FixedRowAlways on.
  g.SetFilterDropDownAuto(true);
  EXPECT_TRUE(g.FilterDropDownAuto);
  EXPECT_TRUE(g.FixedRowAlways);
}

TEST(FilterConditions, TypedTextsBecomeConditionsByFilterType) {
  struct Case {
    TFilterType type;
    String text, condition;
  };
  // A text with a blank is quoted as one piece, with the stars of ftContains outside the quotes.
  // ftClear and ftNone build nothing and leave the condition that was there.
  const Case cases[] = {
      {ftStartsWith, u"ab", u"ab*"},          {ftEndsWith, u"ab", u"*ab"},
      {ftContains, u"a b", u"*\"a b\"*"},     {ftNotContains, u"ab", u"!*ab*"},
      {ftEqual, u"ab", u"ab"},                {ftNotEqual, u"ab", u"!ab"},
      {ftClear, u"ab", u"previous"},          {ftNone, u"ab", u"previous"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    TFilterData item;
    item.Condition = u"previous";
    item.FilterType = k.type;
    BuildCondition(item, k.text);
    EXPECT_EQ(item.Condition, k.condition);
  }
}

TEST(FilterConditions, AssignCopiesTheConditionButNotMethodTypeOrEnabled) {
  TFilterData from;
  from.Column = 3;
  from.Condition = u"x*";
  from.CaseSensitive = false;
  from.Data = fcRow;
  from.Prefix = u"<";
  from.Suffix = u">";
  from.Operation = foXOR;
  from.Method = fmLiteral;
  from.FilterType = ftEqual;
  from.Enabled = false;
  // A fresh item starts with fmExpression, ftStartsWith and Enabled set, and the source differs in
  // all three, so a field copied by mistake would show up.
  TFilterData to;
  AssignFilterData(to, from);
  EXPECT_EQ(to.Column, 3);
  EXPECT_EQ(to.Condition, u"x*");
  EXPECT_FALSE(to.CaseSensitive);
  EXPECT_EQ(to.Data, fcRow);
  EXPECT_EQ(to.Prefix, u"<");
  EXPECT_EQ(to.Suffix, u">");
  EXPECT_EQ(to.Operation, foXOR);
  EXPECT_EQ(to.Method, fmExpression);
  EXPECT_EQ(to.FilterType, ftStartsWith);
  EXPECT_TRUE(to.Enabled);
}

TEST(FilterEditRow, SwitchingOffClearsTheFilterAndTheRowAndTheSameValueDoesNothing) {
  TAdvStringGrid g;
  FillColumns(g, {u"a", u"b"});
  // Row 0 serves here both as the header and as the filter row, so clearing the filter row empties
  // the header cells.
  g.FilterEdit.SetRow(0);
  g.SetCells(0, 0, u"typed");
  g.SetCells(1, 0, u"more");
  g.FilterEdit.SetEnabled(false);  // unchanged: nothing happens
  EXPECT_EQ(g.Cells(0, 0), u"typed");
  // Switching on empties the row's cells, so the filter text has to be entered again afterwards.
  g.FilterEdit.SetEnabled(true);
  EXPECT_EQ(g.Cells(1, 0), u"");
  g.SetCells(0, 0, u"a");
  g.Filter.Add().Condition = u"a";
  g.SetFilterActive(true);
  ASSERT_EQ(Column0(g), (Texts{u"a"}));
  // Switching off drops the conditions, not just the applied level, empties the row and brings "b"
  // back.
  g.FilterEdit.SetEnabled(false);
  EXPECT_EQ(g.Filter.Count(), 0);
  EXPECT_EQ(g.Cells(0, 0), u"");
  EXPECT_EQ(Column0(g), (Texts{u"a", u"b"}));

  EXPECT_EQ(g.FilterEdit.TypeNames().Count(), 7);
  EXPECT_EQ(g.FilterEdit.TypeNames()[3], u"Not contains");
  TFilterEdit other(nullptr);
  other.SetColor(0x00FF00);
  other.SetColumns(fdAll);
  other.SetRow(2);
  g.SetFilterEdit(other);
  EXPECT_EQ(g.FilterEdit.Color(), 0x00FF00);
  EXPECT_EQ(g.FilterEdit.Columns(), fdAll);
  EXPECT_EQ(g.FilterEdit.Row(), 2);
}

TEST(FilterDropDownLook, AssignLeavesAutoSizeAndGlyphChangesNotify) {
  int changes = 0;
  TFilterDropDown look([&](TFilterDropDown*) { ++changes; });
  TFilterDropDown from;
  from.AutoSize = true;
  from.Height = 200;
  from.Width = 90;
  from.ColumnWidth = true;
  from.TextChecked = u"はい";
  from.TextUnChecked = u"いいえ";
  look.Assign(from);
  EXPECT_FALSE(look.AutoSize);
  EXPECT_EQ(look.Height, 200);
  EXPECT_EQ(look.Width, 90);
  EXPECT_TRUE(look.ColumnWidth);
  EXPECT_EQ(look.TextChecked, u"はい");
  EXPECT_EQ(look.TextUnChecked, u"いいえ");
  TBitmap glyph;
  look.SetGlyph(glyph);
  look.SetGlyphActive(glyph);
  // The counter is read only here, so it covers the Assign call as well as the two glyph setters.
  EXPECT_EQ(changes, 2);
}

namespace {

// A grid on a shown form with values "a", "b", "c" in column 1 and its check list open on it.
struct ListGrid {
  // Declared before the grid, so the form outlives the grid that it is parent to.
  TForm form;
  TAdvStringGrid g;
  ListGrid() {
    form.SetBounds(0, 0, 400, 300);
    form.Show();
    g.SetParent(&form);
    g.SetBounds(0, 0, 380, 280);
    FillColumns(g, {u"1", u"2", u"3"}, {u"a", u"b", u"c"});
    g.SetFilterDropDownAuto(true);
    g.FilterDropDownCol = 1;
    Application()->ProcessMessages();
  }
  void Open(TDropList& List) {
    // Collects the column's values first, since the list is filled from ColumnFilterValues. The
    // list is then placed and shown directly, with no click on a header.
    g.GetColumnFilterValues(1);
    List.Items.Assign(g.ColumnFilterValues);
    List.SetBounds(10, 10, 150, 150);
    List.SetVisible(true);
    Application()->ProcessMessages();
  }
  Texts Column1() {
    Texts out;
    for (int r = 1; r < g.RowCount(); ++r) out.push_back(g.Cells(1, r));
    return out;
  }
};

}  // namespace

TEST(FilterDropLists, ClickingAnItemOfThePlainListHidesItAndFiltersByTheItem) {
  ListGrid f;
  TDropList& list = f.g.FilterList();
  EXPECT_FALSE(list.Visible());
  EXPECT_EQ(list.Width(), 0);
  f.Open(list);
  ASSERT_EQ(list.Items[0], u"(All)");
  // The y position falls two pixels into the third item: "(All)" is 0, "a" is 1 and "b" is 2.
  SimulateClick(list, TMouseButton::mbLeft, 20, 2 * list.ItemHeight() + 2);
  EXPECT_FALSE(list.Visible());
  EXPECT_EQ(f.Column1(), (Texts{u"b"}));
  EXPECT_EQ(f.g.FilterDropDownCol, -1);
}

TEST(FilterDropLists, ReturnInThePlainListChoosesTheCurrentItem) {
  ListGrid f;
  TDropList& list = f.g.FilterList();
  f.Open(list);
  list.SetItemIndex(3);  // after the clear entry, "a", "b"
  SimulateKey(list, VK_RETURN, 0, u"\r");
  EXPECT_FALSE(list.Visible());
  EXPECT_EQ(f.Column1(), (Texts{u"c"}));
}

TEST(FilterDropLists, CheckedValuesJoinIntoOneConditionAndTheListStaysOpen) {
  ListGrid f;
  // In check mode the values start at index 0 with no clear entry, so "a" is 0 and "c" is 2, one
  // less than in the plain list.
  f.g.FilterDropDownCheck = true;
  TDropCheckList& list = f.g.FilterCheckList();
  std::vector<String> reported;
  int clicks = 0;
  f.g.OnFilterCheck = [&](TAdvStringGrid*, int, int, const String& F, String&, TDropCheckList*) {
    reported.push_back(F);
  };
  f.g.OnFilterCheckClick = [&](TAdvStringGrid*, int Col, int Index, bool State, TDropCheckList*) {
    ++clicks;
    EXPECT_EQ(Col, 1);
    EXPECT_EQ(Index, 2);
    EXPECT_TRUE(State);
  };
  f.Open(list);
  // Setting a check from code reports nothing by itself. The click that follows applies both
  // checks together, with one report for each checked value.
  list.SetChecked(0, true);
  SimulateClick(list, TMouseButton::mbLeft, 5, 2 * list.ItemHeight() + 2);  // the box of "c"
  EXPECT_TRUE(list.Visible());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(reported, (Texts{u"a", u"c"}));
  ASSERT_EQ(f.g.Filter.Count(), 1);
  EXPECT_EQ(f.g.Filter.Items(0).Condition, u"a|c");
  EXPECT_EQ(f.g.Filter.Items(0).Operation, foNONE);
  EXPECT_EQ(f.Column1(), (Texts{u"a", u"c"}));

  // Every value checked: no condition and the filter off.
  f.g.OnFilterCheckClick = nullptr;
  f.Open(list);
  for (int i = 0; i < list.Items.Count(); ++i) list.SetChecked(i, true);
  list.ClickCheck(0);
  list.ClickCheck(0);
  EXPECT_EQ(f.g.Filter.Count(), 0);
  EXPECT_EQ(f.Column1(), (Texts{u"a", u"b", u"c"}));
}

TEST(FilterDropLists, CancellingModesOutsideTheListClosesItOnce) {
  ListGrid f;
  std::vector<int> closed;
  f.g.OnFilterClose = [&](TAdvStringGrid*, int Col) { closed.push_back(Col); };
  TDropList& list = f.g.FilterList();
  f.Open(list);
  list.SetBounds(10, 10, 0, 0);  // the mouse cannot lie inside
  list.CancelMode();
  EXPECT_FALSE(list.Visible());
  // The handler is given the column that was open, 1, although FilterDropDownCol is -1 once the
  // list has closed.
  EXPECT_EQ(closed, (std::vector<int>{1}));
  EXPECT_EQ(f.g.FilterDropDownCol, -1);
}
