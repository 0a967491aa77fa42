// The editors of mini-HTML form controls in cells: which opens, how it shows the value, and the
// value written back into the control's VALUE.
#include "controls/grid/core/AdvStringGrid.h"

#include "controls/foundation/GridHtmlText.h"
#include "platform/windows/Application.h"
#include "platform/windows/Edit.h"
#include "platform/windows/Forms.h"
#include "platform/windows/StdControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Edits mini-HTML form controls inside grid cells and checks the VALUE written back into the
// cell's markup. A test stores the markup in a cell, and ShowFormControlEditor opens the edit or
// the combo by control type. FormControlEditDone, called directly or reached through Return or
// Tab, then writes the value and hides the editor. The markup has to be in the cell before the
// editor closes, since that is where the new value goes. Finished edits are logged in done.
struct FormGrid {
  TForm form;
  TAdvStringGrid grid;
  std::vector<std::string> done;
  FormGrid() {
    form.SetBounds(0, 0, 500, 300);
    form.Show();
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 480, 260);
    grid.SetColCount(4);
    grid.SetRowCount(4);
    // The event passes the row before the column, while Cells takes the column first. The log
    // turns them round, so "2,1" is column 2, row 1.
    grid.OnControlEditDone = [this](TAdvStringGrid*, int r, int c, const String& id,
                                    const String& type, const String& v) {
      done.push_back(std::to_string(c) + "," + std::to_string(r) + " " + StringToUtf8(id) + " " +
                     StringToUtf8(type) + " " + StringToUtf8(v));
    };
  }
};
const TRect kRect{70, 30, 150, 52};
}  // namespace

TEST(FormControlEditors, TheEditShowsTheValueAndWritesItBack) {
  struct Case { const char16_t* type; char16_t password; };
  // The lower-case "mask" shows that the type is matched without regard to case. A password
  // control differs only in its PasswordChar: Text still returns the real 海.
  for (const Case& c : {Case{u"EDIT", 0}, Case{u"PASSWORD", u'*'}, Case{u"mask", 0}}) {
    SCOPED_TRACE(StringToUtf8(c.type));
    FormGrid f;
    // The plain text before the tag makes the write-back find the control inside a longer cell
    // text.
    const String cell = u"名前: <CONTROL TYPE=\"" + String(c.type) + u"\" ID=\"e1\" VALUE=\"海\">";
    f.grid.SetCells(2, 1, cell);
    f.grid.ShowFormControlEditor(cell, c.type, u"e1", u"海", kRect, 2, 2, 1);
    TCustomEdit& e = *f.grid.FormControlEdit();
    ASSERT_TRUE(e.Visible());
    EXPECT_EQ(e.Text(), u"海");
    EXPECT_EQ(e.PasswordChar(), c.password);
    // The edit lands at (71, 38), set in from the rectangle's corner at (70, 30).
    EXPECT_EQ(e.Left(), kRect.Left + 1);
    EXPECT_EQ(e.Top(), kRect.Top + 8);
    e.SetText(u"山");
    f.grid.FormControlEditDone();
    EXPECT_FALSE(e.Visible());
    EXPECT_NE(f.grid.Cells(2, 1).find(u"VALUE=\"山\""), String::npos);
    ASSERT_EQ(f.done.size(), 1u);
    f.grid.FormControlEditDone();  // once only
    EXPECT_EQ(f.done.size(), 1u);
  }
}

TEST(FormControlEditors, TheComboListsItsItemsAndKeepsAValueThatIsNotAmongThem) {
  FormGrid f;
  const String cell = u"<CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"秋\">";
  f.grid.SetCells(2, 1, cell);
  std::vector<int> selected;
  // The handler supplies the items and the drop-down count. 秋 is not among the items, so it can
  // only stay as free text, which is why the style must be csDropDown and not the pure list.
  f.grid.OnControlComboList = [](TAdvStringGrid*, int, int, const String&, const String&,
                                 const String&, TStringList& values, bool&, int& drop) {
    values.Add(u"春");
    values.Add(u"夏");
    drop = 4;
  };
  f.grid.OnControlComboSelect = [&](TAdvStringGrid*, int, int, int index, const String&,
                                    const String&) { selected.push_back(index); };
  f.grid.ShowFormControlEditor(cell, u"COMBO", u"k", u"秋", kRect, 2, 2, 1);
  TComboBox& c = *f.grid.FormControlCombo();
  ASSERT_TRUE(c.Visible());
  EXPECT_EQ(c.Style(), csDropDown);
  EXPECT_EQ(c.Items.Count(), 2);
  EXPECT_EQ(c.Text(), u"秋");
  EXPECT_EQ(c.DropDownCount(), 4);
  EXPECT_TRUE(c.DroppedDown());
  // The list opens together with the editor, so it is closed first and the pick is then made on a
  // closed combo.
  c.SetDroppedDown(false);
  c.SimulateSelect(1);
  EXPECT_EQ(selected, std::vector<int>{1});
  f.grid.FormControlEditDone();
  EXPECT_FALSE(c.Visible());
  EXPECT_NE(f.grid.Cells(2, 1).find(u"VALUE=\"夏\""), String::npos);
  EXPECT_EQ(f.done, std::vector<std::string>{"2,1 k COMBO 夏"});
}

TEST(FormControlEditors, OtherControlTypesOpenNothing) {
  FormGrid f;
  // The two accessors below return hidden controls, not null, for types that have no editor.
  // Ending an edit that never began must raise no event.
  f.grid.ShowFormControlEditor(u"", u"CHECK", u"c", u"TRUE", kRect, 2, 2, 1);
  f.grid.ShowFormControlEditor(u"", u"BUTTON", u"b", u"", kRect, 2, 2, 1);
  EXPECT_FALSE(f.grid.FormControlEdit()->Visible());
  EXPECT_FALSE(f.grid.FormControlCombo()->Visible());
  f.grid.FormControlEditDone();
  EXPECT_TRUE(f.done.empty());
}

// A MASK control edits through the mask its PROP gives: literals stay, a position takes only its
// kind of character, and the value written back keeps the literals as the mask says. MAXLEN
// limits what an EDIT control takes.
TEST(FormControlEditors, AMaskControlEditsThroughItsMaskAndMaxLenLimits) {
  FormGrid f;
  // The mask has three parts: the positions, 1 to keep the literals in the saved value, and _ as
  // the blank. An empty value therefore shows as __:__.
  const String cell = u"<CONTROL TYPE=\"MASK\" ID=\"t\" VALUE=\"\" PROP=\"!90:00;1;_\">";
  f.grid.SetCells(2, 1, cell);
  f.grid.ShowFormControlEditor(cell, u"MASK", u"t", u"", kRect, 2, 2, 1);
  TCustomEdit& e = *f.grid.FormControlEdit();
  EXPECT_EQ(e.Text(), u"__:__");
  // The x fits no digit position and is dropped, and the typed colon falls on the literal, so six
  // keys leave 12:34.
  for (char16_t c : String(u"1x2:34")) SimulateKey(e, TKey('A'), 0, String(1, c));
  EXPECT_EQ(e.Text(), u"12:34");
  f.grid.FormControlEditDone();
  EXPECT_NE(f.grid.Cells(2, 1).find(u"VALUE=\"12:34\""), String::npos);

  const String limited = u"<CONTROL TYPE=\"EDIT\" ID=\"n\" VALUE=\"\" MAXLEN=\"3\">";
  f.grid.SetCells(2, 2, limited);
  f.grid.ShowFormControlEditor(limited, u"EDIT", u"n", u"", kRect, 2, 2, 2);
  // This is the edit used above, now over another cell. The earlier mask must be gone, or its
  // digit positions would turn these letters away; MAXLEN then stops the text after abc.
  for (char16_t c : String(u"abcde")) SimulateKey(e, TKey('A'), 0, String(1, c));
  EXPECT_EQ(e.Text(), u"abc");
}

TEST(FormControlEditors, MaxLenLimitsWhatTheComboTakes) {
  FormGrid f;
  const String cell = u"<CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"\" MAXLEN=\"3\">";
  f.grid.SetCells(2, 1, cell);
  f.grid.ShowFormControlEditor(cell, u"COMBO", u"k", u"", kRect, 2, 2, 1);
  TComboBox& c = *f.grid.FormControlCombo();
  c.SetDroppedDown(false);
  // Four characters are typed against a limit of three, so 冬 is lost and 春夏秋 is what gets saved.
  c.SimulateTyping(u"春夏秋冬");
  EXPECT_EQ(c.Text(), u"春夏秋");
  f.grid.FormControlEditDone();
  EXPECT_NE(f.grid.Cells(2, 1).find(u"VALUE=\"春夏秋\""), String::npos);
}

TEST(FormControlEditors, ReturnAndTabCloseTheEditorAndGiveTheGridItsTurn) {
  struct Case {
    const char* name;
    TKey key;
    char16_t ch;
    bool advanceAuto;
    int col;  // the current column afterwards
  } cases[] = {
      {"Return keeps the cell", VK_RETURN, u'\r', false, 2},
      {"Tab with AdvanceAuto moves on", VK_TAB, u'\t', true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormGrid f;
    f.grid.Navigation.SetAdvanceAuto(c.advanceAuto);
    const String cell = u"<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"海\">";
    f.grid.SetCells(2, 1, cell);
    // The editor is opened directly and not by a click, so the current cell is set by hand to give
    // the final column check a known start.
    f.grid.MoveToCell(2, 1);
    f.grid.ShowFormControlEditor(cell, u"EDIT", u"e1", u"海", kRect, 2, 2, 1);
    TCustomEdit& e = *f.grid.FormControlEdit();
    e.SetText(u"山");
    // The key goes to the edit, not to the grid. The edit closes and saves once, and the grid then
    // acts on the key: Tab goes from column 2 to 3, the last of the four, while Return stays.
    SimulateKey(e, c.key, 0, String(1, c.ch));
    EXPECT_FALSE(e.Visible());
    EXPECT_EQ(f.done.size(), 1u);
    EXPECT_NE(f.grid.Cells(2, 1).find(u"VALUE=\"山\""), String::npos);
    EXPECT_EQ(f.grid.Col(), c.col);
  }
}
