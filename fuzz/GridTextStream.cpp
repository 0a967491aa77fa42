// Fuzz target: the grid text stream reader, then the grid it loaded written and read back.
#include "FuzzApplication.h"
#include "controls/foundation/ControlsStartup.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/unit/GridUnit.h"
#include "platform/runtime/Streams.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TAdvStringGrid grid;
  grid.Multilinecells = size % 2 == 0;
  TMemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    grid.LoadFromTextStream(in);
  } catch (const Exception&) {
    // A malformed header or width, or a size the stream cannot back.
  }
  TMemoryStream out;
  grid.SaveToTextStream(out);
  out.SetPosition(0);
  TAdvStringGrid copy;
  copy.LoadFromTextStream(out);
  if (copy.ColCount() != grid.ColCount() || copy.RowCount() != grid.RowCount()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication("fuzz_GridTextStream");
  ControlsStartup();
  GridStartup();
  return 0;
}
