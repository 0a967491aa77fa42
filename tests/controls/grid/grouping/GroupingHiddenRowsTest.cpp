// Grouping meets hiding and filtering: rows hidden, filtered out or shown while a grid is grouped
// or sub-grouped, columns hidden beside the grouped and sub-grouped ones. Whatever happens
// between, once the grid is ungrouped and everything is shown, every row holds its own texts and
// cell records again, in the order grouping gave, with every width and hidden flag as before.
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kCols = 6, kRows = 10;

// Every cell's own colour: its record tells which cell it came from.
TColor CellColour(int c, int r) { return static_cast<TColor>(0x010000 * r + 0x0100 * c + 0x11); }

String CellText(int c, int r) {
  if (r == 0) {
    const String titles[kCols] = {u"名前", u"値", u"記号", u"組", u"甲", u"乙"};
    return titles[c];
  }
  if (r > 8) return String();
  const String n = IntToStr(r);
  const String row[kCols] = {u"r" + n, n, u"x" + n, r <= 4 ? u"A" : u"B", u"y" + n, u"z" + n};
  return row[c];
}

// One row as read after the last step: texts and record colours (-1: no record) of every real
// column.
struct RowState {
  std::vector<String> texts;
  std::vector<long> colours;
};

// 6 columns × 10 rows, FixedRows 1: titles, then rows r<n> | <n> | x<n> | A or B | y<n> | z<n>
// (A in rows 1-4, B in rows 5-8); row 9 is empty, or with the floating footer holds the footer
// (the sum of column 1). Every cell a record of its own colour, every column its own width.
struct GroupedGrid {
  TAdvStringGrid grid;
  bool footer;

  explicit GroupedGrid(bool Footer) : footer(Footer) {
    grid.SetColCount(kCols);
    grid.SetRowCount(kRows);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        grid.SetCells(c, r, CellText(c, r));
        grid.CellProperties(c, r)->SetBrushColor(CellColour(c, r));
      }
    for (int c = 0; c < kCols; ++c) grid.SetColWidths(c, 40 + 7 * c);
    if (Footer) {
      grid.FloatingFooter.SetVisible(true);
      grid.SetColumnCalcType(1, acSUM);
    }
  }

  // The shown row whose first column reads Name, as a real row.
  int RealRowOf(const String& Name) {
    for (int r = 0; r < grid.RowCount(); ++r)
      if (grid.GridCells(0, r) == Name) return grid.RealRowIndex(r);
    ADD_FAILURE() << "no shown row " << Utf8(Name);
    return -1;
  }

  RowState Read(int r) {
    RowState s;
    for (int c = 0; c < grid.GetAllColCount(); ++c) {
      s.texts.push_back(footer && r == kRows - 1 ? String() : grid.GridCells(c, r));
      const bool record = grid.HasCellProperties(c, r);
      s.colours.push_back(record ? static_cast<long>(grid.CellProperties(c, r)->BrushColor()) : -1);
    }
    return s;
  }

  static std::string Utf8(const String& s) { return StringToUtf8(s); }
};

// What the rows hold after grouping on column 3 and ungrouping: the rows shown at Group stand
// sorted on column 3 (the empty row first, then A and B, each in its old order) in the places
// the shown rows took; rows hidden at Group stay where they were. A row keeps its texts and
// records; its record of column 3 went with the grouped column unless the row was hidden at
// Group.
std::vector<RowState> Expected(bool Footer, const std::vector<int>& HiddenAtGroup) {
  auto hiddenAtGroup = [&](int r) {
    return std::find(HiddenAtGroup.begin(), HiddenAtGroup.end(), r) != HiddenAtGroup.end();
  };
  const int lastData = Footer ? 8 : 9;
  std::vector<int> places, order;
  for (int r = 1; r <= lastData; ++r)
    if (!hiddenAtGroup(r)) places.push_back(r);
  order = places;
  std::stable_sort(order.begin(), order.end(), [](int a, int b) { return CellText(3, a) < CellText(3, b); });
  std::vector<int> source(kRows);
  for (int r = 0; r < kRows; ++r) source[static_cast<std::size_t>(r)] = r;
  for (std::size_t i = 0; i < places.size(); ++i) source[static_cast<std::size_t>(places[i])] = order[i];
  std::vector<RowState> rows;
  for (int r = 0; r < kRows; ++r) {
    const int from = source[static_cast<std::size_t>(r)];
    RowState s;
    for (int c = 0; c < kCols; ++c) {
      s.texts.push_back(Footer && r == kRows - 1 ? String() : CellText(c, from));
      s.colours.push_back(c == 3 && !hiddenAtGroup(from) ? -1 : static_cast<long>(CellColour(c, from)));
    }
    rows.push_back(s);
  }
  return rows;
}

// Sub-group header rows made for ACol.
int SubGroupHeaders(TAdvStringGrid& G, int ACol) {
  int n = 0;
  for (int r = 0; r < G.RowCount(); ++r) {
    const TCellGraphic* g = G.GetCellGraphic(0, r);
    if (g && g->CellType == ctNode && g->CellValue == ACol) ++n;
  }
  return n;
}

void FilterOut(TAdvStringGrid& G, std::vector<String> Names) {
  G.OnCustomFilter = [Names](TAdvStringGrid* Sender, int ARow, bool& Accept) {
    Accept = std::find(Names.begin(), Names.end(), Sender->GridCells(0, ARow)) == Names.end();
  };
  G.SetFilterActive(true);
}

struct Case {
  const char* name;
  std::vector<int> hiddenColumns;  // real columns hidden before anything else
  std::vector<int> hiddenAtGroup;  // real rows hidden before Group
  // After Group(3); then UnGroup, Then, and every row and column shown.
  std::function<void(GroupedGrid&)> whileGrouped;
  std::function<void(GroupedGrid&)> then;
};

void HideRowsNamed(GroupedGrid& F, std::vector<String> Names) {
  for (const String& n : Names) {
    const int r = F.RealRowOf(n);
    if (r >= 0) F.grid.HideRow(r);
  }
}

const Case kCases[] = {
    {"rows hidden while grouped, beside a hidden column", {2}, {},
     [](GroupedGrid& f) { HideRowsNamed(f, {u"r5", u"r6"}); }, nullptr},
    {"rows hidden while grouped, shown while still grouped", {2}, {},
     [](GroupedGrid& f) {
       HideRowsNamed(f, {u"r5", u"r6"});
       f.grid.UnHideRowsAll();
     },
     nullptr},
    {"rows filtered out while grouped, the filter off after UnGroup", {}, {},
     [](GroupedGrid& f) { FilterOut(f.grid, {u"r5", u"r6"}); },
     [](GroupedGrid& f) { f.grid.SetFilterActive(false); }},
    {"rows filtered out while grouped, the filter off while grouped", {2}, {},
     [](GroupedGrid& f) {
       FilterOut(f.grid, {u"r1", u"r6"});
       f.grid.SetFilterActive(false);
     },
     nullptr},
    {"rows hidden at Group, filtered and hidden while grouped", {4}, {3, 4},
     [](GroupedGrid& f) {
       FilterOut(f.grid, {u"r7"});
       HideRowsNamed(f, {u"r1"});
     },
     [](GroupedGrid& f) { f.grid.SetFilterActive(false); }},
    {"rows hidden at Group and shown while grouped", {}, {3, 4},
     [](GroupedGrid& f) { f.grid.UnHideRowsAll(); }, nullptr},
    {"rows hidden at Group, shown and hidden again while grouped", {2}, {3, 4},
     [](GroupedGrid& f) {
       f.grid.UnHideRowsAll();
       HideRowsNamed(f, {u"r3", u"r8"});
     },
     nullptr},
    {"groups contracted over rows hidden and filtered out", {}, {3},
     [](GroupedGrid& f) {
       HideRowsNamed(f, {u"r6"});
       FilterOut(f.grid, {u"r2"});
       f.grid.ContractAll();
     },
     [](GroupedGrid& f) { f.grid.SetFilterActive(false); }},
    {"a group contracted and expanded over a hidden row", {2}, {},
     [](GroupedGrid& f) {
       HideRowsNamed(f, {u"r1", u"r7"});
       for (int r = f.grid.RowCount() - 1; r >= 0; --r)
         if (f.grid.IsNode(r)) f.grid.ContractNode(f.grid.RealRowIndex(r));
       for (int r = 0; r < f.grid.RowCount(); ++r)
         if (f.grid.IsNode(r)) f.grid.ExpandNode(f.grid.RealRowIndex(r));
     },
     nullptr},
    {"groups sorted down and up again while rows are hidden", {2}, {4},
     [](GroupedGrid& f) {
       HideRowsNamed(f, {u"r2", u"r6"});
       f.grid.SortSettings.Column = 1;
       for (TSortDirection d : {sdDescending, sdAscending}) {
         f.grid.SortSettings.Direction = d;
         f.grid.SortGroups();
       }
     },
     nullptr},
    {"a row inserted and removed while rows are hidden", {}, {},
     [](GroupedGrid& f) {
       HideRowsNamed(f, {u"r2"});
       f.grid.InsertRows(3, 1);
       HideRowsNamed(f, {u"r7"});
       f.grid.RemoveRows(3, 1);
     },
     nullptr},
};

// Sub-groups: the grouped grid's columns are r, n, x, y, z (real 0..4).
const Case kSubGroupCases[] = {
    {"a sub-group beside a hidden column, removed", {1}, {},
     [](GroupedGrid& f) {
       f.grid.SubGroup(3);
       EXPECT_GT(SubGroupHeaders(f.grid, 3), 0);
       for (int r = 0; r < f.grid.RowCount(); ++r)
         if (f.grid.GridCells(0, r).starts_with(u"r")) EXPECT_EQ(f.grid.GridCells(3, r), u"") << r;
       f.grid.RemoveSubGroup(3);
     },
     nullptr},
    {"a sub-group with its header column hidden, removed", {5}, {},
     [](GroupedGrid& f) {
       f.grid.SubGroup(3);
       EXPECT_GT(SubGroupHeaders(f.grid, 3), 0);
       f.grid.RemoveSubGroup(3);
     },
     nullptr},
    {"rows filtered out while sub-grouped, then ungrouped", {1}, {},
     [](GroupedGrid& f) {
       f.grid.SubGroup(3);
       FilterOut(f.grid, {u"r2", u"r5"});
     },
     [](GroupedGrid& f) { f.grid.SetFilterActive(false); }},
    {"rows hidden at Group, shown while sub-grouped, the sub-group removed", {0}, {4},
     [](GroupedGrid& f) {
       f.grid.SubGroup(2);
       HideRowsNamed(f, {u"r6"});
       f.grid.UnHideRowsAll();
       f.grid.RemoveSubGroup(2);
     },
     nullptr},
    {"nothing to remove: RemoveSubGroup leaves the column alone", {1}, {},
     [](GroupedGrid& f) { f.grid.RemoveSubGroup(3); }, nullptr},
};

// Runs a case, without and with the floating footer, and checks every row, record, width and
// hidden flag after the last step.
void RunCases(const Case* Begin, const Case* End) {
  for (const Case* kp = Begin; kp != End; ++kp)
    for (bool footer : {false, true}) {
      const Case& k = *kp;
      SCOPED_TRACE(std::string(k.name) + (footer ? ", footer" : ", no footer"));
      GroupedGrid f(footer);
      try {
        for (int c : k.hiddenColumns) f.grid.HideColumn(c);
        for (int r : k.hiddenAtGroup) f.grid.HideRow(r);
        f.grid.Group(3);
        ASSERT_EQ(f.grid.GroupColumn(), 3);
        k.whileGrouped(f);
        f.grid.UnGroup();
        if (k.then) k.then(f);
        f.grid.UnHideRowsAll();
      } catch (const Exception& e) {
        ADD_FAILURE() << "raised " << GroupedGrid::Utf8(e.Message());
        continue;
      }
      EXPECT_EQ(f.grid.GroupColumn(), -1);
      EXPECT_EQ(f.grid.GetHiddenRowCount(), 0);
      ASSERT_EQ(f.grid.RowCount(), kRows);
      ASSERT_EQ(f.grid.GetAllColCount(), kCols);
      for (int c = 0; c < kCols; ++c)
        EXPECT_EQ(f.grid.IsHiddenColumn(c),
                  std::find(k.hiddenColumns.begin(), k.hiddenColumns.end(), c) != k.hiddenColumns.end())
            << "column " << c;
      f.grid.UnHideColumnsAll();
      for (int c = 0; c < kCols; ++c) EXPECT_EQ(f.grid.ColWidths(c), 40 + 7 * c) << "column " << c;
      const std::vector<RowState> want = Expected(footer, k.hiddenAtGroup);
      for (int r = 0; r < kRows; ++r) {
        const RowState got = f.Read(r);
        const RowState& w = want[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < kCols; ++c) {
          EXPECT_EQ(got.texts[c], w.texts[c]) << "text of column " << c << ", row " << r;
          EXPECT_EQ(got.colours[c], w.colours[c]) << "record of column " << c << ", row " << r;
        }
        // Nothing is left beyond the real columns.
        for (int c = kCols; c < kCols + 2; ++c) EXPECT_EQ(f.grid.GridCells(c, r), u"") << c << ", " << r;
      }
      if (footer) EXPECT_EQ(f.grid.Cells(1, kRows - 1), u"36.00");
    }
}

}  // namespace

TEST(GroupingHiddenRows, EveryRowGetsItsValueBackWhateverWasHiddenFilteredOrShown) {
  RunCases(std::begin(kCases), std::end(kCases));
}

// SubGroup works on a real column whatever is hidden, and RemoveSubGroup gives the column back.
TEST(GroupingHiddenRows, SubGroupsBesideHiddenColumnsGiveEveryRowItsValueBack) {
  RunCases(std::begin(kSubGroupCases), std::end(kSubGroupCases));
}

// A row hidden at Group without any cell record keeps its grouped cell all the same; shown while
// grouped, it gets a record of the grid's default look to carry it.
TEST(GroupingHiddenRows, ARowWithoutRecordsKeepsItsValueHiddenAndShownWhileGrouped) {
  for (bool footer : {false, true}) {
    SCOPED_TRACE(footer ? "footer" : "no footer");
    GroupedGrid f(footer);
    for (int c = 0; c < kCols; ++c) f.grid.FreeCellProperties(c, 3);
    f.grid.HideRow(3);
    f.grid.Group(3);
    f.grid.UnHideRowsAll();
    const int shown = f.grid.DisplRowIndex(f.RealRowOf(u"r3"));
    ASSERT_TRUE(f.grid.HasCellProperties(0, shown));
    EXPECT_EQ(f.grid.CellProperties(0, shown)->FontSize, f.grid.CellProperties(2, shown)->FontSize);
    f.grid.UnGroup();
    for (int r = 1; r < kRows - (footer ? 1 : 0); ++r) {
      const String name = f.grid.GridCells(0, r);
      const int n = name.empty() ? 9 : StrToInt(name.substr(1));
      EXPECT_EQ(f.grid.GridCells(3, r), CellText(3, n)) << GroupedGrid::Utf8(name);
    }
    EXPECT_EQ(f.grid.GridCells(3, 3), u"A");
    EXPECT_FALSE(f.grid.HasCellProperties(3, 3));
  }
}
