// What a sort learns about a row's cell in the sort column, kept for the length of one sort so
// that each text is read and converted once; entries move with their rows.
#pragma once

#include "controls/grid/cells/GridTypes.h"
#include "platform/runtime/String.h"

#include <vector>

struct TSortKey {
  bool Valid = false;
  String Text;              // as compared (Cells or GridCells)
  bool CellsEmpty = false;  // the display text is empty
  TCellType Type = ctEmpty;
  bool Numeric = false;     // integer, decimal or scientific
  bool NumberRead = false;
  bool NumberOk = false;
  double Number = 0;        // without prefix or suffix, the decimal separator made "."
  bool DateRead = false;
  double Date = 0;
};

struct TSortKeyCache {
  int Col = -1;  // -1: not active
  std::vector<TSortKey> Keys;
};
