// The grid text stream: exact bytes written, round trips between grids, several grids in one
// stream, and hostile streams.
#include "controls/grid/cells/CellGraphic.h"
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

// A header and one width line per column, as a grid of that size writes them with no cell.
std::string EmptyGridStream(int Cols, int Rows) {
  String text = IntToStr(Cols) + u"," + IntToStr(Rows) + u"\r\n";
  for (int c = 0; c < Cols; ++c) text += u"cw " + IntToStr(c) + u",64\r\n";
  return Utf16(text);
}

// Every column is listed, so the counts pass one by one; their product is what the stream
// cannot back. A refused header leaves the grid as it was.
TEST(GridTextStream, AnAreaTheStreamCannotBackIsRefused) {
  struct Case {
    int cols, rows;
    bool raises;
  } cases[] = {
      {3000, 1048576, true},    // 64 KB for 3.1 * 10^9 cells
      {100000, 1048576, true},  // 2.6 MB for 10^11 cells
      {16, 1048576, false},     // 2^24 cells may always be had
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
    TAdvStringGrid g;
    Size(g, 3, 4);
    g.SetCells(1, 1, u"kept");
    TMemoryStream s(EmptyGridStream(c.cols, c.rows));
    if (c.raises) {
      EXPECT_THROW(g.LoadFromTextStream(s), EAdvGridError);
      EXPECT_EQ(g.ColCount(), 3);
      EXPECT_EQ(g.RowCount(), 4);
    } else {
      EXPECT_NO_THROW(g.LoadFromTextStream(s));
      EXPECT_EQ(g.ColCount(), c.cols);
      EXPECT_EQ(g.RowCount(), c.rows);
    }
    EXPECT_EQ(g.Cells(1, 1), u"kept");
  }
}

// Counts the cells a save asks for.
struct TCountingGrid : TAdvStringGrid {
  long long asked = 0;
  void GetCellSaveText(int ACol, int ARow, String& Value) override {
    ++asked;
    TAdvStringGrid::GetCellSaveText(ACol, ARow, Value);
  }
};

// A save asks the cells the grid holds (texts, the cells of a merged block, a check box without
// text), not every cell of its area, and writes what asking every cell writes.
TEST(GridTextStream, SavingAsksOnlyTheStoredCells) {
  TCountingGrid g;
  Size(g, 400, 500);
  g.SetCells(3, 1, u"a");
  g.SetCells(399, 499, u"z");
  g.SetCells(0, 0, u"fixed");
  g.SetCells(5, 7, u"merged");
  g.MergeCells(5, 7, 2, 2);
  auto* check = new TCellGraphic();
  check->CellType = ctCheckBox;
  check->CellBoolean = true;
  g.SetGraphicObjects(8, 2, check);
  TMemoryStream stored;
  g.SaveToTextStream(stored);
  EXPECT_LE(g.asked, 9);
  // A save hook may give any cell a text, so with one every cell is asked.
  g.asked = 0;
  g.OnSaveCell = [](TAdvStringGrid*, int, int, String&) {};
  TMemoryStream every;
  g.SaveToTextStream(every);
  EXPECT_GE(g.asked, 400 * 499);
  EXPECT_EQ(stored.Data(), every.Data());
  const std::string cells = stored.Data().substr(EmptyGridStream(400, 500).size());
  EXPECT_NE(cells.find(Utf16(u"3,1,a\r\n")), std::string::npos);
  EXPECT_NE(cells.find(Utf16(u"6,8,merged\r\n")), std::string::npos);
  EXPECT_NE(cells.find(Utf16(u"8,2,Y\r\n")), std::string::npos);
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
