// TAdvStringGridCheck.
#include "controls/grid/editors/CellChecker.h"

#include "controls/grid/core/AdvStringGrid.h"

TAdvStringGridCheck::~TAdvStringGridCheck() {
  // The loop walks a copy, so a grid that edits FReferrers while dropping its reference cannot
  // invalidate the iteration.
  const std::vector<TAdvStringGrid*> referrers = FReferrers;
  for (TAdvStringGrid* grid : referrers) grid->SetCellChecker(nullptr);
}

String TAdvStringGridCheck::MarkError(int, int, const String& Value) { return Value; }
String TAdvStringGridCheck::Correct(int, int, const String& Value) { return Value; }
