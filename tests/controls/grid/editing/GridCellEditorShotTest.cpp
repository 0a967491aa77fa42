// A grid with a spin cell and a combo cell edited in turn. With QB_SHOT_HOLD_MS set the form
// stays on the display that long at each stage (spin stepped, combo open, both written back),
// printing the stage, for screenshots.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editors/CellEditorSet.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

TEST(GridCellEditorShot, SpinAndComboCells) {
  TForm form;
  form.SetCaption(u"印刷の設定");
  form.SetBounds(100, 100, 420, 200);
  TAdvStringGrid grid;
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 420, 200);
  grid.SetColCount(3);
  grid.SetRowCount(4);
  grid.SetColWidths(1, 140);
  grid.SetColWidths(2, 140);
  grid.SetOptions(grid.Options() | goEditing);
  const char16_t* heads[] = {u"", u"枚数", u"用紙"};
  for (int c = 0; c < 3; ++c) grid.SetCells(c, 0, heads[c]);
  for (int r = 1; r < 4; ++r) {
    grid.SetCells(1, r, u"1");
    grid.SetCells(2, r, u"A4");
  }
  grid.OnGetEditorType = [](TAdvStringGrid*, int c, int, TEditorType& e) {
    e = c == 1 ? edSpinEdit : edComboList;
  };
  TGridCombo& combo = grid.CellEditors().ComboEditor();
  for (const char16_t* s : {u"A4", u"A5", u"はがき", u"L判"}) combo.Items.Add(s);
  form.Show();
  grid.SetFocus();

  grid.MoveToCell(1, 2);
  SimulateKey(grid, VK_F1 + 1);
  TCustomControl* spin = grid.CellEditors().EditorOf(edSpinEdit);
  ASSERT_TRUE(spin->Visible());
  SimulateKey(*spin, VK_UP);
  SimulateKey(*spin, VK_UP);
  HoldStage("spin");
  SimulateKey(*spin, VK_RETURN);
  EXPECT_EQ(grid.Cells(1, 2), u"3");

  grid.MoveToCell(2, 2);
  SimulateKey(grid, VK_F1 + 1);
  ASSERT_TRUE(combo.Visible());
  SimulateKey(combo, VK_DOWN);
  SimulateKey(combo, VK_DOWN);
  combo.SetDroppedDown(true);
  HoldStage("combo");
  combo.SetDroppedDown(false);
  grid.MoveToCell(1, 3);
  EXPECT_FALSE(combo.Visible());
  EXPECT_EQ(grid.Cells(2, 2), u"はがき");
  HoldStage("written");
}
