// The paint state list.
#include "canvas/base/PaintList.h"

#include <algorithm>

// Saves the owner's paint state when a paint begins and puts it back when that paint ends. The
// front record stays allocated between outermost paints, so FFirstInUse, not the size of the list,
// tells whether it is taken. A nested paint appends a record, which EndPaint erases again.
PFlexPaintStruct TFlexPaintList::BeginPaint(TCanvas* ACanvas) {
  TFlexPaintStruct* record;
  if (!FList.empty() && !FFirstInUse) {
    record = FList.front().get();
  } else {
    FList.push_back(std::make_unique<TFlexPaintStruct>());
    record = FList.back().get();
  }
  FFirstInUse = true;
  record->IsFirstPaint = FList.size() == 1;
  record->Canvas = ACanvas;
  record->State = FOwner->GetPaintState();
  return record;
}

void TFlexPaintList::EndPaint(PFlexPaintStruct PaintStruct) {
  if (!PaintStruct) return;
  // Has to come before the erase below, which frees PaintStruct.
  FOwner->SetPaintState(PaintStruct->State);
  if (!FList.empty() && FList.front().get() == PaintStruct) {
    FFirstInUse = false;
    return;
  }
  auto it = std::find_if(FList.begin(), FList.end(), [&](const auto& r) { return r.get() == PaintStruct; });
  if (it != FList.end()) FList.erase(it);
}
