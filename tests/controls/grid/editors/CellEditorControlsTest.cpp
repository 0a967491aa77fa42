// The grid's cell editor controls against a recording host: values in and out per editor
// kind, the keys that commit, end or move an edit, validation failures, filters, paste,
// look-up completion, the wheel and the cursor walk.
#include "controls/grid/editors/CellEditorControls.h"

#include "platform/runtime/FormatSettings.h"
#include "platform/windows/Application.h"
#include "platform/windows/Beep.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {

// A grid stand-in: one current cell, a validation rule and a record of what was asked.
struct RecordingHost : TCellEditorHost {
  String cell = u"start";
  String starting = u"start";
  // Holds the text of the last accepted validation. It is empty until one passes, so a test that
  // refuses a value first presets it by hand.
  String lastValid;
  std::function<bool(const String&)> valid = [](const String&) { return true; };
  TEditorType kind = edNormal;
  bool tabs = false, lookup = false;
  std::vector<std::string> log;
  // Subtracting from -1000 keeps a step down to 0 apart from a step up to 0: up 0 is recorded as
  // 0, down 0 as -1000.
  std::vector<int> spinClicks;  // +value for up, -1000-value for down
  std::vector<std::pair<int, String>> comboChanges;
  int editChanges = 0, objectChanges = 0;
  TStringList lookupItems;

  void Log(std::string s) { log.push_back(std::move(s)); }
  void EndCellEdit() override { Log("end"); }
  void EndEditAndNavigate(TKey key, TShiftState) override { Log("navigate " + std::to_string(key)); }
  void BeginCellEdit() override { Log("begin"); }
  String GetCurrentCellText() override { return cell; }
  // Writes the cell without a log entry, unlike SetCurrentEditText. A test that compares the whole
  // log therefore also shows which of the two setters an editor used.
  void SetCurrentCellText(const String& s) override { cell = s; }
  void SetCurrentEditText(const String& s) override { cell = s; Log("edit text"); }
  // Logs before it applies the rule, so refused attempts are counted too. On success it remembers
  // the text but leaves the cell alone: storing is the editor's job. On refusal it puts the last
  // valid text into the cell, which is where an editor can read it back.
  bool ValidateEditText(const String& s) override {
    Log("validate");
    if (valid(s)) {
      lastValid = s;
      return true;
    }
    cell = lastValid;
    return false;
  }
  String LastValidatedValue() override { return lastValid; }
  String StartingText() override { return starting; }
  TEditorType EditorKind() override { return kind; }
  void AdvanceOnTab(bool back) override { Log(back ? "tab back" : "tab"); }
  // Records the direction and drops the column, row and other flags, so the tests say nothing
  // about those arguments.
  void AdvanceToNextCell(int, int, bool, bool, bool forward, bool, bool) override {
    Log(forward ? "advance forward" : "advance back");
  }
  void GridKeyDown(TKey key, TShiftState) override { Log("grid key " + std::to_string(key)); }
  void PostTabToGrid() override { Log("post tab"); }
  void FocusGrid(bool) override { Log("focus grid"); }
  int Col() override { return 2; }
  int Row() override { return 3; }
  int ColCount() override { return 5; }
  int FixedCols() override { return 1; }
  bool TabsOption() override { return tabs; }
  bool Lookup() override { return lookup; }
  const TStringList& LookupItems() override { return lookupItems; }
  TNavigation& Nav() { return FNavigation; }
  void EditChange(int, int, const String&) override { ++editChanges; }
  // See spinClicks for the encoding of the direction.
  void SpinClick(int, int, int value, bool up) override { spinClicks.push_back(up ? value : -1000 - value); }
  void ComboChange(int, int, int index, const String& text) override { comboChanges.push_back({index, text}); }
  void ComboObjectChange(int, int, int, const String&, void*) override { ++objectChanges; }
  // The added mark proves that the editor's own text went out and the answer came back; a second
  // click on "v!" gives "v!!".
  String DoEllipsClick(const String& text) override { return text + u"!"; }
  // Finds an entry anywhere in the log, whatever its position or number. Tests that depend on
  // order compare the whole vector instead.
  bool Logged(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }
};

// Shows the form before an editor is placed on it. Editors are locals of the tests or members of a
// derived fixture, so they are destroyed before the host they refer to and the form that is their
// parent.
struct EditorFixture : ::testing::Test {
  TForm form;
  RecordingHost host;
  EditorFixture() {
    form.SetBounds(0, 0, 400, 300);
    form.Show();
  }
  // Shows and enables the editor explicitly because a grid editor is made hidden and disabled;
  // without this the simulated keys and clicks would go to a control that is not in use.
  template <class T> void Place(T& editor) {
    editor.SetParent(&form);
    editor.SetBounds(10, 10, 120, 21);
    editor.SetVisible(true);
    editor.SetEnabled(true);
  }
};

// --- spin ---

TEST_F(EditorFixture, SpinValuesInAndOutPerKind) {
  TGridSpin spin(host);
  Place(spin);
  EXPECT_FALSE(TGridSpin(host).Visible());  // made hidden and disabled
  struct Case { TEditorType kind; const char16_t* edit; const char16_t* shown; TCellEditorValue::Kind out; };
  // Unreadable integer text falls back to 0, the currency sign is stripped before a float is read,
  // and a time leaves as text, not as a number.
  const Case cases[] = {
      {edSpinEdit, u"42", u"42", TCellEditorValue::Int},
      {edSpinEdit, u"abc", u"0", TCellEditorValue::Int},
      {edFloatSpinEdit, u"¥1.5", u"1.5", TCellEditorValue::Float},
      {edTimeSpinEdit, u"12:30:00", u"12:30:00", TCellEditorValue::Text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.edit));
    spin.ShowValue(c.kind, c.edit);
    EXPECT_EQ(spin.Text(), c.shown);
    EXPECT_EQ(spin.TakeValue(c.kind).kind, c.out);
  }
  // Text that is no date makes the editor fall back to today, so the value taken is the current
  // date and not zero.
  spin.ShowValue(edDateSpinEdit, u"not a date");
  EXPECT_DOUBLE_EQ(spin.TakeValue(edDateSpinEdit).floatValue, Date());
  spin.ShowValue(edSpinEdit, u"7");
  EXPECT_EQ(spin.TakeValue(edSpinEdit).intValue, 7);
  // With AllowEmptyValue set, blanks count as no value. "abc" above, with the flag left alone,
  // became 0 and still gave an Int.
  spin.AllowEmptyValue = true;
  spin.SetText(u"  ");
  EXPECT_EQ(spin.TakeValue(edSpinEdit).kind, TCellEditorValue::Empty);
}

TEST_F(EditorFixture, SpinArrowsStepAndReturnEnds) {
  TGridSpin spin(host);
  Place(spin);
  // Two steps up and one down: 5, 6, 7, 6.
  spin.ShowValue(edSpinEdit, u"5");
  SimulateKey(spin, VK_UP);
  SimulateKey(spin, VK_UP);
  SimulateKey(spin, VK_DOWN);
  EXPECT_EQ(spin.Text(), u"6");
  EXPECT_TRUE(host.log.empty());  // the edit stays open
  // The accepted path of the host does not write the cell, and the log holds no "edit text", so
  // the 6 arrives through SetCurrentCellText. Key 13 is Return, passed on for navigation once
  // validation has succeeded.
  SimulateKey(spin, VK_RETURN, 0, u"\r");
  EXPECT_EQ(host.log, (std::vector<std::string>{"validate", "navigate 13"}));
  EXPECT_EQ(host.cell, u"6");
}

TEST_F(EditorFixture, SpinHomeAndEndSetTheBoundsAndReport) {
  TGridSpin spin(host);
  Place(spin);
  spin.ShowValue(edSpinEdit, u"5");
  // The caret starts behind the 5, so finding it at 0 after Home shows that the key moved it.
  spin.SetSelStart(1);
  SimulateKey(spin, VK_HOME);
  EXPECT_EQ(spin.Text(), u"100");
  EXPECT_EQ(spin.SelStart(), 0);
  // End sets the lower bound and puts the caret behind the single digit. Home was reported as a
  // step up to 100 and End as a step down to 0, hence 100 and -1000 in spinClicks.
  SimulateKey(spin, VK_END);
  EXPECT_EQ(spin.Text(), u"0");
  EXPECT_EQ(spin.SelStart(), 1);
  EXPECT_EQ(host.spinClicks, (std::vector<int>{100, -1000}));
  // The button steps up from the 0 that End left, so the recorded value is 1.
  SimulateClick(spin.Button().UpButton(), TMouseButton::mbLeft, 2, 2);
  EXPECT_EQ(host.spinClicks.back(), 1);
}

TEST_F(EditorFixture, SpinFailedValidationShowsTheCellAndStaysOpen) {
  TGridSpin spin(host);
  Place(spin);
  // Nothing has been validated yet, so the value to fall back on must be preset.
  host.lastValid = u"3";
  host.valid = [](const String& s) { return s != u"9"; };
  spin.ShowValue(edSpinEdit, u"9");
  // The host refuses 9 and writes 3 into the cell; the editor then shows the cell with the caret
  // at its end. Return must not navigate in this case, or the user would leave a cell whose input
  // was rejected.
  SimulateKey(spin, VK_RETURN);
  EXPECT_EQ(spin.Text(), u"3");
  EXPECT_EQ(spin.SelStart(), 1);
  EXPECT_FALSE(host.Logged("navigate 13"));
  // A starting text that differs from both the cell and the last valid value shows that Escape in
  // the spin editor takes StartingText.
  host.starting = u"17";
  SimulateKey(spin, VK_ESCAPE, 0, u"\x1b");
  EXPECT_EQ(spin.Text(), u"17");
  EXPECT_TRUE(host.Logged("navigate 27"));
}

TEST_F(EditorFixture, SpinTabWithGoTabsMovesTheGrid) {
  TGridSpin spin(host);
  Place(spin);
  // With the grid's tab option on, the editor must claim Tab for itself; otherwise the form would
  // use it to move the focus.
  host.tabs = true;
  EXPECT_TRUE(spin.WantsSpecialKey(VK_TAB));
  SimulateKey(spin, VK_TAB, ssShift, u"\t");
  // The order matters: the value is validated first, the edit ends, the grid gets the focus, and
  // then the grid moves. Shift turns the move backwards.
  EXPECT_EQ(host.log, (std::vector<std::string>{"validate", "end", "focus grid", "tab back"}));
  EXPECT_EQ(spin.Text(), host.cell);
}

// --- combo ---

struct ComboEditorFixture : EditorFixture {
  // Uses the host of the base fixture, which is built before this member and destroyed after it.
  TGridCombo combo{host};
  ComboEditorFixture() {
    Place(combo);
    // Two items share their first two letters but differ in case, which lets the look-up test
    // check both matching without regard to case and the choice of the first match.
    for (const char16_t* s : {u"Abc", u"abd", u"xyz"}) combo.Items.Add(s);
  }
};

TEST_F(ComboEditorFixture, ListValueComesFromCellThenEditTextThenFirst) {
  struct Case { const char16_t* cell; const char16_t* edit; int index; };
  // The cell text wins when it is in the list: "xyz" gives 2 although the edit text "abd" is item
  // 1. If the cell is not found the edit text decides, and if neither is found the first item is
  // taken, so a list editor never opens without a selection here.
  const Case cases[] = {{u"xyz", u"abd", 2}, {u"none", u"abd", 1}, {u"none", u"other", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.cell));
    combo.ShowValue(edComboList, c.edit, c.cell);
    EXPECT_EQ(combo.ItemIndex(), c.index);
  }
  // The editable style accepts text that is not in the list and hands it back unchanged.
  combo.ShowValue(edComboEdit, u"free", u"");
  EXPECT_EQ(combo.Style(), csDropDown);
  EXPECT_EQ(combo.TakeValue().text, u"free");
}

TEST_F(ComboEditorFixture, ReturnOnAValueNotInTheListKeepsTheLastValidValue) {
  // The rule reads the combo's own items, so adding an item would also make it valid.
  host.valid = [this](const String& s) { return combo.Items.IndexOf(s) >= 0; };
  combo.ShowValue(edComboEdit, u"abd", u"abd");
  SimulateKey(combo, VK_RETURN, 0, u"\r");
  EXPECT_TRUE(host.Logged("navigate 13"));
  // Cleared so that the checks below see the second edit and not the Return that was accepted
  // above.
  host.log.clear();
  combo.ShowValue(edComboEdit, u"nope", u"abd");
  // "nope" is refused, the host puts back "abd" from the first edit, and the combo shows it
  // selected so that typing replaces it.
  SimulateKey(combo, VK_RETURN, 0, u"\r");
  EXPECT_EQ(combo.Text(), u"abd");
  EXPECT_EQ(combo.SelLength(), 3);  // shown selected
  EXPECT_FALSE(host.Logged("navigate 13"));
  // A refusal must not leave a mark that skips the next check: the restored "abd" is validated
  // anew, which makes two validations, and this time Return navigates.
  SimulateKey(combo, VK_RETURN, 0, u"\r");  // validated again
  EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "validate"), 2);
  EXPECT_TRUE(host.Logged("navigate 13"));
}

TEST_F(ComboEditorFixture, WheelStepsItemsAndReportsEvenAtTheStart) {
  combo.ShowValue(edComboList, u"Abc", u"Abc");
  // The index cannot go below 0, yet both change events are still sent. Handlers must therefore
  // expect a report with an unchanged index.
  SimulateMouseWheel(combo, 120, 5, 5);  // away from the user at item 0
  EXPECT_EQ(combo.ItemIndex(), 0);
  EXPECT_EQ(host.comboChanges.size(), 1u);
  EXPECT_EQ(host.objectChanges, 1);
  // Three steps towards the user go 0, 1, 2 and then stay at 2.
  SimulateMouseWheel(combo, -120, 5, 5);
  SimulateMouseWheel(combo, -120, 5, 5);
  SimulateMouseWheel(combo, -120, 5, 5);  // past the last item: stays
  EXPECT_EQ(combo.ItemIndex(), 2);
  EXPECT_EQ(host.comboChanges.back(), (std::pair<int, String>{2, u"xyz"}));
}

TEST_F(ComboEditorFixture, LookupCompletesTypedLetters) {
  host.lookup = true;
  combo.ShowValue(edComboEdit, u"", u"");
  // After "ab" the first match is "Abc" at index 0. The typed letters keep their own case, the
  // rest "c" is appended and selected from position 2, so the next letter overwrites the proposal.
  SimulateKey(combo, 'A', 0, u"a");
  SimulateKey(combo, 'B', 0, u"b");
  EXPECT_EQ(combo.Text(), u"abc");
  EXPECT_EQ(combo.SelStart(), 2);
  EXPECT_EQ(combo.SelLength(), 1);
  EXPECT_EQ(combo.ItemIndex(), 0);
  // Deletes the selected "c". Completing again here would put it straight back and make deletion
  // impossible.
  SimulateKey(combo, VK_BACK, 0, u"\b");  // no completion after a deletion
  EXPECT_EQ(combo.Text(), u"ab");
  // None of the combo's items begins with q, so after the two deletions have emptied the text the
  // match can come from the host's list alone.
  host.lookupItems.Add(u"qrs");
  SimulateKey(combo, VK_BACK, 0, u"\b");
  SimulateKey(combo, VK_BACK, 0, u"\b");
  SimulateKey(combo, 'Q', 0, u"q");
  EXPECT_EQ(combo.Text(), u"qrs");  // from the grid's look-up items
}

TEST_F(ComboEditorFixture, EscapeRestoresTheCellAndEnds) {
  // The starting text of the host is still "start", so getting "xyz" back shows that the combo
  // restores from the cell, where the spin editor uses StartingText. No "validate" is logged, as
  // the typed text is dropped.
  host.cell = u"xyz";
  combo.ShowValue(edComboEdit, u"typed", u"xyz");
  SimulateKey(combo, VK_ESCAPE, 0, u"\x1b");
  EXPECT_EQ(combo.Text(), u"xyz");
  EXPECT_EQ(host.log, (std::vector<std::string>{"end", "focus grid"}));
}

TEST_F(ComboEditorFixture, TabWithoutGoTabsValidatesThenPostsTab) {
  // The tab option stays off here; the host asks for Tab through WantsTabKey instead.
  struct Wanting : RecordingHost {
    bool WantsTabKey() override { return true; }
  };
  Wanting h;
  TGridCombo c(h);
  Place(c);
  c.ShowValue(edComboEdit, u"v", u"");
  SimulateKey(c, VK_TAB, 0, u"\t");
  // The edit is validated before Tab is posted to the grid, and the key then goes on as navigation
  // with code 9.
  EXPECT_EQ(h.log, (std::vector<std::string>{"validate", "post tab", "navigate 9"}));
}

TEST_F(ComboEditorFixture, LeftAtTheStartWalksOnRelease) {
  host.Nav().CursorWalkEditor = true;
  host.Nav().CursorWalkAlwaysEdit = false;
  combo.ShowValue(edComboEdit, u"ab", u"ab");
  // One Left takes the caret from 1 to 0 on the press, and the release finds it at the start and
  // leaves the cell. The edit button editor further down needs a second Left for the same move.
  combo.SetSelStart(1);
  SimulateKey(combo, VK_LEFT);
  EXPECT_EQ(host.log, (std::vector<std::string>{"focus grid", "advance back"}));
}

TEST_F(ComboEditorFixture, DropDownWidthFitsTheWidestItem) {
  // The canvas must measure with the combo's font, or the width computed below would not match the
  // one the control uses.
  combo.Canvas().Font().Assign(combo.Font());
  TCanvas& c = combo.Canvas();
  const String wide(40, u'W');
  // Eight rows hold the three items and also the fourth one added below, so no scroll bar is
  // counted until the limit is lowered to 2.
  combo.DropDownCount = 8;
  EXPECT_EQ(combo.SizeDropDownWidth(c), combo.Width());  // all items fit
  combo.Items.Add(wide);
  const int t = c.TextWidth(wide);
  EXPECT_EQ(combo.SizeDropDownWidth(c), t + 8);
  combo.DropDownCount = 2;  // the list scrolls: room for its bar
  // Four items exceed two rows, which adds 17 to the margin of 8. The result is also applied to
  // the control, as DroppedWidth confirms.
  EXPECT_EQ(combo.SizeDropDownWidth(c), t + 25);
  EXPECT_EQ(combo.DroppedWidth(), t + 25);
}

TEST_F(ComboEditorFixture, CaretGoesUnderTheMouseOnlyOnRequest) {
  struct Requesting : RecordingHost {
    bool request = false;
    bool CaretPositioning() override { return request; }
    void ClearCaretPositioning() override { request = false; }
  };
  Requesting h;
  TGridCombo c(h);
  Place(c);
  c.ShowValue(edComboEdit, u"abcdef", u"");
  c.SetSelStart(6);
  // Without a request from the host the caret must stay where it is, at the end.
  c.PlaceCaretAt({4, 5});
  EXPECT_EQ(c.SelStart(), 6);  // no request
  h.request = true;
  // The control is 120 wide, so x = 200 misses it and the request is kept for a later call.
  c.PlaceCaretAt({200, 5});  // outside the control: the request stays
  EXPECT_TRUE(h.request);
  // One pixel past the width of "ab" lies between the second and third letters, nearer to the
  // second, so the caret lands at 2. Having been served, the request is cleared.
  c.PlaceCaretAt({c.TextRect().Left + c.Canvas().TextWidth(u"ab") + 1, 5});
  EXPECT_EQ(c.SelStart(), 2);
  EXPECT_FALSE(h.request);
}

// --- edit button ---

TEST_F(EditorFixture, NumericAndFloatFilters) {
  // These settings are global. Comma and point are swapped against the usual English form so that
  // a filter with a fixed separator would fail.
  FormatSettings().DecimalSeparator = u',';
  FormatSettings().ThousandSeparator = u'.';
  struct Case { TEditorType kind; const char16_t* text; int caret; int sel; char16_t ch; const char16_t* result; bool beeps; };
  // A minus is accepted in front of "12" but refused with a beep if one is there already or the
  // caret is not at the start. In the float editor a second comma is dropped silently, unless the
  // selection being replaced contains the first: with "1,5" selected the result is ",".
  const Case cases[] = {
      {edNumericEditBtn, u"12", 0, 0, u'-', u"-12", false},
      {edNumericEditBtn, u"-12", 0, 0, u'-', u"-12", true},
      {edNumericEditBtn, u"12", 2, 0, u'a', u"12", true},
      {edNumericEditBtn, u"12", 2, 0, u'3', u"123", false},
      {edFloatEditBtn, u"1,5", 3, 0, u',', u"1,5", false},  // silently dropped
      {edFloatEditBtn, u"1,5", 0, 3, u',', u",", false},     // replaces the selection
      {edFloatEditBtn, u"15", 2, 0, u'.', u"15", false},     // the thousand separator
      {edFloatEditBtn, u"15", 1, 0, u'-', u"15", true},
      {edFloatEditBtn, u"15", 2, 0, u'x', u"15", false},
      {edEditBtn, u"15", 2, 0, u'x', u"15x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text) + " " + char(c.ch));
    // The filter depends on the kind that the host reports, so it is set before the editor is
    // made.
    host.kind = c.kind;
    TGridEditBtn edit(host);
    Place(edit);
    edit.ShowValue(c.text, 0);
    edit.SetSelStart(c.caret);
    edit.SetSelLength(c.sel);
    // The counter runs on across cases, so only the difference belongs to this key.
    const int beeps = MessageBeepCount();
    SimulateKey(edit, 0, 0, String(1, c.ch));
    EXPECT_EQ(edit.Text(), c.result);
    EXPECT_EQ(MessageBeepCount() - beeps, c.beeps ? 1 : 0);
  }
  // Puts the default separators back for the tests that follow. The loop uses no ASSERT, so a
  // failed case does not skip this line.
  FormatSettings() = TFormatSettings();
}

TEST_F(EditorFixture, PasteDropsOneTrailingLineEnd) {
  struct Case { const char16_t* clip; const char16_t* result; };
  // A lone line end behind a single line, as in "42\r\n", is removed. Once there is another line
  // break inside the text, the trailing one is kept as well, as the third case shows.
  const Case cases[] = {{u"42\r\n", u"x42"}, {u"4\r\n2", u"x4\r\n2"}, {u"4\r\n2\r\n", u"x4\r\n2\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.clip));
    TGridEditBtn edit(host);
    Place(edit);
    edit.ShowValue(u"x", 0);
    SetClipboardText(c.clip);
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.Text(), c.result);
    // Pasting also updates the cell, without waiting for the edit to end.
    EXPECT_EQ(host.cell, c.result);
  }
}

TEST_F(EditorFixture, EditBtnLeavesOnTheSecondLeftAndPageDownEndsUnvalidated) {
  host.Nav().CursorWalkEditor = true;
  host.Nav().CursorWalkAlwaysEdit = false;
  TGridEditBtn edit(host);
  Place(edit);
  edit.ShowValue(u"ab", 0);
  edit.SetSelStart(1);
  // The caret moves from 1 to 0 and the editor keeps the key; a second Left, pressed at the start,
  // goes to the grid.
  SimulateKey(edit, VK_LEFT);
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(edit.SelStart(), 0);
  SimulateKey(edit, VK_LEFT);
  EXPECT_EQ(host.log, (std::vector<std::string>{"focus grid", "advance back"}));
  host.log.clear();
  // Code 34 is Page Down. The log holds the navigation alone, so this key ends the edit without a
  // validation.
  SimulateKey(edit, VK_NEXT);
  EXPECT_EQ(host.log, std::vector<std::string>{"navigate 34"});
}

TEST_F(EditorFixture, EditBtnButtonAsksTheGridAndMayStop) {
  TGridEditBtn edit(host);
  Place(edit);
  edit.ShowValue(u"v", 0);
  // The text goes to the host and the answer replaces it, fully selected. The edit stays open
  // because StopEditAfterClick is off.
  SimulateClick(edit.Button().SpeedButton(), TMouseButton::mbLeft, 2, 2);
  EXPECT_EQ(edit.Text(), u"v!");
  EXPECT_EQ(edit.SelLength(), 2);
  EXPECT_TRUE(host.log.empty());
  edit.StopEditAfterClick = true;
  // F1 + 3 is F4, the keyboard way to press the button. With StopEditAfterClick on, the edit now
  // ends and the grid gets the focus.
  SimulateKey(edit, VK_F1 + 3);
  EXPECT_EQ(edit.Text(), u"v!!");
  EXPECT_EQ(host.log, (std::vector<std::string>{"end", "focus grid"}));
}

// --- unit ---

TEST_F(EditorFixture, UnitEditorSplitsAndJoinsTheCell) {
  TGridUnitEditBtn edit(host);
  Place(edit);
  // The units overlap on purpose: "5kg" also ends in "g", and a split on that would leave "5k" as
  // the number.
  for (const char16_t* u : {u"kg", u"g"}) edit.UnitsRef().Add(u);
  edit.ShowValue(u"5kg", 0);
  EXPECT_EQ(edit.Text(), u"5");
  EXPECT_EQ(edit.UnitID(), u"kg");
  EXPECT_EQ(edit.TakeValue().text, u"5kg");
  // A cell without a known unit keeps its text (it was lost before).
  edit.ShowValue(u"12 lb", 0);
  EXPECT_EQ(edit.TakeValue().text, u"12 lb");
}

TEST_F(EditorFixture, UnitEditorRejectedReturnShowsTheCellAndStays) {
  TGridUnitEditBtn edit(host);
  Place(edit);
  edit.UnitsRef().Add(u"kg");
  // The fallback carries its unit, so showing it again has to split it as ShowValue does and
  // GetValueWithUnit has to join it.
  host.lastValid = u"1kg";
  host.valid = [](const String& s) { return s != u"9kg"; };
  edit.ShowValue(u"9kg", 0);
  SimulateKey(edit, VK_RETURN, 0, u"\r");
  EXPECT_EQ(edit.GetValueWithUnit(), u"1kg");
  EXPECT_FALSE(host.Logged("navigate 13"));
  // The editor now holds the accepted "1kg", and Return must validate again and leave the cell.
  host.valid = [](const String&) { return true; };
  SimulateKey(edit, VK_RETURN, 0, u"\r");
  EXPECT_TRUE(host.Logged("navigate 13"));
  EXPECT_EQ(host.cell, u"1kg");
}

}  // namespace

namespace {

// A dialog's key preview (Escape cancels, Return presses the default button) leaves the keys
// an editor wants to the editor. Needs a display that gives the focus.
TEST(CellEditorKeys, DialogPreviewLeavesWantedKeysToTheEditor) {
  TForm form;
  form.SetBounds(0, 0, 300, 200);
  form.KeyPreview = true;
  // Collects the keys that reach the form first. Escape and Return must not appear here, since a
  // dialog would act on them before the editor could.
  std::vector<TKey> previewed;
  form.OnKeyDown = [&](TKey& key, TShiftState) { previewed.push_back(key); };
  RecordingHost host;
  TGridSpin spin(host);
  spin.SetParent(&form);
  spin.SetBounds(10, 10, 100, 21);
  spin.SetVisible(true);
  spin.SetEnabled(true);
  form.Show();
  form.BringToFront();
  // Lets the window system process showing and activation, without which the focus request below
  // may not take effect.
  Application()->ProcessMessages();
  spin.SetFocus();
  Application()->ProcessMessages();
  // Without the focus the key routing under test does not take place, so the test is skipped, not
  // failed.
  if (!spin.Focused()) GTEST_SKIP() << "the window system gives no focus here";
  SimulateKey(spin, VK_ESCAPE, 0, u"\x1b");
  SimulateKey(spin, VK_RETURN, 0, u"\r");
  SimulateKey(spin, VK_LEFT);
  // Left is no key that the spin editor claims, so it passes through the preview and proves that
  // the preview was working.
  EXPECT_EQ(previewed, std::vector<TKey>{VK_LEFT});
  EXPECT_TRUE(host.Logged("navigate 27"));
  EXPECT_TRUE(host.Logged("navigate 13"));
}

}  // namespace
