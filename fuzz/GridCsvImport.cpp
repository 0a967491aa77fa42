// Fuzz target: CSV loading into the string grid (encoding, delimiter detection, quoted fields),
// with and without a row limit and in append mode.
#include "FuzzApplication.h"
#include "controls/foundation/ControlsStartup.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/unit/GridUnit.h"
#include "platform/runtime/Streams.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TAdvStringGrid grid;
  for (int maxRows : {0, 2}) {
    TMemoryStream s(bytes);
    try {
      grid.LoadFromCSVStream(s, maxRows == 2, maxRows);
    } catch (const Exception&) {
      // An empty stream, or one beyond the import bounds.
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication("fuzz_GridCsvImport");
  ControlsStartup();
  GridStartup();
  return 0;
}
