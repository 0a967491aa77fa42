// The folder-import dialog: the user ticks the thumbnails of a folder's photos to add.
#pragma once

#include "app/DialogForm.h"
#include "imaging/thumbnails/ImageListView.h"
#include "platform/runtime/StringList.h"

// The thumbnail view of the dialog: remembers where and with which keys it was last clicked,
// and whether the press was on an item's check box.
class TImportListView : public TImageListView {
public:
  void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  TPoint LastClickPos() const { return FLastClickPos; }
  TShiftState LastClickShift() const { return FLastClickShift; }
  bool LastPressOnCheckBox() const { return FPressOnCheckBox; }
  // The item's check box in client coordinates.
  TRect CheckBoxOf(const TListItem* item) const { return CheckBoxRect(item); }

private:
  TPoint FLastClickPos{};
  TShiftState FLastClickShift = 0;
  bool FPressOnCheckBox = false;
};

// The caller points ilvSrc at the set's photo index, sets its cache and thumbnail size and loads
// the folder (AddImageFiles); after mrOk FFiles holds the checked photos' paths in item order.
class TFrmImportPhoto : public TDialogForm {
public:
  explicit TFrmImportPhoto(TForm* owner = nullptr);
  ~TFrmImportPhoto() override;

  TButton btnCheckAll, btnCheckSelected, btnClearCheck, btnImportChecked, btnCancel;
  TCustomControl pnlView;  // hosts ilvSrc
  TImportListView ilvSrc;
  TStringList FFiles;
  TImageListItem* FLastFocusedItem = nullptr;

  void btnCheckAllClick();
  void btnCheckSelectedClick();
  void btnClearCheckClick();
  // FFiles := the checked photos; closes with OK, or reports that none is checked.
  void btnImportCheckedClick();
  // A click on the view at clientPos (view coordinates) with the keys shift. A click on a check
  // box has toggled that box already and changes no other check.
  void ilvSrcClick(TPoint clientPos, TShiftState shift, bool onCheckBox = false);

private:
  void LayoutControls();
};
