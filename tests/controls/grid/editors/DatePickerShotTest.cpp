// A date-time picker and a grid cell edited with the date editor on one form. With QB_SHOT_DIR
// set the pictures are saved there (date-picker.png closed, date-picker-calendar.png the open
// month calendar, grid-date-edit.png the grid); with QB_SHOT_HOLD_MS set the form stays on the
// display that long with the picker's calendar open.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editors/AdvDateTimePicker.h"
#include "controls/grid/editors/DateCellEditors.h"
#include "controls/grid/editors/DatePickerTestSupport.h"

#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(DatePickerShot, PickerAndGridDateEditor) {
  FixedDateSettings dates;
  TForm form;
  form.SetCaption(u"撮影日");
  form.SetBounds(100, 100, 560, 330);
  TCustomControl panel;
  panel.SetParent(&form);
  panel.SetBounds(0, 0, 560, 330);
  TAdvDateTimePicker picker;
  picker.SetParent(&panel);
  picker.SetBounds(80, 12, 220, 24);
  picker.SetLabelCaption(u"撮影日時");
  picker.SetDateTime(EncodeDate(2024, 3, 15) + EncodeTime(14, 30, 0, 0));
  TAdvStringGrid grid;
  grid.SetParent(&panel);
  grid.SetBounds(10, 60, 540, 150);
  grid.SetColCount(4);
  grid.SetRowCount(4);
  grid.SetColWidths(1, 140);
  grid.SetColWidths(2, 140);
  grid.SetOptions(grid.Options() | goEditing);
  const char16_t* heads[] = {u"", u"ファイル", u"撮影日", u"時刻"};
  for (int c = 0; c < 4; ++c) grid.SetCells(c, 0, heads[c]);
  grid.SetCells(1, 1, u"IMG_0001.JPG");
  grid.SetCells(2, 1, u"2013/05/01");
  grid.SetCells(1, 2, u"IMG_0002.JPG");
  grid.SetCells(2, 2, u"2013/05/02");
  grid.OnGetEditorType = [](TAdvStringGrid*, int c, int, TEditorType& e) {
    e = c == 3 ? edTimeEdit : edDateEdit;
  };
  form.Show();
  Application()->ProcessMessages();
  grid.MoveToCell(2, 2);
  SimulateKey(grid, VK_F1 + 1);
  TGridDatePicker& editor = *grid.GetDatePickerEditor();
  ASSERT_TRUE(editor.Visible());
  SimulateKey(editor, VK_RIGHT);
  SimulateKey(editor, VK_RIGHT);
  Application()->ProcessMessages();
  EXPECT_EQ(editor.Text(), u"2013/05/02");

  const char* dir = std::getenv("QB_SHOT_DIR");
  if (dir) {
    SaveShot(form.Grab(), u"date-picker.png");
    SaveShot(grid.PaintToImage(), u"grid-date-edit.png");
  }
  picker.DropDown();
  ASSERT_TRUE(picker.DroppedDown());
  if (dir) SaveShot(picker.CalendarImage(), u"date-picker-calendar.png");
  RunMessagesFor(ShotHoldMs());
  picker.CloseUp();
  grid.SetEditorMode(false);
}
