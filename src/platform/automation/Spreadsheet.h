// The spreadsheet automation server: what the program identifier "excel.application" creates.
// No spreadsheet application runs here, so this server of our own stands in for one: it opens
// workbook files itself (.xls, the binary interchange format; .xlsx, the zipped XML format) and
// answers the members that the program calls on the application, its workbooks and sheets.
//
// A workbook is untrusted input. Opening reads the list of sheets and what they share; a sheet's
// cells are read when that sheet is first asked for. Files and sheets beyond the bounds below
// are refused, with EOleException and a message that names the bound; a cell value that cannot
// be read is kept as unreadable and raises EOleException only when it is converted to text.
#pragma once

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

QB_DECLARE_EXCEPTION(EOleException, Exception)

// Bytes of a workbook file, and of one part of a zipped workbook once unpacked.
inline constexpr std::int64_t kMaxWorkbookBytes = std::int64_t(64) << 20;
// A zipped part may unpack to at most this many times its packed size.
inline constexpr std::int64_t kMaxWorkbookCompression = 100;
// Cells of one sheet's used range (its rows times its columns): at most this many. A used range
// is only declared, so it may be sparse; the values stored in all sheets of a workbook together
// are at most kWorkbookFreeCells plus kWorkbookCellsPerByte for every byte of the file, and at
// most kMaxWorkbookCells.
inline constexpr std::int64_t kMaxWorkbookCells = std::int64_t(1) << 22;
inline constexpr std::int64_t kWorkbookFreeCells = 65536;
inline constexpr std::int64_t kWorkbookCellsPerByte = 16;
// Sheets of one workbook.
inline constexpr int kMaxWorkbookSheets = 4096;
// UTF-16 units of one cell's text (what the spreadsheet application keeps in a cell); a longer
// one is unreadable.
inline constexpr std::size_t kMaxWorkbookTextUnits = 32767;

// One value of a range, as the application's variant holds it.
struct TSheetValue {
  enum class TKind : std::uint8_t { Empty, Value, Error, Unreadable };
  TKind Kind = TKind::Empty;
  // The value as text (for Error: the error's text, such as "#DIV/0!").
  String Text;
  // The variant's conversion to text: Empty gives "", Unreadable raises EOleException.
  String AsText() const;
};

class TWorksheetData;

// What a range of a sheet holds: its stored values, their texts' UTF-16 units, and how many of
// the values cannot be read.
struct TSheetValueCounts {
  std::size_t Values = 0, TextUnits = 0, Unreadable = 0;
};

// Range(...).Value: a two-dimensional array, indexes from 1.
class TRangeValue {
public:
  TRangeValue(const TWorksheetData& Sheet, int FirstRow, int FirstCol, int Rows, int Cols);
  int RowCount() const { return FRows; }
  int ColCount() const { return FCols; }
  // V[Row, Col], 1-based; outside the array raises EOleException.
  TSheetValue Item(int Row, int Col) const;

private:
  const TWorksheetData& FSheet;
  int FFirstRow, FFirstCol, FRows, FCols;
};

class TWorksheet {
public:
  explicit TWorksheet(std::shared_ptr<const TWorksheetData> Data);
  String Name() const;
  // UsedRange.Address: "$B$3:$D$5", "$C$7" alone for one cell; "$A$1" for an empty sheet.
  // This and the members below read the sheet's cells first, raising EOleException for a sheet
  // that cannot be read or is beyond the bounds.
  String UsedRangeAddress() const;
  // Rows.Cells(Row, Col).Value, 1-based.
  TSheetValue Cell(int Row, int Col) const;
  // Range(Address).Value for an address of the A1 form ("A1:C5", "$A$1", "B:B" is not taken);
  // an address that cannot be parsed, or beyond the bounds, raises EOleException.
  TRangeValue Range(StringView Address) const;
  // Visit(Row, Col, Kind, Text) for each value stored between the rows and columns given
  // (1-based, inclusive), row by row, each row from left to right, with the value's kind and
  // text as TSheetValue holds them; empty cells are not visited.
  // What the values between the rows and columns given (1-based, inclusive) come to; a sheet
  // knows this for its whole used range without reading its values again.
  TSheetValueCounts CountValues(int FirstRow, int FirstCol, int LastRow, int LastCol) const;
  // The text is valid during the call only.
  // ReadOnceVisiting reads the sheet as the members above do, and where this is its first
  // reading and the sheet is read from its file again for each walk of its values (a binary
  // workbook's), hands each value to Visit as it is read, which saves that walk. True when every
  // value was handed so, in order; false when the sheet was read before, keeps its values, or
  // stores them out of order or twice at one place (Visit may then have seen some of them).
  // Visit must not raise.
  bool ReadOnceVisiting(const std::function<void(int Row, int Col, TSheetValue::TKind Kind, StringView Text)>& Visit) const;
  void ForEachValue(int FirstRow, int FirstCol, int LastRow, int LastCol,
                    const std::function<void(int Row, int Col, TSheetValue::TKind Kind, StringView Text)>& Visit) const;

private:
  const TWorksheetData& Data() const;
  std::shared_ptr<const TWorksheetData> FData;
};

class TWorkbook {
public:
  virtual ~TWorkbook() = default;
  // Sheets.Count and Sheets(Index), 1-based.
  virtual int SheetCount() const = 0;
  virtual TWorksheet Sheet(int Index) const = 0;
  virtual TWorksheet ActiveSheet() const = 0;
  // Close(SaveChanges): this server never writes, so saving raises EOleException.
  virtual void Close(bool SaveChanges) = 0;
};

class TSpreadsheetApplication {
public:
  TSpreadsheetApplication();
  ~TSpreadsheetApplication();
  TSpreadsheetApplication(const TSpreadsheetApplication&) = delete;
  TSpreadsheetApplication& operator=(const TSpreadsheetApplication&) = delete;
  // WorkBooks.Open(FileName): the workbook stays open until Close or Quit. A file that is
  // missing, not a workbook, damaged or beyond the bounds raises EOleException.
  TWorkbook& OpenWorkbook(const String& FileName);
  // Closes every workbook still open.
  void Quit();

private:
  std::vector<std::unique_ptr<TWorkbook>> FWorkbooks;
};

// The create-object-by-program-identifier call for the spreadsheet server: the application for
// "excel.application" (any case), null for any other identifier.
std::unique_ptr<TSpreadsheetApplication> CreateSpreadsheetObject(StringView ProgId);

// A1 column letters: 1 is "A", 26 "Z", 27 "AA", 703 "AAA".
String ColumnLetters(int Col);
