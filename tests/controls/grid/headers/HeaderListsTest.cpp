// Header lists, search highlighting and the merging of listed columns.
#include "controls/grid/core/AdvStringGrid.h"

#include <gtest/gtest.h>

TEST(HeaderLists, ColumnAndRowHeaders) {
  TAdvStringGrid g;
  for (int c = 0; c < 5; ++c) g.SetCells(c, 0, u"old");
  TStringList lines;
  lines.Add(u"a");
  lines.Add(u"two\\nlines");
  lines.Add(u"c");
  g.SetColumnHeaders(lines);
  EXPECT_EQ(g.Cells(0, 0), u"a");
  EXPECT_EQ(g.Cells(1, 0), u"two\rlines");
  EXPECT_EQ(g.Cells(3, 0) + g.Cells(4, 0), u"");
  g.ColumnHeaders().SetString(2, u"changed");
  EXPECT_EQ(g.Cells(2, 0), u"changed");

  // At run time the row headers do not clear column 0 first; while designing they do.
  for (bool designing : {false, true}) {
    TAdvStringGrid h;
    h.Designing = designing;
    h.SetCells(0, 3, u"kept");
    TStringList rows;
    rows.Add(u"r0");
    h.SetRowHeaders(rows);
    EXPECT_EQ(h.Cells(0, 0), u"r0");
    EXPECT_EQ(h.Cells(0, 3), designing ? u"" : u"kept");
  }
}

TEST(Highlighting, RoundTripAndUntouchedCells) {
  TAdvStringGrid g;
  g.SetCells(2, 0, u"xABy");  // fixed row: left alone unless AllCells
  g.SetCells(2, 1, u"xABy");
  g.SetCells(2, 2, u"<b>ab</b>");
  g.SetCells(2, 3, u"Tom &amp; Jerry");
  g.HighlightInColumn(false, false, u"ab", 2);
  EXPECT_EQ(g.Cells(2, 0), u"xABy");
  EXPECT_EQ(g.Cells(2, 1), u"x<hi>AB</hi>y");
  EXPECT_EQ(g.Cells(2, 2), u"&lt;b&gt;<hi>ab</hi>&lt;/b&gt;");
  // No match: the text is not rewritten, so its entity survives the round trip.
  EXPECT_EQ(g.Cells(2, 3), u"Tom &amp; Jerry");
  g.UnHighlightInColumn(false, 2);
  EXPECT_EQ(g.Cells(2, 1), u"xABy");
  EXPECT_EQ(g.Cells(2, 2), u"<b>ab</b>");
  EXPECT_EQ(g.Cells(2, 3), u"Tom &amp; Jerry");

  g.HighlightInGrid(true, true, u"AB");
  EXPECT_EQ(g.Cells(2, 0), u"x<hi>AB</hi>y");
  EXPECT_EQ(g.Cells(2, 2), u"<b>ab</b>");
  g.UnHighlightInGrid(true);
  EXPECT_EQ(g.Cells(2, 0), u"xABy");
}

TEST(MergeColumnList, ChangeMergesListedColumns) {
  TAdvStringGrid g;
  g.SetRowCount(6);
  const char16_t* a[] = {u"x", u"x", u"x", u"y", u"y"};
  const char16_t* b[] = {u"1", u"1", u"2", u"2", u"2"};
  for (int r = 1; r <= 5; ++r) {
    g.SetCells(1, r, a[r - 1]);
    g.SetCells(2, r, b[r - 1]);
  }
  g.MergeColumnList().Add(1);
  EXPECT_EQ(g.GetCellSpan(1, 1), (TGridSpan{0, 2}));
  g.MergeColumnList().Add(2);
  // Column 2 merges only inside column 1's blocks: rows 1-2 and 4-5, not 3 with 4.
  EXPECT_EQ(g.GetCellSpan(2, 1), (TGridSpan{0, 1}));
  EXPECT_FALSE(g.IsMergedCell(2, 3));
  EXPECT_EQ(g.GetCellSpan(2, 4), (TGridSpan{0, 1}));
}
