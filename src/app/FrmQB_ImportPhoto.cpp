// The folder-import dialog.
#include "app/FrmQB_ImportPhoto.h"

#include <algorithm>
#include <functional>

namespace {
constexpr char16_t kImportPhotoCaption[] = u"写真をアルバムに追加...";
constexpr char16_t kCheckAll[] = u"全ての写真をチェック";
constexpr char16_t kCheckSelected[] = u"選択した写真をチェック";
constexpr char16_t kClearCheck[] = u"チェックをクリア";
constexpr char16_t kImportChecked[] = u"チェックした写真をアルバムに追加";
constexpr char16_t kNothingChecked[] = u"アルバムに追加したい写真のチェックボックスにチェックを入れて下さい";
constexpr int kTopRow = 44;

// Empty slots are skipped, so fn can rely on a real item. Count() is read again on each pass.
void ForEachItem(TImageListView& view, const std::function<void(TImageListItem&)>& fn) {
  for (int i = 0; i < view.Items().Count(); ++i)
    if (TImageListItem* item = view.Items()[i]) fn(*item);
}
}  // namespace

void TImportListView::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TListItem* item = GetItemAt(x, y);
  // The null test comes first because a press on empty space gives no item to ask for a check box.
  // A right or middle press on a box counts as false.
  FPressOnCheckBox = button == TMouseButton::mbLeft && item && CheckBoxRect(item).Contains(x, y);
  TImageListView::HandleMouseDown(button, shift, x, y);
}

void TImportListView::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Place and keys are stored before the base handler runs, so a click handler called from within
  // it reads this release and not the one before.
  FLastClickPos = {x, y};
  FLastClickShift = shift;
  TImageListView::HandleMouseUp(button, shift, x, y);
}

TFrmImportPhoto::TFrmImportPhoto(TForm* owner) : TDialogForm(owner, u"FrmImportPhoto", kImportPhotoCaption, 800, 560) {
  PlaceButton(btnCheckAll, kCheckAll, mrNone, 8, 10, 150);
  PlaceButton(btnCheckSelected, kCheckSelected, mrNone, 164, 10, 150);
  PlaceButton(btnClearCheck, kClearCheck, mrNone, 320, 10, 120);
  // The import button carries mrNone like the check buttons: its handler sets mrOk itself, and
  // only once something is checked.
  PlaceButton(btnImportChecked, kImportChecked, mrNone, 446, 10, 220);
  PlaceButton(btnCancel, u"キャンセル", mrCancel, 672, 10, 100);
  btnCheckAll.OnClick = [this](TCustomControl*) { btnCheckAllClick(); };
  btnCheckSelected.OnClick = [this](TCustomControl*) { btnCheckSelectedClick(); };
  btnClearCheck.OnClick = [this](TCustomControl*) { btnClearCheckClick(); };
  btnImportChecked.OnClick = [this](TCustomControl*) { btnImportCheckedClick(); };
  Place(pnlView, 0, kTopRow, ClientWidth(), ClientHeight() - kTopRow);
  // Tag 2 names the view's own cache file, apart from the folder view's.
  ilvSrc.SetTag(2);
  ilvSrc.SetViewStyle(TImageViewStyle::ivsThumbnail);
  ilvSrc.SetShowWorkAreas(true);
  ilvSrc.SetCheckBoxes(true);
  ilvSrc.SetThumbCheckBoxes(true);
  ilvSrc.SetMultiSelect(true);
  ilvSrc.SetUseThread(true);
  ilvSrc.SetParentControl(&pnlView);
  ilvSrc.ShowWindow();
  ilvSrc.OnClick = [this](TCustomListView*) {
    ilvSrcClick(ilvSrc.LastClickPos(), ilvSrc.LastClickShift(), ilvSrc.LastPressOnCheckBox());
  };
  OnResize = [this] { LayoutControls(); };
  LayoutControls();
}

TFrmImportPhoto::~TFrmImportPhoto() {
  // The view's loader threads call back into it: stop them while the dialog is whole.
  ilvSrc.StopThreads();
  ilvSrc.SetParentControl(nullptr);
}

void TFrmImportPhoto::LayoutControls() {
  // The height is held at zero or more: a client height of 30 would otherwise give 30 - 44 = -14.
  pnlView.SetBounds(0, kTopRow, ClientWidth(), std::max(0, ClientHeight() - kTopRow));
  ilvSrc.SetBounds(0, 0, pnlView.Width(), pnlView.Height());
}

void TFrmImportPhoto::btnCheckAllClick() {
  ForEachItem(ilvSrc, [](TImageListItem& item) { item.SetChecked(true); });
}

void TFrmImportPhoto::btnCheckSelectedClick() {
  ForEachItem(ilvSrc, [](TImageListItem& item) {
    // Only adds checks: an unselected item keeps the state it had.
    if (item.Selected()) item.SetChecked(true);
  });
}

void TFrmImportPhoto::btnClearCheckClick() {
  ForEachItem(ilvSrc, [](TImageListItem& item) { item.SetChecked(false); });
}

void TFrmImportPhoto::btnImportCheckedClick() {
  // Emptied first, so a second press after the message does not list photos twice.
  FFiles.Clear();
  ForEachItem(ilvSrc, [this](TImageListItem& item) {
    if (item.Checked()) FFiles.Add(item.FilePath() + item.ImageFileName());
  });
  if (FFiles.Count() > 0) SetModalResult(mrOk);
  else MessageDlg(kNothingChecked, TMsgDlgType::mtError, 0);
}

void TFrmImportPhoto::ilvSrcClick(TPoint clientPos, TShiftState shift, bool onCheckBox) {
  // The remembered item may have gone with a reload of the view.
  if (FLastFocusedItem && ilvSrc.Items().IndexOf(FLastFocusedItem) < 0) FLastFocusedItem = nullptr;
  if (onCheckBox) {
    // The view has already toggled the box, and toggling here would undo that. The item is still
    // remembered as the start of a later Shift click.
    FLastFocusedItem = ilvSrc.ItemFocused();
    return;
  }
  TListItem* clicked = ilvSrc.GetItemAt(clientPos.X, clientPos.Y);
  // A click in the gap between thumbnails counts for the nearest one.
  if (!clicked) clicked = ilvSrc.GetNearestItem(clientPos.X, clientPos.Y);
  ForEachItem(ilvSrc, [&](TImageListItem& item) {
    if (item.Selected()) {
      // Ctrl is tested before Shift, so Ctrl+Shift checks the whole selection. Shift alone copies
      // the remembered item's state: if that item is checked and four are selected, all four end
      // up checked. With neither key, or with Shift and nothing remembered, each selected item
      // flips.
      if (shift & ssCtrl) item.SetChecked(true);
      else if ((shift & ssShift) && FLastFocusedItem) item.SetChecked(FLastFocusedItem->Checked());
      else item.SetChecked(!item.Checked());
    } else if (&item == clicked) {
      // Reached when the click left its item unselected, as when Ctrl takes it out of the
      // selection; its check goes too.
      item.SetChecked(false);
    }
  });
  // Updated last, because the Shift case above needs the item focused at the previous click.
  FLastFocusedItem = ilvSrc.ItemFocused();
}
