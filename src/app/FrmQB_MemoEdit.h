// The memo editor: text, colours, font size, transparency, corners, underlines, centring and the
// photo a memo is linked to.
#pragma once

#include "app/DialogForm.h"
#include "controls/panels/AdvColorSelector.h"
#include "controls/panels/AdvSpinEdit.h"
#include "controls/panels/TrackBar.h"
#include "platform/gdi/Graphics.h"

#include <vector>

// A picture stretched over the control.
class TPreviewImage : public TCustomControl {
public:
  TBitmap& Picture() { return FPicture; }

protected:
  void Paint() override;

private:
  TBitmap FPicture;
};

class TQB_Memo;
class TQB_Page;
class TQB_Photo;

// The caller sets FSelectedMemoList and FPage, calls setValues and shows the dialog; after mrOk
// it reads Memo1 (Text, Color, Font), TrackBar1/TrackBar2 positions, the check boxes and the
// photo chosen in cmbPhotoList (SelectedPhoto).
class TFrmMemoEdit : public TDialogForm {
public:
  explicit TFrmMemoEdit(TForm* owner = nullptr);
  ~TFrmMemoEdit() override;

  std::vector<TQB_Memo*> FSelectedMemoList;  // not owned
  TQB_Page* FPage = nullptr;

  TMemoEdit Memo1;
  TAdvColorSelector AdvColorSelector1, AdvColorSelector2;
  TAdvSpinEdit AdvSpinEdit1;
  TStaticText lbFontName;
  TAdvTrackBar TrackBar1, TrackBar2;
  TCheckBox chkRound, chkShowUnderline, chkCenter;
  TComboBox cmbPhotoList;
  TPreviewImage Image1;  // the chosen photo
  TButton btnOK, btnCancel, btnHelp;

  void FormCreate();
  // Fills the controls from the first memo of the list.
  void setValues();
  void cmbPhotoListChange();
  void chkRoundClick();
  void AdvColorSelector1Select();
  void AdvColorSelector2Select();
  void AdvSpinEdit1Change();
  void btnHelpClick();

  // The photo chosen in cmbPhotoList, or nullptr for "なし".
  TQB_Photo* SelectedPhoto() const;
};
