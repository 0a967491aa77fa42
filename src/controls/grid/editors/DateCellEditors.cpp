// The grid's date and time cell editors, and the grid's side of them: showing, hiding and the
// pickers' handlers.
#include "controls/grid/editors/DateCellEditors.h"

#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/unit/GridUnit.h"
#include "platform/runtime/DateConvert.h"
#include "platform/runtime/FormatSettings.h"

#include <cmath>

namespace {

// The commit step of the editor controls: the value goes into the current cell, then is
// validated once. False: the editor stays open.
bool WriteAndValidate(TAdvStringGrid& grid, const String& value) {
  grid.SetCurrentCellText(value);
  return grid.ValidateEditText(value);
}

// The kinds that share the one TGridDatePicker; edDateTimeEdit has a control of its own and is
// handled apart.
bool IsDateKind(TEditorType kind) {
  return kind == edDateEdit || kind == edDateEditUpDown || kind == edTimeEdit;
}

}  // namespace

// --- TGridDatePicker ---

TGridDatePicker::TGridDatePicker(TAdvStringGrid* Grid) : FGrid(Grid) {}

// Text that does not parse for the current kind leaves the picker's value unchanged.
void TGridDatePicker::ShowText(const String& text) {
  TDateTime v = 0;
  if (Kind() == dtkTime) {
    if (TryStrToTime(text, v)) SetTime(v);
  } else if (TryStrToDate(text, v)) {
    SetDate(v);
  }
}

// For a digit, the date and time parts are remembered before the picker handles it. The message is
// posted, not sent, so ShiftFocus runs once the digit has been dealt with and can tell which part
// changed.
void TGridDatePicker::KeyPress(char16_t& key) {
  if (key >= u'0' && key <= u'9') {
    DecodeTime(DateTime(), FHour, FMinute, FSecond, FMillisecond);
    DecodeDate(DateTime(), FYear, FMonth, FDay);
    TAsgDateTimePicker::KeyPress(key);
    PostMessage(PickerShiftFocusMessage());
  } else {
    TAsgDateTimePicker::KeyPress(key);
  }
  if (FGrid && FGrid->OnKeyPress) FGrid->OnKeyPress(FGrid, key);
}

// Compares the value with the parts KeyPress remembered and posts a Right key when one has
// changed, which moves the picker on to its next part. A digit that has not changed the value yet
// moves nothing.
void TGridDatePicker::ShiftFocus() {
  int y, m, d, h, n, s, ms;
  DecodeDate(DateTime(), y, m, d);
  DecodeTime(DateTime(), h, n, s, ms);
  if (Kind() == dtkTime) {
    if (h != FHour || n != FMinute || s != FSecond) PostKeyDown(VK_RIGHT);
    return;
  }
  const bool dayChanged = d != FDay, monthChanged = m != FMonth, yearChanged = y != FYear;
  if (!Format().empty()) {
    // With the format dd/MM/yyyy the last letter is y: a day going from 3 to 15 posts Right, while
    // a changed year stays where it is.
    const char16_t last = AsciiLower(Format().back());
    // The changed part is the format's last one: nowhere to move on to.
    if ((dayChanged && last == u'd') || (monthChanged && last == u'm') ||
        (yearChanged && last == u'y'))
      return;
    if (dayChanged || monthChanged || yearChanged) PostKeyDown(VK_RIGHT);
    return;
  }
  // Without a format of its own the picker moves on after a day or month, but not after a year.
  if (dayChanged || monthChanged) PostKeyDown(VK_RIGHT);
}

void TGridDatePicker::DispatchWindowMessage(unsigned msg, std::intptr_t wParam,
                                            std::intptr_t lParam) {
  TAsgDateTimePicker::DispatchWindowMessage(msg, wParam, lParam);
  if (msg == PickerShiftFocusMessage()) ShiftFocus();
}

bool TGridDatePicker::WantTabs() { return FGrid && FGrid->WantsTabKey(); }

// Keys outside this list, such as the arrows, belong to the picker. The listed ones can end the
// edit, and without a grid they do nothing.
void TGridDatePicker::KeyDown(TKey& key, TShiftState shift) {
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE && key != VK_PRIOR &&
      key != VK_NEXT && key != VK_END) {
    TAsgDateTimePicker::KeyDown(key, shift);
    return;
  }
  if (!FGrid) return;
  TAdvStringGrid& g = *FGrid;
  // Escape puts the cell's current text back into the picker, or today's date if that does not
  // parse, before the edit ends below.
  if (key == VK_ESCAPE) {
    TDateTime v = 0;
    const String text = g.GetCurrentCellText();
    if (Kind() == dtkTime && TryStrToTime(text, v)) SetTime(v);
    else if (Kind() != dtkTime && TryStrToDate(text, v)) SetDate(v);
    else SetDate(::Date());
  }
  if (key == VK_RETURN) {
    // A part being typed is taken first.
    TKey right = VK_RIGHT;
    TAsgDateTimePicker::KeyDown(right, 0);
    right = VK_RIGHT;
    KeyUp(right, 0);
  }
  if (key == VK_RETURN || (key == VK_TAB && g.WantsTabKey())) {
    // A cleared check box counts as an empty value, and that too is validated.
    const String text = Checked() ? Text() : String();
    if (!WriteAndValidate(g, text)) {
      // On failure the picker shows the text validation left behind, and the cleared key keeps the
      // edit open.
      ShowText(g.EditState().ValidatedText);
      Repaint();
      key = 0;
      return;
    }
    if (key == VK_RETURN) ShowText(g.GetCurrentCellText());
    // WantsTabKey can be true without goTabs. Tab is then validated as above but falls through to
    // EndEditAndNavigate.
    if (key == VK_TAB && (g.Options() & goTabs)) {
      g.EndCellEdit();
      g.SetFocus();
      g.AdvanceOnTab((shift & ssShift) != 0);
      key = 0;
      return;
    }
  }
  // While the calendar is open the edit must not end under it.
  if (!DroppedDown()) g.EndEditAndNavigate(key, shift);
}

void TGridDatePicker::DoExit() {
  // The calendar pop-up takes the keys while it is open; the edit goes on.
  if (FGrid && !DroppedDown()) FGrid->EndCellEdit();
  TAsgDateTimePicker::DoExit();
}

void TGridDatePicker::Paint() {
  TAsgDateTimePicker::Paint();
  // The three-dimensional border is hidden inside the cell.
  TCanvas& c = Canvas();
  c.Brush().SetStyle(TBrushStyle::bsSolid);
  c.Brush().SetColor(clWindow);
  const TRect r = ClientRect();
  // Two nested frames cover a border two pixels thick: for a client area of 0,0 to 100,20 the
  // second runs from 1,1 to 99,19.
  c.FrameRect(r);
  c.FrameRect(TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
}

// --- TGridDateTimePicker ---

bool TGridDateTimePicker::WantTabs() { return FGrid && FGrid->WantsTabKey(); }

void TGridDateTimePicker::KeyDown(TKey& key, TShiftState shift) {
  if (!FGrid) {
    TAdvDateTimePicker::KeyDown(key, shift);
    return;
  }
  TAdvStringGrid& g = *FGrid;
  if (key == VK_ESCAPE) {
    // The starting value goes back first, because ending the edit stores whatever the picker
    // holds. ShowDateEditor recorded it when the picker opened.
    SetDateTime(g.DateTimeEditStartValue());
    g.EndCellEdit();
    g.SetFocus();
  } else if (key == VK_RETURN) {
    g.EndCellEdit();
    g.SetFocus();
    if (g.Navigation.AdvanceOnEnter) g.AdvanceToNextCell(g.Col(), g.Row(), true, false, true, true, false);
  } else if (key == VK_TAB && g.WantsTabKey()) {
    // The text is taken before EndCellEdit hides the picker, and written before AdvanceOnTab makes
    // another cell the current one.
    const String text = Text();
    g.EndCellEdit();
    g.SetFocus();
    g.SetCurrentCellText(text);
    g.AdvanceOnTab((shift & ssShift) != 0);
  } else {
    TAdvDateTimePicker::KeyDown(key, shift);
  }
}

// --- the grid's side ---

void TAdvStringGrid::TDateEditorDeleter::operator()(TGridDatePicker* Editor) const { delete Editor; }
// Deleting needs the full picker types, which are known in this unit.
void TAdvStringGrid::TDateEditorDeleter::operator()(TGridDateTimePicker* Editor) const {
  delete Editor;
}

// Made on first use and owned by the grid, so the handlers can hold this. It starts hidden and
// disabled until ShowDateEditor opens it.
TGridDatePicker* TAdvStringGrid::GetDatePickerEditor() {
  if (!FDatePicker) {
    FDatePicker.reset(new TGridDatePicker(this));
    TGridDatePicker& p = *FDatePicker;
    p.Hide();
    p.SetEnabled(false);
    p.SetParent(this);
    p.OnCloseUp = [this](TDateTimePicker*) { DatePickerCloseUp(); };
    p.OnDropDown = [this](TDateTimePicker*) { DatePickerDropDown(); };
    p.OnChange = [this](TDateTimePicker*) { DatePickerChange(); };
  }
  return FDatePicker.get();
}

TGridDateTimePicker* TAdvStringGrid::GetDateTimePickerEditor() {
  if (!FDateTimePicker) {
    FDateTimePicker.reset(new TGridDateTimePicker(this));
    TGridDateTimePicker& p = *FDateTimePicker;
    p.Hide();
    p.SetEnabled(false);
    p.SetParent(this);
    p.SetAutoTab(true);
    p.OnChange = [this](TDateTimePicker*) { DateTimePickerChange(); };
  }
  return FDateTimePicker.get();
}

bool TAdvStringGrid::ShowDateEditor(TEditorType Kind, int ACol, int ARow, const TRect& Bounds) {
  // Without the platform's picker these kinds open nothing.
  if ((IsDateKind(Kind) || Kind == edDateTimeEdit) && !DateTimePickerAvailable()) return false;
  const String text = GetCellEditText(ACol, ARow);
  // The special editors validate once, like the text editor.
  if (IsDateKind(Kind) || Kind == edDateTimeEdit) {
    RememberEditCell(Col(), Row());
    FEditState.ValidationPending = true;
  }
  if (IsDateKind(Kind)) {
    TGridDatePicker& p = *GetDatePickerEditor();
    p.SetParent(this);
    p.RecreateWindow();
    if (Kind == edTimeEdit) {
      TDateTime t = ::Date();
      // Date has no time part, so an empty or unreadable cell starts at midnight.
      if (text.empty() || !TryStrToTime(text, t)) t = ::Date();
      p.SetKind(dtkTime);
      p.SetTime(t);
    } else {
      TDateTime v = ::Date();
      if (!text.empty()) {
        // The handler replaces the built-in parsing, and its result is not held to the picker's
        // limits. As v starts as today, a handler that leaves it alone gives today.
        if (OnCustomStrToDate) {
          OnCustomStrToDate(this, text, v);
        } else if (TryStrToDateTime(text, v)) {
          // A limit of 0 means none. Values outside are moved one day inside: with a maximum of
          // 45000, 45010 becomes 44999; with a minimum of 44000, 44000 itself becomes 44001.
          if (p.MaxDate() != 0 && v > p.MaxDate()) v = p.MaxDate() - 1;
          if (p.MinDate() != 0 && v <= p.MinDate()) v = p.MinDate() + 1;
        } else {
          v = ::Date();
        }
      }
      p.SetKind(dtkDate);
      p.SetDateMode(Kind == edDateEditUpDown ? dmUpDown : dmComboBox);
      p.SetDateTime(v);
    }
    p.SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    p.SetColor(Color());
    GetEditorProp(ACol, ARow, nullptr);
    p.SetEnabled(true);
    p.Show();
    p.SetFocus();
    if (Kind != edTimeEdit && MouseActions.DirectDateDrop) {
      // This is F4, the key that opens the picker's calendar. It is sent only once the picker is
      // shown and focused; time cells have no calendar to open.
      TKey f4 = VK_F1 + 3;
      static_cast<TCustomControl&>(p).HandleKeyPress(f4, 0, String());
    }
    if (FEditState.StartChar != 0)
      static_cast<TCustomControl&>(p).HandleKeyPress(0, 0, String(1, FEditState.StartChar));
    return true;
  }
  if (Kind != edDateTimeEdit) return false;
  TGridDateTimePicker& p = *GetDateTimePickerEditor();
  p.SetParent(this);
  TDateTime v = ::Date();
  if (text.empty() || !TryStrToDateTime(text, v)) v = ::Date();
  // Kept so that Escape in the picker can go back to it, even when it is today's date standing in
  // for unreadable text.
  FDateTimeStartValue = v;
  p.SetDateTime(v);
  p.SetKind(dkDateTime);
  p.SetBorderStyle(0);
  // The picker is never made lower than its own height: in a row of 18 a picker of 21 stays 21 and
  // reaches over the row below.
  p.SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), std::max(p.Height(), Bounds.Height()));
  GetEditorProp(ACol, ARow, nullptr);
  p.SetEnabledAll(true);
  p.Show();
  p.SetColor(Color());
  p.SetFocus();
  return true;
}

// False means the kind is not a date or time one. True with nothing written means the picker was
// never made, so there is no value to store.
bool TAdvStringGrid::HideDateEditor(TEditorType Kind, int ACol, int ARow) {
  String text;
  if (IsDateKind(Kind)) {
    if (!FDatePicker) return true;
    TGridDatePicker& p = *FDatePicker;
    // A cleared check box leaves no value.
    if (p.Checked()) text = p.Text();
    p.SetEnabled(false);
    p.Hide();
  } else if (Kind == edDateTimeEdit) {
    if (!FDateTimePicker) return true;
    TGridDateTimePicker& p = *FDateTimePicker;
    // The value is rebuilt from the short date and time formats, not read from the picker's text.
    if (p.Checked())
      text = FormatDateTime(FormatSettings().ShortDateFormat + u" " + FormatSettings().ShortTimeFormat,
                            p.GetDateTime());
    p.SetEnabledAll(false);
    p.Hide();
  } else {
    return false;
  }
  // An unchecked picker gets here with an empty text, which clears the cell.
  TBaseGrid::SetEditText(DisplColIndex(ACol), ARow, text);
  SetCells(ACol, ARow, text);
  return true;
}

void TAdvStringGrid::DatePickerCloseUp() {
  if (OnDatePickerCloseUp) OnDatePickerCloseUp(this, Row(), Col());
  if (MouseActions.DirectDateClose) {
    // The edit ends before the focus moves, since the picker's DoExit also calls EndCellEdit when
    // it loses the focus.
    EndCellEdit();
    SetFocus();
  }
}

void TAdvStringGrid::DatePickerDropDown() {
  if (!FDatePicker) return;
  // The settings are copied at each opening, so changes to the picker's properties show the next
  // time. The handler runs afterwards and can still adjust the look.
  TMonthCalendarLook& look = FDatePicker->CalendarLook();
  look.ShowToday = FDatePicker->ShowToday;
  look.ShowTodayCircle = FDatePicker->ShowTodayCircle;
  look.WeekNumbers = FDatePicker->Weeknumbers;
  if (OnDatePickerDropDown) OnDatePickerDropDown(this, Row(), Col());
}

void TAdvStringGrid::DatePickerChange() {
  if (!FDatePicker || !OnEditChange) return;
  const TGridDatePicker& p = *FDatePicker;
  // This event takes the column before the row, unlike the close-up and drop-down events. The text
  // is formatted from the new value, as the cell is not written until the edit is committed.
  OnEditChange(this, Col(), Row(), p.Kind() == dtkTime ? TimeToStr(p.Time()) : DateToStr(p.Date()));
}

void TAdvStringGrid::DateTimePickerChange() {
  // Passes the date and time as a value, not as text, and leaves the cell unchanged.
  if (FDateTimePicker && OnDateTimeChange)
    OnDateTimeChange(this, Col(), Row(), FDateTimePicker->GetDateTime());
}
