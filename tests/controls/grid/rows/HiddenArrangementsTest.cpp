// Column operations over grids with hidden rows and hidden columns: grouping and ungrouping,
// column positions saved and loaded, columns inserted and removed. Each runs over four
// arrangements, with and without the floating footer; after unhiding, every cell, cell record,
// width, hidden flag and the sort column must be what the same operation gives on a plain model.
#include "controls/grid/core/AdvStringGrid.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int kCols = 6;

struct Arrangement {
  const char* name;
  bool hideRows;  // real rows 3 and 4
  std::vector<int> hiddenCols;
};

const Arrangement kArrangements[] = {
    {"nothing hidden", false, {}},
    {"rows hidden", true, {}},
    {"rows and a column left of column 3 hidden", true, {2}},
    {"rows and the columns at both ends hidden", true, {0, 5}},
};

// What the grid holds in real columns with nothing hidden: texts, each cell's record (its tag, -1
// for none), widths; and, before the columns were shown, the hidden flags and the sort column.
struct Snapshot {
  std::vector<std::vector<String>> cells;
  std::vector<std::vector<int>> tags;
  std::vector<int> widths;
  std::vector<bool> hidden;
  int sortColumn = -1;

  int Cols() const { return static_cast<int>(widths.size()); }
  void InsertColumn(int At, int Width) {
    for (auto& row : cells) row.insert(row.begin() + At, String());
    for (auto& row : tags) row.insert(row.begin() + At, -1);
    widths.insert(widths.begin() + At, Width);
    hidden.insert(hidden.begin() + At, false);
    if (sortColumn >= At) ++sortColumn;
  }
  void RemoveColumn(int At) {
    for (auto& row : cells) row.erase(row.begin() + At);
    for (auto& row : tags) row.erase(row.begin() + At);
    widths.erase(widths.begin() + At);
    hidden.erase(hidden.begin() + At);
    sortColumn = sortColumn == At ? -1 : sortColumn > At ? sortColumn - 1 : sortColumn;
  }
};

int Tag(int c, int r) { return 1000 + 10 * r + c; }

// A 6-column grid: titles in row 0; rows 1..8 read r<n>, <n>, x<n>, A or B, y<n>, z<n>; with the
// floating footer a tenth row holds the footer, summing column 1. Every cell has its own record,
// every column its own width; the sort is on column 1.
struct ArrangedGrid {
  TAdvStringGrid grid;
  Snapshot start;
  bool footer;

  // Loaded: set up as a grid read from a form is, before anything is hidden.
  ArrangedGrid(bool Footer, const Arrangement& A, bool Loaded = false) : footer(Footer) {
    const int rows = Footer ? 10 : 9;
    grid.SetColCount(kCols);
    grid.SetRowCount(rows);
    const String titles[kCols] = {u"名前", u"値", u"記号", u"組", u"甲", u"乙"};
    start.cells.assign(static_cast<std::size_t>(rows), std::vector<String>(kCols));
    start.tags.assign(static_cast<std::size_t>(rows), std::vector<int>(kCols));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < kCols; ++c) {
        String text;
        if (r == 0) {
          text = titles[c];
        } else if (r <= 8) {
          const String n = IntToStr(r);
          const String row[kCols] = {u"r" + n, n, u"x" + n, r % 2 ? u"A" : u"B", u"y" + n, u"z" + n};
          text = row[c];
        }
        grid.SetCells(c, r, text);
        grid.CellProperties(c, r)->BorderWidth = Tag(c, r);
        start.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = Footer && r == rows - 1 ? String() : text;
        start.tags[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = Tag(c, r);
      }
    for (int c = 0; c < kCols; ++c) {
      grid.SetColWidths(c, 40 + 7 * c);
      start.widths.push_back(40 + 7 * c);
    }
    start.hidden.assign(kCols, false);
    if (Footer) {
      grid.FloatingFooter.SetVisible(true);
      grid.SetColumnCalcType(1, acSUM);
    }
    grid.SortSettings.Column = 1;
    start.sortColumn = 1;
    if (Loaded) grid.Loaded();
    for (int c : A.hiddenCols) {
      grid.HideColumn(c);
      start.hidden[static_cast<std::size_t>(c)] = true;
    }
    if (A.hideRows) grid.HideRows(3, 4);
  }

  // The grid after unhiding, read as a snapshot. The footer's row is read for its records only.
  Snapshot Read() {
    grid.UnHideRowsAll();
    Snapshot s;
    const int total = grid.GetAllColCount();
    for (int c = 0; c < total; ++c) s.hidden.push_back(grid.IsHiddenColumn(c));
    s.sortColumn = grid.SortSettings.Column;
    grid.UnHideColumnsAll();
    for (int c = 0; c < grid.ColCount(); ++c) s.widths.push_back(grid.ColWidths(c));
    for (int r = 0; r < grid.RowCount(); ++r) {
      s.cells.emplace_back();
      s.tags.emplace_back();
      for (int c = 0; c < total; ++c) {
        s.cells.back().push_back(footer && r == grid.RowCount() - 1 ? String() : grid.GridCells(c, r));
        s.tags.back().push_back(grid.HasCellProperties(c, r) ? grid.CellProperties(c, r)->BorderWidth : -1);
      }
      // Nothing is left beyond the real columns.
      for (int c = total; c < total + 2; ++c)
        EXPECT_EQ(grid.GridCells(c, r), u"") << "beyond the columns: column " << c << ", row " << r;
    }
    return s;
  }

  // With the footer: the sum of column 1 (wherever it went) counts all eight rows, hidden or not.
  void ExpectFooterSum(const Snapshot& S) {
    if (!footer) return;
    for (int c = 0; c < S.Cols(); ++c)
      if (S.cells[1][static_cast<std::size_t>(c)] == u"1") EXPECT_EQ(grid.Cells(c, grid.RowCount() - 1), u"36.00");
  }
};

void ExpectSame(const Snapshot& Got, const Snapshot& Want) {
  EXPECT_EQ(Got.hidden, Want.hidden);
  EXPECT_EQ(Got.widths, Want.widths);
  EXPECT_EQ(Got.sortColumn, Want.sortColumn);
  ASSERT_EQ(Got.cells.size(), Want.cells.size());
  for (std::size_t r = 0; r < Want.cells.size(); ++r)
    for (std::size_t c = 0; c < Want.cells[r].size() && c < Got.cells[r].size(); ++c) {
      EXPECT_EQ(Got.cells[r][c], Want.cells[r][c]) << "column " << c << ", row " << r;
      EXPECT_EQ(Got.tags[r][c], Want.tags[r][c]) << "record of column " << c << ", row " << r;
    }
}

bool IsHiddenRow(const Arrangement& A, int Row) { return A.hideRows && (Row == 3 || Row == 4); }

// Group(3) and UnGroup on the model: the shown data rows stand sorted by column 3, ties by the
// columns to its right; hidden rows stay where they were, in no group. The grouped column's
// records of the shown rows (fixed and footer rows included) went with the column.
Snapshot GroupedAndUngrouped(const Snapshot& Start, const Arrangement& A, bool Footer) {
  Snapshot s = Start;
  std::vector<int> shown;
  for (int r = 1; r <= 8; ++r)
    if (!IsHiddenRow(A, r)) shown.push_back(r);
  std::vector<int> order = shown;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (int c = 3; c < kCols; ++c) {
      const String& x = Start.cells[static_cast<std::size_t>(a)][static_cast<std::size_t>(c)];
      const String& y = Start.cells[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)];
      if (x != y) return x < y;
    }
    return false;
  });
  for (std::size_t i = 0; i < shown.size(); ++i) {
    s.cells[static_cast<std::size_t>(shown[i])] = Start.cells[static_cast<std::size_t>(order[i])];
    s.tags[static_cast<std::size_t>(shown[i])] = Start.tags[static_cast<std::size_t>(order[i])];
  }
  for (std::size_t r = 0; r < s.tags.size(); ++r)
    if (!IsHiddenRow(A, static_cast<int>(r))) s.tags[r][3] = -1;
  (void)Footer;
  s.sortColumn = 3;
  return s;
}

}  // namespace

TEST(GridHiddenArrangements, GroupAndUnGroupGiveBackEveryRowAndColumn) {
  for (const Arrangement& a : kArrangements)
    for (bool footer : {false, true}) {
      SCOPED_TRACE(std::string(a.name) + (footer ? ", footer" : ""));
      ArrangedGrid f(footer, a);
      f.grid.Group(3);
      ASSERT_EQ(f.grid.GroupColumn(), 3);
      // The groups read column 3: a header row for A and one for B, the column itself gone.
      EXPECT_EQ(f.grid.GetAllColCount(), kCols - 1);
      EXPECT_EQ(f.grid.Cells(1, 1), u"A");
      for (int c = 0; c < f.grid.GetAllColCount(); ++c)
        EXPECT_NE(f.grid.GridCells(c, 0), u"組") << c;
      f.grid.UnGroup();
      const Snapshot got = f.Read();
      ExpectSame(got, GroupedAndUngrouped(f.start, a, footer));
      f.ExpectFooterSum(got);
    }
}

// Hidden rows shown while the grid is grouped keep their own cell of the grouped column, whatever
// group they land in; UnGroup gives it back where the row stands. A grid freed while grouped
// frees the cells its hidden rows kept (the sanitizer build reports any left behind).
TEST(GridHiddenArrangements, HiddenRowsShownWhileGroupedAndAGridFreedGrouped) {
  const Arrangement& a = kArrangements[2];
  {
    ArrangedGrid f(false, a);
    f.grid.Group(3);
  }
  ArrangedGrid f(false, a);
  f.grid.Group(3);
  f.grid.UnHideRowsAll();
  EXPECT_EQ(f.grid.GetHiddenRowCount(), 0);
  f.grid.UnGroup();
  EXPECT_EQ(f.grid.RowCount(), 9);
  for (int r = 1; r < 9; ++r) EXPECT_NE(f.grid.Cells(3, r), u"") << r;
  // Rows 3 and 4 were in no group: they stand where they stood, with their own values.
  EXPECT_EQ(f.grid.Cells(0, 3), u"r3");
  EXPECT_EQ(f.grid.Cells(3, 3), u"A");
  EXPECT_EQ(f.grid.Cells(0, 4), u"r4");
  EXPECT_EQ(f.grid.Cells(3, 4), u"B");
}

// A hidden column can be grouped on: it leaves the grid hidden and comes back hidden, its width
// kept.
TEST(GridHiddenArrangements, GroupingOnAHiddenColumnBringsItBackHidden) {
  for (bool footer : {false, true}) {
    SCOPED_TRACE(footer ? "footer" : "no footer");
    const Arrangement a{"column 3 hidden", true, {3}};
    ArrangedGrid f(footer, a);
    f.grid.Group(3);
    EXPECT_EQ(f.grid.NumHiddenColumns(), 0);
    EXPECT_EQ(f.grid.ColCount(), kCols - 1);
    EXPECT_EQ(f.grid.Cells(1, 1), u"A");
    f.grid.UnGroup();
    EXPECT_TRUE(f.grid.IsHiddenColumn(3));
    const Snapshot got = f.Read();
    ExpectSame(got, GroupedAndUngrouped(f.start, a, footer));
    f.ExpectFooterSum(got);
  }
}

TEST(GridHiddenArrangements, InsertedAndRemovedColumnsTakeTheSortColumnAlong) {
  enum class Op { Insert, Remove };
  struct Case {
    const char* name;
    Op op;
    int at;  // real column; -1: the real column count
    int sortColumn;
  } cases[] = {
      {"insert after the last real column", Op::Insert, -1, 1},
      {"insert before the sort column", Op::Insert, 0, 3},
      {"insert after the sort column", Op::Insert, 4, 3},
      {"remove left of the sort column", Op::Remove, 1, 3},
      {"remove the sort column", Op::Remove, 3, 3},
      {"remove right of the sort column", Op::Remove, 4, 3},
  };
  for (const Case& k : cases)
    for (const Arrangement& a : kArrangements)
      for (bool footer : {false, true}) {
        SCOPED_TRACE(std::string(k.name) + ", " + a.name + (footer ? ", footer" : ""));
        ArrangedGrid f(footer, a);
        f.grid.SortSettings.Column = k.sortColumn;
        Snapshot want = f.start;
        want.sortColumn = k.sortColumn;
        const int at = k.at < 0 ? f.grid.ColCount() + f.grid.NumHiddenColumns() : k.at;
        if (k.op == Op::Insert) {
          f.grid.InsertCols(at, 1);
          want.InsertColumn(at, f.grid.DefaultColWidth());
        } else {
          f.grid.RemoveCols(at, 1);
          want.RemoveColumn(at);
        }
        const Snapshot got = f.Read();
        ExpectSame(got, want);
        f.ExpectFooterSum(got);
      }
}

TEST(GridHiddenArrangements, ColumnPositionsSavedAfterADragComeBackInAGridHiddenTheSameWay) {
  for (const Arrangement& a : kArrangements)
    for (bool footer : {false, true}) {
      SCOPED_TRACE(std::string(a.name) + (footer ? ", footer" : ""));
      TTempDir dir;
      auto keep = [&](TAdvStringGrid& g) {
        g.ColumnSize.Location = clIniFile;
        g.ColumnSize.Key = dir.File(u"grid.ini");
        g.ColumnSize.Section = u"Photos";
      };
      ArrangedGrid dragged(footer, a, true);
      keep(dragged.grid);
      // The last shown column dragged to display column 1, past any hidden column between.
      dragged.grid.MoveColumn(dragged.grid.ColCount() - 1, 1);
      dragged.grid.SaveColumnPositions();

      ArrangedGrid loaded(footer, a, true);
      keep(loaded.grid);
      loaded.grid.LoadColumnPositions();
      EXPECT_EQ(loaded.grid.ColumnOrder().GetAsCommaText(), dragged.grid.ColumnOrder().GetAsCommaText());
      const Snapshot want = dragged.Read();
      const Snapshot got = loaded.Read();
      ExpectSame(got, want);
      loaded.ExpectFooterSum(got);
      // The drag did move a column.
      EXPECT_NE(want.cells[1], loaded.start.cells[1]);
      // The store names every real column's place: a grid with nothing hidden takes the same
      // arrangement.
      ArrangedGrid plain(footer, kArrangements[0], true);
      keep(plain.grid);
      plain.grid.LoadColumnPositions();
      Snapshot shown = want;
      shown.hidden.assign(shown.hidden.size(), false);
      ExpectSame(plain.Read(), shown);
    }
}
