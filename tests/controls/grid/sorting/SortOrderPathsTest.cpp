// The sorts that move every row once into the order found give the very order of the sorts that
// exchange rows as they go (the quicksort is not stable, so equal keys show any difference).
// A display-text handler that changes nothing makes the grid take the exchanging sort.
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

namespace {

constexpr int kRows = 400;

String RandomValue(std::mt19937& Rng, int Kind) {
  const int v = static_cast<int>(Rng() % 40);
  switch (Kind) {
    case 0: return IntToStr(v - 20);  // numbers, many equal
    case 1: return IntToStr(1 + v % 12) + u"/" + IntToStr(1 + v % 28) + u"/2024";
    case 2: return IntToStr(v % 24) + u":" + IntToStr(10 + v);
    case 3: return v % 7 == 0 ? String() : (v % 2 ? u"Photo" : u"photo") + IntToStr(v % 9);
    case 4: return v % 5 == 0 ? String() : u"写真" + IntToStr(v);
    case 6: return v % 6 == 0 ? String() : IntToStr(v - 20) + u"." + IntToStr(v % 10);  // numbers and blanks
    case 7:  // decimals of 13 to 21 digits, on both sides of what a double holds exactly
      return IntToStr(v - 20) + u"." + String(static_cast<std::size_t>(11 + v % 9), static_cast<char16_t>(u'0' + v % 10)) +
             IntToStr(v % 3);
    default: {
      // Texts at the edges of number reading.
      static const char16_t* const odd[] = {u"1,5", u" 7", u"1e3", u"+4", u"1-2", u"-", u"3.25", u"2.5.1",
                                            u"-0", u"1E+2", u"12abc", u".5", u"5.", u"-.5", u"1..2", u"007"};
      return odd[static_cast<std::size_t>(v) % std::size(odd)];
    }
  }
}

struct TSortSetup {
  const char* name;
  int kind;  // -1: every kind mixed
  bool autoFormat;
  TSortStyle style;
  bool ignoreCase, ignoreBlanks;
  TSortDirection dir;
  bool indexed;
  bool checkBoxes = true;  // some rows hold check boxes
};

// Column 0 the key, column 1 the row's first position, column 2 a second key; some check boxes.
std::vector<String> SortedOrder(const TSortSetup& S, bool Exchanging) {
  TAdvStringGrid g;
  g.SetFixedCols(0);
  g.SetColCount(3);
  g.SetRowCount(kRows + 1);
  std::mt19937 rng(7);
  for (int r = 1; r <= kRows; ++r) {
    const int kind = S.kind >= 0 ? S.kind : static_cast<int>(rng() % 6);
    g.SetCells(0, r, RandomValue(rng, kind));
    g.SetCells(1, r, IntToStr(r));
    g.SetCells(2, r, IntToStr(static_cast<int>(rng() % 3)));
    if (S.checkBoxes && r % 11 == 0) {
      TCellGraphic* box = g.CreateCellGraphic(0, r);
      box->CellType = ctCheckBox;
      box->CellBoolean = r % 22 == 0;
    }
  }
  g.ShowModified.Enabled = true;
  g.SetRowModified(5, true);
  g.SetRowHeights(9, 40);
  g.SetRowEnabled(13, false);
  if (Exchanging) g.OnGetDisplText = [](TBaseGrid*, int, int, String&) {};
  g.SortSettings.AutoFormat = S.autoFormat;
  g.SortSettings.DefaultFormat = S.style;
  g.SortSettings.IgnoreCase = S.ignoreCase;
  g.SortSettings.IgnoreBlanks = S.ignoreBlanks;
  g.SortSettings.BlankPos = blLast;
  g.SortSettings.Direction = S.dir;
  g.SortSettings.Column = 0;
  if (S.indexed) {
    g.SortIndexes().AddSortColumn(0, true);
    g.SortIndexes().AddSortColumn(2, false);
    g.SortRowsIndexed();
  } else {
    g.SortRows();
  }
  std::vector<String> order;
  for (int r = 1; r <= kRows; ++r) {
    String line = g.Cells(1, r) + u"|" + g.Cells(0, r);
    if (g.RowModified(r)) line += u"|m";
    if (g.RowHeights(r) == 40) line += u"|h";
    if (!g.RowEnabled(r)) line += u"|d";
    if (g.GetCellType(0, r) == ctCheckBox) line += u"|c";
    order.push_back(line);
  }
  return order;
}

}  // namespace

TEST(GridSortOrderPaths, MovingRowsOnceGivesTheOrderOfExchangingThem) {
  const TSortSetup setups[] = {
      {"automatic, mixed", -1, true, ssAlphabetic, false, false, sdAscending, false},
      {"automatic, mixed, no case, blanks last, descending", -1, true, ssAlphabetic, true, true, sdDescending, false},
      {"numeric", 0, false, ssNumeric, false, false, sdAscending, false},
      {"numeric, odd texts", 5, false, ssNumeric, false, true, sdAscending, false},
      {"automatic, odd texts", 5, true, ssAlphabetic, false, false, sdDescending, false},
      {"dates", 1, false, ssDate, false, true, sdAscending, false},
      {"no case", 3, false, ssAlphaNoCase, false, true, sdDescending, false},
      {"alphanumeric", -1, false, ssAlphaNumeric, false, false, sdAscending, false},
      {"natural", 3, false, ssNatural, false, false, sdAscending, false},
      {"check boxes", -1, false, ssCheckBox, false, false, sdAscending, false},
      {"locale-aware, exchanging comparison in both", 4, false, ssAnsiAlphaNoCase, false, false, sdAscending, false},
      {"indexed", -1, true, ssAlphabetic, false, false, sdAscending, true},
      // Columns that compare as numbers alone.
      {"automatic, numbers only", 0, true, ssAlphabetic, false, false, sdDescending, false, false},
      {"alphanumeric, numbers only", 0, false, ssAlphaNumeric, false, false, sdAscending, false, false},
      {"numeric, blanks among numbers", 6, false, ssNumeric, false, true, sdDescending, false, false},
      {"numeric, blanks kept in place", 6, false, ssNumeric, false, false, sdAscending, false, false},
      {"automatic, numbers and blanks", 6, true, ssAlphabetic, false, true, sdAscending, false, false},
      {"automatic, long decimals", 7, true, ssAlphabetic, false, false, sdAscending, false, false},
      {"numeric, long decimals, descending", 7, false, ssNumeric, false, true, sdDescending, false, false},
  };
  for (const TSortSetup& s : setups) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(SortedOrder(s, false), SortedOrder(s, true));
  }
}
