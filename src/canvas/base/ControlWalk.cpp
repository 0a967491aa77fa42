// The pre-order walk over a control tree.
#include "canvas/base/ControlWalk.h"

#include "canvas/base/FlexControl.h"

// Walks a subtree with a stack of child indexes beside the current control, so a step needs
// neither recursion nor a search of the parent's list.
TFlexControl* PassControlsBegin(TFlexControl* Control, TPassControlRec& PassRec) {
  PassRec.Control = Control;
  if (Control) PassRec.Indexes.assign(1, 0);
  return Control;
}

TFlexControl* PassControlsNext(TPassControlRec& PassRec, bool SkipChildren) {
  TFlexControl* current = PassRec.Control;
  TFlexControl* next = nullptr;
  if (current && !SkipChildren && current->Count() > 0) {
    next = current->GetControl(0);
    PassRec.Indexes.push_back(0);
  } else {
    // The start control's 0 stays at the bottom and ends the climb: with Indexes {0, 2} and three
    // siblings, 2 is popped, one entry is left and the walk is over.
    while (current && PassRec.Indexes.size() > 1) {
      TFlexControl* parent = current->Parent();
      if (!parent) break;
      int i = PassRec.Indexes.back();
      if (i + 1 < parent->Count()) {
        next = parent->GetControl(i + 1);
        PassRec.Indexes.back() = i + 1;
        break;
      }
      PassRec.Indexes.pop_back();
      current = parent;
    }
  }
  PassRec.Control = next;
  if (!next) PassRec.Indexes.clear();
  return next;
}

void PassControlsEnd(TPassControlRec& PassRec) {
  PassRec.Control = nullptr;
  PassRec.Indexes.clear();
}
