// Private to the spreadsheet server: a sheet's values as read, the workbook that reads each sheet
// when it is first asked for, and the workbook readers.
#pragma once

#include "platform/automation/Spreadsheet.h"

#include <functional>
#include <string>

class TFileBytes;
class TSheetSource;

// What a sheet's values are handed to: place (1-based), kind and text, the text valid for the
// call only.
using TSheetValueVisit = std::function<void(int Row, int Col, TSheetValue::TKind Kind, StringView Text)>;

// One sheet: its name, known when the workbook opens, and its non-empty values, read from the
// file the first time they are asked for. A source that can read a sheet's values again (see
// TSheetSource) is only measured on that first reading: the used range and the values' order are
// kept, and every later walk reads the values from the file again, so a sheet costs no list of
// its cells. Otherwise, or when the file stores the values out of order (or one place twice), the
// values are kept sorted by row, then column, their texts one after another in one string.
class TWorksheetData {
public:
  TWorksheetData(String SheetName, std::shared_ptr<TSheetSource> Source, int Index);
  const String Name;
  // Adds a value while the sheet is read (an empty one is no value); Finish sorts them (a later
  // value at the same place wins) and finds the used range, refusing one beyond
  // kMaxWorkbookCells (EOleException).
  void Add(int Row, int Col, TSheetValue::TKind Kind, StringView Text);
  void Add(int Row, int Col, const TSheetValue& Value) { Add(Row, Col, Value.Kind, Value.Text); }
  void Finish(const String& FileName);
  // Reads the sheet unless it was read; a sheet that could not be read raises the same
  // EOleException at every call.
  void Load() const;
  // Load, handing each value to Visit as it is read where this is the sheet's first reading and
  // the sheet is only measured (see TWorksheet::ReadOnceVisiting).
  bool LoadVisiting(const TSheetValueVisit& Visit) const;
  // The used range, 1-based; all 0 for an empty sheet. Valid after Load.
  int FirstRow = 0, FirstCol = 0, LastRow = 0, LastCol = 0;
  // The value at a place; an empty one where nothing is stored. Valid after Load.
  TSheetValue At(int Row, int Col) const;
  // Visit for each value between the rows and columns given (inclusive), row by row, each row
  // from left to right. Valid after Load.
  void ForEachValue(int FirstRow, int FirstCol, int LastRow, int LastCol, const TSheetValueVisit& Visit) const;
  TSheetValueCounts CountValues(int FirstRow, int FirstCol, int LastRow, int LastCol) const;

private:
  struct TStoredCell {
    std::int32_t Row, Col;  // 1-based
    std::uint32_t Start, Length;  // the text's place in Texts
    TSheetValue::TKind Kind;
  };
  StringView TextOf(const TStoredCell& Cell) const { return StringView(FTexts).substr(Cell.Start, Cell.Length); }
  // Keeps the values, read again from the source, for a sheet that was only measured.
  void Keep() const;

  std::shared_ptr<TSheetSource> FSource;
  int FIndex;
  mutable bool FLoaded = false;
  // What the values read first go to as well, during LoadVisiting.
  mutable const TSheetValueVisit* FVisit = nullptr;
  mutable String FFailure;
  // Whether Add keeps the values; while it does not, whether they came in order, and the last.
  mutable bool FKeeping;
  bool FInOrder = true;
  std::int32_t FLastRowAdded = 0, FLastColAdded = 0;
  // What the values measured come to.
  TSheetValueCounts FCounts;
  mutable std::vector<TStoredCell> FCells;
  mutable String FTexts;
};

// What reads a workbook's sheets after it opened: one per workbook, shared by its sheets, so
// that a sheet kept by a caller can still be read after the workbook closed. A sheet's values
// go through Add, then Finish.
class TSheetSource {
public:
  virtual ~TSheetSource() = default;
  virtual void ReadSheet(int Index, TWorksheetData& Sheet) = 0;
  // Whether ReadAgain can give a sheet's values once more, after ReadSheet read them without error.
  virtual bool CanReadAgain() const { return false; }
  // The values of a sheet read before, as ReadSheet gave them to Add (empty ones too), in the
  // file's order.
  virtual void ReadAgain(int Index, const TSheetValueVisit& Visit) {
    (void)Index;
    (void)Visit;
  }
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

// Reads the workbook's list of sheets and what the sheets share (strings, formats), from the open
// file (a binary workbook, read where it is asked for) or the whole file's bytes (a zipped one);
// either is already checked against kMaxWorkbookBytes.
std::unique_ptr<TLoadedWorkbook> ReadXlsWorkbook(const String& FileName, std::unique_ptr<TFileBytes> File);
std::unique_ptr<TLoadedWorkbook> ReadXlsxWorkbook(const String& FileName, std::string Bytes);

[[noreturn]] void RaiseNotAWorkbook(const String& FileName);
[[noreturn]] void RaisePasswordProtected(const String& FileName);
// A file beyond the bytes or sheets a workbook may have.
[[noreturn]] void RaiseWorkbookTooLarge(const String& FileName);
// A part of a zipped workbook that would unpack to more than kMaxWorkbookCompression times its
// packed size.
[[noreturn]] void RaisePartDenserThanFile(const String& FileName);
// A sheet whose used range holds more than kMaxWorkbookCells cells.
[[noreturn]] void RaiseSheetTooLarge(const String& FileName, const String& SheetName);
// A workbook that stores more cells or texts than its file's size explains; SheetName is the
// sheet being read, empty while the workbook opens.
[[noreturn]] void RaiseDenserThanFile(const String& FileName, const String& SheetName);

// The values and text units that a workbook's sheets may hold together, as a file may name one
// part or one text many times: in proportion to the file's size. Take raises EOleException
// (RaiseDenserThanFile) once either is spent.
class TWorkbookBudget {
public:
  TWorkbookBudget(const String& FileName, std::int64_t FileBytes);
  void TakeText(const String& SheetName, std::size_t Units);
  void TakeCell(const String& SheetName);

private:
  String FFileName;
  std::int64_t FTextLeft, FCellsLeft;
};

// A text of the file, as a cell value: unreadable beyond kMaxWorkbookTextUnits.
TSheetValue TextValue(String Text);
// A number as the application's variant gives it as text: FloatToStr's general format of 15
// significant digits, written without its string work for the numbers that need no exponent.
String NumberText(double Value);
// The same text into Out, in place of what it held (no allocation where Out has room).
void NumberTextInto(double Value, String& Out);
// Whether a number's text in a file is already that format's text of the number: an optional
// minus, a whole part without leading zeros, an optional fraction without trailing zeros, at
// most 15 digits from the first nonzero one, and no exponent that the format would write.
bool IsNumberText(StringView Text);

// Whether a number format shows dates or times: one of the built-in date and time formats (by
// number), or a format's code with a date or time letter outside quotes, escapes and brackets
// (other than an elapsed-time bracket such as "[h]"). Only the first section decides.
bool BuiltInDateFormat(std::uint32_t Index);
bool FormatShowsDate(StringView Format);
// A serial day number of the 1900 date system (or, with Date1904, of the 1904 one) as the
// application's date variant gives it as text: "YYYY/MM/DD", "HH:MM:SS" for a time alone, or
// both; a number outside the dates as a number.
String SerialDateText(double Serial, bool Date1904);
// An ISO 8601 date, time or both ("2025-01-01T12:00:00", "18:00:00") as the same text; false
// when it is none.
bool IsoDateText(StringView Iso, String& Out);
