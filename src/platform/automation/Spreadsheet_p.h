// Private to the spreadsheet server: a sheet's values as read, and the workbook readers.
#pragma once

#include "platform/automation/Spreadsheet.h"

#include <string>

struct TSheetCell {
  int Row, Col;  // 1-based
  TSheetValue Value;
};

// One sheet as read: its name and its non-empty values, sorted by row, then column.
class TWorksheetData {
public:
  String Name;
  // Adds a value; Finish sorts them (a later value at the same place wins) and finds the used
  // range, refusing one beyond the bounds for a file of FileBytes (EOleException).
  void Add(int Row, int Col, TSheetValue Value);
  void Finish(const String& FileName, std::int64_t FileBytes);
  // The used range, 1-based; all 0 for an empty sheet.
  int FirstRow = 0, FirstCol = 0, LastRow = 0, LastCol = 0;
  const TSheetValue& At(int Row, int Col) const;

private:
  std::vector<TSheetCell> FCells;
};

class TLoadedWorkbook : public TWorkbook {
public:
  std::vector<std::shared_ptr<TWorksheetData>> Sheets;
  int Active = 0;  // 0-based
  int SheetCount() const override { return static_cast<int>(Sheets.size()); }
  TWorksheet Sheet(int Index) const override;
  TWorksheet ActiveSheet() const override;
  void Close(bool SaveChanges) override;
};

// The whole file's bytes, already checked against kMaxWorkbookBytes.
std::unique_ptr<TLoadedWorkbook> ReadXlsWorkbook(const String& FileName, const std::string& Bytes);
std::unique_ptr<TLoadedWorkbook> ReadXlsxWorkbook(const String& FileName, const std::string& Bytes);

[[noreturn]] void RaiseNotAWorkbook(const String& FileName);
[[noreturn]] void RaiseWorkbookTooLarge(const String& FileName);
// The used-range bound for a file of that many bytes.
std::int64_t WorkbookCellAllowance(std::int64_t FileBytes);
// The UTF-16 units that a workbook's cells may hold together, as one text may fill many cells:
// in proportion to the file's size. Take raises EOleException once they are spent.
class TTextBudget {
public:
  explicit TTextBudget(std::int64_t FileBytes);
  void Take(const String& FileName, std::size_t Units);

private:
  std::int64_t FLeft;
};

// A text of the file, as a cell value: unreadable beyond kMaxWorkbookTextUnits.
TSheetValue TextValue(String Text);

// Whether a number format shows dates or times: one of the built-in date and time formats (by
// number), or a format's code with a date or time letter outside quotes, escapes and brackets
// (other than an elapsed-time bracket such as "[h]"). Only the first section decides.
bool BuiltInDateFormat(std::uint32_t Index);
bool FormatShowsDate(StringView Format);
// A serial day number of the 1900 date system (or, with Date1904, of the 1904 one) as the
// application's date variant gives it as text: "YYYY/MM/DD", "HH:MM:SS" for a time alone, or
// both; a number outside the dates as a number.
String SerialDateText(double Serial, bool Date1904);
