// Finding cells by text: the match rules, the scan orders and directions with their wrap, the
// range options, and the prefix search in the sort column.
#include "controls/grid/core/AdvStringGrid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fixed row 0 and column 0; data cells (1..3, 1..4):
//   row 1: "apple"      "Banana"   "cab"
//   row 2: ""           "abc"      "APPLE pie"
//   row 3: "<b>ab</b>"  "ab"       "x"
//   row 4: "z"          "apples"   ""
struct FindGrid {
  TAdvStringGrid g;
  FindGrid() {
    g.SetColCount(4);
    g.SetRowCount(5);
    // Holds the data cells only; the loops add one to each index to step over the fixed row and
    // column.
    const char16_t* cells[4][3] = {{u"apple", u"Banana", u"cab"},
                                   {u"", u"abc", u"APPLE pie"},
                                   {u"<b>ab</b>", u"ab", u"x"},
                                   {u"z", u"apples", u""}};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) g.SetCells(c + 1, r + 1, cells[r][c]);
    g.SetCells(1, 0, u"apple");  // a fixed cell that only fnIncludeFixed reaches
  }
};

// The search starts after the from cell, not on it. The point (-1, -1) means no starting cell in
// from, and no match in found.
struct FindCase {
  const char* name;
  String text;
  TFindOptions options;
  TPoint from, found;
};

}  // namespace

// A search from the middle of the range does not wrap: after (3, 2) in column order only "x" and
// an empty cell remain, so nothing is found, although "apple" stands at (1, 1). Only a start on
// the very last cell, or the first when going backward, carries on at the other end.
TEST(FindCell, MatchRulesOrdersAndDirections) {
  const TPoint none{-1, -1};
  // The scan order decides between several matches. After (1, 1), column order goes down column 1
  // and reaches "apples" at (2, 4), while row order meets "APPLE pie" at (3, 2) first. In the
  // expression case the star stands for any run of characters: "ap*s" finds "apples", where "ple"
  // lies between "ap" and "s".
  const FindCase cases[] = {
      // Column order, top to bottom: column 1 first.
      {"ignoring case", u"APPLE", 0, none, {1, 1}},
      {"ignoring case, next", u"APPLE", 0, {1, 1}, {2, 4}},
      {"match case", u"APPLE", fnMatchCase, none, {3, 2}},
      {"row order", u"apple", fnDirectionLeftRight, {1, 1}, {3, 2}},
      {"match start", u"ab", fnMatchStart, none, {2, 2}},
      {"match full", u"ab", fnMatchFull, none, {2, 3}},
      {"tags are text", u"<B>", 0, none, {1, 3}},
      {"tags ignored", u"ab", fnMatchFull | fnIgnoreHTMLTags, none, {1, 3}},
      {"two quotes find empty cells", u"\"\"", 0, none, {1, 2}},
      {"backward from nothing starts at the last cell", u"a", fnBackward, none, {3, 2}},
      {"backward", u"a", fnBackward, {2, 2}, {2, 1}},
      {"from the last cell wraps to the first", u"apple", 0, {3, 4}, {1, 1}},
      {"backward from the first cell wraps to the last", u"apple", fnBackward, {1, 1}, {3, 2}},
      {"the end of the range ends the search", u"apple", 0, {3, 2}, none},
      {"fixed cells", u"apple", fnIncludeFixed, none, {1, 0}},
      {"expression", u"ap*s", fnMatchRegular, none, {2, 4}},
      {"nothing", u"melon", 0, none, none},
  };
  for (const FindCase& k : cases) {
    SCOPED_TRACE(k.name);
    // A new grid for every case keeps one search from influencing another.
    FindGrid f;
    EXPECT_EQ(f.g.FindCell(k.from, k.text, k.options), k.found);
  }
}

TEST(FindCell, RestrictionsAndTheCurrentCell) {
  FindGrid f;
  TAdvStringGrid& g = f.g;
  // Without the restriction "apple" at (1, 1) would be found first; in column 3 the first match is
  // "cab".
  g.FindSearchCol = 3;
  EXPECT_EQ(g.FindCell({-1, -1}, u"a", fnFindInPresetCol), (TPoint{3, 1}));
  // The row restriction follows the current row, so it has to be set before the search. In row 3
  // the first cell holding an "a" is the one with tags.
  g.SetRow(3);
  EXPECT_EQ(g.FindCell({-1, -1}, u"a", fnFindInCurrentRow | fnDirectionLeftRight), (TPoint{1, 3}));
  // Going to the found cell.
  EXPECT_EQ(g.FindCell({-1, -1}, u"pie", fnAutoGoto), (TPoint{3, 2}));
  // Row 3 was current until now, so the move to row 2 comes from fnAutoGoto.
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(g.Col(), 3);
  // Only inside the selection.
  g.SetSelection({2, 3, 3, 4});
  EXPECT_EQ(g.FindCell({-1, -1}, u"a", fnSelectedCells), (TPoint{2, 3}));
}

TEST(FindCell, ExcludedColumnsAreSkippedInRowOrderOnly) {
  FindGrid f;
  // With column 1 left out, row order passes over "apple" at (1, 1) and goes on to "APPLE pie".
  // Column order takes no notice of the list and still stops at (1, 1).
  f.g.ExcludedSortColumns().Add(1);
  EXPECT_EQ(f.g.FindCell({-1, -1}, u"apple", fnDirectionLeftRight), (TPoint{3, 2}));
  EXPECT_EQ(f.g.FindCell({-1, -1}, u"apple", 0), (TPoint{1, 1}));
}

TEST(FindCell, HiddenColumnsAndRowsAreSearchedOnlyWhenAsked) {
  FindGrid f;
  TAdvStringGrid& g = f.g;
  g.HideColumn(2);  // "Banana", "abc", "ab", "apples"
  g.HideRow(2);     // "", "abc", "APPLE pie"
  EXPECT_EQ(g.FindCell({-1, -1}, u"banana", 0), (TPoint{-1, -1}));
  // Display column 2 is real column 3.
  EXPECT_EQ(g.FindCell({-1, -1}, u"cab", 0), (TPoint{2, 1}));
  // The same point as for "cab" above, but another cell: with hidden columns included, the answer
  // counts real columns, and "Banana" is in real column 2.
  EXPECT_EQ(g.FindCell({-1, -1}, u"banana", fnIncludeHiddenColumns), (TPoint{2, 1}));
  EXPECT_EQ(g.FindCell({-1, -1}, u"pie", 0), (TPoint{-1, -1}));
  // Here only the row is a real index, 2 being the hidden row itself. The column is still the
  // display place of real column 3.
  EXPECT_EQ(g.FindCell({-1, -1}, u"pie", fnIncludeHiddenRows), (TPoint{2, 2}));
}

TEST(FindCell, DisjunctRowSelectSelectsTheFoundRowAlone) {
  FindGrid f;
  TAdvStringGrid& g = f.g;
  g.MouseActions.SetDisjunctRowSelect(true);
  // Row 1 is selected beforehand, so the test can tell replacing the selection from adding to it.
  g.SetRowSelect(1, true);
  // Only the side effects of fnAutoGoto matter here, so the returned point is dropped.
  g.FindCell({-1, -1}, u"x", fnAutoGoto);
  EXPECT_FALSE(g.RowSelect(1));
  EXPECT_TRUE(g.RowSelect(3));
  EXPECT_EQ(g.Row(), 3);
}

TEST(FindCell, ProgressReportsStartEachCellAndTheOutcome) {
  // Overrides the progress hook to keep every pair it is given, in order.
  struct ProgressGrid : TAdvStringGrid {
    std::vector<std::pair<int, int>> calls;
    void DoOperationProgress(int Code, int Value) override { calls.emplace_back(Code, Value); }
  } g;
  g.SetColCount(2);
  g.SetRowCount(3);
  g.SetCells(1, 2, u"x");
  g.FindCell({-1, -1}, u"x", 0);
  // Code 0 opens a search that has no starting cell, code 1 comes once for each of the two data
  // cells, and code 4 closes a search that found its text.
  EXPECT_EQ(g.calls, (std::vector<std::pair<int, int>>{{0, -1}, {1, 1}, {1, 2}, {4, -1}}));
  g.calls.clear();
  // The start is the last cell, so the scan wraps and visits both cells again. No code 0 comes
  // this time, and code 2 closes the search without a match.
  g.FindCell({1, 2}, u"y", 0);
  EXPECT_EQ(g.calls, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, -1}}));
}

TEST(FindSortColumnPrefix, TheFirstDataRowWhoseTagFreeKeyStartsWithThePrefix) {
  TAdvStringGrid g;
  g.SetColCount(3);
  g.SetRowCount(1);
  EXPECT_EQ(g.FindSortColumnPrefix(u"A"), -1);  // a grid of one row
  g.SetRowCount(5);
  // Column 1 gets the keys in this order and column 2 in reverse, so the row found tells which
  // column was searched.
  const char16_t* keys[] = {u"Melon", u"<b>ap</b>ricot", u"apple", u"Ap"};
  for (int r = 1; r <= 4; ++r) {
    g.SetCells(1, r, keys[r - 1]);
    g.SetCells(2, r, keys[4 - r]);
  }
  // Case is ignored, and the answers come from column 1: column 2 would give 2 here and 3 for the
  // next prefix.
  EXPECT_EQ(g.FindSortColumnPrefix(u"APP"), 3);
  EXPECT_EQ(g.FindSortColumnPrefix(u"APR"), 2);
  // The prefix is longer than the key "apricot", so no row can start with it.
  EXPECT_EQ(g.FindSortColumnPrefix(u"APRICOTS"), -1);
  g.SortSettings.SetShow(true);
  g.SortSettings.Column = 2;
  // Row 1 of column 2 is "Ap"; column 1 would have given row 2.
  EXPECT_EQ(g.FindSortColumnPrefix(u"AP"), 1);
  // Without a sort column there is nothing to search.
  g.SortSettings.Column = -1;
  EXPECT_EQ(g.FindSortColumnPrefix(u"AP"), -1);
}

TEST(FindSortColumnPrefix, TypingInASortedGridGoesToTheFirstRowStartingWithTheTypedLetters) {
  TAdvStringGrid g;
  g.SetColCount(3);
  g.SetRowCount(5);
  // Two keys start with "c", so the second letter is needed to tell them apart.
  const char16_t* keys[] = {u"banana", u"cherry", u"cider", u"damson"};
  for (int r = 1; r <= 4; ++r) g.SetCells(1, r, keys[r - 1]);
  g.Navigation.AutoGotoWhenSorted = true;
  g.Navigation.AutoGotoIncremental = true;
  SimulateKey(g, 'C', 0, u"c");
  EXPECT_EQ(g.Row(), 2);
  // The letter is added to the one before: "ci" leads to "cider", whereas "i" alone would match no
  // row.
  SimulateKey(g, 'I', 0, u"i");
  EXPECT_EQ(g.Row(), 3);
  // No row starts with "ciz": the typed letters start over and the row stays.
  SimulateKey(g, 'Z', 0, u"z");
  EXPECT_EQ(g.Row(), 3);
  // Shows that the letters did start over: "d" alone finds "damson", while "cizd" would match
  // nothing.
  SimulateKey(g, 'D', 0, u"d");
  EXPECT_EQ(g.Row(), 4);
}
