// The bounds on what delimited text puts into a grid: a CSV file, and tab text pasted or dropped.
// As with the grid's other readers, a text beyond them is refused whole, before a cell changes,
// with EAdvGridError and a message that names the bounds.
#pragma once

#include "platform/runtime/String.h"

#include <cstdint>

// Bytes of a CSV file.
inline constexpr std::int64_t kMaxImportBytes = std::int64_t(64) << 20;
// UTF-16 units of a pasted or dropped text: 16 MB, what a drop may carry.
inline constexpr std::int64_t kMaxTabTextUnits = std::int64_t(8) << 20;
// Fields of one line (the cell stream's bound on its counts).
inline constexpr std::int64_t kMaxImportColumns = 65536;
// Fields of the whole text, a line counting at least one (the text stream's bound on its cells).
inline constexpr std::int64_t kMaxImportCells = std::int64_t(1) << 24;

// Adds up the lines of a text; false once a bound is passed.
class TImportTally {
public:
  [[nodiscard]] bool AddLine(std::int64_t Fields);

private:
  std::int64_t FCells = 0;
};

// Raises EAdvGridError: a CSV file beyond the bounds.
[[noreturn]] void RaiseCsvTooLarge();
// Raises EAdvGridError when tab text (lines ended by CR, or CR LF; fields by tabs) passes a bound.
void CheckTabTextSize(StringView Text);
