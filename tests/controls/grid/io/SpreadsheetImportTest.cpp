// Spreadsheet files into the grid through the spreadsheet server: binary and zipped XML
// workbooks made here, sheets by name and the active one, the used range after the fixed rows
// and columns, a single used cell, the Part's messages, and hostile workbooks refused whole.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/io/WorkbookFiles.h"
#include "platform/automation/Spreadsheet.h"
#include "platform/automation/Spreadsheet_p.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace workbook_files;

namespace {
enum class TFormat { Xls, Xlsx };

// Two sheets: "Sheet1" uses B3:D5 (B3 "b3", C4 "日本", D5 7.5), "Other" uses C7 alone.
std::string TwoSheetBook(TFormat Format, int Active) {
  if (Format == TFormat::Xls)
    return XlsFile({{u"Sheet1", {{2, 1, u"b3"}, {3, 2, u"日本"}, {4, 3, 7.5}}}, {u"Other", {{6, 2, 42.0}}}}, Active);
  return ZipFile(XlsxEntries(
      {{"Sheet1", "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>0</v></c></row><row r=\"4\"><c r=\"C4\" t=\"s\"><v>1</v></c></row>"
                  "<row r=\"5\"><c r=\"D5\"><v>7.5</v></c></row>"},
       {"Other", "<row r=\"7\"><c r=\"C7\"><v>42</v></c></row>"}},
      {"b3", "日本"}, Active));
}

String Write(TTempDir& Dir, const char16_t* Name, const std::string& Bytes) {
  const String path = Dir.File(Name);
  WriteTestFile(path, Bytes);
  return path;
}

// A grid with one fixed column and row and texts in its cells.
void Prepare(TAdvStringGrid& Grid) {
  Grid.SetColCount(6);
  Grid.SetRowCount(6);
  Grid.SetFixedCols(1);
  Grid.SetFixedRows(1);
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) Grid.SetCells(c, r, u"old");
}

String MessageOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(no exception)";
}
}  // namespace

class SpreadsheetFormats : public testing::TestWithParam<TFormat> {};
INSTANTIATE_TEST_SUITE_P(Both, SpreadsheetFormats, testing::Values(TFormat::Xls, TFormat::Xlsx));

TEST_P(SpreadsheetFormats, UsedRangeLandsAfterTheFixedCellsOrAtTheOrigin) {
  TTempDir dir;
  const String file = Write(dir, GetParam() == TFormat::Xls ? u"book.xls" : u"book.xlsx", TwoSheetBook(GetParam(), 0));
  struct Case {
    bool saveFixed;
    int cols, rows, c0, r0;
  } cases[] = {{false, 4, 4, 1, 1}, {true, 3, 3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saveFixed);
    TAdvStringGrid g;
    Prepare(g);
    g.SaveFixedCells = c.saveFixed;
    g.LoadFromXLSSheet(file, u"Sheet1");
    EXPECT_EQ(g.ColCount(), c.cols);
    EXPECT_EQ(g.RowCount(), c.rows);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.Cells(c.c0, c.r0), u"b3");
    EXPECT_EQ(g.Cells(c.c0 + 1, c.r0 + 1), u"日本");
    EXPECT_EQ(g.Cells(c.c0 + 2, c.r0 + 2), u"7.5");
    // Empty cells of the range clear what the grid held.
    EXPECT_EQ(g.Cells(c.c0 + 1, c.r0), u"");
    EXPECT_EQ(g.Cells(c.c0 + 2, c.r0 + 1), u"");
  }
}

TEST_P(SpreadsheetFormats, SingleCellSheetByNameAndTheActiveSheet) {
  TTempDir dir;
  for (int active : {0, 1}) {
    const String file = Write(dir, GetParam() == TFormat::Xls ? u"book.xls" : u"book.xlsx", TwoSheetBook(GetParam(), active));
    TAdvStringGrid g;
    Prepare(g);
    g.SaveFixedCells = false;
    g.LoadFromXLSSheet(file, active ? u"" : u"Other");
    // C7 alone: stored at the first data cell; the grid keeps its size.
    EXPECT_EQ(g.ColCount(), 2);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Cells(1, 1), u"42");
    TAdvStringGrid first;
    Prepare(first);
    first.SaveFixedCells = false;
    first.LoadFromXLS(file);
    EXPECT_EQ(first.Cells(1, 1), active ? u"42" : u"b3");
  }
}

TEST_P(SpreadsheetFormats, MissingSheetAndUnreadableFilesRaiseTheirMessages) {
  TTempDir dir;
  const String file = Write(dir, GetParam() == TFormat::Xls ? u"book.xls" : u"book.xlsx", TwoSheetBook(GetParam(), 0));
  TAdvStringGrid g;
  Prepare(g);
  EXPECT_EQ(MessageOf([&] { g.LoadFromXLSSheet(file, u"Nope"); }), u"Excel worksheet Nope not found");
  EXPECT_EQ(g.ColCount(), 6);
  EXPECT_EQ(g.Cells(1, 1), u"old");
  const String junk = Write(dir, u"junk.xls", std::string(GetParam() == TFormat::Xls ? "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1junk" : "PK\3\4junk"));
  EXPECT_EQ(MessageOf([&] { g.LoadFromXLS(junk); }),
            u"ブック「" + junk + u"」を開けませんでした。表計算のファイル（.xls、.xlsx）でないか、壊れています。");
  EXPECT_EQ(g.Cells(1, 1), u"old");
}

// A value that cannot be read stops the load with the Part's message; the cells before it stay.
TEST(SpreadsheetImport, AnUnreadableValueRaisesIncorrectFileAndKeepsEarlierCells) {
  TTempDir dir;
  const std::string longText(40000, 'x');
  struct Case {
    const char* name;
    std::string sheet;
    std::vector<std::string> strings;
  } cases[] = {
      {"shared string past the table", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a</v></c><c r=\"B1\" t=\"s\"><v>9</v></c></row>", {"x"}},
      {"number that is none", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a</v></c><c r=\"B1\"><v>1e</v></c></row>", {}},
      {"text beyond a cell's length", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>", {longText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const String file = Write(dir, u"bad.xlsx", ZipFile(XlsxEntries({{"S", c.sheet}}, c.strings)));
    TAdvStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    g.SetCells(1, 0, u"old");
    EXPECT_EQ(MessageOf([&] { g.LoadFromXLS(file); }), u"Incorrect XLS file");
    EXPECT_EQ(g.Cells(0, 0), u"a");
    EXPECT_EQ(g.Cells(1, 0), u"old");
  }
  // A single used cell that cannot be read.
  const String single = Write(dir, u"one.xlsx", ZipFile(XlsxEntries({{"S", "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>5</v></c></row>"}}, {})));
  TAdvStringGrid g;
  EXPECT_EQ(MessageOf([&] { g.LoadFromXLS(single); }), u"Incorrect XLS file");
}

// A range reaching column AB is read with two-letter columns; an error value keeps the cell.
TEST(SpreadsheetImport, TwoLetterColumnsAndErrorValues) {
  TTempDir dir;
  const String file = Write(dir, u"wide.xlsx",
                            ZipFile(XlsxEntries({{"S", "<row r=\"1\"><c r=\"A1\" t=\"e\"><v>#DIV/0!</v></c>"
                                                       "<c r=\"AB1\" t=\"inlineStr\"><is><t>ab</t></is></c></row>"}},
                                                {})));
  TAdvStringGrid g;
  g.SetCells(0, 0, u"kept");
  g.LoadFromXLS(file);
  EXPECT_EQ(g.ColCount(), 28);
  EXPECT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.Cells(27, 0), u"ab");
  EXPECT_EQ(g.Cells(0, 0), u"kept");
}

// Workbooks that would cost far more than their size are refused before a cell changes.
TEST(SpreadsheetImport, HostileWorkbooksAreRefusedWhole) {
  TTempDir dir;
  std::string manyRefs = "<row r=\"1\">";
  for (int i = 1; i <= 200; ++i) manyRefs += "<c r=\"" + StringToUtf8(ColumnLetters(i)) + "1\" t=\"s\"><v>0</v></c>";
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"binary sheet declaring every row and column", XlsFile({{u"S", {{0, 0, 1.0}}, 65536, 256}})},
      {"binary sheet declaring them where only its offset leads", XlsFile({{u"S", {{0, 0, 1.0}}, 0, 0, true}})},
      {"zipped sheet from the first to the last cell",
       ZipFile(XlsxEntries({{"S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>"}}, {}))},
      {"part unpacking far beyond its packed size",
       ZipFile({{"xl/workbook.xml", std::string(8 << 20, ' '), 0, true}, {"xl/_rels/workbook.xml.rels", "<x/>"}})},
      {"one long text in many cells", ZipFile(XlsxEntries({{"S", manyRefs + "</row>"}}, {std::string(30000, 'y')}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const String file = Write(dir, u"big.xlsx", c.bytes);
    TAdvStringGrid g;
    g.SetCells(0, 0, u"kept");
    const String message = MessageOf([&] { g.LoadFromXLS(file); });
    EXPECT_NE(message.find(u"大きすぎる"), String::npos) << StringToUtf8(message);
    EXPECT_EQ(g.Cells(0, 0), u"kept");
    EXPECT_EQ(g.ColCount(), 5);
  }
}

TEST(SpreadsheetServer, AnswersOnlyItsIdentifierAndNeverSaves) {
  EXPECT_TRUE(CreateSpreadsheetObject(u"Excel.Application"));
  EXPECT_FALSE(CreateSpreadsheetObject(u"word.application"));
  TTempDir dir;
  const String file = Write(dir, u"b.xls", TwoSheetBook(TFormat::Xls, 0));
  auto app = CreateSpreadsheetObject(u"excel.application");
  TWorkbook& book = app->OpenWorkbook(file);
  EXPECT_EQ(book.SheetCount(), 2);
  EXPECT_EQ(book.Sheet(1).UsedRangeAddress(), u"$B$3:$D$5");
  EXPECT_EQ(book.Sheet(2).UsedRangeAddress(), u"$C$7");
  EXPECT_THROW(book.Close(true), EOleException);
  app->Quit();
  EXPECT_EQ(ColumnLetters(28), u"AB");
}

// The scan ahead of the binary reader finds what a sheet declares wherever the reader would
// look: through the sheets' recorded offsets, not only front to back.
TEST(SpreadsheetServer, TheBinaryScanFollowsTheSheetOffsets) {
  struct Case {
    const char* name;
    TXlsSheet sheet;
    std::int64_t cells;
  } cases[] = {
      {"plain", {u"S", {{4, 2, 1.0}}}, 5 * 3},
      {"declared", {u"S", {{0, 0, 1.0}}, 300, 20}, 300 * 20},
      {"reached only by the offset", {u"S", {{0, 0, 1.0}}, 0, 0, true}, 65536 * 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TXlsOutline outline;
    ASSERT_TRUE(ScanXlsOutline(XlsFile({c.sheet}), outline));
    EXPECT_EQ(outline.LargestSheetCells, c.cells);
  }
  TXlsOutline outline;
  EXPECT_FALSE(ScanXlsOutline(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'), outline));
  EXPECT_EQ(ColumnLetters(703), u"AAA");

  // A file cut short anywhere, also inside a sector of its tables, is scanned within its bytes.
  const std::string whole = XlsFile({{u"S", {{4, 2, 1.0}}}});
  for (std::size_t cut = 512; cut < whole.size(); ++cut) {
    TXlsOutline o;
    ScanXlsOutline(whole.substr(0, cut), o);
  }
}
