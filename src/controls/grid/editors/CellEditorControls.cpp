// TGridSpin, TGridCombo, TGridEditBtn and TGridUnitEditBtn.
#include "controls/grid/editors/CellEditorControls.h"

#include "controls/foundation/AdvUtil.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/windows/Beep.h"
#include "platform/windows/Clipboard.h"

#include <algorithm>

namespace {

// The keys that commit, end or move an edit.
bool IsEditingKey(TKey key) {
  // Left, Right, Home and End are not in this set, so callers treat them as keys that act inside
  // the text, apart from the cases they name themselves.
  switch (key) {
    case VK_TAB: case VK_RETURN: case VK_ESCAPE: case VK_PRIOR: case VK_NEXT: case VK_UP:
    case VK_DOWN: return true;
    default: return false;
  }
}

// A selected character is about to be overwritten by the typed one, so it does not count. In "1.5"
// with SelStart 1 and SelLength 1 the point is selected and the answer is false; with nothing
// selected it is true.
bool HoldsOutsideSelection(const TCustomEdit& e, char16_t c) {
  const String& t = e.Text();
  for (std::size_t i = 0; i < t.size(); ++i) {
    const int at = static_cast<int>(i);
    if (t[i] == c && (at < e.SelStart() || at >= e.SelStart() + e.SelLength())) return true;
  }
  return false;
}

// Empty or unreadable text reads as 0 instead of raising an error, so an editor can be opened on
// any cell text.
int IntReading(const String& text) {
  int v;
  return TryStrToInt(Trim(text), v) ? v : 0;
}
double FloatReading(const String& text) {
  double v;
  return TryStrToFloat(Trim(text), v) ? v : 0;
}
// A plain number text (ExtractNumberText's: "." as decimal point).
double PlainNumberReading(const String& text) {
  double v;
  return TryDotTextToFloat(text, v) ? v : 0;
}

// The first entry of items that starts with typed (case folded unless caseSensitive); -1.
int FindCompletion(const TStringList& items, const String& typed, bool caseSensitive) {
  // An empty prefix would match the very first entry, and an emptied editor would fill itself
  // again.
  if (typed.empty()) return -1;
  const String key = caseSensitive ? typed : AnsiUpperCase(typed);
  // List order decides, not length or closeness: "ab" picks "Abba" over "Abacus" if "Abba" stands
  // first.
  for (int i = 0; i < items.Count(); ++i) {
    const String entry = caseSensitive ? items[i] : AnsiUpperCase(items[i]);
    if (entry.size() >= key.size() && entry.compare(0, key.size(), key) == 0) return i;
  }
  return -1;
}

// typed as typed, then the rest of entry (255 characters at most).
String Completed(const String& typed, const String& entry) {
  // The typed part keeps its own case: "gr" with the entry "Green" gives "green". The min keeps
  // the start position within entry, because substr throws beyond its end.
  return typed + entry.substr(std::min(typed.size(), entry.size()), 255);
}

// The walk to the neighbouring cell when the caret leaves the text at one end (the combo and
// the edit-button editor); key becomes 0.
void WalkFromEditor(TCellEditorHost& host, const String& text, TKey& key, bool left) {
  // The key is used up whatever follows, even when validation refuses and the caret stays in this
  // cell.
  key = 0;
  const int col = host.Col(), row = host.Row();
  // To the right, the columns the cell spans are skipped: column 3 with CellSpanX 1 leads to
  // column 5.
  const int target = left ? col - 1 : col + host.CellSpanX() + 1;
  // Fixed columns are no targets. With 10 columns and 1 fixed on the right, the walk right needs
  // col < 8, so column 8 has no neighbour inside.
  const bool inside = left ? col > host.FixedCols()
                           : col < host.ColCount() - host.FixedRightCols() - 1;
  if (inside && host.IsControlCell(target, row)) {
    // A control cell is entered by selecting its column, and that happens after the text has
    // passed. Refused text leaves the editor open where it is.
    if (host.ValidateEditText(text)) {
      host.EndCellEdit();
      host.SetCol(target);
    }
    return;
  }
  // Any other neighbour, or an end of the row, is left to the grid's own advance. The editor opens
  // again there when CursorWalkAlwaysEdit is set.
  host.FocusGrid();
  host.AdvanceToNextCell(col, row, true, false, !left, true, true);
  if (host.Navigation().CursorWalkAlwaysEdit) host.ShowGridEditor();
}

}  // namespace

// Every refused character beeps here, unlike in the float filter. A minus needs the caret at 0 and
// a text without one: "12" with the caret at 0 takes it, "-12" does not.
bool GridNumericCharOk(const TCustomEdit& edit, char16_t key, bool& beep) {
  beep = false;
  const bool accepted = key == VK_BACK || key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE ||
                        key == u'-' || (key >= u'0' && key <= u'9');
  bool ok = accepted;
  if (key == u'-') ok = edit.Text().find(u'-') == String::npos && edit.SelStart() == 0;
  beep = !ok;
  return ok;
}

// Decides in steps: characters outside the numeric set pass only with Ctrl held, then the
// separators and the minus are checked against the text. Of the refusals, just the misplaced minus
// sets beep.
bool GridFloatCharOk(const TCustomEdit& edit, char16_t key, bool ctrl, bool& beep) {
  beep = false;
  const TFormatSettings& fs = FormatSettings();
  const bool candidate = key == VK_BACK || key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE ||
                         key == u',' || key == u'-' || key == u'.' || (key >= u'0' && key <= u'9');
  if (!candidate) return ctrl;
  // A second decimal separator is refused unless the first one is selected and so gets replaced by
  // this key.
  if (key == fs.DecimalSeparator && HoldsOutsideSelection(edit, key)) return false;
  // Thousand separators are never typed. This test comes after the decimal one and needs no look
  // at the text.
  if (key == fs.ThousandSeparator) return false;
  // A minus belongs at position 0 and may occur once, but a selection that contains the old minus
  // lifts both conditions, since typing replaces it.
  if (key == u'-' && (edit.SelStart() != 0 || edit.Text().find(u'-') != String::npos) &&
      edit.SelText().find(u'-') == String::npos) {
    beep = true;
    return false;
  }
  return true;
}

// --- TGridSpin ----------------------------------------------------------------------------

TGridSpin::TGridSpin(TCellEditorHost& host) : FHost(host) {
  // Because the two bounds differ, ClampValue is active for integers from the start and keeps them
  // in 0 to 100 until the owner sets another range.
  MaxValue = 100;
  MinValue = 0;
  Increment = 1;
  SetBorderStyle(bsNone);
  SetVisible(false);
  SetEnabled(false);
}

// Each branch sets the spin type before the value, because ClampValue, FireSpinClick and
// SpinKeyDown later choose the value to read or set by SpinType.
void TGridSpin::ShowValue(TEditorType kind, const String& editText) {
  switch (kind) {
    case edFloatSpinEdit:
      SetSpinType(sptFloat);
      SetFloatValue(PlainNumberReading(ExtractNumberText(editText)));
      break;
    case edTimeSpinEdit:
      SetSpinType(sptTime);
      SetText(editText);
      break;
    case edDateSpinEdit: {
      SetSpinType(sptDate);
      // Today's date is the fallback both for a blank cell and for text that SpinStrToDate rejects
      // with EConvertError.
      TDateTime d = Date();
      try {
        if (!Trim(editText).empty()) d = SpinStrToDate(editText);
      } catch (const EConvertError&) {
        d = Date();
      }
      SetDateValue(d);
      break;
    }
    default:
      SetSpinType(sptNormal);
      SetValue(IntReading(editText));
      break;
  }
}

TCellEditorValue TGridSpin::TakeValue(TEditorType kind) const {
  TCellEditorValue v;
  // Tested before the kind, so a blank text empties the cell for each spin kind. Without
  // AllowEmptyValue a blank editor hands back whatever its typed value reads.
  if (AllowEmptyValue && Trim(Text()).empty()) {
    v.kind = TCellEditorValue::Empty;
    return v;
  }
  switch (kind) {
    case edFloatSpinEdit: v.kind = TCellEditorValue::Float; v.floatValue = FloatValue(); break;
    case edTimeSpinEdit: v.kind = TCellEditorValue::Text; v.text = Text(); break;
    // A date travels in floatValue, as a TDateTime is a floating-point day number; kind tells the
    // receiver to read it as a date. Times travel as text.
    case edDateSpinEdit: v.kind = TCellEditorValue::Date; v.floatValue = DateValue(); break;
    default: v.kind = TCellEditorValue::Int; v.intValue = Value(); break;
  }
  return v;
}

bool TGridSpin::WantsSpecialKey(TKey key) const {
  // Without the grid's tabs option, Tab stays with the form and moves the focus between controls.
  return key == VK_RETURN || key == VK_ESCAPE || (key == VK_TAB && FHost.TabsOption());
}

// Equal bounds mean no limit, and dates and times are left alone. With bounds 0 and 100, 150
// becomes 100 and -3 becomes 0; with 0 and 0, 150 stays. Typing is not limited, so this must run
// before a value is handed on.
void TGridSpin::ClampValue() {
  if (SpinType() == sptNormal && MinValue != MaxValue) {
    const int v = Value();
    if (v < MinValue) SetValue(MinValue);
    else if (v > MaxValue) SetValue(MaxValue);
  } else if (SpinType() == sptFloat && MinFloatValue != MaxFloatValue) {
    const double v = FloatValue();
    if (v < MinFloatValue) SetFloatValue(MinFloatValue);
    else if (v > MaxFloatValue) SetFloatValue(MaxFloatValue);
  }
}

// The host has one event per value type, so the spin type chooses both the event and the getter.
void TGridSpin::FireSpinClick(bool up) {
  const int col = FHost.Col(), row = FHost.Row();
  switch (SpinType()) {
    case sptNormal: FHost.SpinClick(col, row, Value(), up); break;
    case sptFloat: FHost.FloatSpinClick(col, row, FloatValue(), up); break;
    case sptDate: FHost.DateSpinClick(col, row, DateValue(), up); break;
    case sptTime: FHost.TimeSpinClick(col, row, TimeValue(), up); break;
  }
}

void TGridSpin::UpClick(TCustomControl* sender) {
  // The base handler runs first, so that FireSpinClick reports the value after the step and not
  // the one before it.
  TAsgSpinEdit::UpClick(sender);
  FireSpinClick(true);
}

void TGridSpin::DownClick(TCustomControl* sender) {
  TAsgSpinEdit::DownClick(sender);
  FireSpinClick(false);
}

void TGridSpin::Change() {
  TAsgSpinEdit::Change();
  FHost.EditChange(FHost.Col(), FHost.Row(), Text());
}

void TGridSpin::DoExit() {
  // Clamping has to come before EndCellEdit, so the edit ends on a value inside the range.
  ClampValue();
  FHost.EndCellEdit();
  TAsgSpinEdit::DoExit();
}

void TGridSpin::KeyPress(char16_t& key) {
  // Tab and Return are keys of the edit, never characters of the text.
  if (key == VK_TAB || key == VK_RETURN) {
    key = 0;
    return;
  }
  // Escape is dealt with in SpinKeyDown; as a character it is dropped here and does not reach the
  // base.
  if (key == VK_ESCAPE) key = 0;
  if (key) TAsgSpinEdit::KeyPress(key);
}

void TGridSpin::SpinKeyDown(TKey& key, TShiftState shift) {
  // Home goes to the maximum and End to the minimum, reported to the host as an up and a down
  // click. The key then still goes on to the base class below.
  if (key == VK_END || key == VK_HOME) {
    const bool home = key == VK_HOME;
    if (SpinType() == sptNormal) SetValue(home ? MaxValue : MinValue);
    else if (SpinType() == sptFloat) SetFloatValue(home ? MaxFloatValue : MinFloatValue);
    FHost.SpinClick(FHost.Col(), FHost.Row(), IntReading(Text()), home);
  }
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) {
    TAsgSpinEdit::SpinKeyDown(key, shift);
    return;
  }
  if (key == VK_ESCAPE) {
    // Escape restores the text the edit began with, then sets the value from that text again, so
    // text and value agree when the edit ends.
    SetText(FHost.StartingText());
    if (SpinType() == sptNormal) SetValue(IntReading(Text()));
    else if (SpinType() == sptFloat) SetFloatValue(FloatReading(Text()));
  } else {
    ClampValue();
    // The cell receives the text before the check, and both outcomes read the cell back, so the
    // editor shows whatever the host left there. A refusal clears the key and keeps the edit open.
    FHost.SetCurrentCellText(Text());
    if (!FHost.ValidateEditText(Text())) {
      key = 0;
      SetText(FHost.GetCurrentCellText());
      Invalidate();
      return;
    }
    SetText(FHost.GetCurrentCellText());
    // This path moves on by itself and returns, as going on to EndEditAndNavigate would handle the
    // same Tab twice.
    if (key == VK_TAB && FHost.TabsOption()) {
      FHost.EndCellEdit();
      FHost.FocusGrid();
      FHost.AdvanceOnTab(shift & ssShift);
      return;
    }
  }
  FHost.EndEditAndNavigate(key, shift);
  // Needs both options: the edit begins again once EndEditAndNavigate has done its move.
  if (FHost.Navigation().AdvanceOnEnter && FHost.Navigation().AdvanceAutoEdit) FHost.BeginCellEdit();
  // The key is spent, so the base class gets 0 and does not act on Tab, Return or Escape a second
  // time.
  key = 0;
  TAsgSpinEdit::SpinKeyDown(key, shift);
}

// --- TGridCombo ---------------------------------------------------------------------------

TGridCombo::TGridCombo(TCellEditorHost& host) : FHost(host) {
  SetButtonWidth(16);
  SetVisible(false);
  SetEnabled(false);
}

void TGridCombo::ShowValue(TEditorType kind, const String& editText, const String& cellText) {
  if (kind == edComboList) {
    SetStyle(csDropDownList);
    // A list style cannot show text outside its items, so the cell text is tried first, then the
    // edit text, then item 0.
    int i = Items.IndexOf(cellText);
    if (i < 0) i = Items.IndexOf(editText);
    SetItemIndex(i < 0 ? 0 : i);
  } else {
    SetStyle(csDropDown);
    SetComboText(editText);
  }
}

TCellEditorValue TGridCombo::TakeValue() const {
  TCellEditorValue v;
  v.kind = TCellEditorValue::Text;
  v.text = Text();
  return v;
}

bool TGridCombo::WantsSpecialKey(TKey key) const {
  return key == VK_RETURN || key == VK_ESCAPE || (key == VK_TAB && FHost.WantsTabKey());
}

// The list never gets narrower than the combo. More items than DropDownCount need room for a
// scroll bar: with width 100, a text of 80 gives 105, as 75 < 80. Without the scroll bar 80 fits
// and the width stays 100, while a text of 98 gives 106.
int TGridCombo::SizeDropDownWidth(TCanvas& canvas) {
  int w = Width();
  for (int i = 0; i < Items.Count(); ++i) {
    const int t = canvas.TextWidth(Items[i]);
    if (Items.Count() > DropDownCount) {
      if (w - 25 < t) w = t + 25;
    } else if (w - 5 < t) {
      w = t + 8;
    }
  }
  SetDroppedWidth(w);
  return w;
}

void TGridCombo::Change() {
  TAsgCustomCombo::Change();
  FHost.EditChange(FHost.Col(), FHost.Row(), Text());
}

void TGridCombo::DoEnter() {
  TAsgCustomCombo::DoEnter();
  if (!FHost.Navigation().EditSelectAll && Style() != csDropDownList) {
    SetSelStart(static_cast<int>(Text().size()));
    SetSelLength(1);
  }
  // Comes after the default caret position, so a pending caret request from the grid has the last
  // word.
  PlaceCaretAt(CursorPos());
}

void TGridCombo::PlaceCaretAt(TPoint p) {
  // Without a pending request, or with the point outside the control, neither the caret nor the
  // request changes.
  if (!FHost.CaretPositioning() || p.X < 0 || p.X > Width() || p.Y < 0 || p.Y > Height()) return;
  // The widths below are only right when measured in the font the combo itself shows.
  Canvas().Font().Assign(Font());
  const int left = TextRect().Left;
  // best ends as the longest prefix that ends at or before the point. With left 2 and characters 8
  // wide, x = 20 gives 2, since 18 <= 20 but 26 is beyond; a point left of the first character
  // gives 0.
  int best = 0;
  for (int i = 1; i <= static_cast<int>(Text().size()); ++i)
    if (left + Canvas().TextWidth(Text().substr(0, static_cast<std::size_t>(i))) <= p.X) best = i;
  SetSelStart(best);
  FHost.ClearCaretPositioning();
}

void TGridCombo::DoExit() {
  // With history on, a new text joins the list while it is still the editor's text. The IndexOf
  // test keeps duplicates out.
  if (FHost.LookupHistory() && !Text().empty() && Items.IndexOf(Text()) < 0) Items.Add(Text());
  FHost.EndCellEdit();
  TAsgCustomCombo::DoExit();
}

bool TGridCombo::DoMouseWheel(TShiftState, int delta, TPoint) {
  // Past the last item, or in an empty list, the selection stays and nothing is reported.
  const int count = Items.Count();
  // Returning true in every case marks the wheel as handled.
  if (count == 0) return true;
  int i = ItemIndex();
  // A negative delta moves down the list, and from no selection (-1) it goes to item 0.
  if (delta < 0) {
    if (i + 1 < count) ++i;
  } else if (i > 0) {
    --i;
  }
  // Wheeling up with nothing selected leaves i at -1, which must not be used as an index below.
  if (i < 0) return true;
  SetItemIndex(i);
  const int col = FHost.RealCol(), row = FHost.Row();
  FHost.EditChange(col, row, Items[i]);
  FHost.ComboChange(col, row, i, Items[i]);
  FHost.ComboObjectChange(col, row, i, Items[i], Items.Objects(i));
  return true;
}

void TGridCombo::KeyPress(char16_t& key) {
  // The base class may choose another item for the typed character, so the index is compared
  // before and after and the combo events fire on a real change.
  const int before = ItemIndex();
  FHost.GridKeyPressEvent(this, key);
  if (key == VK_ESCAPE) key = 0;
  // Must precede the next line, which clears Return so that it does not reach the base as a
  // character.
  if (key == VK_RETURN && OnReturnKey) OnReturnKey(this);
  if (key == VK_RETURN || key == VK_TAB) key = 0;
  TAsgCustomCombo::KeyPress(key);
  const int after = ItemIndex();
  if (after != before) {
    const int col = FHost.RealCol(), row = FHost.Row();
    FHost.ComboChange(col, row, after, Text());
    // Typed text may match no item; the index is then -1 and there is no object to pass.
    FHost.ComboObjectChange(col, row, after, Text(), after >= 0 ? Items.Objects(after) : nullptr);
  }
}

void TGridCombo::KeyDown(TKey& key, TShiftState shift) {
  const bool open = DroppedDown();
  const bool list = Style() == csDropDownList;
  if (!IsEditingKey(key)) FHost.GridKeyDownEvent(key, shift);
  bool takes;
  // With the list open, or in list style, Up, Down and the page keys move through the items and
  // stay with the base, while Left and Right leave the cell. A closed editable combo takes the
  // editing keys and End.
  if (open || list)
    takes = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_LEFT || key == VK_RIGHT;
  else
    takes = IsEditingKey(key) || key == VK_END;
  // Alt+Down belongs to the combo, which drops its list on it, so it must not end the edit.
  if (key == VK_DOWN && (shift & ssAlt)) takes = false;
  // Read at key-up by LookupComplete. After Backspace or Delete a completion would put back what
  // was just removed.
  FLookup = key != VK_BACK && key != VK_DELETE;
  // Without ComboGetUpDown a closed combo gives Up and Down to the grid: the edit ends and the
  // grid has the focus before it gets the key.
  if ((key == VK_UP || key == VK_DOWN) && !open && !FHost.Navigation().ComboGetUpDown) {
    FHost.EndCellEdit();
    FHost.FocusGrid(true);
    FHost.GridKeyDown(key, shift);
    return;
  }
  if (!takes) {
    TAsgCustomCombo::KeyDown(key, shift);
    return;
  }
  if (key == VK_ESCAPE) {
    // Escape shows the cell's own text again before the edit ends. In list style a text that is
    // not among the items leaves the selection as it is.
    const String cell = FHost.GetCurrentCellText();
    if (list) {
      const int i = Items.IndexOf(cell);
      if (i >= 0) SetItemIndex(i);
    } else {
      SetComboText(cell);
    }
    FHost.EndCellEdit();
    FHost.FocusGrid();
    return;
  }
  if (key == VK_RETURN || key == VK_UP || key == VK_DOWN || (key == VK_TAB && FHost.WantsTabKey())) {
    FHost.SetCurrentCellText(Text());
    if (!FHost.ValidateEditText(Text())) {
      // The key is cleared to stop any navigation, but the caret handling below still has to know
      // which one it was.
      const TKey pressed = key;
      key = 0;
      SetComboText(FHost.LastValidatedValue());
      if (pressed == VK_TAB) {
        SetSelStart(static_cast<int>(Text().size()));
      } else if (!list) {
        SelectAll();
      }
      Invalidate();
      return;
    }
    const String cell = FHost.GetCurrentCellText();
    if (list) {
      const int i = Items.IndexOf(cell);
      // After Tab, a cell text missing from the list clears the selection (-1); after Return the
      // chosen item stays.
      if (i >= 0 || key == VK_TAB) SetItemIndex(i);
    } else {
      SetComboText(cell);
    }
    if (key == VK_TAB) {
      // With the tabs option the grid advances here and the method returns. Otherwise Tab is
      // posted to the grid and the normal end of the edit follows.
      if (FHost.TabsOption()) {
        FHost.EndCellEdit();
        FHost.FocusGrid();
        FHost.AdvanceOnTab(shift & ssShift);
        return;
      }
      FHost.PostTabToGrid();
    }
  }
  if (open || list) {
    FHost.EndCellEdit();
    if (key == VK_LEFT || key == VK_RIGHT) FHost.GridKeyDown(key, shift);
    // The range from VK_LEFT to VK_DOWN holds the four arrows. They are cleared because Left and
    // Right have already gone to the grid, and EndEditAndNavigate would move again.
    if (key == VK_PRIOR || key == VK_NEXT || (key >= VK_LEFT && key <= VK_DOWN)) key = 0;
  } else if (key == VK_END) {
    // End in a closed editable combo is a caret key, so the base handles it and the edit goes on.
    TAsgCustomCombo::KeyDown(key, shift);
    return;
  }
  FHost.EndEditAndNavigate(key, shift);
  if (FHost.Navigation().AdvanceOnEnter && FHost.Navigation().AdvanceAutoEdit) FHost.BeginCellEdit();
  key = 0;
  TCustomControl::KeyDown(key, shift);
}

void TGridCombo::KeyUp(TKey& key, TShiftState shift) {
  // Leaving by arrow needs no modifier and no selection, as a selection means that the key is
  // still working inside the text.
  if (Style() == csDropDown && FHost.Navigation().CursorWalkEditor && shift == 0 && SelLength() == 0) {
    if (key == VK_LEFT && SelStart() == 0) CursorWalk(key, true);
    else if (key == VK_RIGHT && SelStart() == static_cast<int>(Text().size())) CursorWalk(key, false);
  }
  if (key != VK_RETURN) TAsgCustomCombo::KeyUp(key, shift);
  // Runs after the base has handled the key, when the text holds the new character.
  LookupComplete();
}

void TGridCombo::CursorWalk(TKey& key, bool left) { WalkFromEditor(FHost, Text(), key, left); }

void TGridCombo::LookupComplete() {
  if (!FLookup || !FHost.Lookup()) return;
  // Only the part before the caret is looked up; whatever follows the caret is replaced by the
  // completion.
  const String typed = Text().substr(0, static_cast<std::size_t>(SelStart()));
  const bool cs = FHost.LookupCaseSensitive();
  // The combo's own items go first. An entry found only in the host's lookup list completes the
  // text without selecting an item.
  int i = FindCompletion(Items, typed, cs);
  String entry;
  if (i >= 0) {
    entry = Items[i];
  } else {
    const int j = FindCompletion(FHost.LookupItems(), typed, cs);
    if (j < 0) return;
    entry = FHost.LookupItems()[j];
  }
  const String text = Completed(typed, entry);
  if (i >= 0) SetItemIndex(i);
  // Stored after SetItemIndex, so the text with the typed case stands and not the item's own
  // spelling.
  StoreText(text);
  // The added part is selected so that the next character replaces it: "gr" completed to "green"
  // gives SelStart 2 and SelLength 3.
  SetSelStart(static_cast<int>(typed.size()));
  SetSelLength(static_cast<int>(text.size() - typed.size()));
}

// --- TGridEditBtn -------------------------------------------------------------------------

TGridEditBtn::TGridEditBtn(TCellEditorHost& host) : FHost(host) {
  SetButtonCaption(u"...");
  SetBorderStyle(bsNone);
  SetVisible(false);
  SetEnabled(false);
}

void TGridEditBtn::ShowValue(const String& editText, int maxLength) {
  SetMaxLength(maxLength);
  SetText(editText);
}

TCellEditorValue TGridEditBtn::TakeValue() const {
  TCellEditorValue v;
  v.kind = TCellEditorValue::Text;
  v.text = Text();
  return v;
}

bool TGridEditBtn::WantsSpecialKey(TKey key) const {
  return key == VK_RETURN || key == VK_ESCAPE || (key == VK_TAB && FHost.WantsTabKey());
}

void TGridEditBtn::ButtonClick(TCustomControl*) {
  // The host gets the current text and its answer replaces it, so the handler must return the old
  // text to keep it.
  SetText(FHost.DoEllipsClick(Text()));
  SelectAll();
  Invalidate();
  // The edit ends after the new text is in the editor, so this text is what the cell gets.
  if (StopEditAfterClick) {
    FHost.EndCellEdit();
    FHost.FocusGrid();
  }
}

void TGridEditBtn::Change() {
  TAsgEditBtn::Change();
  FHost.EditChange(FHost.Col(), FHost.Row(), Text());
}

void TGridEditBtn::DoExit() {
  FHost.EndCellEdit();
  TAsgEditBtn::DoExit();
}

void TGridEditBtn::DblClick() {
  TAsgEditBtn::DblClick();
  // Takes the row before the column, the reverse of the other host calls here.
  FHost.DblClickCell(FHost.Row(), FHost.Col());
}

void TGridEditBtn::PasteFromClipboard() {
  bool allow = ClipboardHasText();
  String s = allow ? ClipboardText() : String();
  // The host is asked twice, first whether to paste at all and then with the text for this cell;
  // allow is tested after each call.
  FHost.ClipboardPaste(this, allow);
  if (allow) FHost.ClipboardBeforePasteCell(this, FHost.Col(), FHost.Row(), s, allow);
  if (!allow) return;
  // One line end at the very end is the copied cell's, not the text's.
  const std::size_t crlf = s.find(u"\r\n");
  if (crlf != String::npos && crlf + 2 == s.size()) s.resize(s.size() - 2);
  String t = Text();
  const int start = SelStart();
  const bool selected = SelLength() > 0;
  // With nothing selected the length is 0 and this inserts. "abcd" with SelStart 1 and SelLength 2
  // and the paste "X" becomes "aXd".
  t.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength()), s);
  SetText(t);
  // A paste over a selection stays selected; otherwise the caret goes behind the pasted text.
  if (selected) {
    SetSelStart(start);
    SetSelLength(static_cast<int>(s.size()));
  } else {
    SetSelStart(start + static_cast<int>(s.size()));
  }
  FHost.SetCurrentEditText(Text());
}

void TGridEditBtn::KeyPress(char16_t& key) {
  if (key == VK_RETURN || key == VK_TAB) {
    key = 0;
    return;
  }
  bool beep = false, ok = true;
  // One control serves several kinds, so the filter is chosen at each key. Kinds without a filter
  // take any character.
  const TEditorType kind = FHost.EditorKind();
  if (kind == edNumericEditBtn) ok = GridNumericCharOk(*this, key, beep);
  else if (kind == edFloatEditBtn) ok = GridFloatCharOk(*this, key, FCtrlDown, beep);
  if (!ok) {
    if (beep) MessageBeep();
    key = 0;
    return;
  }
  // Comes after the filter, so the host is not told of characters that were refused.
  FHost.GridKeyPressEvent(nullptr, key);
  if (key) TAsgEditBtn::KeyPress(key);
}

void TGridEditBtn::KeyDown(TKey& key, TShiftState shift) {
  const bool editing = IsEditingKey(key);
  if (!editing) FHost.GridKeyDownEvent(key, shift);
  FLookup = key != VK_BACK && key != VK_DELETE;
  // Saved before the base class moves the caret; KeyUp needs the position from before the move.
  FKeyDownCaret = SelStart();
  FCtrlDown = shift & ssCtrl;
  // With Ctrl held even the editing keys go to the base and do not end the edit.
  if ((shift & ssCtrl) || !editing) {
    TAsgEditBtn::KeyDown(key, shift);
    return;
  }
  // The base KeyDown is not run for editing keys, so the handler is called here.
  if (OnKeyDown) OnKeyDown(this, key, shift);
  const TEditorType kind = FHost.EditorKind();
  // Escape and the page keys skip validation. For the others, the editor takes on the last
  // validated value whether or not the text passed.
  if (key == VK_TAB || key == VK_RETURN || key == VK_UP || key == VK_DOWN) {
    FHost.SetCurrentCellText(Text());
    const bool ok = FHost.ValidateEditText(Text());
    SetText(FHost.LastValidatedValue());
    if (!ok) {
      SelectAll();
      Invalidate();
      key = 0;
      // Puts back the kind read before validation, so the refused text is edited on under the same
      // kind.
      FHost.SetEditorKind(kind);
      return;
    }
  }
  if (key == VK_TAB && FHost.WantsTabKey()) {
    // The editor now holds the validated value, which may differ from what was typed, so this one
    // is stored and checked.
    FHost.SetCurrentCellText(Text());
    if (!FHost.ValidateEditText(Text())) {
      SetText(FHost.LastValidatedValue());
      Invalidate();
      key = 0;
      return;
    }
    if (FHost.TabsOption()) {
      FHost.EndCellEdit();
      FHost.FocusGrid();
      FHost.AdvanceOnTab(shift & ssShift);
      return;
    }
    FHost.PostTabToGrid();
  }
  // The starting text must be back before the edit ends, or the changed text would be what the
  // editor holds at that point.
  if (key == VK_ESCAPE) SetText(FHost.StartingText());
  FHost.EndEditAndNavigate(key, shift);
}

void TGridEditBtn::KeyUp(TKey& key, TShiftState shift) {
  FHost.GridKeyUpEvent(key, shift);
  // Left is judged by the caret at key-down: by now a press at position 1 has already moved it to
  // 0, and that should not leave the cell yet.
  if (FHost.Navigation().CursorWalkEditor && shift == 0 && SelLength() == 0) {
    if (key == VK_RIGHT && SelStart() == static_cast<int>(Text().size()))
      WalkFromEditor(FHost, Text(), key, false);
    else if (key == VK_LEFT && FKeyDownCaret == 0)
      WalkFromEditor(FHost, Text(), key, true);
  }
  if (key != VK_RETURN) TAsgEditBtn::KeyUp(key, shift);
  LookupComplete();
}

void TGridEditBtn::LookupComplete() {
  // A selection stops the lookup, so the release of a further key does not work on a text that has
  // just been completed.
  if (!FLookup || SelLength() != 0 || !FHost.Lookup() || FHost.LookupItems().Count() == 0) return;
  const String typed = Text().substr(0, static_cast<std::size_t>(SelStart()));
  const int i = FindCompletion(FHost.LookupItems(), typed, FHost.LookupCaseSensitive());
  if (i < 0) return;
  const String text = Completed(typed, FHost.LookupItems()[i]);
  StoreText(text);
  SetSelStart(static_cast<int>(typed.size()));
  SetSelLength(static_cast<int>(text.size() - typed.size()));
}

// --- TGridUnitEditBtn ---------------------------------------------------------------------

TGridUnitEditBtn::TGridUnitEditBtn(TCellEditorHost& host) : FHost(host) {
  SetButtonCaption(u"...");
  SetBorderStyle(bsNone);
  SetVisible(false);
  SetEnabled(false);
  // The lambda captures this and is held by the control itself, so it does not outlive what it
  // points to.
  OnUnitChanged = [this](TCustomControl*, const String& unit) {
    FHost.UnitChanged(FHost.Col(), FHost.Row(), unit);
  };
}

void TGridUnitEditBtn::ShowValue(const String& editText, int maxLength) {
  SetMaxLength(maxLength);
  // Clears the unit left from the previous cell, which would otherwise stay when the new text
  // brings none.
  SetUnitID(String());
  // A cell without a known unit keeps its text; an empty editor would empty the cell.
  SetText(editText);
  SetValueWithUnit(editText);
}

TCellEditorValue TGridUnitEditBtn::TakeValue() const {
  TCellEditorValue v;
  v.kind = TCellEditorValue::Text;
  v.text = GetValueWithUnit();
  return v;
}

bool TGridUnitEditBtn::WantsSpecialKey(TKey key) const {
  // Asks TabsOption, where the combo and the plain edit button ask WantsTabKey.
  return key == VK_RETURN || key == VK_ESCAPE || (key == VK_TAB && FHost.TabsOption());
}

void TGridUnitEditBtn::ButtonClick(TCustomControl*) {
  SetText(FHost.DoEllipsClick(Text()));
  SelectAll();
  Invalidate();
}

void TGridUnitEditBtn::DoExit() {
  FHost.EndCellEdit();
  TAsgUnitEditBtn::DoExit();
}

void TGridUnitEditBtn::KeyPress(char16_t& key) {
  if (key == VK_RETURN) {
    key = 0;
    return;
  }
  bool beep = false, ok = true;
  const TEditorType kind = FHost.EditorKind();
  if (kind == edNumericUnitEditBtn) ok = GridNumericCharOk(*this, key, beep);
  else if (kind == edFloatUnitEditBtn) ok = GridFloatCharOk(*this, key, false, beep);
  if (!ok) {
    if (beep) MessageBeep();
    key = 0;
    return;
  }
  TAsgUnitEditBtn::KeyPress(key);
}

void TGridUnitEditBtn::KeyDown(TKey& key, TShiftState shift) {
  if (!IsEditingKey(key)) {
    TAsgUnitEditBtn::KeyDown(key, shift);
    return;
  }
  if (key == VK_TAB || key == VK_RETURN || key == VK_UP || key == VK_DOWN) {
    // Value and unit are joined once, so the text stored and the text validated are the same.
    const String v = GetValueWithUnit();
    FHost.SetCurrentCellText(v);
    if (!FHost.ValidateEditText(v)) {
      SetUnitID(String());
      SetText(FHost.GetCurrentCellText());
      SetValueWithUnit(FHost.GetCurrentCellText());
      return;
    }
    // The cell is read back, as validation may have changed the text, and is split into value and
    // unit again.
    SetValueWithUnit(FHost.GetCurrentCellText());
  }
  // Advances by itself and returns, so the Return is not handled again by EndEditAndNavigate.
  if (key == VK_RETURN && FHost.Navigation().AdvanceOnEnter) {
    FHost.EndCellEdit();
    FHost.FocusGrid();
    key = 0;
    FHost.AdvanceToNextCell(FHost.Col(), FHost.Row(), true, false, true, true, false);
    return;
  }
  if (key == VK_TAB && FHost.TabsOption()) {
    FHost.EndCellEdit();
    FHost.FocusGrid();
    FHost.AdvanceOnTab(shift & ssShift);
    return;
  }
  if (key == VK_ESCAPE) {
    SetUnitID(String());
    SetText(FHost.GetCurrentCellText());
  }
  FHost.EndEditAndNavigate(key, shift);
}

// --- TGridCheckBox ------------------------------------------------------------------------

TGridCheckBox::TGridCheckBox(TCellEditorHost& host) : FHost(host) {
  SetVisible(false);
  SetEnabled(false);
}

void TGridCheckBox::ShowValue(const String& editText) {
  SetCaption(editText);
  // Quietly unchecked: the editor starts every cell in the same state.
  auto click = std::move(OnClick);
  SetChecked(false);
  // The handler is set aside just for the reset above; without this line later clicks would go
  // unreported.
  OnClick = std::move(click);
}

void TGridCheckBox::DoExit() {
  FHost.EndCellEdit();
  TCheckBox::DoExit();
}

void TGridCheckBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) Toggle();
  TCheckBox::MouseDown(button, shift, x, y);
}

void TGridCheckBox::KeyDown(TKey& key, TShiftState shift) {
  if (key == VK_SPACE) Toggle();
  // The listed keys close the editor, and all others, Tab and Home among them, stay with the check
  // box.
  switch (key) {
    case VK_RETURN: case VK_ESCAPE: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_LEFT:
    case VK_UP: case VK_RIGHT: case VK_DOWN:
      break;
    default:
      TCheckBox::KeyDown(key, shift);
      return;
  }
  if (key == VK_ESCAPE) SetCaption(FHost.GetCurrentCellText());
  FHost.EndCellEdit();
  FHost.FocusGrid();
  if (key == VK_RETURN) FHost.AdvanceToNextCell(FHost.Col(), FHost.Row(), true, false, true, true, false);
  // The grid already has the focus and the edit is over, so it can move the cell. Left, Right and
  // the page keys merely close the editor.
  if (key == VK_UP || key == VK_DOWN) FHost.GridKeyDown(key, shift);
}

// --- TGridButton --------------------------------------------------------------------------

TGridButton::TGridButton(TCellEditorHost& host) : FHost(host) {
  SetVisible(false);
  SetEnabled(false);
}

TRect TGridButton::BoundsFor(const TRect& cell) {
  // A cell of 10, 20, 50, 40 gives 9, 19, 51, 41.
  return {cell.Left - 1, cell.Top - 1, cell.Right + 1, cell.Bottom + 1};
}

bool TGridButton::WantsSpecialKey(TKey key) const {
  // The range covers the four arrows, which a form would otherwise use to move between its
  // controls.
  return key == VK_ESCAPE || (key >= VK_LEFT && key <= VK_DOWN);
}

void TGridButton::Click() {
  TButton::Click();
  FHost.ButtonClick(FHost.Col(), FHost.Row());
}

void TGridButton::AskGrid() {
  // The answer goes into the cell at once, because this editor writes nothing back when it closes.
  SetCaption(FHost.DoEllipsClick(Caption()));
  FHost.SetCurrentCellText(Caption());
}

void TGridButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Asked before the base handles the release, so the cell has its new text by then.
  if (button == TMouseButton::mbLeft) AskGrid();
  TButton::MouseUp(button, shift, x, y);
}

void TGridButton::KeyUp(TKey& key, TShiftState) {
  if (key != VK_SPACE) return;
  AskGrid();
  // The host's handler may have moved the focus, so the button takes it back.
  SetFocus();
  Invalidate();
}

void TGridButton::Leave() {
  Hide();
  SetEnabled(false);
  FHost.ClearEditing();
  FHost.FocusGrid();
}

void TGridButton::KeyDown(TKey& key, TShiftState shift) {
  if (key >= VK_LEFT && key <= VK_DOWN) {
    // The grid gets the arrow, then the button leaves, then the matching release follows, so the
    // grid sees a whole key press.
    FHost.GridKeyDown(key, shift);
    Leave();
    FHost.GridKeyUp(key, shift);
  } else if (key == VK_ESCAPE) {
    // The button is closed and editing is off before the old text is restored and the grid is told
    // of the Escape.
    Leave();
    FHost.RestoreStartingText();
    FHost.GridKeyDown(VK_ESCAPE, shift);
  } else {
    TButton::KeyDown(key, shift);
  }
}

void TGridButton::DoExit() {
  FHost.EndCellEdit();
  TButton::DoExit();
}
