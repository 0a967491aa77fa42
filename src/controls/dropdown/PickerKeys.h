// The keys of the pickers that list their items in an item selector: the character a key adds to
// the incremental look-up text, and the navigation keys.
#pragma once

#include "platform/windows/Controls.h"

#include <functional>

class TAdvCustomItemSelector;

// Sets a picker's flag that its list is being changed by keys for the life of the scope, then
// puts the old value back.
struct TPickerKeyboardScope {
  explicit TPickerKeyboardScope(bool& flag) : FFlag(flag), FOld(flag) { flag = true; }
  ~TPickerKeyboardScope() { FFlag = FOld; }
  TPickerKeyboardScope(const TPickerKeyboardScope&) = delete;
  TPickerKeyboardScope& operator=(const TPickerKeyboardScope&) = delete;
  bool& FFlag;
  bool FOld;
};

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

// What the navigation keys do outside the open list, and how a picker chooses in it.
struct TPickerMoves {
  // Brings the list in step with the items changed since the last opening.
  std::function<void()> Refresh;
  // Chooses item Index in the list and scrolls it into view.
  std::function<void(int Index)> SelectInList;
  // The closed picker's moves among its items.
  std::function<void()> First, Last, Previous, Next;
};

// Page Up, Page Down, Home, End, Left, Right, Up and Down of a picker whose Count items show in
// List in Columns columns: the open list moves by pages, rows and items (Left and Right only when
// the edit takes no typing); closed, Home, End, Up and Down move among the items. Keyboard is set
// while the list changes. False for any other key, which it leaves alone.
bool PickerNavigationKey(TKey Key, TAdvCustomItemSelector& List, bool Open, bool EditorEnabled,
                         int Count, int Columns, bool& Keyboard, const TPickerMoves& Moves);
