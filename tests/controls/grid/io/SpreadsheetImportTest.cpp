// Spreadsheet files into the grid through the spreadsheet server: binary and zipped XML
// workbooks made here, sheets by name and the active one, the used range after the fixed rows
// and columns, a single used cell, the Part's messages, and hostile workbooks refused whole.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/io/WorkbookFiles.h"
#include "platform/automation/Spreadsheet.h"
#include "platform/automation/Spreadsheet_p.h"
#include "platform/runtime/Files.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>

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

// A value that cannot be read stops the load with the Part's message before the grid changes:
// its counts and cells stay as they were.
TEST(SpreadsheetImport, AnUnreadableValueRaisesIncorrectFileAndChangesNothing) {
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
      {"date that is none", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a</v></c></row><row r=\"9\"><c r=\"E9\" t=\"d\"><v>soon</v></c></row>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const String file = Write(dir, u"bad.xlsx", ZipFile(XlsxEntries({{"S", c.sheet}}, c.strings)));
    TAdvStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    g.SetCells(0, 0, u"old0");
    g.SetCells(1, 0, u"old1");
    EXPECT_EQ(MessageOf([&] { g.LoadFromXLS(file); }), u"Incorrect XLS file");
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.Cells(0, 0), u"old0");
    EXPECT_EQ(g.Cells(1, 0), u"old1");
  }
  // A single used cell that cannot be read.
  const String single = Write(dir, u"one.xlsx", ZipFile(XlsxEntries({{"S", "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>5</v></c></row>"}}, {})));
  TAdvStringGrid g;
  EXPECT_EQ(MessageOf([&] { g.LoadFromXLS(single); }), u"Incorrect XLS file");
}

// Cells other writers store: a formula whose result is the empty text (some writers save every
// formula so), and dates in the ISO form, shown as the date cells of other books.
TEST(SpreadsheetImport, FormulasWithEmptyResultsAndIsoDates) {
  TTempDir dir;
  const String file = Write(
      dir, u"writers.xlsx",
      ZipFile(XlsxEntries({{"S", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a</v></c><c r=\"B1\"><f>1+1</f><v></v></c>"
                                 "<c r=\"C1\" t=\"str\"><f>\"\"</f><v/></c><c r=\"D1\"><f>A1</f></c></row>"
                                 "<row r=\"2\"><c r=\"A2\" t=\"d\"><v>2025-01-01T00:00:00</v></c><c r=\"B2\" t=\"d\"><v>2025-01-01T12:00:00</v></c>"
                                 "<c r=\"C2\" t=\"d\"><v>18:00:00</v></c><c r=\"D2\" t=\"d\"><v>2025-03-04</v></c></row>"
                                 "<row r=\"3\"><c r=\"A3\" t=\"d\"><v>1900-02-28T00:00:00</v></c><c r=\"B3\" t=\"d\"><v>1900-03-01</v></c>"
                                 "<c r=\"C3\" t=\"d\"><v>2025-03-04T05:06:07.2Z</v></c><c r=\"D3\" t=\"d\"><v>1899-12-30T06:00:00</v></c></row>"}},
                          {})));
  TAdvStringGrid g;
  g.SetCells(1, 0, u"old");
  g.LoadFromXLS(file);
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.RowCount(), 3);
  const std::vector<std::vector<String>> expected = {
      {u"a", u"", u"", u""},
      {u"2025/01/01", u"2025/01/01 12:00:00", u"18:00:00", u"2025/03/04"},
      {u"1900/02/28", u"1900/03/01", u"2025/03/04 05:06:07", u"06:00:00"},
  };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g.Cells(c, r), expected[std::size_t(r)][std::size_t(c)]) << r << " " << c;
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

// Workbooks that would cost far more than their size are refused before a cell changes, each
// with a message that names the bound that refused it.
TEST(SpreadsheetImport, HostileWorkbooksAreRefusedWhole) {
  TTempDir dir;
  std::string manyRefs = "<row r=\"1\">";
  for (int i = 1; i <= 200; ++i) manyRefs += "<c r=\"" + StringToUtf8(ColumnLetters(i)) + "1\" t=\"s\"><v>0</v></c>";
  // About 1 KB whose sheet unpacks to some 1,000 times its packed size.
  std::vector<TZipEntry> inflating = XlsxEntries({{"S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + std::string(120000, ' ')}}, {});
  inflating.back().Deflate = true;
  // A workbook part said to unpack beyond 64 MB from bytes that barely pack (at less than 100 times).
  std::string noise(700000, '\0');
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  const String denserThanFile =
      u"」は、ファイルの大きさに見合わないほど大きく展開される部分を含むため開けませんでした（ファイルが壊れているおそれがあります）。";
  const String sheetBound = u"のシート「S」は大きすぎるため読み込めませんでした（1 シートに読み込めるのは 4194304 セルまでです）。";
  struct Case {
    const char* name;
    std::string bytes;
    String message;  // after the book's name
  } cases[] = {
      {"binary sheet from the first to the last cell", XlsFile({{u"S", {{0, 0, 1.0}, {65535, 255, 2.0}}}}), sheetBound},
      {"zipped sheet from the first to the last cell",
       ZipFile(XlsxEntries({{"S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>"}}, {})),
       sheetBound},
      {"part unpacking far beyond its packed size",
       ZipFile({{"xl/workbook.xml", std::string(8 << 20, ' '), 0, true}, {"xl/_rels/workbook.xml.rels", "<x/>"}}),
       denserThanFile},
      {"1 KB file whose sheet unpacks beyond its packed size", ZipFile(inflating), denserThanFile},
      {"part unpacking beyond the workbook's bytes",
       ZipFile({{"xl/workbook.xml", noise, 65 << 20, true}, {"xl/_rels/workbook.xml.rels", "<x/>"}}),
       u"」が大きすぎるため開けませんでした（開けるのは 64 MB、4096 シートまでです）。"},
      {"one long text in many cells", ZipFile(XlsxEntries({{"S", manyRefs + "</row>"}}, {std::string(30000, 'y')})),
       u"のシート「S」は、ファイルの大きさに見合わないほど多くのセルや文字を含むため読み込めませんでした（ファイルが壊れているおそれがあります）。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const String file = Write(dir, u"big.xlsx", c.bytes);
    TAdvStringGrid g;
    g.SetCells(0, 0, u"kept");
    const String message = MessageOf([&] { g.LoadFromXLS(file); });
    EXPECT_EQ(message, u"ブック「" + file + (c.message[0] == u'」' ? u"" : u"」") + c.message) << StringToUtf8(message);
    EXPECT_EQ(g.Cells(0, 0), u"kept");
    EXPECT_EQ(g.ColCount(), 5);
  }
}

// A row's number is where its cells go: one that no sheet has (beyond 1,048,576, past 32 bits,
// negative, zero, not a number) is damage, not a row to put after the one before. A row
// without a number follows the one before.
TEST(SpreadsheetServer, RowNumbersNoSheetHasAreDamage) {
  const struct {
    const char* r;
    const char16_t* address;  // null: refused as damaged
    const char* first = "1";  // the first row's number
  } cases[] = {
      {nullptr, u"$A$1:$A$2"},  {"1048576", u"$A$1:$A$1048576"}, {"1048577", nullptr}, {"4294967297", nullptr},
      {"-1", nullptr}, {"0", nullptr}, {"", nullptr}, {"x", nullptr},
      // A row without its number after the last row a sheet has.
      {nullptr, nullptr, "1048576"},
  };
  TTempDir dir;
  auto app = CreateSpreadsheetObject(u"excel.application");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + (c.r ? c.r : "(none)"));
    const std::string second = c.r ? "<row r=\"" + std::string(c.r) + "\">" : "<row>";
    const String file = Write(dir, u"rows.xlsx",
                              ZipFile(XlsxEntries({{"S", "<row r=\"" + std::string(c.first) + "\"><c t=\"str\"><v>a</v></c></row>" + second +
                                                             "<c t=\"str\"><v>b</v></c></row>"}},
                                                  {})));
    const TWorksheet sheet = app->OpenWorkbook(file).Sheet(1);
    if (c.address) {
      EXPECT_EQ(sheet.UsedRangeAddress(), c.address);
    } else {
      EXPECT_EQ(MessageOf([&] { (void)sheet.UsedRangeAddress(); }),
                u"ブック「" + file + u"」を開けませんでした。表計算のファイル（.xls、.xlsx）でないか、壊れています。");
    }
  }
}

// A used range is declared, not stored: a sparse sheet loads whole while its range stays within
// the bound on a sheet's cells, however small its file.
TEST(SpreadsheetImport, ASparseSheetLoads) {
  TTempDir dir;
  const String xls = Write(dir, u"sparse.xls", XlsFile({{u"S", {{0, 0, u"a1"}, {19999, 9, 2.0}}}}));
  TAdvStringGrid g;
  g.SetCells(3, 3, u"old");
  g.LoadFromXLS(xls);
  EXPECT_EQ(g.ColCount(), 10);
  EXPECT_EQ(g.RowCount(), 20000);
  EXPECT_EQ(g.Cells(0, 0), u"a1");
  EXPECT_EQ(g.Cells(9, 19999), u"2");
  EXPECT_EQ(g.Cells(3, 3), u"");
  const String xlsx = Write(dir, u"sparse.xlsx",
                            ZipFile(XlsxEntries({{"S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"100000\"><c r=\"Z100000\"><v>2</v></c></row>"}}, {})));
  auto app = CreateSpreadsheetObject(u"excel.application");
  const TWorksheet sheet = app->OpenWorkbook(xlsx).Sheet(1);
  EXPECT_EQ(sheet.UsedRangeAddress(), u"$A$1:$Z$100000");
  EXPECT_EQ(sheet.Cell(100000, 26).AsText(), u"2");
}

// A sheet's cells are read when that sheet is asked for: a sheet beyond the bounds leaves the
// other sheets of its book loadable.
TEST_P(SpreadsheetFormats, OneSheetBeyondTheBoundsLeavesTheOthersLoadable) {
  TTempDir dir;
  std::string bytes;
  if (GetParam() == TFormat::Xls)
    bytes = XlsFile({{u"Big", {{0, 0, 1.0}, {65535, 255, 2.0}}}, {u"Small", {{0, 0, u"s"}}}});
  else
    bytes = ZipFile(XlsxEntries({{"Big", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>"},
                                 {"Small", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>s</v></c></row>"}},
                                {}));
  const String file = Write(dir, GetParam() == TFormat::Xls ? u"two.xls" : u"two.xlsx", bytes);
  TAdvStringGrid g;
  g.LoadFromXLSSheet(file, u"Small");
  EXPECT_EQ(g.Cells(0, 0), u"s");
  g.SetCells(0, 0, u"kept");
  EXPECT_EQ(MessageOf([&] { g.LoadFromXLS(file); }),
            u"ブック「" + file + u"」のシート「Big」は大きすぎるため読み込めませんでした（1 シートに読み込めるのは 4194304 セルまでです）。");
  EXPECT_EQ(g.Cells(0, 0), u"kept");
  auto app = CreateSpreadsheetObject(u"excel.application");
  TWorkbook& book = app->OpenWorkbook(file);
  EXPECT_EQ(book.SheetCount(), 2);
  EXPECT_THROW(book.Sheet(1).UsedRangeAddress(), EOleException);
  EXPECT_THROW(book.Sheet(1).Cell(1, 1), EOleException);  // again, the same refusal
  EXPECT_EQ(book.Sheet(2).UsedRangeAddress(), u"$A$1");
}

// Sheets that name one part would each unpack and keep it: a zipped book does that only when
// damaged, as a binary one whose sheets share records.
TEST(SpreadsheetServer, SheetsNamingOnePartAreRefused) {
  TTempDir dir;
  std::vector<TZipEntry> entries = XlsxEntries({{"A", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}, {"B", ""}}, {});
  std::string& rels = entries[1].Data;
  rels.replace(rels.find("worksheets/sheet2.xml"), 21, "/XL/worksheets/sheet1.xml");
  const String file = Write(dir, u"shared.xlsx", ZipFile(entries));
  auto app = CreateSpreadsheetObject(u"excel.application");
  EXPECT_EQ(MessageOf([&] { app->OpenWorkbook(file); }),
            u"ブック「" + file + u"」を開けませんでした。表計算のファイル（.xls、.xlsx）でないか、壊れています。");

  const String found = u"/work/shared/reproducers/workbook-64-sheets-share-one-part.xlsx";
  if (!FileExists(found)) GTEST_SKIP() << "the reproducer " << StringToUtf8(found) << " is not here";
  EXPECT_THROW(app->OpenWorkbook(found), EOleException);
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

// What a binary sheet declares of its size costs nothing: its cells alone make the used range.
TEST(SpreadsheetServer, DeclaredDimensionsAreNoCells) {
  TTempDir dir;
  for (const TXlsSheet& sheet : {TXlsSheet{u"S", {{0, 0, 1.0}}, 65536, 256}, TXlsSheet{u"S", {{0, 0, 1.0}}, 0, 0, true}}) {
    const String file = Write(dir, u"d.xls", XlsFile({sheet}));
    auto app = CreateSpreadsheetObject(u"excel.application");
    EXPECT_EQ(app->OpenWorkbook(file).Sheet(1).UsedRangeAddress(), u"$A$1");
  }
}

namespace {
std::string Cell(std::uint16_t Type, int Row, int Col, int Xf, const std::string& Payload) {
  std::string b;
  Put16(b, static_cast<std::uint32_t>(Row));
  Put16(b, static_cast<std::uint32_t>(Col));
  Put16(b, static_cast<std::uint32_t>(Xf));
  return Record(Type, b + Payload);
}
const std::string Nul(1, '\0');
std::string Le(std::uint32_t V, int Bytes) {
  std::string s;
  for (int i = 0; i < Bytes; ++i) s += static_cast<char>((V >> (8 * i)) & 0xFF);
  return s;
}
std::string Dbl(double D) {
  std::uint64_t bits;
  std::memcpy(&bits, &D, 8);
  return Le(static_cast<std::uint32_t>(bits), 4) + Le(static_cast<std::uint32_t>(bits >> 32), 4);
}
std::string XlsUtf16(const std::u16string& T) {
  std::string s;
  PutUtf16(s, T);
  return s;
}
std::string Xf(int Format) { return Record(0x00E0, Le(0, 2) + Le(static_cast<std::uint32_t>(Format), 2) + std::string(16, '\0')); }
std::string Format97(int Index, const std::u16string& Text) {
  return Record(0x041E, Le(static_cast<std::uint32_t>(Index), 2) + Le(static_cast<std::uint32_t>(Text.size()), 2) + "\1" + XlsUtf16(Text));
}
// A formula's cached result: the eight result bytes, then flags, a reserved word and an empty
// expression.
std::string Formula(int Row, int Col, int Xf, const std::string& Result) {
  return Cell(0x0006, Row, Col, Xf, Result + Le(0, 2) + Le(0, 4) + Le(0, 2));
}
std::string SpecialResult(int Kind, int Value) { return Le(static_cast<std::uint32_t>(Kind), 2) + Le(static_cast<std::uint32_t>(Value), 2) + Le(0, 2) + Le(0xFFFF, 2); }

// Every text of a loaded sheet by its A1 place, errors and unreadable values marked.
std::map<std::u16string, std::u16string> SheetTexts(const TWorksheet& Sheet) {
  std::map<std::u16string, std::u16string> out;
  for (int r = 1; r <= 200; ++r)
    for (int c = 1; c <= 10; ++c) {
      const TSheetValue& value = Sheet.Cell(r, c);
      if (value.Kind == TSheetValue::TKind::Empty) continue;
      const String place = ColumnLetters(c) + IntToStr(r);
      out[place] = value.Kind == TSheetValue::TKind::Unreadable ? u"(unreadable)" : value.AsText();
    }
  return out;
}
}  // namespace

// The value records of the 97 format, each as the application's variant would give it as text.
TEST(SpreadsheetServer, BinaryValueRecordsReadAsTheirTexts) {
  // Cell formats: 0 general, 1 a built-in date, 2 and 3 formats of the file (a date one, and a
  // number one whose "m" is quoted), 4 a built-in date and time, 5 a built-in time.
  std::string globals = Record(0x0042, Le(1200, 2)) + Format97(164, u"yyyy\"年\"m\"月\"d\"日\"") + Format97(165, u"0.00\" m\"");
  for (int f : {0, 14, 164, 165, 22, 21}) globals += Xf(f);
  // Shared strings: a plain one, one whose characters go on in a continue record that switches
  // them to two bytes each, and one with formatting runs after its characters.
  std::string sst = Le(3, 4) + Le(3, 4) + Le(2, 2) + Nul + "ok" + Le(5, 2) + Nul + "abc";
  std::string cont = "\1" + XlsUtf16(u"日本");
  std::string rich = Le(2, 2) + "\x08" + Le(1, 2) + "rt" + Le(0, 4);
  globals += Record(0x00FC, sst) + Record(0x003C, cont + rich);
  std::string cells;
  cells += Cell(0x00FD, 0, 0, 0, Le(0, 4)) + Cell(0x00FD, 0, 1, 0, Le(1, 4)) + Cell(0x00FD, 0, 2, 0, Le(2, 4));
  cells += Cell(0x00FD, 0, 3, 0, Le(7, 4));  // past the table
  cells += Cell(0x027E, 1, 0, 0, Le((42u << 2) | 2, 4)) + Cell(0x027E, 1, 1, 0, Le((1234u << 2) | 3, 4)) +
           Cell(0x027E, 1, 2, 0, Le(0x3FF80000u, 4)) + Cell(0x027E, 1, 3, 0, Le(static_cast<std::uint32_t>(-7 << 2) | 2, 4));
  cells += Record(0x00BD, Le(2, 2) + Le(1, 2) + Le(0, 2) + Le((1u << 2) | 2, 4) + Le(0, 2) + Le((2u << 2) | 2, 4) + Le(3, 2));
  cells += Cell(0x0205, 3, 0, 0, "\1" + Nul) + Cell(0x0205, 3, 1, 0, "\x07\1") + Cell(0x0205, 3, 2, 0, "\x55\1");
  cells += Formula(4, 0, 0, Dbl(2.5)) + Formula(4, 1, 0, SpecialResult(0, 0)) + Record(0x04BC, "shared") +
           Record(0x0207, Le(2, 2) + "\1" + XlsUtf16(u"計算")) + Formula(4, 2, 0, SpecialResult(1, 0)) +
           Formula(4, 3, 0, SpecialResult(2, 0x2A)) + Formula(4, 4, 0, SpecialResult(3, 0));
  cells += Cell(0x0204, 5, 0, 0, Le(3, 2) + Nul + "abc") + Cell(0x0204, 5, 1, 0, Le(2, 2) + "\1" + XlsUtf16(u"日本"));
  // Dates: the day of the 1900 system that did not exist, the days around it, date and time.
  const struct {
    int xf;
    double serial;
  } dates[] = {{1, 45658}, {1, 45658.5}, {5, 0.75}, {1, 60}, {1, 59}, {1, 61}, {2, 1}, {3, 3.5}, {4, 45658.999999999}, {0, 45658}};
  for (std::size_t i = 0; i < std::size(dates); ++i) cells += Cell(0x0203, 6 + static_cast<int>(i), 0, dates[i].xf, Dbl(dates[i].serial));
  // A chart inside the sheet: its records are no cells of the sheet.
  cells += Bof(0x0020) + Cell(0x0203, 99, 0, 0, Dbl(1)) + Record(0x000A, "") + Cell(0x0203, 20, 0, 0, Dbl(9));

  TTempDir dir;
  const std::string book = CompoundFile(RawXlsBook(globals, {{"", "", 2}, {XlsUtf16(u"値"), cells}, {XlsUtf16(u"空"), ""}}));
  const String file = Write(dir, u"values.xls", book);
  auto app = CreateSpreadsheetObject(u"excel.application");
  TWorkbook& wb = app->OpenWorkbook(file);
  ASSERT_EQ(wb.SheetCount(), 2);  // the chart sheet is no sheet of cells
  EXPECT_EQ(wb.Sheet(1).Name(), u"値");
  EXPECT_EQ(wb.Sheet(1).UsedRangeAddress(), u"$A$1:$D$21");
  EXPECT_EQ(wb.Sheet(2).UsedRangeAddress(), u"$A$1");
  const std::map<std::u16string, std::u16string> expected = {
      {u"A1", u"ok"}, {u"B1", u"abc日本"}, {u"C1", u"rt"}, {u"D1", u"(unreadable)"},
      {u"A2", u"42"}, {u"B2", u"12.34"}, {u"C2", u"1.5"}, {u"D2", u"-7"},
      {u"B3", u"1"}, {u"C3", u"2"},
      {u"A4", u"True"}, {u"B4", u"#DIV/0!"}, {u"C4", u"(unreadable)"},
      {u"A5", u"2.5"}, {u"B5", u"計算"}, {u"C5", u"False"}, {u"D5", u"#N/A"},
      {u"A6", u"abc"}, {u"B6", u"日本"},
      {u"A7", u"2025/01/01"}, {u"A8", u"2025/01/01 12:00:00"}, {u"A9", u"18:00:00"}, {u"A10", u"1900/02/29"},
      {u"A11", u"1900/02/28"}, {u"A12", u"1900/03/01"}, {u"A13", u"1900/01/01"}, {u"A14", u"3.5"},
      {u"A15", u"2025/01/02"}, {u"A16", u"45658"}, {u"A21", u"9"},
  };
  EXPECT_EQ(SheetTexts(wb.Sheet(1)), expected);

  // Every shorter copy of the file is read within its bytes, or refused.
  for (std::size_t cut = 0; cut < book.size(); cut += 7) {
    const String part = Write(dir, u"cut.xls", book.substr(0, cut));
    try {
      TWorkbook& cutBook = app->OpenWorkbook(part);
      for (int i = 1; i <= cutBook.SheetCount(); ++i) (void)SheetTexts(cutBook.Sheet(i));
    } catch (const EOleException&) {
    }
  }
}

// Values a sheet stores out of order, or twice at one place (the later one wins), read as those
// of a sheet in order: by the server, a part of the sheet at a time, and into the grid.
TEST(SpreadsheetServer, BinaryValuesOutOfOrderAndTwiceAtOnePlace) {
  TTempDir dir;
  const std::string inOrder = Cell(0x0203, 0, 0, 0, Dbl(3)) + Cell(0x0203, 1, 1, 0, Dbl(4)) + Cell(0x0203, 2, 1, 0, Dbl(1));
  const std::string outOfOrder = Cell(0x0203, 2, 1, 0, Dbl(1)) + Cell(0x0203, 0, 0, 0, Dbl(2)) + Cell(0x0203, 1, 1, 0, Dbl(4)) +
                                 Cell(0x0203, 0, 0, 0, Dbl(3));
  const String file =
      Write(dir, u"order.xls", CompoundFile(RawXlsBook(Xf(0), {{XlsUtf16(u"A"), inOrder}, {XlsUtf16(u"B"), outOfOrder}})));
  auto app = CreateSpreadsheetObject(u"excel.application");
  TWorkbook& wb = app->OpenWorkbook(file);
  const std::map<std::u16string, std::u16string> expected = {{u"A1", u"3"}, {u"B2", u"4"}, {u"B3", u"1"}};
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    const TWorksheet sheet = wb.Sheet(i);
    EXPECT_EQ(sheet.UsedRangeAddress(), u"$A$1:$B$3");
    std::u16string visited;
    sheet.ForEachValue(2, 2, 3, 2, [&](int Row, int Col, TSheetValue::TKind, StringView Text) {
      visited += ColumnLetters(Col) + IntToStr(Row) + u"=" + String(Text) + u" ";
    });
    EXPECT_EQ(visited, u"B2=4 B3=1 ");
    EXPECT_EQ(SheetTexts(sheet), expected);
    TAdvStringGrid g;
    g.LoadFromXLSSheet(file, sheet.Name());
    EXPECT_EQ(g.Cells(0, 0), u"3");
    EXPECT_EQ(g.Cells(1, 0), u"");
    EXPECT_EQ(g.Cells(1, 1), u"4");
    EXPECT_EQ(g.Cells(1, 2), u"1");
  }
}

// A workbook stream whose sectors lie in the file in reverse order, its chain leading through
// them, reads as the same stream laid out in order: a sheet of many records, a text going on in
// a continue record between them.
TEST(SpreadsheetServer, BinaryStreamsInSectorsOutOfOrder) {
  std::string cells;
  for (int r = 0; r < 3000; ++r) {
    cells += Cell(0x0203, r, 0, 0, Dbl(r + 0.5)) + Cell(0x0203, r, 1, 0, Dbl(-r));
    if (r == 1500) cells += Cell(0x0204, r, 2, 0, Le(300, 2) + Nul + std::string(100, 'x')) + Record(0x003C, Nul + std::string(200, 'y'));
  }
  const std::string plain = CompoundFile(RawXlsBook(Xf(0), {{XlsUtf16(u"S"), cells}}));
  const std::uint32_t fatSectors = static_cast<std::uint8_t>(plain[44]), first = fatSectors + 1;
  const std::size_t sectors = plain.size() / 512 - 1 - first;
  std::string scattered = plain.substr(0, (first + 1) * 512);
  for (std::size_t k = 0; k < sectors; ++k) {
    // File sector first + k holds the stream's sector sectors - 1 - k; the one before it in the
    // file holds the stream's next.
    scattered += plain.substr((first + 1 + sectors - 1 - k) * 512, 512);
    scattered.replace(512 + 4 * (first + k), 4, Le(k == 0 ? 0xFFFFFFFEu : static_cast<std::uint32_t>(first + k - 1), 4));
  }
  scattered.replace((fatSectors + 1) * 512 + 128 + 116, 4, Le(static_cast<std::uint32_t>(first + sectors - 1), 4));
  ASSERT_GT(sectors, 200u);
  TTempDir dir;
  auto app = CreateSpreadsheetObject(u"excel.application");
  std::u16string texts[2];
  for (int i = 0; i < 2; ++i) {
    const TWorksheet sheet = app->OpenWorkbook(Write(dir, i ? u"scattered.xls" : u"plain.xls", i ? scattered : plain)).Sheet(1);
    EXPECT_EQ(sheet.UsedRangeAddress(), u"$A$1:$C$3000");
    sheet.ForEachValue(1, 1, 3000, 3, [&](int, int, TSheetValue::TKind, StringView Text) { texts[i] += String(Text) + u";"; });
  }
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_NE(texts[1].find(u"-1500;" + String(100, u'x') + String(200, u'y') + u";1501.5;"), std::u16string::npos);
  EXPECT_EQ(texts[1].substr(texts[1].size() - 13), u"2999.5;-2999;");
}

// A binary sheet is read from its file again for each walk of its values: a file changed in
// place since the sheet was first read so that its values no longer come as they did cannot be
// read, rather than giving values beyond what was measured.
TEST(SpreadsheetServer, ABinaryFileChangedAfterItsSheetWasReadIsUnreadable) {
  TTempDir dir;
  // Sheets larger than what is read of a file at once: the values, one fewer, the same
  // backwards, and longer texts.
  constexpr int kRows = 3000;
  std::string three, two, backwards, longer;
  for (int r = 0; r < kRows; ++r) {
    three += Cell(0x0203, r, 0, 0, Dbl(r));
    if (r + 1 < kRows) two += Cell(0x0203, r, 0, 0, Dbl(r));
    backwards += Cell(0x0203, kRows - 1 - r, 0, 0, Dbl(r));
    longer += Cell(0x0203, r, 0, 0, Dbl(r + 0.125));
  }
  for (const std::string& changed : {two, backwards, longer}) {
    const String file = Write(dir, u"changed.xls", CompoundFile(RawXlsBook(Xf(0), {{XlsUtf16(u"S"), three}})));
    auto app = CreateSpreadsheetObject(u"excel.application");
    const TWorksheet sheet = app->OpenWorkbook(file).Sheet(1);
    EXPECT_EQ(sheet.UsedRangeAddress(), u"$A$1:$A$3000");
    {
      std::ofstream out(StringToUtf8(file), std::ios::binary | std::ios::in | std::ios::out);
      const std::string bytes = CompoundFile(RawXlsBook(Xf(0), {{XlsUtf16(u"S"), changed}}));
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_THROW(sheet.ForEachValue(1, 1, kRows, 1, [](int, int, TSheetValue::TKind, StringView) {}), EOleException);
  }
}

// Files of the 95 format keep their texts in the workbook's code page, in a stream of the old
// name; the 1904 date system counts from its own day; a small workbook in the mini stream.
TEST(SpreadsheetServer, BinaryFilesOfThe95FormatAndThe1904Dates) {
  TTempDir dir;
  const std::string sjis("\x93\xfa\x96\x7b", 4);  // 日本 in the Japanese code page
  const std::string globals = Record(0x0042, Le(932, 2)) + Record(0x003D, std::string(10, '\0') + Le(1, 2) + std::string(6, '\0')) + Xf(0) + Xf(14);
  const std::string cells = Cell(0x0204, 0, 0, 0, Le(4, 2) + sjis) + Cell(0x0203, 1, 0, 1, Dbl(45658));
  const String file = Write(dir, u"old.xls", CompoundFile(RawXlsBook(globals, {{"A", ""}, {sjis, cells}}, 0x0500), u"Book"));
  auto app = CreateSpreadsheetObject(u"excel.application");
  TWorkbook& old = app->OpenWorkbook(file);
  EXPECT_EQ(old.ActiveSheet().Name(), u"日本");
  EXPECT_EQ(old.ActiveSheet().Cell(1, 1).AsText(), u"日本");
  EXPECT_EQ(old.ActiveSheet().Cell(2, 1).AsText(), u"2025/01/01");

  // A workbook this small may sit in the container's mini stream.
  const std::string mac = Record(0x0022, Le(1, 2)) + Xf(0) + Xf(14);
  const String file1904 = Write(dir, u"mac.xls", CompoundFile(RawXlsBook(mac, {{XlsUtf16(u"S"), Cell(0x0203, 0, 0, 1, Dbl(1)) + Cell(0x0203, 0, 1, 1, Dbl(0))}}), u"Workbook", true));
  TWorkbook& book = app->OpenWorkbook(file1904);
  EXPECT_EQ(book.Sheet(1).Cell(1, 1).AsText(), u"1904/01/02");
  EXPECT_EQ(book.Sheet(1).Cell(1, 2).AsText(), u"1904/01/01");
}

// A format that the file defines at a number of a built-in date format is the file's (programs
// number their own formats from where those are); a text of the 95 format too long for one
// record goes on in continue records.
TEST(SpreadsheetServer, FileFormatsWinOverBuiltInNumbersAndLongTextsGoOn) {
  TTempDir dir;
  const std::string text(300, 'q');
  const std::string globals97 = Record(0x0042, Le(1200, 2)) + Format97(50, u"\"$\"#,##0.00") + Format97(51, u"\"d\" 0.0") +
                                Format97(52, u"yyyy/mm/dd") + Xf(0) + Xf(50) + Xf(51) + Xf(52) + Xf(14);
  const std::string format95 = "\"$\"#,##0.00";
  const std::string globals95 = Record(0x0042, Le(1252, 2)) + Record(0x041E, Le(50, 2) + static_cast<char>(format95.size()) + format95) +
                                Xf(0) + Xf(50) + Xf(0) + Xf(0) + Xf(14);
  std::string numbers;
  for (int xf = 1; xf <= 4; ++xf) numbers += Cell(0x0203, 0, xf - 1, xf, Dbl(1));
  const std::string label95 = Cell(0x0204, 1, 0, 0, Le(300, 2) + text.substr(0, 100)) + Record(0x003C, text.substr(100));
  auto app = CreateSpreadsheetObject(u"excel.application");
  const String file97 = Write(dir, u"formats.xls", CompoundFile(RawXlsBook(globals97, {{XlsUtf16(u"S"), numbers}})));
  const TWorksheet s97 = app->OpenWorkbook(file97).Sheet(1);
  EXPECT_EQ(s97.Cell(1, 1).AsText(), u"1");
  EXPECT_EQ(s97.Cell(1, 2).AsText(), u"1");
  EXPECT_EQ(s97.Cell(1, 3).AsText(), u"1900/01/01");
  EXPECT_EQ(s97.Cell(1, 4).AsText(), u"1900/01/01");
  const String file95 = Write(dir, u"old.xls", CompoundFile(RawXlsBook(globals95, {{"S", numbers + label95}}, 0x0500), u"Book"));
  const TWorksheet s95 = app->OpenWorkbook(file95).Sheet(1);
  EXPECT_EQ(s95.Cell(1, 1).AsText(), u"1");
  EXPECT_EQ(s95.Cell(1, 4).AsText(), u"1900/01/01");
  EXPECT_EQ(s95.Cell(2, 1).AsText(), Utf8ToString(text));
}

// Damaged binary files: sheets that share their records, a sheet whose offset leads nowhere,
// a string table that claims more strings than its bytes hold.
TEST(SpreadsheetServer, DamagedBinaryFiles) {
  TTempDir dir;
  const std::string cells = Cell(0x0203, 0, 0, 0, Dbl(1));
  std::string shared = RawXlsBook("", {{XlsUtf16(u"A"), cells}, {XlsUtf16(u"B"), cells}});
  // The second entry's offset made the first's.
  const std::size_t entry = shared.find(std::string("\x85\x00", 2)) + 4;
  const std::size_t second = shared.find(std::string("\x85\x00", 2), entry) + 4;
  shared.replace(second, 4, shared.substr(entry, 4));
  std::string nowhere = RawXlsBook("", {{XlsUtf16(u"A"), cells}});
  nowhere.replace(nowhere.find(std::string("\x85\x00", 2)) + 4, 4, Le(0x7FFFFFF0, 4));
  const std::string claims = RawXlsBook(Record(0x00FC, Le(0xFFFFFFFF, 4) + Le(0xFFFFFFFF, 4) + Le(1, 2) + Nul + "x"),
                                        {{XlsUtf16(u"A"), Cell(0x00FD, 0, 0, 0, Le(0, 4))}});
  // A sheet whose start is the globals' own.
  std::string inGlobals = RawXlsBook("", {{XlsUtf16(u"A"), cells}});
  inGlobals.replace(inGlobals.find(std::string("\x85\x00", 2)) + 4, 4, Le(0, 4));
  auto app = CreateSpreadsheetObject(u"excel.application");
  for (const std::string& bytes : {shared, nowhere, inGlobals}) {
    const String file = Write(dir, u"bad.xls", CompoundFile(bytes));
    EXPECT_EQ(MessageOf([&] { app->OpenWorkbook(file); }),
              u"ブック「" + file + u"」を開けませんでした。表計算のファイル（.xls、.xlsx）でないか、壊れています。");
  }
  const String file = Write(dir, u"claims.xls", CompoundFile(claims));
  EXPECT_EQ(app->OpenWorkbook(file).Sheet(1).Cell(1, 1).AsText(), u"x");
  // A sheet without its end record runs into the next one's records: it cannot be read, the
  // next one can.
  std::string runsOn = RawXlsBook("", {{XlsUtf16(u"A"), cells}, {XlsUtf16(u"B"), cells}});
  std::uint32_t first = 0;
  std::memcpy(&first, runsOn.data() + runsOn.find(std::string("\x85\x00", 2)) + 4, 4);
  runsOn.replace(runsOn.find(std::string("\x0A\x00\x00\x00", 4), first), 4, std::string(4, '\0'));
  TWorkbook& book = app->OpenWorkbook(Write(dir, u"runs-on.xls", CompoundFile(runsOn)));
  EXPECT_THROW(book.Sheet(1).UsedRangeAddress(), EOleException);
  EXPECT_EQ(book.Sheet(2).Cell(1, 1).AsText(), u"1");
  EXPECT_EQ(ColumnLetters(703), u"AAA");
}

// Which number formats show dates: the letters that count, and those that only look alike.
TEST(SpreadsheetServer, NumberFormatsThatShowDates) {
  const struct {
    const char16_t* code;
    bool date;
  } cases[] = {
      {u"yyyy/m/d", true},   {u"h:mm:ss", true},       {u"[h]:mm", true},       {u"mm:ss", true},
      {u"d-mmm", true},      {u"ggge\"年\"m\"月\"", true}, {u"[$-411]ge.m.d", true}, {u"General", false},
      {u"general", false},   {u"0.00E+00", false},     {u"##0.0e-0", false},    {u"[Red]0.00", false},
      {u"0.00\" m\"", false}, {u"\\d0", false},         {u"#,##0;[Red]-#,##0", false}, {u"@", false},
      {u"0;yyyy", false},    {u"[Magenta]0.00", false}, {u"[MAGENTA]#,##0", false}, {u"[ss].00", true},
      {u"[hh]", true},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatShowsDate(c.code), c.date) << StringToUtf8(c.code);
  EXPECT_EQ(SerialDateText(-1, false), u"-1");
  EXPECT_EQ(SerialDateText(3e6, false), u"3000000");
  EXPECT_EQ(SerialDateText(2958465, false), u"9999/12/31");
}

// A number in a colour that starts with a time letter is no date. The files hold 1234.5 in the
// format "[MAGENTA]0.00" at A1 and -7.25 in "[RED]0.00" at B1, from a flat .ods file made here:
// magenta_format_libreoffice.xls was written by LibreOffice Calc 7.4.7.2 (soffice --headless
// --convert-to xls), magenta_format_gnumeric.xlsx by gnumeric 1.12.55's ssconvert (-T
// Gnumeric_Excel:xlsx2).
TEST(SpreadsheetServer, ColouredNumbersOfOtherWritersAreNoDates) {
  auto app = CreateSpreadsheetObject(u"excel.application");
  for (const char16_t* name : {u"magenta_format_libreoffice.xls", u"magenta_format_gnumeric.xlsx"}) {
    SCOPED_TRACE(StringToUtf8(name));
    TWorkbook& book = app->OpenWorkbook(TestsSourceDir() + u"controls/grid/io/data/" + name);
    const std::map<std::u16string, std::u16string> expected = {{u"A1", u"1234.5"}, {u"B1", u"-7.25"}};
    EXPECT_EQ(SheetTexts(book.Sheet(1)), expected);
  }
}

// A zipped workbook's numbers show as dates by their cell's format, in its date system.
TEST(SpreadsheetImport, ZippedDatesFollowTheCellFormat) {
  TTempDir dir;
  const std::string styles =
      "<styleSheet><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"0.0&quot; d&quot;\"/></numFmts>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
      "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"22\"/></cellXfs></styleSheet>";
  const std::string cells =
      "<row r=\"1\"><c r=\"A1\"><v>45658</v></c><c r=\"B1\" s=\"1\"><v>45658</v></c><c r=\"C1\" s=\"2\"><v>45658</v></c>"
      "<c r=\"D1\" s=\"3\"><v>2.5</v></c><c r=\"E1\" s=\"4\"><v>45658.25</v></c><c r=\"F1\" s=\"9\"><v>7</v></c></row>";
  // The third book's extension element of the same local name says nothing of its dates.
  for (int variant : {0, 1, 2}) {
    const bool mac = variant != 0;
    std::vector<TZipEntry> entries = XlsxEntries({{"S", cells}}, {});
    entries.push_back({"xl/styles.xml", styles});
    std::string& book = entries[0].Data;
    if (mac) book.insert(book.find("<bookViews>"), "<workbookPr date1904=\"1\"/>");
    if (variant == 2)
      book.insert(book.find("</workbook>"), "<extLst><ext uri=\"{0}\" xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
                                            "<x14:workbookPr defaultImageDpi=\"220\"/></ext></extLst>");
    const String file = Write(dir, u"dates.xlsx", ZipFile(entries));
    auto app = CreateSpreadsheetObject(u"excel.application");
    const TWorksheet sheet = app->OpenWorkbook(file).Sheet(1);
    const std::vector<String> expected =
        mac ? std::vector<String>{u"45658", u"2029/01/02", u"2029/01/02", u"2.5", u"2029/01/02 06:00:00", u"7"}
            : std::vector<String>{u"45658", u"2025/01/01", u"2025/01/01", u"2.5", u"2025/01/01 06:00:00", u"7"};
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(sheet.Cell(1, c).AsText(), expected[std::size_t(c - 1)]) << mac << " " << c;
  }
}

// Numbers become the general format's text without its string work where they can: the same
// text as FloatToStr gives, and a file's own text kept only where it is that text.
TEST(SpreadsheetServer, NumberTextsAreTheGeneralFormats) {
  for (double v : {0.0, -0.0, 1.0, -7.0, 42.5, 0.1, 1.0 / 3, -2.0 / 3, 1e-4, 1.5e-5, 123456789012345.0, 1e15, 999999999999999.9,
                   9.9999999999999999e14, 1e300, -1e-300, 4.9e-324, 45658.999999999, 0.30000000000000004, 1e21,
                   8192.625, -0.000123, 123456789.123456, 99999999999999.9, 0.1 + 0.7, 1.0000000000000002, 2.675})
    EXPECT_EQ(NumberText(v), FloatToStr(v)) << v;
  // Numbers of a few decimals, as sheets hold them, their neighbours a unit of the last binary
  // place away, and both signs, as the general conversion gives them.
  std::mt19937_64 random(82);
  int differing = 0;
  for (int i = 0; i < 30000; ++i) {
    const double scale = std::pow(10.0, static_cast<double>(random() % 10));
    double v = std::round(static_cast<double>(random() % 1000000000000000ULL) / std::pow(10.0, static_cast<double>(random() % 16)) * scale) / scale;
    if (i % 3 == 1) v = std::nextafter(v, 1e300);
    if (i % 2) v = -v;
    if (NumberText(v) != FloatToStr(v) && ++differing < 5) ADD_FAILURE() << StringToUtf8(NumberText(v)) << " " << StringToUtf8(FloatToStr(v));
  }
  EXPECT_EQ(differing, 0);
  const struct {
    const char16_t* text;
    bool kept;
  } cases[] = {{u"0", true},      {u"-0", false},     {u"7.5", true},         {u"-7.5", true},    {u"007", false},
               {u"1.50", false},  {u"1.", false},     {u".5", false},         {u"0.0001", true},  {u"0.00001", false},
               {u"1e5", false},   {u"123456789012345", true}, {u"1234567890123456", false}, {u"0.123456789012345", true},
               {u"3.3333333333333335", false}, {u"", false}, {u"-", false}, {u"1.5x", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsNumberText(c.text), c.kept) << StringToUtf8(c.text);
    if (c.kept) {
      EXPECT_EQ(FloatToStr(std::stod(StringToUtf8(c.text))), c.text);
    }
  }
}

// Workbooks protected by a password, a binary one and a zipped one (which travels encrypted in a
// compound file), are told as such; a compound file whose chain comes back to a sector it passed
// is damaged, not read with its bytes repeated.
TEST(SpreadsheetServer, ProtectedBooksAndLoopingChains) {
  TTempDir dir;
  const std::string cells = Cell(0x0203, 0, 0, 0, Dbl(1));
  auto app = CreateSpreadsheetObject(u"excel.application");
  for (const std::string& bytes : {CompoundFile(RawXlsBook(Record(0x002F, Le(0, 2) + std::string(52, '\x11')), {{XlsUtf16(u"A"), cells}})),
                                   CompoundFile(std::string(600, '\x5A'), u"EncryptedPackage")}) {
    const String file = Write(dir, u"locked.xls", bytes);
    EXPECT_EQ(MessageOf([&] { app->OpenWorkbook(file); }), u"ブック「" + file + u"」はパスワードで保護されているため開けませんでした。");
  }
  // The stream's second sector (of eight) leads back to its first.
  std::string stream = RawXlsBook("", {{XlsUtf16(u"A"), cells}});
  stream.resize(4096, '\0');
  std::string looping = CompoundFile(stream);
  ASSERT_EQ(looping.substr(512 + 4 * 2, 4), Le(3, 4));  // the stream starts at sector 2
  looping.replace(512 + 4 * 3, 4, Le(2, 4));
  const String file = Write(dir, u"loop.xls", looping);
  EXPECT_EQ(MessageOf([&] { app->OpenWorkbook(file); }),
            u"ブック「" + file + u"」を開けませんでした。表計算のファイル（.xls、.xlsx）でないか、壊れています。");
}

// A binary workbook whose structure alone is protected is encrypted under the password programs
// use when none was given, and opens without one; the same file under another password is
// protected. structure_protected_libreoffice.xls: LibreOffice Calc 7.4.7.2 wrote it (soffice
// --headless --convert-to xls) from a flat .ods file made here whose structure is protected
// without a password, "保護" in A1 of its sheet "P".
TEST(SpreadsheetServer, BinaryBooksProtectedWithoutAPasswordOpen) {
  auto app = CreateSpreadsheetObject(u"excel.application");
  const String path = TestsSourceDir() + u"controls/grid/io/data/structure_protected_libreoffice.xls";
  TWorkbook& book = app->OpenWorkbook(path);
  ASSERT_EQ(book.SheetCount(), 1);
  EXPECT_EQ(book.Sheet(1).Name(), u"P");
  const std::map<std::u16string, std::u16string> expected = {{u"A1", u"保護"}};
  EXPECT_EQ(SheetTexts(book.Sheet(1)), expected);

  // A verifier that the password does not give: the file's own password.
  std::ifstream in(StringToUtf8(path), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t filePass = bytes.find(std::string("\x2F\0\x36\0", 4));
  ASSERT_NE(filePass, std::string::npos);
  bytes[filePass + 4 + 22] = static_cast<char>(bytes[filePass + 4 + 22] ^ 1);
  TTempDir dir;
  const String other = Write(dir, u"other.xls", bytes);
  EXPECT_EQ(MessageOf([&] { app->OpenWorkbook(other); }), u"ブック「" + other + u"」はパスワードで保護されているため開けませんでした。");
}

// A calc program keeps each text that mixes Japanese and Latin letters as runs in two fonts, which
// makes its shared strings many times their texts: reading them costs about their part unpacked,
// not copies of it whole.
TEST(SpreadsheetServer, SharedStringsCostAboutTheirPart) {
  std::vector<TZipEntry> entries = XlsxEntries({{"S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>29999</v></c></row>"}}, {});
  ASSERT_EQ(entries[2].Name, "xl/sharedStrings.xml");
  std::string& sst = entries[2].Data;
  sst = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  for (int i = 0; i < 30000; ++i)
    sst += "<si><r><rPr><sz val=\"11\"/><rFont val=\"DejaVu Sans\"/><family val=\"2\"/></rPr><t xml:space=\"preserve\">行</t></r>"
           "<r><rPr><sz val=\"11\"/><rFont val=\"Calibri\"/><family val=\"2\"/></rPr><t xml:space=\"preserve\">" +
           std::to_string(i) + "</t></r></si>";
  sst += "</sst>";
  entries[2].Deflate = true;
  TTempDir dir;
  const String file = Write(dir, u"runs.xlsx", ZipFile(entries));
  auto app = CreateSpreadsheetObject(u"excel.application");
  THeapPeak peak;
  peak.Start();
  TWorkbook& book = app->OpenWorkbook(file);
  EXPECT_EQ(book.Sheet(1).Cell(1, 1).AsText(), u"行29999");
  EXPECT_LT(peak.Bytes(), static_cast<std::int64_t>(2 * sst.size()));
}

// A sheet's part as writers may lay it out: prefixed names, a byte-order mark or UTF-16,
// comments, CDATA, references and entities in texts and attributes, quotes holding ">"; and parts
// that are not well formed, or declare a document type, are damage.
TEST(SpreadsheetServer, SheetPartsInTheFormsXmlAllows) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string cell = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a&amp;b&#x65E5;&#26412;</t></is></c></row>";
  auto utf16 = [](const std::string& Ascii) {
    std::string s("\xFF\xFE", 2);
    for (char c : Ascii) s += c, s += '\0';
    return s;
  };
  const struct {
    const char* name;
    std::string part;
    const char16_t* a1;  // null: refused as damaged
  } cases[] = {
      {"prefixed", "<x:worksheet xmlns:x=\"" + main + "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"str\"><x:v>p</x:v></x:c></x:row></x:sheetData></x:worksheet>", u"p"},
      {"byte-order mark and declaration", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet><sheetData>" + cell + "</sheetData></worksheet>", u"a&b日本"},
      {"UTF-16", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><worksheet><sheetData><row><c t=\"str\"><v>w</v></c></row></sheetData></worksheet>"), u"w"},
      {"comment, CDATA, quoted >", "<worksheet><!-- <c r=\"A1\"> --><sheetData><row r='1' x=\"a>b\"><c r=\"A1\" t=\"str\"><v><![CDATA[<&>]]></v></c></row></sheetData></worksheet>", u"<&>"},
      {"attribute references", "<worksheet><sheetData><row r=\"&#49;\"><c r=\"&#65;1\" t=\"s&#116;r\"><v>r</v></c></row></sheetData></worksheet>", u"r"},
      {"cut short", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>x</v></c>", nullptr},
      {"end tag that does not match", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>x</c></row></sheetData></worksheet>", nullptr},
      {"unknown entity", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>&bomb;</v></c></row></sheetData></worksheet>", nullptr},
      {"document type", "<!DOCTYPE worksheet [<!ENTITY bomb \"x\">]><worksheet><sheetData/></worksheet>", nullptr},
      {"broken UTF-8", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>\xC3(</v></c></row></sheetData></worksheet>", nullptr},
  };
  TTempDir dir;
  auto app = CreateSpreadsheetObject(u"excel.application");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TZipEntry> entries = XlsxEntries({{"S", ""}}, {});
    entries.back().Data = c.part;
    const String file = Write(dir, u"forms.xlsx", ZipFile(entries));
    const TWorksheet sheet = app->OpenWorkbook(file).Sheet(1);
    if (c.a1) {
      EXPECT_EQ(sheet.Cell(1, 1).AsText(), c.a1);
    } else {
      EXPECT_EQ(MessageOf([&] { (void)sheet.UsedRangeAddress(); }),
                u"ブック「" + file + u"」を開けませんでした。表計算のファイル（.xls、.xlsx）でないか、壊れています。");
    }
  }
}

// Zipped workbooks keep a character that XML cannot carry, and an underscore that would read as
// such a character, as "_x" with its four hexadecimal digits and "_": in shared strings, texts of
// formulas and sheet names. escaped_texts_libreoffice.xlsx: LibreOffice Calc 7.4.7.2 wrote it
// (soffice --headless --convert-to xlsx) from an .xls that python3-xlwt 1.3.0 wrote with the sheet
// "S_x0041_", the texts "x_x0041_y", "ctl" and U+0001, "_x005F_" and "tail_x", and a formula
// giving "f_x0041_z".
TEST(SpreadsheetServer, EscapedCharactersInZippedTexts) {
  auto app = CreateSpreadsheetObject(u"excel.application");
  TWorkbook& book = app->OpenWorkbook(TestsSourceDir() + u"controls/grid/io/data/escaped_texts_libreoffice.xlsx");
  ASSERT_EQ(book.SheetCount(), 1);
  EXPECT_EQ(book.Sheet(1).Name(), u"S_x0041_");
  const std::map<std::u16string, std::u16string> expected = {
      {u"A1", u"x_x0041_y"}, {u"A2", u"ctl\u0001"}, {u"A3", u"f_x0041_z"}, {u"A4", u"_x005F_"}, {u"A5", u"tail_x"}};
  EXPECT_EQ(SheetTexts(book.Sheet(1)), expected);

  // Inline texts, each <t> on its own; what only looks like an escape stays as it is; a text of
  // escapes is within the bound by the characters they stand for.
  std::string many;
  for (std::size_t i = 0; i < kMaxWorkbookTextUnits; ++i) many += "_x65E5_";
  const struct {
    const char* name;
    std::string is;
    std::u16string a1;  // empty: unreadable
  } cases[] = {
      {"escapes", "<t>a_x000d_b_x000D__x005F_x0041_</t>", u"a\rb\r_x0041_"},
      {"runs", "<r><t>x_x005F_</t></r><r><t>x0041__x0009_</t></r>", u"x_x0041_\t"},
      {"no escapes", "<t>_x12G4_ _X0041_ _x004_ _x0041</t>", u"_x12G4_ _X0041_ _x004_ _x0041"},
      {"at the bound", "<t>" + many + "</t>", std::u16string(kMaxWorkbookTextUnits, u'日')},
      {"past the bound", "<t>" + many + "_x0041_</t>", u""},
  };
  TTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const String file = Write(dir, u"escapes.xlsx",
                              ZipFile(XlsxEntries({{"S", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" + c.is + "</is></c></row>"}}, {})));
    const TSheetValue value = app->OpenWorkbook(file).Sheet(1).Cell(1, 1);
    if (c.a1.empty())
      EXPECT_EQ(value.Kind, TSheetValue::TKind::Unreadable);
    else
      EXPECT_EQ(value.AsText(), c.a1);
  }
}
