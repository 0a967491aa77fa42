// Fuzz target: workbook files (binary and zipped XML) through the spreadsheet server: every
// sheet's name, used range and values, then the load into the string grid.
#include "FuzzApplication.h"
#include "ScratchFile.h"
#include "controls/foundation/ControlsStartup.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/unit/GridUnit.h"
#include "platform/automation/Spreadsheet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const String file = WriteScratchFile(u"book.xls", data, size);
  try {
    auto app = CreateSpreadsheetObject(u"excel.application");
    TWorkbook& book = app->OpenWorkbook(file);
    for (int i = 1; i <= book.SheetCount(); ++i) {
      TWorksheet sheet = book.Sheet(i);
      (void)sheet.Name();
      const String address = sheet.UsedRangeAddress();
      try {
        const TRangeValue v = sheet.Range(address);
        for (int r = 1; r <= v.RowCount(); ++r)
          for (int c = 1; c <= v.ColCount(); ++c) (void)v.Item(r, c).AsText();
      } catch (const Exception&) {
        // An unreadable value.
      }
    }
    app->Quit();
  } catch (const Exception&) {
    // Not a workbook, or one beyond the bounds.
  }
  TAdvStringGrid grid;
  try {
    grid.LoadFromXLS(file);
  } catch (const Exception&) {
  }
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication("fuzz_SpreadsheetWorkbook");
  ControlsStartup();
  GridStartup();
  return 0;
}
