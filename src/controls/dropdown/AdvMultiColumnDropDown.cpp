// TAdvMultiColumnDropDown: the look-up list, completion in the edit, the
// type-ahead search in the open table, the pop-up's size, and the style presets.
#include "controls/dropdown/AdvMultiColumnDropDown.h"

#include "controls/dropdown/AdvColGrid.h"
#include "controls/dropdown/DropDownCommon_p.h"
#include "controls/dropdown/LookupText.h"
#include "controls/dropdown/TableDropDownStyles.h"
#include "controls/foundation/EventGuard.h"

#include <algorithm>

// ---- the drop-down

TAdvMultiColumnDropDown::TAdvMultiColumnDropDown() : FGrid(std::make_unique<TAdvColGrid>()) {
  // The base's default preset reached only its own part; the header font takes its colour.
  FHeaderFont.SetColor(0x723708);
  LineColor = 0xC0C0C0;
  DropDownColor = clWhite;
  SetDropDownHeight(200);
  SetAutoSelect(true);
  SetSelectionColorStyle(1);
  TAdvColGrid& g = *FGrid;
  g.SetParent(&DropDownForm()->Surface());
  g.LinkDropDown(this);
  g.SetBounds(0, 0, g.Width(), 180);
  g.SetColor(DropDownColor);
  // OnSelectCell reports row moves, which only update the edit; OnSelect leads to GridSelect,
  // which takes a confirmed row and closes the pop-up.
  g.OnSelectCell = [this](TStringGrid*, int, int ARow, bool&) { GridSelectCell(ARow); };
  g.OnSelect = [this](TAdvColGrid*) { GridSelect(); };
  SetDropDownControl(FGrid.get());
  // With the focus on the table while the pop-up is open, its keys arrive in the
  // DropDownControlKey methods below, not in KeyDown.
  DropDownFocusControl = FGrid.get();
}

TAdvMultiColumnDropDown::~TAdvMultiColumnDropDown() {
  // Both callbacks capture this, and the base outlives FGrid during destruction, so they and the
  // base's pointer to the table are released first.
  FGrid->OnSelectCell = nullptr;
  FGrid->OnSelect = nullptr;
  SetDropDownControl(nullptr);
}

void TAdvMultiColumnDropDown::Assign(const TAdvMultiColumnDropDown& s) {
  if (&s == this) return;
  TAdvCustomDropDown::Assign(s);
  FColumns.Assign(s.FColumns);
  FItems.Assign(s.FItems);
  AssignTableSettings(s);
  // FLookupList is derived from the items and the look-up column, so it is rebuilt last, after
  // both are in place.
  UpdateLookupList();
}

// Writing the text can lead back into Change. FQuiet makes Change stop after the base's part, so a
// text set by code is not completed as if it had been typed.
void TAdvMultiColumnDropDown::WriteQuiet(const String& text) {
  FlagScope quiet(FQuiet);
  WriteText(text);
}

// An index past the end is refused and leaves everything as it was, while a negative one clears:
// -3 stores -1 and empties the text. The text is written even if the index stays the same.
// OnSelect is not fired here; GridSelect does that.
void TAdvMultiColumnDropDown::SetItemIndex(int Value) {
  if (Value >= FItems.Count()) return;
  FItemIndex = std::max(-1, Value);
  String text;
  if (Value >= 0 && LookupColumn >= 0) text = FItems.Items(Value).ColumnText(LookupColumn);
  WriteQuiet(text);
}

int TAdvMultiColumnDropDown::IndexOfLookupText(const String& Text) const {
  // The whole text must match, including its case, whatever CaseSensitive says; the first of
  // several equal items wins.
  for (int i = 0; i < FItems.Count(); ++i)
    if (FItems.Items(i).ColumnText(LookupColumn) == Text) return i;
  return -1;
}

// Entry i of the list belongs to item i. Change and KeyDown use a position found in the list
// directly as an item index, so the list has to be rebuilt after the items or LookupColumn change.
void TAdvMultiColumnDropDown::UpdateLookupList() {
  if (LookupColumn < 0 || FItems.Count() == 0) return;
  FLookupList.clear();
  for (int i = 0; i < FItems.Count(); ++i)
    FLookupList.push_back(FItems.Items(i).ColumnText(LookupColumn));
}

bool TAdvMultiColumnDropDown::FindLookupPrefix(const String& Text, String& Found,
                                               int& Index) const {
  if (!FGrid) return false;
  // Searches the items themselves, not FLookupList, and the first match in item order wins. Found
  // and Index are written only on success.
  for (int i = 0; i < FItems.Count(); ++i) {
    const String stored = FItems.Items(i).ColumnText(LookupColumn);
    if (LookupBeginsWith(stored, Text, CaseSensitive)) {
      Found = stored;
      Index = i;
      return true;
    }
  }
  return false;
}

void TAdvMultiColumnDropDown::ShowFound(int Index, const String& Found, std::size_t Typed) {
  FItemIndex = Index;
  WriteQuiet(Found);
  // With "be" typed and "Berlin" found, the edit shows "Berlin" with the caret after two
  // characters and the remaining four selected.
  const int typed = static_cast<int>(std::min(Typed, Found.size()));
  SetSelStart(typed);
  SetSelLength(static_cast<int>(Found.size()) - typed);
}

// Returns the item found, or -1 when the table's row should stay where it is. Backspace also
// returns -1, because it only shortens the text shown in the edit.
int TAdvMultiColumnDropDown::TypeAheadLookup(char16_t Ch) {
  if (Ch == 8) {
    if (SelLength() == 0) {
      if (!FTypeAhead.empty()) FTypeAhead.pop_back();
      WriteQuiet(FTypeAhead);
    } else {
      String t = Text();
      // The selected part is usually the completed tail: removing it from "Berlin" with "rlin"
      // selected leaves "Be".
      t.erase(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength()));
      WriteQuiet(t);
    }
    SetSelStart(static_cast<int>(Text().size()));
    SetSelLength(0);
    return -1;
  }
  // Only characters that print take part in the search.
  if (Ch < 32 || Ch == 127) return -1;
  FTypeAhead += Ch;
  String found;
  int index = -1;
  if (FindLookupPrefix(FTypeAhead, found, index)) {
    ShowFound(index, found, FTypeAhead.size());
    return index;
  }
  // If the longer text matches nothing, the new character alone starts another search. With Berlin
  // and Paris in the list, "be" finds Berlin; a following "p" fails as "bep" but finds Paris as
  // "p". If that fails too, the edit keeps its text.
  if (FindLookupPrefix(String(1, Ch), found, index)) {
    FTypeAhead = String(1, Ch);
    ShowFound(index, found, 1);
    return index;
  }
  FTypeAhead.clear();
  return -1;
}

// ---- completion in the edit

void TAdvMultiColumnDropDown::Change() {
  // A new change makes the last completion out of date, so KeyUp must not select its tail again.
  FCompleted = false;
  TAdvCustomDropDown::Change();
  if (FQuiet || !FAutoComplete) return;
  // The writes below can call Change again; under this flag the inner call ends after the base's
  // part instead of completing a second time.
  FlagScope quiet(FQuiet);
  SetModified(!Text().empty());
  const String text = Text();
  const std::size_t caret = std::min(text.size(), static_cast<std::size_t>(std::max(0, SelStart())));
  // Only the text left of the caret counts as typed; what stands to its right may be the tail of
  // an earlier completion.
  const String typed = text.substr(0, caret);
  String completed;
  const int found = LookupCompletion(FLookupList, typed, completed);
  if (found >= 0) {
    WriteText(completed);
    FItemIndex = found;
    FCompleted = true;
    FCompletedIndex = FItemIndex;
    // For three typed characters completed to six, the caret goes to 3 and the last three are
    // selected, so the next character typed replaces them.
    FTypedLength = static_cast<int>(typed.size());
    SetSelStart(FTypedLength);
    SetSelLength(static_cast<int>(completed.size()) - FTypedLength);
    return;
  }
  if (typed.empty()) return;
  // Without a match, whatever stood right of the caret is dropped, so no tail of an earlier
  // completion stays behind the typed text.
  WriteText(typed);
  SetSelStart(static_cast<int>(typed.size()));
  SetSelLength(0);
}

void TAdvMultiColumnDropDown::KeyUp(TKey& key, TShiftState shift) {
  TAdvCustomDropDown::KeyUp(key, shift);
  if (!FCompleted) return;
  // The typed part keeps its case: the text is rewritten only for another item.
  if (FItemIndex != FCompletedIndex) SetItemIndex(FCompletedIndex);
  const int length = static_cast<int>(Text().size());
  // Puts the selection back on the completed tail once the key is released. The limits matter when
  // the text has become shorter than the typed part: the caret then goes to its end and nothing is
  // selected.
  SetSelStart(std::min(FTypedLength, length));
  SetSelLength(std::max(0, length - FTypedLength));
  FCompleted = false;
}

// ---- keys in the edit

void TAdvMultiColumnDropDown::StepItem(TKey key) {
  // Steps stop at both ends: with 25 items, Page Down from 20 gives min(30, 24) = 24, and Page Up
  // from 4 gives 0. Without a selection, the paging and arrow keys choose the first item.
  const int last = FItems.Count() - 1;
  if (last < 0) return;
  switch (key) {
    case VK_PRIOR:
      SetItemIndex(FItemIndex < 0 ? 0 : std::max(FItemIndex - 10, 0));
      break;
    case VK_NEXT:
      SetItemIndex(FItemIndex < 0 ? 0 : std::min(FItemIndex + 10, last));
      break;
    case VK_UP:
      if (FItemIndex < 0) SetItemIndex(0);
      else if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
      break;
    case VK_DOWN:
      if (FItemIndex < 0) SetItemIndex(0);
      else if (FItemIndex < last) SetItemIndex(FItemIndex + 1);
      break;
    case VK_HOME:
      // In an editable edit, Home and End are left to the caret.
      if (!EditorEnabled()) SetItemIndex(0);
      break;
    case VK_END:
      if (!EditorEnabled()) SetItemIndex(last);
      break;
    default:
      break;
  }
}

void TAdvMultiColumnDropDown::KeyDown(TKey& key, TShiftState shift) {
  const TKey pressed = key;
  const bool lookup = LookupColumn >= 0 && FItems.Count() > 0;
  if (lookup) {
    // Completion is off for the deleting keys and Esc; otherwise Change would put the removed tail
    // straight back. The next other key turns it on again.
    if (key == VK_BACK || key == VK_ESCAPE || key == VK_DELETE) FAutoComplete = false;
    else FAutoComplete = true;
    // Enter accepts a text that is in the list, writes it as the list has it and selects its item.
    const int entry = key == VK_RETURN ? LookupIndexOf(FLookupList, Text()) : -1;
    if (entry >= 0) {
      WriteQuiet(FLookupList[static_cast<std::size_t>(entry)]);
      FItemIndex = entry;
      // The change is reported; completing the accepted text again could pick another entry.
      TAdvCustomDropDown::Change();
    }
  }
  TAdvCustomDropDown::KeyDown(key, shift);
  if (lookup && pressed == VK_ESCAPE) {
    // The base has handled Esc by now, so the index is taken from the text as it stands: an exact
    // match gives its item, anything else -1.
    const auto it = std::find(FLookupList.begin(), FLookupList.end(), Text());
    FItemIndex = it == FLookupList.end() ? -1 : static_cast<int>(it - FLookupList.begin());
  }
  // Uses the key as it was pressed, since the base may have changed it. With Alt held the item
  // does not move.
  if (Enabled() && !(shift & ssAlt)) StepItem(pressed);
}

void TAdvMultiColumnDropDown::SelectNext() {
  TAdvCustomDropDown::SelectNext();
  StepItem(VK_DOWN);
}

void TAdvMultiColumnDropDown::SelectPrevious() {
  TAdvCustomDropDown::SelectPrevious();
  StepItem(VK_UP);
}

// ---- the pop-up

void TAdvMultiColumnDropDown::GridSelectCell(int Row) {
  // Rows count from the heading, so row 3 is item 2. Row moves made while the pop-up is being
  // opened are not choices, and those made by the wheel do not write to the edit.
  if (FOpening || FGrid->WheelSelecting()) return;
  SetItemIndex(Row - 1);
}

void TAdvMultiColumnDropDown::GridSelect() {
  if (!FGrid->Confirmed() || FGrid->RowCount() < 2) return;
  SetItemIndex(FGrid->Row() - 1);
  // The index is set and the pop-up closed before OnSelect fires, so its handler sees the final
  // state.
  DoHideDropDown(false);
  if (OnSelect) GuardedEvent([&] { OnSelect(this); });
}

void TAdvMultiColumnDropDown::DoBeforeDropDown() {
  TAdvCustomDropDown::DoBeforeDropDown();
  // A click outside closes the pop-up without cancelling, so the choice is not taken back to
  // FSavedIndex.
  DropDownForm()->CloseCancels = false;
  // Stays set until the end of DoShowDropDown. With no selection the table is placed on row 1, and
  // without this flag GridSelectCell would take that as choosing item 0.
  FOpening = true;
  TAdvColGrid& g = *FGrid;
  g.LoadFromDropDown(this);
  g.SetOptions(g.Options() | goThumbTracking);
  g.SetColor(DropDownColor);
  if (g.RowCount() > 1) g.SetRow(FItemIndex < 0 ? 1 : FItemIndex + 1);
  FSavedIndex = FItemIndex;
  FTypeAhead.clear();
}

void TAdvMultiColumnDropDown::AdjustDropDownHeight(int& AHeight) {
  const int bars = DropDownBarsHeight();
  // A row height below 1 would make the division below fail or go wrong.
  const int rows = std::max(1, DropDownRowHeight);
  const int room = AHeight - bars - HeaderHeight - 2;
  // Rounds down to whole rows. For a height of 200 with no bars, a header of 24 and rows of 20,
  // the room is 174, which holds 8 rows, so the height becomes 24 + 160 + 2 = 186.
  AHeight = bars + HeaderHeight + room / rows * rows + 2;
}

void TAdvMultiColumnDropDown::SizeDropDown() {
  TAdvCustomDropDown::SizeDropDown();
  if (DropDownAutoWidth) FitDropDownWidth(*FGrid, [this] { return FGrid->NeededWidth(); });
}

void TAdvMultiColumnDropDown::DoShowDropDown() {
  TAdvCustomDropDown::DoShowDropDown();
  if (DroppedDown()) {
    FitColumnsToWidth();
    TAdvColGrid& g = *FGrid;
    if (g.RowCount() > 1) {
      const int row = FItemIndex < 0 ? 1 : FItemIndex + 1;
      g.SetRow(row);
      const int visible = g.VisibleRowCount();
      // The number of visible rows is known only once the pop-up has its size, so scrolling waits
      // until here. With row 15, top row 1 and 8 rows visible, the top becomes 8 and row 15 is the
      // last one shown.
      if (row < g.TopRow() || row >= g.TopRow() + visible)
        g.SetTopRow(std::max(g.FixedRows(), row - visible + 1));
    }
  }
  FOpening = false;
}

void TAdvMultiColumnDropDown::FitColumnsToWidth() {
  if (!ColumnSizeWithDropDown) return;
  TAdvColGrid& g = *FGrid;
  g.SetScrollBars(ssVertical);
  double w = DropDownForm()->BoundsRect().Width();
  // The vertical scroll bar takes width from the columns only when some rows do not fit.
  if (!g.AllRowsVisible()) w -= kScrollBarWidth;
  ScaleColumnWidths(g, FColumns, w);
}

void TAdvMultiColumnDropDown::DropDownFormResizing() {
  TAdvCustomDropDown::DropDownFormResizing();
  FitColumnsToWidth();
}

void TAdvMultiColumnDropDown::DoHideDropDown(bool Cancelled) {
  // Read before the base closes the form. A call on a closed pop-up ends after the base's part and
  // leaves the index alone.
  const bool open = DropDownForm() && DropDownForm()->IsOpen();
  TAdvCustomDropDown::DoHideDropDown(Cancelled);
  if (!open) return;
  if (Cancelled) {
    if (FItemIndex != FSavedIndex) SetItemIndex(FSavedIndex);
  } else if (FGrid->Confirmed() && FGrid->Row() >= FGrid->FixedRows() && FGrid->RowCount() > 1) {
    SetItemIndex(FGrid->Row() - 1);
  }
  FSavedIndex = FItemIndex;
}

namespace {
// Page Up, Page Down, Up and Down belong to the table unless Alt is held.
bool PassesToEdit(TKey key, TShiftState shift) {
  const bool tableKey = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
  return !tableKey || (shift & ssAlt);
}
}  // namespace

void TAdvMultiColumnDropDown::DropDownControlKeyDown(TKey& Key, TShiftState Shift) {
  // Key keeps its value when the base is skipped, which leaves the move to the table.
  if (PassesToEdit(Key, Shift)) TAdvCustomDropDown::DropDownControlKeyDown(Key, Shift);
}

void TAdvMultiColumnDropDown::DropDownControlKeyUp(TKey& Key, TShiftState Shift) {
  if (PassesToEdit(Key, Shift)) TAdvCustomDropDown::DropDownControlKeyUp(Key, Shift);
}

void TAdvMultiColumnDropDown::DropDownControlKeyPress(char16_t& Key) {
  // Characters typed into a cell being edited, Enter and Esc are not part of the search.
  if (FGrid->EditorMode() || Key == 13 || Key == 27) return;
  const int index = TypeAheadLookup(Key);
  if (index == -1) {
    // After a failed search or Backspace, the next character starts a new search.
    FTypeAhead.clear();
    return;
  }
  TAdvColGrid& g = *FGrid;
  const int row = index + g.FixedRows();
  // SetRow leads through GridSelectCell to SetItemIndex, which rewrites the text and can lose the
  // selection, so both are noted beforehand.
  const String text = Text();
  const int selStart = SelStart(), selLength = SelLength();
  const int visible = std::max(1, g.VisibleRowCount());
  if (row < g.TopRow() || row >= g.TopRow() + visible) g.SetTopRow(row);
  g.SetCol(0);
  g.SetRow(row);
  // Moving the table's row writes the whole look-up text; the typed part stays unselected.
  if (Text() == text) {
    SetSelStart(selStart);
    SetSelLength(selLength);
  }
  // Set here as well, so that the index does not depend on the row move having reached
  // GridSelectCell.
  FItemIndex = index;
}

// ---- styles

void TAdvMultiColumnDropDown::SetSelectionColorStyle(int Value) {
  SelectionStyleLineColors(Value, LineColor, FixedLineColor);
  TAdvCustomDropDown::SetSelectionColorStyle(Value);
}

void TAdvMultiColumnDropDown::SetComponentStyle(TZarnicStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  // Runs after the base's preset, so the table preset decides where both set the same property.
  ApplyTableStylePreset(*this, AStyle, true);
}
