// The set of cell editors: which control serves each kind, when it is made, showing it over a
// cell and taking its value back; the check-box and button editors' keys.
#include "controls/grid/editors/CellEditorSet.h"

#include "platform/windows/Forms.h"

#include <gtest/gtest.h>

namespace {

// Logs the calls that end, leave or forward an edit, so the tests can compare their order. Reading
// and writing the cell is not logged, and AdvanceToNextCell is logged without its direction.
struct LogHost : TCellEditorHost {
  std::vector<std::string> log;
  String cell = u"cell";
  void EndCellEdit() override { log.push_back("end"); }
  void FocusGrid(bool) override { log.push_back("focus grid"); }
  void ClearEditing() override { log.push_back("editing off"); }
  void RestoreStartingText() override { log.push_back("restore"); }
  void GridKeyDown(TKey key, TShiftState) override { log.push_back("down " + std::to_string(key)); }
  void GridKeyUp(TKey key, TShiftState) override { log.push_back("up " + std::to_string(key)); }
  void AdvanceToNextCell(int, int, bool, bool, bool, bool, bool) override { log.push_back("advance"); }
  String GetCurrentCellText() override { return cell; }
  void SetCurrentCellText(const String& s) override { cell = s; }
  String DoEllipsClick(const String& s) override { return s + u"+"; }
  void ButtonClick(int, int) override { log.push_back("button click"); }
};

// A plain control stands in for the grid, as the set needs it as a parent for the editors. The set
// keeps to the grid and the host given to it, so it is declared last and destroyed first.
struct SetFixture : ::testing::Test {
  TForm form;
  TCustomControl grid;
  LogHost host;
  TCellEditorSet set{grid, host, false, false};
  SetFixture() {
    form.SetBounds(0, 0, 400, 300);
    grid.SetParent(&form);
    grid.SetBounds(0, 0, 400, 300);
    form.Show();
  }
};

TEST_F(SetFixture, EditorsAreChildrenHiddenAndDisabledUntilShown) {
  // Must come before the loop, whose last kind asks for the spin editor and thereby creates it.
  EXPECT_FALSE(set.HasSpinEditor());  // made on first use
  for (TEditorType k : {edComboEdit, edCheckBox, edEditBtn, edUnitEditBtn, edButton, edSpinEdit}) {
    SCOPED_TRACE(int(k));
    TCustomControl* e = set.EditorOf(k);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Parent(), &grid);
    EXPECT_FALSE(e->Visible());
    EXPECT_FALSE(e->Enabled());
  }
  EXPECT_TRUE(set.HasSpinEditor());
  EXPECT_EQ(set.EditorOf(edFloatSpinEdit), set.EditorOf(edSpinEdit));  // one control per row
  EXPECT_EQ(set.EditorOf(edComboList), set.EditorOf(edComboEdit));
  // Kinds that the set does not serve give a null pointer, so a caller has to check Serves or the
  // result before using it.
  for (TEditorType k : {edNormal, edRichEdit, edDateEdit, edDataCheckBox, edNone, edCustom}) {
    EXPECT_FALSE(TCellEditorSet::Serves(k));
    EXPECT_EQ(set.EditorOf(k), nullptr);
  }
}

TEST_F(SetFixture, ShowPlacesTheEditorAndHideHandsTheValueBack) {
  const TRect cell{64, 24, 128, 48};
  struct Case { TEditorType kind; const char16_t* edit; TCellEditorValue::Kind out; const char16_t* text; };
  // The check box and the button return None because their result is not a text to be stored on
  // hiding. The spin returns its 12 as an Int, which leaves the text member empty.
  const Case cases[] = {
      {edComboEdit, u"abc", TCellEditorValue::Text, u"abc"},
      {edEditBtn, u"x", TCellEditorValue::Text, u"x"},
      {edUnitEditBtn, u"5kg", TCellEditorValue::Text, u"5kg"},
      {edCheckBox, u"label", TCellEditorValue::None, u""},
      {edButton, u"press", TCellEditorValue::None, u""},
      {edSpinEdit, u"12", TCellEditorValue::Int, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    TCellEditorShow show;
    show.editText = c.edit;
    show.color = 0x00CCFFFF;
    TCustomControl* e = set.ShowCellEditor(c.kind, cell, show);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Visible());
    EXPECT_TRUE(e->Enabled());
    if (c.kind == edButton) {
      // A button covers the grid lines around the cell and grows by one pixel on each side: 64
      // becomes 63 and 128 becomes 129.
      EXPECT_EQ(e->BoundsRect(), (TRect{63, 23, 129, 49}));
    } else {
      // The other editors leave the right and bottom grid line free, so 128 becomes 127 and 48
      // becomes 47.
      EXPECT_EQ(e->BoundsRect(), (TRect{64, 24, 127, 47}));
      EXPECT_EQ(e->Color(), show.color);
    }
    const TCellEditorValue v = set.HideCellEditor(c.kind);
    EXPECT_EQ(v.kind, c.out);
    EXPECT_EQ(v.text, c.text);
    EXPECT_FALSE(e->Visible());
    EXPECT_FALSE(e->Enabled());
  }
}

TEST_F(SetFixture, SpinStartedByACellButtonStepsOnce) {
  TCellEditorShow show;
  show.editText = u"5";
  // The click that opened the editor counts as its first step: 5 becomes 6.
  show.spinClick = 1;
  set.ShowCellEditor(edSpinEdit, {0, 0, 60, 22}, show);
  EXPECT_EQ(set.HideCellEditor(edSpinEdit).intValue, 6);
  // The edit text is still "5", since hiding the editor does not write into the show record. The
  // step is applied first and the typed character afterwards.
  show.spinClick = -1;
  show.startChar = u'7';
  set.ShowCellEditor(edSpinEdit, {0, 0, 60, 22}, show);
  EXPECT_EQ(set.HideCellEditor(edSpinEdit).intValue, 47);  // "4", then the typed 7 after it
}

TEST_F(SetFixture, CheckBoxEndsOnItsKeys) {
  TGridCheckBox& cb = set.CheckBoxEditor();
  set.ShowCellEditor(edCheckBox, {0, 0, 60, 22}, TCellEditorShow{});
  SimulateKey(cb, VK_SPACE);
  EXPECT_TRUE(cb.Checked());
  // The state goes on, off with the press, and on again with the second Space. Toggling never ends
  // the edit, so the log stays empty.
  SimulateMouseDown(cb, TMouseButton::mbLeft, 3, 3);  // a press toggles
  EXPECT_FALSE(cb.Checked());
  SimulateKey(cb, VK_SPACE);
  EXPECT_TRUE(host.log.empty());
  SimulateKey(cb, VK_HOME);  // not an ending key
  EXPECT_TRUE(host.log.empty());
  // The caption is reset from the cell, and the edit ends before the grid takes the focus.
  SimulateKey(cb, VK_ESCAPE);
  EXPECT_EQ(cb.Caption(), u"cell");
  EXPECT_EQ(host.log, (std::vector<std::string>{"end", "focus grid"}));
  host.log.clear();
  // The host merely logs the end of the edit and hides nothing, so the check box can go on
  // receiving keys without being shown again. An arrow also reaches the grid as key 40 after the
  // focus has moved, while Return asks for the next cell.
  SimulateKey(cb, VK_DOWN);
  EXPECT_EQ(host.log, (std::vector<std::string>{"end", "focus grid", "down 40"}));
  host.log.clear();
  SimulateKey(cb, VK_RETURN);
  EXPECT_EQ(host.log, (std::vector<std::string>{"end", "focus grid", "advance"}));
}

TEST_F(SetFixture, ButtonEscapeRestoresAndArrowsMoveWithoutStoring) {
  TGridButton& b = set.ButtonEditor();
  EXPECT_TRUE(b.WantsSpecialKey(VK_ESCAPE));
  EXPECT_FALSE(b.WantsSpecialKey(VK_TAB));
  TCellEditorShow show;
  show.editText = u"go";
  set.ShowCellEditor(edButton, {0, 0, 60, 22}, show);
  // The button hides itself and clears the editing state instead of ending the edit, as an end
  // would store a value. The starting text is put back before the grid sees the key.
  SimulateKey(b, VK_ESCAPE);
  EXPECT_FALSE(b.Visible());
  EXPECT_EQ(host.log, (std::vector<std::string>{"editing off", "focus grid", "restore", "down 27"}));
  host.log.clear();
  // Needed because Escape hid the button.
  set.ShowCellEditor(edButton, {0, 0, 60, 22}, show);
  SimulateKey(b, VK_RIGHT);
  // The press is handed to the grid while the edit is still on, and the release after the focus
  // has moved, so the grid gets a complete key stroke.
  EXPECT_EQ(host.log, (std::vector<std::string>{"down 39", "editing off", "focus grid", "up 39"}));
  host.log.clear();
  set.ShowCellEditor(edButton, {0, 0, 60, 22}, show);
  // Releasing the mouse acts as the click: the answer of the host goes into both the caption and
  // the cell.
  SimulateMouseUp(b, TMouseButton::mbLeft, 3, 3);
  EXPECT_EQ(b.Caption(), u"go+");
  EXPECT_EQ(host.cell, u"go+");
}

}  // namespace
