// The pickers' navigation keys over their item selector.
#include "controls/dropdown/PickerKeys.h"

#include "controls/dropdown/ItemSelector.h"

#include <algorithm>

// Returning true means that the key belongs to the picker, not that the selection moved: Left and
// Right return true even when the list is closed or the edit takes typing.
bool PickerNavigationKey(TKey Key, TAdvCustomItemSelector& List, bool Open, bool EditorEnabled,
                         int Count, int Columns, bool& Keyboard, const TPickerMoves& Moves) {
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT: {
      // Refresh has to come before ItemsPerPage, which is worked out from the arranged items and
      // would otherwise give the page of the old list.
      Moves.Refresh();
      const int page = List.ItemsPerPage();
      if (page < 1) return true;
      // Both ends are clamped. With 20 items and a page of 8, Page Up from item 3 lands on 0 and
      // Page Down from item 15 on 19.
      if (Key == VK_PRIOR) Moves.SelectInList(std::max(List.ItemIndex() - page, 0));
      else Moves.SelectInList(std::min(List.ItemIndex() + page, Count - 1));
      return true;
    }
    case VK_END:
    case VK_HOME:
      if (Open) {
        TPickerKeyboardScope scope(Keyboard);
        if (Key == VK_END) List.SelectLastItem();
        else List.SelectFirstItem();
      } else if (Key == VK_END) {
        Moves.Last();
      } else {
        Moves.First();
      }
      return true;
    case VK_LEFT:
    case VK_RIGHT:
      if (!EditorEnabled && Open) {
        TPickerKeyboardScope scope(Keyboard);
        if (Key == VK_LEFT) List.SelectPreviousItem();
        else List.SelectNextItem();
      }
      return true;
    case VK_UP:
      if (Open) {
        // With nothing selected Up starts at item 0. In the top row the result is negative and the
        // selection stays: with 4 columns, item 6 goes to 2, but item 1 would give -3.
        const int i = List.ItemIndex() < 0 ? 0 : List.ItemIndex() - Columns;
        if (i >= 0) Moves.SelectInList(i);
      } else {
        Moves.Previous();
      }
      return true;
    case VK_DOWN:
      if (Open) Moves.SelectInList(List.ItemIndex() < 0 ? 0 : List.ItemIndex() + Columns);
      else Moves.Next();
      return true;
    default:
      return false;
  }
}
