// The photo-list grid with its in-place editor open over a title cell, painted offscreen. With
// QB_SHOT_DIR set the picture is saved there as grid-edit.png; with QB_SHOT_HOLD_MS set the form
// stays on the display that long for typing into it, and the cells are printed at the end.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editing/AdvInplaceEdit.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

TEST(GridEditShot, EditorOpenOverATitleCell) {
  TForm form;
  form.SetCaption(u"写真の一覧");
  form.SetBounds(100, 100, 520, 220);
  TAdvStringGrid grid;
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 520, 220);
  grid.SetColCount(5);
  grid.SetRowCount(5);
  grid.SetColWidths(1, 120);
  grid.SetColWidths(2, 120);
  grid.SetColWidths(3, 120);
  grid.SetOptions(grid.Options() | goEditing | goRowSizing);
  const char16_t* heads[] = {u"", u"ファイル", u"題名", u"説明", u"タグ"};
  for (int c = 0; c < 5; ++c) grid.SetCells(c, 0, heads[c]);
  grid.SetCells(1, 1, u"IMG_0001.JPG");
  grid.SetCells(2, 1, u"海辺");
  grid.SetCells(1, 2, u"IMG_0002.JPG");
  grid.OnCanEditCell = [](TAdvStringGrid*, int, int ACol, bool& CanEdit) {
    CanEdit = CanEdit && ACol >= 2;
  };
  form.Show();
  grid.SetFocus();
  grid.MoveToCell(2, 2);
  SimulateKey(grid, 'Y', 0, u"夕");
  ASSERT_TRUE(grid.EditorMode());
  SimulateInputMethodCommit(*grid.InplaceEditor(), u"焼け");
  EXPECT_EQ(grid.InplaceEditor()->Text(), u"夕焼け");
  Application()->ProcessMessages();
  // The focus arriving late does not select what was typed.
  EXPECT_EQ(grid.InplaceEditor()->SelLength(), 0);
  EXPECT_EQ(grid.InplaceEditor()->SelStart(), 3);

  if (std::getenv("QB_SHOT_DIR")) SaveShot(grid.PaintToImage(), u"grid-edit.png");
  const char* hold = std::getenv("QB_SHOT_HOLD_MS");
  if (hold) {
    grid.OnEditCellDone = [](TAdvStringGrid*, int c, int r) {
      std::printf("edit done %d,%d\n", c, r);
      std::fflush(stdout);
    };
    RunMessagesFor(std::atoi(hold));
    for (int r = 1; r < grid.RowCount(); ++r)
      std::printf("row %d: %s | %s\n", r, StringToUtf8(grid.Cells(2, r)).c_str(),
                  StringToUtf8(grid.Cells(3, r)).c_str());
    std::printf("current %d,%d editing %d\n", grid.Col(), grid.Row(), grid.EditorMode() ? 1 : 0);
  }
  grid.SetEditorMode(false);
  if (!hold) {
    EXPECT_EQ(grid.Cells(2, 2), u"夕焼け");
  }
}
