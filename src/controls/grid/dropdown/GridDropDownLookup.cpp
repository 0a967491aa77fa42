// TCustomAdvGridDropDown: the look-up list, completion of the edit text, the typed-key look-up
// that selects or narrows rows, the keys of the closed edit and the keys of the open inner grid.
#include "controls/grid/dropdown/AdvGridDropDown.h"

#include "controls/dropdown/LookupText.h"
#include "controls/foundation/EventGuard.h"

#include <algorithm>

namespace AdvCustomGridDropDown {

namespace {
bool IsListNavigationKey(TKey Key) {
  return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_UP ||
         Key == VK_DOWN;
}
}  // namespace

// ---- the look-up list and prefix search

void TCustomAdvGridDropDown::BuildLookupList() {
  // No items (or no look-up column) leaves no entries: a stale entry would choose an index that
  // no longer exists.
  FLookupList.clear();
  if (LookupColumn < 0) return;
  for (int i = 0; i < FItems.Count(); ++i) FLookupList.push_back(FItems.Items(i).ColumnText(LookupColumn));
}

bool TCustomAdvGridDropDown::LookupPrefix(const String& Text, String& FullText, int& Index) const {
  FullText.clear();
  Index = -1;
  if (Text.empty()) return false;
  auto matches = [&](const String& s) { return LookupBeginsWith(s, Text, CaseSensitive); };
  if (UseItems) {
    for (int i = 0; i < FItems.Count(); ++i) {
      const String stored = FItems.Items(i).ColumnText(LookupColumn);
      if (!matches(stored)) continue;
      FullText = stored;
      Index = i;
      return true;
    }
    return false;
  }
  if (LookupColumn < 0) return false;
  for (int r = FGrid->FixedRows(); r < FGrid->RowCount(); ++r) {
    const String stored = FGrid->Cells(LookupColumn, r);
    if (!matches(stored)) continue;
    FullText = stored;
    Index = r;
    return true;
  }
  return false;
}

void TCustomAdvGridDropDown::SelectTail(int From) {
  const int length = static_cast<int>(Text().size());
  From = std::clamp(From, 0, length);
  SetSelStart(From);
  SetSelLength(length - From);
}

void TCustomAdvGridDropDown::NarrowDown(const String& T) {
  TAdvColGrid& g = *FGrid;
  if (T.empty()) {
    g.RemoveAllFilterLevels();
    return;
  }
  g.FixedRowAlways = true;
  g.FilterIncremental(T, LookupColumn);
  if (FStyle == dsDropDown && g.FixedRows() < g.RowCount() && LookupColumn >= 0) {
    WriteQuiet(g.Cells(LookupColumn, g.FixedRows()));
    SelectTail(static_cast<int>(FLookupText.size()));
  }
}

int TCustomAdvGridDropDown::LookupKey(char16_t Ch) {
  if (LookupMethod == lmNone) return -1;
  if (Ch == 8) {
    if (SelLength() > 0) {
      String t = Text();
      t.erase(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength()));
      WriteQuiet(t);
    } else {
      if (!FLookupText.empty()) FLookupText.pop_back();
      WriteQuiet(FLookupText);
    }
    SelectTail(static_cast<int>(Text().size()));
    return -1;
  }
  if (Ch != 9) FLookupText += Ch;
  const String T = Trim(FLookupText);
  if (LookupMethod == lmNarrowDown) {
    NarrowDown(T);
    return FGrid->FixedRows();
  }
  String full;
  int index = -1;
  // Without items the search yields a grid row; ItemIndex counts data rows.
  auto choose = [&] {
    const int item = UseItems ? index : index - FGrid->FixedRows();
    FItemIndex = item;
    FSelectedRow = UseItems ? RowOfItemIndex(item) : index;
    WriteQuiet(full);
  };
  if (LookupPrefix(T, full, index)) {
    choose();
    if (FStyle == dsDropDown) SelectTail(static_cast<int>(FLookupText.size()));
    return index;
  }
  if (FStyle != dsDropDownList) return -1;
  // A list starts a new search with the character, like a list box.
  if (LookupPrefix(String(1, Ch), full, index)) {
    choose();
    FLookupText = String(1, Ch);
    return index;
  }
  FLookupText.clear();
  return -1;
}

// ---- completion in the edit

void TCustomAdvGridDropDown::Change() {
  FPendingSelect = false;
  TAdvCustomDropDown::Change();
  if (FQuiet || !FAutoComplete) return;
  SetModified(!Text().empty());
  const String text = Text();
  const std::size_t caret = std::min(text.size(), static_cast<std::size_t>(std::max(0, SelStart())));
  const String before = text.substr(0, caret);
  if (FLookupList.empty()) return;
  String completed;
  const int found = LookupCompletion(FLookupList, before, completed);
  if (found >= 0) {
    FItemIndex = found;
    const bool unchanged = completed == text;
    WriteQuiet(completed);
    // A rewritten text leaves nothing for the key release; the same text keeps the choice.
    if (unchanged) {
      FPendingSelect = true;
      FPendingIndex = found;
      FPendingLength = static_cast<int>(before.size());
    }
    SelectTail(static_cast<int>(before.size()));
    return;
  }
  if (before.empty()) return;
  WriteQuiet(before);
  SelectTail(static_cast<int>(before.size()));
}

// ---- keys of the edit

void TCustomAdvGridDropDown::KeyDown(TKey& Key, TShiftState Shift) {
  TAdvColGrid& g = *FGrid;
  const TKey pressed = Key;
  // The closing this Enter causes takes the grid's row.
  if (pressed == VK_RETURN) g.Accept = true;
  if ((g.Options() & goEditing) && g.EditorMode()) {
    if (pressed == VK_RETURN && !(Shift & ssShift)) {
      g.EndCellEdit();
      if (LookupColumn >= 0) WriteQuiet(g.Cells(LookupColumn, g.Row()));
      SetItemIndex(g.Row() - g.FixedRows());
      Key = 0;
    }
    return;
  }
  const bool lookup = HasLookupItems();
  if (lookup) {
    if (pressed == VK_BACK || pressed == VK_ESCAPE || pressed == VK_DELETE) FAutoComplete = false;
    else if (pressed != VK_RETURN) FAutoComplete = true;
    if (pressed == VK_RETURN) {
      const int index = LookupIndexOf(FLookupList, Text());
      if (index >= 0) {
        WriteQuiet(FLookupList[static_cast<std::size_t>(index)]);
        SetItemIndex(index);
        TAdvCustomDropDown::Change();
      }
    }
    if (pressed == VK_ESCAPE || pressed == VK_LEFT || pressed == VK_RIGHT || IsListNavigationKey(pressed))
      FLookupText.clear();
  }
  TAdvCustomDropDown::KeyDown(Key, Shift);
  // Esc matches the choice to the text left in the edit. A text that is the chosen row's own
  // (as after a cancelled pop-up) keeps the choice: the look-up list may be stale, never built
  // for items set at run time, or hold the same text twice.
  if (lookup && Key == VK_ESCAPE && Text() != ChoiceText(FItemIndex))
    SetItemIndex(LookupIndexOf(FLookupList, Text()));
  if (!Enabled() || (Shift & ssAlt) || !IsListNavigationKey(pressed)) return;
  FLookupText.clear();
  switch (pressed) {
    case VK_PRIOR: SelectItemPageUp(); break;
    case VK_NEXT: SelectItemPageDown(); break;
    case VK_UP: SelectPreviousItem(); break;
    case VK_DOWN: SelectNextItem(); break;
    case VK_END:
      if (!(Shift & ssShift) && FStyle == dsDropDownList) SelectLastItem();
      break;
    case VK_HOME:
      if (!(Shift & ssShift) && FStyle == dsDropDownList) SelectFirstItem();
      break;
    default: break;
  }
}

void TCustomAdvGridDropDown::KeyPress(char16_t& Key) {
  const char16_t ch = Key;
  TAdvCustomDropDown::KeyPress(Key);
  // Enter, Esc and other control characters are no part of a look-up text.
  if (ch >= 32 || ch == 8 || ch == 9) LookupKey(ch);
  if (AutoShowDropDown) ShowDropDown();
}

void TCustomAdvGridDropDown::KeyUp(TKey& Key, TShiftState Shift) {
  TAdvCustomDropDown::KeyUp(Key, Shift);
  TAdvColGrid& g = *FGrid;
  if ((g.Options() & goEditing) && g.EditorMode() && Key == VK_RETURN && !(Shift & ssShift)) {
    if (g.Col() == LookupColumn) HideDropDown(false);
    else g.EndCellEdit();
  }
  if (!FPendingSelect) return;
  SetItemIndex(FPendingIndex);
  SelectTail(FPendingLength);
  FPendingSelect = false;
}

void TCustomAdvGridDropDown::DoEnter() {
  TAdvCustomDropDown::DoEnter();
  if (!FGrid->FilterActive && LookupMethod == lmNarrowDown) FGrid->RemoveAllFilterLevels();
  FLookupText.clear();
}

// ---- keys of the open inner grid

void TCustomAdvGridDropDown::DropDownControlKeyDown(TKey& Key, TShiftState Shift) {
  if (!IsListNavigationKey(Key) || (Shift & ssAlt)) TAdvCustomDropDown::DropDownControlKeyDown(Key, Shift);
  if (OnGridKeyDown) GuardedEvent([&] { OnGridKeyDown(this, Key, Shift); });
}

void TCustomAdvGridDropDown::DropDownControlKeyUp(TKey& Key, TShiftState Shift) {
  if (IsListNavigationKey(Key) && !(Shift & ssAlt)) FLookupText.clear();
  else TAdvCustomDropDown::DropDownControlKeyUp(Key, Shift);
  if (OnGridKeyUp) GuardedEvent([&] { OnGridKeyUp(this, Key, Shift); });
}

void TCustomAdvGridDropDown::DropDownControlKeyPress(char16_t& Key) {
  TAdvColGrid& g = *FGrid;
  if (Key == 13 || Key == 27 || (g.Options() & goEditing)) {
    FLookupText.clear();
  } else {
    int row = LookupKey(Key);
    // An item found by the look-up shows in the row that holds it, also after a sort.
    if (row != -1 && UseItems && LookupMethod == lmLookup) row = RowOfItemIndex(row);
    if (row < g.FixedRows() || row >= g.RowCount()) {
      FLookupText.clear();
    } else {
      const String text = Text();
      const int selStart = SelStart(), selLength = SelLength();
      if (g.VisibleRowCount() + g.FixedRows() < g.RowCount()) g.SetTopRow(row);
      g.SetCol(0);
      g.SetRow(row);
      g.RepaintRow(row);
      // Making the row current writes its whole text; the typed part stays unselected.
      if (Text() == text) {
        SetSelStart(selStart);
        SetSelLength(selLength);
      }
    }
  }
  if (OnGridKeyPress) GuardedEvent([&] { OnGridKeyPress(this, Key); });
}

}  // namespace AdvCustomGridDropDown
