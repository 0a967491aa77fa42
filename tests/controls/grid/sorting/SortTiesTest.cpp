// Sorts of columns with many equal values, whose ties go on to the columns to their right: the
// order of the rows is the quicksort's, equal rows included. Two references give it: the sort
// that exchanges rows as it goes (a display-text handler that changes nothing makes the grid take
// it), and a quicksort written here that asks the grid only to compare two rows where they stand.
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int kTieRows = 300;
constexpr int kTieCols = 7;  // column 0 names the row, 1 is the sort column, 2..6 break its ties

enum TTieKind {
  tNumbers, tNumbersBlank, tDates, tTimes, tCase, tJapanese, tOdd, tOne, tMixed, tNatural, tWide, tBlank, tLong, tUnique
};

// A few values of a kind, some equal in one comparison and different in another ("3" and "3.0",
// "9:05" and "09:05", "Photo" and "photo").
String TieValue(std::mt19937& Rng, TTieKind Kind) {
  static const std::vector<std::vector<String>> values = {
      {u"-1", u"0", u"2"},
      {u"", u"3", u"3.0", u"-2"},
      {u"1/2/2024", u"01/02/2024", u"3/4/2023"},
      {u"9:05", u"09:05", u"10:00"},
      {u"Photo", u"photo", u"PHOTO", u""},
      {u"写真", u"写真1", u""},
      {u"1e3", u"1000", u"-", u"12abc", u""},
      {u"同じ"},
      {u"2", u"写真", u"9:05", u"1/2/2024", u"", u"photo"},
      {u"img2", u"img10", u"IMG2"},
      {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k", u"l"},
      {u""},
      // Long texts alike in their first dozen units and more: each other's beginnings, equal ones,
      // ones that differ far in or only in case.
      {u"春の海辺で撮影した写真です。", u"春の海辺で撮影した写真です。東京都の静かな風景", u"春の海辺で撮影した写真です。東京都の賑やかな風景",
       u"春の海辺で撮影した写真です。東京都の静かな風景を3枚", u"春の海辺で撮影した写真で", u"春の海辺で撮影した写真",
       u"春の海辺で撮影した写真です", u"Photo of the harbour at dawn, 12", u"photo of the harbour at dawn, 12",
       u"Photo of the harbour at dawn, 2", u"Photo of the harbour at dawn"},
  };
  if (Kind == tUnique) return IntToStr(static_cast<int>(Rng() % 1000000000));  // no two rows alike
  const std::vector<String>& v = values[static_cast<std::size_t>(Kind)];
  return v[Rng() % v.size()];
}

struct TTieSetup {
  const char* name;
  TTieKind key;
  std::array<TTieKind, kTieCols - 2> ties;
  bool autoFormat = true;
  TSortStyle style = ssAlphabetic;
  bool ignoreCase = false, ignoreBlanks = false;
  TSortBlankPosition blankPos = blFirst;
  TSortDirection dir = sdAscending;
  bool columnStyles = false;  // each column its own style through OnGetFormat
  bool checkBoxes = false;    // some cells of column 3 hold check boxes
  int excluded = -1;          // a column that always compares equal
  int hidden = -1;            // a hidden column, which the ties reach too
  bool nodes = false;         // the node sort, inside three node blocks
};

void FillTieGrid(TAdvStringGrid& g, const TTieSetup& S) {
  g.SetFixedCols(0);
  g.SetColCount(kTieCols);
  g.SetRowCount(kTieRows + 1);
  std::mt19937 rng(115);
  for (int r = 1; r <= kTieRows; ++r) {
    g.SetCells(0, r, IntToStr(r));
    g.SetCells(1, r, TieValue(rng, S.key));
    for (int c = 2; c < kTieCols; ++c) g.SetCells(c, r, TieValue(rng, S.ties[static_cast<std::size_t>(c - 2)]));
    if (S.checkBoxes && r % 7 == 0) {
      TCellGraphic* box = g.CreateCellGraphic(3, r);
      box->CellType = ctCheckBox;
      box->CellBoolean = r % 3 == 0;
    }
  }
  g.SortSettings.AutoFormat = S.autoFormat;
  g.SortSettings.DefaultFormat = S.style;
  g.SortSettings.IgnoreCase = S.ignoreCase;
  g.SortSettings.IgnoreBlanks = S.ignoreBlanks;
  g.SortSettings.BlankPos = S.blankPos;
  g.SortSettings.Direction = S.dir;
  g.SortSettings.Column = 1;
  if (S.columnStyles)
    g.OnGetFormat = [](TAdvStringGrid*, int ACol, TSortStyle& Style, String&, String&) {
      static constexpr TSortStyle styles[kTieCols] = {ssAlphabetic, ssAutomatic, ssNumeric, ssDate,
                                                   ssAlphaNoCase, ssNatural, ssTime};
      Style = styles[ACol];
    };
  if (S.excluded >= 0) g.ExcludedSortColumns().Add(S.excluded);
  if (S.nodes) {
    g.AddNode(1, 200);
    g.AddNode(201, 150);
    g.AddNode(351, 150);
  }
  if (S.hidden >= 0) g.HideColumn(S.hidden);
}

// The rows by the names in column 0, after the grid's sort; Exchanging: by exchanges.
std::vector<String> TieGridOrder(const TTieSetup& S, bool Exchanging) {
  TAdvStringGrid g;
  FillTieGrid(g, S);
  if (Exchanging) g.OnGetDisplText = [](TBaseGrid*, int, int, String&) {};
  if (S.nodes) g.SortNodeChildren();
  else g.SortRows();
  if (S.hidden >= 0) g.UnHideColumnsAll();
  std::vector<String> order;
  for (int r = 1; r <= kTieRows; ++r) {
    String line = g.Cells(0, r);
    for (int c = 1; c < kTieCols; ++c) line += u"|" + g.Cells(c, r);
    order.push_back(line);
  }
  return order;
}

// The quicksort of the rows' numbers at positions From..To, every comparison one of the grid's
// rows where they stand.
void TieQuickSort(TAdvStringGrid& g, std::vector<int>& Rows, int From, int To, int Sign) {
  const int pivot = Rows[static_cast<std::size_t>((From + To) >> 1)];
  auto at = [&](int k) -> int& { return Rows[static_cast<std::size_t>(k)]; };
  int i = From, j = To;
  do {
    while (g.CompareRowsByColumn(1, pivot, at(i)) == Sign && i < To) ++i;
    while (g.CompareRowsByColumn(1, at(j), pivot) == Sign && j > From) --j;
    if (i <= j) {
      if (i != j && g.CompareRowsByColumn(1, at(i), at(j)) != 0) std::swap(at(i), at(j));
      ++i;
      --j;
    }
  } while (i <= j);
  if (From < j) TieQuickSort(g, Rows, From, j, Sign);
  if (i < To) TieQuickSort(g, Rows, i, To, Sign);
}

std::vector<String> TieReferenceOrder(const TTieSetup& S) {
  TAdvStringGrid g;
  FillTieGrid(g, S);
  std::vector<int> rows;
  for (int r = 1; r <= kTieRows; ++r) rows.push_back(r);
  TieQuickSort(g, rows, 0, kTieRows - 1, S.dir == sdDescending ? -1 : 1);
  std::vector<String> order;
  for (int r : rows) {
    String line = g.Cells(0, r);
    for (int c = 1; c < kTieCols; ++c) line += u"|" + g.Cells(c, r);
    order.push_back(line);
  }
  return order;
}

}  // namespace

TEST(GridSortTies, EqualKeysKeepTheQuicksortOrder) {
  const TTieSetup setups[] = {
      {"automatic: text ties on text, numbers, dates", tCase, {tJapanese, tNumbers, tDates, tOne, tCase}},
      {"automatic: one value in every row", tOne, {tNumbers, tCase, tOne, tTimes, tJapanese}},
      {"automatic: numbers with equal values of different texts", tNumbersBlank, {tNumbersBlank, tDates, tTimes, tOne, tNumbers}},
      {"automatic: mixed kinds in the tie columns", tNumbers, {tMixed, tMixed, tOdd, tNatural, tMixed}},
      {"automatic, no case, blanks last, descending", tCase, {tCase, tJapanese, tNumbersBlank, tOne, tCase},
       true, ssAlphabetic, true, true, blLast, sdDescending},
      {"automatic, blanks first", tJapanese, {tNumbersBlank, tCase, tDates, tTimes, tOdd}, true, ssAlphabetic, false, true},
      {"alphabetic", tCase, {tNumbers, tCase, tDates, tJapanese, tOne}, false, ssAlphabetic},
      {"no case, descending", tCase, {tCase, tNatural, tJapanese, tOne, tCase}, false, ssAlphaNoCase, false, false,
       blFirst, sdDescending},
      {"numeric, odd texts among the ties", tNumbers, {tOdd, tNumbersBlank, tNumbers, tOne, tOdd}, false, ssNumeric},
      {"numeric, blanks last", tNumbersBlank, {tNumbersBlank, tNumbers, tNumbersBlank, tOne, tNumbers}, false, ssNumeric,
       false, true, blLast},
      {"dates", tDates, {tDates, tMixed, tDates, tOne, tNumbers}, false, ssDate, false, true},
      {"times", tTimes, {tTimes, tTimes, tMixed, tOne, tCase}, false, ssTime},
      {"alphanumeric", tNumbers, {tMixed, tNumbers, tCase, tOne, tOdd}, false, ssAlphaNumeric},
      {"alphanumeric, no case", tCase, {tCase, tNumbers, tMixed, tOne, tCase}, false, ssAlphaNumericNoCase},
      {"natural", tNatural, {tNatural, tCase, tOne, tNumbers, tNatural}, false, ssNatural},
      {"numeric, one text that is no number in every row", tOne, {tOdd, tNumbers, tOne, tCase, tNumbers}, false,
       ssNumeric},
      {"a blank column, blanks last, descending", tBlank, {tCase, tBlank, tNumbersBlank, tOne, tCase}, true,
       ssAlphabetic, false, true, blLast, sdDescending},
      {"check boxes", tOne, {tOne, tNumbers, tCase, tOne, tNumbers}, false, ssCheckBox, false, false, blFirst,
       sdAscending, false, true},
      {"automatic, check boxes in a tie column", tWide, {tNumbers, tOne, tCase, tDates, tTimes}, true, ssAlphabetic,
       false, false, blFirst, sdAscending, false, true},
      {"locale-aware", tCase, {tJapanese, tCase, tNumbers, tOne, tCase}, false, ssAnsiAlphaNoCase},
      {"a style per column", tWide, {tNumbersBlank, tDates, tCase, tNatural, tTimes}, true, ssAlphabetic, false, false,
       blFirst, sdAscending, true},
      {"a style per column, blanks last, descending", tCase, {tNumbers, tDates, tCase, tNatural, tTimes}, true,
       ssAlphabetic, false, true, blLast, sdDescending, true},
      // Columns that leave no two rows alike: the order is the only one the keys allow.
      {"a column of distinct numbers among the ties", tCase, {tNumbers, tUnique, tOne, tCase, tNumbers}},
      {"distinct numbers among the ties, descending", tJapanese, {tCase, tUnique, tOne, tCase, tNumbers}, true,
       ssAlphabetic, false, false, blFirst, sdDescending},
      {"distinct texts among the ties, no case, descending", tCase, {tCase, tUnique, tOne, tCase, tNumbers}, false,
       ssAlphaNoCase, false, false, blFirst, sdDescending},
      // Texts that tie in their first dozen units and beyond, as the sort column and among the ties.
      {"long texts alike far in", tLong, {tLong, tNumbers, tLong, tOne, tCase}},
      {"long texts alike far in, no case, descending", tLong, {tLong, tCase, tLong, tOne, tNumbers}, false,
       ssAlphaNoCase, false, false, blFirst, sdDescending},
      // A sort column of numbers alone: distinct, or with ties that the columns to the right settle.
      {"distinct numbers in the sort column", tUnique, {tNumbers, tCase, tOne, tLong, tNumbers}},
      {"numbers in the sort column, long texts among the ties, descending", tNumbers,
       {tLong, tNumbers, tCase, tOne, tLong}, true, ssAlphabetic, false, false, blFirst, sdDescending},
      {"an excluded column among the ties", tWide, {tNumbers, tCase, tNumbers, tOne, tDates}, true, ssAlphabetic, false,
       false, blFirst, sdAscending, false, false, 3},
  };
  for (const TTieSetup& s : setups) {
    SCOPED_TRACE(s.name);
    const std::vector<String> sorted = TieGridOrder(s, false);
    EXPECT_EQ(sorted, TieGridOrder(s, true));
    EXPECT_EQ(sorted, TieReferenceOrder(s));
  }
}

// A hidden column travels with its row and breaks ties too; the node sort sorts each block.
TEST(GridSortTies, HiddenColumnsAndNodeBlocksKeepTheQuicksortOrder) {
  const TTieSetup setups[] = {
      {"a hidden tie column", tWide, {tNumbers, tCase, tNumbers, tOne, tDates}, true, ssAlphabetic, false, false,
       blFirst, sdAscending, false, false, -1, 3},
      {"node blocks", tWide, {tOne, tCase, tNumbers, tOne, tDates}, true, ssAlphabetic, false, false, blFirst,
       sdDescending, false, false, -1, -1, true},
  };
  for (const TTieSetup& s : setups) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(TieGridOrder(s, false), TieGridOrder(s, true));
  }
}
