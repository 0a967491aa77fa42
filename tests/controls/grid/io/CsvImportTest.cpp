// CSV files into the grid: the file line reader, the text's encoding, delimiter detection,
// quoted fields and the row limit.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/io/FileLineReader.h"
#include "platform/runtime/Streams.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A grid of one column and one row, loaded from Bytes.
void LoadCsv(TAdvStringGrid& Grid, std::string Bytes, int MaxRows = 0) {
  // Shrinking to one cell first means that larger counts seen afterwards come from the load. The
  // false below replaces instead of appending, and a MaxRows of 0 sets no limit.
  Grid.SetColCount(1);
  Grid.SetRowCount(1);
  TMemoryStream s(std::move(Bytes));
  Grid.LoadFromCSVStream(s, false, MaxRows);
}
}  // namespace

TEST(FileLineReader, ReadsLinesInOrderThenStopsAtEof) {
  TFileStringList empty;
  empty.Reset();
  EXPECT_TRUE(empty.Eof());
  String line = u"kept";
  // A read past the end raises before it touches the caller's string, which is why line still
  // holds its old text.
  EXPECT_THROW(empty.ReadLn(line), EListError);
  EXPECT_EQ(line, u"kept");

  TFileStringList list;
  list.SetText(u"one\r\ntwo\nthree");
  list.Reset();
  for (const char16_t* want : {u"one", u"two", u"three"}) {
    ASSERT_FALSE(list.Eof());
    list.ReadLn(line);
    EXPECT_EQ(line, want);
  }
  EXPECT_TRUE(list.Eof());
  EXPECT_THROW(list.ReadLn(line), EListError);
  // Reset goes back to the first line, so the same list can be read again.
  list.Reset();
  EXPECT_FALSE(list.Eof());
}

TEST(FileLineReader, LinesEndAtCrLfOrCrLfAndKeepTheirEmptyLines) {
  // A line break ends a line and does not open a new one, so a CR LF alone is one empty line and
  // the fourth text has three lines, not four. LF followed by CR is no pair: it counts as two
  // breaks and gives two empty lines.
  struct Case {
    const char16_t* text;
    std::vector<String> lines;
  } cases[] = {
      {u"", {}},
      {u"\r\n", {u""}},
      {u"a\rb\n\nc", {u"a", u"b", u"", u"c"}},
      {u"a\r\n\r\nb\r\n", {u"a", u"", u"b"}},
      {u"\n\r写真", {u"", u"", u"写真"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    TFileStringList list;
    list.SetText(c.text);
    std::vector<String> lines;
    while (!list.Eof()) lines.emplace_back(list.ReadLn());
    EXPECT_EQ(lines, c.lines);
    ASSERT_EQ(list.Count(), static_cast<int>(c.lines.size()));
    // An empty text has no last line to compare, but index 0 must still raise below.
    if (!c.lines.empty()) {
      EXPECT_EQ(String(list[list.Count() - 1]), c.lines.back());
    }
    EXPECT_THROW(list[list.Count()], EListError);
  }
}

TEST(FileLineReader, DecodesByteOrderMarkThenUtf8ThenCp932) {
  // A byte order mark decides first. Without one the bytes are tried as UTF-8, and CP932 is the
  // fallback: 8E and 82 cannot start a UTF-8 character, so those two texts can only be read that
  // way.
  struct Case {
    const char* name;
    std::string bytes;
    String text;
  } cases[] = {
      {"UTF-8 with BOM", "\xEF\xBB\xBF\xE5\x86\x99\xE7\x9C\x9F", u"写真"},
      {"UTF-16LE with BOM", std::string("\xFF\xFE\x99\x51\x1F\x77", 6), u"写真"},
      {"UTF-16BE with BOM", std::string("\xFE\xFF\x51\x99\x77\x1F", 6), u"写真"},
      {"UTF-8 without BOM", "\xE5\x86\x99\xE7\x9C\x9F", u"写真"},
      {"CP932", "\x8E\xCA\x90\x5E", u"写真"},
      {"CP932 kana that is no UTF-8", "a\x82\xA0", u"aあ"},
      {"plain ASCII", "a;b", u"a;b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeImportedText(c.bytes), c.text);
  }
}

TEST(CsvImport, DetectsTheDelimiterFromTheFirstTwoLines) {
  // In the third case two bars beat one comma. In the fourth, comma and semicolon occur once on
  // each line, and the comma wins as the earlier candidate. With no candidate the result is 0.
  struct Case {
    const char* name;
    String l1, l2;
    char16_t want;
  } cases[] = {
      {"same count of semicolons", u"a;b;c", u"1;2;3", u';'},
      {"counts differ: the most frequent wins", u"x,y", u"\"p,q\",c", u','},
      {"one line: its most frequent candidate", u"a|b|c,d", u"", u'|'},
      {"ties keep the earlier candidate", u"a,b;c", u"1,2;3", u','},
      {"tab", u"a\tb", u"1\t2", u'\t'},
      {"no candidate at all", u"abc", u"def", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TAdvStringGrid::DetectDelimiter(c.l1, c.l2), c.want);
  }
}

TEST(CsvImport, SplitsFieldsAndGrowsTheGrid) {
  TAdvStringGrid g;
  LoadCsv(g, "a;b;c\r\n1;2;3\r\n");
  EXPECT_EQ(g.ColCount(), 3);
  // The line break after the last line adds no third row.
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Cells(1, 1), u"2");
  EXPECT_EQ(g.Cells(2, 0), u"c");
  // The detected semicolon serves this load only. The property stays 0, so the next file is
  // detected afresh.
  EXPECT_EQ(g.Delimiter, 0);
}

TEST(CsvImport, QuotedFields) {
  struct Case {
    const char* name;
    // The literal with \x0B is written in two pieces because the b after it would otherwise be
    // read as one more hex digit.
    std::string csv;
    // For the unterminated quote, abc is dropped and its field left empty, then reading resumes
    // after the next delimiter, so d lands in column 1 of the same row.
    int col, row;
    String want;
  } cases[] = {
      {"a delimiter inside quotes", "x,y\r\n\"p,q\",c\r\n", 0, 1, u"p,q"},
      {"the field after a quoted one", "x,y\r\n\"p,q\",c\r\n", 1, 1, u"c"},
      {"doubled quotes", "\"say \"\"hi\"\"\",x", 0, 0, u"say \"hi\""},
      {"a quoted last field", "a,\"b,c\"", 1, 0, u"b,c"},
      {"leading blanks", "a,  b,c", 1, 0, u"b"},
      {"#11 is a line break", "a\x0B" "b,c", 0, 0, u"a\r\nb"},
      {"an unterminated quoted field is empty", "\"abc,d\r\n1,2", 0, 0, u""},
      {"parsing goes on after an unterminated field", "\"abc,d\r\n1,2", 1, 0, u"d"},
      {"UTF-8 text", "\xE5\x86\x99,\xE7\x9C\x9F", 1, 0, u"真"},
      {"CP932 text", "\x8E\xCA,\x90\x5E", 0, 0, u"写"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAdvStringGrid g;
    LoadCsv(g, c.csv);
    EXPECT_EQ(g.Cells(c.col, c.row), c.want);
  }
}

TEST(CsvImport, ATrailingDelimiterAddsNoField) {
  TAdvStringGrid g;
  LoadCsv(g, "a,b,\r\nc,d,\r\n");
  // Each line ends in a comma, yet a and b make two columns, not three.
  EXPECT_EQ(g.ColCount(), 2);
}

TEST(CsvImport, MaxRowsLimitsTheLinesRead) {
  TAdvStringGrid g;
  LoadCsv(g, "1,a\r\n2,b\r\n3,c\r\n4,d\r\n5,e\r\n", 2);
  // Five lines are offered and two are taken, so the last row holds 2.
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Cells(0, 1), u"2");
}

TEST(CsvImport, AnEmptyStreamRaisesAndAnEmptyFileChangesNothing) {
  TAdvStringGrid g;
  g.SetCells(0, 0, u"kept");
  TMemoryStream empty;
  // An empty stream raises with this exact message, while an empty file given by name returns
  // quietly and leaves the cells alone. A missing file raises as well.
  try {
    g.LoadFromCSVStream(empty, false, 0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"File is empty");
  }
  TTempDir dir;
  WriteTestFile(dir.File(u"empty.csv"), "");
  g.LoadFromCSV(dir.File(u"empty.csv"));
  EXPECT_EQ(g.Cells(0, 0), u"kept");
  EXPECT_THROW(g.LoadFromCSV(dir.File(u"missing.csv")), EFOpenError);
}

TEST(CsvImport, AppendAddsRowsAfterTheLastAndFiresLoadCellAndProgress) {
  TAdvStringGrid g;
  LoadCsv(g, "a,b\r\n");
  std::vector<int> progress;
  g.OnFileProgress = [&](TAdvStringGrid*, int p) { progress.push_back(p); };
  // The handler gets the text by reference and may change it before it is stored. It is set after
  // the first load, so a stays plain while f becomes <f>.
  g.OnLoadCell = [](TAdvStringGrid*, int, int, String& v) { v = u"<" + v + u">"; };
  TMemoryStream s(std::string("c,d\r\ne,f\r\n"));
  g.LoadFromCSVStream(s, true, 0);
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.Cells(0, 0), u"a");
  EXPECT_EQ(g.Cells(1, 2), u"<f>");
  // The two lines are equally long, so progress is reported as 50 after the first and 100 after
  // the second.
  EXPECT_EQ(progress, (std::vector<int>{50, 100}));
}

TEST(CsvImport, ALongLineWithManyFieldsLoadsWhole) {
  std::string line;
  // 20000 quoted fields and one plain one give 20001 columns, the last at index 20000, from a
  // single line of 80003 characters.
  for (int i = 0; i < 20000; ++i) line += "\"x\",";
  line += "end";
  TAdvStringGrid g;
  LoadCsv(g, line);
  EXPECT_EQ(g.ColCount(), 20001);
  EXPECT_EQ(g.Cells(19999, 0), u"x");
  EXPECT_EQ(g.Cells(20000, 0), u"end");
}

// Rows appended to a grid with a floating footer go before the footer row, which keeps its texts
// (a calculated column is summed again over the new rows); the largest row count follows.
TEST(CsvImport, AppendGoesBeforeAFloatingFooterRow) {
  TAdvStringGrid g;
  g.SetColCount(2);
  g.SetRowCount(3);
  g.SetCells(0, 1, u"1");
  g.SetCells(0, 2, u"合計");
  // The last row, index 2, now acts as the footer. The two appended lines go in at 2 and 3 and
  // push it to 4.
  g.FloatingFooter.SetVisible(true);
  g.SetColumnCalcType(1, acSUM);
  g.SetCells(1, 1, u"5");
  TMemoryStream s(std::string("a,2\r\nb,3\r\n"));
  g.LoadFromCSVStream(s, true, 0);
  std::vector<String> first, second;
  for (int r = 0; r < g.RowCount(); ++r) first.push_back(g.Cells(0, r)), second.push_back(g.Cells(1, r));
  EXPECT_EQ(first, (std::vector<String>{u"", u"1", u"a", u"b", u"合計"}));
  // Column 1 sums the old 5 and the appended 2 and 3, shown with two decimals.
  EXPECT_EQ(second.back(), u"10.00");
  EXPECT_EQ(g.LargestRowCount(), 5);
}

namespace {
// A grid that takes every loaded text itself before storing it.
class TLoadWatchingGrid : public TAdvStringGrid {
public:
  std::vector<String> loaded;
  void SetCellLoadText(int ACol, int ARow, const String& Value) override {
    loaded.push_back(Value);
    // The list records the text as it arrived and the base class stores it with a mark, so the
    // test can tell that the override's value is the one kept.
    TAdvStringGrid::SetCellLoadText(ACol, ARow, Value + u"!");
  }
};
}  // namespace

TEST(CsvImport, EveryFieldReachesTheLoadHookOfADescendantAndTheRowsFitTheLines) {
  TLoadWatchingGrid g;
  LoadCsv(g, "a,\"b,c\"\r\n写真,\r\nd\r\n");
  // Three lines give four calls: the comma inside quotes splits nothing, and the one that ends the
  // second line brings no empty field.
  EXPECT_EQ(g.loaded, (std::vector<String>{u"a", u"b,c", u"写真", u"d"}));
  EXPECT_EQ(g.Cells(1, 0), u"b,c!");
  EXPECT_EQ(g.Cells(0, 2), u"d!");
  EXPECT_EQ(g.RowCount(), 3);
  // The same text in a grid without the override must give the same cells and rows, only without
  // the mark.
  TAdvStringGrid plain;
  LoadCsv(plain, "a,\"b,c\"\r\n写真,\r\nd\r\n");
  EXPECT_EQ(plain.Cells(1, 0), u"b,c");
  EXPECT_EQ(plain.Cells(0, 1), u"写真");
  EXPECT_EQ(plain.RowCount(), 3);
}
