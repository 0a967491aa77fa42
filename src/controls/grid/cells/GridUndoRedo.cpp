// TAdvGridUndoRedo.
#include "controls/grid/cells/GridUndoRedo.h"

#include "controls/grid/cells/BaseGrid.h"
#include "platform/runtime/Exceptions.h"

#include <algorithm>

// Keeps the list of cell changes and the links to the grids that record into it. Additions go to
// the back and refresh the level; when a limit is set and reached, AddChange first drops the
// oldest record. On destruction the referring grids are told to let go, using a copy of the list
// because Unlink erases from the original.
TAdvGridUndoRedo::~TAdvGridUndoRedo() {
  const std::vector<TBaseGrid*> referrers = FReferrers;
  for (TBaseGrid* grid : referrers) grid->SetUndoRedo(nullptr);
}

const TUndoRedoItem& TAdvGridUndoRedo::Items(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FItems[static_cast<std::size_t>(Index)];
}

void TAdvGridUndoRedo::Append(TUndoRedoItem Item) {
  FItems.push_back(std::move(Item));
  FLevel = Count();
}

void TAdvGridUndoRedo::AddChange(int ACol, int ARow, const String& OrigValue, const String& Value) {
  if (MaxLevel > 0 && Count() >= MaxLevel) FItems.pop_front();
  TUndoRedoItem item;
  item.Col = ACol;
  item.Row = ARow;
  item.OrigValue = OrigValue;
  item.Value = Value;
  Append(std::move(item));
}

void TAdvGridUndoRedo::StartSequence() {
  TUndoRedoItem item;
  item.Col = item.Row = -1;
  item.SequenceStart = true;
  Append(std::move(item));
}

void TAdvGridUndoRedo::EndSequence() {
  TUndoRedoItem item;
  item.Col = item.Row = -1;
  item.SequenceStop = true;
  Append(std::move(item));
}

void TAdvGridUndoRedo::Link(TBaseGrid* Grid) {
  FGrid = Grid;
  // A grid linked again is not entered twice, while FGrid follows the latest one.
  if (std::find(FReferrers.begin(), FReferrers.end(), Grid) == FReferrers.end()) FReferrers.push_back(Grid);
}

void TAdvGridUndoRedo::Unlink(TBaseGrid* Grid) {
  std::erase(FReferrers, Grid);
  // FGrid is cleared just for the grid it names; unlinking another one leaves it in place.
  if (FGrid == Grid) FGrid = nullptr;
}
