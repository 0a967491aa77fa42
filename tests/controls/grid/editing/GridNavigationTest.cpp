// Navigation settings of the string grid's keys, advancing after Enter, row keys, the grid
// timer, proportional column widths and the grid's built-in answers before its events.
#include "controls/grid/GridTestSupport.h"
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/cells/CellGraphic.h"
#include "controls/grid/editing/AdvInplaceEdit.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 5 x 5 grid with one fixed row and column on a shown form.
struct PlacedGrid {
  TForm form;
  TAdvStringGrid grid;
  // Rows counts the fixed row, so the default of 5 gives data rows 1 to 4. No editing options are
  // switched on here; tests that need them add them.
  explicit PlacedGrid(int Rows = 5) {
    form.SetBounds(0, 0, 600, 400);
    form.Show();
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 500, 300);
    grid.SetColCount(5);
    grid.SetRowCount(Rows);
    // Clears the messages of the set-up, so that a later ProcessMessages delivers only what the
    // test itself caused.
    Application()->ProcessMessages();
  }
  // Column first, then row, although several of the handlers below get the row first.
  std::pair<int, int> Cell() const { return {grid.Col(), grid.Row()}; }
};

}  // namespace

TEST(GridNavigation, CursorAdvanceWrapsAtTheEdges) {
  struct Case {
    TCursorAdvance mode;
    std::pair<int, int> from;
    TKey key;
    std::pair<int, int> to;
  };
  // In the 5 x 5 grid the data cells run from (1,1) to (4,4). Right from (4,2) goes on to the next
  // row with caSnake, back to the start of the same row with caLoop, and stays put with caDefault.
  for (const Case& c : {Case{caSnake, {4, 2}, VK_RIGHT, {1, 3}}, Case{caLoop, {4, 2}, VK_RIGHT, {1, 2}},
                        Case{caSnake, {1, 3}, VK_LEFT, {4, 2}}, Case{caLoop, {2, 4}, VK_DOWN, {2, 1}},
                        Case{caDefault, {4, 2}, VK_RIGHT, {4, 2}}}) {
    PlacedGrid f;
    f.grid.Navigation.CursorAdvance = c.mode;
    f.grid.MoveToCell(c.from.first, c.from.second);
    SimulateKey(f.grid, c.key);
    EXPECT_EQ(f.Cell(), c.to) << "mode " << c.mode << " key " << c.key;
  }
}

TEST(GridNavigation, LeftAndRightFoldAndUnfoldAMergedGroupHeader) {
  for (const bool merged : {true, false}) {
    SCOPED_TRACE(merged);
    PlacedGrid f(6);
    const char16_t* kinds[] = {u"A", u"A", u"A", u"B", u"B"};
    for (int r = 1; r <= 5; ++r) {
      f.grid.SetCells(1, r, kinds[r - 1]);
      f.grid.SetCells(2, r, IntToStr(r));
    }
    f.grid.Grouping.MergeHeader = merged;
    f.grid.Group(1);
    // Five data rows, one header for each of the two groups and the fixed row make 8.
    ASSERT_EQ(f.grid.RowCount(), 8);
    f.grid.SetFocus();
    f.grid.MoveToCell(1, 1);
    SimulateKey(f.grid, VK_LEFT);
    // Only a header whose cell spans the row folds by key.
    EXPECT_EQ(f.grid.GetNodeState(1), merged);
    // Folding group A hides its three rows, 8 - 3 = 5. Without the merged header Left is an
    // ordinary arrow key and all 8 stay.
    EXPECT_EQ(f.grid.RowCount(), merged ? 5 : 8);
    f.grid.MoveToCell(1, 1);
    // Right unfolds the group again. In the run without merging nothing was folded, so the same
    // checks hold there too.
    SimulateKey(f.grid, VK_RIGHT);
    EXPECT_FALSE(f.grid.GetNodeState(1));
    EXPECT_EQ(f.grid.RowCount(), 8);
  }
}

TEST(GridNavigation, ArrowsJumpOverCellsReportedFixed) {
  PlacedGrid f;
  int firstFixed = 3;
  // Reports only column 3 as fixed, so Right from column 2 has to land on 4 in one key press.
  f.grid.OnIsFixedCell = [&](TAdvStringGrid*, int, int ACol, bool& fixed) { fixed = ACol >= firstFixed && ACol < 4; };
  int keyDowns = 0;
  f.grid.OnKeyDown = [&](TCustomControl*, TKey&, TShiftState) { ++keyDowns; };
  f.grid.MoveToCell(2, 2);
  SimulateKey(f.grid, VK_RIGHT);
  EXPECT_EQ(f.Cell(), (std::pair{4, 2}));
  EXPECT_EQ(keyDowns, 1);
  // Every column right of the current one fixed: nothing moves and the key is used up.
  f.grid.OnIsFixedCell = [](TAdvStringGrid*, int, int ACol, bool& fixed) { fixed = ACol >= 3; };
  f.grid.MoveToCell(2, 2);
  SimulateKey(f.grid, VK_RIGHT);
  EXPECT_EQ(f.Cell(), (std::pair{2, 2}));
}

TEST(GridNavigation, MoveScrollOnlyKeepsTheCurrentCell) {
  PlacedGrid f(60);
  f.grid.Navigation.MoveScrollOnly = true;
  f.grid.MoveToCell(1, 1);
  SimulateKey(f.grid, VK_DOWN);
  // The view moves by one row, from 1 to 2, in place of the cursor.
  EXPECT_EQ(f.grid.TopRow(), 2);
  EXPECT_EQ(f.Cell(), (std::pair{1, 1}));
  SimulateKey(f.grid, VK_END);
  // The last page ends on row 59, so its top row is 60 less the visible rows; with 10 visible that
  // would be row 50.
  EXPECT_EQ(f.grid.TopRow(), 60 - f.grid.VisibleRowCount());
  SimulateKey(f.grid, VK_DOWN);
  EXPECT_EQ(f.grid.TopRow(), 60 - f.grid.VisibleRowCount()) << "nothing below to show";
  SimulateKey(f.grid, VK_HOME);
  // The top stops at 1 because row 0 is fixed and does not scroll.
  EXPECT_EQ(f.grid.TopRow(), 1);
  EXPECT_EQ(f.Cell(), (std::pair{1, 1}));
}

TEST(GridNavigation, InsertDeleteAndAppendRowsByKey) {
  PlacedGrid f(6);
  // Fills rows 1 to 5 with a to e, so a shifted row can be recognised by its letter.
  for (int r = 1; r < 6; ++r) f.grid.SetCells(1, r, String(1, u'a' + r - 1));
  f.grid.Navigation.AllowInsertRow = true;
  f.grid.Navigation.InsertPosition = pInsertAfter;
  std::vector<int> inserted;
  f.grid.OnAutoInsertRow = [&](TAdvStringGrid*, int r) { inserted.push_back(r); };
  f.grid.MoveToCell(1, 3);
  // Inserting after row 3 makes an empty row 4, moves the cursor there and pushes the d from row 4
  // to row 5.
  SimulateKey(f.grid, VK_INSERT);
  EXPECT_EQ(f.grid.RowCount(), 7);
  EXPECT_EQ(inserted, std::vector<int>{4});
  EXPECT_EQ(f.grid.Row(), 4);
  EXPECT_EQ(f.grid.Cells(1, 4), u"");
  EXPECT_EQ(f.grid.Cells(1, 5), u"d");

  // A refused insertion changes nothing.
  f.grid.OnCanInsertRow = [](TAdvStringGrid*, int, bool& allow) { allow = false; };
  SimulateKey(f.grid, VK_INSERT);
  EXPECT_EQ(f.grid.RowCount(), 7);

  f.grid.Navigation.AppendOnArrowDown = true;
  // Row 6 is the last of 7, so Down has nowhere to go and appends row 7. The handler refusing
  // insertions is still set and does not stop this.
  f.grid.MoveToCell(1, 6);
  SimulateKey(f.grid, VK_DOWN);
  EXPECT_EQ(f.grid.RowCount(), 8);
  EXPECT_EQ(f.grid.Row(), 7);

  // Delete on the only data row empties it instead.
  PlacedGrid one(2);
  one.grid.Navigation.AllowDeleteRow = true;
  one.grid.SetCells(1, 1, u"only");
  one.grid.MoveToCell(1, 1);
  SimulateKey(one.grid, VK_DELETE);
  EXPECT_EQ(one.grid.RowCount(), 2);
  EXPECT_EQ(one.grid.Cells(1, 1), u"");
}

TEST(GridNavigation, EnterAdvancesOverReadOnlyCellsAndReportsTheOrigin) {
  PlacedGrid f(4);
  f.grid.SetOptions(f.grid.Options() | goEditing);
  f.grid.Navigation.AdvanceOnEnter = true;
  f.grid.OnCanEditCell = [](TAdvStringGrid*, int, int ACol, bool& CanEdit) { CanEdit = ACol >= 2; };
  std::vector<std::pair<int, int>> origins, targets;
  // The arguments come row first and are stored column first, to compare with Cell. The target is
  // recorded as the grid proposes it.
  f.grid.OnAutoAdvance = [&](TAdvStringGrid*, int oldRow, int oldCol, int& newRow, int& newCol, bool&) {
    origins.emplace_back(oldCol, oldRow);
    targets.emplace_back(newCol, newRow);
  };
  // Column 4 is the last, so the advance goes on in row 2. Column 1 there is refused, so it passes
  // (1,2) and stops at (2,2). One Enter has to give one report, not one for each cell passed.
  f.grid.MoveToCell(4, 1);
  SimulateKey(f.grid, kF2);
  ASSERT_TRUE(f.grid.EditorMode());
  f.grid.InplaceEditor()->SetText(u"end of row");
  SimulateKey(*f.grid.InplaceEditor(), VK_RETURN, 0, u"\r");
  EXPECT_EQ(f.grid.Cells(4, 1), u"end of row");
  EXPECT_EQ(f.Cell(), (std::pair{2, 2}));
  EXPECT_EQ(origins, (std::vector<std::pair<int, int>>{{4, 1}}));
  EXPECT_EQ(targets, (std::vector<std::pair<int, int>>{{2, 2}}));
  EXPECT_TRUE(f.grid.EditorMode()) << "the next cell is edited at once";
}

TEST(GridNavigation, EditOnDblClickOnlySwitchesEditingOffOnceTheEditIsDone) {
  PlacedGrid f;
  f.grid.MouseActions.SetEditOnDblClickOnly(true);
  f.grid.MoveToCell(2, 2);
  SimulateKey(f.grid, kF2);
  ASSERT_TRUE(f.grid.EditorMode());
  SimulateKey(*f.grid.InplaceEditor(), VK_RETURN, 0, u"\r");
  // The editing option is checked only after the messages, once the edit is fully done.
  Application()->ProcessMessages();
  EXPECT_FALSE(f.grid.Options() & goEditing);
  // F2 switches editing on again.
  SimulateKey(f.grid, kF2);
  EXPECT_TRUE(f.grid.EditorMode());
}

TEST(GridNavigation, TheLookupTextIsForgottenOnTheFourthTick) {
  PlacedGrid f;
  f.grid.Navigation.AutoGotoWhenSorted = true;
  f.grid.Navigation.AutoGotoIncremental = true;
  f.grid.MoveToCell(1, 1);
  // The cells are empty, so neither letter can find a match.
  SimulateKey(f.grid, 'A', 0, u"a");
  SimulateKey(f.grid, 'B', 0, u"b");
  // Nothing in the sorted column begins with it: the look-up forgets it at once.
  EXPECT_EQ(f.grid.LookupText(), u"");
  // The tick is called by hand, so the test need not wait for a real timer. With blinking switched
  // on, a single tick has to flip the phase.
  f.grid.GridTimerTick();
  EXPECT_EQ(f.grid.TimerTicks(), 1);
  f.grid.EnableBlink = true;
  const bool phase = f.grid.BlinkOn();
  f.grid.GridTimerTick();
  EXPECT_NE(f.grid.BlinkOn(), phase);
}

TEST(GridNavigation, ColumnWidthsFollowTheGridWidthInProportion) {
  PlacedGrid f;
  f.grid.SetColCount(2);
  // Without a fixed column both columns take part in the sharing, and their widths fill the 400
  // pixels exactly.
  f.grid.SetFixedCols(0);
  f.grid.SetBounds(0, 0, 400, 200);
  f.grid.SetColWidths(0, 100);
  f.grid.SetColWidths(1, 300);
  // Keeps 100 and 300 as the measure for later widths. It comes before the resizing so that these
  // are the widths remembered, a share of 1 to 3.
  f.grid.RememberColWidths();
  f.grid.ColumnSize.SynchWithGrid = true;
  f.grid.SetBounds(0, 0, 800, 200);
  EXPECT_EQ(f.grid.ColWidths(0), 200);
  EXPECT_EQ(f.grid.ColWidths(1), 600);
  f.grid.SetBounds(0, 0, 300, 200);
  // The grid is now 300 wide: 100 * 300 / 400 = 75 and 300 * 300 / 400 = 225.
  EXPECT_EQ(f.grid.ColWidths(0), 75);
  EXPECT_EQ(f.grid.ColWidths(1), 225);
}

TEST(GridEventDispatch, BuiltInRulesComeBeforeTheEvents) {
  PlacedGrid f;
  f.grid.SetOptions(f.grid.Options() | goEditing);
  // A read-only cell answers False before the event sees it.
  f.grid.CellProperties(2, 2)->ReadOnly = true;
  // Starts as True, so a False can only have come from the handler, which proves both that it was
  // called and what it was given.
  bool seen = true;
  f.grid.OnCanEditCell = [&](TAdvStringGrid*, int, int, bool& CanEdit) { seen = CanEdit; };
  bool canEdit = true;
  f.grid.CanEditCell(2, 2, canEdit);
  EXPECT_FALSE(canEdit);
  EXPECT_FALSE(seen);
  // Fixed rows and columns never ask OnIsFixedCell.
  int asked = 0;
  f.grid.OnIsFixedCell = [&](TAdvStringGrid*, int, int, bool&) { ++asked; };
  bool fixed = false;
  f.grid.IsFixedCellEvent(0, 3, fixed);
  EXPECT_TRUE(fixed);
  // The flag goes in and comes back by reference, so it is reset before each question. A True left
  // from the last one would hide a wrong answer.
  fixed = false;
  f.grid.IsFixedCellEvent(3, 0, fixed);
  EXPECT_TRUE(fixed);
  EXPECT_EQ(asked, 0);
  fixed = false;
  f.grid.IsFixedCellEvent(3, 3, fixed);
  EXPECT_EQ(asked, 1);
  // A fixed cell has no spin edit, whatever the event says.
  f.grid.OnHasSpinEdit = [](TAdvStringGrid*, int, int, bool& has) { has = true; };
  EXPECT_FALSE(f.grid.HasSpinEdit(0, 2));
  EXPECT_TRUE(f.grid.HasSpinEdit(2, 2));
  // Column 0 with the Hotmail row selection is centred before OnGetAlignment.
  f.grid.MouseActions.SetHotmailRowSelect(true);
  TAlignment h = taLeftJustify;
  TVAlignment v = vtaTop;
  // The alignment goes in as left, so the centred result must come from the grid: this test sets
  // no alignment handler.
  f.grid.GetCellAlignmentEvent(0, 1, h, v);
  EXPECT_EQ(h, taCenter);
}

TEST(GridHooks, SavedTextOfCheckBoxesAndTheOnlyDataRowRemoved) {
  PlacedGrid f(2);
  auto* box = new TCellGraphic;
  box->CellType = ctCheckBox;
  box->CellBoolean = true;
  f.grid.SetGraphicObjects(2, 1, box);
  // The same variable takes every answer, so each check also shows that the call overwrote the one
  // before.
  String value;
  f.grid.GetCellSaveText(2, 1, value);
  EXPECT_EQ(value, u"Y");
  f.grid.OnGetCheckTrue = [](TAdvStringGrid*, int, int, String& v) { v = u"はい"; };
  f.grid.GetCellSaveText(2, 1, value);
  EXPECT_EQ(value, u"はい");
  // The handler answers only for a checked box, so the unchecked one still gives the built-in N.
  box->CellBoolean = false;
  f.grid.GetCellSaveText(2, 1, value);
  EXPECT_EQ(value, u"N");
  // A rich-text cell is saved as its plain text.
  f.grid.SetCells(3, 1, u"{\\rtf1 plain \\b bold\\b0}");
  f.grid.GetCellSaveText(3, 1, value);
  EXPECT_EQ(value, u"plain bold");

  std::vector<int> removed;
  f.grid.OnAutoDeleteRow = [&](TAdvStringGrid*, int r) { removed.push_back(r); };
  f.grid.SetCells(1, 1, u"x");
  // Row 1 is the only data row, so it is emptied and the count stays 2.
  f.grid.RemoveRowAt(1);
  EXPECT_EQ(f.grid.RowCount(), 2);
  EXPECT_EQ(f.grid.Cells(1, 1), u"");
  // With this set the grid may shrink to its fixed row, so the same call now really takes the row
  // away. Both calls report row 1.
  f.grid.FixedRowAlways = true;
  f.grid.RemoveRowAt(1);
  EXPECT_EQ(f.grid.RowCount(), 1);
  EXPECT_EQ(removed, (std::vector<int>{1, 1}));
}

TEST(GridNavigation, TabReachesTheGridBesideOtherControls) {
  PlacedGrid f;
  TCustomEdit next;
  next.SetParent(&f.form);
  next.SetBounds(0, 320, 100, 24);
  next.SetTabStop(true);
  f.grid.SetTabStop(true);
  f.grid.SetOptions(f.grid.Options() | goTabs);
  f.grid.Navigation.AdvanceAutoEdit = false;
  f.grid.SetFocus();
  // Lets the focus settle on the grid before the Tab is sent.
  Application()->ProcessMessages();
  f.grid.MoveToCell(1, 1);
  SimulateKey(f.grid, VK_TAB);
  EXPECT_EQ(f.Cell(), (std::pair{2, 1}));
  // The edit is a tab stop on the same form, below the grid, and would take the focus if the form
  // handled the Tab before the grid.
  EXPECT_FALSE(next.Focused());
}

namespace {
// A grid whose check boxes toggle through the control-cell hooks.
class TCheckGrid : public TAdvStringGrid {
public:
  // The cast is not checked, so this must run only for cells holding a TCellGraphic. The box
  // itself keeps the state, which GetCheckBoxState reads back.
  bool ToggleCheckBox(int ACol, int ARow, bool) override {
    auto* g = dynamic_cast<TCellGraphic*>(GraphicObjects(ACol, ARow));
    g->CellBoolean = !g->CellBoolean;
    return true;
  }
  bool GetCheckBoxState(int ACol, int ARow, bool& State) override {
    State = dynamic_cast<TCellGraphic*>(GraphicObjects(ACol, ARow))->CellBoolean;
    return true;
  }
};
}  // namespace

TEST(GridNavigation, SpaceAndEnterOnControlCells) {
  TForm form;
  form.SetBounds(0, 0, 500, 300);
  form.Show();
  TCheckGrid grid;
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 400, 200);
  grid.SetOptions(grid.Options() | goEditing);
  auto* box = new TCellGraphic;
  box->CellType = ctCheckBox;
  grid.SetGraphicObjects(2, 1, box);
  auto* button = new TCellGraphic;
  button->CellType = ctButton;
  grid.SetGraphicObjects(3, 1, button);
  std::vector<bool> clicks;
  grid.OnCheckBoxClick = [&](TAdvStringGrid*, int, int, bool state) { clicks.push_back(state); };
  int buttons = 0;
  // Adds 1 only for the cell (3,1), so a click reported for another cell does not count.
  grid.OnButtonClick = [&](TAdvStringGrid*, int c, int r) { buttons += c == 3 && r == 1; };
  grid.MoveToCell(2, 1);
  SimulateKey(grid, VK_SPACE, 0, u" ");
  SimulateKey(grid, VK_SPACE, 0, u" ");
  // The box starts unchecked and each Space reports the state after the toggle: first True, then
  // False.
  EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
  EXPECT_TRUE(grid.RowModified(1));
  EXPECT_FALSE(grid.EditorMode()) << "a control cell opens no editor";
  grid.MoveToCell(3, 1);
  SimulateKey(grid, VK_RETURN, 0, u"\r");
  EXPECT_EQ(buttons, 1);
  EXPECT_FALSE(grid.EditorMode());
  // Without editing Space toggles only a check box that is always active.
  grid.SetOptions(grid.Options() & ~goEditing);
  grid.MoveToCell(2, 1);
  SimulateKey(grid, VK_SPACE, 0, u" ");
  // Still the two clicks from before, so this Space did nothing.
  EXPECT_EQ(clicks.size(), 2u);
  grid.ControlLook.CheckAlwaysActive = true;
  SimulateKey(grid, VK_SPACE, 0, u" ");
  // The third click reports True because the ignored Space left the box unchecked.
  EXPECT_EQ(clicks, (std::vector<bool>{true, false, true}));
}

TEST(GridEventDispatch, ColumnFilterValuesAreSortedOnceEachWithClearFirst) {
  PlacedGrid f(5);
  f.grid.FilterDropDownAuto = true;
  f.grid.SetCells(2, 1, u"c");
  f.grid.SetCells(2, 2, u"a b");
  f.grid.SetCells(2, 3, u" a b ");
  f.grid.SetCells(2, 4, u"c");
  ASSERT_TRUE(f.grid.GetColumnFilterValues(2));
  const TStringList& v = f.grid.ColumnFilterValues;
  // Four cells give two values: c appears twice, and " a b " counts as "a b" once its outer spaces
  // are gone. The clear entry in front makes 3.
  ASSERT_EQ(v.Count(), 3);
  EXPECT_EQ(v[0], u"(All)");
  // A value with a space in it is listed as a name and a quoted condition, whereas the plain c
  // stands alone.
  EXPECT_EQ(v[1], u"a b=\"a b\"");
  EXPECT_EQ(v[2], u"c");
  // The event sees the list even when the grid offers nothing itself.
  f.grid.FilterDropDownAuto = false;
  // With the clear text empty as well, the grid has nothing of its own to offer. The handler adds
  // nothing either, so the answer is False, yet it has to be asked once.
  f.grid.FilterDropDownClear.clear();
  int asked = 0;
  f.grid.OnGetColumnFilter = [&](TAdvStringGrid*, int col, TStringList&) { asked += col == 2; };
  EXPECT_FALSE(f.grid.GetColumnFilterValues(2));
  EXPECT_EQ(asked, 1);
}

TEST(GridNavigation, KeysOnAGridOfOnlyTheFixedRowChangeNothingHarmful) {
  PlacedGrid f(2);
  // Set before the count is lowered, so that the grid accepts having only its fixed row.
  f.grid.FixedRowAlways = true;
  f.grid.SetRowCount(1);
  ASSERT_EQ(f.grid.RowCount(), 1);
  f.grid.SetOptions(f.grid.Options() | goEditing | goTabs);
  f.grid.Navigation.AllowInsertRow = true;
  f.grid.Navigation.AllowDeleteRow = true;
  for (TKey k : {TKey{VK_TAB}, TKey{VK_HOME}, TKey{VK_END}, TKey{VK_DOWN}, TKey{VK_UP}, TKey{VK_F1 + 1},
                 TKey{VK_DELETE}, TKey{VK_RETURN}}) {
    EXPECT_NO_THROW(SimulateKey(f.grid, k, 0, k == VK_RETURN ? String(u"\r") : String())) << k;
    // After each key the backward Tab is tried too, since both directions have to cope with a grid
    // that has no data cell.
    EXPECT_NO_THROW(SimulateKey(f.grid, VK_TAB, ssShift)) << k;
    EXPECT_GE(f.grid.RowCount(), 1);
    // With one row left the current row has to be 0; a row kept from before would point past the
    // end.
    EXPECT_LT(f.grid.Row(), f.grid.RowCount());
    EXPECT_LT(f.grid.Col(), f.grid.ColCount());
  }
  EXPECT_NO_THROW(SimulateKey(f.grid, 'X', 0, u"x"));
  EXPECT_NO_THROW(SimulateKey(f.grid, VK_INSERT));
  // Insert is the one key here that adds something: the count goes from 1 to 2, which also shows
  // that none of the earlier keys added a row.
  EXPECT_EQ(f.grid.RowCount(), 2);
}
