// TFilter.
#include "controls/grid/filter/Filter.h"

#include "platform/runtime/Exceptions.h"
#include "platform/windows/StringGrid.h"

// Keeps filter conditions in the order they were added and hands them out by reference for
// editing. Each item has its own allocation, so adding another does not move it; a reference ends
// when its item is removed or the list is cleared.
TFilterData& TFilter::Items(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return *FItems[Index];
}

TFilterData& TFilter::Add() {
  FItems.push_back(std::make_unique<TFilterData>());
  // The new item is already counted, so a size of 1 means it is alone.
  FItems.back()->Operation = FItems.size() == 1 ? foNONE : foAND;
  return *FItems.back();
}

TFilterData& TFilter::GetColFilter(int Col) {
  for (auto& item : FItems)
    if (item->Column == Col) return *item;
  TFilterData& item = Add();
  item.Column = Col;
  return item;
}

void TFilter::RemoveColFilter(int Col) {
  // Backwards, so an erase does not shift items still to be visited.
  for (int i = Count() - 1; i >= 0; --i)
    if (FItems[i]->Column == Col) FItems.erase(FItems.begin() + i);
  if (FGrid && Col >= 0 && Col < FGrid->ColCount()) FGrid->InvalidateCell(Col, 0);
}

TFilterType TFilter::GetColFilterType(int Col) const {
  for (const auto& item : FItems)
    if (item->Column == Col) return item->FilterType;
  return ftContains;
}

bool TFilter::HasColFilter(int Col) const {
  for (const auto& item : FItems)
    if (item->Column == Col) return true;
  return false;
}
