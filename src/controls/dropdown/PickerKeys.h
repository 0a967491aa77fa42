// The character a key adds to a picker's incremental look-up text.
#pragma once

#include "platform/windows/Controls.h"

// Letters (as upper case), digits of the main block and the keypad, and the space bar; false for
// every other key, which adds nothing.
inline bool PickerLookupChar(TKey key, char16_t& c) {
  if ((key >= u'A' && key <= u'Z') || (key >= u'0' && key <= u'9') || key == VK_SPACE) {
    c = static_cast<char16_t>(key);
    return true;
  }
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) {
    c = static_cast<char16_t>(u'0' + (key - VK_NUMPAD0));
    return true;
  }
  return false;
}
