// Fuzz target: workbook files (binary and zipped XML) through the spreadsheet server: every
// sheet's name, used range and stored values, then the load into the string grid.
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
    // Each sheet is read when asked for; one that cannot be read leaves the others readable.
    for (int i = 1; i <= book.SheetCount(); ++i) {
      TWorksheet sheet = book.Sheet(i);
      (void)sheet.Name();
      try {
        const String address = sheet.UsedRangeAddress();
        std::size_t units = 0;
        sheet.ForEachValue(1, 1, 1 << 20, 1 << 14, [&units](int, int, TSheetValue::TKind, StringView text) { units += text.size(); });
        (void)sheet.Range(address).Item(1, 1);
      } catch (const Exception&) {
        // A sheet beyond the bounds, or damaged.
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
