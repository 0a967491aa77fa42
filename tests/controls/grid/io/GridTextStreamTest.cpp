// The grid text stream: exact bytes written, round trips between grids, several grids in one
// stream, and hostile streams.
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/runtime/Streams.h"

#include <gtest/gtest.h>

namespace {
std::string Utf16(StringView Text) { return StringToUtf16LE(Text); }

void Size(TAdvStringGrid& Grid, int Cols, int Rows) {
  Grid.SetColCount(Cols);
  Grid.SetRowCount(Rows);
}
}  // namespace

TEST(GridTextStream, WritesSizeWidthsAndNonEmptyCellsAsUtf16Lines) {
  TAdvStringGrid g;
  Size(g, 2, 3);
  g.SetCells(1, 2, u"hi");
  TMemoryStream s;
  g.SaveToTextStream(s);
  EXPECT_EQ(s.Data(), Utf16(u"2,3\r\ncw 0,64\r\ncw 1,64\r\n1,2,hi\r\n"));
}

TEST(GridTextStream, CopiesCellsAndWidthsToAnotherGrid) {
  TAdvStringGrid a, b;
  Size(a, 3, 4);
  a.SetColWidths(2, 100);
  a.SetCells(0, 0, u"x");
  a.SetCells(2, 3, u"写真");
  TMemoryStream s;
  a.SaveToTextStream(s);
  s.SetPosition(0);
  b.SetCells(1, 1, u"kept");
  b.LoadFromTextStream(s);
  EXPECT_EQ(b.ColCount(), 3);
  EXPECT_EQ(b.RowCount(), 4);
  EXPECT_EQ(b.ColWidths(2), 100);
  EXPECT_EQ(b.Cells(0, 0), u"x");
  EXPECT_EQ(b.Cells(2, 3), u"写真");
  EXPECT_EQ(b.Cells(1, 1), u"kept");  // empty cells are not written, so not cleared
}

TEST(GridTextStream, TwoGridsInOneStreamLoadOneAfterTheOther) {
  TAdvStringGrid a, b, c, d;
  Size(a, 2, 2);
  a.SetCells(1, 1, u"first");
  Size(b, 3, 2);
  b.SetCells(2, 0, u"second");
  TMemoryStream s;
  a.SaveToTextStream(s);
  b.SaveToTextStream(s);
  s.SetPosition(0);
  c.LoadFromTextStream(s);
  EXPECT_EQ(c.ColCount(), 2);
  EXPECT_EQ(c.Cells(1, 1), u"first");
  String next;
  const std::int64_t at = s.Position();
  TAdvStringGrid::ReadStreamLine(s, next);
  EXPECT_EQ(next, u"3,2");
  s.SetPosition(at);
  d.LoadFromTextStream(s);
  EXPECT_EQ(d.ColCount(), 3);
  EXPECT_EQ(d.Cells(2, 0), u"second");
  EXPECT_EQ(d.Cells(1, 1), u"");
}

TEST(GridTextStream, LineBreaksSurviveWithMultilineCellsOnly) {
  for (bool multi : {true, false}) {
    SCOPED_TRACE(multi);
    TAdvStringGrid a, b;
    Size(a, 1, 1);
    a.SetCells(0, 0, u"one\r\ntwo");
    TMemoryStream s;
    a.SaveToTextStream(s);
    s.SetPosition(0);
    b.Multilinecells = multi;
    b.LoadFromTextStream(s);
    EXPECT_EQ(b.Cells(0, 0), multi ? u"one\r\ntwo" : u"one");
  }
}

TEST(GridTextStream, HostileStreams) {
  struct Case {
    const char* name;
    std::string bytes;
    bool raises;
  } cases[] = {
      {"a cell outside the grid is skipped", Utf16(u"2,2\r\ncw 0,64\r\ncw 1,64\r\n5,0,x\r\n0,9,y\r\n-1,0,z\r\n"), false},
      {"a width index outside the grid is skipped", Utf16(u"1,1\r\ncw 0,64\r\ncw 7,10\r\ncw -1,10\r\n"), false},
      {"a huge width is skipped", Utf16(u"1,1\r\ncw 0,2000000000\r\n"), false},
      {"a CR at the very end", Utf16(u"1,1\r\ncw 0,64\r"), false},
      {"an odd byte at the end", Utf16(u"1,1\r\ncw 0,64\r\n") + "\x30", false},
      {"a malformed header", Utf16(u"x,1\r\n"), true},
      {"a malformed width", Utf16(u"1,1\r\ncw 0,wide\r\n"), true},
      {"more columns than the stream could list", Utf16(u"2000000000,1\r\n"), true},
      {"negative counts", Utf16(u"-4,1\r\ncw 0,64\r\n"), true},
      {"more rows than allowed", Utf16(u"1,2000000000\r\n"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAdvStringGrid g;
    TMemoryStream s(c.bytes);
    if (c.raises) {
      EXPECT_THROW(g.LoadFromTextStream(s), Exception);
    } else {
      EXPECT_NO_THROW(g.LoadFromTextStream(s));
      EXPECT_LE(g.ColCount(), 2);
      EXPECT_LE(g.RowCount(), 2);
      EXPECT_EQ(g.ColWidths(0), 64);
    }
  }
}

TEST(GridTextStream, ACrAtTheEndIsNotReadPast) {
  TMemoryStream s(Utf16(u"ab\r"));
  String line;
  EXPECT_EQ(TAdvStringGrid::ReadStreamLine(s, line), 2);
  EXPECT_EQ(line, u"ab");
  EXPECT_EQ(s.Position(), s.Size());
}

// The loaded cells are summed again into a floating footer's calculated column.
TEST(GridTextStream, ALoadRecalculatesTheFooter) {
  TAdvStringGrid a, b;
  Size(a, 2, 4);
  a.SetCells(1, 1, u"4");
  a.SetCells(1, 2, u"6");
  TMemoryStream s;
  a.SaveToTextStream(s);
  s.SetPosition(0);
  Size(b, 2, 4);
  b.FloatingFooter.SetVisible(true);
  b.SetColumnCalcType(1, acSUM);
  b.LoadFromTextStream(s);
  EXPECT_EQ(b.Cells(1, 3), u"10.00");
}
