// A walk over a control and its whole subtree in pre-order (the start control first, children
// in list order), without recursion. The walk reads the child lists as it goes.
#pragma once

#include <vector>

class TFlexControl;

struct TPassControlRec {
  // The control the walk stands on; null when the walk has ended.
  TFlexControl* Control = nullptr;
  TFlexControl* FirstControl = nullptr;  // not used by the walk
  // The path from the start control: the last entry is the current control's index among its
  // parent's children; the first belongs to the start control and is 0.
  std::vector<int> Indexes;
};

// Starts at Control and answers it; null (Indexes unchanged) for null.
TFlexControl* PassControlsBegin(TFlexControl* Control, TPassControlRec& PassRec);
// The next control, or null when the walk is over; SkipChildren does not descend into the
// current control's children. Siblings of the start control are never visited.
TFlexControl* PassControlsNext(TPassControlRec& PassRec, bool SkipChildren = false);
void PassControlsEnd(TPassControlRec& PassRec);
