// Fuzz target: the grid's cell stream reader and the clipboard paste. The first byte chooses:
// 0 the bytes as a cell stream read into a grid, 1 the same on the clipboard under the grid's
// format and pasted, 2 the rest as UTF-8 tab text pasted with the smart fills.
#include "FuzzApplication.h"
#include "controls/foundation/ControlsStartup.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/unit/GridUnit.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Streams.h"
#include "platform/windows/Clipboard.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int mode = data[0] % 3;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  TAdvStringGrid grid;
  grid.SetOptions(grid.Options() | goEditing);
  grid.SetCells(1, 1, u"keep");
  try {
    if (mode == 0) {
      TMemoryStream m(rest);
      grid.ReadCellStream({1, 1}, m);
    } else if (mode == 1) {
      grid.Navigation.AllowFmtClipboard = true;
      SetClipboardData(GridCellsClipboardFormat(), rest);
      int rows = 0, cols = 0;
      grid.PasteClipboardAt(1, 1, rows, cols);
    } else {
      grid.Navigation.AllowSmartClipboard = true;
      SetClipboardText(Utf8ToString(rest));
      grid.SetSelection({1, 1, 2, 3});
      grid.PasteFromClipboard();
    }
  } catch (const EReadError&) {
    // A refused stream leaves the grid as it was.
    if (grid.Cells(1, 1) != u"keep") __builtin_trap();
  }
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication("fuzz_GridCellStream");
  ControlsStartup();
  GridStartup();
  return 0;
}
