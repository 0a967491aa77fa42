// Spreadsheet files through the spreadsheet application's automation server: the used range of
// a sheet, resized into the grid after its fixed rows and columns, one text per cell. The sheet
// is read whole, and its values checked, before the grid changes: a load that fails leaves the
// grid's counts and cells as they were.
#include "controls/grid/core/AdvStringGrid.h"
#include "platform/automation/Spreadsheet.h"
#include "platform/windows/WaitCursor.h"

#include <climits>
#include <optional>
#include <typeinfo>

namespace {
constexpr char16_t kServerId[] = u"excel.application";
constexpr char16_t kNoServer[] = u"Excel OLE server not found";
constexpr char16_t kIncorrectFile[] = u"Incorrect XLS file";

String SheetNotFound(const String& SheetName) { return u"Excel worksheet " + SheetName + u" not found"; }

// The letters of an address part as a column from 1 ("AB" = 1 x 26 + 2), 0 when there are none.
int LetterColumn(StringView Letters) {
  std::int64_t col = 0;
  for (char16_t ch : Letters) {
    if (ch < u'A' || ch > u'Z' || (col = col * 26 + (ch - u'A' + 1)) > INT_MAX / 27) return 0;
  }
  return static_cast<int>(col);
}

// A row number; nullopt when it does not convert.
std::optional<int> RowNumber(StringView Digits) {
  if (Digits.empty() || Digits.size() > 9) return std::nullopt;
  int n = 0;
  for (char16_t ch : Digits) {
    if (ch < u'0' || ch > u'9') return std::nullopt;
    n = n * 10 + (ch - u'0');
  }
  return n;
}

// One "$B$3" part without its leading "$": column letters before the "$", row after it.
void ParseCellPart(StringView Part, std::optional<int>& Col, std::optional<int>& Row) {
  const std::size_t dollar = Part.find(u'$');
  if (dollar == StringView::npos) {
    Col = Row = std::nullopt;
    return;
  }
  const int c = LetterColumn(Part.substr(0, dollar));
  Col = c > 0 ? std::optional<int>(c) : std::nullopt;
  Row = RowNumber(Part.substr(dollar + 1));
}

struct TUsedRange {
  std::optional<int> r1, r2, c1, c2;
  bool Valid() const { return r1 && r2 && c1 && c2; }
};

// The used range's address: two cells or two rows joined by ":", or one cell.
TUsedRange ParseUsedRange(StringView A) {
  TUsedRange u;
  const std::size_t colon = A.find(u':');
  auto stripped = [](StringView p) { return !p.empty() && p[0] == u'$' ? p.substr(1) : p; };
  if (colon != StringView::npos) {
    const StringView first = stripped(A.substr(0, colon)), second = stripped(A.substr(colon + 1));
    if (first.find(u'$') == StringView::npos) {
      u.r1 = RowNumber(first);
      u.r2 = RowNumber(second);
      u.c1 = 1;
      u.c2 = 256;
    } else {
      ParseCellPart(first, u.c1, u.r1);
      ParseCellPart(second, u.c2, u.r2);
    }
  } else if (A.find(u'$') == StringView::npos) {
    u.r1 = u.r2 = u.c1 = u.c2 = 1;
  } else {
    ParseCellPart(stripped(A), u.c1, u.r1);
    u.c2 = u.c1;
    u.r2 = u.r1;
  }
  return u;
}

String A1(int Col, int Row) { return ColumnLetters(Col) + Utf8ToString(std::to_string(Row)); }
}  // namespace

void TAdvStringGrid::LoadFromXLS(const String& FileName) { LoadFromXLSSheet(FileName, String()); }

void TAdvStringGrid::LoadFromXLSSheet(const String& FileName, const String& SheetName) {
  std::optional<TWaitCursor> hourglass(std::in_place);
  std::unique_ptr<TSpreadsheetApplication> server = CreateSpreadsheetObject(kServerId);
  if (!server) {
    hourglass.reset();
    throw EAdvGridError(kNoServer);
  }
  // Every way out from here quits the server and tells what changed.
  struct TExit {
    TAdvStringGrid& grid;
    std::unique_ptr<TSpreadsheetApplication>& server;
    std::optional<TWaitCursor>& hourglass;
    ~TExit() {
      server->Quit();
      server.reset();
      hourglass.reset();
      try {
        grid.CellsChanged(TRect{0, 0, grid.ColCount(), grid.RowCount()});
      } catch (...) {
        // Already leaving by an exception, or the notices failed after a load that worked;
        // the load's own outcome is what the caller hears.
      }
    }
  } exit{*this, server, hourglass};
  // Ended before the exit's notice, which recalculates the footer once.
  TFooterCalcHold footer(*this);

  TWorkbook& book = server->OpenWorkbook(FileName);
  std::optional<TWorksheet> sheet;
  if (!SheetName.empty()) {
    for (int i = 1; i <= book.SheetCount(); ++i) {
      TWorksheet s = book.Sheet(i);
      if (s.Name() == SheetName) sheet.emplace(s);
    }
    if (!sheet) {
      hourglass.reset();
      throw EAdvGridError(SheetNotFound(SheetName));
    }
  } else {
    sheet.emplace(book.ActiveSheet());
  }

  // Without a load hook, the texts go into the grid as one pack of rows (each made into a row of
  // strings when it is first touched), made whole before the grid changes. A sheet read again
  // for each walk of its values fills the pack as it is first read, its rows from the first
  // value's and its columns from 0, moved to the used range's place once that is known; it is
  // dropped unless every value came in order.
  const bool storeDirectly = !OnLoadCell && typeid(*this) == typeid(TAdvStringGrid);
  const int fixedCols = FixedCols(), fixedRows = FixedRows();
  const int co = SaveFixedCells || SaveFixedCols ? 0 : fixedCols;
  const int ro = SaveFixedCells || SaveFixedRows ? 0 : fixedRows;
  std::optional<TGridRowsPack> pack;
  bool packed = false;
  int packFirstRow = 0;
  if (storeDirectly) {
    pack.emplace(ro);
    packed = sheet->ReadOnceVisiting([&](int row, int col, TSheetValue::TKind kind, StringView text) {
      if (!pack) return;
      if (packFirstRow == 0) packFirstRow = row;
      const std::int64_t at = std::int64_t{row} - packFirstRow + ro;
      try {
        if (at > INT_MAX) pack.reset();
        else if (kind != TSheetValue::TKind::Error) pack->Add(col - 1, static_cast<int>(at), text);
      } catch (const Exception&) {
        pack.reset();
      }
    });
    packed = packed && pack;
    if (!packed) pack.reset();
  }

  // The sheet is read whole, and every value of the range converted, before the grid changes:
  // a sheet that cannot be read leaves the grid as it was.
  const String address = sheet->UsedRangeAddress();
  const TUsedRange used = ParseUsedRange(address);
  const String rangeText = A1(used.c1.value_or(0), used.r1.value_or(0)) + u":" +
                           A1(used.c2.value_or(0), used.r2.value_or(0));
  const int cols = used.Valid() ? *used.c2 - *used.c1 + 1 : ColCount() - co;
  const int rows = used.Valid() ? *used.r2 - *used.r1 + 1 : RowCount() - ro;
  const bool single = address.find(u':') == String::npos;
  String singleText;
  // The values and text units to be stored (at most).
  TSheetValueCounts counts;
  try {
    if (single) {
      singleText = sheet->Cell(used.r1.value_or(0), used.c1.value_or(0)).AsText();
    } else {
      (void)sheet->Range(rangeText);
      counts = sheet->CountValues(*used.r1, *used.c1, *used.r1 + rows - 1, *used.c1 + cols - 1);
      if (counts.Unreadable > 0) throw Exception(kIncorrectFile);
    }
  } catch (const Exception&) {
    throw Exception(kIncorrectFile);
  }

  // The pack goes into rows that hold nothing yet.
  if (single || !used.Valid() || !storeDirectly || !CellStore().RowsEmpty(ro, ro + rows - 1)) {
    pack.reset();
  } else if (packed && packFirstRow == *used.r1) {
    try {
      pack->ShiftColumns(co - *used.c1 + 1);
    } catch (const Exception&) {
      throw Exception(kIncorrectFile);
    }
  } else {
    const int r1 = *used.r1, c1 = *used.c1;
    pack.emplace(ro);
    pack->Reserve(counts.Values, counts.TextUnits);
    try {
      sheet->ForEachValue(r1, c1, r1 + rows - 1, c1 + cols - 1, [&](int row, int col, TSheetValue::TKind kind, StringView text) {
        if (kind != TSheetValue::TKind::Error) pack->Add(col - c1 + co, row - r1 + ro, text);
      });
    } catch (const Exception&) {
      throw Exception(kIncorrectFile);
    }
  }

  // Resizing may take the fixed rows and columns down with the counts; they are set again.
  if (used.Valid()) {
    SetColCount(cols);
    SetRowCount(rows);
  }
  if (co) SetColCount(ColCount() + co);
  if (ro) SetRowCount(RowCount() + ro);
  if (fixedCols < ColCount()) SetFixedCols(fixedCols);
  if (fixedRows < RowCount()) SetFixedRows(fixedRows);

  if (pack) {
    CellStore().AdoptRows(std::move(*pack));
  } else if (single) {
    LoadCell(co, ro, singleText);
  } else {
    // Row by row: the stored values, and the empty text for each cell between them; an error
    // value leaves its cell as it was.
    const int r1 = *used.r1, c1 = *used.c1;
    const int lastRow = RowCount() - ro, lastCol = ColCount() - co;
    // Without a load hook, each text goes into its cell as the one string made for it.
    auto load = [&](int c, int r, StringView text) {
      if (storeDirectly) CellStore().SetText(c, r, String(text));
      else LoadCell(c, r, String(text));
    };
    int nextRow = 1, nextCol = 1;
    auto clearUpTo = [&](int i, int j) {
      for (; nextRow < i || (nextRow == i && nextCol < j);) {
        load(nextCol + co - 1, nextRow + ro - 1, StringView());
        if (++nextCol > lastCol) nextCol = 1, ++nextRow;
      }
    };
    sheet->ForEachValue(r1, c1, r1 + lastRow - 1, c1 + lastCol - 1, [&](int row, int col, TSheetValue::TKind kind, StringView text) {
      const int i = row - r1 + 1, j = col - c1 + 1;
      clearUpTo(i, j);
      if (kind != TSheetValue::TKind::Error) load(j + co - 1, i + ro - 1, text);
      if (++nextCol > lastCol) nextCol = 1, ++nextRow;
    });
    clearUpTo(lastRow + 1, 1);
  }
  book.Close(false);
}
