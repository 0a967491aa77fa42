// A photo list with its filter-edit row: one column filtered by a typed place name, the row's
// edit open over another column with a text being typed. With QB_SHOT_DIR set the window's
// picture is saved there as grid-filter-edit.png; with QB_SHOT_HOLD_MS set the form stays on the
// display that long for typing into it, and the rows left are printed at the end.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editors/FixedCellEditors.h"

#include "platform/runtime/StringList.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(FilterEditShot, APlaceFilteredAndATitleBeingTyped) {
  TForm form;
  form.SetCaption(u"写真の一覧");
  form.SetBounds(100, 100, 520, 250);
  TAdvStringGrid grid;
  grid.SetParent(&form);
  grid.SetBounds(0, 0, 520, 250);
  grid.SetColCount(4);
  grid.SetFixedRows(2);
  grid.SetColWidths(1, 150);
  grid.SetColWidths(2, 150);
  grid.SetColWidths(3, 120);
  const char16_t* heads[] = {u"", u"題名", u"場所", u"撮影日"};
  for (int c = 0; c < 4; ++c) grid.SetCells(c, 0, heads[c]);
  struct Photo { const char16_t *title, *place, *date; } photos[] = {
      {u"清水寺の朝", u"京都", u"2023/04/02"}, {u"夕焼けの海", u"鎌倉", u"2023/05/14"},
      {u"嵐山の竹林", u"京都", u"2023/04/03"}, {u"港の夜景", u"横浜", u"2023/06/20"},
      {u"鴨川の桜", u"京都", u"2023/04/04"},  {u"大仏", u"鎌倉", u"2023/05/15"},
  };
  grid.SetRowCount(2 + 6);
  for (int i = 0; i < 6; ++i) {
    grid.SetCells(1, 2 + i, photos[i].title);
    grid.SetCells(2, 2 + i, photos[i].place);
    grid.SetCells(3, 2 + i, photos[i].date);
  }
  TStringList names;
  for (const char16_t* n : {u"で始まる", u"で終わる", u"を含む", u"を含まない", u"と等しい", u"と等しくない", u"クリア"})
    names.Add(n);
  grid.FilterEdit.SetTypeNames(names);
  grid.FilterEdit.SetRow(1);
  grid.FilterEdit.SetColor(0xF0FFFF);
  grid.FilterEdit.SetEnabled(true);
  form.Show();
  Application()->ProcessMessages();

  auto clickEdit = [&](int c) {
    const TRect r = grid.CellRect(c, 1);
    SimulateClick(grid, TMouseButton::mbLeft, r.Left + 40, (r.Top + r.Bottom) / 2);
    Application()->ProcessMessages();
  };
  clickEdit(2);
  SimulateWindowInputMethodCommit(form, u"京都");
  SimulateWindowKey(form, VK_RETURN, 0, u"\r");
  EXPECT_EQ(grid.RowCount(), 2 + 3);
  clickEdit(1);
  SimulateWindowInputMethodCommit(form, u"桜");
  ASSERT_TRUE(grid.FixedCellEdit()->Visible());
  EXPECT_EQ(grid.FixedCellEdit()->Text(), u"桜");

  Application()->ProcessMessages();
  SaveShot(form.Grab(), u"grid-filter-edit.png");
  if (const int hold = ShotHoldMs()) {
    RunMessagesFor(hold);
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
      std::printf("row %d: %s | %s\n", r, StringToUtf8(grid.Cells(1, r)).c_str(),
                  StringToUtf8(grid.Cells(2, r)).c_str());
  }
}
