// Fuzz target: the forms of a drop from another program through the grid's reader and drop
// target. The first byte picks the forms present (bits 0-4), the keys (bit 5) and rich text
// (bit 6); the rest is split at "\n--\n" into the bytes of the text, rich text, URI list, column
// and cells forms in turn. Dropped files are refused, so nothing is read from the disk.
#include "FuzzApplication.h"
#include "controls/foundation/ControlsStartup.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/dragdrop/GridDragDrop.h"
#include "controls/grid/unit/GridUnit.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned present = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const char16_t* mimes[] = {kDragMimeText, kDragMimeRtf, kDragMimeUriList, kDragMimeColumn, kDragMimeCells};
  TDropFormats formats;
  for (unsigned i = 0; i < 5; ++i) {
    const std::size_t cut = rest.find("\n--\n");
    const std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 4);
    if (present & (1u << i)) formats.push_back({StringToUtf8(mimes[i]), std::string(part)});
  }
  SetOleDropRTF(present & 0x40);
  TAdvStringGrid grid;
  grid.SetBounds(0, 0, 300, 200);
  grid.SetColCount(4);
  grid.SetRowCount(5);
  grid.DragDropSettings.OleInsertRows = present & 0x80;
  grid.DragDropSettings.OleColumnReorder = true;
  grid.OnOleDropFile = [](TAdvStringGrid*, int, int, const String& name, bool& allow) {
    if (name.empty() || name[0] != u'/') __builtin_trap();
    allow = false;
  };
  TGridDropTarget target(grid);
  target.AcceptCols = true;
  const TRect cell = grid.CellRect(1, 1);
  const TPoint p{cell.Left + 2, cell.Top + 2};
  const int keys = (present & 0x20) ? dkControl : 0;
  if (target.DragEnter(formats, keys | dkLeftButton, p, deOfferCopy | deOfferMove) != deNone) {
    target.DragOver(keys | dkLeftButton, p, deOfferCopy | deOfferMove);
    target.Drop(formats, keys, p, deOfferCopy | deOfferMove);
  }
  target.DragLeave();
  SetOleDropRTF(false);
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication("fuzz_GridDropFormats");
  ControlsStartup();
  GridStartup();
  return 0;
}
