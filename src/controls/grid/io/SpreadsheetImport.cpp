// Spreadsheet files load through a spreadsheet application's automation server. No such server
// exists on this system, so both loads fail as they do without one, before anything changes.
#include "controls/grid/core/AdvStringGrid.h"

void TAdvStringGrid::LoadFromXLS(const String& FileName) { LoadFromXLSSheet(FileName, String()); }

void TAdvStringGrid::LoadFromXLSSheet(const String&, const String&) {
  throw EAdvGridError(u"Excel OLE server not found");
}
