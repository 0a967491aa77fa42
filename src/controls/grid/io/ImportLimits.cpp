// The bounds on delimited text and the messages of a refusal.
#include "controls/grid/io/ImportLimits.h"

#include "controls/grid/core/AdvStringGrid.h"

namespace {
// Measures delimited text against fixed bounds, so that a text too large is refused whole instead
// of partly loaded. CheckTabTextSize checks the length first, then scans once, giving each line's
// field count to a TImportTally; the first bound passed ends the scan with EAdvGridError.
constexpr char16_t kCsvTooLarge[] =
    u"CSV ファイルが大きすぎるため読み込めませんでした（読み込めるのは 64 MB、1 行に 65536 項目、"
    u"合わせて 16777216 項目までです）。";
constexpr char16_t kTextTooLarge[] =
    u"テキストが大きすぎるため貼り付けられませんでした（貼り付けられるのは 16 MB、1 行に 65536 項目、"
    u"合わせて 16777216 項目までです）。";
}  // namespace

bool TImportTally::AddLine(std::int64_t Fields) {
  if (Fields > kMaxImportColumns) return false;
  // An empty line still costs one cell, so a text of bare line ends reaches the bound too.
  FCells += Fields > 0 ? Fields : 1;
  return FCells <= kMaxImportCells;
}

void RaiseCsvTooLarge() { throw EAdvGridError(kCsvTooLarge); }

void CheckTabTextSize(StringView Text) {
  if (static_cast<std::int64_t>(Text.size()) > kMaxTabTextUnits) throw EAdvGridError(kTextTooLarge);
  TImportTally tally;
  std::int64_t fields = 1;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'\t') {
      ++fields;
    } else if (Text[i] == u'\r') {
      if (!tally.AddLine(fields)) throw EAdvGridError(kTextTooLarge);
      fields = 1;
      if (i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
    }
  }
  // The last line has no CR to close it; "a", tab, "b", CR counts 2 fields, then 1 here.
  if (!tally.AddLine(fields)) throw EAdvGridError(kTextTooLarge);
}
