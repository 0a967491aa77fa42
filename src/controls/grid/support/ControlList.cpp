// TControlList.
#include "controls/grid/support/ControlList.h"

#include "platform/runtime/Exceptions.h"

// Keeps cell-to-control links as separately allocated items, checked by index on access.
void TControlList::AddControl(int ACol, int ARow, TCustomControl* Control) {
  FItems.push_back(std::make_unique<TControlItem>(TControlItem{ACol, ARow, Control}));
}

TControlItem& TControlList::Control(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return *FItems[Index];
}

void TControlList::DeleteControlItem(int Index) {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  // Destroys the item only; the control it points to lives on.
  FItems.erase(FItems.begin() + Index);
}
