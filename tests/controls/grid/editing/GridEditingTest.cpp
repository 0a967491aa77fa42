// Keys, the editing flow and the in-place editor of the string grid, driven by synthetic key
// events on a grid set up as the photo-list dialog sets up its grid.
#include "controls/grid/GridTestSupport.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editing/AdvInplaceEdit.h"
#include "controls/grid/editors/AdvRichEdit.h"

#include "platform/runtime/FormatSettings.h"
#include "platform/windows/Application.h"
#include "platform/windows/Beep.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The photo-list grid: five columns with one fixed row and column, columns 2 to 4 editable (the
// grid's user refuses the rest through OnCanEditCell), a few data rows, on a shown form.
struct PhotoGrid {
  // Members are destroyed in reverse order, so declaring the form before the grid keeps the grid's
  // parent alive until the grid is gone.
  TForm form;
  TAdvStringGrid grid;
  std::vector<std::string> log;
  // Counts the calls of the handler set below. A test that installs its own OnKeyDown stops this
  // count.
  int keyDowns = 0;

  // Rows includes the fixed row 0, so the default of 4 gives data rows 1 to 3.
  explicit PhotoGrid(int Rows = 4) {
    form.SetBounds(0, 0, 600, 300);
    form.Show();
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 560, 260);
    grid.SetColCount(5);
    grid.SetRowCount(Rows);
    grid.SetOptions((grid.Options() | goEditing | goRangeSelect | goRowSizing));
    // The handler only narrows the answer it is given: a refusal by the grid itself stays a
    // refusal. Column 1 is neither fixed nor editable, which is why the tests use it as the
    // refused cell.
    grid.OnCanEditCell = [](TAdvStringGrid*, int, int ACol, bool& CanEdit) {
      CanEdit = CanEdit && ACol >= 2 && ACol <= 4;
    };
    grid.OnKeyDown = [this](TCustomControl*, TKey&, TShiftState) { ++keyDowns; };
    // Delivers whatever the set-up has posted, so that a test begins with a drained queue.
    Application()->ProcessMessages();
  }

  // Logs each report as one line, in the order the grid makes them. Call it after filling the
  // cells and moving, or those steps may add their own entries. It replaces the handlers of these
  // five events and leaves the validity flag as it comes, so entries stay accepted.
  void Record() {
    grid.OnCellValidate = [this](TAdvStringGrid*, int c, int r, String& v, bool&) {
      log.push_back("validate " + std::to_string(c) + "," + std::to_string(r) + " " + Utf8(v));
    };
    // The log holds only the top left corner of the changed rectangle, as column and row.
    grid.OnCellsChanged = [this](TAdvStringGrid*, const TRect& R) {
      log.push_back("changed " + std::to_string(R.Left) + "," + std::to_string(R.Top));
    };
    grid.OnSetEditText = [this](TStringGrid*, int c, int r, const String& v) {
      log.push_back("set " + std::to_string(c) + "," + std::to_string(r) + " " + Utf8(v));
    };
    grid.OnEditingDone = [this](TAdvStringGrid*) { log.push_back("done"); };
    grid.OnEditCellDone = [this](TAdvStringGrid*, int c, int r) {
      log.push_back("cell done " + std::to_string(c) + "," + std::to_string(r));
    };
  }

  // The pointer is not checked, so use this once the grid has its editor, as after F2 or a typed
  // character.
  TAdvInplaceEdit& Editor() { return *grid.AdvInplaceEditor(); }
  // Sends the key to the grid itself, with Chars as the characters it produces. A synthetic key
  // goes to the control it is given, so keys meant for an open editor need EditorKey.
  void Key(TKey K, TShiftState S = 0, const String& Chars = String()) { SimulateKey(grid, K, S, Chars); }
  void EditorKey(TKey K, TShiftState S = 0, const String& Chars = String()) {
    SimulateKey(Editor(), K, S, Chars);
  }
  // Column first, then row. Handlers such as OnCanEditCell get the row first, so the two are
  // easily swapped.
  std::pair<int, int> Cell() const { return {grid.Col(), grid.Row()}; }
};

// Returns the last N entries, or the whole log when it is shorter: with 3 entries and N = 4 the
// subtraction is 3, not 4, and the range cannot start before the first entry.
std::vector<std::string> Tail(const std::vector<std::string>& Log, std::size_t N) {
  return {Log.end() - static_cast<std::ptrdiff_t>(std::min(N, Log.size())), Log.end()};
}

}  // namespace

TEST(GridKeys, HomeAndEndGoToTheEditableColumnsOfThePhotoList) {
  PhotoGrid f(6);
  f.grid.MoveToCell(3, 3);
  ASSERT_EQ(f.Cell(), (std::pair{3, 3}));
  struct Step {
    TKey key;
    TShiftState shift;
    std::pair<int, int> cell;
  };
  // The steps build on each other, each starting where the last one ended: (3,3), Home to (2,3),
  // End to (4,3), Ctrl+Home to (2,1). Home stops at column 2 because column 1 is refused.
  for (const Step& s : {Step{VK_HOME, 0, {2, 3}}, Step{VK_END, 0, {4, 3}}, Step{VK_HOME, ssCtrl, {2, 1}}}) {
    f.keyDowns = 0;
    f.Key(s.key, s.shift);
    EXPECT_EQ(f.Cell(), s.cell) << "key " << s.key << " shift " << s.shift;
    EXPECT_EQ(f.keyDowns, 1) << "key " << s.key;
  }
}

TEST(GridKeys, TabMovesAlongTheEditableCellsAndWraps) {
  PhotoGrid f(3);
  f.grid.SetOptions(f.grid.Options() | goTabs);
  // Keeps the editor out of the way, so that each Tab is handled by the grid and not by an editor
  // opened on the new cell.
  f.grid.Navigation.AdvanceAutoEdit = false;
  f.grid.MoveToCell(2, 1);
  // With 3 rows the data rows are 1 and 2, so columns 2 to 4 give six cells. Six Tabs from (2,1)
  // visit the other five and come back to the start.
  const std::vector<std::pair<int, int>> forward{{3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}, {2, 1}};
  for (const auto& cell : forward) {
    f.Key(VK_TAB);
    EXPECT_EQ(f.Cell(), cell);
  }
  // Backwards from the first editable cell of the first data row: the last row's last one.
  f.Key(VK_TAB, ssShift);
  EXPECT_EQ(f.Cell(), (std::pair{4, 2}));
  // A handler that takes the Tab stops the move.
  f.grid.OnKeyDown = [](TCustomControl*, TKey& k, TShiftState) {
    if (k == VK_TAB) k = 0;
  };
  f.Key(VK_TAB);
  EXPECT_EQ(f.Cell(), (std::pair{4, 2}));
}

TEST(GridKeys, TabOnAGridOfReadOnlyCellsEndsWithAValidCell) {
  // The 200 rows make a long walk over refused cells. The test asks only for some valid data cell
  // with the editor closed, not for a certain one.
  PhotoGrid f(200);
  f.grid.SetOptions(f.grid.Options() | goTabs);
  int asked = 0;
  f.grid.OnCanEditCell = [&](TAdvStringGrid*, int, int, bool& CanEdit) {
    ++asked;
    CanEdit = false;
  };
  f.grid.MoveToCell(2, 5);
  f.Key(VK_TAB);
  EXPECT_GE(f.grid.Col(), f.grid.FixedCols());
  EXPECT_LT(f.grid.Col(), f.grid.ColCount());
  EXPECT_GE(f.grid.Row(), f.grid.FixedRows());
  EXPECT_LT(f.grid.Row(), f.grid.RowCount());
  EXPECT_FALSE(f.grid.EditorMode());
  // Shows that the Tab really consulted the handler, so the checks above did not pass just because
  // nothing was tried.
  EXPECT_GT(asked, 0);
}

// The Tab passes over cells that cannot be edited to the next one that can, in reading order and
// around the grid's end; with none it stays, having asked each cell a bounded number of times.
TEST(GridKeys, TabPassesOverReadOnlyCellsToTheNextEditableOne) {
  using Cell = std::pair<int, int>;
  // Cells are written as column and row. The list holds the only cells the handler accepts, and an
  // empty list means that there are none.
  struct Case {
    const char* name;
    std::vector<Cell> editable;
    Cell from;
    TShiftState shift;
    Cell to;
  };
  // With 6 rows the data cells run from (1,1) to (4,5). From (2,5) the Tab passes (3,5) and (4,5),
  // goes on at row 1, finds nothing there and stops at (3,2). From (3,4), the only editable cell,
  // it goes all the way round and ends where it began.
  const Case cases[] = {
      {"down the rows", {{3, 4}}, {2, 1}, 0, {3, 4}},
      {"the only editable cell takes it again", {{3, 4}}, {3, 4}, 0, {3, 4}},
      {"past the end to the first row", {{2, 1}, {4, 3}}, {4, 5}, 0, {2, 1}},
      {"past the end and on below a read-only first row", {{2, 3}}, {4, 5}, 0, {2, 3}},
      {"from the last row's middle over a read-only first row", {{3, 2}}, {2, 5}, 0, {3, 2}},
      {"none: stays", {}, {3, 3}, 0, {3, 3}},
      {"backwards within the row", {{2, 3}}, {4, 3}, ssShift, {2, 3}},
      {"backwards none: stays", {}, {3, 3}, ssShift, {3, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PhotoGrid f(6);
    f.grid.SetOptions(f.grid.Options() | goTabs);
    f.grid.Navigation.AdvanceAutoEdit = false;
    long long asked = 0;
    f.grid.OnCanEditCell = [&](TAdvStringGrid*, int ARow, int ACol, bool& CanEdit) {
      ++asked;
      // The arguments come row first, so the pair is built in the other order to match the column
      // and row of the table.
      CanEdit = CanEdit && std::find(k.editable.begin(), k.editable.end(), Cell{ACol, ARow}) != k.editable.end();
    };
    f.grid.MoveToCell(k.from.first, k.from.second);
    // Moving to the start cell may ask too. Resetting here leaves only the questions asked by the
    // Tab.
    asked = 0;
    f.Key(VK_TAB, k.shift);
    EXPECT_EQ(f.Cell(), k.to);
    // The limit is 8 * 5 * 6 = 240 questions, a fixed number per cell. A walk that kept circling
    // with nothing editable would exceed it or never end.
    EXPECT_LE(asked, 8 * f.grid.ColCount() * f.grid.RowCount());
  }
}

TEST(GridKeys, TabScrollsTheCellItReachesIntoView) {
  PhotoGrid f(80);
  f.grid.SetOptions(f.grid.Options() | goTabs);
  f.grid.Navigation.AdvanceAutoEdit = false;
  f.grid.OnCanEditCell = [](TAdvStringGrid*, int ARow, int ACol, bool& CanEdit) {
    // Only (3,1) and (3,60) can be edited, so a single Tab has to jump 59 rows down.
    CanEdit = CanEdit && ACol == 3 && (ARow == 1 || ARow == 60);
  };
  f.grid.MoveToCell(3, 1);
  f.Key(VK_TAB);
  EXPECT_EQ(f.Cell(), (std::pair{3, 60}));
  // The row is in view when TopRow <= Row < TopRow + VisibleRowCount. The two checks cover both
  // ends, since the current cell could be right while the view stayed at the top.
  EXPECT_LE(f.grid.TopRow(), f.grid.Row());
  EXPECT_LT(f.grid.Row(), f.grid.TopRow() + f.grid.VisibleRowCount());
}

TEST(GridKeys, TabOverOnlyReadOnlyCellsAddsOneRowAtMostOrLeavesTheGrid) {
  PhotoGrid f(6);
  f.grid.SetOptions(f.grid.Options() | goTabs);
  f.grid.Navigation.AdvanceAutoEdit = false;
  f.grid.Navigation.SetAdvanceInsert(true);
  f.grid.OnCanEditCell = [](TAdvStringGrid*, int, int, bool& CanEdit) { CanEdit = false; };
  f.grid.MoveToCell(4, 5);
  // Called directly because the answer matters and a simulated key would not show it: True when
  // the grid has dealt with the Tab, False when the Tab should leave it. The argument False means
  // forwards.
  EXPECT_TRUE(f.grid.AdvanceOnTab(false));
  // The grid may go from 6 rows to 7 but no further. An added row is refused like the others, so
  // adding one whenever nothing editable is found would never end.
  EXPECT_LE(f.grid.RowCount(), 7);
  EXPECT_EQ(f.Cell(), (std::pair{4, 5}));
  // With this set the Tab is handed on, and the current cell has to stay at (3,2) as if nothing
  // had been searched.
  f.grid.Navigation.TabToNextAtEnd = true;
  f.grid.MoveToCell(3, 2);
  EXPECT_FALSE(f.grid.AdvanceOnTab(false));
  EXPECT_EQ(f.Cell(), (std::pair{3, 2}));
}

// An OnKeyDown that opens the editor on a typing key: the character of the same key is typed into
// the editor (once), replacing the selected text or after it.
TEST(GridKeys, TheCharacterOfAKeyWhoseOnKeyDownOpensTheEditorReachesTheEditor) {
  // With the text selected the typed x replaces "old"; without the selection it goes after it,
  // giving "oldx". The empty cell shows that the character arrives once, not twice.
  struct Case {
    const char16_t* text;
    bool selectAll;
    const char16_t* typed;
  } cases[] = {{u"", true, u"x"}, {u"old", true, u"x"}, {u"old", false, u"oldx"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(Utf8(k.text) + (k.selectAll ? " select all" : ""));
    PhotoGrid f;
    f.grid.Navigation.EditSelectAll = k.selectAll;
    f.grid.OnKeyDown = [&f](TCustomControl*, TKey& key, TShiftState) {
      // 48 is the key code of the digit 0, and X is 88, so the typed key passes. The EditorMode
      // test keeps an open editor from being opened again.
      if (key >= 48 && !f.grid.EditorMode()) f.grid.SetEditorMode(true);
    };
    f.grid.SetCells(3, 2, k.text);
    f.grid.MoveToCell(3, 2);
    // The key is sent to the grid, whose editor opens halfway through, on the key-down. The
    // character follows after that and has to end up in the editor.
    f.Key('X', 0, u"x");
    ASSERT_TRUE(f.grid.EditorMode());
    EXPECT_EQ(f.Editor().Text(), k.typed);
  }
}

TEST(GridEditing, EnterAfterAnEditReportsInOrderAndTheCellDoneLater) {
  PhotoGrid f;
  f.grid.SetCells(2, 1, u"a");
  f.grid.MoveToCell(2, 1);
  // Recording starts only now, so the text and the move that prepare the cell are not in the log.
  f.Record();
  f.Key(kF2);
  ASSERT_TRUE(f.grid.EditorMode());
  EXPECT_EQ(f.Editor().Text(), u"a");
  // End drops any selection and puts the caret behind the "a". Otherwise the b could replace the
  // text instead of giving "ab".
  f.EditorKey(VK_END);
  f.EditorKey('B', 0, u"b");
  EXPECT_EQ(f.Editor().Text(), u"ab");
  EXPECT_EQ(f.grid.Cells(2, 1), u"ab") << "the cell follows the typing";
  f.EditorKey(VK_RETURN, 0, u"\r");
  EXPECT_FALSE(f.grid.EditorMode());
  EXPECT_EQ(f.grid.Cells(2, 1), u"ab");
  // Only the last four entries are compared, because the typing before Enter may have logged
  // entries of its own.
  EXPECT_EQ(Tail(f.log, 4),
            (std::vector<std::string>{"validate 2,1 ab", "changed 2,1", "set 2,1 ab", "done"}));
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "validate 2,1 ab"), 1) << "validated once";
  // The cell-done report is posted, not called from within Enter, so it arrives only when messages
  // are processed.
  Application()->ProcessMessages();
  EXPECT_EQ(f.log.back(), "cell done 2,1");

  // The same cell left unchanged: no validation, no change.
  f.log.clear();
  f.Key(kF2);
  f.EditorKey(VK_RETURN, 0, u"\r");
  Application()->ProcessMessages();
  for (const std::string& entry : f.log) {
    // Searching backwards from position 0 can match only at the start of the entry, so this reads
    // as "does not begin with".
    EXPECT_EQ(entry.rfind("validate", 0), std::string::npos) << entry;
    EXPECT_EQ(entry.rfind("changed", 0), std::string::npos) << entry;
  }
  EXPECT_EQ(f.log.back(), "cell done 2,1");
}

TEST(GridEditing, AnAcceptedEditIsRecordedInTheUndoStoreOnce) {
  PhotoGrid f;
  TAdvGridUndoRedo undo;
  // The store is attached before the cell gets its "a". The count of 1 further down therefore also
  // shows that a text set by the program makes no record of its own.
  f.grid.SetUndoRedo(&undo);
  f.grid.SetCells(2, 1, u"a");
  f.grid.MoveToCell(2, 1);
  f.Key(kF2);
  f.EditorKey(VK_END);
  f.EditorKey('B', 0, u"b");
  f.EditorKey(VK_RETURN, 0, u"\r");
  Application()->ProcessMessages();
  // Asserted rather than expected, since the lines below read record 0. That record holds both
  // ends of the edit, "a" and "ab", not each key typed.
  ASSERT_EQ(undo.Count(), 1);
  EXPECT_EQ(undo.Items(0).Col, 2);
  EXPECT_EQ(undo.Items(0).Row, 1);
  EXPECT_EQ(undo.Items(0).OrigValue, u"a");
  EXPECT_EQ(undo.Items(0).Value, u"ab");
  // A refused entry leaves no record; an unchanged one neither.
  f.grid.OnCellValidate = [](TAdvStringGrid*, int, int, String&, bool& Valid) { Valid = false; };
  f.Key(kF2);
  f.EditorKey('C', 0, u"c");
  f.EditorKey(VK_RETURN, 0, u"\r");
  // The refusing handler is removed before the edit is closed, so that the closing itself is not
  // refused.
  f.grid.OnCellValidate = nullptr;
  f.Key(VK_ESCAPE);
  Application()->ProcessMessages();
  EXPECT_EQ(undo.Count(), 1);
}

TEST(GridEditing, EditorModeOpensAndClosesTheEditorOnTheCurrentCell) {
  PhotoGrid f;
  f.grid.SetCells(3, 2, u"title");
  f.grid.MoveToCell(3, 2);
  int done = 0;
  f.grid.OnEditingDone = [&](TAdvStringGrid*) { ++done; };
  f.grid.SetEditorMode(true);
  ASSERT_TRUE(f.grid.EditorMode());
  EXPECT_EQ(f.Editor().Text(), u"title");
  // Only the left edge is compared: the editor has to open over column 3, wherever its other sides
  // lie.
  EXPECT_EQ(f.Editor().BoundsRect().Left, f.grid.CellRect(3, 2).Left);
  // The text is set directly, without keys. Closing the editor through the property still has to
  // write it to the cell and report the end once.
  f.Editor().SetText(u"new");
  f.grid.SetEditorMode(false);
  EXPECT_FALSE(f.grid.EditorMode());
  EXPECT_EQ(f.grid.Cells(3, 2), u"new");
  EXPECT_EQ(done, 1);
  // A cell the grid's user refuses gets no editor.
  f.grid.MoveToCell(1, 2);
  f.grid.SetEditorMode(true);
  EXPECT_FALSE(f.grid.EditorMode());
}

// In a tall row the edited line stays where the cell shows its text.
TEST(GridEditing, TheEditorsLineSitsWhereTheCellsTextIs) {
  const struct {
    TVAlignment cell;
    TEditLayout editor;
  } cases[] = {{vtaTop, elTop}, {vtaCenter, elCenter}, {vtaBottom, elBottom}};
  for (const auto& c : cases) {
    PhotoGrid f;
    // In a row of ordinary height the three positions could hardly be told apart; 80 pixels leave
    // room above and below the line.
    f.grid.SetRowHeights(2, 80);
    // Only the vertical alignment is changed. The horizontal one keeps the value the grid passed
    // in.
    f.grid.OnGetAlignment = [&](TAdvStringGrid*, int, int, TAlignment&, TVAlignment& V) { V = c.cell; };
    f.grid.MoveToCell(3, 2);
    f.grid.SetEditorMode(true);
    ASSERT_TRUE(f.grid.EditorMode());
    EXPECT_EQ(f.Editor().Layout(), c.editor) << int(c.cell);
  }
}

TEST(GridEditing, RefusedCellsConsumeEnterAndF2AndIgnoreTyping) {
  PhotoGrid f;
  f.grid.SetCells(1, 1, u"fixed name");
  f.grid.MoveToCell(1, 1);
  for (TKey k : {TKey{VK_RETURN}, kF2}) {
    f.keyDowns = 0;
    // Enter comes with its carriage return, as from a real keyboard, while F2 produces no
    // character. The handler has to see each key exactly once although no editor opens.
    f.Key(k, 0, k == VK_RETURN ? String(u"\r") : String());
    EXPECT_FALSE(f.grid.EditorMode());
    EXPECT_EQ(f.keyDowns, 1);
  }
  f.Key('X', 0, u"x");
  EXPECT_FALSE(f.grid.EditorMode());
  EXPECT_EQ(f.grid.Cells(1, 1), u"fixed name");
}

TEST(GridEditing, TypingStartsAnEditWithTheCharacterOnce) {
  PhotoGrid f;
  f.grid.SetCells(2, 2, u"old");
  f.grid.MoveToCell(2, 2);
  // Counts the character events of the grid. The x both opens the editor and becomes its text, and
  // it must not be reported a second time on the way.
  int presses = 0;
  f.grid.OnKeyPress = [&](TCustomControl*, char16_t&) { ++presses; };
  f.Key('X', 0, u"x");
  ASSERT_TRUE(f.grid.EditorMode());
  EXPECT_EQ(f.Editor().Text(), u"x");
  EXPECT_EQ(presses, 1);
  f.EditorKey(VK_ESCAPE, 0, u"\x1b");
  EXPECT_FALSE(f.grid.EditorMode());
  EXPECT_EQ(f.grid.Cells(2, 2), u"old") << "Escape restores the text";

  // Japanese input: the committed text opens the editor holding all of it.
  SimulateInputMethodCommit(f.grid, U("題名"));
  ASSERT_TRUE(f.grid.EditorMode());
  EXPECT_EQ(f.Editor().Text(), U("題名"));
  SimulateInputMethodCommit(f.Editor(), U("です"));
  EXPECT_EQ(f.Editor().Text(), U("題名です"));
}

TEST(GridEditing, ClipboardKeysReachTheGridsHandlerAndOpenNoEditor) {
  PhotoGrid f;
  f.grid.SetCells(2, 1, u"copy me");
  f.grid.MoveToCell(2, 1);
  std::vector<std::pair<TKey, TShiftState>> seen;
  f.grid.OnKeyDown = [&](TCustomControl*, TKey& k, TShiftState s) { seen.emplace_back(k, s); };
  // Ctrl with a letter also produces a control character, numbered by the letter's place in the
  // alphabet: C is 3, V is 22, X is 24. Taken as typing, it would open the editor and overwrite
  // the cell.
  for (auto [key, ch] : {std::pair<TKey, char16_t>{'C', 3}, {'V', 22}, {'X', 24}}) {
    seen.clear();
    f.Key(key, ssCtrl, String(1, ch));
    EXPECT_FALSE(f.grid.EditorMode()) << key;
    EXPECT_EQ(seen, (std::vector<std::pair<TKey, TShiftState>>{{key, ssCtrl}})) << key;
  }
  EXPECT_EQ(f.grid.Cells(2, 1), u"copy me");
  // Inside the editor the keys edit the text and still reach the grid's handler.
  f.Key(kF2);
  seen.clear();
  // The copy holds the whole text without any selecting first, so F2 has opened the editor with
  // everything selected.
  f.EditorKey('C', ssCtrl, u"\x03");
  EXPECT_EQ(ClipboardText(), u"copy me");
  EXPECT_EQ(seen, (std::vector<std::pair<TKey, TShiftState>>{{'C', ssCtrl}}));
  // Drops that selection, so the paste goes behind the text and gives "copy mecopy me" instead of
  // replacing it.
  f.EditorKey(VK_END);
  f.EditorKey('V', ssCtrl, u"\x16");
  EXPECT_EQ(f.Editor().Text(), u"copy mecopy me");
}

TEST(GridEditing, EditorKindsFilterTypedAndPastedText) {
  PhotoGrid f;
  TEditorType kind = edNumeric;
  // The handler reads kind by reference, so assigning to the variable later changes the cell's
  // editor type without a new handler.
  f.grid.OnGetEditorType = [&](TAdvStringGrid*, int, int, TEditorType& e) { e = kind; };
  f.grid.SetCells(2, 1, u"12");
  f.grid.MoveToCell(2, 1);
  f.Key(kF2);
  // A minus is taken only at the front of the number, so the caret goes there first. The second
  // attempt uses the same place and is refused because a minus is already there.
  f.Editor().SetSelStart(0);
  f.EditorKey(VK_SUBTRACT, 0, u"-");
  EXPECT_EQ(f.Editor().Text(), u"-12");
  const int beeps = MessageBeepCount();
  f.Editor().SetSelStart(0);
  f.EditorKey(VK_SUBTRACT, 0, u"-");
  EXPECT_EQ(f.Editor().Text(), u"-12");
  EXPECT_EQ(MessageBeepCount(), beeps + 1);
  f.EditorKey('A', 0, u"a");
  EXPECT_EQ(f.Editor().Text(), u"-12");
  EXPECT_EQ(MessageBeepCount(), beeps + 2);
  // Ends the numeric edit and discards "-12", so that the pastes below open an editor of another
  // kind.
  f.EditorKey(VK_ESCAPE, 0, u"\x1b");

  struct Paste {
    TEditorType kind;
    const char16_t* clipboard;
    const char16_t* result;
  };
  // Pasted into an empty cell.
  for (const Paste& p : {Paste{edPositiveNumeric, u"-5", u""}, Paste{edPositiveNumeric, u"12", u"12"},
                         Paste{edNumeric, u"-5", u"-5"}, Paste{edNormal, u"word\r\n", u"word"},
                         Paste{edNormal, u"a\r\nb\r\n", u"a\r\nb\r\n"}, Paste{edUpperCase, u"abc", u"ABC"},
                         Paste{edCapital, u"abc", u"abc"}, Paste{edFloat, u"1.5", u"1.5"},
                         Paste{edFloat, u"1.5.", u""}}) {
    kind = p.kind;
    // Every round starts from an empty cell, so the result shows the pasted text alone.
    f.grid.SetCells(3, 1, u"");
    f.grid.MoveToCell(3, 1);
    f.Key(kF2);
    ASSERT_TRUE(f.grid.EditorMode());
    SetClipboardText(p.clipboard);
    f.EditorKey('V', ssCtrl, u"\x16");
    EXPECT_EQ(f.Editor().Text(), p.result) << Utf8(p.clipboard) << " kind " << p.kind;
    f.EditorKey(VK_ESCAPE, 0, u"\x1b");
  }
}

TEST(GridEditing, MaxEditLengthLimitsTypingAndPasting) {
  PhotoGrid f;
  f.grid.MaxEditLength = 3;
  f.grid.SetCells(2, 1, u"abc");
  f.grid.MoveToCell(2, 1);
  f.Key(kF2);
  f.EditorKey(VK_END);
  const int beeps = MessageBeepCount();
  // A fourth character is dropped in silence, unlike the wrong characters of a numeric cell, which
  // beep.
  f.EditorKey('D', 0, u"d");
  EXPECT_EQ(f.Editor().Text(), u"abc");
  EXPECT_EQ(MessageBeepCount(), beeps);
  f.EditorKey(VK_BACK, 0, u"\b");
  EXPECT_EQ(f.Editor().Text(), u"ab");
  // One character plus the three pasted make 4, over the limit of 3. The paste is refused as a
  // whole; it is not cut down to "axy".
  f.Editor().SetText(u"a");
  SetClipboardText(u"xyz");
  f.EditorKey('V', ssCtrl, u"\x16");
  EXPECT_EQ(f.Editor().Text(), u"a");
}

TEST(GridEditing, AnInvalidEntryBringsTheOldTextBackAndReopensTheEditor) {
  PhotoGrid f;
  f.grid.SetCells(2, 1, u"good");
  f.grid.MoveToCell(2, 1);
  int done = 0;
  f.grid.OnEditingDone = [&](TAdvStringGrid*) { ++done; };
  // Refuses just the one text, so the same handler serves the failing entry and the good one after
  // it.
  f.grid.OnCellValidate = [](TAdvStringGrid*, int, int, String& v, bool& valid) { valid = v != u"bad"; };
  f.Key(kF2);
  f.Editor().SetText(u"bad");
  f.EditorKey(VK_RETURN, 0, u"\r");
  EXPECT_TRUE(f.grid.EditorMode()) << "the editor stays open on the cell";
  EXPECT_EQ(f.Cell(), (std::pair{2, 1}));
  EXPECT_EQ(f.grid.Cells(2, 1), u"good");
  EXPECT_FALSE(f.grid.EditState().EntryValid);
  // A valid text then ends the edit.
  f.Editor().SetText(u"fine");
  f.EditorKey(VK_RETURN, 0, u"\r");
  EXPECT_FALSE(f.grid.EditorMode());
  EXPECT_EQ(f.grid.Cells(2, 1), u"fine");
  // At least one, because the test leaves open whether the refused attempt also reports an end.
  EXPECT_GE(done, 1);
}

TEST(GridEditing, ValidationMarksTheRowOfTheEditNotTheCurrentRow) {
  PhotoGrid f(6);
  f.grid.SetCells(2, 1, u"a");
  f.grid.MoveToCell(2, 1);
  f.Key(kF2);
  f.Editor().SetText(u"changed");
  // The current cell moves away before the edit is validated.
  f.grid.MoveToCell(2, 4);
  EXPECT_TRUE(f.grid.EditState().ValidationPending);
  EXPECT_TRUE(f.grid.ValidateEditText(u"changed"));
  EXPECT_TRUE(f.grid.RowModified(1));
  EXPECT_FALSE(f.grid.RowModified(4));
}

TEST(GridEditing, TheEditorStartsFromTheStoredTextNotTheDisplayText) {
  PhotoGrid f;
  // Supplies a placeholder for empty cells of column 2. Cells returns this displayed text, while
  // GridCells returns the stored one, which stays empty.
  f.grid.OnGetDisplText = [](TBaseGrid*, int c, int, String& v) {
    if (c == 2 && v.empty()) v = U("(無題)");
  };
  f.grid.MoveToCell(2, 1);
  ASSERT_EQ(f.grid.Cells(2, 1), U("(無題)"));
  int sets = 0;
  f.grid.OnCellsChanged = [&](TAdvStringGrid*, const TRect&) { ++sets; };
  f.Key(kF2);
  EXPECT_EQ(f.Editor().Text(), u"");
  // Enter without typing compares with the stored text. Had the editor opened with the
  // placeholder, this would write it into the cell as real data.
  f.EditorKey(VK_RETURN, 0, u"\r");
  EXPECT_EQ(f.grid.GridCells(2, 1), u"");
  EXPECT_EQ(sets, 0);
}

TEST(GridEditing, UpAndDownInTheEditorValidateAndMove) {
  PhotoGrid f(6);
  f.grid.SetCells(3, 2, u"x");
  f.grid.MoveToCell(3, 2);
  std::vector<std::string> validated;
  f.grid.OnCellValidate = [&](TAdvStringGrid*, int, int r, String& v, bool&) {
    validated.push_back(std::to_string(r) + Utf8(v));
  };
  f.Key(kF2);
  f.Editor().SetText(u"y");
  // Down ends the edit and then moves. The log must read "2y": the new text, checked once, with
  // the row of the edit and not row 3, where the cursor ends up.
  f.EditorKey(VK_DOWN);
  EXPECT_FALSE(f.grid.EditorMode());
  EXPECT_EQ(f.Cell(), (std::pair{3, 3}));
  EXPECT_EQ(f.grid.Cells(3, 2), u"y");
  EXPECT_EQ(validated, std::vector<std::string>{"2y"});
}

TEST(GridEditing, FloatKindDropsSeparatorsSilently) {
  PhotoGrid f;
  f.grid.OnGetEditorType = [](TAdvStringGrid*, int, int, TEditorType& e) { e = edFloat; };
  f.grid.SetCells(2, 1, u"1.5");
  f.grid.MoveToCell(2, 1);
  f.Key(kF2);
  const int beeps = MessageBeepCount();
  f.EditorKey(VK_END);
  // The text already has its point, so another period, a comma and a letter are each dropped.
  for (auto [key, ch] : {std::pair<TKey, char16_t>{VK_OEM_PERIOD, u'.'}, {VK_OEM_COMMA, u','}, {'Q', u'q'}}) {
    f.EditorKey(key, 0, String(1, ch));
    EXPECT_EQ(f.Editor().Text(), u"1.5") << char(ch);
  }
  EXPECT_EQ(MessageBeepCount(), beeps) << "dropped without a beep";
  // With the whole text selected the separator replaces it.
  f.Editor().SelectAll();
  f.EditorKey(VK_OEM_PERIOD, 0, u".");
  EXPECT_EQ(f.Editor().Text(), u".");
}

TEST(GridEditing, LookupCompletesTypedTextUntilBackspace) {
  PhotoGrid f;
  f.grid.Lookup = true;
  f.grid.LookupItems.Add(u"Apple");
  f.grid.LookupItems.Add(u"Apricot");
  f.grid.MoveToCell(2, 1);
  f.Key('A', 0, u"a");
  ASSERT_TRUE(f.grid.EditorMode());
  // With "ap" both items match and the first in the list wins. The typed letters keep their case,
  // giving "apple", and the added "ple" is selected: start 2, length 3.
  f.EditorKey('P', 0, u"p");
  EXPECT_EQ(f.Editor().Text(), u"apple");
  EXPECT_EQ(f.Editor().SelStart(), 2);
  EXPECT_EQ(f.Editor().SelLength(), 3);
  // The r replaces the selected "ple", which makes "apr", and now only Apricot matches.
  f.EditorKey('R', 0, u"r");
  EXPECT_EQ(f.Editor().Text(), u"apricot");
  // Backspace removes the selected "icot". Completing again at once would bring it straight back,
  // and the user could never shorten the text.
  f.EditorKey(VK_BACK, 0, u"\b");
  EXPECT_EQ(f.Editor().Text(), u"apr") << "no completion after Backspace";
}

TEST(GridEditing, AGridGoneBeforeItsPostedMessageIsLeftAlone) {
  // Lives outside the inner block because the handler refers to it and it is read after the grid
  // is gone.
  int cellDone = 0;
  {
    PhotoGrid f;
    f.grid.OnEditCellDone = [&](TAdvStringGrid*, int, int) { ++cellDone; };
    f.grid.MoveToCell(2, 1);
    f.Key('Z', 0, u"z");
    ASSERT_TRUE(f.grid.EditorMode());
    // Enter stores the text at once but posts the cell-done report, so that message is still
    // waiting when the block ends and destroys the grid.
    f.EditorKey(VK_RETURN, 0, u"\r");
    EXPECT_EQ(f.grid.Cells(2, 1), u"z");
  }
  // Delivers what is left in the queue. The posted message must neither reach the destroyed grid
  // nor call its handler.
  Application()->ProcessMessages();
  EXPECT_EQ(cellDone, 0);
}

TEST(GridEditing, KindsWithoutAnEditorOpenNothing) {
  PhotoGrid f;
  TEditorType kind = edNone;
  f.grid.OnGetEditorType = [&](TAdvStringGrid*, int, int, TEditorType& e) { e = kind; };
  f.grid.MoveToCell(2, 1);
  for (TEditorType k : {edNone, edDataCheckBox, edCustom}) {
    kind = k;
    f.Key(kF2);
    EXPECT_FALSE(f.grid.EditorMode()) << k;
    // EditorActive has to be off as well as EditorMode: a flag left on by a failed opening could
    // block the next one. The editing option must also survive.
    EXPECT_FALSE(f.grid.EditState().EditorActive) << k;
    EXPECT_TRUE(f.grid.Options() & goEditing) << k;
  }
  // The cell still opens the text editor once its kind is a text kind.
  kind = edNormal;
  f.Key(kF2);
  EXPECT_TRUE(f.grid.EditorMode());
}

TEST(GridEditing, TheFirstCurrentCellIsRefusedLikeAnyOther) {
  PhotoGrid f;
  // No MoveToCell here: (1,1) is where a new grid starts, and column 1 is refused. The refusal
  // must not depend on a move having run first.
  ASSERT_EQ(f.Cell(), (std::pair{1, 1}));
  f.Key(kF2);
  EXPECT_FALSE(f.grid.EditorMode());
  f.Key('X', 0, u"x");
  EXPECT_FALSE(f.grid.EditorMode());
  EXPECT_EQ(f.grid.Cells(1, 1), u"");
}

TEST(GridEditing, TheKeypadDecimalKeyTypesTheLocaleSeparator) {
  // The format settings are shared by the whole program. The destructor puts them back even when
  // an ASSERT leaves the test early, so other tests do not inherit the comma.
  struct Restore {
    TFormatSettings saved = FormatSettings();
    ~Restore() { FormatSettings() = saved; }
  } restore;
  FormatSettings().DecimalSeparator = u',';
  FormatSettings().ThousandSeparator = u'.';
  PhotoGrid f;
  f.grid.ExcelStyleDecimalSeparator = true;
  f.grid.MoveToCell(2, 1);
  // Both keys bring a period. Only the keypad key is turned into the locale's comma; the period
  // key stays as typed. Two keypad keys and one period give ",,.".
  f.Key(VK_DECIMAL, 0, u".");
  ASSERT_TRUE(f.grid.EditorMode());
  EXPECT_EQ(f.Editor().Text(), u",");
  f.EditorKey(VK_DECIMAL, 0, u".");
  f.EditorKey(VK_OEM_PERIOD, 0, u".");
  EXPECT_EQ(f.Editor().Text(), u",,.");
}

TEST(GridEditing, RichTextCellsGoThroughTheRichEditor) {
  PhotoGrid f;
  TAdvRichEdit editor(&f.grid, false);
  f.grid.SetCells(2, 1, u"{\\rtf1 plain \\b bold\\b0}");
  f.grid.CellToRichEdit(2, 1, editor);
  // The text splits where the formatting changes: one run for the plain words and a second, at
  // index 1, for the bold one.
  ASSERT_EQ(editor.RichText().Runs.size(), 2u);
  EXPECT_TRUE(editor.RichText().Runs[1].Bold);
  const String back = f.grid.RichEditToText(editor);
  // The text made from the editor has to begin with the rich-text header, or the cell below would
  // show its codes as plain characters.
  EXPECT_EQ(back.rfind(u"{\\rtf", 0), 0u);
  f.grid.SetCells(3, 1, back);
  f.grid.CellToRichEdit(3, 1, editor);
  EXPECT_EQ(editor.Text(), u"plain bold");
  // A plain cell keeps its characters, Japanese included.
  f.grid.SetCells(4, 1, U("夕焼け"));
  f.grid.CellToRichEdit(4, 1, editor);
  EXPECT_EQ(editor.Text(), U("夕焼け"));
}

TEST(GridEditing, RichTextKindEditsInTheRichEditor) {
  PhotoGrid f;
  f.grid.OnGetEditorType = [](TAdvStringGrid*, int, int, TEditorType& e) { e = edRichEdit; };
  f.grid.SetCells(2, 1, u"{\\rtf1 \\b sea\\b0}");
  f.grid.MoveToCell(2, 1);
  f.Record();
  f.Key(kF2);
  TAdvRichEdit& rich = *f.grid.GetRichEditEditor();
  ASSERT_TRUE(rich.Visible());
  // EditorMode speaks only for the text editor, so an open rich editor has to be recognised by its
  // visibility.
  EXPECT_FALSE(f.grid.EditorMode()) << "the text editor stays closed";
  EXPECT_EQ(rich.Text(), u"sea");
  rich.SimulateTyping(u" side");
  // Leaving the cell is what ends the edit here; no Enter is sent.
  f.grid.MoveToCell(3, 1);
  EXPECT_FALSE(rich.Visible());
  // A second rich editor reads the stored cell afresh, so the check does not rest on what the
  // first one still holds.
  TAdvRichEdit check(&f.grid, false);
  f.grid.CellToRichEdit(2, 1, check);
  EXPECT_EQ(check.Text(), u"sea side");
  EXPECT_TRUE(check.RichText().Runs[0].Bold);
  ASSERT_FALSE(f.log.empty());
  EXPECT_EQ(f.log.back(), "done");
  Application()->ProcessMessages();
  // The late report names the edited cell (2,1) although (3,1) is current by now.
  EXPECT_EQ(f.log.back(), "cell done 2,1");
}

TEST(GridKeys, TabPastTheLastCellAddsARowOrLeavesTheGrid) {
  PhotoGrid f(3);
  f.grid.SetOptions(f.grid.Options() | goTabs);
  f.grid.Navigation.AdvanceAutoEdit = false;
  f.grid.Navigation.SetAdvanceInsert(true);
  std::vector<int> added;
  f.grid.OnAutoAddRow = [&](TAdvStringGrid*, int r) { added.push_back(r); };
  // The last cell of a grid with 3 rows. The new row gets index 3, and the cursor lands on its
  // first editable column, 2.
  f.grid.MoveToCell(4, 2);
  EXPECT_TRUE(f.grid.AdvanceOnTab(false));
  EXPECT_EQ(f.grid.RowCount(), 4);
  EXPECT_EQ(added, std::vector<int>{3});
  EXPECT_EQ(f.Cell(), (std::pair{2, 3}));
  // Refused: no row, back to the first data row.
  f.grid.OnCanAddRow = [](TAdvStringGrid*, bool& allow) { allow = false; };
  f.grid.MoveToCell(4, 3);
  f.Key(VK_TAB);
  EXPECT_EQ(f.grid.RowCount(), 4);
  EXPECT_EQ(f.Cell(), (std::pair{2, 1}));
  // Handed on to the form's next control.
  f.grid.Navigation.TabToNextAtEnd = true;
  f.grid.MoveToCell(4, 3);
  EXPECT_FALSE(f.grid.AdvanceOnTab(false));
}
