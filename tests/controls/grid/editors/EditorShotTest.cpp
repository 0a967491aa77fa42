// The spin edits, the edit with a button, the unit edit and the flat combo on a dialog face,
// with the combo's list open. With QB_SHOT_DIR set the picture is saved there as editors.png;
// with QB_SHOT_HOLD_MS set the form stays on the display that long, and then the unit edit's
// pop-up menu opens (closed by the user or by a key from outside), for screenshots of the real
// windows.
#include "controls/grid/core/AdvStringGrid.h"
#include "controls/grid/editors/AdvSpin.h"
#include "controls/grid/editors/CellEditorSet.h"
#include "controls/grid/editors/EditBtn.h"
#include "controls/grid/editors/FlatCombo.h"

#include "platform/runtime/FormatSettings.h"
#include "platform/windows/Application.h"
#include "platform/windows/Forms.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(EditorShot, EditorsOnADialogFace) {
  TForm form;
  form.SetCaption(u"セルエディター");
  form.SetBounds(200, 150, 420, 330);
  TCustomControl face;
  face.SetParent(&form);
  face.SetBounds(0, 0, 420, 330);
  face.SetColor(clBtnFace);

  TAsgSpinEdit spinInt, spinFloat, spinDate, spinTime;
  TAsgSpinEdit* spins[] = {&spinInt, &spinFloat, &spinDate, &spinTime};
  for (int i = 0; i < 4; ++i) {
    spins[i]->SetParent(&face);
    spins[i]->SetBounds(20, 20 + i * 30, 130, 22);
  }
  spinInt.SetValue(42);
  spinFloat.SetSpinType(sptFloat);
  spinFloat.SetPrecision(2);
  spinFloat.SetFloatValue(3.25);
  spinDate.SetSpinType(sptDate);
  spinDate.SetDateValue(EncodeDate(2024, 3, 15));
  spinTime.SetSpinType(sptTime);
  spinTime.SetTimeValue(EncodeTime(9, 30, 0, 0));
  spinTime.SetDirection(spHorizontal);

  TAsgEditBtn editBtn;
  editBtn.SetParent(&face);
  editBtn.SetBounds(180, 20, 150, 22);
  editBtn.SetButtonCaption(u"...");
  editBtn.SetText(u"参照先");

  TAsgUnitEditBtn unitEdit;
  unitEdit.SetParent(&face);
  unitEdit.SetBounds(180, 50, 150, 22);
  unitEdit.SetButtonCaption(u"...");
  for (const char16_t* u : {u"kg", u"g", u"mg"}) unitEdit.UnitsRef().Add(u);
  unitEdit.SetValueWithUnit(u"5kg");

  TAsgComboBox flat, coloured;
  flat.SetParent(&face);
  flat.SetBounds(230, 90, 150, 22);
  flat.SetFlat(true);
  flat.SetLabelPosition(lpLeftCenter);
  flat.SetLabelCaption(u"色");
  for (const char16_t* s : {u"赤", u"緑", u"青", u"黄"}) flat.Items.Add(s);
  flat.SetItemIndex(2);

  coloured.SetParent(&face);
  coloured.SetBounds(230, 130, 150, 22);
  coloured.ButtonColor = 0x00F0D8C0;
  coloured.ButtonColorHot = 0x00E0B890;
  coloured.ButtonBorderColor = 0x00A07850;
  coloured.ButtonTextColor = clBlack;
  coloured.BorderColor = 0x00A07850;
  coloured.SetLabelPosition(lpTopLeft);
  coloured.SetLabelCaption(u"果物");
  for (const char16_t* s : {u"りんご", u"みかん", u"ぶどう", u"もも", u"なし"}) coloured.Items.Add(s);
  coloured.SetItemIndex(1);

  form.Show();
  coloured.SetDroppedDown(true);
  ASSERT_TRUE(coloured.DroppedDown());
  coloured.List()->SetHotIndex(2);

  TPixelImage canvas(420, 330);
  face.PaintTo(canvas, 0, 0);
  coloured.List()->PaintTo(canvas, coloured.Left(), coloured.Top() + coloured.Height());
  SaveShot(canvas, u"editors.png");
  if (const char* hold = std::getenv("QB_SHOT_HOLD_MS")) {
    RunMessagesFor(std::atoi(hold));
    coloured.SetDroppedDown(false);
    unitEdit.ButtonClick(&unitEdit);
  }
}

// The cell editors placed over cells of a grid, as the grid shows them; saved as
// cell-editors.png.
TEST(EditorShot, CellEditorsOverAGrid) {
  TForm form;
  form.SetBounds(200, 150, 460, 220);
  TCustomControl face;
  face.SetParent(&form);
  face.SetBounds(0, 0, 460, 220);
  TAdvStringGrid grid;
  grid.SetParent(&face);
  grid.SetBounds(10, 10, 440, 200);
  grid.SetColCount(5);
  grid.SetRowCount(6);
  for (int c = 0; c < 5; ++c) grid.SetColWidths(c, c == 0 ? 40 : 98);
  const char16_t* heads[] = {u"", u"数量", u"重さ", u"分類", u"参照"};
  for (int c = 1; c < 5; ++c) grid.SetCells(c, 0, heads[c]);
  TCellEditorHost host;
  TCellEditorSet set(grid, host, false, false);
  set.UnitEditBtnEditor().UnitsRef().Add(u"kg");
  for (const char16_t* s : {u"果物", u"野菜", u"穀物"}) set.ComboEditor().Items.Add(s);
  TCellEditorShow show;
  show.editText = u"12";
  set.ShowCellEditor(edSpinEdit, grid.CellRect(1, 1), show);
  show.editText = u"2.5kg";
  set.ShowCellEditor(edUnitEditBtn, grid.CellRect(2, 2), show);
  show.editText = u"野菜";
  set.ShowCellEditor(edComboList, grid.CellRect(3, 3), show);
  show.editText = u"写真1";
  set.ShowCellEditor(edEditBtn, grid.CellRect(4, 4), show);
  form.Show();
  TPixelImage canvas(460, 220);
  face.PaintTo(canvas, 0, 0);
  SaveShot(canvas, u"cell-editors.png");
}
