// The program's drop-down lists open with rows that have room for their text: the export
// dialog's file type, the photo list's albums and the link dialog's service albums. With
// QB_SHOT_HOLD_MS set each open list stays on the display that long ("stage <name>" is printed),
// to be looked at or screenshot.
#include "app/FrmQB_ExportOptions.h"
#include "app/FrmQB_PhotoList.h"
#include "app/FrmQB_PhotozouAssociation.h"
#include "platform/gdi/Graphics.h"
#include "platform/windows/Application.h"
#include "platform/windows/StdControls.h"
#include "support/ShotSupport.h"

#include <gtest/gtest.h>

namespace {

void ExpectPaddedRows(TForm& dialog, TComboBox& list, const char* stage) {
  SCOPED_TRACE(stage);
  dialog.Show();
  Application()->ProcessMessages();
  // On a display the window manager places the dialog first: the list opens below its field.
  if (ShotHoldMs()) RunMessagesFor(500);
  TBitmap measure(10, 10);
  measure.Canvas().Font().Assign(list.Font());
  const int fontHeight = measure.Canvas().TextHeight(u"Jpegファイルgj");
  EXPECT_GE(list.DropDownRowHeight(), fontHeight + 2 * TComboBox::kDropDownRowPadding) << fontHeight;
  list.SetDroppedDown(true);
  Application()->ProcessMessages();
  EXPECT_TRUE(list.DroppedDown());
  HoldStage(stage);
  list.SetDroppedDown(false);
  dialog.Hide();
  Application()->ProcessMessages();
}

}  // namespace

TEST(DropDownLists, RowsHaveRoomForTheirTextInEachDialog) {
  {
    TFrmExportOptions dialog;
    ExpectPaddedRows(dialog, *dialog.cmbExportFormat(), "export-file-type");
  }
  {
    TfrmPhotoList dialog;
    for (const char16_t* name : {u"夏休み", u"旅行 2024", u"Jpeg 写真 gj", u"家族", u"運動会", u"卒業式"})
      dialog.cmbAlbums.Items.Add(name);
    dialog.cmbAlbums.ItemsChanged();
    dialog.cmbAlbums.SetItemIndex(1);
    ExpectPaddedRows(dialog, dialog.cmbAlbums, "photo-list-albums");
  }
  {
    TfrmPhotozou_Association dialog;
    for (int i = 1; i <= 24; ++i) dialog.cmbPhotozouAlbum.Items.Add(u"アルバム gj " + IntToStr(i));
    dialog.cmbPhotozouAlbum.ItemsChanged();
    dialog.cmbPhotozouAlbum.SetItemIndex(2);
    ExpectPaddedRows(dialog, dialog.cmbPhotozouAlbum, "link-dialog-service-albums");
  }
}
