// The editors laid over fixed cells: which one opens, how it commits, and a refused value.
#include "controls/grid/editors/FixedCellEditors.h"

#include "controls/grid/core/AdvStringGrid.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Opens the editors that a grid lays over its fixed cells and checks what ends up in the cells. A
// test builds its own HeaderGrid, and ShowFixedCellEditor then puts either the edit or the combo
// over a cell, chosen by MouseActions, by the events or by its filter flag. Return commits the
// edit, while the combo commits when it loses the focus. The results are read back from the cell
// text, from the filter, and from the log that the event handlers fill.
struct HeaderGrid {
  TForm form;
  TAdvStringGrid grid;
  std::vector<std::string> log;
  HeaderGrid() {
    form.SetBounds(0, 0, 500, 300);
    form.Show();
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 480, 260);
    grid.SetColCount(4);
    grid.SetRowCount(4);
    grid.SetCells(2, 0, u"題名");
    grid.SetCells(0, 2, u"二");
    // An accepted commit adds one "done", so the log's length tells commits from refusals: a
    // refused value must leave it as it was.
    grid.OnEditingDone = [this](TAdvStringGrid*) { log.push_back("done"); };
    Application()->ProcessMessages();
  }
  // Sends one key per UTF-16 unit. The key code stays 'A' and the character travels in the last
  // argument, so an empty text sends no key at all.
  void Type(TCustomControl& c, const char16_t* text) {
    for (const char16_t* t = text; *t; ++t) SimulateKey(c, TKey('A'), 0, String(1, *t));
  }
};

}  // namespace

TEST(FixedCellEditors, ReturnInTheEditCommitsTheHeaderAndHidesIt) {
  HeaderGrid f;
  f.grid.ShowFixedCellEditor(2, 0, false);
  TGridTransEdit& e = *f.grid.FixedCellEdit();
  ASSERT_TRUE(e.Visible());
  EXPECT_EQ(e.Text(), u"題名");
  EXPECT_EQ(e.Col, 2);
  EXPECT_EQ(e.Row, 0);
  // Emptied first so that the typed characters make up the whole value and do not mix with the old
  // header.
  e.SetText(u"");
  f.Type(e, u"場所");
  SimulateKey(e, VK_RETURN, 0, u"\r");
  EXPECT_FALSE(e.Visible());
  EXPECT_EQ(f.grid.Cells(2, 0), u"場所");
  EXPECT_EQ(f.log, std::vector<std::string>{"done"});
}

TEST(FixedCellEditors, TheValidatorMayRewriteOrRefuseTheText) {
  HeaderGrid f;
  bool refuse = false;
  // The text comes in by reference, so the validator can change it as well as refuse it. 題名 is
  // stored as 題名!, but once refuse is set, x becomes x! and the cell stays empty.
  f.grid.OnCellValidate = [&](TAdvStringGrid*, int, int, String& s, bool& valid) {
    s += u"!";
    valid = !refuse;
  };
  f.grid.ShowFixedCellEditor(2, 0, false);
  TGridTransEdit& e = *f.grid.FixedCellEdit();
  SimulateKey(e, VK_RETURN, 0, u"\r");
  EXPECT_EQ(f.grid.Cells(2, 0), u"題名!");
  refuse = true;
  f.grid.ShowFixedCellEditor(3, 0, false);
  // The same reference still serves after the second opening: the grid moves one edit from fixed
  // cell to fixed cell instead of making a new one.
  e.SetText(u"x");
  SimulateKey(e, VK_RETURN, 0, u"\r");
  EXPECT_TRUE(e.Visible());
  EXPECT_EQ(f.grid.Cells(3, 0), u"");
  // Another fixed cell opens nothing while the refused value stands.
  f.grid.ShowFixedCellEditor(2, 0, false);
  // Column 3 shows that the edit still stands over the refused cell, and the single "done" belongs
  // to the first commit.
  EXPECT_EQ(e.Col, 3);
  EXPECT_EQ(f.log, std::vector<std::string>{"done"});
}

TEST(FixedCellEditors, TheFirstColumnUsesTheColumnKindAndOtherColumnsTheRowKind) {
  struct Case { const char* name; int col, row; bool combo; };
  // The corner lies in both the fixed column and the fixed row. It expects the combo, so the
  // column kind has to be looked at before the row kind.
  const Case cases[] = {
      {"row header", 0, 2, true}, {"corner", 0, 0, true}, {"column header", 2, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new grid for each case, so an editor left open by the previous case cannot affect this
    // one.
    HeaderGrid f;
    f.grid.MouseActions.FixedColsEditor = fceComboList;
    f.grid.MouseActions.FixedRowsEditor = fceEdit;
    f.grid.ShowFixedCellEditor(c.col, c.row, false);
    // Both editors are checked in each case, since opening the right one is not enough if the
    // other shows too. Both accessors must return an object even while their editor is hidden.
    EXPECT_EQ(f.grid.FixedCellCombo()->Visible(), c.combo);
    EXPECT_EQ(f.grid.FixedCellEdit()->Visible(), !c.combo);
  }
}

TEST(FixedCellEditors, TheComboTakesItsValuesAndCommitsWhenLeftNotOnReturn) {
  HeaderGrid f;
  f.grid.MouseActions.FixedColsEditor = fceComboEdit;
  TStringList values;
  values.Add(u"一");
  values.Add(u"二");
  f.grid.MouseActions.SetFixedComboValues(values);
  int fixedEdits = 0;
  // The handler runs before the combo is filled and may change both the kind and the values. Here
  // fceComboEdit becomes a pure list, and 三 joins the two preset values to make three items; the
  // cell's 二 is then found at index 1.
  f.grid.OnFixedEdit = [&](TAdvStringGrid*, int, int, TGridFixedCellEditor& k, TStringList& v) {
    ++fixedEdits;
    k = fceComboList;
    v.Add(u"三");
  };
  f.grid.ShowFixedCellEditor(0, 2, false);
  TGridTransCombo& c = *f.grid.FixedCellCombo();
  ASSERT_TRUE(c.Visible());
  EXPECT_EQ(fixedEdits, 1);
  EXPECT_EQ(c.Style(), csDropDownList);
  EXPECT_EQ(c.Items.Count(), 3);
  EXPECT_EQ(c.ItemIndex(), 1);
  c.SimulateSelect(2);
  // Return leaves the combo open and the cell at 二, although 三 is already picked. The pick reaches
  // the cell only through the focus change below.
  SimulateKey(c, VK_RETURN, 0, u"\r");
  EXPECT_TRUE(c.Visible());
  EXPECT_EQ(f.grid.Cells(0, 2), u"二");
  c.HandleFocusChange(false);
  EXPECT_FALSE(c.Visible());
  EXPECT_EQ(f.grid.Cells(0, 2), u"三");
}

TEST(FixedCellEditors, ARefusedCellOpensNothingAndTheFilterRowUsesTheEdit) {
  HeaderGrid f;
  // The row comes before the column in this event, so the test refuses column 3 in whatever row it
  // is asked for.
  f.grid.OnCanEditCell = [](TAdvStringGrid*, int, int ACol, bool& can) { can = ACol != 3; };
  f.grid.ShowFixedCellEditor(3, 0, false);
  EXPECT_FALSE(f.grid.FixedCellEdit()->Visible());
  f.grid.MouseActions.FixedRowsEditor = fceComboEdit;
  // The last argument marks the cell as part of the filter row. It outweighs FixedRowsEditor,
  // which asks for a combo here, and the edit starts 20 pixels to the right of the cell's left
  // edge.
  f.grid.ShowFixedCellEditor(2, 0, true);
  TGridTransEdit& e = *f.grid.FixedCellEdit();
  ASSERT_TRUE(e.Visible());
  EXPECT_TRUE(e.FilterEdit);
  EXPECT_EQ(e.Left(), f.grid.CellRectEx(2, 0).Left + 1 + 19);
  EXPECT_FALSE(f.grid.FixedCellCombo()->Visible());
}

// Text committed in the filter row filters its column: a new filter contains the text, a column's
// own type is kept, and clearing the text shows every row again.
TEST(FixedCellEditors, TheFilterRowAppliesItsTextAsTheColumnFilter) {
  struct Case {
    const char* name;
    bool startsWith;  // the column's filter made "starts with" before
    const char16_t* typed;
    std::vector<String> shown;
    const char16_t* condition;
  } cases[] = {
      {"contains by default", false, u"ap", {u"apple", u"grape", u"apricot"}, u"*ap*"},
      {"the column's type kept", true, u"ap", {u"apple", u"apricot"}, u"ap*"},
      {"nothing typed", false, u"", {u"apple", u"banana", u"grape", u"apricot"}, u"**"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeaderGrid f;
    f.grid.SetRowCount(6);
    // Row 0 is the header and row 1 the filter row, so the four fruits go into rows 2 to 5, which
    // is why r + 2 is used below.
    f.grid.SetFixedRows(2);
    f.grid.FilterEdit.SetRow(1);
    f.grid.FilterEdit.SetEnabled(true);
    f.grid.FilterEdit.SetColor(0xCCFFFF);
    const char16_t* fruit[] = {u"apple", u"banana", u"grape", u"apricot"};
    for (int r = 0; r < 4; ++r) f.grid.SetCells(1, r + 2, fruit[r]);
    if (c.startsWith) f.grid.Filter.GetColFilter(1).FilterType = ftStartsWith;
    int done = 0;
    f.grid.OnFilterDone = [&](TAdvStringGrid*) { ++done; };
    f.grid.ShowFixedCellEditor(1, 1, true);
    TGridTransEdit& e = *f.grid.FixedCellEdit();
    EXPECT_EQ(e.Color(), static_cast<TColor>(0xCCFFFF));
    f.Type(e, c.typed);
    SimulateKey(e, VK_RETURN, 0, u"\r");
    std::vector<String> shown;
    // Filtered rows drop out of RowCount, so this loop sees only what is shown: typing "ap" leaves
    // rows 2 to 4 with apple, grape and apricot.
    for (int r = 2; r < f.grid.RowCount(); ++r) shown.push_back(f.grid.Cells(1, r));
    EXPECT_EQ(shown, c.shown);
    // Asked before GetColFilter, because that call is also how the "starts with" case sets up its
    // column's filter.
    ASSERT_TRUE(f.grid.Filter.HasColFilter(1));
    EXPECT_EQ(f.grid.Filter.GetColFilter(1).Condition, c.condition);
    // An empty text still leaves a filter on the column, with the condition ** built around
    // nothing, but switched off so that all four rows stay.
    EXPECT_EQ(f.grid.Filter.GetColFilter(1).Enabled, String(c.typed) != u"");
    EXPECT_EQ(done, 1);
  }
}

// Typing in the combo reaches OnEditChange, picking an item OnComboChange (and only that), both
// with the fixed cell the combo edits.
TEST(FixedCellEditors, TheComboReportsTypingAndPicksWithItsFixedCell) {
  HeaderGrid f;
  f.grid.MouseActions.FixedRowsEditor = fceComboEdit;
  TStringList values;
  values.Add(u"春");
  values.Add(u"夏");
  f.grid.MouseActions.SetFixedComboValues(values);
  f.grid.OnEditChange = [&](TAdvStringGrid*, int c, int r, const String& v) {
    f.log.push_back("change " + std::to_string(c) + "," + std::to_string(r) + " " + StringToUtf8(v));
  };
  f.grid.OnComboChange = [&](TAdvStringGrid*, int c, int r, int i, const String& v) {
    f.log.push_back("combo " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(i) + " " +
                    StringToUtf8(v));
  };
  f.grid.ShowFixedCellEditor(3, 0, false);
  TGridTransCombo& c = *f.grid.FixedCellCombo();
  ASSERT_TRUE(c.Visible());
  c.SimulateTyping(u"夏");
  // Picking 春 also changes the combo's text, yet the log must gain just the "combo" entry: column
  // 3, row 0, item 0.
  c.SimulateSelect(0);
  EXPECT_EQ(f.log, (std::vector<std::string>{"change 3,0 夏", "combo 3,0 0 春"}));
}
