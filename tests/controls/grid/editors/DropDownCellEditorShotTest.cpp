// A grid whose columns edit with drop-down editors, each opened in turn with its pop-up showing
// below the cell and committed with Return. With QB_SHOT_HOLD_MS set the form stays on the
// display that long at each stage, printing the stage, for screenshots.
#include "controls/grid/editors/DropDownCellEditors.h"

#include "controls/grid/core/AdvStringGrid.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

// Walks row 2 of a grid whose columns 1 to 6 each use a different drop-down editor: open with F2,
// check the pop-up and the editor's place, hold the stage, close the pop-up and commit with
// Return. The arrays heads, kinds and stages are indexed by column, with entry 0 for the column
// that is not edited, so they must change together. Two cells are read back at the end to show
// that committing without a change keeps their text.
TEST(DropDownCellEditorShot, EachColumnOpensItsPopupInTheCell) {
  TForm form;
  form.SetCaption(u"写真の整理");
  form.SetBounds(60, 40, 640, 240);
  TAdvStringGrid grid;
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 640, 240);
  grid.SetColCount(7);
  grid.SetRowCount(5);
  grid.SetDefaultRowHeight(22);
  grid.SetColWidths(0, 20);
  for (int c = 1; c < 7; ++c) grid.SetColWidths(c, 100);
  grid.SetOptions(grid.Options() | goEditing);
  // Makes the pop-up open together with the editor. The DroppedDown check in the loop relies on
  // it, as no F4 is sent.
  grid.MouseActions.DirectComboDrop = true;
  const char16_t* heads[] = {u"", u"評価", u"メモ", u"価格", u"時刻", u"都市", u"色"};
  const TEditorType kinds[] = {edNone, edTrackbarDropDown, edMemoDropDown, edCalculatorDropDown,
                               edTimePickerDropDown, edGridDropDown, edColorPickerDropDown};
  for (int c = 0; c < 7; ++c) grid.SetCells(c, 0, heads[c]);
  for (int r = 1; r < 5; ++r) {
    grid.SetCells(1, r, u"3");
    grid.SetCells(2, r, u"海辺で");
    grid.SetCells(3, r, u"1200");
    grid.SetCells(4, r, u"09:30:00");
    grid.SetCells(5, r, u"Tokyo");
  }
  grid.OnGetEditorType = [&](TAdvStringGrid*, int c, int, TEditorType& e) { e = kinds[c]; };
  TGridGridDropDown& cities = *grid.GetGridDropDownEditor();
  cities.Columns().Add()->Header = u"都市";
  cities.Columns().Add()->Header = u"国";
  for (auto row : {std::vector<String>{u"Tokyo", u"日本"}, {u"Osaka", u"日本"}, {u"Paris", u"フランス"},
                   {u"Berlin", u"ドイツ"}})
    cities.Items().Add()->Text = row;
  form.Show();
  grid.SetFocus();

  const char* stages[] = {"", "trackbar", "memo", "calculator", "timepicker", "grid", "color"};
  for (int c = 1; c < 7; ++c) {
    grid.MoveToCell(c, 2);
    SimulateKey(grid, VK_F1 + 1);
    // The cast gives the variable the common base type, so the switch can assign the other editors
    // to it. Column 1 has no case of its own and keeps this track bar through the default branch.
    auto* editor = dynamic_cast<TAdvCustomDropDown*>(grid.GetTrackBarDropDownEditor());
    switch (kinds[c]) {
      case edMemoDropDown: editor = grid.GetMemoDropDownEditor(); break;
      case edCalculatorDropDown: editor = grid.GetCalculatorDropDownEditor(); break;
      case edTimePickerDropDown: editor = grid.GetTimePickerDropDownEditor(); break;
      case edGridDropDown: editor = grid.GetGridDropDownEditor(); break;
      case edColorPickerDropDown: editor = grid.GetColorPickerDropDownEditor(); break;
      default: break;
    }
    SCOPED_TRACE(stages[c]);
    ASSERT_TRUE(editor->Visible());
    EXPECT_TRUE(editor->DroppedDown());
    const TRect cell = grid.CellRect(c, 2);
    // The grid sits at (0, 0) of the form, so the cell's rectangle and the editor's position can
    // be compared without conversion.
    EXPECT_EQ(editor->Left(), cell.Left);
    EXPECT_EQ(editor->Top(), cell.Top);
    HoldStage(stages[c]);
    // Closed first, so that the Return sent to the editor itself commits the edit.
    editor->HideDropDown(false);
    SimulateKey(*editor, VK_RETURN);
    Application()->ProcessMessages();
    EXPECT_FALSE(editor->Visible());
  }
  EXPECT_EQ(grid.Cells(1, 2), u"3");
  EXPECT_EQ(grid.Cells(5, 2), u"Tokyo");
  HoldStage("written back");
}
